// Fog of war on a small hand-made map: the local visibility map (owned hexes, the sensors of the
// local player's units and of those whose sight it shares) and the spotted-by sets (signatures,
// distant sight from programmes and owned ground, nearby watchers). Every expected figure is worked
// out by hand from the sight rules.
#include "sim/visibility.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "units/hex_chain.h"
#include "units/hex_unit_owners.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/minute_update.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kWidth = 20;
constexpr int kHeight = 12;

// Classes.
constexpr std::uint16_t kSpotter = 1;      // sensor row 1
constexpr std::uint16_t kTwoRows = 2;      // rows 3 then 2
constexpr std::uint16_t kAirSpotter = 3;   // category 1, row 1
constexpr std::uint16_t kCarrierPlane = 4; // movement class 13, row 1
constexpr std::uint16_t kAirBase = 5;      // hosting air base facility
constexpr std::uint16_t kBlind = 6;        // no sensors
constexpr std::uint16_t kWholeUnits = 7;   // sight follows strength
constexpr std::uint16_t kConspicuous = 6001;

// Sensor rows: range in map units (16 per hex), strength.
constexpr int kRowShort = 1;   // 32: 3 hexes, reach 4
constexpr int kRowStrong = 2;  // 32, strength 220
constexpr int kRowWeak = 3;    // 32, strength 20

class RecordingServices : public VisibilityServices {
public:
    void RefreshQueueEntry(Unit& unit) override {
        ++refreshes;
        lastEntry = unit.queueEntry;
    }
    int refreshes = 0;
    std::uint32_t lastEntry = 0;
};

class VisibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kHeight), 0);
        ASSERT_EQ(world_->mapHeader.hexScale, 16);
        sim().hexSize[0] = 2.0f;
        sim().hexSize[1] = 2.0f;
        sim().hexSize[2] = 4.0f;
        sim().maxSpotRadius = 8;
        setup().ruleFlags = GameSetup::RuleFlag::fogofwar | GameSetup::RuleFlag::norangemult;
        setup().ruleFlags2 = 0;
        for (auto& effects : world_->techEffects) effects[124] = 1.0f;

        world_->spottingRecords[kRowShort] = {32.0f, 40};
        world_->spottingRecords[kRowStrong] = {32.0f, 220};
        world_->spottingRecords[kRowWeak] = {32.0f, 20};
        MakeClass(kSpotter, kRowShort);
        MakeClass(kTwoRows, kRowWeak, kRowStrong);
        MakeClass(kAirSpotter, kRowShort).category = 1;
        MakeClass(kCarrierPlane, kRowShort).group = 13;
        UnitClass& base = MakeClass(kAirBase, 0);
        base.classFlags = UnitClass::ClassFlag::facility | UnitClass::ClassFlag::airBaseOrCarrier;
        base.aircraftCapacity = 12;
        MakeClass(kBlind, 0);
        MakeClass(kWholeUnits, kRowShort).classFlags = UnitClass::ClassFlag::wholeUnits;
        MakeClass(kConspicuous, 0);

        for (int slot = 1; slot <= 4; ++slot) AddRegion(slot);
        world_->localRegion = &R(1);
    }
    void TearDown() override {
        world_.reset();  // its unit list and regions go with it
        SetCurrentWorld(nullptr);
    }

    Simulation& sim() { return world_->simulation; }
    GameSetup& setup() { return world_->gameSetup; }
    Hex& At(int x, int y) { return world_->hexes[y * kWidth + x]; }
    std::uint8_t Seen(int x, int y) { return world_->visibilityMap[y * kWidth + x]; }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }

    UnitClass& MakeClass(std::uint16_t id, std::uint16_t row, std::uint16_t secondRow = 0) {
        UnitClass& c = world_->unitClasses[id];
        c.sensors[0] = row;
        c.sensors[1] = secondRow;
        c.signature = 100;
        return c;
    }

    Region& AddRegion(int slot) {
        Region* region = NewRecord<Region>();
        region->regionType = kRegionComputer;
        region->slotIndex = std::uint8_t(slot);
        region->regionId = std::uint16_t(100 + slot);
        world_->regionsByIndex[slot] = region;
        world_->regionsBySlot[slot] = region;
        if (slot > sim().regionCount) sim().regionCount = slot;
        return *region;
    }

    // A unit of quality 0.8, equipment 1 and strength 1 in the World's list and its hex's chain.
    // With signature byte 100 and tech factor 1 its signature is (0.8 + 1.2) x 0.5 x 100 + 10 = 110.
    Unit& Place(int x, int y, int owner, std::uint16_t unitClass, std::uint8_t queue = 0,
                std::uint8_t movement = 0) {
        Unit* unit = NewRecord<Unit>();
        unit->classId = unitClass;
        unit->unitClass = unitClass;
        unit->ownerSlot = std::uint8_t(owner);
        unit->queueIndex = queue;
        unit->movementType = movement;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        unit->strength = 1.0f;
        unit->quality = 0.8f;
        unit->equipment = 1.0f;
        world_->units.PushBack(unit);
        Ref<Unit>& head = world_->hexUnitHeads[y * kWidth + x];
        unit->nextOnHex = UnitHandle::Of(head.get());
        head = unit;
        UpdateUnitMark(*world_, y * kWidth + x);
        return *unit;
    }
    Unit& PlaceAirborne(int x, int y, int owner, std::uint16_t unitClass = kSpotter) {
        Unit& unit = Place(x, y, owner, unitClass, 1, 1);
        unit.confirmedOrder.orderWord = 0x8000;
        return unit;
    }

    // Programme sight that gives region `slot` exactly `sight` (the level x 20, truncated).
    void GiveProgrammeSight(int slot, int sight) { R(slot).programmeLevel[1] = (float(sight) + 0.5f) / 20.0f; }

    // Region 2 sees from afar exactly the signature, region 3 one less: the result shows the unit's
    // signature.
    void ProbeSignature(int signature) {
        GiveProgrammeSight(2, signature);
        GiveProgrammeSight(3, signature - 1);
    }
    ::testing::AssertionResult HasSignature(const Unit& unit, int signature) {
        if (unit.spottedBy.Has(2) && !unit.spottedBy.Has(3)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "seen by 2: " << unit.spottedBy.Has(2)
                                             << ", by 3: " << unit.spottedBy.Has(3) << " (probe " << signature << ")";
    }

    ScopedGameFloatingPointMode fpMode_;
    std::unique_ptr<World> world_;
};

