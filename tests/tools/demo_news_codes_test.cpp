// The news and objective codes over the demo game: their code sheet (tests/screens/display/
// code_sheet.h) opened as a window over the game's screens after 30 days of the demo, refreshed as
// the game refreshes its windows, shows what the World holds: the player's objective (its short
// text, the state of the scenario event behind it as a word and a tool-tip, its category icon and
// kind mark), the objective and e-mail counts, the cabinet's first level word, a cabinet
// priority's name and the scenario's splash picture. A script moves the pointer onto the state's
// picture (the shot shows its tool-tip) and runs a day, after which the texts follow the World
// again; the shots are kept in the build folder. The tutorial world's objectives change state in
// its first week, and their state words follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/bitmap.h"
#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "input_script.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/png_image.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screens/display/code_sheet.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/panel_display.h"
#include "screens/value_accessors.h"
#include "shown_texts.h"
#include "sim/scenario_event.h"
#include "units/interface_handle.h"
#include "world/localized_text.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kPopupItem = 13;      // context byte 1: the news pop-up's item
constexpr std::int32_t kCurrentMail = 26;    // context byte 1: the player's current e-mail (the objective)

// What the formatter was last handed for each object.
class LastValues final : public DisplayServices {
public:
    struct Value {
        std::int32_t intValue;
        std::string text;
    };
    std::map<const HapObject*, Value> values;
    void ShowValueByDatafmt(HapObject* target, std::int32_t intValue, float, const char* text, bool) override {
        values[target] = {intValue, text ? text : ""};
    }
};

HapObject* AddObject(HapScreen& screen, std::int32_t type, std::int32_t code, std::int32_t byte1, Rect rect) {
    HapObject* o = CreateHapObject(type);
    o->obRect = rect;
    o->obData = code;
    o->obUdefxc[1] = std::uint8_t(byte1);
    o->owner = &screen;
    screen.root->AddChild(o);
    return o;
}

// The first record of the cabinet priority table that has a name (its index, -1 none).
std::int32_t FirstNamedPriority() {
    const World& world = TheWorld();
    for (std::int32_t n = 0; n < 100; ++n)
        if (!StrEmpty(world.cabinetPriorities[n / kCabinetEntries][n % kCabinetEntries].texts[0])) return n;
    return -1;
}

// The number of objective items in the player's inbox, as the objectives window counts them.
std::int32_t ObjectiveCount() {
    World& world = TheWorld();
    std::int32_t count = 0;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
    for (const NewsItem* item : world.regionNews[world.localRegion->slotIndex]) {
        if (item->newsFlags & NewsItem::removedFlag) continue;
        const NewsTemplate* t = item->Template();
        if (t && !t->IsHidden() && (t->flags & NewsTemplate::objectiveFlag)) ++count;
    }
    return count;
}

// The sheet's cases: the objective through the player's current e-mail, the counts, the cabinet
// words and the splash picture. Its priority case names record n + 100 (the codes take the id
// modulo 100).
std::vector<test::SheetCase> SheetCases(std::int32_t priorityRecord) {
    auto make = [](const char* label, std::int32_t code, std::int32_t udef, std::int32_t byte1,
                   std::int32_t type = kHapTypeString) {
        test::SheetCase c{label, {}};
        c.fields.type = type;
        c.fields.data = code;
        c.fields.udef = udef;
        c.fields.xc[1] = byte1;
        return c;
    };
    return {
        make("objective", 2584, 0, kCurrentMail),                       // CASE0
        make("its state", 2550, 0, kCurrentMail),                       // CASE1
        make("state picture (tip)", 2549, 0, kCurrentMail, kHapTypeBitmap),  // CASE2
        make("importance", 2576, 0, kCurrentMail),                      // CASE3
        make("objectives", 2545, 0, 0),                                 // CASE4
        make("objectives shown", 2553, 0, 0, test::kBoxType),           // CASE5
        make("objective paging", 2551, 0, 0, test::kBoxType),           // CASE6
        make("e-mail of category 1", 2463, 1, 0, test::kBoxType),       // CASE7
        make("cabinet concern", 2180, 0, 0),                            // CASE8
        make("cabinet priority", 2290, priorityRecord + 100, 0),        // CASE9
        make("scenario splash", 2620, 0, 0, kHapTypeBitmap),            // CASE10
        make("category icon", 2198, 0, kCurrentMail, kHapTypeBitmap),   // CASE11
        make("objective kind mark", 2606, 3, 0, test::kBoxType),        // CASE12: no item: hidden
    };
}

