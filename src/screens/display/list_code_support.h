// What the list codes of the department pages, the panel lists, the selection and the lobby share
// (panel_list_codes.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace vt {

class HapObject;
class OBLISTBOX;
struct Unit;
struct HexCoord;
struct RefreshContext;

// A pop-up menu screen's list sized to its rows, at most 200 pixels high, the screen's root
// following it; a list of any other screen is left as it is.
void FitPopupMenuList(RefreshContext& c);
// InterfaceState::pendingSortColumn applied to the list once (a column of 1..255) and cleared;
// true when the list took a column.
bool ApplyPendingSortColumn(OBLISTBOX& list);
// The list box a GUI object word names, or null (the object freed, or not a list box).
OBLISTBOX* ListBoxOfWord(std::uint32_t word);
// The named sub-layout of `table` at `index` shown in the container; outside the table, or at an
// entry without a name, nothing is placed and false comes back.
bool PlaceLayoutFromTable(HapObject* container, std::span<const char* const> table, std::int64_t index);
// The word list's text made `text` (null counts as ""), wrapped again only when it changed (wrapping
// is not free); `resetScroll` sends the list back to its top when it does. Nothing for an object
// that is not a word list.
void ShowWordListTextOnChange(HapObject* wordList, const char* text, bool resetScroll);
// The news list of a hex: every e-mail class, the news and the location filter, at `hex`.
void FillNewsAt(OBLISTBOX& list, HexCoord hex);
// The units of every region on the context hex that the player sees, the rows chosen by `filter`.
void FillWithHexUnits(RefreshContext& c, std::uint32_t filter);
// The panel's selection of a defence list: an empty one takes the list's first selected row; a
// facility's unit word (an id above the summary and header rows' 10) picks the facility of its
// slot, anything else (a plain row, a unit that is no facility, a stale word) becomes 0.
void TakeDefenceSelection(OBLISTBOX& list, std::int32_t& selection);
// A state panel region list kept on InterfaceState::selectedRegionSlot: the first step starts the
// list afresh when another region was chosen elsewhere and takes the local region when none is;
// the last selects the region's row (or the first row) when nothing is selected and publishes
// the tab (0 for the local region, 1 for another).
void StartSelectedRegionList(OBLISTBOX& list);
void FinishSelectedRegionList(OBLISTBOX& list);
// The chat history as text rows of the list (only the recent lines with `recentOnly`); with
// `scrollToNewest` a list that got lines is laid out and scrolled to the newest. Returns the
// number of lines.
std::uint32_t FillChatRows(OBLISTBOX& list, bool recentOnly, bool scrollToNewest);
// The word of `defdep` for InterfaceState::movementClassFilter (0 none, k + 1 movement type k),
// empty for a value outside the list's four words.
const char* MovementFilterWord();
// The text of a word list (an OBWORDLIST; any other object is left alone), replaced only when it
// changed, since wrapping is not free; the list keeps its scroll position.
void ShowWordListText(HapObject* wordList, const char* text);
// Row `row` of the unit stack the map view tallied last, or none: a row outside the tally's
// entries, or one whose unit is gone since.
const Unit* MapStackUnit(std::int32_t row);

}  // namespace vt
