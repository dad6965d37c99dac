// Hex levels on small hand-made maps: one row of hexes (or two, the second sea), a region or
// three, and complexes whose values are worked out by hand: a complex of strength s and level
// weight 1 in a region whose third social rating is 1 starts at trunc(255 x s).
#include "world/hex_levels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

using Flag2 = UnitClass::ClassFlag2;

// Terrains: cost per step by movement class column (15 all facilities, 0 road mode, 14 road,
// 10 sea).
constexpr int kPlain = 1;
constexpr int kSea = 2;
constexpr int kHill = 3;
constexpr int kMarsh = 4;  // no land movement at all

// Classes.
constexpr std::uint32_t kCityComplex = 1;
constexpr std::uint32_t kIndustrialComplex = 2;
constexpr std::uint32_t kPortComplex = 3;
constexpr std::uint32_t kDepot = 4;       // not a complex: one per hex
constexpr std::uint32_t kRoadWorks = 5;   // slot-6 facility that caps the step cost
constexpr std::uint32_t kHarbour = 6;     // slot-6 facility that sets the step cost
constexpr std::uint32_t kBuiltUp = 21901;
constexpr std::uint32_t kRoad = 21903;
constexpr std::uint32_t kRail = 21904;

constexpr int kEast = 5;  // the eastern neighbour of an even column; 5 - 5 = 0 leads back west
constexpr int kEastOfOdd = 2;

class HexLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    // A class that adds to its hex's level when it gives no step cost.
    void SetClass(std::uint32_t id, std::uint32_t flags2, std::uint8_t stepCost = 0) {
        UnitClass& c = world_->unitClasses[id];
        c.classFlags2 = flags2;
        c.levelWeight = stepCost ? 0.0f : 1.0f;
        c.passageCost = stepCost;
    }

    // A fresh world on a map `width` hexes wide, every hex plain land owned by slot 1 (row 1 sea
    // and nobody's when there are two rows).
    void NewWorld(int width, int height = 1) {
        world_->Reset();
        TerrainType* terrain = world_->terrainTypes;
        terrain[kPlain].classValues[15] = 30;
        terrain[kPlain].classValues[0] = 20;
        terrain[kSea].classValues[10] = 20;
        terrain[kHill].classValues[15] = 50;
        terrain[kHill].classValues[0] = 20;

        SetClass(kCityComplex, Flag2::complex | Flag2::city);
        SetClass(kIndustrialComplex, Flag2::complex);
        SetClass(kPortComplex, Flag2::complex | Flag2::navalBase);
        SetClass(kDepot, Flag2::onePerHex);
        SetClass(kRoadWorks, Flag2::linear80, 12);
        SetClass(kHarbour, Flag2::navalBase, 50);
        SetClass(kBuiltUp, 0, 8);
        SetClass(kRoad, 0, 10);
        SetClass(kRail, 0, 5);

        ASSERT_EQ(NewMapOfSize(*world_, width, height), 0);
        width_ = width;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                At(x, y).SetTerrainIndex(y == 0 ? kPlain : kSea);
                At(x, y).ownerSlot = y == 0 ? 1 : 0;
            }
        world_->defaultRegion->confirmedState.accessSets[2].Add(1);
        world_->defaultRegion->confirmedState.accessSets[2].Add(2);
    }

    Hex& At(int x, int y = 0) { return world_->hexes[y * width_ + x]; }
    int Level(int x, int y = 0) { return At(x, y).spreadLevel; }
    std::vector<int> Row(int y = 0) {
        std::vector<int> levels;
        for (int x = 0; x < width_; ++x) levels.push_back(Level(x, y));
        return levels;
    }

    // A region that may cross its own land and nobody's sea.
    Region& AddRegion(int slot, float levelRating = 1.0f) {
        Region* region = NewRecord<Region>();
        region->regionType = kRegionComputer;
        region->slotIndex = std::uint8_t(slot);
        region->socialRatings[2] = levelRating;
        region->confirmedState.accessSets[0].Add(slot);
        region->confirmedState.accessSets[2].Add(slot);
        region->confirmedState.accessSets[2].Add(0);
        world_->regionsByIndex[slot] = region;
        world_->regionsBySlot[slot] = region;
        if (slot > world_->simulation.regionCount) world_->simulation.regionCount = slot;
        return *region;
    }

    // A facility at the end of the hex's chain and of the unit list, in an edge slot.
    Unit* Place(int x, int y, int owner, std::uint32_t unitClass, float strength, std::uint8_t slot = 0) {
        Unit* unit = NewRecord<Unit>();
        world_->units.PushBack(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = std::uint8_t(owner);
        unit->unitId = std::uint32_t(world_->units.Count());
        unit->unitFlags = kUnitFacility;
        unit->facilitySlot = slot;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        unit->strength = strength;
        Ref<Unit>& head = world_->hexUnitHeads[y * width_ + x];
        Unit* last = head.get();
        while (last && last->nextOnHex.get()) last = last->nextOnHex.get();
        if (last) last->nextOnHex = UnitHandle::Of(unit);
        else head = unit;
        return unit;
    }

    // A road (or rail) in link slot `slot` of the hex with the given state nibble and ends.
    void Link(int x, int slot, std::uint8_t state, int end0, int end1 = Hex::kLinkNoNeighbour, bool rail = false) {
        Hex& hex = At(x);
        hex.linkSlots[slot] = std::uint8_t(end0 | end1 << 3 | (rail ? Hex::kLinkRail : 0) | Hex::kLinkInUse);
        hex.linkStateConfirmed = std::uint8_t(hex.linkStateConfirmed | state << (4 * slot));
        hex.weatherFlags |= Hex::kLinkComplete;
    }

    ScopedGameFloatingPointMode fpMode_;
    std::unique_ptr<World> world_;
    int width_ = 0;
};

