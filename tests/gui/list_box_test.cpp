// List boxes: their parts and the client rectangle, what Layout shows and hides as rows come and
// go, the scroll bar and arrow strips moving the rows, clicks and the selection rules of radio and
// multi-selection lists, the sort state of header rows, text rows, refills that keep the selection
// and scroll position, fitting a list to its rows, drawing only the visible rows, and copies that
// keep one set of parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/bitmap.h"
#include "gui/list_box.h"
#include "gui/scroller.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "gui_fixture.h"
#include "units/unit_class.h"

namespace vt::test {
namespace {

// Drives a list box directly, without a real window, and checks its rows, scroll bar and selection
// after each step. The fixture makes a 100 x 60 list owned by a recording screen, adds rows 20
// tall, and sends mouse messages to it. Added rows take their places in Layout, which also decides
// whether the scroll bar shows; the scroll bar in turn sets the scroll offset. Selection changes
// reach the owner as text entries in one shared log, so tests empty that log before the step they
// want to count. Three rows fill the view exactly, which makes the fourth the first to scroll.
constexpr std::int32_t kW = 100;
constexpr std::int32_t kH = 60;
constexpr std::int32_t kRowH = 20;

class ListBoxTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The application object is shared, so TearDown takes this pointer back before the window
        // member dies.
        TheApplication().window = &window_;
        device_.SetViewport(DisplayViewport{0, 0, 1024, 768});
        // The layout is 80 wide and the list 100, so a row's width shows whether Layout stretched
        // it.
        rowLayout_.root = MakeObject("ROWROOT", Rect{0, 0, 80, kRowH});
    }
    void TearDown() override {
        // Rows point to rowLayout_, so the list is destroyed before the layout's root.
        list_.reset();
        delete rowLayout_.root;
        rowLayout_.root = nullptr;
        TheApplication().window = nullptr;
        GuiTest::TearDown();
    }
    // A list box kW x kH with its parts, as a layout with these flags makes it, owned by screen_.
    OBLISTBOX& MakeList(std::uint32_t flags, std::uint32_t options = 0) {
        // This destroys the list of an earlier call. References and row pointers taken from that
        // list are dead afterwards, which is why tests calling it twice go on through list_.
        list_ = std::make_unique<OBLISTBOX>();
        StrSet(list_->obName, "LIST");
        // Flags and options are set before Build, because Build divides the flags between the list
        // and its rows and chooses the parts by them.
        list_->obFlags = flags;
        list_->obRect = Rect{0, 0, kW, kH};
        list_->owner = &screen_;
        list_->listOptions = options;
        list_->Build(kW, kH);
        return *list_;
    }
    // n rows kRowH tall with ids first, first + 1, ... (not expanded: nothing is copied).
    void AddRows(int n, std::int32_t first = 1) {
        for (int i = 0; i < n; ++i) list_->AddLayoutRow(0, kRowH, &rowLayout_, first + i, false, false, false);
        list_->Layout();
    }
    HapObject* Row(int i) {
        // Null when the list has i rows or fewer; a caller that dereferences the result must have
        // added enough.
        HapObject* row = list_->FirstRow();
        while (row && i-- > 0) row = row->next;
        return row;
    }
    // A click at the middle of row i (rows not scrolled).
    void Click(int i, std::uint32_t keys = 0) {
        // Row 2, for example, is hit at y = 2 * 20 + 10 = 50. Both button messages are sent, since
        // a click is a press and a release.
        list_->OnMouse(kWmLButtonDown, keys, 10, i * kRowH + kRowH / 2);
        list_->OnMouse(kWmLButtonUp, keys, 10, i * kRowH + kRowH / 2);
    }
    // One digit per row from the top: "010" means that only the middle one of three is selected.
    std::string Selected() {
        std::string on;
        for (HapObject* row = list_->FirstRow(); row; row = row->next) on += row->IsSelected() ? '1' : '0';
        return on;
    }

    HeadlessWindowSystem window_;
    RecordingScreen screen_;
    HapScreen rowLayout_;
    std::unique_ptr<OBLISTBOX> list_;
};

