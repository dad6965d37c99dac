// The nearest base a unit should head for: a land base, an airfield or a port of its own region
// (or of a region it may use), chosen by theatre and area first and then by distance. A land unit
// measures the way by a flood of travel costs over the hexes it may cross, held in the map's
// scratch table; the others measure straight hex distances.
#include <algorithm>

#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/relation_class.h"
#include "units/hex_chain.h"
#include "units/hex_path_finder.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/map_file.h"
#include "world/world.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

UnitHandle g_foundBase;

// The flood stops after this many hexes.
constexpr std::int32_t kFloodBudget = 4920;
constexpr std::uint32_t kNoDistance = 0x7FFFFFFF;

// Policy bit: the troop transports and landing craft may enter every region.
constexpr std::uint32_t kPolicyTransportsEverywhere = 0x10000;
constexpr std::uint32_t kTroopTransportClass = 20301;
constexpr std::uint32_t kLandingCraftClass = 20305;
// Policy bit: the region uses the access other regions granted it (and so their bases).


// Units a base hex takes before it is too crowded: an airfield more than the others.
constexpr std::int32_t kMostUnitsAtBase = 7;
constexpr std::int32_t kMostUnitsAtAirBase = 11;
constexpr int kAirBaseKind = 1;

// Base tiers: anywhere, the start's theatre, the start's theatre and area.
constexpr int kTierElsewhere = 0;
constexpr int kTierTheatre = 1;
constexpr int kTierArea = 2;

// 2 a port, 1 an airfield, 0 a land base.
int BaseKind(const UnitClass& unitClass) {
    if (unitClass.classFlags2 & Flag2::navalBase) return 2;
    return (unitClass.classFlags & Flag::airBaseOrCarrier) ? 1 : 0;
}

// Whether the units of category `kind` (-1 any) on the base hex fill it.
bool TooCrowded(const World& world, const Hex& hex, int kind) {
    const std::uint8_t present = kind < 0 ? std::uint8_t(Hex::kPresenceUnitMask) : std::uint8_t(1u << (kind & 7));
    if (!(hex.presenceBits & present)) return false;
    std::int32_t count = 0;
    for (const Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextUnitOnHex(*unit)) {
        if (unit->unitFlags & (kUnitFacility | kUnitDestroyed | kUnitCovert)) continue;
        if (unit->classId == 0 || !IsActive(*unit)) continue;
        if (kind >= 0 && unit->queueIndex != kind) continue;
        ++count;
    }
    return count > (kind == kAirBaseKind ? kMostUnitsAtAirBase : kMostUnitsAtBase);
}

class BaseSearch {
public:
    struct Candidate {
        Unit* base = nullptr;
        std::uint32_t distance = kNoDistance;  // the base's own distance
        int tier = kTierElsewhere;             // the base's tier
    };

    BaseSearch(World& world, Unit& unit, std::uint32_t start, int kind, bool needsHosting, bool stackCheck,
               Unit** fallback)
        : world_(world),
          shape_(HexMapShape::Of(world.mapHeader)),
          start_(start),
          startCoord_(HexCoord::FromPacked(start)),
          kind_(kind),
          land_(unit.movementType == 0),
          needsHosting_(needsHosting),
          stackCheck_(stackCheck),
          fallback_(fallback) {
        const Hex* hex = world.HexCount() > 0 ? HexAt(world, startCoord_.x, startCoord_.y) : nullptr;
        startHex_ = hex;
        if (fallback_) *fallback_ = nullptr;
    }

    const Hex* StartHex() const { return startHex_; }

    // The travel cost of every hex the unit can reach from the start, 1 at the start.
    void FloodTravelCosts(const Unit& unit, const UnitClass* unitClass, const SlotSet& access);

    // Whether the region has any base of the search's kind that a walk could choose: when no
    // region the search may walk has one, the flood cannot change the answer.
    bool HasCandidate(int slot) const;

    // Marks where the flood may stop: the region's first base, in walk order, that the walk takes
    // as soon as the flood reaches it (one of the start's area, not too crowded). Once it is
    // reached the walk's answer is that base whatever the rest of the flood would give, for a
    // search that keeps no fallback.
    void SetFloodGoal(int slot);

