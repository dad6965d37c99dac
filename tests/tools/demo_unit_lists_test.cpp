// The demo world after 30 days, its unit lists filled on plain panels: every row names a live unit
// of the region the panel shows (or a unit group of the player's), and the lists hold as many rows
// as their group counters count.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gui/box.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/panel_list_units.h"
#include "sim_runner.h"
#include "tools/demo_launch.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

// Runs the demo game for thirty days, then fills one list box through the interface's different
// list fillers and checks the rows against the world. The test first works out from the world
// which units should appear, then compares that with the row ids and with the per-group counters
// that the fillers leave in the interface state. The fixture supplies the list box, its row
// layouts and the panel index under which those counters are read. Each fill depends on the
// filter, tab and context region set just before it, so the order of the steps matters.
constexpr std::uint32_t kPanel = 43;

// A bare one-box screen to serve as a row template. It owns its root box. Only a layout given a
// name enters the layout registry, where it can be found by that name.
struct Layout {
    HapScreen screen;
    explicit Layout(const char* name = nullptr) {
        screen.root = new OBBOX;
        screen.root->obRect = Rect{0, 0, 300, 16};
        if (name) {
            StrSet(screen.hapname, name);
            LinkIntoLayoutRegistry(&screen);
        }
    }
    ~Layout() {
        // Unlinked before the root is deleted, so the registry never holds a screen whose root is
        // gone. An unnamed layout was never linked and skips this.
        if (screen.hapname) UnlinkFromLayoutRegistry(&screen);
        delete screen.root;
        screen.root = nullptr;
    }
};

class DemoUnitListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        list_.obRect = Rect{0, 0, 300, 400};
        list_.Build(300, 400);
        list_.rowScreen = &row_.screen;
        list_.headerScreen = &header_.screen;
        // The same index is used by Counts(), so the test reads the counters of the panel the
        // fillers are told is current.
        TheInterface().lastPanelIndex = kPanel;
    }
    void TearDown() override {
        list_.Clear(true);
        delete list_.savedIds;
        list_.savedIds = nullptr;
        TheInterface().lastPanelIndex = 0;
    }
    // The ids of the item rows (headers left out).
    std::vector<std::int32_t> ItemIds() const {
        // Ids come back in row order. For unit lists an id is the word that ResolveUnitWord turns
        // back into a unit; for the group list it is the group's number.
        std::vector<std::int32_t> ids;
        for (HapObject* r = list_.FirstRow(); r; r = r->next)
            if (r->obSysuse == 0) ids.push_back(r->obUdef);
        return ids;
    }
    // Points into the live interface state, so the values change with the next fill; compare them
    // before filling again.
    static const std::uint32_t* Counts() { return TheInterface().panelGroupCounts[kPanel]; }

    // Declared before list_, so they are destroyed after it and the list's row and header pointers
    // stay valid for its whole life. groupRow_ is never handed to the list here, only registered
    // under its name.
    Layout row_, header_, groupRow_{"UNI1_LB2"};
    OBLISTBOX list_;
};

