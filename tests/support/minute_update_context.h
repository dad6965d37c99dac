// The shared values of a unit's minute update as its prologue leaves them, for the tests that run
// one phase on its own: the unit's class, hex (also its base hex), owner and movement, its own hex
// passable, and the minutes since its last update.
#pragma once

#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/minute_update.h"
#include "world/world.h"

namespace vt::test {

inline MinuteUpdateContext PhaseContext(World& world, Unit& u, int minutes = 1) {
    MinuteUpdateContext c;
    c.unit = &u;
    c.unitClass = &world.unitClasses[u.classId];
    c.ownHex = HexAt(world, u.x, u.y);
    c.baseHex = c.ownHex;
    c.owner = world.RegionAtSlot(u.ownerSlot);
    c.movementType = u.movementType;
    c.movementClass = c.unitClass->group;
    c.ownHexPassable = true;
    c.minutes = minutes;
    return c;
}

}  // namespace vt::test
