// The facility's sensor section: a radar station, a watchtower or any facility with sensors looks
// round again whenever its sensor countdown has run out, and marks what it sees on the local
// player's visibility map. It paints with the sight rules of units in play (sim/visibility.h), so
// a facility and a unit with the same sensors on the same hex light the same hexes.
#include "sim/visibility.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

void Unit::SweepSensors(std::int32_t supplyLevel) {
    World& world = TheWorld();
    // Cut off from supply (spread level 0 or 1), the site is not manned: no sweep, no new countdown.
    if (spotTimer != 0 || supplyLevel <= 0) return;
    const UnitClass* unitClass = UnitClassOf(*this);
    if (!unitClass || unitClass->sensors[0] == 0) return;
    // The countdown is part of the shared world and the map is this machine's own: the countdown
    // runs only where every machine keeps a map, which they all do under fog of war.
    if (!(world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) || !world.visibilityMap) return;
    // The next sweep comes one interval later even when the local player cannot see through the
    // site (another region's, not sharing its sightings).
    RearmSpotTimer(*this);
    PaintUnitSightLocally(*this);
}

}  // namespace vt
