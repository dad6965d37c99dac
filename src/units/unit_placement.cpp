/*
 * Finds positions for units that lack a usable one, puts land units standing on open water aboard
 * new transports, and works out cargo room, supply limits and shown readiness. Creating units,
 * loading them and naming them go through LoadFinishServices, while the searches read the world
 * directly. Embarking relies on the supply code further down: a new transport is set up and its
 * supplies are rebalanced before the land unit is loaded. The facility searches take the unit list
 * or hex chain lock themselves.
 */
#include "units/unit_placement.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/log.h"
#include "regions/region.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/movement_rate.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/finish_load.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kTransportClass = 20301;
constexpr std::uint32_t kCoastalTransportClass = 20305;  // for classes that move along coasts
constexpr std::uint8_t kSpeedCappedKind = 20;
constexpr std::uint8_t kDefaultSpeedPercent = 100;
constexpr std::uint8_t kHighestSpeedPercent = 200;
constexpr std::uint32_t kTransportMissionWord = 22;
constexpr int kSupplyProduct = 10;

// The second option word's bits that a new transport starts without.
constexpr std::uint32_t kTransportClearedOptions = 0xC;

const UnitClass* ClassOf(const World& world, const Unit& unit) {
    return unit.classId == 0 ? nullptr : UnitClassAt(world, unit.classId);
}

bool IsInReserve(const UnitOrder& order) { return (order.orderState & kOrderStateInactive) != 0; }

// Copies the coordinates only; linking the unit into the hex's chain is not done here.
void MoveTo(Unit& unit, const Unit& base) {
    unit.x = base.x;
    unit.y = base.y;
}

// ---- Land units at sea ----

bool StandsOnOpenWater(World& world, const Unit& unit) {
    Hex* hex = HexAt(world, unit.x, unit.y);
    if (!hex || !world.terrainTypes) return false;
    if (!world.terrainTypes[hex->TerrainIndex()].IsWater()) return false;
    // A live complex makes a water hex count as land for this purpose, so units standing with it
    // need no transport.
    return LiveFacilityInSlot(world, *hex, kComplexSlot) == nullptr;
}

// An active land unit on the map, not carried, on a water hex without a complex. Facilities stand
// where they were built: they never board, since boarding would take one off its hex (and out of
// its hex's facility slot and output) to stand at (0, 0) in the hold of a transport made for it.
bool NeedsTransport(World& world, const Unit& unit) {
    if (IsDestroyed(unit) || unit.classId == 0 || (unit.unitFlags & kUnitFacility)) return false;
    if (IsInReserve(unit.pendingOrder) || !unit.carrier.IsNone() || !unit.IsPlaced()) return false;
    if (unit.movementType != kLandMovement || !world.RegionAtSlot(unit.ownerSlot)) return false;
    return StandsOnOpenWater(world, unit);
}

// Zero means unset and becomes 100. Then 250 is cut to 200, and for the capped kind 150 is cut to
// 100.
std::uint8_t TransportSpeedPercent(std::uint8_t percent, std::uint8_t classKind) {
    if (percent == 0) percent = kDefaultSpeedPercent;
    if (percent > kHighestSpeedPercent) percent = kHighestSpeedPercent;
    if (classKind == kSpeedCappedKind && percent > kDefaultSpeedPercent) percent = kDefaultSpeedPercent;
    return percent;
}

// A fresh transport stands still: no path, no targets, the pending order as the confirmed one.
void ResetOrdersOfStoppedUnit(Unit& unit) {
    UnitOrder& order = unit.confirmedOrder;
    order.targetUnit = UnitHandle::None();
    order.missionParameter = UnitHandle::None();
    order.targetHex = 0;
    order.missionTarget = 0;
    order.destination = HexCoord();
    unit.nextHex = HexCoord();
    unit.pendingOrder = unit.confirmedOrder;
}

// The transport's mission is set in both copies with the counting of the order setters.
void GiveTransportMission(Unit& transport) {
    // The confirmed copy is written before its count and the pending copy after its count, the
    // same order that ChangeOrder uses for the setters.
    transport.confirmedOrder.missionWord = kTransportMissionWord;
    CountConfirmedOrderChange(transport);
    CountPendingOrderChange(transport);
    transport.pendingOrder.missionWord = kTransportMissionWord;
}

