// Scripted input: a short text script of a player's steps. The program plays it through its window
// (-script FILE -shots DIR), the headless runner through its own (--input). One step a line ('#'
// starts a comment; words are separated by blanks):
//   click X Y [right] [double] [shift] [ctrl]   a button press and release at the client point
//   move X Y                                     the pointer moved there
//   drag X Y TO_X TO_Y                           the left button pressed at X Y, moved with it held
//                                                in four steps and released at TO_X TO_Y
//   key NAME [shift] [ctrl] [alt] [hold N]       a key pressed and released; held for N frames
//   char TEXT                                    typed text (the rest of the line)
//   wheel N X Y                                  the wheel turned N notches (negative: toward the player)
//   frames N                                     N frames with nothing done
//   days N                                       N game days run (a game only), paused at the
//                                                start of the day reached
//   minutes N                                    N game minutes run, then paused (the program's
//                                                window only)
//   shot FILE                                    the current frame written as a PNG
//   texts FILE                                   the texts of the layouts opened (open), or of every
//                                                layout shown when none was, written one object a line
//   clickrow LIST TEXT                           a click on the first row of the shown list box LIST
//                                                whose texts hold TEXT (the rest of the line): the
//                                                list is paged through from its top, as a player
//                                                looks for a row, until the row shows; fails when
//                                                no row holds it; TEXT|MORE asks for a row that
//                                                holds each part
// Steps that drive the game's own routines, as the screens' buttons call them:
//   lobby MODE                                   a lobby entered (0 scenario .. 4 joining a game)
//   choose NAME                                  the lobby's choice of the scenario NAME
//   launch                                       the lobby's game launched and its screens shown
//   open NAME                                    the pop-up layout NAME opened (kept if open)
//   end HOW                                      the game ended (1: with victory, 0: to the menu)
//   post MESSAGE WPARAM LPARAM                   a window message posted as another thread posts
//                                                it; MESSAGE a number, WM_CLOSE, WM_APP or WM_APP+N
//   console TEXT                                 the rest of the line run as the single-player
//                                                console's command (as typed, blanks included)
// A frame follows every step. The runner's clock moves kScriptFrameMs for every frame; the
// program's clock is real, and its `frames N` lasts at least N x kScriptFrameMs, so that tool-tip
// delays come out alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The runner's clock starts here and moves this much for every frame.
inline constexpr std::uint32_t kScriptClockStartMs = 100000;
inline constexpr std::uint32_t kScriptFrameMs = 20;
inline constexpr std::int32_t kMostScriptCount = 100000;  // frames, days, minutes, hold frames, wheel notches

enum class ScriptAction : std::uint8_t {
    kClick, kDrag, kMove, kKey, kChar, kWheel, kFrames, kDays, kMinutes, kShot, kTexts,
    kLobby, kChoose, kLaunch, kOpen, kEnd, kPost, kConsole, kClickRow,
};

// The modifier keys of a click or a key.
inline constexpr std::uint32_t kScriptShift = 0x1;
inline constexpr std::uint32_t kScriptCtrl = 0x2;
inline constexpr std::uint32_t kScriptAlt = 0x4;

// The steps of a drag's move with the button held.
inline constexpr std::int32_t kScriptDragSteps = 4;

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
    std::int32_t count = 0;      // frames, days, minutes, wheel notches, frames a key is held (0: pressed and released);
                                 // the lobby's mode, how a game ends
    std::string text;            // typed text, the shot's or texts' file, the scenario or layout named, the
                                 // text a clickrow step looks for
    std::string list;            // the list box a clickrow step looks in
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

// Where a shot or texts file named in a script goes: a relative name under `folder`, an absolute
// one only inside it; no ".." part. False with the reason for a name that would leave the folder.
bool ScriptOutputPath(const std::filesystem::path& folder, const std::string& name, std::filesystem::path& file,
                      std::string& why);

// The script file read and parsed; false with the reason ("line N: why" for a bad step).
bool ReadInputScriptFile(const std::filesystem::path& file, std::vector<ScriptStep>& steps, std::string& error);

}  // namespace vt
