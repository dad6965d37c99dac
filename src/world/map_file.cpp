/*
 * Loads, writes and creates the hex map of a World, and holds the compression buffers and scratch
 * tables that the process shares. A read checks the image's size, frees the old map, copies and
 * checks the header, allocates the per-hex arrays, unpacks block 1 straight into the hexes, and
 * ends with imagery and PrepareMap. A new map takes the same path with zeroed hexes in place of
 * unpacked ones. A write compresses the hex block behind the header in the shared file buffer and
 * sends the result out in one piece. Once the old map is freed, a failing read or creation frees
 * whatever it had built, so no half-made map stays behind.
 */
#include "world/map_file.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "mapview/map_view.h"
#include "platform/large_block.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/result_codes.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/hex_name_pool.h"
#include "world/map_header.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

// 1850 x 760 gives 1,406,000 hexes, which at 20 bytes each make a hex block of 28,120,000 bytes.
constexpr std::int32_t kDefaultMapWidth = 1850;
constexpr std::int32_t kDefaultMapHeight = 760;
constexpr std::int32_t kDefaultHexScale = 16;

constexpr std::uint64_t kWorkMemoryBytes = 262144;
constexpr std::uint64_t kMinRecordBufferBytes = 90000000;
// Counted both when testing whether the record buffer is large enough and when sizing a new one,
// so a request has to fit with these bytes to spare.
constexpr std::uint64_t kRecordBufferMargin = 32768;
constexpr std::uint64_t kRecordBufferGrowth = 10000000;
constexpr std::uint64_t kMinFileBufferBytes = 30000000;
constexpr std::uint64_t kFileBufferGrowth = 2000000;
constexpr std::uint64_t kInitialStringPoolBytes = 1000000;
// Bytes asked of the record buffer when a map is read (the reader decompresses into the hexes).
constexpr std::uint32_t kReadRecordBytes = 256;

// The size in bytes of each of the two name tables: 262,144 characters in the pool, but 65,536
// four-byte entries in the offset table.
constexpr std::size_t kHexNameTableBytes = 262144;

static_assert(LZO1X_1_MEM_COMPRESS <= kWorkMemoryBytes);
// Ties the in-memory layout to the file format: block 1 is unpacked over these structures as raw
// bytes, so a change in either size would misread existing maps.
static_assert(sizeof(Hex) + sizeof(HexWord) == kBytesPerHex);
static_assert(kMapDataOffset >= kMapHeaderSize);

// One instance per process, with no lock of its own: a second read or write running at the same
// time would share the same memory.
CompressionBuffers g_compressionBuffers;
HexScratchMap g_hexScratchMap;
HexFloodFill g_hexFloodFill;
// Null selects the shell's display. The pointer is borrowed and nothing here deletes it, so an
// installed display must outlive its use.
MapImageryDisplay* g_mapImageryDisplay = nullptr;

MapImageryDisplay& CurrentMapImageryDisplay() {
    return g_mapImageryDisplay ? *g_mapImageryDisplay : ShellMapImageryDisplay();
}

