// The research panel's prerequisite jump and hold switch, and the pop-ups opened from the rows of
// unit-class, unit and research lists (rows whose object is gone since the fill only refresh).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/list_box.h"
#include "regions/research.h"
#include "screens/actions/interface_actions.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Events are sent to panel controls through the harness, and the tests check which pop-up opens,
// which interface value is set and which command is queued. A test first builds techs, projects or
// units in the world. It then puts an index or an object's word into a panel slot or list row,
// sends the click or double click, and reads the result from the EventRecord and TheInterface().
// Most values are preset to something the handler would not produce, so an untouched value can be
// told from a written one. Projects belong to the world's research lists until TearDown frees
// them.
class ResearchPopupActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterResearchPopupActions(Tables());
        // The jump test depends on this bound: tech 25 as operand and 30 as prerequisite lie past
        // it, while 11, the value that must survive, lies inside.
        world().simulation.techCount = 20;
        world().simulation.unitClassCount = 20;
    }
    void TearDown() override {
        ClearCommandList(world().commandQueue);
        // Frees each project still linked, so a test that deletes one itself has to unlink it
        // first or it would be freed twice.
        for (IntrusiveList<ResearchProject>& l : world().researchLists) l.FreeAll();
        EventHarness::TearDown();
    }

    // A prerequisite of 0 means none, so MakeTech(2) ends a chain; the jump treats a negative one
    // the same way.
    Tech& MakeTech(int t, std::int16_t p0 = 0, std::int16_t p1 = 0) {
        Tech& tech = world().techs[t];
        tech.defined = 1;
        StrSet(tech.name, "Tech");
        tech.prerequisites[0] = p0;
        tech.prerequisites[1] = p1;
        return tech;
    }
    // The project goes into list 1 and is owned by it from then on; the returned pointer is for
    // reading and for making its word.
    ResearchProject* Project(std::uint32_t id, std::int32_t item, std::uint8_t kind) {
        ResearchProject* p = NewRecord<ResearchProject>();
        p->id = id;
        p->item = item;
        p->kind = kind;
        world().researchLists[1].PushBack(p);
        return p;
    }
    // Panel slots and row ids are signed 32-bit numbers, so the object's word is cast to fit them.
    static std::int32_t Word(const void* p, InterfaceHandleKind kind = InterfaceHandleKind::kResearchProject) {
        return std::int32_t(InterfaceObjectWord(kind, p));
    }
    // A list box of the code with rows of these ids, `selected` chosen (none for 0).
    OBLISTBOX* List(std::int32_t action, std::vector<std::int32_t> ids, std::int32_t selected) {
        auto* list = static_cast<OBLISTBOX*>(AddObject({.type = kHapTypeListBox, .action = action}));
        for (std::int32_t id : ids) list->AddTextRow("row", id, 0, 0, false, false, true, nullptr);
        // Because 0 stands for no choice here, a chosen row whose id is 0 needs its own
        // SelectRowById call.
        if (selected) list->SelectRowById(selected, false, false, false);
        return list;
    }
    std::vector<std::string> Opened(const EventRecord& r) { return r.opened; }
    std::int32_t Slot8() const { return TheInterface().panelSelection[8]; }
};

// The techs form a chain, 9 to 4 to 2. Numbers 0 and 1 ask for the tech's own two prerequisites, 2
// and 3 for those of its first one: from 9, number 2 goes through 4 and arrives at 2.
TEST_F(ResearchPopupActionsTest, PrerequisiteJumpKeepsTheTechWhenThereIsNone) {
    MakeTech(9, 4, -3);
    MakeTech(4, 2, 0);
    MakeTech(2);
    struct Row {
        std::int32_t tech, n, expected;
    };
    const Row rows[] = {
        {9, 0, 4},    // the first prerequisite
        {9, 1, 11},   // negative: none
        {9, 2, 2},    // the first prerequisite's first
        {9, 3, 11},   // its second is 0: none
        {9, 6, 11},   // no prerequisite 6
        {9, -1, 11},
        {0, 0, 11},   // value operand 0 does nothing
        {25, 0, 11},  // past the tech count
        {-4, 0, 11},
        {7, 0, 11},   // an undefined row
    };
    for (const Row& row : rows) {
        // Tech 11 is in none of the chains, so finding it afterwards shows that the click left the
        // panel's tech alone.
        TheInterface().panelTech = 11;
        // The 3 that ends the button's xc picks this slot as the source of its value operand.
        TheInterface().panelSelection[3] = row.tech;
        // Value operand: the first context value (value selector 1); obUdef n.
        auto r = Click(AddObject({.type = kBoxType, .udef = row.n, .xc = {0, 1, 0, 3}, .action = 0x1A4}));
        EXPECT_EQ(TheInterface().panelTech, row.expected) << row.tech << " n " << row.n;
        EXPECT_TRUE(r.refreshed);
    }
    // A prerequisite beyond the loaded table is not taken either.
    MakeTech(5, 30);
    TheInterface().panelTech = 11;
    TheInterface().panelSelection[3] = 5;
    Click(AddObject({.type = kBoxType, .udef = 0, .xc = {0, 1, 0, 3}, .action = 0x1A4}));
    EXPECT_EQ(TheInterface().panelTech, 11);
}

