#include "gui/list_box_seams.h"

#include "gui/list_box.h"
#include "regions/region.h"
#include "world/world.h"

namespace vt {

void ListBoxTradeItems::SaveSelection() { list_.SaveSelection(); }

void ListBoxTradeItems::Clear() { list_.Clear(true); }

void ListBoxTradeItems::AddTextRow(const std::string& text, std::uint32_t item, std::uint8_t rowKind) {
    list_.AddTextRow(text.c_str(), std::int32_t(item), rowKind, 0, false, false, true, nullptr);
}

void ListBoxTradeItems::RestoreSelection() { list_.RestoreSelection(false); }

std::uint32_t ListBoxRegions::FilterFlags() const { return list_.listFilter; }

std::uint32_t ListBoxRegions::SortMode() const { return list_.listMode; }

// The list's first sort column is the open group's number + 1, which a click on the group's
// header sets (the header's sort code) and a second click closes.
std::uint32_t ListBoxRegions::ExpandedGroup() const {
    return (list_.sortFlags[0] & 1) ? std::uint32_t(list_.sortColumn[0]) : 0;
}

// A list without a row layout shows each region as a text row of its name.
bool ListBoxRegions::HasRowTemplate() const { return true; }

bool ListBoxRegions::HasHeaderTemplate() const { return list_.headerScreen != nullptr; }

void ListBoxRegions::SaveSelectionAndClear() {
    list_.SaveSelection();
    list_.Clear(true);
}

void ListBoxRegions::AddHeaderRow(std::uint32_t group) {
    HapObject* row = list_.AddLayoutRow(0, 0, list_.headerScreen, std::int32_t(group), false, false, false);
    if (!row) return;
    row->value = std::int32_t(group) + 1;
    row->obSysuse = std::int16_t(group + 1);
}

void ListBoxRegions::AddRegionRow(std::uint32_t slot, bool clickable) {
    if (!list_.rowScreen) {
        Region* region = TheWorld().RegionAtSlot(std::int32_t(slot));
        list_.AddTextRowCopy(region ? region->GetDisplayName(0) : "", std::int32_t(slot), 0, 0, false, false, clickable,
                             nullptr);
        return;
    }
    HapObject* row = list_.AddLayoutRow(0, 0, list_.rowScreen, std::int32_t(slot), false, false, false);
    if (row && !clickable) row->obFlags &= ~(ObFlag::OBF_TOGGLE | ObFlag::OBF_HOVER);
}

void ListBoxRegions::LayoutAndRestoreSelection() { list_.RestoreSelection(false); }

}  // namespace vt
