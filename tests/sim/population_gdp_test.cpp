#include "sim/population_gdp.h"

#include <gtest/gtest.h>

#include "support/area_news.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/production.h"
#include "sim/world_market.h"
#include "world/world.h"

namespace vt {
namespace {

// Expected figures are worked out by hand from the formulas; the game computes in single precision
// rounding toward zero, so they agree to a few parts in a million.
void ExpectClose(double actual, double expected, double relative = 2e-5) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative + 1e-6) << "expected " << expected;
}

class RecordingEconomyNews : public AreaNews {
public:
    struct Item {
        std::uint8_t recipient;
        std::uint32_t templateId;
        std::uint32_t p1;
    };
    void Posted(Region& recipient, std::uint8_t, std::uint32_t templateId, std::uint32_t p1, std::uint32_t,
                std::uint32_t, std::uint32_t) override {
        items.push_back({recipient.slotIndex, templateId, p1});
    }
    void PostedToAll(Region&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t, std::uint32_t, std::uint32_t) override {
        ++toAll;
    }
    std::vector<Item> items;
    int toAll = 0;
};

// One computer region of government type 0 in slot 1 on a 16-unit hex map, with neutral tech
// effects; slot 2 is an active computer region the tests may put it at war with.
class PopulationGdpTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        world_->mapHeader.hexScale = 16;
        region_ = NewRecord<Region>();
        region_->regionType = kRegionComputer;
        region_->slotIndex = 1;
        world_->regionsByIndex[1] = region_;
        world_->regionsBySlot[1] = region_;
        world_->simulation.regionCount = 1;
        for (float& e : world_->techEffects[1]) e = 1.0f;
        market().primerate = 0.05f;
        market().referenceGdpc = 20000.0f;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    World& world() { return *world_; }
    WorldMarket& market() { return *world_->worldMarket; }
    Region& region() { return *region_; }
    RegionState& confirmed() { return region_->confirmedState; }
    float& civApprovalToday() { return region_->economyFigure1; }
    float& milApprovalToday() { return region_->economyFigure2; }

    // Overall rate 1.0 / 4 + 0.26 / 26 + 0.05 + 0.04 + 0.05 + 0.01 = 0.41.
    void SetTaxRates() {
        const float rates[8] = {0.3f, 0.3f, 0.2f, 0.2f, 0.26f, 0.05f, 0.04f, 0.05f};
        for (int i = 0; i < 8; ++i) confirmed().taxRates[i] = rates[i];
        confirmed().extraTaxRate = 0.01f;
    }

    ScopedGameFloatingPointMode fpMode_;
    RecordingEconomyNews news_;
    ScopedNewsServices newsScope_{news_};

private:
    std::unique_ptr<World> world_;
    Region* region_ = nullptr;
};

// ---- UpdatePopulation ----

class UpdatePopulationTest : public PopulationGdpTest {
protected:
    void SetUp() override {
        PopulationGdpTest::SetUp();
        Region& r = region();
        const float ratings[8] = {0.6f, 0.8f, 0.5f, 0.7f, 0.4f, 0.9f, 0.5f, 0.6f};
        for (int i = 0; i < 8; ++i) r.socialRatings[i] = ratings[i];
        r.civapproval = 0.6f;
        r.milapproval = 0.5f;
        r.literacy = 0.8f;
        r.researchRating = 0.5f;
        r.wealthFactor = 0.9f;
        r.crimerate = 20.0f;
        r.gdpc = 15000.0f;
        r.priceLevel = 12000.0f;
        confirmed().defcon = 2;
        r.unemployment = 0.1f;
        r.tourismrating = 0.7f;
        civApprovalToday() = 1.2f;
        r.worldRelations = 0.7f;
        r.integrityRatingA = 0.8f;
        r.treatyintegrity = 0.85f;
        r.envrating = 0.5f;
        r.worldintegrity = 0.6f;
        SetTaxRates();
        r.economicPopulation = 1e6f;
        r.population = 4e5f;
        r.landHexCount = 100;  // area 25,601 with the 1 added
        r.militaryCasualtiesToday = 2.0f;
        r.popminreserve = 30000.0f;
        r.personnelInService = 20000.0f;
        confirmed().milspendsalary = 1.44f;
        confirmed().stateFlags |= kStateConscription;
        r.treasury = 5e9f;
    }
};

