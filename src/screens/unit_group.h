// A unit group of the units panel: 32 bytes, 256 records in InterfaceState::unitGroups (record 0
// unused), stored whole in game images with the name as a pool string. A unit's group is its
// Unit::group byte; groups are this machine's interface state and never sent to peers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/containers.h"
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

// Numbers handed out to new groups: from 1 (from 11 while "bbattlegroupten:" keeps 1..10 for
// the player's own use) up to 97; with all of those in use, 98.
inline constexpr std::int32_t kFirstGroupNumber = 1;
inline constexpr std::int32_t kFirstGroupNumberAfterTen = 11;
inline constexpr std::int32_t kLastFreeGroupNumber = 97;
inline constexpr std::int32_t kOverflowGroupNumber = 98;
// A second selection of one group within this many milliseconds centres the map on it.
inline constexpr std::uint32_t kGroupDoubleClickMs = 1000;

// Group operations of the units panel and the group hot keys. Only the window thread writes a
// unit's group byte, under the unit-list lock; the lists hold interface unit words.
// Without `keep`, first takes group `group` (every group when 0) from every unit of the World;
// then every unit of the selection joins `group`. A group outside 0..255 changes nothing.
void AssignSelectionToGroup(std::int32_t group, std::int32_t keep);
// Gives every live unit of `list` the first free group number (none of the local player's live
// units carries it) and returns it; 0 for an empty list.
std::int32_t AssignUnitsToNewGroup(const IntrusiveList<SortItem>& list);
// Every live unit of `list` leaves its group.
void RemoveUnitsFromGroups(const IntrusiveList<SortItem>& list);
// SelectGroup (group, add) for a group other than 0.
void SelectGroupAdding(std::int32_t group);
// Every live unit of the group leaves it, but for units left out of the counts.
void DissolveGroup(std::int32_t group);

static_assert(sizeof(UnitGroup) == 32);
static_assert(std::is_trivially_copyable_v<UnitGroup>);
static_assert(offsetof(UnitGroup, name) == 4);
static_assert(offsetof(UnitGroup, memberCount) == 8);
static_assert(offsetof(UnitGroup, movementType) == 12);
static_assert(offsetof(UnitGroup, flags) == 16);

}  // namespace vt
