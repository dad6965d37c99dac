// The window thread's side of a game's life: the notices of the other threads, the editor's
// autosave, the chat sound and version check, the interface's reset, and the game's stop and end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controller_fixture.h"
#include "platform/achievements.h"
#include "platform/tick_clock.h"
#include "regions/news.h"
#include "regions/news_popup.h"
#include "support/region_fixture.h"
#include "screens/game_life.h"
#include "shell/chat_line.h"
#include "shell/game_launch.h"
#include "shell/steam_stats.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "sim/game_command.h"
#include "sim/transport.h"
#include "world/record_heap.h"
#include "world/scenario_loader.h"
#include "world/world.h"

namespace vt {
namespace {

// Runs the window thread's game-life functions on real world, interface and news state, with
// recorders standing in for the outside services. Both recorders write to one vector of strings,
// so sounds, backups, graphics releases and the thread stop appear there in the order they
// happened. The fixture installs the recorders as scoped overrides, makes a fresh World the
// current one, and afterwards puts back process-wide state that would leak into the next test. A
// test typically fills lists and flags, calls one entry point such as OnSimulationNotice, StopGame
// or EndGame, then reads the record and the globals.
class RecordingGameLife final : public GameLifeServices {
public:
    std::vector<std::string> calls;
    void PlayUiSound(std::int32_t number, float volume) override {
        // std::to_string prints a float with six decimals, so volume 0.5 is recorded as
        // "0.500000", and expectations must use that exact text.
        calls.push_back("sound " + std::to_string(number) + " " + std::to_string(volume));
    }
    std::int32_t WriteMapBackup(const char* name) override {
        calls.push_back(std::string("backup ") + name);
        return 0;
    }
    // The phase is read during the call, so the record keeps the value from before EndGame changes
    // it: the victory test finds 1 here and 3 afterwards.
    void DrawLastFrame() override { calls.push_back("last frame, input " + std::to_string(TheApplication().phase)); }
    void SaveOptions() override { calls.push_back("save options"); }
    void LoadInterfaceGraphics() override { calls.push_back("interface graphics"); }
    void ReleaseGameGraphics() override { calls.push_back("release game graphics"); }
    void PlayIntroMusic() override { calls.push_back("intro music"); }
    void CloseMusicStream() override { calls.push_back("close music"); }
    void ResetNetworkSession() override { calls.push_back("reset session"); }
    void PostWindowClose() override { calls.push_back("WM_CLOSE"); }
    // Compares whole strings, so a call recorded with arguments is found only by its full text.
    bool Called(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

// Records the stop of the game's threads with what the interface still held at that moment.
class RecordingThreads final : public GameThreadStarter {
public:
    // Borrowed from the fixture, which sets it in SetUp. StopAll uses it without a null check, so
    // it must be set before anything stops the threads.
    std::vector<std::string>* calls = nullptr;
    void StopAll() override {
        const InterfaceState& state = TheInterface();
        // The counts go into the text at the moment of the stop. A list freed too early would show
        // 0 here, which is how the stop test proves the order.
        calls->push_back("stop threads, chat " + std::to_string(ChatLines().Count()) + ", selected " +
                         std::to_string(state.selectedUnits.Count()) + ", commands " +
                         std::to_string(TheWorld().commandQueue.Count()));
    }
};

class GameLifeTest : public test::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        threads_.calls = &life_.calls;
        // The autosave state lives in the shared GameUi and outlasts a test, so it is zeroed for
        // each one.
        TheGameUi().lastAutosaveTick = 0;
        TheGameUi().earlyAutosaveDone = false;
    }
    void TearDown() override {
        InterfaceState& state = TheInterface();
        // Tests point these two at news items of the world, so they are cleared before the world
        // is destroyed.
        state.pendingPauseItem = nullptr;
        state.popupItem = nullptr;
        ClosePopups();
        ClearChatLines(ChatLines());
        TheNetStage().multiplayerGame = 0;
        TheNetStage().isHost = 0;
        SetGameUiMode(kGameUiMenus);
        GameUi& ui = TheGameUi();
        ui.commandLineSession = ui.commandLineMapEdit = 0;
        ui.layoutCacheLoaded = false;
        // The layouts read from files leave the root layers before the layers go.
        DestroyLayoutScreens();
        // The current-world pointer does not own the world. It is cleared first, so that it never
        // points at a freed one.
        SetCurrentWorld(nullptr);
        world_.reset();
        ControllerTest::TearDown();
    }

