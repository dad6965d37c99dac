// The network lobby's actions, the setup page's rules and values, and the campaign lobby, each
// through the event frame: what they change, what they send or launch, and what they refuse.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "event_harness.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "regions/region.h"
#include "screens/actions/front_end_actions.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/setup_change.h"
#include "screens/game_ui.h"
#include "shell/application.h"
#include "shell/chat_line.h"
#include "shell/game_options.h"
#include "shell/lobby.h"
#include "shell/lobby_settings.h"
#include "shell/options.h"
#include "shell/player_slot.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "world/game_setup.h"
#include "world/interface_tables.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt::test {
namespace {

// What the actions asked of the session and the launch.
class RecordingSession : public FrontEndActionServices {
public:
    // One entry per call, in call order and with its arguments as text, so a test can compare the
    // whole sequence and catch an extra call as well as a lost one.
    std::vector<std::string> calls;
    // Zero or above counts as success. A test sets -1 here or in joinResult to make the call fail,
    // and the net stage is then left untouched.
    std::int32_t hostResult = 0;
    std::int32_t joinResult = 0;
    std::int32_t HostNetworkGame() override {
        calls.push_back("host");
        // The flags change on success alone, so after a refused attempt the stage does not look
        // like an open session.
        if (hostResult >= 0) {
            TheNetStage().isHost = 1;
            TheNetStage().sessionActive = 1;
        }
        return hostResult;
    }
    std::int32_t JoinNetworkGame(std::uint32_t handle) override {
        calls.push_back("join " + std::to_string(handle));
        if (joinResult >= 0) TheNetStage().sessionActive = 1;
        return joinResult;
    }
    std::int32_t StartHostSearch(std::uint32_t mode) override {
        calls.push_back("search " + std::to_string(mode));
        return 0;
    }
    void LaunchGameFrom(const char* folder) override {
        // The scenario name is read at the moment of the launch. Empty brackets in the entry
        // therefore mean that no scenario had been set in the lobby by then.
        calls.push_back(std::string("launch ") + folder + " [" + TheWorld().lobbySettings.scenarioName + "]");
    }
};

// The lobby entered without music or layouts; a joining player's wait ends as the host's
// settings arrive.
class QuietLobby : public LobbyServices {
public:
    std::vector<std::string> shown;
    void PlayMenuMusic() override {}
    void SelectScenario(const char*, std::uint32_t) override {}
    void ShowLayout(const char* name) override { shown.push_back(name); }
    // The wait itself raises the flag, because these tests have no host that sends settings while
    // a join is in progress. A loop that waits for the flag ends after one round.
    void WaitAWhile() override { TheWorld().lobbySettings.flags |= LobbySettings::hostSettingsFlag; }
};

// The lobby's loads, counted; the loaded name is given to the World as a load would.
class CountingLoads : public SystemMessageServices {
public:
    std::vector<std::string> loads;
    std::int32_t LoadLobbyScenario() override {
        World& world = TheWorld();
        // Recorded before the copy and without looking at the name, so a load asked for with an
        // empty name shows up as an entry too.
        loads.push_back(world.lobbySettings.scenarioName);
        StrSet(world.scenarioTexts.name, world.lobbySettings.scenarioName);
        return 0;
    }
};

// The codes of each family, every one of which the game's tables must handle.
const std::vector<std::int32_t> kNetworkLobbyCodes = {0x5DE, 0x5DD, 0x5E1, 0x5E2, 0x622, 0x5E9,
                                                      0x5EF, 0x5FF, 0x5F0, 0x5ED, 0x5EB, 0x5EE};
// The codes up to 0x6BA are clicked and flip one rule bit each; the six from 0x684 on carry a
// value through a change event. A new switch also needs its row in kSwitches, or its bit is not
// checked.
const std::vector<std::int32_t> kSetupCodes = {0x6A7, 0x6AD, 0x6AC, 0x6AB, 0x6A4, 0x6A5, 0x6AF, 0x6AE,
                                               0x6A6, 0x6AA, 0x6B1, 0x6F4, 0x6B2, 0x6A9, 0x6B0, 0x6B9,
                                               0x6BA, 0x684, 0x685, 0x686, 0x6B6, 0x6F6, 0x6B8};
// The last three, 0x9BF, 0x9C1 and 0xA59, flip rule bits like the setup page's switches and
// therefore appear in kSwitches as well.
const std::vector<std::int32_t> kCampaignCodes = {0x898, 0x8B1, 0xA2F, 0xA3A, 0xA3B, 0xA07, 0x9BF, 0x9C1, 0xA59};

// Each test builds controls with the helpers below, sends them events through the harness, then
// reads the World, the interface state and the three recorders. The net stage, interface state and
// options are reached through globals, so what a test changes there has to be put back in
// TearDown.
class LobbySetupActionsTest : public EventHarness {
protected:
    void SetUp() override {
        // The base comes first, since the registrations and the World resets below use what the
        // harness provides.
        EventHarness::SetUp();
        RegisterNetworkLobbyActions(Tables());
        RegisterSetupRuleActions(Tables());
        RegisterCampaignActions(Tables());
        scopedSession_ = std::make_unique<ScopedFrontEndActionServices>(session);
        scopedLobby_ = std::make_unique<ScopedLobbyServices>(lobby);
        scopedLoads_ = std::make_unique<ScopedSystemMessageServices>(loads);
        // The reload flag and scenario name decide whether a choice loads anything, so leftovers
        // from an earlier test would change the load counts.
        world().lobbySettings = LobbySettings{};
        world().scenarioTexts.Clear();
        // The value actions write the player's defaults for new games, and the chat test changes
        // the history setting. This copy is what TearDown puts back.
        savedOptions_ = TheOptions();
        // The mode decides how setup actions behave: a network host may change rules in the menus
        // but not in a running game, and fog of war builds its map at once only in play.
        SetGameUiMode(kGameUiMenus);
    }
    void TearDown() override {
        NetStage& stage = TheNetStage();
        stage.multiplayerGame = 0;
        stage.isHost = 0;
        stage.sessionActive = 0;
        stage.localSlot = 0;
        stage.hostPlayerId = 0;
        // A MemoryNetwork is a local of its test and is gone by now, so a transport still pointing
        // at it would dangle.
        stage.transport = nullptr;
        stage.players.clear();
        stage.hostList.clear();
        TheInterface().selectedHostEntry = 0;
        TheInterface().lobbySelectedSlot = 0;
        TheInterface().gameMode = 0;
        SetGameUiMode(kGameUiMenus);
        ClearMessageQueue(world().messageQueue);
        ClearChatLines(ChatLines());
        TheWindowMessages().Clear();
        // This points at a control of the test's own screen, so it must not carry over into the
        // next test.
        TheApplication().textEntryObject = nullptr;
        TheOptions() = savedOptions_;
        world().scenarioTexts.Clear();
        // The campaign test fills some of these names. Freed here, they leave each campaign
        // without scenarios for the next test.
        for (auto& entry : world().interfaceTables.campaigns)
            for (StrRef& text : entry.texts) StrFree(text);
        // Undone in the reverse order of SetUp, with the harness last, so the services are put
        // back while what they were installed over still exists.
        scopedLoads_.reset();
        scopedLobby_.reset();
        scopedSession_.reset();
        EventHarness::TearDown();
    }

