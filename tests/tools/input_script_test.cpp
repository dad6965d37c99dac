// The runner's input scripts: the parser (steps, key names, errors with their line) and the
// window messages each step becomes, seen where the window procedure hands them to the controller
// on the headless window layer, with the held keys as the controller reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/box.h"
#include "input_script.h"
#include "platform/tick_clock.h"
#include "platform/window_system.h"
#include "screens/game_ui.h"
#include "shell/application.h"
#include "shell/shell_services.h"
#include "platform/temp_folder.h"
#include "sim_runner.h"

namespace vt {
namespace {

TEST(InputScriptParseTest, ReadsEveryStepWithItsWords) {
    ParsedInputScript parsed = ParseInputScript(
        "# a comment, then a blank line\r\n"
        "\n"
        "click 10 20 right double shift ctrl\r\n"
        "move -3 700\n"
        "drag 5 6 70 80\n"
        "key esc shift ctrl alt hold 10\n"
        "char  two  words \n"
        "wheel -2 5 6\n"
        "frames 30\n"
        "days 1\n"
        "shot menu.png\n"
        "minutes 25");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // An ASSERT, because the checks below index into the steps and would read past the end if the
    // parser returned fewer.
    ASSERT_EQ(parsed.steps.size(), 10u);
    EXPECT_EQ(parsed.steps.back().action, ScriptAction::kMinutes);
    EXPECT_EQ(parsed.steps.back().count, 25);
    // Copied rather than bound by reference, since the step is erased from the vector a few lines
    // down.
    const ScriptStep drag = parsed.steps[2];
    EXPECT_EQ(drag.action, ScriptAction::kDrag);
    EXPECT_EQ((std::vector<std::int32_t>{drag.x, drag.y, drag.toX, drag.toY}), (std::vector<std::int32_t>{5, 6, 70, 80}));
    // With the drag gone the later steps move down by one: the key step is now 2, the typed text
    // 3, the wheel 4, the frames 5, the days 6 and the shot 7. The indices below rely on this.
    parsed.steps.erase(parsed.steps.begin() + 2);
    const ScriptStep& click = parsed.steps[0];
    EXPECT_EQ(click.action, ScriptAction::kClick);
    EXPECT_EQ(click.line, 3);
    EXPECT_EQ(click.x, 10);
    EXPECT_EQ(click.y, 20);
    EXPECT_TRUE(click.right && click.twice);
    EXPECT_EQ(click.modifiers, kScriptShift | kScriptCtrl);
    EXPECT_EQ(parsed.steps[1].x, -3);
    EXPECT_EQ(parsed.steps[1].y, 700);
    const ScriptStep& key = parsed.steps[2];
    EXPECT_EQ(key.key, kVkEscape);
    EXPECT_EQ(key.modifiers, kScriptShift | kScriptCtrl | kScriptAlt);
    // For a key step the count is the number after "hold", the frames the key stays down.
    EXPECT_EQ(key.count, 10);
    // Typed text keeps its blanks after the one that ends the verb.
    EXPECT_EQ(parsed.steps[3].text, " two  words ");
    // For a wheel step the count is the signed number of notches and comes first in the line,
    // before the point.
    EXPECT_EQ(parsed.steps[4].count, -2);
    EXPECT_EQ(parsed.steps[4].x, 5);
    EXPECT_EQ(parsed.steps[5].count, 30);
    EXPECT_EQ(parsed.steps[6].action, ScriptAction::kDays);
    EXPECT_EQ(parsed.steps[7].text, "menu.png");
    EXPECT_EQ(parsed.steps[7].line, 11);
}

// Pins the wording of the parser's refusals. A new step or a changed message needs its row here,
// since users find their mistake by this text and the line number in front of it.
TEST(InputScriptParseTest, RefusesABadLineByItsNumber) {
    struct Case {
        const char* line;
        // Only the start of the expected message, so a row can stop before the part that spells
        // out a permitted range.
        const char* error;
    };
    // Several rows sit at a limit. 40000 is refused as if the coordinate were missing, a wheel
    // turn of 0 notches is no step, and "hold" must come last, after the modifiers. WM_APP+0x4000
    // makes 0xC000, one past the range Windows keeps for an application's own messages (0x8000 to
    // 0xBFFF).
    const Case cases[] = {
        {"clack 1 2", "line 2: unknown step clack"},
        {"click 10", "line 2: click needs a point X Y"},
        {"click 1 2 left", "line 2: click takes right, double, shift or ctrl, not left"},
        {"click 40000 2", "line 2: click needs a point X Y"},
        {"move 1 2 3", "line 2: move takes only a point"},
        {"drag 1 2 3", "line 2: drag needs a point X Y"},
        {"drag 1 2 3 4 5", "line 2: drag takes only two points"},
        {"key", "line 2: key needs a key name"},
        {"key NOPE", "line 2: no key named NOPE"},
        {"key A hold", "line 2: key takes shift, ctrl, alt and then hold N, not hold"},
        {"key A hold 0", "line 2: the frames a key is held must be"},
        {"key A hold 3 shift", "line 2: key takes shift, ctrl, alt and then hold N, not hold"},
        {"char", "line 2: char needs a text"},
        {"wheel 0 1 2", "line 2: wheel needs N X Y"},
        {"wheel 1 2", "line 2: wheel needs N X Y"},
        {"frames 0", "line 2: the number of frames must be"},
        {"frames -1", "line 2: the number of frames must be"},
        {"days 1 2", "line 2: days needs one number"},
        {"minutes 0", "line 2: the number of minutes must be"},
        {"shot", "line 2: shot needs one PNG file name"},
        {"texts", "line 2: texts needs one file name"},
        {"texts a.txt b.txt", "line 2: texts needs one file name"},
        {"lobby 5", "line 2: lobby needs a mode from 0 to 4"},
        {"choose", "line 2: choose needs one scenario name"},
        {"launch now", "line 2: launch takes nothing more"},
        {"end", "line 2: end needs how the game ends"},
        {"post WM_APP 1", "line 2: post needs MESSAGE WPARAM LPARAM"},
        {"post WM_APP+0x4000 1 2", "line 2: post needs MESSAGE WPARAM LPARAM"},
        {"post WM_NONE 1 2", "line 2: post needs MESSAGE WPARAM LPARAM"},
        {"console", "line 2: console needs a text"},
        {"clickrow NEWSLIST", "line 2: clickrow needs a list box's name and the text of its row"},
    };
    for (const Case& c : cases) {
        // The bad line stands between two good ones, so its number must be 2 and not merely the
        // first or last line of the script.
        const ParsedInputScript parsed = ParseInputScript(std::string("frames 1\n") + c.line + "\nframes 1\n");
        EXPECT_FALSE(parsed.ok) << c.line;
        // One bad line refuses the whole script: even the good "frames 1" before it is not handed
        // back, so a caller can't play half a script by mistake.
        EXPECT_TRUE(parsed.steps.empty()) << c.line;
        // rfind with position 0 matches only at the start of the string, which makes this a
        // "starts with" test.
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << c.line << " gave: " << parsed.error;
    }
}

// A refused line's reason may quote a word of it: a word as long as the file is cut, not echoed whole.
TEST(InputScriptParseTest, ARefusedLongLineIsNotEchoedWhole) {
    // 1 << 20 is 1,048,576 letters, far beyond what an error line should carry.
    const std::string word(1 << 20, 'q');
    // The long word is tried in three places where a message quotes it: as the step's verb, as a
    // key name and as an option of a click. Each has its own message, so each has to cut the word.
    for (const std::string& line : {word, "key " + word, "click 1 2 " + word}) {
        const ParsedInputScript parsed = ParseInputScript("frames 1\n" + line + "\n");
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error.rfind("line 2: ", 0), 0u);
        EXPECT_LT(parsed.error.size(), 200u);
    }
}

// The steps that drive the game's routines, and messages posted as other threads post them.
TEST(InputScriptParseTest, ReadsTheGameStepsAndPostedMessages) {
    // Verbs and message names are matched without regard to case ("Console", "wm_app"), and
    // numbers may be decimal or hexadecimal. A message can be given by name, by WM_APP plus an
    // offset, or as a bare number.
    const ParsedInputScript parsed = ParseInputScript(
        "lobby 3\nchoose Solvane\nlaunch\nopen POP_VIC\nend 1\npost WM_APP+2 99 0\n"
        "post wm_app 0x8001 -2\npost WM_CLOSE 0 0\npost 0x8003 4 0xFFFFFFFF\nConsole cheat  Instantwin\n"
        "clickrow NEWSLIST Offer from  Ostrel\n");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // Five game steps take indices 0 to 4, the four posts 5 to 8, the console 9 and the row click
    // 10.
    ASSERT_EQ(parsed.steps.size(), 11u);
    // A row's text is the rest of the line, inner blanks included.
    EXPECT_EQ(parsed.steps[10].action, ScriptAction::kClickRow);
    EXPECT_EQ(parsed.steps[10].list, "NEWSLIST");
    EXPECT_EQ(parsed.steps[10].text, "Offer from  Ostrel");
    // The console's text is kept as typed: its letter case and inner blanks count.
    EXPECT_EQ(parsed.steps[9].action, ScriptAction::kConsole);
    EXPECT_EQ(parsed.steps[9].text, "cheat  Instantwin");
    EXPECT_EQ(parsed.steps[0].action, ScriptAction::kLobby);
    EXPECT_EQ(parsed.steps[0].count, 3);
    EXPECT_EQ(parsed.steps[1].text, "Solvane");
    EXPECT_EQ(parsed.steps[2].action, ScriptAction::kLaunch);
    EXPECT_EQ(parsed.steps[3].text, "POP_VIC");
    EXPECT_EQ(parsed.steps[4].count, 1);
    // The values each post should carry. WM_APP is 0x8000, so WM_APP+2 gives 0x8002, and WM_CLOSE
    // is 0x10. The lParam is signed: 0xFFFFFFFF in the script comes back as -1.
    const struct {
        std::uint32_t message, wParam;
        std::int32_t lParam;
    } posted[] = {{0x8002, 99, 0}, {0x8000, 0x8001, -2}, {0x10, 0, 0}, {0x8003, 4, -1}};
    for (std::size_t i = 0; i < std::size(posted); ++i) {
        // The posts follow lobby, choose, launch, open and end, hence the offset of 5.
        const ScriptStep& step = parsed.steps[5 + i];
        EXPECT_EQ(step.action, ScriptAction::kPost);
        EXPECT_EQ(step.message, posted[i].message) << i;
        EXPECT_EQ(step.wParam, posted[i].wParam) << i;
        EXPECT_EQ(step.lParam, posted[i].lParam) << i;
    }
}

// A result of 0 means that no key has the name. Function keys run from F1 to F12, so F12 is eleven
// codes after F1 and F0 or F13 give 0. Hexadecimal codes must lie within one byte and not be zero:
// 0x41 is taken, 0x0 and 0x100 are not.
TEST(InputScriptParseTest, NamesKeysInAnyCase) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"a", 'A'},          {"7", '7'},         {"Esc", kVkEscape},  {"ENTER", kVkReturn}, {"left", kVkLeft},
        {"f1", kVkF1},       {"F12", kVkF1 + 11}, {"numpad3", kVkNumpad0 + 3}, {"0x41", 0x41},  {"ctrl", kVkControl},
        {"alt", kVkMenu},    {"F13", 0},         {"F0", 0},           {"0x0", 0},           {"0x100", 0},
        {"AB", 0},           {"", 0},            {"numpad10", 0},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(VirtualKeyNamed(name), key) << name;
}

