// A region's eleven products through one game day: what its facilities make and at what cost,
// what its people want, what goes to the world market, and what is consumed from stock.
//
// The daily sequence runs them for every human or computer region in slot order:
// UpdateProduction, UpdateDemand and UpdateStocksAndTrade before the trade items and the world
// market are settled, ConsumeStocks after them.
#pragma once

#include <cstdint>

namespace vt {

struct Region;

inline constexpr float kDaysPerYearInverse = 0.002739726f;  // a yearly figure's share of one day
inline constexpr float kDaysPerYear = 365.0f;

// Production efficiency, then per product: capacity, production and the two extra outputs from
// the hex scan's bases (capped so that price x capacity stays within the GDP), the region's price
// and the unit cost of making one.
void UpdateProduction(Region& region);

// Per product: the population's civil demand at the consumer price, the day's approval as people
// see prices, and the total yearly demand with industry and extra uses.
void UpdateDemand(Region& region);

// Per product: the day's production into stock, the export offer and the import request that the
// world market will fill.
void UpdateStocksAndTrade(Region& region);

// Per product: the day's civil consumption out of stock (shortages raise news and cost approval),
// and the region's surplus and shortfall values.
void ConsumeStocks(Region& region);

}  // namespace vt
