// Code sheets over a running game: each display family's cases laid out as a code sheet
// (tests/screens/display/code_sheet.h) and opened as a window over the demo game after 30 days,
// through the runner's own screens (ScreenRun). The script code_sheet_over_game.txt opens the sheet,
// rests the pointer on its first object until the tool-tip shows and writes the texts, then runs a
// game day and writes them again; each time the texts of the sheet's objects are compared with the
// World's figures, formatted as the objects' formats. The runner's --render --layout --texts draws
// the economy sheet over its own 30-day demo, which must show the same figures. One demo launch
// for the suite; the shots stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/text.h"
#include "platform/fp_mode.h"
#include "platform/png_image.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screens/display/code_sheet.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/lists/value_format.h"
#include "shell/game_options.h"
#include "sim/world_market.h"
#include "units/interface_handle.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/scenario_loader.h"
#include "world/text_reader.h"
#include "world/world.h"

#include "map_pixels.h"
#include "screen_script_files.h"
#include "shown_texts.h"
#include "sim_runner.h"
#include "shell/startup.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// What the World says an object of the sheet shows; unset parts are not compared.
struct Expected {
    std::optional<std::string> text;
    std::optional<std::string> toolTip;
    std::optional<bool> shown;
};

struct Probe {
    const char* label;
    test::ObjectFields fields;
    std::function<Expected()> expected;
};

// Every family sheet has this height, so that the script's pointer finds the first object at the
// same place in each (the window is centred).
constexpr std::int32_t kSheetHeight = 700;
constexpr std::int32_t kViewWidth = 1024;
constexpr std::int32_t kViewHeight = 768;
constexpr const char* kEconomySheet = "SHEETECONOMY";  // the runner's sheet, beside CODESHEET

test::ObjectFields Fields(std::int32_t type, std::int32_t code, std::int32_t id, std::int32_t datafmt,
                          std::int32_t byte0 = 0) {
    test::ObjectFields f;
    f.type = type;
    f.data = code;
    f.udef = id;
    f.datafmt = datafmt;
    f.xc[0] = byte0;
    return f;
}

Expected FloatFigure(std::int32_t datafmt, float value) {
    EXPECT_TRUE(std::isfinite(value)) << "a figure of the World";
    return {test::Formatted(datafmt, kDisplayNoInt, value), {}, true};
}
Expected IntFigure(std::int32_t datafmt, std::int32_t value) { return {test::Formatted(datafmt, value, kDisplayNoFloat), {}, true}; }
Expected Text(const char* text) { return {std::string(text ? text : ""), {}, true}; }
Expected Tip(const std::string& tip) { return {{}, tip, true}; }
Expected Shown(bool shown) { return {{}, {}, shown}; }

Probe TextProbe(const char* label, std::int32_t code, std::int32_t id, std::int32_t datafmt,
                std::function<Expected()> expected, std::int32_t byte0 = 0) {
    return {label, Fields(kHapTypeString, code, id, datafmt, byte0), std::move(expected)};
}

World& W() { return TheWorld(); }
Region& Local() { return *W().localRegion; }

// The suite's shared set-up: the sheets' data folder, the demo launched from it and played 30 days.
struct DemoGame {
    ScopedGameFloatingPointMode fpMode;
    std::unique_ptr<test::SheetDataFolder> data;
    std::unique_ptr<ScopedDataRoot> root;
    std::int32_t otherSlot = 0;   // a live region other than the local one
    std::int32_t otherHex[2] = {};  // a hex it owns: the selected hex of the game's screens
    LaunchOutcome launch;
    std::int32_t daysRun = -1;
    // What the World showed at day 30 here, for the runner's economy sheet after its own 30 days.
    std::map<std::string, Expected> economyAtDay30;
};
DemoGame* g_demo = nullptr;

Region& Other() { return *W().RegionAtSlot(g_demo->otherSlot); }

// ---- The families ----

