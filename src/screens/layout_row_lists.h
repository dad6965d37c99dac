// Lists of layout rows that stand for choices rather than records: the numbered rows of a
// drop-down list, the cabinet priorities of the open department and the victory conditions the
// game can use. Each rebuilds the whole list in the panel lists' frame (screens/panel_list_frame.h).
#pragma once

#include <cstdint>

namespace vt {

class HapScreen;
class OBLISTBOX;

// The most rows a drop-down list takes: a layout's count above it is refused with a log line.
inline constexpr std::int32_t kMaxNumberedLayoutRows = 1024;

// `count` copies of `rowLayout` with the ids count - 1 down to 0, each shown for its number (none
// without a layout, none for a count below 1 or above kMaxNumberedLayoutRows). The scroll position
// is kept; the caller selects the row it wants (screens/numbered_layout_rows.cpp).
void FillNumberedLayoutRows(OBLISTBOX* list, HapScreen* rowLayout, std::int32_t count);

// The orders offered in the order menus: entry 0 and every named entry of `World::orderRows` with
// bit 0x20000 of its flags, never one with a target bit (0x80C00000), rows of `rowLayout` (null:
// the list's own row layout, else text rows) with the order's index as id, in table order. The
// selection and scroll position are kept; with none kept the first selectable row is chosen
// (screens/lists/order_lists.cpp).
void FillOrderTableList(OBLISTBOX* list, HapScreen* rowLayout);

// The cabinet priorities of the open department's seat that have a name, by name (those the local
// region chose first among equal names), rows of the list's row layout with the priority index as
// id; with a header layout, under 16 header rows, listed while the first one is open. Department 0
// leaves the list alone; an empty list shows `localphrases` entry 51; with no row selected the
// first selectable one is (screens/cabinet_priority_list.cpp).
void FillCabinetPriorityList(OBLISTBOX* list);

// The victory conditions 0..14 the game can use, row ids condition + 10: the sphere condition not
// under the rule "nosphere", those of the victory tech, hex and end date only when the scenario
// sets them. Layout rows, or the `gamevictory` words without a row layout; the caller selects the
// current one (screens/victory_list.cpp).
void FillVictoryConditionList(OBLISTBOX* list);

}  // namespace vt
