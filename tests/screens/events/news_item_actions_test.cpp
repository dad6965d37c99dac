// A news or e-mail item's buttons: dismissing hides the item (it stays where it is) and closes
// the view that showed it, keeping and the kind's switches flip their own flag only, and
// performing the item's response runs the game on at its last speed unless the player paused it.
// Without an item every button only refreshes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_harness.h"
#include "regions/news.h"
#include "screens/actions/interface_actions.h"
#include "screens/interface_state.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt::test {
namespace {

const std::int32_t kCodes[] = {0x3E8, 0x3E9, 0x3EA, 0x3F5, 0x427, 0x428, 0x473, 0x4A5};
constexpr std::int32_t kCurrentItem = 26;  // value selector: the current event item
constexpr std::uint16_t kTemplate = 44;

class NewsItemActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterNewsItemActions(Tables());
        item_ = MakeItem(kTemplate);
        TheInterface().currentMailItem = item_;
    }
    void TearDown() override {
        TheInterface().Clear();
        TheInterface().stateWord = 0;
        for (std::uint8_t& toggle : TheInterface().panelToggles) toggle = 0;
        EventHarness::TearDown();
    }
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, bool selected = false) {
        HapObject* o = AddObject({.type = kBoxType, .udef = udef, .xc = {0, kCurrentItem, 0, 0}, .action = action});
        if (selected) o->obState |= ObState::OBS_SELECTED;
        return o;
    }
    NewsTemplate& Kind() { return *world().newsTemplates[kTemplate]; }

    NewsItem* item_ = nullptr;
};

TEST_F(NewsItemActionsTest, TheGamesTablesHoldTheFamilysCodes) {
    for (std::int32_t code : kCodes) EXPECT_TRUE(TheActionTables().click.Find(code)) << std::hex << code;
}

TEST_F(NewsItemActionsTest, DismissingHidesTheItemAndClosesTheViewThatShowedIt) {
    InterfaceState& ui = TheInterface();
    // From a panel (obUdef 0): the pop-up menus close and the news panel retracts.
    EventRecord r = Click(Button(0x3F5, 0));
    EXPECT_TRUE(item_->newsFlags & NewsItem::removedFlag);
    EXPECT_EQ(ui.currentMailItem, nullptr);
    EXPECT_EQ(Services().popupMenusClosed, std::vector<std::int32_t>{0});
    EXPECT_EQ(ui.panelToggles[4], 1);
    EXPECT_TRUE(r.refreshed);

    // From the tool-tip view (obUdef 1, not shown in a pop-up menu): only the tool-tip closes.
    ui.panelToggles[4] = 0;
    ui.currentMailItem = item_;
    ui.newsViewMode = 0;
    Click(Button(0x3F5, 1));
    EXPECT_TRUE(Services().popupMenusClosed.empty());
    EXPECT_EQ(ui.panelToggles[4], 0);
    // Shown in a pop-up menu, the menus close instead.
    ui.currentMailItem = item_;
    ui.newsViewMode = kNewsViewPopupMenu;
    Click(Button(0x3F5, 1));
    EXPECT_EQ(Services().popupMenusClosed, std::vector<std::int32_t>{0});
}

TEST_F(NewsItemActionsTest, TheKeepAndKindSwitchesFlipTheirOwnFlag) {
    Kind().optionFlags = NewsTemplate::pauseWhenRaisedFlag;
    Click(Button(0x428, 0, true));
    EXPECT_EQ(item_->newsFlags, NewsItem::keepFlag);
    Click(Button(0x428, 0, false));
    EXPECT_EQ(item_->newsFlags, 0u);

    Click(Button(0x427, 0, true));
    EXPECT_TRUE(Kind().IsHidden());
    Click(Button(0x427, 0, false));
    EXPECT_FALSE(Kind().IsHidden());  // its items show again

    Click(Button(0x4A5));
    EXPECT_FALSE(Kind().PausesWhenRaised());
    Click(Button(0x4A5));
    EXPECT_TRUE(Kind().PausesWhenRaised());
    EXPECT_EQ(Kind().optionFlags, NewsTemplate::pauseWhenRaisedFlag);
}

TEST_F(NewsItemActionsTest, PerformingTheResponseRunsTheGameOnUnlessThePlayerPausedIt) {
    InterfaceState& ui = TheInterface();
    SetResumeSpeedLevel(world().simulation, 3);
    Kind().actionKinds[1] = 3;  // a response that leaves the item
    EventRecord r = Click(Button(0x473, 1));
    EXPECT_EQ(r.speeds, std::vector<std::string>{"3 0"});
    EXPECT_EQ(Services().popupMenusClosed, std::vector<std::int32_t>{0});
    for (int panel : {4, 5, 6}) EXPECT_EQ(ui.panelToggles[panel], 1) << panel;
    ui.stateWord |= 0x80;  // the player's own pause
    EXPECT_TRUE(Click(Button(0x473, 1)).speeds.empty());
    EXPECT_TRUE(Click(Button(0x473, 9)).speeds.empty());  // a button past the four has no response
}

TEST_F(NewsItemActionsTest, WithoutAnItemEveryButtonOnlyRefreshes) {
    TheInterface().currentMailItem = nullptr;
    const std::uint32_t flags = Kind().optionFlags;
    for (std::int32_t code : kCodes) {
        const EventRecord r = Click(Button(code));
        EXPECT_TRUE(r.refreshed) << std::hex << code;
        EXPECT_TRUE(r.posted.empty() && r.speeds.empty() && Services().popupMenusClosed.empty()) << std::hex << code;
    }
    EXPECT_EQ(Kind().optionFlags, flags);
}

}  // namespace
}  // namespace vt::test