TEST_F(ListBoxTest, BuildMakesThePartsAndSplitsTheFlags) {
    OBLISTBOX fresh;
    EXPECT_EQ(fresh.Type(), 19);
    EXPECT_EQ(fresh.obStyle, 19);
    EXPECT_EQ(fresh.obFlags, 0x200051u);
    std::unique_ptr<HapObject> made(CreateHapObject(19));
    EXPECT_EQ(made->Type(), 19);

    // Flags as a layout gives them: radio list, bit 12, arrow strips, and a row flag (bit 5).
    OBLISTBOX& list = MakeList(0x3030);
    // Bit 5 leaves the list's flags and bit 21 joins them: 0x3030 - 0x20 + 0x200000 = 0x203010.
    // The row flags take bit 5 on top of their 0x200051, giving 0x200071.
    EXPECT_EQ(list.obFlags, 0x203010u);
    EXPECT_EQ(list.rowFlags, 0x200071u);
    EXPECT_EQ(list.listBox.defaultstyle, kDefaultRowStyle) << "a default style of 0 gives 24";
    EXPECT_EQ(list.scrollStep, 12);
    ASSERT_NE(list.rowContainer, nullptr);
    EXPECT_EQ(list.rowContainer->parent, nullptr) << "the container is not in the tree";
    EXPECT_TRUE(list.rowContainer->obRect == (Rect{0, 0, kW, kH}));
    EXPECT_TRUE(list.scroller->obRect == (Rect{kW - 4, 0, kW, kH})) << "narrow beside arrow strips";
    EXPECT_EQ(list.scroller->owner, &TheListBoxScreen());
    // The marker reaches one pixel past the list's right edge and starts one above its top.
    EXPECT_TRUE(list.sortMarker->obRect == (Rect{kW - 4, -1, kW + 1, 8}));
    EXPECT_EQ(list.sortMarker->bitmap.bitmapstyles[0], 430);
    EXPECT_EQ(list.sortMarker->obUdef, -3);
    ASSERT_NE(list.upArrow, nullptr);
    EXPECT_TRUE(list.upArrow->obRect == (Rect{0, 0, kW - 4, 8}));
    EXPECT_TRUE(list.downArrow->obRect == (Rect{0, kH - 8, kW - 4, kH}));
    // Plain char may be signed, and then this byte would read as -127 and not equal 0x81; hence
    // the cast.
    EXPECT_EQ(static_cast<unsigned char>(list.downArrow->GetText()[0]), 0x81);
    // Scroll bar, marker and two strips. The row container is held by pointer only and does not
    // count.
    EXPECT_EQ(list.childCount, 4);

    MakeList(0);
    EXPECT_EQ(list_->upArrow, nullptr);
    EXPECT_EQ(list_->scroller->obRect.Width(), 12);
    list_.reset(new OBLISTBOX);
    // Build replaces a negative style too, and rows added with style 0 then take the list's
    // default.
    list_->listBox.defaultstyle = -5;
    list_->Build(kW, kH);
    EXPECT_EQ(list_->listBox.defaultstyle, 24);
    EXPECT_EQ(list_->AddTextRow("x", 1, 0, 0, false, true, true, nullptr)->obStyle, 24);
}

TEST_F(ListBoxTest, LayoutScrollsOnlyRowsTallerThanTheList) {
    OBLISTBOX& list = MakeList(0);
    list.Layout();
    EXPECT_TRUE(list.scroller->IsHidden()) << "no rows";
    EXPECT_EQ(list.scrollOffset, 0);
    // The tab size is the share of the rows in view; with no rows it is the whole.
    EXPECT_EQ(list.scroller->slider->slideBar.tabsize, 1.0f);

    AddRows(3);  // exactly as tall as the list
    EXPECT_TRUE(list.scroller->IsHidden());
    EXPECT_EQ(Row(2)->obRect.y0, 40);
    EXPECT_EQ(Row(2)->obRect.Width(), kW) << "full width";

    // The sixth argument lays the list out at once, so the checks below need no Layout call.
    list.AddLayoutRow(0, 10, &rowLayout_, 4, false, true, false);  // 70: scrolls by 10
    EXPECT_FALSE(list.scroller->IsHidden());
    // The scroll bar takes 12 pixels and one more stays free, so rows are 87 wide although the
    // client rectangle is 88.
    EXPECT_EQ(Row(0)->obRect.Width(), kW - 13) << "beside the scroll bar";
    EXPECT_FLOAT_EQ(list.scroller->slider->slideBar.tabsize, 60.0f / 70.0f);
    // The rows can move 70 - 60 = 10 pixels and a step is 12, so there is less than one stop.
    // Rounding it to a whole number would give 0 or 1.
    EXPECT_FLOAT_EQ(list.scroller->slider->slideBar.numstops, 10.0f / 12.0f) << "stops keep their fraction";
    const Rect client = list.GetClientRect();
    EXPECT_TRUE(client == (Rect{0, 0, kW - 12, kH}));

    // The slider moves the rows through the list box screen.
    list.scroller->SetFloat(0.5f, 1);
    // The slider's position is a share of the range: 0.5 * 10 = 5.
    EXPECT_EQ(list.scrollOffset, 5);
    list.scroller->SetFloat(1.0f, 1);
    EXPECT_EQ(list.scrollOffset, 10);

    // Bit 0 of the options: never a scroll bar, rows the full width; bit 1: never scrolls.
    MakeList(0, ListOption::noScroller);
    AddRows(4);
    EXPECT_TRUE(list_->scroller->IsHidden());
    EXPECT_EQ(Row(0)->obRect.Width(), kW);
    // The wheel distance is a signed number in the upper 16 bits; negative turns the wheel towards
    // the user and moves the view down.
    list_->OnMessage(kWmMouseWheel, std::uint32_t(-kWheelDelta) << 16, 0, 0);
    EXPECT_GT(list_->scrollOffset, 0) << "the wheel still moves it";
    EXPECT_TRUE(list_->scroller->IsHidden());
    MakeList(0, ListOption::noScroll);
    AddRows(4);
    // 80 pixels of rows exceed the 60 of the view, so only the option keeps the list still.
    EXPECT_TRUE(list_->scroller->IsHidden());
    EXPECT_EQ(list_->scrollOffset, 0);
}