    static void ClosePopups() { TheGameUi().ClosePopupMenus(0); }
    // An open screen's root box hangs in a layer that is itself a child of the active root, hence
    // the two steps up. A root without a parent counts as closed.
    static bool IsOpen(const HapScreen* screen) {
        return screen->root->parent && screen->root->parent->parent == TheGameUi().activeRoot;
    }
    // A news item in the inbox of `slot`, of template `templateId`, pruned at the next pass unless held.
    NewsItem* RemovedItem(int slot, std::uint32_t templateId = 0) {
        NewsItem* item = NewRecord<NewsItem>();
        item->Init();
        item->templateId = templateId;
        item->recipient = std::uint8_t(slot);
        item->newsFlags = NewsItem::removedFlag;
        world_->regionNews[slot].PushBack(item);
        return item;
    }
    // The table is indexed by id, and a second template with the same id takes the place of the
    // first. The pause item test relies on this to give id 50 new flags in each case.
    NewsTemplate* AddTemplate(std::uint32_t id, std::uint8_t flags) {
        NewsTemplate* t = NewRecord<NewsTemplate>();
        t->id = std::uint16_t(id);
        t->flags = flags;
        world_->newsTemplates[id] = t;
        return t;
    }
    // A layout file of one box, read when the layout is first asked for.
    void WriteBoxLayout(const std::string& name) {
        WriteLayout(name, "&&HAPS 0\nhapname\t\"" + name + "\"\nautorefresh\t0\nbpopupmenu\t0\n\n&&HAPOB 1\nobName\t\"" +
                              name + "\"\nobSysuse\t1\nobFlags\t0x0\nobState\t0x0\nobStyle\t1\nobUdef\t0\nobAction\t0\n"
                              "obData\t0\nobRect\t0, 0, 200, 100\nobSyspar\t0\nhapname\t\"" + name + "\"\n");
    }

