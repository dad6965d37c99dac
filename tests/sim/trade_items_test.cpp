// The daily settlement of trade items: payment days, installments and arrears, loans, bond
// rollover, renewal offers, and the offers regions propose. Every expected figure follows the
// formulas of the settlement, evaluated in the game's floating-point mode.
#include <gtest/gtest.h>

#include "support/area_news.h"

#include <bit>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/diplomacy_offer.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "sim/trade_items.h"
#include "sim/world_market.h"
#include "world/game_date.h"
#include "world/world.h"

namespace vt {
namespace {

// The expected figures below are compared for exact equality, so they must use these float
// constants and multiply in the settlement's own order. kPerDay is 1/365 rounded to a float.
constexpr float kPrime = 0.05f;
constexpr float kPerDay = 0.002739726f;

// The fields filled in by hand serve to get the day number; the result is then built from that
// number, so the tests use a date made the same way as one read from a stored day count.
GameDate Date(int year, int month, int day) {
    GameDate date{};
    date.year = std::int16_t(year);
    date.month = std::uint8_t(month);
    date.day = std::uint8_t(day);
    date.ComputeDayNumber();
    return GameDate(date.dayNumber);
}

// News parameters are 32-bit integers, and money amounts travel in them as the raw bits of a
// float. Comparing the bits makes the check exact.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The defaulted comparison lets a test compare whole vectors, so the order of the news counts as
// well as its content.
struct News {
    int recipient;  // -1 for news to all
    int subject;
    std::uint32_t templateId;
    std::uint32_t p[4];
    friend bool operator==(const News&, const News&) = default;
};

// A copy by value of what an offer held when it was sent. The tests read it after ProposeOffer has
// returned, so it must not refer back to the DiplomacyOffer it was taken from.
struct SentOffer {
    int proposer;
    int receiver;
    std::uint8_t expiryChoice, state;
    std::uint32_t sentDate, expiryDate, offerFlags;
    std::uint8_t offeredTreaty, requestedTreaty;
    std::vector<TradeItem> offeredLines, requestedLines;
    std::vector<std::uint32_t> techs, unitClasses;
    std::int32_t newsFlag, templateId, firstParam;
    bool executeNow;
};

// Stands in for both the trade item services and the news. One object takes both kinds of post
// into one vector, so the order between news to one region and news to all is kept. Nothing is
// carried out: offers and proposals are just stored for the test to read.
class RecordingServices : public TradeItemServices, public AreaNews {
public:
    void Posted(Region& recipient, std::uint8_t subject, std::uint32_t templateId, std::uint32_t p1,
                std::uint32_t p2, std::uint32_t p3, std::uint32_t p4) override {
        news.push_back({recipient.slotIndex, subject, templateId, {p1, p2, p3, p4}});
    }
    // The three unnamed numbers after the template id are dropped, so no test here checks them.
    void PostedToAll(Region& subject, std::uint32_t templateId, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4) override {
        news.push_back({-1, subject.slotIndex, templateId, {p1, p2, p3, p4}});
    }
    // Gives the same rate for whatever term is asked and notes the terms in order, which lets the
    // bond test see which lookups were made and when.
    float GetBondInterestRate(const Region&, std::int32_t termMonths) override {
        bondRateTerms.push_back(termMonths);
        return bondRate;
    }
    void ProposeTradeOffer(Region& proposer, const TradeOfferTerms& terms) override {
        proposals.push_back({proposer.slotIndex, terms});
    }
    void SendOffer(Region& proposer, Region& receiver, DiplomacyOffer& offer, std::int32_t newsFlag,
                   std::int32_t templateId, std::int32_t firstParam, bool executeNow) override {
        // Of the treaties just two entries are kept, 9 on the offered side and 12 on the requested
        // side, the two numbers the proposal test passes in. The four empty braces hold the places
        // of the vectors filled in below; the initializer follows the member order of SentOffer.
        SentOffer sent{proposer.slotIndex, receiver.slotIndex, offer.expiryChoice, offer.state, offer.sentDate,
                       offer.expiryDate, offer.offerFlags, offer.offered.treaties[9],
                       offer.requested.treaties[12], {}, {}, {}, {}, newsFlag, templateId, firstParam, executeNow};
        // The list gives a record reference that RecordAddress turns into a pointer. The item is
        // copied out, so it outlives the offer.
        auto lines = [](const OfferHalf& half) {
            std::vector<TradeItem> out;
            for (int i = 0; i < half.tradeItems.Count(); ++i)
                out.push_back(*static_cast<TradeItem*>(RecordAddress(half.tradeItems.At(i))));
            return out;
        };
        sent.offeredLines = lines(offer.offered);
        sent.requestedLines = lines(offer.requested);
        for (int i = 0; i < offer.offered.techs.Count(); ++i) sent.techs.push_back(offer.offered.techs.At(i));
        for (int i = 0; i < offer.offered.unitClasses.Count(); ++i)
            sent.unitClasses.push_back(offer.offered.unitClasses.At(i));
        offers.push_back(std::move(sent));
    }

