// The facility's sensor sweep: when it runs (countdown out, supplied ground, a first sensor, fog of
// war with a local map), its new countdown, and what it paints on the local visibility map: the
// fall-off with distance, the range stretch, the weather, the speed rule, the edges of the map and
// a reach far beyond it. Every figure is worked out by hand from the sight rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "regions/region.h"
#include "support/finish_load_support.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/map_header.h"
#include "world/world.h"

namespace vt::test {
namespace {

constexpr int kWidth = 30;
constexpr int kHeight = 24;
constexpr int kSite = 70;       // a facility with one sensor, row 1
constexpr int kRow = 1;
constexpr int kOtherRow = 2;
constexpr int kSiteX = 10;
constexpr int kSiteY = 12;
constexpr std::uint16_t kKindZeroInterval = 3 * 720;

class FacilitySensorsTest : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(kWidth, kHeight);
        FillMap(kLandTerrain, 1);
        world().mapHeader.hexScale = 16;
        world().simulation.hexSize[1] = 1.0f;
        world().simulation.hexSize[2] = 4.0f;
        world().gameSetup.ruleFlags = GameSetup::RuleFlag::fogofwar | GameSetup::RuleFlag::norangemult;
        local = AddRegion(101, 1);
        other = AddRegion(102, 2);
        world().localRegion = local;
        world().simulation.localSlot = 1;
        AddFacilityClass(kSite).sensors[0] = kRow;
        world().simulation.unitClassCount = 100;
        GiveMap();
        site = AddFacilityUnit(1, kSite, kSiteX, kSiteY, 2, 10.0f);
        Row(144.0f, 250);
    }

    void GiveMap() {
        const std::int32_t count = world().HexCount();
        world().visibilityMap = static_cast<std::uint8_t*>(std::calloc(std::size_t(count), 1));
        world().simulation.visibilityMapSize = count;
    }
    void ClearMap() { std::memset(world().visibilityMap, 0, std::size_t(world().HexCount())); }

    void Row(float range, std::int32_t strength, int row = kRow) { world().spottingRecords[row] = {range, strength}; }
    UnitClass& Site() { return world().unitClasses[kSite]; }

    // One sweep from a fresh countdown; `supplyLevel` is the spread level of the hex less one.
    void Sweep(std::int32_t supplyLevel = 1) {
        site->spotTimer = 0;
        site->SweepSensors(supplyLevel);
    }

    std::uint8_t Seen(int x, int y) { return world().visibilityMap[y * kWidth + x]; }
    int MarkedCount() {
        int marked = 0;
        for (int i = 0; i < world().HexCount(); ++i) marked += world().visibilityMap[i] != 0;
        return marked;
    }
    // The painted reach D: one more than the distance of the farthest marked hex (0 when nothing is
    // marked). Exact while the strength over D stays above 10 and the map holds hexes that far.
    int PaintedReach() {
        const HexMapShape map = HexMapShape::Of(world().mapHeader);
        const HexCoord at(std::uint16_t(site->x), std::uint16_t(site->y));
        int reach = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Seen(x, y) != 0)
                    reach = std::max(reach, HexDistance(map, at, HexCoord(std::uint16_t(x), std::uint16_t(y))) + 1);
        return reach;
    }
    // The site moved to (x, y) with its hex chain.
    void MoveSite(int x, int y) {
        HexAtXY(site->x, site->y).UnlinkUnit(site);
        site->x = std::int16_t(x);
        site->y = std::int16_t(y);
        HexAtXY(x, y).LinkUnit(site);
    }

    Region* local = nullptr;
    Region* other = nullptr;
    Unit* site = nullptr;
};

