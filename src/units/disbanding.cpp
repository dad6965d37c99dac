// The two ends of a unit's life outside combat: disbanding, which gives its stocks, manpower and
// worth back to its region (as goods, or as money when it is sold), and building units finished at
// once, active on a hex or in reserve, with a clean order.
#include <algorithm>
#include <bit>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/unit_cost.h"
#include "sim/world_market.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kProductFuel = 3;
constexpr int kProduct6 = 6;
constexpr int kProduct9 = 9;
constexpr int kProductSupplies = 10;
constexpr float kGoodsShare = 0.9f;        // of a unit's goods that come back
constexpr std::uint32_t kNewsUnitSold = 85;
constexpr std::uint32_t kNewsUnitDisbanded = 465;
constexpr std::uint32_t kAllTargetTypes = 0xFFFFFFFFu;
// A fully trained new unit.
constexpr float kFullTraining = 1.2f;
constexpr float kFullExperience = 5.0f;

void AddStock(Region& region, int product, float amount) { region.productRecords[product].stock += amount; }

// The lower of the region's and the world's price of a product.
float LowerPrice(const Region& region, const WorldMarket* market, int product) {
    const float own = region.productRecords[product].price;
    return market ? std::min(own, market->products[product].wmfullcost) : own;
}

// What a sold unit brings: its worth as a design of its age at the region's price level, and its
// goods at the lower of the region's and the world's prices.
float SaleValue(const Region& region, const UnitClass& c, float strength, float g6, float g9, float g10) {
    const WorldMarket* market = TheWorld().worldMarket;
    const float worldPrice = market ? market->wmrelrate : 1.0f;
    const float price = region.slotIndex == 0 ? worldPrice : region.priceLevel;
    const float cost = UnitMoneyTermAt(c, strength, price);
    float v = (cost + 0.9f) * (float(2 * std::int32_t(c.introYear)) + 20.0f) * 0.005f;
    if (c.availabilityMask == kAllTargetTypes) v = v * 0.8f;
    return v + kGoodsShare * g10 * LowerPrice(region, market, kProductSupplies) +
           kGoodsShare * g9 * LowerPrice(region, market, kProduct9) +
           kGoodsShare * g6 * LowerPrice(region, market, kProduct6);
}

// A new unit's condition and stocks: a full one trained and stocked to the top, a supplied one
// with its supplies and fuel, an aircraft with its fuel.
void SetBuiltCondition(Unit& unit, const UnitClass& c, bool full, bool supplied) {
    const float s = unit.strength;
    if (full) {
        unit.quality = kFullTraining;
        unit.equipment = kFullExperience;
        unit.readiness = 1.0f;
        unit.condition = 1.0f;
        unit.supply = c.missileSupplies * s;
        unit.fuel = c.missileFuel * s;
        unit.reserveSupplies = c.liftCapacity * s;
    } else if (supplied) {
        unit.supply = c.missileSupplies * s;
        unit.fuel = c.missileFuel * s;
    } else if (unit.movementType == kAirMovement || unit.movementType == kUnboundMovement) {
        unit.fuel = c.missileFuel * s;
    }
}

}  // namespace

void Unit::Disband(std::uint32_t sell) {
    World& world = TheWorld();
    // A destroyed unit has nothing left to give back.
    if (IsDestroyed(*this)) return;
    Region* region = world.RegionAtSlot(ownerSlot);
    if (region) AddStock(*region, kProductSupplies, reserveSupplies);
    reserveSupplies = 0.0f;
    UnloadAllCargo(1);
    if (region) {
        AddStock(*region, kProductSupplies, supply + reserveSupplies);
        AddStock(*region, kProductFuel, fuel);
    }
    fuel = 0.0f;
    reserveSupplies = 0.0f;
    supply = 0.0f;

    const UnitClass* c = UnitClassOf(*this);
    if (region && c && !IsDestroyed(*this) && IsActive(*this)) {
        const float crew = float(c->personnel) * strength;
        region->poptotalarmy = std::max(region->poptotalarmy - crew, 0.0f);
        region->popminreserve += crew;
    }
    if (region && c) {
        // A unit of strength 0 is valued at its class's default strength (size 0).
        const float g6 = UnitMaterialTerm(*c, kProduct6, strength, world.worldMarket);
        const float g9 = UnitMaterialTerm(*c, kProduct9, strength, world.worldMarket);
        const float g10 = UnitMaterialTerm(*c, kProductSupplies, strength, world.worldMarket);
        if (sell == 0) {
            AddStock(*region, kProductSupplies, kGoodsShare * g10);
            AddStock(*region, kProduct9, kGoodsShare * g9);
            AddStock(*region, kProduct6, kGoodsShare * g6);
            region->PostNews(region->slotIndex, kNewsUnitDisbanded, nullptr, classId, c->kind, 0, 0, 0, 0, 0, 0);
        } else {
            const float amount = SaleValue(*region, *c, strength, g6, g9, g10);
            region->treasury += amount;
            region->PostNews(region->slotIndex, kNewsUnitSold, nullptr, classId, c->kind,
                             std::bit_cast<std::uint32_t>(amount), 0, 0, 0, 0, 0);
        }
    }
    world.unitActivity.unitsDisbanded += 1;
    strength = 0.0f;
    Destroy(1);
}

