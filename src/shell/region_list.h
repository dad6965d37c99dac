// The lobby's lists of regions to lead: the live regions filtered by the list's flags, grouped by
// continent under headers when asked, and ordered by name, by a statistic or by slot.
#pragma once

#include <cstdint>

namespace vt {

// Filter bits of a region list (0 admits everything).
inline constexpr std::uint32_t kRegionListOutsideScenario = 0x1;
inline constexpr std::uint32_t kRegionListInScenario = 0x2;
inline constexpr std::uint32_t kRegionListDropNonPlayable = 0x4;
inline constexpr std::uint32_t kRegionListDropDependents = 0x8;
// Sort modes: by name, by the three statistics (largest first), any other by slot (highest first).
inline constexpr std::uint32_t kRegionSortByName = 0;
inline constexpr std::uint32_t kRegionSortByGdpc = 24;
inline constexpr std::uint32_t kRegionSortByPopulation = 25;
inline constexpr std::uint32_t kRegionSortByTechLevel = 26;
inline constexpr int kRegionListGroups = 16;

// The list box the lobby fills (the screens' list box serves it).
class RegionListBox {
public:
    virtual ~RegionListBox() = default;
    virtual std::uint32_t FilterFlags() const = 0;
    virtual std::uint32_t SortMode() const = 0;
    // The expanded group's number + 1 when the list's expanded flag is set, else 0.
    virtual std::uint32_t ExpandedGroup() const = 0;
    virtual bool HasRowTemplate() const = 0;
    virtual bool HasHeaderTemplate() const = 0;
    // Remembers the selected row and the scroll position; empties the rows (the scroll stays).
    virtual void SaveSelectionAndClear() = 0;
    // A group header (row word `group`, its second word group + 1).
    virtual void AddHeaderRow(std::uint32_t group) = 0;
    // A region row (row word = the region slot); a network client's rows take no clicks.
    virtual void AddRegionRow(std::uint32_t slot, bool clickable) = 0;
    // Lays the list out, selects the remembered row again and restores the scroll position.
    virtual void LayoutAndRestoreSelection() = 0;
};

// Fills the list; the regions per group are counted into the interface's group counters of the
// list panel being refreshed (16 used), which the group headers show.
void FillRegionList(RegionListBox& list, bool grouped);

}  // namespace vt
