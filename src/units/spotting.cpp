// What a unit that arrives on a hex changes in the fog of war at once, without waiting for its
// daily look round: its countdown to the next repainting, the local player's map round it, who
// sees it now and whom it sees.
#include "regions/region.h"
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
    const bool grounded = IsGroundedAircraft(*this);
    const Region* local = world.localRegion;
    if (!grounded && local && (ownerSlot == local->slotIndex || local->SharedSightings().Has(ownerSlot)))
        PaintUnitSightLocally(*this);
    // A facility keeps the set it has (all regions see it); it only looks round.
    if (!(unitFlags & kUnitFacility)) DecideWhoSeesUnit(*this);
    if (!grounded) SpotUnitsAround(*this);
}

}  // namespace vt
