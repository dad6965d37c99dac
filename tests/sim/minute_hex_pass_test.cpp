// The minute hex and weather pass on small hand-made maps: the oscillator worked out from the
// clock, the fronts' drift and walk, the hexes the shift register picks, visibility fading, level
// relaxation and transfers, contact sets, the weather bits, and the figures game start gives it.
// Fronts sit at fixed coordinates far outside a small map, so the tests place them by hand.
#include "sim/minute_hex_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/game_start.h"
#include "sim/hex_weather.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/map_file.h"
#include "world/map_header.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kWidth = 30;
constexpr int kHeight = 20;
constexpr int kLand = 1;      // land transfer value 40
constexpr int kWater = 2;     // sea transfer value 20
constexpr int kBareLand = 3;  // land the terrain gives no transfer value
constexpr std::uint32_t kComplexClass = 5;
constexpr std::uint32_t kRoadClass = 21903;
constexpr std::uint32_t kRailClass = 21904;
constexpr std::uint32_t kBuiltUpClass = 21901;
// Minute 0 with the whole day left: the oscillator at rest, no front drifting by its period and
// no walk.
constexpr std::int32_t kQuietMinute = 1440;

// ---- The oscillator ----

// The oscillator as the game's rule steps it, for comparison with the one worked out at once.
struct SteppedOscillator {
    int o = 0, s = 1, q = 0;
    void Step() {
        o += s;
        if (std::abs(o) == 10) s = -s;
        q = 2 * int(std::sqrt(double(100 - o * o)));
    }
};

TEST(WeatherOscillatorTest, WorkedOutStateMatchesSteppingTheRule) {
    SteppedOscillator stepped;
    for (int n = 0; n <= 200; ++n) {
        const WeatherOscillator worked = WeatherOscillatorAfterSteps(n);
        ASSERT_EQ(worked.value, stepped.o) << "after " << n << " steps";
        ASSERT_EQ(worked.step, stepped.s) << "after " << n << " steps";
        ASSERT_EQ(worked.offset, stepped.q) << "after " << n << " steps";
        stepped.Step();
    }
    // o = 9, s = +1 steps to o = 10, s = -1, q = 0; at o = 6, q = 16.
    EXPECT_EQ(WeatherOscillatorAfterSteps(9), (WeatherOscillator{9, 1, 8}));
    EXPECT_EQ(WeatherOscillatorAfterSteps(10), (WeatherOscillator{10, -1, 0}));
    EXPECT_EQ(WeatherOscillatorAfterSteps(6).offset, 16);
    EXPECT_EQ(WeatherOscillatorAfterSteps(-5), WeatherOscillator{});
}

// The steps counted from the clock equal the steps a game takes minute by minute from its clock's
// minute 0, whether that first day had the whole day left, part of it, or was the first day of a
// world started afresh (minute 1 with 1439 left).
TEST(WeatherOscillatorTest, StepsFollowTheClockFromItsFirstMinute) {
    struct Start {
        std::uint32_t minute;
        std::int32_t left;
    };
    for (const Start start : {Start{0, 1440}, Start{1, 1439}, Start{0, 300}, Start{0, 1000}, Start{0, 98}}) {
        std::uint32_t minute = start.minute;
        std::int32_t left = start.left;
        std::int64_t steps = 0;
        for (int day = 0; day < 4; ++day) {
            for (; left > 0; --left, ++minute) {
                if (left % kMinutesPerOscillatorStep == 0) ++steps;
                ASSERT_EQ(OscillatorStepsAt(minute, left), steps) << "minute " << minute << ", left " << left;
            }
            left = 1440;
        }
        EXPECT_EQ(steps, 14 * 3 + start.left / 99);
    }
    // A clock near the end of the counter's range still counts: 2^32 = 2,982,616 days and 256
    // minutes, so 2,982,615 whole days and 2 steps of the first day lie before this one.
    EXPECT_EQ(OscillatorStepsAt(0xFFFFFFFFu - 1439, 1440), 2982615 * 14 + 2);
    EXPECT_EQ(OscillatorStepsAt(0xFFFFFFFFu - 1439, 99) - OscillatorStepsAt(0xFFFFFFFFu - 2879, 99), 14);
}

// ---- The geometry helper the pass walks with ----

