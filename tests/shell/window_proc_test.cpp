/*
 * Drives MainWindowProc directly with window messages and checks what each one causes: calls
 * logged by the recording shell services, the state of the headless window, and flags in the
 * shared application, display, interface and option objects. Those objects outlive a test, so the
 * fixture resets them on the way in and on the way out. A test sets up a phase, an option or an
 * interface mode, sends a message and compares the log. Where a test has several steps it clears
 * the log or a flag between them, so that each check covers its own step.
 */
#include <gtest/gtest.h>

#include <cfenv>

#include "platform/fp_mode.h"
#include "platform/window_system.h"
#include "recording_shell_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/window_messages.h"
#include "world/scenario_loader.h"
#include "world/world.h"

namespace vt {
namespace {

class WindowProcTest : public ::testing::Test {
protected:
    // The window pointer is set after the fresh Application is assigned, since the assignment
    // would overwrite it. window_ is already built here because members are constructed before the
    // constructor body runs.
    WindowProcTest() {
        TheApplication() = Application{};
        TheApplication().window = &window_;
        TheDisplay().fullScreen = 0;
        TheOptions() = Options{};
        TheInterface().refreshFlag = 0;
        TheGameUi().timerRefreshDone = 0;
        SetGameUiMode(kGameUiMenus);
        std::fegetenv(&savedFp_);
    }
    // The body runs before the members are destroyed, so TheApplication() is replaced while
    // window_, which it points to, still exists. The saved floating-point environment goes back as
    // well, because one test changes the rounding.
    ~WindowProcTest() override {
        TheApplication() = Application{};
        TheOptions() = Options{};
        TheAppSettings() = AppSettings{};
        TheInterface().refreshFlag = 0;
        SetGameUiMode(kGameUiMenus);
        std::fesetenv(&savedFp_);
    }
    std::int64_t Send(std::uint32_t message, std::uint32_t wParam = 0, std::int32_t lParam = 0) {
        return MainWindowProc(message, wParam, lParam);
    }

    HeadlessWindowSystem window_;
    test::RecordingShellServices services_;
    // Declared after services_, which it refers to, so it is built later and destroyed earlier.
    ScopedShellServices servicesOverride_{services_};
    std::fenv_t savedFp_;
};

TEST_F(WindowProcTest, DuringTheSplashAKeyOrLeftClickOnlyAsksToSkip) {
    TheApplication().phase = 0;
    Send(kWmKeyDown, 'A');
    EXPECT_EQ(TheApplication().quitRequested, 1u);
    // Cleared by hand, so that the next expectation can be met only by the click and not by the
    // key before it.
    TheApplication().quitRequested = 0;
    Send(kWmLButtonDown, kMkLButton, PackPoint(5, 6));
    EXPECT_EQ(TheApplication().quitRequested, 1u);
    TheApplication().quitRequested = 0;
    Send(kWmRButtonDown, kMkRButton, PackPoint(5, 6));
    Send(kWmKeyUp, 'A');
    Send(kWmChar, 'a');
    EXPECT_EQ(TheApplication().quitRequested, 0u);
    EXPECT_TRUE(services_.calls.empty());

    // The same kinds of message now reach the handlers, and the handler's result becomes the
    // return value. In the log 65 is 'A', 517 the message number of the right button's release, 4
    // the shift bit, and -3 shows that a packed coordinate keeps its sign.
    TheApplication().phase = 3;
    EXPECT_EQ(Send(kWmKeyDown, 'A'), services_.handlerResult);
    EXPECT_EQ(Send(kWmRButtonUp, kMkShift, PackPoint(-3, 40)), services_.handlerResult);
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"OnKeyDown 65", "OnMouseButton 517 4 -3 40"}));
    EXPECT_EQ(TheApplication().quitRequested, 0u);
}

TEST_F(WindowProcTest, CharactersGoToTheTextEntryThenTheFocusElseAreDropped) {
    TheApplication().phase = 3;
    EXPECT_EQ(Send(kWmChar, 'x'), 1);
    EXPECT_TRUE(services_.calls.empty());
    // Any non-null value will do as the focus here: 0x10 is not a real object and must not be
    // dereferenced, and the recording double takes the SendChar call.
    TheApplication().focusObject = reinterpret_cast<HapObject*>(0x10);
    EXPECT_EQ(Send(kWmChar, 'y'), services_.handlerResult);
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"SendChar 121"}));
}

