// A region's day figures: the accumulators reset at the start of the daily pass, published after
// the economy, the whole-day totals committed, and the news, polls and elections of the day.
#include "sim/region_day_totals.h"

#include <gtest/gtest.h>

#include "support/area_news.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "shell/window_messages.h"
#include "world/game_date.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {
namespace {

// Records every service call as one line: "news N to R (p1 p2 p3 p4)" for news to one region,
// "all S/A/O/W from R (p1 p2 p3 p4)" for news to all, and so on.
class RecordingDayServices : public DayTotalsServices, public AreaNews {
public:
    // Besides logging, this checks that subject and recipient are the same region. The check runs
    // inside whichever pass is under test, so a wrong subject fails any test that causes such
    // news, even one that compares only the text.
    void Posted(Region& recipient, std::uint8_t subject, std::uint32_t templateId, std::uint32_t p1,
                std::uint32_t p2, std::uint32_t p3, std::uint32_t p4) override {
        EXPECT_EQ(subject, recipient.slotIndex) << "the daily news is about the recipient itself";
        calls.push_back("news " + std::to_string(templateId) + " to " + std::to_string(recipient.slotIndex) +
                        Params(p1, p2, p3, p4));
    }
    // The four ids are logged in parameter order: the region itself, its allies, others, those at
    // war with it. "all 0/338/338/338 from 3" therefore means that region 3 gets id 0 where
    // everyone else gets 338.
    void PostedToAll(Region& subject, std::uint32_t self, std::uint32_t allied, std::uint32_t other,
                     std::uint32_t atWar, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                       std::uint32_t p4) override {
        calls.push_back("all " + std::to_string(self) + "/" + std::to_string(allied) + "/" + std::to_string(other) +
                        "/" + std::to_string(atWar) + " from " + std::to_string(subject.slotIndex) +
                        Params(p1, p2, p3, p4));
    }
    // Returns whatever party the test put in leadingParty, which is how an election is won or lost
    // here. The call is counted but not logged, so expected call lists do not mention it.
    std::uint32_t UpdatePartyPoll(Region&) override {
        ++polls;
        return leadingParty;
    }
    // The leader and the five flags are printed without separators, in parameter order. "(010001)"
    // reads as leader 0, opinion 1, revolution 0, silent 0, breakFromMaster 0, takeHexes 1. The
    // region itself is left unchanged.
    void ChangeGovernment(Region& region, std::uint8_t type, std::uint16_t leader, bool opinion, bool revolution,
                          bool silent, bool breakFromMaster, bool takeHexes) override {
        calls.push_back("government " + std::to_string(type) + " of " + std::to_string(region.slotIndex) + " (" +
                        std::to_string(leader) + std::to_string(opinion) + std::to_string(revolution) +
                        std::to_string(silent) + std::to_string(breakFromMaster) + std::to_string(takeHexes) + ")");
    }
    // Logged as the offset from kWmApp, so kWmApp + 2 with wParam 97 reads "window 2 97". The last
    // parameter is dropped, so no test can notice its value.
    void PostWindowMessage(std::uint32_t message, std::uint32_t wParam, std::int32_t) override {
        calls.push_back("window " + std::to_string(message - kWmApp) + " " + std::to_string(wParam));
    }
    bool IsNetworkGame() override { return network; }

    // Parameters travel as unsigned words; the cast prints a negative one as a negative number
    // instead of a value near four billion.
    static std::string Params(std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4) {
        return " (" + std::to_string(std::int32_t(p1)) + " " + std::to_string(std::int32_t(p2)) + " " +
               std::to_string(std::int32_t(p3)) + " " + std::to_string(std::int32_t(p4)) + ")";
    }

