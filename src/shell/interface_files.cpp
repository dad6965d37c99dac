/*
 * Checks the start-up files in order, fonts before layouts, and ends at the first problem,
 * returned as text. The font check judges the application's font slots rather than parsing the
 * list again, so those must be filled beforehand. Each problem is logged as a separate file and
 * reason, then returned joined.
 */
#include "shell/interface_files.h"

#include "gui/font.h"
#include "gui/layout_files.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/texture.h"
#include "world/text_reader.h"

namespace vt {

namespace {

std::string Problem(const std::string& file, const std::string& why) {
    ReportFileOnce(file, why);
    return file + ": " + why;
}

// Why a font picture that did not load could not be used.
std::string PictureFailure(const std::string& file) {
    const PathResult path = ResolveGamePath(DataRoot(), file);
    if (!path) return PathErrorText(path.error());
    RgbaImage picture;
    std::string error;
    // The picture is loaded again only to learn the reason; if it loads now, the texture step is
    // left to blame.
    if (!LoadImageFile(path.path(), picture, &error)) return ImageFailureReason(error, path.path());
    return "the display could not make a texture of it";
}

std::string CheckFonts() {
    const std::string folder = "Localize\\" + LanguageFolder() + "\\FONTS\\";
    const std::string list = folder + "FONTINFO.FONT";
    TextReader reader;
    // Opened only to prove that the list can be read.
    if (reader.Open("FONTINFO", folder.c_str(), ".FONT") != kResultOk)
        return Problem(list, reader.WhyNotOpened());
    bool anyFont = false;
    for (const Font* font : TheApplication().fontSlots) {
        if (!font) continue;
        anyFont = true;
        if (font->HasTexture()) continue;
        if (StrEmpty(font->fontimage)) return Problem(list, "a font names no picture");
        const Texture* picture = font->DrawingTexture();
        // Without a texture object to give the name, it is built from the font's own picture name.
        const std::string file = picture ? picture->name : folder + StrGet(font->fontimage) + ".PNG";
        return Problem(file, PictureFailure(file));
    }
    if (!anyFont) return Problem(list, "describes no font");
    return {};
}

}  // namespace

std::string CheckInterfaceFiles() {
    if (std::string fonts = CheckFonts(); !fonts.empty()) return fonts;
    for (const RequiredLayout& required : kMainMenuLayouts) {
        const std::string problem = LayoutFileProblem(required.file, required.layout);
        if (problem.empty()) continue;
        // Splits at the first separator: "FRAME: gone" has it at 5, giving "FRAME" and, from 7,
        // "gone".
        const std::size_t colon = problem.find(": ");
        ReportFileOnce(problem.substr(0, colon), problem.substr(colon + 2));
        return problem;
    }
    return {};
}

}  // namespace vt
