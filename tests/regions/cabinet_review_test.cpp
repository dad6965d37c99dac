// The cabinet's daily reviews: which regions a pass reaches, and what each minister does with
// the region's settings, bonds, news and ratings.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/temp_folder.h"
#include "regions/budget.h"
#include "regions/cabinet_review.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "regions/two_copy.h"
#include "screens/interface_state.h"
#include "sim/trade_items.h"
#include "sim/world_market.h"
#include "support/area_news.h"
#include "support/region_fixture.h"
#include "world/person.h"
#include "world/world.h"

namespace vt {
namespace {

// Runs the post reviews on a small hand-built world and compares the region's settings, bonds,
// ratings and posted news with worked figures. The fixture makes the world current and fills one
// region; a test then seats a minister with FillPost, adjusts what it needs and starts the review.
// The schedule test goes through RunCabinetReviews, while the others call the reviews or
// ReadBudgetOutlook directly. Region settings exist twice, as confirmedState and pendingState, so
// set-up code mostly writes both and many checks compare both. News reaches the tests through a
// recorder that stays installed for the fixture's whole life.
constexpr int kSlot = 1;
constexpr std::uint32_t kMinister = 7;

// Stores items in the order they are posted, so posted.front() is the first item of a review. The
// region, the byte argument and the last two parameters are dropped; a test that needs them must
// extend Item.
class RecordedNews : public AreaNews {
public:
    void Posted(Region&, std::uint8_t, std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2, std::uint32_t,
                std::uint32_t) override {
        posted.push_back({templateId, p1, p2});
    }
    struct Item {
        std::uint32_t templateId, p1, p2;
    };
    std::vector<Item> posted;
    bool Has(std::uint32_t templateId) const {
        return std::any_of(posted.begin(), posted.end(), [&](const Item& i) { return i.templateId == templateId; });
    }
};

// Gives the bond test a rate of 0.01 that does not depend on the region or on the second argument,
// so the outcome turns on the locks and the bank's serial alone.
class FixedBondRate : public TradeItemServices {
public:
    float GetBondInterestRate(const Region&, std::int32_t) override { return 0.01f; }
};

// One region in slot 1 with a working economy: GDP 1e11, a treasury of 1e9, a day of spending
// worth 1e6 (so the money lasts 1,000 days), and one minister (person 7: politic 0, trait 0.4,
// so p = 0 and q = 0.5) in whichever posts a test fills.
class CabinetReviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        Region& r = *PlaceRegion(*world_, kSlot);
        region_ = &r;
        r.regionType = kRegionComputer;
        // The count is the highest slot in use, not a number of regions including slot 0: the
        // schedule test sets 30 and fills slots up to and including 30.
        world_->simulation.regionCount = kSlot;
        // No slot equals -1, so the region under test is not the local player's. The schedule test
        // sets a real local slot when it checks the screen refresh.
        world_->simulation.localSlot = -1;
        r.refpopulation = 1e7f;
        r.gdp = 1e11f;
        r.treasury = 1e9f;
        r.civapproval = 0.5f;
        // Approval starts the day above its present 0.5, which is why the approval news is
        // expected to carry 1 as its second parameter.
        r.civapprovalAtDayStart = 0.6f;
        r.milapproval = 0.5f;
        r.wealthFactor = 1.0f;
        r.creditrating = 1.0f;
        r.worldintegrity = 1.0f;
        r.worldRelations = 1.0f;
        for (int c = 0; c < 8; ++c) {
            r.socialRatings[c] = 1.0f;
            r.socialCosts[c] = 1e9f;
        }
        // Both copies get the same figures. A test that later finds them different therefore knows
        // that the review, or its own set-up, wrote to one copy alone.
        for (RegionState* s : {&r.confirmedState, &r.pendingState}) {
            s->budgetExpenses = 365e6f;
            for (int c = 0; c < 8; ++c) s->socialSpending[c] = 1.0f;
            for (int i = 0; i < 4; ++i) s->taxRates[i] = 0.2f;
            s->taxRates[4] = 0.2f;
            for (int i = 5; i < 8; ++i) s->taxRates[i] = 0.05f;
            s->defcon = 2;
        }
        market().primerate = 0.03f;
        market().wmrelrate = 1.0f;
        Person& p = world_->persons[kMinister];
        p.politic = 0.0f;
        p.cabinetTrait = 0.4f;
    }
    // The world is destroyed while it is still the current one, and the pointer is cleared
    // afterwards. The news recorder is a fixture member, so it is still installed while this runs.
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    // Seats the same minister, locks and requests in both copies. Tests that need particular
    // concernFlags set them after this call, because the seat is written afresh here.
    void FillPost(int post, std::uint32_t locks = 0, std::uint32_t requests = 0, std::uint32_t person = kMinister) {
        for (RegionState* s : {&region().confirmedState, &region().pendingState}) {
            CabinetSeat& seat = s->cabinetSeats[post];
            // The new-seat word goes in first, so that the person, locks and requests assigned
            // below are the values that remain.
            std::memcpy(&seat, &kNewCabinetSeatWord, sizeof kNewCabinetSeatWord);
            seat.postPerson = person;
            seat.postLocks = locks;
            seat.postRequests = requests;
        }
    }
    // Reaches the confirmed copy alone; a change made through it does not appear in pendingState.
    CabinetSeat& Seat(int post) { return region().confirmedState.cabinetSeats[post]; }

