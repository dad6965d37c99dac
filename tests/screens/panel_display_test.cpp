// The small display operations of the screens: flags and their tool tips, the gauges' values and
// words, sphere levels, fitting a list box to its rows and the turn button's save.
#include "screens/panel_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/bitmap.h"
#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "regions/region.h"
#include "sim/world_statistics.h"
#include "support/log_capture.h"
#include "support/png_bytes.h"
#include "support/region_fixture.h"
#include "world/localized_text.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Checks the display helpers by calling them on freshly made GUI objects and reading back
// textures, frames, tool tips, slider values and rectangles. The fixture builds a world with two
// computer-led regions and short word lists, so each expected tool tip can be spelled out in a
// test. The helpers take region numbers rather than pointers, which is why the world is made
// current before a test runs. The last test instead drives the turn save and observes it through
// the log and the simulation's flags.
class PanelDisplayTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        SetLocalizedList("wmopinion", {"w0", "w1", "w2", "w3", "w4", "w5", "w6"});
        // Position matters in these lists: the relation tip is built from entry 0 and the
        // integrity tip from entry 3. The empty entries only keep the later ones at their index.
        SetLocalizedList("localrelate", {"%s feels %s about %s", "", "%s holds %s against %s", "%s keeps %s",
                                         "%s: %s", "%s pays %s", "", "%s and %s: %s"});
        // Tension levels 1 and 2 read entries 3 and 4 here, while level 3 reads entry 0 of
        // "seainit", so one scale of words spans two lists.
        SetLocalizedList("airinit", {"", "", "", "calm", "strained"});
        SetLocalizedList("seainit", {"hostile"});
        a_ = AddRegion(1, "Avel");
        b_ = AddRegion(2, "Brask");
    }
    void TearDown() override {
        ClearLocalizedLists();
        world_.reset();
        // Clears the current-world pointer so that nothing run afterwards reaches the destroyed
        // world.
        SetCurrentWorld(nullptr);
        GuiTest::TearDown();
    }
    Region* AddRegion(int slot, const char* name) {
        Region* r = PlaceRegion(*world_, slot);
        // Computer-led by default, so tips show the region name alone unless a test changes the
        // type.
        r->regionType = kRegionComputer;
        r->regionname = StrDup(name);
        r->govtype = 1;
        return r;
    }
    static std::string Tip(const HapObject& o) { return StrGet(o.ToolTip); }

    std::unique_ptr<World> world_;
    // Not owned here: these are the regions in slots 1 and 2 of world_, valid only until TearDown
    // resets it.
    Region* a_ = nullptr;
    Region* b_ = nullptr;
};

TEST_F(PanelDisplayTest, ARegionsFlagIsClampedToTheLastIconAndItsTipNamesTheLeaderOnlyWhenThereIsOne) {
    OBDDBITMAP flag;
    // Beyond the last icon: ten sheets of 160 frames end at 1599, which is sheet 9, frame 159.
    a_->flagnum = 2000;
    ShowRegionFlagAndName(&flag, 1, 0, nullptr);
    EXPECT_EQ(flag.bitmap.bitmapstyles[0], kFlagBitmapRecord);
    EXPECT_EQ(flag.bitmap.currframe, 159);
    EXPECT_EQ(flag.textures[0], &TheGameUi().flagSheets[9]);
    EXPECT_EQ(Tip(flag), a_->GetDisplayName(0)) << "a computer-led region: its name alone";
    // A bitmap object shows the flag as a frame, so it must not get the colour fill that the plain
    // box below receives.
    EXPECT_TRUE(flag.runFlags & RunFlag::useFrameOverride);
    EXPECT_FALSE(flag.runFlags & RunFlag::useFillOverride);

    b_->regionType = kRegionHuman;  // not the local region, no head of state: no leader name
    OBBOX box;
    ShowRegionFlagAndName(&box, 2, 0, "Flag of %s");
    EXPECT_EQ(Tip(box), std::string("Flag of ") + b_->GetDisplayName(0));
    EXPECT_TRUE(box.runFlags & RunFlag::useFillOverride) << "any other object shows the colour";

    ShowRegionFlagAndName(&box, 9, 0, nullptr);  // no region there: nothing changes
    EXPECT_EQ(Tip(box), std::string("Flag of ") + b_->GetDisplayName(0));
}

TEST_F(PanelDisplayTest, AFlagIconFromDataStaysOnTheSheetsAndColourMinusOneRemovesTheFill) {
    OBDDBITMAP icon;
    // 321 = 2 * 160 + 1, hence sheet 2, frame 1.
    ShowFlagIcon(&icon, 321, 0x00FF00);
    EXPECT_EQ(icon.textures[0], &TheGameUi().flagSheets[2]);
    EXPECT_EQ(icon.bitmap.currframe, 1);
    EXPECT_TRUE(icon.runFlags & RunFlag::useFillOverride);
    EXPECT_EQ(icon.fillOverride, 0x00FF00u);
    // The same object is reused on purpose: the fill set by the previous call has to be taken off
    // again, not merely left unset.
    ShowFlagIcon(&icon, 5000, -1);
    EXPECT_EQ(icon.textures[0], &TheGameUi().flagSheets[9]);
    EXPECT_EQ(icon.bitmap.currframe, 159);
    EXPECT_FALSE(icon.runFlags & RunFlag::useFillOverride);
    // Negative numbers clamp to the first icon.
    ShowFlagIcon(&icon, -7, -1);
    EXPECT_EQ(icon.textures[0], &TheGameUi().flagSheets[0]);
    EXPECT_EQ(icon.bitmap.currframe, 0);
}

