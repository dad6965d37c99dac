// The network session: peers on 127.0.0.1 (ephemeral ports) that host, search, join and leave,
// the player records and their notices, the host list and the command-line session.
#include "shell/net/net_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/tick_clock.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/chat_line.h"
#include "shell/game_options.h"
#include "shell/lobby.h"
#include "shell/net/host_search.h"
#include "shell/options.h"
#include "shell/player_slot.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr auto kSocketWait = std::chrono::seconds(10);  // bounded waits for socket events only

// One machine: its own session state, slot table and notices.
class TestPeer {
public:
    explicit TestPeer(const char* name) {
        // Both members exist when this body runs, so the stage can point at the table declared
        // after it. Port 0 lets the system choose a free port, which is why other peers ask Port()
        // for the number and no test can collide with another.
        stage.slots = table;
        std::snprintf(stage.listenAddress, sizeof stage.listenAddress, "127.0.0.1");
        stage.sessionPort = 0;
        stage.SetPlayerName(name);
        // The sink is a plain function pointer, so the lambda captures nothing and finds its peer
        // through the context. Notices can arrive on a network thread, hence the lock around the
        // list. It is set before Init so that no notice goes unrecorded.
        stage.noticeSink = [](void* context, std::uint32_t code, std::int32_t lParam) {
            auto* peer = static_cast<TestPeer*>(context);
            std::lock_guard guard(peer->lock_);
            peer->notices_.push_back({code, lParam});
            peer->changed_.notify_all();
        };
        stage.noticeContext = this;
        stage.Init(0);
        stage.CreateAddresses();
    }
    // Closing in the destructor's body stops the session while the lock and the notice list still
    // exist. They are declared after the stage and would be destroyed before it, so leaving the
    // close to the stage's own destruction would be too late.
    ~TestPeer() { stage.Close(); }

    std::uint16_t Port() { return stage.session->Peer().Port(); }
    // A negative lParam, the default, counts the code with whatever value it came with. Otherwise
    // both must match, as in Count(kNetNoticePlayerLeft, 3) for slot 3 alone.
    std::size_t Count(std::uint32_t code, std::int32_t lParam = -1) {
        std::lock_guard guard(lock_);
        std::size_t n = 0;
        for (const auto& [c, l] : notices_) n += c == code && (lParam < 0 || l == lParam);
        return n;
    }
    // Waits (for socket events, bounded) until `done` holds; re-checked at every notice.
    bool WaitUntil(const std::function<bool()>& done) {
        // The lock is released around `done` because most conditions call Count, which takes the
        // same non-recursive mutex and would deadlock. The condition is tried before the first
        // wait, so one that holds already returns at once, and a last time when the wait runs out.
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, kSocketWait, [&] {
            guard.unlock();
            const bool ok = done();
            guard.lock();
            return ok;
        });
    }
    bool WaitFor(std::uint32_t code, std::size_t count = 1) {
        return WaitUntil([&] { return Count(code) >= count; });
    }
    // Finds the host at `port` with a search aimed at it and joins it.
    std::int32_t Join(std::uint16_t port) {
        // The target includes the port because each test host listens on a different one.
        std::snprintf(stage.enumTarget, sizeof stage.enumTarget, "127.0.0.1:%u", unsigned(port));
        stage.StartHostEnumeration();
        std::uint32_t handle = 0;
        // The sweep gives 0 until an answer has come in. If the wait runs out, the handle stays 0
        // and is passed on as it is; the caller's check of the returned result is where that
        // shows.
        WaitUntil([&] { return (handle = stage.SweepHostList(nullptr)) != 0; });
        return stage.Connect(handle);
    }

    NetStage stage;
    PlayerSlot table[kPlayerSlots] = {};

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::pair<std::uint32_t, std::int32_t>> notices_;
};

