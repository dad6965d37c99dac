// What the map's input asks of the game screens: the state of the selection and the map action
// modes it reads, and the selection, order, pop-up and editor operations a click hands over to.
// The game's own services read the controller and the interface state and call the screens;
// tests install recording doubles with ScopedMapInputServices. Everything here runs on the window
// thread; none of it takes the simulation-step lock.
#pragma once

#include <cstdint>

namespace vt {

class MapInputServices {
public:
    virtual ~MapInputServices() = default;

    // ---- What the input reads ----
    // The interface refuses clicks on the map (InterfaceState::busy).
    virtual bool InterfaceBusy();
    // A unit selection is active and waits for its order target.
    virtual bool SelectionActive();
    // The map action mode: 0 none, 1..9.
    virtual std::int32_t MapActionMode();
    // A unit or facility class is being placed.
    virtual bool PlacementRunning();
    // The order kind a click gives the selection.
    virtual std::int32_t CurrentOrderKind();

    // ---- What a click hands over ----
    virtual void SelectUnitsAtHex();
    virtual void OrderSelectionAtHoveredHex(std::int32_t order, std::uint32_t packedHex);
    // Fills the target list of the right-click pop-up from the selected hex (emptied first).
    virtual void PickUnitsAtHoveredHex();
    virtual void ClearTargetList();
    virtual void ClearSelection();
    // The map's pop-up menu at (x, y) in window pixels.
    virtual void ShowMapPopupMenu(std::int32_t x, std::int32_t y);
    // The order pop-up of a selection at (x, y); the link path's loose end stops following the
    // hovered hex.
    virtual void ShowOrderPopupMenu(std::int32_t x, std::int32_t y);
    virtual void ApplyMapActionAtHex(std::uint32_t packedHex);
    virtual void CancelMapActionMode();
    virtual void RefreshOpenScreen();
    virtual void OpenDepartment(std::int32_t department, std::int32_t subTab);
    virtual void HideAutoHidePanels();
    virtual void ClosePopupMenus();
    virtual void EndTextEntry();
    // The editor's tool at the selected hex; `dragging` 1 for a drag onto a new hex.
    virtual void MapEditorClickAtHex(std::int32_t dragging);
    // The editor's paint tool takes the terrain of a right-clicked hex as its terrain; false when
    // another tool is chosen.
    virtual bool EditorPaintToolChosen();
    virtual void SetEditorTerrain(std::int32_t terrain);
};

MapInputServices& TheMapInputServices();

class ScopedMapInputServices {
public:
    explicit ScopedMapInputServices(MapInputServices& services);
    ~ScopedMapInputServices();
    ScopedMapInputServices(const ScopedMapInputServices&) = delete;
    ScopedMapInputServices& operator=(const ScopedMapInputServices&) = delete;

private:
    MapInputServices* previous_;
};

}  // namespace vt