// ---- The local map ----

TEST_F(VisibilityTest, OwnedHexesShowByVisibilityClassAndEveryRebuildStartsClear) {
    At(1, 1).ownerSlot = 1;
    At(2, 1).ownerSlot = 1;
    At(2, 1).hexFlags = 1 | Hex::kUrban;  // other bits of the flags do not count
    At(3, 1).ownerSlot = 1;
    At(3, 1).hexFlags = 2;
    At(4, 1).ownerSlot = 1;
    At(4, 1).hexFlags = 3;
    At(5, 1).ownerSlot = 2;  // a neighbour's ground
    At(5, 1).hexFlags = 3;

    BuildLocalVisibilityMap();
    ASSERT_NE(world_->visibilityMap, nullptr);
    EXPECT_EQ(sim().visibilityMapSize, kWidth * kHeight);
    EXPECT_EQ(Seen(1, 1), 30);
    EXPECT_EQ(Seen(2, 1), 60);
    EXPECT_EQ(Seen(3, 1), 120);
    EXPECT_EQ(Seen(4, 1), 240);
    EXPECT_EQ(Seen(5, 1), 0);
    EXPECT_EQ(Seen(0, 0), 0);

    // The next rebuild uses the same block and forgets what the last one painted.
    std::uint8_t* block = world_->visibilityMap;
    world_->visibilityMap[7 * kWidth + 7] = 99;
    At(1, 1).ownerSlot = 2;
    BuildLocalVisibilityMap();
    EXPECT_EQ(world_->visibilityMap, block);
    EXPECT_EQ(Seen(7, 7), 0);
    EXPECT_EQ(Seen(1, 1), 0);
    EXPECT_EQ(Seen(4, 1), 240);
}

TEST_F(VisibilityTest, AnObserverSeesNoGroundAsItsOwn) {
    // Slot 0 stands for "nobody's" on the map: an observer playing slot 0 is not lit every
    // unowned hex.
    world_->localRegion = world_->regionsBySlot[0];
    BuildLocalVisibilityMap();
    for (int i = 0; i < kWidth * kHeight; ++i) ASSERT_EQ(world_->visibilityMap[i], 0) << "hex " << i;
}

TEST_F(VisibilityTest, TheMapFollowsTheSizeOfTheCurrentMap) {
    BuildLocalVisibilityMap();
    ASSERT_EQ(NewMapOfSize(*world_, 30, 10), 0);  // frees the old map and its visibility
    EXPECT_EQ(world_->visibilityMap, nullptr);
    BuildLocalVisibilityMap();
    EXPECT_EQ(sim().visibilityMapSize, 300);
    world_->visibilityMap[299] = 5;  // the whole block is there (the sanitizer checks)

    // A block of another size (from wherever it came) is replaced, not overrun.
    sim().visibilityMapSize = 12;
    BuildLocalVisibilityMap();
    EXPECT_EQ(sim().visibilityMapSize, 300);
    EXPECT_EQ(world_->visibilityMap[299], 0);
}

// A sensor of 32 map units covers 3 hexes: reach 4. Strength 40 gives trunc((4 - d) / 4 x 40): 40,
// 30, 20 and 10 at distances 0 to 3, and 10 is too faint to show.
TEST_F(VisibilityTest, ASensorFadesWithDistanceAndFaintSightNeverShows) {
    Place(10, 6, 1, kSpotter);
    BuildLocalVisibilityMap();
    EXPECT_EQ(Seen(10, 6), 40);
    EXPECT_EQ(Seen(11, 6), 30);  // neighbours of an even column: (11, 5) and (11, 6)
    EXPECT_EQ(Seen(11, 5), 30);
    EXPECT_EQ(Seen(11, 7), 20);  // two steps
    EXPECT_EQ(Seen(10, 8), 20);
    EXPECT_EQ(Seen(10, 9), 0);   // distance 3: 10
    EXPECT_EQ(Seen(13, 6), 0);   // distance 3
    EXPECT_EQ(Seen(14, 6), 0);   // outside the reach
    EXPECT_EQ(Seen(10, 2), 0);
}

TEST_F(VisibilityTest, TheBrightestSightHoldsAndIsCappedAt255) {
    At(10, 6).ownerSlot = 1;   // own ground of class 0 (30) under a sensor of 40
    At(11, 6).ownerSlot = 1;   // own ground of class 3 (240) under a sensor of 30
    At(11, 6).hexFlags = 3;
    At(10, 8).ownerSlot = 1;   // 30 beats the sensor's 20
    Place(10, 6, 1, kSpotter);
    world_->spottingRecords[4] = {32.0f, 400};  // 400, 300, 200, 100 by distance
    MakeClass(8, 4);
    Place(16, 6, 1, 8);
    BuildLocalVisibilityMap();
    EXPECT_EQ(Seen(10, 6), 40);
    EXPECT_EQ(Seen(11, 6), 240);
    EXPECT_EQ(Seen(10, 8), 30);
    EXPECT_EQ(Seen(16, 6), 255);
    EXPECT_EQ(Seen(17, 6), 255);
    EXPECT_EQ(Seen(16, 8), 200);
    EXPECT_EQ(Seen(16, 9), 100);
    EXPECT_EQ(Seen(13, 6), 100);  // both reach it: the stronger holds
}

TEST_F(VisibilityTest, OnlyTheLocalPlayerAndThoseWhoseSightItSharesPaint) {
    R(1).SharedSightings().Add(3);
    Place(4, 4, 2, kSpotter);
    Place(14, 4, 3, kSpotter);
    BuildLocalVisibilityMap();
    EXPECT_EQ(Seen(4, 4), 0);
    EXPECT_EQ(Seen(14, 4), 40);
}

TEST_F(VisibilityTest, UnitsOutOfPlayPaintNothing) {
    Place(2, 3, 1, kSpotter).unitFlags |= kUnitDestroyed;
    Place(6, 3, 1, kSpotter).confirmedOrder.orderState = kOrderStateInactive;
    Unit& carrier = Place(10, 3, 1, kBlind);
    Place(10, 3, 1, kSpotter).carrier = carrier.Handle();
    Place(14, 3, 1, kSpotter).classId = 0;
    BuildLocalVisibilityMap();
    for (int i = 0; i < kWidth * kHeight; ++i) ASSERT_EQ(world_->visibilityMap[i], 0) << "hex " << i;
}

