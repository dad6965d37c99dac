// The small tests all unit code shares (sight, entry, hostility, step cost) and the two steps of
// the minute update built on them: the move hold of a land unit about to step into its next hex,
// and the step off a hex a unit cannot cross, toward its facing.
#include <cstdint>

#include "regions/region.h"
#include "regions/relation_class.h"
#include "units/combat_context.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/hex_path_finder.h"
#include "units/hex_unit_owners.h"
#include "units/auxiliary/side_relations.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/map_header.h"
#include "world/terrain.h"
#include "world/world.h"
#include "units/hex_rights.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;

// Bits of RegionState::policyFlags.

constexpr int kStackingLimit = 17;
constexpr int kCrowdedStackingLimit = 10;
constexpr int kUnitTypeCount = 9;  // entries of UnitClass::attackValues

bool IsAllied(const Region& region, std::uint8_t slot) { return RelationClassOf(region, slot) == kRelationAllied; }

// Allied, or a friend by treaty.
bool IsFriend(const Region& region, std::uint8_t slot) {
    return IsAllied(region, slot) || region.confirmedState.treatySets[kTreatyFriend].Has(slot);
}

// Whether the region in `slot` (none: not) is at war with `other`.
bool SlotAtWarWith(const World& world, std::uint8_t slot, std::uint8_t other) {
    const Region* region = world.RegionAtSlot(slot);
    return region && region->confirmedState.atWarSet.Has(other);
}

// The slot of the master of the region in `slot`, 0 when it has none (or no region is there).
std::uint8_t MasterSlotOf(const World& world, std::uint8_t slot) {
    const Region* region = world.RegionAtSlot(slot);
    if (!region || region->parentregion == 0) return 0;
    return RegionSlot(region->FindMaster());
}

// Whether `unit`, standing on `hex` (packed `hexWord`), counts as a hostile contact of `mover`
// (of `region`) whose reference hex is `referenceHex`: a live, active unit with a class that the
// region sees, that is hostile there or whose owner it is at war with, and that can attack the
// mover's unit type.
bool IsHostileContact(const Region& region, const UnitClass& moverClass, const Unit& unit, std::uint32_t referenceHex,
                      std::uint32_t hexWord) {
    if (unit.unitFlags & (kUnitFacility | kUnitDestroyed | kUnitCovert)) return false;
    if (unit.classId == 0 || (unit.confirmedOrder.orderState & kOrderStateInactive)) return false;
    if (!region.CanSeeUnit(unit)) return false;
    if (!region.IsUnitHostileAt(unit, referenceHex, hexWord) && !region.confirmedState.atWarSet.Has(unit.ownerSlot))
        return false;
    const UnitClass* unitClass = UnitClassOf(unit);
    return unitClass && moverClass.unitType < kUnitTypeCount && unitClass->attackValues[moverClass.unitType] != 0;
}

bool HasHostileContact(const World& world, const Region& region, const UnitClass& moverClass, const Hex& hex,
                       HexCoord at, std::uint32_t referenceHex) {
    for (const Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextUnitOnHex(*unit))
        if (IsHostileContact(region, moverClass, *unit, referenceHex, at.Packed())) return true;
    return false;
}

}  // namespace

// ---- The four shared tests ----

bool Region::CanSeeUnit(const Unit& unit) const {
    if (!(TheWorld().gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar)) return true;
    return unit.ownerSlot == slotIndex || SharedSightings().Has(unit.ownerSlot) ||
           SeesThroughSpottedSet(unit.spottedBy);
}

bool Region::SeesThroughSpottedSet(const SlotSet& spottedBy) const {
    return spottedBy.Has(slotIndex) || spottedBy.Intersects(SharedSightings());
}

bool AccessGranted(const Region& region, std::uint8_t hexSlot, std::uint32_t movementType, StateCopy copy) {
    const RegionState& state = region.State(copy);
    return (state.policyFlags & kPolicyUseGrantedAccess) && movementType < kUnboundMovement &&
           state.accessSets[movementType].Has(hexSlot);
}

bool MayUseGround(const World& world, std::uint8_t unitSlot, std::uint32_t movementType, std::uint8_t hexSlot) {
    if (hexSlot == unitSlot || movementType == kUnboundMovement) return true;
    const Region* region = world.RegionAtSlot(unitSlot);
    return region && AccessGranted(*region, hexSlot, movementType);
}

