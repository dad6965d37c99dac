// War, the war footing, claimed hexes, colonies and the direct conquest from the screens: each
// decision leaves as one game command of the local region naming the other region's slot and
// changes nothing before it runs; the pop-up menus close and the speed is applied again at once
// unless the player paused the game; the war-footing list sends only a new target, and its header
// clears the pending target and keeps the pop-up open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/world.h"

namespace vt::test {
namespace {

using SF = HapScreenFields::ScreenFlag;

// The codes of the family, kept here to compare with the game's tables: clicks, then changes.
const std::int32_t kClickCodes[] = {0x92C, 0x96A, 0x96B, 0x96C, 0x985, 0x987, 0x9B9, 0xA75, 0xA76, 0xA77, 0xA7C};
const std::int32_t kChangeCodes[] = {0xA77};

constexpr std::int32_t kOperandSelected = 1;  // region selector 1: the selected region's slot

class WarTerritoryActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterWarTerritoryActions(Tables());
        menu_ = &NewScreen(0, 0, SF::bpopupmenu);
        TheInterface().selectedRegionSlot = 2;
    }
    void TearDown() override {
        TheInterface().selectedRegionSlot = 0;
        TheInterface().stateWord = 0;
        EventHarness::TearDown();
    }
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, GameScreen* screen = nullptr) {
        return AddObject({.type = kBoxType, .udef = udef, .xc = {kOperandSelected, 0, 0, 0}, .action = action}, screen);
    }
    OBLISTBOX* List(std::int32_t action, std::int32_t selected, GameScreen* screen = nullptr) {
        auto* list = static_cast<OBLISTBOX*>(
            AddObject({.type = kHapTypeListBox, .xc = {kOperandSelected, 0, 0, 0}, .action = action}, screen));
        for (std::int32_t id : {2, 3}) list->AddTextRow("row", id, 0, 0, false, false, true, nullptr);
        if (selected) list->SelectRowById(selected, false, false, false);
        return list;
    }
    RegionState& Pending(int slot) { return world().RegionAtSlot(slot)->pendingState; }

    GameScreen* menu_ = nullptr;
};

TEST_F(WarTerritoryActionsTest, TheGamesTablesHoldTheFamilysCodes) {
    const ActionTables& game = TheActionTables();
    for (std::int32_t code : kClickCodes) EXPECT_TRUE(game.click.Find(code)) << std::hex << code;
    for (std::int32_t code : kChangeCodes) EXPECT_TRUE(game.change.Find(code)) << std::hex << code;
}

// Every decision is one command of the local region naming the hex region (or the region
// operand); the World is untouched until it runs.
TEST_F(WarTerritoryActionsTest, EachDecisionPostsOneCommandAndChangesNothingYet) {
    struct Row {
        std::int32_t action;
        std::uint32_t code;
        std::uint32_t arg0;
        bool closesMenus;
        bool appliesSpeed;
    };
    const Row rows[] = {
        {0x987, CMD_DECLARE_WAR, 2, false, false},         {0x985, CMD_MOBILIZE_FOR_WAR, 0, true, false},
        {0x96A, CMD_RETURN_CLAIMED_HEXES, 2, true, true},  {0xA7C, CMD_RETURN_CLAIMED_HEXES, 2, true, false},
        {0x96B, CMD_MAKE_COLONY, 2, true, true},           {0x96C, CMD_TAKE_OVER_COLONIES, 2, true, true},
        {0x9B9, CMD_RELEASE_COLONY, 2, true, false},       {0xA75, CMD_CONQUER_REGION, 2, true, false},
    };
    const std::uint64_t regionTwo = world().RegionAtSlot(2)->parentregion;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.action);
        const EventRecord r = Click(Button(row.action));
        EXPECT_EQ(PostedTexts(r), std::vector<std::string>{LocalCommandText(row.code, row.arg0)});
        EXPECT_EQ(Services().popupMenusClosed.size(), row.closesMenus ? 1u : 0u);
        EXPECT_EQ(r.speeds.size(), row.appliesSpeed ? 1u : 0u);
        EXPECT_TRUE(r.refreshed);
        EXPECT_EQ(std::uint64_t(world().RegionAtSlot(2)->parentregion), regionTwo);
        EXPECT_EQ(Pending(1).warTarget, 0);
    }
}

