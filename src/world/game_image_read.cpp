// World::ReadGameFile and the image header checks. Nothing the image says is trusted before it is
// checked: counts against their tables and against the bytes their sections occupy, blocks against
// the image and their destinations, pool offsets against the pool, table indexes against their
// tables. References are never taken from the file: a record read back gets its references from the
// pool (new copies) or keeps them null; unit references stay save keys until the load's finishing
// steps resolve them. A failed read leaves the World as World::Reset leaves it.
#include <lzo/lzo1x.h>

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/log.h"
#include "platform/result_codes.h"
#include "screens/interface_state.h"
#include "sim/command_queue.h"
#include "sim/region_settings.h"
#include "sim/transport.h"
#include "units/move_path.h"
#include "world/game_image.h"
#include "world/kept_in_range.h"
#include "world/game_image_pool.h"
#include "world/game_image_records.h"
#include "world/hex_name_pool.h"
#include "world/map_file.h"
#include "world/save_key_index.h"
#include "world/unit_id_index.h"
#include "world/world.h"

namespace vt {

namespace {

using namespace image;

constexpr std::uint64_t kPoolGrowth = 1000000;
// Room kept behind the raw bytes of the pool. ReadPool raises its limit by the same amount, so a
// pool of exactly kMaxImagePoolBytes can still be read.
constexpr std::uint64_t kPoolTail = 256;
// What one image may make in the record heap (records and the texts copied from its pool): a pool
// entry may be named by many records, so the copies are counted, not the pool.
constexpr std::uint64_t kMaxImageHeapBytes = 2048ull * 1024 * 1024;
constexpr std::uint64_t kHeapGrain = 16;
constexpr std::uint16_t kLastNewsTemplateId = kNewsTemplates - 1;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Texts longer than 199 characters are cut, not refused, which is enough for a log line.
std::string Format(const char* format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The function-local static runs lzo_init once for the process, even when two threads get here
// together. A failed start is remembered and not tried again.
bool InitLzo() {
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

// The pointer to member lets one loop in ImageHeaderProblem check many header fields and name the
// bad one in its message.
struct CountBound {
    const char* name;
    std::int32_t Simulation::*field;
    std::int32_t most;
};

// The bounds are inclusive. The region count is the number of the last slot, so its bound of 255
// stands for 256 region records; the other counts are plain numbers of records.
constexpr CountBound kCountBounds[] = {
    {"region count", &Simulation::regionCount, kMaxImageRegionSlot},
    {"person count", &Simulation::personCount, kPersonCount},
    {"unit class count", &Simulation::unitClassCount, kUnitClassCount},
    {"technology count", &Simulation::techCount, kTechCount},
    {"terrain count", &Simulation::terrainCount, kTerrainTypeCount},
    {"theatre count", &Simulation::theatreCount, kTheatreCount},
    {"theatre area count", &Simulation::theatreAreaCount, kTheatreAreaCount},
    {"unit group count", &Simulation::unitGroupCount, kMaxImageUnitGroups},
    {"news template count", &Simulation::newsTemplateCount, kMaxImageNewsTemplates},
    {"unit count", &Simulation::unitCount, kMaxImageUnits},
    {"trade item count", &Simulation::tradeItemCount, kMaxImageTradeItems},
    {"command count", &Simulation::commandCount, kMaxImageCommands},
    {"hotspot count", &Simulation::hotspotCount, kMaxImageHotspots},
    {"scenario event count", &Simulation::scenarioEventCount, kMaxImageScenarioEvents},
};

// A count of 0 ends the check at once, because ReadHexNames then sets the used size and the
// capacity itself and never looks at the stored ones. For a count above 0 the used size must be at
// least 1, since ReadHexNames reads the byte at used - 1.
std::string HexNameProblem(const Simulation& h) {
    if (h.hexNameCount == 0) return {};  // the image has no names
    if (h.hexNameCount < 0 || h.hexNameCount > kMaxHexNameCount)
        return Format("hex name count %d outside 0..%d", h.hexNameCount, kMaxHexNameCount);
    if (h.hexNameCapacity <= 0 || h.hexNameCapacity > kMaxHexNameCapacity)
        return Format("hex name capacity %d outside 1..%d", h.hexNameCapacity, kMaxHexNameCapacity);
    if (h.hexNameUsed <= 0 || h.hexNameUsed > h.hexNameCapacity)
        return Format("hex names use %d bytes of a capacity of %d", h.hexNameUsed, h.hexNameCapacity);
    return {};
}

}  // namespace

// Adds up the sizes in block order. With a data offset of 2,048 and sizes 100, 50, 30, 20 and 10,
// the blocks start at 2,048, 2,148, 2,198, 2,228 and 2,248, and End() gives 2,258. Nothing is
// checked here: the offsets mean something only once ImageHeaderProblem has passed the header.
ImageBlocks LocateImageBlocks(const Simulation& header) {
    ImageBlocks blocks{};
    for (int b = 0; b < 4; ++b) blocks.size[b] = header.imageBlockSizes[b];
    blocks.size[4] = header.poolBlockSize;
    std::uint64_t at = header.imageDataOffset;
    for (int b = 0; b < kImageBlockCount; ++b) {
        blocks.offset[b] = at;
        at += blocks.size[b];
    }
    return blocks;
}

// Gives the first problem found. The later reading steps lean on these checks: they turn the
// signed counts into 64-bit sizes, use them as loop bounds and allocate from them without testing
// them again, so a new count field that a section uses needs its row in kCountBounds.
std::string ImageHeaderProblem(const Simulation& h, std::uint64_t imageSize) {
    if (h.version < kOldestImageVersion || h.version > kImageVersion)
        return Format("version %u is not %u..%u", h.version, kOldestImageVersion, kImageVersion);
    for (const CountBound& bound : kCountBounds) {
        const std::int32_t value = h.*bound.field;
        if (value < 0 || value > bound.most) return Format("%s %d outside 0..%d", bound.name, value, bound.most);
    }
    if (std::string problem = HexNameProblem(h); !problem.empty()) return problem;
    if (h.poolRawSize == 0 || h.poolRawSize > kMaxImagePoolBytes)
        return Format("string pool size %u outside 1..%llu", h.poolRawSize,
                      static_cast<unsigned long long>(kMaxImagePoolBytes));
    // The size is checked only when the flag says that the section exists. Without the flag the
    // field is never used, so a stray value in it does not refuse the image.
    if ((h.loadFlags & kImageHasVisibilityMap) &&
        (h.visibilityMapSize < 0 || h.visibilityMapSize > kMaxMapHexCount))
        return Format("visibility map size %d outside 0..%lld", h.visibilityMapSize,
                      static_cast<long long>(kMaxMapHexCount));
    if (h.imageDataOffset < kImageHeaderBytes)
        return Format("its data offset %u lies inside the header", h.imageDataOffset);
    const ImageBlocks blocks = LocateImageBlocks(h);
    // A block may end exactly at the image's size. An empty block passes here as well; whether its
    // content is enough is found out when it is unpacked.
    for (int b = 0; b < kImageBlockCount; ++b)
        if (blocks.offset[b] + blocks.size[b] > imageSize)
            return Format("block %d (%llu bytes at %llu) runs past the end of the %llu-byte image", b + 1,
                          static_cast<unsigned long long>(blocks.size[b]),
                          static_cast<unsigned long long>(blocks.offset[b]),
                          static_cast<unsigned long long>(imageSize));
    return {};
}

namespace {

// Reads block 2 front to back; every take is checked against what is left.
class SectionCursor {
public:
    SectionCursor(const std::uint8_t* data, std::uint64_t size) : data_(data), size_(size) {}

    // `count` records of `size` bytes, or null when the block holds fewer.
    const std::uint8_t* Take(std::uint64_t count, std::uint64_t size) {
        // Dividing what is left avoids the product count * size, which a huge count could wrap to
        // a small number. With 100 bytes left and records of 48, a count of 2 passes and 3 is
        // refused. A refused take leaves the position where it was.
        if (size != 0 && count > (size_ - at_) / size) return nullptr;
        const std::uint8_t* taken = data_ + at_;
        at_ += count * size;
        return taken;
    }
    std::uint64_t Left() const { return size_ - at_; }

private:
    const std::uint8_t* data_;
    std::uint64_t size_;
    std::uint64_t at_ = 0;
};

// Copies the word out instead of casting the pointer, because a table inside a block may start at
// an address that is not a multiple of 4.
std::uint32_t WordAt(const std::uint8_t* bytes, std::uint64_t index) {
    std::uint32_t value;
    std::memcpy(&value, bytes + index * sizeof value, sizeof value);
    return value;
}

// Reads one image into a World whose header has already been copied in and checked. The pool comes
// first, then the blocks that point into it. The methods return false after logging a reason and
// do not undo what they have linked so far: the caller resets the World. An object serves a single
// read, since the heap total and the unit map start empty and are never cleared.
class ImageReader {
public:
    // The block positions are worked out here from world.simulation, so the header must be in
    // place before the reader is made. The pool view starts empty and finds nothing until ReadPool
    // replaces it.
    ImageReader(World& world, const std::uint8_t* image)
        : world_(world),
          image_(image),
          buffers_(TheCompressionBuffers()),
          blocks_(LocateImageBlocks(world.simulation)),
          pool_(nullptr, 0) {}

    bool Read(bool regionsOnly);

private:
    bool Reject(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Unpack(int block, void* destination, std::uint64_t capacity, std::uint64_t expected, std::uint64_t& produced);
    bool Charge(std::uint64_t bytes);
    template <class T>
    T* NewCharged();
    template <class T>
    T* RestoreNew(const std::uint8_t* stored, const RecordLayout& layout);
    bool PoolString(std::uint32_t offset, StrRef& text);
    bool Restore(void* record, const std::uint8_t* stored, const RecordLayout& layout);

    bool ReadPool();
    bool ReadRegions();
    bool ReadHexNames();
    bool ReadSections();
    bool ReadUnits(SectionCursor& in);
    bool ReadTradeItems(SectionCursor& in);
    bool ReadCommands(SectionCursor& in);
    bool ReadNews(SectionCursor& in);
    bool ReadResearch(SectionCursor& in);
    bool ReadUnitLists(SectionCursor& in);
    bool PassVisibilityMap(SectionCursor& in);
    bool ReadDataTables(SectionCursor& in);
    bool ReadNewsTemplates(SectionCursor& in);
    bool ReadFixedTables(SectionCursor& in);
    bool ReadHotspots(SectionCursor& in);
    bool ReadUnitGroups(SectionCursor& in);
    bool ReadScenarioEvents(SectionCursor& in);
    bool ReadTheatres(SectionCursor& in);
    template <class T, class Release>
    bool ReadOver(SectionCursor& in, T* table, std::int32_t count, const RecordLayout& layout, const char* what,
                  Release release);
    void NoteDropped(const char* what, std::uint32_t count, const char* why);

    World& world_;
    // Borrowed from the caller of ReadGameFile, and must stay readable until Read returns.
    const std::uint8_t* image_;
    // Shared buffers, not owned. The record buffer first holds block 1 and is then overwritten
    // with block 2, so pointers into it must not be kept from one block to the next.
    CompressionBuffers& buffers_;
    const ImageBlocks blocks_;
    ImagePoolReader pool_;
    // Running total over the whole read, raised by Charge and never lowered, not even for a record
    // that is discarded.
    std::uint64_t heapBytes_ = 0;
    // Filled by ReadUnits and used by ReadUnitLists, which comes later in the same block.
    std::unordered_map<std::uint32_t, Unit*> unitsById_;
};

// Returns false so that a caller can log and fail in one statement.
bool ImageReader::Reject(const char* format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LogLine("Game image rejected: %s\n", text);
    return false;
}

void ImageReader::NoteDropped(const char* what, std::uint32_t count, const char* why) {
    if (count != 0) LogLine("Game image: %u %s dropped: %s\n", count, what, why);
}

// Unpacks a block whole: it must fit the destination and give exactly `expected` bytes (any
// amount up to the capacity when `expected` is 0).
bool ImageReader::Unpack(int block, void* destination, std::uint64_t capacity, std::uint64_t expected,
                         std::uint64_t& produced) {
    // In and out value: the decompressor takes the room of the destination from it and leaves the
    // number of bytes written.
    lzo_uint out = lzo_uint(capacity);
    const int status = lzo1x_decompress_safe(image_ + blocks_.offset[block], lzo_uint(blocks_.size[block]),
                                             static_cast<lzo_bytep>(destination), &out, nullptr);
    produced = out;
    if (status != LZO_E_OK) return Reject("block %d does not unpack within its %llu bytes (LZO error %d)", block + 1,
                                          static_cast<unsigned long long>(capacity), status);
    // An expected size of 0 switches this test off. Callers that know the size must therefore pass
    // a figure above 0, which ImageHeaderProblem ensures for the pool and for the used bytes of
    // the hex names.
    if (expected != 0 && produced != expected)
        return Reject("block %d unpacks to %llu bytes, not %llu", block + 1, static_cast<unsigned long long>(produced),
                      static_cast<unsigned long long>(expected));
    return true;
}

// Rounds up to whole grains of 16 before adding: 15 bytes count as 16, and 17 as 32. Many tiny
// texts thus cannot slip under the limit by their lengths alone. Call it before allocating, so
// that a refusal has nothing to give back.
bool ImageReader::Charge(std::uint64_t bytes) {
    heapBytes_ += (bytes + kHeapGrain - 1) & ~(kHeapGrain - 1);
    if (heapBytes_ <= kMaxImageHeapBytes) return true;
    return Reject("its records need more than %llu MB", static_cast<unsigned long long>(kMaxImageHeapBytes >> 20));
}

// A refused charge gives null before any memory is taken, and Charge has already logged why, so
// callers just pass the failure on.
template <class T>
T* ImageReader::NewCharged() {
    return Charge(sizeof(T)) ? NewRecord<T>() : nullptr;
}

// A text of the pool as a new string; an offset that names no text of the pool gives none.
bool ImageReader::PoolString(std::uint32_t offset, StrRef& text) {
    text = StrRef();
    std::size_t length = 0;
    const char* source = pool_.Text(offset, length);
    // An offset of 0 and a bad offset both leave the text null and still count as success. Only an
    // exhausted heap budget fails the read.
    if (!source) return true;
    // Counts a 32-bit word and the closing NUL on top of the characters: a text of 10 characters
    // is charged as 15 bytes, which Charge rounds up to 16.
    if (!Charge(sizeof(std::uint32_t) + length + 1)) return false;
    text = StrDupN(source, length);
    return true;
}

// Takes a record back from its stored bytes: the stored range from `restoredFrom`, the cleared
// words 0, the strings new copies from the pool. Every reference the record holds is one of them.
bool ImageReader::Restore(void* record, const std::uint8_t* stored, const RecordLayout& layout) {
    auto* bytes = static_cast<std::uint8_t*>(record);
    // Bytes before restoredFrom keep what the record already holds and are not taken from the
    // image. Source and destination use the same offsets, so the stored bytes start at the
    // beginning of the record even when its front part is skipped.
    std::memcpy(bytes + layout.restoredFrom, stored + layout.restoredFrom, layout.size - layout.restoredFrom);
    // A cleared word in front of restoredFrom was not overwritten by the copy and may be in use by
    // the new record, so it is left alone.
    for (std::uint32_t offset : layout.cleared)
        if (offset >= layout.restoredFrom) std::memset(bytes + offset, 0, sizeof(std::uint32_t));
    // All string fields are set to null before the first text is made. The copy above left stored
    // pool offsets in them, and if a later text fails, the record is discarded or reset with the
    // rest of its fields as they stand: an offset left there would be released as if it were a
    // reference.
    for (std::uint32_t offset : layout.strings) {
        const StrRef none;
        std::memcpy(bytes + offset, &none, sizeof none);
    }
    for (std::uint32_t offset : layout.strings) {
        StrRef text;
        // The offset comes from the stored bytes, since the record's own field has just been set
        // to null.
        if (!PoolString(StoredWord(stored, layout, offset), text)) return false;
        std::memcpy(bytes + offset, &text, sizeof text);
    }
    return true;
}

// What a record that was never linked owns goes with it.
void Discard(Unit* unit) { DeleteRecord(unit); }
void Discard(NewsItem* item) { NewsItem::Destroy(item); }
void Discard(NewsTemplate* entry) { NewsTemplate::Destroy(entry); }
// Serves the other record types. For news items and news templates overload resolution prefers the
// plain functions above, so those go through their own Destroy. Use it only for records that no
// list or table points to yet.
template <class T>
void Discard(T* record) {
    DeleteRecord(record);
}

// A new record taken back from its stored bytes, not yet linked anywhere; null (nothing left
// behind) when the image asks for more than it may have.
template <class T>
T* ImageReader::RestoreNew(const std::uint8_t* stored, const RecordLayout& layout) {
    T* record = NewCharged<T>();
    if (record && !Restore(record, stored, layout)) {
        Discard(record);
        return nullptr;
    }
    return record;
}

// ---- Blocks 5 and 1 ----

bool ImageReader::ReadPool() {
    const std::uint32_t rawSize = world_.simulation.poolRawSize;
    // The claim is held against the compressed size before any memory is asked for, so a tiny
    // block cannot cause a huge allocation. A block of 1,000 bytes may claim at most 1,000 * 256 +
    // 4,096 = 260,096 bytes.
    if (rawSize > MaxUnpackedSize(blocks_.size[4]))
        return Reject("string pool of %u bytes from a %llu-byte block", rawSize,
                      static_cast<unsigned long long>(blocks_.size[4]));
    const std::uint64_t needed = std::uint64_t(rawSize) + kPoolTail;
    if (!GrowBlock(buffers_.stringPool, buffers_.stringPoolCapacity, needed, std::max(needed, kPoolGrowth),
                   kMaxImagePoolBytes + kPoolTail))
        return Reject("no memory for a string pool of %u bytes", rawSize);
    std::uint64_t produced = 0;
    // The raw size is both the room and the exact size expected, so a pool that unpacks shorter is
    // refused and no lookup can reach bytes left from an earlier use of the buffer.
    if (!Unpack(4, buffers_.stringPool, rawSize, rawSize, produced)) return false;
    // From here on texts and payloads can be looked up. The view keeps the buffer's address, so
    // the string pool must not grow again during this read.
    pool_ = ImagePoolReader(buffers_.stringPool, rawSize);
    return true;
}

// Compares the bytes with themselves shifted by one: when the first is 0 and each equals its
// neighbour, all are 0. The size test comes first because an empty range has no first byte to look
// at.
bool IsZeroFilled(const std::uint8_t* bytes, std::size_t size) {
    return size == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0);
}

// ---- The region records' ranged fields ----
// A damaged record is read leniently: a small ranged field outside its range is brought into it
// with a log line naming it, as the scenario's values are, so that the figures that multiply it
// stay within their types.

// The cabinet's last raise of a spending level by 0.01 may pass the command's bound once.
constexpr float kMostKeptSpendingLevel = kMaxSpendingLevel + 0.01f;

// Describes a run of floats by byte offset and stride, so that one loop can handle single fields,
// plain arrays and a field repeated inside an array of structures.
struct RangedStateFloat {
    const char* name;
    std::size_t offset;  // of the first value in RegionState
    int count;
    std::size_t stride;
    float least;
    float most;
};

// Points at exportShare in the first product slot; the stride of one ProductTradeSettings in the
// table below leads to the same field of the next slot.
constexpr std::size_t kExportShares = offsetof(RegionState, productSettings) + offsetof(ProductTradeSettings, exportShare);

// Single fields have a count of 1, so their stride of 0 is never multiplied by more than 0. An
// upper bound of FLT_MAX sets no ceiling on ordinary figures: only infinity lies above it.
constexpr RangedStateFloat kRangedStateFloats[] = {
    {"tax rate", offsetof(RegionState, taxRates), 8, sizeof(float), 0.0f, 1.0f},
    {"extra tax rate", offsetof(RegionState, extraTaxRate), 1, 0, 0.0f, 1.0f},
    {"immigration fee", offsetof(RegionState, immigrationFee), 1, 0, 0.0f, FLT_MAX},
    {"social spending level", offsetof(RegionState, socialSpending), 8, sizeof(float), 0.0f, kMostKeptSpendingLevel},
    {"military salary level", offsetof(RegionState, milspendsalary), 1, 0, 0.0f, kMostKeptSpendingLevel},
    {"military upkeep level", offsetof(RegionState, milspendmaint), 1, 0, 0.0f, kMostKeptSpendingLevel},
    {"intelligence spending", offsetof(RegionState, intelligenceSpending), 1, 0, 0.0f, FLT_MAX},
    {"research spending level", offsetof(RegionState, researchSpending), 3, sizeof(float), 0.0f, kMostKeptSpendingLevel},
    {"spending rate", offsetof(RegionState, spendingRates), 4, sizeof(float), 0.0f, kMostKeptSpendingLevel},
    {"export share", kExportShares, kProductSlots, sizeof(ProductTradeSettings), 0.0f, 1.0f},
};

// Called once for the confirmed and once for the pending state of a region; `copy` only tells the
// two apart in the log. Values are corrected in place and nothing here fails the read.
void SettleStateRanges(RegionState& state, int slot, const char* copy) {
    if (state.defcon < kMinDefcon || state.defcon > kMaxDefcon) {
        const std::int32_t level = std::clamp(state.defcon, kMinDefcon, kMaxDefcon);
        LogLine("Saved game: region slot %d: %s DEFCON %d outside %d..%d; %d is used", slot, copy, state.defcon,
                kMinDefcon, kMaxDefcon, level);
        state.defcon = level;
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(&state);
    for (const RangedStateFloat& field : kRangedStateFloats) {
        for (int i = 0; i < field.count; ++i) {
            // The byte address of value i: the fourth social spending level (i = 3) lies 3 * 4 =
            // 12 bytes behind the first. The value is copied out and, if it was changed, copied
            // back.
            std::uint8_t* at = bytes + field.offset + std::size_t(i) * field.stride;
            float value;
            std::memcpy(&value, at, sizeof value);
            // Kept for the log line, since KeepInRange changes the value in place.
            const float was = value;
            if (!KeepInRange(value, field.least, field.most, field.least)) continue;
            LogLine("Saved game: region slot %d: %s %s %d of %g outside %g..%g; %g is used", slot, copy, field.name,
                    i, double(was), double(field.least), double(field.most), double(value));
            std::memcpy(at, &value, sizeof value);
        }
    }
}

// Play may pull a sphere past -1..1 (a sphere leader's troops pull every day); only a figure no
// game reaches is brought back, so that the sphere's level stays within its integer.
constexpr float kMostKeptSphere = 1000.0f;

// Covers both sphere figures through member pointers. The range is the same on both sides of 0,
// and 0 rather than the lower bound is handed over as the fallback, unlike for the state fields.
void SettleSpheres(Region& region, int slot) {
    const std::pair<const char*, float Region::*> spheres[] = {{"sphere", &Region::sphere},
                                                               {"civilian sphere", &Region::civiliansphere}};
    for (const auto& [name, field] : spheres) {
        float& value = region.*field;
        const float was = value;
        if (!KeepInRange(value, -kMostKeptSphere, kMostKeptSphere, 0.0f)) continue;
        LogLine("Saved game: region slot %d: %s %g outside %g..%g; %g is used", slot, name, double(was),
                double(-kMostKeptSphere), double(kMostKeptSphere), double(value));
    }
}

bool ImageReader::ReadRegions() {
    const std::int32_t lastSlot = world_.simulation.regionCount;
    // The region count is the last slot's number, so slots 0 to regionCount make regionCount + 1
    // records: a count of 20 means 21 of them. Read sizes the record buffer with the same formula,
    // and the two must stay alike.
    const std::uint64_t expected = sizeof(WorldMarket) + std::uint64_t(lastSlot + 1) * sizeof(Region);
    std::uint64_t produced = 0;
    if (!Unpack(0, buffers_.recordBuffer, buffers_.recordCapacity, expected, produced)) return false;
    const std::uint8_t* block = buffers_.recordBuffer;
    std::memcpy(static_cast<void*>(world_.worldMarket), block, sizeof(WorldMarket));

    for (std::int32_t slot = 0; slot <= lastSlot; ++slot) {
        const std::uint8_t* stored = block + sizeof(WorldMarket) + std::size_t(slot) * sizeof(Region);
        if (Region* old = world_.regionsByIndex[slot]) {
            // The default region is about to be deleted, so the pointer to it is cleared first.
            // ReadGameFile sets it again from slot 0 after a successful read.
            if (old == world_.defaultRegion) world_.defaultRegion = nullptr;
            old->Release();
            DeleteRecord(old);
        }
        // Both tables are emptied before the new record is asked for. If the charge is refused,
        // the reset that follows finds null here and not the region just deleted.
        world_.regionsByIndex[slot] = nullptr;
        world_.regionsBySlot[slot] = nullptr;
        Region* region = NewCharged<Region>();
        if (!region) return false;
        // The record enters the tables before it is restored, so when a text fails halfway it is
        // still reachable and nothing is left without an owner.
        world_.regionsByIndex[slot] = region;
        world_.regionsBySlot[slot] = region;
        if (!Restore(region, stored, kRegionLayout)) return false;
        // Every slot gets its record: a zero-filled one comes back as an empty region (type 0) as it
        // was stored, so it is stored the same way again; any other record sits at its own slot.
        if (slot == 0 || !IsZeroFilled(stored, sizeof(Region))) region->slotIndex = std::uint8_t(slot);
        region->playerSlotIndex = 0;
        // Runs after Restore, which fills both states from the stored bytes. Correcting them
        // earlier would be undone by the copy.
        SettleStateRanges(region->confirmedState, slot, "confirmed");
        SettleStateRanges(region->pendingState, slot, "pending");
        SettleSpheres(*region, slot);
    }
    return true;
}

// ---- Blocks 3 and 4 ----

bool ImageReader::ReadHexNames() {
    Simulation& sim = world_.simulation;
    const std::lock_guard<std::mutex> hold(HexNamePoolLock());  // the window thread may copy a name
    // The old pool is freed and its pointer cleared under the lock, before anything below can
    // fail, so each early return leaves either null or a pool allocated here.
    std::free(world_.hexNamePool);
    world_.hexNamePool = nullptr;
    // An image without names gets an empty pool: index 0 and byte 0 count as used, so the next
    // free index and the next free byte are both 1. Blocks 3 and 4 are not unpacked in this case.
    if (sim.hexNameCount == 0) {
        sim.hexNameCount = 1;
        sim.hexNameUsed = 1;
        sim.hexNameCapacity = std::int32_t(kHexNameOffsetTableBytes);
        world_.hexNamePool = static_cast<char*>(std::calloc(kHexNameOffsetTableBytes, 1));
        return world_.hexNamePool ? true : Reject("no memory for the hex name pool");
    }
    if (!world_.hexNameOffsets) return Reject("no hex name table to read into");
    // The whole capacity is allocated, not just the used bytes, so that names can be added later
    // without moving the pool. calloc leaves the part behind the used bytes zero.
    world_.hexNamePool = static_cast<char*>(std::calloc(std::size_t(sim.hexNameCapacity), 1));
    if (!world_.hexNamePool) return Reject("no memory for %d bytes of hex names", sim.hexNameCapacity);
    std::uint64_t produced = 0;
    // The offset table is stored at its full size whatever the name count is, while the characters
    // must give exactly the used bytes. The result goes straight into the World's own memory,
    // without a copy in between.
    if (!Unpack(2, world_.hexNameOffsets, kHexNameOffsetTableBytes, kHexNameOffsetTableBytes, produced) ||
        !Unpack(3, world_.hexNamePool, std::uint64_t(sim.hexNameCapacity), std::uint64_t(sim.hexNameUsed), produced))
        return false;

    const std::uint32_t used = std::uint32_t(sim.hexNameUsed);
    // Every name must start inside the used bytes and end before their end.
    if (world_.hexNamePool[used - 1] != 0) return Reject("the hex names do not end with a NUL");
    // With a NUL in the last used byte, a start below `used` is enough: reading from there meets a
    // NUL at used - 1 at the latest, so the names need not be walked. With 100 bytes used, 99 is
    // the last start accepted.
    for (std::int32_t index = 0; index < sim.hexNameCount; ++index)
        if (world_.hexNameOffsets[index] >= used)
            return Reject("hex name %d starts at %u, past the %u bytes used", index, world_.hexNameOffsets[index], used);
    // Indexes from the count on name nothing yet.
    for (std::int32_t index = sim.hexNameCount; index < kHexNameOffsets; ++index) world_.hexNameOffsets[index] = 0;
    return true;
}

// ---- Block 2 ----

bool ImageReader::ReadUnits(SectionCursor& in) {
    const std::int32_t count = world_.simulation.unitCount;
    // The room for all records is checked in one take, so the loop may index them freely. The
    // cursor then stands at the trade items, however many units are skipped below.
    const std::uint8_t* records = in.Take(std::uint64_t(count), kUnitLayout.StoredSize());
    if (!records) return Reject("the unit section runs past the end of its block");
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* stored = records + std::size_t(i) * kUnitLayout.StoredSize();
        const std::uint32_t flags = StoredWord(stored, kUnitLayout, kUnitFlagsOffset);
        const std::uint32_t flags2 = StoredWord(stored, kUnitLayout, kUnitFlags2Offset);
        std::uint16_t classId;
        std::memcpy(&classId, stored + kUnitClassIdOffset, sizeof classId);
        // Destroyed units are passed over, and so are units of class 0 that are not anchors. The
        // test reads the stored bytes, so a skipped unit costs no memory and no charge.
        if ((flags & kUnitDestroyed) || (classId == 0 && !(flags2 & kUnitAnchor))) continue;

        Unit* unit = RestoreNew<Unit>(stored, kUnitLayout);
        if (!unit) return false;
        // Must come before PushBack, while the tail is still the previous unit. Ids 5, 9, 7 clear
        // the flag at 7, because 9 is larger; equal neighbours do not clear it, and nothing here
        // sets it back.
        if (const Unit* tail = world_.units.Tail(); tail && tail->unitId > unit->unitId) world_.unitsInIdOrder = false;
        world_.units.PushBack(unit);
        EnterListedUnit(world_, *unit);
        for (int p = 0; p < 2; ++p) {
            // The two path words lie side by side, 4 bytes apart, and hold pool offsets. An offset
            // that does not give a whole MovePath leaves the unit without that path and does not
            // fail the read.
            const std::uint32_t offset = StoredWord(stored, kUnitLayout, kUnitPathsOffset + 4 * p);
            const std::uint8_t* bytes = pool_.Bytes(offset, sizeof(MovePath));
            if (!bytes) continue;
            if (!Charge(sizeof(MovePath))) return false;
            unit->paths[p] = NewMovePath();
            MovePath* path = MovePathOf(unit->paths[p]);
            std::memcpy(path, bytes, sizeof(MovePath));
            // The stored value of this field is not taken over: a path read back starts with 0
            // here.
            path->steps = 0;
        }
        // Cleared whatever the image says, so no unit comes out of a load claiming a valid combat
        // context.
        unit->ClearFlags3(kUnitCombatContextValid);
        // The unit references keep the save keys they were stored as: the load's finishing steps
        // resolve them against the units' keys.
    }
    for (Unit* unit : world_.units) unitsById_[unit->unitId] = unit;  // the last of an id, as a lookup from the tail
    // Tells the rest of the program that the reference fields of listed units are keys for now and
    // must not be followed as units.
    world_.unitReferencesHoldSaveKeys = true;
    // Checked after the loop, because a unit may name another that is stored behind it, and the
    // key index has to cover the whole list.
    if (const std::string problem = CarriedChainProblem(world_.units, SaveKeyIndex(world_.units)); !problem.empty())
        return Reject("%s", problem.c_str());
    return true;
}

bool ImageReader::ReadTradeItems(SectionCursor& in) {
    const std::int32_t count = world_.simulation.tradeItemCount;
    const std::uint8_t* records = in.Take(std::uint64_t(count), kTradeItemLayout.StoredSize());
    if (!records) return Reject("the trade item section runs past the end of its block");
    std::uint32_t dropped = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* stored = records + std::size_t(i) * kTradeItemLayout.StoredSize();
        // The product is checked on the stored byte before a record is made. A bad item costs just
        // itself: it is counted for the log, and the read goes on.
        if (StoredByte(stored, kTradeItemLayout, kTradeItemProductOffset) >= kProductsUsed) {
            ++dropped;
            continue;
        }
        TradeItem* item = RestoreNew<TradeItem>(stored, kTradeItemLayout);
        if (!item) return false;
        world_.tradeItems.PushBack(item);
    }
    NoteDropped("trade items", dropped, "product index above 10");
    return true;
}

bool ImageReader::ReadCommands(SectionCursor& in) {
    const std::int32_t count = world_.simulation.commandCount;
    // Taken before the network test below, so that the cursor passes the section even when none of
    // its commands are queued. Otherwise the news would be read from the middle of the commands.
    const std::uint8_t* records = in.Take(std::uint64_t(count), kCommandLayout.StoredSize());
    if (!records) return Reject("the command section runs past the end of its block");
    // A network game's commands come from its peers, never from an image.
    if (IsNetworkGame()) return true;
    std::uint32_t dropped = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* stored = records + std::size_t(i) * kCommandLayout.StoredSize();
        // Relies on ReadRegions having filled the slots already. A zero-filled region record has
        // come back with type 0, so the type is tested as well as the pointer.
        const Region* region = world_.RegionAtSlot(stored[offsetof(GameCommand, regionSlot)]);
        if (!region || region->regionType == kRegionEmpty) {
            ++dropped;
            continue;
        }
        GameCommand* command = NewCharged<GameCommand>();
        if (!command) return false;
        std::memcpy(static_cast<void*>(command), stored, sizeof(GameCommand));
        // The copy above brought a stored pool offset into the payload field. It is reset at once,
        // because Destroy below would otherwise release that number as a payload.
        command->payload = PayloadRef();
        const std::uint8_t* payload = pool_.Bytes(StoredWord(stored, kCommandLayout, offsetof(GameCommand, payload)),
                                                  command->payloadSize);
        if (payload) {
            if (!Charge(std::uint64_t(command->payloadSize) + 1)) {
                GameCommand::Destroy(command);
                return false;
            }
            command->payload = CopyPayload(payload, command->payloadSize);
        } else {
            // When the pool gives no bytes, the size goes to 0 too, so a command never announces a
            // payload it does not have.
            command->payloadSize = 0;
        }
        QueueCommand(command);
    }
    NoteDropped("commands", dropped, "their region slot is empty");
    return true;
}

bool ImageReader::ReadNews(SectionCursor& in) {
    // A table of counts for all slots comes first, then the records of the slots back to back.
    // Counts of 2, 0, 1 mean three records: two for slot 0, none for slot 1 and one for slot 2.
    const std::uint8_t* counts = in.Take(kCountTableSlots, sizeof(std::uint32_t));
    if (!counts) return Reject("the news section runs past the end of its block");
    std::uint32_t dropped = 0;
    for (int slot = 0; slot < kCountTableSlots; ++slot) {
        const std::uint32_t count = WordAt(counts, std::uint64_t(slot));
        // These counts come from the block and not from the header, so no row of kCountBounds
        // covers them. The take is their check: a count that asks for more than the bytes left
        // refuses the image.
        const std::uint8_t* records = in.Take(count, kNewsItemLayout.StoredSize());
        if (!records) return Reject("the news of slot %d (%u items) run past the end of their block", slot, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* stored = records + std::size_t(i) * kNewsItemLayout.StoredSize();
            if (StoredWord(stored, kNewsItemLayout, kNewsItemTemplateOffset) >= kNewsTemplateCount) {
                ++dropped;
                continue;
            }
            NewsItem* item = RestoreNew<NewsItem>(stored, kNewsItemLayout);
            if (!item) return false;
            world_.regionNews[slot].PushBack(item);
        }
    }
    NoteDropped("news items", dropped, "template id of 4000 or more");
    return true;
}

bool ImageReader::ReadResearch(SectionCursor& in) {
    const std::uint8_t* counts = in.Take(kCountTableSlots, sizeof(std::uint32_t));
    if (!counts) return Reject("the research section runs past the end of its block");
    const Simulation& sim = world_.simulation;
    std::uint32_t dropped = 0;
    for (int slot = 0; slot < kCountTableSlots; ++slot) {
        const std::uint32_t count = WordAt(counts, std::uint64_t(slot));
        const std::uint8_t* records = in.Take(count, kResearchLayout.StoredSize());
        if (!records) return Reject("the research projects of slot %d (%u) run past the end of their block", slot, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* stored = records + std::size_t(i) * kResearchLayout.StoredSize();
            const std::int32_t item = std::int32_t(StoredWord(stored, kResearchLayout, kResearchItemOffset));
            const std::uint8_t kind = StoredByte(stored, kResearchLayout, kResearchKindOffset);
            // Only technology and unit design projects are held against a table; other kinds pass
            // with whatever item they have. The sizes come from the header, since the tables
            // themselves are read later from this block. With 300 technologies, item 299 is the
            // last one kept.
            const bool outside = (kind == ResearchProject::kTech && (item < 0 || item >= sim.techCount)) ||
                                 (kind == ResearchProject::kUnitDesign && (item < 0 || item >= sim.unitClassCount));
            if (outside) {
                ++dropped;
                continue;
            }
            ResearchProject* project = RestoreNew<ResearchProject>(stored, kResearchLayout);
            if (!project) return false;
            world_.researchLists[slot].PushBack(project);
        }
    }
    NoteDropped("research projects", dropped, "their item lies outside the technology or class table");
    return true;
}

// The lists name units by id; a listed unit that the image does not hold is left out. The units'
// group bytes keep their unit group numbers.
bool ImageReader::ReadUnitLists(SectionCursor& in) {
    // Same layout as the news: all counts first, then the ids of the lists in order. It needs the
    // id map that ReadUnits filled.
    const std::uint8_t* counts = in.Take(kUnitLists, sizeof(std::uint32_t));
    if (!counts) return Reject("the unit list section runs past the end of its block");
    InterfaceState& ui = TheInterface();
    ui.unitLists.resize(kUnitLists);
    for (int list = 0; list < kUnitLists; ++list) {
        const std::uint32_t count = WordAt(counts, std::uint64_t(list));
        const std::uint8_t* ids = in.Take(count, sizeof(std::uint32_t));
        if (!ids) return Reject("unit list %d (%u ids) runs past the end of its block", list, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto found = unitsById_.find(WordAt(ids, i));
            // Id 0 names no unit, even if a stored unit carries it. The list gets a handle made
            // for the unit now in memory, not the stored id.
            if (found != unitsById_.end() && found->first != 0)
                ui.unitLists[list].push_back(UnitHandle::Of(found->second).value());
        }
    }
    return true;
}

// The map is read after the image and the visibility map is rebuilt when a game starts, so no
// map the section could match is known here: its bytes are passed over.
bool ImageReader::PassVisibilityMap(SectionCursor& in) {
    // Without the flag the block has no such section, and the cursor must stay where it is. With
    // it, the size was already found to be neither negative nor too large by the header check.
    if (!(world_.simulation.loadFlags & kImageHasVisibilityMap)) return true;
    const std::int32_t size = world_.simulation.visibilityMapSize;
    if (!in.Take(std::uint64_t(size), 1)) return Reject("the visibility map section runs past the end of its block");
    LogLine("Game image: its visibility map (%d bytes) is passed over; the map is rebuilt when the game starts\n", size);
    return true;
}

// Records read over the entries of a World table: what an entry held is released first.
template <class T, class Release>
bool ImageReader::ReadOver(SectionCursor& in, T* table, std::int32_t count, const RecordLayout& layout,
                           const char* what, Release release) {
    // The section is taken before the table is looked at, so a missing table with a count of 0 is
    // no error and the cursor still stands at the next section.
    const std::uint8_t* records = in.Take(std::uint64_t(count), layout.StoredSize());
    if (!records) return Reject("the %s section runs past the end of its block", what);
    if (!table) return count == 0 ? true : Reject("no %s table to read into", what);
    for (std::int32_t i = 0; i < count; ++i) {
        // Restore overwrites the reference fields without freeing anything, so what the entry owns
        // must go first. If Restore then fails, the entry holds new texts or nulls and can be
        // released again.
        release(table[i]);
        if (!Restore(&table[i], records + std::size_t(i) * layout.StoredSize(), layout)) return false;
    }
    return true;
}

bool ImageReader::ReadDataTables(SectionCursor& in) {
    const Simulation& sim = world_.simulation;
    if (!ReadOver(in, world_.persons, sim.personCount, kPersonLayout, "person", [](Person& p) { p.Destroy(); }))
        return false;
    // The id is the index in the table, whatever the image had stored in the field.
    for (std::int32_t i = 0; i < sim.personCount; ++i) world_.persons[i].personId = i;

    // Unit classes do not go through ReadOver, because a class also owns an output table, which
    // has to be made from pool bytes after the record is restored.
    const std::uint8_t* classes = in.Take(std::uint64_t(sim.unitClassCount), kUnitClassLayout.StoredSize());
    if (!classes) return Reject("the unit class section runs past the end of its block");
    if (!world_.unitClasses && sim.unitClassCount != 0) return Reject("no unit class table to read into");
    for (std::int32_t i = 0; i < sim.unitClassCount; ++i) {
        UnitClass& unitClass = world_.unitClasses[i];
        const std::uint8_t* stored = classes + std::size_t(i) * kUnitClassLayout.StoredSize();
        unitClass.Release();
        if (!Restore(&unitClass, stored, kUnitClassLayout)) return false;
        // Read from the stored bytes, where the field holds a pool offset. If the pool has no
        // whole table at that offset, none is made for the class.
        const std::uint32_t offset = StoredWord(stored, kUnitClassLayout, offsetof(UnitClass, outputTable));
        if (const std::uint8_t* bytes = pool_.Bytes(offset, sizeof(UnitOutputTable))) {
            auto* table = NewCharged<UnitOutputTable>();
            if (!table) return false;
            std::memcpy(table, bytes, sizeof *table);
            unitClass.outputTable = table;
        }
    }
    // The order of the && operands is the order of the sections in the block and must not be
    // changed.
    return ReadOver(in, world_.techs, sim.techCount, kTechLayout, "technology", [](Tech& t) { t.Release(); }) &&
           ReadOver(in, world_.terrainTypes, sim.terrainCount, kTerrainLayout, "terrain",
                    [](TerrainType& t) { StrFree(t.name); });
}

bool ImageReader::ReadNewsTemplates(SectionCursor& in) {
    const std::int32_t count = world_.simulation.newsTemplateCount;
    const std::uint8_t* records = in.Take(std::uint64_t(count), kNewsTemplateLayout.StoredSize());
    if (!records) return Reject("the news template section runs past the end of its block");
    if (!world_.newsTemplates) return count == 0 ? true : Reject("no news template table to read into");
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* stored = records + std::size_t(i) * kNewsTemplateLayout.StoredSize();
        std::uint16_t id;
        // A template carries its own id in its first two bytes and goes to that index, not to its
        // position in the section: a first record with id 250 lands in newsTemplates[250]. Since
        // the id selects where to write, one outside the table refuses the image instead of being
        // dropped.
        std::memcpy(&id, stored, sizeof id);
        if (id == 0 || id > kLastNewsTemplateId) return Reject("news template id %u outside 1..%u", id, kLastNewsTemplateId);
        NewsTemplate* entry = RestoreNew<NewsTemplate>(stored, kNewsTemplateLayout);
        if (!entry) return false;
        // The old entry is destroyed only after the new one is complete, so a failed restore
        // leaves the table as it was. When an id occurs twice, the later record replaces the
        // earlier one.
        NewsTemplate::Destroy(world_.newsTemplates[id]);
        world_.newsTemplates[id] = entry;
    }
    return true;
}

bool ImageReader::ReadFixedTables(SectionCursor& in) {
    // These tables have fixed record counts, not counts from the header. Where a vote table is
    // missing, null is passed on, and ReadOver then reports the missing table by name. Spotting
    // records own nothing that has to be released.
    return ReadOver(in, world_.treatyTypes, kTreatyTypeRecords, kTreatyTypeLayout, "treaty type",
                    [](TreatyType& t) { t.Destroy(); }) &&
           ReadOver(in, world_.voteTables[0] ? world_.WorldTreaties() : nullptr, kWorldTreatyRecords,
                    kWorldTreatyLayout, "world treaty", [](WorldTreaty& t) { t.Destroy(); }) &&
           ReadOver(in, world_.voteTables[1] ? world_.VoteEntries() : nullptr, kVoteRecords, kVoteEntryLayout,
                    "vote", [](VoteEntry& v) { v.Destroy(); }) &&
           ReadOver(in, world_.trainingProgrammes, kTrainingRecords, kTrainingLayout, "training",
                    [](TrainingProgramme& t) { t.Destroy(); }) &&
           ReadOver(in, world_.spottingRecords, kSpottingRecordsStored, kSpottingLayout, "spotting",
                    [](SpottingRecord&) {});
}

bool ImageReader::ReadHotspots(SectionCursor& in) {
    const std::int32_t count = world_.simulation.hotspotCount;
    const std::uint8_t* records = in.Take(std::uint64_t(count), kHotspotLayout.StoredSize());
    if (!records) return Reject("the hotspot section runs past the end of its block");
    std::uint32_t dropped = 0;
    // Held for the whole loop, since the lists of several regions change in it; the early return
    // inside releases it as well.
    std::lock_guard<std::recursive_mutex> guard(world_.Lock(WorldLock::Hotspots));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* stored = records + std::size_t(i) * kHotspotLayout.StoredSize();
        const std::uint8_t owner = StoredByte(stored, kHotspotLayout, kHotspotOwnerOffset);
        // A hotspot switched off (owner 0) or of a slot without a region has no list to go to.
        if (owner == 0 || !world_.RegionAtSlot(owner)) {
            ++dropped;
            continue;
        }
        Hotspot* hotspot = RestoreNew<Hotspot>(stored, kHotspotLayout);
        if (!hotspot) return false;
        world_.hotspotLists[owner].PushBack(hotspot);
    }
    NoteDropped("hotspots", dropped, "no owner region");
    return true;
}

