// The news and objective codes over the demo game after 30 days: a sheet of objects bound to the
// codes, refreshed through the game's own code table, shows what the World holds: the player's
// objective (its short text, the state of the scenario event behind it as a word and a tool-tip,
// its importance), the objective count of the inbox, the cabinet's first level word, a cabinet
// priority's name and the scenario's splash picture; after one more day the sheet follows the
// World again. The sheet is then drawn on SDL's offscreen driver, the splash picture with it, and
// the picture kept in the build folder. One test: the 30 days are its set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/bitmap.h"
#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/text.h"
#include "layout_render.h"
#include "map_pixels.h"
#include "platform/display_device.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/panel_display.h"
#include "screens/value_accessors.h"
#include "shell/display.h"
#include "sim/scenario_event.h"
#include "units/interface_handle.h"
#include "world/localized_text.h"

namespace vt::sim_tool {
namespace {

constexpr std::int32_t kWidth = 800;
constexpr std::int32_t kHeight = 420;
constexpr std::uint32_t kBackground = 0xFF202830u;
constexpr std::int32_t kPopupItem = 13;  // context byte 1: the news pop-up's item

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

// The first record of the cabinet priority table that has a name (its index, -1 none).
std::int32_t FirstNamedPriority() {
    const World& world = TheWorld();
    for (std::int32_t n = 0; n < 100; ++n)
        if (!StrEmpty(world.cabinetPriorities[n / kCabinetEntries][n % kCabinetEntries].texts[0])) return n;
    return -1;
}

// The player's objective item raised by a scenario event, and the number of objective items.
struct Objectives {
    NewsItem* item = nullptr;
    std::int32_t count = 0;
};

Objectives FindObjectives() {
    World& world = TheWorld();
    Objectives found;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
    for (NewsItem* item : world.regionNews[world.localRegion->slotIndex]) {
        if (item->newsFlags & NewsItem::removedFlag) continue;
        const NewsTemplate* t = item->Template();
        if (!t || t->IsHidden() || !(t->flags & NewsTemplate::objectiveFlag)) continue;
        ++found.count;
        if (!found.item && item->eventId != 0) found.item = item;
    }
    return found;
}

HapObject* AddObject(HapScreen& screen, std::int32_t type, std::int32_t code, std::int32_t udef,
                     std::int32_t byte1, Rect rect) {
    HapObject* o = CreateHapObject(type);
    o->obRect = rect;
    o->obStyle = type == kHapTypeBitmap ? 40 : 4;  // the demo's picture style (white tint), body text
    o->obData = code;
    o->obUdef = udef;
    o->obUdefxc[1] = std::uint8_t(byte1);
    if (type == kHapTypeString) static_cast<OBSTRING*>(o)->ResizeTextBuffer(63);
    o->owner = &screen;
    screen.root->AddChild(o);
    return o;
}

struct Sheet {
    HapScreen screen;
    HapObject* shortText = nullptr;
    HapObject* stateWord = nullptr;
    HapObject* statePicture = nullptr;
    HapObject* importance = nullptr;
    HapObject* count = nullptr;
    HapObject* countShown = nullptr;
    HapObject* concern = nullptr;
    HapObject* priority = nullptr;
    HapObject* splash = nullptr;
    std::int32_t priorityRecord = FirstNamedPriority();

