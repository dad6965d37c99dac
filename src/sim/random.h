// The process's own 15-bit generator (0..32767), for choices that stay on one machine or reach
// the world only as game commands: the AI workers, the single-player leader choice, the defaults
// of a new game setup and the random parts of game start. It never feeds the minute or daily
// simulation, whose draws come only from the generators of the Simulation header.
#pragma once

#include <atomic>
#include <cstdint>

namespace vt {

class RuntimeRandom {
public:
    static constexpr int kMax = 32767;

    explicit RuntimeRandom(std::uint32_t seed = 1) : state_(seed) {}
    RuntimeRandom(const RuntimeRandom&) = delete;
    RuntimeRandom& operator=(const RuntimeRandom&) = delete;

    void Seed(std::uint32_t seed) { state_.store(seed, std::memory_order_relaxed); }
    // The next value in 0..kMax. Safe to call from several threads at once.
    int Next();

private:
    std::atomic<std::uint32_t> state_;
};

// The process-wide instance, seeded from the tick count at start-up.
RuntimeRandom& ProcessRandom();

}  // namespace vt
