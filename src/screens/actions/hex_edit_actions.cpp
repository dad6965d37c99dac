// The map editor's hex panel: the selected hex's name, owner, claim, block, theatre and area
// bytes, population, road and rail links, facilities and units edited in place, and the theatres
// given from the regions' home theatres. The byte edits mirror the new byte into the brush, so
// that the next stroke paints the same value.
//
// These are map-editing tools, not game commands: every write goes through RunMapEdit (refused in
// a network game, queued under the step lock in the editor, under the step lock in a single-player
// game). A write may run after the click, so it names the hex by index and a unit by its interface
// word and resolves both when it runs. In a game the units an edit removes leave through
// Unit::Destroy and an owner changes through World::SetHexOwner; the population edit books the
// change into the owner's figures there.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "gui/text.h"
#include "mapview/map_editor.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/map_edit_write.h"
#include "screens/actions/region_commands.h"
#include "screens/actions/unit_action_support.h"
#include "screens/events/action_context.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_editor_brush.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kFacilitySlots = 7;
// Region ids are matched to a hex's owner byte modulo this.
constexpr std::int32_t kRegionIdModulus = 100;

Hex* HexAtIndex(World& world, std::int32_t index) {
    return world.hexes && index >= 0 && index < world.HexCount() ? &world.hexes[index] : nullptr;
}

// The index of the interface's selected hex; -1 without one.
std::int32_t SelectedHexIndex() {
    const Hex* hex = TheInterface().selectedHex;
    return hex ? HexIndexOf(TheWorld(), *hex) : -1;
}
// The same, only while the simulation's selected position names a hex as well.
std::int32_t SelectedHexIndexWithPosition() {
    if (TheWorld().simulation.selectedHex == HexCoord()) return -1;
    return SelectedHexIndex();
}

bool InMapEditor() { return GameUiMode() == kGameUiMapEditor; }

// ---- Population ----

// The population word of a value: toward zero through the game's one conversion; a negative,
// non-finite or out-of-range value is 0, one above what the word holds the largest word.
std::uint16_t PopulationWordOf(double value) {
    const std::int64_t whole = TruncateToInt64(value);
    if (whole <= 0) return 0;
    const std::int64_t largest = HexWord::kLargestPopulation;
    return HexWord::EncodePopulation(std::uint32_t(whole < largest ? whole : largest));
}

double StoredPopulation(const World& world, std::int32_t index) {
    return world.hexPopulation ? double(world.hexPopulation[index].Population()) : 0.0;
}

// The owner region whose figures a population edit books into: in a running game only.
Region* BookingRegion(World& world, const Hex& hex, bool running) {
    return running ? world.RegionAtSlot(hex.ownerSlot) : nullptr;
}

double ShownPopulation(double stored, const Region* owner) {
    if (!owner || owner->mapPopulation == 0.0f || owner->population == 0.0f) return stored;
    const double shown = stored + stored / double(owner->mapPopulation) * double(owner->population);
    return shown < 0.0 ? 0.0 : shown;
}

// The hex's population set to `target` as the panel shows it. In a running game the owner's
// reference population moves by the change; the distributed population takes it while the hex
// can, and what the hex cannot give (its stored population reaching below 0) comes out of the
// undistributed population instead.
void EditHexPopulation(std::int32_t index, double target, bool running) {
    World& world = TheWorld();
    Hex* hex = HexAtIndex(world, index);
    if (!hex || !world.hexPopulation) return;
    const double stored = StoredPopulation(world, index);
    Region* owner = BookingRegion(world, *hex, running);
    const double delta = target - ShownPopulation(stored, owner);
    double now = stored + delta;
    if (owner) {
        owner->refpopulation = float(double(owner->refpopulation) + delta);
        if (now >= 0.0) {
            owner->mapPopulation = float(double(owner->mapPopulation) + delta);
        } else {
            owner->population = float(double(owner->population) + now);
            owner->mapPopulation = float(double(owner->mapPopulation) + delta - now);
            now = 0.0;
        }
    }
    world.hexPopulation[index].population = PopulationWordOf(now);
}

// ---- Units ----

bool OnChainOf(World& world, Hex& hex, const Unit& unit) {
    for (Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u))
        if (u == &unit) return true;
    return false;
}

// One unit taken off the hex: in the editor marked and unlinked (the save leaves it out), in a
// game through Unit::Destroy, which also leaves its region's counts and queue.
bool RemoveUnitFromHex(Hex& hex, Unit& unit, bool running) {
    if (!running) return MarkUnitRemovedFromHex(hex, unit);
    unit.Destroy(1);
    return true;
}

