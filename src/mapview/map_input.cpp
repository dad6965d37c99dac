// The map's input: the mouse and keys over the 3D map turned into camera moves (arrow keys, the
// right- and middle-button pan drags, the wheel), the hovered and selected hex, the selection
// rectangle of a left drag, and the clicks that the selection, the map action modes, the pop-up
// menus and the map editor take over (through MapInputServices). Picking and panning never take
// the simulation-step lock; only the count of the player's units on a clicked hex walks its chain,
// under the hex-chain lock.
#include "mapview/map_input.h"

#include <cmath>
#include <mutex>

#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "mapview/map_view.h"
#include "platform/window_codes.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_editor_brush.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

MapInputServices* g_services = nullptr;

// A left drag becomes the selection rectangle once the pointer is this far (world units) from the
// press in x or in y.
constexpr float kRectangleStart = 4.0f;
constexpr std::int32_t kFirstExtraButton = 1;
// The pop-up of a selection's orders.
constexpr const char* kOrderPopupLayout = "POPUPMENUMAPO";

bool PanelOption(std::uint32_t bit) { return (TheOptions().panelFlags & bit) != 0; }
bool OverlayOption(std::uint32_t bit) { return (TheOptions().overlayFlags & bit) != 0; }

// A hex of the map, or (0, 0), which also stands for no hex: off the map, a column outside a map
// that does not wrap, and a row outside any map.
HexCoord MapHexAt(float worldX, float worldY) {
    const MapHeader& header = TheWorld().mapHeader;
    const HexPoint at = HexAtWorldPoint(worldX, worldY);
    if (header.width <= 0 || at.row < 0 || at.row >= header.height) return HexCoord();
    std::int32_t col = at.col;
    if (header.WrapsEastWest()) col = WrapHexColumn(col, header.width);
    else if (col < 0 || col >= header.width) return HexCoord();
    return HexCoord(std::uint16_t(col), std::uint16_t(at.row));
}

// A hex is selected: the interface holds a record other than the one of hex (0, 0).
bool HexSelected() {
    const InterfaceState& ui = TheInterface();
    return ui.selectedHex != nullptr && ui.selectedHex != TheWorld().hexes;
}

// The news marker grid's bits of the selected hex (its low four bits mark news items).
bool SelectedHexHasNewsMarker() {
    const World& world = TheWorld();
    const std::int32_t index = world.simulation.cursorHex;
    return world.newsHexMarkers && index > 0 && index < world.HexCount() && (world.newsHexMarkers[index] & 0x0F) != 0;
}

// Whether the selected hex holds units, and how many of them are the local region's own live
// units (not facilities, not missiles, not destroyed, with a class); with no local region every
// such unit counts.
struct HexUnits {
    bool any = false;
    std::int32_t own = 0;
};
HexUnits CountUnitsOnSelectedHex() {
    World& world = TheWorld();
    HexUnits result;
    const std::int32_t index = world.simulation.cursorHex;
    if (!world.hexes || index <= 0 || index >= world.HexCount()) return result;
    const std::int32_t local = world.simulation.localSlot;
    std::lock_guard<std::recursive_mutex> chains(world.Lock(WorldLock::HexChains));
    for (const Unit* unit = FirstUnitOnHex(world, world.hexes[index]); unit; unit = NextUnitOnHex(*unit)) {
        result.any = true;
        if (unit->unitFlags & (kUnitFacility | kUnitDestroyed | kUnitMissile)) continue;
        if (unit->classId == 0) continue;
        if (local > 0 && unit->ownerSlot != local) continue;
        ++result.own;
    }
    return result;
}

void SelectAndHover(HexCoord hex) {
    Simulation& sim = TheWorld().simulation;
    sim.SelectHex(hex.x, hex.y);
    sim.HoverHex(hex.x, hex.y);
}

void HideCursorForDrag() {
    Application& app = TheApplication();
    if (!app.window) return;
    if (app.deviceCursor) app.HideDeviceCursor();
    else app.window->SetCursor(CursorShape::kNone);
}

void ShowCursorAfterDrag() {
    Application& app = TheApplication();
    if (!app.window) return;
    if (app.deviceCursor) app.ShowDeviceCursor();
    else app.window->SetCursor(app.currentCursor);
}

