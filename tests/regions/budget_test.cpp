#include "regions/budget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/game_command.h"
#include "sim/world_market.h"
#include "world/world.h"

namespace vt {
namespace {

// Expected figures are worked out by hand from the formulas; the game computes in single precision
// rounding toward zero, so they agree to a few parts in a million.
void ExpectClose(double actual, double expected) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * 2e-5 + 1e-6) << "expected " << expected;
}

// One region in slot 1 on a 16-unit hex map, with neutral tech effects.
class BudgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        world_->mapHeader.hexScale = 16;
        region_ = AddRegion(1, kRegionHuman);
        for (float& e : world_->techEffects[1]) e = 1.0f;
        market().primerate = 0.05f;
        market().referenceGdpc = 20000.0f;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    Region* AddRegion(int slot, std::uint32_t type) {
        Region* r = NewRecord<Region>();
        r->regionType = type;
        r->slotIndex = std::uint8_t(slot);
        world_->regionsByIndex[slot] = r;
        world_->regionsBySlot[slot] = r;
        if (world_->simulation.regionCount < slot) world_->simulation.regionCount = slot;
        return r;
    }

    World& world() { return *world_; }
    WorldMarket& market() { return *world_->worldMarket; }
    Region& region() { return *region_; }
    RegionState& confirmed() { return region_->confirmedState; }

    ScopedGameFloatingPointMode fpMode_;

private:
    std::unique_ptr<World> world_;
    Region* region_ = nullptr;
};

// ---- ComputeBudget ----

class ComputeBudgetTest : public BudgetTest {
protected:
    void SetUp() override {
        BudgetTest::SetUp();
        Region& r = region();
        world().gameSetup.effectiveDifficulty[1] = 2;  // a human region's base factor 1.8 - 0.4
        r.gdpc = 10000.0f;                              // above 3,000: collection efficiency 1
        r.refpopulation = 1e7f;
        r.gdp = 1e11f;                                  // Y = 1.4 x (2e9 + 1e11) = 1.428e11
        r.civapproval = 0.6f;
        r.unemployment = 0.1f;
        r.wealthFactor = 0.8f;
        r.taxBase9 = 5000.0f;  // yearly immigration
        r.govtype = 3;         // salaries at half

        ProductRecord& p0 = r.productRecords[0];
        p0.price = 2.0f;
        p0.production = 1000.0f;
        p0.consumption = 800.0f;
        p0.upkeepUse = 1.0f;
        p0.civilDemand = 300.0f;
        p0.unitCost = 3.0f;
        confirmed().productSettings[0].priceFactor = 1.5f;
        ProductRecord& p1 = r.productRecords[1];
        p1.price = 5.0f;
        p1.consumption = 100.0f;
        p1.civilDemand = 150.0f;
        p1.unitCost = 2.0f;
        confirmed().productSettings[1].priceFactor = 1.0f;

        const float rates[8] = {0.2f, 0.8f, 0.3f, 0.9f, 1.0f, 0.05f, 0.04f, 0.05f};
        for (int i = 0; i < 8; ++i) confirmed().taxRates[i] = rates[i];
        confirmed().extraTaxRate = 0.02f;
        confirmed().immigrationFee = 100.0f;

        for (int c = 0; c < 8; ++c) {
            r.socialCosts[c] = 100.0f * float(c + 1);
            confirmed().socialSpending[c] = 1.0f;
        }
        r.extraCostBases[0] = 1000.0f;
        r.extraCostBases[1] = 2000.0f;
        confirmed().spendingRates[0] = 1.0f;
        confirmed().spendingRates[1] = 0.5f;
        confirmed().stateFlags |= kStateWorldOrgMember;
        r.worldintegrity = 0.6f;
        r.intelligenceCost = 1000.0f;
        confirmed().intelligenceSpending = 2.0f;
        r.intelligenceFixedCost = 10.0f;
        r.intelligenceCount = 3;
        r.militaryPersonnelCost = 5e6f;
        confirmed().milspendsalary = 1.2f;
        r.militaryOperationsCost = 4e6f;
        confirmed().milspendmaint = 0.5f;
        confirmed().preparednessCost = 7e5f;
        confirmed().constructionSpending = 123.0f;
    }
};