TEST_F(ListBoxTest, ArrowStripsShortenTheViewAndHideAtTheirEnds) {
    OBLISTBOX& list = MakeList(ListBoxFlag::arrowStrips);
    list.Layout();
    EXPECT_TRUE(list.upArrow->IsHidden());
    EXPECT_TRUE(list.downArrow->IsHidden());
    AddRows(5);  // 100 in a view of 60 - 8
    EXPECT_TRUE(list.upArrow->IsHidden()) << "at the top";
    EXPECT_FALSE(list.downArrow->IsHidden());
    // One strip of 8 pixels covers the bottom while the up strip is hidden, so the client
    // rectangle runs from 0 to 52.
    EXPECT_EQ(list.GetClientRect().y1, kH - 8) << "the down strip covers the bottom";
    EXPECT_EQ(list.GetClientRect().y0, 0);
    list.scroller->SetFloat(1.0f, 1);
    // The range is 100 - 52 = 48. One strip's height is taken off the view, not two.
    EXPECT_EQ(list.scrollOffset, 100 - (kH - 8));
    EXPECT_FALSE(list.upArrow->IsHidden());
    EXPECT_TRUE(list.downArrow->IsHidden()) << "at the bottom";
    EXPECT_EQ(list.GetClientRect().y0, 8);
    // The up strip acts as one wheel notch up.
    list.upArrow->SetState(list.upArrow->obState | ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, 1);
    // 48 was the bottom position, so any smaller offset shows that the press on the strip moved
    // the rows up.
    EXPECT_LT(list.scrollOffset, 48);
}

TEST_F(ListBoxTest, TheSortMarkerShowsWhileSortedAndScrolling) {
    OBLISTBOX& list = MakeList(0);
    AddRows(2);
    // A sort alone is not enough: two rows take 40 of 60 pixels, and the marker appears only once
    // three more make the list scroll.
    list.SetSortColumn(3);
    list.Layout();
    EXPECT_TRUE(list.sortMarker->IsHidden()) << "the list does not scroll";
    AddRows(3, 10);
    EXPECT_FALSE(list.sortMarker->IsHidden());
    list.ResetSortDirection();
    // The marker changes at the next Layout, not when the direction is reset.
    list.Layout();
    EXPECT_TRUE(list.sortMarker->IsHidden());

    // A click on the marker resets the direction, tells the owner and empties the list.
    list.SetSortColumn(0xFF);
    // The action number comes back as the 7 in the owner's "Notify 4 7".
    list.obAction = 7;
    TheListBoxScreen().OnChange(list.sortMarker);
    EXPECT_EQ(list.sortFlags[0] & 1, 0);
    EXPECT_EQ(list.sortColumn[0], 0);
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(screen_.Count("Notify 4 7"), 1);
    EXPECT_EQ(screen_.Count("Change LIST"), 1);
}

