// List boxes: their parts and layout, drawing and input, rows, the selection rules, the sort state
// that header clicks change, and the two static screens that own the parts and the row texts.
#include "gui/list_box.h"

#include <algorithm>
#include <cstring>

#include "gui/bitmap.h"
#include "gui/box.h"
#include "gui/layout_files.h"
#include "gui/scroller.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "regions/offer_texts.h"
#include "shell/application.h"
#include "shell/display.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/lookups.h"

namespace vt {

namespace {

constexpr std::uint32_t kListDefaultFlags = 0x200051;  // toggle, radio, click notifies, hover
// What every row gets on top of the loaded flags: toggle, radio member, click notifies, hover.
constexpr std::uint32_t kRowBaseFlags = 0x200051;
// The loaded flags the list keeps for itself (radio list, bit 12, arrow strips); it gains hover.
constexpr std::uint32_t kListKeptFlags = 0x3010;
// Bits 12 and 13 steer the list itself, so Build strips them from the flags handed to rows. The
// radio bit 0x10 is not among them: it is in both kListKeptFlags and kRowBaseFlags, so list and
// rows both carry it.
constexpr std::uint32_t kListOnlyFlags = 0x3000;
constexpr std::int32_t kListStyle = 19;
constexpr std::int32_t kPartStyle = 20;
constexpr std::uint32_t kScrollerPartFlag = ObFlag::OBF_OWNS_TEXT;  // bit 19
constexpr std::uint32_t kSortMarkerFlags = 0x800E1;
constexpr std::uint32_t kArrowStripFlags = 0x180000C1;
constexpr std::int32_t kArrowStripHeight = 8;
constexpr std::int32_t kArrowStripScrollerWidth = 4;
constexpr std::int32_t kScrollerWidth = 12;
constexpr std::int32_t kScrollStep = 12;
constexpr unsigned char kUpArrowGlyph = 0x7F;
constexpr unsigned char kDownArrowGlyph = 0x81;
constexpr std::int32_t kSortGroups = 4;

// Handed out by reference so that the creating accessor and the destroying function work on the
// same pointer. It stays null until TheListBoxScreen is first called.
ListBoxScreen*& ListBoxScreenSlot() {
    static ListBoxScreen* screen = nullptr;
    return screen;
}

HapScreen*& RowTextScreenSlot() {
    static HapScreen* screen = nullptr;
    return screen;
}

// A sort row (a header cell) is never selectable; every walk over the selection skips it.
bool IsOrdinaryRow(const HapObject* row) { return row->obSysuse == 0; }

// The list box a part belongs to: its parent, when that is one.
OBLISTBOX* ListOf(HapObject* part) {
    // The sort marker, scroller and strips are linked directly under their list, so one step up is
    // enough. Null comes back for a null part, a part without a parent, or a parent of another
    // type.
    HapObject* parent = part ? part->parent : nullptr;
    return IsListBox(parent) ? static_cast<OBLISTBOX*>(parent) : nullptr;
}

}  // namespace

// Word lists count as list boxes here, and ListOf casts on the strength of this answer, so a type
// added to this test must derive from OBLISTBOX.
bool IsListBox(const HapObject* object) {
    return object && (object->Type() == kHapTypeListBox || object->Type() == kHapTypeWordList);
}

OBLISTBOX::OBLISTBOX() : OBLISTBOX(kHapTypeListBox) {}

// The flags set here are still the combined form. Build later splits them into what the rows get
// and what the list keeps.
OBLISTBOX::OBLISTBOX(int type) : HapObject(type) {
    obStyle = kListStyle;
    obFlags = kListDefaultFlags;
}

OBLISTBOX::~OBLISTBOX() {
    // The owner may already be gone while a layout is being destroyed: the rows go without a word.
    Clear(true);
    // The row container is not linked as a child of the list, so it has to be deleted here, unlike
    // the scroller, marker and strips, which are linked children. Clear has already unlinked the
    // rows, so rows not marked dynamic are no longer attached to the container when it goes.
    delete savedIds;
    delete rowContainer;
}

// ---- Structure ----

void OBLISTBOX::ResolveLinks() {
    HapObject::ResolveLinks();
    // An empty header name means no header. Otherwise the lookup may read the header's layout file
    // on demand, and the result can still be null when nothing is found.
    headerScreen = StrEmpty(listBox.headerhap) ? nullptr : FindHap(StrGet(listBox.headerhap));
    // The row container doubles as the sign that the parts exist. A second call, or a call on a
    // copy that got its parts from ClonePartsInto, therefore does not add a second scroller and
    // marker.
    if (!rowContainer) Build(obRect.Width(), obRect.Height());
}

// Makes the row container and the parts once, for a list of w by h, and divides the loaded flags
// between rows and list. The order of the AddChild calls is the child order that ClonePartsInto
// repeats.
void OBLISTBOX::Build(std::int32_t w, std::int32_t h) {
    rowContainer = new OBBOX;
    rowContainer->obStyle = 1;
    rowContainer->obRect = Rect{0, 0, w, h};

    const bool strips = (obFlags & ListBoxFlag::arrowStrips) != 0;
    const std::int32_t sw = strips ? kArrowStripScrollerWidth : kScrollerWidth;
    // The scroller takes a strip at the right edge over the full height: in a list 100 wide it
    // starts at x 88 with the usual width of 12, or at x 96 with the width of 4 used beside arrow
    // strips.
    scroller = new OBSCROLLER(w - sw, sw, h);
    scroller->obFlags |= kScrollerPartFlag;
    // The parts of a list report to the one shared static screen, not to the list's owner. Its
    // OnChange finds the list again through the part's parent and tells the parts apart by obUdef.
    scroller->owner = &TheListBoxScreen();
    AddChild(scroller);

    sortMarker = new OBDDBITMAP(kSortMarkerFlags, 0, kPartStyle, w - sw, -1, sw + 1, 9, kSortMarkerBitmap,
                                kListSortMarkerId);
    sortMarker->bitmap.currframe = 1;
    sortMarker->owner = &TheListBoxScreen();
    AddChild(sortMarker);

    // New rows and their text labels take this style as it is, so a missing value is filled in
    // before a row can be made.
    if (listBox.defaultstyle < 1) listBox.defaultstyle = kDefaultRowStyle;
    // Keeps the flags as loaded, because the next two steps split them and overwrite obFlags.
    layoutFlags = obFlags;
    // Rows get the loaded flags without the list's own bits, plus the base set; the list then
    // drops what it does not keep. For example, loaded flags of 0x203051 give rows 0x200051 and
    // leave the list 0x3010 plus hover. This line must run before obFlags is reduced.
    rowFlags = (obFlags & ~kListOnlyFlags) | kRowBaseFlags;
    obFlags = (obFlags & kListKeptFlags) | ObFlag::OBF_HOVER;

    if (strips) {
        // The strips stop short of the scroller, or span the full width when the list is told not
        // to show one.
        const std::int32_t width = (listOptions & ListOption::noScroller) ? w : w - sw;
        auto makeStrip = [&](Rect rect, std::int32_t id, unsigned char glyph) {
            auto* strip = new OBSTRING;
            strip->obStyle = kPartStyle;
            strip->obFlags |= kArrowStripFlags;
            strip->owner = &TheListBoxScreen();
            strip->obRect = rect;
            // The id does double duty: OnChange uses it to recognise the strip and also multiplies
            // it into a wheel movement.
            strip->obUdef = id;
            const char text[2] = {static_cast<char>(glyph), 0};
            strip->SetOwnedText(text);
            AddChild(strip);
            return strip;
        };
        upArrow = makeStrip(Rect{0, 0, width, kArrowStripHeight}, kListUpArrowId, kUpArrowGlyph);
        downArrow = makeStrip(Rect{0, h - kArrowStripHeight, width, h}, kListDownArrowId, kDownArrowGlyph);
    }
    scrollStep = kScrollStep;
}

// The row area in screen coordinates, from which both drawing and hit tests start. Hidden parts
// give their space back. For example, a list at (10,20)-(110,120) with both strips and a scroller
// 4 wide showing yields (10,28)-(106,112).
Rect OBLISTBOX::GetClientRect() {
    Rect r;
    GetScreenRect(r);
    if (obFlags & ListBoxFlag::arrowStrips) {
        if (upArrow && !upArrow->IsHidden()) r.y0 += kArrowStripHeight;
        if (downArrow && !downArrow->IsHidden()) r.y1 -= kArrowStripHeight;
    }
    if (scroller && !scroller->IsHidden()) r.x1 -= scroller->obRect.Width();
    return r;
}

// Places the rows one below the other from 0 in the row container's coordinates, keeping their
// heights, and returns the total. Heights 10 and 14 become 0-10 and 10-24, total 24. Draw stops at
// the first row below the view and the scroller code reads the last row's bottom as the total, so
// both depend on this stacking.
std::int32_t OBLISTBOX::StackRows() {
    std::int32_t y = 0;
    if (!rowContainer) return 0;
    for (HapObject* row = rowContainer->firstChild; row; row = row->next) {
        const std::int32_t h = row->obRect.Height();
        row->obRect.y0 = y;
        row->obRect.y1 = y + h;
        y += h;
    }
    return y;
}

// Moves the right edges of the container and its rows; what lies inside the rows is left as it is.
void OBLISTBOX::SetRowWidth(std::int32_t w) {
    if (!rowContainer) return;
    rowContainer->obRect.x1 = rowContainer->obRect.x0 + w;
    for (HapObject* row = rowContainer->firstChild; row; row = row->next) row->obRect.x1 = row->obRect.x0 + w;
}

// Brings rows, scroller, strips and sort marker into agreement after rows or size have changed.
// Here scrollOffset is the given value and the slider position is derived from it;
// ListBoxScreen::OnChange goes the other way when the user moves the slider.
void OBLISTBOX::Layout() {
    const std::int32_t total = StackRows();
    if (!rowContainer || !scroller) return;  // parts never built: nothing to arrange
    const std::int32_t width = obRect.Width();
    std::int32_t viewH = obRect.Height();
    const std::int32_t sw = scroller->obRect.Width();
    const bool strips = (obFlags & ListBoxFlag::arrowStrips) != 0;
    OBSLIDEBAR* slider = scroller->slider;

    if (scroller->obRect.Height() != viewH) {
        scroller->obRect.y1 = scroller->obRect.y0 + viewH;
        // The slider gives up one scroller width at either end: with a height of 100 and a width
        // of 12 it is 76 high.
        if (slider) slider->obRect.y1 = slider->obRect.y0 + viewH - 2 * sw;
        if (strips && downArrow) {
            downArrow->obRect.y0 = viewH - kArrowStripHeight;
            downArrow->obRect.y1 = viewH;
        }
    }

    // When the rows fit, or scrolling is switched off, the list returns to the top: the thumb
    // fills the bar, the offset drops to 0, scroller and strips are hidden and the rows take the
    // full width.
    if (total <= viewH || (listOptions & ListOption::noScroll)) {
        scroller->SetThumbSize(1.0f);
        if (slider && slider->position != 0.0f) {
            slider->SetPosition(0.0f);
            scroller->obState |= ObState::OBS_DIRTY;
        }
        scrollOffset = 0;
        ChangeState(scroller, ObState::OBS_HIDDEN, true);
        SetRowWidth(width);
        if (strips) {
            ChangeState(upArrow, ObState::OBS_HIDDEN, true);
            ChangeState(downArrow, ObState::OBS_HIDDEN, true);
        }
    } else {
        // At either end of the range one strip is hidden and the other shown, so the rows have 8
        // pixels less than the full height there. ListBoxScreen::OnChange takes off the same
        // amount; if the two differed, offset and slider position would no longer convert into
        // each other.
        if (strips) viewH -= kArrowStripHeight;  // once, although there are two strips
        scroller->SetThumbSize(float(viewH) / float(total));
        // Above 0 in this branch, since total exceeds the height, so the divisions by it are
        // sound. With rows totalling 300 in a view of 100 the range is 200; an offset of 50 then
        // gives position 0.25, and steps of 12 give about 16.67 stops.
        const std::int32_t range = total - viewH;
        const float wanted = float(scrollOffset) / float(range);
        // The slider is set and the scroller marked for redrawing just when the position really
        // differs.
        if (slider && slider->position != wanted) {
            slider->SetPosition(wanted);
            scroller->obState |= ObState::OBS_DIRTY;
        }
        // Stops keep their fraction: one key step moves the rows by scrollStep pixels.
        if (slider && scrollStep > 0) slider->slideBar.numstops = float(range) / float(scrollStep);
        // A list told never to show its scroll bar keeps it hidden even when it was shown before.
        const bool noScroller = (listOptions & ListOption::noScroller) != 0;
        ChangeState(scroller, ObState::OBS_HIDDEN, noScroller);
        // One pixel more than the scroller is left free as a gap: a list 100 wide with a scroller
        // of 12 has rows 87 wide.
        SetRowWidth(noScroller ? width : width - (sw + 1));
        if (strips) {
            ChangeState(upArrow, ObState::OBS_HIDDEN, scrollOffset == 0);
            // The exact comparison can hold because an offset equal to the range is divided by the
            // same float value, which gives exactly 1.
            ChangeState(downArrow, ObState::OBS_HIDDEN, slider && slider->position == 1.0f);
        }
    }
    // The marker appears together with the scroller, and then just while bit 0 of the first sort
    // group is set. This has to follow the branches above, which decide whether the scroller is
    // hidden.
    const bool marked = (sortFlags[0] & 1) && !scroller->IsHidden();
    ChangeState(sortMarker, ObState::OBS_HIDDEN, !marked);
    Invalidate();
}

// ---- Virtual operations ----

void OBLISTBOX::Invalidate() {
    // What lies behind a list that is not opaque shows through, so the parent must be redrawn as
    // well.
    obState |= ObState::OBS_DIRTY;
    if (!IsOpaque() && parent) parent->Invalidate();
}

// The id of the selected row. 0 also stands for no selection, so a caller cannot tell that apart
// from a selected row whose id is 0.
std::int32_t OBLISTBOX::GetValue() const { return selectedRow ? selectedRow->obUdef : 0; }

bool OBLISTBOX::IsOwnPart(const HapObject* child) const {
    // The null test comes first because absent strips are null pointers too; without it a null
    // child would count as a part of a list that has no strips.
    return child && (child == scroller || child == sortMarker || child == upArrow || child == downArrow);
}

// Copies plain values and shares the screen pointers. The saved id array is left out because each
// list deletes its own in the destructor, and the selected row is left out because it belongs to
// the source's rows.
void OBLISTBOX::CopyListFieldsInto(OBLISTBOX* clone) const {
    clone->listOptions = listOptions;
    clone->scrollStep = scrollStep;
    clone->rowFlags = rowFlags;
    clone->savedId = savedId;
    clone->savedValue = savedValue;
    clone->savedIndex = savedIndex;
    clone->clickedColumn = clickedColumn;
    clone->clickedGroup = clickedGroup;
    std::copy(std::begin(sortColumn), std::end(sortColumn), clone->sortColumn);
    std::copy(std::begin(sortFlags), std::end(sortFlags), clone->sortFlags);
    clone->savedScroll = savedScroll;
    clone->rowScreen = rowScreen;
    clone->headerScreen = headerScreen;
    clone->listMode = listMode;
    clone->listFilter = listFilter;
    clone->layoutFlags = layoutFlags;
}

HapObject* OBLISTBOX::Clone() const {
    auto* clone = static_cast<OBLISTBOX*>(FinishClone(new OBLISTBOX));
    CopyListFieldsInto(clone);
    ClonePartsInto(clone);
    return clone;
}

void OBLISTBOX::ClonePartsInto(OBLISTBOX* clone) const {
    // The copy keeps one set of parts of its own, linked as its children in the order Build makes
    // them; copying a whole tree skips the source's parts (IsOwnPart), so none is copied twice.
    // The row container is copied alone: the copy starts without rows.
    if (rowContainer) clone->rowContainer = static_cast<OBBOX*>(rowContainer->Clone());
    // Linking the part under the copy is what lets ListOf lead its messages to the copy and not to
    // the source list.
    if (scroller) clone->scroller = static_cast<OBSCROLLER*>(clone->AddChild(scroller->Clone()));
    if (sortMarker) clone->sortMarker = static_cast<OBDDBITMAP*>(clone->AddChild(sortMarker->Clone()));
    if (upArrow) clone->upArrow = static_cast<OBSTRING*>(clone->AddChild(upArrow->Clone()));
    if (downArrow) clone->downArrow = static_cast<OBSTRING*>(clone->AddChild(downArrow->Clone()));
}

// Draws the list's own box and attention ring first, then the visible rows inside a clip
// rectangle. A list whose parts were not built still shows its box.
std::int32_t OBLISTBOX::Draw(const Rect* clipRect) {
    if (!BeginDraw()) return 0;
    DrawStyledBox();
    Rect outer;
    GetScreenRect(outer);
    DrawAttentionRing(outer.x0, outer.y0, outer.x1, outer.y1);
    if (!rowContainer || !scroller) return 0;
    Rect client = GetClientRect();
    if (clipRect) {
        client = Rect{std::max(client.x0, clipRect->x0), std::max(client.y0, clipRect->y0),
                      std::min(client.x1, clipRect->x1), std::min(client.y1, clipRect->y1)};
    }
    Display& display = TheDisplay();
    DisplayViewport saved;
    if (client.x1 > client.x0 && client.y1 > client.y0 &&
        display.PushClipRect(&saved, client.x0, client.y0, client.x1, client.y1) == 0) {
        const std::int32_t dx = client.x0;
        const std::int32_t dy = client.y0 - scrollOffset;
        for (HapObject* row = rowContainer->firstChild; row; row = row->next) {
            // A row wholly outside the client rectangle would be clipped away: a long list costs
            // what its visible rows cost.
            if (row->obRect.y1 + dy <= client.y0) continue;
            if (row->obRect.y0 + dy >= client.y1) break;  // rows are stacked: the rest lie below
            // Row rectangles are kept in the row container's coordinates. They are moved to the
            // screen just for the drawing call and moved back by the same amounts, so stacking and
            // hit tests keep finding them in place. With dy = 28 - 50 = -22, a row at 60-72 is
            // drawn at 38-50.
            row->obRect.Offset(dx, dy);
            row->DrawTree(-1, 0, &client, 0);
            row->obRect.Offset(-dx, -dy);
        }
    }
    display.PopClipRect(&saved);
    return 0;
}

HapObject* OBLISTBOX::RowAt(std::int32_t x, std::int32_t y) {
    if (!rowContainer) return nullptr;
    const Rect client = GetClientRect();
    // Turns the screen point into the row container's coordinates by removing the client corner
    // and adding the scroll offset. The answer can be the container itself, which callers have to
    // tell from a row.
    return rowContainer->HitTest(x - client.x0, y - client.y0 + scrollOffset, 1, 1);
}

OBLISTBOX::RowHit OBLISTBOX::HitRows(std::int32_t x, std::int32_t y) {
    RowHit hit;
    if (!rowContainer) return hit;
    const Rect client = GetClientRect();
    hit.x = x - client.x0;
    hit.y = y - client.y0 + scrollOffset;
    HapObject* row = rowContainer->HitTest(hit.x, hit.y, 2, 1);
    // Where no row is hit, the result still carries the converted point, with row and inner left
    // at their defaults.
    if (!row || row == rowContainer) return hit;
    hit.row = row;
    hit.inner = row->HitTest(hit.x, hit.y, -1, 1);
    return hit;
}

// Tells the owner that the value or contents changed; a list without an owner stays silent.
void OBLISTBOX::Notify() {
    if (owner) owner->OnChange(this);
}

std::int32_t OBLISTBOX::OnMouse(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    HapObject* hit = RowAt(x, y);
    // Buttons act on rows with the toggle flag, so text rows added as not selectable ignore
    // clicks. The owner's OnInput at the end is called either way.
    if (hit && (hit->obFlags & ObFlag::OBF_TOGGLE)) {
        switch (msg) {
            case kWmLButtonDown:
            case kWmLButtonDoubleClick:
                if (!(obFlags & ObFlag::OBF_NO_FOCUS)) SetFocus(wParam, x, y);
                // A header cell changes the sort state and not the selection. It leaves the switch
                // here because OnSortRowClick calls the owner's OnClick itself.
                if (hit != rowContainer && hit->obSysuse != 0) {
                    OnSortRowClick(hit);
                    break;
                }
                // Zero column and group tell an owner reading them in OnClick that the click was
                // not on a header cell.
                clickedColumn = 0;
                clickedGroup = 0;
                // Ctrl adds or removes a single row, except in a radio list, where a click
                // replaces the selection regardless. The selection is settled before the owner's
                // OnClick, so the owner sees the new one.
                SelectRow(hit, (wParam & kMkControl) && !(obFlags & ListBoxFlag::radioList), true);
                obState |= ObState::OBS_PRESSED;
                if (owner) {
                    owner->OnClick(this);
                    // A double click reports OnClick first and OnDoubleClick after it. As Windows
                    // sends an ordinary button-down before the double-click message, the owner
                    // gets OnClick twice in all.
                    if (msg == kWmLButtonDoubleClick) owner->OnDoubleClick(this);
                }
                Invalidate();
                break;
            case kWmLButtonUp: obState &= ~ObState::OBS_PRESSED; break;
            case kWmRButtonDown:
            case kWmRButtonDoubleClick:
            case kWmMButtonDown:
            case kWmMButtonDoubleClick: TheApplication().ReleaseFocus(); break;
            default: break;
        }
    }
    if (owner) owner->OnInput(obState, obState, obUdef, msg, wParam, x, y, this, 0);
    return 0;
}

// Returns 0 for what the list handled and 1 for what it did not. Wheel and keys go on to the
// scroller, whose answer is passed back.
std::int32_t OBLISTBOX::OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    switch (msg) {
        case ObjectMessage::hoverEnded:
            if (rowContainer) rowContainer->ClearHighlightTree();
            return 0;
        case ObjectMessage::focusLost:
            obState &= ~ObState::OBS_PRESSED;
            if (rowContainer) rowContainer->ClearHighlightTree();
            if (owner) owner->OnBlur(this);
            return 0;
        case ObjectMessage::focusGained:
            if (owner) owner->OnFocus(this);
            return 0;
        case kWmMouseWheel:
        case kWmKeyDown: return scroller ? scroller->OnMessage(msg, wParam, x, y) : 1;
        case kWmMouseMove: {
            if (!rowContainer) return 0;
            // The old highlight is wiped before the row is looked up, so moving onto empty space
            // or a row without hover leaves none behind.
            rowContainer->ClearHighlightTree();
            const Rect client = GetClientRect();
            const std::int32_t cx = x - client.x0;
            const std::int32_t cy = y - client.y0 + scrollOffset;
            HapObject* row = rowContainer->HitTest(cx, cy, 1, 1);
            if (row && (row->obFlags & ObFlag::OBF_HOVER)) {
                // A layout row may not have its contents yet. They are made before the hover
                // update, which looks for the object under the pointer inside the row.
                row->ExpandSubLayout();
                row->UpdateHover(cx, cy, -1, 1);
                // While the left button is held the row still lights up, but the owner is not told
                // of a new hover.
                if (!(wParam & kMkLButton) && owner) owner->OnHoverStart(this);
            }
            Invalidate();
            return 0;
        }
        default: return 1;  // other notices and messages are not the list's
    }
}

