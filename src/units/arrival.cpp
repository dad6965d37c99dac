// Unit::PlaceAtHex: the one way a unit comes to stand on a hex. Every step of a moving unit and
// every unit that is built, unloaded, launched or handed over arrives here, so this is where the
// right to stand on a hex is tested, trespassers are reported and sent home, fighting units take
// enemy ground, units adopt their bases, crowded hexes slow a move and the victory unit ends the
// game. Runs on the simulation thread; draws nothing at random itself.
#include "units/arrival.h"

#include <algorithm>
#include <atomic>

#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/relation_class.h"
#include "screens/interface_state.h"
#include "sim/game_end.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/hex_rights.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// Unit::unitFlags2: cleared on every arrival (0x1000: the intrusion has been reported).
constexpr std::uint32_t kUnit2ClearedOnArrival = 0x8 | 0x1000;
// UnitOrder::orderWord.
constexpr std::uint32_t kOrderWordReturnBits = 0x2 | 0x4;
// UnitOrder::orderFlags: supplies are drawn at this hex.
constexpr std::uint32_t kOrderFlagDrawSupplies = 0x4;
// The region kind whose units take no part in the map's rules.
constexpr std::uint32_t kRegionTypeInert = 4;
// The movement class that hovers (rotary wing): bases only with an air base.
constexpr std::uint8_t kHoveringMovementClass = 13;
// Units of a region and category that make a hex crowded.
constexpr int kCrowdedHexUnits = 8;
constexpr std::uint32_t kCrowdedHexDelay = 30;
// News to the owner of a hex entered by a unit of a region it does not go to war with.
constexpr std::uint32_t kNewsIntruder = 127;

// The state one arrival works on.
struct Arrival : HexRights {
    std::uint8_t left;         // owner of the hex left
    std::uint8_t leftSide;     // that owner, or its master
    bool standing = false;
    bool legal = false;
};

// Step 11: a unit on its own (or usable) developed ground draws supplies at a base and adopts it.
void UseBase(Arrival& a) {
    if (!a.standing || a.hex.spreadLevel == 0 || a.hex.ownerSlot == 0) return;
    Unit& u = a.unit;
    const bool hovering = a.unitClass.group == kHoveringMovementClass;
    const Unit* base = nullptr;
    bool airBase = false;
    for (const Unit* f = FirstUnitOnHex(a.world, a.hex); f; f = NextUnitOnHex(*f)) {
        if (!(f->unitFlags & kUnitFacility) || !IsLiveAndActive(*f) || (f->unitFlags & kUnitUnregistered)) continue;
        const UnitClass* fc = UnitClassOf(*f);
        if (!fc) continue;
        if (!base && (fc->classFlags2 & F2::base)) base = f;
        if (fc->classFlags & F::airBaseOrCarrier) airBase = true;
    }
    if (base) {
        if (hovering && !airBase) return;
        u.confirmedOrder.orderFlags |= kOrderFlagDrawSupplies;
        if (!(u.unitFlags & kUnitCovert) && u.confirmedOrder.destination == a.at &&
            HoldsBaseFor(a.world, a.hex, u.movementType, false)) {
            u.confirmedOrder.homeHex = a.at.Packed();
            u.unitFlags &= ~(kUnitHomeIsCarrier | kUnitHomeIsTanker);
        }
        return;
    }
    if (!hovering && !CarriesAttackSupplies(u, a.unitClass) && !(u.confirmedOrder.orderWord & kOrderWordReturnBits))
        u.confirmedOrder.orderFlags |= kOrderFlagDrawSupplies;
}

// Step 12: an aircraft that lands on carriers takes the first carrier of its region on the hex
// with room as its home.
void AdoptCarrier(Arrival& a) {
    Unit& u = a.unit;
    const std::uint32_t cf = a.unitClass.classFlags;
    if (!(cf & (F::landsOnCarriers | F::carriersOnly)) || a.at.Packed() == u.confirmedOrder.homeHex ||
        !a.hex.HasUnitOfCategory(2))
        return;
    const std::uint32_t wanted = (cf & F::landsOnCarriers) ? (F::airBaseOrCarrier | F::lightCarrier) : F::airBaseOrCarrier;
    for (Unit* ship = FirstUnitOnHex(a.world, a.hex); ship; ship = NextUnitOnHex(*ship)) {
        const UnitClass* sc = UnitClassOf(*ship);
        if (!sc || ship->queueIndex != 2 || !(sc->classFlags & wanted) || ship->ownerSlot != u.ownerSlot) continue;
        if (ship->hostedAircraft >= sc->aircraftCapacity) continue;
        u.confirmedOrder.homeHex = u.confirmedOrder.destination.Packed();
        u.confirmedOrder.targetUnit = ship->Handle();
        u.unitFlags |= kUnitHomeIsCarrier;
        return;
    }
}

