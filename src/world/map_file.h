// Map files ("MAPS\<name>.MAPX") and the map image a saved game embeds. Both are laid out alike:
// the 336-byte MapHeader, zeros up to byte 2048, then block 1, the LZO1X-compressed hex block (the
// hex records, then the per-hex words). The World's map members (ReadMapFile, WriteMapFile,
// NewMap, FreeMap, PrepareMap, LoadMapImagery) are defined in map_file.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace vt {

class World;
struct MapHeader;

inline constexpr std::uint32_t kMapDataOffset = 2048;  // where block 1 starts in a written map
inline constexpr std::uint32_t kBytesPerHex = 20;      // a Hex and its HexWord
// Hexes are addressed with 16-bit coordinates.
inline constexpr std::int32_t kMaxMapSide = 32767;
// The header keeps hex count x 256 in a 32-bit word, which bounds the hex count a map may have.
inline constexpr std::int64_t kMaxMapHexCount = 0x7FFFFFFF / 256;
// Map distance units per hex (16 on every map the game makes) and the area factor derived from
// it (hex scale squared / 256): figures far outside these are a damaged header, and the game's
// integer arithmetic on them (areas, ranges in map units) would not fit.
inline constexpr std::int32_t kMaxMapHexScale = 256;
inline constexpr float kMinMapAreaFactor = 1.0f / 65536.0f;
inline constexpr float kMaxMapAreaFactor = 65536.0f;

// A map image in memory: a whole map file, or a saved game from the map image's start to its end.
struct MapImageView {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

// The most bytes LZO1X-1 can produce from n bytes of input.
constexpr std::uint64_t LzoWorstCaseSize(std::uint64_t n) { return n + n / 16 + 64 + 3; }

// The checksum of the whole little-endian 32-bit words of a buffer: c = c x 3 + word, from 0.
// Trailing bytes that do not fill a word are ignored.
std::uint32_t ComputeDataChecksum(const void* data, std::uint32_t size);

// Buffers shared by every map and game image the process reads or writes (one at a time). The
// record and file buffers and the work memory stay allocated between uses.
struct CompressionBuffers {
    std::uint8_t* workMemory = nullptr;    // LZO1X-1 work memory
    std::uint8_t* recordBuffer = nullptr;  // raw block content
    std::uint64_t recordCapacity = 0;
    std::uint8_t* fileBuffer = nullptr;    // the image being built
    std::uint64_t fileCapacity = 0;
    char* stringPool = nullptr;            // the string pool of game images
    std::uint64_t stringPoolCapacity = 0;

    // Allocates the string pool with its starting size when it does not exist yet.
    bool EnsureStringPool();
};
CompressionBuffers& TheCompressionBuffers();

// The empty map of a given size, as World::NewMap makes the default one: default header with that
// size, zeroed hexes, fresh hex name tables, imagery and views prepared.
std::int32_t NewMapOfSize(World& world, std::int32_t width, std::int32_t height);

// Why a map header cannot be used with an image of `imageSize` bytes, or null when it can.
const char* MapHeaderProblem(const MapHeader& header, std::uint64_t imageSize);

// ---- Per-map scratch tables shared by the flood fills and the path search ----

// One u16 per hex, zero-filled when a map is prepared. The path search and the base search's
// flood, which run far more often than the level floods and reach few hexes, do not clear the
// values: each run stamps the hexes it writes with its own number and reads a hex stamped by
// another run as 0, so that a run costs what it visits. The level floods clear and read the values
// whole, without stamps.
struct HexScratchMap {
    std::uint16_t* values = nullptr;
    std::int32_t count = 0;
    std::uint16_t* stamps = nullptr;   // one per hex, as values
    std::uint16_t stampNumber = 0;     // the current run's stamp, never 0 while one runs

    // Begins a stamped run: from here every hex reads 0 until the run holds a value there.
    void StartStamps();
    std::uint16_t HeldAt(std::int32_t index) const { return stamps[index] == stampNumber ? values[index] : 0; }
    void Hold(std::int32_t index, std::uint16_t value) {
        values[index] = value;
        stamps[index] = stampNumber;
    }
};
HexScratchMap& TheHexScratchMap();

// The ring of packed hexes of the flood fills: trunc(10 x sqrt(hex count)) entries usable, one
// more allocated.
struct HexFloodFill {
    std::uint32_t* queue = nullptr;
    std::int32_t capacity = 0;
    std::int32_t head = 0;
    std::int32_t tail = 0;
};
HexFloodFill& TheHexFloodFill();
// Frees the ring and allocates it again for a map of `hexCount` hexes (none for 0).
void AllocFloodFillQueue(std::int32_t hexCount);
// Frees the ring and the scratch map (with the map).
void FreeMapScratchTables();

// ---- The display's side of the map imagery ----

enum class ImagerySurfaceFormat : std::uint8_t {
    kBackBuffer,  // the display's back-buffer format
    kR5G6B5,      // 16 bits
};
// The surface format of the imagery picture: 16 bits when the hi-res map base switch is off and
// the display runs above 16 bits per pixel, else the back-buffer format.
ImagerySurfaceFormat ChooseImagerySurfaceFormat(bool mapBaseHiRes, std::uint32_t colourDepth);

// What World::LoadMapImagery needs of the display and the game interface (its imagery surface,
// minimap texture and map work textures). The shell installs its implementation at start-up.
class MapImageryDisplay {
public:
    // The settings that choose the surface format: the "Mapbasehires" switch and "Gamerezbpp".
    virtual bool MapBaseHiRes() const = 0;
    virtual std::uint32_t ColourDepth() const = 0;
    // Releases the imagery surface and destroys the minimap texture when they exist.
    virtual void ReleaseImagery() = 0;
    // Loads the picture into a new off-screen surface of its size; its size on success.
    virtual std::int32_t LoadImagerySurface(const std::filesystem::path& file, ImagerySurfaceFormat format,
                                            std::int32_t* width, std::int32_t* height) = 0;
    // The imagery size the map view works with.
    virtual void SetImagerySize(std::int32_t width, std::int32_t height) = 0;
    // The 256 x 256 minimap texture, filled with the whole surface scaled down; negative when the
    // texture has no device texture.
    virtual std::int32_t CreateMinimapTexture() = 0;
    virtual void ReleaseImagerySurface() = 0;
    // The two 2,048 x 2,048 work textures of the map view, in the default texture format.
    virtual void CreateMapWorkTextures() = 0;

protected:
    ~MapImageryDisplay() = default;
};

// Installs the display the imagery loader uses; null returns to the shell's default.
void SetMapImageryDisplay(MapImageryDisplay* display);
// The shell's default (defined in the shell).
MapImageryDisplay& ShellMapImageryDisplay();

}  // namespace vt
