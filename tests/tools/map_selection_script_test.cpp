// The map selection played on the demo through the window procedure: a SHIFT click, a rubber
// band, a right-click order, a day of movement, a click on a stack and the hex box of a hovered hex.
// The test checks the selection, the commands posted, the open pop-up, the box's texts and a few
// pixels of the shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "input_script.h"
#include "map_pixels.h"
#include "screen_script_files.h"
#include "map_render.h"
#include "mapview/map_view.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "screen_run.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/command_queue.h"
#include "sim/game_command.h"
#include "sim_runner.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/localized_text.h"
#include "world/data_schema.h"
#include "world/section_file.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

std::set<std::uint32_t> SelectedIds(const IntrusiveList<SortItem>& list) {
    std::set<std::uint32_t> ids;
    for (const SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n))
        if (const Unit* u = ResolveUnitWord(n->item)) ids.insert(u->unitId);
    return ids;
}

std::uint32_t At(int x, int y) { return std::uint32_t(x) | (std::uint32_t(y) << 16); }

TEST(MapSelectionScriptTest, ClicksABandAndARightClickSelectAndOrderTheDemosUnits) {
    test::TempFolder folder;
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    ASSERT_EQ(RunWholeDays(1), 0);
    TheOptions().SetDefaults();
    ScreenRun run(1024, 768);
    ASSERT_TRUE(run) << run.Error();
    run.SetDayRunner([](std::int32_t days, std::string& error) {
        if (RunWholeDays(days) == 0) return true;
        error = "the days did not run";
        return false;
    });
    run.EnterGame(MapRenderRequest{});
    run.DrawFrame();
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    ASSERT_EQ(world.simulation.localSlot, 1);
    std::string error;
    ASSERT_TRUE(run.WriteShot(folder.path() / "map-select-start.png", error)) << error;

    // The units the band covers: every active own unit on (19, 18), (20, 19) and (20, 20).
    std::set<std::uint32_t> banded;
    Unit* lancers = nullptr;
    for (Unit* u : world.units) {
        if (u->ownerSlot != 1 || IsDestroyed(*u) || (u->unitFlags & kUnitFacility) || u->classId == 0) continue;
        if (u->pendingOrder.orderState & kOrderStateInactive) continue;
        const std::uint32_t at = u->PackedPosition();
        if (at == At(19, 18) || at == At(20, 19) || at == At(20, 20)) banded.insert(u->unitId);
        if (at == At(20, 19)) lancers = u;
    }
    ASSERT_NE(lancers, nullptr);
    ASSERT_GE(banded.size(), 3u);

    // The SHIFT click selects the lone unit; the band replaces it with the units it covers; the
    // right click orders them to (24, 19) and leaves nothing selected.
    std::vector<ScriptStep> steps = Script("map_select.txt");
    const auto order = std::find_if(steps.begin(), steps.end(), [](const ScriptStep& s) { return s.right; });
    ASSERT_NE(order, steps.end());
    const std::vector<ScriptStep> selecting(steps.begin(), order);
    const std::vector<ScriptStep> ordering(order, steps.end());
    ASSERT_TRUE(run.PlayScript(selecting, folder.path(), error)) << error;
    EXPECT_EQ(SelectedIds(ui.selectedUnits), banded);
    EXPECT_EQ(TheGameUi().selectionActive, 1);
    const std::int32_t queued = world.commandQueue.Count();
    ASSERT_TRUE(run.PlayScript(ordering, folder.path(), error)) << error;
    EXPECT_TRUE(ui.selectedUnits.IsEmpty());
    std::set<std::uint32_t> sent;
    for (CommandNode* n = world.commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
        const GameCommand& c = *n->command;
        if (c.code != CMD_SET_UNIT_MISSION) continue;
        sent.insert(c.args[0]);
        EXPECT_EQ(c.args[1], 1u) << "a move";
        EXPECT_EQ(c.regionSlot, 1);
        EXPECT_NE(c.position, 0u);
    }
    EXPECT_EQ(sent, banded);
    EXPECT_GT(world.commandQueue.Count(), queued);
    const HexCoord lancersFrom = HexCoord::FromPacked(lancers->PackedPosition());

    // With a hex selected, the pointer over another hex shows the hex box: its name, distance,
    // weather and ground.
    const HapScreen* game = FindInRegistry("GAM_ROOT");
    ASSERT_TRUE(game && game->root);
    HapObject* hexBox = game->root->FindByName("HEXBOX", -1);
    ASSERT_NE(hexBox, nullptr);
    // The box's words come from the language's word lists, which the demo launch leaves unread.
    const bool wordsRead = LocalizedListSize("weather") > 0;
    if (!wordsRead) {
        const std::string language = "Localize\\" + LanguageFolder() + "\\";
        SectionFile words("Variables", language.c_str(), ".INI", kSectionLocalize, 0);
    }
    ASSERT_GT(LocalizedListSize("weather"), 0);
    ASSERT_TRUE(run.PlayScript(Script("map_select_hex.txt"), folder.path(), error)) << error;
    RequestScreenRefresh();
    run.DrawFrame();
    ASSERT_TRUE(run.WriteShot(folder.path() / "map-select-hex.png", error)) << error;
    EXPECT_FALSE(world.simulation.selectedHex == HexCoord());
    EXPECT_TRUE(world.simulation.viewHex == HexCoord(24, 19));
    EXPECT_FALSE(hexBox->IsHidden());
    HapObject* name = hexBox->FindByName("HEXNAME", -1);
    HapObject* distance = hexBox->FindByName("HEXDIST", -1);
    HapObject* weather = hexBox->FindByName("HEXWEATHERWORD", -1);
    ASSERT_TRUE(name && distance && weather);
    EXPECT_STRNE(StrGet(name->text.teText), "");
    EXPECT_STRNE(StrGet(distance->text.teText), "");
    EXPECT_STRNE(StrGet(distance->text.teText), "0");
    EXPECT_STRNE(StrGet(weather->text.teText), "");

    const RgbaImage hexShot = Shot(folder.path() / "map-select-hex.png");
    Rect at{};
    hexBox->GetScreenRect(at);
    const RgbaImage before = Shot(folder.path() / "map-select-start.png");
    std::int32_t boxChanged = 0;
    for (std::int32_t y = at.y0 + 4; y < at.y1 - 4; y += 6)
        for (std::int32_t x = at.x0 + 4; x < at.x1 - 4; x += 6) boxChanged += Differing(before, hexShot, x, y, 0);
    EXPECT_GT(boxChanged, 40) << "the hex box drawn over the map";
    // The texts and the weather symbol stand out from the box's own fill.
    const std::uint8_t* fill = hexShot.PixelAt(std::uint32_t(at.x1 - 8), std::uint32_t(at.y0 + 40));
    const auto inked = [&](const HapObject* o) {
        Rect r{};
        const_cast<HapObject*>(o)->GetScreenRect(r);
        int n = 0;
        for (std::int32_t y = r.y0; y < r.y1; ++y)
            for (std::int32_t x = r.x0; x < r.x1; ++x) {
                const std::uint8_t* p = hexShot.PixelAt(std::uint32_t(x), std::uint32_t(y));
                n += std::abs(p[0] - fill[0]) + std::abs(p[1] - fill[1]) + std::abs(p[2] - fill[2]) > 60;
            }
        return n;
    };
    HapObject* symbol = hexBox->FindByName("HEXWEATHER", -1);
    ASSERT_NE(symbol, nullptr);
    EXPECT_GT(inked(name), 20) << "the hex's name";
    EXPECT_GT(inked(distance), 3) << "the distance";
    EXPECT_GT(inked(weather), 10) << "the weather word";
    EXPECT_GT(inked(symbol), 20) << "the weather symbol";


    const RgbaImage start = Shot(folder.path() / "map-select-start.png");
    const RgbaImage clicked = Shot(folder.path() / "map-select-click.png");
    const RgbaImage band = Shot(folder.path() / "map-select-band.png");
    const RgbaImage ordered = Shot(folder.path() / "map-select-order.png");
    // The selected units are drawn as selected; the destination marker shows over (24, 19).
    std::int32_t px[2];
    ProjectHexCentre(At(20, 19), 0, 0, px);
    EXPECT_GT(Differing(start, clicked, px[0], px[1], 12), 0) << "the lone unit drawn selected";
    ProjectHexCentre(At(24, 19), 0, 0, px);
    EXPECT_GT(Differing(band, ordered, px[0], px[1], 8), 0) << "the destination marker";

    // A day on, the lancers have left their hex; a click on the Asterhold stack opens its list.
    ASSERT_TRUE(run.PlayScript(Script("map_select_stack.txt"), folder.path(), error)) << error;
    EXPECT_FALSE(HexCoord::FromPacked(lancers->PackedPosition()) == lancersFrom) << "the lancers moved";
    const HapScreen* stack = FindInRegistry("POPUPMENUMAPU");
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(stack->root, nullptr);
    EXPECT_NE(stack->root->parent, nullptr) << "the stack's list is open";
    EXPECT_EQ(TheGameUi().activeRoot->windowCount, 1);
    EXPECT_GE(ui.selectionCandidates.Count(), 3);
    EXPECT_TRUE(ui.selectedUnits.IsEmpty());
    const RgbaImage moved = Shot(folder.path() / "map-select-moved.png");
    const RgbaImage opened = Shot(folder.path() / "map-select-stack.png");
    Rect box{};
    stack->root->GetScreenRect(box);
    int changed = 0;
    for (std::int32_t y = box.y0 + 4; y < box.y1 - 4; y += 8)
        for (std::int32_t x = box.x0 + 4; x < box.x1 - 4; x += 8) changed += Differing(moved, opened, x, y, 0);
    EXPECT_GT(changed, 10) << "the pop-up drawn over the map";

    // What the next run of the process must not find: the list open, the units picked, the words.
    if (!wordsRead) ClearLocalizedLists();
    TheGameUi().ClosePopupMenus(0);
    ui.ClearSelection();
    ui.selectionCandidates.FreeAll();
    TheOptions().SetDefaults();
}

}  // namespace
}  // namespace vt::sim_tool