    std::vector<News> news;
    std::vector<std::int32_t> bondRateTerms;
    float bondRate = 0.1f;
    std::vector<std::pair<int, TradeOfferTerms>> proposals;
    std::vector<SentOffer> offers;
};

// Region 1 (a) pays region 2 (b); slot 0 is the bank record.
class TradeItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Measured before the world exists, so that TearDown counts whatever the world, the
        // regions and the items have taken since.
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        world_->worldMarket->primerate = kPrime;
        a_ = AddRegion(1, kRegionComputer);
        b_ = AddRegion(2, kRegionComputer);
        // All three ratings start at 1, so the rating after a run is simply the product of the
        // penalties applied.
        bank().creditrating = 1.0f;
        SetToday(Date(2011, 6, 15));
    }
    void TearDown() override {
        // The world has to go before the heap is measured. The tests never free the regions and
        // items they create, so the final check passes only if destroying the world releases them.
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    // Enters the region under the same number in both tables. The id is 100 + slot, for example
    // 101 for slot 1, so code that mixes up ids and slots gives a visibly wrong answer.
    Region* AddRegion(int slot, std::uint32_t type) {
        Region* region = NewRecord<Region>();
        region->regionType = type;
        region->slotIndex = std::uint8_t(slot);
        region->regionId = std::uint16_t(100 + slot);
        region->creditrating = 1.0f;
        world_->regionsByIndex[slot] = region;
        world_->regionsBySlot[slot] = region;
        // Holds the highest slot in use rather than a tally of calls; after SetUp it is 2.
        world_->simulation.regionCount = std::max(world_->simulation.regionCount, slot);
        return region;
    }

    Region& a() { return *a_; }
    Region& b() { return *b_; }
    Region& bank() { return *world_->defaultRegion; }
    World& world() { return *world_; }
    std::uint32_t Today() const { return world_->simulation.currentDate; }
    void SetToday(const GameDate& date) { world_->simulation.currentDate = date.dayNumber; }

    // The item belongs to the world's list, and the returned reference is a view into it. Tests go
    // on reading an item after it has died, as the settlement marks it dead first and leaves the
    // record in place for that run.
    TradeItem& AddItem(std::uint8_t kind, std::uint8_t payer, std::uint8_t payee) {
        TradeItem* item = NewRecord<TradeItem>();
        item->kind = kind;
        item->payerSlot = payer;
        item->payeeSlot = payee;
        world_->tradeItems.PushBack(item);
        return *item;
    }

    // A contract of `count` daily installments, as an executed offer leaves it.
    TradeItem& AddContract(std::uint8_t payer, std::uint8_t payee, float installment, std::int16_t count) {
        TradeItem& item = AddItem(TradeItem::kContract, payer, payee);
        item.payment = installment;
        item.count = count;
        // The settlement counts down `count`, while initialCount keeps the length agreed at the
        // start. Renewal offers are made for that original length.
        item.initialCount = std::uint16_t(count);
        // Frequency 1 pays every day whatever scheduleDay says, so each RunDay is a payment day
        // for these contracts.
        item.frequency = 1;
        item.startDate = Today();
        return item;
    }

    // For a goods line the installment is a quantity of the product, not money. The product number
    // is narrowed to 8 bits, so values up to 255 arrive unchanged.
    TradeItem& AddGoodsContract(std::uint8_t payer, std::uint8_t payee, int product, float installment,
                                std::int16_t count) {
        TradeItem& item = AddContract(payer, payee, installment, count);
        item.itemFlags |= TradeItem::productLineFlag;
        item.product = std::uint8_t(product);
        return item;
    }

    // Settles today and then moves the date on. After it returns, Today() is one day past the day
    // just settled; tests that need the date to stand still call RunDailyTradeItems directly.
    void RunDay() {
        RunDailyTradeItems();
        ++world_->simulation.currentDate;
    }

    // Empties the list as it reads it, so the next check sees just the news posted since.
    std::vector<News> TakeNews() { return std::exchange(services().news, {}); }
    RecordingServices& services() { return *services_; }

    // The order of these members matters. The floating-point mode is set first and so covers
    // SetUp, the test body and TearDown. The services must exist before the two scoped
    // registrations that refer to them, and are destroyed after them.
    ScopedGameFloatingPointMode fpMode_;
    std::unique_ptr<RecordingServices> services_ = std::make_unique<RecordingServices>();
    ScopedTradeItemServices scopedServices_{*services_};
    ScopedNewsServices scopedServices_News{*services_};

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
    Region* a_ = nullptr;
    Region* b_ = nullptr;
};

// ---- Payment days ----

TEST(TradeItemScheduleTest, PaymentDaysFollowTheSchedule) {
    // This test has no fixture, so it sets the mode for itself.
    ScopedGameFloatingPointMode fpMode;
    // Kinds 0 and 1 ignore the day. Kind 2 takes a weekday. Kind 3 takes a day of the month, moved
    // to the last day of a shorter month: 31 falls on 30 April. Kind 4 takes a day of the year
    // with months of a common year, so 100 = 31 + 28 + 31 + 10 is 10 April in 2012 too; 60 matches
    // both 29 February (31 + 29) and 1 March (59 + 1). Kind 5 does not pay.
    struct Case {
        std::uint8_t kind, day;
        GameDate date;
        bool pays;
    };
    // 1 January 2000 was a Saturday, weekday 7; the Sunday after it is weekday 1.
    const Case cases[] = {
        {0, 0, Date(2011, 3, 5), true},
        {1, 9, Date(2011, 3, 5), true},
        {2, 7, Date(2000, 1, 1), true},
        {2, 1, Date(2000, 1, 2), true},
        {2, 7, Date(2000, 1, 2), false},
        {3, 31, Date(2011, 1, 31), true},
        {3, 31, Date(2011, 4, 30), true},
        {3, 31, Date(2011, 4, 29), false},
        {3, 31, Date(2011, 2, 28), true},
        {3, 31, Date(2012, 2, 28), false},
        {3, 31, Date(2012, 2, 29), true},
        {3, 15, Date(2012, 2, 15), true},
        {4, 100, Date(2011, 4, 10), true},
        {4, 100, Date(2012, 4, 10), true},
        {4, 100, Date(2012, 4, 9), false},
        {4, 60, Date(2011, 3, 1), true},
        {4, 60, Date(2011, 2, 28), false},
        {4, 60, Date(2012, 2, 29), true},
        {4, 60, Date(2012, 3, 1), true},
        {4, 60, Date(2012, 3, 2), false},
        {5, 1, Date(2011, 1, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " day " << int(c.day) << " on "
                                        << c.date.year << "-" << int(c.date.month) << "-" << int(c.date.day));
        TradeItem item{};
        item.frequency = c.kind;
        item.scheduleDay = c.day;
        EXPECT_EQ(PaymentFallsOn(item, c.date), c.pays);
    }
}

// ---- Contracts ----

// Five daily installments of 100 from a payer holding 250 that earns nothing: two are paid, the
// third in part, the arrears carry interest at the prime rate (the rate is 0), and the unpaid
// lump turns the contract into a loan at twice the prime rate.
TEST_F(TradeItemsTest, UnpaidContractBecomesALoan) {
    TradeItem& item = AddContract(1, 2, 100.0f, 5);
    a().treasury = 250.0f;

    // Two full payments: 250 - 100 - 100 = 50. Payments made in full post no news.
    RunDay();
    RunDay();
    EXPECT_EQ(a().treasury, 50.0f);
    EXPECT_EQ(b().treasury, 200.0f);
    EXPECT_EQ(item.arrears, 0.0f);
    EXPECT_TRUE(TakeNews().empty());

    RunDay();  // day 3: 50 paid, 50 carried
    EXPECT_EQ(a().treasury, 0.0f);
    EXPECT_EQ(b().treasury, 250.0f);
    EXPECT_EQ(item.arrears, 50.0f);
    EXPECT_EQ(a().missedPaymentsToday, 50.0f);
    // Interest is charged on the arrears carried into the day, before the new shortfall is added.
    // Day 3 began with none, so nothing is due yet.
    EXPECT_EQ(a().interestExpenseToday, 0.0f);
    // The region-wide news comes first, then the payer's, then the payee's. The amount of 50 is
    // both what was paid and what is missing, as the treasury covered exactly half of the
    // installment.
    const std::vector<News> expected = {
        {-1, 1, 409, {1, 2, 0, 0}},
        {-1, 1, 410, {1, 2, Bits(50.0f), 0}},
        {1, 1, 254, {0, 0, 0, 0}},
        {2, 1, 123, {1, Bits(50.0f), 0, 0}},
    };
    EXPECT_EQ(TakeNews(), expected);

    // Cleared by hand because the figure is a running total; the check below then sees the
    // interest of one day.
    a().interestExpenseToday = 0.0f;
    RunDay();  // day 4: interest on the arrears of 50
    EXPECT_EQ(a().interestExpenseToday, 50.0f * kPrime * kPerDay);
    EXPECT_EQ(b().interestIncomeToday, 50.0f * kPrime * kPerDay);
    // 50 carried over plus the whole missed installment of 100. The interest goes into the day's
    // totals and is not added to the arrears.
    EXPECT_EQ(item.arrears, 150.0f);
    EXPECT_EQ(TakeNews().size(), 4u);

    a().interestExpenseToday = 0.0f;
    RunDay();  // day 5: the last installment; the lump of 250 cannot be paid
    EXPECT_EQ(a().interestExpenseToday, 150.0f * kPrime * kPerDay);
    EXPECT_EQ(item.kind, TradeItem::kContract);
    // The lump is the arrears of 150 plus the last installment of 100. It moves into the amount
    // and the arrears are cleared, so nothing is owed twice.
    EXPECT_EQ(item.amount, 250.0f);
    EXPECT_EQ(item.arrears, 0.0f);
    EXPECT_EQ(item.payment, 250.0f / 365.0f);
    // The kind stays kContract. What makes it a loan is these two flags with a count of 0: it runs
    // until the amount is used up instead of for a number of installments.
    EXPECT_EQ(item.itemFlags, TradeItem::bearsInterestFlag | TradeItem::reducesAmountFlag);
    EXPECT_EQ(item.frequency, 1);
    EXPECT_EQ(item.scheduleDay, 1);
    EXPECT_EQ(item.count, 0);
    EXPECT_EQ(item.initialCount, 0);
    // RunDay has already moved the date on, so the day of the conversion is yesterday.
    EXPECT_EQ(item.startDate, Today() - 1);
    EXPECT_EQ(item.maturityDate, 0u);
    EXPECT_EQ(EffectiveRate(item, kPrime), 2.0f * kPrime);
    // A factor of 0.98 for each of the three days with a missed payment, then 0.95 for turning
    // into a loan. The factors are multiplied one at a time, as the rounding depends on the order.
    EXPECT_EQ(a().creditrating, 1.0f * 0.98f * 0.98f * 0.98f * 0.95f);
    // Owed to another region, not the bank: no loan news.
    for (const News& n : TakeNews()) EXPECT_TRUE(n.templateId != 109 && n.templateId != 413) << n.templateId;

    a().interestExpenseToday = 0.0f;
    RunDay();  // the loan: interest on the amount at twice the prime rate
    EXPECT_EQ(a().interestExpenseToday, 250.0f * (2.0f * kPrime) * kPerDay);
    // The installment leaves the amount even though the payer has nothing; the unpaid part goes to
    // the arrears, so the two together still come to the 250 owed.
    EXPECT_EQ(item.amount, 250.0f - 250.0f / 365.0f);
    EXPECT_EQ(item.arrears, 250.0f / 365.0f);
}

TEST_F(TradeItemsTest, LumpOwedToTheBankIsPaidOrBecomesALoan) {
    // A single payment at the end of a contract with its own rate of 3%.
    TradeItem& unpaid = AddContract(1, 0, 0.0f, 1);
    unpaid.amount = 1000.0f;
    unpaid.rate = 0.03f;
    a().treasury = 400.0f;
    b().treasury = 5000.0f;
    TradeItem& paid = AddContract(2, 0, 0.0f, 1);
    paid.amount = 1000.0f;

    RunDay();
    EXPECT_EQ(unpaid.kind, TradeItem::kContract);
    EXPECT_EQ(unpaid.payment, 1000.0f / 365.0f);
    // The contract's own margin is kept on top of the prime rate: 0.05 + 0.03 = 0.08.
    EXPECT_EQ(unpaid.rate, kPrime + 0.03f);
    // A lump is paid whole or not at all, unlike an installment: the 400 in hand stays where it
    // is.
    EXPECT_EQ(a().treasury, 400.0f);
    // Just the loan penalty. The installment was 0, so no payment was missed and the factor of
    // 0.98 does not apply.
    EXPECT_EQ(a().creditrating, 0.95f);

    EXPECT_EQ(paid.kind, TradeItem::kDead);
    EXPECT_EQ(paid.amount, 0.0f);
    EXPECT_EQ(b().treasury, 4000.0f);
    EXPECT_EQ(bank().treasury, 1000.0f);
    EXPECT_EQ(b().creditrating, 1.0f);

    // News follows the order of the item list, so the unpaid contract, added first, reports first.
    const std::vector<News> expected = {
        {1, 1, 109, {Bits(1000.0f), Bits(1000.0f / 365.0f), 0, 0}},
        {-1, 1, 413, {1, Bits(1000.0f), 0, 0}},
        {2, 2, 415, {2, Bits(1000.0f), 0, 0}},
    };
    EXPECT_EQ(TakeNews(), expected);
}

// A contract paid in full ends quietly even when the payer's treasury has gone negative, and a
// residue below one unit is settled with what the payer has instead of a loan.
TEST_F(TradeItemsTest, ContractWithNothingOwedNeverTurnsIntoALoan) {
    // List order matters here: this contract takes 10 of the 10.2, and the residue of 0.5 then
    // gets the remaining 0.2 or so and is closed.
    TradeItem& settled = AddContract(1, 2, 10.0f, 1);
    TradeItem& residue = AddContract(1, 2, 0.0f, 1);
    residue.amount = 0.5f;
    a().treasury = 10.2f;

    RunDay();
    EXPECT_EQ(settled.kind, TradeItem::kDead);
    EXPECT_EQ(residue.kind, TradeItem::kDead);
    EXPECT_EQ(a().treasury, 0.0f);
    EXPECT_EQ(b().treasury, 10.2f);
    EXPECT_EQ(a().creditrating, 1.0f);

    // Installment, amount and arrears are all 0, so a treasury of -500 must not be taken for a
    // failure to pay.
    TradeItem& late = AddContract(1, 2, 0.0f, 1);
    a().treasury = -500.0f;
    RunDay();
    EXPECT_EQ(late.kind, TradeItem::kDead);
    EXPECT_EQ(a().creditrating, 1.0f);
    EXPECT_EQ(a().treasury, -500.0f);
}

// Each installment of a loan reduces its amount; the last one pays only what is left.
TEST_F(TradeItemsTest, LoanRepaysNoMoreThanItsAmount) {
    // A count of 0 sets no number of installments; the loan ends when its amount is gone. From 5
    // it pays 3, then the remaining 2 instead of another 3.
    TradeItem& loan = AddContract(1, 2, 3.0f, 0);
    loan.itemFlags = TradeItem::reducesAmountFlag;
    loan.amount = 5.0f;
    a().treasury = 100.0f;

    RunDay();
    EXPECT_EQ(loan.amount, 2.0f);
    EXPECT_EQ(a().treasury, 97.0f);
    RunDay();
    EXPECT_EQ(loan.kind, TradeItem::kDead);
    EXPECT_EQ(a().treasury, 95.0f);
    EXPECT_EQ(b().treasury, 5.0f);
}

TEST_F(TradeItemsTest, GoodsShortfallCarriesArrearsWithoutCreditPenalty) {
    TradeItem& item = AddGoodsContract(1, 2, 3, 10.0f, 5);
    item.itemFlags |= TradeItem::bearsInterestFlag;  // goods never bear interest
    item.amount = 100.0f;
    item.rate = 0.2f;
    a().productRecords[3].stock = 4.0f;
    a().treasury = 1000.0f;

    RunDay();
    // 10 were due and 4 were in stock, so the 4 are delivered and 6 are carried.
    EXPECT_EQ(item.arrears, 6.0f);
    EXPECT_EQ(a().productRecords[3].stock, 0.0f);
    EXPECT_EQ(b().productRecords[3].stock, 4.0f);
    EXPECT_EQ(a().productRecords[3].netExportToday, 4.0f);
    EXPECT_EQ(b().productRecords[3].netExportToday, -4.0f);
    EXPECT_EQ(a().treasury, 1000.0f);
    EXPECT_EQ(a().creditrating, 1.0f);
    EXPECT_EQ(a().missedPaymentsToday, 0.0f);
    // Zero in spite of the interest flag, the rate and the amount set above.
    EXPECT_EQ(a().interestExpenseToday, 0.0f);
    // Quantities of goods are posted as plain whole numbers, here the shortfall of 6, where the
    // money news carries float bits.
    const std::vector<News> expected = {
        {-1, 1, 411, {1, 3, 2, 0}},
        {-1, 1, 412, {1, 3, 6, 2}},
        {1, 1, 278, {3, 0, 0, 0}},
        {2, 1, 138, {1, 3, 0, 0}},
    };
    EXPECT_EQ(TakeNews(), expected);

    // The next delivery pays the installment and as much of the arrears again.
    a().productRecords[3].stock = 100.0f;
    RunDay();
    EXPECT_EQ(item.arrears, 0.0f);
    // 100 less the installment of 10 and the arrears of 6.
    EXPECT_EQ(a().productRecords[3].stock, 84.0f);
}

TEST_F(TradeItemsTest, ItemsOfRegionsOutOfPlayDie) {
    TradeItem& toBank = AddContract(1, 0, 1.0f, 0);
    TradeItem& toGone = AddContract(1, 2, 1.0f, 0);
    TradeItem& fromGone = AddContract(2, 1, 1.0f, 0);
    a().treasury = 100.0f;
    b().regionType = kRegionDefunct;

    RunDay();
    // The bank in slot 0 counts as a valid payee, so this item is paid and is the sole charge on
    // the payer that day.
    EXPECT_EQ(toBank.kind, TradeItem::kContract);
    EXPECT_EQ(toGone.kind, TradeItem::kDead);
    EXPECT_EQ(fromGone.kind, TradeItem::kDead);
    EXPECT_EQ(a().treasury, 99.0f);
    // Death takes two runs. The first sets the kind to kDead; the flag follows on the next run, so
    // code that looks at the flag alone misses an item on the day it dies.
    EXPECT_EQ(toGone.itemFlags & TradeItem::deadFlag, 0u);
    RunDay();
    EXPECT_EQ(toGone.itemFlags & TradeItem::deadFlag, TradeItem::deadFlag);
}

// The product index comes from executed offers and game images: a goods line naming a product
// that regions do not keep is dropped before anything moves.
TEST_F(TradeItemsTest, GoodsItemWithAnUntradedProductIsRefused) {
    // 11 is the first number past the traded products, 0 to 10, and 200 lies far beyond them.
    for (int product : {11, 200}) {
        TradeItem& item = AddGoodsContract(1, 2, product, 5.0f, 3);
        item.amount = 10.0f;
    }
    RunDay();
    for (TradeItem* item : world().tradeItems) EXPECT_EQ(item->kind, TradeItem::kDead);
    // The amount of 10 on each refused line must not reach the payee's claims either.
    EXPECT_EQ(b().claimsToday, 0.0f);
    EXPECT_EQ(b().productRecords[11].stock, 0.0f);
}

TEST_F(TradeItemsTest, DayTotalsWeighTheBondRates) {
    TradeItem& first = AddItem(TradeItem::kBond, 1, 0);
    first.amount = 1000.0f;
    first.rate = 0.04f;
    first.frequency = 3;
    // Monthly on day 1, and today is the 15th, so no payment disturbs the amounts being totalled.
    first.scheduleDay = 1;
    TradeItem& second = AddItem(2, 1, 0);
    second.amount = 3000.0f;
    // A negative rate is a margin over the prime rate, here 0.05 + 0.01 = 0.06, while a positive
    // one such as 0.04 is taken as it stands.
    second.rate = -0.01f;  // prime + 1%
    second.frequency = 3;
    second.scheduleDay = 1;
    TradeItem& contract = AddContract(1, 2, 0.0f, 0);
    contract.amount = 700.0f;

    RunDailyTradeItems();
    // The average is updated item by item, starting from a debt of 0. The expected value repeats
    // those steps to get the same rounding: (1000 x 0.04 + 3000 x 0.06) / 4000 = 0.055.
    const float firstAverage = (0.0f * 0.0f + 1000.0f * 0.04f) / 1000.0f;
    EXPECT_EQ(a().bondRateAverage, (1000.0f * firstAverage + 3000.0f * (kPrime + 0.01f)) / 4000.0f);
    EXPECT_EQ(a().bondDebtToday, 4000.0f);
    EXPECT_EQ(a().contractAmountsToday, 700.0f);
    EXPECT_EQ(bank().claimsToday, 4000.0f);
    EXPECT_EQ(b().claimsToday, 700.0f);
}

// ---- Bonds ----

TEST_F(TradeItemsTest, MaturedBondRollsOver) {
    struct Case {
        float bondRate;
        std::uint8_t termAfter;
        int maturityYear;
    };
    // A rate of 0.5 already cuts the term to one year, while 0.3 keeps the five years.
    const Case cases[] = {{0.6f, 1, 2012}, {0.5f, 1, 2012}, {0.3f, 5, 2016}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bondRate);
        services().bondRate = c.bondRate;
        services().bondRateTerms.clear();
        TakeNews();
        TradeItem& bond = AddItem(TradeItem::kBond, 1, 0);
        bond.itemFlags = TradeItem::bearsInterestFlag;
        bond.termYears = 5;
        bond.amount = 1000.0f;
        bond.arrears = 20.0f;
        bond.rate = 0.04f;
        // No installment falls on the 15th, so the rollover is all that happens to the bond in
        // this run.
        bond.frequency = 3;
        bond.scheduleDay = 1;
        bond.maturityDate = Today();

        RunDailyTradeItems();
        EXPECT_EQ(bond.kind, TradeItem::kBond);
        EXPECT_EQ(bond.termYears, c.termAfter);
        // The arrears of 20 are added to the new principal instead of being paid.
        EXPECT_EQ(bond.amount, 1020.0f);
        EXPECT_EQ(bond.arrears, 0.0f);
        EXPECT_EQ(bond.maturityDate, Date(c.maturityYear, 6, 15).dayNumber);
        EXPECT_EQ(bond.rate, c.bondRate);
        // The rate is asked for twice: first for the old term of 5 x 12 = 60 months, which decides
        // whether to shorten it, then for the term chosen, which sets the new rate.
        EXPECT_EQ(services().bondRateTerms, (std::vector<std::int32_t>{60, c.termAfter * 12}));
        const std::vector<News> expected = {{1, 1, 325, {c.termAfter, Bits(1020.0f), Bits(c.bondRate), 0}}};
        EXPECT_EQ(TakeNews(), expected);
        // Retires the bond by hand, so each case has one live bond and its news is not mixed with
        // another's.
        bond.kind = TradeItem::kDead;
    }
}

// ---- Renewal of goods contracts ----

class RenewalTest : public TradeItemsTest {
protected:
    static constexpr int kProduct = 3;
    // The relation's weight for a computer-led buyer at difficulty 0 with relation 0.2:
    // f - (0.2 - 0.1 x 0) + 0.2.
    static constexpr float kNeutralWeight = (1.0f - 0.2f) + 0.2f;

