// The game's one conversion of a floating-point value to an integer. Every machine of a network
// game must get the same integer, so the conversion is defined for every input: a plain cast is
// undefined when the value does not fit.
//
// The game converts as its processor did: truncation toward zero into a 64-bit intermediate, of
// which a 32-bit result keeps the low 32 bits. A value outside the 64-bit range (and NaN) gives the
// processor's "integer indefinite", the most negative 64-bit value, whose low 32 bits are 0.
#pragma once

#include <cstdint>
#include <limits>

namespace vt {

inline constexpr std::int64_t kIntegerIndefinite = std::numeric_limits<std::int64_t>::min();

// Truncation toward zero; values outside [-2^63, 2^63) and NaN give kIntegerIndefinite.
constexpr std::int64_t TruncateToInt64(double value) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (!(value >= -kTwoTo63 && value < kTwoTo63)) return kIntegerIndefinite;  // NaN fails too
    return static_cast<std::int64_t>(value);
}

// Truncation toward zero, keeping the low 32 bits of the 64-bit intermediate.
constexpr std::int32_t TruncateToInt32(double value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(TruncateToInt64(value)));
}

}  // namespace vt
