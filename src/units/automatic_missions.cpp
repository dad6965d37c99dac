// The automatic mission of an idle, fit land or sea unit: it advances one hex at a time on its own,
// toward enemy ground and its complexes and away from forces it cannot match. Each of the six
// neighbouring hexes is scored by who owns it and the ground around it, the strength of the hostile
// units there, the supply level, the step's cost, the unit's facing and a little chance; the unit
// moves into the best. Where its forces would only about match the enemy's, its region is asked
// for support. A land unit on hostile or unsupplied ground is first sent back to base.
//
// Draws from the world generator in a fixed order (one at the start, one per candidate that
// scores, one more for the facing term when the tanks are well filled), so every machine moves
// the same units the same way. Allocation-free.
#include <cmath>

#include "regions/region.h"
#include "units/combat_context.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/hex_path_finder.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "units/update/target_choice.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using F2 = UnitClass::ClassFlag2;

// UnitOrder::orderWord: a move under way; the mission bits that make a near goal final.
constexpr std::uint32_t kGoalBits = 0xFF0000;
constexpr int kReturnOption = 6;
constexpr int kAssaultValue = 8;  // the assault value among the attack values
// Region events asking for support: land and sea, with amount and value.
constexpr std::int32_t kLandSupportEvent = 2;
constexpr std::int32_t kSeaSupportEvent = 7;
constexpr std::int32_t kSupportAmount = 1500;
constexpr std::int32_t kSupportValue = 4;
constexpr float kPi = 3.1415927f;

// What the automatic mission needs of the unit, its region and the map for one search.
struct Search {
    World& world;
    Unit& unit;
    const UnitClass& unitClass;
    const Region& region;
    const SlotSet* access;
    HexMapShape map;
    HexStepCosts steps;
    std::uint32_t ownHex;
    std::uint8_t movementType;
    // The hex the step costs were last prepared for: the search prices six steps out of each hex
    // it looks from in a row, and nothing on the map changes while it runs.
    std::int32_t leftIndex = -1;

    // The step from hex `from` into its neighbour `to` (direction d), 0 when the unit cannot make it.
    std::int32_t Step(HexCoord from, HexCoord to, int d) {
        const Hex& target = world.hexes[map.IndexOf(to)];
        if (!steps.MayEnter(access, target)) return 0;
        const std::int32_t fromIndex = map.IndexOf(from);
        if (fromIndex != leftIndex) {
            steps.Leave(fromIndex);
            leftIndex = fromIndex;
        }
        return steps.CostTo(d, map.IndexOf(to));
    }
    // The cost of standing on hex `at` (its terrain lowered by what stands on it).
    std::int32_t StandCost(HexCoord at) const {
        const Hex& hex = world.hexes[map.IndexOf(at)];
        const std::int32_t value = world.terrainTypes[hex.TerrainIndex()].StepValue(unitClass.group);
        if (unitClass.group == kFixedWingMoveClass || unitClass.group == kRotaryMoveClass) return value;
        return LowerByHexOffers(world, map.IndexOf(at), unitClass.group, value);
    }
    // Ground of a region other than the unit's own and its allies that is hostile to the unit
    // where it stands.
    bool IsHostileGround(const Hex& hex, HexCoord at) const {
        const std::uint8_t x = hex.ownerSlot;
        if (x == 0 || x == region.slotIndex || region.confirmedState.alliedSet.Has(x)) return false;
        return region.IsHexOwnerHostileAt(ownHex, at.Packed());
    }
    bool IsSea() const { return movementType == kSeaMovement; }
};

// What a complex of the hex adds to the score: a base, a city or an industrial complex.
std::int32_t ComplexBonus(const World& world, const Hex& hex, std::int32_t base, std::int32_t city,
                          std::int32_t industry) {
    const Unit* complex = LiveFacilityInSlot(world, hex, kComplexSlot);
    const UnitClass* c = complex ? UnitClassOf(*complex) : nullptr;
    if (!c) return 0;
    if (c->classFlags2 & F2::base) return base;
    if (c->classFlags2 & F2::city) return city;
    if (c->classFlags2 & F2::industrial) return industry;
    return 0;
}

