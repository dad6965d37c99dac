// A hotspot: a map marker of one region, made by the player or by the AI, in the World's per-slot
// hotspot lists. Bytes 4..31 are stored in game images, so the layout is fixed. The record owns
// nothing beyond itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/containers.h"

namespace vt {

inline constexpr int kHotspotSettings = 5;

struct Hotspot : ListNode {
    HexCoord hex;                 // (0, 0) = switched off; always a hex on the map
    std::uint32_t reserved16;     // zeroed by the constructor; no rule reads it
    std::uint8_t settings[kHotspotSettings];  // force, support, third, event kind, priority level
    std::uint8_t reserved25;
    std::uint8_t ownerSlot;       // 0 = switched off (also "not drawn")
    std::uint8_t flags;
    std::uint32_t minute;         // creation, or the last event burst or check

    // flags bits.
    static constexpr std::uint8_t armedFlag = 0x1;          // events posted
    static constexpr std::uint8_t reducedDemandFlag = 0x2;
    static constexpr std::uint8_t madeByAiFlag = 0x4;
};

static_assert(sizeof(Hotspot) == 32);
static_assert(std::is_trivially_copyable_v<Hotspot>);
// List records derive from ListNode, so they are not standard-layout and offsetof on them is only
// conditionally supported; g++ supports it, and the checks guard the layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Hotspot, next) == 4);
static_assert(offsetof(Hotspot, prev) == 8);
static_assert(offsetof(Hotspot, hex) == 12);
static_assert(offsetof(Hotspot, reserved16) == 16);
static_assert(offsetof(Hotspot, settings) == 20);
static_assert(offsetof(Hotspot, reserved25) == 25);
static_assert(offsetof(Hotspot, ownerSlot) == 26);
static_assert(offsetof(Hotspot, flags) == 27);
static_assert(offsetof(Hotspot, minute) == 28);
#pragma GCC diagnostic pop

}  // namespace vt
