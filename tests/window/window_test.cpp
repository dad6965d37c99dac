// The real program in a real X server: `vantorel` plays the runner's scripts through its own SDL
// window and writes shots of it, and one run is driven from outside with X input events. The
// pictures are compared with what the runner draws of the same screens.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/shown_texts.h"
#include "window/window_run.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// Bounds on each child (a sanitized program on the software GL renderer takes seconds to start).
constexpr seconds kScreenLimit{300};
constexpr seconds kWholeGameLimit{600};
constexpr seconds kToolLimit{30};
// Captures of the window in a row that show the same picture: over 3 s, longer than the splash
// holds a picture.
constexpr int kStillCaptures = 10;
// Pixels two pictures of one screen may differ by (the menu's frame, the whole window): the
// window's and the runner's GL draw the same pixels (none differ today); this leaves room for a
// pointer, and is below what one missing word makes.
constexpr std::int64_t kFrameDifference = 64;
constexpr std::int64_t kWindowDifference = 400;

// The main menu's places (tools/make_demo_data.py, menu_page): the menu at (312, 154), its title
// "Vantorel", and the eight entries from (392, 226), 46 pixels apart (their insides, within the
// border), New game first and Quit last.
constexpr PixelRect kMenuTitle{312, 162, 712, 190};
constexpr PixelRect kMenuFrame{312, 154, 712, 614};
constexpr int kMenuEntries = 8;
constexpr std::int32_t kMenuButtonX = 512;
constexpr std::int32_t kNewGameY = 244;
constexpr std::int32_t kQuitY = 566;
PixelRect MenuButton(int i) { return {396, 230 + 46 * i, 628, 258 + 46 * i}; }

// The game screen's places (game_root, title_bar): the game's name in the title bar (the bar
// centred at the top), the insides of the first and last buttons under the departments (Score,
// Objectives), the "Menu" button. The departments are left out (one of them may be open), and so
// is the map between the buttons.
constexpr PixelRect kTitleName{220, 2, 412, 26};
constexpr PixelRect kScoreButton{12, 268, 132, 284};
constexpr PixelRect kObjectivesButton{12, 444, 132, 460};
constexpr PixelRect kGameMenuButton{876, 36, 976, 62};
// The victory pop-up in the middle of the window.
constexpr PixelRect kVictoryPopup{322, 300, 702, 468};
// The entry under the pointer after the victory pop-up's "Main menu" (572, 443: Tutorials) and
// its tool-tip beside the pointer.
const std::vector<PixelRect> kUnderThePointer = {{392, 410, 632, 446}, {560, 400, 1024, 540}};
// The scenario lobby (scenario_lobby): its page and its Start button.
constexpr PixelRect kLobbyPage{212, 100, 812, 620};
constexpr PixelRect kLobbyStart{672, 580, 792, 608};

// The strokes of a word of four letters or more: an empty box has none.
constexpr std::int32_t kTextInk = 30;

// The runner's script `name` (tests/screens/scripts/).
std::string RunnerScript(const char* name) {
    return ReadFile(fs::path(VT_FIXTURES_DIR).parent_path() / "screens" / "scripts" / name);
}

