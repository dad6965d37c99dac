// A unit acting on its own, on its long countdown: a demoralised unit may go over to the enemy it
// is fighting; a weak, empty or ill-supplied unit gives up its mission and goes home; land and sea
// units that run short ask their computer player for supplies; naval transports gather army units
// at the home port; an idle unit looks for a target on an automatic mission; units left without
// orders for weeks are sent home, and computer-led units that stay idle longer are disbanded. An
// overfull stack is thinned out on the way.
//
// Runs for many units each minute: nothing here allocates.
#include <cstdint>

#include "regions/region.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "units/update/minute_update.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;

constexpr std::uint16_t kNeverActsClass = 6001;
constexpr std::uint32_t kDefectionNews = 486;
constexpr std::int32_t kIdleGateDays = 90;

// Unit::unitFlags.
constexpr std::uint32_t kUnitStopsShort = 0x1;          // with the return: stopped on the way
constexpr std::uint32_t kUnitReturning = 0x800000;      // going back to a base
constexpr std::uint32_t kUnitGoHome = kUnitReturning | kUnitStopsShort;
constexpr std::uint32_t kUnitHeldBack = 0x440000;
// Unit::unitFlags2.
constexpr std::uint32_t kUnitHaltedShort = 0x2;         // stopped short of its destination
constexpr std::uint32_t kUnitSupplyRequestPosted = 0x8;  // cleared by the resupply
constexpr std::uint32_t kUnitIdleWarned = 0x8000;
// UnitOrder::orderWord.
constexpr std::uint32_t kOrderWordAttacked = 0x8000;
constexpr std::uint32_t kGoHomeFillUp = 0x2000006;     // back to an own base and fill up
constexpr std::uint32_t kGoBackFillUp = 0x2000002;     // back to any base and fill up
constexpr std::uint32_t kGoHomeIdle = 0x6;
// UnitOrder::optionBits.
constexpr std::uint32_t kOptionNoInitiative = 0x40000000;
// UnitOrder::options: the initiative step, the mission speed bits, the retreat threshold.
constexpr int kInitiativeOption = 3;
constexpr std::uint32_t kMissionSpeedBits = 0x3000;
constexpr int kRetreatOption = 8;
// RegionState::policyFlags.
constexpr std::uint32_t kPolicyGatherAtHomePort = 0x4000;
// Region events the computer player reads.
constexpr std::int32_t kEventSupplyHex = 2;
constexpr std::int32_t kEventLandSupplies = 3;
constexpr std::int32_t kEventNavalSupplies = 6;

constexpr std::uint32_t kNavalHomeBase = 2;
constexpr float kTransportLiftAbove = 100.0f;

bool IsStanding(const Unit& u) { return !IsDestroyed(u) && u.classId != 0 && IsActive(u) && !IsCarried(u); }

bool HasStandingMission(const UnitOrder& o) { return std::int32_t(o.missionWord) > 0; }

struct Initiative {
    World& world;
    MinuteUpdateContext& c;
    Unit& unit;
    const UnitClass& uc;
    UnitOrder& o;

    Region& Owner() const { return *c.owner; }
    const RegionState& Policy() const { return c.owner->confirmedState; }

    bool Weak() const {
        const float share = 0.8f - 0.2f * float(o.Option(kRetreatOption));
        return unit.strength < share * unit.targetSize;
    }
    bool ShortOfSupplies() const { return unit.supply < uc.supplyPerStrength * unit.strength * 0.99f; }
    bool EmptyTransport() const {
        return uc.liftCapacity * unit.strength > 0.0f && unit.reserveSupplies < 1.0f && !IsCarried(unit) &&
               unit.firstCarried.IsNone();
    }
    bool OnOwnSupply() const { return c.ownHexPassable && c.supplyLevel >= 4; }

    // Whether more than `limit` minutes have passed since the unit's last order. A last order
    // stamped after the current minute (a clock set back by a loaded game) is no idleness.
    bool IdleLongerThan(std::int64_t limit) const {
        const std::uint32_t now = world.simulation.minute;
        if (now < unit.orderMinute) return false;
        return std::int64_t(now - unit.orderMinute) > limit;
    }
    bool PastIdleGate() const { return world.simulation.daysElapsed > kIdleGateDays; }

    void GoHome(std::uint32_t bits) {
        unit.CancelOrders(true);
        o.orderWord |= bits;
        unit.unitFlags |= kUnitGoHome;
    }

    void PostEvent(std::int32_t kind, std::int32_t amount, std::uint32_t hex, std::int32_t value) {
        world.PostRegionEvent(unit.ownerSlot, kind, amount, hex, value, nullptr);
    }