// ---- Rows ----

HapObject* OBLISTBOX::FirstRow() const { return rowContainer ? rowContainer->firstChild : nullptr; }

// Header cells are counted too, since they are children of the container like other rows.
std::int32_t OBLISTBOX::GetRowCount() const { return rowContainer ? rowContainer->childCount : 0; }

// Links a row into the container at its head or tail and gives it its id. The row comes back even
// when nothing was inserted because the list has no container yet.
HapObject* OBLISTBOX::InsertRow(HapObject* row, std::int32_t id, bool atHead, bool relayout) {
    if (!row || !rowContainer) return row;
    if (!atHead && rowContainer->lastChild) {
        // The row's rectangle is expected to start at 0: after a last row ending at 40, a row of
        // 0-14 lands at 40-54. Appended rows are thus stacked even without a relayout, whereas a
        // row put at the head overlaps the others until Layout runs.
        const std::int32_t below = rowContainer->lastChild->obRect.y1;
        row->obRect.y0 += below;
        row->obRect.y1 += below;
    }
    row->obUdef = id;
    row->obUdefxc[3] = obUdefxc[3];
    row->obFlags |= ObFlag::OBF_LIST_ROW;
    // Must happen before the links are overwritten, or the row's former neighbours would keep
    // pointing at it.
    row->Unlink();
    row->parent = rowContainer;
    HapObject* c = rowContainer;
    if (atHead) {
        row->prev = nullptr;
        row->next = c->firstChild;
        if (c->firstChild) c->firstChild->prev = row;
        else c->lastChild = row;
        c->firstChild = row;
    } else {
        row->next = nullptr;
        row->prev = c->lastChild;
        if (c->lastChild) c->lastChild->next = row;
        else c->firstChild = row;
        c->lastChild = row;
    }
    ++c->childCount;
    // A caller adding many rows can pass false and call Layout once at the end, which saves
    // restacking the whole list for each row.
    if (relayout) Layout();
    return row;
}

