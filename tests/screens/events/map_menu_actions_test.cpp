// The map marker's settings, the map menu's entries, departments, pop-ups and closing a screen;
// the theatre and area plans, a marker's settings taken into the marker panel and a resource
// field cleared on the whole map.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ai/hotspot.h"
#include "event_harness.h"
#include "gui/list_box.h"
#include "screens/actions/interface_actions.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim/transport.h"
#include "units/interface_handle.h"
#include "world/hex.h"
#include "world/interface_tables.h"
#include "world/record_heap.h"
#include "world/theatre.h"

namespace vt::test {
namespace {

constexpr std::int32_t kMapMenuClicks[] = {0x543, 0x544, 0x545, 0x546, 0x54E, 0x56E, 0x59E, 0x5C1,
                                           0x624, 0x671, 0x67B, 0x67C, 0x693, 0x6EA, 0xA5C, 0xA74};
constexpr std::int32_t kPlanChanges[] = {0x8B6, 0x8B7, 0x8B8, 0x8B9, 0x8BA, 0x8BB, 0xA68};

class MapMenuActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterMapMenuActions(Tables());
        RegisterTheatrePlanActions(Tables());
        for (std::uint32_t& word : TheInterface().hotspotDefaults) word = 0;
        mouse_[0] = TheGameUi().mouseX;
        mouse_[1] = TheGameUi().mouseY;
    }
    void TearDown() override {
        for (auto& list : world().hotspotLists) list.FreeAll();
        for (MenuMapEntry& entry : world().interfaceTables.menuMap) entry = MenuMapEntry{};
        TheNetStage().multiplayerGame = 0;
        SetGameUiMode(kGameUiMenus);
        TheGameUi().mouseX = mouse_[0];
        TheGameUi().mouseY = mouse_[1];
        EventHarness::TearDown();
    }
    std::int32_t mouse_[2] = {};
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, GameScreen* screen = nullptr) {
        ObjectFields f;
        f.action = action;
        f.udef = udef;
        return AddObject(f, screen);
    }
    // A control whose value is `value` (a radio group), with the hex and region operands of the
    // selected hex and the local region.
    HapObject* ValueControl(std::int32_t action, std::int32_t value) {
        ObjectFields f;
        f.action = action;
        f.flags = ObFlag::OBF_GROUP;
        HapObject* o = AddObject(f);
        o->value = value;
        return o;
    }
    // A list box with one row of `id`, chosen.
    OBLISTBOX* ListWithRow(std::int32_t action, std::int32_t id) {
        ObjectFields f;
        f.type = kHapTypeListBox;
        f.action = action;
        auto* list = static_cast<OBLISTBOX*>(AddObject(f));
        list->AddTextRow("row", id, 0, 16, false, true, true, nullptr);
        list->SelectRowById(id, false, false, true);
        return list;
    }
    Hotspot& AddHotspot(std::uint8_t slot, std::uint16_t x, std::uint16_t y, std::uint8_t flags) {
        Hotspot* h = NewRecord<Hotspot>();
        h->hex = HexCoord{x, y};
        h->ownerSlot = slot;
        h->flags = flags;
        for (int k = 0; k < kHotspotSettings; ++k) h->settings[k] = std::uint8_t(10 + k);
        world().hotspotLists[slot].PushBack(h);
        return *h;
    }
};

TEST_F(MapMenuActionsTest, EveryCodeIsInTheGameTables) {
    ActionTables game;
    RegisterActionFamilies(game);
    std::string problem;
    EXPECT_TRUE(ActionTablesAreSound(game, &problem)) << problem;
    for (std::int32_t code : kMapMenuClicks) EXPECT_NE(game.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kPlanChanges) EXPECT_NE(game.change.Find(code), nullptr) << std::hex << code;
    EXPECT_NE(game.doubleClick.Find(0x6EA), nullptr);
}

// ---- Marker settings ----

TEST_F(MapMenuActionsTest, MarkerSettingChangesTheRegionsMarkerAtTheSelectedHexAndIsRemembered) {
    Hotspot& own = AddHotspot(1, 5, 6, Hotspot::armedFlag | Hotspot::madeByAiFlag);
    Hotspot& other = AddHotspot(2, 5, 6, Hotspot::armedFlag);
    world().simulation.selectedHex = HexCoord{5, 6};
    Click(Button(0x544, 3));
    EXPECT_EQ(own.settings[1], 3);
    EXPECT_EQ(own.flags, Hotspot::madeByAiFlag);  // the computer player takes it up again
    EXPECT_EQ(other.settings[1], 11);
    EXPECT_EQ(other.flags, Hotspot::armedFlag);
    EXPECT_EQ(TheInterface().hotspotDefaults[1], 3u);

    world().simulation.selectedHex = HexCoord{7, 7};  // no marker there: only remembered
    Click(Button(0x546, 2));
    EXPECT_EQ(own.settings[3], 13);
    EXPECT_EQ(TheInterface().hotspotDefaults[3], 2u);
}

