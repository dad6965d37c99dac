// The region lists: column codes, the pinned row, skipped and counted regions, groups by continent
// and theatre, the filter word.
#include "screens/panel_list_regions.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "support/region_fixture.h"
#include "world/map_file.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Checks the region rows that FillStatePanelLists builds: their order for each column code, the
// pinned and skipped regions, the groups and the filter word. The fixture places six regions in
// slots 1 to 6 whose names, continents and treasuries each give a different order, so a wrong sort
// key shows. Fill runs the call and turns the rows into short strings, and Counts gives the group
// counts of that same fill. The last test calls RegionColumnValue directly to check single
// figures, including those that lack a reference or a product.
constexpr std::uint32_t kPanel = 21;

class RegionPanelListTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        rowLayout_.root = MakeObject("ROW", Rect{0, 0, 90, 10});
        headerLayout_.root = MakeObject("HEADER", Rect{0, 0, 90, 8});
        list_.obRect = Rect{0, 0, 100, 300};
        list_.owner = &screen_;
        list_.Build(100, 300);
        list_.rowScreen = &rowLayout_;
        // Must be set before a fill, because Counts() reads the counts stored under this panel.
        TheInterface().lastPanelIndex = kPanel;
        // Six regions: slot, name, continent, treasury.
        const struct {
            const char* name;
            int continent;
            float treasury;
        } regions[] = {{"Delta", 0, 50}, {"Alpha", 2, -5}, {"Echo", 2, 0}, {"Bravo", 0, 50}, {"Foxtrot", 3, 70},
                       {"Charlie", 2, 10}};
        for (int i = 0; i < 6; ++i) {
            Region* r = PlaceRegion(*world_, i + 1);
            r->regionType = kRegionComputer;
            // Ids are the slot plus 100, so that a mix-up of the two shows. A parentregion holds
            // an id: 101 means the region in slot 1.
            r->regionId = std::uint16_t(100 + i + 1);
            r->regionname = StrDup(regions[i].name);
            r->continentnum = std::uint8_t(regions[i].continent);
            r->treasury = regions[i].treasury;
        }
        world_->simulation.regionCount = 6;
        world_->simulation.localSlot = 1;
        world_->continents[0] = {StrDup("West"), 0};
        // A continent with a name but no regions, for the rule that its header is shown all the
        // same.
        world_->continents[1] = {StrDup("Isles"), 1};  // no regions
        world_->continents[2] = {StrDup("East"), 2};
        world_->continents[3] = {StrDup("South"), 3};
    }
    void TearDown() override {
        list_.Clear(true);
        // The continent names were duplicated in SetUp and are released here, while the world that
        // holds them still exists.
        for (Continent& c : world_->continents) c.Destroy();
        TheInterface().lastPanelIndex = 0;
        TheInterface().selectedTheatre = 0;
        delete rowLayout_.root;
        delete headerLayout_.root;
        world_.reset();
        SetCurrentWorld(nullptr);
        GuiTest::TearDown();
    }
    Region& R(int slot) { return *world_->RegionAtSlot(slot); }
    // Rows as "h<group>" for headers, "<slot>" for regions.
    std::vector<std::string> Fill(std::int32_t code, std::int32_t pin = 0, std::int32_t skip = 0,
                                  std::int32_t grouped = 0, std::int32_t mode = 0, std::int32_t reference = 1) {
        // The call takes the reference and mode before the code, whereas Fill has them last with
        // defaults, so that most tests pass only what they vary.
        TheInterface().FillStatePanelLists(&list_, nullptr, reference, mode, code, pin, skip, grouped);
        std::vector<std::string> rows;
        for (HapObject* r = list_.FirstRow(); r; r = r->next)
            rows.push_back((r->obSysuse ? "h" : "") + std::to_string(r->obUdef));
        return rows;
    }
    using Rows = std::vector<std::string>;
    const std::uint32_t* Counts() const { return TheInterface().panelGroupCounts[kPanel]; }

    std::unique_ptr<World> world_;
    RecordingScreen screen_;
    HapScreen rowLayout_, headerLayout_;
    OBLISTBOX list_;
};

