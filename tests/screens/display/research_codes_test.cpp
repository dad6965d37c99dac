// The research department's codes: a Tech's texts, year, cost, size, days and marks by the
// context id (nothing for an id outside the loaded table), the tech level with its fraction and
// rank, the three spending rates and costs (nothing outside 0..2), the prerequisites with the
// known-by test, the project figures, the progress slider's look by status, the state icon, the
// class availability switch and the research list that names the panels' Tech and design.
#include <cmath>

#include "gui/list_box.h"
#include "gui/slider.h"
#include "gui/word_list.h"
#include "screens/display/research_fixture.h"
#include "screens/game_ui.h"
#include "screens/research_status.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
const std::int32_t kResearchCodes[] = {405, 412, 415, 416, 417, 418, 419, 420, 421, 422, 426, 453,
                                       455, 458, 459, 460, 461, 482, 483, 484, 485, 486, 487, 488,
                                       490, 508, 613, 626, 627, 740, 752, 757, 758, 759};

// The tests share one small tree: Tech 5 needs Techs 3 and 4, and the local region, slot 1, knows
// 3 but not 4. So prerequisite slot 0 starts out met and slot 1 unmet, and a test that needs
// another state edits `knownBy` itself.
class ResearchCodesTest : public ResearchHarness {
protected:
    void SetUp() override {
        ResearchHarness::SetUp();
        RegisterResearchCodes(Table());
        Tech& tank = DefineTech(5, "Wheeled armour");
        // The year is kept as an offset from 1900, so 45 shows as 1945.
        tank.introYear = 45;
        tank.cost = 60.0f;
        tank.days = 120.0f;
        StrSet(tank.description, "Light armoured vehicles.");
        Tech& base = DefineTech(3, "Coastal survey");
        base.knownBy.Add(1);
        DefineTech(4, "Deep-water ports");
        tank.prerequisites[0] = 3;
        tank.prerequisites[1] = 4;
        // At 2 units of progress a day the 120 days of Tech 5 take 60 days, and a project with 30
        // left takes 15.
        local().researchProgressPerDay = 2.0f;
    }
    // The cast is unchecked, so pass only objects added with kHapTypeSlideBar.
    OBSLIDEBAR* Slider(HapObject* o) { return static_cast<OBSLIDEBAR*>(o); }
};

TEST_F(ResearchCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    // Comparing whole sets catches both a code that was dropped and one that was added without
    // being listed above.
    const std::set<std::int32_t> listed(std::begin(kResearchCodes), std::end(kResearchCodes));
    // A table of its own holds what this one call registers; the fixture's table and the game's
    // table play no part in the comparison.
    DisplayCodeTable alone;
    RegisterResearchCodes(alone);
    EXPECT_EQ(CodesOfTable(alone), listed);
    EXPECT_TRUE(alone.Clashes().empty());
    // The game's table is only asked whether it has these codes, since it may hold those of other
    // families too.
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(ResearchCodesTest, TheTechOfTheContextIdShowsItsFiguresAndNothingOutsideTheTable) {
    struct Case {
        std::int32_t code, id;
        std::int32_t intValue;
        float floatValue;
        const char* text;
    };
    constexpr float kNone = kDisplayNoFloat;
    // Code 460 expects 120 days / 2 a day = 60, which happens to equal the cost shown by 418. Code
    // 415 reads its id as an index into the category words, so 2 gives "Sea" although no Tech 2 is
    // defined.
    for (const Case& c : {Case{416, 5, kDisplayNoInt, kNone, "Wheeled armour"}, Case{758, 3, kDisplayNoInt, kNone, "Coastal survey"},
                          Case{417, 5, 1945, kNone, nullptr}, Case{418, 5, kDisplayNoInt, 60.0f, nullptr},
                          Case{459, 5, kDisplayNoInt, 120.0f, nullptr}, Case{460, 5, kDisplayNoInt, 60.0f, nullptr},
                          Case{415, 2, kDisplayNoInt, kNone, "Sea"}}) {
        const OutputRecord out = RefreshNew({.data = c.code, .udef = c.id});
        EXPECT_TRUE(out.visible) << c.code;
        EXPECT_EQ(out.intValue, c.intValue) << c.code;
        EXPECT_FLOAT_EQ(out.floatValue, c.floatValue) << c.code;
        // A case without text carries a null pointer, which must become "" before it is compared
        // with a string.
        EXPECT_EQ(out.text, c.text ? c.text : "") << c.code;
    }
    // 0, a negative id, the count itself and an unused row name no Tech.
    for (std::int32_t id : {0, -1, kTechs, 7}) {
        // Both number fields are checked for each code, so a code that wrote its value into the
        // wrong one would fail as well.
        for (std::int32_t code : {416, 417, 418, 419, 459, 460}) {
            const OutputRecord out = RefreshNew({.data = code, .udef = id});
            EXPECT_EQ(out.intValue, kDisplayNoInt) << code << " " << id;
            EXPECT_FLOAT_EQ(out.floatValue, kDisplayNoFloat) << code << " " << id;
            EXPECT_FALSE(out.hasText) << code << " " << id;
        }
        EXPECT_FALSE(RefreshNew({.data = 416, .udef = id}).visible) << id;
        EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 490, .udef = id}).visible) << id;
        EXPECT_FALSE(RefreshNew({.type = kHapTypeWordList, .data = 426, .udef = id}).visible) << id;
    }
    // A category word outside the list shows nothing.
    EXPECT_FALSE(RefreshNew({.data = 415, .udef = 7}).hasText);
    // The category list has seven words, 0 to 6, so 7 and -1 are the nearest indexes outside it.
    EXPECT_FALSE(RefreshNew({.data = 415, .udef = -1}).hasText);
    // The size class names its `levelword`.
    EXPECT_EQ(RefreshNew({.data = 419, .udef = 5}).text,
              LocalizedTextOrEmpty("levelword", world().techs[5].GetSizeClass()));
    // The description goes into the word list.
    HapObject* words = Add({.type = kHapTypeWordList, .data = 426, .udef = 5});
    EXPECT_TRUE(Refresh(words).visible);
    // The text is read from the word list object itself, because that is where the refresh puts
    // it.
    EXPECT_STREQ(static_cast<OBWORDLIST*>(words)->Text(), "Light armoured vehicles.");
}