TEST(HexNeighbourIndicesTest, GiveWhatHexNeighbourGives) {
    for (const bool wraps : {false, true}) {
        const HexMapShape map{7, 5, wraps};
        const HexNeighbourIndices indices(map);
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                std::int32_t around[kHexDirectionCount];
                indices.Of(x, y, y * map.width + x, around);
                for (int d = 0; d < kHexDirectionCount; ++d) {
                    const HexCoord expected = HexNeighbour(map, HexCoord(std::uint16_t(x), std::uint16_t(y)), d);
                    EXPECT_EQ(around[d], map.IndexOf(expected)) << x << "," << y << " direction " << d;
                }
            }
        }
    }
}

// ---- A small world ----

// The shift register state whose next step gives `state`.
std::uint32_t ShiftRegisterBefore(std::uint32_t state) {
    const std::uint32_t feedback = (state >> 11) & 1u;
    const std::uint32_t s6 = (state >> 5) & 1u, s8 = (state >> 7) & 1u, s11 = (state >> 10) & 1u;
    return ((state << 1) & 0xFFEu) | (feedback ^ s6 ^ s8 ^ s11);
}

// A 30 x 20 map of land with the fronts far away and calm, regions 1..4 (each with access to its
// own land and sea and to nobody's), no hex owned.
class MinuteHexPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kHeight), 0);
        for (int i = 0; i < kWidth * kHeight; ++i) world_->hexes[i].SetTerrainIndex(kLand);

        TerrainType* terrain = world_->terrainTypes;
        terrain[kLand].classValues[15] = 40;
        terrain[kWater].terrainFlags = TerrainType::TerrainFlag::water;
        terrain[kWater].classValues[10] = 20;

        world_->unitClasses[kComplexClass].classFlags = UnitClass::ClassFlag::facility;
        for (int slot = 1; slot <= 4; ++slot) AddRegion(slot);

        for (int j = 0; j < kWeatherFrontCount; ++j) {
            sim().fronts[j] = {30000, 30000};
            sim().frontIntensity[j] = 0.0f;
        }
        sim().seasonDistance = 0;  // cold: snow never melts on this map
        sim().xorshiftState[0] = 12345;
        sim().xorshiftState[1] = 678;
        sim().lfsrState = 1;
        sim().relaxHexesPerMinute = 1;
        sim().localSlot = 1;
    }
    void TearDown() override {
        for (Unit* unit : units_) DeleteRecord(unit);
        units_.clear();
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    Simulation& sim() { return world_->simulation; }
    static int Index(int x, int y) { return y * kWidth + x; }
    Hex& At(int x, int y) { return world_->hexes[Index(x, y)]; }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }

    void AddRegion(int slot) {
        Region* region = NewRecord<Region>();
        region->regionType = kRegionComputer;
        region->slotIndex = std::uint8_t(slot);
        world_->regionsByIndex[slot] = region;
        world_->regionsBySlot[slot] = region;
        sim().regionCount = std::max(sim().regionCount, slot);
        region->confirmedState.accessSets[0].Add(slot);
        region->confirmedState.accessSets[2].Add(slot);
    }

    Hex& Own(int x, int y, int owner, std::uint8_t level) {
        Hex& hex = At(x, y);
        hex.ownerSlot = std::uint8_t(owner);
        hex.spreadLevel = level;
        return hex;
    }

    // The neighbour of (x, y) in direction d (away from the map's edges).
    Hex& Toward(int x, int y, int d) {
        const HexStep step = HexNeighbourStep(x, d);
        return At(x + step.dx, y + step.dy);
    }

    Unit* PlaceComplex(int x, int y, int owner, std::uint32_t unitClass) {
        Unit* unit = NewRecord<Unit>();
        units_.push_back(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = std::uint8_t(owner);
        unit->unitId = std::uint32_t(units_.size());
        unit->unitFlags = kUnitFacility;
        unit->facilitySlot = kComplexSlot;
        Ref<Unit>& head = world_->hexUnitHeads[Index(x, y)];
        unit->nextOnHex = UnitHandle::Of(head.get());
        head = unit;
        UpdateFacilityMark(*world_, Index(x, y));
        At(x, y).presenceBits |= Hex::kPresenceFacility;
        return unit;
    }

    // A link in slot `slot` of the hex with its first end toward `direction`, carrying traffic.
    static void Link(Hex& hex, int slot, int direction, bool rail = false) {
        hex.linkSlots[slot] = std::uint8_t(direction | (Hex::kLinkNoNeighbour << 3) | (rail ? Hex::kLinkRail : 0));
        hex.linkStateConfirmed |= std::uint8_t(Hex::kLinkEnd0 << (4 * slot));
        hex.weatherFlags |= Hex::kLinkComplete;
    }

    // Runs one quiet minute whose pass visits only the hex at (x, y).
    void VisitOnly(int x, int y) {
        sim().relaxHexesPerMinute = 1;
        sim().lfsrState = ShiftRegisterBefore(std::uint32_t(Index(x, y) + 1));
        sim().RunMinuteHexPass(kQuietMinute);
    }

    ScopedGameFloatingPointMode fpMode_;
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
    std::vector<Unit*> units_;
};

