/*
 * Keeps the state of a network session: its players, its life from Init to Close, and the list of
 * hosts found by a search. The peer's events arrive through NetSession, which updates the stage
 * and posts notices to the rest of the program. The stage's calls go the other way, to the peer.
 * Init must come before hosting, searching or connecting, and a host must be in the list before
 * Connect can use its handle. Players, slots and the host list have separate locks.
 */
#include "shell/net/net_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "platform/log.h"
#include "platform/tick_clock.h"
#include "screens/interface_state.h"
#include "shell/player_slot.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

// One fixed value of our own, the same on every machine that is to find the others.
const SessionIdentity kApplicationIdentity = {0x5b, 0x2e, 0x91, 0xc4, 0x07, 0x6a, 0x4f, 0x3d,
                                              0xa8, 0x19, 0xe2, 0x70, 0x35, 0xcb, 0x8f, 0x16};

namespace {

constexpr std::size_t kNetPlayerNameChars = 14;
constexpr std::uint32_t kSessionMaxPlayers = 16;
constexpr std::uint32_t kHostSlot = 1;

// Copies at most `limit` characters and at most capacity - 1, so a NUL always follows. Clearing
// the whole buffer first leaves no old bytes behind the text, and a null source gives an empty
// string.
void CopyCut(char* to, std::size_t capacity, const char* from, std::size_t limit) {
    std::memset(to, 0, capacity);
    if (from) std::memcpy(to, from, strnlen(from, std::min(limit, capacity - 1)));
}

// The player counts of the hosts' last answers, by stage and host handle (written under the
// stage's host-list lock, read under it). Handles are never given twice by one stage.
struct HostPlayers {
    std::uint32_t players = 0;
    std::uint32_t maxPlayers = 0;
};
std::map<std::pair<const NetStage*, std::uint32_t>, HostPlayers>& HostPlayerCounts() {
    // Keyed by stage as well as handle, because handles are counted per stage and two stages may
    // use the same number.
    static auto* counts = new std::map<std::pair<const NetStage*, std::uint32_t>, HostPlayers>;  // lives to the end
    return *counts;
}

void RememberHostPlayers(const NetStage* stage, std::uint32_t handle, std::uint32_t players, std::uint32_t maxPlayers) {
    // The caller must hold the stage's host-list lock; none is taken here.
    HostPlayerCounts()[{stage, handle}] = HostPlayers{players, maxPlayers};
}

}  // namespace

// ---- The session's events ----

bool NetSession::OnIndicateConnect(const char*) {
    // With 16 places, a newcomer is let in at a count of 15 and refused at 16.
    return stage_.acceptingPlayers && stage_.playerCount.load() < std::int32_t(stage_.maxPlayers);
}

// The player joins the list and the count before a slot is given. The player lock is released
// first, so it is not held by this function while the slot lock is taken or the notice goes out.
void NetSession::OnCreatePlayer(std::uint32_t playerId, std::uint32_t flags, const char* name) {
    NetPlayer player;
    player.playerId = playerId;
    // Other bits the peer passes are dropped.
    player.playerFlags = flags & (kNetPlayerLocal | kNetPlayerHost);
    CopyCut(player.name, sizeof player.name, name, kNetPlayerNameChars);
    {
        std::lock_guard<std::recursive_mutex> guard(stage_.playerLock);
        stage_.players.push_back(player);
    }
    stage_.playerCount.fetch_add(1);
    if (player.playerFlags & kNetPlayerHost) stage_.hostPlayerId = playerId;
    if (stage_.isHost && (player.playerFlags & kNetPlayerHost)) {
        // The host's own player, made while hosting begins: its id goes into its own slot.
        std::lock_guard<std::recursive_mutex> guard(stage_.slotLock);
        if (stage_.localSlot < std::uint32_t(kPlayerSlots)) stage_.Slots()[stage_.localSlot].playerId = playerId;
    } else if (stage_.sessionActive && stage_.isHost) {
        // Only an active host hands out slots; on a client the player is just listed.
        stage_.AssignSlot(player);
    }
    stage_.Notify(kNetNoticePlayerCreated);
}