bool ImageReader::ReadUnitGroups(SectionCursor& in) {
    // The unit groups live in the interface state and not in the World, but are read over in the
    // same way. The name is the one thing freed before an entry is overwritten.
    return ReadOver(in, TheInterface().unitGroups, world_.simulation.unitGroupCount, kUnitGroupLayout, "unit group",
                    [](UnitGroup& g) { StrFree(g.name); });
}

bool ImageReader::ReadScenarioEvents(SectionCursor& in) {
    const std::int32_t count = world_.simulation.scenarioEventCount;
    const std::uint8_t* records = in.Take(std::uint64_t(count), kScenarioEventLayout.StoredSize());
    if (!records) return Reject("the scenario event section runs past the end of its block");
    for (std::int32_t i = 0; i < count; ++i) {
        // Charges the event together with the list node that MakeFor creates for it below, so that
        // neither is allocated when the budget is spent.
        if (!Charge(sizeof(ScenarioEvent) + sizeof(ScenarioEventNode))) return false;
        ScenarioEvent* event = NewRecord<ScenarioEvent>();
        std::memcpy(static_cast<void*>(event), records + std::size_t(i) * sizeof(ScenarioEvent), sizeof(ScenarioEvent));
        // Each event is placed by the list's sorted insert and not simply appended, so the list
        // does not depend on the order in the image.
        world_.scenarioEvents.InsertSortedFromTail(ScenarioEventNode::MakeFor(event));
    }
    return true;
}

