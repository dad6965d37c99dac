// Checks on which bytes of a record a constructor or a rule writes.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace vt::testing {

using ByteRange = std::pair<std::size_t, std::size_t>;  // [first, end)

inline bool InRanges(std::size_t i, const std::vector<ByteRange>& ranges) {
    for (auto [from, to] : ranges)
        if (i >= from && i < to) return true;
    return false;
}

}  // namespace vt::testing
