// Missions from the orders table: a unit is given the mission of one row toward a hex, with a
// partner to meet or attack. The handler of the mission command, run in both passes.
//
// Counting: the mission is one change of the unit's orders, whatever each pass finds to do. The
// pending pass counts one up before it writes; the confirmed pass counts one down at the end, with
// the refresh at 0. The setters it calls count on their own; they run inside Uncounted, which
// leaves the count where it was (so a pass that finds a field already equal and skips its setter
// cannot unbalance the two passes). A partner touched by the confirmed pass alone gets its refresh
// at 0 but loses no change that another command raised.
#include <cstdint>

#include "regions/region.h"
#include "sim/command_services.h"
#include "units/hex_chain.h"
#include "units/hex_path_finder.h"
#include "units/move_path.h"
#include "units/movement_rate.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/data_tables.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// OrderRow::missionFlags (merged into UnitOrder::orderWord).
constexpr std::uint32_t kMovesTheUnit = 0xFF0000;
constexpr std::uint32_t kSetsMissionTarget = 0x2FF00;
constexpr std::uint32_t kSetsTargetHex = 0x4000018;
constexpr std::uint32_t kAttacksPartner = 0x80000;
constexpr std::uint32_t kMeetsPartner = 0x10000000;
constexpr std::uint32_t kPatrols = 0x100000;
constexpr std::uint32_t kAirCarried = 0x10;
constexpr std::uint32_t kSeaCarried = 0x8;
constexpr std::uint32_t kMeetsAtBase = 0x40000;
// OrderRow::extraFlags: its low byte moves the unit too.
constexpr std::uint32_t kExtraMoves = 0xFF;
// UnitOrder fields read for the automatic case and written by the mission.
constexpr std::uint32_t kOrderFlagAutomatic = 0x1;
constexpr std::uint32_t kMissionFlagAutomatic = 0x400000;
constexpr std::uint32_t kOptionBitAutomatic = 0x20000;
constexpr std::uint32_t kOrderFlagResupply = 0x10;
// Unit flags.
constexpr std::uint32_t kUnitGoesAnywhere = 0x20;          // no walk back to an enterable hex
constexpr std::uint32_t kUnitNeedsResupply = 0x40000;
constexpr std::uint32_t kMovingFlags3 = 0x100;
constexpr std::uint32_t kPlayerKeptFlags2 = 0xFFFD1E2D;    // what a player's unit keeps of flags2

constexpr std::uint32_t kMoveOrder = 1;                    // the orders row that sends a unit to a hex
constexpr std::uint8_t kNoOptionChange = 255;
constexpr int kSpeedOption = 0;
constexpr int kDefaultsOption = 6;
constexpr std::uint8_t kAirBranch = 1;
constexpr std::uint8_t kSubmarineBranch = 3;
constexpr std::uint8_t kNoRelationLimit = 15;

bool HasHex(std::uint32_t packed) { return (packed & 0xFFFF) != 0 || (packed >> 16) != 0; }
StateCopy CopyOf(bool confirmed) { return confirmed ? StateCopy::kConfirmed : StateCopy::kPending; }

bool IsWaterHex(const World& world, const Hex& hex) { return world.terrainTypes[hex.TerrainIndex()].IsWater(); }

