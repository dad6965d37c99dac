#include "sim/transport.h"

#include <cstdio>

#include <atomic>
#include <cstring>

#include "platform/log.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/lobby_settings.h"
#include "shell/player_slot.h"
#include "shell/window_messages.h"
#include "sim/command_queue.h"
#include "sim/game_command.h"
#include "sim/system_message.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {

namespace {

NetStage g_programStage;
NetStage* g_currentStage = &g_programStage;

std::uint32_t ReadWord(const std::uint8_t* bytes, std::size_t offset) {
    std::uint32_t word;
    std::memcpy(&word, bytes + offset, sizeof word);
    return word;
}

// Acknowledged minutes are written by the network thread and read at the lockstep gate.
std::uint32_t LoadAckMinute(const PlayerSlot& slot) {
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(slot.ackMinute))
        .load(std::memory_order_acquire);
}

void StoreAckMinute(PlayerSlot& slot, std::uint32_t minute) {
    std::atomic_ref<std::uint32_t>(slot.ackMinute).store(minute, std::memory_order_release);
}

// The region slot of a sender's player slot (read under the slot lock), or -1 when it holds none.
int RegionSlotOfPlayer(World& world, std::uint32_t playerId) {
    if (playerId == 0 || playerId == kNoPlayerId) return -1;
    std::lock_guard<std::recursive_mutex> guard(TheNetStage().slotLock);
    for (const PlayerSlot& slot : world.playerSlots)
        if (slot.playerId == playerId) return slot.regionSlot;
    return -1;
}

void ReceiveHeartbeat(std::uint32_t sender, const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(Heartbeat)) return;
    const std::uint32_t slotIndex = ReadWord(data, offsetof(Heartbeat, playerSlot));
    World& world = TheWorld();
    {
        std::lock_guard<std::recursive_mutex> guard(TheNetStage().slotLock);
        if (slotIndex < std::uint32_t(kPlayerSlots) && world.playerSlots[slotIndex].playerId == sender) {
            StoreAckMinute(world.playerSlots[slotIndex], ReadWord(data, offsetof(Heartbeat, minute)));
            return;
        }
    }
    LogLine("Ignored a heartbeat for player slot %u from player %08X", slotIndex, sender);
}

// A received system message is queued for the window thread, which executes it. Its sender
// slot is the one the transport's sender holds, whatever the message claims; only the host,
// whose lobby messages may come before the slot table, is believed without a slot.
void ReceiveSystemMessage(std::uint32_t sender, const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(SystemMessage)) return;
    World& world = TheWorld();
    const int senderRegion = RegionSlotOfPlayer(world, sender);
    if (senderRegion < 0 && !TheNetStage().IsHostPlayer(sender)) {
        LogLine("Ignored a system message from player %08X, who holds no slot", sender);
        return;
    }
    SystemMessage* message = NewRecord<SystemMessage>();
    std::memcpy(static_cast<void*>(message), data, sizeof(SystemMessage));
    message->payload = PayloadRef();
    message->SetTransportSender(sender);
    if (senderRegion >= 0) message->senderSlot = std::uint8_t(senderRegion);
    if (message->payloadSize != 0) {
        if (std::uint64_t(size) < std::uint64_t(sizeof(SystemMessage)) + message->payloadSize)
            message->payloadSize = 0;  // incomplete: the message goes on without it
        else
            message->payload = CopyPayload(data + sizeof(SystemMessage), message->payloadSize);
    }
    MessageNode* node = NewRecord<MessageNode>();
    node->message = message;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::SystemMessages));
        world.messageQueue.PushBack(node);
    }
    PostWindowMessage(kWmSystemMessagesQueued, 0, 0);
}

// The setup and lobby blocks speak for the whole game, so only the host's are believed.
bool SentByHost(std::uint32_t sender, const char* what) {
    if (TheNetStage().IsHostPlayer(sender)) return true;
    LogLine("Ignored %s from player %08X, who is not the host", what, sender);
    return false;
}

// Both blocks are sent on as many bytes as their own size words say, so a block whose header
// words are not its own is refused whole.
bool HasHeader(const std::uint8_t* data, std::uint32_t kind, std::uint32_t size, const char* what) {
    if (ReadWord(data, 0) == kind && ReadWord(data, 4) == size) return true;
    LogLine("Ignored %s whose header words are %08X %u", what, ReadWord(data, 0), ReadWord(data, 4));
    return false;
}

