// Game start and the launch on small worlds: the rules of a new game, the calendar and the sight
// range, the threads a start asks for, the merging of region groups and the first build's home
// bases.
#include "shell/game_launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "regions/region_state.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/lobby_settings.h"
#include "regions/region.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "sim/chat.h"
#include "shell/chat_line.h"
#include "shell/window_messages.h"
#include "sim/command_machines.h"
#include "sim/research_day.h"
#include "sim/scenario_event.h"
#include "sim/simulation_thread.h"
#include "sim/system_message.h"
#include "sim/visibility.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/game_date.h"
#include "world/world.h"

namespace vt {
namespace {

// Takes the place of the real thread starts: it runs nothing and notes each request in order, so a
// test can compare the whole sequence.
class RecordingStarter final : public GameThreadStarter {
public:
    bool StartSimulationThread() override {
        started.push_back("simulation");
        return simulationStarts;
    }
    void StartImageryLoader() override { started.push_back("imagery"); }
    void StartRegionWorker(std::uint32_t slot) override { started.push_back("worker " + std::to_string(slot)); }
    std::vector<std::string> started;
    // Set to false to let the simulation thread fail to start. The request is noted either way.
    bool simulationStarts = true;
};

// Stands in for the services around a launch and keeps a list for each kind of call. Loading
// graphics and starting the timer share `steps`, so their order can be checked.
class RecordingLaunch final : public LaunchServices {
public:
    std::int32_t LoadSavedGame(const char* name, const char*) override {
        loads.push_back(name);
        // Each load fails, so a launch of a saved game ends right after the attempt and no game
        // has to exist on disk.
        return kResultFail;
    }
    void EndGame(std::int32_t how) override { ends.push_back(how); }
    void ReportLaunchFailure(const char* name, const char* why, bool) override {
        failures.push_back(std::string(name) + ": " + why);
    }
    std::vector<std::string> loads;
    std::vector<std::int32_t> ends;
    std::vector<std::string> failures;
    std::int32_t LoadGameGraphics() override {
        steps.push_back("graphics");
        return kResultOk;
    }
    void StartRefreshTimer() override { steps.push_back("timer"); }
    // The name becomes a string for the comparison, since comparing two C strings with == would
    // compare their addresses. Other names find nothing.
    HapScreen* FindLayout(const char* name) override { return name == std::string("TOOLTIPMAP") ? tooltipMap : nullptr; }
    HapScreen* tooltipMap = nullptr;
    std::vector<std::string> steps;
    void ShowGameScreens() override {}
    void PlayGameMusic(std::uint8_t) override {}
    void AbsorbFigures(Region& into, Region& from) override {
        // Written as "into<from", so "600<700" means that region 600 took in region 700. No
        // figures are moved.
        absorbed.push_back(std::to_string(into.regionId) + "<" + std::to_string(from.regionId));
    }
    std::vector<std::string> absorbed;
};

GameDate Date(int year, int month, int day) {
    GameDate date{};
    date.year = std::int16_t(year);
    date.month = std::uint8_t(month);
    date.day = std::uint8_t(day);
    // The day number is derived from the three fields, so it is computed after they are set.
    date.ComputeDayNumber();
    return date;
}

class NewGameStartTest : public ::testing::Test {
protected:
    static constexpr int kRegions = 3;

    void SetUp() override {
        m_.Use();
        m_.MakeMap(20, 10);
        World& w = m_.world();
        // The loop takes in slot 0 besides the three playing regions. Slot 1 is the human one, and
        // the ids run from 100 to 103.
        for (int slot = 0; slot <= kRegions; ++slot) {
            Region* r = m_.AddRegion(std::uint8_t(slot), slot == 1 ? kRegionHuman : kRegionComputer);
            r->regionId = std::uint16_t(100 + slot);
        }
        // Slot 0 was added as a computer region by the loop. It is made empty here and is not part
        // of the region count.
        m_.RegionAt(0).regionType = kRegionEmpty;
        w.simulation.regionCount = kRegions;
        // The local region is the human one. The order of the worker threads depends on which slot
        // this is.
        w.localRegion = w.RegionAtSlot(1);
        w.gameSetup.relationseffect = 0;
        w.gameSetup.ruleFlags |= GameSetup::RuleFlag::wmduse;
        w.simulation.currentDate = Date(2031, 4, 1).dayNumber;
        TheOptions().SetDefaults();
    }

    std::int32_t StartNewGame() {
        // The start runs in the game's own floating-point mode, which holds just for this call, so
        // the checks afterwards run in the test's mode.
        ScopedGameFloatingPointMode fp;
        // The 1 stands for a prepared world and the 0 for a new game instead of a resumed one.
        return StartGameOn(m_.world(), 1, 0);
    }

