// Move orders, speed figures, the move home and the retreat on a small hand-made map: land of
// region 1 with a column of sea, units linked into their hexes and queued as the game queues them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "support/area_news.h"
#include "support/region_fixture.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/game_setup.h"
#include "world/hex_geometry.h"
#include "world/map_header.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

// These index world_->terrainTypes. SetUp fills in the entry of each, and a test closes a hex to
// an infantry unit by giving it kMountain.
constexpr int kLand = 1;
constexpr int kWater = 2;
constexpr int kMountain = 3;  // no movement class may enter
// Columns 0 to 11 and 13 to 19 are land, so a ship has land on both sides and can only go north or
// south.
constexpr int kSeaColumn = 12;
constexpr int kWidth = 20;
constexpr int kHeight = 12;

constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kShip = 41;
constexpr std::uint32_t kFighter = 42;
constexpr std::uint32_t kCarrier = 43;
constexpr std::uint32_t kTanker = 44;
constexpr std::uint32_t kAirBase = 31;
constexpr std::uint32_t kPort = 32;

// Unit flags and order bits the tests read.
constexpr std::uint32_t kHomeIsCarrier = 0x1000000;
constexpr std::uint32_t kHomeIsTanker = 0x20000000;
// Read from unitFlags2, unlike the two home bits above, which are read from unitFlags.
constexpr std::uint32_t kReturnOrdered = 0x100;

// Gives a hex in the single-number form that SetMoveOrder, ReturnToBase and Retreat take. The
// casts wrap negative coordinates, so both must be zero or more.
std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

// Turns each news post into one line of text, in the order posted, so that a test can compare
// recipient, id, subject and all four parameters in one go, for instance "1 131 about 1: <unit id>
// 0 0 0".
class NewsRecorder : public AreaNews {
public:
    void Posted(Region& recipient, std::uint8_t subject, std::uint32_t id, std::uint32_t p1, std::uint32_t p2,
                std::uint32_t p3, std::uint32_t p4) override {
        news.push_back(std::to_string(recipient.slotIndex) + " " + std::to_string(id) + " about " +
                       std::to_string(subject) + ": " + std::to_string(p1) + " " + std::to_string(p2) + " " +
                       std::to_string(p3) + " " + std::to_string(p4));
    }
    std::vector<std::string> news;
};