TEST_F(RegionPanelListTest, TheColumnCodesOrderTheRegions) {
    for (int slot = 1; slot <= 6; ++slot) {
        // Products 4 and 0 get different orders, so the result shows which product a code read.
        // Product 4 also has ties, two regions for each value, which must stay in slot order.
        R(slot).productRecords[4].netExport = float(slot % 3);     // 1 2 0 1 2 0
        R(slot).productRecords[0].netExport = float(-slot);
    }
    const struct {
        std::int32_t code;
        Rows rows;
    } cases[] = {
        {1, {"2", "4", "6", "1", "3", "5"}},   // by name
        {22, {"5", "1", "4", "6", "3", "2"}},  // treasury, largest first, equal ones in slot order
        {2, {"6", "5", "4", "3", "2", "1"}},   // outside the table: by slot, highest first
        {120, {"6", "5", "4", "3", "2", "1"}},
        {65, {"3", "6", "1", "4", "2", "5"}},  // code 10 for product 4: smallest first
        {76, {"2", "5", "1", "4", "3", "6"}},  // code 11 for product 4: largest first
    };
    for (const auto& c : cases) EXPECT_EQ(Fill(c.code), c.rows) << "code " << c.code;
    // Codes 10 and 11 take their product from the selected item, so 10 with product 4 gives the
    // same order as code 65 above. With product 0 the values run from -1 to -6, and largest first
    // means slots 1 to 6.
    TheInterface().selectedProductionItem = 4;
    EXPECT_EQ(Fill(10), (Rows{"3", "6", "1", "4", "2", "5"}));
    TheInterface().selectedProductionItem = 0;
    EXPECT_EQ(Fill(11), (Rows{"1", "2", "3", "4", "5", "6"}));
    TheInterface().selectedProductionItem = 0;
}

TEST_F(RegionPanelListTest, ThePinnedRegionComesFirstAndSkippedRegionsAreStillCounted) {
    // The reference is slot 4, so Bravo is pinned on top and the others follow by name.
    EXPECT_EQ(Fill(1, 1, 0, 0, 0, 4), (Rows{"4", "2", "6", "1", "3", "5"}));
    EXPECT_EQ(list_.FirstRow()->obSysuse, 0) << "the pinned row can be selected";
    // Skipping drops slots 3 and 2, whose treasuries are 0 and -5: a figure has to be above zero
    // to be listed.
    EXPECT_EQ(Fill(22, 0, 1), (Rows{"5", "1", "4", "6"}));
    EXPECT_EQ(Counts()[0], 6u) << "regions without money are counted, not listed";
}

TEST_F(RegionPanelListTest, RelationCodesJudgeAgainstTheReferenceRegion) {
    R(3).parentregion = 101;  // dependants of slot 1
    R(6).parentregion = 101;
    // Slot 2 depends on slot 4 and not on the reference, so it is missing under code 8 but stays
    // under code 7, which leaves out only the reference's own dependants, here slot 3.
    R(2).parentregion = 104;
    EXPECT_EQ(Fill(8, 0, 1), (Rows{"6", "3"}));
    EXPECT_EQ(Fill(8, 0, 1, 0, 0, 9), Rows{}) << "no region in the reference slot";
    // The relation is entered in the listed region's own set and names the reference slot, here 1.
    R(2).confirmedState.alliedSet.Add(1);
    R(3).confirmedState.alliedSet.Add(1);
    R(4).confirmedState.atWarSet.Add(1);
    EXPECT_EQ(Fill(5), (Rows{"2", "3"}));
    EXPECT_EQ(Fill(6), (Rows{"4"}));
    EXPECT_EQ(Fill(7), (Rows{"2"})) << "allied and not a dependant";
    // A negative reference slot gives an empty list, just as the empty slot 9 does.
    EXPECT_EQ(Fill(5, 0, 0, 0, 0, -1), Rows{});
}

TEST_F(RegionPanelListTest, GroupsByContinentHaveHeadersForEveryNamedContinent) {
    list_.headerScreen = &headerLayout_;
    EXPECT_EQ(Fill(1, 0, 0, 1), (Rows{"h0", "h1", "h2", "h3"})) << "none open";
    // The column is the continent plus one. The open group keeps the name order of code 1: Alpha,
    // Charlie, Echo, which are slots 2, 6 and 3.
    list_.SetSortColumn(3);  // continent 2
    EXPECT_EQ(Fill(1, 0, 0, 1), (Rows{"h0", "h1", "h2", "2", "6", "3", "h3"}));
    EXPECT_EQ(Counts()[0], 2u);
    EXPECT_EQ(Counts()[1], 0u);
    EXPECT_EQ(Counts()[2], 3u);
    EXPECT_EQ(Counts()[3], 1u);

    list_.headerScreen = nullptr;  // no header layout of any kind: the open group's rows alone
    EXPECT_EQ(Fill(1, 0, 0, 1), (Rows{"2", "6", "3"}));
}

