#include "sim/trade_items.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>

#include "platform/log.h"
#include "regions/budget.h"
#include "regions/diplomacy_offer.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "sim/world_market.h"
#include "units/unit_handle.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kOneOverDaysInYear = 0.002739726f;
constexpr std::uint8_t kBankSlot = 0;  // the world organisation's record: the market and lender

// News templates of the settlement.
constexpr std::uint32_t kNewsGoodsMissedToAll = 411;
constexpr std::uint32_t kNewsGoodsShortfallToAll = 412;
constexpr std::uint32_t kNewsGoodsMissedToPayer = 278;
constexpr std::uint32_t kNewsGoodsMissedToPayee = 138;
constexpr std::uint32_t kNewsPaymentMissedToAll = 409;
constexpr std::uint32_t kNewsArrearsToAll = 410;
constexpr std::uint32_t kNewsPaymentMissedToPayer = 254;
constexpr std::uint32_t kNewsPaymentMissedToPayee = 123;
constexpr std::uint32_t kNewsBondRolledOver = 325;
constexpr std::uint32_t kNewsBankLoanToPayer = 109;
constexpr std::uint32_t kNewsBankLoanToAll = 413;
constexpr std::uint32_t kNewsBankLumpPaid = 415;

// A region's settings word for another region: bit 0x80 asks for no automatic trade offers from it.
constexpr std::uint32_t kNoOffersFromRegion = 0x80;
// RegionState::OfferFlags bit 0x4: no automatic trade offers at all.
constexpr std::uint32_t kNoAutomaticOffers = 0x4;

constexpr std::uint8_t kTreatyEnter = 1;
constexpr std::uint8_t kTreatyCancel = 0x81;
constexpr std::int32_t kOfferValidDays = 30;
constexpr std::uint8_t kOfferExpiryChoice = 2;
constexpr std::uint8_t kOfferStateSent = 3;

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

bool IsGoods(const TradeItem& item) { return (item.itemFlags & TradeItem::productLineFlag) != 0; }

// Cumulative days before each month of a common year: with it, a day from 1 March of a leap year
// gets the day of the year less one, as the yearly schedule counts.
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// ---- Regions as trade parties ----

// The region of a slot taking part in trade today: the bank record always, any other slot only
// while its region is in play. Null otherwise.
Region* TradeParty(World& world, std::uint8_t slot) {
    Region* region = world.RegionAtSlot(slot);
    if (slot == kBankSlot) return region;
    return region && region->IsLive() ? region : nullptr;
}

// How `viewer` stands toward `other`: 0 the same region, 1 allied, 3 at war, 2 otherwise.
enum class RelationClass { kSelf = 0, kAllied = 1, kNeutral = 2, kAtWar = 3 };

RelationClass ClassOf(const Region& viewer, const Region& other) {
    if (&viewer == &other) return RelationClass::kSelf;
    if (viewer.confirmedState.alliedSet.Has(other.slotIndex)) return RelationClass::kAllied;
    if (viewer.confirmedState.atWarSet.Has(other.slotIndex)) return RelationClass::kAtWar;
    return RelationClass::kNeutral;
}

// The figure a region's output of a product is judged by: the day's production when a facility
// made it today, else the capacity.
float ProductionFigure(const ProductRecord& record) {
    return (record.flags & 0x1) ? record.production : record.capacity;
}

bool HasSurplus(const ProductRecord& record) { return record.totalDemand < ProductionFigure(record); }

// What the payer holds of the item's currency: its stock of the product, or its treasury.
float& Holding(Region& region, const TradeItem& item) {
    return IsGoods(item) ? region.productRecords[item.product].stock : region.treasury;
}

float Available(Region& region, const TradeItem& item) { return std::max(0.0f, Holding(region, item)); }

void Transfer(Region& payer, Region& payee, const TradeItem& item, float quantity) {
    if (IsGoods(item)) {
        ProductRecord& from = payer.productRecords[item.product];
        ProductRecord& to = payee.productRecords[item.product];
        from.stock -= quantity;
        to.stock += quantity;
        from.netExportToday += quantity;
        to.netExportToday -= quantity;
    } else {
        payer.treasury -= quantity;
        payee.treasury += quantity;
    }
}

// ---- One day of one item ----

struct TradeDay {
    World& world;
    WorldMarket& market;
    GameDate date;
    TradeItemServices& services;
};

