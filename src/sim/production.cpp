// The daily product economy of one region. Products are worked in order 0..10 within each routine:
// the unit cost of a product reads the unit costs of its inputs as they stand at that moment, so
// the products made earlier in the loop already carry today's costs.
#include "sim/production.h"

#include <algorithm>
#include <bit>

#include "regions/budget.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "world/float_convert.h"
#include "world/game_math.h"
#include "world/world.h"

namespace vt {
namespace {

// Tech-effect entries the product economy reads.
constexpr int kTechHighEndProduction = 18;  // production of products 8..10
constexpr int kTechHighEndPrice = 19;       // price of products 8..10
constexpr int kTechDemand = 60;             // + product
constexpr int kTechProductionBase = 72;     // + product
constexpr int kTechProduction = 84;         // + product
constexpr int kFirstHighEndProduct = 8;
constexpr int kElectricityProduct = 7;      // the product the rule noelecsale keeps off the market
constexpr int kRoadDemandProduct = 3;       // the product roads and rails consume

constexpr int kSocialLevelForEfficiency = 2;
constexpr int kTradeTaxRate = 4;

constexpr float kStockFloor = 2.0f;
constexpr float kExportOfferFloor = 10.0f;
constexpr float kMinimumPrice = 0.01f;

// News templates.
constexpr std::uint32_t kNewsPriceTooHigh = 283;
constexpr std::uint32_t kNewsShortage = 110;
constexpr std::uint32_t kNewsSevereShortage = 111;
constexpr std::uint32_t kNewsAllyShortage = 287;
constexpr std::uint32_t kNewsOwnShortage = 112;

struct ProductContext {
    Region& region;
    const WorldMarket& market;
    const float* techEffects;

    explicit ProductContext(Region& r)
        : region(r), market(*TheWorld().worldMarket), techEffects(TheWorld().techEffects[r.slotIndex]) {}