std::vector<Probe> SwitchProbes() {
    return {
        {"clock", Fields(kHapTypeBitmap, 101, 0, 0),
         [] {
             std::unique_ptr<HapObject> clock(CreateHapObject(kHapTypeBitmap));
             ShowTimeOfDay(clock.get(), W().simulation.dayPeriod);
             return Tip(StrGet(clock->ToolTip));
         }},
        TextProbe("date", 100, 0, 0, [] { return Text(GameDate(W().simulation.currentDate).FormatShort()); }),
        TextProbe("version", 93, 0, 0,
                  [] { return Text(("9." + std::to_string(kProgramMinorVersion) + ".19").c_str()); }),
        TextProbe("department 2", 150, 2, 0, [] { return Text(LocalizedTextOrEmpty("departments", 2)); }),
        TextProbe("link path, id 2", 275, 2, 0, [] { return Shown(false); }),
    };
}

std::int32_t DefconOf(const Region& r) { return std::clamp(r.pendingState.defcon, kMinDefcon, kMaxDefcon); }

// A trend arrow: shown while today's figure differs from the day's snapshot.
Expected Trend(float today, float Region::*figure) {
    const Region* snapshot = W().localRegionSnapshot;
    return Shown(snapshot && snapshot != W().localRegion && today != snapshot->*figure);
}

std::vector<Probe> RegionProbes() {
    return {
        {"DEFCON picture", Fields(kHapTypeBitmap, 149, 0, 0),
         [] { return Tip(LocalizedTextOrEmpty("defcons", DefconOf(Local()))); }},
        TextProbe("name", 102, 0, 0, [] { return Text(Local().GetDisplayName(0)); }),
        TextProbe("leader", 231, 0, 0, [] { return Text(Local().GetLeaderName()); }),
        TextProbe("government", 255, 0, 0, [] { return Text(LocalizedTextOrEmpty("govtype", Local().govtype)); }),
        TextProbe("5 - DEFCON", 140, 0, 0, [] { return IntFigure(0, kMaxDefcon + 1 - DefconOf(Local())); }),
        TextProbe("DEFCON", 141, 0, 0, [] { return Text(LocalizedTextOrEmpty("defcons", DefconOf(Local()))); }),
        TextProbe("treasury", 280, 0, 22, [] { return FloatFigure(22, Local().treasury); }),
        TextProbe("GDP per head", 284, 0, 14, [] { return FloatFigure(14, Local().gdpc); }),
        TextProbe("population", 279, 0, 0, [] { return FloatFigure(0, Local().refpopulation); }),
        TextProbe("tax rate", 286, 0, 11, [] { return FloatFigure(11, GetOverallTaxRate(Local(), false)); }),
        TextProbe("approval", 233, 0, 11, [] { return FloatFigure(11, Local().civapproval); }),
        TextProbe("other's name", 102, 0, 0, [] { return Text(Other().GetDisplayName(0)); }, 3),
        {"treasury arrow", Fields(kHapTypeBitmap, 292, 0, 0), [] { return Trend(Local().treasury, &Region::treasury); }},
        {"GDP arrow", Fields(kHapTypeBitmap, 293, 0, 0), [] { return Trend(Local().gdpc, &Region::gdpc); }},
    };
}

std::vector<Probe> StatusProbes() {
    std::vector<Probe> probes = {
        {"land initiative", Fields(kHapTypeBitmap, 922, 0, 0),
         [] {
             const std::int32_t level = std::min((Local().pendingState.aiLevels[0] + 32) / 33, 4);
             return Tip(LocalizedTextOrEmpty(kUnitInitLists[0], level));
         }},
        TextProbe("term end", 1077, 0, 32,
                  [] {
                      const std::uint32_t end = Local().termEndDate;
                      Expected e = IntFigure(32, std::int32_t(end));
                      e.shown = end != 0;
                      return e;
                  }),
    };
    for (std::int32_t id = 0; id <= 4; ++id) {
        probes.push_back(TextProbe("DEFCON caption", 1330, id, 0, [id] {
            const bool atWar = Local().pendingState.atWarSet.Intersects(W().activeRegions);
            const bool offered = atWar ? id >= 2 : id <= 3;
            return Text(offered ? LocalizedTextOrEmpty("defcons", id) : LocalizedTextOrEmpty("localwords", 20));
        }));
    }
    for (std::int32_t p = 0; p < 4; ++p) {
        probes.push_back(TextProbe("trade balance", 878, p, 14,
                                   [p] { return FloatFigure(14, std::fabs(Local().productRecords[p].netExport)); }));
    }
    for (std::int32_t k = 0; k < 2; ++k) {
        probes.push_back(TextProbe("active units", 1389, k, 0, [k] { return IntFigure(0, Local().activeUnitCounts[k]); }));
        probes.push_back(
            TextProbe("reserve units", 1388, k, 0, [k] { return IntFigure(0, Local().reserveUnitCounts[k]); }));
    }
    return probes;
}

