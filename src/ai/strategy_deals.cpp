// Money gifts and product deals of the strategy planners. An independent computer region gives
// money to poor allies and to its colonies and trades products with allied and neutral partners;
// a colony gives to and trades with its master only, with larger amounts and simpler prices. A
// deal sells a product the region has in surplus to a partner that lacks it (for money, for a
// product the region lacks, or as a gift), or buys one the region lacks from a partner that has
// it in surplus. Everything is an offer that the partner (or its player) answers later.
//
// The pass runs on the region's worker while the simulation changes both regions' figures: what a
// gift or a deal judges is read at once by a small reader (ReadGiftFigures, ReadDealFigures,
// SeatRequests, StanceToward) into a copy, and the rules work on the copy.
#include <algorithm>
#include <cstdint>

#include "ai/ai_activity.h"
#include "ai/strategy_pass.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "world/hex.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kOfferTemplate = 400;
constexpr int kTheatreDealField = 2;                 // field of the state byte that gives ts
constexpr std::uint32_t kSeatRefusesDeals = 0x4;     // the partner's foreign-affairs requests
constexpr std::uint32_t kSeatWelcomesDeals = 0x800000;
constexpr std::uint32_t kNoDealsTowardUs = 0x40;     // TargetPolicy::flags the partner set toward us

// Money gifts: the giver spares 5 % of its treasury while it holds more than 5 % of its yearly
// spending; the receiver is poor below 0.5 % of its own (a double, as the rule compares it).
constexpr float kSpareShare = 0.05f;
constexpr double kPoorShare = 0.005;
constexpr float kGiftShare = 0.05f;
constexpr float kMostGiftFactor = 2.0f;
constexpr float kColonyGift = 100000000.0f;
constexpr std::uint32_t kAllyGiftDraws = 30;
constexpr std::uint32_t kColonyGiftDraws = 10;
constexpr std::uint32_t kGiftDraw = 2;
constexpr float kMasterGiftRelation = -0.5f;

// Willingness W of the independent planner.
constexpr float kAlliedWillingness = 1.2f;
constexpr float kNeutralWillingness = 1.0f;
constexpr float kColonyWillingness = 1.0f;
constexpr float kWillingnessThreshold = 0.8f;
constexpr float kCheatWillingnessThreshold = 0.4f;

constexpr std::uint32_t kProducts = kProductsUsed;
constexpr std::int32_t kIndependentDurations[5] = {1, 7, 30, 60, 90};
constexpr std::int32_t kColonyDurations[5] = {1, 1, 1, 7, 30};
constexpr std::int32_t kMostSpreadPeriods = 7;
constexpr float kRichEnoughForMoney = 100000000.0f;  // money deals need a treasury above this
constexpr float kProductGiftLimit = 2000000000.0f;   // product gifts only to partners below this
constexpr int kGiftDifficultyLimit = 4;              // a human partner gets gifts below this diff2
constexpr std::uint32_t kBuyMoneyDraws = 6;
constexpr std::uint32_t kMoneyDrawsBelow = 4;

// The constants that tell the two planners' deals apart.
struct DealTerms {
    float sellWorth;           // L: own price x a must exceed it
    float buyWorth;            // L2: the partner's price x a must exceed it
    float cap;                 // C: qty x own price at most this
    std::uint32_t moneyDraws;  // k of a sale's money test
    float stockShare;          // s: a sale's barter takes at most this share of the partner's stock
    bool colony;
};
constexpr DealTerms kIndependentTerms{2000000.0f, 20000000.0f, 400000000.0f, 5, 0.5f, false};
constexpr DealTerms kColonyTerms{200000000.0f, 200000000.0f, 800000000.0f, 6, 0.8f, true};

// What a deal judges, read at once: the two products' records of both regions, their treasuries
// and the market's margin and world prices of the two products.
struct DealFigures {
    ProductRecord mineP, mineQ, theirsP, theirsQ;
    float ownTreasury = 0.0f;
    float partnerTreasury = 0.0f;
    float marginP = 0.0f;
    float worldPriceP = 0.0f;
    float worldPriceQ = 0.0f;
};

DealFigures ReadDealFigures(const World& world, const Region& own, const Region& partner, std::uint32_t p,
                            std::uint32_t q) {
    DealFigures f{own.productRecords[p], own.productRecords[q], partner.productRecords[p], partner.productRecords[q]};
    f.ownTreasury = own.treasury;
    f.partnerTreasury = partner.treasury;
    if (const WorldMarket* market = world.worldMarket) {
        f.marginP = market->products[p].wmmargin;
        f.worldPriceP = market->products[p].worldPrice;
        f.worldPriceQ = market->products[q].worldPrice;
    }
    return f;
}

