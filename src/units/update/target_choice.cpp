/*
 * Scores and ranks the hostile units that a search puts forward, and stores the winner in the
 * searching unit's order. A score is an attack value over a defence value, with the attack column
 * picked from the target's type and present state. TargetRanking keeps the best threat apart from
 * the best minor target, so a weak threat still beats a high-scoring minor one. HoldSearchedTarget
 * then writes the choice into the confirmed order, where AttackValueAgainst finds it again and
 * favours it.
 */
#include "units/update/target_choice.h"

#include <iterator>

#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/float_convert.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {
constexpr std::uint8_t kAirCategory = 1;
constexpr std::uint8_t kSubmarineCategory = 3;
constexpr std::int32_t kAttackColumns = 12;
// A reach beyond this many hexes covers any map.
constexpr float kLongestReachInHexes = 1.0e9f;
// UnitOrder::orderWord: a target given by an order, kept when a search finds none.
constexpr std::uint32_t kOrderedTargetBits = 0x2FF00;
}  // namespace

bool IsTargetCandidate(const Unit& unit) {
    return !(unit.unitFlags & (kUnitFacility | kUnitCovert | kUnitDestroyed)) && unit.classId != 0 && IsActive(unit);
}

bool IsOpenWater(const World& world, const Hex& hex) {
    return world.terrainTypes && world.terrainTypes[hex.TerrainIndex()].IsWater() &&
           !LiveFacilityInSlot(world, hex, kComplexSlot);
}

float ShotScore(const CombatContext& attacker, const CombatContext& target, std::int32_t kind, std::int32_t column) {
    // The column is checked even for an assault, which does not read it, so a bad column gives 0
    // there too; AttackValueAgainst ignores the column for an assault.
    if (column < 0 || column >= std::int32_t(std::size(attacker.attack)) || kind < 0 ||
        kind >= std::int32_t(std::size(target.defence)))
        return 0.0f;
    return AttackQuotient(kind == kAssault ? attacker.assaultAttack : attacker.attack[column], target.defence[kind]);
}

std::int32_t TargetAttackColumn(const Unit& target) {
    if (IsGroundedAircraft(target)) return 0;
    const UnitClass* unitClass = UnitClassOf(target);
    const std::int32_t type = unitClass ? unitClass->unitType : 0;
    // Tested before dogfighting, so a type 5 target with both flags gives 3, not 4.
    if ((type == 4 || type == 5) && (target.unitFlags & kUnitAirEngaged)) return 3;
    if (type == 5 && (target.unitFlags & kUnitDogfighting)) return 4;
    return type;
}

bool IsMinorTarget(const Unit& target, std::uint8_t attackerMovementType) {
    if (target.movementType != attackerMovementType) return false;
    if (target.queueIndex == kAirCategory || target.queueIndex == kSubmarineCategory) return false;
    // Comes before the class lookup, so a flagged unit is minor even when it has no class.
    if (target.unitFlags & kUnitNeverExempt) return true;
    const UnitClass* unitClass = UnitClassOf(target);
    if (!unitClass) return false;
    if (unitClass->classFlags & UnitClass::ClassFlag::neverExemptFromHold) return true;
    // With 2 supplies per strength point and strength 10 the limit is 19.8: a unit holding 19 is
    // minor, one holding exactly 20 is not.
    if (unitClass->supplyPerStrength * target.strength * 0.99f > target.supply) return true;
    return unitClass->attackValues[0] == 0 && unitClass->attackValues[1] == 0;
}

void TargetRanking::Offer(Unit& candidate, float score, bool minor) {
    // Written as a negation so that a score that is not a number is turned away as well.
    if (!(score > 0.0f)) return;
    Unit*& best = minor ? bestMinor : bestThreat;
    float& bestScore = minor ? minorScore : threatScore;
    // The tie on unit id makes the result independent of the order in which candidates are
    // offered.
    if (best && !(score > bestScore || (score == bestScore && candidate.unitId < best->unitId))) return;
    best = &candidate;
    bestScore = score;
}

std::int32_t SearchReachInHexes(float reach, std::int32_t hexScale) {
    if (reach == 0.0f || hexScale <= 0) return 0;
    const float hexes = reach / float(hexScale);
    // A reach of 25 at scale 10 gives 2.5, cut to 2, plus 1: 3 hexes. The cap is applied before
    // the conversion, so the result fits 32 bits.
    return (hexes < kLongestReachInHexes ? TruncateToInt32(hexes) : TruncateToInt32(kLongestReachInHexes)) + 1;
}

// The 64-bit product matters from d = 46341 on, where d x d passes the 32-bit range. Adding 1
// keeps the divisor above 0 at distance 0.
float SearchDistanceDivisor(std::int32_t d) { return float(std::int64_t(d) * d + 1); }

bool EngagesCategoryOf(const Unit& attacker, const Unit& target) {
    // The range test must come first, as it bounds the shift. Category 2 reads the bit of value 4.
    return target.queueIndex < 8 && (attacker.confirmedOrder.targetCategories >> target.queueIndex & 1u);
}

float AttackValueAgainst(Unit& attacker, Unit& target, std::int32_t kind) {
    const CombatContext& its = CurrentCombatContext(target);
    const CombatContext& own = CurrentCombatContext(attacker);
    const std::int32_t column = TargetAttackColumn(target);
    const float attack =
        kind == kAssault ? own.assaultAttack : column >= 0 && column < kAttackColumns ? own.attack[column] : 0.0f;
    float value = AttackQuotient(attack, its.defence[kind & 3]);
    // A held target worth 1.5 counts as 3 and so outranks a rival worth 2, which keeps the unit
    // from switching over small differences.
    if (attacker.confirmedOrder.missionParameter == target.Handle()) value = value * 2.0f;
    return value;
}

bool HoldSearchedTarget(Unit& unit, Unit* best) {
    UnitOrder& order = unit.confirmedOrder;
    if (best) {
        if (order.missionParameter == best->Handle()) return false;
        order.missionParameter = best->Handle();
        order.missionTarget = best->PackedPosition();
        return true;
    }
    // Reached only when nothing was found: a found target replaces even an ordered one.
    if (order.orderWord & kOrderedTargetBits) return false;
    if (!order.missionParameter.IsNone() || order.missionTarget != 0) Disengage(unit);
    // Also false after a target was dropped, so the caller cannot tell that from no change.
    return false;
}

bool RestsOnItsCarrier(const Unit& unit) {
    constexpr std::uint32_t kAtRestOnShip = kUnitHomeIsCarrier | kUnitLanded;
    // Both flags must be set, hence the comparison with the whole mask.
    if ((unit.unitFlags & kAtRestOnShip) != kAtRestOnShip) return false;
    const Unit* home = unit.confirmedOrder.targetUnit.get();
    return home && home->PackedPosition() == unit.PackedPosition();
}

}  // namespace vt
