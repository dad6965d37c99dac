// The game's stop and end, the interface's reset to a neutral state and the release of a loaded
// scenario. A game's threads are stopped and joined before anything they can reach is freed.
#include "screens/game_life.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "mapview/map_editor.h"
#include "mapview/map_view.h"
#include "platform/log.h"
#include "platform/window_codes.h"
#include "platform/window_system.h"
#include "regions/news_popup.h"
#include "screens/game_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/game_launch.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "sim/command_queue.h"
#include "sim/game_command.h"
#include "sim/transport.h"
#include "world/saved_game.h"
#include "world/world.h"

namespace vt {

namespace {

// The notice window of the front end and its line of text.
constexpr const char* kNoticeWindow = "DLG_NOTICE";
constexpr const char* kNoticeText = "NOTICETEXT";
constexpr std::size_t kLaunchNoticeChars = 256;

}  // namespace

namespace {

GameLifeServices* g_services = nullptr;

// The application's input switch (Application::phase): off, drawing a last frame, on.
constexpr std::uint32_t kInputOff = 0;
constexpr std::uint32_t kInputLastFrame = 1;
constexpr std::uint32_t kInputOn = 3;

constexpr std::int32_t kPanelRetracted = 1;
constexpr std::uint32_t kNoHitWhileDragged = ObFlag::OBF_NO_HIT;

}  // namespace

// ---- The services the game's life reaches outside the screens ----

void GameLifeServices::PlayUiSound(std::int32_t number, float volume) { TheGameUi().PlayUiSound(number, volume); }
std::int32_t GameLifeServices::WriteMapBackup(const char* name) { return WriteMapBackupPair(name); }
void GameLifeServices::DrawLastFrame() { TheGameUi().RunFrame(); }
void GameLifeServices::SaveOptions() { TheOptions().Save(TheAppSettings().optionsFile); }
void GameLifeServices::LoadInterfaceGraphics() { TheGameUi().LoadInterfaceGraphics(); }
void GameLifeServices::ReleaseGameGraphics() { TheGameUi().ReleaseGameGraphics(); }
void GameLifeServices::PlayIntroMusic() { vt::PlayIntroMusic(); }
void GameLifeServices::CloseMusicStream() { TheSoundManager().CloseStream(); }
void GameLifeServices::ResetNetworkSession() {
    NetStage& stage = TheNetStage();
    stage.Close();
    stage.Init(0);
}
void GameLifeServices::PostWindowClose() { PostWindowMessage(kWmClose, 0, 0); }

GameLifeServices& TheGameLifeServices() {
    static GameLifeServices defaults;
    return g_services ? *g_services : defaults;
}
ScopedGameLifeServices::ScopedGameLifeServices(GameLifeServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedGameLifeServices::~ScopedGameLifeServices() { g_services = previous_; }

// ---- The interface's lists ----

void InterfaceState::ClearInterfaceLists() {
    for (IntrusiveList<SortItem>* list : UnitSelectionLists()) list->FreeAll();
    if (staticLists)
        for (int i = kFirstPlainList; i < kStaticLists; ++i) staticLists[i].FreeAll();
    for (std::uint32_t& head : listHeads) head = 0;
    // Only the counts: each list keeps its block for the next game.
    for (std::vector<std::uint32_t>& list : unitLists) list.clear();
}

// ---- Reset, stop and end ----

void ResetInterfaceModes() {
    TheWorld().simulation.SetSpeed(0, false);
    Application& app = TheApplication();
    app.EndTextEntry();
    CancelMapActionMode();
    TheOptions().overlayFlags &= ~Options::OverlayFlag::ovshowtagsset;
    InterfaceState& state = TheInterface();
    state.ClearSelection();

    // The side panels snap in: every retracted toggle without its slide.
    for (int panel = kFirstSidePanel; panel <= kLastSidePanel; ++panel)
        state.SetPanelToggle(panel, kPanelRetracted);
    TheDisplay().slideStartTick = 0;

    app.ReleaseFocus();
    app.ReleaseHover();
    app.EndTextEntry();
    if (app.window) app.ClipCursorTo(nullptr, 0);

    MapView& view = TheMapView();
    view.dragPanning = 0;
    view.dragMoved = 0;
    view.rectSelecting = 0;
    GameUi& ui = TheGameUi();
    std::atomic_ref<std::int32_t>(ui.chosenBuildClass).store(0);
    for (HapObject* box : {ui.fullScreenBox, ui.titleBox})
        if (box) box->obFlags &= ~kNoHitWhileDragged;
    app.RestoreArrowCursor();
}

void GameUi::StopGame() {
    Application& app = TheApplication();
    GameLifeServices& services = TheGameLifeServices();
    NetStage& stage = TheNetStage();
    const bool sessionWasOpen = stage.sessionActive.load() != 0 || stage.sessionLost.load() != 0;
    stage.multiplayerGame = 0;
    if (mode.load() == std::int32_t(kGameUiRunning)) SetGameUiMode(kGameUiMenus);
    if (app.phase == kInputLastFrame) app.phase = kInputOn;
    services.CloseMusicStream();
    if (app.window) app.window->KillTimer(kInterfaceTimerId);
    app.ReleaseFocus();
    app.ReleaseHover();
    app.EndTextEntry();

    // Nothing below may be freed while a thread of the game can still reach it: the workers,
    // the simulation and the imagery loader are told to quit and joined here, however long
    // they take.
    TheGameThreadStarter().StopAll();
    DropQueuedEditorWrites();  // they were meant for the World that ends

    services.ReleaseGameGraphics();
    InterfaceState& state = TheInterface();
    state.ClearInterfaceLists();
    World& world = TheWorld();
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Chat));
        ClearChatLines(ChatLines());
    }
    state.ClearDeferredCalls();
    CloseLogFile();
    state.Clear();
    if (sessionWasOpen) services.ResetNetworkSession();
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::NewsPopups));
        ClearNewsPopupQueue(world.newsPopupQueue);
    }
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Commands));
        ClearCommandQueue(world);
    }
}

