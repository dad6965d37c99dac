// The defence department's facility list: defence groups by movement type, theatre grouping, the
// summary row, the facilities of the selected hex selected, named hexes first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Places facilities of five classes on a small map and checks how FillDefencePanelList groups,
// counts, orders and selects them. The list's filter decides between grouping by defence kind and
// by theatre, its sort column opens one group, and the movement type passed to Fill decides which
// facilities qualify. Counts are read from the slot of the current panel, so lastPanelIndex has to
// be set before a fill. A summary row, found through its registered layout, comes ahead of the
// groups.
constexpr std::uint32_t kPanel = 60;
// The values run from 30 to 34 and index the world's class table, so they must stay below the
// unitClassCount of 100 set in SetUp.
enum : std::uint16_t { kAirDefence = 30, kAirBase, kNavalBase, kBunker, kNoSite };

class DefenceListTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, 20, 20), 0);
        // Hexes are stored row by row, 20 to a row, so rows 0 to 9 belong to theatre 3 and the
        // rest to theatre 7. A facility at (2, 15) has index 15 * 20 + 2 = 302 and falls in
        // theatre 7.
        for (int i = 0; i < 400; ++i) world_->hexes[i].theatreByte = std::uint8_t(i < 200 ? 3 : 7);
        world_->simulation.unitClassCount = 100;
        rowLayout_.root = MakeObject("ROW", Rect{0, 0, 90, 10});
        headerLayout_.root = MakeObject("HEADER", Rect{0, 0, 90, 8});
        summary_.root = MakeObject("SUMMARY", Rect{0, 0, 90, 12});
        StrSet(summary_.hapname, "DEF1_LB2_ALL");
        LinkIntoLayoutRegistry(&summary_);
        list_.obRect = Rect{0, 0, 100, 300};
        list_.owner = &screen_;
        list_.Build(100, 300);
        list_.rowScreen = &rowLayout_;
        list_.headerScreen = &headerLayout_;
        TheInterface().lastPanelIndex = kPanel;
        Class(kAirDefence, 0x4, 0x100, true).hostedTypes = 0x0080;
        Class(kAirBase, 0x4, 0x100, true).hostedTypes = 0x1;
        Class(kNavalBase, 0x4, 0, true).classFlags2 |= UnitClass::ClassFlag2::navalBase;
        Class(kBunker, 0x4, 0, false);
        Class(kNoSite, 0x1, 0, false);
    }
    void TearDown() override {
        list_.Clear(true);
        UnlinkFromLayoutRegistry(&summary_);
        for (HapScreen* s : {&rowLayout_, &headerLayout_, &summary_}) {
            delete s->root;
            s->root = nullptr;
        }
        TheInterface().lastPanelIndex = 0;
        // The pointer leads into the world's hexes and the interface state outlives the test, so
        // it is cleared before the world is freed.
        TheInterface().selectedHex = nullptr;
        world_.reset();
        SetCurrentWorld(nullptr);
        GuiTest::TearDown();
    }
    // Sets the traits shared by the facility classes and returns the entry, so the caller can add
    // hosted types or further flags. Without hosts the aircraft capacity is 0.
    UnitClass& Class(std::uint16_t index, std::uint8_t siteFlags, std::uint32_t classFlags, bool hosts) {
        UnitClass& c = world_->unitClasses[index];
        StrSet(c.name, "Defence");
        c.baseQuantity = 1;
        c.classFlags = UnitClass::ClassFlag::facility | classFlags;
        c.classFlags2 = UnitClass::ClassFlag2::base;
        c.complexKinds = siteFlags;
        c.aircraftCapacity = hosts ? 4 : 0;
        return c;
    }
    Unit* Facility(std::uint16_t cls, int x, int y) {
        Unit* u = NewRecord<Unit>();
        u->classId = cls;
        u->ownerSlot = 1;
        u->unitFlags = kUnitFacility;
        u->x = std::int16_t(x);
        u->y = std::int16_t(y);
        world_->units.PushBack(u);
        return u;
    }
    std::vector<std::int32_t> Fill(std::int32_t movementType) {
        TheInterface().FillDefencePanelList(&list_, 1, movementType);
        std::vector<std::int32_t> ids;
        // Headers are told from other rows by a nonzero obSysuse and written as -100 minus their
        // id, so the header of group 2 reads -102 and can't be taken for the summary row's 0 or 1.
        for (HapObject* r = list_.FirstRow(); r; r = r->next) ids.push_back(r->obSysuse ? -100 - r->obUdef : r->obUdef);
        return ids;
    }
    using Ids = std::vector<std::int32_t>;
    static std::int32_t Word(const Unit* u) { return std::int32_t(UnitInterfaceWord(u)); }
    const std::uint32_t* Counts() const { return TheInterface().panelGroupCounts[kPanel]; }

    std::unique_ptr<World> world_;
    RecordingScreen screen_;
    HapScreen rowLayout_, headerLayout_, summary_;
    OBLISTBOX list_;
};

