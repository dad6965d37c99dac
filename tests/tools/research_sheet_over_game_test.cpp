// The code sheet of the research and technology codes opened over the demo game after 30 days: a
// Tech the local player lacks is queued through the research commands on day 29 and chosen as the
// panels' Tech, and the sheet's texts (the Tech's name, status, year, opinion word and effect, the
// project's days left and status, the tech level and a research cost) are compared with the
// World; then a script shows the tech level gauge's tool-tip and runs a day, and the texts are
// compared with the World again. The shots stay in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "gui/text.h"
#include "map_render.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screen_run.h"
#include "screens/display/code_sheet.h"
#include "screens/display/research_code_support.h"
#include "screens/interface_state.h"
#include "screens/lists/value_format.h"
#include "screens/research_status.h"
#include "screens/value_accessors.h"
#include "sheet_over_demo.h"
#include "shell/options.h"
#include "shown_texts.h"
#include "sim_runner.h"
#include "world/float_convert.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// Context byte 1 = 21: the id is the panels' Tech, and the project is that Tech's in the list.
constexpr std::int32_t kPanelTech = 21;

test::SheetCase Case(const char* label, std::int32_t code, std::int32_t udef, std::int32_t datafmt,
                     std::int32_t byte1 = kPanelTech, std::int32_t type = kHapTypeString) {
    test::SheetCase c{label, {}};
    c.fields.type = type;
    c.fields.data = code;
    c.fields.udef = udef;
    c.fields.datafmt = datafmt;
    c.fields.xc[1] = byte1;
    return c;
}

// What a sheet object (31 characters) of format `datafmt` shows for the value or text.
std::string Formatted(std::int32_t datafmt, std::int32_t intValue, float floatValue = kDisplayNoFloat,
                      const char* text = nullptr) {
    auto* scratch = static_cast<OBSTRING*>(CreateHapObject(kHapTypeString));
    scratch->obDatafmt = datafmt;
    scratch->ResizeTextBuffer(31);
    ShowValueByDatafmt(scratch, intValue, floatValue, text, true);
    std::string shown = StrGet(scratch->text.teText);
    delete scratch;
    return shown;
}

// A Tech the region lacks whose prerequisites it knows, 0 when none.
std::int32_t ResearchableTech(const World& world, const Region& region) {
    for (std::int32_t t = 1; t < world.simulation.techCount && t < kTechCount; ++t) {
        const Tech* tech = DefinedTechAt(world, t);
        if (!tech || tech->knownBy.Has(region.slotIndex)) continue;
        bool ready = true;
        for (std::int16_t p : tech->prerequisites) {
            const Tech* prerequisite = DefinedTechAt(world, p);
            ready = ready && (!prerequisite || prerequisite->knownBy.Has(region.slotIndex));
        }
        if (ready) return t;
    }
    return 0;
}