TEST_F(ResearchCodesTest, WithoutAResearchPaceTheDurationsShowTwoDashes) {
    const std::uint32_t word = Project(ResearchProject::kTech, 5, 30.0f);
    // With a usable pace the project shows 30 left / 2 a day = 15, which proves the word is good
    // before the pace is spoiled.
    EXPECT_FLOAT_EQ(RefreshNew({.data = 485, .udef = std::int32_t(word)}).floatValue, 15.0f);
    // 0.01 is positive and still gives dashes, so the cut-off lies above zero; a test for zero
    // alone would show 120 / 0.01 = 12000 days.
    for (float pace : {0.0f, 0.01f, -3.0f}) {
        local().researchProgressPerDay = pace;
        for (std::int32_t code : {460, 485}) {
            // Code 460 takes a Tech id and 485 a project's interface word, so the same loop has to
            // feed them different ids.
            const OutputRecord out = RefreshNew({.data = code, .udef = code == 460 ? 5 : std::int32_t(word)});
            EXPECT_EQ(out.text, "--") << code << " " << pace;
            EXPECT_FLOAT_EQ(out.floatValue, kDisplayNoFloat) << code << " " << pace;
        }
    }
}

TEST_F(ResearchCodesTest, TheTechLevelShowsItsWholeLevelItsFractionAndItsRank) {
    // The fraction 0.456 is chosen to tell cutting from rounding: the tip must read 45 %, where
    // rounding would give 46.
    local().techlevel = 3.456f;
    // One region above the local 3.456 and one below it put the local region second, the rank that
    // 453 shows further down.
    world().RegionAtSlot(2)->techlevel = 5.0f;
    world().RegionAtSlot(3)->techlevel = 1.0f;
    EXPECT_EQ(RefreshNew({.data = 405}).intValue, 3);
    HapObject* bar = Add({.type = kHapTypeSlideBar, .data = 412});
    const OutputRecord out = Refresh(bar);
    EXPECT_EQ(out.toolTip, "45 %");
    EXPECT_FLOAT_EQ(Slider(bar)->MaxValue(), 100.0f);
    // The bar is filled from the whole percent, 45 / 100, and not from the exact 0.456.
    EXPECT_FLOAT_EQ(Slider(bar)->slideBar.tabsize, 0.45f);
    EXPECT_EQ(RefreshNew({.data = 453}).intValue, 2);
}