TEST_F(WindowProcTest, TheTimerWorkRunsOnceBetweenTwoFrames) {
    Send(kWmTimer, 1);
    // No frame has cleared timerRefreshDone since the first tick, so this one does no work and
    // both counts below stay at 1.
    Send(kWmTimer, 1);
    Send(kWmTimer, 2);  // not the game's timer
    EXPECT_EQ(services_.Count("RunDeferredCalls"), 1u);
    EXPECT_EQ(services_.Count("RefreshScreenObjects"), 1u);
    EXPECT_FALSE(services_.Called("AutosaveMapIfDue"));  // not the map editor

    TheGameUi().timerRefreshDone = 0;  // a frame ran
    SetGameUiMode(kGameUiMapEditor);
    Send(kWmTimer, 1);
    EXPECT_EQ(services_.Count("AutosaveMapIfDue"), 1u);
    TheGameUi().timerRefreshDone = 0;
    TheAppSettings().SetFlag(AppSettings::SettingFlag::MapeditNoAutoBackup, true);
    Send(kWmTimer, 1);
    EXPECT_EQ(services_.Count("AutosaveMapIfDue"), 1u);
    // One refresh for each of the three rounds that began with timerRefreshDone at 0. The
    // no-backup setting holds back the autosave alone.
    EXPECT_EQ(services_.Count("RefreshScreenObjects"), 3u);
}

TEST_F(WindowProcTest, MinimiseMaximiseAndSessionSwitchesFollowTheOptions) {
    EXPECT_EQ(Send(kWmSysCommand, kScMaximize), 1);  // never maximised
    Send(kWmSysCommand, kScMinimize);
    Send(kWmSessionChange, kSessionLock);
    EXPECT_TRUE(services_.calls.empty());  // both options off: sound is left alone

    TheOptions().miscFlags = Options::MiscFlag::bmuteminimize | Options::MiscFlag::bmuteuserswitch;
    TheOptions().panelFlags = Options::PanelFlag::bmusicmute;  // the options mute the music
    // Windows uses the low four bits of a system command's wParam itself, so the command must be
    // recognised with them set.
    Send(kWmSysCommand, kScMinimize | 0x3);
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"SetSoundEffects 1", "SetMenuMusic 1"}));
    services_.calls.clear();
    EXPECT_EQ(Send(kWmSysCommand, kScMaximize), 1);
    // An argument of 1 mutes and 0 unmutes. The effects come back, but the music stays muted
    // because the player's own music option says so.
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"SetSoundEffects 0", "SetMenuMusic 1"}));

    const struct {
        std::uint32_t code;
        const char* effects;  // what SetSoundEffects gets, or null for no call
    } sessions[] = {{2, "SetSoundEffects 1"}, {7, "SetSoundEffects 1"}, {1, "SetSoundEffects 0"},
                    {8, "SetSoundEffects 0"}, {3, nullptr}, {5, nullptr}, {0, nullptr}, {9, nullptr}};
    for (const auto& s : sessions) {
        services_.calls.clear();
        Send(kWmSessionChange, s.code);
        if (s.effects) {
            // Checked with ASSERT because calls[0] is read next. The effects call comes first and
            // the music call second.
            ASSERT_EQ(services_.calls.size(), 2u) << s.code;
            EXPECT_EQ(services_.calls[0], s.effects) << s.code;
        } else {
            EXPECT_TRUE(services_.calls.empty()) << s.code;
        }
    }
}

TEST_F(WindowProcTest, MessagesOfOtherThreadsReachTheirHandlers) {
    Send(kWmApp, 0x8001, 0);
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"SetSpeed 0 0"}));  // paused, nothing handed over
    EXPECT_EQ(TheInterface().refreshFlag.load(), 1u);

    services_.calls.clear();
    TheInterface().refreshFlag = 0;
    // The same message with a region in lParam also hands that region to the AI, after the game
    // has been paused.
    Send(kWmApp, 0x8001, 3);
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"SetSpeed 0 0", "HandOverPlayerRegionToAi 3"}));

    services_.calls.clear();
    TheInterface().refreshFlag = 0;
    TheWorld().gameSetup.programVersion = ProgramVersionWord();
    Send(kWmApp, 5, 0);
    EXPECT_TRUE(services_.calls.empty());
    EXPECT_EQ(TheInterface().refreshFlag.load(), 1u);
    // Any difference from the program's own version word is reported; the equal word above logged
    // nothing.
    TheWorld().gameSetup.programVersion = ProgramVersionWord() + 0x100;
    Send(kWmApp, 5, 0);
    Send(kWmApp, 0x104, 0);  // a chat line (low byte 4)
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"ReportVersionMismatch", "OnChatLineAdded"}));
    // The fixture does not reset the world, so the test puts this field back itself.
    TheWorld().gameSetup.programVersion = 0;

    services_.calls.clear();
    Send(kWmSystemMessagesQueued);
    Send(kWmGameEvent, kGameEventDayEnded);
    Send(kWmInterfaceSkinChanged, 4);
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"ProcessSystemMessageQueue", "OnSimulationNotice 2",
                                                         "ReloadInterfaceGraphics 4"}));
}

