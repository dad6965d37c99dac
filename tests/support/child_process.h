// Programs a test starts as child processes: each with its own environment and working folder,
// its standard output and error kept in one file for the failure message, and a time limit after
// which it is killed, so that a hang fails the test instead of holding it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace vt::test {

// The environment of the test with the given "NAME=VALUE" entries set (an entry "NAME=" with
// nothing after it still sets NAME to empty; "-NAME" takes NAME out).
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
    auto nameOf = [](std::string_view entry) {
        if (entry.starts_with("-")) entry.remove_prefix(1);
        return entry.substr(0, entry.find('='));
    };
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        bool changed = false;
        for (const std::string& change : changes) changed = changed || nameOf(change) == nameOf(entry);
        if (!changed) env.emplace_back(entry);
    }
    for (const std::string& change : changes)
        if (!change.starts_with("-")) env.push_back(change);
    return env;
}

struct ChildResult {
    int exitCode = -1;     // -1 when it was killed or ended by a signal
    bool timedOut = false;
    std::string output;    // its standard output and error
    std::string Describe(std::string_view name) const {
        std::string text(name);
        text += timedOut ? ": killed after its time limit" : ": exit code " + std::to_string(exitCode);
        return text + "; it wrote:\n" + output;
    }
};

// A program started by the test. The object ends the process (if it still runs) when it goes.
class ChildProcess {
public:
    // Starts args[0] (a path) with `env` ("NAME=VALUE" entries) in `folder`; its output goes to
    // `outputFile`. Started() says whether it runs.
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 const std::filesystem::path& folder, std::filesystem::path outputFile)
        : outputFile_(std::move(outputFile)) {
        const int out = ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out, 1);
        posix_spawn_file_actions_adddup2(&actions, out, 2);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        // Its own process group, so that the kill at the time limit reaches what it started.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<char*> argv, envp;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out);
    }
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    bool Running() {
        Reap(false);
        return pid_ > 0 && !reaped_;
    }
    // What it has written so far.
    std::string Output() const {
        std::ifstream in(outputFile_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Waits for its end within `limit`; past it the process (and its group) is killed.
    ChildResult Wait(std::chrono::milliseconds limit) {
        ChildResult result;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Running()) {
            result.timedOut = true;
            Kill();
        }
        result.exitCode = result.timedOut ? -1 : exitCode_;
        result.output = Output();
        return result;
    }

    // Asks it to end (SIGTERM) and waits within `limit`, then kills it.
    ChildResult Stop(std::chrono::milliseconds limit) {
        if (Running()) ::kill(pid_, SIGTERM);
        return Wait(limit);
    }

    void Kill() {
        if (pid_ <= 0 || reaped_) return;
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        Reap(true);
    }

private:
    void Reap(bool block) {
        if (pid_ <= 0 || reaped_) return;
        int status = 0;
        const pid_t got = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
        if (got != pid_) return;
        reaped_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int exitCode_ = -1;
    std::filesystem::path outputFile_;
};

// Runs a program to its end within `limit` (see ChildProcess).
inline ChildResult RunChild(const std::vector<std::string>& args, const std::vector<std::string>& env,
                            const std::filesystem::path& folder, const std::filesystem::path& outputFile,
                            std::chrono::milliseconds limit) {
    ChildProcess child(args, env, folder, outputFile);
    if (!child.Started()) {
        ChildResult result;
        result.output = "could not start " + args.front();
        return result;
    }
    return child.Wait(limit);
}

}  // namespace vt::test
