// The land department's site lists: site groups, the region filters and the check box, headers,
// text rows with hex names or positions, no selection after a refill.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "screens/game_ui.h"
#include "screens/hex_name_text.h"
#include "screens/interface_state.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Puts land sites on a narrow map and checks their grouping, the region filters and the text of
// their rows. A site's class flags decide its group, the list's sort column opens one group, and
// panelListMode loosens the region filters. The last argument of FillLandPanelLists chooses
// between plain text rows and rows from a registered layout, so tests that read texts pass 1.
// Counts are found under the panel index set in SetUp.
constexpr std::uint32_t kPanel = 40;

class LandSiteListTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // The map is 10 wide and 130 high, so y can reach three digits in the position texts. The
        // hex at (x, y) has index y * 10 + x.
        ASSERT_EQ(NewMapOfSize(*world_, 10, 130), 0);
        world_->simulation.unitClassCount = 100;
        header_.root = MakeObject("HEADER", Rect{0, 0, 90, 8});
        StrSet(header_.hapname, "LAN1_LB0");
        rows_.root = MakeObject("SITE", Rect{0, 0, 90, 10});
        StrSet(rows_.hapname, "LAN1_LB3");  // the rows of group 2
        LinkIntoLayoutRegistry(&header_);
        LinkIntoLayoutRegistry(&rows_);
        list_.obRect = Rect{0, 0, 100, 300};
        list_.owner = &screen_;
        list_.Build(100, 300);
        TheInterface().lastPanelIndex = kPanel;
        TheGameUi().panelListMode = 0;
        // A class index is 20 plus its site flags, giving 20, 21, 22 and 25. Site uses the same
        // sum, so it may be called only with these four flag values.
        for (std::uint8_t flags : {0x1, 0x2, 0x5, 0x0}) Class(std::uint16_t(20 + flags), flags);
    }
    void TearDown() override {
        list_.Clear(true);
        // The layouts are members of the fixture, so they leave the registry before their roots
        // are deleted and they themselves go away.
        UnlinkFromLayoutRegistry(&header_);
        UnlinkFromLayoutRegistry(&rows_);
        delete header_.root;
        delete rows_.root;
        header_.root = rows_.root = nullptr;
        TheInterface().lastPanelIndex = 0;
        TheGameUi().panelListMode = 0;
        world_.reset();
        SetCurrentWorld(nullptr);
        GuiTest::TearDown();
    }
    void Class(std::uint16_t index, std::uint8_t siteFlags) {
        UnitClass& c = world_->unitClasses[index];
        StrSet(c.name, "Site");
        c.baseQuantity = 1;
        c.classFlags = UnitClass::ClassFlag::facility;
        c.classFlags2 = UnitClass::ClassFlag2::complex;
        c.complexKinds = siteFlags;
    }
    Unit* Site(std::uint8_t siteFlags, int x, int y, std::uint8_t owner = 1, std::uint8_t origin = 1) {
        Unit* u = NewRecord<Unit>();
        u->classId = std::uint16_t(20 + siteFlags);
        u->unitFlags = kUnitFacility;
        u->x = std::int16_t(x);
        u->y = std::int16_t(y);
        u->ownerSlot = owner;
        u->originSlot = origin;
        world_->units.PushBack(u);
        return u;
    }
    const std::uint32_t* Counts() const { return TheInterface().panelGroupCounts[kPanel]; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (HapObject* r = list_.FirstRow(); r; r = r->next) {
            // The cast is unchecked and holds for text rows only. After a fill with layout rows,
            // look at the row's owner instead.
            if (r->obSysuse) out.push_back("h" + std::to_string(r->obUdef));
            else out.push_back(static_cast<OBSTRING*>(r->firstChild)->GetText());
        }
        return out;
    }

    std::unique_ptr<World> world_;
    RecordingScreen screen_;
    HapScreen header_, rows_;
    OBLISTBOX list_;
};