// A bare peer of the session layer, for counting admissions and trying other handshakes.
class BarePeer : public PeerSessionHandler {
public:
    // `session` is declared last, so the lock and condition its callbacks use are built before it
    // and outlive it. The identity can be replaced to pose as another program.
    explicit BarePeer(const SessionIdentity& identity = kApplicationIdentity) : session(*this, identity) {}
    bool OnIndicateConnect(const char*) override { return true; }
    void OnCreatePlayer(std::uint32_t, std::uint32_t, const char*) override {}
    void OnDestroyPlayer(std::uint32_t, std::uint32_t) override {}
    void OnReceive(std::uint32_t, const std::uint8_t*, std::size_t) override {}
    // The flag is set under the lock that WaitTerminated holds while testing it, so a termination
    // before the wait begins is still seen.
    void OnTerminateSession() override {
        std::lock_guard guard(lock);
        terminated = true;
        changed.notify_all();
    }
    void OnConnectComplete(std::int32_t) override {}
    void OnHostFound(const HostAnswer&) override {}
    bool WaitTerminated() {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, kSocketWait, [&] { return terminated; });
    }
    std::mutex lock;
    std::condition_variable changed;
    bool terminated = false;
    PeerSession session;
};

class NetSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The options belong to the whole process, so the old value is kept and put back in
        // TearDown. A history of 64 lines is enough for what these tests look up.
        savedHistory_ = TheOptions().chatsavehistory;
        TheOptions().chatsavehistory = 64;
        ClearChatLines(ChatLines());
        // The list is as long as its highest index needs, and the phrases between stay empty. In
        // both texts the slot number comes before the name, the order in which the notices pass
        // them.
        std::vector<std::string> phrases(kSessionEndedPhrase + 1);
        phrases[kPlayerLeftPhrase] = "Player %d (%s) has left the game.";
        phrases[kSessionEndedPhrase] = "Player %d (%s) was in the ended session.";
        SetLocalizedList("localphrases", phrases);
        std::vector<std::string> words(32);
        // Entry 31 is what the host list shows when it has no hosts, so the list needs 32 entries
        // to reach it.
        words[31] = "No games found";
        SetLocalizedList("localwords", words);
    }
    void TearDown() override {
        ClearChatLines(ChatLines());
        TheOptions().chatsavehistory = savedHistory_;
    }
    static std::vector<std::string> History() {
        // Network threads may add chat lines at the same time, so the texts are copied out under
        // the chat lock and the caller compares its copies without holding it.
        std::lock_guard<std::recursive_mutex> guard(TheWorld().Lock(WorldLock::Chat));
        std::vector<std::string> texts;
        for (const ChatLine* line : ChatLines()) texts.push_back(StrGet(line->text));
        return texts;
    }
    static bool HistoryHas(const std::string& text) {
        for (const std::string& line : History())
            if (line == text) return true;
        return false;
    }

private:
    std::int32_t savedHistory_ = 0;
};

