#include "units/unit_rows.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/log.h"
#include "regions/region.h"
#include "sim/unit_cost.h"
#include "sim/world_market.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/unit_id_index.h"
#include "world/world.h"

namespace vt {

namespace {

// Rows of this class add their count to the complex of their hex instead of making a unit.
constexpr std::uint16_t kComplexStockClass = 352;
constexpr std::uint8_t kAllCategories = 0x0F;
constexpr std::uint8_t kAllCategoriesAndFacilities = 0x1F;
constexpr float kRowQuality = 0.8f;
// The row's load value that asks for a unit in reserve.
constexpr std::int16_t kStartInReserve = 1;

const UnitClass* RowClass(const World& world, std::uint16_t classId) {
    return classId == 0 ? nullptr : UnitClassAt(world, classId);
}

// The live complex standing at (x, y) among the units entered so far. Rows carry no unit flags
// yet: a facility is known by its class.
Unit* LiveComplexAt(const World& world, std::int16_t x, std::int16_t y) {
    for (Unit* unit : world.units) {
        if (unit->unitFlags & (kUnitDestroyed | kUnitUnregistered)) continue;
        if (unit->facilitySlot != kComplexSlot || unit->x != x || unit->y != y) continue;
        const UnitClass* c = RowClass(world, unit->classId);
        if (c && (c->classFlags & UnitClass::ClassFlag::facility)) return unit;
    }
    return nullptr;
}

std::uint8_t AddToMissionCount(std::uint8_t count, std::int32_t amount) {
    return std::uint8_t(std::clamp<std::int32_t>(count + amount, 0, 255));
}

// What is left to pay of a facility under construction, from the row's value: a fraction of the
// full cost below 1.0, else a cost held to what the unit's size can take.
float RemainingCostOfRow(const Unit& unit, const UnitClass& c, const WorldMarket* market) {
    const float value = unit.remainingCost;
    if (value < 1.0f) return c.buildTime * unit.targetSize * value;
    return std::min(value, UnitBuildCost(c, unit.strength, market));
}

void ScaleSizeAndStores(Unit& unit, float factor) {
    unit.strength = unit.strength * factor;
    unit.targetSize = unit.targetSize * factor;
    unit.fuel = unit.fuel * factor;
    unit.supply = unit.supply * factor;
    unit.reserveSupplies = unit.reserveSupplies * factor;
}

// A further unit of the row: the row's unit without what a unit owns alone.
Unit* CopyOfRowUnit(const Unit& row, std::uint32_t id) {
    Unit* copy = NewRecord<Unit>();
    copy->CopyFrom(row);
    copy->name = StrRef();
    copy->paths[0] = copy->paths[1] = 0;
    copy->combatContext = 0;
    copy->next = nullptr;
    copy->prev = nullptr;
    copy->unitId = id;
    return copy;
}

// A row of count n gives n whole units, the rest shared out: while more than one unit is left a
// copy is made, whole when two or more are left, else of half what is left (and so is the row's
// own unit when less than one is left at the end).
void SplitRow(World& world, Unit& row, float count) {
    float n = std::min(count, kMaxUnitsPerRow);
    if (count > kMaxUnitsPerRow)
        LogLine("OOB: a row of class %u gives %.0f units; only %.0f are made\n", unsigned(row.classId), count, n);
    std::uint16_t ordinal = row.ordinal;
    while (n > 1.0f) {
        const std::uint32_t id = world.defaultRegion ? world.defaultRegion->NextObjectId() : 0;
        if (id == 0) break;  // the ids are used up: the row's own unit takes the rest
        Unit* copy = CopyOfRowUnit(row, id);
        if (ordinal != 0) copy->ordinal = ++ordinal;
        if (n >= 2.0f) {
            n = n - 1.0f;
        } else {
            n = n * 0.5f;
            ScaleSizeAndStores(*copy, n);
        }
        InsertUnitById(world.units, copy);
    }
    if (n > 0.0f && n < 1.0f) ScaleSizeAndStores(row, n);
}

}  // namespace

void InsertUnitById(IntrusiveList<Unit>& units, Unit* unit) {
    std::lock_guard<std::recursive_mutex> guard(TheWorld().Lock(WorldLock::UnitList));
    Unit* at = units.Tail();
    while (at && at->unitId > unit->unitId) at = IntrusiveList<Unit>::Prev(at);
    units.InsertAfter(at, unit);
    if (&units == &TheWorld().units) EnterListedUnit(TheWorld(), *unit);
}

void Unit::AddFromOobRow() {
    World& world = TheWorld();
    StrRef hexName = StrRef::FromOffset(unitClass);
    unitClass = classId;

    // A row's column may lie east or west of a map that wraps around; a row off the map in y is
    // left to the end of the load, which reports it.
    if (IsPlaced() && world.hexes && world.mapHeader.width > 0)
        x = std::int16_t(WrapHexColumn(x, world.mapHeader.width));
    Hex* hex = IsPlaced() ? HexAt(world, x, y) : nullptr;

    const UnitClass* c = RowClass(world, classId);
    const bool facility = c && (c->classFlags & UnitClass::ClassFlag::facility);
    // A count that is no number would make a garrison without end when it is released.
    const float count = std::isfinite(storedGarrison) ? storedGarrison : 0.0f;
    const std::int16_t loadValue = pendingOrderChanges;

    if (!(count > 0.0f) && !facility) {
        LogLine("OOB: the row of class %u at (%d, %d) gives no units\n", unsigned(classId), int(x), int(y));
        StrFree(hexName);
        DeleteRecord(this);
        return;
    }
    if (facilitySlot == kComplexSlot && hex && !StrEmpty(hexName)) hex->SetName(StrGet(hexName));
    StrFree(hexName);

    if (classId == kComplexStockClass && hex) {
        if (Unit* complex = LiveComplexAt(world, x, y)) {
            complex->storedGarrison = complex->storedGarrison + count;
            const std::int32_t added = TruncateToInt32(count + 0.8f);
            for (UnitOrder* order : {&complex->confirmedOrder, &complex->pendingOrder})
                order->missionCount = AddToMissionCount(order->missionCount, added);
            DeleteRecord(this);
            return;
        }
    }

    if (!c) {  // no class to derive from: the load's end reports the row
        InsertUnitById(world.units, this);
        return;
    }
    if (facility && hex) {
        // While a scenario loads the hex's owner byte and presence bits hold the owner's region id.
        ownerSlot = hex->ownerSlot;
        ownerHundreds = hex->presenceBits;
    }
    if (targetSize == 0.0f) targetSize = float(c->baseQuantity);
    if (strength == 0.0f) strength = targetSize;
    if (remainingCost > 0.0f) {
        confirmedOrder.orderState |= kOrderStateInactive | kOrderStateIncomplete;
        remainingCost = RemainingCostOfRow(*this, *c, world.worldMarket);
    }

    const std::uint32_t home = PackedPosition();
    for (UnitOrder* order : {&confirmedOrder, &pendingOrder}) {
        order->homeHex = home;
        order->targetCategories = facility ? kAllCategoriesAndFacilities : kAllCategories;
    }
    aimAngle = facing;
    supply = c->missileSupplies * strength;
    fuel = c->missileFuel * strength;
    reserveSupplies = c->liftCapacity * strength;
    pendingOrderChanges = 0;
    trainingDaysLeft = 0;
    storedGarrison = 0.0f;

    if (c->classFlags & UnitClass::ClassFlag::missile) {
        strength = strength + count;
        quality = 1.0f;
        readiness = 1.0f;
        condition = 0.0f;
        InsertUnitById(world.units, this);
        return;
    }
    quality = kRowQuality;
    readiness = kRowQuality;
    condition = 0.0f;
    if (loadValue == kStartInReserve) confirmedOrder.orderState |= kOrderStateInactive;
    if (!facility) SplitRow(world, *this, count);
    InsertUnitById(world.units, this);
}

}  // namespace vt
