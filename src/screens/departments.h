// The departments of the game screens and their side panels (the routines themselves are members
// of InterfaceState, screens/interface_state.h).
#pragma once

namespace vt {

// Ends the running text entry and any map action mode or path placement, and forgets the map's
// placement class and the shown map tags.
void CancelMapActionAndTextEntry();

}  // namespace vt
