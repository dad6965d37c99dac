// The game's display on a fake device, for tests that load textures and meshes as the game does.
#pragma once

#include <cstdint>

#include "platform/display_device.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/quad_batch.h"

namespace vt::test {

// While it lives, the display draws on a fake device of the given back-buffer size (the
// application and its settings start afresh); when it goes, the display's textures are freed and
// the device and settings are let go again.
class FakeDisplayScope {
public:
    explicit FakeDisplayScope(std::uint32_t width = 64, std::uint32_t height = 64) {
        TheApplication() = Application{};
        TheAppSettings() = AppSettings{};
        PresentParameters params;
        params.backBufferWidth = width;
        params.backBufferHeight = height;
        device_.Create(0, params, true);
        TheDisplay().UseDevice(&device_);
        TheDisplay().pendingLoads = 0;
        TheQuadBatch().Init();
    }
    ~FakeDisplayScope() {
        TheDisplay().DeleteAllTextures();
        TheDisplay().UseDevice(nullptr);
        TheDisplay().pendingLoads = 0;
        TheAppSettings() = AppSettings{};
    }
    FakeDisplayScope(const FakeDisplayScope&) = delete;
    FakeDisplayScope& operator=(const FakeDisplayScope&) = delete;

    FakeDisplayDevice& Device() { return device_; }

private:
    FakeDisplayDevice device_;
};

}  // namespace vt::test
