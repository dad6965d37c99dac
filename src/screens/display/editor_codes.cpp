// The display codes of the map editor and the hex inspector: the fields of one map hex (owner,
// claim, presence, level, spread, population, terrain, the 2-bit resource fields, movement and
// defence values), the editor's lists (build classes, the facilities of the hovered and of the
// selected hex, the terrain types, the land sites) and the brush's switches.
//
// Inspecting a hex loads it into the brush: codes 25, 65, 131, 132 and 133 write the facility
// slots, the theatre or area, the owner, the presence byte and the claim as they show them, so the
// next stroke paints what the player looked at. A code that reads the context hex shows nothing
// without one unless its row says otherwise. Values a layout gives (the context id, obUdef) index
// a table only through a check; outside it the slider shows 0.
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "regions/region.h"
#include "screens/display/brush_switch_codes.h"
#include "screens/display/display_refresh.h"
#include "screens/display/facility_code_support.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_editor_brush.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/hex_scan.h"
#include "units/hex_chain.h"
#include "units/hex_path_finder.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/checked_table.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }

// Map header flag 0x1 (code 15).
constexpr std::uint32_t kMapFlagShown = 0x1;
// The build-class list of the editor: every class with the list cheat, else the editor's set.
constexpr std::uint32_t kEditorFilterEvery = 0x41;
constexpr std::uint32_t kEditorFilter = 0x11;
constexpr const char* kEditorClassHeader = "ME_P3_1_LB1";
constexpr std::int32_t kFacilitySlots = 7;
constexpr std::int32_t kHexNameChars = 47;
// The level in the high nibble of the neighbour byte: 240 is the full (special) level.
constexpr float kFullLevel = 240.0f;
constexpr float kSpreadScale = 0.004f;
constexpr float kPopulationSliderMax = 20000000.0f;
constexpr float kPopulationSliderExponent = 3.0f;
constexpr std::int32_t kTerrainFrames = 15;
constexpr std::int32_t kResourceFields = 8;
constexpr float kResourceSliderMax = 3.0f;
constexpr std::int32_t kMovementSliderMax = 14;
constexpr float kDefenceSliderMax = 4.0f;
constexpr float kLeastDefenceShown = 0.3f;
// The hex's weather bits: both of the low pair mark a closed hex.
constexpr std::uint8_t kWeatherClosed = 0x3;
constexpr std::int32_t kShelteredAttack = 1;  // the attack kind a sheltering complex triples

// ---- The hex ----

float HexLevel(const Hex& hex) {
    const float level = float(hex.neighbourFlags & Hex::kLoyaltyMask) / kFullLevel;
    return level > 1.0f ? 1.0f : level;
}

float HexSpread(const Hex& hex) {
    const float spread = float(hex.spreadLevel) * kSpreadScale;
    return spread > 1.0f ? 1.0f : spread;
}

const HexWord* WordOfHex(const Hex& hex) {
    const std::int32_t index = HexIndexOf(W(), hex);
    return index >= 0 && W().hexPopulation ? &W().hexPopulation[index] : nullptr;
}

// The hex's people: the population word, and in a game its share of the owner's people that no
// hex holds as well.
float HexPopulation(const Hex& hex) { return ShownHexPopulation(hex, PopulationGrouping::kDivideFirst); }

const TerrainType* TerrainOf(const Hex& hex) {
    return W().terrainTypes ? &W().terrainTypes[hex.TerrainIndex()] : nullptr;
}

const char* TerrainName(const Hex& hex) {
    const TerrainType* terrain = TerrainOf(hex);
    return terrain && terrain->name ? terrain->name.get() : "";
}

void ShowHexName(RefreshContext& c) {
    if (!c.hex) return c.ShowNothing();
    static char name[kHexNameChars + 1];
    c.hex->CopyName(name, sizeof name);
    c.ShowText(name);
}

void ShowHexPosition(RefreshContext& c) {
    static char at[32];
    if (!c.hex) return c.ShowEmptyText();
    const HexCoord coord = HexCoordOf(W(), *c.hex);
    std::snprintf(at, sizeof at, "%4d, %4d", std::int32_t(coord.x), std::int32_t(coord.y));
    c.ShowText(at);
}

void ShowTerrainName(RefreshContext& c) {
    if (!c.hex) return c.ShowNothing();
    c.ShowText(TerrainName(*c.hex));
}

void ShowTerrainBox(RefreshContext& c) {
    c.visible = c.hex != nullptr;
    if (!c.hex) return c.ShowNothing();
    const char* name = TerrainName(*c.hex);
    c.ShowText(name);
    if (c.bitmap) {
        c.SetBitmapFrame(c.hex->terrainByte % kTerrainFrames);
        HapObject::SetToolTip(c.object, name, 0);
    }
}