void AddDayTotals(TradeItem& item, Region& payer, Region& payee, float rate) {
    payee.claimsToday += item.amount;
    if (item.kind == TradeItem::kContract) {
        payer.contractAmountsToday += item.amount;
        return;
    }
    // Folded in bond by bond from a zero start, this is the amount-weighted mean rate of the
    // region's bonds.
    const float debtAfter = payer.bondDebtToday + item.amount;
    if (item.amount > 0.0f && debtAfter > 0.0f)
        payer.bondRateAverage = (payer.bondDebtToday * payer.bondRateAverage + item.amount * rate) / debtAfter;
    payer.bondDebtToday = debtAfter;
}

// Interest only accrues here; the treasury pass later the same day moves the money.
void AccrueInterest(const TradeItem& item, Region& payer, Region& payee, float rate) {
    float interest = 0.0f;
    if (item.itemFlags & TradeItem::bearsInterestFlag) interest = item.amount * rate * kOneOverDaysInYear;
    if (item.arrears != 0.0f) interest += item.arrears * rate * kOneOverDaysInYear;
    payer.interestExpenseToday += interest;
    payee.interestIncomeToday += interest;
}

void ReportShortfall(const TradeItem& item, Region& payer, Region& payee, float shortfall) {
    if (item.payerSlot == kBankSlot) return;
    NewsServices& news = TheNewsServices();
    const std::uint32_t payerSlot = item.payerSlot;
    const std::uint32_t payeeSlot = item.payeeSlot;
    if (IsGoods(item)) {
        news.PostAlikeToAll(payer, kNewsGoodsMissedToAll, payerSlot, item.product, payeeSlot, 0);
        news.PostAlikeToAll(payer, kNewsGoodsShortfallToAll, payerSlot, item.product,
                           std::uint32_t(TruncateToInt32(shortfall)), payeeSlot);
        news.Post(payer, item.payerSlot, kNewsGoodsMissedToPayer, item.product, 0, 0, 0);
        if (item.payeeSlot != kBankSlot)
            news.Post(payee, item.payerSlot, kNewsGoodsMissedToPayee, payerSlot, item.product, 0, 0);
    } else {
        news.PostAlikeToAll(payer, kNewsPaymentMissedToAll, payerSlot, payeeSlot, 0, 0);
        news.PostAlikeToAll(payer, kNewsArrearsToAll, payerSlot, payeeSlot, Bits(item.arrears), 0);
        news.Post(payer, item.payerSlot, kNewsPaymentMissedToPayer, 0, 0, 0, 0);
        if (item.payeeSlot != kBankSlot)
            news.Post(payee, item.payerSlot, kNewsPaymentMissedToPayee, payerSlot, Bits(item.arrears), 0, 0);
    }
}

// Pays the installment that falls today. True when it was the last one.
bool PayInstallment(TradeItem& item, Region& payer, Region& payee) {
    const float available = Available(payer, item);
    float due = item.payment;
    if (item.itemFlags & TradeItem::reducesAmountFlag) {
        due = std::min(item.payment, item.amount);
        item.amount -= due;
    }
    float transfer;
    if (due > available) {
        const float shortfall = due - available;
        item.arrears += shortfall;
        transfer = available;
        ReportShortfall(item, payer, payee, shortfall);
        // Only missed money counts against the payer's credit.
        if (!IsGoods(item)) {
            payer.creditrating *= 0.98f;
            payer.missedPaymentsToday += shortfall;
        }
    } else {
        // What is due, never more: a last installment that reduces the amount can be smaller
        // than the installment.
        transfer = due;
        if (item.arrears > 0.0f) {
            const float extra = std::min({available - due, item.payment, item.arrears});
            transfer += extra;
            item.arrears -= extra;
        }
    }
    Transfer(payer, payee, item, transfer);
    if (item.count > 0) {
        --item.count;
        return item.count == 0;
    }
    return false;
}

