// The yearly budget and the cost and rate formulas around it. Everything is single precision in
// the game's rounding mode, and the products are written in the order the game multiplies them.
#include "regions/budget.h"

#include <algorithm>
#include <limits>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "sim/world_market.h"
#include "world/game_math.h"
#include "world/world.h"

namespace vt {

// Columns 0..9 general (salaries, price, GDP growth, -, -, unit production, alert, preparedness,
// mood, recruitment), 10..20 the demand for products 0..10, 21, 22..32 the production of products
// 0..10, 33. The remaining columns are neutral: nothing reads them.
#define VT_NEUTRAL_TAIL                                                                              \
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, \
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f
// The row is the government type and the column a position, so a value must not be left out: later
// ones would slide into the wrong column and the end of the row would be filled with 0, not 1. Row
// 0 also serves types outside the table.
const float GovernmentFactors[kGovernmentTypes][kGovernmentFactorColumns] = {
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f,
     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, VT_NEUTRAL_TAIL},
    {1.0f, 1.0f, 1.0f, 0.4f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f,
     1.1f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.1f, 1.1f, 1.0f, 1.0f, 1.0f,
     1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.0f, 1.1f, 1.1f, 1.2f, 1.1f, 1.0f, VT_NEUTRAL_TAIL},
    {1.0f, 1.0f, 1.0f, 1.5f, 1.5f, 1.0f, 1.0f, 1.0f, -1.0f, 1.2f,
     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, VT_NEUTRAL_TAIL},
    {0.5f, 0.7f, 0.8f, 1.5f, 2.0f, 0.5f, 0.5f, 0.5f, -2.0f, 1.5f,
     1.0f, 1.0f, 1.0f, 0.6f, 1.0f, 1.0f, 1.0f, 0.6f, 0.6f, 1.0f, 1.0f, 1.0f,
     0.8f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.6f, 0.9f, 1.0f, 1.0f, VT_NEUTRAL_TAIL},
    {0.7f, 0.9f, 0.9f, 2.0f, 1.4f, 0.5f, 1.4f, 0.7f, -2.0f, 2.0f,
     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 1.0f, 1.0f, 1.0f,
     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 1.2f, 1.2f, 1.0f, VT_NEUTRAL_TAIL},
    {1.0f, 1.0f, 1.0f, 1.5f, 1.5f, 1.0f, 1.0f, 1.0f, -1.0f, 1.2f,
     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, VT_NEUTRAL_TAIL},
    {1.0f, 0.9f, 0.9f, 2.0f, 2.0f, 0.5f, 1.0f, 0.7f, -1.0f, 1.0f,
     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 1.0f, 1.0f, 1.0f,
     1.0f, 1.0f, 0.9f, 0.9f, 0.9f, 0.9f, 1.0f, 0.9f, 0.9f, 0.8f, 1.0f, 1.0f, VT_NEUTRAL_TAIL},
    {0.7f, 0.9f, 0.9f, 2.0f, 1.4f, 0.5f, 1.0f, 0.7f, -2.0f, 2.0f,
     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, VT_NEUTRAL_TAIL},
};
#undef VT_NEUTRAL_TAIL

