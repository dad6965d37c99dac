// The treasury's controls played by clicks on the demo game without a display
// (tests/screens/scripts/budget_controls.txt): a tax rate raised by its button and the military
// operations slider dragged show their new figures and budget totals at once, from the pending
// copy, while the confirmed copy keeps the old values until the commands execute; a day later both
// copies agree. The salaries, the overall tax rate (its button and its slider), the chosen tax
// category's slider, a bond and the figures' period follow. The shots are kept in the build folder
// and sampled.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "input_script.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/temp_folder.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

constexpr int kTaxPagePanel = 30;  // the panel selection of the tax page below the rates

// What the script's objects showed when a shot was taken, and the copies' values then.
struct Moment {
    std::map<std::string, std::string> texts;  // shown text by object name
    float pendingTax = 0.0f, confirmedTax = 0.0f;
    float pendingOperations = 0.0f, confirmedOperations = 0.0f;
    float salaries = 0.0f, overallTax = 0.0f, figureScale = 0.0f;
    float taxRates[8] = {};
    bool bondIssued = false;
    std::int32_t taxPage = 0;  // the tax category the page below the rates shows
};

// The texts of the treasury pages' shown figures, read from the objects the panel shows.
std::map<std::string, std::string> ShownFigures() {
    std::map<std::string, std::string> out;
    for (const char* page : {"TRE2_1", "TRE2_2"}) {
        HapScreen* screen = FindInRegistry(page);
        if (!screen || !screen->root) continue;
        for (const char* name : {"TRETAX0V", "TRETOTIN278", "TRETOTOUT278", "TREOPSV", "TRETOTIN300", "TRETOTOUT300"})
            if (HapObject* o = screen->root->FindByName(name, -1)) out[name] = StrGet(o->text.teText);
    }
    return out;
}

