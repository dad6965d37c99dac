// Departments, the department tab bar and the side-panel toggles on a small game-screen layout:
// the three button containers, a momentary department button and a hidden sub-tab.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/display.h"
#include "sim/game_start.h"
#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {
namespace {

// Records the clicks of the layout's buttons as "CONTAINER:id".
class ClickRecorder : public HapScreen {
public:
    std::vector<std::string> clicks;
    std::int32_t panelZeroOnClick = -1;  // >= 0: a click handler writes panel toggle 0

    // The name logged is that of the direct parent, so a sub-tab button appears as "SUBTABS:2" and
    // not under SUBDEPTX. The log entry is made before the optional write to toggle 0, which
    // therefore happens in the middle of whatever switch caused the click.
    void OnClick(HapObject* object) override {
        const char* container = object->parent ? StrGet(object->parent->obName) : "";
        clicks.push_back(std::string(container) + ":" + std::to_string(object->obUdef));
        if (panelZeroOnClick >= 0) TheInterface().panelToggles[0] = std::uint8_t(panelZeroOnClick);
    }
};

class RecordingGuiServices : public GuiServices {
public:
    int popupCloses = 0;
    std::vector<HapObject*> closedWindows;
    HapScreen* ClosePopupMenus(std::int32_t) override {
        ++popupCloses;
        return nullptr;
    }
    // Only records the root and leaves the object alone, so a test may pass a window that lives on
    // its own stack.
    void CloseWindow(HapObject* root, std::int32_t, HapScreen*) override { closedWindows.push_back(root); }
};

class DepartmentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The interface state is shared by the whole process, so it is cleared both before and
        // after each test.
        TheInterface().ClearDepartmentsAndPanels();
        root_ = new HapObject(1);
        StrSet(root_->obName, "GAMESCREEN");
        HapObject* tabBar = AddContainer("GAMEDEPT");
        // Ids start at 1 here because tab n belongs to button n + 1, while the MAINDEPT ids below
        // start at 0 and equal the department number.
        for (int id = 1; id <= 3; ++id) AddButton(tabBar, id);
        HapObject* main = AddContainer("MAINDEPT");
        for (int id = 0; id < InterfaceState::kDepartments; ++id) AddButton(main, id);
        // Department 5's button only acts while held.
        main->FindById(5, -1, 1, 0)->obFlags |= ObFlag::OBF_MOMENTARY;
        HapObject* sub = AddContainer("SUBDEPTX");
        // The sub-tab buttons sit one level down, inside a box, as the selector groups them.
        HapObject* group = new HapObject(1);
        StrSet(group->obName, "SUBTABS");
        group->owner = &screen_;
        sub->AddChild(group);
        // Sub-tab ids start at 1, since 0 asks OpenDepartment for no sub-tab at all.
        for (int id = 1; id <= 6; ++id) AddButton(group, id);
        group->FindById(4, -1, 1, 0)->obState |= ObState::OBS_HIDDEN;