// Requires a unit that passed NeedsTransport, which has checked that its owner's region exists.
// The transport is made at the unit's position and finished at once, and then takes over the
// unit's home, facing, quality and readiness.
void EmbarkUnit(World& world, LoadFinishServices& services, Unit& unit) {
    Region& owner = *world.RegionAtSlot(unit.ownerSlot);
    const UnitClass* unitClass = ClassOf(world, unit);
    const bool coastal = unitClass && (unitClass->classFlags & UnitClass::ClassFlag::coastalMovement);
    Unit* transport = services.CreateUnit(owner, 0, coastal ? kCoastalTransportClass : kTransportClass, 1.0f,
                                          unit.PackedPosition());
    // Without a transport the land unit simply stays where it is, unchanged.
    if (!transport) return;
    const UnitClass* transportClass = ClassOf(world, *transport);

    transport->remainingCost = 0.0f;
    UnitOrder& order = transport->confirmedOrder;
    order.orderState &= ~(kOrderStateInactive | kOrderStateIncomplete);
    order.orderFlags = 0;
    // The mask keeps the index within 0 to 3.
    owner.UnitCounts()[transport->queueIndex & 3] += 1;
    order.options &= ~kTransportClearedOptions;

    order.speedPercent = TransportSpeedPercent(order.speedPercent, transport->classKind);
    if (transportClass) ComputeMovementFigures(world, *transport, *transportClass);

    if (Hex* hex = HexAt(world, unit.x, unit.y)) {
        // Unlinking first means a transport that is already on this chain does not end up linked
        // twice.
        hex->UnlinkUnit(transport);
        hex->LinkUnit(transport);
    }
    order.optionBits = unit.confirmedOrder.optionBits;
    order.options = unit.confirmedOrder.options;
    order.homeHex = unit.confirmedOrder.homeHex;
    transport->facing = unit.facing;
    transport->aimAngle = unit.facing;
    transport->quality = unit.quality;
    transport->readiness = unit.readiness;
    // Done while the land unit is not yet aboard, so its weight does not reduce the room for
    // supplies here.
    RebalanceTransportSupplies(world, *transport);
    ComputeCombatValues(*transport);
    // Must follow the order settings above, because it copies the whole confirmed order over the
    // pending one.
    ResetOrdersOfStoppedUnit(*transport);

    services.LoadInto(unit, *transport);
    // The carrier handle shows whether loading succeeded. A transport that took nobody aboard gets
    // no mission.
    if (!unit.carrier.IsNone()) GiveTransportMission(*transport);
}

// ---- The least loaded base ----

constexpr std::int32_t kOtherBasePenalty = 10000;  // another base serves only when no primary one holds fewer

// The movement kind a facility class hosts: 2 naval, 1 air, 0 land.
std::int32_t HostedKind(const UnitClass& c) {
    // The naval flag is tested first, so a class with both flags counts as naval.
    if (c.classFlags2 & UnitClass::ClassFlag2::navalBase) return 2;
    if (c.classFlags & UnitClass::ClassFlag::airBaseOrCarrier) return 1;
    return 0;
}

}  // namespace

// Wraps the column in place but only tests the row, so after a false result x may already have
// changed. Unplaced units, and worlds without a map, pass untouched.
bool FitUnitToMap(const World& world, Unit& unit) {
    const MapHeader& map = world.mapHeader;
    if (!unit.IsPlaced() || !world.hexes || map.width <= 0) return true;
    unit.x = std::int16_t(WrapHexColumn(unit.x, map.width));
    return unit.y >= 0 && unit.y < map.height;
}

std::uint8_t HostedMovementType(const UnitClass& base) {
    if (base.classFlags2 & UnitClass::ClassFlag2::navalBase) return kSeaMovement;
    if (base.classFlags & UnitClass::ClassFlag::airBaseOrCarrier) return kAirMovement;
    return kLandMovement;
}

