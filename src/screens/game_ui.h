// The game UI controller: the one runtime object that drives the screens from the window thread.
// Only its mode word is shared with the other threads (the simulation, the loaders and the command
// checks read it), so it is atomic; the rest of the controller belongs to the window thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace vt {

class HapObject;
class HapScreen;
class Texture;
struct SoundSample;

struct GameUi {
    // kGameUiMapEditor (0), kGameUiMenus (1) or kGameUiRunning (2); see screens/interface_state.h.
    std::atomic<std::int32_t> mode{1};

    // What the command line asked for.
    std::int32_t commandLineSession = 0;  // 0 none, 1 "-host", 2 "-client"
    std::int32_t commandLineMapEdit = 0;  // "-mapedit": the map editor instead of the front end
    std::uint32_t translationCheck = 0;   // "-tcheck"
    std::uint32_t logOnRequested = 0;     // "-logon": the game log is forced on

    // The root objects: the one drawn and clicked, the editor's and game's, the menus'.
    HapObject* activeRoot = nullptr;
    HapObject* rootLayer = nullptr;
    HapObject* backdropLayer1 = nullptr;

    // The cached layouts: "TOOLTIP", and whether the root layers and the cache were loaded.
    HapScreen* tooltipLayout = nullptr;
    bool layoutCacheLoaded = false;
    // The interface's pictures: the 28 skin pages and the 10 flag sheets (null while not loaded).
    static constexpr int kSkinPages = 28;
    static constexpr int kFlagSheets = 10;
    Texture* skinPages[kSkinPages] = {};
    Texture* flagSheets[kFlagSheets] = {};

    std::int32_t timerRefreshDone = 0;  // the timer's work ran since the last frame
    std::uint32_t frameTick = 0;        // ms: the current frame's time stamp

    // ---- Routines of the controller ----
    void RunFrame();
    std::int64_t OnKeyDown(std::uint32_t virtualKey);
    std::int64_t OnKeyUp(std::uint32_t virtualKey);
    std::int64_t OnMouseButton(std::uint32_t message, std::uint32_t keys, std::int32_t x, std::int32_t y);
    std::int64_t OnMouseWheel(std::uint32_t wParam, std::int32_t x, std::int32_t y);
    void OnSimulationNotice(std::uint32_t code);
    void RefreshScreenObjects(HapObject* root, std::int32_t force);
    void StopGame();
    // Empties the layout registry; the first call also makes the root layers and loads the
    // cached layouts (HAPCACHE).
    void LoadHapCache();
    void CreateRootLayers();
    void ShowMainMenu();
    void LoadInterfaceGraphics();
    void StartGame(std::int32_t hasGameImage, std::int32_t resumeSavedGame);
    void JoinOrHostFromCommandLine();
    void ShowMapEditorScreens();
    // Releases the sound samples, the skin pages and flag sheets, the portraits, the cursor sheet
    // and the tutorial lists.
    void ReleaseMedia();

    // The numbered sounds, each loaded on its first use and kept until ReleaseMedia (military
    // 1..127, interface 1..63); filled and read under the sound front end's lock.
    SoundSample* militarySounds[128] = {};
    SoundSample* uiSounds[64] = {};
    // Interface sound 1..63 at `volume` (negative: the options' interface volume), on any thread;
    // the sound thread plays it later.
    void PlayUiSound(std::int32_t number, float volume);
    // Military sound 1..127 of an event between regions `regionA` and `regionB` at a packed hex
    // (x | y << 16), on any thread: louder for the local region and its allies and in view,
    // fading as the map is zoomed out.
    void PlayMilitarySound(std::int32_t number, std::int32_t regionA, std::int32_t regionB, std::uint32_t location);
};

GameUi& TheGameUi();

// Sets the controller's mode word (the map editor, the menus and lobby, or a running game).
void SetGameUiMode(std::uint32_t mode);

// The screens' answers to the window thread's messages.
void AutosaveMapIfDue(std::int32_t force);
void RefreshOpenScreen();
void OnChatLineAdded();
void HandOverPlayerRegionToAi(std::uint32_t slot);
void ReportVersionMismatch();

}  // namespace vt
