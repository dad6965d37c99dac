// Managed textures: every picture the game draws lives in a Texture that names its file, owns its
// device texture and sits in the display's one texture list. Textures load at once, in the
// background (pending), or on first use (deferred: a file name with a leading '-'); blank ones
// are made at a size for the game to fill. Offscreen surfaces are pictures kept in memory (the
// cursor sheet, the map image).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display_device.h"
#include "platform/png_image.h"

namespace vt {

// Texture formats by their device numbers.
inline constexpr std::uint32_t kFormatR8G8B8 = 20;
inline constexpr std::uint32_t kFormatA8R8G8B8 = 21;
inline constexpr std::uint32_t kFormatA4R4G4B4 = 26;
inline constexpr std::uint32_t kFormatDxt5 = 0x35545844;  // "DXT5"

// Image filters of a file load: NONE puts the picture at the top left of the texture, LINEAR
// scales it to the texture.
inline constexpr std::uint32_t kFilterNone = 1;
inline constexpr std::uint32_t kFilterLinear = 3;

inline constexpr std::int32_t kResultInvalidArg = static_cast<std::int32_t>(0x80070057u);

// While one lives, a picture file that is not there is passed over without a report on this
// thread: the caller looks for the file in several folders and names what it finds in none
// (a file that is there but cannot be read is still reported).
class ScopedQuietMissingPictures {
public:
    ScopedQuietMissingPictures();
    ~ScopedQuietMissingPictures();
    ScopedQuietMissingPictures(const ScopedQuietMissingPictures&) = delete;
    ScopedQuietMissingPictures& operator=(const ScopedQuietMissingPictures&) = delete;
};

struct TextureLevelDesc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 0;
    bool managed = true;  // survives a device reset
};

struct ImageInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 0;
};

class Texture {
public:
    enum Flag : std::uint32_t {
        TEX_BACKBUFFER_FORMAT = 0x2,
        TEX_PENDING = 0x4,
        TEX_LOADED = 0x8,
        TEX_FAILED = 0x10,
    };

    // A blank texture of the size (format 0: the game's default; backBufferFormat bit 0: the
    // back buffer's format).
    Texture(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::int32_t backBufferFormat);
    // A texture of a picture file: loaded at once, marked pending for the background loader
    // (`background`), or left for its first use (a leading '-').
    Texture(const char* fileName, std::uint32_t format, float scale, std::int32_t background);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::int32_t CreateDeviceTexture(std::uint32_t width, std::uint32_t height);
    // Width or height 0 asks for the file's own size.
    std::int32_t LoadFromFile(std::uint32_t width, std::uint32_t height);
    // Makes sure a texture about to be drawn is there or on its way; a null texture is allowed.
    static void Restore(Texture* texture);
    // Marks the texture for the background loader (counted in the display's pendingLoads).
    void MarkPending();
    bool Has(std::uint32_t flag) const { return (flags.load() & flag) != 0; }

    // The picture of the file, fitted to the size the load asks (any thread); the result of
    // the load. `fitted` then holds width x height RGBA pixels.
    std::int32_t PrepareFromFile(std::uint32_t width, std::uint32_t height, RgbaImage& fitted);
    // Makes the device texture of a prepared picture (window thread).
    std::int32_t UploadPrepared(std::int32_t result, const RgbaImage& fitted);

    // A number for records that keep a texture in 32 bits (the unit models); never 0.
    const std::uint32_t id;
    // The display's list, under its textureListLock.
    Texture* next = nullptr;
    Texture* prev = nullptr;

    std::atomic<DeviceTexture> texture{0};
    std::string name;  // the whole file name without its leading '-'; empty for blank textures
    TextureLevelDesc levelDesc;
    ImageInfo imageInfo;
    std::uint32_t colorKey = 0;
    std::uint32_t filter = 0;
    std::uint32_t format = 0;
    float scale = 1.0f;
    std::atomic<std::uint32_t> flags{0};
    // A picture the background loader decoded, waiting for the window thread's next frame.
    std::unique_ptr<RgbaImage> prepared;
    std::int32_t preparedResult = 0;
};

// An offscreen surface: a picture in memory.
struct Surface {
    std::uint32_t format = 0;
    RgbaImage image;
};

// Reads a PNG file's size and format from its first 33 bytes (width and height from the low 16
// bits of the header's words). 0, or 0x80004005 with every output 0.
std::int32_t ReadPngHeader(const char* fileName, std::uint32_t& width, std::uint32_t& height, std::uint32_t& format,
                           std::uint32_t& fileSize);
// The same for a file already found on disk.
std::int32_t ReadPngHeaderAt(const std::filesystem::path& file, std::uint32_t& width, std::uint32_t& height, std::uint32_t& format,
                           std::uint32_t& fileSize);

}  // namespace vt