// The host's setup block: the seed, the rules and the command delay of the game to come. A game
// that runs keeps the setup it began with.
void ReceiveSetup(std::uint32_t sender, const std::uint8_t* data, std::size_t size) {
    if (size != kSetupBlockSize) return;
    if (!SentByHost(sender, "a setup block")) return;
    if (!HasHeader(data, kSetupMessageKind, kSetupBlockSize, "a setup block")) return;
    if (GameUiMode() == kGameUiRunning) {
        LogLine("Ignored a setup block that arrived while the game runs");
        return;
    }
    GameSetup& setup = TheWorld().gameSetup;
    std::memcpy(setup.Block(), data, kSetupBlockSize);
    setup.scenarioCode[sizeof setup.scenarioCode - 1] = '\0';  // read as a C string later
    setup.SettleRanges();
    PostWindowMessage(kWmApp, kNetNoticeSetupArrived, 0);
}

// The host's lobby block: the chosen scenario or saved game.
void ReceiveLobbySettings(std::uint32_t sender, const std::uint8_t* data, std::size_t size) {
    if (size != kLobbySettingsSize) return;
    if (!SentByHost(sender, "a lobby block")) return;
    if (!HasHeader(data, kLobbySettingsKind, kLobbySettingsSize, "a lobby block")) return;
    LobbySettings& lobby = TheWorld().lobbySettings;
    std::memcpy(&lobby, data, sizeof lobby);
    lobby.scenarioName[sizeof lobby.scenarioName - 1] = '\0';  // copied, compared and formatted later
    lobby.flags |= LobbySettings::fromHostFlag;
}

// The host tells a joining player what the lobby has chosen so far, and to that player alone.
void AnswerJoinRequest(std::uint32_t sender) {
    const NetStage& stage = TheNetStage();
    if (!stage.isHost || sender == 0 || sender == kNoPlayerId) return;
    SendHostBlocks(sender);
    if (TheWorld().lobbySettings.scenarioName[0] != '\0') {
        const SystemMessage chosen(SYS_SCENARIO_CHOSEN);
        SystemMessage::Send(&chosen, sender);
    }
}

}  // namespace

// ---- Session state ----

NetStage& TheNetStage() { return *g_currentStage; }
void SetCurrentNetStage(NetStage* stage) { g_currentStage = stage ? stage : &g_programStage; }
bool IsNetworkGame() { return TheNetStage().multiplayerGame != 0; }

void NetStage::SetPlayerName(const char* name) {
    std::snprintf(playerName, sizeof playerName, "%s", name ? name : "");
}

void NetStage::ResetRegionLeaders() {
    std::lock_guard<std::mutex> guard(leadersLock_);
    std::memset(leaderKnown_, 0, sizeof leaderKnown_);
    std::memset(leader_, 0, sizeof leader_);
    std::memset(handedOver_, 0, sizeof handedOver_);
}

std::uint32_t NetStage::RegionLeader(std::uint8_t regionSlot) {
    std::lock_guard<std::mutex> guard(leadersLock_);
    if (leaderKnown_[regionSlot]) return leader_[regionSlot];
    // Only a leader found is kept: a region asked about before its player's slot arrived is
    // asked about again.
    World& world = TheWorld();
    const Region* region = world.RegionAtSlot(regionSlot);
    if (!region || region->playerSlotIndex >= std::uint32_t(kPlayerSlots)) return 0;
    std::uint8_t state;
    std::uint32_t playerId;
    {
        std::lock_guard<std::recursive_mutex> guard(slotLock);  // the host may free the slot meanwhile
        state = world.playerSlots[region->playerSlotIndex].slotState;
        playerId = world.playerSlots[region->playerSlotIndex].playerId;
    }
    if (state != PlayerSlot::kSlotHuman || playerId == 0 || playerId == kNoPlayerId) return 0;
    leaderKnown_[regionSlot] = true;
    leader_[regionSlot] = playerId;
    return playerId;
}

void NetStage::MarkHandedOver(std::uint8_t regionSlot) {
    std::lock_guard<std::mutex> guard(leadersLock_);
    handedOver_[regionSlot] = true;
}

bool NetStage::IsHandedOver(std::uint8_t regionSlot) const {
    std::lock_guard<std::mutex> guard(leadersLock_);
    return handedOver_[regionSlot];
}

