// The technology and design pages: the kind icons' Tech (an id past the count falls back to a Tech
// project, which then becomes the context id), their flag and kind tests and frames, the known
// tests that count an invalid id as known, a Tech's prerequisites on texts and pictures, the
// project queue test, the computer player's last choice (nothing outside the table), the class
// availability by research level and the design availability button with its mark.
#include <functional>

#include "gui/hap_object.h"
#include "screens/display/research_fixture.h"
#include "screens/game_ui.h"

namespace vt::test {
namespace {

const std::int32_t kTechPageCodes[] = {2312, 2354, 2370, 2374, 2375, 2376, 2446, 2471, 2504, 2521, 2524, 2599, 2601, 2604};

// A body wrapped to read the context id it leaves for the exit.
DisplayBody g_wrapped = nullptr;
std::int32_t g_idLeft = -1;
std::int32_t g_publishedIdLeft = -1;
void RecordIdLeft(RefreshContext& c) {
    g_wrapped(c);
    g_idLeft = c.id;
    g_publishedIdLeft = TheInterface().contextId;
}

class TechCodesTest : public ResearchHarness {
protected:
    void SetUp() override {
        ResearchHarness::SetUp();
        RegisterTechCodes(Table());
        DefineTech(3, "Coastal survey", 5);
        Tech& t = DefineTech(6, "Relay satellites", 3);
        t.prerequisites[0] = 3;
        t.prerequisites[1] = 4;
        DefineTech(4, "Survey satellites", 3);
    }
    Tech& tech() { return world().techs[6]; }
};

TEST_F(TechCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    const std::set<std::int32_t> listed(std::begin(kTechPageCodes), std::end(kTechPageCodes));
    DisplayCodeTable alone;
    RegisterTechCodes(alone);
    EXPECT_EQ(CodesOfTable(alone), listed);
    EXPECT_TRUE(alone.Clashes().empty());
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(TechCodesTest, TheKindIconsTestTheFlagsAndKindsOfTheirTech) {
    constexpr std::uint32_t A = Tech::TechFlag::column17, B = Tech::TechFlag::column19, C = Tech::TechFlag::column20;
    struct Case {
        std::uint32_t flags;
        std::uint8_t kind;
        bool v2354, v2370, v2374, v2375, v2376;
        std::int32_t frame;
    };
    for (const Case& c : {Case{0, 0, false, false, false, false, false, 1}, Case{A, 0, false, false, false, true, true, 0},
                          Case{B, 0, false, false, false, true, true, 1}, Case{A | C, 0, true, false, false, false, true, 0},
                          Case{B, 21, false, true, true, false, true, 1}, Case{C, 21, true, true, false, false, false, 1}}) {
        tech().techFlags = c.flags;
        tech().effectKinds[1] = c.kind;
        const std::string at = std::to_string(c.flags) + "/" + std::to_string(c.kind);
        EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 2354, .udef = 6}).visible, c.v2354) << at;
        EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 2370, .udef = 6}).visible, c.v2370) << at;
        EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 2374, .udef = 6}).visible, c.v2374) << at;
        const OutputRecord plain = RefreshNew({.type = kHapTypeBitmap, .data = 2375, .udef = 6});
        EXPECT_EQ(plain.visible, c.v2375) << at;
        EXPECT_EQ(plain.frame, c.frame) << at << ": the frame is written even when hidden";
        const OutputRecord icon = RefreshNew({.type = kHapTypeBitmap, .data = 2376, .udef = 6});
        EXPECT_EQ(icon.visible, c.v2376) << at;
        EXPECT_EQ(icon.frame, c.frame) << at;
    }
    // Ids 0 and the count itself hide.
    tech().techFlags = C;
    for (std::int32_t id : {0, kTechs}) EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 2354, .udef = id}).visible);
}

TEST_F(TechCodesTest, AnIdPastTheCountTakesTheTechOfAProjectAndADesignProjectLeavesTheIdZero) {
    tech().effectKinds[0] = 21;
    DisplayCodeTable alone;
    RegisterTechCodes(alone);
    g_wrapped = alone.Find(2370);
    Table().Register(2000, RecordIdLeft);
    const std::int32_t techProject = std::int32_t(Project(ResearchProject::kTech, 6));
    EXPECT_TRUE(RefreshNew({.type = kHapTypeBitmap, .data = 2000, .udef = techProject}).visible);
    EXPECT_EQ(g_idLeft, 6);
    EXPECT_EQ(g_publishedIdLeft, 6);
    Design(12);
    const std::int32_t design = std::int32_t(Project(ResearchProject::kUnitDesign, 12));
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 2000, .udef = design}).visible);
    EXPECT_EQ(g_idLeft, 0);
    EXPECT_EQ(g_publishedIdLeft, 0);
    // A negative id counts as above the count: without a project it hides with id 0.
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 2000, .udef = -6}).visible);
    EXPECT_EQ(g_idLeft, 0);
    EXPECT_EQ(TheInterface().contextId, 0) << "given back when the refresh ends";
}

