#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/temp_folder.h"
#include "sim_runner.h"

namespace vt::sim_tool {
namespace {

struct RunResult {
    int exitCode;
    std::string out;
    std::string err;
};

RunResult RunWith(std::vector<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = Run(args, out, err);
    return {code, out.str(), err.str()};
}

std::string HashLine(const RunResult& r) {
    const std::size_t at = r.out.find("world-hash: ");
    return at == std::string::npos ? std::string() : r.out.substr(at);
}

bool IsHashLine(const std::string& line) {
    const std::string_view prefix = "world-hash: ";
    if (line.size() != prefix.size() + 16 + 1 || !line.starts_with(prefix) || line.back() != '\n') return false;
    return std::all_of(line.begin() + prefix.size(), line.end() - 1,
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'); });
}

// Lines "region <slot> <name>: treasury=<t> gdp=<g> population=<p> tax=<rate> defcon=<level>
// approval=<a> allies=<slots> war=<slots> treaties=<n> units_active=<n> units_reserve=<n>
// units_in_production=<n>" of the output.
int RegionLineCount(const std::string& out) {
    int count = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("region ")) continue;
        const std::size_t colon = line.find(": treasury=");
        EXPECT_NE(colon, std::string::npos) << line;
        EXPECT_NE(line.find(" gdp=", colon), std::string::npos) << line;
        EXPECT_NE(line.find(" population=", colon), std::string::npos) << line;
        EXPECT_NE(line.find(" tax=0.", colon), std::string::npos) << line;
        EXPECT_NE(line.find(" defcon=", colon), std::string::npos) << line;
        EXPECT_NE(line.find(" units_active=", colon), std::string::npos) << line;
        EXPECT_NE(line.find(" units_reserve=", colon), std::string::npos) << line;
        EXPECT_NE(line.find(" units_in_production=", colon), std::string::npos) << line;
        ++count;
    }
    return count;
}

TEST(SimRunnerDays, TwoRunsOfTheSameDaysEndInTheSameWorld) {
    const RunResult first = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "60", "--hash"});
    const RunResult second = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days=60", "--hash"});
    const RunResult start = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "0", "--hash"});
    const RunResult otherSeed =
        RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "60", "--hash", "--seed", "7"});
    for (const RunResult* r : {&first, &second, &start, &otherSeed}) {
        ASSERT_EQ(r->exitCode, kExitSuccess) << r->err;
        EXPECT_TRUE(IsHashLine(HashLine(*r))) << r->out;
    }
    EXPECT_EQ(HashLine(first), HashLine(second));
    EXPECT_NE(HashLine(first), HashLine(start));
    EXPECT_NE(HashLine(first), HashLine(otherSeed));
}

TEST(SimRunnerDays, TheSummaryGivesTheDateReachedAndEveryRegionsFigures) {
    const RunResult r = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "3", "--summary"});
    ASSERT_EQ(r.exitCode, kExitSuccess) << r.err;
    EXPECT_NE(r.out.find("\ndate: 2031-04-04\n"), std::string::npos) << r.out;
    // The units in each queue set at the launch: the demo's 121 units (facilities, those being
    // built among them, the supply depot at Orrin Gate and Drunmark's battery at Harl, stand in the
    // active set), six of them still in production; the landing company at sea and the transport
    // the start made for it are active too, as are the garrison teams of the five signals
    // stations, and Drunmark's and Ostrel's reserves and the Sound and Harl magazines wait in the
    // reserve set; so does the lorry column at Velmora's capital.
    EXPECT_NE(r.out.find("\nqueued_active: 105\nqueued_reserve: 17\nqueued_incomplete: 6\n"), std::string::npos)
        << r.out;
    // Drunmark's muster of eight on one hex is one company too many: the stack dispersal sends
    // one off to a neighbour.
    const std::size_t stacks = r.out.find("\nstacks: dispersed=");
    ASSERT_NE(stacks, std::string::npos) << r.out;
    EXPECT_GT(std::stol(r.out.substr(stacks + 19)), 0) << r.out;
    // What the days did to facilities and links.
    for (const char* key : {"\nfacilities_completed: ", "\nfacilities_stood_down: ", "\nfacilities_removed: ",
                            "\nlinks_built: ", "\nlinks_removed: "})
        EXPECT_NE(r.out.find(key), std::string::npos) << key << r.out;
    // The minute updates of the last day and the units with a destination, by category: the demo's
    // army, navy and submarines have units in play, each updated at least every 127 minutes (its
    // aircraft stand at their bases, carried).
    const std::size_t updates = r.out.find("\nminute_updates_last_day: army=");
    ASSERT_NE(updates, std::string::npos) << r.out;
    int army = 0, air = 0, navy = 0, submarine = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + updates, "\nminute_updates_last_day: army=%d air=%d navy=%d submarine=%d",
                          &army, &air, &navy, &submarine),
              4)
        << r.out;
    EXPECT_GT(army, 0);
    EXPECT_GE(air, 0);
    EXPECT_GT(navy, 0);
    EXPECT_GT(submarine, 0);
    EXPECT_NE(r.out.find("\nunits_with_destination: army="), std::string::npos) << r.out;
    // Each day's processor seconds, one figure a day run, on the error stream (the summary itself
    // repeats from run to run).
    EXPECT_EQ(r.out.find("day_cpu_s:"), std::string::npos);
    const std::size_t cpu = r.err.find("day_cpu_s: ");
    ASSERT_NE(cpu, std::string::npos) << r.err;
    double day1 = -1.0, day2 = -1.0, day3 = -1.0;
    char after = 0;
    EXPECT_EQ(std::sscanf(r.err.c_str() + cpu, "day_cpu_s: 1=%lf 2=%lf 3=%lf%c", &day1, &day2, &day3, &after), 4)
        << r.err;
    EXPECT_EQ(after, '\n');
    EXPECT_GE(day1, 0.0);
    EXPECT_GE(day3, 0.0);
    EXPECT_EQ(RegionLineCount(r.out), 6) << r.out;  // the demo's six regions, all led
    // Velmora and Quessaly are at war: the border contest gives hexes to the other side.
    const std::size_t changed = r.out.find("\nhexes_changed_owner: ");
    ASSERT_NE(changed, std::string::npos) << r.out;
    EXPECT_GT(std::stol(r.out.substr(changed + 22)), 0) << r.out;
    // The alliances of the scenario's relation rows are in place, both ways.
    const std::size_t drunmark = r.out.find("region 2 ");
    ASSERT_NE(drunmark, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" allies=5 war=1 treaties=", drunmark), std::string::npos) << r.out;  // the border war
    EXPECT_NE(r.out.find(" allies=2 war=- treaties=", drunmark), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("world-hash"), std::string::npos);
}

