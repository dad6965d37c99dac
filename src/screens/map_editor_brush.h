// The map editor's brush: one record of the editor's settings, which the editor panels write and
// the map's click applies to the selected hex. The placement of a unit class in a running game
// uses its placement-class word too.
#pragma once

#include <cstdint>

namespace vt {

// Bits of MapEditorBrush::flags.
enum MapEditorBrushFlags : std::uint32_t {
    kBrushActive = 0x1,           // without it a click does nothing
    kBrushOwner = 0x2,            // write owner, claim and presence
    kBrushTerrain = 0x4,          // write the terrain type (the editor terrain)
    kBrushTheatre = 0x8,
    kBrushArea = 0x10,
    kBrushLarge = 0x20,           // the six neighbours are treated as well
    kBrushNoHexPaint = 0x40,      // owner, claim, presence, theatre, area and field not written
    kBrushField = 0x80,           // edit the 2-bit field `resourceField`
    kBrushFieldAtLeastOne = 0x100,
    kBrushFieldRaise = 0x200,     // neither bit: lower by one
    kBrushFillRequest = 0x400,    // the next paint click flood-fills
    kBrushStepFacilityList = 0x800,  // the picked unit went: the editor's facility list steps on once
    kBrushRemoveLinks = 0x1000,
    kBrushRemoveUnits = 0x2000,
};

// Fields in this order; every field a 32-bit word. The unit words are interface unit words
// (units/interface_handle.h).
struct MapEditorBrush {
    std::uint32_t terrainType = 0;     // terrain chosen in the editor panel (and by the eyedropper)
    std::uint32_t placementClass = 0;  // unit class the placement tool builds (0 none)
    std::uint32_t tool = 0;            // 0 paint, 1 place, 2 raise the local region's object-id serial
    std::uint32_t resourceField = 0;   // which of the eight 2-bit fields (0..7) the field edit changes
    std::uint32_t ownerValue = 0;      // Hex owner slot
    std::uint32_t claimValue = 0;      // Hex claim slot (0: the owner)
    std::uint32_t blockValue = 0;      // Hex presence bits
    std::uint32_t theatreValue = 0;    // Hex theatre byte
    std::uint32_t areaValue = 0;       // Hex theatre area (0..63)
    std::uint32_t linkValue = 0;       // the editor panels' settings
    std::uint32_t slotUnits[7] = {};   // the selected hex's facility in each slot (6: the complex)
    std::uint32_t pickedUnit = 0;
    std::uint32_t flags = 0;           // MapEditorBrushFlags
};

MapEditorBrush& TheMapEditorBrush();

// Applies the editor tool to the selected hex; `dragging` is 1 for a drag over a new hex, 0 for a
// press. Runs under the simulation-step lock taken without waiting: while a minute runs the edit
// is queued and applied on a later frame.
void MapEditorClickAtHex(std::int32_t dragging);

}  // namespace vt