// What reaches the controller, with the keys held as it reads them.
class RecordingShell final : public ShellServices {
public:
    std::int64_t OnKeyDown(std::uint32_t key) override { return Note("down", key); }
    std::int64_t OnKeyUp(std::uint32_t key) override { return Note("up", key); }
    std::int64_t OnMouseButton(std::uint32_t message, std::uint32_t keys, std::int32_t x, std::int32_t y) override {
        return Note("mouse " + std::to_string(message) + " keys " + std::to_string(keys) + " at " + Point(x, y));
    }
    std::int64_t OnMouseWheel(std::uint32_t wParam, std::int32_t x, std::int32_t y) override {
        // The high half of wParam is the signed turn and the low half the mask of held keys.
        // Without the cast to 16 bits a turn of -240 would be noted as 65296.
        return Note("wheel " + std::to_string(std::int16_t(wParam >> 16)) + " keys " + std::to_string(wParam & 0xFFFF) +
                    " at " + Point(x, y));
    }
    std::int64_t SendChar(HapObject*, std::uint32_t character) override { return Note("char", character); }
    void RunFrame() override { events.push_back("frame"); }
    // Leaves no event, so the expected lists in the tests below need not account for it.
    void RunDeferredCalls() override {}
    // Noted under its own name so that a test can see where the timer's work falls between the
    // frames.
    void RefreshScreenObjects() override { events.push_back("timer refresh"); }

