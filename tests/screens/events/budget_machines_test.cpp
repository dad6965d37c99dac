// A tax rate raised by its button on one machine of a network game: the posting machine's pending
// copy shows it at once, the other machine's pending copy is left alone, and both machines make
// the change to the confirmed copy at the command's minute, holding the same world throughout.
#include <gtest/gtest.h>

#include <memory>

#include "gui/box.h"
#include "gui/hap_object.h"
#include "screens/events/game_screen.h"
#include "screens/interface_state.h"
#include "sim/networked_machines.h"
#include "sim/simulation_services.h"

namespace vt {
namespace {

using test::Machine;
using test::SchedulerOnlyServices;

constexpr int kMachines = 2;
constexpr std::int32_t kRaiseTax = 0x7EA;
constexpr std::int32_t kCategory = 2;

class BudgetMachinesTest : public test::NetworkedMachinesTest {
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
                m.world().localRegion = &m.RegionAt(m.simulation().localSlot);
                for (std::uint8_t r = 1; r <= kMachines; ++r)
                    m.RegionAt(r).pendingState.taxRates[kCategory] = m.RegionAt(r).confirmedState.taxRates[kCategory] = 0.2f;
            });
        }
    }
    void TearDown() override {
        if (screen_.root) delete screen_.root;
        screen_.root = nullptr;
        test::NetworkedMachinesTest::TearDown();
    }
    // The raise button beside tax category 2 (value operand obUdef, the local region's operand).
    HapObject* RaiseButton() {
        screen_.root = CreateHapObject(kHapTypeBox);
        screen_.root->owner = &screen_;
        HapObject* button = CreateHapObject(kHapTypeBox);
        button->obAction = kRaiseTax;
        button->obUdef = kCategory;
        button->owner = &screen_;
        screen_.root->AddChild(button);
        return button;
    }

    GameScreen screen_;
};

TEST_F(BudgetMachinesTest, ATaxStepOnOneMachineExecutesOnBothAtItsMinute) {
    SchedulerOnlyServices services;
    ScopedSimulationServices useServices(services);
    TheInterface().refreshFlag = 0;

    M(0).Use();
    screen_.OnClick(RaiseButton());
    Region& poster = M(0).RegionAt(1);
    EXPECT_EQ(poster.pendingState.taxRates[kCategory], 0.2f + 0.01f);
    EXPECT_EQ(poster.confirmedState.taxRates[kCategory], 0.2f);
    M(1).Use();
    EXPECT_EQ(M(1).RegionAt(1).pendingState.taxRates[kCategory], 0.2f) << "the other machine's pending copy";

    const std::uint32_t due = M(0).simulation().minute + M(0).simulation().commandDelay;
    EXPECT_GT(RunComparingPast(due + 5), 3);
    for (int i = 0; i < kMachines; ++i) {
        M(i).Use();
        EXPECT_EQ(M(i).RegionAt(1).confirmedState.taxRates[kCategory], 0.2f + 0.01f) << "machine " << i;
        EXPECT_EQ(M(i).RegionAt(2).confirmedState.taxRates[kCategory], 0.2f) << "machine " << i;
    }
    TheInterface().refreshFlag = 0;
}

}  // namespace
}  // namespace vt