bool Region::MayEnterHex(const Hex& hex, std::uint32_t movementType, StateCopy copy) const {
    if (hex.ownerSlot == slotIndex || movementType == kUnboundMovement) return true;
    const std::uint32_t policy = State(copy).policyFlags;
    if (hex.ownerSlot == 0) {
        const TerrainType* terrain = TheWorld().terrainTypes;
        if (terrain && terrain[hex.TerrainIndex()].IsWater()) return !(policy & kPolicyAvoidUnownedWater);
        return (policy & kPolicyEnterUnownedLand) != 0;
    }
    return AccessGranted(*this, hex.ownerSlot, movementType, copy);
}

HostilityOrigin HostilityOriginAt(const World& world, const Region& region, const Hex& relationHex) {
    HostilityOrigin origin;
    const std::uint8_t a = relationHex.ownerSlot;
    const Region* aRegion = world.RegionAtSlot(a);
    const std::uint8_t master = aRegion && aRegion->parentregion != 0 ? RegionSlot(aRegion->FindMaster()) : a;
    if (master != 0 && master != region.slotIndex && IsFriend(region, master)) {
        origin.controller = master;
        origin.hexOwner = a;
    }
    return origin;
}

namespace {

// The sides of a hostility test of `region` toward a unit of slot `o`: the friends that own and
// rule the hex the region's unit stands at (HostilityOriginAt), and the owner of the ground the
// unit stands on and that owner's master unless they are the unit's own (else 0).
struct HostilitySides {
    HostilityOrigin origin;
    std::uint8_t grounds[2] = {};      // the ground's owner and its master
    const Hex* ground = nullptr;
    const Region* unitOwner = nullptr;
};

// Whether slot `o` is a side no hex can make hostile to the region: the region is slot 0's, or the
// slot is 0 (no owner), the region's own or an ally's.
bool IsOwnOrAlliedSide(const Region& region, std::uint8_t o) {
    const std::uint8_t own = region.slotIndex;
    return own == 0 || o == 0 || o == own || IsAllied(region, o);
}

// False when nothing of slot `o` can be hostile (IsOwnOrAlliedSide). Fills the ground sides from
// `ground` (null: none).
bool FindGroundSides(const World& world, const Region& region, std::uint8_t o, const Hex* ground,
                     HostilitySides& sides) {
    if (IsOwnOrAlliedSide(region, o)) return false;
    sides.ground = ground;
    const std::uint8_t n = ground ? ground->ownerSlot : 0;
    const std::uint8_t nm = n != 0 ? MasterSlotOf(world, n) : 0;
    sides.grounds[0] = n != o ? n : 0;
    sides.grounds[1] = nm != o ? nm : 0;
    sides.unitOwner = world.RegionAtSlot(o);
    return true;
}

// The same from packed hexes: false also when there is no reference hex.
bool FindHostilitySides(const World& world, const Region& region, std::uint8_t o, std::uint32_t referenceHex,
                        std::uint32_t unitHex, HostilitySides& sides) {
    const Hex* reference = referenceHex != 0 ? HexAtPacked(world, referenceHex) : nullptr;
    if (!reference) return false;
    sides.origin = HostilityOriginAt(world, region, *reference);
    return FindGroundSides(world, region, o, HexAtPacked(world, unitHex), sides);
}

// The wars that make the side in `o` hostile (the found sides): the region's own, those of the
// friends that own the reference hex, and those of the friends on whose ground the side stands.
bool HostileByWar(const World& world, const Region& region, std::uint8_t o, const HostilitySides& sides) {
    const std::uint8_t aFriend = sides.origin.hexOwner;
    const std::uint8_t masterFriend = sides.origin.controller;
    if (RelationClassOf(region, o) == kRelationAtWar) return true;
    if (masterFriend != 0 && SlotAtWarWith(world, masterFriend, o)) return true;
    if (aFriend != 0 && aFriend != masterFriend && SlotAtWarWith(world, aFriend, o)) return true;

    // Standing on a friend's ground whose wars are ours.
    const Region* owner = sides.unitOwner;
    if (owner) {
        for (const std::uint8_t x : sides.grounds) {
            if (x == 0 || !IsFriend(*owner, x)) continue;
            if (SlotAtWarWith(world, x, masterFriend) || SlotAtWarWith(world, x, aFriend) ||
                region.confirmedState.atWarSet.Has(x))
                return true;
        }
    }
    return false;
}

// Trespass under the region's policy 0x8: `unit` stands, without the right to, on the ground of
// the region or of one of its friends (its own ground never counts; neither does a unit that
// goes anywhere or one that never asks for access).
bool Trespasses(const Region& region, const Unit& unit, const HostilitySides& sides) {
    const Region* owner = sides.unitOwner;
    if (!(region.confirmedState.policyFlags & kPolicyHostileToTrespassers) || (unit.unitFlags & kUnitIgnoresAccess) ||
        !owner || !sides.ground)
        return false;
    bool friendlyGround = false;
    for (const std::uint8_t x : sides.grounds)
        if (x != 0 && (x == region.slotIndex || IsFriend(region, x))) friendlyGround = true;
    return friendlyGround && !owner->MayEnterHex(*sides.ground, unit.movementType);
}

// Whether the region may fire on the ground the unit stands on: its own ground, and open water
// without a complex, always; the ground of a third region only when the region, or the friends
// whose hex it fires from, is at war with that ground's owner or master.
bool MayBombardGround(const World& world, const Region& region, const HostilitySides& sides) {
    const std::uint8_t ground = sides.grounds[0];
    const std::uint8_t groundMaster = sides.grounds[1];
    if (ground == 0 || !sides.ground) return true;
    const bool water = world.terrainTypes && world.terrainTypes[sides.ground->TerrainIndex()].IsWater();
    if (water && !LiveFacilityInSlot(world, *sides.ground, kComplexSlot)) return true;

    const std::uint8_t hA = sides.origin.hexOwner;
    const std::uint8_t mA = sides.origin.controller;
    if (region.confirmedState.atWarSet.Has(ground)) return true;
    if (mA != 0 && (SlotAtWarWith(world, mA, ground) || SlotAtWarWith(world, hA, ground))) return true;
    return groundMaster != 0 && (SlotAtWarWith(world, mA, groundMaster) || SlotAtWarWith(world, hA, groundMaster));
}

}  // namespace

