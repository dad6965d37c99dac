// The daily economy report in the game log: full on the first day or with the option outlogdef:,
// else only its last lines; world totals over every live region, status lines from slot 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/temp_folder.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/daily_services.h"
#include "sim/economy_report.h"
#include "support/region_fixture.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {
namespace {

// getline yields no extra entry for the newline that ends the text, so the size of the result is
// the number of lines written and can be compared exactly.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The part has to lie within a single line; text split over two lines does not match.
bool Has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Slot 0 (the world organisation), two live regions, a defunct one in slot 3; region 1 is local.
class EconomyReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 0; slot <= 3; ++slot) {
            Region* region = PlaceRegion(*world_, slot);
            region->regionType = slot == 0 ? 1 : slot == 3 ? kRegionDefunct : kRegionComputer;
            // Ids come out as 0, 101, 102 and 103, which the status lines print as four digits,
            // such as 0101.
            region->regionId = std::uint16_t(slot == 0 ? 0 : 100 + slot);
            region->refpopulation = 1000.0f;
            // The base is printed as a share of this value: a base of 1 against 10 gives the 10.0
            // % expected for region 1.
            region->gdpcInitial = 10.0f;
        }
        // The pointer and localSlot below must name the same region, here slot 1.
        world_->localRegion = world_->regionsBySlot[1];
        world_->simulation.regionCount = 3;
        world_->simulation.localSlot = 1;
        world_->simulation.lfsrState = 77;
        // Region 1: 365 of yearly upkeep and 635 of expenses over 1,000 people make a base of 1.
        Region& one = *world_->regionsBySlot[1];
        // Upkeep is a daily amount: 1 x 365 = 365 a year, and 365 / 1,000 people is 0.365, printed
        // as 0.37 and as 36.5 % of the base.
        one.milFacilityUpkeep = 1.0f;
        one.confirmedState.budgetExpenses = 635.0f;
        one.productRecords[0].capacity = 500.0f;  // nothing bought: production 0
        one.productRecords[0].totalDemand = 200.0f;
        one.poptotalarmy = 1234.0f;
        Region& two = *world_->regionsBySlot[2];
        two.productRecords[0].capacity = 100.0f;
        two.productRecords[0].totalDemand = 50.0f;
        // The options are global, so they are copied before the flag is cleared and TearDown puts
        // the copy back; otherwise a test that sets the flag would affect later ones.
        saved_ = TheOptions();
        TheOptions().miscFlags &= ~Options::MiscFlag::outlogdef;
        SetLocalizedEntry("products", 0, "Grain");
    }
    void TearDown() override {
        TheOptions() = saved_;
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    // Writes the report for the given day and returns its lines. Truncating the file lets one test
    // call this twice and still see only the latest report.
    std::vector<std::string> Report(std::int32_t day) {
        world_->simulation.daysElapsed = day;
        const std::string file = (folder_.path() / "report.log").string();
        EXPECT_TRUE(OpenLog(file.c_str(), LogOpenMode::kTruncate));
        {
            // The inner block limits the game's floating-point mode to the writing of the report,
            // which also prints the control word in force.
            ScopedGameFloatingPointMode mode;
            world_->simulation.WriteEconomyReport();
        }
        // The log must be closed before the file is read back, so that everything written is in
        // it.
        CloseLog();
        return Lines(test::ReadFile(file));
    }

private:
    test::TempFolder folder_;
    std::unique_ptr<World> world_;
    Options saved_{};
};