    // The operand's meaning depends on the action: for 0x684 it is the difficulty entry, for 0x8B1
    // a region id, for 0x898 the lobby mode to enter. The slot byte is a separate operand, which
    // the campaign choices use.
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, std::uint8_t slotByte = 0) {
        ObjectFields f;
        f.type = kBoxType;
        f.action = action;
        f.udef = udef;
        f.xc[3] = slotByte;
        return AddObject(f);
    }
    // A choice control whose value is `value` (a group reports its value word).
    HapObject* Valued(std::int32_t action, std::int32_t value, std::int32_t udef = 0) {
        // The value says what was chosen and udef which entry it is for: Valued(0x684, 3, 1) sets
        // difficulty[1] to 3.
        HapObject* o = Button(action, udef);
        o->obFlags |= ObFlag::OBF_GROUP;
        o->value = value;
        return o;
    }
    HapObject* Text(std::int32_t action, const std::string& text, std::int32_t type = kHapTypeString) {
        ObjectFields f;
        f.type = type;
        f.action = action;
        auto* o = static_cast<OBSTRING*>(AddObject(f));
        // The buffer is enlarged before the text is set, so that a 300-character name reaches the
        // action whole and any cut is the action's own, not the control's.
        o->ResizeTextBuffer(400);
        o->SetText(text.c_str(), 0);
        return o;
    }
    // The id is what Choose selects by. The string is handed over twice, as the row's first and
    // last argument, so the text shown and the name behind the row are the same.
    OBLISTBOX* List(std::int32_t action, const std::vector<std::pair<std::int32_t, const char*>>& rows) {
        ObjectFields f;
        f.type = kHapTypeListBox;
        f.action = action;
        auto* list = static_cast<OBLISTBOX*>(AddObject(f));
        for (const auto& [id, file] : rows) list->AddTextRow(file, id, 0, 0, false, true, true, file);
        return list;
    }
    EventRecord Choose(OBLISTBOX* list, std::int32_t id) {
        // Cleared first, so that the row asked for is the sole selection. An id of 0 leaves the
        // list with nothing chosen, and the event is still sent.
        list->ClearSelection();
        if (id) list->SelectRowById(id, false, false, false);
        return Change(list);
    }
    static void NetworkLobby(bool host) {
        // Sets the two role flags and nothing more. A test that wants messages to travel also sets
        // the active session and the host's id, and joins a network.
        NetStage& stage = TheNetStage();
        stage.multiplayerGame = 1;
        stage.isHost = host ? 1 : 0;
    }
    // The start messages queued here, by their value.
    std::vector<std::uint32_t> QueuedStarts() {
        // The queue is walked without taking anything out, so a test that counts in several stages
        // has to clear it in between.
        std::vector<std::uint32_t> values;
        auto& queue = world().messageQueue;
        for (MessageNode* node = queue.Head(); node; node = queue.Next(node))
            if (node->message && node->message->code == SYS_START_GAME) values.push_back(node->message->value);
        return values;
    }

