// The placement and map-mode buttons: a class, road or rail placed, a facility slot of the
// selected hex picked, the map moved to a region, a list row's hex or a unit's class; the map
// action modes armed, chosen and cancelled; the capital moved, a facility held and the facility
// selection pop-up at the hex operand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/facility_survey.h"
#include "screens/game_ui.h"
#include "screens/map_actions.h"
#include "screens/map_editor_brush.h"
#include "units/hex_chain.h"
#include "unit_action_fixture.h"

namespace vt::test {
namespace {

constexpr std::int32_t kPlacementClicks[] = {0x058, 0x061, 0x0C3, 0x0F6, 0x0FA};
constexpr std::int32_t kPlacementChanges[] = {0x0C3};
constexpr std::int32_t kPlacementDoubleClicks[] = {0x019, 0x056, 0x061, 0x09F, 0x32B};
constexpr std::int32_t kModeClicks[] = {0x880, 0x88D, 0x8DD, 0x9A7, 0x9DD, 0xA0F, 0xA19, 0xA30, 0xA33, 0xA57, 0xA5B};

constexpr int kPlantClass = 40;
constexpr int kComplexClass = 41;
constexpr float kAway = -12345.0f;  // the camera's origin before an event that may centre it

std::uint32_t P(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

// The build requests and the mode's pop-up closing and selection clearing, as calls.
class RecordingModeServices : public MapActionServices {
public:
    std::vector<std::string> builds;
    void ClosePopupMenus() override {}
    void ClearSelection() override {}
    void RequestUnitBuild(std::uint32_t classId, std::int32_t count) override {
        builds.push_back(std::to_string(classId) + " x" + std::to_string(count));
    }
};

class PlacementActionsTest : public UnitActionTest {
protected:
    void SetUp() override {
        UnitActionTest::SetUp();
        RegisterPlacementActions(Tables());
        RegisterMapActionModeActions(Tables());
        world().simulation.unitClassCount = kUnitClassCount;
        AddClass(int(kRoadClass));
        AddClass(int(kRailClass));
        AddFacilityClass(kPlantClass);
        AddFacilityClass(kComplexClass);
        scopedModes_ = std::make_unique<ScopedMapActionServices>(modes);
        TheMapView().originX = TheMapView().originY = kAway;
    }
    void TearDown() override {
        CancelMapActionMode();
        TheMapEditorBrush() = MapEditorBrush{};
        TheMapView().placementClass = 0;
        TheGameUi().actionOriginHex = 0;
        scopedModes_.reset();
        TheOptions().miscFlags &= ~Options::MiscFlag::bdippopdclick;
        UnitActionTest::TearDown();
    }

    static std::int32_t Mode() { return TheGameUi().mapActionMode; }
    static std::uint32_t BrushClass() { return TheMapEditorBrush().placementClass; }
    // Whether the camera was centred on the hex by the event (and not left where the test put it).
    static bool CentredOn(std::uint32_t packed) {
        MapView& view = TheMapView();
        const float x = view.originX, y = view.originY;
        if (x == kAway) return false;
        view.CentreOn(packed);
        return view.originX == x && view.originY == y;
    }
    // A hex of region `owner` with a plant in slot 0 and a complex (slot 6), selected.
    void FacilityHex(int x, int y, int owner = 1) {
        HexAtXY(x, y).ownerSlot = std::uint8_t(owner);
        plant = AddFacilityUnit(50, kPlantClass, x, y, 0, 1.0f, owner);
        complex = AddFacilityUnit(56, kComplexClass, x, y, kComplexSlot, 1.0f, owner);
        world().simulation.SelectHex(std::uint16_t(x), std::uint16_t(y));
    }
    // A toggle whose value operand is `value` (obUdef), on or off.
    HapObject* Toggle(std::int32_t action, bool on, std::int32_t value = 0) {
        return Button(action, value, 0, 0, on);
    }
    // A list of the harness's screen with `action`, one row per id, `chosen` selected.
    OBLISTBOX* Rows(std::int32_t action, const std::vector<std::int32_t>& ids, std::int32_t chosen,
                    std::int32_t slot = 0) {
        return List(action, ids, {}, chosen, slot);
    }

    RecordingModeServices modes;
    Unit* plant = nullptr;
    Unit* complex = nullptr;

private:
    std::unique_ptr<ScopedMapActionServices> scopedModes_;
};

TEST(PlacementActionCodes, EveryCodeHasItsBodyInTheGamesTables) {
    const ActionTables& tables = TheActionTables();
    for (std::int32_t code : kPlacementClicks) EXPECT_NE(tables.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kModeClicks) EXPECT_NE(tables.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kPlacementChanges) EXPECT_NE(tables.change.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kPlacementDoubleClicks)
        EXPECT_NE(tables.doubleClick.Find(code), nullptr) << std::hex << code;
}

// ---- Placement and selection ----

// 0x058: obUdef bounded to the slots 0..6; an empty slot is remembered and picks nothing new.
TEST_F(PlacementActionsTest, AFacilitySlotOfTheSelectedHexIsPicked) {
    FacilityHex(5, 5);
    struct Case {
        std::int32_t udef, slot;
        const Unit* picked;
    };
    const Case cases[] = {{9, 6, complex}, {-1, 0, plant}, {6, 6, complex}, {3, 3, plant}};
    InterfaceState& ui = TheInterface();
    for (const Case& c : cases) {
        ui.pickedUnit = Word(plant);
        ui.pickedSlot = 2;
        Click(Button(0x058, c.udef));
        EXPECT_EQ(ui.pickedSlot, c.slot) << c.udef;
        EXPECT_EQ(ui.pickedUnit, Word(c.picked)) << c.udef;
    }
    // No selected hex: nothing at all.
    world().simulation.selectedHex = HexCoord();
    EXPECT_TRUE(Click(Button(0x058, 6)).changes.empty());
}

TEST_F(PlacementActionsTest, ARegionsCapitalIsSelectedAndShown) {
    InterfaceState& ui = TheInterface();
    ui.secondRegionSlot = 2;
    HapObject* button = AddObject({.type = kBoxType, .xc = {2, 0, 0, 0}, .action = 0x061});
    world().RegionAtSlot(2)->pendingState.SetPackedCapital(P(7, 8));
    Click(button);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(7, 8));
    EXPECT_TRUE(CentredOn(P(7, 8)));

    // Without a capital nothing moves.
    TheMapView().originX = kAway;
    world().RegionAtSlot(2)->pendingState.SetPackedCapital(0);
    Click(button);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(7, 8));
    EXPECT_EQ(TheMapView().originX, kAway);
}

// Click 0x0C3 and the road and rail toggles arm a placement or cancel what is armed.
TEST_F(PlacementActionsTest, APlacementStartsFromARowOrAToggle) {
    InterfaceState& ui = TheInterface();
    Click(Rows(0x0C3, {kLandClass, kAirClass}, kAirClass, 4));
    EXPECT_EQ(Mode(), kActionPlacement);
    EXPECT_EQ(BrushClass(), std::uint32_t(kAirClass));
    EXPECT_EQ(ui.panelSelection[4], kAirClass);

    SetMapActionMode(kActionConstructionUnit);
    Click(Rows(0x0C3, {kLandClass}, 0, 4));
    EXPECT_EQ(Mode(), kActionNone);
    EXPECT_EQ(ui.panelSelection[4], 0);

    for (auto [code, linkClass] : {std::pair{0x0F6, kRoadClass}, std::pair{0x0FA, kRailClass}}) {
        Click(Toggle(code, true));
        EXPECT_EQ(Mode(), kActionPlacement) << code;
        EXPECT_EQ(BrushClass(), linkClass) << code;
        EXPECT_EQ(TheMapView().placementClass, linkClass) << code;
        Click(Toggle(code, false));
        EXPECT_EQ(Mode(), kActionNone) << code;
        EXPECT_EQ(TheMapView().placementClass, 0u) << code;
    }
}

// Change 0x0C3: the chosen facility class surveyed and marked on the map; no row cancels first.
TEST_F(PlacementActionsTest, AChosenFacilityClassIsSurveyedAndMarked) {
    MarkWindowThread();
    FacilityHex(5, 5);
    InterfaceState& ui = TheInterface();
    ui.surveyActiveCount = 0;
    OBLISTBOX* list = Rows(0x0C3, {kPlantClass, kComplexClass}, kPlantClass, 6);
    EXPECT_TRUE(Change(list).refreshed);
    EXPECT_EQ(ui.surveyActiveCount, 1);
    EXPECT_EQ(TheMapView().placementClass, std::uint32_t(kPlantClass));
    EXPECT_EQ(ui.panelSelection[6], kPlantClass);
    // The list's refresh telling the same row again asks for no further refresh.
    ui.surveyActiveCount = 0;
    EXPECT_FALSE(Change(list).refreshed);
    EXPECT_EQ(ui.surveyActiveCount, 1);

    ui.StartPlacement(kLandClass);
    Change(Rows(0x0C3, {kPlantClass}, 0, 6));
    EXPECT_EQ(Mode(), kActionNone);
    EXPECT_EQ(TheMapView().placementClass, 0u);
    EXPECT_EQ(ui.panelSelection[6], 0);
}

// Double-click 0x019: the unit row's class chosen in COMPONENTLIST, which tells its own list; a
// class without a row there leaves that list without a selection.
TEST_F(PlacementActionsTest, AUnitRowChoosesItsClassInTheComponentList) {
    Unit* tank = Place(3, kLandClass);
    Unit* missile = Place(4, kMissileClass);
    OBLISTBOX* components = Rows(0x45B, {kAirClass, kLandClass}, kAirClass);
    StrSet(components->obName, "COMPONENTLIST");
    Probe(EventKind::kChange, 0x45B);

    const EventRecord chosen = DoubleClick(Rows(0x019, {Row(tank), Row(missile)}, Row(tank)));
    EXPECT_EQ(components->GetValue(), kLandClass);
    EXPECT_EQ(chosen.contexts.size(), 1u);  // the component list was told

    DoubleClick(Rows(0x019, {Row(tank), Row(missile)}, Row(missile)));
    EXPECT_EQ(components->NextSelectedRow(nullptr), nullptr);

    // No row, or a unit gone: the component list keeps its choice.
    components->SelectRowById(kAirClass, false, false, false);
    DoubleClick(Rows(0x019, {Row(tank)}, 0));
    EXPECT_EQ(components->GetValue(), kAirClass);
    tank->unitFlags |= kUnitDestroyed;
    DoubleClick(Rows(0x019, {Row(tank)}, Row(tank)));
    EXPECT_EQ(components->GetValue(), kAirClass);
}

TEST_F(PlacementActionsTest, AHexRowIsSelectedAndShown) {
    for (std::int32_t code : {0x056, 0x32B}) {
        TheMapView().originX = kAway;
        const auto row = std::int32_t(HexInterfaceWord(4, 9 - code % 2));
        DoubleClick(Rows(code, {row}, row));
        const HexCoord at(4, std::uint16_t(9 - code % 2));
        EXPECT_EQ(world().simulation.selectedHex, at) << code;
        EXPECT_TRUE(CentredOn(at.Packed())) << code;

        TheMapView().originX = kAway;
        DoubleClick(Rows(code, {row}, 0));
        EXPECT_EQ(TheMapView().originX, kAway) << code;
    }
}

// Double-click 0x061: the map on the capital and the region chosen; another region's diplomacy
// pop-up only with the option, never the local region's.
TEST_F(PlacementActionsTest, ADoubleClickedRegionIsChosenOnTheMap) {
    InterfaceState& ui = TheInterface();
    ui.secondRegionSlot = 2;
    world().RegionAtSlot(1)->pendingState.SetPackedCapital(P(3, 4));
    world().RegionAtSlot(2)->confirmedState.SetPackedCapital(P(12, 13));
    HexAtXY(3, 4).ownerSlot = 1;
    TheOptions().miscFlags |= Options::MiscFlag::bdippopdclick;
    HapObject* local = AddObject({.type = kBoxType, .xc = {0, 0, 0, 0}, .action = 0x061});
    HapObject* other = AddObject({.type = kBoxType, .xc = {2, 0, 0, 0}, .action = 0x061});

    ui.selectedRegionSlot = 3;
    EXPECT_TRUE(DoubleClick(local).opened.empty());
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(3, 4));
    EXPECT_TRUE(CentredOn(P(3, 4)));
    EXPECT_EQ(ui.selectedRegionSlot, 1);