    // Run empties this before each pass, so it holds the calls of one pass only. The poll counter
    // below is not reset and adds up over a whole test.
    std::vector<std::string> calls;
    std::uint32_t leadingParty = 0;
    int polls = 0;
    bool network = false;
};

using Calls = std::vector<std::string>;

// One computer region in slot 3 of an otherwise bare world. Tests set its fields directly, send
// one daily pass over it through Run, and then compare the fields or the logged service calls.
class RegionDayTotalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the world and the region exist, so that the comparison in TearDown covers
        // the records of both.
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        region_ = NewRecord<Region>();
        region_->regionType = kRegionComputer;
        region_->slotIndex = 3;
        region_->regionId = 300;
        // From here the world owns the region: TearDown never deletes it itself, and its heap
        // check passes only if destroying the world frees it. Both tables must name the same
        // record.
        world_->regionsByIndex[3] = region_;
        world_->regionsBySlot[3] = region_;
        sim().regionCount = 3;
        // Differs from the region's slot 3, so the region is not the local player's until a test
        // sets its slotIndex to 1.
        sim().localSlot = 1;
        // Must not be 0, because on the first day a DEFCON difference is not reported as a change.
        sim().daysElapsed = 10;
        sim().currentDate = GameDayNumber(2001, 6, 1);
        // Hex news reports an area that depends on this scale: five hexes give 5 * 16 * 16 = 1280,
        // the figure expected in ThresholdNews.
        world_->mapHeader.hexScale = 16;
    }
    void TearDown() override {
        // The world is destroyed while it is still the current one, then the global pointer is
        // cleared so that it does not dangle. The heap can be compared only after that, when the
        // records are gone.
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    // Turns a calendar date into the day number that currentDate and termEndDate hold, so tests
    // can state dates readably and add or subtract whole days.
    static std::uint32_t GameDayNumber(int year, int month, int day) {
        GameDate date{};
        date.year = std::int16_t(year);
        date.month = std::uint8_t(month);
        date.day = std::uint8_t(day);
        date.ComputeDayNumber();
        return date.dayNumber;
    }

    Simulation& sim() { return world_->simulation; }
    Region& region() { return *region_; }

    // Both sets of services point at the same recorder, so news and other calls end up in one list
    // in the order they were made. They are installed for this one pass only; the result is copied
    // out before the guards go out of scope.
    Calls Run(void (*pass)(Region&)) {
        services_.calls.clear();
        ScopedDayTotalsServices installed(services_);
        ScopedNewsServices installedNews(services_);
        pass(region());
        return services_.calls;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    // Set-up, passes and the exact float comparisons in the tests all run while it is held.
    ScopedGameFloatingPointMode fpMode_;
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
    // Not owning: the world frees the record. Code that replaces the region must update this
    // pointer and both world tables together.
    Region* region_ = nullptr;
    RecordingDayServices services_;
};

// ---- Reset ----

TEST_F(RegionDayTotalsTest, ResetStartsTheDayFromTheRatings) {
    // Fields are given non-zero values first, since a fresh record could not show that the reset
    // clears anything. Approval is the exception to clearing: the working figures are seeded from
    // the ratings, 0.3 becoming 0.6 for civil approval and 0.7 staying 0.7 for military approval.
    Region& r = region();
    r.civapproval = 0.3f;
    r.milapproval = 0.7f;
    r.dayHexCount = 12;
    r.mapPopulationToday = 5.0f;
    r.personnelInService = 9.0f;
    r.activeMissileStrength[2] = 4;
    r.reserveMissileStrengthB[3] = 4;
    r.foreignCostBases[3] = 2.0f;
    r.garrisonCapacity[3] = 7;
    r.theatresPresent = 0xFF;
    r.trainingCost = 3.0f;
    // Today's set replaces the previous one and is then emptied. It is not merged: 9 must appear
    // in contactSet and the old 4 must be gone.
    r.contactSetToday.Add(9);
    r.contactSet.Add(4);
    r.unitEntrySetToday.Add(5);
    // Moves to incidentsYesterday at the reset, so one day's incidents stay readable during the
    // next day.
    r.incidentsToday.Add(6);
    r.productRecords[4].outputBase = 1.0f;
    r.productRecords[4].inputNeed[10] = 1.0f;
    // Only the two low bits belong to the day: 0x7 must come out as 0x4, with bit 2 kept.
    r.productRecords[4].flags = 0x7;
    r.productRecords[4].stock = 8.0f;
    r.productRecords[4].usedToday = 2.0f;
    // This figure lives in the world, not in the region record, so the reset has to reach beyond
    // the region it is given.
    world_->unitKindStats[879][3] = 1.0f;

    Run(ResetDailyAccumulators);

    EXPECT_EQ(r.economyFigure1, 0.6f);  // the day's civil approval starts at twice the rating
    EXPECT_EQ(r.economyFigure2, 0.7f);
    EXPECT_EQ(r.dayHexCount, 0);
    EXPECT_EQ(r.mapPopulationToday, 0.0f);
    EXPECT_EQ(r.personnelInService, 0.0f);
    EXPECT_EQ(r.activeMissileStrength[2], 0);
    EXPECT_EQ(r.reserveMissileStrengthB[3], 0);
    EXPECT_EQ(r.foreignCostBases[3], 0.0f);
    EXPECT_EQ(r.garrisonCapacity[3], 0);
    EXPECT_EQ(r.theatresPresent, 0u);
    EXPECT_EQ(r.trainingCost, 0.0f);
    EXPECT_TRUE(r.contactSet.Has(9));
    EXPECT_FALSE(r.contactSet.Has(4));
    EXPECT_TRUE(r.contactSetToday.IsEmpty());
    EXPECT_TRUE(r.unitEntrySetToday.IsEmpty());
    EXPECT_TRUE(r.incidentsYesterday.Has(6));
    EXPECT_TRUE(r.incidentsToday.IsEmpty());
    EXPECT_EQ(r.productRecords[4].outputBase, 0.0f);
    EXPECT_EQ(r.productRecords[4].inputNeed[10], 0.0f);
    EXPECT_EQ(r.productRecords[4].flags, 0x4u);
    EXPECT_EQ(r.productRecords[4].stock, 8.0f);      // not a day figure
    EXPECT_EQ(r.productRecords[4].usedToday, 2.0f);  // cleared at publication, not here
    EXPECT_EQ(world_->unitKindStats[879][3], 0.0f);
}

// ---- Publication ----

TEST_F(RegionDayTotalsTest, ApprovalIsPublishedAsHalfTheWorkingValueWithinLimits) {
    // Undoes the doubling done at the reset: 1.2 is published as 0.6. The result is held between
    // 0.01 and 1, so 0.01 / 2 = 0.005 is raised to 0.01 and 2.5 / 2 = 1.25 is cut to 1.
    struct Case {
        float working;
        float published;
    } cases[] = {{0.0f, 0.01f}, {0.01f, 0.01f}, {1.2f, 0.6f}, {2.5f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.working);
        region().economyFigure1 = c.working;
        Run(PublishDailyValues);
        EXPECT_EQ(region().civapproval, c.published);
    }
}

TEST_F(RegionDayTotalsTest, PublishCopiesTheAccumulators) {
    // Nearly every figure gets a value of its own, so that a copy into the wrong field shows up.
    // Several targets have names or indexes unlike their source, which makes the pairs below the
    // mapping to keep.
    Region& r = region();
    r.dayHexCount = 40;
    r.dayLandHexCount = 30;
    r.baseCapacityToday = 0x10005;  // only the low 16 bits are used
    r.economyFigure2 = 0.45f;
    r.economicPopulation = 1.5e6f;
    r.mapPopulationToday = 1.2e6f;
    r.ruralPopulationToday = 8e5f;
    r.researchSlots = 2;
    r.intelligenceFacilitiesToday = 3;
    r.researchCapacity = 1.5f;
    r.scanCountB = 17;
    r.unitUpkeepCost = 11.0f;
    r.facilityResearchCostPerYear = 6.0f;
    r.foreignCostBases[2] = 9.0f;
    // Active and reserve counts share one published array: active branch 3 lands at index 3, while
    // reserve branch 1 lands at index 7, behind the active ones.
    r.activeUnitsByBranch[3] = 8;
    r.reserveUnitsByBranchToday[1] = 5;
    r.activeMissileStrengthB[0] = 21;
    r.personnelInService = 4000.0f;
    r.contractAmountsToday = 100.0f;
    r.bondDebtToday = 200.0f;
    r.missileTally = 12;
    // Publication clears this and the two product use figures below, which the reset leaves to it.
    // A pass that needs them has to run before publication.
    r.militaryCasualtiesToday = 50.0f;
    r.productRecords[9].usedToday = 3.0f;
    r.productRecords[9].industryUseToday = 4.0f;
    // The bond flag lasts only until publication, which removes it from the confirmed state and
    // must leave the organisation flag beside it alone.
    r.confirmedState.stateFlags = kStateBondIssued | kStateWorldOrgMember;
    r.pendingState.stateFlags = kStateBondIssued;

    Run(PublishDailyValues);

    EXPECT_EQ(r.hexCount, 40);
    EXPECT_EQ(r.landHexCount, 30);
    EXPECT_EQ(r.baseCapacity, 5);
    EXPECT_EQ(r.milapproval, 0.45f);
    EXPECT_EQ(r.refpopulation, 1.5e6f);
    EXPECT_EQ(r.mapPopulation, 1.2e6f);
    EXPECT_EQ(r.ruralPopulation, 8e5f);
    EXPECT_EQ(r.researchFacilityCount, 2);
    EXPECT_EQ(r.intelligenceCount, 3);
    EXPECT_EQ(r.lastResearchCapacity, 1.5f);
    EXPECT_EQ(r.railCount, 17);
    EXPECT_EQ(r.MilitaryCostBases()[1], 11.0f);
    EXPECT_EQ(r.researchCostBases[2], 6.0f);
    EXPECT_EQ(r.extraCostBases[2], 9.0f);
    EXPECT_EQ(r.UnitCounts()[3], 8);
    EXPECT_EQ(r.UnitCounts()[7], 5);
    EXPECT_EQ(r.MissileCountsB()[0], 21);
    EXPECT_EQ(r.poptotalarmy, 4000.0f);
    EXPECT_EQ(r.bondDebt, 100.0f);  // the contract debt
    EXPECT_EQ(r.loanDebt, 200.0f);  // the bond debt
    EXPECT_EQ(r.missileTallyYesterday, 12);
    EXPECT_EQ(r.militaryCasualtiesToday, 0.0f);
    EXPECT_EQ(r.productRecords[9].usedToday, 0.0f);
    EXPECT_EQ(r.productRecords[9].industryUseToday, 0.0f);
    EXPECT_EQ(r.confirmedState.stateFlags, kStateWorldOrgMember);
}

TEST_F(RegionDayTotalsTest, PerishableProductKeepsAtMostADay) {
    struct Case {
        const char* what;
        float stock, production, netExport;
        float expected;
    } cases[] = {
        {"nothing made or imported: all gone", 50.0f, 0.0f, 0.0f, 0.0f},
        {"a day's production stays", 50.0f, 3650.0f, 0.0f, 3650.0f * 0.002739726f},
        {"imports stay too", 50.0f, 3650.0f, -20.0f, 3650.0f * 0.002739726f + 20.0f},
        {"exports do not count", 50.0f, 0.0f, 20.0f, 0.0f},
        {"a small stock stays whole", 5.0f, 3650.0f, 0.0f, 5.0f},
    };
    // What remains is the smaller of the stock and one day's supply: a year's production times
    // 0.002739726 (about 1/365) plus imports, which are negative net exports. With 50 in stock and
    // 3650 a year, about 10 stays; importing 20 raises that to about 30. A stock of 5 is below the
    // limit and is untouched.
    ProductRecord& product = region().productRecords[7];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        product.stock = c.stock;
        product.production = c.production;
        product.netExport = c.netExport;
        product.exportOffer = 9.0f;
        region().pendingState.productSettings[7].exportTransfer = 9.0f;
        region().confirmedState.productSettings[7].exportTransfer = 9.0f;
        Run(PublishDailyValues);
        EXPECT_EQ(product.stock, c.expected);
        EXPECT_EQ(product.exportOffer, 0.0f);
        EXPECT_EQ(region().pendingState.productSettings[7].exportTransfer, 0.0f);
        EXPECT_EQ(region().confirmedState.productSettings[7].exportTransfer, 0.0f);
    }
    // The world organisation is exempt. The last case left production at 3650 and net export at 0,
    // so in an ordinary region the 50 would fall to about 10.
    region().regionType = kRegionWorldOrganisation;
    product.stock = 50.0f;
    Run(PublishDailyValues);
    EXPECT_EQ(product.stock, 50.0f);
}