    // The recorders are declared before the scoped pointers that refer to them. Members are
    // destroyed in reverse order, so the recorders outlive those references even if TearDown did
    // not run to its end.
    RecordingSession session;
    QuietLobby lobby;
    CountingLoads loads;

private:
    std::unique_ptr<ScopedFrontEndActionServices> scopedSession_;
    std::unique_ptr<ScopedLobbyServices> scopedLobby_;
    std::unique_ptr<ScopedSystemMessageServices> scopedLoads_;
    Options savedOptions_;
};

TEST_F(LobbySetupActionsTest, EveryCodeOfTheThreeFamiliesIsInTheGamesTables) {
    std::string problem;
    EXPECT_TRUE(ActionTablesAreSound(TheActionTables(), &problem)) << problem;
    for (const auto* codes : {&kNetworkLobbyCodes, &kSetupCodes, &kCampaignCodes})
        for (std::int32_t code : *codes) EXPECT_TRUE(TheActionTables().Handles(code)) << std::hex << code;
    // Handles takes a code without an event kind, so it cannot tell that a double-click is
    // covered. The two lists that act on one are looked up in that table directly.
    EXPECT_TRUE(TheActionTables().doubleClick.Find(0x5F0));
    EXPECT_TRUE(TheActionTables().doubleClick.Find(0xA07));
}

// ---- The network lobby ----

TEST_F(LobbySetupActionsTest, JoiningNeedsAChosenHostThatIsStillListedAndAFailureForgetsIt) {
    InterfaceState& ui = TheInterface();
    // Host 7 is the one entry in the session's list, while the list box below also shows 8. That
    // gives a row which can be chosen but no longer names a listed host.
    HostEntry listed;
    listed.handle = 7;
    listed.valid = 1;
    TheNetStage().hostList.push_back(listed);
    HapObject* join = Button(0x5E2);

    EXPECT_TRUE(Click(join).sounds.empty()) << "no host chosen";
    OBLISTBOX* hosts = List(0x5DD, {{7, "Seven"}, {8, "Gone"}});
    Choose(hosts, 8);  // dropped from the host list since
    // A join without a usable host is ignored silently and does not reach the session. The refusal
    // sound is kept for a join that was tried and failed.
    EXPECT_TRUE(Click(join).sounds.empty());
    EXPECT_TRUE(session.calls.empty());

    Choose(hosts, 7);
    EXPECT_EQ(ui.selectedHostEntry, 7u);
    // The negative result makes the action play the refusal sound and reset the choice to 0. The
    // next click then has no host, which is why the calls still hold a single "join 7".
    session.joinResult = -1;
    EXPECT_EQ(Click(join).sounds, std::vector<std::int32_t>{kRefusalSound});
    EXPECT_EQ(ui.selectedHostEntry, 0u);
    EXPECT_TRUE(Click(join).sounds.empty()) << "the choice is gone";
    EXPECT_EQ(session.calls, std::vector<std::string>{"join 7"});

    session.joinResult = 0;
    // The host has to be chosen again, since the failed attempt cleared it.
    Choose(hosts, 7);
    EXPECT_TRUE(Click(join).sounds.empty());
    EXPECT_EQ(ui.gameMode, kLobbyJoin);
    EXPECT_EQ(lobby.shown.back(), "LOB_MUL1");
}

TEST_F(LobbySetupActionsTest, HostingEntersTheHostLobbyAndOnlyTheHostsStartCarriesItsMode) {
    HapObject* host = Button(0x5E1);
    HapObject* start = Button(0x5EE);
    // A failed attempt must leave the player in kLobbyScenario. The same button then succeeds,
    // which accounts for the two "host" entries in the final list.
    session.hostResult = -1;
    EXPECT_EQ(Click(host).sounds, std::vector<std::int32_t>{kRefusalSound});
    EXPECT_EQ(TheInterface().gameMode, kLobbyScenario);

    session.hostResult = 0;
    EXPECT_TRUE(Click(host).sounds.empty());
    EXPECT_EQ(TheInterface().gameMode, kLobbyHost);
    EXPECT_TRUE(IsNetworkGame());
    Click(start);
    // The message's value is the lobby mode, which hosting has just set to kLobbyHost.
    EXPECT_EQ(QueuedStarts(), std::vector<std::uint32_t>{kLobbyHost});

    // A client's or a single player's start would be refused by every machine: nothing is sent.
    ClearMessageQueue(world().messageQueue);
    // Two cases in turn: first a network game on a machine that is not the host, then no network
    // game at all.
    TheNetStage().isHost = 0;
    Click(start);
    TheNetStage().multiplayerGame = 0;
    Click(start);
    EXPECT_TRUE(QueuedStarts().empty());

    // The search mode comes from the button's selected state: 0 for the plain button, 1 for the
    // one marked selected.
    Click(Button(0x5DE, 0));
    HapObject* typed = Button(0x5DE);
    typed->obState |= ObState::OBS_SELECTED;
    Click(typed);
    EXPECT_EQ(session.calls, (std::vector<std::string>{"host", "host", "search 0", "search 1"}));
}

