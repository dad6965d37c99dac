// Code sheets over a running game: the runner opens a code sheet (tests/screens/display/code_sheet.h)
// as a window over the demo game it played and writes the texts of its objects, as the display
// issues use it to see their codes without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png_image.h"
#include "screens/display/code_sheet.h"
#include "shown_texts.h"
#include "sim_runner.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

test::SheetCase Case(const char* label, std::int32_t code, std::int32_t id, std::int32_t datafmt,
                     std::int32_t type = kHapTypeString) {
    test::SheetCase c{label, {}};
    c.fields.type = type;
    c.fields.data = code;
    c.fields.udef = id;
    c.fields.datafmt = datafmt;
    return c;
}

TEST(CodeSheetsOverGame, TheRunnerOpensTheSheetOverTheGameAndWritesItsTexts) {
    const std::vector<test::SheetCase> cases = {
        Case("treasury", 351, 12, 22),
        Case("world organisation's opinion", 992, 0, 0),
        Case("stock of product 11 (none)", 351, 11, 0),
        Case("a box", 4, 0, 0, test::kBoxType),
    };
    std::unique_ptr<HapScreen> sheet = test::BuildCodeSheet(cases);
    test::SheetDataFolder data(VT_DATA_DIR, *sheet);
    delete sheet->root;
    sheet->root = nullptr;
    ASSERT_TRUE(data.Written());

    const fs::path png = data.Path() / "code_sheet_over_game.png";
    const fs::path texts = data.Path() / "code_sheet_over_game.txt";
    const std::string command = std::string("'") + VT_SIM_BINARY + "' --data '" + data.Path().string() +
                                "' --scenario Solvane --days 1 --render '" + png.string() + "' --layout " +
                                test::kCodeSheetName + " --texts '" + texts.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    RgbaImage image;
    ASSERT_TRUE(LoadPngFile(png, image));
    KeepInBuildFolder(png);
    EXPECT_EQ(image.width, 1024u);

    // Every case's object, in the sheet's order, with its code, refreshed from the World.
    const ShownTexts shown = ReadShownTexts(texts);
    ASSERT_EQ(shown.order, (std::vector<std::string>{"CASE0", "CASE1", "CASE2", "CASE3"}));
    const ShownText& treasury = *shown.Find("CASE0");
    EXPECT_EQ(treasury.code, 351);
    EXPECT_TRUE(treasury.shown);
    EXPECT_EQ(treasury.text.rfind("$ ", 0), 0u) << treasury.text;
    EXPECT_NE(shown.Find("CASE1")->text, "(kept)");
    // A product past the eleven hides its object and shows nothing.
    EXPECT_FALSE(shown.Find("CASE2")->shown);
    EXPECT_EQ(shown.Find("CASE3")->code, 4);
}

}  // namespace
}  // namespace vt::sim_tool
