// The lobby's player slots: their names, binding players to regions and the start condition.
#include "shell/lobby.h"

#include <gtest/gtest.h>

#include <vector>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/player_slot.h"
#include "sim/command_machines.h"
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

}  // namespace
}  // namespace vt