TEST_F(UpdatePopulationTest, OneDayOfLiteracyCrimeBirthsDeathsMigrationReserveAndApproval) {
    UpdatePopulation(region());
    const Region& r = region();

    ExpectClose(r.literacy, 0.80153127);
    ExpectClose(r.crimerate, 21.013523);
    ExpectClose(r.birthsPerYear, 25750.344);
    ExpectClose(r.deathsPerYear, 18826.380);
    // Mood score S = 3.703951: immigration A x 0.01 + (S + 20)^4 x 3.125e-08 x P, emigration
    // A x 0.002 + (S - 20)^4 x 3.125e-08 x P.
    ExpectClose(r.taxBase9, 10121.826);
    ExpectClose(r.emigration, 2255.0380);
    // 25750.344 / 365 - (18826.380 / 365 + 2).
    ExpectClose(r.economicPopulation, 1000016.970);
    ExpectClose(r.population, 400016.970);
    // Room 50001.70; the reserve above 25,000 recruits at (25000 / 30000)^2.
    ExpectClose(r.volunteers, 625.02126);
    ExpectClose(r.conscripts, 6987.9496);
    ExpectClose(r.popminreserve, 30020.857);
    // Ratings sum 5.0 less 1.6 for a treasury above 2e9; conscription: f = 0.95.
    ExpectClose(civApprovalToday(), 1.18134737);
}

TEST_F(UpdatePopulationTest, BirthsAreLowestAtAGdpPerCapitaOf23000) {
    const Region start = region();
    auto birthsAt = [&](float gdpc) {
        region() = start;
        region().gdpc = gdpc;
        UpdatePopulation(region());
        return double(region().birthsPerYear);
    };
    const double atPivot = birthsAt(23000.0f);
    // The term moves by 1000 / 23000 x 10 per thousand people, 434.78 on a million, either side.
    ExpectClose(birthsAt(22000.0f) - atPivot, 434.7826, 1e-3);
    ExpectClose(birthsAt(24000.0f) - atPivot, 434.7826, 1e-3);
}

TEST_F(UpdatePopulationTest, AnImmigrationFeeOf2000HalvesImmigration) {
    const Region start = region();
    confirmed().immigrationFee = 500.0f;
    UpdatePopulation(region());
    const double atFee500 = region().taxBase9;
    region() = start;
    confirmed().immigrationFee = 2000.0f;
    UpdatePopulation(region());
    ExpectClose(region().taxBase9, atFee500 * 0.5);
}

TEST_F(UpdatePopulationTest, ThePopulationNeverFallsBelowOne) {
    region().economicPopulation = 1.5f;
    region().population = 0.5f;
    region().militaryCasualtiesToday = 10.0f;
    UpdatePopulation(region());
    EXPECT_EQ(region().economicPopulation, 1.0f);
    // 0.5 + n, then raised by 1 - (1.5 + n): what the loss took below 1 comes from nothing.
    EXPECT_NEAR(region().population, 0.0, 1e-4);
}

TEST_F(UpdatePopulationTest, AFullReserveShrinksAndRecruitsNobody) {
    region().personnelInService = 95000.0f;  // room 100001.7 - (30000 + 95000) < 0
    UpdatePopulation(region());
    EXPECT_EQ(region().volunteers, 0.0f);
    EXPECT_EQ(region().conscripts, 0.0f);
    ExpectClose(region().popminreserve, 0.99 * 30000.0);
}

TEST_F(UpdatePopulationTest, ARegionWithoutPopulationIsLeftAlone) {
    region().economicPopulation = 0.0f;
    UpdatePopulation(region());
    EXPECT_EQ(region().literacy, 0.8f);
    EXPECT_EQ(region().popminreserve, 30000.0f);
    EXPECT_EQ(civApprovalToday(), 1.2f);
}

TEST_F(UpdatePopulationTest, NoPolicingSendsCrimeToItsCeilingInsteadOfDividingByZero) {
    region().socialRatings[5] = 0.0f;
    region().crimerate = 0.0f;
    UpdatePopulation(region());
    EXPECT_EQ(region().crimerate, 1000.0f);
    EXPECT_TRUE(std::isfinite(region().deathsPerYear));
    EXPECT_TRUE(std::isfinite(region().economicPopulation));
}

// ---- UpdateTreasury ----

