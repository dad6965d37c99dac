// What ends or shrinks a unit: its losses in strength, passed on to what it carries and, for a
// complex, to the units waiting at its hex and the other facilities there; and its destruction,
// which takes it out of play with its owner's counters, its orders, its hex, its queue entry and
// its cargo, and leaves the record in the unit list marked destroyed.
#include <algorithm>
#include <cmath>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/unit_cost.h"
#include "units/combat_value.h"
#include "units/facility_rules.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "units/upkeep_rules.h"
#include "world/data_tables.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// Nine tenths of a facility's lost crew go back to its region's pool of reserve manpower; only the
// rest counts as casualties.
constexpr float kFacilityCrewReturned = 0.9f;
constexpr float kFacilityCrewLost = 0.1f;
// A carried missile stock hit with its carrier keeps at least one missile.
constexpr float kLeastCarriedMissiles = 1.0f;
constexpr std::uint8_t kLinkSlotsBuilt = 0x33;  // Hex::linkStateConfirmed: an end of either slot
constexpr std::uint32_t kCovertMissionRunning = 0xFF;  // low byte of UnitOrder::missionFlags
// The survival check after the loss of a command unit: the victory code of a game it ends, and the
// code of the local player's defeat.
constexpr std::int32_t kCommandUnitLostVictoryCode = 1;
constexpr std::int32_t kCommandUnitLostDefeatCode = 99;

bool IsFacilityClass(const UnitClass* c) { return c && (c->classFlags & UnitClass::ClassFlag::facility); }

// A stock loses the fraction `f` of itself.
void Lose(float& stock, float f) { stock = stock - stock * f; }

// The crew lost with `strength` points of the unit: a facility's mostly go back to the pool.
float CrewLost(Region* owner, const UnitClass* c, float strength) {
    float crew = float(c ? c->personnel : 0) * strength;
    if (IsFacilityClass(c)) {
        if (owner) owner->popminreserve += kFacilityCrewReturned * crew;
        crew = crew * kFacilityCrewLost;
    }
    return crew;
}

// A unit waiting in production at the hex of a hit complex loses construction: what it has still
// to cost rises toward its whole cost by the fraction `f`.
void LoseConstruction(Unit& unit, float f, const WorldMarket* market) {
    const UnitClass* c = UnitClassOf(unit);
    if (!c) return;
    const float whole = UnitBuildCostSizeFirst(*c, unit.targetSize, market);
    if (whole > unit.remainingCost)
        unit.remainingCost = std::min(whole, unit.remainingCost + (whole - unit.remainingCost) * f);
}

// The reserve units based at the complex's hex share its losses, and those being built there lose
// construction.
void HitUnitsAtComplex(World& world, const Unit& complex, float f) {
    const std::uint32_t at = complex.PackedPosition();
    for (int category = 0; category < 4; ++category) {
        for (UnitQueueSet set : {UnitQueueSet::kReserve, UnitQueueSet::kIncomplete}) {
            UnitQueueEntry* block = QueueBlock(world, set, complex.ownerSlot, category);
            const std::uint32_t count = QueueBlockCount(block);
            for (std::uint32_t i = 1; i < count; ++i) {
                Unit* unit = block[i].unit.get();
                if (!unit || block[i].PackedHex() != at) continue;
                if (set == UnitQueueSet::kReserve) unit->ApplyLosses(unit->strength * f);
                else LoseConstruction(*unit, f, world.worldMarket);
            }
        }
    }
}

// What a hit does to a complex beyond its own strength: its hex's links, the units at its hex, its
// stored garrison, and the other facilities of the hex, none of which may stay stronger than it.
void HitComplex(World& world, Unit& complex, float f) {
    Hex* hex = HexAt(world, complex.x, complex.y);
    if (hex) BoundLinkConditionByComplex(world, *hex, complex.strength);
    HitUnitsAtComplex(world, complex, f);
    Lose(complex.storedGarrison, f);
    if (!hex) return;
    for (std::uint8_t slot = 0; slot < kComplexSlot; ++slot) {
        Unit* facility = LiveFacilityInSlot(world, *hex, slot);
        if (facility && facility->strength > complex.strength)
            facility->ApplyLosses(facility->strength - complex.strength);
    }
}

// ---- Destruction ----