        GameUi& ui = TheGameUi();
        savedRoot_ = ui.activeRoot;
        ui.activeRoot = root_;
        Display& display = TheDisplay();
        savedClock_ = display.frameClock;
        savedSlide_ = display.slideStartTick;
        // A nonzero clock lets a slide stamped with the current tick be told from a start tick of
        // 0, which the tests read as no slide started.
        display.frameClock = 5000;
        display.slideStartTick = 0;
        gui_ = std::make_unique<ScopedGuiServices>(services_);
    }
    // The saved root goes back before root_ is deleted, so the game UI never points at a freed
    // tree. The tooltip pointers are cleared because a test may have aimed them at a local object
    // that is gone by now.
    void TearDown() override {
        gui_.reset();
        GameUi& ui = TheGameUi();
        ui.activeRoot = savedRoot_;
        ui.tooltipWindowOpen = 0;
        ui.tooltipWindowRoot = nullptr;
        ui.lastTooltipWindowRoot = nullptr;
        TheDisplay().frameClock = savedClock_;
        TheDisplay().slideStartTick = savedSlide_;
        delete root_;
        TheInterface().ClearDepartmentsAndPanels();
    }

    HapObject* AddContainer(const char* name) {
        HapObject* container = new HapObject(1);
        StrSet(container->obName, name);
        // Every object of the layout gets screen_ as its owner, which is how the clicks reach the
        // recorder.
        container->owner = &screen_;
        root_->AddChild(container);
        return container;
    }
    void AddButton(HapObject* parent, int id) {
        HapObject* button = new HapObject(1);
        button->obUdef = id;
        // This assignment replaces all flags, so extra ones such as OBF_MOMENTARY have to be added
        // after the button is built.
        button->obFlags = ObFlag::OBF_RADIO;
        button->owner = &screen_;
        parent->AddChild(button);
    }
    // The id search goes below the direct children, so the sub-tab buttons are found through
    // SUBDEPTX although they sit inside SUBTABS. The container must be one that SetUp built,
    // because the result of the name search is used unchecked.
    HapObject* Button(const char* container, int id) { return root_->FindByName(container, -1)->FindById(id, -1, 1, 0); }
    // Swapping empties the log, so each expectation sees only the clicks made since the previous
    // call.
    std::vector<std::string> TakeClicks() {
        std::vector<std::string> clicks;
        clicks.swap(screen_.clicks);
        return clicks;
    }

    InterfaceState& state = TheInterface();
    ClickRecorder screen_;
    RecordingGuiServices services_;
    HapObject* root_ = nullptr;

private:
    std::unique_ptr<ScopedGuiServices> gui_;
    HapObject* savedRoot_ = nullptr;
    std::uint32_t savedClock_ = 0;
    std::uint32_t savedSlide_ = 0;
};

using Clicks = std::vector<std::string>;

TEST_F(DepartmentsTest, DepartmentsOutsideTheRangeOpenTheFirst) {
    for (const int department : {9, -1, 1000}) {
        // Starting from 3 shows that the fallback really writes 0. The value 9 is the first one
        // past the last department, 8.
        state.currentDepartment = 3;
        state.OpenDepartment(department, 0);
        EXPECT_EQ(state.currentDepartment, 0) << department;
        EXPECT_EQ(TakeClicks(), (Clicks{"MAINDEPT:0"})) << department;
    }
}

TEST_F(DepartmentsTest, OnlyTheUnitsDepartmentKeepsTheUnitSelection) {
    SortItem* picked = NewRecord<SortItem>();
    picked->item = 0x01000001;
    state.selectedUnits.PushBack(picked);
    TheGameUi().selectionActive = 1;
    // The units department comes first, to show that the selection survives there, before
    // department 3 drops the very same selection.
    state.OpenDepartment(InterfaceState::kUnitsDepartment, 0);
    EXPECT_EQ(state.selectedUnits.Count(), 1);
    EXPECT_EQ(TheGameUi().selectionActive, 1);
    state.OpenDepartment(3, 0);
    EXPECT_EQ(state.selectedUnits.Count(), 0);
    EXPECT_EQ(TheGameUi().selectionActive, 0);
}

TEST_F(DepartmentsTest, SubTabZeroLeavesTheSelectorAndMinusOneRecallsTheRemembered) {
    // This stores sub-tab 2 for department 3, and the next call stores 5 for department 1. The
    // later -1 must bring back 2, the choice of its own department, and not the 5 pressed last.
    state.OpenDepartment(3, 2);
    EXPECT_EQ(TakeClicks(), (Clicks{"MAINDEPT:3", "SUBTABS:2"}));
    state.OpenDepartment(1, 5);
    EXPECT_EQ(TakeClicks(), (Clicks{"MAINDEPT:1", "SUBTABS:5"}));
    EXPECT_FALSE(Button("SUBDEPTX", 2)->IsSelected());

    state.OpenDepartment(3, -1);
    EXPECT_EQ(TakeClicks(), (Clicks{"MAINDEPT:3", "SUBTABS:2"}));
    EXPECT_EQ(state.departmentSubTabs[3], 2);

    // 0 is remembered, but the sub-department buttons stay as they are.
    state.OpenDepartment(1, 0);
    EXPECT_EQ(TakeClicks(), (Clicks{"MAINDEPT:1"}));
    EXPECT_EQ(state.departmentSubTabs[1], 0);
    // Button 2 is still lit from the recall for department 3, because sub-tab 0 returns before the
    // selector is touched.
    EXPECT_TRUE(Button("SUBDEPTX", 2)->IsSelected());
}

