// The path finder and its step costs on small hand-made maps. Terrain 1 is open land (10 per step
// for movement class 0, 8 for the aircraft and for class 11), terrain 2 open water (ships 20,
// aircraft and class 11 8), terrain 3 a wall nothing may enter.
#include "units/hex_path_finder.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "regions/slot_set.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/map_header.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kLand = 1;
constexpr int kWater = 2;
constexpr int kWall = 3;
constexpr int kWaterClass = 11;  // crosses water like an aircraft, without the aircraft's rule

std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

class HexPathFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        world_->simulation.unitClassCount = kUnitClassCount;
        TerrainType* terrain = world_->terrainTypes;
        terrain[kLand].classValues[0] = 10;
        for (int c : {kFixedWingMoveClass, kRotaryMoveClass, kWaterClass}) {
            terrain[kLand].classValues[c] = 8;
            terrain[kWater].classValues[c] = 8;
        }
        terrain[kWater].classValues[kSeaMoveClass] = 20;
        terrain[kWater].terrainFlags = TerrainType::TerrainFlag::water;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    // Every hex open land of slot 1.
    void NewMap(int width, int height, bool wraps = false) {
        ASSERT_EQ(NewMapOfSize(*world_, width, height), 0);
        if (wraps) world_->mapHeader.flags |= kMapWrapsEastWest;
        width_ = width;
        for (int i = 0; i < width * height; ++i) {
            world_->hexes[i].SetTerrainIndex(kLand);
            world_->hexes[i].ownerSlot = 1;
        }
    }
    Hex& At(int x, int y) { return world_->hexes[y * width_ + x]; }
    // Walls on the six hexes round `centre`.
    void RingWithWalls(HexCoord centre) {
        for (int d = 0; d < kHexDirectionCount; ++d) {
            const HexCoord ring = HexNeighbour(Shape(), centre, d);
            At(ring.x, ring.y).SetTerrainIndex(kWall);
        }
    }
    HexMapShape Shape() const { return HexMapShape::Of(world_->mapHeader); }

    HexPathFinder& Finder(int moveClass = 0, const SlotSet* access = nullptr) {
        HexPathFinder& finder = TheHexPathFinder();
        finder.moveClass = moveClass;
        finder.useAltClass = 0;
        finder.accessSet = access;
        finder.heuristicWeight = 10;
        finder.ownershipWeight = 0;
        finder.ownerSlot = 1;
        return finder;
    }

    // The hexes the result walks through from `from`, the start left out.
    std::vector<HexCoord> Route(const HexPathFinder& finder, int x, int y) {
        std::vector<HexCoord> hexes;
        HexCoord at{std::uint16_t(x), std::uint16_t(y)};
        for (std::int32_t i = finder.stepCount - 1; i >= 0; --i) {
            const int step = finder.steps[i];
            if (step >= kHexDirectionCount) continue;
            at = HexNeighbour(Shape(), at, OppositeHexDirection(step));
            hexes.push_back(at);
        }
        return hexes;
    }

    // Ground of six step values, walls, foreign hexes and wet ground on a new 64 x 48 map, and
    // `searches` searches over it with estimates of 0 or under `weightLimit`, each answer folded
    // into one print.
    std::uint64_t MixedGroundPrint(const std::int32_t (&values)[6], std::uint32_t weightLimit, int searches,
                                   int& found);

    std::unique_ptr<World> world_;
    int width_ = 0;
};

TEST_F(HexPathFinderTest, TrivialRequestsNeedNoSearch) {
    NewMap(8, 8);
    HexPathFinder& finder = Finder();
    // A neighbour: one step straight there, even onto a wall, stored forward.
    At(4, 4).SetTerrainIndex(kWall);
    ASSERT_EQ(finder.FindPath(Packed(3, 3), Packed(4, 4)), 1);
    EXPECT_EQ(finder.stepCount, 1);
    EXPECT_EQ(finder.steps[0], HexDirectionTo(Shape(), HexCoord(3, 3), HexCoord(4, 4)));
    EXPECT_FALSE(finder.StoredFromEnd());
    EXPECT_EQ(finder.reached, Packed(4, 4));
    EXPECT_EQ(finder.NodesUsed(), 0u);

    struct NoPath {
        std::uint32_t from, to;
    };
    for (const NoPath& request : {NoPath{Packed(3, 3), Packed(3, 3)}, NoPath{0, Packed(3, 3)},
                                  NoPath{Packed(3, 3), 0}, NoPath{Packed(3, 3), Packed(90, 3)}}) {
        SCOPED_TRACE(request.to);
        EXPECT_EQ(finder.FindPath(request.from, request.to), 0);
    }
}

