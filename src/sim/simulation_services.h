// The services a simulated minute and day call, behind one interface. The game runs with the
// defaults, which call the real services by their own names; a test derives from the interface,
// overrides what it wants to see (a recording double) and installs it for its own life. The
// simulation thread reads the current table at every call, so install it before starting one.
#pragma once

#include <cstdint>

namespace vt {

struct GameCommand;

class SimulationServices {
public:
    virtual ~SimulationServices() = default;

    // ---- The minute ----
    // A due command's confirmed pass (GameCommand::Execute).
    virtual void ExecuteCommand(GameCommand& command);
    virtual void RunUnitScheduler(std::int32_t minutesLeft);
    virtual void RunMinuteHexPass(std::int32_t minutesLeft);
    virtual void RunScenarioEvents(std::uint32_t catchUp);
    virtual void RunCabinetReviews(std::int32_t pass, std::int32_t first);
    virtual void SendHeartbeat(std::uint32_t minute);
    virtual bool PeersAcknowledged();
    virtual void PlayUiSound(std::int32_t sound, float volume);
    // A military sound of an event between two regions at a packed hex (GameUi::PlayMilitarySound).
    virtual void PlayMilitarySound(std::int32_t sound, std::int32_t regionA, std::int32_t regionB, std::uint32_t location);
    // Called at the end of each minute's work, after the clock has advanced, outside the
    // simulation-step lock; the game does nothing here (the headless runner steps its AI workers).
    virtual void AfterMinute(std::uint32_t minute);

    // ---- The day ----
    virtual void ClearDayTotals();
    virtual void DailyUpdate();
    virtual void EndOfDay();
    // Saves the game under the name in World::saveNameBuffer; 0 or a failure code.
    virtual std::int32_t SaveGame(bool compact);

    // ---- Speed and the network game ----
    virtual bool IsNetworkGame();
    virtual bool IsHost();
    // The game UI is in its game mode (a game is running, not the menus or the map editor).
    virtual bool IsGameRunning();
    // Posts the speed command (0x8003) for the local region with the rate as its first argument.
    virtual void PostSpeedCommand(std::int32_t minutesPerSecond);
    // A chat line from the local player to every player.
    virtual void SendChatToAll(const char* text);
};

// The table in use: the defaults unless a ScopedSimulationServices is alive.
SimulationServices& TheSimulationServices();

// Makes `services` current for the life of the object; the previous table returns after.
class ScopedSimulationServices {
public:
    explicit ScopedSimulationServices(SimulationServices& services);
    ~ScopedSimulationServices();
    ScopedSimulationServices(const ScopedSimulationServices&) = delete;
    ScopedSimulationServices& operator=(const ScopedSimulationServices&) = delete;

private:
    SimulationServices* previous_;
};

}  // namespace vt
