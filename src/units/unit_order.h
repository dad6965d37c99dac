// A unit's order block (64 bytes). Every unit holds two: the confirmed order that the simulation
// acts on and the pending order that this machine's player and AI see at once. Both are stored
// inside the unit record in game images, so every offset is fixed. Copying one block over the
// other is a plain 64-byte copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "units/unit_handle.h"
#include "world/containers.h"

namespace vt {

// Bits of UnitOrder::orderState.
inline constexpr std::uint32_t kOrderStateInactive = 0x1;    // inactive or in reserve
inline constexpr std::uint32_t kOrderStateIncomplete = 0x2;  // under construction / in production

// Bits of UnitOrder::orderWord.
inline constexpr std::uint32_t kOrderWordReturnRequested = 0x2;  // carried out by the early checks
inline constexpr std::uint32_t kOrderWordOwnBasesOnly = 0x4;      // with the request: own bases only
inline constexpr std::uint32_t kOrderWordNewMove = 0x40000;       // a new move order awaits its path
inline constexpr std::uint32_t kOrderWordMoveUnderWay = 0x800000;
inline constexpr std::uint32_t kOrderWordCrowdedStacking = 0x8000; // the lower stacking limit
// The transport requests of the order word, and the mission bit of a sea transport.
inline constexpr std::uint32_t kOrderWordAirTransportWanted = 0x10;
inline constexpr std::uint32_t kOrderWordDeliverCargo = 0x4000000;   // on a carried unit: unload request
inline constexpr std::uint32_t kOrderWordGatherPassengers = 0x8000000;
inline constexpr std::uint32_t kOrderWordBoardTransport = 0x10000000;
inline constexpr std::uint32_t kOrderWordAirborneOrMoving = 0x808000;
inline constexpr std::uint32_t kMissionSeaTransport = 0x20000000;     // UnitOrder::missionFlags
// More bits of UnitOrder::missionFlags: transport duty (a region's current transport, or a
// missile riding on it) and retirement (with kOrderWordRetire the unit update retires the unit).
inline constexpr std::uint32_t kMissionTransportDuty = 0x80000000u;
inline constexpr std::uint32_t kMissionRetire = 0x8000000u;
inline constexpr std::uint32_t kOrderWordRetire = 0x4;
// UnitOrder::missionFlags: the unit withdraws (for want of supplies, or ordered off a hex); the
// housekeeping ends it once the unit stands safe.
inline constexpr std::uint32_t kMissionWithdrawal = 0x400000;
// Bits of UnitOrder::orderFlags: the move hold of the minute update.
inline constexpr std::uint32_t kOrderFlagMoveHeld = 0x1;
inline constexpr std::uint32_t kOrderFlagHoldCheck = 0x10;       // check the hold each minute
inline constexpr std::uint32_t kOrderFlagRepeatOrder = 0x8000000;  // a finished unit orders the next alike
// Bits of UnitOrder::optionBits.
inline constexpr std::uint32_t kOptionNeverHeld = 0x20000;
inline constexpr std::uint32_t kLaunchOption = 0x2000;  // a missile (or its stock) may launch
// The unit keeps its own settings when the region's defaults are given to all its units.
inline constexpr std::uint32_t kOptionKeepsOwnSettings = 0x20000000;
// The word was set by a command (and a region's default word by the player).
inline constexpr std::uint32_t kOptionBitsSet = 0x80000000u;

// UnitOrder::missionCount value for unlimited missions.
inline constexpr std::uint8_t kUnlimitedMissions = 255;

struct UnitOrder {
    std::uint8_t free0[3];
    std::uint8_t targetCategories;   // 3: bit n = branch n may be engaged, 0x10 facilities
    std::uint32_t missionFlags;      // 4
    std::uint32_t missionWord;       // 8: ORDERS row of the current mission, 0 none
    HexCoord destination;            // 12: (0, 0) none
    std::uint32_t homeHex;           // 16: packed hex of the unit's base
    std::uint32_t missionTarget;     // 20: packed hex
    std::uint32_t targetHex;         // 24: packed hex
    UnitHandle missionParameter;     // 28: the partner or engaged unit
    UnitHandle targetUnit;           // 32: the unit to attack or follow, or the home carrier
    std::uint32_t missionMinute;     // 36: minute from which the mission step may run
    std::uint8_t free40[2];
    std::uint8_t speedPercent;       // 42: 50, 100, 150 or 200
    std::uint8_t missionCount;       // 43: missions left, 255 unlimited
    std::uint32_t orderWord;         // 44: mission behaviour and engagement bits
    std::uint32_t orderFlags;        // 48: production, construction, hold and request bits
    std::uint32_t optionBits;        // 52
    std::uint32_t options;           // 56: sixteen 2-bit options, option k in bits 2k and 2k+1
    std::uint32_t orderState;        // 60: kOrderState... bits

    // 2-bit option k (0..15). An index outside 0..15 (it may come from a command) reads 0 and
    // changes nothing.
    static constexpr bool IsValidOption(int k) { return k >= 0 && k < 16; }
    std::uint32_t Option(int k) const { return IsValidOption(k) ? options >> (2 * k) & 3u : 0; }
    void SetOption(int k, std::uint32_t value) {
        if (!IsValidOption(k)) return;
        options = (options & ~(3u << (2 * k))) | ((value & 3u) << (2 * k));
    }
};

static_assert(sizeof(UnitOrder) == 64);
static_assert(std::is_trivially_copyable_v<UnitOrder>);
static_assert(std::is_standard_layout_v<UnitOrder>);
static_assert(offsetof(UnitOrder, targetCategories) == 3);
static_assert(offsetof(UnitOrder, missionFlags) == 4);
static_assert(offsetof(UnitOrder, missionWord) == 8);
static_assert(offsetof(UnitOrder, destination) == 12);
static_assert(offsetof(UnitOrder, homeHex) == 16);
static_assert(offsetof(UnitOrder, missionTarget) == 20);
static_assert(offsetof(UnitOrder, targetHex) == 24);
static_assert(offsetof(UnitOrder, missionParameter) == 28);
static_assert(offsetof(UnitOrder, targetUnit) == 32);
static_assert(offsetof(UnitOrder, missionMinute) == 36);
static_assert(offsetof(UnitOrder, speedPercent) == 42);
static_assert(offsetof(UnitOrder, missionCount) == 43);
static_assert(offsetof(UnitOrder, orderWord) == 44);
static_assert(offsetof(UnitOrder, orderFlags) == 48);
static_assert(offsetof(UnitOrder, optionBits) == 52);
static_assert(offsetof(UnitOrder, options) == 56);
static_assert(offsetof(UnitOrder, orderState) == 60);

}  // namespace vt
