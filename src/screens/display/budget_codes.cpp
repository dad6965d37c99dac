// The display codes of the budget, production and trade pages: the income and expense lines, the
// comparison of the region with the preview record (World::scratchRegion), the product figures
// and ranks, the extra spending lines and their sliders, debt and credit, the trade potential
// between two regions and the leading region of a world ranking. The costs go through the
// budget's routines (regions/budget.h), the figures the daily economy charges; yearly figures
// are divided by the figure scale, daily ones are made yearly first.
//
// Indexes from the layout (a product, an extra spending line, a figure, another region's slot,
// the production panel's product) show nothing outside their arrays.
#include <algorithm>
#include <cstdint>

#include "gui/hap_object.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/interface_state.h"
#include "sim/production.h"
#include "sim/world_market.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kTaxCategories = 8;
constexpr int kExtraSpendingLines = 4;
constexpr int kForeignSpendingLines = 3;  // the extra lines the foreign expense line sums
constexpr int kAllocationLevels = 8;

// The divisor is read from the interface at each use, so a change of scale reaches a figure the
// next time it is shown. ShowEconomyFigure and the preview comparison do not use it.
float Scale() { return TheInterface().figureScale; }

// An unweighted mean over the eight levels. Code 2624 shows it as a number and 2559 as a slider,
// so both must keep taking it from here to agree.
float MeanSocialRating(const Region& r) {
    float sum = 0.0f;
    for (int i = 0; i < kAllocationLevels; ++i) sum += r.socialRatings[i];
    return sum / float(kAllocationLevels);
}

// ---- Income and expense lines ----

float TaxYieldSum(const RegionState& s) {
    float sum = 0.0f;
    for (int i = 0; i < kTaxCategories; ++i) sum += s.taxYields[i];
    return sum;
}

// The line comes from c.id, not from the object's code. otherIncome and interestIncome are daily
// and are multiplied up to a year, while the tax yields and trade income of the pending state are
// taken as yearly and only scaled.
void ShowIncomeLine(RefreshContext& c) {
    const Region& r = *c.region;
    const float scale = Scale();
    switch (c.id) {
        case 1: return c.ShowFloat(r.otherIncome * kDaysPerYear / scale);
        case 2: return c.ShowFloat(TaxYieldSum(r.pendingState) / scale + r.interestIncome * kDaysPerYear / scale);
        case 3: return c.ShowFloat(r.pendingState.tradeIncome / scale);
        case 4:
        case 5: return c.ShowFloat(0.0f);
        default: return c.ShowNothing();
    }
}

void ShowExpenseLine(RefreshContext& c) {
    const Region& r = *c.region;
    const RegionState& s = r.pendingState;
    const float scale = Scale();
    switch (c.id) {
        case 1: {
            // The programme spending is a daily cost and is made yearly here, before the scale is
            // applied to the whole sum.
            float foreign = GetMilitaryIntelligenceCost(r, false) + r.programmeSpending * kDaysPerYear;
            // Each extra line costs its rate times its base: a rate of 0.5 on a base of 200 adds
            // 100. The loop stops after index 2, so the fourth extra line is not part of this sum.
            for (int i = 0; i < kForeignSpendingLines; ++i) foreign += s.spendingRates[i] * r.extraCostBases[i];
            return c.ShowFloat(foreign / scale + GetWorldOrganisationDues(r, false) / scale);
        }
        case 2:
            // The overdraft interest goes in without the days factor, unlike the loan interest
            // beside it: it is already a yearly amount, and ComparedFigure treats it the same way.
            // Multiplying it too would inflate the line.
            return c.ShowFloat(GetSocialSpending(r, -1, false) / scale + r.interestExpense * kDaysPerYear / scale +
                               r.overdraftInterest / scale + r.researchSpending * kDaysPerYear / scale +
                               (r.milFacilityUpkeep + r.indFacilityUpkeep) * kDaysPerYear / scale);
        case 3: return c.ShowFloat(s.productionValue / scale);
        case 4:
            // Only entries 1 and 2 of the research spending count here, each a rate times its own
            // cost base; entry 0 is left out.
            return c.ShowFloat(
                (s.researchSpending[1] * r.researchCostBases[1] + s.researchSpending[2] * r.researchCostBases[2]) /
                scale);
        case 5:
            // Salaries, operations and preparedness are used as yearly amounts, while unit upkeep
            // and dailyCostB are daily and need the days factor.
            return c.ShowFloat(
                (GetMilitarySalaries(r, false) + GetMilitaryOperationsCost(r, false) + r.unitUpkeep * kDaysPerYear) /
                    scale +
                r.dailyCostB * kDaysPerYear / scale + s.preparednessCost / scale);
        default: return c.ShowNothing();
    }
}

