// Units of the demo's border war given orders by hand: an army unit sent onto enemy ground sets
// off and moves toward it (a few hexes in twelve days at its slow speed), and an aircraft sent at
// an enemy hex flies its strike and turns home.
#include <gtest/gtest.h>

#include "platform/fp_mode.h"
#include "platform/result_codes.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "sim_runner.h"
#include "tools/demo_launch.h"
#include "units/combat_context.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/record_handlers.h"
#include "world/scenario_loader.h"
#include "world/terrain.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

// The first live unit on the map of the region's branch, not carried and not a facility.
Unit* FirstUnitOf(World& world, int slot, int branch) {
    for (Unit* unit : world.units) {
        if (unit->ownerSlot != slot || unit->queueIndex != branch || IsDestroyed(*unit) || unit->classId == 0 ||
            IsCarried(*unit) || (unit->unitFlags & (kUnitFacility | kUnitMissile)) || !IsActive(*unit) ||
            !unit->IsPlaced())
            continue;
        return unit;
    }
    return nullptr;
}

// The land hex of region `enemy` nearest to `from`, 0 when it has none.
std::uint32_t NearestLandOf(const World& world, int enemy, std::uint32_t from) {
    std::uint32_t best = 0;
    std::int32_t bestDistance = 0;
    for (int y = 0; y < world.mapHeader.height; ++y)
        for (int x = 0; x < world.mapHeader.width; ++x) {
            const Hex& hex = world.hexes[y * world.mapHeader.width + x];
            if (hex.ownerSlot != enemy || world.terrainTypes[hex.TerrainIndex()].IsWater()) continue;
            const std::uint32_t at = HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed();
            const std::int32_t d = HexDistanceBetween(world, from, at);
            if (best == 0 || d < bestDistance) {
                best = at;
                bestDistance = d;
            }
        }
    return best;
}

TEST(DemoMissions, OrderedUnitsOfTheBorderWarSetOffAndStrike) {
    const DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    World& world = TheWorld();

    // Velmora (slot 1) and the region it is at war with.
    const Region* velmora = world.RegionAtSlot(1);
    ASSERT_NE(velmora, nullptr);
    int enemy = 0;
    for (int slot = 2; slot <= world.simulation.regionCount && enemy == 0; ++slot)
        if (velmora->confirmedState.atWarSet.Has(slot)) enemy = slot;
    ASSERT_NE(enemy, 0);

    Unit* army = FirstUnitOf(world, 1, 0);
    ASSERT_NE(army, nullptr);
    const std::uint32_t armyStart = army->PackedPosition();
    const std::uint32_t armyGoal = NearestLandOf(world, enemy, armyStart);
    ASSERT_NE(armyGoal, 0u);
    army->SetMoveOrder(armyGoal, false, true, nullptr);

    Unit* aircraft = FirstUnitOf(world, 1, 1);
    ASSERT_NE(aircraft, nullptr);
    const std::uint32_t airGoal = NearestLandOf(world, enemy, aircraft->PackedPosition());
    aircraft->SetMoveOrder(airGoal, false, true, nullptr);
    aircraft->unitFlags2 |= 0x800;  // a strike: home when it is flown

    ASSERT_EQ(RunWholeDays(12), 0);
    EndRun();

    // The army unit has left its hex toward the enemy's ground.
    EXPECT_NE(army->PackedPosition(), armyStart);
    EXPECT_LT(HexDistanceBetween(world, army->PackedPosition(), armyGoal),
              HexDistanceBetween(world, armyStart, armyGoal));
    // The aircraft flew its strike.
    EXPECT_GE(world.unitActivity.aircraftAttacks, 1);
}

}  // namespace
}  // namespace vt::sim_tool
