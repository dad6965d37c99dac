// Small builders for the data schema's descriptor tables, so that each section's table reads as one
// line per key or column: the key, its type, the field it binds and, where it matters, the count
// and mask. Every table ends with kEndOfTable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/data_schema.h"

namespace vt {

// A key of a keyed section.
constexpr FieldDescriptor Key(const char* name, FieldType type, std::size_t offset, std::int32_t count = 0,
                              std::uint32_t mask = 0) {
    return FieldDescriptor{name, type, static_cast<std::int32_t>(offset), mask, count};
}

// A boolean key: the bits `mask` of the 32-bit word at `offset`.
constexpr FieldDescriptor KeyBit(const char* name, std::size_t offset, std::uint32_t mask) {
    return Key(name, FieldType::Bit, offset, 0, mask);
}

// A column of a positional section, or a continuation of the key before it (values that follow on
// the same line, as the month and day after a date's year).
constexpr FieldDescriptor Column(FieldType type, std::size_t offset, std::int32_t count = 0, std::uint32_t mask = 0) {
    return Key(nullptr, type, offset, count, mask);
}

inline constexpr FieldDescriptor kEndOfTable{nullptr, FieldType::End, 0, 0, 0};

}  // namespace vt