// Builds a fresh world for each test: tables of terrain and unit classes first, then the map, then
// region 1. Units are added by the tests with Place and PlaceFacility, which also do the linking
// and queueing the orders rely on.
class MoveOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        // Calls such as MovePathOf and Unit::SetMoveOrder are given no world, so this one has to
        // be the current world before a test makes them.
        SetCurrentWorld(world_.get());
        world_->Reset();
        world_->simulation.unitClassCount = kUnitClassCount;
        // A move order stamps this minute on the unit, which is why the tests expect an
        // orderMinute of 5000.
        world_->simulation.minute = 5000;
        TerrainType* terrain = world_->terrainTypes;
        // The index is the group passed to Define: 0 for infantry, 10 for ships, 12 for aircraft.
        // All sixteen may cross land here, and the next line takes ships out again, as a value of
        // 0 closes the terrain.
        for (int moveClass = 0; moveClass < 16; ++moveClass) terrain[kLand].classValues[moveClass] = 10;
        terrain[kLand].classValues[10] = 0;  // ships stay at sea
        terrain[kWater].classValues[10] = 20;
        terrain[kWater].classValues[12] = 10;  // aircraft fly over
        terrain[kWater].terrainFlags = TerrainType::TerrainFlag::water;
        // Only group 12 gets a value here, so a mountain stops infantry and ships but not the
        // aircraft classes.
        terrain[kMountain].classValues[12] = 10;

        UnitClass* classes = world_->unitClasses;
        Define(kInfantry, 0, 0, 10);
        Define(kShip, 2, 10, 20);
        Define(kFighter, 1, 12, 400);
        // Define returns the class entry, so the flags that make a class a carrier or tanker can
        // be set in the same statement.
        Define(kCarrier, 2, 10, 20).classFlags = Flag::airBaseOrCarrier;
        classes[kCarrier].aircraftCapacity = 4;
        Define(kTanker, 1, 12, 400).classFlags = Flag::tanker;
        // Bases do not go through Define: they get no speed, category or attack value from this
        // fixture, and the facility flag is what steers Place to the facility queue.
        classes[kAirBase].classFlags = Flag::facility | Flag::airBaseOrCarrier;
        classes[kAirBase].classFlags2 = Flag2::base;
        classes[kAirBase].aircraftCapacity = 8;
        classes[kPort].classFlags = Flag::facility;
        classes[kPort].classFlags2 = Flag2::base | Flag2::navalBase;

        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kHeight), 0);
        // With a scale of 16 a class speed of 1000 becomes 1000 x 12 / 16 = 750 in the rate
        // formula, and a length factor of 1 leaves the result unscaled.
        world_->mapHeader.hexScale = 16;
        world_->mapHeader.lengthFactor = 1.0f;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Hex& hex = At(x, y);
                hex.SetTerrainIndex(x == kSeaColumn ? kWater : kLand);
                hex.ownerSlot = x == kSeaColumn ? 0 : 1;
            }
        owner_ = AddRegion(1);
    }
    // The current-world pointer is cleared too, so that nothing reaches the freed world. The
    // retreat tests run this between cases as well, so it must leave the fixture ready for another
    // SetUp.
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    // Fills in the figures the tests depend on and returns the live table entry, so later changes
    // through it affect every unit of the class. The attack value makes each class defined here a
    // fighting one.
    UnitClass& Define(std::uint32_t id, std::uint8_t category, std::uint8_t group, std::uint16_t speed) {
        UnitClass& c = world_->unitClasses[id];
        c.category = category;
        c.group = group;
        c.speed = speed;
        c.attackValues[0] = 5;
        return c;
    }
    Region* AddRegion(int slot) {
        Region* region = PlaceRegion(*world_, slot);
        region->regionType = kRegionComputer;
        // The count follows the highest slot in use and is only raised, so adding a lower slot
        // later does not hide a higher one.
        if (slot > world_->simulation.regionCount) world_->simulation.regionCount = slot;
        return region;
    }
    // Row by row, so (5, 3) is entry 3 x 20 + 5 = 65. There is no range check and the width is
    // fixed at kWidth: on a map of another size this gives the wrong hex.
    Hex& At(int x, int y) { return world_->hexes[y * kWidth + x]; }

    // An active unit of the class standing on (x, y) (or nowhere at (0, 0)), queued in its branch.
    Unit* Place(std::uint32_t unitClass, int x, int y, int owner = 1) {
        const UnitClass& c = world_->unitClasses[unitClass];
        Unit* unit = NewRecord<Unit>();
        world_->units.PushBack(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->classKind = c.kind;
        unit->ownerSlot = std::uint8_t(owner);
        // The count is taken after the unit has been added, so the first unit gets 0x1800001 and
        // no two units share an id.
        unit->unitId = 0x1800000u + std::uint32_t(world_->units.Count());
        unit->queueIndex = c.category;
        // Category 3 moves as type 2; every other category is its own movement type.
        unit->movementType = c.category == 3 ? 2 : c.category;
        unit->strength = 1.0f;
        unit->facingDirection = kNoFacingDirection;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        if (c.classFlags & Flag::facility) unit->unitFlags |= kUnitFacility;
        // (0, 0) stands for nowhere: such a unit is queued but linked into no hex, and At is not
        // called for it.
        if (x != 0 || y != 0) At(x, y).LinkUnit(unit);
        // Without this entry QueueEntryOf would have no delay to show for the unit. Facilities
        // share one queue, whatever their category.
        world_->QueueUnit(UnitQueueSet::kActive, owner, (c.classFlags & Flag::facility) ? kFacilityQueue : c.category,
                          *unit);
        return unit;
    }
    // The slot is either the direction a port faces, where 1 is north, 3 south-west and 4 south,
    // or kComplexSlot. It is set once the facility is linked into its hex.
    Unit* PlaceFacility(std::uint32_t unitClass, int x, int y, std::uint8_t slot, int owner = 1) {
        Unit* facility = Place(unitClass, x, y, owner);
        SetFacilitySlot(*world_, *facility, slot);
        return facility;
    }

    std::unique_ptr<World> world_;
    // Belongs to the world, so it is valid only until TearDown and is set again by each SetUp.
    Region* owner_ = nullptr;
    // Keeps the game's floating-point mode in force for the whole test, since several checks
    // compare rates computed with it.
    ScopedGameFloatingPointMode fp_;
};

// ---- Speed figures ----

