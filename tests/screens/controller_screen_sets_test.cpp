// The controller's root layers and its three screen sets (main menu, map editor, game), and the
// title bar that beginning play shows.
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "gui/bitmap.h"
#include "platform/tick_clock.h"
#include "sim/game_start.h"
#include "platform/log.h"
#include "support/log_capture.h"
#include "units/interface_handle.h"

namespace vt::test {
namespace {

class ControllerScreenSetsTest : public ControllerTest {};

TEST_F(ControllerScreenSetsTest, RootLayersAreMadeOnceWithTheirFlagsAndOrder) {
    GameUi& ui = TheGameUi();
    const Rect client{0, 0, 1024, 768};
    struct Expected {
        HapObject* object;
        int type;
        std::uint32_t flags;
        Rect rect;
    };
    const Expected expected[] = {
        {ui.rootLayer, kHapTypeNull, 0, client},
        {ui.backdropLayer1, kHapTypeBitmap, 0, client},
        {ui.backdropLayer2, kHapTypeBitmap, 0, client},
        {ui.mapAreaBox, kHapTypeBox, 0x200044, client},
        {ui.fullScreenBox, kHapTypeBox, 0x10000, Rect{}},
        {ui.titleBox, kHapTypeBox, 0x10000, Rect{}},
    };
    for (const Expected& e : expected) {
        ASSERT_NE(e.object, nullptr);
        EXPECT_EQ(e.object->Type(), e.type);
        EXPECT_EQ(e.object->obFlags, e.flags);
        EXPECT_EQ(e.object->obStyle, 0);
        EXPECT_EQ(e.object->obState, ObState::OBS_DIRTY);
        EXPECT_TRUE(e.object->obRect == e.rect);
    }
    EXPECT_EQ(ui.backdropLayer1->parent, nullptr);
    EXPECT_EQ(ui.backdropLayer2->parent, nullptr);
    ASSERT_EQ(ui.rootLayer->childCount, 3);
    EXPECT_EQ(ui.rootLayer->firstChild, ui.mapAreaBox);
    EXPECT_EQ(ui.mapAreaBox->next, ui.fullScreenBox);
    EXPECT_EQ(ui.rootLayer->lastChild, ui.titleBox);

    // Later calls, and the layout cache's, keep the objects made first.
    HapObject* root = ui.rootLayer;
    ui.layoutCacheLoaded = false;
    ui.LoadHapCache();
    ui.LoadHapCache();
    ui.CreateRootLayers();
    EXPECT_EQ(ui.rootLayer, root);
    EXPECT_EQ(ui.mapAreaBox->owner, &TheMapView().mapScreen) << "the map area's input goes to the map view";
    EXPECT_EQ(ui.rootLayer->childCount, 3);
    ui.layoutCacheLoaded = false;
    ui.tooltipLayout = nullptr;
}

TEST_F(ControllerScreenSetsTest, HitTestMeetsTheTitleBarFirstAndNeverTheHolderBoxes) {
    GameUi& ui = TheGameUi();
    HapObject* root = ui.rootLayer;
    // Before the title layers are laid out the two boxes have no size.
    EXPECT_EQ(root->HitTest(500, 10, -1, 0), ui.mapAreaBox);
    ui.titleBox->AddChild(MakeObject("BAR", Rect{0, 0, 200, 30}));
    ui.fullScreenBox->AddChild(MakeObject("FULL", Rect{0, 600, 1024, 768}));
    MapView::LayoutTitleLayers();
    EXPECT_TRUE(ui.titleBox->obRect == (Rect{412, 0, 612, 30}));
    EXPECT_TRUE(ui.fullScreenBox->obRect == (Rect{0, 0, 1024, 768}));
    EXPECT_EQ(root->HitTest(500, 10, -1, 0), ui.titleBox->firstChild);
    EXPECT_EQ(root->HitTest(500, 700, -1, 0), ui.fullScreenBox->firstChild);
    // Over neither layout: through both boxes to the map.
    EXPECT_EQ(root->HitTest(500, 300, -1, 0), ui.mapAreaBox);
    EXPECT_EQ(root->HitTest(100, 10, -1, 0), ui.mapAreaBox);
}

TEST_F(ControllerScreenSetsTest, BackdropLayerDrawsWhatItsSlotHoldsWhenDrawn) {
    GameUi& ui = TheGameUi();
    Texture first(kFormatA8R8G8B8, 64, 64, 0);
    Texture later(kFormatA8R8G8B8, 32, 32, 0);
    const auto drawnTexture = [&](HapObject* layer) {
        device_.draws.clear();
        layer->Draw(nullptr);
        TheQuadBatch().FlushScreenQuads();
        for (const auto& draw : device_.draws)
            if (draw.texture0) return draw.texture0;
        return DeviceTexture(0);
    };
    EXPECT_EQ(drawnTexture(ui.backdropLayer1), DeviceTexture(0));
    ui.backdropTexture1 = &first;
    ui.backdropTexture2 = &later;
    EXPECT_EQ(drawnTexture(ui.backdropLayer1), first.texture.load());
    EXPECT_EQ(drawnTexture(ui.backdropLayer2), later.texture.load());
    ui.backdropTexture1 = &later;  // a new picture in the slot, no new binding
    EXPECT_EQ(drawnTexture(ui.backdropLayer1), later.texture.load());
}

TEST_F(ControllerScreenSetsTest, MainMenuShowsFrameUnlessASessionWasNamedAndRestartsTheTimer) {
    GameUi& ui = TheGameUi();
    HapScreen* frame = AddLayout("FRAME", Rect{0, 0, 400, 300});
    FakeTickClock clock(1000);
    ScopedTickClockOverride useClock(clock);
    const auto timerFiresAt = [&](std::uint32_t ms) {
        clock.Set(ms);
        WindowMessage message{};
        return window_.PollMessage(message) && message.message == kWmTimer && message.wParam == kInterfaceTimerId;
    };
    for (const std::int32_t session : {0, 1, 2}) {
        SCOPED_TRACE(session);
        frame->root->Unlink();
        window_.KillTimer(kInterfaceTimerId);
        ui.commandLineSession = session;
        clock.Set(1000);
        ui.ShowMainMenu();
        EXPECT_EQ(frame->root->parent, session == 0 ? ui.backdropLayer1 : nullptr);
        EXPECT_FALSE(timerFiresAt(1249));
        EXPECT_TRUE(timerFiresAt(1250));
    }
    // Shown again, the timer starts over from now.
    clock.Set(1400);
    ui.ShowMainMenu();
    EXPECT_FALSE(timerFiresAt(1649));
    EXPECT_TRUE(timerFiresAt(1650));
}

TEST_F(ControllerScreenSetsTest, FrontEndLayoutsAreShownOnTheFirstBackdropLayer) {
    GameUi& ui = TheGameUi();
    HapScreen* lobby = AddLayout("LOBBY", Rect{0, 0, 300, 200});
    lobby->root->obUdef = 17;
    ui.ShowFrontEndLayout("LOBBY");
    EXPECT_EQ(lobby->root->parent, ui.backdropLayer1);
    EXPECT_EQ(lobby->mode, 0);
    EXPECT_EQ(lobby->root->obUdef, 0) << "the context value starts at 0";
}

TEST_F(ControllerScreenSetsTest, MapEditorScreensClearPlacementAndRestartTheAutosaveUnlessSwitchedOff) {
    GameUi& ui = TheGameUi();
    HapScreen* editor = AddLayout("ME_MAIN", Rect{0, 0, 1024, 768});
    HapScreen* title = AddLayout("TITLEBAR", Rect{0, 0, 300, 24});
    for (const bool noBackup : {false, true}) {
        SCOPED_TRACE(noBackup);
        services_.autosaveRestarts = 0;
        TheAppSettings().settingFlags = noBackup ? AppSettings::SettingFlag::MapeditNoAutoBackup : 0u;
        TheOptions().miscFlags |= Options::MiscFlag::brepeatplace;
        ui.placementHold = 1;
        ui.ShowMapEditorScreens();
        EXPECT_EQ(editor->root->parent, ui.fullScreenBox);
        EXPECT_EQ(title->root->parent, ui.titleBox);
        EXPECT_TRUE(ui.titleBox->obRect == (Rect{362, 0, 662, 24})) << "laid out again with the title bar";
        EXPECT_EQ(TheOptions().miscFlags & Options::MiscFlag::brepeatplace, 0u);
        EXPECT_EQ(ui.placementHold, 0);
        EXPECT_EQ(services_.autosaveRestarts, noBackup ? 0 : 1);
    }
}

TEST_F(ControllerScreenSetsTest, GameScreensSetTheFiguresAndMakeOneHiddenTutorialPointer) {
    GameUi& ui = TheGameUi();
    InterfaceState& state = TheInterface();
    HapScreen* game = AddLayout("GAM_ROOT", Rect{0, 0, 1024, 768});
    HapScreen* chat = AddLayout("CHAT", Rect{0, 600, 400, 700});
    MapView& view = TheMapView();
    const float savedMin = view.zoomMin, savedMax = view.zoomMax;
    view.zoomMin = 0.25f;
    view.zoomMax = 4.0f;
    MapView::SetZoom(3.0f, true);
    HapObject ringed(kHapTypeBox);
    ringed.obState |= ObState::OBS_ATTENTION;
    const std::int32_t savedColumn = state.scoreSortColumn;
    const std::uint32_t savedWord = state.stateWord;

    for (const bool perYear : {false, true}) {
        SCOPED_TRACE(perYear);
        state.attentionObjects[2] = InterfaceObjectWord(InterfaceHandleKind::kHapObject, &ringed);
        Options& options = TheOptions();
        options.panelFlags = perYear ? options.panelFlags | Options::PanelFlag::dayannual
                                     : options.panelFlags & ~Options::PanelFlag::dayannual;
        ui.ShowGameScreens();
        EXPECT_FLOAT_EQ(state.figureScale, perYear ? 365.0f : 1.0f);
        EXPECT_NE(state.stateWord & kInterfaceSkipEmptyRegions, 0u);
        EXPECT_EQ(state.scoreSortColumn, 1);
        EXPECT_FLOAT_EQ(MapView::Zoom(), 1.0f);
        EXPECT_EQ(game->root->parent, ui.fullScreenBox);
        EXPECT_EQ(chat->root->parent, ui.mapAreaBox);
        EXPECT_EQ(ringed.obState & ObState::OBS_ATTENTION, 0u);
        EXPECT_EQ(state.attentionObjects[2], 0u);

        HapObject* pointer = state.tutorialPointer;
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(pointer->Type(), kHapTypeBitmap);
        EXPECT_EQ(pointer->obFlags, 0x210081u);
        EXPECT_EQ(pointer->obStyle, 99);
        EXPECT_EQ(pointer->bitmap.bitmapstyles[0], 184);
        EXPECT_TRUE(pointer->IsHidden());
        EXPECT_EQ(ui.rootLayer->lastChild, pointer);
        // A second game start replaces the pointer: only one lies on the root.
        EXPECT_EQ(ui.rootLayer->childCount, 4);
    }
    state.scoreSortColumn = savedColumn;
    state.stateWord = savedWord;
    state.figureScale = 1.0f;
    view.zoomMin = savedMin;
    view.zoomMax = savedMax;
}

// Play begins on the map: the department current is the one without a panel.
TEST_F(ControllerScreenSetsTest, TitleBarIsShownWhenPlayBeginsWithNoDepartmentPanel) {
    GameUi& ui = TheGameUi();
    InterfaceState& state = TheInterface();
    HapScreen* title = AddLayout("TITLEBAR", Rect{0, 0, 300, 24});
    title->mode = 5;
    state.currentDepartment = 3;
    // What Simulation::BeginPlay calls.
    TheGameStartServices().ShowTitleBar();
    EXPECT_EQ(title->root->parent, ui.titleBox);
    EXPECT_EQ(title->mode, 5) << "the title bar keeps its mode";
    EXPECT_EQ(state.currentDepartment, InterfaceState::kDepartments - 1);
    EXPECT_EQ(ui.titleBarShown, 1);
    EXPECT_EQ(ui.departmentShown[0], 1);
    EXPECT_TRUE(ui.titleBox->obRect == (Rect{362, 0, 662, 24}));
}

// The title bar's tabs: the map editor hides them and the game shows them. A tab clicked is
// remembered and puts away what the other tabs opened (a window closes, a panel leaves its place);
// the news tab brings the news panel out, the others put it in. The nations window closed by
// itself puts the bar back on the map's tab; a layout no lit tab opened changes nothing.
TEST_F(ControllerScreenSetsTest, TitleBarTabsShowTheirPagesAndPutTheOthersAway) {
    GameUi& ui = TheGameUi();
    InterfaceState& state = TheInterface();
    HapScreen* title = AddLayout("TITLEBAR", Rect{0, 0, 300, 24});
    HapScreen* nations = AddLayout("NATIONS", Rect{0, 0, 200, 100});
    HapScreen* news = AddLayout("NEWS", Rect{0, 0, 200, 100});
    HapScreen* other = AddLayout("OTHER", Rect{0, 0, 200, 100});
    HapObject* bar = MakeObject<OBBOX>("GAMEDEPT", Rect{0, 0, 300, 24});
    title->root->AddChild(bar);
    HapObject* tabs[3] = {};
    const char* opens[3] = {nullptr, "NATIONS", " NEWS , OTHER"};
    for (int i = 0; i < 3; ++i) {
        tabs[i] = MakeObject<OBBOX>("TAB", Rect{100 * i, 0, 100 * i + 90, 24});
        tabs[i]->obUdef = i + 1;
        tabs[i]->obFlags = ObFlag::OBF_RADIO;
        tabs[i]->owner = title;
        if (opens[i]) {
            StrSet(tabs[i]->obUdefxp, opens[i]);
            tabs[i]->runFlags |= RunFlag::ownsUdefxp;
        }
        bar->AddChild(tabs[i]);
    }
    ui.ShowMapEditorScreens();
    EXPECT_TRUE(bar->IsHidden()) << "the editor has no pages for the tabs";
    ui.ShowTitleBar();
    EXPECT_FALSE(bar->IsHidden());
    EXPECT_TRUE(tabs[0]->IsSelected());

    // The news and another panel shown in their places; the news tab clicked.
    ui.mapAreaBox->AddChild(news->root);
    ui.mapAreaBox->AddChild(other->root);
    state.panelToggles[4] = 1;
    state.ShowGameDeptTab(*tabs[2]);
    EXPECT_EQ(state.gameDeptTab, 2);
    EXPECT_EQ(state.panelToggles[4], 0) << "the news panel is not out";
    // Nations: the news tab's panels leave their places, the news panel goes in.
    state.ShowGameDeptTab(*tabs[1]);
    EXPECT_EQ(state.gameDeptTab, 1);
    EXPECT_EQ(news->root->parent, nullptr);
    EXPECT_EQ(other->root->parent, nullptr) << "the second name of the list";
    EXPECT_EQ(state.panelToggles[4], 1);

    // The nations window closed by its own button while its tab is lit: back to the map's tab.
    bar->ClearRadioGroup(0);
    tabs[1]->obState |= ObState::OBS_SELECTED;
    state.GameDeptTabLayoutClosed(*news);
    EXPECT_EQ(state.gameDeptTab, 1) << "a layout the lit tab did not open";
    state.GameDeptTabLayoutClosed(*nations);
    EXPECT_EQ(state.gameDeptTab, 0);
    EXPECT_TRUE(tabs[0]->IsSelected());
    EXPECT_FALSE(tabs[1]->IsSelected());
    // An object outside the bar is no tab.
    state.ShowGameDeptTab(*news->root);
    EXPECT_EQ(state.gameDeptTab, 0);
    state.gameDeptTab = 0;
}

// A missing layout is skipped, and named in the log once however often it is asked for.
TEST_F(ControllerScreenSetsTest, MissingLayoutsAreSkippedAndNamedOnce) {
    GameUi& ui = TheGameUi();
    ForgetReportedFiles();
    vt::testing::LogCapture log;
    for (int twice = 0; twice < 2; ++twice) {
        ui.ShowMainMenu();
        ui.ShowFrontEndLayout("NOSUCH");
        ui.ShowMapEditorScreens();
        ui.ShowTitleBar();
    }
    EXPECT_EQ(ui.fullScreenBox->childCount, 0);
    EXPECT_EQ(ui.titleBox->childCount, 0);
    EXPECT_EQ(ui.backdropLayer1->childCount, 0);
    const std::string lines = log.Take();
    for (const char* name : {"FRAME", "ME_MAIN", "TITLEBAR", "NOSUCH"}) {
        const std::string named = std::string("HAPS\\") + name + ".HAPX: no such file or folder";
        const std::size_t first = lines.find(named);
        EXPECT_NE(first, std::string::npos) << lines;
        EXPECT_EQ(lines.find(named, first + 1), std::string::npos) << lines;
    }
}

}  // namespace
}  // namespace vt::test
