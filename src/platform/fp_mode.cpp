#include "platform/fp_mode.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace vt {

namespace {

#if defined(__SSE__)
// MXCSR bits that change results: flush-to-zero and denormals-are-zero. A library built for
// speed may switch them on for the whole process when it loads.
constexpr unsigned kFlushBits = 0x8000u | 0x0040u;
#endif

}  // namespace

void SetGameFloatingPointMode() {
    std::fesetround(FE_TOWARDZERO);
#if defined(__SSE__)
    _mm_setcsr(_mm_getcsr() & ~kFlushBits);
#endif
}

bool IsGameFloatingPointMode() {
    if (std::fegetround() != FE_TOWARDZERO) return false;
#if defined(__SSE__)
    if ((_mm_getcsr() & kFlushBits) != 0) return false;
#endif
    return true;
}

ScopedGameFloatingPointMode::ScopedGameFloatingPointMode() {
    std::fegetenv(&previous_);
    SetGameFloatingPointMode();
}

ScopedGameFloatingPointMode::~ScopedGameFloatingPointMode() { std::fesetenv(&previous_); }

std::uint32_t FloatingPointControlWord() { return _mm_getcsr(); }

}  // namespace vt
