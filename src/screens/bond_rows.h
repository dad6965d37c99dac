// The bonds the bond list shows: a row's word is a trade-item word of the interface's handle
// table, and the simulation thread settles and removes bonds while the list is shown.
#pragma once

#include <cstdint>

namespace vt {

struct TradeItem;

// The bond a row's word names, copied under the trade lock; false for a word that names no bond
// of the World's list (a line the simulation settled and removed meanwhile).
bool BondOfRow(std::int32_t id, TradeItem& out);

}  // namespace vt
