// A region's units come and go here: units ordered into production (commands 0x110 and 0x113, the
// daily production, the load's anchor units), finished units made at once, stock units found again
// and units disbanded with their materials refunded.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/fp_mode.h"
#include "platform/log.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/unit_cost.h"
#include "sim/world_market.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/movement_rate.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "units/unit_rows.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/unit_id_index.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint8_t kAllCategories = 0x0F;
constexpr std::uint8_t kAllCategoriesAndFacilities = 0x1F;
constexpr float kNewUnitQuality = 0.8f;
constexpr float kCheapBuildCost = 1.5f;           // the build-cost cheat
constexpr std::uint32_t kCheatCheapBuild = 0x4;
constexpr float kRefundShare = 0.9f;              // of a finished unit's materials

// Product slots of the refunds.
constexpr int kProductFuel = 3;
constexpr int kProduct6 = 6;
constexpr int kProduct9 = 9;
constexpr int kProduct10 = 10;

// UnitOrder::orderFlags.
constexpr std::uint32_t kActivateOnCompletion = 0x4000000;
constexpr std::uint32_t kInProduction = 0x80000000u;
constexpr std::uint32_t kDeployOrder = 0x10000000;  // UnitOrder::orderWord
// Unit flags cleared when a unit is disbanded.
constexpr std::uint32_t kActivationRequested = 0x4000000;
constexpr std::uint32_t kDisbandedFlags2 = 0x8;


bool IsLocal(const World& world, std::uint8_t slot) { return std::int32_t(slot) == world.simulation.localSlot; }

// The region's default option words, unless the unit is a covert one.
void TakeDefaultOptions(const Region& region, Unit& unit) {
    if (unit.unitFlags & kUnitCovert) return;
    const RegionState& state = region.confirmedState;
    unit.confirmedOrder.optionBits = state.orderDefaults[0];
    unit.confirmedOrder.options = state.orderDefaults[1];
}

// The unit's number among the region's units of its kind. Every machine takes it in the pass that
// registers the unit, so a unit made in between on all machines cannot take it on one of them only.
void TakeOrdinal(Region& region, Unit& unit) {
    if (unit.classId == 0 || unit.classKind >= kUnitClassKinds) return;  // an anchor has no kind
    std::uint16_t& counter = region.unitOrdinalByKind[unit.classKind];
    counter += 1;
    unit.ordinal = counter;
}

struct IdSearch {
    Unit* shared = nullptr;   // a registered unit of the id: the id is taken
    Unit* posted = nullptr;   // this machine's record of the command, waiting to be registered
};

// Walks the list itself: the id lookup answers none for destroyed units, and a destroyed unit's
// id is taken all the same. A list in id order is walked from the tail only down to the id.
IdSearch SearchId(World& world, std::uint32_t id) {
    IdSearch found;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    const bool inIdOrder = world.unitsInIdOrder;
    for (Unit* unit = world.units.Tail(); unit; unit = IntrusiveList<Unit>::Prev(unit)) {
        if (unit->unitId != id) {
            if (inIdOrder && unit->unitId < id) break;
            continue;
        }
        if (unit->IsPostedHere()) {
            if (!found.posted) found.posted = unit;
        } else if (!(unit->unitFlags & kUnitUnregistered)) {
            found.shared = unit;
        }
    }
    return found;
}

// The posted record of a refused command leaves the list. It is parked, not freed: another thread
// may still be looking at it.
void DropPostedRecord(World& world, Unit& unit) {
    if (IsLocal(world, unit.ownerSlot))
        if (UnitClass* c = UnitClassRowAt(world, unit.classId)) Region::LowerCount(c->localOrdered);
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    world.units.Unlink(&unit);
    unit.unitFlags |= kUnitDestroyed;
    world.retiredUnits.Push(RecordOffset(&unit));
}

Unit* NewUnitRecord(World& world, bool registering) {
    if (registering && !world.unitFreeList.IsEmpty()) {
        const std::int32_t last = world.unitFreeList.Count() - 1;
        const std::uint32_t offset = world.unitFreeList.At(last);
        world.unitFreeList.RemoveAt(last);
        if (Unit* parked = Ref<Unit>::FromOffset(offset).get()) return ReuseUnitRecord(parked);
    }
    return NewRecord<Unit>();
}