// ---- Fronts ----

TEST_F(MinuteHexPassTest, FrontOnTheLastColumnOfAWrappingMapDriftsToColumnZero) {
    world_->mapHeader.flags |= kMapWrapsEastWest;
    sim().relaxHexesPerMinute = 0;
    sim().fronts[3] = {kWidth - 1, 100};
    // 1377 is a multiple of front 3's period (51) and of no other front's.
    Simulation probe = sim();
    int randomDrift = 0;
    for (int i = 0; i < kWeatherFrontCount; ++i)
        if (probe.Draw() % 721 == 0 && i == 3) randomDrift = 1;
    sim().RunMinuteHexPass(1377);
    EXPECT_EQ(sim().fronts[3].x, randomDrift);
    EXPECT_EQ(sim().fronts[3].y, 100);

    // Without the wrap the front goes on past the map.
    world_->mapHeader.flags &= ~kMapWrapsEastWest;
    sim().fronts[3] = {kWidth - 1, 100};
    probe = sim();
    randomDrift = 0;
    for (int i = 0; i < kWeatherFrontCount; ++i)
        if (probe.Draw() % 721 == 0 && i == 3) randomDrift = 1;
    sim().RunMinuteHexPass(1377);
    EXPECT_EQ(sim().fronts[3].x, kWidth + randomDrift);
}

TEST_F(MinuteHexPassTest, FrontsWalkWithinTheirBands) {
    sim().relaxHexesPerMinute = 0;
    sim().daysElapsed = 0;
    struct Case {
        int front;
        std::int16_t y;
        int after[3];  // where the walk ends for a draw of 0, 1 and 2 modulo 3
    };
    const Case cases[] = {
        {6, 360, {362, 363, 364}},  // 359..361 lie below the southern band (370): + 3
        {7, 481, {480, 478, 479}},  // 481 and 482 lie above it (480): - 3
        {0, 100, {99, 100, 101}},   // inside the northern band: the step alone
        {1, 49, {51, 52, 50}},      // 48 and 49 lie below the northern band (50)
    };
    for (const Case& c : cases) sim().fronts[c.front].y = c.y;
    Simulation probe = sim();
    for (int i = 0; i < kWeatherFrontCount; ++i) probe.Draw();  // the random drift comes first
    std::uint32_t walk[kWeatherFrontCount];
    for (std::uint32_t& draw : walk) draw = probe.Draw();

    sim().RunMinuteHexPass(1196);
    for (const Case& c : cases)
        EXPECT_EQ(sim().fronts[c.front].y, c.after[walk[c.front] % 3]) << "front " << c.front;
    EXPECT_EQ(sim().xorshiftState[1], probe.xorshiftState[1]) << "eight drift and eight walk draws";
}

// ---- Which hexes are visited ----

TEST_F(MinuteHexPassTest, NoHexPassWithoutAShareOfHexes) {
    // hex count / 720 on a map under 720 hexes: fronts move, no hex is touched.
    sim().relaxHexesPerMinute = 0;
    At(5, 5).weatherFlags = Hex::kWetGround;
    Own(6, 6, 1, 100);
    sim().RunMinuteHexPass(kQuietMinute);
    EXPECT_EQ(At(5, 5).weatherFlags, Hex::kWetGround);
    EXPECT_EQ(At(6, 6).spreadLevel, 100);
    EXPECT_EQ(sim().lfsrState, 1u);
}

// On a map of more than 4,095 hexes each register step visits a whole residue class: hex r - 1,
// r - 1 + 4095, ..., until the minute's share is reached.
TEST_F(MinuteHexPassTest, VisitsWholeResidueClassesOfTheShiftRegister) {
    world_ = nullptr;
    world_ = std::make_unique<World>();
    SetCurrentWorld(world_.get());
    world_->Reset();
    constexpr int kBigWidth = 100, kBigHeight = 50, kCount = kBigWidth * kBigHeight;
    ASSERT_EQ(NewMapOfSize(*world_, kBigWidth, kBigHeight), 0);
    world_->visibilityMap = static_cast<std::uint8_t*>(std::malloc(kCount));
    std::memset(world_->visibilityMap, 100, kCount);
    world_->gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    sim().relaxHexesPerMinute = kCount / 720 + 1;  // 7
    sim().lfsrState = 1;

    Simulation probe = sim();
    std::set<int> expected;
    while (int(expected.size()) < sim().relaxHexesPerMinute) {
        const int first = int(probe.StepShiftRegister()) - 1;
        for (int i = first; i < kCount; i += 4095) expected.insert(i);
    }
    sim().RunMinuteHexPass(kQuietMinute);

    std::set<int> faded;
    for (int i = 0; i < kCount; ++i)
        if (world_->visibilityMap[i] != 100) faded.insert(i);
    EXPECT_EQ(faded, expected);
    EXPECT_EQ(sim().lfsrState, probe.lfsrState);
}