    EXPECT_EQ(DoubleClick(other).opened, std::vector<std::string>{"POP_DIP"});
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(12, 13));
    EXPECT_EQ(ui.selectedRegionSlot, 2);
    TheOptions().miscFlags &= ~Options::MiscFlag::bdippopdclick;
    EXPECT_TRUE(DoubleClick(other).opened.empty());
}

TEST_F(PlacementActionsTest, TheUnitsSidePanelComesOut) {
    TheInterface().panelToggles[4] = 1;
    DoubleClick(Button(0x09F));
    EXPECT_EQ(TheInterface().panelToggles[4], 0);
}

// ---- The map action modes ----

TEST_F(PlacementActionsTest, TheModeButtonsArmAndCancel) {
    GameUi& gameUi = TheGameUi();
    world().simulation.SelectHex(6, 7);

    EXPECT_EQ(Click(Button(0x88D)).shown, std::vector<std::string>{"MM_MEA"});
    EXPECT_EQ(Mode(), kActionAnchorHex);
    EXPECT_EQ(gameUi.actionOriginHex, P(6, 7));

    Click(Toggle(0x8DD, true));
    EXPECT_EQ(Mode(), kActionConstructionUnit);
    // Off cancels any mode, also one another button armed.
    TheInterface().StartPlacement(kLandClass);
    Click(Toggle(0x8DD, false));
    EXPECT_EQ(Mode(), kActionNone);
    EXPECT_EQ(gameUi.placementActive, 0);

    EXPECT_EQ(Click(Toggle(0xA0F, true)).shown, std::vector<std::string>{"MM_ESP"});
    EXPECT_EQ(Mode(), kActionConstructionUnit);
    EXPECT_TRUE(Click(Toggle(0xA0F, false)).shown.empty());
    EXPECT_EQ(Mode(), kActionNone);

    SetMapActionMode(kActionMapMarker);
    Click(Button(0xA19));
    EXPECT_EQ(Mode(), kActionNone);
}

