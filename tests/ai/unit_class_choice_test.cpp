// The unit class choice on a small class fixture, with the process generator seeded so that the
// draws are known.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/unit_class_choice.h"
#include "ai_fixture.h"
#include "regions/research.h"
#include "sim/random.h"
#include "units/unit_class_index.h"

namespace vt::test {
namespace {

constexpr std::uint32_t kSeed = 12345;
constexpr float kScale = 3.0518509e-05f;

class ClassChoiceTest : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        world().simulation.unitClassCount = 200;
        world().simulation.localSlot = 3;
        for (int slot = 1; slot <= 3; ++slot) {
            Region* r = world().RegionAtSlot(slot);
            r->popminreserve = 1e6f;
            r->treasury = 1e6f;
            r->worldavail = 1;
            // A high quality level puts weights 28 and 29 at 0 whatever the draw.
            for (int g = 0; g < 4; ++g) r->pendingState.orderPercents[4 + g] = 250;
        }
        ProcessRandom().Seed(kSeed);
    }
    void TearDown() override {
        ProcessRandom().Seed(1);
        AiTest::TearDown();
    }

    // Rows A and B of the kind (of target kind 0 for the missiles) weight only attribute n, by 1.
    void WeighOnly(std::uint32_t kind, int n) {
        WeightingRow* rows = kind == 8 ? world().missileWeighting : world().unitWeighting + 2 * kind;
        for (int row = 0; row < 2; ++row) {
            for (float& w : rows[row].weights) w = 0.0f;
            rows[row].weights[n] = 1.0f;
        }
    }
    // A design of the kind that regions 1..3 know, scoring 1.5 x `attack` by attribute 7.
    UnitClass& Design(int id, std::uint8_t kind, std::uint16_t attack) {
        UnitClass& c = AddClass(id, kind, 0);
        c.attackValues[0] = attack;
        c.availabilityMask = 1;
        for (int slot = 1; slot <= 3; ++slot) c.knownBy.Add(slot);
        return c;
    }
    // A missile for target kind 0 (attack on ships), any carrier.
    UnitClass& Missile(int id, std::uint16_t attack, bool launchOption) {
        UnitClass& c = Design(id, 8, 0);
        c.classFlags |= UnitClass::ClassFlag::missile;
        c.attackValues[6] = attack;
        c.carrierMask = 0x1F;
        if (launchOption) c.classFlags2 |= UnitClass::ClassFlag2::launchOption2000;
        return c;
    }
    ResearchProject* Project(std::uint32_t item, std::uint32_t flags, bool pendingOnly = false) {
        ResearchProject* p = NewRecord<ResearchProject>();
        p->kind = ResearchProject::kUnitDesign;
        p->item = std::int32_t(item);
        p->pendingFlags = flags;
        p->id = ++projectIds_;
        p->SetPendingOnly(pendingOnly);
        InsertProjectById(world().researchLists[1], p);
        return p;
    }

    std::uint32_t Choose(std::uint32_t kind, const Region& r, float* out = nullptr, int researchable = 0,
                         int underResearch = 0, std::uint32_t reference = 0, float bias = 0.5f) {
        return AiPlayer::ChooseUnitClass(r, kind, bias, 0, 0, 0, 0, 0x1F, 255, out, researchable, underResearch,
                                         reference);
    }

private:
    std::uint32_t projectIds_ = 0;
};

// The generator after a call must stand exactly two values further on.
void ExpectTwoDrawsSince(std::uint32_t seed) {
    RuntimeRandom mirror(seed);
    mirror.Next();
    mirror.Next();
    EXPECT_EQ(ProcessRandom().Next(), mirror.Next());
}

