/*
 * Decodes PNG data from memory and from files into RGBA pixels, and checks that bad input gives a
 * readable error. Pictures are encoded on the spot and then used whole, cut, garbled or with a
 * rewritten header. The small checksum and byte-order helpers exist for that last case: a changed
 * header needs a matching checksum to get as far as the size check.
 */
#include "platform/png_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "support/png_bytes.h"

namespace vt {
namespace {

using test::EncodePng;

// CRC-32 as PNG uses it, one bit at a time: the register starts with all bits set and is inverted
// at the end.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Stores the highest byte first, as PNG does: 0x01020304 becomes 01 02 03 04. The vector must
// already hold offset + 4 bytes.
void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = std::uint8_t(value >> (24 - 8 * i));
}

// Rewrites the header chunk's size with a valid checksum, as a hostile file would.
void SetHeaderSize(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), then the IHDR chunk: length (4), type (4), 13 data bytes, CRC over type and data.
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    // Must come after both sizes are written, since the sum covers them: type at 12, data from 16
    // to 28, which is 4 + 13 = 17 bytes, and the CRC itself at 29.
    PutBigEndian(png, 29, Crc32(png.data() + 12, 17));
}

TEST(PngImageTest, DecodesColourAndGreyToRgba) {
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40,
                                            1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<std::uint8_t> colour = EncodePng(3, 2, PNG_FORMAT_RGBA, rgba);
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(colour.data(), colour.size(), image, &error)) << error;
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.pixels, rgba);
    // Column 1 of row 1 starts at byte (1 * 3 + 1) * 4 = 16, where the value is 1.
    EXPECT_EQ(image.PixelAt(1, 1)[0], 1);

    const std::vector<std::uint8_t> grey = {0, 100, 200, 255};
    const std::vector<std::uint8_t> png = EncodePng(2, 2, PNG_FORMAT_GRAY, grey);
    // The image still holds the first picture, so this also shows that decoding replaces old
    // pixels. Each grey value is copied to three channels with alpha 255.
    ASSERT_TRUE(DecodePng(png.data(), png.size(), image, &error)) << error;
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255,
                                                       255, 255, 255, 255}));
}

TEST(PngImageTest, BadDataGivesAClearError) {
    const std::vector<std::uint8_t> rgba(4 * 4 * 4, 77);
    const std::vector<std::uint8_t> good = EncodePng(4, 4, PNG_FORMAT_RGBA, rgba);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* errorStart;
    };
    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the last 8 bytes of the
    // chunk before it.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 20);
    std::vector<std::uint8_t> garbled = good;
    // Starts after the signature (8), the header chunk (25) and the next chunk's length and type
    // (8), and stops before IEND, so the chunk layout up to there stays readable while the
    // contents are wrong.
    for (std::size_t i = 41; i < garbled.size() - 12; ++i) garbled[i] ^= 0xA5;
    const Case cases[] = {
        {"empty", {}, "no data"},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a PNG"},
        {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8), "bad PNG header"},
        {"cut short", truncated, "bad PNG"},
        {"garbled pixels", garbled, "bad PNG"},
    };
    for (const Case& c : cases) {
        RgbaImage image;
        // A leftover size, to show that a failed decode resets the image.
        image.width = 9;
        std::string error;
        EXPECT_FALSE(DecodePng(c.bytes.data(), c.bytes.size(), image, &error)) << c.what;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(image.width, 0u) << c.what;
        EXPECT_TRUE(image.pixels.empty()) << c.what;
    }
}

TEST(PngImageTest, OversizedPicturesAreRefusedBeforeDecoding) {
    std::vector<std::uint8_t> png = EncodePng(1, 1, PNG_FORMAT_RGBA, {1, 2, 3, 4});
    // One side too long, then the other, then two sides that are each allowed but whose product is
    // too large.
    for (const auto& [width, height] : {std::pair<std::uint32_t, std::uint32_t>{kMaxPngSide + 1, 1},
                                        {1, kMaxPngSide + 1},
                                        {kMaxPngSide, kMaxPngSide}}) {
        SetHeaderSize(png, width, height);
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(DecodePng(png.data(), png.size(), image, &error)) << width << " x " << height;
        EXPECT_NE(error.find("larger than allowed"), std::string::npos) << error;
    }
}

TEST(PngImageTest, LoadsFilesAndNamesTheFileInErrors) {
    test::TempFolder folder;
    const std::vector<std::uint8_t> png = EncodePng(2, 1, PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6});
    // Built from iterators so that zero bytes in the PNG are kept.
    const auto file = folder.Write("pic.png", std::string(png.begin(), png.end()));
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(LoadPngFile(file, image, &error)) << error;
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));

    EXPECT_FALSE(LoadPngFile(folder.path() / "missing.png", image, &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    const auto text = folder.Write("text.png", "hello");
    EXPECT_FALSE(LoadPngFile(text, image, &error));
    // The file's name is put in front of the decoder's own message.
    EXPECT_NE(error.find("text.png: not a PNG"), std::string::npos) << error;
}

}  // namespace
}  // namespace vt
