// The nearest base search on a small map: open land of region 1 (10 per step for land movers),
// a strip of water that land movers cannot cross, and bases queued as the game queues facilities.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "regions/region.h"
#include "support/region_fixture.h"
#include "units/hex_path_finder.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr int kLand = 1;
constexpr int kWater = 2;
constexpr std::uint32_t kLandBase = 30;
constexpr std::uint32_t kAirBase = 31;
constexpr std::uint32_t kPort = 32;
constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kShip = 41;
constexpr std::uint32_t kFighter = 42;
constexpr int kWidth = 20;
constexpr int kHeight = 10;

std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

class NearestBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        world_->simulation.unitClassCount = kUnitClassCount;
        TerrainType* terrain = world_->terrainTypes;
        terrain[kLand].classValues[0] = 10;
        terrain[kWater].classValues[10] = 20;
        terrain[kWater].terrainFlags = TerrainType::TerrainFlag::water;
        UnitClass* classes = world_->unitClasses;
        classes[kLandBase].classFlags2 = Flag2::base;
        classes[kAirBase].classFlags2 = Flag2::base;
        classes[kAirBase].classFlags = Flag::airBaseOrCarrier;
        classes[kPort].classFlags2 = Flag2::base | Flag2::navalBase;
        classes[kShip].group = 10;
        classes[kFighter].group = 12;

        NewMap(kWidth, kHeight);
        owner_ = AddRegion(1);
    }
    // Land of region 1 in one theatre area, with a strip of water down column `waterColumn`.
    void NewMap(int width, int height, int waterColumn = 10) {
        width_ = width;
        ASSERT_EQ(NewMapOfSize(*world_, width, height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Hex& hex = At(x, y);
                hex.SetTerrainIndex(x == waterColumn ? kWater : kLand);
                hex.ownerSlot = x == waterColumn ? 0 : 1;
                hex.theatreByte = 1;
                hex.theatreArea = 2;
            }
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    Region* AddRegion(int slot) {
        Region* region = PlaceRegion(*world_, slot);
        region->regionType = kRegionComputer;
        if (slot > world_->simulation.regionCount) world_->simulation.regionCount = slot;
        return region;
    }

    Hex& At(int x, int y) { return world_->hexes[y * width_ + x]; }
    // The travel cost the last land search's flood left at a hex, 0 where it did not reach.
    std::uint16_t Flood(int x, int y) const { return TheHexScratchMap().HeldAt(y * width_ + x); }
    // How many hexes the last flood reached, and the sum of their costs.
    std::pair<int, std::int64_t> FloodTotals() const {
        std::pair<int, std::int64_t> totals{0, 0};
        for (int i = 0; i < world_->HexCount(); ++i)
            if (const std::uint16_t value = Flood(i % width_, i / width_)) {
                ++totals.first;
                totals.second += value;
            }
        return totals;
    }

    Unit* Place(int x, int y, int owner, std::uint32_t unitClass, std::uint32_t flags, std::uint8_t category = 0) {
        Unit* unit = NewRecord<Unit>();
        world_->units.PushBack(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = std::uint8_t(owner);
        unit->unitId = std::uint32_t(world_->units.Count());
        unit->unitFlags = flags;
        unit->queueIndex = category;
        unit->movementType = category;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        At(x, y).LinkUnit(unit);
        return unit;
    }
    Unit* PlaceBase(int x, int y, std::uint32_t unitClass, int owner = 1) {
        Unit* base = Place(x, y, owner, unitClass, kUnitFacility);
        world_->QueueUnit(UnitQueueSet::kActive, owner, kFacilityQueue, *base);
        return base;
    }
    // A mover that is not on the map (the search starts from the hex it is given).
    Unit& Mover(std::uint32_t unitClass, std::uint8_t movementType) {
        Unit* unit = NewRecord<Unit>();
        world_->units.PushBack(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = 1;
        unit->movementType = movementType;
        return *unit;
    }

    struct Answer {
        std::uint32_t out;
        Unit* fallback;
    };
    Answer Search(Unit& mover, std::uint32_t start, int kind = -1, bool stackCheck = false, bool ownOnly = true,
                  std::uint32_t relationMask = 15) {
        Answer answer{0xDEAD, reinterpret_cast<Unit*>(1)};
        mover.FindNearestBase(&answer.out, start, ownOnly, 0, kind, stackCheck, relationMask, 0, 0, 0, 0,
                              &answer.fallback);
        return answer;
    }

    std::unique_ptr<World> world_;
    Region* owner_ = nullptr;
    int width_ = kWidth;
};

TEST_F(NearestBaseTest, ALandUnitWithNoReachableBaseGetsTheNearestUnreachableOneAsFallback) {
    Unit* far = PlaceBase(17, 4, kLandBase);
    Unit* near = PlaceBase(13, 4, kLandBase);
    Unit& infantry = Mover(kInfantry, 0);
    const Answer answer = Search(infantry, Packed(3, 4));
    EXPECT_EQ(answer.out, 0u);
    EXPECT_EQ(answer.fallback, near);
    EXPECT_EQ(FoundBase(), nullptr);
    EXPECT_TRUE(infantry.unitFlags2 & kUnitNoBaseFound);

    // A base on this side is found, and the search clears the mark of the last one.
    Unit* home = PlaceBase(6, 4, kLandBase);
    const Answer found = Search(infantry, Packed(3, 4));
    EXPECT_EQ(found.out, Packed(6, 4));
    EXPECT_EQ(FoundBase(), home);
    EXPECT_FALSE(infantry.unitFlags2 & kUnitNoBaseFound);
    (void)far;
}

TEST_F(NearestBaseTest, ABaseInTheStartsAreaWinsOverANearerOneElsewhereInTheTheatre) {
    At(3, 4).theatreArea = 1;
    At(8, 8).theatreArea = 1;
    PlaceBase(4, 4, kLandBase);   // the start's theatre, another area: nearer
    PlaceBase(8, 8, kLandBase);   // the start's theatre and area
    At(2, 4).theatreByte = 2;
    PlaceBase(2, 4, kLandBase);   // another theatre: nearest of all
    EXPECT_EQ(Search(Mover(kInfantry, 0), Packed(3, 4)).out, Packed(8, 8));
}

TEST_F(NearestBaseTest, TheStackingTestRefusesACrowdedBase) {
    struct Case {
        std::uint32_t baseClass;
        std::uint8_t category;
        int units;
        bool refused;
    };
    const Case cases[] = {{kLandBase, 0, 7, false}, {kLandBase, 0, 8, true},
                          {kAirBase, 1, 11, false}, {kAirBase, 1, 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "class " << c.baseClass << ", " << c.units << " units");
        SetUp();
        PlaceBase(5, 5, c.baseClass);
        for (int i = 0; i < c.units; ++i) Place(5, 5, 1, kInfantry, 0, c.category);
        Unit& mover = c.category == 0 ? Mover(kInfantry, 0) : Mover(kFighter, 1);
        EXPECT_EQ(Search(mover, Packed(3, 4), -1, false).out, Packed(5, 5));
        EXPECT_EQ(Search(mover, Packed(3, 4), -1, true).out, c.refused ? 0u : Packed(5, 5));
    }
}

TEST_F(NearestBaseTest, ANavalUnitRanksPortsByStraightDistance) {
    // Neither port is on the ship's water, and the nearer one lies far inland: ships measure the
    // straight way. The ship starts in another theatre, where the first port of the start's area
    // would be taken at once.
    At(10, 5).theatreByte = 3;
    PlaceBase(18, 2, kPort);
    PlaceBase(4, 5, kPort);
    EXPECT_EQ(Search(Mover(kShip, 2), Packed(10, 5)).out, Packed(4, 5));
}

TEST_F(NearestBaseTest, AnotherRegionsBaseServesWhenTheOwnerUsesItsGrantedAccess) {
    Region* host = AddRegion(2);
    for (int x = 0; x < 10; ++x) At(x, 0).ownerSlot = 2;
    PlaceBase(5, 0, kLandBase, 2);
    owner_->confirmedState.accessSets[0].Add(2);
    Unit& infantry = Mover(kInfantry, 0);
    EXPECT_EQ(Search(infantry, Packed(3, 4), -1, false, true).out, 0u);
    EXPECT_EQ(Search(infantry, Packed(3, 4), -1, false, false).out, 0u);  // the policy is off

    owner_->confirmedState.policyFlags |= 0x20;
    EXPECT_EQ(Search(infantry, Packed(3, 4), -1, false, false).out, Packed(5, 0));
    // Only allies asked for: the host is neither ally nor at war.
    EXPECT_EQ(Search(infantry, Packed(3, 4), -1, false, false, 0x2).out, 0u);
    host->confirmedState.alliedSet.Add(1);
    EXPECT_EQ(Search(infantry, Packed(3, 4), -1, false, false, 0x2).out, Packed(5, 0));
}

TEST_F(NearestBaseTest, TheFloodHoldsTravelCostsAndATieGoesToTheBaseQueuedFirst) {
    // From (3, 4) the hexes two steps east and two steps west are equally far: 1 at the start,
    // 10 a step. The water strip stops the flood; nothing beyond it is reached, nor hex (0, 0),
    // whose index 0 names no neighbour.
    for (const bool eastFirst : {true, false}) {
        SCOPED_TRACE(eastFirst);
        SetUp();
        Unit* east = nullptr;
        Unit* west = nullptr;
        if (eastFirst) east = PlaceBase(5, 4, kLandBase);
        west = PlaceBase(1, 4, kLandBase);
        if (!eastFirst) east = PlaceBase(5, 4, kLandBase);
        Search(Mover(kInfantry, 0), Packed(3, 4));
        EXPECT_EQ(FoundBase(), eastFirst ? east : west);
        EXPECT_EQ(Flood(3, 4), 1);
        EXPECT_EQ(Flood(4, 4), 11);
        EXPECT_EQ(Flood(5, 4), 21);
        EXPECT_EQ(Flood(1, 4), 21);
        EXPECT_EQ(Flood(9, 0), 71);
        EXPECT_EQ(Flood(10, 4), 0);
        EXPECT_EQ(Flood(11, 4), 0);
        EXPECT_EQ(Flood(0, 0), 0);
        EXPECT_EQ(FloodTotals(), std::make_pair(99, std::int64_t(4139)));
    }
}

TEST_F(NearestBaseTest, AHexDroppedByAFullRingKeepsItsCostButFloodsNoFurther) {
    HexFloodFill& ring = TheHexFloodFill();
    const std::int32_t capacity = ring.capacity;
    // Room for the start alone: its six neighbours are costed and dropped.
    ring.capacity = 2;
    Unit* near = PlaceBase(4, 4, kLandBase);
    Unit* far = PlaceBase(6, 4, kLandBase);
    Unit& infantry = Mover(kInfantry, 0);
    EXPECT_EQ(Search(infantry, Packed(3, 4)).out, Packed(4, 4));
    EXPECT_EQ(FloodTotals(), std::make_pair(7, std::int64_t(1 + 6 * 11)));
    near->unitFlags |= kUnitDestroyed;
    const Answer answer = Search(infantry, Packed(3, 4));
    EXPECT_EQ(answer.out, 0u);
    EXPECT_EQ(answer.fallback, far);

    // A ring of a few entries wraps round and drops hexes as it goes: the flood dies out early.
    ring.capacity = 5;
    Search(infantry, Packed(3, 4));
    EXPECT_EQ(FloodTotals(), std::make_pair(36, std::int64_t(1136)));
    ring.capacity = capacity;
}

TEST_F(NearestBaseTest, TheFloodStopsAfterItsBudgetOfHexes) {
    // 120 x 60 hexes of land, from the middle of the west edge: the budget of 4,920 hexes taken
    // from the ring runs out some 80 columns east. The hexes costed but not yet taken keep their
    // cost, so more hexes than the budget hold one.
    NewMap(120, 60, -1);
    Unit* far = PlaceBase(119, 30, kLandBase);
    Unit* near = PlaceBase(40, 30, kLandBase);
    Unit& infantry = Mover(kInfantry, 0);
    EXPECT_EQ(Search(infantry, Packed(1, 30)).out, Packed(40, 30));
    EXPECT_EQ(Flood(40, 30), 391);
    EXPECT_EQ(Flood(119, 30), 0);
    EXPECT_EQ(FloodTotals(), std::make_pair(4980, std::int64_t(2192150)));
    near->unitFlags |= kUnitDestroyed;
    const Answer answer = Search(infantry, Packed(1, 30));
    EXPECT_EQ(answer.out, 0u);
    EXPECT_EQ(answer.fallback, far);
}

TEST_F(NearestBaseTest, TheFloodRunsOnlyWhileItCanChangeTheAnswer) {
    // A search without a fallback, as a unit's return to base makes it: no flood while no base of
    // the search's kind exists, and a flood that ends where the walk's answer is settled. The
    // answers equal those of the whole flood (a search with a fallback floods whole).
    NewMap(120, 60, 70);
    Unit& infantry = Mover(kInfantry, 0);
    auto search = [&](std::uint32_t start) {
        const std::uint64_t before = TheRouteWorkCounts().floods;
        std::uint32_t out = 0xDEAD;
        infantry.FindNearestBase(&out, start, 1, 0, -1, 0, 15, 0, 0, 0, 0, nullptr);
        return std::make_pair(out, TheRouteWorkCounts().floods - before);
    };
    const std::uint32_t start = Packed(1, 30);

    // No base at all, or only bases of another kind: nothing to measure the way to.
    EXPECT_EQ(search(start), std::make_pair(0u, std::uint64_t(0)));
    EXPECT_TRUE(infantry.unitFlags2 & kUnitNoBaseFound);
    Unit* airBase = PlaceBase(5, 30, kAirBase);
    EXPECT_EQ(search(start), std::make_pair(0u, std::uint64_t(0)));
    // A base beyond the water strip: the flood must run to find it out of reach.
    Unit* beyond = PlaceBase(90, 30, kLandBase);
    EXPECT_EQ(search(start), std::make_pair(0u, std::uint64_t(1)));
    EXPECT_TRUE(infantry.unitFlags2 & kUnitNoBaseFound);

    // Two bases of the start's area: the one queued first wins wherever it lies, so the flood
    // runs on past the nearer one until it holds the first, and stops there.
    beyond->unitFlags |= kUnitDestroyed;
    Unit* first = PlaceBase(60, 30, kLandBase);
    PlaceBase(20, 30, kLandBase);
    EXPECT_EQ(search(start), std::make_pair(Packed(60, 30), std::uint64_t(1)));
    EXPECT_FALSE(infantry.unitFlags2 & kUnitNoBaseFound);
    const int stopped = FloodTotals().first;
    EXPECT_EQ(Search(infantry, start, -1, false).out, Packed(60, 30));
    EXPECT_LT(stopped, FloodTotals().first);

    // The first base queued is elsewhere in the theatre: it cannot settle the answer, the area's
    // base does.
    for (int y = 0; y < 60; ++y) At(60, y).theatreArea = 3;
    EXPECT_EQ(search(start), std::make_pair(Packed(20, 30), std::uint64_t(1)));
    EXPECT_EQ(Search(infantry, start, -1, false).out, Packed(20, 30));
    (void)airBase;
    (void)first;
}

TEST_F(NearestBaseTest, FloodsAndPathSearchesDoNotSeeEachOthersCosts) {
    Unit* left = PlaceBase(6, 4, kLandBase);
    Unit& infantry = Mover(kInfantry, 0);
    HexPathFinder& finder = TheHexPathFinder();
    finder.moveClass = 0;
    finder.useAltClass = 0;
    finder.accessSet = nullptr;
    finder.heuristicWeight = 0;
    finder.ownershipWeight = 0;
    finder.ownerSlot = 1;
    auto route = [&] {
        EXPECT_EQ(finder.FindPath(Packed(12, 2), Packed(18, 7)), 1);
        return std::make_pair(std::vector<std::uint8_t>(finder.steps, finder.steps + finder.stepCount),
                              finder.NodesUsed());
    };
    const auto alone = route();

    // A flood on the left, a search on the right, then a flood on the right: the left base is
    // out of its reach whatever the first flood left there.
    EXPECT_EQ(Search(infantry, Packed(3, 4)).out, Packed(6, 4));
    EXPECT_EQ(route(), alone);
    const int rightSide = 9 * kHeight;
    Answer answer = Search(infantry, Packed(15, 4));
    EXPECT_EQ(answer.out, 0u);
    EXPECT_EQ(answer.fallback, left);
    EXPECT_EQ(Flood(3, 4), 0);
    EXPECT_EQ(Flood(15, 4), 1);
    EXPECT_EQ(FloodTotals().first, rightSide);

    // Stale costs left everywhere, with the stamp number about to run round.
    HexScratchMap& scratch = TheHexScratchMap();
    scratch.stampNumber = 0xFFFF;
    for (std::int32_t i = 0; i < scratch.count; ++i) {
        scratch.values[i] = 1;
        scratch.stamps[i] = 1;
    }
    answer = Search(infantry, Packed(15, 4));
    EXPECT_EQ(answer.out, 0u);
    EXPECT_EQ(answer.fallback, left);
    EXPECT_EQ(Flood(3, 4), 0);
    EXPECT_EQ(FloodTotals().first, rightSide);
    EXPECT_EQ(route(), alone);
}

}  // namespace
}  // namespace vt
