// The unit classes of each kind, in table order: the computer players' class choice looks only at
// the classes of the kind it is asked for instead of the whole table. Built from the class table
// when a load finishes (the kinds, names and counts of classes do not change while a game runs);
// derived from the table, so it is neither saved nor hashed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vt {

class World;
struct UnitClass;

inline constexpr int kUnitClassKindCount = 22;

class UnitClassKindIndex {
public:
    // Whether the index was built from `world`'s present class table (same table, same count).
    bool IsCurrentFor(const World& world) const;
    // The named classes of `kind` (0..21) among rows 1..count-1, in increasing index; empty for
    // another kind.
    std::span<const std::uint16_t> ClassesOfKind(std::uint32_t kind) const;
    void Clear();

private:
    friend void RebuildUnitClassKindIndex(World& world);
    std::vector<std::uint16_t> byKind_[kUnitClassKindCount];
    const UnitClass* table_ = nullptr;
    std::int32_t count_ = -1;
};

// Builds World::unitClassKindIndex from the class table as it stands. The finishing of a load
// calls it; code that adds classes or changes a kind afterwards (tests, tools) calls it again.
void RebuildUnitClassKindIndex(World& world);

}  // namespace vt
