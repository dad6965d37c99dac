// World::WriteGameFile: lays the game's records into the record buffer (block 1, then block 2
// behind it), their texts and blocks into the string pool, and compresses the five blocks behind
// the header into the file buffer, which is appended to the file in one write.
#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/result_codes.h"
#include "screens/interface_state.h"
#include "sim/transport.h"
#include "units/move_path.h"
#include "world/game_image.h"
#include "world/game_image_pool.h"
#include "world/game_image_records.h"
#include "world/map_file.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {

namespace {

using namespace image;

// The starting sizes of the buffers; the record sink grows past them when the game needs more.
constexpr std::uint64_t kMinRecordBytes = 11162624;
constexpr std::uint64_t kRecordMargin = 16000000;
constexpr std::uint64_t kRecordsPerUnit = 7;
constexpr std::uint64_t kRecordBase = 97750;
constexpr std::uint64_t kMinFileBytes = 8000000;
constexpr std::uint64_t kRecordSinkLimit = kMaxImageBlockBytes + 64ull * 1024 * 1024;

bool InitLzo() {
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

// True when a reference names a unit that is gone or destroyed (a compacting save clears those).
bool NamesDeadUnit(UnitHandle reference) {
    if (reference.IsNone()) return false;
    const Unit* unit = reference.get();
    return !unit || IsDestroyed(*unit);
}

class ImageWriter {
public:
    ImageWriter(World& world, bool compact)
        : world_(world),
          buffers_(TheCompressionBuffers()),
          sink_(buffers_.recordBuffer, buffers_.recordCapacity, 0, kRecordSinkLimit),
          pool_(buffers_),
          compact_(compact),
          recycle_(compact && !IsNetworkGame()) {}

    // Lays blocks 1 and 2 and fills the pool; false when a buffer could not grow.
    bool BuildBlocks();
    // Compresses the five blocks behind the header into the file buffer; the image's size, or 0.
    std::uint64_t Compress();

private:
    std::uint8_t* Store(const void* record, const RecordLayout& layout);
    template <class T>
    void StoreTable(const T* table, std::int32_t count, const RecordLayout& layout);
    std::int32_t StoreCountedTable(const void* table, std::int32_t held, std::int32_t capacity,
                                   const RecordLayout& layout);
    std::uint64_t AppendCountTable(int entries);
    void SetCount(std::uint64_t table, int entry, std::uint32_t count);

    void WriteRegions();
    void WriteUnits();
    void PurgeEmptyMissileStock(Unit& unit);
    void AssignSaveKeys();
    void ClearReferencesToDeadUnits(Unit& unit);
    void StoreUnit(const Unit& unit);
    std::uint32_t KeyOf(UnitHandle reference) const;
    void RetireDeadUnit(Unit* unit);
    void WriteTradeItems();
    void WriteCommands();
    void WriteNews();
    void WriteResearch();
    void WriteUnitLists();
    void WriteDataTables();
    void WriteNewsTemplates();
    void WriteHotspots();
    void WriteUnitGroups();
    void WriteScenarioEvents();

    bool HasHexNames() const;
    bool CompressBlock(const void* raw, std::uint64_t size, std::uint64_t& at, std::uint32_t& compressed);

    World& world_;
    CompressionBuffers& buffers_;
    ImageRecordSink sink_;
    ImagePoolWriter pool_;
    const bool compact_;
    const bool recycle_;  // compacting outside a network game: dead records are reused
    std::vector<Unit*> keyed_;  // the units written, by save key - 1
    std::unordered_map<std::uint32_t, std::uint32_t> readKeys_;  // read key -> new key
    std::uint64_t block1Size_ = 0;
    std::uint64_t block2Size_ = 0;
    std::uint32_t poolRawSize_ = 0;
};

// ---- Records ----

std::uint8_t* ImageWriter::Store(const void* record, const RecordLayout& layout) {
    std::uint8_t* out = sink_.AppendToOverwrite(layout.StoredSize());
    if (!out) return nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    std::memcpy(out, bytes, layout.StoredSize());
    std::memset(out, 0, layout.takenFrom);
    for (std::uint32_t offset : layout.cleared) PutStoredWord(out, layout, offset, 0);
    for (std::uint32_t offset : layout.strings) {
        StrRef text;
        std::memcpy(&text, bytes + offset, sizeof text);
        PutStoredWord(out, layout, offset, pool_.AddString(text));
    }
    return out;
}

template <class T>
void ImageWriter::StoreTable(const T* table, std::int32_t count, const RecordLayout& layout) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (table) Store(&table[i], layout);
        else sink_.Append(layout.StoredSize());
    }
}

