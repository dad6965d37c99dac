// The list of what one region gives another: treaty rows from the payer's pending copy, then the
// live lines it pays to the payee, with counts, schedule words, amounts and arrears.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/trade_item.h"
#include "regions/trade_item_list.h"
#include "regions/treaty_type.h"
#include "world/localized_text.h"
#include "world/world.h"
#include "support/recording_list_box.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

// Each test gets its own empty World, installed as the current one, and short word lists, so the
// expected row texts depend only on what is set here.
class TradeItemListTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // Looked up by a line's frequency, counting from 0: frequency 3 gives "monthly".
        SetLocalizedList("payfrequency", {"once", "daily", "weekly", "monthly", "yearly"});
        // The word for arrears is read by position, so "owed" has to stay at index 5.
        SetLocalizedList("localwords", {"", "", "", "", "", "owed"});
        SetLocalizedList("prodtabs", {"Grain"});
        SetLocalizedList("produnits", {"t"});
    }
    void TearDown() override {
        ClearLocalizedLists();
        // The world is destroyed while it is still the current one; clearing the pointer
        // afterwards keeps it from dangling between tests.
        world_.reset();
        SetCurrentWorld(nullptr);
    }
    // The line is already in the world's list when it is returned, so a test can still change its
    // flags or kind before the list is filled.
    TradeItem* Line(std::uint8_t payer, std::uint8_t payee, std::int16_t count, std::uint8_t frequency,
                    std::uint32_t id) {
        TradeItem* item = NewRecord<TradeItem>();
        item->payerSlot = payer;
        item->payeeSlot = payee;
        item->count = count;
        item->frequency = frequency;
        item->payment = 1000.0f;
        item->itemId = id;
        world_->tradeItems.PushBack(item);
        return item;
    }
    std::unique_ptr<World> world_;
};

TEST_F(TradeItemListTest, CountedLinesShowTheirCountAndOpenOnesDoNot) {
    TradeItem three = {};
    three.count = 3;
    three.frequency = 3;
    three.payment = 1000.0f;
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this prefix.
    EXPECT_EQ(TradeItemRowText(three).rfind("3x monthly ", 0), 0u) << TradeItemRowText(three);
    TradeItem open = three;
    open.count = 0;
    EXPECT_EQ(TradeItemRowText(open).rfind("monthly ", 0), 0u) << TradeItemRowText(open);
    open.arrears = 50.0f;
    EXPECT_NE(TradeItemRowText(open).find(" owed "), std::string::npos);
    TradeItem grain = three;
    grain.itemFlags = TradeItem::productLineFlag;
    EXPECT_NE(TradeItemRowText(grain).find("Grain"), std::string::npos) << TradeItemRowText(grain);
    EXPECT_EQ(TradeItemRowText(grain).find('$'), std::string::npos);
}

TEST_F(TradeItemListTest, TreatiesThenTheLivePayersLinesToThePayee) {
    Region* payer = PlaceRegion(*world_, 2);
    payer->regionType = kRegionComputer;
    world_->treatyTypes[5].name = StrDup("Pact");
    payer->pendingState.treatySets[5].Add(7);
    payer->confirmedState.treatySets[6].Add(7);  // the list shows the pending copy
    // Of these four lines only 11 and 14 should appear: 12 runs from payee to payer, and 13 is
    // dead.
    Line(2, 7, 3, 3, 11);
    Line(7, 2, 3, 3, 12)->itemFlags = TradeItem::productLineFlag;
    Line(2, 7, 0, 2, 13)->kind = TradeItem::kDead;
    Line(2, 7, 0, 1, 14)->itemFlags = TradeItem::productLineFlag;
    RecordingListBox list;
    FillTradeItemList(list, 2, 7, true);
    // Save, clear, one treaty row, two line rows and restore make six.
    ASSERT_EQ(list.calls.size(), 6u);
    EXPECT_EQ(list.calls[0], "save");
    EXPECT_EQ(list.calls[1], "clear");
    EXPECT_EQ(list.calls[2], "Pact | 5 | 0");
    EXPECT_NE(list.calls[3].find(" | 11 | 1"), std::string::npos) << list.calls[3];
    // The last number tells the rows apart: 0 for the treaty, 1 for a money line, 6 for a product
    // line.
    EXPECT_NE(list.calls[4].find(" | 14 | 6"), std::string::npos) << list.calls[4];
    EXPECT_EQ(list.calls[5], "restore");

    RecordingListBox noTreaties;
    FillTradeItemList(noTreaties, 2, 7, false);
    // Without the treaty row, five of the six calls remain.
    EXPECT_EQ(noTreaties.calls.size(), 5u);
}

}  // namespace
}  // namespace vt