TEST_F(PanelDisplayTest, ASplashPictureIsSharedAndAMissingOneShowsNothing) {
    data_.Write("GRAPHICS/SPLASH/spl0007.png", SolidPng(24, 16, 0x336699FF));
    OBDDBITMAP first, second;
    ShowSplashImage(&first, 7);
    ASSERT_NE(first.textures[0], nullptr);
    ASSERT_NE(*first.textures[0], nullptr);
    EXPECT_TRUE(first.sourceRects[0] == (Rect{0, 0, 24, 16}));
    EXPECT_EQ(CurrentSplashNumber(), 7);
    // Objects hold the address of one shared texture pointer. The failed load leaves that pointer
    // null, so the first object loses its picture too, and the current number still moves on to 8.
    ShowSplashImage(&second, 8);  // no such picture: the shared texture goes for both
    EXPECT_EQ(second.textures[0], first.textures[0]);
    EXPECT_EQ(*second.textures[0], nullptr);
    EXPECT_TRUE(second.sourceRects[0] == (Rect{0, 0, 0, 0}));
    EXPECT_EQ(CurrentSplashNumber(), 8);
    // The shared picture outlives both objects, so the test releases it itself.
    ReleaseSplashImage();
}

TEST_F(PanelDisplayTest, TheRelationGaugeShowsTheShiftedRelationWithItsOpinionWord) {
    const struct {
        float relation;
        float position;  // of 2.0
        const char* word;
    } cases[] = {{-1.0f, 0.0f, "w0"}, {0.0f, 0.5f, "w3"}, {1.0f, 1.0f, "w6"}, {0.2f, 0.6f, "w3"}};
    // The relation is shifted by 1 onto a scale of 2: 0.2 becomes 1.2 of 2.0, read back as 0.6. On
    // an even scale from w0 to w6 it would lie at 3.6, so expecting w3 pins that the word index is
    // not rounded up.
    for (const auto& c : cases) {
        OBSLIDEBAR slider;
        a_->relation[2] = c.relation;
        ShowRelationGauge(&slider, 1, 2);
        EXPECT_FLOAT_EQ(slider.MaxValue(), 2.0f);
        EXPECT_FLOAT_EQ(slider.GetFloat(), c.position) << c.relation;
        EXPECT_EQ(Tip(slider), std::string(a_->GetDisplayName(0)) + " feels " + c.word + " about " +
                                   b_->GetDisplayName(0));
    }
}

TEST_F(PanelDisplayTest, TheTensionGaugeWordsComeFromTheirThreeEntries) {
    const struct {
        float relation, grievance, sphereA, sphereB;
        const char* word;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, "calm"},        // 1.25 truncates to level 1
        {0.0f, 1.0f, 0.0f, 0.0f, "strained"},    // 0.4: 2.25
        {-1.0f, 1.0f, 1.0f, -1.0f, "hostile"},   // 1.0 and more: 3
    };
    for (const auto& c : cases) {
        OBSLIDEBAR slider;
        // Both relations get the same value, so the expected level does not depend on how the two
        // are weighed.
        a_->relation[2] = a_->civilianRelation[2] = c.relation;
        a_->grievance[2] = c.grievance;
        a_->sphere = c.sphereA;
        b_->sphere = c.sphereB;
        ShowTensionGauge(&slider, 1, 2);
        const std::string tip = Tip(slider);
        // The word is taken as the text after the last space, so the tension words in the fixture
        // must be single words.
        EXPECT_EQ(tip.substr(tip.rfind(' ') + 1), c.word) << tip;
    }
    SetLocalizedList("seainit", {});
    EXPECT_STREQ(TensionWord(3), "") << "a missing word is the empty text";
    EXPECT_STREQ(TensionWord(4), "");
}

