// A unit ordered on one machine of a network game: the issuing machine shows it at once, and at the
// command's minute every machine holds the same unit, with the same id, ordinal and queue entry.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "networked_machines.h"
#include "sim/command_executor.h"
#include "sim/simulation_services.h"
#include "sim/simulation_thread.h"
#include "sim/world_hash.h"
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
constexpr std::uint16_t kTank = 30;

class UnitCreationMachinesTest : public test::NetworkedMachinesTest {
protected:
    void SetUp() override {
        for (int i = 0; i < kMachines; ++i) {
            AddMachine([](Machine& m) {
                m.AddHumanRegions(kMachines);
                m.simulation().minutesLeftInDay = kMinutesPerDay;
                m.simulation().unitClassCount = 100;
                UnitClass& tank = m.world().unitClasses[kTank];
                StrSet(tank.name, "Tank");
                tank.baseQuantity = 1;
                tank.kind = 3;
                tank.buildTime = 2.0f;
            });
        }
        // A unit each region has already, in play on both machines.
        for (auto& m : machines_) {
            m->Use();
            for (std::uint8_t r = 1; r <= kMachines; ++r) m->RegionAt(r).CreateUnit(true, 0, kTank, 1.0f, 0, 0);
        }
    }
};

TEST_F(UnitCreationMachinesTest, BothMachinesHoldTheOrderedUnitAndAgreeAtEveryMinute) {
    SchedulerOnlyServices services;
    ScopedSimulationServices useServices(services);
    NappingUpdates updates;
    ScopedUnitUpdateServices useUpdates(updates);

    M(0).Use();
    GameCommand* order = MakeCommand(CMD_CREATE_UNIT, 1);
    order->args[0] = kTank;
    order->SetArgFloat(1, 3.0f);
    order->SetHex(4, 2);
    GameCommand::Post(order);
    const std::uint32_t id = order->sequence;
    const std::uint32_t due = order->executeMinute;
    // The issuing machine shows the unit at once, outside every queue.
    const Unit* posted = M(0).world().units.Tail();
    ASSERT_EQ(posted->unitId, id);
    EXPECT_TRUE(posted->IsPostedHere());
    EXPECT_EQ(posted->queueEntry, 0u);

    const int compared = RunComparingPast(due + 20);
    ASSERT_GT(M(1).simulation().minute, due);
    EXPECT_GT(compared, 10);

    for (int i = 0; i < kMachines; ++i) {
        SCOPED_TRACE(testing::Message() << "machine " << i);
        World& world = M(i).world();
        M(i).Use();
        int withId = 0;
        for (Unit* unit : world.units) withId += unit->unitId == id;
        EXPECT_EQ(withId, 1);
        Unit* unit = world.FindUnitById(id);
        ASSERT_NE(unit, nullptr);
        EXPECT_FALSE(unit->unitFlags & kUnitUnregistered);
        EXPECT_EQ(unit->ordinal, 2);
        EXPECT_EQ(world.RegionAtSlot(1)->unitOrdinalByKind[3], 2);
        EXPECT_EQ(QueueEntryOf(world, *unit), &QueueBlock(world, UnitQueueSet::kIncomplete, 1, 0)[2]);
    }
    EXPECT_EQ(M(0).world().units.Tail()->queueEntry, M(1).world().units.Tail()->queueEntry);
}

}  // namespace
}  // namespace vt
