// The build and replace planner: its schedule, the garrison count, the classification and garrison
// demand of complexes, levels, claimants, foreign operations, the product step and the steps for
// other units (missile rides, transport duty, retirement).
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "ai/ai_activity.h"
#include "ai/build_planner.h"
#include "ai_fixture.h"
#include "platform/tick_clock.h"
#include "sim/transport.h"
#include "units/unit_order.h"
#include "units/unit_placement.h"
#include "world/lookups.h"

namespace vt::test {
namespace {

constexpr int kComplex = 52;         // a plain complex
constexpr int kIndustrial = 53;      // an industrial complex (wants a small garrison)
constexpr int kOutpost = 54;
constexpr int kAirComplex = 55;      // an air-base complex with host capacity 4
constexpr int kBase = 56;            // a base facility that hosts units
constexpr int kCovertTeam = 349;
constexpr int kSeaTransport = 41;    // a large transport of the submarine category
constexpr int kOldInfantry = 12;     // outdated: it has a successor

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

class PlannerTest : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        clock_ = std::make_unique<ScopedTickClockOverride>(fakeClock);
        SetTerrain(kLandTerrain, {{0, 10}, {1, 10}});
        AddComplexClass(kComplex, 0);
        AddComplexClass(kIndustrial, F2::industrial);
        AddComplexClass(kOutpost, F2::linear100 | F2::linear80);
        UnitClass& air = AddComplexClass(kAirComplex, 0);
        air.classFlags |= F::airBaseOrCarrier;
        air.garrisonSize = 4;
        UnitClass& base = AddFacilityClass(kBase);
        base.classFlags2 |= F2::base;
        base.garrisonSize = 2;
        base.aircraftCapacity = 10;
        base.hostedTypes = 0x7F;  // land units
        UnitClass& team = AddFightingClass(kCovertTeam, 21, 0);
        team.classFlags |= F::wholeUnits;
        UnitClass& old = AddFightingClass(kOldInfantry, 0, 0);
        old.successor = kInfantry;
        world().simulation.unitClassCount = 400;
        world().simulation.currentDate = 1000;
        world().simulation.daysElapsed = 400;
        // The capital far from the complexes unless a test moves it.
        region->pendingState.capitalx = 30;
        region->pendingState.capitaly = 14;
        region->confirmedState.capitalx = 30;
        region->confirmedState.capitaly = 14;
        region->pendingState.defcon = 1;
        region->confirmedState.defcon = 1;
    }
    void TearDown() override {
        clock_.reset();
        AiTest::TearDown();
    }

    UnitClass& AddComplexClass(int id, std::uint32_t flags2) {
        UnitClass& c = AddFacilityClass(id);
        c.classFlags2 |= F2::complex | flags2;
        return c;
    }
    Unit* PlaceComplex(std::uint32_t id, int classId, int x, int y, std::uint8_t level = 0, int owner = 1) {
        Unit* u = AddFacilityUnit(id, classId, x, y, kComplexSlot, 1.0f, owner);
        u->pendingOrder.missionCount = level;
        return u;
    }
    // The region's state fields 0 and 1 in the theatre and area of (x, y).
    void SetArea(int x, int y, int field0, int field1, int slot = 1) {
        const Hex& hex = HexAtXY(x, y);
        world().theatres[hex.Theatre()].SetRegionState(std::uint8_t(slot), 0, field0);
        world().theatres[hex.Theatre()].SetRegionState(std::uint8_t(slot), 1, field1);
        world().theatreAreas[hex.TheatreAreaIndex()].SetRegionState(std::uint8_t(slot), 0, 0);
        world().theatreAreas[hex.TheatreAreaIndex()].SetRegionState(std::uint8_t(slot), 1, 0);
    }

    std::vector<GameCommand> Posted(std::uint32_t code) const {
        std::vector<GameCommand> out;
        for (CommandNode* n = const_cast<PlannerTest*>(this)->world().commandQueue.Head(); n;
             n = IntrusiveList<CommandNode>::Next(n))
            if (n->command->code == code) out.push_back(*n->command);
        return out;
    }
    void ClearPosted() { ClearCommandList(world().commandQueue); }

