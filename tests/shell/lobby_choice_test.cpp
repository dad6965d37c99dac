// The lobby's scenario choice on the demo's scenario: loaded for the lobby, sent by the host alone
// and loaded again by a client on the host's word, keeping the host's setup; a single-player lobby
// plays the scenario's default region; names and families outside the lobby's folders are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/result_codes.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/lobby_settings.h"
#include "sim/command_machines.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "support/log_capture.h"
#include "world/game_setup.h"
#include "world/record_handlers.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr std::uint32_t kHostId = 21;
constexpr std::uint32_t kClientId = 22;
constexpr std::uint32_t kLoadedBits = LobbySettings::fromHostFlag | LobbySettings::hostSettingsFlag;

class LobbyChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitDataFiles();
        TheInterface().gameMode = 0;  // the scenario lobby: the family picks the folder
        TheInterface().scenarioFamily = 0;
        SetGameUiMode(kGameUiMenus);
    }
    void TearDown() override {
        SetCurrentWorld(nullptr);
        SetCurrentNetStage(nullptr);
        TheInterface().scenarioFamily = 0;
    }
    ScopedDataRoot root_{VT_DATA_DIR};
};

TEST_F(LobbyChoiceTest, TheHostSendsItsChoiceAndTheClientLoadsItUnderTheHostsSetup) {
    test::Machine host{0};
    test::Machine client{0};
    MemoryNetwork network;
    network.Join(host.world(), host.stage(), kHostId);
    network.Join(client.world(), client.stage(), kClientId);
    host.JoinNetworkGame(true, 0, kHostId);
    client.JoinNetworkGame(false, 1, kHostId);

    // A client's choice loads there and goes nowhere: only the host speaks for the lobby.
    client.Use();
    client.world().lobbySettings.SelectScenario("Solvane", 0, 0);
    EXPECT_EQ(client.world().lobbySettings.flags & kLoadedBits, kLoadedBits);
    EXPECT_EQ(network.Pending(kHostId), 0u);

    // A choice that does not load sends nothing and leaves the loaded bits clear.
    host.Use();
    host.world().lobbySettings.SelectScenario("NoSuchScenario", 0, 0);
    EXPECT_EQ(host.world().lobbySettings.flags & kLoadedBits, 0u);
    EXPECT_EQ(network.Pending(kClientId), 0u);

    host.world().lobbySettings.flags = LobbySettings::savedRowFlag | LobbySettings::savedGameFlag;
    host.world().lobbySettings.SelectScenario("Solvane", 0, 0);
    const LobbySettings& chosen = host.world().lobbySettings;
    EXPECT_EQ(chosen.flags, LobbySettings::savedRowFlag | kLoadedBits);  // other bits kept, saved game cleared
    EXPECT_STREQ(chosen.scenarioName, "Solvane");
    ASSERT_GT(host.world().simulation.regionCount, 0);
    const std::uint32_t hostSeed = host.world().gameSetup.gameSeed;
    EXPECT_GT(network.Pending(kClientId), 0u);

    // The client takes both blocks and, at the message, loads the host's choice itself; the
    // host's setup stands over the scenario file's.
    client.world().Reset();
    client.world().lobbySettings = LobbySettings{};
    network.DeliverAll();
    EXPECT_EQ(host.world().messageQueue.Count(), 0) << "no loop-back of the choice";
    ASSERT_EQ(client.world().messageQueue.Count(), 1);
    client.Use();
    ProcessSystemMessageQueue();
    const World& seen = client.world();
    EXPECT_STREQ(seen.lobbySettings.scenarioName, "Solvane");
    EXPECT_EQ(seen.lobbySettings.flags & kLoadedBits, kLoadedBits);
    EXPECT_EQ(seen.gameSetup.gameSeed, hostSeed);
    EXPECT_EQ(seen.simulation.regionCount, host.world().simulation.regionCount);
}

TEST_F(LobbyChoiceTest, ASinglePlayerLoadPlaysTheDefaultRegionAndStrangeChoicesAreRefused) {
    test::Machine alone{0};
    alone.Use();
    World& world = alone.world();
    world.simulation.localSlot = -1;
    world.lobbySettings.SelectScenario("Solvane", 0, 0);
    ASSERT_EQ(world.lobbySettings.flags & kLoadedBits, kLoadedBits);
    const Region* played = world.FindRegionById(world.gameSetup.defaultregion);
    ASSERT_NE(played, nullptr);
    ASSERT_NE(played->slotIndex, 0);
    EXPECT_EQ(world.simulation.localSlot, played->slotIndex);

    // A name that leads out of the folder, or a family with no folder, loads nothing and leaves
    // the lobby and the world as they were.
    const std::int32_t regions = world.simulation.regionCount;
    const struct {
        const char* name;
        std::uint8_t family;
        const char* why;
    } refused[] = {
        {"..\\CAMPAIGN\\Solvane", 0, "not a plain file name"},
        {"../Solvane", 0, "not a plain file name"},
        {"", 0, "not a plain file name"},
        {"Solvane", 6, "scenario family 6"},
    };
    for (const auto& c : refused) {
        testing::LogCapture log;
        TheInterface().scenarioFamily = 3;
        std::snprintf(world.lobbySettings.scenarioName, kLobbyScenarioNameSize, "%s", c.name);
        world.lobbySettings.lobbyChoice = c.family;
        EXPECT_EQ(LoadLobbyScenario(), kResultFail) << c.name;
        EXPECT_NE(log.Take().find(c.why), std::string::npos) << c.name;
        EXPECT_EQ(TheInterface().scenarioFamily, 3u) << c.name;
        EXPECT_EQ(world.simulation.regionCount, regions) << c.name;
    }

    // A name longer than the record holds is cut to 99 characters.
    const std::string longName(150, 'a');
    world.lobbySettings.SelectScenario(longName.c_str(), 1, 2);
    EXPECT_EQ(std::strlen(world.lobbySettings.scenarioName), 99u);
    EXPECT_EQ(world.lobbySettings.lobbyChoice, 2);
    EXPECT_EQ(world.lobbySettings.flags & kLoadedBits, 0u);  // no such saved game
}

}  // namespace
}  // namespace vt
