// The game clock's buttons, the next turn and the map camera's zoom, tilt and jumps, each through
// the event frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "event_harness.h"
#include "mapview/map_view.h"
#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "shell/options.h"
#include "sim/speed.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/game_setup.h"
#include "world/saved_game.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// Every code of the clock and camera buttons (clicks only).
constexpr std::int32_t kClockCameraClicks[] = {0x3BF, 0x474, 0x475, 0x476, 0x477, 0x478, 0x479, 0x47A, 0x47B,
                                               0x47C, 0x47D, 0x47E, 0x47F, 0x480, 0x486, 0x487, 0x4A1};

// The event services with the game's own speed change behind the recording.
class RealSpeed : public RecordingEventServices {
public:
    // Records the call first, then really changes the speed. The recording class on its own notes
    // "level apply" and leaves the simulation where it was, so a test that presses several buttons
    // in a row, where one click depends on the speed the last one left, needs this class.
    void SetSpeed(std::int32_t level, bool apply) override {
        RecordingEventServices::SetSpeed(level, apply);
        // The qualified name steps past the recording override to the base body; an unqualified
        // call would recurse.
        EventServices::SetSpeed(level, apply);
    }
};

// Fixture that clicks buttons through the event frame and reads the result from the recorded
// speeds, the simulation or the map view. The view and its static zoom are shared by the whole
// process, so the limits, target, tilt and zoom are saved before a test and put back after it.
class ClockCameraActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterClockCameraActions(Tables());
        RegisterSpeedSwitchActions(Tables());
        TheOptions().SetDefaults();
        MapView& view = TheMapView();
        // The values follow the member order of Camera; all five are floats, so a swapped pair
        // would compile and restore the wrong fields.
        camera_ = {view.zoomMin, view.zoomMax, view.zoomTarget, view.tilt, MapView::Zoom()};
        // Starts with the paused-by-player bit off, so a test that finds it set knows a click set
        // it.
        TheInterface().stateWord = 0;
    }
    void TearDown() override {
        MapView& view = TheMapView();
        view.zoomMin = camera_.zoomMin;
        view.zoomMax = camera_.zoomMax;
        view.zoomTarget = camera_.zoomTarget;
        view.tilt = camera_.tilt;
        MapView::zoom.store(camera_.zoom);
        TheInterface().stateWord = 0;
        EventHarness::TearDown();
    }

    // The selector lands in obUdefxc[1], which tells the action where its value operand comes
    // from. The object joins the harness screen's root and is freed with it in TearDown.
    HapObject* Button(std::int32_t action, std::int32_t valueSelector = 0) {
        return AddObject({.type = kBoxType, .xc = {0, valueSelector, 0, 0}, .action = action});
    }
    // Sets the simulation directly, because the recording services would not change it. The level
    // is turned into a rate through the options, which SetUp has put at their defaults, and read
    // back as a check. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void RunAtLevel(std::int32_t level) {
        SetMinutesPerSecond(world().simulation, SpeedRateOfLevel(TheOptions(), level));
        ASSERT_EQ(world().simulation.SpeedLevel(), level);
    }

    // Where the camera stands; a sentinel before a click shows whether the click moved it.
    static std::pair<float, float> Origin() { return {TheMapView().originX, TheMapView().originY}; }
    static void MarkOrigin() { TheMapView().originX = TheMapView().originY = -12345.0f; }
    // The origin a centring on `packed` gives.
    static std::pair<float, float> OriginCentredOn(std::uint32_t packed) {
        // The origin is put back after the trial centring, so the expected value can be worked out
        // inside the same EXPECT_EQ that reads Origin(). The order in which those two arguments
        // are evaluated is unspecified and must not matter.
        const std::pair<float, float> before = Origin();
        MapView::CenterOnHex(packed);
        const std::pair<float, float> at = Origin();
        TheMapView().originX = before.first;
        TheMapView().originY = before.second;
        return at;
    }
    static std::uint32_t Packed(std::uint16_t x, std::uint16_t y) { return HexCoord(x, y).Packed(); }

    struct Camera {
        float zoomMin, zoomMax, zoomTarget, tilt, zoom;
    } camera_{};
};

// Uses fresh tables filled by the general registration, not the harness's own, so a family left
// out of that registration shows up here although the other tests would still pass.
TEST_F(ClockCameraActionsTest, EveryCodeHasItsBodyInTheGamesTables) {
    ActionTables tables;
    RegisterActionFamilies(tables);
    ASSERT_TRUE(ActionTablesAreSound(tables, nullptr));
    for (std::int32_t code : kClockCameraClicks) EXPECT_TRUE(tables.click.Find(code)) << std::hex << code;
}

// ---- The clock ----

