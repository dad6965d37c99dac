// Buttons that open layouts and pop-up menus: the mode, place and udef each code gives the opened
// layout, the codes guarded by an owned layout name, the general pop-up menu's object word, and
// the codes that close, keep open or only refresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/gui_services.h"
#include "gui/layout_files.h"
#include "screens/actions/interface_actions.h"
#include "units/interface_handle.h"

namespace vt::test {
namespace {

using SF = HapScreenFields::ScreenFlag;

class LayoutActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterLayoutActions(Tables());
        menu_ = &NewScreen(0, 0, SF::bpopupmenu);
        panel_ = &NewScreen();
        KnowLayout("MENU", *menu_);
        KnowLayout("PANEL", *panel_);
    }

    // A button at (300, 200)-(400, 220) with its own layout name (and placement digit).
    HapObject* Button(std::int32_t action, const char* xp, std::uint8_t digit = 0, bool owns = true,
                      GameScreen* screen = nullptr) {
        HapObject* o = AddObject({.type = kBoxType, .xc = {0, 0, 0, 5}, .xp = xp, .action = action}, screen, owns);
        o->obRect = Rect{300, 200, 400, 220};
        o->udefSuffix = digit;
        return o;
    }

    GameScreen* menu_ = nullptr;
    GameScreen* panel_ = nullptr;
};

TEST_F(LayoutActionsTest, OwnedNamesOpenInTheContextModeAtTheirPlace) {
    TheInterface().panelSelection[5] = 42;
    struct Row {
        std::int32_t action;
        std::uint8_t digit;
        const char* name;
        std::int32_t x, y, udef, anchorBottom;
    };
    const Row rows[] = {
        {0x00C, 0, "PANEL", -1, -1, kKeepCurrent, 0},  // centred (a pop-up menu: at the mouse)
        {0x037, 1, "PANEL", 400, 200, 0, 0},            // right of the object, tops aligned
        {0x037, 2, "PANEL", 300 - 282, 200, 0, 0},      // left of it by 282, whatever the width
        {0x037, 3, "PANEL", 300, 200, 0, 0},            // over its top-left corner
        {0x037, 0, "PANEL", 300, 200, 0, 1},            // above it: the bottom edge on its top
        {0x037, 7, "PANEL", 300, 200, 0, 1},
        {0x037, 0, "MENU", 300, 200, 0, 1},             // OpenHapAt ignores the anchor for a menu
    };
    for (const Row& row : rows) {
        const EventRecord r = Click(Button(row.action, row.name, row.digit));
        ASSERT_EQ(Services().opened.size(), 1u) << row.action << " " << int(row.digit);
        const auto& o = Services().opened[0];
        EXPECT_EQ(o.name, row.name);
        EXPECT_EQ(o.mode, 42) << "the first context value";
        EXPECT_EQ(o.arg, row.x) << row.action << " digit " << int(row.digit);
        EXPECT_EQ(o.y, row.y);
        EXPECT_EQ(o.udef, row.udef);
        EXPECT_EQ(o.anchorBottom, row.anchorBottom);
        EXPECT_TRUE(r.shown.empty()) << "the frame opens nothing of its own for these codes";
        EXPECT_TRUE(r.refreshed);
    }
}

TEST_F(LayoutActionsTest, GuardedCodesNeedANameOfTheirOwn) {
    for (std::int32_t action : {0x00C, 0x010, 0x037}) {
        const EventRecord shared = Click(Button(action, "PANEL", 1, false));
        EXPECT_TRUE(shared.opened.empty()) << action;
        EXPECT_TRUE(shared.refreshed);
        EXPECT_TRUE(Click(Button(action, nullptr, 1, true)).opened.empty()) << action;
    }
    EXPECT_EQ(TheInterface().popupOpenerMode, 0u);
    // A name that names no layout opens nothing and still refreshes.
    const EventRecord missing = Click(Button(0x00C, "NOSUCH"));
    EXPECT_EQ(missing.opened, std::vector<std::string>{"NOSUCH"});
    EXPECT_TRUE(missing.refreshed);
}

TEST_F(LayoutActionsTest, GeneralPopupMenuTakesTheObjectsWordAndTheOpenersMode) {
    GameScreen& opener = NewScreen(6);
    HapObject* button = Button(0x010, "ANY", 0, true, &opener);
    const EventRecord r = Click(button);
    ASSERT_EQ(r.opened, std::vector<std::string>{"POPUPMENU"});
    const auto& o = Services().opened[0];
    EXPECT_EQ(o.arg, 300);
    EXPECT_EQ(o.y, 200);
    EXPECT_EQ(o.udef, kKeepCurrent);
    EXPECT_EQ(TheInterface().popupOpenerMode, 6u);
    const auto word = std::uint32_t(o.mode);
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, word), button);
    EXPECT_EQ(ResolveUnitWord(word), nullptr) << "a GUI object's word is no unit";
    // The object goes with its layout while the menu may still be open: its word is none then.
    button->Unlink();
    delete button;
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, word), nullptr);
}

TEST_F(LayoutActionsTest, MapMenusOpenAtTheMouseInTheModeOfObUdef) {
    const std::pair<std::int32_t, const char*> rows[] = {
        {0x012, "POPUPMENUMAP"}, {0x014, "POPUPMENUMAPB"}, {0x015, "POPUPMENUMAPF"}, {0x029, "POPUPMENUMAPH"}};
    for (const auto& [action, name] : rows) {
        HapObject* o = AddObject({.type = kBoxType, .udef = 0x1234, .action = action});
        const EventRecord r = Click(o);
        ASSERT_EQ(r.opened, std::vector<std::string>{name});
        const auto& opened = Services().opened[0];
        EXPECT_EQ(opened.mode, 0x1234);
        EXPECT_EQ(opened.arg, -1);
        EXPECT_EQ(opened.y, -1);
        EXPECT_EQ(opened.udef, kKeepCurrent);
    }
    // The hex menu opens beside the map department's second tab.
    EXPECT_EQ(TheInterface().currentDepartment, 5);
    EXPECT_EQ(TheInterface().departmentSubTabs[5], 1);
}

