#include "units/hex_chain.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "screens/interface_state.h"
#include "units/hex_unit_owners.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/map_header.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint8_t kPresenceKinds = Hex::kPresenceUnitMask | Hex::kPresenceFacility;
constexpr std::uint32_t kCityComplexFlags = UnitClass::ClassFlag2::city | UnitClass::ClassFlag2::complex;

Ref<Unit>* HeadOf(World& world, const Hex& hex) {
    const std::int32_t index = HexIndexOf(world, hex);
    return index >= 0 && world.hexUnitHeads ? &world.hexUnitHeads[index] : nullptr;
}

Unit* LoadHead(const Ref<Unit>& head) { return head.LoadAcquire(); }
void PublishHead(Ref<Unit>& head, Unit* unit) { head.StoreRelease(unit); }
UnitHandle LoadLink(const UnitHandle& link) {
    return std::atomic_ref<UnitHandle>(const_cast<UnitHandle&>(link)).load(std::memory_order_acquire);
}
void PublishLink(UnitHandle& link, UnitHandle next) {
    std::atomic_ref<UnitHandle>(link).store(next, std::memory_order_release);
}

Unit* NextOnHex(const Unit* unit) { return NextUnitOnHex(*unit); }

// The owner mark of a chain of the units `mark` stands for and `unit` (units/hex_unit_owners.h).
std::uint16_t WithOwnerOf(std::uint16_t mark, const Unit& unit) {
    const std::uint16_t own = kSoleUnitOwner | unit.ownerSlot;
    return mark == 0 || mark == own ? own : kMixedUnitOwners;
}

void StoreOwnerMark(World& world, std::int32_t index, std::uint16_t mark) {
    if (world.hexUnitOwners && index >= 0)
        std::atomic_ref<std::uint16_t>(world.hexUnitOwners[index]).store(mark, std::memory_order_release);
}

// Bit `index` of a mark array of one bit per hex (the facility and unit marks) set to `on`, written
// only when it changes; under the chain lock, after what it describes is published.
void StoreHexBit(std::uint64_t* marks, std::int32_t index, bool on) {
    const std::uint64_t bit = std::uint64_t(1) << (index & 63);
    std::atomic_ref<std::uint64_t> word(marks[index >> 6]);
    if (((word.load(std::memory_order_relaxed) & bit) != 0) == on) return;
    if (on) word.fetch_or(bit, std::memory_order_release);
    else word.fetch_and(~bit, std::memory_order_release);
}

// The unit mark of hex `index` (World::hexUnitMarks) set to whether its chain holds a unit.
void StoreUnitMark(World& world, std::int32_t index, bool occupied) {
    if (world.hexUnitMarks && index >= 0) StoreHexBit(world.hexUnitMarks, index, occupied);
}

std::uint8_t FacilitySlotBit(std::uint8_t slot) { return std::uint8_t(1u << (slot < 7 ? slot : 7)); }

Unit* WalkForLiveFacility(const World& world, const Hex& hex, std::uint8_t slot) {
    for (Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextOnHex(unit))
        if (IsLiveFacility(*unit) && unit->facilitySlot == slot) return unit;
    return nullptr;
}

}  // namespace

Unit* LiveFacilityInSlot(const World& world, const Hex& hex, std::uint8_t slot) {
    const std::ptrdiff_t index = &hex - world.hexes;
    if (!world.hexComplexes || index < 0 || index >= world.HexCount()) return WalkForLiveFacility(world, hex, slot);
    const std::uint8_t slots =
        std::atomic_ref<std::uint8_t>(world.hexFacilitySlots[index]).load(std::memory_order_acquire);
    if (!(slots & FacilitySlotBit(slot))) return nullptr;
    // The complex is taken from the index while it is still what it was entered as; one that
    // has changed since without its hex's index being set again is looked for in the chain.
    if (slot == kComplexSlot)
        if (Unit* complex = world.hexComplexes[index].LoadAcquire();
            complex && IsLiveFacility(*complex) && complex->facilitySlot == kComplexSlot)
            return complex;
    return WalkForLiveFacility(world, hex, slot);
}

void UpdateFacilityMark(World& world, std::int32_t index) {
    if (!world.hexFacilityMarks || !world.hexUnitHeads || index < 0 || index >= world.HexCount()) return;
    std::uint8_t slots = 0;
    Unit* complex = nullptr;
    for (Unit* unit = LoadHead(world.hexUnitHeads[index]); unit; unit = NextOnHex(unit)) {
        if (!IsLiveFacility(*unit)) continue;
        if (unit->facilitySlot == kComplexSlot && !complex) complex = unit;
        slots |= FacilitySlotBit(unit->facilitySlot);
    }
    if (world.hexComplexes) {
        // The complex is published before the bit that sends readers to it.
        world.hexComplexes[index].StoreRelease(complex);
        std::atomic_ref<std::uint8_t>(world.hexFacilitySlots[index]).store(slots, std::memory_order_release);
    }
    StoreHexBit(world.hexFacilityMarks, index, slots != 0);
}

