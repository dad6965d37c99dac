// The region lists: the state panel's list grouped by continent or theatre with the player's
// region pinned on top, the score pop-up's rankings and the relation lists of a region, one row
// per region ordered by the figure a column code names.
#include <algorithm>
#include <string>

#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "regions/relation_class.h"
#include "screens/panel_list_frame.h"
#include "screens/panel_list_regions.h"
#include "world/hex.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

// Set on every region, so a zero filter, widened to all ones, lets each one through. The 0x4 and
// 0x8 bits never appear in a region's presence: an ungrouped list whose filter is 0x4 alone stays
// empty, so a presence bit has to go with them.
constexpr std::uint32_t kPresenceAlways = 0x80000000u;
constexpr std::uint32_t kPresentInTheatre = 0x1;
constexpr std::uint32_t kCapitalInTheatre = 0x2;
constexpr std::uint32_t kFilterNoMastered = 0x4;
constexpr std::uint32_t kFilterNoDefunct = 0x8;

// The row layouts of the header rows by group mode (0 continent, 3 theatre, 1 and 2 unused).
constexpr const char* kHeaderLayouts[4] = {"STA1_LB_CON", "STA1_LB_BLOCKS", "STA1_LB_??", "STA1_LB_??"};
constexpr const char* kRegionRowLayout = "STA1_LB_REGIONS";
constexpr int kContinentGroups = 16;
constexpr int kBlockGroups = 32;
constexpr int kModeTwoGroups = 4;

// The theatre of a region's capital (confirmed copy; the column wraps onto the map): -1 without a
// capital on the map.
int CapitalTheatre(const World& world, const Region& region) {
    const std::int32_t width = world.mapHeader.width;
    std::int32_t x = region.confirmedState.capitalx;
    const std::int32_t y = region.confirmedState.capitaly;
    // The position (0, 0) stands for no capital, so it must be tested before the column is
    // wrapped: a column equal to the map width could otherwise turn into 0.
    if (x == 0 && y == 0) return -1;
    if (width > 0) x = WrapHexColumn(x, width);
    const Hex* hex = HexAt(world, x, y);
    return hex ? hex->Theatre() : -1;
}

// Whether R passes the test of name code `code` against F (null: no reference region).
bool PassesNameCode(const World& world, std::int32_t code, const Region& r, const Region* f) {
    // Answered ahead of the null check, as the plain name list needs no reference region; the
    // other name codes match nothing without one.
    if (code == kRegionColumnName) return true;
    if (!f) return false;
    const std::uint32_t relation = RelationClassShown(r, f->slotIndex, world.simulation.localSlot);
    switch (code) {
        case 5: return relation == kRelationAllied;
        case 6: return relation == kRelationAtWar;
        // The test for 0 comes first so that a region without a parent can't match a reference
        // region whose id is 0.
        case 7: return relation == kRelationAllied && std::uint16_t(r.parentregion) != f->regionId;
        case 8: return r.parentregion != 0 && std::uint16_t(r.parentregion) == f->regionId;
        default: return false;
    }
}

}  // namespace

bool IsRegionNameColumn(std::int32_t code) { return code == 1 || (code >= 5 && code <= 8); }

// Takes the code as the list gives it, before RegionColumnValue splits it: 61 to 71 are the codes
// that split into code 10.
bool IsAscendingRegionColumn(std::int32_t code) { return code == 10 || (code >= 61 && code <= 71); }

