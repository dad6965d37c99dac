// The small windows and the tutorial's steps: the chat line only in a network game, the alert
// beside its button (and quiet when it is opened again), the plans over closed pop-up menus, the
// last tutorial step and the panel's pin choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/hap_object.h"
#include "screens/actions/interface_actions.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "sim/transport.h"
#include "world/record_heap.h"
#include "world/tutorial_entry.h"

namespace vt::test {
namespace {

// The codes the window family registers: every one must be in the game's tables.
constexpr std::int32_t kWindowClicks[] = {0x77C, 0x77F, 0x78F, 0x79E, 0x83A, 0x83D, 0x85F, 0x87C, 0x87D};

class WindowActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterWindowActions(Tables());
        TheApplication().clientRect = IntRect{0, 0, 1024, 768};
    }
    void TearDown() override {
        TheNetStage().multiplayerGame = 0;
        TheInterface().lastAlertValue = 0;
        EventHarness::TearDown();
    }
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, std::uint8_t slot = 0) {
        ObjectFields f;
        f.action = action;
        f.udef = udef;
        f.xc[3] = slot;
        return AddObject(f);
    }
    GameScreen& AlertLayout() {
        GameScreen& alert = NewScreen();
        StrSet(alert.hapname, "ALERT");
        alert.root->obRect = Rect{0, 0, 300, 48};
        KnowLayout("ALERT", alert);
        return alert;
    }
};

TEST_F(WindowActionsTest, EveryCodeIsInTheGameTables) {
    ActionTables game;
    RegisterActionFamilies(game);
    std::string problem;
    EXPECT_TRUE(ActionTablesAreSound(game, &problem)) << problem;
    for (std::int32_t code : kWindowClicks) EXPECT_NE(game.click.Find(code), nullptr) << std::hex << code;
}

TEST_F(WindowActionsTest, ChatLineOpensOnlyInANetworkGame) {
    TheInterface().panelSelection[4] = 3;
    HapObject* chat = Button(0x79E, 0, 4);
    EXPECT_TRUE(Click(chat).opened.empty());
    TheNetStage().multiplayerGame = 1;
    EXPECT_EQ(Click(chat).opened, std::vector<std::string>{"POP_CHAT"});
    EXPECT_EQ(Services().opened[0].mode, 3);  // the player of the first context value
}

// On the right half the alert stands left of its button (its right edge on the button's left
// edge), on the left half right of it; centred on the button's height. Opened again on the same
// alert while it is open, it plays no sound; another alert does.
TEST_F(WindowActionsTest, AlertOpensBesideItsButtonAndQuietlyWhenOpenedAgain) {
    AlertLayout();
    HapObject* right = Button(0x83A, 7);
    right->obRect = Rect{900, 500, 1000, 520};
    HapObject* left = Button(0x83A, 7);
    left->obRect = Rect{100, 200, 140, 220};

    EventRecord r = Click(right);
    EXPECT_EQ(Services().windowsOpened, std::vector<std::string>{"ALERT 600 486 192"});
    EXPECT_EQ(r.sounds, std::vector<std::int32_t>{23});
    EXPECT_EQ(TheInterface().lastAlertValue, 7u);
    EXPECT_EQ(TheInterface().panelToggles[4] + TheInterface().panelToggles[5] + TheInterface().panelToggles[6], 3);

    r = Click(left);  // the same alert, open: reopened beside this button without a sound
    EXPECT_EQ(Services().windowsOpened, std::vector<std::string>{"ALERT 140 186 192"});
    EXPECT_TRUE(r.sounds.empty());

    left->obUdef = 8;  // another alert
    EXPECT_EQ(Click(left).sounds, std::vector<std::int32_t>{23});
    Services().openWindowScreen = nullptr;  // closed meanwhile: the same alert is new again
    EXPECT_EQ(Click(left).sounds, std::vector<std::int32_t>{23});

    HapObject* bottom = Button(0x83A, 8);  // at the screen's foot: the window stays on the screen
    bottom->obRect = Rect{900, 740, 1000, 768};
    Click(bottom);
    EXPECT_EQ(Services().windowsOpened, std::vector<std::string>{"ALERT 600 720 192"});
}

TEST_F(WindowActionsTest, PlansCloseThePopupMenusFirstAndKnowOnlyTwoLayouts) {
    for (const auto& [value, layout] : std::vector<std::pair<int, std::string>>{{0, "POP_BZ"}, {1, "POP_TH"}}) {
        const EventRecord r = Click(Button(0x87D, value));
        EXPECT_EQ(r.opened, std::vector<std::string>{layout});
        EXPECT_EQ(Services().popupMenusClosed.size(), 1u) << layout;
    }
    for (int value : {-1, 2}) {
        EXPECT_TRUE(Click(Button(0x87D, value)).opened.empty());
        EXPECT_TRUE(Services().popupMenusClosed.empty());
    }
}

TEST_F(WindowActionsTest, NextTutorialStepStopsAtTheLast) {
    IntrusiveList<TutorialEntry> steps;
    TutorialEntry* first = NewRecord<TutorialEntry>();
    TutorialEntry* last = NewRecord<TutorialEntry>();
    steps.PushBack(first);
    steps.PushBack(last);
    InterfaceState& ui = TheInterface();
    HapObject* next = Button(0x77C);
    ui.tutorialStep = first;
    Click(next);
    EXPECT_EQ(ui.tutorialStep, last);
    Click(next);
    EXPECT_EQ(ui.tutorialStep, last);
    ui.tutorialStep = nullptr;
    Click(next);  // no tutorial: nothing
    EXPECT_EQ(ui.tutorialStep, nullptr);
    steps.FreeAll();
}

TEST_F(WindowActionsTest, PinChoiceTwiceRestoresBothFlags) {
    using SF = HapScreenFields::ScreenFlag;
    HapObject* pin = Button(0x85F);
    for (const std::uint32_t before : {0u, std::uint32_t(SF::autoHideShown | SF::autoHidePinned | SF::bpopupmenu)}) {
        EventScreen().screenFlags = before;
        Click(pin);
        EXPECT_NE(EventScreen().screenFlags & (SF::autoHideShown | SF::autoHidePinned),
                  before & (SF::autoHideShown | SF::autoHidePinned));
        Click(pin);
        EXPECT_EQ(EventScreen().screenFlags, before);
    }
}

}  // namespace
}  // namespace vt::test