// The requested hex as a naval unit may take it: a land hex beside the unit is where the unit
// already is; a land hex with a naval base gives the water the base faces, else its first water.
std::uint32_t NavalTarget(World& world, const HexMapShape& map, const Unit& unit, std::uint32_t target) {
    const HexCoord t = HexCoord::FromPacked(target);
    const Hex* hex = HexAt(world, t.x, t.y);
    if (!hex || IsWaterHex(world, *hex)) return target;
    if (HexDistance(map, HexCoord::FromPacked(unit.PackedPosition()), t) < 2) return unit.PackedPosition();
    for (const Unit* f = FirstUnitOnHex(world, *hex); f; f = NextUnitOnHex(*f)) {
        if (!(f->unitFlags & kUnitFacility) || !IsLiveFacility(*f)) continue;
        const UnitClass* c = UnitClassOf(*f);
        if (!c || !(c->classFlags2 & F2::navalBase)) continue;
        if (f->facilitySlot < kHexDirectionCount) {
            const HexCoord n = HexNeighbour(map, t, f->facilitySlot);
            const Hex* nh = HexAt(world, n.x, n.y);
            if (!(n == HexCoord()) && nh && IsWaterHex(world, *nh)) return n.Packed();
        }
        break;
    }
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const HexCoord n = HexNeighbour(map, t, d);
        const Hex* nh = HexAt(world, n.x, n.y);
        if (!(n == HexCoord()) && nh && IsWaterHex(world, *nh)) return n.Packed();
    }
    return target;
}

std::int32_t StepToward(std::int32_t from, std::int32_t to, std::int32_t wrapWidth) {
    if (from == to) return from;
    std::int32_t delta = to - from;
    if (wrapWidth > 0 && (delta >= wrapWidth / 2 + wrapWidth % 2 || -delta >= wrapWidth / 2 + wrapWidth % 2))
        delta = -delta;  // the shorter way round crosses the seam
    std::int32_t next = from + (delta > 0 ? 1 : -1);
    if (wrapWidth > 0) next = (next + wrapWidth) % wrapWidth;
    return next;
}

// The hex the unit really heads for when asked to go to `target` (packed), confirmed pass: a
// naval unit's land target moved to water, then, unless the unit goes anywhere, walked back
// toward the unit until it reaches a hex the unit can enter (each hex of the walk written into
// the pending destination).
std::uint32_t AdjustTarget(World& world, Unit& unit, const UnitClass& c, std::uint32_t target) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    HexCoord t = HexCoord::FromPacked(target);
    if (!WrapHexArgument(map, t) || !map.Contains(t.x, t.y)) return target;
    target = t.Packed();
    if (unit.movementType == kSeaMovement) target = NavalTarget(world, map, unit, target);
    if (unit.unitFlags & kUnitGoesAnywhere) return target;
    const HexCoord u = HexCoord::FromPacked(unit.PackedPosition());
    if (!map.Contains(u.x, u.y)) return target;
    t = HexCoord::FromPacked(target);
    const std::int32_t wrapWidth = map.wrapsEastWest ? map.width : 0;
    while (!(t == u) && !IsHexEnterable(world, map, c, t)) {
        t = HexCoord(std::uint16_t(StepToward(t.x, u.x, wrapWidth)), std::uint16_t(StepToward(t.y, u.y, 0)));
        unit.pendingOrder.destination = t;
    }
    return t.Packed();
}

void SetSpeedFromOption(Unit& unit, const UnitClass& c) {
    unit.confirmedOrder.speedPercent = std::uint8_t((unit.confirmedOrder.Option(kSpeedOption) + 1) * 50);
    ComputeMovementFigures(TheWorld(), unit, c);
}


class MissionRun {
public:
    MissionRun(Unit& unit, bool confirmed, const UnitClass* c)
        : world_(TheWorld()), unit_(unit), confirmed_(confirmed), c_(c), order_(unit.Order(CopyOf(confirmed))) {}

