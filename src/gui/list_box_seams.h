// The list boxes that subsystems fill through small interfaces of their own: the diplomacy
// screens' lists of treaties and trade lines (TradeItemListBox) and the lobby's region lists
// (RegionListBox). Each adapter turns the filler's calls into the list box's refill: the selection
// and scroll position saved, the rows emptied keeping the scroll, the rows added, then laid out
// with the selection restored.
#pragma once

#include <cstdint>
#include <string>

#include "regions/trade_item_list.h"
#include "shell/region_list.h"

namespace vt {

class OBLISTBOX;

// Text rows: the row id is the treaty type or the line's id, the row value its kind, so that a
// treaty and a line of the same number stay apart when the selection is found again.
class ListBoxTradeItems final : public TradeItemListBox {
public:
    explicit ListBoxTradeItems(OBLISTBOX& list) : list_(list) {}
    void SaveSelection() override;
    void Clear() override;
    void AddTextRow(const std::string& text, std::uint32_t item, std::uint8_t rowKind) override;
    void RestoreSelection() override;

private:
    OBLISTBOX& list_;
};

// Layout rows: a region row shows the list's row layout (rowScreen) with the region slot as its
// id (a list without one shows the region's name as a text row); a group header shows the header layout (headerhap) with the group as its id and group + 1
// as its value. The filter and sort mode are the list's listFilter and listMode words; the open
// group is the list's first sort group (its column, while its flag is set), as for every grouped
// panel list.
class ListBoxRegions final : public RegionListBox {
public:
    explicit ListBoxRegions(OBLISTBOX& list) : list_(list) {}
    std::uint32_t FilterFlags() const override;
    std::uint32_t SortMode() const override;
    std::uint32_t ExpandedGroup() const override;
    bool HasRowTemplate() const override;
    bool HasHeaderTemplate() const override;
    void SaveSelectionAndClear() override;
    void AddHeaderRow(std::uint32_t group) override;
    void AddRegionRow(std::uint32_t slot, bool clickable) override;
    void LayoutAndRestoreSelection() override;

private:
    OBLISTBOX& list_;
};

}  // namespace vt
