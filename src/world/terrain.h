// Terrain types: one record per TERRAIN line, stored whole in game images (the name as a pool
// string).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/record_heap.h"

namespace vt {

inline constexpr int kTerrainTypeCount = 256;

// One decal-and-object layer of a terrain's look; two per look group (A, then B).
struct TerrainLayer {
    std::uint8_t decalTexture;
    std::uint8_t objectMesh;
    std::uint8_t objectTexture;
    std::uint8_t unread;
    float decalAlpha;
    float objectAlpha;
    float layerScale;
    std::uint32_t layerFlags;  // bits 0x1..0x8 from the file
};
static_assert(sizeof(TerrainLayer) == 20);

// The ranges a terrain row's figures are read into: the most a defence factor multiplies by, and the
// highest level units dig in to (a unit's fortification is a byte that stops at 100).
inline constexpr float kMostTerrainDefenceFactor = 100.0f;
inline constexpr std::int32_t kMostTerrainFortification = 100;

struct TerrainType {
    StrRef name;
    std::uint8_t byteColumns[6];     // TERRAIN columns 2..7; meaning not given
    std::uint8_t pad10[2];
    std::int32_t classValues[16];    // step minutes by movement class, 0 = impassable
    float defenceFactors[4];         // by attack kind; [0] is the ground defence
    std::int32_t valueD9;            // TERRAIN column 28; meaning not given
    std::int32_t valueD10;           // TERRAIN column 29; meaning not given
    std::int32_t baseFortification;  // level up to which army units dig in
    std::uint8_t free104[4];
    std::uint32_t terrainFlags;      // TerrainFlag bits
    std::int32_t atlasRect[4];       // AtlasEdge: pixels of the terrain atlas
    TerrainLayer looks[32];          // entry 2g = layer A, 2g + 1 = layer B of group g; fills the record

    struct TerrainFlag {
        enum : std::uint32_t {
            water = 0x1,          // open water: blocks the level spread, sea classes always cross
            kind2 = 0x2,          // terrain kinds matched against unit flags
            kind4 = 0x4,
            kind8 = 0x8,
            neighbourMark = 0x10, // marks the neighbouring hexes when a load finishes
            sheltered = 0x20,     // gives its hexes the sheltered flag
        };
    };

    enum AtlasEdge : int { kAtlasLeft = 0, kAtlasTop = 1, kAtlasRight = 2, kAtlasBottom = 3 };
    static constexpr int kAtlasCell = 32;       // pixels
    static constexpr int kAtlasColumns = 16;    // a 512 x 512 atlas

    // Record i's default cell: column i mod 16, row i / 16 of 32-pixel cells.
    void SetAtlasCell(int index) {
        const int left = kAtlasCell * (index % kAtlasColumns);
        const int top = kAtlasCell * (index / kAtlasColumns);
        atlasRect[kAtlasLeft] = left;
        atlasRect[kAtlasTop] = top;
        atlasRect[kAtlasRight] = left + kAtlasCell;
        atlasRect[kAtlasBottom] = top + kAtlasCell;
    }
    bool IsWater() const { return (terrainFlags & TerrainFlag::water) != 0; }

    // The largest step value a move reads from a terrain.
    static constexpr std::int32_t kStepValueLimit = 0x10000;
    // The step value of movement class `column` (0..15) as every flood and path search reads it:
    // the entries come from data files and game images, so a negative one counts as none (a step
    // can never make a route cheaper) and a huge one is held at kStepValueLimit, which a cost can
    // be summed and doubled from without overflowing.
    std::int32_t StepValue(int column) const {
        const std::int32_t value = classValues[column];
        return value < 0 ? 0 : value > kStepValueLimit ? kStepValueLimit : value;
    }
};

// The cheaper of two step values, 0 meaning none: the one given when the other is none.
constexpr std::int32_t CheaperStepValue(std::int32_t a, std::int32_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return a < b ? a : b;
}

static_assert(std::is_trivially_copyable_v<TerrainType>);
static_assert(sizeof(TerrainType) == 768);
static_assert(offsetof(TerrainType, name) == 0);
static_assert(offsetof(TerrainType, byteColumns) == 4);
static_assert(offsetof(TerrainType, classValues) == 12);
static_assert(offsetof(TerrainType, defenceFactors) == 76);
static_assert(offsetof(TerrainType, valueD9) == 92);
static_assert(offsetof(TerrainType, valueD10) == 96);
static_assert(offsetof(TerrainType, baseFortification) == 100);
static_assert(offsetof(TerrainType, free104) == 104);
static_assert(offsetof(TerrainType, terrainFlags) == 108);
static_assert(offsetof(TerrainType, atlasRect) == 112);
static_assert(offsetof(TerrainType, looks) == 128);

}  // namespace vt
