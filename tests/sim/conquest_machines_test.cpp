// A client of a network game sends the screens' direct changes of territory (a conquest, claimed
// hexes handed back, colonies made, taken over and released, the victory's "play on") about the
// host's region and the others: every machine refuses them alike, and the host's world ends as it
// would have with commands that only count.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "networked_machines.h"
#include "regions/region.h"
#include "sim/game_command.h"
#include "sim/world_hash.h"
#include "world/record_heap.h"

namespace vt {
namespace {

using test::Machine;
using test::NetworkedGame;
using test::SchedulerOnlyServices;

constexpr int kMachines = 2;
constexpr std::uint8_t kVictim = 3;   // a computer region
constexpr std::uint8_t kDefunct = 4;  // out of play, the host's colony
constexpr std::uint32_t kCountingCode = 0x16;

using Sent = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // code, args[0]

// Host (region 1) and client (region 2), a computer region and a defunct one that is the host's colony.
void StartGame(NetworkedGame& game) {
    for (int i = 0; i < kMachines; ++i) {
        game.AddMachine([](Machine& m) {
            m.AddHumanRegions(kMachines);
            for (std::uint8_t slot = 1; slot <= kDefunct; ++slot) {
                Region* r = slot <= kMachines ? &m.RegionAt(slot) : m.AddRegion(slot, kRegionComputer);
                r->regionId = std::uint16_t(100 + slot);
                r->treasury = 1000.0f * float(slot);
            }
            m.RegionAt(kDefunct).regionType = kRegionDefunct;
            m.RegionAt(kDefunct).parentregion = 101;
            m.simulation().regionCount = kDefunct;
            m.simulation().minutesLeftInDay = kMinutesPerDay;
            m.simulation().winnerSet[0] = 1u << 1;  // the host's region won
            m.simulation().victoryDate = 2451700;
        });
    }
}

// The client posts `sent`; both machines run past the commands' minute, agreeing throughout. The
// host's world-hash then.
std::uint64_t HostHashAfter(NetworkedGame& game, const Sent& sent) {
    game.M(1).Use();
    for (const auto& [code, target] : sent) {
        GameCommand* command = NewRecord<GameCommand>(code);
        command->args[0] = target;
        GameCommand::Post(command);
    }
    const std::uint32_t due = game.M(1).simulation().minute + game.M(1).simulation().commandDelay;
    EXPECT_GT(game.RunComparingPast(due + 2), 2);
    return HashWorldState(game.M(0).world());
}

TEST(ConquestMachinesTest, AClientsDirectChangesLeaveTheHostsWorldAsCommandsThatOnlyCount) {
    SchedulerOnlyServices services;
    ScopedSimulationServices useServices(services);
    const Sent hostile = {
        {CMD_CONQUER_REGION, 1},       {CMD_CONQUER_REGION, kVictim}, {CMD_RETURN_CLAIMED_HEXES, 1},
        {CMD_RETURN_CLAIMED_HEXES, kVictim}, {CMD_MAKE_COLONY, kDefunct}, {CMD_TAKE_OVER_COLONIES, kDefunct},
        {CMD_RELEASE_COLONY, kDefunct}, {CMD_RESUME_AFTER_VICTORY, 0},
    };
    Sent counting;
    for (const auto& [code, target] : hostile) counting.push_back({kCountingCode, target});

    NetworkedGame attacked;
    StartGame(attacked);
    const std::uint64_t attackedHash = HostHashAfter(attacked, hostile);
    NetworkedGame quiet;
    StartGame(quiet);
    EXPECT_EQ(attackedHash, HostHashAfter(quiet, counting));

    for (int i = 0; i < kMachines; ++i) {
        SCOPED_TRACE(testing::Message() << "machine " << i);
        Machine& m = attacked.M(i);
        for (std::uint8_t slot = 1; slot <= kDefunct; ++slot) EXPECT_EQ(m.RegionAt(slot).treasury, 1000.0f * float(slot));
        EXPECT_TRUE(m.RegionAt(1).IsLive());
        EXPECT_TRUE(m.RegionAt(kVictim).IsLive());
        EXPECT_EQ(m.RegionAt(kDefunct).parentregion, 101);
        EXPECT_EQ(m.simulation().victoryDate, 2451700u);
    }
}

}  // namespace
}  // namespace vt
