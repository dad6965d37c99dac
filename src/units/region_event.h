// A region event: a small note from the simulation to the AI of a computer-led region (a hex
// captured, an attack, an enemy near a base). In memory only; records are chained through `next`
// (the seventh word) on each region's stack and recycled through the World's pool. A record owns
// nothing beyond itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/record_heap.h"

namespace vt {

inline constexpr std::int16_t kRegionEventMaxAmount = 10000;

struct RegionEvent {
    std::uint32_t minute;     // when posted
    std::uint32_t hex;        // packed hex, x low
    std::uint32_t unitId;     // unit concerned, 0 none
    std::int16_t amount;      // weight, at most 10000 (negative values are not capped)
    std::uint16_t kind;       // 0..15
    std::uint16_t value;      // kinds 12 and above: six times the given value, truncated
    std::uint16_t sent;       // AI: units sent so far
    std::int16_t present;     // AI: set by the planner
    std::uint16_t flags;      // AI
    Ref<RegionEvent> next;    // next event of the chain, null at its end

    // flags bits.
    static constexpr std::uint16_t navalTransportsFlag = 0x1;  // loaded naval transports answer
    static constexpr std::uint16_t unitsStayFlag = 0x4;        // units in the area stay
};

static_assert(sizeof(RegionEvent) == 28);
static_assert(std::is_trivially_copyable_v<RegionEvent>);
static_assert(offsetof(RegionEvent, minute) == 0);
static_assert(offsetof(RegionEvent, hex) == 4);
static_assert(offsetof(RegionEvent, unitId) == 8);
static_assert(offsetof(RegionEvent, amount) == 12);
static_assert(offsetof(RegionEvent, kind) == 14);
static_assert(offsetof(RegionEvent, value) == 16);
static_assert(offsetof(RegionEvent, sent) == 18);
static_assert(offsetof(RegionEvent, present) == 20);
static_assert(offsetof(RegionEvent, flags) == 22);
static_assert(offsetof(RegionEvent, next) == 24);

// Frees every record of a chain and nulls its head.
inline void FreeRegionEventChain(Ref<RegionEvent>& head) {
    RegionEvent* event = head.get();
    head = Ref<RegionEvent>();
    while (event) {
        RegionEvent* after = event->next.get();
        RecordFree(event, sizeof(RegionEvent));
        event = after;
    }
}

}  // namespace vt