void ShowIfHighGround(RefreshContext& c) {
    c.StateOnly();
    if (c.hex) c.visible = (c.hex->terrainByte & Hex::kHighGround) != 0;
}

void ShowIfSheltered(RefreshContext& c) {
    c.StateOnly();
    if (!c.hex) return;
    const bool weather = (W().gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) &&
                         (c.hex->weatherFlags & kWeatherClosed) == kWeatherClosed;
    c.visible = (c.hex->hexFlags & Hex::kSheltered) || weather;
}

template <bool Slider>
void ShowLevel(RefreshContext& c) {
    if (Slider) {
        c.StateOnly();
        c.SetSliderRange(1.0f, c.hex ? HexLevel(*c.hex) : 0.0f);
        return;
    }
    if (!c.hex) return c.ShowNothing();
    c.ShowFloat(HexLevel(*c.hex));
}

template <bool Slider>
void ShowSpread(RefreshContext& c) {
    if (Slider) {
        c.StateOnly();
        c.SetSliderRange(1.0f, c.hex ? HexSpread(*c.hex) : 0.0f);
        return;
    }
    if (!c.hex) return c.ShowNothing();
    c.ShowFloat(HexSpread(*c.hex));
}

void ShowPopulation(RefreshContext& c) {
    if (!c.hex) return c.ShowNothing();
    c.ShowFloat(HexPopulation(*c.hex));
}

void ShowPopulationSlider(RefreshContext& c) {
    c.StateOnly();
    if (!c.slider) return;
    c.slider->SetExpNum(kPopulationSliderExponent);
    c.SetSliderRange(kPopulationSliderMax, c.hex ? HexPopulation(*c.hex) : 0.0f);
}

void ShowOwner(RefreshContext& c) {
    if (!c.hex) return c.ShowNothing();
    c.ShowInt(c.hex->ownerSlot);
}

void ShowPresence(RefreshContext& c) {
    if (!c.hex) return c.ShowNothing();
    c.ShowInt(c.hex->presenceBits);
}

// The inspector's owner, presence and claim, loaded into the brush as they are shown.
void ShowOwnerIntoBrush(RefreshContext& c) {
    if (!c.hex) return c.ShowNothing();
    TheMapEditorBrush().ownerValue = c.hex->ownerSlot;
    c.ShowInt(c.hex->ownerSlot);
}

void ShowPresenceIntoBrush(RefreshContext& c) {
    if (!c.hex) return c.ShowNothing();
    TheMapEditorBrush().blockValue = c.hex->presenceBits;
    c.ShowInt(c.hex->presenceBits);
}

void ShowClaimIntoBrush(RefreshContext& c) {
    if (!c.hex) return c.ShowNothing();
    TheMapEditorBrush().claimValue = c.hex->claimSlot;
    c.ShowInt(c.hex->claimSlot);
}

void ShowTheatreOrAreaIntoBrush(RefreshContext& c) {
    if (!c.hex) return c.ShowNothing();
    MapEditorBrush& brush = TheMapEditorBrush();
    if (c.id == 1) {
        brush.areaValue = std::uint32_t(c.hex->Area());
        c.ShowInt(c.hex->Area());
    } else {
        brush.theatreValue = std::uint32_t(c.hex->Theatre());
        c.ShowInt(c.hex->Theatre());
    }
}

void ShowResourceField(RefreshContext& c) {
    c.StateOnly();
    if (!c.slider) return;
    const HexWord* word = c.hex ? WordOfHex(*c.hex) : nullptr;
    const std::int32_t level = word && c.id >= 0 && c.id < kResourceFields ? word->ResourceLevel(c.id) : 0;
    c.SetSliderRange(kResourceSliderMax, float(level));
    c.slider->SetTabSizeFromValue(0.0f);
}

// The hex's complex, when one stands on it.
const Unit* ComplexOf(const Hex& hex) { return LiveFacilityInSlot(W(), hex, kComplexSlot); }

// The step value of movement class `column` on the hex: the terrain's, lowered to what the hex's
// complex lends that class.
std::int32_t MovementValue(const Hex& hex, std::int32_t column) {
    const TerrainType* terrain = TerrainOf(hex);
    if (!terrain || column < 0 || column >= std::int32_t(std::size(terrain->classValues))) return 0;
    std::int32_t value = terrain->classValues[column];
    const Unit* complex = ComplexOf(hex);
    const UnitClass* cls = complex ? UnitClassAt(W(), complex->classId) : nullptr;
    const std::int32_t lent = cls ? LentStepValue(*cls, column) : 0;
    if (lent != 0) value = CheaperStepValue(value, lent);
    return value;
}