// A table whose count the header gives: the held count within the table, 0 without a table.
std::int32_t ImageWriter::StoreCountedTable(const void* table, std::int32_t held, std::int32_t capacity,
                                            const RecordLayout& layout) {
    const std::int32_t count = table ? std::clamp(held, 0, capacity) : 0;
    const auto* bytes = static_cast<const std::uint8_t*>(table);
    for (std::int32_t i = 0; i < count; ++i) Store(bytes + std::size_t(i) * layout.size, layout);
    return count;
}

std::uint64_t ImageWriter::AppendCountTable(int entries) {
    const std::uint64_t at = sink_.Size();
    sink_.Append(std::uint64_t(entries) * sizeof(std::uint32_t));
    return at;
}

void ImageWriter::SetCount(std::uint64_t table, int entry, std::uint32_t count) {
    if (!sink_.Failed()) std::memcpy(sink_.At(table + std::uint64_t(entry) * sizeof count), &count, sizeof count);
}

// ---- Block 1 ----

void ImageWriter::WriteRegions() {
    if (world_.worldMarket) Store(world_.worldMarket, kWorldMarketLayout);
    else sink_.Append(kWorldMarketLayout.StoredSize());
    for (std::int32_t slot = 0; slot <= world_.simulation.regionCount; ++slot) {
        // A slot without a region is stored as a zero-filled record.
        if (const Region* region = world_.regionsBySlot[slot]) Store(region, kRegionLayout);
        else sink_.Append(kRegionLayout.StoredSize());
    }
}

// ---- Units ----

// An empty missile stock: a missile, not destroyed, out of service (no class or inactive) and
// exactly without strength.
void ImageWriter::PurgeEmptyMissileStock(Unit& unit) {
    const bool outOfService = unit.classId == 0 || (unit.confirmedOrder.orderState & kOrderStateInactive) != 0;
    if (!(unit.unitFlags & kUnitMissile) || IsDestroyed(unit) || !outOfService || unit.strength != 0.0f) return;
    if (unit.queueEntry != 0) DetachUnitQueueEntry(unit);
    unit.queueEntry = 0;
    unit.ReleaseOwned();
    unit.unitFlags |= kUnitDestroyed;
    unit.unitFlags2 |= kUnitPurged;
}

// Every unit to be written gets its key before any is stored, so that a reference to a unit later
// in the list is written with that unit's key.
//
// A game saved between reading an image and finishing the load still holds the keys it was read
// with in its references: those are mapped from the read keys to the new ones.
void ImageWriter::AssignSaveKeys() {
    keyed_.clear();
    readKeys_.clear();
    const bool referencesHoldKeys = world_.unitReferencesHoldSaveKeys;
    for (Unit* unit : world_.units) {
        if (IsDestroyed(*unit)) continue;
        keyed_.push_back(unit);
        if (referencesHoldKeys && unit->saveKey != 0 && unit->saveKey != kUnheldUnitKey)
            readKeys_.try_emplace(unit->saveKey, std::uint32_t(keyed_.size()));
        unit->saveKey = std::uint32_t(keyed_.size());
    }
}

// Both order copies are tested, each word on its own (a confirmed word clears its pending twin
// with it): a pending word naming a dead unit would load as none, so the running game drops it now.
void ImageWriter::ClearReferencesToDeadUnits(Unit& unit) {
    for (int k = 0; k < 2; ++k) {
        UnitHandle UnitOrder::*word = k == 0 ? &UnitOrder::missionParameter : &UnitOrder::targetUnit;
        if (NamesDeadUnit(unit.confirmedOrder.*word)) {
            unit.confirmedOrder.*word = UnitHandle::None();
            unit.pendingOrder.*word = UnitHandle::None();
        }
        if (NamesDeadUnit(unit.pendingOrder.*word)) unit.pendingOrder.*word = UnitHandle::None();
    }
    for (UnitHandle* reference : {&unit.linkedUnit, &unit.firstCarried, &unit.carrier})
        if (NamesDeadUnit(*reference)) *reference = UnitHandle::None();
}

