#include "sim/daily_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/daily_services.h"
#include "sim/world_market.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {
namespace {

using Calls = std::vector<std::string>;

// Records every pass the day calls, in order, as "pass" or "pass:slot". The hooks let a test read
// or change the world at a chosen pass.
class RecordingDailyServices : public DailyServices {
public:
    void ResetUnitClassDailyCounters() override { Record("classcounters"); }
    void PostChangeNews(Region& r) override {
        Record("changenews", r);
        // Taken at the moment of the call; once the update has returned, the field no longer shows
        // what the news pass saw.
        treasuryCopyAtChangeNews.push_back(r.yesterdayTreasury);
    }
    void ResetDailyAccumulators(Region& r) override {
        Record("accumulators", r);
        treasuryCopyAtAccumulators.push_back(r.yesterdayTreasury);
    }
    void DailyHexScan() override {
        Record("hexscan");
        // The running flag is down again when DailyUpdate returns, so it can only be seen from
        // inside a pass.
        runningFlagInScan = (TheWorld().simulation.flags & kSimDailySequenceRunning) != 0;
    }
    void DailyUnitUpkeep() override { Record("unitupkeep"); }
    void CheckSurvival(Region& r) override {
        Record("survival", r);
        // The log entry comes first, so the order is kept whatever the hook does to the region. An
        // unset hook is skipped, since calling an empty std::function throws.
        if (onSurvival) onSurvival(r);
    }
    void UpdateProduction(Region& r) override { Record("production", r); }
    void UpdateDemand(Region& r) override { Record("demand", r); }
    void UpdateStocksAndTrade(Region& r) override { Record("stocks", r); }
    void RunDailyTradeItems() override { Record("tradeitems"); }
    void UpdateWorldMarket() override { Record("market"); }
    void UpdateWorldDefcon(std::int32_t level) override {
        // The level is part of the entry: an argument of -1 is logged as "defcon-1".
        Record("defcon" + std::to_string(level));
        const Simulation& sim = TheWorld().simulation;
        defconRange = {sim.worldDefcon[kWorldDefconLowest], sim.worldDefcon[kWorldDefconHighest]};
    }
    void RunWorldOrganisationDay(Region& r) override { Record("worldorg", r); }
    void ConsumeStocks(Region& r) override { Record("consume", r); }
    void UpdatePopulation(Region& r) override { Record("population", r); }
    void UpdateTreasury(Region& r) override { Record("treasury", r); }
    void UpdateResearch(Region& r) override { Record("research", r); }
    void UpdateGdp(Region& r) override { Record("gdp", r); }
    void PublishDailyValues(Region& r) override { Record("publish", r); }
    void CheckDailyThresholds(Region& r) override { Record("thresholds", r); }
    void UpdateWorldStatistics() override { Record("worldstats"); }
    void TryRevive(Region& r) override { Record("revive", r); }
    void CommitDayTotals(Region& r) override { Record("commit", r); }
    void ComputeSocialCosts(Region& r) override { Record("social", r); }
    // The flag goes into the name because the day end makes this call twice for a region, and the
    // log must show which copy came first.
    void ComputeMilitaryPreparedness(Region& r, bool confirmed) override {
        Record(confirmed ? "preparedness.confirmed" : "preparedness.pending", r);
    }
    void ComputeBudget(Region& r, bool confirmed) override {
        Record(confirmed ? "budget.confirmed" : "budget.pending", r);
    }
    // Not logged, so asking about the switch adds nothing to the expected sequences.
    bool EconomyReportSwitchedOn() override { return economyReport; }
    void WriteEconomyReport() override { Record("economyreport"); }

