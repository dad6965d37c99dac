// Thinning out an overfull stack: a hex holds at most seven units of one category that its owner's
// side can see (fourteen aircraft where an air base that hosts them stands). The owner's surplus
// units of the category move one hex to the least crowded safe neighbour; a unit asked to leave
// too often is sent back to a base, then home, and a computer-led unit that still stays is
// disbanded.
//
// Runs on the unit's long countdown from the initiative phase: nothing here allocates.
#include <algorithm>
#include <climits>

#include "regions/region.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/hex_path_finder.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "units/update/minute_update.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;

constexpr std::int32_t kStackLimit = 7;
constexpr std::int32_t kAirBaseExtra = 7;
constexpr std::uint16_t kNeverActsClass = 6001;
constexpr std::uint8_t kAirCategory = 1;
// The movement class column that prices a neighbour, by category: army, air, navy, submarines.
constexpr int kDispersalColumn[4] = {0, kFixedWingMoveClass, kSeaMoveClass, kSeaMoveClass};

// Unit::unitFlags.
constexpr std::uint32_t kHomeIsShipOrTanker = kUnitHomeIsCarrier | kUnitHomeIsTanker;
// Unit::unitFlags2.
constexpr std::uint32_t kUnitNeverReturnsFromStack = 0x80;
constexpr std::uint32_t kUnitNeverSentHomeFromStack = 0x2000;
// UnitOrder::orderWord.
constexpr std::uint32_t kOrderWordLeaving = 0xff0002;         // engaged, or on the way to a base
constexpr std::uint32_t kOrderWordStaysPut = 0x40000000;      // never moved by the first pass
constexpr std::uint32_t kOrderWordNeverDispersed = 0x60000020;
constexpr std::uint32_t kOrderWordGoHome = 0x6;
// UnitOrder::optionBits.
constexpr std::uint32_t kOptionNoInitiative = 0x40000000;

constexpr float kTwoPi = 6.2831855f;

bool IsStandingUnit(const Unit& u) {
    return !IsDestroyed(u) && u.classId != 0 && IsActive(u) && IsSharedUnit(u) && !(u.unitFlags & kUnitCovert);
}
// A unit of the stack: no facility or missile, standing, of the category.
bool IsStackMember(const Unit& u, std::uint8_t category) {
    return !(u.unitFlags & (kUnitFacility | kUnitMissile)) && IsStandingUnit(u) && u.queueIndex == category;
}

// The preferred direction of a unit facing `f` radians.
int PreferredDirection(float f) {
    if (f < 0.0f) f += kTwoPi;
    if (f < 0.5235990f) return 1;
    if (f < 1.5707960f) return 2;
    if (f < 2.6179941f) return 5;
    if (f < 3.6651909f) return 4;
    if (f < 4.7123890f) return 3;
    if (f < 5.7595868f) return 0;
    return 1;
}

struct Dispersal {
    World& world;
    MinuteUpdateContext& c;
    Region& owner;
    const HexMapShape map;
    const HexCoord at;
    const std::uint8_t category;
    std::int32_t surplus = 0;
    std::int32_t count[kHexDirectionCount] = {};
    std::int32_t cost[kHexDirectionCount] = {};

    // Counts the stack and clears the owner's stack flags; the surplus over the limit.
    void Count() {
        std::int32_t n = 0;
        bool airBase = false;
        for (Unit* u = FirstUnitOnHex(world, *c.ownHex); u; u = NextUnitOnHex(*u)) {
            if (category == kAirCategory && (u->unitFlags & kUnitFacility) && IsLiveFacility(*u) && IsActive(*u)) {
                const UnitClass* uc = UnitClassOf(*u);
                if (uc && (uc->classFlags & F::airBaseOrCarrier) && uc->aircraftCapacity != 0) airBase = true;
            }
            if (!IsStackMember(*u, category) || !owner.CanSeeUnit(*u)) continue;
            if (u->ownerSlot == owner.slotIndex) u->unitFlags &= ~kUnitDisperses;
            if (!(u->unitFlags & kUnitInMotion)) ++n;
        }
        surplus = n - kStackLimit;
        if (airBase) surplus -= kAirBaseExtra;
    }

