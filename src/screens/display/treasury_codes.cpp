// The display codes of the treasury department: budget lines, the tax and social spending sliders
// with their captions and tool-tips, the military cost lines, bonds and the world organisation's
// figures. The player's own settings are read from the pending copy, so a slider shows a change
// before its command executes; the costs go through the budget's own routines (regions/budget.h),
// the figures the daily economy charges. Yearly figures are divided by the figure scale, daily
// ones are made yearly first.
//
// Arrays indexed by the context id (tax rates and yields, social categories, daily costs) show
// nothing outside their entries. A bond row's id is a trade-item word of the interface's handle
// table, resolved under the trade lock and only to a bond still in the World's list.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "screens/bond_rows.h"
#include "screens/display/display_refresh.h"
#include "screens/interface_state.h"
#include "sim/production.h"
#include "sim/world_market.h"
#include "units/interface_handle.h"
#include "world/checked_table.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kTaxCategories = 8;
constexpr int kSocialCategories = 8;
constexpr int kExtraSpendingLines = 3;        // the extra spending lines of the foreign costs
constexpr std::uint32_t kBondActionsPending = kStateBondRepayRequest | kStateBondIssued;
constexpr float kHighestBondRate = 0.5f;
constexpr float kLowestBondRating = 0.1f;
constexpr float kSmallestBondLimit = 5000000.0f;
constexpr std::int32_t kBondTermMonths = 12;
constexpr std::int32_t kTopOpinionWord = 6;


float Scale() { return TheInterface().figureScale; }

// The region's daily costs as the budget's eight lines: the five unit spending lines, the
// construction money, then the military and the industrial facility upkeep. Null outside them.
const float* DailyCost(const Region& r, std::int32_t line) {
    if (line >= 0 && line < 5) return &r.unitSpending[line];
    switch (line) {
        case 5: return &r.constructionSpending;
        case 6: return &r.milFacilityUpkeep;
        case 7: return &r.indFacilityUpkeep;
        default: return nullptr;
    }
}


// ---- Military costs ----

float MilitaryTotal(const Region& r) {
    const RegionState& s = r.pendingState;
    return GetMilitaryIntelligenceCost(r, false) + GetMilitarySalaries(r, false) + GetMilitaryOperationsCost(r, false) +
           s.preparednessCost + kDaysPerYear * r.unitUpkeep + kDaysPerYear * r.dailyCostB;
}

void ShowMilitaryFigure(RefreshContext& c) {
    const Region& r = *c.region;
    const RegionState& s = r.pendingState;
    const float scale = Scale();
    switch (c.object->obData) {
        case 888: return c.ShowFloat(r.militaryPersonnelCost / scale);
        case 889: return c.ShowFloat(s.milspendsalary * r.militaryPersonnelCost / scale);
        case 898: return c.ShowFloat(r.militaryOperationsCost / scale);
        case 899: return c.ShowFloat(s.milspendmaint * r.militaryOperationsCost / scale);
        case 908: return c.ShowFloat(MilitaryTotal(r) / scale);
        case 960:
            return c.ShowFloat(
                (GetMilitarySalaries(r, false) + GetMilitaryOperationsCost(r, false) + kDaysPerYear * r.unitUpkeep) /
                scale);
        case 961: return c.ShowFloat(r.dailyCostB * kDaysPerYear / scale);
        default: return c.ShowNothing();
    }
}

void ShowMilitarySlider(RefreshContext& c) {
    c.StateOnly();
    const RegionState& s = c.region->pendingState;
    c.SetSliderRange(2.0f, c.object->obData == 893 ? s.milspendsalary : s.milspendmaint);
}

// ---- Budget lines ----