bool ImageReader::ReadTheatres(SectionCursor& in) {
    const Simulation& sim = world_.simulation;
    return ReadOver(in, world_.theatres, sim.theatreCount, kTheatreLayout, "theatre", [](Theatre& t) { t.Destroy(); }) &&
           ReadOver(in, world_.theatreAreas, sim.theatreAreaCount, kTheatreAreaLayout, "theatre area",
                    [](TheatreArea& a) { a.Destroy(); });
}

bool ImageReader::ReadSections() {
    // The header does not give the raw size of block 2, so the room is estimated from the
    // compressed size. A block of 1 MB gets 268,439,552 bytes (1,048,576 * 256 + 4,096), and
    // larger ones are capped at kMaxImageBlockBytes.
    const std::uint64_t bound = std::min(MaxUnpackedSize(blocks_.size[1]), kMaxImageBlockBytes);
    // May move the record buffer, and the unpacking below overwrites it. The regions must
    // therefore be finished before this runs.
    if (!GrowBlock(buffers_.recordBuffer, buffers_.recordCapacity, bound, 0, kMaxImageBlockBytes))
        return Reject("no memory to unpack block 2");
    std::uint64_t produced = 0;
    // An expected size of 0 accepts any amount up to the room given. The cursor is then limited to
    // the bytes really produced, not to the size of the buffer.
    if (!Unpack(1, buffers_.recordBuffer, std::min(buffers_.recordCapacity, bound), 0, produced)) return false;
    SectionCursor in(buffers_.recordBuffer, produced);
    // The sections carry no markers, so this order is the only thing that says which bytes belong
    // to which table. It also satisfies the dependencies: the unit lists need the units read
    // before them. Evaluation stops at the first section that fails.
    return ReadUnits(in) && ReadTradeItems(in) && ReadCommands(in) && ReadNews(in) && ReadResearch(in) &&
           ReadUnitLists(in) && PassVisibilityMap(in) && ReadDataTables(in) && ReadNewsTemplates(in) &&
           ReadFixedTables(in) && ReadHotspots(in) && ReadUnitGroups(in) && ReadScenarioEvents(in) && ReadTheatres(in);
}