TEST_F(NetSessionTest, PlayersHostJoinAndLeave) {
    // All three peers live in one process and write to the same chat history, so a line found
    // there may come from either of the peers that stayed.
    TestPeer host("Hostess"), anna("Anna"), bob("Bob");
    ASSERT_EQ(host.stage.Host(), kResultOk);
    // The host's own player, made before the session was active: no slot assignment, its id in slot 1.
    EXPECT_EQ(host.stage.localSlot, 1u);
    EXPECT_EQ(host.table[0].slotState, PlayerSlot::kSlotHostReserved);
    EXPECT_EQ(host.table[1].slotState, PlayerSlot::kSlotHuman);
    EXPECT_STREQ(host.table[1].playerName, "Hostess");
    const std::uint32_t hostId = host.stage.hostPlayerId;
    EXPECT_NE(hostId, 0u);
    EXPECT_NE(hostId, kNoPlayerId);
    EXPECT_EQ(host.table[1].playerId, hostId);
    EXPECT_EQ(host.Count(kNetNoticeSlotsChanged), 0u);

    ASSERT_EQ(anna.Join(host.Port()), kResultOk);
    // Connect returning success doesn't mean the slot is known: the host sends it afterwards. The
    // test has to wait for the number and the table entry together.
    ASSERT_TRUE(anna.WaitUntil([&] { return anna.stage.localSlot == 2 && anna.table[2].slotState == PlayerSlot::kSlotHuman; }));
    EXPECT_EQ(anna.Count(kNetNoticeConnected), 1u);
    EXPECT_TRUE(anna.stage.connectEvent.IsSet());
    EXPECT_EQ(anna.stage.hostPlayerId, hostId);
    EXPECT_STREQ(anna.table[2].playerName, "Anna");
    ASSERT_TRUE(host.WaitFor(kNetNoticeSlotsChanged));  // its own table came back to it

    ASSERT_EQ(bob.Join(host.Port()), kResultOk);
    ASSERT_TRUE(bob.WaitUntil([&] { return bob.stage.localSlot == 3; }));
    ASSERT_TRUE(anna.WaitUntil([&] { return anna.stage.PlayerRecordCount() == 3 && anna.table[3].slotState == 2; }));
    EXPECT_EQ(host.stage.playerCount.load(), 3);
    EXPECT_NE(host.table[2].playerId, host.table[3].playerId);

    // Bob leaves: the host frees slot 3 and tells everybody; Anna, who knows no slot of Bob's,
    // shows the notice but posts no departure.
    bob.stage.Close();
    ASSERT_TRUE(host.WaitFor(kNetNoticePlayerLeft));
    // The notice carries the slot number the departed player had, here 3, since his record is gone
    // by the time anyone could look it up.
    EXPECT_EQ(host.Count(kNetNoticePlayerLeft, 3), 1u);
    ASSERT_TRUE(anna.WaitUntil([&] { return anna.table[3].slotState == PlayerSlot::kSlotFree; }));
    ASSERT_TRUE(anna.WaitUntil([&] { return anna.stage.PlayerRecordCount() == 2; }));
    EXPECT_EQ(anna.Count(kNetNoticePlayerLeft), 0u);
    // The first line is the host's, which had Bob in slot 3. The second is Anna's: her record of
    // Bob has no slot, so it reads 0. That missing slot is also why she posted no departure.
    EXPECT_TRUE(HistoryHas("Player 3 (Bob) has left the game."));
    EXPECT_TRUE(HistoryHas("Player 0 (Bob) has left the game."));

    // The host leaves: the session ends for Anna.
    host.stage.Close();
    ASSERT_TRUE(anna.WaitFor(kNetNoticeSessionLost));
    EXPECT_EQ(anna.stage.sessionActive, 0u);
    EXPECT_EQ(anna.stage.sessionLost, 1u);
    EXPECT_TRUE(HistoryHas("HOST CONNECTION LOST."));
    // The records go on their own schedule after the session is lost, so their count is waited for
    // and not read straight after the notice.
    ASSERT_TRUE(anna.WaitUntil([&] { return anna.stage.PlayerRecordCount() == 0; }));
}

TEST_F(NetSessionTest, ASessionOfSixteenAdmitsFifteen) {
    TestPeer host("Hostess");
    ASSERT_EQ(host.stage.Host(), kResultOk);
    // The peers are held by pointer because their mutex makes them immovable, and they stay in the
    // vector so that their places remain taken until the end of the test.
    std::vector<std::unique_ptr<BarePeer>> peers;
    for (int i = 0; i < 15; ++i) {
        peers.push_back(std::make_unique<BarePeer>());
        ASSERT_EQ(peers.back()->session.Connect("127.0.0.1", host.Port(), "guest", ""), kResultOk) << i;
    }
    // The host counts as a player, so fifteen guests bring the session to its limit of sixteen,
    // and the next one must be refused without changing the count.
    EXPECT_EQ(host.stage.playerCount.load(), 16);
    BarePeer late;
    EXPECT_EQ(late.session.Connect("127.0.0.1", host.Port(), "late", ""), kResultFail);
    EXPECT_EQ(host.stage.playerCount.load(), 16);
}

