// The hex overlays on the recording device: the layers composed into the hex overlay texture, the
// texels in both formats, the rows sent, the texture quad, and textures smaller than the map.
#include <cmath>
#include <cstring>
#include <functional>

#include "hex_pass_fixture.h"
#include "platform/fp_mode.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/terrain.h"

namespace vt::test {
namespace {

using Overlay = Options::OverlayFlag;
using Cheat = Options::CheatFlag;

// Region 1 owns the west half of the map, region 2 the east half (from column kX).
class HexOverlayTest : public HexPassTest {
protected:
    void SetUp() override {
        HexPassTest::SetUp();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) HexAtXY(x, y).ownerSlot = x < kWidth / 2 ? 1 : 2;
    }
    void TearDown() override {
        world().visibilityMap = nullptr;
        HexPassTest::TearDown();
    }
    const Texture& Overlay0() const { return *TheGameUi().mapWorkTextures[0]; }
    // The texel of hex (x, y) as the device holds it (ARGB), after checking that both of the hex's
    // texels agree.
    std::uint32_t Texel(int x, int y) {
        const Texture& t = Overlay0();
        const std::vector<std::uint8_t>& rgba = Device().textures[t.texture - 1].rgba;
        const std::uint32_t pitch = t.levelDesc.width;
        std::uint32_t words[2];
        for (int r = 0; r < 2; ++r) {
            const std::uint8_t* p = rgba.data() + (std::size_t(2 * y + (x & 1) + r) * pitch + std::size_t(x)) * 4;
            words[r] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        }
        EXPECT_EQ(words[0], words[1]) << x << "," << y;
        return words[0];
    }
    // One layer over nothing: its weight as alpha and exactly its colour.
    static std::uint32_t OneLayer(std::uint32_t rgb, float weight) {
        ScopedRoundToNearest nearest;
        return std::uint32_t(std::nearbyint(255.0f * weight)) << 24 | (rgb & 0xFFFFFFu);
    }
};

TEST_F(HexOverlayTest, WithEverySwitchOffTheVisibleTexelsAreClearedAndOnlyTheirRowsSent) {
    // Texels of an earlier frame are overwritten with 0.
    std::fill(TheGameUi().mapWorkTexels[0].begin(), TheGameUi().mapWorkTexels[0].end(), std::uint8_t(0xAB));
    const std::vector<DrawnQuad> quads = Frame();
    for (int x : {MapView::VisibleCol0(), kX, MapView::VisibleCol1() - 1})
        for (int y : {MapView::VisibleRow0() + 1, kY, MapView::VisibleRow1() - 1}) EXPECT_EQ(Texel(x, y), 0u);
    // Rows of hexes out of view keep what they had, and are not sent.
    ASSERT_EQ(Device().rowUploads.size(), 1u);
    const auto& upload = Device().rowUploads[0];
    EXPECT_EQ(upload.firstRow, std::uint32_t(2 * MapView::VisibleRow0()));
    EXPECT_EQ(upload.firstRow + upload.rows, std::uint32_t(2 * MapView::VisibleRow1() + 1));
    EXPECT_EQ(TheGameUi().mapWorkTexels[0][(std::size_t(2 * MapView::VisibleRow1() + 2) * 2048 + kX) * 4], 0xAB);
    EXPECT_EQ(View().hexOverlayRowsFrom, upload.firstRow);
    // One quad of the texture over the whole map, its source the map's texels.
    EXPECT_EQ(CountAt(quads, &Overlay0(), 3.0f, 11.0f), 1);
    for (const DrawnQuad& q : quads)
        if (q.texture == Overlay0().texture.load()) {
            EXPECT_FLOAT_EQ(q.Right(), 3.0f + View().worldWidth);
            EXPECT_FLOAT_EQ(q.Top(), 11.0f + View().worldHeight);
            EXPECT_EQ(q.Colour(), 0xFFFFFFFFu);
        }
}

TEST_F(HexOverlayTest, LayersBlendSourceOverDestination) {
    west_->regioncolor = 0xFF0000;
    const std::uint32_t green = TheOptions().optioncolors[14] & 0xFFFFFF;
    HexAtXY(kX - 1, kY).SetTerrainIndex(16);  // high ground in region 1
    HexAtXY(kX - 2, kY).SetTerrainIndex(16);
    HexAtXY(kX - 2, kY).ownerSlot = 0;
    TheOptions().overlayFlags = Overlay::ovshowownership | Overlay::ovshowhighground;
    Frame();
    // One half layer: alpha 0.5 and exactly its colour.
    EXPECT_EQ(Texel(kX - 3, kY), OneLayer(0xFF0000, 0.5f));
    EXPECT_EQ(Texel(kX - 2, kY), OneLayer(green, 0.5f));
    // Two half layers: alpha 0.75, the later weighted twice the earlier.
    EXPECT_EQ(Texel(kX - 1, kY), 191u << 24 | 85u << 16 | 170u << 8);
    // A region without its own colour takes its slot's player colour.
    east_->regioncolor = 0;
    Frame();
    EXPECT_EQ(Texel(kX + 1, kY), OneLayer(TheOptions().playercolor[2], 0.5f));
}

TEST_F(HexOverlayTest, TexelsInTheFourBitFormatKeepNibblesRoundedToNearest) {
    west_->regioncolor = 0xFF0000;
    TheGameUi().mapWorkTextures[0]->format = kFormatA4R4G4B4;
    TheOptions().overlayFlags = Overlay::ovshowownership;
    Frame();
    // 15 x 0.5 = 7.5 rounds to 8 (not 7, as the game's own rounding would truncate).
    EXPECT_EQ(Texel(kX - 1, kY), 0x88FF0000u);
    // Any other format is left unwritten, the quad still drawn.
    TheGameUi().mapWorkTextures[0]->format = 0;
    TheOptions().overlayFlags = 0;
    const std::vector<DrawnQuad> quads = Frame();
    EXPECT_EQ(Texel(kX - 1, kY), 0x88FF0000u);
    EXPECT_TRUE(Device().rowUploads.empty());
    EXPECT_EQ(CountAt(quads, &Overlay0(), 3.0f, 11.0f), 1);
}

TEST_F(HexOverlayTest, ClaimWeightFollowsTheLoyaltyNibble) {
    west_->regioncolor = 0x0000FF;
    const struct {
        std::uint8_t flags;
        float weight;
    } cases[] = {{0xF0, 0.51f}, {0x00, 0.11f}, {0x78, 0.11f + 0.4f * (0x70 / 240.0f)}};
    for (int i = 0; i < 3; ++i) {
        HexAtXY(kX - 1 - i, kY).claimSlot = 1;
        HexAtXY(kX - 1 - i, kY).neighbourFlags = cases[i].flags;
    }
    TheOptions().overlayFlags = Overlay::ovshowloyalty;
    Frame();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Texel(kX - 1 - i, kY), OneLayer(0x0000FF, cases[i].weight)) << i;
    EXPECT_EQ(Texel(kX - 4, kY), 0u);  // no claim
}

