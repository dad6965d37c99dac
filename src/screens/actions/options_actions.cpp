// The options of the settings pop-up and the option pages: map overlays and unit symbols, sound,
// the options file's name, volumes, news levels, operation delays, the pause on a synchronisation
// error, and the settings pop-up and player-settings dialogs. The record changes in memory only
// (the options file is written by Options::Save) and takes effect at once: the map, the sound and
// the refresh read it every time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "gui/hap_object.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "mapview/map_view.h"
#include "platform/paths.h"
#include "screens/actions/front_end_actions.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_files.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/chat.h"
#include "sim/transport.h"
#include "world/localized_text.h"
#include "world/record_heap.h"

namespace vt {

namespace {

using IF = Options::InterfaceFlag;
using OF = Options::OverlayFlag;
using PF = Options::PanelFlag;
using MF = Options::MiscFlag;

// The resources overlay draws resource fields 1..8 (0 would be the people).
constexpr std::int32_t kFirstResourceField = 1;
constexpr std::int32_t kLastResourceField = 8;
// The options record as the bit numbers of 0x4B0 see it: 384 words of 32 bits; the first four are
// the flag words.
constexpr std::int32_t kOptionWords = std::int32_t(sizeof(Options) / sizeof(std::uint32_t));
constexpr std::int32_t kOptionBits = kOptionWords * 32;
constexpr std::int32_t kFlagBits = Options::kFlagWordCount * 32;
// The operation-delay choices: the texts of this list, in seconds.
constexpr const char* kDelayChoices = "lobopt1206";
constexpr std::int32_t kDelayChoiceCount = 4;
// The options file's name keeps at most this many characters.
constexpr std::size_t kOptionsNameChars = 14;
// The player-settings dialog's modes.
constexpr std::int32_t kLoadPlayerSettingsMode = 12;
constexpr std::int32_t kSavePlayerSettingsMode = 13;

template <std::uint32_t Options::*kWord, std::uint32_t kBit>
void FlipOption(ActionContext&) {
    TheOptions().*kWord ^= kBit;
}

bool Has(std::uint32_t word, std::uint32_t bit) { return (word & bit) != 0; }

// 0x48A: the unit symbols off, on, on with their display, the display alone, off again.
void CycleUnitDisplay(ActionContext&) {
    std::uint32_t& word = TheOptions().interfaceFlags;
    const bool symbols = Has(word, IF::bunithudon);
    const bool display = Has(word, IF::bunitdiscon);
    if (!symbols && !display) word |= IF::bunithudon;
    else if (symbols && !display) word |= IF::bunitdiscon;
    else if (symbols) word &= ~IF::bunithudon;
    else word &= ~IF::bunitdiscon;
}

// 0x481: selected, the resources overlay shows the object's field (obUdef + 1); not selected, the
// overlay hides and the field stays. A field outside 1..8 changes nothing.
void ShowResourceOverlay(ActionContext& c) {
    const std::int64_t field = std::int64_t(c.object->obUdef) + 1;
    if (field < kFirstResourceField || field > kLastResourceField) return;
    Options& options = TheOptions();
    if (c.ObjectSelected()) {
        options.overlayFlags |= OF::ovshowresources;
        TheMapView().resourceOverlayField = std::uint32_t(field);
    } else {
        options.overlayFlags &= ~OF::ovshowresources;
    }
}

// 0x494: the resources overlay off, and the button with it.
void HideResourceOverlay(ActionContext& c) {
    TheOptions().overlayFlags &= ~OF::ovshowresources;
    HapObject::ChangeState(c.object, ObState::OBS_SELECTED, false);
}

// 0x495: the automatic pitch switched; off, the map lies flat before the zoom is applied again
// (on, the zoom sets the pitch).
void FlipAutomaticPitch(ActionContext&) {
    Options& options = TheOptions();
    options.overlayFlags ^= OF::bautomappitch;
    if (!Has(options.overlayFlags, OF::bautomappitch)) TheMapView().tilt = 0.0f;
    MapView::SetZoom(MapView::Zoom(), false);
}

// 0x49B: both silent, or both heard again when both were silent.
void MuteAll(ActionContext&) {
    std::uint32_t& word = TheOptions().panelFlags;
    constexpr std::uint32_t kBoth = PF::bsoundmute | PF::bmusicmute;
    if ((word & kBoth) == kBoth) word &= ~kBoth;
    else word |= kBoth;
    ApplySoundSettings();
}

// 0x4B0: bit obUdef of the options record (word obUdef / 32). Numbers outside the record change
// nothing; a flipped bit of a number field is brought back into its range as a loaded file is.
void FlipOptionBit(ActionContext& c) {
    const std::int32_t n = c.object->obUdef;
    if (!IsIndexOf(n, kOptionBits)) return;
    Options& options = TheOptions();
    if (n < kFlagBits) {
        options.SetFlagBit(n, !options.FlagBit(n));
    } else {
        auto* bytes = reinterpret_cast<unsigned char*>(&options);
        std::uint32_t word;
        std::memcpy(&word, bytes + 4 * (n / 32), sizeof word);
        word ^= 1u << (n % 32);
        std::memcpy(bytes + 4 * (n / 32), &word, sizeof word);
        options.SettleRanges();
    }
    ApplySoundSettings();
}

void FlipFrameRate(ActionContext&) {
    std::uint32_t& shown = TheDisplay().showFrameRate;
    shown = shown == 0 ? 1 : 0;
}

// 0x4A0: the pause on a synchronisation error, told to the player alone in its new state.
void FlipSyncPause(ActionContext&) {
    std::uint32_t& word = TheOptions().miscFlags;
    word ^= MF::syncpause;
    SendChat(kChatToSelf, Has(word, MF::syncpause) ? "Sync Error Pause On" : "Sync Error Pause Off");
}

// A choice text's seconds as milliseconds: leading blanks skipped, the longest leading number
// taken, 0 without one; negative or too large for the field counts as 0 and the largest.
std::uint32_t ChoiceMilliseconds(const char* text) {
    if (!text) return 0;
    char* end = nullptr;
    const float seconds = std::strtof(text, &end);
    if (end == text) return 0;
    const float ms = seconds * 1000.0f;
    if (!(ms > 0.0f)) return 0;
    if (ms >= float(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(ms);
}

// 0x4D2: operation delay obUdef takes choice i (the object's value) of the list; a missing text
// counts as 0, and a delay or choice outside its table changes nothing.
void ChooseOperationDelay(ActionContext& c) {
    Options& options = TheOptions();
    const std::int32_t delay = c.object->obUdef;
    const std::int32_t choice = c.object->GetValue();
    if (!IsIndexOf(delay, std::int32_t(std::size(options.opdelaysms))) || !IsIndexOf(choice, kDelayChoiceCount))
        return;
    options.opdelaysms[delay] = ChoiceMilliseconds(LocalizedText(kDelayChoices, choice));
}

// OnChange 0x4B1: volume obUdef from the slide bar.
void SetVolume(ActionContext& c) {
    Options& options = TheOptions();
    const std::int32_t entry = c.object->obUdef;
    float value = 0.0f;
    if (!IsIndexOf(entry, std::int32_t(std::size(options.opvolume))) || !SliderValue(c, value)) return;
    options.opvolume[entry] = value;
    ApplySoundSettings();
}

// OnChange 0x4E5: news level obUdef from the slide bar, as a whole number.
void SetNewsLevel(ActionContext& c) {
    Options& options = TheOptions();
    const std::int32_t entry = c.object->obUdef;
    if (!IsIndexOf(entry, std::int32_t(std::size(options.showlevels))) || !c.sliderObject) return;
    options.showlevels[entry] = c.sliderObject->GetValueInt();
}

// OnChange 0x4F2: the options file's name, its first 14 characters; no text, no name. A name that
// is no plain file name (it becomes a path under the documents folder) changes nothing.
void NameOptionsFile(ActionContext& c) {
    const char* typed = c.stringObject ? StrGet(c.stringObject->text.teText) : nullptr;
    char name[kOptionsNameChars + 1] = {};
    if (typed) std::strncpy(name, typed, kOptionsNameChars);
    if (name[0] != '\0' && !IsPlainFileName(name)) {
        TheEventServices().PlayUiSound(kRefusalSound);
        return;
    }
    char (&field)[sizeof AppSettings::optionsFile] = TheAppSettings().optionsFile;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name, std::strlen(name));
}

// 0x45B: the settings pop-up, centred; a network game has none.
void OpenSettingsPopup(ActionContext&) {
    if (IsNetworkGame()) return;
    TheEventServices().OpenLayoutAt("POP_SETTINGS", kKeepCurrent, -1, -1, kKeepCurrent, 0);
}

// 0x49C, 0x49D: the player-settings dialog on the player's name. The dialog writes whole file
// names into its target, so it gets the file dialog's own name buffer, which starts as the name.
void OpenPlayerSettings(const char* title, std::int32_t mode, std::uint32_t saveFlag) {
    char* name = ChosenFileName();
    std::memset(name, 0, kFileDialogNameChars);
    std::strncpy(name, TheNetStage().playerName, kFileDialogNameChars - 1);
    OpenPlayerSettingsDialog(title, mode, name, saveFlag);
}
void LoadPlayerSettings(ActionContext&) { OpenPlayerSettings("Load Player Settings", kLoadPlayerSettingsMode, 0); }
void SavePlayerSettings(ActionContext&) { OpenPlayerSettings("Save Player Settings", kSavePlayerSettingsMode, 1); }

}  // namespace

void RegisterOptionsActions(ActionTables& tables) {
    tables.click.Register(0x45B, OpenSettingsPopup);
    tables.click.Register(0x481, ShowResourceOverlay);
    tables.click.Register(0x488, FlipOption<&Options::overlayFlags, OF::ovshowrangecircle>);
    tables.click.Register(0x489, FlipOption<&Options::interfaceFlags, IF::bshowequipulistob>);
    tables.click.Register(0x48A, CycleUnitDisplay);
    tables.click.Register(0x48B, FlipOption<&Options::interfaceFlags, IF::bunithudmulti>);
    tables.click.Register(0x48C, FlipFrameRate);
    tables.click.Register(0x48D, FlipOption<&Options::overlayFlags, OF::ovshowgrid>);
    tables.click.Register(0x48E, FlipOption<&Options::overlayFlags, OF::ovshowhighground>);
    tables.click.Register(0x48F, FlipOption<&Options::interfaceFlags, IF::bunitnozoom>);
    tables.click.Register(0x490, FlipOption<&Options::interfaceFlags, IF::bunithudssize>);
    tables.click.Register(0x491, FlipOption<&Options::interfaceFlags, IF::bunithudpcolor>);
    tables.click.Register(0x492, FlipOption<&Options::overlayFlags, OF::ovshowlos>);
    tables.click.Register(0x493, FlipOption<&Options::interfaceFlags, IF::bunitallpath>);
    tables.click.Register(0x494, HideResourceOverlay);
    tables.click.Register(0x495, FlipAutomaticPitch);
    tables.click.Register(0x496, FlipOption<&Options::overlayFlags, OF::mapnoedgerot>);
    tables.click.Register(0x497, FlipOption<&Options::overlayFlags, OF::ovshowsupply>);
    tables.click.Register(0x498, FlipOption<&Options::overlayFlags, OF::ovshowgrounddef>);
    tables.click.Register(0x499, FlipOption<&Options::overlayFlags, OF::ovshowclosecombat>);
    tables.click.Register(0x49A, FlipOption<&Options::overlayFlags, OF::ovshowcitynames>);
    tables.click.Register(0x49B, MuteAll);
    tables.click.Register(0x49C, LoadPlayerSettings);
    tables.click.Register(0x49D, SavePlayerSettings);
    tables.click.Register(0x4A0, FlipSyncPause);
    tables.change.Register(0x4B1, SetVolume);
    tables.click.Register(0x4B0, FlipOptionBit);
    tables.click.Register(0x4D2, ChooseOperationDelay);
    tables.change.Register(0x4E5, SetNewsLevel);
    tables.change.Register(0x4F2, NameOptionsFile);
}

}  // namespace vt