TEST_F(NetSessionTest, AFullSlotTableRemovesTheJoiner) {
    TestPeer host("Hostess");
    ASSERT_EQ(host.stage.Host(), kResultOk);
    // Filling the free slots with computer players leaves plenty of room in the session but none
    // in the table. These are two separate limits, and this test reaches the second one alone.
    for (PlayerSlot& slot : host.table)
        if (slot.slotState == PlayerSlot::kSlotFree) slot.slotState = PlayerSlot::kSlotComputer;
    BarePeer guest;
    // The connect itself succeeds, because the session layer has room. The host finds no slot
    // afterwards and removes the guest, who learns of it through the termination.
    ASSERT_EQ(guest.session.Connect("127.0.0.1", host.Port(), "guest", ""), kResultOk);
    EXPECT_TRUE(guest.WaitTerminated());
    // The removed guest must also leave the host's bookkeeping: one record and a player count of
    // one, the host's own.
    ASSERT_TRUE(host.WaitUntil([&] { return host.stage.PlayerRecordCount() == 1; }));
    EXPECT_EQ(host.stage.playerCount.load(), 1);
}

TEST_F(NetSessionTest, PasswordsAndProgramsAreChecked) {
    const std::filesystem::path log = std::filesystem::temp_directory_path() / "vt_net_session_test.log";
    ASSERT_TRUE(OpenLog(log.c_str(), LogOpenMode::kTruncate));
    {
        // The inner block ends the peers before the log is closed, so whatever they write while
        // closing down is part of the text searched below.
        TestPeer host("Hostess");
        std::snprintf(host.stage.password, sizeof host.stage.password, "open sesame");
        ASSERT_EQ(host.stage.Host(), kResultOk);
        BarePeer none, wrong, other(SessionIdentity{1, 2, 3}), right;
        EXPECT_EQ(none.session.Connect("127.0.0.1", host.Port(), "none", ""), kResultFail);
        // The wrong password begins with the right one, so a comparison that stops at the shorter
        // length would let it in.
        EXPECT_EQ(wrong.session.Connect("127.0.0.1", host.Port(), "wrong", "open sesame!"), kResultFail);
        // Here the password is right and the identity differs, which shows that the password alone
        // doesn't admit a peer.
        EXPECT_EQ(other.session.Connect("127.0.0.1", host.Port(), "other", "open sesame"), kResultFail);
        EXPECT_EQ(host.stage.playerCount.load(), 1);
        EXPECT_EQ(right.session.Connect("127.0.0.1", host.Port(), "right", "open sesame"), kResultOk);
        EXPECT_EQ(host.stage.playerCount.load(), 2);
    }
    CloseLog();
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("password"), std::string::npos);  // the refusal is logged
    // "sesame" occurs in both the correct and the wrong password, so this one search covers what
    // the host expects and what a refused guest sent.
    EXPECT_EQ(text.str().find("sesame"), std::string::npos);    // the password never is
    std::filesystem::remove(log);
}