TEST_F(DepartmentsTest, MomentaryDepartmentButtonIsClickedThenReleased) {
    state.OpenDepartment(5, 0);
    EXPECT_EQ(TakeClicks(), (Clicks{"MAINDEPT:5"}));
    EXPECT_FALSE(Button("MAINDEPT", 5)->IsSelected());
    // The other department buttons were cleared without clicks.
    state.OpenDepartment(2, 0);
    // Department 2 loses its selection here, yet the log holds no second entry for it: buttons are
    // cleared silently and only the pressed one is clicked.
    state.OpenDepartment(5, 0);
    EXPECT_EQ(TakeClicks(), (Clicks{"MAINDEPT:2", "MAINDEPT:5"}));
    EXPECT_FALSE(Button("MAINDEPT", 2)->IsSelected());
}

TEST_F(DepartmentsTest, HiddenOrBlockedSubTabIsNotPressedNorAnythingInItsPlace) {
    // Sub-tab 4 was hidden in SetUp. The department button is still clicked, and only the sub-tab
    // press is dropped.
    state.OpenDepartment(6, 4);
    EXPECT_EQ(TakeClicks(), (Clicks{"MAINDEPT:6"}));
    EXPECT_FALSE(Button("SUBDEPTX", 4)->IsSelected());

    Button("SUBDEPTX", 3)->obState |= ObState::OBS_BLOCKED_B;
    state.OpenDepartment(6, 3);
    EXPECT_EQ(TakeClicks(), (Clicks{"MAINDEPT:6"}));
}

TEST_F(DepartmentsTest, BusyInterfaceSwitchesNothing) {
    // The values 2 and 9 are markers: a switch that got past the busy check would replace the
    // department and could disturb the scratch word.
    state.currentDepartment = 2;
    state.departmentScratch = 9;
    state.busy = 1;
    state.OpenDepartment(4, 3);
    EXPECT_EQ(state.currentDepartment, 2);
    EXPECT_EQ(state.departmentSubTabs[4], 0);
    EXPECT_EQ(state.departmentScratch, 9u);
    EXPECT_TRUE(TakeClicks().empty());
}

TEST_F(DepartmentsTest, PanelToggleZeroSurvivesTheSwitchEvenWhenAClickChangesIt) {
    state.panelToggles[0] = 1;
    // From here each click writes 0 to the toggle, so finding 1 afterwards means the old value was
    // put back after the clicks. The second call checks the same on the path that returns once the
    // department button is pressed.
    screen_.panelZeroOnClick = 0;
    state.OpenDepartment(3, 2);
    EXPECT_EQ(state.panelToggles[0], 1);
    state.OpenDepartment(3, 0);  // the early way out
    EXPECT_EQ(state.panelToggles[0], 1);
}

TEST_F(DepartmentsTest, GameDeptTabPressesTabPlusOneAlone) {
    // The state bit is set directly, so no click is logged, and the single GAMEDEPT:3 below shows
    // that clearing this button is silent too.
    Button("GAMEDEPT", 1)->obState |= ObState::OBS_SELECTED;
    state.SelectGameDeptTab(2);
    EXPECT_EQ(state.gameDeptTab, 2);
    EXPECT_EQ(TakeClicks(), (Clicks{"GAMEDEPT:3"}));
    EXPECT_FALSE(Button("GAMEDEPT", 1)->IsSelected());
    EXPECT_TRUE(Button("GAMEDEPT", 3)->IsSelected());
    // A tab without a button is still remembered.
    state.SelectGameDeptTab(7);
    EXPECT_EQ(state.gameDeptTab, 7);
    EXPECT_TRUE(TakeClicks().empty());
}

TEST_F(DepartmentsTest, CabinetSeatOfEachDepartment) {
    // Departments 0 and 1 share seat 0, departments 2 to 4 take the seat one below their number,
    // and 5 to 8 share seat 5. No department yields seat 4.
    const std::int32_t seats[InterfaceState::kDepartments] = {0, 0, 1, 2, 3, 5, 5, 5, 5};
    for (int department = 0; department < InterfaceState::kDepartments; ++department) {
        state.currentDepartment = department;
        EXPECT_EQ(state.GetDepartmentCabinetSeat(), seats[department]) << department;
    }
}

