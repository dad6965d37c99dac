// Services of the unit code that are not built yet.
#include <atomic>

#include "platform/pending_log.h"
#include "regions/region.h"
#include "sim/command_services.h"
#include "sim/visibility.h"
#include "units/unit.h"
#include "units/update/minute_update.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

// Placeholders called for many units each minute check their own flag before they ask for the
// log line.
namespace {
void LogMinuteUpdatePending(std::atomic<bool>& logged, const char* name) {
    if (!logged.load(std::memory_order_relaxed) && !logged.exchange(true)) LogPendingOnce(name);
}
}  // namespace

// What finishing a load asks of the units.
void Unit::ReturnToReserve() { LogPendingOnce("Unit::ReturnToReserve"); }
void Unit::UnloadCargoUnit(Unit*) { LogPendingOnce("Unit::UnloadCargoUnit"); }
std::int32_t Unit::RelocateToHomeBase() {
    LogPendingOnce("Unit::RelocateToHomeBase");
    return 0;
}
void Unit::SeekMissionTarget(const SlotSet*) { LogPendingOnce("Unit::SeekMissionTarget"); }

// Unloading, and the links a destroyed facility leaves behind.
void Unit::UnloadAllCargo(std::int32_t) { LogPendingOnce("Unit::UnloadAllCargo"); }
void Hex::ConnectLink(int) { LogPendingOnce("Hex::ConnectLink"); }

// Spotting, interception and convoy raids on arrival.
void Unit::SpotOnArrival() {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::SpotOnArrival");
}
Hex* Unit::InterceptMissileAt(Hex& hex) {
    LogPendingOnce("Unit::InterceptMissileAt");
    return &hex;
}
void Unit::RaidConvoysAt(Hex&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::RaidConvoysAt");
}


// The minute updates. They are called for every due unit each minute, so each checks its own flag
// before it asks for the log line.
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

// The phases of the minute update of the main categories.
void RunEarlyChecks(MinuteUpdateContext&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "RunEarlyChecks");
}
void RunGroundChecks(MinuteUpdateContext&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "RunGroundChecks");
}
void RunMissionStep(MinuteUpdateContext&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "RunMissionStep");
}
void RunResupply(MinuteUpdateContext&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "RunResupply");
}
void RunMissileReload(MinuteUpdateContext&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "RunMissileReload");
}
void RunInitiative(MinuteUpdateContext&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "RunInitiative");
}
void RunStackDispersal(MinuteUpdateContext&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "RunStackDispersal");
}
void RunBaseAndTransportSteps(MinuteUpdateContext&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "RunBaseAndTransportSteps");
}
void RunCovertAndVisibility(MinuteUpdateContext&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "RunCovertAndVisibility");
}
void EndMainBlock(MinuteUpdateContext&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "EndMainBlock");
}
void RunSpottingRefresh(MinuteUpdateContext&) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "RunSpottingRefresh");
}

}  // namespace vt