// The script up to and including the line `last`.
std::string ScriptUntil(const std::string& script, const std::string& last) {
    const std::size_t at = script.find(last);
    EXPECT_NE(at, std::string::npos) << last;
    return at == std::string::npos ? script : script.substr(0, at + last.size()) + "\n";
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(XDisplay().empty()) << XServerError(); }

    // The shot shows the main menu the runner draws, with its text.
    void ExpectMainMenu(const RgbaImage& shot, const RgbaImage& runner, const char* what,
                        const std::vector<PixelRect>& masks = {}) {
        ASSERT_EQ(shot.width, 1024u) << what;
        ASSERT_EQ(shot.height, 768u) << what;
        EXPECT_GE(InkPixels(shot, kMenuTitle), kTextInk) << what << ": the title \"Vantorel\" is not drawn";
        for (int i = 0; i < kMenuEntries; ++i)
            EXPECT_GE(InkPixels(shot, MenuButton(i)), kTextInk) << what << ": button " << i << " has no label";
        std::vector<PixelRect> frameMasks;
        for (const PixelRect& m : masks)
            frameMasks.push_back({m.left - kMenuFrame.left, m.top - kMenuFrame.top, m.right - kMenuFrame.left,
                                  m.bottom - kMenuFrame.top});
        const PictureDifference frame = Compare(Cut(shot, kMenuFrame), Cut(runner, kMenuFrame), frameMasks);
        const PictureDifference whole = Compare(shot, runner, masks);
        std::cout << "[ figures  ] " << what << " against the runner: frame " << frame.Describe() << "; whole window "
                  << whole.Describe() << "\n";
        EXPECT_LE(frame.pixels, kFrameDifference) << what << ": the menu's frame " << frame.Describe();
        EXPECT_LE(whole.pixels, kWindowDifference) << what << ": the window " << whole.Describe();
    }

    // The shot shows the game screen (the title bar, the departments, the Menu button as the
    // runner draws them over its game) and no lobby.
    void ExpectGameScreen(const RgbaImage& shot, const RgbaImage& runnerGame, const RgbaImage& lobby,
                          const std::string& what) {
        ASSERT_EQ(shot.width, 1024u) << what;
        ASSERT_EQ(shot.height, 768u) << what;
        for (const PixelRect& place : {kTitleName, kScoreButton, kObjectivesButton, kGameMenuButton}) {
            const PictureDifference d = Compare(Cut(shot, place), Cut(runnerGame, place));
            EXPECT_LE(d.pixels, d.compared / 50)
                << what << ": the game screen's (" << place.left << ", " << place.top << ") " << d.Describe();
        }
        EXPECT_GE(InkPixels(shot, kTitleName), kTextInk) << what << ": the title bar has no name";
        const PictureDifference start = Compare(Cut(shot, kLobbyStart), Cut(lobby, kLobbyStart));
        EXPECT_GT(start.pixels, start.compared / 4) << what << ": the lobby's Start button is still shown";
    }
};

// The main menu a player meets: every word drawn, as the runner draws the same screen.
TEST_F(WindowTest, MainMenuShowsTheRunnersMenuWithItsText) {
    WindowRun run;
    const fs::path script = run.WriteScript("menu.txt", "frames 10\nshot menu.png\n");
    const ChildResult game = run.PlayScript(script, kScreenLimit);
    ASSERT_EQ(game.exitCode, 0) << game.Describe("vantorel -script");
    ExpectMainMenu(run.Shot("menu.png"), RunnerMainMenu(run), "the main menu");
}

// Each scenario of the demo's lobby, chosen by a click on its row, launched by Start: the
// game's screens replace the lobby.
struct LobbyScenario {
    const char* name;
    std::int32_t rowY;  // the row's middle in the lobby's scenario list
};
void PrintTo(const LobbyScenario& scenario, std::ostream* out) { *out << scenario.name; }

class ScenarioLaunchTest : public WindowTest, public ::testing::WithParamInterface<LobbyScenario> {};

