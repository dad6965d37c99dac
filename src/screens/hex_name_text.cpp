#include "screens/hex_name_text.h"

#include <cstdio>

#include "world/hex.h"
#include "world/world.h"

namespace vt {

std::string FormatHexNameText(const World& world, const Hex& hex) {
    char name[kHexNameTextChars + 1];
    if (hex.CopyName(name, sizeof name)) return name;
    const HexCoord at = HexCoordOf(world, hex);
    char text[32];
    std::snprintf(text, sizeof text, "X:%03d Y:%03d", int(at.x), int(at.y));
    return text;
}

}  // namespace vt
