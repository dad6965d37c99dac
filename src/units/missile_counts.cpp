/*
 * Selects a region's missile tally by launch type, kind and state, with loaded missiles from index
 * 0 and stock from index 4; boarding shifts n between the two.
 */
#include "units/missile_counts.h"

#include "regions/region.h"
#include "units/unit_class.h"

namespace vt {

std::int32_t& MissileCountOf(Region& region, const UnitClass& c, bool inStock) {
    std::int32_t* counts = (c.carrierMask & UnitClass::kCarrierFacility) ? region.MissileCountsB() : region.MissileCountsA();
    return counts[(inStock ? 4 : 0) + c.MissileKind()];
}

void CountMissilesAboard(Region& region, const UnitClass& c, std::int32_t n) {
    MissileCountOf(region, c, true) -= n;
    MissileCountOf(region, c, false) += n;
}

}  // namespace vt