// Every case shows what the World holds at this moment.
void ExpectTextsShowTheWorld(const ShownTexts& shown, std::int32_t priorityRecord, const char* when) {
    SCOPED_TRACE(when);
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    const NewsItem* item = ui.currentMailItem;
    ASSERT_NE(item, nullptr) << "the demo's objective is the player's current e-mail";
    const ScenarioEvent* event = FindScenarioEventById(item->eventId);
    ASSERT_NE(event, nullptr) << "the objective of a scenario event is the current e-mail";
    const std::string state = LocalizedTextOrEmpty("objstatus", std::clamp<std::int32_t>(event->choice, 0, 3));
    auto text = [&](const char* name) { return shown.Find(name) ? shown.Find(name)->text : "(missing)"; };
    auto visible = [&](const char* name) { return shown.Find(name) && shown.Find(name)->shown; };
    EXPECT_EQ(text("CASE0"), NewsShortText(*item));
    EXPECT_NE(text("CASE0"), "");
    EXPECT_EQ(text("CASE1"), state);
    ASSERT_NE(shown.Find("CASE2"), nullptr);
    EXPECT_EQ(shown.Find("CASE2")->toolTip, state);
    const std::int32_t step = std::min(item->priority / 11, 4);
    EXPECT_EQ(text("CASE3"), step < 4 ? LocalizedTextOrEmpty("objtype", step + 1) : "");
    const std::int32_t objectives = ObjectiveCount();
    EXPECT_GT(objectives, 0);
    EXPECT_EQ(text("CASE4"), std::to_string(objectives));
    EXPECT_EQ(visible("CASE5"), objectives > 0);
    EXPECT_EQ(visible("CASE6"), objectives > 1);
    EXPECT_EQ(visible("CASE7"), ui.mailCounts[1] > 0);
    EXPECT_EQ(text("CASE8"), LocalizedTextOrEmpty("cilevel", 0));
    const CabinetPriority& record = world.cabinetPriorities[priorityRecord / kCabinetEntries][priorityRecord % kCabinetEntries];
    EXPECT_EQ(text("CASE9"), StrGet(record.texts[0]));
    EXPECT_EQ(visible("CASE10"), world.gameSetup.mapsplash != 0);
    EXPECT_EQ(CurrentSplashNumber(), world.gameSetup.mapsplash);
    EXPECT_EQ(visible("CASE11"), item->Template() != nullptr);
    EXPECT_FALSE(visible("CASE12"));
}

// The centre of a case's object on the screen, as the sheet's window placed it.
bool CaseCentre(const char* name, std::int32_t& x, std::int32_t& y) {
    const HapScreen* sheet = FindInRegistry(test::kCodeSheetName);
    HapObject* object = sheet && sheet->root ? sheet->root->FindByName(name, -1) : nullptr;
    if (!object) return false;
    Rect at{};
    object->GetScreenRect(at);
    x = (at.x0 + at.x1) / 2;
    y = (at.y0 + at.y1) / 2;
    return true;
}