namespace {

// Counts the rates with a category number. The extra tax rate and the immigration fee are held
// apart, which is why there are ten yields for eight categories.
constexpr int kTaxCategories = 8;
constexpr int kSocialCategories = 8;
constexpr int kExtraSpendingItems = 4;
// The eight social categories use entries 108 to 115 of a region's technology effects.
constexpr int kTechSocialCost = 108;  // + social category

const WorldMarket& Market() { return *TheWorld().worldMarket; }

// The second level of the effective difficulty.
float DifficultyLevel() { return static_cast<float>(TheWorld().gameSetup.effectiveDifficulty[1]); }

float TechEffect(const Region& region, int entry) { return TheWorld().techEffects[region.slotIndex][entry]; }

// Rates count fully up to k and by their square root above it.
float DiminishedQuarter(float r) { return r < 0.25f ? r : 0.25f * RootOrZero(4.0f * r); }
// The branches meet at 0.5, where the root is 1. A rate of 0.72 counts as 0.5 times the root of
// 1.44, which is 0.6.
float DiminishedHalf(float r) { return r < 0.5f ? r : 0.5f * RootOrZero(2.0f * r); }
// The constant is 1 / 0.45, so the root is 1 at the bend and the curve has no jump there.
float DiminishedFortyFive(float r) { return r < 0.45f ? r : 0.45f * RootOrZero(r * 2.2222223f); }

// Adds to the two totals instead of setting them, so ComputeBudget must clear them first.
void ComputeTradeIncome(const Region& region, RegionState& state) {
    for (int p = 0; p < kProductsUsed; ++p) {
        const ProductRecord& r = region.productRecords[p];
        if (r.production > 0.0f) state.productionValue += r.price * r.production;
        // Upkeep is held as a daily figure, and 365 brings it to the year of the other amounts.
        const float ownUse = r.consumption - 365.0f * r.upkeepUse;
        // The part that meets civil demand, held between 0 and what is left after upkeep. With a
        // consumption of 1000, an upkeep of 1 a day and a demand of 400, 635 is left and m is 400.
        const float m = std::max(0.0f, std::min(ownUse, r.civilDemand));
        // The part beyond civil demand and upkeep counts at the product's price, and the civil
        // part at unit cost times the region's price factor. In the example above 235 units take
        // the first rate and 400 the second.
        state.tradeIncome += (r.consumption - m - 365.0f * r.upkeepUse) * r.price +
                             m * r.unitCost * state.productSettings[p].priceFactor;
    }
}

// How well the region collects its taxes: poor regions collect more of a small base, large poor
// ones less, and the difficulty moves it for everyone.
float CollectionEfficiency(const Region& region) {
    // Falls in a straight line from 2 at no GDP per head to 1 at 3000, where it joins the constant
    // branch; 1500 gives 1.5.
    float f = region.gdpc > 3000.0f ? 1.0f : (6000.0f - region.gdpc) * 0.00033333333f;
    const float reference = Market().referenceGdpc;
    if (region.gdpc < reference && region.refpopulation > 50000000.0f) {
        const float q = region.gdpc / reference;
        const float population = std::min(region.refpopulation, 100000000.0f);
        // The cut grows from nothing on both sides: 1 - q is 0 at the reference GDP per head, and
        // the population term is 0 at 50 million. That term stops at about 0.29, because the
        // population is capped at 100 million.
        f = f * (1.0f - 2.0f * (1.0f - q) * (1.0f - std::sqrt(50000000.0f / population)) * (1.0f - Root4(q)));
    }
    // Level 2 is neutral. A step above it takes 0.15 off the factor and a step below adds 0.15, as
    // a difference and not as a share.
    return f - (DifficultyLevel() - 2.0f) * 0.15f;
}

float TaxBase(const Region& region) {
    // For a human player the factor drops by 0.2 a level. At level 1 it is 1.6, the same as for
    // other regions, and at level 3 it is 1.2.
    const float g = region.IsHuman() ? 1.8f - 0.2f * DifficultyLevel() : 1.6f;
    float y = g * (200.0f * region.refpopulation + region.gdp);
    // The ratio is 1 at 250 million people, where the correction sets in, and shrinks as the
    // population grows.
    if (region.refpopulation > 250000000.0f) y = y * Root4(250000000.0f / region.refpopulation);
    return y;
}

// Needs state.tradeIncome from ComputeTradeIncome, and adds its yields to a budgetIncome that must
// start at 0.
void ComputeTaxYields(const Region& region, RegionState& state) {
    const float f = CollectionEfficiency(region);
    const float y = TaxBase(region);
    const float a = region.civapproval;
    const float u = region.unemployment;
    const float w = region.wealthFactor;
    const float* r = state.taxRates;
    float* yields = state.taxYields;
    yields[0] = DiminishedQuarter(r[0]) * a * 0.5f * y * (1.0f - u) * f;
    yields[1] = DiminishedHalf(r[1]) * a * 0.5f * y * w * (1.0f - u) * f;
    yields[2] = DiminishedHalf(r[2]) * 0.1f * y * f;
    yields[3] = DiminishedFortyFive(r[3]) * 0.14f * y * f;
    // The one yield that depends on trade: half the trade income enters its base, so a negative
    // trade income lowers it.
    yields[4] = DiminishedQuarter(r[4]) * (0.5f * state.tradeIncome + 0.07f * y) * f;
    // From here on the rates count in full, without the damping above 0.25, 0.45 or 0.5. This
    // yield and number 7 also leave out the collection efficiency.
    yields[5] = r[5] * 0.24f * y * (1.0f - u);
    yields[6] = r[6] * a * 0.2f * y * f;
    yields[7] = r[7] * 0.25f * y * (1.0f - u);
    yields[8] = state.extraTaxRate * a * 0.5f * y * f;
    yields[9] = state.immigrationFee * region.taxBase9;
    for (int i = 0; i < 10; ++i) state.budgetIncome += yields[i];
}

// Sums costs that other steps have prepared. Social costs and the preparedness cost are taken as
// last stored, so ComputeSocialCosts and ComputeMilitaryPreparedness must have run for the figures
// to be current.
float ExpensesOf(const Region& region, bool confirmed) {
    const RegionState& state = region.State(StateCopyFromFlag(confirmed));
    float expenses = GetSocialSpending(region, -1, confirmed);
    for (int i = 0; i < kExtraSpendingItems; ++i) expenses += region.extraCostBases[i] * state.spendingRates[i];
    // Without force a region outside the organisation pays nothing. Membership is read from the
    // confirmed state even when the pending budget is being computed.
    expenses += GetWorldOrganisationDues(region, false);
    expenses += GetMilitaryIntelligenceCost(region, confirmed);
    expenses += GetMilitarySalaries(region, confirmed);
    expenses += GetMilitaryOperationsCost(region, confirmed);
    expenses += state.preparednessCost;
    return expenses;
}

// The base cost of each social category before the region's own choices scale it.
void ComputeBaseSocialCosts(const Region& region, float k, float* costs) {
    const float p = region.economicPopulation;
    const float w = Market().wmrelrate;
    const float wealth = region.wealthFactor;
    const float wealth2 = wealth * wealth;
    const float u = region.unemployment;
    const float area = static_cast<float>(GetLandArea(region));
    auto e = [&](int c) { return TechEffect(region, kTechSocialCost + c); };

    costs[0] = 780.0f * p * w * k * wealth * e(0);
    costs[1] = 700.0f * p * w * k * wealth * e(1);
    // The facility total is added before the scaling, so wealth and technology act on it too.
    costs[2] = (400.0f * p * w + region.dayFacilityTotal) * wealth * e(2);
    // The lower bound of 1.5 a head keeps this cost from vanishing when the environment rating is
    // high, before wealth and technology scale it.
    costs[3] = std::max((1.0f - region.envrating) * area * 1000.0f * w + 150.0f * p * w * k, 1.5f * p) *
               wealth2 * e(3);
    costs[4] = std::max(110.0f * p * k, (1.0f - wealth + k) * 300.0f * p * w + 1200.0f * p * u * w) * wealth2 *
               e(4);
    costs[5] = 190.0f * p * w * k * wealth * e(5);
    costs[6] = 170.0f * p * w * k * wealth2 * e(6);
    // Technology moves just a part of this cost: with an effect of 1 the bracket is 0.45, and with
    // 0 it is still 0.2.
    costs[7] = 0.5f * p * u * region.gdpc * k * (0.25f * e(7) + 0.2f);
    // Life expectancy above 55 adds a share equal to the excess years over the whole life: 75
    // years give 20 / 75, about 0.27. The technology effect does not touch this part.
    if (region.lifeexp > 55.0f)
        costs[7] += k * 0.35f * region.gdpc * p * (region.lifeexp - 55.0f) / region.lifeexp;
}

// A region that asks more of a category than the world's default pays more, and a very rich one
// more again.
float SocialChoiceFactor(const Region& region, int c, float cost) {
    const float s = region.socialRatings[c];
    const float d = Market().socialdefaults[c];
    // The factor is 1 at a rating of 0.5, so the rise starts without a jump; a rating of 0.98
    // multiplies the cost by 1.4.
    if (s > 0.5f) cost = cost * std::sqrt(2.0f * s);
    if (d < s && region.treasury > 10000000000.0f) {
        // Grows by 0.05 for each billion above ten and reaches the cap of 1.5 at twenty billion.
        // The ratio of rating to default bounds it as well: with 14 billion and a ratio of 1.1,
        // the factor is 1.1 and not 1.2.
        const float riches = 1.0f + (region.treasury - 10000000000.0f) * 5e-11f;
        cost = cost * std::min(std::min(riches, 1.5f), s / d);
    }
    return cost;
}

// Changes are posted as commands and the region itself stays const here. Word 0 carries the
// category and word 1 the value as a float.
void PostRegionCommand(const Region& region, std::uint32_t code, std::uint32_t word, float value) {
    GameCommand* command = NewRecord<GameCommand>(code, region.slotIndex);
    command->args[0] = word;
    command->SetArgFloat(1, value);
    GameCommand::Post(command);
}

// The extra rate has no category, so its value sits in argument 0, where PostRegionCommand would
// put the category number.
void PostExtraTaxRate(const Region& region, float value) {
    GameCommand* command = NewRecord<GameCommand>(CMD_SET_EXTRA_TAX_RATE, region.slotIndex);
    command->SetArgFloat(0, value);
    GameCommand::Post(command);
}

}  // namespace