TEST_F(ComputeBudgetTest, YieldsExpensesAndBalanceFollowTheRates) {
    region().ComputeBudget(true);
    const RegionState& s = confirmed();

    // Product 0: m = min(800 - 365, 300) = 300; (800 - 300 - 365) x 2 + 300 x 3 x 1.5.
    // Product 1: m = 100; 100 x 2 x 1.0.
    ExpectClose(s.tradeIncome, 1820.0);
    ExpectClose(s.productionValue, 2000.0);  // price x production where production is positive
    EXPECT_EQ(s.constructionSpending, 0.0f);

    const double expectedYields[10] = {
        7711200000.0,   // 0.2 x 0.6 x 0.5 x Y x 0.9
        19507964394.5,  // 0.5 sqrt(1.6) x 0.6 x 0.5 x Y x 0.8 x 0.9
        4284000000.0,   // 0.3 x 0.1 x Y
        12722831115.2,  // 0.45 sqrt(0.9 x 2.2222223) x 0.14 x Y
        4998000455.0,   // a rate of 1.0 counts as 0.5: 0.5 x (0.5 x 1820 + 0.07 Y)
        1542240000.0,   // 0.05 x 0.24 x Y x 0.9
        685440000.0,    // 0.04 x 0.6 x 0.2 x Y
        1606500000.0,   // 0.05 x 0.25 x Y x 0.9
        856800000.0,    // 0.02 x 0.6 x 0.5 x Y
        500000.0,       // fee 100 x immigration 5000
    };
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ExpectClose(s.taxYields[i], expectedYields[i]);
    }
    ExpectClose(s.budgetIncome, 53915475964.7);
    // Social 3,600 + extra 2,000 + dues 1.4e9 + intelligence 2,000 + 3,650 + 1.095e8 + salaries
    // 3e6 + operations 2e6 + preparedness 7e5.
    ExpectClose(s.budgetExpenses, 1515211250.0);
    ExpectClose(s.budgetBalance, 53915475964.7 - 1515211250.0 + 1820.0 - 2000.0);
}

TEST_F(ComputeBudgetTest, OnlyTheChosenCopyIsWritten) {
    region().pendingState.budgetBalance = 5.0f;
    region().ComputeBudget(true);
    EXPECT_EQ(region().pendingState.budgetBalance, 5.0f);

    confirmed().budgetBalance = 7.0f;
    region().ComputeBudget(false);  // the pending copy has no rates or spending of its own
    EXPECT_EQ(confirmed().budgetBalance, 7.0f);
    ExpectClose(region().pendingState.budgetIncome, 0.0);
}

TEST_F(ComputeBudgetTest, LargePoorRegionsCollectLessAndHugeOnesHaveTheirBaseDamped) {
    Region& r = region();
    r.regionType = kRegionComputer;                 // base factor 1.6
    world().gameSetup.effectiveDifficulty[1] = 3;  // efficiency - 0.15
    r.gdpc = 2000.0f;                               // efficiency (6000 - 2000) / 3000
    r.refpopulation = 2e8f;
    r.gdp = 4e11f;
    for (float& rate : confirmed().taxRates) rate = 0.0f;
    confirmed().taxRates[2] = 0.3f;

    r.ComputeBudget(true);
    // q = 0.1, P' = 1e8: F = 1.333333 x (1 - 2 x 0.9 x (1 - sqrt(0.5)) x (1 - root4(0.1))) - 0.15.
    ExpectClose(confirmed().taxYields[2], 0.3 * 0.1 * 7.04e11 * 0.8756839);

    r.gdpc = 30000.0f;  // richer than the reference: efficiency 1 - 0.15
    r.refpopulation = 4e8f;
    r.ComputeBudget(true);
    // Y = 1.6 x (8e10 + 4e11) x root4(2.5e8 / 4e8).
    ExpectClose(confirmed().taxYields[2], 0.3 * 0.1 * 682859293455.0 * 0.85);
}

// ---- Social costs ----