TEST_P(ScenarioLaunchTest, StartReachesTheGameScreen) {
    const LobbyScenario scenario = GetParam();
    const std::string name = scenario.name;
    WindowRun run;
    auto choice = [&](const std::string& shot) {
        std::ostringstream text;
        text << "click " << kMenuButtonX << " " << kNewGameY << "\nframes 2\nclick 381 " << scenario.rowY
             << "\nframes 2\nshot " << shot << "\n";
        return text.str();
    };
    const ChildResult game = run.PlayScript(
        run.WriteScript("launch.txt", choice("chosen.png") + "click 732 594\nframes 10\nshot game.png\n"), kScreenLimit);
    ASSERT_EQ(game.exitCode, 0) << game.Describe("vantorel -script");
    // The runner's lobby after the same clicks, and its game screen of the scenario.
    const ChildResult lobby = run.RunSim({"--menu", "--input", run.WriteScript("choice.txt", choice("runner-chosen.png")).string(),
                                          "--shots", run.Shots().string()},
                                         kScreenLimit);
    ASSERT_EQ(lobby.exitCode, 0) << lobby.Describe("vantorel-sim --menu --input");
    const ChildResult sim = run.RunSim({"--scenario", name, "--render", (run.Shots() / "runner.png").string()},
                                       kScreenLimit);
    ASSERT_EQ(sim.exitCode, 0) << sim.Describe("vantorel-sim --render");

    const RgbaImage chosen = run.Shot("chosen.png", name + "-chosen.png");
    const PictureDifference page =
        Compare(Cut(chosen, kLobbyPage), Cut(run.Shot("runner-chosen.png", name + "-runner-chosen.png"), kLobbyPage));
    EXPECT_LE(page.pixels, kFrameDifference) << name << ": the lobby with the scenario chosen " << page.Describe();
    ExpectGameScreen(run.Shot("game.png", name + "-game.png"), run.Shot("runner.png", name + "-runner.png"), chosen,
                     name);
}

INSTANTIATE_TEST_SUITE_P(DemoLobby, ScenarioLaunchTest,
                         ::testing::Values(LobbyScenario{"Brennoch", 165}, LobbyScenario{"Solvane", 177},
                                           LobbyScenario{"SolvaneImage", 189}, LobbyScenario{"SolvaneSprint", 201}),
                         [](const ::testing::TestParamInfo<LobbyScenario>& info) { return std::string(info.param.name); });

// The runner's whole game played in the window: the lobby, a launch, orders, a save under a typed
// name and its load, days to the victory, back to the main menu, and Quit.
TEST_F(WindowTest, WholeGameFromTheMainMenuToTheVictoryAndQuit) {
    WindowRun run;
    const std::string script = ScriptUntil(RunnerScript("whole_game.txt"), "shot whole-menu.png") +
                               "# The main menu's Quit ends the program.\nclick " + std::to_string(kMenuButtonX) + " " +
                               std::to_string(kQuitY) + "\nframes 1\n";
    const ChildResult game = run.PlayScript(run.WriteScript("whole_game.txt", script), kWholeGameLimit);
    ASSERT_EQ(game.exitCode, 0) << game.Describe("vantorel -script");

    const RgbaImage lobby = run.Shot("whole-chosen.png");
    const ChildResult sim =
        run.RunSim({"--scenario", "SolvaneSprint", "--render", (run.Shots() / "runner.png").string()}, kScreenLimit);
    ASSERT_EQ(sim.exitCode, 0) << sim.Describe("vantorel-sim --render");
    const RgbaImage runnerGame = run.Shot("runner.png", "whole-runner.png");
    ExpectGameScreen(run.Shot("whole-launched.png"), runnerGame, lobby, "the launched game");
    ExpectGameScreen(run.Shot("whole-loaded.png"), runnerGame, lobby, "the loaded game");
    // The save went into the player's documents folder under the typed name.
    bool saved = false;
    for (const auto& entry : fs::recursive_directory_iterator(run.Folder() / "home"))
        saved = saved || entry.path().filename().string().starts_with("WHOLEGAME");
    EXPECT_TRUE(saved) << "no saved game WHOLEGAME under the run's home folder";
    // The game's end: the victory pop-up over the game, then the main menu again.
    const RgbaImage ended = run.Shot("whole-ended.png");
    const RgbaImage beforeEnd = run.Shot("whole-loaded.png");
    const PictureDifference popup = Compare(Cut(ended, kVictoryPopup), Cut(beforeEnd, kVictoryPopup));
    EXPECT_GT(popup.pixels, popup.compared / 4) << "no victory pop-up in the middle of the window";
    EXPECT_GE(InkPixels(ended, {322, 300, 702, 326}), kTextInk) << "the victory pop-up has no title";
    ExpectMainMenu(run.Shot("whole-menu.png"), RunnerMainMenu(run), "the main menu after the game", kUnderThePointer);
}