    float Tech(int entry) const { return techEffects[entry]; }
    float Gov(int column) const { return GovernmentFactor(region.govtype, column); }
    const WorldMarketProduct& Market(int p) const { return market.products[p]; }
    ProductRecord& Record(int p) const { return region.productRecords[p]; }
    ProductTradeSettings& Settings(int p) const { return region.confirmedState.productSettings[p]; }
};

// The smoothed production efficiency moves a sixtieth of the way toward its loaded value, helped
// by spending on social category 2.
void SmoothProductionEfficiency(Region& region) {
    const float level = region.confirmedState.socialSpending[kSocialLevelForEfficiency];
    region.prodefficiency = (57.0f * region.prodefficiency + region.baseProdEfficiency +
                             2.0f * (RootOrZero(level + 0.1f) - 0.2f)) *
                            0.016666668f;
}

float ProductionFactor(const ProductContext& c, int p) {
    float f = c.Gov(kGovFactorProduction + p) * c.Tech(kTechProduction + p);
    if (p >= kFirstHighEndProduct) f *= c.Tech(kTechHighEndProduction);
    return f;
}

// How much one unit of the hex scan's bases yields today.
float ProductionBase(const ProductContext& c, int p) {
    const Region& r = c.region;
    const float f = ProductionFactor(c, p);
    const float a = r.economyFigure1;  // the day's civil approval
    const float e = r.prodefficiency;
    const float e0 = r.baseProdEfficiency;
    return 0.2f * (f * e + e0 * f + 2.0f * e0 * f * RootOrZero(a) + 0.5f * a + 0.01f * r.techlevel) *
           c.Market(p).wmnodeproduction * c.Tech(kTechProductionBase + p);
}

// Capacity valued at yesterday's price may not exceed the GDP: everything made is scaled alike.
void SetCapacityAndProduction(const ProductContext& c, int p, float base) {
    ProductRecord& rec = c.Record(p);
    rec.capacity = rec.capacityBase * base;
    const float value = rec.price * rec.capacity;
    float k = 1.0f;
    if (value > c.region.gdp && value > 0.0f) k = c.region.gdp / value;
    rec.capacity = rec.capacity * k;
    rec.production = rec.outputBase * base * k;
    rec.extraOutputA = rec.outputBaseA * base * k;
    rec.extraOutputB = rec.outputBaseB * base * k;
}

// A richer, more developed region pays more, though above the base price only by the root.
void SetRegionPrice(const ProductContext& c, int p) {
    const Region& r = c.region;
    const float gdpcBase = c.market.gdpcbase;
    const float wealth = gdpcBase > 0.0f ? r.gdpc / gdpcBase : 0.0f;
    float d = Root4(wealth) * Root4(r.wealthFactor);
    if (d > 1.0f) d = std::sqrt(d);
    float price = d * c.Market(p).wmbasecost * c.Gov(kGovFactorPrice);
    if (p >= kFirstHighEndProduct) price *= c.Tech(kTechHighEndPrice);
    c.Record(p).price = price;
}

void SetUnitCost(const ProductContext& c, int p) {
    ProductRecord& rec = c.Record(p);
    const WorldMarketProduct& w = c.Market(p);
    const float daily = rec.production * kDaysPerYearInverse;
    if (!(daily > 0.0f)) {
        rec.unitCost = rec.price > w.wmfullcost ? rec.price : w.wmfullcost;
    } else {
        float cost = rec.price * daily;
        for (int j = 0; j < kProductsUsed; ++j) cost += rec.inputUse[j] * c.Record(j).unitCost;
        rec.unitCost = cost / daily;
    }
    // Making it far cheaper than the world pays lifts the region's price and cost toward it.
    if (rec.unitCost < w.worldPrice) {
        const float delta = (w.worldPrice - rec.unitCost) * 0.75f;
        rec.price += delta;
        rec.unitCost += delta;
    }
}

// Demand grows with wealth up to the world's reference and saturates there.
float WealthShare(const ProductContext& c) {
    const float divisor = c.market.referenceGdpc + 3.0f * c.market.gdpcbase;
    const float share = divisor > 0.0f ? c.region.gdpc / divisor : 1.0f;
    return std::min(1.0f, share);
}

float BaseDemand(const ProductContext& c, int p, float wealthShare) {
    const Region& r = c.region;
    const WorldMarketProduct& w = c.Market(p);
    float d = (w.wmprodperpersonmax * wealthShare + w.wmprodperpersonmin) * r.economicPopulation *
              c.Tech(kTechDemand + p) * c.Gov(kGovFactorDemand + p);
    // Roads weigh eight times as much as rails.
    if (p == kRoadDemandProduct)
        d += (40.0f * static_cast<float>(r.scanCountA) + 5.0f * static_cast<float>(r.scanCountB)) *
             r.economicPopulation * 0.00005f * wealthShare;
    return d;
}

// The civil demand after prices: every product with demand moves the day's approval as people see
// its price, and the demand falls with the price and the tax burden.
float DemandAtPrice(const ProductContext& c, int p, float demand, float overallTax) {
    Region& r = c.region;
    ProductRecord& rec = c.Record(p);
    const ProductTradeSettings& t = c.Settings(p);
    const float factor = std::max(t.priceFactor, 0.1f);
    const float tax = 1.0f + r.confirmedState.taxRates[kTradeTaxRate];
    const float e0 = RootOrZero(1.9f * c.Market(p).wmbasecost / (rec.price * factor * tax) + 0.01f);
    const float e1 = e0 > 1.0f ? std::sqrt(e0) : e0;
    const float e2 = e1 > 1.0f ? std::sqrt(e1) : e1;
    const float g = e2 >= 1.0f ? std::sqrt(e2) : e2 * e2;
    float m = std::min(g, 1.5f);

    float& approval = r.economyFigure1;
    if (approval < m) m = (7.0f * approval + m) * 0.125f;
    approval = (97.0f * approval + m) * 0.010204081f;

    const float priced = demand * e1 * Root4(e2) * (1.5f - overallTax);
    if (priced < demand * 0.5f && e2 < 0.65f && t.priceFactor > 1.8f)
        TheNewsServices().Post(r, r.slotIndex, kNewsPriceTooHigh, static_cast<std::uint32_t>(p), 0, 0, 0);
    return priced < demand ? priced : demand;
}

bool KeptOffMarket(int p) {
    return p == kElectricityProduct &&
           (TheWorld().gameSetup.ruleFlags2 & GameSetup::RuleFlag2::noelecsale) != 0;
}

void RequestImports(const ProductContext& c, int p) {
    ProductRecord& rec = c.Record(p);
    const float amount =
        p == kElectricityProduct
            ? (rec.totalDemand - rec.production) * kDaysPerYearInverse * 1.01f
            : std::max(0.0f, rec.totalDemand * 0.03f - rec.stock);
    rec.importRequest = amount;
    c.region.importValueToday += amount * c.Market(p).worldPrice;
}

void OfferSurplus(const ProductContext& c, int p) {
    ProductRecord& rec = c.Record(p);
    const float amount =
        (rec.production - rec.totalDemand) * kDaysPerYearInverse * c.Settings(p).exportShare;
    rec.exportOffer += amount;
    c.region.exportValueToday += amount * c.Market(p).worldPrice;
}

// A stock that does not cover the day's demand: the flag, news by how bad it is, approval, and
// the whole stock used.
void ConsumeShortage(const ProductContext& c, int p, float daily) {
    Region& r = c.region;
    ProductRecord& rec = c.Record(p);
    rec.flags |= 0x2u;
    const std::uint32_t slot = r.slotIndex;
    const std::uint32_t product = static_cast<std::uint32_t>(p);
    NewsServices& news = TheNewsServices();
    if (daily * 0.9f <= rec.stock) {
        // Nearly covered: no news.
    } else if (daily * 0.5f <= rec.stock) {
        news.PostAlikeToAll(r, kNewsShortage, slot, product, 0, 0);
    } else {
        news.PostAlikeToAll(r, kNewsSevereShortage, slot, product, 0, 0);
        news.PostToAll(r, 0, kNewsAllyShortage, 0, 0, slot, product, 0, 0);
        const std::uint32_t missing = static_cast<std::uint32_t>(TruncateToInt32(daily - rec.stock));
        news.Post(r, r.slotIndex, kNewsOwnShortage, product, missing, product,
                      std::bit_cast<std::uint32_t>(rec.stock / daily));
    }
    if (rec.consumption > 0.0f && c.Market(p).wmprodperpersonmax > 0.0f)
        r.economyFigure1 = r.economyFigure1 * (std::sqrt(rec.stock / daily + 0.01f) + 19.0f) * 0.05f;
    rec.consumption = rec.stock * kDaysPerYear;
    rec.stock = 0.0f;
}

// What a missing unit costs the region: the dearest of the world's full cost with a margin, the
// world organisation's asking price and the region's own cost.
float ShortfallUnitValue(const ProductContext& c, int p) {
    float value = 1.2f * c.Market(p).wmfullcost;
    if (const Region* org = TheWorld().RegionAtSlot(0))
        value = std::max(value, org->productRecords[p].minExportPrice);
    return std::max(value, c.Record(p).unitCost);
}

}  // namespace

void UpdateProduction(Region& region) {
    const ProductContext c(region);
    SmoothProductionEfficiency(region);
    for (int p = 0; p < kProductsUsed; ++p) {
        ProductTradeSettings& t = c.Settings(p);
        if (!(t.priceFactor > kMinimumPrice)) t.priceFactor = kMinimumPrice;
        SetCapacityAndProduction(c, p, ProductionBase(c, p));
        SetRegionPrice(c, p);
        SetUnitCost(c, p);
    }
}

void UpdateDemand(Region& region) {
    const ProductContext c(region);
    const float wealthShare = WealthShare(c);
    const float overallTax = GetOverallTaxRate(region, true);
    for (int p = 0; p < kProductsUsed; ++p) {
        ProductRecord& rec = c.Record(p);
        if (!(rec.price > kMinimumPrice)) rec.price = kMinimumPrice;
        float demand = BaseDemand(c, p, wealthShare);
        if (demand > 0.0f) demand = DemandAtPrice(c, p, demand, overallTax);
        rec.civilDemand = demand;
        rec.consumption = demand;
        rec.industryUse = rec.industryUseToday;
        rec.totalDemand = demand + kDaysPerYear * rec.industryUseToday + kDaysPerYear * rec.extraDemandToday;
    }
}

void UpdateStocksAndTrade(Region& region) {
    const ProductContext c(region);
    for (int p = 0; p < kProductsUsed; ++p) {
        ProductRecord& rec = c.Record(p);
        ProductTradeSettings& t = c.Settings(p);
        ProductTradeSettings& pending = region.pendingState.productSettings[p];

        rec.stock += rec.production * kDaysPerYearInverse;
        if (rec.stock < kStockFloor) rec.stock = 0.0f;
        rec.exportOffer += t.exportTransfer;
        if (rec.exportOffer < kExportOfferFloor) rec.exportOffer = 0.0f;
        t.exportTransfer = 0.0f;
        pending.exportTransfer = 0.0f;
        rec.minExportPrice = t.minExportPrice;
        rec.importRequest = 0.0f;

        if (!KeptOffMarket(p)) {
            if (rec.production <= rec.totalDemand && t.maxImportPrice > 0.0f) RequestImports(c, p);
            if (rec.production > rec.totalDemand && t.exportShare > 0.0f) OfferSurplus(c, p);
        }
        t.minExportPrice = rec.minExportPrice;
        pending.minExportPrice = rec.minExportPrice;
        rec.exportOffer = std::min(rec.exportOffer, rec.stock);
    }
}

void ConsumeStocks(Region& region) {
    const ProductContext c(region);
    region.shortfallValue = 0.0f;
    region.surplusValue = 0.0f;
    for (int p = 0; p < kProductsUsed; ++p) {
        ProductRecord& rec = c.Record(p);
        const float daily = rec.consumption * kDaysPerYearInverse;
        if (!(daily > rec.stock))
            rec.stock -= daily;
        else
            ConsumeShortage(c, p, daily);
        if (rec.stock < kStockFloor) rec.stock = 0.0f;

        rec.upkeepUse = rec.usedToday;
        rec.consumption = rec.consumption + kDaysPerYear * rec.usedToday + kDaysPerYear * rec.extraUseToday;
        rec.exportOffer = std::min(rec.exportOffer, rec.stock);

        if (rec.production >= rec.totalDemand)
            region.surplusValue += (rec.production - rec.totalDemand) * rec.unitCost;
        else
            region.shortfallValue += (rec.totalDemand - rec.production) * ShortfallUnitValue(c, p);
    }
}

}  // namespace vt
