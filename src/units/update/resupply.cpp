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
// Unit::unitFlags2.
constexpr std::uint32_t kUnitSupplyRequestPosted = 0x8;
// UnitOrder::orderWord.
constexpr std::uint32_t kOrderWordAttacked = 0x8000;
constexpr std::uint32_t kOrderWordFillUp = 0x2000000;
constexpr std::uint32_t kOrderWordOwnBasesOnly = 0x4;
constexpr std::uint32_t kOrderWordGoingHome = 0xE2000004u;  // any of these doubles the rate
constexpr std::uint32_t kOrderWordComputerRequest = 0x80000000u;
// UnitOrder::orderFlags.
constexpr std::uint32_t kOrderFlagReturnWhenRefuelled = 0x2;
constexpr std::uint32_t kOrderFlagResupply = 0x4;

constexpr int kFuelProduct = 3;
constexpr int kSupplyProduct = 10;
constexpr float kFull = 0.001f;          // needs at most this count as met
constexpr float kPerDay = 0.004166667f;  // 1 / 240

struct Needs {
    float fuel = 0.0f;
    float supplies = 0.0f;
    float reserveRoom = 0.0f;
    float strengthGap = 0.0f;
    bool Met() const { return fuel <= kFull && supplies <= kFull && reserveRoom <= kFull; }
};

float FuelNeed(const Unit& u, const UnitClass& c) { return std::max(c.missileFuel * u.strength - u.fuel, 0.0f); }
float SupplyNeed(const Unit& u, const UnitClass& c) { return std::max(SupplyLimit(u, c) - u.supply, 0.0f); }

// A unit able to take supplies: not destroyed, of a class, not in reserve and not carried.
bool IsActiveUnit(const Unit& u) { return !IsDestroyed(u) && u.classId != 0 && IsActive(u) && !IsCarried(u); }

Needs NeedsOf(const Unit& u, const UnitClass& c) {
    Needs n;
    n.fuel = FuelNeed(u, c);
    n.supplies = SupplyNeed(u, c);
    if (IsActiveUnit(u))
        n.reserveRoom = std::max(c.liftCapacity * u.strength -
                                     (u.reserveSupplies + CargoWeight(u, false, true, true)), 0.0f);
    n.strengthGap = u.targetSize - u.strength;
    return n;
}

bool IsAirMovement(std::uint8_t movementType) { return movementType == kAirMovement || movementType == kUnboundMovement; }

// The supply point on the unit's hex that serves its movement type: a live, active base that is
// not barred from serving.
bool HasSupplyPoint(const World& world, const Hex& hex, std::uint8_t movementType) {
    for (const Unit* f = FirstUnitOnHex(world, hex); f; f = NextUnitOnHex(*f)) {
        if (!(f->unitFlags & kUnitFacility) || !IsLiveFacility(*f) || !IsActive(*f)) continue;
        const UnitClass* c = UnitClassOf(*f);
        if (c && (c->classFlags2 & F2::base) && c->facilityRole == 0 && HostedMovementType(*c) == movementType)
            return true;
    }
    return false;
}

// One request on a stock of the owner region, the host region's stock tried second: all or
// nothing. The owner counts what was asked and what was issued; a host that gives counts both.
float Draw(ProductRecord& own, float* ownRequested, float* ownIssued, ProductRecord* host, float* hostRequested,
           float* hostIssued, float amount) {
    *ownRequested += amount;
    if (own.stock >= amount) {
        own.stock -= amount;
    } else if (host && host->stock >= amount) {
        host->stock -= amount;
        *hostRequested += amount;
        *hostIssued += amount;
    } else {
        amount = 0.0f;
    }
    *ownIssued += amount;
    return amount;
}