// ---- The lockstep gate ----

bool Simulation::PeersAcknowledged() const {
    if (!IsNetworkGame()) return true;
    // Early in the game no peer can owe a command for this minute yet.
    if (minute <= commandDelay - 2u) return true;
    const std::uint32_t needed = minute - commandDelay + 2u;
    // The session's threads may replace the table (a player left): its states are read under its lock.
    std::lock_guard<std::recursive_mutex> guard(TheNetStage().slotLock);
    for (const PlayerSlot& slot : TheWorld().playerSlots)
        if (slot.slotState == PlayerSlot::kSlotHuman && LoadAckMinute(slot) < needed) return false;
    return true;
}

void SendHeartbeat(std::uint32_t minute) {
    const Heartbeat beat{kHeartbeatKind, kHeartbeatSize, TheNetStage().localSlot, minute};
    NetMessage::Send(&beat, 0, true, nullptr, 0);
}

void SendHostBlocks(std::uint32_t targetPlayerId) {
    const World& world = TheWorld();
    // Our own blocks go out with their own header words, whatever the lobby left in them.
    LobbySettings lobby = world.lobbySettings;
    lobby.kind = kLobbySettingsKind;
    lobby.size = kLobbySettingsSize;
    NetMessage::Send(&lobby, targetPlayerId, false, nullptr, 0);
    SendSetupBlock(targetPlayerId);
}

std::int32_t SendSetupBlock(std::uint32_t targetPlayerId) {
    std::uint8_t setup[kSetupBlockSize];
    std::memcpy(setup, TheWorld().gameSetup.Block(), sizeof setup);
    const std::uint32_t header[2] = {kSetupMessageKind, kSetupBlockSize};
    std::memcpy(setup, header, sizeof header);
    return NetMessage::Send(setup, targetPlayerId, false, nullptr, 0);
}

// ---- Sending and receiving ----

std::int32_t NetMessage::Send(const void* message, std::uint32_t targetPlayerId, bool loopback,
                              const void* payload, std::uint32_t payloadSize) {
    return Send(TheNetStage(), message, targetPlayerId, loopback, payload, payloadSize);
}

std::int32_t NetMessage::Send(const NetStage& stage, const void* message, std::uint32_t targetPlayerId,
                              bool loopback, const void* payload, std::uint32_t payloadSize) {
    if (!stage.sessionActive || !stage.transport || !message) return kResultFail;
    if (payloadSize != 0 && !payload) return kResultFail;
    const auto* head = static_cast<const std::uint8_t*>(message);
    const std::uint32_t size = ReadWord(head, 4);
    if (size < 8) return kResultFail;
    std::vector<std::uint8_t> bytes(std::size_t(size) + payloadSize);
    std::memcpy(bytes.data(), head, size);
    if (payloadSize != 0) std::memcpy(bytes.data() + size, payload, payloadSize);
    return stage.transport->Send(targetPlayerId, loopback, bytes.data(), bytes.size());
}

void ReceiveGameMessage(std::uint32_t senderPlayerId, const void* data, std::size_t size) {
    if (!data || size < 8) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    switch (ReadWord(bytes, 0)) {
    case kGameCommandKind:
        ReceiveGameCommand(senderPlayerId, bytes, size);
        return;
    case kSystemMessageKind:
        ReceiveSystemMessage(senderPlayerId, bytes, size);
        return;
    case kSetupMessageKind:
        ReceiveSetup(senderPlayerId, bytes, size);
        return;
    case kJoinRequestKind:
        AnswerJoinRequest(senderPlayerId);
        return;
    case kHeartbeatKind:
        ReceiveHeartbeat(senderPlayerId, bytes, size);
        return;
    case kLobbySettingsKind:
        ReceiveLobbySettings(senderPlayerId, bytes, size);
        return;
    default:
        return;
    }
}

// ---- The transport in memory ----

