// The map header: the first member of the World and the first 336 bytes of a map file and of the
// map image inside a saved game. Every offset is part of those file formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/game_date.h"

namespace vt {

inline constexpr std::uint32_t kMapHeaderSize = 336;
inline constexpr std::uint32_t kMapSecondSizeWord = 768;
inline constexpr std::uint32_t kHexRecordSize = 16;
inline constexpr std::uint32_t kHexWordSize = 4;
inline constexpr std::uint32_t kMapVersionWord = 0x01900190;  // 400 in each 16-bit half

struct MapHeader {
    std::uint32_t headerSize;       // 336
    std::uint32_t secondSizeWord;   // 768
    std::uint32_t hexRecordSize;    // 16; a file with another value is rejected
    std::uint32_t hexWordSize;      // 4
    std::uint32_t versionWord;      // kMapVersionWord
    GameDate createdStamp;
    GameDate savedStamp;
    std::uint32_t reserved44;       // 1 in a new map; kept
    std::int32_t hexScale;          // map distance units per hex step; 16 in a new map
    float areaFactor;               // hexScale^2 x 0.00390625
    float lengthFactor;             // sqrt(areaFactor)
    std::int32_t width;
    std::int32_t height;
    std::int32_t hexCount;          // must equal width x height
    std::int32_t hexCountTimes256;  // kept as the file holds it
    std::uint32_t flags;            // MapFlags
    std::uint8_t reserved80[4];
    char spareName[20];
    char imageryName[20];           // "GRAPHICS\Imagery\" + name + ".PNG"
    char spareText[80];
    char dataSetName[20];           // the data set re-read after a saved game is loaded
    std::uint8_t reserved224[88];
    std::uint32_t fileChecksum;     // checksum of the file the map came from; not recomputed on write
    std::uint32_t reserved316;
    std::uint32_t block2RawSize;
    std::uint32_t dataOffset;       // 2048 in written files
    std::uint32_t block1Size;       // compressed size of the hex block
    std::uint32_t block2Size;

    // The size and version words every map header starts with, whatever else it holds; the World
    // writes them when it is constructed.
    void WriteFirstWords() {
        headerSize = kMapHeaderSize;
        secondSizeWord = kMapSecondSizeWord;
        hexRecordSize = kHexRecordSize;
        hexWordSize = kHexWordSize;
        versionWord = kMapVersionWord;
    }

    // The header of a new, empty map: default size and names, created now (world/map_file.cpp).
    void SetDefaults();

    bool WrapsEastWest() const;
};

enum MapFlags : std::uint32_t {
    // Ground drawn from the map image with terrain meshes; clear: terrain sprites of the TBITS sheet.
    kMapDrawnFromImage = 0x1,
    kMapWrapsEastWest = 0x2,  // x is taken modulo the width
};

inline bool MapHeader::WrapsEastWest() const { return (flags & kMapWrapsEastWest) != 0; }

static_assert(std::is_trivially_copyable_v<MapHeader>);
static_assert(sizeof(MapHeader) == 336);
static_assert(offsetof(MapHeader, headerSize) == 0);
static_assert(offsetof(MapHeader, secondSizeWord) == 4);
static_assert(offsetof(MapHeader, hexRecordSize) == 8);
static_assert(offsetof(MapHeader, hexWordSize) == 12);
static_assert(offsetof(MapHeader, versionWord) == 16);
static_assert(offsetof(MapHeader, createdStamp) == 20);
static_assert(offsetof(MapHeader, savedStamp) == 32);
static_assert(offsetof(MapHeader, reserved44) == 44);
static_assert(offsetof(MapHeader, hexScale) == 48);
static_assert(offsetof(MapHeader, areaFactor) == 52);
static_assert(offsetof(MapHeader, lengthFactor) == 56);
static_assert(offsetof(MapHeader, width) == 60);
static_assert(offsetof(MapHeader, height) == 64);
static_assert(offsetof(MapHeader, hexCount) == 68);
static_assert(offsetof(MapHeader, hexCountTimes256) == 72);
static_assert(offsetof(MapHeader, flags) == 76);
static_assert(offsetof(MapHeader, reserved80) == 80);
static_assert(offsetof(MapHeader, spareName) == 84);
static_assert(offsetof(MapHeader, imageryName) == 104);
static_assert(offsetof(MapHeader, spareText) == 124);
static_assert(offsetof(MapHeader, dataSetName) == 204);
static_assert(offsetof(MapHeader, reserved224) == 224);
static_assert(offsetof(MapHeader, fileChecksum) == 312);
static_assert(offsetof(MapHeader, reserved316) == 316);
static_assert(offsetof(MapHeader, block2RawSize) == 320);
static_assert(offsetof(MapHeader, dataOffset) == 324);
static_assert(offsetof(MapHeader, block1Size) == 328);
static_assert(offsetof(MapHeader, block2Size) == 332);

}  // namespace vt
