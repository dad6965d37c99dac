// A player leaves a network game: the host hands the player's region to the computer by commands
// that both machines carry out alike at their minute; a client hands over nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "networked_machines.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "shell/player_slot.h"
#include "sim/game_command.h"

namespace vt {
namespace {

using test::Machine;
using test::SchedulerOnlyServices;

constexpr int kMachines = 2;
constexpr std::uint32_t kLeavingSlot = 2;  // player slot 2 leads region 2

class HandOverMachinesTest : public test::NetworkedMachinesTest {
protected:
    void SetUp() override {
        for (int i = 0; i < kMachines; ++i) {
            AddMachine([](Machine& m) {
                m.AddHumanRegions(kMachines);
                m.simulation().minutesLeftInDay = kMinutesPerDay;
            });
        }
    }
};

TEST_F(HandOverMachinesTest, TheHostHandsADepartedPlayersRegionToTheComputerOnEveryMachine) {
    SchedulerOnlyServices services;
    ScopedSimulationServices useServices(services);

    // A client hands over nothing.
    M(1).Use();
    HandOverPlayerRegionToAi(kLeavingSlot);
    EXPECT_EQ(M(1).QueuedCommands(), 0);

    // On the host the session has freed the player's slot (its region stays in the record).
    M(0).Use();
    M(0).world().playerSlots[kLeavingSlot].slotState = PlayerSlot::kSlotFree;
    HandOverPlayerRegionToAi(kLeavingSlot);
    ASSERT_EQ(M(0).QueuedCommands(), 5);
    const std::uint32_t expected[5][3] = {{CMD_SET_REGION_TYPE, 3, 0},
                                          {CMD_SET_AI_LEVEL, 0, 100},
                                          {CMD_SET_AI_LEVEL, 1, 100},
                                          {CMD_SET_AI_LEVEL, 2, 100},
                                          {CMD_HAND_OVER_MARKER, 100, 0}};
    for (int i = 0; i < 5; ++i) {
        const GameCommand& command = *M(0).QueuedCommand(i);
        EXPECT_EQ(command.code, expected[i][0]) << i;
        EXPECT_EQ(command.regionSlot, kLeavingSlot) << i;
        EXPECT_EQ(command.args[0], expected[i][1]) << i;
        EXPECT_EQ(command.args[1], expected[i][2]) << i;
        EXPECT_EQ(command.executeMinute, M(0).simulation().minute + M(0).simulation().commandDelay);
    }
    EXPECT_EQ(M(0).world().playerSlots[kLeavingSlot].slotState, PlayerSlot::kSlotComputer);

    const std::uint32_t due = M(0).simulation().minute + M(0).simulation().commandDelay;
    EXPECT_GT(RunComparingPast(due + 3), 3);
    for (int i = 0; i < kMachines; ++i) {
        SCOPED_TRACE(testing::Message() << "machine " << i);
        M(i).Use();
        const Region& region = M(i).RegionAt(kLeavingSlot);
        EXPECT_EQ(region.regionType, kRegionComputer);
        for (int setting = 0; setting < 3; ++setting)
            EXPECT_EQ(region.confirmedState.aiLevels[setting], 100) << setting;
        EXPECT_EQ(M(i).RegionAt(1).regionType, kRegionHuman);
    }
}

}  // namespace
}  // namespace vt
