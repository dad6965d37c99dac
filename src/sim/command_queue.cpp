#include "sim/command_queue.h"

#include <cstring>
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

}  // namespace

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
