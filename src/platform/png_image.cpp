/*
 * Turns PNG data into tightly packed RGBA pixels and back through libpng's simplified API. A file
 * is read whole under a byte limit and then decoded from memory, where signature, header and
 * dimensions must pass before the pixel buffer is allocated. A refused read empties the caller's
 * image and hands the reason up, with the path put in front when the data came from a file.
 */
#include "platform/png_image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/regular_file.h"

namespace vt {

bool RefuseImage(RgbaImage& image, std::string* error, std::string reason) {
    image = RgbaImage();
    if (error) *error = std::move(reason);
    return false;
}

namespace {

bool Fail(RgbaImage& image, std::string* error, std::string reason) { return RefuseImage(image, error, std::move(reason)); }

// Frees libpng's decoder state however the decode ends.
struct PngReadState {
    png_image image;
    PngReadState() {
        // The zeroed state is what libpng requires before a read begins, and it lets
        // png_image_free do nothing if no read ever started.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngReadState() { png_image_free(&image); }
    PngReadState(const PngReadState&) = delete;
    PngReadState& operator=(const PngReadState&) = delete;
};

}  // namespace

bool DecodePng(const std::uint8_t* bytes, std::size_t size, RgbaImage& image, std::string* error) {
    if (!bytes || size == 0) return Fail(image, error, "no data");
    // The length test comes first because png_sig_cmp reads eight bytes.
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return Fail(image, error, "not a PNG file");

    PngReadState state;
    if (!png_image_begin_read_from_memory(&state.image, bytes, size))
        return Fail(image, error, std::string("bad PNG header: ") + state.image.message);
    const std::uint32_t width = state.image.width;
    const std::uint32_t height = state.image.height;
    // The product is taken in 64 bits so it cannot wrap: 8192 x 8192 just fits the pixel limit,
    // while 16384 x 16384 passes the side limit but is refused here.
    if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide ||
        std::uint64_t(width) * height > kMaxPngPixels) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "PNG of %u x %u pixels is larger than allowed", width, height);
        return Fail(image, error, reason);
    }

    state.image.format = PNG_FORMAT_RGBA;
    RgbaImage decoded;
    decoded.width = width;
    decoded.height = height;
    decoded.pixels.resize(std::size_t(width) * height * 4);
    // A row stride of 0 means rows of width x 4 bytes without padding, the layout PixelAt indexes.
    if (!png_image_finish_read(&state.image, nullptr, decoded.pixels.data(), 0, nullptr))
        return Fail(image, error, std::string("bad PNG data: ") + state.image.message);
    image = std::move(decoded);
    return true;
}

bool LoadPngFile(const std::filesystem::path& file, RgbaImage& image, std::string* error) {
    const FileBytes loaded = ReadRegularFile(file, kMaxPngFileBytes);
    if (!loaded.bytes) return Fail(image, error, file.string() + ": " + FileRefusalText(loaded.refusal));
    if (!DecodePng(reinterpret_cast<const std::uint8_t*>(loaded.bytes.get()), loaded.size, image, error)) {
        // DecodePng has already stored its reason, so only the path is added.
        if (error) *error = file.string() + ": " + *error;
        return false;
    }
    return true;
}

bool WritePngFile(const std::filesystem::path& file, const RgbaImage& image, std::string* error) {
    // libpng is not told the buffer's length, so it must match the dimensions exactly: 2 x 2 needs
    // 16 bytes.
    if (image.width == 0 || image.height == 0 || image.pixels.size() != std::size_t(image.width) * image.height * 4) {
        if (error) *error = "the picture has no pixels";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, file.string().c_str(), 0, image.pixels.data(), 0, nullptr)) {
        if (error) *error = png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace vt