// 903: the share of social spending in everything the region spends in a year.
void ShowSocialShare(RefreshContext& c) {
    const Region& r = *c.region;
    const RegionState& s = r.pendingState;
    const float daily = r.programmeSpending + r.dailyCostB + r.unitUpkeep + r.researchSpending + r.milFacilityUpkeep +
                        r.indFacilityUpkeep + r.infrastructureCost + r.interestExpense;
    const float total = s.budgetExpenses + s.productionValue + r.overdraftInterest + kDaysPerYear * daily;
    // A region that spends nothing has no share to show.
    if (total == 0.0f) return c.ShowNothing();
    c.ShowFloat(GetSocialSpending(r, -1, false) / total);
}

void ShowBudgetLine(RefreshContext& c) {
    const Region& r = *c.region;
    const RegionState& s = r.pendingState;
    const float scale = Scale();
    switch (c.object->obData) {
        case 902:
        case 968: return c.ShowFloat(GetSocialSpending(r, -1, false) / scale);
        case 906: {
            float sum = 0.0f;
            for (float base : r.socialCosts) sum += base;
            return c.ShowFloat(sum / scale);
        }
        case 910: {
            float sum = 0.0f;
            for (int i = 0; i < kTaxCategories; ++i) sum += s.taxYields[i];
            return c.ShowFloat(sum / scale);
        }
        case 916: return c.ShowFloat(TheInterface().editedAmount / scale);
        case 924: return c.ShowFloat(TheInterface().editedAmount);
        case 963: {
            float extra = 0.0f;
            for (int i = kExtraSpendingLines - 1; i >= 0; --i) extra += s.spendingRates[i] * r.extraCostBases[i];
            return c.ShowFloat((extra + kDaysPerYear * r.programmeSpending + GetMilitaryIntelligenceCost(r, false)) / scale);
        }
        case 966: return c.ShowFloat(GetWorldOrganisationDues(r, false) / scale);
        case 969: return c.ShowFloat(r.researchSpending * kDaysPerYear / scale);
        case 970: return c.ShowFloat((r.indFacilityUpkeep + r.milFacilityUpkeep) * kDaysPerYear / scale);
        case 972: return c.ShowFloat(r.interestExpense * kDaysPerYear / scale);
        case 973: return c.ShowFloat(std::max(0.0f, (r.dayExpense - r.dayRevenue) * kDaysPerYear) / scale);
        case 981: return c.ShowFloat(r.otherIncome * kDaysPerYear / scale);
        case 984: return c.ShowFloat(r.interestIncome * kDaysPerYear / scale);
        case 985: return c.ShowFloat(std::max(0.0f, (r.dayRevenue - r.dayExpense) * kDaysPerYear) / scale);
        case 986: return c.ShowFloat(r.overdraftInterest / scale);
        default: return c.ShowNothing();
    }
}

// 907: one of the daily cost lines, yearly.
void ShowDailyCostLine(RefreshContext& c) {
    const float* cost = DailyCost(*c.region, c.id);
    if (!cost) return c.ShowNothing();
    c.ShowFloat(*cost * kDaysPerYear / Scale());
}

// ---- Social spending ----

void ShowSocialFigure(RefreshContext& c) {
    const Region& r = *c.region;
    if (c.id < 0 || c.id >= kSocialCategories) return c.ShowNothing();
    const int k = c.id;
    switch (c.object->obData) {
        case 915: return c.ShowFloat(r.socialRatings[k]);
        case 917: return c.ShowFloat(r.socialCosts[k] / Scale());
        default: return c.ShowFloat(GetSocialSpending(r, k, false) / Scale());  // 919, 932
    }
}

void ShowSocialSlider(RefreshContext& c) {
    c.StateOnly();
    const Region& r = *c.region;
    switch (c.object->obData) {
        case 904: return c.SetSliderRange(2.0f, GetAverageSocialSpending(r));
        case 905: {
            const float* level = CheckedEntry(r.socialRatings, c.id);
            if (!level) return;
            c.SetSliderRange(1.5f, *level);
            return c.SetPercentToolTip(*level);
        }
        default: {  // 918
            const float* level = CheckedEntry(r.pendingState.socialSpending, c.id);
            if (level) c.SetSliderRange(2.0f, *level);
            return;
        }
    }
}

