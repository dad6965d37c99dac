// The selection's order list and a unit's status lines over the demo game, as the units panels
// show them: two land units and an air unit of the local nation selected and sent to the capital,
// two days played, and a window of the two lists opened over the game's screens. The rows are
// compared with the World (only the orders every selected unit may receive; the unit's order,
// its destination by name), the shot is kept in the build folder and its pixels sampled where the
// lists stand.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "map_render.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/display/code_sheet.h"
#include "screens/game_ui.h"
#include "screens/hex_name_text.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "tools/map_pixels.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

// The window is written as the code sheet is, under the sheet's name.
constexpr const char* kListsLayout = test::kCodeSheetName;
constexpr std::int32_t kDepartmentOrderList = 1050;  // the selection's orders, list kind 1
constexpr std::int32_t kStatusLines = 695;
constexpr std::uint8_t kPanelUnitByte = 8;           // context byte 1: the panel's unit
constexpr std::int32_t kMoveOrder = 1;

// A window of the two lists side by side, refreshed every pass as the game's panels are.
std::unique_ptr<HapScreen> ListsLayout() {
    auto screen = std::make_unique<HapScreen>();
    StrSet(screen->hapname, kListsLayout);
    screen->screenFlags |= HapScreenFields::ScreenFlag::autorefresh;
    HapObject* root = CreateHapObject(test::kBoxType);
    root->obStyle = test::kSheetPanelStyle;
    root->obRect = Rect{0, 0, 520, 260};
    screen->root = root;
    const auto list = [&](const char* name, std::int32_t code, std::int32_t x) {
        HapObject* o = CreateHapObject(kHapTypeListBox);
        StrSet(o->obName, name);
        o->obRect = Rect{x, 8, x + 248, 252};
        o->obStyle = test::kSheetPanelStyle;
        o->obData = code;
        o->obUdefxc[1] = code == kStatusLines ? kPanelUnitByte : 0;
        static_cast<OBLISTBOX*>(o)->listBox.defaultstyle = test::kSheetTextStyle;
        root->AddChild(o);
    };
    list("ORDERLIST", kDepartmentOrderList, 8);
    list("STATUSLIST", kStatusLines, 264);
    root->ForEach(-1, 0, [&](HapObject* o) { o->owner = screen.get(); });
    return screen;
}

struct ListsData {
    test::SheetDataFolder folder;
    explicit ListsData(std::unique_ptr<HapScreen> layout) : folder(VT_DATA_DIR, *layout) {
        delete layout->root;
        layout->root = nullptr;
    }
};

// The rows of a list of the open window: id and text.
std::vector<std::pair<std::int32_t, std::string>> Rows(const char* name) {
    std::vector<std::pair<std::int32_t, std::string>> rows;
    const HapScreen* screen = FindInRegistry(kListsLayout);
    auto* list = screen && screen->root ? dynamic_cast<OBLISTBOX*>(screen->root->FindByName(name, -1)) : nullptr;
    if (!list) return rows;
    for (HapObject* row = list->FirstRow(); row; row = row->next) {
        auto* text = dynamic_cast<OBSTRING*>(row->firstChild);
        const char* shown = text ? text->GetText() : nullptr;
        rows.emplace_back(row->obUdef, shown ? shown : "");
    }
    return rows;
}

// The first own units on the map that are no facility, of movement type `movement`.
std::vector<Unit*> OwnUnits(World& world, std::uint8_t movement, std::size_t count) {
    std::vector<Unit*> units;
    for (Unit* u : world.units)
        if (units.size() < count && u->ownerSlot == world.simulation.localSlot &&
            !(u->unitFlags & (kUnitFacility | kUnitDestroyed | kUnitMissile | kUnitCovert)) && u->classId != 0 &&
            u->IsPlaced() && !IsCarried(*u) && IsActive(*u) && u->movementType == movement)
            units.push_back(u);
    return units;
}

// What the game and the window leave behind, taken back as the test ends however it ends.
struct GameTakenBack {
    ~GameTakenBack() {
        TheInterface().ClearSelection();
        TheInterface().panelUnit = 0;
        TheOptions().SetDefaults();
        ClearInterfaceHandles();
        EndRun();
        TheWorld().Reset();
        SetGameUiMode(kGameUiMenus);
    }
};

