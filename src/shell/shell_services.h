// What the program's spine (start-up, the window procedure, the main loop and shut-down) calls
// of the game screens, the GUI, the map view, sound, textures and the network session, behind
// one interface. The game runs with the defaults, which call those services by their own names;
// a test installs a recording double for its own life.
#pragma once

#include <cstdint>

namespace vt {

class HapObject;
class Texture;

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // ---- The game UI controller ----
    virtual void RunFrame();
    // When the screens want their next frame: 0 now, else the milliseconds until a timed effect
    // needs one, or -1 when nothing would change the picture (GameUi::MsUntilFrameWanted).
    virtual std::int64_t MsUntilFrameWanted(std::uint32_t now);
    virtual std::int64_t OnKeyDown(std::uint32_t virtualKey);
    virtual std::int64_t OnKeyUp(std::uint32_t virtualKey);
    virtual std::int64_t OnMouseButton(std::uint32_t message, std::uint32_t keys, std::int32_t x, std::int32_t y);
    virtual std::int64_t OnMouseWheel(std::uint32_t wParam, std::int32_t x, std::int32_t y);
    virtual void OnSimulationNotice(std::uint32_t code);
    virtual void RefreshScreenObjects();
    virtual void RunDeferredCalls();
    virtual void AutosaveMapIfDue();
    virtual void StopGame();
    virtual void LoadHapCache();
    virtual void ShowMainMenu();
    virtual void LoadInterfaceGraphics();
    virtual void StartGame(std::int32_t hasGameImage, std::int32_t resumeSavedGame);
    virtual void JoinOrHostFromCommandLine();
    virtual void ShowMapEditorScreens();
    virtual void RefreshOpenScreen();
    virtual void ReleaseMedia();
    virtual void SetupViewAndProjection();
    // A character for a GUI object (its message operation); the object's result.
    virtual std::int64_t SendChar(HapObject* target, std::uint32_t character);

    // ---- Messages of other threads ----
    virtual void ProcessSystemMessages();
    virtual void ReloadInterfaceGraphics(std::int32_t skinLevel);
    virtual void OnChatLineAdded();
    virtual void HandOverPlayerRegionToAi(std::uint32_t slot);
    virtual void ReportVersionMismatch();

    // ---- The world and the options ----
    virtual void SetSpeed(std::int32_t level, bool apply);
    virtual void SaveOptions();

    // ---- Sound ----
    virtual void InitSound();
    virtual void StopSoundThread();
    virtual void ShutdownSound();
    virtual void SetSoundEffects(bool mute, float volume);
    virtual void SetMenuMusic(bool mute, float volume);
    // Opens and starts the endless intro music; false when there is none.
    virtual bool PlayIntroStream();
    virtual void CloseIntroStream();

    // ---- Network session ----
    virtual void InitNetStage(bool withLobby);
    virtual void CloseNetStage();

    // ---- GUI toolkit ----
    virtual void LoadHap(const char* name);
    virtual void RecreateFontBuffers();
    virtual void ReleaseFontBuffers();
    virtual void FreeAllFonts();
    virtual void FlushFontBatches();

    // ---- Pictures and fades ----
    // Loads a picture at once (A8R8G8B8 when `fullColour`); null when it did not load.
    virtual Texture* LoadSplashImage(const char* path, bool fullColour);
    virtual void DestroyImage(Texture* image);
    // Fades `image` in over the client area (mode 1 from black, 2 across from `previous`).
    virtual void RunFade(std::int32_t mode, Texture* image, Texture* previous, std::uint32_t ms);
    virtual void InitQuadBatch();
    virtual void SetDeviceCursorImage(std::int32_t index);
    virtual void DeleteAllTextures();
};

ShellServices& TheShellServices();

class ScopedShellServices {
public:
    explicit ScopedShellServices(ShellServices& services);
    ~ScopedShellServices();
    ScopedShellServices(const ScopedShellServices&) = delete;
    ScopedShellServices& operator=(const ScopedShellServices&) = delete;

private:
    ShellServices* previous_;
};

}  // namespace vt
