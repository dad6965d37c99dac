// The production and research pages played by clicks on the demo game without a display
// (tests/screens/scripts/production_pages.txt, research_pages.txt): each slider starts at the
// setting its action changes and a click on it posts that setting, the steps and switches post
// theirs, the lists choose what the pages show, and a day later the confirmed copy holds what the
// player chose. The shots are kept in the build folder; the window tests play the same scripts
// through the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/slider.h"
#include "map_render.h"
#include "platform/temp_folder.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "world/localized_text.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

constexpr std::uint32_t kFirstBuildSwitch = 0x100;  // bit 8 of the state flags: land units
constexpr std::int32_t kTechnologyTab = 5;

// The object `name` of the shown layout `layout`, or null.
HapObject* Shown(const char* layout, const char* name) {
    HapScreen* screen = FindInRegistry(layout);
    if (!screen || !screen->root || !screen->root->parent) return nullptr;
    return screen->root->FindByName(name, -1);
}

std::string TextOf(const char* layout, const char* name) {
    HapObject* o = Shown(layout, name);
    EXPECT_NE(o, nullptr) << layout << "/" << name << " is not shown";
    return o ? StrGet(o->text.teText) : std::string();
}

// The value a slider stands at, in the units of its action.
float SliderValue(const char* layout, const char* name) {
    auto* slider = static_cast<OBSLIDEBAR*>(Shown(layout, name));
    EXPECT_NE(slider, nullptr) << layout << "/" << name << " is not shown";
    return slider ? slider->GetValueFloat() : -1.0f;
}

// A slider's value against the setting it shows: the position keeps a float's precision of its
// range.
::testing::AssertionResult StandsAt(float slider, float setting) {
    if (std::fabs(slider - setting) <= 1e-4f * std::max(1.0f, std::fabs(setting))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the slider stands at " << slider << ", the setting is " << setting;
}

// A script played shot by shot on the demo game: `check` runs after each shot with its name.
template <typename Check>
void PlayByShots(const char* script, Check check) {
    test::TempFolder folder;
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.SetDayRunner(RunScriptDays);
    run.EnterGame(MapRenderRequest{});
    run.DrawFrame();
    std::vector<ScriptStep> chunk;
    for (const ScriptStep& step : Script(script)) {
        chunk.push_back(step);
        if (step.action != ScriptAction::kShot) continue;
        std::string error;
        ASSERT_TRUE(run.PlayScript(chunk, folder.path(), error)) << step.text << ": " << error;
        chunk.clear();
        Shot(folder.path() / step.text);
        SCOPED_TRACE(step.text);
        check(step.text);
    }
}

class EconomyPagesScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo_.outcome.ok) << demo_.outcome.error;
        TheOptions().SetDefaults();
    }
    void TearDown() override {
        TheOptions().SetDefaults();
        SetGameUiMode(kGameUiMenus);
        // The pages' choices (product, technology, research panel page, sub-tabs) stay with this
        // game: the next test's game starts from a clear interface, as a game ends.
        TheInterface().Clear();
    }
    DemoLaunch demo_;
};

TEST_F(EconomyPagesScriptTest, ProductionSlidersStepsListsAndBuildSwitches) {
    Region& local = *TheWorld().localRegion;
    const InterfaceState& ui = TheInterface();
    const ProductTradeSettings start = local.pendingState.productSettings[0];
    float shareAfterSlider = 0.0f;
    PlayByShots("production_pages.txt", [&](const std::string& shot) {
        const ProductTradeSettings& grain = local.pendingState.productSettings[0];
        if (shot == "pro-trade.png") {
            // Each slider stands at the setting its action posts (product 0 is chosen).
            EXPECT_EQ(ui.selectedProductionItem, 0);
            EXPECT_TRUE(StandsAt(SliderValue("PRO2_1", "PROSL0"), start.exportShare));
            EXPECT_TRUE(StandsAt(SliderValue("PRO2_1", "PROSL1"), start.maxImportPrice));
            EXPECT_TRUE(StandsAt(SliderValue("PRO2_1", "PROSL2"), start.priceFactor));
            EXPECT_TRUE(StandsAt(SliderValue("PRO2_1", "PROSL3"), start.productionLevel));
            EXPECT_EQ(TextOf("PRO2_1", "PRONAME"), LocalizedText("products", 0));
            EXPECT_NE(TextOf("PRO2_4A1", "PRO2_4A1V2"), "") << "the margin";
            EXPECT_NE(TextOf("PRO2_4A1", "PRO2_4A1V2"), "0") << "the margin is a share";
        } else if (shot == "pro-sliders.png") {
            // The sale share and production sliders at their middles: the pending copy at once,
            // the other settings untouched.
            EXPECT_NEAR(grain.exportShare, 0.5f, 0.1f);
            EXPECT_NEAR(grain.productionLevel, 0.5f, 0.1f);
            EXPECT_EQ(grain.maxImportPrice, start.maxImportPrice);
            EXPECT_EQ(grain.priceFactor, start.priceFactor);
            EXPECT_EQ(local.confirmedState.productSettings[0].exportShare, start.exportShare);
            shareAfterSlider = grain.exportShare;
        } else if (shot == "pro-share-raised.png") {
            EXPECT_FLOAT_EQ(grain.exportShare, shareAfterSlider + 0.01f) << "the selling page's raise";
        } else if (shot == "pro-product.png") {
            // The list's second row chose its product (the list ranks them by the day's figures);
            // the page names it.
            HapObject* list = Shown("PRO2_1", "PROLIST");
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(ui.selectedProductionItem, list->GetValue());
            EXPECT_EQ(TextOf("PRO2_1", "PRONAME"), LocalizedText("products", ui.selectedProductionItem));
        } else if (shot == "pro-automation.png") {
            EXPECT_EQ(local.pendingState.stateFlags & kFirstBuildSwitch, 0u);
            HapObject* box = Shown("PRO2_2", "PROAUTO0");
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->IsHidden()) << "a switch that is off stays on the page";
            EXPECT_TRUE(Shown("PRO2_2", "PROAUTOON0")->IsHidden());
        } else if (shot == "pro-switch.png") {
            EXPECT_NE(local.pendingState.stateFlags & kFirstBuildSwitch, 0u);
            EXPECT_EQ(local.confirmedState.stateFlags & kFirstBuildSwitch, 0u);
            EXPECT_FALSE(Shown("PRO2_2", "PROAUTOON0")->IsHidden()) << "the switch shows it is on";
        } else if (shot == "pro-day.png") {
            EXPECT_NE(local.confirmedState.stateFlags & kFirstBuildSwitch, 0u);
        }
    });
}