TEST_F(MinuteHexPassTest, ARegisterStuckAtZeroRestartsInsteadOfHanging) {
    sim().lfsrState = 0;
    sim().relaxHexesPerMinute = 1 << 30;  // far beyond the map: visits it once at most
    sim().RunMinuteHexPass(kQuietMinute);
    EXPECT_NE(sim().lfsrState, 0u);
}

// ---- Visibility ----

TEST_F(MinuteHexPassTest, VisibilityFadesToTheFloorOfLandTheLocalPlayerSees) {
    world_->visibilityMap = static_cast<std::uint8_t*>(std::calloc(kWidth * kHeight, 1));
    std::uint8_t* seen = world_->visibilityMap;
    world_->gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    R(1).confirmedState.accessSets[3].Add(2);  // region 2 shares its sight with the local region
    struct Case {
        int owner;
        std::uint8_t visibilityClass;
        float programme;  // the local region's sight programme
        std::uint8_t before, after;
    } cases[] = {
        {0, 2, 0.0f, 100, 90},    // nobody's hex: fades by 10
        {0, 2, 0.0f, 8, 0},       // values of 10 or less fade to 0
        {3, 2, 0.0f, 50, 40},     // another region's land: no floor
        {1, 2, 0.0f, 50, 120},    // the local region's land: its class's floor
        {1, 3, 0.0f, 250, 240},   // class 3's floor is 240
        {2, 0, 0.0f, 0, 30},      // land whose sight is shared
        {0, 1, 0.5f, 0, 10},      // the programme: trunc(20 x 0.5) everywhere
        {1, 3, 1.0f, 0, 254},     // 240 + 20, held at 254
        {0, 0, 0.05f, 0, 0},      // a programme under 0.1 gives nothing
    };
    for (const Case& c : cases) {
        Hex& hex = Own(7, 7, c.owner, 0);
        hex.hexFlags = c.visibilityClass;
        R(1).programmeLevel[1] = c.programme;
        seen[Index(7, 7)] = c.before;
        VisitOnly(7, 7);
        EXPECT_EQ(seen[Index(7, 7)], c.after) << "owner " << c.owner << ", class " << int(c.visibilityClass)
                                              << ", programme " << c.programme << ", before " << int(c.before);
    }

    // Without fog of war the map stays as it is.
    world_->gameSetup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
    seen[Index(7, 7)] = 100;
    VisitOnly(7, 7);
    EXPECT_EQ(seen[Index(7, 7)], 100);
}

// ---- Levels ----

TEST_F(MinuteHexPassTest, UnfedLandHexLosesSixtyAndOne) {
    Own(10, 10, 1, 100);
    for (int d = 0; d < kHexDirectionCount; ++d) Toward(10, 10, d).spreadLevel = 50;
    Toward(10, 10, 2).ownerSlot = 1;
    VisitOnly(10, 10);
    EXPECT_EQ(At(10, 10).spreadLevel, 39);
    EXPECT_EQ(Toward(10, 10, 2).spreadLevel, 50) << "an unfed hex gives nothing";

    Own(20, 10, 1, 40);
    VisitOnly(20, 10);
    EXPECT_EQ(At(20, 10).spreadLevel, 0) << "below 60: to 0, no decay below it";
    Own(24, 10, 1, 6);
    Own(24, 11, 1, 200);
    VisitOnly(24, 10);
    EXPECT_EQ(At(24, 10).spreadLevel, 5) << "levels up to 6 only decay, fed or not";
}

