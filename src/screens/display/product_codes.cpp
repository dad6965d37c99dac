// The display codes of the economy panels: the production and trade panels of one product (its
// record, the player's trade settings in the pending copy, the world market's price and fill
// ratios), the region's budget totals beside them, and the sliders of those settings. Figures the
// region keeps per year are divided by the figure scale (365 with "dayannual:"), daily ones are
// first made yearly. They only read: the sliders' changes are posted by the change handler.
//
// The product is the context id. Only products 0..10 have records: any other index hides the
// object (code 351 shows the treasury from 12 on), so a layout value never reads past them.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/list_box_seams.h"
#include "gui/slider.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "regions/trade_item_list.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/production.h"
#include "sim/world_market.h"
#include "units/unit_class.h"
#include "world/checked_table.h"
#include "world/float_convert.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kSwitchesShift = 8;  // four switches in bits 8..11 of the pending flag word
constexpr int kSwitchCount = 4;
constexpr std::uint32_t kTradeFlagImport = 0x4;
constexpr int kFirstTreasuryIndex = 12;       // 351 shows the treasury from this index on
constexpr int kNoDemandPhrase = 43, kCoveredUsePhrase = 79;
constexpr int kTopLevelWord = 2;              // the last of the three import and export words

float Scale() { return TheInterface().figureScale; }

const WorldMarketProduct* MarketProduct(int p) {
    const WorldMarket* market = TheWorld().worldMarket;
    return market && p >= 0 && p < kProductsUsed ? &market->products[p] : nullptr;
}

// The float shown, lit (selected) when it is below 0.
void ShowSigned(RefreshContext& c, float value) {
    c.ShowFloat(value);
    c.selected = value < 0.0f;
}

// ---- Region figures (no product) ----

void ShowRegionFigure(RefreshContext& c) {
    const Region& r = *c.region;
    const RegionState& s = r.pendingState;
    const float scale = Scale();
    switch (c.object->obData) {
        case 320: return c.ShowFloat(r.dayExpense);
        case 321: return c.ShowFloat(r.dayRevenue);
        case 326:
        case 965: return c.ShowFloat(s.productionValue / scale);
        case 327: return c.ShowFloat(r.indFacilityUpkeep * kDaysPerYear / scale);
        case 328:
        case 982: return c.ShowFloat(s.tradeIncome / scale);
        case 411: return c.ShowFloat(r.populationFigure);
        case 413: {
            float sum = 0.0f;
            for (float base : r.researchCostBases) sum += base;
            return c.ShowFloat(sum / scale);
        }
        case 414: return c.ShowFloat(r.infrastructureCost * kDaysPerYear / scale);
        case 776: return c.ShowFloat(GetIntelligenceUpkeep(r) / scale);
        case 777: return c.ShowFloat(r.intelligenceFixedCost * kDaysPerYear / scale);
        case 780: return c.ShowFloat(r.programmeSpending * kDaysPerYear / scale);
        default: return c.ShowNothing();
    }
}

// 300: lit once the debt is below the debt of the game's start, shown while it differs.
void ShowDebtChange(RefreshContext& c) {
    c.StateOnly();
    const Region& r = *c.region;
    c.visible = r.loanDebt != r.debtAtStart;
    c.selected = r.loanDebt < r.debtAtStart;
}

// 633: a religion's share of the population.
void ShowReligionShare(RefreshContext& c) {
    const float* share = CheckedEntry(c.region->religionShares, c.id);
    if (!share) return c.Hide();
    c.ShowFloat(*share);
}

// 356: one of the four build switches of the pending copy.
void ShowBuildSwitch(RefreshContext& c) {
    c.StateOnly();
    const std::uint32_t switches = (c.region->pendingState.stateFlags >> kSwitchesShift) & 0xFu;
    c.visible = c.id >= 0 && c.id < kSwitchCount && ((switches >> c.id) & 1u) != 0;
}

// ---- Product figures ----