// A bond never ends: at maturity it is renewed for its term (one year once the region's bond rate
// has reached 0.5), with the arrears added to the principal.
void RollOverBond(const TradeDay& day, TradeItem& item, Region& payer) {
    constexpr std::int32_t kMonthsPerYear = 12;
    if (day.services.GetBondInterestRate(payer, item.termYears * kMonthsPerYear) >= 0.5f && item.termYears > 1)
        item.termYears = 1;
    item.amount += item.arrears;
    item.arrears = 0.0f;
    GameDate maturity = day.date;
    maturity.year = std::int16_t(maturity.year + item.termYears);
    maturity.ComputeDayNumber();
    item.maturityDate = maturity.dayNumber;
    item.rate = day.services.GetBondInterestRate(payer, item.termYears * kMonthsPerYear);
    TheNewsServices().Post(payer, item.payerSlot, kNewsBondRolledOver, item.termYears, Bits(item.amount),
                          Bits(item.rate), 0);
}

// An unpaid lump turns the contract into a loan repaid daily at a rate raised by the prime rate.
void ConvertToLoan(const TradeDay& day, TradeItem& item, Region& payer) {
    const float prime = day.market.primerate;
    payer.creditrating *= 0.95f;
    item.payment = item.amount / 365.0f;
    item.itemFlags |= TradeItem::bearsInterestFlag | TradeItem::reducesAmountFlag;
    item.initialCount = 0;
    item.kind = TradeItem::kContract;
    item.frequency = 1;
    item.scheduleDay = 1;
    item.count = 0;
    item.startDate = day.date.dayNumber;
    item.maturityDate = 0;
    item.rate = item.rate > 0.0f ? prime + item.rate : item.rate - prime;
    if (!IsGoods(item) && item.payeeSlot == kBankSlot) {
        TheNewsServices().Post(payer, item.payerSlot, kNewsBankLoanToPayer, Bits(item.amount), Bits(item.payment), 0, 0);
        TheNewsServices().PostAlikeToAll(payer, kNewsBankLoanToAll, item.payerSlot, Bits(item.amount), 0, 0);
    }
}

void ProposeRenewal(const TradeDay& day, const TradeItem& item, Region& supplier, Region& buyer);

void SettleEndedContract(const TradeDay& day, TradeItem& item, Region& payer, Region& payee) {
    item.amount += item.arrears;
    item.arrears = 0.0f;
    const float available = Available(payer, item);
    float lump = item.amount;
    // The bank record always settles what it owes, even into a negative treasury.
    if (item.payerSlot != kBankSlot && item.amount > available) {
        // A residue below one unit is not worth a loan (a loan ends once below one): the payer
        // hands over what it has and the rest is forgiven.
        if (item.amount >= 1.0f) {
            ConvertToLoan(day, item, payer);
            return;
        }
        lump = available;
    }
    Transfer(payer, payee, item, lump);
    if (!IsGoods(item) && item.payeeSlot == kBankSlot)
        TheNewsServices().Post(payer, item.payerSlot, kNewsBankLumpPaid, item.payerSlot, Bits(lump), 0, 0);
    item.amount = 0.0f;
    item.kind = TradeItem::kDead;
    if (IsGoods(item) && std::int16_t(item.initialCount) > 0) ProposeRenewal(day, item, payer, payee);
}

void SettleTradeItem(const TradeDay& day, TradeItem& item) {
    if (item.kind == TradeItem::kDead) {
        item.itemFlags |= TradeItem::deadFlag;
        return;
    }
    Region* payer = TradeParty(day.world, item.payerSlot);
    Region* payee = TradeParty(day.world, item.payeeSlot);
    if (!payer || !payee) {
        item.kind = TradeItem::kDead;
        return;
    }
    // The product comes from executed offers and game images; a region keeps records for the
    // traded products only.
    if (IsGoods(item) && !IsTradeProduct(item.product)) {
        LogLine("Trade item %u names product %u, which is not traded; the item is dropped\n",
                unsigned(item.itemId), unsigned(item.product));
        item.kind = TradeItem::kDead;
        return;
    }
    const float rate = EffectiveRate(item, day.market.primerate);
    AddDayTotals(item, *payer, *payee, rate);
    if (!IsGoods(item)) AccrueInterest(item, *payer, *payee, rate);

    bool ended = PaymentFallsOn(item, day.date) && PayInstallment(item, *payer, *payee);
    if (item.maturityDate == day.date.dayNumber) ended = true;
    if ((item.itemFlags & TradeItem::reducesAmountFlag) && item.amount < 1.0f && item.arrears < 1.0f) ended = true;
    if (!ended) return;

    if (item.kind != TradeItem::kContract) RollOverBond(day, item, *payer);
    else SettleEndedContract(day, item, *payer, *payee);
}

