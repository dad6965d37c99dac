// A code sheet (tests/screens/display/code_sheet.h) over the demo game, as a player sees it: the
// sheet written into a copy of the demo's data, the demo launched from the copy and played, the
// sheet opened as a window over the game's screens, and scripts played on them.
//
// A new display family's sheet test, in a few lines:
//   SheetOverDemo sheet({test::Case("date", 2498, 0, 0), ...}, 30);  // cases, days played
//   ASSERT_TRUE(sheet.Launched());
//   ScreenRun& run = sheet.Enter(MapRenderRequest{});                 // the game's screens
//   ASSERT_TRUE(run) << run.Error();
//   ASSERT_TRUE(sheet.OpenAndShoot("date-sheet.png"));                 // the sheet over them
//   std::string error;
//   ASSERT_TRUE(sheet.Play(sheet.MoveTo("CASE0") + "frames 15\ntexts day30.txt\n", error)) << error;
//   ... ReadShownTexts(sheet.data.Path() / "day30.txt") against test::Formatted(datafmt, figure)
// and Shot(sheet.data.Path() / FILE) for each shot of a script; the teardown is the object's going.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "map_render.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/display/code_sheet.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "units/interface_handle.h"

namespace vt::sim_tool {

// "move X Y\n" to the centre of the open sheet's object `caseName`, as its window placed it; empty
// when the sheet is not open or has no such object.
inline std::string MoveToSheetCase(const char* caseName) {
    const HapScreen* sheet = FindInRegistry(test::kCodeSheetName);
    HapObject* object = sheet && sheet->root ? sheet->root->FindByName(caseName, -1) : nullptr;
    if (!object) return {};
    Rect at{};
    object->GetScreenRect(at);
    return "move " + std::to_string((at.x0 + at.x1) / 2) + " " + std::to_string((at.y0 + at.y1) / 2) + "\n";
}

// The code sheet of `cases` over the demo game after `days` days: the sheet written into a copy of
// the demo's data, the demo launched from the copy (as the runner's --data launches it) with the
// language's word lists, and played. Enter makes the run of the game's screens, Open opens the
// sheet over them, Play plays a script whose shots go to the data copy. Going, it closes the run
// and takes back what the game and the sheet left: the selection, the options, the interface
// handles, the run's threads, the World and the controller's mode.
class SheetOverDemo {
public:
    SheetOverDemo(const std::vector<test::SheetCase>& cases, std::int32_t days)
        : data(VT_DATA_DIR, cases), demo(data.Path(), "Solvane", true, days) {}
    ~SheetOverDemo() {
        run_.reset();
        TheInterface().ClearSelection();
        TheOptions().SetDefaults();
        ClearInterfaceHandles();
        EndRun();
        TheWorld().Reset();
        SetGameUiMode(kGameUiMenus);
    }
    SheetOverDemo(const SheetOverDemo&) = delete;
    SheetOverDemo& operator=(const SheetOverDemo&) = delete;

    // Success when the sheet was written, the demo launched and its days played; else what failed.
    ::testing::AssertionResult Launched() const {
        if (!data.Written()) return ::testing::AssertionFailure() << "the sheet was not written into the data copy";
        if (!demo.outcome.ok) return ::testing::AssertionFailure() << "the demo did not launch: " << demo.outcome.error;
        if (demo.daysStopped != 0)
            return ::testing::AssertionFailure() << "the days stopped with code " << demo.daysStopped;
        return ::testing::AssertionSuccess();
    }

    // The game's screens in a 1024 x 768 run, with the map view of `view`; the days of a script
    // run through the runner's own day runner. A run without a device (its Error()) enters nothing.
    ScreenRun& Enter(const MapRenderRequest& view) {
        run_ = std::make_unique<ScreenRun>(1024, 768);
        if (*run_) {
            run_->SetDayRunner(RunScriptDays);
            run_->EnterGame(view);
        }
        return *run_;
    }
    // The sheet opened as a window over the screens; false with the reason.
    bool Open(std::string& error) { return run_->OpenLayouts({test::kCodeSheetName}, error); }
    // MoveToSheetCase: "move X Y\n" to the centre of the sheet's object `caseName`.
    std::string MoveTo(const char* caseName) const { return MoveToSheetCase(caseName); }
    // Plays the script's text; its shots and texts go to the data copy. False with "line N: why".
    bool Play(const std::string& script, std::string& error) {
        return run_->PlayScript(Steps(script), data.Path(), error);
    }
    // A frame drawn afresh and shot into the data copy as `file`, the shot kept (Shot); else why not.
    ::testing::AssertionResult Shoot(const char* file) {
        RequestScreenRefresh();
        run_->DrawFrame();
        std::string error;
        if (!run_->WriteShot(data.Path() / file, error)) return ::testing::AssertionFailure() << file << ": " << error;
        Shot(data.Path() / file);
        return ::testing::AssertionSuccess();
    }
    // Open, then Shoot.
    ::testing::AssertionResult OpenAndShoot(const char* file) {
        std::string error;
        if (!Open(error)) return ::testing::AssertionFailure() << error;
        return Shoot(file);
    }
    ScreenRun& Run() { return *run_; }

    test::SheetDataFolder data;
    DemoLaunch demo;

private:
    std::unique_ptr<ScreenRun> run_;
};

}  // namespace vt::sim_tool