    // Dates the bond 400 days ahead and adds its amount to loanDebt, but leaves the treasury as it
    // was. After two bonds of 1e8 the debt is 2e8 and the treasury still 1e9, and the repayment
    // test counts down from those figures.
    TradeItem* AddBond(std::uint32_t id, float amount, float rate) {
        TradeItem* bond = NewBond(region(), id, 1, world_->simulation.currentDate + 400, amount, rate, 1);
        world_->tradeItems.PushBack(bond);
        region().loanDebt += amount;
        return bond;
    }
    // Copies the whole trade item list without looking at the kind, so a test that adds other
    // items, or keeps a dead bond in the list, would count those too.
    std::vector<TradeItem*> Bonds() {
        std::vector<TradeItem*> out;
        for (TradeItem* item : world_->tradeItems) out.push_back(item);
        return out;
    }

    World& world() { return *world_; }
    WorldMarket& market() { return *world_->worldMarket; }
    Region& region() { return *region_; }
    RegionState& confirmed() { return region_->confirmedState; }

    // Must stay declared before scopedNews, which refers to it: members are built in this order
    // and destroyed in reverse, so the recorder outlives its registration.
    RecordedNews news;
    ScopedNewsServices scopedNews{news};
    // Holds the game's floating-point mode from construction of the fixture until its end, so the
    // exact float comparisons and the reviews run under the same mode.
    ScopedGameFloatingPointMode fpMode_;

private:
    std::unique_ptr<World> world_;
    Region* region_ = nullptr;
};

// ---- The schedule and the two short reviews ----

