// A unit's rights on its hex: marks on its own ground, trespass, reports to the hex's owner, capture
// and withdrawal. Runs on the simulation thread; draws nothing at random.
#include "units/hex_rights.h"

#include <algorithm>

#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/relation_class.h"
#include "units/arrival.h"
#include "units/hex_chain.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// Unit::unitFlags2: the intrusion has been reported to the hex's owner.
constexpr std::uint32_t kUnit2IntrusionReported = 0x1000;
// UnitOrder::orderWord.
constexpr std::uint32_t kOrderWordMissionBits = 0xFF0000;
constexpr std::uint32_t kOrderWordAttackOrder = 0x10000;
// The mission byte (0xFF0000) together with the byte below it, so an attack order or any other
// mission counts as settling the hex too. MarkOwnGround leaves no marks while one of these bits is
// set.
constexpr std::uint32_t kOrderWordSettlesHex = 0xFFFF00;
// UnitOrder::optionBits.
constexpr std::uint32_t kOptionWaitsForAttack = 0x4000;
// Three bits, 0x40000000, 0x20000 and 0x4000, the last being kOptionWaitsForAttack. Any one of
// them exempts a unit from the last withdrawal rule of CaptureOrWithdraw.
constexpr std::uint32_t kOptionsStayPut = 0x40024000;
// The classes that never trespass (transport ships of the free-moving kind).
constexpr std::uint16_t kFreeMovingClassA = 20301;
constexpr std::uint16_t kFreeMovingClassB = 20305;
// Region events.
constexpr std::int32_t kEventAirIntruder = 11;
constexpr std::int32_t kEventNavalIntruder = 7;
constexpr std::int32_t kEventLandIntruder = 2;
constexpr std::int32_t kEventLandIntruderNear = 4;

// A unit of the chain that may hold the hex against `region`'s unit: no facility, not covert,
// live, active, fighting, and hostile to it by `hostile`.
template <class Hostile>
bool HexHoldsDefender(const World& world, const Hex& hex, Hostile hostile) {
    // The presence bits settle a hex without units before its chain is walked, so they must be
    // current: a unit on a hex whose bits are clear is not found here.
    if (!(hex.presenceBits & Hex::kPresenceUnitMask)) return false;
    for (const Unit* d = FirstUnitOnHex(world, hex); d; d = NextUnitOnHex(*d)) {
        if (d->unitFlags & (kUnitFacility | kUnitCovert)) continue;
        if (!IsLiveAndActive(*d) || !hostile(*d)) continue;
        if (d->IsFightingUnit()) return true;
    }
    return false;
}

// Region events to the owner of a hex (or its master) about an intruder it has seen.
void ReportIntruder(World& world, ArrivalServices& services, const Unit& unit, const Region& hexOwner, HexCoord at) {
    // A region with a parent does not get its own reports; they go to its master, and nothing is
    // posted when no master is found.
    const Region* addressee = hexOwner.parentregion != 0 ? hexOwner.FindMaster() : &hexOwner;
    if (!addressee) return;
    const std::int32_t slot = addressee->slotIndex;
    switch (unit.queueIndex) {
        case 1: services.PostRegionEvent(slot, kEventAirIntruder, 2000, at.Packed(), unit); break;
        case 2: {
            services.PostRegionEvent(slot, kEventNavalIntruder, 1000, at.Packed(), unit);
            // Above difficulty 1 one sighting at sea is also posted for each neighbouring hex,
            // with the same event and weight.
            if (world.gameSetup.effectiveDifficulty[0] > 1) {
                const HexMapShape shape = HexMapShape::Of(world.mapHeader);
                for (int d = kHexDirectionCount - 1; d >= 0; --d)
                    services.PostRegionEvent(slot, kEventNavalIntruder, 1000, HexNeighbour(shape, at, d).Packed(), unit);
            }
            break;
        }
        // Nothing is posted for this queue, yet Trespass marks the intrusion as reported all the
        // same.
        case 3: break;
        default:
            services.PostRegionEvent(slot, kEventLandIntruder, 1500, at.Packed(), unit);
            services.PostRegionEvent(slot, kEventLandIntruderNear, 1500, at.Packed(), unit);
            break;
    }
}

