// Sorties: aircraft on a carrier or at a base and missiles in a launcher are held as one stock unit
// whose strength counts the pieces; a sortie splits pieces off as a new unit on the carrier's hex
// and sends it at the stock unit's target. A strike at a region the launcher is not at war with
// records the intrusion and declares war.
#include <algorithm>
#include <cstdint>

#include "regions/region.h"
#include "regions/relation_class.h"
#include "sim/diplomacy.h"
#include "sim/simulation_services.h"
#include "sim/visibility.h"
#include "units/combat_value.h"
#include "units/hex_capture.h"
#include "units/hex_chain.h"
#include "units/movement_rate.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_movement_services.h"
#include "world/float_convert.h"
#include "world/game_math.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// Unit::unitFlags.
constexpr std::uint32_t kAirborne = 0x100;
constexpr std::uint32_t kTypeDowngrade80000 = 0x80000;
constexpr std::uint32_t kTypeDowngrade80 = 0x80;
constexpr std::uint32_t kStrikeExempt = 0x20;
// UnitOrder::orderWord.
constexpr std::uint32_t kCarrierLaunching = 0x8000;
constexpr std::uint32_t kTargetSharedWithStock = 0x800;
constexpr std::uint32_t kCarrierPassesTarget = 0x200;
constexpr std::uint8_t kAirBranch = 1;
constexpr std::uint8_t kSubmarineBranch = 3;
constexpr std::int32_t kMostLaunchesPerCycle = 10;
constexpr std::uint8_t kLongestCooldown = 250;
constexpr std::uint8_t kBadWeather = 0xD;

bool InReserve(const Unit& unit) { return (unit.confirmedOrder.orderState & kOrderStateInactive) != 0; }

std::int32_t IndexOfPacked(const World& world, std::uint32_t packed) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord at = HexCoord::FromPacked(packed);
    return map.Contains(at.x, at.y) && !(at == HexCoord()) ? map.IndexOf(at) : -1;
}

bool AtWar(const Region* region, std::uint8_t slot) { return region && region->confirmedState.atWarSet.Has(slot); }

// The stock unit's mission is dropped (as a confirmed order reset), and the carrier's shared
// target with it when the carrier hands its target on.
// Neither has a pending pass to balance: each gets its refresh at 0 and loses no change that a
// command raised.
void Cancel(Unit& stock, Unit& carrier) {
    Uncounted(true, stock, OrderResetSteps(stock, true), [&] { stock.CancelOrders(true); });
    if (carrier.confirmedOrder.orderWord & kCarrierPassesTarget) {
        Uncounted(true, carrier, 2, [&] {
            carrier.SetMissionTarget(true, 0);
            carrier.SetMissionParameter(true, nullptr);
        });
    }
}

// T counts as airborne for the attack: submarines, aircraft aloft, hovering units in the air.
bool IsAirborne(const Unit& t, const UnitClass& tc) {
    if (t.queueIndex == kSubmarineBranch) return true;
    if (t.queueIndex == kAirBranch && (t.confirmedOrder.orderWord & kCarrierLaunching)) return true;
    if (t.unitFlags & kAirborne) return true;
    return tc.group == kHoveringGroup && !(t.unitFlags & kUnitLanded);
}

// The unit type the attack value is read for.
std::uint8_t AttackTypeOf(const Unit& t, const UnitClass& tc) {
    std::uint8_t k = tc.unitType;
    if (t.movementType == kAirMovement && !IsAirborne(t, tc)) k = 0;
    if ((k == 4 || k == 5) && (t.unitFlags & kTypeDowngrade80000)) k = 3;
    if (k == 5 && (t.unitFlags & kTypeDowngrade80)) k = 4;
    return k < 9 ? k : 0;
}

// The local player sees the carrier's hex (for the launch sound).
bool LocalSees(const World& world, std::int32_t hexIndex) {
    const Region* local = world.localRegion;
    if (!world.visibilityMap || !(world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar)) return true;
    if (hexIndex < 0) return false;
    return SharedSightOfHex(world, local, hexIndex) != 0;
}