    // The context the pass builds for a complex, due or not.
    ComplexContext ContextOf(PlannerPass& pass, Unit& u, bool due) {
        ComplexContext ctx;
        ctx.unit = &u;
        ctx.unitClass = UnitClassAt(world(), u.unitClass);
        ctx.hex = &HexAtXY(u.x, u.y);
        ctx.at = HexCoord(std::uint16_t(u.x), std::uint16_t(u.y));
        ctx.storedX = u.x;
        ctx.storedY = u.y;
        ctx.theatreState = world().theatres[ctx.hex->Theatre()].slotStates[pass.slot];
        ctx.areaState = world().theatreAreas[ctx.hex->TheatreAreaIndex()].slotStates[pass.slot];
        ctx.lowSum = (ctx.theatreState & 3) + (ctx.areaState & 3);
        ctx.highSum = ((ctx.theatreState >> 2) & 3) + ((ctx.areaState >> 2) & 3);
        ctx.due = due;
        const HexCoord capital(std::uint16_t(region->pendingState.capitalx), std::uint16_t(region->pendingState.capitaly));
        ctx.dist = HexDistance(pass.map, capital, ctx.at);
        return ctx;
    }

    FakeTickClock fakeClock{0};

private:
    std::unique_ptr<ScopedTickClockOverride> clock_;
};

// ---- The frame ----

TEST_F(PlannerTest, PeriodFollowsDefconAndHalvesForAHastyRichRegion) {
    struct Case {
        std::int32_t defcon;
        std::uint32_t defence;
        float treasury;
        std::uint32_t period;
    } cases[] = {
        {0, 0, 0.0f, 70}, {4, 0, 0.0f, 30}, {3, 0, 0.0f, 40}, {3, 0x8, 2.5e9f, 20}, {3, 0x10, 2.0e9f, 40},
        {3, 0x10, 2.1e9f, 20}, {9, 0, 0.0f, 30}, {-3, 0, 0.0f, 70},  // a record outside 0..4 is held to it
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlannerPeriod(c.defcon, c.defence, c.treasury), c.period) << c.defcon << " " << c.defence;
}

// The walks of the unit list take the lock for a slice of the list at a time and go on after the
// unit they stopped at; the units come in list order, each once, whatever the slices.
TEST_F(PlannerTest, TheUnitListIsWalkedInShortHoldsInListOrder) {
    for (std::uint32_t id = 10000; id < 10000 + 3 * kUnitsPerListHold; ++id) AddUnit(id, 0, 1, 1, 2);
    std::vector<const Unit*> order;
    std::vector<std::uint32_t> expected;
    for (const Unit* u : world().units) {
        order.push_back(u);
        expected.push_back(u->unitId);
    }
    // A hold does not end at a record only this machine made (it may be dropped while the lock is
    // free), so the first ends one unit later.
    const_cast<Unit*>(order[kUnitsPerListHold - 1])->localMarks |= kUnitPostedHere;
    const Unit* firstMark = order[kUnitsPerListHold];
    std::vector<std::uint32_t> seen;
    const auto begin = [&] { seen.clear(); };
    WalkUnitList(world(), begin, [&](const Unit& u) {
        seen.push_back(u.unitId);
        return true;
    });
    EXPECT_EQ(seen, expected);

    // Stopped by the visitor.
    const std::size_t stop = kUnitsPerListHold + 5;
    WalkUnitList(world(), begin, [&](const Unit& u) {
        seen.push_back(u.unitId);
        return &u != order[stop];
    });
    EXPECT_EQ(seen.size(), stop + 1);

    // The unit a hold stopped at no longer names its record when the next begins (the record went
    // back to the store): the walk starts again and takes the whole list at once.
    int begun = 0;
    WalkUnitList(
        world(),
        [&] {
            ++begun;
            seen.clear();
        },
        [&](const Unit& u) {
            seen.push_back(u.unitId);
            if (begun == 1 && &u == firstMark) ReleaseUnitHandle(u.Handle());
            return true;
        });
    EXPECT_EQ(begun, 2);
    EXPECT_EQ(seen, expected);
}

TEST_F(PlannerTest, AComplexIsDueWhenItsXorMatchesTheDayOfThePeriod) {
    EXPECT_TRUE(ComplexDueToday(3, 5, 40, 6));
    EXPECT_FALSE(ComplexDueToday(3, 5, 40, 7));
    EXPECT_TRUE(ComplexDueToday(3, 5, 20, 6));
    EXPECT_FALSE(ComplexDueToday(-3, 5, 40, 6));  // a signed remainder below 0 matches no day
}

