// The map editor's tool panel: toggle buttons that switch the brush's flag bits and lists that
// choose the terrain, the resource field, the class to place and the unit to work on. These codes
// change the brush's settings only (and what the map view shows of them); the map's editor click
// paints with them (mapview/map_editor.cpp).
#include <algorithm>
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/unit_action_support.h"
#include "screens/events/action_context.h"
#include "screens/map_editor_brush.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

// The resource fields of a hex word: eight two-bit fields.
constexpr std::int32_t kResourceFields = 8;

void SetBrushFlag(std::uint32_t bit, bool on) {
    MapEditorBrush& brush = TheMapEditorBrush();
    if (on) brush.flags |= bit;
    else brush.flags &= ~bit;
}

// ---- Toggle buttons: the flag follows the button's state after the click ----

template <std::uint32_t kBit>
void FollowToggle(ActionContext& c) {
    SetBrushFlag(kBit, c.ObjectSelected());
}

// The two resource-change buttons that write their flag inverted: the button on means the bit off.
template <std::uint32_t kBit>
void FollowToggleInverted(ActionContext& c) {
    SetBrushFlag(kBit, !c.ObjectSelected());
}

// Value operand 1 switches the area byte's writing, any other the theatre byte's.
void FollowTheatreOrAreaToggle(ActionContext& c) {
    SetBrushFlag(c.value == 1 ? kBrushArea : kBrushTheatre, c.ObjectSelected());
}

// The resource-field brush, with the resources overlay shown while it is on so that the map shows
// what the brush changes.
void FollowResourceToggle(ActionContext& c) {
    const bool on = c.ObjectSelected();
    SetBrushFlag(kBrushField, on);
    std::uint32_t& overlays = TheOptions().overlayFlags;
    if (on) overlays |= Options::OverlayFlag::ovshowresources;
    else overlays &= ~std::uint32_t(Options::OverlayFlag::ovshowresources);
}

// ---- Lists: r is the selected row's obUdef, 0 without a selected row ----

std::int32_t SelectedRowValue(const ActionContext& c) {
    return c.listObject && c.listObject->selectedRow ? c.listObject->selectedRow->obUdef : 0;
}
bool HasSelectedRow(const ActionContext& c) { return c.listObject && c.listObject->selectedRow; }

// The class to place; a row that names no class in use places nothing. A placement under way on
// the map switches to the new class.
void ChoosePlacementClass(ActionContext& c) {
    const std::int32_t row = SelectedRowValue(c);
    const std::uint32_t classId = row > 0 && UnitClassAt(TheWorld(), row) ? std::uint32_t(row) : 0;
    TheMapEditorBrush().placementClass = classId;
    MapView& view = TheMapView();
    if (view.placementClass != 0) view.placementClass = classId;
}

// The unit of the editor's unit list to work on: the row's interface word while it names a live
// unit, none otherwise.
void ChoosePickedUnit(ActionContext& c) {
    const std::uint32_t word = std::uint32_t(SelectedRowValue(c));
    TheMapEditorBrush().pickedUnit = LiveUnitOfWord(word) ? word : 0;
}

// The placement switch: the map places the brush's class while it is on.
void SwitchPlacement(ActionContext& c) {
    TheMapView().placementClass = c.ObjectSelected() ? TheMapEditorBrush().placementClass : 0;
}

// The terrain types a hex can take: those the data loaded, within the hex's terrain bits.
std::int32_t PaintableTerrainCount() {
    const std::int32_t loaded = std::clamp(TheWorld().simulation.terrainCount, 0, kTerrainTypeCount);
    return std::min(loaded, std::int32_t(Hex::kTerrainIndexMask) + 1);
}

// Rows carry the terrain type + 1; a type the map cannot hold changes nothing.
void ChooseTerrain(ActionContext& c) {
    if (!HasSelectedRow(c)) return;
    const std::int32_t terrain = SelectedRowValue(c) - 1;
    if (terrain < 0 || terrain >= PaintableTerrainCount()) return;
    TheMapEditorBrush().terrainType = std::uint32_t(terrain);
    TheWorld().simulation.editorTerrain = terrain;
}

// Rows carry the field + 1, which is also what the resources overlay counts from.
void ChooseResourceField(ActionContext& c) {
    if (!HasSelectedRow(c)) return;
    const std::int32_t row = SelectedRowValue(c);
    if (row < 1 || row > kResourceFields) return;
    TheMapEditorBrush().resourceField = std::uint32_t(row - 1);
    TheMapView().resourceOverlayField = std::uint32_t(row);
}

}  // namespace

void RegisterBrushActions(ActionTables& tables) {
    tables.click.Register(0x040, FollowToggle<kBrushFillRequest>);
    tables.click.Register(0x042, FollowTheatreOrAreaToggle);
    tables.click.Register(0x048, FollowToggleInverted<kBrushFieldAtLeastOne>);
    tables.click.Register(0x049, FollowToggle<kBrushFieldRaise>);
    tables.click.Register(0x04A, FollowToggleInverted<kBrushFieldRaise>);
    tables.click.Register(0x04B, FollowToggle<kBrushTerrain>);
    tables.click.Register(0x04C, FollowToggle<kBrushLarge>);
    tables.click.Register(0x04E, FollowResourceToggle);
    tables.click.Register(0x050, FollowToggle<kBrushActive>);
    tables.click.Register(0x054, FollowToggle<kBrushOwner>);

    tables.change.Register(0x017, ChoosePlacementClass);
    tables.change.Register(0x019, ChoosePickedUnit);
    tables.change.Register(0x038, SwitchPlacement);
    tables.change.Register(0x046, ChooseTerrain);
    tables.change.Register(0x047, ChooseResourceField);
}

}  // namespace vt