namespace {

// A list row of the given size (a 0 replaced by that of the screen's root) and owner, dynamic, in
// the list's row style and flags.
OBBOX* NewRow(const OBLISTBOX& list, std::int32_t width, std::int32_t height, HapScreen* screen) {
    if (screen && width == 0) width = GetRootWidth(screen);
    if (screen && height == 0 && screen->root) height = screen->root->obRect.Height();
    auto* row = new OBBOX;
    // The mark by which Clear knows that it has to delete the row and not merely unlink it.
    row->runFlags |= RunFlag::dynamic;
    row->owner = screen;
    row->obRect = Rect{0, 0, width, height};
    row->obStyle = list.listBox.defaultstyle;
    row->obFlags = list.rowFlags;
    return row;
}

}  // namespace

HapObject* OBLISTBOX::AddLayoutRow(std::int32_t width, std::int32_t height, HapScreen* screen, std::int32_t id,
                                   bool atHead, bool relayout, bool expandNow) {
    if (!screen) return nullptr;
    OBBOX* row = NewRow(*this, width, height, screen);
    // The copy is made now or when the row is first drawn or hovered, by the same routine.
    row->obFlags |= ObFlag::OBF_SUBLAYOUT;
    if (expandNow) {
        // InsertRow sets the same two fields, but that happens after the expansion; here they are
        // already in place while the contents are made.
        row->obUdef = id;
        row->obUdefxc[3] = obUdefxc[3];
        row->ExpandSubLayout();
        // The contents exist now, so the mark asking for them on first draw or hover is taken off.
        row->obFlags &= ~ObFlag::OBF_SUBLAYOUT;
    }
    return InsertRow(row, id, atHead, relayout);
}