TEST_F(ResearchCodesTest, TheSpendingRatesShowTheirCostsAndSlidersAndNothingOutsideTheThree) {
    // Cost is base times rate: 100 x 0.5 = 50, 200 x 0.25 = 50 and 400 x 1.5 = 600, before the
    // extra term of the third.
    Region& r = local();
    r.researchCostBases[0] = 100.0f;
    r.researchCostBases[1] = 200.0f;
    r.researchCostBases[2] = 400.0f;
    r.pendingState.researchSpending[0] = 0.5f;
    r.pendingState.researchSpending[1] = 0.25f;
    r.pendingState.researchSpending[2] = 1.5f;
    EXPECT_FLOAT_EQ(RefreshNew({.data = 455, .udef = 0}).floatValue, 50.0f);
    EXPECT_FLOAT_EQ(RefreshNew({.data = 455, .udef = 1}).floatValue, 50.0f);
    // The third adds the first category's term.
    EXPECT_FLOAT_EQ(RefreshNew({.data = 455, .udef = 2}).floatValue, 600.0f + 50.0f);
    // With this flag set, costs are shown per day, so the yearly 650 is divided by 365.
    TheOptions().panelFlags |= Options::PanelFlag::dayannual;
    EXPECT_FLOAT_EQ(RefreshNew({.data = 455, .udef = 2}).floatValue, 650.0f / 365.0f);
    // The rate itself is not divided by 365, although the flag is still set here.
    EXPECT_FLOAT_EQ(RefreshNew({.data = 461, .udef = 2}).floatValue, 1.5f);
    HapObject* third = Add({.type = kHapTypeSlideBar, .data = 458, .udef = 2});
    Refresh(third);
    // The third slider sits at half its rate, 1.5 / 2 = 0.75, while the first sits at the rate
    // itself, 0.5. Code that moves these sliders has to keep the two scales apart.
    EXPECT_FLOAT_EQ(Slider(third)->position, 0.75f);
    HapObject* first = Add({.type = kHapTypeSlideBar, .data = 458, .udef = 0});
    Refresh(first);
    EXPECT_FLOAT_EQ(Slider(first)->position, 0.5f);
    // -1 and 3 are the nearest indexes outside the three categories; 100 is far beyond them.
    for (std::int32_t i : {-1, 3, 100}) {
        for (std::int32_t code : {455, 461}) {
            const OutputRecord out = RefreshNew({.data = code, .udef = i});
            EXPECT_FLOAT_EQ(out.floatValue, kDisplayNoFloat) << code << " " << i;
        }
        HapObject* bar = Add({.type = kHapTypeSlideBar, .data = 458, .udef = i});
        // The slider starts at an odd position so that a refresh which leaves it alone can be told
        // from one that writes 0.
        Slider(bar)->position = 0.3f;
        Refresh(bar);
        EXPECT_FLOAT_EQ(Slider(bar)->position, 0.3f) << i;
    }
}

TEST_F(ResearchCodesTest, PrerequisitesNameTheirTechAndAreSelectedWhileTheRegionLacksIt) {
    struct Case {
        std::int32_t udef;
        bool shown, selected;
        const char* name;
    };
    for (const Case& c : {Case{0, true, false, "Coastal survey"}, Case{1, true, true, "Deep-water ports"}}) {
        // With 99 in the second context byte the context id comes from the screen's mode, which
        // leaves obUdef free to pick the prerequisite slot: 0 is Tech 3, 1 is Tech 4.
        HapObject* words = Add({.type = kHapTypeWordList, .data = 420, .udef = c.udef, .xc = {0, 99}});
        Screen().mode = 5;
        const OutputRecord out = Refresh(words);
        EXPECT_EQ(out.visible, c.shown) << c.udef;
        // Selected marks a missing prerequisite: the region knows Tech 3, so slot 0 is plain, and
        // lacks Tech 4, so slot 1 is selected.
        EXPECT_EQ(out.selected, c.selected) << c.udef;
        EXPECT_STREQ(static_cast<OBWORDLIST*>(words)->Text(), c.name) << c.udef;
    }
    // A prerequisite beyond the table, or none, hides; so does a context id that names no Tech.
    world().techs[5].prerequisites[1] = 900;
    // 900 is far past the 20 rows of the table, so the stored id has to be checked before it is
    // used as an index.
    EXPECT_FALSE(RefreshNew({.type = kHapTypeWordList, .data = 420, .udef = 1, .xc = {0, 99}}).visible);
    Screen().mode = 0;
    EXPECT_FALSE(RefreshNew({.type = kHapTypeWordList, .data = 420, .udef = 0, .xc = {0, 99}}).visible);
    // 488 takes the project's prerequisite for an id past the Tech count; an undefined one is
    // shown by its name but never selected.
    world().techs[5].prerequisites[1] = 4;
    // Only the defined mark is cleared; the name stays in the row. The region still lacks Tech 4,
    // so the unselected result below comes from the Tech being undefined and not from its being
    // known.
    world().techs[4].defined = 0;
    const std::uint32_t word = Project(ResearchProject::kTech, 5);
    HapObject* fromProject = Add({.type = kHapTypeWordList, .data = 488, .udef = 1, .xc = {0, 99}});
    // The mode now holds a project's word instead of a Tech id, and 488 reaches Tech 5 through
    // that project.
    Screen().mode = std::int32_t(word);
    const OutputRecord out = Refresh(fromProject);
    EXPECT_TRUE(out.visible);
    EXPECT_FALSE(out.selected);
    EXPECT_STREQ(static_cast<OBWORDLIST*>(fromProject)->Text(), "Deep-water ports");
    Screen().mode = 0;
    EXPECT_FALSE(RefreshNew({.type = kHapTypeWordList, .data = 488, .udef = 0}).visible) << "id 0 names nothing";
}