    // The unit's path and destination toward `target`; `patrol` makes the route a patrol.
    void MoveToward(std::uint32_t target, bool patrol, bool resupplyTest) {
        std::uint32_t t = target;
        if (confirmed_ && c_) {
            t = AdjustTarget(world_, unit_, *c_, target);
            // The route runs from the unit's hex to the target as a move order's does: with no
            // first waypoint the search would have nothing to head for and the unit would stay.
            const std::uint32_t waypoints[kMovePathWaypoints] = {unit_.PackedPosition(), t};
            MovePath* path = MovePathOf(unit_.paths[0]);
            if (path) {
                path->ReleaseSteps();
                path->Init(t, waypoints);
            } else {
                unit_.paths[0] = NewMovePath(t, waypoints);
                path = MovePathOf(unit_.paths[0]);
            }
            if (path && patrol) path->pathFlags |= path->from == path->to ? MovePath::kLoop : MovePath::kPatrol;
            SetSpeedFromOption(unit_, *c_);
        }
        if (order_.destination.Packed() != t) {
            order_.destination = HexCoord::FromPacked(t);
            if (confirmed_ && c_) SetSpeedFromOption(unit_, *c_);
        }
        if (resupplyTest && c_ && IsUnfitToAct(unit_, *c_)) {
            order_.orderFlags |= kOrderFlagResupply;
            if (confirmed_) unit_.ClearFlags3(kMovingFlags3);
        }
    }

    UnitOrder& Order() { return order_; }

private:
    World& world_;
    Unit& unit_;
    bool confirmed_;
    const UnitClass* c_;
    UnitOrder& order_;
};

// The partner meets the unit at its nearest base, where the unit goes too.
void MeetAtBase(bool confirmed, Unit& unit, MissionRun& run, Unit& partner, std::uint8_t option6,
                std::uint32_t& flagsA) {
    const UnitClass* pc = UnitClassOf(partner);
    if (!confirmed || (!(pc && pc->group == kHoveringGroup) && partner.queueIndex < 2)) return;
    // A command may name any unit as the partner: only the unit's own region's moves with it.
    if (partner.ownerSlot != unit.ownerSlot) return;
    std::uint32_t base = 0;
    partner.FindNearestBase(&base, partner.PackedPosition(), 0, 0, -1, 0, kNoRelationLimit, 0, 0, 0, 0, nullptr);
    Uncounted(true, partner, 1, [&] { partner.LoadMeet(true, kMoveOrder, nullptr, option6, 0, base, nullptr); });
    if (base == 0 || base == unit.PackedPosition()) return;
    flagsA |= kMeetsAtBase;
    run.MoveToward(base, false, false);
    const UnitClass* c = UnitClassOf(unit);
    if (c && IsUnfitToAct(unit, *c))
        Uncounted(true, unit, 1, [&] { unit.SetOrderFlags(true, kOrderFlagResupply, 1); });
}

}  // namespace

bool IsHexEnterable(const World& world, const HexMapShape& map, const UnitClass& c, HexCoord at) {
    const std::int32_t index = map.IndexOf(at);
    HexStepRules rules;
    rules.moveClass = c.group;
    if (HexStepCosts(world, rules).GoalValue(index) != 0) return true;
    if (!(c.classFlags & F::coastalMovement) || c.group >= kMoveClassCount) return false;
    const TerrainType& terrain = world.terrainTypes[world.hexes[index].TerrainIndex()];
    if (terrain.StepValue(kAltMoveClass) == 0) return false;
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const HexCoord n = HexNeighbour(map, at, d);
        if (n == HexCoord()) continue;
        if (world.terrainTypes[world.hexes[map.IndexOf(n)].TerrainIndex()].StepValue(c.group) != 0) return true;
    }
    return false;
}

