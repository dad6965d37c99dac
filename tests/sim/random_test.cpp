/*
 * Checks the simulation's generators, a xorshift pair and a 12-bit shift register, and the
 * separate RuntimeRandom. The simulation tests write xorshiftState and lfsrState directly, so each
 * draw starts from a known state; seeding links the two by copying the register into the second
 * xorshift word. The RuntimeRandom tests compare equally seeded instances step by step, including
 * one shared by several threads.
 */
#include "sim/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <memory>
#include <thread>
#include <vector>

#include "platform/fp_mode.h"
#include "world/simulation.h"

namespace vt {
namespace {

class RandomTest : public ::testing::Test {
protected:
    std::unique_ptr<Simulation> sim_ = std::make_unique<Simulation>();
};

TEST_F(RandomTest, DrawIsTheXorshiftStep) {
    // Here t = 1 ^ (1 << 10) = 1025 and t >> 13 is 0, so the draw is 1025 ^ 2 = 1027. The old
    // second word moves to first place and the draw replaces it.
    sim_->xorshiftState[0] = 1;
    sim_->xorshiftState[1] = 2;
    EXPECT_EQ(sim_->Draw(), 1027u);
    EXPECT_EQ(sim_->xorshiftState[0], 2u);
    EXPECT_EQ(sim_->xorshiftState[1], 1027u);
    // Shifts out of the top of the word are dropped.
    sim_->xorshiftState[0] = 0xFFFFFFFFu;
    sim_->xorshiftState[1] = 0;
    const std::uint32_t t = 0xFFFFFFFFu ^ 0xFFFFFC00u;
    EXPECT_EQ(sim_->Draw(), t ^ (t >> 13));
}

TEST_F(RandomTest, ShiftRegisterVisitsEveryStateOnceInItsPeriod) {
    sim_->lfsrState = 1;
    // Each value is the previous one halved, plus 2048 when the feedback bit is 1: 3840 gives
    // 1920, then 1920 gives 960 + 2048 = 3008.
    const std::uint32_t start[] = {2048, 3072, 3584, 3840, 1920, 3008};
    for (std::uint32_t expected : start) EXPECT_EQ(sim_->StepShiftRegister(), expected);

    sim_->lfsrState = 1;
    std::vector<bool> seen(4096, false);
    // 4095 steps without a repeat inside 1..4095 must touch every nonzero state.
    for (int step = 1; step <= 4095; ++step) {
        const std::uint32_t state = sim_->StepShiftRegister();
        ASSERT_GE(state, 1u);
        ASSERT_LE(state, 4095u);
        ASSERT_FALSE(seen[state]) << "state " << state << " repeats at step " << step;
        seen[state] = true;
        EXPECT_EQ(state == 1, step == 4095);
    }
    sim_->lfsrState = 0;
    EXPECT_EQ(sim_->StepShiftRegister(), 0u);
}

TEST_F(RandomTest, SeedingStartsTheXorshiftFromSeedAndRegister) {
    // A register of 0 would stay 0 under stepping, so seeding turns it into 1.
    sim_->lfsrState = 0;
    sim_->SeedGenerators(12345);
    EXPECT_EQ(sim_->lfsrState, 1u);
    EXPECT_EQ(sim_->xorshiftState[0], 12345u);
    EXPECT_EQ(sim_->xorshiftState[1], 1u);

    sim_->lfsrState = 777;  // a loaded game keeps its register
    sim_->SeedGenerators(5);
    EXPECT_EQ(sim_->lfsrState, 777u);
    EXPECT_EQ(sim_->xorshiftState[0], 5u);
    EXPECT_EQ(sim_->xorshiftState[1], 777u);
}

// The fraction is the draw converted to float with truncation, times 2^-32: exactly what the game's
// rounding mode computes, whatever mode the calling thread has.
TEST_F(RandomTest, DrawFractionMatchesTheGameModeAndStaysBelowOne) {
    sim_->SeedGenerators(0x9E3779B9u);
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_TOWARDZERO}) {
        for (int i = 0; i < 2000; ++i) {
            // Drawing from a copy leaves sim_ where it was, so DrawFraction below uses this same
            // draw.
            Simulation copy = *sim_;
            const std::uint32_t draw = copy.Draw();
            float expected;
            {
                ScopedGameFloatingPointMode gameMode;
                expected = float(draw) * 0x1p-32f;
            }
            std::fesetround(mode);
            const float fraction = sim_->DrawFraction();
            // Nearest is restored before the assertion, which can leave the test early.
            std::fesetround(FE_TONEAREST);
            ASSERT_EQ(fraction, expected) << "draw " << draw << " mode " << mode;
        }
    }
    // State whose next draw is all ones: y = 0, and x chosen so that t ^ (t >> 13) = ~0.
    auto undoRightShift = [](std::uint32_t v, int s) {
        // Undoes v = r ^ (r >> s) by xoring in v shifted by each multiple of s below 32. For all
        // ones and s = 13, shifts 13 and 26 give 0xFFF8003F.
        std::uint32_t r = v;
        for (int k = s; k < 32; k += s) r ^= v >> k;
        return r;
    };
    auto undoLeftShift = [](std::uint32_t v, int s) {
        std::uint32_t r = v;
        for (int k = s; k < 32; k += s) r ^= v << k;
        return r;
    };
    sim_->xorshiftState[0] = undoLeftShift(undoRightShift(0xFFFFFFFFu, 13), 10);
    sim_->xorshiftState[1] = 0;
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_TOWARDZERO}) {
        Simulation copy = *sim_;
        // The temporary takes the draw, so copy still has it to come.
        ASSERT_EQ(Simulation(copy).Draw(), 0xFFFFFFFFu);
        std::fesetround(mode);
        const float fraction = copy.DrawFraction();
        std::fesetround(FE_TONEAREST);
        // 0xFFFFFFFF truncates to 0xFFFFFF00 as a float, which gives 1 - 2^-24; rounding to
        // nearest or up would give exactly 1.
        EXPECT_EQ(fraction, 1.0f - 0x1p-24f) << "mode " << mode;
    }
}