TEST_F(ResearchCodesTest, AProjectShowsItsYearCostsDaysSizeAndMark) {
    // This flag is what makes 487 select the Tech's project below; the design's project has no
    // such mark.
    world().techs[5].techFlags = Tech::TechFlag::column17;
    const std::uint32_t tech = Project(ResearchProject::kTech, 5, 30.0f);
    Design(12).introYear = 88;
    const std::uint32_t design = Project(ResearchProject::kUnitDesign, 12, 10.0f);
    const std::int32_t t = std::int32_t(tech), d = std::int32_t(design);
    // The Tech's year as the Tech's own year code shows it (its byte counts from 1900).
    EXPECT_EQ(RefreshNew({.data = 482, .udef = t}).intValue, RefreshNew({.data = 417, .udef = 5}).intValue);
    EXPECT_EQ(RefreshNew({.data = 482, .udef = t}).intValue, 1945);
    EXPECT_EQ(RefreshNew({.data = 482, .udef = d}).intValue, 1988);
    EXPECT_FLOAT_EQ(RefreshNew({.data = 484, .udef = t}).floatValue, 30.0f);
    // The cost left is the full cost scaled by the days left: 60 / 120 x 30 = 15.
    EXPECT_FLOAT_EQ(RefreshNew({.data = 483, .udef = t}).floatValue, 60.0f / 120.0f * 30.0f);
    EXPECT_EQ(RefreshNew({.data = 486, .udef = t}).text,
              LocalizedTextOrEmpty("levelword", world().techs[5].GetSizeClass()));
    // "Few" is word 0 of the size list, the class this design falls into.
    EXPECT_EQ(RefreshNew({.data = 486, .udef = d}).text, "Few");
    EXPECT_TRUE(RefreshNew({.data = 487, .udef = t}).selected);
    // The object starts out selected, so the test passes only if the refresh clears the state and
    // does not merely leave it unset.
    EXPECT_FALSE(RefreshNew({.data = 487, .udef = d, .state = ObState::OBS_SELECTED}).selected);
    // The expected word is computed from the project's status, so this checks that the code and
    // the status function agree, whatever the status is.
    EXPECT_EQ(RefreshNew({.data = 508, .udef = t}).text,
              LocalizedTextOrEmpty("techstatus", GetResearchItemStatus(ProjectOf(tech), 0, 0)));
    // Code 421 takes a Tech id, not a project word; the local region knows Tech 3.
    EXPECT_EQ(RefreshNew({.data = 421, .udef = 3}).text, "Known");
    // Without a project: nothing.
    for (std::int32_t code : {482, 483, 484, 485, 486, 508}) {
        // This word matches none of the projects made above, so the lookup finds nothing and the
        // outputs must keep their empty values.
        const OutputRecord out = RefreshNew({.data = code, .udef = 0x7FFF0000});
        EXPECT_EQ(out.intValue, kDisplayNoInt) << code;
        EXPECT_FLOAT_EQ(out.floatValue, kDisplayNoFloat) << code;
        EXPECT_FALSE(out.hasText) << code;
    }
}