TEST_F(FacilitySensorsTest, TheSweepRunsOnlyUnderFogWithAMapOnSuppliedGround) {
    struct Case {
        const char* name;
        bool fog;
        bool map;
        std::int32_t supplyLevel;
        std::uint16_t firstSensor;
        std::uint16_t secondSensor;
        int owner;
        bool sharesSight;
        std::uint8_t kind;
        std::uint16_t timer;  // after the sweep
        bool marks;
    };
    const Case cases[] = {
        {"the local player's site", true, true, 1, kRow, 0, 1, false, 0, kKindZeroInterval, true},
        {"a kind of six half days", true, true, 1, kRow, 0, 1, false, 4, 6 * 720, true},
        {"fog of war off", false, true, 1, kRow, 0, 1, false, 0, 0, false},
        {"no local map", true, false, 1, kRow, 0, 1, false, 0, 0, false},
        {"spread level 1", true, true, 0, kRow, 0, 1, false, 0, 0, false},
        {"spread level 0", true, true, -1, kRow, 0, 1, false, 0, 0, false},
        {"first sensor 0, second named", true, true, 1, 0, kOtherRow, 1, false, 0, 0, false},
        {"another region's site: rearmed, unseen", true, true, 1, kRow, 0, 2, false, 0, kKindZeroInterval, false},
        {"a region sharing its sight", true, true, 1, kRow, 0, 2, true, 0, kKindZeroInterval, true},
    };
    Row(144.0f, 250, kOtherRow);
    std::uint8_t* map = world().visibilityMap;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().gameSetup.ruleFlags = c.fog ? GameSetup::RuleFlag::fogofwar : 0u;
        ClearMap();
        Site().sensors[0] = c.firstSensor;
        Site().sensors[1] = c.secondSensor;
        site->ownerSlot = std::uint8_t(c.owner);
        site->classKind = c.kind;
        local->SharedSightings().Clear();
        if (c.sharesSight) local->SharedSightings().Add(2);
        world().visibilityMap = c.map ? map : nullptr;
        Sweep(c.supplyLevel);
        world().visibilityMap = map;
        EXPECT_EQ(site->spotTimer, c.timer);
        EXPECT_EQ(MarkedCount() != 0, c.marks);
    }
}

TEST_F(FacilitySensorsTest, TheMarkFallsOffWithDistanceAndOnlyRaisesBytes) {
    // Range 8: n = 1, R = 2, D = 2. The site's hex gets 25, its six neighbours trunc(12.5).
    Row(8.0f, 25);
    Sweep();
    EXPECT_EQ(Seen(kSiteX, kSiteY), 25);
    const std::pair<int, int> neighbours[] = {{9, 11}, {10, 11}, {11, 11}, {9, 12}, {11, 12}, {10, 13}};
    for (const auto& [x, y] : neighbours) EXPECT_EQ(Seen(x, y), 12) << x << "," << y;
    EXPECT_EQ(MarkedCount(), 7);

    // A strength beyond a byte paints 255 at the centre; a byte already brighter keeps its value,
    // and a mark of 10 or less changes nothing.
    ClearMap();
    world().visibilityMap[11 * kWidth + 10] = 200;  // (10, 11): the new mark is 150
    world().visibilityMap[12 * kWidth + 12] = 5;    // distance 2: no mark
    Row(8.0f, 300);
    Sweep();
    EXPECT_EQ(Seen(kSiteX, kSiteY), 255);
    EXPECT_EQ(Seen(10, 11), 200);
    EXPECT_EQ(Seen(9, 11), 150);
    EXPECT_EQ(Seen(12, 12), 5);
    Row(8.0f, 21);  // neighbours: trunc(10.5) = 10
    ClearMap();
    Sweep();
    EXPECT_EQ(MarkedCount(), 1);
}