std::int32_t Allies(const Region& r) { return r.confirmedState.alliedSet.CountCommon(W().activeRegions); }
std::int32_t Enemies(const Region& r) { return r.confirmedState.atWarSet.CountCommon(W().activeRegions); }
const char* RelationWord(const Region& r) {
    return LocalizedTextOrEmpty("staterel", r.GetRelationLevel(std::uint8_t(W().simulation.localSlot)));
}

// Context byte 0 = 3: the region that owns the selected hex, the other region.
std::vector<Probe> RelationProbes() {
    return {
        {"relation picture", Fields(kHapTypeBitmap, 2538, 0, 0, 3), [] { return Tip(RelationWord(Other())); }},
        TextProbe("relation", 2537, 0, 0, [] { return Text(RelationWord(Other())); }, 3),
        TextProbe("other's name", 102, 0, 0, [] { return Text(Other().GetDisplayName(0)); }, 3),
        TextProbe("own allies", 2201, 0, 0, [] { return IntFigure(0, Allies(Local())); }),
        TextProbe("own enemies", 2202, 0, 0, [] { return IntFigure(0, Enemies(Local())); }),
        TextProbe("other's allies", 2201, 0, 0, [] { return IntFigure(0, Allies(Other())); }, 3),
        TextProbe("other's enemies", 2202, 0, 0, [] { return IntFigure(0, Enemies(Other())); }, 3),
        TextProbe("other's influence", 226, 0, 14,
                  [] { return FloatFigure(14, W().influenceTotal[g_demo->otherSlot]); }, 3),
        TextProbe("other's rank", 227, 0, 0, [] { return IntFigure(0, W().influenceRank[g_demo->otherSlot]); }, 3),
    };
}

// The economy, treasury and budget figures: treasury, stocks and world prices of every product,
// capacity and spare capacity, tax rates and yields, trade income, the bond limit, the world's output per head, the
// population figure and the world organisation's opinion word.
std::vector<Probe> EconomyProbes() {
    const auto scale = [] { return TheInterface().figureScale; };
    std::vector<Probe> probes = {
        {"tax 0 slider", Fields(kHapTypeSlideBar, 913, 0, 0),
         [] {
             char tip[32];
             ScopedRoundToNearest nearest;
             std::snprintf(tip, sizeof tip, "%3.0f %%", double(Local().pendingState.taxRates[0]) * 100.0);
             return Tip(tip);
         }},
        TextProbe("treasury", 351, 12, 22, [] { return FloatFigure(22, Local().treasury); }),
        TextProbe("tax yields", 910, 0, 22,
                  [scale] {
                      float sum = 0.0f;
                      for (float yield : Local().pendingState.taxYields) sum += yield;
                      return FloatFigure(22, sum / scale());
                  }),
        TextProbe("bond limit", 948, 0, 22, [] { return FloatFigure(22, GetBondLimit(Local())); }),
        TextProbe("world GDP per head", 2557, 0, 10, [] { return FloatFigure(10, W().worldMarket->referenceGdpc); }),
        TextProbe("trade income", 2477, 3, 22, [scale] { return FloatFigure(22, Local().pendingState.tradeIncome / scale()); }),
        TextProbe("population", 411, 0, 0, [] { return FloatFigure(0, Local().populationFigure); }),
        TextProbe("world opinion", 992, 0, 0,
                  [] {
                      const std::int32_t word = std::clamp(TruncateToInt32(Local().worldintegrity * 8.0f), 0, 6);
                      return Text(LocalizedTextOrEmpty("wmopinion", word));
                  }),
    };
    for (std::int32_t p = 0; p < kProductsUsed; ++p) {
        probes.push_back(TextProbe("stock", 351, p, 14, [p] { return FloatFigure(14, Local().productRecords[p].stock); }));
        probes.push_back(
            TextProbe("world price", 357, p, 14, [p] { return FloatFigure(14, W().worldMarket->products[p].worldPrice); }));
        probes.push_back(TextProbe("capacity", 343, p, 14,
                                   [p, scale] { return FloatFigure(14, Local().productRecords[p].capacity / scale()); }));
        probes.push_back(TextProbe("spare capacity", 2220, p, 14, [p, scale] {
            const ProductRecord& r = Local().productRecords[p];
            return FloatFigure(14, std::max(r.capacity - r.production, 0.0f) / scale());
        }));
    }
    for (std::int32_t k = 0; k < 8; ++k)
        probes.push_back(TextProbe("tax rate", 925, k, 11, [k] { return FloatFigure(11, Local().pendingState.taxRates[k]); }));
    return probes;
}

