// Lookups in fixed tables whose index comes from layouts, saved games or game data (a context id,
// an object's user value, a record byte): such an index can be anything, so the entry is reached
// only through a check, and an index outside the table gives none rather than a read past it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vt {

// The entry at `index`, or null when the index lies outside the table (negative ones included).
template <class T>
T* CheckedEntry(std::span<T> table, std::int64_t index) {
    return index >= 0 && std::uint64_t(index) < table.size() ? &table[std::size_t(index)] : nullptr;
}
template <class T, std::size_t N>
T* CheckedEntry(T (&table)[N], std::int64_t index) {
    return CheckedEntry(std::span<T>(table), index);
}
template <class T, std::size_t N>
const T* CheckedEntry(const std::array<T, N>& table, std::int64_t index) {
    return CheckedEntry(std::span<const T>(table), index);
}
template <class T, std::size_t N>
T* CheckedEntry(std::array<T, N>& table, std::int64_t index) {
    return CheckedEntry(std::span<T>(table), index);
}

// The entry's value at `index`, or `none` outside the table.
template <class T, class Table>
T CheckedValue(Table& table, std::int64_t index, T none) {
    const auto* entry = CheckedEntry(table, index);
    return entry ? T(*entry) : none;
}

}  // namespace vt
