// Building a facility on a hex: the slot it takes, the complex and prerequisites it orders, the
// terrain it needs, the check-only questions of the panels and the computer players, and the new
// unit with its construction state.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "mapview/map_view.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim/facility_step.h"
#include "sim/game_command.h"
#include "sim/simulation_services.h"
#include "sim/world_market.h"
#include "units/facility_rules.h"
#include "units/hex_chain.h"
#include "units/hex_unit_owners.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/hex_geometry.h"
#include "world/hex_terrain.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using ClassFlag2 = UnitClass::ClassFlag2;

constexpr int kOrdinarySlots = 6;
constexpr int kProducts = 11;
constexpr std::uint8_t kUndevelopedBelow = 2;

// News to the builder: a facility is ordered at a hex; and the interface sound of the order.
constexpr std::uint32_t kNewsFacilityOrdered = 133;
// The order mark over the hex where the local player ordered a facility.
constexpr std::uint32_t kOrderMarkFirstFrame = 24;
constexpr std::uint32_t kOrderMarkFrames = 8;
constexpr std::uint32_t kOrderMarkPeriod = 40;  // ms a frame
constexpr std::uint32_t kOrderMarkColour = 0x9F0000FFu;
constexpr std::int32_t kFacilityOrderedSound = 10;
constexpr float kUiSoundVolume = -1.0f;  // the options' interface volume, silent when muted

// The complex a facility of these complex kinds (UnitClass::complexKinds) orders on a hex without
// one, in the order the kinds are tested.
struct ComplexChoice {
    std::uint8_t kind;
    std::uint32_t classId;
};
constexpr ComplexChoice kComplexChoices[] = {{0x8, 21004}, {0x4, 21006}, {0x2, 21003}, {0x1, 21002}};
constexpr std::uint8_t kOffshoreComplexKind = 0x8;

bool IsComplexClass(const UnitClass& c, std::uint32_t id) {
    return (c.classFlags2 & ClassFlag2::complex) || id == kLinkComplexClass;
}

std::uint32_t ComplexClassFor(std::uint8_t kinds) {
    for (const ComplexChoice& choice : kComplexChoices)
        if (kinds & choice.kind) return choice.classId;
    return 0;
}

bool HasWaterNeighbour(const World& world, HexCoord at) {
    if (!world.terrainTypes) return false;
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const HexCoord n = HexNeighbour(map, at, d);
        if (n == HexCoord()) continue;
        if (world.terrainTypes[world.hexes[map.IndexOf(n)].TerrainIndex()].IsWater()) return true;
    }
    return false;
}

// The terrain rule for the hex's complex class K: off land only a complex that can stand in water
// (it lends rail passage, is a linear work or an offshore kind); on land never an offshore one.
bool ComplexFitsTerrain(const World& world, const Hex& hex, const UnitClass& k) {
    const bool offshore = (k.complexKinds & kOffshoreComplexKind) != 0;
    if (!IsLandHex(world, hex)) return k.railPassageCost != 0 || (k.classFlags2 & ClassFlag2::linear100) || offshore;
    return !offshore;
}

// Whether an output facility of class `c` would add anything the hex does not already make up to
// its caps: the outputs of the hex's live output facilities (those whose class has a table) are
// summed against the hex's natural output and capacity per product.
bool AddsUsefulOutput(const World& world, const Hex& hex, const UnitClass& c) {
    const UnitOutputTable* table = c.outputTable.get();
    const WorldMarket* market = world.worldMarket;
    if (!table || !market) return true;
    float ordinary[kProducts] = {};
    float extra[kProducts] = {};
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if (!IsLiveFacility(*u) || !(u->unitFlags & kUnitProducingFacility)) continue;
        const UnitClass* uc = UnitClassOf(*u);
        const UnitOutputTable* output = uc ? uc->outputTable.get() : nullptr;
        if (!output) continue;  // a producing facility without a table adds nothing
        float* sums = (uc->classFlags2 & ClassFlag2::listed400) ? extra : ordinary;
        for (int j = 0; j < kProducts; ++j) sums[j] += output->values[j];
    }
    const std::int32_t index = HexIndexOf(world, hex);
    const HexWord word = world.hexPopulation && index >= 0 ? world.hexPopulation[index] : HexWord{};
    for (int j = 0; j < kProducts; ++j) {
        if (!(table->values[j] > 0.0f)) continue;
        const int f = word.ResourceLevel(j);
        const float cap = market->hexresmults[4 + f];
        const float natural = (market->products[j].productFlags & WorldMarketProduct::bwmterrain) ? market->hexresmults[f] : 0.0f;
        float made = ordinary[j] <= cap ? natural + ordinary[j] : cap;
        made += extra[j];
        if (made < cap) return true;
    }
    return false;
}

