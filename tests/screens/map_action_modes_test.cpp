// The map action modes: which modes stay after a click, the commands each click posts (and when it
// posts none), the local map markers, the nearest construction unit, builds at a base, the
// placement of facilities and roads, the default product of a placement, and the two tests the
// map's action-mode marker shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/hotspot.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_actions.h"
#include "screens/map_editor_brush.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "support/finish_load_support.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_tables.h"
#include "world/hex.h"

namespace vt {
namespace {

// The packed form in which the interface, the commands and the recorded calls hold a map position.
std::uint32_t P(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

// Replaces the services a map action calls and writes each call down as text. The tests can thus
// check which calls were made, in what order and with what arguments, without any menus or unit
// building behind them.
class RecordingMapActionServices : public MapActionServices {
public:
    std::vector<std::string> calls;
    // The answer to every build check, whatever the hex. A test sets it to false to have a click
    // refused.
    bool buildable = true;
    void ClosePopupMenus() override { calls.push_back("close"); }
    void ClearSelection() override { calls.push_back("clear"); }
    bool FacilityBuildableAt(Hex&, std::uint8_t slot, std::uint32_t classId) override {
        // Only the slot and the class are written down, not the hex, so checks of different hexes
        // read the same.
        calls.push_back("check " + std::to_string(slot) + " " + std::to_string(classId));
        return buildable;
    }
    void RequestUnitBuild(std::uint32_t classId, std::int32_t count) override {
        calls.push_back("build " + std::to_string(classId) + " x" + std::to_string(count));
    }
    void BuildAndPlaceUnit(Region& owner, std::uint32_t classId, std::uint32_t hex) override {
        calls.push_back("place " + std::to_string(owner.slotIndex) + " " + std::to_string(classId) + " " +
                        std::to_string(hex));
    }
};

// A flat copy of one queued command with its first four arguments. The default comparison lets a
// test compare the whole queue in one expression.
struct Posted {
    std::uint32_t code, slot, position, a0, a1, a2, a3;
    bool operator==(const Posted&) const = default;
};

constexpr int kBaseClass = 30;
constexpr int kAirClass = 31;
constexpr int kTankClass = 32;
constexpr int kComplexClass = 40;
constexpr int kFactoryClass = 41;
constexpr int kOrder = 20;

// Sets up a small land map on which the player is region 1, with regions 2 and 3 as others and a
// record in slot 0 for unowned land. Tests arm a mode, click on a hex and then look at the command
// queue, the recorded service calls and the interface state.
class MapActionTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(20, 20);
        FillMap(test::kLandTerrain, 1);
        AddRegion(100, 0);
        // The array is indexed by slot, so its entry 0 stays null although a region exists there.
        for (int slot = 1; slot <= 3; ++slot) local_[slot] = AddRegion(100 + slot, slot);
        // The slot and the region pointer both name the local player and have to agree.
        world().simulation.localSlot = 1;
        world().localRegion = local_[1];
        world().simulation.unitClassCount = kUnitClassCount;
        AddClass(int(kConstructionUnitClass));
        AddClass(kTankClass);
        AddClass(kAirClass, 0, 1);
        UnitClass& base = AddFacilityClass(kBaseClass);
        // The class flag, room in the garrison and a mask of hosted types together make this class
        // a base that can take the tank. The hosting test changes these fields one at a time.
        base.classFlags2 |= UnitClass::ClassFlag2::base;
        base.garrisonSize = 4;
        base.hostedTypes = 0x7F;
        AddFacilityClass(kComplexClass);
        AddFacilityClass(kFactoryClass);
        // The linear flag sets the road apart from the other facility classes.
        AddFacilityClass(int(kRoadClass)).classFlags2 |= UnitClass::ClassFlag2::linear80;
        StrSet(world().orderRows[kOrder].name, "Build");
        world().orderRows[kOrder].bytes28[0] = 1;  // own hexes
        SetGameUiMode(kGameUiRunning);
        // Installed only now and removed in TearDown. The recorder has to outlive it, which the
        // order of the members also ensures.
        scoped_ = std::make_unique<ScopedMapActionServices>(services);
        options_ = TheOptions();
        ResetModes();
    }
    // The command queue is part of the world, so it is emptied before the base fixture goes. The
    // modes and options are shared by the whole program and would otherwise carry over into the
    // next test.
    void TearDown() override {
        ResetModes();
        TheOptions() = options_;
        ClearCommandList(world().commandQueue);
        SetGameUiMode(kGameUiMenus);
        scoped_.reset();
        ClearInterfaceHandles();
        FinishLoadTestBase::TearDown();
    }
    // Writes the fields directly instead of cancelling the mode, so it records no service call and
    // asks for no refresh. A new field of mode state has to be added here, or it would leak from
    // one test into the next.
    static void ResetModes() {
        GameUi& ui = TheGameUi();
        ui.mapActionMode = ui.placementActive = ui.linkPathActive = ui.actionTargetLine = ui.chosenOrder = 0;
        ui.actionOriginHex = ui.actionArgument = ui.actionUnit = 0;
        ui.placementPath = PlacementPath{};
        ui.quietNews = 0;
        TheMapView().placementActive = TheMapView().placementClass = TheMapView().placementProduct = 0;
        TheMapEditorBrush().placementClass = 0;
        TheInterface().refreshFlag = 0;
    }

