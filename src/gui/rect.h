// A rectangle of screen or texture pixels; x1 and y1 are exclusive.
#pragma once

#include <cstdint>

namespace vt {

struct Rect {
    std::int32_t x0;
    std::int32_t y0;
    std::int32_t x1;
    std::int32_t y1;

    std::int32_t Width() const { return x1 - x0; }
    std::int32_t Height() const { return y1 - y0; }
};
static_assert(sizeof(Rect) == 16);

}  // namespace vt
