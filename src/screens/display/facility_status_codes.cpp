// The display codes of the land and production panels and the hex pop-ups: a facility's status
// icon, the garrison complex of a hex (its store, value and repair, and whether the player may see
// it), the hex's facility mark, the capital marker and population classes, product figures of a
// region and of a hex, the main product of a producing class, build-site marks, relation colours,
// the victory hex and place names.
//
// A code that reads the context hex hides or shows nothing without one. A product, threshold or
// theatre area that a layout value or an interface field names is bounded before it indexes its
// table: outside it nothing is shown. Facilities are read from the hex chains under their lock;
// what the simulation thread writes into them is read whole (`SharedRead`).
#include <cstdint>
#include <mutex>

#include "gui/hap_object.h"
#include "regions/region.h"
#include "regions/region_names.h"
#include "screens/display/display_refresh.h"
#include "screens/display/facility_code_support.h"
#include "screens/game_ui.h"
#include "screens/hex_name_text.h"
#include "screens/hex_production.h"
#include "screens/interface_state.h"
#include "screens/map_editor_brush.h"
#include "screens/popup_lists.h"
#include "screens/product_figures.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/hex_scan.h"
#include "sim/unit_cost.h"
#include "sim/visibility.h"
#include "sim/world_market.h"
#include "units/facility_list_state.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/checked_table.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }

// The garrison units a complex stores and releases.
constexpr std::uint32_t kGarrisonClass = 352;
constexpr std::int32_t kProducts = 11;
// A product record's flag bits the panels show.
constexpr std::uint32_t kProductMadeToday = 0x1;
constexpr std::uint32_t kProductShortToday = 0x2;
// The sight a hex of each visibility class gives away when its owner shares none with the player.
constexpr std::int32_t kClassSight[4] = {30, 60, 120, 240};
constexpr std::int32_t kFullSight = 255;
// The population classes' bounds: class i lies from entry i to entry i + 1 (class 7 has no top).
constexpr float kPopulationBounds[8] = {0.0f, 50000.0f, 100000.0f, 250000.0f,
                                        500000.0f, 1000000.0f, 5000000.0f, 10000000.0f};
constexpr std::int32_t kTopPopulationClass = 7;
// The relation colours of the option colours: own, allied, other, at war.
constexpr int kRelationColours = 20;
// Factor of the main product's figure (as the producing panels show it).
constexpr float kMainProductFactor = 1.0000001f;

const UnitClass* GarrisonClass() { return UnitClassAt(W(), kGarrisonClass); }

const Region* LocalRegion() { return W().localRegion; }

// The hex the unit stands on, or null.
const Hex* HexOfUnit(const Unit& unit) { return unit.IsPlaced() ? HexAt(W(), unit.x, unit.y) : nullptr; }

bool SameHex(const Hex* hex, std::uint32_t packed) {
    return hex && packed != 0 && HexCoordOf(W(), *hex).Packed() == packed;
}

// The region's capital as the player's screens know it: the pending copy for the local region,
// the confirmed copy for the others.
std::uint32_t CapitalOf(const Region& region) {
    const RegionState& state = &region == LocalRegion() ? region.pendingState : region.confirmedState;
    const std::int32_t width = W().hexes ? std::int32_t(W().mapHeader.width) : 0;
    if (width <= 0 || (state.capitalx == 0 && state.capitaly == 0)) return 0;
    return HexCoord(std::uint16_t(WrapHexColumn(state.capitalx, width)), std::uint16_t(state.capitaly)).Packed();
}

// What the panels read of a hex's complex, copied under the chain lock.
struct ComplexFigures {
    bool present = false;
    float stored = 0.0f;
    float repair = 0.0f;
    std::uint8_t missions = 0;
};

ComplexFigures ComplexOf(const Hex* hex) {
    ComplexFigures figures;
    if (!hex) return figures;
    std::lock_guard<std::recursive_mutex> chains(W().Lock(WorldLock::HexChains));
    const Unit* complex = LiveFacilityInSlot(W(), *hex, kComplexSlot);
    if (!complex) return figures;
    figures.present = true;
    figures.stored = SharedRead(complex->storedGarrison);
    figures.repair = SharedRead(complex->quality);
    figures.missions = SharedRead(complex->pendingOrder.missionCount);
    return figures;
}

// ---- The facility status icon ----

// The picture of each status.
constexpr std::int32_t kStatusFrames[7] = {3, 2, 0, 1, 5, 4, 0};
constexpr float kHeldShownBelow = 0.99f;

