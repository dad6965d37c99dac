// Units entering the World's unit list: the list order and the units that scenario rows (sections
// OOB and OOF) give. Unit::AddFromOobRow (declared with the unit) is defined in unit_rows.cpp.
#pragma once

#include <cstdint>

#include "sim/unit_cost.h"
#include "world/containers.h"

namespace vt {

struct Unit;
struct UnitClass;
struct WorldMarket;

// Links a unit into the list, kept in ascending Unit::unitId from the head: the walk starts at the
// tail and the unit goes after the first unit whose id is at most its own (equal ids keep their
// arrival order). Takes the unit-list lock of the current World.
void InsertUnitById(IntrusiveList<Unit>& units, Unit* unit);

// Rows giving more units than this are cut to it (a count read from a file must not make the
// loader build without end).
inline constexpr float kMaxUnitsPerRow = 1000.0f;

}  // namespace vt