// ---- The preview comparison ----

// The six daily costs of the expense total.
float SixDailyCosts(const Region& r) {
    // The sum stays daily, and both callers multiply it by the days of the year. The
    // infrastructure cost is not in it; 2346 and 2347 add or subtract that separately, so
    // including it here would count it twice.
    return r.programmeSpending + r.dailyCostB + r.unitUpkeep + r.researchSpending + r.milFacilityUpkeep +
           r.indFacilityUpkeep;
}

// The same formula runs on the region and on the preview record, and only the order of the two
// results matters, so no figure scale is applied. A change to a term must be made here once to
// hold for both sides.
float ComparedFigure(std::int32_t code, const Region& r) {
    const RegionState& s = r.pendingState;
    switch (code) {
        case 2345:
            return r.otherIncome * kDaysPerYear + s.tradeIncome + s.budgetIncome + r.interestIncome * kDaysPerYear;
        case 2346:
            return (r.infrastructureCost + r.interestExpense) * kDaysPerYear + s.productionValue + s.budgetExpenses +
                   r.overdraftInterest + SixDailyCosts(r) * kDaysPerYear;
        case 2347:
            // This is the balance of 2345 and 2346 in one expression, with budgetBalance in the
            // place of the separate budget, trade and production terms. Costs added in 2346 are
            // subtracted here, the overdraft interest again without the days factor.
            return (r.otherIncome + r.interestIncome - r.interestExpense - r.infrastructureCost) * kDaysPerYear +
                   s.budgetBalance - r.overdraftInterest - SixDailyCosts(r) * kDaysPerYear;
        // The day's result stays daily, which does no harm because it is only compared with the
        // same figure of the other record.
        default: return r.dayRevenue - r.dayExpense;  // 2357
    }
}

// The arrow: hidden while the preview equals the region, lit when the preview is larger.
void ShowPreviewArrow(RefreshContext& c) {
    c.StateOnly();
    const Region* preview = TheWorld().scratchRegion;
    if (!preview) return void(c.visible = false);
    const float own = ComparedFigure(c.object->obData, *c.region);
    const float previewed = ComparedFigure(c.object->obData, *preview);
    // With 100 for the region and 120 in the preview the arrow is visible and lit; with 80 it is
    // visible and unlit. For the expense code 2346 a lit arrow therefore means higher costs.
    c.visible = own != previewed;
    c.selected = own < previewed;
}

// ---- Economy figures ----

// The figures B, A, D, C, in the order the indicator row shows them.
const float* OrderedFigure(const Region& r, std::int32_t n) {
    // A pointer is returned so that an index outside 0..3 (null) can be told apart from a figure
    // that is zero.
    switch (n) {
        case 0: return &r.figureB;
        case 1: return &r.figureA;
        case 2: return &r.figureD;
        case 3: return &r.figureC;
        default: return nullptr;
    }
}

void ShowEconomyFigure(RefreshContext& c) {
    const Region& r = *c.region;
    switch (c.object->obData) {
        case 2217: return c.ShowFloat(r.figureA + r.figureB + r.figureC + r.figureD);
        case 2292: return c.ShowFloat(r.figureE);
        // The change of the debt since the start value was taken: negative once the region owes
        // less than it did then.
        case 2294: return c.ShowFloat(r.loanDebt - r.debtAtStart);
        case 2564: return c.ShowInt(r.valueA);
        case 2557: {
            // This figure belongs to the world market, not to the region, and shows nothing while
            // there is no market.
            const WorldMarket* market = TheWorld().worldMarket;
            if (!market) return c.ShowNothing();
            return c.ShowFloat(market->referenceGdpc);
        }
        case 2624: return c.ShowFloat(MeanSocialRating(r));
        default: return c.ShowNothing();
    }
}