TEST_F(VisibilityTest, TheCornerHexIsNeverLit) {
    Place(1, 1, 1, kSpotter);
    BuildLocalVisibilityMap();
    EXPECT_EQ(Seen(0, 0), 0);
    EXPECT_EQ(Seen(1, 0), 30);
    EXPECT_EQ(Seen(0, 1), 30);
}

TEST_F(VisibilityTest, SightWrapsRoundTheSeamOfAWrappingMap) {
    world_->mapHeader.flags |= kMapWrapsEastWest;
    Place(0, 6, 1, kSpotter);
    BuildLocalVisibilityMap();
    EXPECT_EQ(Seen(19, 6), 30);
    EXPECT_EQ(Seen(18, 6), 20);
    EXPECT_EQ(Seen(1, 6), 30);
}

TEST_F(VisibilityTest, HighGroundStretchesTheSightOfLandUnitsOnly) {
    // Reach 4 x 1.5 = 6: trunc((6 - d) / 6 x 40) is 40, 33, 26, 20, 13, 6 by distance.
    At(4, 6).terrainByte = Hex::kHighGround | 1;
    At(14, 6).terrainByte = Hex::kHighGround | 1;
    Place(4, 6, 1, kSpotter);
    PlaceAirborne(14, 6, 1);
    BuildLocalVisibilityMap();
    EXPECT_EQ(Seen(4, 4), 26);
    EXPECT_EQ(Seen(4, 2), 13);
    EXPECT_EQ(Seen(4, 1), 0);
    EXPECT_EQ(Seen(14, 4), 20);  // the aircraft keeps reach 4
    EXPECT_EQ(Seen(14, 3), 0);
}

TEST_F(VisibilityTest, WeatherCutsSightOnlyUnderTheWeatherRule) {
    // Reach 4 halved by precipitation: 40 at the unit's hex, 20 beside it, nothing beyond. An
    // aircraft in cloud loses half again; a land unit does not mind cloud.
    At(3, 6).weatherFlags = 0x1;
    At(9, 6).weatherFlags = 0x3;
    At(15, 6).weatherFlags = 0x2;
    Place(3, 6, 1, kSpotter);
    PlaceAirborne(9, 6, 1);
    Place(15, 6, 1, kSpotter);

    BuildLocalVisibilityMap();
    EXPECT_EQ(Seen(3, 7), 30);  // no weather rule: full reach
    EXPECT_EQ(Seen(9, 7), 30);

    setup().ruleFlags2 |= GameSetup::RuleFlag2::weathersystem;
    BuildLocalVisibilityMap();
    EXPECT_EQ(Seen(3, 6), 40);
    EXPECT_EQ(Seen(3, 7), 20);
    EXPECT_EQ(Seen(3, 8), 0);
    EXPECT_EQ(Seen(9, 6), 40);  // reach 1: its own hex only
    EXPECT_EQ(Seen(9, 7), 0);
    EXPECT_EQ(Seen(15, 7), 30);
}

TEST_F(VisibilityTest, AnAircraftOnTheGroundSeesNothing) {
    Place(5, 5, 1, kSpotter, 1, 1);  // grounded
    BuildLocalVisibilityMap();
    EXPECT_EQ(Seen(5, 5), 0);
}

TEST_F(VisibilityTest, WhoCanSpot) {
    struct Case {
        const char* what;
        std::uint8_t queue;
        std::uint16_t unitClass;
        std::uint32_t orderWord;
        std::uint32_t unitFlags;
        bool spots;
    };
    const Case cases[] = {
        {"land unit", 0, kSpotter, 0, 0, true},
        {"ship", 2, kSpotter, 0, 0, true},
        {"aircraft on the ground", 1, kSpotter, 0, 0, false},
        {"aircraft flying", 1, kSpotter, 0x8000, 0, true},
        {"aircraft moving", 1, kSpotter, 0, 0x100, true},
        {"carrier aircraft in the air", 1, kCarrierPlane, 0, 0, true},
        {"carrier aircraft landed", 1, kCarrierPlane, 0, 0x100000, false},
    };
    for (const Case& c : cases) {
        Unit& unit = Place(5, 5, 1, c.unitClass, c.queue);
        unit.confirmedOrder.orderWord = c.orderWord;
        unit.unitFlags = c.unitFlags;
        EXPECT_EQ(CanSpot(unit, world_->unitClasses[c.unitClass]), c.spots) << c.what;
    }
}

