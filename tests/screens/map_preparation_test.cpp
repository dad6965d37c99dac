// The map's preparation before the editor saves it: base facilities in the complex slot, the
// facilities' headings and the plain hexes' terrain variants.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "support/finish_load_support.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/terrain.h"

namespace vt {
namespace {

constexpr int kPlainSite = 70;
constexpr int kBaseSite = 71;  // units are based there
constexpr int kCitySite = 72;
constexpr int kBaseComplex = 21003;
constexpr int kBaseProductionComplex = 21006;
constexpr int kLinkComplex = 21902;
constexpr int kRoadTerrain = 2;  // the first movement class cannot cross it

class MapPreparationTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        SetGameUiMode(kGameUiMapEditor);
        MakeMap(8, 2);
        FillMap(test::kLandTerrain, 1);
        SetTerrain(test::kLandTerrain, {{0, 6}});
        SetTerrain(kRoadTerrain, {{1, 6}});
        AddRegion(100, 0);
        AddRegion(101, 1);
        for (int id : {kPlainSite, kBaseSite, kCitySite, kBaseComplex, kBaseProductionComplex, kLinkComplex})
            AddMoverClass(id, 0, 0).classFlags |= UnitClass::ClassFlag::facility;
        world().unitClasses[kBaseSite].classFlags2 |= UnitClass::ClassFlag2::base;
        world().unitClasses[kCitySite].classFlags2 |= UnitClass::ClassFlag2::city;
    }
    void TearDown() override {
        SetGameUiMode(kGameUiMenus);
        FinishLoadTestBase::TearDown();
    }

    // The live facilities of the hex's complex slot, by class.
    std::vector<int> ComplexClasses(int x, int y) {
        std::vector<int> classes;
        for (const Unit* u = FirstUnitOnHex(world(), HexAtXY(x, y)); u; u = NextUnitOnHex(*u))
            if (IsLiveFacility(*u) && u->facilitySlot == 6) classes.push_back(u->classId);
        return classes;
    }
    static void GiveGraphics(TerrainType& terrain, int slot) { terrain.looks[2 * slot + 1].objectMesh = 1; }
};

TEST_F(MapPreparationTest, HexesWithFacilitiesOrAFinishedLinkGetOneComplex) {
    Unit* plain = AddFacilityUnit(0x01000001, kPlainSite, 1, 0, 2);
    AddFacilityUnit(0x01000002, kBaseSite, 2, 0, 1);
    Unit* alone = AddFacilityUnit(0x01000003, kPlainSite, 3, 0, 6);  // its only facility is the complex
    Unit* wreck = AddFacilityUnit(0x01000004, kPlainSite, 4, 0, 2);
    wreck->unitFlags |= kUnitDestroyed;
    // A city met before the complex turns the complex by place and id; the id's sum wraps
    // unsigned: (0 + 10 x 5 + 15 x 0xFFFFFFF0) mod 2^32 mod 360 = 66 degrees (signed: -190).
    AddFacilityUnit(0x01000005, kCitySite, 5, 0, 1);
    Unit* turned = AddFacilityUnit(0xFFFFFFF0, kPlainSite, 5, 0, 6);
    // The same complex before the city: it faces east.
    Unit* early = AddFacilityUnit(0x01000006, kPlainSite, 6, 0, 6);
    AddFacilityUnit(0x01000007, kCitySite, 6, 0, 1);

    // Link hexes on uncrossable terrain: slot states (low or high nibble), the built-up link
    // condition and the town flag decide; a hex with a facility gets only its base complex.
    struct LinkCase {
        int x, y;
        std::uint8_t state;
        std::uint8_t condition;
        std::uint8_t town;
        bool linkBase;
    };
    const LinkCase links[] = {
        {6, 1, 0x01, 0x10, 0, true},            {7, 0, 0x20, 0xF0, 0, true},
        {1, 0, 0x20, 0x10, 0, false},            // takes its base complex instead
        {0, 1, 0x05, 0xF0, 0, false},            // under construction
        {2, 1, 0x09, 0xF0, 0, false},            // decaying
        {3, 1, 0x01, 0x00, 0, false},            // never built up
        {4, 1, 0x02, 0xF0, Hex::kUrban, false},  // in a town
    };
    for (const LinkCase& c : links) {
        Hex& hex = HexAtXY(c.x, c.y);
        hex.SetTerrainIndex(kRoadTerrain);
        hex.linkStateConfirmed = c.state;
        hex.weatherFlags = c.condition;
        hex.hexFlags |= c.town;
    }

    EnsureBaseFacilities();

    EXPECT_EQ(ComplexClasses(1, 0), std::vector<int>{kBaseComplex});
    EXPECT_EQ(ComplexClasses(2, 0), std::vector<int>{kBaseProductionComplex});
    EXPECT_EQ(ComplexClasses(3, 0), std::vector<int>{kPlainSite});
    EXPECT_EQ(ComplexClasses(4, 0), std::vector<int>{});
    for (const LinkCase& c : links) {
        if (c.linkBase) {
            EXPECT_EQ(ComplexClasses(c.x, c.y), std::vector<int>{kLinkComplex}) << c.x << "," << c.y;
        } else if (c.y == 1) {
            EXPECT_EQ(ComplexClasses(c.x, c.y), std::vector<int>{}) << c.x << "," << c.y;
        }
    }
    const Unit* made = FirstUnitOnHex(world(), HexAtXY(1, 0));
    while (made && made->classId != kBaseComplex) made = NextUnitOnHex(*made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ownerSlot, 1);

    EXPECT_FLOAT_EQ(plain->heading, 1.5707964f);
    EXPECT_FLOAT_EQ(alone->heading, 1.5707964f);
    EXPECT_FLOAT_EQ(early->heading, 1.5707964f);
    EXPECT_FLOAT_EQ(turned->heading, 66.0f * 0.017453292f);

    // A second preparation finds every complex in place.
    EnsureBaseFacilities();
    EXPECT_EQ(ComplexClasses(1, 0).size(), 1u);
    EXPECT_EQ(ComplexClasses(6, 1).size(), 1u);
}

