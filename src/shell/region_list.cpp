/*
 * Fills a list box with regions in two passes. The first walks the region slots, applies the
 * filter, counts each admitted region in its group and inserts those to be shown under a sort key.
 * The second walks the groups in display order and adds header and region rows from the buckets.
 * The list's selection is saved before the rows are cleared and restored after the last row is
 * added.
 */
#include "shell/region_list.h"

#include <algorithm>

#include "platform/log.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "screens/panel_list_frame.h"
#include "sim/transport.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

// The position of continent entries by their number: the first named entry with that number.
int ContinentAtPosition(const World& world, int position) {
    for (int c = 0; c < kContinentCount; ++c)
        if (*StrGet(world.continents[c].name) && world.continents[c].value == position) return c;
    return -1;
}

}  // namespace

void FillRegionList(RegionListBox& list, bool grouped) {
    World& world = TheWorld();
    list.SaveSelectionAndClear();
    GroupBuckets groups(TheInterface().CurrentGroupCounts(), kRegionListGroups);
    const std::uint32_t filter = list.FilterFlags() ? list.FilterFlags() : 0xFFFFFFFFu;
    const std::uint32_t sort = list.SortMode();
    const std::uint32_t expanded = list.ExpandedGroup();
    const bool limited = world.gameSetup.ruleFlags & GameSetup::RuleFlag::limitinscenario;

    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    // Slot 0 is skipped and regionCount is itself visited: a count of 3 covers slots 1, 2 and 3.
    // The clamp keeps the walk inside the slot table.
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!region || region->regionType == kRegionEmpty || region->regionType == kRegionDefunct) continue;
        // Without the scenario limit a region carries both class bits, so either one admits it.
        // With the limit, a region outside has only 0x1, and a filter of 0x2 drops it.
        const std::uint32_t classBits =
            limited && !(region->regionFlags & kRegionInScenario) ? kRegionListOutsideScenario : 0x3u;
        if ((filter & kRegionListDropNonPlayable) && (region->regionFlags & kRegionNonPlayable)) continue;
        if ((filter & kRegionListDropDependents) && region->parentregion != 0) continue;
        if ((classBits & filter) == 0) continue;
        // The continent comes from the data: one outside the groups is in none.
        const std::uint32_t group = grouped ? region->continentnum : 0;
        if (group >= std::uint32_t(kRegionListGroups)) continue;
        // Counting comes before the expansion test, so a collapsed group still has its total. The
        // second pass needs that total to decide whether the group gets a header.
        groups.Count(group);
        if (grouped && expanded != group + 1) continue;
        // Largest first: the keys are negated; a statistic of 0 or less is counted, not listed.
        const auto byFigure = [&](float figure) {
            if (figure > 0.0f) groups.Insert(int(group), -figure, std::uint32_t(slot));
        };
        switch (sort) {
            case kRegionSortByName: groups.InsertText(int(group), region->GetDisplayName(0), std::uint32_t(slot)); break;
            case kRegionSortByGdpc: byFigure(region->gdpc); break;
            case kRegionSortByPopulation: byFigure(region->refpopulation); break;
            case kRegionSortByTechLevel: byFigure(region->techlevel); break;
            // Negated slots put the highest first: slot 7 has key -7 and precedes slot 3 with -3.
            default: groups.Insert(int(group), -float(slot), std::uint32_t(slot)); break;
        }
    }

    const bool clickable = !(IsNetworkGame() && !TheNetStage().isHost);
    const auto addRows = [&](int group) {
        if (!list.HasRowTemplate()) return;
        groups.ForEach(group, [&](std::uint32_t slot) { list.AddRegionRow(slot, clickable); });
    };
    // When headers are shown, position is a display place and c the continent's index, which is
    // also its bucket. Otherwise position is the bucket number itself, and an ungrouped list has
    // everything in bucket 0.
    for (int position = 0; position < kRegionListGroups; ++position) {
        if (grouped && list.HasHeaderTemplate()) {
            const int c = ContinentAtPosition(world, position);
            // Places without a continent and continents with no admitted region get no header.
            if (c < 0 || groups.CountOf(c) == 0) continue;
            list.AddHeaderRow(std::uint32_t(c));
            if (expanded == std::uint32_t(c) + 1) addRows(c);
        } else {
            addRows(position);
        }
    }
    list.LayoutAndRestoreSelection();
}

}  // namespace vt