TEST_F(ClockCameraActionsTest, TheSpeedStepsStayWithinTheLevels) {
    // The posted text is "level apply". 0x476 steps down (3 to 2), 0x477 steps up (2 to 3) and
    // 0x478 goes straight to 6. At an end of the range the unchanged level is still posted: 0x476
    // at 0 gives "0 0".
    const struct {
        std::int32_t code;
        std::int32_t level;
        std::string posted;
    } rows[] = {{0x476, 0, "0 0"}, {0x476, 3, "2 0"}, {0x477, 6, "6 0"}, {0x477, 2, "3 0"},
                {0x478, 0, "6 0"}, {0x478, 6, "6 0"}};
    for (const auto& row : rows) {
        RunAtLevel(row.level);
        const EventRecord r = Click(Button(row.code));
        EXPECT_EQ(r.speeds, std::vector<std::string>{row.posted}) << std::hex << row.code << " at " << row.level;
        EXPECT_TRUE(r.refreshed);
    }
}

TEST_F(ClockCameraActionsTest, BothPauseButtonsMarkThePauseAsThePlayers) {
    for (std::int32_t code : {0x475, 0x4A1}) {
        // Cleared for each code, or the bit left by the first button would let the second pass.
        TheInterface().stateWord = 0;
        RunAtLevel(3);
        const EventRecord r = Click(Button(code));
        EXPECT_EQ(r.speeds, std::vector<std::string>{"0 0"}) << code;
        EXPECT_TRUE(TheInterface().stateWord & kInterfacePausedByPlayer) << code;
    }
}

TEST_F(ClockCameraActionsTest, PauseThenFasterResumesAtLevelOneAndClearsThePlayersPause) {
    RealSpeed services;
    // Replaces the harness's double until the test ends, so the records Click returns hold no
    // speeds here and the checks read the simulation.
    ScopedEventServices useServices(services);
    Simulation& sim = world().simulation;
    // Starting at 4 tells the two ways of resuming apart: 0x477 steps up from the pause to 1 and
    // does not return to 4.
    RunAtLevel(4);
    Click(Button(0x475));
    EXPECT_EQ(MinutesPerSecond(sim), 0);
    EXPECT_TRUE(TheInterface().stateWord & kInterfacePausedByPlayer);
    Click(Button(0x477));
    EXPECT_EQ(sim.SpeedLevel(), 1);
    EXPECT_FALSE(TheInterface().stateWord & kInterfacePausedByPlayer);

    // The speed control's pause resumes where the game was.
    HapObject* pause = Button(0x516);
    sim.SetSpeed(5, false);
    Click(pause);
    EXPECT_EQ(sim.SpeedLevel(), 0);
    Click(pause);
    EXPECT_EQ(sim.SpeedLevel(), 5);
    EXPECT_FALSE(TheInterface().stateWord & kInterfacePausedByPlayer);
}

TEST_F(ClockCameraActionsTest, TheTurnButtonSavesOnceATurnAndOnlyInAGameOfTurns) {
    TempFolder folder;
    ScopedUserFolderOverride userFolders(folder.path() / "docs", folder.path() / "settings");
    SetSaveFolder(folder.path() / "saves");
    const fs::path turnSave = folder.path() / "saves" / (std::string("TurnSave") + kSavedGameExtension);
    Simulation& sim = world().simulation;
    // The countdown expected once a turn starts.
    world().gameSetup.turnlength = 1440;
    HapObject* next = Button(0x474);

    sim.turnMode = 0;
    Click(next);
    EXPECT_FALSE(fs::exists(turnSave));
    EXPECT_FALSE(sim.flags & kSimTurnRunning);

    sim.turnMode = 1;
    // With a resume level of 0 the turn would have no speed to run at, which is the case that
    // falls back to 2.
    SetResumeSpeedLevel(sim, 0);
    Click(next);
    EXPECT_TRUE(fs::exists(turnSave));
    EXPECT_TRUE(sim.flags & kSimTurnRunning);
    EXPECT_EQ(sim.turnCountdown, 1440);
    EXPECT_EQ(sim.SpeedLevel(), 2) << "a game paused before the turn runs at 2";

    // With the file gone, a second save would be seen, and 700 differs from the full 1440, so a
    // restarted countdown would be seen too.
    fs::remove(turnSave);
    sim.turnCountdown = 700;
    Click(next);
    EXPECT_FALSE(fs::exists(turnSave)) << "a second press in the same turn saves nothing";
    EXPECT_EQ(sim.turnCountdown, 700);
    // This setting is not tied to a local object, so it is cleared by hand before the temporary
    // folder goes.
    SetSaveFolder({});
}

// ---- Zoom and tilt ----