void Unit::LoadMeet(bool confirmed, std::uint32_t orderId, Unit* partner, std::uint8_t option6,
                    std::uint8_t missionCount, std::uint32_t targetHex, Unit*) {
    World& world = TheWorld();
    if (orderId >= std::uint32_t(kOrderRows)) return;
    if (!confirmed) CountPendingOrderChange(*this);
    const UnitClass* c = UnitClassOf(*this);
    MissionRun run(*this, confirmed, c);
    UnitOrder& order = run.Order();
    Region* owner = world.RegionAtSlot(ownerSlot);
    const bool hasTarget = HasHex(targetHex);
    const bool playerUnit = owner && owner->regionType == kRegionHuman;
    const bool automatic =
        playerUnit && ((order.orderFlags & kOrderFlagAutomatic) || (order.missionFlags & kMissionFlagAutomatic));

    Uncounted(confirmed, *this, OrderResetSteps(*this, confirmed), [&] { CancelOrders(confirmed); });

    const OrderRow& row = world.orderRows[orderId];
    std::uint32_t flagsA = row.missionFlags;
    const std::uint32_t flagsB = row.extraFlags;
    if ((flagsA & kMovesTheUnit) || (flagsB & kExtraMoves)) {
        if (Unit* carrierUnit = carrier.get()) {
            if (carrierUnit->movementType == kAirMovement) flagsA |= kAirCarried;
            if (carrierUnit->movementType == kSeaMovement) flagsA |= kSeaCarried;
            // Only a carrier of the unit's own region is sent along, and only one on the map (a
            // carried carrier moves with its own, and a damaged chain could lead back here).
            if (hasTarget && carrierUnit->ownerSlot == ownerSlot && carrierUnit != this &&
                carrierUnit->carrier.IsNone())
                carrierUnit->LoadMeet(confirmed, kMoveOrder, nullptr, option6, 0, targetHex, nullptr);
        }
        if (!hasTarget) flagsA &= ~kMovesTheUnit;
        else run.MoveToward(targetHex, (flagsA & kPatrols) != 0, true);
    }

    if (flagsA & kSetsMissionTarget) {
        if (order.missionTarget != targetHex)
            Uncounted(confirmed, *this, 1, [&] { SetMissionTarget(confirmed, targetHex); });
        if (!(order.missionParameter == UnitHandle::Of(partner)))
            Uncounted(confirmed, *this, 1, [&] { SetMissionParameter(confirmed, partner); });
    }
    if ((flagsA & kSetsTargetHex) && hasTarget) order.targetHex = targetHex;
    if ((flagsA & (kAttacksPartner | kMeetsPartner)) && partner && !(order.targetUnit == UnitHandle::Of(partner)))
        Uncounted(confirmed, *this, 1, [&] { SetTargetUnit(confirmed, partner); });
    if ((flagsA & kMeetsPartner) && partner) MeetAtBase(confirmed, *this, run, *partner, option6, flagsA);

    if (option6 != kNoOptionChange && option6 != order.Option(kDefaultsOption))
        Uncounted(confirmed, *this, 1, [&] { SetOption(confirmed, kDefaultsOption, option6); });

    order.orderWord |= flagsA;
    order.missionFlags |= flagsB;
    if (confirmed) {
        orderMinute = world.simulation.minute;
        unitFlags &= ~kUnitUpdatedThisMinute;
        dispersalCount = 0;
        MakeUnitQueueEntryDue(*this);
    }
    if (order.missionCount != missionCount)
        Uncounted(confirmed, *this, 1, [&] { SetMissionCount(confirmed, missionCount); });
    if (order.missionWord != orderId) Uncounted(confirmed, *this, 1, [&] { SetMissionWord(confirmed, orderId); });
    if (automatic) Uncounted(confirmed, *this, 1, [&] { SetOptionBits(confirmed, kOptionBitAutomatic, 1); });
    if (confirmed && playerUnit) unitFlags2 &= kPlayerKeptFlags2;
    if (confirmed) CountConfirmedOrderChange(*this);
}

// A unit that is unfit to act (short of supplies, or of a kind that always is) goes by its base
// to resupply.
bool IsUnfitToAct(const Unit& unit, const UnitClass& c) {
    if (unit.queueIndex == kAirBranch || unit.queueIndex == kSubmarineBranch) return false;
    return (c.classFlags & F::neverExemptFromHold) || unit.supply < 0.99f * c.supplyPerStrength * unit.strength ||
           (c.attackValues[0] == 0 && c.attackValues[1] == 0) || (unit.unitFlags & kUnitNeedsResupply);
}

}  // namespace vt