OBSTRING* OBLISTBOX::AddTextRow(const char* text, std::int32_t id, std::int32_t value, std::int32_t maxLen,
                                bool atHead, bool relayout, bool selectable, const char* userText) {
    if (!text) text = "";
    auto* label = new OBSTRING;
    label->runFlags |= RunFlag::dynamic;
    label->obStyle = listBox.defaultstyle;
    label->text.teJust = TextJust::centred;
    label->owner = &TheRowTextScreen();
    // Text beyond kMaxTextCapacity characters is cut off.
    const std::int32_t length = std::int32_t(std::min<std::size_t>(std::strlen(text), kMaxTextCapacity));
    // The row holds its own copy of the text, so that it never outlives the caller's buffer; the
    // capacity stays what the caller gave, and the buffer holds whichever is longer.
    label->text.teLen = maxLen != 0 ? maxLen - 1 : length;
    // For example, a text of 5 characters with maxLen 21 gives teLen 20 and a buffer of 21 bytes.
    // With maxLen 4, teLen is 3, yet the buffer has 6 bytes, so copying the 5 characters stays
    // inside it.
    const std::int32_t capacity = std::max(label->text.teLen, length);
    label->text.teText = StrAlloc(std::size_t(capacity) + 1);
    if (label->text.teText) std::memcpy(label->text.teText.get(), text, std::size_t(length));
    label->obFlags |= ObFlag::OBF_OWNS_TEXT;
    Rect measured;
    // The label's height comes from measuring, so style and text must be set before this call. The
    // row then takes its height from the label.
    label->CalcTextRect(&measured);
    label->obRect = Rect{0, 0, obRect.Width(), measured.Height()};

    // A text row is a row of the list owner's size whose one child is the text; a list without an
    // owner still takes text rows.
    OBBOX* row = NewRow(*this, label->obRect.Width(), label->obRect.Height(), owner);
    InsertRow(row, id, atHead, relayout);
    row->value = value;
    // Without these flags the row answers neither clicks nor hovering, and CollectRowIds leaves it
    // out of the checkable rows. SelectRowById can still select it.
    if (!selectable) row->obFlags &= ~(ObFlag::OBF_TOGGLE | ObFlag::OBF_HOVER);
    if (userText) {
        row->runFlags |= RunFlag::ownsUdefxp;
        StrSet(row->obUdefxp, userText);
        row->userWord = 1;
    }
    row->Invalidate();
    // The caller gets the label, not the row; the row is the label's parent.
    row->AddChild(label);
    return label;
}