    std::vector<std::string> events;

private:
    static std::string Point(std::int32_t x, std::int32_t y) { return std::to_string(x) + "," + std::to_string(y); }
    std::int64_t Note(const std::string& what, std::uint32_t key) { return Note(what + " " + std::to_string(key)); }
    std::int64_t Note(std::string what) {
        const Application& app = TheApplication();
        // Asks for the held keys at the moment the message arrives, in the fixed order shift,
        // ctrl, alt. The expected strings depend on that order, whatever order the script names
        // the modifiers in.
        for (auto [vk, name] : {std::pair{kVkShift, "shift"}, std::pair{kVkControl, "ctrl"}, std::pair{kVkMenu, "alt"}})
            if (app.KeyHeld(vk)) what += std::string(" +") + name;
        events.push_back(std::move(what));
        return 1;
    }
};

// Draws each frame through the main loop's frame, as the runner's screen run does.
class LoopHost final : public ScriptHost {
public:
    // Goes through the installed shell services, so that in these tests a frame lands in the same
    // list as the messages and their order can be compared.
    void DrawFrame() override { TheShellServices().RunFrame(); }
    // Fails on purpose: the tests use it to see a host's error come back with the line of its
    // step.
    bool RunDays(std::int32_t, std::string& error) override {
        error = "no game here";
        return false;
    }
    bool WriteShot(const std::filesystem::path& file, std::string& error) override {
        // Noted before the outcome is decided, so a shot that fails is listed too. No file is
        // written.
        shots.push_back(file.string());
        if (file.filename() == "bad.png") {
            error = "cannot write " + file.string();
            return false;
        }
        return true;
    }
    std::vector<std::string> shots;
};