TEST_F(HexOverlayTest, TheWeatherTintFadesOutBetweenZoom04And16) {
    world().mapHeader.flags |= kMapDrawnFromImage;
    HexAtXY(kX, kY).weatherFlags = Hex::kSnowCover;
    HexAtXY(kX + 1, kY).weatherFlags = Hex::kWetGround;
    HexAtXY(kX + 2, kY).weatherFlags = Hex::kSnowCover;
    HexAtXY(kX + 2, kY).SetTerrainIndex(kWaterTerrain);
    TheOptions().overlayFlags = Overlay::ovshowweather;
    const struct {
        float zoom, fade;
    } cases[] = {{0.4f, 1.0f}, {0.3f, 1.0f}, {1.0f, 1.0f - 0.6f * 0.8333333f}, {1.6f, 0.0f}};
    for (const auto& c : cases) {
        MapView::SetZoom(c.zoom, true);
        MapView::CenterOnHex(Packed(kX, kY));
        Frame();
        const std::uint32_t grey = std::uint32_t(std::nearbyint(0.86f * 255.0f)) * 0x010101u;
        EXPECT_EQ(Texel(kX, kY), c.fade > 0.0f ? OneLayer(grey, 0.24f * c.fade) : 0u) << c.zoom;
        EXPECT_EQ(Texel(kX + 1, kY), c.fade > 0.0f ? OneLayer(0x663300, 0.16f * c.fade) : 0u) << c.zoom;
        EXPECT_EQ(Texel(kX + 2, kY), 0u) << "water takes no weather tint";
    }
    // The weather rule alone switches it on, unless the terrain-mesh switch asks for the option.
    MapView::SetZoom(0.4f, true);
    TheOptions().overlayFlags = 0;
    world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::weathersystem;
    Frame();
    EXPECT_NE(Texel(kX, kY), 0u);
    TheOptions().cheatFlags = Cheat::noTerrainMeshes;
    Frame();
    EXPECT_EQ(Texel(kX, kY), 0u);
    // Without the map image flag there is no weather tint.
    TheOptions().overlayFlags = Overlay::ovshowweather;
    world().mapHeader.flags &= ~std::uint32_t(kMapDrawnFromImage);
    Frame();
    EXPECT_EQ(Texel(kX, kY), 0u);
}

