// The draw from a region's product stocks and the lacks that size it.
#include "units/stock_draw.h"

#include <algorithm>

#include "regions/region.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "world/hex.h"
#include "world/lookups.h"

namespace vt {

float DrawFromStock(World& world, Region& owner, const Hex* hostHex, int product, float amount) {
    ProductRecord& own = owner.productRecords[product];
    own.industryUseToday += amount;
    Region* host = hostHex ? world.RegionAtSlot(hostHex->ownerSlot) : nullptr;
    // At home the second stock is the first one again, which has just fallen short.
    if (host == &owner) host = nullptr;
    if (amount <= own.stock) {
        own.stock -= amount;
    } else if (host && amount <= host->productRecords[product].stock) {
        ProductRecord& other = host->productRecords[product];
        other.stock -= amount;
        other.industryUseToday += amount;
        other.usedToday += amount;
    } else {
        amount = 0.0f;
    }
    own.usedToday += amount;
    return amount;
}

float FuelLack(const Unit& u, const UnitClass& c) { return std::max(c.missileFuel * u.strength - u.fuel, 0.0f); }

float SupplyLack(const Unit& u, const UnitClass& c) { return std::max(SupplyLimit(u, c) - u.supply, 0.0f); }

bool HasSupplyBase(const World& world, const Hex& hex, std::uint8_t movementType) {
    // Most units stand on hexes without a live facility: their mark answers without the chain.
    const std::int32_t index = HexIndexOf(world, hex);
    if (index >= 0 && world.hexFacilityMarks && !world.HasFacilityMark(index)) return false;
    for (const Unit* f = FirstUnitOnHex(world, hex); f; f = NextUnitOnHex(*f)) {
        if (!(f->unitFlags & kUnitFacility) || !IsLiveFacility(*f) || !IsActive(*f) || IsCarried(*f)) continue;
        const UnitClass* c = UnitClassOf(*f);
        if (c && (c->classFlags2 & UnitClass::ClassFlag2::base) && c->facilityRole == 0 &&
            HostedMovementType(*c) == movementType)
            return true;
    }
    return false;
}

}  // namespace vt
