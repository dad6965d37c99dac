// The speed control, the save and escape menus, the continue-after-victory button and a group of
// option switches (display options of the options file, two machine settings, all options reset).
//
// The speed goes through Simulation::SetSpeed, which in a network game makes the change a game
// command; the escape menu's save in a network game is the save command, so that every machine
// saves at the same minute; playing on after a victory is the command 0x195, which lifts the
// game's end on every machine at its minute.
#include <algorithm>
#include <cstdint>

#include "gui/hap_object.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/display/display_refresh.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "sim/speed.h"
#include "sim/transport.h"
#include "world/record_heap.h"
#include "world/saved_game.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt {

namespace {

using IF = Options::InterfaceFlag;
using OF = Options::OverlayFlag;
using MF = Options::MiscFlag;
using SF = AppSettings::SettingFlag;

// The escape menu's pages: 1 the save page (ESC_B2), 2 the third page (ESC_B3).
constexpr std::int32_t kEscapeSavePage = 1;
constexpr std::int32_t kEscapeThirdPage = 2;
// uiFlags bit 4: the object of display code 1748 shows.
constexpr std::uint32_t kShowsCode1748 = 0x10;
static_assert(kInterfacePausedByPlayer == kInterfaceResumeAfterLoad);

// 0x515: a control of values 0..5 chooses levels 1..6; it cannot pause (0x516 does).
void ChooseSpeed(ActionContext& c) {
    const std::int32_t level = std::clamp(c.object->GetValue() + 1, kPauseSpeedLevel + 1, kFastestSpeedLevel);
    SetResumeSpeedLevel(TheWorld().simulation, std::uint8_t(level));
    TheEventServices().SetSpeed(level, false);
}

// 0x516: a running game paused by the player; a paused one resumed at the kept level (a game
// that never ran keeps 0, which the button shows as level 1: it resumes there).
void PauseOrResume(ActionContext&) {
    Simulation& simulation = TheWorld().simulation;
    if (MinutesPerSecond(simulation) != 0) PauseByPlayer();
    else TheEventServices().SetSpeed(std::max<std::int32_t>(ResumeSpeedLevel(simulation), 1), false);
}

// OnChange 0x590: the typed name kept as it is typed, the file list keeping its row.
void TypeSaveName(ActionContext& c) {
    World& world = TheWorld();
    world.saveNameBuffer[0] = '\0';
    if (c.stringObject) SetSaveName(world, StrGet(c.stringObject->text.teText));
    NoteTypedSaveName();
    KeepSavedGameListSelection();
}

// 0x590: the save under the typed name.
void SaveTypedName(ActionContext&) { SaveUnderChosenName(); }

// 0x594: the escape menu's save: the save command in a network game, the save page otherwise.
void EscapeMenuSave(ActionContext&) {
    if (IsNetworkGame()) {
        PostNetworkSave();
        TheEventServices().ClosePopupMenus(0);
        return;
    }
    TheInterface().escMenuPage = kEscapeSavePage;
}

void EscapeMenuThirdPage(ActionContext&) { TheInterface().escMenuPage = kEscapeThirdPage; }

// 0x571: the player plays on after the victory; the command does it on every machine.
void ContinueAfterVictory(ActionContext& c) {
    PostLocalCommand(CMD_RESUME_AFTER_VICTORY, {});
    if (c.screen) TheEventServices().CloseScreen(*c.screen, 1);
    c.keepOpen = true;  // closed here already
}

// 0x596: every option to its default; the button hides itself until its layout shows again.
void ResetAllOptions(ActionContext& c) {
    TheOptions().SetDefaults();
    HapObject::ChangeStateNotify(c.object, ObState::OBS_HIDDEN, true, 0, 0, 0, 0, 1);
}

template <std::uint32_t Options::*kWord, std::uint32_t kBit>
void FlipOption(ActionContext&) {
    TheOptions().*kWord ^= kBit;
}

template <std::uint32_t kFlag>
void FlipSetting(ActionContext&) {
    AppSettings& settings = TheAppSettings();
    settings.SetFlag(kFlag, !settings.Has(kFlag));
}

void HideCode1748Object(ActionContext&) { TheInterface().stateWord &= ~kShowsCode1748; }

void ChooseListValue(ActionContext& c) { TheInterface().operationsSelection = c.object->obUdef; }

}  // namespace

void PauseByPlayer() {
    TheEventServices().SetSpeed(kPauseSpeedLevel, false);
    TheInterface().stateWord |= kInterfacePausedByPlayer;
}

void RegisterSpeedSwitchActions(ActionTables& tables) {
    tables.click.Register(0x515, ChooseSpeed);
    tables.click.Register(0x516, PauseOrResume);
    tables.click.Register(0x571, ContinueAfterVictory);
    tables.click.Register(0x57C, ChooseListValue);
    tables.click.Register(0x590, SaveTypedName);
    tables.change.Register(0x590, TypeSaveName);
    tables.click.Register(0x594, EscapeMenuSave);
    tables.click.Register(0x595, EscapeMenuThirdPage);
    tables.click.Register(0x596, ResetAllOptions);
    tables.click.Register(0x597, FlipOption<&Options::miscFlags, MF::bnotipshow>);
    tables.click.Register(0x5A4, FlipSetting<SF::UseHWCursor>);
    tables.click.Register(0x65C, FlipOption<&Options::interfaceFlags, IF::bunithudon>);
    tables.click.Register(0x65D, FlipOption<&Options::interfaceFlags, IF::bunithudcenter>);
    tables.click.Register(0x670, FlipOption<&Options::overlayFlags, OF::ovshowwater>);
    tables.click.Register(0x6BF, FlipOption<&Options::overlayFlags, OF::ovshowgarrisons>);
    tables.click.Register(0x6D4, HideCode1748Object);
    tables.click.Register(0x6FE, FlipSetting<SF::UseHWVertex>);
}

}  // namespace vt