void RemoveEveryUnit(World& world, Hex& hex, bool running) {
    while (Unit* head = FirstUnitOnHex(world, hex)) {
        RemoveUnitFromHex(hex, *head, running);
        if (FirstUnitOnHex(world, hex) == head) break;  // a chain that does not give its head back is left alone
    }
}

// ---- OnClick ----

// Links, name, population and units of the selected hex cleared.
void ClearHex(ActionContext&) {
    const std::int32_t index = SelectedHexIndexWithPosition();
    if (index < 0) return;
    const bool running = !InMapEditor();
    RunMapEdit([index, running] {
        World& world = TheWorld();
        Hex* hex = HexAtIndex(world, index);
        if (!hex) return;
        hex->ClearLinkSlot(0);
        hex->ClearLinkSlot(1);
        hex->SetName(nullptr);
        EditHexPopulation(index, 0.0, running);
        RemoveEveryUnit(world, *hex, running);
    });
}

// The unit picked in the editor's unit list taken off the selected hex; the list is rebuilt at
// its next refresh. A unit gone or standing elsewhere is left alone.
void RemovePickedUnit(ActionContext&) {
    const std::int32_t index = SelectedHexIndex();
    const std::uint32_t word = TheMapEditorBrush().pickedUnit;
    if (index < 0 || word == 0) return;
    const bool running = !InMapEditor();
    RunMapEdit([index, word, running] {
        World& world = TheWorld();
        Hex* hex = HexAtIndex(world, index);
        Unit* unit = LiveUnitOfWord(word);
        if (!hex || !unit || !OnChainOf(world, *hex, *unit)) return;
        RemoveUnitFromHex(*hex, *unit, running);
        TheMapEditorBrush().flags |= kBrushStepFacilityList;
    });
}

// One facility of the brush's class placed in facility slot obUdef of the selected hex, for the
// world's default region; only into an empty slot of the seven.
void PlaceFacilityInSlot(ActionContext& c) {
    const std::int32_t index = SelectedHexIndexWithPosition();
    const MapEditorBrush& brush = TheMapEditorBrush();
    const std::int32_t slot = c.object ? c.object->obUdef : -1;
    if (index < 0 || brush.placementClass == 0 || slot < 0 || slot >= kFacilitySlots) return;
    if (LiveUnitOfWord(brush.slotUnits[slot])) return;
    const std::uint32_t classId = brush.placementClass;
    const std::uint32_t packed = TheWorld().simulation.selectedHex.Packed();
    RunMapEdit([index, classId, packed, slot] {
        World& world = TheWorld();
        if (!HexAtIndex(world, index) || !world.defaultRegion) return;
        if (Unit* made = world.defaultRegion->BuildAndPlaceUnits(classId, 1, packed, 0, 0, nullptr, 0))
            made->facilitySlot = std::uint8_t(slot);
    });
}

// Every owned hex of a block takes the home theatre of the region whose block and id (modulo
// 100) it carries. The table is filled in the regions' index order, so a later region overwrites
// an earlier one; then one pass over the map.
void TheatresFromHomeTheatres(ActionContext&) {
    if (!InMapEditor()) return;
    RunMapEdit([] {
        World& world = TheWorld();
        if (!world.hexes) return;
        std::vector<std::uint8_t> home(std::size_t(256) * kRegionIdModulus, 0);
        for (const Region* region : world.regionsByIndex) {
            if (!region || region->theatrehome == 0) continue;
            home[std::size_t(region->blocknum) * kRegionIdModulus + region->regionId % kRegionIdModulus] =
                region->theatrehome;
        }
        const std::int32_t count = world.HexCount();
        for (std::int32_t i = 0; i < count; ++i) {
            Hex& hex = world.hexes[i];
            if (hex.presenceBits == 0 || hex.ownerSlot == 0 || hex.ownerSlot >= kRegionIdModulus) continue;
            const std::uint8_t theatre = home[std::size_t(hex.presenceBits) * kRegionIdModulus + hex.ownerSlot];
            if (theatre != 0) hex.theatreByte = theatre;
        }
    });
}

void ClearLinkSlotOfHex(ActionContext& c) {
    const std::int32_t index = SelectedHexIndexWithPosition();
    const std::int32_t slot = c.object ? c.object->obUdef : -1;
    if (index < 0 || (slot != 0 && slot != 1)) return;
    RunMapEdit([index, slot] {
        if (Hex* hex = HexAtIndex(TheWorld(), index)) hex->ClearLinkSlot(slot);
    });
}

