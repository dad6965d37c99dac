/*
 * Forwards movement requests to the unit's own routines with fixed extra arguments, unless another
 * services object is installed. The current object is one atomic pointer shared by all threads,
 * and null stands for the defaults.
 */
#include "units/unit_movement_services.h"

#include <atomic>

#include "units/unit.h"

namespace vt {

namespace {

std::atomic<UnitMovementServices*>& CurrentSlot() {
    static std::atomic<UnitMovementServices*> slot{nullptr};
    return slot;
}

}  // namespace

void UnitMovementServices::SetMoveOrder(Unit& unit, std::uint32_t target) {
    unit.SetMoveOrder(target, false, true, nullptr);
}
Hex* UnitMovementServices::PlaceAtHex(Unit& unit, std::uint32_t hexWord) { return unit.PlaceAtHex(hexWord, false, 0); }
void UnitMovementServices::ReturnToReserve(Unit& holder, Unit& missile) { holder.ReturnToReserve(&missile); }
void UnitMovementServices::Destroy(Unit& unit) { unit.Destroy(1); }

UnitMovementServices& TheUnitMovementServices() {
    static UnitMovementServices* defaults = new UnitMovementServices;  // lives until the very end
    UnitMovementServices* services = CurrentSlot().load(std::memory_order_acquire);
    return services ? *services : *defaults;
}

// Remembers the object it displaces, and the destructor puts that one back. Nested scopes must
// therefore end in reverse order, and `services` must outlive this object.
ScopedUnitMovementServices::ScopedUnitMovementServices(UnitMovementServices& services)
    : previous_(CurrentSlot().exchange(&services, std::memory_order_acq_rel)) {}

ScopedUnitMovementServices::~ScopedUnitMovementServices() { CurrentSlot().store(previous_, std::memory_order_release); }

}  // namespace vt
