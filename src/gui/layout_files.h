// Layouts by name: the registry's screens found, layout files (.HAPX) read on demand from the
// layout folders, layouts shown in a container or opened as windows, the auto-hide sweep, the
// screens' own data files, and layouts written back. A layout name becomes a file name, so only
// plain file names are ever read or written, and only under the layout folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "world/record_handlers.h"

namespace vt {

class HapObject;
class HapScreen;

// The layout names an object's text lists (an opener's obUdefxp, a map menu entry's text):
// separated by commas, blanks around a name dropped, up to an empty name or one that begins with a
// slash or a line break.
std::vector<std::string> LayoutNameList(const char* text);
// The registry's screen named `name`, read from its layout file when it is not there yet; null
// for a null or empty name, a name that is not a plain file name, and a layout that is not found.
HapScreen* FindHap(const char* name);
// The registry's screen named `name`, or null; nothing is read (for the frame's own lookups).
HapScreen* FindInRegistry(const char* name);
// Reads "<name>.HAPX" from the layout folder (the "-haps" folder first, then the settings'
// "HAPS Directory") with every screen it holds; the screen named `name`, or null. A layout that
// is being read is never read again inside its own reading. A file that is missing, cannot be read
// or holds no layout is named once in the log (ReportFileOnce).
HapScreen* LoadHap(const char* name);
// Whether `file`.HAPX of the layout folders can give the layout `layout`, without reading it into
// the registry (start-up asks before the style tables are read): empty when the file is there, can
// be read and holds a layout of that name; else "<folder><file>.HAPX: <why>".
std::string LayoutFileProblem(const char* file, const char* layout);
// FindHap and Show (mode, container); udef kKeepCurrent keeps the root's obUdef, and so does a
// root with OBF_KEEP_UDEF. Null when there is no such layout, it has no root, or the container is
// in the layout's own tree (refused with a log line, HapScreen::WouldHoldItself).
HapScreen* ShowHap(const char* name, std::int32_t mode, HapObject* container, std::int32_t udef, std::int32_t arg);
// FindHap and OpenAt at (x, y); with anchorBottom (and y not -1, and not a pop-up menu) y is the
// window's bottom.
HapScreen* OpenHapAt(const char* name, std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t udef,
                     std::int32_t anchorBottom);
// Hides every registry root whose obData is the auto-hide panel code and asks the unpinned screens
// to hide; with unpinAll every screen is unpinned first.
void HideAutoHidePanels(std::int32_t unpinAll);
// A screen's own data file folder + name + extension (defaults "INI\" and ".CSV"); `localized`
// reads it from the language's folder. 0, or 0x80004005 when nothing could be read.
std::int32_t LoadScreenDataFile(const char* name, std::int32_t localized, const char* folder, const char* extension,
                                std::int32_t startSection);
// Writes the screen's layout to folder + name + ".HAPX" (name null: the screen's name; folder
// null: the layout folder) under the data root, numbering the objects in pre-order. 0, or
// 0x80004005 when the name is not a plain file name or the file could not be written.
std::int32_t WriteHap(HapScreen* screen, const char* name, const char* folder);
// WriteHap to folder + name + ".HAPX" under `root` (the folder must exist).
std::int32_t WriteHapUnder(HapScreen* screen, const char* name, const std::filesystem::path& root, const char* folder);
// Reads "<name>.HAPX" from folder under root, then as LoadHap does, with the registry emptied for
// the time, so that none of the screens read joins it or the screens DestroyLayoutScreens frees:
// they are the caller's, the last one read first. Nothing for a name that is not a plain file name.
std::vector<HapScreen*> ReadLayoutApart(const char* name, const std::filesystem::path& root, const char* folder);

// The obData of the panels HideAutoHidePanels hides.
inline constexpr std::int32_t kAutoHidePanelData = 2108;

// While it lives, the screens of a layout file read join the layout registry, and any style,
// bitmap or font section read fills the application's tables.
class ScopedLayoutTables {
public:
    ScopedLayoutTables();
    ~ScopedLayoutTables();
    ScopedLayoutTables(const ScopedLayoutTables&) = delete;
    ScopedLayoutTables& operator=(const ScopedLayoutTables&) = delete;

private:
    GuiRecordTables tables_;
    const GuiRecordTables* previous_ = nullptr;
};

// Deletes every screen read from a layout file with its tree, and empties the registry (the end
// of a run, and tests).
void DestroyLayoutScreens();

}  // namespace vt
