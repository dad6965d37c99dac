/*
 * Runs one day of trade between the regions and a central bank region, product by product. The
 * day's offers and wishes are first summed into the shared market record, then turned into fill
 * ratios, and each region then sells and buys at those ratios. The bank is the other side of each
 * of these trades, so its stock and treasury move opposite to the region's. Prices stay fixed
 * while regions trade and move only afterwards, so the passes must keep their order.
 */
#include "sim/world_market_day.h"

#include <algorithm>
#include <cfloat>

#include "regions/region.h"
#include "sim/world_market.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kBankSlot = 0;
// The product that stays off the market while the rule `noelecsale:` is on.
constexpr int kElectricity = 7;

// Holds references, so a const MarketDay still lets the helpers change the market and the bank.
struct MarketDay {
    World& world;
    WorldMarket& market;
    Region& bank;  // the world organisation's record: buys into and sells out of its stocks
    bool electricityOffMarket;

    bool Trades(int product) const { return !(electricityOffMarket && product == kElectricity); }
};

// Quantity a treasury pays for at a price; a price that is not positive puts no limit on it.
float Affordable(float treasury, float price) { return price > 0.0f ? treasury / price : FLT_MAX; }

template <class Visit>
void ForEachTradingRegion(const MarketDay& day, Visit visit) {
    // The region count is itself a valid last slot, because counting starts after the bank; the
    // cap keeps the loop inside the slot table.
    const int lastSlot = std::min(day.world.simulation.regionCount, kRegionSlots - 1);
    for (int slot = kBankSlot + 1; slot <= lastSlot; ++slot) {
        Region* region = day.world.RegionAtSlot(slot);
        if (region && region->IsLive()) visit(*region);
    }
}

// A colony that makes more of a product than it needs passes what it holds beyond a week's
// needs to its master.
void PassSurplusToMaster(const MarketDay& day, Region& colony, int p) {
    if (colony.parentregion == 0) return;
    Region* master = day.world.FindRegionById(std::uint16_t(colony.parentregion));
    ProductRecord& own = colony.productRecords[p];
    if (!master || !(own.totalDemand < own.production)) return;
    // With a totalDemand of 520, a production of 600 and a stock of 50, the colony keeps 520 / 52
    // = 10 and passes on 40.
    const float excess = own.stock - own.totalDemand / 52.0f;
    if (!(excess > 0.0f)) return;
    ProductRecord& masters = master->productRecords[p];
    own.stock -= excess;
    masters.stock += excess;
    own.netExportToday += excess;
    masters.netExportToday -= excess;
}

// The price limits tested here are tested again at settlement against the same worldPrice, so the
// totals cover the regions that will then trade.
void AddOffersAndWishes(const MarketDay& day, const Region& region, int p) {
    WorldMarketProduct& product = day.market.products[p];
    const ProductRecord& own = region.productRecords[p];
    const ProductTradeSettings& settings = region.confirmedState.productSettings[p];
    const float price = product.worldPrice;
    if (price >= own.minExportPrice) product.worldSupply += own.exportOffer;
    if (settings.maxImportPrice >= price) product.worldDemand += own.importRequest;
    // A standing order counts only as far as the treasury reaches: with 1000 in hand, a price of
    // 50 and an order for 30, it adds 20. The plain import request above counts in full and meets
    // the treasury only when buying.
    if (settings.standingImportPrice >= price && region.treasury > 0.0f)
        product.worldDemand += std::min(Affordable(region.treasury, price), settings.standingImport);
}

void ComputeFillRatios(const MarketDay& day, int p) {
    WorldMarketProduct& product = day.market.products[p];
    const float supply = product.worldSupply;
    const float demand = product.worldDemand;
    const float stock = day.bank.productRecords[p].stock;
    const float available = stock + supply;
    product.saleFillRatio = 1.0f;
    // The bank takes in up to seven times the demand plus 1% of the supply. Demand 100, supply
    // 1000 and stock 1000 give (700 + 10) / 2000 = 0.355. Supply below 1 leaves the ratio at 1.
    if (supply >= 1.0f && available > 0.0f)
        product.saleFillRatio = std::min(1.0f, (7.0f * demand + 0.01f * supply) / available);
    product.purchaseFillRatio = demand >= 1.0f ? std::min(1.0f, available / demand) : 1.0f;
}

void SellToMarket(const MarketDay& day, Region& region, int p) {
    const WorldMarketProduct& product = day.market.products[p];
    ProductRecord& own = region.productRecords[p];
    const float price = product.worldPrice;
    if (!(price >= own.minExportPrice && own.exportOffer > 0.0f && product.saleFillRatio > 0.0f)) return;
    const float sold = own.exportOffer * product.saleFillRatio;
    const float value = sold * price;
    region.marketSalesToday += value;
    region.treasury += value;
    own.exportOffer -= sold;
    // Small remainders are dropped, so an offer of 12 sold at a ratio of 0.5 ends at 0, not 6.
    if (own.exportOffer < 10.0f) own.exportOffer = 0.0f;
    own.stock -= sold;
    if (own.stock < 2.0f) own.stock = 0.0f;
    own.netExportToday += sold;
    own.netExportValueToday += value;

    // The bank books the same sale with opposite signs.
    ProductRecord& bank = day.bank.productRecords[p];
    day.bank.marketPurchasesToday += value;
    day.bank.treasury -= value;
    bank.stock += sold;
    bank.netExportToday -= sold;
    bank.netExportValueToday -= value;
}

