// The managed textures behind the interfaces the world's code draws through: the persons'
// portraits, the unit models' textures and the map imagery's surface.
#include "mapview/map_view.h"
#include "platform/result_codes.h"
#include "shell/app_settings.h"
#include "shell/display.h"
#include "shell/texture.h"
#include "world/map_file.h"
#include "world/person.h"
#include "world/pic_num.h"

namespace vt {

namespace {

constexpr std::uint32_t kFormatR5G6B5 = 23;

// Each Create makes a texture of its own with no search by name, so Release can delete it without
// taking a picture from another portrait. Create returns null when memory runs out.
class ManagedPortraitTextures final : public PortraitTextures {
public:
    // A portrait loads at once, in the format the flags name (0: the game's default).
    Texture* Create(const char* path, std::uint32_t format) override {
        return new (std::nothrow) Texture(path, format, 1.0f, 0);
    }
    void Restore(Texture* texture) override { Texture::Restore(texture); }
    bool HasDeviceTexture(const Texture* texture) const override { return texture && texture->texture.load() != 0; }
    bool Holds(const Texture* texture) const override { return TheDisplay().HoldsTexture(texture); }
    void Release(Texture* texture) override { delete texture; }
};

// Models keep a texture's id instead of its pointer. Models that name the same file share one
// texture, and nothing in this class frees it.
class ManagedModelTextures final : public ModelTextures {
public:
    std::uint32_t FindOrCreate(const char* path, float scale) override {
        Display& display = TheDisplay();
        // Texture names are kept without the leading '-', so "-tank.png" must be looked up as
        // "tank.png" to match.
        const char* key = path && path[0] == '-' ? path + 1 : path;
        if (key == nullptr) return 0;
        {
            // Guards the `next` links during the walk and is released at the block's end, before a
            // new texture is constructed.
            std::lock_guard<std::mutex> hold(display.textureListLock);
            for (Texture* t = display.FirstTexture(); t; t = t->next) {
                // The name alone decides: a texture found keeps the scale and format it was made
                // with, and `scale` counts only for a new one.
                if (t->name == key) return t->id;
            }
        }
        // Takes `path`, not `key`, so that the constructor still sees the '-' that defers the
        // load.
        Texture* made = new (std::nothrow) Texture(path, kFormatDxt5, scale, 1);
        // 0 can stand for failure because no texture has that id.
        return made ? made->id : 0;
    }
    bool UnitTexturesHighRes() const override { return TheAppSettings().Has(AppSettings::SettingFlag::Unitbitshires); }
};

// The imagery surface is the display's; the minimap and work textures come with the map view.
class ManagedMapImageryDisplay final : public MapImageryDisplay {
public:
    bool MapBaseHiRes() const override { return TheAppSettings().Has(AppSettings::SettingFlag::Mapbasehires); }
    std::uint32_t ColourDepth() const override { return TheAppSettings().Gamerezbpp; }
    void ReleaseImagery() override { ReleaseImagerySurface(); }
    std::int32_t LoadImagerySurface(const std::filesystem::path& file, ImagerySurfaceFormat format, std::int32_t* width,
                                    std::int32_t* height) override {
        Display& display = TheDisplay();
        // Dropped before the load, so a failed load leaves no surface instead of the previous
        // map's.
        display.imagerySurface.reset();
        const std::uint32_t surfaceFormat = format == ImagerySurfaceFormat::kR5G6B5 ? kFormatR5G6B5 : 0;
        const std::int32_t result = display.LoadSurfaceFromPath(display.imagerySurface, file, surfaceFormat);
        // A load that reports success but leaves no surface counts as a failure too. On either,
        // `width` and `height` stay unwritten.
        if (Failed(result) || !display.imagerySurface) {
            display.imagerySurface.reset();
            return Failed(result) ? result : kResultFail;
        }
        if (width) *width = std::int32_t(display.imagerySurface->image.width);
        if (height) *height = std::int32_t(display.imagerySurface->image.height);
        return kResultOk;
    }
    void SetImagerySize(std::int32_t width, std::int32_t height) override {
        TheDisplay().imageryWidth = width;
        TheDisplay().imageryHeight = height;
    }
    // The `vt::` is needed: unqualified, the name would find this method and call itself without
    // end.
    std::int32_t CreateMinimapTexture() override { return vt::CreateMinimapTexture(); }
    void ReleaseImagerySurface() override { TheDisplay().imagerySurface.reset(); }
    void CreateMapWorkTextures() override { vt::CreateMapWorkTextures(); }
};

}  // namespace

MapImageryDisplay& ShellMapImageryDisplay() {
    // Made at the first call and never deleted, so the reference stays valid even while other
    // statics are destroyed at exit.
    static ManagedMapImageryDisplay* display = new ManagedMapImageryDisplay;  // outlives the World
    return *display;
}

ModelTextures& ShellModelTextures() {
    static ManagedModelTextures* textures = new ManagedModelTextures;  // outlives the World
    return *textures;
}

PortraitTextures& ShellPortraitTextures() {
    static ManagedPortraitTextures* textures = new ManagedPortraitTextures;  // outlives the World
    return *textures;
}

}  // namespace vt
