// The cabinet and research controls seen without a display: on the demo game the player opens the
// cabinet view from the State department, opens the production department through the cabinet's
// button (with its sub-tab), chooses a technology in the research list and queues it, and a day
// later the project stands in the region's confirmed research list. The shots are kept and
// sampled; the interface's words and the world's research list are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "map_pixels.h"
#include "platform/temp_folder.h"
#include "regions/research.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

// The research panel's technology tab: its list queues technologies.
constexpr std::int32_t kTechnologyTab = 5;
// Points of the panel area the shots are sampled at.
constexpr std::int32_t kPanelX = 806, kCabinetY = 300, kProductionButtonY = 412;
constexpr std::int32_t kListTextX = 640, kListRowY = 368;

// The local region's research projects as (kind, item) pairs, in list order.
std::vector<std::pair<std::uint8_t, std::int32_t>> LocalProjects() {
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> lists(world.Lock(WorldLock::ResearchLists));
    std::vector<std::pair<std::uint8_t, std::int32_t>> out;
    for (const ResearchProject* p = world.researchLists[world.simulation.localSlot].Head(); p;
         p = IntrusiveList<ResearchProject>::Next(p))
        if (!p->IsPendingOnly()) out.emplace_back(p->kind, p->item);
    return out;
}

// The script played on a demo game of its own, with the checks after it.
void PlayCabinetAndResearch() {
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    TheOptions().SetDefaults();
    test::TempFolder folder;
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.SetDayRunner(RunScriptDays);
    run.EnterGame(MapRenderRequest{});
    run.DrawFrame();
    InterfaceState& ui = TheInterface();
    const std::uint32_t minute = TheWorld().simulation.minute;
    const std::vector<std::pair<std::uint8_t, std::int32_t>> before = LocalProjects();

    std::string error;
    std::vector<ScriptStep> steps = Script("cabinet_research.txt");
    ASSERT_TRUE(run.PlayScript(Until(steps, "production.png"), folder.path(), error)) << error;

    // The cabinet view filled the panel area in place of the State department's page.
    const RgbaImage state = Shot(folder.path() / "state.png");
    const RgbaImage cabinet = Shot(folder.path() / "cabinet.png");
    EXPECT_GT(Differing(state, cabinet, kPanelX, kCabinetY, 60), 0);
    EXPECT_EQ(ui.titleSwitch, 1) << "the cabinet view is open";

    // The cabinet's button opened the production department on its second sub-tab.
    const RgbaImage production = Shot(folder.path() / "production.png");
    EXPECT_GT(Differing(cabinet, production, kPanelX, kProductionButtonY, 40), 0);
    EXPECT_EQ(ui.currentDepartment, 1);
    EXPECT_EQ(ui.departmentSubTabs[1], 1);
    HapScreen* automation = FindInRegistry("PRO2_2");
    ASSERT_TRUE(automation && automation->root);
    EXPECT_NE(automation->root->parent, nullptr) << "the automation page is shown";
    ASSERT_TRUE(run.PlayScript(steps, folder.path(), error)) << error;
    EXPECT_EQ(ui.currentDepartment, 2) << "the research department";
    EXPECT_EQ(ui.researchPage, kTechnologyTab) << "the research panel's technologies tab, chosen by its button";

    // A technology was chosen in the list and queued: it leaves the list of what may be
    // researched next (the list is refilled without it).
    const RgbaImage research = Shot(folder.path() / "research.png");
    const RgbaImage queued = Shot(folder.path() / "queued.png");
    EXPECT_GT(Differing(research, queued, kListTextX, kListRowY, 8), 0) << "the first row names another technology";

    // A day later the project is the region's on every machine's copy: made by the confirmed
    // pass, as a technology the region did not know.
    Shot(folder.path() / "day.png");
    EXPECT_GT(TheWorld().simulation.minute, minute);
    std::vector<std::pair<std::uint8_t, std::int32_t>> added;
    for (const auto& project : LocalProjects())
        if (std::find(before.begin(), before.end(), project) == before.end()) added.push_back(project);
    ASSERT_EQ(added.size(), 1u) << "one project queued";
    EXPECT_EQ(added[0].first, ResearchProject::kTech) << "queued as a technology";
    const std::int32_t tech = added[0].second;
    ASSERT_GT(tech, 0);
    ASSERT_LT(tech, TheWorld().simulation.techCount);
    EXPECT_FALSE(TheWorld().techs[tech].knownBy.Has(TheWorld().simulation.localSlot));
}

TEST(CabinetResearchScriptTest, CabinetViewDepartmentButtonAndResearchQueueOnTheDemoGame) {
    PlayCabinetAndResearch();
    TheOptions().SetDefaults();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