    // Goes over to the enemy it fights when morale has broken at home. False when the update ends.
    bool Defect(bool& defected) {
        const Region& owner = Owner();
        if (!(owner.civapproval < 0.17f - 0.1f * unit.readiness)) return true;
        if (!(owner.milapproval < 0.2f - 0.1f * unit.quality)) return true;
        if (!(o.orderWord & kOrderWordAttacked) || (uc.classFlags & F::neverDefender) || unit.classId == kNeverActsClass)
            return true;
        const Unit* enemy = unit.linkedUnit.get();
        if (!enemy || enemy->ownerSlot == unit.ownerSlot) return true;
        Region* side = world.RegionAtSlot(enemy->ownerSlot);
        const UnitClass* ec = UnitClassOf(*enemy);
        if (!side || side->regionType == kRegionEmpty || !ec || (ec->classFlags & F::neverDefender)) return true;
        if (enemy->queueIndex != unit.queueIndex || !(enemy->supply > 0.0f)) return true;

        const std::uint8_t to = enemy->ownerSlot;
        c.owner->PostNewsToAll(kDefectionNews, kDefectionNews, kDefectionNews, kDefectionNews, unit.ownerSlot,
                               unit.unitId, to, 0, 0, 0);
        unit.ChangeOwner(to, 0, 0);
        ++world.unitActivity.unitsDefected;
        if (IsDestroyed(unit)) return false;
        c.owner = side;
        o.optionBits &= ~kOptionNoInitiative;
        GoHome(kGoHomeFillUp);
        unit.supply = 0.0f;
        defected = true;
        return true;
    }

    void AirInitiative() {
        if ((o.homeHex != 0 && o.destination.Packed() == o.homeHex) || (unit.unitFlags & kUnitReturning)) return;
        if (Weak())
            GoHome(kGoHomeFillUp);
        else if (EmptyTransport() && !(o.orderWord & kOrderWordAttacked))
            GoHome(kGoBackFillUp);
        const std::int64_t period = (unit.unitFlags2 & kUnitHaltedShort) ? 2880 : 20160;
        if (!HasStandingMission(o) && !(Policy().policyFlags & kPolicyGatherAtHomePort) && PastIdleGate() &&
            IdleLongerThan(period + 5760 * std::int64_t(Policy().defcon)))
            GoHome(kGoHomeIdle);
    }

    // The supply events of a land unit that stays or goes: its own hex and, from difficulty 2 on,
    // its six neighbours, then the request for supplies.
    void AskForSupplies() {
        if (unit.movementType != kLandMovement || (unit.unitFlags2 & kUnitSupplyRequestPosted)) return;
        if (!ShortOfSupplies() && !(o.orderWord & kOrderWordAttacked)) return;
        const std::uint32_t here = unit.PackedPosition();
        PostEvent(kEventSupplyHex, 2000, here, 4);
        if (world.gameSetup.effectiveDifficulty[0] >= 2) {
            const HexMapShape map = HexMapShape::Of(world.mapHeader);
            const HexCoord at = HexCoord::FromPacked(here);
            for (int d = kHexDirectionCount - 1; d >= 0; --d)
                PostEvent(kEventSupplyHex, 2000, HexNeighbour(map, at, d).Packed(), 4);
        }
        PostEvent(kEventLandSupplies, 5000, here, 2);
        unit.unitFlags2 |= kUnitSupplyRequestPosted;
    }

    // The transport's gathering at the home port: the army units around it and on its hex board
    // as far as its hold allows.
    void GatherAtPort() {
        const HexMapShape map = HexMapShape::Of(world.mapHeader);
        const HexCoord at{std::uint16_t(unit.x), std::uint16_t(unit.y)};
        for (int d = 0; d <= kHexDirectionCount; ++d) {
            const HexCoord h = d < kHexDirectionCount ? HexNeighbour(map, at, d) : at;
            if (h.Packed() == 0) continue;
            const Hex& hex = world.hexes[map.IndexOf(h)];
            if (!(hex.presenceBits & Hex::kPresenceUnitMask)) continue;
            Unit* next = FirstUnitOnHex(world, hex);
            while (Unit* v = next) {
                next = NextUnitOnHex(*v);
                if ((v->unitFlags & (kUnitFacility | kUnitCovert)) || !IsStanding(*v) || !IsSharedUnit(*v)) continue;
                if (v->ownerSlot != unit.ownerSlot || v == &unit || v->queueIndex != 0) continue;
                const UnitClass* vc = UnitClassOf(*v);
                if (!vc || HasStandingMission(v->confirmedOrder) || vc->speed == 0 ||
                    (v->confirmedOrder.optionBits & kOptionNoInitiative))
                    continue;
                if (!(FreeCargoWeight(unit, uc) >= TotalWeight(*v, false, true, true))) continue;
                if (v->confirmedOrder.missionCount == 0) v->confirmedOrder.missionCount = 1;
                v->Loadinto(&unit, 0);
                if (IsDestroyed(unit)) return;
            }
        }
    }