void ShowEconomyState(RefreshContext& c) {
    c.StateOnly();
    const Region& r = *c.region;
    switch (c.object->obData) {
        case 2455: {
            const float* figure = OrderedFigure(r, c.id);
            // An index without a figure hides the object just as a zero or negative figure does.
            c.visible = figure && *figure > 0.0f;
            return;
        }
        // The frame numbers do not follow the size of the debt: 5000 picks frame 0, two billion
        // frame 1, and 1000 or less frame 2.
        case 2548:
            // The debt's picture: heavy above a billion, some above a thousand, none below.
            return c.SetBitmapFrame(r.loanDebt > 1e9f ? 1 : r.loanDebt > 1000.0f ? 0 : 2);
        default: c.visible = r.popminreserve < 2500.0f; return;  // 2627
    }
}

void ShowEconomySlider(RefreshContext& c) {
    c.StateOnly();
    const Region& r = *c.region;
    switch (c.object->obData) {
        case 2559: {
            const float mean = MeanSocialRating(r);
            // The first argument is the top of the slider and the second its position. The tooltip
            // gets the same mean, so the text and the slider cannot differ.
            c.SetSliderRange(1.0f, mean);
            return c.SetPercentToolTip(mean);
        }
        case 2560:
            c.SetSliderRange(1.0f, r.creditrating);
            return c.SetPercentToolTip(r.creditrating);
        default: {  // 2561
            const WorldMarket* market = TheWorld().worldMarket;
            // The top is three times the reference output per head, so a region exactly at the
            // reference has a value of one third of the top. Without a market the slider is left
            // as it was.
            if (market) c.SetSliderRange(market->referenceGdpc * 3.0f, r.gdpc);
            return;
        }
    }
}

// ---- Products ----

void ShowProductShortfall(RefreshContext& c) {
    // A negative product means the context has none. The test must stay ahead of the record
    // lookup, which uses the product as an index.
    const int p = c.ContextProduct();
    if (p < 0) return c.Hide();
    const Region& r = *c.region;
    const ProductRecord& pr = r.productRecords[p];
    const float scale = Scale();
    switch (c.object->obData) {
        // With capacity 100, production 70 and a production level of 0.8, this shows 30 of unused
        // capacity, while 2221 shows 10, the gap to the level asked for. Both stop at zero when
        // production is higher.
        case 2220: return c.ShowFloat(std::max(pr.capacity - pr.production, 0.0f) / scale);
        case 2221:
            return c.ShowFloat(
                std::max(r.pendingState.productSettings[p].productionLevel * pr.capacity - pr.production, 0.0f) / scale);
        default: return c.ShowFloat(std::max(pr.totalDemand - pr.upkeepUse, 0.0f) / scale);  // 2222
    }
}

// 2260: the supply icon with its word as tip; 2261: the word, hidden at the ordinary status.
void ShowSupplyStatus(RefreshContext& c) {
    const int p = c.ContextProduct();
    if (p < 0) return c.Hide();
    constexpr std::int32_t kOrdinarySupply = 2;
    const std::int32_t status = GetProductSupplyStatus(*c.region, p);
    if (c.object->obData == 2261) {
        // The word is set even when it is hidden; only visibility depends on the status.
        c.visible = status != kOrdinarySupply;
        return c.ShowText(LocalizedText("proicons", status));
    }
    c.StateOnly();
    c.SetBitmapFrame(status);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("proicons", status), 0);
}

void ShowRank(RefreshContext& c) {
    const Region& r = *c.region;
    const std::int32_t code = c.object->obData;
    // These two ranks concern the region as a whole and are answered before the product is looked
    // up. Below that test they would be hidden whenever no product is in context.
    if (code == 2522) return c.ShowInt(GetRankOfField(r, &Region::techlevel, false));
    if (code == 2558) return c.ShowInt(GetRankOfField(r, &Region::gdpc, false));
    const int p = c.ContextProduct();
    if (p < 0) return c.Hide();
    switch (code) {
        case 2301: return c.ShowInt(GetRankOfProductField(r, p, &ProductRecord::netExport, true));
        case 2302: return c.ShowInt(GetRankOfProductField(r, p, &ProductRecord::netExport, false));
        case 2303: return c.ShowInt(GetRankOfProductField(r, p, &ProductRecord::production, false));
        default: return c.ShowInt(GetRankOfProductField(r, p, &ProductRecord::upkeepUse, false));  // 2304
    }
}

