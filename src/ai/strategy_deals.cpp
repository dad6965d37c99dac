// Money gifts and product deals of the strategy planners. An independent computer region gives
// money to poor allies and to its colonies and trades products with allied and neutral partners;
// a colony gives to and trades with its master only, with larger amounts and simpler prices. A
// deal sells a product the region has in surplus to a partner that lacks it (for money, for a
// product the region lacks, or as a gift), or buys one the region lacks from a partner that has
// it in surplus. Everything is an offer that the partner (or its player) answers later.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "ai/ai_activity.h"
#include "ai/strategy_pass.h"
#include "regions/region.h"
#include "shell/options.h"
#include "sim/cheat_gate.h"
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
    bool giftAllowed;    // the partner may receive the product for nothing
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

bool CanSpareMoney(const Region& giver) {
    return giver.treasury > kSpareShare * giver.pendingState.budgetExpenses;
}
bool IsPoor(const Region& receiver) {
    return double(receiver.treasury) < kPoorShare * double(receiver.confirmedState.budgetExpenses);
}
float GiftByRelation(const Region& giver, float rel) {
    return giver.treasury * kGiftShare * std::min(1.0f + rel, kMostGiftFactor);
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

float Margin(const World& world, std::uint32_t p) { return world.worldMarket ? world.worldMarket->products[p].wmmargin : 0.0f; }
float WorldPrice(const World& world, std::uint32_t p) {
    return world.worldMarket ? world.worldMarket->products[p].worldPrice : 0.0f;
}

// The market's price of p for the region: its own price with the world's margin, at least 90 % of
// the world price.
float MarketPrice(const Deal& d) {
    const World& world = d.pass.world;
    return std::max(Margin(world, d.p) * d.pass.region.productRecords[d.p].price, 0.9f * WorldPrice(world, d.p));
}
// u: money asked per unit sold.
float SaleMoneyPerUnit(const Deal& d) {
    return d.terms.colony ? d.pass.region.productRecords[d.p].price : MarketPrice(d) / d.w;
}
// u': money offered per unit bought.
float PurchaseMoneyPerUnit(const Deal& d) { return d.terms.colony ? MarketPrice(d) : MarketPrice(d) / d.w; }
// mq: the barter factor.
float BarterFactor(const Deal& d) { return d.terms.colony ? 1.0f : Margin(d.pass.world, d.p) / d.w; }

// v: the amount of q worth qty of p; 0 when q has no price to measure by.
float BarterAmount(const Deal& d, float qty) {
    const Region& own = d.pass.region;
    const float uq = std::max(own.productRecords[d.q].price, 0.9f * WorldPrice(d.pass.world, d.q));
    if (!(uq > 0.0f)) return 0.0f;
    return own.productRecords[d.p].price * qty * BarterFactor(d) / uq;
}

// The region has a surplus of p and the partner lacks it.
void Sell(Deal& d) {
    if (!d.gate) return;
    const Region& own = d.pass.region;
    const ProductRecord& mine = own.productRecords[d.p];
    if (!LacksForSale(d.partner.productRecords[d.p])) return;
    const float a = mine.stock / 8.0f;
    if (!(mine.price * a > d.terms.sellWorth)) return;
    const float qty = std::min(a, d.terms.cap / mine.price);

    if (d.partner.treasury > kRichEnoughForMoney && ((d.draw >> 2) % d.terms.moneyDraws) < kMoneyDrawsBelow) {
        const float money = qty * SaleMoneyPerUnit(d);
        // A small treasury pays over at most a week of periods.
        const std::int32_t periods = money > d.partner.treasury * 0.5f ? std::min(d.dur, kMostSpreadPeriods) : d.dur;
        Offer(d.pass, d.partner, 0.0f, money, d.p, qty, 0, 0.0f, periods);
        d.pass.tally.deals += 1;
        return;
    }
    if (d.q != d.p && LacksForBarter(own.productRecords[d.q]) && HasSurplus(d.partner.productRecords[d.q])) {
        const float v = BarterAmount(d, qty);
        if (v > 0.0f && v < d.terms.stockShare * d.partner.productRecords[d.q].stock) {
            Offer(d.pass, d.partner, 0.0f, 0.0f, d.p, qty, d.q, v, d.dur);
            d.pass.tally.deals += 1;
            return;
        }
    }
    if (d.giftAllowed) {
        Offer(d.pass, d.partner, 0.0f, 0.0f, d.p, qty, 0, 0.0f, d.dur);
        d.pass.tally.gifts += 1;
    }
}

// The region lacks p and the partner has a surplus of it.
void Buy(Deal& d) {
    if (!d.terms.colony && !d.gate) return;
    const Region& own = d.pass.region;
    const ProductRecord& theirs = d.partner.productRecords[d.p];
    if (!HasSurplus(theirs)) return;
    const float a = theirs.stock / 8.0f;
    if (!(theirs.price * a > d.terms.buyWorth)) return;
    const float qty = std::min(a, d.terms.cap / own.productRecords[d.p].price);
    if (!(qty > 0.0f)) return;  // a price of no sense (below 0, not a number) buys nothing

    if (own.treasury > kRichEnoughForMoney && ((d.draw >> 2) % kBuyMoneyDraws) < kMoneyDrawsBelow) {
        const float money = qty * PurchaseMoneyPerUnit(d);
        if (!(money < own.treasury * 0.5f)) return;
        const std::int32_t periods = money > own.treasury * 0.25f ? std::min(d.dur, kMostSpreadPeriods) : d.dur;
        Offer(d.pass, d.partner, money, 0.0f, 0, 0.0f, d.p, qty, periods);
        d.pass.tally.deals += 1;
        return;
    }
    if (d.q == d.p || !LacksForBarter(d.partner.productRecords[d.q]) || !HasSurplus(own.productRecords[d.q])) return;
    const float v = BarterAmount(d, qty);
    if (v > 0.0f && v < 0.5f * own.productRecords[d.q].stock) {
        Offer(d.pass, d.partner, 0.0f, 0.0f, d.q, v, d.p, qty, d.dur);
        d.pass.tally.deals += 1;
    }
}

void Trade(Deal& d) {
    const ProductRecord& mine = d.pass.region.productRecords[d.p];
    // The independent planner counts what a facility made today by its trade figure.
    const bool tradeFigure = d.terms.colony || (mine.flags & 0x1);
    if (HasSurplusToSell(mine, tradeFigure ? mine.production : mine.capacity)) Sell(d);
    else if (LacksToBuy(mine)) Buy(d);
}

std::uint32_t SeatRequests(const Region& partner) {
    return partner.confirmedState.cabinetSeats[kForeignAffairsPost].postRequests;
}

bool GiftAllowed(const StrategyPass& pass, const StrategyPartner& partner) {
    return partner.region.treasury < kProductGiftLimit && (partner.computer || pass.diff2 < kGiftDifficultyLimit);
}

bool MoreOffersCheat() { return SimulationCheatOn(Options::CheatFlag::moreoffers); }

}  // namespace

