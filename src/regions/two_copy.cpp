#include "regions/two_copy.h"

#include <cstddef>

namespace vt {

namespace {

// Records share a few dozen locks by address. A thread holds at most one of them, and only
// around a count or a copy, so sharing never deadlocks; it only rarely makes one wait.
constexpr std::size_t kLockStripes = 64;

void CopyConfirmedOverPending(Region& region) { region.pendingState = region.confirmedState; }

}  // namespace

std::mutex& ChangeCountLock(const void* record) {
    static std::mutex stripes[kLockStripes];
    const auto address = reinterpret_cast<std::uintptr_t>(record);
    const std::uint64_t mixed = std::uint64_t(address >> 4) * 0x9E3779B97F4A7C15ull;
    return stripes[mixed >> 58];
}

std::int16_t PendingChangeCount(const Region& region) {
    return ReadChangeCount(region.pendingChangeCount);
}

void CountPendingChange(Region& region) { CountPendingPass(&region, region.pendingChangeCount); }

std::int16_t CountConfirmedChange(Region& region) {
    return CountDownChange(region.pendingChangeCount);
}

bool CountConfirmedChangeAndRefresh(Region& region) {
    return CountConfirmedPassAndRefresh(&region, region.pendingChangeCount,
                                        [&region] { CopyConfirmedOverPending(region); });
}

bool RefreshPendingStateIfSettled(Region& region) {
    std::lock_guard<std::mutex> guard(ChangeCountLock(&region));
    CountUpChange(region.pendingChangeCount);
    if (CountDownChange(region.pendingChangeCount) != 0) return false;
    CopyConfirmedOverPending(region);
    return true;
}

void SettlePendingState(Region& region) {
    std::lock_guard<std::mutex> guard(ChangeCountLock(&region));
    CopyConfirmedOverPending(region);
    std::atomic_ref<std::uint16_t>(region.pendingChangeCount).store(0, std::memory_order_release);
}

}  // namespace vt