// The State department and the score pop-up played in the window from the main menu
// (state_department.txt): each page shows its nation's names and figures, a control changed on a
// page shows its new setting a day later, and the score rows carry a name and a figure.
TEST_F(WindowTest, StateDepartmentAndScorePopupShowNamesAndTakeTheirSettings) {
    WindowRun run;
    const std::string launch = "click " + std::to_string(kMenuButtonX) + " " + std::to_string(kNewGameY) +
                               "\nframes 2\nclick 381 177\nframes 2\nclick 732 594\nframes 10\n";
    const ChildResult game =
        run.PlayScript(run.WriteScript("state.txt", launch + RunnerScript("state_department.txt")), kWholeGameLimit);
    ASSERT_EQ(game.exitCode, 0) << game.Describe("vantorel -script");
    auto texts = [&](const char* name) { return sim_tool::ReadShownTexts(run.Shots() / name); };
    auto text = [](const sim_tool::ShownTexts& t, const char* name) {
        const sim_tool::ShownText* found = t.Find(name);
        EXPECT_TRUE(found) << name << " is not shown";
        return found ? found->text : std::string();
    };

    // Government: the nation's name, its leader, and the DEFCON level's word (never the caption
    // of a level out of reach).
    const sim_tool::ShownTexts government = texts("state-government.txt");
    const std::string own = text(government, "STANAME");
    EXPECT_FALSE(own.empty()) << "the nation has no name";
    EXPECT_EQ(text(government, "STALEADERL"), "Leader");
    const std::string defcon = text(government, "STADEFCONW");
    EXPECT_TRUE(defcon == "Peace" || defcon == "Watch" || defcon == "Alert" || defcon == "Mobilised" || defcon == "War")
        << defcon;
    // A DEFCON button posts its level: the page shows it from the pending copy at once.
    EXPECT_EQ(text(texts("state-defcon.txt"), "STADEFCONW"), "Mobilised");
    // Conscription lit a day after its click (its code shows the region's policy, which would put
    // the box out again had the command not taken).
    const RgbaImage before = run.Shot("state-government.png");
    const RgbaImage after = run.Shot("state-government-day.png");
    const PixelRect conscription{620, 396, 780, 412};
    EXPECT_GT(Compare(Cut(after, conscription), Cut(before, conscription)).pixels, 200)
        << "conscription was not switched on";

    // Relations: the arrow chose another nation, named, with its own leader.
    const sim_tool::ShownTexts relations = texts("state-relations.txt");
    const std::string chosen = text(relations, "STARELNAME");
    EXPECT_FALSE(chosen.empty());
    EXPECT_NE(chosen, own) << "the arrow left the player's own nation chosen";
    const std::string leader = text(relations, "STARELLEADER");
    EXPECT_FALSE(leader.empty());
    EXPECT_NE(leader, text(government, "STALEADER")) << "another nation is led by the player";

    // Nations: the rows of the continent opened carry the nations' names (list rows are drawn,
    // not written with the texts); covert activity towards the chosen one lit at "Low" a day later.
    constexpr PixelRect kOpenedNationNames{630, 208, 810, 266};
    EXPECT_GE(InkPixels(run.Shot("state-nations.png"), kOpenedNationNames), 3 * kTextInk)
        << "the nation list's rows have no names";
    const PixelRect covertLow{808, 374, 866, 392};
    EXPECT_GT(Compare(Cut(run.Shot("state-nations-day.png"), covertLow), Cut(run.Shot("state-nations.png"), covertLow))
                  .pixels,
              200)
        << "the covert activity setting did not change";

    // Policies: the land units' automatic builds lit at "Some" a day later (its code shows the
    // executed setting).
    const PixelRect landBuildsSome{768, 170, 806, 188};
    EXPECT_GT(Compare(Cut(run.Shot("state-policies-day.png"), landBuildsSome),
                      Cut(run.Shot("state-policies.png"), landBuildsSome))
                  .pixels,
              200)
        << "the automatic builds' setting did not change";

    // The score pop-up: the economy tab's header (the word of the column it sorts by) once its tab
    // is clicked; the rows carry the nations' names and their figures, on both tabs.
    EXPECT_EQ(text(texts("score-economy.txt"), "SCOH2FIGT"), "GDP per person");
    constexpr PixelRect kScoreNames{280, 264, 540, 370};
    constexpr PixelRect kScoreFigures{600, 264, 772, 370};
    for (const char* shot : {"score-overall.png", "score-economy.png"}) {
        const RgbaImage score = run.Shot(shot);
        EXPECT_GE(InkPixels(score, kScoreNames), 4 * kTextInk) << shot << ": the score rows have no names";
        EXPECT_GE(InkPixels(score, kScoreFigures), 4 * kTextInk) << shot << ": the score rows have no figures";
    }
}

