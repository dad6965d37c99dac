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
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "shell/game_options.h"
#include "support/saved_game_corpus.h"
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

}  // namespace
}  // namespace vt