// Puts a headless window, a clock moved by hand and the recording shell in place of the program's
// own for one test, then clears the application's state again. What a script does is read from the
// shell's events.
class InputScriptPlayTest : public ::testing::Test {
protected:
    InputScriptPlayTest() {
        Application& app = TheApplication();
        previousWindow_ = app.window;
        app.window = &window_;
        app.phase = 3;
        app.focusObject = &focus_;  // characters go to the focus object
        // An origin away from 0,0 lets a mix-up of screen and client points show: client point 5,6
        // lies at 105,56 on the screen.
        app.clientOrigin = IntRect{100, 50, 900, 650};
    }
    ~InputScriptPlayTest() override {
        Application& app = TheApplication();
        // The members are destroyed after this body has run, so the application must stop pointing
        // at window_ here.
        app.window = previousWindow_;
        app.phase = 0;
        app.focusObject = nullptr;
        app.clientOrigin = IntRect{};
        TheGameUi().timerRefreshDone = 0;  // the timer's work marks it until a frame of the game clears it
    }
    // Plays a script and returns a copy of the events so far. They add up over several calls in
    // one test, as the shell, window, clock and host live as long as the fixture. With an error
    // pointer the caller judges the outcome; without one a failed play fails the test.
    std::vector<std::string> Play(const char* script, std::string* error = nullptr) {
        const ParsedInputScript parsed = ParseInputScript(script);
        EXPECT_TRUE(parsed.ok) << parsed.error;
        InputScriptPlayer player(window_, clock_, host_);
        std::string why;
        const bool played = player.Play(parsed.steps, "shots", why);
        if (error) *error = why;
        else EXPECT_TRUE(played) << why;
        return shell_.events;
    }

    // The order of these members matters: each override is declared after the object it refers to,
    // so it is destroyed first and never outlives it.
    HeadlessWindowSystem window_;
    FakeTickClock clock_{kScriptClockStartMs};
    ScopedTickClockOverride clockOverride_{clock_};
    RecordingShell shell_;
    ScopedShellServices useShell_{shell_};
    LoopHost host_;
    OBNULL focus_;
    WindowSystem* previousWindow_ = nullptr;
};

