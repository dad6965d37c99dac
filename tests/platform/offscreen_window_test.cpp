// The SDL window layer and the GL device on SDL's offscreen driver: real windows and contexts
// (Mesa's software renderer through EGL) without any display server.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/display_device.h"
#include "platform/result_codes.h"
#include "platform/window_system.h"

namespace vt {
namespace {

// Reports a failed creation with the layer's own message and still returns the null pointer. A
// fatal assertion needs a function returning void, so callers assert on the result themselves.
std::unique_ptr<WindowSystem> OffscreenWindow() {
    std::string error;
    std::unique_ptr<WindowSystem> window = CreateSdlWindowSystem("offscreen", &error);
    EXPECT_TRUE(window) << error;
    if (window) {
        EXPECT_EQ(window->DriverName(), "offscreen");
    }
    return window;
}

TEST(OffscreenDisplayTest, TheGlDeviceClearsPresentsClipsAndAnswers) {
    std::unique_ptr<WindowSystem> window = OffscreenWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(IsInvisibleVideoDriver(window->DriverName()));
    const ScreenMetrics screen = window->Metrics();
    EXPECT_GT(screen.screenWidth, 0);
    // The virtual screen spans all displays, so it is at least as wide as one of them.
    EXPECT_GE(screen.virtualWidth, screen.screenWidth);
    ASSERT_TRUE(window->CreateMainWindow("Vantorel", IntRect{0, 0, 320, 240}, true));
    EXPECT_EQ(window->ClientRect(), (IntRect{0, 0, 320, 240}));

    // The device is built on the window, so the main window is created first. Exists() is checked
    // only after Create and turns false again after Release.
    std::unique_ptr<DisplayDevice> device = CreateGlDisplayDevice(*window);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->CheckDeviceType(0, PixelFormat::kX8R8G8B8, true));
    EXPECT_FALSE(device->CheckDeviceType(1, PixelFormat::kX8R8G8B8, true));  // one adapter
    EXPECT_TRUE(device->CheckDepthStencil(0, PixelFormat::kX8R8G8B8, DepthFormat::kD24X8));
    EXPECT_TRUE(device->ColourCursor());
    PresentParameters params;
    params.backBufferWidth = 320;
    params.backBufferHeight = 240;
    ASSERT_EQ(device->Create(0, params, true), kResultOk);
    EXPECT_TRUE(device->Exists());
    EXPECT_NE(device->AdapterName().find("OpenGL"), std::string::npos);
    EXPECT_GE(device->TextureMemoryBytes(), 40'000'000u);
    EXPECT_EQ(device->BackBufferWidth(), 320u);
    // Create sets the viewport to the whole back buffer with the full depth range.
    EXPECT_EQ(device->GetViewport(), (DisplayViewport{0, 0, 320, 240, 0.0f, 1.0f}));

    // The three colour bytes differ, so a channel swapped in Clear or ReadPixel alone would change
    // the value read back.
    device->Clear(0xFF336699u);
    std::uint32_t pixel = 0;
    ASSERT_TRUE(device->ReadPixel(5, 5, pixel));
    EXPECT_EQ(pixel, 0xFF336699u);

    // The viewport clips: a clear inside it leaves the rest alone.
    ASSERT_EQ(device->SetViewport(DisplayViewport{100, 50, 20, 10, 0.0f, 1.0f}), kResultOk);
    device->Clear(0xFFFF0000u);
    // The viewport covers x 100 to 119 and y 50 to 59, counted from the top left. GL counts rows
    // from the bottom, so if only one of SetViewport and ReadPixel turned the rows over, this
    // pixel would miss the red box. The next two pixels lie just above it and one column to its
    // left.
    ASSERT_TRUE(device->ReadPixel(105, 55, pixel));
    EXPECT_EQ(pixel, 0xFFFF0000u);
    ASSERT_TRUE(device->ReadPixel(105, 45, pixel));
    EXPECT_EQ(pixel, 0xFF336699u);
    ASSERT_TRUE(device->ReadPixel(99, 55, pixel));
    EXPECT_EQ(pixel, 0xFF336699u);
    // Columns run from 0 to 319, so 320 is the first one outside.
    EXPECT_FALSE(device->ReadPixel(320, 0, pixel));
    EXPECT_EQ(device->SetViewport(DisplayViewport{0, 0, 0, 10, 0.0f, 1.0f}), kResultFail);

