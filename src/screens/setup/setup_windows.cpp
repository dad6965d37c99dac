// Set-up actions that reach beyond the object: sub-layouts shown inside it, the windows that must
// be answered, the drop-down list, the facility chooser of the build panels, the auto-hide root,
// the tutorial reload, the side panels' slide offsets and the interface state a page needs.
#include <cstdint>

#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "platform/log.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/layout_row_lists.h"
#include "screens/map_editor_brush.h"
#include "screens/panel_list_services.h"
#include "screens/research_status.h"
#include "screens/setup/object_setup.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/lobby_settings.h"
#include "shell/options.h"
#include "sim/transport.h"
#include "units/interface_handle.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/tutorial_entry.h"
#include "world/world.h"

namespace vt {

namespace {

// ---- Sub-layouts, windows and screens ----

void ShowNamedSubLayout(SetupContext& c) {
    const auto objectWord = std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kHapObject, c.object));
    ShowNamedLayoutInside(*c.object, 0, GetRootUdef(c.object->owner), objectWord);
}

// The land panel's complex page is shown inside its object.
constexpr const char* kComplexPageLayout = "LAN2_2C1";
void ShowComplexPage(SetupContext& c) {
    HapScreen* page = FindHap(kComplexPageLayout);
    if (!page || !page->root) return;
    if (LayoutHoldsObject(*page, *c.object)) {
        LogLine("layout \"%s\" would be shown inside itself; it is left out", kComplexPageLayout);
        return;
    }
    page->showArg = 0;
    page->Show(0, c.object);
}

void AttachMinimap(SetupContext& c) { MapView::AttachMinimap(c.object); }

void EndOfGameWindow(SetupContext& c) { PrepareEndOfGameScreen(*c.screen); }

// ESC does not close the window: its frame and the active root take the kind that must be answered.
void WindowThatMustBeAnswered(SetupContext& c) {
    HapScreen& screen = *c.screen;
    if (screen.root && screen.root->parent) screen.root->parent->windowKind = std::uint8_t(kWindowKindMustAnswer);
    if (HapObject* active = TheGameUi().activeRoot) active->windowKind = std::uint8_t(kWindowKindMustAnswer);
    ResetInterfaceModes();
}

// ---- The auto-hide root ----

// The panel hides itself once the pointer has been outside it long enough (deferred task 10). The
// pointer opened it by hovering when the hovered object takes its tip on hover.
void ArmAutoHide(SetupContext& c) {
    HapScreen& screen = *c.screen;
    GameUi& gameUi = TheGameUi();
    screen.screenFlags &= ~(HapScreenFields::ScreenFlag::autoHideShown | HapScreenFields::ScreenFlag::autoHideRequested);
    gameUi.autoHideLeftTick = 0;
    gameUi.autoHideShownTick = gameUi.frameTick.load(std::memory_order_relaxed);
    TheInterface().QueueDeferredCall(&screen);
    HapObject* hover = TheApplication().hoverObject;
    gameUi.autoHideHoverObject = InterfaceObjectWord(InterfaceHandleKind::kHapObject, hover);
    const bool quickTooltip = hover && (hover->obFlags & ObFlag::OBF_FOCUS_FIRST);
    if (!quickTooltip) screen.screenFlags |= HapScreenFields::ScreenFlag::autoHideShown;
}

// ---- The tutorial reload ----

// The tutorial definitions are read again. The steps already held stay when the file cannot be
// read: the lists are set aside, and freed only once the new steps are in.
void ReloadTutorials(SetupContext&) {
    World& world = TheWorld();
    IntrusiveList<TutorialEntry> held[kTutorialListCount];
    for (int i = 0; i < kTutorialListCount; ++i) {
        held[i] = world.tutorialLists[i];
        world.tutorialLists[i] = IntrusiveList<TutorialEntry>{};
    }
    const bool read = LoadScreenDataFile("Tutorials", 0, "Tutorials\\", ".INI", 0) == kResultOk;
    for (int i = 0; i < kTutorialListCount; ++i) {
        IntrusiveList<TutorialEntry>& dropped = read ? held[i] : world.tutorialLists[i];
        dropped.FreeAll();
        if (!read) world.tutorialLists[i] = held[i];
    }
    if (read) {
        // The running tutorial's step was one of the freed records.
        TheInterface().tutorialStep = nullptr;
    } else {
        LogLine("the tutorials could not be read again; the steps held are kept");
    }
}

// ---- The side panels ----

struct SidePanel {
    std::int32_t slide;  // the slide offset word: dx in the low half, dy in the high half
    enum Retract { kNever, kAlways, kWithoutMail, kWithoutBriefing } retract;
    bool toggleAlways;   // the toggle byte is set to 1 even while the panel stays out
};

