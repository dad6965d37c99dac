// One frame of the controller on the fake device: its steps in order, what it draws in each mode,
// the frame-rate count with its title bar refresh, and the screen flash.
#include <cmath>
#include <cstring>

#include "frame_fixture.h"
#include "gui/layout_files.h"
#include "shell/texture.h"
#include "units/interface_handle.h"

namespace vt::test {
namespace {

using SF = HapScreenFields::ScreenFlag;

TEST_F(FrameTest, TheStepsOfAFrameComeInTheirOrder) {
    GameUi& ui = TheGameUi();
    ui.activeRoot = root_;
    root_->obFlags |= ObFlag::OBF_OWNER_DRAW;
    // What the pointer will rest on: it hears the move as the pointer's work runs.
    HapObject* button = Add(root_, MakeObject<OBBOX>("button", Rect{450, 380, 550, 420}));
    button->obFlags |= ObFlag::OBF_HOVER;
    // An object with the attention ring, and a full refresh asked for.
    HapObject* ringed = Add(root_, MakeObject<OBBOX>("ringed", Rect{0, 0, 10, 10}));
    ringed->obState |= ObState::OBS_ATTENTION;
    TheInterface().attentionObjects[1] = InterfaceObjectWord(InterfaceHandleKind::kHapObject, ringed);
    TheInterface().refreshFlag = 1;
    // The backdrop picture, a tool-tip and a flash over the game.
    auto* backdrop = new Texture(kFormatA8R8G8B8, 64, 32, 0);  // the display frees it
    ui.backdropSurface = backdrop;
    HapObject* tip = Screen(MakeObject<OBBOX>("tip", Rect{0, 0, 50, 20}));
    tip->obFlags |= ObFlag::OBF_OWNER_DRAW;
    ui.tooltipShowing = 1;
    ui.tooltipRoot = tip;
    ui.flashDuration = 1000;
    ui.flashStartTick = kStart;
    ui.timerRefreshDone = 1;
    Device().calls.clear();

    FrameAt(kStart + 300, 500, 400);  // the pointer rests: the tool-tip stays

    const std::vector<std::string> order = {"Refresh root", "Input button 512", "BeginScene", "ClearDepth target",
                                            "SetTexture 0 " + std::to_string(backdrop->texture.load()),
                                            "Draw root", "Draw tip", "DrawTriangles", "EndScene", "Present"};
    std::size_t at = 0;
    for (const std::string& step : order) {
        at = FindFrom(step, at);
        ASSERT_NE(at, std::string::npos) << step;
    }
    EXPECT_EQ(Device().calls.back(), "Present");
    EXPECT_EQ(TheApplication().hoverObject, button);
    // The ring went, the object stays remembered; the clocks and per-frame flags are settled.
    EXPECT_FALSE(ringed->obState & ObState::OBS_ATTENTION);
    EXPECT_NE(TheInterface().attentionObjects[1], 0u);
    EXPECT_EQ(TheInterface().refreshFlag.load(), 0u);
    EXPECT_EQ(ui.frameTick.load(), kStart + 300);
    EXPECT_EQ(TheDisplay().frameClock, kStart + 300);
    EXPECT_EQ(ui.timerRefreshDone, 0);
    EXPECT_EQ(ui.frameFlags, 0u);
    ui.backdropSurface = nullptr;
    delete tip;
}

TEST_F(FrameTest, TheMapIsDrawnInTheEditorAndTheGameOnly) {
    TheGameUi().activeRoot = root_;
    for (const std::uint32_t mode : {kGameUiMapEditor, kGameUiMenus, kGameUiRunning}) {
        SetGameUiMode(mode);
        Device().calls.clear();
        FrameAt(kStart, 500, 400);
        EXPECT_EQ(IndexOf("ClearDepth target") != std::string::npos, mode != kGameUiMenus) << mode;
        EXPECT_EQ(Device().calls.back(), "Present");
    }
}

TEST_F(FrameTest, WithoutAnActiveRootNothingIsDrawnOrPresented) {
    TheGameUi().activeRoot = nullptr;
    Device().calls.clear();
    FrameAt(kStart + 5, 10, 10);
    EXPECT_TRUE(Device().calls.empty());
    EXPECT_EQ(TheGameUi().mouseX, 500);  // the pointer was not read either
}

TEST_F(FrameTest, TheTitleBarRefreshesEveryTwentiethFrameOfAGameWhileTheRateIsShown) {
    TheGameUi().activeRoot = root_;
    HapObject* bar = Screen(MakeObject<OBBOX>("bar"));
    StrSet(bar->owner->hapname, "TITLEBAR");
    LinkIntoLayoutRegistry(bar->owner);
    struct Case {
        std::uint32_t mode;
        std::uint32_t shown;
        std::size_t refreshes;
    };
    for (const Case& c : {Case{kGameUiRunning, 1, 2}, Case{kGameUiMenus, 1, 0}, Case{kGameUiRunning, 0, 0}}) {
        SetGameUiMode(c.mode);
        TheDisplay().showFrameRate = c.shown;
        TheDisplay().framesCounted = 0;
        TheDisplay().frameRateStartTick = kStart;
        Device().calls.clear();
        for (std::uint32_t f = 1; f <= 45; ++f) FrameAt(kStart + 50 * f, 500, 400);
        EXPECT_EQ(CallsStarting("Refresh bar").size(), c.refreshes) << c.mode << " " << c.shown;
    }
    // 20 frames 50 ms apart: 20 a second.
    EXPECT_EQ(TheDisplay().measuredFrameRate, 20u);
    delete bar;
}

// The flash's colour in the screen vertices drawn (nothing else of these frames is white), or 0
// when no flash was drawn.
std::uint32_t FlashColour(const FakeDisplayDevice& device) {
    for (const FakeDisplayDevice::Draw& d : device.draws) {
        if (d.kind != VertexKind::kScreen) continue;
        for (std::size_t at = 0; at + sizeof(ScreenVertex) <= d.vertexBytes.size(); at += sizeof(ScreenVertex)) {
            ScreenVertex v;
            std::memcpy(&v, d.vertexBytes.data() + at, sizeof v);
            if ((v.colour & 0xFFFFFFu) == 0xFFFFFFu) return v.colour;
        }
    }
    return 0;
}

TEST_F(FrameTest, TheFlashFadesOverItsDurationAndIsForgottenWhenOverOrAhead) {
    GameUi& ui = TheGameUi();
    ui.activeRoot = root_;
    // Ticks around the wrap of the clock: the flash starts 128 ms before it.
    const std::uint32_t start = 0xFFFFFF80u;
    struct Case {
        std::uint32_t now;
        std::uint32_t colour;  // 0: none drawn and the flash forgotten
    };
    for (const Case& c : {Case{start, 0xFFFFFFFFu}, Case{start + 128, 0xBFFFFFFFu}, Case{start + 511, 0x00FFFFFFu},
                          Case{start + 512, 0}, Case{start - 1, 0}}) {
        ui.flashStartTick = start;
        ui.flashDuration = 512;
        root_->obState &= ~ObState::OBS_DIRTY;
        Device().draws.clear();
        FrameAt(c.now, 500, 400);
        if (c.colour != 0) {
            EXPECT_EQ(FlashColour(Device()), c.colour) << std::hex << c.now;
            EXPECT_EQ(ui.flashStartTick.load(), start);
            EXPECT_TRUE(root_->obState & ObState::OBS_DIRTY);  // what lies under it draws again
        } else {
            EXPECT_EQ(FlashColour(Device()), 0u) << std::hex << c.now;
            EXPECT_EQ(ui.flashStartTick.load(), 0u);
        }
    }
    // The map editor has no flash: it stays for the game.
    SetGameUiMode(kGameUiMapEditor);
    ui.flashStartTick = start;
    Device().draws.clear();
    FrameAt(start + 1000, 500, 400);
    EXPECT_EQ(FlashColour(Device()), 0u);
    EXPECT_EQ(ui.flashStartTick.load(), start);
}

}  // namespace
}  // namespace vt::test
