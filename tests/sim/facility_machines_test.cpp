// A facility ordered and another activated on one machine of a network game: the issuing machine
// shows the new facility at once, the other machine never sees that record, and both machines hold
// the same world at every minute and the same facilities at the end. A scenario event that builds
// on a hex where one machine's player has just ordered a facility builds on every machine.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "networked_machines.h"
#include "sim/command_executor.h"
#include "sim/scenario_event.h"
#include "sim/simulation_services.h"
#include "sim/simulation_thread.h"
#include "sim/world_hash.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/terrain.h"

namespace vt {
namespace {

using test::Machine;
using test::MakeCommand;
using test::SchedulerOnlyServices;

// The scheduler and the scenario events run; the rest of the minute stays still.
class SchedulerAndEventServices final : public SimulationServices {
public:
    void RunMinuteHexPass(std::int32_t) override {}
    void RunCabinetReviews(std::int32_t, std::int32_t) override {}
    void PlayUiSound(std::int32_t, float) override {}
};

constexpr int kMachines = 2;
constexpr std::uint32_t kBuildFacilityAction = 34;
constexpr std::uint16_t kPlant = 30;

class FacilityMachinesTest : public test::NetworkedMachinesTest {
protected:
    void SetUp() override {
        for (int i = 0; i < kMachines; ++i) {
            AddMachine([](Machine& m) {
                for (std::uint8_t r = 1; r <= kMachines; ++r) {
                    m.AddRegion(r, kRegionHuman, r)->regionId = 100u + r;
                    m.SetPlayerSlot(r, PlayerSlot::kSlotHuman, r, r);
                }
                m.SetPlayerSlot(0, PlayerSlot::kSlotHostReserved, 0, kNoPlayerId);
                m.simulation().regionCount = kMachines;
                m.simulation().minutesLeftInDay = kMinutesPerDay;
                m.simulation().unitClassCount = 100;
                m.MakeMap(8, 8);
                m.world().terrainTypes[0].classValues[0] = 10;
                for (std::int32_t h = 0; h < m.world().HexCount(); ++h) {
                    m.world().hexes[h].ownerSlot = 1;
                    m.world().hexes[h].spreadLevel = 5;
                }
                UnitClass& plant = m.world().unitClasses[kPlant];
                StrSet(plant.name, "Plant");
                plant.baseQuantity = 1;
                plant.classFlags = UnitClass::ClassFlag::facility;
                plant.buildTime = 2.0f;
            });
        }
        // An idle plant of region 1 stands on both machines.
        for (auto& m : machines_) {
            m->Use();
            Unit* idle = m->RegionAt(1).CreateUnit(true, 0, kPlant, 1.0f, HexCoord(2, 2).Packed(), 0);
            ASSERT_NE(idle, nullptr);
            idle->InitAsClass(true, kPlant, 1);
            idle->strength = 1.0f;
            idle->targetSize = 1.0f;
            idle->remainingCost = 0.0f;
            idle->confirmedOrder.orderState = idle->pendingOrder.orderState = kOrderStateInactive;
            HexAt(m->world(), 2, 2)->LinkUnit(idle);
            idleId_ = idle->unitId;
        }
    }
    std::uint32_t idleId_ = 0;
};

TEST_F(FacilityMachinesTest, AnOrderedAndAnActivatedFacilityAgreeOnBothMachines) {
    SchedulerOnlyServices services;
    ScopedSimulationServices useServices(services);

    M(0).Use();
    GameCommand* build = MakeCommand(CMD_BUILD_FACILITY, 1);
    build->args[0] = kPlant;
    build->SetArgFloat(1, 2.0f);
    build->SetHex(4, 2);
    GameCommand::Post(build);
    const std::uint32_t id = build->sequence;
    GameCommand* activate = MakeCommand(CMD_ACTIVATE_FACILITY, 1);
    activate->args[0] = 1;
    activate->SetHex(2, 2);
    GameCommand::Post(activate);
    const std::uint32_t due = activate->executeMinute;

    // The issuing machine shows the new plant at once; the other has no record of it.
    const Unit* posted = FirstUnitOnHex(M(0).world(), *HexAt(M(0).world(), 4, 2));
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->unitId, id);
    EXPECT_TRUE(posted->IsPostedHere());
    EXPECT_TRUE(posted->unitFlags & kUnitUnregistered);
    EXPECT_EQ(HexAt(M(0).world(), 4, 2)->presenceBits, 0);
    EXPECT_FALSE(M(0).world().FindUnitById(idleId_)->pendingOrder.orderState & kOrderStateInactive);
    M(1).Use();
    EXPECT_EQ(FirstUnitOnHex(M(1).world(), *HexAt(M(1).world(), 4, 2)), nullptr);

