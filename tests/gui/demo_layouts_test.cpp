// Every layout of the demo data: read, drawn, hit-tested, copied, written and read back into the
// same tree (what the generator writes is what the game reads back).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "gui_fixture.h"
#include "platform/result_codes.h"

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
        screen->root->ForEach(-1, 0, [&](HapObject* o) {
            Rect r;
            o->GetScreenRect(r);
            screen->root->HitTest(r.x0, r.y0, -1, 0);
        });
        delete screen->root->CloneTree();

        ASSERT_EQ(WriteHap(screen, name.c_str(), nullptr), kResultOk) << name;
        const std::string first = ReadFile(data_.path() / "HAPS" / (name + ".HAPX"));
        EXPECT_NE(first.find("hapname\t\"" + name + "\""), std::string::npos);
    }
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