// The key a reference is stored as: the named unit's key when the image holds it; a reference to
// anything else (gone, destroyed, outside the list) gets a key that names no unit, so that the
// load still sees that the reference was set.
std::uint32_t ImageWriter::KeyOf(UnitHandle reference) const {
    if (reference.IsNone()) return 0;
    if (world_.unitReferencesHoldSaveKeys) {
        const auto it = readKeys_.find(reference.value());
        return it == readKeys_.end() ? kUnheldUnitKey : it->second;
    }
    const Unit* unit = reference.get();
    if (unit && unit->saveKey >= 1 && unit->saveKey <= keyed_.size() && keyed_[unit->saveKey - 1] == unit)
        return unit->saveKey;
    return kUnheldUnitKey;
}

void ImageWriter::StoreUnit(const Unit& unit) {
    std::uint8_t* out = Store(&unit, kUnitLayout);
    if (!out) return;
    for (int i = 0; i < 2; ++i) {
        std::uint32_t offset = 0;
        if (const MovePath* path = MovePathOf(unit.paths[i]); path && path->IsKeptInImages()) {
            MovePath stored = *path;
            stored.steps = 0;  // the step array stays behind; a load restores the path without one
            offset = pool_.AddBytes(&stored, sizeof stored);
        }
        PutStoredWord(out, kUnitLayout, kUnitPathsOffset + 4 * i, offset);
    }
    for (std::uint32_t field : kUnitReferences) {
        UnitHandle reference;
        std::memcpy(&reference, reinterpret_cast<const std::uint8_t*>(&unit) + field, sizeof reference);
        PutStoredWord(out, kUnitLayout, field, KeyOf(reference));
    }
    // The combat context is not stored, so its valid bit is not either.
    PutStoredWord(out, kUnitLayout, kUnitFlags3Offset, unit.Flags3() & ~kUnitCombatContextValid);
}

void ImageWriter::RetireDeadUnit(Unit* unit) {
    world_.units.Unlink(unit);
    if (recycle_ && (unit->unitFlags2 & kUnitPurged)) {
        unit->unitFlags2 &= ~kUnitPurged;
        world_.unitFreeList.Push(RecordOffset(unit));
    } else {
        world_.retiredUnits.Push(RecordOffset(unit));
    }
}

void ImageWriter::WriteUnits() {
    std::lock_guard<std::recursive_mutex> guard(world_.Lock(WorldLock::UnitList));
    // Every empty stock is purged before the walk, so that a reference to one later in the list is
    // cleared too: after a compacting save the running game holds the references that a load of
    // the save gives, and continuing either way is the same game.
    if (recycle_)
        for (Unit* unit : world_.units) PurgeEmptyMissileStock(*unit);
    AssignSaveKeys();
    std::int32_t written = 0;
    for (Unit* unit = world_.units.Head(); unit;) {
        Unit* next = IntrusiveList<Unit>::Next(unit);
        if (IsDestroyed(*unit)) {
            if (compact_) RetireDeadUnit(unit);
        } else {
            if (recycle_) ClearReferencesToDeadUnits(*unit);
            StoreUnit(*unit);
            ++written;
        }
        unit = next;
    }
    world_.simulation.unitCount = written;
}

// ---- Trade items, commands, news, research, unit lists ----

// Called under the trade-items lock, which the whole write holds.
void ImageWriter::WriteTradeItems() {
    std::int32_t written = 0;
    for (TradeItem* item = world_.tradeItems.Head(); item;) {
        TradeItem* next = IntrusiveList<TradeItem>::Next(item);
        if (item->kind != TradeItem::kDead) {
            Store(item, kTradeItemLayout);
            ++written;
        } else if (recycle_ && (item->itemFlags & TradeItem::deadFlag)) {
            item->itemFlags &= ~TradeItem::deadFlag;
            world_.tradeItems.Unlink(item);
            world_.tradeItemFreeList.Push(RecordOffset(item));
        }
        item = next;
    }
    world_.simulation.tradeItemCount = written;
}

void ImageWriter::WriteCommands() {
    std::lock_guard<std::recursive_mutex> guard(world_.Lock(WorldLock::Commands));
    std::int32_t written = 0;
    for (const CommandNode* node : world_.commandQueue) {
        const GameCommand* command = node->command.get();
        if (!command) continue;
        std::uint8_t* out = Store(command, kCommandLayout);
        if (!out) break;
        const std::uint32_t payload =
            command->payload ? pool_.AddBytes(command->payload.get(), command->payloadSize) : 0;
        PutStoredWord(out, kCommandLayout, offsetof(GameCommand, payload), payload);
        if (payload == 0) PutStoredWord(out, kCommandLayout, offsetof(GameCommand, payloadSize), 0);
        ++written;
    }
    world_.simulation.commandCount = written;
}