    // The region's best base of the search's kind, by its own tiers, below `ceiling`. With
    // `walkTier` and `walkBest` the walk's own tier and best distance when it ends.
    Candidate Walk(int slot, std::uint32_t ceiling, int* walkTier, std::uint32_t* walkBest);

private:
    bool Qualifies(const Unit& facility, int slot) const;
    int TierOf(const Hex& hex) const {
        if (!startHex_ || hex.Theatre() != startHex_->Theatre()) return kTierElsewhere;
        return hex.Area() == startHex_->Area() ? kTierArea : kTierTheatre;
    }
    bool Crowded(const Hex& hex) const { return stackCheck_ && TooCrowded(world_, hex, kind_); }

    World& world_;
    HexMapShape shape_;
    std::uint32_t start_;
    HexCoord startCoord_;
    const Hex* startHex_ = nullptr;
    int kind_;
    bool land_;
    bool needsHosting_;
    bool stackCheck_;
    Unit** fallback_;
    std::uint32_t fallbackDistance_ = kNoDistance;
    bool flooded_ = false;
    std::int32_t floodGoal_ = -1;  // hex index where the flood may stop, -1 none
};

void BaseSearch::FloodTravelCosts(const Unit& unit, const UnitClass* unitClass, const SlotSet& access) {
    HexScratchMap& scratch = TheHexScratchMap();
    HexFloodFill& ring = TheHexFloodFill();
    const std::int32_t hexCount = world_.HexCount();
    if (hexCount <= 0 || !world_.terrainTypes || !scratch.values || !scratch.stamps || scratch.count != hexCount ||
        !ring.queue || ring.capacity <= 0)
        return;
    // Every hex this flood does not reach reads 0, whatever an earlier flood or search held there.
    scratch.StartStamps();
    flooded_ = true;
    if (!startHex_) return;
    ++TheRouteWorkCounts().floods;

    HexStepRules rules;
    rules.moveClass = unitClass ? unitClass->group : 0;
    rules.useAltClass = unitClass && (unitClass->classFlags & Flag::coastalMovement);
    rules.ownerSlot = unit.ownerSlot;
    HexStepCosts costs(world_, rules);
    const HexNeighbourIndices neighbours(shape_);
    auto nextInRing = [&](std::int32_t at) { return at + 1 >= ring.capacity ? 0 : at + 1; };

    ring.head = 0;
    ring.tail = 0;
    ring.queue[ring.tail] = startCoord_.Packed();
    ring.tail = nextInRing(ring.tail);
    scratch.Hold(shape_.IndexOf(startCoord_), 1);
    if (shape_.IndexOf(startCoord_) == floodGoal_) return;
    std::int32_t budget = kFloodBudget;
    while (ring.head != ring.tail) {
        const HexCoord at = HexCoord::FromPacked(ring.queue[ring.head]);
        const std::int32_t index = shape_.IndexOf(at);
        const std::int32_t value = scratch.HeldAt(index);
        if (value != 0) {
            std::int32_t around[kHexDirectionCount];
            neighbours.Of(at.x, at.y, index, around);
            costs.Leave(index);
            for (int direction = 0; direction < kHexDirectionCount; ++direction) {
                const std::int32_t next = around[direction];
                if (next == 0) continue;
                // A step costs at least 1: a hex already held at no more than that is passed over
                // before its record and its step are read.
                const std::uint16_t held = scratch.HeldAt(next);
                if (held != 0 && held <= value + 1) continue;
                if (!costs.MayEnter(&access, world_.hexes[next])) continue;
                const std::int32_t cost = costs.CostTo(direction, next);
                if (cost == 0) continue;
                const std::int32_t reached = value + cost;
                if (held != 0 && held <= reached) continue;
                scratch.Hold(next, std::uint16_t(reached));
                if (next == floodGoal_) return;
                // A full ring drops the hex from the flood; its value stays.
                const std::int32_t tail = nextInRing(ring.tail);
                if (tail == ring.head) continue;
                ring.queue[ring.tail] = HexCoord(std::uint16_t(next % shape_.width),
                                                 std::uint16_t(next / shape_.width)).Packed();
                ring.tail = tail;
            }
        }
        ring.head = nextInRing(ring.head);
        if (--budget == 0) break;
    }
}

