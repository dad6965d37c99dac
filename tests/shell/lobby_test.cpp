// The lobby's player slots: their names, binding players to regions and the start condition.
#include "shell/lobby.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/lobby_settings.h"
#include "shell/player_slot.h"
#include "sim/command_machines.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {
namespace {

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_.Use();
        for (int slot = 1; slot <= 3; ++slot) m_.AddRegion(std::uint8_t(slot), kRegionComputer);
        m_.world().simulation.regionCount = 3;
        TheInterface().gameMode = 0;
    }
    void TearDown() override { TheInterface().gameMode = 0; }
    test::Machine m_{1};
};

TEST_F(LobbyTest, SlotNamesByState) {
    SetLocalizedList("slotinfo", {"Open", "Joining", "", "", "Closed", "Host"});
    PlayerSlot slot{};
    std::snprintf(slot.playerName, sizeof slot.playerName, "%s", "Mira");
    const struct {
        std::uint8_t state;
        const char* shown;
    } cases[] = {{2, "Mira"}, {3, "AI"}, {1, "Joining"}, {4, "Closed"}, {6, ""}};
    for (const auto& c : cases) {
        slot.slotState = c.state;
        EXPECT_STREQ(slot.GetDisplayName(), c.shown) << int(c.state);
    }
}

TEST_F(LobbyTest, BindingAHeldRegionFreesTheOtherHumanFirst) {
    World& w = m_.world();
    m_.SetPlayerSlot(1, PlayerSlot::kSlotHuman, 2, 11);
    m_.SetPlayerSlot(2, PlayerSlot::kSlotHuman, 1, 12);
    m_.RegionAt(2).playerSlotIndex = 1;
    m_.RegionAt(1).playerSlotIndex = 2;
    AssignSlotToRegion(2, 2);
    EXPECT_EQ(m_.RegionAt(2).playerSlotIndex, 2u);
    EXPECT_EQ(m_.RegionAt(1).playerSlotIndex, 0u);  // the region player 2 held before
    AssignSlotToRegion(1, 0);                       // no region: nothing
    AssignSlotToRegion(1, 9);
    EXPECT_EQ(m_.RegionAt(2).playerSlotIndex, 2u);
    (void)w;
}

TEST_F(LobbyTest, TheHostStartsOnlyWhenEveryHumanIsReady) {
    World& w = m_.world();
    m_.SetPlayerSlot(1, PlayerSlot::kSlotHuman, 1, 11);
    m_.SetPlayerSlot(2, PlayerSlot::kSlotHuman, 2, 12);
    w.playerSlots[1].ready = 1;
    EXPECT_EQ(AllPlayersReady(), 1);  // a single-player lobby with a scenario
    TheInterface().gameMode = 3;
    EXPECT_EQ(AllPlayersReady(), 0);
    w.playerSlots[2].ready = 1;
    EXPECT_EQ(AllPlayersReady(), 1);
    w.simulation.regionCount = 0;
    EXPECT_EQ(AllPlayersReady(), 0);  // no scenario
}

TEST_F(LobbyTest, TheHumanPlayerListSelectsTheFirstRowOnTheHost) {
    struct List final : HumanPlayerListBox {
        void SaveSelection() override {}
        void Clear() override { rows.clear(); }
        void AddRow(std::uint32_t slot) override { rows.push_back(slot); }
        bool RestoreSelection() override { return false; }
        void SelectFirstRow() override { firstSelected = true; }
        std::vector<std::uint32_t> rows;
        bool firstSelected = false;
    } list;
    m_.SetPlayerSlot(0, PlayerSlot::kSlotHuman, 1, 10);  // slot 0 is never listed
    m_.SetPlayerSlot(4, PlayerSlot::kSlotHuman, 1, 14);
    m_.SetPlayerSlot(5, PlayerSlot::kSlotComputer, 2, 0);
    FillHumanPlayerList(&list);
    EXPECT_EQ(list.rows, std::vector<std::uint32_t>{4});
    EXPECT_FALSE(list.firstSelected);
    m_.JoinNetworkGame(true, 4, 14);
    FillHumanPlayerList(&list);
    EXPECT_TRUE(list.firstSelected);
    FillHumanPlayerList(nullptr);
}

// Records what entering a lobby shows and plays; each pause of a join wait runs `onWait`.
class RecordingLobby final : public LobbyServices {
public:
    void PlayMenuMusic() override { calls.push_back("music"); }
    void SelectScenario(const char* name, std::uint32_t family) override {
        calls.push_back(std::string("select ") + name + " " + std::to_string(family));
    }
    void ShowLayout(const char* name) override { calls.push_back(name); }
    void WaitAWhile() override {
        ++waits;
        if (waits > 50) TheApplication().quitPending = true;  // a wait that never ends fails, not hangs
        if (onWait) onWait();
    }
    std::vector<std::string> calls;
    int waits = 0;
    std::function<void()> onWait;
};

class EnterLobbyTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        World& w = m_.world();
        w.lobbySettings.flags = LobbySettings::hostSettingsFlag;
        std::snprintf(w.lobbySettings.scenarioName, sizeof w.lobbySettings.scenarioName, "%s", "Old");
        w.lobbyChoices[2].governmentType = 4;
    }
    void TearDown() override {
        TheApplication().quitPending = false;
        TheApplication().phase = 0;
        LobbyTest::TearDown();
    }
    RecordingLobby lobby_;
    ScopedLobbyServices scoped_{lobby_};
};

TEST_F(EnterLobbyTest, ScenarioAndCampaignLobbiesStartEmptyAndShowTheirLayouts) {
    World& w = m_.world();
    TheInterface().EnterLobby(2);
    EXPECT_EQ(lobby_.calls, (std::vector<std::string>{"music", "FRAME", "LOB_SCN"}));
    EXPECT_FALSE(IsNetworkGame());
    EXPECT_EQ(TheInterface().gameMode, 2u);
    EXPECT_EQ(TheApplication().phase, 3u);
    EXPECT_EQ(w.simulation.regionCount, 0);
    EXPECT_EQ(w.lobbySettings.scenarioName[0], '\0');
    EXPECT_EQ(w.lobbySettings.kind, kLobbySettingsKind);
    EXPECT_EQ(w.lobbySettings.size, kLobbySettingsSize);
    EXPECT_EQ(w.lobbyChoices[2].governmentType, 0);
    EXPECT_EQ(w.lobbyChoicesOpen, 1u);  // the players' choices are taken from now on
    EXPECT_EQ(lobby_.waits, 0);

    // The campaign lobby selects the default campaign every time, also right after it ran.
    TheInterface().scenarioFamily = 1;
    for (int entered = 0; entered < 2; ++entered) {
        lobby_.calls.clear();
        w.lobbySettings.flags = LobbySettings::forceReloadFlag;
        TheInterface().EnterLobby(1);
        EXPECT_EQ(lobby_.calls,
                  (std::vector<std::string>{"music", std::string("select ") + kDefaultCampaign + " 1", "FRAME", "LOB_CAM"}));
    }
    TheInterface().scenarioFamily = 0;
}

// A joining player waits for the host's settings: the join request goes out once the connection
// stands, and the host's answer ends the wait.
TEST_F(EnterLobbyTest, AJoiningPlayerWaitsUntilTheHostsSettingsArrive) {
    test::Machine host{1};
    MemoryNetwork network;
    network.Join(host.world(), host.stage(), 9);
    network.Join(m_.world(), m_.stage(), 12);
    host.JoinNetworkGame(true, 0, 9);
    host.world().lobbySettings.flags = LobbySettings::hostSettingsFlag;
    std::snprintf(host.world().lobbySettings.scenarioName, 100, "%s", "Solvane");
    m_.stage().sessionActive = 1;
    m_.stage().hostPlayerId = 9;
    m_.stage().connecting = 1;
    lobby_.onWait = [&] {
        m_.stage().connectEvent.Set();  // the connection stands after the first pause
        network.DeliverAll();
    };
    TheInterface().EnterLobby(4);
    EXPECT_FALSE(TheApplication().quitPending);
    EXPECT_EQ(m_.stage().connecting.load(), 0u);
    EXPECT_TRUE(m_.world().lobbySettings.flags & LobbySettings::hostSettingsFlag);
    EXPECT_STREQ(m_.world().lobbySettings.scenarioName, "Solvane");
    EXPECT_TRUE(IsNetworkGame());
    EXPECT_EQ(lobby_.calls, (std::vector<std::string>{"music", "FRAME", "LOB_MUL1"}));
    EXPECT_GE(lobby_.waits, 2);
    SetCurrentNetStage(nullptr);
}

TEST_F(EnterLobbyTest, ALostSessionOrAClosingProgramEndsTheWaitWithoutTheLayout) {
    // The session drops: the lobby becomes a single-player one and its layout is not shown.
    m_.stage().sessionActive = 0;
    TheInterface().EnterLobby(4);
    EXPECT_FALSE(IsNetworkGame());
    EXPECT_EQ(lobby_.calls, std::vector<std::string>{"music"});
    EXPECT_EQ(TheApplication().phase, 3u);

    // The program is asked to close while the host has not chosen yet.
    lobby_.calls.clear();
    m_.stage().sessionActive = 1;
    lobby_.onWait = [] { TheApplication().quitPending = true; };
    TheInterface().EnterLobby(4);
    EXPECT_EQ(lobby_.waits, 1);
    EXPECT_TRUE(TheApplication().quitPending);  // kept, so the main loop still ends
    EXPECT_EQ(lobby_.calls, std::vector<std::string>{"music"});

    // The host itself never waits.
    lobby_.calls.clear();
    TheApplication().quitPending = false;
    m_.stage().isHost = 1;
    TheInterface().EnterLobby(3);
    EXPECT_EQ(lobby_.waits, 1);
    EXPECT_EQ(lobby_.calls, (std::vector<std::string>{"music", "FRAME", "LOB_MUL1"}));
}

}  // namespace
}  // namespace vt