TEST_F(VisibilityTest, SpottingRadiusScalesTheRangeAndCutsItForMovesAndLosses) {
    struct Case {
        const char* what;
        float range;
        bool rangeMultiplier;
        std::uint8_t queue;
        std::uint32_t orderWord;
        std::uint32_t speedOption;
        std::uint16_t unitClass;
        float strength;
        std::int32_t radius;
        SightRules rules = SightRules::kRebuild;
    };
    // With hex size 2 and its quarter-scale figure 4: range 40 becomes (2 - 40 x 0.005) x 40 + 4
    // = 76, 4.75 hexes, so 5; range 199 becomes 203.995, so 13; 250 is not stretched: 16.
    const Case cases[] = {
        {"plain", 40.0f, false, 0, 0, 0, kSpotter, 1.0f, 3},
        {"stretched", 40.0f, true, 0, 0, 0, kSpotter, 1.0f, 5},
        {"stretched just below 200", 199.0f, true, 0, 0, 0, kSpotter, 1.0f, 13},
        {"not stretched from 200", 250.0f, true, 0, 0, 0, kSpotter, 1.0f, 16},
        {"moving, speed option 0", 40.0f, true, 0, 0x800000, 0, kSpotter, 1.0f, 4},   // 9 x 5 / 10
        {"moving, speed option 3", 40.0f, true, 0, 0x800000, 3, kSpotter, 1.0f, 3},   // 6 x 5 / 10
        {"aircraft moving, option 2", 40.0f, true, 1, 0x800000, 2, kSpotter, 1.0f, 4},  // 4 x 5 / 5
        {"aircraft moving, option 3", 40.0f, true, 1, 0x800000, 3, kSpotter, 1.0f, 3},  // 3 x 5 / 5
        {"aircraft moving, option 1", 40.0f, true, 1, 0x800000, 1, kSpotter, 1.0f, 4},  // 8 x 5 / 10
        // In play a moving aircraft keeps its whole reach at speed options 0 and 1, and only a
        // moving aircraft does.
        {"in play: aircraft moving, option 1", 40.0f, true, 1, 0x800000, 1, kSpotter, 1.0f, 5, SightRules::kPlay},
        {"in play: aircraft moving, option 0", 40.0f, true, 1, 0x800000, 0, kSpotter, 1.0f, 5, SightRules::kPlay},
        {"in play: aircraft moving, option 2", 40.0f, true, 1, 0x800000, 2, kSpotter, 1.0f, 4, SightRules::kPlay},
        {"in play: moving, speed option 3", 40.0f, true, 0, 0x800000, 3, kSpotter, 1.0f, 3, SightRules::kPlay},
        {"moving, never below 1", 1.0f, false, 0, 0x800000, 3, kSpotter, 1.0f, 1},     // 6 x 1 / 10
        {"half strength", 40.0f, true, 0, 0, 0, kWholeUnits, 0.5f, 2},
        {"a tenth left, never below 1", 40.0f, true, 0, 0, 0, kWholeUnits, 0.1f, 1},
        {"strength only counts for its classes", 40.0f, true, 0, 0, 0, kSpotter, 0.5f, 5},
    };
    for (const Case& c : cases) {
        setup().ruleFlags = c.rangeMultiplier ? 0u : std::uint32_t(GameSetup::RuleFlag::norangemult);
        Unit& unit = Place(5, 5, 1, c.unitClass, c.queue);
        unit.confirmedOrder.orderWord = c.orderWord;
        unit.confirmedOrder.SetOption(0, c.speedOption);
        unit.strength = c.strength;
        const SpottingRecord row{c.range, 40};
        EXPECT_EQ(SpottingRadius(*world_, unit, world_->unitClasses[c.unitClass], row, c.rules), c.radius) << c.what;
    }
}

TEST_F(VisibilityTest, BoostedSensorsAndASecondRowPaintToo) {
    Place(4, 6, 1, kTwoRows);            // rows of 20 and 220: the stronger shows
    Place(14, 6, 1, kSpotter).unitFlags |= 0x40;  // 40 + 60: 100, 75, 50, 25
    BuildLocalVisibilityMap();
    EXPECT_EQ(Seen(4, 6), 220);
    EXPECT_EQ(Seen(4, 8), 110);
    EXPECT_EQ(Seen(14, 6), 100);
    EXPECT_EQ(Seen(14, 9), 25);
}

TEST_F(VisibilityTest, SpotTimersFollowTheClassKind) {
    Unit& fast = Place(2, 2, 2, kBlind);
    fast.classKind = 1;
    Unit& slow = Place(3, 2, 2, kBlind);
    slow.classKind = 4;
    Unit& facility = Place(4, 2, 2, kAirBase);
    facility.unitFlags |= kUnitFacility;
    facility.classKind = 9;
    Unit& reserve = Place(5, 2, 2, kBlind);
    reserve.classKind = 4;
    reserve.confirmedOrder.orderState = kOrderStateInactive;
    reserve.spotTimer = 7;
    BuildLocalVisibilityMap();
    EXPECT_EQ(fast.spotTimer, 720);
    EXPECT_EQ(slow.spotTimer, 4320);
    EXPECT_EQ(facility.spotTimer, 1440);
    EXPECT_EQ(reserve.spotTimer, 7);
}

// ---- Spotted-by sets ----

TEST_F(VisibilityTest, DistantSightComesFromProgrammesAndOwnedGround) {
    AddRegion(5);
    AddRegion(6);
    AddRegion(7).regionType = kRegionEmpty;
    sim().regionCount = 10;  // slots 8 to 10 have no region
    Unit& unit = Place(10, 6, 1, kBlind);  // signature 110
    unit.spottedBy.Add(7);
    unit.spottedBy.Add(9);
    unit.spottedBy.Add(11);  // above the region count: left alone
    GiveProgrammeSight(2, 110);
    GiveProgrammeSight(3, 109);
    R(4).programmeLevel[1] = 0.09f;  // below 0.1 counts nothing
    At(10, 6).ownerSlot = 5;          // owner's ground: + 240
    At(10, 6).hexFlags = 3;
    BuildLocalVisibilityMap();
    EXPECT_TRUE(unit.spottedBy.Has(1));  // the owner
    EXPECT_TRUE(unit.spottedBy.Has(2));
    EXPECT_FALSE(unit.spottedBy.Has(3));
    EXPECT_FALSE(unit.spottedBy.Has(4));
    EXPECT_TRUE(unit.spottedBy.Has(5));
    EXPECT_FALSE(unit.spottedBy.Has(6));
    EXPECT_FALSE(unit.spottedBy.Has(7));
    EXPECT_FALSE(unit.spottedBy.Has(9));
    EXPECT_TRUE(unit.spottedBy.Has(11));

    // Owned ground and a programme together stop at 254: a signature of 255 (byte 245) stays hidden.
    MakeClass(9, 0).signature = 245;
    Unit& shy = Place(12, 6, 1, 9);
    At(12, 6).ownerSlot = 6;
    At(12, 6).hexFlags = 3;
    GiveProgrammeSight(6, 20);
    BuildLocalVisibilityMap();
    EXPECT_FALSE(shy.spottedBy.Has(6));
    EXPECT_TRUE(unit.spottedBy.Has(2));
}

