// The game screens seen without a display: the departments with their sub-tabs and the named
// pop-ups, played by the scripts of tests/screens/scripts/ on the demo game, one shot each, put
// together on one contact sheet (kept in the build folder) and sampled; the hot keys of the game
// screens reach the hot-key click with their rows' action, value and layouts; and every panel,
// page and pop-up lies inside the view at 1024 x 768 and at 1920 x 1080.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/rect.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "screen_run.h"
#include "screens/controller/input.h"
#include "screens/game_ui.h"
#include "shell/game_options.h"
#include "shell/options.h"

#include "demo_launch.h"
#include "map_pixels.h"
#include "screen_script_files.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// The departments' panels and the number of sub-tabs each shows, in department order.
struct Department {
    const char* panel;
    int subTabs;
};
constexpr Department kDepartments[] = {{"LAN1", 3}, {"PRO1", 2}, {"RES1", 2}, {"TRE1", 3},
                                       {"STA1", 4}, {"OPS1", 2}, {"DEF1", 2}, {"UNI1", 3}};
// The named pop-ups game_popups.txt opens, in its order; the pop-up menus open at the pointer.
struct Popup {
    const char* name;
    bool atPointer;
};
constexpr Popup kPopups[] = {
    {"POPUPMENU", true},  {"POP_DIP", false},    {"POP_UNIT", false}, {"POP_MIS", false},
    {"POP_RES", false},   {"POP_SCO", false},    {"POP_HOTKEY", false}, {"POP_QUIT", false},
    {"POP_CHAT", false},  {"ALERT", false},      {"POP_BZ", false},   {"POP_TH", false},
    {"POP_SETTINGS", false}, {"SEL_FAC", false},  {"MM_MEA", false},   {"MM_ESP", false},
    {"CAB3", false},      {"POPUPMENUMAPB", true}, {"POPUPMENUMAPF", true}, {"POPUPMENUMAPH", true},
    {"POP_RENAME", false}, {"POP_GROUPNAME", false},
};
// The scripts click here: the department buttons down the left, the sub-tabs along the panel's top.
constexpr std::int32_t kDeptX = 72, kDeptY0 = 55, kDeptStep = 26;
constexpr std::int32_t kPanelX = 604, kPanelWidth = 404, kTabY = 122;
// A point inside the department panel, away from its buttons.
constexpr std::int32_t kPanelMiddleX = 806, kPanelMiddleY = 470;
constexpr std::int32_t kPointerX = 512, kPointerY = 384;

std::int32_t TabCentre(int tab, int tabs) {
    const std::int32_t w = kPanelWidth / tabs;
    return kPanelX + w * tab + (w - 4) / 2;
}

bool Inside(const Rect& r, std::int32_t width, std::int32_t height) {
    return r.x0 >= 0 && r.y0 >= 0 && r.x1 <= width && r.y1 <= height && r.x0 < r.x1 && r.y0 < r.y1;
}

// A recording double of the hot-key click: the synthetic object's action, id and layouts.
class RecordingHotkeys final : public InputDispatchServices {
public:
    void ClickHotkeyObject(HapObject* object) override {
        clicks.push_back(std::to_string(object->obAction) + " " + std::to_string(object->obUdef) + " " +
                         StrGet(object->obUdefxp));
    }
    std::vector<std::string> clicks;
};

void Play(ScreenRun& run, const char* script, const fs::path& folder) {
    std::string error;
    EXPECT_TRUE(run.PlayScript(Script(script), folder, error)) << script << ": " << error;
}

// Each test launches the demo afresh and plays on one screen run: a run's end frees the layouts
// that the launch attached to the map (its tool-tip), which a second run would still point at.
class GameScreensScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo_.outcome.ok) << demo_.outcome.error;
        TheOptions().SetDefaults();
    }
    void TearDown() override { TheOptions().SetDefaults(); }
    // Every department panel with each of its pages, and every named pop-up, lies inside the view:
    // the shown roots' rectangles on the screen.
    void ExpectInsideTheView(std::int32_t width, std::int32_t height);
    DemoLaunch demo_;
};