// ---- The map menu ----

// An entry naming the score pop-up opens it as its button would, with the entry's value as the
// clicked object's obUdef; a pop-up menu the fired action opens at -1 opens where the menu was.
TEST_F(MapMenuActionsTest, MapMenuEntryFiresItsCodeAsANestedClick) {
    InterfaceState& ui = TheInterface();
    const bool madeHere = ui.popupCatcher == nullptr;
    InterfaceState::StaticInit();
    MenuMapEntry* entries = world().interfaceTables.menuMap;
    entries[4].values[0] = 0x56E;
    entries[4].values[1] = 9;
    entries[5].values[0] = 0x624;  // would fire the map menu again
    entries[5].values[1] = 4;
    GameScreen& menu = NewScreen(0, 0, HapScreenFields::ScreenFlag::bpopupmenu);
    menu.root->obRect = Rect{240, 130, 440, 250};

    EventRecord r = Click(Button(0x624, 4, &menu));
    EXPECT_EQ(r.closed, std::vector<HapScreen*>{&menu});
    EXPECT_EQ(Services().closeArgs, std::vector<std::int32_t>{1});
    ASSERT_EQ(r.opened, std::vector<std::string>{"POP_SCO"});
    EXPECT_EQ(Services().opened[0].arg, -1);
    EXPECT_EQ(Services().opened[0].y, -1);
    EXPECT_EQ(ui.hotkeyObject->obUdef, 9);
    EXPECT_EQ(ui.hotkeyObject->obAction, 0x56E);
    EXPECT_EQ(TheGameUi().mouseX, 240);
    EXPECT_EQ(TheGameUi().mouseY, 130);

    for (std::int32_t k : {5, 6, -1, 256}) {  // the map menu's own code, no code, outside the table
        ui.hotkeyObject->obAction = 0;
        r = Click(Button(0x624, k, &menu));
        EXPECT_EQ(r.closed.size(), 1u) << k;
        EXPECT_TRUE(r.opened.empty()) << k;
        EXPECT_EQ(ui.hotkeyObject->obAction, 0) << k;
    }
    if (madeHere) InterfaceState::StaticDestroy();
}

// ---- Departments, pop-ups, closing ----

TEST_F(MapMenuActionsTest, DepartmentOnItsRememberedSubTabAndSubTabOfTheOpenDepartment) {
    InterfaceState& ui = TheInterface();
    ui.departmentSubTabs[6] = 2;
    Click(Button(0x67B, 6));
    EXPECT_EQ(ui.currentDepartment, 6);
    EXPECT_EQ(ui.departmentSubTabs[6], 2);
    ui.departmentSubTabs[3] = 1;
    ui.currentDepartment = 3;
    Click(Button(0x67C, 2));
    EXPECT_EQ(ui.currentDepartment, 3);
    EXPECT_EQ(ui.departmentSubTabs[3], 2);
}

TEST_F(MapMenuActionsTest, TechnologyRowDoubleClickedOpensItsPopupUnlessTheRowIsZero) {
    InterfaceState& ui = TheInterface();
    ui.panelTech = 5;
    EXPECT_TRUE(DoubleClick(ListWithRow(0x6EA, 0)).opened.empty());
    EXPECT_EQ(ui.panelTech, 5);
    EXPECT_EQ(DoubleClick(ListWithRow(0x6EA, 12)).opened, std::vector<std::string>{"POP_RES"});
    EXPECT_EQ(ui.panelTech, 12);
    Click(ListWithRow(0x6EA, 14));
    EXPECT_EQ(ui.panelTech, 14);
    Click(Button(0x6EA, 20));  // no list box: nothing
    EXPECT_EQ(ui.panelTech, 14);
}

// Closing with 0 lets the pop-up menu that opened the screen open again; the tip button's close
// does not.
TEST_F(MapMenuActionsTest, CloseLetsTheOpenerReopenButTheTipButtonDoesNot) {
    GameScreen& popup = NewScreen(0, 0, HapScreenFields::ScreenFlag::bpopupmenu);
    Click(Button(0x693, 0, &popup));
    EXPECT_EQ(Services().closeArgs, std::vector<std::int32_t>{0});  // and not closed again by the exit
    TheOptions().nexttipofday = 3;
    TipOfDayEntry& tip = world().interfaceTables.tipsOfDay[3];
    tip.columns[TipOfDayEntry::kDepartmentColumn] = 4;
    tip.columns[TipOfDayEntry::kSubTabColumn] = 1;
    Click(Button(0x59E, 0, &popup));
    EXPECT_EQ(Services().closeArgs, std::vector<std::int32_t>{1});
    EXPECT_EQ(TheInterface().currentDepartment, 4);
    EXPECT_EQ(TheInterface().departmentSubTabs[4], 1);
    tip = TipOfDayEntry{};
    TheOptions().nexttipofday = 600;  // outside the table: only the close
    TheInterface().currentDepartment = 2;
    Click(Button(0x59E, 0, &popup));
    EXPECT_EQ(TheInterface().currentDepartment, 2);
}

