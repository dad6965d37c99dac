// The quad batch on the GL device under Mesa's software renderer (SDL's offscreen driver): how
// many textured screen quads a millisecond draws, batched (99 to a draw) and one by one (the
// video fix), toward the map view's 60 frames a second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/display_device.h"
#include "platform/window_system.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"

namespace vt {
namespace {

constexpr int kSide = 512;

// Owns the window and the GL device for one benchmark run. The window is declared first because
// the device is built on it, so members are destroyed device first, window last.
struct GlDrawing {
    std::unique_ptr<WindowSystem> window;
    std::unique_ptr<DisplayDevice> device;
    bool ok = false;

    // Each step needs the one before it; an early return leaves ok false, which the caller must
    // check before drawing.
    GlDrawing() {
        std::string error;
        window = CreateSdlWindowSystem("offscreen", &error);
        if (!window || !window->CreateMainWindow("Vantorel", IntRect{0, 0, kSide, kSide}, true)) return;
        device = CreateGlDisplayDevice(*window);
        PresentParameters params;
        params.backBufferWidth = kSide;
        params.backBufferHeight = kSide;
        if (!device || device->Create(0, params, true) != 0) return;
        TheAppSettings().Load();
        TheApplication().clientRect = IntRect{0, 0, kSide, kSide};
        TheDisplay().UseDevice(device.get());
        ok = TheQuadBatch().Init() == 0;
    }
    // Also runs after a failed setup, hence the null check. Textures go while the display still
    // has its device, and the display lets go of the device before it is released.
    ~GlDrawing() {
        TheDisplay().DeleteAllTextures();
        TheDisplay().UseDevice(nullptr);
        if (device) device->Release();
    }
};

void DrawQuads(benchmark::State& state, bool videoFix) {
    GlDrawing gl;
    if (!gl.ok) {
        state.SkipWithError("no GL device on the offscreen driver");
        return;
    }
    // Set after GlDrawing is built, since its constructor loads the settings and could overwrite
    // the flag.
    TheAppSettings().SetFlag(AppSettings::SettingFlag::UseVideofix, videoFix);
    // Declared after gl, so it is destroyed before the device is released.
    Texture texture(kFormatA8R8G8B8, 64, 64, 0);
    const int quads = static_cast<int>(state.range(0));
    QuadBatch& batch = TheQuadBatch();
    std::uint32_t pixel = 0;
    for (auto _ : state) {
        for (int i = 0; i < quads; ++i) {
            // Scatters the quads while keeping each 32-pixel square inside the 512-pixel target: i
            // = 13 gives x = 481 % 480 = 1 and y = 689 % 480 = 209.
            const float x = float((i * 37) % (kSide - 32));
            const float y = float((i * 53) % (kSide - 32));
            batch.DrawSignedRect(&texture, x, y, 0.0f, 32.0f, 32.0f, 0xFFFFFFFFu, nullptr, 3, 0.0f);
        }
        // Draws the partly filled last batch: 2000 quads make 20 batches of 99 and leave 20 over.
        TheDisplay().FlushBatches();
        gl.device->ReadPixel(0, 0, pixel);  // waits for the drawing to finish
    }
    state.SetItemsProcessed(state.iterations() * quads);
}

void BM_ScreenQuadsBatched(benchmark::State& state) { DrawQuads(state, false); }
void BM_ScreenQuadsOneByOne(benchmark::State& state) { DrawQuads(state, true); }
// Wall-clock time, because the software renderer may draw on threads whose CPU time the benchmark
// thread doesn't count.
BENCHMARK(BM_ScreenQuadsBatched)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScreenQuadsOneByOne)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
