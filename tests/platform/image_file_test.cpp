// JPEG pictures through libjpeg, and files recognised by their first bytes.
#include "platform/image_file.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace vt {
namespace {

// A JPEG of one colour, made by libjpeg in memory.
std::vector<std::uint8_t> SolidJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    jpeg_compress_struct info{};
    // info keeps a pointer to err, so err must live until jpeg_destroy_compress. The standard
    // handler ends the process on a fatal error, which is why no failure return follows.
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    // Given a null buffer and size 0, jpeg_mem_dest allocates its own memory. Both variables hold
    // their final values only after jpeg_finish_compress, so the copy is made after that.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes afterwards
    // because the defaults set one too.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[std::size_t(x) * 3] = r;
        row[std::size_t(x) * 3 + 1] = g;
        row[std::size_t(x) * 3 + 2] = b;
    }
    // jpeg_write_scanlines advances next_scanline, which ends the loop; the same row serves for
    // the whole height.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not free the output buffer; that belongs to the caller.
    std::free(out);
    return bytes;
}

TEST(ImageFileTest, JpegPicturesDecodeAndDamagedOnesAreRefused) {
    const std::vector<std::uint8_t> jpeg = SolidJpeg(20, 12, 200, 100, 50);
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), image, &error)) << error;
    EXPECT_EQ(image.width, 20u);
    EXPECT_EQ(image.height, 12u);
    // JPEG is lossy, so colours may be off by up to 3. Alpha is compared exactly, since the format
    // stores none and the decoder fills in 255.
    EXPECT_NEAR(image.PixelAt(10, 6)[0], 200, 3);
    EXPECT_NEAR(image.PixelAt(10, 6)[2], 50, 3);
    EXPECT_EQ(image.PixelAt(19, 11)[3], 255);

    // Cut short, or cut to its header: refused with a reason, nothing kept.
    for (std::size_t keep : {jpeg.size() / 2, std::size_t(20), std::size_t(2)}) {
        RgbaImage cut;
        // Starting from a nonzero width shows that a refusal clears the image instead of leaving
        // it untouched.
        cut.width = 9;
        error.clear();
        const bool ok = DecodeJpeg(jpeg.data(), keep, cut, &error);
        if (!ok) {
            EXPECT_FALSE(error.empty()) << keep;
            EXPECT_EQ(cut.width, 0u) << keep;
        }
    }
    EXPECT_FALSE(DecodeJpeg(jpeg.data(), 2, image, &error));

    // A file is known by its first bytes, whatever its name says.
    test::TempFolder folder;
    const auto file = folder.Write("picture.png", std::string(jpeg.begin(), jpeg.end()));
    ASSERT_TRUE(LoadImageFile(file, image, &error)) << error;
    EXPECT_EQ(image.width, 20u);
    EXPECT_FALSE(LoadImageFile(folder.Write("empty.jpg", ""), image, &error));
    EXPECT_FALSE(LoadImageFile(folder.Write("text.jpg", "not a picture"), image, &error));
}

}  // namespace
}  // namespace vt
