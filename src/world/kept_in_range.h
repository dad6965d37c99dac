// A figure read from a file (a data row, a saved game) brought into its range: what is computed
// from it must stay within its types. The one rule of every lenient read of a ranged figure.
#pragma once

#include <algorithm>
#include <cmath>

namespace vt {

// Brings `value` to the nearest value of least..most, or to `ifNotANumber` when it is not a
// number; false when it lay in the range already (a value that is not a number never does).
inline bool KeepInRange(float& value, float least, float most, float ifNotANumber) {
    if (value >= least && value <= most) return false;
    value = std::isnan(value) ? ifNotANumber : std::clamp(value, least, most);
    return true;
}

}  // namespace vt