TEST_F(ClassChoiceTest, WeightsMixTheRowsByTheDrawsAndShiftThemByTheRegion) {
    for (int n = 0; n < kWeightingValues; ++n) {
        world().unitWeighting[2 * 3].weights[n] = float(n);
        world().unitWeighting[2 * 3 + 1].weights[n] = 3.0f * float(n) - 20.0f;
    }
    struct Case {
        float popminreserve;
        float treasury;
        bool cheapWanted;
        float costShift;  // the cost term's own change of weight 28 before q
        float reserveBoost;
    };
    const Case cases[] = {
        {29999.0f, 4.99e8f, false, 1.0f, 1.0f},
        {30000.0f, 4.99e8f, true, 3.0f, 0.0f},                       // exactly 30000: no boost
        {1e6f, 5e8f, false, -5e8f * 6.6666665e-11f, 0.0f},          // exactly 5e8: lowered by 1/30
        {1e6f, 3e9f, true, 2.0f - 3e9f * 6.6666665e-11f, 0.0f},
    };
    for (const Case& k : cases) {
        region->popminreserve = k.popminreserve;
        region->treasury = k.treasury;
        region->pendingState.cabinetSeats[kDefencePost].postRequests = k.cheapWanted ? 0x20 : 0;
        region->pendingState.orderPercents[4] = 40;  // kind 3 is of group 0
        ProcessRandom().Seed(kSeed);
        RuntimeRandom mirror(kSeed);
        const float d1 = float(mirror.Next()) * kScale;
        const float d2 = float(mirror.Next()) * kScale;
        ClassChoiceWeights mixed;
        ASSERT_TRUE(MixClassChoiceWeights(*region, 3, 0.7f, 1, 1, 1, 0, mixed));
        const float r = d1 + 0.7f - 0.5f;
        const float q = d2 + 40.0f * 0.01f - 0.5f;
        EXPECT_FLOAT_EQ(mixed.r, r);
        auto mix = [&](int n) { return float(n) * (1.0f - r) + (3.0f * float(n) - 20.0f) * r; };
        EXPECT_FLOAT_EQ(mixed.weights[1], mix(1));
        EXPECT_FLOAT_EQ(mixed.weights[3], mix(3) + 2.0f);
        EXPECT_FLOAT_EQ(mixed.weights[4], mix(4) + 2.0f);
        EXPECT_FLOAT_EQ(mixed.weights[5], mix(5) + 2.0f);
        EXPECT_FLOAT_EQ(mixed.weights[6], mix(6) + 1.0f);
        EXPECT_FLOAT_EQ(mixed.weights[7], mix(7));
        EXPECT_FLOAT_EQ(mixed.weights[23], mix(23) + k.reserveBoost);
        EXPECT_FLOAT_EQ(mixed.weights[28], std::max(mix(28) + k.costShift - q, 0.0f));
        EXPECT_FLOAT_EQ(mixed.weights[29], std::max(mix(29) - 1.5f * q, 0.0f));
        ExpectTwoDrawsSince(kSeed);
    }
    // A combined term below 0 lowers weights 28 and 29 to 0, never below.
    for (int row = 6; row < 8; ++row) {
        world().unitWeighting[row].weights[28] = -50.0f;
        world().unitWeighting[row].weights[29] = -50.0f;
    }
    ClassChoiceWeights mixed;
    ASSERT_TRUE(MixClassChoiceWeights(*region, 3, 0.5f, 0, 0, 0, 0, mixed));
    EXPECT_EQ(mixed.weights[28], 0.0f);
    EXPECT_EQ(mixed.weights[29], 0.0f);
}

TEST_F(ClassChoiceTest, BestScoreWinsTiesKeepTheLowerIndexAndNothingLeavesTheScoreAlone) {
    WeighOnly(2, 7);
    Design(120, 2, 10);
    Design(121, 2, 12);
    Design(122, 2, 12);
    Design(123, 3, 50);                          // another kind
    AddFacilityClass(124).kind = 2;              // facilities never
    Design(125, 2, 90).classFlags2 |= UnitClass::ClassFlag2::notOrderable;
    Design(126, 2, 90).knownBy = {};             // unknown to the region
    float score = -1.0f;
    EXPECT_EQ(Choose(2, *region, &score), 121u);
    EXPECT_FLOAT_EQ(score, 18.0f);
    ExpectTwoDrawsSince(kSeed);

    ProcessRandom().Seed(kSeed);
    score = 7.0f;
    EXPECT_EQ(Choose(4, *region, &score), 0u);  // no class of kind 4
    EXPECT_EQ(score, 7.0f);
    ExpectTwoDrawsSince(kSeed);

    // A kind beyond the 22 and a table of one entry give 0 after the two draws.
    for (std::uint32_t kind : {22u, 31u, 255u}) {
        ProcessRandom().Seed(kSeed);
        EXPECT_EQ(Choose(kind, *region, &score), 0u);
        ExpectTwoDrawsSince(kSeed);
    }
    world().simulation.unitClassCount = 1;
    ProcessRandom().Seed(kSeed);
    EXPECT_EQ(Choose(2, *region, &score), 0u);
    EXPECT_EQ(score, 7.0f);
    ExpectTwoDrawsSince(kSeed);
}