    void Select(int x, int y) { world().simulation.selectedHex = HexCoord(std::uint16_t(x), std::uint16_t(y)); }
    // A click on (x, y): the map selects the hex, then applies the mode.
    void Click(int x, int y) {
        Select(x, y);
        ApplyMapActionAtHex(P(x, y));
    }
    // Reads the queue without emptying it, so the result covers all commands posted since the test
    // began.
    std::vector<Posted> Commands() {
        std::vector<Posted> out;
        for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
            const GameCommand& c = *n->command;
            out.push_back({c.code, c.regionSlot, c.position, c.args[0], c.args[1], c.args[2], c.args[3]});
        }
        return out;
    }
    // An idle construction unit of `owner` on (x, y).
    Unit* Worker(std::uint32_t id, int x, int y, int owner = 1) {
        // Adding a unit and linking it to its hex are two steps, and a worker gets both.
        Unit* u = AddUnit(id, int(kConstructionUnitClass), x, y, owner);
        HexAtXY(x, y).LinkUnit(u);
        return u;
    }
    // Counts the markers in one region's own list; each region has a separate one.
    int Markers(int slot) { return int(world().hotspotLists[slot].Count()); }

    Region* local_[4] = {};
    RecordingMapActionServices services;

private:
    std::unique_ptr<ScopedMapActionServices> scoped_;
    Options options_{};
};

TEST_F(MapActionTest, ArmingClosesMenusClearsTheSelectionAndAimsOnlyModesOneAndSix) {
    struct Case {
        // The mode asked for, the mode expected to be stored, and whether aiming is expected to be
        // on.
        std::int32_t mode, kept, aimed;
    };
    for (const Case& c : {Case{1, 1, 1}, Case{6, 6, 1}, Case{4, 4, 0}, Case{9, 9, 0}, Case{10, 0, 0}, Case{-3, 0, 0}}) {
        // Each arming has to close the menus and clear the selection itself, including one with an
        // unknown mode. Modes 10 and -3 do both and then leave mode 0.
        services.calls.clear();
        SetMapActionMode(c.mode);
        EXPECT_EQ(services.calls, (std::vector<std::string>{"close", "clear"}));
        EXPECT_EQ(TheGameUi().mapActionMode, c.kept) << c.mode;
        EXPECT_EQ(TheGameUi().actionTargetLine, c.aimed) << c.mode;
        EXPECT_EQ(TheMapView().placementActive, std::uint32_t(c.aimed)) << c.mode;
    }
}