    void HomePort() {
        RegionState& state = c.owner->confirmedState;
        if (!(state.policyFlags & kPolicyGatherAtHomePort) || (o.orderWord & kOrderWordMoveUnderWay) ||
            (unit.unitFlags & kUnitInMotion))
            return;
        std::uint32_t& port = state.homeBases[kNavalHomeBase];
        if (port == 0) {
            std::uint32_t found = 0;
            c.owner->GetHomeBase(found, kNavalHomeBase);
            port = found;
        }
        if (port == 0) {
            state.policyFlags &= ~kPolicyGatherAtHomePort;
            return;
        }
        const std::int32_t distance = HexDistanceBetween(world, unit.PackedPosition(), port);
        if (uc.classFlags & F::coastalMovement) {
            if (distance > 1) unit.SetMoveOrder(port, false, true, c.accessMask);
            return;
        }
        if (unit.queueIndex != kSeaMovement || !(uc.liftCapacity > kTransportLiftAbove) || (uc.classFlags & F::d61))
            return;
        if (distance > 1)
            unit.SetMoveOrder(port, false, true, c.accessMask);
        else
            GatherAtPort();
    }

    // Whether the unit withdraws already to its home on its return path, as the return request
    // that follows a withdrawal sends it. Read from the order and the path as a saved game holds
    // them.
    bool WithdrawingHome() const {
        if (!(o.missionFlags & kMissionWithdrawal) || o.homeHex == 0 || o.destination.Packed() != o.homeHex)
            return false;
        const MovePath* ret = MovePathOf(unit.paths[1]);
        return ret && (ret->pathFlags & MovePath::kValid) && ret->GetDestination() == o.homeHex;
    }

    // Whether the unit's last withdrawal, asked less than a day ago, found no base it could reach
    // over land (its return request carried out, no home, the search's mark set). Such a unit is
    // cut off: it holds where it stands and asks again the next day, when the front may have
    // moved. Read from the unit and its order as a saved game holds them.
    bool CutOffSinceWithdrawal() const {
        if (!(o.missionFlags & kMissionWithdrawal) || o.homeHex != 0 || (o.orderWord & kOrderWordReturnRequested) ||
            !(unit.unitFlags2 & kUnitNoBaseFound))
            return false;
        const std::uint32_t now = world.simulation.minute;
        return now >= unit.withdrawalMinute && now - unit.withdrawalMinute < std::uint32_t(kMinutesPerDay);
    }

    // A weak unit, or one that is not of land movement, goes home; a land unit only short of
    // supplies falls back where its side can supply it, else withdraws without a return to base.
    // A withdrawal under way is kept, and so is one that found no way to a base within the day:
    // stopped and asked again at every long countdown, the unit would search the same way home
    // again each time (the search floods thousands of hexes, and fails alike while the front
    // around the unit stands).
    void Leave(bool weak) {
        if (weak || unit.movementType != kLandMovement) {
            GoHome(kGoHomeFillUp);
        } else if (c.supplyLevel > 0) {
            unit.Retreat(unit.PackedPosition());
        } else if (!WithdrawingHome() && !CutOffSinceWithdrawal()) {
            unit.CancelOrders(true);
            o.orderWord |= kGoBackFillUp;
            o.missionFlags |= kMissionWithdrawal;
            unit.unitFlags |= kUnitStopsShort;
            unit.withdrawalMinute = world.simulation.minute;
        }
    }