// Materials of a unit of size s (the default size when 0) of the class; a term whose class cost is
// 0 is 0. Submarines and naval classes other than tenders give back half their product-10 term.
struct Materials {
    float product10 = 0.0f;
    float product9 = 0.0f;
    float product6 = 0.0f;

    Materials Scaled(float factor) const { return {product10 * factor, product9 * factor, product6 * factor}; }
};

Materials MaterialsOf(const UnitClass& c, float size, const WorldMarket* market) {
    return {UnitMaterialTerm(c, kProduct10, size, market), UnitMaterialTerm(c, kProduct9, size, market),
            UnitMaterialTerm(c, kProduct6, size, market)};
}

}  // namespace

// ---- Creation ----

Unit* Region::CreateUnit(bool registering, std::uint32_t id, std::uint32_t classIndex, float size,
                         std::uint32_t hexWord, std::uint32_t createFlags) {
    World& world = TheWorld();
    UnitClass* c = UnitClassRowAt(world, classIndex);
    if (!c) {
        LogLine("Region slot %u cannot create a unit of class %u", unsigned(slotIndex), classIndex);
        return nullptr;
    }
    if (id == 0) {
        if (!registering) return nullptr;
        id = world.defaultRegion ? world.defaultRegion->NextObjectId() : 0;
        if (id == 0) return nullptr;
    } else if (registering) {
        // The verdict rests on shared units only: a posted record is one machine's alone.
        const IdSearch found = SearchId(world, id);
        if (found.shared) {
            LogLine("Unit id 0x%X is taken; region slot %u creates no unit", id, unsigned(slotIndex));
            if (found.posted) DropPostedRecord(world, *found.posted);
            return nullptr;
        }
        if (found.posted) return RegisterUnit(*found.posted);
    } else {
        // The pass at issue may run on a thread that has not set the game's floating-point mode.
        SetGameFloatingPointMode();
    }

    Unit* unit = NewUnitRecord(world, registering);
    const bool facility = c->IsFacility();
    const bool missile = c->IsMissile();
    unit->unitId = id;
    unit->classId = std::uint16_t(classIndex);
    unit->unitClass = classIndex;
    unit->classKind = c->kind;
    unit->unitFlags |= UnitFlagsOfClass(*c);
    MarkCovertUnit(*unit);
    unit->movementType = MovementTypeOfClass(*c);
    unit->queueIndex = c->category;
    unit->ownerSlot = slotIndex;

    if (facility) {
        unit->facilitySlot = kComplexSlot;
        unit->spottedBy.Fill();
        if (registering) facilitiesUnderConstruction += 1;
    }
    if (!missile) {
        if (registering) TakeOrdinal(*this, *unit);
        else if (unit->classKind < kUnitClassKinds) unit->ordinal = std::uint16_t(unitOrdinalByKind[unit->classKind] + 1);
        TakeDefaultOptions(*this, *unit);
    }

    UnitOrder& order = unit->confirmedOrder;
    unit->targetSize = size;
    order.targetCategories = facility ? kAllCategoriesAndFacilities : kAllCategories;
    unit->remainingCost = (TheOptions().cheatFlags & kCheatCheapBuild) ? kCheapBuildCost
                                                                       : UnitBuildCost(*c, size, world.worldMarket);
    order.orderState |= kOrderStateInactive | kOrderStateIncomplete;
    order.homeHex = hexWord;
    if (createFlags & kCreateRepeatOrder) order.orderFlags |= kOrderFlagRepeatOrder;
    if (createFlags & kCreateActivateOnCompletion) order.orderFlags |= kActivateOnCompletion;
    if (createFlags & kCreateLaunchOption) order.optionBits |= kLaunchOption;
    unit->pendingOrder = order;
    unit->strength = unit->targetSize;
    unit->x = std::int16_t(hexWord & 0xFFFF);
    unit->y = std::int16_t(hexWord >> 16);

    if (missile) {
        unit->quality = 1.0f;
        unit->readiness = 1.0f;
        unit->condition = 0.0f;
        unit->fuel = c->missileFuel * size;
        unit->supply = c->missileSupplies * size;
    } else {
        unit->quality = kNewUnitQuality;
        unit->readiness = kNewUnitQuality;
        unit->condition = 0.0f;
        unit->fuel = 0.0f;
        unit->supply = 0.0f;
    }
    ComputeCombatValues(*unit);
    unit->unitFlags |= kUnitUnregistered;
    unit->ClearFlags3(kUnitCombatContextValid);
    if (!registering) unit->localMarks |= kUnitPostedHere;

    if (IsLocal(world, slotIndex)) c->localOrdered += 1;
    InsertUnitById(world.units, unit);
    if (!registering) return unit;
    return RegisterUnit(*unit);
}

