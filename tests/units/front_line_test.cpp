// A small war played through the unit code: a tank crosses the border hex by hex, each arrival
// through Unit::PlaceAtHex, takes the enemy's ground it enters while no defender stands near, and
// fights the enemy tank it meets until one of them is destroyed. Two phases of the minute update
// still to come are stood in for by the test: the mission step, which here hands the tank its next
// hex east and lets it arrive there, and the engagement phase, in which each side that has reloaded
// fires on the other each minute.
#include <gtest/gtest.h>

#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "regions/region_state.h"
#include "support/combat_fixture.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "world/hex.h"

namespace vt::test {
namespace {

constexpr int kRow = 5;
constexpr int kStart = 1;        // five hexes west of the destination
constexpr int kBorder = 3;       // the enemy holds the columns from here east
constexpr int kDestination = 6;
constexpr int kDefenderColumn = 7;  // next to the destination
constexpr std::uint32_t kPolicyEntersEnemyGround = 0x80;  // RegionState::policyFlags

class FrontLineTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        SetGameUiMode(kGameUiRunning);
        for (int y = 0; y < 12; ++y)
            for (int x = kBorder; x < 20; ++x) HexAtXY(x, y).ownerSlot = 2;
        regions[1]->hexCount = 12 * kBorder;
        regions[2]->hexCount = 12 * (20 - kBorder);
        SetAtWar(*regions[1], *regions[2]);
        // Both may enter their enemy's ground; each has its own and the unowned hexes.
        for (int slot : {1, 2}) {
            RegionState& state = regions[slot]->confirmedState;
            state.policyFlags |= kPolicyEntersEnemyGround;
            for (int k = 0; k < 3; ++k) {
                state.accessSets[k].Add(slot);
                state.accessSets[k].Add(0);
            }
        }
    }
    void TearDown() override {
        SetGameUiMode(kGameUiMenus);
        CombatFixture::TearDown();
    }

    // The engagement of one side this minute: a unit still reloading waits, one that has
    // reloaded fires when the other is within reach and in sight.
    static void Engage(Unit& attacker, Unit& target) {
        if (IsDestroyed(attacker) || IsDestroyed(target)) return;
        if (attacker.cooldown > 0) {
            --attacker.cooldown;
            return;
        }
        attacker.BeginCombat(&target);
    }
};

TEST_F(FrontLineTest, ATankCrossesTheBorderTakesTheGroundItEntersAndFightsItOut) {
    Unit* tank = Fighting(1, kTankClass, kStart, kRow, 1);
    Unit* defender = Fighting(2, kTankClass, kDefenderColumn, kRow, 2, 4.0f);
    for (Unit* unit : {tank, defender}) ASSERT_NE(Enqueue(*unit), nullptr);
    for (int x = kStart + 1; x <= kDestination; ++x) {
        const std::uint8_t leftOwner = HexAtXY(tank->x, tank->y).ownerSlot;
        HexAtXY(tank->x, tank->y).UnlinkUnit(tank);
        ASSERT_NE(tank->PlaceAtHex(HexCoord(std::uint16_t(x), kRow).Packed(), false, leftOwner), nullptr) << x;
    }
    EXPECT_EQ(FirstUnitOnHex(world(), HexAtXY(kDestination, kRow)), tank);
    for (int x = kBorder; x <= kDestination; ++x)
        EXPECT_EQ(HexAtXY(x, kRow).ownerSlot, 1) << "taken on the way: " << x;
    EXPECT_EQ(HexAtXY(kDefenderColumn, kRow).ownerSlot, 2) << "the defender's own hex stays its region's";

    int minute = 0;
    for (; minute < 2000 && !IsDestroyed(*tank) && !IsDestroyed(*defender); ++minute) {
        Engage(*tank, *defender);
        Engage(*defender, *tank);
    }
    ASSERT_NE(IsDestroyed(*tank), IsDestroyed(*defender)) << "after " << minute << " minutes";
    Unit& fallen = IsDestroyed(*tank) ? *tank : *defender;
    Unit& victor = IsDestroyed(*tank) ? *defender : *tank;
    EXPECT_EQ(&fallen, defender) << "the weaker side falls";
    EXPECT_EQ(regions[fallen.ownerSlot]->unitsLost[0], 1);
    EXPECT_EQ(regions[victor.ownerSlot]->unitsKilled[0], 1);
    EXPECT_EQ(regions[victor.ownerSlot]->unitsLost[0], 0);
    EXPECT_EQ(fallen.queueEntry, 0u);
    EXPECT_EQ(fallen.combatContext, 0u);
    EXPECT_EQ(FirstUnitOnHex(world(), HexAtXY(fallen.x, fallen.y)), nullptr) << "the fallen unit left its hex";
    EXPECT_GT(victor.strength, 0.0f);
}

}  // namespace
}  // namespace vt::test