    std::unique_ptr<World> world_;
    RecordingGameLife life_;
    // Members are destroyed in reverse order, so each override ends before the recorder it refers
    // to. Keep each recorder declared above its override.
    ScopedGameLifeServices scopedLife_{life_};
    RecordingThreads threads_;
    ScopedGameThreadStarter scopedThreads_{threads_};
};

// ---- Notices ----

TEST_F(GameLifeTest, AStepPrunesEveryInboxButSparesTheWaitingPauseItem) {
    PlaceRegion(*world_, 1);
    PlaceRegion(*world_, 7);
    RemovedItem(1);
    // Both items in slot 7 carry the removed flag, so only being the pending pause item can save
    // this one. Slot 1 shows that an inbox can be emptied completely.
    NewsItem* waiting = RemovedItem(7);
    RemovedItem(7);
    TheInterface().pendingPauseItem = waiting;
    // Starts at 0 so that the 1 expected below can only come from the notice.
    TheInterface().refreshFlag = 0;

    TheGameUi().OnSimulationNotice(kGameEventRunEnded);

    EXPECT_EQ(world_->regionNews[1].Count(), 0);
    ASSERT_EQ(world_->regionNews[7].Count(), 1);
    EXPECT_EQ(world_->regionNews[7].Head(), waiting);
    EXPECT_EQ(TheInterface().refreshFlag.load(), 1u);
}

TEST_F(GameLifeTest, APauseItemGoesToTheNewsPanelUnlessItHasAPanelOfItsOwn) {
    PlaceRegion(*world_, 1);
    struct Case {
        std::uint8_t templateFlags;
        bool shown;
    };
    for (const Case c : {Case{NewsTemplate::newsFlag, true}, Case{0x08, false}, Case{0x10, false}}) {
        SCOPED_TRACE(int(c.templateFlags));
        InterfaceState& state = TheInterface();
        AddTemplate(50, c.templateFlags);
        NewsItem* item = RemovedItem(1, 50);
        state.popupItem = nullptr;
        // A toggle of 1 means the panel is retracted and 0 means it is out. Starting at 1 lets the
        // test see whether the notice brought the news panel out.
        state.panelToggles[4] = 1;
        state.pendingPauseItem = item;
        TheGameUi().OnSimulationNotice(kGameEventPauseItem);
        EXPECT_EQ(state.pendingPauseItem.load(), nullptr) << "taken in any case";
        EXPECT_EQ(state.popupItem, c.shown ? item : nullptr);
        EXPECT_EQ(state.panelToggles[4], c.shown ? 0 : 1);
    }
    // Nothing waiting: nothing changes.
    TheGameUi().OnSimulationNotice(kGameEventPauseItem);
    // The last case left popupItem null and the pending item was taken, so a repeated notice must
    // not bring an old item back.
    EXPECT_EQ(TheInterface().popupItem, nullptr);
}

TEST_F(GameLifeTest, TheEndOfTheGameOpensItsPopUp) {
    HapScreen* conquer = AddLayout(kConquestPopup, Rect{0, 0, 200, 100});
    HapScreen* elect = AddLayout(kElectionPopup, Rect{0, 0, 200, 100});
    HapScreen* victory = AddLayout(kVictoryPopup, Rect{0, 0, 200, 100});
    HapScreen* unification = AddLayout(kUnificationPopup, Rect{0, 0, 200, 100});
    struct Case {
        std::uint32_t code;
        std::int32_t victoryCode;
        bool network;
        HapScreen* opened;
    };
    // The popup depends on the code, the victory code and whether the game is networked. A lost
    // game with the unification code opens the victory popup in a network game but the unification
    // popup in a local one, and victory code 4 falls through to the victory popup.
    const Case cases[] = {
        {kGameEventClaimedHexes, 0, false, conquer},
        {kGameEventElectionLost, 0, false, elect},
        {kGameEventGameLost, kVictoryCodeElection, true, elect},
        {kGameEventGameLost, kVictoryCodeUnification, true, victory},
        {kGameEventGameLost, kVictoryCodeUnification, false, unification},
        {kGameEventGameLost, 4, false, victory},
        {kGameEventGameWon, 0, false, victory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.victoryCode));
        world_->simulation.victoryCode = c.victoryCode;
        TheNetStage().multiplayerGame = c.network ? 1 : 0;
        // Panel 5 starts out, so finding it retracted afterwards shows that the notice reset the
        // interface.
        TheInterface().panelToggles[5] = 0;
        TheGameUi().OnSimulationNotice(c.code);
        for (HapScreen* screen : {conquer, elect, victory, unification})
            EXPECT_EQ(IsOpen(screen), screen == c.opened) << StrGet(screen->hapname);
        EXPECT_EQ(TheInterface().panelToggles[5], 1) << "the interface was reset first";
        // Without this, the popup of one case would still be open in the next and fail its check.
        ClosePopups();
    }
    // Other codes open nothing.
    TheGameUi().OnSimulationNotice(95);
    EXPECT_FALSE(IsOpen(victory));
}

TEST_F(GameLifeTest, AWinSetsItsAchievementsOnlyWithoutCheatsAndWithTheStoreReady) {
    HapScreen* victory = AddLayout(kVictoryPopup, Rect{0, 0, 200, 100});
    FakeAchievementStore store;
    SteamStats& stats = TheSteamStats();
    GameSetup& setup = world_->gameSetup;
    // Entry 5 of the code table together with victory condition 2 must give exactly two
    // achievements, ACH005 and then ACH013.
    std::memcpy(setup.scenarioCode, kScenarioAchievementCodeTable[5], 5);
    setup.svictorycond = 2;
    struct Case {
        bool cheats;
        bool ready;
        std::vector<std::string> set;
    };
    for (const Case& c : {Case{false, true, {"ACH005", "ACH013"}}, Case{true, true, {}}, Case{false, false, {}}}) {
        SCOPED_TRACE(std::to_string(c.cheats) + std::to_string(c.ready));
        // Clearing the stats and the fake store keeps one case's achievements from affecting the
        // next. The order of the cases matters less this way: the two that expect nothing follow
        // the one that sets both.
        stats.Clear();
        stats.UseStore(&store);
        store.set.clear();
        stats.statsReady = c.ready ? 1 : 0;
        setup.ruleFlags = c.cheats ? std::uint32_t{GameSetup::RuleFlag::cheatsUsed} : 0u;
        TheGameUi().OnSimulationNotice(kGameEventGameWon);
        EXPECT_EQ(store.set, c.set);
        // The popup opens in all three cases: cheats or a store that is not ready hold back the
        // achievements, not the victory.
        EXPECT_TRUE(IsOpen(victory));
        ClosePopups();
    }
    stats.Clear();
    // The store is a local object, so the shared stats must let go of it before the test returns.
    stats.UseStore(nullptr);
}

// ---- The editor's autosave ----

TEST_F(GameLifeTest, TheEditorSavesItsMapEveryTenMinutesAndOnceAtOnceNearTheClocksStart) {
    std::strcpy(world_->simulation.scenarioName, "Solvane");
    FakeTickClock clock(1000);
    ScopedTickClockOverride useClock(clock);
    GameUi& ui = TheGameUi();
    AutosaveMapIfDue(1);  // the editor's screens shown: only the interval starts
    EXPECT_TRUE(life_.calls.empty());
    EXPECT_EQ(ui.lastAutosaveTick, 1000u);

    clock.Set(1250);  // below ten minutes of the clock: the first tick saves at once, the next waits
    // Only 250 ms have passed since tick 1000, so the interval alone would not allow a save. The
    // early save also restarts the interval, which now counts from 1250.
    AutosaveMapIfDue(0);
    AutosaveMapIfDue(0);
    EXPECT_EQ(life_.calls, (std::vector<std::string>{"backup AUTOSAVE" "Solvane"}));

    // Tests both sides of the limit: one millisecond short saves nothing, and exactly the full
    // interval saves.
    clock.Set(1250 + kAutosaveIntervalMs - 1);
    AutosaveMapIfDue(0);
    EXPECT_EQ(life_.calls.size(), 1u);
    clock.Set(1250 + kAutosaveIntervalMs);
    AutosaveMapIfDue(0);
    EXPECT_EQ(life_.calls.size(), 2u);

    // Across the clock's wrap the interval still counts.
    ui.lastAutosaveTick = 0xFFFFFFFFu - 1000;
    // The last save lies 1001 ticks before the wrap to 0, so the unsigned difference is 1001 + 10
    // + the interval, which is 1011 ms more than needed.
    clock.Set(kAutosaveIntervalMs + 10);
    AutosaveMapIfDue(0);
    EXPECT_EQ(life_.calls.size(), 3u);

    // A name that is not a plain file name stays out of the backup's.
    std::strcpy(world_->simulation.scenarioName, "..\\..\\x");
    clock.Advance(kAutosaveIntervalMs);
    AutosaveMapIfDue(0);
    // The backup is still written, under the bare prefix. Dropping the scenario name keeps its
    // ".." and backslashes from leading the file to another directory.
    EXPECT_EQ(life_.calls.back(), "backup AUTOSAVE");
}

// ---- Chat and version ----

class CountingScreen final : public HapScreen {
public:
    int refreshes = 0;
    void Refresh() override { ++refreshes; }
};

TEST_F(GameLifeTest, AChatLinePlaysTheChatSoundUnlessMutedAndRefreshesTheChatInAGame) {
    Options& options = TheOptions();
    options.chatsoundnum = 12;
    options.opvolume[kChatVolumeEntry] = 0.5f;
    options.panelFlags &= ~Options::PanelFlag::bsoundmutechat;
    CountingScreen chat;
    // The chat screen is looked up in the layout registry by this name, so the counter must carry
    // it to receive the refresh.
    StrSet(chat.hapname, "CHAT");
    LinkIntoLayoutRegistry(&chat);

    OnChatLineAdded();  // in the menus: the sound only
    EXPECT_EQ(life_.calls, (std::vector<std::string>{"sound 12 0.500000"}));
    EXPECT_EQ(chat.refreshes, 0);

    SetGameUiMode(kGameUiRunning);
    // Muting and refreshing are independent: with the flag set the sound count stays at 1, while
    // the running game still refreshes the chat once.
    options.panelFlags |= Options::PanelFlag::bsoundmutechat;
    OnChatLineAdded();
    EXPECT_EQ(life_.calls.size(), 1u);
    EXPECT_EQ(chat.refreshes, 1);
    // The registry points at a screen on this test's stack, so it must be emptied before the
    // screen goes out of scope.
    ClearLayoutRegistry();
}

TEST_F(GameLifeTest, AVersionMismatchIsAChatLineFromTheHostUnlessTheSetupSaysNot) {
    NetStage& stage = TheNetStage();
    stage.multiplayerGame = 1;  // the setup of a host arrived
    stage.localSlot = 1;
    PlayerSlot& local = world_->playerSlots[1];
    local.slotState = PlayerSlot::kSlotHuman;
    std::strcpy(local.playerName, "Ann");
    // One byte for each part of the version: 0x09, 0x02 and 0x13 give the "9.2.19" expected in the
    // text.
    world_->gameSetup.programVersion = 0x090213;
    // With this flag in the setup a differing version is not reported, so the chat must stay
    // empty.
    world_->gameSetup.ruleFlags = GameSetup::RuleFlag::cameWithGameImage;
    ReportVersionMismatch();
    EXPECT_EQ(ChatLines().Count(), 0);

    world_->gameSetup.ruleFlags = 0;
    ReportVersionMismatch();
    ASSERT_EQ(ChatLines().Count(), 1);
    const ChatLine* line = ChatLines().Head();
    EXPECT_EQ(line->fromSlot, 0u);
    const std::string text = StrGet(line->text);
    // The local version is unpacked from the program's own word, so the expectation holds when the
    // version changes.
    const std::uint32_t own = ProgramVersionWord();
    const std::string local_version = std::to_string((own >> 16) & 0xFF) + "." + std::to_string((own >> 8) & 0xFF) +
                                      "." + std::to_string(own & 0xFF);
    EXPECT_EQ(text.substr(0, 6), "(Ann) ");
    EXPECT_NE(text.find("\n  Host 9.2.19, Local " + local_version + "."), std::string::npos) << text;
    // TearDown does not restore the local slot, so the test does.
    stage.localSlot = 0;
}

// ---- Reset, stop and end ----

TEST_F(GameLifeTest, ResettingTheInterfaceRetractsTheSidePanelsAtOnceAndDropsTheSelection) {
    InterfaceState& state = TheInterface();
    for (int panel = 4; panel <= 7; ++panel) state.panelToggles[panel] = 0;
    SortItem* item = NewRecord<SortItem>();
    state.selectedUnits.PushBack(item);
    TheOptions().overlayFlags |= Options::OverlayFlag::ovshowtagsset;
    TheMapView().dragPanning = 1;
    TheGameUi().fullScreenBox->obFlags |= ObFlag::OBF_NO_HIT;
    // A nonzero clock makes the check of slideStartTick meaningful: a start time of 0 cannot be
    // the current frame clock copied in.
    TheDisplay().frameClock = 5000;
    // Cleared so that the paused bit found afterwards must have been set by the reset.
    state.stateWord &= ~kInterfacePaused;

    ResetInterfaceModes();

    EXPECT_TRUE(state.stateWord & kInterfacePaused) << "the game is paused";

    for (int panel = 4; panel <= 7; ++panel) EXPECT_EQ(state.panelToggles[panel], 1) << panel;
    EXPECT_EQ(TheDisplay().slideStartTick, 0u) << "no slide: the panels snap in";
    EXPECT_EQ(state.selectedUnits.Count(), 0);
    EXPECT_FALSE(TheOptions().overlayFlags & Options::OverlayFlag::ovshowtagsset);
    EXPECT_EQ(TheMapView().dragPanning, 0u);
    EXPECT_FALSE(TheGameUi().fullScreenBox->obFlags & ObFlag::OBF_NO_HIT);
    EXPECT_EQ(TheApplication().savedClip, TheApplication().windowRect) << "the cursor is clipped to the window";
}

TEST_F(GameLifeTest, StoppingJoinsTheThreadsBeforeAnyListIsFreedAndIsSafeTwice) {
    InterfaceState& state = TheInterface();
    SetGameUiMode(kGameUiRunning);
    // A lost session makes StopGame reset the network session. The second stop below runs with 0
    // and must not.
    TheNetStage().sessionLost = 1;
    state.selectedUnits.PushBack(NewRecord<SortItem>());
    // One entry goes into each kind of storage the stop must empty: record lists, the list head
    // array, and the unit vectors.
    state.staticLists[InterfaceState::kFirstPlainList].PushBack(NewRecord<ListNode>());
    state.listHeads[3] = 77;
    state.unitLists[25].assign({1, 2, 3});
    ChatLines().PushBack(NewRecord<ChatLine>(1u, 0u, "hello"));
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_SET_AI_LEVEL}, std::uint8_t{1});
    CommandNode* node = NewRecord<CommandNode>();
    node->command = command;
    world_->commandQueue.PushBack(node);
    NewsPopup* popup = NewRecord<NewsPopup>();
    world_->newsPopupQueue.PushBack(popup);
    // The deferred call refers to a screen on the stack, so StopGame has to empty that list before
    // the screen dies.
    HapScreen panel;
    state.QueueDeferredCall(&panel);

    TheGameUi().StopGame();

    ASSERT_FALSE(life_.calls.empty());
    // The text matches only if chat, selection and commands each still held their one entry when
    // the threads were stopped.
    const auto stop = std::find(life_.calls.begin(), life_.calls.end(), "stop threads, chat 1, selected 1, commands 1");
    ASSERT_NE(stop, life_.calls.end()) << "the threads stop before anything is freed";
    EXPECT_LT(stop - life_.calls.begin(),
              std::find(life_.calls.begin(), life_.calls.end(), "release game graphics") - life_.calls.begin());
    EXPECT_TRUE(life_.Called("reset session"));
    EXPECT_EQ(GameUiMode(), kGameUiMenus);
    EXPECT_EQ(state.selectedUnits.Count(), 0);
    EXPECT_TRUE(state.staticLists[InterfaceState::kFirstPlainList].IsEmpty());
    EXPECT_TRUE(state.staticLists[InterfaceState::kDeferredCallList].IsEmpty());
    EXPECT_EQ(state.listHeads[3], 0u);
    EXPECT_TRUE(state.unitLists[25].empty());
    EXPECT_EQ(ChatLines().Count(), 0);
    EXPECT_EQ(world_->commandQueue.Count(), 0);
    EXPECT_EQ(world_->newsPopupQueue.Count(), 0);

    // Again, with nothing running: nothing to free, no session to close.
    TheNetStage().sessionLost = 0;
    // Emptied so that the checks below see only what the second stop did.
    life_.calls.clear();
    TheGameUi().StopGame();
    EXPECT_FALSE(life_.Called("reset session"));
    EXPECT_EQ(GameUiMode(), kGameUiMenus);
}

