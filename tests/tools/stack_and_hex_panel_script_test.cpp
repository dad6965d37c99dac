// Two scripted runs without a display: the pointer over a unit stack of the demo game, whose unit
// marker shows the stack's colour and one strength bar per unit; and the map editor, where a click
// on a hex fills the hex inspector and loads the hex into the brush. The tests check the marker's
// objects and the brush's fields against the World, and keep the shots in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/text.h"
#include "input_script.h"
#include "map_pixels.h"
#include "map_render.h"
#include "mapview/marker_layouts.h"
#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_editor_brush.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim_runner.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/world.h"
#include "shell/startup.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

std::uint32_t At(int x, int y) { return std::uint32_t(x) | (std::uint32_t(y) << 16); }

// The marker layout the map view draws unit stacks with at the runner's zoom.
constexpr const char* kUnitMarker = "HUD_UNIT10";

TEST(StackAndInspectorScriptTest, TheUnitMarkerOfAHoveredStackShowsItsColourAndABarPerUnit) {
    test::TempFolder folder;
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    ASSERT_EQ(RunWholeDays(1), 0);
    TheOptions().SetDefaults();
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.EnterGame(MapRenderRequest{});
        run.DrawFrame();
        // The own stack at Asterhold (18, 28): hovered, drawn, shot.
        std::int32_t px[2];
        ProjectHexCentre(At(18, 28), 0, 0, px);
        std::string error;
        const std::string script = "move " + std::to_string(px[0]) + " " + std::to_string(px[1]) +
                                   "\nframes 2\nshot stack-hover.png\n";
        ASSERT_TRUE(run.PlayScript(Steps(script), folder.path(), error)) << error;
        const RgbaImage shot = Shot(folder.path() / "stack-hover.png");

        // The marker the map view drew over the stack, shown again for it as the view shows it: its
        // colour by relation and a bar for each unit tallied, none past them.
        World& world = TheWorld();
        InterfaceState& ui = TheInterface();
        ASSERT_TRUE(TallyHexUnits(world, *HexAt(world, 18, 28), true, ui));
        ASSERT_GT(ui.mapStackCount, 2) << "a bar for the third unit";
        HapScreen* marker = FindInRegistry(kUnitMarker);
        ASSERT_TRUE(marker && marker->root);
        marker->Show(std::int32_t(HexInterfaceWord(18, 28)), nullptr);
        HapObject* flag = marker->root->FindByName("HUDFLAG10", -1);
        ASSERT_NE(flag, nullptr);
        EXPECT_TRUE(flag->runFlags & RunFlag::useFillOverride);
        const Options& options = TheOptions();
        EXPECT_EQ(ui.mapStackOwner, 1);
        EXPECT_EQ(flag->fillOverride, options.optioncolors[20 + ui.mapStackRelation]);
        for (int i = 0; i < 5; ++i) {
            HapObject* bar = marker->root->FindByName(("HUDBAR10_" + std::to_string(i)).c_str(), -1);
            ASSERT_NE(bar, nullptr) << i;
            const Unit* unit = i < ui.mapStackCount ? ResolveUnitWord(ui.mapStackUnits[i]) : nullptr;
            EXPECT_EQ(!bar->IsHidden(), unit != nullptr) << i;
            if (!unit) continue;
            EXPECT_EQ(unit->ownerSlot, 1);
            EXPECT_EQ(bar->fillOverride, options.optioncolors[3 + unit->queueIndex]) << i;
            EXPECT_EQ(bar->obRect.Height(), std::int32_t(8.0f * ui.mapStackBars[i])) << i;
            EXPECT_EQ(bar->obRect.y1, 8) << "the bar stands on the entry's bottom line";
        }
        // In the shot the third unit's bar (x 15..17 of the marker, standing on its row 8) is the
        // yellow strip tinted by the unit's category colour over the marker's blue box.
        // The marker stands 16 pixels up from the hex's centre; centred (the default), by half its
        // width, moved right by half a pixel per unit the tally lacks of 14.
        const bool centred = (options.interfaceFlags & Options::InterfaceFlag::bunithudcenter) != 0;
        const std::int32_t left =
            centred ? px[0] - 12 + (14 - std::min(14, ui.mapStackCount)) / 2 : px[0] - 16;
        const std::int32_t top = px[1] - 16;
        const std::uint8_t* bar = shot.PixelAt(std::uint32_t(left + 16), std::uint32_t(top + 5));
        // The box is read between the flag and the first bar: with five units the bars reach the
        // box's right end.
        const std::uint8_t* box = shot.PixelAt(std::uint32_t(left + 8), std::uint32_t(top + 1));
        EXPECT_GT(bar[0], bar[2] + 40) << "the bar";
        EXPECT_GT(box[2], box[0]) << "the marker's box";
    }
    TheOptions().SetDefaults();
    SetGameUiMode(kGameUiMenus);
}

