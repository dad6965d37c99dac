// The region column codes of the region lists: which figure of a region a list is ordered (or
// filtered) by. The localized list "scorelistsort" names them by number.
#pragma once

#include <cstdint>

namespace vt {

struct Region;

// Codes 1 and 5 to 8 order by display name: every region, allied to the reference region, at war
// with it, allied and not its dependant, its dependants.
inline constexpr std::int32_t kRegionColumnName = 1;
bool IsRegionNameColumn(std::int32_t code);
// Codes 10 and 61 to 71 (code 10 of each product) list the smallest figure first, the other number
// codes the largest.
bool IsAscendingRegionColumn(std::int32_t code);

// The figure of number code `code` for region `r`, judged against reference region `f` (null when
// there is none: the codes that need one give 0). Codes 10 to 13 read product `selectedProduct`
// (61 to 104 carry their own), 0 for a product outside 0..10; a code outside the table gives the
// region's slot.
double RegionColumnValue(std::int32_t code, const Region& r, const Region* f, std::int32_t selectedProduct);

}  // namespace vt