// 2409: with obUdef 0 marked at the lowest price level, else at the highest the region allows.
void ShowPriceLevelMark(RefreshContext& c) {
    c.StateOnly();
    const int p = c.ContextProduct();
    if (p < 0) return void(c.visible = false);
    const float level = c.region->pendingState.productSettings[p].priceFactor;
    // The low mark allows for rounding by accepting anything up to 0.01. The high mark also holds
    // when the level lies above what the region now allows, not only when the two are equal.
    c.stateBit6 = c.object->obUdef != 0 ? GetProductPriceFactor(*c.region, p) <= level : level <= 0.01f;
}

// ---- Extra spending lines ----

void ShowExtraSpending(RefreshContext& c) {
    const Region& r = *c.region;
    const std::int32_t code = c.object->obData;
    // These three codes only set state and the others write a number, so an index outside the
    // lines has to end differently for each kind: state only for the marks and the slider, nothing
    // shown for the numbers.
    const bool mark = code == 2355 || code == 2361 || code == 2362;
    if (c.id < 0 || c.id >= kExtraSpendingLines) {
        if (mark) return void(c.StateOnly());
        return c.ShowNothing();
    }
    const float level = r.pendingState.spendingRates[c.id];
    const float base = r.extraCostBases[c.id];
    switch (code) {
        // The cost at the current level, where 2358 shows it at level 1: a base of 300 at level
        // 1.5 gives 450 here and 300 there, before scaling.
        case 2329: return c.ShowFloat(base * level / Scale());
        case 2358: return c.ShowFloat(base / Scale());
        case 2330: return c.ShowFloat(level);
        case 2355:
            c.StateOnly();
            return c.SetSliderRange(2.0f, level);
        case 2361:
            c.StateOnly();
            // The limit of 2.0 is the top of the slider in 2355, and 2362 marks the other end at
            // zero. If the slider's top changes, this limit must change with it.
            c.stateBit6 = level >= 2.0f;
            return;
        default:  // 2362
            c.StateOnly();
            c.stateBit6 = level <= 0.0f;
            return;
    }
}

// ---- Trade potential ----

void ShowTradePotential(RefreshContext& c) {
    const World& world = TheWorld();
    const Region* other = world.RegionAtSlot(c.id);
    if (!other) return c.ShowNothing();
    const Region& r = *c.region;
    // The smaller market of the two: the lower population and the lower output per head.
    const float p = std::min(r.refpopulation, other->refpopulation);
    const float g = std::min(r.gdpc, other->gdpc);
    // The products below are daily amounts; this one factor makes them yearly and applies the
    // figure scale.
    const float yearly = kDaysPerYear / Scale();
    const std::int32_t udef = c.object->obUdef;
    switch (c.object->obData) {
        case 2426: {
            // With p 1000 and g 10, obUdef 0 gives 20 a day, 1 gives 10, and 2 or 3 give 5.
            // Another obUdef shows a zero here, whereas 2430 shows nothing.
            const float share = udef == 0 ? 0.002f : udef == 1 ? 0.001f : udef == 2 || udef == 3 ? 0.0005f : 0.0f;
            return c.ShowFloat(p * g * share * yearly);
        }
        case 2430:
            if (udef == 0) return c.ShowFloat(p * g * 0.01f * yearly);
            if (udef == 1) return c.ShowFloat(p * g * 4.0f * 0.01f * yearly);
            return c.ShowNothing();
        // This one does not use the smaller market: it takes the other region's population and
        // this region's output per head, so the result depends on which of the two is being
        // viewed.
        case 2432: return c.ShowFloat(other->refpopulation * r.gdpc * 0.001f * yearly);
        default: {  // 2372: only a region of its own with allies in play trades as a bloc
            const bool bloc = r.parentregion == 0 && r.confirmedState.alliedSet.Intersects(world.activeRegions);
            return c.ShowFloat(bloc ? p * g * 0.0001f * yearly : 0.0f);
        }
    }
}

