// The lists of choices built from layout rows: a drop-down list's numbered rows, the cabinet
// priorities of the open department and the victory conditions of the game.
#include "screens/layout_row_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/text.h"
#include "record_panel_list_fixture.h"
#include "world/game_setup.h"

namespace vt::test {
namespace {

// A row layout that notes the mode it was shown in for each row it was copied into.
class ModeNotingLayout : public HapScreen {
public:
    std::vector<std::int32_t> modes;
    void OnNotify(std::int32_t code, std::int32_t) override {
        // The mode is read at the moment of the notification, so one layout reused for several
        // rows leaves one entry for each, in the order they were filled.
        if (code == 99) modes.push_back(mode);
    }
};

class LayoutRowListsTest : public RecordPanelListTest {
protected:
    // An empty list, a first child that is not a text and a text without a string all give "", so
    // a test fails on the comparison instead of reading through null.
    std::string FirstText() const {
        auto* text = list_.FirstRow() ? dynamic_cast<OBSTRING*>(list_.FirstRow()->firstChild) : nullptr;
        const char* shown = text ? text->GetText() : nullptr;
        return shown ? shown : "";
    }
};

TEST_F(LayoutRowListsTest, NumberedRowsRunFromTheHighestNumberDown) {
    ModeNotingLayout layout;
    layout.root = MakeObject("NUMROW", Rect{0, 0, 90, 10});
    FillNumberedLayoutRows(&list_, &layout, 3);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{2, 1, 0}));
    EXPECT_EQ(layout.modes, (std::vector<std::int32_t>{2, 1, 0}));
    EXPECT_EQ(list_.FirstRow()->owner, &layout);

    // Each of these counts lies outside 1 to kMaxNumberedLayoutRows. The list still holds three
    // rows before the first pass, so this also shows that a refused count empties it.
    for (const std::int32_t count : {0, -4, kMaxNumberedLayoutRows + 1, 0x7fffffff}) {
        FillNumberedLayoutRows(&list_, &layout, count);
        EXPECT_TRUE(list_.IsEmpty()) << count;
    }
    FillNumberedLayoutRows(&list_, nullptr, 3);
    EXPECT_TRUE(list_.IsEmpty()) << "no row layout, no rows";
    FillNumberedLayoutRows(&list_, &layout, kMaxNumberedLayoutRows);
    EXPECT_EQ(list_.GetRowCount(), kMaxNumberedLayoutRows);
    // The rows have the layout as their owner, and the layout is a local of this test, so they go
    // before its root is deleted and it leaves scope.
    list_.Clear(true);
    delete layout.root;
}

class CabinetPriorityListTest : public LayoutRowListsTest {
protected:
    void SetUp() override {
        LayoutRowListsTest::SetUp();
        SetLocalizedList("localphrases", std::vector<std::string>(100, "p"));
        SetLocalizedEntry("localphrases", 51, "No priorities");
    }
    void TearDown() override {
        // The names set through StrSet belong to the priorities, so they are released before the
        // base teardown.
        for (auto& group : world_->cabinetPriorities)
            for (CabinetPriority& p : group) p.Destroy();
        LayoutRowListsTest::TearDown();
    }
    // A non-zero priorityBit is what puts an entry in use. A null name leaves the entry in use but
    // unnamed, which keeps it off the list.
    void Priority(int category, int index, const char* name) {
        CabinetPriority& p = world_->cabinetPriorities[category][index];
        p.priorityBit = 1u << index;
        if (name) StrSet(p.texts[0], name);
    }
    // Does not clear the list first, so rows and selection carry over from one call to the next;
    // several tests rely on that.
    std::vector<std::int32_t> Fill(std::int32_t department) {
        TheInterface().currentDepartment = department;
        FillCabinetPriorityList(&list_);
        return Ids();
    }
};

TEST_F(CabinetPriorityListTest, EachDepartmentShowsItsSeatsPrioritiesAndDepartmentZeroNone) {
    // Gives each category one priority whose id is the category plus one, so the id listed tells
    // which category a department reads. Department 4 shows id 4, category 3, while departments 5
    // to 8 all show id 6, category 5.
    for (int category = 0; category < 6; ++category) Priority(category, category + 1, "P");
    const std::pair<std::int32_t, std::int32_t> seats[] = {{1, 1}, {2, 2}, {4, 4}, {5, 6}, {6, 6}, {7, 6}, {8, 6}};
    for (const auto& [department, id] : seats) EXPECT_EQ(Fill(department), (std::vector<std::int32_t>{id})) << department;
    EXPECT_EQ(Fill(0), (std::vector<std::int32_t>{6})) << "department 0 leaves the list as it was";
}

