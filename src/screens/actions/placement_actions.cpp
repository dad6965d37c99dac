// The placement of a unit class, road or rail started from the panels, a facility of the selected
// hex picked by its slot, and the map moved to what a list row or a region names. A placement
// started here is completed by the map action mode when the player clicks the map: these codes
// post no command. Rows name units and hexes by their interface words, resolved at the click, so a
// row whose unit is gone since the list was filled does nothing.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/unit_action_support.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

// The panel double-click 0x09F brings out (and the ones it retracts with it).
constexpr std::int32_t kUnitsSidePanel = 4;
// The list a unit row's double-click chooses the unit's class in.
constexpr const char* kComponentList = "COMPONENTLIST";

// The id of the selected row of the event's list box: a unit class, a unit word or a hex word by
// the list; 0 without a list box or a selected row.
std::int32_t RowValue(const ActionContext& c) {
    if (!c.listObject || !c.listObject->NextSelectedRow(nullptr)) return 0;
    return c.listObject->GetValue();
}

// ---- Placement ----

// Click 0x0C3: the placement of the row's class armed, or, without a row, whatever mode is armed
// cancelled; the first context value remembers the row.
void PlaceRowClass(ActionContext& c) {
    const std::int32_t row = RowValue(c);
    if (row != 0) TheInterface().StartPlacement(std::uint32_t(row));
    else CancelMapActionMode();
    c.context0 = row;
}

// Change 0x0C3: the facility list's class surveyed (its instances and the best hex for one
// more) and marked on the map; no row cancels the mode first. The list's refresh selects its row
// again and tells it here: when the row is the one already marked, the survey's figures reach the
// objects refreshed after the list, and no further refresh is asked for, so that a shown list
// does not keep the screens refreshing every frame.
void SurveyRowFacilityClass(ActionContext& c) {
    const std::int32_t row = RowValue(c);
    const bool marked = row == c.context0 && TheMapView().placementClass == std::uint32_t(row);
    if (row == 0) CancelMapActionMode();
    const std::int32_t localSlot = TheWorld().simulation.localSlot;
    if (localSlot >= 0 && localSlot <= 0xFF) TheInterface().SurveyFacilityClass(std::uint8_t(localSlot), std::uint32_t(row));
    TheMapView().placementClass = std::uint32_t(row);
    c.context0 = row;
    if (marked) c.refresh = false;
}

// Clicks 0x0F6 and 0x0FA: the road or rail placement on while the toggle is on.
template <std::uint32_t kLinkClass>
void PlaceLink(ActionContext& c) {
    if (c.ObjectSelected()) TheInterface().StartPlacement(kLinkClass);
    else CancelMapActionMode();
}

// ---- Facilities and the map ----

// Click 0x058: facility slot obUdef (bounded to 0..6) of the selected hex picked; the slot is
// remembered even when nothing stands in it, and an empty slot leaves the picked facility.
void PickSelectedHexFacility(ActionContext& c) {
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    if (!ui.selectedHex || world.simulation.selectedHex == HexCoord()) return;
    const std::int32_t udef = c.object->obUdef;
    const auto slot = std::uint8_t(udef < 0 ? 0 : udef > kComplexSlot ? kComplexSlot : udef);
    if (LiveFacilityInSlot(world, *ui.selectedHex, slot)) ui.PickFacilityOfKind(slot);
    ui.pickedSlot = slot;
}

// The hex selected and the map centred on it; a hex off the map selects nothing and the camera
// stays where it is.
void SelectAndCentre(std::uint32_t packedHex) {
    TheInterface().SelectHexPacked(packedHex);
    const HexCoord selected = TheWorld().simulation.selectedHex;
    if (selected.Packed() == packedHex) MapView::CenterOnHex(packedHex);
}

// Click 0x061: the region's capital, as its pending copy has it, selected and shown.
void ShowRegionCapital(ActionContext& c) {
    if (!c.region) return;
    const std::uint32_t capital = c.region->pendingState.PackedCapital();
    if (capital != 0) SelectAndCentre(capital);
}

// Double-click 0x061: the map on the region's capital and the region chosen; another region's
// diplomacy pop-up opens when the option asks for it.
void ChooseRegionOnMap(ActionContext& c) {
    if (!c.region) return;
    c.region->CentreMapOnCapital();
    const std::int32_t slot = c.region->slotIndex;
    TheInterface().selectedRegionSlot = slot;
    if ((TheOptions().miscFlags & Options::MiscFlag::bdippopdclick) && slot != TheWorld().simulation.localSlot)
        TheEventServices().OpenLayoutAt("POP_DIP", kKeepCurrent, -1, -1, kKeepCurrent, 0);
}

// Double-click 0x019: the row's unit's class chosen in the screen's "COMPONENTLIST" (which tells
// its own list); a list without that class's row is left without a selection.
void ChooseRowUnitClass(ActionContext& c) {
    const Unit* unit = LiveUnitOfWord(std::uint32_t(RowValue(c)));
    if (!unit || !c.screen || !c.screen->root) return;
    auto* components = dynamic_cast<OBLISTBOX*>(c.screen->root->FindByName(kComponentList, -1));
    if (components) components->SelectRowById(std::int32_t(unit->classId), false, true, false);
}

// Double-clicks 0x056 and 0x32B: the row's hex selected and the map centred on it.
void ShowRowHex(ActionContext& c) {
    World& world = TheWorld();
    const Hex* hex = ResolveHexWord(std::uint32_t(RowValue(c)));
    if (hex) SelectAndCentre(HexCoordOf(world, *hex).Packed());
}

// Double-click 0x09F: the units side panel out (the panels it shares the edge with retract).
void BringOutUnitsPanel(ActionContext&) { TheInterface().SetPanelToggle(kUnitsSidePanel, 0); }

}  // namespace

void RegisterPlacementActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x058, PickSelectedHexFacility);
    click.Register(0x061, ShowRegionCapital);
    click.Register(0x0C3, PlaceRowClass);
    click.Register(0x0F6, PlaceLink<kRoadClass>);
    click.Register(0x0FA, PlaceLink<kRailClass>);

    tables.change.Register(0x0C3, SurveyRowFacilityClass);

    ActionTable& doubleClick = tables.doubleClick;
    doubleClick.Register(0x019, ChooseRowUnitClass);
    doubleClick.Register(0x056, ShowRowHex);
    doubleClick.Register(0x061, ChooseRegionOnMap);
    doubleClick.Register(0x09F, BringOutUnitsPanel);
    doubleClick.Register(0x32B, ShowRowHex);
}

}  // namespace vt
