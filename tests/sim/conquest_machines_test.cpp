// The direct conquest of a region is a command that every machine of a network game carries out at
// its minute, alike: war declared and the surrender made on each, nothing before; a conquest the
// rules refuse changes nothing anywhere.
#include <gtest/gtest.h>

#include <cstdint>

#include "networked_machines.h"
#include "regions/region.h"
#include "sim/game_command.h"
#include "world/record_heap.h"

namespace vt {
namespace {

using test::Machine;
using test::SchedulerOnlyServices;

constexpr int kMachines = 2;
constexpr std::uint8_t kVictim = 3;   // a computer region
constexpr std::uint8_t kDefunct = 4;  // out of play

class ConquestMachinesTest : public test::NetworkedMachinesTest {
protected:
    void SetUp() override {
        for (int i = 0; i < kMachines; ++i) {
            AddMachine([](Machine& m) {
                m.AddHumanRegions(kMachines);
                for (std::uint8_t slot = 1; slot <= kDefunct; ++slot) {
                    Region* r = slot <= kMachines ? &m.RegionAt(slot) : m.AddRegion(slot, kRegionComputer);
                    r->regionId = std::uint16_t(100 + slot);
                    r->treasury = 1000.0f * float(slot);
                }
                m.RegionAt(kDefunct).regionType = kRegionDefunct;
                m.simulation().regionCount = kDefunct;
                m.simulation().minutesLeftInDay = kMinutesPerDay;
            });
        }
    }
    void PostConquest(std::uint32_t target) {
        M(0).Use();
        GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_CONQUER_REGION});
        command->args[0] = target;
        GameCommand::Post(command);
    }
    std::uint32_t Due() { return M(0).simulation().minute + M(0).simulation().commandDelay; }
};

TEST_F(ConquestMachinesTest, EveryMachineConquersAtTheCommandsMinute) {
    SchedulerOnlyServices services;
    ScopedSimulationServices useServices(services);
    PostConquest(kVictim);
    const std::uint32_t due = Due();
    for (int i = 0; i < kMachines; ++i) EXPECT_EQ(M(i).RegionAt(kVictim).regionType, kRegionComputer);
    EXPECT_GT(RunComparingPast(due + 2), 2);
    for (int i = 0; i < kMachines; ++i) {
        SCOPED_TRACE(testing::Message() << "machine " << i);
        M(i).Use();
        EXPECT_FALSE(M(i).RegionAt(kVictim).IsLive());
        EXPECT_TRUE(M(i).RegionAt(1).IsLive());
    }
}

TEST_F(ConquestMachinesTest, ARefusedConquestChangesNothingAnywhere) {
    SchedulerOnlyServices services;
    ScopedSimulationServices useServices(services);
    for (std::uint32_t target : {1u, std::uint32_t(kDefunct), 5u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << "target " << target);
        PostConquest(target);
        const std::uint32_t due = Due();
        EXPECT_GT(RunComparingPast(due + 2), 2);
        for (int i = 0; i < kMachines; ++i) {
            M(i).Use();
            for (std::uint8_t slot = 1; slot <= kDefunct; ++slot) {
                EXPECT_EQ(M(i).RegionAt(slot).regionType, slot <= kMachines ? kRegionHuman
                                                          : slot == kVictim  ? kRegionComputer
                                                                             : kRegionDefunct);
                EXPECT_EQ(M(i).RegionAt(slot).treasury, 1000.0f * float(slot));
            }
        }
    }
}

}  // namespace
}  // namespace vt