    Calls calls;
    // Indexed by order of call, not by slot: with slots 1, 2 and 3 keeping day totals, slot 2 is
    // at index 1.
    std::vector<float> treasuryCopyAtChangeNews;
    std::vector<float> treasuryCopyAtAccumulators;
    bool runningFlagInScan = false;
    // The starting pair differs from the (4, 0) of a day without sphere leaders, so a pass that
    // never ran cannot be taken for one.
    std::pair<int, int> defconRange{-1, -1};
    bool economyReport = false;
    std::function<void(Region&)> onSurvival;

private:
    void Record(const std::string& what) { calls.push_back(what); }
    void Record(const std::string& what, const Region& r) { calls.push_back(what + ":" + std::to_string(r.slotIndex)); }
};

// Slot 0 the world organisation (made by World::Reset), 1 human, 2 computer, 3 defunct, 4 an
// empty record.
class DailySequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Measured before the world exists, so that TearDown can demand the same figure once the
        // world is gone.
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        const std::uint32_t kinds[] = {kRegionHuman, kRegionComputer, kRegionDefunct, kRegionEmpty};
        for (int slot = 1; slot <= 4; ++slot) {
            Region* region = NewRecord<Region>();
            region->regionType = kinds[slot - 1];
            region->slotIndex = std::uint8_t(slot);
            // Both tables point to the same record; the tests look regions up by slot.
            world_->regionsByIndex[slot] = region;
            world_->regionsBySlot[slot] = region;
        }
        sim().regionCount = 4;
        sim().localSlot = 1;
        world_->localRegion = region(1);
        // A fixed seed. The generator test starts its own Simulation from the same two words.
        sim().xorshiftState[0] = 1;
        sim().xorshiftState[1] = 2;
        // The divisor in the development index: a gdpc of 2000 gives 2000 / 500 = 4 before the
        // offset and the root.
        world_->worldMarket->referenceGdpc = 500.0f;
    }
    void TearDown() override {
        // The world goes while it is still the current one, and the heap is measured only after
        // that; its records would otherwise count as left behind.
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    Simulation& sim() { return world_->simulation; }
    Region* region(int slot) { return world_->regionsBySlot[slot]; }

    ScopedGameFloatingPointMode fpMode_;
    RecordingDailyServices services_;
    // Declared after services_, which it refers to, so it is built later and destroyed earlier
    // than the recorder.
    ScopedDailyServices scopedServices_{services_};
    std::unique_ptr<World> world_;
    std::size_t heapAtStart_ = 0;
};

// Whole logs are compared, so an extra, missing or moved call fails. Survival and production
// alternate by region: region 1 has produced before region 2 is checked. Consumption starts only
// after the trade items, the market and the defcon pass are done for the world. The defunct region
// is left with publishing alone in that later loop, and the empty one is seen by the survival
// check only.
TEST_F(DailySequenceTest, TheDayRunsItsPassesInTheFixedOrder) {
    sim().DailyUpdate();
    const Calls expected = {
        "classcounters",
        // Only regions that keep day totals (human, computer, defunct).
        "changenews:1", "accumulators:1", "changenews:2", "accumulators:2", "changenews:3", "accumulators:3",
        "hexscan", "unitupkeep",
        // Every region is checked; only led regions produce.
        "survival:0", "survival:1", "production:1", "demand:1", "stocks:1",
        "survival:2", "production:2", "demand:2", "stocks:2", "survival:3", "survival:4",
        "tradeitems", "market", "defcon-1",
        "worldorg:0",
        "consume:1", "population:1", "treasury:1", "research:1", "gdp:1", "publish:1", "thresholds:1",
        "consume:2", "population:2", "treasury:2", "research:2", "gdp:2", "publish:2", "thresholds:2",
        "publish:3",
        "worldstats",
    };
    EXPECT_EQ(services_.calls, expected);
    EXPECT_TRUE(services_.runningFlagInScan);
    EXPECT_EQ(sim().flags & kSimDailySequenceRunning, 0u);
}