void ImageWriter::WriteNews() {
    std::lock_guard<std::recursive_mutex> guard(world_.Lock(WorldLock::News));
    const std::uint64_t table = AppendCountTable(kCountTableSlots);
    for (int slot = 0; slot < kCountTableSlots; ++slot) {
        std::uint32_t written = 0;
        for (const NewsItem* item : world_.regionNews[slot]) {
            if (item->newsFlags & NewsItem::removedFlag) continue;
            Store(item, kNewsItemLayout);
            ++written;
        }
        SetCount(table, slot, written);
    }
}

void ImageWriter::WriteResearch() {
    std::lock_guard<std::recursive_mutex> guard(world_.Lock(WorldLock::ResearchLists));
    const std::uint64_t table = AppendCountTable(kCountTableSlots);
    for (int slot = 0; slot < kCountTableSlots; ++slot) {
        std::uint32_t written = 0;
        for (const ResearchProject* project : world_.researchLists[slot]) {
            Store(project, kResearchLayout);
            ++written;
        }
        SetCount(table, slot, written);
    }
}

// The lists hold unit handles; the image holds the ids of the live units among them.
void ImageWriter::WriteUnitLists() {
    InterfaceState& ui = TheInterface();
    const std::uint64_t table = AppendCountTable(kUnitLists);
    for (int list = 0; list < kUnitLists; ++list) {
        std::uint32_t written = 0;
        if (std::size_t(list) >= ui.unitLists.size()) break;
        for (std::uint32_t handle : ui.unitLists[list]) {
            const Unit* unit = UnitHandle::FromValue(handle).get();
            if (!unit || IsDestroyed(*unit)) continue;
            if (std::uint8_t* out = sink_.Append(sizeof(std::uint32_t))) std::memcpy(out, &unit->unitId, sizeof unit->unitId);
            ++written;
        }
        SetCount(table, list, written);
    }
}

// ---- The data tables ----

void ImageWriter::WriteDataTables() {
    Simulation& sim = world_.simulation;
    sim.personCount = StoreCountedTable(world_.persons, sim.personCount, kPersonCount, kPersonLayout);
    {
        const std::int32_t count =
            world_.unitClasses ? std::clamp(sim.unitClassCount, 0, std::int32_t(kUnitClassCount)) : 0;
        for (std::int32_t i = 0; i < count; ++i) {
            const UnitClass& unitClass = world_.unitClasses[i];
            std::uint8_t* out = Store(&unitClass, kUnitClassLayout);
            if (!out) break;
            const std::uint32_t table =
                unitClass.outputTable ? pool_.AddBytes(unitClass.outputTable.get(), sizeof(UnitOutputTable)) : 0;
            PutStoredWord(out, kUnitClassLayout, offsetof(UnitClass, outputTable), table);
        }
        sim.unitClassCount = count;
    }
    sim.techCount = StoreCountedTable(world_.techs, sim.techCount, kTechCount, kTechLayout);
    sim.terrainCount = StoreCountedTable(world_.terrainTypes, sim.terrainCount, kTerrainTypeCount, kTerrainLayout);
}

void ImageWriter::WriteNewsTemplates() {
    std::int32_t written = 0;
    for (int id = 0; world_.newsTemplates && id < kNewsTemplates; ++id) {
        const NewsTemplate* entry = world_.newsTemplates[id];
        if (!entry) continue;
        std::uint8_t* out = Store(entry, kNewsTemplateLayout);
        if (!out) break;
        // The reader files a template under the id it carries: that is the entry it came from.
        const std::uint16_t storedId = std::uint16_t(id);
        std::memcpy(out, &storedId, sizeof storedId);
        ++written;
    }
    world_.simulation.newsTemplateCount = written;
    StoreTable(world_.treatyTypes, kTreatyTypeRecords, kTreatyTypeLayout);
    StoreTable(world_.voteTables[0] ? world_.WorldTreaties() : nullptr, kWorldTreatyRecords, kWorldTreatyLayout);
    StoreTable(world_.voteTables[1] ? world_.VoteEntries() : nullptr, kVoteRecords, kVoteEntryLayout);
    StoreTable(world_.trainingProgrammes, kTrainingRecords, kTrainingLayout);
    StoreTable(world_.spottingRecords, kSpottingRecordsStored, kSpottingLayout);
}

