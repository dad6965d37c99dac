// The departments of the game screens and their side panels (the routines themselves are members
// of InterfaceState, screens/interface_state.h).
#pragma once

namespace vt {

class HapObject;

// Whether `object` is a tab of the game screen's department tab bar (a radio button below
// "GAMEDEPT").
bool IsGameDeptTab(const HapObject& object);
// Shows or hides the title bar's department tab bar: the game has it, the map editor does not.
void ShowGameDeptTabBar(bool shown);

// Ends the running text entry and any map action mode or path placement, and forgets the map's
// placement class and the shown map tags.
void CancelMapActionAndTextEntry();

}  // namespace vt
