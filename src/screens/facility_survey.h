// The facility survey: a region's instances of a facility class counted by their state, the
// instance each of the build panel's buttons acts on, and the best hex for one more. The panels
// ask it on the window thread; the simulation asks it for its scenario events, so every caller
// gets its own record and only the window thread's answer reaches the interface state.
#pragma once

#include <cstdint>

#include "regions/state_copy.h"
#include "screens/interface_state.h"

namespace vt {

class World;

// Surveys the facilities of class `classId` on the hexes of region `regionSlot` by the order copy
// `copy` (the panels read the pending copies, the simulation the confirmed ones, which every
// machine shares). Nothing is surveyed for class 0 or a class outside the table. Walks the unit
// list under its lock and writes nothing but the record it returns.
FacilitySurvey SurveyFacilities(World& world, std::uint8_t regionSlot, std::uint32_t classId, StateCopy copy);

// The window thread: the thread that starts the interface (InterfaceState::StaticInit) marks
// itself; shared interface fields that other threads must not write are written only when
// OnWindowThread() holds. No thread is the window thread until one is marked.
void MarkWindowThread();
bool OnWindowThread();

}  // namespace vt