// The player records' rules, driven through the handler directly.
TEST_F(NetSessionTest, PlayerRecordsAndTheirNotices) {
    TestPeer peer("Me");
    NetSession& handler = *peer.stage.session;
    // Made before the session was active, freed once when it leaves the active session.
    handler.OnCreatePlayer(40, 0, "Early");
    peer.stage.sessionActive = 1;
    peer.stage.SetPlayerSlot(40, 5);
    handler.OnDestroyPlayer(40, kPeerLeftNormally);
    // The second departure finds no record. The player count must then stop at 0 and not go below
    // it, and the notice for slot 5 must not be posted again.
    handler.OnDestroyPlayer(40, kPeerLeftNormally);
    EXPECT_EQ(peer.stage.PlayerRecordCount(), 0u);
    EXPECT_EQ(peer.stage.playerCount.load(), 0);
    EXPECT_EQ(peer.Count(kNetNoticePlayerLeft, 5), 1u);
    EXPECT_TRUE(HistoryHas("Player 5 (Early) has left the game."));

    // A name that looks like a format is shown as written; slot 0 posts no departure.
    handler.OnCreatePlayer(41, 0, "%s%n%d");
    // The reason code picks the phrase: a session that ended uses the other text, while a normal
    // departure uses "has left the game".
    handler.OnDestroyPlayer(41, kPeerLeftSessionEnded);
    EXPECT_TRUE(HistoryHas("Player 0 (%s%n%d) was in the ended session."));
    EXPECT_EQ(peer.Count(kNetNoticePlayerLeft), 1u);

    // Neither active nor lost: the record goes, nothing else happens.
    peer.stage.sessionActive = 0;
    peer.stage.sessionLost = 0;
    const std::size_t lines = History().size();
    handler.OnCreatePlayer(42, 0, "Quiet");
    peer.stage.SetPlayerSlot(42, 6);
    handler.OnDestroyPlayer(42, kPeerLeftNormally);
    EXPECT_EQ(peer.stage.PlayerRecordCount(), 0u);
    EXPECT_EQ(History().size(), lines);
    EXPECT_EQ(peer.Count(kNetNoticePlayerLeft, 6), 0u);

    // A terminate without an active session only posts the notice.
    handler.OnTerminateSession();
    EXPECT_EQ(peer.Count(kNetNoticeSessionLost), 1u);
    // sessionLost stays 0 because there was no active session to lose. The notice is posted all
    // the same, so a receiver can't take it as proof of a lost session.
    EXPECT_EQ(peer.stage.sessionLost, 0u);
    EXPECT_EQ(History().size(), lines);

    // Names are cut to 14 characters; a message of 7 bytes is dropped unread.
    handler.OnCreatePlayer(43, kNetPlayerHost, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    NetPlayer record;
    ASSERT_TRUE(peer.stage.FindPlayer(43, record));
    EXPECT_STREQ(record.name, "ABCDEFGHIJKLMN");
    EXPECT_EQ(peer.stage.hostPlayerId, 43u);
    peer.stage.sessionActive = 1;
    // The session is active while these bytes arrive, so it is their length that keeps them from
    // being read, and the unchanged history shows it.
    const std::uint8_t seven[7] = {0x08, 0x20, 0x01, 0, 128, 0, 0};
    handler.OnReceive(43, seven, sizeof seven);
    EXPECT_EQ(History().size(), lines);
    // Switched off again before the peer's destructor closes the stage, since this session was
    // made active by hand and has no real connection behind it.
    peer.stage.sessionActive = 0;
}

HostAnswer Answer(std::uint8_t instance, const char* name, std::uint32_t players, std::uint32_t maxPlayers,
                  std::uint32_t roundTrip, std::uint16_t port = 1) {
    // The first instance byte is what tells hosts apart: repeating it refreshes the same host,
    // whatever address and port it gives. The port matters just to tests that really connect.
    HostAnswer answer;
    answer.instance[0] = instance;
    answer.address = "127.0.0.1";
    answer.port = port;
    answer.sessionName = name;
    answer.players = players;
    answer.maxPlayers = maxPlayers;
    answer.roundTripMs = roundTrip;
    return answer;
}

class RecordingHostList : public HostListBox {
public:
    void SaveSelection() override {}
    void Clear() override { rows.clear(); }
    void AddTextRow(const char* text, std::uint32_t rowId) override { rows.push_back({text, rowId}); }
    // Reports whether a row was selected before, so the first fill falls through to SelectFirstRow
    // and later ones keep the selection.
    bool RestoreSelection() override { return selected; }
    void SelectFirstRow() override { selected = true; }
    std::size_t RowCount() const override { return rows.size(); }
    std::vector<std::pair<std::string, std::uint32_t>> rows;
    bool selected = false;
};

TEST_F(NetSessionTest, TheHostListShowsLiveHostsByHandle) {
    // The clock is replaced before the peer is made and restored after it is gone, so each time
    // stamp in the host list comes from the fake clock.
    FakeTickClock clock(1000);
    ScopedTickClockOverride useClock(clock);
    TestPeer peer("Me");
    NetStage& stage = peer.stage;
    RecordingHostList list;
    // Without hosts and without a running search there is still one row, the text with kNoHostRow
    // as its id, so choosing it names no host.
    FillHostList(stage, &list);
    EXPECT_EQ(list.rows, (std::vector<std::pair<std::string, std::uint32_t>>{{"No games found", kNoHostRow}}));

    stage.OnHostFound(Answer(1, "Alpha", 2, 16, 12));
    // A maximum of 0 means that no limit is known, and the row then shows the players alone: "(3)"
    // and not "(3/0)".
    stage.OnHostFound(Answer(2, "Beta", 3, 0, 7));
    EXPECT_EQ(peer.Count(kNetNoticeHostsChanged), 2u);
    // While a search runs, a row of one to four dots follows the hosts as a sign of progress. It
    // also carries kNoHostRow, so it can't be joined.
    stage.enumerating = 1;
    FillHostList(stage, &list);
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.rows[0].first, "Beta (3) (7ms)");  // the newest first
    EXPECT_EQ(list.rows[1].first, "Alpha (2/16) (12ms)");
    EXPECT_EQ(list.rows[2].second, kNoHostRow);
    EXPECT_TRUE(list.rows[2].first.size() >= 1 && list.rows[2].first.size() <= 4);
    EXPECT_EQ(list.rows[2].first.find_first_not_of('.'), std::string::npos);
    // Rows carry handles and not positions, so a choice survives a list that is reordered or
    // shortened.
    const std::uint32_t alpha = list.rows[1].second;
    for (std::uint32_t id : {list.rows[0].second, alpha}) EXPECT_TRUE(id != 0 && id != 0xFFFFFFFFu && id != 0x7FFFFFFFu);

    // Answers during a connect change nothing.
    stage.connecting = 1;
    EXPECT_EQ(stage.OnHostFound(Answer(3, "Gamma", 1, 16, 1)), kResultFail);
    stage.connecting = 0;

    // Alpha stops answering and expires; answering again, it is found by its instance id.
    clock.Advance(stage.hostExpiryMs / 2);
    // Beta's answer halfway restarts its time, Alpha's is not renewed. With an expiry of 2000,
    // Alpha is 2001 old at the next fill and Beta 1001, so Alpha alone drops out.
    stage.OnHostFound(Answer(2, "Beta", 3, 0, 7));
    clock.Advance(stage.hostExpiryMs / 2 + 1);
    stage.enumerating = 0;
    FillHostList(stage, &list);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].first, "Beta (3) (7ms)");
    HostEntry entry;
    EXPECT_FALSE(stage.FindHost(alpha, entry));
    // The returning host is recognised as new again: its old entry has expired, so it is added and
    // the list is back to two rows.
    stage.OnHostFound(Answer(1, "Alpha", 2, 16, 9));
    FillHostList(stage, &list);
    EXPECT_EQ(list.rows.size(), 2u);

    // Freeing the list clears the join lobby's choice; old handles name nothing.
    const std::uint32_t chosen = list.rows[0].second;
    // The interface keeps a handle of its own. Freeing the list has to reset it to 0, or the join
    // lobby would go on pointing at an entry that no longer exists.
    TheInterface().selectedHostEntry = chosen;
    stage.FreeHostList();
    EXPECT_EQ(TheInterface().selectedHostEntry, 0u);
    EXPECT_FALSE(stage.FindHost(chosen, entry));
    EXPECT_FALSE(stage.FindHost(0, entry));
}