class UpdateTreasuryTest : public PopulationGdpTest {
protected:
    void SetUp() override {
        PopulationGdpTest::SetUp();
        Region& r = region();
        // A budget with nothing but the immigration fee against military costs.
        confirmed().immigrationFee = 10.0f;
        r.taxBase9 = 36500.0f;
        r.militaryPersonnelCost = 1000.0f;
        r.militaryOperationsCost = 2000.0f;
        confirmed().milspendsalary = 4.0f;
        confirmed().milspendmaint = 0.25f;
        r.interestIncomeToday = 10.0f;
        r.interestExpenseToday = 4.0f;
        r.otherIncomeToday = 1.0f;
        r.treasury = 1000.0f;

        const float levels[8] = {2.0f, 0.5f, 0.16f, 0.0f, 1.5f, 1.0f, 1.0f, 1.0f};
        for (int i = 0; i < 8; ++i) {
            confirmed().socialSpending[i] = levels[i];
            r.socialRatings[i] = 1.0f;
        }
        r.socialRatings[4] = 2.0f;
        world().techEffects[1][104] = 5.0f;

        // At war with an active region, from DEFCON 1.
        confirmed().defcon = 1;
        confirmed().atWarSet.Add(2);
        world().activeRegions.Add(2);

        r.tourismrating = 0.7f;
        r.envrating = 0.5f;
        r.worldintegrity = 0.6f;
        r.worldRelations = 0.7f;
        r.alertlevel = 0.5f;
        milApprovalToday() = 0.6f;
        civApprovalToday() = 1.0f;
    }
};

TEST_F(UpdateTreasuryTest, RatingsDefconBudgetTreasuryTourismAlertAndMilitaryApproval) {
    UpdateTreasury(region());
    const Region& r = region();

    const double ratings[8] = {
        1.0015085,  // above 1: (59 + root8(2)) / 60
        0.9916667,  // (59 + 0.5) / 60
        0.9701667,  // at most 0.25: (58 + max(0.2, 0.21)) / 60
        0.9675,     // (58 + 0.05) / 60
        2.0,        // (118 + 5 root8(1.5)) / 60 = 2.054, held at 2
        1.0, 1.0, 1.0,
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ExpectClose(r.socialRatings[i], ratings[i]);
    }
    EXPECT_EQ(confirmed().defcon, 2);
    EXPECT_EQ(r.pendingState.defcon, 2);
    // (1000 + 2000) x 2 x 2 x 1.0 x 0.1.
    ExpectClose(confirmed().preparednessCost, 1200.0);
    // 365,000 of fees less 1,200 + 4,000 + 500.
    ExpectClose(confirmed().budgetBalance, 359300.0);
    ExpectClose(r.treasury, 1000.0 + 359300.0 / 365.0 + 6.0 + 1.0);
    EXPECT_EQ(r.overdraftInterest, 0.0f);
    ExpectClose(r.tourismrating, 0.5675);
    // a = sqrt(2 + 0.01) x sqrt(0.25 + 0.01) x 0.5 = 0.361455, below the level: it falls a tenth.
    ExpectClose(r.alertlevel, 0.48614554);
    // m = 0.5 + a + 2.
    ExpectClose(milApprovalToday(), 0.60830728);
    EXPECT_EQ(civApprovalToday(), 1.0f);
}

TEST_F(UpdateTreasuryTest, AnOverdraftCostsTwiceThePrimeRateAndApproval) {
    region().treasury = -1e6f;
    UpdateTreasury(region());
    // After the day's money -999008.62: interest 999008.62 x 0.05 x 2 a year.
    ExpectClose(region().overdraftInterest, 99900.862);
    ExpectClose(confirmed().budgetBalance, 259399.14);
    ExpectClose(region().treasury, -999282.32);
    ExpectClose(milApprovalToday(), 0.60769897);
    ExpectClose(civApprovalToday(), 0.999);
}

struct DefconCase {
    const char* name;
    bool atWarWithActive;
    bool sphereLeader;
    std::int32_t start;
    std::int32_t expected;
};

