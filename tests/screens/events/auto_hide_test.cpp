// The auto-hide panel: armed by its root's set-up, polled by the deferred-call queue on every
// frame at the tick clock's time, hidden once the pointer has been outside it for the hide delay.
#include "screens/events/auto_hide.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "../display/display_harness.h"
#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "platform/tick_clock.h"
#include "screens/events/game_screen.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/setup/object_setup.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"

namespace vt::test {
namespace {

constexpr std::uint32_t kShowDelay = 200;
constexpr std::uint32_t kHideDelay = 300;

class AutoHideTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        madeStatics_ = TheInterface().popupCatcher == nullptr;
        InterfaceState::StaticInit();
        TheInterface().ClearDeferredCalls();
        TheOptions().opdelaysms[6] = kShowDelay;
        TheOptions().opdelaysms[7] = kHideDelay;
        gameUi_ = SavedGameUi();
        area_ = CreateHapObject(kBoxType);
        area_->obRect = Rect{0, 0, 1024, 768};
        panel_.root = CreateHapObject(kBoxType);
        panel_.root->owner = &panel_;
        panel_.root->obData = kAutoHidePanelData;
        panel_.root->obRect = Rect{100, 100, 300, 200};
        area_->AddChild(panel_.root);
        opener_ = CreateHapObject(kBoxType);
        opener_->obRect = Rect{10, 10, 50, 30};
        opener_->obFlags = ObFlag::OBF_FOCUS_FIRST;  // takes its tip on hover: it opens panels by hovering
        area_->AddChild(opener_);
    }
    void TearDown() override {
        TheInterface().ClearDeferredCalls();
        RestoreGameUi(gameUi_);
        TheApplication().hoverObject = nullptr;
        delete area_;
        panel_.root = nullptr;
        if (madeStatics_) InterfaceState::StaticDestroy();
        DisplayHarness::TearDown();
    }

    struct GameUiWords {
        std::int32_t mouseX, mouseY, tooltipWindowOpen, mapActionMode, placementActive, selectionActive;
        std::uint32_t left, shown, hover;
        HapObject* activeRoot;
    };
    static GameUiWords SavedGameUi() {
        GameUi& u = TheGameUi();
        return {u.mouseX, u.mouseY, u.tooltipWindowOpen, u.mapActionMode, u.placementActive, u.selectionActive,
                u.autoHideLeftTick, u.autoHideShownTick, u.autoHideHoverObject, u.activeRoot};
    }
    static void RestoreGameUi(const GameUiWords& w) {
        GameUi& u = TheGameUi();
        u.mouseX = w.mouseX, u.mouseY = w.mouseY, u.tooltipWindowOpen = w.tooltipWindowOpen;
        u.mapActionMode = w.mapActionMode, u.placementActive = w.placementActive, u.selectionActive = w.selectionActive;
        u.autoHideLeftTick = w.left, u.autoHideShownTick = w.shown, u.autoHideHoverObject = w.hover;
        u.activeRoot = w.activeRoot;
    }

    // The panel shown at the clock's time: opened by hovering the opener, or by a click.
    void Arm(bool byHover) {
        TheApplication().hoverObject = byHover ? opener_ : nullptr;
        TheGameUi().frameTick.store(TickCountMs());
        InitDisplayObject(panel_, panel_.root);
        ASSERT_EQ(panel_.deferredTaskWord, 1u);
    }
    void PointerAt(std::int32_t x, std::int32_t y) {
        TheGameUi().mouseX = x;
        TheGameUi().mouseY = y;
    }
    void PointerOutside() { PointerAt(600, 600); }
    // One frame at `ms` on the clock: the deferred calls polled. Whether the panel's task still runs.
    bool FrameAt(std::uint32_t ms) {
        clock_.Set(ms);
        TheGameUi().frameTick.store(TickCountMs());
        TheInterface().RunDeferredCalls();
        return panel_.deferredTaskWord != 0;
    }
    bool Hidden() const { return panel_.root->IsHidden(); }

    FakeTickClock clock_{1000};
    ScopedTickClockOverride scopedClock_{clock_};
    GameScreen panel_;
    HapObject* area_ = nullptr;
    HapObject* opener_ = nullptr;
    GameUiWords gameUi_{};
    bool madeStatics_ = false;
};

// Left at T: open at every poll up to T + 300, hidden (and the task over) at the first after; the
// same across the wrap of the tick clock.
TEST_F(AutoHideTest, HidesAtTheFirstPollAfterTheHideDelay) {
    for (const std::uint32_t start : {1000u, 0xFFFFFF00u}) {
        SCOPED_TRACE(start);
        panel_.root->obState &= ~ObState::OBS_HIDDEN;
        clock_.Set(start);
        Arm(true);
        PointerAt(150, 150);
        EXPECT_TRUE(FrameAt(start + 10));
        PointerOutside();
        const std::uint32_t left = start + 20;
        EXPECT_TRUE(FrameAt(left));
        for (const std::uint32_t t : {left + 1, left + 150, left + kHideDelay}) {
            EXPECT_TRUE(FrameAt(t)) << t;
            EXPECT_FALSE(Hidden()) << t;
        }
        EXPECT_FALSE(FrameAt(left + kHideDelay + 1));
        EXPECT_TRUE(Hidden());
    }
}