TEST_F(HexOverlayTest, GroundDefenceWeighsTheDefenceAboveOne) {
    const std::uint32_t red = TheOptions().optioncolors[15] & 0xFFFFFF;
    const struct {
        float defence;
        float weight;  // 0: nothing drawn
    } cases[] = {{1.0f, 0.0f}, {0.2f, 0.0f}, {1.5f, 0.2f}, {5.0f, 0.85f}, {9.0f, 0.85f}};
    for (int i = 0; i < 5; ++i) {
        world().terrainTypes[1 + i].defenceFactors[0] = cases[i].defence;
        HexAtXY(kX + i, kY).SetTerrainIndex(1 + i);
    }
    // An active complex raises the hex's defence to its own.
    AddFacilityClass(40).defenceValues[3] = 3;
    AddFacilityUnit(900, 40, kX, kY + 2, kComplexSlot);
    TheOptions().overlayFlags = Overlay::ovshowgrounddef;
    Frame();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Texel(kX + i, kY), cases[i].weight > 0.0f ? OneLayer(red, cases[i].weight) : 0u) << cases[i].defence;
    EXPECT_EQ(Texel(kX, kY + 2), OneLayer(red, 0.5f));
}

TEST_F(HexOverlayTest, LineOfSightShadesByVisibility) {
    std::vector<std::uint8_t> seen(kWidth * kHeight, 255);
    world().visibilityMap = seen.data();
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    TheOptions().overlayFlags = Overlay::ovshowlos;
    TheOptions().optioncolors[17] = 0x60102030;
    const struct {
        std::uint8_t visibility;
        float weight;
    } cases[] = {{0, 0x60 / 255.0f}, {1, 119 / 255.0f}, {109, 11 / 255.0f}, {110, 0.0f}};
    for (int i = 0; i < 4; ++i) seen[kY * kWidth + kX + i] = cases[i].visibility;
    Frame();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Texel(kX + i, kY), cases[i].weight > 0.0f ? OneLayer(0x102030, cases[i].weight) : 0u)
            << int(cases[i].visibility);
    // An owner that shares its sight lifts the hex to its class's floor (class 2: 120, clear).
    west_->confirmedState.accessSets[3].Add(2);
    HexAtXY(kX, kY).hexFlags |= 2;
    HexAtXY(kX + 1, kY).hexFlags |= 1;  // class 1: 60
    Frame();
    EXPECT_EQ(Texel(kX, kY), 0u);
    EXPECT_EQ(Texel(kX + 1, kY), OneLayer(0x102030, 60 / 255.0f));
    // Without fog of war nothing is shaded.
    world().gameSetup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
    Frame();
    EXPECT_EQ(Texel(kX + 1, kY), 0u);
}