TEST_F(GameLifeTest, AVictoryKeepsTheWorldAndShowsTheVictoryScreenOverTheMenu) {
    WriteBoxLayout("FRAME");
    WriteBoxLayout(kVictoryScreen);
    SetGameUiMode(kGameUiRunning);
    PlaceRegion(*world_, 1);
    GameUi& ui = TheGameUi();
    // A command-line session would close the program after an end without victory. It is set here
    // to show that a victory takes precedence.
    ui.commandLineSession = 1;

    ui.EndGame(1);

    // The last frame has to be the very first recorded call, made while the phase is still 1.
    EXPECT_EQ(life_.calls.front(), "last frame, input 1");
    EXPECT_TRUE(life_.Called("save options"));
    EXPECT_TRUE(life_.Called("interface graphics"));
    EXPECT_FALSE(life_.Called("intro music"));
    EXPECT_FALSE(life_.Called("WM_CLOSE")) << "a victory leaves the program running";
    EXPECT_EQ(GameUiMode(), kGameUiMenus);
    EXPECT_EQ(TheApplication().phase, 3u);
    // A victory leaves the second backdrop layer active, while an end without victory leaves the
    // first.
    EXPECT_EQ(ui.activeRoot, ui.backdropLayer2);
    HapScreen* victory = FindInRegistry(kVictoryScreen);
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(victory->root->parent, ui.backdropLayer2);
    EXPECT_NE(world_->RegionAtSlot(1), nullptr) << "the world stays loaded";
}

