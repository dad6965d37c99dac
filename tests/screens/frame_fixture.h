// The controller's frame over a small map on the fake display and the headless window layer: the
// tick clock fixed near its wrap, a root tree of marking screens (their refreshes, owner drawing
// and input go into the device's call list, so a test reads one sequence), recording GUI and
// frame services, and the controller's frame state reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/box.h"
#include "gui/gui_fixture.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "mapview/map_fixture.h"
#include "platform/tick_clock.h"
#include "platform/window_system.h"
#include "screens/controller/controller_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/display.h"

namespace vt::test {

// A screen whose hooks write "Refresh NAME", "Draw NAME" and "Input NAME MSG" into a call list.
class MarkingScreen : public HapScreen {
public:
    explicit MarkingScreen(std::vector<std::string>& calls) : calls_(calls) {}
    void OnRefreshObject(HapObject* o) override {
        Mark("Refresh", o);
        if (onRefresh) onRefresh();
    }
    void OnDrawObject(HapObject* o) override { Mark("Draw", o); }
    void OnInput(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t msg, std::uint32_t, std::int32_t,
                 std::int32_t, HapObject* o, std::int32_t) override {
        Mark("Input", o, " " + std::to_string(msg));
    }
    void (*onRefresh)() = nullptr;

private:
    void Mark(const char* what, HapObject* o, const std::string& tail = "") {
        calls_.push_back(std::string(what) + " " + (o && o->obName ? StrGet(o->obName) : "-") + tail);
    }
    std::vector<std::string>& calls_;
};

class RecordingFrameServices : public ControllerServices {
public:
    std::vector<std::int32_t> sounds;
    void PlayUiSound(std::int32_t number) override { sounds.push_back(number); }
};

class FrameTest : public MapViewTest {
protected:
    static constexpr std::uint32_t kStart = 0xFFFFFF00u;  // 256 ms before the tick clock wraps

    void SetUp() override {
        MapViewTest::SetUp();
        MakeViewedMap(200, 120, false, 1.0f, 100u | 60u << 16);
        Application& app = TheApplication();
        app.window = &window_;
        app.windowRect = IntRect{0, 0, 1024, 768};
        app.clientOrigin = IntRect{0, 0, 1024, 768};
        ResetFrameState();
        window_.SetScriptedPointer(500, 400);
        TheGameUi().mouseX = 500;
        TheGameUi().mouseY = 400;
        root_ = Screen(MakeObject<OBBOX>("root", Rect{0, 0, 1024, 768}));
    }
    void TearDown() override {
        ResetFrameState();
        for (auto& screen : screens_) {
            UnlinkFromLayoutRegistry(screen.get());
            screen->root = nullptr;
        }
        delete root_;
        screens_.clear();
        TheApplication().window = nullptr;
        MapViewTest::TearDown();
    }

    static void ResetFrameState() {
        GameUi& ui = TheGameUi();
        ui.activeRoot = nullptr;
        ui.tooltipLayout = nullptr;
        ui.tooltipShowing = ui.tooltipWindowOpen = ui.tooltipWindowWasOpen = 0;
        ui.tooltipRoot = ui.tooltipWindowRoot = ui.lastTooltipWindowRoot = nullptr;
        ui.backdropSurface = nullptr;
        ui.frameFlags = 0;
        ui.scrollLock = 0;
        ui.timerRefreshDone = 0;
        ui.hoverStartTick = 0;
        ui.flashStartTick = 0;
        ui.flashDuration = 0;
        InterfaceState& state = TheInterface();
        state.refreshFlag = 0;
        for (std::uint32_t& word : state.attentionObjects) word = 0;
        state.tooltipNewsItem = nullptr;
        Display& display = TheDisplay();
        display.showFrameRate = display.framesCounted = display.frameRateStartTick = 0;
        Application& app = TheApplication();
        app.focusObject = app.hoverObject = nullptr;
    }

    // A marking screen owning `root`, the root of its layout.
    HapObject* Screen(HapObject* root, std::uint32_t flags = 0) {
        screens_.push_back(std::make_unique<MarkingScreen>(Device().calls));
        MarkingScreen& screen = *screens_.back();
        screen.root = root;
        screen.screenFlags = flags;
        root->owner = &screen;
        return root;
    }
    // `child` appended to `parent`, owned by `parent`'s screen unless it roots a screen of its own.
    HapObject* Add(HapObject* parent, HapObject* child) {
        if (!child->owner) child->owner = parent->owner;
        return parent->AddChild(child);
    }
    MarkingScreen& ScreenOf(HapObject* object) { return *static_cast<MarkingScreen*>(object->owner); }

    // One frame at tick `now` with the pointer at (x, y).
    void FrameAt(std::uint32_t now, std::int32_t x, std::int32_t y) {
        clock_.Set(now);
        window_.SetScriptedPointer(x, y);
        TheGameUi().RunFrame();
    }
    // The calls starting with `prefix`, in order.
    std::vector<std::string> CallsStarting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& c : const_cast<FrameTest*>(this)->Device().calls)
            if (c.rfind(prefix, 0) == 0) found.push_back(c);
        return found;
    }
    // The first call at or after `from` that starts with `prefix`; npos when none.
    std::size_t FindFrom(const std::string& prefix, std::size_t from) {
        const std::vector<std::string>& calls = Device().calls;
        for (std::size_t i = from; i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0) return i;
        return std::string::npos;
    }
    std::size_t IndexOf(const std::string& call) {
        const std::vector<std::string>& calls = Device().calls;
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == call) return i;
        return std::string::npos;
    }

    FakeTickClock clock_{kStart};
    ScopedTickClockOverride clockOverride_{clock_};
    HeadlessWindowSystem window_;
    RecordingGuiServices gui_;
    ScopedGuiServices guiScope_{gui_};
    RecordingFrameServices frame_;
    ScopedControllerServices frameScope_{frame_};
    std::vector<std::unique_ptr<MarkingScreen>> screens_;
    HapObject* root_ = nullptr;
};

}  // namespace vt::test