TEST_F(HexOverlayTest, ResourceAndPopulationValuesFollowTheirDecoding) {
    const std::uint32_t colour = TheOptions().optioncolors[13] & 0xFFFFFF;
    HexWord* words = world().hexPopulation;
    words[kY * kWidth + kX].resourceLevels = 3u << 4;  // field 2 at level 3
    words[kY * kWidth + kX + 1].resourceLevels = 1u << 4;
    words[kY * kWidth + kX + 2].resourceLevels = 3u << 2;  // another field
    // The unit class being placed shows its product's field (product 2: field 2).
    View().placementProduct = 3;
    Frame();
    EXPECT_EQ(Texel(kX, kY), OneLayer(colour, 0.99f));
    EXPECT_EQ(Texel(kX + 1, kY), OneLayer(colour, 0.33f));
    EXPECT_EQ(Texel(kX + 2, kY), 0u);
    // The option alone with field 0 shows the people: 160,000 is 10,000 x 16, v = 0.025 x 20.
    View().placementProduct = 0;
    TheOptions().overlayFlags = Overlay::ovshowresources;
    View().resourceOverlayField = 0;
    words[kY * kWidth + kX - 1].SetPopulation(160000);
    ASSERT_EQ(words[kY * kWidth + kX - 1].population, 10000 | 1);
    words[kY * kWidth + kX - 2].SetPopulation(100);  // v = 0.079
    words[kY * kWidth + kX - 3].SetPopulation(1);    // v = 0.025: below 0.03, nothing
    Frame();
    EXPECT_EQ(Texel(kX - 1, kY), OneLayer(colour, 0.5f));
    EXPECT_EQ(Texel(kX - 2, kY), OneLayer(colour, 0.025f * std::sqrt(10.0f)));
    EXPECT_EQ(Texel(kX - 3, kY), 0u);
    // In a running game the owner's people outside the hex words are shared out: here doubled.
    west_->population = 5000.0f;
    west_->mapPopulation = 5000.0f;
    Frame();
    EXPECT_EQ(Texel(kX - 1, kY), OneLayer(colour, 0.025f * std::sqrt(std::sqrt(320000.0f))));
    // A field number past the eight fields shows nothing.
    View().resourceOverlayField = 12;
    Frame();
    EXPECT_EQ(Texel(kX, kY), 0u);
}