TEST_F(ListBoxTest, ClicksSelectRowsByTheListsRules) {
    // Without this the screen would not log OnInput, and the exact comparison below would find
    // nothing.
    screen_.recordInput = true;
    OBLISTBOX& list = MakeList(ListBoxFlag::radioList);
    AddRows(3);
    // A click below every row selects nothing but still reaches OnInput.
    list.OnMouse(kWmLButtonDown, 0, 10, 65);
    EXPECT_EQ(Selected(), "000");
    // 513 is 0x201, the number of the left-button-down message.
    EXPECT_EQ(screen_.calls, (std::vector<std::string>{"Input LIST 513"}));
    screen_.calls.clear();

    Click(1);
    EXPECT_EQ(Selected(), "010");
    EXPECT_EQ(list.selectedRow, Row(1));
    EXPECT_EQ(list.GetValue(), 2);
    EXPECT_EQ(screen_.Count("Change LIST"), 1);
    EXPECT_EQ(screen_.Count("Click LIST"), 1);
    EXPECT_EQ(TheApplication().focusObject, &list);
    screen_.calls.clear();
    Click(1, kMkControl);  // a radio list never toggles
    EXPECT_EQ(Selected(), "010");
    EXPECT_EQ(screen_.Count("Change LIST"), 0) << "the current row of a radio list again";
    list.OnMouse(kWmLButtonDoubleClick, 0, 10, 5);
    // y = 5 lies in row 0, so the double click first moves the selection there and is then
    // reported.
    EXPECT_EQ(Selected(), "100");
    EXPECT_EQ(screen_.Count("DoubleClick LIST"), 1);

    // A multi-selection list: CTRL-clicks add and remove, a plain click keeps one.
    MakeList(0);
    AddRows(3);
    Click(0);
    Click(2, kMkControl);
    EXPECT_EQ(Selected(), "101");
    // The current row is the one clicked last, even though row 0 is selected as well.
    EXPECT_EQ(list_->selectedRow, Row(2));
    screen_.calls.clear();
    Click(0);
    EXPECT_EQ(Selected(), "100");
    EXPECT_EQ(screen_.Count("Change LIST"), 1) << "the same click notifies again";
    screen_.calls.clear();
    Click(0, kMkControl);  // the only selected row goes off
    EXPECT_EQ(Selected(), "000");
    EXPECT_EQ(list_->selectedRow, nullptr);
    EXPECT_EQ(screen_.Count("Change LIST"), 1);
    Click(0, kMkControl);
    Click(1, kMkControl);
    Click(1, kMkControl);
    // Rows 0 and 1 went on, then row 1, the current one, went off again. The current row must not
    // point to an unselected row, so it falls back to row 0.
    EXPECT_EQ(list_->selectedRow, Row(0)) << "the first row still on";

    // A row that is not selectable takes no click.
    MakeList(0);
    // The last flag makes the row unselectable. The returned label sits inside its row, so the
    // parent is stretched to 20 pixels to make sure that the click at y = 10 hits it.
    list_->AddTextRow("label", 5, 0, 0, false, false, false, nullptr)->parent->obRect.y1 = kRowH;
    list_->Layout();
    Click(0);
    EXPECT_EQ(list_->selectedRow, nullptr);
}

TEST_F(ListBoxTest, SelectionByIdsAndNextRow) {
    OBLISTBOX& list = MakeList(0);
    // Ids start at 0 here because 0 is otherwise the request to clear the selection, and the test
    // needs both meanings.
    AddRows(3, 0);  // ids 0, 1, 2
    // After the id come three switches: toggle instead of select, notify the owner, and treat 0 as
    // a real id.
    list.SelectRowById(1, false, false, false);
    screen_.calls.clear();
    EXPECT_EQ(list.SelectRowById(0, false, true, false), nullptr);
    EXPECT_EQ(Selected(), "000") << "id 0 clears";
    EXPECT_EQ(screen_.Count("Change LIST"), 1);
    EXPECT_EQ(list.SelectRowById(0, false, true, true), Row(0)) << "unless 0 is an id";
    EXPECT_EQ(list.SelectRowById(9, true, false, false), nullptr);
    EXPECT_EQ(Selected(), "100") << "an unknown id with toggle changes nothing";
    list.SelectRowById(9, false, false, false);
    EXPECT_EQ(Selected(), "000") << "and without it clears";

    PtrArray ids;
    // Starting from "000" the steps are 010, 011, 000, 001, 011, 001: each id toggles its row and
    // 0 clears them all. The result counts the ids handled, so it is 6 although one row stays on.
    for (std::uint32_t id : {1u, 2u, 0u, 2u, 1u, 1u}) ids.Push(id);
    EXPECT_EQ(list.SelectRowsByIds(&ids), 6);
    EXPECT_EQ(Selected(), "001") << "0 cleared 1 and 2; 1 twice after it is off again";
    list.GetSelectedIds(ids);
    ASSERT_EQ(ids.Count(), 1);
    EXPECT_EQ(ids.At(0), 2u);
    IntrusiveList<SortItem> items;
    list.CollectRowIds(items, true);
    EXPECT_EQ(items.Count(), 3);
    // The collected items are separate records that the caller has to free.
    items.FreeAll();

    // SelectNextRow: the last row keeps it; a sort row next clears.
    list.SelectRowById(2, false, false, false);
    EXPECT_EQ(list.SelectNextRow(), Row(2));
    EXPECT_EQ(Selected(), "001");
    // A non-zero obSysuse makes this a sort row, which cannot take the selection, so stepping onto
    // it leaves nothing selected.
    Row(2)->obSysuse = 0x0101;
    list.SelectRowById(1, false, false, false);
    EXPECT_EQ(list.SelectNextRow(), nullptr);
    EXPECT_EQ(Selected(), "000");
}

