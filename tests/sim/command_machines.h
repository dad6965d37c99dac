// Machines for the command tests: each one a World and a session state of its own, switched in
// while code runs "on" it, so that several machines of one network game live in one process.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "regions/region.h"
#include "shell/player_slot.h"
#include "sim/game_command.h"
#include "sim/simulation_services.h"
#include "sim/transport.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "units/unit_queue.h"
#include "world/world.h"

namespace vt::test {

class Machine {
public:
    // A world with no regions yet whose local region is `localRegionSlot`.
    explicit Machine(std::uint8_t localRegionSlot, std::uint32_t commandDelay = 10)
        : world_(std::make_unique<World>()) {
        world_->Reset();
        world_->simulation.localSlot = localRegionSlot;
        world_->simulation.commandDelay = commandDelay;
    }
    ~Machine() {
        if (&TheWorld() == world_.get()) SetCurrentWorld(nullptr);
        if (&TheNetStage() == &stage_) SetCurrentNetStage(nullptr);
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Code that follows runs on this machine.
    void Use() {
        SetCurrentWorld(world_.get());
        SetCurrentNetStage(&stage_);
    }

    World& world() { return *world_; }
    NetStage& stage() { return stage_; }
    Simulation& simulation() { return world_->simulation; }

    // A region record owned by the world's tables.
    Region* AddRegion(std::uint8_t slot, std::uint32_t type, std::uint32_t playerSlotIndex = 0) {
        Region* region = NewRecord<Region>();
        region->regionType = type;
        region->slotIndex = slot;
        region->playerSlotIndex = playerSlotIndex;
        world_->regionsByIndex[slot] = region;
        world_->regionsBySlot[slot] = region;
        return region;
    }
    Region& RegionAt(std::uint8_t slot) { return *world_->regionsBySlot[slot]; }

    void SetPlayerSlot(int index, std::uint8_t state, std::uint8_t regionSlot, std::uint32_t playerId) {
        PlayerSlot& slot = world_->playerSlots[index];
        slot.slotState = state;
        slot.regionSlot = regionSlot;
        slot.playerId = playerId;
    }

    // Regions 1..count, each led by the human player of the same number; player slot 0 is the
    // host's reserved slot.
    void AddHumanRegions(std::uint8_t count) {
        for (std::uint8_t r = 1; r <= count; ++r) {
            AddRegion(r, kRegionHuman, r);
            SetPlayerSlot(r, PlayerSlot::kSlotHuman, r, r);
        }
        SetPlayerSlot(0, PlayerSlot::kSlotHostReserved, 0, kNoPlayerId);
        world_->simulation.regionCount = count;
    }

    // A network game as this machine sees it.
    void JoinNetworkGame(bool host, std::uint32_t localPlayerSlot, std::uint32_t hostPlayerId) {
        stage_.multiplayerGame = 1;
        stage_.sessionActive = 1;
        stage_.isHost = host ? 1 : 0;
        stage_.localSlot = localPlayerSlot;
        stage_.hostPlayerId = hostPlayerId;
    }

    // A blank map laid out as the map reader lays it out.
    void MakeMap(std::int32_t width, std::int32_t height) {
        ASSERT_EQ(NewMapOfSize(*world_, width, height), 0);
    }

    std::int32_t QueuedCommands() const { return world_->commandQueue.Count(); }
    GameCommand* QueuedCommand(int index) const {
        CommandNode* node = world_->commandQueue.Head();
        while (node && index-- > 0) node = IntrusiveList<CommandNode>::Next(node);
        return node ? node->command.get() : nullptr;
    }

private:
    std::unique_ptr<World> world_;
    NetStage stage_;
};

// The minute's work is the due commands and the unit scheduler; the rest stays still.
class SchedulerOnlyServices final : public SimulationServices {
public:
    void RunMinuteHexPass(std::int32_t) override {}
    void RunScenarioEvents(std::uint32_t) override {}
    void RunCabinetReviews(std::int32_t, std::int32_t) override {}
    void PlayUiSound(std::int32_t, float) override {}
};

// Every unit in play or in reserve sleeps ten minutes after each update, so the queue entries
// change with the minutes.
class NappingUpdates final : public UnitUpdateServices {
public:
    void MinuteUpdate(Unit& unit, std::int32_t) override { Nap(unit); }
    void MinuteUpdateReserve(Unit& unit, std::int32_t) override { Nap(unit); }

private:
    static void Nap(Unit& unit) {
        if (UnitQueueEntry* entry = QueueEntryOf(TheWorld(), unit)) {
            entry->delay = 10;
            entry->elapsed = 0;
        }
    }
};

// A heap command for the current machine's world.
inline GameCommand* MakeCommand(std::uint32_t code, std::uint8_t regionSlot) {
    return NewRecord<GameCommand>(code, regionSlot);
}

// The bytes of a command as a peer sends them: the record (payload word 0) and its payload.
inline std::vector<std::uint8_t> WireBytes(const GameCommand& command, const void* payload = nullptr,
                                           std::uint32_t payloadSize = 0) {
    GameCommand head = command;
    head.payload = PayloadRef();
    head.payloadSize = payloadSize;
    std::vector<std::uint8_t> bytes(sizeof head + payloadSize);
    std::memcpy(bytes.data(), &head, sizeof head);
    if (payloadSize) std::memcpy(bytes.data() + sizeof head, payload, payloadSize);
    return bytes;
}

}  // namespace vt::test