void ShowFacilityStatus(RefreshContext& c) {
    c.StateOnly();
    std::lock_guard<std::recursive_mutex> chains(W().Lock(WorldLock::HexChains));
    const Unit* unit = c.object->obUdefxc[1] != 0 ? c.ContextUnit() : nullptr;
    if (!unit && c.hex && c.id >= 0 && c.id <= kComplexSlot) unit = LiveFacilityInSlot(W(), *c.hex, std::uint8_t(c.id));
    if (!unit) {
        c.visible = false;
        return;
    }
    const int s = ShownUnitStatus(*unit, IsLiveFacility(*unit));
    const float strength = SharedRead(unit->strength);
    c.visible = s == 0 ? strength < 1.0f : s == 4 ? strength <= kHeldShownBelow : true;
    c.SetBitmapFrame(kStatusFrames[s]);
}

// ---- The garrison complex ----

float GarrisonSize(const UnitClass& garrison) { return DefaultUnitSize(garrison, W().worldMarket); }

void ShowGarrisonValue(RefreshContext& c) {
    const ComplexFigures complex = ComplexOf(c.hex);
    const UnitClass* garrison = GarrisonClass();
    if (!complex.present || !garrison || !c.region) return c.ShowFloat(0.0f);
    c.ShowFloat(GarrisonSize(*garrison) * complex.stored * float(garrison->personnel) * SharedRead(c.region->gdpc));
}

void ShowGarrisonUnitPrice(RefreshContext& c) {
    const UnitClass* garrison = GarrisonClass();
    if (!garrison) return c.ShowInt(0);
    c.ShowInt(std::int32_t(float(garrison->personnel) * GarrisonSize(*garrison)));
}

void ShowComplexRepair(RefreshContext& c) {
    const ComplexFigures complex = ComplexOf(c.hex);
    c.ShowFloat(complex.present ? complex.repair : 0.0f);
}

void ShowComplexStore(RefreshContext& c) {
    const ComplexFigures complex = ComplexOf(c.hex);
    if (!complex.present) return c.ShowInt(0);
    if (c.object->obUdef != 0) return c.ShowInt(std::int32_t(complex.stored + 0.8f));
    c.ShowInt(complex.missions);
}

// What the local player sees of the hex: its own hexes wholly; under fog of war the sight of the
// visibility map, no more than the hex's class gives away when its owner shares no sight.
std::int32_t SightOfHex(const Hex& hex) {
    const World& world = W();
    const Region* local = LocalRegion();
    std::int32_t v = kFullSight;
    if (world.visibilityMap && (world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar)) {
        v = SharedSightOfHex(world, local, HexIndexOf(world, hex));
        if (!local || !local->confirmedState.accessSets[3].Has(hex.ownerSlot)) {
            const std::int32_t cap = kClassSight[hex.hexFlags & Hex::kVisibilityClassMask];
            if (cap < v) v = cap;
        }
    }
    return v;
}

void ShowIfComplexSeen(RefreshContext& c) {
    c.StateOnly();
    if (!ComplexOf(c.hex).present) {
        c.visible = false;
        return;
    }
    if (c.hex->ownerSlot == W().simulation.localSlot) {
        c.visible = true;
        return;
    }
    const UnitClass* garrison = GarrisonClass();
    c.visible = SightOfHex(*c.hex) >= (garrison ? std::int32_t(garrison->signature) : 0);
}

void ShowIfHexHasFacility(RefreshContext& c) {
    c.StateOnly();
    if (!c.hex) {
        c.visible = false;
        return;
    }
    c.visible = ComplexOf(c.hex).present || (GameUiMode() != kGameUiMapEditor && c.hex->HasFacility());
}

// ---- Capital and population classes ----

void ShowIfCapital(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.hex && c.region && SameHex(c.hex, CapitalOf(*c.region));
}

void ShowPopulationClass(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t i = c.id;
    if (!c.hex || !c.region || i < 0 || i > kTopPopulationClass || SameHex(c.hex, CapitalOf(*c.region))) {
        c.visible = false;
        return;
    }
    const float v = ShownHexPopulation(*c.hex, PopulationGrouping::kMultiplyFirst);
    if (i >= 1 && v < kPopulationBounds[i]) c.visible = false;
    else c.visible = i >= kTopPopulationClass || v <= kPopulationBounds[i + 1];
}

// ---- Placement ----

void SelectIfRailPlaced(RefreshContext& c) {
    c.StateOnly();
    c.selected = TheMapEditorBrush().placementClass == kRailClass;
}

void ShowIfIndustryPlaced(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = TheGameUi().placementActive ? UnitClassAt(W(), TheMapEditorBrush().placementClass) : nullptr;
    const std::uint32_t f2 = cls ? cls->classFlags2 : 0;
    c.visible = GameUiMode() == kGameUiRunning && (f2 & UnitClass::ClassFlag2::industrial) &&
                !(f2 & (UnitClass::ClassFlag2::complex | UnitClass::ClassFlag2::city));
    if (!c.visible) return;
    HapObject::ChangeState(c.object, ObState::OBS_HIDDEN, false);
    if (c.screen) LayoutPopupListBoxes(*c.screen);
}