// ---- Renewal of an ended goods contract ----

struct Renewal {
    const TradeDay& day;
    Region& supplier;  // A: delivered the goods
    Region& buyer;     // B: received them
    int product;       // p
    int other;         // q: a second product for a barter
    std::int32_t installments;  // N
    float installment;
    RelationClass relation;
    float divisor;     // R: the relation's weight on the price
    std::uint8_t difficulty;
};

const WorldMarketProduct& MarketProduct(const Renewal& r, int p) { return r.day.market.products[p]; }

bool RefusesOffersFrom(Region& region, const Region& from) {
    return (region.confirmedState.regionSettings[from.slotIndex].flags & kNoOffersFromRegion) != 0 ||
           (region.confirmedState.OfferFlags() & kNoAutomaticOffers) != 0;
}

void Propose(const Renewal& r, Region& proposer, const TradeOfferTerms& terms) {
    r.day.services.ProposeTradeOffer(proposer, terms);
}

// A computer-led supplier with a surplus offers the goods again: for money to a rich buyer, for a
// product it lacks and the buyer has to spare, or to a poor ally as a gift.
void RenewFromComputerSupplier(const Renewal& r) {
    if (RefusesOffersFrom(r.buyer, r.supplier)) return;
    const ProductRecord& own = r.supplier.productRecords[r.product];
    if (!(ProductionFigure(own) > own.totalDemand && own.stock > own.totalDemand / 24.0f)) return;
    const float quantity = std::min(float(r.installments) * r.installment, own.stock / 8.0f);
    const WorldMarketProduct& market = MarketProduct(r, r.product);

    TradeOfferTerms terms;
    terms.receiverSlot = r.buyer.slotIndex;
    terms.installments = r.installments;
    terms.proposerProduct = r.product;
    terms.proposerQuantity = quantity;

    if (r.buyer.treasury > 100000000.0f) {
        const float unitPrice = std::max(own.unitCost * market.wmmargin, 0.9f * market.worldPrice);
        terms.receiverMoney = quantity * unitPrice / r.divisor;
        Propose(r, r.supplier, terms);
        return;
    }
    const ProductRecord& ownOther = r.supplier.productRecords[r.other];
    const bool lacksOther = ownOther.totalDemand > ProductionFigure(ownOther) &&
                            ownOther.stock < ownOther.totalDemand / 12.0f;
    if (r.other != r.product && lacksOther && HasSurplus(r.buyer.productRecords[r.other])) {
        const float value = own.unitCost * quantity * market.wmmargin / r.divisor;
        const float otherPrice = std::max(0.9f * MarketProduct(r, r.other).worldPrice, ownOther.unitCost);
        if (!(otherPrice > 0.0f)) return;
        const float otherQuantity = value / otherPrice;
        if (otherQuantity / float(r.installments) < 0.2f * r.buyer.productRecords[r.other].stock) {
            terms.receiverProduct = r.other;
            terms.receiverQuantity = otherQuantity;
            Propose(r, r.supplier, terms);
        }
        return;
    }
    if (r.relation == RelationClass::kAllied && r.buyer.treasury < 2000000000.0f &&
        (!r.buyer.IsHuman() || r.difficulty < 4))
        Propose(r, r.supplier, terms);
}

// A human supplier's computer-led buyer that still lacks the product asks to buy it again.
void RenewForComputerBuyer(const Renewal& r) {
    if (RefusesOffersFrom(r.supplier, r.buyer)) return;
    const ProductRecord& wanted = r.buyer.productRecords[r.product];
    if (!(wanted.totalDemand > ProductionFigure(wanted) && wanted.stock < wanted.totalDemand / 2.0f)) return;
    const ProductRecord& own = r.supplier.productRecords[r.product];
    float quantity = std::min(float(r.installments) * r.installment, own.stock / 8.0f);
    if (!(own.unitCost * quantity > 2000000.0f)) return;
    if (wanted.unitCost > 0.0f) quantity = std::min(quantity, 400000000.0f / wanted.unitCost);
    if (!(r.buyer.treasury > 100000000.0f)) return;
    const WorldMarketProduct& market = MarketProduct(r, r.product);
    const float unitPrice = std::max(0.9f * market.worldPrice, market.wmmargin * wanted.unitCost);

    TradeOfferTerms terms;
    terms.receiverSlot = r.supplier.slotIndex;
    terms.installments = r.installments;
    terms.proposerMoney = quantity * unitPrice / r.divisor;
    terms.receiverProduct = r.product;
    terms.receiverQuantity = quantity;
    Propose(r, r.buyer, terms);
}

