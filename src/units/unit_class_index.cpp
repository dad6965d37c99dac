/*
 * Groups the row numbers of named unit classes by kind, and records the table pointer and count
 * they came from so that IsCurrentFor can detect a stale index.
 */
#include "units/unit_class_index.h"

#include <algorithm>

#include "regions/region.h"
#include "units/unit_class.h"
#include "world/world.h"

namespace vt {

static_assert(kUnitClassKindCount == kUnitClassKinds);

bool UnitClassKindIndex::IsCurrentFor(const World& world) const {
    return table_ != nullptr && table_ == world.unitClasses && count_ == world.simulation.unitClassCount;
}

// The span views the stored list itself, so it must not be kept across a Clear or a rebuild.
std::span<const std::uint16_t> UnitClassKindIndex::ClassesOfKind(std::uint32_t kind) const {
    if (kind >= std::uint32_t(kUnitClassKindCount)) return {};
    return byKind_[kind];
}

void UnitClassKindIndex::Clear() {
    for (std::vector<std::uint16_t>& list : byKind_) {
        list.clear();
        list.shrink_to_fit();
    }
    table_ = nullptr;
    count_ = -1;
}

void RebuildUnitClassKindIndex(World& world) {
    UnitClassKindIndex& index = world.unitClassKindIndex;
    index.Clear();
    // Without a table the index stays cleared and IsCurrentFor answers false.
    if (!world.unitClasses) return;
    const std::int32_t count = std::clamp(world.simulation.unitClassCount, 0, kUnitClassCount);
    for (std::int32_t i = 1; i < count; ++i) {
        const UnitClass& c = world.unitClasses[i];
        // Kinds were held below 22 as the rows were read.
        if (c.InUse() && c.kind < kUnitClassKindCount) index.byKind_[c.kind].push_back(std::uint16_t(i));
    }
    index.table_ = world.unitClasses;
    // Kept unclamped because IsCurrentFor compares the raw count: for 23,000, a stored 22,000
    // would never match.
    index.count_ = world.simulation.unitClassCount;
}

}  // namespace vt