// All conditions must hold: a base in the military role, with aircraft capacity, that hosts
// exactly this movement type. PlaceUnitWithoutHex uses the answer to choose between reserve and
// active.
bool KeepsReserveOf(const UnitClass& base, std::uint8_t movementType) {
    return (base.classFlags2 & UnitClass::ClassFlag2::base) && base.facilityRole == UnitClass::kRoleMilitaryBase &&
           base.aircraftCapacity != 0 && HostedMovementType(base) == movementType;
}

// Tries the least loaded base first, then the capital for land units. True means the unit now has
// a position. False means it has none, and unless the caller chose to wait it is also marked
// destroyed.
bool PlaceUnitWithoutHex(World& world, LoadFinishServices& services, Unit& unit, Region& owner,
                         WithoutBase withoutBase) {
    const bool incomplete = (unit.confirmedOrder.orderState & kOrderStateIncomplete) != 0;
    // A unit still being built passes false as the last argument, so it asks for a primary base
    // only.
    if (Unit* base = services.FindLeastLoadedFacility(owner.slotIndex, unit.movementType, !incomplete)) {
        MoveTo(unit, *base);
        const UnitClass* baseClass = ClassOf(world, *base);
        if (baseClass && KeepsReserveOf(*baseClass, unit.movementType))
            unit.confirmedOrder.orderState |= kOrderStateInactive;
        else
            unit.confirmedOrder.orderState &= ~kOrderStateInactive;
        return true;
    }
    const RegionState& state = owner.confirmedState;
    // Capital coordinates of (0, 0) mean that the region has none.
    if (unit.movementType == kLandMovement && (state.capitalx != 0 || state.capitaly != 0)) {
        unit.x = state.capitalx;
        unit.y = state.capitaly;
        if (FitUnitToMap(world, unit)) return true;
        unit.x = 0;  // a capital off the map is no capital
        unit.y = 0;
    }
    if (withoutBase == WithoutBase::kWait) return false;
    unit.unitFlags |= kUnitDestroyed;
    LogLine("Unit (%s) has No Base in Region %s!\n", services.UnitName(unit), services.DisplayName(owner));
    return false;
}

Unit* FindLeastLoadedFacility(World& world, std::uint8_t regionSlot, std::int32_t kind, bool allowOthers) {
    using F2 = UnitClass::ClassFlag2;
    // Held over both passes, so the list they walk is the same one.
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    Unit* best = nullptr;
    std::int32_t bestLoad = 0;
    const auto offer = [&](Unit& base, std::int32_t load) {
        // The strict comparison keeps the earlier facility in the list when two loads are equal.
        if (!best || load < bestLoad) {
            best = &base;
            bestLoad = load;
        }
    };
    const auto candidates = [&](auto&& visit) {
        for (Unit* f : world.units) {
            if (!IsLiveFacility(*f) || f->ownerSlot != regionSlot || IsInReserve(f->confirmedOrder)) continue;
            const UnitClass* c = ClassOf(world, *f);
            if (c && (c->classFlags2 & F2::base) && c->facilityRole == 0 && HostedKind(*c) == kind) visit(*f, *c);
        }
    };
    candidates([&](Unit& f, const UnitClass& c) {
        // Primary bases are plain ones: no complex, industrial site or city, no garrison size, but
        // some aircraft capacity.
        if ((c.classFlags2 & (F2::complex | F2::industrial | F2::city)) || c.garrisonSize != 0 || c.aircraftCapacity == 0)
            return;
        offer(f, std::int32_t(f.CountSimilarOnHex(false, false)));
    });
    // The second pass runs only when no primary base was found or the best holds more than 10000.
    // With a best load of 10005, another base holding 2 is offered at 10002 and wins; with a best
    // load of 3 the pass is skipped.
    if (allowOthers && (!best || bestLoad > kOtherBasePenalty))
        candidates([&](Unit& f, const UnitClass&) { offer(f, std::int32_t(f.CountSimilarOnHex(false, true)) + kOtherBasePenalty); });
    return best;
}