TEST_F(LobbySetupActionsTest, TheHostsSetupAndStartReachEveryMachineAndAClientSendsNeither) {
    NetStage& host = TheNetStage();
    // Two machines share this process: the fixture's World with the host's stage as player 1, and
    // a second World and stage as player 2. Messages stay in the MemoryNetwork until DeliverAll,
    // so each check can choose the moment of arrival.
    NetworkLobby(true);
    host.sessionActive = 1;
    host.hostPlayerId = 1;
    auto clientWorld = std::make_unique<World>();
    NetStage client;
    client.multiplayerGame = 1;
    client.sessionActive = 1;
    client.hostPlayerId = 1;
    MemoryNetwork network;
    network.Join(world(), host, 1);
    network.Join(*clientWorld, client, 2);
    // Set by hand because no hosting action runs here; the start message takes its value from it.
    TheInterface().gameMode = kLobbyHost;

    // A value chosen in the lobby is settled before it travels, so the peer keeps it as it came.
    world().gameSetup.commandDelay = 0;
    Change(Valued(0x685, 3));
    Change(Text(0x5E9, "Reach night"));
    network.DeliverAll();
    EXPECT_EQ(clientWorld->gameSetup.resources, 3);
    // The last setup change and the start are both sent before one delivery, so that single
    // delivery has to bring the client the final setup as well as the start.
    Change(Valued(0x686, 4));
    Click(Button(0x5EE));
    network.DeliverAll();
    // The whole block is compared, not just the values chosen. The command delay began at 0, so a
    // host that settled it after sending would differ from its client here.
    EXPECT_EQ(std::memcmp(clientWorld->gameSetup.Block(), world().gameSetup.Block(), kSetupBlockSize), 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> starts;  // value, sender
    for (MessageNode* node = clientWorld->messageQueue.Head(); node; node = clientWorld->messageQueue.Next(node))
        if (node->message->code == SYS_START_GAME) starts.emplace_back(node->message->value, node->message->TransportSender());
    // Exactly one start may arrive, and its transport sender must be 1, the player the client
    // knows as its host.
    EXPECT_EQ(starts, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{kLobbyHost, 1}}));

    // The client's own clicks send nothing that every machine would refuse.
    SetCurrentNetStage(&client);
    Change(Text(0x5E9, "Mine now"));
    Click(Button(0x5EE));
    // Puts the default stage back. TearDown resets whatever TheNetStage() returns, so with the
    // client still current the host's stage would keep its state.
    SetCurrentNetStage(nullptr);
    EXPECT_EQ(network.Pending(1), 0u);
    // TearDown knows just the fixture's World and stage, so the client's are cleared here. The
    // transport is detached because the network, declared later, is destroyed before the client's
    // stage.
    ClearMessageQueue(clientWorld->messageQueue);
    client.transport = nullptr;
}

TEST_F(LobbySetupActionsTest, NamesAreCutToTheirFields) {
    NetStage& stage = TheNetStage();
    Change(Text(0x5E9, std::string(300, 'g')));
    // The first 259 characters are kept and the rest is dropped; the name is not refused for being
    // too long.
    EXPECT_EQ(std::string(stage.sessionName), std::string(259, 'g'));
    Change(Text(0x5E9, ""));
    // An empty name replaces the old one instead of being ignored.
    EXPECT_STREQ(stage.sessionName, "");
    Change(Text(0x622, "Alexandrina-the-Great"));
    // Cut after 15 characters, so "Alexandrina-the-Great" loses "-Great".
    EXPECT_STREQ(stage.playerName, "Alexandrina-the");
    EXPECT_EQ(std::strlen(stage.playerName), 15u);
}