TEST_F(MapActionTest, ModesTwoFourSixSevenAndEightStayAfterAClickOneThreeAndFiveEnd) {
    for (std::int32_t mode = 1; mode <= 8; ++mode) {
        SetMapActionMode(mode);
        // Arming may touch the flag too, so it is zeroed here and shows only what the click did.
        TheInterface().refreshFlag = 0;
        Click(5, 5);
        // No unit, order or class is prepared, so the loop also checks that a mode stays or ends
        // by its number alone, whether or not the click had anything to do.
        const bool stays = mode == 2 || mode == 4 || mode == 6 || mode == 7 || mode == 8;
        EXPECT_EQ(TheGameUi().mapActionMode, stays ? mode : 0) << mode;
        // Mode 1 also aims while it is armed, but it ends with the click, so only mode 6 still has
        // its target line.
        EXPECT_EQ(TheGameUi().actionTargetLine, mode == 6 ? 1 : 0) << mode;
        // Mode 2 asks for a refresh; an ended mode asks for one as it ends.
        EXPECT_EQ(TheInterface().refreshFlag.load(), stays && mode != 2 ? 0u : 1u) << mode;
    }
}

TEST_F(MapActionTest, FacilityDestinationAndMissionTargetPostTheirCommandsAndEnd) {
    SetMapActionMode(1);
    // The origin and the argument are filled in after arming. The origin becomes the position of
    // the command and the clicked hex its second argument.
    TheGameUi().actionOriginHex = P(3, 4);
    TheGameUi().actionArgument = 2;
    Click(9, 9);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(3, 4));  // the facility's hex again
    Unit* unit = AddUnit(0x01800007, kTankClass, 2, 2, 1);
    SetMapActionMode(3);
    // The unit is kept as a handle word and looked up at the click, which is how a unit lost in
    // between can be noticed.
    TheGameUi().actionUnit = UnitInterfaceWord(unit);
    Click(6, 7);
    // A unit that is gone by the click gets nothing.
    SetMapActionMode(3);
    // The unit is still in memory here; the flag alone must be enough to hold the command back.
    unit->unitFlags |= kUnitDestroyed;
    Click(6, 8);
    // Only two commands for three clicks. The facility command is placed at its origin (3, 4), the
    // mission command at its target (6, 7).
    EXPECT_EQ(Commands(), (std::vector<Posted>{{CMD_SET_FACILITY_DESTINATION, 1, P(3, 4), 2, P(9, 9), 0, 0},
                                               {CMD_SET_UNIT_MISSION_TARGET, 1, P(6, 7), 0x01800007, 0, 0, 0}}));
    EXPECT_EQ(TheGameUi().mapActionMode, 0);
}

TEST_F(MapActionTest, AMapMarkerIsAddedOncePerHexWithTheMarkerSettingsAndNoCommand) {
    // All different from each other, so settings copied in the wrong order would show.
    const std::uint32_t defaults[] = {3, 1, 2, 8, 4};
    std::copy(std::begin(defaults), std::end(defaults), TheInterface().hotspotDefaults);
    world().simulation.minute = 777;
    SetMapActionMode(4);
    Click(5, 6);
    // The second click on the same hex adds nothing, so three clicks leave two markers.
    Click(5, 6);
    Click(7, 6);
    ASSERT_EQ(Markers(1), 2);
    const Hotspot* first = world().hotspotLists[1].Head();
    EXPECT_EQ(first->hex, HexCoord(5, 6));
    EXPECT_EQ(first->ownerSlot, 1);
    EXPECT_EQ(first->minute, 777u);
    EXPECT_EQ(first->flags, 0);
    for (int k = 0; k < kHotspotSettings; ++k) EXPECT_EQ(first->settings[k], defaults[k]) << k;
    EXPECT_TRUE(Commands().empty());
    // Another region's marker on a hex does not stand for the player's.
    Hotspot* theirs = NewRecord<Hotspot>();
    // The marker belongs to region 2 and lies in that region's list, so the player's click on the
    // same hex still adds a third marker of his own.
    theirs->hex = HexCoord(9, 9);
    theirs->ownerSlot = 2;
    world().hotspotLists[2].PushBack(theirs);
    Click(9, 9);
    EXPECT_EQ(Markers(1), 3);
}

