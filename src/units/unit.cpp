/*
 * Manages the life of a unit record, from construction through copying and reuse to deletion, and
 * resets one to a fresh unit of a class. A record is known by the handle in its first word: the
 * constructor registers it, and deletion or reuse first releases what the record owns, then the
 * handle. Orders exist as a confirmed and a pending copy, and the change count decides when the
 * confirmed one may overwrite the pending one. The class reset and the count of similar units both
 * hold the unit list lock.
 */
#include "units/unit.h"

#include <cstring>
#include <new>

#include <mutex>

#include "regions/two_copy.h"
#include "sim/visibility.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/world.h"

namespace vt {

namespace {

// Bytes 4..447: everything but the handle word. Images store exactly these.
constexpr std::size_t kCopiedFrom = sizeof(ListNode::tableWord);

void ClearOrderHexes(UnitOrder& order) {
    order.destination = HexCoord();
    order.homeHex = 0;
    order.missionTarget = 0;
    order.targetHex = 0;
}

constexpr float kNewUnitQuality = 0.8f;
constexpr std::uint8_t kAllCategories = 0x0F;
constexpr std::uint8_t kAllCategoriesAndFacilities = 0x1F;

}  // namespace

Unit::Unit() {
    tableWord = RegisterUnitHandle(this).value();
    next = nullptr;
    prev = nullptr;
    x = 0;
    y = 0;
    nextHex = HexCoord();
    ClearOrderHexes(confirmedOrder);
    ClearOrderHexes(pendingOrder);
    engagedHex = 0;
}

// A raw byte copy past the handle word, so this record keeps its own identity. The paths, the
// combat context and the list links come over as plain values: nothing is duplicated, and what
// this record held before is not released.
void Unit::CopyFrom(const Unit& other) {
    if (&other == this) return;
    std::memcpy(reinterpret_cast<unsigned char*>(this) + kCopiedFrom,
                reinterpret_cast<const unsigned char*>(&other) + kCopiedFrom,
                sizeof(Unit) - kCopiedFrom);
}

void Unit::ReleaseOwned() {
    StrFree(name);
    // Zero means no path. Clearing each entry, and the combat context below, lets a second call
    // find nothing left there to release.
    for (std::uint32_t& path : paths) {
        if (path) ReleaseMovePath(path);
        path = 0;
    }
    if (combatContext) ReleaseCombatContext(combatContext);
    combatContext = 0;
}

template <>
void DeleteRecord<Unit>(Unit* unit) {
    if (!unit) return;
    unit->ReleaseOwned();
    ReleaseUnitHandle(unit->Handle());
    RecordFree(unit, sizeof(Unit));
}

// Gives back the same address under a newly registered handle, so old handles must not be expected
// to lead here. The constructor nulls the list links, so the record has to be out of its list
// beforehand.
Unit* ReuseUnitRecord(Unit* unit) {
    unit->ReleaseOwned();
    ReleaseUnitHandle(unit->Handle());
    std::memset(static_cast<void*>(unit), 0, sizeof(Unit));
    return ::new (static_cast<void*>(unit)) Unit();
}

std::uint32_t UnitFlagsOfClass(const UnitClass& c) {
    std::uint32_t flags = 0;
    if (c.classFlags & UnitClass::ClassFlag::facility) flags |= kUnitFacility;
    if (c.classFlags & UnitClass::ClassFlag::missile) flags |= kUnitMissile;
    if (c.classFlags2 & UnitClass::ClassFlag2::outputFacility) flags |= kUnitProducingFacility;
    return flags;
}

std::uint8_t MovementTypeOfClass(const UnitClass& c) { return std::uint8_t(c.Branch()); }

// An index outside the class table leaves no class to read: the number is still stored, but
// classKind, movementType and queueIndex keep their earlier values and the remaining cost becomes
// 0.
void Unit::InitAsClass(bool confirmed, std::uint32_t classIndex, std::uint8_t slot) {
    World& world = TheWorld();
    const UnitClass* c =
        world.unitClasses && classIndex < std::uint32_t(kUnitClassCount) ? &world.unitClasses[classIndex] : nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        classId = std::uint16_t(classIndex);
        unitClass = classIndex;
        for (std::uint32_t& path : paths) {
            if (path) ReleaseMovePath(path);
            path = 0;
        }

        // A fresh start of the record's state; what it is (id, owner, place, name) stays.
        const std::uint32_t destroyed = unitFlags & kUnitDestroyed;
        ClearFlags3(~kUnitSelected);
        ordinal = 0;
        commissionDate = world.simulation.currentDate;
        nextHex = HexCoord();
        engagedHex = 0;
        linkedUnit = UnitHandle::None();
        carrier = UnitHandle::None();
        firstCarried = UnitHandle::None();
        facing = aimAngle = heading = targetHeading = 0.0f;
        markerOffset[0] = markerOffset[1] = 0.0f;
        markerVelocity[0] = markerVelocity[1] = 0.0f;
        moveRate = moveRateRatio = speedFactor = 0.0f;
        stepMinutes = 0;
        fuel = supply = reserveSupplies = 0.0f;
        equipment = condition = damage = 0.0f;
        quality = kNewUnitQuality;
        readiness = kNewUnitQuality;
        spotCountdown = spotTimer = 0;
        shortCountdown = mediumCountdown = longCountdown = 0;
        cooldown = 0;
        dispersalCount = 0;
        pendingOrderChanges = 0;

        // Rebuilt from nothing but the saved destroyed bit, which also keeps a destroyed record
        // out of the queues below.
        unitFlags = destroyed | (confirmed ? 0u : kUnitUnregistered);
        unitFlags2 = 0;
        if (c) {
            unitFlags |= UnitFlagsOfClass(*c);
            classKind = c->kind;
            movementType = MovementTypeOfClass(*c);
            queueIndex = c->category;
        }
        facilitySlot = slot;
        combatValue = combatValueNow = 0.0f;

        const bool facility = unitFlags & kUnitFacility;
        // An unconfirmed reset writes only the pending order and leaves the confirmed one alone. A
        // confirmed reset writes the confirmed order, and the last line carries it over to the
        // pending one.
        UnitOrder& order = Order(confirmed ? StateCopy::kConfirmed : StateCopy::kPending);
        std::memset(static_cast<void*>(&order), 0, sizeof order);
        order.orderState = kOrderStateInactive | kOrderStateIncomplete;
        order.targetCategories = facility ? kAllCategoriesAndFacilities : kAllCategories;

        strength = 0.0f;
        targetSize = 1.0f;
        remainingCost = c ? c->buildTime : 0.0f;
        if (facility) {
            // A facility starts out spotted by every region; the queue entry holds its own copy of
            // that set and must be brought level.
            spottedBy.Fill();
            CopySpottedByToQueueEntry(*this);
        }
    }
    // A record in a chain may have become a live facility, stopped being one or changed slot.
    UpdateFacilityMarkAt(world, *this);
    if (!confirmed) return;
    if (classIndex != 0 && !(unitFlags & kUnitDestroyed)) QueueUnitByState(world, *this);
    // Skipped while a pending change is still counted, since the copy would wipe it out.
    if (PendingOrderChangeCount(*this) == 0) pendingOrder = confirmedOrder;
}

