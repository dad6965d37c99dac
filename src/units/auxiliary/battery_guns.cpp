// The facility's engagement section: when its engagement countdown runs out, a facility that has
// the supplies for one shot fires at an enemy on its own hex or on one of the six around it, the
// ones ahead of its course first; finding none, it fires at the target it holds; a facility that
// reaches a hex or more then searches far for the next target to hold. A facility makes at most
// one attack per section, and every way out of the section ends in its end or in the recovery of
// disorder alone.
//
// Runs for every awake facility every few minutes: the count pass over a hex is a few flag and
// set tests, and only a hex with an eligible enemy brings combat contexts up to date.
#include "regions/region.h"
#include "units/combat_context.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/order_reset.h"
#include "units/auxiliary/facility_sections.h"
#include "units/auxiliary/side_relations.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/target_choice.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// UnitOrder::orderWord: the facility fired in this section.
constexpr std::uint32_t kFiredThisSection = 0x8000;
// UnitOrder::optionBits: the facility looks only at its own hex.
constexpr std::uint32_t kOwnHexOnly = 0x800;
// Hex::presenceBits of the four unit categories.
constexpr std::uint8_t kAnyCategoryPresent = 0xF;
constexpr int kCategories = 4;
// The hostility test without its port rule (which only a bombardment through the hex applies).
constexpr std::int32_t kNoPortRule = kDirectFire;

// Whether a unit on the chain counts toward an engagement of the hex at all: an enemy the owner
// sees that is hostile to the facility's side on this hex, or whose region the owner is at war
// with. A facility of slot 0 fights only regions it is at war with.
bool CountsOnHex(const Unit& facility, const Region& owner, const HostilityOrigin& origin, const Unit& u,
                 const Hex& hex) {
    if (!IsTargetCandidate(u) || !owner.CanSeeUnit(u)) return false;
    if (owner.confirmedState.atWarSet.Has(u.ownerSlot)) return true;
    return facility.ownerSlot != 0 && facility.IsHostileCandidate(u, hex, kNoPortRule, origin);
}

bool HoldsEligibleEnemy(const World& world, const Unit& facility, const Region& owner,
                        const HostilityOrigin& origin, const Hex& hex) {
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u))
        if (CountsOnHex(facility, owner, origin, *u, hex)) return true;
    return false;
}

// The choice pass over the hex's chain: the best-scoring enemy the facility may fire on, one that
// threatens it before a harmless one of its own movement type. A covert unit is not passed over
// here: alone on a hex it never opens the choice, beside another enemy it may be chosen.
Unit* ChooseOnHex(World& world, FacilityUpdateContext& c, const HostilityOrigin& origin, const Hex& hex) {
    Unit& facility = *c.unit;
    const UnitClass& fc = *c.unitClass;
    const Region& owner = *c.owner;
    const Unit* held = facility.confirmedOrder.missionParameter.get();
    const std::uint8_t mask = facility.confirmedOrder.targetCategories;
    CurrentCombatContext(facility);
    TargetRanking ranking;
    for (Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if (IsDestroyed(*u) || (u->unitFlags & kUnitFacility) || u->classId == 0 || !IsActive(*u) || IsCarried(*u))
            continue;
        if (!owner.CanSeeUnit(*u)) continue;
        const Hex* at = HexAt(world, u->x, u->y);
        if (!at || !facility.IsHostileCandidate(*u, *at, kNoPortRule, origin)) continue;
        const int category = u->queueIndex;
        if (category >= kCategories || !(fc.ranges[category] > 0.0f) || !(mask & (1u << category))) continue;
        const UnitClass* uc = UnitClassOf(*u);
        if (!uc) continue;

        const CombatContext& target = CurrentCombatContext(*u);
        const CombatContext& own = CurrentCombatContext(facility);
        const std::int32_t kind = AttackKindAgainst(world, facility, *u);
        // A shell through the hex must be allowed on the hex it lands on.
        const Hex& landing = target.hex ? *target.hex : *at;
        if (kind == kBombardment && landing.ownerSlot != 0 && !IsOpenWater(world, landing) &&
            !facility.IsHostileCandidate(*u, landing, kBombardment, origin))
            continue;
        float score = ShotScore(own, target, kind, TargetAttackColumn(*u));
        if (u == held) score = score * 2.0f;
        ranking.Offer(*u, score, IsMinorTarget(*u, facility.movementType));
    }
    return ranking.Chosen();
}