TEST_F(RegionPanelListTest, GroupsByTheatreShowOnlyNamedTheatresWithRegions) {
    list_.headerScreen = &headerLayout_;
    // The map has to be sized before the loop below writes to its hundred hexes.
    ASSERT_EQ(NewMapOfSize(*world_, 10, 10), 0);
    // The upper five rows belong to theatre 1 and the lower five to theatre 4. Capitals in row 1
    // put slots 1 to 3 in the first, and those in row 8 put slots 4 to 6 in the second.
    for (int i = 0; i < 100; ++i) world_->hexes[i].theatreByte = std::uint8_t(i < 50 ? 1 : 4);
    StrSet(world_->theatres[1].name, "Front");
    // Theatre 2 has a name but no hexes, so it gets no header, unlike an empty continent.
    StrSet(world_->theatres[2].name, "Empty");
    StrSet(world_->theatres[4].name, "Rear");
    for (int slot = 1; slot <= 6; ++slot) {
        R(slot).confirmedState.capitalx = std::int16_t(slot);
        R(slot).confirmedState.capitaly = std::int16_t(slot <= 3 ? 1 : 8);
    }
    // Mode 3 groups by the theatre of the capital.
    EXPECT_EQ(Fill(1, 0, 0, 1, 3), (Rows{"h1", "h4"}));
    EXPECT_EQ(Counts()[1], 3u);
    EXPECT_EQ(Counts()[4], 3u);

    // Not grouped, filter 0x1: the regions present in the selected theatre.
    R(2).theatresPresent = 1u << 4;
    R(5).theatresPresent = 1u << 4 | 1u << 1;
    TheInterface().selectedTheatre = 4;
    list_.listFilter = 0x1;
    EXPECT_EQ(Fill(1), (Rows{"2", "5"}));
    list_.listFilter = 0x2;
    EXPECT_EQ(Fill(1), (Rows{"4", "6", "5"})) << "capitals in the theatre";
}

TEST_F(RegionPanelListTest, TheFilterWordLeavesOutDefunctAndMasteredRegions) {
    R(4).regionType = kRegionDefunct;
    // Bit 0x8 drops the defunct slot 4. The second word has 0x4 in its place, which brings slot 4
    // back and drops slot 6, whose parent is set.
    list_.listFilter = 0x80000008;
    EXPECT_EQ(Fill(1), (Rows{"2", "6", "1", "3", "5"}));
    R(6).parentregion = 101;
    list_.listFilter = 0x80000004;
    EXPECT_EQ(Fill(1), (Rows{"2", "4", "1", "3", "5"}));
}

TEST_F(RegionPanelListTest, FiguresNeedingAReferenceOrAProductGiveZeroWithoutOne) {
    Region& r = R(2);
    // 40000000 x 256 x 256 is far above INT_MAX, so the area has to stop at that limit instead of
    // wrapping round.
    r.landHexCount = 40'000'000;
    world_->mapHeader.hexScale = 256;
    EXPECT_EQ(RegionColumnValue(35, r, nullptr, 0), double(GetLandArea(r)));
    EXPECT_EQ(RegionColumnValue(35, r, nullptr, 0), double(INT_MAX)) << "the area saturates";
    r.productRecords[3].production = 9.0f;
    EXPECT_EQ(RegionColumnValue(12, r, nullptr, 3), 9.0);
    // Products run from 0 to 10, so 11 and -1 are the nearest values outside on either side; both
    // give 0 instead of reading beyond the records.
    EXPECT_EQ(RegionColumnValue(12, r, nullptr, 11), 0.0);
    EXPECT_EQ(RegionColumnValue(12, r, nullptr, -1), 0.0);
    EXPECT_EQ(RegionColumnValue(58, r, nullptr, 0), 0.0);
    EXPECT_EQ(RegionColumnValue(36, r, nullptr, 0), 0.0);
    // The same code gives 2 once a reference is passed, so the 0 above came from the missing
    // reference.
    EXPECT_EQ(RegionColumnValue(36, r, &R(1), 0), 2.0);
    EXPECT_EQ(RegionColumnValue(120, r, nullptr, 0), 2.0) << "by slot";
    // Slot 0 stands for no local region, which code 56 needs for its figure.
    world_->simulation.localSlot = 0;
    EXPECT_EQ(RegionColumnValue(56, r, nullptr, 0), 0.0) << "no local region";
}

}  // namespace
}  // namespace vt::test