// The game's speed through the game menu (F10): its "Speed..." list names the six levels, the
// fastest chosen runs the game, and the date beside the title bar moves on; the speed control's
// pause button lets go and its sixth level lights up.
TEST_F(WindowTest, GameMenuSpeedListRunsTheGameAndTheDateMovesOn) {
    WindowRun run;
    std::ostringstream script;
    script << "click " << kMenuButtonX << " " << kNewGameY << "\nframes 2\nclick 381 177\nframes 2\n"
           << "click 732 594\nframes 10\ntexts before.txt\nshot speed-before.png\n"
           // The menu, its speed list opened over the "Speed..." button.
           << "key F10\nframes 5\ntexts menu.txt\nclick 632 332\nframes 5\nshot speed-list.png\n"
           // The top row, the fastest; then long enough for days to pass at it.
           << "click 630 208\nframes 120\ntexts after.txt\nshot speed-after.png\n";
    const ChildResult game = run.PlayScript(run.WriteScript("speed.txt", script.str()), kScreenLimit);
    ASSERT_EQ(game.exitCode, 0) << game.Describe("vantorel -script");

    using sim_tool::ReadShownTexts;
    const auto before = ReadShownTexts(run.Shots() / "before.txt");
    const auto menu = ReadShownTexts(run.Shots() / "menu.txt");
    const auto after = ReadShownTexts(run.Shots() / "after.txt");
    const auto* dateBefore = before.Find("GAMDATE");
    const auto* dateAfter = after.Find("GAMDATE");
    ASSERT_TRUE(dateBefore && dateAfter) << "the game screen shows its date";
    EXPECT_TRUE(dateBefore->shown);
    EXPECT_EQ(dateBefore->text, "Apr 1, 2031");
    EXPECT_NE(dateAfter->text, dateBefore->text) << "the date stood still at the fastest speed";
    const auto* scenario = menu.Find("ESCSCEN");
    ASSERT_NE(scenario, nullptr) << "F10 opens the game menu on its first page";
    EXPECT_EQ(scenario->text, "Solvane");

    // The list's six rows carry the levels' names over the menu; after the choice the sixth level
    // of the speed control is lit where it was not.
    const RgbaImage listed = run.Shot("speed-list.png");
    EXPECT_GE(InkPixels(listed, {574, 190, 690, 320}), 6 * kTextInk) << "the speed list's rows have no names";
    const RgbaImage first = run.Shot("speed-before.png");
    const RgbaImage last = run.Shot("speed-after.png");
    const PixelRect sixth{852, 38, 866, 60};
    const PictureDifference lit = Compare(Cut(first, sixth), Cut(last, sixth));
    EXPECT_GT(lit.pixels, lit.compared / 4) << "the sixth speed level is not lit";
}

