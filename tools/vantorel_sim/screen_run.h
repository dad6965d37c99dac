// The game's screens run without a display, as the player sees them: the GL device on SDL's
// offscreen driver (Mesa's software renderer), a headless window layer as the application's
// window (scripted input sets its pointer and keys), the tick clock fixed, and the controller
// entered as start-up enters the main menu or as game start enters a game. Frames are drawn by
// the main loop's own frame; the runner's --menu, --input and --render use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input_script.h"
#include "layout_render.h"
#include "map_render.h"
#include "platform/tick_clock.h"
#include "platform/window_system.h"
#include "shell/script_game_steps.h"

namespace vt {

class ScreenRun final : public ScriptHost {
public:
    ScreenRun(std::int32_t width, std::int32_t height);
    ~ScreenRun() override;
    ScreenRun(const ScreenRun&) = delete;
    ScreenRun& operator=(const ScreenRun&) = delete;

    // False, with Error(), when there is no offscreen GL device.
    explicit operator bool() const { return static_cast<bool>(gl_); }
    const std::string& Error() const { return gl_.error; }

    // The main menu, as start-up enters it after the splash.
    void EnterMainMenu();
    // The game the World holds (launched and played so far), as game start shows its screens and
    // play begins: the game screens, the title bar and the map view of `view`.
    void EnterGame(const MapRenderRequest& view);
    // The map panel's minimap page opened over the lower right corner of the game's screens (its
    // set-up attaches the minimap); false with `error` when the layout is missing.
    bool OpenMinimap(std::string& error);
    // The map editor, as start-up enters it for -mapedit: the editor's world loaded, its threads
    // started through the game's thread starter, its screens shown over the map view of `view`.
    void EnterMapEditor(const MapRenderRequest& view);
    // What a script's `launch` runs: the game the lobby chose launched (the runner's launch);
    // without it a script's launch fails. The game's screens are shown after a launch that works.
    void SetLauncher(std::function<bool(std::string& error)> launch) { launch_ = std::move(launch); }
    // What a load button of the screens runs for the saved game `name` of the save folder; the
    // game's screens are shown after a load that works. Without it the game's own load runs.
    void SetSavedGameLauncher(std::function<bool(const std::string& name, std::string& error)> launch) {
        savedLaunch_ = std::move(launch);
    }
    // What `days N` of a script runs (the runner's days); without it a script's days fail.
    void SetDayRunner(std::function<bool(std::int32_t days, std::string& error)> runDays) { runDays_ = std::move(runDays); }

    // Opens each layout as a window over the screens shown, as a pop-up layout opens, refreshed
    // from the World as the game's screens refresh it; false with the reason at the first missing.
    bool OpenLayouts(const std::vector<std::string>& names, std::string& error);

    // Plays a script; false with "line N: why".
    bool PlayScript(const std::vector<ScriptStep>& steps, const std::filesystem::path& shotFolder, std::string& error);

    void DrawFrame() override;
    bool RunDays(std::int32_t days, std::string& error) override;
    bool WriteShot(const std::filesystem::path& file, std::string& error) override;
    // The texts of the shown objects of the layouts opened by OpenLayouts and the script's `open`
    // steps, for a test to read back: one line per named object, in the layouts' order and each
    // tree's order, "NAME<TAB>CODE<TAB>TEXT<TAB>TOOLTIP<TAB>shown|hidden" (the object's name, its
    // display code, its text and tool-tip with tabs and line breaks as blanks, and whether it or a
    // parent is hidden). A layout not shown writes nothing. False with the reason when the file
    // cannot be written or no layout was opened.
    bool WriteTexts(const std::filesystem::path& file, std::string& error) override;
    bool RunGameStep(const ScriptStep& step, std::string& error) override;

    HeadlessWindowSystem& Input() { return input_; }
    FakeTickClock& Clock() { return clock_; }
    std::int32_t FramesDrawn() const { return frames_; }

private:
    // The game's screens over the drawing tables in place, as game start shows them.
    void ShowGame(const MapRenderRequest& view);

    OffscreenGl gl_;
    HeadlessWindowSystem input_;
    FakeTickClock clock_{kScriptClockStartMs};
    ScopedTickClockOverride clockOverride_{clock_};
    std::int32_t width_;
    std::int32_t height_;
    WindowSystem* previousWindow_ = nullptr;
    bool alwaysDrawBefore_ = false;  // the settings' switch, put back when the run ends
    // The scene goes after the tables: its end frees every texture left.
    std::unique_ptr<MapScene> scene_;
    std::unique_ptr<GuiDrawingTables> tables_;
    std::function<bool(std::int32_t, std::string&)> runDays_;
    std::function<bool(std::string&)> launch_;
    std::function<bool(const std::string&, std::string&)> savedLaunch_;
    std::int32_t frames_ = 0;
    ScriptGameSteps gameSteps_;  // the game steps' routines, and the layouts opened
    // The lobby's launch buttons launch through the run's launcher, as a script's launch does.
    class LobbyLaunch;
    std::unique_ptr<LobbyLaunch> lobbyLaunch_;
};

}  // namespace vt