bool ImageReader::Read(bool regionsOnly) {
    if (!InitLzo()) return Reject("the decompressor cannot start");
    const Simulation& sim = world_.simulation;
    // Computed in 64 bits from a count of at most 255, which the header check guarantees.
    const std::uint64_t block1 = sizeof(WorldMarket) + std::uint64_t(sim.regionCount + 1) * sizeof(Region);
    if (!World::EnsureCompressionBuffers(std::uint32_t(block1), 0)) return Reject("no memory for its buffers");
    // The pool is the last block of the image but is read first, because the records of all other
    // sections take their texts from it.
    if (!ReadPool() || !ReadRegions()) return false;
    // A read of the regions alone ends here: the market, the regions and the header are in place,
    // while names, units and the other tables stay as Reset left them.
    if (regionsOnly) return true;
    return ReadHexNames() && ReadSections();
}

}  // namespace

// Returns kResultOk or kResultFail. Each failure after this point passes through Reset, so a
// caller never sees half an image. The image is read where it lies and stays the caller's.
std::int32_t World::ReadGameFile(const std::uint8_t* image, std::size_t size, std::int32_t regionsOnly) {
    TheCompressionBuffers().EnsureStringPool();
    Reset();
    // The size is tested before the header is copied, since the copy reads kImageHeaderBytes
    // whatever the caller passed.
    if (!image || size < kImageHeaderBytes) {
        LogLine("Game image rejected: %zu bytes, an image has at least %u\n", image ? size : 0, kImageHeaderBytes);
        Reset();
        return kResultFail;
    }
    std::memcpy(static_cast<void*>(&simulation), image, kImageHeaderBytes);
    // The header is checked in its place in the World, so a refused one has to be wiped out again
    // by Reset before returning.
    if (const std::string problem = ImageHeaderProblem(simulation, size); !problem.empty()) {
        LogLine("Game image rejected: %s\n", problem.c_str());
        Reset();
        return kResultFail;
    }
    if (const std::string problem = SavedClockProblem(simulation); !problem.empty()) {
        LogLine("Game image rejected: %s\n", problem.c_str());
        Reset();
        return kResultFail;
    }
    // Names that reach paths must end inside their fields.
    simulation.scenarioFolder[sizeof simulation.scenarioFolder - 1] = 0;
    simulation.scenarioName[sizeof simulation.scenarioName - 1] = 0;
    ImageReader reader(*this, image);
    if (!reader.Read(regionsOnly != 0)) {
        // Gives back the records that were already linked into lists and tables when the read
        // stopped.
        Reset();
        return kResultFail;
    }
    // Looked up only now, because ReadRegions replaced the region records and earlier pointers to
    // them would be stale. Slot 0 exists after any successful read, since the region loop starts
    // there.
    localRegion = RegionAtSlot(simulation.localSlot);
    defaultRegion = regionsBySlot[0];
    // The header copied in above may bring a selection from the saved game; it is dropped so that
    // a loaded game starts with nothing selected.
    simulation.ClearSelection();
    return kResultOk;
}

}  // namespace vt