TEST_F(MinuteHexPassTest, AHigherNeighbourFeedsOnlyFromLandTheOwnerMayUse) {
    // The higher neighbour is region 2's: outside region 1's land access, it does not feed.
    Own(10, 10, 1, 100);
    Own(10, 9, 2, 200);  // direction 1
    VisitOnly(10, 10);
    EXPECT_EQ(At(10, 10).spreadLevel, 39);

    // With access it feeds: the hex keeps its level less the decay, capped by the foreign neighbour
    // (255 - 42 leaves 100 as it is).
    R(1).confirmedState.accessSets[0].Add(2);
    At(10, 10).spreadLevel = 100;
    VisitOnly(10, 10);
    EXPECT_EQ(At(10, 10).spreadLevel, 99);
}

TEST_F(MinuteHexPassTest, ForeignNeighboursCapTheLevel) {
    for (const bool source : {false, true}) {
        Hex& hex = Own(10, 10, 1, 200);
        hex.terrainByte = std::uint8_t(kLand | (source ? Hex::kFacilityGivesLevel : 0));
        Own(10, 9, 1, 250);  // a qualifying higher neighbour (direction 1)
        Toward(10, 10, 0).ownerSlot = 2;
        Toward(10, 10, 2).ownerSlot = 3;
        Toward(10, 10, 3).ownerSlot = 4;
        VisitOnly(10, 10);
        EXPECT_EQ(At(10, 10).spreadLevel, source ? 129 : 128) << (source ? "source" : "not a source");
    }
    // Every foreign owner became a contact of region 1, today's and the standing set.
    for (int slot : {2, 3, 4}) {
        EXPECT_TRUE(R(1).contactSet.Has(slot)) << slot;
        EXPECT_TRUE(R(1).contactSetToday.Has(slot)) << slot;
    }
    EXPECT_FALSE(R(1).contactSetToday.Has(1));
}

TEST_F(MinuteHexPassTest, ALevelSourceKeepsItsLevelAndFeedsItsNeighbours) {
    Own(10, 10, 1, 200).terrainByte = std::uint8_t(kLand | Hex::kFacilityGivesLevel);
    Own(10, 11, 1, 10);   // direction 4: min(200 - 40, 10 + 20 + 2) = 32
    Own(11, 10, 1, 195);  // direction 5: not below 200 - 6, untouched
    Own(9, 10, 1, 190);   // direction 3: min(160, 190 + 22) = 160 is lower: stays
    VisitOnly(10, 10);
    EXPECT_EQ(At(10, 10).spreadLevel, 200);
    EXPECT_EQ(At(10, 11).spreadLevel, 32);
    EXPECT_EQ(At(11, 10).spreadLevel, 195);
    EXPECT_EQ(At(9, 10).spreadLevel, 190);
}

