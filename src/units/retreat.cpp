// A unit falling back one hex from the hex it is attacked from (Unit::Retreat): away from the
// attacker first, then turning step by step toward it, onto the first neighbour it can cross and
// enter and where it sees no enemy of its own kind. An aircraft goes home instead.
#include "regions/news_services.h"
#include "regions/region.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint8_t kAirCategory = 1;
// Unit::unitFlags.
// Set while the unit falls back (the next move order clears it): it is not sent back again and
// is not spared a move hold.
constexpr std::uint32_t kRetreating = kUnitNeverExempt;
constexpr std::uint32_t kRetreatAsked = 0x800000;
constexpr std::uint32_t kNotCountedOnHex = kUnitFacility | kUnitDestroyed | kUnitCovert;
constexpr std::uint32_t kNewsRetreat = 131;

// A seen enemy of the unit's own category on the hex blocks the way.
bool SeenEnemyOfItsKindOn(const World& world, const Region& owner, const Unit& unit, const Hex& hex,
                          std::uint32_t referenceHex, std::uint32_t hexWord) {
    if (!hex.HasUnitOfCategory(unit.queueIndex)) return false;
    for (const Unit* v = FirstUnitOnHex(world, hex); v; v = NextUnitOnHex(*v)) {
        if ((v->unitFlags & kNotCountedOnHex) || !UnitClassOf(*v)) continue;
        if ((v->confirmedOrder.orderState & kOrderStateInactive) || v->queueIndex != unit.queueIndex) continue;
        if (!owner.CanSeeUnit(*v)) continue;
        if (owner.IsUnitHostileAt(*v, referenceHex, hexWord) || owner.confirmedState.atWarSet.Has(v->ownerSlot))
            return true;
    }
    return false;
}

}  // namespace

std::int32_t Unit::Retreat(std::uint32_t attackerHex) {
    World& world = TheWorld();
    unitFlags &= ~kRetreatAsked;
    if (queueIndex == kAirCategory) {
        ReturnToBase(false, false, 0, 15);
        unitFlags |= kRetreating;
        return 1;
    }

    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord here = HexCoord::FromPacked(PackedPosition());
    int away;
    if (attackerHex == here.Packed()) {
        away = OppositeHexDirection(FacingDirection(facing));
    } else {
        const int toward = HexDirectionTo(map, here, HexCoord::FromPacked(attackerHex));
        if (toward == kNoHexDirection) return 0;
        away = OppositeHexDirection(toward);
    }

    Region* owner = world.RegionAtSlot(ownerSlot);
    if (!owner) return 0;
    // An aircraft measures hostility from its home; everything else from where it stands.
    const std::uint32_t referenceHex =
        movementType == kAirCategory && confirmedOrder.homeHex != 0 ? confirmedOrder.homeHex : here.Packed();

    int order[kHexDirectionCount];
    DirectionsAround(away, order);
    for (const int direction : order) {
        const HexCoord n = HexNeighbour(map, here, direction);
        if (n == HexCoord()) continue;
        const Hex* hex = HexAt(world, n.x, n.y);
        if (!hex || HexStepCost(n.Packed()) == 0) continue;
        const bool water = world.terrainTypes && world.terrainTypes[hex->TerrainIndex()].IsWater();
        if (!owner->MayEnterHex(*hex, movementType) && !(water && !LiveFacilityInSlot(world, *hex, kComplexSlot)))
            continue;
        if (SeenEnemyOfItsKindOn(world, *owner, *this, *hex, referenceHex, n.Packed())) continue;

        SetMoveOrder(n.Packed(), true, true, nullptr);
        unitFlags |= kRetreating;
        TheNewsServices().Post(*owner, owner->slotIndex, kNewsRetreat, unitId);
        return 1;
    }
    return 0;
}

}  // namespace vt