void ProposeRenewal(const TradeDay& day, const TradeItem& item, Region& supplier, Region& buyer) {
    const RelationClass relation = ClassOf(supplier, buyer);
    if (relation == RelationClass::kAtWar) return;
    const float weight = relation == RelationClass::kAllied ? 1.2f : 1.0f;
    const std::uint8_t difficulty = day.world.gameSetup.effectiveDifficulty[2];
    const float humanBonus = 0.2f - 0.1f * float(difficulty);
    float h = buyer.IsHuman() ? weight + humanBonus : weight - humanBonus;
    if (supplier.parentregion != 0) {
        // A colony trades on with its own master only.
        if (supplier.parentregion != std::int32_t(buyer.regionId)) return;
        h += 1.0f;
    }
    const float divisor = h + supplier.relation[buyer.slotIndex];
    if (!(divisor > 0.1f)) return;

    const Renewal renewal{day,
                          supplier,
                          buyer,
                          item.product,
                          int(item.itemId % kTradeProducts),
                          std::int16_t(item.initialCount),
                          item.payment,
                          relation,
                          divisor,
                          difficulty};
    if (!supplier.IsHuman()) RenewFromComputerSupplier(renewal);
    else if (!buyer.IsHuman()) RenewForComputerBuyer(renewal);
}

// ---- Services ----

// Offers are also proposed on the AI worker threads, which read the table while a test may set it.
TradeItemServices g_defaultServices;
std::atomic<TradeItemServices*> g_services{&g_defaultServices};

}  // namespace

bool PaymentFallsOn(const TradeItem& item, const GameDate& date) {
    switch (item.frequency) {
        case 0:
        case 1:
            return true;
        case 2:
            return (date.dayNumber + 2) % 7 + 1 == item.scheduleDay;
        case 3:
            return date.day == std::min<int>(item.scheduleDay, date.DaysInMonth());
        case 4:
            return date.month >= 1 && date.month <= 12 &&
                   kDaysBeforeMonth[date.month - 1] + date.day == item.scheduleDay;
        default:
            return false;
    }
}

float EffectiveRate(const TradeItem& item, float primeRate) {
    return item.rate > 0.0f ? item.rate : primeRate - item.rate;
}

void RunDailyTradeItems() {
    World& world = TheWorld();
    if (!world.worldMarket) return;
    const TradeDay day{world, *world.worldMarket, GameDate(world.simulation.currentDate), TheTradeItemServices()};
    // Offers delivered today may append items at the tail: the next link is read only after the
    // item in hand is settled.
    for (TradeItem* item = world.tradeItems.Head(); item; item = IntrusiveList<TradeItem>::Next(item))
        SettleTradeItem(day, *item);
}

// ---- Proposing an offer ----

namespace {

void PutTreaty(OfferHalf& half, std::int32_t type, std::int32_t sense) {
    if (type >= 1 && type < kOfferTreatySlots) half.treaties[type] = sense ? kTreatyEnter : kTreatyCancel;
}


constexpr bool kMoney = false;
constexpr bool kGoods = true;

}  // namespace

void AddOfferTradeLine(OfferHalf& half, float total, std::int32_t installments, bool goods, std::int32_t product) {
    if (total == 0.0f) return;
    if (goods && !IsTradeProduct(product)) {
        LogLine("An offer names product %d, which is not traded; the line is left out\n", int(product));
        return;
    }
    TradeItem* line = NewRecord<TradeItem>();
    line->kind = TradeItem::kContract;
    line->payment = total / float(installments);
    line->count = std::int16_t(installments);
    line->frequency = installments > 1 ? 1 : 0;
    if (goods) {
        line->itemFlags |= TradeItem::productLineFlag;
        line->product = std::uint8_t(product);
    }
    half.tradeItems.Push(RecordOffset(line));
}

