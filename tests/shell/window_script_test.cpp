// The program playing an input script through its window (-script FILE -shots DIR): the steps go
// through the window layer's event queue, the shots are the window's pictures, and a bad script
// or a failed step ends the run with the step's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "platform/display_device.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "platform/tick_clock.h"
#include "platform/user_folders.h"
#include "platform/window_system.h"
#include "recording_shell_services.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/startup.h"
#include "shell/static_objects.h"
#include "support/stepping_clock.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

using test::SteppingClock;

class WindowScriptTest : public ::testing::Test {
protected:
    ~WindowScriptTest() override {
        TheOptions() = Options{};
        TheAppSettings() = AppSettings{};
    }

    fs::path WriteScript(const std::string& text) {
        const fs::path file = folder_.path() / "script.txt";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    int Run(std::vector<std::string> words, const StartupOptions& options) {
        std::vector<std::string_view> args{"--data", VT_DATA_DIR, "-window"};
        for (const std::string& word : words) args.push_back(word);
        err_.str("");
        return WinMain(args, out_, err_, options);
    }

    test::TempFolder folder_;
    ScopedUserFolderOverride folders_{folder_.path() / "documents", folder_.path() / "settings"};
    std::ostringstream out_;
    std::ostringstream err_;
};

// The real window on SDL's offscreen driver with the game's own screens: the pointer
// onto "New game", a shot, a click there, a shot of the lobby it opens, and the program's end.
TEST_F(WindowScriptTest, AClickGoesThroughTheWindowToTheMenuAndTheShotsAreTheWindowsPictures) {
    const fs::path script = WriteScript("move 512 234\nshot menu.png\nclick 512 234\nframes 2\nshot sub/lobby.png\n");
    const fs::path shots = folder_.path() / "shots";
    // What main builds before the program's steps (the interface's own objects and action tables
    // among them); kept for the process, as the runner keeps them.
    ProgramStaticObjects().BuildAll();
    StartupOptions options;
    options.videoDriver = "offscreen";
    // Between the messages of the click, the window layer reports the button held at its point;
    // the menu's button then opens the lobby.
    std::vector<std::pair<std::int32_t, std::int32_t>> heldAt;
    bool lobbyAfterClick = false;
    options.onLoopPass = [&](std::uint64_t) {
        Application& app = TheApplication();
        if (!app.window) return;
        std::int32_t x = 0, y = 0;
        app.window->PointerPosition(x, y);
        if (GetMouseKeyState() & kMkLButton) heldAt.emplace_back(x, y);
        const HapScreen* lobby = FindInRegistry("LOB_SCN");
        if (!heldAt.empty() && lobby && lobby->root && lobby->root->parent) lobbyAfterClick = true;
    };
    ASSERT_EQ(Run({"-script", script.string(), "-shots", shots.string()}, options), kExitSuccess) << err_.str();

    ASSERT_FALSE(heldAt.empty());
    for (const auto& [x, y] : heldAt) {
        EXPECT_EQ(x, 512);
        EXPECT_EQ(y, 234);
    }
    EXPECT_TRUE(lobbyAfterClick);
    RgbaImage menu, lobby;
    std::string error;
    ASSERT_TRUE(LoadPngFile(shots / "menu.png", menu, &error)) << error;
    ASSERT_TRUE(LoadPngFile(shots / "sub" / "lobby.png", lobby, &error)) << error;
    EXPECT_EQ(menu.width, 1024u);
    EXPECT_EQ(menu.height, 768u);
    EXPECT_EQ(lobby.width, 1024u);
    // Pictures of the screens, not of an empty window, and the lobby is not the menu.
    std::size_t dark = 0;
    for (std::size_t i = 0; i < menu.pixels.size(); i += 4) dark += menu.pixels[i] + menu.pixels[i + 1] + menu.pixels[i + 2] < 30;
    EXPECT_LT(dark, menu.pixels.size() / 4 * 9 / 10);
    EXPECT_NE(menu.pixels, lobby.pixels);
}

// Refused before anything starts (a missing or bad script, a file that would leave the shots
// folder, an option without its value), or ended with the failed step's line after an orderly
// shut-down; a script that plays to its end quits with 0.
TEST_F(WindowScriptTest, BadScriptsAndFailedStepsEndTheRunWithTheLine) {
    SteppingClock clock;
    ScopedTickClockOverride useClock(clock);
    HeadlessWindowSystem window;
    FakeDisplayDevice device;
    test::RecordingShellServices services;
    ScopedShellServices useServices(services);
    std::vector<std::string> trace;
    StartupOptions options;
    options.window = &window;
    options.device = &device;
    options.trace = &trace;
    const std::string missing = (folder_.path() / "none.txt").string();
    struct Case {
        std::string script;  // empty: no script file written
        std::vector<std::string> words;
        int status;
        std::string error;  // the whole of stderr; "FILE" stands for the script's name
        bool started;
    };
    const Case cases[] = {
        {"", {"-script", missing}, kExitFailure, "vantorel: " + missing + ": no input script there\n", false},
        {"frames 1\n\n# a comment\nbogus 3\n", {}, kExitFailure,
         "vantorel: FILE: line 4: unknown step bogus (click, drag, move, key, char, wheel, frames, days, minutes, shot, "
         "texts, lobby, choose, launch, open, end, post, console or clickrow)\n",
         false},
        {"shot ../out.png\n", {}, kExitFailure, "vantorel: FILE: line 1: the file ../out.png would lie outside the shots folder\n",
         false},
        {"shot /etc/out.png\n", {}, kExitFailure, "", false},
        {"", {"-script"}, kExitFailure, "vantorel: option -script needs a file\n", false},
        {"", {"-shots", "x"}, kExitFailure, "vantorel: option -shots needs -script FILE\n", false},
        {"frames 1\ndays 1\nframes 1\n", {}, kExitFailure, "vantorel: FILE: line 2: days needs a game\n", true},
        {"frames 2\n", {}, kExitSuccess, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + (c.words.empty() ? "" : c.words[0]));
        std::vector<std::string> words = c.words;
        std::string name;
        if (!c.script.empty()) {
            name = WriteScript(c.script).string();
            words = {"-script", name, "-shots", (folder_.path() / "shots").string()};
        }
        window = HeadlessWindowSystem{};
        trace.clear();
        EXPECT_EQ(Run(words, options), c.status);
        std::string expected = c.error;
        if (const std::size_t at = expected.find("FILE"); at != std::string::npos && !name.empty())
            expected.replace(at, 4, name);
        if (!c.error.empty() || c.status == kExitSuccess) {
            EXPECT_EQ(err_.str(), expected);
        } else {
            EXPECT_NE(err_.str().find("lies outside the shots folder"), std::string::npos) << err_.str();
        }
        const bool started = std::find(trace.begin(), trace.end(), "StartApplication") != trace.end();
        EXPECT_EQ(started, c.started);
        if (c.started) {
            EXPECT_NE(std::find(trace.begin(), trace.end(), "shut down"), trace.end());
        }
    }
}

}  // namespace
}  // namespace vt