    // Whether a unit the owner sees and counts as hostile stands next to `n` (n itself not looked at).
    bool NextToEnemy(HexCoord n) const {
        for (int d = 0; d < kHexDirectionCount; ++d) {
            const HexCoord m = HexNeighbour(map, n, d);
            if (m.Packed() == 0) continue;
            const Hex& hex = world.hexes[map.IndexOf(m)];
            for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
                if ((u->unitFlags & kUnitFacility) || !IsStandingUnit(*u) || !owner.CanSeeUnit(*u)) continue;
                if (owner.confirmedState.atWarSet.Has(u->ownerSlot) ||
                    owner.IsUnitHostileAt(*u, n.Packed(), m.Packed()))
                    return true;
            }
        }
        return false;
    }

    // The step cost into a neighbour by the category's column, with the offers of what stands there.
    std::int32_t StepCost(std::int32_t index) const {
        const int column = kDispersalColumn[category & 3];
        const Hex& hex = world.hexes[index];
        const std::int32_t value = world.terrainTypes[hex.TerrainIndex()].StepValue(column);
        if (column == kFixedWingMoveClass) return value;
        return LowerByHexOffers(world, index, column, value);
    }

    void Survey() {
        const std::uint32_t type = std::min<std::uint32_t>(category, kSeaMovement);
        for (int d = 0; d < kHexDirectionCount; ++d) {
            const HexCoord n = HexNeighbour(map, at, d);
            if (n.Packed() == 0) continue;
            const std::int32_t index = map.IndexOf(n);
            const Hex& hex = world.hexes[index];
            if (!owner.MayEnterHex(hex, type) || NextToEnemy(n)) continue;
            std::int32_t k = 0;
            for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u))
                if (!(u->unitFlags & kUnitFacility) && IsStandingUnit(*u) && !IsCarried(*u) && u->queueIndex == category)
                    ++k;
            count[d] = k;
            cost[d] = StepCost(index);
        }
    }

    // One fewer to leave; true when the stack is thin enough.
    bool Left() {
        ++world.unitActivity.unitsDispersed;
        return --surplus <= 0;
    }

    // A request to leave carried out at the unit's next update.
    void Request(Unit& u, std::uint32_t bits, std::uint8_t newCount) {
        u.confirmedOrder.orderWord |= bits;
        u.orderMinute = world.simulation.minute;
        u.dispersalCount = newCount;
        u.unitFlags &= ~kUnitUpdatedThisMinute;
        if (UnitQueueEntry* entry = QueueEntryOf(world, u)) entry->delay = 0;
        CountConfirmedOrderChange(u);
    }

    // The unit steps to the least crowded usable neighbour, searched around its preferred
    // direction. True when the stack is thin enough.
    bool MoveOneHex(Unit& u, std::int32_t k) {
        const std::uint8_t newCount = std::uint8_t(std::min(k, 255));
        u.dispersalCount = newCount;
        int best = PreferredDirection(u.facing);
        std::int32_t bestCount = INT_MAX;
        for (int i = 0; i < kHexDirectionCount; ++i) {
            int d = (i % 2 == 0) ? best - i / 2 : best + 1 + (i - 1) / 2;
            if (d > 5) d -= 6;
            if (d < 0) d += 6;
            if (best < 3 && d > 2)
                d = 8 - d;
            else if (best > 2 && d < 3)
                d = 2 - d;
            if (cost[d] != 0 && count[d] < bestCount) {
                best = d;
                bestCount = count[d];
            }
        }
        ++count[best];
        const HexCoord target = HexNeighbour(map, at, best);
        if (target.Packed() == 0) return false;
        const std::uint32_t orderedAt = u.orderMinute;
        u.SetMoveOrder(target.Packed(), true, false, nullptr);
        u.orderMinute = orderedAt;  // being pushed aside is no new order: the idleness clock runs on
        u.dispersalCount = newCount;
        return Left();
    }

    // The helicopter-like aircraft: sent home after ten tries, else, fully supplied, to a base
    // within half its range. True when the stack is thin enough; `move` when it steps aside
    // instead.
    bool Hovering(Unit& u, std::int32_t k, bool& move) {
        UnitOrder& o = u.confirmedOrder;
        if (k > 10 && !(u.unitFlags & kHomeIsShipOrTanker) && o.orderWord == 0 && o.missionFlags == 0) {
            Request(u, kOrderWordGoHome, 0);
            return Left();
        }
        if (!(u.unitFlags & kUnitFullySupplied)) return false;
        o.homeHex = 0;
        const std::uint32_t dest = u.ReturnToBase(false, true, 1, 15);
        if (dest == u.PackedPosition()) {
            move = true;
            return false;
        }
        if (HexDistanceBetween(world, u.PackedPosition(), dest) < std::min(u.stepMinutes / 2, 250)) {
            u.dispersalCount = std::uint8_t(std::min(k, 255));
            return Left();
        }
        StopMoveUnderWay(u);
        move = true;
        return false;
    }

    // Walks the stack twice, in chain order, until the surplus has gone.
    void Choose() {
        const std::uint8_t own = owner.slotIndex;
        for (int pass = 0; pass < 2; ++pass) {
            Unit* next = FirstUnitOnHex(world, *c.ownHex);
            while (Unit* u = next) {
                next = NextUnitOnHex(*u);
                if (!IsStackMember(*u, category) || IsCarried(*u) || u->ownerSlot != own ||
                    (u->unitFlags & kUnitInMotion))
                    continue;
                const UnitClass* uc = UnitClassOf(*u);
                if (!uc) continue;
                UnitOrder& o = u->confirmedOrder;
                if (o.orderWord & kOrderWordLeaving) {
                    if (pass == 0 && --surplus <= 0) return;
                    continue;
                }
                const bool hovering = uc->group == kHoveringGroup;
                if (pass == 0) {
                    if (u->movementType == kAirMovement && hovering) continue;
                    if (IsUnfitToAct(*u, *uc) || (o.orderWord & kOrderWordStaysPut) || (u->unitFlags & kUnitLanded))
                        continue;
                }
                if ((o.orderWord & kOrderWordNeverDispersed) || u->classId == kNeverActsClass) continue;
                const std::int32_t k = std::int32_t(u->dispersalCount) + 1;
                bool move = (o.optionBits & kOptionNoInitiative) != 0;
                if (!move && hovering) {
                    if (Hovering(*u, k, move)) return;
                    if (!move) continue;
                } else if (!move) {
                    const bool free = o.orderWord == 0 && o.missionFlags == 0;
                    if (k == 10 && free && !(u->unitFlags2 & kUnitNeverReturnsFromStack)) {
                        Request(*u, kOrderWordReturnRequested, 10);
                        if (Left()) return;
                        continue;
                    }
                    if (k == 20 && !(u->unitFlags2 & kUnitNeverSentHomeFromStack) && (free || !owner.IsHuman())) {
                        Request(*u, kOrderWordGoHome, 20);
                        if (Left()) return;
                        continue;
                    }
                    if (k > 100 && !owner.IsHuman()) {
                        u->Disband(0);
                        return;
                    }
                }
                if (MoveOneHex(*u, k)) return;
            }
        }
    }
};

}  // namespace

void RunStackDispersal(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& unit = *c.unit;
    if (!c.owner || !c.ownHex || !world.hexes || !world.terrainTypes) return;
    Dispersal s{world, c, *c.owner, HexMapShape::Of(world.mapHeader), HexCoordOf(world, *c.ownHex), unit.queueIndex};
    s.Count();
    if (s.surplus < 1) return;
    s.Survey();
    s.Choose();
    // The unit itself may have been among the disbanded.
    if (IsDestroyed(unit)) c.updateEnded = true;
}

}  // namespace vt
