#include "screen_run.h"

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "platform/display_device.h"
#include "platform/log.h"
#include "platform/png_image.h"
#include "screens/actions/front_end_actions.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "world/world.h"

namespace vt {

// A launch clicked in the lobby goes through the run's launcher (its own folders, threads that are
// recorded rather than started) and then shows the game, as a script's launch step does. A failed
// launch is logged; the lobby stays.
class ScreenRun::LobbyLaunch final : public FrontEndActionServices {
public:
    explicit LobbyLaunch(ScreenRun& run) : run_(run), scoped_(*this) {}
    void LaunchGame() override {
        if (!run_.launch_) {
            FrontEndActionServices::LaunchGame();
            return;
        }
        std::string error;
        if (run_.launch_(error)) run_.ShowGame(MapRenderRequest{});
        else LogLine("The lobby's launch failed: %s", error.c_str());
    }
    bool LaunchSavedGame(const char* name) override {
        if (!run_.savedLaunch_) return FrontEndActionServices::LaunchSavedGame(name);
        std::string error;
        if (run_.savedLaunch_(name ? name : "", error)) {
            run_.ShowGame(MapRenderRequest{});
            return true;
        }
        LogLine("The saved game's launch failed: %s", error.c_str());
        return false;
    }

private:
    ScreenRun& run_;
    ScopedFrontEndActionServices scoped_;
};

ScreenRun::ScreenRun(std::int32_t width, std::int32_t height) : gl_(width, height), width_(width), height_(height) {
    if (!gl_) return;
    lobbyLaunch_ = std::make_unique<LobbyLaunch>(*this);
    // A script's launch goes through the run's launcher, then shows the game.
    gameSteps_.launch = [this](std::string& error) {
        if (!launch_) {
            error = "this run launches no game";
            return false;
        }
        if (!launch_(error)) return false;
        ShowGame(MapRenderRequest{});
        return true;
    };
    // A popup covering the screen at its origin, as start-up makes the window: client, window
    // and screen coordinates agree.
    const IntRect client{0, 0, width, height};
    input_.CreateMainWindow("Vantorel", client, true);
    input_.ShowWindow();
    Application& app = TheApplication();
    previousWindow_ = app.window;
    app.window = &input_;
    app.clientRect = client;
    app.clientOrigin = client;
    app.windowRect = client;
    app.savedClip = client;
    app.active = 1;
    // The screens are drawn whole every frame over the map drawn anew, as the program's settings
    // have it by default: a frame of the tree's changed objects only would leave every screen
    // that did not change off the picture.
    alwaysDrawBefore_ = TheAppSettings().Has(AppSettings::SettingFlag::UseAlwaysdraw);
    TheAppSettings().SetFlag(AppSettings::SettingFlag::UseAlwaysdraw, true);
    // The interface's own objects (the pop-up catcher, the hot-key object), as start-up makes them
    // with the other static objects; made once and kept for the process.
    InterfaceState::StaticInit();
}

ScreenRun::~ScreenRun() {
    if (!gl_) return;
    Application& app = TheApplication();
    // No slot keeps an object of the layouts about to go.
    app.EndTextEntry();
    app.ReleaseFocus();
    app.ReleaseHover();
    GameUi& ui = TheGameUi();
    // No window of the run outlives it: a window's frame (with its backdrop over the whole
    // screen) would stay in the root layer, which the next run's screens use again, and take its
    // clicks; nor does a tool-tip shown at the end.
    ui.CloseTooltipWindow();
    if (ui.activeRoot) ui.ClosePopupMenus(0);
    ui.ResetHover();
    ui.activeRoot = nullptr;
    DestroyLayoutScreens();  // the layouts' roots leave the root layers first
    // The cached layouts went with them: the next run's screens read them again.
    ui.layoutCacheLoaded = false;
    ui.tooltipLayout = nullptr;
    ui.mapTooltipLayout = nullptr;
    app.phase = 0;
    app.active = 0;
    input_.KillTimer(kInterfaceTimerId);
    app.window = previousWindow_;
    TheAppSettings().SetFlag(AppSettings::SettingFlag::UseAlwaysdraw, alwaysDrawBefore_);
    tables_.reset();
    scene_.reset();
    lobbyLaunch_.reset();
    SetGameUiMode(kGameUiMenus);
}

void ScreenRun::EnterMainMenu() {
    tables_ = std::make_unique<GuiDrawingTables>(*gl_.device, width_, height_);
    ::vt::EnterMainMenu();
}

void ScreenRun::EnterGame(const MapRenderRequest& view) {
    tables_ = std::make_unique<GuiDrawingTables>(*gl_.device, width_, height_);
    ShowGame(view);
}

void ScreenRun::EnterMapEditor(const MapRenderRequest& view) {
    tables_ = std::make_unique<GuiDrawingTables>(*gl_.device, width_, height_);
    ::vt::StartMapEditor();
    // The map view over the editor's world; the scene takes the running mode, the editor keeps its own.
    scene_ = std::make_unique<MapScene>(*gl_.device, view);
    SetGameUiMode(kGameUiMapEditor);
    TheGameUi().activeRoot = TheGameUi().rootLayer;
}

void ScreenRun::ShowGame(const MapRenderRequest& view) {
    if (scene_) {
        // A game shown again (a saved game loaded from the game's screens): the old map's scene
        // deletes every texture as it goes, the fonts' among them, so the drawing tables go first
        // and are made anew after it.
        tables_.reset();
        scene_.reset();
        tables_ = std::make_unique<GuiDrawingTables>(*gl_.device, width_, height_);
    }
    GameUi& ui = TheGameUi();
    // The game start's part: the layouts kept loaded, the game screens shown in the running mode,
    // then, as play begins, the title bar.
    ui.LoadHapCache();
    SetGameUiMode(kGameUiRunning);
    TheApplication().phase = 1;
    ui.ShowGameScreens();
    ui.ShowTitleBar();
    ui.activeRoot = ui.rootLayer;
    ui.timerRefreshDone = 0;
    input_.SetTimer(kInterfaceTimerId, kInterfaceTimerMs);
    // The map view last: the game screens set the zoom, the view asked for wins.
    scene_ = std::make_unique<MapScene>(*gl_.device, view);
}

bool ScreenRun::OpenMinimap(std::string& error) {
    // Opened as the game shows it: the page's own set-up attaches the minimap.
    HapScreen* layout = FindHap(kMinimapPage);
    if (!layout || !layout->root) {
        error = std::string("no layout ") + kMinimapPage;
        return false;
    }
    const Rect at = MinimapPageRect(layout->root->obRect, width_, height_);
    if (!OpenHapAt(kMinimapPage, kKeepCurrent, at.x0, at.y0, kKeepCurrent, 0)) {
        error = std::string("the layout ") + kMinimapPage + " could not be opened";
        return false;
    }
    return true;
}

bool ScreenRun::PlayScript(const std::vector<ScriptStep>& steps, const std::filesystem::path& shotFolder,
                           std::string& error) {
    InputScriptPlayer player(input_, clock_, *this);
    return player.Play(steps, shotFolder, error);
}

void ScreenRun::DrawFrame() {
    RunLoopFrame();
    // The runner starts no imagery loader: the pictures the frame asked for are read here, for
    // the next frame.
    TheDisplay().ReloadDeferredTextures();
    ++frames_;
}

bool ScreenRun::RunDays(std::int32_t days, std::string& error) {
    if (!runDays_) {
        error = "days needs a game (--scenario or --load)";
        return false;
    }
    return runDays_(days, error);
}

bool ScreenRun::RunGameStep(const ScriptStep& step, std::string& error) {
    if (step.action == ScriptAction::kLaunch && !tables_) {
        error = "launch needs the main menu first";
        return false;
    }
    return gameSteps_.Run(step, error);
}

bool ScreenRun::OpenLayouts(const std::vector<std::string>& names, std::string& error) {
    return gameSteps_.OpenLayouts(names, error);
}

bool ScreenRun::WriteTexts(const std::filesystem::path& file, std::string& error) {
    return gameSteps_.WriteTexts(file, error);
}

bool ScreenRun::WriteShot(const std::filesystem::path& file, std::string& error) {
    RgbaImage frame;
    if (!gl_.device->ReadFrame(frame)) {
        error = "the frame could not be read back";
        return false;
    }
    return WritePngFile(file, frame, &error);
}

}  // namespace vt