TEST_F(PlannerTest, AnAlliedUnitCountsOnlyWhenSeenAndNotAlsoAtWar) {
    Hex& hex = HexAtXY(5, 5);
    AddFacilityUnit(900, kDepot, 5, 5, 0);
    hex.presenceBits = Hex::kPresenceFacility;
    EXPECT_EQ(AiPlayer::CountGarrison(*region, hex), 0);  // facilities only

    Ready(901, kInfantry, 5, 5, 1);
    Unit* ally = Ready(902, kInfantry, 5, 5, 2);
    Ready(903, kInfantry, 5, 5, 3);  // neutral
    hex.presenceBits |= 0x1;
    region->pendingState.alliedSet.Add(2);
    EXPECT_EQ(AiPlayer::CountGarrison(*region, hex), 2);

    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    EXPECT_EQ(AiPlayer::CountGarrison(*region, hex), 1);  // the ally is hidden
    ally->spottedBy.Add(1);
    EXPECT_EQ(AiPlayer::CountGarrison(*region, hex), 2);
    region->pendingState.atWarSet.Add(2);
    EXPECT_EQ(AiPlayer::CountGarrison(*region, hex), 1);
}

TEST_F(PlannerTest, WithoutACapitalNoComplexIsExaminedButQuietOnesStillGoDown) {
    region->pendingState.capitalx = 0;
    region->pendingState.capitaly = 0;
    SetArea(3, 5, 0, 0);  // quiet
    PlaceComplex(500, kIndustrial, 3, 5, 2);
    // Due on this date with the capital set: period 60 at DEFCON 1, 3 XOR 5 = 6.
    world().simulation.currentDate = 66;
    AiPlayer::PlanBuildAndReplace(*region);
    const auto changes = Posted(CMD_CHANGE_COMPLEX_LEVEL);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].args[0], 0u);
    EXPECT_EQ(world().aiActivity[1].garrisonEvents, 0);
}

// ---- Garrison demand and levels ----

TEST_F(PlannerTest, TownDemandOfTwoMillionPeople) {
    const GarrisonDemand quiet = TownDemand(2000000.0f, 0, 0);
    EXPECT_EQ(quiet.count, 2);
    EXPECT_EQ(quiet.amount, 971);
    const GarrisonDemand tense = TownDemand(2000000.0f, 2, 1);
    EXPECT_EQ(tense.count, 3);  // 471 x 3 = 1413
    EXPECT_EQ(tense.amount, 1913);
    EXPECT_EQ(TownDemand(100000.0f, 0, 1).count, 0);  // k 33, under the threshold of 80
}

TEST_F(PlannerTest, AQuietOutpostNearTheCapitalWantsNothing) {
    region->pendingState.capitalx = 6;
    region->pendingState.capitaly = 5;
    SetArea(3, 5, 0, 0);
    Unit* outpost = PlaceComplex(500, kOutpost, 3, 5);
    PlannerPass pass(world(), *region);
    ComplexContext ctx = ContextOf(pass, *outpost, true);
    ASSERT_EQ(ctx.dist, 3);
    DevelopDueComplex(pass, ctx);
    EXPECT_EQ(ctx.count, 0);  // 2 - 2 + 0, and no distance bonus
    EXPECT_TRUE(EventList().empty());
}

TEST_F(PlannerTest, AContestedAirBaseComplexWantsTenUnitsAndKeepsItsOperationFlags) {
    SetArea(3, 5, 0, 0);
    HexAtXY(3, 5).claimSlot = 2;
    Unit* complex = PlaceComplex(500, kAirComplex, 3, 5);
    AddFacilityUnit(501, kBase, 3, 5, 0);
    PlannerPass pass(world(), *region);
    ComplexContext ctx = ContextOf(pass, *complex, true);
    DevelopDueComplex(pass, ctx);
    EXPECT_EQ(ctx.count, 8);  // (4 + 1) x 2 = 10, then 10 - 2 + lowSum 0
    EXPECT_EQ(ctx.amount, 6000);
    EXPECT_FALSE(ctx.claimFlag);
    EXPECT_TRUE(ctx.opsFlagA && ctx.opsFlagB && ctx.opsFlagC);
    const auto events = EventList();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(0, 6000));
}

TEST_F(PlannerTest, ACompleteComplexAtTheCapitalGetsTheCapitalBonus) {
    region->pendingState.capitalx = 3;
    region->pendingState.capitaly = 5;
    SetArea(3, 5, 0, 0);
    Unit* complex = PlaceComplex(500, kComplex, 3, 5);
    PlannerPass pass(world(), *region);
    ComplexContext ctx = ContextOf(pass, *complex, true);
    DevelopDueComplex(pass, ctx);
    EXPECT_EQ(ctx.count, 3);  // 0 + 5, then 5 - 2
    EXPECT_EQ(ctx.amount, 7500);
    RegionEvent* event = world().regionEventLists[1].get();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->value, 3);
    EXPECT_EQ(event->present, 0);
}

