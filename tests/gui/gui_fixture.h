// What the GUI tests share: a screen that records its hooks, recording GUI services, and a
// fixture with the application's tables, a fake display device, an empty layout registry and a
// data root of the test's own for layout files.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/box.h"
#include "gui/font.h"
#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/styles.h"
#include "platform/display_device.h"
#include "platform/temp_folder.h"
#include "screens/game_ui.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/quad_batch.h"
#include "world/text_reader.h"

namespace vt::test {

// Every hook call as "Hook NAME" (the object's name, or "-").
class RecordingScreen : public HapScreen {
public:
    std::vector<std::string> calls;
    void OnInitObject(HapObject* o) override { Record("Init", o); }
    void OnRefreshObject(HapObject* o) override { Record("Refresh", o); }
    void OnClick(HapObject* o) override { Record("Click", o); }
    void OnChange(HapObject* o) override { Record("Change", o); }
    void OnDrawObject(HapObject* o) override { Record("DrawObject", o); }
    void OnRightClick(HapObject* o) override { Record("RightClick", o); }
    void OnDoubleClick(HapObject* o) override { Record("DoubleClick", o); }
    void OnFocus(HapObject* o) override { Record("Focus", o); }
    void OnBlur(HapObject* o) override { Record("Blur", o); }
    void OnHoverStart(HapObject* o) override { Record("HoverStart", o); }
    void OnHoverEnd(HapObject* o) override { Record("HoverEnd", o); }
    void OnTextEntryBegin(HapObject* o) override { Record("EntryBegin", o); }
    void OnTextEntryEnd(HapObject* o) override { Record("EntryEnd", o); }
    void OnInput(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t msg, std::uint32_t, std::int32_t, std::int32_t,
                 HapObject* o, std::int32_t) override {
        if (recordInput) calls.push_back("Input " + std::string(o && o->obName ? StrGet(o->obName) : "-") + " " +
                                         std::to_string(std::int32_t(msg)));
    }
    bool recordInput = false;
    void OnNotify(std::int32_t code, std::int32_t arg) override {
        calls.push_back("Notify " + std::to_string(code) + " " + std::to_string(arg));
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }

private:
    void Record(const char* hook, HapObject* o) {
        calls.push_back(std::string(hook) + " " + (o && o->obName ? StrGet(o->obName) : "-"));
    }
};

class RecordingGuiServices : public GuiServices {
public:
    struct Window {
        HapObject* root;
        std::uint32_t kind;
        std::int32_t x, y;
        std::uint32_t colour;
    };
    std::vector<Window> opened;
    std::vector<HapObject*> closed;
    std::int32_t mouseX = 0, mouseY = 0;
    Rect screen{0, 0, 1024, 768};
    std::int32_t openResult = 0;  // what OpenWindow answers (negative: refused)

    std::int32_t OpenWindow(HapObject* root, std::uint32_t kind, std::int32_t x, std::int32_t y, std::uint32_t colour,
                            const Rect&) override {
        opened.push_back({root, kind, x, y, colour});
        return openResult;
    }
    void CloseWindow(HapObject* root, std::int32_t, HapScreen*) override { closed.push_back(root); }
    HapScreen* ClosePopupMenus(std::int32_t) override { return nullptr; }
    std::uint32_t WindowBackdropColour() override { return 0x80000000u; }
    std::int32_t MouseX() override { return mouseX; }
    std::int32_t MouseY() override { return mouseY; }
    Rect ScreenRect() override { return screen; }
};

// A quad of the batch: where it lies on the screen and the texels it takes (a mirrored quad's
// source runs backwards).
struct Quad {
    Rect dest;
    Rect source;
    std::uint32_t colour;
};

inline bool operator==(const Rect& a, const Rect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// A new object of the class with a name, style and rectangle.
template <class T = OBBOX>
T* MakeObject(const char* name, Rect rect = {0, 0, 10, 10}, std::int32_t style = 0) {
    T* o = new T;
    StrSet(o->obName, name);
    o->obRect = rect;
    o->obStyle = style;
    return o;
}

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application& app = TheApplication();
        app = Application{};
        app.clientRect = IntRect{0, 0, 1024, 768};
        app.styleTable = std::make_unique<ObStyle[]>(kObStyleCount);
        app.bitmapTable = std::make_unique<BitmapRecord[]>(kBitmapRecordCount);
        TheAppSettings() = AppSettings{};
        device_.exists = true;
        device_.params.backBufferWidth = 1024;
        device_.params.backBufferHeight = 768;
        TheDisplay().UseDevice(&device_);
        TheQuadBatch().Init();
        TheDisplay().frameClock = 0;
        TheDisplay().slideStartTick = 0;
        std::filesystem::create_directories(data_.path() / "HAPS");  // where layouts are written
    }
    void TearDown() override {
        DestroyLayoutScreens();
        for (Font*& slot : TheApplication().fontSlots) {
            for (const auto& own : fonts_)
                if (slot == own.get()) slot = nullptr;
        }
        fonts_.clear();
        FreeAllFonts();  // those read from files
        TheGameUi().skinPages[0] = nullptr;
        skin_.reset();
        TheDisplay().UseDevice(nullptr);
        TheApplication() = Application{};
        TheAppSettings() = AppSettings{};
    }
    // A skin page 0 of 256 x 512 texels that can draw.
    Texture* UseSkinPage() {
        skin_ = std::make_unique<Texture>(kFormatA8R8G8B8, 256, 512, 0);
        TheGameUi().skinPages[0] = skin_.get();
        return skin_.get();
    }
    // A layout file under the test's data root, in the layout folder.
    void WriteLayout(const std::string& name, const std::string& text) { data_.Write("HAPS/" + name + ".HAPX", text); }