// The length and head arguments are accepted but ignored: the row goes to the end, and its
// capacity is exactly the length of the text, so "abc" passes 4 and gets a teLen of 3.
OBSTRING* OBLISTBOX::AddTextRowCopy(const char* text, std::int32_t id, std::int32_t value, std::int32_t, bool,
                                    bool relayout, bool selectable, const char* userText) {
    if (!text) text = "";
    const std::int32_t length = std::int32_t(std::min<std::size_t>(std::strlen(text), kMaxTextCapacity));
    return AddTextRow(text, id, value, length + 1, false, relayout, selectable, userText);
}

// Empties the list. With keepScroll it stops after dropping rows and selection, without layout or
// notice, so a caller can refill and then restore the saved scroll position.
void OBLISTBOX::Clear(bool keepScroll) {
    if (rowContainer) {
        while (HapObject* row = rowContainer->firstChild) {
            row->Unlink();
            // Rows not marked dynamic belong to someone else and are just unlinked.
            if (row->runFlags & RunFlag::dynamic) delete row;
        }
    }
    // The row it pointed at may have been deleted above.
    selectedRow = nullptr;
    clickedColumn = 0;
    if (keepScroll) return;
    scrollOffset = 0;
    if (scroller) {
        if (scroller->slider && scroller->slider->position != 0.0f) {
            scroller->slider->SetPosition(0.0f);
            scroller->obState |= ObState::OBS_DIRTY;
        }
        scroller->SetThumbSize(1.0f);
        Layout();
    }
    Notify();
}