TEST_F(DefenceListTest, TheMovementTypeSortsFacilitiesIntoTheDefenceGroups) {
    // The naval base and the class without a fitting site flag are there to be left out: neither
    // turns up in the three open groups below for movement type 1.
    Unit* site = Facility(kAirDefence, 2, 2);
    Unit* base = Facility(kAirBase, 3, 2);
    Facility(kNavalBase, 4, 2);
    Unit* bunker = Facility(kBunker, 5, 2);
    Facility(kNoSite, 6, 2);
    list_.listFilter = 7;
    // The sort column is the group number plus one, so column 1 opens group 0.
    list_.SetSortColumn(1);
    EXPECT_EQ(Fill(1), (Ids{1, -100, Word(site), -101, -102}));
    // Group 1 is closed in this fill, yet its air base is counted. The naval base isn't, which
    // keeps the count at 1.
    EXPECT_EQ(Counts()[1], 1u);
    list_.SetSortColumn(2);
    EXPECT_EQ(Fill(1), (Ids{1, -100, -101, Word(base), -102}));
    list_.SetSortColumn(3);
    EXPECT_EQ(Fill(1), (Ids{1, -100, -101, -102, Word(bunker)}));
    EXPECT_EQ(Fill(9), Fill(-1)) << "a movement type above 3 counts as none";
}

TEST_F(DefenceListTest, TheatreGroupingAndTheSummaryRow) {
    Unit* north = Facility(kAirDefence, 2, 2);  // theatre 3
    Facility(kAirDefence, 2, 15);               // theatre 7
    Unit* bunker = Facility(kBunker, 3, 3);
    // In this filter 0x100 asks for grouping by theatre and the low bit picks the air defence
    // group, so the bunker in theatre 3 has no row.
    list_.listFilter = 0x101;
    // Under theatre grouping the group number is the theatre number, so column 4 opens theatre 3.
    list_.SetSortColumn(4);
    EXPECT_EQ(Fill(1), (Ids{0, -103, Word(north), -107}));
    list_.listFilter = 0x102;
    Facility(kNavalBase, 4, 15);  // a base for no unit type
    // Theatre 3 is still the open group but holds no eligible base, so even its header is missing.
    // Theatres without a listed facility get none.
    EXPECT_EQ(Fill(-1), (Ids{1, -107})) << "the eligible bases, by theatre";
    // Filter 0 also groups by theatre but mixes the defence kinds, so site and bunker share
    // theatre 3. The naval base doesn't qualify for movement type 1, which leaves theatre 7 with a
    // count of 1.
    list_.listFilter = 0;
    EXPECT_EQ(Fill(1), (Ids{1, -103, Word(north), Word(bunker), -107}));
    EXPECT_EQ(Counts()[3], 2u);
    EXPECT_EQ(Counts()[7], 1u);
}

TEST_F(DefenceListTest, FacilitiesOnTheSelectedHexAreSelectedInTheOpenGroupOnly) {
    Unit* a = Facility(kBunker, 5, 5);
    Unit* b = Facility(kBunker, 5, 5);
    Unit* named = Facility(kBunker, 9, 9);
    // This facility was added last, so its place at the top comes from the hex name. Unnamed hexes
    // sort under "~~~", and '~' comes after the letters; a and b tie there and keep their scan
    // order.
    world_->hexes[9 * 20 + 9].SetName("Kestrel Point");
    TheInterface().selectedHex = &world_->hexes[5 * 20 + 5];
    list_.listFilter = 7;
    list_.SetSortColumn(3);
    EXPECT_EQ(Fill(0), (Ids{1, -102, Word(named), Word(a), Word(b)})) << "a named hex before \"~~~\"";
    std::vector<std::int32_t> selected;
    for (HapObject* r = list_.NextSelectedRow(nullptr); r; r = list_.NextSelectedRow(r)) selected.push_back(r->obUdef);
    EXPECT_EQ(selected, (Ids{Word(a), Word(b)}));
    // Group 0 is open and empty now, so the bunkers on the selected hex have no rows that could be
    // selected.
    list_.SetSortColumn(1);
    Fill(0);
    EXPECT_EQ(list_.NextSelectedRow(nullptr), nullptr);
}

}  // namespace
}  // namespace vt::test
