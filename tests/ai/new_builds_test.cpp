// The new-units phase: units at the producing facilities by the build sequences, and missiles for
// the stock by the quota, read from the commands posted.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai_fixture.h"
#include "sim/random.h"
#include "support/area_news.h"
#include "units/unit_order.h"

namespace vt::test {
namespace {

constexpr int kBase = 52;        // builds and hosts land and air units
constexpr int kComplex = 53;
constexpr int kX = 40, kY = 41;  // two classes of kind 3, the one for each weighting row
constexpr int kX4 = 42, kY4 = 43;  // the same pair of kind 4
constexpr int kMissileA = 44;    // against ships
constexpr int kMissileB = 45;    // against ground units
constexpr int kSequenceRow2 = 2; // land, level row 2

// The creations reach no unit: only the commands are read.
class NoCreation : public QuietCommands {
public:
    void CreateUnit(Region&, bool, std::uint32_t, std::uint32_t, float, std::uint32_t, std::uint32_t) override {}
    void CreateUnitWithCount(Region&, bool, std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t) override {}
};

struct Created {
    std::uint32_t code, classIndex, count, flags;
    float strength;
    std::int32_t x, y;
};

class BuildsTest : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        commands_ = std::make_unique<ScopedCommandServices>(noCreation_);
        news_ = std::make_unique<ScopedNewsServices>(newsLines_);
        ProcessRandom().Seed(777);
        UnitClass& base = AddFacilityClass(kBase);
        base.classFlags2 |= UnitClass::ClassFlag2::base;
        base.garrisonSize = 4;
        base.hostedTypes = 0x7F | 0x7E80;
        UnitClass& complex = AddFacilityClass(kComplex);
        complex.classFlags2 |= UnitClass::ClassFlag2::complex;
        for (int id : {kInfantry, kArmour, kFighter, kFrigate, kSubmarine}) world().unitClasses[id].knownBy.Add(1);
        region->popminreserve = 1e6f;
        region->treasury = 1e6f;
        region->pendingState.stateFlags |= 0x100;
        region->pendingState.orderPercents[0] = 100;
        for (std::uint32_t& word : world().buildSequence[kSequenceRow2].steps) word = 0;  // infantry
        world().worldMarket->battstrdefault[0] = 3.0f;
    }
    void TearDown() override {
        news_.reset();
        commands_.reset();
        ProcessRandom().Seed(1);
        AiTest::TearDown();
    }

    Unit* Base(std::uint32_t id, int x, int y) { return AddFacilityUnit(id, kBase, x, y, 0); }

    std::vector<Created> Commands(std::uint32_t code) const {
        std::vector<Created> out;
        for (CommandNode* n = const_cast<BuildsTest*>(this)->world().commandQueue.Head(); n;
             n = IntrusiveList<CommandNode>::Next(n)) {
            const GameCommand& c = *n->command;
            if (c.code != code) continue;
            out.push_back({c.code, c.args[0], c.args[1], c.args[2], c.ArgFloat(1), c.HexX(), c.HexY()});
        }
        return out;
    }
    std::vector<std::uint32_t> BuiltClasses() const {
        std::vector<std::uint32_t> classes;
        for (const Created& c : Commands(CMD_CREATE_UNIT)) classes.push_back(c.classIndex);
        return classes;
    }
    void ClearCommands() {
        ClearCommandList(world().commandQueue);
        newsLines_.lines.clear();
    }
    // Two classes of `kind` and rows A and B of the kind: X scores by attribute 7, Y by attribute 10,
    // so that a mix factor below 0.5 picks X and one above it Y.
    void Pair(int x, int y, std::uint8_t kind) {
        AddFightingClass(x, kind, 0).attackValues[3] = 0;
        AddFightingClass(y, kind, 0).attackValues[0] = 0;
        for (int id : {x, y}) {
            world().unitClasses[id].attackValues[6] = 0;
            world().unitClasses[id].attackValues[8] = 0;
            world().unitClasses[id].defenceValues[0] = 0;
            world().unitClasses[id].range = 0.0f;
            world().unitClasses[id].knownBy.Add(1);
        }
        for (float& w : world().unitWeighting[2 * kind].weights) w = 0.0f;
        for (float& w : world().unitWeighting[2 * kind + 1].weights) w = 0.0f;
        world().unitWeighting[2 * kind].weights[7] = 1.0f;
        world().unitWeighting[2 * kind + 1].weights[10] = 1.0f;
        region->pendingState.orderPercents[4] = 250;  // weights 28 and 29 at 0
    }
    // A missile of a target kind for carriers `carriers`, scoring 0, with the launch option.
    UnitClass& Missile(int id, int attackColumn, std::uint8_t carriers, float column22) {
        UnitClass& c = AddClass(id, 8, 0);
        c.classFlags |= UnitClass::ClassFlag::missile;
        c.classFlags2 |= UnitClass::ClassFlag2::launchOption2000;
        c.attackValues[attackColumn] = 10;
        c.carrierMask = carriers;
        c.buildTime = column22;
        c.knownBy.Add(1);
        return c;
    }