TEST_F(CabinetReviewTest, APassReachesEveryTwentyFourthSlotOfRegionsWithPeopleAndAnEconomy) {
    world().simulation.regionCount = 30;
    for (int slot = 2; slot <= 30; ++slot) {
        Region* r = PlaceRegion(world(), slot);
        r->regionType = kRegionComputer;
        r->refpopulation = 1.0f;
        r->gdp = 1.0f;
        r->milapproval = 100.0f;
    }
    world().RegionAtSlot(3)->refpopulation = -5.0f;  // negative still has people to govern
    world().RegionAtSlot(5)->refpopulation = 0.0f;
    world().RegionAtSlot(29)->regionType = kRegionDefunct;
    // Slot 0 is given people, an economy and high morale, so that nothing but its slot number can
    // keep it out of a pass.
    world().RegionAtSlot(0)->refpopulation = 1.0f;
    world().RegionAtSlot(0)->gdp = 1.0f;
    world().RegionAtSlot(0)->milapproval = 100.0f;
    world().simulation.localSlot = 3;

    // Ratings start at zero and a morale of 100 lifts this one in a single review, so a value
    // other than zero marks a visit. The mark stays through later passes, which is why the
    // remaining slots are checked after all of them have run.
    auto reviewed = [&](int slot) { return world().RegionAtSlot(slot)->reviewRatingB[4] != 0.0f; };
    // Starting from 3 in steps of 24, the pass reaches slots 3 and 27; the next would be 51, past
    // the count of 30.
    world().simulation.RunCabinetReviews(6, 3);
    for (int slot = 0; slot <= 30; ++slot) EXPECT_EQ(reviewed(slot), slot == 3 || slot == 27) << slot;
    // Morale has no cap: about 100 x 0.02 = 2.
    EXPECT_GT(world().RegionAtSlot(27)->reviewRatingB[4], 1.9f);
    EXPECT_EQ(TheInterface().refreshFlag.load(), 1u);

    // A start of 5 covers slots 5 and 29. The first has no population and the second is defunct,
    // so neither may gain a rating.
    world().simulation.RunCabinetReviews(6, 5);
    world().simulation.RunCabinetReviews(6, 0);  // the world organisation is never reviewed
    world().simulation.RunCabinetReviews(6, 29 - 24);
    EXPECT_FALSE(reviewed(5));
    EXPECT_FALSE(reviewed(29));
    EXPECT_FALSE(reviewed(0));
    // Slot 24 belongs to the same pass as slot 0, so its rating proves that the pass ran and that
    // slot 0 was left out of it.
    EXPECT_TRUE(reviewed(24));

    // A period without a review still marks the local region's screens.
    TheInterface().refreshFlag = 0;
    world().simulation.RunCabinetReviews(1, 3);
    EXPECT_EQ(TheInterface().refreshFlag.load(), 1u);
}

TEST_F(CabinetReviewTest, ForeignAffairsRatingsAreCappedAtOneAndNeedTheFinancePost) {
    // With relations at 100 an uncapped rating would run far past 1, so a result of exactly 1
    // shows the cap. The first review, with no post filled, must leave the rating at zero.
    region().worldRelations = 100.0f;
    region().ReviewForeignAffairsPost();
    EXPECT_EQ(region().reviewRatingB[3], 0.0f);
    FillPost(kFinancePost);
    region().ReviewForeignAffairsPost();
    EXPECT_EQ(region().reviewRatingB[3], 1.0f);
    EXPECT_EQ(region().reviewRatingA[3], 1.0f);
}

// ---- The budget as the ministers read it ----

// The day's costs count for a year; the links' upkeep is already a year's, and counts once.
TEST_F(CabinetReviewTest, TheBudgetOutlookCountsEachCostOnceAYear) {
    Region& r = region();
    confirmed().budgetBalance = 1e9f;
    // A daily cost, which enters the year as 1e6 x 365 = 365e6. The infrastructure cost below has
    // the same yearly size but is entered as it stands.
    r.unitUpkeep = 1e6f;
    r.infrastructureCost = 365e6f;
    r.marketSales = 73e6f;
    r.marketPurchases = 146e6f;
    const BudgetOutlook o = ReadBudgetOutlook(r);
    // 1e9 less the two costs of 365e6 leaves 270e6.
    EXPECT_FLOAT_EQ(o.balanceBase, 1e9f - 365e6f - 365e6f);
    // The sales enter at their full 73e6 and the purchases at 73e6, half of the 146e6 set above.
    // The two cancel, so the balance equals the base of 270e6.
    EXPECT_FLOAT_EQ(o.balance, o.balanceBase + 73e6f - 73e6f);
    EXPECT_FLOAT_EQ(o.yearlyExpenses, 365e6f + 365e6f + 365e6f);
    // Here the purchases count in full: (1095e6 + 146e6) / 365 = 3.4e6 a day.
    EXPECT_FLOAT_EQ(o.dailyExpenses, (3.0f * 365e6f + 146e6f) / 365.0f);
    // One day's share of the balance, about 0.74e6, is added to the treasury before dividing:
    // roughly 1000.74e6 / 3.4e6, or 294 days.
    EXPECT_FLOAT_EQ(o.daysOfMoney, (o.balance / 365.0f + 1e9f) / o.dailyExpenses);
}