constexpr std::int32_t Dy(std::int32_t dy) { return std::int32_t(std::uint32_t(dy) << 16); }

// Panel 4 slides one way on a short display and the other way on a tall one.
constexpr std::int32_t kTallDisplayHeight = 1050;
constexpr std::int32_t kUnitPanelSlide = 600;

constexpr SidePanel kSidePanels[] = {
    {Dy(334), SidePanel::kNever, false},            {-460, SidePanel::kWithoutMail, false},
    {-442, SidePanel::kWithoutBriefing, false},     {Dy(250), SidePanel::kNever, false},
    {kUnitPanelSlide, SidePanel::kAlways, false},   {Dy(-500), SidePanel::kAlways, false},
    {Dy(-500), SidePanel::kWithoutBriefing, false}, {210, SidePanel::kNever, true},
};

void SetUpSidePanel(SetupContext& c) {
    HapObject& o = *c.object;
    const std::int32_t index = o.obUdef;
    if (index < 0 || index >= std::int32_t(std::size(kSidePanels))) return;
    const SidePanel& panel = kSidePanels[index];
    InterfaceState& ui = TheInterface();
    o.value = panel.slide;
    if (index == 4 && TheApplication().clientHeight() >= kTallDisplayHeight) o.value = -kUnitPanelSlide;
    const bool retract = panel.retract == SidePanel::kAlways ||
                         (panel.retract == SidePanel::kWithoutMail && !ui.currentMailItem) ||
                         (panel.retract == SidePanel::kWithoutBriefing && !ui.currentBriefingItem);
    if (retract) o.SetState(o.obState | ObState::OBS_SLID, 0, nullptr, 0, 0, 0, 0, 0);
    if (retract || panel.toggleAlways) ui.panelToggles[index] = 1;
}

// ---- The drop-down list ----

// The pop-up's mode names the object whose click opened it (an interface word); that object's
// layout name gives the row layout, whose root's obUdef is the number of rows (-1: the orders).
void FillDropDown(SetupContext& c) {
    OBLISTBOX* list = c.list;
    if (!list) return;
    auto* opener = static_cast<HapObject*>(
        ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, std::uint32_t(c.screen->mode)));
    if (!opener || !(opener->runFlags & RunFlag::ownsUdefxp) || StrEmpty(opener->obUdefxp)) return;
    HapScreen* rows = FindHap(StrGet(opener->obUdefxp));
    if (!rows || !rows->root) return;
    const std::int32_t count = rows->root->obUdef;
    if (count == -1) FillOrderTableList(list, 0, rows);
    else if (count >= 0) FillNumberedLayoutRows(list, rows, count);
    // The opener's value word is the row chosen; without such a row, the first that can be.
    if (!list->SelectRowById(opener->value, false, false, true))
        if (HapObject* first = list->NextCheckableRow(nullptr)) list->SelectRow(first, false, false);
    list->FitToRows(c.screen->root, rows->root->obRect.Width(), rows->root->obDatafmt == 0, 0);
    // A row chosen acts as the opener's own action.
    list->obAction = opener->obData;
    list->obUdef = opener->obUdef;
    for (int i = 0; i < 3; ++i) list->obUdefxc[i] = opener->obUdefxc[i];
}

// ---- The facility chooser ----

constexpr std::int32_t kChooserCandidates = 22000;
// Bit 24 of a class's second flag word keeps it out of the chooser.
constexpr std::uint32_t kNotChosenForBuild = 0x1000000;
// The departments 1..7 offer facilities (the category test's filters 0..6).
constexpr std::int32_t kFirstFacilityDepartment = 1;
constexpr std::int32_t kLastFacilityDepartment = 7;

bool ChooserTakes(const World& world, const InterfaceState& ui, std::int32_t candidate) {
    // The start comes from a panel's selection (any id, a word included): only a class index of
    // the loaded table is a candidate.
    if (candidate < 0 || candidate >= world.simulation.unitClassCount) return false;
    const UnitClass* cls = UnitClassRowAt(world, candidate);
    if (!cls || !cls->IsFacility() || (cls->classFlags2 & kNotChosenForBuild)) return false;
    if (candidate != 0 && !RegionKnowsDesign(world, candidate, world.simulation.localSlot)) return false;
    return ClassMatchesFacilityFilter(*cls, ui.chosenIdA, 0, ui.currentDepartment - 1) != 0;
}

void ChooseFacilityClass(SetupContext& c) {
    CancelMapActionMode();
    InterfaceState& ui = TheInterface();
    const World& world = TheWorld();
    std::int32_t& choice = ui.panelSelection[c.panelIndex];
    const std::int32_t start = choice;
    choice = 0;
    if (ui.currentDepartment >= kFirstFacilityDepartment && ui.currentDepartment <= kLastFacilityDepartment) {
        for (std::int32_t i = 0; i < kChooserCandidates; ++i) {
            const std::int32_t candidate = i == 0 ? start : i;
            if (ChooserTakes(world, ui, candidate)) {
                choice = candidate;
                break;
            }
        }
    }
    ui.SurveyFacilityClass(std::uint8_t(world.simulation.localSlot), std::uint32_t(choice));
    TheGameUi().chosenBuildClass = choice;
}