TEST_F(GameScreensScriptTest, DepartmentsSubTabsAndPopupsShowOnTheDemoGame) {
    test::TempFolder folder;
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.EnterGame(MapRenderRequest{});
    run.DrawFrame();
    HapScreen* gameRoot = FindHap("GAM_ROOT");
    ASSERT_TRUE(gameRoot && gameRoot->root);
    HapObject* area = gameRoot->root->FindByName("GAM_B3", -1);
    ASSERT_NE(area, nullptr);
    // The game starts with the map clear: no panel in the panel area, and no department panel,
    // page or pop-up shown anywhere (inside the button that opens it, say).
    EXPECT_EQ(area->firstChild, nullptr);
    std::vector<std::string> closed;
    for (const Department& dept : kDepartments) {
        closed.push_back(dept.panel);
        for (int t = 1; t <= dept.subTabs; ++t) closed.push_back(std::string(dept.panel, 3) + "2_" + std::to_string(t));
    }
    for (const Popup& popup : kPopups) closed.push_back(popup.name);
    for (const std::string& name : closed) {
        const HapScreen* screen = FindHap(name.c_str());
        EXPECT_TRUE(screen && screen->root && !screen->root->parent) << name << " is shown at the start";
    }

    Play(run, "game_departments.txt", folder.path());
    std::vector<RgbaImage> shots;
    const RgbaImage game = Shot(folder.path() / "game.png");
    shots.push_back(game);
    RgbaImage before = game;  // what the pop-ups open over: the last page shown
    // The first page of each department, to tell its department's button from the others.
    std::vector<RgbaImage> firstPages;
    for (int d = 0; d < int(std::size(kDepartments)); ++d)
        firstPages.push_back(Shot(folder.path() / ("dept-" + std::to_string(d) + "-0.png")));
    for (int d = 0; d < int(std::size(kDepartments)); ++d) {
        const Department& dept = kDepartments[d];
        SCOPED_TRACE(dept.panel);
        // The panel stands where the map stood, and its department's button is shown pressed: it
        // differs from another department's shot, where it is not.
        EXPECT_GT(Differing(game, firstPages[d], kPanelMiddleX, kPanelMiddleY, 40), 0);
        EXPECT_GT(Differing(firstPages[d == 0 ? 1 : d - 1], firstPages[d], kDeptX - 48, kDeptY0 + kDeptStep * d, 2), 0);
        for (int t = 0; t < dept.subTabs; ++t) {
            const RgbaImage page = t == 0 ? firstPages[d]
                                          : Shot(folder.path() / ("dept-" + std::to_string(d) + "-" + std::to_string(t) + ".png"));
            shots.push_back(page);
            before = page;
            // The sub-tab clicked is drawn selected, the one before it no longer.
            if (t > 0) {
                const RgbaImage& previous = shots[shots.size() - 2];
                EXPECT_GT(Differing(previous, page, TabCentre(t, dept.subTabs) - 40, kTabY - 6, 2), 0) << "sub-tab " << t;
                EXPECT_GT(Differing(previous, page, TabCentre(t - 1, dept.subTabs) - 40, kTabY - 6, 2), 0) << "sub-tab " << t;
            }
        }
    }
    // The side panels show at the right, over the map, one at a time.
    for (const char* side : {"side-news.png", "side-objectives.png"}) {
        const RgbaImage shot = Shot(folder.path() / side);
        shots.push_back(shot);
        EXPECT_GT(Differing(game, shot, 826, 222, 60), 0) << side;
        EXPECT_GT(Differing(before, shot, 826, 222, 60), 0) << side;
        before = shot;
    }
    // The last department's panel is the one in the panel area, with its last page in its page area.
    HapScreen* last = FindHap(kDepartments[std::size(kDepartments) - 1].panel);
    ASSERT_TRUE(last && last->root);
    EXPECT_EQ(last->root->parent, area);

    Play(run, "game_popups.txt", folder.path());
    for (const Popup& popup : kPopups) {
        SCOPED_TRACE(popup.name);
        std::string file = std::string("pop-") + popup.name + ".png";
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const RgbaImage shot = Shot(folder.path() / file);
        shots.push_back(shot);
        // A window opens centred, a pop-up menu with its corner at the pointer.
        const std::int32_t x = popup.atPointer ? kPointerX + 20 : 512, y = popup.atPointer ? kPointerY + 20 : 384;
        EXPECT_GT(Differing(before, shot, x, y, popup.atPointer ? 20 : 60), 0)
            << "the pop-up's frame where it opened";
    }

    const RgbaImage sheet = ContactSheet(shots);
    const fs::path sheetFile = folder.path() / "game-screens-sheet.png";
    std::string error;
    ASSERT_TRUE(WritePngFile(sheetFile, sheet, &error)) << error;
    KeepInBuildFolder(sheetFile);
}