    void SetUp() override {
        // Must come first: the world, its market and both regions do not exist before it.
        TradeItemsTest::SetUp();
        world().gameSetup.effectiveDifficulty[2] = 0;
        WorldMarketProduct& market = world().worldMarket->products[kProduct];
        market.wmmargin = 1.5f;
        market.worldPrice = 10.0f;
        world().worldMarket->products[5].worldPrice = 20.0f;
        ProductRecord& own = a().productRecords[kProduct];
        // Capacity above demand is what gives the supplier a surplus to offer.
        own.capacity = 100.0f;
        own.totalDemand = 48.0f;
        own.stock = 170.0f;  // 160 after the last delivery
        own.unitCost = 5.0f;
        a().relation[2] = 0.2f;
    }

    // The last delivery of a goods contract made for 4 installments of 10 ends it today.
    void EndContract(std::uint32_t itemId) {
        TradeItem& item = AddGoodsContract(1, 2, kProduct, 10.0f, 1);
        // With one delivery left of 4, a single run ends the contract, yet the renewal is still
        // made for 4 installments.
        item.initialCount = 4;
        // The id chooses the product for barter, as id mod 11. 16 gives 5; 3 gives 3, the
        // contract's own product.
        item.itemId = itemId;
        RunDailyTradeItems();
        // A failed ASSERT leaves this helper but not the test that called it, so the caller's
        // checks still run.
        ASSERT_EQ(item.kind, TradeItem::kDead);
    }

