// The research department's lists: open projects only, their orders and the empty-list text,
// the tech list's filter words, prerequisites outside the table and the category groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/text.h"
#include "regions/research.h"
#include "screens/record_panel_list_fixture.h"
#include "units/interface_handle.h"
#include "units/unit_class.h"
#include "world/record_heap.h"
#include "world/tech.h"

namespace vt::test {
namespace {

// Fixture for the research lists. SetUp gives the world a small tech and class table, tests fill
// it through MakeTech and Project, and a fill call on TheInterface() writes rows into list_, which
// are read back as row names, ids and group counts. Filter, mode and open group live on list_ and
// the panel selections on the interface, so a value set for one fill stays in force for the next
// until the test changes it.
class ResearchListTest : public RecordPanelListTest {
protected:
    void SetUp() override {
        RecordPanelListTest::SetUp();
        // Index 20 is the first one outside the tech table; the filter test uses it as a boundary
        // value.
        world_->simulation.techCount = 20;
        world_->simulation.unitClassCount = 50;
        SetLocalizedList("localwords", std::vector<std::string>(22, "w"));
        // Entry 21 is the last of the 22 words set above and is the text the project list shows
        // when it has no project.
        SetLocalizedEntry("localwords", 21, "No research");
    }
    void TearDown() override {
        // The projects were handed to these lists by Project, so they are freed here, while world_
        // is still usable, and the base fixture is torn down after them.
        for (IntrusiveList<ResearchProject>& l : world_->researchLists) l.FreeAll();
        RecordPanelListTest::TearDown();
    }
    // The category is written to `defined`, so category 0 means the entry is no tech at all. A
    // prerequisite of 0 leaves that place free, because tech 0 counts as known. The reference is
    // returned so that a test can add a knower in the same statement.
    Tech& MakeTech(int t, const char* name, std::uint8_t category, std::int16_t p0 = 0, std::int16_t p1 = 0) {
        Tech& tech = world_->techs[t];
        tech.defined = category;
        StrSet(tech.name, name);
        tech.prerequisites[0] = p0;
        tech.prerequisites[1] = p1;
        return tech;
    }
    // Projects are appended, so the order of the calls is the list order that decides between
    // projects of the same item. The list owns the record; the returned pointer is only for
    // changing or comparing it.
    ResearchProject* Project(std::int32_t item, std::uint8_t kind = ResearchProject::kTech, std::uint32_t pending = 0,
                             float remaining = 100.0f, int slot = 1) {
        ResearchProject* p = NewRecord<ResearchProject>();
        p->item = item;
        p->kind = kind;
        p->pendingFlags = pending;
        p->remaining = remaining;
        world_->researchLists[slot].PushBack(p);
        return p;
    }
    // Project rows are identified by this interface word, not by item number, so two projects for
    // the same tech stay distinct.
    static std::int32_t Word(const ResearchProject* p) {
        return std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kResearchProject, p));
    }
    // Sets the filter only; the sort mode and the open group are whatever the test left on list_.
    std::vector<std::int32_t> FillTechs(std::uint32_t filter, std::int32_t grouped = 0) {
        list_.listFilter = filter;
        TheInterface().FillTechList(&list_, grouped);
        return Ids();
    }
};

TEST_F(ResearchListTest, FinishedAndCancelledProjectsAreNeitherListedNorCounted) {
    NamedLayout("RES1_LB0");
    NamedLayout("RES1_LB1");
    for (int t = 1; t <= 4; ++t) MakeTech(t, "T", 1);
    UnitClass& design = world_->unitClasses[7];
    StrSet(design.name, "Design");
    const ResearchProject* open = Project(1);
    Project(2, ResearchProject::kTech, ResearchProject::completedFlag);
    Project(7, ResearchProject::kUnitDesign, ResearchProject::cancelledFlag);
    ResearchProject* posted = Project(3);
    posted->SetPendingOnly(true);  // this machine's order on its way is shown too
    InterfaceState& ui = TheInterface();

    // A group is opened by its number plus one, so column 1 opens group 0.
    list_.SetSortColumn(1);
    ui.FillResearchPanelLists(&list_);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", std::to_string(Word(posted)), std::to_string(Word(open))}))
        << "highest item first";
    // Four projects were made; the completed and the cancelled one drop out of the count as well
    // as the rows.
    EXPECT_EQ(Counts()[0], 2u);
    // The first row is the header h0, so its successor is the first project row.
    EXPECT_NE(list_.FirstRow()->next->firstChild, nullptr) << "project rows are expanded at once";

    list_.listMode = 1;
    ui.FillResearchProjectList(&list_);
    EXPECT_EQ(Ids().size(), 2u);
    EXPECT_EQ(Counts()[0], 2u);

    // A row's word names its project until the world is reset; then it names none.
    const std::uint32_t word = std::uint32_t(Word(open));
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kResearchProject, word), open);
    // The word was copied to a local beforehand, so after the reset it can be looked up without
    // handing over the old project pointer.
    list_.Clear(true);
    world_->Reset();
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kResearchProject, word), nullptr);
}