TEST_F(FacilitySensorsTest, ShortRangesAreStretchedBelow200Only) {
    // With hex size 1 the stretch adds 4 units: 199.9 becomes 203.9. A hex of 202 units makes the
    // difference one hex: n = 1 (D = 2) against n = 2 (D = 3).
    world().mapHeader.hexScale = 202;
    struct Case {
        float range;
        bool noRangeMultiplier;
        int reach;
    };
    const Case cases[] = {{200.0f, false, 2}, {199.9f, false, 3}, {199.9f, true, 2}, {250.0f, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        world().gameSetup.ruleFlags =
            GameSetup::RuleFlag::fogofwar | (c.noRangeMultiplier ? GameSetup::RuleFlag::norangemult : 0u);
        Row(c.range, 100);
        ClearMap();
        Sweep();
        EXPECT_EQ(PaintedReach(), c.reach);
    }
}

TEST_F(FacilitySensorsTest, HighGroundAndWeatherChangeTheReach) {
    struct Case {
        const char* name;
        bool weatherRule;
        std::uint8_t movementType;
        std::uint8_t weather;
        bool highGround;
        float range;
        int reach;
    };
    // Range 96: n = 7, R = 8. Range 8: n = 1, R = 2.
    const Case cases[] = {
        {"clear", true, 0, 0, false, 96.0f, 8},
        {"weather without the rule", false, 1, 0x3, false, 96.0f, 8},
        {"precipitation and cloud, moving in the air", true, 1, 0x3, false, 96.0f, 2},
        {"precipitation and cloud, moving on land", true, 0, 0x3, false, 96.0f, 4},
        {"cloud alone, moving in the air", true, 1, 0x2, false, 96.0f, 4},
        {"high ground", true, 0, 0, true, 96.0f, 12},
        {"a short sensor quartered to nothing", true, 1, 0x3, false, 8.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().gameSetup.ruleFlags2 = c.weatherRule ? GameSetup::RuleFlag2::weathersystem : 0u;
        site->movementType = c.movementType;
        HexAtXY(kSiteX, kSiteY).weatherFlags = c.weather;
        HexAtXY(kSiteX, kSiteY).SetTerrainIndex(c.highGround ? 16 : kLandTerrain);
        Row(c.range, 250);
        ClearMap();
        Sweep();
        EXPECT_EQ(PaintedReach(), c.reach);
        EXPECT_EQ(site->spotTimer, kKindZeroInterval) << "rearmed whatever it marked";
    }
}

TEST_F(FacilitySensorsTest, MovingAtSpeedCutsTheReachButAnAircraftOnlyAtTheHigherSpeeds) {
    struct Case {
        const char* name;
        bool air;
        bool underWay;
        std::uint32_t speedOption;
        int reach;
    };
    // Range 144: n = 10.
    const Case cases[] = {
        {"aircraft, not under way", true, false, 2, 11},
        {"aircraft, speed 0: n kept", true, true, 0, 11},
        {"aircraft, speed 1: n kept", true, true, 1, 11},
        {"aircraft, speed 2: 4n / 5", true, true, 2, 9},
        {"aircraft, speed 3: 3n / 5", true, true, 3, 7},
        {"land, speed 0: 9n / 10", false, true, 0, 10},
        {"land, speed 1: 8n / 10", false, true, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site->queueIndex = c.air ? 1 : 0;
        site->movementType = c.air ? 1 : 0;
        site->confirmedOrder.orderWord = (c.air ? 0x8000u : 0u) | (c.underWay ? 0x800000u : 0u);
        site->confirmedOrder.SetOption(0, c.speedOption);
        ClearMap();
        Sweep();
        EXPECT_EQ(PaintedReach(), c.reach);
    }
    // The cut never leaves less than one hex: 4 / 5 of n = 1 is 0, raised to 1.
    Row(8.0f, 250);
    site->confirmedOrder.SetOption(0, 3);
    site->queueIndex = 1;
    site->confirmedOrder.orderWord = 0x8000u | 0x800000u;
    ClearMap();
    Sweep();
    EXPECT_EQ(PaintedReach(), 2);
}

TEST_F(FacilitySensorsTest, AnAirSiteSweepsOnlyWhileItCanSpot) {
    struct Case {
        const char* name;
        std::uint32_t orderWord;
        std::uint32_t unitFlags;
        std::uint8_t group;
        bool marks;
    };
    const Case cases[] = {
        {"on the ground", 0, 0, 0, false},
        {"fired or flying", 0x8000, 0, 0, true},
        {"in motion", 0, 0x100, 0, true},
        {"hovering", 0, 0, kHoveringGroup, true},
        {"hovering, landed", 0, 0x100000, kHoveringGroup, false},
    };
    site->queueIndex = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site->confirmedOrder.orderWord = c.orderWord;
        site->unitFlags = kUnitFacility | c.unitFlags;
        Site().group = c.group;
        ClearMap();
        Sweep();
        EXPECT_EQ(MarkedCount() != 0, c.marks);
        EXPECT_EQ(site->spotTimer, kKindZeroInterval);
    }
}

TEST_F(FacilitySensorsTest, TheEdgesOfTheMap) {
    // Range 16: n = 2, D = 3; strength 100 gives 33 at distance 2.
    Row(16.0f, 100);
    MoveSite(1, 12);
    Sweep();
    EXPECT_EQ(Seen(29, 12), 0) << "no seam on a map that does not wrap";
    EXPECT_EQ(Seen(3, 12), 33);

    world().mapHeader.flags |= kMapWrapsEastWest;
    ClearMap();
    Sweep();
    EXPECT_EQ(Seen(29, 12), 33) << "two columns across the seam";
    EXPECT_EQ(Seen(28, 12), 0) << "three columns away";

    // The hex (0, 0) is never marked, though it lies nearer than the reach.
    MoveSite(1, 1);
    ClearMap();
    Sweep();
    EXPECT_EQ(Seen(0, 0), 0);
    EXPECT_EQ(Seen(0, 1), 66);
    EXPECT_EQ(Seen(1, 0), 66);
}

TEST_F(FacilitySensorsTest, AReachFarBeyondTheMapCoversItOnce) {
    for (const bool wraps : {false, true}) {
        SCOPED_TRACE(wraps ? "wrapping" : "not wrapping");
        world().mapHeader.flags = wraps ? std::uint32_t(kMapWrapsEastWest) : 0u;
        Row(1.0e7f, 200);  // 625,000 hexes
        ClearMap();
        Sweep();
        EXPECT_EQ(MarkedCount(), kWidth * kHeight - 1) << "every hex but (0, 0)";
        EXPECT_EQ(Seen(kSiteX, kSiteY), 200);
        EXPECT_EQ(Seen(kWidth - 1, kHeight - 1), 199);

        // A range beyond every integer converts to none: the sensor covers its own ring.
        Row(3.0e38f, 200);
        ClearMap();
        Sweep();
        EXPECT_EQ(MarkedCount(), 7);
    }
}

TEST_F(FacilitySensorsTest, TheFacilityUpdateSweepsFromSuppliedGroundAndWakesForTheNextSweep) {
    world().regionsBySlot[1]->confirmedState.defcon = 5;
    UnitQueueEntry* entry = Enqueue(*site);
    ASSERT_NE(entry, nullptr);
    for (const std::uint8_t spread : {1, 2}) {
        SCOPED_TRACE(int(spread));
        HexAtXY(kSiteX, kSiteY).spreadLevel = spread;
        site->shortCountdown = 3;
        site->mediumCountdown = 6;
        site->longCountdown = 100;
        site->spotCountdown = 1000;
        site->spotTimer = 1;
        ClearMap();
        site->MinuteUpdateFacility(1);
        if (spread == 1) {
            EXPECT_EQ(site->spotTimer, 0);
            EXPECT_EQ(MarkedCount(), 0);
        } else {
            EXPECT_EQ(site->spotTimer, kKindZeroInterval);
            EXPECT_NE(MarkedCount(), 0);
            EXPECT_LE(entry->delay, kKindZeroInterval - 1);
        }
    }
}

}  // namespace
}  // namespace vt::test
