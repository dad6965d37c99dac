// The daily clearing of the world market: colonies pass their surplus to their master, every
// region's sale offer and purchase wish is summed per product, the market fills them in proportion
// to what it can against the bank record (the world organisation's record, slot 0), and each
// product's world price moves one step.
#pragma once

namespace vt {

// Clears the market for the current day. Called by the daily sequence right after
// RunDailyTradeItems.
void UpdateWorldMarket();

}  // namespace vt
