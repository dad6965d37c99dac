// The land test that capture, building, links and facility state all read, in one place.
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
class World;

// A hex is land when its terrain lets the first movement class in, or when it is a city hex
// (Hex::kUrban, set while a city complex stands on it). Without a terrain table nothing is land.
bool IsLandHex(const World& world, const Hex& hex);
// Open water: hex `index` and each of its six neighbours fail the land test. A neighbour off the
// map (index 0, the hex that stands for none) is absent and not tested.
bool IsOpenWaterHex(const World& world, std::int32_t index);

}  // namespace vt