void NetSession::OnDestroyPlayer(std::uint32_t playerId, std::uint32_t reason) {
    NetPlayer player;
    // An unknown id ends here, so a second event for the same player cannot lower the count twice.
    // The copy made here supplies the name and slot after the list entry is erased.
    if (!stage_.FindPlayer(playerId, player)) return;
    std::uint32_t slot = 0;
    if (stage_.sessionActive || stage_.sessionLost) {
        // During Close the session is already marked lost and not active, so the chat line is
        // still written but no slot is freed.
        if (stage_.isHost && stage_.sessionActive) {
            LogLine("NetStage: removing player (name=%s, dpid=%08x, reason=%08x)", player.name, playerId, reason);
            stage_.FreeSlot(player);
        }
        // The phrase comes from the data and the name from a peer: neither is ever a format.
        const int phrase = reason == kPeerLeftSessionEnded ? kSessionEndedPhrase : kPlayerLeftPhrase;
        const char* format = LocalizedText("localphrases", phrase);
        stage_.AddLocalChatLine(FormatPhraseWithNumberAndText(format ? format : "", player.slot, player.name).c_str());
        slot = player.slot;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(stage_.playerLock);
        auto& players = stage_.players;
        players.erase(std::remove_if(players.begin(), players.end(),
                                     [&](const NetPlayer& p) { return p.playerId == playerId; }),
                      players.end());
    }
    stage_.playerCount.fetch_sub(1);
    // Slot 0 here means no slot or no session, and nobody is told.
    if (slot != 0) stage_.Notify(kNetNoticePlayerLeft, std::int32_t(slot));
}

void NetSession::OnReceive(std::uint32_t senderId, const std::uint8_t* data, std::size_t size) {
    stage_.Dispatch(senderId, data, size);
}

void NetSession::OnTerminateSession() {
    // A session already ended is not marked again, and the client's chat line appears once; the
    // notice below is posted either way.
    if (stage_.sessionActive) {
        stage_.sessionLost = 1;
        stage_.sessionActive = 0;
        if (!stage_.isHost) stage_.AddLocalChatLine(kHostLostNotice);
    }
    stage_.Notify(kNetNoticeSessionLost);
}

void NetSession::OnConnectComplete(std::int32_t result) {
    // Stored before the event is set, so that whoever wakes on the event reads this result.
    stage_.connectResult = result;
    stage_.connectEvent.Set();
    stage_.Notify(kNetNoticeConnected);
}

void NetSession::OnHostFound(const HostAnswer& answer) { stage_.OnHostFound(answer); }

// ---- The session's life ----

std::int32_t NetStage::Init(std::int32_t) {
    if (session) Close();
    localSlot = 0;
    sessionActive = 0;
    isHost = 0;
    // A host may miss about three search rounds before SweepHostList drops it.
    hostExpiryMs = 3 * kHostSearchRetryMs;
    connectEvent.Reset();
    session = new NetSession(*this);
    transport = session;
    return kResultOk;
}

void NetStage::Close() {
    // Set before the peer closes, because the departures it reports meanwhile are handled by these
    // flags. Host and Connect clear sessionLost again.
    if (sessionActive) sessionLost = 1;
    sessionActive = 0;
    enumerating = 0;
    if (session) {
        // Returns once no handler of the session runs: the players still known are gone by then.
        session->Peer().Close();
        // The transport is cleared only if it is this session; one put in its place by others is
        // left alone.
        if (transport == session) transport = nullptr;
        delete session;
        session = nullptr;
    }
    FreeHostList();
    isHost = 0;
    acceptingPlayers = 0;
    haveAddresses = 0;
    localAddressesListed = 0;
    localAddressCount = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(playerLock);
        players.clear();
    }
    playerCount = 0;
}

std::int32_t NetStage::CreateAddresses() {
    // Stays 0 when there is no session, so the flag never outlives a failed call.
    haveAddresses = 0;
    if (!session) return kResultFail;
    if (!playerName[0]) SetPlayerName("PLAYER");
    hostExpiryMs = 3 * kHostSearchRetryMs;
    haveAddresses = 1;
    return kResultOk;
}

// The role, limits and slot table are set before the peer starts, since its events read them while
// it is starting. On failure the role and the active state are taken back, but the slot table
// stays reset.
std::int32_t NetStage::Host() {
    if (enumerating) CancelHostEnumeration();
    if (!session) return kResultFail;
    sessionLost = 0;
    isHost = 1;
    maxPlayers = kSessionMaxPlayers;
    acceptingPlayers = 1;
    ResetSlotTable(kHostSlot);
    Slots()[0].slotState = PlayerSlot::kSlotHostReserved;  // slot 0 stays the host's notices'
    // Active before the session listens: a newcomer who connects at once is given a slot.
    sessionActive = 1;
    const std::int32_t result = session->Peer().Host(listenAddress, std::uint16_t(sessionPort), sessionName,
                                                     playerName, password, maxPlayers);
    if (Failed(result)) {
        sessionActive = 0;
        isHost = 0;
        acceptingPlayers = 0;
        return result;
    }
    return kResultOk;
}

