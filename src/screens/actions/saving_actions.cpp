// Saving and loading from the game's file pop-ups, leaving the running game, and the user's
// options: the interface language, the option switches, the options file, the tip of the day and
// two lobby choices.
//
// A save in a network game is a game command, so that every machine saves at the same minute; in
// single player the game is written at once. Every name a save is written under is a plain file
// name of the save folder: the quick save's scenario part goes through SaveNamePart, and a chosen
// or typed name that is not a plain file name is refused with the refusal sound.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "screens/actions/front_end_actions.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/game_launch.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/chat.h"
#include "sim/game_command.h"
#include "sim/game_start.h"
#include "sim/transport.h"
#include "world/game_setup.h"
#include "world/interface_tables.h"
#include "world/record_heap.h"
#include "world/saved_game.h"
#include "world/world.h"

namespace vt {

namespace {

using IF = Options::InterfaceFlag;
using OF = Options::OverlayFlag;
using PF = Options::PanelFlag;
using MF = Options::MiscFlag;

// 0x24C with this obUdef is the quick save; any other saves under the chosen name.
constexpr std::int32_t kQuickSave = 1;

// The language folders a language button chooses, by its value; values 4 and 5 are buttons
// without a language of their own, and any other value chooses none either.
constexpr const char* kLanguageFolders[] = {"LOCALEN", "LOCALDE", "LOCALES", "LOCALFR", "", ""};

// A victory-condition list row's id is the condition + this.
constexpr std::int32_t kVictoryRowIdBase = 10;

// The tips of the day are records 1 .. kTipOfDayRows - 1.
constexpr std::int32_t kFirstTip = 1;

// A name typed into the save entry stands until the player picks another row of the file list or
// a save or load takes it: the list's refresh reports its chosen row again (none, or the one picked
// before the typing), and that report must not undo the typed name.
bool g_nameTyped = false;
std::int32_t g_reportedRow = 0;

std::string NameBuffer() {
    const World& world = TheWorld();
    return std::string(world.saveNameBuffer, strnlen(world.saveNameBuffer, sizeof world.saveNameBuffer));
}

// ---- Saving and loading ----

// 0x24C: the quick save, or the save under the name chosen in the file list.
void SaveGameButton(ActionContext& c) {
    if (c.object->obUdef == kQuickSave) QuickSave();
    else SaveUnderChosenName();
}

// 0x24D: the saved game chosen in the file list launched; nothing without a choice. The game
// launched says in its chat which saved game it is (a failed launch tells the player itself).
void LoadChosenGame(ActionContext&) {
    g_nameTyped = false;
    const std::string name = NameBuffer();  // the launch empties the World the buffer is in
    if (name.empty()) return;
    ResetInterfaceModes();
    LaunchSavedGameAndTell(name);
    TheEventServices().ClosePopupMenus(0);
}

// OnChange 0x2E3: the file list's chosen row names the saved game; no row or no text, none.
void ChooseSavedGameRow(ActionContext& c) {
    const HapObject* row = c.listObject ? c.listObject->selectedRow : nullptr;
    const std::int32_t id = row ? row->obUdef : 0;
    if (g_nameTyped && id == g_reportedRow) return;  // the refresh's report of the same choice
    g_nameTyped = false;
    g_reportedRow = id;
    World& world = TheWorld();
    world.saveNameBuffer[0] = '\0';
    if (row) SetSaveName(world, StrGet(row->obUdefxp));
}

// 0x24B, 0x570: the running game left for the menus.
void LeaveGame(ActionContext&) { TheFrontEndActionServices().EndGame(0); }

// ---- Options ----

// 0x24F: the language folder the next start reads; the setting keeps what its table allows.
void ChooseLanguage(ActionContext& c) {
    const std::int32_t i = c.object->GetValue();
    const bool known = i >= 0 && i < std::int32_t(std::size(kLanguageFolders));
    AppSettings& settings = TheAppSettings();
    std::snprintf(settings.languageFile, sizeof settings.languageFile, "%s", known ? kLanguageFolders[i] : "");
}

void ResetOptions(ActionContext&) { TheOptions().SetDefaults(); }

void SaveOptionsFile(ActionContext&) { TheOptions().Save(TheAppSettings().optionsFile); }

// A switch flipped by each click.
template <std::uint32_t Options::*kWord, std::uint32_t kBit>
void FlipOption(ActionContext&) {
    TheOptions().*kWord ^= kBit;
}

// A switch that takes the button's selected state after the click.
template <std::uint32_t Options::*kWord, std::uint32_t kBit>
void SetOptionFromButton(ActionContext& c) {
    std::uint32_t& word = TheOptions().*kWord;
    word = c.object->IsSelected() ? (word | kBit) : (word & ~kBit);
}

// 0x33E: obUdef not 0 steps to the next tip, 0 to the previous one.
void StepTipOfTheDay(ActionContext& c) {
    std::int32_t& tip = TheOptions().nexttipofday;
    if (c.object->obUdef != 0) tip = NextTipOfTheDay(tip);
    else tip = PreviousTipOfTheDay(tip);
}

// 0x2CB: the lobby choice's first word cleared.
void ClearLobbyWord(ActionContext&) { TheLobbyChoices().lobbyWord = 0; }

// OnChange 0x2AE: the victory condition of the chosen row (its id less 10, low byte).
void ChooseVictoryCondition(ActionContext& c) {
    const HapObject* row = c.listObject ? c.listObject->selectedRow : nullptr;
    if (!row) return;
    TheWorld().gameSetup.svictorycond = std::uint8_t(row->obUdef - kVictoryRowIdBase);
}

}  // namespace

std::int32_t PreviousTipOfTheDay(std::int32_t current) {
    // The option comes from the options file: a value that is no tip number is the first tip.
    if (current < kFirstTip || current >= kTipOfDayRows) return kFirstTip;
    return current > kFirstTip ? current - 1 : current;
}

std::string QuickSaveName() {
    const World& world = TheWorld();
    const Simulation& simulation = world.simulation;
    const std::string scenario =
        SaveNamePart(std::string_view(simulation.scenarioName, strnlen(simulation.scenarioName, sizeof simulation.scenarioName)));
    const std::uint32_t number = world.gameSetup.gameSeed + simulation.minute;
    char name[sizeof world.saveNameBuffer];
    std::snprintf(name, sizeof name, "SAVE-%s-%u", scenario.c_str(), number);
    return name;
}

namespace {

// The game written under `name`; the chat tells the player it was, or that it was not (with the
// refusal sound).
bool SaveAndTell(const std::string& name) {
    const bool saved = TheLaunchServices().SaveGameAs(name.c_str()) == 0;
    if (!saved) TheEventServices().PlayUiSound(kRefusalSound);
    SendChat(kChatToSelf, ((saved ? "Game saved as " : "The game could not be saved as ") + name).c_str());
    return saved;
}

}  // namespace

void PostNetworkSave() {
    PostLocalCommand(CMD_SAVE_GAME, {0});
}

void QuickSave() {
    if (IsNetworkGame()) {
        PostNetworkSave();
        return;
    }
    SaveAndTell(QuickSaveName());
}

bool LaunchSavedGameAndTell(const std::string& name) {
    const bool launched = TheFrontEndActionServices().LaunchSavedGame(name.c_str());
    if (launched) SendChat(kChatToSelf, ("Loaded the saved game " + name).c_str());
    return launched;
}

void NoteTypedSaveName() { g_nameTyped = true; }

bool SaveUnderChosenName() {
    g_nameTyped = false;
    const std::string name = NameBuffer();
    if (name.empty()) return false;
    // The name becomes "save folder + name + .SAV": only a name of that folder is taken.
    if (!IsPlainFileName(name)) {
        LogLine("The game is not saved as \"%s\": that is not a plain file name", name.c_str());
        TheEventServices().PlayUiSound(kRefusalSound);
        return false;
    }
    const bool saved = SaveAndTell(name);
    TheEventServices().ClosePopupMenus(0);
    return saved;
}

void RegisterSavingActions(ActionTables& tables) {
    tables.click.Register(0x100, FlipOption<&Options::overlayFlags, OF::ovshowcurrbord>);
    tables.click.Register(0x1C8, SetOptionFromButton<&Options::panelFlags, PF::bautodeployset>);
    tables.click.Register(0x1C9, SetOptionFromButton<&Options::panelFlags, PF::bcontinuousset>);
    tables.click.Register(0x24B, LeaveGame);
    tables.click.Register(0x24C, SaveGameButton);
    tables.click.Register(0x24D, LoadChosenGame);
    tables.click.Register(0x24F, ChooseLanguage);
    tables.click.Register(0x251, ResetOptions);
    tables.change.Register(0x2AE, ChooseVictoryCondition);
    tables.click.Register(0x2CB, ClearLobbyWord);
    tables.click.Register(0x2CE, FlipOption<&Options::interfaceFlags, IF::bdistancehexes>);
    tables.click.Register(0x2CF, FlipOption<&Options::interfaceFlags, IF::bshowmixedinlists>);
    tables.click.Register(0x2DB, SaveOptionsFile);
    tables.change.Register(0x2E3, ChooseSavedGameRow);
    tables.click.Register(0x33E, StepTipOfTheDay);
    tables.click.Register(0x35D, FlipOption<&Options::miscFlags, MF::bpauseonevent>);
    tables.click.Register(0x570, LeaveGame);
}

}  // namespace vt
