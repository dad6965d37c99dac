// The game's floating-point mode: every machine of a network game must round alike, so every
// thread that runs game logic rounds toward zero. Game arithmetic is SSE only; <cfenv> sets the
// SSE and x87 rounding together. The mode belongs to the thread that sets it (a new thread starts
// with its creator's mode, but every game thread sets the mode itself rather than rely on that).
#pragma once

#include <cstdint>

#include <cfenv>

namespace vt {

// Rounding toward zero, and denormal values kept (not flushed to zero) so that results do not
// depend on flags a library may have left behind.
void SetGameFloatingPointMode();
bool IsGameFloatingPointMode();
// The thread's SSE control and status register, read without changing it.
std::uint32_t FloatingPointControlWord();

// Sets the game mode for the life of the object and then restores the thread's whole previous
// floating-point environment.
class ScopedGameFloatingPointMode {
public:
    ScopedGameFloatingPointMode();
    ~ScopedGameFloatingPointMode();
    ScopedGameFloatingPointMode(const ScopedGameFloatingPointMode&) = delete;
    ScopedGameFloatingPointMode& operator=(const ScopedGameFloatingPointMode&) = delete;

private:
    std::fenv_t previous_;
};

// Rounds to the nearest for the life of the object, then restores the thread's rounding. The C
// library rounds the last printed decimal in the thread's mode, and game threads round toward
// zero; texts for the player show decimals rounded to the nearest (999.999 is "1000.00").
class ScopedRoundToNearest {
public:
    ScopedRoundToNearest() : previous_(std::fegetround()) { std::fesetround(FE_TONEAREST); }
    ~ScopedRoundToNearest() { std::fesetround(previous_); }
    ScopedRoundToNearest(const ScopedRoundToNearest&) = delete;
    ScopedRoundToNearest& operator=(const ScopedRoundToNearest&) = delete;

private:
    int previous_;
};

}  // namespace vt
