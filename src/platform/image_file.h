// Picture files for textures and surfaces: PNG (png_image.h), JPEG and DDS (DXT1, DXT3, DXT5),
// all decoded into 8-bit RGBA with the same size bounds. A file is recognised by its first bytes,
// not by its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/png_image.h"

namespace vt {

bool DecodeJpeg(const std::uint8_t* bytes, std::size_t size, RgbaImage& image, std::string* error = nullptr);
// The top mip level of a DDS file. Header sizes, the mip count and the block data must agree with
// the file, or it is refused.
bool DecodeDds(const std::uint8_t* bytes, std::size_t size, RgbaImage& image, std::string* error = nullptr);
// Reads a PNG, JPEG or DDS file. A failure's message begins with the file's path.
bool LoadImageFile(const std::filesystem::path& file, RgbaImage& image, std::string* error = nullptr);
// The reason of LoadImageFile's failure for `file` without the path it begins with, for a report
// that names the file itself.
std::string ImageFailureReason(const std::string& error, const std::filesystem::path& file);

}  // namespace vt