TEST_F(UpdateTreasuryTest, DefconStaysWithinItsWarAndPeaceLimits) {
    world().simulation.worldDefcon[0] = 4;
    const DefconCase cases[] = {
        {"war raises 1 to 2", true, false, 1, 2},
        {"war keeps 4", true, false, 4, 4},
        {"peace lowers 5 to 3", false, false, 5, 3},
        {"peace keeps 1", false, false, 1, 1},
        {"a sphere leader follows the world", false, true, 1, 4},
    };
    for (const DefconCase& c : cases) {
        SCOPED_TRACE(c.name);
        confirmed().atWarSet.Clear();
        if (c.atWarWithActive) confirmed().atWarSet.Add(2);
        region().regionFlags = c.sphereLeader ? kRegionSphereLeader : 0;
        confirmed().defcon = c.start;
        UpdateTreasury(region());
        EXPECT_EQ(confirmed().defcon, c.expected);
        EXPECT_EQ(region().pendingState.defcon, c.expected);
    }
    // At war only with a region that is not active: peace limits.
    world().activeRegions.Clear();
    confirmed().atWarSet.Add(2);
    region().regionFlags = 0;
    confirmed().defcon = 5;
    UpdateTreasury(region());
    EXPECT_EQ(confirmed().defcon, 3);
}

// ---- UpdateGdp ----

class UpdateGdpTest : public PopulationGdpTest {
protected:
    void SetUp() override {
        PopulationGdpTest::SetUp();
        Region& r = region();
        civApprovalToday() = 1.0f;
        confirmed().defcon = 2;
        r.techlevel = 50.0f;
        SetTaxRates();
        r.unemployment = 0.1f;
        r.tourismrating = 0.6f;
        r.envrating = 0.5f;
        r.worldRelations = 0.7f;
        r.integrityRatingA = 0.8f;
        r.literacy = 0.9f;
        r.socialRatings[6] = 0.6f;
        r.crimerate = 21.0f;
        confirmed().stateFlags |= kStateWorldOrgMember;
        r.worldintegrity = 0.6f;
        r.gdp = 1.5e10f;  // dues 0.014 x 1.5e10
        r.facilitySpendingA = 1000.0f;
        r.facilitySpendingB = 2000.0f;
        r.facilitySpendingC = 3000.0f;
        r.unitSpendingA = 4000.0f;
        r.unitSpendingB = 5000.0f;
        r.programmeSpendingToday = 6000.0f;
        r.researchSpendingToday = 7000.0f;
        confirmed().budgetExpenses = 5e9f;
        confirmed().productionValue = 3e9f;
        confirmed().budgetBalance = 1e6f;
        r.economicPopulation = 1e6f;
        r.priceLevel = 10000.0f;
        r.gdpc = 12000.0f;
        r.generalServicesRate = 0.5f;
        r.surplusValue = 100.0f;
        r.shortfallValue = 50.0f;
        r.treasury = 1e8f;
        r.loanDebt = 2e9f;
        r.bondDebt = 1e9f;
        r.creditrating = 1.05f;
        r.prodefficiency = 1.0f;
        market().worldPopulation = 1e9f;  // the region is small: no cap on its target
        market().worldGdp = 1e13f;
    }
};

TEST_F(UpdateGdpTest, GdpPerCapitaMovesTowardItsTargetAndTheFiguresFollow) {
    UpdateGdp(region());
    const Region& r = region();

    // Q = 0.684622, g = sqrt(Q) = 0.827419; target t = (g + 0.3) x (365 x 28,000 + 5e9 - 2.1e8
    // + 3e9) / 1e6 = 8794.1175.
    ExpectClose(r.gdpc, 11997.712);  // (88 x 12000 + 0.5 x 10000 + t + 10000) / 90
    ExpectClose(r.gdp, 11997712416.0);
    ExpectClose(r.wealthFactor, 0.83659167);
    ExpectClose(r.unemployment, 0.099192806);
    // (root4(11997.712 / 10000) - 1) - (0.099193 - 0.08) = 0.0274 is below 0.05: lifted by
    // sqrt(1.05 - x) - 1.
    ExpectClose(r.inflation, 0.038633049, 2e-4);
    ExpectClose(r.priceLevel, 10001.0584);
    // f = 1.0008498 and the rating is above 1: it grows by sqrt(f).
    ExpectClose(r.creditrating, 1.0504460, 2e-6);
    ExpectClose(civApprovalToday(), 0.99559810);
    EXPECT_EQ(r.prodefficiency, 1.0f);
    EXPECT_TRUE(news_.items.empty());
}

struct CreditCase {
    float priceLevel;
    double inflation;   // for the record: the branch the credit factor starts from
    double creditrating;
};

