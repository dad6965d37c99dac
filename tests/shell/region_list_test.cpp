// The lobby's region lists: filters, groups by continent and the orders of the rows.
#include "shell/region_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/command_machines.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {
namespace {

// Checks the order, filtering and grouping that FillRegionList produces, using a list box that
// writes its rows down as strings. The fixture builds a world of five regions, the last one
// defunct, and selects a lobby panel. Each test adjusts regions or list settings, fills the list
// and compares the strings, and some also read the group counts the fill leaves in the shared
// interface state.
class RecordingRegionList final : public RegionListBox {
public:
    std::uint32_t FilterFlags() const override { return filter; }
    std::uint32_t SortMode() const override { return sort; }
    std::uint32_t ExpandedGroup() const override { return expanded; }
    bool HasRowTemplate() const override { return true; }
    bool HasHeaderTemplate() const override { return headers; }
    // Nothing else empties rows, so this is what lets one test fill the list several times and
    // compare each result alone.
    void SaveSelectionAndClear() override { rows.clear(); }
    void AddHeaderRow(std::uint32_t group) override { rows.push_back("group " + std::to_string(group)); }
    void AddRegionRow(std::uint32_t slot, bool clickable) override {
        rows.push_back(std::to_string(slot) + (clickable ? "" : " fixed"));
    }
    void LayoutAndRestoreSelection() override {}

    std::uint32_t filter = 0;
    // With this value the first test expects the highest slot first; a test of another order sets
    // it before filling.
    std::uint32_t sort = 99;
    std::uint32_t expanded = 0;
    bool headers = false;
    std::vector<std::string> rows;
};

class RegionListTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kPanel = 7;  // the lobby panel being refreshed
    void SetUp() override {
        // The tests read their counts from this panel's row through counts_, so the index must be
        // set before the list is filled.
        TheInterface().lastPanelIndex = kPanel;
        m_.Use();
        World& w = m_.world();
        for (int slot = 1; slot <= 5; ++slot) {
            Region* r = m_.AddRegion(std::uint8_t(slot), kRegionComputer);
            // Distinct levels, 101 to 105, leave no ties unless a test makes one.
            r->techlevel = float(100 + slot);
        }
        // The defunct region still falls within the count of 5, so a fill has to skip it by its
        // type; that is why the full list starts at 4.
        m_.RegionAt(5).regionType = kRegionDefunct;
        w.simulation.regionCount = 5;
    }
    std::vector<std::string> Fill(bool grouped = false) {
        FillRegionList(list_, grouped);
        return list_.rows;
    }
    // The interface state is shared beyond this fixture, so the index is put back to 0.
    void TearDown() override { TheInterface().lastPanelIndex = 0; }
    const std::uint32_t* counts_ = TheInterface().panelGroupCounts[kPanel];

    test::Machine m_{1};
    RecordingRegionList list_;
};

TEST_F(RegionListTest, FiltersAdmitEveryLiveRegionOrTheScenarioOnes) {
    EXPECT_EQ(Fill(), (std::vector<std::string>{"4", "3", "2", "1"}));  // the highest slot first
    World& w = m_.world();
    m_.RegionAt(2).regionFlags |= kRegionInScenario;
    list_.filter = kRegionListInScenario;
    EXPECT_EQ(Fill().size(), 4u);  // without the rule every region is in the scenario
    w.gameSetup.ruleFlags |= GameSetup::RuleFlag::limitinscenario;
    EXPECT_EQ(Fill(), (std::vector<std::string>{"2"}));
    // With the rule off again the scenario filter admits every live region, so the next result
    // shows the dependents filter alone: region 3 gains a parent and drops out.
    w.gameSetup.ruleFlags &= ~GameSetup::RuleFlag::limitinscenario;
    list_.filter = kRegionListInScenario | kRegionListDropDependents;
    m_.RegionAt(3).parentregion = 7;
    EXPECT_EQ(Fill(), (std::vector<std::string>{"4", "2", "1"}));
}

TEST_F(RegionListTest, StatisticsOrderLargestFirstAndZeroIsCountedNotListed) {
    list_.sort = kRegionSortByTechLevel;
    m_.RegionAt(3).techlevel = 0.0f;
    m_.RegionAt(1).techlevel = 200.0f;
    // The levels are now 200, 102, 0 and 104 for slots 1 to 4, which gives 1, 4, 2. Region 3 is
    // missing from the rows yet is part of the count of 4 below.
    EXPECT_EQ(Fill(), (std::vector<std::string>{"1", "4", "2"}));
    EXPECT_EQ(counts_[0], 4u);
    m_.RegionAt(2).techlevel = m_.RegionAt(4).techlevel;  // a tie keeps slot order
    EXPECT_EQ(Fill(), (std::vector<std::string>{"1", "2", "4"}));
}

TEST_F(RegionListTest, GroupsFollowTheContinentNumbersAndOnlyTheExpandedOneShowsRows) {
    World& w = m_.world();
    // Each entry pairs a name with its position among the headers, while a region's continentnum
    // is the index into this array. South, index 1, has position 0, so "group 1" comes before
    // "group 0".
    w.continents[0] = {StrDup("North"), 1};
    w.continents[1] = {StrDup("South"), 0};
    w.continents[2] = {StrDup("Twin"), 0};    // repeats South's number: never shown
    w.continents[3] = {StrDup("Far"), 40};    // no position
    m_.RegionAt(1).continentnum = 0;
    m_.RegionAt(2).continentnum = 1;
    m_.RegionAt(3).continentnum = 2;
    m_.RegionAt(4).continentnum = 20;          // outside the groups: neither shown nor counted
    list_.headers = true;
    // The setting is one more than the index of the open group.
    list_.expanded = 1;                         // group 0 open
    m_.JoinNetworkGame(false, 1, 9);            // a client's rows take no clicks
    EXPECT_EQ(Fill(true), (std::vector<std::string>{"group 1", "group 0", "1 fixed"}));
    EXPECT_EQ(counts_[0], 1u);
    // Region 3 belongs to Twin, so it is counted even though that group gets no header.
    EXPECT_EQ(counts_[2], 1u);
    EXPECT_EQ(TheInterface().panelGroupCounts[0][0], 0u);  // other panels keep their counts
    for (int c = 0; c < 4; ++c) w.continents[c].Destroy();
}

}  // namespace
}  // namespace vt