// The variant walk starts at (((h >> 2) + h) XOR (h >> 3)) AND 7 and steps down by three; a
// wrapped step is skipped. Hexes 0..7 start at 0, 1, 2, 3, 5, 6, 7 and 0.
TEST_F(MapPreparationTest, PlainHexesTakeTheFirstVariantTheirWalkFinds) {
    const struct {
        int slot;
        std::array<int, 8> variants;
    } cases[] = {
        {2, {0, 0, 2, 0, 2, 0, 0, 0}},  // reached from 2 (2, 4, 1, 3... ) and 5 (5, 2)
        {6, {0, 0, 0, 0, 0, 6, 0, 0}},  // from 1 the walk is 1, 3: the wrapped 6 is not tried
        {3, {0, 3, 3, 3, 3, 3, 3, 0}},  // every walk but 0's ends on 3
    };
    for (const auto& c : cases) {
        TerrainType& terrain = world().terrainTypes[test::kLandTerrain];
        terrain = TerrainType{};
        GiveGraphics(terrain, c.slot);
        for (int h = 0; h < 16; ++h) world().hexes[h].linkSlots[0] = 0;
        EnsureBaseFacilities();
        for (int h = 0; h < 8; ++h) EXPECT_EQ(HexAtXY(h, 0).linkSlots[0], c.variants[h]) << "slot " << c.slot << " hex " << h;
    }

    // A variant already chosen, a link in either slot, or a facility shown with the terrain's
    // facility graphics keep byte 8 as it is.
    for (int h = 0; h < 16; ++h) world().hexes[h].linkSlots[0] = 0;
    TerrainType& terrain = world().terrainTypes[test::kLandTerrain];
    GiveGraphics(terrain, 15);  // the facility slot
    HexAtXY(2, 1).linkSlots[0] = 0x85;
    HexAtXY(3, 1).linkStateConfirmed = 0x10;
    AddFacilityUnit(0x01000001, kPlainSite, 4, 1, 6);
    EnsureBaseFacilities();
    EXPECT_EQ(HexAtXY(2, 1).linkSlots[0], 0x85);
    EXPECT_EQ(HexAtXY(3, 1).linkSlots[0], 0);
    EXPECT_EQ(HexAtXY(4, 1).linkSlots[0], 0);
    EXPECT_EQ(HexAtXY(5, 1).linkSlots[0], 3) << "hex 13 starts at 1: 1, 3";
}

}  // namespace
}  // namespace vt