TEST_F(LandSiteListTest, SitesFallIntoTheirGroupsAndOnlyTheOpenOneHasRows) {
    // The higher group wins: this site also has bit 0, yet it is counted in group 2 and not in
    // group 0.
    Site(0x5, 5, 120);  // bits 0 and 2: group 2
    Site(0x5, 6, 3);
    Site(0x1, 2, 2);
    Site(0x0, 3, 3);    // group 3: counted, never shown
    TheInterface().FillLandPanelLists(&list_, 1, 1, 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"h0", "h1", "h2"})) << "three headers, none open";
    EXPECT_EQ(Counts()[0], 1u);
    EXPECT_EQ(Counts()[1], 0u);
    EXPECT_EQ(Counts()[2], 2u);
    EXPECT_EQ(Counts()[3], 1u);

    // Index 3 * 10 + 6 is the hex of the site at (6, 3). That site was added second, so its place
    // ahead of (5, 120) comes from having a name.
    world_->hexes[3 * 10 + 6].SetName("Old Harbour");
    list_.SetSortColumn(3);
    TheInterface().FillLandPanelLists(&list_, 1, 1, 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"h0", "h1", "h2", "Old Harbour", "X:005 Y:120"}))
        << "named hexes first";
    // A row is selected on purpose, so that finding none after the next fill means the selection
    // was dropped.
    list_.SelectRow(list_.rowContainer->lastChild, false, false);
    TheInterface().FillLandPanelLists(&list_, 1, 1, 0);
    // Three headers plus the two sites of group 2.
    EXPECT_EQ(list_.GetRowCount(), 5);
    EXPECT_EQ(list_.rowContainer->lastChild->owner, &rows_) << "layout rows of group 2";
    EXPECT_EQ(list_.NextSelectedRow(nullptr), nullptr) << "the list comes back with no row selected";
}

TEST_F(LandSiteListTest, TheRegionFiltersGiveWayToTheCheckBox) {
    Site(0x1, 1, 1, 1, 1);
    Site(0x1, 2, 1, 2, 1);  // another owner
    Site(0x1, 3, 1, 1, 3);  // another origin
    Site(0x1, 4, 1, 4, 4);
    // Reads the count of group 0 instead of its rows, so no group has to be opened.
    const auto listed = [&] {
        TheInterface().FillLandPanelLists(&list_, 1, 1, 1);
        return Counts()[0];
    };
    EXPECT_EQ(listed(), 1u);
    // With the owner filter gone, the site of owner 2 and origin 1 joins the first one. Mode 2
    // drops the origin filter too, which lets in the remaining two.
    TheGameUi().panelListMode = 1;
    EXPECT_EQ(listed(), 2u) << "only the origin filter";
    TheGameUi().panelListMode = 2;
    EXPECT_EQ(listed(), 4u);
}

TEST_F(LandSiteListTest, WithoutTheHeaderLayoutTheOpenGroupsRowsStillCome) {
    UnlinkFromLayoutRegistry(&header_);
    Site(0x2, 4, 4);
    list_.SetSortColumn(2);
    // With -1 for both regions, the site of region 1 is still listed.
    TheInterface().FillLandPanelLists(&list_, -1, -1, 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"X:004 Y:004"}));
    // Registered again because TearDown unlinks both layouts.
    LinkIntoLayoutRegistry(&header_);
}

TEST_F(LandSiteListTest, AHexNameTextIsCutTo47Characters) {
    Hex& hex = world_->hexes[7 * 10 + 2];
    hex.SetName(std::string(60, 'n').c_str());
    EXPECT_EQ(FormatHexNameText(*world_, hex), std::string(47, 'n'));
    // This is the last hex, index 1299. It has no name, so its position is written with both
    // numbers padded to three digits.
    EXPECT_EQ(FormatHexNameText(*world_, world_->hexes[129 * 10 + 9]), "X:009 Y:129");
}

}  // namespace
}  // namespace vt::test