TEST_F(RegionDayTotalsTest, MissileOverload) {
    struct Case {
        const char* what;
        std::uint16_t capacity;
        std::int32_t reserveA, reserveB;
        bool noLimit;
        bool overloaded;
    } cases[] = {
        {"within the limit", 2, 600, 400, false, false},
        {"above it", 2, 600, 401, false, true},
        {"no launch places", 0, 0, 1, false, true},
        {"no limit by rule", 2, 600, 401, true, false},
    };
    Region& r = region();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit is 500 missiles for each unit of capacity, and reaching it is still allowed:
        // with capacity 2, 600 + 400 = 1000 passes and 1001 is too many. With capacity 0 a single
        // missile is too many.
        r.garrisonCapacity[3] = c.capacity;
        r.reserveMissileStrength[1] = c.reserveA;    // published into the reserve counts A[5]
        r.reserveMissileStrengthB[3] = c.reserveB;   // and B[7]
        r.activeMissileStrength[0] = 5000;           // active missiles do not count
        // Written in every case, zero included, so that the rule set by one case does not carry
        // over to the next.
        world_->gameSetup.ruleFlags = c.noLimit ? std::uint32_t{GameSetup::RuleFlag::missilenolimit} : 0u;
        Run(PublishDailyValues);
        EXPECT_EQ(r.missileCapacity, c.capacity);
        // Bit 0 alone signals the overload; masking keeps the check independent of the other hold
        // bits.
        EXPECT_EQ((r.productionHoldFlags & 1u) != 0, c.overloaded);
        const float n = float(c.reserveA + c.reserveB);
        // The factor is worked out in every case, even within the limit or with the limit switched
        // off. For 1001 missiles and capacity 2 it is sqrt(1001 / 1001 + 1), about 1.41. The 1
        // added to the divisor avoids a division by zero at capacity 0.
        EXPECT_EQ(r.missileOverloadFactor, std::sqrt(n / (500.0f * c.capacity + 1.0f) + 1.0f));
    }
}