// ---- Interface state set on show ----

// uiFlags bit 4: the object of display code 1748 shows.
constexpr std::uint32_t kShowsCode1748 = 0x10;
void ShowCode1748Object(SetupContext&) { TheInterface().stateWord |= kShowsCode1748; }

void LobbyFirstPage(SetupContext&) {
    InterfaceState& ui = TheInterface();
    ui.stateWord &= ~std::uint32_t(kInterfaceListsSavedGames);
    ui.lobbyPage = 0;
}

void EscapeMenuFirstPage(SetupContext&) { TheInterface().escMenuPage = 0; }
void NoPlayerSlotChosen(SetupContext&) { TheInterface().lobbySelectedSlot = 0; }
void NoRegionChosen(SetupContext&) { TheInterface().selectedRegionSlot = 0; }

void ForceLobbyReload(SetupContext&) { TheWorld().lobbySettings.flags |= LobbySettings::forceReloadFlag; }
void ScenarioLobbyFirstFolder(SetupContext& c) {
    ForceLobbyReload(c);
    TheInterface().scenarioFamily = 0;
}
// The tutorials' folder is scenario family 5.
constexpr std::uint32_t kTutorialFamily = 5;
void TutorialLobby(SetupContext& c) {
    ForceLobbyReload(c);
    InterfaceState& ui = TheInterface();
    ui.gameMode = 0;
    ui.scenarioFamily = kTutorialFamily;
}

void RegionOrderDefaultsWithoutSelection(SetupContext&) {
    if (!TheGameUi().selectionActive) TheInterface().LoadRegionOrderDefaults();
}
void RegionOrderDefaultsWithoutUnits(SetupContext&) {
    InterfaceState& ui = TheInterface();
    if (ui.selectedUnits.IsEmpty()) ui.LoadRegionOrderDefaults();
}

void PauseSinglePlayerGame(SetupContext&) {
    if (!IsNetworkGame()) TheEventServices().SetSpeed(0, false);
}

// The map editor's brush flags the two tools reset.
constexpr std::uint32_t BrushBit(int bit) { return 1u << bit; }
void TerrainBrushTool(SetupContext&) {
    MapEditorBrush& brush = TheMapEditorBrush();
    brush.tool = 0;
    brush.flags &= ~(BrushBit(1) | BrushBit(2) | BrushBit(7));
    brush.flags |= BrushBit(9);
    TheOptions().overlayFlags &= ~std::uint32_t(Options::OverlayFlag::ovshowresources);
}
void PlacementTool(SetupContext&) {
    MapEditorBrush& brush = TheMapEditorBrush();
    brush.tool = 1;
    brush.flags &= ~(BrushBit(0) | BrushBit(1) | BrushBit(2) | BrushBit(7));
}

}  // namespace

bool LayoutHoldsObject(const HapScreen& layout, const HapObject& object) {
    for (const HapObject* at = &object; at; at = at->parent)
        if (at == layout.root) return true;
    return false;
}

void RegisterSetupWindowCodes(SetupCodeTable& table) {
    table.Register(99, ShowNamedSubLayout);
    table.Register(600, ShowComplexPage);
    table.Register(98, AttachMinimap);
    table.Register(1678, EndOfGameWindow);
    table.Register(2415, WindowThatMustBeAnswered);
    table.Register(2108, ArmAutoHide);
    table.Register(1605, ReloadTutorials);
    table.Register(2634, SetUpSidePanel);
    table.Register(17, FillDropDown);
    table.Register(2285, ChooseFacilityClass);
    table.Register(52, ShowCode1748Object);
    table.Register(1748, ShowCode1748Object);
    table.Register(1511, LobbyFirstPage);
    table.Register(1427, EscapeMenuFirstPage);
    table.Register(1519, NoPlayerSlotChosen);
    table.Register(1520, NoRegionChosen);
    for (std::int32_t code : {1523, 2607, 2619}) table.Register(code, ForceLobbyReload);
    table.Register(1534, ScenarioLobbyFirstFolder);
    table.Register(2567, TutorialLobby);
    table.Register(1119, RegionOrderDefaultsWithoutSelection);
    table.Register(2470, RegionOrderDefaultsWithoutUnits);
    table.Register(1680, PauseSinglePlayerGame);
    table.Register(82, TerrainBrushTool);
    table.Register(89, PlacementTool);
}

}  // namespace vt