    // The recorders are declared before the scopes that install them. Members are destroyed in
    // reverse, so each scope ends while its recorder still exists.
    test::Machine m_{1};
    RecordingStarter starter_;
    ScopedGameThreadStarter useStarter_{starter_};
    RecordingLaunch launch_;
    ScopedLaunchServices useLaunch_{launch_};
};

TEST_F(NewGameStartTest, DifficultyMovesHumanAndComputerRatingsTheOtherWay) {
    World& w = m_.world();
    // Level 4 gives d = -0.2 and level 2, used in other tests here, gives 0. The human region's
    // ratings change by d and the computer regions' by -d.
    w.gameSetup.effectiveDifficulty[2] = 4;  // d = -0.2
    for (int slot = 1; slot <= kRegions; ++slot) {
        Region& r = m_.RegionAt(std::uint8_t(slot));
        r.worldRelations = 0.1f;
        r.treatyintegrity = 0.5f;
        r.domsubsidyrating = 0.9f;
        r.worldintegrity = 0.95f;
    }
    StartNewGame();
    const Region& human = m_.RegionAt(1);
    // 0.1 - 0.2 would be negative and stops at 0. The other three simply lose 0.2.
    EXPECT_FLOAT_EQ(human.worldRelations, 0.0f);  // clamped at 0
    EXPECT_FLOAT_EQ(human.treatyintegrity, 0.3f);
    EXPECT_FLOAT_EQ(human.domsubsidyrating, 0.7f);
    EXPECT_FLOAT_EQ(human.worldintegrity, 0.75f);
    const Region& computer = m_.RegionAt(2);
    EXPECT_FLOAT_EQ(computer.worldRelations, 0.1f);  // only two ratings
    // 0.9 + 0.2 would be 1.1 and stops at 1. The world relations of a computer region are not
    // among the ratings that move.
    EXPECT_FLOAT_EQ(computer.domsubsidyrating, 1.0f);  // clamped at 1
    EXPECT_FLOAT_EQ(computer.worldintegrity, 1.0f);
    // Grievance toward the human region falls by d, so it rises by 0.2.
    EXPECT_FLOAT_EQ(computer.grievance[1], 0.2f);
    // Slot 3 is a computer region too: difficulty does not set computer regions against each
    // other.
    EXPECT_FLOAT_EQ(computer.grievance[3], 0.0f);
}

TEST_F(NewGameStartTest, HotRelationsRewriteTheEffectAndScaleEveryPair) {
    World& w = m_.world();
    w.gameSetup.aistance = 2;
    // With d at 0 the difficulty adds nothing, so the expected numbers come from the stance and
    // the effect alone.
    w.gameSetup.effectiveDifficulty[2] = 2;  // d = 0
    w.gameSetup.ruleFlags |= GameSetup::RuleFlag::hotrelations;
    m_.RegionAt(2).relation[3] = 0.1f;
    StartNewGame();
    // The setup had 0 here. The rule rewrites the setting itself, and the factor 3.25 below goes
    // with the new value.
    EXPECT_EQ(w.gameSetup.relationseffect, 4);
    // (0.1 + 0.1) x 3.25, and the grievance (0 - 0.3) x 3.25 clamped at 0.
    EXPECT_FLOAT_EQ(m_.RegionAt(2).relation[3], 0.65f);
    // This one started at 0: (0 + 0.1) x 3.25.
    EXPECT_FLOAT_EQ(m_.RegionAt(2).civilianRelation[1], 0.325f);
    EXPECT_FLOAT_EQ(m_.RegionAt(2).grievance[1], 0.0f);
    EXPECT_FLOAT_EQ(m_.RegionAt(1).relation[2], 0.0f);  // the human region takes no stance
}

TEST_F(NewGameStartTest, DrawnStancesFollowTheGameSeed) {
    // Builds a whole new machine for each call, so no state of an earlier start can reach the
    // result, and returns the stances of the five computer regions toward the human one.
    const auto stances = [&](std::uint32_t seed) {
        test::Machine machine(1);
        machine.Use();
        machine.MakeMap(20, 10);
        for (int slot = 1; slot <= 6; ++slot) machine.AddRegion(std::uint8_t(slot), slot == 1 ? kRegionHuman : kRegionComputer);
        World& w = machine.world();
        w.simulation.regionCount = 6;
        w.localRegion = w.RegionAtSlot(1);
        // With this stance setting the values are drawn at random instead of fixed, so the seed
        // can show.
        w.gameSetup.aistance = 4;
        w.gameSetup.relationseffect = 0;
        w.gameSetup.effectiveDifficulty[2] = 2;
        w.gameSetup.gameSeed = seed;
        {
            ScopedGameFloatingPointMode fp;
            StartGameOn(w, 1, 0);
        }
        std::vector<float> drawn;
        for (int slot = 2; slot <= 6; ++slot) drawn.push_back(w.RegionAtSlot(slot)->relation[1]);
        // Makes the fixture's machine the current one again before the local one is destroyed on
        // return.
        m_.Use();
        return drawn;
    };
    // Two separate starts with one seed must agree, which every machine of a network game depends
    // on.
    EXPECT_EQ(stances(77), stances(77));
    bool differs = false;
    // Tries up to seven other seeds and stops at the first that differs, since two seeds may draw
    // the same stances by chance.
    for (std::uint32_t seed = 1; seed < 8 && !differs; ++seed) differs = stances(seed) != stances(77);
    EXPECT_TRUE(differs);
}

TEST_F(NewGameStartTest, VictoryDatesFromTheGameLength) {
    struct Case {
        std::uint8_t condition;
        std::uint8_t length;
        GameDate start;
        GameDate expected;
    };
    // Months are carried into years: month 11 + 14 = 25 is January two years on, hence 2033. With
    // condition 5 and no length the date lies fifty years ahead, while condition 0 without a
    // length gives no date.
    const Case cases[] = {
        {5, 0, Date(2031, 4, 1), Date(2081, 4, 1)},     // fifty years without a length
        {5, 14, Date(2031, 11, 5), Date(2033, 1, 5)},   // November + 14 months
        {0, 12, Date(2031, 4, 1), Date(2032, 4, 1)},    // any condition takes a length
        {0, 0, Date(2031, 4, 1), GameDate{}},           // none
    };
    for (const Case& c : cases) {
        World& w = m_.world();
        w.gameSetup.svictorycond = c.condition;
        w.gameSetup.gamelength = c.length;
        // Cleared so that a victory date already in the setup cannot decide the result.
        w.gameSetup.victoryymd.dayNumber = 0;
        EXPECT_EQ(ComputeVictoryDate(w, c.start.dayNumber), c.expected.dayNumber) << int(c.condition) << " " << int(c.length);
    }
}

TEST_F(NewGameStartTest, ElectionsVictoryHexAndSelectionOfANewGame) {
    World& w = m_.world();
    const std::uint32_t start = Date(2031, 4, 1).dayNumber;
    w.gameSetup.startymd.dayNumber = start;
    // A term that ends on the start day itself counts as over, so the region gets a new one.
    m_.RegionAt(2).termEndDate = start;            // not after the start
    m_.RegionAt(3).termEndDate = start + 100;
    w.gameSetup.victoryhex = HexCoord(25, 3);       // off a map that does not wrap
    w.simulation.selectedHex = HexCoord(4, 4);
    StartNewGame();
    // The new term ends four years after the start, plus 4 days. Region 3, whose term still has
    // 100 days to run, keeps its date.
    EXPECT_EQ(m_.RegionAt(2).termEndDate, Date(2035, 4, 1).dayNumber + 4);
    EXPECT_EQ(m_.RegionAt(3).termEndDate, start + 100);
    EXPECT_EQ(w.simulation.startDate, start);
    // Column 25 does not exist on a map 20 wide, so the victory hex becomes the default one,
    // meaning none.
    EXPECT_EQ(w.simulation.victoryHex, HexCoord());
    EXPECT_EQ(w.simulation.selectedHex, HexCoord(10, 5));  // the map centre

    // On a map that wraps the same column is valid: 25 - 20 = 5.
    w.mapHeader.flags |= kMapWrapsEastWest;
    w.gameSetup.victoryhex = HexCoord(25, 3);
    // Set again because the start above moved the selection to the centre.
    w.simulation.selectedHex = HexCoord(4, 4);
    {
        ScopedGameFloatingPointMode fp;
        StartGameOn(w, 1, 1);  // a saved game keeps its selection
    }
    EXPECT_EQ(w.simulation.selectedHex, HexCoord(4, 4));
    StartNewGame();
    EXPECT_EQ(w.simulation.victoryHex, HexCoord(5, 3));  // wrapped
}

TEST_F(NewGameStartTest, SightRangeFromTheSpottingTable) {
    World& w = m_.world();
    w.mapHeader.hexScale = 16;
    w.simulation.hexSize[1] = 1.2649111f;  // sqrt(1.6)
    w.simulation.hexSize[2] = 4.0f;
    // The longest range in the table decides. The 60 of the other record would give 71.9 x 1.5 /
    // 16 = 6.7, so 7 with the same rounding.
    w.spottingRecords[3].range = 100.0f;
    w.spottingRecords[9].range = 60.0f;
    ScopedGameFloatingPointMode fp;
    // 100 x (h - (h - 1) x 0.5) + 4 = 117.2456, x 1.5 / 16 = 10.99, + 1.
    EXPECT_EQ(ComputeMaxSpotRadius(w), 11);
    // Without the range multiplier neither the hex size factor nor the 4 is applied. 9.375 is cut
    // to 9 and gets the added 1.
    w.gameSetup.ruleFlags |= GameSetup::RuleFlag::norangemult;
    EXPECT_EQ(ComputeMaxSpotRadius(w), 10);  // 100 x 1.5 / 16 = 9.375

    // A new game sets it at its start; a saved game keeps its own and gets one only when it has none.
    w.simulation.maxSpotRadius = 3;
    StartGameOn(w, 1, 0);
    EXPECT_EQ(w.simulation.maxSpotRadius, 10);
    w.simulation.maxSpotRadius = 3;
    StartGameOn(w, 1, 1);
    EXPECT_EQ(w.simulation.maxSpotRadius, 3);
    // 0 counts as not set, so even a resumed game computes its range then.
    w.simulation.maxSpotRadius = 0;
    StartGameOn(w, 1, 1);
    EXPECT_EQ(w.simulation.maxSpotRadius, 10);
}

TEST_F(NewGameStartTest, WorkersByGameKindWithTheLocalSlotLast) {
    World& w = m_.world();
    StartNewGame();
    // The local slot 1 comes after the others, and slot 0 gets a worker although its region is
    // empty.
    EXPECT_EQ(starter_.started, (std::vector<std::string>{"simulation", "imagery", "worker 0", "worker 2", "worker 3",
                                                          "worker 1"}));

    // Slot 3 is led by a human player of a network game.
    m_.SetPlayerSlot(2, PlayerSlot::kSlotHuman, 3, 22);
    m_.RegionAt(3).playerSlotIndex = 2;
    // The first argument makes this machine the host, which runs the computer regions. The region
    // of the other human is left to that player's machine.
    m_.JoinNetworkGame(true, 1, 11);
    // The recorder goes on adding, so the requests of the last start are dropped first.
    starter_.started.clear();
    StartNewGame();
    EXPECT_EQ(starter_.started, (std::vector<std::string>{"simulation", "imagery", "worker 0", "worker 2", "worker 1"}));

    // A machine that joined and is not the host starts a worker for its own region alone.
    m_.JoinNetworkGame(false, 1, 11);
    starter_.started.clear();
    StartNewGame();
    EXPECT_EQ(starter_.started, (std::vector<std::string>{"simulation", "imagery", "worker 1"}));
    (void)w;
}

TEST_F(NewGameStartTest, AFailedSimulationThreadFailsTheStartButTheStepsGoOn) {
    starter_.simulationStarts = false;
    // The failure is kept as the result while the later steps still run, down to the last worker.
    EXPECT_EQ(StartNewGame(), kResultFail);
    EXPECT_EQ(starter_.started.back(), "worker 1");
}

TEST_F(NewGameStartTest, TheLogIsNamedOnlyWhenLoggingIsAsked) {
    const test::TempFolder folder;
    // Log name and switch are shared by the whole process, so they are set here instead of taken
    // as an earlier test left them.
    SetLogName("");
    SetLogOn(false);
    StartNewGame();
    EXPECT_EQ(LogName(), "");
    EXPECT_FALSE(IsLogOn());

    // `SetUp` puts the options back to their defaults, so this flag does not reach the next test.
    TheOptions().miscFlags |= Options::MiscFlag::outlogdef;
    Application& app = TheApplication();
    // The application outlives the test, so its save folder is copied first and put back at the
    // end.
    const std::string savedFolder = app.saveFolder;
    // The slash at the end is needed because the log's name is this text with the file name behind
    // it.
    std::snprintf(app.saveFolder, sizeof app.saveFolder, "%s/", folder.path().string().c_str());
    {
        ScopedGameFloatingPointMode fp;
        StartGameOn(m_.world(), 1, 1);
    }
    EXPECT_TRUE(IsLogOn());
    EXPECT_EQ(LogName().rfind(app.saveFolder, 0), 0u);
    EXPECT_NE(LogName().find("LOG-"), std::string::npos);
    // Closed before the temporary folder goes, since the open log file lies in it.
    CloseLog();
    std::snprintf(app.saveFolder, sizeof app.saveFolder, "%s", savedFolder.c_str());
}

TEST_F(NewGameStartTest, AnEmptyLeaderTextLeavesTheOpeningNews) {
    World& w = m_.world();
    w.simulation.openingNews = 0;
    // With an empty leader text the start leaves the opening news as it found it, here 0.
    TheLobbyChoices().leaderText[0] = '\0';
    StartNewGame();
    EXPECT_EQ(w.simulation.openingNews, 0);
    std::snprintf(TheLobbyChoices().leaderText, sizeof TheLobbyChoices().leaderText, "%s", "Ada");
    StartNewGame();
    EXPECT_EQ(w.simulation.openingNews, kLeaderOpeningNews);
    // The lobby choices are shared too. A name left here would give the next test's start its
    // opening news.
    TheLobbyChoices().leaderText[0] = '\0';
}

TEST_F(NewGameStartTest, ASavedGameThatDoesNotLoadEndsTheLaunchAndSaysWhy) {
    World& w = m_.world();
    w.lobbySettings.flags = LobbySettings::savedGameFlag;
    std::snprintf(w.lobbySettings.scenarioName, sizeof w.lobbySettings.scenarioName, "%s", "Missing");
    LaunchGame(nullptr);
    EXPECT_EQ(launch_.loads, (std::vector<std::string>{"Missing"}));
    // A failed launch ends the game once, with 0, besides reporting the name and the reason.
    EXPECT_EQ(launch_.ends, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(launch_.failures, (std::vector<std::string>{"Missing: the saved game could not be loaded"}));
    EXPECT_TRUE(GameLaunching());  // until the next lobby clears it
    EXPECT_FALSE(LastLaunchReport().started);
    EXPECT_STREQ(LastLaunchReport().failure, "the saved game could not be loaded");

    // A name that is no plain file name is never loaded.
    std::snprintf(w.lobbySettings.scenarioName, sizeof w.lobbySettings.scenarioName, "%s", "..\\Other");
    LaunchGame(nullptr);
    // The count of loads stays at 1 because the name is refused before the load is tried. The
    // launch still ends and reports as a failed one does, so those counts go to 2.
    EXPECT_EQ(launch_.loads.size(), 1u);
    EXPECT_EQ(launch_.ends.size(), 2u);
    EXPECT_EQ(launch_.failures.size(), 2u);
    // The launch leaves this set on failure, so it is cleared for the tests that follow.
    SetGameLaunching(false);
}

TEST_F(NewGameStartTest, ALobbyGovernmentCostsOpinionUnlessTheRegionFavoursIt) {
    World& w = m_.world();
    Region& local = m_.RegionAt(1);
    struct Case {
        std::uint8_t chosen;
        float affinity;
        bool costs;
    };
    // Keeping government 2 costs nothing even at support 0. A change to 3 is free at 0.75 and
    // costs at 0.25, so the limit lies somewhere between.
    for (const Case& c : {Case{2, 0.0f, false}, Case{3, 0.75f, false}, Case{3, 0.25f, true}}) {
        // All values are set anew on each pass, because the call changes them and a cost from one
        // case would show up in the next.
        local.govtype = 2;
        local.govSupport[c.chosen] = c.affinity;
        local.worldintegrity = 0.5f;
        local.worldRelations = 0.5f;
        m_.RegionAt(2).relation[1] = 0.0f;
        TheLobbyChoices().govtype = c.chosen;
        TheLobbyChoices().politic = 0.5f;
        {
            ScopedGameFloatingPointMode fp;
            ApplyLobbyChoices(1);
        }
        EXPECT_EQ(local.govtype, c.chosen);
        // The politic value 0.5 gives ruling party 2 in all three cases, whether or not the
        // government changed.
        EXPECT_EQ(local.rulingParty, 2);
        // The cost may show in any of three values, so one that moved is enough. The test does not
        // fix how large it is.
        const bool changed = local.worldintegrity != 0.5f || local.worldRelations != 0.5f || m_.RegionAt(2).relation[1] != 0.0f;
        EXPECT_EQ(changed, c.costs) << int(c.chosen) << " " << c.affinity;
    }
    EXPECT_EQ(GameUiMode(), kGameUiRunning);
    // Applying the choices switched the interface to a running game. It goes back to the menus for
    // the next test.
    SetGameUiMode(kGameUiMenus);
    (void)w;
}

TEST_F(NewGameStartTest, NetworkPlayBeginsOnceEveryHumansChoicesArrivedAndThenRefusesMore) {
    World& w = m_.world();
    m_.JoinNetworkGame(true, 1, 11);
    m_.SetPlayerSlot(1, PlayerSlot::kSlotHuman, 1, 11);
    m_.SetPlayerSlot(2, PlayerSlot::kSlotHuman, 2, 12);
    // Starts the waiting. The players have to be in their slots by now, since it is for them that
    // the game waits.
    OpenLobbyChoices();
    EXPECT_FALSE(NetworkPlayMayBegin());
    EXPECT_EQ(w.lobbyChoicesOpen, 1u);
    // There is one bit for each player slot. Once slot 2 has arrived the waiting is over, so the
    // local player in slot 1 needs no bit set by hand.
    w.lobbyChoicesArrived |= 1u << 2;
    // The question has an effect: when the answer is yes it also closes the choices, as the next
    // check shows. Before that they stayed open.
    EXPECT_TRUE(NetworkPlayMayBegin());
    EXPECT_EQ(w.lobbyChoicesOpen, 0u);
}

TEST_F(NewGameStartTest, ANetworkGameRefusesACommandDelayBelowThree) {
    World& w = m_.world();
    // The chat list is shared, and the count of exactly one line below needs it empty.
    ClearChatLines(ChatLines());
    // One below the least value a network game accepts.
    w.gameSetup.commandDelay = 2;  // the host's setup, the same on every machine
    w.lobbySettings.flags = LobbySettings::savedGameFlag;
    std::snprintf(w.lobbySettings.scenarioName, sizeof w.lobbySettings.scenarioName, "%s", "Game");
    m_.JoinNetworkGame(false, 2, 11);
    LaunchGame(nullptr);
    // The check comes before the load, so a launch that is refused does not touch the saved game.
    EXPECT_TRUE(launch_.loads.empty());
    EXPECT_EQ(launch_.ends, (std::vector<std::int32_t>{0}));
    ASSERT_EQ(ChatLines().Count(), 1);
    EXPECT_STREQ(StrGet(ChatLines().Head()->text), kShortCommandDelayNotice);
    ClearChatLines(ChatLines());

    // Alone there is no other machine to wait for, so the short delay is accepted and the launch
    // gets as far as the load.
    m_.stage().multiplayerGame = 0;  // the same setup plays alone
    LaunchGame(nullptr);
    EXPECT_EQ(launch_.loads, (std::vector<std::string>{"Game"}));
    SetGameLaunching(false);
    // Messages the two launches may have left in the queue must not reach later tests.
    TheWindowMessages().Clear();
}

// ---- Region groups ----

class MergeTest : public NewGameStartTest {
protected:
    // Enters a region under an id of the test's choice. The record, the index for the id and its
    // presence mark belong together, as the merge goes from an id to its record through these
    // tables.
    Region& AddById(int index, std::uint16_t id, std::uint32_t flags = 0) {
        World& w = m_.world();
        Region* r = NewRecord<Region>();
        r->regionId = id;
        r->regionFlags = flags;
        w.regionsByIndex[index] = r;
        w.gameSetup.regionIndexById[id] = std::uint16_t(index);
        w.gameSetup.regionPresentById[id] = 1;
        return *r;
    }
};

TEST_F(MergeTest, IncludedGroupsMergeInnermostFirstAndKeptRegionsStay) {
    World& w = m_.world();
    Region& a = AddById(10, 500);
    Region& b = AddById(11, 600);
    AddById(12, 700);
    Region& kept = AddById(13, 800, kRegionKeep);
    // Region 500 includes 600 and 800, and 600 includes 700, so there are two levels to merge.
    a.subRegionIds[0] = 600;
    a.subRegionIds[1] = 800;
    b.subRegionIds[0] = 700;
    MergeFlaggedRegions(w);
    // 700 must go into 600 before 600 goes into 500, otherwise the figures of 700 would not reach
    // 500. The kept region is absorbed as well.
    EXPECT_EQ(launch_.absorbed, (std::vector<std::string>{"600<700", "500<600", "500<800"}));
    // The merge leaves a chain (C names B's record, B names A's); handing out the slots then
    // points every merged id at its root's record.
    EXPECT_EQ(w.gameSetup.regionIndexById[600], 10);
    // 700 was merged into 600 and so would name the record at 11. Following the chain to its end
    // gives 10.
    EXPECT_EQ(w.gameSetup.regionIndexById[700], 10);
    // A kept region still has its own record after its figures were added to the group. It
    // remembers the group by `parentregion`.
    EXPECT_EQ(w.gameSetup.regionIndexById[800], 13);
    EXPECT_EQ(kept.parentregion, 500);
    // The list is emptied after the merge, so running it again finds nothing to absorb twice.
    EXPECT_EQ(a.subRegionIds[0], 0);
}

TEST_F(MergeTest, CyclesRepeatsAndMissingRecordsAreSkipped) {
    World& w = m_.world();
    Region& a = AddById(10, 500);
    Region& b = AddById(11, 600);
    a.subRegionIds[0] = 600;
    a.subRegionIds[1] = 600;     // listed twice
    a.subRegionIds[2] = 900;     // no record: would be the world organisation's
    a.subRegionIds[3] = 13000;   // outside the id table
    b.subRegionIds[0] = 500;     // includes its includer
    MergeFlaggedRegions(w);
    // Just the first mention of 600 counts. The second would add its figures twice, and the entry
    // that leads back to 500 would merge a region into itself.
    EXPECT_EQ(launch_.absorbed, (std::vector<std::string>{"500<600"}));
    EXPECT_EQ(w.gameSetup.regionIndexById[500], 10);
    // An id without a record has index 0, which is a real record. The id must be skipped by its
    // presence mark, not by its index.
    EXPECT_EQ(w.gameSetup.regionIndexById[900], 0);
}

// ---- Home bases of a first build ----

TEST_F(NewGameStartTest, FirstBuildHomeBasesTakeTheNearestOpenBaseOfEachKind) {
    World& w = m_.world();
    constexpr std::uint32_t kBarracks = 30;
    constexpr std::uint32_t kPort = 31;
    w.simulation.unitClassCount = 40;
    w.unitClasses[kBarracks].classFlags = UnitClass::ClassFlag::facility;
    w.unitClasses[kBarracks].classFlags2 = UnitClass::ClassFlag2::base;
    w.unitClasses[kPort].classFlags = UnitClass::ClassFlag::facility;
    // A port is a base of two kinds. It would also do as a land base, but both barracks lie nearer
    // to the capital.
    w.unitClasses[kPort].classFlags2 = UnitClass::ClassFlag2::base | UnitClass::ClassFlag2::navalBase;
    // The unit is queued after its owner and place are set, because the search for home bases goes
    // through these queues.
    const auto base = [&](std::uint32_t classId, int x, int y) {
        Unit* unit = NewRecord<Unit>();
        unit->classId = std::uint16_t(classId);
        unit->unitClass = classId;
        unit->unitFlags = kUnitFacility;
        unit->ownerSlot = 2;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        w.units.PushBack(unit);
        QueueUnitByState(w, *unit);
    };
    base(kBarracks, 8, 2);
    base(kBarracks, 2, 2);   // as near to the capital as the first: the earlier wins
    base(kPort, 9, 9);
    Region& r = m_.RegionAt(2);
    // The capital lies between the two barracks, 3 hexes from each, so their order in the list has
    // to decide.
    r.confirmedState.SetPackedCapital(HexCoord(5, 2).Packed());
    SetFirstBuildHomeBases(w);
    EXPECT_EQ(r.confirmedState.homeBases[0], HexCoord(8, 2).Packed());
    // Both states get the base, so that the first pending state does not take it away again.
    EXPECT_EQ(r.pendingState.homeBases[0], HexCoord(8, 2).Packed());
    // No base of the second kind exists, so the entry stays 0 and is not filled with a base of
    // another kind.
    EXPECT_EQ(r.confirmedState.homeBases[1], 0u);
    EXPECT_EQ(r.confirmedState.homeBases[2], HexCoord(9, 9).Packed());

    // Without a capital the first listed base; without any base, land takes the capital (none).
    Region& other = m_.RegionAt(3);
    for (Unit* unit : w.units) unit->ownerSlot = 3;
    // The queues were filled while region 2 owned the units. After the change of owner they are
    // emptied and filled again, or region 3 would have no bases to find.
    w.ClearUnitQueues();
    for (Unit* unit : w.units) QueueUnitByState(w, *unit);
    SetFirstBuildHomeBases(w);
    EXPECT_EQ(other.confirmedState.homeBases[0], HexCoord(8, 2).Packed());
    // Region 1 has neither a base nor a capital to fall back on.
    EXPECT_EQ(m_.RegionAt(1).confirmedState.homeBases[0], 0u);
}

TEST_F(NewGameStartTest, NoUnitsKeepsFacilitiesAnchorsAndCommandUnitsWithACleanTally) {
    World& w = m_.world();
    const auto add = [&](std::uint32_t classId, std::uint32_t flags, std::uint32_t flags2) {
        Unit* unit = NewRecord<Unit>();
        unit->classId = std::uint16_t(classId);
        unit->unitFlags = flags;
        unit->unitFlags2 = flags2;
        // Values other than 0, so that the clean tally of the kept units can be told from a fresh
        // record.
        unit->kills = 7;
        unit->tallyBits = 3;
        w.units.PushBack(unit);
        return unit;
    };
    Unit* facility = add(30, kUnitFacility, 0);
    Unit* anchor = add(31, 0, kUnitAnchor);
    // Kept for its class alone: both flag words are 0.
    Unit* command = add(kCommandUnitClass, 0, 0);
    Unit* troops = add(32, 0, 0);
    w.gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::nounits;
    StartNewGame();
    for (const Unit* kept : {facility, anchor, command}) {
        EXPECT_EQ(kept->kills, 0);
        EXPECT_EQ(kept->tallyBits, 0);
    }
    EXPECT_EQ(troops->kills, 7);  // destroyed, not tidied
}

// The start puts the screens in their neutral state, resets the marker defaults and the
// deferred calls, and starts the refresh timer after the game graphics, before the threads.
// The catch-up pass of the scenario events runs when a new game starts from a prepared world, not
// when a world built from its files starts one minute in, nor when a saved game goes on: an event
// left behind the minute counter (a condition that holds at once) fires only in the first case.
TEST_F(NewGameStartTest, OnlyANewGameFromAPreparedWorldCatchesUpOnItsEvents) {
    struct Case {
        std::int32_t hasGameImage;
        std::int32_t resume;
        bool caughtUp;
    };
    // The three cases differ from the first in one argument each, so either a resumed game or a
    // world without an image is enough to leave out the pass.
    for (const Case& c : {Case{1, 0, true}, Case{1, 1, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "image " << c.hasGameImage << " resume " << c.resume);
        World& w = m_.world();
        // All cases use the same world, so events and cursor are cleared before each. An event
        // that had fired in one case would spoil the next.
        ClearScenarioEvents(w.scenarioEvents);
        w.scenarioEventCursor.Reset();
        ScenarioEvent* event = NewRecord<ScenarioEvent>();
        event->eventId = 1;
        event->action = 45;
        event->intParams[0] = 10;  // holds at once
        // The region in slot 2, as the fixture numbers its regions from 100.
        event->subjectId = 102;
        w.scenarioEvents.PushBack(ScenarioEventNode::MakeFor(event));
        // The event lies behind minute 50, so the normal run through the minutes has passed it by
        // and just a catch-up pass can fire it.
        w.simulation.minute = 50;
        {
            ScopedGameFloatingPointMode fp;
            StartGameOn(w, c.hasGameImage, c.resume);
        }
        EXPECT_EQ(event->HasFired(), c.caughtUp);
    }
}

TEST_F(NewGameStartTest, TheInterfaceStartsNeutralAndTheTimerRunsBeforeTheThreads) {
    InterfaceState& ui = TheInterface();
    InterfaceState::StaticInit();
    HapScreen panelScreen;
    // Left in the list on purpose, so that the start has something to clear. The screen is a local
    // object, and its address must not stay queued after the test.
    ui.QueueDeferredCall(&panelScreen);
    ui.hotspotDefaults[1] = 6;  // the player's own choice stays
    TheOptions().overlayFlags |= Options::OverlayFlag::ovshowtagsset;
    StartNewGame();
    EXPECT_TRUE(ui.staticLists[0].IsEmpty());
    // Entry 1 keeps the player's 6 while the others take their default values.
    EXPECT_EQ(std::vector<std::uint32_t>(ui.hotspotDefaults, ui.hotspotDefaults + 5),
              (std::vector<std::uint32_t>{1, 6, 1, 8, 2}));
    EXPECT_FALSE(TheOptions().overlayFlags & Options::OverlayFlag::ovshowtagsset);
    EXPECT_EQ(launch_.steps, (std::vector<std::string>{"graphics", "timer"}));
    ASSERT_FALSE(starter_.started.empty());
    EXPECT_EQ(starter_.started.front(), "simulation");
    // The recorder's `tooltipMap` is null by default, so the lookup finds no layout. The start
    // goes on without one.
    EXPECT_EQ(TheGameUi().mapTooltipLayout, nullptr);  // no TOOLTIPMAP layout loaded
}

// A game starts with its own skin in use, whatever skin tech the game before it completed.
TEST_F(NewGameStartTest, TheSkinInUseIsTheNewGamesOwn) {
    // 0 shows that the old level is lowered too, 3 is taken as it is, and 200 is cut to the
    // largest level there is.
    for (const std::uint8_t mapgui : {std::uint8_t{0}, std::uint8_t{3}, std::uint8_t{200}}) {
        // Plays the part of the level the last game reached.
        SetInterfaceSkinLevel(7);
        m_.world().gameSetup.mapgui = mapgui;
        StartNewGame();
        EXPECT_EQ(InterfaceSkinLevel(), std::min<std::int32_t>(mapgui, kLargestInterfaceSkinLevel)) << int(mapgui);
    }
    SetInterfaceSkinLevel(0);
}

TEST_F(NewGameStartTest, TheMapAreaTakesItsToolTipsFromTheMapLayout) {
    GameUi& ui = TheGameUi();
    HapScreen layout;
    // From here on the recorder answers the name TOOLTIPMAP with this layout.
    launch_.tooltipMap = &layout;
    HapObject map(1);
    ui.mapAreaBox = &map;
    StartNewGame();
    EXPECT_EQ(ui.mapTooltipLayout, &layout);
    // The tip holds the layout's name instead of a text to show. The flag checked next is what
    // tells the two apart.
    EXPECT_STREQ(StrGet(map.ToolTip), "TOOLTIPMAP");
    EXPECT_TRUE(map.obFlags & kObjectTipsNameLayouts);
    // The interface outlives the test while `map` and `layout` do not, so both pointers are
    // cleared before they would dangle.
    ui.mapAreaBox = nullptr;
    ui.mapTooltipLayout = nullptr;
}

}  // namespace
}  // namespace vt