TEST_F(PlannerTest, ASmallReserveAtDefconThreeLowersAComplexThatWantsUnits) {
    region->popminreserve = 0.0f;
    EXPECT_EQ(LevelBase(*region, 0, 2), -5);
    region->pendingState.defcon = 3;
    SetArea(3, 5, 2, 0);  // lowSum 2
    Unit* complex = PlaceComplex(500, kIndustrial, 3, 5, 1);
    PlannerPass pass(world(), *region);
    ComplexContext ctx = ContextOf(pass, *complex, true);
    DevelopDueComplex(pass, ctx);
    const auto changes = Posted(CMD_CHANGE_COMPLEX_LEVEL);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].args[0], 0u);
    EXPECT_EQ(world().aiActivity[1].levelsLowered, 1);
}

TEST_F(PlannerTest, ALargeReserveRaisesTheLevelTowardItsTarget) {
    region->popminreserve = 400000.0f;  // k 4
    region->pendingState.defcon = 2;
    SetArea(3, 5, 2, 0);
    Unit* complex = PlaceComplex(500, kIndustrial, 3, 5, 1);
    PlannerPass pass(world(), *region);
    ComplexContext ctx = ContextOf(pass, *complex, true);
    DevelopDueComplex(pass, ctx);
    const auto changes = Posted(CMD_CHANGE_COMPLEX_LEVEL);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].args[0], 1u);  // level 1 under the target 3
}

// ---- Claimants ----

TEST_F(PlannerTest, AClaimantRisesOnOneDayInTwentyAtTheHardestLevelAndNeverAtTheEasiest) {
    Region* claimant = world().RegionAtSlot(2);
    claimant->confirmedState.atWarSet.Add(1);
    claimant->civilianRelation[1] = -5.0f;
    region->civapproval = 0.0f;
    HexAtXY(3, 5).claimSlot = 2;
    HexAtXY(3, 5).neighbourFlags = Hex::kLoyaltyMask;
    SetArea(3, 5, 0, 0);
    Unit* complex = PlaceComplex(500, kComplex, 3, 5);
    const auto risingsOver20Days = [&](int difficulty) {
        world().gameSetup.effectiveDifficulty[0] = std::uint8_t(difficulty);
        ClearPosted();
        for (std::uint32_t day = 0; day < 20; ++day) {
            world().simulation.currentDate = 2000 + day;
            PlannerPass pass(world(), *region);
            ComplexContext ctx = ContextOf(pass, *complex, false);
            ctx.claimFlag = true;
            DailyComplexSteps(pass, ctx);
        }
        return Posted(CMD_SPAWN_CLAIMANT_UNIT).size();
    };
    EXPECT_EQ(risingsOver20Days(0), 0u);
    EXPECT_EQ(risingsOver20Days(4), 1u);
    EXPECT_EQ(risingsOver20Days(9), 1u);  // a setup byte above 4 counts as 4
    const auto rising = Posted(CMD_SPAWN_CLAIMANT_UNIT);
    ASSERT_EQ(rising.size(), 1u);
    EXPECT_EQ(rising[0].args[0], 2u);
}

// ---- Foreign operations ----

class ForeignOperationsTest : public PlannerTest {
protected:
    void SetUp() override {
        PlannerTest::SetUp();
        HexAtXY(3, 5).claimSlot = 2;  // contested: the operation flags are set
        SetArea(3, 5, 0, 0);
        complex_ = PlaceComplex(500, kComplex, 3, 5);
        team_ = Ready(700, kCovertTeam, 10, 5, 2);
        Region* other = world().RegionAtSlot(2);
        other->intelligenceCount = 2;  // two intelligence facilities: room for operations
        SetAtWar(*region, *other);
    }
    // One day's operations step with the flags of a contested complex, and the draw `r`.
    void Run(std::uint32_t r) {
        PlannerPass pass(world(), *region);
        pass.r = r;
        ComplexContext ctx = ContextOf(pass, *complex_, false);
        ctx.opsFlagA = ctx.opsFlagB = ctx.opsFlagC = true;
        DailyComplexSteps(pass, ctx);
    }
    // A draw that picks region slot 2 (three regions: (date + r + 500) mod 3 + 1) and passes the level.
    std::uint32_t DrawForSlot2() {
        for (std::uint32_t r = 0;; ++r) {
            const std::uint32_t b = (world().simulation.currentDate + r + 500) % 3 + 1;
            const std::int32_t level = PlannerDifficulty(world()) + 1;
            if (b == 2 && level >= std::int32_t((3 + r) % 5)) return r;
        }
    }

    Unit* complex_ = nullptr;
    Unit* team_ = nullptr;
};

