// Every layout of the demo data: read, drawn with its texts, hit-tested, copied, typed into,
// written and read back into the same tree (what the generator writes is what the game reads back).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "gui/font.h"
#include "gui_fixture.h"
#include "platform/result_codes.h"
#include "world/section_file.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

class DemoLayoutsTest : public GuiTest {};

// The layout files of a folder, by name without the extension.
std::vector<std::string> LayoutFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".HAPX") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DemoLayoutsTest, EveryLayoutReadsBackIntoTheSameTree) {
    const fs::path data = VT_DATA_DIR;
    const std::vector<std::string> files = LayoutFiles(data / "HAPS");
    ASSERT_FALSE(files.empty());
    std::vector<HapScreen*> screens;
    {
        ScopedDataRoot demo(data);
        // The demo's fonts, so that the texts are drawn too.
        InitDataFiles();
        {
            ScopedLayoutTables tables;
            SectionFile fonts("FONTINFO", "Localize\\LOCALEN\\FONTS\\", ".FONT", 0, 0);
        }
        RecreateFontBuffers();
        ASSERT_TRUE(FontInSlot(0) && FontInSlot(0)->HasTexture());
        ASSERT_TRUE(FontInSlot(1) && FontInSlot(1)->HasTexture());
        EXPECT_EQ(FontInSlot(2)->sharedFont, FontInSlot(0)) << "slot 2 shares the body font's image";
        for (const std::string& file : files) {
            HapScreen* before = LayoutRegistryHead();
            LoadHap(file.c_str());
            for (HapScreen* s = LayoutRegistryHead(); s != before; s = s->nextScreen) screens.push_back(s);
        }
    }
    std::set<std::string> names;
    for (HapScreen* s : screens) names.insert(StrGet(s->hapname));
    for (const char* expected : {"TOOLTIP", "TOOLTIPMAP", "WELCOME", "DEMOPANEL"}) EXPECT_TRUE(names.count(expected)) << expected;

    for (HapScreen* screen : screens) {
        const std::string name = StrGet(screen->hapname);
        ASSERT_NE(screen->root, nullptr) << name;
        // Drawn, hit at every object's corner, copied and the copy deleted.
        screen->root->DrawTree(-1, 0, nullptr, 0);
        TheDisplay().FlushBatches();
        screen->root->ForEach(-1, 0, [&](HapObject* o) {
            Rect r;
            o->GetScreenRect(r);
            screen->root->HitTest(r.x0, r.y0, -1, 0);
        });
        delete screen->root->CloneTree();
        // Typed into, where the layout has a text entry.
        screen->root->ForEach(-1, 0, [](HapObject* o) {
            if (o->Type() != kHapTypeEdit) return;
            o->OnMouse(kWmLButtonDown, 0, 0, 0);
            for (const char c : std::string("typed\b\x1b\x1b")) SendObjectMessage(o, kWmChar, std::uint8_t(c), 0);
        });

        ASSERT_EQ(WriteHap(screen, name.c_str(), nullptr), kResultOk) << name;
        const std::string first = ReadFile(data_.path() / "HAPS" / (name + ".HAPX"));
        EXPECT_NE(first.find("hapname\t\"" + name + "\""), std::string::npos);
    }
    std::size_t glyphDraws = 0;
    for (const auto& d : device_.draws) glyphDraws += d.filter0 == SamplerFilter::kNone;
    EXPECT_GT(glyphDraws, 0u) << "the texts were drawn";
    ClearLayoutRegistry();
    for (HapScreen* screen : screens) {
        const std::string name = StrGet(screen->hapname);
        HapScreen* back = FindHap(name.c_str());
        ASSERT_NE(back, nullptr) << name;
        ASSERT_EQ(WriteHap(back, (name + "-AGAIN").c_str(), nullptr), kResultOk);
        EXPECT_EQ(ReadFile(data_.path() / "HAPS" / (name + "-AGAIN.HAPX")),
                  ReadFile(data_.path() / "HAPS" / (name + ".HAPX")))
            << name << " reads back differently";
    }
}

}  // namespace
}  // namespace vt::test
