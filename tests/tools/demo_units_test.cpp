// The demo scenario's units at the launch: every region has its anchor unit, and every unit in
// play stands in exactly one queue entry.
#include <gtest/gtest.h>

#include "platform/fp_mode.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "sim_runner.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "world/record_handlers.h"
#include "world/saved_game.h"
#include "world/scenario_loader.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

// Checks the demo scenario's units in three stages on the one shared world. It first loads the
// scenario directly and matches each region with its anchor unit, then launches it in full and
// compares the unit queues with the units' own flags. Last, it saves the launched game, reads it
// back and rebuilds the queues, expecting the same number in play as before the save.
TEST(DemoUnits, EveryRegionHasItsAnchorAndEveryUnitInPlayOneQueueEntry) {
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    InitDataFiles();
    TheOptions().SetDefaults();
    World& world = TheWorld();
    world.Reset();
    ASSERT_EQ(world.LoadScenario("Solvane", 0, kScenarioFlagsLobby, 1), kResultOk);
    world.AssignRegionSlots();
    world.FinishLoad(1);

    int regions = 0;
    // Slots count from 1 up to and including regionCount; empty ones are skipped.
    for (int slot = 1; slot <= world.simulation.regionCount; ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        if (!region || region->regionType == kRegionEmpty) continue;
        ++regions;
        const Unit* anchor = world.anchorUnits[slot];
        ASSERT_NE(anchor, nullptr) << "slot " << slot;
        EXPECT_EQ(anchor->classId, 0);
        EXPECT_TRUE(anchor->unitFlags2 & kUnitAnchor);
        EXPECT_EQ(anchor->ownerSlot, slot);
        EXPECT_EQ(anchor->unitId, region->deploymentCarrierId);
    }
    // A fixed total keeps the loop from passing without having checked a region.
    EXPECT_EQ(regions, 6);

    const LaunchOutcome launch = LaunchScenario("Solvane", kDefaultGameSeed, {});
    ASSERT_TRUE(launch.ok) << launch.error;
    EXPECT_EQ(GameUiMode(), kGameUiRunning);
    int inPlay = 0;
    for (Unit* unit : world.units) {
        // Anchors have class 0, so they do not count as in play and must have no queue entry.
        const bool playing = !(unit->unitFlags & (kUnitDestroyed | kUnitUnregistered)) && unit->classId != 0;
        inPlay += playing;
        const UnitQueueEntry* entry = QueueEntryOf(world, *unit);
        EXPECT_EQ(entry != nullptr, playing) << "unit 0x" << std::hex << unit->unitId;
    }
    // The loop above shows that each unit in play has an entry; equal totals rule out extras, as
    // 71 entries for 70 units would fail.
    const int queued = CountQueuedUnits(world, UnitQueueSet::kActive) + CountQueuedUnits(world, UnitQueueSet::kReserve) +
                       CountQueuedUnits(world, UnitQueueSet::kIncomplete);
    EXPECT_EQ(queued, inPlay);
    EXPECT_GT(inPlay, 60);

    // A game read from its file has no queue entries until the queues are built again.
    const test::TempFolder folder;
    const auto file = folder.path() / "units.SAV";
    ASSERT_EQ(WriteSavedGameFile(world, file, 0), kResultOk);
    SetGameUiMode(kGameUiMenus);
    ASSERT_EQ(LoadSavedGameFile(world, file, nullptr, 0), kResultOk);
    for (const Unit* unit : world.units) EXPECT_EQ(unit->queueEntry, 0u);
    // The rebuild returns how many units it queued.
    EXPECT_EQ(world.BuildUnitQueues(), inPlay);

    world.Reset();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