TEST(SimRunnerDays, BadDayCountsAndSeedsAreRefused) {
    struct Case {
        std::vector<std::string_view> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--scenario", "Solvane", "--days"}, "option --days needs a whole number"},
        {{"--scenario", "Solvane", "--days", "-1"}, "option --days needs a whole number"},
        {{"--scenario", "Solvane", "--days", "3x"}, "option --days needs a whole number"},
        {{"--scenario", "Solvane", "--days", "100001"}, "option --days needs a whole number"},
        {{"--scenario", "Solvane", "--days", "99999999999999999999"}, "option --days needs a whole number"},
        {{"--scenario", "Solvane", "--seed", "seven"}, "option --seed needs a whole number"},
        {{"--scenario", "Solvane", "--seed=4294967296"}, "option --seed needs a whole number"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunWith(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.exitCode, kExitUsage);
        EXPECT_NE(r.err.find(c.message), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
}

// An order given by hand on a day of the run: the demo's covert team at Brannoch takes a
// sabotage order toward Asterhold; a mission the command line cannot give is refused.
TEST(SimRunnerDays, AMissionReachesItsUnitOnItsDayAndBadOnesAreRefused) {
    struct Case {
        std::vector<std::string_view> args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"--scenario", "Solvane", "--mission", "0", "349", "61", "30,12", "18,28"}, kExitUsage,
         "option --mission needs --days beyond its day"},
        {{"--scenario", "Solvane", "--days", "1", "--mission", "1", "349", "61", "30,12", "18,28"}, kExitUsage,
         "option --mission needs --days beyond its day"},
        {{"--scenario", "Solvane", "--days", "1", "--mission", "0", "349", "256", "30,12", "18,28"}, kExitUsage,
         "option --mission needs a day, a unit class, an order from 0 to 255 and two hexes"},
        {{"--scenario", "Solvane", "--days", "1", "--mission", "0", "349", "61", "30,12"}, kExitUsage,
         "option --mission needs a day"},
        {{"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "1", "--mission", "0", "349", "61", "31,12",
          "18,28"},
         kExitFailure, "no unit of class 349 at 31,12 to take the mission"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunWith(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.message), std::string::npos);
    }

    const RunResult r = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "2", "--summary",
                                 "--mission", "0", "349", "61", "30,12", "18,28"});
    ASSERT_EQ(r.exitCode, kExitSuccess) << r.err;
    EXPECT_NE(r.out.find("mission: order 61 for the class 349 unit at 30,12 toward 18,28\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("date: 2031-04-03\n"), std::string::npos) << r.out;
    // The team heads for its target rather than staying at home, so the operation starts.
    EXPECT_NE(r.out.find("\ncovert: started=1 "), std::string::npos) << r.out;
}

// The demo's news for the player: composed from the demo's own templates, none of them missing.
TEST(SimRunnerDays, NewsOfTheRunComesFromTheDemoTemplates) {
    const RunResult r = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "60", "--news"});
    ASSERT_EQ(r.exitCode, kExitSuccess) << r.err;
    // The advisors' daily finance report, and their reports of free base places.
    EXPECT_NE(r.out.find(" 102 Approval at "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" base places free\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nmissing-news-templates:\n"), std::string::npos) << r.out;
}