TEST_F(HexPathFinderTest, WallsAreGoneRoundAndAWallGoalIsReachedByAStepIntoIt) {
    NewMap(12, 9);
    // A wall down column 6 with a gap at row 8; the goal itself is a wall hex beyond it.
    for (int y = 0; y < 8; ++y) At(6, y).SetTerrainIndex(kWall);
    At(9, 3).SetTerrainIndex(kWall);
    HexPathFinder& finder = Finder();
    ASSERT_EQ(finder.FindPath(Packed(3, 3), Packed(9, 3)), 1);
    EXPECT_TRUE(finder.StoredFromEnd());
    EXPECT_EQ(finder.reached, Packed(9, 3));
    const std::vector<HexCoord> route = Route(finder, 3, 3);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.back(), HexCoord(9, 3));
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
        EXPECT_NE(At(route[i].x, route[i].y).TerrainIndex(), kWall) << "step " << i;
    EXPECT_EQ(FollowSearchSteps(Shape(), HexCoord(3, 3), finder.steps, finder.stepCount, true), HexCoord(9, 3));

    // A start walled in on every side has no path at all and ends where it is.
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const HexCoord wall = HexNeighbour(Shape(), HexCoord(3, 3), d);
        At(wall.x, wall.y).SetTerrainIndex(kWall);
    }
    EXPECT_EQ(finder.FindPath(Packed(3, 3), Packed(9, 3)), 0);
    EXPECT_EQ(finder.reached, Packed(3, 3));
}

TEST_F(HexPathFinderTest, ForeignHexesAreEnteredOnlyAsTheGoal) {
    NewMap(12, 9);
    // Slot 2 holds column 6 but for row 8, and the goal.
    for (int y = 0; y < 8; ++y) At(6, y).ownerSlot = 2;
    At(9, 3).ownerSlot = 2;
    SlotSet own{};
    own.Add(1);
    HexPathFinder& finder = Finder(0, &own);
    ASSERT_EQ(finder.FindPath(Packed(3, 3), Packed(9, 3)), 1);
    EXPECT_EQ(finder.reached, Packed(9, 3));
    const std::vector<HexCoord> route = Route(finder, 3, 3);
    for (std::size_t i = 0; i + 1 < route.size(); ++i) EXPECT_EQ(At(route[i].x, route[i].y).ownerSlot, 1);
}

TEST_F(HexPathFinderTest, AircraftCrossNobodysWaterWhateverTheirAccess) {
    NewMap(12, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 4; x < 8; ++x) {
            At(x, y).SetTerrainIndex(kWater);
            At(x, y).ownerSlot = 0;
        }
    SlotSet own{};
    own.Add(1);
    struct Case {
        int moveClass;
        bool reaches;
    };
    for (const Case& c : {Case{kFixedWingMoveClass, true}, Case{kRotaryMoveClass, true}, Case{kWaterClass, false}}) {
        SCOPED_TRACE(c.moveClass);
        HexPathFinder& finder = Finder(c.moveClass, &own);
        ASSERT_EQ(finder.FindPath(Packed(1, 2), Packed(10, 2)), 1);
        EXPECT_EQ(finder.reached == Packed(10, 2), c.reaches);
        EXPECT_EQ(finder.steps[0] == HexPathFinder::kNoMove, !c.reaches);
    }
}

TEST_F(HexPathFinderTest, ARouteAcrossTheSeamOfAWrappingMapIsAsShortAsAnyOther) {
    NewMap(20, 10, true);
    HexPathFinder& finder = Finder();
    ASSERT_EQ(finder.FindPath(Packed(1, 5), Packed(18, 5)), 1);
    EXPECT_EQ(finder.reached, Packed(18, 5));
    EXPECT_EQ(finder.stepCount, 3);
    EXPECT_EQ(FollowSearchSteps(Shape(), HexCoord(1, 5), finder.steps, finder.stepCount, true), HexCoord(18, 5));
}