TEST_F(ListBoxTest, SortRowClicksSetTheGroupsColumnAndDirection) {
    OBLISTBOX& list = MakeList(0);
    AddRows(4);
    // The high byte is the group and the low byte the column. Groups run from 0 to 3, so 0x0402
    // below names none.
    Row(0)->obSysuse = 0x0102;  // group 1, column 2
    Row(1)->obSysuse = 0x0103;
    Row(2)->obSysuse = 0x0402;  // no such group
    // Row 3 is selected first so that the click on the sort row has a selection to clear.
    list.SelectRowById(4, false, false, false);
    screen_.calls.clear();
    Click(0);
    EXPECT_EQ(list.sortColumn[1], 2);
    EXPECT_EQ(list.sortFlags[1] & 1, 1);
    EXPECT_EQ(list.clickedGroup, 1);
    EXPECT_EQ(list.clickedColumn, 2);
    EXPECT_EQ(list.selectedRow, nullptr);
    // The order matters here: the list takes the focus, then reports the change, then the click.
    EXPECT_EQ(screen_.calls, (std::vector<std::string>{"Focus LIST", "Change LIST", "Click LIST"}));
    EXPECT_FALSE(Row(0)->IsSelected()) << "a sort row is never selected";
    Click(0);
    EXPECT_EQ(list.sortFlags[1] & 1, 0);
    Click(0);
    EXPECT_EQ(list.sortFlags[1] & 1, 1);
    // Two clicks leave column 3 with its direction bit at 0. Going back to column 2 must set the
    // bit to 1, not flip or keep what column 3 left.
    Click(1);
    Click(1);
    Click(0);
    EXPECT_EQ(list.sortColumn[1], 2);
    EXPECT_EQ(list.sortFlags[1] & 1, 1) << "another column sets the direction again";
    EXPECT_EQ(list.sortFlags[0], 0);

    const std::uint8_t columns[4] = {list.sortColumn[0], list.sortColumn[1], list.sortColumn[2], list.sortColumn[3]};
    // An unchecked group 4 would write past the four-entry arrays, so the state is compared with a
    // copy taken before the click.
    Click(2);
    for (int g = 0; g < 4; ++g) EXPECT_EQ(list.sortColumn[g], columns[g]) << "a group past the four changes nothing";
    EXPECT_EQ(list.clickedGroup, 1);
}

TEST_F(ListBoxTest, TextRowsHoldTheirOwnText) {
    OBLISTBOX& list = MakeList(0);
    char transient[16] = "first";
    OBSTRING* label = list.AddTextRow(transient, 3, 44, 0, false, true, true, "tip");
    // The caller's buffer is overwritten to show that the row kept its own copy and not the
    // pointer.
    std::strcpy(transient, "gone");
    EXPECT_STREQ(label->GetText(), "first");
    EXPECT_EQ(label->text.teLen, 5);
    EXPECT_EQ(label->owner, &TheRowTextScreen());
    EXPECT_EQ(label->text.teJust, 6);
    HapObject* row = label->parent;
    EXPECT_EQ(row->value, 44);
    EXPECT_EQ(row->obUdef, 3);
    EXPECT_EQ(row->userWord, 1);
    // The tip is stored on the row, not on the label inside it.
    EXPECT_STREQ(StrGet(row->obUdefxp), "tip");
    EXPECT_NE(row->obFlags & ObFlag::OBF_LIST_ROW, 0u);

    // A capacity smaller than the text keeps the whole text, and SetText stays within it.
    OBSTRING* small = list.AddTextRow("longer text", 4, 0, 3, true, true, true, nullptr);
    EXPECT_EQ(list.FirstRow(), small->parent) << "at the head";
    // The capacity counts the terminating zero, so 3 leaves room for two characters. The first
    // text is kept whole all the same; a later SetText is cut to "ab".
    EXPECT_EQ(small->text.teLen, 2);
    EXPECT_STREQ(small->GetText(), "longer text");
    small->SetText("abcdef", 0);
    EXPECT_STREQ(small->GetText(), "ab");

    OBSTRING* copy = list.AddTextRowCopy("copy", 5, 0, 0, true, true, true, nullptr);
    EXPECT_EQ(list.rowContainer->lastChild, copy->parent) << "a copy is always appended";
    EXPECT_EQ(copy->text.teLen, 4);
}