Unit* Region::RegisterUnit(Unit& unit) {
    World& world = TheWorld();
    const bool facility = unit.unitFlags & kUnitFacility;
    const bool missile = unit.unitFlags & kUnitMissile;
    if (unit.IsPostedHere()) {
        // The command's record of this machine becomes the shared unit, counted as the others count
        // theirs.
        unit.localMarks &= ~kUnitPostedHere;
        EnterListedUnit(world, unit);  // no shared unit has its id
        if (facility) facilitiesUnderConstruction += 1;
        if (!missile) TakeOrdinal(*this, unit);
    }
    unit.unitFlags &= ~kUnitUnregistered;
    if (facility) UpdateFacilityMarkAt(world, unit);
    // A unit without a class (a region's anchor) is never built: it is not counted in production
    // and, as at every rebuild of the queues, stands in no queue.
    const bool classless = unit.classId == 0;
    if (!facility && !missile) {
        if (!classless) unitsInProduction += 1;
        TakeDefaultOptions(*this, unit);
    }
    ComputeCombatValues(unit);
    if ((unit.unitFlags & kUnitDestroyed) || classless) return &unit;
    QueueUnitByState(world, unit);
    return &unit;
}

Unit* Region::CreateUnitWithCount(bool registering, std::uint32_t id, std::uint32_t classIndex, std::int32_t count,
                                  std::uint32_t createFlags) {
    return CreateUnit(registering, id, classIndex, float(count), 0, createFlags);
}

Unit* Region::SpawnUnit(std::uint32_t classIndex, std::int32_t size, std::uint32_t createFlags, bool intoStock) {
    World& world = TheWorld();
    Unit* unit = CreateUnit(true, 0, classIndex, float(size), 0, createFlags);
    if (!unit) return nullptr;
    unit->confirmedOrder.orderState &= ~kOrderStateIncomplete;
    unit->remainingCost = 0.0f;
    unit->ActivateFromReserve(false);
    unit->ActivateFromReserve(true);
    if (const UnitClass* c = UnitClassRowAt(world, classIndex))
        unit->stepMinutes = RangeInHexes(world, *unit, *c, true);
    ComputeCombatValues(*unit);
    if (intoStock) {
        unit->pendingOrder.orderState |= kOrderStateInactive;
        unit->confirmedOrder.orderState |= kOrderStateInactive;
        if (!(unit->unitFlags & kUnitDestroyed)) QueueUnitByState(world, *unit);
    }
    return unit;
}

