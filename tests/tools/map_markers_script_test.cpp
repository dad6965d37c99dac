// The map's markers and jumps played by clicks on the demo game without a display
// (tests/screens/scripts/map_markers_jumps.txt): a marker is set on a selected hex from the land
// department's marker button, and the map jumps to the scenario's event hex and to a theatre. The
// shots are kept in the build folder and sampled.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ai/hotspot.h"
#include "demo_launch.h"
#include "input_script.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/temp_folder.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

// What the World and the interface held when a shot was taken.
struct Moment {
    HexCoord selectedHex;
    std::vector<HexCoord> markers;  // the local region's live markers, head to tail
    std::int32_t selectedTheatre = 0;
};

TEST(MapMarkersScriptTest, AMarkerIsSetOnTheSelectedHexAndTheMapJumpsToTheEventHexAndATheatre) {
    test::TempFolder folder;
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    ASSERT_EQ(RunWholeDays(1), 0);
    TheOptions().SetDefaults();
    World& world = TheWorld();
    ASSERT_EQ(world.simulation.localSlot, 1);
    // The demo's event hex is set from the first day; the western theatre has its reference hex.
    ASSERT_EQ(world.simulation.eventHighlightHex, HexCoord(20, 20).Packed());
    const TheatreRefHex western = world.theatres[1].refHex;

    std::map<std::string, Moment> at;
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.SetDayRunner(RunScriptDays);
        run.EnterGame(MapRenderRequest{});
        run.DrawFrame();
        std::vector<ScriptStep> chunk;
        for (const ScriptStep& step : Script("map_markers_jumps.txt")) {
            chunk.push_back(step);
            if (step.action != ScriptAction::kShot) continue;
            std::string error;
            ASSERT_TRUE(run.PlayScript(chunk, folder.path(), error)) << step.text << ": " << error;
            chunk.clear();
            Moment& m = at[step.text];
            m.selectedHex = world.simulation.selectedHex;
            {
                std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
                for (const Hotspot* h : world.hotspotLists[1])
                    if (h->ownerSlot == 1) m.markers.push_back(h->hex);
            }
            m.selectedTheatre = TheInterface().selectedTheatre;
        }
    }
    ASSERT_EQ(at.size(), 4u);
    // The shots, kept in the build folder whatever the checks find.
    const RgbaImage pageShot = Shot(folder.path() / "markers-page.png");
    const RgbaImage markShot = Shot(folder.path() / "marker-set.png");
    const RgbaImage eventShot = Shot(folder.path() / "event-hex.png");
    const RgbaImage theatreShot = Shot(folder.path() / "theatre-jump.png");
    const Moment& page = at["markers-page.png"];
    const Moment& marked = at["marker-set.png"];
    const Moment& eventHex = at["event-hex.png"];
    const Moment& theatre = at["theatre-jump.png"];

    // The marker stands on the hex selected before the button was clicked, at the list's end.
    ASSERT_FALSE(page.selectedHex == HexCoord());
    EXPECT_EQ(marked.markers.size(), page.markers.size() + 1);
    ASSERT_FALSE(marked.markers.empty());
    EXPECT_EQ(marked.markers.back(), page.selectedHex);

    EXPECT_EQ(eventHex.selectedHex, HexCoord(20, 20));
    EXPECT_EQ(theatre.selectedTheatre, 1);
    EXPECT_EQ(theatre.selectedHex, HexCoord(std::uint16_t(western.x), std::uint16_t(western.y)));

    // In the shots: the marker drawn on the map, and the map moved by each jump.
    auto changedIn = [](const RgbaImage& a, const RgbaImage& b, std::int32_t x0, std::int32_t x1, std::int32_t y0,
                        std::int32_t y1) {
        int n = 0;
        for (std::int32_t y = y0; y < y1; y += 6)
            for (std::int32_t x = x0; x < x1; x += 6) n += Differing(a, b, x, y, 2);
        return n;
    };
    EXPECT_GT(changedIn(pageShot, markShot, 270, 330, 530, 590), 0) << "the marker at the selected hex";
    EXPECT_GT(changedIn(markShot, eventShot, 20, 580, 200, 400), 0) << "the map at the event hex";
    EXPECT_GT(changedIn(eventShot, theatreShot, 20, 580, 200, 400), 0) << "the map at the theatre";

    TheOptions().SetDefaults();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
