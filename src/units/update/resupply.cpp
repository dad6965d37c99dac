// The resupply phase of a unit's minute update, every sixth minute: a unit where its side can
// supply it draws fuel, supplies and a reserve stock from its region's stocks and has lost strength
// replaced, at a rate set by the hex's supply level, its training and the minutes elapsed; a unit
// that carries a reserve shares it with the friendly units around it, and a tanker tops up the
// aircraft around it. A unit full again loses its requests to be refuelled and filled up.
//
// Runs for many units each minute: nothing here allocates. The sharing walks visit the seven hexes
// twice (once to add up the demand, once to hand out), which keeps the candidates in walking order
// without a list.
#include <algorithm>

#include "regions/region.h"
#include "units/combat_context.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/hex_path_finder.h"
#include "units/stock_draw.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "units/update/minute_update.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// Unit::unitFlags.
constexpr std::uint32_t kUnitEscorting = 0x200000;  // escorts the unit in UnitOrder::targetUnit
// UnitOrder::orderWord.
constexpr std::uint32_t kOrderWordAttacked = 0x8000;
constexpr std::uint32_t kOrderWordFillUp = 0x2000000;
constexpr std::uint32_t kOrderWordGoingHome = 0xE2000004u;  // any of these doubles the rate
// UnitOrder::orderFlags.
constexpr std::uint32_t kOrderFlagReturnWhenRefuelled = 0x2;
constexpr std::uint32_t kOrderFlagResupply = 0x4;

constexpr float kPerDay = 0.004166667f;  // 1 / 240
// Supplies and reserve stock are divided by the 240 where fuel and reinforcement take the
// reciprocal: the two differ in the last bit.
constexpr float kSupplyDayMinutes = 240.0f;

struct Needs {
    float fuel = 0.0f;
    float supplies = 0.0f;
    float reserveRoom = 0.0f;
    float strengthGap = 0.0f;
    bool Met() const { return fuel <= kSupplyMet && supplies <= kSupplyMet && reserveRoom <= kSupplyMet; }
};

// A unit able to take supplies: not destroyed, of a class, not in reserve and not carried.
bool IsActiveUnit(const Unit& u) { return !IsDestroyed(u) && u.classId != 0 && IsActive(u) && !IsCarried(u); }

Needs NeedsOf(const Unit& u, const UnitClass& c) {
    Needs n;
    n.fuel = FuelLack(u, c);
    n.supplies = SupplyLack(u, c);
    if (IsActiveUnit(u))
        n.reserveRoom = std::max(c.liftCapacity * u.strength -
                                     (u.reserveSupplies + CargoWeight(u, false, true, true)), 0.0f);
    n.strengthGap = u.targetSize - u.strength;
    return n;
}

bool IsAirMovement(std::uint8_t movementType) { return movementType == kAirMovement || movementType == kUnboundMovement; }

// The rate at which the unit draws this minute; 0 when it gets nothing.
float SupplyRate(const MinuteUpdateContext& c, std::int32_t level, bool facility, bool supplyPoint) {
    const Unit& u = *c.unit;
    float rate = (facility ? 1.0f : u.quality) * float(level) * 0.5f * float(c.minutes);
    if (facility) return rate * 4.0f;
    if (supplyPoint) return rate * 4.0f;
    if ((u.confirmedOrder.orderWord & kOrderWordGoingHome) && !(u.unitFlags & kUnitInMotion)) rate = rate * 2.0f;
    return rate;
}

void Reinforce(const MinuteUpdateContext& c, Region& owner, float rate) {
    Unit& u = *c.unit;
    const UnitClass& cls = *c.unitClass;
    const float k = IsAirMovement(c.movementType) ? 0.2f : 0.8f;
    const float offer = k * rate * kPerDay * 0.004f * cls.materialB / BuildTimeOf(cls);
    const float wanted = std::min((u.targetSize - u.strength) * cls.materialB, offer);
    // Reinforcements come from the owner's own stock only.
    const float taken = DrawFromStock(TheWorld(), owner, nullptr, kSupplyProduct, wanted);
    u.strength += taken / cls.materialB;
    ComputeCombatValues(u);
    TheWorld().unitActivity.strengthReinforced += double(taken / cls.materialB);
}