TEST(BudgetControlsScriptTest, TaxAndOperationsChangesShowAtOnceAndExecuteAtTheirMinute) {
    test::TempFolder folder;
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    TheOptions().SetDefaults();
    World& world = TheWorld();
    Region& local = *world.localRegion;
    // The first tax rate has room for one raise.
    ASSERT_LT(local.pendingState.taxRates[0] + 0.01f, kTaxRateCaps[0]);
    const float taxBefore = local.pendingState.taxRates[0];
    const float operationsBefore = local.pendingState.milspendmaint;

    std::map<std::string, Moment> at;
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.SetDayRunner(RunScriptDays);
        run.EnterGame(MapRenderRequest{});
        run.DrawFrame();
        // The script played shot by shot: what the World and the panel hold is read at each shot.
        std::vector<ScriptStep> chunk;
        for (const ScriptStep& step : Script("budget_controls.txt")) {
            chunk.push_back(step);
            if (step.action != ScriptAction::kShot) continue;
            std::string error;
            ASSERT_TRUE(run.PlayScript(chunk, folder.path(), error)) << step.text << ": " << error;
            chunk.clear();
            Moment& m = at[step.text];
            m.texts = ShownFigures();
            m.pendingTax = local.pendingState.taxRates[0];
            m.confirmedTax = local.confirmedState.taxRates[0];
            m.pendingOperations = local.pendingState.milspendmaint;
            m.confirmedOperations = local.confirmedState.milspendmaint;
            m.salaries = local.pendingState.milspendsalary;
            m.overallTax = GetOverallTaxRate(local, false);
            std::copy(std::begin(local.pendingState.taxRates), std::end(local.pendingState.taxRates), m.taxRates);
            m.figureScale = TheInterface().figureScale;
            m.bondIssued = (local.pendingState.stateFlags & kStateBondIssued) != 0;
            m.taxPage = TheInterface().panelSelection[kTaxPagePanel];
        }
    }
    ASSERT_EQ(at.size(), 15u);
    const Moment& taxes = at["budget-taxes.png"];
    const Moment& raised = at["budget-tax-raised.png"];
    const Moment& spending = at["budget-spending.png"];
    const Moment& dragged = at["budget-operations.png"];
    const Moment& nextDay = at["budget-next-day.png"];

    // The raise: the pending rate at once, the shown rate and the yearly income with it; the
    // confirmed rate waits for the command's minute.
    EXPECT_EQ(raised.pendingTax, taxBefore + 0.01f);
    EXPECT_EQ(raised.confirmedTax, taxes.confirmedTax);
    EXPECT_NE(raised.texts.at("TRETAX0V"), taxes.texts.at("TRETAX0V"));
    EXPECT_NE(raised.texts.at("TRETOTIN278"), taxes.texts.at("TRETOTIN278"));

    // The drag: the operations rate and the yearly expenses at once; the confirmed rate waits.
    EXPECT_NE(dragged.pendingOperations, operationsBefore);
    EXPECT_GT(dragged.pendingOperations, 0.0f);
    EXPECT_LE(dragged.pendingOperations, 2.0f);
    EXPECT_EQ(dragged.confirmedOperations, spending.confirmedOperations);
    EXPECT_NE(dragged.texts.at("TREOPSV"), spending.texts.at("TREOPSV"));
    EXPECT_NE(dragged.texts.at("TRETOTOUT300"), spending.texts.at("TRETOTOUT300"));

    // A day on, both commands have executed: the confirmed copy holds what the player chose.
    EXPECT_EQ(nextDay.confirmedTax, raised.pendingTax);
    EXPECT_EQ(nextDay.confirmedOperations, dragged.pendingOperations);

    // In the shots, the rate beside the raise button and the totals under the sliders changed.
    const RgbaImage before = Shot(folder.path() / "budget-taxes.png");
    const RgbaImage after = Shot(folder.path() / "budget-tax-raised.png");
    // The page's origin on the screen: the panel at (596, 80), its pages 60 lower.
    constexpr std::int32_t kPageX = 596, kPageY = 140;
    auto changedAlong = [](const RgbaImage& a, const RgbaImage& b, std::int32_t x0, std::int32_t x1, std::int32_t y) {
        int n = 0;
        for (std::int32_t x = x0; x < x1; x += 6) n += Differing(a, b, x, y, 3);
        return n;
    };
    EXPECT_GT(changedAlong(before, after, kPageX + 150, kPageX + 250, kPageY + 56 + 10), 0) << "the shown rate";
    EXPECT_GT(changedAlong(before, after, kPageX + 150, kPageX + 410, kPageY + 278 + 8), 0) << "the yearly income";
    const RgbaImage spendingShot = Shot(folder.path() / "budget-spending.png");
    const RgbaImage draggedShot = Shot(folder.path() / "budget-operations.png");
    EXPECT_GT(changedAlong(spendingShot, draggedShot, kPageX + 8, kPageX + 412, kPageY + 289), 0) << "the slider";
    EXPECT_GT(changedAlong(spendingShot, draggedShot, kPageX + 150, kPageX + 410, kPageY + 300 + 20 + 8), 0)
        << "the yearly expenses";
    Shot(folder.path() / "budget-next-day.png");

    // The salaries: a raise by their step, then the slider's place (two thirds along a range of 2).
    EXPECT_FLOAT_EQ(at["budget-salaries-raised.png"].salaries, nextDay.salaries + 0.02f);
    EXPECT_NEAR(at["budget-salaries-slid.png"].salaries, 2.0f * (900 - 604) / 404.0f, 0.1f);
    // The overall rate: its raise, then its slider a quarter along, which scales every category
    // (not the first alone); the chosen category's slider on the page below sets that category.
    const Moment& overallRaised = at["budget-overall-raised.png"];
    const Moment& overallSlid = at["budget-overall-slid.png"];
    const Moment& categorySlid = at["budget-overall-page.png"];
    EXPECT_GT(overallRaised.overallTax, at["budget-taxes-again.png"].overallTax);
    EXPECT_NEAR(overallSlid.overallTax, (700 - 604) / 404.0f, 0.03f);
    for (int i = 0; i < 4; ++i) EXPECT_LT(overallSlid.taxRates[i], overallRaised.taxRates[i]) << "category " << i;
    EXPECT_NEAR(categorySlid.taxRates[0], kTaxRateCaps[0] * (900 - 612) / 392.0f, 0.03f);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(categorySlid.taxRates[i], overallSlid.taxRates[i]) << "category " << i;
    // A row's label chooses the category of that page.
    EXPECT_EQ(categorySlid.taxPage, 0);
    EXPECT_EQ(at["budget-tax-page.png"].taxPage, 1);
    // The bond asked for, and the money figures turned to the other period.
    EXPECT_FALSE(at["budget-bonds.png"].bondIssued);
    EXPECT_TRUE(at["budget-bond-daily.png"].bondIssued);
    EXPECT_NE(at["budget-bond-daily.png"].figureScale, at["budget-bonds.png"].figureScale);

    TheOptions().SetDefaults();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
