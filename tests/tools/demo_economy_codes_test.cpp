// The economy, treasury and budget codes over the demo game after 30 days: a sheet of text objects
// bound to the codes, refreshed through the game's own code table, hands the formatter the figures
// the World holds (treasury, stocks and world prices of every product, capacity, tax rates and
// yields, trade income, the bond limit, the world's output per head, the population figure and
// the world organisation's opinion word); after one more day the sheet follows the World. The
// sheet is then drawn with the game's formatter on SDL's offscreen driver and the picture kept in
// the build folder. One test: the 30 days are its set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/text.h"
#include "gui/hap_screen.h"
#include "layout_render.h"
#include "map_pixels.h"
#include "platform/display_device.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/display.h"
#include "sim/world_market.h"
#include "units/interface_handle.h"
#include "world/float_convert.h"
#include "world/localized_text.h"

namespace vt::sim_tool {
namespace {

constexpr std::int32_t kWidth = 1000;
constexpr std::int32_t kHeight = 560;
constexpr std::int32_t kCellWidth = 160;
constexpr std::int32_t kCellHeight = 18;
constexpr std::uint32_t kBackground = 0xFF202830u;

struct Probe {
    std::int32_t code;
    std::int32_t id;
    std::int32_t datafmt;  // how the drawn sheet formats it
};

// What the formatter was last handed for each object.
class LastValues final : public DisplayServices {
public:
    struct Value {
        std::int32_t intValue;
        float floatValue;
        std::string text;
    };
    std::map<const HapObject*, Value> values;
    void ShowValueByDatafmt(HapObject* target, std::int32_t intValue, float floatValue, const char* text,
                            bool) override {
        values[target] = {intValue, floatValue, text ? text : ""};
    }
};

std::vector<Probe> Probes() {
    std::vector<Probe> probes = {{351, 12, 22}, {910, 0, 22}, {948, 0, 22}, {2557, 0, 10},
                                 {2477, 3, 22}, {411, 0, 0},  {992, 0, 0}};
    for (std::int32_t p = 0; p < kProductsUsed; ++p) {
        probes.push_back({351, p, 0});
        probes.push_back({357, p, 14});
        probes.push_back({343, p, 0});
        probes.push_back({2220, p, 0});
    }
    for (std::int32_t k = 0; k < 8; ++k) probes.push_back({925, k, 11});
    return probes;
}

// The figure the World holds for a probe, as the code shows it.
float WorldFigure(const Probe& probe, const Region& r, float scale) {
    const World& world = TheWorld();
    const RegionState& s = r.pendingState;
    const auto p = std::size_t(std::clamp(probe.id, 0, kProductsUsed - 1));
    switch (probe.code) {
        case 351: return probe.id >= 12 ? r.treasury : r.productRecords[p].stock;
        case 357: return world.worldMarket->products[p].worldPrice;
        case 343: return r.productRecords[p].capacity / scale;
        case 2220: return std::max(r.productRecords[p].capacity - r.productRecords[p].production, 0.0f) / scale;
        case 910: {
            float sum = 0.0f;
            for (int i = 0; i < 8; ++i) sum += s.taxYields[i];
            return sum / scale;
        }
        case 925: return s.taxRates[probe.id];
        case 948: return GetBondLimit(r);
        case 2557: return world.worldMarket->referenceGdpc;
        case 2477: return s.tradeIncome / scale;
        default: return r.populationFigure;  // 411
    }
}

struct Sheet {
    HapScreen screen;
    std::vector<std::pair<Probe, HapObject*>> objects;

