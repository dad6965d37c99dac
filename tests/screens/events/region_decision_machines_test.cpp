// The government overturned, a defeated region made a colony and a region conquered outright,
// each clicked on one machine of a network game: both machines overturn the government at the
// command's minute and not before, holding the same world throughout; the screens change territory
// directly only in a game of one player, so a colony or a conquest, of any region, changes nothing
// on either.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "gui/box.h"
#include "gui/hap_object.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/game_screen.h"
#include "screens/interface_state.h"
#include "sim/networked_machines.h"
#include "sim/region_lifecycle.h"
#include "sim/simulation_services.h"

namespace vt {
namespace {

using test::Machine;
using test::SchedulerOnlyServices;

constexpr int kMachines = 2;
constexpr std::uint8_t kVictim = 3;   // a computer region
constexpr std::uint8_t kDefunct = 4;  // out of play: defeated
constexpr std::int32_t kOverturnGovernment = 0x574;
constexpr std::int32_t kMakeColony = 0x96B;
constexpr std::int32_t kConquer = 0xA75;

class RegionDecisionMachinesTest : public test::NetworkedMachinesTest {
protected:
    void SetUp() override {
        for (int i = 0; i < kMachines; ++i) {
            AddMachine([](Machine& m) {
                m.AddHumanRegions(kMachines);
                for (std::uint8_t slot = 1; slot <= kDefunct; ++slot) {
                    Region* r = slot <= kMachines ? &m.RegionAt(slot) : m.AddRegion(slot, kRegionComputer);
                    r->regionId = std::uint16_t(100 + slot);
                    r->govtype = 1;
                    r->treasury = 1000.0f * float(slot);
                }
                m.RegionAt(kDefunct).regionType = kRegionDefunct;
                m.simulation().regionCount = kDefunct;
                m.simulation().minutesLeftInDay = kMinutesPerDay;
                m.world().localRegion = &m.RegionAt(m.simulation().localSlot);
            });
        }
        TheInterface().refreshFlag = 0;
        // The speed stays as the machines run it: the colony's click applies no speed of its own.
        TheInterface().stateWord |= kInterfacePausedByPlayer;
    }
    void TearDown() override {
        delete screen_.root;
        screen_.root = nullptr;
        TheInterface().selectedRegionSlot = 0;
        TheInterface().stateWord = 0;
        TheInterface().refreshFlag = 0;
        test::NetworkedMachinesTest::TearDown();
    }
    // Machine 0's player clicks the button of `code` with region slot `slot` selected; the
    // command's minute.
    std::uint32_t ClickOnFirstMachine(std::int32_t code, std::int32_t slot) {
        M(0).Use();
        if (!screen_.root) {
            screen_.root = CreateHapObject(kHapTypeBox);
            screen_.root->owner = &screen_;
        }
        HapObject* button = CreateHapObject(kHapTypeBox);
        button->obAction = code;
        button->owner = &screen_;
        screen_.root->AddChild(button);
        TheInterface().selectedRegionSlot = slot;
        screen_.OnClick(button);
        return M(0).simulation().minute + M(0).simulation().commandDelay;
    }
    // Runs the machines up to the minute before `due`, checking `before` on both, then past it,
    // checking `after`; the worlds' hashes agree at every minute both stand at.
    template <class Before, class After>
    void RunAround(std::uint32_t due, Before before, After after) {
        RunComparingPast(due - 1);
        for (int i = 0; i < kMachines; ++i) {
            SCOPED_TRACE(testing::Message() << "before, machine " << i);
            M(i).Use();
            before(M(i));
        }
        EXPECT_GT(RunComparingPast(due + 2), 2);
        for (int i = 0; i < kMachines; ++i) {
            SCOPED_TRACE(testing::Message() << "after, machine " << i);
            M(i).Use();
            after(M(i));
        }
    }

    GameScreen screen_;
};

TEST_F(RegionDecisionMachinesTest, TheGovernmentIsOverturnedOnBothMachinesAtTheCommandsMinute) {
    SchedulerOnlyServices services;
    ScopedSimulationServices useServices(services);
    const std::uint32_t due = ClickOnFirstMachine(kOverturnGovernment, 0);
    RunAround(
        due, [](Machine& m) { EXPECT_EQ(m.RegionAt(1).govtype, 1); },
        [](Machine& m) {
            EXPECT_EQ(m.RegionAt(1).govtype, kGovRevolutionary);
            EXPECT_EQ(m.RegionAt(2).govtype, 1);
        });
}

TEST_F(RegionDecisionMachinesTest, AColonyOrAConquestChangesNothingAnywhereInANetworkGame) {
    SchedulerOnlyServices services;
    ScopedSimulationServices useServices(services);
    const std::pair<std::int32_t, std::int32_t> clicks[] = {
        {kMakeColony, kDefunct}, {kConquer, kVictim}, {kConquer, 1}, {kConquer, kDefunct}, {kConquer, 5}, {kConquer, 255},
    };
    for (const auto& [code, target] : clicks) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code << std::dec << ", target " << target);
        const std::uint32_t due = ClickOnFirstMachine(code, target);
        EXPECT_GT(RunComparingPast(due + 2), 2);
        for (int i = 0; i < kMachines; ++i) {
            M(i).Use();
            for (std::uint8_t slot = 1; slot <= kDefunct; ++slot) {
                EXPECT_EQ(M(i).RegionAt(slot).regionType, slot <= kMachines ? kRegionHuman
                                                          : slot == kVictim  ? kRegionComputer
                                                                             : kRegionDefunct);
                EXPECT_EQ(M(i).RegionAt(slot).treasury, 1000.0f * float(slot));
                EXPECT_EQ(M(i).RegionAt(slot).parentregion, 0);
            }
        }
    }
}

}  // namespace
}  // namespace vt
