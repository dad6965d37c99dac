// Services of the unit code that are not built yet.
#include <atomic>

#include "platform/pending_log.h"
#include "regions/region.h"
#include "sim/command_services.h"
#include "sim/visibility.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

void ReleaseCombatContext(std::uint32_t) { LogPendingOnce("ReleaseCombatContext"); }

// The unit actions that game commands carry.
void Unit::LoadMeet(bool, std::uint32_t, Unit*, std::uint8_t, std::uint8_t, std::uint32_t, Unit*) {
    LogPendingOnce("Unit::LoadMeet");
}

// The facility and link actions that game commands carry.
std::int32_t Hex::BuildFacility(bool, std::uint32_t, std::uint8_t, std::uint32_t, float, std::uint32_t, float,
                                std::uint32_t) {
    LogPendingOnce("Hex::BuildFacility");
    return 0;
}
std::int32_t Hex::BuildLink(bool, std::uint32_t, std::uint8_t, std::uint32_t, std::uint32_t, std::uint32_t, float) {
    LogPendingOnce("Hex::BuildLink");
    return 0;
}
void Hex::StandDownFacility(bool, std::uint8_t, std::uint32_t, std::uint32_t) { LogPendingOnce("Hex::StandDownFacility"); }
void Hex::ActivateFacility(bool, std::uint8_t, std::uint32_t) { LogPendingOnce("Hex::ActivateFacility"); }
void Hex::SetFacilityInactive(bool, std::uint8_t, std::uint32_t, std::uint32_t) {
    LogPendingOnce("Hex::SetFacilityInactive");
}
void Hex::SetFacilityRunning(bool, std::uint8_t, std::uint32_t, std::uint32_t) {
    LogPendingOnce("Hex::SetFacilityRunning");
}
void Hex::SetFacilityHold(bool, std::uint8_t, std::uint32_t, std::uint32_t) { LogPendingOnce("Hex::SetFacilityHold"); }
void Hex::StandDownComplex(bool) { LogPendingOnce("Hex::StandDownComplex"); }
void Hex::ResumeLinkConstruction(bool) { LogPendingOnce("Hex::ResumeLinkConstruction"); }
void Hex::SetFacilityOrderFlag(bool, std::uint32_t, std::uint32_t) { LogPendingOnce("Hex::SetFacilityOrderFlag"); }
void Hex::ChangeComplexLevel(bool, std::uint32_t) { LogPendingOnce("Hex::ChangeComplexLevel"); }
void Hex::AdvanceLinkConstruction(int) { LogPendingOnce("Hex::AdvanceLinkConstruction"); }

// What finishing a load asks of the units.
void Unit::Destroy(std::int32_t) { LogPendingOnce("Unit::Destroy"); }
void Unit::ChangeOwner(std::uint8_t, std::uint8_t, std::uint32_t) { LogPendingOnce("Unit::ChangeOwner"); }
void Unit::Loadinto(Unit*, std::int32_t) { LogPendingOnce("Unit::Loadinto"); }
Hex* Unit::PlaceAtHex(std::uint32_t, bool, std::uint8_t) {
    LogPendingOnce("Unit::PlaceAtHex");
    return nullptr;
}
void Unit::SetMoveOrder(std::uint32_t, bool, bool, const SlotSet*) { LogPendingOnce("Unit::SetMoveOrder"); }
void Unit::ReleaseStoredGarrison() { LogPendingOnce("Unit::ReleaseStoredGarrison"); }

// The day of the units.
void World::DailyUnitUpkeep() { LogPendingOnce("World::DailyUnitUpkeep"); }

// The minute updates. They are called for every due unit each minute, so each checks its own flag
// before it asks for the log line.
namespace {
void LogMinuteUpdatePending(std::atomic<bool>& logged, const char* name) {
    if (!logged.load(std::memory_order_relaxed) && !logged.exchange(true)) LogPendingOnce(name);
}
}  // namespace
void Unit::MinuteUpdate(std::int32_t) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::MinuteUpdate");
}
void Unit::MinuteUpdateCarried(std::int32_t) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::MinuteUpdateCarried");
}
void Unit::MinuteUpdateFacility(std::int32_t) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::MinuteUpdateFacility");
}
void Unit::MinuteUpdateReserve(std::int32_t) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::MinuteUpdateReserve");
}
void Unit::MinuteUpdateReserveMissile(std::int32_t) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::MinuteUpdateReserveMissile");
}

// What the daily facility step asks of the unit code.
void Unit::AdvanceConstruction() { LogPendingOnce("Unit::AdvanceConstruction"); }
void Unit::SetHoldFlag(bool, std::uint32_t) { LogPendingOnce("Unit::SetHoldFlag"); }
void Unit::CancelOrders(bool, std::uint32_t) { LogPendingOnce("Unit::CancelOrders"); }
void Unit::SetInactive(bool, std::uint32_t, std::uint32_t) { LogPendingOnce("Unit::SetInactive"); }
void Unit::DestroyFacility(std::int32_t, std::int32_t) { LogPendingOnce("Unit::DestroyFacility"); }
Unit* Region::BuildAndPlaceUnits(std::uint32_t, std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t, Unit**,
                                 std::uint32_t) {
    LogPendingOnce("Region::BuildAndPlaceUnits");
    return nullptr;
}

}  // namespace vt
