// A unit group of the units panel: 32 bytes, 256 records in InterfaceState::unitGroups (record 0
// unused), stored whole in game images with the name as a pool string. A unit's group is its
// Unit::group byte; groups are this machine's interface state and never sent to peers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/record_heap.h"

namespace vt {

inline constexpr int kUnitGroups = 256;
// Ten unit lists per region slot in InterfaceState::unitLists.
inline constexpr int kUnitListsPerSlot = 10;
inline constexpr int kUnitLists = 256 * kUnitListsPerSlot;

struct UnitGroup {
    std::int32_t number;       // the record's index once the group list counted it
    StrRef name;               // null: the default label
    std::int32_t memberCount;  // as last counted; 0 = the number is free
    std::int32_t movementType; // -1 no member, 0..3 shared, 4 mixed
    std::uint32_t flags;       // kListed, kPicked
    std::uint8_t unused20[12]; // kept as held

    static constexpr std::uint32_t kListed = 0x1;
    static constexpr std::uint32_t kPicked = 0x2;
};

static_assert(sizeof(UnitGroup) == 32);
static_assert(std::is_trivially_copyable_v<UnitGroup>);
static_assert(offsetof(UnitGroup, name) == 4);
static_assert(offsetof(UnitGroup, memberCount) == 8);
static_assert(offsetof(UnitGroup, movementType) == 12);
static_assert(offsetof(UnitGroup, flags) == 16);

}  // namespace vt