// ---- Sheets and their texts ----

std::unique_ptr<HapScreen> FamilySheet(const std::vector<Probe>& probes, const char* name) {
    std::vector<test::SheetCase> cases;
    for (const Probe& probe : probes) cases.push_back({probe.label, probe.fields});
    std::unique_ptr<HapScreen> sheet = test::BuildCodeSheet(cases);
    StrSet(sheet->hapname, name);
    EXPECT_LE(sheet->root->obRect.y1, kSheetHeight);
    sheet->root->obRect.y1 = kSheetHeight;
    return sheet;
}

void WriteSheet(const std::vector<Probe>& probes, const char* name) {
    std::unique_ptr<HapScreen> sheet = FamilySheet(probes, name);
    EXPECT_EQ(WriteHapUnder(sheet.get(), name, g_demo->data->Path(), "HAPS\\"), kResultOk);
    delete sheet->root;
    sheet->root = nullptr;
}

void ExpectTexts(const std::vector<Probe>& probes, const ShownTexts& texts, const std::string& when,
                 const std::map<std::string, Expected>* fixed = nullptr) {
    ASSERT_EQ(texts.order.size(), probes.size()) << when;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const std::string name = "CASE" + std::to_string(i);
        SCOPED_TRACE(when + ": " + name + " " + probes[i].label + ", code " + std::to_string(probes[i].fields.data) +
                     " id " + std::to_string(probes[i].fields.udef));
        const ShownText* shown = texts.Find(name);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->code, probes[i].fields.data);
        const Expected expected = fixed ? fixed->at(name) : probes[i].expected();
        if (expected.text) {
            EXPECT_EQ(shown->text, *expected.text);
        }
        if (expected.toolTip) {
            EXPECT_EQ(shown->toolTip, *expected.toolTip);
            EXPECT_FALSE(shown->toolTip.empty());
        }
        if (expected.shown) {
            EXPECT_EQ(shown->shown, *expected.shown);
        }
        EXPECT_EQ(shown->text.find("nan"), std::string::npos);
        EXPECT_EQ(shown->text.find("inf"), std::string::npos);
    }
}

class CodeSheetsOverTheDemoGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_demo = new DemoGame;
        DemoGame& demo = *g_demo;
        // The data copy holds CODESHEET (each family's sheet in turn) and the runner's economy sheet.
        std::unique_ptr<HapScreen> first = FamilySheet(SwitchProbes(), test::kCodeSheetName);
        demo.data = std::make_unique<test::SheetDataFolder>(VT_DATA_DIR, *first);
        delete first->root;
        first->root = nullptr;
        if (!demo.data->Written()) return;
        WriteSheet(EconomyProbes(), kEconomySheet);

        demo.root = std::make_unique<ScopedDataRoot>(demo.data->Path());
        InitDataFiles();
        ReadLocalizedTables();
        TheOptions().SetDefaults();
        W().Reset();
        demo.launch = LaunchScenario("Solvane", kDefaultGameSeed, {});
        if (!demo.launch.ok || RunWholeDays(30) != 0) return;
        demo.daysRun = 30;
        const std::vector<Probe> economy = EconomyProbes();
        for (std::size_t i = 0; i < economy.size(); ++i) demo.economyAtDay30["CASE" + std::to_string(i)] = economy[i].expected();

        // The first hex, row by row, of a live region other than the local one.
        const World& world = W();
        for (std::int32_t y = 0; y < world.mapHeader.height && !demo.otherSlot; ++y) {
            for (std::int32_t x = 0; x < world.mapHeader.width; ++x) {
                const Hex* hex = HexAt(world, x, y);
                const Region* owner = hex ? world.RegionAtSlot(hex->ownerSlot) : nullptr;
                if (!owner || hex->ownerSlot == 0 || hex->ownerSlot == world.simulation.localSlot || !owner->IsLive())
                    continue;
                demo.otherSlot = hex->ownerSlot;
                demo.otherHex[0] = x;
                demo.otherHex[1] = y;
                break;
            }
        }
    }

    static void TearDownTestSuite() {
        ClearInterfaceHandles();
        EndRun();
        W().Reset();
        SetGameUiMode(kGameUiMenus);
        TheOptions().SetDefaults();
        g_demo->root.reset();
        g_demo->data.reset();
        delete g_demo;
        g_demo = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(g_demo->data && g_demo->data->Written());
        ASSERT_TRUE(g_demo->launch.ok) << g_demo->launch.error;
        ASSERT_EQ(g_demo->daysRun, 30);
        ASSERT_NE(g_demo->otherSlot, 0) << "a hex of another region";
    }

    // The family's sheet as CODESHEET, opened over the game by the script; the texts before and
    // after the script's day compared with the World; `follows` names a case whose text the day
    // must change. The shots are kept as code_sheet_<family>_<shot>.png.
    static void PlayFamily(const char* family, const std::vector<Probe>& probes, std::int32_t follows) {
        WriteSheet(probes, test::kCodeSheetName);
        const test::TempFolder shots;
        std::vector<ScriptStep> steps = Script("code_sheet_over_game.txt");
        const auto day = std::find_if(steps.begin(), steps.end(),
                                      [](const ScriptStep& s) { return s.action == ScriptAction::kDays; });
        ASSERT_NE(day, steps.end());
        const std::vector<ScriptStep> opening(steps.begin(), day), dayOn(day, steps.end());
        {
            ScreenRun run(kViewWidth, kViewHeight);
            ASSERT_TRUE(run) << run.Error();
            run.SetDayRunner(RunScriptDays);
            MapRenderRequest view;
            view.width = kViewWidth;
            view.height = kViewHeight;
            view.selectGiven = true;
            view.select[0] = g_demo->otherHex[0];
            view.select[1] = g_demo->otherHex[1];
            run.EnterGame(view);

            std::string error;
            ASSERT_TRUE(run.PlayScript(opening, shots.path(), error)) << error;
            const ShownTexts before = ReadShownTexts(shots.path() / "sheet-before.txt");
            ExpectTexts(probes, before, std::string(family) + ", before the day");
            // The first object's tool-tip shows: the controller's text is the object's, drawn at the
            // pointer (its left edge there, its bottom on it).
            const GameUi& ui = TheGameUi();
            EXPECT_EQ(ui.tooltipShowing, 1);
            ASSERT_NE(before.Find("CASE0"), nullptr);
            EXPECT_EQ(std::string(ui.tooltipText), before.Find("CASE0")->toolTip);
            const RgbaImage pointed = Shot(shots.path() / "sheet-pointed.png");
            const RgbaImage tipped = Shot(shots.path() / "sheet-tooltip.png");
            EXPECT_GT(Differing(pointed, tipped, 66, 62, 5), 10) << "the tool-tip box";

            ASSERT_TRUE(run.PlayScript(dayOn, shots.path(), error)) << error;
            const ShownTexts after = ReadShownTexts(shots.path() / "sheet-after.txt");
            ExpectTexts(probes, after, std::string(family) + ", after the day");
            if (follows >= 0) {
                const std::string name = "CASE" + std::to_string(follows);
                ASSERT_TRUE(before.Find(name) && after.Find(name));
                EXPECT_NE(before.Find(name)->text, after.Find(name)->text) << "the sheet followed the day";
            }
            const RgbaImage dayShot = Shot(shots.path() / "sheet-day.png");
            EXPECT_EQ(dayShot.width, std::uint32_t(kViewWidth));
        }
        // The run's window went with it: the root layer, which the next run's screens use again,
        // holds no frame of it.
        if (const HapObject* layer = TheGameUi().rootLayer) {
            EXPECT_EQ(layer->windowCount, 0);
        }
        TheOptions().SetDefaults();
        for (const char* shot : {"sheet-pointed.png", "sheet-tooltip.png", "sheet-day.png"}) {
            const fs::path kept = shots.path() / ("code_sheet_" + std::string(family) + "_" + shot);
            std::error_code ec;
            fs::copy_file(shots.path() / shot, kept, ec);
            KeepInBuildFolder(kept);
        }
    }
};

