// The figures of a region's product record as the production panels name them: views of the
// record's fields, so that every panel reads the same ones.
#pragma once

#include <cstdint>

#include "regions/region.h"

namespace vt {

// The stock on hand (a daily quantity), the year's production and the capacity, by which the
// products are ranked (0: the product is not active).
inline float DailyFigure(const ProductRecord& p) { return p.stock; }
inline float YearlyFigure(const ProductRecord& p) { return p.production; }
inline float RankFigure(const ProductRecord& p) { return p.capacity; }
// By other product: what this product is made from (positive shares), and the alternative inputs
// that count while trade flag bit 0 is set.
inline const float* MadeFrom(const ProductRecord& p) { return p.inputUse; }
inline const float* AltInputs(const ProductRecord& p) { return p.inputNeed; }
inline std::uint32_t TradeFlags(const ProductRecord& p) { return p.flags; }

}  // namespace vt