TEST_F(MoveOrderTest, SpeedPercentFollowsTheOptionTheClassAndTheEngagement) {
    // The percent argument has three meanings: -1 takes the speed from the order's option, 0 keeps
    // the stored percent, and a positive number is itself the percent, cut at 200. Kind 20 ends at
    // 100 on either route.
    struct Case {
        const char* what;
        std::uint8_t kind;
        std::uint8_t group;
        std::uint32_t unitFlags;
        std::uint32_t option;
        std::uint8_t stored;
        std::int32_t percent;
        std::uint8_t speedPercent;
        float ratio;  // moveRate / the class's unscaled rate: 0.25 x percent for movement class 13
    } const cases[] = {
        {"option 3", 0, 12, 0, 3, 0, -1, 200, 1.0f},
        {"kind 20 held at normal speed", 20, 12, 0, 3, 0, -1, 100, 0.5f},
        {"kind 20 asked for 150", 20, 12, 0, 0, 0, 150, 100, 0.5f},
        {"percent 0 keeps the percent", 0, 12, 0, 0, 150, 0, 150, 0.75f},
        {"a stored 0 is normal speed", 0, 12, 0, 0, 0, 0, 100, 0.5f},
        {"a percent above 200 is cut", 0, 12, 0, 0, 0, 300, 200, 1.0f},
        {"rotary wing", 0, 13, 0, 1, 0, -1, 100, 0.25f},
        {"rotary wing engaged", 0, 13, 0x80000, 3, 0, -1, 200, 0.125f},
    };
    // The class entry is rewritten for each case, and units of earlier cases stay on the hex. That
    // does no harm, because each unit's speed is set and checked within its own round.
    for (const Case& c : cases) {
        UnitClass& fighter = world_->unitClasses[kFighter];
        fighter.kind = c.kind;
        fighter.group = c.group;
        Unit* unit = Place(kFighter, 2, 2);
        unit->unitFlags = c.unitFlags;
        unit->confirmedOrder.options = c.option;
        unit->confirmedOrder.speedPercent = c.stored;
        unit->SetSpeed(c.percent);
        EXPECT_EQ(unit->confirmedOrder.speedPercent, c.speedPercent) << c.what;
        EXPECT_FLOAT_EQ(unit->moveRateRatio, c.ratio) << c.what;
    }
}

// The slow speed of a unit backing up or circling is the factor 0.35 itself, not 35 x 0.01, which
// falls short of it in the game's arithmetic.
TEST_F(MoveOrderTest, ThirtyFivePercentMovesAtExactlyThePointThirtyFiveFactor) {
    ScopedGameFloatingPointMode fp;
    // 1000 x 12 = 12,000 is a speed at which the damping factor is still 1, so the formula below
    // can leave damping out.
    world_->unitClasses[kFighter].speed = 1000;  // not damped
    Unit* unit = Place(kFighter, 2, 2);
    unit->SetSpeed(35);
    // An aircraft: (class speed x 12 / hex scale) x 1/1440 x 22, then x 0.5 x the length factor x
    // the speed factor.
    const float m = (1000.0f * 12.0f / float(world_->mapHeader.hexScale)) * 0.000694444444f * 22.0f;
    const float k = world_->mapHeader.lengthFactor;
    // Being volatile, the value is read at run time, so the product with 0.01 is worked out in the
    // mode under test and not folded by the compiler.
    const volatile float percent = 35.0f;
    // Guards the test itself: if both ways of writing 35 percent gave the same number, the check
    // below could not tell them apart.
    ASSERT_NE(m * 0.5f * k * 0.35f, m * 0.5f * k * (percent * 0.01f));
    // Compared exactly on purpose, as EXPECT_FLOAT_EQ allows a few units in the last place and
    // could hide the difference. The rate is about 750 / 1440 x 22 x 0.5 x 0.35 = 2.005.
    EXPECT_EQ(unit->moveRate, m * 0.5f * k * 0.35f);
}

TEST_F(MoveOrderTest, FastClassesAreDampedAndRangeFollowsFuelAndStrength) {
    UnitClass& fighter = world_->unitClasses[kFighter];
    // Stores 100 percent and calls SetSpeed(0), which keeps it, so the ratio returned is 0.5 times
    // the damping factor alone.
    const auto ratioAt = [&](std::uint16_t speed) {
        fighter.speed = speed;
        Unit* unit = Place(kFighter, 2, 2);
        unit->confirmedOrder.speedPercent = 100;
        unit->SetSpeed(0);
        return unit->moveRateRatio;
    };
    EXPECT_FLOAT_EQ(ratioAt(1000), 0.5f);                          // s = 12,000: k = 1
    // Twice the undamped limit gives sqrt(12,000 / 24,000), about 0.707, and so a ratio of about
    // 0.354.
    EXPECT_FLOAT_EQ(ratioAt(2000), 0.5f * std::sqrt(0.5f));        // s = 24,000: k = sqrt(0.5)

    // Without fuel use the range is the map's larger side; without strength it is none; an
    // immobile class keeps its percent and range and stops.
    Unit* unit = Place(kFighter, 2, 2);
    unit->SetSpeed(-1);
    // The map is 20 by 12, so its larger side is the width.
    EXPECT_EQ(unit->stepMinutes, kWidth);
    unit->strength = 0.0f;
    unit->SetSpeed(-1);
    EXPECT_EQ(unit->stepMinutes, 0);
    fighter.speed = 0;
    // 7 and 150 are markers: finding them unchanged afterwards shows that SetSpeed wrote neither
    // field for a class with speed 0.
    unit->stepMinutes = 7;
    unit->confirmedOrder.speedPercent = 150;
    unit->SetSpeed(-1);
    EXPECT_EQ(unit->moveRate, 0.0f);
    EXPECT_EQ(unit->speedFactor, 0.0f);
    EXPECT_EQ(unit->confirmedOrder.speedPercent, 150);
    EXPECT_EQ(unit->stepMinutes, 7);
}