// ---- The flood ----

TEST_F(HexLevelsTest, ValueFallsByTheCostOfTheHexLeft) {
    NewWorld(8);
    AddRegion(1);
    At(5).SetTerrainIndex(kHill);
    At(6).spreadLevel = 200;  // recomputed from scratch
    Place(3, 0, 1, kCityComplex, 0.75f);  // 191

    ComputeHexLevels(0);

    // Hex (0, 0) is never entered; leaving the hill costs 50.
    EXPECT_EQ(Row(), (std::vector<int>{0, 131, 161, 191, 161, 131, 81, 51}));
}

TEST_F(HexLevelsTest, BordersAreCrossedOnlyWithAccessBothWays) {
    struct Case {
        bool mayEnter;   // region 2 in region 1's land access set
        bool letsIn;     // region 1 in region 2's land access set
        int expected6;
    };
    for (const Case c : {Case{false, false, 0}, Case{true, false, 0}, Case{false, true, 0}, Case{true, true, 101}}) {
        SCOPED_TRACE(testing::Message() << c.mayEnter << c.letsIn);
        NewWorld(8);
        Region& first = AddRegion(1);
        Region& second = AddRegion(2);
        At(6).ownerSlot = 2;
        At(7).ownerSlot = 2;
        first.confirmedState.accessSets[0].Set(2, c.mayEnter);
        second.confirmedState.accessSets[0].Set(1, c.letsIn);
        Place(3, 0, 1, kCityComplex, 0.75f);

        ComputeHexLevels(0);

        EXPECT_EQ(Level(5), 131);
        EXPECT_EQ(Level(6), c.expected6);
        EXPECT_EQ(Level(7), c.expected6 ? 71 : 0);
    }
}

TEST_F(HexLevelsTest, UnownedLandNeedsTheNoOwnerSlotInTheAccessSet) {
    NewWorld(8);
    Region& region = AddRegion(1);
    At(6).ownerSlot = 0;
    world_->defaultRegion->confirmedState.accessSets[0].Add(1);
    Place(3, 0, 1, kCityComplex, 0.75f);

    ComputeHexLevels(0);
    EXPECT_EQ(Level(6), 0);

    region.confirmedState.accessSets[0].Add(0);
    ComputeHexLevels(0);
    EXPECT_EQ(Level(6), 101);
    EXPECT_EQ(Level(7), 71);  // back into region 1, which lets slot 0 in
}

TEST_F(HexLevelsTest, RegionsWithoutTheRatingGiveNoLevels) {
    NewWorld(8);
    AddRegion(1, 0.0f);
    At(3).spreadLevel = 90;
    Place(3, 0, 1, kCityComplex, 0.75f);

    ComputeHexLevels(0);

    EXPECT_EQ(Row(), std::vector<int>(8, 0));
}

TEST_F(HexLevelsTest, RatingScalesByItsFourthRoot) {
    NewWorld(8);
    AddRegion(1, 16.0f);  // 255 x 2
    Place(3, 0, 1, kCityComplex, 0.25f);

    ComputeHexLevels(0);

    EXPECT_EQ(Level(3), 127);
    EXPECT_EQ(Level(4), 97);
}

