// A reserve unit at its base is brought back to full fuel, supplies and strength, a little at each
// update, from its owner's stocks. Its stores are left alone: only a unit out of the reserve fills
// those. The replenished flag it leaves is what the reserve's readiness rules wait for.
#include <algorithm>

#include "regions/region.h"
#include "units/combat_value.h"
#include "units/stock_draw.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kPerDay = 1.0f / 240.0f;
// Any of these task bits doubles the rate of a unit far from a base of its kind.
constexpr std::uint32_t kOrderWordGoingHome = 0xE2000004u;
constexpr std::uint32_t kOrderWordAttacked = 0x8000;

struct ReserveLacks {
    float fuel = 0.0f;
    float supplies = 0.0f;
    float strength = 0.0f;
    bool Met() const { return fuel <= kSupplyMet && supplies <= kSupplyMet && strength <= kSupplyMet; }
};

ReserveLacks LacksOf(const Unit& u, const UnitClass& c) {
    return {FuelLack(u, c), SupplyLack(u, c), u.targetSize - u.strength};
}

// Lost strength rebuilt from the owner's own supply stock (never a host's).
void Reinforce(World& world, Unit& u, const UnitClass& c, Region& owner, float rate, float lack) {
    const float m = u.movementType == kAirMovement ? 0.2f : 0.8f;
    const float amount = std::min(c.materialB / BuildTimeOf(c) * kPerDay * rate * 0.004f * m, lack * c.materialB);
    const float taken = DrawFromStock(world, owner, nullptr, kSupplyProduct, amount);
    u.strength = u.strength + taken / c.materialB;
    ComputeCombatValues(u);
}

}  // namespace

void Unit::ReplenishInReserve(Hex& hex, std::int32_t minutes) {
    const std::int32_t level = std::int32_t(hex.spreadLevel) - 1;
    if (level < 1) return;
    World& world = TheWorld();
    const UnitClass* c = UnitClassOf(*this);
    Region* owner = world.RegionAtSlot(ownerSlot);
    if (!c || !owner) return;
    const bool lacked = !(unitFlags & kUnitFullySupplied);

    ReserveLacks n = LacksOf(*this, *c);
    bool full;
    if (n.Met()) {
        if (n.strength > 0.0f) {
            strength = targetSize;
            ComputeCombatValues(*this);
        }
        if (!owner->IsHuman()) confirmedOrder.orderWord &= ~kOrderWordComputerRequest;
        full = true;
    } else {
        float rate = float(level) * 0.5f * quality * (2.0f * float(minutes));
        const std::uint8_t wantedBase = MovementTypeOfClass(*c);
        const bool base = HasSupplyBase(world, hex, wantedBase);
        if (base)
            rate = rate * 4.0f;
        else if ((confirmedOrder.orderWord & kOrderWordGoingHome) && !(unitFlags & kUnitInMotion))
            rate = rate * 2.0f;
        if (!(rate > 0.0f)) {
            unitFlags &= ~kUnitFullySupplied;
            return;
        }
        if (n.strength > 0.0f && level > 1 && c->materialB > 0.0f && (wantedBase == kLandMovement || base) &&
            !(unitFlags & kUnitInMotion) && !(confirmedOrder.orderWord & kOrderWordAttacked)) {
            Reinforce(world, *this, *c, *owner, rate, n.strength);
            n = LacksOf(*this, *c);
        }
        if (n.fuel > 0.0f) {
            const float f = c->missileFuel <= 4.0f ? 1.0f : c->missileFuel * 0.25f;
            fuel += DrawFromStock(world, *owner, &hex, kFuelProduct, std::min(rate * 4.0f * kPerDay * f, n.fuel));
        }
        if (n.supplies > 0.0f && level > 1) {
            const bool areaFireAway = (c->classFlags & UnitClass::ClassFlag::areaFire) &&
                                      wantedBase == kLandMovement && !base;
            const float g = areaFireAway ? 0.25f : 1.0f;
            supply += DrawFromStock(world, *owner, &hex, kSupplyProduct, std::min(rate * kPerDay * g, n.supplies));
        }
        full = LacksOf(*this, *c).Met();
    }
    SetReplenished(*this, full);
    if (full && lacked) ++world.unitActivity.specialQueues[ownerSlot].reserveReplenished;
}

}  // namespace vt
