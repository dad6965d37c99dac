// The hex markers, unit status icons and Hotspot markers of the overlay pass on the recording
// device: which units mark their hex and with what alpha, the zoom fade, the pointer marker on a
// wrapping map, the editor's marker and the Hotspots.
#include <cmath>
#include <mutex>

#include "ai/hotspot.h"
#include "hex_pass_fixture.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/record_heap.h"

namespace vt::test {
namespace {

constexpr std::uint32_t kMagenta = 0xCC00CCu;

// Region 1 (local) owns the map; markers fade between zoom 1.0 and 1.5.
class HexMarkerTest : public HexPassTest {
protected:
    void SetUp() override {
        HexPassTest::SetUp();
        FillMap(0, 1);
        TheOptions().zoomvalues[11] = 1.0f;
        TheOptions().zoomvalues[10] = 1.5f;
        AddMoverClass(10, 0, 0);
    }
    void TearDown() override {
        for (auto& list : world().hotspotLists) list.FreeAll();
        HexPassTest::TearDown();
    }

    // The sprite quads of the UGBITS0 sheet on hex (x, y) (`east`: its copy beyond the seam), with
    // the offsets of a unit icon.
    std::vector<std::uint32_t> SpritesAt(const std::vector<DrawnQuad>& quads, int x, int y, bool east = false,
                                         float dx = 0.0f, float dy = 0.0f) const {
        const float left = float(x) * 18.0f - 3.0f + (east ? TheMapView().worldWidth : 0.0f) + dx;
        const float top = float(y) * 22.0f - 4.0f - ((x & 1) ? 0.0f : 11.0f) + dy;
        std::vector<std::uint32_t> colours;
        for (const DrawnQuad& q : quads)
            if (q.texture == TheGameUi().unitSheet0->texture.load() && std::fabs(q.Left() - left) < 0.01f &&
                std::fabs(q.Bottom() - (TheMapView().worldHeight - top - 30.0f)) < 0.01f)
                colours.push_back(q.Colour());
        return colours;
    }
    Unit* UnitAt(std::uint32_t id, int classId, int x, int y, int owner = 1) {
        return PlaceUnit(id, classId, x, y, owner);
    }
    Hotspot* AddHotspot(int slot, int x, int y) {
        Hotspot* h = NewRecord<Hotspot>();
        h->hex = HexCoord(std::uint16_t(x), std::uint16_t(y));
        h->ownerSlot = std::uint8_t(slot);
        world().hotspotLists[slot].PushBack(h);
        return h;
    }
};

TEST_F(HexMarkerTest, PlacementClassAndUsableBasesMarkTheirHexOncePerUnit) {
    // An air base the local region may use on its own ground, and one on ground not granted.
    UnitClass& airBase = AddFacilityClass(20);
    airBase.classFlags2 |= UnitClass::ClassFlag2::base;
    airBase.classFlags |= UnitClass::ClassFlag::airBaseOrCarrier;
    AddFacilityUnit(900, 20, kX, kY, 0);
    HexAtXY(kX + 2, kY).ownerSlot = 2;
    AddFacilityUnit(901, 20, kX + 2, kY, 0, 1.0f, 2);
    for (int i = 0; i < 3; ++i) UnitAt(10 + i, 10, kX - 2, kY);
    View().placementClass = 10;
    View().baseHighlightMovement = 2;  // air
    const std::vector<DrawnQuad> quads = Frame();
    // A running game's placement marks get alpha 20 + 128; three units, three marks.
    EXPECT_EQ(SpritesAt(quads, kX - 2, kY), std::vector<std::uint32_t>(3, 148u << 24 | kMagenta));
    EXPECT_EQ(SpritesAt(quads, kX, kY), std::vector<std::uint32_t>{0xFFu << 24 | kMagenta});
    EXPECT_TRUE(SpritesAt(quads, kX + 2, kY).empty());
    // Access granted to air units, with the policy that uses it (the player's pending copy).
    west_->pendingState.accessSets[1].Add(2);
    west_->pendingState.policyFlags |= kPolicyUseGrantedAccess;
    EXPECT_EQ(SpritesAt(Frame(), kX + 2, kY).size(), 1u);
    // A base in reserve marks nothing; nor does a land base for the air kind.
    Unit* reserve = AddFacilityUnit(902, 20, kX + 4, kY, 0);
    reserve->pendingOrder.orderState |= kOrderStateInactive;
    EXPECT_TRUE(SpritesAt(Frame(), kX + 4, kY).empty());
}

TEST_F(HexMarkerTest, OperationsBasesFollowTheCategoryAndNoneOutsideTheFour) {
    UnitClass& base = AddFacilityClass(20);
    base.classFlags2 |= UnitClass::ClassFlag2::base;
    base.aircraftCapacity = 4;
    base.hostedTypes = 0x7E80;  // air types
    AddFacilityUnit(900, 20, kX, kY, 0);
    TheInterface().currentDepartment = 5;
    const struct {
        int category;
        std::size_t marks;
    } cases[] = {{1, 1}, {0, 0}, {3, 0}, {4, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases) {
        TheInterface().defenceCategory = c.category;
        EXPECT_EQ(SpritesAt(Frame(), kX, kY).size(), c.marks) << c.category;
    }
    TheInterface().currentDepartment = 0;
    TheInterface().defenceCategory = 0;
}

TEST_F(HexMarkerTest, MarkersFadeBetweenZoomValues11And10) {
    UnitAt(10, 10, kX, kY);
    View().placementClass = 10;
    View().baseHighlightMovement = 0;
    SetGameUiMode(kGameUiMapEditor);  // the editor marker too: alpha 255 on an urban hex without a name
    HexAtXY(kX + 1, kY).hexFlags |= Hex::kUrban;
    world().hexPopulation[kY * kWidth + kX + 1].SetPopulation(1000);
    const struct {
        float zoom;
        std::int32_t editorAlpha;  // -1: dropped
    } cases[] = {
        {0.99f, 255},                        // just below entry 11: full
        {1.25f, 128},                        // half-way: 127.5 rounds to 128
        {1.5f, -1},                          // exactly entry 10: faded to 0, dropped
        {1.5f - 1.5f / 255.0f, -1},          // faded to 3: dropped
        {1.5f - 2.0f / 255.0f, 4},           // 4: drawn
    };
    for (const auto& c : cases) {
        MapView::SetZoom(c.zoom, true);
        MapView::CenterOnHex(Packed(kX, kY));
        const std::vector<DrawnQuad> quads = Frame();
        const std::vector<std::uint32_t> editor = SpritesAt(quads, kX + 1, kY);
        if (c.editorAlpha < 0) {
            EXPECT_TRUE(editor.empty()) << c.zoom;
        } else {
            EXPECT_EQ(editor, std::vector<std::uint32_t>{std::uint32_t(c.editorAlpha) << 24 | 0xFF0000u}) << c.zoom;
        }
    }
    SetGameUiMode(kGameUiRunning);
}

TEST_F(HexMarkerTest, EditorMarksUrbanHexesWithoutNameOrPeople) {
    SetGameUiMode(kGameUiMapEditor);
    const struct {
        const char* name;
        std::uint32_t people;
        bool urban, marked;
    } cases[] = {{"Ardale", 5000, true, false},
                 {nullptr, 5000, true, true},
                 {"Brenn", 0, true, true},
                 {nullptr, 0, false, false}};
    for (int i = 0; i < 4; ++i) {
        Hex& hex = HexAtXY(kX + i, kY);
        if (cases[i].name) hex.SetName(cases[i].name);
        if (cases[i].urban) hex.hexFlags |= Hex::kUrban;
        world().hexPopulation[kY * kWidth + kX + i].SetPopulation(cases[i].people);
    }
    // A name index past the pool's offsets reads as no name.
    HexAtXY(kX + 5, kY).customName = 0xFFFF;
    HexAtXY(kX + 5, kY).hexFlags |= Hex::kUrban;
    world().hexPopulation[kY * kWidth + kX + 5].SetPopulation(5000);
    std::vector<DrawnQuad> quads = Frame();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SpritesAt(quads, kX + i, kY).size(), cases[i].marked ? 1u : 0u) << i;
    EXPECT_EQ(SpritesAt(quads, kX + 5, kY).size(), 1u);
    // Outside the map editor nothing.
    SetGameUiMode(kGameUiRunning);
    quads = Frame();
    EXPECT_TRUE(SpritesAt(quads, kX + 1, kY).empty());
}

TEST_F(HexMarkerTest, StatusIconsShowSelectedAndEngagedUnitsThePlayerSees) {
    TheOptions().interfaceFlags |= Options::InterfaceFlag::bunitdiscon;
    Unit* selected = UnitAt(10, 10, kX, kY);
    selected->SetFlags3(kUnitSelected);
    selected->markerOffset[0] = 2.0f;
    selected->markerOffset[1] = -1.0f;
    HexAtXY(kX + 1, kY).ownerSlot = 2;
    Unit* engaged = UnitAt(11, 10, kX + 1, kY, 2);
    engaged->confirmedOrder.orderWord |= kOrderWordCrowdedStacking;
    Unit* ownEngaged = UnitAt(12, 10, kX + 2, kY);
    ownEngaged->confirmedOrder.orderWord |= kOrderWordCrowdedStacking;
    UnitAt(13, 10, kX + 3, kY);  // neither: no icon
    std::vector<DrawnQuad> quads = Frame();
    EXPECT_EQ(SpritesAt(quads, kX, kY, false, 2.0f, -1.0f), std::vector<std::uint32_t>{0xC800FF00u});
    EXPECT_EQ(SpritesAt(quads, kX + 1, kY), std::vector<std::uint32_t>{0xC8FFC800u});
    EXPECT_EQ(SpritesAt(quads, kX + 2, kY), std::vector<std::uint32_t>{0xC8FF0000u});
    EXPECT_TRUE(SpritesAt(quads, kX + 3, kY).empty());
    // Under fog of war another region's unit unseen by the player shows nothing.
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    EXPECT_TRUE(SpritesAt(Frame(), kX + 1, kY).empty());
    engaged->spottedBy.Add(1);
    EXPECT_EQ(SpritesAt(Frame(), kX + 1, kY).size(), 1u);
    // Without the option no icons.
    TheOptions().interfaceFlags &= ~Options::InterfaceFlag::bunitdiscon;
    EXPECT_TRUE(SpritesAt(Frame(), kX, kY, false, 2.0f, -1.0f).empty());
}

TEST_F(HexMarkerTest, ThePointerMarkerComparesTheWrappedColumnWithTheViewHex) {
    MakeViewedMap(kWidth, kHeight, true, 1.0f, Packed(kWidth - 5, kY));
    FillMap(0, 1);
    ASSERT_GT(MapView::VisibleCol1(), kWidth + 3);
    ASSERT_GT(MapView::VisibleCol0(), 3);
    TheOptions().interfaceFlags |= Options::InterfaceFlag::bunitdiscon;
    UnitAt(10, 10, 3, kY);
    world().simulation.viewHex = HexCoord(3, kY);
    const std::vector<DrawnQuad> quads = Frame();
    // Column width + 3 of the view is hex 3: its sprite lies a world width east.
    EXPECT_EQ(SpritesAt(quads, 3, kY, true), std::vector<std::uint32_t>{0x8000C800u});
    // A facility never takes the pointer marker.
    HexAtXY(4, kY).ownerSlot = 1;
    AddFacilityClass(20);
    AddFacilityUnit(900, 20, 4, kY, 0);
    world().simulation.viewHex = HexCoord(4, kY);
    EXPECT_TRUE(SpritesAt(Frame(), 4, kY, true).empty());
}

TEST_F(HexMarkerTest, HotspotsOfTheLocalRegionOnTheMapAndInViewAreDrawn) {
    TheOptions().overlayFlags |= Options::OverlayFlag::ovshowhotspots;
    AddHotspot(1, kX, kY);
    AddHotspot(1, 0, 0);                 // switched off
    AddHotspot(1, kX + 1, kHeight + 3);  // a row off the map (from a game image)
    AddHotspot(1, kX + 2, kY)->ownerSlot = 0;
    AddHotspot(1, kX + 4, 2);            // out of view
    AddHotspot(2, kX + 3, kY);           // another region's
    std::vector<DrawnQuad> quads = Frame();
    EXPECT_EQ(SpritesAt(quads, kX, kY), std::vector<std::uint32_t>{0x78FF0000u});
    // The only sprite of the frame.
    std::size_t sprites = 0;
    for (const DrawnQuad& q : quads) sprites += q.texture == TheGameUi().unitSheet0->texture.load();
    EXPECT_EQ(sprites, 1u);
    // They come after the overlay texture's quad.
    std::size_t overlayAt = quads.size(), hotspotAt = 0;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        if (quads[i].texture == TheGameUi().mapWorkTextures[0]->texture.load()) overlayAt = std::min(overlayAt, i);
        if (quads[i].texture == TheGameUi().unitSheet0->texture.load()) hotspotAt = i;
    }
    EXPECT_LT(overlayAt, hotspotAt);
    // The option off, or no local region: none.
    TheOptions().overlayFlags &= ~Options::OverlayFlag::ovshowhotspots;
    EXPECT_TRUE(SpritesAt(Frame(), kX, kY).empty());
    TheOptions().overlayFlags |= Options::OverlayFlag::ovshowhotspots;
    world().simulation.localSlot = -1;
    EXPECT_TRUE(SpritesAt(Frame(), kX, kY).empty());
}

}  // namespace
}  // namespace vt::test
