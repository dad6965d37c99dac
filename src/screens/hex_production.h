// What one hex would yield of a product: the land panel's estimate, worked out like the daily
// economy does for the hex (its people, its resources and the output of its facilities, scaled by
// its owner's figures).
#pragma once

#include <cstdint>

namespace vt {

struct Hex;

// The yearly estimate of product `product` (0..10) at `hex`, a hex of the current World; 0 for
// another product, a hex without an owner or a world without an economy. `unused` is not read
// (callers pass 0). Window thread: the hex's chain is walked under its lock.
float ComputeHexProduction(const Hex& hex, std::uint32_t unused, std::int32_t product);

}  // namespace vt
