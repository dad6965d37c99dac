// The steps of an input script that drive the game's own routines (lobby, choose, launch, open,
// end, console) and the texts of the layouts a script opened: one set of routines for the program
// playing a script through its window and for the headless runner. Window thread only.
//
// A console step is played as a player plays it: this opens the console with its line in focus,
// then the player types the line and presses Enter through the window (ConsoleKeys).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/input_script.h"

namespace vt {

// What a script's game steps keep between steps and what differs between the two players.
struct ScriptGameSteps {
    // The lobby's game launched and its screens shown; false with the reason. Without it a
    // script's launch fails.
    std::function<bool(std::string& error)> launch;
    // The layouts the script (or the runner's --layout) opened, in order, each once.
    std::vector<std::string> opened;

    // Runs a game step (lobby, choose, launch, open, end, console); false with the reason. A
    // console step only opens the console (OpenConsole): its line is typed by ConsoleKeys.
    bool Run(const ScriptStep& step, std::string& error);
    // The console window opened as its button opens it (or left open when it is), its line given
    // the keyboard focus as a click on it gives it; false with the reason outside a game or when
    // the demo has no console.
    bool OpenConsole(std::string& error);
    // Opens each layout as a window over the screens shown, as a pop-up layout opens; false with
    // the reason at the first that cannot be opened.
    bool OpenLayouts(const std::vector<std::string>& names, std::string& error);
    // The texts of the shown objects of the layouts opened, for a test to read back: one line per
    // named object, in the layouts' order and each tree's order,
    // "NAME<TAB>CODE<TAB>TEXT<TAB>TOOLTIP<TAB>shown|hidden" (the object's name, its display code, its
    // text and tool-tip with tabs and line breaks as blanks, and whether it or a parent is hidden).
    // A layout not shown writes nothing. With no layout opened, the whole interface shown is
    // written (the program's own screens, its pop-ups and windows). False with the reason when
    // nothing is shown or the file cannot be written.
    bool WriteTexts(const std::filesystem::path& file, std::string& error) const;
};

// One look of a clickrow step at the list box named `list` among the layouts shown: with
// `fromTop` the list is scrolled to its top first (nothing more is looked at: the rows are drawn,
// and so filled, in the frames after). Otherwise the rows wholly in view are read (every text of a
// row's objects); the first holding `text` gives its middle in client pixels (x, y) and kFound.
// With none, the list is scrolled a page on (kScrolled: look again after its rows are drawn and
// refreshed), or at its end kMissing with the reason, as when no such list is shown.
enum class ListRowSeek : std::uint8_t { kFound, kScrolled, kMissing };
ListRowSeek SeekListRow(const std::string& list, const std::string& text, bool fromTop, std::int32_t& x,
                        std::int32_t& y, std::string& error);
// The frames a clickrow step waits after a scroll: the rows drawn, then the interface's refresh
// pass (250 ms) filling their texts.
inline constexpr std::int32_t kListRowSeekFrames = 15;
// The pages a clickrow step looks through before it gives up.
inline constexpr std::int32_t kMostListRowPages = 60;

// The console's layout and its line.
inline constexpr const char* kConsoleLayout = "CONSOLE";
inline constexpr const char* kConsoleLine = "CONSOLELINE";

// What a player does at the open console for a console step: the line typed, then Enter.
std::vector<ScriptStep> ConsoleKeys(const ScriptStep& step);

// The program's launch of the lobby's game: the lobby's own launch, as its Start button runs it;
// false when no game runs after it.
bool LaunchLobbyGame(std::string& error);

}  // namespace vt
