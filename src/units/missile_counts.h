// A region's counts of its missiles by kind: those loaded into carriers and launchers and those in
// stock. Classes launched from facilities count in the second set. Every move of missiles between
// a stock and a carrier goes through here, so that the counts follow the strength moved.
#pragma once

#include <cstdint>

namespace vt {

struct Region;
struct UnitClass;

// The count of class `c`'s kind: loaded (`inStock` false) or in stock.
std::int32_t& MissileCountOf(Region& region, const UnitClass& c, bool inStock);

// `n` missiles of class `c` leave the region's stock for a carrier (negative `n`: back to stock).
void CountMissilesAboard(Region& region, const UnitClass& c, std::int32_t n);

}  // namespace vt