TEST_F(GameLifeTest, AnEndWithoutVictoryReleasesTheScenarioAndReturnsToTheMenu) {
    WriteBoxLayout("FRAME");
    GameUi& ui = TheGameUi();
    struct Case {
        std::int32_t session;
        std::int32_t mapEdit;
        bool closes;
    };
    // The program closes when either command-line value is nonzero, so only the first case stays
    // in the menu.
    for (const Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{2, 0, true}, Case{0, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.session) + std::to_string(c.mapEdit));
        life_.calls.clear();
        // The previous case released the scenario, so the region and a nonempty scenario code are
        // put back. Otherwise the release checks would pass without EndGame doing anything.
        world_->Reset();
        PlaceRegion(*world_, 1);
        std::strcpy(world_->gameSetup.scenarioCode, "ZZZ");
        SetGameUiMode(c.mapEdit ? kGameUiMapEditor : kGameUiRunning);
        ui.commandLineSession = c.session;
        ui.commandLineMapEdit = c.mapEdit;

        ui.EndGame(0);

        EXPECT_EQ(life_.Called("WM_CLOSE"), c.closes);
        // The intro music depends on map editing alone: it starts even in the two session cases
        // that also post the close.
        EXPECT_EQ(life_.Called("intro music"), c.mapEdit == 0);
        EXPECT_EQ(life_.Called("save options"), c.mapEdit == 0) << "the editor keeps the options as they were";
        EXPECT_EQ(ui.activeRoot, ui.backdropLayer1);
        HapScreen* frame = FindInRegistry("FRAME");
        // The menu frame is required only without a command-line session, which includes the map
        // editor case.
        if (c.session == 0) {
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->root->parent, ui.backdropLayer1);
        }
        EXPECT_EQ(world_->RegionAtSlot(1), nullptr) << "the scenario is released";
        EXPECT_STREQ(world_->gameSetup.scenarioCode, "") << "the setup is back to its defaults";
    }
}

}  // namespace
}  // namespace vt
