// Pixels of the map drawn offscreen: where the camera put a hex, how many pixels two pictures
// differ by around a point, and the copy of a picture kept in the build folder for a person to
// look at.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "mapview/map_view.h"
#include "platform/png_image.h"

namespace vt::sim_tool {

// Pixels that differ by more than a little in the square of `radius` around (x, y).
inline int Differing(const RgbaImage& a, const RgbaImage& b, std::int32_t x, std::int32_t y, std::int32_t radius) {
    int n = 0;
    for (std::int32_t py = y - radius; py <= y + radius; ++py)
        for (std::int32_t px = x - radius; px <= x + radius; ++px) {
            if (px < 0 || py < 0 || px >= std::int32_t(a.width) || py >= std::int32_t(a.height)) continue;
            const std::uint8_t* p = a.PixelAt(std::uint32_t(px), std::uint32_t(py));
            const std::uint8_t* q = b.PixelAt(std::uint32_t(px), std::uint32_t(py));
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
        }
    return n;
}

// The window pixel of a hex's centre moved by (dx, dy) world units, through the last frame's camera.
inline void ProjectHexCentre(std::uint32_t packed, float dx, float dy, std::int32_t (&pixel)[2]) {
    const int x = std::int16_t(packed & 0xFFFF), y = std::int16_t(packed >> 16);
    const float cx = float(x) * 18.0f + 12.0f + dx;
    const float cy = float(y) * 22.0f + 11.0f - ((x & 1) ? 0.0f : 11.0f) + dy;
    TheMapView().ProjectToScreen(pixel, cx, cy, 0.0f);
}

// The shots side by side, each a quarter of its size, six to a row.
inline RgbaImage ContactSheet(const std::vector<RgbaImage>& shots) {
    constexpr std::uint32_t kScale = 4, kColumns = 6;
    RgbaImage sheet;
    if (shots.empty()) return sheet;
    const std::uint32_t tileW = shots.front().width / kScale, tileH = shots.front().height / kScale;
    sheet.width = tileW * kColumns;
    sheet.height = tileH * std::uint32_t((shots.size() + kColumns - 1) / kColumns);
    sheet.pixels.assign(std::size_t(sheet.width) * sheet.height * 4, 0);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const RgbaImage& shot = shots[i];
        if (shot.width < tileW * kScale || shot.height < tileH * kScale) continue;
        const std::uint32_t x0 = std::uint32_t(i % kColumns) * tileW, y0 = std::uint32_t(i / kColumns) * tileH;
        for (std::uint32_t y = 0; y < tileH; ++y)
            for (std::uint32_t x = 0; x < tileW; ++x)
                std::copy_n(shot.PixelAt(x * kScale, y * kScale), 4,
                            sheet.pixels.data() + (std::size_t(y0 + y) * sheet.width + x0 + x) * 4);
    }
    return sheet;
}

// A copy of `file` under its own name in the current (build) folder, put there in one step, so
// that test processes drawing at once never leave half a file.
inline void KeepInBuildFolder(const std::filesystem::path& file) {
    std::error_code ignored;
    const std::filesystem::path kept = std::filesystem::current_path() / file.filename();
    const std::filesystem::path part = kept.string() + "." + std::to_string(::getpid());
    if (std::filesystem::copy_file(file, part, std::filesystem::copy_options::overwrite_existing, ignored))
        std::filesystem::rename(part, kept, ignored);
}

}  // namespace vt::sim_tool
