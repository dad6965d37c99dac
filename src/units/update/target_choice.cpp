#include "units/update/target_choice.h"

#include <iterator>

#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {
constexpr std::uint8_t kAirCategory = 1;
constexpr std::uint8_t kSubmarineCategory = 3;
}  // namespace

bool IsTargetCandidate(const Unit& unit) {
    return !(unit.unitFlags & (kUnitFacility | kUnitCovert | kUnitDestroyed)) && unit.classId != 0 && IsActive(unit);
}

bool IsOpenWater(const World& world, const Hex& hex) {
    return world.terrainTypes && world.terrainTypes[hex.TerrainIndex()].IsWater() &&
           !LiveFacilityInSlot(world, hex, kComplexSlot);
}

float ShotScore(const CombatContext& attacker, const CombatContext& target, std::int32_t kind, std::int32_t column) {
    if (column < 0 || column >= std::int32_t(std::size(attacker.attack)) || kind < 0 ||
        kind >= std::int32_t(std::size(target.defence)))
        return 0.0f;
    return AttackQuotient(kind == kAssault ? attacker.assaultAttack : attacker.attack[column], target.defence[kind]);
}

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

bool RestsOnItsCarrier(const Unit& unit) {
    constexpr std::uint32_t kAtRestOnShip = kUnitHomeIsCarrier | kUnitLanded;
    if ((unit.unitFlags & kAtRestOnShip) != kAtRestOnShip) return false;
    const Unit* home = unit.confirmedOrder.targetUnit.get();
    return home && home->PackedPosition() == unit.PackedPosition();
}

}  // namespace vt
