#include "units/hex_chain.h"

#include <mutex>

#include "screens/interface_state.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint8_t kPresenceKinds = Hex::kPresenceUnitMask | Hex::kPresenceFacility;
constexpr std::uint32_t kCityComplexFlags = UnitClass::ClassFlag2::city | UnitClass::ClassFlag2::complex;

Ref<Unit>* HeadOf(World& world, const Hex& hex) {
    const std::int32_t index = HexIndexOf(world, hex);
    return index >= 0 && world.hexUnitHeads ? &world.hexUnitHeads[index] : nullptr;
}

Unit* NextOnHex(const Unit* unit) { return unit->nextOnHex.get(); }

}  // namespace

Hex* HexAt(World& world, std::int32_t x, std::int32_t y) {
    const MapHeader& map = world.mapHeader;
    if (!world.hexes || x < 0 || y < 0 || x >= map.width || y >= map.height) return nullptr;
    return &world.hexes[std::int64_t(y) * map.width + x];
}

std::int32_t HexIndexOf(const World& world, const Hex& hex) {
    if (!world.hexes) return -1;
    const std::ptrdiff_t index = &hex - world.hexes;
    return index >= 0 && index < world.HexCount() ? std::int32_t(index) : -1;
}

Unit* FirstUnitOnHex(const World& world, const Hex& hex) {
    const std::int32_t index = HexIndexOf(world, hex);
    return index >= 0 && world.hexUnitHeads ? world.hexUnitHeads[index].get() : nullptr;
}

bool IsLiveFacility(const Unit& unit) {
    return (unit.unitFlags & (kUnitFacility | kUnitDestroyed | kUnitUnregistered)) == kUnitFacility &&
           unit.classId != 0;
}

Unit* LiveFacilityInSlot(const World& world, const Hex& hex, std::uint8_t slot) {
    for (Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextOnHex(unit))
        if (IsLiveFacility(*unit) && unit->facilitySlot == slot) return unit;
    return nullptr;
}

void UpdateFacilityMark(World& world, std::int32_t index) {
    if (!world.hexFacilityMarks || !world.hexUnitHeads || index < 0 || index >= world.HexCount()) return;
    bool live = false;
    for (const Unit* unit = world.hexUnitHeads[index].get(); unit && !live; unit = NextOnHex(unit))
        live = IsLiveFacility(*unit);
    const std::uint64_t bit = std::uint64_t(1) << (index & 63);
    std::uint64_t& word = world.hexFacilityMarks[index >> 6];
    word = live ? word | bit : word & ~bit;
}

void RebuildFacilityMarks(World& world) {
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    const std::int32_t count = world.HexCount();
    for (std::int32_t i = 0; i < count; ++i) UpdateFacilityMark(world, i);
}

void Hex::LinkUnit(Unit* unit) {
    World& world = TheWorld();
    Ref<Unit>* head = HeadOf(world, *this);
    if (!unit || !head) return;
    if (!(unit->unitFlags & kUnitUnregistered)) {
        const UnitClass* unitClass = UnitClassOf(*unit);
        if (unitClass && (unitClass->classFlags2 & kCityComplexFlags) == kCityComplexFlags) hexFlags |= kUrban;
        // The map editor shows what stands where without the summary byte.
        if (GameUiMode() != kGameUiMapEditor)
            presenceBits |= (unit->unitFlags & kUnitFacility) ? std::uint8_t(kPresenceFacility)
                                                             : std::uint8_t(1u << (unit->queueIndex & 3));
    }
    if (!unit->nextOnHex.IsNone()) return;  // already in a chain

    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    Unit* first = head->get();
    if (first == unit) return;
    Unit* smaller = nullptr;
    for (Unit* at = first; at; at = NextOnHex(at)) {
        if (at == unit) return;
        if (at->unitId < unit->unitId) smaller = at;
    }
    if (!smaller) {
        unit->nextOnHex = UnitHandle::Of(first);
        *head = unit;
    } else {
        unit->nextOnHex = smaller->nextOnHex;
        smaller->nextOnHex = UnitHandle::Of(unit);
    }
    UpdateFacilityMark(world, HexIndexOf(world, *this));
}

std::int32_t Hex::UnlinkUnit(Unit* unit) {
    World& world = TheWorld();
    Ref<Unit>* head = HeadOf(world, *this);
    if (!unit || !head || !*head) return 0;

    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    std::int32_t removed = 0;
    Unit* first = head->get();
    if (!first) {
        presenceBits &= std::uint8_t(~kPresenceKinds);
    } else if (first == unit) {
        *head = NextOnHex(unit);
        if (!*head) presenceBits &= std::uint8_t(~kPresenceKinds);
        removed = 1;
    } else {
        for (Unit* at = first; Unit* next = NextOnHex(at); at = next) {
            if (next == unit) {
                at->nextOnHex = unit->nextOnHex;
                removed = 1;
                break;
            }
        }
    }
    unit->nextOnHex = UnitHandle::None();
    UpdateFacilityMark(world, HexIndexOf(world, *this));
    return removed;
}

}  // namespace vt
