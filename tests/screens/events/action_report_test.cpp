// The screens a layout file gives are the game's, and the report of the action codes the demo's
// layouts carry that no action table handles yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/styles.h"
#include "screens/events/action_context.h"
#include "screens/events/game_screen.h"
#include "shell/application.h"
#include "world/text_reader.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// The demo's layout files read apart, each screen with the factory in place at the time.
class DemoLayoutScreens {
public:
    // Each stem is read through ReadLayoutApart with the factory installed at that moment, so a
    // test that wants game screens must install its factory before building this object. The list
    // keeps the pointers and the destructor frees them.
    explicit DemoLayoutScreens(const fs::path& data) {
        for (const fs::directory_entry& entry : fs::directory_iterator(data / "HAPS")) {
            if (entry.path().extension() != ".HAPX") continue;
            for (HapScreen* s : ReadLayoutApart(entry.path().stem().string().c_str(), data, "HAPS\\"))
                screens.push_back(s);
        }
    }
    // The object owns its screens. A root is unlinked before it is deleted and goes before its
    // screen; a screen without a root is simply deleted.
    ~DemoLayoutScreens() {
        for (HapScreen* screen : screens) {
            if (screen->root) screen->root->Unlink();
            delete screen->root;
            delete screen;
        }
    }
    std::vector<HapScreen*> screens;
};

class ActionReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application& app = TheApplication();
        // A fresh Application keeps state from earlier tests out. It starts without the two tables
        // allocated below, so the reset has to come first.
        app = Application{};
        app.styleTable = std::make_unique<ObStyle[]>(kObStyleCount);
        app.bitmapTable = std::make_unique<BitmapRecord[]>(kBitmapRecordCount);
        // The call hands back the factory that was installed, which TearDown puts back. With null
        // in place, layouts give plain HapScreen objects.
        factory_ = SetHapScreenFactory(nullptr);
    }
    void TearDown() override {
        SetHapScreenFactory(factory_);
        TheApplication() = Application{};
    }
    const fs::path data_ = VT_DATA_DIR;
    HapScreenFactory factory_ = nullptr;
};

TEST_F(ActionReportTest, LayoutScreensComeFromTheFactory) {
    ScopedDataRoot demo(data_);
    {
        // The inner scope frees the plain screens before the game factory is installed, so the two
        // readings never overlap.
        DemoLayoutScreens plain(data_);
        ASSERT_FALSE(plain.screens.empty());
        for (HapScreen* s : plain.screens) EXPECT_EQ(dynamic_cast<GameScreen*>(s), nullptr);
    }
    InstallGameScreenFactory();
    DemoLayoutScreens game(data_);
    ASSERT_FALSE(game.screens.empty());
    for (HapScreen* s : game.screens) EXPECT_NE(dynamic_cast<GameScreen*>(s), nullptr) << StrGet(s->hapname);
}

TEST_F(ActionReportTest, DemoLayoutCodesWithoutABodyAreReported) {
    ScopedDataRoot demo(data_);
    DemoLayoutScreens layouts(data_);
    const std::vector<std::int32_t> unhandled = UnhandledLayoutActions(TheActionTables(), layouts.screens);
    std::cout << "action codes of the demo layouts without a body (" << unhandled.size() << "):";
    for (std::int32_t code : unhandled) std::cout << " 0x" << std::hex << code << std::dec;
    std::cout << "\n";
    EXPECT_TRUE(std::is_sorted(unhandled.begin(), unhandled.end()));
    EXPECT_EQ(std::count(unhandled.begin(), unhandled.end(), 0x45A), 0);
    // With nothing unhandled there is no code to register, and front() on an empty vector is
    // undefined.
    if (unhandled.empty()) return;
    // A body in any handler's table takes a code off the report.
    ActionTables tables;
    // The local tables get the families first, so that the one extra body below is what shortens
    // the report. The shared tables stay as they were.
    RegisterActionFamilies(tables);
    ASSERT_TRUE(tables.doubleClick.Register(unhandled.front(), [](ActionContext&) {}));
    const std::vector<std::int32_t> after = UnhandledLayoutActions(tables, layouts.screens);
    EXPECT_EQ(after.size() + 1, unhandled.size());
    EXPECT_EQ(std::count(after.begin(), after.end(), unhandled.front()), 0);
}

}  // namespace
}  // namespace vt::test
