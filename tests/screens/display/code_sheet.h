// The harness's code sheet: its cases laid out as one layout, a cell per case (the case's label
// over the object built from its fields), written into a data folder of the test's own that
// `vantorel-sim --render --layout CODESHEET` draws. The folder holds a copy of the game's data
// and the sheet beside the game's layouts. The display code issues draw their cases the same
// way for their screenshots.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "display_harness.h"
#include "gui/layout_files.h"
#include "platform/png_image.h"
#include "platform/result_codes.h"
#include "tools/map_pixels.h"
#include "world/record_heap.h"

namespace vt::test {

struct SheetCase {
    std::string label;
    ObjectFields fields;
};

inline constexpr const char* kCodeSheetName = "CODESHEET";
inline constexpr std::int32_t kSheetCellWidth = 240;
inline constexpr std::int32_t kSheetCellHeight = 44;
inline constexpr std::int32_t kSheetColumns = 4;
// The demo layouts' styles: 1 a panel, 3 a title, 4 body text.
inline constexpr std::int32_t kSheetPanelStyle = 1;
inline constexpr std::int32_t kSheetLabelStyle = 3;
inline constexpr std::int32_t kSheetTextStyle = 4;

inline HapObject* SheetText(const std::string& text, Rect rect, std::int32_t style, std::int32_t type = kHapTypeString) {
    HapObject* o = CreateHapObject(type);
    o->obRect = rect;
    o->obStyle = style;
    StrSet(o->text.teText, text.c_str());
    o->text.teLen = std::int32_t(text.size() < 31 ? 31 : text.size());
    return o;
}

// The sheet's layout: a panel of cells, kSheetColumns to a row; objects of no text get a framed
// box so that their state shows.
inline std::unique_ptr<HapScreen> BuildCodeSheet(const std::vector<SheetCase>& cases) {
    auto screen = std::make_unique<HapScreen>();
    StrSet(screen->hapname, kCodeSheetName);
    // Refreshed every pass, as the game's panels of live figures are: over a running game the
    // sheet follows the World.
    screen->screenFlags |= HapScreenFields::ScreenFlag::autorefresh;
    const std::int32_t rows = std::int32_t(cases.size() + kSheetColumns - 1) / kSheetColumns;
    HapObject* root = CreateHapObject(kBoxType);
    root->obStyle = kSheetPanelStyle;
    root->obRect = Rect{0, 0, kSheetColumns * kSheetCellWidth + 16, rows * kSheetCellHeight + 16};
    screen->root = root;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const SheetCase& c = cases[i];
        const std::int32_t x = 8 + std::int32_t(i % kSheetColumns) * kSheetCellWidth;
        const std::int32_t y = 8 + std::int32_t(i / kSheetColumns) * kSheetCellHeight;
        root->AddChild(SheetText(c.label, Rect{x, y, x + kSheetCellWidth - 8, y + 18}, kSheetLabelStyle));
        const bool hasText = c.fields.type == kHapTypeString || c.fields.type == kHapTypeEdit;
        HapObject* o = hasText ? SheetText("(kept)", Rect{x, y + 20, x + kSheetCellWidth - 8, y + 38}, kSheetTextStyle,
                                           c.fields.type)
                               : CreateHapObject(c.fields.type);
        if (!hasText) {
            o->obRect = Rect{x, y + 20, x + 60, y + 38};
            o->obStyle = kSheetPanelStyle;
        }
        StrSet(o->obName, ("CASE" + std::to_string(i)).c_str());
        o->obData = c.fields.data;
        o->obDatafmt = c.fields.datafmt;
        o->obUdef = c.fields.udef;
        for (int b = 0; b < 4; ++b) o->obUdefxc[b] = std::uint8_t(c.fields.xc[b]);
        if (c.fields.xp) StrSet(o->obUdefxp, c.fields.xp);
        o->obAction = c.fields.action;
        o->obFlags |= c.fields.flags;
        o->obState |= c.fields.state;
        root->AddChild(o);
    }
    root->ForEach(-1, 0, [&](HapObject* o) { o->owner = screen.get(); });
    return screen;
}

// A data folder that is a copy of the game's `data` (but its sounds, which no drawing reads), with
// the sheet written beside the game's layouts. A copy, not links: the game reads no file through a
// link that leads out of its data folder.
class SheetDataFolder {
public:
    SheetDataFolder(const std::filesystem::path& data, HapScreen& sheet) {
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() / ("vt-code-sheet-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(root_, ec);
        fs::create_directories(root_, ec);
        for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
            if (entry.path().filename() == "SOUNDS") continue;
            fs::copy(entry.path(), root_ / entry.path().filename(), fs::copy_options::recursive, ec);
        }
        written_ = WriteHapUnder(&sheet, kCodeSheetName, root_, "HAPS\\") == kResultOk;
    }
    ~SheetDataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    SheetDataFolder(const SheetDataFolder&) = delete;
    SheetDataFolder& operator=(const SheetDataFolder&) = delete;
    bool Written() const { return written_; }
    const std::filesystem::path& Path() const { return root_; }

    // The runner draws the sheet into `pngName` of the folder; the picture, loaded and kept in the
    // build folder for a person to look at. False when the runner fails or the picture is unreadable.
    bool Render(const char* pngName, RgbaImage& image) const {
        const std::filesystem::path png = root_ / pngName;
        const std::string command = std::string("'") + VT_SIM_BINARY + "' --data '" + root_.string() +
                                    "' --render '" + png.string() + "' --layout " + kCodeSheetName + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 || !LoadPngFile(png, image)) return false;
        sim_tool::KeepInBuildFolder(png);
        return true;
    }

private:
    std::filesystem::path root_;
    bool written_ = false;
};

}  // namespace vt::test