// The hostile units on X that the unit would meet, with the sums of how each side's attacks
// weigh against the other's defence.
struct Balance {
    std::int32_t count = 0;
    float ours = 0.0f;    // the unit's attack over their defence, summed
    float theirs = 0.0f;  // their attack over the unit's defence, summed
};

void WeighHostileUnits(Search& s, const Hex& x, HexCoord at, bool candidateProtected, Balance& balance) {
    const Unit& v = s.unit;
    const UnitClass& vc = s.unitClass;
    const bool xProtected = IsProtectedHex(s.world, x);
    for (const Unit* e = FirstUnitOnHex(s.world, x); e; e = NextUnitOnHex(*e)) {
        if (!IsTargetCandidate(*e) || e->queueIndex != v.queueIndex) continue;
        const UnitClass* ec = UnitClassOf(*e);
        if (!ec || !s.region.CanSeeUnit(*e) || !s.region.IsUnitHostileAt(*e, s.ownHex, at.Packed())) continue;
        ++balance.count;
        const float a1 = xProtected ? float(vc.attackValues[kAssaultValue])
                                    : float(vc.attackValues[ec->unitType & 7]) * v.strength * v.quality;
        const float d1 = float(ec->defenceValues[AttackKindAgainst(s.world, v, *e) & 3]) * e->strength * e->quality;
        balance.ours += AttackQuotient(a1, d1);
        const float a2 = candidateProtected ? float(ec->attackValues[kAssaultValue])
                                            : float(ec->attackValues[vc.unitType & 7]) * e->strength * e->quality;
        const float d2 = float(vc.defenceValues[AttackKindAgainst(s.world, *e, v) & 3]) * v.strength * v.quality;
        balance.theirs += AttackQuotient(a2, d2);
    }
}

// The score of the neighbour `n` in direction d, or nothing when the unit cannot step there.
struct Candidate {
    bool exists = false;
    std::int32_t score = 0;
    bool asksSupport = false;
};

Candidate ScoreNeighbour(Search& s, HexCoord from, HexCoord n, int d, bool fuelOk) {
    Candidate out;
    const std::int32_t stepCost = s.Step(from, n, d);
    if (stepCost == 0) return out;
    out.exists = true;
    const Hex& nHex = s.world.hexes[s.map.IndexOf(n)];
    std::int32_t levels = nHex.spreadLevel;
    const bool nProtected = IsProtectedHex(s.world, nHex);
    const std::uint8_t own = s.region.slotIndex;

    std::int32_t score;
    if (nHex.ownerSlot == 0) {
        score = s.IsSea() && fuelOk ? 20 : -1500;
    } else if (s.IsHostileGround(nHex, n)) {
        score = nHex.claimSlot == own ? 1500 : 500;
        score += ComplexBonus(s.world, nHex, 1500, 1000, 750);
    } else {
        score = s.IsSea() && fuelOk ? 20 : nHex.spreadLevel < 6 ? -1500 : 0;
    }

    Balance balance;
    for (int i = 0; i <= kHexDirectionCount; ++i) {
        const HexCoord x = i < kHexDirectionCount ? HexNeighbour(s.map, n, i) : n;
        if (x.Packed() == 0) continue;
        const std::int32_t cost = i < kHexDirectionCount ? s.Step(n, x, i) : s.StandCost(n);
        if (cost == 0) continue;
        const Hex& xHex = s.world.hexes[s.map.IndexOf(x)];
        levels += xHex.spreadLevel;
        if (!s.IsHostileGround(xHex, x)) continue;
        score += xHex.claimSlot == own ? 300 : 200;
        score += ComplexBonus(s.world, xHex, 1000, 500, 200);
        WeighHostileUnits(s, xHex, x, nProtected, balance);
    }

    if (score != 0) {
        if (!s.IsSea()) score += levels;
        score += 200 - stepCost;
        if (std::int32_t(s.world.simulation.Draw() % 6) == d) score += 25;
        if (fuelOk) {
            const std::uint32_t r = s.world.simulation.Draw();
            const std::int32_t chance = std::int32_t(r & 15) + 20;
            if (d == FacingDirection(s.unit.facing)) {
                score += chance;
            } else {
                const float delta = kPi - std::fabs(kPi - std::fabs(kHexDirectionBearings[d] - s.unit.facing));
                score += chance - TruncateToInt32(20.0f * delta * delta);
            }
        }
    }
    if (balance.count > 0) {
        const float average = balance.ours / float(balance.count);
        if (average > balance.theirs) {
            score += 1500;
        } else if (average > 0.5f * balance.theirs) {
            score += 750;
            out.asksSupport = true;
        } else {
            score -= 5000;
        }
    }
    out.score = score;
    return out;
}