TEST_F(DemoUnitListsTest, AfterThirtyDaysEveryRowNamesALiveUnitOfTheRegionShown) {
    const DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    ASSERT_EQ(RunWholeDays(30), 0);
    EndRun();
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    const std::int32_t slot = world.simulation.localSlot;
    ui.contextRegionSlot = slot;

    // The region's units the general list shows, active and in reserve, every kind open.
    int expected = 0;
    std::vector<Unit*> own;
    for (Unit* unit : world.units) {
        if (unit->ownerSlot != slot || (unit->unitFlags & (kUnitMissile | kUnitFacility | kUnitDestroyed | kUnitCovert)))
            continue;
        if (unit->classId == 0 || (unit->confirmedOrder.orderState & kOrderStateIncomplete)) continue;
        const UnitClass* c = UnitClassAt(unit->classId);
        // Kinds 0 to 21 pass, matching the 22 counters summed below.
        if (!c || c->kind >= 22) continue;
        ++expected;
        own.push_back(unit);
    }
    // Three is also the number of units the group step below needs.
    ASSERT_GE(expected, 3) << "the demo's region has units in play";
    list_.listFilter = 0x60;
    list_.sortColumn[0] = 0xFF;
    ui.FillUnitList(&list_, 1);
    std::vector<std::int32_t> ids = ItemIds();
    EXPECT_EQ(int(ids.size()), expected);
    std::uint32_t counted = 0;
    for (int k = 0; k < 22; ++k) counted += Counts()[k];
    EXPECT_EQ(counted, std::uint32_t(expected));
    // A set drops repeats: ids a, b, b would give 3 rows but 2 distinct ids, so equal sizes prove
    // that no unit is listed twice.
    std::set<std::int32_t> distinct;
    for (const std::int32_t id : ids) {
        const Unit* unit = ResolveUnitWord(std::uint32_t(id));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->ownerSlot, slot);
        EXPECT_FALSE(IsDestroyed(*unit));
        distinct.insert(id);
    }
    EXPECT_EQ(distinct.size(), ids.size());

    // A unit group of three of them, and the units panel with its four headers.
    int grouped = 0;
    for (Unit* unit : own)
        if (grouped < 3 && !IsInOffMapCarrier(*unit)) {
            unit->group = 7;
            ++grouped;
        }
    ASSERT_EQ(grouped, 3);
    list_.listMode = 0;
    list_.listFilter = 0xF4;
    // The column number is the tab's index plus one, so 4 opens tab 3.
    list_.SetSortColumn(3 + 1);
    ui.FillUnitGroupList(&list_, 1);
    EXPECT_EQ(ItemIds(), (std::vector<std::int32_t>{7}));
    EXPECT_EQ(ui.unitGroups[7].memberCount, 3);
    const auto offMap = std::count_if(own.begin(), own.end(), [](const Unit* u) { return IsInOffMapCarrier(*u); });
    // Together these two counters hold every expected unit except those in off-map carriers.
    EXPECT_EQ(Counts()[1] + Counts()[2], std::uint32_t(expected - offMap));
    int headers = 0;
    for (HapObject* r = list_.FirstRow(); r; r = r->next) headers += r->obSysuse != 0;
    EXPECT_EQ(headers, 4);

    // The units on the hex of one of them, as the hex's screens list them.
    Unit* placed = nullptr;
    // There is no break, so the last placed unit that is not carried is the one used.
    for (Unit* unit : own)
        if (unit->IsPlaced() && !IsCarried(*unit)) placed = unit;
    ASSERT_NE(placed, nullptr);
    Hex* hex = HexAtPacked(world, placed->PackedPosition());
    ASSERT_NE(hex, nullptr);
    ui.contextRegionSlot = -1;
    list_.listFilter = 0x8001;
    ui.FillUnitPanelList(&list_, hex);
    ids = ItemIds();
    // Other units may share the hex, so the test asks only that this one is present, then that
    // each row's unit stands at the same position.
    EXPECT_NE(std::find(ids.begin(), ids.end(), std::int32_t(UnitInterfaceWord(placed))), ids.end());
    for (const std::int32_t id : ids) {
        const Unit* unit = ResolveUnitWord(std::uint32_t(id));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->PackedPosition(), placed->PackedPosition());
    }

    // The launch stock and the units in production of the region: live units only.
    ui.contextRegionSlot = slot;
    list_.listFilter = 0x1F;
    for (int g = 0; g < 5; ++g) {
        list_.SetSortColumn(std::uint8_t(g + 1));
        ui.FillLaunchStockList(&list_);
        // An empty group passes too, with no rows and a counter of 0.
        EXPECT_EQ(ItemIds().size(), Counts()[g]) << "launch group " << g;
        for (const std::int32_t id : ItemIds()) EXPECT_NE(ResolveUnitWord(std::uint32_t(id)), nullptr);
    }
    list_.listFilter = 1;
    for (int category = 0; category < 4; ++category) {
        ui.defenceCategory = category;
        // Tab 1 is open for each category, hence the comparison with counter 1 each time.
        list_.SetSortColumn(1 + 1);
        ui.FillUnitsInProductionList(&list_);
        EXPECT_EQ(ItemIds().size(), Counts()[1]) << "category " << category;
        for (const std::int32_t id : ItemIds()) EXPECT_NE(ResolveUnitWord(std::uint32_t(id)), nullptr);
    }

    // The world and interface outlive the fixture, so the group numbers, context and handles set
    // here are cleared for whatever runs next in the process.
    for (Unit* unit : own) unit->group = 0;
    ui.ReleaseUnitListsAndGroups();
    ui.contextRegionSlot = 0;
    ui.defenceCategory = 0;
    ClearInterfaceHandles();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
