// Scripted input for the runner's --input: a short text script of a player's steps, each played
// as the window messages the game's window procedure receives from the window layer, with a frame
// drawn after it. One step a line ('#' starts a comment; words are separated by blanks):
//   click X Y [right] [double] [shift] [ctrl]   a button press and release at the client point
//   move X Y                                     the pointer moved there
//   drag X Y TO_X TO_Y                           the left button pressed at X Y, moved with it held
//                                                in four steps and released at TO_X TO_Y
//   key NAME [shift] [ctrl] [alt] [hold N]       a key pressed and released; held for N frames
//   char TEXT                                    typed text (the rest of the line)
//   wheel N X Y                                  the wheel turned N notches (negative: toward the player)
//   frames N                                     N frames with nothing done
//   days N                                       N game days run (a game only)
//   shot FILE                                    the current frame written as a PNG
//   texts FILE                                   the texts of the layouts opened (--layout, open)
//                                                written, one object a line (WriteShownTexts)
// Until the screens' click handlers exist, a script drives the routines their buttons call:
//   lobby MODE                                   a lobby entered (0 scenario .. 4 joining a game)
//   choose NAME                                  the lobby's choice of the scenario NAME
//   launch                                       the lobby's game launched and its screens shown
//   open NAME                                    the pop-up layout NAME opened
//   end HOW                                      the game ended (1: with victory, 0: to the menu)
//   post MESSAGE WPARAM LPARAM                   a window message posted as another thread posts
//                                                it; MESSAGE a number, WM_CLOSE, WM_APP or WM_APP+N
//   console TEXT                                 the rest of the line run as the single-player
//                                                console's command (as typed, blanks included)
// The tick clock is the script's own: it moves a fixed step for every frame, so tool-tip delays
// and double clicks come out the same on every run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_codes.h"

namespace vt {

class FakeTickClock;
class HeadlessWindowSystem;

// The clock of a scripted run starts here and moves this much for every frame.
inline constexpr std::uint32_t kScriptClockStartMs = 100000;
inline constexpr std::uint32_t kScriptFrameMs = 20;
inline constexpr std::int32_t kMostScriptCount = 100000;  // frames, days, hold frames, wheel notches

enum class ScriptAction : std::uint8_t {
    kClick, kDrag, kMove, kKey, kChar, kWheel, kFrames, kDays, kShot, kTexts,
    kLobby, kChoose, kLaunch, kOpen, kEnd, kPost, kConsole,
};

// The modifier keys of a click or a key.
inline constexpr std::uint32_t kScriptShift = 0x1;
inline constexpr std::uint32_t kScriptCtrl = 0x2;
inline constexpr std::uint32_t kScriptAlt = 0x4;

struct ScriptStep {
    ScriptAction action = ScriptAction::kFrames;
    std::int32_t line = 0;       // in the script, from 1
    std::int32_t x = 0;          // client pixels (click, move, wheel)
    std::int32_t y = 0;
    std::int32_t toX = 0;        // where a drag ends
    std::int32_t toY = 0;
    std::uint32_t key = 0;       // the virtual key of `key`
    std::uint32_t modifiers = 0; // kScriptShift | kScriptCtrl | kScriptAlt
    bool right = false;          // a click of the right button
    bool twice = false;          // a double click
    std::int32_t count = 0;      // frames, days, wheel notches, frames a key is held (0: pressed and released);
                                 // the lobby's mode, how a game ends
    std::string text;            // typed text, the shot's or texts' file, the scenario or layout named
    std::uint32_t message = 0;   // a posted message and its parameters
    std::uint32_t wParam = 0;
    std::int32_t lParam = 0;
};

struct ParsedInputScript {
    bool ok = false;
    std::vector<ScriptStep> steps;
    std::string error;  // "line N: why", when !ok
};

ParsedInputScript ParseInputScript(std::string_view text);

// The number of a message name: WM_CLOSE, WM_APP, WM_APP+N (N to 0x3FFF, decimal or 0x hex) or a
// number; 0 for none.
std::uint32_t WindowMessageNamed(std::string_view name);

// The virtual key of a key name: a letter or digit, F1..F12, NUMPAD0..NUMPAD9, ESC, RETURN (ENTER),
// TAB, SPACE, BACK, LEFT, RIGHT, UP, DOWN, HOME, END, PAGEUP, PAGEDOWN, INSERT, DELETE, PAUSE, SHIFT,
// CTRL, ALT, or a code 0x01..0xFF; any letter case. 0 for none.
std::uint32_t VirtualKeyNamed(std::string_view name);

// What a scripted run does besides sending input: drawing a frame, running game days, writing
// the frame shown.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void DrawFrame() = 0;
    virtual bool RunDays(std::int32_t days, std::string& error) = 0;
    virtual bool WriteShot(const std::filesystem::path& file, std::string& error) = 0;
    // The texts of the layouts the run opened, written to `file`; a host without them refuses.
    virtual bool WriteTexts(const std::filesystem::path& file, std::string& error) {
        (void)file;
        error = "this run opens no layouts whose texts it could write";
        return false;
    }
    // The steps that drive the game's own routines (lobby, choose, launch, open, end, console); a host
    // without the game's screens refuses them.
    virtual bool RunGameStep(const ScriptStep& step, std::string& error) {
        (void)step;
        error = "this run has no game screens for the step";
        return false;
    }
};

// Plays a script's steps into the application's window layer (`window`, the application's window
// while it plays), whose input state (the pointer, the held keys and buttons) the steps set as a
// player's hands would. Each message goes through the window procedure as the main loop hands
// messages on; the frames draw through the host, each one `kScriptFrameMs` after the last.
class InputScriptPlayer {
public:
    InputScriptPlayer(HeadlessWindowSystem& window, FakeTickClock& clock, ScriptHost& host);

    // Plays the steps in order; false, with "line N: why", at the first that fails.
    bool Play(const std::vector<ScriptStep>& steps, const std::filesystem::path& shotFolder, std::string& error);
    // The step's input alone: the window messages of a click, a key, typed text or the wheel.
    void SendInput(const ScriptStep& step);

private:
    void Send(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);
    void SetKey(std::uint32_t virtualKey, bool down);
    void PressModifiers(const ScriptStep& step, bool down);
    void ReleaseKey(const ScriptStep& step);
    void Frame();
    std::uint32_t ButtonKeys() const;

    HeadlessWindowSystem& window_;
    FakeTickClock& clock_;
    ScriptHost& host_;
};

}  // namespace vt