bool Region::IsHexOwnerHostileAt(std::uint32_t referenceHex, std::uint32_t hexWord) const {
    World& world = TheWorld();
    const Hex* hex = HexAtPacked(world, hexWord);
    if (!hex) return false;
    HostilitySides sides;
    const std::uint8_t o = hex->ownerSlot;
    return FindHostilitySides(world, *this, o, referenceHex, hexWord, sides) && HostileByWar(world, *this, o, sides);
}

SlotSet Region::SlotsHostileAt(std::uint32_t referenceHex) const {
    const World& world = TheWorld();
    SlotSet hostile{};
    const Hex* reference = referenceHex != 0 ? HexAtPacked(world, referenceHex) : nullptr;
    if (slotIndex == 0 || !reference) return hostile;
    const HostilityOrigin origin = HostilityOriginAt(world, *this, *reference);
    hostile = confirmedState.atWarSet;
    const auto addWarsOf = [&](std::uint8_t slot) {
        if (const Region* friendRegion = world.RegionAtSlot(slot))
            for (int w = 0; w < 8; ++w) hostile.words[w] |= friendRegion->confirmedState.atWarSet.words[w];
    };
    if (origin.controller != 0) addWarsOf(origin.controller);
    if (origin.hexOwner != 0 && origin.hexOwner != origin.controller) addWarsOf(origin.hexOwner);
    // Never the region itself, nobody's slot 0, or an ally at peace.
    hostile.Remove(slotIndex);
    hostile.Remove(0);
    for (int w = 0; w < 8; ++w)
        hostile.words[w] &= ~(confirmedState.alliedSet.words[w] & ~confirmedState.atWarSet.words[w]);
    return hostile;
}

bool Region::IsUnitHostileAt(const Unit& unit, std::uint32_t referenceHex, std::uint32_t unitHex) const {
    World& world = TheWorld();
    HostilitySides sides;
    if (!FindHostilitySides(world, *this, unit.ownerSlot, referenceHex, unitHex, sides)) return false;
    return HostileByWar(world, *this, unit.ownerSlot, sides) || Trespasses(*this, unit, sides);
}

bool IsNeverHostileSlot(const Region& region, std::uint8_t slot) {
    if (region.confirmedState.atWarSet.Has(slot)) return false;
    // FindGroundSides's refusals, which hold whatever the hexes.
    return IsOwnOrAlliedSide(region, slot);
}

bool Region::MayBombardAt(const Unit& unit, std::uint32_t referenceHex, std::uint32_t unitHex) const {
    World& world = TheWorld();
    HostilitySides sides;
    return FindHostilitySides(world, *this, unit.ownerSlot, referenceHex, unitHex, sides) &&
           MayBombardGround(world, *this, sides);
}

