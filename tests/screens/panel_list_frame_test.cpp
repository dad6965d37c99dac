// The frame every panel list filler shares (groups, header rows, counts, the kept selection and
// scroll position, freed sort items) and the theatre list built on it.
#include "screens/panel_list_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/scroller.h"
#include "regions/trade_item.h"
#include "screens/interface_state.h"
#include "units/interface_handle.h"
#include "world/record_heap.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Exercises the steps the list fillers share: items go into numbered groups, are sorted and
// counted there, and turn into rows for the open group. Some tests drive PanelListFill or
// GroupBuckets directly, others go through the theatre and bond lists. Counts land in the
// interface state under the current panel index, so that index is set before a fill and reset
// afterwards. Selection and scroll position are carried from one fill of the same list to the
// next, which is why several tests fill twice.
constexpr std::uint32_t kPanel = 12;

class PanelListFrameTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        rowLayout_.root = MakeObject("ROW", Rect{0, 0, 90, 10});
        headerLayout_.root = MakeObject("HEADER", Rect{0, 0, 90, 8});
        // The height of 30 holds three rows of 10, so the eight theatres used later overflow it
        // and give the scroller something to do.
        list_.obRect = Rect{0, 0, 100, 30};
        list_.owner = &screen_;
        StrSet(list_.obName, "LIST");
        list_.Build(100, 30);
        list_.rowScreen = &rowLayout_;
        list_.headerScreen = &headerLayout_;
        TheInterface().lastPanelIndex = kPanel;
    }
    void TearDown() override {
        list_.Clear(true);
        TheInterface().lastPanelIndex = 0;
        delete rowLayout_.root;
        delete headerLayout_.root;
        world_.reset();
        SetCurrentWorld(nullptr);
        GuiTest::TearDown();
    }
    // The rows as "h<id>" for headers and "<id>" for items.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (HapObject* r = list_.FirstRow(); r; r = r->next)
            rows.push_back((r->obSysuse ? "h" : "") + std::to_string(r->obUdef));
        return rows;
    }
    // A grouped fill of three groups: items (group, key, id).
    void FillGroups(const std::vector<std::array<int, 3>>& items) {
        PanelListFill fill(list_, 16, true);
        // The items are all added before the rows are made, since the headers and the open group's
        // rows are built from the finished groups.
        for (const auto& [group, key, id] : items) fill.Add(group, float(key), std::uint32_t(id));
        fill.AddGroupRows(3, list_.headerScreen, list_.rowScreen, false);
        fill.Finish();
    }
    const std::uint32_t* Counts() const { return TheInterface().panelGroupCounts[kPanel]; }
    void NameTheatre(int t, const char* name, std::int32_t ordering) {
        StrSet(world_->theatres[t].name, name);
        world_->theatres[t].orderingValue = ordering;
    }

    std::unique_ptr<World> world_;
    RecordingScreen screen_;
    HapScreen rowLayout_, headerLayout_;
    OBLISTBOX list_;
};

TEST_F(PanelListFrameTest, OnlyTheOpenGroupHasItemRowsWhileEveryGroupIsCounted) {
    // Keys sort in ascending order, so a caller who wants the largest first passes the negated
    // amount: -9 comes before -5, which puts id 11 ahead of 10 and 12.
    const std::vector<std::array<int, 3>> items = {{0, -5, 10}, {0, -9, 11}, {2, -1, 30}, {0, -5, 12}};
    FillGroups(items);  // no group open
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h1", "h2"}));
    EXPECT_EQ(Counts()[0], 3u);
    EXPECT_EQ(Counts()[2], 1u);

    list_.SetSortColumn(2);  // group 1: open and empty
    FillGroups(items);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h1", "h2"}));
    EXPECT_EQ(Counts()[0], 3u) << "a closed group keeps its full count";

    list_.SetSortColumn(1);
    FillGroups(items);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "11", "10", "12", "h1", "h2"}))
        << "largest first, equal keys in scan order";
    EXPECT_EQ(list_.FirstRow()->obSysuse, 1) << "a header's row index is its group + 1";

    // The flag is indexed by group, not by column, so entry 0 belongs to the group that column 1
    // opened.
    list_.sortFlags[0] = 0;  // a second click closed it
    FillGroups(items);
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(PanelListFrameTest, ASelectedRowThatIsGoneLeavesNoSelectionTellsTheOwnerAndKeepsTheScroll) {
    // The ordering values fall from 10 to 3, so row t shows theatre t and the third row is theatre
    // 2.
    for (int t = 0; t < 8; ++t) NameTheatre(t, "T", 10 - t);
    InterfaceState& ui = TheInterface();
    ui.FillTheatreList(&list_);
    ASSERT_EQ(list_.GetRowCount(), 8);
    list_.SelectRow(list_.FirstRow()->next->next, false, false);  // theatre 2
    list_.scroller->SetFloat(0.5f, 1);
    const std::int32_t offset = list_.scrollOffset;
    // With an offset of 0 the comparison after the refill would pass even if the position were
    // lost.
    ASSERT_GT(offset, 0);

    ui.FillTheatreList(&list_);
    EXPECT_EQ(list_.GetValue(), 2) << "the same row again";
    EXPECT_EQ(list_.scrollOffset, offset);

    world_->theatres[2].Destroy();
    // Drops the calls recorded so far, so the change message counted below must come from this
    // refill.
    screen_.calls.clear();
    ui.FillTheatreList(&list_);
    EXPECT_EQ(list_.GetRowCount(), 7);
    EXPECT_EQ(list_.selectedRow, nullptr);
    EXPECT_EQ(list_.NextSelectedRow(nullptr), nullptr);
    EXPECT_GE(screen_.Count("Change LIST"), 1);
    // What survives is the position as a fraction of the range, not the pixel offset, because
    // seven rows scroll over a shorter distance than eight.
    EXPECT_FLOAT_EQ(list_.scroller->GetFloat(), 0.5f) << "the saved position, over the shorter list";
}

