// Small switches and choices: display switches of the options' run-time word and of the interface
// state, the map's marker layers, the unit scale slider, choice lists the refresh reads back, the
// links to the game's web pages and manual and the program update. (Click 0xA67 and change
// 0x9F8 only refresh: the layout family has them.)
//
// A link opens only an entry of the settings' own link table (AppSettings::linkEntries): no text
// of a layout, a data file or a peer reaches the desktop's opener, which is started without a
// shell and takes only an http or https address or a file under the program folder.
#include <cstdint>
#include <string>

#include "gui/hap_object.h"
#include "platform/open_document.h"
#include "screens/actions/front_end_actions.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "sim/chat.h"
#include "world/text_reader.h"

namespace vt {

namespace {

using CF = Options::CheatFlag;

// The map's marker layers 0..4 (unit, complex, news, theatre area, theatre).
constexpr std::int32_t kMapLayers = 5;
// The unit scale slider's value is the scale less this.
constexpr float kUnitScaleOffset = 0.5f;

template <std::uint32_t kBit>
void FlipCheatFlag(ActionContext&) {
    TheOptions().cheatFlags ^= kBit;
}

template <std::uint32_t kBit>
void FlipInterfaceBit(ActionContext&) {
    TheInterface().stateWord ^= kBit;
}

// 0x8D0: the box on shows marker layer `value`, off hides it; the other layers stay.
void ShowMapLayer(ActionContext& c) {
    if (!IsIndexOf(c.value, kMapLayers)) return;
    std::uint8_t& hidden = TheOptions().mapLayerBits;
    const auto bit = std::uint8_t(1u << c.value);
    hidden = c.ObjectSelected() ? std::uint8_t(hidden & ~bit) : std::uint8_t(hidden | bit);
}

void SetUnitScale(ActionContext& c) {
    float value = 0.0f;
    if (SliderValue(c, value)) TheOptions().unitscaleadj = value + kUnitScaleOffset;
}

// The choice lists the refresh reads back: the object's value, whole or its low byte.
template <std::int32_t InterfaceState::*kField>
void KeepChoice(ActionContext& c) {
    TheInterface().*kField = c.object->GetValue();
}
template <std::uint8_t InterfaceState::*kField>
void KeepChoiceByte(ActionContext& c) {
    TheInterface().*kField = std::uint8_t(c.object->GetValue());
}
void KeepListChoiceF(ActionContext& c) { ListChoiceF() = std::uint8_t(c.object->GetValue()); }

// 0x9BA's value 1..8 as an entry of the link table; none for 0 and any other value.
bool LinkOfValue(std::int32_t value, AppSettings::LinkEntry& entry) {
    using L = AppSettings::LinkEntry;
    static constexpr L kByValue[] = {L::kLinkWebSite,      L::kLinkWebSiteSecond, L::kLinkSocialPage,
                                     L::kLinkSecondSocialPage, L::kLinkForum,  L::kLinkVideoTutorials,
                                     L::kLinkForum,        L::kLinkManual};
    if (!IsIndexOf(value - 1, std::int32_t(std::size(kByValue)))) return false;
    entry = kByValue[value - 1];
    return true;
}

// Why a link did not open, in the player's words (short: the chat line holds about 65 letters).
const char* RefusalForPlayer(OpenRefusal refusal) {
    switch (refusal) {
        case OpenRefusal::kEmpty: return "no address is set";
        case OpenRefusal::kBadAddress:
        case OpenRefusal::kNotUnderFolder: return "its setting is not valid";
        case OpenRefusal::kNotFound: return "its file is missing";
        case OpenRefusal::kStartFailed: return "no program here can open it";
        case OpenRefusal::kNone: break;
    }
    return "it was refused";
}

// 0x9BA: the link's entry opened by the desktop; the manual is a document of the program folder
// (the data root). A link that does not open is told to the player, with the refusal sound.
void OpenLink(ActionContext& c) {
    AppSettings::LinkEntry entry{};
    if (!LinkOfValue(c.value, entry)) return;
    const OpenRefusal refusal = OpenDocumentOrAddress(TheAppSettings().linkEntries[entry], DataRoot());
    if (refusal == OpenRefusal::kNone) return;
    TheEventServices().PlayUiSound(kRefusalSound);
    const std::string what = entry == AppSettings::kLinkManual ? "The manual" : "The web page";
    SendChat(kChatToSelf, (what + " did not open: " + RefusalForPlayer(refusal) + ".").c_str());
}

// 0x975: the updater asked for (it is never fetched here), then the program closes whatever the
// answer.
void UpdateAndClose(ActionContext&) {
    TheAppSettings().DownloadUpdater();
    CloseApplication();
}

}  // namespace

std::uint8_t& ListChoiceF() {
    static std::uint8_t choice = 0;
    return choice;
}

void RegisterSwitchLinkActions(ActionTables& tables) {
    tables.click.Register(0x8CF, FlipCheatFlag<CF::listDisplayStyle>);
    tables.click.Register(0x8D0, ShowMapLayer);
    tables.change.Register(0x90F, KeepChoice<&InterfaceState::groupChoiceC>);
    tables.click.Register(0x92E, FlipInterfaceBit<kInterfaceRegionsWithoutMaster>);
    tables.click.Register(0x975, UpdateAndClose);
    tables.click.Register(0x9BA, OpenLink);
    tables.click.Register(0x9D6, FlipCheatFlag<CF::mapColouring8000>);
    tables.change.Register(0x9EB, KeepChoice<&InterfaceState::regionListFilter>);
    tables.click.Register(0xA46, FlipInterfaceBit<kInterfaceSkipEmptyRegions>);
    tables.change.Register(0xA51, KeepListChoiceF);
    tables.change.Register(0xA52, KeepChoiceByte<&InterfaceState::groupChoiceA>);
    tables.change.Register(0xA5A, SetUnitScale);
    tables.change.Register(0xA65, KeepChoice<&InterfaceState::landTab>);
    tables.change.Register(0xA6E, KeepChoiceByte<&InterfaceState::groupChoiceB>);
    tables.click.Register(0xA6F, FlipCheatFlag<CF::mapColouring4000>);
    tables.change.Register(0xA7A, KeepChoiceByte<&InterfaceState::chosenIdD>);
}

}  // namespace vt
