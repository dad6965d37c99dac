// The class of a political value that the screens name with the three "politic" words.
#pragma once

namespace vt {

// 0 up to -0.4 (that bound included, unlike PoliticSide of world/person.h, where -0.4 is the
// centre), 1 up to 0.4, 2 above.
constexpr int PoliticClassOf(float politic) { return politic <= -0.4f ? 0 : politic <= 0.4f ? 1 : 2; }

}  // namespace vt