// Step 13: eight or more units of the region and category on a hex that is not the destination
// hold the moving unit's next mission step for half an hour.
void DelayInCrowd(Arrival& a) {
    Unit& u = a.unit;
    UnitOrder& order = u.confirmedOrder;
    if (!(order.orderWord & kOrderWordMoveUnderWay) || a.unitClass.group == kHoveringMovementClass) return;
    const int c = a.unitClass.category;
    if (!a.hex.HasUnitOfCategory(c)) return;
    int count = 0;
    for (const Unit* o = FirstUnitOnHex(a.world, a.hex); o; o = NextUnitOnHex(*o))
        if (!(o->unitFlags & (kUnitFacility | kUnitCovert)) && IsLiveAndActive(*o) && o->queueIndex == c &&
            o->ownerSlot == u.ownerSlot)
            ++count;
    const std::uint32_t minute = a.world.simulation.minute;
    if (count >= kCrowdedHexUnits && !(order.destination == a.at) && order.missionMinute < minute)
        order.missionMinute = minute + kCrowdedHexDelay;
}

// Step 15: on owned ground a fighting unit takes the hex (for itself, the ally it came from, or the
// ally whose hex it is).
bool HoldGround(Arrival& a) {
    Unit& u = a.unit;
    if (a.hex.ownerSlot == 0) {
        u.RaidConvoysAt(a.hex);
        return true;
    }
    if (!a.mayCapture) return true;
    const RegionState& s = a.owner.confirmedState;
    std::uint8_t capturer = a.owner.slotIndex;
    if (a.leftSide != 0 && ((a.leftSide != a.owner.slotIndex && s.alliedSet.Has(a.leftSide)) ||
                            s.treatySets[kTreatyFriend].Has(a.leftSide)))
        capturer = a.left;
    const std::uint8_t o = a.hex.ownerSlot;
    if ((o != a.owner.slotIndex && s.alliedSet.Has(o)) || s.treatySets[kTreatyFriend].Has(o)) capturer = o;
    const bool hostileNear = HostileNeighbour(a.world, a.owner, a.at, kRelationAtWar);
    const std::int32_t taken = a.services.Capture(a.hex, capturer, !hostileNear, kRelationAtWar, u.queueIndex);
    if (IsDestroyed(u)) return false;
    PayForCapture(u, a.unitClass, taken);
    return true;
}

// Step 16: the units the unit carries come due with it.
void WakeCarried(World& world, Unit& unit) {
    int guard = 0;
    for (Unit* c = unit.firstCarried.get(); c && guard < 65536; c = c->firstCarried.get(), ++guard)
        if (UnitQueueEntry* entry = QueueEntryOf(world, *c)) entry->delay = std::uint16_t(entry->delay % 18);
}

}  // namespace

