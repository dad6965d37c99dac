/*
 * Works out a unit's daily cost, moves its ratings toward its region's targets and raises the
 * counters that go with them. The functions keep no state of their own: results go into the unit,
 * region, theatre or theatre area they are given or reach through a hex. The counters only grow
 * here, so a unit passed twice counts twice.
 */
#include "units/upkeep_rules.h"

#include "regions/region.h"
#include "sim/unit_cost.h"
#include "units/daily_upkeep.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kMoraleTechEffect = 8;  // World::techEffects entry of unit morale
constexpr std::uint32_t kFirstSpecialMissionWord = 50;
constexpr std::uint32_t kSpecialMissionRows = 20;

}  // namespace

// Returns a reference into one of four arrays of the region, chosen by the class's facility bit
// and `reserve`, so a caller's change lands in the region itself.
std::int32_t& DayMissileStrength(Region& region, const UnitClass& c, bool reserve) {
    const bool second = (c.carrierMask & UnitClass::kCarrierFacility) != 0;
    std::int32_t* set = reserve ? (second ? region.reserveMissileStrengthB : region.reserveMissileStrength)
                                : (second ? region.activeMissileStrengthB : region.activeMissileStrength);
    return set[c.MissileKind()];
}

const TrainingProgramme& SpecialMissionOf(const World& world, const UnitOrder& order) {
    // The subtraction is unsigned: word 69 gives row 19, while 49 wraps to a huge number and fails
    // the range check just as 70 does.
    const std::uint32_t row = order.missionWord - kFirstSpecialMissionWord;
    return world.trainingProgrammes[row < kSpecialMissionRows ? row : 0];
}

UnitClass* CountedClassOf(World& world, const Unit& unit) {
    return UnitClassOf(unit) ? &world.unitClasses[unit.unitClass] : nullptr;
}

float UnitDayUpkeep(const World& world, const Region& owner, const Unit& unit, const UnitClass& c) {
    const float weighted = UnitWeightedCost(c, owner, (unit.unitFlags & kUnitMissile) != 0);
    return UnitUpkeep(unit, weighted, DefaultUnitSize(c, world.worldMarket));
}

void DriftTowardTargets(const World& world, const Region& owner, Unit& unit) {
    const float moraleTech = world.techEffects[owner.slotIndex][kMoraleTechEffect];
    // The weights add up to 40 and 0.025 is 1/40: quality 0.5 with a raised target of 1 becomes
    // (17 + 6) / 40 = 0.575.
    unit.quality = (34.0f * unit.quality + 6.0f * moraleTech * owner.unitMoraleTarget) * 0.025f;
    unit.readiness = (25.0f * unit.readiness + 5.0f * owner.unitEfficiencyTarget) * 0.033333335f;
}

void RecordUnitStatistics(World& world, Region& region, const Unit& unit) {
    RecordUnitCargoCapacity(region, unit);
    RecordUnitClassStatistics(world, unit);
}

bool IsLocalRegion(const World& world, const Region& region) {
    return std::int32_t(region.slotIndex) == world.simulation.localSlot;
}

void CountInTheatre(World& world, const Hex& hex, UnitCountGroup group, int type) {
    // The mask keeps the column within 0 to 3; a type of 5 would count in column 1.
    world.theatres[hex.Theatre()].unitCounts[group][type & 3] += 1;
    world.theatreAreas[hex.TheatreAreaIndex()].unitCounts[group][type & 3] += 1;
}

void MarkAreaUnitsPresent(World& world, const Hex& hex) {
    SetSlotStateBits(world.theatreAreas[hex.TheatreAreaIndex()].slotStates[hex.ownerSlot], TheatreArea::kAreaUnitsPresent);
}

}  // namespace vt