// The four masks share no bit and together cover bits 0 to 20. A movement class outside 0 to 3
// gets an empty mask, so HostsMovementClass is false for it.
std::uint32_t HostMaskOfMovementClass(std::int32_t movementClass) {
    constexpr std::uint32_t kMasks[4] = {0x7F, 0x7E80, 0x1F8000, 0x100};
    return movementClass >= 0 && movementClass < 4 ? kMasks[movementClass] : 0;
}

bool HostsMovementClass(const UnitClass& c, std::int32_t movementClass) {
    return (c.classFlags2 & UnitClass::ClassFlag2::base) && c.facilityRole == UnitClass::kRoleMilitaryBase &&
           c.garrisonSize != 0 && (c.hostedTypes & HostMaskOfMovementClass(movementClass)) != 0;
}

bool IsHostingFacilityFor(const World& world, const Unit& facility, std::int32_t movementClass) {
    if (!IsLiveFacility(facility) || IsInReserve(facility.pendingOrder) || IsCarried(facility) ||
        facility.IsPostedHere())
        return false;
    const UnitClass* c = ClassOf(world, facility);
    return c && HostsMovementClass(*c, movementClass);
}

std::int32_t HostingCapacityOnHex(World& world, const Hex& hex, std::int32_t movementClass) {
    // The walk needs stable chains. Each class pointer in the sum is used without a test because
    // IsHostingFacilityFor is true only for facilities that have a class.
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    std::int32_t capacity = 0;
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u))
        if (IsHostingFacilityFor(world, *u, movementClass)) capacity += ClassOf(world, *u)->garrisonSize;
    return capacity;
}

// Works in two stages: it collects candidate sites under the unit list lock, then scores the hex
// of each by hosting capacity minus the units already hosted or being built there. Returns null
// when no site qualifies, but a site with no room left can still be the answer.
Unit* FindFacilityWithMostCapacity(World& world, std::uint8_t regionSlot, std::int32_t movementClass) {
    using F2 = UnitClass::ClassFlag2;
    struct Site {
        // A handle rather than a pointer, since the facility may go away between the two stages.
        // It is resolved again before scoring.
        UnitHandle base;
        std::int16_t x, y;
        std::int32_t capacity;
    };
    std::vector<Site> sites;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        for (Unit* f : world.units) {
            if (!IsLiveFacility(*f) || f->ownerSlot != regionSlot || IsInReserve(f->pendingOrder) || f->IsPostedHere())
                continue;
            const UnitClass* c = ClassOf(world, *f);
            if (!c || (c->classFlags2 & (F2::complex | F2::industrial | F2::city)) || !HostsMovementClass(*c, movementClass))
                continue;
            sites.push_back({f->Handle(), f->x, f->y, std::int32_t(c->garrisonSize)});
        }
    }
    // The hex questions walk chains and the unit list again, so they run with no lock held here.
    Unit* best = nullptr;
    std::int32_t bestRoom = 0;
    for (const Site& site : sites) {
        Unit* base = site.base.get();
        const Hex* hex = base ? HexAt(world, site.x, site.y) : nullptr;
        if (!hex) continue;
        // Every hosting facility of the hex counts, whoever holds it; the complex's count of the
        // units it already hosts and the region's units being built there take room.
        std::int32_t room = HostingCapacityOnHex(world, *hex, movementClass);
        {
            std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
            // The index is in range here: only movement classes 0 to 3 can have produced a site.
            if (const Unit* complex = LiveFacilityInSlot(world, *hex, kComplexSlot))
                room -= complex->garrisonCount[movementClass];
        }
        room -= std::int32_t(base->CountSimilarOnHex(true, false));
        // With room at -12, a capacity of 5 gives -2 and a capacity of 20 gives 0. The divisor is
        // not zero, because HostsMovementClass rejects an empty garrison size.
        if (room < 0) room /= site.capacity;  // an overfull hex weighs less on a big base
        if (!best || room > bestRoom) {
            best = base;
            bestRoom = room;
        }
    }
    return best;
}