// ---- Theatre and area plans ----

// The field takes v masked to two bits; the other bits of the byte stay.
TEST_F(MapMenuActionsTest, PlanFieldsTakeTwoBitsAndKeepTheRest) {
    Hex& hex = HexAtXY(3, 4);
    hex.theatreByte = 5;
    hex.theatreArea = 9;
    TheInterface().selectedHex = &hex;
    std::uint8_t& area = world().theatreAreas[hex.TheatreAreaIndex()].slotStates[1];
    std::uint8_t& theatre = world().theatres[5].slotStates[1];
    const struct {
        std::int32_t code, v;
        bool isArea;
        std::uint8_t before, after;
    } cases[] = {
        {0x8B7, 2, true, 0x41, 0x49},   {0x8B6, 3, true, 0xC0, 0xC3},    {0x8BB, 3, false, 0x15, 0xD5},
        {0x8B8, 1, false, 0xFF, 0xFD},  {0x8B9, 0, false, 0xFF, 0xF3},   {0x8BA, 2, false, 0x00, 0x20},
        {0x8B7, 7, true, 0x00, 0x0C},   {0x8BA, 0x1F, false, 0x00, 0x30},  // larger values do not spill
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.code);
        std::uint8_t& byte = t.isArea ? area : theatre;
        byte = t.before;
        Change(ValueControl(t.code, t.v));
        EXPECT_EQ(byte, t.after);
    }
    TheInterface().selectedHex = nullptr;  // no hex operand: nothing
    theatre = 0;
    Change(ValueControl(0x8B8, 3));
    EXPECT_EQ(theatre, 0);
}

// The theatre chosen stays chosen also when its position lies in another theatre.
TEST_F(MapMenuActionsTest, TheatreIsChosenAndSelectedOnTheMap) {
    world().theatres[7].refHex = TheatreRefHex{4, 9};
    HexAtXY(4, 9).theatreByte = 2;
    Click(Button(0xA5C, 7));
    EXPECT_EQ(TheInterface().selectedTheatre, 7);
    EXPECT_EQ(world().simulation.selectedHex.Packed(), 4u | 9u << 16);
    Click(Button(0xA5C, 32));  // no such theatre
    EXPECT_EQ(TheInterface().selectedTheatre, 7);
}

// A row whose hex carries the local region's marker gives its five settings; any other row only
// leaves its hex in the first context value.
TEST_F(MapMenuActionsTest, MarkerRowGivesItsSettingsOnlyForALocalMarker) {
    InterfaceState& ui = TheInterface();
    AddHotspot(2, 6, 6, 0);  // another region's
    const auto word = std::int32_t(HexInterfaceWord(&HexAtXY(6, 6)));
    Change(ListWithRow(0xA68, word));
    EXPECT_EQ(ui.panelSelection[0], word);
    for (std::uint32_t setting : ui.hotspotDefaults) EXPECT_EQ(setting, 0u);

    AddHotspot(1, 6, 6, 0);
    Change(ListWithRow(0xA68, word));
    EXPECT_EQ(std::vector<std::uint32_t>(std::begin(ui.hotspotDefaults), std::end(ui.hotspotDefaults)),
              (std::vector<std::uint32_t>{10, 11, 12, 13, 14}));
}

// ---- Resource fields ----

// Field 2 is bits 4 and 5 of every hex's resource half; nothing else changes. A running network
// game refuses with the refusal sound and keeps every field.
TEST_F(MapMenuActionsTest, ResourceFieldClearedOnEveryHexUnlessANetworkGameRuns) {
    const std::int32_t count = world().HexCount();
    auto fill = [&] {
        for (std::int32_t i = 0; i < count; ++i) {
            world().hexPopulation[i].resourceLevels = std::uint16_t(0xFFFF - i);
            world().hexPopulation[i].population = std::uint16_t(i);
        }
    };
    SetGameUiMode(kGameUiRunning);
    TheNetStage().multiplayerGame = 1;
    fill();
    EXPECT_EQ(Click(Button(0xA74, 2)).sounds, std::vector<std::int32_t>{20});
    EXPECT_EQ(world().hexPopulation[3].resourceLevels, 0xFFFF - 3);

    TheNetStage().multiplayerGame = 0;
    for (std::int32_t value : {8, -1}) {
        Click(Button(0xA74, value));
        EXPECT_EQ(world().hexPopulation[0].resourceLevels, 0xFFFF);
    }
    Click(Button(0xA74, 2));
    for (std::int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(world().hexPopulation[i].resourceLevels, std::uint16_t((0xFFFF - i) & ~0x30)) << i;
        EXPECT_EQ(world().hexPopulation[i].population, i);
    }
}

}  // namespace
}  // namespace vt::test