TEST(DemoNewsCodes, TheSheetOverTheDemoGameShowsTheObjectiveAndFollowsADay) {
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    ReadLanguageWordLists();
    ASSERT_EQ(RunWholeDays(30), 0);
    World& world = TheWorld();
    ASSERT_NE(world.localRegion, nullptr);
    ASSERT_NE(world.gameSetup.mapsplash, 0) << "the demo scenario names a splash picture";
    const std::int32_t priorityRecord = FirstNamedPriority();
    ASSERT_GE(priorityRecord, 0);

    // The sheet is written into a copy of the demo's data, where the game's screens find it.
    std::unique_ptr<HapScreen> sheet = test::BuildCodeSheet(SheetCases(priorityRecord));
    test::SheetDataFolder data(VT_DATA_DIR, *sheet);
    delete sheet->root;
    sheet->root = nullptr;
    ASSERT_TRUE(data.Written());
    ScopedDataRoot sheetRoot{data.Path()};

    {
        TheOptions().SetDefaults();
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.SetDayRunner([](std::int32_t days, std::string& error) {
            if (RunWholeDays(days) == 0) return true;
            error = "the days did not run";
            return false;
        });
        run.EnterGame(MapRenderRequest{});
        // The news panel's objective button makes the next objective the player's current e-mail;
        // it is pressed until the objective that a scenario event raised is the current one (the
        // victory conditions' objective has no event).
        for (int press = 0; press < 8; ++press) {
            const NewsItem* item = StepMailSelection(TheInterface().currentMailItem, 1, 0);
            if (item && FindScenarioEventById(item->eventId)) break;
        }
        std::string error;
        ASSERT_TRUE(run.OpenLayouts({test::kCodeSheetName}, error)) << error;
        run.DrawFrame();
        const fs::path before = data.Path() / "news_codes_day30.txt";
        ASSERT_TRUE(run.WriteTexts(before, error)) << error;
        ASSERT_TRUE(run.WriteShot(data.Path() / "news_codes_day30.png", error)) << error;
        KeepInBuildFolder(data.Path() / "news_codes_day30.png");
        EXPECT_NO_FATAL_FAILURE(ExpectTextsShowTheWorld(ReadShownTexts(before), priorityRecord, "day 30"));

        // The pointer on the state's picture shows its tool-tip; a day later the texts follow the
        // World again.
        std::int32_t x = 0, y = 0;
        ASSERT_TRUE(CaseCentre("CASE2", x, y));
        const std::int32_t day = world.simulation.daysElapsed;
        const std::string script = "move " + std::to_string(x) + " " + std::to_string(y) +
                                   "\nframes 15\nshot news_codes_tip.png\ndays 1\nframes 15\n"
                                   "texts news_codes_day31.txt\nshot news_codes_day31.png\n";
        const ParsedInputScript parsed = ParseInputScript(script);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        ASSERT_TRUE(run.PlayScript(parsed.steps, data.Path(), error)) << error;
        EXPECT_EQ(world.simulation.daysElapsed, day + 1);
        for (const char* shot : {"news_codes_tip.png", "news_codes_day31.png"}) {
            RgbaImage image;
            ASSERT_TRUE(LoadPngFile(data.Path() / shot, image)) << shot;
            KeepInBuildFolder(data.Path() / shot);
        }
        EXPECT_NO_FATAL_FAILURE(
            ExpectTextsShowTheWorld(ReadShownTexts(data.Path() / "news_codes_day31.txt"), priorityRecord, "day 31"));
        ReleaseSplashImage();
        // What the next test of the process must not find: the sheet and its tool-tip open.
        TheGameUi().ClosePopupMenus(0);
    }

    TheInterface().currentMailItem = nullptr;
    TheOptions().SetDefaults();
    ClearInterfaceHandles();
    EndRun();
    world.Reset();
    SetGameUiMode(kGameUiMenus);
}

// The tutorial world's two objectives change state in its first week: the state word and picture
// of each follow the scenario event behind it.
TEST(DemoNewsCodes, TheTutorialWorldsObjectivesShowTheirStatesAfterAWeek) {
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root{VT_DATA_DIR};
    InitDataFiles();
    TheOptions().SetDefaults();
    TheWorld().Reset();
    const LaunchOutcome outcome = LaunchScenario("Brennoch", kDefaultGameSeed, {});
    ASSERT_TRUE(outcome.ok) << outcome.error;
    ReadLanguageWordLists();
    ASSERT_EQ(RunWholeDays(7), 0);
    World& world = TheWorld();
    {
        HapScreen screen;
        screen.root = new OBNULL;
        screen.root->owner = &screen;
        HapObject* word = AddObject(screen, kHapTypeString, 2550, kPopupItem, Rect{0, 0, 200, 18});
        HapObject* picture = AddObject(screen, kHapTypeBitmap, 2549, kPopupItem, Rect{0, 20, 32, 52});
        struct Expected {
            std::uint32_t eventId;
            const char* state;
            std::int32_t frame;
        };
        for (const Expected& e : {Expected{40, "Achieved", 1}, Expected{41, "Failed", 2}}) {
            NewsItem* item = nullptr;
            {
                std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
                for (NewsItem* at : world.regionNews[world.localRegion->slotIndex])
                    if (at->eventId == e.eventId && !(at->newsFlags & NewsItem::removedFlag)) item = at;
            }
            ASSERT_NE(item, nullptr) << "the objective of event " << e.eventId << " stays in the inbox";
            TheInterface().popupItem = item;
            LastValues values;
            {
                ScopedDisplayServices recording(values);
                BeginDisplayRefreshPass();
                RefreshDisplayObject(screen, word);
                RefreshDisplayObject(screen, picture);
            }
            EXPECT_EQ(values.values[word].text, e.state) << e.eventId;
            EXPECT_EQ(picture->bitmap.currframe & 0xFFFF, e.frame) << e.eventId;
            EXPECT_EQ(StrGet(picture->ToolTip), std::string(e.state)) << e.eventId;
        }
        delete screen.root;
        screen.root = nullptr;
    }
    TheInterface().popupItem = nullptr;
    ClearInterfaceHandles();
    EndRun();
    world.Reset();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
