// The text by which a list names a hex: its custom name, else its position.
#pragma once

#include <string>

namespace vt {

class World;
struct Hex;

// The hex's custom name cut to 47 characters, or "X:%03d Y:%03d" of its column and row when it
// has none; "" when the World has no hex-name pool at all (no map loaded its names). The name is read through the copying read under the name pool's lock, so the window
// thread may call it while a command names a hex.
inline constexpr std::size_t kHexNameTextChars = 47;
std::string FormatHexNameText(const World& world, const Hex& hex);

}  // namespace vt