TEST_F(LobbySetupActionsTest, TheChatLineIsSentEvenEmptyAndTheFieldTypedIntoAgain) {
    TheOptions().chatsavehistory = 10;
    HapObject* field = Text(0x5EB, "hello all", kHapTypeEdit);
    Click(field);
    ASSERT_EQ(ChatLines().Count(), 1);
    EXPECT_STREQ(StrGet(ChatLines().Head()->text), "hello all");
    // The field is emptied once its line is sent, which is why the second click below sends an
    // empty line.
    EXPECT_STREQ(static_cast<OBSTRING*>(field)->GetText(), "");
    EXPECT_EQ(TheApplication().textEntryObject, field);

    // An empty line goes to the send, which keeps nothing without text; the entry opens again.
    TheApplication().textEntryObject = nullptr;
    // Both traces of the first entry are removed. Otherwise the check that the field was opened
    // again would pass on what the first click left behind.
    field->obState &= ~ObState::OBS_EDITING;
    Click(field);
    EXPECT_EQ(ChatLines().Count(), 1);
    EXPECT_EQ(TheApplication().textEntryObject, field);

    // A field that never takes the focus is not typed into; a plain text is no chat field.
    TheApplication().textEntryObject = nullptr;
    field->obFlags |= ObFlag::OBF_NO_FOCUS;
    static_cast<OBSTRING*>(field)->SetText("again", 0);
    Click(field);
    EXPECT_EQ(TheApplication().textEntryObject, nullptr);
    // Refusing the focus affects the typing, not the sending: the line still goes out.
    EXPECT_STREQ(StrGet(ChatLines().Tail()->text), "again");
    Click(Text(0x5EB, "not a field"));
    // The plain text has the same action code but another object type. Its words are not sent, so
    // the last line stays as it was.
    EXPECT_STREQ(StrGet(ChatLines().Tail()->text), "again");
}

TEST_F(LobbySetupActionsTest, SlotsAreBoundOnlyByTheHostOfANetworkGame) {
    InterfaceState& ui = TheInterface();
    // A snapshot of the player slot bound to regions 1 to 3. Comparing all three also shows a
    // binding that landed on the wrong region.
    auto slotIndexes = [&] {
        std::vector<std::uint32_t> out;
        for (int slot = 1; slot <= 3; ++slot) out.push_back(world().RegionAtSlot(slot)->playerSlotIndex);
        return out;
    };
    const std::vector<std::uint32_t> before = slotIndexes();
    OBLISTBOX* players = List(0x5EF, {{2, "second"}});
    HapObject* bind = Button(0x5FF);
    OBLISTBOX* regions = List(0x5F0, {{3, "c"}});
    // Set directly, without choosing a row. The host's two double-clicks below show that the
    // binding goes by this value and not by the list's own selection: with 0 nothing is bound,
    // with 3 region 3 is.
    ui.selectedRegionSlot = 3;

    Click(bind);  // no player slot chosen
    Choose(players, 2);
    EXPECT_EQ(ui.lobbySelectedSlot, 2);
    DoubleClick(regions);  // single player: the double-click binds nothing
    EXPECT_EQ(slotIndexes(), before);

    NetworkLobby(false);
    Click(bind);
    DoubleClick(regions);
    EXPECT_EQ(slotIndexes(), before) << "a client learns its binding from the host's table";

    NetworkLobby(true);
    ui.selectedRegionSlot = 0;
    DoubleClick(regions);
    EXPECT_EQ(slotIndexes(), before) << "no region chosen";
    ui.selectedRegionSlot = 3;
    DoubleClick(regions);
    EXPECT_EQ(world().RegionAtSlot(3)->playerSlotIndex, 2u);
}

// ---- The setup page ----

struct SwitchCase {
    std::int32_t code;
    // 1 stands for ruleFlags, 2 for ruleFlags2.
    int word;
    std::uint32_t bit;
};
const SwitchCase kSwitches[] = {
    {0x6A7, 1, 0x1},      {0x6AD, 1, 0x8},      {0x6AC, 1, 0x100},    {0x6AB, 1, 0x200},    {0x6A4, 1, 0x400},
    {0x6A5, 1, 0x1000},   {0x6AF, 1, 0x2000},   {0x6AE, 1, 0x4000},   {0x6A6, 1, 0x8000},   {0x6AA, 1, 0x200000},
    {0x6B1, 1, 0x400000}, {0x6F4, 1, 0x800000}, {0x6B2, 2, 0x1},      {0x6A9, 2, 0x4},      {0x6B0, 2, 0x8},
    {0x6B9, 2, 0x1000},   {0x6BA, 2, 0x2000},   {0x9BF, 2, 0x20},     {0x9C1, 2, 0x40},     {0xA59, 2, 0x200},
};

TEST_F(LobbySetupActionsTest, EachRuleSwitchFlipsItsOwnBitAndTwoClicksRestoreIt) {
    GameSetup& setup = world().gameSetup;
    // No row of kSwitches owns the top bit of either word. An action that assigned the word
    // instead of flipping its own bit would lose it and fail the comparison.
    setup.ruleFlags = 0x80000000u;
    setup.ruleFlags2 = 0x80000000u;
    for (const SwitchCase& s : kSwitches) {
        HapObject* button = Button(s.code);
        const std::uint32_t before1 = setup.ruleFlags, before2 = setup.ruleFlags2;
        Click(button);
        // The exclusive-or leaves exactly the bits that changed. For 0x6B2 the first word must
        // give 0 and the second 0x1, so a flip in the wrong word or of a neighbouring bit is
        // caught.
        EXPECT_EQ(setup.ruleFlags ^ before1, s.word == 1 ? s.bit : 0u) << std::hex << s.code;
        EXPECT_EQ(setup.ruleFlags2 ^ before2, s.word == 2 ? s.bit : 0u) << std::hex << s.code;
        EXPECT_TRUE(Click(button).sounds.empty());
        EXPECT_EQ(setup.ruleFlags, before1) << std::hex << s.code;
        EXPECT_EQ(setup.ruleFlags2, before2) << std::hex << s.code;
    }
    EXPECT_EQ(world().visibilityMap, nullptr) << "fog of war in the lobby builds no map";
}