// One deal being worked out between the region and a partner.
struct Deal {
    StrategyPass& pass;
    const Region& partner;
    const DealTerms& terms;
    std::uint32_t draw;  // R (the colony's Rm) for the money tests
    std::uint32_t p;     // the product looked at
    std::uint32_t q;     // the product a barter exchanges
    std::int32_t dur;    // periods of a barter or gift
    bool gate;           // G
    float w;             // W (the colony's prices are not divided)
    bool mayGive;        // an ally (a master) may receive the product for nothing, when poor enough
    DealFigures f;
};

// One offer of the region to `receiver`: money and one product each way, spread over `periods`.
void Offer(StrategyPass& pass, const Region& receiver, float moneyOffered, float moneyAsked,
           std::uint32_t productOffered, float quantityOffered, std::uint32_t productAsked, float quantityAsked,
           std::int32_t periods) {
    pass.region.ProposeOffer(0, receiver.slotIndex, kOfferTemplate, pass.slot, nullptr, 0, 0, 0, 0, 0, 0,
                             moneyOffered, moneyAsked, std::int32_t(productOffered), quantityOffered, periods,
                             std::int32_t(productAsked), quantityAsked, nullptr, 0);
    pass.tally.offersMade += 1;
}

void OfferMoneyGift(StrategyPass& pass, const Region& receiver, float amount) {
    Offer(pass, receiver, amount, 0.0f, 0, 0.0f, 0, 0.0f, 1);
    pass.tally.gifts += 1;
}

// What a money gift judges: the giver's treasury and pending yearly spending, the receiver's
// treasury and confirmed yearly spending.
struct GiftFigures {
    float giverTreasury;
    float giverSpending;
    float receiverTreasury;
    float receiverSpending;
};
GiftFigures ReadGiftFigures(const Region& giver, const Region& receiver) {
    return {giver.treasury, giver.pendingState.budgetExpenses, receiver.treasury, receiver.confirmedState.budgetExpenses};
}

bool GiverCanSpare(const GiftFigures& g) { return g.giverTreasury > kSpareShare * g.giverSpending; }
bool ReceiverIsPoor(const GiftFigures& g) { return double(g.receiverTreasury) < kPoorShare * double(g.receiverSpending); }
float GiftByRelation(const GiftFigures& g, float rel) {
    return g.giverTreasury * kGiftShare * std::min(1.0f + rel, kMostGiftFactor);
}

// ---- What a region has and lacks of a product ----

// A surplus worth selling: production above demand and a year of the trend by a tenth, and stock
// for more than an hour of demand.
bool HasSurplusToSell(const ProductRecord& r, float production) {
    return production > (r.totalDemand + std::max(365.0f * r.netExport, 0.0f)) * 1.1f && r.stock > r.totalDemand / 24.0f;
}
// What a sale's buyer must lack.
bool LacksForSale(const ProductRecord& r) {
    return (r.capacity < 1.2f * r.totalDemand || r.production < r.totalDemand) && r.stock < r.totalDemand / 12.0f;
}
// A barter's side that lacks the product.
bool LacksForBarter(const ProductRecord& r) { return r.production < r.totalDemand && r.stock < r.totalDemand / 12.0f; }
// A side that has a surplus of the product to give.
bool HasSurplus(const ProductRecord& r) { return r.totalDemand < r.production && r.stock > r.totalDemand / 24.0f; }
// What the region must lack to buy.
bool LacksToBuy(const ProductRecord& r) { return r.production < r.totalDemand && r.stock < r.totalDemand / 24.0f; }

// The market's price of p for the region: its own price with the world's margin, at least 90 % of
// the world price.
float MarketPrice(const Deal& d) { return std::max(d.f.marginP * d.f.mineP.price, 0.9f * d.f.worldPriceP); }
// u: money asked per unit sold.
float SaleMoneyPerUnit(const Deal& d) { return d.terms.colony ? d.f.mineP.price : MarketPrice(d) / d.w; }
// u': money offered per unit bought.
float PurchaseMoneyPerUnit(const Deal& d) { return d.terms.colony ? MarketPrice(d) : MarketPrice(d) / d.w; }
// mq: the barter factor.
float BarterFactor(const Deal& d) { return d.terms.colony ? 1.0f : d.f.marginP / d.w; }