// ---- The move order ----

TEST_F(MoveOrderTest, AMoveOrderWritesBothCopiesAndMakesTheUnitDue) {
    // Gives infantry a need for supplies. The new unit has none, so its first order carries the
    // hold-check flag 0x10; with 0.99 in stock, further down, the flag is gone.
    world_->unitClasses[kInfantry].supplyPerStrength = 1.0f;
    Unit* unit = Place(kInfantry, 2, 2);
    // The lines up to the order fill in everything a new move order must wipe: update and state
    // flags, dispersal count, mission row and queue delay.
    unit->unitFlags |= kUnitUpdatedThisMinute | 0x40000;
    unit->unitFlags2 |= 0x100 | 0x10000;
    unit->dispersalCount = 3;
    unit->confirmedOrder.missionWord = 7;
    QueueEntryOf(*world_, *unit)->delay = 40;
    // The second argument picks the path: false writes paths[0], true the return path in paths[1].
    // The third cancels what the unit was doing, including its mission row and the other path.
    unit->SetMoveOrder(Packed(6, 4), false, true, nullptr);
    for (const UnitOrder* order : {&unit->confirmedOrder, &unit->pendingOrder}) {
        EXPECT_EQ(order->destination, HexCoord(6, 4));
        EXPECT_TRUE(order->orderFlags & 0x10);  // infantry without supplies asks for the hold check
        EXPECT_EQ(order->missionWord, 0u);
    }
    EXPECT_EQ(unit->pendingOrderChanges, 0);
    // A delay of 0 makes the unit due at once instead of after the 40 set above.
    EXPECT_EQ(QueueEntryOf(*world_, *unit)->delay, 0);
    EXPECT_FALSE(unit->unitFlags & (kUnitUpdatedThisMinute | 0x40000));
    EXPECT_FALSE(unit->unitFlags2 & (0x100 | 0x10000));
    EXPECT_EQ(unit->dispersalCount, 0);
    EXPECT_EQ(unit->orderMinute, 5000u);
    // This bit is in the order word. The same value in unitFlags is another flag, which the order
    // has just cleared.
    EXPECT_TRUE(unit->confirmedOrder.orderWord & 0x40000);
    const MovePath* route = MovePathOf(unit->paths[0]);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->from, Packed(2, 2));
    EXPECT_EQ(route->to, Packed(6, 4));
    EXPECT_EQ(route->pathFlags, MovePath::kValid);
    EXPECT_GT(unit->moveRate, 0.0f);

    // A move home on the return path without cancelling leaves the route's moves and the mission
    // row; a supplied fighting unit asks for no hold check.
    unit->supply = 0.99f;
    unit->confirmedOrder.missionWord = 7;
    unit->SetMoveOrder(Packed(3, 8), true, false, nullptr);
    EXPECT_EQ(route->pathFlags, MovePath::kValid);
    EXPECT_EQ(unit->confirmedOrder.missionWord, 7u);
    EXPECT_FALSE(unit->confirmedOrder.orderFlags & 0x10);
    ASSERT_NE(MovePathOf(unit->paths[1]), nullptr);
    EXPECT_EQ(MovePathOf(unit->paths[1])->to, Packed(3, 8));
    // An order on the main path that cancels ends the return path. Its record stays in paths[1],
    // marked as having no move left and no longer valid.
    unit->SetMoveOrder(Packed(3, 9), false, true, nullptr);
    EXPECT_TRUE(MovePathOf(unit->paths[1])->pathFlags & MovePath::kNoMoveLeft);
    EXPECT_FALSE(MovePathOf(unit->paths[1])->pathFlags & MovePath::kValid);
}

TEST_F(MoveOrderTest, ASeaTargetOnLandMovesToTheWater) {
    // A port on (13, 2) facing south-west; (13, 6) has none.
    Unit* port = PlaceFacility(kPort, 13, 2, 3);
    // tx, ty is the hex ordered and ex, ey the one the ship should get. (13, 8) touches the sea at
    // (12, 8) and (12, 9), and the first of them is taken; (16, 8) touches none, so the target is
    // walked back to the ship's own hex.
    struct Case {
        int tx, ty;
        int ex, ey;
        const char* what;
    } const cases[] = {
        {13, 5, kSeaColumn, 5, "land beside the ship: its own hex"},
        {kSeaColumn, 8, kSeaColumn, 8, "water stays"},
        {13, 2, kSeaColumn, 3, "the sea side of the port"},
        {13, 8, kSeaColumn, 8, "the first water neighbour"},
        {16, 8, kSeaColumn, 5, "no water beside it: walked back"},
    };
    // A new ship for each case keeps the start at (12, 5), on which both the "beside the ship"
    // rule and the walk back depend.
    for (const Case& c : cases) {
        Unit* ship = Place(kShip, kSeaColumn, 5);
        ship->SetMoveOrder(Packed(c.tx, c.ty), false, true, nullptr);
        EXPECT_EQ(ship->confirmedOrder.destination, HexCoord(std::uint16_t(c.ex), std::uint16_t(c.ey))) << c.what;
        EXPECT_EQ(ship->pendingOrder.destination, ship->confirmedOrder.destination) << c.what;
    }
    // Only the first port of the hex is looked at: one facing land leaves the coast rule.
    SetFacilitySlot(*world_, *port, 5);
    Unit* ship = Place(kShip, kSeaColumn, 5);
    ship->SetMoveOrder(Packed(13, 2), false, true, nullptr);
    // Facing direction 3 the port sent ships to (12, 3). Turned to direction 5 it faces land, so
    // the first water neighbour of (13, 2) is used, which is (12, 2).
    EXPECT_EQ(ship->confirmedOrder.destination, HexCoord(kSeaColumn, 2));
}

