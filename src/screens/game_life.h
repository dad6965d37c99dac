// A game's life seen from the window thread: the notices the other threads post (a step or a day
// ended, a news item that pauses, the end of the game), the editor's autosave, the chat sound and
// the hand-over of a departed player's region, and the game's stop and end. What these reach
// outside the screens (sound, files, the session, the window) goes through GameLifeServices, so
// that tests and the headless runner can record it.
#pragma once

#include <cstdint>

namespace vt {

// The notices of kWmGameEvent (WM_APP+2) and the pop-ups the end of a game opens.
inline constexpr const char* kConquestPopup = "POP_CONQUER";
inline constexpr const char* kElectionPopup = "POP_ELECT";
inline constexpr const char* kVictoryPopup = "POP_VIC";
inline constexpr const char* kUnificationPopup = "POP_UNI";
inline constexpr const char* kVictoryScreen = "VICTORY";
// The victory codes that choose another pop-up than POP_VIC when the game is lost.
inline constexpr std::int32_t kVictoryCodeElection = 0x61;
inline constexpr std::int32_t kVictoryCodeUnification = 0x5f;
// Every win also sets achievement 11 + the setup's victory condition.
inline constexpr std::int32_t kVictoryAchievementBase = 11;

// The editor writes its map every ten minutes (tick clock, ms), as a backup pair "AUTOSAVE" plus
// the scenario's name beside the editor's other backups (the documents folder's "BACKUPS\").
inline constexpr std::uint32_t kAutosaveIntervalMs = 600000;
inline constexpr const char* kAutosaveName = "AUTOSAVE";
// The edited map's autosave pair written now, under the timer's name (kAutosaveName and the
// scenario's); the write's result.
std::int32_t WriteMapAutosave();

// The volume entry of the options' volume table that the chat sound plays at.
inline constexpr int kChatVolumeEntry = 9;
// The text of a version mismatch: the local player's name, the localized phrase, then the host's
// and this program's version bytes (high to low).
inline constexpr int kVersionMismatchPhrase = 63;
inline constexpr const char* kVersionMismatchFormat = "(%s) %s\n  Host %d.%d.%d, Local %d.%d.%d.";

// The side panels that ResetInterfaceModes retracts (the news panel first).
inline constexpr int kFirstSidePanel = 4;
inline constexpr int kLastSidePanel = 7;

class GameLifeServices {
public:
    virtual ~GameLifeServices() = default;
    // Interface sound `number` at `volume` (GameUi::PlayUiSound).
    virtual void PlayUiSound(std::int32_t number, float volume);
    // The editor's map and facility list under `name` (both writers add MAPS\ and the extension);
    // the facility write's result.
    virtual std::int32_t WriteMapBackup(const char* name);
    // The last frame a game draws before it ends (GameUi::RunFrame).
    virtual void DrawLastFrame();
    // Options::Save under the configured options file.
    virtual void SaveOptions();
    virtual void LoadInterfaceGraphics();
    virtual void ReleaseGameGraphics();
    // The menu music again after a game (PlayIntroMusic).
    virtual void PlayIntroMusic();
    virtual void CloseMusicStream();
    // The network session ended and made ready again without the lobby (NetStage Close, Init(0)).
    virtual void ResetNetworkSession();
    // WM_CLOSE to the main window: a game named on the command line ends the program.
    virtual void PostWindowClose();
};

GameLifeServices& TheGameLifeServices();

class ScopedGameLifeServices {
public:
    explicit ScopedGameLifeServices(GameLifeServices& services);
    ~ScopedGameLifeServices();
    ScopedGameLifeServices(const ScopedGameLifeServices&) = delete;
    ScopedGameLifeServices& operator=(const ScopedGameLifeServices&) = delete;

private:
    GameLifeServices* previous_;
};

}  // namespace vt
