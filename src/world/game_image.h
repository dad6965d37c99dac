// Game images: the whole changing state of a running game in one binary block, written by
// World::WriteGameFile and read back by World::ReadGameFile (declared in world/world.h). A saved
// game carries one; this header gives its layout and the header checks, for the saved-game code.
//
// Layout (little-endian, offsets from the image's first byte):
//   0      the 1,512-byte Simulation header, with the image fields (block sizes, counts)
//   1,512  zeros up to Simulation::imageDataOffset (2,048 when written here)
//   then five LZO1X blocks back to back, each compressed on its own:
//     1  the world market and the region records of slots 0..regionCount
//     2  the record sections (units, trade items, commands, news, ... theatre areas)
//     3  the hex name offset table (262,144 bytes raw)
//     4  the hex name characters (Simulation::hexNameUsed bytes raw)
//     5  the string pool (Simulation::poolRawSize bytes raw)
// Pointer fields of stored records hold string-pool offsets, save keys or 0: no address or
// record-heap offset of the writing process ever reaches an image.
//
// For the saved-game code:
// - WriteGameFile appends the image at the file's position; the image's size is
//   LocateImageBlocks(header).End() for the header it wrote (World::simulation afterwards).
// - ReadGameFile starts with World::Reset and, on any failure, leaves the World as Reset leaves it
//   (the image's header is not kept). On success the unit references hold save keys, which
//   World::FinishLoad resolves; the map image is read after it (the image's visibility map
//   section, which no writer makes, is passed over: the map it would have to match is not
//   loaded yet, and the visibility map is rebuilt when a game starts).
// - Both work on the current World (TheWorld()), the interface state and this machine's network
//   session: reading in a network game queues none of the image's commands.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

struct Simulation;

inline constexpr std::uint32_t kImageHeaderBytes = 1512;
inline constexpr std::uint32_t kImageDataOffset = 2048;
inline constexpr std::uint32_t kImageVersion = 400;
inline constexpr std::uint32_t kOldestImageVersion = 200;
inline constexpr int kImageBlockCount = 5;
inline constexpr std::uint32_t kHexNameOffsetTableBytes = 262144;

// Simulation::loadFlags bits of an image.
inline constexpr std::uint32_t kImageWrittenInNetworkGame = 0x1;
inline constexpr std::uint32_t kImageHasVisibilityMap = 0x80000000u;

// Counts an image may give. The first group are the table sizes the sections fill; the second
// keeps what one image can make in the record heap and in memory within reach of the machine.
inline constexpr std::int32_t kMaxImageRegionSlot = 255;
inline constexpr std::int32_t kMaxImageNewsTemplates = 4000;
inline constexpr std::int32_t kMaxImageUnitGroups = 256;
inline constexpr std::int32_t kMaxImageUnits = 2000000;
inline constexpr std::int32_t kMaxImageTradeItems = 1000000;
inline constexpr std::int32_t kMaxImageCommands = 1000000;
inline constexpr std::int32_t kMaxImageHotspots = 1000000;
inline constexpr std::int32_t kMaxImageScenarioEvents = 1000000;
inline constexpr std::int32_t kMaxHexNameCount = 65536;            // next free index; names 1..65,535
inline constexpr std::int32_t kMaxHexNameCapacity = 64 * 1024 * 1024;
inline constexpr std::uint64_t kMaxImagePoolBytes = 1024ull * 1024 * 1024;
// The most raw bytes one block may unpack to.
inline constexpr std::uint64_t kMaxImageBlockBytes = 2047ull * 1024 * 1024;
// LZO1X spends at least one byte for every 255 it produces, so a block can never unpack to more
// than this from `compressed` bytes; anything claiming more is damaged.
constexpr std::uint64_t MaxUnpackedSize(std::uint64_t compressed) { return compressed * 256 + 4096; }

// A unit reference to a unit the image does not hold (gone, destroyed, outside the unit list) is
// stored as this key. It names no unit, so the load resolves it to none while still seeing that
// the reference was set; references to stored units hold the units' save keys (1, 2, ...).
inline constexpr std::uint32_t kUnheldUnitKey = 0xFFFFFFFFu;

// Where the five blocks lie: offsets from the image's start and compressed sizes, from the header
// alone (64-bit, so no header value can wrap them).
struct ImageBlocks {
    std::uint64_t offset[kImageBlockCount];
    std::uint64_t size[kImageBlockCount];
    std::uint64_t End() const { return offset[kImageBlockCount - 1] + size[kImageBlockCount - 1]; }
};
ImageBlocks LocateImageBlocks(const Simulation& header);

// What makes an image header unreadable, or "" when it can be read: a version outside 200..400, a
// count beyond its bound or negative, inconsistent hex-name or pool fields, and blocks that do not
// lie within `imageSize` bytes (a read of the regions alone needs the pool too, the last block).
// The text completes "Game image rejected: ".
std::string ImageHeaderProblem(const Simulation& header, std::uint64_t imageSize);

}  // namespace vt