TEST_F(WarTerritoryActionsTest, ThePlayersPauseIsKeptAndAnyOtherSpeedAppliedAgain) {
    world().simulation.minutesPerSecond = 120;
    const std::string running = std::to_string(world().simulation.SpeedLevel()) + " 0";
    EXPECT_NE(running, "0 0");
    EXPECT_EQ(Click(Button(0x96A)).speeds, std::vector<std::string>{running});
    TheInterface().stateWord |= 0x80;  // paused by the player
    EXPECT_TRUE(Click(Button(0x96A)).speeds.empty());
    EXPECT_EQ(PostedTexts(Click(Button(0x96A))).size(), 1u);
}

// The check boxes send the target and the other switch as they stand.
TEST_F(WarTerritoryActionsTest, FootingBoxesSetTheirOwnSwitchOnly) {
    struct Row {
        std::uint32_t flags;
        std::int32_t udef;
        bool selected;
        std::string sent;
    };
    const Row rows[] = {
        {0x10000, 0, true, LocalCommandText(CMD_SET_MOBILISATION, 3, 1, 1)},
        {0x10000 | 0x8000, 1, false, LocalCommandText(CMD_SET_MOBILISATION, 3, 0, 1)},
        {0x8000, 0, false, LocalCommandText(CMD_SET_MOBILISATION, 3, 0, 0)},
        {0, 7, true, LocalCommandText(CMD_SET_MOBILISATION, 3, 1, 0)},
    };
    for (const Row& row : rows) {
        Pending(2).warTarget = 3;
        Pending(2).stateFlags = row.flags;
        HapObject* box = Button(0xA76, row.udef);
        if (row.selected) box->obState |= ObState::OBS_SELECTED;
        const EventRecord r = Click(box);
        EXPECT_EQ(PostedTexts(r), std::vector<std::string>{row.sent}) << row.udef;
        EXPECT_EQ(Pending(2).stateFlags, row.flags);
    }
}

TEST_F(WarTerritoryActionsTest, TheFootingListSendsOnlyANewTarget) {
    Pending(2).warTarget = 3;
    Pending(2).stateFlags = 0x8000;
    EXPECT_TRUE(Change(List(0xA77, 3)).posted.empty());  // already the target
    EXPECT_TRUE(Change(List(0xA77, 0)).posted.empty());  // no row
    EXPECT_EQ(PostedTexts(Change(List(0xA77, 2))), std::vector<std::string>{LocalCommandText(CMD_SET_MOBILISATION, 2, 0, 1)});
}

// A click on a row closes the pop-up as any click does; one on the header clears the pending target
// and keeps it open.
TEST_F(WarTerritoryActionsTest, TheFootingListsHeaderClearsThePendingTarget) {
    Pending(2).warTarget = 3;
    OBLISTBOX* list = List(0xA77, 2, menu_);
    EventRecord r = Click(list);
    EXPECT_EQ(Pending(2).warTarget, 3);
    EXPECT_EQ(r.closed, std::vector<HapScreen*>{menu_});
    list->clickedColumn = 2;
    r = Click(list);
    EXPECT_EQ(Pending(2).warTarget, 0);
    EXPECT_TRUE(r.closed.empty());
    EXPECT_TRUE(r.posted.empty());
}

TEST_F(WarTerritoryActionsTest, TheMastersCapitalIsSelectedWhenItHasOne) {
    Region& colony = *world().RegionAtSlot(2);
    Region& master = *world().RegionAtSlot(3);
    TheInterface().selectedHex = nullptr;
    colony.parentregion = 0;
    Click(Button(0x92C));
    EXPECT_EQ(TheInterface().selectedHex, nullptr);  // no master
    colony.parentregion = std::int16_t(master.regionId);
    master.pendingState.SetPackedCapital(0);
    Click(Button(0x92C));
    EXPECT_EQ(TheInterface().selectedHex, nullptr);  // the master's capital is not placed
    master.pendingState.SetPackedCapital(5 | (7u << 16));
    Click(Button(0x92C));
    EXPECT_EQ(TheInterface().selectedHex, &HexAtXY(5, 7));
    colony.parentregion = 0;
}

}  // namespace
}  // namespace vt::test
