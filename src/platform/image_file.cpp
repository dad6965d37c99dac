/*
 * Turns the bytes of a JPEG, DDS or PNG file into an RgbaImage with four bytes per pixel.
 * LoadImageFile reads the file, picks a decoder by the leading bytes, not the extension, and puts
 * the path in front of a failure; ImageFailureReason takes that path off again. JPEG goes through
 * libjpeg, whose errors come back by longjmp, DDS blocks are unpacked here, and everything else
 * goes to DecodePng. The JPEG and DDS decoders build a local image and move it to the caller as
 * their last step.
 */
#include "platform/image_file.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/regular_file.h"

namespace vt {

namespace {

bool Fail(RgbaImage& image, std::string* error, std::string reason) { return RefuseImage(image, error, std::move(reason)); }

// Both decoders here ask this before they allocate pixels. The product is taken in 64 bits because
// a 32-bit one could wrap: 65536 x 65536 would become 0 and pass.
bool SizeAllowed(std::uint32_t width, std::uint32_t height) {
    return width > 0 && height > 0 && width <= kMaxPngSide && height <= kMaxPngSide &&
           std::uint64_t(width) * height <= kMaxPngPixels;
}

// libjpeg reports a damaged file through its error handler, which must not return.
struct JpegError {
    // Must stay the first member: JpegFailed casts libjpeg's pointer to it back to the whole
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegFailed(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    // Lands in the setjmp branch of DecodeJpeg, which reads the message formatted just above.
    std::longjmp(error->jump, 1);
}

// Drops warnings and trace output, so data that libjpeg can recover from still gives an image.
void JpegWarning(j_common_ptr, int) {}

// Reads little-endian whatever the host's byte order or the pointer's alignment. The top byte is
// widened first, since shifting 128 or more by 24 would overflow an int.
std::uint32_t Word(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// One 565 colour to 8-bit channels.
void Unpack565(std::uint32_t c, std::uint8_t out[4]) {
    const std::uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // Repeating the top bits at the bottom stretches the range fully: 31 gives 248 | 7 = 255, and
    // 0 stays 0.
    out[0] = std::uint8_t((r << 3) | (r >> 2));
    out[1] = std::uint8_t((g << 2) | (g >> 4));
    out[2] = std::uint8_t((b << 3) | (b >> 2));
    out[3] = 255;
}

// The colour part of a DXT block: 4 x 4 pixels into `rgba` (16 x 4 bytes). DXT1 blocks with the
// first colour not above the second have three colours and transparent black.
void DecodeColourBlock(const std::uint8_t* block, bool dxt1, std::uint8_t rgba[64]) {
    const std::uint32_t c0 = block[0] | (block[1] << 8);
    const std::uint32_t c1 = block[2] | (block[3] << 8);
    std::uint8_t palette[4][4];
    Unpack565(c0, palette[0]);
    Unpack565(c1, palette[1]);
    // Only DXT1 uses the order of the two colours as a switch; the other kinds get four colours in
    // either order.
    const bool four = !dxt1 || c0 > c1;
    for (int k = 0; k < 3; ++k) {
        if (four) {
            // The two blends lie a third of the way from each end: 255 and 0 give 170 and 85.
            palette[2][k] = std::uint8_t((2 * palette[0][k] + palette[1][k]) / 3);
            palette[3][k] = std::uint8_t((palette[0][k] + 2 * palette[1][k]) / 3);
        } else {
            palette[2][k] = std::uint8_t((palette[0][k] + palette[1][k]) / 2);
            palette[3][k] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = four ? 255 : 0;
    const std::uint32_t bits = Word(block + 4);
    // Two bits per pixel, lowest first, row by row: a low byte of 0xE4 gives the first four pixels
    // entries 0, 1, 2 and 3.
    for (int i = 0; i < 16; ++i) std::memcpy(rgba + i * 4, palette[(bits >> (2 * i)) & 3], 4);
}

// Writes only the fourth byte of each pixel, so it must run after DecodeColourBlock, which sets
// that byte too.
void DecodeAlphaBlock(const std::uint8_t* block, bool explicitAlpha, std::uint8_t rgba[64]) {
    if (explicitAlpha) {
        for (int i = 0; i < 16; ++i) {
            // Two pixels share a byte, the even one in the low half. Multiplying by 17 maps 0..15
            // onto 0..255.
            const std::uint32_t a = (block[i / 2] >> ((i & 1) * 4)) & 15;
            rgba[i * 4 + 3] = std::uint8_t(a * 17);
        }
        return;
    }
    std::uint32_t a[8];
    a[0] = block[0];
    a[1] = block[1];
    // The order of the end values picks the table: six blends between them, or four blends plus
    // fixed 0 and 255. For example 255, 0 gives 218 down to 36, while 0, 255 gives 51 up to 204.
    if (a[0] > a[1]) {
        for (int k = 1; k < 7; ++k) a[k + 1] = ((7 - k) * a[0] + k * a[1]) / 7;
    } else {
        for (int k = 1; k < 5; ++k) a[k + 1] = ((5 - k) * a[0] + k * a[1]) / 5;
        a[6] = 0;
        a[7] = 255;
    }
    // The 3-bit indices cross byte borders (pixel 5 uses bits 15 to 17), so all 48 bits are
    // gathered first.
    std::uint64_t bits = 0;
    for (int k = 0; k < 6; ++k) bits |= std::uint64_t(block[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i) rgba[i * 4 + 3] = std::uint8_t(a[(bits >> (3 * i)) & 7]);
}

constexpr std::uint32_t kDdsHeaderBytes = 128;
constexpr std::uint32_t kDdsFourCcFlag = 0x4;
constexpr std::uint32_t kDdsMipCountFlag = 0x20000;

}  // namespace

bool DecodeJpeg(const std::uint8_t* bytes, std::size_t size, RgbaImage& image, std::string* error) {
    if (!bytes || size < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) return Fail(image, error, "not a JPEG file");
    jpeg_decompress_struct info{};
    JpegError jerr{};
    info.err = jpeg_std_error(&jerr.manager);
    // Set after jpeg_std_error, which fills in the whole table and would overwrite these handlers.
    jerr.manager.error_exit = JpegFailed;
    jerr.manager.emit_message = JpegWarning;
    // Objects with destructors live outside the jump: a jump back skips nothing that owns memory.
    RgbaImage decoded;
    std::vector<std::uint8_t> row;
    // Has to come before the first libjpeg call that can fail, or JpegFailed would jump to an
    // unset buffer.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&info);
        return Fail(image, error, std::string("bad JPEG data: ") + jerr.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!SizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return Fail(image, error, "JPEG larger than allowed");
    }
    // Must sit between jpeg_read_header, which sets a default here, and jpeg_start_decompress,
    // which acts on it. Greyscale files thus also give three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    decoded.width = info.output_width;
    decoded.height = info.output_height;
    // The fill of 255 makes the image opaque; the loop below copies only the three colour bytes.
    decoded.pixels.assign(std::size_t(decoded.width) * decoded.height * 4, 255);
    row.resize(std::size_t(decoded.width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Taken before the read, which advances output_scanline.
        const std::uint32_t y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        std::uint8_t* out = decoded.pixels.data() + std::size_t(y) * decoded.width * 4;
        for (std::uint32_t x = 0; x < decoded.width; ++x) std::memcpy(out + x * 4, row.data() + x * 3, 3);
    }
    // If the loop stopped early, this call raises a libjpeg error and control goes to the setjmp
    // branch.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    image = std::move(decoded);
    return true;
}

bool DecodeDds(const std::uint8_t* bytes, std::size_t size, RgbaImage& image, std::string* error) {
    if (!bytes || size < kDdsHeaderBytes || std::memcmp(bytes, "DDS ", 4) != 0) return Fail(image, error, "not a DDS file");
    // Header offsets below count from after the 4-byte magic.
    const std::uint8_t* h = bytes + 4;
    if (Word(h) != 124 || Word(h + 72) != 32) return Fail(image, error, "DDS header sizes are wrong");
    const std::uint32_t flags = Word(h + 4);
    const std::uint32_t height = Word(h + 8);
    const std::uint32_t width = Word(h + 12);
    // A declared count of 0 is treated as 1.
    const std::uint32_t mipCount = (flags & kDdsMipCountFlag) ? std::max<std::uint32_t>(Word(h + 24), 1) : 1;
    const std::uint32_t pixelFlags = Word(h + 76);
    const std::uint32_t fourCc = Word(h + 80);
    if (!SizeAllowed(width, height)) return Fail(image, error, "DDS size out of range");
    if (!(pixelFlags & kDdsFourCcFlag)) return Fail(image, error, "DDS is not block-compressed");
    int kind;
    if (fourCc == Word(reinterpret_cast<const std::uint8_t*>("DXT1"))) kind = 1;
    else if (fourCc == Word(reinterpret_cast<const std::uint8_t*>("DXT3"))) kind = 3;
    else if (fourCc == Word(reinterpret_cast<const std::uint8_t*>("DXT5"))) kind = 5;
    else return Fail(image, error, "DDS compression not supported");
    const std::uint32_t blockBytes = kind == 1 ? 8 : 16;
    // Every declared level must be in the file.
    std::uint32_t levels = 1;
    // One level per halving down to 1: 256 x 64 allows 9. The limit also keeps the shifts by level
    // below 32 bits.
    for (std::uint32_t side = std::max(width, height); side > 1; side >>= 1) ++levels;
    if (mipCount > levels) return Fail(image, error, "DDS mip count larger than its size allows");
    std::uint64_t need = 0;
    for (std::uint32_t level = 0; level < mipCount; ++level) {
        const std::uint64_t w = std::max<std::uint32_t>(width >> level, 1), hh = std::max<std::uint32_t>(height >> level, 1);
        // Sides round up to whole blocks: a 5 x 5 level takes 2 x 2 blocks, 32 bytes in DXT1.
        need += ((w + 3) / 4) * ((hh + 3) / 4) * blockBytes;
    }
    // The subtraction cannot wrap, as size was checked against the header above. The first level
    // is part of need, so the loops below stay inside the data.
    if (need > size - kDdsHeaderBytes) return Fail(image, error, "DDS block data shorter than its header says");

    RgbaImage decoded;
    decoded.width = width;
    decoded.height = height;
    decoded.pixels.resize(std::size_t(width) * height * 4);
    const std::uint8_t* block = bytes + kDdsHeaderBytes;
    std::uint8_t rgba[64];
    for (std::uint32_t by = 0; by < (height + 3) / 4; ++by) {
        for (std::uint32_t bx = 0; bx < (width + 3) / 4; ++bx, block += blockBytes) {
            // In 16-byte blocks the alpha half comes first and the colour half starts at byte 8.
            DecodeColourBlock(kind == 1 ? block : block + 8, kind == 1, rgba);
            if (kind != 1) DecodeAlphaBlock(block, kind == 3, rgba);
            // Blocks at the right and bottom edges are cut to the image: at width 5 the second
            // block gives one column.
            for (std::uint32_t py = 0; py < 4 && by * 4 + py < height; ++py) {
                for (std::uint32_t px = 0; px < 4 && bx * 4 + px < width; ++px) {
                    std::memcpy(decoded.pixels.data() + ((std::size_t(by) * 4 + py) * width + bx * 4 + px) * 4,
                                rgba + (py * 4 + px) * 4, 4);
                }
            }
        }
    }
    image = std::move(decoded);
    return true;
}

bool LoadImageFile(const std::filesystem::path& file, RgbaImage& image, std::string* error) {
    // Owns the bytes that the decoders read, so it must live until they return. The PNG size limit
    // applies to every format.
    const FileBytes loaded = ReadRegularFile(file, kMaxPngFileBytes);
    if (!loaded.bytes) return Fail(image, error, file.string() + ": " + FileRefusalText(loaded.refusal));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(loaded.bytes.get());
    bool ok;
    if (loaded.size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) ok = DecodeJpeg(bytes, loaded.size, image, error);
    else if (loaded.size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0) ok = DecodeDds(bytes, loaded.size, image, error);
    else ok = DecodePng(bytes, loaded.size, image, error);
    if (!ok && error) *error = file.string() + ": " + *error;
    return ok;
}

// Expects the same path that LoadImageFile was given, since the prefix must match exactly. An
// error without it comes back unchanged, and an empty one gets a general text.
std::string ImageFailureReason(const std::string& error, const std::filesystem::path& file) {
    const std::string prefix = file.string() + ": ";
    if (error.compare(0, prefix.size(), prefix) == 0) return error.substr(prefix.size());
    return error.empty() ? std::string("cannot be read") : error;
}

}  // namespace vt