void EmbarkLandUnitsAtSea(World& world, LoadFinishServices& services) {
    // The transports made here join the unit list: the units to embark are chosen first.
    std::vector<UnitHandle> landUnitsAtSea;
    for (Unit* unit : world.units)
        if (NeedsTransport(world, *unit)) landUnitsAtSea.push_back(unit->Handle());
    // Handles are resolved one by one, so a unit whose record has gone since the selection is
    // skipped.
    for (UnitHandle handle : landUnitsAtSea)
        if (Unit* unit = handle.get()) EmbarkUnit(world, services, *unit);
}

// Lift shrinks with strength: a capacity of 10 at strength 0.5 with 3 aboard leaves 2. The result
// is negative when the load exceeds the lift, and SupplyLimit depends on that.
float FreeCargoWeight(const Unit& transport, const UnitClass& c) {
    return c.liftCapacity * transport.strength - CargoWeight(transport, false, true, true);
}

// Sums class cargo weight times current strength over the carried units. A transport that is
// itself carried reports 0, and carried units without a class, or with a class strength of 0, add
// nothing.
float MissilePlacesUsed(const Unit& transport) {
    float used = 0.0f;
    if (IsCarried(transport)) return used;
    ForEachCarried(transport, [&](const Unit& c) {
        if (const UnitClass* cc = UnitClassOf(c); cc && c.strength > 0.0f)
            used = used + float(cc->cargoWeight) * c.strength;
    });
    return used;
}

// Overloading eats into the supply limit, but only for a transport that is not carried, has units
// aboard and holds no reserve supplies. A limit of 8 with room at -3 becomes 5, and with room at
// -10 it stops at 0.
float SupplyLimit(const Unit& unit, const UnitClass& c) {
    float limit = c.missileSupplies * unit.strength;
    if (!IsCarried(unit) && !unit.firstCarried.IsNone() && unit.reserveSupplies == 0.0f) {
        const float room = FreeCargoWeight(unit, c);
        if (room < 0.0f) limit = std::max(limit + room, 0.0f);
    }
    return limit;
}

// Facilities go by damage alone, other units also by readiness and quality: 1.0 and 0.8 at damage
// 0.1 give 1.2, shown as 1.0. Only the upper end is capped.
float ShownReadiness(const Unit& u, const UnitClass* c) {
    float r = (u.unitFlags & kUnitFacility) ? 1.1f - u.damage : u.readiness * u.quality * (1.1f - u.damage) * 1.5f;
    if (c != nullptr) {
        // Below a fifth of the limit, readiness falls in proportion: with a limit of 50 the line
        // is 10, and a supply of 5 halves it. A line of 0 is not undercut by a supply of 0, so
        // nothing is divided by zero.
        const float supplyLine = 0.2f * SupplyLimit(u, *c);
        if (u.supply < supplyLine) r = r * u.supply / supplyLine;
        const float fuelLine = c->missileFuel * u.strength * 0.2f;
        if (u.fuel < fuelLine) r = r * u.fuel / fuelLine;
    }
    return std::min(r, 1.0f);
}

// Fills the unit's own supply first, then its reserve, then the owner's stock. With 6 in supply, 4
// in reserve, a limit of 7 and room for 2, it ends with 7 in supply, 2 in reserve and 1 going to
// the stock.
void RebalanceTransportSupplies(World& world, Unit& transport) {
    const UnitClass* c = ClassOf(world, transport);
    if (!c) return;
    const float total = transport.reserveSupplies + transport.supply;
    const float room = FreeCargoWeight(transport, *c);
    // Cleared before SupplyLimit is called, because that function lowers the limit of an
    // overloaded transport only while the reserve is 0.
    transport.reserveSupplies = 0.0f;
    transport.supply = std::min(total, SupplyLimit(transport, *c));
    float rest = total - transport.supply;
    if (rest > 0.0f && room > 0.0f) {
        transport.reserveSupplies = std::min(rest, room);
        rest = rest - transport.reserveSupplies;
    }
    // Without an owning region there is no stock to take the remainder, and it is dropped.
    if (rest != 0.0f)
        if (Region* owner = world.RegionAtSlot(transport.ownerSlot))
            owner->productRecords[kSupplyProduct].stock = owner->productRecords[kSupplyProduct].stock + rest;
    transport.unitFlags &= ~kUnitFullySupplied;
}

}  // namespace vt