TEST_F(ForeignOperationsTest, AnEnemyTeamIsSentOnSabotageInItsOwnName) {
    world().simulation.currentDate = 1002;  // neither an unrest nor a theft day
    Run(DrawForSlot2());
    const auto missions = Posted(CMD_SET_UNIT_MISSION);
    ASSERT_EQ(missions.size(), 1u);
    EXPECT_EQ(missions[0].regionSlot, 2);
    EXPECT_EQ(missions[0].args[0], 700u);
    EXPECT_EQ(missions[0].args[1], 0x3Du);
    EXPECT_EQ(missions[0].args[3] & 0xFF, 255u);
    EXPECT_TRUE(world().RegionAtSlot(2)->pendingState.stateFlags & kStateOperationOrdered);
    EXPECT_EQ(world().aiActivity[1].operations, 1);
}

// The other region's room for operations is its intelligence facilities less the strength of its
// teams already out on operations.
TEST_F(ForeignOperationsTest, NoOperationWithoutRoomLeftForIt) {
    world().simulation.currentDate = 1002;
    const std::uint32_t r = DrawForSlot2();
    Region& other = *world().RegionAtSlot(2);
    for (const std::uint16_t out : {std::uint16_t{2}, std::uint16_t{3}}) {
        other.covertStrength = out;
        Run(r);
        EXPECT_TRUE(Posted(CMD_SET_UNIT_MISSION).empty()) << out;
    }
    other.covertStrength = 1;
    Run(r);
    EXPECT_EQ(Posted(CMD_SET_UNIT_MISSION).size(), 1u);
}

TEST_F(ForeignOperationsTest, NeverAnAllyNorTheRegionItselfNorALoneRegion) {
    world().simulation.currentDate = 1002;
    const std::uint32_t r = DrawForSlot2();
    SetAllied(*region, *world().RegionAtSlot(2));
    Run(r);
    EXPECT_TRUE(Posted(CMD_SET_UNIT_MISSION).empty());

    world().simulation.regionCount = 1;  // only slot 1: the draw always names the region itself
    for (std::uint32_t s = 0; s < 10; ++s) Run(s);
    EXPECT_TRUE(Posted(CMD_SET_UNIT_MISSION).empty());
}

TEST_F(ForeignOperationsTest, AnOperationInTheNameOfARegionThisMachineDoesNotRunIsDropped) {
    world().simulation.currentDate = 1002;
    world().simulation.localSlot = 1;
    NetStage& stage = TheNetStage();
    stage.multiplayerGame = true;
    stage.isHost = false;
    Run(DrawForSlot2());
    stage.multiplayerGame = false;
    EXPECT_TRUE(Posted(CMD_SET_UNIT_MISSION).empty());
    EXPECT_FALSE(world().RegionAtSlot(2)->pendingState.stateFlags & kStateOperationOrdered);
}

// ---- Products ----

TEST_F(PlannerTest, UrgencyOfAProductByTheCabinetAndByTheComputer) {
    PlannerPass pass(world(), *region);
    region->treasury = 500000000.0f;
    ProductChoice both{0, true, true, false};
    EXPECT_EQ(ProductUrgency(pass, both), 1);  // rule M2 leaves it at 1
    region->treasury = 100000000.0f;
    EXPECT_EQ(ProductUrgency(pass, both), 0);  // under 130,000,000

    region->regionType = kRegionHuman;
    region->treasury = 1.0e9f;
    PlannerPass human(world(), *region);
    ProductChoice shortage{0, true, false, false};
    EXPECT_EQ(ProductUrgency(human, shortage), 0);  // the cabinet asks for nothing
    region->pendingState.cabinetSeats[kTradePost].postRequests = 0x8;
    EXPECT_EQ(ProductUrgency(human, shortage), 30);  // (100 - 40) / 2
}

TEST_F(PlannerTest, FacilitiesUnderConstructionHoldBackNewOnes) {
    const ProductChoice both{0, true, true, false};
    const ProductChoice profitable{0, false, true, false};
    const ProductChoice none{0, false, false, true};
    EXPECT_TRUE(ConstructionAllows(4, both, false));
    EXPECT_FALSE(ConstructionAllows(4, both, true));
    EXPECT_FALSE(ConstructionAllows(4, profitable, false));
    EXPECT_TRUE(ConstructionAllows(3, profitable, false));
    EXPECT_FALSE(ConstructionAllows(5, both, false));
    EXPECT_FALSE(ConstructionAllows(1, none, true));
    EXPECT_TRUE(ConstructionAllows(1, none, false));
}

