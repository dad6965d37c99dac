// The values of a unit's minute update as its first steps leave them, for tests that run one
// phase of the update by itself.
#pragma once

#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/minute_update.h"
#include "world/world.h"

namespace vt::test {

// The unit on its hex (its base hex too), with its class, owner, movement class and type; its
// hex counts as one the owner may stand on. `minutes` since the last update.
inline MinuteUpdateContext UpdateContextFor(World& world, Unit& unit, int minutes = 1) {
    MinuteUpdateContext c;
    c.unit = &unit;
    c.unitClass = &world.unitClasses[unit.classId];
    c.ownHex = HexAtPacked(world, unit.PackedPosition());
    c.baseHex = c.ownHex;
    c.owner = world.RegionAtSlot(unit.ownerSlot);
    c.movementType = unit.movementType;
    c.movementClass = c.unitClass->group;
    c.ownHexPassable = true;
    c.minutes = minutes;
    return c;
}

}  // namespace vt::test