TEST_F(DepartmentsTest, UnchangedOrUnknownToggleDoesNothing) {
    // Toggle 4 already holds the value asked for, while 8 and -1 lie outside the toggles. None of
    // the three calls may close a menu or start a slide.
    state.panelToggles[4] = 1;
    state.SetPanelToggle(4, 1);
    state.SetPanelToggle(8, 0);
    state.SetPanelToggle(-1, 0);
    EXPECT_EQ(services_.popupCloses, 0);
    EXPECT_EQ(TheDisplay().slideStartTick, 0u);
    EXPECT_EQ(state.panelToggles[4], 1);
}

TEST_F(DepartmentsTest, ChangedToggleClosesTipAndPopupsAndStartsOneSlide) {
    GameUi& ui = TheGameUi();
    HapObject tip(1);
    ui.tooltipWindowOpen = 1;
    ui.tooltipWindowRoot = &tip;
    // The dirty bit is taken off first, so finding it set later proves that the toggle change
    // asked for a redraw.
    root_->obState &= ~ObState::OBS_DIRTY;

    state.SetPanelToggle(2, 1);
    EXPECT_EQ(state.panelToggles[2], 1);
    EXPECT_EQ(services_.popupCloses, 1);
    EXPECT_EQ(services_.closedWindows, (std::vector<HapObject*>{&tip}));
    EXPECT_EQ(ui.lastTooltipWindowRoot, &tip);
    EXPECT_EQ(ui.tooltipWindowOpen, 0);
    EXPECT_NE(root_->obState & ObState::OBS_DIRTY, 0u);
    EXPECT_EQ(TheDisplay().slideStartTick, 5000u);

    // A slide already running keeps its start.
    TheDisplay().frameClock = 5100;
    state.SetPanelToggle(2, 0);
    EXPECT_EQ(TheDisplay().slideStartTick, 5000u);

    // The root's "$" digit with bit 2 keeps the pop-up menus open.
    root_->udefSuffix = 4;
    state.SetPanelToggle(3, 1);
    // The two earlier changes account for both closes, and this third one adds none.
    EXPECT_EQ(services_.popupCloses, 2);
}

TEST_F(DepartmentsTest, SidePanelsExcludeEachOther) {
    // A toggle of 0 means the panel is out and 1 means it is retracted, so each case brings one
    // panel out and lists what that does to its neighbours.
    struct Case {
        std::uint8_t before[3];  // panels 4, 5, 6
        int index;
        std::uint8_t after[3];
    };
    const Case cases[] = {
        {{0, 1, 0}, 5, {1, 0, 0}},  // 5 out retracts 4, 6 stays out
        {{0, 1, 1}, 6, {1, 1, 0}},
        {{1, 0, 0}, 4, {0, 1, 1}},  // 4 out retracts both others
    };
    for (const Case& c : cases) {
        // Written straight into the array, because SetPanelToggle would apply the exclusion while
        // the starting state is still being set up.
        for (int i = 0; i < 3; ++i) state.panelToggles[4 + i] = c.before[i];
        state.SetPanelToggle(c.index, 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(state.panelToggles[4 + i], c.after[i]) << "panel " << 4 + i;
    }
    // Retracting touches no other panel.
    state.panelToggles[4] = 0;
    state.panelToggles[5] = 1;
    state.SetPanelToggle(4, 1);
    EXPECT_EQ(state.panelToggles[5], 1);
    EXPECT_EQ(state.panelToggles[6], 1);
}

TEST_F(DepartmentsTest, StartOfPlayBringsTheNewsPanelOut) {
    state.panelToggles[4] = 1;
    state.panelToggles[5] = 0;
    // Bringing panel 5 out retracts panel 4, the same rule as in the first case of the side-panel
    // test.
    TheGameStartServices().ShowNewsPanel();
    EXPECT_EQ(state.panelToggles[4], 0);
    EXPECT_EQ(state.panelToggles[5], 1);
}

}  // namespace
}  // namespace vt