    EXPECT_EQ(device->Present(), kResultOk);
    EXPECT_EQ(device->Reset(params), kResultOk);  // nothing is lost on GL
    // Reset replaces the 20 by 10 viewport with the whole back buffer again.
    EXPECT_EQ(device->GetViewport(), (DisplayViewport{0, 0, 320, 240, 0.0f, 1.0f}));
    device->Release();
    EXPECT_FALSE(device->Exists());
}

TEST(OffscreenWindowTest, SdlEventsArriveAsWindowMessages) {
    std::unique_ptr<WindowSystem> window = OffscreenWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->CreateMainWindow("Vantorel", IntRect{0, 0, 320, 240}, true));
    window->ShowWindow();
    WindowMessage m{};
    bool activated = false;
    while (window->PollMessage(m)) activated |= m.message == kWmActivate && m.wParam == kWaActive;
    EXPECT_TRUE(activated);  // the shown window counts as active though no focus event comes

    // SDL events name their window by this id; the pushed events carry it so that they count as
    // meant for this window.
    const Uint32 windowId = SDL_GetWindowID(static_cast<SDL_Window*>(window->NativeWindow()));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&e);
    // SDL_PushEvent copies the event, so e can be reused at once. SDL_Event is a union, and
    // clearing it keeps fields of the previous kind from being read as part of the next.
    e = SDL_Event{};
    // No window id is set for this key or for the text below, and both still arrive as messages.
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F2;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "\xC3\xA9\xE2\x82\xAC");  // e-acute is kept, the euro sign is dropped
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    // A click count of 2 makes the press arrive as a double-click message in place of a plain
    // button-down.
    e.button.clicks = 2;
    e.button.x = 30;
    e.button.y = 40;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId;
    e.wheel.y = -1;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);

    std::vector<WindowMessage> got;
    while (window->PollMessage(m)) got.push_back(m);
    // Two keys, one character, one button, one wheel step and one close make six; the dropped euro
    // sign adds no message.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].message, kWmKeyDown);
    EXPECT_EQ(got[0].wParam, std::uint32_t('A'));
    EXPECT_EQ(got[1].wParam, kVkF1 + 1);
    EXPECT_EQ(got[2].message, kWmChar);
    // The UTF-8 bytes C3 A9 arrive as the single character code E9.
    EXPECT_EQ(got[2].wParam, 0xE9u);
    EXPECT_EQ(got[3].message, kWmLButtonDoubleClick);
    EXPECT_EQ(PointX(got[3].lParam), 30);
    EXPECT_EQ(PointY(got[3].lParam), 40);
    EXPECT_EQ(got[4].message, kWmMouseWheel);
    // The wheel distance sits in the upper 16 bits. The cast to a signed 16-bit value brings back
    // the minus sign that the unsigned shift loses.
    EXPECT_EQ(static_cast<std::int16_t>(got[4].wParam >> 16), -kWheelDelta);
    EXPECT_EQ(got[5].message, kWmClose);

    // Another thread's post wakes a window thread waiting for messages.
    WindowSystem* target = window.get();
    std::thread poster([target] { target->WakeFromOtherThread(); });
    // The limit keeps a missed wake-up from blocking the test for good. The post may also come
    // before this wait begins.
    window->WaitMessage(10'000);
    poster.join();
    EXPECT_FALSE(window->PollMessage(m));  // the wake-up itself is no message

    window->SetTimer(1, 1);
    window->WaitMessage(100);  // until the timer is due
    // The extra delay puts the poll past the timer's interval even if the wait ended a little
    // early.
    SDL_Delay(2);
    ASSERT_TRUE(window->PollMessage(m));
    EXPECT_EQ(m.message, kWmTimer);
    EXPECT_EQ(m.wParam, 1u);
    window->KillTimer(1);
}