// v: the amount of q worth qty of p; 0 when q has no price to measure by.
float BarterAmount(const Deal& d, float qty) {
    const float uq = std::max(d.f.mineQ.price, 0.9f * d.f.worldPriceQ);
    if (!(uq > 0.0f)) return 0.0f;
    return d.f.mineP.price * qty * BarterFactor(d) / uq;
}

// The region has a surplus of p and the partner lacks it.
void Sell(Deal& d) {
    if (!d.gate) return;
    const DealFigures& f = d.f;
    if (!LacksForSale(f.theirsP)) return;
    const float a = f.mineP.stock / 8.0f;
    if (!(f.mineP.price * a > d.terms.sellWorth)) return;
    const float qty = std::min(a, d.terms.cap / f.mineP.price);

    if (f.partnerTreasury > kRichEnoughForMoney && ((d.draw >> 2) % d.terms.moneyDraws) < kMoneyDrawsBelow) {
        const float money = qty * SaleMoneyPerUnit(d);
        // A small treasury pays over at most a week of periods.
        const std::int32_t periods = money > f.partnerTreasury * 0.5f ? std::min(d.dur, kMostSpreadPeriods) : d.dur;
        Offer(d.pass, d.partner, 0.0f, money, d.p, qty, 0, 0.0f, periods);
        d.pass.tally.deals += 1;
        return;
    }
    if (d.q != d.p && LacksForBarter(f.mineQ) && HasSurplus(f.theirsQ)) {
        const float v = BarterAmount(d, qty);
        if (v > 0.0f && v < d.terms.stockShare * f.theirsQ.stock) {
            Offer(d.pass, d.partner, 0.0f, 0.0f, d.p, qty, d.q, v, d.dur);
            d.pass.tally.deals += 1;
            return;
        }
    }
    if (d.mayGive && f.partnerTreasury < kProductGiftLimit) {
        Offer(d.pass, d.partner, 0.0f, 0.0f, d.p, qty, 0, 0.0f, d.dur);
        d.pass.tally.gifts += 1;
    }
}

// The region lacks p and the partner has a surplus of it.
void Buy(Deal& d) {
    if (!d.terms.colony && !d.gate) return;
    const DealFigures& f = d.f;
    if (!HasSurplus(f.theirsP)) return;
    const float a = f.theirsP.stock / 8.0f;
    if (!(f.theirsP.price * a > d.terms.buyWorth)) return;
    const float qty = std::min(a, d.terms.cap / f.mineP.price);
    if (!(qty > 0.0f)) return;  // a price of no sense (below 0, not a number) buys nothing

    if (f.ownTreasury > kRichEnoughForMoney && ((d.draw >> 2) % kBuyMoneyDraws) < kMoneyDrawsBelow) {
        const float money = qty * PurchaseMoneyPerUnit(d);
        if (!(money < f.ownTreasury * 0.5f)) return;
        const std::int32_t periods = money > f.ownTreasury * 0.25f ? std::min(d.dur, kMostSpreadPeriods) : d.dur;
        Offer(d.pass, d.partner, money, 0.0f, 0, 0.0f, d.p, qty, periods);
        d.pass.tally.deals += 1;
        return;
    }
    if (d.q == d.p || !LacksForBarter(f.theirsQ) || !HasSurplus(f.mineQ)) return;
    const float v = BarterAmount(d, qty);
    if (v > 0.0f && v < 0.5f * f.mineQ.stock) {
        Offer(d.pass, d.partner, 0.0f, 0.0f, d.q, v, d.p, qty, d.dur);
        d.pass.tally.deals += 1;
    }
}

void Trade(Deal& d) {
    d.f = ReadDealFigures(d.pass.world, d.pass.region, d.partner, d.p, d.q);
    const ProductRecord& mine = d.f.mineP;
    // The independent planner counts what a facility made today by its trade figure.
    const bool tradeFigure = d.terms.colony || (mine.flags & 0x1);
    if (HasSurplusToSell(mine, tradeFigure ? mine.production : mine.capacity)) Sell(d);
    else if (LacksToBuy(mine)) Buy(d);
}

std::uint32_t SeatRequests(const Region& partner) {
    return partner.confirmedState.cabinetSeats[kForeignAffairsPost].postRequests;
}
// The partner's stance toward the region in `slot` (its pending copy).
std::uint32_t StanceToward(const Region& partner, std::uint8_t slot) {
    return partner.pendingState.regionSettings[slot].flags;
}