void Region::ProposeOffer(std::int32_t newsFlag, std::int32_t receiverSlot, std::int32_t templateId,
                          std::int32_t firstParam, const std::uint32_t* unitIds, std::uint32_t tech,
                          std::uint32_t offeredId, std::int32_t offeredTreaty, std::int32_t offeredTreatySense,
                          std::int32_t requestedTreaty, std::int32_t requestedTreatySense, float proposerMoney,
                          float receiverMoney, std::int32_t proposerProduct, float proposerQuantity,
                          std::int32_t installments, std::int32_t receiverProduct, float receiverQuantity,
                          const std::uint32_t* unitQuantities, std::int32_t executeNow) {
    World& world = TheWorld();
    Region* receiver = world.RegionAtSlot(receiverSlot);
    if (!receiver) {
        LogLine("An offer to region slot %d, which holds no region, is dropped\n", int(receiverSlot));
        return;
    }
    // The count is a signed 16-bit number in which 0 or less means "no limit".
    const std::int32_t n = std::clamp<std::int32_t>(installments, 1, SHRT_MAX);

    DiplomacyOffer offer;
    offer.receiverSlot = receiver->slotIndex;
    offer.proposerSlot = slotIndex;
    offer.expiryChoice = kOfferExpiryChoice;
    offer.state = kOfferStateSent;
    offer.sentDate = world.simulation.currentDate;
    offer.sentMinute = world.simulation.minute;
    offer.expiryDate = world.simulation.currentDate + kOfferValidDays;
    if (ClassOf(*receiver, *this) == RelationClass::kAtWar) offer.offerFlags |= DiplomacyOffer::atWarFlag;

    OfferHalf& offered = offer.offered;
    PutTreaty(offered, offeredTreaty, offeredTreatySense);
    if (tech) offered.techs.Push(tech);
    if (offeredId) offered.unitClasses.Push(offeredId);
    for (std::int32_t i = 0; unitIds && unitIds[i]; ++i) {
        if (Unit* unit = world.FindUnitById(unitIds[i])) {
            offered.units.Push(UnitHandle::Of(unit).value());
            offered.quantities.Push(unitQuantities ? unitQuantities[i] : 0);
        }
    }
    AddOfferTradeLine(offered, proposerMoney, n, kMoney, 0);
    AddOfferTradeLine(offered, proposerQuantity, n, kGoods, proposerProduct);

    OfferHalf& requested = offer.requested;
    PutTreaty(requested, requestedTreaty, requestedTreatySense);
    AddOfferTradeLine(requested, receiverMoney, n, kMoney, 0);
    AddOfferTradeLine(requested, receiverQuantity, n, kGoods, receiverProduct);

    TheTradeItemServices().SendOffer(*this, *receiver, offer, newsFlag, templateId, firstParam, executeNow != 0);
}

// ---- Default services ----

float TradeItemServices::GetBondInterestRate(const Region& region, std::int32_t termMonths) {
    return vt::GetBondInterestRate(region, termMonths);
}

void TradeItemServices::ProposeTradeOffer(Region& proposer, const TradeOfferTerms& terms) {
    proposer.ProposeOffer(1, terms.receiverSlot, std::int32_t(kNewsOffer), proposer.slotIndex, nullptr, 0, 0, 0, 0, 0, 0,
                          terms.proposerMoney, terms.receiverMoney, terms.proposerProduct, terms.proposerQuantity,
                          terms.installments, terms.receiverProduct, terms.receiverQuantity, nullptr, 0);
}

void TradeItemServices::SendOffer(Region& proposer, Region& receiver, DiplomacyOffer& offer, std::int32_t newsFlag,
                                  std::int32_t templateId, std::int32_t firstParam, bool executeNow) {
    const char* text = offer.WriteText();
    if (!text) return;
    if (!executeNow) {
        TheNewsServices().CreateNewsItem(receiver, std::uint32_t(newsFlag), std::uint32_t(templateId),
                                         proposer.slotIndex, text, std::uint32_t(firstParam), 0, 0, 0, 0, 0, 0);
        return;
    }
    // No command carries it: the contracts it makes take their ids from the bank record's serial.
    receiver.ExecuteOffer(0, proposer.slotIndex, text, 1);
}

TradeItemServices& TheTradeItemServices() { return *g_services.load(std::memory_order_acquire); }

ScopedTradeItemServices::ScopedTradeItemServices(TradeItemServices& services)
    : previous_(g_services.exchange(&services, std::memory_order_acq_rel)) {}

ScopedTradeItemServices::~ScopedTradeItemServices() { g_services.store(previous_, std::memory_order_release); }

}  // namespace vt
