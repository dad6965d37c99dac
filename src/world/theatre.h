// Continents, theatres and theatre areas: small records kept inside the World. Theatres and areas
// are stored whole in game images, so they stay trivially copyable: the World calls Construct and
// Destroy where a constructor and destructor would run.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/containers.h"
#include "world/hex.h"
#include "world/record_heap.h"

namespace vt {

inline constexpr int kContinentCount = 16;
inline constexpr int kTheatreAreaCount = kTheatreCount * kAreasPerTheatre;  // 2,048

// Groups of the per-theatre and per-area unit counts; each group counts by movement type 0..3.
enum UnitCountGroup : int {
    kUnitCountActive = 0,
    kUnitCountReserve = 1,
    kUnitCountQueued = 2,        // incomplete, queued at a complex
    kUnitCountInProduction = 3,  // incomplete
};

// Four 2-bit state fields per region slot, field k in bits 2k..2k+1.
int SlotStateField(std::uint8_t stateByte, int k);

// A slot's state byte is shared: the simulation thread sets its day marks and capture marks while
// the region's AI worker sets its fields. Every change is one atomic step of the whole byte, so
// that neither side's bits are lost, and every read is whole.
inline std::uint8_t LoadSlotState(const std::uint8_t& stateByte) {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(stateByte)).load(std::memory_order_relaxed);
}
// Replaces the byte by change(old) in one compare-and-swap loop.
template <class Change>
void ChangeSlotState(std::uint8_t& stateByte, Change&& change) {
    std::atomic_ref<std::uint8_t> byte(stateByte);
    std::uint8_t old = byte.load(std::memory_order_relaxed);
    while (!byte.compare_exchange_weak(old, std::uint8_t(change(old)), std::memory_order_relaxed)) {
    }
}
inline void SetSlotStateBits(std::uint8_t& stateByte, std::uint8_t bits) {
    std::atomic_ref<std::uint8_t>(stateByte).fetch_or(bits, std::memory_order_relaxed);
}
inline void ClearSlotStateBits(std::uint8_t& stateByte, std::uint8_t bits) {
    std::atomic_ref<std::uint8_t>(stateByte).fetch_and(std::uint8_t(~bits), std::memory_order_relaxed);
}
void SetSlotStateField(std::uint8_t& stateByte, int k, int value);

struct Continent {
    StrRef name;
    std::int32_t value;  // CONTINENTS column 2

    void Destroy() { StrFree(name); }
};
static_assert(std::is_trivially_copyable_v<Continent>);
static_assert(sizeof(Continent) == 8);

// A theatre's reference hex: signed, as the THEATRES columns give it.
struct TheatreRefHex {
    std::int16_t x;
    std::int16_t y;
};

struct Theatre {
    StrRef name;                     // the text section read last wins
    StrRef secondName;
    std::int32_t orderingValue;      // THEATRESTEXT column 3
    TheatreRefHex refHex;
    std::int32_t cityClassBase;      // first class of the theatre's city series
    std::uint8_t free20[12];
    std::uint8_t slotStates[256];    // per region slot, four 2-bit fields
    std::uint32_t unitCounts[4][4];  // [UnitCountGroup][movement type], local region only

    // What the constructor clears; the rest relies on the World's zero-filled storage.
    void Construct() { refHex.x = 0; }
    // Frees both names: the theatres are cleared at every reset, so a name left behind would leak
    // once per game.
    void Destroy() {
        StrFree(name);
        StrFree(secondName);
    }

    int RegionState(std::uint8_t slot, int k) const { return SlotStateField(LoadSlotState(slotStates[slot]), k); }
    void SetRegionState(std::uint8_t slot, int k, int value) { SetSlotStateField(slotStates[slot], k, value); }
};

static_assert(std::is_trivially_copyable_v<Theatre>);
static_assert(sizeof(Theatre) == 352);
static_assert(offsetof(Theatre, name) == 0);
static_assert(offsetof(Theatre, secondName) == 4);
static_assert(offsetof(Theatre, orderingValue) == 8);
static_assert(offsetof(Theatre, refHex) == 12);
static_assert(offsetof(Theatre, cityClassBase) == 16);
static_assert(offsetof(Theatre, free20) == 20);
static_assert(offsetof(Theatre, slotStates) == 32);
static_assert(offsetof(Theatre, unitCounts) == 288);
static_assert(offsetof(Theatre, unitCounts[kUnitCountReserve]) == 304);
static_assert(offsetof(Theatre, unitCounts[kUnitCountQueued]) == 320);
static_assert(offsetof(Theatre, unitCounts[kUnitCountInProduction]) == 336);

struct TheatreArea {
    StrRef name;
    HexCoord largestCityHex;         // (0, 0) = none
    float largestCityPopulation;
    std::uint8_t free12[24];
    std::uint8_t slotStates[256];    // per region slot: fields 0, 1 settings, AreaState day marks
    std::uint32_t localAccessCount;  // hexes known to the local region; a day count
    std::uint32_t unitCounts[4][4];  // [UnitCountGroup][movement type]
    std::uint8_t free360[4];

    // Bits of a slot's state byte above the two settings fields.
    enum AreaState : std::uint8_t {
        kAreaUnitsPresent = 0x10,        // the slot's hexes in the area carry active or reserve units
        kAreaLocalAccess = 0x20,         // the local region has access
        kAreaDayStateMask = 0x30,        // cleared daily
        kAreaUnitsPresentBefore = 0x40,  // day marks carried over from the day before
        kAreaLocalAccessBefore = 0x80,
    };

    void Construct() { largestCityHex.x = 0; }
    void Destroy() { StrFree(name); }

    int RegionState(std::uint8_t slot, int k) const { return SlotStateField(LoadSlotState(slotStates[slot]), k); }
    void SetRegionState(std::uint8_t slot, int k, int value) { SetSlotStateField(slotStates[slot], k, value); }
};

static_assert(std::is_trivially_copyable_v<TheatreArea>);
static_assert(sizeof(TheatreArea) == 364);
static_assert(offsetof(TheatreArea, name) == 0);
static_assert(offsetof(TheatreArea, largestCityHex) == 4);
static_assert(offsetof(TheatreArea, largestCityPopulation) == 8);
static_assert(offsetof(TheatreArea, free12) == 12);
static_assert(offsetof(TheatreArea, slotStates) == 36);
static_assert(offsetof(TheatreArea, localAccessCount) == 292);
static_assert(offsetof(TheatreArea, unitCounts) == 296);
static_assert(offsetof(TheatreArea, unitCounts[kUnitCountReserve]) == 312);
static_assert(offsetof(TheatreArea, unitCounts[kUnitCountQueued]) == 328);
static_assert(offsetof(TheatreArea, unitCounts[kUnitCountInProduction]) == 344);
static_assert(offsetof(TheatreArea, free360) == 360);

}  // namespace vt