TEST(RuntimeRandomTest, FifteenBitValuesRepeatForASeed) {
    RuntimeRandom a(42);
    RuntimeRandom b(42);
    RuntimeRandom c(43);
    bool differs = false;
    int highest = 0;
    for (int i = 0; i < 1000; ++i) {
        const int va = a.Next();
        ASSERT_GE(va, 0);
        ASSERT_LE(va, RuntimeRandom::kMax);
        ASSERT_EQ(b.Next(), va);
        differs |= c.Next() != va;
        highest = std::max(highest, va);
    }
    EXPECT_TRUE(differs);
    EXPECT_GT(highest, RuntimeRandom::kMax / 2);
    a.Seed(42);
    b.Seed(42);
    EXPECT_EQ(a.Next(), b.Next());
}

// The AI workers draw from the process instance at once: no step may be lost or taken twice.
TEST(RuntimeRandomTest, ConcurrentDrawsTakeEachStepOnce) {
    constexpr int kThreads = 4;
    constexpr int kDraws = 2000;
    RuntimeRandom shared(7);
    // Sized before the threads start, and each thread appends only to its own entry, so the
    // generator is all they contend for.
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kDraws; ++i) drawn[t].push_back(shared.Next());
        });
    for (std::thread& thread : threads) thread.join();

    std::vector<int> all;
    for (const std::vector<int>& d : drawn) all.insert(all.end(), d.begin(), d.end());
    RuntimeRandom alone(7);
    std::vector<int> sequential;
    for (int i = 0; i < kThreads * kDraws; ++i) sequential.push_back(alone.Next());
    // The interleaving varies, so values are compared sorted; a step taken twice would leave one
    // value extra and another missing.
    std::sort(all.begin(), all.end());
    std::sort(sequential.begin(), sequential.end());
    EXPECT_EQ(all, sequential);
    EXPECT_EQ(shared.Next(), alone.Next());
}

TEST(RuntimeRandomTest, ProcessInstanceIsOneObject) {
    EXPECT_EQ(&ProcessRandom(), &ProcessRandom());
    // Seeds through one call and draws through another. The process-wide state stays changed for
    // tests that run later.
    ProcessRandom().Seed(99);
    RuntimeRandom same(99);
    EXPECT_EQ(ProcessRandom().Next(), same.Next());
}

}  // namespace
}  // namespace vt