// The second click has to read the pending flags. The confirmed ones are still clear because no
// command has run, so a switch reading them would post a second set instead of a clear.
TEST_F(ResearchPopupActionsTest, HoldSwitchTwiceBeforeExecutionPostsASetThenAClear) {
    const std::uint32_t id = (1u << 24) | 40;  // the issuing slot is the id's top byte
    ResearchProject* p = Project(id, 3, ResearchProject::kTech);
    TheInterface().panelSelection[2] = Word(p);
    HapObject* hold = AddObject({.type = kBoxType, .xc = {0, 1, 0, 2}, .action = 0x2F7});
    Click(hold);
    EXPECT_NE(p->pendingFlags & ResearchProject::heldFlag, 0u) << "posting applies to the pending copy at once";
    EXPECT_EQ(p->confirmedFlags & ResearchProject::heldFlag, 0u);
    Click(hold);
    std::vector<std::uint32_t> sets;
    // The queue is walked from its head, so the collected arguments stand in posting order: 1 for
    // the set, then 0 for the clear.
    for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
        const GameCommand& c = *n->command;
        EXPECT_EQ(c.code, std::uint32_t(CMD_SET_RESEARCH_PROJECT_FLAGS));
        EXPECT_EQ(c.args[0], id);
        EXPECT_EQ(c.args[1], ResearchProject::heldFlag);
        sets.push_back(c.args[2]);
    }
    EXPECT_EQ(sets, (std::vector<std::uint32_t>{1, 0}));
    EXPECT_EQ(p->pendingFlags & ResearchProject::heldFlag, 0u);

    // No project operand: nothing posted, the refresh still happens.
    ClearCommandList(world().commandQueue);
    // A word of 0 names no project, so the same button now has nothing to act on.
    TheInterface().panelSelection[2] = 0;
    EXPECT_TRUE(Click(hold).refreshed);
    EXPECT_TRUE(world().commandQueue.IsEmpty());
}

// The project's kind chooses the pop-up: a tech fills panelTech, a unit design fills panelDesign
// and slot 8, and kind 3 opens nothing. A design whose class has the missile flag gets the missile
// pop-up instead of the unit one.
TEST_F(ResearchPopupActionsTest, ResearchRowsOpenTheTechUnitOrMissilePopUp) {
    UnitClass& missile = world().unitClasses[6];
    // Class 6 carries the flag and class 5 does not, which is what separates the two design
    // projects below.
    missile.classFlags |= UnitClass::ClassFlag::missile;
    ResearchProject* tech = Project(1, 12, ResearchProject::kTech);
    ResearchProject* design = Project(2, 5, ResearchProject::kUnitDesign);
    ResearchProject* rocket = Project(3, 6, ResearchProject::kUnitDesign);
    ResearchProject* odd = Project(4, 7, 3);
    OBLISTBOX* list = List(0x265, {Word(tech), Word(design), Word(rocket), Word(odd)}, Word(tech));
    InterfaceState& ui = TheInterface();

    auto r = DoubleClick(list);
    EXPECT_EQ(ui.panelTech, 12);
    EXPECT_EQ(Opened(r), (std::vector<std::string>{"POP_RES"}));
    EXPECT_TRUE(r.refreshed);

    list->SelectRowById(Word(design), false, false, false);
    EXPECT_EQ(Opened(DoubleClick(list)), (std::vector<std::string>{"POP_UNIT"}));
    EXPECT_EQ(ui.panelDesign, 5);
    EXPECT_EQ(Slot8(), 5);

    list->SelectRowById(Word(rocket), false, false, false);
    EXPECT_EQ(Opened(DoubleClick(list)), (std::vector<std::string>{"POP_MIS"}));
    EXPECT_EQ(ui.panelDesign, 6);
    EXPECT_EQ(Slot8(), 6) << "the missile pop-up still reads slot 8";

    list->SelectRowById(Word(odd), false, false, false);
    r = DoubleClick(list);
    EXPECT_TRUE(r.opened.empty());
    EXPECT_TRUE(r.refreshed);
    // Still the 6 left by the rocket's row, so the unknown kind wrote nothing.
    EXPECT_EQ(Slot8(), 6);

    // The project freed since the fill: its row's word names nothing.
    list->SelectRowById(Word(tech), false, false, false);
    // The order matters: the project leaves its list so TearDown will not free it again, and its
    // word is forgotten while the pointer is still valid; the record is deleted last.
    world().researchLists[1].Unlink(tech);
    ForgetInterfaceObject(InterfaceHandleKind::kResearchProject, tech);
    DeleteRecord(tech);
    // The first double click left 12 here; clearing it would expose a handler that still followed
    // the dead row.
    ui.panelTech = 0;
    r = DoubleClick(list);
    EXPECT_TRUE(r.opened.empty());
    EXPECT_EQ(ui.panelTech, 0);
    EXPECT_TRUE(r.refreshed);
}

