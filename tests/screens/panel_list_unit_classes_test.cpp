// The class lists of the defence and build panels: unit classes by movement type and kind,
// missiles by launch group, and facility classes by site group with the map editor's counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regions/research.h"
#include "screens/panel_list_services.h"
#include "screens/record_panel_list_fixture.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/record_heap.h"
#include "world/tech.h"

namespace vt::test {
namespace {

// Classes 35, 61 and 82 carry this bit to show that the unit, missile and facility lists all
// honour it.
constexpr std::uint32_t kNotListed = 0x1000000;  // classFlags2: kept off the order lists

// Fixture for the unit, missile and facility class lists. Tests write classes straight into the
// world's table, choose a panel state on TheInterface(), and let a Fill helper set filter and mode
// before reading back the ids. Classes start out known to regions 1 and 2, so a test takes
// knowledge away to make one unusable. Units and projects are records that the world's lists hold
// once they are pushed there.
class ClassListTest : public RecordPanelListTest {
protected:
    void SetUp() override {
        RecordPanelListTest::SetUp();
        world_->simulation.unitClassCount = 100;
        world_->simulation.techCount = 20;
        // Both regions get the same tech level, so it can't explain a difference between their
        // lists.
        R(1).techlevel = 120.0f;
        R(2).techlevel = 120.0f;
    }
    void TearDown() override {
        // Tests here push projects by hand, so the lists are emptied before the base fixture goes.
        for (IntrusiveList<ResearchProject>& l : world_->researchLists) l.FreeAll();
        RecordPanelListTest::TearDown();
    }
    // A named class in use, known to regions 1 and 2.
    UnitClass& MakeClass(int index, std::uint8_t kind, std::uint8_t category) {
        UnitClass& c = world_->unitClasses[index];
        StrSet(c.name, ("Class" + std::to_string(index)).c_str());
        c.kind = kind;
        c.category = category;
        c.baseQuantity = 1;
        c.knownBy.Add(1);
        c.knownBy.Add(2);
        return c;
    }
    // Kind and category are 0 and classFlags is overwritten, leaving the facility flag alone. The
    // site bits choose the groups: 0x1 is group 0, 0x2 and 0x8 are group 1, 0x4 is group 2, and no
    // bit at all is group 3.
    UnitClass& MakeFacility(int index, std::uint8_t siteFlags) {
        UnitClass& c = MakeClass(index, 0, 0);
        c.classFlags = UnitClass::ClassFlag::facility;
        c.complexKinds = siteFlags;
        return c;
    }
    // Mode 1 is the default so that, within a kind, the highest index comes first and the expected
    // order doesn't depend on names or scores.
    std::vector<std::int32_t> FillClasses(std::uint32_t filter, std::uint32_t mode = 1) {
        list_.listFilter = filter;
        list_.listMode = mode;
        TheInterface().FillUnitClassList(&list_);
        return Ids();
    }
    // The mode is set on every call, so a listMode chosen by a test doesn't survive into a
    // facility fill.
    std::vector<std::int32_t> FillFacilities(std::uint32_t filter, std::int32_t grouped = 0) {
        list_.listFilter = filter;
        list_.listMode = 1;  // highest index first
        TheInterface().FillFacilityClassList(&list_, grouped);
        return Ids();
    }
    // Only the coordinates tie the unit to a hex; nothing is written to the hex itself, and its
    // owner may differ from the unit's. A unit in reserve is one whose confirmed order state
    // carries the inactive bit.
    Unit* PlaceUnit(std::uint16_t cls, std::uint8_t owner, int x, int y, bool reserve = false) {
        Unit* u = NewRecord<Unit>();
        u->classId = cls;
        u->ownerSlot = owner;
        u->x = std::int16_t(x);
        u->y = std::int16_t(y);
        if (reserve) u->confirmedOrder.orderState |= kOrderStateInactive;
        world_->units.PushBack(u);
        return u;
    }
};

TEST_F(ClassListTest, AGroupedListShowsTheKindsOfItsMovementType) {
    MakeClass(20, 7, 1);
    MakeClass(21, 9, 1);
    MakeClass(22, 8, 1);   // kind 8: the missile branch, whatever its category
    MakeClass(23, 16, 3);  // a submarine counts with the sea kinds
    MakeClass(24, 15, 2);
    list_.headerScreen = &headerLayout_;
    list_.SetSortColumn(8);  // kind 7 open
    InterfaceState& ui = TheInterface();
    ui.defenceCategory = 1;
    FillClasses(0x1);
    // Kind 9 is closed, so class 21 has no row, though it is counted below. There is no h8 because
    // the air list skips the missile kind.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h7", "20", "h9", "h10", "h11", "h12", "h13", "h14"}));
    EXPECT_EQ(Counts()[9], 1u);
    EXPECT_EQ(Counts()[8], 0u) << "a kind-8 class is never in the air list";

    ui.defenceCategory = 2;
    list_.SetSortColumn(17);  // kind 16 open
    FillClasses(0x1);
    // Class 23 has category 3 but still lands under h16: for a submarine the kind decides, not the
    // category.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h15", "h16", "23", "h17", "h18", "h19", "h20"}));
    EXPECT_EQ(Counts()[15], 1u);

    // A movement type outside 0..3 (a panel value from a layout) or no viewed region: nothing.
    for (const std::int32_t m : {-1, 4, 1000}) {
        ui.defenceCategory = m;
        EXPECT_TRUE(FillClasses(0x1).empty()) << m;
    }
    // Back to a valid movement type, so the empty lists below come from the slot alone.
    ui.defenceCategory = 1;
    for (const std::int32_t slot : {-1, 5, 256}) {
        ui.contextRegionSlot = slot;
        FillClasses(0x1);
        // The list itself is checked because even the headers must be gone. 256 would become slot
        // 0 if it were cut to a byte.
        EXPECT_TRUE(list_.IsEmpty()) << slot;
    }
}

TEST_F(ClassListTest, AnUngroupedListKeepsItsKindUnlessEveryKindIsAsked) {
    MakeClass(30, 3, 0);
    MakeClass(31, 0, 0);
    MakeClass(32, 5, 0);
    MakeClass(33, 0, 0);
    MakeClass(34, 3, 0).knownBy.Remove(1);  // not usable by the viewed region
    MakeClass(35, 3, 0).classFlags2 |= kNotListed;
    MakeClass(36, 0, 0).classFlags = UnitClass::ClassFlag::facility;
    // This is the one kind an ungrouped list keeps when filter bit 0x10 is absent.
    TheInterface().branchClass[0] = 3;
    // 0x10 lets in kinds 0, 3 and 5. Class 34 is out because region 1 doesn't know it, 35 because
    // of its flag and 36 because it is a facility.
    EXPECT_EQ(FillClasses(0x11), (std::vector<std::int32_t>{33, 31, 30, 32})) << "by kind, then highest index";
    EXPECT_EQ(FillClasses(0x1), (std::vector<std::int32_t>{30}));
    EXPECT_EQ(FillClasses(0x30), (std::vector<std::int32_t>{36})) << "facilities only with 0x20";
}

TEST_F(ClassListTest, TheSelectedTechKeepsOnlyTheClassesThatNameIt) {
    world_->techs[5].defined = 1;
    world_->techs[5].knownBy.Add(1);
    world_->techs[6].defined = 1;
    MakeClass(40, 2, 0).prerequisites[0] = 5;
    MakeClass(41, 2, 0).prerequisites[1] = 5;
    MakeClass(42, 2, 0);
    InterfaceState& ui = TheInterface();
    ui.branchClass[0] = 2;
    ui.panelTech = 5;
    // Bit 0x80 applies the tech selection, and it matches either prerequisite place: class 40 uses
    // the first and class 41 the second.
    EXPECT_EQ(FillClasses(0x88), (std::vector<std::int32_t>{41, 40}));
    // Without 0x80 the selected tech is ignored, so class 42, which names no tech, appears too.
    EXPECT_EQ(FillClasses(0x9), (std::vector<std::int32_t>{42, 41, 40}));
    for (const std::int32_t s : {6, 0, -5, 2048, 99999}) {
        // Tech 6 exists but no class names it. 0 would match the free places of class 42 if it
        // were taken as a tech.
        ui.panelTech = s;
        EXPECT_TRUE(FillClasses(0x88).empty()) << s;
    }
}

TEST_F(ClassListTest, ScoresAreTheLocalRegionsAndProjectsMarkClassesInResearch) {
    // The weighting of kind 1 rates reaction: up for the local region's mix, down for region 2's.
    world_->unitWeighting[2].weights[2] = 1.0f;
    world_->unitWeighting[3].weights[2] = -1.0f;
    // Region 2 gets a different mix, so its scores would reverse the order to 50, 52, 51.
    R(2).pendingState.orderPercents[0] = 100;
    MakeClass(50, 1, 0).reaction = 5;
    MakeClass(51, 1, 0).reaction = 9;
    MakeClass(52, 1, 0).reaction = 7;
    InterfaceState& ui = TheInterface();
    ui.branchClass[0] = 1;
    ui.contextRegionSlot = 2;
    // Region 2 is the one viewed, yet the list runs by reaction 9, 7, 5, which is the local
    // region's scoring.
    EXPECT_EQ(FillClasses(0x1, 0), (std::vector<std::int32_t>{51, 52, 50}));

    ui.contextRegionSlot = 1;
    UnitClass& unknown = MakeClass(53, 1, 0);
    // Region 2 still knows the class; what counts is that region 1, viewed here, doesn't and has
    // it in research.
    unknown.knownBy.Remove(1);
    ResearchProject* project = NewRecord<ResearchProject>();
    project->kind = ResearchProject::kUnitDesign;
    project->item = 53;
    world_->researchLists[1].PushBack(project);
    EXPECT_EQ(FillClasses(0x4), (std::vector<std::int32_t>{53}));
    // The cancelled project stays in the list, so the fill must test the flag and not just look
    // for a project with this item.
    project->pendingFlags = ResearchProject::cancelledFlag;
    EXPECT_TRUE(FillClasses(0x4).empty());
}

TEST_F(ClassListTest, MissilesAreListedInEveryLaunchGroupTheirBitsName) {
    NamedLayout("DEF2_5_LB1");
    UnitClass& both = MakeClass(60, 8, 0);
    both.classFlags = UnitClass::ClassFlag::missile;
    // 0x9 has bits 0 and 3 set, which puts the class in launch groups 0 and 3.
    both.carrierMask = 0x9;
    UnitClass& hidden = MakeClass(61, 8, 0);
    hidden.classFlags = UnitClass::ClassFlag::missile;
    hidden.carrierMask = 0x9;
    hidden.classFlags2 = kNotListed;
    MakeClass(62, 8, 0).carrierMask = 0x1;  // not a missile class
    list_.listFilter = 0x1;
    list_.SetSortColumn(4);  // group 3 open
    TheInterface().FillDefenceSubPanelList(&list_, &rowLayout_);
    // Class 60 is in two groups but has one row, since only group 3 is open; the counts below show
    // both.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h1", "h2", "h3", "60", "h4"}));
    EXPECT_EQ(Counts()[0], 1u);
    EXPECT_EQ(Counts()[3], 1u);
    TheInterface().FillDefenceSubPanelList(&list_, nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h1", "h2", "h3", "h4"})) << "no row layout: headers alone";
}

// Test double that logs the arguments of the department question and says yes to kind 4 only, so a
// test can check both what was asked and that the answer was obeyed.
class DepartmentDouble final : public PanelListServices {
public:
    std::vector<std::int32_t> products, lists;
    bool ClassServesDepartment(const UnitClass& cls, std::int32_t product, std::int32_t listIndex) override {
        products.push_back(product);
        lists.push_back(listIndex);
        return cls.kind == 4;
    }
};

TEST_F(ClassListTest, TheEditorListsEveryFacilityAndCountsTheUnitsAroundTheSelectedHex) {
    SetGameUiMode(kGameUiMapEditor);
    MakeFacility(70, 0x1);
    MakeFacility(71, 0x4);
    MakeFacility(72, 0x0).prerequisites[0] = 5;  // a prerequisite nobody knows
    world_->techs[5].defined = 1;
    MakeClass(73, 0, 0);  // no facility
    InterfaceState& ui = TheInterface();
    // The editor applies no prerequisite test, so class 72 is listed although its tech is unknown.
    EXPECT_EQ(FillFacilities(0x11), (std::vector<std::int32_t>{72, 71, 70}));
    EXPECT_TRUE(FillFacilities(0x41).empty()) << "no hex selected: nothing counted";

    // By default a unit counts when its hex has the owner and the presence bits of the selected
    // hex. That admits (5,5) and (6,6), but not (7,7), whose owner differs, nor (8,8), whose bits
    // differ.
    Hex* selected = HexAt(*world_, 5, 5);
    selected->ownerSlot = 1;
    HexAt(*world_, 6, 6)->ownerSlot = 1;  // same presence bits (none), same owner
    HexAt(*world_, 7, 7)->ownerSlot = 2;
    ui.selectedHex = selected;
    PlaceUnit(71, 1, 5, 5);
    PlaceUnit(71, 1, 6, 6);
    Hex* other = HexAt(*world_, 8, 8);     // other presence bits
    other->ownerSlot = 1;
    other->presenceBits = 0x1;
    PlaceUnit(71, 1, 8, 8);
    PlaceUnit(70, 1, 5, 5, true);          // in reserve
    PlaceUnit(70, 2, 7, 7);                // another owner's hex
    PlaceUnit(72, 1, 0, 0);                // not on the map
    PlaceUnit(72, 1, 5, 5)->unitFlags |= kUnitDestroyed;
    PlaceUnit(72, 1, 5, 5)->unitFlags |= kUnitUnregistered;
    EXPECT_EQ(FillFacilities(0x41), (std::vector<std::int32_t>{71})) << "only classes with active units";
    // Of three units of class 71, the one at (8,8) is left out.
    EXPECT_EQ(world_->unitClasses[71].localActive, 2);
    EXPECT_EQ(world_->unitClasses[70].localActive, 0);
    EXPECT_EQ(world_->unitClasses[70].localReserve, 1);
    EXPECT_EQ(world_->unitClasses[72].localActive, 0);
    EXPECT_EQ(FillFacilities(0x11), (std::vector<std::int32_t>{72, 71, 70}));

    // Presence bits still have to match, so (7,7) comes in and gives class 70 its active unit,
    // while (8,8) stays out.
    TheGameUi().panelListMode = 1;  // every owner counts
    EXPECT_EQ(FillFacilities(0x41), (std::vector<std::int32_t>{71, 70}));
    EXPECT_EQ(world_->unitClasses[70].localActive, 1);
    // The presence bits no longer matter either, so (8,8) raises class 71 from 2 to 3.
    TheGameUi().panelListMode = 2;  // and every hex
    FillFacilities(0x41);
    EXPECT_EQ(world_->unitClasses[71].localActive, 3);

    // A running game keeps the counters the day wrote, and the prerequisite tests apply.
    SetGameUiMode(kGameUiRunning);
    // A value no count of the placed units could give, so a recount would be noticed.
    world_->unitClasses[70].localActive = 9;
    EXPECT_EQ(FillFacilities(0x11), (std::vector<std::int32_t>{71, 70}));
    EXPECT_EQ(world_->unitClasses[70].localActive, 9);
}

TEST_F(ClassListTest, ARunningGameListsWhatTheViewedRegionMayBuild) {
    MakeFacility(0, 0x1).knownBy.Remove(1);  // class 0 skips the region tests
    world_->techs[5].defined = 1;
    MakeFacility(80, 0x1).prerequisites[1] = 5;
    MakeFacility(81, 0x1).knownBy.Remove(1);
    MakeFacility(82, 0x1).classFlags2 |= kNotListed;
    MakeFacility(83, 0x1);
    MakeFacility(90, 0x1);  // beyond the loaded count
    // Lowered after class 90 was written, which leaves a complete class just past the end.
    world_->simulation.unitClassCount = 85;
    InterfaceState& ui = TheInterface();
    EXPECT_EQ(FillFacilities(0x10), (std::vector<std::int32_t>{83, 0}));
    world_->techs[5].knownBy.Add(1);
    EXPECT_EQ(FillFacilities(0x10), (std::vector<std::int32_t>{83, 80, 0}));
    ui.contextRegionSlot = -1;  // no region to test
    // Slot -1 drops the knowledge and count tests, so 81 and 90 come in; class 82 is still held
    // back by its flag.
    EXPECT_EQ(FillFacilities(0x10), (std::vector<std::int32_t>{90, 83, 81, 80, 0}));
    for (const std::int32_t slot : {5, 256, 1000}) {
        ui.contextRegionSlot = slot;
        // A slot that is set but names no region is not treated like -1: it lists nothing, not
        // even class 0.
        EXPECT_TRUE(FillFacilities(0x10).empty()) << slot;
    }
}

TEST_F(ClassListTest, SiteGroupsAndTheDepartmentFilter) {
    MakeFacility(1, 0x3);  // groups 0 and 1
    MakeFacility(2, 0x8);  // group 1
    MakeFacility(3, 0x0);  // group 3
    MakeFacility(4, 0x4).kind = 4;
    list_.headerScreen = &headerLayout_;
    list_.SetSortColumn(2);  // group 1
    FillFacilities(0xf00, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h1", "2", "1", "h2", "h3"}));
    EXPECT_EQ(Counts()[0], 1u);
    // Class 1 has bits 0x1 and 0x2 and counts in groups 0 and 1, so the four facilities add up to
    // five.
    EXPECT_EQ(Counts()[1], 2u);
    EXPECT_EQ(Counts()[2], 1u);
    EXPECT_EQ(Counts()[3], 1u);
    // The rest of the test needs a flat list, so the header layout and the open group are put
    // back.
    list_.headerScreen = nullptr;
    list_.SetSortColumn(1);
    list_.listMode = 0;

    DepartmentDouble departments;
    // Declared after the double it refers to, so it is destroyed first and never outlives it.
    ScopedPanelListServices scope(departments);
    InterfaceState& ui = TheInterface();
    ui.selectedProductionItem = 6;
    for (const std::int32_t d : {0, 8}) {
        ui.currentDepartment = d;
        EXPECT_TRUE(FillFacilities(0x20).empty()) << d;
    }
    // Departments 0 and 8 are turned away before the service is asked.
    EXPECT_TRUE(departments.lists.empty());
    ui.currentDepartment = 3;
    EXPECT_EQ(FillFacilities(0x20), (std::vector<std::int32_t>{4}));
    // Department 3 is passed on as list index 2, one less. The vector holds four copies of 2, one
    // for each facility.
    EXPECT_EQ(departments.lists, (std::vector<std::int32_t>(4, 2)));
    EXPECT_EQ(departments.products, (std::vector<std::int32_t>(4, 6)));
}

}  // namespace
}  // namespace vt::test
