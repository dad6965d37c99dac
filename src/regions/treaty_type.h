// A treaty type (sections RTREATIES and RTREATIESTEXT): 128 records of 16 bytes, index 0 unused.
// The table is stored whole in game images with the two text words written as 0, so the record
// stays plain bytes and its texts are released explicitly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/record_heap.h"

namespace vt {

inline constexpr int kTreatyTypeCount = 128;

struct TreatyType {
    StrRef name;               // null or empty: the type is not defined
    StrRef description;
    std::uint8_t parent;       // index of the parent type, 0 none
    std::uint8_t column2;      // RTREATIES columns 2 and 3; the offer screen reads a relation
    std::uint8_t column3;      //   mask (bit 0 allies, 1 neutrals, 2 enemies) from one of them
    std::uint8_t free11;
    float weight;              // weight in world opinion, relations and offer valuation

    bool IsDefined() const { return !StrEmpty(name); }

    // Stands in for a destructor (the table is image bytes): frees both texts, references nulled.
    void Destroy() {
        StrFree(name);
        StrFree(description);
    }
};

static_assert(sizeof(TreatyType) == 16);
static_assert(std::is_trivially_copyable_v<TreatyType>);
static_assert(offsetof(TreatyType, name) == 0);
static_assert(offsetof(TreatyType, description) == 4);
static_assert(offsetof(TreatyType, parent) == 8);
static_assert(offsetof(TreatyType, column2) == 9);
static_assert(offsetof(TreatyType, column3) == 10);
static_assert(offsetof(TreatyType, weight) == 12);

}  // namespace vt