// ---- Finance ----

TEST_F(CabinetReviewTest, AFinanceMinisterWithEveryLockStillJudgesButChangesNothing) {
    // Request 0x200 is the one that leads to a repayment in the next test, where nothing is
    // locked. Here the same request meets a full set of locks, so the bond has to survive.
    FillPost(kFinancePost, 0xFFFFFFFF, 0x200 | 0x4);
    TradeItem* bond = AddBond(0x800001, 1e8f, 0.05f);
    world().gameSetup.initialfunds = 1;
    // Taken after the seat and the bond are in place, so any difference found later comes from the
    // review itself.
    const RegionState before = confirmed();
    region().ReviewFinancePost();

    EXPECT_NE(Seat(kFinancePost).concernFlags, 0u);
    ASSERT_TRUE(news.Has(102));
    EXPECT_EQ(news.posted.front().templateId, 102u);  // civ 0.5 is no cause for unrest
    // News parameters are plain 32-bit words. The approval travels as the bit pattern of its
    // float, so the expected value is built with bit_cast and not with a numeric conversion, which
    // would give 0.
    EXPECT_EQ(news.posted.front().p1, std::bit_cast<std::uint32_t>(0.5f));
    EXPECT_EQ(news.posted.front().p2, 1u);  // below the day's start
    // This item stands in for a repayment that a lock held back; when the bond is really repaid,
    // as in the next test, it is not posted.
    EXPECT_TRUE(news.Has(989));             // a repayment was due
    EXPECT_EQ(std::memcmp(confirmed().taxRates, before.taxRates, sizeof before.taxRates), 0);
    EXPECT_EQ(confirmed().extraTaxRate, before.extraTaxRate);
    EXPECT_EQ(std::memcmp(confirmed().socialSpending, before.socialSpending, sizeof before.socialSpending), 0);
    EXPECT_EQ(bond->kind, TradeItem::kBond);
    EXPECT_EQ(bond->amount, 1e8f);
    EXPECT_EQ(Bonds().size(), 1u);
    // Locks stop changes to the settings, not the judgement: both ratings still move up from zero.
    EXPECT_GT(region().reviewRatingA[2], 0.0f);
    EXPECT_GT(region().reviewRatingB[2], 0.0f);
}

// Bonds at 0.05 and -0.01 with the prime rate at 0.03: the second costs 0.04, so the first goes.
TEST_F(CabinetReviewTest, TheDearestBondIsRepaidWhenTheMoneyLasts) {
    FillPost(kFinancePost, 0, 0x200);
    // Both bonds have the same amount, so the choice between them can rest on their rates alone.
    TradeItem* dear = AddBond(0x800001, 1e8f, 0.05f);
    TradeItem* cheap = AddBond(0x800002, 1e8f, -0.01f);
    region().ReviewFinancePost();
    // A repaid bond is marked kDead and its record can still be read after the review, so code
    // that walks the trade items has to look at the kind.
    EXPECT_EQ(dear->kind, TradeItem::kDead);
    EXPECT_EQ(cheap->kind, TradeItem::kBond);
    // One bond of 1e8 is paid out of the 1e9 treasury, and the debt falls from 2e8 to 1e8.
    EXPECT_EQ(region().treasury, 9e8f);
    EXPECT_EQ(region().loanDebt, 1e8f);
    // The repayment is finished within the review: no request flag and no pending change is left
    // behind for later.
    EXPECT_EQ(region().pendingState.stateFlags & kStateBondRepayRequest, 0u);
    EXPECT_EQ(PendingChangeCount(region()), 0);
    EXPECT_FALSE(news.Has(989));
}

