// Hex development levels (Hex::spreadLevel) worked out afresh from the level-giving facilities:
// every city or industrial complex floods a value over the land its owner may use, losing at each
// step what the step costs to move, and every hex keeps the best value that reaches it.
//
// A launch runs it twice: first with the road mode on (only city facilities count and the flood
// follows the roads, which shapes the first daily hex scan and the population spread), then with
// it off for the levels play starts with. The minute hex pass lets the levels drift afterwards.
#pragma once

#include <cstdint>

namespace vt {

// The best value a hex can hold during the flood; larger facility values are held at it.
inline constexpr std::uint16_t kHexLevelValueLimit = 0xFFFF;

// Recomputes every hex level of the current World from its facilities. `roadMode` 1 counts only
// the facilities of city classes and moves along roads; 0 counts every facility. Uses the map's
// scratch tables (HexScratchMap, HexFloodFill) and nothing else that would need allocating per
// hex. Does nothing without a map.
void ComputeHexLevels(std::int32_t roadMode);

}  // namespace vt