// Each of the closer candidates fails one condition: another owner, a waiting order, too little
// strength, an option bit, an inactive state or the wrong class. The tank even stands on the
// target itself. Of the two workers 3 hexes away the first one found goes.
TEST_F(MapActionTest, TheNearestIdleConstructionUnitIsSentInItsOwnersNameFirstFoundOnTies) {
    TheGameUi().chosenOrder = kOrder;
    Worker(0x01000001, 15, 10);                              // 5 away
    Worker(0x01000002, 10, 7);                               // 3 away: first of the two nearest
    Worker(0x01000003, 10, 13);                              // 3 away
    Worker(0x01000004, 10, 9, 2);                            // another region's
    Worker(0x01000005, 10, 11)->pendingOrder.orderWord = 4;  // busy
    Worker(0x01000006, 9, 10)->strength = 0.5f;              // too weak
    Worker(0x01000007, 11, 10)->pendingOrder.optionBits = 0x40000000;
    Worker(0x01000008, 10, 8)->pendingOrder.orderState = kOrderStateInactive;
    Unit* tank = AddUnit(0x01000009, kTankClass, 10, 10, 1);
    HexAtXY(10, 10).LinkUnit(tank);
    SetMapActionMode(7);
    Click(10, 10);
    // One command for one click: the unit and the order are the first two arguments, and the
    // position is the clicked hex.
    EXPECT_EQ(Commands(), (std::vector<Posted>{{CMD_SET_UNIT_MISSION, 1, P(10, 10), 0x01000002, kOrder, 0, 255}}));
    // The region is marked as well as the command posted; the failing cases in the next test check
    // that the mark stays off.
    EXPECT_TRUE(local_[1]->pendingState.stateFlags & kStateOperationOrdered);
    EXPECT_EQ(TheGameUi().mapActionMode, 7);
}

TEST_F(MapActionTest, NoConstructionUnitGoesWhereTheOrderIsNotAvailableOrWithoutAnEligibleUnit) {
    SetMapActionMode(7);
    TheGameUi().chosenOrder = kOrder;
    Click(4, 4);  // no worker at all
    Worker(0x01000001, 3, 3);
    // The worker could go, but the order row allows only own hexes, so the owner of the hex is now
    // the one obstacle.
    HexAtXY(4, 4).ownerSlot = 2;  // a neutral region's hex: the order is for own hexes
    Click(4, 4);
    // Handed back to the player so that in the loop below only the order number can stop the
    // command.
    HexAtXY(4, 4).ownerSlot = 1;
    for (std::int32_t order : {0, 300, -1}) {  // no row, outside the table
        TheGameUi().chosenOrder = order;
        Click(4, 4);
    }
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(local_[1]->pendingState.stateFlags & kStateOperationOrdered);
}

TEST_F(MapActionTest, BuildAtABaseOrdersOneUnitOnlyOnTheLocalRegionsHostingHex) {
    AddFacilityUnit(0x01000010, kBaseClass, 4, 4, 0);
    AddFacilityUnit(0x02000010, kBaseClass, 6, 4, 0, 1.0f, 2);
    // Base and hex both belong to region 2, so this base could host the tank but is not the
    // player's.
    HexAtXY(6, 4).ownerSlot = 2;
    SetMapActionMode(8);
    TheMapEditorBrush().placementClass = kTankClass;
    // Arming has already recorded its two calls, which would hide the single build call expected
    // below.
    services.calls.clear();
    Click(6, 4);  // another region's base
    Click(5, 5);  // no base
    Click(4, 4);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"build 32 x1"}));
    EXPECT_EQ(TheGameUi().mapActionMode, 8);
}