// The owner's counts of the unit and what it held of the region: a facility rejoins the links it
// carried, a covert unit gives back its special points and its place at its home base, any other
// unit but a missile leaves its active or reserve count and, lost in action, the loss tallies.
// Returns 1 when the unit counts as a lost unit.
std::int32_t CountOut(World& world, Unit& unit, Region* owner, bool inAction) {
    if (unit.unitFlags & kUnitFacility) {
        Hex* hex = HexAt(world, unit.x, unit.y);
        if (hex && ClosedToMarching(world, *hex) && (hex->linkStateConfirmed & kLinkSlotsBuilt))
            for (int slot = 0; slot < 2; ++slot) hex->ConnectLink(slot);
        return 0;
    }
    const UnitOrder& order = unit.confirmedOrder;
    if (unit.unitFlags & kUnitCovert) {
        if (!owner) return 0;
        if (order.missionFlags & kCovertMissionRunning) {
            const float points = SpecialMissionOf(world, order).costPerStrength;
            const std::int32_t share = std::clamp(TruncateToInt32(points), 0, std::int32_t(owner->specialUnitPoints));
            owner->specialUnitPoints = std::uint16_t(owner->specialUnitPoints - share);
        }
        if (const Hex* home = HexAtPacked(world, order.homeHex); home && order.homeHex != 0) {
            Unit* base = LiveFacilityInSlot(world, *home, unit.facilitySlot);
            if (base && base->ownerSlot == unit.ownerSlot && base->garrisonCount[0] != 0) {
                const std::int32_t held = base->garrisonCount[0];
                const std::int32_t place = std::clamp(TruncateToInt32(unit.targetSize), 0, held);
                base->garrisonCount[0] = std::uint8_t(held - place);
            }
        }
        return 0;
    }
    if (unit.unitFlags & kUnitMissile) return 0;
    if (owner) {
        if (inAction)
            for (std::int32_t& tally : owner->unitsLost) ++tally;
        if (std::uint16_t* count = UnitCountOf(*owner, unit)) Region::LowerCount(*count);
    }
    return 1;
}

}  // namespace

std::uint16_t* UnitCountOf(Region& region, const Unit& unit) {
    // The daily counts hold the active units and the complete reserve units of a class: a unit
    // still in production is counted with the production, and a unit without a class, a facility,
    // a missile and a covert unit nowhere.
    if ((unit.unitFlags & (kUnitFacility | kUnitMissile | kUnitCovert)) || unit.classId == 0) return nullptr;
    const int category = unit.queueIndex & 3;
    const std::uint32_t state = unit.confirmedOrder.orderState;
    if (!(state & kOrderStateInactive)) return &region.activeUnitCounts[category];
    if (!(state & kOrderStateIncomplete)) return &region.reserveUnitCounts[category];
    return nullptr;
}

float Unit::ApplyLosses(float loss) {
    const float s = strength;
    if (!(s > 0.0f)) return 0.0f;
    World& world = TheWorld();
    Region* owner = world.RegionAtSlot(ownerSlot);
    const UnitClass* c = UnitClassOf(*this);

    const float f = std::min(loss / s, 1.0f);
    unitFlags &= ~kUnitFullySupplied;
    Lose(supply, f);
    Lose(fuel, f);
    Lose(reserveSupplies, f);

    float casualties = CrewLost(owner, c, loss);
    if (casualties != 0.0f && owner) owner->AddMilitaryCasualties(casualties);

    if (!IsCarried(*this)) {
        ForEachCarried(*this, [&](Unit& carried) {
            if (carried.unitFlags & kUnitMissile) {
                if (carried.strength > 0.0f)
                    carried.strength = std::max(carried.strength - carried.strength * f, kLeastCarriedMissiles);
            } else {
                casualties += carried.ApplyLosses(f * carried.strength);
            }
        });
    }

    strength = s - loss;
    if (IsFacilityClass(c)) {
        if (facilitySlot == kComplexSlot) HitComplex(world, *this, f);
        Lose(quality, f);
    }
    ComputeCombatValues(*this);
    return casualties;
}

std::int32_t Unit::Destroy(std::int32_t noLosses) {
    World& world = TheWorld();
    Region* owner = world.RegionAtSlot(ownerSlot);
    const bool destroyedBefore = IsDestroyed(*this);
    std::int32_t lost = 0;

    if (!destroyedBefore) {
        lost = CountOut(world, *this, owner, noLosses == 0);
        CancelOrders(true);
        if (strength > 0.0f) {
            const float crew = CrewLost(owner, UnitClassOf(*this), strength);
            if (noLosses == 0 && owner) owner->AddMilitaryCasualties(crew);
        }
    }

    Hex* hex = IsPlaced() ? HexAt(world, x, y) : nullptr;
    if (hex) hex->UnlinkUnit(this);
    DetachUnitQueueEntry(*this);
    queueEntry = 0;
    confirmedOrder.orderState |= kOrderStateInactive;
    pendingOrder.orderState |= kOrderStateInactive;

    if (!IsCarried(*this)) ForEachCarried(*this, [&](Unit& carried) { lost += carried.Destroy(noLosses); });
    if (hostedAircraft != 0) UnloadAllCargo(1);

    ClearFlags3(kUnitCombatContextValid);
    strength = 0.0f;
    combatValue = 0.0f;
    combatValueNow = 0.0f;

    if (hex && !(unitFlags & kUnitMissile)) hex->RecomputePassageBits();
    RequestScreenRefresh();
    ReleaseOwned();
    if (!destroyedBefore) unitFlags2 |= kUnitPurged;
    unitFlags |= kUnitDestroyed;

    // Losing its command unit may end the region. The unit is marked destroyed first, so that the
    // disposal of a falling region's units passes it by.
    if (!destroyedBefore && classId == kCommandUnitClass && owner) {
        owner->regionFlags &= ~kRegionOwnsCommandUnit;
        owner->CheckSurvival(true, kCommandUnitLostVictoryCode, kCommandUnitLostDefeatCode);
    }
    return lost;
}

}  // namespace vt