TEST_F(VisibilityTest, SignaturesFollowWhatTheUnitIsDoing) {
    struct Case {
        const char* what;
        std::uint16_t unitClass;
        std::uint8_t queue;
        std::uint32_t orderWord;
        std::uint32_t unitFlags;
        int signature;
    };
    // The plain signature is 110.
    const Case cases[] = {
        {"standing still", kBlind, 0, 0, 0, 110},
        {"firing", kBlind, 0, 0x8000, 0, 27},
        {"moving", kBlind, 0, 0, 0x100, 55},
        {"aircraft in air combat", kAirSpotter, 0, 0, 0x80000, 165},
        {"aircraft in air combat and moving", kAirSpotter, 0, 0, 0x80000 | 0x100, 165},
        {"aircraft moving", kAirSpotter, 0, 0, 0x100, 55},
        {"air combat counts only for aircraft classes", kBlind, 0, 0, 0x80000, 110},
        {"flying", kSpotter, 1, 0x8000, 0, 27},
        {"aircraft on the ground, no base", kSpotter, 1, 0, 0, 30},
        {"submarine surfaced", kBlind, 3, 0x8000, 0, 55},
        {"submarine moving", kBlind, 3, 0, 0x100, 82},
        {"submarine still", kBlind, 3, 0, 0, 110},
    };
    for (const Case& c : cases) {
        Unit& unit = Place(10, 6, 1, c.unitClass, c.queue);
        unit.confirmedOrder.orderWord = c.orderWord;
        unit.unitFlags = c.unitFlags;
        ProbeSignature(c.signature);
        BuildLocalVisibilityMap();
        EXPECT_TRUE(HasSignature(unit, c.signature)) << c.what;
        unit.unitFlags |= kUnitDestroyed;  // out of the next case
    }
}

TEST_F(VisibilityTest, SignatureGrowsWithQualityTechAndEquipment) {
    // (q + 1.2) x 0.5 x byte x tech + min(10 x equipment, 20).
    Unit& unit = Place(10, 6, 1, kBlind);
    unit.quality = 2.8f;        // 2 x 100 + 10
    ProbeSignature(210);
    BuildLocalVisibilityMap();
    EXPECT_TRUE(HasSignature(unit, 210));

    unit.quality = 0.8f;
    unit.equipment = 5.0f;      // at most 20
    world_->techEffects[1][124] = 0.5f;  // 50 + 20
    ProbeSignature(70);
    BuildLocalVisibilityMap();
    EXPECT_TRUE(HasSignature(unit, 70));

    world_->unitClasses[kAirSpotter].signature = 200;  // 210 x 3 / 2 = 315: at most 240
    world_->techEffects[1][124] = 1.0f;
    unit.equipment = 1.0f;
    unit.unitFlags |= kUnitDestroyed;
    Unit& fighter = Place(12, 6, 1, kAirSpotter);
    fighter.unitFlags = 0x80000;
    ProbeSignature(240);
    BuildLocalVisibilityMap();
    EXPECT_TRUE(HasSignature(fighter, 240));
}

TEST_F(VisibilityTest, AnAircraftAtAFriendlyBaseIsSeenOnlyByItsOwner) {
    R(1).confirmedState.alliedSet.Add(3);
    R(1).confirmedState.atWarSet.Add(4);
    Unit& base = Place(6, 6, 1, kAirBase);
    base.unitFlags |= kUnitFacility;
    At(6, 6).ownerSlot = 1;
    At(6, 6).hexFlags = 3;
    Unit& plane = Place(6, 6, 1, kSpotter, 1, 1);  // on the ground
    GiveProgrammeSight(2, 250);
    GiveProgrammeSight(3, 250);
    GiveProgrammeSight(4, 250);
    BuildLocalVisibilityMap();
    // 256: even the hex owner's bonus stops at 254.
    EXPECT_TRUE(plane.spottedBy.Has(1));
    EXPECT_FALSE(plane.spottedBy.Has(2));
    EXPECT_FALSE(plane.spottedBy.Has(4));

    struct Case {
        const char* what;
        int hexOwner;
        std::uint32_t baseState;
        std::uint32_t baseFlags;
        int signature;
    };
    const Case cases[] = {
        {"an ally's base", 3, 0, kUnitFacility, 256},
        {"a neutral's base", 2, 0, kUnitFacility, 256},
        {"nobody's ground", 0, 0, kUnitFacility, 256},
        {"an enemy's base", 4, 0, kUnitFacility, 30},
        {"a base standing down", 1, kOrderStateInactive, kUnitFacility, 30},
        {"a destroyed base", 1, 0, kUnitFacility | kUnitDestroyed, 30},
    };
    for (const Case& c : cases) {
        At(6, 6).ownerSlot = std::uint8_t(c.hexOwner);
        At(6, 6).hexFlags = 0;
        base.confirmedOrder.orderState = c.baseState;
        base.unitFlags = c.baseFlags;
        ProbeSignature(c.signature == 256 ? 254 : c.signature);
        BuildLocalVisibilityMap();
        if (c.signature == 256) {
            EXPECT_FALSE(plane.spottedBy.Has(2)) << c.what;
        } else {
            EXPECT_TRUE(HasSignature(plane, c.signature)) << c.what;
        }
    }

    // A base whose class hosts nothing is no shelter.
    At(6, 6).ownerSlot = 1;
    base.unitFlags = kUnitFacility;
    base.confirmedOrder.orderState = 0;
    world_->unitClasses[kAirBase].aircraftCapacity = 0;
    ProbeSignature(30);
    BuildLocalVisibilityMap();
    EXPECT_TRUE(HasSignature(plane, 30));
}

TEST_F(VisibilityTest, TheConspicuousClassShowsOnEnemyGround) {
    R(1).confirmedState.atWarSet.Add(2);
    R(1).confirmedState.atWarSet.Add(3);
    R(1).confirmedState.alliedSet.Add(3);  // allied and at war: not enemy ground for this rule
    Unit& unit = Place(10, 6, 1, kConspicuous);
    GiveProgrammeSight(4, 55);  // the hex is another's, so region 4's sight alone decides
    At(10, 6).ownerSlot = 2;
    BuildLocalVisibilityMap();
    EXPECT_TRUE(unit.spottedBy.Has(4));
    At(10, 6).ownerSlot = 3;
    BuildLocalVisibilityMap();
    EXPECT_FALSE(unit.spottedBy.Has(4));
}

TEST_F(VisibilityTest, NearbyWatchersSeeWithTheirOwnSensors) {
    // The watcher two hexes away: trunc(220 x (4 - 2) / 4) = 110 against a signature of 110.
    Unit& unit = Place(10, 6, 1, kBlind);
    Place(12, 6, 2, kTwoRows);  // its weak row fails, its strong row succeeds
    BuildLocalVisibilityMap();
    EXPECT_TRUE(unit.spottedBy.Has(2));

    unit.equipment = 1.1f;  // 100 + 11 = 111: one too many
    BuildLocalVisibilityMap();
    EXPECT_FALSE(unit.spottedBy.Has(2));
    unit.equipment = 1.0f;

    sim().maxSpotRadius = 1;  // searched only one hex round the unit
    BuildLocalVisibilityMap();
    EXPECT_FALSE(unit.spottedBy.Has(2));
    sim().maxSpotRadius = 40;  // at most eight
    Place(19, 6, 3, kTwoRows).unitFlags |= 0x40;  // nine columns away
    world_->spottingRecords[kRowStrong].range = 300.0f;
    BuildLocalVisibilityMap();
    EXPECT_TRUE(unit.spottedBy.Has(2));
    EXPECT_FALSE(unit.spottedBy.Has(3));
}