    explicit Sheet(const std::vector<Probe>& probes) {
        screen.root = new OBNULL;
        screen.root->owner = &screen;
        screen.root->obRect = Rect{0, 0, kWidth, kHeight};
        std::int32_t n = 0;
        for (const Probe& probe : probes) {
            HapObject* o = CreateHapObject(kHapTypeString);
            const std::int32_t x = 5 + (n % 6) * kCellWidth, y = 5 + (n / 6) * (kCellHeight + 4);
            o->obRect = Rect{x, y, x + kCellWidth - 4, y + kCellHeight};
            o->obStyle = 4;  // body text
            o->obData = probe.code;
            o->obUdef = probe.id;
            o->obDatafmt = probe.datafmt;
            static_cast<OBSTRING*>(o)->ResizeTextBuffer(63);  // as a layout's text gets its buffer
            o->owner = &screen;
            screen.root->AddChild(o);
            objects.emplace_back(probe, o);
            ++n;
        }
    }
    ~Sheet() {
        delete screen.root;
        screen.root = nullptr;
    }
    void Refresh() {
        BeginDisplayRefreshPass();
        for (auto& [probe, object] : objects) RefreshDisplayObject(screen, object);
    }
};

// Every probe shows the World's figure.
void ExpectSheetShowsTheWorld(Sheet& sheet, const char* when) {
    LastValues values;
    {
        ScopedDisplayServices recording(values);
        sheet.Refresh();
    }
    World& world = TheWorld();
    const Region& r = *world.localRegion;
    const float scale = TheInterface().figureScale;
    for (auto& [probe, object] : sheet.objects) {
        SCOPED_TRACE(std::string(when) + ": code " + std::to_string(probe.code) + " id " + std::to_string(probe.id));
        ASSERT_TRUE(values.values.count(object));
        const LastValues::Value& shown = values.values[object];
        if (probe.code == 992) {
            const std::int32_t word = std::clamp(TruncateToInt32(r.worldintegrity * 8.0f), 0, 6);
            EXPECT_EQ(shown.text, LocalizedTextOrEmpty("wmopinion", word));
            continue;
        }
        const float expected = WorldFigure(probe, r, scale);
        EXPECT_TRUE(std::isfinite(shown.floatValue));
        EXPECT_EQ(shown.floatValue, expected);
    }
}

TEST(DemoEconomyCodes, TheSheetShowsTheWorldsFiguresAndFollowsADay) {
    DemoLaunch launch;
    ASSERT_TRUE(launch.outcome.ok) << launch.outcome.error;
    ReadLanguageWordLists();
    ASSERT_EQ(RunWholeDays(30), 0);
    World& world = TheWorld();
    ASSERT_NE(world.localRegion, nullptr);
    ASSERT_GT(world.localRegion->treasury, 0.0f);

    {
        Sheet sheet(Probes());
        EXPECT_NO_FATAL_FAILURE(ExpectSheetShowsTheWorld(sheet, "day 30"));
        const float treasury = world.localRegion->treasury;
        ASSERT_EQ(RunWholeDays(1), 0);
        EXPECT_NE(world.localRegion->treasury, treasury) << "a day of the demo moves the treasury";
        EXPECT_NO_FATAL_FAILURE(ExpectSheetShowsTheWorld(sheet, "day 31"));

        // Drawn with the game's own formatter.
        OffscreenGl gl(kWidth, kHeight);
        ASSERT_TRUE(gl) << gl.error;
        {
            GuiDrawingTables tables(*gl.device, kWidth, kHeight);
            sheet.Refresh();
            RgbaImage frame;
            gl.device->Clear(kBackground);
            sheet.screen.root->DrawTree(-1, 0, nullptr, 0);
            TheDisplay().FlushBatches();
            ASSERT_TRUE(gl.device->ReadFrame(frame));
            RgbaImage blank = frame;
            for (std::size_t i = 0; i + 3 < blank.pixels.size(); i += 4) {
                blank.pixels[i] = 0x20;
                blank.pixels[i + 1] = 0x28;
                blank.pixels[i + 2] = 0x30;
            }
            EXPECT_GT(Differing(frame, blank, 40, 14, 10), 0) << "the first figure is drawn";
            const test::TempFolder folder;
            const auto file = folder.path() / "demo_economy_codes.png";
            std::string error;
            ASSERT_TRUE(WritePngFile(file, frame, &error)) << error;
            KeepInBuildFolder(file);
        }
    }

    ClearInterfaceHandles();
    EndRun();
    world.Reset();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
