// Turning a loaded world into a running game: the launch from the lobby (a saved game or a
// scenario, built from its map and data files the first time and saved as its prepared game),
// the rules of a new game applied at game start, the game's threads, and the players' lobby
// choices. All of it runs on the window thread, before any game thread runs a minute.
#pragma once

#include <cstdint>

#include "regions/region.h"  // kCommandUnitClass

namespace vt {

// The name a scenario's prepared game is saved under: this prefix, then the scenario's name.
inline constexpr const char* kPreparedGamePrefix = "CACHED - ";

// The shortest command delay a network game launches with, and the notice of a refusal.
inline constexpr std::uint32_t kMinNetworkCommandDelay = 3;
inline constexpr const char* kShortCommandDelayNotice =
    "This network game cannot start: its command delay must be at least 3 minutes.";


class HapScreen;
class World;
struct Region;

// The local player's own choices in the lobby; the government type also receives the local
// region's type when a game starts.
struct LobbyChoices {
    static constexpr int kLeaderTextSize = 64;
    std::uint16_t lobbyWord = 0;
    float politic = 0.0f;
    std::uint8_t govtype = 0;
    char leaderText[kLeaderTextSize] = {};
};
LobbyChoices& TheLobbyChoices();

// The opening news a lobby leader text asks for.
inline constexpr std::int32_t kLeaderOpeningNews = 499;
// The first of the victory news templates: 1612 + the victory condition.
inline constexpr std::uint32_t kVictoryNewsBase = 1612;
// The alliance leaders a setup without its own choice gets.
inline constexpr std::uint16_t kDefaultAlliesLeaderId = 2989;
inline constexpr std::uint16_t kDefaultAxisLeaderId = 889;
inline constexpr std::uint32_t kDefaultAlliesColour = 0xff0000ffu;
inline constexpr std::uint32_t kDefaultAxisColour = 0xffff0000u;

// Starts the threads of a running game. The game uses real threads that wait on their events
// until a speed is chosen; tests and the headless runner record the procedures instead and drive
// the step functions themselves, so nothing waits on the wall clock.
class GameThreadStarter {
public:
    virtual ~GameThreadStarter() = default;
    // The simulation thread; false when it could not be started.
    virtual bool StartSimulationThread();
    virtual void StartImageryLoader();
    // The AI worker of a region slot.
    virtual void StartRegionWorker(std::uint32_t slot);
    // Sets the quit events and joins every thread started (no time-out: a thread must not outlive
    // the game data it works on).
    virtual void StopAll();
};
GameThreadStarter& TheGameThreadStarter();

class ScopedGameThreadStarter {
public:
    explicit ScopedGameThreadStarter(GameThreadStarter& starter);
    ~ScopedGameThreadStarter();
    ScopedGameThreadStarter(const ScopedGameThreadStarter&) = delete;
    ScopedGameThreadStarter& operator=(const ScopedGameThreadStarter&) = delete;

private:
    GameThreadStarter* previous_;
};

// What the launch asks of the game screens, the map view and the network session, behind one
// interface so that a test or the headless runner can stand in. The game runs with the defaults.
class LaunchServices {
public:
    virtual ~LaunchServices() = default;
    // GameUi::LoadGameGraphics: 0, or a failure code.
    virtual std::int32_t LoadGameGraphics();
    virtual void ShowGameScreens();
    // GameUi::EndGame: back to the menu.
    virtual void EndGame(std::int32_t how);
    // The saved game `name` of `folder` (null: the save folder) into the World; negative on failure.
    virtual std::int32_t LoadSavedGame(const char* name, const char* folder);
    // Saves the World under `name` in the save folder; 0 or a failure code.
    virtual std::int32_t SaveGameAs(const char* name);
    // Saves the World as the prepared game `name` (World::SavePreparedGame); 0 or a failure code.
    virtual std::int32_t SavePreparedGame(const char* name);
    // A launch built its world and saved the prepared game; the game is launched again from it
    // next (a run that must repeat puts its generators back here).
    virtual void PreparedGameBuilt();
    // A launch of `name` (a saved game when `savedGame`) failed for `why` and its game ended: the
    // player is told, in the scenario's lobby (a saved game's at the main menu).
    virtual void ReportLaunchFailure(const char* name, const char* why, bool savedGame);
    // NetStage::StartGame: the host closes the session to newcomers and sends the start.
    virtual void StartNetworkGame();
    // NetStage::ResetSlotTable for a single-player game led from `playerSlot`.
    virtual void ResetSlotTable(std::uint32_t playerSlot);
    // The interface graphics of another skin.
    virtual void LoadInterfaceGraphics(std::int32_t skin);
    // StepMailSelection(0, 1, which).
    virtual void StepMailSelection(std::int32_t which);
    // OpenHapAt of the wait panel "MULTIWAIT1".
    virtual void OpenWaitPanel();
    // FindHap: the loaded layout of that name, or null.
    virtual HapScreen* FindLayout(const char* name);
    // Window timer 1, the interface's refresh every 250 ms.
    virtual void StartRefreshTimer();
    // The game music of a track (0 = none chosen).
    virtual void PlayGameMusic(std::uint8_t track);
    // Region::AbsorbFigures: a merged region's figures into the head of its group.
    virtual void AbsorbFigures(Region& into, Region& from);
};
LaunchServices& TheLaunchServices();

// Closes the music stream and, unless music is switched off, plays the data's stream `gameFile`
// at the music volume, looping.
void PlayMusicStream(const char* gameFile);

class ScopedLaunchServices {
public:
    explicit ScopedLaunchServices(LaunchServices& services);
    ~ScopedLaunchServices();
    ScopedLaunchServices(const ScopedLaunchServices&) = delete;
    ScopedLaunchServices& operator=(const ScopedLaunchServices&) = delete;

private:
    LaunchServices* previous_;
};

// Loads the game the lobby chose (World::lobbySettings: a saved game of `savedGameFolder`, or a
// scenario), finishes a world built for the first time, hands the regions to their players,
// starts the game and applies the lobby choices. A first build saves its prepared game
// "CACHED - <scenario>" (World::SavePreparedGame) and the game is then launched from it. Failure
// ends in LaunchServices::EndGame(0) and LaunchServices::ReportLaunchFailure with the reason.
void LaunchGame(const char* savedGameFolder);

// A world that a tool built in memory and finished as a first build (slots given, load finished)
// plays on from there: the launch's steps after the load, with its first day, without saving a
// prepared game. The game itself always launches through LaunchGame.
void PlayWorldBuiltInMemory();

// What the last launch did, for the headless runner's report.
struct LaunchReport {
    bool loaded = false;        // the world was loaded
    bool builtFromFiles = false;  // this launch built the world (and saved its prepared game)
    bool preparedSaved = false;   // a build's prepared game saved, not yet launched from
    const char* failure = nullptr;  // why the launch failed; null when it did not
    bool savedGame = false;     // a saved game was launched
    bool started = false;       // the game was started and the choices applied
    char branch = 0;            // 'A' fresh world, 'B' new game, 'C' saved game
    const char* missing = nullptr;  // the table the loaded world lacks (MissingGameTable); null none
};
const LaunchReport& LastLaunchReport();

// Merges the region groups of a first build, then gives out the region slots.
void MergeFlaggedRegions(World& world);

// The home bases a first build gives every region that has none: the nearest suitable base of
// each kind, searched in the region's facility queue.
void SetFirstBuildHomeBases(World& world);

// The players' choices of the lobby: the game screens, the local region's politics and
// government, play begun and, in a network game, the choices sent and the wait panel opened.
void ApplyLobbyChoices(std::int32_t hasGameImage);

// A network launch waits (behind the wait panel) until every other human player's choices have
// arrived; then play begins and later choices are refused. True once play may begin.
bool NetworkPlayMayBegin();

// Game start (GameUi::StartGame) on a given world: the rules of a new game (hasGameImage 1,
// resumeSavedGame 0) or of a fresh world (hasGameImage 0), the calendar, the threads.
std::int32_t StartGameOn(World& world, std::int32_t hasGameImage, std::int32_t resumeSavedGame);

// The victory date of a new game from the setup (day number; 0 = none).
std::uint32_t ComputeVictoryDate(const World& world, std::uint32_t currentDate);

}  // namespace vt