void UpdateFacilityMarkAt(World& world, const Unit& unit) {
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    if (const Hex* hex = HexAt(world, unit.x, unit.y)) UpdateFacilityMark(world, HexIndexOf(world, *hex));
}

void SetFacilitySlot(World& world, Unit& unit, std::uint8_t slot) {
    if (unit.facilitySlot == slot) return;
    unit.facilitySlot = slot;
    if (unit.unitFlags & kUnitFacility) UpdateFacilityMarkAt(world, unit);
}

void UpdateUnitOwnerMark(World& world, std::int32_t index) {
    if (!world.hexUnitOwners || !world.hexUnitHeads || index < 0 || index >= world.HexCount()) return;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    std::uint16_t mark = 0;
    for (const Unit* unit = LoadHead(world.hexUnitHeads[index]); unit && mark != kMixedUnitOwners;
         unit = NextOnHex(unit))
        mark = WithOwnerOf(mark, *unit);
    StoreOwnerMark(world, index, mark);
}

void UpdateUnitOwnerMarkAt(World& world, const Unit& unit) {
    if (const Hex* hex = HexAt(world, unit.x, unit.y)) UpdateUnitOwnerMark(world, HexIndexOf(world, *hex));
}

std::int32_t SoleUnitOwnerOnHex(const World& world, const Hex& hex) {
    const std::int32_t index = HexIndexOf(world, hex);
    return index < 0 ? -1 : SoleUnitOwnerAtIndex(world.hexUnitOwners, index);
}

void RebuildFacilityMarks(World& world) {
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    const std::int32_t count = world.HexCount();
    for (std::int32_t i = 0; i < count; ++i) UpdateFacilityMark(world, i);
}

void UpdateUnitMark(World& world, std::int32_t index) {
    if (!world.hexUnitHeads || index < 0 || index >= world.HexCount()) return;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    StoreUnitMark(world, index, LoadHead(world.hexUnitHeads[index]) != nullptr);
}

void Hex::LinkUnit(Unit* unit) {
    World& world = TheWorld();
    Ref<Unit>* head = HeadOf(world, *this);
    if (!unit || !head) return;
    // Records this machine alone holds (a posted facility, an activation preview) mark nothing.
    if (!(unit->unitFlags & kUnitUnregistered) && !(unit->Flags3() & kUnitActivationPreview)) {
        const UnitClass* unitClass = UnitClassOf(*unit);
        if (unitClass && (unitClass->classFlags2 & kCityComplexFlags) == kCityComplexFlags) hexFlags |= kUrban;
        // The map editor shows what stands where without the summary byte.
        if (GameUiMode() != kGameUiMapEditor)
            presenceBits |= (unit->unitFlags & kUnitFacility) ? std::uint8_t(kPresenceFacility)
                                                             : std::uint8_t(1u << (unit->queueIndex & 3));
    }
    if (!LoadLink(unit->nextOnHex).IsNone()) return;  // already in a chain

    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    Unit* first = LoadHead(*head);
    if (first == unit) return;
    Unit* smaller = nullptr;
    // The walk that finds the unit's place also gathers the chain's owner mark.
    std::uint16_t ownerMark = WithOwnerOf(0, *unit);
    for (Unit* at = first; at; at = NextOnHex(at)) {
        if (at == unit) return;
        if (at->unitId < unit->unitId) smaller = at;
        ownerMark = WithOwnerOf(ownerMark, *at);
    }
    // The new unit's own link first, then the link that makes it reachable.
    if (!smaller) {
        PublishLink(unit->nextOnHex, UnitHandle::Of(first));
        PublishHead(*head, unit);
    } else {
        PublishLink(unit->nextOnHex, LoadLink(smaller->nextOnHex));
        PublishLink(smaller->nextOnHex, UnitHandle::Of(unit));
    }
    const std::int32_t index = HexIndexOf(world, *this);
    UpdateFacilityMark(world, index);
    StoreOwnerMark(world, index, ownerMark);
    StoreUnitMark(world, index, true);
}

std::int32_t Hex::UnlinkUnit(Unit* unit) {
    World& world = TheWorld();
    Ref<Unit>* head = HeadOf(world, *this);
    if (!unit || !head || !LoadHead(*head)) return 0;

    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    std::int32_t removed = 0;
    Unit* first = LoadHead(*head);
    if (!first) {
        presenceBits &= std::uint8_t(~kPresenceKinds);
    } else if (first == unit) {
        Unit* next = NextOnHex(unit);
        PublishHead(*head, next);
        if (!next) presenceBits &= std::uint8_t(~kPresenceKinds);
        removed = 1;
    } else {
        for (Unit* at = first; Unit* next = NextOnHex(at); at = next) {
            if (next == unit) {
                PublishLink(at->nextOnHex, LoadLink(unit->nextOnHex));
                removed = 1;
                break;
            }
        }
    }
    // A walker standing on the unit now ends its walk here.
    PublishLink(unit->nextOnHex, UnitHandle::None());
    const std::int32_t index = HexIndexOf(world, *this);
    UpdateFacilityMark(world, index);
    UpdateUnitOwnerMark(world, index);
    StoreUnitMark(world, index, LoadHead(*head) != nullptr);
    return removed;
}

}  // namespace vt