    NoCreation noCreation_;
    NewsLineRecorder newsLines_;

private:
    std::unique_ptr<ScopedCommandServices> commands_;
    std::unique_ptr<ScopedNewsServices> news_;
};

TEST_F(BuildsTest, AFacilityBuildsWhatItsHexHasRoomForEachUnitWithItsNews) {
    Base(900, 5, 5);
    AiPlayer::BuildNewUnits(*region);
    const std::vector<Created> built = Commands(CMD_CREATE_UNIT);
    ASSERT_EQ(built.size(), 4u);
    for (const Created& c : built) {
        EXPECT_EQ(c.classIndex, std::uint32_t(kInfantry));
        EXPECT_EQ(c.strength, 3.0f);
        EXPECT_EQ(c.flags, 0u);
        EXPECT_EQ(c.x, 5);
        EXPECT_EQ(c.y, 5);
    }
    ASSERT_EQ(newsLines_.lines.size(), 4u);
    EXPECT_EQ(newsLines_.lines[0], (NewsLine{1, 1, 458, std::uint32_t(kInfantry), 0, 0, 0}));
    EXPECT_EQ(world().aiActivity[1].builds, 4);

    // A complex hosting as many as the bases hold leaves no room; one it hosts fewer than leaves
    // the rest, less the units being built there.
    ClearCommands();
    Unit* complex = AddFacilityUnit(901, kComplex, 5, 5, kComplexSlot);
    complex->garrisonCount[0] = 4;
    AiPlayer::BuildNewUnits(*region);
    EXPECT_TRUE(Commands(CMD_CREATE_UNIT).empty());
    complex->garrisonCount[0] = 1;
    Unit* inProduction = PlaceUnit(902, kInfantry, 5, 5, 1);
    inProduction->pendingOrder.orderState = kOrderStateIncomplete | kOrderStateInactive;
    AiPlayer::BuildNewUnits(*region);
    EXPECT_EQ(Commands(CMD_CREATE_UNIT).size(), 2u);
    // Filling the room, they leave nothing to build.
    ClearCommands();
    for (std::uint32_t id = 903; id < 905; ++id) PlaceUnit(id, kInfantry, 5, 5, 1)->pendingOrder.orderState =
            kOrderStateIncomplete | kOrderStateInactive;
    AiPlayer::BuildNewUnits(*region);
    EXPECT_TRUE(Commands(CMD_CREATE_UNIT).empty());
}

TEST_F(BuildsTest, OnlySwitchedBranchesAndProducingFacilitiesOfTheRegionBuild) {
    Unit* own = Base(900, 5, 5);
    Base(901, 9, 9)->ownerSlot = 2;                       // another region's
    Base(902, 12, 3)->pendingOrder.orderState = kOrderStateInactive;  // in reserve
    Base(903, 14, 3)->pendingOrder.orderFlags = kOrderFlagRepeatOrder;
    Base(904, 16, 3)->unitFlags |= kUnitDestroyed;
    world().buildSequence[3 + 2].steps[0] = 7;           // air, level row 2: fighters
    region->pendingState.orderPercents[1] = 100;
    region->pendingState.stateFlags = 0x200;             // air only
    AiPlayer::BuildNewUnits(*region);
    std::vector<Created> built = Commands(CMD_CREATE_UNIT);
    ASSERT_EQ(built.size(), 4u);
    EXPECT_EQ(built[0].classIndex, std::uint32_t(kFighter));
    for (const Created& c : built) EXPECT_EQ(c.x, 5);
    // A sea switch finds no base that builds ships.
    ClearCommands();
    region->pendingState.stateFlags = 0x400;
    AiPlayer::BuildNewUnits(*region);
    EXPECT_TRUE(Commands(CMD_CREATE_UNIT).empty());
    (void)own;
}

