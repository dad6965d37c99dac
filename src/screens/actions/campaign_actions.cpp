// The campaign lobby: entering it, the campaign and its start year, the campaign scenarios of the
// built-in table, a scenario row, the region to lead by its id, the launch of the loaded
// scenario with the tutorials' folder, and three campaign rules of the setup.
//
// A scenario is chosen by one step: an empty name, a name that is not a plain file name, or the
// scenario already loaded (unless the lobby lists were rebuilt since) does nothing; otherwise the
// lobby loads it (and the host of a network lobby announces it). A client of a network lobby
// chooses nothing: the host's choice arrives by message.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "regions/region.h"
#include "screens/actions/front_end_actions.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/setup_change.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "shell/lobby_settings.h"
#include "sim/transport.h"
#include "world/game_setup.h"
#include "world/interface_tables.h"
#include "world/world.h"

namespace vt {

namespace {

// The context slot whose first value is the campaign 0xA3A chose.
constexpr std::int32_t kCampaignChoiceSlot = 50;
// The start-year words 0xA3A looks through (1..15) and the words a year choice may name (1..16).
constexpr std::int32_t kLastListedYearWord = 15;
constexpr std::int32_t kLastYearWord = 16;

// The campaign scenarios of the built-in table, by the campaign button's context-slot byte.
constexpr const char* kFirstCampaignScenario = "HALVERN";
constexpr const char* kSecondCampaignScenario = "TIRMOSS";
constexpr const char* kThirdCampaignScenario = "ORDAVIK";
constexpr const char* kBuiltInCampaignScenarios[] = {
    "VESKAR",                 // 0
    kFirstCampaignScenario,   // 1
    kSecondCampaignScenario,  // 2
    kThirdCampaignScenario,   // 3
    kFirstCampaignScenario,   // 4
    kFirstCampaignScenario,   // 5
    kFirstCampaignScenario,   // 6
    kFirstCampaignScenario,   // 7
    kFirstCampaignScenario,   // 8
    "VESKAR",                 // 9
    "VESKAR",                 // 10
};

bool NetworkClient() { return IsNetworkGame() && !TheNetStage().isHost; }

// The choose-scenario step.
void ChooseScenarioNamed(const std::string& name) {
    if (name.empty() || NetworkClient()) return;
    if (!IsPlainFileName(name)) {
        LogLine("The lobby refused the scenario \"%s\": not a plain file name", name.c_str());
        return;
    }
    World& world = TheWorld();
    LobbySettings& lobby = world.lobbySettings;
    if (!(lobby.flags & LobbySettings::forceReloadFlag) && name == StrGet(world.scenarioTexts.name)) return;
    lobby.SelectScenario(name.c_str(), 0, TheInterface().scenarioFamily);
    lobby.flags &= ~LobbySettings::forceReloadFlag;
}

// Word j (1..16) of campaign c (0..15): its scenario for start-year choice j; "" when none.
std::string CampaignYearScenario(std::int32_t campaign, std::int32_t year) {
    if (campaign < 0 || campaign >= kCampaignRows || year < 1 || year > kLastYearWord) return {};
    return StrGet(TheWorld().interfaceTables.campaigns[campaign].texts[year - 1]);
}

// 0x898: the lobby of mode obUdef entered, with the campaign page.
void EnterCampaignLobby(ActionContext& c) {
    const std::int32_t mode = c.object->obUdef;
    TheInterface().EnterLobby(std::uint32_t(mode));
    TheEventServices().ShowLayout("LOB_CAM", mode, nullptr, kKeepCurrent, 0);
}

// 0x8B1: the region of id `value` chosen; in single player the player leads it at once. Only a
// region a player may lead is taken (id 0 gives the world's default record, which is none).
void ChooseRegionById(ActionContext& c) {
    if (c.value <= 0) return;
    const Region* region = TheWorld().FindRegionById(std::uint32_t(c.value));
    if (!region || !LeadableSlot(region->slotIndex)) return;
    TheInterface().selectedRegionSlot = region->slotIndex;
    if (!IsNetworkGame()) TheWorld().simulation.localSlot = region->slotIndex;
}

// OnChange 0xA2F: the built-in campaign scenario of the button's context-slot byte (0..10).
void ChooseBuiltInCampaign(ActionContext& c) {
    const std::uint32_t index = c.object->obUdefxc[3];
    if (index >= std::size(kBuiltInCampaignScenarios)) return;
    ChooseScenarioNamed(kBuiltInCampaignScenarios[index]);
}

// OnChange 0xA3A: the campaign chosen, kept in context slot 50 at once; the year box set to the
// campaign's first start year that has a scenario, which (0xA3B) loads it.
void ChooseCampaign(ActionContext& c) {
    const std::int32_t campaign = c.object->GetValue();
    c.context0 = campaign;
    InterfaceState& ui = TheInterface();
    ui.panelSelection[kCampaignChoiceSlot] = campaign;
    std::int32_t year = 0;
    for (std::int32_t j = 1; j <= kLastListedYearWord && year == 0; ++j)
        if (!CampaignYearScenario(campaign, j).empty()) year = j;
    if (year == 0 || !c.screen || !c.screen->root) return;
    HapObject* box = c.screen->root->FindByName("YEARBOX", -1);
    if (!box) return;
    box->ClearRadioGroup(0);
    box->SetValue(year, 1);
}

// OnChange 0xA3B: the scenario of the chosen start year of the chosen campaign.
void ChooseCampaignYear(ActionContext& c) {
    const std::int32_t campaign = TheInterface().panelSelection[kCampaignChoiceSlot];
    const std::int32_t year = c.object->GetValue();
    if (campaign == 0 || year == 0) return;
    ChooseScenarioNamed(CampaignYearScenario(campaign, year));
}

// OnChange 0xA07: the scenario a row names.
void ChooseScenarioRow(ActionContext& c) {
    const HapObject* row = c.listObject ? c.listObject->selectedRow : nullptr;
    if (row) ChooseScenarioNamed(StrGet(row->obUdefxp));
}

// Double-click 0xA07: the loaded scenario launched with the tutorials' folder (an empty name
// when none is loaded: the launch refuses it). In a network game only the host starts a game.
void LaunchFromTutorialFolder(ActionContext&) {
    if (IsNetworkGame()) return;
    LobbySettings& lobby = TheWorld().lobbySettings;
    std::snprintf(lobby.scenarioName, sizeof lobby.scenarioName, "%s", StrGet(TheWorld().scenarioTexts.name));
    TheFrontEndActionServices().LaunchGameFrom("Tutorials\\");
}

void ToggleRule2(std::uint32_t bit) {
    ChangeGameSetup([bit](GameSetup& setup) { setup.ruleFlags2 ^= bit; });
}

void ToggleUnitRealism(ActionContext&) { ToggleRule2(GameSetup::RuleFlag2::dipunitreal); }
void ToggleElectionSale(ActionContext&) { ToggleRule2(GameSetup::RuleFlag2::noelecsale); }
void ToggleWeather(ActionContext&) { ToggleRule2(GameSetup::RuleFlag2::weathersystem); }

}  // namespace

void RegisterCampaignActions(ActionTables& tables) {
    tables.click.Register(0x898, EnterCampaignLobby);
    tables.click.Register(0x8B1, ChooseRegionById);
    tables.click.Register(0x9BF, ToggleUnitRealism);
    tables.click.Register(0x9C1, ToggleElectionSale);
    tables.change.Register(0xA07, ChooseScenarioRow);
    tables.doubleClick.Register(0xA07, LaunchFromTutorialFolder);
    tables.change.Register(0xA2F, ChooseBuiltInCampaign);
    tables.change.Register(0xA3A, ChooseCampaign);
    tables.change.Register(0xA3B, ChooseCampaignYear);
    tables.click.Register(0xA59, ToggleWeather);
}

}  // namespace vt