// ---- Taxes ----

void ShowTaxFigure(RefreshContext& c) {
    const RegionState& s = c.region->pendingState;
    if (c.id < 0 || c.id >= kTaxCategories) return c.ShowNothing();
    if (c.object->obData == 925) return c.ShowFloat(s.taxRates[c.id]);
    c.ShowFloat(s.taxYields[c.id] / Scale());  // 928, 974
}

// 912: the overall rate; 913 and 926: one rate within its ceiling (913 with its tip).
void ShowTaxSlider(RefreshContext& c) {
    c.StateOnly();
    const Region& r = *c.region;
    if (c.object->obData == 912) {
        const float rate = GetOverallTaxRate(r, false);
        c.SetSliderRange(1.0f, rate);
        return c.SetPercentToolTip(rate);
    }
    const float* cap = CheckedEntry(kTaxRateCaps, c.id);
    if (!cap) return;
    const float rate = r.pendingState.taxRates[c.id];
    c.SetSliderRange(*cap, rate);
    if (c.object->obData == 913) c.SetPercentToolTip(rate);
}

// Captions: 920 and 931 name a social category, 923 and 933 a tax; 921 and 927 are their icons.
void ShowCategoryWord(RefreshContext& c) {
    const std::int32_t code = c.object->obData;
    const char* list = code == 920 || code == 921 || code == 931 ? "socialst" : "taxest";
    if (code == 921 || code == 927) {
        c.StateOnly();
        if (c.id < 0 || c.id >= kSocialCategories) return;
        c.SetBitmapFrame(c.id);
        HapObject::SetToolTip(c.object, LocalizedTextOrEmpty(list, c.id), 0);
        return;
    }
    c.ShowText(LocalizedText(list, c.id));
}

// 929 the tax page of the category (all taxes for id -1, none below), 930 the social page (all
// categories for any id below 0).
void ShowCategoryPage(RefreshContext& c) {
    c.StateOnly();
    const bool taxes = c.object->obData == 929;
    if (taxes && c.id < -1) return;
    const char* page = taxes ? (c.id < 0 ? "TRE2_1B" : "TRE2_1B1") : (c.id < 0 ? "TRE2_2B" : "TRE2_2B1");
    ShowHap(page, 0, c.object, kKeepCurrent, 0);
}

// ---- Bonds ----

// 938: the bond button, while the local region may issue a bond.
void ShowBondIssue(RefreshContext& c) {
    c.StateOnly();
    const World& world = TheWorld();
    const Region* local = world.localRegion;
    c.visible = local && world.worldMarket && !(local->pendingState.stateFlags & kBondActionsPending) &&
                GetBondInterestRate(*local, kBondTermMonths) < kHighestBondRate &&
                local->creditrating > kLowestBondRating && GetBondLimit(*local) >= kSmallestBondLimit &&
                world.gameSetup.initialfunds != 0;
}

void ShowBondRow(RefreshContext& c) {
    TradeItem bond{};
    const bool found = BondOfRow(c.id, bond);
    const std::int32_t code = c.object->obData;
    if (code == 939) {
        // The repay button, while the treasury covers what the bond still owes.
        c.StateOnly();
        const Region& r = *c.region;
        c.visible = found && !(r.pendingState.stateFlags & kStateBondRepayRequest) &&
                    bond.amount + bond.arrears < r.treasury;
        return;
    }
    if (!found) return c.ShowNothing();
    switch (code) {
        case 941: {
            const WorldMarket* market = TheWorld().worldMarket;
            if (bond.rate > 0.0f) return c.ShowFloat(bond.rate);
            if (!market) return c.ShowNothing();
            return c.ShowFloat(market->primerate - bond.rate);
        }
        case 942: return c.ShowFloat(bond.amount);
        default: return c.ShowText(GameDate(bond.maturityDate).FormatNumeric());  // 943
    }
}