// 0x9A7 places the class and 0xA33 builds it at every clicked base; on without a class leaves
// the mode as it was, off cancels.
TEST_F(PlacementActionsTest, TheClassTogglesPlaceOrBuildTheirClass) {
    struct Case {
        std::int32_t code, mode;
    };
    for (const Case& c : {Case{0x9A7, kActionPlacement}, Case{0xA33, kActionBuildAtBase}}) {
        SetMapActionMode(kActionConstructionUnit);
        TheMapEditorBrush().placementClass = 0;
        Click(Toggle(c.code, true, 0));
        EXPECT_EQ(Mode(), kActionConstructionUnit) << c.code;
        Click(Toggle(c.code, true, kLandClass));
        EXPECT_EQ(Mode(), c.mode) << c.code;
        EXPECT_EQ(BrushClass(), std::uint32_t(kLandClass)) << c.code;
        Click(Toggle(c.code, false, kLandClass));
        EXPECT_EQ(Mode(), kActionNone) << c.code;
    }
    EXPECT_TRUE(modes.builds.empty());
}

// 0x9DD: the class from the first context value, the count from obUdef.
TEST_F(PlacementActionsTest, TheBuildButtonOrdersNowOrArmsBuildsWithShift) {
    InterfaceState& ui = TheInterface();
    auto build = [&](std::int32_t classId, std::int32_t count) {
        ui.panelSelection[9] = classId;
        return Click(Button(0x9DD, count, 1, 9));
    };
    build(kLandClass, 3);
    EXPECT_EQ(modes.builds, std::vector<std::string>{"10 x3"});
    EXPECT_EQ(Mode(), kActionNone);

    modes.builds.clear();
    Services().shift = true;
    build(kLandClass, 3);
    EXPECT_TRUE(modes.builds.empty());
    EXPECT_EQ(Mode(), kActionBuildAtBase);
    EXPECT_EQ(BrushClass(), std::uint32_t(kLandClass));

    CancelMapActionMode();
    for (bool shift : {true, false}) {
        Services().shift = shift;
        build(0, 3);
        EXPECT_EQ(Mode(), kActionNone) << shift;
    }
    EXPECT_TRUE(modes.builds.empty());
}

