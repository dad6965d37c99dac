// The runner with the computer regions' AI: the workers step on the run's own clock, so two runs
// agree, and each computer region's line tells what its AI did.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sim_runner.h"

namespace vt::sim_tool {
namespace {

struct AiLine {
    int slot = 0;
    long cycles = 0, eventsTaken = 0, answered = 0, missions = 0;
    long builds = 0, missiles = 0, designs = 0, techs = 0;
    long accepted = 0, refused = 0, countered = 0;
    long levelsRaised = 0;
};

std::string RunWith(std::vector<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(Run(args, out, err), kExitSuccess) << err.str();
    return out.str();
}

std::vector<AiLine> AiLines(const std::string& out) {
    std::vector<AiLine> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        AiLine a;
        if (std::sscanf(line.c_str(), "ai %d: cycles=%ld events_taken=%ld answered=%ld missions=%ld", &a.slot,
                        &a.cycles, &a.eventsTaken, &a.answered, &a.missions) != 5)
            continue;
        const std::size_t at = line.find(" builds=");
        if (at != std::string::npos)
            std::sscanf(line.c_str() + at, " builds=%ld missiles=%ld designs=%ld techs=%ld", &a.builds, &a.missiles,
                        &a.designs, &a.techs);
        const std::size_t levels = line.find(" levels=+");
        if (levels != std::string::npos) std::sscanf(line.c_str() + levels, " levels=+%ld", &a.levelsRaised);
        const std::size_t offers = line.find(" offers_answered=");
        if (offers != std::string::npos)
            std::sscanf(line.c_str() + offers, " offers_answered=%ld/%ld/%ld", &a.accepted, &a.refused, &a.countered);
        lines.push_back(a);
    }
    return lines;
}

std::string HashOf(const std::string& out) { return out.substr(out.find("world-hash: ")); }

// The executed offers of a region by the runner's "offers <slot>:" line.
long ExecutedOffers(const std::string& out, int slot) {
    const std::string key = "\noffers " + std::to_string(slot) + ": ";
    const std::size_t at = out.find(key);
    if (at == std::string::npos) return 0;
    long sent = 0, received = 0, executed = 0, refused = 0;
    std::sscanf(out.c_str() + at + key.size(), "sent=%ld received=%ld executed=%ld refused=%ld", &sent, &received,
                &executed, &refused);
    return executed;
}

// A quarter of the demo year, long enough for Ostrel's first renewal offer to Quessaly (about day
// 92), played twice.
TEST(SimRunnerAi, ComputerRegionsCompleteTheirDaysAnswerEventsAndOffersAndRunsRepeat) {
    const std::vector<std::string_view> args = {"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "95",
                                                "--ai", "--summary", "--hash"};
    const std::string first = RunWith(args);
    // The same run in a process of its own: the AI's choices repeat from one run to the next.
    std::string command = VT_SIM_BINARY;
    for (std::string_view arg : args) (command += ' ') += arg;
    std::string second;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) second.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0);
    }
    EXPECT_EQ(HashOf(first), HashOf(second)) << first << "\n----\n" << second;
    // A second game in this process plays as the first did, and counts only its own days.
    const std::string again = RunWith(args);
    EXPECT_EQ(again, second);
    const std::vector<AiLine> lines = AiLines(first);
    ASSERT_FALSE(lines.empty()) << first;
    long missions = 0;
    for (const AiLine& a : lines) {
        EXPECT_GE(a.cycles, 90) << a.slot;
        missions += a.missions;
    }
    // The war of the demo gives the computer regions events to answer in its first weeks.
    EXPECT_GT(missions, 0) << first;
    // The first computer region's own strategy pass switches its builds on: it orders units at its
    // bases and starts research in its first weeks.
    EXPECT_GT(lines.front().builds, 0) << first;
    EXPECT_GT(lines.front().designs + lines.front().techs, 0) << first;
    // Its planner raises the levels of its complexes (no treasury of the demo reaches the planner's
    // threshold for new production facilities in these weeks).
    EXPECT_GT(lines.front().levelsRaised, 0) << first;
    // The towns Drunmark claims are contested ground: a hostile region's team is sent on an
    // operation there and starts it.
    long started = -1;
    const std::size_t covert = first.find("\ncovert: started=");
    ASSERT_NE(covert, std::string::npos) << first;
    std::sscanf(first.c_str() + covert, "\ncovert: started=%ld", &started);
    EXPECT_GT(started, 0) << first;
    // Quessaly (slot 3) answers the offer that Ostrel sent it, and accepts: the offer is executed.
    long answered = 0;
    for (const AiLine& a : lines) {
        answered += a.accepted + a.refused + a.countered;
        if (a.slot == 3) {
            EXPECT_GE(a.accepted, 1) << first;
        }
    }
    EXPECT_GE(answered, 1) << first;
    EXPECT_GE(ExecutedOffers(first, 3), 1) << first;
}

TEST(SimRunnerAi, StepMinutesAreChecked) {
    for (std::string_view bad : {"0", "1441", "x"}) {
        const std::vector<std::string_view> args = {"--scenario", "Solvane", "--ai", "--ai-step", bad};
        EXPECT_FALSE(ParseArguments(args).ok) << bad;
    }
    const std::vector<std::string_view> args = {"--scenario", "Solvane", "--ai", "--ai-step", "30"};
    const ParsedRunnerArguments parsed = ParseArguments(args);
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.arguments.ai);
    EXPECT_EQ(parsed.arguments.aiStepMinutes, 30);
}

TEST(SimRunnerAi, ThreadedWorkersRefuseAStepAndImplyTheAi) {
    const std::vector<std::string_view> both = {"--scenario", "Solvane", "--ai-threads", "--ai-step", "30"};
    EXPECT_FALSE(ParseArguments(both).ok);
    const std::vector<std::string_view> args = {"--scenario", "Solvane", "--ai-threads"};
    const ParsedRunnerArguments parsed = ParseArguments(args);
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.arguments.ai);
    EXPECT_TRUE(parsed.arguments.aiThreads);
}

// The workers on threads of their own beside the runner's days: they start, play and are joined
// at the end of the days (a worker left running would hang the run or outlive the world).
TEST(SimRunnerAi, ThreadedWorkersPlayBesideTheDaysAndAreJoined) {
    const std::string out = RunWith({"--data", VT_DATA_DIR, "--scenario", "Solvane", "--days", "5", "--ai-threads",
                                     "--summary"});
    EXPECT_FALSE(AiLines(out).empty()) << out;
    EXPECT_NE(out.find("ai_threads: workers="), std::string::npos) << out;
}

}  // namespace
}  // namespace vt::sim_tool