TEST_F(PlannerTest, NoResourceRoomForAProductTheHexAlreadyMakesBeyondItsCapacity) {
    UnitClass& maker = world().unitClasses[kDepot];
    maker.classFlags2 |= F2::outputFacility;
    maker.outputTable = Ref<UnitOutputTable>(NewRecord<UnitOutputTable>());
    maker.outputTable->values[2] = 50.0f;
    AddFacilityUnit(900, kDepot, 5, 5, 0);
    UnitClass& candidate = AddFacilityClass(57);
    candidate.outputTable = Ref<UnitOutputTable>(NewRecord<UnitOutputTable>());
    candidate.outputTable->values[2] = 10.0f;
    world().worldMarket->hexresmults[4] = 40.0f;  // capacity at level 0: below the 50 made
    EXPECT_FALSE(ResourceRoomFor(world(), HexAtXY(5, 5), candidate));
    world().worldMarket->hexresmults[4] = 80.0f;
    EXPECT_TRUE(ResourceRoomFor(world(), HexAtXY(5, 5), candidate));
}

// The product step at a complex: a profitable product in shortage (urgency 1), the draw given by
// the test. The planner's tables name the demo's class numbers, so the table is loaded that far.
class ProductStepTest : public PlannerTest {
protected:
    void SetUp() override {
        PlannerTest::SetUp();
        world().simulation.unitClassCount = 22000;
        world().unitClasses[kComplex].complexKinds = 0x3;
        region->treasury = 1.0e9f;
        region->refpopulation = 0.0f;
        region->commandSerial = 0;
        world().simulation.minute = 0;
        complex_ = PlaceComplex(500, kComplex, 3, 5);
    }
    UnitClass& AddPlannerClass(int id, std::uint8_t kinds) {
        UnitClass& c = AddFacilityClass(id);
        c.knownBy.Add(1);
        c.complexKinds = kinds;
        return c;
    }
    void MakeWanted(int product) {
        ProductRecord& record = region->productRecords[product];
        record.capacity = 10.0f;
        record.totalDemand = 20.0f;
        record.price = 1.0f;
        world().worldMarket->products[product].saleFillRatio = 0.8f;
        world().worldMarket->products[product].worldPrice = 2.0f;
    }
    // The class of the facility the step orders with the draw `r` on `date`, or 0.
    std::uint32_t Built(std::uint32_t r, std::uint32_t date) {
        ClearPosted();
        world().simulation.currentDate = date;
        region->commandSerial = 0;  // each post counts on; the draw adds it
        PlannerPass pass(world(), *region);
        pass.r = r;
        ComplexContext ctx = ContextOf(pass, *complex_, true);
        ProductStep(pass, ctx);
        const auto builds = Posted(CMD_BUILD_FACILITY);
        return builds.empty() ? 0u : builds[0].args[0];
    }
    Unit* complex_ = nullptr;
};

// Consumer goods (product 8) have no facility in the first table: only the second table's class,
// when nothing is under construction, the product pays and the draw allows it one time in seven.
TEST_F(ProductStepTest, ConsumerGoodsGetOnlyTheSecondTablesPlantOnOneDrawInSeven) {
    AddPlannerClass(21050, 0x2);
    MakeWanted(8);
    // Draw 8 picks product 8 and slot 2; the date is added before the one-in-seven test.
    EXPECT_EQ(Built(8, 6), 21050u);  // 8 + 6 = 14
    EXPECT_EQ(Built(8, 7), 0u);      // 15
    region->facilitiesUnderConstruction = 1;
    EXPECT_EQ(Built(8, 6), 0u);
    region->facilitiesUnderConstruction = 0;
    region->productRecords[8].price = 2.0f;  // short but no longer worth selling
    EXPECT_EQ(Built(8, 6), 0u);
}

// A complete facility in the drawn slot occupies it, whatever it makes: nothing is built beside
// the complex, and before day 180 nowhere else either.
TEST_F(ProductStepTest, ACompleteFacilityInTheDrawnSlotLeavesOnlyTheFartherHex) {
    AddPlannerClass(21010, 0x1);
    MakeWanted(0);
    EXPECT_EQ(Built(0, 5), 21010u);  // draw 0: product 0, slot 0 free
    AddFacilityUnit(501, kDepot, 3, 5, 0);
    world().simulation.daysElapsed = 400;
    EXPECT_EQ(Built(0, 5), 0u);   // 0 + 5 is no multiple of 17: the farther hex is not tried
    HexAtXY(10, 4).ownerSlot = 2;  // the farther hex of draw 17 (x + 7, y - 1) is another region's
    EXPECT_EQ(Built(0, 17), 0u);
    HexAtXY(10, 4).ownerSlot = 1;
    HexAtXY(10, 4).spreadLevel = 2;
    AddPlannerClass(21002, 0x1).classFlags2 |= F2::complex;  // the rural complex a build there orders
    EXPECT_EQ(Built(0, 17), 21010u);
    EXPECT_EQ(Posted(CMD_BUILD_FACILITY)[0].position, HexCoord(10, 4).Packed());
    world().simulation.daysElapsed = 100;
    EXPECT_EQ(Built(0, 17), 0u);
}

