// The plans of a region in the theatres and areas of the map (the 2-bit fields its computer
// player reads), a theatre shown on the map, the settings of a map marker taken into the marker
// panel, and one resource field cleared on every hex. The plans are the region's own planning
// state, written directly (one atomic step of the state byte); the resource fields are a rule of
// the World, which a running network game refuses to change on one machine only.
#include <cstdint>
#include <mutex>

#include "ai/hotspot.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "regions/offer_texts.h"
#include "regions/region.h"
#include "screens/actions/front_end_actions.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/map_edit_write.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "units/interface_handle.h"
#include "world/hex.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kResourceFields = 8;
constexpr std::uint16_t kFieldMask = 3;

// ---- Plans ----

// The object's value as a 2-bit field: a larger value would spill into the next field.
int FieldValue(const ActionContext& c) { return c.object->GetValue() & kFieldMask; }

// 0x8B6, 0x8B7: field k of the region's state byte in the area of the hex operand.
template <int kField>
void SetAreaPlan(ActionContext& c) {
    if (!c.hex || !c.region) return;
    TheatreArea& area = TheWorld().theatreAreas[c.hex->TheatreAreaIndex()];
    SetSlotStateField(area.slotStates[c.region->Slot()], kField, FieldValue(c));
}

// 0x8B8 to 0x8BB: field k of the region's state byte in the theatre of the hex operand.
template <int kField>
void SetTheatrePlan(ActionContext& c) {
    if (!c.hex || !c.region) return;
    Theatre& theatre = TheWorld().theatres[c.hex->Theatre()];
    SetSlotStateField(theatre.slotStates[c.region->Slot()], kField, FieldValue(c));
}

// 0xA5C: theatre `value`'s position selected and centred on, and the theatre chosen. The choice is
// made last: selecting a hex chooses the hex's theatre, and a theatre's position may lie outside it.
void ShowTheatre(ActionContext& c) {
    if (c.value < 0 || c.value >= kTheatreCount) return;
    const TheatreRefHex at = TheWorld().theatres[c.value].refHex;
    const std::uint32_t packed = std::uint32_t(std::uint16_t(at.x)) | std::uint32_t(std::uint16_t(at.y)) << 16;
    InterfaceState& ui = TheInterface();
    ui.SelectHexPacked(packed);
    MapView::CenterOnHex(packed);
    ui.selectedTheatre = c.value;
}

// ---- Markers ----

// OnChange 0xA68: the chosen row's hex word into the first context value; the local region's
// marker on that hex, when there is one, gives the marker panel its five settings.
void TakeMarkerSettings(ActionContext& c) {
    const std::int32_t word = c.listObject ? c.listObject->GetValue() : 0;
    c.context0 = word;
    const Hex* hex = ResolveHexWord(std::uint32_t(word));
    if (!hex) return;
    World& world = TheWorld();
    const std::uint32_t at = HexCoordOf(world, *hex).Packed();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    const Hotspot* marker = FindHotspotByPosition(world.simulation.localSlot, at);
    if (!marker) return;
    InterfaceState& ui = TheInterface();
    for (int k = 0; k < kHotspotSettings; ++k) ui.hotspotDefaults[k] = marker->settings[k];
}

// ---- Resources ----

// 0xA74: resource field `value` (0..7) emptied on every hex of the map.
void ClearResourceField(ActionContext& c) {
    if (c.value < 0 || c.value >= kResourceFields) return;
    const auto keep = std::uint16_t(~(kFieldMask << (2 * c.value)));
    RunMapEdit([keep] {
        World& world = TheWorld();
        if (!world.hexPopulation) return;
        const std::int32_t count = world.HexCount();
        for (std::int32_t i = 0; i < count; ++i) world.hexPopulation[i].resourceLevels &= keep;
    });
}

}  // namespace

void RegisterTheatrePlanActions(ActionTables& tables) {
    ActionTable& change = tables.change;
    change.Register(0x8B6, SetAreaPlan<0>);
    change.Register(0x8B7, SetAreaPlan<1>);
    change.Register(0x8B8, SetTheatrePlan<0>);
    change.Register(0x8B9, SetTheatrePlan<1>);
    change.Register(0x8BA, SetTheatrePlan<2>);
    change.Register(0x8BB, SetTheatrePlan<3>);
    change.Register(0xA68, TakeMarkerSettings);
    tables.click.Register(0xA5C, ShowTheatre);
    tables.click.Register(0xA74, ClearResourceField);
}

}  // namespace vt