TEST(OrderAndStatusListsOverDemo, TheListsShowWhatTheSelectionMayDoAndWhereTheUnitGoes) {
    ListsData data(ListsLayout());
    ASSERT_TRUE(data.folder.Written());
    DemoLaunch demo(data.folder.Path(), "Solvane", true, 3);
    GameTakenBack takenBack;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    {
        World& world = TheWorld();
        TheOptions().SetDefaults();
        ASSERT_NE(world.localRegion, nullptr);
        const std::int32_t cx = world.localRegion->confirmedState.capitalx;
        const std::int32_t cy = world.localRegion->confirmedState.capitaly;
        const Hex* capital = HexAt(world, cx, cy);
        ASSERT_NE(capital, nullptr);

        auto runHolder = std::make_unique<ScreenRun>(1024, 768);
        ScreenRun& run = *runHolder;
        ASSERT_TRUE(run) << run.Error();
        run.SetDayRunner(RunScriptDays);
        run.EnterGame(MapRenderRequest{});
        std::string error;
        const fs::path folder = data.folder.Path();
        run.DrawFrame();
        ASSERT_TRUE(run.WriteShot(folder / "order-lists-before.png", error)) << error;

        std::vector<Unit*> land = OwnUnits(world, kLandMovement, 2);
        std::vector<Unit*> air = OwnUnits(world, kAirMovement, 1);
        ASSERT_EQ(land.size(), 2u) << "the demo nation has land units";
        ASSERT_EQ(air.size(), 1u) << "the demo nation has an air unit";
        InterfaceState& ui = TheInterface();
        for (Unit* u : {land[0], land[1], air[0]}) ui.AddUnitToSelection(*u, 0, 0);
        ui.panelUnit = UnitInterfaceWord(land[0]);
        ui.OrderSelectionToHex(kMoveOrder, HexCoord(std::uint16_t(cx), std::uint16_t(cy)).Packed(), 0, 0, 0, 0);

        ASSERT_TRUE(run.OpenLayouts({kListsLayout}, error)) << error;
        ASSERT_TRUE(run.PlayScript(Steps("days 2\nframes 15\nshot order-lists.png\n"), folder, error)) << error;

        // The orders of the department's list that an army unit and an air unit may both receive:
        // every order the units department offers (menu bit 0x2) but those for one branch only
        // (meet transport and hold ground are the army's; patrol, area attack and stand by not)
        // and the covert teams' operations; the two returns to base are for every branch.
        std::vector<std::int32_t> ids;
        for (const auto& [id, text] : Rows("ORDERLIST")) {
            ids.push_back(id);
            EXPECT_EQ(text, StrGet(world.orderRows[id].name)) << id;
        }
        EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 4, 9, 39, 40, 250, 251}));

        // The panel unit's lines: its order first, then where it goes while it is on its way.
        const auto lines = Rows("STATUSLIST");
        ASSERT_FALSE(lines.empty());
        const Unit& unit = *land[0];
        const std::uint32_t order = unit.pendingOrder.missionWord;
        ASSERT_LT(order, std::uint32_t(kOrderRows));
        EXPECT_EQ(lines[0], std::make_pair(1, std::string(StrGet(world.orderRows[order].name))));
        const HexCoord to = unit.pendingOrder.destination;
        std::string destination;
        for (const auto& [id, text] : lines)
            if (id == 21) destination = text;
        if (to == HexCoord()) {
            EXPECT_EQ(destination, "") << "arrived: no destination line";
        } else {
            const Hex* hex = HexAt(world, to.x, to.y);
            ASSERT_NE(hex, nullptr);
            EXPECT_EQ(destination, "Heading for " + FormatHexNameText(world, *hex));
        }

        // The lists are drawn where they stand.
        const RgbaImage before = Shot(folder / "order-lists-before.png");
        const RgbaImage after = Shot(folder / "order-lists.png");
        const HapScreen* window = FindInRegistry(kListsLayout);
        ASSERT_TRUE(window && window->root);
        for (const char* name : {"ORDERLIST", "STATUSLIST"}) {
            Rect at{};
            window->root->FindByName(name, -1)->GetScreenRect(at);
            EXPECT_GT(Differing(before, after, at.x0 + 40, at.y0 + 10, 8), 0) << name;
        }
    }
}

}  // namespace
}  // namespace vt::sim_tool
