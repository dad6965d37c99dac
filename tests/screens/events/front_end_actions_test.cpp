// The front end's actions: the return to the main menu, the console entry, the lobby's choices and
// launches, quitting and the map editor's file buttons, each through the event frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "regions/region.h"
#include "screens/actions/front_end_actions.h"
#include "screens/game_ui.h"
#include "shell/app_settings.h"
#include "shell/game_launch.h"
#include "shell/lobby.h"
#include "shell/lobby_settings.h"
#include "shell/window_messages.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "support/log_capture.h"
#include "world/game_setup.h"
#include "world/record_heap.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// What the actions asked of the whole program, in order.
class RecordingFrontEnd : public FrontEndActionServices {
public:
    // Each entry holds the call and its argument where it has one, so EndGame(0) reads "end 0".
    // Tests compare the whole list, which checks the order and the absence of other calls at once.
    std::vector<std::string> calls;
    // Runs inside the service call itself, so a test can look at the program's state at that very
    // moment instead of after the click. It may be empty.
    std::function<void(const std::string&)> onCall;
    // The call is stored before the hook runs, so a hook already finds it at the end of `calls`.
    void Note(const std::string& call) {
        calls.push_back(call);
        if (onCall) onCall(call);
    }
    void DrawFrame() override { Note("frame"); }
    void CloseNetStage() override { Note("net close"); }
    void InitNetStage() override { Note("net init"); }
    void EndGame(std::int32_t how) override { Note("end " + std::to_string(how)); }
    void StopGame() override { Note("stop"); }
    void StartEditorGame() override { Note("start"); }
};

// The lobby's load: counted, and the loaded name given to the World as a load would.
class CountingLobbyLoads : public SystemMessageServices {
public:
    std::vector<std::string> loads;
    // The lobby's name is noted as it stood when the load was asked for, then copied into the
    // World's texts. TearDown clears those texts, so a name loaded by one test does not reach the
    // next.
    std::int32_t LoadLobbyScenario() override {
        World& world = TheWorld();
        loads.push_back(world.lobbySettings.scenarioName);
        StrSet(world.scenarioTexts.name, world.lobbySettings.scenarioName);
        return 0;
    }
};

class RecordingLaunch : public LaunchServices {
public:
    std::vector<std::int32_t> ends;
    void EndGame(std::int32_t how) override { ends.push_back(how); }
    void ReportLaunchFailure(const char*, const char* why, bool) override { failures.push_back(why); }
    std::vector<std::string> failures;
};

// Keeps the layout names only. Music, scenario selection and waiting do nothing, so a lobby can be
// entered without sound or delay.
class RecordingLobby : public LobbyServices {
public:
    std::vector<std::string> shown;
    void PlayMenuMusic() override {}
    void SelectScenario(const char*, std::uint32_t) override {}
    void ShowLayout(const char* name) override { shown.push_back(name); }
    void WaitAWhile() override {}
};

// The close requests posted to the main window since the last call.
int TakeCloseRequests() {
    // The loop takes every waiting message and counts only the close requests, so the queue is
    // empty afterwards. A second call returns 0 unless something was posted in between.
    int closes = 0;
    for (WindowMessage m; TheWindowMessages().TryTake(m);) closes += m.message == kWmClose;
    return closes;
}

