// The relation class of a region slot as another region sees it, and relation masks of classes:
// the one reading of "itself, allied, other or at war" for captures, base searches and defenders.
#pragma once

#include <cstdint>

#include "regions/region.h"

namespace vt {

inline constexpr std::uint32_t kAnyRelation = 15;
// A mask bit that also admits the slots of the region's friend set.
inline constexpr std::uint32_t kRelationFriends = 0x10;

// The class of `slot` from `region` by its confirmed sets (Region::RelationTo: itself, at war,
// allied, else other; the kRelation* bits live beside it in regions/region.h).
inline std::uint32_t RelationClassOf(const Region& region, std::uint8_t slot) { return region.RelationTo(slot); }

// The same class with an alliance winning over a war (the reading of a unit arriving on a hex).
inline std::uint32_t RelationClassAlliedFirst(const Region& region, std::uint8_t slot) {
    if (slot == region.slotIndex) return kRelationSelf;
    if (region.confirmedState.alliedSet.Has(slot)) return kRelationAllied;
    if (region.confirmedState.atWarSet.Has(slot)) return kRelationAtWar;
    return kRelationOther;
}

// The class as the interface shows it: the local region (`localSlot`) is read in its pending
// sets, which carry the player's orders not yet executed; any other region in its confirmed ones.
inline std::uint32_t RelationClassShown(const Region& region, std::uint8_t slot, std::int32_t localSlot) {
    if (region.slotIndex != localSlot) return RelationClassOf(region, slot);
    if (slot == region.slotIndex) return kRelationSelf;
    if (region.pendingState.atWarSet.Has(slot)) return kRelationAtWar;
    if (region.pendingState.alliedSet.Has(slot)) return kRelationAllied;
    return kRelationOther;
}

// Whether `mask` admits `slot` as seen from `region` (kRelationFriends: or `slot` is a friend).
inline bool RelationAdmits(const Region& region, std::uint8_t slot, std::uint32_t mask) {
    if (RelationClassOf(region, slot) & mask) return true;
    return (mask & kRelationFriends) && region.confirmedState.treatySets[kTreatyFriend].Has(slot);
}

}  // namespace vt