TEST_F(RegionDayTotalsTest, PublishRefreshesThePendingStateOnlyWhenSettled) {
    Region& r = region();
    r.confirmedState.taxRates[0] = 0.25f;
    r.pendingState.taxRates[0] = 0.5f;
    // While the count is not zero, copying the confirmed state over the pending one would lose the
    // change still waiting, so 0.5 must survive. Once the count is 0, the confirmed 0.25 is
    // copied.
    r.pendingChangeCount = 1;  // a command on its way: the pending copy is ahead
    Run(PublishDailyValues);
    EXPECT_EQ(r.pendingState.taxRates[0], 0.5f);
    EXPECT_EQ(r.pendingChangeCount, 1);

    r.pendingChangeCount = 0;
    Run(PublishDailyValues);
    EXPECT_EQ(r.pendingState.taxRates[0], 0.25f);
    EXPECT_EQ(r.pendingChangeCount, 0);
}

// ---- Commit ----

TEST_F(RegionDayTotalsTest, CommitCopiesTheWholeDayTotals) {
    // Commit copies the day's running totals into the fields that hold a whole day. Unlike
    // publication it leaves its source alone, as the last check shows for the market sales.
    Region& r = region();
    r.marketSalesToday = 1.0f;
    r.facilitySpendingA = 2.0f;
    r.facilitySpendingB = 3.0f;
    r.facilitySpendingC = 4.0f;
    r.unitSpendingA = 5.0f;
    // This one total goes to two places, unitSpending[1] and unitUpkeep, and both must be kept in
    // step.
    r.unitSpendingB = 6.0f;
    r.unitSpendingE = 7.0f;
    r.unpaidUnitCostToday = 8.0f;
    r.largestCityHexToday = HexCoord(4, 9).Packed();
    r.researchSpendingToday = 9.0f;
    r.productRecords[11].netExportToday = 10.0f;
    r.productRecords[0].netExportValueToday = 11.0f;

    Run(CommitDayTotals);

    EXPECT_EQ(r.marketSales, 1.0f);
    EXPECT_EQ(r.milFacilityUpkeep, 2.0f);  // base upkeep
    EXPECT_EQ(r.constructionSpending, 3.0f);
    EXPECT_EQ(r.indFacilityUpkeep, 4.0f);  // other facility upkeep
    EXPECT_EQ(r.unitSpending[0], 5.0f);
    EXPECT_EQ(r.unitSpending[1], 6.0f);
    EXPECT_EQ(r.unitUpkeep, 6.0f);
    EXPECT_EQ(r.unitSpending[4], 7.0f);
    EXPECT_EQ(r.unpaidUnitCost, 8.0f);
    EXPECT_EQ(r.largestCityHex, HexCoord(4, 9).Packed());
    EXPECT_EQ(r.researchSpending, 9.0f);
    EXPECT_EQ(r.productRecords[11].netExport, 10.0f);
    EXPECT_EQ(r.productRecords[0].netExportValue, 11.0f);
    EXPECT_EQ(r.marketSalesToday, 1.0f);  // nothing is cleared
}