// The first two codes take the row id as the class number itself. The other two take it as a
// unit's word, so slot 8 must receive the unit's 4 and not the word.
TEST_F(ResearchPopupActionsTest, ClassAndUnitRowsOpenTheUnitPopUpOnTheirClass) {
    for (std::int32_t code : {0x18D, 0x217}) {
        TheInterface().panelSelection[8] = 0;
        auto r = DoubleClick(List(code, {3, 9}, 9));
        EXPECT_EQ(Slot8(), 9) << code;
        EXPECT_EQ(Opened(r), (std::vector<std::string>{"POP_UNIT"})) << code;
    }
    Unit* unit = ListedUnit(4);  // at (4, 6)
    for (std::int32_t code : {0x235, 0x3D0}) {
        TheInterface().panelSelection[8] = 0;
        // Reset for each code, so the second cannot pass on the hex chosen by the first.
        world().simulation.selectedHex = HexCoord(0, 0);
        auto r = DoubleClick(List(code, {std::int32_t(UnitInterfaceWord(unit))}, std::int32_t(UnitInterfaceWord(unit))));
        EXPECT_EQ(Slot8(), 4) << code;
        EXPECT_EQ(Opened(r), (std::vector<std::string>{"POP_UNIT"})) << code;
        EXPECT_EQ(world().simulation.selectedHex, HexCoord(4, 6)) << "the map centres on the unit";
    }
}

// Three lists are tried for each code: one with no rows, one with rows but none chosen, and one
// whose chosen row has id 0. Slot 8 starts at 17 and must still hold it at the end.
TEST_F(ResearchPopupActionsTest, DoubleClicksOnEmptyOrUnselectedListsOnlyRefresh) {
    TheInterface().panelSelection[8] = 17;
    for (std::int32_t code : {0x18D, 0x217, 0x235, 0x3D0, 0x265}) {
        OBLISTBOX* zeroRow = List(code, {0}, 0);
        zeroRow->SelectRowById(0, false, false, true);  // a selected row whose id is 0
        for (OBLISTBOX* list : {List(code, {}, 0), List(code, {5, 6}, 0), zeroRow}) {
            auto r = DoubleClick(list);
            EXPECT_TRUE(r.refreshed) << code;
            EXPECT_TRUE(r.opened.empty()) << code;
            EXPECT_TRUE(r.changes.empty()) << code;
        }
    }
    // A unit row whose word names no live unit.
    auto r = DoubleClick(List(0x235, {0x12345}, 0x12345));
    EXPECT_TRUE(r.opened.empty());
    EXPECT_EQ(Slot8(), 17);
}

// Values 2 and -1 match neither pop-up, yet the menus are still closed once for them.
TEST_F(ResearchPopupActionsTest, AreaOrTheatrePopUpByTheValueAfterClosingTheMenus) {
    const std::pair<std::int32_t, std::vector<std::string>> rows[] = {
        {0, {"POP_BZ"}}, {1, {"POP_TH"}}, {2, {}}, {-1, {}}};
    for (const auto& [value, opened] : rows) {
        HapObject* o = AddObject({.type = kBoxType, .action = 0x2E5});
        o->value = value;
        o->obFlags |= ObFlag::OBF_GROUP;
        auto r = Run([&] { EventScreen().OnClick(o); });
        EXPECT_EQ(Services().popupMenusClosed.size(), 1u) << value;
        EXPECT_EQ(r.opened, opened) << value;
    }
}

// Every code of the family has its body in the game's own tables, in its handler.
TEST(ActionFamilyCodes, ResearchAndInformationPopUps) {
    // This test has no fixture, so the lookups do not depend on the registration done in SetUp.
    const ActionTables& game = TheActionTables();
    for (std::int32_t code : {0x1A4, 0x2E5, 0x2F7})
        EXPECT_NE(game.click.Find(code), nullptr) << code;
    // These codes belong to lists and are looked up in the double-click table, apart from the
    // single clicks above.
    for (std::int32_t code : {0x18D, 0x217, 0x235, 0x3D0, 0x265})
        EXPECT_NE(game.doubleClick.Find(code), nullptr) << code;
}

}  // namespace
}  // namespace vt::test