float GovernmentFactor(std::uint32_t govtype, int column) {
    // An unknown type falls back to row 0. The column is not checked, so callers must pass one
    // that lies inside the table.
    if (govtype >= static_cast<std::uint32_t>(kGovernmentTypes)) govtype = 0;
    return GovernmentFactors[govtype][column];
}

// Works on one of the two state copies, chosen by the flag. Run ComputeSocialCosts and
// ComputeMilitaryPreparedness first, as their stored results enter the expenses.
void Region::ComputeBudget(bool confirmed) {
    RegionState& state = State(StateCopyFromFlag(confirmed));
    // The helpers below add to these totals, so without the reset a second call would count
    // everything twice.
    state.tradeIncome = 0.0f;
    state.productionValue = 0.0f;
    state.constructionSpending = 0.0f;
    state.budgetBalance = 0.0f;
    state.budgetIncome = 0.0f;
    state.budgetExpenses = 0.0f;

    // Must precede the tax yields, one of which takes half the trade income into its base.
    ComputeTradeIncome(*this, state);
    ComputeTaxYields(*this, state);
    state.budgetExpenses = ExpensesOf(*this, confirmed);
    // The value of the region's own production is charged against the trade income, which was
    // summed over consumption.
    state.budgetBalance = state.budgetIncome - state.budgetExpenses + state.tradeIncome - state.productionValue;
    RequestScreenRefresh();
}