// A unit at rest on its own ground marks the hex by its class (passage for engineers and the like).
void MarkOwnGround(HexRights& r) {
    if (r.relation != kRelationSelf || (r.unit.unitFlags & kUnitInMotion) ||
        (r.unit.confirmedOrder.orderWord & kOrderWordSettlesHex))
        return;
    if (r.unitClass.classFlags & F::engineer) r.hex.hexFlags |= Hex::kPassageEngineer;
    if (r.unitClass.classFlags & F::marksPassage) r.hex.hexFlags |= Hex::kPassageMarked;
}

// The trespass rule: the unit ordered out where its region has no leave, a neutral owner's
// reaction, and the owner's report of an intruder it saw.
void Trespass(HexRights& r) {
    Region* hexOwner = r.world.RegionAtSlot(r.hex.ownerSlot);
    // Taken before the unit may be ordered out, so the report at the end goes by what the owner
    // saw at the start. Without an owner region it is false.
    const bool seen = hexOwner && hexOwner->CanSeeUnit(r.unit);
    const std::uint32_t f = r.unit.unitFlags;
    // These units are neither ordered out nor reported. They lose the right to capture, which
    // sends them on to the withdrawal rules of CaptureOrWithdraw. The carrier case needs both of
    // its bits.
    if ((f & (kUnitIgnoresAccess | kUnitNeverExempt)) || r.hex.ownerSlot == 0 || !hexOwner ||
        (f & (kUnitHomeIsCarrier | kUnitLanded)) == (kUnitHomeIsCarrier | kUnitLanded) ||
        r.unit.classId == kFreeMovingClassA || r.unit.classId == kFreeMovingClassB) {
        r.mayCapture = false;
        return;
    }
    bool inMask = true;
    // Movement types from kUnboundMovement up have no access set and count as having leave. For
    // the others the set is rebuilt here, and a missing set means no leave.
    if (r.movementType < kUnboundMovement) {
        const SlotSet* mask = r.owner.RebuildMovementAccess(r.movementType, 0, 0);
        inMask = mask && mask->Has(r.hex.ownerSlot);
    }
    if (!inMask) {
        StopMoveUnderWay(r.unit, true);
        r.services.ReturnToBase(r.unit);
        // While this flag stays set, later calls leave at the exemption above, so the unit is not
        // stopped and counted again.
        r.unit.unitFlags |= kUnitIgnoresAccess;
        r.mayCapture = false;
        ++r.world.unitActivity.trespassersOrderedOut;
    } else if (r.relation == kRelationOther) {
        // A neutral owner reacts when it saw the unit or when the unit could take the hex;
        // otherwise the entry passes without reaction or record.
        if (!seen && !r.mayCapture) return;
        if (r.services.ReactToAttack(*hexOwner, r.owner.slotIndex, r.movementType) == 0)
            r.services.PostIntruderNews(*hexOwner, r.movementType, r.owner.slotIndex, r.at.Packed());
        // Read again after the owner's reaction, so that the report below and CaptureOrWithdraw
        // judge by the relation as it now stands.
        r.relation = RelationClassAlliedFirst(r.owner, r.hex.ownerSlot);
    }
    if (seen) {
        if (!(r.unit.unitFlags2 & kUnit2IntrusionReported) &&
            (r.relation == kRelationAtWar || (hexOwner->confirmedState.policyFlags & kPolicyHostileToTrespassers))) {
            ReportIntruder(r.world, r.services, r.unit, *hexOwner, r.at);
            r.unit.unitFlags2 |= kUnit2IntrusionReported;
        }
        // Recorded for every seen unit that gets this far, whether or not a report was due, and
        // also for one just ordered out.
        hexOwner->unitEntrySetToday.Add(r.owner.slotIndex);
    }
}