// The hexes beside the facility, its own first, and at most one attack on the first enemy whose
// attack is made. True when an attack was made.
bool EngageAdjacent(World& world, FacilityUpdateContext& c) {
    Unit& facility = *c.unit;
    const Region& owner = *c.owner;
    const Hex* own = HexAt(world, facility.x, facility.y);
    if (!own) return false;
    // An aircraft facility judges hostility from its home hex.
    const Hex* relation = own;
    if (facility.movementType == kAirMovement && facility.confirmedOrder.homeHex != 0)
        if (const Hex* home = HexAtPacked(world, facility.confirmedOrder.homeHex)) relation = home;
    const HostilityOrigin origin = HostilityOriginAt(world, owner, *relation);

    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    const HexCoord here(std::uint16_t(facility.x), std::uint16_t(facility.y));
    const bool ownHexOnly = (facility.confirmedOrder.optionBits & kOwnHexOnly) != 0;
    for (int i = 0; i < kNeighbourSearchHexes; ++i) {
        const HexCoord at = i == 0 ? here : HexNeighbour(shape, here, NeighbourSearchDirection(facility.facing, i));
        if (at == HexCoord()) continue;
        const Hex* hex = HexAt(world, at.x, at.y);
        if (hex && (hex->presenceBits & kAnyCategoryPresent) && HoldsEligibleEnemy(world, facility, owner, origin, *hex)) {
            if (Unit* chosen = ChooseOnHex(world, c, origin, *hex); chosen && facility.BeginCombat(chosen) != 0) {
                ++world.unitActivity.facilityAttacksAdjacent[facility.ownerSlot];
                return true;
            }
        }
        if (ownHexOnly) break;
    }
    return false;
}

// The held target is fired on while it is still on the map; one destroyed, gone into the reserve
// or taken aboard a carrier is let go with the whole engagement.
void EngageHeldTarget(World& world, Unit& facility) {
    Unit* held = facility.confirmedOrder.missionParameter.get();
    if (!held) return;
    if (!IsDestroyed(*held) && held->classId != 0 && IsActive(*held) && !IsCarried(*held)) {
        if (facility.BeginCombat(held) != 0) ++world.unitActivity.facilityAttacksHeld[facility.ownerSlot];
        return;
    }
    Disengage(facility);
}

}  // namespace

void RunFacilityEngagement(World& world, FacilityUpdateContext& c) {
    if (!c.unit || !c.unitClass || !c.owner) return;
    Unit& facility = *c.unit;
    const UnitClass& fc = *c.unitClass;

    // The gates: nothing to fire or carry, a pause after being shaken, nothing that reaches.
    if (fc.missileSupplies == 0.0f && fc.cargoCapacity == 0) {
        facility.cooldown = 0;
        RecoverFacilityDisorder(facility);
        return;
    }
    if (facility.cooldown != 0) {
        --facility.cooldown;
        facility.unitFlags &= ~kUnitUpdatedThisMinute;
        RecoverFacilityDisorder(facility);
        return;
    }
    c.longestRange = 0.0f;
    for (int q = 0; q < kCategories; ++q) {
        c.ranges[q] = facility.EffectiveRange(q);
        if (c.ranges[q] > c.longestRange) c.longestRange = c.ranges[q];
    }
    if (!(c.longestRange > 0.0f) && fc.cargoCapacity == 0) {
        RecoverFacilityDisorder(facility);
        return;
    }
    facility.confirmedOrder.orderWord &= ~kFiredThisSection;
    // Without a range, or short of the supplies for one shot, it neither fires nor searches.
    if (c.longestRange == 0.0f || facility.supply < 0.99f * fc.supplyPerStrength * facility.strength) {
        FinishFacilityEngagement(world, c);
        return;
    }

    if (!EngageAdjacent(world, c)) {
        // A facility knocked out by return fire ends its section here.
        if (IsDestroyed(facility)) return;
        EngageHeldTarget(world, facility);
        if (IsDestroyed(facility)) return;
        if (!(c.longestRange < float(world.mapHeader.hexScale))) RunFacilityTargetSearch(world, c);
    }
    if (IsDestroyed(facility)) return;
    FinishFacilityEngagement(world, c);
}

}  // namespace vt
