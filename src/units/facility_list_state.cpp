/*
 * Boils a facility's pending order down to one number through a chain of tests in which the first
 * match wins.
 */
#include "units/facility_list_state.h"

#include "units/unit.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

std::int32_t FacilityListState(const World& world, const Unit& unit) {
    const UnitOrder& order = unit.pendingOrder;
    const bool held = (order.orderFlags & kOrderFlagHold) != 0;
    if (!(order.orderState & kOrderStateInactive) && !IsCarried(unit)) return held ? 4 : 0;
    if (order.orderFlags & kOrderFlagStandDown) return 3;
    // An incomplete order without the complex mark fails both tests below and ends as 1, even when
    // held.
    const bool atComplex =
        (order.orderState & kOrderStateIncomplete) && (order.orderFlags & kOrderFlagCountedAtComplex);
    if (held && atComplex) return 5;
    if (atComplex) {
        const Hex* hex = HexAtPacked(world, unit.PackedPosition());
        return hex && hex->spreadLevel != 0 ? 2 : 6;
    }
    return 1;
}

}  // namespace vt