TEST_F(MoveOrderTest, AnImpassableTargetIsWalkedBackTowardTheUnit) {
    At(8, 8).SetTerrainIndex(kMountain);
    // With the target and the hex before it both closed, the walk from (8, 8) has to pass (7, 7)
    // and stop on (6, 6).
    At(7, 7).SetTerrainIndex(kMountain);
    Unit* unit = Place(kInfantry, 2, 2);
    unit->SetMoveOrder(Packed(8, 8), false, true, nullptr);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(6, 6));

    // With nothing passable on the way the target is the unit's own hex; unit flag 0x20 keeps it.
    for (int i = 3; i <= 6; ++i) At(i, i).SetTerrainIndex(kMountain);
    unit->SetMoveOrder(Packed(8, 8), false, true, nullptr);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(2, 2));
    unit->unitFlags |= kUnitCovert;
    unit->SetMoveOrder(Packed(8, 8), false, true, nullptr);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(8, 8));

    // An owner outside the access set sends the walk all the way back.
    unit->unitFlags &= ~kUnitCovert;
    SlotSet allowed{};
    // Only region 2 is let in while all the land here is region 1's, so each hex from (2, 9) back
    // is refused. The walk still ends on (2, 2), the unit's own hex, although region 1 owns that
    // too.
    allowed.Add(2);
    unit->SetMoveOrder(Packed(2, 9), false, true, &allowed);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(2, 2));
    allowed.Add(1);
    // With region 1 in the set the target stands. The earlier calls pass a null set, which puts no
    // limit on the owner.
    unit->SetMoveOrder(Packed(2, 9), false, true, &allowed);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(2, 9));
}

TEST_F(MoveOrderTest, OnAWrappingMapTheWalkGoesTheShorterWayRound) {
    constexpr int kWide = 1850;
    // The new map replaces the one from SetUp, so its terrain has to be filled in again. The hexes
    // are indexed with kWide, since At assumes the width of 20.
    ASSERT_EQ(NewMapOfSize(*world_, kWide, 4), 0);
    world_->mapHeader.flags = kMapWrapsEastWest;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < kWide; ++x) world_->hexes[y * kWide + x].SetTerrainIndex(kLand);
    world_->hexes[kWide + 1100].SetTerrainIndex(kMountain);
    // Placed nowhere and then moved by hand, because linking it into a hex would go through At and
    // its fixed width.
    Unit* unit = Place(kInfantry, 0, 0);
    unit->x = 100;
    unit->y = 1;
    unit->SetMoveOrder(Packed(1100, 1), false, true, nullptr);
    // From column 100 to 1100 is 1000 hexes eastward but only 850 westward across the edge. The
    // unit would arrive from the east, so one step back from the mountain is 1101.
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(1101, 1));

    // Without the wrap the walk goes west.
    world_->mapHeader.flags = 0;
    unit->SetMoveOrder(Packed(1100, 1), false, true, nullptr);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(1099, 1));
}

// ---- The move home ----

TEST_F(MoveOrderTest, AThirdReturnRequestOfOneKindChangesNothing) {
    // Requests limited to own bases and requests without the limit are counted apart, so each kind
    // gets its own unit and its own three calls.
    for (const bool ownBasesOnly : {false, true}) {
        Unit* unit = Place(kFighter, 4, 4);
        unit->stepMinutes = 30;
        unit->confirmedOrder.destination = HexCoord(9, 4);
        EXPECT_EQ(unit->ReturnToBase(ownBasesOnly, true, 0, 15), Packed(9, 4));  // no base: nothing moves
        unit->ReturnToBase(ownBasesOnly, true, 0, 15);
        // A copy of the whole unit, so that any field the third request touched would show up, not
        // just the ones a test might think of.
        char before[sizeof(Unit)];
        std::memcpy(before, static_cast<const void*>(unit), sizeof(Unit));
        // The refused request answers with the unit's own hex, while the first one returned the
        // destination the unit already had.
        EXPECT_EQ(unit->ReturnToBase(ownBasesOnly, true, 0, 15), Packed(4, 4)) << ownBasesOnly;
        EXPECT_EQ(std::memcmp(before, static_cast<const void*>(unit), sizeof(Unit)), 0) << ownBasesOnly;
    }
    // Two requests limited to own bases leave one without the limit open.
    Unit* unit = Place(kFighter, 4, 4);
    unit->ReturnToBase(true, true, 0, 15);
    unit->ReturnToBase(true, true, 0, 15);
    EXPECT_EQ(unit->ReturnToBase(true, true, 0, 15), Packed(4, 4));
    // The own-base requests are used up by now, but this one is of the other kind and is still
    // accepted, which leaves its mark 0x80 in unitFlags2.
    unit->ReturnToBase(false, true, 0, 15);
    EXPECT_TRUE(unit->unitFlags2 & 0x80);
}