// The transfer from a source of level 30 to a level-10 neighbour below it: min(30 - c, 15), or
// nothing when the cost leaves less than the neighbour has.
TEST_F(MinuteHexPassTest, TransferCostsFollowTerrainLinksComplexesAndWeather) {
    constexpr int kSouth = 4;
    enum Setup {
        kPlainLand, kRoadSouth, kRoadElsewhere, kRailSouth, kRoadUnderConstruction, kBuiltUp, kBareWithoutLink,
        kBareWithLinkBack, kBareWithBuiltUp, kLinearComplex, kInactiveLinearComplex, kPortComplex, kWetWithRule,
        kWetWithoutRule, kSnowWithRule,
    };
    struct Case {
        Setup setup;
        std::uint8_t expected;
    } cases[] = {
        {kPlainLand, 10},               // cost 40: nothing reaches
        {kRoadSouth, 15},               // the road's 10: min(20, 15)
        {kRoadElsewhere, 10},           // a road that leads another way gives nothing
        {kRailSouth, 15},               // rail's 5: min(25, 15)
        {kRoadUnderConstruction, 10},
        {kBuiltUp, 15},                 // class 21901's 12: min(18, 15)
        {kBareWithoutLink, 10},         // bare land is reached only over a link back, a complex or built-up land
        {kBareWithLinkBack, 15},
        {kBareWithBuiltUp, 10},         // built-up bare land is reachable, but at the default cost 40
        {kLinearComplex, 15},           // the complex lends its 10
        {kInactiveLinearComplex, 10},   // an inactive complex lends nothing
        {kPortComplex, 15},             // a port lends its value outright
        {kWetWithRule, 10},             // weather slows: 10 x 2 = 20 leaves 10
        {kWetWithoutRule, 15},
        {kSnowWithRule, 10},
    };
    bool first = true;
    for (const Case& c : cases) {
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        world_->unitClasses[kRoadClass].passageCost = 10;
        world_->unitClasses[kRailClass].passageCost = 5;
        world_->unitClasses[kBuiltUpClass].passageCost = 12;
        Hex& from = Own(10, 10, 1, 30);
        from.terrainByte = std::uint8_t(kLand | Hex::kFacilityGivesLevel);
        Hex& to = Own(10, 11, 1, 10);
        switch (c.setup) {
            case kPlainLand: break;
            case kRoadSouth: Link(from, 0, kSouth); break;
            case kRoadElsewhere: Link(from, 1, 2); break;
            case kRailSouth: Link(from, 1, kSouth, true); break;
            case kRoadUnderConstruction:
                Link(from, 0, kSouth);
                from.linkStateConfirmed |= Hex::kLinkUnderConstruction;
                break;
            case kBuiltUp: from.hexFlags |= Hex::kPassageLent; break;
            case kBareWithoutLink:
                Link(from, 0, kSouth);
                to.SetTerrainIndex(kBareLand);
                break;
            case kBareWithLinkBack:
                Link(from, 0, kSouth);
                to.SetTerrainIndex(kBareLand);
                Link(to, 1, OppositeHexDirection(kSouth));
                break;
            case kBareWithBuiltUp:
                to.SetTerrainIndex(kBareLand);
                to.hexFlags |= Hex::kPassageLent;
                break;
            case kLinearComplex:
            case kInactiveLinearComplex: {
                world_->unitClasses[kComplexClass].classFlags2 = UnitClass::ClassFlag2::linear80;
                world_->unitClasses[kComplexClass].passageCost = 10;
                Unit* complex = PlaceComplex(10, 10, 1, kComplexClass);
                if (c.setup == kInactiveLinearComplex) complex->confirmedOrder.orderState |= kOrderStateInactive;
                break;
            }
            case kPortComplex: {
                world_->unitClasses[kComplexClass].classFlags2 = UnitClass::ClassFlag2::navalBase;
                world_->unitClasses[kComplexClass].passageCost = 10;
                PlaceComplex(10, 10, 1, kComplexClass)->confirmedOrder.orderState |= kOrderStateInactive;
                break;
            }
            case kWetWithRule:
            case kSnowWithRule:
                Link(from, 0, kSouth);
                from.weatherFlags |= c.setup == kWetWithRule ? Hex::kWetGround : Hex::kSnowCover;
                world_->gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::weathersystem;
                break;
            case kWetWithoutRule:
                Link(from, 0, kSouth);
                from.weatherFlags |= Hex::kWetGround;
                break;
        }
        VisitOnly(10, 10);
        EXPECT_EQ(At(10, 11).spreadLevel, c.expected) << "case " << int(c.setup);
    }
}

TEST_F(MinuteHexPassTest, TransfersNeedAccessBothWays) {
    Own(10, 10, 1, 200).terrainByte = std::uint8_t(kLand | Hex::kFacilityGivesLevel);
    Own(10, 11, 2, 10);
    R(1).confirmedState.accessSets[0].Add(2);
    VisitOnly(10, 10);
    EXPECT_EQ(At(10, 11).spreadLevel, 10) << "region 2 does not let region 1 in";

    R(2).confirmedState.accessSets[0].Add(1);
    VisitOnly(10, 10);
    EXPECT_EQ(At(10, 11).spreadLevel, 32);
}

TEST_F(MinuteHexPassTest, LevelsFlowBetweenOpenWaterHexesBySea) {
    // Open water fed by a higher water neighbour through the sea access set.
    Own(10, 10, 1, 100).SetTerrainIndex(kWater);
    Own(10, 9, 1, 150).SetTerrainIndex(kWater);
    Own(10, 11, 1, 10).SetTerrainIndex(kWater);  // sea cost 20: min(80, 10 + 10 + 2) = 22
    VisitOnly(10, 10);
    EXPECT_EQ(At(10, 10).spreadLevel, 99);
    EXPECT_EQ(At(10, 11).spreadLevel, 22);

    // Without sea access the water hex is unfed.
    R(1).confirmedState.accessSets[2].Remove(1);
    At(10, 10).spreadLevel = 100;
    VisitOnly(10, 10);
    EXPECT_EQ(At(10, 10).spreadLevel, 39);
}

TEST_F(MinuteHexPassTest, APortHexSendsToSeaAtFiveTimesTheSeaValue) {
    Own(10, 10, 1, 200).terrainByte = std::uint8_t(kLand | Hex::kFacilityGivesLevel | Hex::kFacilityConnectsWater);
    Own(10, 11, 1, 10).SetTerrainIndex(kWater);  // 5 x 20 = 100: min(100, 32)
    VisitOnly(10, 10);
    EXPECT_EQ(At(10, 11).spreadLevel, 32);

    world_->terrainTypes[kWater].classValues[10] = 40;  // 5 x 40 = 200: nothing left
    At(10, 11).spreadLevel = 10;
    VisitOnly(10, 10);
    EXPECT_EQ(At(10, 11).spreadLevel, 10);
}