void AddBaseFacilities(ActionContext&) {
    if (!InMapEditor()) return;
    RunMapEdit([] { EnsureBaseFacilities(); });
}

// ---- OnChange ----

const OBSTRING* EditText(const ActionContext& c) { return static_cast<const OBSTRING*>(c.editObject); }

// The typed name given to the hex (an empty text clears it).
void RenameHex(ActionContext& c) {
    const std::int32_t index = SelectedHexIndex();
    if (index < 0 || !c.editObject) return;
    const char* typed = EditText(c)->GetText();
    std::string name = typed ? typed : "";
    RunMapEdit([index, name] {
        if (Hex* hex = HexAtIndex(TheWorld(), index)) hex->SetName(name.empty() ? nullptr : name.c_str());
    });
}

// Value operand 1 writes the area (low 6 bits of the area byte), any other the theatre (low 5
// bits of the theatre byte); the byte's other bits stay.
void SetTheatreOrArea(ActionContext& c) {
    const std::int32_t index = SelectedHexIndex();
    if (index < 0 || !c.editObject) return;
    const std::uint32_t typed = std::uint32_t(EditText(c)->GetTextInt());
    const bool area = c.value == 1;
    RunMapEdit([index, typed, area] {
        Hex* hex = HexAtIndex(TheWorld(), index);
        if (!hex) return;
        MapEditorBrush& brush = TheMapEditorBrush();
        if (area) {
            hex->theatreArea = std::uint8_t((hex->theatreArea & ~0x3Fu) | (typed & 0x3Fu));
            brush.areaValue = hex->theatreArea;
        } else {
            hex->theatreByte = std::uint8_t((hex->theatreByte & ~0x1Fu) | (typed & 0x1Fu));
            brush.theatreValue = typed & 0x1Fu;
        }
    });
}

void SetPopulationFromSlider(ActionContext& c) {
    const std::int32_t index = SelectedHexIndex();
    float target = 0.0f;
    if (index < 0 || !SliderValue(c, target)) return;
    const bool running = !InMapEditor();
    RunMapEdit([index, target, running] { EditHexPopulation(index, double(target), running); });
}

enum class HexByte { kOwner, kBlock, kClaim };

// The low byte of the typed number into the hex's owner, block or claim byte, and into the brush.
template <HexByte kByte>
void SetHexByte(ActionContext& c) {
    const std::int32_t index = SelectedHexIndex();
    if (index < 0 || !c.editObject) return;
    const std::uint8_t typed = std::uint8_t(EditText(c)->GetTextInt());
    const bool running = !InMapEditor();
    RunMapEdit([index, typed, running] {
        World& world = TheWorld();
        Hex* hex = HexAtIndex(world, index);
        if (!hex) return;
        MapEditorBrush& brush = TheMapEditorBrush();
        switch (kByte) {
            case HexByte::kOwner:
                if (running) world.SetHexOwner(*hex, typed);
                else hex->ownerSlot = typed;
                brush.ownerValue = typed;
                break;
            case HexByte::kBlock:
                hex->presenceBits = typed;
                brush.blockValue = typed;
                break;
            case HexByte::kClaim:
                hex->claimSlot = typed;
                brush.claimValue = typed;
                break;
        }
    });
}

}  // namespace

double ShownHexPopulation(const Hex& hex, bool running) {
    World& world = TheWorld();
    const std::int32_t index = HexIndexOf(world, hex);
    if (index < 0) return 0.0;
    return ShownPopulation(StoredPopulation(world, index), BookingRegion(world, hex, running));
}

void RegisterHexEditActions(ActionTables& tables) {
    tables.click.Register(0x01C, ClearHex);
    tables.click.Register(0x01E, RemovePickedUnit);
    tables.click.Register(0x039, PlaceFacilityInSlot);
    tables.click.Register(0x03D, TheatresFromHomeTheatres);
    tables.click.Register(0x055, ClearLinkSlotOfHex);
    tables.click.Register(0x05A, AddBaseFacilities);

    tables.change.Register(0x01A, RenameHex);
    tables.change.Register(0x041, SetTheatreOrArea);
    tables.change.Register(0x072, SetPopulationFromSlider);
    tables.change.Register(0x083, SetHexByte<HexByte::kOwner>);
    tables.change.Register(0x084, SetHexByte<HexByte::kBlock>);
    tables.change.Register(0x085, SetHexByte<HexByte::kClaim>);
}

}  // namespace vt