// A live base of the region in service, of the search's kind, on a hex that is not contested,
// hosting units when the search asks for that.
bool BaseSearch::Qualifies(const Unit& facility, int slot) const {
    if (!IsLiveFacility(facility) || !IsActive(facility) || facility.ownerSlot != slot) return false;
    const UnitClass* unitClass = UnitClassOf(facility);
    if (!unitClass || !(unitClass->classFlags2 & Flag2::base) ||
        unitClass->facilityRole != UnitClass::kRoleMilitaryBase || BaseKind(*unitClass) != kind_)
        return false;
    if (needsHosting_ && unitClass->aircraftCapacity == 0) return false;
    const Hex* hex = HexAt(world_, facility.x, facility.y);
    return hex && !(hex->presenceBits & Hex::kPresenceContested);
}

bool BaseSearch::HasCandidate(int slot) const {
    const UnitQueueEntry* block = QueueBlock(world_, UnitQueueSet::kActive, slot, kFacilityQueue);
    const std::uint32_t count = QueueBlockCount(block);
    for (std::uint32_t i = 1; i < count; ++i) {
        const Unit* base = block[i].unit.get();
        if (base && Qualifies(*base, slot)) return true;
    }
    return false;
}

void BaseSearch::SetFloodGoal(int slot) {
    floodGoal_ = -1;
    if (start_ == 0 || fallback_ || !startHex_) return;
    const UnitQueueEntry* block = QueueBlock(world_, UnitQueueSet::kActive, slot, kFacilityQueue);
    const std::uint32_t count = QueueBlockCount(block);
    for (std::uint32_t i = 1; i < count; ++i) {
        const Unit* base = block[i].unit.get();
        if (!base || !Qualifies(*base, slot)) continue;
        const Hex& hex = *HexAt(world_, base->x, base->y);
        if (TierOf(hex) != kTierArea || Crowded(hex)) continue;
        floodGoal_ = shape_.IndexOf(HexCoord(std::uint16_t(base->x), std::uint16_t(base->y)));
        return;
    }
}

BaseSearch::Candidate BaseSearch::Walk(int slot, std::uint32_t ceiling, int* walkTier, std::uint32_t* walkBest) {
    Candidate best;
    int tier = kTierElsewhere;
    std::uint32_t bestDistance = kNoDistance;
    const UnitQueueEntry* block = QueueBlock(world_, UnitQueueSet::kActive, slot, kFacilityQueue);
    const std::uint32_t count = QueueBlockCount(block);
    const HexScratchMap& flood = TheHexScratchMap();
    for (std::uint32_t i = 1; i < count; ++i) {
        Unit* base = block[i].unit.get();
        if (!base || !Qualifies(*base, slot)) continue;
        const Hex& hex = *HexAt(world_, base->x, base->y);
        const HexCoord at(std::uint16_t(base->x), std::uint16_t(base->y));
        const std::uint32_t straight = std::uint32_t(HexDistance(shape_, startCoord_, at));
        const std::uint32_t travel = land_ && flooded_ ? flood.HeldAt(shape_.IndexOf(at)) : 0;
        if (land_ && travel == 0) {
            // Out of reach over land: still the nearest such base for a caller that can carry
            // the unit there.
            if (start_ != 0 && fallback_ && straight < fallbackDistance_ && !Crowded(hex)) {
                *fallback_ = base;
                fallbackDistance_ = straight;
            }
            continue;
        }
        const int baseTier = TierOf(hex);
        if (baseTier < tier) continue;
        if (baseTier > tier) {
            tier = baseTier;
            bestDistance = kNoDistance;
        }
        if (start_ == 0) {
            if (baseTier != kTierArea) continue;
            best = {base, 0, baseTier};
            break;
        }
        const std::uint32_t distance = land_ ? travel : straight;
        if (distance >= bestDistance || distance >= ceiling || Crowded(hex)) continue;
        best = {base, distance, baseTier};
        bestDistance = distance;
        if (baseTier == kTierArea) break;
    }
    if (walkTier) *walkTier = tier;
    if (walkBest) *walkBest = bestDistance;
    return best;
}


}  // namespace

Unit* FoundBase() { return g_foundBase.get(); }