TEST_F(ResearchCodesTest, TheProgressSliderTakesItsLookAndTipFromTheStatus) {
    struct Case {
        std::uint32_t pending, confirmed;
        bool blocked;
        std::int32_t style;
        const char* tip;
    };
    // Ready and On hold share style 89, so only the tip tells them apart. The hold is given in the
    // pending flags and the research of the last day in the confirmed ones.
    for (const Case& c : {Case{0, ResearchProject::researchedLastDayFlag, false, 88, "Under way"},
                          Case{0, 0, false, 89, "Ready"}, Case{0, 0, true, 90, "Blocked"},
                          Case{ResearchProject::heldFlag, 0, false, 89, "On hold"}}) {
        // The passes share the same Tech rows, so the set is emptied first. Tech 4 is known
        // throughout, which leaves Tech 3 alone to decide whether the project is blocked.
        world().techs[3].knownBy = SlotSet{};
        if (!c.blocked) world().techs[3].knownBy.Add(1);
        world().techs[4].knownBy.Add(1);
        const std::uint32_t word = Project(ResearchProject::kTech, 5, 30.0f, c.pending, c.confirmed);
        HapObject* bar = Add({.type = kHapTypeSlideBar, .data = 752, .udef = std::int32_t(word)});
        // The low byte starts with a different look and the bits above it with 0x300. The refresh
        // must swap the first and keep the second: 0x307 becomes 0x358 for look 88.
        bar->obStyle = 0x300 | 7;
        const OutputRecord out = Refresh(bar);
        EXPECT_TRUE(out.visible) << c.style;
        EXPECT_EQ(bar->obStyle, 0x300 | c.style) << c.tip;
        EXPECT_EQ(out.toolTip, c.tip);
        EXPECT_FLOAT_EQ(Slider(bar)->MaxValue(), 120.0f);
        // The bar shows the work done, not the work left: (120 - 30) / 120 = 0.75.
        EXPECT_FLOAT_EQ(Slider(bar)->slideBar.tabsize, 90.0f / 120.0f);
    }
    // A finished project, or none, hides the slider.
    const std::uint32_t done = Project(ResearchProject::kTech, 5, 0.0f, ResearchProject::completedFlag);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeSlideBar, .data = 752, .udef = std::int32_t(done)}).visible);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeSlideBar, .data = 752, .udef = 0x7FFF0000}).visible);
}

TEST_F(ResearchCodesTest, TheStateIconShowsHeldResearchedReadyOrBlocked) {
    world().techs[4].knownBy.Add(1);
    struct Case {
        std::uint32_t pending, confirmed;
        bool ready;
        std::int32_t frame;
        const char* tip;
    };
    // The first case is held and was also researched on the last day, and the hold wins. Without
    // either flag the prerequisites decide between Ready and Blocked.
    for (const Case& c : {Case{ResearchProject::heldFlag, ResearchProject::researchedLastDayFlag, true, 1, "On hold"},
                          Case{0, ResearchProject::researchedLastDayFlag, true, 0, "Under way"},
                          Case{0, 0, true, 3, "Ready"}, Case{0, 0, false, 2, "Blocked"}}) {
        world().techs[3].knownBy = SlotSet{};
        if (c.ready) world().techs[3].knownBy.Add(1);
        const std::int32_t word = std::int32_t(Project(ResearchProject::kTech, 5, 30.0f, c.pending, c.confirmed));
        const OutputRecord out = RefreshNew({.type = kHapTypeBitmap, .data = 759, .udef = word});
        EXPECT_TRUE(out.visible) << c.tip;
        EXPECT_EQ(out.frame, c.frame) << c.tip;
        EXPECT_EQ(out.toolTip, c.tip);
        // Code 757 follows the prerequisites alone: it is shown for the held and the running
        // project too, and hidden only for the blocked one.
        EXPECT_EQ(RefreshNew({.data = 757, .udef = word}).visible, c.ready) << c.tip;
        // With obUdef 1 (the id from the screen's mode) only the held state shows.
        Screen().mode = word;
        // Frame 1 is the held state, so the other three cases must be hidden here although the
        // same project shows an icon above.
        EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 759, .udef = 1, .xc = {0, 99}}).visible, c.frame == 1);
        Screen().mode = 0;
    }
    const std::int32_t done = std::int32_t(Project(ResearchProject::kTech, 5, 0.0f, ResearchProject::completedFlag));
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 759, .udef = done}).visible);
}

TEST_F(ResearchCodesTest, TheMarkOfATechFollowsItsFlags) {
    struct Case {
        std::uint32_t flags;
        bool shown;
        std::int32_t frame;
    };
    // With both flags set column17 wins, giving frame 0. Without flags the icon is hidden and its
    // frame is still checked, as 1.
    for (const Case& c : {Case{0, false, 1}, Case{Tech::TechFlag::column17, true, 0},
                          Case{Tech::TechFlag::column19, true, 1},
                          Case{Tech::TechFlag::column17 | Tech::TechFlag::column19, true, 0}}) {
        world().techs[5].techFlags = c.flags;
        const OutputRecord out = RefreshNew({.type = kHapTypeBitmap, .data = 490, .udef = 5});
        EXPECT_EQ(out.visible, c.shown) << c.flags;
        EXPECT_EQ(out.frame, c.frame) << c.flags;
    }
}