TEST_F(VisibilityTest, NearbyWatchersAreCutByWeatherAndTheirState) {
    Unit& unit = Place(10, 6, 1, kBlind);
    Unit& watcher = Place(12, 6, 2, kTwoRows);
    setup().ruleFlags2 |= GameSetup::RuleFlag2::weathersystem;
    At(12, 6).weatherFlags = 0x2;  // cloud halves what it sees: 55
    BuildLocalVisibilityMap();
    EXPECT_FALSE(unit.spottedBy.Has(2));

    At(12, 6).weatherFlags = 0x1;  // rain halves the reach to 2: distance 2 is out of it
    BuildLocalVisibilityMap();
    EXPECT_FALSE(unit.spottedBy.Has(2));

    At(12, 6).weatherFlags = 0x1;
    At(12, 6).terrainByte = Hex::kHighGround;  // 2 x 1.5 = 3: trunc(220 x 1 / 3) = 73
    unit.quality = -0.9f;                       // 0.3 x 0.5 x 100 + 10 = 25
    BuildLocalVisibilityMap();
    EXPECT_TRUE(unit.spottedBy.Has(2));

    At(12, 6).weatherFlags = 0;
    watcher.confirmedOrder.orderState = kOrderStateInactive;
    BuildLocalVisibilityMap();
    EXPECT_FALSE(unit.spottedBy.Has(2));
}

TEST_F(VisibilityTest, AWatcherIsNotAskedWhenASharedSightAlreadySeesTheUnit) {
    Unit& unit = Place(10, 6, 1, kBlind);
    Place(12, 6, 2, kTwoRows);
    Place(12, 5, 3, kTwoRows);
    R(2).SharedSightings().Add(1);  // region 2 shares the owner's sight
    R(3).SharedSightings().Add(4);  // region 3 shares region 4's, which sees from afar
    GiveProgrammeSight(4, 200);
    BuildLocalVisibilityMap();
    EXPECT_FALSE(unit.spottedBy.Has(2));
    EXPECT_FALSE(unit.spottedBy.Has(3));
    EXPECT_TRUE(unit.spottedBy.Has(4));
}

// The owner marks of the chains let a walk pass over a stack of one owner only where none of its
// units could change the answer: a stack whose region does not see the unit yet is still asked.
TEST_F(VisibilityTest, AMarkedStackOfOneOwnerIsAskedUntilItsRegionSeesTheUnit) {
    Unit& unit = Place(10, 6, 1, kBlind);
    Place(12, 6, 2, kBlind);
    Place(12, 6, 2, kTwoRows);  // the one of the stack that sees it
    Place(12, 6, 2, kBlind);
    Place(11, 6, 3, kBlind);  // a stack of region 3 that sees nothing
    for (int x = 10; x <= 12; ++x) UpdateUnitOwnerMark(*world_, 6 * kWidth + x);
    ASSERT_EQ(SoleUnitOwnerOnHex(*world_, At(12, 6)), 2);
    ASSERT_EQ(SoleUnitOwnerOnHex(*world_, At(10, 6)), 1);
    BuildLocalVisibilityMap();
    EXPECT_TRUE(unit.spottedBy.Has(1));
    EXPECT_TRUE(unit.spottedBy.Has(2));
    EXPECT_FALSE(unit.spottedBy.Has(3));
}

TEST_F(VisibilityTest, WithoutFogOfWarTheSetsAreLeftAlone) {
    setup().ruleFlags &= ~std::uint32_t(GameSetup::RuleFlag::fogofwar);
    Unit& unit = Place(10, 6, 1, kSpotter);
    unit.spottedBy.Add(3);
    GiveProgrammeSight(2, 250);
    BuildLocalVisibilityMap();
    EXPECT_FALSE(unit.spottedBy.Has(1));
    EXPECT_FALSE(unit.spottedBy.Has(2));
    EXPECT_TRUE(unit.spottedBy.Has(3));
    EXPECT_EQ(Seen(10, 6), 40);  // the map is still built when asked
}

TEST_F(VisibilityTest, FacilitiesKeepTheirSets) {
    Unit& facility = Place(10, 6, 1, kAirBase);
    facility.unitFlags |= kUnitFacility;
    facility.spottedBy.Fill();
    BuildLocalVisibilityMap();
    EXPECT_TRUE(facility.spottedBy.Has(3));
}

TEST_F(VisibilityTest, AChangedSetReachesTheUnitsQueueEntry) {
    RecordingServices services;
    ScopedVisibilityServices installed(services);
    Unit& queued = Place(10, 6, 1, kBlind);
    queued.queueEntry = 7;
    Unit& unqueued = Place(4, 6, 1, kBlind);
    BuildLocalVisibilityMap();  // both gain their owner
    EXPECT_EQ(services.refreshes, 1);
    EXPECT_EQ(services.lastEntry, 7u);
    EXPECT_TRUE(unqueued.spottedBy.Has(1));

    BuildLocalVisibilityMap();  // nothing changed
    EXPECT_EQ(services.refreshes, 1);

    GiveProgrammeSight(2, 200);
    BuildLocalVisibilityMap();
    EXPECT_EQ(services.refreshes, 2);
}

// ---- Sight in play: the daily refresh and arrival ----

// A unit whose signature is 10 (class byte 0, so only its fittings count) and 1.
constexpr std::uint16_t kPlain = 10;

class SightInPlayTest : public VisibilityTest {
protected:
    void SetUp() override {
        VisibilityTest::SetUp();
        MakeClass(kPlain, 0).signature = 0;
    }
    // A unit of region `owner` that any sensor reaching `signature` sees.
    Unit& Target(int x, int y, int owner, float equipment = 1.0f) {
        Unit& unit = Place(x, y, owner, kPlain);
        unit.equipment = equipment;  // signature trunc(10 x equipment)
        return unit;
    }
    void RefreshDaily(Unit& unit) {
        MinuteUpdateContext context;
        context.unit = &unit;
        RunSpottingRefresh(context);
    }
    // Every byte of the map is 0 after a rebuild with no local units or ground.
    bool MapIsDark() {
        for (int i = 0; i < kWidth * kHeight; ++i)
            if (world_->visibilityMap[i] != 0) return false;
        return true;
    }
};

