// Velmora's mobilisation in the demo's border war. Nothing in the demo's data fills a region's
// deployment carrier or gives a region the war target a mobilisation needs (both come from play:
// the reserve units' transport missions and the mobilisation settings command), so the test puts
// three of Velmora's units aboard and sets the target, as play would have, and mobilises.
#include <gtest/gtest.h>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "sim_runner.h"
#include "tools/demo_launch.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/record_handlers.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

// The first of the region's units in play of the branch, standing on the map.
Unit* FirstOfBranch(World& world, const Region& region, std::uint8_t branch) {
    for (Unit* unit : world.units)
        if (unit->ownerSlot == region.slotIndex && IsSharedLiveUnit(*unit) && IsActive(*unit) && !IsCarried(*unit) &&
            unit->IsPlaced() && !(unit->unitFlags & (kUnitFacility | kUnitMissile)) && unit->queueIndex == branch)
            return unit;
    return nullptr;
}

// Takes the unit off the map into the carrier's chain, as boarding leaves it.
void Board(World& world, Unit& unit, Unit& carrier) {
    if (Hex* hex = HexAt(world, unit.x, unit.y)) {
        hex->UnlinkUnit(&unit);
        hex->RecomputePassageBits();
    }
    unit.x = unit.y = 0;
    if (UnitQueueEntry* entry = QueueEntryOf(world, unit)) entry->hexX = entry->hexY = 0;
    unit.firstCarried = carrier.firstCarried;
    carrier.firstCarried = unit.Handle();
    unit.carrier = carrier.Handle();
}

bool StandsOn(World& world, const Unit& unit, std::uint32_t packed) {
    const Hex* hex = HexAtPacked(world, packed);
    if (!hex || unit.PackedPosition() != packed) return false;
    for (const Unit* u = FirstUnitOnHex(world, *hex); u; u = NextUnitOnHex(*u))
        if (u == &unit) return true;
    return false;
}

TEST(DemoMobilisation, VelmorasWaitingForcesLeaveItsCarrierForTheirHomeHexesAndAShipWithNoPortOnTheMapStays) {
    const DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    World& world = TheWorld();
    ASSERT_EQ(RunWholeDays(1), 0);   // the border war begins on the first day

    Region* velmora = world.FindRegionById(101);
    Region* drunmark = world.FindRegionById(102);
    ASSERT_TRUE(velmora && drunmark);
    ASSERT_TRUE(velmora->confirmedState.atWarSet.Has(drunmark->slotIndex));
    Unit* carrier = world.anchorUnits[velmora->slotIndex];
    ASSERT_NE(carrier, nullptr);
    Unit* army = FirstOfBranch(world, *velmora, 0);
    Unit* air = FirstOfBranch(world, *velmora, 1);
    Unit* navy = FirstOfBranch(world, *velmora, 2);
    ASSERT_TRUE(army && air && navy);
    // The army unit is to go in at Drunmark's capital.
    const std::uint32_t enemyCapital = drunmark->confirmedState.PackedCapital();
    army->confirmedOrder.homeHex = enemyCapital;
    for (Unit* unit : {army, air, navy}) Board(world, *unit, *carrier);
    velmora->confirmedState.warTarget = velmora->pendingState.warTarget = drunmark->slotIndex;
    const std::int64_t unloaded = world.unitActivity.unitsUnloaded;

    velmora->MobilizeForWar(false, 0);
    velmora->MobilizeForWar(true, 0);

    EXPECT_FALSE(IsCarried(*army));
    EXPECT_TRUE(StandsOn(world, *army, enemyCapital));
    EXPECT_FALSE(IsCarried(*air));
    EXPECT_TRUE(air->IsPlaced());
    // A fleet deploys to the sea lanes of a world map; on the demo's small map there are none.
    EXPECT_EQ(navy->carrier, carrier->Handle());
    EXPECT_EQ(world.unitActivity.unitsUnloaded, unloaded + 2);
    EXPECT_EQ(RunWholeDays(2), 0);

    EndRun();
    world.Reset();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
