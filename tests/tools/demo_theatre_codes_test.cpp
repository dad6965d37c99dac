// The theatre and satellite codes over the demo game after 30 days. First in-process: a sheet of
// text objects bound to the codes, with the local region's capital as the selected hex, refreshed
// through the game's own code table, hands the formatter what the World holds (the theatre's name
// and named areas, the local player's unit counters in the theatre and the area, the build
// capacity, the free research places, the satellite types open to the region, the items ordered
// and the countdown). With a satellite ordered, one more day moves the countdown and the sheet
// follows the World; the sheet is drawn with the game's formatter on SDL's offscreen driver and
// the picture kept in the build folder. Then as the player sees it: the code sheet opened as a
// window over the running game with the capital selected, a tool-tip shown, and the texts the
// runner's screens write compared with the World before and after a day; the shots are kept. The
// 30 days are each test's set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/text.h"
#include "input_script.h"
#include "layout_render.h"
#include "map_pixels.h"
#include "platform/display_device.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screens/display/code_sheet.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/lists/value_format.h"
#include "sheet_over_demo.h"
#include "shell/display.h"
#include "shown_texts.h"
#include "units/interface_handle.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/theatre.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kWidth = 1000;
constexpr std::int32_t kHeight = 260;
constexpr std::int32_t kCellWidth = 160;
constexpr std::int32_t kCellHeight = 18;
constexpr std::uint32_t kBackground = 0xFF202830u;

struct Probe {
    std::int32_t code;
    std::int32_t udef;
};

