// The world's generators, kept in the Simulation header so that they are saved with the game and
// advanced only by code that runs alike on every machine, and the process's own generator.
#include "sim/random.h"

#include "world/simulation.h"

namespace vt {

namespace {

constexpr std::uint32_t kShiftRegisterStart = 1;

// Linear congruential step with the 15-bit output of the C standard's sample generator.
std::uint32_t NextRuntimeState(std::uint32_t state) { return state * 1103515245u + 12345u; }

}  // namespace

std::uint32_t Simulation::StepShiftRegister() {
    lfsrState = NextShiftRegisterState(lfsrState);
    return lfsrState;
}

void Simulation::SeedGenerators(std::uint32_t gameSeed) {
    if (lfsrState == 0) lfsrState = kShiftRegisterStart;
    xorshiftState[0] = gameSeed;
    xorshiftState[1] = lfsrState;
}

int RuntimeRandom::Next() {
    std::uint32_t state = state_.load(std::memory_order_relaxed);
    std::uint32_t next = NextRuntimeState(state);
    while (!state_.compare_exchange_weak(state, next, std::memory_order_relaxed))
        next = NextRuntimeState(state);
    return int((next >> 16) & 0x7FFFu);
}

RuntimeRandom& ProcessRandom() {
    static RuntimeRandom instance;
    return instance;
}

}  // namespace vt