TEST_F(MapActionTest, AFacilityIsPlacedOnlyWhereTheBuildCheckPassesAndRepeatsWithTheOption) {
    // Arms mode 9 with the factory class. From here each click asks the build check first and
    // posts a command only if that passes.
    TheInterface().StartPlacement(kFactoryClass);
    services.calls.clear();
    services.buildable = false;
    Click(5, 5);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(TheGameUi().mapActionMode, 9);  // refused: the mode stays
    services.buildable = true;
    // With this option set the mode outlives a successful placement, so two clicks in a row both
    // build. Without it the next success ends the mode.
    TheOptions().miscFlags |= Options::MiscFlag::brepeatplace;
    Click(6, 5);
    Click(7, 5);
    EXPECT_EQ(TheGameUi().mapActionMode, 9);
    TheOptions().miscFlags &= ~Options::MiscFlag::brepeatplace;
    Click(8, 5);
    EXPECT_EQ(TheGameUi().mapActionMode, 0);
    EXPECT_EQ(TheGameUi().placementActive, 0);
    // Four checks but three commands: the refused click on (5, 5) was checked and posted nothing.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"check 1 41", "check 1 41", "check 1 41", "check 1 41"}));
    const std::vector<Posted> posted = Commands();
    ASSERT_EQ(posted.size(), 3u);
    for (std::size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i].code, std::uint32_t(CMD_BUILD_FACILITY));
        // The accepted clicks went along row 5 from column 6 to 8, so the position follows from
        // the index.
        EXPECT_EQ(posted[i].position, P(6 + int(i), 5));
        EXPECT_EQ(posted[i].a0, std::uint32_t(kFactoryClass));
        EXPECT_EQ(posted[i].a1, 0x3F800000u);  // 1.0f
    }
}

TEST_F(MapActionTest, ARoadTakesTwoClicksTheFirstStartsThePathTheSecondLaysIt) {
    TheGameUi().quietNews = 1;  // no news, sprite or sound of the laid road here
    TheInterface().StartPlacement(kRoadClass);
    // The first click takes this hex as the provisional end of the path, which gives the second
    // waypoint a known value to check.
    world().simulation.viewHex = HexCoord(2, 9);
    Click(2, 2);
    // The first click only records the start. The mode stays armed and nothing is posted until the
    // end is known.
    EXPECT_EQ(TheGameUi().linkPathActive, 1);
    EXPECT_EQ(TheGameUi().mapActionMode, 9);
    const PlacementPath& path = TheGameUi().placementPath;
    EXPECT_EQ(path.waypoints[0], P(2, 2));
    EXPECT_EQ(path.waypoints[1], P(2, 9));
    EXPECT_EQ(path.index, -1);
    EXPECT_EQ(path.mode, 0);
    EXPECT_TRUE(Commands().empty());

    Click(2, 4);
    EXPECT_EQ(TheGameUi().linkPathActive, 0);
    EXPECT_EQ(TheGameUi().mapActionMode, 0);
    // Two link commands per step, from (2, 2) down to the clicked hex.
    const std::vector<Posted> posted = Commands();
    // From (2, 2) to (2, 4) are two steps, and two commands for each make four.
    ASSERT_EQ(posted.size(), 4u);
    for (const Posted& p : posted) EXPECT_EQ(p.code, std::uint32_t(CMD_BUILD_LINK));
    EXPECT_EQ(posted.front().position, P(2, 2));
    // A road does not go through the build check that a facility click makes.
    EXPECT_TRUE(services.calls.end() == std::find(services.calls.begin(), services.calls.end(), "check 1 21903"));
}