// ---- Selection ----

void OBLISTBOX::SelectRow(HapObject* row, bool toggle, bool notify) {
    if (row) clickedColumn = 0;
    // A header cell stands for the next ordinary row after it; if there is none, the request
    // becomes one to select nothing.
    HapObject* r = row;
    while (r && !IsOrdinaryRow(r)) r = r->next;
    HapObject* first = FirstRow();
    if (!r) {
        // Whether the list works as a radio group is judged by its first row.
        if (first && (first->obFlags & ObFlag::OBF_RADIO)) rowContainer->ClearRadioGroup(1);
    } else if (!toggle && (r->obFlags & ObFlag::OBF_RADIO)) {
        // The group is cleared before the row is switched on, so exactly the chosen row ends up
        // selected, even if it was on already.
        rowContainer->ClearRadioGroup(1);
        const bool wasCurrent = r == selectedRow;
        r->SetState(r->obState | ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, 1);
        // A radio list's current row clicked again: the list has nothing new to tell.
        if (wasCurrent && (obFlags & ListBoxFlag::radioList)) return;
    } else {
        const std::uint32_t flags = r->obFlags;
        // The radio flag is lifted for the length of the state change and then restored. With it
        // in place, switching one row on would switch the others off and no multiple selection
        // could build up.
        if (toggle) r->obFlags &= ~ObFlag::OBF_RADIO;  // its neighbours stay on
        r->SetState(r->obState ^ ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, 1);
        r->obFlags = flags;
        // Switching a row off hands the current place to the first row still on, or to none. With
        // rows 3 and 7 selected, toggling 3 off makes 7 current.
        if (!r->IsSelected()) r = NextSelectedRow(nullptr);
    }
    selectedRow = r;
    if (notify) Notify();
}

HapObject* OBLISTBOX::SelectRowById(std::int32_t id, bool toggle, bool notify, bool zeroIsId) {
    // An id of 0 means no row unless the caller says that it is a real id.
    if (id == 0 && !zeroIsId) {
        SelectRow(nullptr, toggle, notify);
        return nullptr;
    }
    // Ids need not be unique; the first ordinary row with the id is taken.
    for (HapObject* row = FirstRow(); row; row = row->next) {
        if (IsOrdinaryRow(row) && row->obUdef == id) {
            SelectRow(row, toggle, notify);
            return row;
        }
    }
    // An unknown id clears the selection on a plain request, but a toggle request leaves it alone.
    if (!toggle) SelectRow(nullptr, toggle, notify);
    return nullptr;
}

// Works as an iterator: null starts at the first row, and passing back the last result goes on
// from there, as GetSelectedIds does.
HapObject* OBLISTBOX::NextSelectedRow(HapObject* after) const {
    for (HapObject* row = after ? after->next : FirstRow(); row; row = row->next)
        if (IsOrdinaryRow(row) && row->IsSelected()) return row;
    return nullptr;
}

HapObject* OBLISTBOX::NextCheckableRow(HapObject* after) const {
    for (HapObject* row = after ? after->next : FirstRow(); row; row = row->next)
        if (IsOrdinaryRow(row) && (row->obFlags & ObFlag::OBF_TOGGLE)) return row;
    return nullptr;
}

HapObject* OBLISTBOX::SelectNextRow() {
    HapObject* r = NextSelectedRow(nullptr);
    if (!r) {
        SelectRow(nullptr, false, true);
        return nullptr;
    }
    // At the last row the selection stays where it is. If the next row is a header cell the
    // selection is cleared, and with nothing selected the first row is not picked either.
    HapObject* n = r->next ? r->next : r;
    if (!IsOrdinaryRow(n)) n = nullptr;
    SelectRow(n, false, true);
    return n;
}

// Switches rows off one by one, whatever their radio flags, and sends no Notify of its own.
void OBLISTBOX::ClearSelection() {
    for (HapObject* row = FirstRow(); row; row = row->next)
        row->SetState(row->obState & ~ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, 0);
    selectedRow = nullptr;
}

