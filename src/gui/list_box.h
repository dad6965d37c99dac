// OBLISTBOX, the scrolling list: a vertical stack of rows drawn clipped to the list's client
// rectangle and shifted by a scroll offset. The rows are children of a hidden row container, not
// of the list box; around them the list box owns a vertical scroll bar, an optional pair of
// 8-pixel arrow strips and a small sort marker. Screens fill it row by row (text rows, or rows
// showing a copy of a screen's layout) and read back the selection; a refill keeps the selection
// and the scroll position through SaveSelection and RestoreSelection. The parts report to one
// static screen, the ListBoxScreen, which scrolls the rows; the texts of text rows are owned by
// another, the RowTextScreen.
#pragma once

#include <cstdint>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "world/containers.h"

namespace vt {

class OBBOX;
class OBDDBITMAP;
class OBSCROLLER;
class OBSTRING;

// obFlags bits of list boxes (the others the loaded flags hold go to the rows).
struct ListBoxFlag {
    enum : std::uint32_t {
        radioList = 0x10,     // one row on at a time: a CTRL-click never toggles
        arrowStrips = 0x2000, // 8-pixel strips at the top and bottom scroll the list
    };
};

// listOptions bits, set by screens.
struct ListOption {
    enum : std::uint32_t {
        noScroller = 0x1,  // the scroll bar never shows; the rows take the full width
        noScroll = 0x2,    // the list never scrolls
    };
};

// The ids of a list box's parts (their obUdef), by which the ListBoxScreen tells them apart.
inline constexpr std::int32_t kListUpArrowId = 1;
inline constexpr std::int32_t kListDownArrowId = -1;
inline constexpr std::int32_t kListSortMarkerId = -3;
// The style rows get when the layout gives none.
inline constexpr std::int32_t kDefaultRowStyle = 24;
// The bitmap record of the sort marker.
inline constexpr std::int32_t kSortMarkerBitmap = 430;

class OBLISTBOX : public HapObject {
public:
    OBLISTBOX();
    // Clears the rows (telling the owner), then frees the saved ids, the row container and the parts.
    ~OBLISTBOX() override;

    std::int32_t Draw(const Rect* clipRect) override;
    std::int32_t OnMouse(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) override;
    std::int32_t OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) override;
    // Dirty; the parent too only while the list lets what lies beneath show (hidden or not).
    void Invalidate() override;
    // Resolves the header layout's name and builds the parts for the list's size.
    void ResolveLinks() override;
    // A copy with copies of the parts as its children (and an empty row container of its own).
    HapObject* Clone() const override;
    bool IsOwnPart(const HapObject* child) const override;
    // The selected row's id; 0 without one.
    std::int32_t GetValue() const override;

    // ---- Structure ----
    // Makes the row container, scroll bar, sort marker and (with arrowStrips) the arrow strips
    // for a list w x h; splits the loaded flags between the list and its rows.
    void Build(std::int32_t w, std::int32_t h);
    // The rectangle on the screen the rows show in: less the visible arrow strips and scroll bar.
    Rect GetClientRect();
    // Stacks the rows, sizes the scroll bar and decides what shows.
    void Layout();
    // Every row (and the container) w wide.
    void SetRowWidth(std::int32_t w);
    // The rows' summed height as they are stacked.
    std::int32_t StackRows();

    // ---- Rows ----
    HapObject* InsertRow(HapObject* row, std::int32_t id, bool atHead, bool relayout);
    // A row with one text object showing its own copy of `text`; the text object.
    OBSTRING* AddTextRow(const char* text, std::int32_t id, std::int32_t value, std::int32_t maxLen, bool atHead,
                         bool relayout, bool selectable, const char* userText);
    // AddTextRow, always appended.
    OBSTRING* AddTextRowCopy(const char* text, std::int32_t id, std::int32_t value, std::int32_t maxLen, bool atHead,
                             bool relayout, bool selectable, const char* userText);
    // A row showing a copy of the screen's layout (null without a screen).
    HapObject* AddLayoutRow(std::int32_t width, std::int32_t height, HapScreen* screen, std::int32_t id, bool atHead,
                            bool relayout, bool expandNow);
    void Clear(bool keepScroll);
    HapObject* FirstRow() const;
    std::int32_t GetRowCount() const;
    // What a point of the screen meets in the rows, as the controller's pointer and clicks look
    // for it: `row` the object hit two levels into the row container (a text row's text, or the
    // part of a layout row under the point, whose parent is then the row) and `inner` the
    // front-most object inside it. Both null where no row lies.
    struct RowHit {
        HapObject* row = nullptr;
        HapObject* inner = nullptr;
        std::int32_t x = 0, y = 0;  // the point in the row container's coordinates
    };
    RowHit HitRows(std::int32_t x, std::int32_t y);
    bool IsEmpty() const { return FirstRow() == nullptr; }