TEST_F(BudgetTest, SocialCostsFollowPopulationWealthAndTheRegionsChoices) {
    Region& r = region();
    world().gameSetup.effectiveDifficulty[1] = 3;  // human: k = 1.0 - 0.1 + 0.3
    market().socadj = 1.0f;
    market().wmrelrate = 1.2f;
    for (float& d : market().socialdefaults) d = 1.0f;
    world().techEffects[1][110] = 2.0f;  // category 2
    r.economicPopulation = 1e6f;
    r.wealthFactor = 0.9f;
    r.landHexCount = 100;  // area 25,600
    r.envrating = 0.4f;
    r.unemployment = 0.1f;
    r.gdpc = 10000.0f;
    r.lifeexp = 70.0f;
    r.dayFacilityTotal = 5000.0f;
    r.treasury = 2e10f;  // rich: categories asked above the default cost up to 1.5 times more
    const float ratings[8] = {0.5f, 0.8f, 0.5f, 0.5f, 0.5f, 2.0f, 1.2f, 0.5f};
    for (int c = 0; c < 8; ++c) r.socialRatings[c] = ratings[c];

    r.ComputeSocialCosts();

    const double expected[8] = {
        1010880000.0,  // 780 P w k W
        1147527317.3,  // 700 P w k W x sqrt(1.6)
        864009000.0,   // (400 P w + 5000) W x 2
        189889920.0,   // (0.6 x 25600 x 1000 w + 150 P w k) W^2
        495720000.0,   // ((1 - W + k) 300 P w + 1200 P U w) W^2
        738720000.0,   // 190 P w k W x sqrt(4) x min(1.5, 1.5, 2)
        368623738.4,   // 170 P w k W^2 x sqrt(2.4) x min(1.5, 1.5, 1.2)
        1170000000.0,  // 0.5 P U gdpc k x 0.45 + k x 0.35 gdpc P x 15 / 70
    };
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        ExpectClose(r.socialCosts[c], expected[c]);
    }
    confirmed().socialSpending[5] = 0.5f;
    ExpectClose(GetSocialSpending(r, 5, true), 738720000.0 * 0.5);
}

// The hex scale and the count come from files; their product saturates instead of overflowing.
TEST_F(BudgetTest, LandAreaSaturatesForExtremeScalesAndCounts) {
    struct Case {
        std::int32_t hexes;
        std::int32_t scale;
        std::int32_t area;
    };
    const Case cases[] = {
        {100, 16, 25600},
        {-3, 16, -768},
        {INT32_MAX, 256, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MAX, INT32_MIN},
        {INT32_MIN, INT32_MIN, INT32_MIN},
        {5, INT32_MIN, INT32_MAX},
    };
    for (const Case& c : cases) {
        region().landHexCount = c.hexes;
        world().mapHeader.hexScale = c.scale;
        EXPECT_EQ(GetLandArea(region()), c.area) << c.hexes << " hexes at scale " << c.scale;
    }
}

// ---- Rates and costs ----

TEST_F(BudgetTest, OverallTaxRateWeighsTheCategories) {
    const float rates[8] = {0.4f, 0.4f, 0.2f, 0.2f, 0.26f, 0.05f, 0.04f, 0.03f};
    for (int i = 0; i < 8; ++i) region().pendingState.taxRates[i] = rates[i];
    region().pendingState.extraTaxRate = 0.01f;
    // 1.2 / 4 + 0.26 / 26 + 0.05 + 0.04 + 0.03 + 0.01.
    ExpectClose(GetOverallTaxRate(region(), false), 0.44);
    EXPECT_EQ(GetOverallTaxRate(region(), true), 0.0f);
}

std::vector<GameCommand> QueuedCommands(World& world) {
    std::vector<GameCommand> commands;
    for (CommandNode* n = world.commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n))
        commands.push_back(*n->command);
    return commands;
}

TEST_F(BudgetTest, SettingTheOverallRateFromZeroUsesEachCap) {
    world().simulation.localSlot = 1;
    SetOverallTaxRate(region(), 0.5f);

    const std::vector<GameCommand> commands = QueuedCommands(world());
    ASSERT_EQ(commands.size(), 9u);
    const float caps[8] = {0.65f, 0.65f, 0.65f, 0.65f, 0.5f, 0.099f, 0.08f, 0.099f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(commands[i].code, CMD_SET_TAX_RATE);
        EXPECT_EQ(commands[i].args[0], std::uint32_t(i));
        ExpectClose(commands[i].ArgFloat(1), 0.5 * caps[i]);
    }
    EXPECT_EQ(commands[8].code, CMD_SET_EXTRA_TAX_RATE);
    ExpectClose(commands[8].ArgFloat(0), 0.025);
}

TEST_F(BudgetTest, SettingTheOverallRateScalesTheRatesWithinTheirCaps) {
    world().simulation.localSlot = 1;
    RegionState& s = region().pendingState;
    for (float& rate : s.taxRates) rate = 0.05f;
    s.taxRates[0] = 0.4f;
    s.extraTaxRate = 0.04f;
    const float current = GetOverallTaxRate(region(), false);

    SetOverallTaxRate(region(), current * 2.0f);

    const std::vector<GameCommand> commands = QueuedCommands(world());
    ASSERT_EQ(commands.size(), 9u);
    ExpectClose(commands[0].ArgFloat(1), 0.65);   // 0.8 held at the cap
    ExpectClose(commands[1].ArgFloat(1), 0.1);
    ExpectClose(commands[6].ArgFloat(1), 0.08);   // 0.1 held at the cap
    ExpectClose(commands[8].ArgFloat(0), 0.05);   // 0.08 held at the cap
}

