// The minute update of a region's missile stock (a missile unit held in the reserve, its strength
// the missiles it holds): disbanded when asked; under the transport mission one missile a minute
// goes to the region's holding unit; under the deploy order one missile goes to the named launcher
// at each update that the launcher can take it; and the stocks of computer regions are kept on
// offer to every launcher of theirs.
#include <cstdint>

#include "regions/region.h"
#include "units/combat_context.h"
#include "units/auxiliary/reserve_queues.h"
#include "units/auxiliary/auxiliary_frame.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/world.h"
#include "units/hex_rights.h"

namespace vt {

namespace {

using F2 = UnitClass::ClassFlag2;

// UnitOrder::orderWord: the deploy order (hand missiles to the launcher in targetUnit, or to any
// launcher that asks when there is none).
constexpr std::uint32_t kDeployOrder = 0x10000000;
// UnitOrder::orderFlags and optionBits of the automatic deploy order: the order is the stock's
// standing offer, and the missiles handed out search for targets and launch by themselves.
constexpr std::uint32_t kStandingOffer = 0x4000000;
// Missile kinds a computer region never offers by itself.
constexpr std::uint32_t kKindsKeptBack = F2::missileKind10000 | F2::missileKind20000 | F2::missileKind40000;
// A launcher's hex must be developed this far to take missiles.
constexpr std::uint8_t kLeastLaunchSpread = 2;

// The launcher named by the deploy order can take a missile now: it stands (live, active, not
// aboard anything) on a developed hex the owner may reach, it has missile places, and an aircraft
// only while it is on the ground.
bool LauncherReady(const World& world, const Region* owner, const Unit* t) {
    if (!t || !owner || IsDestroyed(*t) || t->classId == 0 || !IsActive(*t) || IsCarried(*t)) return false;
    const Hex* hex = HexAtPacked(world, t->PackedPosition());
    const UnitClass* c = UnitClassOf(*t);
    if (!hex || !c || !MayUseGround(world, owner->slotIndex, t->movementType, hex->ownerSlot)) return false;
    if (c->cargoCapacity == 0 || hex->spreadLevel < kLeastLaunchSpread) return false;
    return t->movementType != kAirMovement || IsGroundedAircraft(*t);
}

// One missile handed from the stock through the loading rules; counted by what left the stock.
void HandOver(World& world, Unit& stock, Unit* carrier, std::int32_t force) {
    const float before = stock.strength;
    const std::uint8_t slot = stock.ownerSlot;
    stock.Loadinto(carrier, force);
    if (stock.strength < before) ++world.unitActivity.specialQueues[slot].stockMissilesHandedOut;
}

// A computer region keeps its stocks offered to its launchers: whenever the stock lacks the
// standing offer, it gets the deploy order with no launcher named and no limit.
void OfferToLaunchers(World& world, Unit& stock, const Region* owner) {
    UnitOrder& o = stock.confirmedOrder;
    if (!owner || owner->IsHuman()) return;
    if ((o.optionBits & kLaunchOption) && (o.orderFlags & kStandingOffer)) return;
    const UnitClass* c = UnitClassOf(stock);
    if (!c || (c->classFlags2 & kKindsKeptBack)) return;
    o.orderFlags |= kStandingOffer;
    o.optionBits |= kLaunchOption;
    o.orderWord |= kDeployOrder;
    stock.unitFlags &= ~kUnitUpdatedThisMinute;
    stock.orderMinute = world.simulation.minute;
    stock.dispersalCount = 0;
    if (PendingOrderChangeCount(stock) > 0) CountConfirmedOrderChange(stock);
    o.missionCount = kUnlimitedMissions;
    o.targetUnit = UnitHandle::None();
}

// The transport mission: one missile a minute to the holding unit (or the stock's target unit when
// the region has none). The entry stays due, so the next missile follows at the next minute; when
// the load ended the mission, both order copies are cleared.
void SendToHoldingUnit(World& world, Unit& stock) {
    Unit* holding = HoldingUnitOf(world, stock.ownerSlot);
    UnitOrder& o = stock.confirmedOrder;
    if (o.targetUnit.IsNone()) o.targetUnit = holding ? holding->Handle() : UnitHandle::None();
    HandOver(world, stock, holding ? holding : o.targetUnit.get(), 1);
    if (o.missionFlags & kMissionToHoldingUnit) return;
    stock.ClearOrders(true);
    stock.ClearOrders(false);
}

}  // namespace

// A missile stock's minute. Disbanding and the transport mission end it early and leave the entry
// due; every other way ends with the stock's next delay.
void Unit::MinuteUpdateReserveMissile(std::int32_t minutes) {
    World& world = TheWorld();
    const bool wasIdle = EnterMinuteUpdate(*this);
    CountDown(mediumCountdown, minutes);
    if (strength > 0.0f) {
        if (DisbandIfAsked(*this)) return;
        if (confirmedOrder.missionFlags & kMissionToHoldingUnit) {
            SendToHoldingUnit(world, *this);
            return;
        }
        const Region* owner = world.RegionAtSlot(ownerSlot);
        if (confirmedOrder.orderWord & kDeployOrder) {
            Unit* launcher = confirmedOrder.targetUnit.get();
            if (LauncherReady(world, owner, launcher)) {
                HandOver(world, *this, launcher, 0);
                unitFlags &= ~kUnitUpdatedThisMinute;
            }
        }
        OfferToLaunchers(world, *this, owner);
    }
    EndReserveMissileUpdate(world, *this, wasIdle);
}

}  // namespace vt