TEST_F(PanelDisplayTest, GaugesWithoutASliderOnlyComputeTheirFigure) {
    a_->treatyintegrity = 0.6f;
    a_->integrityRatingA = 0.8f;
    // The mean of the two ratings: (0.6 + 0.8) / 2 = 0.7, returned as a fraction, whereas the
    // subsidy and grievance figures below come back as percentages.
    EXPECT_FLOAT_EQ(ShowIntegrityGauge(nullptr, 1), 0.7f);
    a_->domsubsidyrating = 0.25f;
    EXPECT_FLOAT_EQ(ShowSubsidyGauge(nullptr, 1), 25.0f);
    a_->grievance[2] = 3.0f;
    EXPECT_FLOAT_EQ(ShowGrievanceGauge(nullptr, 1, 2), 100.0f) << "at most 1.0";
    // A number without a region gives 0 rather than failing.
    EXPECT_FLOAT_EQ(ShowIntegrityGauge(nullptr, 77), 0.0f);

    OBSLIDEBAR slider;
    ShowIntegrityGauge(&slider, 1);
    EXPECT_FLOAT_EQ(slider.GetFloat(), 0.7f);
    EXPECT_EQ(Tip(slider), std::string(a_->GetDisplayName(0)) + " keeps 70 %");
}

TEST_F(PanelDisplayTest, SphereLevelsFollowTheOneRule) {
    // Opposite signs in the two fields show that the flag picks the right one. This loop only
    // compares with SphereLevel, so the literal levels after it pin the rule itself.
    for (const float s : {0.0f, 0.5f, -0.4f, 1.0f, -1.0f, 0.34f}) {
        a_->sphere = s;
        a_->civiliansphere = -s;
        EXPECT_EQ(GetSphereLevel(*a_, false), SphereLevel(s)) << s;
        EXPECT_EQ(GetSphereLevel(*a_, true), SphereLevel(-s)) << s;
    }
    a_->sphere = 0.0f;
    EXPECT_EQ(GetSphereLevel(*a_, false), 2);
    a_->sphere = 0.5f;
    EXPECT_EQ(GetSphereLevel(*a_, false), 3);
    a_->sphere = -0.4f;
    EXPECT_EQ(GetSphereLevel(*a_, false), 1);
}

TEST_F(PanelDisplayTest, AListFitsItsRowsUpToTheFullHeight) {
    HapScreen rowLayout;
    rowLayout.root = MakeObject("ROW", Rect{0, 0, 80, 10});
    OBLISTBOX list;
    list.obRect = Rect{5, 20, 85, 200};
    list.Build(80, 180);
    OBBOX frame;
    frame.obRect = Rect{100, 100, 400, 400};
    for (int i = 0; i < 7; ++i) list.AddLayoutRow(0, 0, &rowLayout, i + 1, false, false, false);
    // Seven rows of height 10 need 70, so the limit of 40 applies; three rows later take 30 and no
    // rows take 0.
    FitListToRows(&frame, &list, 5, 40);
    EXPECT_EQ(list.obRect.Height(), 40);
    // The list's rectangle is relative to the frame, whose origin is (100, 100), so the frame's
    // far edges land at 100 plus the list's.
    EXPECT_EQ(frame.obRect.y1, 100 + list.obRect.y1);
    EXPECT_EQ(frame.obRect.x1, 100 + list.obRect.x1);

    list.Clear(true);
    for (int i = 0; i < 3; ++i) list.AddLayoutRow(0, 0, &rowLayout, i + 1, false, false, false);
    FitListToRows(&frame, &list, 5, 40);
    EXPECT_EQ(list.obRect.Height(), 30);
    list.SelectFirstRow();
    EXPECT_EQ(list.GetValue(), 1);

    list.Clear(true);
    EXPECT_TRUE(list.IsEmpty());
    // The frame is optional; the list is still fitted without one.
    FitListToRows(nullptr, &list, 5, 40);
    EXPECT_EQ(list.obRect.Height(), 0);
    // The layout root belongs to the test, and the list was emptied before it goes.
    delete rowLayout.root;
}

TEST_F(PanelDisplayTest, TheTurnButtonSavesOncePerTurnAndResumesAPausedGame) {
    Simulation& sim = world_->simulation;
    sim.turnMode = 1;
    // Level 0 is the paused state that the first save must lift to level 2.
    SetResumeSpeedLevel(sim, 0);
    world_->gameSetup.turnlength = 60;
    testing::LogCapture log;
    // Each call counts only the saves logged since the previous call, because Take hands over the
    // captured text and starts anew.
    const auto saves = [&] {
        const std::string text = log.Take();
        int n = 0;
        for (std::size_t at = text.find("Saved game"); at != std::string::npos; at = text.find("Saved game", at + 1))
            ++n;
        return n;
    };
    SaveTurnSave();
    EXPECT_EQ(saves(), 1) << "the save was tried (this test has no save folder)";
    EXPECT_STREQ(world_->saveNameBuffer, "TurnSave");
    EXPECT_TRUE(sim.flags & kSimTurnRunning);
    EXPECT_EQ(sim.turnCountdown, 60);
    EXPECT_EQ(ResumeSpeedLevel(sim), 2);

    SaveTurnSave();
    EXPECT_EQ(saves(), 0) << "the same turn";
    // The running flag is what blocks a second save, so clearing it by hand stands for the end of
    // the turn.
    sim.flags &= ~kSimTurnRunning;  // the simulation ends the turn
    SaveTurnSave();
    EXPECT_EQ(saves(), 1);
}

}  // namespace
}  // namespace vt::test