// A pan drag from (x, y), the cursor hidden while it runs.
void BeginPanDrag(MapView& view, std::int32_t x, std::int32_t y) {
    view.dragPanning = 1;
    view.dragMoved = 0;
    HideCursorForDrag();
    view.dragLastX = x;
    view.dragLastY = y;
}

// The end of a button's press on the map: the cursor freed and shown again after a pan drag.
void ReleaseMapButton(MapView& view) {
    view.ClipCursorToView(false);
    if (view.dragPanning) {
        view.dragPanning = 0;
        ShowCursorAfterDrag();
    }
}

}  // namespace

// ---- The game's services ----

bool MapInputServices::InterfaceBusy() { return TheInterface().busy != 0; }
bool MapInputServices::SelectionActive() { return TheGameUi().selectionActive != 0; }
std::int32_t MapInputServices::MapActionMode() { return TheGameUi().mapActionMode; }
bool MapInputServices::PlacementRunning() { return TheGameUi().placementActive != 0; }
std::int32_t MapInputServices::CurrentOrderKind() { return TheGameUi().chosenOrder; }
void MapInputServices::SelectUnitsAtHex() { TheInterface().SelectUnitsAtHex(); }
void MapInputServices::OrderSelectionAtHoveredHex(std::int32_t order, std::uint32_t packedHex) {
    TheInterface().OrderSelectionAtHoveredHex(order, packedHex);
}
void MapInputServices::PickUnitsAtHoveredHex() { TheInterface().PickUnitsAtHoveredHex(); }
void MapInputServices::ClearTargetList() { TheInterface().ClearTargetList(); }
void MapInputServices::ClearSelection() { TheInterface().ClearSelection(); }
void MapInputServices::ShowMapPopupMenu(std::int32_t x, std::int32_t y) { vt::ShowMapPopupMenu(x, y); }
void MapInputServices::ShowOrderPopupMenu(std::int32_t x, std::int32_t y) {
    OpenHapAt(kOrderPopupLayout, 0, x, y, kKeepCurrent, 0);
    FixLinkPathLooseEnd();
}
void MapInputServices::ApplyMapActionAtHex(std::uint32_t packedHex) { vt::ApplyMapActionAtHex(packedHex); }
void MapInputServices::CancelMapActionMode() { vt::CancelMapActionMode(); }
void MapInputServices::RefreshOpenScreen() { vt::RefreshOpenScreen(); }
void MapInputServices::OpenDepartment(std::int32_t department, std::int32_t subTab) {
    TheInterface().OpenDepartment(department, subTab);
}
void MapInputServices::HideAutoHidePanels() { vt::HideAutoHidePanels(0); }
void MapInputServices::ClosePopupMenus() { TheGameUi().ClosePopupMenus(0); }
void MapInputServices::EndTextEntry() { TheApplication().EndTextEntry(); }
void MapInputServices::MapEditorClickAtHex(std::int32_t dragging) { vt::MapEditorClickAtHex(dragging); }
bool MapInputServices::EditorPaintToolChosen() { return TheMapEditorBrush().tool == 0; }
void MapInputServices::SetEditorTerrain(std::int32_t terrain) {
    TheMapEditorBrush().terrainType = std::uint32_t(terrain);
    Simulation& sim = TheWorld().simulation;
    sim.editorTerrain = terrain;
    sim.hoverTerrain = terrain;
}

MapInputServices& TheMapInputServices() {
    static MapInputServices* game = new MapInputServices;  // outlives every screen
    return g_services ? *g_services : *game;
}