// Each region finishes its confirmed copy before its pending one, and preparedness comes before
// the budget within each copy. A revival is tried before the commit, for the computer region as
// well as the defunct one. Slots 0 and 4 get no pass at all.
TEST_F(DailySequenceTest, TheEndOfDayCommitsAndBudgetsBothCopies) {
    services_.economyReport = true;
    sim().daysElapsed = 7;
    sim().EndOfDay(0);
    const Calls perRegion = {"commit", "social", "preparedness.confirmed", "budget.confirmed",
                             "preparedness.pending", "budget.pending"};
    Calls expected;
    for (int slot : {1, 2, 3}) {
        if (slot != 1) expected.push_back("revive:" + std::to_string(slot));  // not a human region
        for (const std::string& pass : perRegion) expected.push_back(pass + ":" + std::to_string(slot));
    }
    expected.push_back("economyreport");
    EXPECT_EQ(services_.calls, expected);
    EXPECT_EQ(sim().daysElapsed, 8);

    // With the log emptied, its last entry can only come from the second day end. The report would
    // stand there if it were still written.
    services_.calls.clear();
    services_.economyReport = false;
    sim().EndOfDay(0);
    EXPECT_EQ(services_.calls.back(), "budget.pending:3");

    // The day counter stops at its limit.
    sim().daysElapsed = std::numeric_limits<std::int32_t>::max();
    // One more increment here would overflow a signed integer, which is undefined behaviour, so
    // the count has to stay put.
    sim().EndOfDay(0);
    EXPECT_EQ(sim().daysElapsed, std::numeric_limits<std::int32_t>::max());
}

// The treasury shows the order: the news pass still reads yesterday's 100, then the copy is taken,
// and the accumulator pass already reads 500. Taking the copy earlier would leave the news nothing
// to compare. The fields hold different values, so a copy from the wrong source shows up.
TEST_F(DailySequenceTest, DayStartCopiesAreTakenBetweenTheChangeNewsAndTheReset) {
    Region& r = *region(2);
    r.treasury = 500.0f;
    r.yesterdayTreasury = 100.0f;
    r.loanDebt = 40.0f;
    r.refpopulation = 900.0f;
    r.civapproval = 0.6f;
    r.milapproval = 0.4f;
    r.gdpc = 1500.0f;
    // The same update later publishes dayHexCount over hexCount, so the 12 has to be saved before
    // that.
    r.hexCount = 12;
    r.confirmedState.defcon = 3;
    r.researchRating = 0.7f;
    r.techRank = 5;
    r.unitEntrySetToday.words[1] = 0x10;
    sim().DailyUpdate();
    // Slot 2 is the second region that keeps day totals.
    EXPECT_EQ(services_.treasuryCopyAtChangeNews[1], 100.0f);
    EXPECT_EQ(services_.treasuryCopyAtAccumulators[1], 500.0f);
    EXPECT_EQ(r.yesterdayNationalDebt, 40.0f);
    EXPECT_EQ(r.yesterdayRefPopulation, 900.0f);
    EXPECT_EQ(r.civapprovalAtDayStart, 0.6f);
    EXPECT_EQ(r.yesterdayMilApproval, 0.4f);
    EXPECT_EQ(r.yesterdayGdpc, 1500.0f);
    EXPECT_EQ(r.yesterdayHexCount, 12);
    EXPECT_EQ(r.yesterdayDefcon, 3);
    EXPECT_EQ(r.yesterdayResearchEfficiency, 0.7f);
    EXPECT_EQ(r.yesterdayTechRank, 5);
    EXPECT_EQ(r.unitEntrySetYesterday.words[1], 0x10u);
}

