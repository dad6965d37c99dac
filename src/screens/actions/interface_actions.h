// The action families of the interface's own codes: layouts and pop-up menus opened from a
// button, the map's display options, the departments and score pages, and the values that
// panels and later actions read back (the context slots and the interface state's words).
#pragma once

#include <cstdint>
#include <string>

namespace vt {

struct ActionTables;

// Layouts and pop-up menus opened, kept open or closed (layout_actions.cpp).
void RegisterLayoutActions(ActionTables& tables);
// Map display options, departments, score pages, panel values and the unit rename
// (display_option_actions.cpp).
void RegisterDisplayOptionActions(ActionTables& tables);
// Choices recorded into the context slot or the interface state's words
// (interface_value_actions.cpp).
void RegisterInterfaceValueActions(ActionTables& tables);

// Saving, loading and leaving a game, and the user's options (saving_actions.cpp).
void RegisterSavingActions(ActionTables& tables);
// The quick save: in a network game the save command, so that every machine saves at its minute;
// otherwise the game written at once as "SAVE-<scenario>-<seed + minute>" and the name told in the
// local chat lines.
void QuickSave();
// QuickSave's name: the scenario part is always a plain file name (SaveNamePart).
std::string QuickSaveName();
// The save command CMD_SAVE_GAME (argument 0) posted for the local region.
void PostNetworkSave();
// The game saved under World::saveNameBuffer and the pop-up menus closed. An empty buffer does
// nothing; a name that is not a plain file name saves nothing and plays the refusal sound. True
// when the save was asked for.
bool SaveUnderChosenName();
// The save name was typed: the file list's refresh, which reports its chosen row again, leaves it
// until the player picks another row or a save or load takes it.
void NoteTypedSaveName();
// The tip before `current` (the option nexttipofday:): current - 1, the first tip staying; a
// value that is no tip number is the first tip.
std::int32_t PreviousTipOfTheDay(std::int32_t current);

// The speed control, the escape menu, playing on after a victory and the option switches
// (speed_switch_actions.cpp).
void RegisterSpeedSwitchActions(ActionTables& tables);
// InterfaceState::stateWord's bit of a pause the player chose (kInterfaceResumeAfterLoad):
// Simulation::SetSpeed clears it for a level above 0, a load clears it.
inline constexpr std::uint32_t kInterfacePausedByPlayer = 0x80;
// The game paused (speed 0) and the pause marked as the player's.
void PauseByPlayer();

// The clock's buttons, the next turn and the map camera's zoom, tilt and jumps
// (clock_camera_actions.cpp).
void RegisterClockCameraActions(ActionTables& tables);

}  // namespace vt
