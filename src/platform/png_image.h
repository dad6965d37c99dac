// PNG pictures decoded into 8-bit RGBA, for the textures and the map imagery. Every colour type and
// bit depth PNG allows is accepted; what comes out is always four bytes per pixel, rows top to
// bottom. Sizes are bounded, so that a damaged or hostile file cannot ask for unbounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vt {

inline constexpr std::uint32_t kMaxPngSide = 16384;
inline constexpr std::uint64_t kMaxPngPixels = std::uint64_t(1) << 26;   // 256 MiB of RGBA
inline constexpr std::uint64_t kMaxPngFileBytes = std::uint64_t(1) << 28;

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width x height x 4: red, green, blue, alpha

    const std::uint8_t* PixelAt(std::uint32_t x, std::uint32_t y) const {
        return pixels.data() + (std::size_t(y) * width + x) * 4;
    }
};

// Empties `image`, says why in `error` (when given) and returns false: the end of every refused
// picture file.
bool RefuseImage(RgbaImage& image, std::string* error, std::string reason);

// Decodes a PNG held in memory. On failure `image` is left empty and `error` (when given) says why.
bool DecodePng(const std::uint8_t* bytes, std::size_t size, RgbaImage& image, std::string* error = nullptr);
// Reads and decodes a PNG file.
bool LoadPngFile(const std::filesystem::path& file, RgbaImage& image, std::string* error = nullptr);
// Writes the picture as an RGBA PNG; false (the reason in `error`) when it cannot.
bool WritePngFile(const std::filesystem::path& file, const RgbaImage& image, std::string* error = nullptr);

}  // namespace vt