// Out of money (no treasury, no balance): the minister borrows for a year, with the bank's next
// serial as the bond's id, unless the bonds are locked or the bank has no serial left.
TEST_F(CabinetReviewTest, ANewBondTakesTheBanksNextSerialOrWaitsForThePlayer) {
    // Declared before the scope object that refers to it, so it is destroyed after the scope has
    // ended.
    FixedBondRate rate;
    ScopedTradeItemServices scopedRate(rate);
    world().gameSetup.initialfunds = 1;
    // Bond ids are drawn from the serial of the region in slot 0, not from that of the borrowing
    // region.
    Region& bank = *world().RegionAtSlot(0);
    struct Case {
        const char* name;
        std::uint32_t locks;
        std::uint32_t bankSerial;
        bool issued;
        bool heldNews;
    } cases[] = {
        {"issued", 0, 41, true, false},
        {"bonds locked", 0x40000, 41, false, true},
        {"no serial left", 0, 0x7FFFFF, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillPost(kFinancePost, c.locks);
        // Clears kStateBondIssued and the other flags in both copies, so a bond issued in one case
        // cannot influence the next.
        for (RegionState* s : {&confirmed(), &region().pendingState}) s->stateFlags = 0;
        region().treasury = 0.0f;
        region().loanDebt = 0.0f;
        bank.objectIdSerial = c.bankSerial;
        news.posted.clear();
        const float treasury = region().treasury;
        region().ReviewFinancePost();
        EXPECT_EQ(news.Has(260), c.heldNews);
        // The finance review also raises concerns in the trade post's seat, though no minister was
        // put there.
        EXPECT_NE(Seat(kTradePost).concernFlags & 0xe0, 0u);
        if (c.issued) {
            ASSERT_EQ(Bonds().size(), 1u);
            // A serial of 41 gives 42 as the next one, and the bond bit 0x800000 makes the id
            // 0x80002A. After 0x7FFFFF the next serial would run into that bit, so no bond is
            // issued.
            EXPECT_EQ(Bonds()[0]->itemId, 0x800000u | 42u);
            EXPECT_GT(region().treasury, treasury);
            EXPECT_NE(confirmed().stateFlags & kStateBondIssued, 0u);
            // Empties the list before the next case, which expects to find no bonds at all.
            world().tradeItems.FreeAll();
        } else {
            EXPECT_TRUE(Bonds().empty());
            EXPECT_EQ(region().treasury, treasury);
        }
    }
}

TEST_F(CabinetReviewTest, ZeroTaxRatesAreRestartedOnlyWhenTheMinisterWantsMoreTax) {
    // Scaling a rate of zero leaves it at zero, so a raise needs a starting value. Without the
    // request the rates stay at zero; with it they begin at a tenth of their caps.
    for (std::uint32_t requests : {0x0u, 0x100u}) {  // 0x100 asks for concern 0x4, more tax
        SCOPED_TRACE(requests);
        FillPost(kFinancePost, 0x1, requests);  // rate 0 locked
        for (RegionState* s : {&confirmed(), &region().pendingState}) {
            std::fill(std::begin(s->taxRates), std::end(s->taxRates), 0.0f);
            s->extraTaxRate = 0.0f;
        }
        // Set after FillPost, so that the request is the one thing in the seat that asks for more
        // tax.
        Seat(kFinancePost).concernFlags = 0;
        region().ReviewFinancePost();
        EXPECT_EQ(confirmed().taxRates[0], 0.0f);
        // Starts at 1 because rate 0 is locked, and must stay at zero in both rounds.
        for (int i = 1; i < 8; ++i) {
            const float expected = requests ? 0.1f * kTaxRateCaps[i] : 0.0f;
            EXPECT_EQ(confirmed().taxRates[i], expected) << i;
            EXPECT_EQ(region().pendingState.taxRates[i], expected) << i;
        }
    }
}

TEST_F(CabinetReviewTest, TheSeparateRateNeverEndsAboveItsCeilingEvenLocked) {
    // The ceiling is applied even where the lock forbids a change. In the first case 0.0499 x
    // 1.005 is about 0.05015, which is cut back to 0.05.
    struct Case {
        std::uint32_t locks;
        float start;
        float expected;
    } cases[] = {
        {0, 0.0499f, 0.05f},      // scaled up by 1.005 and held at the ceiling
        {0x100, 0.08f, 0.05f},    // locked, but over the ceiling from a game image
        {0x100, 0.04f, 0.04f},    // locked and within it: left alone
    };
    for (const Case& c : cases) {
        // The two 0x100 values are bits of different words: among the locks it holds the separate
        // rate, among the requests it asks for more tax.
        FillPost(kFinancePost, c.locks, 0x100);
        for (RegionState* s : {&confirmed(), &region().pendingState}) s->extraTaxRate = c.start;
        region().ReviewFinancePost();
        EXPECT_EQ(confirmed().extraTaxRate, c.expected) << c.start;
        EXPECT_EQ(region().pendingState.extraTaxRate, c.expected) << c.start;
        EXPECT_GT(confirmed().taxRates[0], 0.2f);  // the others rose with the load
        // Puts rate 0 back to its start, so that in the next case a value above 0.2 again proves a
        // rise.
        for (RegionState* s : {&confirmed(), &region().pendingState}) s->taxRates[0] = 0.2f;
    }
}

// A game image may name a person past the table, or carry a minister whose figures are not numbers.
TEST_F(CabinetReviewTest, AMinisterOutsideThePersonTableIsNoMinisterAndBadFiguresCountAsZero) {
    // Declared first and so destroyed last, after the input stream on the log file has been
    // closed.
    test::TempFolder folder;
    const std::string logPath = (folder.path() / "log.txt").string();
    ASSERT_TRUE(OpenLog(logPath.c_str(), LogOpenMode::kTruncate));
    FillPost(kFinancePost, 0, 0x100, 5000);
    const RegionState before = confirmed();
    region().ReviewFinancePost();
    // The log is closed before it is read back, so that the file holds all that was written.
    CloseLog();
    EXPECT_TRUE(news.posted.empty());
    // The whole state is compared, including the seat: the number 5000 is left in place and not
    // cleared.
    EXPECT_EQ(std::memcmp(&confirmed(), &before, sizeof before), 0);
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("names person 5000 outside the person table"), std::string::npos) << text.str();

    Person& p = world().persons[kMinister];
    p.politic = std::numeric_limits<float>::quiet_NaN();
    p.cabinetTrait = std::numeric_limits<float>::infinity();
    // Person 7 holds both posts, so both reviews below read the figures that are not numbers.
    FillPost(kFinancePost, 0, 0x100);
    FillPost(kResearchPost);
    region().ReviewFinancePost();
    region().ReviewCabinetPost1();
    for (float rate : confirmed().taxRates) EXPECT_TRUE(std::isfinite(rate));
    for (float level : confirmed().socialSpending) EXPECT_TRUE(std::isfinite(level));
    for (float level : confirmed().researchSpending) EXPECT_TRUE(std::isfinite(level));
    // The requested rise still takes place, so bad figures do not switch the minister off.
    EXPECT_GT(confirmed().taxRates[0], 0.2f);
}