double RegionColumnValue(std::int32_t code, const Region& r, const Region* f, std::int32_t selectedProduct) {
    const World& world = TheWorld();
    std::int32_t product = selectedProduct;
    // Codes 61 to 104 pack four figures for eleven products each. Code 75 is 14 past 61, giving
    // product 3 and code 11; code 104 gives product 10 and code 13. The product has to be taken
    // first, since the next line overwrites code.
    if (code >= 61 && code <= 104) {
        product = (code - 61) % 11;
        code = 10 + (code - 61) / 11;
    }
    const auto productRecord = [&]() -> const ProductRecord* {
        return product >= 0 && product < kProductsUsed ? &r.productRecords[product] : nullptr;
    };
    const std::uint8_t slot = r.slotIndex;
    switch (code) {
        // Codes 10 and 11 read the same figure and differ in order only: 10 starts with the lowest
        // net export, 11 with the highest.
        case 10:
        case 11: return productRecord() ? productRecord()->netExport : 0.0;
        case 12: return productRecord() ? productRecord()->production : 0.0;
        case 13: return productRecord() ? productRecord()->totalDemand : 0.0;
        case 20: return r.civapproval;
        case 21: return r.milapproval;
        case 22: return r.treasury;
        case 23: return r.loanDebt;
        case 24: return r.gdpc;
        case 25: return r.refpopulation;
        case 26: return r.techlevel;
        case 27: return r.pendingState.defcon;
        case 28: return r.unitsKilled[1];
        case 29: return r.unitsLost[1];
        case 30: return r.militaryCasualties[1];
        case 31: return double(r.hexesGained[1]) - double(r.hexesLost[1]);
        case 32: return r.poptotalarmy;
        case 33: return r.role2FacilityCount;
        case 34: return r.govtype;
        case 35: return GetLandArea(r);
        // Gives 0 for the reference region itself, 1 for an ally, 2 for neither and 3 for an
        // enemy. As the list puts large figures first, enemies lead. The alliance is tested first,
        // so it decides if both sets hold the reference region.
        case 36:
            if (!f) return 0.0;
            if (&r == f) return 0.0;
            if (r.pendingState.alliedSet.Has(f->slotIndex)) return 1.0;
            return r.pendingState.atWarSet.Has(f->slotIndex) ? 3.0 : 2.0;
        case 37: return (r.confirmedState.stateFlags & kStateWorldOrgMember) ? 1.0 : 0.0;
        case 38: return r.worldintegrity;
        case 39: return r.domsubsidyrating;
        case 40: return double(world.influenceShare[slot]) * 100.0;
        case 41: return world.influenceRank[slot];
        case 42: return world.influenceTotal[slot];
        case 43: return r.politic;
        case 49: return r.activeUnitCounts[4];
        case 50: return r.scoreTotal;
        case 51: return r.scoreWorld;
        case 52: return r.scoreCreditTerm;
        case 53: return r.scoreTechTerm;
        case 54: return r.scoreDomestic;
        case 55: return r.scoreMilitary;
        // Judged from the local player's region, whatever reference region the caller passed.
        case 56: {
            const Region* local = world.RegionAtSlot(world.simulation.localSlot);
            return local ? local->grievance[slot] : 0.0;
        }
        // Masked with the active regions, so a war with a region that is no longer active counts
        // for nothing.
        case 57: return r.confirmedState.atWarSet.Intersects(world.activeRegions) ? 1.0 : 0.0;
        case 58: return f ? r.GetTensionWith(f->slotIndex) : 0.0;
        case 59: return r.confirmedState.alliedSet.CountCommon(world.activeRegions);
        case 60: return r.confirmedState.atWarSet.CountCommon(world.activeRegions);
        case 105: return r.sphere;
        case 106: return r.parentregion;
        // Reads the reference region's settings about r, the opposite direction to code 58, which
        // asks r about the reference region.
        case 107: {
            if (!f) return 0.0;
            const TargetPolicy& about = f->confirmedState.regionSettings[slot];
            return (about.covertLevel != 0 || (about.flags & 0x20)) ? 1.0 : 0.0;
        }
        // Name codes would land here too; FillStatePanelLists sorts those by text and never asks
        // for their figure.
        default: return slot;
    }
}