Unit* Region::MakeFinishedUnit(std::uint32_t classId, float size, std::uint32_t hexWord, bool inReserve) {
    World& world = TheWorld();
    Unit* unit = CreateUnit(true, 0, classId, size, hexWord, 0);
    if (!unit) return nullptr;
    // Finished at once: it leaves the production counts that its creation raised.
    UnitOrder& order = unit->confirmedOrder;
    order.orderState &= ~kOrderStateIncomplete;
    unit->remainingCost = 0.0f;
    order.orderFlags = 0;
    if (inReserve) order.orderState |= kOrderStateInactive;
    else order.orderState &= ~kOrderStateInactive;
    if (unit->unitFlags & kUnitFacility) LowerCount(facilitiesUnderConstruction);
    else LowerCount(unitsInProduction);
    if (std::int32_t(slotIndex) == world.simulation.localSlot) LowerCount(world.unitClasses[classId].localOrdered);

    if (std::uint16_t* counted = UnitCountOf(*this, *unit)) *counted = std::uint16_t(*counted + 1);
    if (classId == kCommandUnitClass) regionFlags |= kRegionOwnsCommandUnit;
    // The entry of the unit's production queue is given up for one in the queue of its state.
    if (!IsDestroyed(*unit)) QueueUnitByState(world, *unit);
    if (inReserve) return unit;

    unit->SetSpeed(0);
    const std::int32_t width = world.mapHeader.width;
    if (Hex* hex = width > 0 ? HexAt(world, WrapHexColumn(unit->x, width), unit->y) : nullptr) hex->UnlinkUnit(unit);
    unit->PlaceAtHex(unit->PackedPosition(), false, 0);
    return unit;
}

Unit* Region::BuildAndPlaceUnits(std::uint32_t classId, std::int32_t count, std::uint32_t hexWord,
                                 std::uint32_t reserve, std::uint32_t fullCondition, Unit** out,
                                 std::uint32_t fullSupplies) {
    World& world = TheWorld();
    UnitClass* c = world.unitClasses && classId < std::uint32_t(kUnitClassCount) ? &world.unitClasses[classId] : nullptr;
    if (!c || count < 1) return nullptr;

    // A missile class is one stock of `count` missiles in the reserve.
    if (c->IsMissile()) {
        Unit* stock = SpawnUnit(classId, count, 0, true);
        if (out) out[0] = stock;
        if (stock) world.unitActivity.unitsBuilt += 1;
        return stock;
    }

    // Without a hex the units stand at the capital; a region without one keeps them in reserve.
    bool inReserve = reserve != 0;
    std::uint32_t at = hexWord;
    if (at == 0 && !inReserve) at = confirmedState.PackedCapital();
    if (at == 0) inReserve = true;
    const float size = DefaultUnitSize(*c, world.worldMarket);

    Unit* last = nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        Unit* unit = MakeFinishedUnit(classId, size, at, inReserve);
        if (!unit) break;
        // A unit lost on its own arrival keeps nothing and is not handed out.
        if (IsDestroyed(*unit)) continue;

        SetBuiltCondition(*unit, *c, fullCondition != 0, fullSupplies != 0);
        ComputeCombatValues(*unit);
        unit->CancelOrders(true);
        unit->pendingOrder = unit->confirmedOrder;
        if (out) out[i] = unit;
        last = unit;
        world.unitActivity.unitsBuilt += 1;
    }
    RequestScreenRefresh();
    return last;
}

}  // namespace vt
