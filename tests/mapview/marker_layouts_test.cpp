// The marker layouts over the map's hexes: the zoom levels and the layout caches, the unit tally
// the unit marker's screens read, what fog of war and the map editor leave out, the hex a marker
// screen is shown with and the marker under the pointer. The layouts are screens registered by
// the test that record every Show.
#include <cmath>
#include <memory>
#include <vector>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "map_fixture.h"
#include "mapview/map_layers.h"
#include "mapview/marker_layouts.h"
#include "regions/region.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/record_heap.h"

namespace vt::test {
namespace {

// A marker layout: a box of the size, recording the modes it is shown with.
class MarkerScreen : public HapScreen {
public:
    MarkerScreen(const char* name, std::int32_t width, std::int32_t height) {
        StrSet(hapname, name);
        root = CreateHapObject(1);
        root->obRect = Rect{0, 0, width, height};
        root->owner = this;
    }
    ~MarkerScreen() override { delete root; }
    HapScreen* Show(std::int32_t mode, HapObject* target) override {
        modes.push_back(mode);
        return HapScreen::Show(mode, target);
    }
    std::vector<std::int32_t> modes;
};

class MarkerLayoutTest : public MapViewTest {
protected:
    static constexpr int kWidth = 120, kHeight = 80, kX = 60, kY = 40;

    void SetUp() override {
        MapViewTest::SetUp();
        local_ = AddRegion(101, 1, "West");
        other_ = AddRegion(102, 2, "East");
        world().simulation.localSlot = 1;
        View().zoomMin = 0.01f;
        View().zoomMax = 20000.0f;
        MakeViewedMap(kWidth, kHeight, false, 1.0f, Packed(kX, kY));
        FillMap(0, 1);
        UnitClass& c = AddMoverClass(10, 0, 0);
        c.missileSupplies = 1.0f;
        c.missileFuel = 1.0f;
        ForgetMarkerLayouts();
        TheInterface().mapStackCount = 0;
        GameUi& ui = TheGameUi();
        ui.mapActionMode = 0;
        ui.mouseX = ui.mouseY = -1000;
    }
    void TearDown() override {
        for (const auto& screen : screens_) UnlinkFromLayoutRegistry(screen.get());
        screens_.clear();
        ForgetMarkerLayouts();
        TheGameUi().hoveredHudHex = 0;
        MapViewTest::TearDown();
    }
    static std::uint32_t Packed(int x, int y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }

    MarkerScreen& Layout(const char* name, std::int32_t width = 20, std::int32_t height = 12) {
        screens_.push_back(std::make_unique<MarkerScreen>(name, width, height));
        LinkIntoLayoutRegistry(screens_.back().get());
        return *screens_.back();
    }
    void Zoom(float zoom) {
        MapView::SetZoom(zoom, true);
        MapView::CenterOnHex(Packed(kX, kY));
    }
    // A unit of the hex fit for the tally: readiness R = readiness x 1.5, full supplies, full strength.
    Unit* TallyUnit(std::uint32_t id, int x = kX, int y = kY, int owner = 1, float readiness = 0.5f) {
        Unit* u = PlaceUnit(id, 10, x, y, owner);
        u->readiness = readiness;
        u->quality = 1.0f;
        u->damage = 0.1f;
        u->supply = u->fuel = 1.0f;
        u->targetSize = 1.0f;
        return u;
    }
    void Frame() { DrawMarkerLayouts(View()); }
    // The pointer on the hex's centre, 4 pixels into a marker anchored 16 pixels above it.
    void PointAtHex(int x, int y) {
        std::int32_t p[2];
        View().ProjectToScreen(p, float(x) * 18.0f + 12.0f, float(y) * 22.0f + 11.0f - ((x & 1) ? 0.0f : 11.0f), 0.0f);
        TheGameUi().mouseX = p[0];
        TheGameUi().mouseY = p[1] - 12;
    }