TEST_F(BudgetTest, SettingAllSocialSpendingKeepsTheProportionsUpToTwice) {
    world().simulation.localSlot = 1;
    RegionState& s = region().pendingState;
    const float levels[8] = {0.5f, 1.0f, 1.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 8; ++i) s.socialSpending[i] = levels[i];
    ExpectClose(GetAverageSocialSpending(region()), 1.0);

    SetAllSocialSpending(region(), 1.5f);

    const std::vector<GameCommand> commands = QueuedCommands(world());
    ASSERT_EQ(commands.size(), 8u);
    EXPECT_EQ(commands[0].code, CMD_SET_SOCIAL_SPENDING);
    ExpectClose(commands[0].ArgFloat(1), 0.75);
    ExpectClose(commands[1].ArgFloat(1), 1.5);
    ExpectClose(commands[2].ArgFloat(1), 2.0);  // 2.25 held at 2
}

TEST_F(BudgetTest, WorldOrganisationDuesAreForMembersOrWhenForced) {
    region().gdp = 1e9f;
    region().worldintegrity = 0.2f;
    EXPECT_EQ(GetWorldOrganisationDues(region(), false), 0.0f);
    ExpectClose(GetWorldOrganisationDues(region(), true), 0.018 * 1e9);
    confirmed().stateFlags |= kStateWorldOrgMember;
    ExpectClose(GetWorldOrganisationDues(region(), false), 0.018 * 1e9);
}

TEST_F(BudgetTest, MilitaryCostsAndPreparedness) {
    Region& r = region();
    r.govtype = 6;  // salaries 1.0, preparedness 0.7
    r.militaryPersonnelCost = 100.0f;
    r.militaryOperationsCost = 200.0f;
    r.intelligenceCost = 300.0f;
    r.gdpc = 1000.0f;
    r.intelligenceCount = 2;
    r.intelligenceFixedCost = 4.0f;
    confirmed().milspendsalary = 1.5f;
    confirmed().milspendmaint = 0.5f;
    confirmed().intelligenceSpending = 2.0f;
    confirmed().defcon = 3;

    ExpectClose(GetMilitarySalaries(r, true), 150.0);
    ExpectClose(GetMilitaryOperationsCost(r, true), 100.0);
    ExpectClose(GetIntelligenceUpkeep(r), 2.0 * 1000.0 * 10.0 * 365.0);
    ExpectClose(GetMilitaryIntelligenceCost(r, true), 600.0 + 1460.0 + 7300000.0);
    ComputeMilitaryPreparedness(r, true);
    ExpectClose(confirmed().preparednessCost, 600.0 * 9.0 * 0.7 * 0.1);
    EXPECT_EQ(r.pendingState.preparednessCost, 0.0f);
}

struct BondRateCase {
    const char* name;
    float treasury;
    float creditrating;
    std::int32_t term;
    float gdp;
    float debt;  // half contract debt, half bond debt
    double expected;
};

TEST_F(BudgetTest, BondInterestRate) {
    const BondRateCase cases[] = {
        {"debt 4% of GDP", 1e9f, 1.0f, 12, 1e11f, 2e9f, 0.05 * std::sqrt(1.04)},
        {"overdraft counts as debt", -1e9f, 1.0f, 12, 1e11f, 2e9f, 0.05 * std::sqrt(1.06)},
        {"a weak rating costs more over a long term", 1e9f, 0.5f, 24, 1e11f, 2e9f,
         0.05 * std::sqrt(1.04) * std::sqrt(2.0)},
        {"capped at prime + 0.3", 1e9f, 1.0f, 12, 1e9f, 4e10f, 0.35},
        {"capped at prime + 0.5 - rating below 0.2", 1e9f, 0.1f, 120, 1e9f, 4e10f, 0.45},
        {"debt without GDP: the cap", 1e9f, 1.0f, 12, 0.0f, 1e9f, 0.35},
        {"no debt, no GDP", 1e9f, 1.0f, 12, 0.0f, 0.0f, 0.05},
    };
    for (const BondRateCase& c : cases) {
        SCOPED_TRACE(c.name);
        region().treasury = c.treasury;
        region().creditrating = c.creditrating;
        region().gdp = c.gdp;
        region().bondDebt = c.debt * 0.5f;
        region().loanDebt = c.debt * 0.5f;
        ExpectClose(GetBondInterestRate(region(), c.term), c.expected);
    }
    market().primerate = 0.001f;
    region().gdp = 1e11f;
    ExpectClose(GetBondInterestRate(region(), 12), 0.01);  // the floor
}