void ShowMovementValue(RefreshContext& c) {
    c.StateOnly();
    if (!c.slider) return;
    c.slider->slideBar.imax = kMovementSliderMax;
    c.slider->ScaleMaximum();
    c.slider->SetPositionFromInt(c.hex ? MovementValue(*c.hex, c.id) : 0);
}

// The defence value against attack kind `kind` on the hex: the terrain's, at least what a complex
// in service gives, doubled on wet or snowy ground under the weather rule.
float DefenceValue(const Hex& hex, std::int32_t kind) {
    const TerrainType* terrain = TerrainOf(hex);
    if (!terrain || kind < 0 || kind >= std::int32_t(std::size(terrain->defenceFactors))) return 0.0f;
    float value = terrain->defenceFactors[kind];
    const Unit* complex = ComplexOf(hex);
    const UnitClass* cls = complex ? UnitClassAt(W(), complex->classId) : nullptr;
    if (cls && !(complex->pendingOrder.orderState & kOrderStateInactive) && !IsCarried(*complex)) {
        float own = float(cls->defenceValues[kind]);
        if (kind == kShelteredAttack && (cls->classFlags2 & UnitClass::ClassFlag2::sheltering)) own *= 3.0f;
        if (own > value) value = own;
    }
    const bool weather = (W().gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) != 0;
    if (weather && (hex.weatherFlags & (Hex::kSnowCover | Hex::kWetGround))) value *= 2.0f;
    return value < kLeastDefenceShown ? 1.0f : value;
}

void ShowDefenceValue(RefreshContext& c) {
    c.StateOnly();
    const TerrainType* terrain = c.hex ? TerrainOf(*c.hex) : nullptr;
    const bool known = terrain && c.id >= 0 && c.id < std::int32_t(std::size(terrain->defenceFactors));
    c.SetSliderRange(kDefenceSliderMax, known ? DefenceValue(*c.hex, c.id) : 0.0f);
}

// ---- The brush's switches ----

void SelectIfTheatreOrAreaPainted(RefreshContext& c) {
    c.StateOnly();
    c.selected = (TheMapEditorBrush().flags & (c.id == 1 ? kBrushArea : kBrushTheatre)) != 0;
}

void SelectIfMapFlag(RefreshContext& c) {
    c.StateOnly();
    c.selected = c.id == 1 ? (TheOptions().cheatFlags & Options::CheatFlag::noTerrainMeshes) != 0 : (W().mapHeader.flags & kMapFlagShown) != 0;
}

// ---- The editor's lists ----

void FillEditorClassList(RefreshContext& c) {
    if (!c.list) return;
    InterfaceState& ui = TheInterface();
    c.list->listFilter = (TheOptions().cheatFlags & Options::CheatFlag::listDisplayStyle) ? kEditorFilterEvery : kEditorFilter;
    ui.contextRegionSlot = ui.selectedHex ? ui.selectedHex->ownerSlot : 0;
    if (!c.list->headerScreen) c.list->headerScreen = FindHap(kEditorClassHeader);
    ui.FillFacilityClassList(c.list, 1);
}

// Rebuilds the list with one text row per live facility of the hex (the class name, "--" for a
// class without one), each row naming its unit by interface word; with `slots`, each facility's
// word goes into its slot of the brush as well. The selection and the scroll stay.
void FillFacilityRows(OBLISTBOX& list, const Hex& hex, std::uint32_t* slots) {
    World& world = W();
    list.SaveSelection();
    list.Clear(true);
    {
        std::lock_guard<std::recursive_mutex> chains(world.Lock(WorldLock::HexChains));
        for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
            if (!IsLiveFacility(*u)) continue;
            const UnitClass* cls = UnitClassAt(world, u->classId);
            const char* name = cls && !StrEmpty(cls->name) ? cls->name.get() : "--";
            const std::uint32_t word = UnitInterfaceWord(u);
            list.AddTextRow(name, std::int32_t(word), 0, 0, false, false, true, nullptr);
            if (slots) slots[u->facilitySlot < kFacilitySlots ? u->facilitySlot : kFacilitySlots - 1] = word;
        }
    }
    list.StackRows();
    list.RestoreSelection(false);
}

void FillHoveredFacilities(RefreshContext& c) {
    if (!c.list) return;
    const Hex* hex = TheInterface().hoveredHex;
    if (!hex) return c.list->Clear(false);
    FillFacilityRows(*c.list, *hex, nullptr);
}

