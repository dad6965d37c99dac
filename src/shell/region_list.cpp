#include "shell/region_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/transport.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

struct Item {
    float key = 0.0f;
    std::string name;
    std::uint32_t slot = 0;
};

// Ascending by key; equal keys keep the order they came in (slot order).
void InsertItem(std::vector<Item>& group, Item item, bool byName) {
    const auto after = std::upper_bound(group.begin(), group.end(), item, [byName](const Item& a, const Item& b) {
        return byName ? a.name < b.name : a.key < b.key;
    });
    group.insert(after, std::move(item));
}

// The position of continent entries by their number: the first named entry with that number.
int ContinentAtPosition(const World& world, int position) {
    for (int c = 0; c < kContinentCount; ++c)
        if (*StrGet(world.continents[c].name) && world.continents[c].value == position) return c;
    return -1;
}

}  // namespace

void FillRegionList(RegionListBox& list, bool grouped) {
    World& world = TheWorld();
    std::uint32_t(&groupCounts)[InterfaceState::kPanelGroups] = TheInterface().CurrentGroupCounts();
    list.SaveSelectionAndClear();
    std::vector<Item> groups[kRegionListGroups];
    std::fill(groupCounts, groupCounts + kRegionListGroups, 0u);
    const std::uint32_t filter = list.FilterFlags() ? list.FilterFlags() : 0xFFFFFFFFu;
    const std::uint32_t sort = list.SortMode();
    const std::uint32_t expanded = list.ExpandedGroup();
    const bool limited = world.gameSetup.ruleFlags & GameSetup::RuleFlag::limitinscenario;

    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!region || region->regionType == kRegionEmpty || region->regionType == kRegionDefunct) continue;
        const std::uint32_t classBits =
            limited && !(region->regionFlags & kRegionInScenario) ? kRegionListOutsideScenario : 0x3u;
        if ((filter & kRegionListDropNonPlayable) && (region->regionFlags & kRegionNonPlayable)) continue;
        if ((filter & kRegionListDropDependents) && region->parentregion != 0) continue;
        if ((classBits & filter) == 0) continue;
        // The continent comes from the data: one outside the groups is in none.
        const std::uint32_t group = grouped ? region->continentnum : 0;
        if (group >= std::uint32_t(kRegionListGroups)) continue;
        if (grouped && expanded != group + 1) {
            ++groupCounts[group];
            continue;
        }
        Item item;
        item.slot = std::uint32_t(slot);
        bool listed = true;
        switch (sort) {
            case kRegionSortByName: item.name = region->GetDisplayName(0); break;
            case kRegionSortByGdpc: item.key = -region->gdpc; listed = region->gdpc > 0.0f; break;
            case kRegionSortByPopulation: item.key = -region->refpopulation; listed = region->refpopulation > 0.0f; break;
            case kRegionSortByTechLevel: item.key = -region->techlevel; listed = region->techlevel > 0.0f; break;
            default: item.key = -float(slot); break;
        }
        if (listed) InsertItem(groups[group], std::move(item), sort == kRegionSortByName);
        ++groupCounts[group];
    }

    const bool clickable = !(IsNetworkGame() && !TheNetStage().isHost);
    const auto addRows = [&](const std::vector<Item>& items) {
        if (!list.HasRowTemplate()) return;
        for (const Item& item : items) list.AddRegionRow(item.slot, clickable);
    };
    for (int position = 0; position < kRegionListGroups; ++position) {
        if (grouped && list.HasHeaderTemplate()) {
            const int c = ContinentAtPosition(world, position);
            if (c < 0 || groupCounts[c] == 0) continue;
            list.AddHeaderRow(std::uint32_t(c));
            if (expanded == std::uint32_t(c) + 1) addRows(groups[c]);
        } else {
            addRows(groups[position]);
        }
    }
    list.LayoutAndRestoreSelection();
}

}  // namespace vt