// The unit takes what its hex's supply level allows, and is marked fully supplied when it lacks
// nothing more.
void Resupply(World& world, MinuteUpdateContext& c, std::int32_t level) {
    Unit& u = *c.unit;
    const UnitClass& cls = *c.unitClass;
    Region& owner = *c.owner;
    Needs n = NeedsOf(u, cls);
    // Full stocks end the phase only at full strength: a unit's stores shrink with its strength,
    // so one that lost strength in a fight usually lacks nothing else, and would otherwise count
    // as fully supplied and never be reinforced.
    if (n.Met() && n.strengthGap <= kSupplyMet) {
        if (n.strengthGap > 0.0f) {
            u.strength = u.targetSize;
            ComputeCombatValues(u);
        }
        if (!owner.IsHuman()) u.confirmedOrder.orderWord &= ~kOrderWordComputerRequest;
        u.unitFlags |= kUnitFullySupplied;
        return;
    }

    const bool facility = (u.unitFlags & kUnitFacility) != 0;
    const bool supplyPoint = !facility && HasSupplyBase(world, *c.ownHex, c.movementType);
    const float rate = SupplyRate(c, level, facility, supplyPoint);
    if (rate <= 0.0f) {
        u.unitFlags &= ~kUnitFullySupplied;
        return;
    }

    if (!facility && n.strengthGap > 0.0f && level > 1 && cls.materialB > 0.0f &&
        (c.movementType == kLandMovement || supplyPoint) && !(u.unitFlags & kUnitInMotion) &&
        !(u.confirmedOrder.orderWord & kOrderWordAttacked)) {
        Reinforce(c, owner, rate);
        n = NeedsOf(u, cls);
    }

    bool delivered = false;
    if (n.fuel > 0.0f) {
        const float q = cls.missileFuel > 4.0f ? 0.25f * cls.missileFuel : 1.0f;
        const float amount =
            DrawFromStock(world, owner, c.ownHex, kFuelProduct, std::min(n.fuel, q * 4.0f * kPerDay * rate));
        u.fuel += amount;
        delivered = delivered || amount > 0.0f;
    }
    if (n.supplies > 0.0f && level > 1) {
        const float f = (c.movementType == kLandMovement && (cls.classFlags & F::areaFire) && !supplyPoint) ? 0.25f : 1.0f;
        const float amount =
            DrawFromStock(world, owner, c.ownHex, kSupplyProduct, std::min(n.supplies, f * rate / kSupplyDayMinutes));
        u.supply += amount;
        delivered = delivered || amount > 0.0f;
    }
    if (n.reserveRoom > 0.0f && level > 1) {
        const float amount =
            DrawFromStock(world, owner, c.ownHex, kSupplyProduct, std::min(n.reserveRoom, 8.0f * rate / kSupplyDayMinutes));
        u.reserveSupplies += amount;
        delivered = delivered || amount > 0.0f;
    }
    if (delivered) ++world.unitActivity.unitsResupplied;

    n = NeedsOf(u, cls);
    if (n.Met() && n.strengthGap <= kSupplyMet)
        u.unitFlags |= kUnitFullySupplied;
    else
        u.unitFlags &= ~kUnitFullySupplied;
}

// Step 7: the requests that a full unit no longer needs.
void ClearMetRequests(Unit& u, const UnitClass& cls) {
    const float fuelCapacity = cls.missileFuel * u.strength;
    const float g = cls.group == kFixedWingMoveClass ? 0.5f : cls.group == kHoveringGroup ? 1.0f : 0.25f;
    UnitOrder& o = u.confirmedOrder;
    if (u.fuel >= fuelCapacity * 0.99f * g) o.orderFlags &= ~kOrderFlagReturnWhenRefuelled;
    if (u.fuel >= fuelCapacity * 0.95f && u.supply >= 0.95f * SupplyLimit(u, cls)) {
        o.orderFlags &= ~kOrderFlagResupply;
        if ((o.orderWord & (kOrderWordFillUp | kOrderWordOwnBasesOnly)) == kOrderWordFillUp &&
            u.reserveSupplies >= cls.liftCapacity * u.strength * 0.95f)
            o.orderWord &= ~kOrderWordFillUp;
    }
}

bool IsFriendOf(const Region& owner, const Unit& v) {
    return v.ownerSlot == owner.slotIndex || owner.confirmedState.alliedSet.Has(v.ownerSlot);
}