TEST_F(ClassChoiceTest, TheLocalPlayersMarksCountOnlyForTheLocalRegion) {
    WeighOnly(2, 7);
    Design(120, 2, 10).userMarks = UnitClass::kMarkExcluded;
    Design(121, 2, 8);
    Region* local = world().RegionAtSlot(3);
    EXPECT_EQ(Choose(2, *local), 121u);
    EXPECT_EQ(Choose(2, *region), 120u);  // slot 1 is not the local one

    world().unitClasses[120].userMarks = 0;
    world().unitClasses[121].userMarks = UnitClass::kMarkFavourite;
    float score = 0.0f;
    EXPECT_EQ(Choose(2, *local, &score), 121u);  // 12 x 1.4 beats 15
    EXPECT_FLOAT_EQ(score, 12.0f * 1.4f);
    EXPECT_EQ(Choose(2, *region, &score), 120u);
    EXPECT_FLOAT_EQ(score, 15.0f);
}

TEST_F(ClassChoiceTest, TheReferenceClassScoreIsTakenOffOnlyWhenItQualifies) {
    WeighOnly(2, 7);
    Design(120, 2, 10);
    Design(121, 2, 6);
    Design(122, 2, 90).knownBy = {};
    float score = 0.0f;
    EXPECT_EQ(Choose(2, *region, &score, 0, 0, 121), 120u);
    EXPECT_FLOAT_EQ(score, 15.0f - 9.0f);
    EXPECT_EQ(Choose(2, *region, &score, 0, 0, 122), 120u);  // filtered out: nothing taken off
    EXPECT_FLOAT_EQ(score, 15.0f);
}

TEST_F(ClassChoiceTest, AMissileWithoutTheLaunchOptionNeedsAHighFirstDraw) {
    WeighOnly(8, 13);  // attribute 13: the attack on ships
    Missile(130, 10, true);
    Missile(131, 20, false);
    int low = 0;
    int high = 0;
    for (std::uint32_t seed = 1; seed < 400; ++seed) {
        RuntimeRandom mirror(seed);
        const float r = float(mirror.Next()) * kScale + 0.0f - 0.5f;
        ProcessRandom().Seed(seed);
        const std::uint32_t chosen = Choose(8, *region, nullptr, 0, 0, 0, 0.0f);
        EXPECT_EQ(chosen, r >= 0.4f ? 131u : 130u) << seed;
        (r >= 0.4f ? high : low) += 1;
    }
    EXPECT_GT(high, 0);
    EXPECT_GT(low, high);

    // The other filters, with the plain missile out of the way.
    world().unitClasses[131].knownBy = {};
    auto chooseWith = [&](std::int32_t target, std::uint8_t carriers, std::int32_t limit) {
        return AiPlayer::ChooseUnitClass(*region, 8, 0.5f, 0, 0, 0, target, carriers, limit, nullptr, 0, 0, 0);
    };
    UnitClass& m = world().unitClasses[130];
    m.cargoWeight = 6;
    m.carrierMask = 0x4;
    EXPECT_EQ(chooseWith(0, 0x4, 6), 130u);
    EXPECT_EQ(chooseWith(0, 0x4, 5), 0u);   // too heavy for the carrier
    EXPECT_EQ(chooseWith(0, 0x3, 6), 0u);   // no such carrier
    EXPECT_EQ(chooseWith(1, 0x4, 6), 0u);   // no attack on target kind 1
    EXPECT_EQ(chooseWith(4, 0x4, 6), 0u);   // no target kind 4
    m.attackValues[0] = 5;
    EXPECT_EQ(chooseWith(3, 0x4, 6), 0u);   // kind 3 wants area fire as well
    m.classFlags |= UnitClass::ClassFlag::areaFire;
    EXPECT_EQ(chooseWith(3, 0x4, 6), 130u);
    struct Policy {
        std::uint32_t classBit, policyBit;
    };
    for (const Policy p : {Policy{0x10000, 0x4}, Policy{0x40000, 0x2}, Policy{0x20000, 0x1000}}) {
        m.classFlags2 = UnitClass::ClassFlag2::launchOption2000 | p.classBit;
        region->pendingState.policyFlags = 0x1006 & ~p.policyBit;
        EXPECT_EQ(chooseWith(0, 0x4, 6), 0u) << p.classBit;
        region->pendingState.policyFlags = p.policyBit;
        EXPECT_EQ(chooseWith(0, 0x4, 6), 130u) << p.classBit;
    }
}

