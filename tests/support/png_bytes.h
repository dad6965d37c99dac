// PNG files made in memory by the tests.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vt::test {

// Encodes pixels of the given libpng format (PNG_FORMAT_RGBA and the like) into a PNG.
inline std::vector<std::uint8_t> EncodePng(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                           const std::vector<std::uint8_t>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<std::uint8_t> bytes(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

// An RGBA picture of one colour as PNG bytes in a string, ready for TempFolder::Write.
inline std::string SolidPng(std::uint32_t width, std::uint32_t height, std::uint32_t rgba) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = std::uint8_t(rgba >> 24);
        pixels[i + 1] = std::uint8_t(rgba >> 16);
        pixels[i + 2] = std::uint8_t(rgba >> 8);
        pixels[i + 3] = std::uint8_t(rgba);
    }
    const std::vector<std::uint8_t> png = EncodePng(width, height, PNG_FORMAT_RGBA, pixels);
    return std::string(png.begin(), png.end());
}

}  // namespace vt::test