// ---- Research ----

TEST_F(CabinetReviewTest, TheResearchRaiseRuleStopsAtItsCeilings) {
    FillPost(kResearchPost);
    region().treasury = 2e10f;
    region().activeResearchCount = 3;
    // Each level starts 0.0005 under its ceiling. Since the first review ends exactly on 0.99 and
    // 1.99, the raise is at least that large and is cut off there.
    for (RegionState* s : {&confirmed(), &region().pendingState}) {
        s->defcon = 4;
        s->researchSpending[0] = 0.9895f;
        s->researchSpending[1] = 0.9895f;
        s->researchSpending[2] = 1.9895f;
    }
    region().ReviewCabinetPost1();
    EXPECT_EQ(confirmed().researchSpending[0], 0.99f);
    EXPECT_EQ(confirmed().researchSpending[1], 0.99f);
    EXPECT_EQ(confirmed().researchSpending[2], 1.99f);
    EXPECT_EQ(region().pendingState.researchSpending[2], 1.99f);
    // A second review starts from the ceiling itself and must neither creep past it nor fall back.
    region().ReviewCabinetPost1();
    EXPECT_EQ(confirmed().researchSpending[2], 1.99f);
}

// ---- Trade ----

class TradeReviewTest : public CabinetReviewTest {
protected:
    // The base set-up comes first because it creates the world and the region that the loop fills.
    // All 11 products get equal figures: production matches demand at 1200, stock is far above
    // both, and the unit cost of 50 lies under the world price of 100.
    void SetUp() override {
        CabinetReviewTest::SetUp();
        for (int i = 0; i < 11; ++i) {
            WorldMarketProduct& m = market().products[i];
            m.worldPrice = 100.0f;
            m.wmfullcost = 80.0f;
            m.wmprodperpersonmax = 1.0f;
            ProductRecord& r = region().productRecords[i];
            r.stock = 10000.0f;
            r.totalDemand = 1200.0f;
            r.production = 1200.0f;
            r.capacity = 2000.0f;
            r.unitCost = 50.0f;
            for (RegionState* s : {&confirmed(), &region().pendingState}) {
                s->productSettings[i].priceFactor = 1.0f;
                s->productSettings[i].productionLevel = 0.5f;
            }
        }
    }
    ProductTradeSettings& Settings(int i) { return confirmed().productSettings[i]; }
};