int PartnerTheatreState(World& world, const Region& partner) {
    const std::uint32_t capital = partner.confirmedState.PackedCapital();
    const Hex* hex = capital != 0 ? HexAtPacked(world, capital) : nullptr;
    if (!hex) return 0;
    // The simulation thread changes other fields of the byte as we read it.
    std::uint8_t& state = world.theatres[hex->Theatre()].slotStates[partner.slotIndex];
    return SlotStateField(std::atomic_ref<std::uint8_t>(state).load(std::memory_order_relaxed), kTheatreDealField);
}

void GiveAllyMoney(StrategyPass& pass, const StrategyPartner& partner) {
    if (partner.rel > 0.0f && CanSpareMoney(pass.region) && IsPoor(partner.region) && pass.r % kAllyGiftDraws == kGiftDraw)
        OfferMoneyGift(pass, partner.region, GiftByRelation(pass.region, partner.rel));
}

void GiveColonyMoney(StrategyPass& pass, const StrategyPartner& partner) {
    if (CanSpareMoney(pass.region) && IsPoor(partner.region) && pass.r % kColonyGiftDraws == kGiftDraw)
        OfferMoneyGift(pass, partner.region, kColonyGift);
}

void GiveMasterMoney(StrategyPass& pass, const StrategyPartner& master) {
    if (master.rel > kMasterGiftRelation && CanSpareMoney(pass.region) && IsPoor(master.region) &&
        pass.rm % kColonyGiftDraws == kGiftDraw)
        OfferMoneyGift(pass, master.region, GiftByRelation(pass.region, master.rel));
}

bool MakeProductDeals(StrategyPass& pass, StrategyPartner& partner) {
    const Region& other = partner.region;
    const std::uint32_t seat = SeatRequests(other);
    const int ts = PartnerTheatreState(pass.world, other);
    partner.theatreState = ts;

    const bool allied = partner.relationClass == 1;
    const float d = 0.2f - 0.1f * float(pass.diff2);
    float f = allied ? kAlliedWillingness : kNeutralWillingness;
    f = partner.computer ? f - d : f + d;
    if (partner.ownColony) f += kColonyWillingness;
    const float w = 0.1f * float(ts) + ((seat & kSeatWelcomesDeals) ? 0.1f : 0.0f) - 0.1f + partner.rel + f;
    partner.willingness = w;

    const bool cheat = MoreOffersCheat();
    if ((other.pendingState.regionSettings[pass.slot].flags & kNoDealsTowardUs) || (seat & kSeatRefusesDeals) ||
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
              allied && GiftAllowed(pass, partner)};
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
              gate, 1.0f, GiftAllowed(pass, master)};
    Trade(deal);
}

}  // namespace vt