// The trespasser takes the hex, or withdraws from ground it cannot hold.
void CaptureOrWithdraw(HexRights& r) {
    Unit& u = r.unit;
    const UnitOrder& order = u.confirmedOrder;
    if (r.mayCapture) {
        // Stored garrisons and reserves are dealt with before the search for defenders below,
        // which then sees the hex as those calls leave it. Moving the search up could let a hex
        // fall that they would have held.
        if (r.relation == kRelationAtWar || (order.orderWord & kOrderWordAttackOrder)) {
            r.hex.presenceBits |= Hex::kPresenceContested;
            if (Unit* complex = LiveFacilityInSlot(r.world, r.hex, kComplexSlot);
                complex && complex->storedGarrison != 0.0f)
                complex->ReleaseStoredGarrison();
            for (const Unit* f = FirstUnitOnHex(r.world, r.hex); f; f = NextUnitOnHex(*f)) {
                const UnitClass* fc = (f->unitFlags & kUnitFacility) ? UnitClassOf(*f) : nullptr;
                if (fc && IsLiveAndActive(*f) && (fc->classFlags2 & F2::base)) {
                    // The call acts on the whole hex, so the first live base is enough, and the
                    // break keeps the loop from walking the chain on after it.
                    r.hex.HandleReserveUnits(0, 0, -1, -1);
                    break;
                }
            }
        }
        const bool defended = HexHoldsDefender(r.world, r.hex, [&](const Unit& d) {
            return r.owner.IsUnitHostileAt(d, r.at.Packed(), r.at.Packed()) ||
                   r.owner.confirmedState.atWarSet.Has(d.ownerSlot);
        });
        // The failure flag is set only in war, but a defended hex ends the matter in either case:
        // the withdrawal rules below are not reached.
        if (defended) {
            if (r.relation == kRelationAtWar) u.unitFlags |= kUnitCaptureFailed;
            r.mayCapture = false;
            return;
        }
        // In war only regions at war count as hostile neighbours by relation; a capture outside
        // war counts neutral ones as well.
        const std::uint32_t mask = r.relation == kRelationAtWar ? kRelationAtWar : (kRelationAtWar | kRelationOther);
        const bool hostileNear = HostileNeighbour(r.world, r.owner, r.at, mask);
        const std::int32_t taken = r.services.Capture(r.hex, r.capturer, !hostileNear, mask, u.queueIndex);
        PayForCapture(u, r.unitClass, taken);
        return;
    }
    if ((u.unitFlags & kUnitIgnoresAccess) && !(order.orderWord & kOrderWordMissionBits) &&
        !(order.optionBits & kOptionWaitsForAttack)) {
        r.services.ReturnToBase(u);
        return;
    }
    // Supplies for one attack, the product taken as supply use x strength x 0.99.
    const bool shortOfSupplies = r.unitClass.supplyPerStrength * u.strength * 0.99f > u.supply;
    const bool fullyFitForBattle = !(r.unitClass.classFlags & F::neverExemptFromHold) && !shortOfSupplies &&
                                   (r.unitClass.attackValues[0] != 0 || r.unitClass.attackValues[1] != 0);
    // Sends home a land unit that is short of supplies, has no attack values or is barred by its
    // flags, provided that it has no mission, no stay-put option, and either its region's first AI
    // level is above 0 or its option 3 is set.
    if (r.movementType == kLandMovement && (u.queueIndex == 0 || u.queueIndex == 2) &&
        (!fullyFitForBattle || (u.unitFlags & kUnitNeverExempt)) && !(order.orderWord & kOrderWordMissionBits) &&
        (r.owner.confirmedState.aiLevels[0] > 0 || order.Option(3) != 0) && !(order.optionBits & kOptionsStayPut)) {
        r.services.ReturnToBase(u);
        u.confirmedOrder.missionFlags |= kMissionWithdrawal;
    }
}

}  // namespace

void ApplyRightsOnHex(HexRights& r, bool legal) {
    if (legal) {
        MarkOwnGround(r);
    } else if (!(r.unit.unitFlags & kUnitCovert)) {
        // Trespass must come first: it settles mayCapture and the relation that CaptureOrWithdraw
        // acts on. A covert unit without rights on the hex skips both.
        Trespass(r);
        CaptureOrWithdraw(r);
    }
}

// The slot that speaks for a piece of ground: a subject region's ground counts as its master's,
// except that a direct subject of `owner` keeps its own slot. If slot 5 is subject to the region
// in slot 2, the result is 2, but 5 when `owner` is that parent. 0 means no side, also when no
// master is found.
std::uint8_t SideOfGround(const World& world, const Region& owner, std::uint8_t slot) {
    if (slot == 0) return 0;
    const Region* region = world.RegionAtSlot(slot);
    if (!region || region->parentregion == 0 || std::uint16_t(region->parentregion) == owner.regionId) return slot;
    const Region* master = region->FindMaster();
    return master ? master->slotIndex : 0;
}

