/*
 * Judges whether a carried unit can be put ashore on a hex. The tests turn the packed hex word
 * into a hex through LandingHex first, so a missing hex gives 0 or false. The access set is built
 * beforehand by RebuildLandingAccess and handed in; the tests read it as it stands and do not
 * refresh it.
 */
#include "units/auxiliary/landing_places.h"

#include "regions/region.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/minute_update.h"
#include "world/hex.h"
#include "world/hex_terrain.h"
#include "world/world.h"

namespace vt {

namespace {

// The hex a landing test looks at: none for (0, 0) or a hex off the map.
const Hex* LandingHex(const World& world, std::uint32_t hexWord) {
    return hexWord != 0 ? HexAtPacked(world, hexWord) : nullptr;
}

}  // namespace

std::int32_t LandingStepValue(const UnitClass& unitClass, std::uint32_t hexWord) {
    // HexStepCost receives only the packed word, so a missing hex is turned away before the call.
    if (!LandingHex(TheWorld(), hexWord)) return 0;
    return Unit::HexStepCost(unitClass, hexWord);
}

bool IsLandingLand(const World& world, std::uint32_t hexWord) {
    const Hex* hex = LandingHex(world, hexWord);
    return hex && IsLandHex(world, *hex);
}

bool HasUsablePort(const World& world, std::uint32_t hexWord) {
    const Hex* hex = LandingHex(world, hexWord);
    return hex && HoldsActiveFacility(world, *hex, UnitClass::ClassFlag2::navalBase, 0);
}

const SlotSet* RebuildLandingAccess(Region& owner, std::uint8_t movementType) {
    return owner.RebuildMovementAccess(movementType, 0, 0);
}

bool PassesLandingAccess(const World& world, const SlotSet* access, std::uint32_t hexWord) {
    const Hex* hex = LandingHex(world, hexWord);
    // A null set skips the owner check alone; the hex must still exist.
    return hex && (!access || access->Has(hex->ownerSlot));
}

bool CanSetDownAt(const World& world, const UnitClass& unitClass, const SlotSet* access, std::uint32_t hexWord) {
    // Any nonzero step value will do, however high. Land and port are not asked about here.
    return LandingStepValue(unitClass, hexWord) != 0 && PassesLandingAccess(world, access, hexWord);
}

}  // namespace vt