// ---- Products ----

// The record of product `index` of the context region, or null outside 0..10.
const ProductRecord* ProductOf(const RefreshContext& c, std::int64_t index) {
    if (!c.region || index < 0 || index >= kProducts) return nullptr;
    return &c.region->productRecords[index];
}

void ShowHexProduction(RefreshContext& c) {
    if (!c.hex) return c.Hide();
    c.ShowFloat(ComputeHexProduction(*c.hex, 0, c.id) / TheInterface().figureScale);
}

// What `made` takes of `input` a year.
void ShowMadeFrom(RefreshContext& c, const ProductRecord* made, std::int64_t input) {
    if (!made || input < 0 || input >= kProducts) return c.ShowNothing();
    c.ShowFloat(SharedRead(MadeFrom(*made)[input]) * 365.0f / TheInterface().figureScale);
}

void ShowInputOfSelected(RefreshContext& c) {
    ShowMadeFrom(c, ProductOf(c, c.id), TheInterface().selectedProductionItem);
}

bool ProductFlag(const RefreshContext& c, std::uint32_t bit) {
    const ProductRecord* product = ProductOf(c, c.id);
    return product && (SharedRead(product->flags) & bit);
}

void ShowSelectedMadeFromThis(RefreshContext& c) {
    ShowMadeFrom(c, ProductOf(c, TheInterface().selectedProductionItem), c.id);
    c.selected = ProductFlag(c, kProductShortToday);
}

template <const char* const* List>
void ShowProductWord(RefreshContext& c) {
    const char* word = c.id >= 0 && c.id < kProducts ? LocalizedText(*List, c.id) : nullptr;
    if (word) c.ShowText(word);
    else c.ShowEmptyText();
    c.selected = ProductFlag(c, kProductShortToday);
}

constexpr const char* kProductNames = "productsl";
constexpr const char* kProductUnits = "produnitss";

template <std::uint32_t Bit>
void ShowIfProductFlag(RefreshContext& c) {
    c.StateOnly();
    c.visible = ProductFlag(c, Bit);
}

// The product a producing class makes most of, or -1: the first of the largest positive outputs.
int MainProduct(const UnitClass* cls, float& amount) {
    amount = 0.0f;
    if (!cls || !(cls->classFlags2 & UnitClass::ClassFlag2::outputFacility) || !cls->outputTable) return -1;
    int p = -1;
    for (int k = 0; k < kProducts; ++k) {
        const float v = cls->outputTable->values[k];
        if (v > 0.0f && (p < 0 || v > amount)) {
            p = k;
            amount = v;
        }
    }
    return p;
}

void ShowMainProductOutput(RefreshContext& c) {
    float amount = 0.0f;
    const int p = MainProduct(c.unitClass, amount);
    if (p < 0) return c.Hide();
    const WorldMarket* market = W().worldMarket;
    c.visible = true;
    c.ShowFloat(amount * kMainProductFactor * (market ? market->products[p].wmnodeproduction : 0.0f));
}

void ShowMainProductUnit(RefreshContext& c) {
    float amount = 0.0f;
    const int p = MainProduct(c.unitClass, amount);
    c.visible = p >= 0;
    if (p < 0) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty(kProductUnits, p));
}

// ---- Build sites ----

// The region's chosen build hex of branch k (0..3), 0 outside them.
std::uint32_t BranchHex(const Region* region, std::int64_t k) {
    if (!region || k < 0 || k >= kHomeBases) return 0;
    return SharedRead(region->pendingState.homeBases[k]);
}

void ShowBuildSiteMark(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    const UnitClass* cls = unit && IsLiveFacility(*unit) ? UnitClassAt(W(), unit->classId) : nullptr;
    const int k = cls ? BuildBranchOfClass(*cls) : -1;
    c.visible = k >= 0 && !(SharedRead(unit->pendingOrder.orderState) & kOrderStateInactive) &&
                !(SharedRead(unit->confirmedOrder.orderState) & kOrderStateIncomplete) && c.id < kEdgeFacilitySlots;
    if (!c.visible) return;
    c.stateBit6 = SameHex(c.hex, BranchHex(c.region, k));
}

void ShowIfUnitOnBranchHex(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    const std::uint32_t chosen = BranchHex(c.region, TheInterface().defenceCategory);
    c.visible = unit && chosen != 0 && unit->PackedPosition() == chosen;
}

// ---- Owners, relations, the victory hex and place names ----