TEST_F(MoveOrderTest, AnAircraftWithItsCarrierStaysWhereItIs) {
    Unit* carrier = Place(kCarrier, kSeaColumn, 5);
    Unit* fighter = Place(kFighter, kSeaColumn, 5);
    // Home on a carrier takes three things together: this flag, the carrier as target unit and its
    // hex as home hex.
    fighter->unitFlags |= kHomeIsCarrier;
    fighter->confirmedOrder.targetUnit = UnitHandle::Of(carrier);
    fighter->confirmedOrder.homeHex = Packed(kSeaColumn, 5);
    fighter->confirmedOrder.destination = HexCoord(kSeaColumn, 7);
    fighter->stepMinutes = 30;
    EXPECT_EQ(fighter->ReturnToBase(false, false, 0, 15), Packed(kSeaColumn, 5));
    // The old destination and the empty return path show that no move was ordered, rather than a
    // move to the hex the fighter is already on.
    EXPECT_EQ(fighter->confirmedOrder.destination, HexCoord(kSeaColumn, 7));
    EXPECT_EQ(fighter->paths[1], 0u);

    // A carrier that is no longer its owner's is no home: a base is searched.
    carrier->ownerSlot = 2;
    Unit* base = PlaceFacility(kAirBase, 15, 5, kComplexSlot);
    // Clears the marks of the earlier request, so that this one is judged afresh.
    fighter->unitFlags2 = 0;
    fighter->ReturnToBase(false, false, 0, 15);
    EXPECT_EQ(fighter->confirmedOrder.homeHex, base->PackedPosition());
    EXPECT_FALSE(fighter->unitFlags & kHomeIsCarrier);
}

TEST_F(MoveOrderTest, ATankerBehindTheUnitCountsDouble) {
    // The class must be able to refuel from tankers. Its figure of 10 is what a tanker is measured
    // against: 10 in the tank is enough, 9 is not.
    world_->unitClasses[kFighter].classFlags |= Flag::refuelsFromTanker;
    world_->unitClasses[kFighter].missileFuel = 10.0f;
    Unit* fighter = Place(kFighter, 6, 6);
    fighter->facingDirection = 1;  // north
    Unit* ahead = Place(kTanker, 6, 2);   // 4 north
    Unit* behind = Place(kTanker, 6, 9);  // 3 south: scores 6
    for (Unit* tanker : {ahead, behind}) tanker->fuel = 10.0f;
    fighter->ReturnToBase(false, true, 0, 15);
    // The lower score wins: 4 hexes ahead count as 4, while 3 hexes behind count as 6.
    EXPECT_EQ(fighter->confirmedOrder.homeHex, ahead->PackedPosition());
    EXPECT_EQ(fighter->confirmedOrder.targetUnit.get(), ahead);
    EXPECT_TRUE(fighter->unitFlags & kHomeIsTanker);

    // Facing south the nearer one is ahead and wins; a tanker short of fuel, or with noTanker,
    // none at all.
    fighter->facingDirection = 4;
    // The request marks and the tanker flag left by the first call are removed, so that the second
    // search starts without a home already chosen.
    fighter->unitFlags2 = 0;
    fighter->unitFlags &= ~kHomeIsTanker;
    fighter->ReturnToBase(false, true, 0, 15);
    // Now the southern tanker scores 3 and the northern one 4 x 2 = 8.
    EXPECT_EQ(fighter->confirmedOrder.targetUnit.get(), behind);
    behind->fuel = 9.0f;
    ahead->fuel = 9.0f;
    fighter->unitFlags2 = 0;
    fighter->confirmedOrder.destination = HexCoord();
    fighter->ReturnToBase(false, true, 0, 15);
    // The test never clears the home hex left by the search before, so a 0 here means that the
    // failed search dropped it.
    EXPECT_EQ(fighter->confirmedOrder.homeHex, 0u);
    EXPECT_FALSE(fighter->unitFlags & kHomeIsTanker);
}