// The border war's forces: after days the summary gives each region's live units by category and
// its hexes, and the hexes units took; two runs agree.
TEST(SimRunnerDays, TheSummaryCountsEachRegionsForcesAndTheHexesTaken) {
    const std::vector<std::string_view> args = {"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "2", "--summary",
                                           "--hash", "--seed", "7"};
    const RunResult first = RunWith(args);
    ASSERT_EQ(first.exitCode, kExitSuccess) << first.err;
    // Velmora with its border force (two army units and the armoured regiment in contact, an air
    // wing, a patrol ship, a carrier with its fighter wing and the missile cruiser on the Lusk
    // coast) and Drunmark with its own, whose
    // patrol ship Velmora's forces seek out and sink within the two days; Velmora's army units act
    // on their own initiative (falling back when weak or short of supplies) and all come out of
    // the border fight.
    // One of Velmora's army units falls to the fire of Drunmark's battery at Harl; its army counts
    // the garrison team of its signals station and the lorry column at its capital.
    EXPECT_NE(first.out.find("\nforces 1: army=9 air=2 navy=3 submarine=0 owned_hexes="), std::string::npos)
        << first.out;
    // Drunmark's army counts its covert team, the garrison team of its signals station, its
    // pioneers, the eight companies of its crowded muster and the seven cruise missiles its battery
    // at Harl has launched, in flight.
    EXPECT_NE(first.out.find("\nforces 2: army=24 air=1 navy=0 submarine=0 owned_hexes="), std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("\nhexes_captured: "), std::string::npos) << first.out;
    // Under fog of war the two sides' border forces stand within sight of each other: each side
    // sees some of the other's units.
    for (const char* line : {"\nspotted 1: foreign_units=%d", "\nspotted 2: foreign_units=%d"}) {
        const std::size_t at = first.out.find(std::string(line).substr(0, 11));
        ASSERT_NE(at, std::string::npos) << first.out;
        int seen = 0;
        ASSERT_EQ(std::sscanf(first.out.c_str() + at, line, &seen), 1) << first.out;
        EXPECT_GE(seen, 1) << line;
    }
    // The coastal batteries reach across the border, Velmora's at (20, 20) and Drunmark's at Harl:
    // each one's long-range search finds a border unit of the other side, holds it and fires on it
    // in later sections.
    for (const char* line : {"\nfacilities 1: attacks_adjacent=%lld attacks_on_held_target=%lld holding_target=%lld",
                             "\nfacilities 2: attacks_adjacent=%lld attacks_on_held_target=%lld holding_target=%lld"}) {
        long long adjacent = -1, onHeld = -1, holding = -1;
        const std::size_t at = first.out.find(std::string(line).substr(0, 15));
        ASSERT_NE(at, std::string::npos) << first.out;
        ASSERT_EQ(std::sscanf(first.out.c_str() + at, line, &adjacent, &onHeld, &holding), 3) << first.out;
        EXPECT_GT(onHeld, 0) << line;
        EXPECT_EQ(holding, 1) << line;
    }
    // Drunmark's battery fills from its magazine and launches its cruise missiles at Velmora's
    // border units.
    EXPECT_NE(first.out.find("\nspecial_queues 2: launcher_missiles=7 "), std::string::npos) << first.out;
    EXPECT_NE(first.out.find(" carried_missile_launches=7 "), std::string::npos) << first.out;
    EXPECT_EQ(HashLine(first), HashLine(RunWith(args)));
}

// Ostrel's landing company starts at sea off Marrowport, embarked at the start in a troop transport
// made for it; the transport sails for its home port and the company is put ashore on the coast
// there within the first days (Ostrel holds slot 4).
TEST(SimRunnerDays, TheLandingCompanyIsPutAshoreWhenItsTransportReachesTheCoast) {
    const RunResult r = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "5", "--summary"});
    ASSERT_EQ(r.exitCode, kExitSuccess) << r.err;
    const std::size_t at = r.out.find("\nspecial_queues 4: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(" put_ashore=1 "), std::string::npos) << line;
}