TEST_F(PanelListFrameTest, TheatresRunByOrderingValueAndThoseWithoutANameAreLeftOut) {
    NameTheatre(0, "North", 5);
    NameTheatre(3, "East", 9);
    // Has the highest ordering value of all, so it would come first if its empty name didn't keep
    // it out. Theatres 0 and 6 tie at 5 and stay in index order.
    NameTheatre(4, "", 20);
    NameTheatre(6, "West", 5);
    NameTheatre(31, "Far", -2);
    TheInterface().FillTheatreList(&list_);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"3", "0", "6", "31"}));
    EXPECT_EQ(Counts()[0], 4u);
    EXPECT_NE(list_.FirstRow()->firstChild, nullptr) << "theatre rows are expanded at once";

    list_.rowScreen = nullptr;
    TheInterface().FillTheatreList(&list_);
    EXPECT_EQ(list_.GetRowCount(), 0) << "no row layout, no rows";
    // Counting doesn't depend on the rows, so the four named theatres are counted although none is
    // shown.
    EXPECT_EQ(Counts()[0], 4u);
    // No check follows: the case passes if a null list is accepted without a crash.
    TheInterface().FillTheatreList(nullptr);
}

TEST_F(PanelListFrameTest, TheBondListHoldsTheRegionsBondsOfAtLeastOneNewestFirst) {
    const auto item = [&](std::uint8_t kind, std::uint8_t payer, std::uint16_t serial, float amount) {
        TradeItem* t = NewRecord<TradeItem>();
        t->kind = kind;
        t->payerSlot = payer;
        t->serial = serial;
        t->amount = amount;
        world_->tradeItems.PushBack(t);
        // Returns the word the list stores as the row's id, so expected rows can be written in
        // terms of the items.
        return std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kTradeItem, t));
    };
    // An amount of exactly 1 is still listed, while the 0.5 below it is not.
    const std::int32_t first = item(TradeItem::kBond, 3, 1, 1.0f);
    item(TradeItem::kBond, 3, 2, 0.5f);
    const std::int32_t third = item(TradeItem::kBond, 3, 3, 250.0f);
    item(TradeItem::kBond, 4, 4, 250.0f);       // another region's
    item(TradeItem::kContract, 3, 5, 250.0f);   // not a bond
    // Read as a signed 16-bit number, 0xFFFF is -1 and sorts below serial 1. Read as unsigned it
    // would be 65535 and come first.
    const std::int32_t wrapped = item(TradeItem::kBond, 3, 0xFFFF, 9.0f);  // serial -1: the oldest
    TheInterface().FillBondList(&list_, 3);
    std::vector<std::int32_t> ids;
    for (HapObject* r = list_.FirstRow(); r; r = r->next) ids.push_back(r->obUdef);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{third, first, wrapped}));
    world_->tradeItems.FreeAll();
}

TEST_F(PanelListFrameTest, EverySortItemIsFreed) {
    const std::size_t before = RecordHeapBytesInUse();
    {
        // The inner block ends the life of the buckets before the second measurement, so their
        // destructor has to give back all 100 items.
        GroupBuckets buckets(TheInterface().CurrentGroupCounts(), 32);
        for (int i = 0; i < 50; ++i) {
            buckets.Insert(i % 4, float(i), std::uint32_t(i));
            buckets.InsertText(4 + i % 3, "name", std::uint32_t(i));
        }
        // Shows that the items do come from the record heap. Without this the final comparison
        // could pass for nothing.
        EXPECT_GT(RecordHeapBytesInUse(), before);
    }
    EXPECT_EQ(RecordHeapBytesInUse(), before);
}

TEST_F(PanelListFrameTest, TextItemsSortAsUnsignedBytesWithAPrefixFirst) {
    GroupBuckets buckets(TheInterface().CurrentGroupCounts(), 0);
    // A null name sorts like an empty one, and equal names keep the order of insertion: 2 before
    // 6, 3 before 5. The byte 0xE9 is 233 and follows 'Z' at 90; as a signed char it would be
    // negative and come first.
    const char* names[] = {"\xE9tat", "Zed", "", "Ab", "A", "Ab", nullptr};
    for (std::uint32_t i = 0; i < 7; ++i) buckets.InsertText(0, names[i], i);
    std::vector<std::uint32_t> order;
    buckets.ForEach(0, [&](std::uint32_t item) { order.push_back(item); });
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 6, 4, 3, 5, 1, 0}));
}

}  // namespace
}  // namespace vt::test