TEST_F(LayoutActionsTest, PopupMenusCloseAfterEveryClickThatDoesNotKeepThemOpen) {
    HapObject* keep = AddObject({.type = kBoxType, .action = 0x09F}, menu_);
    EventRecord r = Click(keep);
    EXPECT_TRUE(r.closed.empty());
    EXPECT_TRUE(r.refreshed);
    for (std::int32_t code : {0x09A, 0x208, 0x416, 0x466, 0x49E, 0x56F, 0x572, 0x58B, 0x757, 0x87F, 0xA67}) {
        r = Click(AddObject({.type = kBoxType, .action = code}, menu_));
        EXPECT_EQ(r.closed, std::vector<HapScreen*>{menu_}) << code;
        EXPECT_TRUE(r.refreshed) << code;
    }
    r = Click(AddObject({.type = kBoxType, .action = 0x00E}));
    EXPECT_EQ(Services().popupMenusClosed, std::vector<std::int32_t>{0});
    for (std::int32_t code : {0x001, 0x02F, 0x9F8}) EXPECT_TRUE(Change(AddObject({.type = kBoxType, .action = code})).refreshed);
}

// ---- Through the toolkit's own opening ----

// The toolkit's window layer as OpenAt reaches it: where each window was asked to open.
class PlacingGuiServices : public GuiServices {
public:
    struct Placed {
        std::int32_t x, y;
    };
    std::vector<Placed> placed;
    std::int32_t OpenWindow(HapObject*, std::uint32_t, std::int32_t x, std::int32_t y, std::uint32_t,
                            const Rect&) override {
        placed.push_back({x, y});
        return 0;
    }
    void CloseWindow(HapObject*, std::int32_t, HapScreen*) override {}
    std::uint32_t WindowBackdropColour() override { return 0; }
    std::int32_t MouseX() override { return 640; }
    std::int32_t MouseY() override { return 480; }
    Rect ScreenRect() override { return Rect{0, 0, 1024, 768}; }
    void RefreshObject(HapScreen&, HapObject*) override {}
};

// The event services with the game's own OpenHapAt behind them.
class OpeningEventServices : public RecordingEventServices {
public:
    HapScreen* OpenLayoutAt(const char* name, std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t udef,
                            std::int32_t anchorBottom) override {
        RecordingEventServices::OpenLayoutAt(name, mode, x, y, udef, anchorBottom);
        return EventServices::OpenLayoutAt(name, mode, x, y, udef, anchorBottom);
    }
};

TEST_F(LayoutActionsTest, LeftOfAnObjectNearTheEdgeAMenuTakesTheMouseAndAPanelStaysOnTheScreen) {
    PlacingGuiServices gui;
    ScopedGuiServices useGui(gui);
    OpeningEventServices services;
    services.layouts = Services().layouts;
    ScopedEventServices useServices(services);
    StrSet(menu_->hapname, "MENU");
    StrSet(panel_->hapname, "PANEL");
    struct Registered {
        HapScreen* screen;
        explicit Registered(HapScreen* s) : screen(s) { LinkIntoLayoutRegistry(s); }
        ~Registered() { UnlinkFromLayoutRegistry(screen); }
    };
    const Registered menuInRegistry(menu_), panelInRegistry(panel_);
    menu_->root->obRect = panel_->root->obRect = Rect{0, 0, 200, 150};

    for (const char* name : {"MENU", "PANEL"}) {
        HapObject* o = Button(0x037, name, 2);
        o->obRect = Rect{100, 300, 180, 320};  // 100 pixels from the left edge
        Click(o);
    }
    ASSERT_EQ(gui.placed.size(), 2u);
    EXPECT_EQ(gui.placed[0].x, 640) << "the pop-up menu opens at the mouse's x";
    EXPECT_EQ(gui.placed[0].y, 300);
    EXPECT_EQ(gui.placed[1].x, 0) << "the panel is kept on the screen";
    EXPECT_EQ(gui.placed[1].y, 300);
    EXPECT_EQ(menu_->root->obUdef, 0);

    // Above the object: a menu at its top-left corner, a panel with its bottom edge on the top.
    for (const char* name : {"MENU", "PANEL"}) Click(Button(0x037, name, 0));
    ASSERT_EQ(gui.placed.size(), 4u);
    EXPECT_EQ(gui.placed[2].x, 300);
    EXPECT_EQ(gui.placed[2].y, 200);
    EXPECT_EQ(gui.placed[3].x, 300);
    EXPECT_EQ(gui.placed[3].y, 200 - 150);

    // 0x00C: a menu at the mouse, a panel centred.
    for (const char* name : {"MENU", "PANEL"}) Click(Button(0x00C, name));
    ASSERT_EQ(gui.placed.size(), 6u);
    EXPECT_EQ(gui.placed[4].x, 640);
    EXPECT_EQ(gui.placed[4].y, 480);
    EXPECT_EQ(gui.placed[5].x, -1);
    EXPECT_EQ(gui.placed[5].y, -1);
}

}  // namespace
}  // namespace vt::test