void GameUi::EndGame(std::int32_t how) {
    const bool victory = how != 0;
    Application& app = TheApplication();
    GameLifeServices& services = TheGameLifeServices();
    ClosePopupMenus(0);
    ResetInterfaceModes();
    TheWorld().simulation.SetSpeed(0, true);

    // The last frame shows the game paused, without input.
    app.phase = kInputLastFrame;
    services.DrawLastFrame();
    app.phase = kInputOff;

    const bool mapEditor = mode.load() == std::int32_t(kGameUiMapEditor);
    StopGame();
    if (!mapEditor) services.SaveOptions();
    services.LoadInterfaceGraphics();
    if (endOfGameCallback) endOfGameCallback(how);
    if (!victory && !commandLineMapEdit) services.PlayIntroMusic();

    app.phase = kInputOn;
    app.RestoreArrowCursor();
    SetGameUiMode(kGameUiMenus);
    LoadHapCache();
    ShowMainMenu();

    if (victory) {
        // The world stays loaded under the victory screen, which lies over the main menu.
        HapScreen* screen = FindHap(kVictoryScreen);
        ShowHap(kVictoryScreen, kKeepCurrent, screen && screen->defaultContainer ? nullptr : backdropLayer2, 0, 0);
        activeRoot = backdropLayer2;
        return;
    }
    ReleaseScenarioData();
    activeRoot = backdropLayer1;
    if (commandLineSession || commandLineMapEdit) {
        services.CloseMusicStream();
        services.PostWindowClose();
    }
}

void GameUi::ShowLaunchFailure(const char* name, const char* why, bool backToLobby) {
    InterfaceState& state = TheInterface();
    if (backToLobby) state.EnterLobby(state.gameMode);
    char text[kLaunchNoticeChars];
    std::snprintf(text, sizeof text, "\"%s\" could not be started: %s.", name ? name : "", why ? why : "");
    HapScreen* notice = OpenHapAt(kNoticeWindow, kKeepCurrent, -1, -1, kKeepCurrent, 0);
    HapObject* line = notice && notice->root ? notice->root->FindByName(kNoticeText, -1) : nullptr;
    if (line) line->SetText(text, 0);
}

void ReleaseScenarioData() {
    // The world's records, map, persons, unit classes, technologies and terrain types go, and
    // it is left empty for the next load; the setup returns to its defaults.
    World& world = TheWorld();
    world.Reset();
    world.gameSetup.Reset();
    world.scenarioTexts.Clear();
}

}  // namespace vt