std::int16_t PendingOrderChangeCount(const Unit& unit) {
    return ReadChangeCount(unit.pendingOrderChanges);
}

void CountPendingOrderChange(Unit& unit) { CountPendingPass(&unit, unit.pendingOrderChanges); }

bool CountConfirmedOrderChange(Unit& unit) {
    return CountConfirmedPassAndRefresh(&unit, unit.pendingOrderChanges,
                                        [&unit] { unit.pendingOrder = unit.confirmedOrder; });
}

}  // namespace vt

namespace vt {

namespace {

constexpr std::uint32_t kHeldOrderFlags = 0xC0000000u;  // bits 30 and 31 of the pending order flags

}  // namespace

// Walks the whole unit list and counts this unit too if it matches. With activeFree false it
// counts units that are inactive or carried: an active unit aboard a carrier gives isActiveFree
// false and so matches.
std::uint32_t Unit::CountSimilarOnHex(bool incomplete, bool activeFree) const {
    World& world = TheWorld();
    std::uint32_t count = 0;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    for (const Unit* u = world.units.Head(); u; u = IntrusiveList<Unit>::Next(u)) {
        if ((u->unitFlags & (kUnitFacility | kUnitDestroyed)) || u->classId == 0) continue;
        if (u->ownerSlot != ownerSlot || u->x != x || u->y != y) continue;
        // The pending copy is read, so an order counts here before it is confirmed.
        const UnitOrder& order = u->pendingOrder;
        if (((order.orderState & kOrderStateIncomplete) != 0) != incomplete) continue;
        const bool isActiveFree = !(order.orderState & kOrderStateInactive) && u->carrier.IsNone();
        if (isActiveFree != activeFree) continue;
        // Either of the two bits alone is enough to leave the unit out.
        if (order.orderFlags & kHeldOrderFlags) continue;
        ++count;
    }
    return count;
}

}  // namespace vt
