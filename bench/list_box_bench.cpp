// A list box in a 1920 x 1080 view: 5,000 text rows or 500 rows showing a copy of a small layout
// (a box with a label and a picture), filled, laid out and drawn every iteration as a refill does,
// or only drawn. Drawing costs the rows in view, not the list's length: the draw-only figures of
// the two lists should be close, and far below the fill.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "gui/bitmap.h"
#include "gui/box.h"
#include "gui/list_box.h"
#include "gui/scroller.h"
#include "gui/text.h"
#include "layout_render.h"
#include "platform/display_device.h"
#include "shell/app_settings.h"
#include "world/text_reader.h"

namespace vt {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
enum Rows : int { kTextRows = 0, kLayoutRows = 1 };
enum Work : int { kFillLayoutDraw = 0, kDrawOnly = 1 };

// The row layout: a 600 x 40 box with a label and a picture.
HapObject* RowLayoutRoot() {
    auto* root = new OBBOX;
    root->obStyle = 24;
    root->obRect = Rect{0, 0, 600, 40};
    auto* label = new OBSTRING;
    label->obStyle = 4;
    label->obRect = Rect{44, 8, 400, 32};
    label->SetOwnedText("Armoured division, 12,000 men");
    root->AddChild(label);
    root->AddChild(new OBDDBITMAP(0, 0, 20, 4, 4, 32, 32, 430, 0));
    return root;
}

void Fill(OBLISTBOX& list, int rows, HapScreen& rowLayout) {
    list.SaveSelection();
    list.Clear(true);
    char text[64];
    if (rows == kTextRows) {
        for (int i = 0; i < 5000; ++i) {
            std::snprintf(text, sizeof text, "Unit %d of the list, 1,234 men", i);
            list.AddTextRow(text, 256 + i, 0, 0, false, false, true, nullptr);
        }
    } else {
        for (int i = 0; i < 500; ++i) list.AddLayoutRow(0, 0, &rowLayout, 256 + i, false, false, true);
    }
    list.RestoreSelection(false);
}

void BM_ListBox(benchmark::State& state) {
    ScopedDataRoot root(VT_DATA_DIR);
    // Everything is drawn every frame, as the game draws its interface over the map.
    TheAppSettings().SetFlag(AppSettings::SettingFlag::UseAlwaysdraw, true);
    FakeDisplayDevice fake;
    fake.exists = true;
    fake.params.backBufferWidth = kWidth;
    fake.params.backBufferHeight = kHeight;
    LayoutView view(fake, kWidth, kHeight);
    fake.SetViewport(DisplayViewport{0, 0, kWidth, kHeight});
    HapScreen rowLayout;
    rowLayout.root = RowLayoutRoot();
    auto* list = new OBLISTBOX;
    list->obRect = Rect{100, 40, 720, 1040};
    list->obFlags = 0x10;
    view.Root().AddChild(list);
    list->Build(list->obRect.Width(), list->obRect.Height());
    const int rows = int(state.range(0));
    Fill(*list, rows, rowLayout);
    list->SelectRowById(256 + 40, false, false, false);
    list->scroller->SetFloat(0.5f, 1);
    std::uint32_t pixel = 0;
    for (auto _ : state) {
        if (state.range(1) == kFillLayoutDraw) Fill(*list, rows, rowLayout);
        view.Draw();
        fake.ReadPixel(0, 0, pixel);
        fake.calls.clear();
        fake.draws.clear();
        fake.writes.clear();
    }
    benchmark::DoNotOptimize(pixel);
    list->Unlink();
    delete list;
    delete rowLayout.root;
}
BENCHMARK(BM_ListBox)
    ->ArgNames({"layoutRows", "drawOnly"})
    ->Args({kTextRows, kFillLayoutDraw})
    ->Args({kLayoutRows, kFillLayoutDraw})
    ->Args({kTextRows, kDrawOnly})
    ->Args({kLayoutRows, kDrawOnly})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