// In the map editor the click builds through the service at once and queues no command. The check
// is still made for the player's slot 1, while the unit goes to the owner of the hex, here slot 0.
TEST_F(MapActionTest, PlacementInTheMapEditorMakesTheUnitForTheHexOwner) {
    SetGameUiMode(kGameUiMapEditor);
    TheInterface().StartPlacement(kFactoryClass);
    services.calls.clear();
    HexAtXY(3, 3).ownerSlot = 0;  // unowned: the slot-0 record builds
    Click(3, 3);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"check 1 41", "place 0 41 " + std::to_string(P(3, 3))}));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MapActionTest, StartPlacementPicksTheLargestPositiveOutputAndClassZeroPlacesNothing) {
    UnitClass& factory = world().unitClasses[kFactoryClass];
    // The class made by the fixture gets its output table here; the loop then rewrites the values
    // in place.
    factory.outputTable = Ref<UnitOutputTable>(NewRecord<UnitOutputTable>());
    UnitOutputTable* table = factory.outputTable.get();
    struct Case {
        std::uint32_t flags2;
        float values[4];
        // The product is an index from 0, the highlight that index plus 1, so that 0 can mean no
        // highlight. Values of 0.5, 2, 3 and 3 give product 2 and highlight 3. Product 0 alone
        // does not tell the first output from none at all; the highlight does.
        std::int32_t product;
        std::uint32_t highlight;
    };
    const std::uint32_t output = UnitClass::ClassFlag2::outputFacility;
    const Case cases[] = {
        {output, {0.5f, 2.0f, 3.0f, 3.0f}, 2, 3},                             // the first of equals
        {output | UnitClass::ClassFlag2::listed400, {0, 1.0f, 0, 0}, 1, 0},  // listed: no highlight
        {output, {0, -1.0f, 0, 0}, 0, 0},                                     // nothing above 0
        {0, {0, 5.0f, 0, 0}, 0, 0},                                           // not an output facility
    };
    for (const Case& c : cases) {
        factory.classFlags2 = c.flags2;
        // Only four values are copied in, so the whole table is zeroed first to keep other entries
        // from winning.
        std::fill(std::begin(table->values), std::end(table->values), 0.0f);
        std::copy(std::begin(c.values), std::end(c.values), table->values);
        TheInterface().StartPlacement(kFactoryClass);
        EXPECT_EQ(TheInterface().placementProduct, c.product);
        EXPECT_EQ(TheMapView().placementProduct, c.highlight);
        EXPECT_EQ(TheGameUi().mapActionMode, 9);
        EXPECT_EQ(TheGameUi().placementActive, 1);
        EXPECT_EQ(TheMapView().placementActive, 1u);
        EXPECT_EQ(TheMapView().placementClass, std::uint32_t(kFactoryClass));
    }
    // Class 0 has to undo the placement left armed by the last case: the mode, the flags, the
    // highlight and the brush.
    TheInterface().StartPlacement(0);
    EXPECT_EQ(TheGameUi().mapActionMode, 0);
    EXPECT_EQ(TheGameUi().placementActive, 0);
    EXPECT_EQ(TheMapView().placementProduct, 0u);
    EXPECT_EQ(TheMapEditorBrush().placementClass, 0u);
}

TEST_F(MapActionTest, CancellingAPlacementClearsItsPathAndHighlightAndAsksForARefresh) {
    TheInterface().StartPlacement(kRoadClass);
    // Set by hand to stand for a road whose first click has been made, with a product highlighted,
    // so that cancelling has both to clear.
    TheGameUi().linkPathActive = 1;
    TheMapView().placementProduct = 3;
    CancelMapActionMode();
    EXPECT_EQ(TheGameUi().placementActive, 0);
    EXPECT_EQ(TheGameUi().linkPathActive, 0);
    EXPECT_EQ(TheMapView().placementClass, 0u);
    EXPECT_EQ(TheMapView().placementProduct, 0u);
    EXPECT_EQ(TheMapView().placementActive, 0u);
    EXPECT_EQ(TheInterface().refreshFlag.load(), 1u);
    TheInterface().refreshFlag = 0;
    // A second cancel finds no mode armed and must not ask for another refresh.
    CancelMapActionMode();  // nothing armed: no refresh
    EXPECT_EQ(TheInterface().refreshFlag.load(), 0u);
}