TEST_F(ClassChoiceTest, ResearchModesFollowTheProjectsAndTheSuccessorChain) {
    WeighOnly(2, 7);
    Design(120, 2, 10);                       // known: never researchable
    Design(121, 2, 90).knownBy = {};          // its successor is known
    world().unitClasses[121].successor = 120;
    Design(122, 2, 80).knownBy = {};          // a later successor is known
    Design(123, 2, 1).knownBy = {};
    world().unitClasses[122].successor = 123;
    world().unitClasses[123].successor = 120;
    Design(124, 2, 70).knownBy = {};          // a loop after it, of unknown designs
    Design(125, 2, 1).knownBy = {};
    Design(126, 2, 1).knownBy = {};
    world().unitClasses[124].successor = 125;
    world().unitClasses[125].successor = 126;
    world().unitClasses[126].successor = 125;
    Design(127, 2, 75).knownBy = {};          // under research

    Project(127, 0);
    float score = 0.0f;
    EXPECT_EQ(Choose(2, *region, &score, 1), 124u);
    EXPECT_FLOAT_EQ(score, 105.0f);

    // Both flags: only the open design projects.
    EXPECT_EQ(Choose(2, *region, &score, 1, 1), 127u);
    Project(122, ResearchProject::cancelledFlag);
    Project(121, 0, true);                    // only this machine's pending pass has it
    Project(126, ResearchProject::completedFlag);
    Project(126, 0);                          // the first project of the class decides
    EXPECT_EQ(Choose(2, *region, &score, 1, 1), 127u);
    world().researchLists[1].Head()->pendingFlags = ResearchProject::cancelledFlag;  // 127's
    EXPECT_EQ(Choose(2, *region, &score, 0, 1), 0u);
    // A cancelled project leaves the design researchable again.
    EXPECT_EQ(Choose(2, *region, &score, 1), 127u);
}

TEST_F(ClassChoiceTest, TheKindIndexGivesTheScansChoices) {
    WeighOnly(2, 7);
    for (int id = 120; id < 160; ++id) Design(id, std::uint8_t(id % 3 + 1), std::uint16_t(id * 7 % 23));
    const std::uint32_t byScan = Choose(2, *region);
    RebuildUnitClassKindIndex(world());
    ASSERT_TRUE(world().unitClassKindIndex.IsCurrentFor(world()));
    ProcessRandom().Seed(kSeed);
    EXPECT_EQ(Choose(2, *region), byScan);
    EXPECT_EQ(world().unitClassKindIndex.ClassesOfKind(2).size(), 13u);
    // Another count is another table: the scan serves until the index is built again.
    world().simulation.unitClassCount = 150;
    EXPECT_FALSE(world().unitClassKindIndex.IsCurrentFor(world()));
}

}  // namespace
}  // namespace vt::test