TEST_F(UpdateGdpTest, TheCreditFactorStartsLowerWithHighInflation) {
    const CreditCase cases[] = {
        {5000.0f, 0.2239, 1.00084102},   // above 0.2: 0.99995
        {7000.0f, 0.1242, 1.00079453},   // above 0.1: 0.9999
        {10000.0f, 0.0386, 1.00089976},  // 1.0
    };
    const Region start = region();
    for (const CreditCase& c : cases) {
        SCOPED_TRACE(c.priceLevel);
        region() = start;
        region().priceLevel = c.priceLevel;
        region().creditrating = 1.0f;  // not above 1: f x rating + 0.00005
        UpdateGdp(region());
        ExpectClose(region().inflation, c.inflation, 1e-3);
        ExpectClose(region().creditrating, c.creditrating, 2e-6);
    }
}

TEST_F(UpdateGdpTest, VeryLowUnemploymentCutsProductionEfficiencyAndRaisesNews) {
    region().unemployment = 0.02f;
    UpdateGdp(region());
    ExpectClose(region().unemployment, 0.020495658);
    ExpectClose(region().prodefficiency, 0.99368922);
    ASSERT_EQ(news_.items.size(), 1u);
    EXPECT_EQ(news_.items[0].recipient, 1);
    EXPECT_EQ(news_.items[0].templateId, 292u);
    EXPECT_EQ(std::bit_cast<float>(news_.items[0].p1), region().unemployment);
}

TEST_F(UpdateGdpTest, AnUnderdevelopedRegionsUnemploymentIsCappedByItsDevelopment) {
    region().gdpc = 500.0f;
    market().referenceGdpc = 1e6f;  // development index just above sqrt(0.1)
    region().unemployment = 0.9f;
    UpdateGdp(region());
    ExpectClose(region().unemployment, 1.0 - region().wealthFactor);
}

TEST_F(UpdateGdpTest, ATargetFarAboveThePriceLevelIsDampedAndCappedByTheWorld) {
    confirmed().budgetExpenses = 5e10f;  // t = 59,527.98, above twice the price level
    const Region start = region();
    UpdateGdp(region());
    // Damped: ((4 x 10000 + t) / 3 x 1e6 + 10000 x 1e6) / (1e6 + 1e6) = 21,588.00.
    ExpectClose(region().gdpc, 12139.8666);

    region() = start;
    region().refpopulation = 1e6f;
    market().worldPopulation = 3e6f;  // twice 1e6 is below it: at most 30 x (1.6e10 - 1.5e10) / 2e6
    market().worldGdp = 1.6e10f;
    UpdateGdp(region());
    ExpectClose(region().gdpc, (88.0 * 12000.0 + 5000.0 + 15000.0 + 10000.0) / 90.0);
}

// Dues above the spending and production give a negative target, which is no floor's business: it
// pulls GDP per capita down. While its ratio to the price level stays above -0.1 the unemployment
// formula holds; below that its root has no value and unemployment goes to its cap.
TEST_F(UpdateGdpTest, ANegativeTargetPullsGdpPerCapitaDown) {
    struct Case {
        const char* what;
        float gdp;  // dues 0.014 x gdp
        bool capped;
    } cases[] = {
        {"just below nothing", 1.5e10f, false},
        {"far below nothing", 1.5e12f, true},
    };
    const Region start = region();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        region() = start;
        confirmed().budgetExpenses = 0.0f;
        confirmed().productionValue = 0.0f;
        region().gdp = c.gdp;
        UpdateGdp(region());

        const double t = (0.827419 + 0.3) * (365.0 * 28000.0 - 0.014 * c.gdp) / 1e6;  // g as above
        const double ratio = t / 10000.0;
        ASSERT_LT(t, 0.0);
        EXPECT_EQ(ratio <= -0.1, c.capped);
        ExpectClose(region().gdpc, (88.0 * 12000.0 + 5000.0 + t + 10000.0) / 90.0);
        ExpectClose(region().unemployment, c.capped ? 1.0 - ratio : (58.0 * 0.1 + 0.15 / std::sqrt(ratio + 0.1)) / 60.0);
        EXPECT_TRUE(std::isfinite(region().inflation));
        EXPECT_TRUE(std::isfinite(region().creditrating));
    }
}

TEST_F(UpdateGdpTest, ARegionWithoutPopulationKeepsFiniteFigures) {
    region().economicPopulation = 0.0f;
    UpdateGdp(region());
    EXPECT_TRUE(std::isfinite(region().gdpc));
    EXPECT_EQ(region().gdp, 0.0f);
    EXPECT_TRUE(std::isfinite(region().unemployment));
    EXPECT_TRUE(std::isfinite(region().creditrating));
    EXPECT_TRUE(std::isfinite(region().priceLevel));
}

}  // namespace
}  // namespace vt