MemoryNetwork::Endpoint& MemoryNetwork::Join(World& world, NetStage& stage, std::uint32_t playerId) {
    auto endpoint = std::make_unique<Endpoint>();
    endpoint->network_ = this;
    endpoint->world_ = &world;
    endpoint->stage_ = &stage;
    endpoint->playerId_ = playerId;
    stage.transport = endpoint.get();
    std::lock_guard<std::mutex> guard(lock_);
    // Every machine learns of every player, as the session tells it: its own flagged local and
    // the host's flagged host.
    auto flagsOf = [](const NetStage& seen, std::uint32_t id, bool local) {
        return (local ? kNetPlayerLocal : 0u) | (seen.IsHostPlayer(id) ? kNetPlayerHost : 0u);
    };
    auto addRecord = [](NetStage& to, std::uint32_t id, std::uint32_t flags) {
        std::lock_guard<std::recursive_mutex> records(to.playerLock);
        NetPlayer player;
        player.playerId = id;
        player.playerFlags = flags;
        to.players.push_back(player);
    };
    for (const auto& other : endpoints_) {
        addRecord(*other->stage_, playerId, flagsOf(*other->stage_, playerId, false));
        addRecord(stage, other->playerId_, flagsOf(stage, other->playerId_, false));
    }
    addRecord(stage, playerId, flagsOf(stage, playerId, true));
    endpoints_.push_back(std::move(endpoint));
    return *endpoints_.back();
}

std::int32_t MemoryNetwork::Endpoint::Send(std::uint32_t targetPlayerId, bool loopback,
                                           const std::uint8_t* bytes, std::size_t size) {
    std::lock_guard<std::mutex> guard(network_->lock_);
    if (removed_) return kResultFail;
    bool delivered = false;
    for (auto& to : network_->endpoints_) {
        if (to->removed_) continue;
        if (to.get() == this && !loopback) continue;
        if (targetPlayerId != 0 && to->playerId_ != targetPlayerId) continue;
        to->inbox_.push_back({playerId_, std::vector<std::uint8_t>(bytes, bytes + size)});
        delivered = true;
    }
    return delivered || targetPlayerId == 0 ? 0 : kResultFail;
}

void MemoryNetwork::Endpoint::RemovePlayer(std::uint32_t playerId) {
    if (!stage_ || !stage_->isHost) return;
    std::lock_guard<std::mutex> guard(network_->lock_);
    Endpoint* gone = network_->Find(playerId);
    if (!gone || gone == this) return;
    gone->removed_ = true;
    gone->inbox_.clear();
    for (auto& endpoint : network_->endpoints_)
        std::erase_if(endpoint->inbox_, [&](const Message& m) { return m.sender == playerId; });
}

bool MemoryNetwork::Removed(std::uint32_t playerId) const {
    std::lock_guard<std::mutex> guard(lock_);
    const Endpoint* endpoint = Find(playerId);
    return endpoint && endpoint->removed_;
}

MemoryNetwork::Endpoint* MemoryNetwork::Find(std::uint32_t playerId) const {
    for (const auto& endpoint : endpoints_)
        if (endpoint->playerId_ == playerId) return endpoint.get();
    return nullptr;
}

std::size_t MemoryNetwork::Pending(std::uint32_t playerId) const {
    std::lock_guard<std::mutex> guard(lock_);
    const Endpoint* endpoint = Find(playerId);
    return endpoint ? endpoint->inbox_.size() : 0;
}

std::size_t MemoryNetwork::DeliverTo(std::uint32_t playerId) {
    World& previousWorld = TheWorld();
    NetStage& previousStage = TheNetStage();
    std::size_t count = 0;
    for (;;) {
        Endpoint::Message message;
        Endpoint* endpoint;
        {
            std::lock_guard<std::mutex> guard(lock_);
            endpoint = Find(playerId);
            if (!endpoint || endpoint->inbox_.empty()) break;
            message = std::move(endpoint->inbox_.front());
            endpoint->inbox_.pop_front();
        }
        SetCurrentWorld(endpoint->world_);
        SetCurrentNetStage(endpoint->stage_);
        endpoint->stage_->Dispatch(message.sender, message.bytes.data(), message.bytes.size());
        ++count;
    }
    SetCurrentWorld(&previousWorld);
    SetCurrentNetStage(&previousStage);
    return count;
}

std::size_t MemoryNetwork::DeliverAll() {
    std::size_t total = 0;
    for (;;) {
        std::vector<std::uint32_t> ids;
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (const auto& endpoint : endpoints_) ids.push_back(endpoint->playerId_);
        }
        std::size_t round = 0;
        for (std::uint32_t id : ids) round += DeliverTo(id);
        if (round == 0) return total;
        total += round;
    }
}

}  // namespace vt