TEST_F(MoveOrderTest, ADestinationBesideAHomeWithoutABaseSearchesWithoutForce) {
    Unit* base = PlaceFacility(kAirBase, 15, 3, kComplexSlot);
    Unit* fighter = Place(kFighter, 4, 3);
    // Sets the range by hand, as SetSpeed is not called here; 40 is well beyond the 11 columns to
    // the base.
    fighter->stepMinutes = 40;
    fighter->confirmedOrder.homeHex = Packed(8, 3);
    fighter->confirmedOrder.destination = HexCoord(9, 3);
    fighter->ReturnToBase(false, false, 0, 15);
    EXPECT_EQ(fighter->confirmedOrder.homeHex, base->PackedPosition());
    EXPECT_TRUE(fighter->unitFlags2 & kReturnOrdered);

    // A home with a base far from the destination is kept, though another base is nearer.
    Unit* other = Place(kFighter, 4, 3);
    // The base at (15, 3) is nearer to this fighter than its home at (18, 10), and both are in
    // range, so only the rule that a home with a base is kept can explain the result.
    other->stepMinutes = 40;
    PlaceFacility(kAirBase, 18, 10, kComplexSlot);
    other->confirmedOrder.homeHex = Packed(18, 10);
    other->confirmedOrder.destination = HexCoord(2, 3);
    other->ReturnToBase(false, false, 0, 15);
    EXPECT_EQ(other->confirmedOrder.homeHex, Packed(18, 10));
}

// ---- The retreat ----

class RetreatTest : public MoveOrderTest {
protected:
    // The world must exist before region 2 is added and the two are put at war, each in the
    // other's set. The recorder is a member that outlives a SetUp, so posts of an earlier case are
    // dropped first.
    void SetUp() override {
        MoveOrderTest::SetUp();
        news_.news.clear();
        scoped_ = std::make_unique<ScopedNewsServices>(news_);
        enemy_ = AddRegion(2);
        owner_->confirmedState.atWarSet.Add(2);
        enemy_->confirmedState.atWarSet.Add(1);
    }
    void TearDown() override {
        scoped_.reset();
        MoveOrderTest::TearDown();
    }
    // The direction of the neighbour the unit was ordered to, or -1.
    int OrderedDirection(const Unit& unit) {
        const HexMapShape map = HexMapShape::Of(world_->mapHeader);
        const HexCoord to = unit.confirmedOrder.destination;
        // Only a move on the return path counts as a retreat; a destination without one gives -1.
        if (to == HexCoord() || unit.paths[1] == 0) return -1;
        // Retreat only gives the order, so the unit is still on its old hex and the direction is
        // measured from there.
        const int d = HexDirectionTo(map, HexCoord(std::uint16_t(unit.x), std::uint16_t(unit.y)), to);
        return d == kNoHexDirection ? -1 : d;
    }
    std::uint32_t Neighbour(int x, int y, int d) {
        return HexNeighbour(HexMapShape::Of(world_->mapHeader), HexCoord(std::uint16_t(x), std::uint16_t(y)), d)
            .Packed();
    }
    Hex& NeighbourHex(int x, int y, int d) {
        const HexCoord n = HexCoord::FromPacked(Neighbour(x, y, d));
        return At(n.x, n.y);
    }

    NewsRecorder news_;
    // Declared after the recorder and so destroyed before it, which keeps the services from
    // outlasting the object they post to.
    std::unique_ptr<ScopedNewsServices> scoped_;
    Region* enemy_ = nullptr;
};

TEST_F(RetreatTest, TheUnitTurnsFromTheAttackerStepByStep) {
    // Attacked from the north (direction 1), with the directions before the expected one closed.
    const int order[6] = {4, 5, 3, 2, 0, 1};
    // Each round closes one more hex of the list. With two closed, 4 and 5 are mountain and the
    // unit must take 3; with five closed only the attacker's own direction 1 is left.
    for (int closed = 0; closed <= 6; ++closed) {
        // The framework has already run SetUp once, so each round first takes that world down.
        // Otherwise mountains, units and news of the round before would remain.
        TearDown();
        SetUp();
        for (int i = 0; i < closed; ++i) NeighbourHex(5, 5, order[i]).SetTerrainIndex(kMountain);
        Unit* unit = Place(kInfantry, 5, 5);
        const std::int32_t result = unit->Retreat(Neighbour(5, 5, 1));
        // With all six neighbours closed the retreat fails without a trace: result 0, no return
        // path and no news.
        if (closed == 6) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(unit->paths[1], 0u);
            EXPECT_TRUE(news_.news.empty());
        } else {
            EXPECT_EQ(result, 1) << closed;
            EXPECT_EQ(OrderedDirection(*unit), order[closed]) << closed;
            EXPECT_TRUE(unit->unitFlags & 0x40000);
            EXPECT_EQ(news_.news, std::vector<std::string>{"1 131 about 1: " + std::to_string(unit->unitId) + " 0 0 0"});
        }
    }
}