// The static is initialised on the first call, so lzo_init runs once even if threads race here. A
// failure is remembered too: later calls keep returning false.
bool InitLzoOnce() {
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

// Reads a fixed-size field up to its NUL, or all N characters when there is none. The view points
// into the header and must not outlive it.
template <std::size_t N>
std::string_view HeaderText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

// Gives up the last character of a field that is full: 20 characters in a 20-byte field become 19
// and a NUL.
template <std::size_t N>
void TerminateHeaderText(char (&field)[N]) {
    field[N - 1] = 0;
}

// Clears the field first, so no old characters stay behind the new text. At most N - 1 characters
// are copied, which leaves the closing NUL in place; longer text is cut.
template <std::size_t N>
void SetHeaderText(char (&field)[N], std::string_view text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Text fields whose file has no NUL would run into the next field.
void TerminateHeaderTexts(MapHeader& header) {
    TerminateHeaderText(header.spareName);
    TerminateHeaderText(header.imageryName);
    TerminateHeaderText(header.spareText);
    TerminateHeaderText(header.dataSetName);
}

// A map file that a scenario names but that gives no map: the launch names it when it refuses.
void NoteRefusedMap(const fs::path& file, std::string_view reason) { NoteRefusedFile(file, reason); }

// An empty name names no file; any other must be a plain file name, as it becomes part of a path.
bool IsUsableFileName(std::string_view name) { return name.empty() || IsPlainFileName(name); }

// One allocation holds both parts of the hex block, the Hex records and then the HexWords, in the
// order in which block 1 stores them.
Hex* AllocateHexBlock(std::int64_t hexCount, bool zeroed) {
    const std::size_t bytes = std::size_t(hexCount) * kBytesPerHex;
    return static_cast<Hex*>(AllocateLargeBlock(bytes, zeroed));
}

// The words start right behind the last Hex, at hexCount x 16 bytes: 22,496,000 for the default
// map. The pointer lies inside the block and must not be freed by itself.
HexWord* HexWordsOf(Hex* block, std::int64_t hexCount) {
    return reinterpret_cast<HexWord*>(reinterpret_cast<std::uint8_t*>(block) + std::size_t(hexCount) * sizeof(Hex));
}

// A hex's area byte names one of 64 areas of its theatre; a larger value would index past the
// theatre areas, so only its low six bits are kept.
std::int32_t ClampTheatreAreas(Hex* hexes, std::int64_t hexCount) {
    std::int32_t clamped = 0;
    for (std::int64_t i = 0; i < hexCount; ++i) {
        if (hexes[i].theatreArea >= kAreasPerTheatre) {
            // The mask keeps the remainder modulo 64: area 70 becomes 6.
            hexes[i].theatreArea &= kAreasPerTheatre - 1;
            ++clamped;
        }
    }
    return clamped;
}

// Expects a header that MapHeaderProblem has accepted, as the source range is not checked against
// the image here, and a hex block with room for hexCount x 20 bytes.
bool DecompressHexBlock(const MapImageView& image, const MapHeader& header, Hex* hexes) {
    if (!InitLzoOnce()) return false;
    const std::uint64_t expected = std::uint64_t(header.hexCount) * kBytesPerHex;
    // Passes in the room available and comes back as the number of bytes written. The safe
    // decompressor stops with an error instead of writing beyond it.
    lzo_uint produced = lzo_uint(expected);
    const int status = lzo1x_decompress_safe(image.bytes + header.dataOffset, header.block1Size,
                                             reinterpret_cast<lzo_bytep>(hexes), &produced, nullptr);
    // A block that unpacks without error but too short is refused as well: the hexes were
    // allocated without zeroing, so the rest would hold leftover memory.
    return status == LZO_E_OK && produced == expected;
}

std::string MapFileGamePath(const char* name) { return std::string("MAPS\\") + name + ".MAPX"; }

// Overwrites the World's pointers without freeing them, so FreeMap has to run first. On failure
// the arrays that were obtained stay in the World, and the caller's FreeMap must release them.
bool AllocateMapArrays(World& world, std::int64_t hexCount, bool zeroHexes) {
    world.hexes = AllocateHexBlock(hexCount, zeroHexes);
    // Most hexes have no units: the heads stay untouched zero pages until a chain starts.
    world.hexUnitHeads = static_cast<Ref<Unit>*>(std::calloc(std::size_t(hexCount), sizeof(Ref<Unit>)));
    // One bit per hex, rounded up to whole 64-bit words: 64 hexes take one word, 65 take two.
    world.hexFacilityMarks = static_cast<std::uint64_t*>(std::calloc(std::size_t(hexCount + 63) / 64, 8));
    world.hexUnitOwners = static_cast<std::uint16_t*>(std::calloc(std::size_t(hexCount), sizeof(std::uint16_t)));
    world.hexComplexes = static_cast<Ref<Unit>*>(std::calloc(std::size_t(hexCount), sizeof(Ref<Unit>)));
    world.hexFacilitySlots = static_cast<std::uint8_t*>(std::calloc(std::size_t(hexCount), 1));
    world.hexUnitMarks = static_cast<std::uint64_t*>(std::calloc(std::size_t(hexCount + 63) / 64, 8));
    if (!world.hexes || !world.hexUnitHeads || !world.hexFacilityMarks || !world.hexUnitOwners || !world.hexComplexes ||
        !world.hexFacilitySlots || !world.hexUnitMarks)
        return false;
    // Points into the block just allocated; WriteMapFile refuses to write when the words lie
    // anywhere else.
    world.hexPopulation = HexWordsOf(world.hexes, hexCount);
    return true;
}

// Fresh hex name tables for a new map: the pool's byte 0 is the empty name, so the first name
// index handed out is 1.
bool AllocateHexNameTables(World& world) {
    // Held from the freeing of the old tables to the new counts, so code that takes the same lock
    // cannot see freed tables or counts that do not fit them.
    const std::lock_guard<std::mutex> hold(HexNamePoolLock());
    std::free(world.hexNameOffsets);
    std::free(world.hexNamePool);
    world.hexNameOffsets = static_cast<std::uint32_t*>(std::calloc(kHexNameTableBytes, 1));
    world.hexNamePool = static_cast<char*>(std::calloc(kHexNameTableBytes, 1));
    if (!world.hexNameOffsets || !world.hexNamePool) return false;
    world.simulation.hexNameCount = 1;
    world.simulation.hexNameCapacity = std::int32_t(kHexNameTableBytes);
    world.simulation.hexNameUsed = 1;
    return true;
}

// Leaves either both arrays or neither. The count stays 0 until both exist, so a failed allocation
// looks like a map without hexes. Stamps and stamp number restart at 0 together; the first run
// then takes number 1, which no fresh stamp matches.
void ReallocateHexScratchMap(std::int32_t hexCount) {
    HexScratchMap& scratch = g_hexScratchMap;
    std::free(scratch.values);
    std::free(scratch.stamps);
    scratch.values = nullptr;
    scratch.stamps = nullptr;
    scratch.count = 0;
    scratch.stampNumber = 0;
    if (hexCount <= 0) return;
    scratch.values = static_cast<std::uint16_t*>(std::calloc(std::size_t(hexCount), sizeof(std::uint16_t)));
    scratch.stamps = static_cast<std::uint16_t*>(std::calloc(std::size_t(hexCount), sizeof(std::uint16_t)));
    if (scratch.values && scratch.stamps) {
        scratch.count = hexCount;
    } else {
        std::free(scratch.values);
        std::free(scratch.stamps);
        scratch.values = nullptr;
        scratch.stamps = nullptr;
    }
}

// Turns the header's imagery name into a path: "MAP" becomes GRAPHICS\Imagery\MAP.PNG under the
// data root. The name is tested before it is joined, because separators in it could lead out of
// the imagery folder. Failures are logged and give no path, which LoadMapImagery treats as a map
// without a picture.
std::optional<fs::path> ImageryFile(std::string_view imageryName) {
    if (!IsPlainFileName(imageryName)) {
        LogLine("Map imagery name \"%.*s\" is not a plain file name\n", int(imageryName.size()), imageryName.data());
        return std::nullopt;
    }
    const std::string gamePath = "GRAPHICS\\Imagery\\" + std::string(imageryName) + ".PNG";
    const PathResult where = ResolveGamePath(DataRoot(), gamePath);
    if (!where) {
        LogLine("Map imagery %s: %s\n", gamePath.c_str(), PathErrorText(where.error()));
        return std::nullopt;
    }
    return where.path();
}

}  // namespace

// ---- Checksum and buffers ----

std::uint32_t ComputeDataChecksum(const void* data, std::uint32_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t checksum = 0;
    // Testing size >= 4 first keeps size - 4 from wrapping round to a huge number. With 10 bytes,
    // i takes 0 and 4 and the last two bytes are left out. The words 1, 2, 3 give 1, then 5, then
    // 18.
    for (std::uint32_t i = 0; size >= 4 && i <= size - 4; i += 4) {
        // Assembled byte by byte, so the buffer needs no alignment and the result does not depend
        // on the host's byte order.
        const std::uint32_t word = std::uint32_t(bytes[i]) | (std::uint32_t(bytes[i + 1]) << 8) |
                                   (std::uint32_t(bytes[i + 2]) << 16) | (std::uint32_t(bytes[i + 3]) << 24);
        checksum = checksum * 3u + word;
    }
    return checksum;
}

CompressionBuffers& TheCompressionBuffers() { return g_compressionBuffers; }

// An existing pool is kept with its content and whatever capacity it has; the starting size
// applies just to a first allocation.
bool CompressionBuffers::EnsureStringPool() {
    if (stringPool) return true;
    stringPool = static_cast<char*>(std::calloc(kInitialStringPoolBytes, 1));
    stringPoolCapacity = stringPool ? kInitialStringPoolBytes : 0;
    return stringPool != nullptr;
}

// Two zeros mean "release": the work, record and file buffers are freed, but not the string pool.
// Any other request makes sure of the work memory and grows the two buffers where needed. A buffer
// that grows is freed and allocated anew, so its old content and pointers to it are lost.
bool World::EnsureCompressionBuffers(std::uint32_t recordBytes, std::uint32_t fileBytes) {
    CompressionBuffers& b = g_compressionBuffers;
    if (recordBytes == 0 && fileBytes == 0) {
        std::free(b.recordBuffer);
        std::free(b.fileBuffer);
        std::free(b.workMemory);
        b.recordBuffer = b.fileBuffer = b.workMemory = nullptr;
        b.recordCapacity = b.fileCapacity = 0;
        return true;
    }
    if (!b.workMemory) b.workMemory = static_cast<std::uint8_t*>(std::malloc(kWorkMemoryBytes));

    if (!b.fileBuffer || fileBytes > b.fileCapacity) {
        std::free(b.fileBuffer);
        b.fileBuffer = nullptr;
        b.fileCapacity = 0;
        // With fileBytes 0 and no file buffer yet, none is allocated; one that already exists was
        // left alone by the test above.
        if (fileBytes != 0) {
            // Room to spare saves a new allocation when the next image is slightly larger. The
            // default map asks for 29,879,615 bytes at worst and gets 31,879,615; requests up to
            // 28,000,000 get the minimum.
            const std::uint64_t capacity = std::max(kMinFileBufferBytes, std::uint64_t(fileBytes) + kFileBufferGrowth);
            b.fileBuffer = static_cast<std::uint8_t*>(AllocateLargeBlock(capacity, false));
            if (b.fileBuffer) b.fileCapacity = capacity;
        }
    }
    if (!b.recordBuffer || std::uint64_t(recordBytes) + kRecordBufferMargin > b.recordCapacity) {
        std::free(b.recordBuffer);
        const std::uint64_t capacity =
            std::max(kMinRecordBufferBytes, std::uint64_t(recordBytes) + kRecordBufferMargin + kRecordBufferGrowth);
        // Not a large block: offered huge pages, a load's unpacking into it (sized for the worst
        // case) took several times the processor time and 100 MB more memory in the full-size world.
        b.recordBuffer = static_cast<std::uint8_t*>(std::malloc(capacity));
        b.recordCapacity = b.recordBuffer ? capacity : 0;
    }
    // A missing file buffer counts as a failure just when one was asked for.
    return b.workMemory && b.recordBuffer && (fileBytes == 0 || b.fileBuffer);
}

// ---- Header ----

void MapHeader::SetDefaults() {
    // Has to come first, as it wipes the whole header, including the size and version words
    // written next.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    WriteFirstWords();
    createdStamp.SetFromLocalTime();
    reserved44 = 1;
    hexScale = kDefaultHexScale;
    width = kDefaultMapWidth;
    height = kDefaultMapHeight;
    hexCount = width * height;
    hexCountTimes256 = hexCount * 256;
    SetHeaderText(imageryName, "MAP");
    SetHeaderText(dataSetName, "AllLoad");
    flags = kMapDrawnFromImage;
    // 0.00390625 is 1/256, so the default scale of 16 gives exactly 1.0. The length factor stays 0
    // until PrepareMap derives it.
    areaFactor = float(hexScale) * float(hexScale) * 0.00390625f;
}

// The tests run in order and the first that fails supplies the text. The returned strings are
// literals, so the caller has nothing to free.
const char* MapHeaderProblem(const MapHeader& header, std::uint64_t imageSize) {
    if (header.width <= 0 || header.width > kMaxMapSide) return "its width is not 1 to 32767";
    if (header.height <= 0 || header.height > kMaxMapSide) return "its height is not 1 to 32767";
    const std::int64_t hexCount = std::int64_t(header.width) * header.height;
    if (header.hexCount != hexCount) return "its hex count is not width x height";
    // Two permitted sides can still give too many hexes: 4096 x 2048 is 8,388,608, one above the
    // limit.
    if (hexCount > kMaxMapHexCount) return "it has more hexes than a map may hold";
    if (header.hexRecordSize != kHexRecordSize) return "its hex record size is not 16";
    if (header.hexScale <= 0 || header.hexScale > kMaxMapHexScale) return "its hex scale is not 1 to 256";
    // Written as a negated range because comparisons with NaN are false: a NaN factor is refused
    // here, whereas testing for "too small or too large" would let it through.
    if (!(header.areaFactor >= kMinMapAreaFactor && header.areaFactor <= kMaxMapAreaFactor))
        return "its area factor is not 1/65536 to 65536";
    // Added in 64 bits, since the sum of two 32-bit header values could wrap and seem to lie
    // inside the image.
    const std::uint64_t block1End = std::uint64_t(header.dataOffset) + header.block1Size;
    if (header.dataOffset < kMapHeaderSize || block1End > imageSize) return "its hex block lies outside the file";
    if (block1End + header.block2Size > imageSize) return "its second block lies outside the file";
    if (!IsUsableFileName(HeaderText(header.imageryName))) return "its imagery name is not a plain file name";
    if (!IsUsableFileName(HeaderText(header.dataSetName))) return "its data set name is not a plain file name";
    return nullptr;
}

// ---- The World's map ----

std::int32_t World::ReadMapFile(const char* name, const MapImageView* image) {
    TheCompressionBuffers().EnsureStringPool();

    // Owns the bytes that the view points to for a map file, so it has to live until the checksum
    // at the end.
    FileBytes file;
    MapImageView view;
    const char* label = "image";
    fs::path mapPath;  // a map file's, for the refused-file list
    if (image) {
        view = *image;
    } else {
        if (!name) return kResultFail;
        label = name;
        const std::string gamePath = MapFileGamePath(name);
        const PathResult where = ResolveGamePath(DataRoot(), gamePath);
        if (!where) {
            LogLine("Map %s: %s\n", gamePath.c_str(), PathErrorText(where.error()));
            NoteRefusedGameFile(DataRoot(), gamePath, PathErrorText(where.error()));
            return kResultFail;
        }
        mapPath = where.path();
        file = ReadWholeFile(mapPath);
        view = MapImageView{reinterpret_cast<const std::uint8_t*>(file.bytes.get()), file.size};
    }
    if (!view.bytes || view.size == 0) {
        LogLine("Map %s has no data\n", label);
        // Files there but unreadable are noted by the reader; a missing or empty one is noted here.
        if (!image && (file.refusal == FileRefusal::kMissing || file.refusal == FileRefusal::kEmpty))
            NoteRefusedMap(mapPath, FileRefusalText(file.refusal));
        return kResultFail;
    }
    // Also guarantees that the 336 header bytes copied below lie inside the image.
    if (view.size < kMapDataOffset) {
        LogLine("Map %s rejected: %zu bytes, a map has at least %u\n", label, view.size, kMapDataOffset);
        if (!image) NoteRefusedMap(mapPath, "shorter than a map header");
        return kResultFail;
    }

    // Placed after the tests on the image's presence and size, so a missing or too short map
    // leaves the current one in place. From here on a failure leaves the World without a map.
    FreeMap();
    std::memcpy(static_cast<void*>(&mapHeader), view.bytes, kMapHeaderSize);
    TerminateHeaderTexts(mapHeader);
    EnsureCompressionBuffers(kReadRecordBytes, 0);

    // Block 2 is reserved: nothing reads its content, so it is only required to lie in the image.
    if (const char* problem = MapHeaderProblem(mapHeader, view.size)) {
        LogLine("Map %s rejected: %s\n", label, problem);
        if (!image) NoteRefusedMap(mapPath, "rejected: " + std::string(problem));
        FreeMap();
        return kResultFail;
    }
    const std::int64_t hexCount = mapHeader.hexCount;
    // Not zeroed, because DecompressHexBlock succeeds only if it fills the whole block.
    if (!AllocateMapArrays(*this, hexCount, false)) {
        LogLine("Map %s rejected: no memory for %lld hexes\n", label, static_cast<long long>(hexCount));
        if (!image) NoteRefusedMap(mapPath, "rejected: no memory for its hexes");
        FreeMap();
        return kResultFail;
    }
    if (!DecompressHexBlock(view, mapHeader, hexes)) {
        LogLine("Map %s rejected: its hex block does not unpack to %lld hexes\n", label,
                static_cast<long long>(hexCount));
        if (!image) NoteRefusedMap(mapPath, "rejected: its hex block does not unpack to its hexes");
        FreeMap();
        return kResultFail;
    }
    if (const std::int32_t clamped = ClampTheatreAreas(hexes, hexCount))
        LogLine("Map %s: %d hexes named an area above 63; their low six bits are kept\n", label, clamped);

    // The result is not used: a map whose picture is missing still loads.
    LoadMapImagery();
    PrepareMap();
    // Covers the whole file, header included, and replaces the value read from it. A map inside a
    // saved game keeps the checksum stored in its header, which refers to the original map file.
    if (!image) mapHeader.fileChecksum = ComputeDataChecksum(view.bytes, std::uint32_t(view.size));
    return kResultOk;
}

// With a writer given, the image goes to it and the writer stays open for the caller, as when the
// map is part of a larger file. Otherwise a map file is created and closed here.
std::int32_t World::WriteMapFile(const char* name, TextWriter* file) {
    CompressionBuffers& buffers = TheCompressionBuffers();
    if (buffers.EnsureStringPool()) buffers.stringPool[0] = 0;
    if (!hexes || mapHeader.hexCount <= 0 || (file && !file->IsOpen()) || (!file && !name)) return kResultFail;
    // The image is the hex block as it lies: the hexes, then their population words.
    if (hexPopulation != HexWordsOf(hexes, mapHeader.hexCount)) return kResultFail;

    mapHeader.dataOffset = kMapDataOffset;
    const std::uint64_t rawBytes = std::uint64_t(mapHeader.hexCount) * kBytesPerHex;
    // lzo1x_1_compress is not told how large its output buffer is, so the buffer must hold the
    // worst case. For 28,120,000 raw bytes that is 29,877,567, plus the 2048 in front.
    const std::uint64_t fileBytes = kMapDataOffset + LzoWorstCaseSize(rawBytes);
    if (fileBytes > UINT32_MAX || !InitLzoOnce() || !EnsureCompressionBuffers(0u, std::uint32_t(fileBytes)))
        return kResultFail;

    lzo_uint compressed = 0;
    {
        // Both locks are held until the compressed hexes and the header are in the file buffer.
        // They are released before the output is written, which then needs nothing more from the
        // World.
        std::lock_guard<std::recursive_mutex> tradeItemsLock(Lock(WorldLock::TradeItems));
        mapHeader.savedStamp.SetFromLocalTime();
        std::lock_guard<std::recursive_mutex> hexCopyLock(Lock(WorldLock::HexCopy));
        if (lzo1x_1_compress(reinterpret_cast<const lzo_bytep>(hexes), lzo_uint(rawBytes),
                             buffers.fileBuffer + kMapDataOffset, &compressed, buffers.workMemory) != LZO_E_OK)
            return kResultFail;
        // Known only after compression, which is why the header is completed and copied after the
        // block, though it comes first in the image.
        mapHeader.block1Size = std::uint32_t(compressed);
        mapHeader.block2RawSize = 0;
        mapHeader.reserved316 = 0;
        mapHeader.block2Size = 0;
        mapHeader.savedStamp.SetFromLocalTime();
        mapHeader.WriteFirstWords();
        std::memcpy(buffers.fileBuffer, &mapHeader, kMapHeaderSize);
        // The buffer is reused and not zeroed when allocated, so bytes 336 to 2047 would otherwise
        // carry leftovers into the file.
        std::memset(buffers.fileBuffer + kMapHeaderSize, 0, kMapDataOffset - kMapHeaderSize);
    }

    const std::string_view bytes(reinterpret_cast<const char*>(buffers.fileBuffer), kMapDataOffset + compressed);
    if (file) {
        file->Write(bytes);
        return kResultOk;
    }
    TextWriter writer;
    if (writer.Create(name, "MAPS\\", ".MAPX") != kResultOk) {
        LogLine("Map MAPS\\%s.MAPX cannot be created\n", name);
        return kResultFail;
    }
    writer.Write(bytes);
    return writer.Close() ? kResultOk : kResultFail;
}

std::int32_t NewMapOfSize(World& world, std::int32_t width, std::int32_t height) {
    // Runs before the size is tested, so a refused size also costs the World its previous map.
    world.FreeMap();
    MapHeader& header = world.mapHeader;
    header.SetDefaults();
    if (width <= 0 || width > kMaxMapSide || height <= 0 || height > kMaxMapSide ||
        std::int64_t(width) * height > kMaxMapHexCount) {
        world.FreeMap();
        return kResultFail;
    }
    header.width = width;
    header.height = height;
    header.hexCount = width * height;
    // Fits 32 bits because of the limit tested above: 8,388,607 x 256 is 2,147,483,392.
    header.hexCountTimes256 = header.hexCount * 256;

    const std::int64_t hexCount = header.hexCount;
    world.newsHexMarkers = static_cast<std::uint8_t*>(std::calloc(std::size_t(hexCount), 1));
    // Zeroed hexes are needed here, as no block is unpacked over them.
    if (!AllocateMapArrays(world, hexCount, true) || !AllocateHexNameTables(world) || !world.newsHexMarkers) {
        world.FreeMap();
        return kResultFail;
    }
    world.LoadMapImagery();
    world.PrepareMap();
    return kResultOk;
}

std::int32_t World::NewMap() { return NewMapOfSize(*this, kDefaultMapWidth, kDefaultMapHeight); }

// The last step of both loading and creating a map. It needs the final header, since the view size
// and scratch tables follow from the map's dimensions, and it must run again whenever these
// change.
void World::PrepareMap() {
    // Derived again each time, so the value stored in a file has no effect: a hex scale of 32
    // gives an area factor of 4 and a length factor of 2.
    mapHeader.lengthFactor = std::sqrt(mapHeader.areaFactor);
    simulation.ClearSelection();
    MapView::SetMapSize();
    MapView::AttachMinimap(nullptr);
    AllocFloodFillQueue(HexCount());
    ReallocateHexScratchMap(HexCount());
}

// ---- Imagery ----

ImagerySurfaceFormat ChooseImagerySurfaceFormat(bool mapBaseHiRes, std::uint32_t colourDepth) {
    // Exactly 16 bits per pixel still selects the back-buffer format; with the switch off, 32
    // selects R5G6B5.
    return !mapBaseHiRes && colourDepth > 16 ? ImagerySurfaceFormat::kR5G6B5 : ImagerySurfaceFormat::kBackBuffer;
}

void SetMapImageryDisplay(MapImageryDisplay* display) { g_mapImageryDisplay = display; }

// Starts from failure and stays there unless a picture loads. Later codes are merged with OR, so a
// negative one keeps its sign bit and cannot be hidden by a success that follows. The display
// steps run with or without a picture.
std::int32_t World::LoadMapImagery() {
    MapImageryDisplay& display = CurrentMapImageryDisplay();
    display.ReleaseImagery();
    std::int32_t result = kResultFail;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (const std::optional<fs::path> file = ImageryFile(HeaderText(mapHeader.imageryName))) {
        const ImagerySurfaceFormat format = ChooseImagerySurfaceFormat(display.MapBaseHiRes(), display.ColourDepth());
        result = display.LoadImagerySurface(*file, format, &width, &height);
        // The sizes may not be meaningful after a failed load, so the steps below get the same 0 x
        // 0 as for a missing file.
        if (Failed(result)) width = height = 0;
    }
    // Without a picture the map view still gets its size (0 x 0, never below) and an empty minimap
    // texture, so nothing of the previous map's imagery stays behind.
    display.SetImagerySize(width, height);
    result |= MapView::SplitMapImage();
    // The split above works with the full width, the minimap with 4 less: 1000 becomes 996. The
    // lower bound keeps a missing picture at 0 instead of -4.
    display.SetImagerySize(std::max(width - 4, 0), height);
    result |= display.CreateMinimapTexture();
    // Has to follow the minimap, which is scaled down from this surface.
    display.ReleaseImagerySurface();
    display.CreateMapWorkTextures();
    return result;
}

// ---- Scratch tables ----

HexScratchMap& TheHexScratchMap() { return g_hexScratchMap; }

void HexScratchMap::StartStamps() {
    // When the number runs round, stamps of long-past runs would match again: clear them all.
    if (++stampNumber == 0) {
        std::memset(stamps, 0, sizeof(std::uint16_t) * std::size_t(count));
        stampNumber = 1;
    }
}
HexFloodFill& TheHexFloodFill() { return g_hexFloodFill; }

void AllocFloodFillQueue(std::int32_t hexCount) {
    HexFloodFill& flood = g_hexFloodFill;
    std::free(flood.queue);
    flood.queue = nullptr;
    flood.capacity = 0;
    flood.head = 0;
    flood.tail = 0;
    if (hexCount <= 0) return;
    // The ring grows with the side of the map, not with its area: 1,406,000 hexes give 11,857
    // entries.
    const std::int32_t capacity = TruncateToInt32(10.0f * std::sqrt(float(hexCount)));
    flood.queue = static_cast<std::uint32_t*>(std::calloc(std::size_t(capacity) + 1, sizeof(std::uint32_t)));
    // Set only when the ring exists, so a failed allocation leaves a null queue with capacity 0.
    if (flood.queue) flood.capacity = capacity;
}

// A count of 0 makes both functions free their memory, reset their counters and return before
// allocating.
void FreeMapScratchTables() {
    AllocFloodFillQueue(0);
    ReallocateHexScratchMap(0);
}

}  // namespace vt