// The carrier's launches of this cycle: half its strength, or its places by 24 per strength.
std::uint8_t LaunchAllowance(const Unit& carrier, const UnitClass& cc) {
    const float byPlaces = float(cc.cargoCapacity) * carrier.strength * 0.041666668f;
    const std::int32_t n = TruncateToInt32(std::max(0.5f * carrier.strength, byPlaces));
    return std::uint8_t(std::clamp(n, 1, kMostLaunchesPerCycle));
}

std::uint8_t Cooldown(const World& world, const Unit& carrier, const UnitClass& cc) {
    if (cc.missileSupplies == 0.0f && cc.cargoCapacity == 0) return 0;
    const float spirit = 35.0f / RootOrZero(carrier.quality + 0.1f) / RootOrZero(carrier.readiness + 0.1f) /
                         Root4(carrier.equipment + 1.0f);
    const float reaction = float(std::min<std::uint8_t>(cc.reaction, 10)) * 0.1f + 1.0f;
    float v = (spirit - carrier.condition * 9.0f) / reaction;
    v = std::max(v, 2.0f);
    const Hex* hex = HexAt(const_cast<World&>(world), carrier.x, carrier.y);
    if ((world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) && hex && (hex->weatherFlags & kBadWeather))
        v = v * 2.0f;
    return std::uint8_t(std::min(TruncateToInt32(v), std::int32_t(kLongestCooldown)));
}

// The stock kind a class's pieces are counted under.
int StockKindOf(const UnitClass& c) {
    if (c.classFlags2 & (F2::missileKind20000 | F2::missileKind40000)) return 0;
    return (c.classFlags2 & F2::missileKind10000) ? 2 : 3;
}

// An intrusion into region `x`: marked at once on every machine; war is posted where A runs.
void DeclareAgainst(World& world, Region& a, std::uint8_t x) {
    Region* target = world.RegionAtSlot(x);
    if (!target) return;
    target->invadedBy.Set(a.slotIndex, true);
    DiplomacyServices& diplomacy = TheDiplomacyServices();
    if (diplomacy.RunsHere(a.slotIndex)) diplomacy.PostDeclareWar(a.slotIndex, x);
}

}  // namespace