    ObStyle& StyleAt(int i) { return TheApplication().styleTable[i]; }

    // A font in `slot` that draws on the fixture's device: glyph c is 6 x 12 pixels in cell
    // (c % 16, c / 16) of a 128 x 256 texture, and glyph 0 gives a line of 12.
    Font* UseTestFont(int slot) {
        auto font = std::make_unique<Font>();
        font->fonttexwidth = 128;
        font->fonttexheight = 256;
        for (int c = 1; c < kFontGlyphCount; ++c)
            font->glyphs[c] = GlyphRect{{float(c % 16 * 8), float(c / 16 * 12), 6.0f, 12.0f}};
        font->glyphs[0] = GlyphRect{{0.0f, 0.0f, 0.0f, 12.0f}};
        font->NormalizeGlyphRects();
        font->device = &device_;
        font->vertices.assign(QuadBatch::kVertexCapacity, ScreenVertex{});
        TheApplication().fontSlots[slot] = font.get();
        fonts_.push_back(std::move(font));
        return fonts_.back().get();
    }
    // The screen quads added to the batch since vertex `first`, their texels read on `page`.
    static std::vector<Quad> QuadsSince(std::uint32_t first, const Texture* page) {
        QuadBatch& batch = TheQuadBatch();
        std::vector<Quad> quads;
        const float w = page ? float(page->levelDesc.width) * page->scale : 0.0f;
        const float h = page ? float(page->levelDesc.height) * page->scale : 0.0f;
        for (std::uint32_t v = first; v + 6 <= batch.screenWritten; v += 6) {
            const ScreenVertex& tl = batch.screenVertices[v + 1];
            const ScreenVertex& br = batch.screenVertices[v + 2];
            quads.push_back({Rect{std::int32_t(std::lround(tl.x + 0.5f)), std::int32_t(std::lround(tl.y + 0.5f)),
                                  std::int32_t(std::lround(br.x + 0.5f)), std::int32_t(std::lround(br.y + 0.5f))},
                             Rect{std::int32_t(std::lround(tl.u0 * w)), std::int32_t(std::lround(tl.v0 * h)),
                                  std::int32_t(std::lround(br.u0 * w)), std::int32_t(std::lround(br.v0 * h))},
                             tl.colour});
        }
        return quads;
    }
    // The quads one Draw of the object adds (the batch flushed first).
    std::vector<Quad> DrawnQuads(HapObject& o, const Texture* page) {
        QuadBatch& batch = TheQuadBatch();
        batch.FlushScreenQuads();
        const std::uint32_t first = batch.screenWritten;
        o.Draw(nullptr);
        return QuadsSince(first, page);
    }
    // The screen vertices of a recorded draw.
    static std::vector<ScreenVertex> VerticesOf(const FakeDisplayDevice::Draw& draw) {
        std::vector<ScreenVertex> v(draw.vertexBytes.size() / sizeof(ScreenVertex));
        std::memcpy(v.data(), draw.vertexBytes.data(), v.size() * sizeof(ScreenVertex));
        return v;
    }

    FakeDisplayDevice device_;
    std::unique_ptr<Texture> skin_;
    std::vector<std::unique_ptr<Font>> fonts_;
    TempFolder data_;
    ScopedDataRoot root_{data_.path()};
};

// A screen record and its objects in the layout file form.
inline std::string HapsRecord(const std::string& name, const std::string& extra = "") {
    return "&&HAPS 0\r\nhapname\t\"" + name + "\"\r\n" + extra;
}
inline std::string HapobRecord(int type, const std::string& name, int sysuse, int syspar, const std::string& owner,
                               const std::string& extra = "") {
    return "&&HAPOB " + std::to_string(type) + "\r\nobName\t\"" + name + "\"\r\nobSysuse\t" + std::to_string(sysuse) +
           "\r\nobSyspar\t" + std::to_string(syspar) + "\r\nhapname\t\"" + owner + "\"\r\nobRect\t0, 0, 120, 120\r\n" +
           extra;
}

}  // namespace vt::test
