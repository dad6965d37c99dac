// The hex panel's direct edits in a network game: a hex cleared or its population set on one
// machine would change that machine's World only, so both are refused with the refusal sound and
// the machines' worlds stay alike.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/hap_object.h"
#include "gui/slider.h"
#include "regions/region.h"
#include "screens/actions/front_end_actions.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/events/game_screen.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim/command_executor.h"
#include "sim/networked_machines.h"
#include "sim/speed.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_rows.h"
#include "world/hex.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {
namespace {

using test::Machine;
using test::SchedulerOnlyServices;

// Also the number of human regions on each machine, so that each machine has a region of its own
// to play.
constexpr int kMachines = 2;
constexpr int kHexX = 3, kHexY = 4;

// Stands in for the event services and keeps the sound numbers in the order played, so a test can
// check both that a refusal was heard and how often.
class SoundsHeard : public EventServices {
public:
    void PlayUiSound(std::int32_t number) override { sounds.push_back(number); }
    std::vector<std::int32_t> sounds;
};

// Builds machines whose worlds start alike, then fires panel events on one of them to see whether
// anything in its World moves.
class MapEditLockstepTest : public test::NetworkedMachinesTest {
protected:
    void SetUp() override {
        for (int i = 0; i < kMachines; ++i) {
            // The same set-up runs on each machine. The local region differs between them by
            // design; the regions, hexes, population and unit must match, or the comparison would
            // fail before any edit.
            AddMachine([](Machine& m) {
                m.MakeMap(8, 8);
                m.AddHumanRegions(kMachines);
                m.world().localRegion = &m.RegionAt(m.simulation().localSlot);
                m.simulation().minutesLeftInDay = kMinutesPerDay;
                SetMinutesPerSecond(m.simulation(), 20);
                Region& owner = m.RegionAt(1);
                // The figures agree with each other: 4000 distributed and 1000 undistributed make
                // up the reference 5000.
                owner.refpopulation = 5000.0f;
                owner.mapPopulation = 4000.0f;
                owner.population = 1000.0f;
                World& w = m.world();
                const std::int32_t index = kHexY * w.mapHeader.width + kHexX;
                w.hexes[index].ownerSlot = 1;
                w.hexes[index].linkSlots[0] = Hex::kLinkNewRoad;
                w.hexPopulation[index].SetPopulation(1000);
                Unit* unit = NewRecord<Unit>();
                unit->unitId = 1;
                unit->classId = 1;
                unit->ownerSlot = 1;
                unit->x = kHexX;
                unit->y = kHexY;
                // The unit goes into the unit table and into the hex's chain. The test finds it
                // through the chain, so a clearing that got through would be seen there.
                InsertUnitById(w.units, unit);
                w.hexes[index].LinkUnit(unit);
            });
        }
        RegisterHexEditActions(tables_);
        mode_ = GameUiMode();
        SetGameUiMode(kGameUiRunning);
    }
    void TearDown() override {
        // The pointer leads into a machine's World, so it is dropped before the base class tears
        // the machines down.
        TheInterface().selectedHex = nullptr;
        SetGameUiMode(mode_);
        test::NetworkedMachinesTest::TearDown();
    }

    // A change (slide bar) or click (box) of `code` on the current machine's screens.
    void Fire(std::int32_t code, bool slider) {
        GameScreen screen;
        screen.root = CreateHapObject(1);
        screen.root->owner = &screen;
        HapObject* o = CreateHapObject(slider ? kHapTypeSlideBar : 1);
        o->obAction = code;
        o->owner = &screen;
        if (slider) {
            auto* bar = static_cast<OBSLIDEBAR*>(o);
            // The bar's maximum holds the bits of a float. At position 1 it asks for 300 people,
            // well away from the hex's 1000, so an accepted edit could not go unnoticed.
            bar->slideBar.imax = std::bit_cast<std::int32_t>(300.0f);
            bar->position = 1.0f;
        }
        screen.root->AddChild(o);
        if (slider) screen.OnChange(o);
        else screen.OnClick(o);
        // The root is deleted here and the pointer cleared, so the screen does not leave scope
        // holding a dangling one.
        delete screen.root;
        screen.root = nullptr;
    }

    SchedulerOnlyServices services_;
    // Each scoped user is declared after the object it refers to. Members are destroyed in reverse
    // order, so the override ends before its object does; keep the pairs in this order.
    ScopedSimulationServices useServices_{services_};
    ActionTables tables_;
    ScopedActionTables useTables_{tables_};
    SoundsHeard heard_;
    ScopedEventServices useHeard_{heard_};
    std::uint32_t mode_ = 0;
};

TEST_F(MapEditLockstepTest, ClearingAHexAndSettingItsPopulationAreRefusedAndTheWorldsStayAlike) {
    // Machine 0 must be current before the selection is made, since the events act on the current
    // machine's World.
    M(0).Use();
    World& world = M(0).world();
    Hex& hex = *HexAt(world, kHexX, kHexY);
    TheInterface().selectedHex = &hex;
    world.simulation.selectedHex = HexCoord(kHexX, kHexY);
    const std::uint16_t population = world.hexPopulation[kHexY * world.mapHeader.width + kHexX].population;

    Fire(0x01C, false);
    Fire(0x072, true);
    // One refusal sound for each of the two actions, the click first and then the change.
    EXPECT_EQ(heard_.sounds, (std::vector<std::int32_t>{kRefusalSound, kRefusalSound}));
    EXPECT_NE(FirstUnitOnHex(world, hex), nullptr);
    EXPECT_EQ(hex.linkSlots[0], Hex::kLinkNewRoad);
    EXPECT_EQ(world.hexPopulation[kHexY * world.mapHeader.width + kHexX].population, population);
    EXPECT_FLOAT_EQ(M(0).RegionAt(1).refpopulation, 5000.0f);

    // Runs on beyond five more game minutes while comparing the machines, so that a one-sided
    // change not covered by the checks above would still come to light.
    EXPECT_GT(RunComparingPast(M(0).simulation().minute + 5), 2);
}

}  // namespace
}  // namespace vt