// Registers the quit, menu and lobby actions on the harness's tables and puts recorders in place
// of the program's services. The state these actions change is global, so SetUp starts it from
// known values and TearDown puts it back.
class FrontEndActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterQuitActions(Tables());
        RegisterMenuActions(Tables());
        RegisterLobbyActions(Tables());
        scopedFrontEnd_ = std::make_unique<ScopedFrontEndActionServices>(frontEnd);
        scopedLoads_ = std::make_unique<ScopedSystemMessageServices>(loads);
        TheWindowMessages().Clear();
        TheLobbyChoices() = LobbyChoices{};
        world().lobbySettings = LobbySettings{};
        world().saveNameBuffer[0] = '\0';
        // The menu actions write `activeRoot`, and the tests compare it with the two backdrop
        // layers. The real pointers are kept here and two boxes of the test's own stand in for
        // them.
        GameUi& ui = TheGameUi();
        savedLayers_[0] = ui.backdropLayer1;
        savedLayers_[1] = ui.backdropLayer2;
        savedLayers_[2] = ui.activeRoot;
        layer1_ = CreateHapObject(kBoxType);
        layer2_ = CreateHapObject(kBoxType);
        ui.backdropLayer1 = layer1_;
        ui.backdropLayer2 = layer2_;
        SetGameUiMode(kGameUiMenus);
    }
    // The saved layer pointers go back before the two boxes are deleted, so the global GameUi does
    // not point at freed objects. The scoped services are dropped in the reverse order of their
    // making, before the harness itself is taken down.
    void TearDown() override {
        NetStage& stage = TheNetStage();
        stage.multiplayerGame = 0;
        stage.isHost = 0;
        GameUi& ui = TheGameUi();
        ui.backdropLayer1 = savedLayers_[0];
        ui.backdropLayer2 = savedLayers_[1];
        ui.activeRoot = savedLayers_[2];
        delete layer1_;
        delete layer2_;
        // Set by the test that saves without backups; left on, it would stop the backups that the
        // other editor tests expect.
        TheAppSettings().SetFlag(AppSettings::SettingFlag::MapeditNoAutoBackup, false);
        SetGameUiMode(kGameUiMenus);
        TheWindowMessages().Clear();
        TheLobbyChoices() = LobbyChoices{};
        world().scenarioTexts.Clear();
        scopedLoads_.reset();
        scopedFrontEnd_.reset();
        EventHarness::TearDown();
    }

    // `ownsXp` is handed to AddObject apart from the text, so a test can give an object a layout
    // name that it does not own.
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, const char* xp = nullptr, bool ownsXp = false) {
        ObjectFields f;
        f.type = kBoxType;
        f.action = action;
        f.udef = udef;
        f.xp = xp;
        return AddObject(f, nullptr, ownsXp);
    }
    // An object whose value is `value` (a group object reports its value word).
    HapObject* Valued(std::int32_t action, std::int32_t value) {
        ObjectFields f;
        f.type = kBoxType;
        f.action = action;
        f.flags = ObFlag::OBF_GROUP;
        HapObject* o = AddObject(f);
        o->value = value;
        return o;
    }
    // A list row as the tests write it. An `id` of 0 is what Choose takes for no row, and `value`
    // is the row's own number, such as the 1 that marks a saved game row in the saves list.
    struct Row {
        std::int32_t id;
        const char* file;
        std::int32_t value;
    };
    OBLISTBOX* List(std::int32_t action, const std::vector<Row>& rows) {
        ObjectFields f;
        f.type = kHapTypeListBox;
        f.action = action;
        // The cast relies on the type set above: AddObject must build a list box for
        // kHapTypeListBox.
        auto* list = static_cast<OBLISTBOX*>(AddObject(f));
        for (const Row& r : rows) list->AddTextRow(r.file, r.id, r.value, 0, false, true, true, r.file);
        return list;
    }
    // The list's row `id` chosen (0: none), then the change event.
    EventRecord Choose(OBLISTBOX* list, std::int32_t id) {
        // Clearing first matters for an id of 0: without it the row chosen before would still be
        // selected when the change event is sent.
        list->ClearSelection();
        if (id) list->SelectRowById(id, false, false, false);
        return Change(list);
    }

    // Both recorders are declared before the scoped pointers that install them. Members are
    // destroyed in reverse order, so the recorders outlive their registration.
    RecordingFrontEnd frontEnd;
    CountingLobbyLoads loads;