TEST_F(MapActionTest, ABaseHostsAClassByTheMovementMaskOfItsCategory) {
    struct Case {
        std::uint32_t hostedTypes;
        std::uint8_t category, kind;
        bool hosts;
    };
    // The four masks share no bit: land has bits 0 to 6, air bit 7 and bits 9 to 14, sea bits 15
    // to 20, and the last class bit 8 alone. Each false case therefore offers a full mask of the
    // wrong sort.
    const Case cases[] = {
        {0x7F, 0, 0, true},         {0x7E80, 0, 0, false},  // land
        {0x7E80, 1, 0, true},       {0x7F, 1, 0, false},    // air
        {0x1F8000, 2, 0, true},     {0x1F8000, 3, 0, true},  // sea, a submarine moves as a ship
        {0x100, 0, 8, true},        {0x7F, 0, 8, false},     // the fourth movement class
    };
    Unit* base = AddFacilityUnit(0x01000020, kBaseClass, 4, 4, 0);
    UnitClass& baseClass = world().unitClasses[kBaseClass];
    UnitClass& hosted = AddClass(kTankClass);
    for (const Case& c : cases) {
        // The classes are changed in place while the base stays on its hex, so the answer has to
        // be worked out from the class at every call.
        baseClass.hostedTypes = c.hostedTypes;
        hosted.category = c.category;
        hosted.kind = c.kind;
        EXPECT_EQ(HexHasFacilityForClass(HexAtXY(4, 4), kTankClass), c.hosts) << std::hex << c.hostedTypes;
    }
    baseClass.hostedTypes = 0x7F;
    hosted.category = hosted.kind = 0;
    // Establishes that the base hosts the class, so that each refusal below comes from the one
    // thing changed.
    ASSERT_TRUE(HexHasFacilityForClass(HexAtXY(4, 4), kTankClass));
    // Not a base that hosts: inactive, restricted, without room.
    base->pendingOrder.orderState = kOrderStateInactive;
    EXPECT_FALSE(HexHasFacilityForClass(HexAtXY(4, 4), kTankClass));
    base->pendingOrder.orderState = 0;
    baseClass.facilityRole = UnitClass::kRoleResearch;
    EXPECT_FALSE(HexHasFacilityForClass(HexAtXY(4, 4), kTankClass));
    // Every condition is put back before the next is broken, so no refusal can hide another.
    baseClass.facilityRole = 0;
    baseClass.garrisonSize = 0;
    EXPECT_FALSE(HexHasFacilityForClass(HexAtXY(4, 4), kTankClass));
}

// The permission bytes come in groups of four: hexes from 0, complexes from 4, units from 8.
// Within a group, 0 stands for own, 1 for allied and 3 for at war. Byte 4 + 3 thus allows
// complexes of a region at war, and one matching permission is enough.
TEST_F(MapActionTest, AnOrderIsAvailableByTheHexTheComplexOrTheSeenUnitsOfTheRelation) {
    OrderRow& row = world().orderRows[kOrder];
    // Removes the fixture's permission for own hexes, so the order starts out allowed nowhere.
    std::fill(std::begin(row.bytes28), std::end(row.bytes28), 0);
    Region& local = *local_[1];
    local.pendingState.atWarSet.Add(2);
    local.pendingState.alliedSet.Add(3);
    Hex& hex = HexAtXY(8, 8);
    hex.ownerSlot = 2;  // at war
    EXPECT_FALSE(IsOrderAvailableAtHex(local, hex, kOrder));
    row.bytes28[3] = 1;  // hexes of a region at war
    EXPECT_TRUE(IsOrderAvailableAtHex(local, hex, kOrder));
    row.bytes28[3] = 0;
    // The hex still belongs to a region at war, but that no longer counts; the order now needs a
    // complex standing there.
    row.bytes28[4 + 3] = 1;  // complexes of a region at war
    EXPECT_FALSE(IsOrderAvailableAtHex(local, hex, kOrder));
    AddFacilityUnit(0x02000030, kComplexClass, 8, 8, 6, 1.0f, 2);
    EXPECT_TRUE(IsOrderAvailableAtHex(local, hex, kOrder));
    row.bytes28[4 + 3] = 0;

    // Units: an allied unit counts where allied units are allowed, and only when it is seen.
    row.bytes28[8 + 1] = 1;
    // The hex itself stays with region 2, so only the relation of this unit's owner can make the
    // order available.
    Unit* ally = AddUnit(0x03000031, kTankClass, 8, 8, 3);
    hex.LinkUnit(ally);
    // Under fog of war an allied unit is not seen by itself. It counts once the player's slot 1 is
    // among those that have spotted it.
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    EXPECT_FALSE(IsOrderAvailableAtHex(local, hex, kOrder));
    ally->spottedBy.Add(1);
    EXPECT_TRUE(IsOrderAvailableAtHex(local, hex, kOrder));
    // A missile does not count as a unit for this purpose, even though it is allied and seen.
    ally->unitFlags |= kUnitMissile;
    EXPECT_FALSE(IsOrderAvailableAtHex(local, hex, kOrder));
    // An order outside the table is never available.
    EXPECT_FALSE(IsOrderAvailableAtHex(local, hex, 256));
    // A negative order number has to be refused just like one past the end of the table.
    EXPECT_FALSE(IsOrderAvailableAtHex(local, hex, -1));
}

}  // namespace
}  // namespace vt