// Step 8: a unit with a reserve stock shares it with the units around it that need supplies or
// fuel, all in the same share when the stock does not cover them.
void ShareReserve(World& world, MinuteUpdateContext& c) {
    Unit& u = *c.unit;
    const Region& owner = *c.owner;
    const bool hovering = c.unitClass->group == kHoveringGroup;
    auto candidate = [&](const Unit& v) -> const UnitClass* {
        if (hovering && v.queueIndex > 1) return nullptr;
        if (!IsActiveUnit(v) || (v.unitFlags & kUnitFullySupplied) || !IsFriendOf(owner, v)) return nullptr;
        if (IsAirMovement(v.movementType) && &v != &u && !IsGroundedAircraft(v)) return nullptr;
        return UnitClassOf(v);
    };
    float demand = 0.0f;
    bool any = false;
    ForEachUnitAround(world, u, [&](const Hex&, Unit& v) {
        const UnitClass* vc = candidate(v);
        if (!vc) return;
        v.supplyDemand = SupplyLack(v, *vc) + FuelLack(v, *vc) * 0.125f;
        if (v.supplyDemand > 0.0f) {
            demand += v.supplyDemand;
            any = true;
        }
    });
    if (any) {
        const float share = demand > u.reserveSupplies ? u.reserveSupplies / demand : 1.0f;
        const float cap = c.movementType == kLandMovement ? 1.0f : 4.0f;
        const float fuelLine = 0.6f * c.unitClass->missileFuel * u.strength;
        ForEachUnitAround(world, u, [&](const Hex&, Unit& v) {
            const UnitClass* vc = candidate(v);
            if (!vc || v.supplyDemand <= 0.0f) return;
            float fuelPart;
            if (&v == &u)
                fuelPart = u.fuel < fuelLine ? FuelLack(u, *vc) : 0.0f;
            else
                fuelPart = std::min(FuelLack(v, *vc), cap);
            const float supplyPart = std::min(SupplyLack(v, *vc), cap);
            v.fuel += fuelPart * share;
            v.supply += supplyPart * share;
            u.reserveSupplies -= share * (fuelPart * 0.125f + supplyPart);
        });
        u.unitFlags &= ~kUnitUpdatedThisMinute;
    }
    if (u.reserveSupplies < 0.1f) u.reserveSupplies = 0.0f;
    u.unitFlags &= ~kUnitFullySupplied;
}

// Step 9: a tanker in the air tops up the aircraft around it that may refuel in flight.
void RefuelAircraft(World& world, MinuteUpdateContext& c) {
    Unit& tanker = *c.unit;
    const Region& owner = *c.owner;
    auto candidate = [&](const Hex& hex, const Unit& v) -> const UnitClass* {
        if (!hex.HasUnitOfCategory(1) || v.queueIndex != 1 || &v == &tanker) return nullptr;
        if (!IsActiveUnit(v) || (v.unitFlags & kUnitFullySupplied) || !IsFriendOf(owner, v)) return nullptr;
        const UnitClass* vc = UnitClassOf(v);
        return vc && (vc->classFlags & F::refuelsFromTanker) ? vc : nullptr;
    };
    float demand = 0.0f;
    bool any = false;
    ForEachUnitAround(world, tanker, [&](const Hex& hex, Unit& v) {
        const UnitClass* vc = candidate(hex, v);
        if (!vc) return;
        v.supplyDemand = FuelLack(v, *vc);
        if (v.supplyDemand > 0.0f) {
            demand += v.supplyDemand;
            any = true;
        }
    });
    if (any) {
        const float kept = 0.25f * c.unitClass->missileFuel * tanker.strength + demand;
        const float share = kept > tanker.fuel ? tanker.fuel / kept : 1.0f;
        ForEachUnitAround(world, tanker, [&](const Hex& hex, Unit& v) {
            if (!candidate(hex, v) || v.supplyDemand <= 0.0f) return;
            const float given = v.supplyDemand * share;
            v.fuel += given;
            tanker.fuel -= given;
            v.unitFlags &= ~kUnitHomeIsTanker;
            v.confirmedOrder.homeHex = 0;
        });
        tanker.unitFlags &= ~kUnitUpdatedThisMinute;
    }
    if (tanker.fuel < 0.1f) tanker.fuel = 0.0f;
    tanker.unitFlags &= ~kUnitFullySupplied;
}

// Whether the unit may draw from the stocks where it stands, and at which supply level (0: not).
std::int32_t SupplyLevelHere(const MinuteUpdateContext& c) {
    const Unit& u = *c.unit;
    if (IsAirMovement(c.movementType) && !IsGroundedAircraft(u)) return 0;
    if (!c.ownHexPassable && !(u.unitFlags & kUnitIgnoresAccess)) return 0;
    if (c.supplyLevel > 0) return c.supplyLevel;
    if (c.movementType == kSeaMovement && c.ownHex->ownerSlot == 0) return 0;
    return 1;
}

}  // namespace

void RunResupply(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& u = *c.unit;
    const UnitClass& cls = *c.unitClass;
    if (!(u.unitFlags & kUnitFullySupplied))
        if (const std::int32_t level = SupplyLevelHere(c); level > 0) {
            Resupply(world, c, level);
            if (u.unitFlags & kUnitFullySupplied) u.unitFlags2 &= ~kUnitSupplyRequestPosted;
        }

    ClearMetRequests(u, cls);
    if (u.reserveSupplies > 0.0f) ShareReserve(world, c);
    if ((cls.classFlags & F::tanker) && !IsGroundedAircraft(u)) RefuelAircraft(world, c);

    if (u.unitFlags & kUnitEscorting) {
        const Unit* escorted = u.confirmedOrder.targetUnit.get();
        if (!escorted || !IsActiveUnit(*escorted)) u.unitFlags &= ~kUnitEscorting;
        u.confirmedOrder.targetUnit = UnitHandle::None();
    }
}

}  // namespace vt