// Lets a unit fight on a friend's behalf when that friend, not the unit's own region, is at war
// with the hex's owner. Each false return leaves `r` untouched. On success the relation becomes
// war even if the unit cannot fight; only mayCapture depends on that.
bool FightBesideAlly(HexRights& r, std::uint8_t side, std::uint8_t from) {
    if (side == 0) return false;
    const RegionState& s = r.owner.confirmedState;
    const bool friendly = RelationClassAlliedFirst(r.owner, side) == kRelationAllied || s.treatySets[kTreatyFriend].Has(side);
    if (!friendly) return false;
    const Region* ally = r.world.RegionAtSlot(side);
    const Region* fromRegion = r.world.RegionAtSlot(from);
    if (!ally || !fromRegion || RelationClassAlliedFirst(*ally, r.hex.ownerSlot) != kRelationAtWar) return false;
    if ((ally->regionFlags & kRegionNoCapitalLand) || (fromRegion->regionFlags & kRegionNoCapitalLand)) return false;
    r.relation = kRelationAtWar;
    r.mayCapture = r.unit.IsFightingUnit();
    return true;
}

bool HostileNeighbour(World& world, const Region& region, HexCoord at, std::uint32_t mask) {
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const HexCoord n = HexNeighbour(shape, at, d);
        // A neighbour off the map comes back as (0, 0), so that coordinate is never searched.
        if (n.x == 0 && n.y == 0) continue;
        const Hex* hex = HexAtPacked(world, n.Packed());
        if (!hex) continue;
        // A neighbour counts only if it could also defend its hex. The relation classes are tested
        // as bits, so `mask` may join several of them.
        const bool found = HexHoldsDefender(world, *hex, [&](const Unit& u) {
            return region.IsUnitHostileAt(u, at.Packed(), n.Packed()) ||
                   (RelationClassAlliedFirst(region, u.ownerSlot) & mask) != 0;
        });
        if (found) return true;
    }
    return false;
}

// Each unit of `taken` costs an eighth of one attack's supplies. With strength 8,
// supplyPerStrength 0.5 and taken 2 the cost is 8 x 0.5 x 0.99 x 0.125 x 2 = 0.99, so a supply of
// 3 falls to 2.01; it stops at 0. The fully supplied flag is cleared even when nothing was taken.
void PayForCapture(Unit& unit, const UnitClass& c, std::int32_t taken) {
    if (taken != 0)
        unit.supply = std::max(0.0f, unit.supply - unit.strength * c.supplyPerStrength * 0.99f * 0.125f * float(taken));
    unit.unitFlags &= ~kUnitFullySupplied;
}

bool IsLiveAndActive(const Unit& u) { return !IsDestroyed(u) && u.classId != 0 && IsActive(u); }

// The factors are multiplied in another order than in CaptureOrWithdraw, and float rounding can
// differ at the limit, so exchanging one form for the other may change an outcome.
bool CarriesAttackSupplies(const Unit& unit, const UnitClass& c) {
    return unit.supply >= 0.99f * c.supplyPerStrength * unit.strength;
}

bool Unit::IsFightingUnit() const {
    const UnitClass* c = UnitClassOf(*this);
    if (!c || (c->classFlags & F::neverDefender) || (unitFlags & kUnitNeverExempt)) return false;
    // Queue 0 fights by attack values 0 and 1, queue 2 by value 6; units of other queues never
    // count as fighting.
    const bool attacks = (queueIndex == 0 && (c->attackValues[0] != 0 || c->attackValues[1] != 0)) ||
                         (queueIndex == 2 && c->attackValues[6] != 0);
    if (!attacks) return false;
    if ((confirmedOrder.optionBits & kOptionWaitsForAttack) && !(confirmedOrder.orderWord & kOrderWordAttackOrder))
        return false;
    if (CarriesAttackSupplies(*this, *c)) return true;
    // A unit short of supplies still fights on its own region's ground, but not elsewhere.
    const Hex* hex = HexAtPacked(TheWorld(), PackedPosition());
    return hex && hex->ownerSlot == ownerSlot;
}

}  // namespace vt