TEST_F(ListBoxTest, ClearAndARefillKeepTheSelectionAndScrollPosition) {
    OBLISTBOX& list = MakeList(ListBoxFlag::radioList);
    AddRows(6);
    list.scroller->SetFloat(0.5f, 1);
    // Six rows need 120 pixels in a view of 60, so half of the range of 60 is 30.
    ASSERT_EQ(list.scrollOffset, 30);
    list.SelectRowById(4, false, false, false);
    screen_.calls.clear();

    // The selection is saved before Clear, which drops the selected row, and restored only after
    // the refill, when a row with id 4 exists again.
    list.SaveSelection();
    list.Clear(true);
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.selectedRow, nullptr);
    EXPECT_EQ(list.scrollOffset, 30) << "kept";
    EXPECT_TRUE(screen_.calls.empty());
    AddRows(6);
    list.RestoreSelection(false);
    EXPECT_EQ(list.GetValue(), 4);
    EXPECT_FLOAT_EQ(list.scroller->GetFloat(), 0.5f);
    EXPECT_EQ(list.scrollOffset, 30);

    // A row made elsewhere is only unlinked.
    auto* own = MakeObject("OWN", Rect{0, 0, 10, kRowH});
    list.InsertRow(own, 9, false, true);
    screen_.calls.clear();
    // With false, Clear also returns the scroll position to 0 and tells the owner, unlike the
    // silent Clear(true) above.
    list.Clear(false);
    EXPECT_EQ(own->parent, nullptr);
    // The row was not marked dynamic, so the list leaves it to its maker. Had Clear freed it, this
    // would free it twice.
    delete own;
    EXPECT_EQ(list.scrollOffset, 0);
    EXPECT_EQ(list.scroller->GetFloat(), 0.0f);
    EXPECT_EQ(screen_.Count("Change LIST"), 1);

    // A multi-selection list restored with nothing saved selects nothing.
    MakeList(0);
    AddRows(4);
    EXPECT_EQ(list_->RestoreMultiSelection(), 0);
    Click(1);
    Click(3, kMkControl);
    // Rows 1 and 3 have the ids 2 and 4, and these ids find the new rows after the refill.
    list_->SaveMultiSelection();
    list_->Clear(true);
    AddRows(4);
    EXPECT_EQ(list_->RestoreMultiSelection(), 2);
    EXPECT_EQ(Selected(), "0101");
}

TEST_F(ListBoxTest, FitToRowsSizesTheListAndItsFollower) {
    OBLISTBOX& list = MakeList(0);
    AddRows(5);
    // A height limit of 0 means none, so the list grows to 5 * 20 = 100.
    list.FitToRows(nullptr, 70, false, 0);
    EXPECT_TRUE(list.obRect == (Rect{0, 0, 70, 100}));
    EXPECT_TRUE(list.scroller->IsHidden());
    EXPECT_EQ(Row(4)->obRect.Width(), 70);

    RecordingScreen popup;
    // The popup's left edge places the follower at x = 300, and its requested y of 500 becomes the
    // follower's bottom edge.
    popup.position[0] = 300;
    popup.requestedPosition[1] = 500;
    auto follower = std::unique_ptr<HapObject>(MakeObject("FOLLOW", Rect{0, 0, 10, 10}));
    follower->owner = &popup;
    list.obRect.Offset(0, 4);
    list.FitToRows(follower.get(), 70, true, 50);
    EXPECT_EQ(list.obRect.Height(), 50);
    EXPECT_FALSE(list.scroller->IsHidden()) << "smaller than its rows: it scrolls";
    EXPECT_EQ(list.scroller->obRect.x1, 70) << "the scroll bar at the new right edge";
    // The height is the list's top offset plus its own height, 4 + 50 = 54, so the follower runs
    // from y = 446 to 500.
    EXPECT_TRUE(follower->obRect == (Rect{300, 500 - 54, 370, 500})) << "grown upward from the opening point";
}

// Rows that call their owner when drawn show which rows a draw reaches.
class DrawnRows : public HapScreen {
public:
    // Both vectors grow by one entry per call, so the same index in each belongs to the same row.
    std::vector<std::int32_t> drawn;
    std::vector<Rect> where;
    void OnDrawObject(HapObject* o) override {
        drawn.push_back(o->obUdef);
        Rect r;
        where.push_back(o->GetScreenRect(r));
    }
};

TEST_F(ListBoxTest, DrawingReachesOnlyTheVisibleRows) {
    OBLISTBOX& list = MakeList(0);
    list.obRect.Offset(50, 100);
    DrawnRows rows;
    for (int i = 0; i < 1000; ++i) {
        HapObject* row = list.InsertRow(MakeObject("R", Rect{0, 0, 10, kRowH}), i, false, false);
        // The dynamic flag hands the row to the list, which frees it; nothing in this test deletes
        // these rows.
        row->runFlags |= RunFlag::dynamic;
        row->owner = &rows;
        row->obFlags |= ObFlag::OBF_OWNER_DRAW;
    }
    list.Layout();
    list.scroller->SetFloat(0.5f, 1);
    const std::int32_t offset = list.scrollOffset;
    ASSERT_EQ(offset, (1000 * kRowH - kH) / 2);
    list.Draw(nullptr);
    // The offset is (20000 - 60) / 2 = 9970, so the view ends at 10030. Row 498 starts at 9960 and
    // row 501 at 10020: both are cut by an edge but still drawn.
    ASSERT_EQ(rows.drawn.size(), 4u) << "the rows that overlap the view";
    EXPECT_EQ(rows.drawn[3], offset / kRowH + 3);
    EXPECT_EQ(rows.drawn[0], offset / kRowH);
    // 100 + 9960 - 9970 = 90, which is 10 pixels above the list's top.
    EXPECT_EQ(rows.where[0].y0, 100 + (offset / kRowH) * kRowH - offset);
    EXPECT_EQ(rows.where[0].x0, 50);
    // Drawing shifts a row by the scroll offset only for the call; its stored rectangle must come
    // back unchanged or the next draw would shift it again.
    EXPECT_EQ(Row(offset / kRowH)->obRect.y0, (offset / kRowH) * kRowH) << "moved back";
}

