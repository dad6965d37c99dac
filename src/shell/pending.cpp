// Services of the shell whose own issues come later. Each stand-in does nothing the game relies
// on, returns the neutral value and logs "not built yet" once.
#include "platform/pending_log.h"
#include "platform/result_codes.h"
#include "shell/app_settings.h"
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
    bool UnitTexturesHighRes() const override { return false; }
};

// The display and the game interface's imagery fields: no surface or texture is made yet.
class PendingMapImageryDisplay final : public MapImageryDisplay {
public:
    bool MapBaseHiRes() const override { return false; }
    std::uint32_t ColourDepth() const override { return 0; }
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

// The network game services of the system commands.
void AppSettings::Save() { LogPendingOnce("AppSettings::Save"); }

void SetSimulationSpeed(bool, std::int32_t) { LogPendingOnce("SetSimulationSpeed"); }
void SaveMultiplayerGame(bool) { LogPendingOnce("SaveMultiplayerGame"); }
void CompareSyncChecksums(std::uint8_t, std::uint32_t, std::uint32_t reportSize, PayloadRef report) {
    LogPendingOnce("CompareSyncChecksums");
    FreePayloadBlock(report, reportSize);  // the report is handed over either way
}

void ReloadInterfaceGraphics(std::int32_t) { LogPendingOnce("GameUi::LoadInterfaceGraphics"); }

}  // namespace vt
