// A Tech's public opinion words (the factor's word by truncation, clamped to the five words), its
// effect texts, and the research indicators: a lacking prerequisite, a design under research and
// Techs without their first flag. Codes of the context project show nothing without one.
#include <cmath>

#include "screens/display/research_code_support.h"
#include "screens/display/research_fixture.h"
#include "world/world.h"

namespace vt::test {
namespace {

// The test compares this list with the registered table as a set, so a code added to or dropped
// from RegisterTechOpinionCodes must change here too.
const std::int32_t kTechOpinionCodes[] = {1639, 1640, 1641, 1658, 1661, 1731, 1801, 1802, 1907, 1908, 2045, 2046};

class TechOpinionCodesTest : public ResearchHarness {
protected:
    void SetUp() override {
        ResearchHarness::SetUp();
        RegisterTechOpinionCodes(Table());
        Tech& t = DefineTech(6, "Grid storage");
        // Slot 0 has both a kind and a value: 0.1 on kind 32 is expected as "+10 %", joined to the
        // effect's name by word 1 of expwords, "by". Slot 1 gets a kind but no value here, and its
        // expected text is the bare name.
        t.effectKinds[0] = 32;
        t.effectValues[0] = 0.1f;
        t.effectKinds[1] = 17;
        StrSet(world().techEffectNames[32].name, "Grid efficiency");
        StrSet(world().techEffectNames[17].name, "Urban development");
        SetLocalizedList("expwords", {"", "by"});
    }
    void TearDown() override {
        // The word list is set outside the fixture's own members, so it is emptied here to keep
        // "by" from reaching later tests.
        SetLocalizedList("expwords", {});
        ResearchHarness::TearDown();
    }
};

TEST_F(TechOpinionCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    const std::set<std::int32_t> listed(std::begin(kTechOpinionCodes), std::end(kTechOpinionCodes));
    DisplayCodeTable alone;
    // A fresh table holds this family alone, so codes registered elsewhere cannot blur the
    // comparison.
    RegisterTechOpinionCodes(alone);
    EXPECT_EQ(CodesOfTable(alone), listed);
    EXPECT_TRUE(alone.Clashes().empty());
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(TechOpinionCodesTest, AFactorTakesTheWordOfItsTruncatedScaleClampedToTheFive) {
    struct Case {
        float factor;
        std::int32_t word;
    };
    // 0.59 and 0.6 stand on either side of a step, words 3 and 4, so rounding to the nearest word
    // would fail. -1.2 and 2.0 test the two clamps, and NaN must still give a valid index, word 0.
    for (const Case& c : {Case{-1.0f, 0}, Case{-1.2f, 0}, Case{0.0f, 2}, Case{0.2f, 3}, Case{0.59f, 3},
                          Case{0.6f, 4}, Case{2.0f, 4}, Case{std::nanf(""), 0}}) {
        EXPECT_EQ(OpinionWordOfFactor(c.factor), c.word) << c.factor;
        world().techs[6].factors[0] = c.factor;
        // The second factor is the negated first, so that mixing up the two factors shows: with
        // equal values, 1639 and 1640 could be swapped unnoticed.
        world().techs[6].factors[1] = -c.factor;
        EXPECT_EQ(RefreshNew({.data = 1639, .udef = 6}).text, LocalizedTextOrEmpty("publicopinion", c.word));
        EXPECT_EQ(RefreshNew({.data = 1640, .udef = 6}).text,
                  LocalizedTextOrEmpty("publicopinion", OpinionWordOfFactor(-c.factor)));
        // 1801 takes a project id where 1639 takes a Tech id, yet both must reach the same first
        // factor.
        const std::int32_t project = std::int32_t(Project(ResearchProject::kTech, 6));
        EXPECT_EQ(RefreshNew({.data = 1801, .udef = project}).text, LocalizedTextOrEmpty("publicopinion", c.word));
    }
    // A design has no factors: the middle word.
    Design(12);
    const std::int32_t design = std::int32_t(Project(ResearchProject::kUnitDesign, 12));
    EXPECT_EQ(RefreshNew({.data = 1801, .udef = design}).text, "Indifferent");
    EXPECT_EQ(RefreshNew({.data = 1802, .udef = design}).text, "Indifferent");
    // No Tech, no project: nothing.
    for (std::int32_t code : {1639, 1640, 1641}) EXPECT_FALSE(RefreshNew({.data = code, .udef = 7}).hasText) << code;
    for (std::int32_t code : {1801, 1802, 1658}) {
        // No project has this id. Besides having no text, the record must not ask for the field to
        // be cleared, unlike 1658 on a design project, which does supply an empty text.
        const OutputRecord out = RefreshNew({.data = code, .udef = 0x7FFF0000});
        EXPECT_FALSE(out.hasText) << code;
        EXPECT_FALSE(out.clearWhenEmpty) << code;
    }
}

TEST_F(TechOpinionCodesTest, EffectSlotsShowTheirTextAndADesignProjectEmptiesTheField) {
    // With context byte 99 the Tech or project id comes from the screen's mode, which leaves
    // obUdef free to pick the effect slot.
    Screen().mode = 6;
    EXPECT_EQ(RefreshNew({.data = 1641, .udef = 0, .xc = {0, 99}}).text, "Grid efficiency by +10 %");
    EXPECT_EQ(RefreshNew({.data = 1641, .udef = 1, .xc = {0, 99}}).text, "Urban development");
    EXPECT_EQ(RefreshNew({.data = 1641, .udef = 2, .xc = {0, 99}}).text, "");
    // The mode now holds a project id, and 1658 must find the same slot text through the project's
    // Tech.
    Screen().mode = std::int32_t(Project(ResearchProject::kTech, 6));
    EXPECT_EQ(RefreshNew({.data = 1658, .udef = 0, .xc = {0, 99}}).text, "Grid efficiency by +10 %");
    Design(12);
    Screen().mode = std::int32_t(Project(ResearchProject::kUnitDesign, 12));
    // An empty text that counts as present differs from no text at all, so hasText is checked as
    // well, for both plain and edit fields.
    for (std::int32_t type : {kHapTypeString, kHapTypeEdit}) {
        const OutputRecord out = RefreshNew({.type = type, .data = 1658, .udef = 0, .xc = {0, 99}});
        EXPECT_TRUE(out.hasText) << type;
        EXPECT_EQ(out.text, "") << type;
    }
    Screen().mode = 0;
}

TEST_F(TechOpinionCodesTest, TheIndicatorsShowALackingPrerequisiteADesignUnderResearchAndUnflaggedTechs) {
    DefineTech(3, "Coastal survey");
    // Tech 6 and design 12 share prerequisite 3, which the local region, slot 1, does not know
    // yet. The single knownBy.Add(1) below therefore turns off both indicators.
    world().techs[6].prerequisites[0] = 3;
    UnitClass& design = Design(12);
    design.prerequisites[0] = 3;
    EXPECT_TRUE(RefreshNew({.data = 1661, .udef = 6}).visible);
    EXPECT_TRUE(RefreshNew({.data = 1731, .udef = 12}).visible);
    world().techs[3].knownBy.Add(1);
    EXPECT_FALSE(RefreshNew({.data = 1661, .udef = 6}).visible);
    EXPECT_FALSE(RefreshNew({.data = 1731, .udef = 12}).visible);

    EXPECT_TRUE(RefreshNew({.data = 1907, .udef = 0}).visible);
    EXPECT_FALSE(RefreshNew({.data = 1907, .udef = 4}).visible);

    // All three projects exist before the first check, so each id has to lead to its own project:
    // of these, 1908 accepts just the design project that is not completed.
    const std::int32_t open = std::int32_t(Project(ResearchProject::kUnitDesign, 12));
    const std::int32_t done =
        std::int32_t(Project(ResearchProject::kUnitDesign, 12, 0.0f, ResearchProject::completedFlag));
    const std::int32_t tech = std::int32_t(Project(ResearchProject::kTech, 6));
    EXPECT_TRUE(RefreshNew({.data = 1908, .udef = open}).visible);
    EXPECT_FALSE(RefreshNew({.data = 1908, .udef = done}).visible);
    EXPECT_FALSE(RefreshNew({.data = 1908, .udef = tech}).visible);
    EXPECT_FALSE(RefreshNew({.data = 1908, .udef = 0x7FFF0000}).visible);

    // The first flag hides 2045 (project) and 2046 (context id); a design project hides 2045, and
    // without a project it keeps its state.
    EXPECT_TRUE(RefreshNew({.data = 2045, .udef = tech}).visible);
    EXPECT_TRUE(RefreshNew({.data = 2046, .udef = 6}).visible);
    // Until here Tech 6 had no flags set by this test, which is why both codes showed; setting
    // this one flag must hide them by either route, project or Tech id.
    world().techs[6].techFlags = Tech::TechFlag::tradeable;
    EXPECT_FALSE(RefreshNew({.data = 2045, .udef = tech}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2046, .udef = 6}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2045, .udef = open}).visible);
    // It takes both starting states to prove that the state is kept: an object that starts visible
    // stays so, and one that starts hidden is not shown.
    EXPECT_TRUE(RefreshNew({.data = 2045, .udef = 0x7FFF0000}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2045, .udef = 0x7FFF0000, .state = ObState::OBS_HIDDEN}).visible);
    // Valid Tech ids end at kTechs - 1, so the count itself must hide the object.
    EXPECT_FALSE(RefreshNew({.data = 2046, .udef = kTechs}).visible);
}

}  // namespace
}  // namespace vt::test