    Sheet() {
        screen.root = new OBNULL;
        screen.root->owner = &screen;
        screen.root->obRect = Rect{0, 0, kWidth, kHeight};
        auto row = [](std::int32_t i) { return Rect{8, 8 + 22 * i, 392, 26 + 22 * i}; };
        shortText = AddObject(screen, kHapTypeString, 2584, 0, kPopupItem, row(0));
        stateWord = AddObject(screen, kHapTypeString, 2550, 0, kPopupItem, row(1));
        importance = AddObject(screen, kHapTypeString, 2576, 0, kPopupItem, row(2));
        count = AddObject(screen, kHapTypeString, 2545, 0, 0, row(3));
        concern = AddObject(screen, kHapTypeString, 2180, 0, 0, row(4));
        priority = AddObject(screen, kHapTypeString, 2290, priorityRecord + 100, 0, row(5));
        statePicture = AddObject(screen, kHapTypeBitmap, 2549, 0, kPopupItem, Rect{8, 150, 40, 182});
        countShown = AddObject(screen, kHapTypeBitmap, 2553, 0, 0, Rect{48, 150, 80, 182});
        splash = AddObject(screen, kHapTypeBitmap, 2620, 0, 0, Rect{400, 8, 784, 296});
    }
    ~Sheet() {
        delete screen.root;
        screen.root = nullptr;
    }
    void Refresh() {
        BeginDisplayRefreshPass();
        for (HapObject* o = screen.root->firstChild; o; o = o->next) RefreshDisplayObject(screen, o);
    }
};

// Every object shows what the World holds for it.
void ExpectSheetShowsTheWorld(Sheet& sheet, const char* when) {
    SCOPED_TRACE(when);
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    const Objectives objectives = FindObjectives();
    ASSERT_NE(objectives.item, nullptr) << "the demo's objective is in the player's inbox";
    ui.popupItem = objectives.item;
    ui.RecountMailItems();
    LastValues values;
    {
        ScopedDisplayServices recording(values);
        sheet.Refresh();
    }
    const ScenarioEvent* event = FindScenarioEventById(objectives.item->eventId);
    ASSERT_NE(event, nullptr);
    const std::int32_t state = std::clamp<std::int32_t>(event->choice, 0, 3);
    EXPECT_EQ(values.values[sheet.shortText].text, NewsShortText(*objectives.item));
    EXPECT_FALSE(values.values[sheet.shortText].text.empty());
    EXPECT_EQ(values.values[sheet.stateWord].text, LocalizedTextOrEmpty("objstatus", state));
    EXPECT_EQ(StrGet(sheet.statePicture->ToolTip), std::string(LocalizedTextOrEmpty("objstatus", state)));
    EXPECT_EQ(sheet.statePicture->bitmap.currframe & 0xFFFF, state);
    const std::int32_t step = std::min(objectives.item->priority / 11, 4);
    EXPECT_EQ(values.values[sheet.importance].text, step < 4 ? LocalizedTextOrEmpty("objtype", step + 1) : "");
    EXPECT_EQ(values.values[sheet.count].intValue, objectives.count);
    EXPECT_EQ(!sheet.countShown->IsHidden(), objectives.count > 0);
    EXPECT_EQ(values.values[sheet.concern].text, LocalizedTextOrEmpty("cilevel", 0));
    ASSERT_GE(sheet.priorityRecord, 0);
    const std::int32_t n = sheet.priorityRecord;
    EXPECT_EQ(values.values[sheet.priority].text,
              StrGet(world.cabinetPriorities[n / kCabinetEntries][n % kCabinetEntries].texts[0]));
    EXPECT_EQ(!sheet.splash->IsHidden(), world.gameSetup.mapsplash != 0);
    EXPECT_TRUE(ShowsSplashImage(sheet.splash));
    EXPECT_EQ(CurrentSplashNumber(), world.gameSetup.mapsplash);
}

TEST(DemoNewsCodes, TheSheetShowsThePlayersObjectiveAndTheSplashAndFollowsADay) {
    DemoLaunch launch;
    ASSERT_TRUE(launch.outcome.ok) << launch.outcome.error;
    ReadLanguageWordLists();
    ASSERT_EQ(RunWholeDays(30), 0);
    World& world = TheWorld();
    ASSERT_NE(world.localRegion, nullptr);
    ASSERT_NE(world.gameSetup.mapsplash, 0) << "the demo scenario names a splash picture";

    {
        Sheet sheet;
        EXPECT_NO_FATAL_FAILURE(ExpectSheetShowsTheWorld(sheet, "day 30"));
        const std::int32_t day = world.simulation.daysElapsed;
        ASSERT_EQ(RunWholeDays(1), 0);
        EXPECT_EQ(world.simulation.daysElapsed, day + 1);
        EXPECT_NO_FATAL_FAILURE(ExpectSheetShowsTheWorld(sheet, "day 31"));

        // Drawn with the game's own formatter; the splash picture is loaded on the drawing device.
        OffscreenGl gl(kWidth, kHeight);
        ASSERT_TRUE(gl) << gl.error;
        {
            GuiDrawingTables tables(*gl.device, kWidth, kHeight);
            ReleaseSplashImage();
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
            const auto* splash = static_cast<const OBDDBITMAP*>(sheet.splash);
            ASSERT_NE(*splash->textures[0], nullptr) << "the picture of the demo's splash number is loaded";
            EXPECT_GT(splash->sourceRects[0].Width(), 0);
            EXPECT_GT(Differing(frame, blank, 590, 150, 60), 0) << "the splash picture is drawn";
            EXPECT_GT(Differing(frame, blank, 40, 17, 14), 0) << "the objective's text is drawn";
            const test::TempFolder folder;
            const auto file = folder.path() / "demo_news_codes.png";
            std::string error;
            ASSERT_TRUE(WritePngFile(file, frame, &error)) << error;
            KeepInBuildFolder(file);
            ReleaseSplashImage();
        }
    }

    TheInterface().popupItem = nullptr;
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
        HapObject* word = AddObject(screen, kHapTypeString, 2550, 0, kPopupItem, Rect{0, 0, 200, 18});
        HapObject* picture = AddObject(screen, kHapTypeBitmap, 2549, 0, kPopupItem, Rect{0, 20, 32, 52});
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