TEST_F(HexLevelsTest, ValuesAboveTheScratchRangeAreHeldAtItsTop) {
    NewWorld(8);
    AddRegion(1);
    At(3).SetTerrainIndex(kHill);
    world_->terrainTypes[kHill].classValues[15] = 65500;
    Place(3, 0, 1, kCityComplex, 257.5f);  // 65,662: kept as 16 bits it would be 126

    ComputeHexLevels(0);

    EXPECT_EQ(Level(3), 255);
    EXPECT_EQ(Level(2), 35);  // 65,535 - 65,500
    EXPECT_EQ(Level(4), 35);
    EXPECT_EQ(Level(5), 5);
}

TEST_F(HexLevelsTest, FullRingDropsTheHexButKeepsItsValue) {
    NewWorld(8);
    AddRegion(1);
    Place(3, 0, 1, kCityComplex, 0.75f);
    HexFloodFill& ring = TheHexFloodFill();
    const std::int32_t capacity = ring.capacity;
    ring.capacity = 2;  // room for one hex

    ComputeHexLevels(0);
    ring.capacity = capacity;

    // Hex 3 queues hex 2 and fills the ring: hex 4 gets its value but spreads no further.
    EXPECT_EQ(Row(), (std::vector<int>{0, 131, 161, 191, 161, 0, 0, 0}));
}

// ---- Facilities ----

TEST_F(HexLevelsTest, HexSumCountsServingFacilitiesAndOnePerHexClassesOnce) {
    NewWorld(8);
    AddRegion(1);
    Place(3, 0, 1, kCityComplex, 0.25f);
    Place(3, 0, 1, kDepot, 0.25f);
    Place(3, 0, 1, kDepot, 0.25f);  // a second of a one-per-hex class adds nothing
    Place(3, 0, 1, kIndustrialComplex, 0.125f)->unitFlags |= kUnitDestroyed;
    Place(3, 0, 1, kIndustrialComplex, 0.125f)->confirmedOrder.orderState = kOrderStateInactive;
    Place(3, 0, 1, kIndustrialComplex, 0.125f)->classId = 0;

    ComputeHexLevels(0);

    EXPECT_EQ(Level(3), 127);  // 0.5 x 255
}

TEST_F(HexLevelsTest, OnlyServingComplexesStartFloods) {
    NewWorld(8);
    AddRegion(1);
    Place(2, 0, 1, kCityComplex, 0.75f)->confirmedOrder.orderState = kOrderStateInactive;
    Place(4, 0, 1, kDepot, 0.75f);  // not a complex: adds to a complex's hex only
    Place(6, 0, 1, kCityComplex, 0.75f)->ownerSlot = 3;  // owned by a slot without a region

    ComputeHexLevels(0);

    EXPECT_EQ(Row(), std::vector<int>(8, 0));
}

TEST_F(HexLevelsTest, RoadModeCountsCitiesAndMovesByRoad) {
    NewWorld(8);
    AddRegion(1);
    TerrainType* terrain = world_->terrainTypes;
    constexpr int kRoaded = 5, kTrack = 6, kTrail = 7;
    terrain[kRoaded].classValues[0] = 20;
    terrain[kRoaded].classValues[14] = 5;
    terrain[kTrack].classValues[14] = 7;  // only by road
    terrain[kTrail].classValues[14] = 9;
    At(1).SetTerrainIndex(kRoaded);
    At(2).SetTerrainIndex(kTrack);
    At(4).SetTerrainIndex(kTrail);
    At(5).SetTerrainIndex(kTrack);
    Place(1, 0, 1, kCityComplex, 0.75f);
    Place(1, 0, 1, kDepot, 0.25f);                  // not a city class: left out in road mode
    Place(7, 0, 1, kIndustrialComplex, 0.75f);      // likewise

    ComputeHexLevels(1);

    // 1 -> 2: 20 and none become 5 and 7; 2 -> 3: none and 20 become 7 and 20; 3 -> 4: 20 stays
    // (no road), none becomes 9; 4 -> 5: none and none stay none, so hex 5 is not entered.
    EXPECT_EQ(Row(), (std::vector<int>{0, 191, 186, 179, 159, 0, 0, 0}));

    ComputeHexLevels(0);
    EXPECT_EQ(Level(1), 255);
    EXPECT_EQ(Level(7), 191);
}