// The stocks of one product of the owner and of the hex's owner (null when the unit is at home or
// the hex has no region).
struct Stocks {
    ProductRecord* own;
    ProductRecord* host;
    float Take(float amount) const {
        return Draw(*own, &own->industryUseToday, &own->usedToday, host, host ? &host->industryUseToday : nullptr,
                    host ? &host->usedToday : nullptr, amount);
    }
};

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
    ProductRecord& supplies = owner.productRecords[kSupplyProduct];
    supplies.industryUseToday += wanted;
    float taken = 0.0f;
    if (supplies.stock >= wanted) {
        supplies.stock -= wanted;
        taken = wanted;
    }
    supplies.usedToday += taken;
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
    if (n.Met() && n.strengthGap <= kFull) {
        if (n.strengthGap > 0.0f) {
            u.strength = u.targetSize;
            ComputeCombatValues(u);
        }
        if (!owner.IsHuman()) u.confirmedOrder.orderWord &= ~kOrderWordComputerRequest;
        u.unitFlags |= kUnitFullySupplied;
        return;
    }

    const bool facility = (u.unitFlags & kUnitFacility) != 0;
    const bool supplyPoint = !facility && HasSupplyPoint(world, *c.ownHex, c.movementType);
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

    Region* hostRegion = c.ownHex->ownerSlot != u.ownerSlot ? world.RegionAtSlot(c.ownHex->ownerSlot) : nullptr;
    const Stocks fuelStocks{&owner.productRecords[kFuelProduct],
                            hostRegion ? &hostRegion->productRecords[kFuelProduct] : nullptr};
    const Stocks supplyStocks{&owner.productRecords[kSupplyProduct],
                              hostRegion ? &hostRegion->productRecords[kSupplyProduct] : nullptr};
    bool delivered = false;
    if (n.fuel > 0.0f) {
        const float q = cls.missileFuel > 4.0f ? 0.25f * cls.missileFuel : 1.0f;
        const float amount = fuelStocks.Take(std::min(n.fuel, q * 4.0f * kPerDay * rate));
        u.fuel += amount;
        delivered = delivered || amount > 0.0f;
    }
    if (n.supplies > 0.0f && level > 1) {
        const float f = (c.movementType == kLandMovement && (cls.classFlags & F::areaFire) && !supplyPoint) ? 0.25f : 1.0f;
        const float amount = supplyStocks.Take(std::min(n.supplies, f * rate * kPerDay));
        u.supply += amount;
        delivered = delivered || amount > 0.0f;
    }
    if (n.reserveRoom > 0.0f && level > 1) {
        const float amount = supplyStocks.Take(std::min(n.reserveRoom, 8.0f * rate * kPerDay));
        u.reserveSupplies += amount;
        delivered = delivered || amount > 0.0f;
    }
    if (delivered) ++world.unitActivity.unitsResupplied;

    n = NeedsOf(u, cls);
    if (n.Met() && n.strengthGap <= kFull)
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

// The seven hexes of the sharing walks: the six neighbours in direction order, then the unit's own.
template <class Visit>
void ForEachUnitAround(World& world, const Unit& u, Visit visit) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord at(std::uint16_t(u.x), std::uint16_t(u.y));
    for (int d = 0; d <= kHexDirectionCount; ++d) {
        const HexCoord h = d < kHexDirectionCount ? HexNeighbour(map, at, d) : at;
        if (h.Packed() == 0) continue;
        const Hex* hex = HexAt(world, h.x, h.y);
        if (!hex) continue;
        for (Unit* v = FirstUnitOnHex(world, *hex); v; v = NextUnitOnHex(*v)) visit(*hex, *v);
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
        v.supplyDemand = SupplyNeed(v, *vc) + FuelNeed(v, *vc) * 0.125f;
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
                fuelPart = u.fuel < fuelLine ? FuelNeed(u, *vc) : 0.0f;
            else
                fuelPart = std::min(FuelNeed(v, *vc), cap);
            const float supplyPart = std::min(SupplyNeed(v, *vc), cap);
            v.fuel += fuelPart * share;
            v.supply += supplyPart * share;
            u.reserveSupplies -= share * (fuelPart * 0.125f + supplyPart);
            v.supplyDemand = 0.0f;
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
        v.supplyDemand = FuelNeed(v, *vc);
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
            v.supplyDemand = 0.0f;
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