TEST_F(HexPathFinderTest, StepCostsFollowOwnerWeatherAndHeldTerrainValues) {
    NewMap(6, 6);
    TerrainType& land = world_->terrainTypes[kLand];
    const HexCoord from(2, 2);
    const std::int32_t fromIndex = Shape().IndexOf(from);
    const std::int32_t east = Shape().IndexOf(HexNeighbour(Shape(), from, 5));
    auto cost = [&](HexStepRules rules) {
        HexStepCosts costs(*world_, rules);
        costs.Leave(fromIndex);
        return costs.CostTo(5, east);
    };
    EXPECT_EQ(cost({}), 10);

    // Leaving a hex of wet ground under snow costs four times as much, only with the weather rule.
    At(2, 2).weatherFlags = Hex::kWetGround | Hex::kSnowCover;
    EXPECT_EQ(cost({}), 10);
    world_->gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::weathersystem;
    EXPECT_EQ(cost({}), 40);
    At(2, 2).weatherFlags = 0;

    // The owner term: 10 x weight from a foreign hex, by development from an own one.
    At(2, 2).ownerSlot = 2;
    EXPECT_EQ(cost({0, false, 2, 1}), 10 + 20);
    At(2, 2).ownerSlot = 1;
    At(2, 2).spreadLevel = 100;
    EXPECT_EQ(cost({0, false, 2, 1}), 10 + 2);

    // Terrain values from data files are held within 0..65,536: a negative one is no way in.
    land.classValues[0] = -5;
    EXPECT_EQ(cost({}), 0);
    land.classValues[0] = 0x7FFFFFFF;
    EXPECT_EQ(cost({}), TerrainType::kStepValueLimit);
}

TEST_F(HexPathFinderTest, LinksComplexesAndBuiltUpHexesLendTheirValuesToLandSteps) {
    using Flag2 = UnitClass::ClassFlag2;
    constexpr std::uint32_t kRoadWorks = 50;  // caps the step out of its hex
    constexpr std::uint32_t kHarbour = 51;    // sets it, even stood down
    UnitClass* classes = world_->unitClasses;
    classes[kBuiltUpClass].passageCost = 8;
    classes[kRoadClass].passageCost = 5;
    classes[kRoadClass].railPassageCost = 1;
    classes[kRoadWorks].classFlags2 = Flag2::linear80;
    classes[kRoadWorks].passageCost = 12;
    classes[kHarbour].classFlags2 = Flag2::navalBase;
    classes[kHarbour].passageCost = 50;
    NewMap(6, 6);
    const HexCoord from(2, 2);
    const HexCoord east = HexNeighbour(Shape(), from, 5);
    auto cost = [&](int direction) {
        HexStepCosts costs(*world_, HexStepRules{});
        costs.Leave(Shape().IndexOf(from));
        return costs.CostTo(direction, Shape().IndexOf(HexNeighbour(Shape(), from, direction)));
    };
    auto complex = [&](std::uint32_t unitClass) {
        Unit* unit = NewRecord<Unit>();
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->unitId = 1;
        unit->unitFlags = kUnitFacility;
        unit->facilitySlot = kComplexSlot;
        unit->x = 2;
        unit->y = 2;
        At(2, 2).LinkUnit(unit);
        return unit;
    };

    // A road leaving by side 5: that step costs the road's value, the others the terrain's.
    At(2, 2).linkSlots[0] = 5 | (kNoHexDirection << 3);
    At(2, 2).linkStateConfirmed = Hex::kLinkEnd0;
    At(2, 2).weatherFlags = Hex::kLinkComplete;
    EXPECT_EQ(cost(5), 5);
    EXPECT_EQ(cost(4), 10);
    // A wall beyond is entered only where its own road meets this one.
    At(east.x, east.y).SetTerrainIndex(kWall);
    EXPECT_EQ(cost(5), 0);
    At(east.x, east.y).linkSlots[1] = OppositeHexDirection(5);
    At(east.x, east.y).linkStateConfirmed = Hex::kLinkEnd0 << 4;
    At(east.x, east.y).weatherFlags = Hex::kLinkComplete;
    EXPECT_EQ(cost(5), 5);
    // A road being built carries nothing.
    At(2, 2).linkStateConfirmed |= Hex::kLinkUnderConstruction;
    EXPECT_EQ(cost(5), 0);

    // A built-up hex lends its value to every side.
    At(2, 2).hexFlags |= Hex::kPassageLent;
    EXPECT_EQ(cost(4), 8);
    At(2, 2).hexFlags = 0;

    // A road-works complex caps the step; a harbour sets it, in service or not.
    Unit* works = complex(kRoadWorks);
    EXPECT_EQ(cost(4), 10);
    works->unitFlags |= kUnitDestroyed;
    Unit* harbour = complex(kHarbour);
    harbour->unitId = 2;
    EXPECT_EQ(cost(4), 50);
    harbour->confirmedOrder.orderState |= kOrderStateInactive;
    EXPECT_EQ(cost(4), 50);

    // Ships take none of it: out of the harbour's hex into water at the default cost, onto land
    // not at all.
    HexStepCosts ship(*world_, HexStepRules{kSeaMoveClass, false, 0, 1});
    const HexCoord south = HexNeighbour(Shape(), from, 4);
    At(south.x, south.y).SetTerrainIndex(kWater);
    ship.Leave(Shape().IndexOf(from));
    EXPECT_EQ(ship.CostTo(4, Shape().IndexOf(south)), kDefaultHexStepCost);
    EXPECT_EQ(ship.CostTo(3, Shape().IndexOf(HexNeighbour(Shape(), from, 3))), 0);
}