void Region::ComputeSocialCosts() {
    float k = Market().socadj;
    // Level 1 leaves a human player's adjustment as it is; level 3 adds 0.2 and level 0 takes 0.1
    // off.
    if (IsHuman()) k = k - 0.1f + 0.1f * DifficultyLevel();
    ComputeBaseSocialCosts(*this, k, socialCosts);
    // Scales in place. Repeated calls do not compound, because the line above has just written the
    // base costs anew.
    for (int c = 0; c < kSocialCategories; ++c) socialCosts[c] = SocialChoiceFactor(*this, c, socialCosts[c]);
}

void ComputeMilitaryPreparedness(Region& region, bool confirmed) {
    RegionState& state = region.State(StateCopyFromFlag(confirmed));
    const float bases = region.militaryPersonnelCost + region.militaryOperationsCost + region.intelligenceCost;
    const float defcon = static_cast<float>(state.defcon);
    // The cost rises with the square of the defcon value: 3 gives 0.9 of the three base costs and
    // 5 gives 2.5, before the government factor. The bases are the plain costs, not scaled by the
    // region's spending settings.
    state.preparednessCost = bases * defcon * defcon * GovernmentFactor(region.govtype, kGovFactorPreparedness) * 0.1f;
}

float GetOverallTaxRate(const Region& region, bool confirmed) {
    const RegionState& s = region.State(StateCopyFromFlag(confirmed));
    const float* r = s.taxRates;
    // The first four rates enter as their mean and the fifth with a weight of 1/26, while the
    // others count in full. With all nine rates at 0.1 the result is about 0.504.
    return (r[0] + r[1] + r[2] + r[3]) * 0.25f + r[4] * 0.03846154f + r[5] + r[6] + r[7] + s.extraTaxRate;
}