// Remembers the row by its values and not by pointer, because the rows may be deleted and rebuilt
// before RestoreSelection. The scroll position is kept as a fraction of the range.
void OBLISTBOX::SaveSelection() {
    if (selectedRow) {
        savedId = selectedRow->obUdef;
        savedValue = selectedRow->value;
        savedIndex = selectedRow->obSysuse;
    } else {
        savedId = savedValue = savedIndex = 0;
    }
    savedScroll = scroller ? scroller->GetFloat() : 0.0f;
}

void OBLISTBOX::RestoreSelection(bool keepCurrent) {
    // The scroller must match the present rows before the saved fraction is applied. A fraction of
    // 0.5 means offset 100 where the range is 200, but 40 after the list shrank to a range of 80.
    Layout();
    if (!keepCurrent) {
        HapObject* r = FirstRow();
        while (r && !(r->obUdef == savedId && r->value == savedValue && r->obSysuse == savedIndex)) r = r->next;
        // When no row matches all three saved values, r is null here and the selection is cleared.
        SelectRow(r, false, true);
    }
    if (scroller) scroller->SetFloat(savedScroll, 1);
}

std::int32_t OBLISTBOX::SelectRowsByIds(const PtrArray* ids) {
    if (!ids) return 0;  // nothing saved yet counts as nothing to select
    // Each id is toggled, so the rows should be unselected beforehand, as after a refill; a row
    // that is already on would go off. The returned count is that of the ids, whether or not their
    // rows were found.
    for (std::int32_t i = 0; i < ids->Count(); ++i) SelectRowById(std::int32_t(ids->At(i)), true, false, false);
    return ids->Count();
}

void OBLISTBOX::GetSelectedIds(PtrArray& ids) const {
    ids.Clear();
    for (HapObject* row = NextSelectedRow(nullptr); row; row = NextSelectedRow(row))
        ids.Push(std::uint32_t(row->obUdef));
}

void OBLISTBOX::CollectRowIds(IntrusiveList<SortItem>& list, bool checkableOnly) const {
    // The list's earlier items are freed first, so the result holds just this call's rows, in row
    // order.
    list.FreeAll();
    for (HapObject* row = FirstRow(); row; row = row->next) {
        if (!IsOrdinaryRow(row)) continue;
        const bool wanted = checkableOnly ? (row->obFlags & ObFlag::OBF_TOGGLE) != 0 : row->IsSelected();
        if (!wanted) continue;
        SortItem* item = NewRecord<SortItem>();
        item->item = std::uint32_t(row->obUdef);
        item->key = 0.0f;
        list.PushBack(item);
    }
}

void OBLISTBOX::SaveMultiSelection() {
    SaveSelection();
    // Made on first use and kept for later saves; the destructor frees it.
    if (!savedIds) savedIds = new PtrArray(4);
    GetSelectedIds(*savedIds);
}

std::int32_t OBLISTBOX::RestoreMultiSelection() {
    // A radio list has one row to restore and answers 1 or 0. Other lists answer with the number
    // of saved ids.
    if (obFlags & ListBoxFlag::radioList) {
        RestoreSelection(false);
        return NextSelectedRow(nullptr) ? 1 : 0;
    }
    const std::int32_t count = SelectRowsByIds(savedIds);
    Layout();
    if (scroller) scroller->SetFloat(savedScroll, 1);
    // SelectRowsByIds works silently, so the owner hears of the whole restored selection once.
    Notify();
    return count;
}

// ---- Sorting and size ----

void OBLISTBOX::SetSortColumn(std::uint8_t column) {
    // Sets the first group alone. Its bit 0 also decides whether the next Layout shows the sort
    // marker.
    sortColumn[0] = column;
    sortFlags[0] |= 1;
}

void OBLISTBOX::ResetSortDirection() {
    sortFlags[0] &= ~1;
    // 0xFF is replaced by column 0 here, so the first group names a column below that value
    // afterwards.
    if (sortColumn[0] == 0xFF) sortColumn[0] = 0;
    clickedColumn = 1;
}

void OBLISTBOX::OnSortRowClick(HapObject* row) {
    // The low 16 bits of obSysuse hold the group in the high byte and the column in the low one:
    // 0x0203 is group 2, column 3.
    const std::uint32_t code = std::uint16_t(row->obSysuse);
    const std::uint32_t g = code >> 8;
    // The list keeps four sort groups; a header cell naming another changes nothing.
    if (g >= kSortGroups) return;
    const std::uint8_t c = std::uint8_t(code & 0xFF);
    clickedGroup = std::uint8_t(g);
    clickedColumn = c;
    // Clicking the column a group already sorts by flips bit 0 of its flags; another column
    // becomes the group's column with that bit set.
    if (sortColumn[g] == c) {
        sortFlags[g] ^= 1;
    } else {
        sortColumn[g] = c;
        sortFlags[g] |= 1;
    }
    // Drops the selection and notifies the owner. SelectRow leaves clickedColumn alone when given
    // no row, so the owner can still read the clicked column here and in OnClick.
    SelectRowById(0, false, true, false);
    if (owner) owner->OnClick(this);
    Invalidate();
}