// ---- The world leader ----

// The figure of ranking `field` (10..13 for the production panel's product, 20..26 the region's
// own figures), or false for a ranking that does not exist.
bool LeaderFigure(std::int32_t field, const Region& r, float& out) {
    const std::int32_t product = TheInterface().selectedProductionItem;
    if (field >= 10 && field <= 13) {
        // Only rankings 10..13 need a product, so the check sits inside this branch and the region
        // rankings work with none selected.
        if (product < 0 || product >= kProductsUsed) return false;
        const ProductRecord& pr = r.productRecords[product];
        // Ranking 10 negates the net export because the caller looks for the largest value: a net
        // export of -40 becomes 40, and the biggest net importer leads.
        out = field == 10 ? -pr.netExport : field == 11 ? pr.netExport : field == 12 ? pr.production : pr.upkeepUse;
        return true;
    }
    switch (field) {
        case 20: out = r.civapproval; return true;
        case 21: out = r.milapproval; return true;
        case 22: out = r.treasury; return true;
        case 23: out = r.loanDebt; return true;
        case 24: out = r.gdpc; return true;
        case 25: out = r.refpopulation; return true;
        case 26: out = r.techlevel; return true;
        default: return false;
    }
}

void ShowWorldLeader(RefreshContext& c) {
    const World& world = TheWorld();
    Region* leader = nullptr;
    // Starting from zero means only a positive figure can lead; if no region has one, the object
    // is hidden. The strict comparison below leaves a tie with the lower slot.
    float best = 0.0f;
    const std::int32_t last = world.simulation.LastRegionSlot();
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        float value = 0.0f;
        // A ranking that does not exist fails for every region, so it ends with no leader and a
        // hidden object.
        if (!region || region->regionType == kRegionEmpty || !LeaderFigure(c.id, *region, value)) continue;
        if (value > best) {
            best = value;
            leader = region;
        }
    }
    if (!leader) return c.Hide();
    c.ShowText(leader->GetDisplayName(0));
}

}  // namespace

// Several handlers treat their last code as the default branch, such as 2222, 2304, 2357 and 2627.
// A code added to one of these lists without a case of its own would silently show that default's
// figure. The handlers behind NeedsRegion use c.region without testing it.
void RegisterBudgetCodes(DisplayCodeTable& table) {
    table.Register(2217, NeedsRegion<ShowEconomyFigure>);
    for (std::int32_t code : {2220, 2221, 2222}) table.Register(code, NeedsRegion<ShowProductShortfall>);
    for (std::int32_t code : {2260, 2261}) table.Register(code, NeedsRegion<ShowSupplyStatus>);
    table.Register(2292, NeedsRegion<ShowEconomyFigure>);
    table.Register(2294, NeedsRegion<ShowEconomyFigure>);
    for (std::int32_t code : {2301, 2302, 2303, 2304, 2522, 2558}) table.Register(code, NeedsRegion<ShowRank>);
    for (std::int32_t code : {2329, 2330, 2355, 2358, 2361, 2362}) table.Register(code, NeedsRegion<ShowExtraSpending>);
    for (std::int32_t code : {2345, 2346, 2347, 2357}) table.Register(code, NeedsRegion<ShowPreviewArrow>);
    for (std::int32_t code : {2372, 2426, 2430, 2432}) table.Register(code, NeedsRegion<ShowTradePotential>);
    table.Register(2409, NeedsRegion<ShowPriceLevelMark>);
    for (std::int32_t code : {2455, 2548, 2627}) table.Register(code, NeedsRegion<ShowEconomyState>);
    table.Register(2477, NeedsRegion<ShowIncomeLine>);
    table.Register(2478, NeedsRegion<ShowExpenseLine>);
    // The leader is found by walking all region slots and never reads c.region, so this handler is
    // registered directly.
    table.Register(2546, ShowWorldLeader);
    for (std::int32_t code : {2557, 2564, 2624}) table.Register(code, NeedsRegion<ShowEconomyFigure>);
    for (std::int32_t code : {2559, 2560, 2561}) table.Register(code, NeedsRegion<ShowEconomySlider>);
}

}  // namespace vt