TEST_F(ClockCameraActionsTest, TheZoomButtonsSetTheGlideTargetWithinTheLimits) {
    MapView& view = TheMapView();
    view.zoomMin = 0.5f;
    view.zoomMax = 3.0f;
    // 0x479 and 0x47B step by 0.1, 0x47A and 0x47C go to the limits and 0x487 goes to 1.0. The
    // last two rows meet the limits: 2.95 + 0.1 is held at 3.0, and 0.55 - 0.1 at 0.5.
    const struct {
        std::int32_t code;
        float zoom;
        float target;
    } rows[] = {{0x479, 1.25f, 1.25f + 0.1f}, {0x47B, 1.25f, 1.25f - 0.1f}, {0x47A, 1.25f, 3.0f},
                {0x47C, 1.25f, 0.5f},         {0x487, 2.5f, 1.0f},          {0x479, 2.95f, 3.0f},
                {0x47B, 0.55f, 0.5f}};
    for (const auto& row : rows) {
        MapView::zoom.store(row.zoom);
        view.zoomTarget = 2.0f;  // a glide under way: the step starts from the current zoom
        Click(Button(row.code));
        EXPECT_FLOAT_EQ(view.zoomTarget, row.target) << std::hex << row.code << " from " << row.zoom;
    }
}

TEST_F(ClockCameraActionsTest, TheTiltStepsFiveDegreesWithin0To85) {
    float& tilt = TheMapView().tilt;
    // Steps that would overshoot are cut short: 83 + 5 stops at 85 and 3 - 5 at 0. Whole degrees
    // are exact in a float, so plain equality will do.
    const struct {
        std::int32_t code;
        float from;
        float to;
    } rows[] = {{0x480, 83.0f, 85.0f}, {0x480, 85.0f, 85.0f}, {0x480, 40.0f, 45.0f},
                {0x47F, 3.0f, 0.0f},   {0x47F, 0.0f, 0.0f},   {0x47F, 40.0f, 35.0f}};
    for (const auto& row : rows) {
        tilt = row.from;
        Click(Button(row.code));
        EXPECT_EQ(tilt, row.to) << std::hex << row.code << " from " << row.from;
    }
}

// ---- Camera jumps ----

TEST_F(ClockCameraActionsTest, TheSelectionAndNewsJumps) {
    Simulation& sim = world().simulation;
    // No selection: 0x47D leaves the camera.
    MarkOrigin();
    Click(Button(0x47D));
    EXPECT_EQ(Origin().first, -12345.0f);

    sim.SelectHex(5, 7);
    for (std::int32_t code : {0x47D, 0x47E}) {  // without a news location 0x47E centres on the selection
        MarkOrigin();
        Click(Button(code));
        EXPECT_EQ(Origin(), OriginCentredOn(Packed(5, 7))) << code;
        EXPECT_EQ(sim.selectedHex, HexCoord(5, 7)) << code;
    }

    // The selection is still (5, 7) here, so landing on (12, 3) shows that the news location wins
    // over it and becomes the new selection. The loop above has to run before this is set.
    sim.lastNewsHex = Packed(12, 3);
    MarkOrigin();
    Click(Button(0x47E));
    EXPECT_EQ(sim.selectedHex, HexCoord(12, 3));
    EXPECT_EQ(Origin(), OriginCentredOn(Packed(12, 3)));
}

TEST_F(ClockCameraActionsTest, TheCapitalJumpSelectsAndCentresThePendingCapital) {
    Region& local = *world().localRegion;
    // Coordinates (0, 0) stand for having no capital.
    local.pendingState.capitalx = 0;
    local.pendingState.capitaly = 0;
    MarkOrigin();
    Click(Button(0x486));
    EXPECT_EQ(Origin().first, -12345.0f) << "no capital, no jump";

    local.pendingState.capitalx = 9;
    local.pendingState.capitaly = 14;
    // No new sentinel is needed, since the click before left the old one in place.
    Click(Button(0x486));
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(9, 14));
    EXPECT_EQ(Origin(), OriginCentredOn(Packed(9, 14)));
}

TEST_F(ClockCameraActionsTest, TheUnitJumpGoesToItsDestinationOrItsOwnHex) {
    NamedClass(1, "Rifles", 1, 1);
    Unit* unit = ListedUnit(1);  // at (4, 6)
    // The panel holds an interface word for the unit, not a pointer, and 0 means no unit.
    TheInterface().panelUnit = UnitInterfaceWord(unit);
    HapObject* jump = Button(0x3BF, 8);  // the unit operand from the panel's unit

    Click(jump);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(4, 6));
    EXPECT_EQ(Origin(), OriginCentredOn(Packed(4, 6)));

    // A pending destination takes precedence over the hex the unit stands on. The same button
    // serves throughout, as its operand is looked up at each click.
    unit->pendingOrder.destination = HexCoord(11, 2);
    Click(jump);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(11, 2));
    EXPECT_EQ(Origin(), OriginCentredOn(Packed(11, 2)));

    TheInterface().panelUnit = 0;
    MarkOrigin();
    Click(jump);
    EXPECT_EQ(Origin().first, -12345.0f) << "no unit, no jump";
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(11, 2));
}

}  // namespace
}  // namespace vt::test