TEST_F(NetSessionTest, HostSearchesStartAfreshAndStopTheLastOne) {
    TestPeer host("Hostess");
    ASSERT_EQ(host.stage.Host(), kResultOk);
    TestPeer seeker("Seeker");
    SetCurrentNetStage(&seeker.stage);  // StartHostSearch works on the current session
    InterfaceState& ui = TheInterface();
    // An empty target is a valid start: the search has to report success and be marked as running
    // even though no particular host was asked.
    seeker.stage.enumTarget[0] = '\0';
    EXPECT_EQ(ui.StartHostSearch(1), kResultOk);  // an empty address still starts a search
    EXPECT_EQ(ui.hostSearchMode, 1u);
    EXPECT_EQ(seeker.stage.enumerating, 1u);

    std::snprintf(seeker.stage.enumTarget, sizeof seeker.stage.enumTarget, "127.0.0.1:%u", unsigned(host.Port()));
    ASSERT_EQ(ui.StartHostSearch(1), kResultOk);
    std::uint32_t found = 0;
    ASSERT_TRUE(seeker.WaitUntil([&] { return (found = seeker.stage.SweepHostList(nullptr)) != 0; }));
    // A second search stops the first: the hosts it found are gone.
    ASSERT_EQ(ui.StartHostSearch(1), kResultOk);
    HostEntry entry;
    // The host is still there and will answer again, but the handle from the first search must be
    // dead. A caller has to take a new one, as the next wait does before connecting.
    EXPECT_FALSE(seeker.stage.FindHost(found, entry));
    ASSERT_TRUE(seeker.WaitUntil([&] { return (found = seeker.stage.SweepHostList(nullptr)) != 0; }));
    ASSERT_EQ(seeker.stage.Connect(found), kResultOk);

    // A search while the session is active sets the session object up afresh.
    seeker.stage.enumTarget[0] = '\0';
    EXPECT_EQ(ui.StartHostSearch(1), kResultOk);
    // The restart replaces the session object, so a pointer to it taken before the search must not
    // be kept.
    EXPECT_NE(seeker.stage.session, nullptr);
    EXPECT_EQ(seeker.stage.sessionActive, 0u);
    EXPECT_EQ(seeker.stage.enumerating, 1u);
    // The seeker's restart also has to end its old connection properly: the host sees it leave and
    // keeps its own record alone.
    ASSERT_TRUE(host.WaitUntil([&] { return host.stage.PlayerRecordCount() == 1; }));
    // The current session would otherwise point at the seeker after it is destroyed at the end of
    // this test.
    SetCurrentNetStage(nullptr);
}