Unit* Region::FindQueuedUnit(std::uint32_t classIndex, std::uint32_t createFlags, Unit* carrier) {
    World& world = TheWorld();
    UnitQueueEntry* block = carrier ? QueueBlock(world, UnitQueueSet::kActive, slotIndex, 1)
                                    : QueueBlock(world, UnitQueueSet::kReserve, slotIndex, kMissileStockQueue);
    const std::uint32_t count = QueueBlockCount(block);
    const UnitHandle carrierHandle = UnitHandle::Of(carrier);
    const bool activate = createFlags & kCreateActivateOnCompletion;
    const bool repeat = createFlags & kCreateRepeatOrder;
    const bool launch = createFlags & kCreateLaunchOption;
    for (std::uint32_t i = 1; i < count; ++i) {
        Unit* unit = block[i].unit.get();
        if (!unit || (unit->unitFlags & (kUnitDestroyed | kUnitUnregistered))) continue;
        if (unit->classId == 0 || unit->classId != classIndex || unit->ownerSlot != slotIndex) continue;
        const UnitOrder& order = unit->confirmedOrder;
        if (!(unit->carrier == carrierHandle)) continue;
        if (!carrier && !(order.orderState & kOrderStateInactive)) continue;
        if (!order.targetUnit.IsNone()) continue;
        if (bool(order.orderFlags & kOrderFlagRepeatOrder) != repeat) continue;
        if (bool(order.orderFlags & kActivateOnCompletion) != activate) continue;
        if (bool(order.orderWord & kDeployOrder) != activate) continue;
        if (bool(order.optionBits & kLaunchOption) != launch) continue;
        return unit;
    }
    return nullptr;
}

// ---- Disbanding ----

void Region::DisbandUnit(std::uint32_t unitId, std::int32_t refundSlot) {
    World& world = TheWorld();
    Unit* unit = world.FindUnitById(unitId);
    if (!unit || (unit->unitFlags & kUnitUnregistered)) return;
    const UnitOrder& order = unit->confirmedOrder;
    if (unit->classId != 0 && !(order.orderState & kOrderStateInactive)) return;  // active units disband otherwise
    Region* refunded = world.RegionAtSlot(refundSlot == -1 ? slotIndex : refundSlot);
    if (!refunded) return;
    const bool missile = unit->unitFlags & kUnitMissile;

    if (!missile) {
        refunded->productRecords[kProduct10].stock += unit->reserveSupplies + unit->supply;
        refunded->productRecords[kProductFuel].stock += unit->fuel;
    }
    unit->unitFlags &= ~kActivationRequested;
    unit->unitFlags2 &= ~kDisbandedFlags2;
    unit->fuel = 0.0f;
    unit->supply = 0.0f;
    unit->reserveSupplies = 0.0f;

    if (const UnitClass* c = UnitClassRowAt(world, unit->classId)) {
        const WorldMarket* market = world.worldMarket;
        const float cost = UnitBuildCost(*c, unit->targetSize, market);
        Materials refund;
        if (cost <= unit->remainingCost) {
            // Nothing built yet: nothing to give back.
            if (!missile) Region::LowerCount(unitsInProduction);
        } else if (!(order.orderState & kOrderStateIncomplete)) {
            // The unit leaves the reserve count in Unit::Destroy below, once.
            refund = MaterialsOf(*c, unit->strength, market).Scaled(kRefundShare);
        } else {
            const float paid = cost - unit->remainingCost;
            const Materials full = MaterialsOf(*c, unit->targetSize, market);
            refund = {full.product10 / cost * paid, full.product9 / cost * paid, full.product6 / cost * paid};
            if (!missile) Region::LowerCount(unitsInProduction);
        }
        refunded->productRecords[kProduct10].stock += refund.product10;
        refunded->productRecords[kProduct9].stock += refund.product9;
        refunded->productRecords[kProduct6].stock += refund.product6;
    }

    UnitClass* c = UnitClassRowAt(world, unit->classId);
    const bool local = IsLocal(world, unit->ownerSlot);
    if (order.orderFlags & kInProduction) {
        if (missile) {
            Region::LowerCount(missilesInProduction);
        } else {
            const std::int32_t width = world.mapHeader.width;
            if (width > 0)
                if (Hex* hex = HexAt(world, WrapHexColumn(unit->x, width), unit->y))
                    hex->AddComplexUnitCount(unit->movementType, -1);
            Region::LowerCount(unitsInProduction);
        }
        if (local && c) Region::LowerCount(c->localInProduction);
    } else if ((unit->pendingOrder.orderState & kOrderStateIncomplete) && local && c) {
        Region::LowerCount(c->localOrdered);
    }
    unit->Destroy(1);
}

}  // namespace vt