// Hotspots of regions that are in play: a hotspot switched off (owner 0) or owned by an absent,
// empty or defunct region is left out.
void ImageWriter::WriteHotspots() {
    // A save or autosave runs while AI workers change the lists.
    std::lock_guard<std::recursive_mutex> guard(world_.Lock(WorldLock::Hotspots));
    std::int32_t written = 0;
    for (const IntrusiveList<Hotspot>& list : world_.hotspotLists) {
        for (const Hotspot* hotspot : list) {
            const Region* owner = hotspot->ownerSlot ? world_.RegionAtSlot(hotspot->ownerSlot) : nullptr;
            if (!owner || !owner->IsLive()) continue;
            Store(hotspot, kHotspotLayout);
            ++written;
        }
    }
    world_.simulation.hotspotCount = written;
    world_.simulation.reserved148 = 0;
}

void ImageWriter::WriteUnitGroups() {
    StoreTable(TheInterface().unitGroups, kUnitGroups, kUnitGroupLayout);
    world_.simulation.unitGroupCount = kUnitGroups;
}

void ImageWriter::WriteScenarioEvents() {
    std::int32_t written = 0;
    for (const ScenarioEventNode* node : world_.scenarioEvents) {
        if (const ScenarioEvent* event = node->event.get()) {
            Store(event, kScenarioEventLayout);
            ++written;
        }
    }
    Simulation& sim = world_.simulation;
    sim.scenarioEventCount = written;
    sim.theatreCount = StoreCountedTable(world_.theatres, sim.theatreCount, kTheatreCount, kTheatreLayout);
    sim.theatreAreaCount =
        StoreCountedTable(world_.theatreAreas, sim.theatreAreaCount, kTheatreAreaCount, kTheatreAreaLayout);
}

bool ImageWriter::BuildBlocks() {
    if (pool_.Failed()) return false;
    Simulation& sim = world_.simulation;
    sim.regionCount = std::clamp(sim.regionCount, 0, kMaxImageRegionSlot);
    WriteRegions();
    block1Size_ = sink_.Size();

    WriteUnits();
    WriteTradeItems();
    WriteCommands();
    WriteNews();
    WriteResearch();
    WriteUnitLists();
    sim.loadFlags &= ~kImageHasVisibilityMap;
    sim.visibilityMapSize = world_.HexCount();
    WriteDataTables();
    WriteNewsTemplates();
    WriteHotspots();
    WriteUnitGroups();
    WriteScenarioEvents();
    block2Size_ = sink_.Size() - block1Size_;

    poolRawSize_ = pool_.FinishRawSize();
    return !sink_.Failed() && !pool_.Failed() && block2Size_ <= kMaxImageBlockBytes;
}

// ---- Compression ----

bool ImageWriter::HasHexNames() const {
    const Simulation& sim = world_.simulation;
    return world_.hexNamePool && world_.hexNameOffsets && sim.hexNameCount >= 1 &&
           sim.hexNameCount <= kMaxHexNameCount && sim.hexNameUsed >= 1 && sim.hexNameUsed <= sim.hexNameCapacity &&
           sim.hexNameCapacity <= kMaxHexNameCapacity;
}

bool ImageWriter::CompressBlock(const void* raw, std::uint64_t size, std::uint64_t& at, std::uint32_t& compressed) {
    lzo_uint out = 0;
    const int status = lzo1x_1_compress(static_cast<const lzo_bytep>(raw), lzo_uint(size), buffers_.fileBuffer + at,
                                        &out, buffers_.workMemory);
    if (status != LZO_E_OK || out > std::numeric_limits<std::uint32_t>::max()) return false;
    compressed = std::uint32_t(out);
    at += out;
    return true;
}