std::int32_t Unit::LaunchSortie(std::int32_t maxCount) {
    World& world = TheWorld();
    Unit* carrierUnit = carrier.get();
    const UnitClass* sc = UnitClassOf(*this);
    const UnitClass* cc = carrierUnit ? UnitClassOf(*carrierUnit) : nullptr;
    Region* a = world.RegionAtSlot(ownerSlot);
    if (!carrierUnit || !sc || !cc || !a || maxCount <= 0) return 0;
    Unit& c = *carrierUnit;
    const bool launchFacility = (c.unitFlags & kUnitFacility) && cc->facilityRole == UnitClass::kRoleLaunch;
    if (launchFacility ? !(sc->carrierMask & UnitClass::kCarrierFacility)
                       : !(sc->carrierMask & (1u << (c.queueIndex & 7))))
        return 0;
    if (strength < 1.0f) return 0;

    UnitOrder& o = confirmedOrder;
    // A stock unit aboard stands nowhere of its own: it launches from where its carrier is.
    const std::uint32_t ownHex = IsPlaced() ? PackedPosition() : c.PackedPosition();
    const std::uint32_t launchHex =
        c.movementType == kAirMovement && c.confirmedOrder.homeHex != 0 ? c.confirmedOrder.homeHex : ownHex;
    const std::int32_t h = IndexOfPacked(world, launchHex);
    if (o.missionParameter.IsNone() && o.missionTarget == 0) {
        o.missionParameter = c.confirmedOrder.missionParameter;
        o.missionTarget = c.confirmedOrder.missionTarget;
        o.orderWord = (o.orderWord & ~kTargetSharedWithStock) | (c.confirmedOrder.orderWord & kTargetSharedWithStock);
    }
    const bool hexStrike = (sc->classFlags & F::areaFire) != 0;

    Unit* t = o.missionParameter.get();
    if (!o.missionParameter.IsNone() && !t) {  // the target has gone
        Cancel(*this, c);
        return 0;
    }
    if (t) {
        const UnitClass* tc = UnitClassOf(*t);
        if ((t->unitFlags & kUnitDestroyed) || t->classId == 0 || !tc || InReserve(*t) || IsCarried(*t)) {
            Cancel(*this, c);
            return 0;
        }
        const std::uint8_t u = t->ownerSlot;
        if ((world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) && u != ownerSlot &&
            !t->spottedBy.Has(ownerSlot) && !a->SharedSightings().Has(u) &&
            !t->spottedBy.Intersects(a->SharedSightings())) {
            Cancel(*this, c);
            return 0;
        }
        if (u == 0 || u == ownerSlot || RelationClassOf(*a, u) == kRelationAllied) {
            Cancel(*this, c);
            return 0;
        }
        const std::int32_t m = IndexOfPacked(world, t->PackedPosition());
        if (h < 0 || m < 0 || !IsHostileAt(world, u, m, ownerSlot, h, t)) {
            Cancel(*this, c);
            return 0;
        }
        // A ground strike at a hex of a third region needs a war with it (or its master).
        const Hex& mh = world.hexes[m];
        const Region* mr = world.RegionAtSlot(mh.ownerSlot);
        const std::uint8_t mSlot = mh.ownerSlot == u ? 0 : mh.ownerSlot;
        const Region* master = mr && mh.ownerSlot != 0 ? mr->FindMaster() : nullptr;
        const std::uint8_t mm = master && master->slotIndex != u ? master->slotIndex : 0;
        const bool mIsLand = !world.terrainTypes[mh.TerrainIndex()].IsWater();
        if (hexStrike && !IsAirborne(*t, *tc) && mSlot != 0 &&
            (mIsLand || LiveFacilityInSlot(world, mh, kComplexSlot))) {
            const Hex& nh = world.hexes[h];
            const std::uint8_t hs = nh.ownerSlot;
            auto anyAtWarWith = [&](std::uint8_t x, bool withA) {
                return (withA && AtWar(a, x)) || AtWar(world.RegionAtSlot(hs), x);
            };
            if (!anyAtWarWith(mSlot, true) && !(mm != 0 && anyAtWarWith(mm, false))) {
                Cancel(*this, c);
                return 0;
            }
        }
        o.missionTarget = t->PackedPosition();
        if (sc->attackValues[AttackTypeOf(*t, *tc)] == 0) return 0;
    }

    if (o.missionTarget == 0) {
        Cancel(*this, c);
        return 0;
    }
    const std::uint32_t p = o.missionTarget;
    const std::int32_t pIndex = IndexOfPacked(world, p);
    if (pIndex < 0) {
        Cancel(*this, c);
        return 0;
    }
    const Hex& ph = world.hexes[pIndex];
    if (!t && !hexStrike && !LiveFacilityInSlot(world, ph, kComplexSlot)) {
        Cancel(*this, c);
        return 0;
    }

    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    if (HexDistance(map, HexCoord::FromPacked(c.PackedPosition()), HexCoord::FromPacked(p)) > stepMinutes) return 0;

    const std::uint32_t relationToP = RelationClassOf(*a, ph.ownerSlot);
    if (!hexStrike && !t) {
        if (relationToP == kRelationSelf || relationToP == kRelationAllied || sc->attackValues[2] == 0) {
            Cancel(*this, c);
            return 0;
        }
    }
    if (hexStrike) {
        std::int32_t tally[16] = {};
        if (ph.presenceBits & Hex::kPresenceUnitMask) {
            for (const Unit* u = FirstUnitOnHex(world, ph); u; u = NextUnitOnHex(*u)) {
                if (u->unitFlags & (kUnitFacility | kUnitDestroyed | kStrikeExempt)) continue;
                if (u->classId == 0 || InReserve(*u) || !UnitClassOf(*u)) continue;
                int r = 2;
                if (h >= 0 && IsHostileAt(world, u->ownerSlot, pIndex, ownerSlot, h, u)) r = 3;
                else if (u->ownerSlot == ownerSlot) r = 0;
                else if (a->confirmedState.alliedSet.Has(u->ownerSlot)) r = 1;
                else if (AtWar(a, u->ownerSlot)) r = 3;
                tally[(u->queueIndex & 3) + 4 * r] += 1;
            }
        }
        if (tally[12] == 0 && tally[14] == 0 &&
            (relationToP == kRelationSelf || relationToP == kRelationAllied)) {
            Cancel(*this, c);
            return 0;
        }
        for (const int i : {0, 2, 4, 6, 8, 10})
            if (tally[i] != 0) return 0;
    }

    // The carrier's launch cycle.
    c.confirmedOrder.orderWord |= kCarrierLaunching;
    c.unitFlags &= ~kUnitLanded;
    if (c.launchesLeft == 0) c.launchesLeft = LaunchAllowance(c, *cc);
    const std::int32_t n = std::min({maxCount, std::int32_t(c.launchesLeft), TruncateToInt32(strength)});
    c.launchesLeft = n < c.launchesLeft ? std::uint8_t(c.launchesLeft - n) : 0;
    if (c.launchesLeft == 0) c.cooldown = Cooldown(world, c, *cc);
    c.equipment = c.equipment + 0.001f;
    c.unitFlags &= ~kUnitFullySupplied;

    const std::int32_t cIndex = IndexOfPacked(world, c.PackedPosition());
    if (a == world.localRegion || LocalSees(world, cIndex)) {
        TheSimulationServices().PlayMilitarySound(sc->soundNumbers[0], ownerSlot, 0, c.PackedPosition());
        if (a == world.localRegion) world.simulation.lastNewsHex = c.PackedPosition();
    }

    strength = strength - float(n);
    if (strength < 1.0f) strength = 0.0f;
    a->stockedUnits[StockKindOf(*sc)] -= n;

    // The pieces set off as a unit of their own.
    UnitMovementServices& movement = TheUnitMovementServices();
    if (Unit* sortie = a->SpawnUnit(classId, n, 0, false)) {
        UnitOrder& so = sortie->confirmedOrder;
        so.missionTarget = o.missionTarget;
        so.missionParameter = o.missionParameter;
        so.orderWord = o.orderWord;
        so.missionFlags = o.missionFlags;
        so.orderFlags = o.orderFlags;
        so.optionBits = o.optionBits;
        sortie->facing = c.facing;
        sortie->aimAngle = c.facing;
        ComputeMovementFigures(world, *sortie, *sc);
        if (movement.PlaceAtHex(*sortie, c.PackedPosition())) movement.SetMoveOrder(*sortie, o.missionTarget);
        else return n;
    }

    // War with the region struck, unless it is already an enemy by the hostility tests.
    const std::uint32_t warHex =
        movementType == kAirMovement && o.homeHex != 0 ? o.homeHex : c.PackedPosition();
    const std::int32_t nIndex = IndexOfPacked(world, warHex);
    if (nIndex < 0) return n;
    if (!hexStrike && t) {
        if (!IsHostileAt(world, t->ownerSlot, pIndex, ownerSlot, nIndex, t)) DeclareAgainst(world, *a, t->ownerSlot);
    } else if (ph.ownerSlot != 0) {
        if (!IsHostileAt(world, ph.ownerSlot, pIndex, ownerSlot, nIndex, nullptr))
            DeclareAgainst(world, *a, ph.ownerSlot);
    }
    return n;
}

}  // namespace vt
