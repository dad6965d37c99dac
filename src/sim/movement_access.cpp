// The regions whose hexes a region's units may enter, by movement category: from the region's
// policy bits, the access other regions granted it, its wars, and the region that owns the hex
// where the unit stands.
#include "regions/region.h"
#include "regions/region_state.h"
#include "sim/diplomacy.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kMovementCategories = 3;
constexpr std::uint32_t kAirCategory = 1;
constexpr std::uint32_t kSeaCategory = 2;

// Policy bits (RegionState::policyFlags) that open hexes.
constexpr std::uint32_t kEnterGranted = 0x20;
constexpr std::uint32_t kEnterNeutral = 0x40;
constexpr std::uint32_t kEnterEnemy = 0x80;
constexpr std::uint32_t kEnterUnowned = 0x100;
constexpr std::uint32_t kSeaUnownedClosed = 0x400;
constexpr std::uint32_t kAirEverywhere = 0x800;

// The hex owner whose enemies the unit may also enter: an ally not at war with the region, or a
// region it holds the friend treaty with; its master stands in for a colony. Null otherwise.
Region* CountingHexOwner(const Region& self, std::uint8_t ownerSlot) {
    if (ownerSlot == 0) return nullptr;
    Region* owner = TheWorld().RegionAtSlot(ownerSlot);
    if (owner && owner->parentregion != 0) owner = owner->FindMaster();
    if (!owner) return nullptr;
    const RegionState& s = self.confirmedState;
    const std::uint8_t p = owner->slotIndex;
    if (owner != &self && s.alliedSet.Has(p) && !s.atWarSet.Has(p)) return owner;
    return s.treatySets[kTreatyTypeFriend].Has(p) ? owner : nullptr;
}

}  // namespace

SlotSet* Region::RebuildMovementAccess(std::uint32_t category, std::uint8_t ownerSlot, std::uint32_t all) {
    if (category >= kMovementCategories) return nullptr;
    const RegionState& s = confirmedState;
    const std::uint32_t policy = s.policyFlags;
    Region* p = CountingHexOwner(*this, ownerSlot);
    SlotSet& access = accessMasks[category];
    const SlotSet& granted = s.accessSets[category];
    const bool everywhere = all != 0 || (category == kAirCategory && (policy & kAirEverywhere));
    if (everywhere) p = nullptr;
    for (int i = 0; i < 8; ++i) {
        std::uint32_t word = 0;
        if (everywhere) {
            word = ~0u;
        } else {
            if (policy & kEnterGranted) word |= granted.words[i];
            if (policy & kEnterEnemy) {
                word |= s.atWarSet.words[i];
                if (p) word |= p->confirmedState.atWarSet.words[i];
            }
            if (policy & kEnterNeutral) word |= ~(granted.words[i] | s.atWarSet.words[i]);
        }
        access.words[i] = word & ~s.slotFlagSet.words[i];
    }
    access.Add(slotIndex);
    const bool unownedOpen =
        category == kSeaCategory ? !(policy & kSeaUnownedClosed) : (policy & kEnterUnowned) != 0;
    access.Set(0, unownedOpen);
    if (p) p->RebuildMovementAccess(category, 0, 0);
    return &access;
}

}  // namespace vt
