// The controller's root objects and the three screen sets shown in them: the main menu and its
// lobbies on the first backdrop layer, the map editor's and the game's screens on the root layer.
#include <cstdint>

#include "gui/bitmap.h"
#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_editor.h"
#include "gui/layout_files.h"
#include "mapview/map_view.h"
#include "platform/log.h"
#include "platform/window_system.h"
#include "screens/controller/controller_services.h"
#include "screens/departments.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"

namespace vt {

namespace {

// The map area takes the map's clicks and hover and shows its tool-tip; the two boxes over it
// only hold layouts, so a click on them falls through to what lies beneath.
constexpr std::uint32_t kMapAreaFlags = ObFlag::OBF_HOVER | ObFlag::OBF_CLICK_NOTIFY | ObFlag::OBF_RADIO_UNSET;
constexpr std::uint32_t kHolderBoxFlags = ObFlag::OBF_CLICK_THROUGH;

// The tutorial pointer: a click-through picture that flashes over the object a tutorial step
// names, drawn every frame; hidden until the refresh places it.
constexpr std::uint32_t kTutorialPointerFlags =
    ObFlag::OBF_TOGGLE | ObFlag::OBF_MOMENTARY | ObFlag::OBF_HOVER | ObFlag::OBF_CLICK_THROUGH;
constexpr std::int32_t kTutorialPointerStyle = 99;
constexpr std::int32_t kTutorialPointerBitmap = 184;

constexpr std::int32_t kTitleBarDepartment = 0;
constexpr std::uint8_t kShownByTitleBar = 0x1;
// The game opens on its map: the department current when play begins is the one without a panel,
// so that no panel covers the map until the player opens a department.
constexpr std::int32_t kOpeningDepartment = InterfaceState::kDepartments - 1;
constexpr std::int32_t kScoreByRegionName = 1;

Rect ClientRectangle() {
    const Application& app = TheApplication();
    return Rect{0, 0, app.clientWidth(), app.clientHeight()};
}

// A screen-sized backdrop layer that draws the picture in `slot`, whatever is loaded there.
HapObject* NewBackdropLayer(Texture** slot) {
    auto* layer = new OBDDBITMAP;
    layer->obFlags = 0;
    layer->obStyle = 0;
    layer->obUdef = 0;
    layer->bitmap.bitmapstyles[0] = 0;
    layer->obRect = ClientRectangle();
    layer->textures[0] = slot;
    return layer;
}

HapObject* AppendBox(HapObject* parent, std::uint32_t flags, const Rect& rect) {
    auto* box = new OBBOX;
    parent->AddChild(box);
    box->obFlags = flags;
    box->obStyle = 0;
    box->obRect = rect;
    return box;
}

// Shows a layout by name with its root's context value 0; a layout that is not there is left out
// without a word.
void ShowLayout(const char* name, std::int32_t mode, HapObject* container) {
    ShowHap(name, mode, container, 0, 0);
}

// The tutorial pointer of the previous game goes; a new hidden one lies over the game screens.
void MakeTutorialPointer(HapObject* gameRoot) {
    InterfaceState& state = TheInterface();
    if (HapObject* old = state.tutorialPointer) {
        old->Unlink();
        delete old;
        state.tutorialPointer = nullptr;
    }
    if (!gameRoot) return;
    auto* pointer = new OBDDBITMAP;
    pointer->obFlags = kTutorialPointerFlags;
    pointer->obStyle = kTutorialPointerStyle;
    pointer->bitmap.bitmapstyles[0] = kTutorialPointerBitmap;
    HapObject::ChangeStateNotify(pointer, ObState::OBS_HIDDEN, true, 0, 0, 0, 0, 1);
    gameRoot->AddChild(pointer);
    state.tutorialPointer = pointer;
}

void ForgetAttentionObjects() {
    for (std::uint32_t& word : TheInterface().attentionObjects) {
        auto* object = static_cast<HapObject*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, word));
        if (object) HapObject::ChangeState(object, ObState::OBS_ATTENTION, false);
        word = 0;
    }
}

}  // namespace

void GameUi::CreateRootLayers() {
    if (rootLayer) return;  // made once, kept for the whole run
    rootLayer = new OBNULL;
    rootLayer->obRect = ClientRectangle();
    backdropLayer1 = NewBackdropLayer(&backdropTexture1);
    backdropLayer2 = NewBackdropLayer(&backdropTexture2);
    // In this order: the title box is drawn last and is the first the hit test meets.
    mapAreaBox = AppendBox(rootLayer, kMapAreaFlags, ClientRectangle());
    fullScreenBox = AppendBox(rootLayer, kHolderBoxFlags, Rect{});
    titleBox = AppendBox(rootLayer, kHolderBoxFlags, Rect{});
}

void GameUi::ShowMainMenu() {
    // A session named on the command line goes straight to its lobby: the menu page is not shown.
    if (commandLineSession == 0) ShowLayout("FRAME", 0, backdropLayer1);
    // "-layouteditor" opens the layout editor's panel over the menu, a new layout in its edit area;
    // its Quit closes the program.
    if (commandLineLayoutEditor && !ShowLayoutEditor(backdropLayer1))
        LogLine("The layout editor is not shown: the data has no layout %s", kLayoutEditorPanel);
    if (WindowSystem* window = TheApplication().window) window->SetTimer(kInterfaceTimerId, kInterfaceTimerMs);
}

void GameUi::ShowFrontEndLayout(const char* name) { ShowLayout(name, 0, backdropLayer1); }

void GameUi::ShowMapEditorScreens() {
    MapView::LayoutTitleLayers();
    ShowLayout("ME_MAIN", 0, fullScreenBox);
    ShowLayout("TITLEBAR", 0, titleBox);
    // The tabs show the game's pages: the editor has none of them.
    ShowGameDeptTabBar(false);
    TheOptions().miscFlags &= ~Options::MiscFlag::brepeatplace;
    placementHold = 0;
    if (!TheAppSettings().Has(AppSettings::SettingFlag::MapeditNoAutoBackup))
        TheControllerServices().RestartEditorAutosave();
    // Again, now that the title bar gives the title box its size.
    MapView::LayoutTitleLayers();
}

void GameUi::ShowGameScreens() {
    InterfaceState& state = TheInterface();
    state.TakeFigureScaleFromOptions();
    state.stateWord |= kInterfaceSkipEmptyRegions;
    state.scoreSortColumn = kScoreByRegionName;
    MapView::SetZoom(1.0f, true);
    MapView::LayoutTitleLayers();
    ShowLayout("GAM_ROOT", 0, fullScreenBox);
    ShowLayout("CHAT", 0, mapAreaBox);
    MakeTutorialPointer(rootLayer);
    ForgetAttentionObjects();
}

void GameUi::ShowTitleBar() {
    // The title bar keeps its mode; it goes where its layout says, else into the title box.
    if (HapScreen* bar = FindHap("TITLEBAR"))
        ShowLayout("TITLEBAR", kKeepCurrent, bar->defaultContainer ? nullptr : titleBox);
    InterfaceState& state = TheInterface();
    state.currentDepartment = kOpeningDepartment;
    titleBarShown = 1;
    MapView::LayoutTitleLayers();
    departmentShown[kTitleBarDepartment] |= kShownByTitleBar;
    ShowGameDeptTabBar(true);
    state.SelectGameDeptTab(state.gameDeptTab);
    state.OpenDepartment(kOpeningDepartment, -1);
}

}  // namespace vt