TEST_F(TradeReviewTest, AColonySellsNothingAndProducesInFull) {
    region().parentregion = 999;
    FillPost(kTradePost, 0, 0x10);
    region().ReviewTradePost();
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(Settings(i).exportShare, 0.0f) << i;
        // Product 7, electricity, has its share checked but is left out of the production rule.
        if (i != 7) {
            EXPECT_GE(Settings(i).productionLevel, 1.0f) << i;
        }
        // Compares the whole settings record byte for byte, so a field written to one copy alone
        // fails here even if no check names it.
        EXPECT_EQ(std::memcmp(&Settings(i), &region().pendingState.productSettings[i], sizeof(ProductTradeSettings)),
                  0)
            << i;
    }
}

// Electricity is always sold from surplus at 1.05; under `noelecsale:` none of it is released.
TEST_F(TradeReviewTest, ElectricityIsSoldFromSurplusAndReleasedOnlyWhereTheRulesAllow) {
    for (bool noElectricitySales : {false, true}) {
        SCOPED_TRACE(noElectricitySales);
        world().gameSetup.ruleFlags2 = noElectricitySales ? std::uint32_t(GameSetup::RuleFlag2::noelecsale) : 0u;
        FillPost(kTradePost, 0, 0x10);
        // The first round leaves a release of 1998 here. Without this reset the second round would
        // start from that value and not from zero.
        Settings(7) = ProductTradeSettings{};
        Settings(7).priceFactor = 1.0f;
        region().ReviewTradePost();
        EXPECT_NE(Settings(7).tradeFlags & 0x4, 0u);
        EXPECT_EQ(Settings(7).rate, 1.05f);
        // The sale flag and the rate are the same in both rounds; the rule changes nothing but the
        // amount released.
        EXPECT_EQ(Settings(7).exportTransfer, noElectricitySales ? 0.0f : 1998.0f);
    }
}

TEST_F(TradeReviewTest, ASmallReleaseIsClearedEvenForALockedProduct) {
    // Lock bits follow the product index, so 0x4 is bit 2 and 0x8 is bit 3. The limit for a small
    // release lies between 30, which is cleared, and 60, which is kept.
    FillPost(kTradePost, 0x4 | 0x8);  // products 2 and 3 locked
    Settings(2).exportTransfer = 30.0f;
    Settings(3).exportTransfer = 60.0f;
    region().ReviewTradePost();
    EXPECT_EQ(Settings(2).exportTransfer, 0.0f);
    EXPECT_EQ(region().pendingState.productSettings[2].exportTransfer, 0.0f);
    EXPECT_EQ(Settings(3).exportTransfer, 60.0f);
}

// ---- Defence ----