// ---- Units that are not complexes ----

TEST_F(PlannerTest, TheRenewalBuildsAtTheBaseWithTheMostFreeRoom) {
    AddFacilityUnit(800, kBase, 5, 5, 0);
    AddFacilityUnit(801, kBase, 5, 5, 1);  // two bases: room 2 + 2
    Unit* lone = AddFacilityUnit(802, kBase, 8, 8, 0);
    AddFacilityUnit(803, kBase, 12, 8, 0, 1.0f, 2);  // another region's
    Unit* complex = PlaceComplex(804, kComplex, 5, 5);
    complex->garrisonCount[0] = 1;
    EXPECT_EQ(FindFacilityWithMostCapacity(world(), 1, 0)->unitId, 800u);  // 4 - 1 against 2
    complex->garrisonCount[0] = 3;
    EXPECT_EQ(FindFacilityWithMostCapacity(world(), 1, 0), lone);  // 4 - 3 against 2
    EXPECT_EQ(FindFacilityWithMostCapacity(world(), 1, 1), nullptr);  // no air base
}

TEST_F(PlannerTest, AReplacementMustScoreMoreThanAHundredAbove) {
    EXPECT_FALSE(WorthReplacing(100.0f));
    EXPECT_TRUE(WorthReplacing(100.5f));
}

class RenewalTest : public PlannerTest {
protected:
    void SetUp() override {
        PlannerTest::SetUp();
        region->treasury = 2.0e9f;
        region->activeUnitCounts[0] = 150;
        region->reserveUnitCounts[0] = 51;
        unit_ = Ready(600, kOldInfantry, 8, 8);
        unit_->unitClass = kOldInfantry;
        // R2 = (minute + id) mod 31 = 0 on the pass's minute.
        world().simulation.minute = 31 * 1000 - 600;
    }
    void Serve(Unit& u) {
        PlannerPass pass(world(), *region);
        ServeUnit(pass, u, *UnitClassAt(world(), u.unitClass), (world().simulation.minute + u.unitId) & 0x7FFFFFFF);
    }
    Unit* unit_ = nullptr;
};

TEST_F(RenewalTest, ALargeArmyRetiresAnOutdatedIdleUnitWithoutReplacingIt) {
    Serve(*unit_);
    const auto retired = Posted(CMD_ADD_UNIT_ORDER_BITS);
    ASSERT_EQ(retired.size(), 1u);
    EXPECT_EQ(retired[0].args[0], 600u);
    EXPECT_EQ(retired[0].args[1], kOrderWordRetire);
    EXPECT_EQ(retired[0].args[2], kMissionRetire);
    EXPECT_TRUE(Posted(CMD_CREATE_UNIT).empty());
}

// A large army is kept when the defence minister asks for haste and the reserve of people is large
// enough: the outdated unit is replaced by a better class built at the roomiest base.
TEST_F(RenewalTest, AHastyRegionWithPeopleToSpareReplacesTheUnitInstead) {
    // Land classes are judged by their attack on soft targets alone.
    for (int row = 0; row < 2; ++row) {
        for (float& w : world().unitWeighting[row].weights) w = 0.0f;
        world().unitWeighting[row].weights[7] = 1.0f;
    }
    for (const int id : {kOldInfantry, kInfantry}) {
        UnitClass& c = world().unitClasses[id];
        c.availabilityMask = 1;
        c.knownBy.Add(1);
    }
    world().unitClasses[kOldInfantry].attackValues[0] = 10;
    world().unitClasses[kInfantry].attackValues[0] = 100;
    AddFacilityUnit(800, kBase, 5, 5, 0);
    region->pendingState.cabinetSeats[kDefencePost].postRequests = 0x8;
    region->popminreserve = 9999.0f;
    Serve(*unit_);
    EXPECT_TRUE(Posted(CMD_CREATE_UNIT).empty());  // too few people: retired only
    ASSERT_EQ(Posted(CMD_ADD_UNIT_ORDER_BITS).size(), 1u);

    ClearPosted();
    region->popminreserve = 10000.0f;
    Serve(*unit_);
    EXPECT_EQ(Posted(CMD_ADD_UNIT_ORDER_BITS).size(), 1u);
    const auto created = Posted(CMD_CREATE_UNIT);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].args[0], std::uint32_t(kInfantry));
    EXPECT_EQ(created[0].position, HexCoord(5, 5).Packed());
    EXPECT_EQ(world().aiActivity[1].renewals, 1);
}

