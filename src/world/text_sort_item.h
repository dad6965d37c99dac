// The sort item with a text key, by which panel rows are ordered by name.
#pragma once

#include <cstdint>
#include <cstring>

#include "world/containers.h"

namespace vt {

// A node with a text key (not owned; a missing text is the empty one): ordered byte by byte as
// unsigned characters, a text that begins another sorting first, equal texts not less. Runtime
// only: the text is a native pointer, which lives as long as the list.
struct TextSortItem : ListNode {
    std::uint32_t value;
    const char* text;

    TextSortItem(std::uint32_t v, const char* t) : value(v), text(t ? t : "") {}
    bool LessThan(const TextSortItem& other) const { return std::strcmp(text, other.text) < 0; }
    std::uint32_t GetItem() const { return value; }
};

}  // namespace vt
