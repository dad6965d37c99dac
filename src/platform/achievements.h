// The achievements store: who the player is, the player's statistics and the achievements they
// unlock. By default no store is available (the game's silent path); a local file store in the
// documents folder and a scriptable fake serve too. A store's answers come back as callbacks
// that the game collects on the window thread (RunCallbacks).
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vt {

// The store's callbacks: the statistics arrived (1101), were stored (1102), an achievement was
// stored (1103); each with the game id and a result (1 OK, 8 invalid values reverted).
inline constexpr std::int32_t kCallbackStatsReceived = 1101;
inline constexpr std::int32_t kCallbackStatsStored = 1102;
inline constexpr std::int32_t kCallbackAchievementStored = 1103;
inline constexpr std::int32_t kStoreResultOk = 1;
inline constexpr std::int32_t kStoreResultInvalidParam = 8;

struct StoreCallback {
    std::int32_t id;
    std::uint64_t gameId;
    std::int32_t result;
};

class AchievementStore {
public:
    virtual ~AchievementStore() = default;
    // Starts the store; false when there is none.
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    virtual std::uint32_t AppId() = 0;
    virtual bool LoggedOn() = 0;
    virtual bool RequestCurrentStats() = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    virtual std::string PersonaName() = 0;
    // Hands every callback that arrived to `deliver`, on the calling thread.
    virtual void RunCallbacks(const std::function<void(const StoreCallback&)>& deliver) = 0;
};

// No store: everything stays silent.
class UnavailableAchievementStore final : public AchievementStore {
public:
    bool Init() override { return false; }
    void Shutdown() override {}
    std::uint32_t AppId() override { return 0; }
    bool LoggedOn() override { return false; }
    bool RequestCurrentStats() override { return false; }
    bool SetAchievement(const char*) override { return false; }
    bool StoreStats() override { return false; }
    std::string PersonaName() override { return {}; }
    void RunCallbacks(const std::function<void(const StoreCallback&)>&) override {}
};

// The local store's file name in the documents folder.
inline constexpr const char* kAchievementsFileName = "achievements.txt";

// Achievements kept in a small text file (one name a line) in the documents folder; the
// statistics are "received" as soon as they are asked for.
class LocalFileAchievementStore final : public AchievementStore {
public:
    explicit LocalFileAchievementStore(std::filesystem::path file, std::string persona = "");
    bool Init() override;
    void Shutdown() override {}
    std::uint32_t AppId() override { return kLocalAppId; }
    bool LoggedOn() override { return true; }
    bool RequestCurrentStats() override;
    bool SetAchievement(const char* name) override;
    bool StoreStats() override;
    std::string PersonaName() override { return persona_; }
    void RunCallbacks(const std::function<void(const StoreCallback&)>& deliver) override;

    const std::set<std::string>& Achieved() const { return achieved_; }
    static constexpr std::uint32_t kLocalAppId = 1;

private:
    std::filesystem::path file_;
    std::string persona_;
    std::set<std::string> achieved_;
    std::deque<StoreCallback> pending_;
};

// A store whose answers a test sets and whose calls it reads back.
class FakeAchievementStore final : public AchievementStore {
public:
    bool Init() override { return available; }
    void Shutdown() override { shutDown = true; }
    std::uint32_t AppId() override { return appId; }
    bool LoggedOn() override { return loggedOn; }
    bool RequestCurrentStats() override {
        ++statsRequests;
        return true;
    }
    bool SetAchievement(const char* name) override {
        set.emplace_back(name);
        return true;
    }
    bool StoreStats() override {
        ++stores;
        return storeResult;
    }
    std::string PersonaName() override { return persona; }
    void RunCallbacks(const std::function<void(const StoreCallback&)>& deliver) override {
        std::deque<StoreCallback> due;
        due.swap(queued);
        for (const StoreCallback& c : due) deliver(c);
    }
    void Queue(std::int32_t id, std::int32_t result) { queued.push_back(StoreCallback{id, appId, result}); }

    bool available = true;
    bool loggedOn = true;
    std::uint32_t appId = 4242;
    std::string persona = "Persona";
    bool storeResult = true;
    std::deque<StoreCallback> queued;
    std::vector<std::string> set;
    int statsRequests = 0;
    int stores = 0;
    bool shutDown = false;
};

}  // namespace vt
