// A region's yearly budget (tax yields, trade income and purchases, expenses) and the small cost
// and rate formulas that the daily economy, the cabinet reviews, the bond commands and the game
// screens share.
//
// `confirmed` picks the state copy: false the pending copy (the local player's choices), true
// the confirmed copy (the shared state).
#pragma once

#include <cstdint>

namespace vt {

struct Region;
struct ProductRecord;

// ---- Government factors: one row of 65 per government type ----

// Ceilings of the eight tax rates and of the extra rate, the table the tax controls, the budget,
// the setting commands and the cabinet's finance review share.
inline constexpr float kTaxRateCaps[8] = {0.65f, 0.65f, 0.65f, 0.65f, 0.5f, 0.099f, 0.08f, 0.099f};
inline constexpr float kExtraTaxRateCap = 0.05f;

inline constexpr int kGovernmentTypes = 8;
inline constexpr int kGovernmentFactorColumns = 65;

// Columns the economy reads.
inline constexpr int kGovFactorSalaries = 0;
inline constexpr int kGovFactorPrice = 1;
inline constexpr int kGovFactorGdpGrowth = 2;
inline constexpr int kGovFactorUnitProduction = 5;
inline constexpr int kGovFactorAlert = 6;
inline constexpr int kGovFactorPreparedness = 7;
inline constexpr int kGovFactorMood = 8;
inline constexpr int kGovFactorRecruitment = 9;
inline constexpr int kGovFactorDemand = 10;       // + product
inline constexpr int kGovFactorProduction = 22;   // + product

extern const float GovernmentFactors[kGovernmentTypes][kGovernmentFactorColumns];

// The factor of `column` for a government type. A type outside 0..7 (it comes from data files and
// game images) reads the row of type 0.
float GovernmentFactor(std::uint32_t govtype, int column);

// ---- The budget ----
// Region::ComputeBudget(confirmed) and Region::ComputeSocialCosts() are members of the region
// (regions/region.h); this file builds them.

// The military preparedness cost of the copy, from its DEFCON.
void ComputeMilitaryPreparedness(Region& region, bool confirmed);

// ---- Rates ----

float GetOverallTaxRate(const Region& region, bool confirmed);
// Posts the tax commands that bring the pending copy's overall rate to `target`.
void SetOverallTaxRate(const Region& region, float target);
float GetAverageSocialSpending(const Region& region);
// Posts the social spending commands that bring the pending copy's mean level to `target`.
void SetAllSocialSpending(const Region& region, float target);

// ---- Costs ----

// Spending on social category `category` (base cost x level); a negative category sums all eight.
float GetSocialSpending(const Region& region, int category, bool confirmed);
std::int32_t GetLandArea(const Region& region);
float GetMilitarySalaries(const Region& region, bool confirmed);
float GetMilitaryOperationsCost(const Region& region, bool confirmed);
float GetMilitaryIntelligenceCost(const Region& region, bool confirmed);
float GetIntelligenceUpkeep(const Region& region);
float GetWorldOrganisationDues(const Region& region, bool force);
float GetBondLimit(const Region& region);
float GetBondInterestRate(const Region& region, std::int32_t termMonths);
float GetProgramBaseCost(const Region& region);
float GetProgramLevelCost(const Region& region, std::int32_t level);
std::int32_t GetProgramLevelDays(std::int32_t level);

// 1 + the number of live regions whose `field` is greater than this region's (smaller when
// `ascending`).
std::int32_t GetRankOfField(const Region& region, float Region::*field, bool ascending);
// The same over one product's figure of the regions' product records; 0 (no rank) for a product
// without a record.
std::int32_t GetRankOfProductField(const Region& region, int product, float ProductRecord::*field, bool ascending);

// ---- Products ----

float GetProductPriceLimit(int product);
float GetProductPriceFactor(const Region& region, int product);
// 0..4: how well the region is supplied with the product.
std::int32_t GetProductSupplyStatus(const Region& region, int product);

}  // namespace vt