// The program's own input (a script it plays) goes through SDL's event queue like the player's: the
// window procedure gets the messages at the points given, and the layer reports the pointer and
// the held buttons and keys as each message is handed out.
TEST(OffscreenWindowTest, InjectedInputTakesTheSystemsWayIn) {
    std::unique_ptr<WindowSystem> window = OffscreenWindow();
    ASSERT_TRUE(window);
    InjectedInput move;
    move.kind = InjectedInput::Kind::kMove;
    EXPECT_FALSE(window->InjectInput(move));  // no window yet
    ASSERT_TRUE(window->CreateMainWindow("Vantorel", IntRect{0, 0, 320, 240}, true));
    window->ShowWindow();
    WindowMessage m{};
    // Messages from creating and showing the window are drained here, so that only injected input
    // is counted later.
    while (window->PollMessage(m)) {
    }

    // Builds an input at the point 100, 50; a button input means the left one unless right is set
    // afterwards.
    auto input = [](InjectedInput::Kind kind, bool down, std::uint32_t key = 0) {
        InjectedInput in;
        in.kind = kind;
        in.x = 100;
        in.y = 50;
        in.down = down;
        in.key = key;
        return in;
    };
    ASSERT_TRUE(window->InjectInput(input(InjectedInput::Kind::kMove, false)));
    ASSERT_TRUE(window->InjectInput(input(InjectedInput::Kind::kKey, true, kVkShift)));
    ASSERT_TRUE(window->InjectInput(input(InjectedInput::Kind::kButton, true)));
    InjectedInput up = input(InjectedInput::Kind::kButton, false);
    up.x = 101;
    ASSERT_TRUE(window->InjectInput(up));
    ASSERT_TRUE(window->InjectInput(input(InjectedInput::Kind::kKey, false, kVkShift)));
    InjectedInput second = input(InjectedInput::Kind::kButton, true);
    second.right = true;
    second.clicks = 2;
    ASSERT_TRUE(window->InjectInput(second));
    // The click count is still 2 for the release, which nevertheless arrives as a plain button-up.
    second.down = false;
    ASSERT_TRUE(window->InjectInput(second));

    // One message together with the pointer and the held keys as the layer reported them right
    // after handing it out.
    struct Seen {
        WindowMessage message;
        std::int32_t x, y;
        bool left, shift;
    };
    std::vector<Seen> seen;
    while (window->PollMessage(m)) {
        // The whole script is already queued, so the state must advance message by message. Read
        // after the loop, it would show the button and Shift released for every entry.
        Seen s{m, 0, 0, window->KeyDown(kVkLButton), window->KeyDown(kVkShift)};
        window->PointerPosition(s.x, s.y);
        seen.push_back(s);
    }
    // Seven inputs give six messages: the move appears in the pointer position, not as an entry
    // here.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].message.message, kWmKeyDown);
    EXPECT_EQ(seen[0].message.wParam, kVkShift);
    EXPECT_TRUE(seen[0].shift);
    EXPECT_EQ(seen[1].message.message, kWmLButtonDown);
    // The mask includes the button that is just going down, along with the Shift key held since
    // the message before.
    EXPECT_EQ(seen[1].message.wParam, kMkLButton | kMkShift);
    EXPECT_EQ(PointX(seen[1].message.lParam), 100);
    EXPECT_EQ(PointY(seen[1].message.lParam), 50);
    EXPECT_TRUE(seen[1].left);
    EXPECT_EQ(seen[1].x, 100);
    EXPECT_EQ(seen[1].y, 50);
    EXPECT_EQ(seen[2].message.message, kWmLButtonUp);
    EXPECT_EQ(seen[2].message.wParam, kMkShift);  // the released button no longer held
    EXPECT_EQ(PointX(seen[2].message.lParam), 101);
    EXPECT_FALSE(seen[2].left);
    EXPECT_EQ(seen[3].message.message, kWmKeyUp);
    EXPECT_FALSE(seen[3].shift);
    EXPECT_EQ(seen[4].message.message, kWmRButtonDoubleClick);
    // Shift went up one message earlier, so only the right button is left in the mask.
    EXPECT_EQ(seen[4].message.wParam, kMkRButton);
    EXPECT_EQ(seen[5].message.message, kWmRButtonUp);

    // Typed text longer than one system event arrives whole; the wheel at its point (screen
    // coordinates); a key the keyboard has not is refused.
    InjectedInput text;
    text.kind = InjectedInput::Kind::kText;
    // An SDL2 text event holds 32 bytes with its terminating zero. The words before the accented
    // letter fill exactly 31, so the text needs more than one event and the two-byte letter must
    // not be split between them.
    text.text = "The quick brown fox jumps over \xC3\xA9 lazy dogs";
    ASSERT_TRUE(window->InjectInput(text));
    InjectedInput wheel = input(InjectedInput::Kind::kWheel, false);
    wheel.notches = -2;
    ASSERT_TRUE(window->InjectInput(wheel));
    std::string typed;
    std::vector<WindowMessage> wheels;
    while (window->PollMessage(m)) {
        if (m.message == kWmChar) typed += char(m.wParam);
        if (m.message == kWmMouseWheel) wheels.push_back(m);
    }
    EXPECT_EQ(typed, "The quick brown fox jumps over \xE9 lazy dogs");
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(static_cast<std::int16_t>(wheels[0].wParam >> 16), -2 * kWheelDelta);
    const IntRect frame = window->WindowRect();
    // Button messages carry client coordinates, but the wheel message carries screen coordinates,
    // so the window's top left corner is added to 100 and 50.
    EXPECT_EQ(PointX(wheels[0].lParam), frame.left + 100);
    EXPECT_EQ(PointY(wheels[0].lParam), frame.top + 50);
    EXPECT_FALSE(window->InjectInput(input(InjectedInput::Kind::kKey, true, 0x07)));
}

}  // namespace
}  // namespace vt
