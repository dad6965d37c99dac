// What a unit that arrives on a hex changes in the fog of war at once, without waiting for its
// daily look round: its countdown to the next repainting, the local player's map round it, who
// sees it now and whom it sees.
#include "sim/visibility.h"
#include "units/combat_context.h"
#include "units/unit.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {

void Unit::SpotOnArrival() {
    World& world = TheWorld();
    // Only where every machine keeps a visibility map: all of them build it at launch under fog.
    if (!(world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) || !world.visibilityMap) return;
    RearmSpotTimer(*this);
    if (classId == 0) return;
    if (!IsGroundedAircraft(*this)) PaintUnitSightLocally(*this);
    LookRound(*this);
}

}  // namespace vt
