// The passes the daily sequence runs, behind one interface. The game runs with the defaults,
// which call the real passes by their own names; a test derives from the interface, overrides what
// it wants to see (a recording double) and installs it for its own life. The sequence reads the
// current table at every call, so install it before a day runs.
#pragma once

#include <cstdint>

namespace vt {

struct Region;

class DailyServices {
public:
    virtual ~DailyServices() = default;

    // ---- Before the regions' economy ----
    virtual void ResetUnitClassDailyCounters();
    virtual void PostChangeNews(Region& region);
    virtual void ResetDailyAccumulators(Region& region);
    virtual void DailyHexScan();
    virtual void DailyUnitUpkeep();
    // The daily capital and survival check: (not forced, 2, 0x60).
    virtual void CheckSurvival(Region& region);
    virtual void UpdateProduction(Region& region);
    virtual void UpdateDemand(Region& region);
    virtual void UpdateStocksAndTrade(Region& region);

    // ---- The world's trade ----
    virtual void RunDailyTradeItems();
    virtual void UpdateWorldMarket();
    virtual void UpdateWorldDefcon(std::int32_t proposedLevel);

    // ---- The regions' economy ----
    virtual void RunWorldOrganisationDay(Region& region);
    virtual void ConsumeStocks(Region& region);
    virtual void UpdatePopulation(Region& region);
    virtual void UpdateTreasury(Region& region);
    virtual void UpdateResearch(Region& region);
    virtual void UpdateGdp(Region& region);
    virtual void PublishDailyValues(Region& region);
    virtual void CheckDailyThresholds(Region& region);
    virtual void UpdateWorldStatistics();

    // ---- The end of the day ----
    virtual void TryRevive(Region& region);
    virtual void CommitDayTotals(Region& region);
    virtual void ComputeSocialCosts(Region& region);
    // `confirmed` picks the state copy, as the budget routines take it.
    virtual void ComputeMilitaryPreparedness(Region& region, bool confirmed);
    virtual void ComputeBudget(Region& region, bool confirmed);
    // The console's economy-log switch, and the report it asks for.
    virtual bool EconomyReportSwitchedOn();
    virtual void WriteEconomyReport();
};

// The table in use: the defaults unless a ScopedDailyServices is alive.
DailyServices& TheDailyServices();

// Makes `services` current for the life of the object; the previous table returns after.
class ScopedDailyServices {
public:
    explicit ScopedDailyServices(DailyServices& services);
    ~ScopedDailyServices();
    ScopedDailyServices(const ScopedDailyServices&) = delete;
    ScopedDailyServices& operator=(const ScopedDailyServices&) = delete;

private:
    DailyServices* previous_;
};

}  // namespace vt