// What the editor's run changes in the process's interface, put back however the test ends.
struct EditorRunCleanup {
    std::vector<HapObject*>& leftOver;
    std::uint32_t settingFlags = TheAppSettings().settingFlags;
    ~EditorRunCleanup() {
        for (HapObject* o : leftOver) HapObject::ChangeState(o, ObState::OBS_HIDDEN, false);
        TheAppSettings().settingFlags = settingFlags;
        TheOptions().SetDefaults();
        TheMapEditorBrush() = MapEditorBrush{};
        TheInterface().scenarioFamily = 0;
        SetGameUiMode(kGameUiMenus);
    }
};

TEST(StackAndInspectorScriptTest, AClickOnAHexInTheMapEditorLoadsItIntoTheInspectorAndTheBrush) {
    std::vector<HapObject*> leftOver;
    EditorRunCleanup cleanup{leftOver};
    test::TempFolder folder;
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(VT_DATA_DIR);
    ScopedUserFolderOverride userFolders(folder.path() / "docs", folder.path() / "settings");
    InitDataFiles();
    ReadLocalizedTables();
    TheOptions().SetDefaults();
    MapEditorBrush& brush = TheMapEditorBrush();
    brush = MapEditorBrush{};
    World& world = TheWorld();
    // No threads of the editor's own, the screens drawn whole every frame: as the runner's --mapedit.
    const MapEditorRunScope editorRun;
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        MapRenderRequest view;
        view.atGiven = true;
        view.at[0] = 18;
        view.at[1] = 28;
        run.EnterMapEditor(view);
        ASSERT_EQ(GameUiMode(), kGameUiMapEditor);
        ASSERT_FALSE(world.simulation.selectedHex == HexCoord(18, 28));
        // As from the command line: nothing an earlier run of this process left on the root layer
        // (a menu backdrop, a window's frame) lies over the map; put back as it was afterwards.
        GameUi& gameUi = TheGameUi();
        for (HapObject* o = gameUi.rootLayer ? gameUi.rootLayer->firstChild : nullptr; o; o = o->next) {
            if (o == gameUi.mapAreaBox || o == gameUi.fullScreenBox || o == gameUi.titleBox || o->IsHidden()) continue;
            HapObject::ChangeState(o, ObState::OBS_HIDDEN, true);
            leftOver.push_back(o);
        }
        run.DrawFrame();
        // A click on the capital of Velmora, Asterhold (18, 28), with the brush switched off: it
        // selects the hex and paints nothing.
        std::int32_t px[2];
        ProjectHexCentre(At(18, 28), 0, 0, px);
        std::string error;
        const std::string script = "click " + std::to_string(px[0]) + " " + std::to_string(px[1]) +
                                   "\nframes 15\nshot editor-inspector.png\n";
        ASSERT_TRUE(run.PlayScript(Steps(script), folder.path(), error)) << error;
        Shot(folder.path() / "editor-inspector.png");

        ASSERT_TRUE(world.simulation.selectedHex == HexCoord(18, 28))
            << world.simulation.selectedHex.x << "," << world.simulation.selectedHex.y;
        const Hex& hex = *HexAt(world, 18, 28);
        EXPECT_EQ(brush.ownerValue, hex.ownerSlot);
        EXPECT_EQ(brush.claimValue, hex.claimSlot);
        EXPECT_EQ(brush.blockValue, hex.presenceBits);
        EXPECT_EQ(brush.theatreValue, std::uint32_t(hex.Theatre()));
        EXPECT_EQ(brush.areaValue, std::uint32_t(hex.Area()));
        EXPECT_NE(hex.ownerSlot, 0) << "a hex of a nation";
        // The facility slots hold the hex's live facilities by slot, the capital's complex in 6.
        for (int slot = 0; slot < 7; ++slot) {
            const Unit* live = LiveFacilityInSlot(world, hex, std::uint8_t(slot));
            EXPECT_EQ(brush.slotUnits[slot], UnitInterfaceWord(live)) << slot;
        }

        // The inspector's texts: the position, the owner and the claim.
        const HapScreen* editor = FindInRegistry("ME_MAIN");
        ASSERT_TRUE(editor && editor->root);
        const auto shown = [&](const char* name) {
            HapObject* o = editor->root->FindByName(name, -1);
            return o ? std::string(StrGet(o->text.teText)) : std::string("(none)");
        };
        EXPECT_EQ(shown("MEHEXV0"), "  18,   28");
        EXPECT_EQ(shown("MEHEXV2"), std::to_string(hex.ownerSlot));
        EXPECT_EQ(shown("MEHEXV3"), std::to_string(hex.claimSlot));
        EXPECT_EQ(shown("MEHEXV6"), std::to_string(hex.Area()));
    }
}

}  // namespace
}  // namespace vt::sim_tool