// ---- Weather ----

TEST_F(MinuteHexPassTest, SnowStaysUntilItMeltsAndWetGroundNeedsRenewing) {
    // Calm: no front near, no neighbour weather; the weather bits are cleared but snow.
    At(5, 5).weatherFlags = Hex::kWetGround | kWeatherPrecipitation | kWeatherCloud | Hex::kLinkComplete;
    VisitOnly(5, 5);
    EXPECT_EQ(At(5, 5).weatherFlags, Hex::kLinkComplete) << "wet ground not renewed";

    At(5, 5).weatherFlags = Hex::kSnowCover | Hex::kWetGround;
    for (int visit = 0; visit < 5; ++visit) {
        VisitOnly(5, 5);
        EXPECT_EQ(At(5, 5).weatherFlags, Hex::kSnowCover) << "too cold to melt (visit " << visit << ")";
    }

    // Warm: T = 5 + 2 x (200 - 105) = 195 beats every melt draw (0..19).
    sim().seasonDistance = 200;
    VisitOnly(5, 5);
    EXPECT_EQ(At(5, 5).weatherFlags, Hex::kWetGround);
}

TEST_F(MinuteHexPassTest, AFrontOverAHexBringsRainCloudAndInTheColdSnow) {
    sim().fronts[2] = {5, 5};
    sim().frontIntensity[2] = 1.0f;  // B >= 3.05 - 0.1 x 0.875: rain and cloud
    VisitOnly(5, 5);
    EXPECT_EQ(At(5, 5).weatherFlags, kWeatherPrecipitation | kWeatherCloud | Hex::kSnowCover | Hex::kWetGround);

    // When it is warm the rain does not settle as snow.
    At(5, 5).weatherFlags = 0;
    sim().seasonDistance = 200;
    VisitOnly(5, 5);
    EXPECT_EQ(At(5, 5).weatherFlags, kWeatherPrecipitation | kWeatherCloud | Hex::kWetGround);
}

TEST_F(MinuteHexPassTest, NeighboursWeatherSpreadsCloud) {
    // Six cloudy neighbours add 6 x 0.09 to A: 0.1 + 0.54 + under 0.2 of noise and a negative trend
    // stay under 1.0.
    for (int d = 0; d < kHexDirectionCount; ++d) Toward(5, 5, d).weatherFlags = kWeatherCloud;
    VisitOnly(5, 5);
    EXPECT_EQ(At(5, 5).weatherFlags, 0);

    // Five neighbours with rain and cloud add 5 x 0.55 to A and 5 x 0.15 to B: B = 0.75 + 0.1 x t
    // stays under 0.9 while A is well over 1.0: cloud without rain.
    Toward(5, 5, 0).weatherFlags = 0;
    for (int d = 1; d < kHexDirectionCount; ++d) Toward(5, 5, d).weatherFlags = kWeatherPrecipitation | kWeatherCloud;
    VisitOnly(5, 5);
    EXPECT_EQ(At(5, 5).weatherFlags, kWeatherCloud);
}

// ---- Determinism ----

std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t hash = 1469598103934665603ull) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// A map of 60 x 40 hexes with owned land, levels, links and the fronts over it; the pass visits 4
// hexes a minute. `seed` varies the generators.
class MinuteHexPassGameTest : public MinuteHexPassTest {
protected:
    static constexpr int kGameWidth = 60, kGameHeight = 40;