    const int compared = RunComparingPast(due + 20);
    ASSERT_GT(M(1).simulation().minute, due);
    EXPECT_GT(compared, 10);

    for (int i = 0; i < kMachines; ++i) {
        SCOPED_TRACE(testing::Message() << "machine " << i);
        World& world = M(i).world();
        M(i).Use();
        Unit* plant = world.FindUnitById(id);
        ASSERT_NE(plant, nullptr);
        EXPECT_FALSE(plant->unitFlags & kUnitUnregistered);
        EXPECT_EQ(plant->confirmedOrder.orderState & 3u, 3u);  // under construction toward 2.0
        EXPECT_EQ(plant->targetSize, 2.0f);
        EXPECT_EQ(FirstUnitOnHex(world, *HexAt(world, 4, 2)), plant);
        EXPECT_EQ(NextUnitOnHex(*plant), nullptr);
        Unit* idle = world.FindUnitById(idleId_);
        EXPECT_EQ(idle->confirmedOrder.orderState & 3u, 0u);
        EXPECT_EQ(idle->pendingOrderChanges, 0);
        EXPECT_EQ(plant->pendingOrderChanges, 0);
    }
}

TEST_F(FacilityMachinesTest, AScenarioFacilityIsBuiltOnEveryMachineWhateverAPlayerHasOrderedThere) {
    SchedulerAndEventServices services;
    ScopedSimulationServices useServices(services);
    // One plant a hex: the order of machine 0's player fills the hex as far as machine 0 can see.
    for (auto& m : machines_) m->world().unitClasses[kPlant].classFlags2 |= UnitClass::ClassFlag2::onePerHex;

    M(0).Use();
    GameCommand* build = MakeCommand(CMD_BUILD_FACILITY, 1);
    build->args[0] = kPlant;
    build->SetArgFloat(1, 1.0f);
    build->SetHex(4, 2);
    GameCommand::Post(build);
    const std::uint32_t ordered = build->sequence;
    const std::uint32_t commandDue = build->executeMinute;

    // Before the command runs, an event of region 1 builds a finished plant on the same hex.
    const std::uint32_t eventDue = M(0).simulation().minute + 5;
    ASSERT_LT(eventDue, commandDue);
    for (auto& m : machines_) {
        m->Use();
        ScenarioEvent* event = NewRecord<ScenarioEvent>();
        event->eventId = 1;
        event->dueMinute = eventDue;
        event->action = kBuildFacilityAction;
        event->value = kPlant;
        event->subjectId = 101;
        event->intParams[1] = 1;  // finished at once
        event->intParams[2] = 4;
        event->intParams[3] = 2;
        m->world().scenarioEvents.InsertSortedFromTail(ScenarioEventNode::MakeFor(event));
    }

    const int compared = RunComparingPast(commandDue + 10);
    ASSERT_GT(M(1).simulation().minute, commandDue);
    EXPECT_GT(compared, 10);

    for (int i = 0; i < kMachines; ++i) {
        SCOPED_TRACE(testing::Message() << "machine " << i);
        World& world = M(i).world();
        M(i).Use();
        // The event's plant stands, finished and shared; the order found the hex taken.
        const Unit* plant = nullptr;
        for (const Unit* u = FirstUnitOnHex(world, *HexAt(world, 4, 2)); u; u = NextUnitOnHex(*u)) {
            if (u->IsPostedHere()) continue;
            EXPECT_EQ(plant, nullptr);
            plant = u;
        }
        ASSERT_NE(plant, nullptr);
        EXPECT_NE(plant->unitId, ordered);
        EXPECT_FALSE(plant->unitFlags & kUnitUnregistered);
        EXPECT_EQ(plant->strength, 1.0f);
        EXPECT_EQ(world.FindUnitById(ordered), nullptr);
    }
    if (M(0).simulation().minute == M(1).simulation().minute) {
        EXPECT_EQ(HashWorldState(M(0).world()), HashWorldState(M(1).world()));
    }
}

}  // namespace
}  // namespace vt
