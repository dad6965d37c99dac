// Two machines, one game: two runner processes on 127.0.0.1 (the host on a free port) meet
// through the real session, launch the demo scenario, exchange their lobby choices and play 30
// days in lockstep; both print the same world-hash.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/temp_folder.h"

extern char** environ;

namespace vt {
namespace {

// A bound on the pipe waits (the run takes seconds): beyond the runner's own bounds on its waits
// for the other process, so that a child still running then is hung and is killed.
constexpr int kOutputWaitMs = 240000;
// The days both play (about 13 s for the pair under the sanitizers, most of it the 30 days).
constexpr const char* kDays = "30";

struct Child {
    pid_t pid = -1;
    int output = -1;  // standard output and error
    std::string text;
    bool reaped = false;
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child(Child&& other) noexcept
        : pid(std::exchange(other.pid, -1)), output(std::exchange(other.output, -1)), text(std::move(other.text)),
          reaped(other.reaped) {}
    // A test that stops early leaves no process behind.
    ~Child() {
        if (output >= 0) close(output);
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

Child Spawn(const std::vector<std::string>& args) {
    Child child;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    child.output = pipeEnds[0];
    return child;
}

// Reads what the child wrote until `marker` and the end of its line appear, or until it closes
// its output; false when neither happened within the bound.
bool ReadUntil(Child& child, const std::string& marker) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOutputWaitMs);
    for (;;) {
        if (!marker.empty()) {
            const std::size_t at = child.text.find(marker);
            if (at != std::string::npos && child.text.find('\n', at) != std::string::npos) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd wait{child.output, POLLIN, 0};
        if (poll(&wait, 1, int(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t got = read(child.output, buffer, sizeof buffer);
        if (got <= 0) return marker.empty();
        child.text.append(buffer, std::size_t(got));
    }
}

// The child's exit code once its output has ended; a child that still writes or runs after the
// bound is killed (-1), so that a hang fails the test instead of holding it.
int Finish(Child& child) {
    if (!ReadUntil(child, "")) {
        kill(child.pid, SIGKILL);
        child.text += "\n[killed: still running after " + std::to_string(kOutputWaitMs / 1000) + " s]\n";
    }
    close(child.output);
    child.output = -1;
    int status = 0;
    const pid_t reaped = waitpid(child.pid, &status, 0);
    child.reaped = true;
    if (reaped != child.pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string LineAfter(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return "";
    const std::size_t begin = at + key.size();
    return text.substr(begin, text.find('\n', begin) - begin);
}

TEST(NetworkRunnerTest, TwoProcessesPlayThirtyDaysInLockstep) {
    test::TempFolder cache;
    const std::vector<std::string> common = {VT_SIM_BINARY, "--data", VT_DATA_DIR, "--scenario", "Solvane",
                                             "--cache", cache.path().string()};
    Child build = Spawn(common);  // the prepared game both launch from
    ASSERT_EQ(Finish(build), 0) << build.text;

    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = common;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    Child host = Spawn(with({"--host", "0", "--listen", "127.0.0.1", "--players", "2", "--days", kDays, "--hash"}));
    ASSERT_TRUE(ReadUntil(host, "session-port: ")) << host.text;
    const std::string port = LineAfter(host.text, "session-port: ");
    Child guest = Spawn(with({"--join", "127.0.0.1:" + port, "--days", kDays, "--hash"}));
    const int guestCode = Finish(guest);
    const int hostCode = Finish(host);
    ASSERT_EQ(hostCode, 0) << host.text;
    ASSERT_EQ(guestCode, 0) << guest.text;
    EXPECT_NE(guest.text.find("network: joined as player slot 2"), std::string::npos) << guest.text;
    const std::string hostHash = LineAfter(host.text, "world-hash: ");
    EXPECT_EQ(hostHash.size(), 16u) << host.text;
    EXPECT_EQ(hostHash, LineAfter(guest.text, "world-hash: "));
}

}  // namespace
}  // namespace vt