TEST_F(HexOverlayTest, EachLayerTintsTheHexesItsRuleNames) {
    const Options& o = TheOptions();
    Hex& hex = HexAtXY(kX - 1, kY);  // region 1's
    const Hex saved = hex;
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<std::uint32_t()> expected;
    };
    west_->regioncolor = 0x112233;
    east_->regioncolor = 0x445566;
    const auto playerOf = [&](int i) { return o.playercolor[i] & 0xFFFFFF; };
    const Case cases[] = {
        {"theatres", [&] { TheOptions().cheatFlags = Cheat::mapColouring20000; hex.theatreByte = 0xE5; },
         [&] { return OneLayer(playerOf(5), 0.5f); }},
        {"theatre of the selected hex",
         [&] {
             TheOptions().cheatFlags = Cheat::mapColouring400000;
             hex.theatreByte = 7;
             HexAtXY(3, 3).theatreByte = 7;
             TheInterface().selectedHex = &HexAtXY(3, 3);
         },
         [&] { return OneLayer(playerOf(7), 0.5f); }},
        {"the viewed region's colony",
         [&] {
             TheOptions().cheatFlags = Cheat::mapColouring8000;
             west_->parentregion = 102;
             TheInterface().selectedRegionSlot = 2;
         },
         [&] { return OneLayer(0x112233, 0.5f); }},
        {"relations",
         [&] {
             TheOptions().cheatFlags = Cheat::mapColouring4000;
             TheInterface().selectedRegionSlot = 2;
             west_->relation[2] = 0.5f;
         },
         [&] {
             ScopedRoundToNearest nearest;
             const float s = west_->GetRelationScore(2);
             return std::uint32_t(128) << 24 | std::uint32_t(std::nearbyint(255.0f * (1.0f - s))) << 16 |
                    std::uint32_t(std::nearbyint(255.0f * s)) << 8;
         }},
        {"relations leave colonies out on request",
         [&] {
             TheOptions().cheatFlags = Cheat::mapColouring4000;
             TheInterface().selectedRegionSlot = 2;
             TheInterface().stateWord = kInterfaceRegionsWithoutMaster;
             west_->parentregion = 103;
         },
         [&] { return 0u; }},
        {"highlighted theatre", [&] { View().highlightTheatre = 9; hex.theatreByte = 9; },
         [&] { return OneLayer(playerOf(9), 0.5f); }},
        {"theatre areas", [&] { TheOptions().cheatFlags = Cheat::mapColouring40000; hex.theatreArea = 33; },
         [&] { return OneLayer(playerOf(33), 0.5f); }},
        {"area of the selected hex (needs the same theatre too)",
         [&] {
             TheOptions().cheatFlags = Cheat::mapColouring200000;
             hex.theatreArea = 33;
             HexAtXY(3, 3).theatreArea = 33;
             HexAtXY(3, 3).theatreByte = 1;
             TheInterface().selectedHex = &HexAtXY(3, 3);
         },
         [&] { return 0u; }},
        {"supply", [&] { TheOptions().overlayFlags = Overlay::ovshowsupply; hex.spreadLevel = 51; },
         [&] { return OneLayer(0x112233, 0.2f); }},
        {"supply level 1", [&] { TheOptions().overlayFlags = Overlay::ovshowsupply; hex.spreadLevel = 1; },
         [&] { return 0u; }},
        {"close combat", [&] { TheOptions().overlayFlags = Overlay::ovshowclosecombat; hex.hexFlags = Hex::kSheltered; },
         [&] { return OneLayer(o.optioncolors[16], 0.5f); }},
        {"close combat in bad weather",
         [&] {
             TheOptions().overlayFlags = Overlay::ovshowclosecombat;
             world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::weathersystem;
             hex.weatherFlags = 3;
         },
         [&] { return OneLayer(o.optioncolors[16], 0.5f); }},
        {"shore in a running game",
         [&] { TheOptions().overlayFlags = Overlay::ovshowwater; hex.presenceBits = Hex::kPresenceShore; },
         [&] { return OneLayer(0x000036, 0.5f); }},
        {"shore in the map editor",
         [&] {
             TheOptions().overlayFlags = Overlay::ovshowwater;
             hex.presenceBits = Hex::kPresenceShore;
             SetGameUiMode(kGameUiMapEditor);
         },
         [&] { return 0u; }},
    };
    for (const Case& c : cases) {
        c.set();
        Frame();
        EXPECT_EQ(Texel(kX - 1, kY), c.expected()) << c.name;
        // Put everything back for the next case.
        hex = saved;
        HexAtXY(3, 3) = Hex{};
        TheOptions().overlayFlags = TheOptions().cheatFlags = 0;
        TheInterface().selectedHex = nullptr;
        TheInterface().selectedRegionSlot = 0;
        TheInterface().stateWord = 0;
        west_->parentregion = 0;
        west_->relation[2] = 0.0f;
        View().highlightTheatre = 0;
        world().gameSetup.ruleFlags2 = 0;
        SetGameUiMode(kGameUiRunning);
    }
}