TEST_F(ResearchListTest, WithoutAnOpenProjectThePanelShowsItsHeaderAndTheProjectListItsText) {
    MakeTech(2, "T", 1);
    Project(2, ResearchProject::kTech, ResearchProject::completedFlag);
    InterfaceState& ui = TheInterface();
    ui.FillResearchPanelLists(&list_);
    EXPECT_EQ(list_.GetRowCount(), 1) << "no header layout: the empty-list text alone";
    // -1 in obUdef marks the text row, so it can't be taken for a project's word.
    EXPECT_EQ(list_.FirstRow()->obUdef, -1);

    NamedLayout("RES1_LB0");
    list_.SetSortColumn(1);
    ui.FillResearchPanelLists(&list_);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0"}));
    EXPECT_EQ(Counts()[0], 0u);

    // Unlike the panel list above, this list falls back to its text even though the header layout
    // now exists.
    ui.FillResearchProjectList(&list_);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"-1"}));
    const auto* text = static_cast<const OBSTRING*>(list_.FirstRow()->firstChild);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText(), "No research");

    // A viewed slot that names no region lists no project, whatever its list holds.
    Project(2);
    // An open project was just added to slot 1, so an empty result can only come from the viewed
    // slot. 300 doesn't fit in a byte and would turn into 44 if it were cut to one.
    for (const std::int32_t slot : {-1, 0, 9, 300}) {
        ui.contextRegionSlot = slot;
        ui.FillResearchProjectList(&list_);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"-1"})) << slot;
    }
}

TEST_F(ResearchListTest, TheProjectListOrdersByStatusAndCostOrByItem) {
    for (int t = 1; t <= 6; ++t) MakeTech(t, "T", 1);
    const ResearchProject* cheapWaiting = Project(2, ResearchProject::kTech, 0, 10.0f);
    ResearchProject* dearResearching = Project(5, ResearchProject::kTech, 0, 9000.0f);
    dearResearching->confirmedFlags = ResearchProject::researchedLastDayFlag;  // status 1
    const ResearchProject* held = Project(1, ResearchProject::kTech, ResearchProject::heldFlag, 1.0f);  // status 4
    const ResearchProject* sameItem = Project(5, ResearchProject::kTech, 0, 50.0f);
    // Mode 2 puts status before cost: the project of status 1 leads with 9000 remaining and the
    // held one is last with 1. Between them the waiting projects run from cheap to dear, 10 before
    // 50.
    list_.listMode = 2;
    TheInterface().FillResearchProjectList(&list_);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{Word(dearResearching), Word(cheapWaiting), Word(sameItem), Word(held)}));

    // Mode 3 ranks by what remains per research day; a tech of no days ranks by what remains.
    world_->techs[1].days = 1.0f;
    world_->techs[2].days = 0.0f;
    world_->techs[5].days = 100.0f;
    // The two waiting projects change places: 50 over 100 days gives 0.5, while tech 2 has no days
    // and keeps its plain 10. Status still comes first, so 9000 / 100 = 90 leads and the held
    // project's 1 / 1 = 1 is last.
    list_.listMode = 3;
    TheInterface().FillResearchProjectList(&list_);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{Word(dearResearching), Word(sameItem), Word(cheapWaiting), Word(held)}));

    for (const std::uint32_t mode : {1u, 7u}) {
        list_.listMode = mode;
        TheInterface().FillResearchProjectList(&list_);
        EXPECT_EQ(Ids(), (std::vector<std::int32_t>{Word(dearResearching), Word(sameItem), Word(cheapWaiting),
                                                    Word(held)}))
            << "highest item first, one item's projects in list order; mode " << mode;
    }
}