TEST_F(BuildsTest, TheSequenceCursorSkipsClassZeroWithoutReserveAndWraps) {
    world().unitClasses[kBase].garrisonSize = 2;
    Base(900, 5, 5);
    std::uint32_t* steps = world().buildSequence[kSequenceRow2].steps;
    steps[3] = 0;
    steps[4] = 1;   // armour
    steps[15] = 0;
    steps[0] = 1;
    struct Case {
        std::uint8_t cursor;
        float reserve;
        std::vector<std::uint32_t> classes;
        std::uint8_t after;
    };
    const Case cases[] = {
        {3, 1e6f, {kInfantry, kArmour}, 5},
        {3, 9999.0f, {kArmour, kArmour}, 5},     // word 3 gives way to word 4; the cursor moves by one
        {15, 9999.0f, {kInfantry, kArmour}, 1},  // word 15 is used as it is; the cursor wraps
        {200, 1e6f, {kArmour, kInfantry}, 2},    // a cursor out of the row starts again
    };
    for (const Case& k : cases) {
        ClearCommands();
        region->buildSequenceCursor[0] = k.cursor;
        region->popminreserve = k.reserve;
        AiPlayer::BuildNewUnits(*region);
        EXPECT_EQ(BuiltClasses(), k.classes) << int(k.cursor);
        EXPECT_EQ(region->buildSequenceCursor[0], k.after) << int(k.cursor);
    }
}

TEST_F(BuildsTest, TheLevelPicksTheRowAndTheMixOfTheWeights) {
    Pair(kX, kY, 3);
    Pair(kX4, kY4, 4);
    world().unitClasses[kBase].garrisonSize = 1;
    Base(900, 5, 5);
    world().buildSequence[0].steps[0] = 3;
    world().buildSequence[1].steps[0] = 1;
    world().buildSequence[2].steps[0] = 4;
    struct Case {
        std::uint8_t level;
        std::uint32_t chosen;  // 0: either of the kind-4 pair
    };
    for (const Case k : {Case{0, kX}, Case{33, 0xFFFF}, Case{34, kArmour}, Case{50, kArmour}, Case{67, kArmour},
                         Case{68, 0}, Case{100, kY4}, Case{250, kY4}}) {
        ClearCommands();
        region->buildSequenceCursor[0] = 0;
        region->pendingState.orderPercents[0] = k.level;
        AiPlayer::BuildNewUnits(*region);
        ASSERT_EQ(BuiltClasses().size(), 1u) << int(k.level);
        const std::uint32_t got = BuiltClasses()[0];
        if (k.chosen == 0)
            EXPECT_TRUE(got == std::uint32_t(kX4) || got == std::uint32_t(kY4)) << int(k.level);
        else if (k.chosen == 0xFFFF)
            EXPECT_TRUE(got == std::uint32_t(kX) || got == std::uint32_t(kY)) << int(k.level);
        else
            EXPECT_EQ(got, k.chosen) << int(k.level);
    }
}

TEST_F(BuildsTest, FailedChoicesAddStepsUpToSixteen) {
    world().unitClasses[kBase].garrisonSize = 2;
    Base(900, 5, 5);
    std::uint32_t* steps = world().buildSequence[kSequenceRow2].steps;
    for (int p = 0; p < kBuildSequenceSteps; ++p) steps[p] = 5;  // no class of kind 5
    steps[10] = 0;
    region->buildSequenceCursor[0] = 0;
    ProcessRandom().Seed(99);
    AiPlayer::BuildNewUnits(*region);
    EXPECT_EQ(BuiltClasses(), std::vector<std::uint32_t>{kInfantry});
    EXPECT_EQ(region->buildSequenceCursor[0], 0);  // sixteen steps, and no more
    RuntimeRandom mirror(99);
    for (int i = 0; i < 32; ++i) mirror.Next();
    EXPECT_EQ(ProcessRandom().Next(), mirror.Next());

    // Room for more than sixteen is not extended by the failures.
    ClearCommands();
    world().unitClasses[kBase].garrisonSize = 20;
    steps[10] = 5;
    region->buildSequenceCursor[0] = 0;
    AiPlayer::BuildNewUnits(*region);
    EXPECT_TRUE(BuiltClasses().empty());
    EXPECT_EQ(region->buildSequenceCursor[0], 4);
    // A word of a kind beyond the 22 is a failed choice too.
    for (int p = 0; p < kBuildSequenceSteps; ++p) steps[p] = 31;
    AiPlayer::BuildNewUnits(*region);
    EXPECT_TRUE(BuiltClasses().empty());
}

// ---- The missile quota ----

class QuotaTest : public BuildsTest {
protected:
    void SetUp() override {
        BuildsTest::SetUp();
        region->pendingState.stateFlags = 0x800;
        region->MissileProductionLimit() = 1;
        region->missileTally = 0;
        region->pendingState.orderModes[0] = 0x10;  // carrier kind 4: none needed
        region->pendingState.orderModes[1] = 0x1;   // target kind 0
    }
    std::vector<std::uint32_t> MissileClasses() const {
        std::vector<std::uint32_t> classes;
        for (const Created& c : Commands(CMD_CREATE_UNITS)) classes.push_back(c.classIndex);
        return classes;
    }
};