TEST_F(WindowProcTest, CursorClipAndHitTests) {
    Application& app = TheApplication();
    app.windowRect = IntRect{10, 20, 810, 620};
    app.clientOrigin = IntRect{13, 46, 813, 646};
    app.savedClip = IntRect{1, 2, 3, 4};
    Send(kWmNcHitTest);  // windowed and inactive: the clip is left alone
    EXPECT_EQ(window_.clipCalls, 0u);
    app.active = 1;
    Send(kWmNcHitTest);
    EXPECT_EQ(window_.clipRect, (IntRect{1, 2, 3, 4}));
    TheDisplay().fullScreen = 1;
    // In full screen each point must count as client area, whatever the window rectangles say.
    EXPECT_EQ(Send(kWmNcHitTest), kHitClient);
    TheDisplay().fullScreen = 0;

    app.ClipCursorTo(nullptr, 0);
    EXPECT_EQ(window_.clipRect, app.windowRect);
    const IntRect inner{5, 5, 50, 60};
    app.ClipCursorTo(&inner, 0);
    // The rectangle is relative to the client area and is shifted by the corner of clientOrigin: 5
    // + 13 = 18, 5 + 46 = 51, 50 + 13 = 63, 60 + 46 = 106.
    EXPECT_EQ(window_.clipRect, (IntRect{18, 51, 63, 106}));
    const IntRect other{0, 0, 1, 1};
    app.ClipCursorTo(&other, 1);  // only re-applies the saved rectangle
    EXPECT_EQ(window_.clipRect, (IntRect{18, 51, 63, 106}));
}

TEST_F(WindowProcTest, SwappedButtonsReportTheLogicalOnes) {
    window_.buttonsSwapped = true;
    // The physical left button is down; with the buttons swapped it has to be reported as the
    // right one.
    window_.keys[kVkLButton] = true;
    EXPECT_EQ(GetMouseKeyState(), kMkRButton);
    window_.keys[kVkShift] = true;
    window_.keys[kVkMButton] = true;
    EXPECT_EQ(GetMouseKeyState(), kMkRButton | kMkShift | kMkMButton);
}

TEST_F(WindowProcTest, AMessageAfterALibraryChangedTheRoundingFindsItRestored) {
    SetGameFloatingPointMode();
    std::fesetround(FE_TONEAREST);
    ASSERT_FALSE(IsGameFloatingPointMode());
    // An ordinary message is enough: the window procedure puts the game's mode back for whatever
    // message arrives.
    Send(kWmPaint);
    EXPECT_TRUE(IsGameFloatingPointMode());
}

TEST_F(WindowProcTest, ClosingDestroysTheWindowAndPostsTheQuit) {
    // A window must exist first, or the close would find nothing to destroy, as the second close
    // at the end shows.
    ASSERT_TRUE(window_.CreateMainWindow("Vantorel", IntRect{0, 0, 100, 100}, true));
    TheAppSettings() = AppSettings{};
    Send(kWmClose);
    EXPECT_FALSE(window_.HasWindow());
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"SetSpeed 0 1", "GameUi::StopGame", "Options::Save"}));
    WindowMessage quit{};
    EXPECT_FALSE(TheApplication().PeekMessage(quit));  // WM_QUIT is not handed out ...
    EXPECT_TRUE(TheApplication().quitPending);           // ... but remembered for the main loop
    Send(kWmClose);  // a second close finds no window and destroys nothing more
    EXPECT_EQ(services_.Count("GameUi::StopGame"), 1u);
}

}  // namespace
}  // namespace vt