TEST_F(RetreatTest, AttackedOnItsOwnHexTheUnitFallsBackFromItsFacing) {
    Unit* unit = Place(kInfantry, 5, 5);
    // The attacker gives no direction when it shares the hex, so the facing is taken in its place:
    // north, and the opposite is direction 4.
    unit->facing = -0.1f;  // north
    unit->unitFlags |= 0x800000;
    EXPECT_EQ(unit->Retreat(unit->PackedPosition()), 1);
    EXPECT_EQ(OrderedDirection(*unit), 4);
    // The flag goes whether or not the unit could fall back; the failed retreat below clears it
    // too.
    EXPECT_FALSE(unit->unitFlags & 0x800000);

    // An attacker's hex that is no neighbour orders nothing.
    Unit* other = Place(kInfantry, 5, 5);
    other->unitFlags |= 0x800000;
    EXPECT_EQ(other->Retreat(Packed(9, 9)), 0);
    EXPECT_EQ(other->paths[1], 0u);
    EXPECT_FALSE(other->unitFlags & 0x800000);
}

TEST_F(RetreatTest, OnlyASeenEnemyOfItsOwnKindBlocksAHex) {
    // The attack comes from the north, so the unit would first choose south, where the enemy of
    // each case stands. If that blocks the hex, direction 5 is next.
    const std::uint32_t attacker = Neighbour(5, 5, 1);
    const HexCoord south = HexCoord::FromPacked(Neighbour(5, 5, 4));
    struct Case {
        std::uint32_t enemyClass;
        bool seen;
        int expected;
        const char* what;
    } const cases[] = {
        {kInfantry, true, 5, "a seen enemy of its kind"},
        {kFighter, true, 4, "an enemy of another category"},
        {kInfantry, false, 4, "an enemy out of sight"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Under this rule being seen matters: region 1 knows of the enemy only if it is in the
        // enemy's spottedBy set.
        world_->gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
        Unit* enemy = Place(c.enemyClass, south.x, south.y, 2);
        if (c.seen) enemy->spottedBy.Add(1);
        Unit* unit = Place(kInfantry, 5, 5);
        EXPECT_EQ(unit->Retreat(attacker), 1) << c.what;
        EXPECT_EQ(OrderedDirection(*unit), c.expected) << c.what;
    }
}

TEST_F(RetreatTest, AShipTakesClosedForeignWaterWithoutAComplex) {
    // The sea column belongs to region 2, whose waters region 1 may not enter.
    for (int y = 0; y < kHeight; ++y) At(kSeaColumn, y).ownerSlot = 2;
    // War would open the water to region 1, so the state of war from SetUp is removed on both
    // sides.
    enemy_->confirmedState.atWarSet.Remove(1);
    owner_->confirmedState.atWarSet.Remove(2);
    Unit* ship = Place(kShip, kSeaColumn, 5);
    EXPECT_EQ(ship->Retreat(Neighbour(kSeaColumn, 5, 4)), 1);
    // The land on both sides is closed to ships, which leaves north and south. North is away from
    // the attacker and is taken although its owner gives no access.
    EXPECT_EQ(OrderedDirection(*ship), 1);

    // A complex on that water closes it: the ship falls back toward the attacker, the last water.
    Unit* ship2 = Place(kShip, kSeaColumn, 5);
    const HexCoord north = HexCoord::FromPacked(Neighbour(kSeaColumn, 5, 1));
    PlaceFacility(kPort, north.x, north.y, kComplexSlot, 2);
    EXPECT_EQ(ship2->Retreat(Neighbour(kSeaColumn, 5, 4)), 1);
    EXPECT_EQ(OrderedDirection(*ship2), 4);
}

TEST_F(RetreatTest, AnAircraftGoesHomeInstead) {
    Unit* base = PlaceFacility(kAirBase, 15, 3, kComplexSlot);
    Unit* fighter = Place(kFighter, 4, 3);
    // Gives the fighter its range, 20 on this map, which reaches the base 11 columns away.
    fighter->SetSpeed(-1);
    EXPECT_EQ(fighter->Retreat(Neighbour(4, 3, 1)), 1);
    EXPECT_EQ(fighter->confirmedOrder.homeHex, base->PackedPosition());
    EXPECT_TRUE(fighter->unitFlags & 0x40000);
    // A ground unit's retreat posts news to its owner; an aircraft sent home posts none.
    EXPECT_TRUE(news_.news.empty());
    // Also with no base anywhere.
    Unit* another = Place(kFighter, 4, 3);
    base->unitFlags |= kUnitDestroyed;
    // The result is still 1, so for an aircraft it does not prove that a home was found.
    EXPECT_EQ(another->Retreat(Neighbour(4, 3, 1)), 1);
}

}  // namespace
}  // namespace vt