TEST_F(RenewalTest, TwoHundredLandUnitsAreNotTooMany) {
    region->reserveUnitCounts[0] = 50;
    Serve(*unit_);
    // No disbanding; the renewal finds no base to build at, so nothing is posted.
    EXPECT_TRUE(Posted(CMD_ADD_UNIT_ORDER_BITS).empty());
}

TEST_F(RenewalTest, AHumanRegionRenewsOnlyWhenItsDefenceMinisterAsks) {
    region->regionType = kRegionHuman;
    Serve(*unit_);
    EXPECT_TRUE(Posted(CMD_ADD_UNIT_ORDER_BITS).empty());
    region->pendingState.cabinetSeats[kDefencePost].postRequests = 0x40;
    Serve(*unit_);
    EXPECT_EQ(Posted(CMD_ADD_UNIT_ORDER_BITS).size(), 1u);
}

TEST_F(RenewalTest, ASphereLeadersTransportsGoOnDutyOnceAndUnfitOnesAreMarkedAtOnce) {
    region->regionFlags |= kRegionSphereLeader;
    world().simulation.daysElapsed = 10;  // no renewal today
    Unit* current = Ready(650, kTransport, 20, 8);
    world().regionTransports[1] = current->Handle();
    UnitClass& big = AddFightingClass(kSeaTransport, 17, 3);
    big.range = 6000.0f;
    big.cargoCapacity = 14;
    big.classFlags |= F::wholeUnits;  // a single-unit class: 14 / 4 = 3 places
    Unit* unfit = Ready(651, kSeaTransport, 21, 8);
    Serve(*unfit);
    EXPECT_TRUE(unfit->Flags3() & kUnitAiTransportMarked);
    EXPECT_TRUE(Posted(CMD_ADD_UNIT_ORDER_BITS).empty());

    big.classFlags &= ~F::wholeUnits;  // 14 places
    Unit* active = Ready(652, kSeaTransport, 22, 8);
    Serve(*active);
    Serve(*active);
    auto bits = Posted(CMD_ADD_UNIT_ORDER_BITS);
    ASSERT_EQ(bits.size(), 1u);
    EXPECT_EQ(bits[0].args[1], 6u);
    EXPECT_EQ(bits[0].args[2], kMissionTransportDuty);

    ClearPosted();
    Unit* stored = Ready(653, kSeaTransport, 23, 8);
    stored->pendingOrder.orderState |= kOrderStateInactive;
    Serve(*stored);
    const auto target = Posted(CMD_SET_UNIT_TARGET);
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(target[0].args[1], 650u);
    bits = Posted(CMD_ADD_UNIT_ORDER_BITS);
    ASSERT_EQ(bits.size(), 1u);
    EXPECT_EQ(bits[0].args[1], 0u);
    EXPECT_EQ(world().aiActivity[1].transportDuty, 2);
}

TEST_F(RenewalTest, AMissileRidesTheCurrentTransportUntilItsRecordIsReused) {
    world().unitClasses[kRocket].classFlags2 |= F2::missileKind20000;
    Unit* missile = Ready(660, kRocket, 8, 9);
    Unit* current = Ready(661, kTransport, 20, 8);
    Serve(*missile);
    EXPECT_TRUE(Posted(CMD_SET_UNIT_TARGET).empty());  // no current transport yet

    world().regionTransports[1] = current->Handle();
    Serve(*missile);
    EXPECT_EQ(Posted(CMD_SET_UNIT_TARGET).size(), 1u);
    EXPECT_EQ(Posted(CMD_SET_UNIT_MISSION_COUNT).size(), 1u);
    ASSERT_EQ(Posted(CMD_ADD_UNIT_ORDER_BITS).size(), 1u);
    EXPECT_EQ(Posted(CMD_ADD_UNIT_ORDER_BITS)[0].args[2], kMissionTransportDuty);

    ClearPosted();
    HexAtXY(20, 8).UnlinkUnit(current);
    world().units.Unlink(current);
    DeleteRecord(current);  // the record goes back for reuse
    Ready(662, kTransport, 20, 8);
    Serve(*missile);
    EXPECT_TRUE(Posted(CMD_SET_UNIT_TARGET).empty());

    region->regionType = kRegionHuman;
    world().regionTransports[1] = world().FindUnitRecordById(662)->Handle();
    Serve(*missile);
    EXPECT_TRUE(Posted(CMD_SET_UNIT_TARGET).empty());  // a human region's missiles never ride
}

}  // namespace
}  // namespace vt::test