TEST_F(InputScriptPlayTest, AClickIsPressAndReleaseWithItsKeysAndAFrameAfter) {
    const std::string L = std::to_string(kWmLButtonDown), U = std::to_string(kWmLButtonUp),
                      D = std::to_string(kWmLButtonDoubleClick), R = std::to_string(kWmRButtonDown);
    // The keys number is the Windows mouse mask: left button 1, right button 2, shift 4, ctrl 8. A
    // left press with shift is 1 + 4 = 5, a right press with ctrl 2 + 8 = 10. On release the
    // button's own bit is gone, leaving 4 and 8. A double click sends four messages but gets a
    // single frame.
    const std::vector<std::string> want = {
        "mouse " + L + " keys 5 at 10,20 +shift", "mouse " + U + " keys 4 at 10,20 +shift",
        "mouse " + D + " keys 5 at 10,20 +shift", "mouse " + U + " keys 4 at 10,20 +shift", "frame",
        "mouse " + R + " keys 10 at 3,4 +ctrl", "mouse " + std::to_string(kWmRButtonUp) + " keys 8 at 3,4 +ctrl", "frame"};
    EXPECT_EQ(Play("click 10 20 double shift\nclick 3 4 right ctrl\n"), want);
    // The pointer stays where the last click left it, while the modifier and button are let go
    // once the step is over.
    std::int32_t x = 0, y = 0;
    window_.PointerPosition(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_FALSE(window_.keys[kVkControl] || window_.keys[kVkRButton]);
}

TEST_F(InputScriptPlayTest, KeysComeWithTheirModifiersAndControlCharacters) {
    // A key's state changes before its message goes out: shift (16) already counts as held in its
    // own press and no longer in its own release. Modifiers go down in the order shift, ctrl and
    // come up in reverse, around the key itself.
    const std::vector<std::string> want = {
        "down 16 +shift", "down 17 +shift +ctrl", "down 65 +shift +ctrl", "up 65 +shift +ctrl", "up 17 +shift",
        "up 16", "frame",
        // ESC brings its character to a text entry; typed text is one character a message.
        "down 27", "char 27", "up 27", "frame", "char 104", "char 233", "char 32", "frame"};
    // The two bytes C3 A9 are one UTF-8 character, sent as 233, and the blank before the line's
    // end is typed as 32.
    EXPECT_EQ(Play("key a shift ctrl\nkey ESC\nchar h\xC3\xA9 \n"), want);
}

TEST_F(InputScriptPlayTest, AHeldKeyRepeatsBeforeEachOfItsFrames) {
    // Holding for 3 frames gives three presses, each with its frame, as a keyboard's auto-repeat
    // would. The release then brings a fourth frame, which is why the clock moves on by four frame
    // times.
    const std::vector<std::string> want = {"down 37", "frame", "down 37", "frame", "down 37", "frame", "up 37", "frame"};
    EXPECT_EQ(Play("key LEFT hold 3\n"), want);
    EXPECT_FALSE(window_.keys[kVkLeft]);
    EXPECT_EQ(clock_.NowMs(), kScriptClockStartMs + 4 * kScriptFrameMs);
}

TEST_F(InputScriptPlayTest, TheWheelTurnsAtAScreenPointTheProcedureMakesClientAgain) {
    // One notch is 120 units, so -2 notches arrive as -240. Windows sends wheel messages with
    // screen points, yet the controller must see the client point 5,6 the script named.
    EXPECT_EQ(Play("wheel -2 5 6\n"), (std::vector<std::string>{"wheel -240 keys 0 at 5,6", "frame"}));
}

TEST_F(InputScriptPlayTest, TheWindowTimerComesDueOnTheScriptsClock) {
    window_.SetTimer(1, 250);
    // The fourteenth frame comes 260 ms after the first: the timer's work goes before it.
    const std::vector<std::string> events = Play("frames 14\n");
    // Fourteen frames and one refresh. The thirteenth frame comes 240 ms after the first, still
    // short of the timer's 250.
    ASSERT_EQ(events.size(), 15u);
    EXPECT_EQ(events[12], "frame");
    EXPECT_EQ(events[13], "timer refresh");
    EXPECT_EQ(events[14], "frame");
}

TEST_F(InputScriptPlayTest, AFailingStepStopsThePlayWithItsLine) {
    std::string error;
    Play("frames 1\nshot good.png\n\nshot bad.png\nframes 5\n", &error);
    EXPECT_EQ(error, "line 4: cannot write shots/bad.png");
    EXPECT_EQ(host_.shots, (std::vector<std::string>{"shots/good.png", "shots/bad.png"}));
    EXPECT_EQ(shell_.events, std::vector<std::string>{"frame"});
    Play("days 2\n", &error);
    EXPECT_EQ(error, "line 1: no game here");
    Play("minutes 30\n", &error);
    // The parser accepts "minutes", as its own test shows; the refusal comes only when this player
    // reaches the step.
    EXPECT_EQ(error, "line 1: minutes is played in the program's window; the runner runs whole days");
    // A host that opens no layouts has no texts to write.
    Play("texts t.txt\n", &error);
    EXPECT_EQ(error, "line 1: this run opens no layouts whose texts it could write");
}

// Only the arguments are parsed, so the files named in the rows need not exist. The rows fix which
// options need each other and which exclude each other.
TEST(InputScriptRunnerTest, TheMenuAndInputOptionsAreCheckedBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {{"--menu", "--render", "m.png"}, ""},
        {{"--menu", "--input", "s.txt", "--shots", "out", "--view", "640x480"}, ""},
        {{"--scenario", "Solvane", "--days", "1", "--input", "s.txt", "--at", "3,4"}, ""},
        {{"--menu"}, "option --menu needs --render, --input or both"},
        {{"--menu", "--render", "m.png", "--scenario", "Solvane"}, "option --menu runs no game"},
        {{"--menu", "--render", "m.png", "--layout", "FRAME"}, "do not apply to --menu"},
        {{"--input", "s.txt"}, "option --input plays at the main menu (--menu) or in a game"},
        {{"--scenario", "Solvane", "--shots", "out"}, "option --shots applies to --input"},
        {{"--scenario", "Solvane", "--input"}, "option --input needs a script file"},
        {{"--scenario", "Solvane", "--view", "640x480"}, "apply to --render or --input"},
        // Layouts open over a game as windows; their texts are written with a game only.
        {{"--scenario", "Solvane", "--render", "g.png", "--layout", "CODESHEET", "--texts", "t.txt"}, ""},
        {{"--scenario", "Solvane", "--input", "s.txt", "--layout", "CODESHEET"}, ""},
        {{"--scenario", "Solvane", "--layout", "CODESHEET"}, "option --layout applies to --render, or to --input"},
        {{"--scenario", "Solvane", "--texts", "t.txt"}, "option --texts applies to --render or --input of a game"},
        {{"--render", "g.png", "--layout", "CODESHEET", "--texts", "t.txt"}, "option --texts applies to"},
        {{"--menu", "--input", "s.txt", "--texts", "t.txt"}, "option --texts applies to"},
        {{"--scenario", "Solvane", "--render", "g.png", "--texts"}, "option --texts needs a file"},
    };
    for (const Case& c : cases) {
        const sim_tool::ParsedRunnerArguments parsed = sim_tool::ParseArguments(c.args);
        EXPECT_EQ(parsed.ok, *c.error == 0) << c.args[0] << " " << parsed.error;
        // The text is looked for anywhere in the error, unlike the parser's rows, which fix its
        // start.
        if (*c.error) {
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        }
    }
}