TEST_F(HexOverlayTest, GarrisonsShowTheComplexCountWhereThePlayerSeesEnough) {
    const std::uint32_t colour = TheOptions().optioncolors[16] & 0xFFFFFF;
    AddFacilityClass(40);
    AddClass(352).signature = 50;
    const int counts[] = {3, 10, 0};
    for (int i = 0; i < 3; ++i)
        AddFacilityUnit(900 + i, 40, kX - 1 - i, kY, kComplexSlot)->pendingOrder.missionCount = std::uint8_t(counts[i]);
    // A foreign complex counts only where the player's sight reaches class 352's need.
    std::vector<std::uint8_t> seen(kWidth * kHeight, 255);
    seen[kY * kWidth + kX + 1] = 49;
    world().visibilityMap = seen.data();
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    AddFacilityUnit(910, 40, kX + 1, kY, kComplexSlot, 1.0f, 2)->pendingOrder.missionCount = 3;
    AddFacilityUnit(911, 40, kX + 2, kY, kComplexSlot, 1.0f, 2)->pendingOrder.missionCount = 3;
    TheOptions().overlayFlags = Overlay::ovshowgarrisons;
    Frame();
    EXPECT_EQ(Texel(kX - 1, kY), OneLayer(colour, 0.13f + 0.06f * 3.0f));
    EXPECT_EQ(Texel(kX - 2, kY), OneLayer(colour, 0.55f));
    EXPECT_EQ(Texel(kX - 3, kY), 0u);
    EXPECT_EQ(Texel(kX + 1, kY), 0u);
    EXPECT_EQ(Texel(kX + 2, kY), OneLayer(colour, 0.13f + 0.06f * 3.0f));
}

TEST_F(HexOverlayTest, AWrappingMapWritesTheWrappedColumnsAndDrawsTheQuadTwice) {
    MakeViewedMap(kWidth, kHeight, true, 1.0f, Packed(kWidth - 5, kY));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) HexAtXY(x, y).ownerSlot = x < kWidth / 2 ? 1 : 2;
    ASSERT_GT(MapView::VisibleCol1(), kWidth + 3);
    west_->regioncolor = 0xFF0000;
    TheOptions().overlayFlags = Overlay::ovshowownership;
    const std::vector<DrawnQuad> quads = Frame();
    // Column width + 3 of the view is column 3 of the map.
    EXPECT_EQ(Texel(3, kY), OneLayer(0xFF0000, 0.5f));
    EXPECT_EQ(CountAt(quads, &Overlay0(), 3.0f, 11.0f), 1);
    EXPECT_EQ(CountAt(quads, &Overlay0(), 3.0f + View().worldWidth, 11.0f), 1);
}

TEST_F(HexOverlayTest, TexelsOutsideASmallerTextureAreSkipped) {
    // A texture smaller than the map (as 2,048 texels are for a map of more than 2,048 columns or
    // 1,024 rows): its own size and row pitch, nothing written past it.
    GameUi& ui = TheGameUi();
    ui.mapWorkTextures[0] = new Texture(0, 64u, 48u, 0);
    ui.mapWorkTexels[0].assign(64u * 48u * 4u, 0);
    MapView::CenterOnHex(Packed(40, 15));
    ASSERT_GT(MapView::VisibleCol1(), 64);
    ASSERT_GT(MapView::VisibleRow1(), 24);
    west_->regioncolor = 0xFF0000;
    TheOptions().overlayFlags = Overlay::ovshowownership;
    Frame();
    EXPECT_EQ(Texel(40, 15), OneLayer(0xFF0000, 0.5f));
    EXPECT_EQ(Texel(63, 22), OneLayer(TheOptions().playercolor[2], 0.5f));
    ASSERT_EQ(Device().rowUploads.size(), 1u);
    EXPECT_LE(Device().rowUploads[0].firstRow + Device().rowUploads[0].rows, 48u);
    EXPECT_EQ(View().hexOverlayRowsTo, 48u);
}

}  // namespace
}  // namespace vt::test