void SetOverallTaxRate(const Region& region, float target) {
    const float current = GetOverallTaxRate(region, false);
    const RegionState& s = region.pendingState;
    // With all rates at 0 there are no proportions to keep and nothing to divide by, so each rate
    // becomes the target's share of its own cap.
    if (current == 0.0f) {
        for (int i = 0; i < kTaxCategories; ++i)
            PostRegionCommand(region, CMD_SET_TAX_RATE, std::uint32_t(i), target * kTaxRateCaps[i]);
        PostExtraTaxRate(region, target * kExtraTaxRateCap);
        return;
    }
    // Scales all rates alike to keep their proportions: going from 0.2 to 0.3 turns a rate of 0.1
    // into 0.15. Rates that hit their cap stay there and the others do not make up for it, so the
    // overall rate can end below the target.
    const float f = target / current;
    for (int i = 0; i < kTaxCategories; ++i)
        PostRegionCommand(region, CMD_SET_TAX_RATE, std::uint32_t(i),
                          std::min(f * s.taxRates[i], kTaxRateCaps[i]));
    PostExtraTaxRate(region, std::min(f * s.extraTaxRate, kExtraTaxRateCap));
}

float GetAverageSocialSpending(const Region& region) {
    float sum = 0.0f;
    for (float level : region.pendingState.socialSpending) sum += level;
    return sum / static_cast<float>(kSocialCategories);
}

void SetAllSocialSpending(const Region& region, float target) {
    const float mean = GetAverageSocialSpending(region);
    for (int i = 0; i < kSocialCategories; ++i) {
        // Keeps the proportions between categories, up to a level of 2. Doubling a mean of 0.5
        // takes 0.8 to 1.6, while 1.2 stops at 2. With a mean of 0 all categories get the target
        // itself.
        const float level = mean == 0.0f ? target : std::min(target / mean * region.pendingState.socialSpending[i], 2.0f);
        PostRegionCommand(region, CMD_SET_SOCIAL_SPENDING, std::uint32_t(i), level);
    }
}

float GetSocialSpending(const Region& region, int category, bool confirmed) {
    const RegionState& s = region.State(StateCopyFromFlag(confirmed));
    // Numbers from 0 to 7 give one category, a negative one gives the sum of all, and anything
    // from 8 up gives 0.
    if (category >= kSocialCategories) return 0.0f;
    if (category >= 0) return region.socialCosts[category] * s.socialSpending[category];
    float sum = 0.0f;
    for (int c = 0; c < kSocialCategories; ++c) sum += region.socialCosts[c] * s.socialSpending[c];
    return sum;
}

std::int32_t GetLandArea(const Region& region) {
    // Both figures come from files; a product that does not fit gives the nearest integer.
    const std::int64_t scale = TheWorld().mapHeader.hexScale;
    std::int64_t area = 0;
    // The builtin reports a product that does not fit 64 bits instead of overflowing, which would
    // be undefined for signed integers. An ordinary case: 3000 hexes at a scale of 20 give
    // 1,200,000.
    if (__builtin_mul_overflow(std::int64_t(region.landHexCount), scale, &area) ||
        __builtin_mul_overflow(area, scale, &area)) {
        // The squared scale cannot be negative, so the hex count alone decides at which end the
        // result is held.
        return region.landHexCount < 0 ? INT32_MIN : INT32_MAX;  // the scale is squared
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(area, INT32_MIN, INT32_MAX));
}