// A department's pages played in the window from the main menu: the lobby's Solvane launched,
// then the department's script (tests/screens/scripts/), which opens every page and pop-up,
// changes each control once and lets a day pass. The runner's tests check the game's figures
// after the same steps; here the shots show them: each figure a change posts is redrawn in the
// window, and the values the pages must show are drawn.
struct PagesInk {
    const char* shot;
    PixelRect where;
    const char* what;
};
struct PagesChange {
    const char* before;
    const char* after;
    PixelRect where;
    const char* what;
};
struct DepartmentPages {
    const char* name;
    const char* script;
    std::vector<PagesInk> ink;
    std::vector<PagesChange> changes;
};
void PrintTo(const DepartmentPages& pages, std::ostream* out) { *out << pages.name; }

// The strokes of a short figure ("5 %").
constexpr std::int32_t kFigureInk = 10;

class EconomyPagesTest : public WindowTest, public ::testing::WithParamInterface<DepartmentPages> {};

TEST_P(EconomyPagesTest, EveryControlChangesWhatThePageShows) {
    const DepartmentPages& pages = GetParam();
    WindowRun run;
    std::ostringstream script;
    script << "click " << kMenuButtonX << " " << kNewGameY << "\nframes 2\nclick 381 177\nframes 2\nclick 732 594\n"
           << "frames 10\n"
           << RunnerScript(pages.script);
    const ChildResult game = run.PlayScript(run.WriteScript(pages.script, script.str()), kWholeGameLimit);
    ASSERT_EQ(game.exitCode, 0) << game.Describe("vantorel -script");
    auto shot = [&](const char* name) { return run.Shot(name, std::string(pages.name) + "-" + name); };
    for (const PagesInk& ink : pages.ink)
        EXPECT_GE(InkPixels(shot(ink.shot), ink.where), kFigureInk) << ink.shot << ": " << ink.what << " is not drawn";
    for (const PagesChange& change : pages.changes) {
        const PictureDifference d = Compare(Cut(shot(change.before), change.where), Cut(shot(change.after), change.where));
        EXPECT_GT(d.pixels, 0) << change.before << " to " << change.after << ": " << change.what << " did not change";
    }
}

// Places on the screen: the department panel at (596, 80), its pages at (596, 140).
INSTANTIATE_TEST_SUITE_P(
    EconomyDepartments, EconomyPagesTest,
    ::testing::Values(
        DepartmentPages{"Treasury",
                        "budget_controls.txt",
                        {{"budget-taxes.png", {754, 150, 848, 166}, "the overall tax rate"},
                         {"budget-spending.png", {746, 362, 948, 378}, "the salaries"}},
                        {{"budget-taxes.png", "budget-tax-raised.png", {754, 198, 848, 214}, "the low-income rate"},
                         {"budget-spending.png", "budget-operations.png", {604, 422, 1008, 436}, "the operations slider"},
                         {"budget-operations.png", "budget-salaries-raised.png", {746, 362, 948, 378}, "the salaries"},
                         {"budget-taxes-again.png", "budget-overall-raised.png", {754, 150, 848, 166},
                          "the overall rate"},
                         {"budget-overall-raised.png", "budget-overall-slid.png", {754, 222, 848, 238},
                          "the middle-income rate"},
                         {"budget-overall-page.png", "budget-tax-page.png", {612, 462, 996, 478},
                          "the tax page's category"},
                         {"budget-bonds.png", "budget-bond-daily.png", {606, 450, 730, 470},
                          "the daily figures' box"}}},
        DepartmentPages{"Production",
                        "production_pages.txt",
                        {{"pro-trade.png", {644, 140, 836, 164}, "the product's name"},
                         {"pro-trade.png", {624, 422, 726, 438}, "the list's product name"},
                         {"pro-switch.png", {844, 152, 936, 168}, "the switch's \"On\""}},
                        {{"pro-trade.png", "pro-sliders.png", {716, 188, 792, 204}, "the sale share"},
                         {"pro-share-raised.png", "pro-product.png", {644, 140, 836, 164}, "the product's name"},
                         {"pro-automation.png", "pro-switch.png", {844, 152, 936, 168}, "the build switch"}}},
        DepartmentPages{"Research",
                        "research_pages.txt",
                        {{"res-spending.png", {754, 146, 848, 162}, "the basic research budget"},
                         {"res-tech-chosen.png", {806, 174, 1000, 190}, "the technology's name"},
                         {"res-popup.png", {338, 183, 492, 199}, "the pop-up's technology"}},
                        {{"res-spending.png", "res-budgets.png", {604, 202, 1008, 214}, "the applied research slider"},
                         {"res-tab.png", "res-tab-queued.png", {612, 254, 1000, 280}, "the research projects"},
                         {"res-techs.png", "res-tech-chosen.png", {806, 174, 1000, 190}, "the chosen technology"},
                         {"res-tech-chosen.png", "res-queued.png", {612, 424, 1000, 470}, "the project list"}}}),
    [](const ::testing::TestParamInfo<DepartmentPages>& info) { return std::string(info.param.name); });

