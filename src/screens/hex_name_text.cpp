/*
 * Names a hex by its custom name or else its zero-padded position: column 5, row 12 gives "X:005
 * Y:012".
 */
#include "screens/hex_name_text.h"

#include <cstdio>
#include <mutex>

#include "world/hex.h"
#include "world/hex_name_pool.h"
#include "world/world.h"

namespace vt {

std::string FormatHexNameText(const World& world, const Hex& hex) {
    {
        // Held in its own block because this mutex is not recursive and CopyName reads under it.
        const std::lock_guard<std::mutex> hold(HexNamePoolLock());
        if (!world.hexNamePool) return "";
    }
    char name[kHexNameTextChars + 1];
    if (hex.CopyName(name, sizeof name)) return name;
    const HexCoord at = HexCoordOf(world, hex);
    char text[32];
    std::snprintf(text, sizeof text, "X:%03d Y:%03d", int(at.x), int(at.y));
    return text;
}

}  // namespace vt