TEST_F(ListBoxTest, ACopyKeepsOneSetOfPartsOfItsOwn) {
    OBLISTBOX& list = MakeList(ListBoxFlag::arrowStrips);
    AddRows(5);
    list.SetSortColumn(2);
    list.listMode = 7;
    list.SelectRowById(2, false, false, false);
    auto* parent = MakeObject("PANEL", Rect{0, 0, 200, 200});
    // The panel owns the list from here on. The reference stays valid until the panel is deleted
    // at the end.
    parent->AddChild(list_.release());
    parent->AddChild(MakeObject("OTHER"));

    std::unique_ptr<HapObject> copy(parent->CloneTree());
    auto* clone = static_cast<OBLISTBOX*>(copy->firstChild);
    ASSERT_EQ(clone->Type(), 19);
    // A list builds its own parts and cloning a tree copies children, so a careless copy would
    // hold eight children, not four.
    EXPECT_EQ(clone->childCount, 4) << "scroll bar, marker and two strips, once";
    EXPECT_EQ(clone->firstChild, clone->scroller);
    EXPECT_NE(clone->scroller, list.scroller);
    EXPECT_NE(clone->rowContainer, list.rowContainer);
    EXPECT_EQ(clone->GetRowCount(), 0) << "a copy starts without rows";
    EXPECT_EQ(clone->selectedRow, nullptr);
    EXPECT_EQ(clone->sortColumn[0], 2);
    EXPECT_EQ(clone->listMode, 7u);
    EXPECT_EQ(clone->scroller->childCount, 1) << "the scroll bar's slider once too";
    EXPECT_EQ(copy->childCount, 2);
    for (HapObject* part = clone->firstChild; part; part = part->next) EXPECT_TRUE(clone->IsOwnPart(part));
    // The copy works on its own parts.
    clone->AddLayoutRow(0, kRowH, &rowLayout_, 1, false, false, false);
    clone->AddLayoutRow(0, 100, &rowLayout_, 2, false, true, false);
    clone->scroller->SetFloat(1.0f, 1);
    // Rows of 20 and 100 make 120, less the view of 52, so the copy scrolls to 68 while the first
    // list stays at 0.
    EXPECT_EQ(clone->scrollOffset, 120 - (kH - 8));
    EXPECT_EQ(list.scrollOffset, 0);
    // The copy goes first; a part shared with the panel's list would then be freed a second time
    // below.
    copy.reset();
    delete parent;  // every part and row once (the sanitizer build checks)
}

TEST_F(ListBoxTest, HoverHighlightsAndExpandsTheRowUnderTheCursor) {
    OBLISTBOX& list = MakeList(0);
    AddRows(5);  // 100 in 60: scrolls
    list.scroller->SetFloat(0.5f, 1);
    ASSERT_EQ(list.scrollOffset, 20);
    // The row is found with the scroll offset added: 5 + 20 = 25 lies in row 1, and 25 + 20 = 45
    // further down lies in row 2.
    list.OnMessage(kWmMouseMove, 0, 10, 5);  // row 1 once scrolled
    EXPECT_TRUE(Row(1)->obState & ObState::OBS_HIGHLIGHT);
    // The rows were added unexpanded, so hovering is what gives row 1 its content; row 0 stays
    // empty.
    EXPECT_EQ(Row(1)->childCount, 1) << "its layout copied when first hovered";
    EXPECT_EQ(Row(0)->childCount, 0);
    EXPECT_EQ(screen_.Count("HoverStart LIST"), 1);
    list.OnMessage(kWmMouseMove, kMkLButton, 10, 25);  // a drag: no hover notice
    EXPECT_FALSE(Row(1)->obState & ObState::OBS_HIGHLIGHT);
    EXPECT_TRUE(Row(2)->obState & ObState::OBS_HIGHLIGHT);
    EXPECT_EQ(screen_.Count("HoverStart LIST"), 1);
    EXPECT_EQ(list.OnMessage(ObjectMessage::hoverEnded, 0, 0, 0), 0);
    EXPECT_FALSE(Row(2)->obState & ObState::OBS_HIGHLIGHT);
    // The pressed state is set by hand to show that losing the focus takes it away.
    list.obState |= ObState::OBS_PRESSED;
    EXPECT_EQ(list.OnMessage(ObjectMessage::focusLost, 0, 0, 0), 0);
    EXPECT_FALSE(list.obState & ObState::OBS_PRESSED);
    EXPECT_EQ(screen_.Count("Blur LIST"), 1);
    EXPECT_EQ(list.OnMessage(ObjectMessage::textEntryBegun, 0, 0, 0), 1);
    // The wheel and keys go to the scroll bar.
    EXPECT_EQ(list.OnMessage(kWmMouseWheel, std::uint32_t(kWheelDelta) << 16, 0, 0), 0);
    EXPECT_LT(list.scrollOffset, 20);
}