// ---- The same tests from a facility's side, with the relation values worked out once ----

bool Unit::IsHostileCandidate(const Unit& candidate, const Hex& hex, std::int32_t rangeKind,
                              const HostilityOrigin& origin) const {
    const World& world = TheWorld();
    const Region* region = world.RegionAtSlot(ownerSlot);
    HostilitySides sides;
    sides.origin = origin;
    if (!region || !FindGroundSides(world, *region, candidate.ownerSlot, &hex, sides)) return false;
    if (!HostileByWar(world, *region, candidate.ownerSlot, sides) && !Trespasses(*region, candidate, sides))
        return false;
    // Fire on a hex (kind 2) must also be allowed on the ground the candidate stands on.
    return rangeKind != kBombardment || MayBombardGround(world, *region, sides);
}

bool Unit::IsHostileHexOwner(const Hex& hex, std::int32_t queue, const HostilityOrigin& origin) const {
    const World& world = TheWorld();
    if (queue < 0 || queue > 3 || !hex.HasUnitOfCategory(queue) || !FirstUnitOnHex(world, hex)) return false;
    const Region* region = world.RegionAtSlot(ownerSlot);
    HostilitySides sides;
    sides.origin = origin;
    const std::uint8_t o = hex.ownerSlot;
    return region && FindGroundSides(world, *region, o, &hex, sides) && HostileByWar(world, *region, o, sides);
}

std::int32_t Unit::HexStepCost(std::uint32_t hexWord, int approach) const {
    const UnitClass* unitClass = UnitClassOf(*this);
    return unitClass ? HexStepCost(*unitClass, hexWord, approach) : 0;
}

std::int32_t Unit::HexStepCost(const UnitClass& unitClass, std::uint32_t hexWord, int approach) {
    const World& world = TheWorld();
    const Hex* hex = HexAtPacked(world, hexWord);
    if (!hex || !world.terrainTypes || unitClass.group >= kMoveClassCount) return 0;
    const int moveClass = unitClass.group;
    const TerrainType& terrain = world.terrainTypes[hex->TerrainIndex()];
    std::int32_t cost = terrain.StepValue(moveClass);

    // A coastal mover may take the coastal column: onto a hex it cannot cross when it can cross a
    // neighbour, or wherever that column is cheaper.
    const std::int32_t coastal = terrain.StepValue(kAltMoveClass);
    if ((unitClass.classFlags & Flag::coastalMovement) && coastal != 0) {
        if (cost == 0) {
            const HexMapShape shape = HexMapShape::Of(world.mapHeader);
            const HexCoord at = HexCoordOf(world, *hex);
            const bool approaching = approach >= 0 && approach < kHexDirectionCount;
            for (int d = approaching ? approach : 0; d < (approaching ? approach + 1 : kHexDirectionCount); ++d) {
                const HexCoord n = HexNeighbour(shape, at, d);
                if (n.Packed() == 0) continue;
                const Hex& neighbour = world.hexes[shape.IndexOf(n)];
                if (world.terrainTypes[neighbour.TerrainIndex()].StepValue(moveClass) != 0) {
                    cost = coastal;
                    break;
                }
            }
        } else if (coastal < cost) {
            cost = coastal;
        }
    }
    if (moveClass == kFixedWingMoveClass || moveClass == kRotaryMoveClass) return cost;
    return LowerByHexOffers(world, HexIndexOf(world, *hex), moveClass, cost);
}

// ---- The move hold ----

bool Unit::IsExemptFromMoveHold(StateCopy copy) const {
    if (queueIndex == 1 || queueIndex == 3 || movementType == 2) return true;
    if (Order(copy).optionBits & kOptionNeverHeld) return true;
    const UnitClass* unitClass = UnitClassOf(*this);
    if (!unitClass || (unitClass->classFlags & Flag::neverExemptFromHold) || (unitFlags & kUnitNeverExempt))
        return false;
    return unitClass->supplyPerStrength * strength * 0.99f <= supply &&
           (unitClass->attackValues[0] != 0 || unitClass->attackValues[1] != 0);
}