TEST_F(ResearchCodesTest, AClassIsOfferedWhenTheRegionKnowsItAndItsPrerequisites) {
    UnitClass& known = Design(12);
    // Classes 12 and 13 are both known to the region, so only the missing Tech 4 separates them.
    // Class 14 is left unknown, and 15 is known to nobody and has a base quantity of 0.
    known.knownBy.Add(1);
    UnitClass& lacking = Design(13);
    lacking.knownBy.Add(1);
    lacking.prerequisites[0] = 4;  // a defined Tech the region lacks
    Design(14);
    UnitClass& unused = Design(15);
    unused.baseQuantity = 0;
    TheGameUi().placementActive = 1;
    struct Case {
        std::int32_t id;
        bool shown, selected;
    };
    // Shown and selected are separate answers. Only the class with a missing prerequisite loses
    // its selection; the unknown, the unused and the out-of-range ids are hidden but stay
    // selected. Id 0 is shown.
    for (const Case& c : {Case{0, true, true}, Case{12, true, true}, Case{13, false, false}, Case{14, false, true},
                          Case{15, false, true}, Case{kClasses, false, true}, Case{-4, false, true}}) {
        const OutputRecord out = RefreshNew({.data = 740, .udef = c.id});
        EXPECT_EQ(out.visible, c.shown) << c.id;
        EXPECT_EQ(out.selected, c.selected) << c.id;
    }
    // The game's interface state is shared, so the value set above is put back for the tests that
    // follow.
    TheGameUi().placementActive = 0;
}

TEST_F(ResearchCodesTest, TheResearchListNamesThePanelsTechAndDesignUnlessAWindowIsOpen) {
    Design(12, "Patrol boat");
    const std::uint32_t tech = Project(ResearchProject::kTech, 5);
    const std::uint32_t design = Project(ResearchProject::kUnitDesign, 12);
    HapObject* o = Add({.type = kHapTypeListBox, .data = 613, .udef = 0});
    auto* list = static_cast<OBLISTBOX*>(o);
    // The list gets a row screen of its own with a small box as root; both belong to the test,
    // which has to detach and free them at the end.
    HapScreen rows;
    rows.root = CreateHapObject(kBoxType);
    rows.root->obRect = Rect{0, 0, 90, 10};
    list->rowScreen = &rows;
    Refresh(o);
    EXPECT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(list->listMode, 0u);
    // Rows are identified by the project's interface word, so the same value names the project
    // here and in the codes.
    list->SelectRowById(std::int32_t(design), false, true, false);
    // A stale Tech is planted so that the refresh must clear it: choosing a design has to set the
    // panel's Tech to 0, not just fill in the design.
    TheInterface().panelTech = 9;
    Refresh(o);
    EXPECT_EQ(TheInterface().panelTech, 0);
    EXPECT_EQ(TheInterface().panelDesign, 12);
    EXPECT_TRUE(RefreshNew({.data = 627}).visible);
    EXPECT_FALSE(RefreshNew({.data = 626}).visible);
    // While a window is open on the active root the panels keep what they show.
    HapObject* root = CreateHapObject(kBoxType);
    TheGameUi().activeRoot = root;
    // An open window freezes the panels only; the selection below still changes, and the first
    // refresh after the window is gone carries it over.
    root->windowCount = 1;
    list->SelectRowById(std::int32_t(tech), false, true, false);
    Refresh(o);
    EXPECT_EQ(TheInterface().panelDesign, 12);
    root->windowCount = 0;
    Refresh(o);
    EXPECT_EQ(TheInterface().panelTech, 5);
    EXPECT_EQ(TheInterface().panelDesign, 0);
    // The shared pointer is cleared before the object is deleted, otherwise it would be left
    // pointing at freed memory.
    TheGameUi().activeRoot = nullptr;
    delete root;
    // The rows go first, then the link to the row screen, then its root: `rows` is a local and
    // must not stay reachable from the list after the test returns.
    list->Clear(false);
    list->rowScreen = nullptr;
    delete rows.root;
    rows.root = nullptr;
}

}  // namespace
}  // namespace vt::test