TEST_F(HexLevelsTest, SlotSixFacilitiesAndBuiltUpHexesSetTheStepCost) {
    struct Case {
        const char* what;
        std::uint32_t complexClass;  // in slot 6 of hex 2, 0 none
        std::uint32_t unitFlags;
        bool builtUp;                // hex 2 marked built-up
        int expected;                // hexes 1 and 3
    };
    const Case cases[] = {
        {"nothing", 0, 0, false, 161},
        {"road works cap the cost", kRoadWorks, 0, false, 179},
        {"harbour sets it, even above the terrain", kHarbour, 0, false, 141},
        {"wrecked harbour still serves", kHarbour, kUnitDestroyed, false, 141},
        {"wrecked road works do not", kRoadWorks, kUnitDestroyed, false, 161},
        {"out of play: passed over", kRoadWorks, kUnitUnregistered, false, 161},
        {"built-up", 0, 0, true, 183},
        {"built-up and road works", kRoadWorks, 0, true, 183},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewWorld(8);
        AddRegion(1);
        Place(2, 0, 1, kCityComplex, 0.75f);
        if (c.complexClass) Place(2, 0, 1, c.complexClass, 1.0f, kComplexSlot)->unitFlags |= c.unitFlags;
        if (c.builtUp) At(2).hexFlags |= Hex::kPassageLent;

        ComputeHexLevels(0);

        EXPECT_EQ(Level(1), c.expected);
        EXPECT_EQ(Level(3), c.expected);
    }
}

TEST_F(HexLevelsTest, ImpassableHexIsEnteredForWhatStandsOnIt) {
    struct Case {
        const char* what;
        bool builtUp;
        std::uint32_t complexClass;
        int expected;
    };
    for (const Case& c : {Case{"nothing", false, 0, 0}, Case{"built-up", true, 0, 161},
                          Case{"road works", false, kRoadWorks, 161}, Case{"depot lends nothing", false, kDepot, 0}}) {
        SCOPED_TRACE(c.what);
        NewWorld(8);
        AddRegion(1);
        At(3).SetTerrainIndex(kMarsh);
        if (c.builtUp) At(3).hexFlags |= Hex::kPassageLent;
        if (c.complexClass) Place(3, 0, 1, c.complexClass, 1.0f, kComplexSlot);
        Place(2, 0, 1, kCityComplex, 0.75f);

        ComputeHexLevels(0);

        EXPECT_EQ(Level(3), c.expected);
    }
}

// ---- Links ----

TEST_F(HexLevelsTest, LinksCountOnlyWhenInUse) {
    struct Case {
        const char* what;
        int slot;
        std::uint8_t state;
        int end0, end1;
        bool rail;
        bool built;
        int expected1;  // west of the complex
        int expected3;  // east
    };
    constexpr int kNone = Hex::kLinkNoNeighbour;
    constexpr int kWest = 3;
    const Case cases[] = {
        {"road east", 0, Hex::kLinkEnd0, kEast, kNone, false, true, 161, 181},
        {"rail east", 0, Hex::kLinkEnd0, kEast, kNone, true, true, 161, 186},
        {"road west", 0, Hex::kLinkEnd0, kWest, kNone, false, true, 181, 161},
        {"road through", 0, Hex::kLinkEnd0 | Hex::kLinkEnd1, kWest, kEast, false, true, 181, 181},
        {"in link slot 1", 1, Hex::kLinkEnd0, kEast, kNone, false, true, 161, 181},
        {"second end only", 0, Hex::kLinkEnd1, kWest, kEast, false, true, 161, 181},
        {"no end present", 0, Hex::kLinkEnd1, kEast, kNone, false, true, 161, 161},
        {"being built", 0, Hex::kLinkEnd0 | Hex::kLinkUnderConstruction, kEast, kNone, false, true, 161, 161},
        {"decaying", 0, Hex::kLinkEnd0 | Hex::kLinkDecaying, kEast, kNone, false, true, 161, 161},
        {"no state", 0, 0, kEast, kNone, false, true, 161, 161},
        {"nothing built yet", 0, Hex::kLinkEnd0, kEast, kNone, false, false, 161, 161},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewWorld(8);
        AddRegion(1);
        Link(2, c.slot, c.state, c.end0, c.end1, c.rail);
        if (!c.built) At(2).weatherFlags &= std::uint8_t(~Hex::kLinkConditionMask);
        Place(2, 0, 1, kCityComplex, 0.75f);

        ComputeHexLevels(0);

        EXPECT_EQ(Level(1), c.expected1);
        EXPECT_EQ(Level(3), c.expected3);
    }
}