void ShowProductFigure(RefreshContext& c) {
    const int p = c.ContextProduct();
    if (p < 0) return c.Hide();
    const Region& r = *c.region;
    const ProductRecord& pr = r.productRecords[p];
    const ProductTradeSettings& ps = r.pendingState.productSettings[p];
    const float scale = Scale();
    switch (c.object->obData) {
        case 314: return c.ShowFloat(ps.rate);
        case 330: return ShowSigned(c, pr.netExport);
        case 333: return c.ShowFloat(ps.productionLevel * pr.capacity / scale);
        case 341: return c.ShowFloat(pr.netExportValue);
        case 342: return c.ShowFloat(pr.netExport);
        case 343: return c.ShowFloat(pr.capacity / scale);
        case 345: return c.ShowFloat(pr.production / scale);
        case 347: return c.ShowFloat(pr.totalDemand / scale);
        case 349: return c.ShowFloat(pr.upkeepUse / scale);
        case 354: return c.ShowFloat(pr.unitCost);
        case 363: return ShowSigned(c, ps.priceFactor - 1.0f);
        case 364: return c.ShowFloat(ps.priceFactor * pr.unitCost);
        case 366: return c.ShowFloat(ps.exportShare);
        case 368: return c.ShowFloat(ps.standingImportPrice * ps.standingImport);
        case 369: return c.ShowFloat(ps.maxImportPrice);
        case 370:
        case 395: return c.ShowFloat(ps.productionLevel);
        case 377: return c.ShowFloat(std::min(-pr.netExport, 0.0f));
        case 380: return c.ShowFloat(ps.standingImport);
        case 381: return c.ShowFloat(ps.standingImportPrice);
        case 383: return c.ShowFloat(std::min(pr.netExport, 0.0f));
        case 387: return c.ShowFloat(ps.exportTransfer + pr.exportOffer);
        case 388: return c.ShowFloat(ps.minExportPrice);
        case 396:
        case 887: return ShowSigned(c, pr.netExportValue);
        default: return c.ShowNothing();
    }
}

// 319, 359: the world organisation's stock of the product.
void ShowBankStock(RefreshContext& c) {
    const int p = c.ContextProduct();
    const Region* bank = TheWorld().RegionAtSlot(0);
    if (p < 0 || !bank) return c.Hide();
    c.ShowFloat(bank->productRecords[p].stock);
}

// 351: the stock, or the treasury for the money entries past the products.
void ShowStockOrTreasury(RefreshContext& c) {
    if (c.id >= kFirstTreasuryIndex) return c.ShowFloat(c.region->treasury);
    const int p = c.ContextProduct();
    if (p < 0) return c.Hide();
    c.ShowFloat(c.region->productRecords[p].stock);
}

// 331, 879: lit while the product is imported on balance.
void ShowImportingMark(RefreshContext& c) {
    c.StateOnly();
    const int p = c.ContextProduct();
    if (p < 0) return void(c.visible = false);
    c.selected = c.region->productRecords[p].netExport < 0.0f;
}

// 337: the import switch of the product.
void ShowImportSwitch(RefreshContext& c) {
    c.StateOnly();
    const int p = c.ContextProduct();
    if (p < 0) return void(c.visible = false);
    c.selected = (c.region->pendingState.productSettings[p].tradeFlags & kTradeFlagImport) != 0;
}

// 334: days the stock lasts at the demand; 335: days until the stock is used up when the
// production falls short of the use. Without demand, or with the use covered, a word instead.
void ShowStockDays(RefreshContext& c) {
    const int p = c.ContextProduct();
    if (p < 0) return c.Hide();
    const ProductRecord& pr = c.region->productRecords[p];
    if (c.object->obData == 334) {
        if (!(pr.totalDemand > 0.0f)) return c.ShowText(LocalizedText("localphrases", kNoDemandPhrase));
        return c.ShowFloat(pr.stock / (pr.totalDemand / kDaysPerYear));
    }
    if (!(pr.production < pr.upkeepUse)) return c.ShowText(LocalizedText("localphrases", kCoveredUsePhrase));
    c.ShowFloat(pr.stock / ((pr.upkeepUse - pr.production) / kDaysPerYear));
}

// 340, 346: how readily the world market buys (imports) or sells: one of three words by the fill
// ratio x 2.5, truncated. A ratio below 0 (or none at all) names no word.
void ShowMarketLevelWord(RefreshContext& c) {
    const WorldMarketProduct* wm = MarketProduct(c.ContextProduct());
    if (!wm) return c.Hide();
    const bool imports = c.object->obData == 340;
    const float level = imports ? wm->purchaseFillRatio : wm->saleFillRatio;
    if (!(level >= 0.0f)) return c.ShowNothing();
    const std::int32_t word = std::min(TruncateToInt32(level * 2.5f), kTopLevelWord);
    c.ShowText(LocalizedText(imports ? "prodimport" : "prodexport", word));
}

// 357: the world price; 374: shown for products a person can make.
void ShowMarketFigure(RefreshContext& c) {
    const WorldMarketProduct* wm = MarketProduct(c.ContextProduct());
    if (!wm) return c.Hide();
    if (c.object->obData == 357) return c.ShowFloat(wm->worldPrice);
    c.StateOnly();
    c.visible = wm->wmprodperpersonmax > 0.0f;
}