// A window closed by the script stops the game: the days that follow fail naming the close, not a
// code of the simulation's. The runner runs as a program of its own, since the close ends its window.
TEST(InputScriptRunnerTest, DaysAfterTheWindowWasClosedNameTheClose) {
    const test::TempFolder folder;
    const std::filesystem::path script = folder.path() / "close.txt";
    const std::filesystem::path err = folder.path() / "err.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the runner starts.
    std::ofstream(script) << "post WM_CLOSE 0 0\ndays 1\n";
    // The paths are in single quotes for the shell, so blanks in them do no harm. Standard output
    // is dropped and the error output goes to a file the test can read back.
    const std::string command = std::string("'") + VT_SIM_BINARY + "' --data '" + VT_DATA_DIR +
                                "' --scenario Solvane --days 1 --input '" + script.string() + "' >/dev/null 2>'" +
                                err.string() + "'";
    EXPECT_NE(std::system(command.c_str()), 0);
    const std::string text = test::ReadFile(err);
    EXPECT_NE(text.find("line 2: the game was closed"), std::string::npos) << text;
    EXPECT_EQ(text.find("code 11"), std::string::npos) << text;
}

TEST(InputScriptRunnerTest, AMissingOrBadScriptFailsBeforeTheMenuIsEntered) {
    const test::TempFolder folder;
    const std::string bad = (folder.path() / "bad.txt").string();
    std::ofstream(bad) << "frames 2\nkey NOSUCH\n";
    // One script exists but has a bad second line, the other was never written; the two failures
    // need different messages.
    for (const auto& [script, message] : {std::pair{bad, "bad.txt: line 2: no key named NOSUCH"},
                                          std::pair{(folder.path() / "none.txt").string(), "no input script at"}}) {
        std::ostringstream out, err;
        const std::vector<std::string_view> args{"--data", VT_DATA_DIR, "--menu", "--input", script};
        EXPECT_EQ(sim_tool::Run(args, out, err), sim_tool::kExitFailure);
        // Searched for within the output, since the message also carries the script's folder,
        // which differs from run to run.
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty());
    }
}

}  // namespace
}  // namespace vt
