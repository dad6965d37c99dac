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
#include "world/saved_game_header.h"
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

}  // namespace vt::testing
