/*
 * Creates textures and offscreen surfaces, fills them from picture files and keeps the display's
 * linked list of textures. A texture wanted in the background is linked and marked pending;
 * ReloadDeferredTextures then decodes its file without touching the device, and
 * CreatePreparedTextures uploads the result. A texture wanted at once takes the same two steps in
 * one call on the calling thread. The list and the hand-over of decoded pictures are guarded by
 * textureListLock, which is not recursive, so nothing that links or unlinks a texture may run
 * while it is held.
 */
#include "shell/texture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "shell/app_settings.h"
#include "shell/display.h"
#include "world/float_convert.h"
#include "world/text_reader.h"

namespace vt {

namespace {

using F = AppSettings::SettingFlag;

// The 8 signature bytes of a PNG plus its 25-byte first chunk, which holds the sides and the
// colour type.
constexpr std::uint32_t kPngHeaderBytes = 33;
constexpr std::uint32_t kColourTypeRgb = 2;
constexpr std::uint32_t kColourTypeRgba = 6;

// Format 0 means "no wish": the colour depth setting then picks 4 bits a channel at 16 bits per
// pixel, and 8 bits a channel otherwise.
std::uint32_t DefaultFormat(std::uint32_t format) {
    if (format != 0) return format;
    return TheAppSettings().Gamerezbpp == 16 ? kFormatA4R4G4B4 : kFormatA8R8G8B8;
}

bool SquareOverride() { return TheAppSettings().Has(F::OverrideSqTex); }

// A side divided by the texture's scale, converted toward zero as the game's threads round.
std::uint32_t Scaled(std::uint32_t side, float scale) {
    // With scale 2, a side of 5 gives 2 and a side of 1 gives 0. A negative result is raised to 0
    // before the cast, which would otherwise turn it into a huge side.
    return std::uint32_t(std::max(0, TruncateToInt32(double(float(side) / scale))));
}

// 300 gives 512, 256 stays 256 and 0 gives 1. The second loop condition stops at the highest bit,
// where another shift would give 0 and the loop would never end.
std::uint32_t PowerOfTwoAtLeast(std::uint32_t side) {
    std::uint32_t p = 1;
    while (p < side && p < (1u << 31)) p <<= 1;
    return p;
}

// The picture fitted to the texture's size: NONE places it at the top left (the rest transparent
// black, what does not fit cut off); LINEAR scales it.
RgbaImage Fit(const RgbaImage& source, std::uint32_t width, std::uint32_t height, std::uint32_t filter) {
    RgbaImage out;
    out.width = width;
    out.height = height;
    out.pixels.assign(std::size_t(width) * height * 4, 0);
    // A picture already of the right size is copied unchanged, whichever filter was asked for.
    if (source.width == width && source.height == height) {
        out.pixels = source.pixels;
        return out;
    }
    if (filter == kFilterNone) {
        // Only the part common to both sizes is copied, row by row because the two row lengths may
        // differ; the zero fill above stays visible elsewhere.
        const std::uint32_t w = std::min(width, source.width);
        for (std::uint32_t y = 0; y < std::min(height, source.height); ++y) {
            std::memcpy(out.pixels.data() + std::size_t(y) * width * 4, source.PixelAt(0, y), std::size_t(w) * 4);
        }
        return out;
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        // Matches pixel centres rather than corners. Going from 2 rows to 4, row 1 reads from 1.5
        // * 2 / 4 - 0.5 = 0.25, a quarter of the way from source row 0 to row 1. Rows 0 and 3
        // would land at -0.25 and 1.25, outside the picture, and are clamped to 0 and 1.
        const float sy = std::clamp((float(y) + 0.5f) * float(source.height) / float(height) - 0.5f, 0.0f, float(source.height - 1));
        const std::uint32_t y0 = std::uint32_t(sy);
        // On the last source row the lower neighbour is the row itself, so nothing is read past
        // the end.
        const std::uint32_t y1 = std::min(y0 + 1, source.height - 1);
        const float fy = sy - float(y0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const float sx = std::clamp((float(x) + 0.5f) * float(source.width) / float(width) - 0.5f, 0.0f, float(source.width - 1));
            const std::uint32_t x0 = std::uint32_t(sx);
            const std::uint32_t x1 = std::min(x0 + 1, source.width - 1);
            const float fx = sx - float(x0);
            std::uint8_t* o = out.pixels.data() + (std::size_t(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c) {
                const float top = float(source.PixelAt(x0, y0)[c]) * (1.0f - fx) + float(source.PixelAt(x1, y0)[c]) * fx;
                const float bottom = float(source.PixelAt(x0, y1)[c]) * (1.0f - fx) + float(source.PixelAt(x1, y1)[c]) * fx;
                // Adding 0.5 before the cut rounds to the nearest value; a blend of bytes does not
                // exceed 255, so the cast cannot wrap.
                o[c] = std::uint8_t(top * (1.0f - fy) + bottom * fy + 0.5f);
            }
        }
    }
    return out;
}

PathResult ResolveTextureFile(const std::string& name) { return ResolveGamePath(DataRoot(), name); }

// Above 0 while a ScopedQuietMissingPictures lives on this thread.
thread_local int g_quietMissingPictures = 0;

// Ids start at 1 and are handed out atomically, because textures are made on more than one thread.
// After a wrap-around 0 is skipped, so it can never name a texture.
std::uint32_t NextTextureId() {
    static std::atomic<std::uint32_t> last{0};
    std::uint32_t id = last.fetch_add(1) + 1;
    if (id == 0) id = last.fetch_add(1) + 1;
    return id;
}

}  // namespace

// A counter rather than a flag, so nested scopes work: reports return when the outermost one ends.
// Other threads are not affected.
ScopedQuietMissingPictures::ScopedQuietMissingPictures() { ++g_quietMissingPictures; }
ScopedQuietMissingPictures::~ScopedQuietMissingPictures() { --g_quietMissingPictures; }

std::int32_t ReadPngHeader(const char* fileName, std::uint32_t& width, std::uint32_t& height, std::uint32_t& format,
                           std::uint32_t& fileSize) {
    // Cleared first, so a caller that ignores the result still sees zeros when the file cannot be
    // found.
    width = height = format = fileSize = 0;
    if (fileName == nullptr) return kResultFail;
    const PathResult path = ResolveTextureFile(fileName);
    if (!path) return kResultFail;
    return ReadPngHeaderAt(path.path(), width, height, format, fileSize);
}

std::int32_t ReadPngHeaderAt(const std::filesystem::path& path, std::uint32_t& width, std::uint32_t& height,
                             std::uint32_t& format, std::uint32_t& fileSize) {
    width = height = format = fileSize = 0;
    std::error_code error;
    // Checked before opening, since on some platforms a directory can be opened as a file too.
    if (!std::filesystem::is_regular_file(path, error)) return kResultFail;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return kResultFail;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A size beyond 32 bits is held at the largest value instead of wrapping to a small one.
    fileSize = error ? 0 : std::uint32_t(std::min<std::uintmax_t>(size, 0xFFFFFFFFu));
    std::uint8_t header[kPngHeaderBytes] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    // A file that is too short or does not start like a PNG fails here with its sides still 0, but
    // its size has already been filled in.
    if (got < kPngHeaderBytes || header[0] != 0x89 || header[1] != 'P') return kResultFail;
    // PNG stores its sides with the high byte first, and these are the low two bytes of each: 1024
    // is stored as 4 and 0, giving 4 * 256 + 0.
    width = header[18] * 256u + header[19];
    height = header[22] * 256u + header[23];
    // Other colour types, such as palette pictures, give format 0 while the call still succeeds.
    format = header[25] == kColourTypeRgb ? kFormatR8G8B8 : header[25] == kColourTypeRgba ? kFormatA8R8G8B8 : 0;
    return kResultOk;
}

// Makes an unnamed, blank texture. Bit 0 of the last argument overrides the requested format with
// the back buffer's. If the device refuses, the object still exists and stays linked, without a
// device texture.
Texture::Texture(std::uint32_t fmt, std::uint32_t width, std::uint32_t height, std::int32_t backBufferFormat)
    : id(NextTextureId()) {
    TheDisplay().LinkTexture(this);
    if (backBufferFormat & 1) flags = TEX_BACKBUFFER_FORMAT;
    format = DefaultFormat(fmt);
    if (backBufferFormat & 1) format = std::uint32_t(TheDisplay().presentParams.backBufferFormat);
    CreateDeviceTexture(width, height);
}

Texture::Texture(const char* fileName, std::uint32_t fmt, float textureScale, std::int32_t background)
    : id(NextTextureId()) {
    bool deferred = false;
    // A leading '-' asks for the entry only: the name is kept without the dash and the texture is
    // linked, but it is neither loaded nor marked pending here.
    if (fileName && fileName[0] == '-') {
        deferred = true;
        ++fileName;
    }
    if (fileName) name = fileName;
    filter = kFilterNone;
    format = DefaultFormat(fmt);
    scale = textureScale;
    // Named before it is listed: the imagery loader makes textures while the window thread looks
    // textures up by name.
    TheDisplay().LinkTexture(this);
    if (deferred) return;
    if (!name.empty() && background) {
        MarkPending();
    } else if (!name.empty()) {
        // Sides of 0 leave the size to the picture file.
        LoadFromFile(0, 0);
    } else {
        // Without a name there is no picture to read, and the zero sides give a blank texture of 1
        // by 1.
        CreateDeviceTexture(0, 0);
    }
}

// Unlinked first, so no other thread can find it in the list while it goes away. The handle is
// swapped out for 0 and released only if a device is still there.
Texture::~Texture() {
    TheDisplay().UnlinkTexture(this);
    const DeviceTexture device = texture.exchange(0);
    if (device && TheDisplay().Device()) TheDisplay().Device()->ReleaseTexture(device);
}

// The flag is set before the count is raised: ReloadDeferredTextures scans the list only when the
// count is above 0, and must then find the flag in place. The texture has to be linked by this
// time.
void Texture::MarkPending() {
    flags.fetch_or(TEX_PENDING);
    TheDisplay().pendingLoads.fetch_add(1);
}

std::int32_t Texture::CreateDeviceTexture(std::uint32_t width, std::uint32_t height) {
    // The square rule comes before the scale: 256 by 128 becomes 256 by 256, and with scale 2 ends
    // as 128 by 128.
    if (SquareOverride()) width = height = std::max(width, height);
    if (scale != 1.0f) {
        width = Scaled(width, scale);
        height = Scaled(height, scale);
    }
    // A side of 0 counts as 1.
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    DisplayDevice* device = TheDisplay().Device();
    // No pixels are given and only one mip level is made; a missing device counts as a failure
    // like a refused texture.
    const DeviceTexture made = device && device->Exists() ? device->CreateTexture(width, height, nullptr, 1) : 0;
    if (made == 0) {
        texture = 0;
        TheDisplay().lastTextureError = kResultFail;
        return kResultFail;
    }
    // The new handle is in place before the old one is released, so the texture does not hold a
    // released handle in between.
    const DeviceTexture old = texture.exchange(made);
    if (old) device->ReleaseTexture(old);
    // The managed mark is what later tells Restore to leave this texture alone.
    levelDesc = TextureLevelDesc{width, height, format, true};
    return kResultOk;
}

namespace {

// What a file load reads of its texture, copied so that the picture can be decoded while the
// texture list is not held (and the texture may go away meanwhile).
struct PictureRequest {
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float scale = 1.0f;
    std::uint32_t filter = kFilterNone;
    std::uint32_t format = 0;
    std::uint32_t colorKey = 0;
};

// What the load gives back to its texture besides the picture.
struct PictureOutcome {
    std::int32_t result = kResultFail;
    std::uint32_t filter = kFilterNone;
    bool hasInfo = false;
    ImageInfo info;
};

// Does the file half of a load: works out the size, decodes, fits and applies the colour key. It
// uses only the copied request and never the Texture or the device, so it can run without the list
// lock. On failure the result stays a failure and `fitted` is empty.
PictureOutcome PreparePicture(const PictureRequest& request, RgbaImage& fitted) {
    PictureOutcome outcome;
    fitted = RgbaImage();
    std::uint32_t width = request.width, height = request.height;
    const std::string& name = request.name;
    // The scale has to be applied to known sides, so they are read from the header before
    // decoding: 100 by 60 at scale 2 gives 50 by 30. The search for ".PNG" is case-sensitive; for
    // other names, sides of 0 stay 0 and are chosen after decoding.
    if (request.scale != 1.0f && (width == 0 || height == 0) && name.find(".PNG") != std::string::npos) {
        std::uint32_t format = 0;
        std::uint32_t size = 0;
        ReadPngHeader(name.c_str(), width, height, format, size);
    }
    if (SquareOverride()) width = height = std::max(width, height);
    std::uint32_t useFilter = request.filter;
    if (request.scale != 1.0f) {
        width = Scaled(width, request.scale);
        height = Scaled(height, request.scale);
        // Without filtering, a scaled size would cut the picture off instead of shrinking it.
        if (useFilter == kFilterNone) useFilter = kFilterLinear;
    }
    outcome.filter = useFilter;

    RgbaImage source;
    std::string error;
    const PathResult path = ResolveTextureFile(name);
    if (!path) {
        // The quiet scope hides only files that are not there; any other path error is still
        // reported.
        if (g_quietMissingPictures == 0 || path.error() != PathError::kNotFound)
            ReportFileOnce(name, PathErrorText(path.error()));
        return outcome;
    }
    if (!LoadImageFile(path.path(), source, &error)) {
        ReportFileOnce(name, ImageFailureReason(error, path.path()));
        return outcome;
    }
    outcome.hasInfo = true;
    // Records the sides of the picture as decoded, before any fitting, together with the texture's
    // format rather than the file's.
    outcome.info = ImageInfo{source.width, source.height, request.format};
    // A side still unknown becomes the next power of two: a picture of 300 by 200 gets 512 by 256,
    // and without filtering it sits at the top left with a transparent border.
    if (width == 0) width = PowerOfTwoAtLeast(source.width);
    if (height == 0) height = PowerOfTwoAtLeast(source.height);
    // A square texture asked for: a level that came out oblong is loaded again at its longer side.
    if (SquareOverride() && width != height) width = height = std::max(width, height);
    // Tested before Fit allocates its pixels. The picture's own sides are still handed back,
    // though the load fails.
    if (width > kMaxPngSide || height > kMaxPngSide) return outcome;
    fitted = Fit(source, width, height, useFilter);
    if (request.colorKey != 0) {
        const std::uint32_t colorKey = request.colorKey;
        // The key is packed as alpha, red, green, blue from the top byte down, while pixels lie in
        // memory as red, green, blue, alpha. So 0xFF00FF00 becomes the bytes 00 FF 00 FF, opaque
        // green. All four must match for a pixel to turn transparent; a key of 0 means no keying.
        const std::uint8_t key[4] = {std::uint8_t(colorKey >> 16), std::uint8_t(colorKey >> 8), std::uint8_t(colorKey),
                                     std::uint8_t(colorKey >> 24)};
        for (std::size_t i = 0; i < fitted.pixels.size(); i += 4) {
            if (std::memcmp(&fitted.pixels[i], key, 4) == 0) std::memset(&fitted.pixels[i], 0, 4);
        }
    }
    outcome.result = kResultOk;
    return outcome;
}

// Reads the texture's fields directly, so the texture must not be able to go away during the copy;
// the deferred load calls this under the list lock.
PictureRequest RequestOf(const Texture& t, std::uint32_t width, std::uint32_t height) {
    return PictureRequest{t.name, width, height, t.scale, t.filter, t.format, t.colorKey};
}

void TakeOutcome(Texture& t, const PictureOutcome& outcome) {
    t.filter = outcome.filter;
    // After a file that could not be decoded, the earlier picture information is kept.
    if (outcome.hasInfo) t.imageInfo = outcome.info;
}

}  // namespace

std::int32_t Texture::PrepareFromFile(std::uint32_t width, std::uint32_t height, RgbaImage& fitted) {
    const PictureOutcome outcome = PreparePicture(RequestOf(*this, width, height), fitted);
    TakeOutcome(*this, outcome);
    return outcome.result;
}

// Does the device half of a load. A failed decode skips the device and is recorded just like a
// refused upload, so both end with TEX_FAILED set, TEX_PENDING cleared and the error noted in the
// display.
std::int32_t Texture::UploadPrepared(std::int32_t result, const RgbaImage& fitted) {
    DisplayDevice* device = TheDisplay().Device();
    DeviceTexture made = 0;
    if (!Failed(result)) {
        made = device && device->Exists()
                   ? device->CreateTexture(fitted.width, fitted.height, fitted.pixels.data(), TheDisplay().fileMipLevels)
                   : 0;
        if (made == 0) result = kResultFail;
    }
    if (Failed(result)) {
        // The Texture stays findable by its name: a file that failed is not tried again at every
        // request (drawing code asks every frame).
        texture = 0;
        TheDisplay().lastTextureError = result;
        flags.fetch_or(TEX_FAILED);
        flags.fetch_and(~std::uint32_t(TEX_PENDING));
        return result;
    }
    const DeviceTexture old = texture.exchange(made);
    if (old) device->ReleaseTexture(old);
    levelDesc = TextureLevelDesc{fitted.width, fitted.height, format, true};
    // A success clears an earlier failure too, so the flags never show loaded and failed together
    // after an upload.
    flags.fetch_and(~std::uint32_t(TEX_PENDING | TEX_FAILED));
    flags.fetch_or(TEX_LOADED);
    return kResultOk;
}

// Reads, decodes and uploads in one go, so the caller waits for the file and must be on a thread
// that may use the device.
std::int32_t Texture::LoadFromFile(std::uint32_t width, std::uint32_t height) {
    RgbaImage fitted;
    const std::int32_t result = PrepareFromFile(width, height, fitted);
    return UploadPrepared(result, fitted);
}

void Texture::Restore(Texture* t) {
    if (t == nullptr) return;
    // A texture that still has its handle and is managed needs nothing.
    if (t->texture && t->levelDesc.managed) return;
    const DeviceTexture old = t->texture.exchange(0);
    if (old && TheDisplay().Device()) TheDisplay().Device()->ReleaseTexture(old);
    // A named texture only gets marked, and its file is read on a later deferred pass. An unnamed
    // one is remade at once from its recorded size, but blank, since no copy of its contents is
    // kept.
    if (!t->name.empty()) {
        t->MarkPending();
    } else if (t->levelDesc.width != 0) {
        t->CreateDeviceTexture(t->levelDesc.width, t->levelDesc.height);
    }
}

// ---- The display's texture list ----

void Display::LinkTexture(Texture* t) {
    // Appends at the tail, so searches meet the oldest texture first. The texture must not be
    // linked already, since its own links are overwritten.
    std::lock_guard<std::mutex> hold(textureListLock);
    t->prev = texturesTail_;
    t->next = nullptr;
    if (texturesTail_) texturesTail_->next = t;
    else texturesHead_ = t;
    texturesTail_ = t;
    ++textureCount_;
}

// The ends of the list move before the texture's own links are cleared, because they are taken
// from those links. The texture must be in the list: the count drops without a check.
void Display::UnlinkTexture(Texture* t) {
    std::lock_guard<std::mutex> hold(textureListLock);
    if (texturesHead_ == t) texturesHead_ = t->next;
    if (texturesTail_ == t) texturesTail_ = t->prev;
    if (t->prev) t->prev->next = t->next;
    if (t->next) t->next->prev = t->prev;
    t->next = t->prev = nullptr;
    --textureCount_;
}

Texture* Display::FindOrLoadTexture(const char* fileName) {
    if (fileName == nullptr) fileName = "";
    // The dash is not part of the stored name, so "-A.PNG" and "A.PNG" find the same texture.
    const char* key = fileName[0] == '-' ? fileName + 1 : fileName;
    {
        std::lock_guard<std::mutex> hold(textureListLock);
        for (Texture* t = texturesHead_; t; t = t->next) {
            if (t->name == key) return t;
        }
    }
    // Unless the setting is on, pictures are loaded at half their sides: 512 becomes 256.
    const float scale = TheAppSettings().Has(F::Unitbitshires) ? 1.0f : 2.0f;
    // Made after the lock is let go, because the constructor takes it to link itself. A named
    // texture comes back before its picture is there, as the last argument asks for a background
    // load; the result is null when memory runs out.
    return new (std::nothrow) Texture(fileName, kFormatDxt5, scale, 1);
}

void Display::DeleteAllTextures() {
    FreeMeshes();  // their materials point into the texture list
    for (;;) {
        Texture* head;
        {
            // The lock covers only the look at the head: the destructor takes it again to unlink,
            // and holding it here would block for ever. Each deletion moves the head on until the
            // list is empty.
            std::lock_guard<std::mutex> hold(textureListLock);
            head = texturesHead_;
        }
        if (head == nullptr) break;
        delete head;  // unlinks itself
    }
}

namespace {

// A decoded picture still waiting for its upload counts as done, so it is not read twice. A failed
// texture is left out as well.
bool AwaitsDecoding(const Texture& t) {
    return t.Has(Texture::TEX_PENDING) && !t.Has(Texture::TEX_FAILED) && !t.texture && !t.prepared;
}

}  // namespace

void Display::ReloadDeferredTextures() {
    // The count is reset before the list is scanned. A texture marked during the pass is either
    // seen by the scan or leaves the count above 0 for the next pass.
    if (pendingLoads.exchange(0) == 0) return;
    // The files are read and decoded with the list let go, so that the window thread's
    // CreatePreparedTextures never waits on a decode. What a load needs is copied under the lock;
    // the texture is found again by its address and id before its picture is handed over, since
    // it may have been deleted (and its memory reused) meanwhile.
    struct Waiting {
        const Texture* texture;
        std::uint32_t id;
        PictureRequest request;
    };
    std::vector<Waiting> waiting;
    {
        std::lock_guard<std::mutex> hold(textureListLock);
        for (Texture* t = texturesHead_; t; t = t->next) {
            if (AwaitsDecoding(*t)) waiting.push_back(Waiting{t, t->id, RequestOf(*t, t->levelDesc.width, t->levelDesc.height)});
        }
    }
    for (const Waiting& w : waiting) {
        auto picture = std::make_unique<RgbaImage>();
        const PictureOutcome outcome = PreparePicture(w.request, *picture);
        std::lock_guard<std::mutex> hold(textureListLock);
        for (Texture* t = texturesHead_; t; t = t->next) {
            // The saved pointer is only compared, never followed, since its texture may be gone.
            // The id tells a new texture at the same address from the old one.
            if (t != w.texture || t->id != w.id) continue;
            // Asked again because the texture may have been given its picture while the lock was
            // free; the decoded copy is then dropped.
            if (AwaitsDecoding(*t)) {
                TakeOutcome(*t, outcome);
                t->preparedResult = outcome.result;
                // Handed over even when decoding failed: CreatePreparedTextures looks only at
                // textures with a picture, and it has to see this one to mark it failed and no
                // longer pending.
                t->prepared = std::move(picture);
                picturesPrepared.store(true);
            }
            break;
        }
    }
}

void Display::CreatePreparedTextures() {
    std::lock_guard<std::mutex> hold(textureListLock);
    // Cleared under the same lock under which the loader sets it, so a picture handed over after
    // this walk raises the flag again.
    picturesPrepared.store(false);
    for (Texture* t = texturesHead_; t; t = t->next) {
        if (!t->prepared) continue;
        // Moving the picture out empties the texture's slot, so it is uploaded once and its pixels
        // are freed at the end of this turn.
        const std::unique_ptr<RgbaImage> picture = std::move(t->prepared);
        t->UploadPrepared(t->preparedResult, *picture);
    }
}

// A side of 0 takes the back buffer's, and format 0 takes its format. The result is null when a
// side is still 0, as without a device, or is above kMaxPngSide; otherwise the surface starts
// transparent black.
std::unique_ptr<Surface> Display::CreateOffscreenSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format) {
    const bool haveDevice = device_ && device_->Exists();
    if (width == 0 && haveDevice) width = device_->BackBufferWidth();
    if (height == 0 && haveDevice) height = device_->BackBufferHeight();
    if (format == 0) format = std::uint32_t(presentParams.backBufferFormat);
    if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide) return nullptr;
    auto surface = std::make_unique<Surface>();
    surface->format = format;
    surface->image.width = width;
    surface->image.height = height;
    surface->image.pixels.assign(std::size_t(width) * height * 4, 0);
    return surface;
}