TEST_F(HexPathFinderTest, AnEnclosedGoalEndsAtTheBestHexWithANoMoveStep) {
    NewMap(100, 100);
    // The goal is open land inside a ring of walls: every side refuses the step, so the search
    // runs out of budget and returns the way to the hex that came closest.
    const HexCoord goal(50, 50);
    RingWithWalls(goal);
    HexPathFinder& finder = Finder();
    ASSERT_EQ(finder.FindPath(Packed(40, 50), goal.Packed()), 1);
    EXPECT_EQ(finder.steps[0], HexPathFinder::kNoMove);
    EXPECT_NE(finder.reached, goal.Packed());
    EXPECT_EQ(HexDistance(Shape(), HexCoord::FromPacked(finder.reached), goal), 2);
    EXPECT_EQ(FollowSearchSteps(Shape(), HexCoord(40, 50), finder.steps, finder.stepCount, true),
              HexCoord::FromPacked(finder.reached));
    EXPECT_LE(finder.NodesUsed(), HexPathFinder::kNodePoolSize);
}

TEST_F(HexPathFinderTest, AChainLongerThanTheStepArrayIsCut) {
    NewMap(2200, 1);
    HexPathFinder& finder = Finder();
    ASSERT_EQ(finder.FindPath(Packed(1, 0), Packed(2150, 0)), 1);
    EXPECT_EQ(finder.reached, Packed(2150, 0));
    EXPECT_EQ(finder.stepCount, HexPathFinder::kMostSteps);
    // The bytes kept are those from the goal back.
    EXPECT_EQ(FollowSearchSteps(Shape(), HexCoord(2150 - 2048, 0), finder.steps, finder.stepCount, true),
              HexCoord(2150, 0));
}

TEST_F(HexPathFinderTest, EqualTotalsExpandTheFartherNodeFirstAndRunsRepeat) {
    NewMap(9, 9);
    // With no estimate every total is a cost so far, so the finder spreads evenly; with an
    // estimate, ties between hexes of one total go to the node that has come farther, which
    // walks straight at the goal over open land: no more nodes than a straight line needs.
    HexPathFinder& finder = Finder();
    finder.heuristicWeight = 10;
    ASSERT_EQ(finder.FindPath(Packed(1, 4), Packed(7, 4)), 1);
    EXPECT_EQ(finder.stepCount, 6);
    const std::uint32_t straightNodes = finder.NodesUsed();
    std::vector<std::uint8_t> first(finder.steps, finder.steps + finder.stepCount);
    EXPECT_LE(straightNodes, 6u * 5u + 1u);

    finder.heuristicWeight = 0;
    ASSERT_EQ(finder.FindPath(Packed(1, 4), Packed(7, 4)), 1);
    EXPECT_GT(finder.NodesUsed(), straightNodes);

    finder.heuristicWeight = 10;
    ASSERT_EQ(finder.FindPath(Packed(1, 4), Packed(7, 4)), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(finder.steps, finder.steps + finder.stepCount), first);
}

TEST_F(HexPathFinderTest, WhatOthersLeftInTheScratchMapDoesNotChangeASearch) {
    NewMap(12, 9);
    for (int y = 0; y < 8; ++y) At(6, y).SetTerrainIndex(kWall);
    HexPathFinder& finder = Finder();
    ASSERT_EQ(finder.FindPath(Packed(3, 3), Packed(9, 3)), 1);
    const std::vector<std::uint8_t> steps(finder.steps, finder.steps + finder.stepCount);
    const std::uint32_t nodes = finder.NodesUsed();

    // A flood leaves low values everywhere, stamped or not by the last search; the stamp number
    // also runs round once.
    HexScratchMap& scratch = TheHexScratchMap();
    for (const std::uint16_t number : {scratch.stampNumber, std::uint16_t(0xFFFF)}) {
        SCOPED_TRACE(number);
        scratch.stampNumber = number;
        for (std::int32_t i = 0; i < scratch.count; ++i) {
            scratch.values[i] = 1;
            scratch.stamps[i] = 1;
        }
        ASSERT_EQ(finder.FindPath(Packed(3, 3), Packed(9, 3)), 1);
        EXPECT_EQ(std::vector<std::uint8_t>(finder.steps, finder.steps + finder.stepCount), steps);
        EXPECT_EQ(finder.NodesUsed(), nodes);
    }
}