// ---- News of the day ----

TEST_F(RegionDayTotalsTest, ChangeNews) {
    Region& r = region();
    r.confirmedState.defcon = 4;
    r.yesterdayDefcon = 2;
    // Exactly 1000 military casualties make no news, while 1000.5 do below. The reported number
    // drops the fraction: 1000.5 is sent as 1000 and 1234.75 as 1234.
    r.militaryCasualtiesToday = 1000.0f;
    r.civilianCasualtiesToday = 1234.75f;
    EXPECT_EQ(Run(PostChangeNews), (Calls{"all 59/59/59/59 from 3 (3 1 4 3)", "all 104/104/104/104 from 3 (3 1234 0 0)"}));

    sim().daysElapsed = 0;  // the first day's DEFCON is no change
    r.militaryCasualtiesToday = 1000.5f;
    EXPECT_EQ(Run(PostChangeNews), (Calls{"all 103/103/103/103 from 3 (3 1000 0 0)", "all 104/104/104/104 from 3 (3 1234 0 0)"}));
}

TEST_F(RegionDayTotalsTest, ThresholdNews) {
    struct Case {
        const char* what;
        void (*set)(Region&);
        Calls expected;
    } cases[] = {
        {"nothing", [](Region&) {}, {}},
        {"unpaid units", [](Region& r) { r.unpaidUnitCost = 1.5f; }, {"news 9 to 3 (0 0 0 0)"}},
        {"unpaid construction", [](Region& r) { r.unpaidConstruction = 2.0f; }, {"news 296 to 3 (0 0 0 0)"}},
        {"one unpaid unit cost is no news", [](Region& r) { r.unpaidUnitCost = 1.0f; }, {}},
        {"short of product 10",
         [](Region& r) {
             // Use by upkeep and industry comes to 1 + 3.5 = 4.5 against a stock of 2, so the
             // product runs short.
             r.productRecords[10].stock = 2.0f;
             r.productRecords[10].upkeepUse = 1.0f;
             r.productRecords[10].industryUse = 3.5f;
         },
         {"news 10 to 3 (0 0 0 0)"}},
        {"products 9 and 3",
         [](Region& r) {
             // Neither product is given any stock, so even a use of 1 is a shortage. Each product
             // has a news item of its own, and both are posted on the same day.
             r.productRecords[9].industryUse = 1.0f;
             r.productRecords[3].industryUse = 1.0f;
         },
         {"news 295 to 3 (0 0 0 0)", "news 340 to 3 (0 0 0 0)"}},
        {"five hexes won", [](Region& r) { r.hexCount = 25; }, {"all 55/55/55/55 from 3 (3 1280 0 0)"}},
        {"five hexes lost", [](Region& r) { r.hexCount = 15; }, {"all 105/105/105/105 from 3 (3 1280 0 0)"}},
        {"four hexes lost", [](Region& r) { r.hexCount = 16; }, {}},
        {"high approval", [](Region& r) { r.civapproval = 0.81f; }, {"all 86/86/86/86 from 3 (3 3 0 0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a fresh region, so nothing set by an earlier case can cause news
        // in a later one. The contents are released before the record is deleted, and both world
        // tables are then pointed at the new record, since they would otherwise keep the freed
        // one.
        region_->Release();
        DeleteRecord(region_);
        region_ = NewRecord<Region>();
        region_->regionType = kRegionComputer;
        region_->slotIndex = 3;
        // Equal to yesterday's count, so hex news comes only from cases that change it. A change
        // of five hexes is reported and one of four is not; a loss is sent as a positive area
        // under another id.
        region_->hexCount = 20;
        region_->yesterdayHexCount = 20;
        world_->regionsByIndex[3] = region_;
        world_->regionsBySlot[3] = region_;
        c.set(region());
        EXPECT_EQ(Run(CheckDailyThresholds), c.expected);
    }
    EXPECT_EQ(services_.polls, int(std::size(cases)));  // the poll runs every day
}

// ---- Elections ----

class ElectionTest : public RegionDayTotalsTest {
protected:
    void SetUp() override {
        RegionDayTotalsTest::SetUp();
        // The common ground for the election tests: a government type that holds elections, with
        // party 2 ruling on half the votes. Each test then changes only what it is about.
        region().govtype = 1;
        region().rulingParty = 2;
        region().partyShares[2] = 0.5f;
        // A leap day still exists four years later, so the next term can be expected on exactly 29
        // February 2008.
        election_ = GameDayNumber(2004, 2, 29);
        region().termEndDate = election_;
    }
    // Negative values are days before the election, positive ones days after it. The sum is made
    // in 64 bits so that a negative offset is added as such to the unsigned day number.
    Calls RunOn(std::int64_t daysFromElection) {
        sim().currentDate = std::uint32_t(election_ + daysFromElection);
        return Run(CheckDailyThresholds);
    }
    std::uint32_t election_ = 0;
};

TEST_F(ElectionTest, ReelectedRulingPartyMovesTheTermOnFourYears) {
    // The same party as rulingParty, so the election counts as won. The ruling party's share then
    // picks the region's own news: 331 at 0.5, 330 at 0.4.
    services_.leadingParty = 2;
    EXPECT_EQ(RunOn(1), (Calls{"news 331 to 3 (0 0 0 0)", "all 0/338/338/338 from 3 (3 0 0 0)"}));
    EXPECT_EQ(region().termEndDate, GameDayNumber(2008, 2, 29));

    region().partyShares[2] = 0.4f;
    // The first run moved the date to 2008; without putting it back, the second run would find no
    // election behind it.
    region().termEndDate = election_;
    EXPECT_EQ(RunOn(1), (Calls{"news 330 to 3 (0 0 0 0)", "all 0/338/338/338 from 3 (3 0 0 0)"}));
}

TEST_F(ElectionTest, LostElection) {
    struct Case {
        const char* what;
        std::uint32_t type;
        std::uint8_t slot;
        bool network;
        Calls expected;
    } cases[] = {
        {"a computer region keeps its government", kRegionComputer, 3, false, {"all 332/332/332/332 from 3 (3 0 0 0)"}},
        {"a human region in a network game has an upheaval", kRegionHuman, 3, true,
         {"all 332/332/332/332 from 3 (3 0 0 0)", "government 4 of 3 (010001)", "all 484/484/484/484 from 3 (3 0 0 0)",
          "news 485 to 3 (0 0 0 0)"}},
        {"the local player alone is asked", kRegionHuman, 1, false, {"all 332/332/332/332 from 1 (1 0 0 0)", "window 2 97"}},
        {"another human region alone is not", kRegionHuman, 3, false, {"all 332/332/332/332 from 3 (3 0 0 0)"}},
    };
    // Differs from ruling party 2, so every case is a lost election. What follows depends on who
    // leads the region and whether the game is networked, but the term moves on four years each
    // time.
    services_.leadingParty = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        region().regionType = c.type;
        // Decides whether this is the local player's region, since localSlot is 1. The world
        // tables still hold the record under 3.
        region().slotIndex = c.slot;
        region().termEndDate = election_;
        services_.network = c.network;
        EXPECT_EQ(RunOn(5), c.expected);
        EXPECT_EQ(region().termEndDate, GameDayNumber(2008, 2, 29));
    }
}

TEST_F(ElectionTest, ElectionDateFarInThePastMovesFourYearsADay) {
    services_.leadingParty = 2;
    region().termEndDate = GameDayNumber(1990, 5, 10);
    sim().currentDate = GameDayNumber(2001, 6, 1);
    // Each daily pass adds a single term of four years instead of catching up at once. From 1990
    // it takes three passes to get beyond June 2001; the fourth finds 2002 still ahead and leaves
    // it.
    const std::uint32_t expected[] = {GameDayNumber(1994, 5, 10), GameDayNumber(1998, 5, 10),
                                      GameDayNumber(2002, 5, 10), GameDayNumber(2002, 5, 10)};
    for (const std::uint32_t date : expected) {
        Run(CheckDailyThresholds);
        EXPECT_EQ(region().termEndDate, date);
    }
}

TEST_F(ElectionTest, CountdownNews) {
    struct Case {
        const char* what;
        std::uint8_t slot;
        std::int64_t day;
        Calls expected;
    } cases[] = {
        {"election day", 3, 0, {"news 339 to 3 (0 0 0 0)"}},
        {"sixty days ahead, another region", 3, -60, {"all 279/279/279/279 from 3 (60 3 0 0)"}},
        {"fifty-nine days ahead, another region", 3, -59, {}},
        {"fourteen days ahead, another region", 3, -14, {}},
        {"the local region 99 days ahead", 1, -99, {"news 270 to 1 (99 0 0 0)"}},
        {"the local region 100 days ahead", 1, -100, {}},
        {"the local region 28 days ahead", 1, -28,
         {"news 270 to 1 (28 0 0 0)", "all 279/279/279/279 from 1 (28 1 0 0)"}},
        {"the local region 60 days ahead", 1, -60, {"news 270 to 1 (60 0 0 0)"}},
    };
    // The local region hears of its own election from 99 days ahead, not from 100. The news to all
    // goes out 60 days ahead for another region but 28 days ahead for the local one, where it
    // joins the private countdown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        region().slotIndex = c.slot;
        EXPECT_EQ(RunOn(c.day), c.expected);
        // Up to and including election day the date stays put; it moves only in a pass that runs
        // after that day.
        EXPECT_EQ(region().termEndDate, election_);
    }
}

TEST_F(ElectionTest, OnlyElectedGovernmentsHoldElections) {
    services_.leadingParty = 2;
    // Each run breaks one condition while the others hold: first the government type, then a term
    // date of 0, then the region id. What was broken is put right before the next run, or an empty
    // result would prove nothing.
    region().govtype = 2;
    EXPECT_TRUE(RunOn(1).empty());
    region().govtype = 1;
    region().termEndDate = 0;
    EXPECT_TRUE(RunOn(1).empty());

    region().termEndDate = election_;
    region().regionId = 2989;  // holds none unless a human leads it
    EXPECT_TRUE(RunOn(1).empty());
    region().regionType = kRegionHuman;
    // The two calls are the pair posted for a re-election, so changing the region type alone was
    // enough to let the election take place.
    EXPECT_EQ(RunOn(1).size(), 2u);
}

}  // namespace
}  // namespace vt
