// The code sheet of the refresh's own cases (the default, the keep codes, the kinds of object)
// drawn by the runner's --render; the picture stays in the build folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "code_sheet.h"
#include "platform/png_image.h"
#include "tools/map_pixels.h"

namespace vt::test {
namespace {

std::vector<SheetCase> RefreshSheetCases() {
    auto fields = [](std::int32_t type, std::int32_t data, std::int32_t b3 = 0) {
        ObjectFields s;
        s.type = type;
        s.data = data;
        s.xc[3] = b3;
        return s;
    };
    return {
        {"entry, code 4 (no body)", fields(kHapTypeEdit, 4)},
        {"entry, code 0 (kept)", fields(kHapTypeEdit, 0)},
        {"entry, code 1898 (kept)", fields(kHapTypeEdit, 1898)},
        {"entry, code 5000", fields(kHapTypeEdit, 5000)},
        {"text, code 4", fields(kHapTypeString, 4)},
        {"text, code 47 (kept)", fields(kHapTypeString, 47)},
        {"picture, code 4", fields(kHapTypeBitmap, 4)},
        {"box, panel 120 -> 99", fields(kBoxType, 4, 120)},
    };
}

TEST(CodeSheetTest, TheRunnerDrawsTheSheet) {
    const std::vector<SheetCase> cases = RefreshSheetCases();
    std::unique_ptr<HapScreen> sheet = BuildCodeSheet(cases);
    SheetDataFolder data(VT_DATA_DIR, *sheet);
    delete sheet->root;
    sheet->root = nullptr;
    ASSERT_TRUE(data.Written());
    ASSERT_TRUE(std::filesystem::exists(data.Path() / "HAPS" / "CODESHEET.HAPX"));

    RgbaImage image;
    ASSERT_TRUE(data.Render("code_sheet_refresh.png", image));
    ASSERT_GE(image.width, 1000u);
    // The sheet is drawn: its panel stands out from the backdrop beside it.
    const std::uint8_t* panel = image.PixelAt(4, 4);
    const std::uint8_t* backdrop = image.PixelAt(image.width - 4, image.height - 4);
    EXPECT_GT(std::abs(panel[0] - backdrop[0]) + std::abs(panel[1] - backdrop[1]) + std::abs(panel[2] - backdrop[2]), 8);
}

}  // namespace
}  // namespace vt::test
