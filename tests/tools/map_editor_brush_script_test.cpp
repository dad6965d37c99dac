// A scripted run of the map editor without a display: a hex of a nation is selected (the brush
// takes its owner), the brush is switched on for owner and terrain and paints a nearby hex with
// that nation and a terrain picked from the list, the painted hex is named and given a
// theatre in the hex panel, and the map is saved into a copy of the data folder and reloaded from
// disk. The World is checked after each step and after the reload, and the shots are kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "shell/startup.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/fp_mode.h"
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
#include "units/unit.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

std::uint32_t At(int x, int y) { return std::uint32_t(x) | (std::uint32_t(y) << 16); }

// Asterhold, the capital of Velmora: a hex of a nation with facilities.
constexpr int kNationX = 18, kNationY = 28;

std::string ClickAt(std::uint32_t packed) {
    std::int32_t px[2];
    ProjectHexCentre(packed, 0, 0, px);
    return "click " + std::to_string(px[0]) + " " + std::to_string(px[1]) + "\n";
}

// What the run changes in the process's interface, put back however the test ends.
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

TEST(MapEditorBrushScriptTest, TheBrushPaintsTheHexPanelNamesAndTheSavedMapComesBackAlike) {
    std::vector<HapObject*> leftOver;
    EditorRunCleanup cleanup{leftOver};
    test::TempFolder folder;
    // The editor saves its map among the game's data: a copy of the demo's.
    const fs::path data = folder.path() / "data";
    fs::copy(VT_DATA_DIR, data, fs::copy_options::recursive);
    // In the copy the editor's scenario edits the map it saves (the lobby's name): the demo map and
    // its facilities under that name, so that the reload reads back what the save wrote.
    for (const char* extension : {".MAPX", ".OOF"})
        fs::copy_file(data / "MAPS" / (std::string("Solvane") + extension), data / "MAPS" / (std::string("MapEditor") + extension));
    const fs::path scenario = data / "SCENARIO" / "PALQUI" / "MapEditor.Scenario";
    std::string text;
    {
        std::ifstream in(scenario, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"mapfile\t\"Solvane\"", "mapfile\t\"MapEditor\""},
                                   {"#include Solvane.OOF MAPS\\", "#include MapEditor.OOF MAPS\\"}}) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    std::ofstream(scenario, std::ios::binary) << text;
    ScopedGameFloatingPointMode fpMode;
    ScopedDataRoot root(data);
    ScopedUserFolderOverride userFolders(folder.path() / "docs", folder.path() / "settings");
    ReadLocalizedTables();
    TheOptions().SetDefaults();
    MapEditorBrush& brush = TheMapEditorBrush();
    brush = MapEditorBrush{};
    World& world = TheWorld();
    const MapEditorRunScope editorRun;
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        MapRenderRequest view;
        view.atGiven = true;
        view.at[0] = kNationX;
        view.at[1] = kNationY;
        run.EnterMapEditor(view);
        ASSERT_EQ(GameUiMode(), kGameUiMapEditor);
        GameUi& gameUi = TheGameUi();
        for (HapObject* o = gameUi.rootLayer ? gameUi.rootLayer->firstChild : nullptr; o; o = o->next) {
            if (o == gameUi.mapAreaBox || o == gameUi.fullScreenBox || o == gameUi.titleBox || o->IsHidden()) continue;
            HapObject::ChangeState(o, ObState::OBS_HIDDEN, true);
            leftOver.push_back(o);
        }
        run.DrawFrame();
        std::string error;

        // The nation's capital selected with the brush off: the inspector loads it into the brush.
        const Hex* nation = HexAt(world, kNationX, kNationY);
        ASSERT_NE(nation, nullptr);
        const std::uint8_t owner = nation->ownerSlot;
        ASSERT_NE(owner, 0);
        ASSERT_TRUE(run.PlayScript(Steps(ClickAt(At(kNationX, kNationY)) + "frames 5\nshot editor-selected.png\n"),
                                   folder.path(), error))
            << error;
        Shot(folder.path() / "editor-selected.png");
        ASSERT_TRUE(world.simulation.selectedHex == HexCoord(kNationX, kNationY));
        EXPECT_EQ(brush.ownerValue, owner);

        // A hex nearby, on the map area, of another owner, without a name and outside theatre 7.
        std::uint32_t target = 0;
        for (int dy = -12; dy <= 12 && !target; ++dy)
            for (int dx = -20; dx <= 20 && !target; ++dx) {
                const Hex* h = HexAt(world, kNationX + dx, kNationY + dy);
                std::int32_t px[2];
                ProjectHexCentre(At(kNationX + dx, kNationY + dy), 0, 0, px);
                // On the map, clear of the panels: the tools at the left, the hex inspector at the
                // lower right.
                const bool underInspector = px[0] > 530 && px[1] > 430;
                if (h && h->ownerSlot != owner && h->customName == 0 && h->Theatre() != 7 && px[0] > 160 &&
                    px[0] < 730 && px[1] > 80 && px[1] < 600 && !underInspector)
                    target = At(kNationX + dx, kNationY + dy);
            }
        ASSERT_NE(target, 0u) << "a hex of another owner near the capital";
        const int tx = int(target & 0xFFFF), ty = int(target >> 16);
        const Hex& painted = *HexAt(world, tx, ty);

        // The brush on for owner and terrain, and a terrain chosen in the list that the hex lacks.
        ASSERT_TRUE(run.PlayScript(Script("editor_brush_hex.txt"), folder.path(), error)) << error;
        const RgbaImage before = Shot(folder.path() / "editor-brush-on.png");
        EXPECT_EQ(brush.flags & (kBrushActive | kBrushOwner | kBrushTerrain), kBrushActive | kBrushOwner | kBrushTerrain);
        HapScreen* editor = FindInRegistry("ME_MAIN");
        ASSERT_TRUE(editor && editor->root);
        auto* terrains = dynamic_cast<OBLISTBOX*>(editor->root->FindByName("METERRAIN", -1));
        ASSERT_NE(terrains, nullptr);
        Rect listAt{};
        terrains->GetScreenRect(listAt);
        std::string pick;
        std::int32_t terrain = -1;
        // The rows stand in the list's row container from its top (the list shows its first rows).
        for (HapObject* row = terrains->FirstRow(); row && pick.empty(); row = row->next) {
            const Rect r = row->obRect;
            if (row->obUdef < 1 || row->obUdef - 1 == painted.TerrainIndex() || r.y1 > listAt.y1 - listAt.y0 - 4)
                continue;
            terrain = row->obUdef - 1;
            pick = "click " + std::to_string(listAt.x0 + (r.x0 + r.x1) / 2) + " " +
                   std::to_string(listAt.y0 + (r.y0 + r.y1) / 2) + "\n";
        }
        ASSERT_FALSE(pick.empty()) << "a terrain row shown in the list";
        ASSERT_TRUE(run.PlayScript(Steps(pick + "frames 1\n" + ClickAt(target) + "frames 3\nshot editor-painted.png\n"),
                                   folder.path(), error))
            << error;
        const RgbaImage paintedShot = Shot(folder.path() / "editor-painted.png");
        EXPECT_EQ(brush.terrainType, std::uint32_t(terrain));
        EXPECT_EQ(painted.ownerSlot, owner);
        EXPECT_EQ(painted.TerrainIndex(), terrain);
        std::int32_t px[2];
        ProjectHexCentre(target, 0, 0, px);
        EXPECT_GT(Differing(before, paintedShot, px[0], px[1], 3), 0) << "the painted hex looks different";

        // Named and given theatre 7 in the hex panel.
        ASSERT_TRUE(run.PlayScript(Script("editor_hex_panel.txt"), folder.path(), error)) << error;
        const RgbaImage namedShot = Shot(folder.path() / "editor-hex-named.png");
        EXPECT_EQ(brush.flags & kBrushActive, 0u);
        EXPECT_EQ(painted.Theatre(), 7);
        EXPECT_EQ(brush.theatreValue, 7u);
        char name[48];
        EXPECT_TRUE(painted.CopyName(name, sizeof name));
        EXPECT_STREQ(name, "Harbour Gate");
        const std::uint16_t nameIndex = painted.customName;
        Rect panelAt{};
        editor->root->FindByName("MEHEXEDIT", -1)->GetScreenRect(panelAt);
        EXPECT_GT(Differing(paintedShot, namedShot, panelAt.x0 + 120, panelAt.y0 + 35, 4), 0) << "the typed name shows";

        // The map saved (the file buttons at the left), then reloaded from disk.
        ASSERT_TRUE(run.PlayScript(Steps("click 72 147\nframes 1\nclick 72 173\nframes 3\nshot editor-map-reloaded.png\n"),
                                   folder.path(), error))
            << error;
        const RgbaImage reloadedShot = Shot(folder.path() / "editor-map-reloaded.png");
        EXPECT_TRUE(fs::exists(data / "MAPS" / "MapEditor.MAPX"));
        EXPECT_TRUE(fs::exists(folder.path() / "docs" / "BACKUPS" / "AUTOBACKUPL.MAPX"));
        EXPECT_EQ(GameUiMode(), kGameUiMapEditor);

        // The World is the saved map's: the painted hex's owner, terrain, theatre and name index
        // (the map file keeps the hex records whole).
        const Hex* again = HexAt(world, tx, ty);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->ownerSlot, owner);
        EXPECT_EQ(again->TerrainIndex(), terrain);
        EXPECT_EQ(again->Theatre(), 7);
        EXPECT_EQ(again->customName, nameIndex);
        // The map shown again shows the painted hex as it was painted.
        run.DrawFrame();
        ProjectHexCentre(target, 0, 0, px);
        EXPECT_GT(Differing(before, reloadedShot, px[0], px[1], 3), 0) << "the reloaded map shows the paint";
    }
}

}  // namespace
}  // namespace vt::sim_tool