// The day counts are set by hand in place of a scan, and the update has to carry them into the
// published fields before it derives population, gdp and the development index from them.
TEST_F(DailySequenceTest, TheScanCountsArePublishedAndFeedGdpAndDevelopment) {
    Region& r = *region(1);
    r.dayHexCount = 40;
    r.dayLandHexCount = 30;
    r.mapPopulationToday = 3000.0f;
    r.population = 500.0f;
    r.personnelInService = 100.0f;
    r.ruralPopulationToday = 1200.0f;
    r.gdpc = 2000.0f;
    sim().DailyUpdate();
    EXPECT_EQ(r.hexCount, 40);
    EXPECT_EQ(r.landHexCount, 30);
    EXPECT_EQ(r.economicPopulation, 3600.0f);  // 3000 + 500 + 100
    EXPECT_EQ(r.refpopulation, 3600.0f);
    EXPECT_EQ(r.mapPopulation, 3000.0f);
    EXPECT_EQ(r.ruralPopulation, 1200.0f);
    EXPECT_EQ(r.poptotalarmy, 100.0f);
    EXPECT_EQ(r.gdp, 7200000.0f);                  // 2000 x 3600
    // Compared with a tolerance because of the square root; the other figures are whole numbers
    // that a float holds exactly.
    EXPECT_NEAR(r.wealthFactor, 2.0248457f, 1e-6f);  // sqrt(2000 / 500 + 0.1)

    // A defunct region sums its own figures instead; no development index.
    Region& defunct = *region(3);
    defunct.mapPopulation = 700.0f;
    defunct.population = 200.0f;
    defunct.poptotalarmy = 100.0f;
    // The day counts repeat the standing 700 and 100, so the sum is 700 + 200 + 100 = 1000 and the
    // gdp 10 x 1000.
    defunct.mapPopulationToday = 700.0f;
    defunct.personnelInService = 100.0f;
    defunct.gdpc = 10.0f;
    sim().DailyUpdate();
    EXPECT_EQ(defunct.economicPopulation, 1000.0f);
    EXPECT_EQ(defunct.gdp, 10000.0f);
    EXPECT_EQ(defunct.wealthFactor, 0.0f);
}

// The survival check may strip a region after its counts were published. The day counts must then
// follow the published fields, or the 10 hexes and 800 people would live on in them.
TEST_F(DailySequenceTest, WhatTheSurvivalCheckChangesGoesBackIntoTheDayCounts) {
    Region& r = *region(2);
    r.dayHexCount = 10;
    r.mapPopulationToday = 800.0f;
    services_.onSurvival = [](Region& checked) {
        // The check runs for all five slots, so the hook has to pick out its region.
        if (checked.slotIndex != 2) return;
        checked.hexCount = 0;
        checked.landHexCount = 0;
        checked.refpopulation = 0.0f;
        checked.mapPopulation = 0.0f;
        checked.poptotalarmy = 0.0f;
    };
    sim().DailyUpdate();
    EXPECT_EQ(r.dayHexCount, 0);
    // The hook does not touch this field; its zero follows from the refpopulation the hook
    // cleared.
    EXPECT_EQ(r.economicPopulation, 0.0f);
    EXPECT_EQ(r.mapPopulationToday, 0.0f);
    EXPECT_EQ(r.personnelInService, 0.0f);
}

TEST_F(DailySequenceTest, TheArmyBeyondTheMapGoesIntoReserveOnTheFirstDayOnly) {
    Region& r = *region(2);
    r.poptotalarmy = 150.0f;
    r.personnelInService = 100.0f;
    r.popminreserve = 20.0f;
    sim().daysElapsed = 0;
    sim().DailyUpdate();
    EXPECT_EQ(r.popminreserve, 70.0f);  // 20 + (150 - 100)
    EXPECT_EQ(r.poptotalarmy, 100.0f);

    r.poptotalarmy = 150.0f;
    // The same surplus of 50 is set up again, and only the day differs. A second transfer would
    // raise the reserve to 120.
    sim().daysElapsed = 1;
    sim().DailyUpdate();
    EXPECT_EQ(r.popminreserve, 70.0f);
}

TEST_F(DailySequenceTest, OnlySphereLeadersFeedTheWorldDefconRange) {
    region(1)->confirmedState.defcon = 2;
    region(2)->confirmedState.defcon = 1;
    sim().DailyUpdate();
    // The range starts inverted, lowest 4 and highest 0, so that the first leader can move both
    // ends.
    EXPECT_EQ(services_.defconRange, std::make_pair(4, 0));  // nobody fed it

    region(1)->regionFlags |= kRegionSphereLeader;
    region(2)->regionFlags |= kRegionSphereLeader;
    region(3)->regionFlags |= kRegionSphereLeader;  // defunct: never counts
    region(3)->confirmedState.defcon = 5;
    sim().DailyUpdate();
    // Leaders at 2 and 1 give lowest 1 and highest 2. Had the defunct leader counted, the highest
    // would be 5.
    EXPECT_EQ(services_.defconRange, std::make_pair(1, 2));
}

