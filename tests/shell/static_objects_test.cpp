// The program's static objects in their order, the interface's statics and the layout cache.
#include "shell/static_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/hap_screen.h"
#include "gui/layout_editor.h"
#include "gui/list_box.h"
#include "gui/scroller.h"
#include "gui/layout_files.h"
#include "platform/display_device.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/display.h"
#include "shell/sound.h"
#include "shell/texture.h"
#include "world/containers.h"
#include "world/tutorial_entry.h"
#include "world/world.h"

namespace vt {
namespace {

// Kept at namespace scope so that trace lambdas without captures can append to it. It outlives the
// tests, so each one that reads it clears it first.
std::vector<std::string> g_trace;

TEST(StaticObjectsTest, BuiltInTheTablesOrderAndDestroyedInReverse) {
    StaticObjects statics;
    g_trace.clear();
    statics.trace = [](const std::string& line) { g_trace.push_back(line); };
    // The rows of later subsystems come in through hooks; here every row gets no-op steps.
    for (int i = 0; i < static_cast<int>(StaticRow::kCount); ++i) {
        const auto row = static_cast<StaticRow>(i);
        // Two rows get no destroy step, which is why 19 build lines are matched by only 17 destroy
        // lines below.
        const bool destroyed = row != StaticRow::kDataSchema && row != StaticRow::kPathNodePool;
        // The unary plus turns the captureless lambda into a function pointer; without it the
        // conditional has no common type with nullptr and does not compile.
        statics.SetRow(row, [] {}, destroyed ? +[] {} : nullptr);
    }
    statics.BuildAll();
    statics.BuildAll();  // once
    ASSERT_EQ(g_trace.size(), 19u);
    EXPECT_EQ(g_trace.front(), "build interface tables");
    // Six of the rows destroyed after OBEDIT fill indexes 0 to 5, so both rows without a destroy
    // step are built later than it.
    EXPECT_EQ(g_trace[6], "build OBEDIT");
    EXPECT_EQ(g_trace.back(), "build list row text screen");
    g_trace.clear();
    statics.DestroyAll();
    // The second call must add nothing; the exact comparison below would show any repeated line.
    statics.DestroyAll();
    const std::vector<std::string> expected = {
        "destroy list row text screen", "destroy list box screen", "destroy scroller screen", "destroy sound play queue",
        "destroy texture list", "destroy World", "destroy interface state", "destroy OBLISTBOX", "destroy OBSLIDEBAR",
        "destroy OBDDBITMAP", "destroy OBEDIT", "destroy template screen", "destroy MapView", "destroy game start record",
        "destroy SteamStats", "destroy layout editor screen", "destroy interface tables"};
    EXPECT_EQ(g_trace, expected);
}

// Runs the rows' own steps, since no SetRow call replaces them, and checks the objects they leave
// behind as well as the trace.
TEST(StaticObjectsTest, TheProgramsRowsFreeWhatAFailedStartUpLeft) {
    // A start-up that failed after textures were made and a sound was asked for.
    FakeDisplayDevice device;
    device.Create(0, PresentParameters{}, true);
    // The device has to be attached before the textures are made, because the test later expects
    // both the display's count and the device's count to fall to zero.
    TheDisplay().UseDevice(&device);
    // No pointer is kept here: the display tracks the textures, and the texture list row is what
    // frees them.
    new Texture(kFormatA8R8G8B8, 8, 8, 0);
    new Texture(kFormatA8R8G8B8, 8, 8, 0);
    {
        // The inner scope releases the queue's lock before DestroyAll runs, as that empties the
        // same queue.
        std::lock_guard lock(TheSoundManager().queueLock);
        TheSoundManager().playQueue.push_back(SoundPlayRequest{nullptr, 1.0f, 0});
    }
    StaticObjects statics;
    g_trace.clear();
    statics.trace = [](const std::string& line) { g_trace.push_back(line); };
    statics.BuildAll();
    EXPECT_NE(TheInterface().popupCatcher, nullptr);
    // The part owners, built after the interface's screens in this order, head the registry, unnamed.
    const std::vector<std::string> owners(g_trace.end() - 3, g_trace.end());
    EXPECT_EQ(owners, (std::vector<std::string>{"build scroller screen", "build list box screen",
                                                "build list row text screen"}));
    // Screens link in at the head, so the registry reads newest first: built as scroller, list
    // box, row text, it is walked as row text, list box, scroller.
    ASSERT_EQ(LayoutRegistryHead(), &TheRowTextScreen());
    EXPECT_EQ(LayoutRegistryHead()->nextScreen, &TheListBoxScreen());
    EXPECT_EQ(TheListBoxScreen().nextScreen, &TheScrollerScreen());
    // Behind them: the interface's screens and the layout editor's, built before them.
    bool plainLinked = false;
    bool editorLinked = false;
    // The walk starts past the three part owners and only notes presence, so the order of the
    // remaining screens is left open.
    for (HapScreen* s = TheScrollerScreen().nextScreen; s; s = s->nextScreen) {
        plainLinked |= s == TheInterface().plainScreen;
        editorLinked |= s == &TheLayoutEditorScreen();
    }
    EXPECT_TRUE(plainLinked);
    EXPECT_TRUE(editorLinked);
    EXPECT_FALSE(TheScrollerScreen().hapname);
    EXPECT_FALSE(TheListBoxScreen().hapname);
    EXPECT_FALSE(TheLayoutEditorScreen().hapname);
    g_trace.clear();
    statics.DestroyAll();
    const std::vector<std::string> first(g_trace.begin(), g_trace.begin() + 3);
    EXPECT_EQ(first, (std::vector<std::string>{"destroy list row text screen", "destroy list box screen",
                                               "destroy scroller screen"}));
    // An empty registry means that no pointer to a destroyed screen stays linked for a later test
    // to follow.
    EXPECT_EQ(LayoutRegistryHead(), nullptr);
    EXPECT_EQ(TheDisplay().TextureCount(), 0);
    EXPECT_EQ(device.liveTextures, 0u);
    EXPECT_TRUE(TheSoundManager().playQueue.empty());
    EXPECT_EQ(TheInterface().popupCatcher, nullptr);
    // Rows without steps leave no trace line. In the full order World stands between the texture
    // list and the interface state; here those two are neighbours.
    const std::vector<std::string> destroyed(g_trace.end() - 5, g_trace.end());
    EXPECT_EQ(destroyed, (std::vector<std::string>{"destroy sound play queue", "destroy texture list",
                                                   "destroy interface state", "destroy MapView",
                                                   "destroy layout editor screen"}));
    // The fake device is a local, so the display must let go of it before it goes out of scope.
    TheDisplay().UseDevice(nullptr);
}

TEST(StaticObjectsTest, TheLayoutCacheEmptiesTheRegistryAndLoadsOnce) {
    InterfaceState& state = InterfaceState::StaticInit();
    // The plain screen heads the registry, the popup catcher behind it; both unnamed.
    ASSERT_EQ(LayoutRegistryHead(), state.plainScreen);
    EXPECT_EQ(state.plainScreen->nextScreen, state.popupCatcher);
    EXPECT_FALSE(state.plainScreen->hapname);
    EXPECT_EQ(state.unitLists.size(), std::size_t(kUnitLists));
    EXPECT_TRUE(state.staticLists[14].IsEmpty());

    GameUi& ui = TheGameUi();
    // The game UI is shared by the whole program, so the flag is cleared to make the first call
    // load whatever ran before.
    ui.layoutCacheLoaded = false;
    ui.LoadHapCache();
    // The static screens left; what the registry holds now are the cache's layouts.
    EXPECT_EQ(state.plainScreen->nextScreen, nullptr);
    for (HapScreen* s = LayoutRegistryHead(); s; s = s->nextScreen) {
        EXPECT_NE(s, state.plainScreen);
        EXPECT_TRUE(s->hapname);
    }
    // Compared with a fresh lookup, so the field has to match what the registry gives for that
    // name now. The check must come before the second call, which empties the registry.
    EXPECT_EQ(ui.tooltipLayout, FindHap("TOOLTIP"));
    EXPECT_TRUE(ui.layoutCacheLoaded);
    // A later call only empties the registry again.
    HapScreen later;
    // This screen lives on the stack; the call below unlinks it again before it is destroyed.
    LinkIntoLayoutRegistry(&later);
    ui.LoadHapCache();
    // Null here shows two things: the extra screen was unlinked, and the layouts were not loaded a
    // second time.
    EXPECT_EQ(LayoutRegistryHead(), nullptr);
    EXPECT_TRUE(ui.layoutCacheLoaded);
    DestroyLayoutScreens();
    // The field may point at a layout that was just destroyed, so it is dropped too.
    ui.tooltipLayout = nullptr;
    InterfaceState::StaticDestroy();
    // The state object itself is still readable after StaticDestroy; what it held has been
    // released.
    EXPECT_EQ(state.staticLists, nullptr);
    ui.layoutCacheLoaded = false;
}

TEST(StaticObjectsTest, ReleasingTheMediaFreesTheInterfacesPicturesAndTutorials) {
    FakeDisplayDevice device;
    device.Create(0, PresentParameters{}, true);
    TheDisplay().UseDevice(&device);
    GameUi& ui = TheGameUi();
    ui.skinPages[0] = new Texture(kFormatA8R8G8B8, 8, 8, 0);
    ui.skinPages[27] = new Texture(kFormatA8R8G8B8, 8, 8, 0);
    ui.flagSheets[9] = new Texture(kFormatA8R8G8B8, 8, 8, 0);
    // The cursor sheet belongs to the display and the tutorial lists to the world, yet
    // ReleaseMedia on the game UI has to clear both.
    TheDisplay().cursorSheet = TheDisplay().CreateOffscreenSurface(256, 32, kFormatA8R8G8B8);
    World& world = TheWorld();
    world.tutorialLists[29].PushBack(NewRecord<TutorialEntry>());
    ui.ReleaseMedia();
    EXPECT_EQ(ui.skinPages[0], nullptr);
    EXPECT_EQ(ui.flagSheets[9], nullptr);
    // The zero count also covers the page in slot 27, whose pointer is not checked by itself.
    EXPECT_EQ(TheDisplay().TextureCount(), 0);
    EXPECT_EQ(device.liveTextures, 0u);
    EXPECT_EQ(TheDisplay().cursorSheet, nullptr);
    EXPECT_TRUE(world.tutorialLists[29].IsEmpty());
    TheDisplay().UseDevice(nullptr);
}

}  // namespace
}  // namespace vt