// A unit that cannot afford to advance: no tanks or stores, less than half of either, laden,
// disrupted, demoralised, or already about to reach its goal.
bool Unfit(const World& world, const Unit& v, const UnitClass& c) {
    const float fuelCapacity = c.missileFuel * v.strength;
    const float supplyCapacity = c.missileSupplies * v.strength;
    if (fuelCapacity == 0.0f || supplyCapacity == 0.0f) return true;
    if (v.fuel / fuelCapacity < 0.5f || v.supply / supplyCapacity < 0.5f || v.supply == 0.0f) return true;
    if (!v.firstCarried.IsNone() || v.damage > 0.2f || v.readiness < 0.2f) return true;
    const UnitOrder& o = v.confirmedOrder;
    return (o.orderWord & kGoalBits) != 0 &&
           HexDistanceBetween(world, v.PackedPosition(), o.destination.Packed()) < 2;
}

// A land unit on ground at war with its region or without supply goes back to base, unless it is
// already moving onto ground its region may use; false when it keeps that move and does nothing
// else.
bool LeaveBadGround(World& world, Unit& v, const Region& region) {
    const Hex* hex = HexAt(world, v.x, v.y);
    if (!hex || (!region.confirmedState.atWarSet.Has(hex->ownerSlot) && hex->spreadLevel != 0)) return true;
    UnitOrder& o = v.confirmedOrder;
    if (o.orderWord & kOrderWordMoveUnderWay) {
        const Hex* goal = HexAtPacked(world, o.destination.Packed());
        const std::uint8_t goalOwner = goal ? goal->ownerSlot : 0;
        if (goalOwner == region.slotIndex) return false;
        if ((region.confirmedState.policyFlags & kPolicyUseGrantedAccess) &&
            region.confirmedState.accessSets[kLandMovement].Has(goalOwner))
            return false;
    }
    v.ReturnToBase(false, true, 0, 15);
    v.confirmedOrder.SetOption(kReturnOption, 1);
    return true;
}

}  // namespace

void Unit::SeekMissionTarget(const SlotSet* accessMask) {
    World& world = TheWorld();
    const UnitClass* c = UnitClassOf(*this);
    const Region* region = world.RegionAtSlot(ownerSlot);
    if (!c || !region || !world.hexes || !world.terrainTypes || !IsPlaced()) return;
    if (movementType == kLandMovement && !LeaveBadGround(world, *this, *region)) return;
    if (Unfit(world, *this, *c)) return;

    world.simulation.Draw();  // the first draw of a search is not used
    HexStepRules rules;
    rules.moveClass = movementType == kSeaMovement ? kSeaMoveClass : c->group;
    rules.ownerSlot = ownerSlot;
    Search s{world, *this, *c, *region, accessMask, HexMapShape::Of(world.mapHeader), HexStepCosts(world, rules),
             PackedPosition(), movementType};
    const HexCoord at{std::uint16_t(x), std::uint16_t(y)};
    const bool fuelOk = fuel > 0.75f * (c->missileFuel * strength);

    std::int32_t bestScore = 0;
    HexCoord best;
    bool support = false;
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const HexCoord n = HexNeighbour(s.map, at, d);
        if (n.Packed() == 0) continue;
        const Candidate candidate = ScoreNeighbour(s, at, n, d, fuelOk);
        if (!candidate.exists) continue;
        support = support || candidate.asksSupport;
        if (candidate.score > bestScore) {
            bestScore = candidate.score;
            best = n;
        }
    }
    if (best.Packed() == 0) return;

    SetMoveOrder(best.Packed(), false, true, nullptr);
    ++world.unitActivity.automaticMoves;
    if (support) {
        world.PostRegionEvent(region->slotIndex, movementType == kSeaMovement ? kSeaSupportEvent : kLandSupportEvent,
                              kSupportAmount, best.Packed(), kSupportValue, nullptr);
        ++world.unitActivity.supportEventsPosted;
    }
}

}  // namespace vt