TEST_F(QuotaTest, NothingWhenTheStockIsFullOrHeld) {
    Missile(kMissileA, 6, 0x10, 3.0f);
    region->missileTally = 1;
    AiPlayer::BuildUnitQuota(*region);
    region->missileTally = 0;
    region->productionHoldFlags = 1;
    AiPlayer::BuildUnitQuota(*region);
    EXPECT_TRUE(Commands(CMD_CREATE_UNITS).empty());
    region->productionHoldFlags = 0;
    AiPlayer::BuildUnitQuota(*region);
    EXPECT_FALSE(Commands(CMD_CREATE_UNITS).empty());
}

TEST_F(QuotaTest, AComputerRegionPostsWholeCellsInRunsOfFive) {
    // Carrier kind 4 takes any weight up to 256.
    Missile(kMissileA, 6, 0x10, 3.0f).cargoWeight = 250;
    Missile(kMissileB, 1, 0x10, 7.0f).classFlags2 = 0;  // without the launch option nor a special kind
    region->pendingState.orderModes[1] = 0x3;
    region->MissileProductionLimit() = 10;
    // (4, 0) first: four runs of 5 (the allowance of 13 runs out inside it, the cell is finished).
    region->missileGroupCursor = 4;
    AiPlayer::BuildUnitQuota(*region);
    std::vector<Created> posted = Commands(CMD_CREATE_UNITS);
    ASSERT_EQ(posted.size(), 4u);
    for (const Created& c : posted) {
        EXPECT_EQ(c.classIndex, std::uint32_t(kMissileA));
        EXPECT_EQ(c.count, 5u);
        EXPECT_EQ(c.flags, 5u);
    }
    EXPECT_EQ(world().aiActivity[1].missiles, 20);
    EXPECT_EQ(region->missileGroupCursor, 0);
    EXPECT_EQ(region->missileKindCursor, 1);
    // The next call starts one cell and one carrier kind further on, and comes round to (4, 0).
    ClearCommands();
    AiPlayer::BuildUnitQuota(*region);
    EXPECT_EQ(MissileClasses(), std::vector<std::uint32_t>(4, kMissileA));
    EXPECT_EQ(region->missileGroupCursor, 0);
    EXPECT_EQ(region->missileKindCursor, 1);
    // Cursors a game image left out of range start from (0, 0); from (4, 1) the plain missile
    // (draws of 0.4 and more only) comes one at a time, made ready for launch.
    ClearCommands();
    region->missileGroupCursor = 4;
    region->missileKindCursor = 1;
    region->MissileProductionLimit() = 1;
    AiPlayer::BuildUnitQuota(*region);
    for (const Created& c : Commands(CMD_CREATE_UNITS)) {
        if (c.classIndex != std::uint32_t(kMissileB)) continue;
        EXPECT_EQ(c.count, 1u);
        EXPECT_EQ(c.flags, 5u);
    }
    ClearCommands();
    region->missileGroupCursor = 9;
    region->missileKindCursor = 7;
    AiPlayer::BuildUnitQuota(*region);
    EXPECT_EQ(MissileClasses(), std::vector<std::uint32_t>(4, kMissileA));
    EXPECT_EQ(region->missileKindCursor, 1);
}

TEST_F(QuotaTest, AHumanRegionsMissilesComeSinglyAndCountTwice) {
    region->regionType = kRegionHuman;
    // Carrier kind 0: the two choices at the smallest carrier's limit find nothing.
    Missile(kMissileA, 6, 0x1, 3.0f).cargoWeight = 30;
    region->pendingState.orderModes[0] = 0x1 | 0x2;
    region->cargoCapacityMax[0] = 50;
    region->cargoCapacityMin[0] = 10;
    region->cargoCapacityMax[1] = 0;  // no carrier of kind 1: passed over
    region->MissileProductionLimit() = 1;  // allowance 4
    AiPlayer::BuildUnitQuota(*region);
    const std::vector<Created> posted = Commands(CMD_CREATE_UNITS);
    // Two choices of two single missiles each: the first uses up the allowance, the second is
    // still posted.
    ASSERT_EQ(posted.size(), 4u);
    for (const Created& c : posted) {
        EXPECT_EQ(c.classIndex, std::uint32_t(kMissileA));
        EXPECT_EQ(c.count, 1u);
        EXPECT_EQ(c.flags, 5u);
    }
    // A bigger missile comes once per choice, and a larger allowance lasts two cells.
    ClearCommands();
    world().unitClasses[kMissileA].buildTime = 4.0f;
    region->pendingState.orderModes[1] = 0x1 | 0x2;
    world().unitClasses[kMissileA].attackValues[1] = 10;
    region->MissileProductionLimit() = 5;  // allowance 8: four choices x 2
    region->missileGroupCursor = 0;
    region->missileKindCursor = 0;
    AiPlayer::BuildUnitQuota(*region);
    EXPECT_EQ(Commands(CMD_CREATE_UNITS).size(), 4u);
}

}  // namespace
}  // namespace vt::test