void Unit::FindNearestBase(std::uint32_t* out, std::uint32_t start, std::int32_t ownOnly, std::int32_t needsHosting,
                           std::int32_t kind, std::uint8_t stackCheck, std::uint32_t relationMask, std::uint32_t,
                           std::int32_t allowStartOwner, std::uint32_t, std::uint32_t, Unit** fallback) {
    unitFlags2 &= ~kUnitNoBaseFound;
    World& world = TheWorld();
    const int baseKind = kind < 0 ? movementType : kind;
    BaseSearch search(world, *this, start, baseKind, needsHosting != 0, stackCheck != 0, fallback);
    Region* owner = world.RegionAtSlot(ownerSlot);
    const std::uint8_t startOwner = search.StartHex() ? search.StartHex()->ownerSlot : 0;

    const RegionState* ownerState = owner ? &owner->confirmedState : nullptr;
    // Whether the search looks beyond the owner's own bases when they give no answer in the
    // start's area, and which other regions' bases it may then use.
    const bool looksAbroad =
        !ownOnly && ownerState && ((ownerState->policyFlags & kPolicyUseGrantedAccess) || allowStartOwner);
    const Region* startRegion = world.RegionAtSlot(startOwner);
    const int lastSlot = std::min(world.simulation.regionCount, kRegionSlots - 1);
    auto mayUseBasesOf = [&](int slot) {
        const Region* other = world.RegionAtSlot(slot);
        if (slot == ownerSlot || !other || other->regionType == kRegionEmpty || other->regionType == kRegionDefunct)
            return false;
        if (!RelationAdmits(*other, ownerSlot, relationMask)) return false;
        const bool granted = baseKind >= 0 && baseKind < kAccessSets && ownerState->accessSets[baseKind].Has(slot) &&
                             !ownerState->slotFlagSet.Has(slot);
        const bool startSide = allowStartOwner && startOwner != 0 &&
                               (slot == startOwner || (startRegion && other->IsColonyOf(*startRegion)));
        return granted || startSide;
    };

    if (movementType == 0) {
        SlotSet access{};
        if (owner) {
            const bool transport = unitClass == kTroopTransportClass || unitClass == kLandingCraftClass;
            const bool everywhere = (unitFlags & kUnitIgnoresAccess) ||
                                    (transport && (owner->confirmedState.policyFlags & kPolicyTransportsEverywhere));
            access = *owner->RebuildMovementAccess(0, startOwner, everywhere ? 1 : 0);
        }
        if (allowStartOwner) access.Add(startOwner);
        // The flood only measures the way to bases: with none the walks could choose (a region
        // that lost its bases asks again and again), the answer is "none" without it.
        bool anyBase = search.HasCandidate(ownerSlot);
        if (!anyBase && looksAbroad)
            for (int slot = 1; slot <= lastSlot && !anyBase; ++slot)
                anyBase = mayUseBasesOf(slot) && search.HasCandidate(slot);
        if (anyBase) {
            search.SetFloodGoal(ownerSlot);
            search.FloodTravelCosts(*this, UnitClassOf(*this), access);
        }
    }

    int tier = kTierElsewhere;
    std::uint32_t bestDistance = kNoDistance;
    BaseSearch::Candidate best = search.Walk(ownerSlot, kNoDistance, &tier, &bestDistance);
    const bool answered = best.base && best.tier == kTierArea;
    if (!answered && looksAbroad) {
        for (int slot = 1; slot <= lastSlot; ++slot) {
            if (!mayUseBasesOf(slot)) continue;
            const BaseSearch::Candidate candidate = search.Walk(slot, bestDistance, nullptr, nullptr);
            if (!candidate.base) continue;
            if (candidate.tier == kTierArea) {
                best = candidate;
                break;
            }
            if (candidate.tier > tier) {
                tier = candidate.tier;
                bestDistance = kNoDistance;
            }
            if (candidate.distance < bestDistance) {
                best = candidate;
                bestDistance = candidate.distance;
            }
        }
    }

    g_foundBase = UnitHandle::Of(best.base);
    if (out) *out = best.base ? HexCoord(std::uint16_t(best.base->x), std::uint16_t(best.base->y)).Packed() : 0;
    if (!best.base) unitFlags2 |= kUnitNoBaseFound;
}

}  // namespace vt