// What a search gave back, all of it: the answer, the route and how much of the pools it took.
// Which node is expanded next decides all of these when totals tie or the budget runs out.
struct SearchOutcome {
    std::int32_t result = 0;
    std::uint32_t reached = 0;
    std::vector<std::uint8_t> steps;
    std::uint32_t nodes = 0;
    std::uint32_t buckets = 0;

    bool operator==(const SearchOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SearchOutcome& o) {
    out << "{" << o.result << ", " << (o.reached & 0xFFFF) << "/" << (o.reached >> 16) << ", {";
    for (std::size_t i = 0; i < o.steps.size(); ++i) out << (i ? "," : "") << int(o.steps[i]);
    return out << "}, " << o.nodes << ", " << o.buckets << "}";
}

SearchOutcome Search(HexPathFinder& finder, std::uint32_t from, std::uint32_t to) {
    SearchOutcome o;
    o.result = finder.FindPath(from, to);
    o.reached = finder.reached;
    if (o.result) o.steps.assign(finder.steps, finder.steps + finder.stepCount);
    o.nodes = finder.NodesUsed();
    o.buckets = finder.BucketsUsed();
    return o;
}

TEST_F(HexPathFinderTest, TheOrderOfExpansionIsPinned) {
    // Over open land every step costs 10: with an estimate of 10 a hex, every hex toward the goal
    // ties on total and the nodes of one total tie on cost; without one, every route of equal
    // length ties. An estimate of 25 overrates the distance, so new totals fall below the lowest
    // open one. The ringed goal can never be stepped into: the budget runs out and the route ends
    // at the best hex seen.
    NewMap(40, 30);
    const HexCoord ringed(30, 20);
    RingWithWalls(ringed);
    struct Case {
        int weight;
        std::uint32_t from, to;
        SearchOutcome expected;
    };
    const Case cases[] = {
        {10, Packed(1, 4), Packed(7, 4), {1, Packed(7, 4), {3, 0, 3, 0, 3, 0}, 21, 4}},
        {10, Packed(2, 2), Packed(6, 8), {1, Packed(6, 8), {1, 0, 1, 0, 1, 0, 1, 0}, 26, 4}},
        {0, Packed(2, 2), Packed(6, 8), {1, Packed(6, 8), {1, 0, 1, 0, 1, 0, 1, 0}, 88, 9}},
        {25, Packed(3, 17), Packed(12, 5), {1, Packed(12, 5), {3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3}, 54, 36}},
        {10, Packed(20, 20), ringed.Packed(), {1, Packed(28, 21), {6, 0, 0, 3, 0, 3, 0, 3, 0}, 1252, 55}},
        {0, Packed(26, 18), ringed.Packed(), {1, Packed(25, 17), {6, 5}, 1192, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight << " to " << (c.to & 0xFFFF) << "/" << (c.to >> 16));
        HexPathFinder& finder = Finder();
        finder.heuristicWeight = c.weight;
        EXPECT_EQ(Search(finder, c.from, c.to), c.expected);
    }
}

std::uint64_t HexPathFinderTest::MixedGroundPrint(const std::int32_t (&values)[6], std::uint32_t weightLimit,
                                                 int searches, int& found) {
    NewMap(64, 48);
    World& world = *world_;
    world.gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::weathersystem;
    for (int t = 0; t < 6; ++t) world.terrainTypes[4 + t].classValues[0] = values[t];
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < 64 * 48; ++i) {
        Hex& hex = world.hexes[i];
        const std::uint32_t r = next() % 16;
        hex.SetTerrainIndex(r < 12 ? 4 + int(r % 6) : r < 14 ? kLand : kWall);
        if (next() % 8 == 0) hex.ownerSlot = 2;
        if (next() % 8 == 0) hex.weatherFlags = Hex::kWetGround;
        hex.spreadLevel = std::uint8_t(next() % 200);
    }
    std::uint64_t print = 1469598103934665603ull;
    const auto fold = [&print](std::uint64_t v) { print = (print ^ v) * 1099511628211ull; };
    found = 0;
    for (int s = 0; s < searches; ++s) {
        HexPathFinder& finder = Finder();
        finder.heuristicWeight = std::int32_t(next() % 4 == 0 ? 0 : next() % weightLimit);
        finder.ownershipWeight = std::int32_t(next() % 3);
        const std::uint32_t from = Packed(int(next() % 64), int(next() % 48));
        const std::uint32_t to = Packed(int(next() % 64), int(next() % 48));
        const SearchOutcome o = Search(finder, from, to);
        found += o.result != 0 && o.reached == to;
        for (const std::uint64_t v : {std::uint64_t(o.result), std::uint64_t(o.reached), std::uint64_t(o.nodes),
                                      std::uint64_t(o.buckets), std::uint64_t(o.steps.size())})
            fold(v);
        for (const std::uint8_t step : o.steps) fold(step);
    }
    return print;
}

TEST_F(HexPathFinderTest, SearchesOverMixedGroundRepeatTheirOrder) {
    // A hundred and more searches with estimates under, at and over the cheapest step.
    int found = 0;
    EXPECT_EQ(MixedGroundPrint({7, 10, 13, 31, 250, 1000}, 40, 160, found), 937249552251795130u);
    EXPECT_GT(found, 80);
}

TEST_F(HexPathFinderTest, SearchesWhoseTotalsSpreadWideRepeatTheirOrder) {
    // Steps of thousands and estimates of thousands a hex: the open totals spread over tens of
    // thousands, and a new node's total falls far below or far above the others.
    int found = 0;
    EXPECT_EQ(MixedGroundPrint({7, 10, 130, 3100, 9000, 20000}, 6000, 60, found), 5897567046988870310u);
    EXPECT_GT(found, 20);
}

TEST_F(HexPathFinderTest, FullPoolsStopTheSearch) {
    // Far from a ringed goal the budget outlasts the node pool. On ground where nearly every hex
    // costs its own value almost every node opens a bucket of its own, so the bucket pool fills
    // first.
    NewMap(900, 900);
    const HexCoord ringed(800, 450);
    RingWithWalls(ringed);
    HexPathFinder& finder = Finder();
    finder.heuristicWeight = 1;
    // The route to the best hex seen is long: its end and length stand for it.
    const auto expectStop = [&](const SearchOutcome& o, HexCoord reached, std::size_t steps, std::uint32_t nodes,
                                std::uint32_t buckets) {
        EXPECT_EQ(o.result, 1);
        EXPECT_EQ(o.reached, reached.Packed());
        EXPECT_EQ(o.steps.size(), steps);
        EXPECT_EQ(o.steps[0], HexPathFinder::kNoMove);
        EXPECT_EQ(FollowSearchSteps(Shape(), HexCoord(100, 450), o.steps.data(), std::int32_t(o.steps.size()), true),
                  reached);
        EXPECT_EQ(o.nodes, nodes);
        EXPECT_EQ(o.buckets, buckets);
    };
    expectStop(Search(finder, Packed(100, 450), ringed.Packed()), HexCoord(509, 446), 410, HexPathFinder::kNodePoolSize,
               3671);

    for (int t = 4; t < 31; ++t) world_->terrainTypes[t].classValues[0] = 1000 + 977 * t;
    for (int i = 0; i < 900 * 900; ++i)
        if (world_->hexes[i].TerrainIndex() != kWall) world_->hexes[i].SetTerrainIndex(4 + (i * 7 + i / 900 * 3) % 27);
    expectStop(Search(finder, Packed(100, 450), ringed.Packed()), HexCoord(298, 481), 199, 70120,
               HexPathFinder::kBucketPoolSize);
}

TEST_F(HexPathFinderTest, AMovePathTakesTheSearchResult) {
    NewMap(12, 9);
    HexPathFinder& finder = Finder();
    ASSERT_EQ(finder.FindPath(Packed(2, 2), Packed(8, 6)), 1);
    MovePath path{};
    path.TakeSearchResult(finder);
    EXPECT_EQ(path.length, finder.stepCount);
    EXPECT_EQ(path.searchEnd, Packed(8, 6));
    EXPECT_EQ(path.pathFlags & (MovePath::kBackward | MovePath::kStepsReversed),
              MovePath::kBackward | MovePath::kStepsReversed);
    EXPECT_EQ(path.cursor, path.length - 1);
    path.ReleaseSteps();
}

}  // namespace
}  // namespace vt