// Posts a command 0x120 for a facility the new one needs, in the builder's name (posting acts
// only where the builder's region runs).
void OrderFacility(const Hex& hex, const World& world, std::uint8_t builder, std::uint32_t classId) {
    GameCommand* command = NewRecord<GameCommand>(CMD_BUILD_FACILITY, builder);
    if (!command) return;
    command->position = HexCoordOf(world, hex).Packed();
    command->args[0] = classId;
    command->SetArgFloat(1, 1.0f);
    GameCommand::Post(command);
}

}  // namespace

bool MayBuildOnHex(const World& world, std::uint8_t ownerSlot, std::uint8_t builder) {
    if (ownerSlot == builder) return true;
    const Region* owner = world.RegionAtSlot(ownerSlot);
    const Region* region = world.RegionAtSlot(builder);
    return owner && region && owner->IsColonyOf(*region);
}

Unit* FacilityInSlotForPass(const World& world, const Hex& hex, std::uint32_t slot, bool confirmed) {
    for (Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if ((u->unitFlags & (kUnitFacility | kUnitDestroyed)) != kUnitFacility || u->classId == 0) continue;
        if (confirmed && (u->unitFlags & kUnitUnregistered)) continue;
        if (u->facilitySlot == slot) return u;
    }
    return nullptr;
}