std::uint64_t ImageWriter::Compress() {
    Simulation& sim = world_.simulation;
    const bool hexNames = HasHexNames();
    const std::vector<std::uint8_t> noOffsets(hexNames ? 0 : kHexNameOffsetTableBytes, 0);
    static const std::uint8_t kNoNames[1] = {};
    const std::uint64_t hexNameBytes = hexNames ? std::uint64_t(sim.hexNameUsed) : 0;
    const std::uint64_t raw[kImageBlockCount] = {block1Size_, block2Size_, kHexNameOffsetTableBytes, hexNameBytes,
                                                 poolRawSize_};
    std::uint64_t needed = kImageDataOffset;
    for (std::uint64_t size : raw) needed += LzoWorstCaseSize(size);
    if (!GrowBlock(buffers_.fileBuffer, buffers_.fileCapacity, needed, kMinFileBytes,
                   std::numeric_limits<std::uint64_t>::max()))
        return 0;

    const void* sources[kImageBlockCount] = {
        buffers_.recordBuffer, buffers_.recordBuffer + block1Size_,
        hexNames ? static_cast<const void*>(world_.hexNameOffsets) : noOffsets.data(),
        hexNames ? static_cast<const void*>(world_.hexNamePool) : kNoNames,
        buffers_.stringPool};
    std::uint32_t compressed[kImageBlockCount] = {};
    std::uint64_t at = kImageDataOffset;
    for (int b = 0; b < kImageBlockCount; ++b)
        if (!CompressBlock(sources[b], raw[b], at, compressed[b])) return 0;

    sim.imageDataOffset = kImageDataOffset;
    for (int b = 0; b < 4; ++b) sim.imageBlockSizes[b] = compressed[b];
    sim.poolBlockSize = compressed[4];
    sim.poolRawSize = poolRawSize_;
    if (IsNetworkGame()) sim.loadFlags |= kImageWrittenInNetworkGame;
    else sim.loadFlags &= ~kImageWrittenInNetworkGame;
    sim.saveStamp.SetFromLocalTime();
    sim.version = kImageVersion;
    sim.reserved44 = 0;

    Simulation header;
    std::memcpy(static_cast<void*>(&header), &sim, kImageHeaderBytes);
    if (!hexNames) {
        // No name pool to store: the image says it has none.
        header.hexNameCount = 0;
        header.hexNameUsed = 0;
        header.hexNameCapacity = 0;
    }
    std::memcpy(buffers_.fileBuffer, &header, kImageHeaderBytes);
    std::memset(buffers_.fileBuffer + kImageHeaderBytes, 0, kImageDataOffset - kImageHeaderBytes);
    return at;
}

// The record buffer's starting size, in 64 bits: units, trade items and the local
// inbox by their counts, with a margin for the rest.
std::uint64_t StartingRecordBytes(const World& world) {
    const std::uint64_t units = std::uint64_t(std::max(world.units.Count(), 0));
    const std::uint64_t tradeItems = std::uint64_t(std::max(world.tradeItems.Count(), 0));
    const int localSlot = world.simulation.localSlot;
    const std::uint64_t localNews =
        localSlot >= 0 && localSlot < kRegionSlots ? std::uint64_t(std::max(world.regionNews[localSlot].Count(), 0)) : 0;
    const std::uint64_t bytes = std::max(kMinRecordBytes, 64 * (kRecordsPerUnit * units + tradeItems + kRecordBase) +
                                                              sizeof(NewsItem) * localNews) +
                                kRecordMargin;
    return std::min(bytes, kMaxImageBlockBytes);
}

}  // namespace

std::int32_t World::WriteGameFile(TextWriter* file, std::int32_t compact) {
    if (!file || !file->IsOpen()) {
        LogLine("Game image not written: the file is not open\n");
        return kResultFail;
    }
    CompressionBuffers& buffers = TheCompressionBuffers();
    const std::uint64_t recordBytes = StartingRecordBytes(*this);
    const std::uint64_t fileBytes = std::max(kMinFileBytes, recordBytes / 3);
    if (!buffers.EnsureStringPool() || !InitLzo() ||
        !EnsureCompressionBuffers(std::uint32_t(recordBytes), std::uint32_t(fileBytes))) {
        LogLine("Game image not written: no memory for its buffers\n");
        return kResultFail;
    }

    std::uint64_t imageSize = 0;
    {
        std::lock_guard<std::recursive_mutex> tradeItemsLock(Lock(WorldLock::TradeItems));
        ImageWriter writer(*this, compact != 0);
        if (!writer.BuildBlocks()) {
            LogLine("Game image not written: its records need more memory than could be had\n");
            return kResultFail;
        }
        imageSize = writer.Compress();
    }
    if (imageSize == 0) {
        LogLine("Game image not written: its blocks could not be compressed\n");
        return kResultFail;
    }
    // An image the reader would refuse (a game beyond the image's bounds) is not written.
    Simulation written;
    std::memcpy(static_cast<void*>(&written), buffers.fileBuffer, kImageHeaderBytes);
    if (const std::string problem = ImageHeaderProblem(written, imageSize); !problem.empty()) {
        LogLine("Game image not written: %s\n", problem.c_str());
        return kResultFail;
    }
    file->Write(std::string_view(reinterpret_cast<const char*>(buffers.fileBuffer), imageSize));
    return kResultOk;
}

}  // namespace vt
