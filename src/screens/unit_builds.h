// Build requests from the screens: a click to build units of a class becomes game commands.
#pragma once

#include <cstdint>

namespace vt {

// Orders `count` units of class `classId` for the local region at the site the selected hex or
// the region's hosting facilities give; posts nothing for a class that cannot be ordered.
void RequestUnitBuild(std::uint32_t classId, std::int32_t count);

}  // namespace vt
