// The daily economy report: per region the GDP per head against its cost structure, then the world
// totals, one status line per region and the floating-point state of the simulation, written to the
// game log for comparing machines and tuning the data.
#include "sim/economy_report.h"

#include <atomic>
#include <cstdint>

#include "platform/fp_mode.h"
#include "platform/log.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

namespace {

// Off until switched on. Atomic, so setting it on one thread while another reads it is no data
// race.
std::atomic<bool> g_economyReport{false};

constexpr int kReportedProducts = 11;
constexpr int kPetrolProduct = 3;
constexpr int kBranchCounts = 4;

// Sums over the live regions of one report. Every field starts at zero and the object lives for a
// single report, so nothing carries over to the next day.
struct WorldTotals {
    float population = 0.0f;
    float gdp = 0.0f;
    float treasury = 0.0f;
    float debt = 0.0f;
    // Entries 0 to 2 are the ground, air and naval build points; entry 3 holds the research
    // facility count.
    float buildPoints[4] = {};
    float production[kReportedProducts] = {};
    float demand[kReportedProducts] = {};
};

// A product without a text gives an empty name, because the result goes straight to a %s, which
// must not receive null.
const char* ProductName(int p) {
    const char* name = LocalizedText("products", p);
    return name ? name : "";
}

// Prints a per-head amount and its share of the region's base cost: 50 against a base of 200 shows
// as 25.0 %.
void ReportExpense(const char* format, float value, float base) { LogLine(format, value, 100.0f * value / base); }

void ReportRegion(Region& r, WorldTotals& totals) {
    const RegionState& s = r.confirmedState;
    const float people = r.refpopulation;
    // Members pay between one and two per cent of GDP as integrity runs from 1 down to 0: at 0.5
    // the rate is 0.02 - 0.005 = 0.015. Others pay nothing.
    const float dues = (s.stateFlags & kStateWorldOrgMember) ? (0.02f - r.worldintegrity * 0.01f) * r.gdp : 0.0f;
    float research = 0.0f;
    for (int k = 0; k < 3; ++k) research += r.researchCostBases[k] * s.researchSpending[k];
    // The yearly cost of the region per head. General services are already per head and stay
    // outside the division; the upkeeps are daily, hence the 365. Upkeeps of 1000 a day in all,
    // among 10000 people, add 36.5. Dues and construction spending are subtracted, so a building
    // boom does not blur the comparison with the initial GDP per head.
    const float base = r.generalServicesRate * r.gdpcInitial +
                       ((r.indFacilityUpkeep + r.milFacilityUpkeep + r.infrastructureCost) * 365.0f + s.budgetExpenses -
                        dues + s.productionValue - s.constructionSpending + research) /
                           people;
    // No data file gives every region its first GDP per head: a missing one is written as not
    // known rather than divided by.
    if (r.gdpcInitial > 0.0f) {
        LogLine("Player %d (%-15.15s): GDP/c Initial Value %9.2f;  GDP/c Base (no constr) %9.2f  (%5.1f %%)\n",
                int(r.slotIndex), r.GetDisplayName(0), double(r.gdpcInitial), double(base),
                double(100.0f * base / r.gdpcInitial));
    } else {
        LogLine("Player %d (%-15.15s): GDP/c Initial Value not known;  GDP/c Base (no constr) %9.2f\n",
                int(r.slotIndex), r.GetDisplayName(0), double(base));
    }
    LogLine("   Base Build Points:  Ground %d,  Air %d,  Naval %d.  Research %d\n", int(r.buildPoints[0]),
            int(r.buildPoints[1]), int(r.buildPoints[2]), int(r.researchFacilityCount));
    float social = 0.0f;
    for (float spending : s.socialSpending) social += spending;
    // The true asks the budget routines for the confirmed copy, the same one that s refers to, so
    // that all lines describe one state.
    ReportExpense("   Military Salaries       %9.2f  (%4.1f %%)\n", GetMilitarySalaries(r, true) / people, base);
    ReportExpense("   Military Operations     %9.2f  (%4.1f %%)\n", GetMilitaryOperationsCost(r, true) / people, base);
    ReportExpense("   Military Intelligence   %9.2f  (%4.1f %%)\n", GetMilitaryIntelligenceCost(r, true) / people,
                  base);
    ReportExpense("   Military Preparedness   %9.2f  (%4.1f %%)\n", s.preparednessCost / people, base);
    ReportExpense("   Research                %9.2f  (%4.1f %%)\n", research / people, base);
    ReportExpense("   Mil Facil Maintenance   %9.2f  (%4.1f %%)\n", 365.0f * r.milFacilityUpkeep / people, base);
    ReportExpense("   Ind Facil Maintenance   %9.2f  (%4.1f %%)\n", 365.0f * r.indFacilityUpkeep / people, base);
    ReportExpense("   Social Spending         %9.2f  (%4.1f %%)\n", social / people, base);
    ReportExpense("   General Services        %9.2f  (%4.1f %%)\n", r.generalServicesRate * r.gdpcInitial, base);
    for (int p = 0; p < kReportedProducts; ++p) {
        const ProductRecord& product = r.productRecords[p];
        // Only positive production has a value here. The volume columns and the world totals take
        // the capacity field instead, so they cannot be derived from this amount.
        const float v = (product.production > 0.0f ? product.price * product.production : 0.0f) / people;
        LogLine("    Prod %-15.15s   %9.2f  (%4.1f %%)   Total Production %11.0f  Demand %11.0f\n", ProductName(p),
                double(v), double(100.0f * v / base), double(product.capacity), double(product.totalDemand));
        totals.production[p] += product.capacity;
        totals.demand[p] += product.totalDemand;
    }
    totals.population += people;
    totals.gdp += r.gdp;
    totals.treasury += r.treasury;
    // The debt is kept as a ratio to GDP, so it is turned back into money before regions are
    // added: 0.5 of a GDP of 200 adds 100.
    totals.debt += r.nationaldebtgdp * r.gdp;
    for (int k = 0; k < 3; ++k) totals.buildPoints[k] += float(r.buildPoints[k]);
    totals.buildPoints[3] += float(r.researchFacilityCount);
}

void ReportWorld(const WorldTotals& totals) {
    // The product line shows three formatted numbers in one call, and each needs its own buffer;
    // the lines with a single number reuse the first.
    char a[kMoneyTextSize];
    char b[kMoneyTextSize];
    char c[kMoneyTextSize];
    LogLine("-----------------------------------\n");
    LogLine("Entire Map:\n");
    LogLine("   Population : %15.15s\n", FormatMoney(a, false, 0, nullptr, false, nullptr, false, false, totals.population));
    LogLine("   Treasury : %14.15s\n", FormatMoney(a, true, 0, nullptr, false, nullptr, false, false, totals.treasury));
    LogLine("   Debt     : %15.15s\n", FormatMoney(a, true, 0, nullptr, false, nullptr, false, false, totals.debt));
    // Total GDP over total population, so large regions weigh more. GDPs of 1000 and 1000 with 100
    // and 300 people give 5, not the mean of 10 and 3.33.
    LogLine("   GDP/c      :   %9.9s\n",
            FormatMoney(a, true, 2, nullptr, false, nullptr, false, false, totals.gdp / totals.population));
    LogLine("   Base Build Points:  Ground %d,  Air %d,  Naval %d.  Research %d\n", int(totals.buildPoints[0]),
            int(totals.buildPoints[1]), int(totals.buildPoints[2]), int(totals.buildPoints[3]));
    for (int p = 0; p < kReportedProducts; ++p) {
        // The last column is production less demand: 500 made and 620 wanted shows -120, a
        // shortage across the map.
        LogLine("    Prod %-16.16s   Map Production %15.15s  Map Demand %15.15s  = %15.15s\n", ProductName(p),
                FormatMoney(a, false, 0, nullptr, false, nullptr, false, false, totals.production[p]),
                FormatMoney(b, false, 0, nullptr, false, nullptr, false, false, totals.demand[p]),
                FormatMoney(c, false, 0, nullptr, false, nullptr, false, false,
                            totals.production[p] - totals.demand[p]));
    }
    LogLine("-----------------------------------\n");
}

// One line per region record, live or not. Units are active and reserve together, summed over the
// four branch counts.
void ReportStatus(Region& r) {
    int units = 0;
    for (int k = 0; k < kBranchCounts; ++k) units += r.activeUnitCounts[k] + r.reserveUnitCounts[k];
    LogLine("%04d %-16s  Pop %12.0f/Treas %14.2f/GDP %10.2f/Land %9d/Units %4d/Petrol %12.2f\n", int(r.regionId),
            r.GetDisplayName(0), double(r.refpopulation), double(r.treasury), double(r.gdpc), int(r.hexCount), units,
            double(r.productRecords[kPetrolProduct].stock));
}

}  // namespace