// The ordinary X input path: xdotool sends real pointer events through the X server to the
// program's window (no script), which shows the main menu and closes with exit 0 when its Quit
// button is clicked.
TEST_F(WindowTest, QuitClickedThroughTheXServerEndsTheProgram) {
    WindowRun run;
    const RgbaImage runner = RunnerMainMenu(run);
    const std::unique_ptr<ChildProcess> game = run.StartGame({});
    ASSERT_TRUE(game->Started());

    const ChildResult search = run.RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Vantorel$"},
                                             kScreenLimit);
    ASSERT_EQ(search.exitCode, 0) << search.Describe("xdotool search") << "\n" << game->Output();
    const std::string window = search.output.substr(0, search.output.find('\n'));

    // The X server's picture of the window, taken until it shows the runner's main menu, or until
    // it stays the same over more than the splash's longest hold (a menu drawn wrong): a bounded
    // poll.
    auto capture = [&](const std::string& name) {
        const ChildResult shot = run.RunTool(
            {"/usr/bin/import", "-window", window, "png:" + (run.Shots() / name).string()}, kToolLimit);
        EXPECT_EQ(shot.exitCode, 0) << shot.Describe("import");
        RgbaImage image;
        LoadPngFile(run.Shots() / name, image);
        return image;
    };
    RgbaImage menu;
    int unchanged = 0;
    const auto until = std::chrono::steady_clock::now() + kScreenLimit;
    while (unchanged < kStillCaptures && game->Running() && std::chrono::steady_clock::now() < until) {
        RgbaImage next = capture("x-menu.png");
        if (next.width == runner.width && next.height == runner.height && Compare(next, runner).pixels == 0) break;
        unchanged = next.width > 0 && Compare(next, menu).pixels == 0 ? unchanged + 1 : 0;
        menu = std::move(next);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ExpectMainMenu(run.Shot("x-menu.png"), runner, "the X server's picture of the main menu");

    // The pointer onto Quit, then its click, as X events.
    const ChildResult click = run.RunTool({"/usr/bin/xdotool", "mousemove", "--window", window, std::to_string(kMenuButtonX),
                                           std::to_string(kQuitY), "click", "1"},
                                          kToolLimit);
    ASSERT_EQ(click.exitCode, 0) << click.Describe("xdotool click");
    const ChildResult end = game->Wait(kScreenLimit);
    EXPECT_EQ(end.exitCode, 0) << end.Describe("vantorel");
}

}  // namespace
}  // namespace vt::test