TEST_F(LobbySetupActionsTest, TheSetupValuesAndTheOptionsKeptForNewGames) {
    GameSetup& setup = world().gameSetup;
    Options& options = TheOptions();
    // The choice is not itself a month count: 4 gives 24, 5 gives 36 and 7 gives 60, twelve months
    // a step, while 0 stays 0. On the same steps 25 would give 276, whose low byte is the 20
    // expected here.
    for (const auto& [v, months] : std::vector<std::pair<int, int>>{{0, 0}, {4, 24}, {5, 36}, {7, 60}, {25, 20}}) {
        Change(Valued(0x6B8, v));
        EXPECT_EQ(setup.gamelength, months) << v;
    }

    // A marker value. Entry 1 has its own default in the options, so this 9 must survive the
    // change to entry 1 and give way when entry 0 is set.
    options.opdifficulty = 9;
    setup.ruleFlags2 = 0;
    Change(Valued(0x684, 3, 1));
    EXPECT_EQ(setup.difficulty[1], 3);
    EXPECT_EQ(setup.effectiveDifficulty[1], 3);
    EXPECT_EQ(setup.ruleFlags2, std::uint32_t(GameSetup::RuleFlag2::difficultyChanged));
    EXPECT_EQ(options.secondDifficultyDefault, 3);
    EXPECT_EQ(options.opdifficulty, 9) << "the first byte is entry 0's";
    Change(Valued(0x684, 1, 0));
    EXPECT_EQ(options.opdifficulty, 1);
    // An entry outside the three changes nothing.
    const Options kept = options;
    const GameSetup keptSetup = setup;
    // 3 and -1 lie just past either end of the valid entries 0 to 2, and neither the options nor
    // the setup block may show a trace of them.
    Change(Valued(0x684, 4, 3));
    Change(Valued(0x684, 4, -1));
    EXPECT_EQ(std::memcmp(&kept, &options, sizeof kept), 0);
    EXPECT_EQ(std::memcmp(keptSetup.Block(), setup.Block(), kSetupBlockSize), 0);

    Change(Valued(0x685, 2));
    EXPECT_EQ(setup.resources, 2);
    EXPECT_EQ(options.opresources, 2);
    // 0x103 is 259; its low byte, 3, is what reaches both the setup and the options.
    Change(Valued(0x686, 0x103));
    EXPECT_EQ(setup.initialfunds, 3) << "the low byte";
    EXPECT_EQ(options.opinitialfunds, 3);
    Change(Valued(0x6B6, 4));
    Change(Valued(0x6F6, 5));
    EXPECT_EQ(setup.wmdeff, 4);
    EXPECT_EQ(setup.approvaleff, 5);
}

TEST_F(LobbySetupActionsTest, WhereOnlyTheHostsSetupCountsEverySetupActionIsRefused) {
    GameSetup& setup = world().gameSetup;
    std::vector<HapObject*> clicks, changes;
    // The controls are made once and reused in each pass, so the passes differ in nothing but mode
    // and role.
    for (const SwitchCase& s : kSwitches) clicks.push_back(Button(s.code));
    for (std::int32_t code : {0x684, 0x685, 0x686, 0x6B6, 0x6F6, 0x6B8}) changes.push_back(Valued(code, 3, 1));
    const Options options = TheOptions();
    // The pairs are running and host: the host in play, a client in play, and a client in the
    // menus. The fourth combination, the host in the menus, is the one that may act, and it is
    // checked at the end.
    for (const auto& [running, host] : std::vector<std::pair<bool, bool>>{{true, true}, {true, false}, {false, false}}) {
        NetworkLobby(host);
        SetGameUiMode(running ? kGameUiRunning : kGameUiMenus);
        std::uint8_t before[kSetupBlockSize];
        std::memcpy(before, setup.Block(), sizeof before);
        for (HapObject* o : clicks) EXPECT_EQ(Click(o).sounds, std::vector<std::int32_t>{kRefusalSound});
        for (HapObject* o : changes) EXPECT_EQ(Change(o).sounds, std::vector<std::int32_t>{kRefusalSound});
        EXPECT_EQ(std::memcmp(before, setup.Block(), sizeof before), 0) << running << host;
        EXPECT_EQ(std::memcmp(&options, &TheOptions(), sizeof options), 0);
        EXPECT_EQ(world().visibilityMap, nullptr);
    }
    // The host's lobby acts.
    NetworkLobby(true);
    SetGameUiMode(kGameUiMenus);
    // The last button is the last row of kSwitches, 0xA59, whose bit 0x200 in the second word is
    // the weather rule. The refused clicks above must have left it off for this one click to turn
    // it on.
    EXPECT_TRUE(Click(clicks.back()).sounds.empty());
    EXPECT_TRUE(setup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem);
}

