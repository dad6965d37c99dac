// The settings pop-ups' and the lobby's direct switches: the display settings of the settings
// store (the high-resolution group, the resolution, windowed, the video fix), options of the
// options file (formation moves, the unit scale, the autosave interval, the save location), two
// rules of the game setup, and a few interface words (the product, the panel page, a toggle store,
// the title bar, the class marks). Nothing here posts a game command or writes a file: the
// settings are saved at the program's end and the options with the options file.
#include <cstdint>
#include <iterator>

#include "gui/hap_object.h"
#include "screens/actions/setup_change.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "units/unit_class.h"
#include "world/game_setup.h"

namespace vt {

namespace {

using SF = AppSettings::SettingFlag;
using MF = Options::MiscFlag;

struct Resolution {
    std::uint32_t width;
    std::uint32_t height;
};
// The resolutions the settings pop-up offers, by the object's value.
constexpr Resolution kResolutions[] = {
    {1024, 768},  {1280, 1024}, {1280, 720},  {1280, 768},  {1280, 800},  {1360, 768},
    {1400, 1050}, {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050}, {1800, 1440},
    {1920, 1080}, {1920, 1200}, {2048, 1152}, {2560, 1200}, {2560, 1440}, {2560, 1600},
};
// Days between autosaves, by the object's value (0 never).
constexpr std::int32_t kAutosaveDays[] = {0, 1, 7, 14, 30};

// The unit scale cycle: each click a quarter smaller, from the smallest back to the largest.
constexpr float kUnitScaleStep = 0.25f;
constexpr float kSmallestUnitScale = 0.4f;
constexpr float kLargestUnitScale = 1.5f;

// The high-resolution group off keeps at least this map detail level; on it is the finest.
constexpr std::uint32_t kCoarseMapDetail = 4;
constexpr std::uint32_t kFineMapDetail = 1;
constexpr std::uint32_t kHighColourDepth = 32;
constexpr std::uint32_t kLowColourDepth = 16;
// The switches that follow the map tiles' switch.
constexpr std::uint32_t kHighResolutionFollowers =
    SF::Unitbitshires | SF::Ubitshires | SF::Tbitshires | SF::KXBitshires | SF::Mapbasehires | SF::Loadingbitshires;

// savegameloc: values.
constexpr std::int32_t kSaveInDocuments = 0;
constexpr std::int32_t kSaveInSettingsPath = 1;
constexpr std::int32_t kSaveInCloudFolder = 2;

// 0x7D4's value: 1 the excluded marks, 2 the favourite marks, anything else both.
constexpr std::int32_t kClearExcludedMarks = 1;
constexpr std::int32_t kClearFavouriteMarks = 2;

template <std::uint32_t kFlag>
void FlipSetting(ActionContext&) {
    AppSettings& settings = TheAppSettings();
    settings.SetFlag(kFlag, !settings.Has(kFlag));
}

template <std::uint32_t kBit>
void FlipMiscOption(ActionContext&) {
    TheOptions().miscFlags ^= kBit;
}

// 0x701: the map tiles' switch and the group that follows it, the detail level and the depth.
void SetHighResolutionGroup(ActionContext& c) {
    AppSettings& settings = TheAppSettings();
    const bool on = c.object->GetValue() != 0;
    settings.SetFlag(SF::Maptilehires, on);
    settings.MapHDLevel = on ? kFineMapDetail : std::max(settings.MapHDLevel, kCoarseMapDetail);
    settings.SetFlag(kHighResolutionFollowers, on);
    settings.Gamerezbpp = on ? kHighColourDepth : kLowColourDepth;
}

// 0x704: a value outside the table changes nothing.
void ChooseResolution(ActionContext& c) {
    const std::int32_t i = c.object->GetValue();
    if (!IsIndexOf(i, std::int32_t(std::size(kResolutions)))) return;
    AppSettings& settings = TheAppSettings();
    settings.Gamerezx = kResolutions[i].width;
    settings.Gamerezy = kResolutions[i].height;
}

void ChooseAutosaveInterval(ActionContext& c) {
    const std::int32_t i = c.object->GetValue();
    if (IsIndexOf(i, std::int32_t(std::size(kAutosaveDays)))) TheOptions().autosaveturns = kAutosaveDays[i];
}

void StepUnitScale(ActionContext&) {
    float& scale = TheOptions().unitscaleadj;
    scale -= kUnitScaleStep;
    if (scale <= kSmallestUnitScale) scale = kLargestUnitScale;
}

// 0x7DC: the documents folder and the settings' own path in turn; from the cloud folder, the
// documents folder. The save folder follows at once.
void SwitchSavePath(ActionContext&) {
    std::int32_t& where = TheOptions().savegameloc;
    where = where == kSaveInDocuments ? kSaveInSettingsPath : kSaveInDocuments;
    SetSaveFolderFromOptions();
}

// 0x7DF: the cloud folder on, or off back to the documents folder (never the settings' path).
void SwitchCloudFolder(ActionContext&) {
    std::int32_t& where = TheOptions().savegameloc;
    where = where == kSaveInCloudFolder ? kSaveInDocuments : kSaveInCloudFolder;
    SetSaveFolderFromOptions();
}

void FlipNoUnits(ActionContext&) {
    ChangeGameSetup([](GameSetup& setup) { setup.ruleFlags2 ^= GameSetup::RuleFlag2::nounits; });
}
void SetRelationsEffect(ActionContext& c) {
    const std::int32_t v = c.object->GetValue();
    ChangeGameSetup([v](GameSetup& setup) { setup.relationseffect = std::uint8_t(v); });
}
void SetRandomEvents(ActionContext& c) {
    const std::int32_t v = c.object->GetValue();
    ChangeGameSetup([v](GameSetup& setup) { setup.randomevents = std::uint8_t(v); });
}

void ChooseProduct(ActionContext& c) {
    const std::int32_t v = c.object->GetValue();
    TheInterface().selectedProductionItem = v;
    c.context0 = v;
}

// OnChange 0x816: the panel's page; a page of a unit branch (0..3) is also the branch its lists
// show.
void ChoosePanelPage(ActionContext& c) {
    const std::int32_t v = c.object->GetValue();
    InterfaceState& ui = TheInterface();
    ui.researchPage = v;
    if (IsIndexOf(v, InterfaceState::kUnitBranches)) ui.defenceCategory = v;
}

// 0x81A: the toggle store's byte of the value (the last one for any value above it; a negative
// value changes nothing).
void StoreToggle(ActionContext& c) {
    if (c.value < 0) return;
    const std::int32_t n = std::min(c.value, InterfaceState::kListPanels - 1);
    TheInterface().toggleStates[n] = std::uint8_t(c.ObjectSelectedWord());
}

void ShowTitleBar(ActionContext&) { TheGameUi().titleBarShown = 1; }

// 0x7D4: the player's class marks cleared, in a running game only.
void ClearClassMarks(ActionContext& c) {
    if (GameUiMode() != kGameUiRunning || !LocalRegion()) return;
    std::uint8_t mask = UnitClass::kMarkExcluded | UnitClass::kMarkFavourite;
    if (c.value == kClearExcludedMarks) mask = UnitClass::kMarkExcluded;
    else if (c.value == kClearFavouriteMarks) mask = UnitClass::kMarkFavourite;
    ClearUnitClassUserMarks(mask);
}

}  // namespace

void RegisterSettingsActions(ActionTables& tables) {
    tables.click.Register(0x700, FlipSetting<SF::UseVideofix>);
    tables.click.Register(0x701, SetHighResolutionGroup);
    tables.click.Register(0x704, ChooseResolution);
    tables.click.Register(0x708, FlipSetting<SF::UseWindowed>);
    tables.click.Register(0x720, ChooseAutosaveInterval);
    tables.click.Register(0x75E, FlipMiscOption<MF::bformationmoveshift>);
    tables.click.Register(0x791, StepUnitScale);
    tables.change.Register(0x7A5, SetRelationsEffect);
    tables.change.Register(0x7C2, SetRandomEvents);
    tables.click.Register(0x7CA, FlipNoUnits);
    tables.click.Register(0x7D4, ClearClassMarks);
    tables.click.Register(0x7DC, SwitchSavePath);
    tables.click.Register(0x7DF, SwitchCloudFolder);
    tables.click.Register(0x7E9, ShowTitleBar);
    tables.click.Register(0x7F3, FlipMiscOption<MF::bformationmovespeed>);
    tables.change.Register(0x812, ChooseProduct);
    tables.change.Register(0x816, ChoosePanelPage);
    tables.click.Register(0x81A, StoreToggle);
}

}  // namespace vt