std::int32_t Display::LoadSurfaceFromFile(std::unique_ptr<Surface>& slot, const char* fileName, std::uint32_t format) {
    // Without a file name, this only makes sure that a surface exists; one already there is left
    // untouched.
    if (fileName == nullptr) {
        std::int32_t result = kResultOk;
        if (!slot) slot = CreateOffscreenSurface(0, 0, format);
        return result;
    }
    const PathResult path = ResolveTextureFile(fileName);
    if (!path) {
        ReportFileOnce(fileName, PathErrorText(path.error()));
        // A caller with an empty slot gets a blank surface to work with although the load is
        // reported as failed.
        if (!slot) slot = CreateOffscreenSurface(0, 0, format);
        return kResultFail;
    }
    return LoadSurfaceFromPath(slot, path.path(), format);
}

std::int32_t Display::LoadSurfaceFromPath(std::unique_ptr<Surface>& slot, const std::filesystem::path& file,
                                          std::uint32_t format) {
    if (!slot) {
        // A file that is not a PNG gets a surface of the back buffer's size.
        std::uint32_t width = 0, height = 0, pngFormat = 0, size = 0;
        ReadPngHeaderAt(file, width, height, pngFormat, size);
        slot = CreateOffscreenSurface(width, height, format);
    }
    if (!slot) return kResultFail;
    RgbaImage picture;
    std::string error;
    // A picture that cannot be decoded leaves the surface's pixels as they were, blank if it was
    // just made.
    if (!LoadImageFile(file, picture, &error)) {
        ReportFileOnce(file.string(), ImageFailureReason(error, file));
        return kResultFail;
    }
    // The surface keeps its size: a larger picture is cut off at the right and bottom, and a
    // smaller one is surrounded there by transparent black.
    slot->image = Fit(picture, slot->image.width, slot->image.height, kFilterNone);
    return kResultOk;
}

// Compares addresses without following the pointer, so it may be asked about a texture that was
// already deleted. A newer texture at the same address also answers true; TextureById can tell
// them apart.
bool Display::HoldsTexture(const Texture* texture) {
    std::lock_guard<std::mutex> hold(textureListLock);
    for (const Texture* t = texturesHead_; t; t = t->next) {
        if (t == texture) return true;
    }
    return false;
}

// An id of 0 finds nothing, as no texture is given it. The lock is let go on return, so the
// pointer is good only as long as nobody deletes the texture.
Texture* Display::TextureById(std::uint32_t id) {
    std::lock_guard<std::mutex> hold(textureListLock);
    for (Texture* t = texturesHead_; t; t = t->next) {
        if (t->id == id) return t;
    }
    return nullptr;
}

}  // namespace vt
