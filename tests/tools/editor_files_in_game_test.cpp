// The map editor's file buttons clicked in a running game: its main panel (ME_MAIN) opened over
// the demo's screens as a window, and its save, reload and quit clicked. Outside the editor they do
// nothing: every file of the data folder is as it was, no backup is written, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "map_render.h"
#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "support/log_capture.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// Every file under `folder` with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = test::ReadFile(entry.path());
    return files;
}

// A click on the centre of the object `name` of layout `layout` as the screen shows it.
std::string ClickOn(const char* layout, const char* name) {
    HapScreen* screen = FindInRegistry(layout);
    HapObject* object = screen && screen->root ? screen->root->FindByName(name, -1) : nullptr;
    if (!object) {
        ADD_FAILURE() << layout << " shows no " << name;
        return {};
    }
    Rect r;
    object->GetScreenRect(r);
    return "click " + std::to_string((r.x0 + r.x1) / 2) + " " + std::to_string((r.y0 + r.y1) / 2) + "\n";
}

TEST(EditorFilesInGameTest, TheEditorsSaveReloadAndQuitChangeNoFileOutsideTheEditor) {
    test::TempFolder folder;
    const fs::path data = folder.path() / "data";
    fs::copy(VT_DATA_DIR, data, fs::copy_options::recursive);
    ScopedUserFolderOverride userFolders(folder.path() / "docs", folder.path() / "settings");
    const std::map<std::string, std::string> before = FilesUnder(data);
    {
        DemoLaunch demo(data, "Solvane", true, 0);
        ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.SetDayRunner(RunScriptDays);
        run.EnterGame(MapRenderRequest{});
        std::string error;
        ASSERT_TRUE(run.OpenLayouts({"ME_MAIN"}, error)) << error;
        run.DrawFrame();
        ASSERT_EQ(GameUiMode(), kGameUiRunning);
        const std::string script = ClickOn("ME_MAIN", "MESAVE") + "frames 2\n" + ClickOn("ME_MAIN", "MERELOAD") +
                                   "frames 2\n" + ClickOn("ME_MAIN", "MEQUIT") + "frames 2\ndays 1\n";
        testing::LogCapture log;
        EXPECT_TRUE(run.PlayScript(Steps(script), folder.path(), error)) << error;
        EXPECT_EQ(GameUiMode(), kGameUiRunning);
        // The clicks reached the buttons' actions, which refused.
        const std::string said = log.Take();
        for (const char* refusal : {"the map is saved only in the editor", "the map is reloaded only in the editor",
                                    "the editor is quit only in the editor"})
            EXPECT_NE(said.find(refusal), std::string::npos) << refusal << " in " << said;
    }
    TheOptions().SetDefaults();
    SetGameUiMode(kGameUiMenus);

    const std::map<std::string, std::string> after = FilesUnder(data);
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [file, bytes] : before) {
        const auto now = after.find(file);
        ASSERT_NE(now, after.end()) << file;
        EXPECT_TRUE(now->second == bytes) << file << " changed";
    }
    EXPECT_FALSE(fs::exists(folder.path() / "docs" / "BACKUPS")) << "a backup was written";
}

}  // namespace
}  // namespace vt::sim_tool