float GetMilitarySalaries(const Region& region, bool confirmed) {
    return region.militaryPersonnelCost * region.State(StateCopyFromFlag(confirmed)).milspendsalary *
           GovernmentFactor(region.govtype, kGovFactorSalaries);
}

float GetMilitaryOperationsCost(const Region& region, bool confirmed) {
    return region.militaryOperationsCost * region.State(StateCopyFromFlag(confirmed)).milspendmaint;
}

float GetMilitaryIntelligenceCost(const Region& region, bool confirmed) {
    const RegionState& s = region.State(StateCopyFromFlag(confirmed));
    // Just the first term follows the spending setting. The other two are daily amounts taken over
    // a year and are due even when that setting is 0.
    return region.intelligenceCost * s.intelligenceSpending + 365.0f * region.intelligenceFixedCost +
           365.0f * static_cast<float>(region.intelligenceCount) * region.gdpc * 10.0f;
}

float GetIntelligenceUpkeep(const Region& region) {
    // The same amount as the last term of GetMilitaryIntelligenceCost, so the two must change
    // together. The factors are multiplied in another order, so the last bits may differ.
    return static_cast<float>(region.intelligenceCount) * region.gdpc * 10.0f * 365.0f;
}

float GetWorldOrganisationDues(const Region& region, bool force) {
    const bool member = (region.confirmedState.stateFlags & kStateWorldOrgMember) != 0;
    // With force set, a region that is not a member gets the dues it would owe.
    if (!member && !force) return 0.0f;
    // The share of GDP is 2 percent at an integrity of 0 and 1 percent at an integrity of 1.
    return (0.02f - region.worldintegrity * 0.01f) * region.gdp;
}

float GetBondLimit(const Region& region) {
    float v = region.gdp * 0.005f * region.creditrating * region.worldintegrity * region.worldRelations;
    // The debt factor is 2 without debt, 1 when the debt equals the GDP and 0 at twice the GDP. A
    // GDP of 0 makes v 0, so the test also prevents a division by zero.
    if (v > 0.0f) v = v * (2.0f * region.gdp - region.bondDebt - region.loanDebt) / region.gdp;
    // Limits under five million count as none, which also removes the negative values left by too
    // much debt.
    return v >= 5000000.0f ? v : 0.0f;
}

float GetBondInterestRate(const Region& region, std::int32_t termMonths) {
    float debt = region.bondDebt + region.loanDebt;
    // A negative treasury counts as debt on top of bonds and loans.
    if (region.treasury < 0.0f) debt += -region.treasury;
    // Debt without any GDP to carry it costs the highest rate the bounds below allow.
    const float burden = region.gdp > 0.0f ? debt / region.gdp
                                            : (debt > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f);
    const float prime = Market().primerate;
    // Without debt the rate is the prime rate; a debt of 1.5 times the GDP doubles it, as the root
    // of 1 + 3 is 2.
    float rate = prime * RootOrZero(1.0f + 2.0f * burden);
    const float rating = region.creditrating;
    if (rating < 1.0f) {
        const float term = static_cast<float>(termMonths);
        // The constant is 1/12, so the term counts in years, weighted by what the rating lacks to
        // 1. A rating of 0.5 over 12 months gives the root of 1.5, about 1.22.
        rate = rate * RootOrZero(1.0f + (term - rating * term) * 0.083333336f);
    }
    // The two forms meet at a rating of 0.2, where both give prime + 0.3. Below that the ceiling
    // rises to prime + 0.5 at a rating of 0.
    const float ceiling = rating >= 0.2f ? prime + 0.3f : prime + 0.5f - rating;
    // The ceiling is applied last, so it wins over the floor of 0.01 if the two conflict.
    return std::min(std::max(rate, 0.01f), ceiling);
}

