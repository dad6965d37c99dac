// The saving buttons in a network game: a quick save posted by one machine is written by every
// machine at the command's minute, beside a tax step posted there too; playing on after a victory
// lifts the game's end on every machine at the same minute.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/action_context.h"
#include "screens/events/game_screen.h"
#include "sim/command_executor.h"
#include "sim/game_command.h"
#include "sim/networked_machines.h"
#include "sim/speed.h"
#include "world/saved_game.h"
#include "world/world.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::Machine;
using test::SchedulerOnlyServices;

constexpr int kMachines = 2;
constexpr std::uint32_t kTaxCategory = 2;

// Each machine writes its network saves into a folder of its own; the minutes they were written
// at are kept by machine.
class SavesByMachine : public SystemCommandServices {
public:
    explicit SavesByMachine(const fs::path& root) : root_(root) {}
    void SaveMultiplayerGame(bool confirmed) override {
        World& world = TheWorld();
        const fs::path folder = FolderOf(world);
        SetSaveFolder(folder);
        const std::size_t before = Files(folder);
        SystemCommandServices::SaveMultiplayerGame(confirmed);
        if (Files(folder) > before) minutes[&world].push_back(world.simulation.minute);
        SetSaveFolder({});
    }
    fs::path FolderOf(const World& world) const {
        return root_ / std::to_string(reinterpret_cast<std::uintptr_t>(&world));
    }
    std::map<const World*, std::vector<std::uint32_t>> minutes;

private:
    static std::size_t Files(const fs::path& folder) {
        if (!fs::exists(folder)) return 0;
        return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    fs::path root_;
};

class SaveLockstepTest : public test::NetworkedMachinesTest {
protected:
    void SetUp() override {
        for (int i = 0; i < kMachines; ++i) {
            AddMachine([](Machine& m) {
                m.MakeMap(8, 8);
                m.AddHumanRegions(kMachines);
                m.world().localRegion = &m.RegionAt(m.simulation().localSlot);
                m.simulation().minutesLeftInDay = kMinutesPerDay;
                SetMinutesPerSecond(m.simulation(), 20);  // a running game saves at the command's minute
                for (std::uint8_t r = 1; r <= kMachines; ++r) {
                    m.RegionAt(r).pendingState.taxRates[kTaxCategory] = 0.1f;
                    m.RegionAt(r).confirmedState.taxRates[kTaxCategory] = 0.1f;
                }
            });
        }
        RegisterSavingActions(tables_);
        RegisterSpeedSwitchActions(tables_);
    }

    // A click on a button of `action` and `udef`, on the current machine's screens.
    void ClickButton(std::int32_t action, std::int32_t udef = 0) {
        GameScreen screen;
        screen.root = CreateHapObject(1);
        screen.root->owner = &screen;
        HapObject* button = CreateHapObject(1);
        button->obAction = action;
        button->obUdef = udef;
        button->owner = &screen;
        screen.root->AddChild(button);
        screen.OnClick(button);
        delete screen.root;
        screen.root = nullptr;
    }

    test::TempFolder folder_;
    ScopedUserFolderOverride userFolders_{folder_.path() / "docs", folder_.path() / "settings"};
    SavesByMachine saves_{folder_.path() / "saves"};
    ScopedSystemCommandServices useSaves_{saves_};
    SchedulerOnlyServices services_;
    ScopedSimulationServices useServices_{services_};
    ActionTables tables_;
    ScopedActionTables useTables_{tables_};
};

TEST_F(SaveLockstepTest, ATaxStepAndAQuickSaveOfOneMachineRunOnBothAtTheSameMinute) {
    M(0).Use();
    GameCommand* tax = NewRecord<GameCommand>(std::uint32_t{CMD_SET_TAX_RATE});
    tax->args[0] = kTaxCategory;
    tax->SetArgFloat(1, 0.11f);
    GameCommand::Post(tax);
    ClickButton(0x24C, 1);  // the quick save
    const std::uint32_t due = M(0).simulation().minute + M(0).simulation().commandDelay;
    EXPECT_EQ(M(0).RegionAt(1).pendingState.taxRates[kTaxCategory], 0.11f) << "the poster's panels show it at once";
    EXPECT_TRUE(saves_.minutes.empty()) << "nothing is written before the command's minute";

    // Delivered but not yet due: the other machine's pending copy is the poster's alone to change.
    EXPECT_GT(RunComparingPast(due - 1), 0);
    EXPECT_EQ(M(1).RegionAt(1).pendingState.taxRates[kTaxCategory], 0.1f);
    EXPECT_TRUE(saves_.minutes.empty());

    EXPECT_GT(RunComparingPast(due + 2), 2);
    for (int i = 0; i < kMachines; ++i) {
        SCOPED_TRACE(testing::Message() << "machine " << i);
        M(i).Use();
        EXPECT_EQ(M(i).RegionAt(1).confirmedState.taxRates[kTaxCategory], 0.11f);
        EXPECT_EQ(saves_.minutes[&M(i).world()], std::vector<std::uint32_t>{due});
        EXPECT_EQ(std::distance(fs::directory_iterator(saves_.FolderOf(M(i).world()) / "Multiplayer"),
                                fs::directory_iterator()),
                  1);
    }
    // The other machine's own region kept its figures.
    EXPECT_EQ(M(1).RegionAt(2).pendingState.taxRates[kTaxCategory], 0.1f);
    EXPECT_EQ(M(1).RegionAt(2).confirmedState.taxRates[kTaxCategory], 0.1f);
}

TEST_F(SaveLockstepTest, PlayingOnAfterVictoryLiftsTheEndOnEveryMachineAtTheCommandsMinute) {
    for (int i = 0; i < kMachines; ++i) {
        M(i).simulation().victoryDate = 5000;
        M(i).simulation().winnerSet[0] = 1u << 2;  // the clicking player's region won
    }
    M(1).Use();
    ClickButton(0x571);
    const std::uint32_t due = M(1).simulation().minute + M(1).simulation().commandDelay;
    EXPECT_EQ(M(1).simulation().victoryDate, 5000u) << "nothing changes before the command's minute";

    // Up to the minute before, the victory date stands on both; from the command's minute on it is
    // gone on both, and the worlds hash alike.
    EXPECT_GT(RunComparingPast(due - 1), 0);
    for (int i = 0; i < kMachines; ++i) EXPECT_EQ(M(i).simulation().victoryDate, 5000u) << i;
    EXPECT_GT(RunComparingPast(due + 2), 0);
    for (int i = 0; i < kMachines; ++i) EXPECT_EQ(M(i).simulation().victoryDate, 0u) << i;
}

}  // namespace
}  // namespace vt