void Unit::CheckMoveHold() {
    World& world = TheWorld();
    std::uint32_t& flags = confirmedOrder.orderFlags;
    const auto release = [&flags] {
        if (flags & (kOrderFlagMoveHeld | kOrderFlagHoldCheck)) flags &= ~(kOrderFlagMoveHeld | kOrderFlagHoldCheck);
    };
    const auto hold = [&flags] { flags |= kOrderFlagMoveHeld; };

    const UnitClass* unitClass = UnitClassOf(*this);
    if (unitClass && unitClass->group == kRotaryMoveClass) {
        flags &= ~0xFFu;
        return;
    }
    if (!(confirmedOrder.orderWord & kOrderWordMoveUnderWay)) {
        flags &= ~kOrderFlagMoveHeld;
        return;
    }
    const HexCoord here = HexCoord::FromPacked(PackedPosition());
    const Hex* next = HexAtPacked(world, nextHex.Packed());
    const Region* region = world.RegionAtSlot(ownerSlot);
    if (here == nextHex || !next || !region || !unitClass) return release();

    // Stacking: too many of the owner's units of this category on the next hex already.
    if (movementType == 0 && next->HasUnitOfCategory(queueIndex)) {
        int count = 0;
        for (const Unit* unit = FirstUnitOnHex(world, *next); unit; unit = NextUnitOnHex(*unit)) {
            if (unit->unitFlags & (kUnitFacility | kUnitDestroyed | kUnitCovert)) continue;
            if (unit->classId == 0 || (unit->confirmedOrder.orderState & kOrderStateInactive)) continue;
            count += unit->queueIndex == queueIndex && unit->ownerSlot == ownerSlot;
        }
        const int limit = (confirmedOrder.orderWord & kOrderWordCrowdedStacking) ? kCrowdedStackingLimit : kStackingLimit;
        if (count > limit) {
            unitFlags2 |= kUnitNextHexFull;
            return hold();
        }
    }
    if (IsExemptFromMoveHold(StateCopy::kConfirmed)) return release();

    const auto closedTo = [&](std::uint8_t owner) {
        return owner != 0 && owner != region->slotIndex && movementType != kUnboundMovement &&
               !AccessGranted(*region, owner, movementType);
    };
    const Hex* destination = HexAtPacked(world, confirmedOrder.destination.Packed());
    const bool closedDestination = destination && closedTo(destination->ownerSlot);

    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    // Contact around the next hex (or a closed border on the way to a closed destination)?
    bool contact = false;
    for (int d = 0; d < kHexDirectionCount && !contact; ++d) {
        const HexCoord n = HexNeighbour(shape, nextHex, d);
        if (n.Packed() == 0) continue;
        const Hex& neighbour = world.hexes[shape.IndexOf(n)];
        if (closedDestination && closedTo(neighbour.ownerSlot)) contact = true;
        else if (neighbour.presenceBits & Hex::kPresenceUnitMask)
            contact = HasHostileContact(world, *region, *unitClass, neighbour, n, nextHex.Packed());
    }
    if (!contact) {
        if (next->ownerSlot == region->slotIndex || movementType == kUnboundMovement) return release();
        if (AccessGranted(*region, next->ownerSlot, movementType) || (unitFlags & kUnitIgnoresAccess)) return release();
        return hold();
    }

    // A unit already in contact may step on beside the enemy, but not into it.
    bool inContact = false;
    for (int d = 0; d < kHexDirectionCount && !inContact; ++d) {
        const HexCoord n = HexNeighbour(shape, here, d);
        if (n.Packed() == 0) continue;
        inContact = HasHostileContact(world, *region, *unitClass, world.hexes[shape.IndexOf(n)], n, here.Packed());
    }
    if (!inContact) return hold();
    if (!(next->presenceBits & Hex::kPresenceUnitMask)) return release();
    if (HasHostileContact(world, *region, *unitClass, *next, nextHex, here.Packed())) return hold();
    return release();
}

// ---- The step off a hex the unit cannot cross ----

std::int32_t Unit::StepTowardHeading() {
    World& world = TheWorld();
    const HexCoord here = HexCoord::FromPacked(PackedPosition());
    if (here.Packed() == 0 || !world.hexes) return 0;
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    const Region* region = world.RegionAtSlot(ownerSlot);
    int order[kHexDirectionCount];
    DirectionsAround(FacingDirection(facing), order);
    std::int32_t result = 0;
    for (const int direction : order) {
        const HexCoord n = HexNeighbour(shape, here, direction);
        if (n.Packed() == 0) continue;
        const std::int32_t cost = HexStepCost(n.Packed());
        if (cost <= 0) continue;
        result = cost;
        if (region && region->MayEnterHex(world.hexes[shape.IndexOf(n)], movementType)) {
            SetMoveOrder(n.Packed(), true, movementType != 2, nullptr);
            return cost;
        }
    }
    return result;
}

}  // namespace vt