// Whether a product may go to the partner for nothing: a computer region, or a human one while the
// game is not hard.
bool GiftsWelcome(const StrategyPass& pass, const StrategyPartner& partner) {
    return partner.computer || pass.diff2 < kGiftDifficultyLimit;
}


}  // namespace

int PartnerTheatreState(World& world, const Region& partner) {
    const std::uint32_t capital = partner.confirmedState.PackedCapital();
    const Hex* hex = capital != 0 ? HexAtPacked(world, capital) : nullptr;
    return hex ? world.theatres[hex->Theatre()].RegionState(partner.slotIndex, kTheatreDealField) : 0;
}

void GiveAllyMoney(StrategyPass& pass, const StrategyPartner& partner) {
    const GiftFigures g = ReadGiftFigures(pass.region, partner.region);
    if (partner.rel > 0.0f && GiverCanSpare(g) && ReceiverIsPoor(g) && pass.r % kAllyGiftDraws == kGiftDraw)
        OfferMoneyGift(pass, partner.region, GiftByRelation(g, partner.rel));
}

void GiveColonyMoney(StrategyPass& pass, const StrategyPartner& partner) {
    const GiftFigures g = ReadGiftFigures(pass.region, partner.region);
    if (GiverCanSpare(g) && ReceiverIsPoor(g) && pass.r % kColonyGiftDraws == kGiftDraw)
        OfferMoneyGift(pass, partner.region, kColonyGift);
}

void GiveMasterMoney(StrategyPass& pass, const StrategyPartner& master) {
    const GiftFigures g = ReadGiftFigures(pass.region, master.region);
    if (master.rel > kMasterGiftRelation && GiverCanSpare(g) && ReceiverIsPoor(g) &&
        pass.rm % kColonyGiftDraws == kGiftDraw)
        OfferMoneyGift(pass, master.region, GiftByRelation(g, master.rel));
}

bool MakeProductDeals(StrategyPass& pass, StrategyPartner& partner) {
    const Region& other = partner.region;
    const std::uint32_t seat = SeatRequests(other);
    const int ts = PartnerTheatreState(pass.world, other);
    partner.theatreState = ts;

    const bool allied = partner.relationClass == kPartnerAllied;
    const float d = 0.2f - 0.1f * float(pass.diff2);
    float f = allied ? kAlliedWillingness : kNeutralWillingness;
    f = partner.computer ? f - d : f + d;
    if (partner.ownColony) f += kColonyWillingness;
    const float w = 0.1f * float(ts) + ((seat & kSeatWelcomesDeals) ? 0.1f : 0.0f) - 0.1f + partner.rel + f;
    partner.willingness = w;

    const bool cheat = StrategyCheat(kStrategyCheatMoreOffers);
    if ((StanceToward(other, pass.slot) & kNoDealsTowardUs) || (seat & kSeatRefusesDeals) ||
        w <= (cheat ? kCheatWillingnessThreshold : kWillingnessThreshold))
        return true;

    const std::uint32_t r = pass.r;
    const std::uint32_t p = r % kProducts;
    const std::uint32_t r2a = (pass.r2 >> 1) + r;
    const std::uint32_t q = (r2a + r) % kProducts;
    pass.r2 = (r2a >> 1) + r;
    partner.m = r % 5;

    const bool gate = pass.r2 % std::uint32_t(26 - 8 * ts) == 0 || partner.computer || partner.ownColony || cheat ||
                      (seat & kSeatWelcomesDeals);
    Deal deal{pass, other, kIndependentTerms, r, p, q, kIndependentDurations[partner.m], gate, w,
              allied && GiftsWelcome(pass, partner), {}};
    Trade(deal);
    return false;
}

void MakeColonyProductDeals(StrategyPass& pass, StrategyPartner& master) {
    const Region& other = master.region;
    const int ts = PartnerTheatreState(pass.world, other);
    master.theatreState = ts;
    const std::uint32_t rm = pass.rm;
    const bool gate =
        pass.r2 % std::uint32_t(11 - 3 * ts) == 0 || master.computer || (SeatRequests(other) & kSeatWelcomesDeals);
    Deal deal{pass, other, kColonyTerms, rm, rm % kProducts, (pass.r2 + rm) % kProducts, kColonyDurations[rm % 5],
              gate, 1.0f, GiftsWelcome(pass, master), {}};
    Trade(deal);
}

}  // namespace vt