// 361: how far the asking price lies above the cost of making one unit. A product that costs
// nothing to make has no such share.
void ShowAskingMargin(RefreshContext& c) {
    const int p = c.ContextProduct();
    if (p < 0) return c.Hide();
    const float cost = c.region->productRecords[p].unitCost;
    if (cost == 0.0f) return c.ShowNothing();
    ShowSigned(c, c.region->pendingState.productSettings[p].minExportPrice / cost - 1.0f);
}

// Word labels of the product (the lists bound their own entries).
void ShowProductWord(RefreshContext& c) {
    const char* list = nullptr;
    switch (c.object->obData) {
        case 355: list = "techcategoryu"; break;
        case 371: list = "production"; break;
        case 372:
        case 875: list = "products"; break;
        case 373:
        case 1271: list = "productsl"; break;
        default: list = "prodtabsl"; break;
    }
    c.ShowText(LocalizedText(list, c.id));
}

// 391: with obUdef 0 marked while importing is off, else while the limit stands at the highest
// price allowed; 652: with obUdef 0 marked while nothing is sold, else while everything is.
void ShowSettingAtEnd(RefreshContext& c) {
    c.StateOnly();
    const int p = c.ContextProduct();
    if (p < 0) return void(c.visible = false);
    const ProductTradeSettings& ps = c.region->pendingState.productSettings[p];
    const bool low = c.object->obUdef == 0;
    if (c.object->obData == 391) c.stateBit6 = low ? ps.maxImportPrice <= 0.0f : GetProductPriceLimit(p) <= ps.maxImportPrice;
    else c.stateBit6 = low ? ps.exportShare <= 0.0f : 1.0f <= ps.exportShare;
}

// ---- Sliders ----

// A gauge of several figures on one scale: the first figure is the bar, the second the second
// indicator. A scale below 1 empties both.
void SetGauge(OBSLIDEBAR& slider, float maximum, float value, float second) {
    if (!(maximum >= 1.0f)) {
        slider.SetMaxValue(0.0f);
        slider.SetPosition(0.0f);
        slider.SetTabSize(0.0f);
        return;
    }
    slider.SetMaxValue(maximum);
    slider.SetValue(value);
    slider.SetTabSizeFromValue(second);
}

// 352: the stock per period chosen by "prodgraphstock:" (a year, a week, a month or unchanged;
// any other value follows the figure scale).
float GraphStock(float stock) {
    switch (TheOptions().prodgraphstock) {
        case 1: return stock / kDaysPerYear;
        case 2: return stock / 52.0f;
        case 3: return stock / 12.0f;
        case 4: return stock;
        default: return stock / Scale();
    }
}

void ShowProductSlider(RefreshContext& c) {
    c.StateOnly();
    const int p = c.ContextProduct();
    if (p < 0) return void(c.visible = false);
    if (!c.slider) return;
    OBSLIDEBAR& slider = *c.slider;
    const Region& r = *c.region;
    const ProductRecord& pr = r.productRecords[p];
    const ProductTradeSettings& ps = r.pendingState.productSettings[p];
    const WorldMarketProduct* wm = MarketProduct(p);
    const float scale = Scale();
    const float demand = pr.totalDemand / scale, capacity = pr.capacity / scale;
    // The dearer of the full cost and the world price, twice: the price sliders' range.
    const float priceRange = wm ? std::max(2.0f * wm->wmfullcost, 2.0f * wm->worldPrice) : 0.0f;
    switch (c.object->obData) {
        case 313: return c.SetSliderRange(2.0f, ps.rate);
        case 344:
            return SetGauge(slider, std::max({demand, capacity, pr.stock / scale}), capacity, pr.production / scale);
        case 348:
            return SetGauge(slider, std::max({demand, capacity, pr.stock / scale}), demand, pr.upkeepUse / scale);
        case 352: {
            const float stock = GraphStock(pr.stock);
            return SetGauge(slider, std::max({demand, capacity, stock}), stock, stock);
        }
        case 365: return c.SetSliderRange(1.0f, ps.exportShare);
        case 378: {
            if (!wm) return;
            // What the treasury buys at the world price, at most a hundredth of the world's supply.
            const float affordable = wm->worldPrice > 0.0f ? std::min(r.treasury / wm->worldPrice, wm->worldSupply * 0.01f)
                                                           : wm->worldSupply * 0.01f;
            slider.SetExpNum(2.0f);
            return c.SetSliderRange(
                             wm->wmnodeproduction * 12.0f + std::max(pr.totalDemand * 30.0f / kDaysPerYear, affordable),
                             ps.standingImport);
        }
        case 379: return c.SetSliderRange(priceRange, ps.standingImportPrice);
        case 385:
            slider.SetExpNum(2.0f);
            return c.SetSliderRange(pr.stock, ps.exportTransfer + pr.exportOffer);
        case 386: return c.SetSliderRange(priceRange, ps.minExportPrice);
        case 390: return c.SetSliderRange(GetProductPriceLimit(p), ps.maxImportPrice);
        case 392: return c.SetSliderRange(GetProductPriceFactor(r, p), ps.priceFactor);
        case 393: return c.SetSliderRange(1.0f, ps.productionLevel);
        case 427:
            return SetGauge(slider, std::max({pr.netExport, demand, capacity, pr.stock}), pr.netExport, pr.netExport);
        default: return;
    }
}

