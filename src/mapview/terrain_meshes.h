// The terrain meshes of maps drawn from the map image: the look a hex wears (decals and terrain
// objects of its terrain type), its turn on the map, and the road and rail pieces of its link
// slots. The frame draws them through DrawTerrainDecalsAndLinks and DrawTerrainObjects
// (mapview/map_layers.h); these are the choices those layers make, for the layers and the tests.
#pragma once

#include <cstdint>

namespace vt {

class World;
struct Hex;
struct TerrainType;

// A terrain type has 16 looks of two layers (TerrainType::looks, layer A at 2k, B at 2k + 1).
// Looks 0..12 are variants, picked by the low nibble of the first link slot byte; these three
// are picked by what stands on the hex.
inline constexpr int kTerrainLooks = 16;
inline constexpr int kLookWithUnits = 13;
inline constexpr int kLookWithLinks = 14;
inline constexpr int kLookWithComplex = 15;

// Which of a look's layers carry something.
bool LookHasDecals(const TerrainType& terrain, int look);
bool LookHasObjects(const TerrainType& terrain, int look);
bool LookDefined(const TerrainType& terrain, int look);

// Whether a complex stands on the hex as the look choice sees it: in the map editor a live
// facility in the complex slot of its chain (the caller holds WorldLock::HexChains), in the game
// and the menus the hex's facility presence bit.
bool HexShowsComplex(const World& world, const Hex& hex);
// The look of a hex of terrain type `terrain`, `complex` from HexShowsComplex.
int ChooseTerrainLook(const TerrainType& terrain, const Hex& hex, bool complex);
// Whether the hex counts as the local player's for its link states (its pending copy is shown):
// owned by the local slot or by a region whose parent is the local region; never in the editor.
bool HexShownAsOwn(const World& world, const Hex& hex);

// The turn of hex (column, row) (both wrapped, non-negative), radians: one of the six edge
// directions, spread over the map so that neighbouring hexes rarely match.
float TerrainHexAngle(std::int32_t column, std::int32_t row);
// Entry d (0..6) of the turn table: the direction of hex side d; 6 (none) is pi/6.
float TerrainSideAngle(std::int32_t direction);

// Road and rail pieces: kind 0 straight, 1 wide curve, 2 sharp curve, 3 stub from the centre to
// one side; a piece is turned by the side angle of its rotation.
inline constexpr std::uint8_t kLinkPieceStub = 3;
struct LinkPiece {
    std::uint8_t kind;
    std::uint8_t rotation;
};
// What link slot 0 or 1 of a hex draws: up to two pieces in drawing order, rail or road, and the
// colour (half transparent unless finished and the hex's links built; reddish while paused).
struct LinkPieces {
    LinkPiece pieces[2];
    std::int32_t count = 0;
    bool rail = false;
    std::uint32_t colour = 0;
};
// `own` reads the pending link states, else the confirmed ones. An end direction of 7 from a map
// file counts as 6 (no end).
LinkPieces LinkPiecesOfSlot(const Hex& hex, int slot, bool own);

// Forgets the cached decal, object and piece textures (the display freed its textures).
void ForgetTerrainMeshTextures();

}  // namespace vt