// The game screens' hot keys: each reaches the hot-key click with its row's action, value and
// layouts (the recording double stands for the click, so nothing runs).
TEST_F(GameScreensScriptTest, TheGameScreenHotkeysReachTheHotkeyClick) {
    test::TempFolder folder;
    RecordingHotkeys hotkeys;
    ScopedInputDispatchServices scopedHotkeys(hotkeys);
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.EnterGame(MapRenderRequest{});
    Play(run, "game_screen_keys.txt", folder.path());
    const std::vector<std::string> expected = {
        "1142 0 ", "1143 0 ", "1142 0 ", "1143 0 ",  // slower and faster, keypad and main keys
        "588 1 ",                                    // quick save
        "12 0 ESCMENU",                              // the game menu, opened centred
        "1649 0 ",                                   // the hot-key list
        "530 2 ", "530 0 ",                          // the movement filter
    };
    EXPECT_EQ(hotkeys.clicks, expected);
}

void GameScreensScriptTest::ExpectInsideTheView(std::int32_t width, std::int32_t height) {
    {
        ScreenRun run(width, height);
        ASSERT_TRUE(run) << run.Error();
        run.EnterGame(MapRenderRequest{});
        run.DrawFrame();
        HapScreen* gameRoot = FindHap("GAM_ROOT");
        ASSERT_TRUE(gameRoot && gameRoot->root);
        Rect r;
        EXPECT_TRUE(Inside(gameRoot->root->GetScreenRect(r), width, height));
        for (const Department& dept : kDepartments) {
            HapScreen* panel = ShowHap(dept.panel, 0, nullptr, kKeepCurrent, 0);
            ASSERT_TRUE(panel && panel->root) << dept.panel;
            EXPECT_TRUE(Inside(panel->root->GetScreenRect(r), width, height)) << dept.panel;
            for (int t = 1; t <= dept.subTabs; ++t) {
                const std::string name = std::string(dept.panel, 3) + "2_" + std::to_string(t);
                HapScreen* page = ShowHap(name.c_str(), 0, nullptr, kKeepCurrent, 0);
                ASSERT_TRUE(page && page->root) << name;
                EXPECT_TRUE(Inside(page->root->GetScreenRect(r), width, height)) << name;
                // Every object of the page lies inside its page.
                const Rect pageRect = r;
                page->root->ForEach(-1, 0, [&](HapObject* o) {
                    Rect inner;
                    o->GetScreenRect(inner);
                    EXPECT_TRUE(inner.x0 >= pageRect.x0 && inner.y0 >= pageRect.y0 && inner.x1 <= pageRect.x1 &&
                                inner.y1 <= pageRect.y1)
                        << name << "/" << StrGet(o->obName);
                });
            }
        }
        for (const Popup& popup : kPopups) {
            HapScreen* screen = OpenHapAt(popup.name, kKeepCurrent, -1, -1, kKeepCurrent, 0);
            ASSERT_TRUE(screen && screen->root) << popup.name;
            EXPECT_TRUE(Inside(screen->root->GetScreenRect(r), width, height))
                << popup.name << " at " << r.x0 << ", " << r.y0 << " to " << r.x1 << ", " << r.y1;
            screen->Close(0);
        }
    }
}

TEST_F(GameScreensScriptTest, PanelsPagesAndPopupsLieInsideTheViewAt1024x768) { ExpectInsideTheView(1024, 768); }

TEST_F(GameScreensScriptTest, PanelsPagesAndPopupsLieInsideTheViewAt1920x1080) { ExpectInsideTheView(1920, 1080); }

}  // namespace
}  // namespace vt::sim_tool