// The count a layout gives reaches the game bounded: none below 1, at most 99.
TEST_F(PlacementActionsTest, TheBuildButtonsCountIsBoundedByTheBuildRequest) {
    MapActionServices real;
    ScopedMapActionServices scoped(real);
    world().unitClasses[kMissileClass].baseQuantity = 1;
    InterfaceState& ui = TheInterface();
    ui.panelSelection[9] = kMissileClass;
    EXPECT_TRUE(Commands(Click(Button(0x9DD, -5, 1, 9))).empty());
    const std::vector<Sent> sent = Commands(Click(Button(0x9DD, 1000, 1, 9)));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, std::uint32_t(CMD_CREATE_UNITS));
    EXPECT_EQ(sent[0].a1, 99u);
}

TEST_F(PlacementActionsTest, AnOrderIsChosenFromARowOrTheObjectsValue) {
    GameUi& gameUi = TheGameUi();
    Click(Rows(0x880, {46, 48}, 48));
    EXPECT_EQ(gameUi.chosenOrder, 48);
    // A row outside the order table is no order.
    Click(Rows(0x880, {300}, 300));
    EXPECT_EQ(gameUi.chosenOrder, 48);
}

// ---- At the hex operand ----

// 0xA30 with the selected hex as its hex operand (hex selector 0).
TEST_F(PlacementActionsTest, TheFacilitySelectionPopupOpensOverAnOwnHex) {
    FacilityHex(5, 5);
    InterfaceState& ui = TheInterface();
    HapObject* button = Button(0xA30, 9);
    button->obRect = Rect{30, 40, 130, 60};
    RecordingEventServices& events = Services();
    const EventRecord own = Click(button);
    EXPECT_EQ(own.opened, std::vector<std::string>{"SEL_FAC"});
    ASSERT_EQ(events.opened.size(), 1u);
    EXPECT_EQ(events.opened[0].mode, std::int32_t(ObjectWord(button)));
    EXPECT_EQ(events.opened[0].arg, 30);
    EXPECT_EQ(events.opened[0].y, 40);
    EXPECT_EQ(ui.pickedSlot, 6);
    EXPECT_EQ(ui.pickedUnit, Word(complex));

    // An empty slot: remembered, nothing picked or opened.
    EXPECT_TRUE(Click(Button(0xA30, 3)).opened.empty());
    EXPECT_EQ(ui.pickedSlot, 3);
    EXPECT_EQ(ui.pickedUnit, Word(complex));

    // Another region's hex: the facility is picked, the pop-up stays shut.
    HexAtXY(5, 5).ownerSlot = 2;
    EXPECT_TRUE(Click(Button(0xA30, -4)).opened.empty());
    EXPECT_EQ(ui.pickedSlot, 0);
    EXPECT_EQ(ui.pickedUnit, Word(plant));

    // No hex operand (hex selector 4 names none): nothing.
    ui.pickedSlot = 5;
    HapObject* noHex = AddObject({.type = kBoxType, .udef = 6, .xc = {0, 0, 4, 0}, .action = 0xA30});
    const EventRecord none = Click(noHex);
    EXPECT_TRUE(none.opened.empty());
    EXPECT_EQ(ui.pickedSlot, 5);
}

TEST_F(PlacementActionsTest, TheCapitalMovesAndAFacilityIsHeldAtTheHexOperand) {
    world().simulation.SelectHex(6, 7);
    EXPECT_EQ(Commands(Click(Button(0xA57))), (std::vector<Sent>{{CMD_MOVE_CAPITAL, 1, P(6, 7), 0, 0, 0, 0}}));
    EXPECT_EQ(Commands(Click(Button(0xA5B, 2))),
              (std::vector<Sent>{{CMD_SET_FACILITY_HOLD, 1, P(6, 7), 2, 1, 0, 0}}));

    // The hex at 0, 0, or none: nothing goes out.
    world().simulation.SelectHex(0, 0);
    EXPECT_EQ(TheInterface().selectedHex, &HexAtXY(0, 0));
    for (std::int32_t code : {0xA57, 0xA5B}) EXPECT_TRUE(Commands(Click(Button(code, 2))).empty()) << code;
    TheInterface().selectedHex = nullptr;
    for (std::int32_t code : {0xA57, 0xA5B}) EXPECT_TRUE(Commands(Click(Button(code, 2))).empty()) << code;
}

}  // namespace
}  // namespace vt::test