TEST_F(ResearchListTest, TheTechFilterWordsPickSuccessorsTreesAndTheDesignsPrerequisites) {
    MakeTech(1, "Base", 1);
    MakeTech(2, "Mid", 1, 1);
    MakeTech(3, "Top", 2, 2, 4);
    MakeTech(4, "Side", 2);
    MakeTech(5, "Other", 3, 1, 2);
    MakeTech(6, "Unrelated", 3, 4);
    world_->unitClasses[9].prerequisites[0] = 4;
    world_->unitClasses[9].prerequisites[1] = 6;
    InterfaceState& ui = TheInterface();
    list_.listMode = 2;  // by index, highest first
    ui.panelTech = 2;
    // Tech 3 names tech 2 in its first place and tech 5 in its second, so both places must be
    // searched.
    EXPECT_EQ(FillTechs(0x10), (std::vector<std::int32_t>{5, 3})) << "the techs that name tech 2";
    ui.panelTech = 3;
    // The walk goes from 3 to 2 and 4, then from 2 to 1. Tech 3 itself is not part of its tree.
    EXPECT_EQ(FillTechs(0x4), (std::vector<std::int32_t>{4, 2, 1})) << "tech 3's prerequisite tree";
    ui.panelDesign = 9;
    EXPECT_EQ(FillTechs(0x8), (std::vector<std::int32_t>{6, 4}));
    // A selection outside its table (or tech 0, which is no tech) matches nothing.
    for (const std::int32_t bad : {0, -3, 20, 5000, 70000}) {
        // 0 is also what a free prerequisite place holds, so a plain comparison would match techs
        // such as Base that need nothing.
        ui.panelTech = bad;
        EXPECT_TRUE(FillTechs(0x10).empty()) << bad;
        EXPECT_TRUE(FillTechs(0x4).empty()) << bad;
    }
    ui.panelDesign = 22000;
    EXPECT_TRUE(FillTechs(0x8).empty());
}

TEST_F(ResearchListTest, KnownResearchableAndPrerequisitesOutsideTheTable) {
    MakeTech(0, "Zero", 1);  // tech 0 always counts as known
    MakeTech(1, "Known", 1).knownBy.Add(1);
    MakeTech(2, "Beyond", 1, 1, 900);     // beyond the count: researchable once tech 1 is known
    MakeTech(3, "Negative", 1, -7, 1);    // a negative index is outside the table too
    MakeTech(4, "Locked", 1, 5);          // tech 5 is unknown
    MakeTech(5, "Unknown", 1, 0, 9);      // tech 9 has no category
    MakeTech(6, "Pending", 1, 4);
    // Tech 6 needs the locked tech 4, so only this open project brings it into the unfiltered
    // list; filter 0x2 still leaves it out.
    Project(6);
    list_.listMode = 2;
    EXPECT_EQ(FillTechs(0x1), (std::vector<std::int32_t>{1, 0}));
    // Tech 5 passes because 0 is known and 9 is undefined, so neither blocks it. Techs 2 and 3
    // pass on tech 1 alone, as 900 and -7 are ignored.
    EXPECT_EQ(FillTechs(0x2), (std::vector<std::int32_t>{5, 3, 2}));
    EXPECT_EQ(FillTechs(0), (std::vector<std::int32_t>{6, 5, 3, 2, 1, 0})) << "tech 6 in research; 4 is locked";
    EXPECT_EQ(Counts()[1], 6u) << "an ungrouped list counts in group 1";

    TheInterface().contextRegionSlot = -1;
    // Even tech 0, known without any knower, is missing when no region is viewed.
    EXPECT_TRUE(FillTechs(0x3).empty()) << "no viewed region: nothing depends on one";
}

TEST_F(ResearchListTest, AGroupedTechListHasSixCategoryHeadersAndLeavesOutLargerCategories) {
    MakeTech(1, "Alpha", 2).knownBy.Add(1);
    MakeTech(2, "Beta", 2).knownBy.Add(1);
    MakeTech(3, "Gamma", 7).knownBy.Add(1);
    MakeTech(4, "", 6).knownBy.Add(1);
    list_.headerScreen = &headerLayout_;
    list_.listMode = 0;  // by name
    list_.SetSortColumn(3);  // category 2
    FillTechs(0x1, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h1", "h2", "1", "2", "h3", "h4", "h5", "h6"}));
    EXPECT_EQ(Counts()[2], 2u);
    // Category 6 is closed, so its tech has no row, yet it is still counted.
    EXPECT_EQ(Counts()[6], 1u);
    EXPECT_EQ(Counts()[7], 0u) << "category 7 is left out";

    FillTechs(0x1, 0);
    // The header layout is still set, so the missing headers come from the grouped argument. The
    // nameless tech 4 is sorted as "--", ahead of the letters, and tech 3 of category 7 is back.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"4", "1", "2", "3"})) << "not grouped: no header, by name, \"--\" first";
}

}  // namespace
}  // namespace vt::test