float GetProgramBaseCost(const Region& region) { return region.gdpc * 17500.0f; }

float GetProgramLevelCost(const Region& region, std::int32_t level) {
    const float n = static_cast<float>(level);
    // Level 0 costs 20000 times the GDP per head and level 2 costs 40000 times, as the level
    // enters squared.
    return (n * n * 5000.0f + 20000.0f) * region.gdpc;
}

std::int32_t GetProgramLevelDays(std::int32_t level) { return 20 * level + 90; }

namespace {

// 1 + the live regions whose figure (read by `figureOf`) lies before the region's own.
template <class FigureOf>
std::int32_t RankAmongLiveRegions(const Region& region, FigureOf figureOf, bool ascending) {
    const World& world = TheWorld();
    const float own = figureOf(region);
    // Slot 0 is passed over, and the count is held to the last slot so that the loop stays inside
    // the table.
    const int last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    std::int32_t rank = 1;
    for (int slot = 1; slot <= last; ++slot) {
        const Region* other = world.regionsBySlot[slot];
        if (!other || other == &region || !other->IsLive()) continue;
        const float value = figureOf(*other);
        // The comparison is strict, so equal figures share a rank: in descending order 10, 10 and
        // 5 rank 1, 1 and 3.
        if (ascending ? value < own : value > own) ++rank;
    }
    return rank;
}

}  // namespace

std::int32_t GetRankOfField(const Region& region, float Region::*field, bool ascending) {
    return RankAmongLiveRegions(region, [field](const Region& r) { return r.*field; }, ascending);
}

std::int32_t GetRankOfProductField(const Region& region, int product, float ProductRecord::*field, bool ascending) {
    // Ranks start at 1, so 0 marks a product number outside the range.
    if (product < 0 || product >= kProductsUsed) return 0;
    return RankAmongLiveRegions(region, [product, field](const Region& r) { return r.productRecords[product].*field; },
                                ascending);
}

float GetProductPriceLimit(int product) {
    if (product < 0 || product >= kProductsUsed) return 0.0f;
    const WorldMarketProduct& w = Market().products[product];
    return 2.0f * std::max(w.wmfullcost, w.worldPrice);
}

float GetProductPriceFactor(const Region& region, int product) {
    constexpr float kFloor = 3.0f;
    if (product < 0 || product >= kProductsUsed) return kFloor;
    const WorldMarketProduct& w = Market().products[product];
    const float own = region.productRecords[product].unitCost;
    // Without a cost of its own the region has no price to scale: the floor.
    if (!(own > 0.0f)) return kFloor;
    const float dearest = std::max(std::max(own, w.worldPrice), w.wmfullcost);
    // The dearest of the three costs plus a tenth, as a multiple of the region's own. An own cost
    // of 10 against 50 gives 5.5; when the own cost is the dearest the ratio is 1.1 and the floor
    // of 3 applies.
    return std::max(dearest * 1.1f / own, kFloor);
}

std::int32_t GetProductSupplyStatus(const Region& region, int product) {
    if (product < 0 || product >= kProductsUsed) return 0;
    const WorldMarketProduct& w = Market().products[product];
    const ProductRecord& r = region.productRecords[product];
    // Products with either of the two low flags set are judged by supply alone: 1 if purchases are
    // filled to a tenth or more, or if the capacity covers half the demand, and 0 otherwise.
    if (r.flags & 0x3u) return (w.purchaseFillRatio >= 0.1f || 0.5f * r.totalDemand <= r.capacity) ? 1 : 0;
    // When sales are filled to 0.8 or less the cost comparison is skipped, however cheaply the
    // region produces.
    if (w.saleFillRatio <= 0.8f) return 2;
    // The stricter test must come first, because a positive cost that passes it would pass the
    // next one too. At a world price of 100, a cost of 45 gives 4, 70 gives 3 and 90 gives 2.
    if (2.0f * r.unitCost < w.worldPrice) return 4;
    if (1.2f * r.unitCost < w.worldPrice) return 3;
    return 2;
}

}  // namespace vt
