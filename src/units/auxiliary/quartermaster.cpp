// The facility's supply section: a depot fills its fuel, supplies and stores from its region's
// stocks (or, when those fall short, from the stocks of the region that owns its hex), then hands
// its stores out as fuel and supplies to the friendly units on its hex and the six around it, in
// proportion to what they lack.
//
// Runs for every facility whose supply countdown ran out: the sharing list is kept warm between
// calls, so nothing here allocates once the largest crowd around a depot has been served.
#include <algorithm>
#include <vector>

#include "regions/region.h"
#include "units/combat_context.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/stock_draw.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// What a facility lacks, each measured before any draw.
struct FacilityLacks {
    float fuel = 0.0f;
    float supplies = 0.0f;
    float stores = 0.0f;
    float growth = 0.0f;
    bool Met() const {
        return fuel <= kSupplyMet && supplies <= kSupplyMet && stores <= kSupplyMet && growth <= kSupplyMet;
    }
};

FacilityLacks LacksOf(const Unit& u, const UnitClass& c) {
    FacilityLacks n;
    n.fuel = FuelLack(u, c);
    n.supplies = SupplyLack(u, c);
    n.stores = std::max(c.liftCapacity * u.strength - u.reserveSupplies - CargoWeight(u, false, true, true), 0.0f);
    n.growth = u.targetSize - u.strength;
    return n;
}

bool HasNoCapacities(const UnitClass& c) {
    return c.missileFuel == 0.0f && c.missileSupplies == 0.0f && c.liftCapacity == 0.0f;
}

// The facility's draws at the rate its hex allows. Returns whether it lacks nothing afterwards.
bool DrawForFacility(World& world, Unit& f, const UnitClass& c, Region& owner, std::int32_t minutes,
                     std::int32_t level, const FacilityLacks& n) {
    const Hex* hex = HexAtPacked(world, f.PackedPosition());
    // The spread level's half, four times over for a facility, for every minute since the last update.
    const float rate = 2.0f * float(level) * float(minutes);
    if (n.fuel > 0.0f) {
        const float scale = c.missileFuel > 4.0f ? c.missileFuel * 0.25f : 1.0f;
        f.fuel += DrawFromStock(world, owner, hex, kFuelProduct, std::min(n.fuel, rate * 4.0f / 240.0f * scale));
    }
    if (n.supplies > 0.0f && level > 1) {
        const bool areaFireOnLand = (c.classFlags & UnitClass::ClassFlag::areaFire) &&
                                    MovementTypeOfClass(c) == kLandMovement;
        const float scale = areaFireOnLand ? 0.25f : 1.0f;
        f.supply += DrawFromStock(world, owner, hex, kSupplyProduct, std::min(n.supplies, rate / 240.0f * scale));
    }
    if (n.stores > 0.0f && level > 1)
        f.reserveSupplies +=
            DrawFromStock(world, owner, hex, kSupplyProduct, std::min(n.stores, rate * 8.0f / 240.0f));
    return LacksOf(f, c).Met();
}

// A unit the facility's stores may serve: live, active, standing free, not full, of the owner or
// of an ally it is not at war with, and not an aircraft in the air (the facility itself aside).
const UnitClass* ServedUnitClass(const Unit& facility, bool hovering, const Region& owner, const Unit& u) {
    if (hovering && u.queueIndex > 1) return nullptr;
    if (IsDestroyed(u) || u.classId == 0 || !IsActive(u) || IsCarried(u) || (u.unitFlags & kUnitFullySupplied))
        return nullptr;
    const RegionState& sides = owner.confirmedState;
    if (u.ownerSlot != owner.slotIndex && !(sides.alliedSet.Has(u.ownerSlot) && !sides.atWarSet.Has(u.ownerSlot)))
        return nullptr;
    if (&u != &facility && (u.movementType == kAirMovement || u.movementType == kUnboundMovement) &&
        !IsGroundedAircraft(u))
        return nullptr;
    return UnitClassOf(u);
}

struct ServedUnit {
    Unit* unit;
    const UnitClass* unitClass;
};

}  // namespace

void Unit::ResupplyFacility(std::int32_t minutes, std::int32_t supplyLevel) {
    if ((unitFlags & kUnitFullySupplied) || supplyLevel <= 0) return;
    World& world = TheWorld();
    const UnitClass* c = UnitClassOf(*this);
    Region* owner = world.RegionAtSlot(ownerSlot);
    if (!c || !owner) return;

    // A class that holds nothing is full for good; a facility that lacks nothing before it draws
    // closes a tiny growth gap at once. Only these end a computer-led owner's supply request: draws
    // that have just filled the facility leave it for the next step to find.
    bool nothingMissing = HasNoCapacities(*c);
    bool full = nothingMissing;
    if (!nothingMissing) {
        const FacilityLacks n = LacksOf(*this, *c);
        if (n.Met()) {
            if (n.growth > 0.0f) {
                strength = targetSize;
                ComputeCombatValues(*this);
            }
            nothingMissing = full = true;
        } else {
            full = DrawForFacility(world, *this, *c, *owner, minutes, supplyLevel, n);
        }
    }
    if (nothingMissing && !owner->IsHuman()) confirmedOrder.orderWord &= ~kOrderWordComputerRequest;
    SetReplenished(*this, full);
}

void Unit::ShareStores() {
    if (!(reserveSupplies > 0.0f)) return;
    World& world = TheWorld();
    const UnitClass* c = UnitClassOf(*this);
    Region* owner = world.RegionAtSlot(ownerSlot);
    if (!c || !owner) return;

    // Kept between calls: its capacity grows to the largest crowd once and is then reused.
    thread_local std::vector<ServedUnit> served;
    served.clear();
    const bool hovering = c->group == kHoveringGroup;
    float total = 0.0f;
    ForEachUnitAround(world, *this, [&](const Hex&, Unit& u) {
        const UnitClass* uc = ServedUnitClass(*this, hovering, *owner, u);
        if (!uc) return;
        u.supplyDemand = FuelLack(u, *uc) * 0.125f + SupplyLack(u, *uc);
        if (u.supplyDemand > 0.0f) {
            served.push_back({&u, uc});
            total += u.supplyDemand;
        }
    });
    if (served.empty()) return;

    // The share comes from the uncapped demand, so the capped gifts never spend more than is held.
    const float ratio = reserveSupplies < total ? reserveSupplies / total : 1.0f;
    const float cap = movementType == kLandMovement ? 1.0f : 4.0f;
    double handedOut = 0.0;
    for (const ServedUnit& s : served) {
        Unit& u = *s.unit;
        float fuelGift = FuelLack(u, *s.unitClass);
        if (&u == this) {
            // The depot keeps its stores for others while its own tanks are well filled.
            if (fuel > 0.6f * c->missileFuel * strength) fuelGift = 0.0f;
        } else {
            fuelGift = std::min(fuelGift, cap);
        }
        const float supplyGift = std::min(SupplyLack(u, *s.unitClass), cap);
        u.fuel += fuelGift * ratio;
        u.supply += supplyGift * ratio;
        const float spent = (fuelGift * 0.125f + supplyGift) * ratio;
        reserveSupplies -= spent;
        handedOut += double(spent);
    }
    world.unitActivity.specialQueues[ownerSlot].storesHandedOut += handedOut;
    if (reserveSupplies < 0.1f) reserveSupplies = 0.0f;
    unitFlags &= ~(kUnitFullySupplied | kUnitUpdatedThisMinute);
}

}  // namespace vt
