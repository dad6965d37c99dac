// Services of the shell whose own issues come later. Each stand-in does nothing the game relies
// on, returns the neutral value and logs "not built yet" once.
#include "platform/pending_log.h"
#include "platform/result_codes.h"
#include "shell/app_settings.h"
#include "shell/display.h"
#include "sim/transport.h"
#include "shell/window_messages.h"
#include "sim/command_executor.h"
#include "world/map_file.h"
#include "world/person.h"
#include "world/pic_num.h"

namespace vt {

namespace {

class PendingPortraitTextures final : public PortraitTextures {
public:
    Texture* Create(const char*, std::uint32_t) override {
        LogPendingOnce("Texture");
        return nullptr;
    }
    void Restore(Texture*) override { LogPendingOnce("Texture"); }
    bool HasDeviceTexture(const Texture*) const override { return false; }
    void Release(Texture*) override {}
};

class PendingModelTextures final : public ModelTextures {
public:
    std::uint32_t FindOrCreate(const char*, float) override {
        LogPendingOnce("Texture");
        return 0;
    }
    bool UnitTexturesHighRes() const override { return TheAppSettings().Has(AppSettings::SettingFlag::Unitbitshires); }
};

// The display and the game interface's imagery fields: no surface or texture is made yet; the
// quality answers come from the settings.
class PendingMapImageryDisplay final : public MapImageryDisplay {
public:
    bool MapBaseHiRes() const override { return TheAppSettings().Has(AppSettings::SettingFlag::Mapbasehires); }
    std::uint32_t ColourDepth() const override { return TheAppSettings().Gamerezbpp; }
    void ReleaseImagery() override {}
    std::int32_t LoadImagerySurface(const std::filesystem::path&, ImagerySurfaceFormat, std::int32_t*,
                                    std::int32_t*) override {
        LogPendingOnce("Display::LoadSurfaceFromFile");
        return kResultFail;
    }
    void SetImagerySize(std::int32_t, std::int32_t) override {}
    std::int32_t CreateMinimapTexture() override {
        LogPendingOnce("GameUi::minimapTexture");
        return kResultFail;
    }
    void ReleaseImagerySurface() override {}
    void CreateMapWorkTextures() override { LogPendingOnce("GameUi::mapWorkTextures"); }
};

}  // namespace

MapImageryDisplay& ShellMapImageryDisplay() {
    static PendingMapImageryDisplay* display = new PendingMapImageryDisplay;  // outlives the World
    return *display;
}

ModelTextures& ShellModelTextures() {
    static PendingModelTextures* textures = new PendingModelTextures;  // outlives the World
    return *textures;
}

PortraitTextures& ShellPortraitTextures() {
    static PendingPortraitTextures* textures = new PendingPortraitTextures;  // outlives the World
    return *textures;
}

void ReloadInterfaceGraphics(std::int32_t) { LogPendingOnce("GameUi::LoadInterfaceGraphics"); }


// The network session object.
std::int32_t NetStage::Init(std::int32_t) {
    LogPendingOnce("NetStage::Init");
    return kResultOk;
}
void NetStage::Close() { LogPendingOnce("NetStage::Close"); }
void NetStage::StartGame() { LogPendingOnce("NetStage::StartGame"); }
void NetStage::ResetSlotTable(std::uint32_t) { LogPendingOnce("NetStage::ResetSlotTable"); }
void NetStage::SetSlotRegion(std::uint32_t, std::uint32_t) { LogPendingOnce("NetStage::SetSlotRegion"); }

// Textures, the quad batch, fades and the device cursor.
Texture* CreateTextureFromFile(const char*, std::uint32_t, float, bool) {
    LogPendingOnce("Texture");
    return nullptr;
}
bool TextureHasDeviceTexture(const Texture*) { return false; }
void DestroyTexture(Texture*) {}
std::int32_t QuadBatch::Init() {
    LogPendingOnce("QuadBatch::Init");
    return kResultOk;
}
void Display::RunFade(std::int32_t, Texture*, Texture*, const IntRect&, std::uint32_t) {
    LogPendingOnce("Display::RunFade");
}
void Display::SetDeviceCursorImage(std::int32_t) { LogPendingOnce("Display::SetDeviceCursorImage"); }
void Display::DeleteAllTextures() { LogPendingOnce("Display::DeleteAllTextures"); }

}  // namespace vt