void SetEconomyReportSwitch(bool on) { g_economyReport = on; }
bool EconomyReportSwitch() { return g_economyReport; }

// Writes one day's report: the regions, their totals and the status lines only in a full report,
// then the local region's manpower and the simulation state every time. ReportRegion must have run
// for all regions before ReportWorld prints the sums it gathered.
void Simulation::WriteEconomyReport() {
    World& world = TheWorld();
    // The simulation's own mode, before the report's printing changes the rounding.
    const std::uint32_t controlWord = FloatingPointControlWord();
    // The report's decimals are read by people: round them to the nearest.
    ScopedRoundToNearest nearest;
    // Day 0 gets the full report whatever the option says, so a log that begins there holds the
    // starting figures.
    const bool full = (TheOptions().miscFlags & Options::MiscFlag::outlogdef) || daysElapsed == 0;
    // The last slot to visit, held inside the region table: a regionCount equal to kRegionSlots
    // stops at kRegionSlots - 1.
    const std::int32_t last = regionCount < kRegionSlots ? regionCount : kRegionSlots - 1;
    if (full) {
        WorldTotals totals;
        for (std::int32_t slot = 1; slot <= last; ++slot) {
            Region* region = world.RegionAtSlot(slot);
            // Defunct regions stay out of the totals, while the status lines below still show
            // them.
            if (region && region->IsLive()) ReportRegion(*region, totals);
        }
        ReportWorld(totals);
    }
    LogLine("End of Turn %d\n", daysElapsed);
    if (full) {
        // Starts at slot 0, unlike the totals, which begin at 1; empty slots are passed over.
        for (std::int32_t slot = 0; slot <= last; ++slot)
            if (Region* region = world.RegionAtSlot(slot)) ReportStatus(*region);
    }
    // Skipped when this machine has no local region. These figures therefore differ between
    // machines that lead different regions.
    if (const Region* local = world.localRegion) {
        LogLine("poparmy %8.0f, popreserve %8.0f, pendingreserve %8.0f, volunteers %8.0f, conscripts %8.0f\n",
                double(local->poptotalarmy), double(local->popminreserve), double(local->reservedActivationManpower),
                double(local->volunteers), double(local->conscripts));
    }
    // Prints the control word saved at the top, not the rounding mode now in force. Machines
    // running the same game can compare both values day by day to find where they part.
    LogLine("Current Controlfp: %X   Current lfsr: %d\n", controlWord, int(lfsrState));
    // Flushed each day, so that the finished days are already written out if the game stops
    // abruptly.
    if (IsLogOpen()) FlushLog();
}

}  // namespace vt
