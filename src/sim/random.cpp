// The world's generators, kept in the Simulation header so that they are saved with the game and
// advanced only by code that runs alike on every machine, and the process's own generator.
#include "sim/random.h"

#include <bit>

#include "world/simulation.h"

namespace vt {

namespace {

constexpr std::uint32_t kShiftRegisterStart = 1;
// The significant bits of a float: draws keep only these, as the game's truncating conversion does.
constexpr int kFloatSignificantBits = 24;

// Linear congruential step with the 15-bit output of the C standard's sample generator.
std::uint32_t NextRuntimeState(std::uint32_t state) { return state * 1103515245u + 12345u; }

}  // namespace

std::uint32_t Simulation::Draw() {
    std::uint32_t& x = xorshiftState[0];
    std::uint32_t& y = xorshiftState[1];
    const std::uint32_t t = x ^ (x << 10);
    x = y;
    y = y ^ (y >> 10) ^ t ^ (t >> 13);
    return y;
}

// draw x 2^-32 with the draw converted to float by truncation, done in integers so that the result
// is the same in every rounding mode and never reaches 1.
float Simulation::DrawFraction() {
    std::uint32_t draw = Draw();
    const int width = std::bit_width(draw);
    if (width > kFloatSignificantBits) {
        const int dropped = width - kFloatSignificantBits;
        draw = (draw >> dropped) << dropped;
    }
    return float(draw) * 0x1p-32f;
}

std::uint32_t Simulation::StepShiftRegister() {
    const std::uint32_t s = lfsrState;
    const std::uint32_t feedback = (s ^ (s >> 6) ^ (s >> 8) ^ (s >> 11)) & 1u;
    lfsrState = (s >> 1) | (feedback << 11);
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
