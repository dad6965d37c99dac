// Counting the changes that a region's (or a unit's) pending copy is ahead of its confirmed copy,
// and refreshing the pending copy from the confirmed one when none is outstanding.
//
// The counts are 16-bit fields of the records, read as signed numbers and never lowered below 0.
// Pending passes count up on the posting threads (window thread, AI workers, the network receiver
// for system commands) while confirmed passes count down on the simulation thread, so every
// change to a count is atomic: a lost update would leave a count above 0 for good and the pending
// copy would never be refreshed again.
//
// A refresh (the copy of the confirmed state over the pending one) and every count-up of the same
// record take a small lock of their own, alone: it is never held while another lock is taken and
// no other lock is taken while it is held, so it cannot join a lock cycle with the commands lock
// or the simulation-step lock. A pending pass that counts before it writes the pending copy can
// therefore never have its write overwritten by a concurrent refresh.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "regions/region.h"

namespace vt {

// ---- The rule for any record with a change count ----

// The lock that serialises a record's refreshes with the count-ups of its pending passes.
std::mutex& ChangeCountLock(const void* record);

// Adds one outstanding change (held at 32,767 so that the count never turns negative).
template <class Count>
void CountUpChange(Count& count) {
    static_assert(sizeof(Count) == 2, "change counts are 16-bit fields");
    std::atomic_ref<Count> ref(count);
    Count seen = ref.load(std::memory_order_relaxed);
    while (static_cast<std::int16_t>(seen) < INT16_MAX &&
           !ref.compare_exchange_weak(seen, static_cast<Count>(seen + 1), std::memory_order_acq_rel))
    {
    }
}

// Removes one outstanding change when the count is above 0 (as a signed number); returns the
// count afterwards.
template <class Count>
std::int16_t CountDownChange(Count& count) {
    static_assert(sizeof(Count) == 2, "change counts are 16-bit fields");
    std::atomic_ref<Count> ref(count);
    Count seen = ref.load(std::memory_order_relaxed);
    while (static_cast<std::int16_t>(seen) > 0) {
        if (ref.compare_exchange_weak(seen, static_cast<Count>(seen - 1), std::memory_order_acq_rel))
            return static_cast<std::int16_t>(seen - 1);
    }
    return static_cast<std::int16_t>(seen);
}

template <class Count>
std::int16_t ReadChangeCount(const Count& count) {
    return static_cast<std::int16_t>(
        std::atomic_ref<Count>(const_cast<Count&>(count)).load(std::memory_order_acquire));
}

// Pending pass: one more outstanding change. Taken under the record's lock so that it is ordered
// with any refresh of the same record.
template <class Count>
void CountPendingPass(const void* record, Count& count) {
    std::lock_guard<std::mutex> guard(ChangeCountLock(record));
    CountUpChange(count);
}

// Confirmed pass with refresh: one change fewer; when none is then outstanding, `refresh` copies
// the confirmed state over the pending one. Returns true when it refreshed.
template <class Count, class Refresh>
bool CountConfirmedPassAndRefresh(const void* record, Count& count, Refresh refresh) {
    std::lock_guard<std::mutex> guard(ChangeCountLock(record));
    if (CountDownChange(count) != 0) return false;
    refresh();
    return true;
}

// ---- Regions ----

std::int16_t PendingChangeCount(const Region& region);

// Pending pass of a command issued for the region: +1. Count before writing the pending copy.
void CountPendingChange(Region& region);

// Confirmed pass, as the command executor's common exit counts it: -1 when above 0, never below 0.
// It never refreshes the pending copy. Returns the count afterwards.
std::int16_t CountConfirmedChange(Region& region);

// Confirmed pass of the handlers that keep the count themselves (moving the capital, government
// type, bonds, world organisation membership, war, treaty and trade cancellations): -1 when above
// 0, then the whole confirmed copy over the pending copy when the count is 0. Returns true when
// it refreshed.
bool CountConfirmedChangeAndRefresh(Region& region);

// The round trip of the daily publication and the cabinet finance review: +1, then -1 with the
// refresh at 0, as one step. Refreshes exactly when no change was outstanding; returns true then.
bool RefreshPendingStateIfSettled(Region& region);

// End of a load: both copies equal (the confirmed copy over the pending one) and the count 0.
void SettlePendingState(Region& region);

}  // namespace vt