    Region* local_ = nullptr;
    Region* other_ = nullptr;

private:
    std::vector<std::unique_ptr<MarkerScreen>> screens_;
};

TEST_F(MarkerLayoutTest, ZoomLevelsFollowTheThresholdTable) {
    const struct {
        float zoom;
        std::int32_t level;
    } cases[] = {{0.01f, 0}, {0.06f, 0}, {0.061f, 1}, {1.0f, 10}, {1.19f, 10}, {17.5f, 30}, {9999.9f, 30}, {10000.0f, -1}};
    for (const auto& c : cases) EXPECT_EQ(MarkerLevelOfZoom(c.zoom), c.level) << c.zoom;

    // Through the frame: the level's layout is the one shown, none above the last threshold.
    MarkerScreen& level0 = Layout("HUD_UNIT0");
    MarkerScreen& level1 = Layout("HUD_UNIT1");
    TallyUnit(1000);
    Zoom(0.06f);
    Frame();
    EXPECT_EQ(level0.modes.size(), 1u);
    Zoom(0.061f);
    Frame();
    EXPECT_EQ(level1.modes.size(), 1u);
    Zoom(10000.0f);
    Frame();
    EXPECT_EQ(level0.modes.size() + level1.modes.size(), 2u);
}

TEST_F(MarkerLayoutTest, AMissingLevelIsNeverLookedUpAgainWhileOthersAre) {
    MarkerScreen& level0 = Layout("HUD_UNIT0");
    TallyUnit(1000);
    Zoom(0.07f);  // level 1: no layout yet
    Frame();
    HapScreen* const missing = TheGameUi().hudUnitScreens[1];
    EXPECT_EQ(missing, MissingMarkerLayout());
    // The layout read later is not seen at level 1; level 0 still finds its own.
    MarkerScreen& late = Layout("HUD_UNIT1");
    Frame();
    EXPECT_TRUE(late.modes.empty());
    EXPECT_EQ(CachedMarkerLayout(TheGameUi().hudUnitScreens, "HUD_UNIT", 1), nullptr);
    Zoom(0.05f);
    Frame();
    EXPECT_EQ(level0.modes.size(), 1u);
    EXPECT_EQ(TheGameUi().hudUnitScreens[0], &level0);
    // Outside the cache: nothing, nothing looked up.
    EXPECT_EQ(CachedMarkerLayout(TheGameUi().hudUnitScreens, "HUD_UNIT", 31), nullptr);
    EXPECT_EQ(CachedMarkerLayout(TheGameUi().hudUnitScreens, "HUD_UNIT", -1), nullptr);
}

TEST_F(MarkerLayoutTest, TheScreenIsShownWithTheHexWordAndTheTallyListsUnitWords) {
    MarkerScreen& unitMarker = Layout("HUD_UNIT10");
    Unit* a = TallyUnit(1000, kX, kY, 1, 0.5f);
    Unit* b = TallyUnit(1001, kX, kY, 1, 0.2f);  // R 0.3: low readiness
    b->strength = 0.3f;                          // Q 0.3: low strength
    Unit* air = TallyUnit(1002, kX, kY, 1, 0.6f);
    air->movementType = kAirMovement;
    Frame();
    ASSERT_EQ(unitMarker.modes.size(), 1u);
    EXPECT_EQ(std::uint32_t(unitMarker.modes[0]), HexInterfaceWord(kX, kY));
    EXPECT_EQ(ResolveHexWord(std::uint32_t(unitMarker.modes[0])), &HexAtXY(kX, kY));
    const InterfaceState& s = TheInterface();
    EXPECT_EQ(s.mapStackCount, 3);
    EXPECT_EQ(s.mapStackOwner, 1);
    EXPECT_EQ(s.mapStackRelation, 0);
    EXPECT_EQ(s.mapStackGradeA, 4);  // low strength outranks low readiness
    EXPECT_EQ(s.mapStackGradeB, 1);
    EXPECT_EQ(ResolveUnitWord(s.mapStackUnits[0]), a);
    EXPECT_EQ(ResolveUnitWord(s.mapStackUnits[1]), b);
    EXPECT_FLOAT_EQ(s.mapStackBars[0], 0.75f);
    EXPECT_FLOAT_EQ(s.mapStackRatios[1], 0.3f);
    EXPECT_NEAR(s.mapStackBars[1], 0.3f * 0.3f, 1e-6f);
    EXPECT_EQ(s.mapStackUnits[3], 0u);

    // A destroyed unit purged after the frame: its entry resolves to none.
    HexAtXY(kX, kY).UnlinkUnit(b);
    world().units.Unlink(b);
    DeleteRecord(b);
    EXPECT_EQ(ResolveUnitWord(s.mapStackUnits[1]), nullptr);
    EXPECT_EQ(ResolveUnitWord(s.mapStackUnits[0]), a);
}

TEST_F(MarkerLayoutTest, ReadinessFallsWithShortSuppliesAndCargoTakesRoom) {
    Layout("HUD_UNIT10");
    Unit* u = TallyUnit(1000, kX, kY, 1, 0.6f);  // R 0.9
    const struct {
        float supply, fuel, bar;
    } cases[] = {
        {1.0f, 1.0f, 0.9f},
        {0.1f, 1.0f, 0.45f},         // half the fifth of its supplies
        {1.0f, 0.05f, 0.225f},       // a quarter of the fifth of its fuel
        {0.1f, 0.05f, 0.1125f},
    };
    for (const auto& c : cases) {
        u->supply = c.supply;
        u->fuel = c.fuel;
        Frame();
        EXPECT_NEAR(TheInterface().mapStackBars[0], c.bar, 1e-5f) << c.supply << " " << c.fuel;
    }
    // A transport loaded beyond its lift: the excess comes off its supply capacity (1 - 0.5).
    UnitClass& cargoClass = AddMoverClass(11, 0, 0);
    cargoClass.materialB = 1.5f;
    world().unitClasses[10].liftCapacity = 1.0f;
    Unit* cargo = AddUnit(2000, 11, kX, kY, 1);
    cargo->unitClass = 11;
    u->firstCarried = cargo->Handle();
    cargo->carrier = u->Handle();
    u->supply = 0.05f;  // a fifth of the capacity 0.5 is 0.1: R halves
    u->fuel = 1.0f;
    Frame();
    EXPECT_NEAR(TheInterface().mapStackBars[0], 0.45f, 1e-5f);
    u->firstCarried = UnitHandle();
    cargo->carrier = UnitHandle();
}

TEST_F(MarkerLayoutTest, CovertUnitsMakeAnEmptyMarkerAndTheOverflowRunsPast42) {
    MarkerScreen& unitMarker = Layout("HUD_UNIT10");
    Unit* covert = TallyUnit(999);
    covert->unitFlags |= kUnitCovert;
    Frame();
    EXPECT_EQ(unitMarker.modes.size(), 1u);
    EXPECT_EQ(TheInterface().mapStackCount, 0);
    EXPECT_EQ(TheInterface().mapStackGradeB, 2);
    EXPECT_EQ(TheInterface().mapStackUnits[0], 0u);

    // 45 units on the hex: R of unit k is 0.015 k.
    for (int k = 1; k <= 43; ++k) TallyUnit(1000 + k, kX, kY, 1, 0.01f * float(k));
    Frame();
    const InterfaceState& s = TheInterface();
    EXPECT_EQ(s.mapStackCount, 43);
    EXPECT_NE(s.mapStackUnits[41], 0u);
    EXPECT_NEAR(s.tallyOverflowMean, 0.015f * 43.0f / 2.0f, 1e-6f);
    TallyUnit(1044, kX, kY, 1, 0.44f);
    TallyUnit(1045, kX, kY, 1, 0.45f);
    Frame();
    EXPECT_EQ(s.mapStackCount, 45);
    float mean = 0.0f;
    for (int n = 42; n < 45; ++n) mean = (float(n - 41) * mean + 0.015f * float(n + 1)) / float(n - 40);
    EXPECT_NEAR(s.tallyOverflowMean, mean, 1e-6f);
    EXPECT_EQ(s.mapStackGradeB, 2);
}

TEST_F(MarkerLayoutTest, FogOfWarAndTheEditorLeaveUnitsOut) {
    MarkerScreen& unitMarker = Layout("HUD_UNIT10");
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    Unit* foreign = TallyUnit(1000, kX, kY, 2);
    SetAtWar(*local_, *other_);
    local_->pendingState.atWarSet.Add(2);
    Frame();
    EXPECT_TRUE(unitMarker.modes.empty());
    // Spotted by the local region: counted, at war.
    foreign->spottedBy.Add(1);
    Frame();
    ASSERT_EQ(unitMarker.modes.size(), 1u);
    EXPECT_EQ(TheInterface().mapStackCount, 1);
    EXPECT_EQ(TheInterface().mapStackRelation, 3);
    EXPECT_EQ(TheInterface().mapStackOwner, 2);
    // Beside an own unit: the owners differ.
    TallyUnit(1001);
    Frame();
    EXPECT_EQ(TheInterface().mapStackOwner, -1);
    EXPECT_EQ(TheInterface().mapStackCount, 2);

    // The map editor draws no unit marker, nor does an action mode that picks targets.
    SetGameUiMode(kGameUiMapEditor);
    Frame();
    SetGameUiMode(kGameUiRunning);
    TheGameUi().mapActionMode = 8;
    Frame();
    TheGameUi().mapActionMode = 0;
    EXPECT_EQ(unitMarker.modes.size(), 2u);
    // Nor with the marker hidden.
    TheOptions().mapLayerBits |= 0x1;
    Frame();
    EXPECT_EQ(unitMarker.modes.size(), 2u);
}

TEST_F(MarkerLayoutTest, ALaterMarkerOverridesTheHoverAndLendsItsTip) {
    MarkerScreen& complexMarker = Layout("HUD_COMPLEX10", 40, 30);
    MarkerScreen& unitMarker = Layout("HUD_UNIT10", 40, 30);
    MarkerScreen& tip = Layout("UNITTIP");
    UnitClass& city = AddFacilityClass(20);
    AddFacilityUnit(900, 20, kX, kY, kComplexSlot);
    HexAtXY(kX, kY).hexFlags |= Hex::kUrban;
    TallyUnit(1000);
    GameUi& ui = TheGameUi();
    auto mapArea = std::unique_ptr<HapObject>(CreateHapObject(1));
    ui.mapAreaBox = mapArea.get();
    PointAtHex(kX, kY);
    Frame();
    EXPECT_EQ(complexMarker.modes.size(), 1u);
    EXPECT_EQ(ui.hoveredHudScreen, &unitMarker);
    EXPECT_EQ(ui.hoveredHudHex, Packed(kX, kY));
    EXPECT_EQ(mapArea->tipScreens[0], nullptr);  // the box names no tip

    // Without the unit marker the complex marker is the one under the pointer; its tip layout
    // becomes the map area's.
    TheOptions().mapLayerBits |= 0x1;
    complexMarker.root->obFlags |= ObFlag::OBF_TIP_HAPS;
    StrSet(complexMarker.root->ToolTip, "UNITTIP");
    complexMarker.root->tipScreens[0] = &tip;
    ui.hoveredHudScreen = nullptr;
    Frame();
    EXPECT_EQ(ui.hoveredHudScreen, &complexMarker);
    EXPECT_EQ(mapArea->tipScreens[0], &tip);

    // Off the marker: nothing hovered.
    ui.hoveredHudScreen = nullptr;
    ui.hoveredHudHex = 0;
    ui.mouseX += 200;
    Frame();
    EXPECT_EQ(ui.hoveredHudScreen, nullptr);
    EXPECT_EQ(ui.hoveredHudHex, 0u);
    ui.mapAreaBox = nullptr;
    (void)city;
}

}  // namespace
}  // namespace vt::test