TEST_F(AutoHideTest, ComingBackWithinTheDelayStartsTheCountAgain) {
    Arm(true);
    PointerOutside();
    FrameAt(1100);
    FrameAt(1300);
    PointerAt(110, 110);  // back on the panel before 1400
    FrameAt(1350);
    EXPECT_EQ(TheGameUi().autoHideLeftTick, 0u);
    PointerOutside();
    FrameAt(1500);  // left again: the count starts here
    EXPECT_TRUE(FrameAt(1800));
    EXPECT_FALSE(Hidden());
    EXPECT_FALSE(FrameAt(1801));
    EXPECT_TRUE(Hidden());
}

// A tool-tip window, an armed map mode, a placement, a selection waiting for its order or a
// window on the active root keep a panel open whose pointer has left.
TEST_F(AutoHideTest, WhatHoldsThePanelOpen) {
    HapObject activeRoot(kBoxType);
    const struct {
        const char* what;
        void (*set)(GameUi&, HapObject*);
    } holds[] = {
        {"tool-tip window", [](GameUi& u, HapObject*) { u.tooltipWindowOpen = 1; }},
        {"map action mode", [](GameUi& u, HapObject*) { u.mapActionMode = 4; }},
        {"placement", [](GameUi& u, HapObject*) { u.placementActive = 1; }},
        {"selection", [](GameUi& u, HapObject*) { u.selectionActive = 1; }},
        {"window", [](GameUi& u, HapObject* root) {
             u.activeRoot = root;
             root->windowCount = 1;
         }},
    };
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.what);
        RestoreGameUi(gameUi_);
        TheGameUi().activeRoot = nullptr;
        hold.set(TheGameUi(), &activeRoot);
        clock_.Set(1000);
        Arm(true);
        PointerOutside();
        for (std::uint32_t t = 1000; t <= 5000; t += 500) EXPECT_TRUE(FrameAt(t));
        EXPECT_FALSE(Hidden());
    }
    RestoreGameUi(gameUi_);
}

// Opened by a click, or pinned by the player: never hidden by the timer, but at the next poll
// once asked to hide now.
TEST_F(AutoHideTest, PinnedPanelHidesOnlyWhenAskedToHideNow) {
    for (const bool byClick : {true, false}) {
        SCOPED_TRACE(byClick ? "opened by a click" : "pinned");
        panel_.root->obState &= ~ObState::OBS_HIDDEN;
        Arm(!byClick);
        if (!byClick) PinAutoHidePanel(panel_);
        EXPECT_TRUE(AutoHidePanelHeld(panel_));
        PointerOutside();
        for (std::uint32_t t = 1000; t <= 9000; t += 1000) EXPECT_TRUE(FrameAt(t));
        EXPECT_FALSE(Hidden());
        panel_.screenFlags |= HapScreenFields::ScreenFlag::autoHideRequested;
        EXPECT_FALSE(FrameAt(9001));
        EXPECT_TRUE(Hidden());
        panel_.screenFlags = 0;
    }
}

// Hidden while its opener is still hovered: shown again, and refreshed, once the show delay has
// passed since it was armed.
TEST_F(AutoHideTest, HiddenHoverPanelShowsAgainAfterTheShowDelay) {
    panel_.root->obState |= ObState::OBS_HIDDEN;
    Arm(true);
    PointerAt(20, 20);  // on the opener
    EXPECT_TRUE(FrameAt(1000 + kShowDelay));
    EXPECT_TRUE(Hidden());
    EXPECT_TRUE(FrameAt(1000 + kShowDelay + 1));
    EXPECT_FALSE(Hidden());
    // The opener no longer hovered is forgotten: outside both, the panel hides after the delay.
    TheApplication().hoverObject = nullptr;
    EXPECT_TRUE(FrameAt(1300));
    EXPECT_EQ(TheGameUi().autoHideHoverObject, 0u);
    EXPECT_FALSE(FrameAt(1300 + kHideDelay + 1));
}

// The pin choice switched twice leaves both bits as they were.
TEST_F(AutoHideTest, PinChoiceTogglesBothBitsTogether) {
    using SF = HapScreenFields::ScreenFlag;
    panel_.screenFlags = 0;
    EXPECT_TRUE(TogglePinChoice(panel_));
    EXPECT_EQ(panel_.screenFlags & (SF::autoHideShown | SF::autoHidePinned), SF::autoHideShown | SF::autoHidePinned);
    EXPECT_FALSE(TogglePinChoice(panel_));
    EXPECT_EQ(panel_.screenFlags, 0u);
}

}  // namespace
}  // namespace vt::test
