#include "units/update/target_choice.h"

#include "units/combat_context.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {
constexpr std::uint8_t kAirCategory = 1;
constexpr std::uint8_t kSubmarineCategory = 3;
constexpr std::uint8_t kUnboundKind = 8;  // class kind that moves as movement type 3
constexpr int kNavyCategory = 2;
// World::techEffects entries of the range of area-fire weapons.
constexpr int kRangeEffect122 = 122;
constexpr int kRangeEffect126 = 126;
}  // namespace

std::int32_t TargetAttackColumn(const Unit& target) {
    if (IsGroundedAircraft(target)) return 0;
    const UnitClass* unitClass = UnitClassOf(target);
    const std::int32_t type = unitClass ? unitClass->unitType : 0;
    if ((type == 4 || type == 5) && (target.unitFlags & kUnitAirEngaged)) return 3;
    if (type == 5 && (target.unitFlags & kUnitDogfighting)) return 4;
    return type;
}

bool IsMinorTarget(const Unit& target, std::uint8_t attackerMovementType) {
    if (target.movementType != attackerMovementType) return false;
    if (target.queueIndex == kAirCategory || target.queueIndex == kSubmarineCategory) return false;
    if (target.unitFlags & kUnitNeverExempt) return true;
    const UnitClass* unitClass = UnitClassOf(target);
    if (!unitClass) return false;
    if (unitClass->classFlags & UnitClass::ClassFlag::neverExemptFromHold) return true;
    if (unitClass->supplyPerStrength * target.strength * 0.99f > target.supply) return true;
    return unitClass->attackValues[0] == 0 && unitClass->attackValues[1] == 0;
}

void TargetRanking::Offer(Unit& candidate, float score, bool minor) {
    if (!(score > 0.0f)) return;
    Unit*& best = minor ? bestMinor : bestThreat;
    float& bestScore = minor ? minorScore : threatScore;
    if (best && !(score > bestScore || (score == bestScore && candidate.unitId < best->unitId))) return;
    best = &candidate;
    bestScore = score;
}

bool WidensArmyRange(const UnitClass& c) {
    return (c.classFlags & UnitClass::ClassFlag::areaFire) || (c.category == kAirCategory && c.kind != kUnboundKind);
}

float RangeTechEffect(const World& world, std::uint8_t slot, const UnitClass& c) {
    return world.techEffects[slot][(c.classFlags & UnitClass::ClassFlag::rangeEffect122) ? kRangeEffect122
                                                                                         : kRangeEffect126];
}

float WeaponReach(const World& world, const UnitClass& c, std::uint8_t ownerSlot, int category) {
    if (category < 0 || category > 3) return 0.0f;
    float r = c.ranges[category];
    if (r == 0.0f) return 0.0f;
    if (category != 0 || WidensArmyRange(c)) r = WidenedWeaponRange(world, r);
    if (ownerSlot != 0 && (c.classFlags & UnitClass::ClassFlag::areaFire) && (category == 0 || category == kNavyCategory))
        r = r * RangeTechEffect(world, ownerSlot, c);
    return r;
}

float WeaponReaches(const World& world, const UnitClass& c, std::uint8_t ownerSlot, float (&reaches)[4]) {
    float largest = 0.0f;
    for (int k = 0; k < 4; ++k) {
        reaches[k] = WeaponReach(world, c, ownerSlot, k);
        if (reaches[k] > largest) largest = reaches[k];
    }
    return largest;
}

bool RestsOnItsCarrier(const Unit& unit) {
    constexpr std::uint32_t kAtRestOnShip = kUnitHomeIsCarrier | kUnitLanded;
    if ((unit.unitFlags & kAtRestOnShip) != kAtRestOnShip) return false;
    const Unit* home = unit.confirmedOrder.targetUnit.get();
    return home && home->PackedPosition() == unit.PackedPosition();
}

}  // namespace vt