TEST_F(ListBoxTest, AUnitClassGivesARowOrABitmapItsIcon) {
    struct Case {
        std::uint16_t picture;
        std::uint8_t sheet;
        std::uint16_t index;
    };
    // The sheet is the high byte plus one, at most 4, and the index is the low byte: 0x01FF gives
    // sheet 2 and index 255, while 0x0701 would give sheet 8 and is held at 4.
    const Case cases[] = {{0x0005, 1, 5}, {0x01FF, 2, 255}, {0x0310, 4, 0x10}, {0x0701, 4, 1}};
    OBLISTBOX& list = MakeList(0);
    OBSTRING* label = list.AddTextRow("tank", 1, 0, 0, false, true, true, nullptr);
    OBDDBITMAP bitmap;
    for (const Case& c : cases) {
        UnitClass unitClass{};
        unitClass.pictureNumber = c.picture;
        // The label's row and a bitmap go through the same call, since the icon fields belong to
        // the common base type.
        for (HapObject* object : {label->parent, static_cast<HapObject*>(&bitmap)}) {
            SetRowUnitClassIcon(object, -1, &unitClass);
            EXPECT_EQ(object->pictureKind, kPictureKindIcon);
            EXPECT_EQ(object->iconSheet, c.sheet) << c.picture;
            EXPECT_EQ(object->iconIndex, c.index) << c.picture;
        }
    }
    // Without a class (none given, no class table) nothing changes; a copy keeps the icon.
    SetRowUnitClassIcon(&bitmap, 99999, nullptr);
    // This is still the index from the last table entry, 0x0701.
    EXPECT_EQ(bitmap.iconIndex, 1);
    std::unique_ptr<HapObject> copy(bitmap.Clone());
    EXPECT_EQ(copy->iconSheet, 4);
}

TEST_F(ListBoxTest, AListReadFromALayoutGetsItsPartsAndItsHeaderLayout) {
    // Both layouts are written before the first FindHap, because loading the panel also looks up
    // the header layout it names.
    WriteLayout("LISTHEAD", HapsRecord("LISTHEAD") + HapobRecord(1, "HEADROOT", 1, 0, "LISTHEAD"));
    WriteLayout("LISTPANEL", HapsRecord("LISTPANEL") + HapobRecord(1, "ROOT", 1, 0, "LISTPANEL") +
                                 HapobRecord(19, "ROWS", 2, 1, "LISTPANEL",
                                             "obFlags\t0x2030\r\ndefaultstyle\t-1\r\nheaderhap\t\"LISTHEAD\"\r\n"));
    HapScreen* panel = FindHap("LISTPANEL");
    ASSERT_NE(panel, nullptr);
    auto* list = static_cast<OBLISTBOX*>(panel->root->FindByName("ROWS", -1));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Type(), 19);
    EXPECT_EQ(list->headerScreen, FindHap("LISTHEAD"));
    EXPECT_EQ(list->listBox.defaultstyle, 24);
    // The split is the same as for a list built in code: 0x2030 loses 0x20 and gains 0x200000.
    EXPECT_EQ(list->obFlags, 0x202010u);
    EXPECT_EQ(list->rowFlags, 0x200071u);
    ASSERT_NE(list->upArrow, nullptr);
    EXPECT_EQ(list->childCount, 4);
    // The last argument expands the row at once, so its copy of the header layout exists before
    // anything is drawn.
    list->AddLayoutRow(0, 0, list->headerScreen, 1, false, false, true);
    for (int i = 0; i < 8; ++i) list->AddTextRow("row", 2 + i, 0, 0, false, false, true, nullptr);
    list->Layout();
    EXPECT_EQ(list->FirstRow()->childCount, 1) << "expanded at once: a copy of the header layout";

    // A copy of the whole panel, drawn and destroyed: each part, row and copy is freed once.
    std::unique_ptr<HapObject> copy(panel->root->CloneTree());
    auto* copied = static_cast<OBLISTBOX*>(copy->FindByName("ROWS", -1));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->childCount, 4);
    // The copied list starts without rows, so it gets one here, left unexpanded for the draw below
    // to fill.
    copied->AddLayoutRow(0, 0, list->headerScreen, 1, false, true, false);
    copy->DrawTree(-1, 0, nullptr, 0);
    panel->root->DrawTree(-1, 0, nullptr, 0);
    EXPECT_EQ(copied->FirstRow()->childCount, 1) << "expanded when first drawn";
}

}  // namespace
}  // namespace vt::test
