// Hostile saved games: a fixed corpus of deterministic mutations of a real saved game (the demo
// scenario with a record of every kind) fed to the game-image reader, the saved-game loader (with
// the load's finishing steps after an accepted load) and the lobby's reader. Every input must be
// read or refused cleanly: the sanitizers of the test build catch any read past the input (each
// input lies in a heap block of exactly its size) and any undefined behaviour, and a refused load
// must leave a reset World.
#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "shell/game_options.h"
#include "support/saved_game_support.h"
#include "world/game_image.h"
#include "world/map_file.h"
#include "world/map_header.h"
#include "world/record_handlers.h"
#include "world/saved_game.h"
#include "world/scenario_loader.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;

// The corpus is the same on every run.
class Xorshift {
public:
    explicit Xorshift(std::uint32_t seed) : state_(seed ? seed : 1) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    std::uint64_t Below(std::uint64_t n) { return n ? Next() % n : 0; }

private:
    std::uint32_t state_;
};

template <class T>
T Peek(const std::string& bytes, std::size_t offset) {
    T value{};
    if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <class T>
void Poke(std::string& bytes, std::size_t offset, T value) {
    if (offset + sizeof value <= bytes.size()) std::memcpy(bytes.data() + offset, &value, sizeof value);
}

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

BaseLayout LayoutOf(const std::string& save) {
    BaseLayout layout;
    layout.header = Peek<SavedGameHeader>(save, 0);
    std::memcpy(static_cast<void*>(&layout.image), save.data() + layout.header.gameImageOffset, sizeof(Simulation));
    layout.blocks = LocateImageBlocks(layout.image);
    return layout;
}

std::string Unpack(const std::string& packed) {
    std::string raw(MaxUnpackedSize(packed.size()), '\0');
    lzo_uint produced = raw.size();
    const int status = lzo1x_decompress_safe(reinterpret_cast<const lzo_bytep>(packed.data()), packed.size(),
                                             reinterpret_cast<lzo_bytep>(raw.data()), &produced, nullptr);
    raw.resize(status == LZO_E_OK ? produced : 0);
    return raw;
}

std::string Pack(const std::string& raw) {
    static const bool ready = lzo_init() == LZO_E_OK;
    if (!ready) return {};
    std::string packed(LzoWorstCaseSize(raw.size()), '\0');
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint size = 0;
    lzo1x_1_compress(reinterpret_cast<const lzo_bytep>(raw.data()), raw.size(),
                     reinterpret_cast<lzo_bytep>(packed.data()), &size, work.data());
    packed.resize(size);
    return packed;
}

// The save with block `b` of its game image replaced by `packed`: the image's block sizes and the
// saved game's later offsets follow, so the damage lies inside the records, past every size check.
std::string WithBlock(const std::string& save, const BaseLayout& layout, int b, const std::string& packed) {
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

std::vector<Mutation> BuildCorpus(const std::string& save) {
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
        const std::string raw = Unpack(save.substr(image + layout.blocks.offset[b], layout.blocks.size[b]));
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

// An input in a heap block of exactly its size, so that a read past its end is caught.
struct ExactBytes {
    explicit ExactBytes(const std::string& from)
        : size(from.size()), bytes(new std::uint8_t[from.size() ? from.size() : 1]) {
        std::memcpy(bytes.get(), from.data(), from.size());
    }
    std::size_t size;
    std::unique_ptr<std::uint8_t[]> bytes;
};

bool IsResetWorld(const World& world) {
    return world.hexes == nullptr && world.units.Count() == 0 && world.RegionAtSlot(1) == nullptr &&
           world.simulation.regionCount == 0;
}

// What a load refused before reading anything must leave as it found it.
struct WorldMarks {
    explicit WorldMarks(const World& world)
        : hexes(world.hexes), region(world.RegionAtSlot(1)), units(world.units.Count()),
          regionCount(world.simulation.regionCount), minute(world.simulation.minute) {}
    bool operator==(const WorldMarks&) const = default;
    const Hex* hexes;
    const Region* region;
    std::int32_t units;
    std::int32_t regionCount;
    std::uint32_t minute;
};

// A refused load leaves the World reset, or untouched when the file was refused unread.
bool IsResetOrUntouched(const World& world, const WorldMarks& before) {
    return IsResetWorld(world) || WorldMarks(world) == before;
}

class SavedGameFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentWorld(&world_);
        ScopedDataRoot root(VT_DATA_DIR);
        InitDataFiles();
        TheOptions().SetDefaults();
        world_.Reset();
        ASSERT_EQ(world_.LoadScenario("Solvane", 0, kScenarioFlagsLobby, 1), kResultOk);
        world_.gameSetup.gameSeed = 3;
        world_.AssignRegionSlots();
        world_.FinishLoad(1);
        ASSERT_TRUE(testing::AddRecordsOfEveryKind(world_));
        ASSERT_EQ(WriteSavedGameFile(world_, folder_.path() / "base.SAV", 0), kResultOk);
        save_ = ReadFile(folder_.path() / "base.SAV");
    }
    void TearDown() override {
        world_.Reset();
        SetCurrentWorld(nullptr);
    }

    World world_;
    TempFolder folder_;
    std::string save_;
};

// Every reader call starts with a World reset, which is slow under the sanitizers: the suite runs
// an even spread of the corpus, and VT_SAVED_GAME_FUZZ_FULL=1 in the environment runs all of it.
std::vector<const Mutation*> CasesToRun(const std::vector<Mutation>& corpus) {
    constexpr std::size_t kSuiteCases = 30;
    const bool full = std::getenv("VT_SAVED_GAME_FUZZ_FULL") != nullptr;
    const std::size_t stride = full ? 1 : std::max<std::size_t>(1, corpus.size() / kSuiteCases);
    std::vector<const Mutation*> cases;
    for (std::size_t i = 0; i < corpus.size(); i += stride) cases.push_back(&corpus[i]);
    return cases;
}

TEST_F(SavedGameFuzzTest, EveryMutationIsReadOrRefusedCleanly) {
    ScopedGameFloatingPointMode fpMode;
    // The data set read after a load is not what is tried here: an empty data folder keeps it short.
    ScopedDataRoot root(folder_.path());
    const std::vector<Mutation> corpus = BuildCorpus(save_);
    ASSERT_GT(corpus.size(), 300u);

    int accepted = 0;
    int refused = 0;
    for (const Mutation* m : CasesToRun(corpus)) {
        SCOPED_TRACE(m->what);
        const ExactBytes input(m->bytes);
        const SavedGameHeader header = Peek<SavedGameHeader>(m->bytes, 0);

        const WorldMarks beforeLoad(world_);
        if (LoadSavedGameBytes(world_, input.bytes.get(), input.size, nullptr, 0, "fuzz") == kResultOk) {
            ++accepted;
            world_.FinishLoad(0);
        } else {
            ++refused;
            EXPECT_TRUE(IsResetOrUntouched(world_, beforeLoad));
        }

        const WorldMarks beforeLobbyRead(world_);
        if (LoadSavedGameDataBytes(world_, input.bytes.get(), input.size, "fuzz") != kResultOk) {
            EXPECT_TRUE(IsResetOrUntouched(world_, beforeLobbyRead));
        }

        // A damaged saved-game header stops the loads before the image: give the image reader the
        // bytes from the image's usual place on.
        const bool offsetsDamaged = header.gameImageOffset != kSavedGameImageOffset;
        if (offsetsDamaged && input.size > kSavedGameImageOffset) {
            const ExactBytes image(m->bytes.substr(kSavedGameImageOffset));
            if (world_.ReadGameFile(image.bytes.get(), image.size, 0) != kResultOk) {
                EXPECT_TRUE(IsResetWorld(world_));
            }
        }
    }
    // The corpus reaches past the first checks: some damage lies where nothing reads it.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);

    // The undamaged save still loads after all that.
    const ExactBytes base(save_);
    EXPECT_EQ(LoadSavedGameBytes(world_, base.bytes.get(), base.size, nullptr, 0, "base"), kResultOk);
}

}  // namespace
}  // namespace vt