// ---- The command-line session ----

class RecordingSessionServices : public CommandLineSessionServices {
public:
    void EnterLobby(std::uint32_t mode) override { lobbies.push_back(mode); }
    // The time is read through the replaced clock, so it can be compared with the clock's own
    // value at the start.
    void CloseApplication() override { closedAt = TickCountMs(), closed = true; }
    std::vector<std::uint32_t> lobbies;
    bool closed = false;
    std::uint32_t closedAt = 0;
};

// A fake clock whose sleeps can do what the network would have done meanwhile.
class SteppedClock : public TickClock {
public:
    std::uint32_t NowMs() override { return now; }
    // No real time passes: a sleep moves the clock and then runs the hook with the number of the
    // sleep, counted from 1. The hook runs on the caller's thread, so what it changes is in place
    // when the code under test wakes up.
    void SleepMs(std::uint32_t ms) override {
        now += ms;
        if (onSleep) onSleep(++sleeps);
    }
    std::uint32_t now = 5000;
    int sleeps = 0;
    std::function<void(int)> onSleep;
};

class CommandLineSessionTest : public NetSessionTest {
protected:
    void SetUp() override {
        NetSessionTest::SetUp();
        // The command-line code works on the current session, so it has to be set before a test
        // calls it. TearDown clears it while the client still exists, as members are destroyed
        // after TearDown.
        SetCurrentNetStage(&client.stage);
    }
    void TearDown() override {
        SetCurrentNetStage(nullptr);
        TheGameUi().commandLineSession = 0;
        NetSessionTest::TearDown();
    }
    // The clock and the services come before the overrides that refer to them, and the client
    // comes last. It is so created under the fake clock and closed before the clock is restored.
    SteppedClock clock;
    ScopedTickClockOverride useClock{clock};
    RecordingSessionServices services;
    ScopedCommandLineSessionServices useServices{services};
    TestPeer client{"Client"};
};

