/*
 * Matches a region's reserve missiles to a carrier and puts returned strength back into the
 * reserve. The carrier's kind bit and its places for one load narrow the search through the
 * owner's stock queue. That search only picks a unit; it moves no strength and changes no count.
 */
#include "units/missile_stock.h"

#include "regions/region.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/float_convert.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// UnitOrder::orderWord of a stock unit: offered to any carrier that takes its kind.
constexpr std::uint32_t kDeployOrder = 0x10000000;
// Kind 8 counts as a mover on land for the whole-units rule.
constexpr std::uint8_t kKindLoadedWhole = 8;

// The queue a unit stands in for the stock search: 5 for a complex facility and a missile in
// stock; else 4 for a facility, the branch for anything else.
int StockQueueNumber(const Unit& u, const UnitClass& c) {
    if (u.unitFlags & kUnitFacility) return (c.classFlags2 & UnitClass::ClassFlag2::complex) ? 5 : 4;
    if ((u.unitFlags & kUnitMissile) && !IsActive(u)) return 5;
    return u.queueIndex;
}

}  // namespace

std::uint8_t CarrierKindBit(const Unit& carrier, const UnitClass& c) {
    // The mask keeps the shift within the eight bits of the result: category 0 gives 1, category 3
    // gives 8.
    return (carrier.unitFlags & kUnitFacility) ? std::uint8_t(UnitClass::kCarrierFacility)
                                               : std::uint8_t(1u << (c.category & 7));
}

std::int32_t MissilePlacesPerLoad(const Unit& carrier, const UnitClass& c, float load) {
    std::int32_t perLoad = c.cargoCapacity;
    const bool landMover = c.category == 0 && c.kind != kKindLoadedWhole;
    // Integer division rounds down, so a capacity of 10 gives 2 and one below 4 gives no places.
    if ((c.classFlags & UnitClass::ClassFlag::wholeUnits) && !landMover) perLoad /= 4;
    // With capacity 10, strength 2.5 and load 22, three places are free: an undivided load of 10
    // is cut to 3, while a quartered load stays at 2.
    const std::int32_t free = TruncateToInt32(float(c.cargoCapacity) * carrier.strength - load);
    return free < perLoad ? free : perLoad;
}

Unit* ChooseStockMissile(World& world, const Unit& carrier, std::uint8_t kindBit, std::int32_t places,
                         std::uint8_t kindMask) {
    UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kReserve, carrier.ownerSlot, kMissileStockQueue);
    if (!block) return nullptr;
    const std::uint32_t count = QueueBlockCount(block);
    const UnitHandle self = carrier.Handle();
    for (std::uint32_t i = 1; i < count; ++i) {
        Unit* s = block[i].unit.get();
        if (!s || IsDestroyed(*s) || s->classId == 0 || (s->unitFlags & kUnitUnregistered) || IsActive(*s)) continue;
        const UnitClass* c = UnitClassOf(*s);
        if (!c || s->ownerSlot != carrier.ownerSlot || StockQueueNumber(*s, *c) != 5) continue;
        // Weight is compared for one missile, not for the whole stock unit, so a large stock still
        // qualifies when a single missile fits.
        if (s->strength < 1.0f || !(c->carrierMask & kindBit) || std::int32_t(c->cargoWeight) > places) continue;
        const UnitOrder& o = s->confirmedOrder;
        const bool named = o.targetUnit == self;
        // Naming this carrier stands in for a matching target kind, but not for the deploy order
        // when no mask is given.
        if (kindMask ? !((c->missileTargetBits & kindMask) || named) : !(o.orderWord & kDeployOrder)) continue;
        if (!named && !o.targetUnit.IsNone()) continue;
        return s;
    }
    return nullptr;
}

Unit* TopUpStock(Region& region, std::uint32_t unitClass, std::uint32_t createFlags, float points) {
    if (Unit* stock = region.FindQueuedUnit(unitClass, createFlags, nullptr)) {
        stock->strength = stock->strength + points;
        return stock;
    }
    // Existing stock keeps fractions, a new unit does not: 2.7 points add 2.7 above, but create a
    // unit of 2 here.
    const std::int32_t whole = TruncateToInt32(points);
    if (whole > 0) region.SpawnUnit(unitClass, whole, createFlags, true);
    return nullptr;
}

}  // namespace vt
