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
    // The top-left corner to (x, y), the size kept.
    void MoveTo(std::int32_t x, std::int32_t y) {
        x1 += x - x0;
        y1 += y - y0;
        x0 = x;
        y0 = y;
    }
    void SetSize(std::int32_t width, std::int32_t height) {
        x1 = x0 + width;
        y1 = y0 + height;
    }
    void Offset(std::int32_t dx, std::int32_t dy) {
        x0 += dx;
        y0 += dy;
        x1 += dx;
        y1 += dy;
    }
    bool IsZero() const { return x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0; }
    bool Contains(std::int32_t x, std::int32_t y) const { return x0 <= x && x < x1 && y0 <= y && y < y1; }
};
static_assert(sizeof(Rect) == 16);

}  // namespace vt