TEST_F(CommandLineSessionTest, HostingEntersTheHostingLobby) {
    // 1 hosts and 2 searches for a host to join, as the tests below use it.
    TheGameUi().commandLineSession = 1;
    TheGameUi().JoinOrHostFromCommandLine();
    EXPECT_EQ(services.lobbies, std::vector<std::uint32_t>{kLobbyHost});
    EXPECT_FALSE(services.closed);
    EXPECT_EQ(client.stage.isHost, 1u);
    EXPECT_EQ(client.stage.sessionActive, 1u);
}

TEST_F(CommandLineSessionTest, WithoutAnAnswerTheProgramClosesAfterSixtySeconds) {
    std::snprintf(client.stage.enumTarget, sizeof client.stage.enumTarget, "127.0.0.1:1");
    TheGameUi().commandLineSession = 2;
    const std::uint32_t start = clock.now;
    TheGameUi().JoinOrHostFromCommandLine();
    EXPECT_TRUE(services.closed);
    EXPECT_TRUE(services.lobbies.empty());
    // The search checks the time between sleeps, so it may overrun its limit by up to one step.
    // The closing must come no earlier than the limit and no later than that.
    EXPECT_GE(services.closedAt - start, kCommandLineSearchMs);
    EXPECT_LE(services.closedAt - start, kCommandLineSearchMs + kCommandLineSearchStepMs);
}

TEST_F(CommandLineSessionTest, AHostThatStopsAnsweringIsNotJoined) {
    client.stage.enumTarget[0] = '\0';
    // The host answers during the first sleep, and the clock jumps past its expiry before the code
    // wakes. The entry was in the list but is stale when looked at, so the search must go on until
    // it gives up.
    clock.onSleep = [&](int step) {
        if (step != 1) return;
        client.stage.OnHostFound(Answer(9, "Gone", 1, 16, 3, 1));
        clock.now += client.stage.hostExpiryMs + 1;
    };
    TheGameUi().commandLineSession = 2;
    TheGameUi().JoinOrHostFromCommandLine();
    EXPECT_TRUE(services.closed);
    EXPECT_TRUE(services.lobbies.empty());
    EXPECT_EQ(client.stage.sessionActive, 0u);
}

TEST_F(CommandLineSessionTest, WithTwoHostsTheLaterInTheListIsJoined) {
    TestPeer first("First"), second("Second");
    ASSERT_EQ(first.stage.Host(), kResultOk);
    ASSERT_EQ(second.stage.Host(), kResultOk);
    SetCurrentNetStage(&client.stage);
    client.stage.enumTarget[0] = '\0';
    // Both answers arrive in the same sleep, so the code sees them together and has to choose. New
    // hosts go to the front, which makes the list Second, First.
    clock.onSleep = [&](int step) {
        if (step != 1) return;
        client.stage.OnHostFound(Answer(1, "First", 1, 16, 3, first.Port()));
        client.stage.OnHostFound(Answer(2, "Second", 1, 16, 3, second.Port()));  // put before First
    };
    TheGameUi().commandLineSession = 2;
    TheGameUi().JoinOrHostFromCommandLine();
    EXPECT_FALSE(services.closed);
    EXPECT_EQ(services.lobbies, std::vector<std::uint32_t>{kLobbyJoin});
    // The last in the list is joined, so First has its own player and the client, while Second
    // still has just its own.
    EXPECT_EQ(first.stage.playerCount.load(), 2);
    EXPECT_EQ(second.stage.playerCount.load(), 1);
}

}  // namespace
}  // namespace vt
