// What the benchmark programs share: building the full-size world, and counting heap allocations
// while the measured work runs. Each benchmark is a program of its own file, which includes this
// header once.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "big_world.h"
#include "world/text_reader.h"
#include "world/world.h"

#if defined(__SANITIZE_ADDRESS__)
#define VT_COUNT_ALLOCATIONS 0
#else
#define VT_COUNT_ALLOCATIONS 1
#endif

namespace vt::bench {

// Counting is on while g_countAllocations is set (never in sanitizer builds, which bring their
// own allocator).
inline std::atomic<bool> g_countAllocations{false};
inline std::atomic<std::uint64_t> g_allocations{0};

// One measured stretch of a benchmark's loop: allocations are counted from construction to
// destruction, and the stretch's wall time is added to `elapsed`.
class MeasuredStretch {
public:
    explicit MeasuredStretch(std::chrono::steady_clock::duration& elapsed) : elapsed_(elapsed) {
#if VT_COUNT_ALLOCATIONS
        g_countAllocations.store(true);
#endif
        start_ = std::chrono::steady_clock::now();
    }
    ~MeasuredStretch() {
        elapsed_ += std::chrono::steady_clock::now() - start_;
#if VT_COUNT_ALLOCATIONS
        g_countAllocations.store(false);
#endif
    }
    MeasuredStretch(const MeasuredStretch&) = delete;
    MeasuredStretch& operator=(const MeasuredStretch&) = delete;

private:
    std::chrono::steady_clock::duration& elapsed_;
    std::chrono::steady_clock::time_point start_;
};

// Builds the full-size world (1850 x 760 hexes, 220 regions, from a fixed seed) into the current
// World; false, with the benchmark skipped, when it cannot be built.
inline bool BuildFullSizeWorld(benchmark::State& state) {
    ScopedDataRoot root(big_world::DemoDataFolder());
    std::string error;
    if (big_world::BuildBigWorld(TheWorld(), big_world::BigWorldOptions{}, nullptr, &error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// The full-size world, built the first time a benchmark of the program asks for it; `prepare`
// then runs once on it. False, with the benchmark skipped, when it cannot be built.
inline bool FullSizeWorldReady(benchmark::State& state, void (*prepare)() = nullptr) {
    static bool ready = false;
    if (ready) return true;
    if (!BuildFullSizeWorld(state)) return false;
    if (prepare) prepare();
    ready = true;
    return true;
}

}  // namespace vt::bench

#if VT_COUNT_ALLOCATIONS
// Every heap allocation of the program goes through these (the C++ allocation functions call
// malloc); they count only while counting is on.
namespace vt::bench {
inline void CountAllocation() {
    if (g_countAllocations.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace vt::bench

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* malloc(std::size_t size) noexcept {
    vt::bench::CountAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    vt::bench::CountAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
    vt::bench::CountAllocation();
    return __libc_realloc(block, size);
}
}
#endif