Hex* Unit::PlaceAtHex(std::uint32_t hexWord, bool carriedAlong, std::uint8_t leftOwner) {
    World& world = TheWorld();
    Hex* hex = HexAtPacked(world, hexWord);
    // A hex off the map (from an order field or a capital) is no hex: the unit stays where it
    // stood, in the chain of its old hex.
    if (!hex) {
        Hex* old = HexAtPacked(world, PackedPosition());
        if (old && IsPlaced() && !IsDestroyed(*this) && classId != 0 && IsActive(*this) && !IsCarried(*this))
            old->LinkUnit(this);
        return old;
    }
    const HexCoord at = HexCoordOf(world, *hex);
    const UnitClass* c = UnitClassOf(*this);

    // Landed aircraft that take this carrier as their home move with it, also when it is placed
    // again on its own hex (they arrive afresh with it).
    if (c && (c->classFlags & (F::airBaseOrCarrier | F::lightCarrier)) && IsPlaced())
        if (Hex* old = HexAtPacked(world, PackedPosition()); old && old->HasUnitOfCategory(1)) {
            Unit* a = FirstUnitOnHex(world, *old);
            while (a) {
                Unit* next = NextUnitOnHex(*a);
                if (a->queueIndex == 1 && (a->unitFlags & kUnitLanded) && a->confirmedOrder.targetUnit == Handle()) {
                    old->UnlinkUnit(a);
                    a->PlaceAtHex(hexWord, true, 0);
                }
                a = next;
            }
        }

    x = at.x;
    y = at.y;
    SetQueueEntryHex(world, *this, std::int16_t(at.x), std::int16_t(at.y));
    ClearFlags3(kUnitCombatContextValid);
    unitFlags2 &= ~kUnit2ClearedOnArrival;

    Region* owner = world.RegionAtSlot(ownerSlot);
    const std::uint8_t leftSide = owner ? SideOfGround(world, *owner, leftOwner) : leftOwner;

    if (IsDestroyed(*this) || classId == 0 || !c || !IsActive(*this) || IsCarried(*this)) return hex;
    hex->LinkUnit(this);
    SpotOnArrival();

    const bool missile = (unitFlags & kUnitMissile) != 0;
    if (GameUiMode() != kGameUiRunning || missile || carriedAlong || !owner || owner->regionType == kRegionTypeInert)
        return missile ? InterceptMissileAt(*hex) : hex;
    cooldown = ReloadOnArrival(world, *this, *c);

    ArrivalServices& services = TheArrivalServices();
    Arrival a{{world, services, *this, *c, *owner, *hex, at, movementType, owner->slotIndex}, leftOwner, leftSide};
    const RegionState& s = owner->confirmedState;
    a.mayCapture = IsFightingUnit() && !(owner->regionFlags & kRegionNoCapitalLand);
    a.relation = RelationClassAlliedFirst(*owner, hex->ownerSlot);
    const std::uint8_t accessSet = std::min<std::uint8_t>(movementType, kAccessSets - 1);
    a.standing = hex->ownerSlot == owner->slotIndex || movementType == kUnboundMovement ||
                 ((s.policyFlags & kPolicyUseGrantedAccess) && s.accessSets[accessSet].Has(hex->ownerSlot));
    a.legal = s.accessSets[accessSet].Has(hex->ownerSlot);
    if (a.legal) unitFlags &= ~kUnitIgnoresAccess;
    // A unit that came from an ally's (or a friend's) ground takes the hex for the ally.
    if (FightBesideAlly(a, a.leftSide, a.left)) a.capturer = a.left;

    // Rights on the hex, then (trespassers only) capture or withdrawal.
    ApplyRightsOnHex(a, a.legal);

    UseBase(a);
    AdoptCarrier(a);
    DelayInCrowd(a);

    if (!(unitFlags & (kUnitIgnoresAccess | kUnitNeverExempt))) {
        if (!HoldGround(a)) return nullptr;
        WakeCarried(world, *this);
    }

    const HexCoord victoryHex = world.simulation.victoryHex;
    if (classId == kVictoryUnitClass && !(victoryHex.x == 0 && victoryHex.y == 0) && victoryHex == at)
        services.EndGameAtVictoryHex(owner->slotIndex);
    return hex;
}

// ---- The services ----

std::int32_t ArrivalServices::Capture(Hex& hex, std::uint8_t capturer, bool noHostileNeighbour,
                                      std::uint32_t relationMask, std::uint32_t category) {
    return hex.Capture(capturer, noHostileNeighbour ? 1u : 0u, relationMask, category, 0, 0);
}
std::int32_t ArrivalServices::ReactToAttack(Region& owner, std::uint8_t intruderSlot, std::uint32_t movementType) {
    return owner.ReactToAttack(intruderSlot, 2, movementType);
}
void ArrivalServices::PostIntruderNews(Region& owner, std::uint32_t movementType, std::uint8_t intruderSlot,
                                       std::uint32_t hexWord) {
    owner.PostNews(owner.slotIndex, kNewsIntruder, nullptr, movementType, intruderSlot, intruderSlot, hexWord, 0, 0, 0, 0);
}
void ArrivalServices::PostRegionEvent(std::int32_t slot, std::int32_t kind, std::int32_t amount, std::uint32_t hexWord,
                                      const Unit& unit) {
    TheWorld().PostRegionEvent(slot, kind, amount, hexWord, 4, &unit);
}
void ArrivalServices::ReturnToBase(Unit& unit) { unit.ReturnToBase(false, true, 0, kAnyRelation); }
void ArrivalServices::EndGameAtVictoryHex(std::uint8_t winnerSlot) {
    EndTheGameWithWinner(TheWorld().simulation, kVictoryUnitReachedHex, winnerSlot);
}

namespace {
std::atomic<ArrivalServices*>& CurrentArrivalServices() {
    static std::atomic<ArrivalServices*> slot{nullptr};
    return slot;
}
}  // namespace

ArrivalServices& TheArrivalServices() {
    static ArrivalServices* defaults = new ArrivalServices;  // lives until the very end
    ArrivalServices* services = CurrentArrivalServices().load(std::memory_order_acquire);
    return services ? *services : *defaults;
}

ScopedArrivalServices::ScopedArrivalServices(ArrivalServices& services)
    : previous_(CurrentArrivalServices().exchange(&services, std::memory_order_acq_rel)) {}

ScopedArrivalServices::~ScopedArrivalServices() { CurrentArrivalServices().store(previous_, std::memory_order_release); }

}  // namespace vt
