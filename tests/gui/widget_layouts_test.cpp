// Widgets read from layout files: a scroll bar without parts, sliders whose floats a file can make
// unusable, and whole trees holding program-made scroll bars loaded, copied, drawn, used and
// destroyed (the sanitizer sees every part deleted once).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>

#include "gui/bitmap.h"
#include "gui/scroller.h"
#include "gui/slider.h"
#include "gui_fixture.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

class WidgetLayoutsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        UseSkinPage();
        fs::copy_file(fs::path(VT_FIXTURES_DIR) / "layouts" / "WIDGETFILE.HAPX", data_.path() / "HAPS" / "WIDGETFILE.HAPX");
        screen_ = FindHap("WIDGETFILE");
    }
    template <class T>
    T* Find(const char* name) {
        HapObject* o = screen_ && screen_->root ? screen_->root->FindByName(name, -1) : nullptr;
        return static_cast<T*>(o);
    }
    HapScreen* screen_ = nullptr;
};

TEST_F(WidgetLayoutsTest, FloatsAFileCannotMeanCountAsTheDefault) {
    ASSERT_NE(screen_, nullptr);
    auto* nanMax = Find<OBSLIDEBAR>("NANMAX");
    auto* infMax = Find<OBSLIDEBAR>("INFMAX");
    auto* manyStops = Find<OBSLIDEBAR>("MANYSTOPS");
    ASSERT_TRUE(nanMax && infMax && manyStops);
    EXPECT_EQ(nanMax->Type(), kHapTypeSlideBar);
    EXPECT_EQ(nanMax->position, 1.0f) << "a new slider stands at 1";
    EXPECT_EQ(nanMax->slideBar.imax, 0);
    EXPECT_EQ(infMax->slideBar.imax, 0);
    EXPECT_FLOAT_EQ(nanMax->slideBar.numstops, 4.0f) << "usable floats stay";
    EXPECT_FLOAT_EQ(infMax->slideBar.expnum, 2.0f);
    infMax->SetValue(9.0f);
    EXPECT_EQ(infMax->position, 0.0f) << "no maximum shows 0";

    // Far too many stops (held at the largest float) still step to a number.
    manyStops->position = 0.5f;
    manyStops->OnMessage(kWmKeyDown, kVkUp, 0, 0);
    EXPECT_TRUE(std::isfinite(manyStops->position));
    manyStops->obState |= ObState::OBS_PRESSED;
    manyStops->OnMessage(kWmMouseMove, 0, 240, 100);
    EXPECT_TRUE(std::isfinite(manyStops->position));
}

TEST_F(WidgetLayoutsTest, AScrollBarFromAFileHasNoParts) {
    ASSERT_NE(screen_, nullptr);
    auto* bare = Find<OBSCROLLER>("BARE");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Type(), kHapTypeScroller);
    EXPECT_EQ(bare->slider, nullptr);
    EXPECT_EQ(bare->childCount, 0);
    EXPECT_EQ(bare->OnMessage(kWmKeyDown, kVkDown, 0, 0), 1);
    bare->SetFloat(0.5f, 1);
    EXPECT_EQ(bare->GetFloat(), 0.0f);
}

TEST_F(WidgetLayoutsTest, TreesWithScrollBarsAreCopiedDrawnUsedAndFreedOnce) {
    ASSERT_NE(screen_, nullptr);
    BitmapRecord* table = TheApplication().bitmapTable.get();
    table[41] = BitmapRecord{0, 0, 4, 2, 0, {0, 0, 8, 8}};
    table[42] = BitmapRecord{0, 0, 0, 0, 0, {8, 0, 16, 8}};
    // A program-made scroll bar joins the loaded tree, as a list box's would.
    HapObject* root = screen_->root;
    auto* made = static_cast<OBSCROLLER*>(root->AddChild(new OBSCROLLER(360, 12, 30)));
    made->SetThumbSize(0.5f);
    for (int round = 0; round < 2; ++round) {
        HapObject* copy = root->CloneTree();
        copy->DrawTree(-1, 0, nullptr, 0);
        copy->ForEach(-1, 0, [](HapObject* o) {
            o->OnMouse(kWmLButtonDown, 0, 5, 5);
            o->OnMessage(kWmMouseWheel, std::uint32_t(kWheelDelta) << 16, 0, 0);
            o->OnMessage(kWmMouseMove, 0, 5, 5);
            o->OnMouse(kWmLButtonUp, 0, 5, 5);
        });
        TheDisplay().frameClock += 777;
        delete copy;
    }
    root->DrawTree(-1, 0, nullptr, 0);
    TheDisplay().FlushBatches();
    EXPECT_FALSE(device_.draws.empty());
    EXPECT_EQ(made->childCount, 1);
    EXPECT_EQ(made->GetFloat(), 0.0f);
}

}  // namespace
}  // namespace vt::test