// Purchases are limited by the treasury, so the market never drives one below zero.
void BuyFromMarket(const MarketDay& day, Region& region, int p) {
    const WorldMarketProduct& product = day.market.products[p];
    ProductRecord& own = region.productRecords[p];
    ProductTradeSettings& settings = region.confirmedState.productSettings[p];
    const float price = product.worldPrice;
    const float fill = product.purchaseFillRatio;
    const bool importing = settings.maxImportPrice >= price;
    const bool standing = settings.standingImportPrice >= price;
    if (!(region.treasury > 0.0f && (importing || standing) && own.importRequest + settings.standingImport > 0.0f &&
          fill > 0.0f))
        return;
    float bought = 0.0f;
    // The import request is served first and paid at once, so the standing order sees only the
    // money left. With a fill of 0.5, a price of 10 and a treasury of 600, a request for 100 buys
    // 50; a standing order for 40 could then get 20 but affords 10, leaving 30 on order.
    if (importing) {
        const float q1 = std::min(fill * own.importRequest, Affordable(region.treasury, price));
        region.treasury -= q1 * price;
        bought += q1;
    }
    if (region.treasury > 0.0f && standing) {
        const float q2 = std::min(fill * settings.standingImport, Affordable(region.treasury, price));
        region.treasury -= q2 * price;
        settings.standingImport -= q2;
        bought += q2;
    }
    const float cost = bought * price;
    region.marketPurchasesToday += cost;
    own.stock += bought;
    own.netExportToday -= bought;
    own.netExportValueToday -= cost;

    ProductRecord& bank = day.bank.productRecords[p];
    day.bank.marketSalesToday += cost;
    day.bank.treasury += cost;
    bank.stock -= bought;
    bank.netExportToday += bought;
    bank.netExportValueToday += cost;
}

void SettleRegion(const MarketDay& day, Region& region, int p) {
    // Selling comes first so that the proceeds can pay for purchases.
    SellToMarket(day, region, p);
    BuyFromMarket(day, region, p);
    ProductRecord& own = region.productRecords[p];
    // Goods bought just now count towards the stock that caps the remaining offer.
    own.exportOffer = std::min(own.exportOffer, own.stock);
}

// One step of the world price after the day's trade, then the bank's stock and the world reserve
// even each other out.
void UpdatePrice(const MarketDay& day, int p) {
    WorldMarketProduct& product = day.market.products[p];
    float& stock = day.bank.productRecords[p].stock;
    const float supply = product.worldSupply;
    const float demand = product.worldDemand;
    float price = product.worldPrice;
    product.previousPrice = price;
    // The factors compound: price 100, stock 50, demand 100 and supply 80 give 100 × 1.02 × 1.01 =
    // 103.02.
    price *= stock >= demand ? 0.99f : 1.02f;
    if (stock + demand < supply) price *= 0.995f;
    price *= demand >= supply ? 1.01f : 0.995f;
    if (price < product.wmmargin * product.wmfullcost) price *= 1.015f;
    const float floor = 0.5f * product.wmfullcost;
    if (price < floor) price = floor;
    if (day.market.gdpcbase > 0.0f) {
        // Applied after the floor, so the ceiling wins if the two cross. A referenceGdpc of twice
        // gdpcbase allows eight times wmfullcost.
        const float ceiling = 4.0f * product.wmfullcost * day.market.referenceGdpc / day.market.gdpcbase;
        if (price > ceiling) price = ceiling;
    }
    product.worldPrice = price;

    if (stock < 2.0f) stock = 0.0f;
    if (product.saleFillRatio < 0.95f && product.worldReserve < 200.0f * demand) {
        // The reserve must take its tenth before the stock shrinks: a stock of 1000 becomes 900
        // and the reserve gains 100.
        product.worldReserve += 0.1f * stock;
        stock *= 0.9f;
    }
    // Both transfers can run on the same day; this one then draws on the reserve just topped up.
    if (product.purchaseFillRatio < 0.9f) {
        stock += 0.01f * product.worldReserve;
        product.worldReserve *= 0.99f;
    }
    if (stock < 2.0f) stock = 0.0f;
}

}  // namespace

void UpdateWorldMarket() {
    World& world = TheWorld();
    Region* bank = world.RegionAtSlot(kBankSlot);
    if (!world.worldMarket || !bank) return;
    const MarketDay day{world, *world.worldMarket, *bank,
                        (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::noelecsale) != 0};

    // Clears the totals of a product kept off the market too, so its fill ratios come out as 1.
    for (WorldMarketProduct& product : day.market.products) {
        product.worldSupply = 0.0f;
        product.worldDemand = 0.0f;
    }
    ForEachTradingRegion(day, [&](Region& region) {
        for (int p = 0; p < kProductsUsed; ++p) {
            if (!day.Trades(p)) continue;
            PassSurplusToMaster(day, region, p);
            AddOffersAndWishes(day, region, p);
        }
    });
    for (int p = 0; p < kProductsUsed; ++p) ComputeFillRatios(day, p);
    // Needs its own pass, since the ratios depend on the totals of all trading regions. Within a
    // region, lower-numbered products draw on the treasury first.
    ForEachTradingRegion(day, [&](Region& region) {
        for (int p = 0; p < kProductsUsed; ++p)
            if (day.Trades(p)) SettleRegion(day, region, p);
    });
    for (int p = 0; p < kProductsUsed; ++p)
        if (day.Trades(p)) UpdatePrice(day, p);
}

}  // namespace vt
