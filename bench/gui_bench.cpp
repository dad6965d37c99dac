// The GUI toolkit's frame: the demo panel (styled boxes, frames, skinned buttons of three sizes,
// the attention ring, labels and a text entry being typed into) or a fixture panel of 320 labels
// drawn in a 1920 x 1080 view every frame, with "UseVideofix" off and on, as "UseAlwaysdraw" draws the
// interface, with the batches flushed before every object. On the fake device the figure is the
// toolkit's own work; on the GL device under Mesa's software renderer it includes the drawing
// (the process's CPU time, llvmpipe's threads included). The map view draws beneath the interface
// every frame, so the toolkit's share of a 16.7 ms frame should stay small.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "gui/box.h"
#include "gui/text.h"
#include "layout_render.h"
#include "platform/display_device.h"
#include "shell/app_settings.h"
#include "world/text_reader.h"

namespace vt {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// What a frame draws: the demo panel with its texts, or a fixture panel of a few hundred labels.
enum Panel : int { kDemoPanel = 0, kTextPanel = 1 };
constexpr int kLabelColumns = 8;
constexpr int kLabelRows = 40;  // 320 labels

// The fixture panel: labels of 200 x 24 pixels in a grid, in the body font (style 4), of the
// three alignments.
void AddTextPanel(LayoutView& view) {
    auto* panel = new OBBOX;
    panel->obStyle = 1;
    panel->obRect = Rect{0, 0, kWidth, kHeight};
    view.Root().AddChild(panel);
    for (int row = 0; row < kLabelRows; ++row) {
        for (int column = 0; column < kLabelColumns; ++column) {
            auto* label = new OBSTRING;
            label->obStyle = 4;
            label->obRect = Rect{column * 236 + 8, row * 26 + 8, column * 236 + 208, row * 26 + 32};
            char text[48];
            std::snprintf(text, sizeof text, "Label %d of row %d: 1,234", column, row);
            label->SetOwnedText(text);
            label->text.teJust = (row + column) % 3 == 0 ? 0 : (row + column) % 3 == 1 ? 2 : 6;
            panel->AddChild(label);
        }
    }
}

void DrawPanelEveryFrame(benchmark::State& state, DisplayDevice& device, FakeDisplayDevice* fake) {
    ScopedDataRoot root(VT_DATA_DIR);
    TheAppSettings().SetFlag(AppSettings::SettingFlag::UseAlwaysdraw, true);
    TheAppSettings().SetFlag(AppSettings::SettingFlag::UseVideofix, state.range(1) != 0);
    LayoutView view(device, kWidth, kHeight);
    if (state.range(0) == kTextPanel) {
        AddTextPanel(view);
    } else {
        std::string error;
        if (!view.Show("DEMOPANEL", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        view.FocusFirstTextEntry();
    }
    std::uint32_t pixel = 0;
    for (auto _ : state) {
        view.Draw();
        // Waits for the frame, so that its drawing is counted.
        device.ReadPixel(0, 0, pixel);
        if (fake) {
            fake->calls.clear();
            fake->draws.clear();
            fake->writes.clear();
        }
    }
    benchmark::DoNotOptimize(pixel);
    TheAppSettings().SetFlag(AppSettings::SettingFlag::UseVideofix, false);
}

// Arguments: the panel (0 the demo panel, 1 the text panel), then "UseVideofix" off (0) or on (1).
void Panels(benchmark::internal::Benchmark* b) {
    b->ArgNames({"panel", "videofix"});
    for (int panel : {kDemoPanel, kTextPanel})
        for (int videofix : {0, 1}) b->Args({panel, videofix});
}

void BM_PanelFrameFakeDevice(benchmark::State& state) {
    FakeDisplayDevice fake;
    fake.exists = true;
    fake.params.backBufferWidth = kWidth;
    fake.params.backBufferHeight = kHeight;
    DrawPanelEveryFrame(state, fake, &fake);
}
BENCHMARK(BM_PanelFrameFakeDevice)->Apply(Panels)->Unit(benchmark::kMicrosecond);

void BM_PanelFrameGlLlvmpipe(benchmark::State& state) {
    OffscreenGl gl(kWidth, kHeight);
    if (!gl) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    DrawPanelEveryFrame(state, *gl.device, nullptr);
}
BENCHMARK(BM_PanelFrameGlLlvmpipe)->Apply(Panels)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