    std::vector<std::pair<int, TradeOfferTerms>>& proposals() { return services().proposals; }
};

// The supplier offers the goods again, for money from a rich buyer: a quantity of
// min(4 x 10, 160 / 8) = 20 at max(5 x 1.5, 0.9 x 10) each, divided by the relation's weight.
TEST_F(RenewalTest, RichBuyerIsOfferedTheGoodsForMoney) {
    b().treasury = 200000000.0f;
    EndContract(3);
    ASSERT_EQ(proposals().size(), 1u);
    const auto& [proposer, terms] = proposals()[0];
    EXPECT_EQ(proposer, 1);
    EXPECT_EQ(terms.receiverSlot, 2);
    EXPECT_EQ(terms.installments, 4);
    EXPECT_EQ(terms.proposerProduct, kProduct);
    EXPECT_EQ(terms.proposerQuantity, 20.0f);
    // max(7.5, 9) = 9 a unit, so 20 units come to about 180, the weight being about 1.
    EXPECT_EQ(terms.receiverMoney, 20.0f * std::max(5.0f * 1.5f, 0.9f * 10.0f) / kNeutralWeight);
    EXPECT_EQ(terms.proposerMoney, 0.0f);
    EXPECT_EQ(terms.receiverQuantity, 0.0f);
}

// Barter for the product q = id mod 11 = 5, which the supplier lacks and the buyer has to spare:
// X = 5 x 20 x 1.5 / R, priced at max(0.9 x 20, 12) a unit.
TEST_F(RenewalTest, SupplierLackingAnotherProductAsksForItInReturn) {
    // Too poor, at 50 million, for the sale in money that a treasury of 200 million brings.
    b().treasury = 50000000.0f;
    ProductRecord& lacking = a().productRecords[5];
    lacking.totalDemand = 100.0f;
    lacking.capacity = 50.0f;
    lacking.stock = 5.0f;
    lacking.unitCost = 12.0f;
    ProductRecord& spare = b().productRecords[5];
    spare.totalDemand = 10.0f;
    spare.capacity = 80.0f;
    spare.stock = 1000.0f;

    EndContract(16);
    ASSERT_EQ(proposals().size(), 1u);
    const TradeOfferTerms& terms = proposals()[0].second;
    EXPECT_EQ(terms.proposerProduct, kProduct);
    EXPECT_EQ(terms.proposerQuantity, 20.0f);
    EXPECT_EQ(terms.receiverProduct, 5);
    // 150 of value at 18 a unit is about 8.33 units. That is well within a fifth of the buyer's
    // stock of 1000.
    EXPECT_EQ(terms.receiverQuantity, 5.0f * 20.0f * 1.5f / kNeutralWeight / std::max(0.9f * 20.0f, 12.0f));
    EXPECT_EQ(terms.receiverMoney, 0.0f);

    // A delivery of more than a fifth of the buyer's stock: no offer at all.
    proposals().clear();
    // A fifth of 5 is 1, less than the 8.33 units asked for.
    spare.stock = 5.0f;
    EndContract(16);
    EXPECT_TRUE(proposals().empty());
}

TEST_F(RenewalTest, PoorAllyGetsTheGoodsAsAGift) {
    b().treasury = 50000000.0f;
    // The alliance is entered on the supplier's side alone, and that is enough for the gift.
    a().confirmedState.alliedSet.Add(2);
    EndContract(3);
    ASSERT_EQ(proposals().size(), 1u);
    const TradeOfferTerms& terms = proposals()[0].second;
    EXPECT_EQ(terms.proposerQuantity, 20.0f);
    EXPECT_EQ(terms.receiverMoney, 0.0f);
    EXPECT_EQ(terms.receiverQuantity, 0.0f);

    // A neutral buyer gets nothing for free.
    proposals().clear();
    a().confirmedState.alliedSet.Remove(2);
    EndContract(3);
    EXPECT_TRUE(proposals().empty());
}

TEST_F(RenewalTest, NoRenewalWhenTheRegionsStandApart) {
    // Rich enough that the plain setup would bring an offer, as in the test for the rich buyer;
    // each case then breaks one condition.
    b().treasury = 200000000.0f;
    struct Case {
        const char* name;
        void (*apply)(Region& a, Region& b);
    };
    const Case cases[] = {
        {"at war", [](Region& a, Region&) { a.confirmedState.atWarSet.Add(2); }},
        {"buyer refuses the supplier", [](Region&, Region& b) { b.confirmedState.regionSettings[1].flags = 0x80; }},
        {"buyer refuses all offers", [](Region&, Region& b) { b.confirmedState.OfferFlags() = 0x4; }},
        {"poor relation", [](Region& a, Region&) { a.relation[2] = -0.75f; }},
        {"colony of a third region", [](Region& a, Region&) { a.parentregion = 999; }},
        {"no surplus", [](Region& a, Region&) { a.productRecords[kProduct].capacity = 40.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both regions are saved whole and put back after the case, which undoes the case's own
        // change as well as the goods moved by the last delivery. Without this, one case would
        // carry over into the next.
        const Region savedA = a();
        const Region savedB = b();
        c.apply(a(), b());
        EndContract(3);
        EXPECT_TRUE(proposals().empty());
        a() = savedA;
        b() = savedB;
    }
}

// A human supplier's computer-led buyer still short of the product asks to buy it: Q = 20, cut
// to 400,000,000 / 40,000,000 = 10, at max(0.9 x 10, 1.5 x 40,000,000) each over R.
TEST_F(RenewalTest, ComputerBuyerShortOfTheProductAsksAHumanSupplier) {
    a().regionType = kRegionHuman;
    a().productRecords[kProduct].unitCost = 500000.0f;
    ProductRecord& wanted = b().productRecords[kProduct];
    wanted.totalDemand = 100.0f;
    wanted.capacity = 10.0f;
    wanted.stock = 10.0f;
    wanted.unitCost = 40000000.0f;
    b().treasury = 200000000.0f;

    EndContract(3);
    ASSERT_EQ(proposals().size(), 1u);
    const auto& [proposer, terms] = proposals()[0];
    // The roles are reversed: the buyer proposes, so the money is on the proposer's side and the
    // goods on the receiver's.
    EXPECT_EQ(proposer, 2);
    EXPECT_EQ(terms.receiverSlot, 1);
    // max(9, 60,000,000) a unit for 10 units, or about 600 million.
    EXPECT_EQ(terms.proposerMoney, 10.0f * std::max(0.9f * 10.0f, 1.5f * 40000000.0f) / kNeutralWeight);
    EXPECT_EQ(terms.receiverProduct, kProduct);
    EXPECT_EQ(terms.receiverQuantity, 10.0f);
    EXPECT_EQ(terms.installments, 4);
}

// ---- Proposing offers ----

TEST_F(TradeItemsTest, ProposedOfferCarriesTreatiesTechsAndTradeLines) {
    world().simulation.minute = 777;
    // War is declared on the receiver's side alone, yet the offer still carries the war flag.
    b().confirmedState.atWarSet.Add(1);
    const std::uint32_t noUnits[] = {0};
    a().ProposeOffer(1, 2, 400, 1, noUnits, 17, 20301, 9, 1, 12, 0, 600.0f, 90.0f, 4, 80.0f, 4, 6, 0.0f,
                     nullptr, 0);

    ASSERT_EQ(services().offers.size(), 1u);
    const SentOffer& offer = services().offers[0];
    EXPECT_EQ(offer.proposer, 1);
    EXPECT_EQ(offer.receiver, 2);
    EXPECT_EQ(offer.expiryChoice, 2);
    EXPECT_EQ(offer.state, 3);
    EXPECT_EQ(offer.sentDate, Today());
    // Expiry choice 2 comes with 30 days.
    EXPECT_EQ(offer.expiryDate, Today() + 30);
    EXPECT_EQ(offer.offerFlags, DiplomacyOffer::atWarFlag);
    EXPECT_EQ(offer.offeredTreaty, 1);
    EXPECT_EQ(offer.requestedTreaty, 0x81);
    EXPECT_EQ(offer.techs, std::vector<std::uint32_t>{17});
    EXPECT_EQ(offer.unitClasses, std::vector<std::uint32_t>{20301});
    EXPECT_EQ(offer.newsFlag, 1);
    EXPECT_EQ(offer.templateId, 400);
    EXPECT_EQ(offer.firstParam, 1);
    EXPECT_FALSE(offer.executeNow);

    // The money line comes before the goods line. The amounts passed in are totals shared over 4
    // installments: 600 / 4 = 150, 80 / 4 = 20 and, on the requested side, 90 / 4 = 22.5.
    ASSERT_EQ(offer.offeredLines.size(), 2u);
    const TradeItem& money = offer.offeredLines[0];
    EXPECT_EQ(money.itemFlags, 0u);
    EXPECT_EQ(money.payment, 150.0f);
    EXPECT_EQ(money.count, 4);
    EXPECT_EQ(money.frequency, 1);
    const TradeItem& goods = offer.offeredLines[1];
    EXPECT_EQ(goods.itemFlags, TradeItem::productLineFlag);
    EXPECT_EQ(goods.product, 4);
    EXPECT_EQ(goods.payment, 20.0f);
    ASSERT_EQ(offer.requestedLines.size(), 1u);  // no goods asked: quantity 0
    EXPECT_EQ(offer.requestedLines[0].payment, 22.5f);
}

TEST_F(TradeItemsTest, ProposedOfferWithoutInstallmentsPaysOnce) {
    // An installment number of 0 means one payment of the full amount, so 90 and 30 are not
    // divided. The lines get a count of 1 and frequency 0, which pays on whatever day it is.
    a().ProposeOffer(1, 2, 400, 1, nullptr, 0, 0, 0, 0, 0, 0, 0.0f, 90.0f, 0, 0.0f, 0, 2, 30.0f, nullptr, 1);
    ASSERT_EQ(services().offers.size(), 1u);
    const SentOffer& offer = services().offers[0];
    EXPECT_TRUE(offer.executeNow);
    EXPECT_EQ(offer.offerFlags, 0u);
    EXPECT_EQ(offer.offeredTreaty, 0);
    EXPECT_TRUE(offer.offeredLines.empty());
    ASSERT_EQ(offer.requestedLines.size(), 2u);
    for (const TradeItem& line : offer.requestedLines) {
        EXPECT_EQ(line.count, 1);
        EXPECT_EQ(line.frequency, 0);
    }
    EXPECT_EQ(offer.requestedLines[0].payment, 90.0f);
    EXPECT_EQ(offer.requestedLines[1].payment, 30.0f);
    EXPECT_EQ(offer.requestedLines[1].product, 2);
}

TEST_F(TradeItemsTest, ProposedOfferLeavesOutUntradedProducts) {
    // Product 11 is offered and product -1 requested, one past each end of the valid range. The
    // offer is still sent, but without those lines, and with both money amounts at 0 it has no
    // lines at all.
    a().ProposeOffer(1, 2, 400, 1, nullptr, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 11, 50.0f, 2, -1, 30.0f, nullptr, 0);
    ASSERT_EQ(services().offers.size(), 1u);
    EXPECT_TRUE(services().offers[0].offeredLines.empty());
    EXPECT_TRUE(services().offers[0].requestedLines.empty());
}

}  // namespace
}  // namespace vt
