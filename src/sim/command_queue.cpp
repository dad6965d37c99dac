#include "sim/command_queue.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>

#include "platform/log.h"
#include "regions/region.h"
#include "sim/transport.h"
#include "world/world.h"

namespace vt {

namespace {

std::uint32_t SerialOf(std::uint32_t sequence) { return sequence & kLastCommandSerial; }

bool IsHandOverCommand(std::uint32_t code) {
    return code == CMD_SET_REGION_TYPE || code == CMD_SET_AI_LEVEL || code == CMD_HAND_OVER_MARKER;
}

// Builds the record of a received message; the wire's payload word means nothing here.
GameCommand* CopyReceivedCommand(const std::uint8_t* data, std::size_t size) {
    GameCommand* command = NewRecord<GameCommand>();
    std::memcpy(static_cast<void*>(command), data, sizeof(GameCommand));
    command->payload = PayloadRef();
    if (command->payloadSize == 0) return command;
    // In 64 bits: a size word near 2^32 must not wrap into a small sum.
    if (std::uint64_t(size) < std::uint64_t(sizeof(GameCommand)) + command->payloadSize) {
        LogLine("Game command 0x%X arrived without its whole payload (%u bytes); kept without it",
                command->code, command->payloadSize);
        command->payloadSize = 0;
        return command;
    }
    command->payload = CopyPayload(data + sizeof(GameCommand), command->payloadSize);
    return command;
}

void DropReceived(GameCommand* command, std::uint32_t sender, const char* why) {
    LogLine("Dropped game command 0x%X for region slot %u from player %08X: %s", command->code,
            command->regionSlot, sender, why);
    GameCommand::Destroy(command);
}

// The minute this machine's simulation has reached; the session's threads read it while the
// simulation thread counts on.
std::uint32_t CurrentMinute(const World& world) {
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(world.simulation.minute))
        .load(std::memory_order_relaxed);
}

// Why a received record cannot be taken in, judged before anything is copied: a payload larger
// than its code carries, or an execution minute further ahead than an honest peer's can be. A
// minute already passed is kept (the command runs at once, as a late one does).
bool RefusedOnArrival(const GameCommand& header, std::uint32_t sender) {
    const std::uint32_t limit = PayloadLimitOf(header.code);
    if (header.payloadSize > limit) {
        LogLine("Dropped game command 0x%X for region slot %u from player %08X: a payload of %u bytes, "
                "more than its code carries (%u)",
                header.code, header.regionSlot, sender, header.payloadSize, limit);
        return true;
    }
    const World& world = TheWorld();
    const std::uint32_t now = CurrentMinute(world);
    const std::int64_t ahead = std::int64_t(header.executeMinute) - std::int64_t(now);
    const std::int64_t allowed = 2 * std::int64_t(world.simulation.commandDelay) + kCommandMinuteSlack;
    if (ahead > allowed) {
        LogLine("Dropped game command 0x%X for region slot %u from player %08X: due at minute %u, more than "
                "%lld minutes after this machine's minute %u",
                header.code, header.regionSlot, sender, header.executeMinute, static_cast<long long>(allowed), now);
        return true;
    }
    return false;
}

// Whether the region's received commands stay within the queue's bounds with this one; the commands
// lock is held.
bool RoomInQueue(const World& world, const GameCommand& command) {
    const std::uint8_t slot = command.regionSlot;
    return world.queuedCommands[slot] < kMostQueuedCommandsPerRegion &&
           world.queuedPayloadBytes[slot] + command.payloadSize <= kMostQueuedPayloadBytesPerRegion;
}

// A peer that sends more than the queue may hold is removed from the session by the host; the other
// machines refuse what it sends until the host's removal reaches them.
void RemoveFloodingSender(std::uint32_t sender, std::uint8_t regionSlot) {
    NetStage& stage = TheNetStage();
    LogLine("Player %08X sent more commands for region slot %u than may wait in the queue (%u commands, %llu "
            "payload bytes)%s",
            sender, regionSlot, kMostQueuedCommandsPerRegion,
            static_cast<unsigned long long>(kMostQueuedPayloadBytesPerRegion),
            stage.isHost ? "; the player is removed from the game" : "");
    if (stage.isHost && stage.transport && !stage.IsHostPlayer(sender)) stage.transport->RemovePlayer(sender);
}

void CountIn(World& world, const GameCommand& command) {
    world.queuedCommands[command.regionSlot] += 1;
    world.queuedPayloadBytes[command.regionSlot] += command.payloadSize;
}

void CountOut(World& world, const GameCommand& command) {
    std::uint32_t& count = world.queuedCommands[command.regionSlot];
    std::uint64_t& bytes = world.queuedPayloadBytes[command.regionSlot];
    count -= std::min<std::uint32_t>(count, 1);
    bytes -= std::min<std::uint64_t>(bytes, command.payloadSize);
}

}  // namespace

std::uint32_t PayloadLimitOf(std::uint32_t code) {
    switch (code) {
    case CMD_EXECUTE_OFFER:
        return kMostOfferTextBytes;
    case CMD_SET_HEX_NAME:
        return kMostHexNameBytes;
    case CMD_SYNC_CHECK:
        return kMostSyncReportBytes;
    default:
        return 0;
    }
}

