// A reserve unit activated on one machine of a network game: the issuing machine shows it on its
// hex at once, and both machines agree at every minute and hold the same active unit at the end.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "networked_machines.h"
#include "sim/command_executor.h"
#include "sim/simulation_services.h"
#include "sim/simulation_thread.h"
#include "sim/world_hash.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"

namespace vt {
namespace {

using test::Machine;
using test::MakeCommand;
using test::NappingUpdates;
using test::SchedulerOnlyServices;

constexpr int kMachines = 2;
constexpr std::uint16_t kRifles = 30;

class ActivationMachinesTest : public test::NetworkedMachinesTest {
protected:
    // Both machines are built by the same steps, since any difference in their starting worlds
    // would show up as a disagreement when they are compared.
    void SetUp() override {
        for (int i = 0; i < kMachines; ++i) {
            AddMachine([](Machine& m) {
                m.AddHumanRegions(kMachines);
                m.MakeMap(8, 8);
                m.simulation().minutesLeftInDay = kMinutesPerDay;
                m.simulation().unitClassCount = 100;
                UnitClass& rifles = m.world().unitClasses[kRifles];
                StrSet(rifles.name, "Rifles");
                rifles.baseQuantity = 1;
                // One rifle unit needs 1 x 100 = 100 people, which is the manpower figure the
                // checks below expect.
                rifles.personnel = 100;
                m.RegionAt(1).popminreserve = 1000.0f;
            });
            // Region 1 keeps a unit in its reserve at (3, 3), alike on both machines.
            Machine& m = M(i);
            Unit* unit = m.RegionAt(1).CreateUnit(true, 0, kRifles, 1.0f, HexCoord(3, 3).Packed(), 0);
            // Both copies of the order are made inactive before the unit is queued, because
            // QueueUnitByState picks the queue from the unit's state.
            unit->confirmedOrder.orderState = kOrderStateInactive;
            unit->pendingOrder.orderState = kOrderStateInactive;
            QueueUnitByState(m.world(), *unit);
            // Each pass overwrites the id. One field serves both machines because the same steps
            // give the unit the same id on each.
            unitId_ = unit->unitId;
        }
    }
    std::uint32_t unitId_ = 0;
};

TEST_F(ActivationMachinesTest, ThePreviewStaysOnTheIssuingMachineAndBothAgreeAtEveryMinute) {
    SchedulerOnlyServices services;
    ScopedSimulationServices useServices(services);
    NappingUpdates updates;
    ScopedUnitUpdateServices useUpdates(updates);

    M(0).Use();
    GameCommand* order = MakeCommand(CMD_ACTIVATE_UNIT, 1);
    order->args[0] = unitId_;
    GameCommand::Post(order);
    // Read before the machines run, as the comparison below has to go past this minute.
    const std::uint32_t due = order->executeMinute;
    Unit* shown = M(0).world().FindUnitById(unitId_);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->unitFlags3 & kUnitActivationPreview);
    EXPECT_EQ(FirstUnitOnHex(M(0).world(), *HexAt(M(0).world(), 3, 3)), shown);
    // The preview links the unit to the hex but leaves the presence bits at 0, so the shared state
    // of the hex does not change before the order is carried out.
    EXPECT_EQ(HexAt(M(0).world(), 3, 3)->presenceBits, 0);
    EXPECT_FLOAT_EQ(M(0).RegionAt(1).reservedActivationManpower, 100.0f);
    M(1).Use();
    EXPECT_EQ(FirstUnitOnHex(M(1).world(), *HexAt(M(1).world(), 3, 3)), nullptr);

    const int compared = RunComparingPast(due + 20);
    ASSERT_GT(M(1).simulation().minute, due);
    // Guards against passing with hardly any minute compared.
    EXPECT_GT(compared, 10);

    for (int i = 0; i < kMachines; ++i) {
        SCOPED_TRACE(testing::Message() << "machine " << i);
        M(i).Use();
        World& world = M(i).world();
        Unit* unit = world.FindUnitById(unitId_);
        ASSERT_NE(unit, nullptr);
        EXPECT_FALSE(unit->confirmedOrder.orderState & kOrderStateInactive);
        EXPECT_EQ(unit->unitFlags3 & kUnitActivationPreview, 0u);
        // The 100 reserved people are now really spent, 1000 - 100 = 900, and the reservation is
        // back to 0.
        EXPECT_FLOAT_EQ(M(i).RegionAt(1).popminreserve, 900.0f);
        EXPECT_FLOAT_EQ(M(i).RegionAt(1).reservedActivationManpower, 0.0f);
        // The unit must hold entry 1 of region 1's active queue on both machines, so the queue
        // order is checked and not just the state.
        EXPECT_EQ(QueueEntryOf(world, *unit), &QueueBlock(world, UnitQueueSet::kActive, 1, 0)[1]);
    }
}

}  // namespace
}  // namespace vt