void FillSelectedFacilities(RefreshContext& c) {
    MapEditorBrush& brush = TheMapEditorBrush();
    for (std::uint32_t& slot : brush.slotUnits) slot = 0;
    if (!c.list) return;
    const Hex* hex = TheInterface().selectedHex;
    if (!hex) return c.list->Clear(false);
    if (brush.flags & kBrushStepFacilityList) {
        c.list->SelectNextRow();
        brush.flags &= ~kBrushStepFacilityList;
    }
    FillFacilityRows(*c.list, *hex, brush.slotUnits);
    if (!c.list->NextSelectedRow(nullptr)) c.list->SelectFirstRow();
}

void SelectBrushTerrain(RefreshContext& c) {
    if (!c.list) return;
    c.list->SelectRowById(std::int32_t(TheMapEditorBrush().terrainType + 1), false, true, false);
}

void FillLandSites(RefreshContext& c) {
    if (!c.list) return;
    InterfaceState& ui = TheInterface();
    if (!ui.selectedHex || W().simulation.selectedHex == HexCoord()) return c.list->Clear(false);
    ui.FillLandPanelLists(c.list, ui.selectedHex->ownerSlot, -1, 1);
}

// ---- Facility slots ----

void ShowBrushSlotIcon(RefreshContext& c) {
    c.StateOnly();
    const MapEditorBrush& brush = TheMapEditorBrush();
    std::int32_t s = c.object->obUdef;
    s = s < 0 ? 0 : s > kFacilitySlots - 1 ? kFacilitySlots - 1 : s;
    if (const Unit* unit = ResolveUnitWord(brush.slotUnits[s]))
        SetRowUnitClassIcon(c.object, std::int32_t(unit->classId), UnitClassAt(W(), unit->classId));
    const Unit* picked = ResolveUnitWord(brush.pickedUnit);
    c.selected = picked && picked->facilitySlot == s;
}

void ShowFacilityInSlotIcon(RefreshContext& c) {
    c.StateOnly();
    const Unit* facility =
        c.hex && c.id >= 0 && c.id < kFacilitySlots ? LiveFacilityInSlot(W(), *c.hex, std::uint8_t(c.id)) : nullptr;
    c.visible = facility != nullptr;
    if (facility) SetRowUnitClassIcon(c.object, std::int32_t(facility->classId), UnitClassAt(W(), facility->classId));
    c.selected = c.id == TheInterface().pickedSlot;
}

}  // namespace

void RegisterEditorCodes(DisplayCodeTable& table) {
    table.Register(15, SelectIfMapFlag);
    table.Register(23, FillEditorClassList);
    table.Register(24, FillHoveredFacilities);
    table.Register(25, FillSelectedFacilities);
    table.Register(26, ShowHexName);
    table.Register(44, ShowHexPosition);
    table.Register(57, ShowBrushSlotIcon);
    table.Register(64, SelectIfBrushFlag<kBrushFillRequest>);
    table.Register(65, ShowTheatreOrAreaIntoBrush);
    table.Register(66, SelectIfTheatreOrAreaPainted);
    table.Register(70, SelectBrushTerrain);
    table.Register(72, SelectIfBrushFlag<kBrushFieldAtLeastOne, false>);
    table.Register(73, SelectIfBrushFlag<kBrushFieldRaise>);
    table.Register(74, SelectIfBrushFlag<kBrushFieldRaise, false>);
    table.Register(75, SelectIfBrushFlag<kBrushTerrain>);
    table.Register(76, SelectIfBrushFlag<kBrushLarge>);
    table.Register(77, ShowTerrainName);
    table.Register(78, SelectIfBrushFlag<kBrushField>);
    table.Register(80, SelectIfBrushFlag<kBrushActive>);
    table.Register(84, SelectIfBrushFlag<kBrushOwner>);
    table.Register(86, FillLandSites);
    table.Register(88, ShowFacilityInSlotIcon);
    table.Register(107, ShowLevel<true>);
    table.Register(108, ShowPopulation);
    table.Register(109, ShowOwner);
    table.Register(110, ShowPresence);
    table.Register(111, ShowLevel<false>);
    table.Register(112, ShowSpread<false>);
    table.Register(113, ShowSpread<true>);
    table.Register(114, ShowPopulationSlider);
    table.Register(115, ShowTerrainBox);
    table.Register(117, ShowIfHighGround);
    table.Register(118, ShowIfSheltered);
    table.Register(119, ShowResourceField);
    table.Register(121, ShowMovementValue);
    table.Register(122, ShowDefenceValue);
    table.Register(131, ShowOwnerIntoBrush);
    table.Register(132, ShowPresenceIntoBrush);
    table.Register(133, ShowClaimIntoBrush);
}

}  // namespace vt