// Sizes the list to its rows and, if given, a follower object around it.
void OBLISTBOX::FitToRows(HapObject* follower, std::int32_t width, bool moveFollower, std::int32_t maxHeight) {
    const std::int32_t total = StackRows();
    // A maxHeight of 0 means no limit. Rows totalling 60 with a limit of 40 give a list 40 high
    // that scrolls.
    const std::int32_t h = maxHeight != 0 ? std::min(total, maxHeight) : total;
    std::int32_t w = width;
    HapObject* first = FirstRow();
    // With width 0 the first row sets the width and the rows are left alone; otherwise they are
    // made as wide as asked. Layout sets their final width afterwards.
    if (width == 0 && first) w = first->obRect.Width();
    else SetRowWidth(w);
    const std::int32_t oldWidth = obRect.Width();
    obRect.x1 = obRect.x0 + w;
    obRect.y1 = obRect.y0 + h;
    // The parts at the right edge move with it.
    const std::int32_t shift = w - oldWidth;
    if (shift != 0) {
        for (HapObject* part : {static_cast<HapObject*>(scroller), static_cast<HapObject*>(sortMarker)})
            if (part) part->obRect.Offset(shift, 0);
        // The strips start at the left edge, so they are widened and not moved. Vertical changes
        // are left to Layout.
        for (HapObject* strip : {static_cast<HapObject*>(upArrow), static_cast<HapObject*>(downArrow)})
            if (strip) strip->obRect.x1 += shift;
    }
    Layout();
    if (!follower) return;
    follower->obRect.x1 = follower->obRect.x0 + w;
    // The list's own top offset is added, so the follower ends level with the list's bottom edge.
    follower->obRect.y1 = follower->obRect.y0 + obRect.y0 + h;
    if (moveFollower && follower->owner) {
        // Its bottom edge then lies at the point where its screen was asked to open.
        const std::int32_t fw = follower->obRect.Width();
        const std::int32_t fh = follower->obRect.Height();
        follower->obRect.x0 = follower->owner->position[0];
        // For example, with the list at y 4 and 60 high, a requested y of 300 puts the follower's
        // top at 236 and its bottom at 300.
        follower->obRect.y0 = follower->owner->requestedPosition[1] - (obRect.y0 + h);
        follower->obRect.x1 = follower->obRect.x0 + fw;
        follower->obRect.y1 = follower->obRect.y0 + fh;
    }
}

// ---- Row pictures ----

void SetRowUnitClassIcon(HapObject* object, std::int32_t classIndex, const UnitClass* unitClass) {
    // A class passed in wins over the index, which is looked up just when it is not negative. If
    // neither gives a class, the object keeps its present picture.
    if (!unitClass && classIndex >= 0) unitClass = UnitClassAt(std::uint32_t(classIndex));
    if (!object || !unitClass) return;
    const UnitClassIcon icon = UnitClassIconOf(unitClass->pictureNumber);
    object->pictureKind = kPictureKindIcon;
    object->iconSheet = std::uint8_t(icon.sheet);
    object->iconIndex = std::uint16_t(icon.index);
    object->Invalidate();
}

// ---- The static screens ----

void ListBoxScreen::OnChange(HapObject* part) {
    // Serves the parts of all list boxes: the parent tells which list is meant, and the part's id
    // what to do.
    OBLISTBOX* list = ListOf(part);
    if (!list) return;
    switch (part->obUdef) {
        case kListSortMarkerId:
            list->ResetSortDirection();
            // The owner is told while the old rows are still there. They are cleared right
            // afterwards, so rows added inside OnNotify would be lost; Clear then sends its own
            // change notice.
            if (list->owner) list->owner->OnNotify(ScreenNotice::sortHeaderClicked, list->obAction);
            list->Clear(false);
            break;
        case kListScrollerId: {
            HapObject* last = list->rowContainer ? list->rowContainer->lastChild : nullptr;
            // The last row's bottom is the total height as long as the rows are stacked, which
            // saves walking them on each slider move.
            const std::int32_t total = last ? last->obRect.y1 : 0;
            std::int32_t viewH = list->obRect.Height();
            if (total <= viewH) {
                list->scrollOffset = 0;
                HapObject::ChangeStateNotify(list->upArrow, ObState::OBS_HIDDEN, true, 0, 0, 0, 0, 1);
                HapObject::ChangeStateNotify(list->downArrow, ObState::OBS_HIDDEN, true, 0, 0, 0, 0, 1);
                list->Invalidate();
                break;
            }
            const float p = list->scroller ? list->scroller->GetFloat() : 0.0f;
            if (list->obFlags & ListBoxFlag::arrowStrips) {
                HapObject::ChangeStateNotify(list->upArrow, ObState::OBS_HIDDEN, p == 0.0f, 0, 0, 0, 0, 1);
                HapObject::ChangeStateNotify(list->downArrow, ObState::OBS_HIDDEN, p == 1.0f, 0, 0, 0, 0, 1);
                viewH -= kArrowStripHeight;
            }
            // The reverse of the division in Layout: rows totalling 300 in a view of 100 at
            // position 0.25 give offset 50. With strips the view counts as 92, which gives 52.
            list->scrollOffset = TruncateToInt32(double(p) * double(total - viewH));
            list->Invalidate();
            break;
        }
        case kListUpArrowId:
        case kListDownArrowId:
            if (list->scroller && list->scroller->slider) {
                // Builds the wParam of a wheel message, which holds the signed movement in its
                // upper half. With a delta of 120, an id of 1 would give 0x00780000 and an id of
                // -1 0xFF880000, so the ids' sign and size set the direction and distance.
                const std::uint32_t notch = std::uint32_t(part->obUdef * kWheelDelta) << 16;
                list->scroller->slider->OnMessage(kWmMouseWheel, notch, 0, 0);
            }
            break;
        default: break;
    }
}

// Created on first request, so a list can be built before BuildListBoxScreen has linked the screen
// into the registry.
ListBoxScreen& TheListBoxScreen() {
    ListBoxScreen*& screen = ListBoxScreenSlot();
    if (!screen) screen = new ListBoxScreen;  // freed by its static-object row
    return *screen;
}

// Owns the labels of text rows, while the rows themselves belong to the list's owner.
HapScreen& TheRowTextScreen() {
    HapScreen*& screen = RowTextScreenSlot();
    if (!screen) screen = new HapScreen;  // freed by its static-object row
    return *screen;
}

void BuildListBoxScreen() { LinkIntoLayoutRegistry(&TheListBoxScreen()); }

void DestroyListBoxScreen() { DestroyRegisteredScreen(ListBoxScreenSlot()); }

void BuildRowTextScreen() { LinkIntoLayoutRegistry(&TheRowTextScreen()); }

void DestroyRowTextScreen() { DestroyRegisteredScreen(RowTextScreenSlot()); }

}  // namespace vt