    // ---- Selection ----
    void SelectRow(HapObject* row, bool toggle, bool notify);
    // The first row selected, the owner told.
    void SelectFirstRow() { SelectRow(FirstRow(), false, true); }
    HapObject* SelectRowById(std::int32_t id, bool toggle, bool notify, bool zeroIsId);
    HapObject* NextSelectedRow(HapObject* after) const;
    HapObject* NextCheckableRow(HapObject* after) const;
    HapObject* SelectNextRow();
    void ClearSelection();
    void SaveSelection();
    void RestoreSelection(bool keepCurrent);
    std::int32_t SelectRowsByIds(const PtrArray* ids);
    void GetSelectedIds(PtrArray& ids) const;
    void CollectRowIds(IntrusiveList<SortItem>& list, bool checkableOnly) const;
    void SaveMultiSelection();
    std::int32_t RestoreMultiSelection();

    // ---- Sorting and size ----
    void SetSortColumn(std::uint8_t column);
    void ResetSortDirection();
    // A click on a sort row: its group's column and direction.
    void OnSortRowClick(HapObject* row);
    // Sizes the list to its rows (at most maxHeight when given); a follower takes its size.
    void FitToRows(HapObject* follower, std::int32_t width, bool moveFollower, std::int32_t maxHeight);

    // The flags as the layout gives them: those Build split between the list and its rows, or the
    // list's own before it was built.
    std::uint32_t LayoutFlags() const { return rowContainer ? layoutFlags : obFlags; }
    std::uint32_t layoutFlags = 0;

    // ---- Parts and state ----
    OBBOX* rowContainer = nullptr;
    OBSCROLLER* scroller = nullptr;
    OBSTRING* upArrow = nullptr;
    OBSTRING* downArrow = nullptr;
    OBDDBITMAP* sortMarker = nullptr;
    std::uint32_t listOptions = 0;
    std::int32_t scrollOffset = 0;
    std::int32_t scrollStep = 0;
    std::uint32_t rowFlags = 0;
    HapObject* selectedRow = nullptr;
    std::int32_t savedId = 0;
    std::int32_t savedValue = 0;
    std::int32_t savedIndex = 0;
    std::uint8_t clickedColumn = 0;
    std::uint8_t clickedGroup = 0;
    std::uint8_t sortColumn[4] = {};
    std::uint8_t sortFlags[4] = {};
    float savedScroll = 0.0f;
    PtrArray* savedIds = nullptr;
    HapScreen* rowScreen = nullptr;     // the screen whose layout the screens use for each row
    HapScreen* headerScreen = nullptr;  // the layout headerhap names: the screens' header row
    // Two words for the screens' list fillers; the list box never reads them.
    std::uint32_t listMode = 0;
    std::uint32_t listFilter = 0;

protected:
    explicit OBLISTBOX(int type);
    // Copies the list's own fields (not its parts, rows or selection) into a clone.
    void CopyListFieldsInto(OBLISTBOX* clone) const;
    // Gives a clone copies of the parts, linked as its children, and an empty row container.
    void ClonePartsInto(OBLISTBOX* clone) const;
    // The row under the point, or the container (null without parts).
    HapObject* RowAt(std::int32_t x, std::int32_t y);
    void Notify();
};

// The owner of every list box's parts: the sort marker resets the sort direction, the scroll bar
// scrolls the rows, the arrow strips act as wheel notches.
// Whether the object is a list box or one of the classes built on it.
bool IsListBox(const HapObject* object);

class ListBoxScreen final : public HapScreen {
public:
    void OnChange(HapObject* part) override;
};

struct UnitClass;

// Gives a list row or a bitmap object the icon of a unit class: `unitClass`, or the class of
// index `classIndex` when it is null. Nothing changes without such a class.
void SetRowUnitClassIcon(HapObject* object, std::int32_t classIndex, const UnitClass* unitClass);

// The one ListBoxScreen and the one RowTextScreen (the owner of list rows' texts), made on first use.
ListBoxScreen& TheListBoxScreen();
HapScreen& TheRowTextScreen();
// Their static-object rows: made and linked unnamed into the layout registry; taken out and freed.
void BuildListBoxScreen();
void DestroyListBoxScreen();
void BuildRowTextScreen();
void DestroyRowTextScreen();

}  // namespace vt