// Works in two passes: the first sorts region slots into buckets by group and key, the second adds
// rows in display order, with the pinned region first and then each group under its header.
// Ungrouped lists use bucket 0 alone and get no headers.
void InterfaceState::FillStatePanelLists(OBLISTBOX* list, HapScreen* rowLayout, std::int32_t referenceRegion,
                                         std::int32_t groupMode, std::int32_t columnCode, std::int32_t pinFlag,
                                         std::int32_t skipFlag, std::int32_t groupedFlag) {
    if (!list) return;
    World& world = TheWorld();
    // Looked up at each fill: layouts are loaded and freed with the screens.
    HapScreen* header = list->headerScreen;
    // The list's own layouts take precedence. A group mode outside 0 to 3 must not index the
    // table, so it leaves the header null.
    if (!header && groupMode >= 0 && groupMode < 4) header = FindHap(kHeaderLayouts[groupMode]);
    HapScreen* rows = list->rowScreen ? list->rowScreen : rowLayout;
    if (!rows) rows = FindHap(kRegionRowLayout);

    const bool grouped = groupedFlag != 0;
    PanelListFill fill(*list, 32, grouped);
    const Region* reference = referenceRegion > 0 ? world.RegionAtSlot(referenceRegion) : nullptr;
    const std::uint32_t filter = list->listFilter;
    const std::uint32_t presenceFilter = filter ? filter : 0xFFFFFFFFu;
    // Masking to 0..31 keeps the shift defined for any selected theatre; -1, for example, selects
    // bit 31.
    const std::uint32_t theatreBit = 1u << (std::uint32_t(selectedTheatre) & 31);
    const bool byName = IsRegionNameColumn(columnCode);

    // Slots start at 1 and the count is inclusive: with 5 regions, slots 1 to 5 are visited. The
    // clamp keeps a larger count inside the slot table.
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        Region* r = world.RegionAtSlot(slot);
        if (!r || r->regionType == kRegionEmpty) continue;
        // Skipped before counting, so the reference region is missing from its group's count as
        // well. Any non-zero pinFlag skips it, but only the value 1 adds it back on top.
        if (pinFlag && slot == referenceRegion) continue;
        const int capitalTheatre = CapitalTheatre(world, *r);
        std::uint32_t presence = kPresenceAlways;
        if (r->theatresPresent & theatreBit) presence |= kPresentInTheatre;
        if (capitalTheatre == selectedTheatre) presence |= kCapitalInTheatre;
        if ((filter & kFilterNoMastered) && r->parentregion != 0) continue;
        if ((filter & kFilterNoDefunct) && (r->regionType == kRegionEmpty || r->regionType == kRegionDefunct)) continue;
        if (!grouped && (presence & presenceFilter) == 0) continue;
        int group = 0;
        if (grouped && groupMode == 0) group = r->continentnum;
        else if (grouped && groupMode == 3) group = capitalTheatre;
        // In theatre mode a region without a capital on the map has group -1 and drops out here,
        // before it is counted. Group modes other than 0 and 3 leave everything in group 0.
        if (group < 0 || group >= GroupBuckets::kGroups) continue;
        // Counted before the check for wanted groups, because the theatre headers below depend on
        // the count even when a group's rows are not wanted. Regions dropped later by the name
        // test or skipFlag are therefore included.
        fill.buckets().Count(group);
        if (!fill.Wants(group)) continue;
        if (byName) {
            if (PassesNameCode(world, columnCode, *r, reference))
                fill.buckets().InsertText(group, r->GetDisplayName(0), std::uint32_t(slot));
            continue;
        }
        const float value = float(RegionColumnValue(columnCode, *r, reference, selectedProductionItem));
        const float key = IsAscendingRegionColumn(columnCode) ? value : -value;
        // The key's sign already carries the direction, so one test serves both orders. A net
        // export of 5 under code 11 has key -5 and stays; under code 10 its key is 5 and it goes,
        // while -5 stays.
        if (skipFlag && key >= 0.0f) continue;
        fill.buckets().Insert(group, key, std::uint32_t(slot));
    }

    // Added ahead of the bucket rows, which is what puts it at the top.
    if (pinFlag == 1 && rows && world.RegionAtSlot(referenceRegion)) fill.AddRow(rows, referenceRegion, false);
    if (!grouped) {
        fill.AddBucketRows(0, rows, false);
    } else {
        const int groups = groupMode == 0 ? kContinentGroups : groupMode == 2 ? kModeTwoGroups : kBlockGroups;
        for (int g = 0; g < groups; ++g) {
            bool shown = true;
            if (groupMode == 3) {
                // A theatre needs both a name and at least one counted region, whereas a continent
                // needs just a name and keeps its header when empty.
                shown = !StrEmpty(world.theatres[g].name) && fill.buckets().CountOf(g) != 0;
            } else if (groupMode == 0) {
                // Continents are matched by their value, not by their position in the table,
                // because that is what a region's continentnum is grouped by.
                shown = std::any_of(std::begin(world.continents), std::end(world.continents),
                                    [g](const Continent& c) { return !StrEmpty(c.name) && c.value == g; });
            }
            if (!shown) continue;
            AddPanelHeaderRow(*list, header, g);
            // The header above is added either way, so an unwanted group still shows as a header
            // without rows.
            if (fill.Wants(g)) fill.AddBucketRows(g, rows, false);
        }
    }
    fill.Finish();
}

}  // namespace vt