TEST_F(SightInPlayTest, AWatchersSightKeepsTheGroupingOfItsRules) {
    // Strength 3 and reach 3 at distance 2: the rebuild takes 3 x 1 / 3 = 1, play takes 1 / 3 x 3,
    // a hair below 1 when rounding toward zero. A unit of signature 1 is seen by one, not the other.
    world_->spottingRecords[5] = {16.0f, 3};
    MakeClass(11, 5);
    Unit& unit = Target(10, 6, 1, 0.1f);
    Place(12, 6, 2, 11);
    BuildLocalVisibilityMap();
    EXPECT_TRUE(unit.spottedBy.Has(2));
    DecideWhoSeesUnit(unit);
    EXPECT_FALSE(unit.spottedBy.Has(2));
    EXPECT_TRUE(unit.spottedBy.Has(1));
}

TEST_F(SightInPlayTest, ADailyRefreshDecidesWhoSeesTheUnitAndWhomItSees) {
    RecordingServices services;
    ScopedVisibilityServices installed(services);
    AddRegion(5).regionType = kRegionEmpty;  // a slot whose region has gone
    Unit& spotter = Place(10, 6, 1, kSpotter);  // reach 4 (whole reach 4), strength 40
    spotter.spottedBy.Add(5);
    spotter.queueEntry = 3;
    // Trunc((4 - d) / 4 x 40): 30 at distance 1, 20 at 2, 10 at 3; distance 4 is not looked at.
    Unit& near = Target(11, 6, 2, 3.0f);        // signature 20 at distance 1: seen
    Unit& far = Place(10, 8, 2, kBlind);        // signature 110 at distance 2: not seen
    Unit& edge = Target(10, 9, 2, 1.0f);        // signature 10 at distance 3: seen
    Unit& beyond = Target(10, 10, 2, 0.0f);     // signature 0 at distance 4: not looked at
    Unit& building = Target(11, 6, 2, 0.0f);    // facilities are never spotted this way
    building.unitFlags |= kUnitFacility;
    Unit& reserve = Target(9, 6, 2, 0.0f);
    reserve.confirmedOrder.orderState = kOrderStateInactive;
    near.queueEntry = 9;

    RefreshDaily(spotter);
    EXPECT_TRUE(spotter.spottedBy.Has(1));   // the owner always
    EXPECT_FALSE(spotter.spottedBy.Has(5));  // the gone region loses its bit
    EXPECT_TRUE(near.spottedBy.Has(1));
    EXPECT_FALSE(far.spottedBy.Has(1));
    EXPECT_TRUE(edge.spottedBy.Has(1));
    EXPECT_FALSE(beyond.spottedBy.Has(1));
    EXPECT_FALSE(building.spottedBy.Has(1));
    EXPECT_FALSE(reserve.spottedBy.Has(1));
    // The spotter's own changed set and the spotted unit's set reached their entries.
    EXPECT_EQ(services.refreshes, 2);

    // Without fog of war nothing changes.
    setup().ruleFlags &= ~std::uint32_t(GameSetup::RuleFlag::fogofwar);
    spotter.spottedBy.Add(5);
    near.spottedBy = SlotSet();
    RefreshDaily(spotter);
    EXPECT_TRUE(spotter.spottedBy.Has(5));
    EXPECT_FALSE(near.spottedBy.Has(1));
    EXPECT_EQ(services.refreshes, 2);
}

TEST_F(SightInPlayTest, ASensorPassesOverOnlyStacksWhoseEveryUnitItSeesAlready) {
    Unit& spotter = Place(10, 6, 1, kSpotter);  // strength 30 at distance 1
    Target(10, 6, 1);                           // its own stack
    Unit& foreign = Target(11, 6, 2, 2.0f);     // a marked stack of region 2: both seen
    Unit& foreign2 = Target(11, 6, 2, 2.0f);
    Unit& shared = Target(9, 6, 3, 2.0f);  // region 1 shares region 3's sight: seen already
    R(1).SharedSightings().Add(3);
    for (int x = 9; x <= 11; ++x) UpdateUnitOwnerMark(*world_, 6 * kWidth + x);
    ASSERT_EQ(SoleUnitOwnerOnHex(*world_, At(11, 6)), 2);
    RefreshDaily(spotter);
    EXPECT_TRUE(foreign.spottedBy.Has(1));
    EXPECT_TRUE(foreign2.spottedBy.Has(1));
    EXPECT_FALSE(shared.spottedBy.Has(1));  // not added: region 1 sees it through region 3
}

// Both searches read only the hexes that hold units, in the order of the whole square: columns
// from the west (across the seam of a wrapping map), rows from the north. The order shows where a
// region that shares another's sight is asked only after that one has seen the unit. Without the
// unit marks every hex is read, with the same answers.
TEST_F(SightInPlayTest, SearchesMeetUnitsInTheSquaresOrderAcrossTheSeam) {
    world_->mapHeader.flags |= kMapWrapsEastWest;
    R(3).SharedSightings().Add(2);
    R(4).SharedSightings().Add(2);
    Unit& unit = Target(1, 6, 1);
    Place(19, 5, 4, kTwoRows);  // across the seam, the first column and row searched
    Place(19, 6, 2, kTwoRows);  // the same column, a row further south
    Place(3, 6, 3, kTwoRows);   // east of the unit: region 2 already sees it
    Unit& spotter = Place(0, 2, 1, kSpotter);
    Unit& west = Target(18, 2, 2);
    Unit& east = Target(2, 2, 3);
    Unit& corner = Target(0, 0, 2);  // the corner hex is never looked at
    for (const bool marks : {true, false}) {
        if (!marks) {
            std::free(world_->hexUnitMarks);
            world_->hexUnitMarks = nullptr;
        }
        unit.spottedBy = SlotSet();
        BuildLocalVisibilityMap();
        EXPECT_TRUE(unit.spottedBy.Has(4)) << marks;
        EXPECT_TRUE(unit.spottedBy.Has(2)) << marks;
        EXPECT_FALSE(unit.spottedBy.Has(3)) << marks;

        for (Unit* u : {&west, &east, &corner}) u->spottedBy = SlotSet();
        RefreshDaily(spotter);
        EXPECT_TRUE(west.spottedBy.Has(1)) << marks;
        EXPECT_TRUE(east.spottedBy.Has(1)) << marks;
        EXPECT_FALSE(corner.spottedBy.Has(1)) << marks;
    }
}

