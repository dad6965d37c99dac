// Machines of one network game joined over an in-memory network, each stepping its own minute
// cycle: the frame that the tests of commands travelling between machines share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "command_machines.h"
#include "sim/simulation_thread.h"
#include "sim/transport.h"
#include "sim/world_hash.h"

namespace vt::test {

// One game: its machines, their minute cycles and the network between them. A test may hold two
// games side by side (what a game does against what another does).
class NetworkedGame {
public:
    static constexpr std::uint32_t kHostId = 1;  // player ids 1, 2 … lead regions 1, 2 …

    NetworkedGame() = default;
    NetworkedGame(const NetworkedGame&) = delete;
    NetworkedGame& operator=(const NetworkedGame&) = delete;
    ~NetworkedGame() { Clear(); }

    // Machine i + 1 of the game, whose local region is region i + 1; `prepare` sets up its world
    // before it joins. The first machine made is the host.
    template <class Prepare>
    void AddMachine(Prepare&& prepare) {
        if (machines_.empty()) TheSimulationEvents().quit.Reset();
        const auto region = static_cast<std::uint8_t>(machines_.size() + 1);
        auto m = std::make_unique<Machine>(region, 25);
        m->Use();
        prepare(*m);
        m->JoinNetworkGame(machines_.empty(), region, kHostId);
        network_.Join(m->world(), m->stage(), region);
        cycles_.push_back(std::make_unique<MinuteCycle>(m->world()));
        machines_.push_back(std::move(m));
    }
    void Clear() {
        cycles_.clear();
        for (auto& m : machines_) m->stage().transport = nullptr;
        machines_.clear();
    }

    Machine& M(int i) { return *machines_[std::size_t(i)]; }
    // One minute on a machine once its gate is open; false while it waits for its peers.
    bool Step(int i) {
        M(i).Use();
        if (!M(i).simulation().PeersAcknowledged()) return false;
        EXPECT_EQ(cycles_[std::size_t(i)]->RunMinuteWork(), 0);
        return true;
    }

    // Steps every machine, delivering between rounds, until the last one has passed `minute` (at
    // most 1,000 rounds), and compares the worlds' hashes whenever the first and the last stand at
    // one minute; returns how many minutes were compared.
    int RunComparingPast(std::uint32_t minute) {
        const int last = int(machines_.size()) - 1;
        int compared = 0;
        for (int round = 0; round < 1000 && M(last).simulation().minute < minute; ++round) {
            for (int i = 0; i <= last; ++i) Step(i);
            network_.DeliverAll();
            if (M(0).simulation().minute == M(last).simulation().minute) {
                EXPECT_EQ(HashWorldState(M(0).world()), HashWorldState(M(last).world()))
                    << "minute " << M(0).simulation().minute;
                ++compared;
            }
        }
        return compared;
    }

    MemoryNetwork network_;
    std::vector<std::unique_ptr<Machine>> machines_;
    std::vector<std::unique_ptr<MinuteCycle>> cycles_;
};

class NetworkedMachinesTest : public ::testing::Test, public NetworkedGame {
protected:
    void TearDown() override { Clear(); }
};

}  // namespace vt::test