std::int32_t NetStage::Connect(std::uint32_t hostHandle) {
    HostEntry entry;
    // The entry is copied out, so its address and port survive the clearing of the host list
    // further down.
    if (!session || !FindHost(hostHandle, entry)) return kResultFail;
    sessionLost = 0;
    isHost = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(hostListLock);
        connecting = 1;  // answers that come now change nothing
    }
    // Reset before the peer is asked to connect; done later, it could wipe out an answer that came
    // at once.
    connectEvent.Reset();
    sessionActive = 1;
    const std::int32_t result = session->Peer().Connect(entry.address, entry.port, playerName, password);
    if (Failed(result)) return result;  // the caller sets the session up afresh
    if (enumerating) CancelHostEnumeration();
    return kResultOk;
}

void NetStage::DestroyPeer(std::uint32_t playerId) {
    if (session) session->Peer().DestroyPeer(playerId);
}

// Passes a changed maxPlayers on to the peer. Only the host may do so, and without a session the
// call still succeeds.
std::int32_t NetStage::UpdateApplicationDesc() {
    if (!isHost) return kResultFail;
    if (session) session->Peer().SetMaxPlayers(maxPlayers);
    return kResultOk;
}

std::uint32_t NetStage::ListLocalAddresses() {
    // At most six addresses are asked for. The cut at 19 characters below leaves room for a full
    // dotted IPv4 address, which has at most 15.
    const std::vector<std::string> found = ListLocalIpv4Addresses(6);
    localAddressCount = 0;
    for (const std::string& address : found)
        CopyCut(localAddresses[localAddressCount++], sizeof localAddresses[0], address.c_str(), 19);
    localAddressesListed = 1;
    return localAddressCount;
}

// ---- Host search ----

std::int32_t NetStage::StartHostEnumeration() {
    // A search already running is stopped first, so that only one ever runs.
    CancelHostEnumeration();
    if (!session) return kResultFail;
    {
        std::lock_guard<std::recursive_mutex> guard(hostListLock);
        hostListChanged = 1;
    }
    const std::uint16_t port = std::uint16_t(sessionPort ? sessionPort : kDefaultSessionPort);
    session->Peer().StartSearch(enumTarget, port);
    enumerating = 1;
    return kResultOk;
}

void NetStage::CancelHostEnumeration() {
    enumerating = 0;
    // The search stops before the list is emptied, so that it does not go on filling it.
    if (session) session->Peer().StopSearch();
    FreeHostList();
}

void NetStage::FreeHostList() {
    {
        std::lock_guard<std::recursive_mutex> guard(hostListLock);
        hostList.clear();
        hostListChanged = 1;
        auto& counts = HostPlayerCounts();
        // Erases this stage's counts only, stepping on by the iterator erase returns because the
        // erased one is no longer valid.
        for (auto it = counts.begin(); it != counts.end();) it = it->first.first == this ? counts.erase(it) : std::next(it);
    }
    // The join lobby's choice named an entry that is gone.
    TheInterface().selectedHostEntry = 0;
}

// Finds or makes the entry of the host that answered, then refreshes its address, counts, time and
// text. Hosts are told apart by their instance bytes, so one that answers from a new address keeps
// its row and handle.
std::int32_t NetStage::OnHostFound(const HostAnswer& answer) {
    {
        std::lock_guard<std::recursive_mutex> guard(hostListLock);
        if (connecting) return kResultFail;
        HostEntry* entry = nullptr;
        // Expired entries are matched too: a host that fell silent and answers again gets its old
        // handle back.
        for (HostEntry& known : hostList)
            if (std::memcmp(known.instance, answer.instance.data(), sizeof known.instance) == 0) {
                entry = &known;
                break;
            }
        if (!entry) {
            hostListChanged = 1;
            // An expired entry of another host is taken over in place, which keeps the list from
            // growing as hosts come and go.
            for (HostEntry& known : hostList)
                if (!known.valid) {
                    entry = &known;
                    break;
                }
            if (!entry) entry = &*hostList.insert(hostList.begin(), HostEntry{});  // new hosts come first
            *entry = HostEntry{};
            // A fresh handle: rows and choices that named the old entry resolve to none.
            if (++hostHandleCounter >= 0x7FFFFFFFu) hostHandleCounter = 1;
            // The counter goes from 0x7FFFFFFE back to 1, so a handle is never 0, the value
            // FindHost treats as no host.
            entry->handle = hostHandleCounter;
            std::memcpy(entry->instance, answer.instance.data(), sizeof entry->instance);
        }
        CopyCut(entry->address, sizeof entry->address, answer.address.c_str(), sizeof entry->address - 1);
        entry->port = answer.port;
        RememberHostPlayers(this, entry->handle, answer.players, answer.maxPlayers);
        entry->lastSeen = TickCountMs();
        char name[kPeerSessionNameChars + 1];
        CopyCut(name, sizeof name, answer.sessionName.c_str(), kPeerSessionNameChars);
        // Three players of 16 at 42 ms read "Name (3/16) (42ms)"; a host that gives no maximum
        // reads "Name (3) (42ms)".
        char text[sizeof entry->text];
        if (answer.maxPlayers == 0)
            std::snprintf(text, sizeof text, "%s (%d) (%dms)", name, int(answer.players), int(answer.roundTripMs));
        else
            std::snprintf(text, sizeof text, "%s (%d/%d) (%dms)", name, int(answer.players), int(answer.maxPlayers),
                          int(answer.roundTripMs));
        // A changed count or round trip also alters the text, so the rows are marked for
        // refreshing then, not at every answer.
        if (!entry->valid || std::strcmp(entry->text, text) != 0) hostListChanged = 1;
        std::memcpy(entry->text, text, sizeof text);
        entry->valid = 1;
    }
    // Posted after the lock is released.
    Notify(kNetNoticeHostsChanged);
    return kResultOk;
}

