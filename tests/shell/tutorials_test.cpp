// The tutorials: which slots are tutorials, moving from one to the next, the lobby's list and
// the start of one.
#include "shell/tutorials.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "screens/interface_state.h"
#include "shell/game_launch.h"
#include "shell/lobby_settings.h"
#include "sim/command_machines.h"
#include "world/saved_game.h"
#include "world/text_reader.h"
#include "world/tutorial_entry.h"
#include "world/world.h"

namespace vt {
namespace {

class RecordingTutorialLaunch final : public LaunchServices {
public:
    std::int32_t LoadSavedGame(const char* name, const char* folder) override {
        loads.push_back(std::string(name) + "|" + (folder ? folder : "-"));
        return kResultFail;
    }
    void EndGame(std::int32_t how) override { ends.push_back(how); }
    void ReportLaunchFailure(const char*, const char* why, bool) override { failures.push_back(why); }
    std::vector<std::string> failures;
    std::vector<std::string> loads;
    std::vector<std::int32_t> ends;
};

class RecordingList final : public TutorialListBox {
public:
    void SaveSelection() override { rows.push_back("save"); }
    void Clear() override { rows.push_back("clear"); }
    void AddTextRow(const std::string& text, std::uint32_t slot) override {
        rows.push_back(text + "@" + std::to_string(slot));
    }
    void RestoreSelection() override { rows.push_back("restore"); }
    std::vector<std::string> rows;
};

class TutorialsTest : public ::testing::Test {
protected:
    // Slot `slot` gets one step naming text row `text`.
    void AddTutorial(std::uint32_t slot, std::int32_t text, const char* title) {
        World& w = m_.world();
        TutorialEntry* step = NewRecord<TutorialEntry>();
        step->columns[13] = text;
        w.tutorialLists[slot].PushBack(step);
        if (text >= 0 && text < kTutorialTextRows && title) w.interfaceTables.tutorialTexts[text].title = StrDup(title);
    }
    void SetUp() override {
        m_.Use();
        TheInterface().tutorialIndex = 0;
        TheInterface().refreshFlag = 0;
    }
    // The steps are this test's world's, freed with it: no tutorial is left running on them.
    void TearDown() override {
        TheInterface().tutorialOpen = 0;
        TheInterface().tutorialStep = nullptr;
    }

    test::Machine m_{1};
    // No data files: every launch of these tests fails, whatever an earlier test pointed the data at.
    test::TempFolder noData_;
    ScopedDataRoot dataRoot_{noData_.path()};
    RecordingTutorialLaunch launch_;
    ScopedLaunchServices useLaunch_{launch_};
};

TEST_F(TutorialsTest, OnlySlotsWhoseFirstStepHasATitledTextAreTutorials) {
    AddTutorial(1, 4, "Moving units");
    AddTutorial(2, 5, "");        // a text without a title
    AddTutorial(3, 600, "Far");   // outside the text table
    AddTutorial(7, 6, "Trade");
    RecordingList list;
    FillTutorialList(list);
    EXPECT_EQ(list.rows, (std::vector<std::string>{"save", "clear", "Moving units@1", "Trade@7", "restore"}));
    EXPECT_FALSE(TutorialEnabled(m_.world(), 30));
}

TEST_F(TutorialsTest, AdvancingFindsTheNextTutorialAroundTheTable) {
    AddTutorial(1, 4, "First");
    InterfaceState& ui = TheInterface();
    ui.tutorialIndex = 1;
    AdvanceTutorial(1);  // the only one: it stays, and the screens refresh
    EXPECT_EQ(ui.tutorialIndex, 1u);
    EXPECT_EQ(ui.refreshFlag.load(), 1u);

    AddTutorial(29, 5, "Last");
    AddTutorial(2, 6, "");  // never reached
    ui.tutorialIndex = 29;
    AdvanceTutorial(1);
    EXPECT_EQ(ui.tutorialIndex, 1u);
    EXPECT_EQ(ui.tutorialStep, m_.world().tutorialLists[1].Head());
    AdvanceTutorial(1);
    EXPECT_EQ(ui.tutorialIndex, 29u);
    EXPECT_TRUE(launch_.ends.empty());

    ui.tutorialOpen = 1;
    AdvanceTutorial(0);
    EXPECT_EQ(ui.tutorialOpen, 0u);
    EXPECT_EQ(launch_.ends, (std::vector<std::int32_t>{0}));
}

// The tutorial world is its prepared game when one was kept, else its scenario, which the launch
// builds; a launch that fails (here every load fails) leaves no tutorial open over the menus.
TEST_F(TutorialsTest, StartingLaunchesThePreparedTutorialWorldOrElseItsScenario) {
    AddTutorial(3, 4, "Diplomacy");
    test::TempFolder prepared;
    SetPreparedGameFolder(prepared.path());

    StartTutorial(3);
    EXPECT_TRUE(launch_.loads.empty()) << "no prepared world to load";
    EXPECT_STREQ(m_.world().lobbySettings.scenarioName, kTutorialWorld);
    EXPECT_FALSE(m_.world().lobbySettings.flags & LobbySettings::savedGameFlag);

    prepared.Write(std::string(kTutorialWorld) + kSavedGameExtension, "");
    launch_.failures.clear();
    StartTutorial(3);
    EXPECT_EQ(launch_.loads, (std::vector<std::string>{"Brennoch|Cache\\"}));
    EXPECT_TRUE(m_.world().lobbySettings.flags & LobbySettings::savedGameFlag);
    EXPECT_FALSE(launch_.failures.empty()) << "the failed load is not told";
    EXPECT_EQ(TheInterface().tutorialOpen, 0u);
    EXPECT_EQ(TheInterface().tutorialStep, nullptr);
    SetPreparedGameFolder({});
}

}  // namespace
}  // namespace vt