TEST_F(EconomyReportTest, FullOnTheFirstDayWithWorldTotalsAndEveryStatusLine) {
    const std::vector<std::string> lines = Report(0);
    // "KXLOG: " is seven characters long, so a match at 7 means the text directly follows the
    // prefix. Two such lines are expected, for slots 1 and 2.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Player ") == 7; }), 2);
    EXPECT_TRUE(Has(lines, "GDP/c Base (no constr)      1.00  ( 10.0 %)"));
    EXPECT_TRUE(Has(lines, "   Mil Facil Maintenance        0.37  (36.5 %)"));
    // Nothing bought prints 0.00, yet the production and demand count in the world's totals.
    EXPECT_TRUE(Has(lines, "    Prod Grain                  0.00  ( 0.0 %)   Total Production         500  Demand         200"));
    // "Map Production" tells the world line from the lines of single regions, which say "Total
    // Production".
    const auto world = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.find("Prod Grain  ") != std::string::npos &&
                                                                      l.find("Map Production") != std::string::npos; });
    // Must be an ASSERT: the checks below dereference the iterator.
    ASSERT_NE(world, lines.end());
    // Capacity 500 + 100 = 600 here, and demand 200 + 50 = 250 below, summed over regions 1 and 2.
    EXPECT_NE(world->find("600"), std::string::npos) << *world;
    EXPECT_NE(world->find("250"), std::string::npos) << *world;
    EXPECT_NE(world->find("= "), std::string::npos) << *world;
    EXPECT_TRUE(Has(lines, "End of Turn 0"));
    // Status lines run from slot 0, the world organisation, and include the defunct region.
    for (const char* id : {"KXLOG: 0000 ", "KXLOG: 0101 ", "KXLOG: 0102 ", "KXLOG: 0103 "})
        EXPECT_TRUE(Has(lines, id)) << id;
    EXPECT_TRUE(Has(lines, "poparmy     1234, popreserve"));
}

TEST_F(EconomyReportTest, LaterDaysWriteOnlyTheTurnAndTheLastTwoLines) {
    // Day 3 with the option cleared by SetUp gives the short form.
    const std::vector<std::string> lines = Report(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "KXLOG: End of Turn 3");
    // rfind from position 0 can only match at the start of the line, so this is a starts-with
    // test.
    EXPECT_EQ(lines[1].rfind("KXLOG: poparmy ", 0), 0u);
    const std::string prefix = "KXLOG: Current Controlfp: ";
    ASSERT_EQ(lines[2].rfind(prefix, 0), 0u);
    // Parsing begins right after the prefix and stops at the first character that is not a hex
    // digit.
    const unsigned long control = std::strtoul(lines[2].c_str() + prefix.size(), nullptr, 16);
    // Both bits of the mask must be set; one alone would fail.
    EXPECT_EQ(control & 0x6000u, 0x6000u) << "the simulation's rounding toward zero";
    EXPECT_NE(lines[2].find("Current lfsr: 77"), std::string::npos);

    // Same day, so only the option can make the report longer.
    TheOptions().miscFlags |= Options::MiscFlag::outlogdef;
    EXPECT_GT(Report(3).size(), 20u);
}

TEST_F(EconomyReportTest, AFirstGdpPerHeadNobodyGaveIsWrittenAsNotKnown) {
    // A zero here would be the divisor of the percentage, giving inf or nan unless the report
    // handles it separately.
    for (int slot = 1; slot <= 2; ++slot) TheWorld().regionsBySlot[slot]->gdpcInitial = 0.0f;
    const std::vector<std::string> lines = Report(0);
    EXPECT_TRUE(Has(lines, "GDP/c Initial Value not known;  GDP/c Base (no constr)      1.00"));
    int firstLines = 0;
    for (const std::string& line : lines) {
        if (line.find("GDP/c Initial Value") == std::string::npos) continue;
        ++firstLines;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    }
    // One line for each live region; the count also proves that the checks in the loop ran.
    EXPECT_EQ(firstLines, 2);
}

// Needs no world, hence no fixture. The service is built before the switch is set, so it must read
// the switch at each call and not keep a value from construction. The test ends with the switch
// off.
TEST(EconomyReportSwitch, TheDailySequenceAsksTheMachinesSwitch) {
    DailyServices services;
    SetEconomyReportSwitch(true);
    EXPECT_TRUE(services.EconomyReportSwitchedOn());
    SetEconomyReportSwitch(false);
    EXPECT_FALSE(services.EconomyReportSwitchedOn());
}

}  // namespace
}  // namespace vt
