// What the unit lists of the panels share: the unit tests of their filter words, the state bits,
// the order of the rows within a group and the selection that the units panel mirrors. Window
// thread only; callers hold the lock of the list or chain they walk.
#pragma once

#include <cstdint>

#include "world/containers.h"

namespace vt {

class GroupBuckets;
class OBLISTBOX;
struct InterfaceState;
struct Unit;
struct UnitClass;

// OBLISTBOX::listMode of the unit lists: by display name, by map position, any other value by
// class index.
inline constexpr std::uint32_t kUnitsByName = 1;
inline constexpr std::uint32_t kUnitsByPosition = 4;

// Bits of OBLISTBOX::listFilter that the general unit list and the units panel test alike.
namespace UnitListFilter {
inline constexpr std::uint32_t kOfCategory = 0x1;        // movement type == unitCategoryFilter
inline constexpr std::uint32_t kOnSelectedHex = 0x2;
inline constexpr std::uint32_t kOfMovementFilter = 0x4;  // movementClassFilter none or type + 1
inline constexpr std::uint32_t kSelected = 0x10;         // the state bits
inline constexpr std::uint32_t kActive = 0x20;
inline constexpr std::uint32_t kReserve = 0x40;
inline constexpr std::uint32_t kOfClassCategory = 0x100;
inline constexpr std::uint32_t kMinAttack = 0x200;
inline constexpr std::uint32_t kOfGroup = 0x400;         // the general list only
inline constexpr std::uint32_t kInOffMapCarrier = 0x800; // the general list only
// The state bits that also leave special units out.
inline constexpr std::uint32_t kLeavesSpecialOut = kActive | kReserve;
}  // namespace UnitListFilter

// Units the general unit list and the units panel never show: launch-group units, facilities,
// destroyed units, units without a class and units still being built.
bool IsLeftOutOfUnitLists(const Unit& unit);

// The unit's state bits: kSelected when selected, and kReserve when its pending order is in the
// reserve state, else kActive.
std::uint32_t UnitStateBits(const Unit& unit);

// Whether a set of bits meets a filter word: some bit in common, a filter of 0 standing for all.
inline bool BitsMeetFilter(std::uint32_t bits, std::uint32_t filter) { return filter == 0 || (bits & filter) != 0; }

// The tests of bits kOfCategory, kOnSelectedHex, kOfMovementFilter, kOfClassCategory and
// kMinAttack that `filter` has (`selectedHex` packed, 0 for none).
bool PassesUnitFilterTests(const Unit& unit, const UnitClass& unitClass, std::uint32_t filter,
                           const InterfaceState& ui, std::uint32_t selectedHex);

// The attack value the unit lists compare with minAttackValue: the extra attack value, a quarter
// of it (whole quarters) for a class counted in whole units that is not an army class of an
// ordinary kind.
std::int32_t ListedAttackValue(const UnitClass& unitClass);

// Whether the unit rides in a carrier that stands at (0, 0): stored off the map. A carrier that
// is gone counts as none.
bool IsInOffMapCarrier(const Unit& unit);

// The map-position key of the lists that order by position: column first, then row, exact for
// every position (as a float, column x 10,000 + row rounds neighbouring hexes together on a wide
// map).
inline std::int64_t MapPositionKey(std::int32_t x, std::int32_t y) { return std::int64_t(x) * 65536 + y; }

// Puts the unit's row id (its interface word) into the group's bucket in the order of the list's
// mode: by display name (a copy of it), by map position, else by class index, ascending, or from
// the highest index down with `highestClassFirst`.
void InsertUnitItem(GroupBuckets& buckets, int group, Unit& unit, std::uint32_t mode, bool highestClassFirst = false);

// Turns on the rows of the units in `units` (interface words) without telling the owner: each
// word is resolved and a word that names no unit any more is skipped; a row already on stays on.
void SelectUnitRows(OBLISTBOX& list, const IntrusiveList<SortItem>& units);

}  // namespace vt
