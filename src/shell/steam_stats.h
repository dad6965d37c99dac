// The player's statistics and achievements, over the achievements store. Achievements are named
// "ACH%03d": one per scenario code of the table below, and 11 + the victory condition on every
// win. Everything runs on the window thread; the store's answers arrive inside RunCallbacks,
// which the main loop calls on every idle pass.
#pragma once

#include <cstdint>

namespace vt {

class AchievementStore;

inline constexpr int kAchievementCount = 768;
inline constexpr int kScenarioAchievementCodes = 164;

// Entry 0 "XXXXX" stands for no achievement; entry i is the code of the scenario whose win
// unlocks achievement i.
extern const char* const kScenarioAchievementCodeTable[kScenarioAchievementCodes];

struct SteamStats {
    std::uint64_t gameId = 0;
    std::uint8_t statsReady = 0;
    std::uint32_t steamAvailable = 0;
    struct Entry {
        std::uint8_t achieved = 0;
        std::uint32_t stored = 0;
    };
    Entry achievements[kAchievementCount] = {};

    // The store in use (not owned): the unavailable one unless start-up or a test sets another.
    void UseStore(AchievementStore* store);
    AchievementStore& Store() const;

    // Back to "not started", keeping the store.
    void Clear() {
        gameId = 0;
        statsReady = 0;
        steamAvailable = 0;
        for (Entry& entry : achievements) entry = Entry{};
    }
    void Init();
    void Shutdown();
    // Delivers the store's callbacks that arrived (the main loop's idle pass).
    void RunCallbacks();
    // False before the statistics arrived; true when already sent; else the store's answer.
    bool SetAchievement(std::int32_t number);
    void OnUserStatsReceived(std::uint64_t gameId, std::int32_t result);
    void OnUserStatsStored(std::uint64_t gameId, std::int32_t result);
    void OnAchievementStored() {}

private:
    AchievementStore* store_ = nullptr;
};

SteamStats& TheSteamStats();

// The achievement of a scenario code: 1..163, or 0 ("XXXXX", empty, unknown).
std::int32_t FindScenarioAchievement(const char* code);

}  // namespace vt