std::vector<Probe> Probes() {
    std::vector<Probe> probes = {{2155, 0}, {2169, 0}, {2168, 0}, {2215, 1}, {2534, 0}};
    for (std::int32_t code = 2244; code <= 2251; ++code)
        for (std::int32_t type = 0; type < 3; ++type) probes.push_back({code, type});
    for (std::int32_t s = 0; s < 3; ++s) {
        probes.push_back({1417, s});
        probes.push_back({1412, s});
        probes.push_back({1413, s});
    }
    return probes;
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
            o->obUdef = probe.udef;
            o->obDatafmt = probe.code == 1413 ? 10 : 0;
            static_cast<OBSTRING*>(o)->ResizeTextBuffer(63);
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

std::int32_t Counter(const std::uint32_t (&counts)[4][4], int group, int type) {
    return std::int32_t(counts[group][type]);
}

void ExpectSheetShowsTheWorld(Sheet& sheet, const Hex& hex, const char* when) {
    test::RecordingDisplayServices values;
    {
        ScopedDisplayServices recording(values);
        sheet.Refresh();
    }
    const World& world = TheWorld();
    const Region& r = *world.localRegion;
    const Theatre& theatre = world.theatres[hex.Theatre()];
    const TheatreArea& area = world.theatreAreas[hex.TheatreAreaIndex()];
    std::int32_t named = 0;
    for (int a = 0; a < kAreasPerTheatre; ++a)
        named += !(world.theatreAreas[hex.Theatre() * kAreasPerTheatre + a].largestCityHex == HexCoord());
    for (auto& [probe, object] : sheet.objects) {
        SCOPED_TRACE(std::string(when) + ": code " + std::to_string(probe.code) + " obUdef " +
                     std::to_string(probe.udef));
        ASSERT_TRUE(test::LastShown(values, object));
        const test::RecordingDisplayServices::Shown& shown = *test::LastShown(values, object);
        const std::int32_t u = probe.udef;
        switch (probe.code) {
            case 2155: EXPECT_EQ(shown.text, StrGet(theatre.name)); break;
            case 2169: EXPECT_EQ(shown.intValue, named); break;
            case 2168: {
                std::int32_t sum = 0;
                for (int t = 0; t < 3; ++t) sum += Counter(area.unitCounts, 0, t) + Counter(area.unitCounts, 1, t);
                EXPECT_EQ(shown.intValue, sum);
                break;
            }
            case 2215: EXPECT_GE(shown.intValue, 0); break;
            case 2534:
                EXPECT_EQ(shown.intValue, std::max(0, std::int32_t(r.researchFacilityCount) - r.activeResearchCount));
                break;
            case 1417: EXPECT_EQ(shown.text, LocalizedTextOrEmpty("sattypes", u)); break;
            case 1412: EXPECT_EQ(shown.intValue, r.pendingState.programmeOrders[u]); break;
            case 1413: {
                const float left = r.programmeDaysLeft[u];
                EXPECT_EQ(shown.floatValue, left == 0.0f ? float(GetProgramLevelDays(u)) : left);
                EXPECT_EQ(!object->IsHidden(), r.pendingState.programmeOrders[u] != 0);
                break;
            }
            default: {
                const bool ofArea = probe.code >= 2248;
                const std::int32_t group = probe.code - (ofArea ? 2248 : 2244);
                EXPECT_EQ(shown.intValue, Counter(ofArea ? area.unitCounts : theatre.unitCounts, group, u));
                break;
            }
        }
    }
}

TEST(DemoTheatreCodes, TheSheetShowsTheTheatreAndTheSatellitesAndFollowsADay) {
    DemoLaunch launch(VT_DATA_DIR, "Solvane", true, 30);
    ASSERT_TRUE(launch.outcome.ok) << launch.outcome.error;
    ASSERT_EQ(launch.daysStopped, 0);
    World& world = TheWorld();
    Region* local = world.localRegion;
    ASSERT_NE(local, nullptr);
    Hex* capital = HexAt(world, local->confirmedState.capitalx, local->confirmedState.capitaly);
    ASSERT_NE(capital, nullptr);
    ASSERT_FALSE(StrEmpty(world.theatres[capital->Theatre()].name)) << "the demo's theatres are named";
    InterfaceState& ui = TheInterface();
    ui.selectedHex = capital;
    std::uint32_t forces = 0;
    for (int t = 0; t < 3; ++t) forces += world.theatres[capital->Theatre()].unitCounts[kUnitCountActive][t];
    EXPECT_GT(forces, 0u) << "the local player has forces in its home theatre";
    EXPECT_NE(local->techFlags & (1u << 5), 0u) << "the survey satellites are open to the player";

    {
        Sheet sheet(Probes());
        EXPECT_NO_FATAL_FAILURE(ExpectSheetShowsTheWorld(sheet, *capital, "day 30"));
        // A survey satellite ordered, as command 0x115 orders it, with the money for its first
        // day: the next day builds on it.
        local->treasury = std::max(local->treasury, 1.0e12f);
        ++local->pendingState.programmeOrders[0];
        ++local->confirmedState.programmeOrders[0];
        ASSERT_EQ(RunWholeDays(1), 0);
        EXPECT_EQ(local->programmeDaysLeft[0], float(GetProgramLevelDays(0)) - 1.0f) << "one day built";
        EXPECT_NO_FATAL_FAILURE(ExpectSheetShowsTheWorld(sheet, *capital, "day 31"));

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
            EXPECT_GT(Differing(frame, blank, 40, 14, 10), 0) << "the theatre's name is drawn";
            const test::TempFolder folder;
            const auto file = folder.path() / "demo_theatre_codes.png";
            std::string error;
            ASSERT_TRUE(WritePngFile(file, frame, &error)) << error;
            KeepInBuildFolder(file);
        }
    }

    ui.selectedHex = nullptr;
    ClearInterfaceHandles();
    EndRun();
    world.Reset();
    SetGameUiMode(kGameUiMenus);
}

// ---- The code sheet over the running demo game ----

// The sheet's texts against the World: the theatre and area of the selected hex, the survey
// satellites' order and countdown, the relay type's tool-tip.
void ExpectTextsShowTheWorld(const ShownTexts& shown, const Hex& hex, const char* when) {
    SCOPED_TRACE(when);
    const World& world = TheWorld();
    const Region& r = *world.localRegion;
    const Theatre& theatre = world.theatres[hex.Theatre()];
    const TheatreArea& area = world.theatreAreas[hex.TheatreAreaIndex()];
    std::int32_t named = 0;
    for (int a = 0; a < kAreasPerTheatre; ++a)
        named += !(world.theatreAreas[hex.Theatre() * kAreasPerTheatre + a].largestCityHex == HexCoord());
    std::int32_t forces = 0;
    for (int t = 0; t < 3; ++t) forces += Counter(area.unitCounts, 0, t) + Counter(area.unitCounts, 1, t);
    const float left = r.programmeDaysLeft[0];
    const std::map<std::string, std::string> expected = {
        {"CASE0", StrGet(theatre.name)},
        {"CASE1", test::Formatted(0, named, kDisplayNoFloat)},
        {"CASE2", test::Formatted(0, Counter(theatre.unitCounts, 0, 0), kDisplayNoFloat)},
        {"CASE3", test::Formatted(0, Counter(area.unitCounts, 0, 0), kDisplayNoFloat)},
        {"CASE4", test::Formatted(0, forces, kDisplayNoFloat)},
        {"CASE5", LocalizedTextOrEmpty("sattypes", 0)},
        {"CASE6", test::Formatted(0, r.pendingState.programmeOrders[0], kDisplayNoFloat)},
        {"CASE7", test::Formatted(10, kDisplayNoInt, left == 0.0f ? float(GetProgramLevelDays(0)) : left)},
    };
    for (const auto& [name, text] : expected) {
        const ShownText* object = shown.Find(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->shown) << name;
        EXPECT_EQ(object->text, text) << name;
    }
    ASSERT_NE(shown.Find("CASE8"), nullptr);
    EXPECT_EQ(shown.Find("CASE8")->toolTip, LocalizedTextOrEmpty("sattypes", 1));
}