ScopedMapInputServices::ScopedMapInputServices(MapInputServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedMapInputServices::~ScopedMapInputServices() { g_services = previous_; }

// ---- The input ----

void MapView::ClipCursorToView(bool on) {
    Application& app = TheApplication();
    GameUi& ui = TheGameUi();
    if (app.window) {
        if (on) {
            const IntRect view{viewRect[0], viewRect[1], viewRect[2], viewRect[3]};
            app.ClipCursorTo(&view, 0);
        } else {
            app.ClipCursorTo(nullptr, 0);
        }
    }
    cursorClipped = on ? 1 : 0;
    // The boxes over the map must not catch the drag.
    HapObject::ChangeFlags(ui.fullScreenBox, ObFlag::OBF_NO_HIT, on);
    HapObject::ChangeFlags(ui.titleBox, ObFlag::OBF_NO_HIT, on);
}

void MapView::OnMapInput(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    MapInputServices& services = TheMapInputServices();
    Application& app = TheApplication();
    GameUi& ui = TheGameUi();
    World& world = TheWorld();
    Simulation& sim = world.simulation;
    const bool shift = app.KeyHeld(kVkShift);
    const bool ctrl = app.KeyHeld(kVkControl);

    // A ray parallel to the map plane meets it nowhere: the hex under the cursor is then the
    // hovered one, and the world point is not used.
    float pointX = 0.0f, pointY = 0.0f;
    const bool onPlane = UnprojectToWorld(float(x), float(y), pointX, pointY);
    const HexCoord pickedOnly = onPlane ? MapHexAt(pointX, pointY) : sim.viewHex;
    // A hex's marker layout under the mouse in the last frame stands for its hex.
    const HexCoord hex = ui.hoveredHudHex != 0 ? HexCoord::FromPacked(ui.hoveredHudHex) : pickedOnly;

    const std::uint32_t mode = GameUiMode();
    if (mode == kGameUiMenus) return;
    const bool editor = mode == kGameUiMapEditor;
    const bool game = mode == kGameUiRunning;

    switch (msg) {
        case kWmKeyDown: {
            const float step = shift ? 5.0f : 1.0f;
            if (wParam == kVkLeft) keyScrollX = -step;
            else if (wParam == kVkRight) keyScrollX = step;
            else if (wParam == kVkUp) keyScrollY = -step;
            else if (wParam == kVkDown) keyScrollY = step;
            return;
        }
        case kWmMouseMove: {
            if (dragPanning) {
                if (x == dragLastX && y == dragLastY) return;
                // The map follows the hand.
                const float z = Zoom();
                originX -= float(x - dragLastX) * z;
                originY -= float(y - dragLastY) * z;
                UpdateCamera();
                LayoutMinimap();  // the minimap's rectangle follows the camera
                if (wParam & kMkRButton) {
                    dragLastX = x;
                    dragLastY = y;
                } else if (app.window) {
                    // The middle button holds the cursor still while the map moves.
                    app.window->WarpCursor(dragLastX, dragLastY);
                }
                dragMoved = 1;
                minimapRedraw = 1;
                return;
            }
            bool hoverChanged = false;
            if (!(hex == sim.viewHex)) {
                sim.HoverHex(hex.x, hex.y);
                hoverChanged = true;
            }
            if (world.hexes && sim.viewHexIndex >= 0 && sim.viewHexIndex < world.HexCount())
                sim.hoverTerrain = world.hexes[sim.viewHexIndex].TerrainIndex();
            const bool leftHeld = (wParam & kMkLButton) != 0;
            if (editor) {
                // Painting by dragging: each new hex the held button reaches.
                if (leftHeld && cursorClipped && !(hex == sim.selectedHex)) {
                    sim.SelectHex(hex.x, hex.y);
                    services.MapEditorClickAtHex(1);
                }
                return;
            }
            if (leftHeld && cursorClipped && onPlane) {
                if (!rectSelecting && !placementActive &&
                    (std::fabs(pointX - rectStartX) > kRectangleStart || std::fabs(pointY - rectStartY) > kRectangleStart))
                    rectSelecting = 1;
                if (rectSelecting) {
                    rectWidth = pointX - rectStartX;
                    rectHeight = pointY - rectStartY;
                }
            }
            const std::int32_t actionMode = services.MapActionMode();
            if (actionMode >= 7 && actionMode <= 9) sim.SelectHex(sim.viewHex.x, sim.viewHex.y);
            if (hoverChanged && game) services.RefreshOpenScreen();
            return;
        }
        case kWmLButtonDown:
        case kWmLButtonDoubleClick: {
            const bool doubleClick = msg == kWmLButtonDoubleClick;
            if (doubleClick && game && services.SelectionActive()) services.OrderSelectionAtHoveredHex(0, 0);
            services.EndTextEntry();
            services.ClosePopupMenus();
            SelectAndHover(hex);
            if (!doubleClick) {
                ClipCursorToView(true);
                if (onPlane) {
                    rectStartX = pointX;
                    rectStartY = pointY;
                }
            }
            if (editor && !doubleClick && !ctrl) services.MapEditorClickAtHex(0);
            if (game) {
                if (services.MapActionMode() != 0) {
                    if (!ctrl) services.ApplyMapActionAtHex(sim.selectedHex.Packed());
                    // Mode 2 stays armed with the cursor held to the map.
                    if (services.MapActionMode() != 2) ClipCursorToView(false);
                } else if (services.SelectionActive()) {
                    if (!ctrl) {
                        if (PanelOption(Options::PanelFlag::bunitorderdef))
                            services.OrderSelectionAtHoveredHex(services.CurrentOrderKind(), sim.selectedHex.Packed());
                        else
                            services.ClearSelection();
                    }
                    ClipCursorToView(false);
                } else {
                    services.HideAutoHidePanels();
                }
                services.RefreshOpenScreen();
            }
            if (doubleClick && (editor || game)) {
                if (game) services.ClosePopupMenus();
                services.ClearTargetList();
                if (HexSelected()) services.PickUnitsAtHoveredHex();
            }
            return;
        }
        case kWmLButtonUp: {
            if (game && cursorClipped && !services.InterfaceBusy() && services.MapActionMode() == 0 &&
                !(services.SelectionActive() && !ctrl) && !services.PlacementRunning()) {
                HexUnits units;
                if (rectSelecting || SelectedHexHasNewsMarker()) {
                    services.SelectUnitsAtHex();
                } else if ((units = CountUnitsOnSelectedHex()).any && units.own > 0 &&
                           OverlayOption(Options::OverlayFlag::ovshowunits)) {
                    services.SelectUnitsAtHex();
                } else if (!PanelOption(Options::PanelFlag::brevmousebuts) && HexSelected()) {
                    services.ShowMapPopupMenu(x, y);
                }
            }
            rectSelecting = 0;
            ClipCursorToView(false);
            if (editor) minimapRedraw = 1;
            return;
        }
        case kWmRButtonDown:
        case kWmRButtonDoubleClick: {
            ClipCursorToView(true);
            services.EndTextEntry();
            services.ClosePopupMenus();
            SelectAndHover(hex);
            if (editor) {
                // The paint tool's eyedropper.
                const std::int32_t index = sim.cursorHex;
                if (services.EditorPaintToolChosen() && world.hexes && index >= 0 && index < world.HexCount())
                    services.SetEditorTerrain(world.hexes[index].TerrainIndex());
            } else if (game) {
                if (!services.PlacementRunning() && services.MapActionMode() == 0 && !services.SelectionActive() &&
                    PanelOption(Options::PanelFlag::bclickrmaptab) != ctrl)
                    services.OpenDepartment(0, 0);
                services.RefreshOpenScreen();
            }
            if (wParam & kMkRButton) BeginPanDrag(*this, x, y);
            return;
        }
        case kWmRButtonUp: {
            if (game && cursorClipped && !services.InterfaceBusy()) {
                if (services.SelectionActive()) {
                    if (!ctrl && !PanelOption(Options::PanelFlag::bunitorderdef))
                        services.OrderSelectionAtHoveredHex(services.CurrentOrderKind(), sim.selectedHex.Packed());
                    else if (HexSelected())
                        services.ShowOrderPopupMenu(x, y);
                } else if (services.MapActionMode() != 0) {
                    services.CancelMapActionMode();
                } else if (PanelOption(Options::PanelFlag::brevmousebuts) &&
                           PanelOption(Options::PanelFlag::bclickrmenu) != ctrl && !(dragPanning && dragMoved) &&
                           HexSelected()) {
                    // A click, not the end of a pan drag, opens the menu.
                    services.ShowMapPopupMenu(x, y);
                }
            }
            ReleaseMapButton(*this);
            return;
        }
        case kWmMButtonDown:
        case kWmMButtonDoubleClick:
            ClipCursorToView(true);
            services.EndTextEntry();
            services.ClosePopupMenus();
            BeginPanDrag(*this, x, y);
            return;
        case kWmMButtonUp:
            ReleaseMapButton(*this);
            return;
        case kWmMouseWheel: {
            const float delta = float(std::int16_t(wParam >> 16));
            zoomImpulse += PanelOption(Options::PanelFlag::brevwheelzoom) ? -delta : delta;
            return;
        }
        case kWmXButtonDown:
        case kWmXButtonDoubleClick:
            services.EndTextEntry();
            // The first extra button selects the hex under the cursor itself, past any marker.
            if (std::int32_t(wParam >> 16) == kFirstExtraButton && game && !services.SelectionActive()) {
                SelectAndHover(pickedOnly);
                services.RefreshOpenScreen();
            }
            return;
        default:
            return;
    }
}

}  // namespace vt