TEST_F(CabinetReviewTest, AtPeaceTheDefconFallsOneLevelADayToZeroOrFollowsTheWorld) {
    FillPost(kDefencePost);
    // The fixture starts at 2, so three reviews give 1, then 0, then 0 again: the level does not
    // go below zero.
    for (std::int32_t expected : {1, 0, 0}) {
        region().ReviewDefencePost();
        EXPECT_EQ(confirmed().defcon, expected);
        EXPECT_EQ(region().pendingState.defcon, expected);
    }
    // A sphere leader takes the world level at once, going from 0 to 3 in one review and not by
    // single steps.
    region().regionFlags |= kRegionSphereLeader;
    world().simulation.worldDefcon[0] = 3;
    region().ReviewDefencePost();
    EXPECT_EQ(confirmed().defcon, 3);
    EXPECT_EQ(region().pendingState.defcon, 3);
}

TEST_F(CabinetReviewTest, LockedMilitarySpendingNeverMovesButStillCountsInTheRatings) {
    region().popminreserve = 5e6f;  // a large reserve: concern 0x80000000, conscription ends
    region().poptotalarmy = 1e5f;
    region().militaryPersonnelCost = 1e9f;
    for (RegionState* s : {&confirmed(), &region().pendingState}) {
        s->milspendsalary = 0.5f;
        s->milspendmaint = 3.0f;
        s->intelligenceSpending = 3.0f;
        s->stateFlags = kStateConscription;
    }
    // The locked round runs first and leaves the spending untouched, so the unlocked round starts
    // from the same 3.0. Conscription is set once, before the loop, and ends in the locked round
    // already: lock 0x2 does not hold it.
    for (std::uint32_t locks : {0x2u, 0x0u}) {
        SCOPED_TRACE(locks);
        FillPost(kDefencePost, locks);
        Seat(kDefencePost).concernFlags = 0x20 | 0x400;  // asked to cut and to raise
        // A review adds to the rating it finds, so the expected value below holds only from a
        // start of zero.
        std::fill(std::begin(region().reviewRatingB), std::end(region().reviewRatingB), 0.0f);
        const float salary = confirmed().milspendsalary;
        const float maint = confirmed().milspendmaint;
        region().ReviewDefencePost();
        if (locks) {
            EXPECT_EQ(confirmed().milspendsalary, 0.5f);
            EXPECT_EQ(confirmed().milspendmaint, 3.0f);
            EXPECT_EQ(confirmed().intelligenceSpending, 3.0f);
            // With maintenance 3 and salary 0.5 the sum is 0.5 + 1.5 + 0.25 = 2.25, and one review
            // adds 0.02 of it, or 0.045.
            EXPECT_FLOAT_EQ(region().reviewRatingB[5], (0.5f + 0.5f * maint + 0.5f * salary) * 0.02f);
        } else {
            EXPECT_LT(confirmed().milspendmaint, 3.0f);
            EXPECT_LT(confirmed().intelligenceSpending, 3.0f);
            EXPECT_EQ(region().pendingState.milspendmaint, confirmed().milspendmaint);
        }
        EXPECT_EQ(confirmed().stateFlags & kStateConscription, 0u);
    }
}

TEST_F(CabinetReviewTest, EmptyBasePlacesAreReportedByKind) {
    FillPost(kDefencePost);
    // Ten places with three filled leave seven free, the number the first item carries. Kind 3
    // gets no count here and is reported under a different template.
    region().garrisonCapacity[1] = 10;
    region().garrisonCount[1] = 3;
    region().garrisonCapacity[2] = 4;
    region().garrisonCount[2] = 3;  // one free place is no news
    region().garrisonCapacity[3] = 5;
    region().ReviewDefencePost();
    // A fatal check, because the lines below index the list; the two items come in the order of
    // the kinds.
    ASSERT_EQ(news.posted.size(), 2u);
    EXPECT_EQ(news.posted[0].templateId, 118u);
    EXPECT_EQ(news.posted[0].p1, 7u);
    EXPECT_EQ(news.posted[0].p2, 1u);
    EXPECT_EQ(news.posted[1].templateId, 68u);
}

}  // namespace
}  // namespace vt
