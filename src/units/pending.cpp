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

// The facility's cargo section.
void Unit::LoadStockMissile(std::int32_t) {
    static std::atomic<bool> logged{false};
    LogMinuteUpdatePending(logged, "Unit::LoadStockMissile");
}

}  // namespace vt
