// Small queries that the whole game calls: region, unit and research project accessors, the
// weight of a unit with its cargo, the money text and the wide-to-narrow text conversion. The
// lookups by id are members of the World (world/world.h); the object id allocator is a member of
// the region (Region::NextObjectId).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "regions/state_copy.h"

namespace vt {

class World;
struct Region;
struct Unit;
struct UnitClass;
struct ResearchProject;
struct Tech;

// ---- Units ----

// Whether `unit` stands in the World's unit list: Unlink clears both links, and only the head has
// no unit before it.
bool StillInUnitList(const World& world, const Unit* unit);

// ---- Regions ----

// The region's slot; 0 for no region, so that callers may pass what a lookup returned.
std::uint8_t RegionSlot(const Region* region);

// True when `mask` shares a bit with the locks word of cabinet seat `seat` (0..5) of the
// region's pending state. Seats outside 0..5 have no bits.
bool TestCabinetFlag(const Region& region, int seat, std::uint32_t mask);

// ---- Research projects ----

// True when `mask` shares a bit with the project's pending or confirmed flag word.
bool TestFlags(const ResearchProject& project, StateCopy which, std::uint32_t mask);

// ---- Techs ----

// The tech of a non-zero index below the loaded count whose row is defined, else null.
const Tech* DefinedTechAt(const World& world, std::int64_t index);

// ---- Units ----

// The unit's class record, or null when the unit's class index names none in the class table.
const UnitClass* UnitClassOf(const Unit& unit);
// The class record of index `index` in the current World's class table (or in `world`'s), or null
// outside the classes the data defines.
const UnitClass* UnitClassAt(std::uint32_t index);
const UnitClass* UnitClassAt(const World& world, std::uint32_t index);
// Any row of the class table, in use or not (a row past the loaded classes is a zero record), or
// null outside the table: for the rules that write a class's counters or read a successor that
// the data may name beyond its own classes.
UnitClass* UnitClassRowAt(World& world, std::int64_t index);
const UnitClass* UnitClassRowAt(const World& world, std::int64_t index);

// What a unit weighs: its own weight (class weight per point x strength), its supplies and the
// reserve stock when `includeFuel`, and what it carries one level deep (carried units when
// `includeUnits`, carried missiles when `includeMissiles`). A missile weighs only itself; a
// carried unit counts none of its own cargo chain.
float TotalWeight(const Unit& unit, bool includeFuel, bool includeUnits, bool includeMissiles);
// The reserve stock when `includeFuel`, plus the carried units and missiles as above.
float CargoWeight(const Unit& unit, bool includeFuel, bool includeUnits, bool includeMissiles);

// ---- Texts ----

// The money text: at most kMoneyTextSize - 1 characters and the terminating NUL, so `buffer`
// holds kMoneyTextSize bytes. Null `prefix` or `suffix` count as empty. Returns `buffer`.
inline constexpr std::size_t kMoneyTextSize = 48;
char* FormatMoney(char* buffer, bool withDollar, int decimals, const char* prefix, bool abbreviate,
                  const char* suffix, bool spaced, bool coarse, double value);

// Converts the NUL-terminated UTF-16 `source` to the game's 8-bit text (Windows-1252; characters
// it lacks become '?') into the `size` bytes of `dest`: at most size - 1 characters, always
// terminated. kWholeString as the size takes the whole string (dest must hold it). Nothing
// happens for a null dest or source or a size of 0.
inline constexpr std::uint32_t kWholeString = 0xFFFFFFFFu;
void WideToMultiByte(char* dest, const char16_t* source, std::uint32_t size);

// ---- Arithmetic ----

// A square root is exact in every rounding mode, so it may be taken with the system's own.
inline double Sqrt(float value) { return std::sqrt(value); }

}  // namespace vt