    void OtherInitiative() {
        if (uc.group == 0 || (o.orderWord & kOrderWordOwnBasesOnly) || (unit.unitFlags & kUnitReturning)) return;
        const bool unfit = IsUnfitToAct(unit, uc);
        if (EmptyTransport() && unfit) {
            GoHome(kGoBackFillUp);
            return;
        }
        const bool weak = Weak();
        const bool shortOf = ShortOfSupplies();
        bool go = weak || (shortOf && (c.supplyLevel < 4 || !c.ownHexPassable));
        if (!go && unit.movementType == kSeaMovement && !HasStandingMission(o) &&
            unit.fuel < uc.missileFuel * unit.strength * 0.7f)
            go = true;
        if (go) {
            // A unit at rest or dug in well stays where it is.
            if (!(unit.unitFlags & kUnitLanded) && unit.fortification < 6) Leave(weak);
            AskForSupplies();
            return;
        }
        if ((unit.unitFlags & kUnitHeldBack) || shortOf || (o.orderWord & kOrderWordAttacked) ||
            !o.missionParameter.IsNone() || o.missionTarget != 0 || o.Option(kInitiativeOption) == 0 ||
            unit.classId == kNeverActsClass || (HasStandingMission(o) && (o.options & kMissionSpeedBits)))
            return;
        HomePort();
        if (IsDestroyed(unit)) return;
        if (!((uc.classFlags & F::neverDefender) && unit.movementType != kSeaMovement) && !IsUnfitToAct(unit, uc))
            unit.SeekMissionTarget(c.accessMask);
        const std::int64_t period = (unit.unitFlags2 & kUnitHaltedShort) ? 1440 : 10080;
        if (!HasStandingMission(o) && (!(unit.unitFlags & kUnitLanded) || unit.movementType == kSeaMovement) &&
            !(Policy().policyFlags & kPolicyGatherAtHomePort) && PastIdleGate() &&
            IdleLongerThan(period + 2880 * std::int64_t(Policy().defcon)))
            GoHome(kGoHomeIdle);
    }

    void SupplyRequest() {
        if ((unit.unitFlags2 & kUnitSupplyRequestPosted) || OnOwnSupply() || !(unit.fuel < 1.0f) ||
            !(uc.missileFuel > 0.0f) || (unit.unitFlags & kUnitCovert))
            return;
        if (unit.movementType == kLandMovement)
            PostEvent(kEventLandSupplies, 5000, unit.PackedPosition(), 2);
        else if (unit.movementType == kSeaMovement)
            PostEvent(kEventNavalSupplies, 5000, unit.PackedPosition(), 1);
        unit.unitFlags2 |= kUnitSupplyRequestPosted;
    }

    // A computer-led unit idle too long is warned (sent home) and, still idle a period later,
    // disbanded. False when it was disbanded.
    bool IdleComputerUnit() {
        if (Owner().IsHuman() || (unit.unitFlags2 & kUnitAnchor) || unit.classId == kNeverActsClass) return true;
        if ((unit.unitFlags & kUnitLanded) && unit.movementType != kAirMovement && unit.movementType != kSeaMovement)
            return true;
        if (!PastIdleGate()) return true;
        const std::int64_t limit = 20160 * std::int64_t(Policy().defcon) +
                                   ((Policy().policyFlags & kPolicyGatherAtHomePort) ? 57600 : 0) +
                                   (HasStandingMission(o) ? 115200 : 43200);
        if (!IdleLongerThan(limit)) return true;
        if (unit.unitFlags2 & kUnitIdleWarned) {
            unit.Disband(0);
            ++world.unitActivity.unitsDisbandedIdle;
            return false;
        }
        GoHome(kGoHomeIdle);
        unit.unitFlags2 |= kUnitIdleWarned;
        unit.orderMinute = world.simulation.minute;
        return true;
    }
};

}  // namespace

void RunInitiative(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& unit = *c.unit;
    if (!c.owner || !c.unitClass) return;
    Initiative run{world, c, unit, *c.unitClass, unit.confirmedOrder};
    UnitOrder& o = unit.confirmedOrder;

    if (!c.owner->IsHuman() && o.Option(kRetreatOption) != 1 && !(unit.unitFlags & kUnitReturning) &&
        world.gameSetup.effectiveDifficulty[0] >= 2)
        o.SetOption(kRetreatOption, 1);  // a computer player's units fall back at 60 %

    bool defected = false;
    if (!run.Defect(defected)) {
        c.updateEnded = true;
        return;
    }
    if (!defected && c.withdrawSetting + c.withdrawOption > 50 && !(o.optionBits & kOptionNoInitiative)) {
        if (unit.movementType == kAirMovement)
            run.AirInitiative();
        else
            run.OtherInitiative();
        if (IsDestroyed(unit)) return;
    }
    run.SupplyRequest();

    if (unit.unitFlags & kUnitDisperses) {
        RunStackDispersal(c);
        if (c.updateEnded || IsDestroyed(unit)) return;
    }
    if (!run.IdleComputerUnit()) c.updateEnded = true;
}

}  // namespace vt
