// Results of routines that can fail: 0 is success, negative is failure, and the generic failure
// is 0x80004005. Callers test the sign.
#pragma once

#include <cstdint>

namespace vt {

inline constexpr std::int32_t kResultOk = 0;
inline constexpr std::int32_t kResultFail = static_cast<std::int32_t>(0x80004005u);

inline bool Failed(std::int32_t result) { return result < 0; }

}  // namespace vt