TEST_F(BudgetTest, BondLimit) {
    Region& r = region();
    r.gdp = 1e11f;
    r.creditrating = 1.0f;
    r.worldintegrity = 0.6f;
    r.worldRelations = 0.5f;
    r.bondDebt = 1e9f;
    r.loanDebt = 1e9f;
    ExpectClose(GetBondLimit(r), 1.5e8 * 1.98);
    r.gdp = 1e9f;  // 1.5e6 before the debt factor: below 5,000,000
    EXPECT_EQ(GetBondLimit(r), 0.0f);
    r.gdp = 1e11f;
    r.worldRelations = -0.5f;  // non-positive product: no debt factor, and 0
    EXPECT_EQ(GetBondLimit(r), 0.0f);
}

TEST_F(BudgetTest, ProgramCostsAndLandArea) {
    region().gdpc = 2.0f;
    region().landHexCount = 3;
    ExpectClose(GetProgramBaseCost(region()), 35000.0);
    ExpectClose(GetProgramLevelCost(region(), 3), (9.0 * 5000.0 + 20000.0) * 2.0);
    EXPECT_EQ(GetProgramLevelDays(3), 150);
    EXPECT_EQ(GetLandArea(region()), 768);
}

TEST_F(BudgetTest, RankCountsOnlyLiveRegionsStrictlyAhead) {
    region().gdpc = 100.0f;
    AddRegion(2, kRegionComputer)->gdpc = 200.0f;
    AddRegion(3, kRegionComputer)->gdpc = 100.0f;  // a tie does not count
    AddRegion(4, kRegionDefunct)->gdpc = 500.0f;
    AddRegion(5, kRegionComputer)->gdpc = 50.0f;
    EXPECT_EQ(GetRankOfField(region(), &Region::gdpc, false), 2);
    EXPECT_EQ(GetRankOfField(region(), &Region::gdpc, true), 2);
}

TEST_F(BudgetTest, ProductPriceFactorLimitAndSupplyStatus) {
    WorldMarketProduct& w = market().products[2];
    ProductRecord& p = region().productRecords[2];
    w.worldPrice = 12.0f;
    w.wmfullcost = 8.0f;
    ExpectClose(GetProductPriceLimit(2), 24.0);

    p.unitCost = 10.0f;  // not far below the world price: the floor
    EXPECT_EQ(GetProductPriceFactor(region(), 2), 3.0f);
    p.unitCost = 1.0f;
    ExpectClose(GetProductPriceFactor(region(), 2), 13.2);
    p.unitCost = 0.0f;
    EXPECT_EQ(GetProductPriceFactor(region(), 2), 3.0f);

    // Not made or short today: by the world's purchase fill and the region's own capacity.
    p.flags = 0x2;
    w.purchaseFillRatio = 0.05f;
    p.totalDemand = 100.0f;
    p.capacity = 40.0f;
    EXPECT_EQ(GetProductSupplyStatus(region(), 2), 0);
    p.capacity = 50.0f;
    EXPECT_EQ(GetProductSupplyStatus(region(), 2), 1);
    // Otherwise by the world's sale fill and how cheap the region makes it.
    p.flags = 0;
    w.saleFillRatio = 0.8f;
    EXPECT_EQ(GetProductSupplyStatus(region(), 2), 2);
    w.saleFillRatio = 0.9f;
    p.unitCost = 5.0f;
    EXPECT_EQ(GetProductSupplyStatus(region(), 2), 4);
    p.unitCost = 9.0f;
    EXPECT_EQ(GetProductSupplyStatus(region(), 2), 3);
    p.unitCost = 11.0f;
    EXPECT_EQ(GetProductSupplyStatus(region(), 2), 2);
}

TEST(GovernmentFactorsTest, ColumnsTheEconomyReadsAndUnknownTypes) {
    EXPECT_EQ(GovernmentFactor(3, kGovFactorSalaries), 0.5f);
    EXPECT_EQ(GovernmentFactor(6, kGovFactorPreparedness), 0.7f);
    EXPECT_EQ(GovernmentFactor(4, kGovFactorAlert), 1.4f);
    EXPECT_EQ(GovernmentFactor(6, kGovFactorUnitProduction), 0.5f);
    EXPECT_EQ(GovernmentFactor(1, kGovFactorProduction + 9), 1.2f);
    EXPECT_EQ(GovernmentFactor(3, kGovFactorDemand + 3), 0.6f);
    EXPECT_EQ(GovernmentFactor(200, kGovFactorMood), GovernmentFactor(0, kGovFactorMood));
}

}  // namespace
}  // namespace vt