TEST(ResearchSheetOverGame, TheSheetShowsTheTechAndItsProjectATipAndTheNextDay) {
    const std::vector<test::SheetCase> cases = {
        Case("tech", 416, 0, 0),
        Case("status", 421, 0, 0),
        Case("year", 417, 0, 0),
        Case("reception", 1639, 0, 0),
        Case("effect", 1641, 0, 0),
        Case("days left", 484, 0, 14),
        Case("project status", 508, 0, 0),
        Case("days at pace", 485, 0, 10),
        Case("tech level", 405, 0, 0, 0),
        Case("research cost", 455, 1, 14, 0),
        Case("name", 2312, 0, 0),
        Case("level gauge", 412, 0, 0, 0, kHapTypeSlideBar),
    };
    // The sheet over 29 days; the research command queues the Tech, and the 30th day makes its project.
    SheetOverDemo sheet(cases, 29);
    ASSERT_TRUE(sheet.Launched());
    World& world = TheWorld();
    Region* local = world.localRegion;
    ASSERT_NE(local, nullptr);
    const std::int32_t t = ResearchableTech(world, *local);
    ASSERT_NE(t, 0) << "the demo leaves the player a Tech to research";
    local->QueueResearch(std::uint32_t(t), ResearchProject::kTech);
    ASSERT_EQ(RunWholeDays(1), 0);
    ASSERT_NE(FindSharedProject(world, local->slotIndex, ResearchProject::kTech, t), nullptr)
        << "the research command made the project";
    const Tech& tech = world.techs[t];
    TheOptions().SetDefaults();
    {
        ScreenRun& run = sheet.Enter(MapRenderRequest{});
        ASSERT_TRUE(run) << run.Error();
        TheInterface().panelTech = t;
        ASSERT_TRUE(sheet.OpenAndShoot("research-sheet.png"));
        std::string error;
        const fs::path folder = sheet.data.Path();

        const auto expectWorld = [&](const ShownTexts& shown, const char* when) {
            SCOPED_TRACE(when);
            ASSERT_EQ(shown.order.size(), cases.size());
            const ResearchProject* project = FindSharedProject(world, local->slotIndex, ResearchProject::kTech, t);
            ASSERT_NE(project, nullptr);
            const float pace = ResearchFigureIfSet(*local);
            const float left = ProjectRemainingDays(*project);
            const std::string name = StrGet(tech.name);
            const std::string effect = tech.FormatEffect(0);
            const std::pair<const char*, std::string> expected[] = {
                {"CASE0", name},
                {"CASE1", LocalizedTextOrEmpty("techstatus", GetResearchItemStatus(nullptr, t, ResearchProject::kTech))},
                {"CASE2", Formatted(0, tech.introYear + 1900)},
                {"CASE3", LocalizedTextOrEmpty("publicopinion", OpinionWordOfFactor(tech.factors[0]))},
                {"CASE4", Formatted(0, kDisplayNoInt, kDisplayNoFloat, effect.c_str())},
                {"CASE5", Formatted(14, kDisplayNoInt, left)},
                {"CASE6", LocalizedTextOrEmpty("techstatus", GetResearchItemStatus(project, 0, 0))},
                {"CASE7", pace > 0.0f ? Formatted(10, kDisplayNoInt, left / pace) : "--"},
                {"CASE8", Formatted(0, TruncateToInt32(local->techlevel))},
                {"CASE9", Formatted(14, kDisplayNoInt,
                                    local->researchCostBases[1] * local->pendingState.researchSpending[1] /
                                        TheInterface().figureScale)},
                {"CASE10", name},
            };
            for (const auto& [object, text] : expected) {
                const ShownText* found = shown.Find(object);
                ASSERT_NE(found, nullptr) << object;
                EXPECT_TRUE(found->shown) << object;
                EXPECT_EQ(found->text, text) << object;
            }
            char tip[kMoneyTextSize];
            const std::int32_t h = TruncateToInt32(local->techlevel * 100.0f) % 100;
            EXPECT_EQ(shown.Find("CASE11")->toolTip, FormatMoney(tip, false, 0, nullptr, false, " %", false, false, h));
        };
        ASSERT_TRUE(run.WriteTexts(folder / "before.txt", error)) << error;
        const ShownTexts before = ReadShownTexts(folder / "before.txt");
        expectWorld(before, "after 30 days");
        EXPECT_FALSE(before.Find("CASE0")->text.empty());
        EXPECT_FALSE(before.Find("CASE1")->text.empty()) << "the demo's status words";
        EXPECT_FALSE(before.Find("CASE3")->text.empty()) << "the demo's opinion words";

        // The pointer on the tech level gauge shows its tool-tip; a day later the project moved on.
        const std::string toGauge = sheet.MoveTo("CASE11");
        ASSERT_FALSE(toGauge.empty());
        const float leftBefore = ProjectRemainingDays(*FindSharedProject(world, local->slotIndex, ResearchProject::kTech, t));
        ASSERT_TRUE(sheet.Play(toGauge + "frames 15\nshot research-tip.png\ndays 1\nframes 15\n"
                                         "shot research-day.png\ntexts after.txt\n",
                               error))
            << error;
        Shot(folder / "research-tip.png");
        Shot(folder / "research-day.png");
        const ShownTexts after = ReadShownTexts(folder / "after.txt");
        expectWorld(after, "a day later");
        const float leftAfter = ProjectRemainingDays(*FindSharedProject(world, local->slotIndex, ResearchProject::kTech, t));
        ASSERT_NE(leftAfter, leftBefore) << "the project was researched the day";
        EXPECT_NE(after.Find("CASE5")->text, before.Find("CASE5")->text) << "the days left followed the day";
        TheInterface().panelTech = 0;
    }
}

}  // namespace
}  // namespace vt::sim_tool