TEST_F(LobbySetupActionsTest, InARunningSinglePlayerGameTheRulesChangeUnderTheStepLock) {
    SetGameUiMode(kGameUiRunning);
    GameSetup& setup = world().gameSetup;
    // Cleared first, so that the click turns the rule on rather than off.
    setup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
    ASSERT_EQ(world().visibilityMap, nullptr);
    Click(Button(0x6A7));
    EXPECT_TRUE(setup.ruleFlags & GameSetup::RuleFlag::fogofwar);
    EXPECT_NE(world().visibilityMap, nullptr) << "turned on in play, the map is built at once";

    // While a simulation step holds the lock the change waits for it.
    std::recursive_mutex& step = world().Lock(WorldLock::SimulationStep);
    std::atomic<int> phase{0};
    std::atomic<bool> changedEarly{false};
    const std::uint32_t before = setup.ruleFlags2;
    std::thread simulation([&] {
        std::lock_guard<std::recursive_mutex> hold(step);
        // Set once the lock is held. The main thread spins until it sees this, so the click cannot
        // slip in before the simulation has the lock.
        phase = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Read at the end of the 100 ms hold with the lock still taken, so a click that did not
        // wait has had time to show itself.
        changedEarly = std::atomic_ref<std::uint32_t>(setup.ruleFlags2).load() != before;
    });
    while (phase.load() == 0) std::this_thread::yield();
    Click(Button(0x6B2));
    simulation.join();
    EXPECT_FALSE(changedEarly.load());
    EXPECT_EQ(setup.ruleFlags2, before ^ GameSetup::RuleFlag2::debtfree);
}

// ---- Campaigns and the launch ----

TEST_F(LobbySetupActionsTest, TheBuiltInCampaignsLoadOnceUnlessTheListsWereRebuilt) {
    HapObject* nine = Valued(0xA2F, 0);
    // The slot byte names the built-in campaign, while the control's value stays 0. Here 9 leads
    // to VESKAR.
    nine->obUdefxc[3] = 9;
    Change(nine);
    Change(nine);
    EXPECT_EQ(loads.loads, std::vector<std::string>{"VESKAR"});
    // The same campaign is chosen again, so the flag alone causes the second load. The action must
    // also clear it, or later choices would go on reloading.
    world().lobbySettings.flags |= LobbySettings::forceReloadFlag;
    Change(nine);
    EXPECT_EQ(loads.loads.size(), 2u);
    EXPECT_FALSE(world().lobbySettings.flags & LobbySettings::forceReloadFlag);

    HapObject* other = Valued(0xA2F, 0);
    for (std::uint8_t index : {1, 2, 3, 8}) {
        other->obUdefxc[3] = index;
        Change(other);
    }
    // Skips the two VESKAR loads. Bytes 1 and 8 both lead to HALVERN, and the second one loads
    // again because ORDAVIK came in between.
    EXPECT_EQ(std::vector<std::string>(loads.loads.begin() + 2, loads.loads.end()),
              (std::vector<std::string>{"HALVERN", "TIRMOSS", "ORDAVIK", "HALVERN"}));
    // 11 has no built-in campaign and adds no load, so the total stays at 2 + 4 = 6 to the end.
    other->obUdefxc[3] = 11;
    Change(other);
    // A client of a network lobby chooses nothing.
    NetworkLobby(false);
    world().lobbySettings.flags |= LobbySettings::forceReloadFlag;
    Change(nine);
    EXPECT_EQ(loads.loads.size(), 6u);
}