private:
    std::unique_ptr<ScopedFrontEndActionServices> scopedFrontEnd_;
    std::unique_ptr<ScopedSystemMessageServices> scopedLoads_;
    HapObject* layer1_ = nullptr;
    HapObject* layer2_ = nullptr;
    HapObject* savedLayers_[3] = {};
};

// ---- The main menu, the console entry, the remembered row ----

TEST_F(FrontEndActionsTest, LeavingALobbyResetsTheSetupAndLeavingANetworkGameRenewsTheStage) {
    struct Case {
        std::int32_t udef;
        bool ownsXp;
        bool setupReset;
        std::vector<std::string> calls;
        std::vector<std::string> shown;
    };
    // Two independent switches are crossed here. `udef` decides between the setup reset (0) and
    // the renewal of the network stage (1); owning the text decides whether a second layout
    // follows "FRAME". The third case, 1 and owned, therefore expects the close and init calls and
    // both "FRAME" and "LOB".
    const Case cases[] = {
        {0, false, true, {}, {"FRAME"}},
        {1, false, false, {"net close", "net init"}, {"FRAME"}},
        {1, true, false, {"net close", "net init"}, {"FRAME", "LOB"}},
        {0, true, true, {}, {"FRAME", "LOB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.udef) + (c.ownsXp ? " owned" : ""));
        frontEnd.calls.clear();
        // 999 is a marker: any other value after the click means that the setup was reset.
        world().gameSetup.commandDelay = 999;
        // Set for every case, so that a `udef` of 0 is seen to leave the flag alone and a `udef`
        // of 1 to clear it.
        TheNetStage().multiplayerGame = 1;
        // Every case passes the name "LOB", yet it is shown only where the object owns it.
        HapObject* o = Button(0x4ED, c.udef, "LOB", c.ownsXp);
        const EventRecord r = Click(o);
        EXPECT_EQ(world().gameSetup.commandDelay != 999, c.setupReset);
        EXPECT_EQ(frontEnd.calls, c.calls);
        EXPECT_EQ(TheNetStage().multiplayerGame != 0, !c.udef) << "only a network game's return ends it";
        EXPECT_EQ(r.shown, c.shown);
        // Only an owned layout gives a second entry, and that one is shown with the button's
        // `udef` as its mode.
        if (c.shown.size() == 2) {
            EXPECT_EQ(Services().shown[1].mode, c.udef);
        }
        GameUi& ui = TheGameUi();
        EXPECT_EQ(ui.activeRoot, c.udef ? ui.backdropLayer1 : ui.backdropLayer2);
        EXPECT_TRUE(r.refreshed);
    }
}

TEST_F(FrontEndActionsTest, TheConsoleEntryIsEmptiedWhateverTheLineWas) {
    // An empty line, an unknown command and a line of blanks: the entry is emptied in each case,
    // not only after a command that was carried out.
    for (const char* line : {"", "no such command", "   "}) {
        SCOPED_TRACE(line);
        ObjectFields f;
        f.type = kHapTypeString;
        f.action = 0x45C;
        auto* entry = static_cast<OBSTRING*>(AddObject(f));
        entry->SetOwnedText(line);
        Click(entry);
        EXPECT_STREQ(entry->GetText(), "");
    }
    // On an object without text the line does nothing at all.
    EXPECT_TRUE(Click(Button(0x45C)).refreshed);
}

TEST_F(FrontEndActionsTest, TheRememberedRowFollowsTheListsChoice) {
    OBLISTBOX* list = List(0x3AC, {{7, "a", 0}, {9, "b", 0}});
    // This field names the entry of `panelSelection` that the list writes. With 4 here, entry 4
    // goes from 7 to 7, then 9, then 0 as rows 7, 9 and none are chosen.
    list->obUdefxc[3] = 4;
    InterfaceState& ui = TheInterface();
    ui.panelSelection[4] = 7;
    Choose(list, 7);
    EXPECT_EQ(ui.panelSelection[4], 7) << "the row already remembered";
    Choose(list, 9);
    EXPECT_EQ(ui.panelSelection[4], 9);
    Choose(list, 0);
    EXPECT_EQ(ui.panelSelection[4], 0);
    // Not a list box: nothing.
    ui.panelSelection[0] = 5;
    Change(Button(0x3AC));
    EXPECT_EQ(ui.panelSelection[0], 5);
}

// ---- The lobby ----

TEST_F(FrontEndActionsTest, ASecondChoiceOfTheSameScenarioLoadsItOnlyAfterTheListKindChanged) {
    OBLISTBOX* scenarios = List(0x5FE, {{1, "Solvane", 0}, {2, "Other", 0}, {3, "", 0}});
    HapObject* kind = Valued(0x5E7, 0);
    // Two choices of row 1 give a single load, since the second one names the scenario that is
    // already loaded.
    Choose(scenarios, 1);
    Choose(scenarios, 1);
    EXPECT_EQ(loads.loads, std::vector<std::string>{"Solvane"});
    Choose(scenarios, 3);  // a row without a file name
    Choose(scenarios, 0);
    EXPECT_EQ(loads.loads.size(), 1u);

    // The kind goes to 1 and back to 0. The second step is a change too, because the page was 1 by
    // then, so the reload flag is still set although the list ends on the kind it began with.
    kind->value = 1;
    EXPECT_EQ(Change(kind).changes, (std::vector<std::string>{"stateWord: 0 -> 256", "lobbyPage: 0 -> 1"}));
    kind->value = 0;
    Change(kind);
    EXPECT_TRUE(world().lobbySettings.flags & LobbySettings::forceReloadFlag);
    // The name is the one already loaded, so only the flag can bring about this second load. The
    // load uses the flag up, and the next choice of the same row would be ignored again.
    Choose(scenarios, 1);
    EXPECT_EQ(loads.loads, (std::vector<std::string>{"Solvane", "Solvane"}));
    EXPECT_FALSE(world().lobbySettings.flags & LobbySettings::forceReloadFlag);
    // The same kind again is no change.
    Change(kind);
    EXPECT_FALSE(world().lobbySettings.flags & LobbySettings::forceReloadFlag);
    // A different name loads without any flag.
    Choose(scenarios, 2);
    EXPECT_EQ(loads.loads.back(), "Other");
}

TEST_F(FrontEndActionsTest, ASavedGameRowFillsTheNameBufferAndOnlyTheHostSendsItOnce) {
    // Longer than the name buffer takes: of the 120 characters the first 99 are kept, followed by
    // the terminator.
    const std::string longName(120, 'x');
    OBLISTBOX* saves = List(0x5F3, {{1, "Autumn", 1}, {2, longName.c_str(), 0}});
    Choose(saves, 1);
    EXPECT_STREQ(world().saveNameBuffer, "Autumn");
    // The flag follows the row's value: row 1 has value 1 and sets it, row 2 has value 0 and
    // clears it again.
    EXPECT_TRUE(world().lobbySettings.flags & LobbySettings::savedRowFlag);
    EXPECT_TRUE(loads.loads.empty()) << "single player only remembers the name";
    Choose(saves, 2);
    EXPECT_EQ(std::string(world().saveNameBuffer), longName.substr(0, 99));
    EXPECT_FALSE(world().lobbySettings.flags & LobbySettings::savedRowFlag);
    Choose(saves, 0);
    EXPECT_STREQ(world().saveNameBuffer, "");

    NetStage& stage = TheNetStage();
    // From here on the choice also asks for a load, which in single player it did not. The first
    // choice of "Autumn" gives one load, the repeated one none, and the forced one below the
    // second.
    stage.multiplayerGame = 1;
    stage.isHost = 1;
    Choose(saves, 1);
    Choose(saves, 1);  // equal to the lobby's name now
    EXPECT_EQ(loads.loads, std::vector<std::string>{"Autumn"});
    world().lobbySettings.flags |= LobbySettings::forceReloadFlag;
    Choose(saves, 1);
    EXPECT_EQ(loads.loads.size(), 2u);

    // A client's choices change nothing: the host's arrive by message.
    stage.isHost = 0;
    OBLISTBOX* scenarios = List(0x5FE, {{1, "Solvane", 0}});
    // Emptied so that a name written by the client's choice would show.
    world().saveNameBuffer[0] = '\0';
    Choose(saves, 1);
    Choose(scenarios, 1);
    EXPECT_STREQ(world().saveNameBuffer, "");
    EXPECT_EQ(loads.loads.size(), 2u);
}

TEST_F(FrontEndActionsTest, LeaningGovernmentAndRegionTakeOnlyWhatAPlayerMayChoose) {
    LobbyChoices& choices = TheLobbyChoices();
    // The leaning is the value less one: 0, 1 and 2 give -1, 0 and 1.
    for (const auto& [value, politic] : std::vector<std::pair<std::int32_t, float>>{{0, -1.0f}, {1, 0.0f}, {2, 1.0f}}) {
        Change(Valued(0x5B5, value));
        EXPECT_EQ(choices.politic, politic) << value;
    }
    // The government is the value plus one, for values from 0 to 6. The cases run in order on the
    // same choices: 6 gives 7, and then 7 and -1 are refused, which shows as the 7 staying in
    // place.
    for (const auto& [value, govtype] : std::vector<std::pair<std::int32_t, int>>{{0, 1}, {6, 7}, {7, 7}, {-1, 7}}) {
        Click(Valued(0x5E0, value));
        EXPECT_EQ(choices.govtype, govtype) << value;
    }

    // Made a human region so that row 3 is one a player may take.
    world().RegionAtSlot(3)->regionType = kRegionHuman;
    OBLISTBOX* regions = List(0x5F0, {{2, "b", 0}, {3, "c", 0}, {0, "world", 0}, {9, "empty", 0}, {300, "far", 0}});
    InterfaceState& ui = TheInterface();
    // The cases build on one another. Row 2 is taken first, so the rows after it are seen to be
    // refused by slot 2 staying selected; row 3 at the end shows that a valid choice still gets
    // through.
    for (const auto& [row, slot] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {2, 2}, {0, 2}, {9, 2}, {300, 2}, {3, 3}}) {
        Choose(regions, row);
        EXPECT_EQ(ui.selectedRegionSlot, slot) << row;
        EXPECT_EQ(world().simulation.localSlot, slot) << row;
    }
    Choose(regions, 0);  // no row chosen
    EXPECT_EQ(ui.selectedRegionSlot, 3);
    // In a network game the slot binding is the session's.
    TheNetStage().multiplayerGame = 1;
    // The selection follows the row to slot 2 while the local slot stays at 3, so the two values
    // part here.
    Choose(regions, 2);
    EXPECT_EQ(ui.selectedRegionSlot, 2);
    EXPECT_EQ(world().simulation.localSlot, 3);
}

TEST_F(FrontEndActionsTest, TutorialsStartOnlyFromAListedSlot) {
    testing::LogCapture log;
    InterfaceState& ui = TheInterface();
    HapObject* clicked = Button(0x646);
    // The field tells each button which entry of `panelSelection` holds its tutorial: entry 5 for
    // the click and entry 6 for the double-click.
    clicked->obUdefxc[3] = 5;
    HapObject* doubled = Button(0x645);
    doubled->obUdefxc[3] = 6;
    // 0, -3 and 30 are no usable slots, and 4 passes the range check but is not listed. None of
    // them may open a tutorial or show a layout.
    for (std::int32_t named : {0, -3, 30, 4}) {
        SCOPED_TRACE(named);
        ui.panelSelection[5] = ui.panelSelection[6] = named;
        const EventRecord r = Click(clicked);
        DoubleClick(doubled);
        EXPECT_EQ(ui.panelSelection[5], named) << "written back as it was";
        EXPECT_TRUE(r.shown.empty());
        EXPECT_FALSE(TheInterface().tutorialOpen);
    }
    // Slot 4 is in range but not listed by this world's data: refused twice, with a reason.
    const std::string text = log.Take();
    std::size_t refusals = 0;
    // Stepping one character past each match keeps the search from finding the same one again. One
    // refusal comes from the click and one from the double-click.
    for (std::size_t at = 0; (at = text.find("Tutorial 4 is not started", at)) != std::string::npos; ++at) ++refusals;
    EXPECT_EQ(refusals, 2u) << text;
}

TEST_F(FrontEndActionsTest, TheLaunchTakesTheLoadedScenarioOrAnEmptyName) {
    RecordingLaunch launch;
    ScopedLaunchServices useLaunch(launch);
    // A name left over in the lobby. No scenario has been loaded, so the launch must replace it
    // with the empty loaded name instead of starting "Stale".
    std::snprintf(world().lobbySettings.scenarioName, sizeof world().lobbySettings.scenarioName, "Stale");
    Click(Button(0x5F1));
    EXPECT_STREQ(world().lobbySettings.scenarioName, "");
    EXPECT_EQ(launch.ends, std::vector<std::int32_t>{0}) << "the launch refuses an empty name";
    // In a network game a double-click launches nothing.
    TheNetStage().multiplayerGame = 1;
    DoubleClick(List(0x5FE, {}));
    // With a name in the buffer, an empty name cannot be the reason why the double-click launches
    // nothing.
    world().saveNameBuffer[0] = 'A';
    world().saveNameBuffer[1] = '\0';
    DoubleClick(List(0x5F3, {}));
    EXPECT_EQ(launch.ends.size(), 1u);
    // The launching state is global and is put back by hand, so that it does not reach the next
    // test.
    SetGameLaunching(false);
}

TEST_F(FrontEndActionsTest, EnteringTheScenarioLobbyShowsItsPageWithoutANetworkGame) {
    RecordingLobby lobby;
    ScopedLobbyServices useLobby(lobby);
    // Set beforehand so that IsNetworkGame() returning false below shows that the click itself
    // ended the network game.
    TheNetStage().multiplayerGame = 1;
    const EventRecord r = Click(Button(0x6FD, 0));
    EXPECT_EQ(TheInterface().gameMode, kLobbyScenario);
    EXPECT_FALSE(IsNetworkGame());
    // Two recorders are compared: the lobby's services see the frame and the page, the harness's
    // own services only the page.
    EXPECT_EQ(lobby.shown, (std::vector<std::string>{"FRAME", "LOB_SCN"}));
    ASSERT_EQ(r.shown, std::vector<std::string>{"LOB_SCN"});
    EXPECT_EQ(Services().shown[0].mode, 0);
    CloseLobbyChoices();
}

// ---- Quitting and the editor's files ----

TEST_F(FrontEndActionsTest, TheQuitButtonsHideThemselvesAndDrawAFrameBeforeTheCloseRequest) {
    for (std::int32_t code : {0x003, 0x031}) {
        SCOPED_TRACE(code);
        frontEnd.calls.clear();
        // Starts at -1 so that a frame that was never drawn differs from one drawn before any
        // close request, which gives 0.
        int closesBeforeFrame = -1;
        // Counts the close requests from inside the frame call. Those posted later stay in the
        // queue for the count after the click, so 0 here and 1 there prove the order.
        frontEnd.onCall = [&](const std::string&) { closesBeforeFrame = TakeCloseRequests(); };
        HapObject* button = Button(code);
        Click(button);
        EXPECT_TRUE(button->IsHidden());
        EXPECT_EQ(frontEnd.calls, std::vector<std::string>{"frame"});
        EXPECT_EQ(closesBeforeFrame, 0);
        EXPECT_EQ(TakeCloseRequests(), 1);
        // The hook refers to a local variable of this pass, so it must be gone before the pass
        // ends.
        frontEnd.onCall = nullptr;
    }
}

// The editor's files in folders of the test's own: the data root with its MAPS folder and the
// player's documents folder.
class EditorFilesTest : public FrontEndActionsTest {
protected:
    // The base fixture runs first, since it sets the menus' mode and clears the lobby's name, and
    // both are set anew here. MAPS is created but BACKUPS is not, so a backup folder found later
    // was made by the action under test.
    void SetUp() override {
        FrontEndActionsTest::SetUp();
        root_ = std::make_unique<ScopedDataRoot>(data_.path());
        folders_ = std::make_unique<ScopedUserFolderOverride>(data_.path() / "docs", data_.path() / "settings");
        fs::create_directories(data_.path() / "MAPS");
        std::snprintf(world().lobbySettings.scenarioName, sizeof world().lobbySettings.scenarioName, "Edited");
        SetGameUiMode(kGameUiMapEditor);
    }
    void TearDown() override {
        folders_.reset();
        root_.reset();
        FrontEndActionsTest::TearDown();
    }
    fs::path Maps() const { return data_.path() / "MAPS"; }
    fs::path Backups() const { return data_.path() / "docs" / "BACKUPS"; }
    // A missing folder counts as no backups. The names are sorted because a directory iterator
    // gives them in no fixed order.
    std::vector<std::string> BackupFiles() const {
        std::vector<std::string> names;
        if (fs::exists(Backups()))
            for (const auto& entry : fs::directory_iterator(Backups())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before the two scoped overrides, so the folder is still there when they are
    // destroyed.
    test::TempFolder data_;

private:
    std::unique_ptr<ScopedDataRoot> root_;
    std::unique_ptr<ScopedUserFolderOverride> folders_;
};

TEST_F(EditorFilesTest, TheQuitButtonFollowsTheControllersMode) {
    // The same button is clicked in three modes. The menus post a close request only; a running
    // game asks for its end with 0 and posts none; the editor writes a backup pair and then
    // closes.
    SetGameUiMode(kGameUiMenus);
    Click(Button(0x00D));
    EXPECT_EQ(TakeCloseRequests(), 1);
    EXPECT_TRUE(frontEnd.calls.empty());

    SetGameUiMode(kGameUiRunning);
    Click(Button(0x00D));
    EXPECT_EQ(TakeCloseRequests(), 0) << "the game's end decides what follows";
    EXPECT_EQ(frontEnd.calls, std::vector<std::string>{"end 0"});

    SetGameUiMode(kGameUiMapEditor);
    Click(Button(0x00D));
    EXPECT_EQ(TakeCloseRequests(), 1);
    EXPECT_EQ(BackupFiles(), (std::vector<std::string>{"AUTOBACKUPQ.MAPX", "AUTOBACKUPQ.OOF"}));
}

TEST_F(EditorFilesTest, WithoutBackupsTheSaveStillWritesTheMapPair) {
    // With the flag set, none of the three editor buttons below may leave a backup, but the save
    // must still write both of its files.
    TheAppSettings().SetFlag(AppSettings::SettingFlag::MapeditNoAutoBackup, true);
    const EventRecord saved = Click(Button(0x023));
    EXPECT_TRUE(saved.sounds.empty());
    EXPECT_TRUE(fs::exists(Maps() / "Edited.MAPX"));
    EXPECT_TRUE(fs::exists(Maps() / "Edited.OOF"));
    Click(Button(0x024));
    Click(Button(0x025));
    EXPECT_TRUE(BackupFiles().empty());
}

TEST_F(EditorFilesTest, TheReloadKeepsOneBackupAndStopsTheThreadsBeforeTheWorldGoes) {
    std::vector<std::string> seen;
    // Notes with each call whether region slot 1 is filled at that moment, which shows on which
    // side of the emptying the call falls.
    frontEnd.onCall = [&](const std::string& call) {
        seen.push_back(call + (world().RegionAtSlot(1) ? " with regions" : " emptied"));
    };
    Click(Button(0x025));
    // The second reload writes over the first one's backup, so one pair remains. The recorder's
    // start brings no regions back, so the second stop already finds the world emptied.
    Click(Button(0x025));
    EXPECT_EQ(BackupFiles(), (std::vector<std::string>{"AUTOBACKUPL.MAPX", "AUTOBACKUPL.OOF"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"stop with regions", "start emptied", "stop emptied", "start emptied"}));
    frontEnd.onCall = nullptr;
    // Outside the editor the button reloads nothing.
    SetGameUiMode(kGameUiRunning);
    frontEnd.calls.clear();
    Click(Button(0x025));
    EXPECT_TRUE(frontEnd.calls.empty());
}

// The editor's Autosave writes the timer's pair at once, named after the scenario; outside the
// editor it writes nothing, and a pair that cannot be written is told.
TEST_F(EditorFilesTest, TheAutosaveButtonWritesTheTimersPairAtOnce) {
    // The autosave takes its name from the simulation, so "Edited" gives the files AUTOSAVEEdited.
    std::snprintf(world().simulation.scenarioName, sizeof world().simulation.scenarioName, "Edited");
    EXPECT_TRUE(Click(Button(0x026)).sounds.empty());
    EXPECT_EQ(BackupFiles(), (std::vector<std::string>{"AUTOSAVEEdited.MAPX", "AUTOSAVEEdited.OOF"}));
    // The folder is removed so that its absence after the next click shows that nothing was
    // written.
    fs::remove_all(Backups());
    SetGameUiMode(kGameUiRunning);
    EXPECT_TRUE(Click(Button(0x026)).sounds.empty());
    EXPECT_FALSE(fs::exists(Backups()));

    SetGameUiMode(kGameUiMapEditor);
    // A plain file under the folder's name makes the write fail. The "docs" folder that holds it
    // was made by the first autosave, so this step has to come after that one. The stream is a
    // temporary and closes at the end of the statement.
    std::ofstream(Backups()) << "a file where the backups' folder goes";
    testing::LogCapture log;
    EXPECT_EQ(Click(Button(0x026)).sounds, std::vector<std::int32_t>{kRefusalSound});
    EXPECT_NE(log.Take().find("autosave"), std::string::npos);
}

TEST_F(EditorFilesTest, ASaveThatFailsIsToldWithTheFileItMeant) {
    testing::LogCapture log;
    // Without its MAPS folder the save cannot create its file; the player hears the refusal sound
    // and the log names the path.
    fs::remove_all(Maps());
    EXPECT_EQ(Click(Button(0x023)).sounds, std::vector<std::int32_t>{kRefusalSound});
    EXPECT_NE(log.Take().find("MAPS\\Edited.MAPX"), std::string::npos);
    // A lobby name that is no plain file name names no file: nothing written, reloaded or backed up.
    fs::create_directories(Maps());
    // The name holds a path separator, so it would lead out of MAPS. The reload is refused before
    // the game is stopped, which shows as no calls to the front end.
    std::snprintf(world().lobbySettings.scenarioName, sizeof world().lobbySettings.scenarioName, "../Edited");
    EXPECT_EQ(Click(Button(0x023)).sounds, std::vector<std::int32_t>{kRefusalSound});
    EXPECT_EQ(Click(Button(0x025)).sounds, std::vector<std::int32_t>{kRefusalSound});
    EXPECT_TRUE(frontEnd.calls.empty());
    EXPECT_TRUE(fs::is_empty(Maps()));
    EXPECT_TRUE(BackupFiles().empty());
}

}  // namespace
}  // namespace vt::test
