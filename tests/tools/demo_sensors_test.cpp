// The demo plays under fog of war, and its signals stations look round again on their own: once a
// station's sensor countdown from the launch has run out, its update sweeps and starts the next.
#include <gtest/gtest.h>

#include "sim_runner.h"
#include "tools/demo_launch.h"
#include "regions/region.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

constexpr std::uint16_t kSignalsStation = 21031;

TEST(DemoSensors, TheLocalRegionsSignalsStationSweepsAgainWhenItsCountdownRunsOut) {
    const DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    World& world = TheWorld();
    ASSERT_TRUE(world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar);
    ASSERT_NE(world.visibilityMap, nullptr);
    ASSERT_NE(world.localRegion, nullptr);

    Unit* station = nullptr;
    for (Unit* unit : world.units)
        if (unit->classId == kSignalsStation && unit->ownerSlot == world.localRegion->slotIndex && !IsDestroyed(*unit))
            station = unit;
    ASSERT_NE(station, nullptr);
    const Hex* hex = HexAt(world, station->x, station->y);
    ASSERT_NE(hex, nullptr);
    ASSERT_GE(hex->spreadLevel, 2) << "a station cut off from supply does not sweep";

    // The launch armed every unit's countdown; the station's interval is that many minutes.
    const std::int32_t interval = station->spotTimer;
    ASSERT_GT(interval, 0);
    const std::int32_t days = interval / 1440 + 1;
    ASSERT_EQ(RunWholeDays(days), 0);
    EndRun();
    // Without the sweep the countdown would have stopped at 0; re-armed it runs again.
    EXPECT_GT(station->spotTimer, 0);
    EXPECT_GT(std::int32_t(station->spotTimer), interval - (days * 1440 - interval) - 1);
}

}  // namespace
}  // namespace vt::sim_tool