// One draw for the day and one for each slot from 0 to 4, the empty record included, make six. The
// recorder draws nothing, so a change in the number or place of draws inside the sequence shows in
// the final state.
TEST_F(DailySequenceTest, TheGeneratorIsDrawnOnceAndOncePerSlot) {
    Simulation expected;
    expected.xorshiftState[0] = 1;
    expected.xorshiftState[1] = 2;
    std::uint32_t last = 0;
    for (int draw = 0; draw < 1 + 5; ++draw) last = expected.Draw();  // slots 0..4
    sim().DailyUpdate();
    EXPECT_EQ(sim().lastDraw, last);
    EXPECT_EQ(sim().xorshiftState[1], expected.xorshiftState[1]);
}

TEST_F(DailySequenceTest, TheLocalRegionIsSnapshotAndTheAiCycleRestarts) {
    region(1)->treasury = 1234.0f;
    for (int slot = 0; slot <= 4; ++slot) region(slot)->aiPhase = 0x8001;
    sim().DailyUpdate();
    // Fatal on failure, because the next lines read through the scratch record. The snapshot is
    // that record, filled with the local region's values.
    ASSERT_EQ(world_->localRegionSnapshot, world_->scratchRegion);
    EXPECT_EQ(world_->scratchRegion->treasury, 1234.0f);
    EXPECT_EQ(world_->scratchRegion->slotIndex, 1);
    // Only the top bit of 0x8001 is dropped and the low bit stays, in all slots whatever their
    // kind.
    for (int slot = 0; slot <= 4; ++slot) EXPECT_EQ(region(slot)->aiPhase, 0x0001u) << slot;
}

TEST_F(DailySequenceTest, ClearingTheDayTotalsLeavesOtherKindsAlone) {
    // Slots 0 and 4 are filled too, so that a clear reaching the world organisation or the empty
    // record would be noticed.
    for (int slot = 0; slot <= 4; ++slot) {
        Region& r = *region(slot);
        r.marketSalesToday = 1.0f;
        r.researchSpendingToday = 2.0f;
        r.productRecords[11].netExportValueToday = 3.0f;
        r.largestCityHexToday = 0x00050006;
        r.largestCityPopToday = 4.0f;
        r.unpaidSpareToday = 5.0f;
        r.yesterdayTreasury = 6.0f;  // not a day total
    }
    sim().ClearDayTotals();
    for (int slot = 0; slot <= 4; ++slot) {
        const Region& r = *region(slot);
        const bool cleared = slot >= 1 && slot <= 3;
        SCOPED_TRACE(slot);
        EXPECT_EQ(r.marketSalesToday, cleared ? 0.0f : 1.0f);
        EXPECT_EQ(r.researchSpendingToday, cleared ? 0.0f : 2.0f);
        EXPECT_EQ(r.productRecords[11].netExportValueToday, cleared ? 0.0f : 3.0f);
        EXPECT_EQ(r.largestCityHexToday, cleared ? 0u : 0x00050006u);
        EXPECT_EQ(r.largestCityPopToday, cleared ? 0.0f : 4.0f);
        EXPECT_EQ(r.unpaidSpareToday, cleared ? 0.0f : 5.0f);
        EXPECT_EQ(r.yesterdayTreasury, 6.0f);
    }
}

TEST_F(DailySequenceTest, ASlotWithoutARecordIsPassedOver) {
    Region* gone = region(4);
    // regionCount stays at 4, so the loops still come to this slot and must skip the null pointer.
    world_->regionsBySlot[4] = nullptr;
    sim().ClearDayTotals();
    sim().DailyUpdate();
    sim().EndOfDay(0);
    for (const std::string& call : services_.calls) EXPECT_EQ(call.find(":4"), std::string::npos) << call;
    // Puts the record back in its slot, so that TearDown destroys the world as SetUp built it.
    world_->regionsBySlot[4] = gone;
}

}  // namespace
}  // namespace vt