// ---- Lists and sub-layouts ----

// 307: the trade lines the bank holds with the region.
void ShowBankTradeLines(RefreshContext& c) {
    c.StateOnly();
    if (!c.list || c.regionSlot < 0 || c.regionSlot >= kRegionSlots) return;
    ListBoxTradeItems rows(*c.list);
    FillTradeItemList(rows, 0, std::uint8_t(c.regionSlot), false);
}

// 308, 742: a class with an output per product shows its outputs' page.
void ShowClassOutputPage(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* k = c.unitClass;
    const UnitOutputTable* table = k && (k->classFlags2 & UnitClass::ClassFlag2::outputFacility) ? k->outputTable.get()
                                                                                                 : nullptr;
    bool outputs = false;
    if (table)
        for (int p = 0; p < kProductsUsed; ++p) outputs = outputs || table->values[p] > 0.0f;
    const bool panel = c.object->obData == 308;
    const char* page = panel ? (outputs ? "LAN2_1_LB_ETTB" : "LAN2_1_LB_ETTA") : (outputs ? "LAN2_2_ETTB" : "LAN2_2_ETTA");
    ShowHap(page, 0, c.object, GetRootUdef(c.screen), 0);
}

// 312: the import page or the export page of the product.
void ShowTradeDirectionPage(RefreshContext& c) {
    c.StateOnly();
    const int p = c.ContextProduct();
    if (p < 0) return void(c.visible = false);
    const bool imports = (c.region->pendingState.productSettings[p].tradeFlags & kTradeFlagImport) != 0;
    ShowHap(imports ? "PRO2_4A2" : "PRO2_4A1", 0, c.object, kKeepCurrent, 0);
}

// 353: the placement page while a class is being placed from a panel row.
void ShowPlacementPage(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheGameUi().placementActive != 0 && TheInterface().panelSelection[c.panelIndex] != 0;
    if (c.visible) ShowHap("LAN2_1B1", 0, c.object, kKeepCurrent, 0);
}

}  // namespace

void RegisterProductCodes(DisplayCodeTable& table) {
    table.Register(300, NeedsRegion<ShowDebtChange>);
    table.Register(307, NeedsRegion<ShowBankTradeLines>);
    table.Register(308, ShowClassOutputPage);
    table.Register(312, NeedsRegion<ShowTradeDirectionPage>);
    table.Register(313, NeedsRegion<ShowProductSlider>);
    for (std::int32_t code : {314, 330, 333, 341, 342, 343, 345, 347, 349, 354, 363, 364, 366, 368, 369, 370, 377, 380,
                              381, 383, 387, 388, 395, 396, 887})
        table.Register(code, NeedsRegion<ShowProductFigure>);
    for (std::int32_t code : {319, 359}) table.Register(code, ShowBankStock);
    for (std::int32_t code : {320, 321, 326, 327, 328, 411, 413, 414, 776, 777, 780, 965, 982})
        table.Register(code, NeedsRegion<ShowRegionFigure>);
    for (std::int32_t code : {331, 879}) table.Register(code, NeedsRegion<ShowImportingMark>);
    for (std::int32_t code : {334, 335}) table.Register(code, NeedsRegion<ShowStockDays>);
    table.Register(337, NeedsRegion<ShowImportSwitch>);
    for (std::int32_t code : {340, 346}) table.Register(code, ShowMarketLevelWord);
    for (std::int32_t code : {344, 348, 352, 365, 378, 379, 385, 386, 390, 392, 393, 427})
        table.Register(code, NeedsRegion<ShowProductSlider>);
    table.Register(351, NeedsRegion<ShowStockOrTreasury>);
    table.Register(353, ShowPlacementPage);
    for (std::int32_t code : {355, 371, 372, 373, 376, 875, 1271}) table.Register(code, ShowProductWord);
    table.Register(356, NeedsRegion<ShowBuildSwitch>);
    for (std::int32_t code : {357, 374}) table.Register(code, ShowMarketFigure);
    table.Register(361, NeedsRegion<ShowAskingMargin>);
    table.Register(391, NeedsRegion<ShowSettingAtEnd>);
    table.Register(633, NeedsRegion<ShowReligionShare>);
    table.Register(652, NeedsRegion<ShowSettingAtEnd>);
    table.Register(742, ShowClassOutputPage);
}

}  // namespace vt