void ShowBondFigure(RefreshContext& c) {
    const Region& r = *c.region;
    switch (c.object->obData) {
        case 947: return c.ShowInt(r.bondSerial);
        case 949: return c.ShowFloat(GetBondInterestRate(r, kBondTermMonths));
        default: return c.ShowFloat(GetBondLimit(r));  // 948, 2293
    }
}

// 950: a bond's maturity if issued today: the same day a year on (29 February becomes the 28th).
void ShowDateInAYear(RefreshContext& c) {
    GameDate date(TheWorld().simulation.currentDate);
    date.year = std::int16_t(date.year + 1);
    date.day = std::uint8_t(std::min<int>(date.day, date.DaysInMonth()));
    date.ComputeDayNumber();
    c.ShowInt(std::int32_t(date.dayNumber));
}

// ---- The world organisation ----

void ShowWorldOrganisationFigure(RefreshContext& c) {
    const Region& r = *c.region;
    const World& world = TheWorld();
    switch (c.object->obData) {
        case 992: {
            const std::int32_t word = std::clamp(TruncateToInt32(r.worldintegrity * 8.0f), 0, kTopOpinionWord);
            return c.ShowText(LocalizedText("wmopinion", word));
        }
        case 993: return c.ShowFloat(r.domsubsidyrating);
        case 994: return c.ShowFloat(GetWorldOrganisationDues(r, true));
        case 995: {
            std::int32_t members = 0;
            const std::int32_t last = world.simulation.LastRegionSlot();
            for (std::int32_t slot = 1; slot <= last; ++slot) {
                const Region* other = world.RegionAtSlot(slot);
                if (other && other->regionType != kRegionDefunct &&
                    (other->pendingState.stateFlags & kStateWorldOrgMember))
                    ++members;
            }
            return c.ShowInt(members);
        }
        default: {  // 996
            const Region* bank = world.RegionAtSlot(0);
            if (!bank) return c.ShowNothing();
            return c.ShowFloat(bank->treasury);
        }
    }
}

}  // namespace

void RegisterTreasuryCodes(DisplayCodeTable& table) {
    for (std::int32_t code : {888, 889, 898, 899, 908, 960, 961}) table.Register(code, NeedsRegion<ShowMilitaryFigure>);
    for (std::int32_t code : {893, 900}) table.Register(code, NeedsRegion<ShowMilitarySlider>);
    for (std::int32_t code : {902, 906, 910, 916, 924, 963, 966, 968, 969, 970, 972, 973, 981, 984, 985, 986})
        table.Register(code, NeedsRegion<ShowBudgetLine>);
    table.Register(903, NeedsRegion<ShowSocialShare>);
    for (std::int32_t code : {904, 905, 918}) table.Register(code, NeedsRegion<ShowSocialSlider>);
    table.Register(907, NeedsRegion<ShowDailyCostLine>);
    for (std::int32_t code : {912, 913, 926}) table.Register(code, NeedsRegion<ShowTaxSlider>);
    for (std::int32_t code : {915, 917, 919, 932}) table.Register(code, NeedsRegion<ShowSocialFigure>);
    for (std::int32_t code : {920, 921, 923, 927, 931, 933}) table.Register(code, ShowCategoryWord);
    for (std::int32_t code : {925, 928, 974}) table.Register(code, NeedsRegion<ShowTaxFigure>);
    for (std::int32_t code : {929, 930}) table.Register(code, ShowCategoryPage);
    table.Register(938, ShowBondIssue);
    for (std::int32_t code : {939, 941, 942, 943}) table.Register(code, NeedsRegion<ShowBondRow>);
    for (std::int32_t code : {947, 948, 949, 2293}) table.Register(code, NeedsRegion<ShowBondFigure>);
    table.Register(950, ShowDateInAYear);
    for (std::int32_t code : {992, 993, 994, 995, 996}) table.Register(code, NeedsRegion<ShowWorldOrganisationFigure>);
}

}  // namespace vt