TEST_F(CabinetPriorityListTest, NamedPrioritiesRunByNameTheChosenFirstAndTheFirstIsSelected) {
    Priority(0, 3, "Borders");
    Priority(0, 5, "Army");
    Priority(0, 7, "Borders");
    Priority(0, 9, nullptr);  // no name
    StrSet(world_->cabinetPriorities[0][11].texts[0], "Budget");  // not in use
    // The priorities asked for put entry 7 first; the concerns the review made do not order the list.
    world_->localRegion->pendingState.cabinetSeats[0].postRequests = 1u << 7;
    world_->localRegion->pendingState.cabinetSeats[0].concernFlags = 1u << 3;
    // The name ranks before the request: Army (5) leads although nobody asked for it, and request
    // bit 7 only puts entry 7 ahead of 3, the other Borders. Were the concern bit counted, 3 would
    // gain the same rank as 7.
    EXPECT_EQ(Fill(1), (std::vector<std::int32_t>{5, 7, 3}));
    EXPECT_EQ(list_.GetValue(), 5) << "with none selected, the first row is";

    // Row 3 is last, so falling back to the first row after the refill would show up as 5.
    list_.SelectRowById(3, false, false, false);
    EXPECT_EQ(Fill(1), (std::vector<std::int32_t>{5, 7, 3}));
    EXPECT_EQ(list_.GetValue(), 3) << "the selection is kept by id";
}

TEST_F(CabinetPriorityListTest, AHeaderLayoutGivesSixteenGroupsWithThePrioritiesUnderTheFirst) {
    Priority(0, 3, "Borders");
    list_.headerScreen = &headerLayout_;
    Fill(1);
    EXPECT_EQ(list_.GetRowCount(), 16);
    EXPECT_EQ(Rows().front(), "h0");
    EXPECT_EQ(list_.FirstRow()->firstChild, nullptr) << "header rows are expanded when drawn";

    // The sort column picks the open group, counted from 1. Column 1 opens h0 and adds its single
    // priority, making 16 + 1 = 17 rows; column 2 opens h1, which has none.
    list_.SetSortColumn(1);
    Fill(1);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3), (std::vector<std::string>{"h0", "3", "h1"}));
    list_.SetSortColumn(2);
    Fill(1);
    EXPECT_EQ(list_.GetRowCount(), 16) << "another group open: its group is empty";
}

TEST_F(CabinetPriorityListTest, ACategoryWithoutPrioritiesSaysSo) {
    // The priority goes to category 1, which department 2 reads, so department 1 finds its own
    // category empty and shows a single row with id -1 that cannot be checked.
    Priority(1, 3, "Budget");
    EXPECT_EQ(Fill(1), (std::vector<std::int32_t>{-1}));
    EXPECT_EQ(FirstText(), "No priorities");
    EXPECT_EQ(list_.NextCheckableRow(nullptr), nullptr);
    // Department 2 does have Budget, so the lack of a real row here comes from the missing layout
    // and not from an empty category.
    list_.rowScreen = nullptr;
    EXPECT_EQ(Fill(2), (std::vector<std::int32_t>{-1})) << "no row layout: no rows";
}

class VictoryListTest : public LayoutRowListsTest {
protected:
    std::vector<std::int32_t> Fill() {
        FillVictoryConditionList(&list_);
        return Ids();
    }
};

TEST_F(VictoryListTest, TheScenariosSettingsDecideWhichConditionsAreListed) {
    std::vector<std::int32_t> plain;
    for (std::int32_t id = 10; id <= 20; ++id) plain.push_back(id);
    plain.push_back(22);
    EXPECT_EQ(Fill(), plain);
    EXPECT_EQ(list_.FirstRow()->owner, &rowLayout_);

    Simulation& sim = world_->simulation;
    sim.victoryTech = 40;
    sim.victoryHex = HexCoord(3, 0);
    sim.victoryDate = 20300101;
    world_->gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::nosphere;
    std::vector<std::int32_t> all;
    // Together the four settings add ids 21, 23 and 24 to the plain list and take 20 away.
    for (std::int32_t id = 10; id <= 24; ++id)
        if (id != 20) all.push_back(id);
    EXPECT_EQ(Fill(), all);
}

TEST_F(VictoryListTest, WithoutARowLayoutTheRowsShowTheConditionNames) {
    std::vector<std::string> names;
    // One name for each id from 10 to 24: a condition's name stands at its id minus 10, so id 10
    // shows "Victory 0".
    for (int v = 0; v < 15; ++v) names.push_back("Victory " + std::to_string(v));
    SetLocalizedList("gamevictory", names);
    list_.rowScreen = nullptr;
    EXPECT_EQ(Fill().front(), 10);
    EXPECT_EQ(FirstText(), "Victory 0");
    EXPECT_NE(list_.NextCheckableRow(nullptr), nullptr) << "the rows are selectable";
    EXPECT_EQ(list_.NextSelectedRow(nullptr), nullptr) << "the caller selects the current one";
}

}  // namespace
}  // namespace vt::test
