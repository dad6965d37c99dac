// Services of the unit code that are not built yet.
#include "platform/pending_log.h"
#include "regions/region.h"
#include "sim/command_services.h"
#include "sim/visibility.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

void DetachUnitQueueEntry(Unit&) { LogPendingOnce("DetachUnitQueueEntry"); }
void ReleaseCombatContext(std::uint32_t) { LogPendingOnce("ReleaseCombatContext"); }

// The order setters that game commands carry.
void Unit::ActivateFromReserve(bool) { LogPendingOnce("Unit::ActivateFromReserve"); }
void Unit::SetOrderFlags(bool, std::uint32_t, std::uint32_t) { LogPendingOnce("Unit::SetOrderFlags"); }
void Unit::ResetSpeedFromOption(bool) { LogPendingOnce("Unit::ResetSpeedFromOption"); }
void Unit::SetMissionTarget(bool, std::uint32_t) { LogPendingOnce("Unit::SetMissionTarget"); }
void Unit::SetMissionParameter(bool, Unit*) { LogPendingOnce("Unit::SetMissionParameter"); }
void Unit::SetTargetUnit(bool, Unit*) { LogPendingOnce("Unit::SetTargetUnit"); }
void Unit::SetOptionBits(bool, std::uint32_t, std::uint32_t) { LogPendingOnce("Unit::SetOptionBits"); }
void Unit::SetOption(bool, std::uint32_t, std::uint32_t) { LogPendingOnce("Unit::SetOption"); }
void Unit::SetMissionCount(bool, std::uint32_t) { LogPendingOnce("Unit::SetMissionCount"); }
void Unit::AddMissionCount(bool, std::int32_t) { LogPendingOnce("Unit::AddMissionCount"); }
void Unit::SetMissionWord(bool, std::uint32_t) { LogPendingOnce("Unit::SetMissionWord"); }
void Unit::LoadMeet(bool, std::uint32_t, Unit*, std::uint8_t, std::uint8_t, std::uint32_t, Unit*) {
    LogPendingOnce("Unit::LoadMeet");
}
void Unit::SetTargetCategoryMask(bool, std::uint32_t) { LogPendingOnce("Unit::SetTargetCategoryMask"); }
void Unit::SetSpeedPercent(bool, std::int32_t) { LogPendingOnce("Unit::SetSpeedPercent"); }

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
void Hex::TransferFacilities(std::uint8_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    LogPendingOnce("Hex::TransferFacilities");
}

// The day of the units.
void World::DailyUnitUpkeep() { LogPendingOnce("World::DailyUnitUpkeep"); }

// Hex capture.
std::int32_t Hex::Capture(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    LogPendingOnce("Hex::Capture");
    return 0;
}

// The unit queues' copy of a unit's spotted-by set.
void CopySpottedByToQueueEntry(Unit&) { LogPendingOnce("CopySpottedByToQueueEntry"); }

// A new order makes the unit due at the next minute.
void MakeUnitQueueEntryDue(Unit&) { LogPendingOnce("MakeUnitQueueEntryDue"); }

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