TEST_F(SightInPlayTest, WhatTheRefreshLeavesOutByTheUnitsState) {
    // A region that shares its sight with the spotter's already sees this one: not tested again.
    R(1).SharedSightings().Add(3);
    Unit& shared = Target(11, 6, 2, 0.0f);
    shared.spottedBy.Add(3);
    // A grounded aircraft is looked at by others but sees nothing itself.
    Unit& plane = Place(10, 6, 1, kSpotter, 1, 1);
    Unit& nearPlane = Target(9, 6, 2, 0.0f);
    GiveProgrammeSight(4, 200);
    RefreshDaily(plane);
    EXPECT_TRUE(plane.spottedBy.Has(4));
    EXPECT_FALSE(nearPlane.spottedBy.Has(1));

    // A facility keeps its set (everybody sees it) and spots with its sensors.
    Unit& post = Place(4, 6, 1, kSpotter);
    post.unitFlags |= kUnitFacility;
    post.spottedBy = SlotSet();
    post.spottedBy.Add(3);
    Unit& seen = Target(5, 6, 2, 0.0f);
    RefreshDaily(post);
    EXPECT_FALSE(post.spottedBy.Has(1));
    EXPECT_TRUE(post.spottedBy.Has(3));
    EXPECT_TRUE(seen.spottedBy.Has(1));

    Unit& spotter = Place(10, 6, 1, kSpotter);
    RefreshDaily(spotter);
    EXPECT_FALSE(shared.spottedBy.Has(1));
}

TEST_F(SightInPlayTest, AnArmyUnitOnHighGroundSeesFurtherThanAShipThere) {
    // Reach 4 x 1.5 = 6: at distance 5, trunc(1 / 6 x 40) = 6 reaches a signature of 6.
    At(4, 3).terrainByte = Hex::kHighGround;
    At(14, 3).terrainByte = Hex::kHighGround;
    Place(4, 3, 1, kSpotter);
    Unit& ship = Place(14, 3, 1, kSpotter, 2, 0);  // a navy unit, even one that moves as land
    Unit& byArmy = Target(4, 8, 2, 0.6f);
    Unit& byShip = Target(14, 8, 2, 0.6f);
    for (Unit* unit = world_->units.Head(); unit; unit = IntrusiveList<Unit>::Next(unit))
        if (unit->ownerSlot == 1) SpotUnitsAround(*unit);
    EXPECT_TRUE(byArmy.spottedBy.Has(1));
    EXPECT_FALSE(byShip.spottedBy.Has(1));

    // The same rule holds for what they paint.
    BuildLocalVisibilityMap();
    std::memset(world_->visibilityMap, 0, kWidth * kHeight);
    ship.SpotOnArrival();
    EXPECT_EQ(Seen(14, 6), 0);   // distance 3 of reach 4: 10, too faint
    EXPECT_EQ(Seen(14, 5), 20);
    Unit& army = *world_->units.Head();
    army.SpotOnArrival();
    EXPECT_EQ(Seen(4, 6), 20);  // distance 3 of reach 6: trunc(3 / 6 x 40)
    EXPECT_EQ(Seen(4, 8), 0);   // distance 5: 6, too faint
}

TEST_F(SightInPlayTest, ArrivalNeedsFogOfWarAndAVisibilityMap) {
    Unit& unit = Place(10, 6, 1, kSpotter);
    Unit& other = Target(11, 6, 2, 0.0f);
    unit.spotTimer = 5;
    unit.SpotOnArrival();  // no map yet
    EXPECT_EQ(unit.spotTimer, 5);
    EXPECT_FALSE(unit.spottedBy.Has(1));
    EXPECT_FALSE(other.spottedBy.Has(1));

    setup().ruleFlags &= ~std::uint32_t(GameSetup::RuleFlag::fogofwar);
    BuildLocalVisibilityMap();
    std::memset(world_->visibilityMap, 0, kWidth * kHeight);
    unit.spotTimer = 5;
    unit.SpotOnArrival();
    EXPECT_EQ(unit.spotTimer, 5);
    EXPECT_TRUE(MapIsDark());
    EXPECT_FALSE(other.spottedBy.Has(1));
}

TEST_F(SightInPlayTest, WhatAnArrivalPaintsAndSpotsByWhoseUnitItIs) {
    BuildLocalVisibilityMap();
    struct Case {
        const char* what;
        int owner;
        std::uint16_t unitClass;
        std::uint8_t queue;
        std::uint32_t unitFlags;
        bool paints, spots, retested;
    };
    const Case cases[] = {
        {"the local player's unit", 1, kSpotter, 0, 0, true, true, true},
        {"another region's unit", 3, kSpotter, 0, 0, false, true, true},
        {"an aircraft on the ground", 1, kSpotter, 1, 0, false, false, true},
        {"a facility", 1, kSpotter, 0, kUnitFacility, true, true, false},
        {"a unit without sensors", 1, kBlind, 0, 0, false, false, true},
    };
    GiveProgrammeSight(4, 200);  // a region that sees every unit from afar
    for (const Case& c : cases) {
        std::memset(world_->visibilityMap, 0, kWidth * kHeight);
        Unit& unit = Place(10, 6, c.owner, c.unitClass, c.queue, c.queue);
        unit.unitFlags |= c.unitFlags;
        unit.classKind = 4;
        Unit& other = Target(11, 6, 2, 0.0f);
        unit.SpotOnArrival();
        EXPECT_EQ(unit.spotTimer, 4320) << c.what;
        EXPECT_EQ(Seen(10, 6) == 40, c.paints) << c.what;
        EXPECT_EQ(other.spottedBy.Has(c.owner), c.spots) << c.what;
        EXPECT_EQ(unit.spottedBy.Has(4), c.retested) << c.what;
        unit.unitFlags |= kUnitDestroyed;  // out of the next case
        other.unitFlags |= kUnitDestroyed;
    }
}


}  // namespace
}  // namespace vt