// The report is full on the first day only; later days give the turn and the last two lines.
// The Concord's aid reaches its poorest members in the demo's first half-year: the offers travel as
// e-mail from the organisation (slot 0), most of them to the Skellan Isles (slot 6). Who gets them
// and how often depends on how the regions fare, which the scenario's events and the war change;
// every offer sent arrives.
TEST(SimRunnerDays, TheConcordsAidOffersArriveInTheDemo) {
    const RunResult r = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "180", "--summary"});
    ASSERT_EQ(r.exitCode, kExitSuccess) << r.err;
    int organisationSent = 0, islesReceived = 0, sent = 0, received = 0;
    for (std::size_t at = r.out.find("\noffers "); at != std::string::npos; at = r.out.find("\noffers ", at + 1)) {
        int slot = 0, s = 0, g = 0;
        ASSERT_EQ(std::sscanf(r.out.c_str() + at, "\noffers %d: sent=%d received=%d ", &slot, &s, &g), 3) << r.out;
        if (slot == 0) organisationSent = s;
        if (slot == 6) islesReceived = g;
        sent += s;
        received += g;
    }
    EXPECT_GE(organisationSent, 1) << r.out;
    EXPECT_GE(islesReceived, 1) << r.out;
    EXPECT_EQ(received, sent) << r.out;
}

// The events of the run's summary: "events_fired: <n> of <events>: <ids>", the ids.
std::vector<std::string> FiredEvents(const RunResult& r) {
    const std::size_t at = r.out.find("\nevents_fired: ");
    if (at == std::string::npos) return {};
    const std::size_t ids = r.out.find(": ", r.out.find(" of ", at)) + 2;
    std::istringstream list(r.out.substr(ids, r.out.find('\n', ids) - ids));
    std::vector<std::string> fired;
    for (std::string id; std::getline(list, id, ',');) fired.push_back(id);
    return fired;
}

// The demo year in two halves: the scenario's events fire as the year goes on (the player's
// objective as the game starts, the rest at their days), and a game saved at mid-year, loaded twice
// and played to the year's end, ends in the same world both times with the same events fired.
TEST(SimRunnerDays, TheDemoYearsEventsFireAndTwoLoadsOfAMidYearSaveAgree) {
    const test::TempFolder folder;
    const std::string mid = (folder.path() / "mid.SAV").string();
    const RunResult first =
        RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "180", "--summary", "--save", mid});
    ASSERT_EQ(first.exitCode, kExitSuccess) << first.err;
    const std::vector<std::string> firstHalf = FiredEvents(first);
    EXPECT_NE(std::find(firstHalf.begin(), firstHalf.end(), "5"), firstHalf.end()) << first.out;
    // The event hex is marked on the first day.
    EXPECT_NE(std::find(firstHalf.begin(), firstHalf.end(), "96"), firstHalf.end()) << first.out;
    // Ostrel's proposal to the player goes out on the twentieth day.
    EXPECT_NE(std::find(firstHalf.begin(), firstHalf.end(), "97"), firstHalf.end()) << first.out;
    EXPECT_NE(first.out.find("\nevents_fired: " + std::to_string(firstHalf.size()) + " of 24: "), std::string::npos)
        << first.out;

    const std::vector<std::string_view> rest = {"--data", VT_DATA_DIR, "--load", mid, "--days", "185", "--summary",
                                                "--hash"};
    const RunResult once = RunWith(rest);
    const RunResult again = RunWith(rest);
    for (const RunResult* r : {&once, &again}) {
        ASSERT_EQ(r->exitCode, kExitSuccess) << r->err;
        EXPECT_TRUE(IsHashLine(HashLine(*r))) << r->out;
    }
    EXPECT_EQ(HashLine(once), HashLine(again));
    EXPECT_EQ(FiredEvents(once), FiredEvents(again));
    EXPECT_GE(FiredEvents(once).size(), firstHalf.size());
    // The Skellan Isles muster two brigades when the Windward war comes, built at once (the count
    // also holds the garrison teams the signals stations make again after the idle ones are
    // disbanded).
    const std::vector<std::string> fired = FiredEvents(once);
    EXPECT_NE(std::find(fired.begin(), fired.end(), "30"), fired.end()) << once.out;
    const std::size_t built = once.out.find(" units_built=");
    ASSERT_NE(built, std::string::npos) << once.out;
    EXPECT_GE(std::stol(once.out.substr(built + 13)), 2) << once.out;
}

TEST(SimRunnerDays, TheEconomyReportGoesToTheOutput) {
    const RunResult r = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "2", "--economy-report"});
    ASSERT_EQ(r.exitCode, kExitSuccess) << r.err;
    EXPECT_NE(r.out.find("KXLOG: End of Turn 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KXLOG: End of Turn 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KXLOG: Entire Map:\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("KXLOG: Entire Map:\n"), r.out.rfind("KXLOG: Entire Map:\n")) << "only the first day's";
    EXPECT_NE(r.out.find("KXLOG: Current Controlfp: "), std::string::npos);
}

}  // namespace
}  // namespace vt::sim_tool
