// The action-mode marker on the recording device: its colour for the placement and each action
// mode (the tests at the hex answered by a double), the zoom beyond which it is not drawn, and
// the map editor's terrain sprite under SHIFT.
#include <string>
#include <vector>

#include "map_fixture.h"
#include "mapview/map_layers.h"
#include "platform/window_codes.h"
#include "platform/window_system.h"
#include "regions/region.h"
#include "screens/map_editor_brush.h"
#include "shell/quad_batch.h"
#include "world/hex.h"

namespace vt::test {
namespace {

constexpr std::uint32_t Packed(int x, int y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }

// Answers the tests at a hex as told and records which were asked.
class ActionTests : public MapLayerServices {
public:
    bool buildable = false, orderAvailable = false, hostingFacility = false;
    std::vector<std::string> asked;
    bool FacilityBuildableAt(Hex&, std::uint8_t slot, std::uint32_t classId) override {
        asked.push_back("build " + std::to_string(slot) + " " + std::to_string(classId));
        return buildable;
    }
    bool IsOrderAvailableAtHex(const Region& region, const Hex&, std::int32_t order) override {
        asked.push_back("order " + std::to_string(region.slotIndex) + " " + std::to_string(order));
        return orderAvailable;
    }
    bool HexHasFacilityForClass(const Hex&, std::uint32_t classId) override {
        asked.push_back("hosts " + std::to_string(classId));
        return hostingFacility;
    }
};

class ActionMarkerTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        AddRegion(101, 1, "Home");
        AddRegion(102, 2, "Other");
        world().simulation.localSlot = 1;
        MakeViewedMap(60, 40, false, 1.0f, Packed(30, 20));
        FillMap(0, 1);
        MakeSheets();
        TheApplication().window = &window_;
        HoverOver(20, 20);
        TheMapEditorBrush().placementClass = 77;
        TheGameUi().chosenOrder = 12;
    }
    void TearDown() override {
        TheApplication().window = nullptr;
        TheInterface().hoveredHex = nullptr;
        GameUi& ui = TheGameUi();
        ui.mapActionMode = ui.placementActive = ui.chosenOrder = 0;
        TheMapEditorBrush().placementClass = 0;
        MapViewTest::TearDown();
    }
    void HoverOver(int x, int y) {
        world().simulation.viewHex = HexCoord(std::uint16_t(x), std::uint16_t(y));
        TheInterface().hoveredHex = &HexAtXY(x, y);
    }
    std::vector<DrawnQuad> Markers() {
        Device().calls.clear();
        Device().draws.clear();
        TheMapView().DrawActionModeMarkers();
        TheQuadBatch().FlushWorldTriangles();
        return WorldQuads();
    }
    // The one marker's colour, 0 when none was drawn.
    std::uint32_t MarkerColour() {
        const std::vector<DrawnQuad> quads = Markers();
        EXPECT_LE(quads.size(), 1u);
        return quads.empty() ? 0u : quads[0].Colour();
    }

    ActionTests tests_;
    ScopedMapLayerServices scope_{tests_};
    HeadlessWindowSystem window_;
};

TEST_F(ActionMarkerTest, TheColourSaysWhetherTheActionIsPossible) {
    struct Case {
        const char* what;
        std::int32_t mode, placing;
        bool buildable, order, hosting;
        int owner;
        std::uint32_t colour;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"nothing to do", 0, 0, true, true, true, 1, 0, {}},
        {"placement possible", 9, 1, true, false, false, 1, 0xFF00FF00u, {"build 1 77"}},
        {"placement refused", 9, 1, false, true, true, 1, 0xFFFF0000u, {"build 1 77"}},
        // The placement's test is made instead of the mode's.
        {"placement before the mode", 7, 1, true, false, false, 1, 0xFF00FF00u, {"build 1 77"}},
        {"order available", 7, 0, false, true, false, 1, 0xFFFFFFFFu, {"order 1 12"}},
        {"order refused", 7, 0, true, false, true, 1, 0xFFFF0000u, {"order 1 12"}},
        {"own hex with a base", 8, 0, false, false, true, 1, 0xFFFFFFFFu, {"hosts 77"}},
        {"own hex without", 8, 0, false, false, false, 1, 0xFFFF0000u, {"hosts 77"}},
        // Another region's hex is red, whatever facility it holds.
        {"another region's base", 8, 0, false, false, true, 2, 0xFFFF0000u, {}},
        {"other modes", 3, 0, false, false, false, 2, 0xFFFFFFFFu, {}},
    };
    for (const Case& c : cases) {
        GameUi& ui = TheGameUi();
        ui.mapActionMode = c.mode;
        ui.placementActive = c.placing;
        tests_.buildable = c.buildable;
        tests_.orderAvailable = c.order;
        tests_.hostingFacility = c.hosting;
        tests_.asked.clear();
        HexAtXY(20, 20).ownerSlot = std::uint8_t(c.owner);
        EXPECT_EQ(MarkerColour(), c.colour) << c.what;
        EXPECT_EQ(tests_.asked, c.asked) << c.what;
    }
}

TEST_F(ActionMarkerTest, TheMarkerLiesOnTheHoveredHexAndFadesWithTheZoom) {
    TheGameUi().mapActionMode = 4;
    const std::vector<DrawnQuad> quads = Markers();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].Left(), 20.0f * 18.0f - 3.0f, 0.01f);
    EXPECT_EQ(quads[0].texture, TheGameUi().unitSheet0->texture.load());
    // No hovered hex record: nothing.
    TheInterface().hoveredHex = nullptr;
    EXPECT_TRUE(Markers().empty());
    HoverOver(20, 20);

    // Zoomed out beyond "zoomvalues:" entry 10 the marker goes while the mode stays; between
    // entries 11 and 10 it fades.
    const float* zv = TheOptions().zoomvalues;
    MapView::zoom = zv[10] + 0.01f;
    EXPECT_EQ(MarkerColour(), 0u);
    MapView::zoom = (zv[10] + zv[11]) / 2.0f;
    EXPECT_NEAR(double(MarkerColour() >> 24), 128.0, 1.0);
    MapView::zoom = zv[11];
    EXPECT_EQ(MarkerColour() >> 24, 255u);
}

TEST_F(ActionMarkerTest, TheMapEditorRedrawsTheSelectedTerrainUnderShift) {
    SetGameUiMode(kGameUiMapEditor);
    TheInterface().hoveredHex = nullptr;
    world().simulation.selectedHex = HexCoord(10, 10);
    EXPECT_TRUE(Markers().empty());
    window_.keys[kVkShift] = true;
    const std::vector<DrawnQuad> quads = Markers();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, TheGameUi().terrainSheet->texture.load());
    EXPECT_NEAR(quads[0].Left(), 10.0f * 18.0f - 3.0f, 0.01f);
    // With an action mode as well, the marker comes after the sprite.
    HoverOver(12, 12);
    TheGameUi().mapActionMode = 4;
    EXPECT_EQ(Markers().size(), 2u);
}

}  // namespace
}  // namespace vt::test
