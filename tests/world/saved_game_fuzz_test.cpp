// Hostile saved games: a fixed corpus of deterministic mutations of a real saved game (the demo
// scenario with a record of every kind) fed to the game-image reader, the saved-game loader (with
// the load's finishing steps after an accepted load) and the lobby's reader. Every input must be
// read or refused cleanly: the sanitizers of the test build catch any read past the input (each
// input lies in a heap block of exactly its size) and any undefined behaviour, and a refused load
// must leave a reset World.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "shell/game_options.h"
#include "support/log_capture.h"
#include "support/saved_game_corpus.h"
#include "support/saved_game_support.h"
#include "units/unit.h"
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

using testing::BuildSavedGameCorpus;
using testing::ExactBytes;
using testing::Mutation;
using testing::Peek;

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
    const std::vector<Mutation> corpus = BuildSavedGameCorpus(save_);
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

// A damaged region record's small ranged fields load brought into their ranges, each named in the
// log: the DEFCON the minute update multiplies, a rate that is not a number, a share below 0, a
// sphere no play reaches; the pending copy's as well as the confirmed one's.
TEST_F(SavedGameFuzzTest, ARegionRecordsRangedFieldsLoadWithinTheirRanges) {
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(folder_.path());
    std::string save = save_;
    const std::uint32_t words[] = {0x7FFFFFFFu, 0x80000000u, 0x7FC00000u /* NaN */, 0u, 0u, 0xBF800000u /* -1 */,
                                   0xCF000000u /* -2^31 */};
    for (std::size_t i = 0; i < std::size(words); ++i)
        if (i != 3 && i != 4) save = testing::WithRegionWord(save, 1, testing::kRegionRangedWords[i].second, words[i]);
    testing::LogCapture log;
    const ExactBytes input(save);
    ASSERT_EQ(LoadSavedGameBytes(world_, input.bytes.get(), input.size, nullptr, 0, "ranged"), kResultOk);
    const Region& r = *world_.regionsBySlot[1];
    EXPECT_EQ(r.confirmedState.defcon, kMaxDefcon);
    EXPECT_EQ(r.pendingState.defcon, kMinDefcon);
    EXPECT_EQ(r.confirmedState.taxRates[0], 0.0f);
    EXPECT_EQ(r.confirmedState.productSettings[0].exportShare, 0.0f);
    EXPECT_EQ(r.sphere, -1000.0f);
    const std::string text = log.Take();
    for (const char* named : {"region slot 1: confirmed DEFCON 2147483647 outside 0..4; 4 is used",
                              "region slot 1: pending DEFCON -2147483648 outside 0..4; 0 is used",
                              "region slot 1: confirmed tax rate 0 of nan", "confirmed export share 0 of -1",
                              "region slot 1: sphere -2.14748e+09"})
        EXPECT_NE(text.find(named), std::string::npos) << named << " in " << text;
}

// The save with words of its unit records changed: {unit index, field offset, value}.
struct UnitWord {
    std::size_t unit;
    std::size_t field;
    std::uint32_t value;
};
std::string WithUnitWords(const std::string& save, std::initializer_list<UnitWord> words) {
    const testing::BaseLayout layout = testing::LayoutOf(save);
    const std::size_t from = layout.header.gameImageOffset + layout.blocks.offset[1];
    const std::string packed = save.substr(from, layout.blocks.size[1]);
    std::string records = testing::Unpack(packed, MaxUnpackedSize(packed.size()));
    for (const UnitWord& w : words) testing::Poke(records, w.unit * sizeof(Unit) + w.field, w.value);
    return testing::WithBlock(save, layout, 1, testing::Pack(records));
}

// A carried-unit chain that does not end, or whose member names another carrier, is refused as
// the image is read, with a line that says why; every walk of such a chain would otherwise run
// to its step bound. A sound chain made the same way loads, and its references resolve.
TEST_F(SavedGameFuzzTest, ACarriedUnitChainThatLoopsOrNamesAnotherCarrierIsRefused) {
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(folder_.path());
    const std::size_t units = std::size_t(testing::LayoutOf(save_).image.unitCount);
    ASSERT_GE(units, 4u);
    const auto key = [&](std::size_t unit) {
        const testing::BaseLayout layout = testing::LayoutOf(save_);
        const std::size_t from = layout.header.gameImageOffset + layout.blocks.offset[1];
        const std::string records =
            testing::Unpack(save_.substr(from, layout.blocks.size[1]), MaxUnpackedSize(layout.blocks.size[1]));
        return Peek<std::uint32_t>(records, unit * sizeof(Unit) + testing::kUnitSaveKeyOffset);
    };
    constexpr std::size_t kFirst = testing::kUnitFirstCarriedOffset;
    constexpr std::size_t kCarrier = testing::kUnitCarrierOffset;
    // Unit 0 carries 1, which is followed by 2 in its chain.
    const std::uint32_t k0 = key(0);
    const std::uint32_t k1 = key(1);
    const std::uint32_t k2 = key(2);
    const std::uint32_t k3 = key(3);
    const auto chain = [&](std::initializer_list<UnitWord> damage) {
        std::string sound = WithUnitWords(save_, {{0, kFirst, k1}, {0, kCarrier, 0}, {1, kCarrier, k0},
                                                  {1, kFirst, k2}, {2, kCarrier, k0}, {2, kFirst, 0}});
        return damage.size() ? WithUnitWords(sound, damage) : sound;
    };
    struct Case {
        const char* what;
        std::string save;
        const char* message;  // empty: the save loads
    } cases[] = {
        {"a sound chain", chain({}), ""},
        {"a member naming itself next", chain({{2, kFirst, k2}}), "does not end"},
        {"two members naming each other", chain({{2, kFirst, k1}}), "does not end"},
        {"a transport naming itself", WithUnitWords(save_, {{3, kFirst, k3}, {3, kCarrier, 0}}), "does not end"},
        {"a member naming another carrier", chain({{2, kCarrier, k3}}), "as its carrier"},
        {"a member whose carrier is lost", chain({{1, kCarrier, kUnheldUnitKey}}), "as its carrier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::LogCapture log;
        const ExactBytes input(c.save);
        const std::int32_t result = LoadSavedGameBytes(world_, input.bytes.get(), input.size, nullptr, 0, "chain");
        const std::string lines = log.Take();
        if (*c.message == 0) {
            ASSERT_EQ(result, kResultOk) << lines;
            world_.FinishLoad(0);
            const Unit* transport = nullptr;
            for (const Unit* unit : world_.units)
                if (unit->saveKey == k0) transport = unit;
            ASSERT_NE(transport, nullptr);
            std::vector<std::uint32_t> carried;
            ForEachCarried(*transport, [&](const Unit& cargo) {
                carried.push_back(cargo.saveKey);
                EXPECT_EQ(cargo.carrier.get(), transport);
            });
            EXPECT_EQ(carried, (std::vector<std::uint32_t>{k1, k2}));
            continue;
        }
        EXPECT_EQ(result, kResultFail);
        EXPECT_TRUE(IsResetWorld(world_));
        EXPECT_NE(lines.find("Game image rejected: the carried-unit chain"), std::string::npos) << lines;
        EXPECT_NE(lines.find(c.message), std::string::npos) << lines;
    }
}

}  // namespace
}  // namespace vt
