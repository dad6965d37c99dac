// Services of the unit code that are not built yet.
#include <atomic>

#include "platform/pending_log.h"
#include "regions/region.h"
#include "sim/command_services.h"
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

// The links a destroyed facility leaves behind.
void Hex::ConnectLink(int) { LogPendingOnce("Hex::ConnectLink"); }

// The minute updates. They are called for every due unit each minute, so each checks its own flag
// before it asks for the log line.
void Unit::MinuteUpdateReserve(std::int32_t) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::MinuteUpdateReserve");
}
void Unit::MinuteUpdateReserveMissile(std::int32_t) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::MinuteUpdateReserveMissile");
}

// The facility's supply section.
void Unit::ResupplyFacility(std::int32_t, std::int32_t) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::ResupplyFacility");
}
void Unit::ShareStores() {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::ShareStores");
}
void Unit::ReplenishInReserve(Hex&, std::int32_t) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::ReplenishInReserve");
}

}  // namespace vt
