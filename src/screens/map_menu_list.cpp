// The list of a map pop-up menu: the entries of one menu of the map-menu table that apply to the
// selected hex, by the owner's relation to the player, a facility at the hex's complex and the
// units the player sees there.
#include <bit>
#include <mutex>

#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/panel_list_frame.h"
#include "screens/unit_selection.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

// Flag word of a map-menu entry.
constexpr std::uint32_t kEntryOwnLayout = 0x1;       // the row is a copy of the layout the entry names
constexpr std::uint32_t kEntryNotSelectable = 0x2;
constexpr std::uint32_t kEntryOwnedHexOnly = 1u << 18;
constexpr std::uint32_t kEntryHumanOwnerOnly = 1u << 19;
// Four bits each, in relation order (player, ally, neutral, enemy).
constexpr int kOwnerRelationBits = 20;
constexpr int kFacilityRelationBits = 24;
constexpr int kUnitRelationBits = 28;
constexpr std::uint32_t kRelationNibble = 0xF;

// The relation of a region slot to the player as a bit number 0..3: the player, an ally, a
// neutral, an enemy (at war before allied, as the player's pending sets say).
int RelationIndex(const World& world, std::uint8_t slot) {
    return std::countr_zero(std::uint32_t(UnitRelationToViewer(world, slot, world.simulation.localSlot)));
}

// Bit r set when the hex holds a live unit of relation r that the player sees.
std::uint32_t VisibleUnitRelations(const World& world, const Hex& hex) {
    if (!(hex.presenceBits & Hex::kPresenceUnitMask)) return 0;
    std::uint32_t relations = 0;
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if ((u->unitFlags & (kUnitFacility | kUnitDestroyed)) || u->classId == 0) continue;
        if (!LocalPlayerSeesUnit(world, *u)) continue;
        relations |= 1u << RelationIndex(world, u->ownerSlot);
    }
    return relations;
}

bool EntryOffered(const World& world, const Hex& hex, std::uint32_t flags, std::uint32_t& unitRelations,
                  bool& unitsSurveyed) {
    const std::uint8_t owner = hex.ownerSlot;
    const std::uint32_t ownerBits = (flags >> kOwnerRelationBits) & kRelationNibble;
    const int ownerRelation = RelationIndex(world, owner);
    bool offered = owner == 0 ? ownerBits == kRelationNibble : (ownerBits >> ownerRelation) & 1;
    if (const std::uint32_t facilityBits = (flags >> kFacilityRelationBits) & kRelationNibble; facilityBits) {
        if (LiveFacilityInSlot(world, hex, kComplexSlot) != nullptr && ((facilityBits >> ownerRelation) & 1)) offered = true;
    }
    if (const std::uint32_t unitBits = (flags >> kUnitRelationBits) & kRelationNibble; unitBits) {
        if (!unitsSurveyed) {
            unitRelations = VisibleUnitRelations(world, hex);
            unitsSurveyed = true;
        }
        if (unitBits & unitRelations) offered = true;
    }
    if (!offered) return false;
    if (flags & kEntryHumanOwnerOnly) {
        const Region* region = world.RegionAtSlot(owner);
        if (!region || !region->IsHuman()) return false;
    }
    return !((flags & kEntryOwnedHexOnly) && owner == 0);
}

}  // namespace

void InterfaceState::FillMapMenuList(OBLISTBOX* list, HapScreen* rowLayout, std::int32_t menuId) {
    if (!list) return;
    PanelListFill fill(*list, 0, false);
    World& world = TheWorld();
    const MenuMapEntry* entries = world.interfaceTables.menuMap;
    // Without a selected hex no entry applies.
    if (const Hex* hex = selectedHex) {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        std::uint32_t unitRelations = 0;
        bool unitsSurveyed = false;
        for (int i = 0; i < kMenuMapRows; ++i) {
            if (entries[i].menuId != menuId) continue;
            if (EntryOffered(world, *hex, entries[i].flags, unitRelations, unitsSurveyed))
                fill.buckets().Insert(0, 0.0f, std::uint32_t(i));  // equal keys: table order
        }
    }
    fill.buckets().ForEach(0, [&](std::uint32_t i) {
        const MenuMapEntry& entry = entries[i];
        HapScreen* layout = (entry.flags & kEntryOwnLayout) ? FindHap(entry.name.get()) : rowLayout;
        HapObject* row = fill.AddRow(layout, std::int32_t(i), true);
        if (row && (entry.flags & kEntryNotSelectable)) row->obFlags &= ~(ObFlag::OBF_TOGGLE | ObFlag::OBF_HOVER);
    });
    fill.Finish();
}

}  // namespace vt