// Drops hosts that have been silent too long, collects the rest if `rows` is given, and returns
// the handle of the last valid entry, or 0 when there is none.
std::uint32_t NetStage::SweepHostList(std::vector<std::pair<std::string, std::uint32_t>>* rows) {
    const std::uint32_t now = TickCountMs();
    std::uint32_t last = 0;
    std::lock_guard<std::recursive_mutex> guard(hostListLock);
    // Cleared before the pass, so that an expiry found below marks the list as changed again.
    hostListChanged = 0;
    for (HostEntry& entry : hostList) {
        if (!entry.valid) continue;
        // Last seen at 0xFFFFFFF0 and now 0x10 gives 32 ms.
        if (now - entry.lastSeen > hostExpiryMs) {  // measured as an interval, right across the wrap
            entry.valid = 0;
            hostListChanged = 1;
            continue;
        }
        if (rows) rows->emplace_back(entry.text, entry.handle);
        last = entry.handle;
    }
    return last;
}

bool NetStage::FindHost(std::uint32_t handle, HostEntry& out) {
    if (handle == 0) return false;
    std::lock_guard<std::recursive_mutex> guard(hostListLock);
    for (const HostEntry& entry : hostList)
        if (entry.valid && entry.handle == handle) {
            out = entry;
            return true;
        }
    return false;
}

bool HostHasRoom(NetStage& stage, std::uint32_t hostHandle) {
    HostEntry entry;
    if (!stage.FindHost(hostHandle, entry)) return false;
    std::lock_guard<std::recursive_mutex> guard(stage.hostListLock);
    const auto found = HostPlayerCounts().find({&stage, hostHandle});
    // 15 of 16 has room and 16 of 16 has none. A host that gave a maximum of 0 counts as full.
    return found != HostPlayerCounts().end() && found->second.players < found->second.maxPlayers;
}

std::uint32_t FillHostList(NetStage& stage, HostListBox* listBox) {
    if (listBox) {
        listBox->SaveSelection();
        listBox->Clear();
    }
    std::vector<std::pair<std::string, std::uint32_t>> rows;
    // The rows are copied under the lock and the list box is filled after it is released. Without
    // a list box this is just the sweep, as the command-line search uses it.
    const std::uint32_t last = stage.SweepHostList(listBox ? &rows : nullptr);
    if (!listBox) return last;
    for (const auto& [text, handle] : rows) listBox->AddTextRow(text.c_str(), handle);
    // Counts 0 to 3 and round again, one step per refill, to pick the dots below.
    stage.hostListProgress = (stage.hostListProgress + 1) & 3;
    const bool selected = listBox->RestoreSelection();
    if (listBox->RowCount() == 0) {
        const char* empty = LocalizedText("localwords", 31);
        listBox->AddTextRow(empty ? empty : "", kNoHostRow);
    } else if (!selected) {
        listBox->SelectFirstRow();
    }
    // Added after the selection is settled, so the dots neither hide the empty-list text nor get
    // picked as the first row.
    if (stage.enumerating) {
        static const char* const kDots[] = {".", "..", "...", "...."};
        listBox->AddTextRow(kDots[stage.hostListProgress], kNoHostRow);
    }
    return last;
}

}  // namespace vt