TEST_F(HexLevelsTest, LinkIntoImpassableHexNeedsItsMatchingEnd) {
    struct Case {
        const char* what;
        int farEnd;  // end of hex 3's road, kNone for no road
        int expected3;
        int expected4;
    };
    constexpr int kNone = Hex::kLinkNoNeighbour;
    for (const Case& c : {Case{"road continues", 0, 181, 141}, Case{"no road beyond", kNone, 0, 0},
                          Case{"road beyond turns away", kEastOfOdd, 0, 0}}) {
        SCOPED_TRACE(c.what);
        NewWorld(8);
        AddRegion(1);
        At(3).SetTerrainIndex(kMarsh);
        Link(2, 0, Hex::kLinkEnd0, kEast);
        if (c.farEnd != kNone) Link(3, 0, Hex::kLinkEnd0, c.farEnd);
        Place(2, 0, 1, kCityComplex, 0.75f);

        ComputeHexLevels(0);

        EXPECT_EQ(Level(3), c.expected3);
        EXPECT_EQ(Level(4), c.expected4);  // leaving the marsh costs nothing, so 40
    }
}

TEST_F(HexLevelsTest, WeatherDoublesStepsUnderTheWeatherRule) {
    struct Case {
        bool rule;
        std::uint8_t weather;
        int expected;
    };
    for (const Case& c : {Case{false, Hex::kWetGround | Hex::kSnowCover, 161}, Case{true, 0, 161},
                          Case{true, Hex::kWetGround, 131}, Case{true, Hex::kSnowCover, 131},
                          Case{true, Hex::kWetGround | Hex::kSnowCover, 71}}) {
        SCOPED_TRACE(testing::Message() << c.rule << " " << int(c.weather));
        NewWorld(8);
        AddRegion(1);
        world_->gameSetup.ruleFlags2 = c.rule ? std::uint32_t(GameSetup::RuleFlag2::weathersystem) : 0u;
        At(2).weatherFlags = c.weather;
        At(3).weatherFlags = Hex::kWetGround | Hex::kSnowCover;  // entering a hex costs nothing more
        Place(2, 0, 1, kCityComplex, 0.75f);

        ComputeHexLevels(0);

        EXPECT_EQ(Level(3), c.expected);
    }
}

// ---- Ports ----

// Row 0: hexes 1 and 2 are region 1's, hex 3 region 2's, hexes 4 to 7 region 3's; row 1 is
// nobody's sea. Region 1 may cross into region 2, region 2 into region 3.
class HexLevelsPortTest : public HexLevelsTest {
protected:
    void SetUp() override {
        HexLevelsTest::SetUp();
        NewWorld(8, 2);
        Region& first = AddRegion(1);
        Region& second = AddRegion(2);
        Region& third = AddRegion(3);
        At(3).ownerSlot = 2;
        for (int x = 4; x < 8; ++x) At(x).ownerSlot = 3;
        first.confirmedState.accessSets[0].Add(2);
        second.confirmedState.accessSets[0].Add(1);
        second.confirmedState.accessSets[0].Add(3);
        third.confirmedState.accessSets[0].Add(2);
    }
};

TEST_F(HexLevelsPortTest, PortFloodsTheSeaFromItsHex) {
    Place(3, 0, 2, kPortComplex, 0.5f);  // 127

    ComputeHexLevels(0);

    EXPECT_EQ(Row(0), (std::vector<int>{0, 67, 97, 127, 97, 67, 37, 7}));
    // Leaving the land costs 40 (its sea entry is none), then 20 a step.
    EXPECT_EQ(Row(1), (std::vector<int>{47, 67, 87, 87, 87, 67, 47, 27}));
}

TEST_F(HexLevelsPortTest, SeaNeedsTheSeaAccessSets) {
    Place(3, 0, 2, kPortComplex, 0.5f);
    world_->defaultRegion->confirmedState.accessSets[2].Remove(2);  // the sea's owner keeps region 2 out

    ComputeHexLevels(0);

    EXPECT_EQ(Row(1), std::vector<int>(8, 0));
}

TEST_F(HexLevelsPortTest, HeldHexStartsNoLandFloodButItsPortStillFloodsTheSea) {
    Place(2, 0, 1, kCityComplex, 0.75f);  // 191; reaches hex 3 with 161 but not region 3
    Place(3, 0, 2, kPortComplex, 0.5f);   // 127

    ComputeHexLevels(0);

    // Region 2's land flood would have reached hex 4 with 97.
    EXPECT_EQ(Row(0), (std::vector<int>{0, 161, 191, 161, 0, 0, 0, 0}));
    EXPECT_EQ(Row(1), (std::vector<int>{47, 67, 87, 87, 87, 67, 47, 27}));
}

}  // namespace
}  // namespace vt
