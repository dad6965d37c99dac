// The interface files the game cannot start without: the font list with every font picture it
// names (without them no text is drawn, and every button would be an empty box) and the main
// menu's layouts. Start-up asks right after the font list is read, and stops with a message that
// names the file when one is missing or cannot be used.
#pragma once

#include <string>

namespace vt {

// The main menu's layouts: the file and the layout it must hold.
struct RequiredLayout {
    const char* file;
    const char* layout;
};
inline constexpr RequiredLayout kMainMenuLayouts[] = {{"FRAME", "FRAME"}, {"HAPCACHE", "TOOLTIP"}};

// Empty when the font list was read, each of its fonts has its picture, and the main menu's
// layout files are there and hold their layouts; else one line "<file>: <why>" naming the first
// file that is missing or cannot be used. Reads the layouts' text only (the style tables are not
// read yet). Each problem is also named once in the log (ReportFileOnce).
std::string CheckInterfaceFiles();

}  // namespace vt