std::int32_t Hex::BuildFacility(bool confirmed, std::uint32_t unitId, std::uint8_t regionSlot, std::uint32_t classId,
                                float targetSize, std::uint32_t checkOnly, float initialSize, std::uint32_t slot) {
    World& world = TheWorld();
    const UnitClass* c = UnitClassAt(classId);
    if (!c || !c->InUse() || !world.hexes) return 0;
    const std::uint32_t uiMode = GameUiMode();
    const bool editing = uiMode == kGameUiMapEditor;
    const HexCoord at = HexCoordOf(world, *this);
    if (at == HexCoord()) return 0;
    if (!editing && !MayBuildOnHex(world, ownerSlot, regionSlot)) return 0;

    const bool complex = IsComplexClass(*c, classId);
    const bool ordering = !confirmed && !checkOnly;
    const Unit* complexUnit = FacilityInSlotForPass(world, *this, kComplexSlot, confirmed);
    const UnitClass* k = complex ? c : nullptr;

    if (!complex) {
        std::uint32_t missing[2] = {c->linkedClasses[0], c->linkedClasses[1]};
        bool taken[kOrdinarySlots] = {};
        bool sameClass = false;
        int free = 0;
        for (int s = 0; s < kOrdinarySlots; ++s) {
            const Unit* u = FacilityInSlotForPass(world, *this, std::uint32_t(s), confirmed);
            if (!u) {
                ++free;
                continue;
            }
            taken[s] = true;
            for (std::uint32_t& m : missing)
                if (m == u->classId) m = 0;
            if (u->classId == classId) sameClass = true;
        }
        if (free == 0) return 0;
        const int missingCount = (missing[0] != 0) + (missing[1] != 0);
        if (free - missingCount < 1) return 0;
        if ((c->classFlags2 & ClassFlag2::onePerHex) && sameClass) return 0;

        if (!complexUnit) {
            const std::uint32_t ordered = ComplexClassFor(c->complexKinds);
            if (ordered != 0) {
                k = UnitClassAt(ordered);
                if (!k || (k->classFlags2 & ClassFlag2::notOrderable)) return 0;
                if (ordering) OrderFacility(*this, world, regionSlot, ordered);
            }
        } else {
            k = UnitClassOf(*complexUnit);
            if (!k || !(k->classFlags2 & ClassFlag2::complex) || !(k->complexKinds & c->complexKinds)) return 0;
        }
        for (std::uint32_t m : missing)
            if (m != 0 && ordering) OrderFacility(*this, world, regionSlot, m);

        if (slot >= std::uint32_t(kOrdinarySlots) || taken[slot]) {
            if (slot == kComplexSlot) return 0;
            slot = kOrdinarySlots;
            for (int s = 0; s < kOrdinarySlots; ++s)
                if (!taken[s]) {
                    slot = std::uint32_t(s);
                    break;
                }
            if (slot >= std::uint32_t(kOrdinarySlots)) return 0;
        }
    } else {
        slot = kComplexSlot;
        if (complexUnit) return 0;
    }

    // A port needs water beside it, also when only a prerequisite is one.
    bool needsWater = (c->classFlags2 & ClassFlag2::navalBase) != 0;
    for (std::uint32_t id : c->linkedClasses)
        if (const UnitClass* p = id != 0 ? UnitClassAt(id) : nullptr) needsWater = needsWater || (p->classFlags2 & ClassFlag2::navalBase);
    if (needsWater && !HasWaterNeighbour(world, at)) return 0;
    if (k && !ComplexFitsTerrain(world, *this, *k)) return 0;

    if (checkOnly) {
        if ((c->classFlags2 & ClassFlag2::outputFacility) && c->outputTable && !(c->classFlags2 & ClassFlag2::listed400) &&
            !AddsUsefulOutput(world, *this, *c))
            return 0;
        if (spreadLevel < kUndevelopedBelow && !editing && !(c->classFlags2 & ClassFlag2::linear80)) {
            const bool engineered = complex && EngineeringFactor(EngineersAround(at, ownerSlot).work) > 1.0f;
            if (!engineered) return 0;
        }
        return 1;
    }

    Region* builder = world.RegionAtSlot(regionSlot);
    if (!builder) return 0;
    Unit* unit = builder->CreateUnit(confirmed, unitId, classId, 0.0f, at.Packed(), 0);
    if (!unit) return 0;
    if (confirmed) {
        const Region* owner = world.RegionAtSlot(ownerSlot);
        // A complex that opens a puppet's hex to its master's building takes the hex over.
        if (uiMode == kGameUiRunning && owner && owner->IsColonyOf(*builder) &&
            (c->classFlags2 & ClassFlag2::complex) && (c->complexKinds & 0x4))
            Capture(regionSlot, 0, 15, 0, 1, 0);
        unit->ownerSlot = ownerSlot;
        UpdateUnitOwnerMarkAt(world, *unit);
    }

    unit->InitAsClass(confirmed, classId, std::uint8_t(slot));
    unit->Order(confirmed ? StateCopy::kConfirmed : StateCopy::kPending).orderState &= ~kOrderStateInactive;
    if (confirmed) unit->SetTargetStrength(targetSize);
    if (confirmed) unit->SetStrength(initialSize);
    if (targetSize <= initialSize) {
        unit->SetUnderConstruction(confirmed, 0);
        unit->SetInactive(confirmed, 0, 0);
    } else {
        unit->SetUnderConstruction(confirmed, 1);
    }
    LinkUnit(unit);

    if (confirmed) {
        CountConfirmedOrderChange(*unit);
    } else {
        if (world.simulation.localSlot == regionSlot && !GameLaunching()) {
            // The build panel shows the survey of its chosen class: it follows the new order.
            const std::int32_t chosen = std::atomic_ref<std::int32_t>(TheGameUi().chosenBuildClass).load();
            if (chosen != 0 && std::uint32_t(chosen) == classId) TheInterface().SurveyFacilityClass(regionSlot, classId);
            if (Region* local = world.RegionAtSlot(regionSlot))
                TheNewsServices().Post(*local, regionSlot, kNewsFacilityOrdered, classId, at.Packed());
            TheSimulationServices().PlayUiSound(kFacilityOrderedSound, kUiSoundVolume);
            MapView::AddOverlaySprite(at.Packed(), 0.0f, 0.0f, kOrderMarkFirstFrame, kOrderMarkFrames, kOrderMarkPeriod,
                                      kOrderMarkColour, std::sqrt(MapView::Zoom()));
        }
        CountPendingOrderChange(*unit);
    }
    return 1;
}

}  // namespace vt