void UnqueueCommand(World& world, CommandNode* node) {
    if (!node) return;
    world.commandQueue.Unlink(node);
    if (const GameCommand* command = node->command.get()) CountOut(world, *command);
    FreeCommandNode(node);
}

void ClearCommandQueue(World& world) {
    ClearCommandList(world.commandQueue);
    std::fill(std::begin(world.queuedCommands), std::end(world.queuedCommands), 0u);
    std::fill(std::begin(world.queuedPayloadBytes), std::end(world.queuedPayloadBytes), std::uint64_t{0});
}

bool QueueCommand(GameCommand* command) {
    if (!command) return false;
    World& world = TheWorld();
    Region* region = world.RegionAtSlot(command->regionSlot);
    if (!region) {
        LogLine("Dropped game command 0x%X: region slot %u holds no region", command->code,
                command->regionSlot);
        GameCommand::Destroy(command);
        return false;
    }
    CommandNode* node = NewRecord<CommandNode>();
    node->command = command;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Commands));
    if (region->commandSerial < SerialOf(command->sequence)) region->commandSerial = SerialOf(command->sequence);
    world.commandQueue.InsertSortedFromTail(node);
    CountIn(world, *command);
    return true;
}

bool SenderMaySpeakFor(std::uint32_t senderPlayerId, const GameCommand& command) {
    NetStage& stage = TheNetStage();
    const std::uint32_t leader = stage.RegionLeader(command.regionSlot);
    if (leader != 0 && senderPlayerId == leader) return true;
    if (!stage.IsHostPlayer(senderPlayerId)) return false;
    return leader == 0 || stage.IsHandedOver(command.regionSlot) || IsHandOverCommand(command.code);
}

void ReceiveGameCommand(std::uint32_t senderPlayerId, const std::uint8_t* data, std::size_t size) {
    if (!data || size < sizeof(GameCommand)) {
        LogLine("Ignored a game command message of %zu bytes from player %08X", size, senderPlayerId);
        return;
    }
    GameCommand header;
    std::memcpy(static_cast<void*>(&header), data, sizeof header);
    if (RefusedOnArrival(header, senderPlayerId)) return;
    GameCommand* command = CopyReceivedCommand(data, size);
    World& world = TheWorld();
    const Region* region = world.RegionAtSlot(command->regionSlot);
    if (!region || region->regionType == kRegionEmpty) return DropReceived(command, senderPlayerId, "no such region");
    // The slot byte of the sequence orders commands of one minute; a sequence that claims
    // another region's byte could tie with that region's own and land in arrival order.
    if ((command->sequence >> 24) != command->regionSlot)
        return DropReceived(command, senderPlayerId, "sequence of another region");
    if (!SenderMaySpeakFor(senderPlayerId, *command))
        return DropReceived(command, senderPlayerId, "the sender does not lead the region");

    NetStage& stage = TheNetStage();
    if (command->code == CMD_SET_REGION_TYPE && stage.IsHostPlayer(senderPlayerId))
        stage.MarkHandedOver(command->regionSlot);

    // Held across the pending pass and the insertion, so that the queue never shows a system
    // command whose pending pass has not run.
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Commands));
    if (!RoomInQueue(world, *command)) {
        const std::uint8_t slot = command->regionSlot;
        DropReceived(command, senderPlayerId, "the region's queue is full");
        return RemoveFloodingSender(senderPlayerId, slot);
    }
    if (command->IsSystemCommand()) GameCommand::Execute(command, false);
    QueueCommand(command);
}

void GameCommand::Post(GameCommand* command) {
    if (!command) return;
    World& world = TheWorld();
    Region* region = world.RegionAtSlot(command->regionSlot);
    if (!region || !command->RunsOnThisMachine()) {
        Destroy(command);
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Commands));
        if (region->commandSerial >= kLastCommandSerial) {
            LogLine("Region slot %u has issued all its commands; command 0x%X refused",
                    command->regionSlot, command->code);
            Destroy(command);
            return;
        }
        ++region->commandSerial;
        // The region record of a slot carries that slot as its index; taking the command's own
        // byte keeps every sent sequence acceptable to the receivers' check.
        command->sequence = (std::uint32_t(command->regionSlot) << 24) | region->commandSerial;
    }
    if (IsNetworkGame()) {
        GameCommand wire = *command;
        wire.payload = PayloadRef();  // the payload bytes follow the record instead
        NetMessage::Send(&wire, 0, false, command->payload.get(), command->payloadSize);
    }
    {
        // The pending pass runs on the posting thread (the window thread, an AI worker) and
        // changes the pending copies that the simulation's minute also writes (a unit's pending
        // order follows its confirmed one while no change is counted): no minute runs meanwhile.
        // The simulation thread, posting inside its minute, takes the lock again.
        std::lock_guard<std::recursive_mutex> step(world.Lock(WorldLock::SimulationStep));
        Execute(command, false);
    }
    QueueCommand(command);
}

}  // namespace vt
