// A corpus of damaged saved games: deterministic mutations of one real saved game (truncations,
// words of the headers swept through extremes, bit flips, damage inside the unpacked blocks
// repacked with corrected sizes). Offsets come from the records' own layouts, so the corpus
// follows the format when a record changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/damage.h"
#include "world/game_image.h"
#include "world/game_setup.h"
#include "world/map_file.h"
#include "world/map_header.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "world/saved_game_header.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "world/simulation.h"

namespace vt::testing {

// An input in a heap block of exactly its size, so that a read past its end is caught.
struct ExactBytes {
    explicit ExactBytes(const std::string& from)
        : size(from.size()), bytes(new std::uint8_t[from.size() ? from.size() : 1]) {
        std::memcpy(bytes.get(), from.data(), from.size());
    }
    std::size_t size;
    std::unique_ptr<std::uint8_t[]> bytes;
};

struct Mutation {
    std::string what;
    std::string bytes;
};

// Where the parts of the base save lie.
struct BaseLayout {
    SavedGameHeader header{};
    Simulation image{};
    ImageBlocks blocks{};  // offsets from the game image's start
};

inline BaseLayout LayoutOf(const std::string& save) {
    BaseLayout layout;
    layout.header = Peek<SavedGameHeader>(save, 0);
    std::memcpy(static_cast<void*>(&layout.image), save.data() + layout.header.gameImageOffset, sizeof(Simulation));
    layout.blocks = LocateImageBlocks(layout.image);
    return layout;
}

// The save with block `b` of its game image replaced by `packed`: the image's block sizes and the
// saved game's later offsets follow, so the damage lies inside the records, past every size check.
inline std::string WithBlock(const std::string& save, const BaseLayout& layout, int b, const std::string& packed) {
    const std::size_t image = layout.header.gameImageOffset;
    const std::size_t from = image + layout.blocks.offset[b];
    const std::size_t oldSize = layout.blocks.size[b];
    std::string out = save.substr(0, from) + packed + save.substr(from + oldSize);
    const std::size_t sizeField = b < 4 ? offsetof(Simulation, imageBlockSizes) + 4 * std::size_t(b)
                                        : offsetof(Simulation, poolBlockSize);
    Poke<std::uint32_t>(out, image + sizeField, std::uint32_t(packed.size()));
    const std::int64_t shift = std::int64_t(packed.size()) - std::int64_t(oldSize);
    Poke<std::uint32_t>(out, offsetof(SavedGameHeader, mapImageOffset),
                        std::uint32_t(layout.header.mapImageOffset + shift));
    if (layout.header.regionBlockOffset)
        Poke<std::uint32_t>(out, offsetof(SavedGameHeader, regionBlockOffset),
                            std::uint32_t(layout.header.regionBlockOffset + shift));
    return out;
}

// The save with the 32-bit word at byte `inRegion` of the region record in `slot` set to `value`
// (block 1 holds the world market, then the region records by slot); the save itself when the
// block does not reach that far.
inline std::string WithRegionWord(const std::string& save, int slot, std::size_t inRegion, std::uint32_t value) {
    const BaseLayout layout = LayoutOf(save);
    const std::string packed = save.substr(layout.header.gameImageOffset + layout.blocks.offset[0], layout.blocks.size[0]);
    std::string raw = Unpack(packed, MaxUnpackedSize(packed.size()));
    const std::size_t at = sizeof(WorldMarket) + std::size_t(slot) * sizeof(Region) + inRegion;
    if (raw.size() < at + sizeof value) return save;
    Poke(raw, at, value);
    return WithBlock(save, layout, 0, Pack(raw));
}

// The small ranged fields of a region record, as the reader settles them.
inline const std::pair<const char*, std::size_t> kRegionRangedWords[] = {
    {"confirmed DEFCON", offsetof(Region, confirmedState) + offsetof(RegionState, defcon)},
    {"pending DEFCON", offsetof(Region, pendingState) + offsetof(RegionState, defcon)},
    {"tax rate 0", offsetof(Region, confirmedState) + offsetof(RegionState, taxRates)},
    {"social spending 0", offsetof(Region, confirmedState) + offsetof(RegionState, socialSpending)},
    {"research spending 0", offsetof(Region, pendingState) + offsetof(RegionState, researchSpending)},
    {"export share of product 0",
     offsetof(Region, confirmedState) + offsetof(RegionState, productSettings) + offsetof(ProductTradeSettings, exportShare)},
    {"sphere", offsetof(Region, sphere)},
};

inline std::vector<Mutation> BuildSavedGameCorpus(const std::string& save) {
    const BaseLayout layout = LayoutOf(save);
    const SavedGameHeader& h = layout.header;
    const std::size_t image = h.gameImageOffset;
    const std::size_t map = h.mapImageOffset;
    Xorshift random(0x5A7E5EEDu);
    std::vector<Mutation> corpus;
    const auto add = [&](std::string what, std::string bytes) {
        corpus.push_back({std::move(what), std::move(bytes)});
    };

    // Truncations at every boundary and inside every part.
    std::vector<std::size_t> cuts = {0, 1, 127, 1023, 1024, image + 1511, image + 1512, image + kImageDataOffset,
                                     map - 1, map, map + kMapHeaderSize - 1, map + kMapDataOffset, save.size() - 1};
    for (int b = 0; b < kImageBlockCount; ++b) {
        cuts.push_back(image + layout.blocks.offset[b] + 1);
        cuts.push_back(image + layout.blocks.offset[b] + layout.blocks.size[b] / 2);
    }
    for (int i = 0; i < 6; ++i) cuts.push_back(random.Below(save.size()));
    for (std::size_t cut : cuts)
        if (cut < save.size()) add("cut at " + std::to_string(cut), save.substr(0, cut));

    // Size, offset and count words overwritten with values that break arithmetic.
    const std::uint32_t values[] = {0,           1,           0xFFFFFFFFu, 0x7FFFFFFFu,
                                    0x80000000u, 0x10000u,    0x01000000u, std::uint32_t(save.size()),
                                    std::uint32_t(save.size() + 1)};
    std::vector<std::pair<std::string, std::size_t>> words = {
        {"game image offset", offsetof(SavedGameHeader, gameImageOffset)},
        {"map image offset", offsetof(SavedGameHeader, mapImageOffset)},
        {"region block offset", offsetof(SavedGameHeader, regionBlockOffset)},
        {"setup word 72", kSavedGameSetupOffset + 72},
    };
    const std::pair<const char*, std::size_t> imageWords[] = {
        {"image version", offsetof(Simulation, version)},
        {"image data offset", offsetof(Simulation, imageDataOffset)},
        {"block 1 size", offsetof(Simulation, imageBlockSizes)},
        {"block 2 size", offsetof(Simulation, imageBlockSizes) + 4},
        {"block 3 size", offsetof(Simulation, imageBlockSizes) + 8},
        {"block 4 size", offsetof(Simulation, imageBlockSizes) + 12},
        {"pool block size", offsetof(Simulation, poolBlockSize)},
        {"pool raw size", offsetof(Simulation, poolRawSize)},
        {"hex name count", offsetof(Simulation, hexNameCount)},
        {"hex name capacity", offsetof(Simulation, hexNameCapacity)},
        {"hex names used", offsetof(Simulation, hexNameUsed)},
        {"terrain count", offsetof(Simulation, terrainCount)},
        {"tech count", offsetof(Simulation, techCount)},
        {"unit class count", offsetof(Simulation, unitClassCount)},
        {"person count", offsetof(Simulation, personCount)},
        {"news template count", offsetof(Simulation, newsTemplateCount)},
        {"unit count", offsetof(Simulation, unitCount)},
        {"trade item count", offsetof(Simulation, tradeItemCount)},
        {"command count", offsetof(Simulation, commandCount)},
        {"visibility map size", offsetof(Simulation, visibilityMapSize)},
        {"hotspot count", offsetof(Simulation, hotspotCount)},
        {"unit group count", offsetof(Simulation, unitGroupCount)},
        {"scenario event count", offsetof(Simulation, scenarioEventCount)},
        {"theatre count", offsetof(Simulation, theatreCount)},
        {"theatre area count", offsetof(Simulation, theatreAreaCount)},
        {"region count", offsetof(Simulation, regionCount)},
        {"local slot", offsetof(Simulation, localSlot)},
        {"load flags", offsetof(Simulation, loadFlags)},
    };
    for (const auto& [name, offset] : imageWords) words.emplace_back(name, image + offset);
    const std::pair<const char*, std::size_t> mapWords[] = {
        {"hex record size", offsetof(MapHeader, hexRecordSize)},
        {"hex scale", offsetof(MapHeader, hexScale)},
        {"map width", offsetof(MapHeader, width)},
        {"map height", offsetof(MapHeader, height)},
        {"hex count", offsetof(MapHeader, hexCount)},
        {"map data offset", offsetof(MapHeader, dataOffset)},
        {"hex block size", offsetof(MapHeader, block1Size)},
        {"second block size", offsetof(MapHeader, block2Size)},
    };
    for (const auto& [name, offset] : mapWords) words.emplace_back(name, map + offset);
    for (const auto& [name, offset] : words) {
        const std::uint32_t original = Peek<std::uint32_t>(save, offset);
        const std::uint32_t chosen[] = {original + 1, original - 1, values[random.Below(std::size(values))],
                                        values[random.Below(std::size(values))]};
        for (std::uint32_t value : chosen) {
            if (value == original) continue;
            std::string bytes = save;
            Poke(bytes, offset, value);
            add(name + " = " + std::to_string(value), std::move(bytes));
        }
    }

    // Bit flips anywhere, and more of them where each compressed block begins.
    for (int i = 0; i < 60; ++i) {
        std::string bytes = save;
        const std::size_t at = random.Below(bytes.size());
        bytes[at] = char(bytes[at] ^ (1 << random.Below(8)));
        add("bit flip at " + std::to_string(at), std::move(bytes));
    }
    for (int b = 0; b < kImageBlockCount; ++b) {
        for (int i = 0; i < 4; ++i) {
            std::string bytes = save;
            const std::size_t at =
                image + layout.blocks.offset[b] + random.Below(std::min<std::uint64_t>(layout.blocks.size[b], 48));
            bytes[at] = char(bytes[at] ^ (1 << random.Below(8)));
            add("bit flip in block " + std::to_string(b + 1) + " at " + std::to_string(at), std::move(bytes));
        }
    }

    // The ranged fields of a region record swept through the extremes.
    for (const auto& [name, inRegion] : kRegionRangedWords) {
        for (std::uint32_t value : ExtremeWords(0))
            add(std::string("region 1 ") + name + " = " + std::to_string(value), WithRegionWord(save, 1, inRegion, value));
    }

    // Damage inside the records: a block unpacked, changed and packed again.
    for (int b = 0; b < kImageBlockCount; ++b) {
        const std::string packed = save.substr(image + layout.blocks.offset[b], layout.blocks.size[b]);
        const std::string raw = Unpack(packed, MaxUnpackedSize(packed.size()));
        if (raw.size() < 8) continue;
        for (int i = 0; i < 12; ++i) {
            std::string changed = raw;
            const std::size_t at = random.Below(changed.size() - 4) & ~std::size_t(3);
            std::string what = "block " + std::to_string(b + 1) + " raw word at " + std::to_string(at);
            if (i % 3 == 0) {
                changed[at] = char(changed[at] ^ (1 << random.Below(8)));
                what += " bit flip";
            } else {
                Poke(changed, at, values[random.Below(std::size(values))]);
            }
            add(what, WithBlock(save, layout, b, Pack(changed)));
        }
        add("block " + std::to_string(b + 1) + " unpacked short",
            WithBlock(save, layout, b, Pack(raw.substr(0, raw.size() / 2))));
    }
    return corpus;
}

// Every word of the file header, of the saved clock (the Simulation header at the game image's
// start) and of the setup block swept through the extremes, and cuts at an even spread of lengths: the run-control
// fields a damaged save may carry reach the game whole, past every size check.
inline std::vector<Mutation> BuildSavedGameSweep(const std::string& save) {
    const BaseLayout layout = LayoutOf(save);
    const std::size_t image = layout.header.gameImageOffset;
    std::vector<Mutation> sweep;
    const auto sweepWords = [&](const char* part, std::size_t from, std::size_t bytes) {
        for (std::size_t at = 0; at + 4 <= bytes; at += 4) {
            const std::uint32_t original = Peek<std::uint32_t>(save, from + at);
            const std::vector<std::uint32_t> extremes = ExtremeWords(original);
            // Seven of the extremes per word: integers at both ends, a neighbour, NaN and infinity.
            for (std::size_t i : {0, 2, 3, 4, 7, 9, 10}) {
                if (i >= extremes.size()) continue;
                std::string bytes = save;
                Poke(bytes, from + at, extremes[i]);
                sweep.push_back({std::string(part) + " word " + std::to_string(at) + " = " +
                                     std::to_string(extremes[i]),
                                 std::move(bytes)});
            }
        }
    };
    sweepWords("file header", 0, sizeof(SavedGameHeader));
    sweepWords("clock", image, sizeof(Simulation));
    sweepWords("setup", kSavedGameSetupOffset, kSetupBlockSize);
    const std::size_t step = std::max<std::size_t>(1, save.size() / 160);
    for (std::size_t cut = 0; cut < save.size(); cut += step)
        sweep.push_back({"cut at " + std::to_string(cut), save.substr(0, cut)});
    return sweep;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // Unit's layout is the saved format, checked field by field

// Where the links of a unit record lie.
inline constexpr std::size_t kUnitFirstCarriedOffset = offsetof(Unit, firstCarried);
inline constexpr std::size_t kUnitCarrierOffset = offsetof(Unit, carrier);
inline constexpr std::size_t kUnitSaveKeyOffset = offsetof(Unit, saveKey);

// Damage inside the unit records of a saved game (block 2 begins with them): counts, ids, save
// keys, carried-unit chains (self-loops, pairs that name each other, members that name another
// carrier, duplicated keys), order and link references, queue links, hex positions (stacks of
// many units on one hex among them) and the step counts of stored move paths. A damage is kept as
// the words it writes and made into a saved game only when it is tried (ApplyUnitRecordDamage):
// each one unpacks and repacks the megabytes of its block, with the sizes corrected, so that the
// damage reaches the reader's own checks.
struct UnitRecordDamage {
    std::string what;
    int block = -1;  // the image block the words lie in (1 the records, 4 the pool); -1 the file itself
    std::vector<std::pair<std::size_t, std::uint32_t>> words;  // {offset, value}
};

inline std::string ApplyUnitRecordDamage(const std::string& save, const UnitRecordDamage& damage) {
    if (damage.block < 0) {
        std::string bytes = save;
        for (const auto& [offset, value] : damage.words) Poke(bytes, offset, value);
        return bytes;
    }
    const BaseLayout layout = LayoutOf(save);
    const std::size_t from = layout.header.gameImageOffset + layout.blocks.offset[damage.block];
    const std::string packed = save.substr(from, layout.blocks.size[damage.block]);
    std::string raw = Unpack(packed, damage.block == 4 ? std::size_t(layout.image.poolRawSize) + 16
                                                       : MaxUnpackedSize(packed.size()));
    for (const auto& [offset, value] : damage.words) Poke(raw, offset, value);
    return WithBlock(save, layout, damage.block, Pack(raw));
}

inline std::vector<UnitRecordDamage> BuildUnitRecordCorpus(const std::string& save) {
    const BaseLayout layout = LayoutOf(save);
    const std::size_t image = layout.header.gameImageOffset;
    std::vector<UnitRecordDamage> corpus;
    const std::string packedRecords = save.substr(image + layout.blocks.offset[1], layout.blocks.size[1]);
    const std::string records = Unpack(packedRecords, MaxUnpackedSize(packedRecords.size()));
    const std::string packedPool = save.substr(image + layout.blocks.offset[4], layout.blocks.size[4]);
    const std::string pool = Unpack(packedPool, std::size_t(layout.image.poolRawSize) + 16);
    const std::size_t units = std::size_t(std::max(layout.image.unitCount, 0));
    constexpr std::size_t kUnitBytes = sizeof(Unit);
    if (units < 4 || records.size() < units * kUnitBytes) return corpus;
    Xorshift random(0x0B1E5EEDu);
    const auto at = [&](std::size_t unit, std::size_t field) { return unit * kUnitBytes + field; };
    const auto word = [&](std::size_t unit, std::size_t field) { return Peek<std::uint32_t>(records, at(unit, field)); };
    const auto add = [&](std::string what, std::vector<std::pair<std::size_t, std::uint32_t>> words, int block = 1) {
        corpus.push_back({"unit records: " + std::move(what), block, std::move(words)});
    };
    const auto unitName = [](std::size_t u) { return "unit " + std::to_string(u); };
    // Carried units and their transports, where the save has them; any units otherwise.
    std::vector<std::size_t> carried;
    for (std::size_t u = 0; u < units; ++u)
        if (word(u, kUnitCarrierOffset) != 0) carried.push_back(u);
    const auto anyUnit = [&] { return std::size_t(random.Below(units)); };
    const auto someCarried = [&] { return carried.empty() ? anyUnit() : carried[random.Below(carried.size())]; };

    // The unit count of the image header against the records it holds.
    for (std::uint32_t value : {0u, 1u, std::uint32_t(units - 1), std::uint32_t(units + 1), 0x7FFFFFFFu, 0xFFFFFFFFu})
        add("unit count = " + std::to_string(value), {{image + offsetof(Simulation, unitCount), value}}, -1);
    // Chains: a unit naming itself, two naming each other, a member naming another carrier, a
    // transport taking a unit of another chain, a key given twice.
    for (int i = 0; i < 150; ++i) {
        const std::size_t a = i % 2 ? someCarried() : anyUnit();
        const std::size_t b = anyUnit();
        const std::uint32_t keyA = word(a, kUnitSaveKeyOffset);
        const std::uint32_t keyB = word(b, kUnitSaveKeyOffset);
        switch (i % 5) {
            case 0: add(unitName(a) + " carries itself", {{at(a, kUnitFirstCarriedOffset), keyA}}); break;
            case 1:
                add(unitName(a) + " and " + unitName(b) + " name each other",
                    {{at(a, kUnitFirstCarriedOffset), keyB}, {at(b, kUnitFirstCarriedOffset), keyA}});
                break;
            case 2: add(unitName(a) + " names " + unitName(b) + " as its carrier", {{at(a, kUnitCarrierOffset), keyB}}); break;
            case 3:
                add(unitName(b) + " takes " + unitName(a) + " as its first carried unit",
                    {{at(b, kUnitFirstCarriedOffset), keyA}, {at(b, kUnitCarrierOffset), 0u}});
                break;
            default: add(unitName(b) + " takes the save key of " + unitName(a), {{at(b, kUnitSaveKeyOffset), keyA}}); break;
        }
    }
    // Every reference and link word of random units through the extremes and other units' keys.
    const std::pair<const char*, std::size_t> fields[] = {
        {"unit id", offsetof(Unit, unitId)},
        {"save key", kUnitSaveKeyOffset},
        {"first carried", kUnitFirstCarriedOffset},
        {"carrier", kUnitCarrierOffset},
        {"next on hex", offsetof(Unit, nextOnHex)},
        {"linked unit", offsetof(Unit, linkedUnit)},
        {"queue entry", offsetof(Unit, queueEntry)},
        {"group", offsetof(Unit, group)},
        {"confirmed target", offsetof(Unit, confirmedOrder) + offsetof(UnitOrder, targetUnit)},
        {"confirmed mission unit", offsetof(Unit, confirmedOrder) + offsetof(UnitOrder, missionParameter)},
        {"pending target", offsetof(Unit, pendingOrder) + offsetof(UnitOrder, targetUnit)},
        {"route path", offsetof(Unit, paths)},
        {"return path", offsetof(Unit, paths) + 4},
        {"position", offsetof(Unit, x)},
        {"next hex", offsetof(Unit, nextHex)},
        {"flags", offsetof(Unit, unitFlags)},
        {"class", offsetof(Unit, classId)},
    };
    for (int i = 0; i < 1300; ++i) {
        const auto& [name, field] = fields[std::size_t(i) % std::size(fields)];
        const std::size_t u = i % 3 == 0 ? someCarried() : anyUnit();
        std::vector<std::uint32_t> values = ExtremeWords(word(u, field));
        values.push_back(word(anyUnit(), kUnitSaveKeyOffset));
        values.push_back(word(anyUnit(), field));
        const std::uint32_t value = values[random.Below(values.size())];
        add(unitName(u) + " " + name + " = " + std::to_string(value), {{at(u, field), value}});
    }
    // Stacks: many units moved onto the hex of one.
    for (int i = 0; i < 120; ++i) {
        const std::size_t target = anyUnit();
        const std::uint32_t position = word(target, offsetof(Unit, x));
        const std::size_t count = 2 + random.Below(i % 4 == 0 ? units : std::min<std::size_t>(units, 50));
        std::vector<std::pair<std::size_t, std::uint32_t>> words;
        for (std::size_t n = 0; n < count; ++n) words.emplace_back(at(anyUnit(), offsetof(Unit, x)), position);
        add(std::to_string(count) + " units moved to the hex of " + unitName(target), std::move(words));
    }
    // Several record words damaged at once, anywhere inside the records.
    for (int i = 0; i < 500; ++i) {
        const int writes = 1 + int(random.Below(i % 5 == 0 ? 60 : 4));
        std::vector<std::pair<std::size_t, std::uint32_t>> words;
        for (int w = 0; w < writes; ++w) {
            const std::size_t offset = at(anyUnit(), random.Below(kUnitBytes / 4) * 4);
            const std::vector<std::uint32_t> values = ExtremeWords(Peek<std::uint32_t>(records, offset));
            words.emplace_back(offset, values[random.Below(values.size())]);
        }
        add(std::to_string(writes) + " record words from seed " + std::to_string(i), std::move(words));
    }
    // The step counts and cursors of the stored move paths.
    std::vector<std::uint32_t> paths;
    for (std::size_t u = 0; u < units; ++u)
        for (std::size_t p = 0; p < 2; ++p)
            if (const std::uint32_t offset = word(u, offsetof(Unit, paths) + 4 * p);
                offset != 0 && offset + sizeof(MovePath) <= pool.size())
                paths.push_back(offset);
    for (int i = 0; i < 250 && !paths.empty(); ++i) {
        const std::uint32_t offset = paths[random.Below(paths.size())];
        const std::size_t field = i % 3 == 0   ? offsetof(MovePath, cursor)
                                  : i % 3 == 1 ? offsetof(MovePath, length)
                                               : offsetof(MovePath, waypointIndex);
        const std::vector<std::uint32_t> values = ExtremeWords(Peek<std::uint32_t>(pool, offset + field));
        const std::uint32_t value = values[random.Below(values.size())];
        add("path at pool " + std::to_string(offset) + " word " + std::to_string(field) + " = " + std::to_string(value),
            {{offset + field, value}}, 4);
    }
    return corpus;
}

#pragma GCC diagnostic pop

}  // namespace vt::testing