    void StartGame(std::uint32_t seed) {
        world_ = nullptr;
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, kGameWidth, kGameHeight), 0);
        world_->terrainTypes[kLand].classValues[15] = 40;
        world_->terrainTypes[kWater].terrainFlags = TerrainType::TerrainFlag::water;
        world_->terrainTypes[kWater].classValues[10] = 20;
        for (int slot = 1; slot <= 3; ++slot) AddRegion(slot);
        R(1).confirmedState.accessSets[0].Add(2);
        R(2).confirmedState.accessSets[0].Add(1);
        for (int y = 0; y < kGameHeight; ++y) {
            for (int x = 0; x < kGameWidth; ++x) {
                Hex& hex = world_->hexes[y * kGameWidth + x];
                hex.SetTerrainIndex(x > 45 ? kWater : kLand);
                hex.ownerSlot = std::uint8_t(x < 15 ? 1 : x < 30 ? 2 : x < 45 ? 3 : 0);
                hex.spreadLevel = std::uint8_t((x * 37 + y * 11) % 256);
                if ((x + y) % 13 == 0) hex.terrainByte |= Hex::kFacilityGivesLevel;
            }
        }
        world_->gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::weathersystem;
        for (int j = 0; j < kWeatherFrontCount; ++j) {
            sim().fronts[j] = {std::int16_t(j * 8), std::int16_t(j * 5)};
            sim().frontIntensity[j] = 0.5f + 0.125f * float(j);
        }
        sim().seasonDistance = 90;
        sim().xorshiftState[0] = seed;
        sim().xorshiftState[1] = 1;
        sim().lfsrState = 1;
        SetNewWorldMapFigures(*world_);
        sim().minute = 1;
        sim().minutesLeftInDay = 1439;
    }

    // The minutes as the simulation thread's clock runs them, across day ends.
    void RunMinutes(int minutes) {
        for (int m = 0; m < minutes; ++m) {
            if (sim().minutesLeftInDay <= 0) sim().minutesLeftInDay = 1440;
            sim().RunMinuteHexPass(sim().minutesLeftInDay);
            sim().minute += 1;
            sim().minutesLeftInDay -= 1;
        }
    }

    std::uint64_t HashGame() {
        std::uint64_t hash = HashBytes(world_->hexes, sizeof(Hex) * kGameWidth * kGameHeight);
        hash = HashBytes(sim().fronts, sizeof sim().fronts, hash);
        hash = HashBytes(sim().xorshiftState, sizeof sim().xorshiftState, hash);
        for (int slot = 1; slot <= 3; ++slot) hash = HashBytes(&R(slot).contactSetToday, sizeof(SlotSet), hash);
        return hash;
    }
};

TEST_F(MinuteHexPassGameTest, TheSameGameGivesTheSameHexesOnEveryRun) {
    StartGame(7);
    ASSERT_EQ(sim().relaxHexesPerMinute, 2400 / 720 + 1);
    RunMinutes(3000);
    const std::uint64_t first = HashGame();
    StartGame(7);
    RunMinutes(3000);
    EXPECT_EQ(HashGame(), first);
    StartGame(8);
    RunMinutes(3000);
    EXPECT_NE(HashGame(), first) << "the seed is what differs";
}

// Nothing of one game's weather lives on into the next: a second game gives the weather it gives
// alone, and a game continued from a copy of its saved state (a loaded game, another machine)
// stays with the original.
TEST_F(MinuteHexPassGameTest, WeatherComesOnlyFromTheGamesOwnState) {
    StartGame(3);
    RunMinutes(2000);
    const std::uint64_t alone = HashGame();

    StartGame(9);
    RunMinutes(1234);
    StartGame(3);
    RunMinutes(2000);
    EXPECT_EQ(HashGame(), alone);

    // The state at minute 2000 goes into a fresh world (a loaded game, another machine); both run
    // on. The day's contact sets start empty in both, as after a day's end.
    for (int slot = 1; slot <= 3; ++slot) R(slot).contactSetToday.Clear();
    const Simulation saved = sim();
    const std::vector<Hex> savedHexes(world_->hexes, world_->hexes + kGameWidth * kGameHeight);
    RunMinutes(1500);
    const std::uint64_t continued = HashGame();

    StartGame(3);
    std::memcpy(static_cast<void*>(&sim()), &saved, sizeof saved);
    std::copy(savedHexes.begin(), savedHexes.end(), world_->hexes);
    RunMinutes(1500);
    EXPECT_EQ(HashGame(), continued);
}

// ---- Game start ----

TEST_F(MinuteHexPassTest, ANewWorldTakesItsFiguresFromItsMap) {
    world_->mapHeader.hexScale = 16;
    SetNewWorldMapFigures(*world_);
    EXPECT_EQ(sim().hexSize[0], std::sqrt(1.6f));
    EXPECT_EQ(sim().hexSize[1], sim().hexSize[0]);
    EXPECT_EQ(sim().hexSize[2], 4.0f);
    EXPECT_EQ(sim().relaxHexesPerMinute, 1) << "600 hexes: 600 / 720 + 1";

    ASSERT_EQ(NewMapOfSize(*world_, 1850, 760), 0);
    SetNewWorldMapFigures(*world_);
    EXPECT_EQ(sim().relaxHexesPerMinute, 1953);
}

}  // namespace
}  // namespace vt
