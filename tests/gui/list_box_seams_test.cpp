// The list boxes the diplomacy and lobby fillers fill through their interfaces: a refill keeps the
// selected row and the scroll position, and the region list's group headers stand for the groups
// whose regions the filler counted.
#include <gtest/gtest.h>

#include <memory>

#include "gui/list_box.h"
#include "gui/list_box_seams.h"
#include "gui/scroller.h"
#include "gui/text.h"
#include "gui_fixture.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "screens/interface_state.h"
#include "support/region_fixture.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Runs the trade and region fillers twice against one small list box and checks what survives the
// second fill. SetUp registers a fresh world as the current one and builds a list 30 pixels tall,
// so that a few rows already scroll. Each test then puts records into the world, wraps the list in
// the interface its filler takes, and fills it. Data goes from world to filler to interface to
// rows, and selection and scroll offset are read back from the list.
class ListBoxSeamsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        SetLocalizedList("payfrequency", {"once", "daily", "weekly", "monthly", "yearly"});
        list_.obRect = Rect{0, 0, 100, 30};
        list_.owner = &screen_;
        StrSet(list_.obName, "LIST");
        list_.Build(100, 30);
    }
    void TearDown() override {
        // The list is a member and outlives this function, so its rows go here, while the world
        // and the base fixture still exist.
        list_.Clear(true);
        ClearLocalizedLists();
        world_.reset();
        SetCurrentWorld(nullptr);
        GuiTest::TearDown();
    }
    // Payment and frequency are the same for every line, so only the two slots and the id tell
    // lines apart.
    void Line(std::uint8_t payer, std::uint8_t payee, std::uint32_t id) {
        TradeItem* item = NewRecord<TradeItem>();
        item->payerSlot = payer;
        item->payeeSlot = payee;
        item->frequency = 3;
        item->payment = 1000.0f;
        item->itemId = id;
        world_->tradeItems.PushBack(item);
    }

    std::unique_ptr<World> world_;
    RecordingScreen screen_;
    OBLISTBOX list_;
};

TEST_F(ListBoxSeamsTest, TheTradeListsRefillKeepsTheSelectedRowAndTheScroll) {
    UseTestFont(1);
    StyleAt(kDefaultRowStyle).font = 1;
    Region* payer = PlaceRegion(*world_, 2);
    payer->regionType = kRegionComputer;
    world_->treatyTypes[5].name = StrDup("Pact");
    payer->pendingState.treatySets[5].Add(7);
    Line(2, 7, 5);  // the same number as the treaty: the row kind keeps them apart
    Line(2, 7, 14);
    ListBoxTradeItems rows(list_);
    FillTradeItemList(rows, 2, 7, true);
    ASSERT_EQ(list_.GetRowCount(), 3);
    EXPECT_STREQ(static_cast<OBSTRING*>(list_.FirstRow()->firstChild)->GetText(), "Pact");
    EXPECT_EQ(list_.FirstRow()->obRect.Height(), 12);
    EXPECT_FALSE(list_.scroller->IsHidden()) << "36 pixels of rows in 30";
    list_.SelectRow(list_.FirstRow()->next, false, false);
    // The treaty row would answer 5 as well, so the number alone proves nothing; the row's value
    // field holds the kind and settles it.
    ASSERT_EQ(list_.GetValue(), 5);
    ASSERT_EQ(list_.selectedRow->value, kMoneyLineRow);
    list_.scroller->SetFloat(1.0f, 1);
    // Full scroll is the rows' height less the view: 3 * 12 - 30 = 6.
    ASSERT_EQ(list_.scrollOffset, 6);

    FillTradeItemList(rows, 2, 7, true);
    ASSERT_EQ(list_.GetRowCount(), 3);
    EXPECT_EQ(list_.selectedRow, list_.FirstRow()->next) << "the line, not the treaty of the same number";
    EXPECT_TRUE(list_.selectedRow->IsSelected());
    EXPECT_EQ(list_.scrollOffset, 6);
    EXPECT_FLOAT_EQ(list_.scroller->GetFloat(), 1.0f);
}