// The local region's research projects as (kind, item) pairs; `confirmed` only those of the
// confirmed copy.
std::vector<std::pair<std::uint8_t, std::int32_t>> LocalProjects(bool confirmed) {
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> lists(world.Lock(WorldLock::ResearchLists));
    std::vector<std::pair<std::uint8_t, std::int32_t>> out;
    for (const ResearchProject* p = world.researchLists[world.simulation.localSlot].Head(); p;
         p = IntrusiveList<ResearchProject>::Next(p))
        if (!confirmed || !p->IsPendingOnly()) out.emplace_back(p->kind, p->item);
    return out;
}

TEST_F(EconomyPagesScriptTest, ResearchBudgetsTabListsTechnologyPopupAndQueues) {
    Region& local = *TheWorld().localRegion;
    const InterfaceState& ui = TheInterface();
    const World& world = TheWorld();
    float rates[3] = {};
    std::copy(std::begin(local.pendingState.researchSpending), std::end(local.pendingState.researchSpending), rates);
    std::int32_t chosen = 0;
    PlayByShots("research_pages.txt", [&](const std::string& shot) {
        const float* pending = local.pendingState.researchSpending;
        if (shot == "res-spending.png") {
            // The budget sliders stand at the rates, not at their ends.
            for (int i = 0; i < 3; ++i) {
                const std::string name = "RESSL" + std::to_string(i);
                EXPECT_TRUE(StandsAt(SliderValue("RES2_1", name.c_str()), rates[i])) << name;
            }
            EXPECT_TRUE(LocalProjects(false).empty());
        } else if (shot == "res-budgets.png") {
            EXPECT_FLOAT_EQ(pending[0], rates[0] + 0.02f) << "the basic budget's raise";
            EXPECT_NEAR(pending[1], 0.74f, 0.05f) << "the applied budget's slider three quarters along";
            EXPECT_EQ(pending[2], rates[2]);
        } else if (shot == "res-tab.png") {
            EXPECT_EQ(ui.researchPage, kTechnologyTab);
        } else if (shot == "res-tab-queued.png") {
            // The tab's list row and its button: a technology the region does not know, queued.
            const auto projects = LocalProjects(false);
            ASSERT_EQ(projects.size(), 1u);
            EXPECT_EQ(projects[0].first, ResearchProject::kTech);
            EXPECT_FALSE(world.techs[projects[0].second].knownBy.Has(world.simulation.localSlot));
        } else if (shot == "res-tech-chosen.png") {
            // The list's row chose the technology the page shows: its name, year and cost.
            chosen = ui.panelTech;
            ASSERT_GT(chosen, 0);
            ASSERT_LT(chosen, world.simulation.techCount);
            EXPECT_EQ(TextOf("RES2_2", "GRES1F0"), StrGet(world.techs[chosen].name));
            EXPECT_NE(TextOf("RES2_2", "GRES1F1"), "") << "the year";
            EXPECT_NE(TextOf("RES2_2", "GRES1F2"), "") << "the cost";
            EXPECT_EQ(TextOf("RES2_2", "GRES1F3"), LocalizedText("techstatus", 0));
        } else if (shot == "res-popup.png") {
            EXPECT_EQ(TextOf("POP_RES", "PRESV0"), StrGet(world.techs[chosen].name));
            EXPECT_NE(TextOf("POP_RES", "PRESV8"), "") << "what the public thinks of it";
        } else if (shot == "res-queued.png") {
            const auto projects = LocalProjects(false);
            ASSERT_EQ(projects.size(), 2u);
            EXPECT_EQ(projects[1], std::make_pair(std::uint8_t(ResearchProject::kTech), chosen));
            EXPECT_EQ(Shown("POP_RES", "PRESV0"), nullptr) << "the pop-up closed";
        } else if (shot == "res-day.png") {
            EXPECT_EQ(LocalProjects(true).size(), 2u) << "both projects in the confirmed copy";
        }
    });
}

}  // namespace
}  // namespace vt::sim_tool