void ShowIfHexOwned(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.hex && c.hex->ownerSlot > 0;
    HapObject::ChangeState(c.object, ObState::OBS_HIDDEN, !c.visible);
    if (c.screen) LayoutPopupListBoxes(*c.screen);
}

void ShowOwnerRelationColour(RefreshContext& c) {
    c.StateOnly();
    if (!c.hex || !c.region) return;
    const std::uint8_t owner = c.hex->ownerSlot;
    int relation = 2;
    if (owner == c.regionSlot) relation = 0;
    else if (c.region->pendingState.alliedSet.Has(owner)) relation = 1;
    else if (c.region->pendingState.atWarSet.Has(owner)) relation = 3;
    c.SetOwnColour(TheOptions().optioncolors[kRelationColours + relation]);
}

const Hex* VictoryHex() {
    const HexCoord at = W().simulation.victoryHex;
    return at == HexCoord() ? nullptr : HexAt(W(), at.x, at.y);
}

void ShowVictoryHexName(RefreshContext& c) {
    const bool none = W().simulation.victoryHex == HexCoord();
    c.selected = none;
    const Hex* hex = VictoryHex();
    if (hex) c.ShowOwnedText(FormatHexNameText(W(), *hex));
    else c.ShowEmptyText();
}

void ShowIfVictoryHex(RefreshContext& c) {
    c.StateOnly();
    c.visible = !(W().simulation.victoryHex == HexCoord());
}

void ShowPlaceName(RefreshContext& c, std::int64_t areaIndex) {
    const TheatreArea* area = CheckedEntry(W().theatreAreas, areaIndex);
    if (!area) return c.ShowEmptyText();
    c.ShowOwnedText(FormatHexPlaceName(*area));
}

void ShowAreaPlaceName(RefreshContext& c) {
    if (!c.hex || c.id < 0 || c.id >= kAreasPerTheatre) return c.ShowEmptyText();
    ShowPlaceName(c, std::int64_t(c.hex->Theatre()) * kAreasPerTheatre + c.id);
}

void ShowHexPlaceName(RefreshContext& c) {
    if (!c.hex) return c.ShowEmptyText();
    ShowPlaceName(c, c.hex->TheatreAreaIndex());
}

}  // namespace

int ShownUnitStatus(const Unit& unit, bool live) {
    const std::uint32_t flags = SharedRead(unit.pendingOrder.orderFlags);
    const std::uint32_t state = SharedRead(unit.pendingOrder.orderState);
    const bool held = (flags & kOrderFlagHold) != 0;
    if (live && !(state & kOrderStateInactive) && !IsCarried(unit)) return held ? 4 : 0;
    if (flags & kOrderFlagStandDown) return 3;
    const bool building = (state & kOrderStateIncomplete) && (flags & kOrderFlagCountedAtComplex);
    if (held && building) return 5;
    const Hex* hex = HexOfUnit(unit);
    if (hex && hex->spreadLevel == 0) return building ? 6 : 1;
    return building ? 2 : 1;
}

void RegisterFacilityStatusCodes(DisplayCodeTable& table) {
    table.Register(1524, ShowFacilityStatus);
    table.Register(1610, NeedsRegion<ShowGarrisonValue>);
    table.Register(1611, ShowGarrisonUnitPrice);
    table.Register(1612, ShowComplexRepair);
    table.Register(1684, SelectIfRailPlaced);
    table.Register(1817, ShowIfCapital);
    table.Register(1868, NeedsRegion<ShowInputOfSelected>);
    table.Register(1869, ShowProductWord<&kProductNames>);
    table.Register(1870, NeedsRegion<ShowSelectedMadeFromThis>);
    table.Register(1871, ShowProductWord<&kProductUnits>);
    table.Register(1872, ShowIfComplexSeen);
    table.Register(1873, ShowComplexStore);
    table.Register(1905, ShowMainProductOutput);
    table.Register(1906, ShowMainProductUnit);
    table.Register(1938, ShowIfProductFlag<kProductShortToday>);
    table.Register(1939, ShowIfProductFlag<kProductMadeToday>);
    table.Register(1941, ShowHexProduction);
    table.Register(1943, ShowIfIndustryPlaced);
    table.Register(1970, ShowBuildSiteMark);
    table.Register(1971, ShowIfUnitOnBranchHex);
    table.Register(1982, ShowIfHexHasFacility);
    table.Register(1996, ShowVictoryHexName);
    table.Register(1998, ShowIfVictoryHex);
    table.Register(2000, ShowIfHexOwned);
    table.Register(2117, ShowOwnerRelationColour);
    table.Register(2118, ShowPopulationClass);
    table.Register(2126, ShowAreaPlaceName);
    table.Register(2129, ShowHexPlaceName);
    table.Register(2167, ShowHexPlaceName);
}

}  // namespace vt