TEST_F(TechCodesTest, KnownTestsCountAnInvalidIdAsKnown) {
    struct Case {
        std::int32_t id;
        bool known;
    };
    world().techs[3].knownBy.Add(1);
    for (const Case& c : {Case{3, true}, Case{6, false}, Case{0, true}, Case{-2, true}, Case{kTechs, true}, Case{9, true}}) {
        EXPECT_EQ(RefreshNew({.data = 2601, .udef = c.id, .state = ObState::OBS_HIDDEN}).visible, c.known) << c.id;
        EXPECT_EQ(RefreshNew({.data = 2446, .udef = c.id}).selected, c.known) << c.id;
    }
    // 2599 shows a valid Tech the local region lacks, unless its project is queued.
    EXPECT_TRUE(RefreshNew({.data = 2599, .udef = 6}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2599, .udef = 3}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2599, .udef = 9}).visible);
    Project(ResearchProject::kTech, 6, 20.0f, ResearchProject::queuedFlag);
    TheInterface().panelTech = 6;
    EXPECT_FALSE(RefreshNew({.data = 2599, .xc = {0, 21}}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2524, .xc = {0, 21}}).visible);
    Project(ResearchProject::kTech, 6, 20.0f, ResearchProject::queuedFlag | ResearchProject::cancelledFlag);
    EXPECT_TRUE(RefreshNew({.data = 2599, .xc = {0, 21}}).visible);
    EXPECT_TRUE(RefreshNew({.data = 2524, .xc = {0, 21}}).visible);
    TheInterface().panelTech = 0;
    EXPECT_TRUE(RefreshNew({.data = 2524, .udef = 0x7FFF0000, .state = ObState::OBS_HIDDEN}).visible);
}

TEST_F(TechCodesTest, PrerequisitesAndTheLastChoiceShowTheirNamesAndNothingOutsideTheTable) {
    EXPECT_EQ(RefreshNew({.data = 2312, .udef = 6}).text, "Relay satellites");
    EXPECT_FALSE(RefreshNew({.data = 2312, .udef = 7}).hasText);
    // On a picture: the category as frame, the name as tip, the number as the value.
    Screen().mode = 6;
    HapObject* picture = Add({.type = kHapTypeBitmap, .data = 2504, .udef = 0, .xc = {0, 99}});
    const OutputRecord out = Refresh(picture);
    EXPECT_TRUE(out.visible);
    EXPECT_EQ(out.frame, 5);
    EXPECT_EQ(out.toolTip, "Coastal survey");
    EXPECT_EQ(picture->value, 3);
    EXPECT_EQ(RefreshNew({.data = 2504, .udef = 1, .xc = {0, 99}}).text, "Survey satellites");
    // A prerequisite beyond the table (here of the first prerequisite, reached as number 2) hides.
    world().techs[3].prerequisites[0] = 1500;
    EXPECT_FALSE(RefreshNew({.data = 2504, .udef = 2, .xc = {0, 99}}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2504, .udef = 7, .xc = {0, 99}}).visible);
    Screen().mode = 0;

    Region& r = local();
    r.lastResearchTech = 6;
    EXPECT_EQ(RefreshNew({.data = 2521}).text, "Relay satellites");
    r.lastResearchTech = 0;
    const OutputRecord none = RefreshNew({.data = 2521});
    EXPECT_TRUE(none.hasText);
    EXPECT_EQ(none.text, "");
    r.lastResearchTech = 0xFFFFFFF0u;
    EXPECT_FALSE(RefreshNew({.data = 2521}).hasText);
}

TEST_F(TechCodesTest, AClassIsAvailableByTheLocalTechLevelOrAnyLevel) {
    // A design the region knows: among the known ones at any level, not among those still to learn.
    UnitClass& known = Design(12);
    known.knownBy.Add(1);
    local().techlevel = 90.0f;
    TheInterface().pickedClass = &known;
    struct Case {
        std::int32_t udef;
        bool shown;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}})
        EXPECT_EQ(RefreshNew({.data = 2604, .udef = c.udef, .xc = {0, 4}}).visible, c.shown) << c.udef;
    // One it does not know yet, within its reach, is among those to learn.
    UnitClass& next = Design(13);
    next.availabilityMask = 1;
    local().worldavail = 1;
    TheInterface().pickedClass = &next;
    EXPECT_TRUE(RefreshNew({.data = 2604, .udef = 0, .xc = {0, 4}}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2604, .udef = 1, .xc = {0, 4}}).visible);
    TheInterface().pickedClass = nullptr;
    EXPECT_FALSE(RefreshNew({.data = 2604, .udef = 1, .xc = {0, 4}}).visible) << "no context class";
}

TEST_F(TechCodesTest, TheDesignButtonIsMarkedUnlessTheRegionKnowsTheDesignAndItsPrerequisites) {
    // The context id names the design; with no class chosen otherwise it is the context class too.
    UnitClass& design = Design(12, "Corvette");
    design.prerequisites[0] = 3;
    design.prerequisites[1] = 1900;  // outside the table: passed over
    TheGameUi().mapActionMode = 8;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool mark, selected;
    };
    const Step steps[] = {
        {"prerequisite unknown", [] {}, true, false},
        {"own known-by lacks the region", [&] { world().techs[3].knownBy.Add(1); }, true, false},
        {"all known", [&] { design.knownBy.Add(1); }, false, true},
        {"not in mode 8", [] { TheGameUi().mapActionMode = 0; }, false, false},
        {"not orderable", [&] { design.classFlags2 |= UnitClass::ClassFlag2::notOrderable; }, true, false},
    };
    for (const Step& s : steps) {
        s.change();
        const OutputRecord out = RefreshNew({.data = 2471, .udef = 12, .state = ObState::OBS_SELECTED});
        EXPECT_EQ(out.stateBit6, s.mark) << s.what;
        EXPECT_EQ(out.selected, s.selected) << s.what;
    }
    design.classFlags2 = 0;
    for (std::int32_t id : {0, kClasses, -3, 14}) EXPECT_TRUE(RefreshNew({.data = 2471, .udef = id}).stateBit6) << id;
    TheGameUi().mapActionMode = 0;
}

}  // namespace
}  // namespace vt::test