TEST_F(ListBoxSeamsTest, TheLobbysRegionListHasHeadersForTheCountedGroups) {
    HapScreen rowLayout, headerLayout;
    rowLayout.root = MakeObject("ROW", Rect{0, 0, 90, 10});
    headerLayout.root = MakeObject("HEADER", Rect{0, 0, 90, 8});
    world_->continents[0] = {StrDup("North"), 0};
    world_->continents[1] = {StrDup("South"), 1};
    for (int slot = 1; slot <= 4; ++slot) {
        Region* r = PlaceRegion(*world_, slot);
        r->regionType = kRegionComputer;
        // Slots 1 to 3 fall into group 0 and slot 4 into group 1, which gives the counts 3 and 1
        // checked below.
        r->continentnum = slot <= 3 ? 0 : 1;
    }
    world_->simulation.regionCount = 4;
    TheInterface().lastPanelIndex = 3;
    list_.rowScreen = &rowLayout;
    list_.headerScreen = &headerLayout;
    list_.listMode = 99;  // by slot, the highest first
    list_.sortColumn[0] = 1;  // group 0 open (its number + 1)
    list_.sortFlags[0] = 1;
    ListBoxRegions rows(list_);
    FillRegionList(rows, true);
    const std::uint32_t* counts = TheInterface().panelGroupCounts[3];
    // Header 0, slots 3, 2 and 1, then header 1. Group 1 is closed, so slot 4 is counted but gets
    // no row.
    ASSERT_EQ(list_.GetRowCount(), 5);
    HapObject* row = list_.FirstRow();
    EXPECT_EQ(row->owner, &headerLayout);
    EXPECT_EQ(row->obUdef, 0);
    EXPECT_EQ(row->value, 1);
    EXPECT_EQ(counts[0], 3u);
    EXPECT_EQ(row->obRect.Height(), 8);
    row = row->next;
    EXPECT_EQ(row->owner, &rowLayout);
    EXPECT_EQ(row->obUdef, 3);
    list_.SelectRow(row->next, false, false);  // slot 2
    list_.scroller->SetFloat(0.5f, 1);
    const std::int32_t offset = list_.scrollOffset;
    // By their layouts the rows need 8 + 3 * 10 + 8 = 46 pixels in a view of 30. A zero offset
    // here would make the comparison after the refill meaningless.
    ASSERT_GT(offset, 0);
    HapObject* last = list_.rowContainer->lastChild;
    EXPECT_EQ(last->owner, &headerLayout);
    EXPECT_EQ(last->obUdef, 1);
    EXPECT_EQ(last->value, 2);
    EXPECT_EQ(counts[1], 1u);

    FillRegionList(rows, true);
    EXPECT_EQ(list_.GetRowCount(), 5);
    EXPECT_EQ(list_.GetValue(), 2);
    EXPECT_EQ(list_.scrollOffset, offset);

    // A click on a group's header opens that group and closes the other; a second click closes it.
    list_.OnSortRowClick(list_.rowContainer->lastChild);
    FillRegionList(rows, true);
    // Both headers stay and only slot 4 is listed, since opening group 1 closed group 0.
    ASSERT_EQ(list_.GetRowCount(), 3);
    EXPECT_EQ(list_.rowContainer->lastChild->obUdef, 4) << "the southern group's region";
    list_.OnSortRowClick(list_.rowContainer->lastChild->prev);
    FillRegionList(rows, true);
    EXPECT_EQ(list_.GetRowCount(), 2) << "the open group's header closed it";

    // Rows still name the two local layouts as their owners, so they are removed before those
    // layouts go.
    list_.Clear(true);
    for (int c = 0; c < 2; ++c) world_->continents[c].Destroy();
    // The interface state is shared between tests, so the index goes back to 0.
    TheInterface().lastPanelIndex = 0;
    delete rowLayout.root;
    delete headerLayout.root;
}

}  // namespace
}  // namespace vt::test