TEST_F(LobbySetupActionsTest, ACampaignSetsItsFirstYearWhoseNotificationLoadsThatYearsScenario) {
    CampaignEntry& campaign = world().interfaceTables.campaigns[2];
    // Years count from 1 and the texts from 0, so texts[2] belongs to year 3 and texts[4] to year
    // 5.
    StrSet(campaign.texts[2], "Third");  // word 3; words 1 and 2 empty
    StrSet(campaign.texts[4], "..\\Fifth");
    // The year box: a radio group that carries the year choice.
    ObjectFields f;
    f.type = kBoxType;
    f.action = 0xA3B;
    f.flags = ObFlag::OBF_GROUP;
    f.name = "YEARBOX";
    HapObject* years = AddObject(f);
    for (int j = 1; j <= 5; ++j) {
        HapObject* radio = CreateHapObject(kBoxType);
        radio->obFlags = ObFlag::OBF_RADIO;
        radio->obUdef = j;
        // The radios are created directly and not through AddObject, so the owner is set here by
        // hand.
        radio->owner = &EventScreen();
        years->AddChild(radio);
    }
    HapObject* campaigns = Valued(0xA3A, 2);
    // The slot byte says where the choice is remembered: campaign 2 goes into panelSelection[50],
    // and the year box takes its campaign from there.
    campaigns->obUdefxc[3] = 50;

    Change(campaigns);
    EXPECT_EQ(TheInterface().panelSelection[50], 2);
    // Years 1 and 2 have no scenario, so 3 is the first that does. Setting the box to it sends the
    // box's own change event, and that is what loads "Third", once.
    EXPECT_EQ(years->GetValue(), 3);
    EXPECT_EQ(loads.loads, std::vector<std::string>{"Third"});

    // Year 5 names no plain file name; campaign 0 or year 0 loads nothing.
    for (const auto& [c, j] : std::vector<std::pair<int, int>>{{2, 5}, {0, 3}, {2, 0}, {16, 1}, {-1, 1}}) {
        TheInterface().panelSelection[50] = c;
        // With a reload forced, an unchanged name cannot be the reason that nothing loads; the
        // refusal has to come from the campaign, the year or the file name.
        world().lobbySettings.flags |= LobbySettings::forceReloadFlag;
        years->value = j;
        Change(years);
    }
    EXPECT_EQ(loads.loads.size(), 1u);

    // A campaign without a scenario leaves the year box alone.
    campaigns->value = 3;
    years->value = 1;
    Change(campaigns);
    // Campaign 3 has no texts. The choice is still remembered, but with no first year to set, the
    // box keeps the 1 it was given.
    EXPECT_EQ(years->GetValue(), 1);
    EXPECT_EQ(TheInterface().panelSelection[50], 3);
}

TEST_F(LobbySetupActionsTest, ARegionByIdIsTakenOnlyWhenAPlayerMayLeadIt) {
    InterfaceState& ui = TheInterface();
    Region& second = *world().RegionAtSlot(2);
    HapObject* pick = Button(0x8B1);
    auto pickId = [&](std::int32_t id) {
        pick->obUdef = id;  // the value operand
        Click(pick);
    };
    // 0 is among the ids refused below, so the region's own id has to be a real one for the
    // accepted pick to mean anything.
    ASSERT_NE(second.regionId, 0);
    world().simulation.localSlot = 1;
    ui.selectedRegionSlot = 1;
    pickId(second.regionId);
    EXPECT_EQ(ui.selectedRegionSlot, 2);
    EXPECT_EQ(world().simulation.localSlot, 2);

    second.regionType = kRegionWorldOrganisation;
    // The region's own id is refused now because of its type alone, since the same id was accepted
    // a moment ago. 0 and 99999 are ids that must find no region.
    for (std::int32_t id : {std::int32_t(second.regionId), 0, 99999}) {
        ui.selectedRegionSlot = 1;
        pickId(id);
        EXPECT_EQ(ui.selectedRegionSlot, 1) << id;
    }
    second.regionType = kRegionComputer;
    NetworkLobby(true);
    world().simulation.localSlot = 1;
    pickId(second.regionId);
    // A computer-led region may be taken. The selection moves to 2 as before, but the local slot
    // keeps the 1 set above.
    EXPECT_EQ(ui.selectedRegionSlot, 2);
    EXPECT_EQ(world().simulation.localSlot, 1) << "in a network game the session binds the player";
}

TEST_F(LobbySetupActionsTest, RowsChooseScenariosAndTheDoubleClickLaunchesTheLoadedOne) {
    OBLISTBOX* rows = List(0xA07, {{1, "Solvane"}, {2, ""}, {3, "../Solvane"}});
    DoubleClick(rows);
    EXPECT_EQ(session.calls, std::vector<std::string>{"launch Tutorials\\ []"}) << "no scenario loaded";
    // Neither an empty name nor one with a path in it is loaded; a row has to give a plain
    // scenario name.
    Choose(rows, 2);
    Choose(rows, 3);
    EXPECT_TRUE(loads.loads.empty());
    Choose(rows, 1);
    EXPECT_EQ(loads.loads, std::vector<std::string>{"Solvane"});
    DoubleClick(rows);
    // The folder is the same as in the first launch. The name in brackets is now the one chosen
    // through row 1, so the choice and the launch are tied together by the lobby settings.
    EXPECT_EQ(session.calls.back(), "launch Tutorials\\ [Solvane]");
    NetworkLobby(true);
    DoubleClick(rows);
    EXPECT_EQ(session.calls.size(), 2u) << "the host starts a network game with its start button";
}

TEST_F(LobbySetupActionsTest, TheCampaignButtonEntersItsLobbyWithTheCampaignPage) {
    const EventRecord r = Click(Button(0x898, kLobbyCampaign));
    // The button's operand becomes the game mode. The page is looked for in the event's own
    // record, unlike the join test, which finds its layout in the lobby service.
    EXPECT_EQ(TheInterface().gameMode, kLobbyCampaign);
    EXPECT_EQ(r.shown, std::vector<std::string>{"LOB_CAM"});
}

}  // namespace
}  // namespace vt::test