TEST(DemoTheatreCodes, TheSheetOverTheGameShowsTheWorldATipAndTheNextDay) {
    SheetOverDemo sheet({
                            test::Case("theatre", 2155, 0, 0),
                            test::Case("named areas", 2169, 0, 0),
                            test::Case("land, theatre", 2244, 0, 0),
                            test::Case("land, area", 2248, 0, 0),
                            test::Case("area forces", 2168, 0, 0),
                            test::Case("type 0", 1417, 0, 0),
                            test::Case("ordered", 1412, 0, 0),
                            test::Case("countdown", 1413, 0, 10),
                            test::Case("type 1 tip", 1404, 1, 0, test::kBoxType),
                        },
                        30);
    ASSERT_TRUE(sheet.Launched());
    World& world = TheWorld();
    Region* local = world.localRegion;
    ASSERT_NE(local, nullptr);
    const std::int32_t cx = local->confirmedState.capitalx, cy = local->confirmedState.capitaly;
    Hex* capital = HexAt(world, cx, cy);
    ASSERT_NE(capital, nullptr);
    // A survey satellite ordered, as command 0x115 orders it, with the money for its days.
    local->treasury = std::max(local->treasury, 1.0e12f);
    ++local->pendingState.programmeOrders[0];
    ++local->confirmedState.programmeOrders[0];

    {
        MapRenderRequest view;
        view.selectGiven = true;
        view.select[0] = cx;
        view.select[1] = cy;
        ScreenRun& run = sheet.Enter(view);
        ASSERT_TRUE(run) << run.Error();
        std::string error;
        ASSERT_TRUE(sheet.Open(error)) << error;
        ASSERT_EQ(TheInterface().selectedHex, capital);
        const std::string toTip = sheet.MoveTo("CASE8");
        ASSERT_FALSE(toTip.empty());

        const fs::path folder = sheet.data.Path();
        ASSERT_TRUE(sheet.Play("frames 2\nshot theatre_sheet_day30.png\ntexts day30.txt\n" + toTip +
                                   "frames 15\nshot theatre_sheet_tip.png\n",
                               error))
            << error;
        EXPECT_NO_FATAL_FAILURE(ExpectTextsShowTheWorld(ReadShownTexts(folder / "day30.txt"), *capital, "day 30"));
        const ShownTexts before = ReadShownTexts(folder / "day30.txt");
        ASSERT_TRUE(sheet.Play("days 1\nframes 15\nshot theatre_sheet_day31.png\ntexts day31.txt\n", error)) << error;
        const ShownTexts after = ReadShownTexts(folder / "day31.txt");
        EXPECT_NO_FATAL_FAILURE(ExpectTextsShowTheWorld(after, *capital, "day 31"));
        ASSERT_TRUE(before.Find("CASE7") && after.Find("CASE7"));
        EXPECT_NE(before.Find("CASE7")->text, after.Find("CASE7")->text) << "the countdown followed the day";
        for (const char* png : {"theatre_sheet_day30.png", "theatre_sheet_tip.png", "theatre_sheet_day31.png"})
            Shot(folder / png);
        // What the next run of the process must not find: the pointer over the sheet with its
        // tool-tip, the sheet open, the hex selected.
        EXPECT_TRUE(sheet.Play("move 1 1\nframes 15\n", error)) << error;
        TheGameUi().ClosePopupMenus(0);
        TheInterface().ClearSelection();
    }
    TheInterface().selectedHex = nullptr;
}

}  // namespace
}  // namespace vt::sim_tool