TEST_F(CodeSheetsOverTheDemoGame, TheRunnerDrawsTheEconomySheetOverItsGameWithTheWorldsFigures) {
    // The runner plays its own 30 days over the same data copy.
    const fs::path runnerPng = g_demo->data->Path() / "code_sheet_economy_runner.png";
    const fs::path runnerTexts = g_demo->data->Path() / "code_sheet_economy_runner.txt";
    const std::string command = std::string("'") + VT_SIM_BINARY + "' --data '" + g_demo->data->Path().string() +
                                "' --scenario Solvane --days 30 --render '" + runnerPng.string() + "' --layout " +
                                kEconomySheet + " --texts '" + runnerTexts.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the runner's --render --layout --texts";
    RgbaImage image;
    ASSERT_TRUE(LoadPngFile(runnerPng, image));
    KeepInBuildFolder(runnerPng);
    EXPECT_EQ(image.width, std::uint32_t(kViewWidth));
    // The runner's day 30 is this process's day 30: the same seed and the same data.
    ExpectTexts(EconomyProbes(), ReadShownTexts(runnerTexts), "the runner's day 30", &g_demo->economyAtDay30);
}

TEST_F(CodeSheetsOverTheDemoGame, SwitchesFollowTheGamesDate) { PlayFamily("switches", SwitchProbes(), 1); }

TEST_F(CodeSheetsOverTheDemoGame, RegionFiguresFollowTheDay) { PlayFamily("region", RegionProbes(), 6); }

TEST_F(CodeSheetsOverTheDemoGame, RegionStatusShowsTheWorld) { PlayFamily("status", StatusProbes(), -1); }

TEST_F(CodeSheetsOverTheDemoGame, RelationsShowTheOtherRegionsStanding) { PlayFamily("relations", RelationProbes(), -1); }

TEST_F(CodeSheetsOverTheDemoGame, EconomyFiguresFollowTheDay) { PlayFamily("economy", EconomyProbes(), 1); }

TEST(CodeSheetsOverGame, TheRunnerOpensLayoutsOnlyWhereTheyExist) {
    // A layout the data lacks fails the run with its name, before anything is drawn.
    std::ostringstream out, err;
    const std::vector<std::string_view> args{"--data", VT_DATA_DIR, "--scenario", "Solvane", "--render",
                                             "never.png", "--layout", "NOSUCHSHEET"};
    EXPECT_EQ(sim_tool::Run(args, out, err), kExitFailure);
    EXPECT_NE(err.str().find("no layout NOSUCHSHEET to open"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists("never.png"));
    EndRun();
    TheWorld().Reset();
    SetGameUiMode(kGameUiMenus);
    TheOptions().SetDefaults();
}

}  // namespace
}  // namespace vt::sim_tool
