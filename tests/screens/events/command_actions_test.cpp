// The controls that post game commands: war, DEFCON (with the pending budget recomputed at once),
// the AI levels, research queued, held, released and cancelled, the treaty offer opened
// ready-made and the selection's escort switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_harness.h"
#include "regions/budget.h"
#include "regions/news_actions.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/actions/interface_actions.h"
#include "sim/game_command.h"
#include "units/interface_handle.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt::test {
namespace {

class RecordingTreatyServices : public NewsActionServices {
public:
    void OpenDiplomacyPopup(std::int32_t slot, const char* text, std::uint32_t) override {
        opened.push_back(std::to_string(slot) + ":" + text);
    }
    std::vector<std::string> opened;
};

// A command as the tests compare it: code, issuer and the first three arguments.
struct Sent {
    std::uint32_t code;
    std::uint8_t slot;
    std::uint32_t a0, a1, a2;
    bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Sent& s) {
    return os << std::hex << "{0x" << s.code << " slot " << int(s.slot) << ": " << s.a0 << ", " << s.a1 << ", "
              << s.a2 << "}";
}

class CommandActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterCommandActions(Tables());
        world().simulation.techCount = 20;
        world().simulation.unitClassCount = 20;
        world().simulation.minute = 500;
        world().simulation.commandDelay = 3;
    }
    void TearDown() override {
        ClearCommandList(world().commandQueue);
        for (IntrusiveList<ResearchProject>& l : world().researchLists) l.FreeAll();
        EventHarness::TearDown();
    }

    HapObject* Button(std::int32_t action, std::int32_t udef = 0, std::int32_t valueSelector = 0,
                      std::int32_t regionSelector = 0, std::int32_t slot = 0) {
        return AddObject({.type = kBoxType, .udef = udef, .xc = {regionSelector, valueSelector, 0, slot},
                          .action = action});
    }
    static std::vector<Sent> Of(const std::vector<GameCommand>& commands) {
        std::vector<Sent> out;
        for (const GameCommand& c : commands) out.push_back({c.code, c.regionSlot, c.args[0], c.args[1], c.args[2]});
        return out;
    }
    // What the research routines posted through the game's own posting (the world's queue).
    std::vector<Sent> Queued() {
        std::vector<Sent> out;
        for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
            const GameCommand& c = *n->command;
            out.push_back({c.code, c.regionSlot, c.args[0], c.args[1], c.args[2]});
        }
        return out;
    }
    ResearchProject* Project(std::uint32_t id, std::int32_t item, std::uint8_t kind = ResearchProject::kTech) {
        ResearchProject* p = NewRecord<ResearchProject>();
        p->id = id;
        p->item = item;
        p->kind = kind;
        world().researchLists[1].PushBack(p);
        return p;
    }
    static std::int32_t Word(const ResearchProject* p) {
        return std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kResearchProject, p));
    }
    void DefineTech(int t) {
        world().techs[t].defined = 1;
        StrSet(world().techs[t].name, "Tech");
    }
};

TEST_F(CommandActionsTest, WarDefconAndAiLevelsPostTheirCommandsFromTheLocalRegion) {
    // Region operand: the selected region (region selector 1); value operand: obUdef (value selector 0).
    TheInterface().selectedRegionSlot = 3;
    auto war = Click(Button(0x08A, 0, 0, 1));
    ASSERT_EQ(war.posted.size(), 1u);
    EXPECT_EQ(Of(war.posted)[0], (Sent{CMD_DECLARE_WAR, 1, 3, 0, 0}));
    EXPECT_EQ(war.posted[0].executeMinute, 503u);
    EXPECT_TRUE(war.refreshed);

    EXPECT_EQ(Of(Click(Button(0x08B, 2)).posted), (std::vector<Sent>{{CMD_SET_DEFCON, 1, 2, 0, 0}}));

    // The AI level control: obUdef the level, its value in quarters of 100.
    for (const auto& [value, sent] : {std::pair{4, 100u}, std::pair{0, 0u}, std::pair{2, 50u}}) {
        HapObject* level = Button(0x0A7, 2);
        level->obFlags |= ObFlag::OBF_GROUP;  // a group: its value is the member that is on
        level->value = value;
        EXPECT_EQ(Of(Change(level).posted), (std::vector<Sent>{{CMD_SET_AI_LEVEL, 1, 2, sent, 0}})) << value;
    }
}

TEST_F(CommandActionsTest, DefconRecomputesThePendingPreparednessAndBudgetEvenWhilePaused) {
    world().simulation.minutesPerSecond = 0;  // paused: the command waits, the shown figures do not
    Region& local = *world().localRegion;
    local.militaryPersonnelCost = 1000.0f;
    // The pending copy holds the new level, as posting leaves it; its costs are those of the old.
    local.pendingState.defcon = 5;
    local.pendingState.preparednessCost = 0.0f;
    local.pendingState.budgetExpenses = 0.0f;
    local.confirmedState.preparednessCost = 7.0f;
    Click(Button(0x08B, 5));
    const float expected = 1000.0f * 25.0f * GovernmentFactor(local.govtype, kGovFactorPreparedness) * 0.1f;
    EXPECT_GT(expected, 0.0f);
    EXPECT_FLOAT_EQ(local.pendingState.preparednessCost, expected);
    EXPECT_GE(local.pendingState.budgetExpenses, expected) << "the budget counts the new preparedness";
    EXPECT_EQ(local.confirmedState.preparednessCost, 7.0f) << "the confirmed copy waits for the command";
}

TEST_F(CommandActionsTest, ResearchProjectButtonsNeedALiveProject) {
    ResearchProject* p = Project(77, 4);
    TheInterface().panelSelection[6] = Word(p);
    const std::int32_t kSlotValue = 1;  // value selector 1: the first context value
    Click(AddObject({.type = kBoxType, .xc = {0, kSlotValue, 0, 6}, .action = 0x0D7}));
    Click(AddObject({.type = kBoxType, .xc = {0, kSlotValue, 0, 6}, .action = 0x0D8}));
    EXPECT_EQ(Queued(), (std::vector<Sent>{{CMD_SET_RESEARCH_PROJECT_FLAGS, 1, 77, ResearchProject::heldFlag, 1},
                                           {CMD_SET_RESEARCH_PROJECT_FLAGS, 1, 77, ResearchProject::heldFlag, 0}}));
    auto cancel = Click(AddObject({.type = kBoxType, .xc = {0, kSlotValue, 0, 6}, .action = 0x0D9}));
    EXPECT_EQ(Of(cancel.posted), (std::vector<Sent>{{CMD_CANCEL_RESEARCH_PROJECT, 1, 77, 0, 0}}));

    // The project freed since the list was filled: its word names nothing, nothing is posted.
    ClearCommandList(world().commandQueue);
    world().researchLists[1].Unlink(p);
    ForgetInterfaceObject(InterfaceHandleKind::kResearchProject, p);
    DeleteRecord(p);
    for (std::int32_t code : {0x0D7, 0x0D8, 0x0D9}) {
        auto r = Click(AddObject({.type = kBoxType, .xc = {0, kSlotValue, 0, 6}, .action = code}));
        EXPECT_TRUE(r.posted.empty()) << code;
        EXPECT_TRUE(r.refreshed) << code;
    }
    EXPECT_TRUE(Queued().empty());
}

TEST_F(CommandActionsTest, QueueingTakesATechOnTheTechnologyTabAndADesignElsewhere) {
    DefineTech(6);
    world().unitClasses[6].baseQuantity = 1;
    struct Row {
        std::int32_t action, tab;
        std::uint32_t kind;
    };
    for (const Row& row : {Row{0x0DE, 5, ResearchProject::kTech}, Row{0x0DE, 0, ResearchProject::kUnitDesign},
                           Row{0x0DE, 3, ResearchProject::kUnitDesign}, Row{0x0DA, 5, ResearchProject::kUnitDesign}}) {
        ClearCommandList(world().commandQueue);
        for (IntrusiveList<ResearchProject>& l : world().researchLists) l.FreeAll();
        TheInterface().researchPage = row.tab;
        TheInterface().panelSelection[4] = 6;
        Click(Button(row.action, 0, 0, 0, 4));
        const std::vector<Sent> queued = Queued();
        ASSERT_EQ(queued.size(), 1u) << row.action << " tab " << row.tab;
        EXPECT_EQ(queued[0], (Sent{CMD_ADD_RESEARCH_PROJECT, 1, row.kind, 6, 0})) << row.action << " tab " << row.tab;
    }
    // No chosen item (0) and ids that are no item (negative) queue nothing.
    for (std::int32_t chosen : {0, -1, -6}) {
        ClearCommandList(world().commandQueue);
        TheInterface().panelSelection[4] = chosen;
        EXPECT_TRUE(Click(Button(0x0DE, 0, 0, 0, 4)).refreshed);
        Click(Button(0x0DA, 0, 0, 0, 4));
        EXPECT_TRUE(Queued().empty()) << chosen;
    }
}

TEST_F(CommandActionsTest, TreatyButtonOpensAPeaceProposalToTheRegionOperandWithoutACommand) {
    RecordingTreatyServices treaty;
    ScopedNewsActionServices scoped(treaty);
    TheInterface().selectedRegionSlot = 2;
    auto r = Click(Button(0x0CF, 0, 0, 1));
    EXPECT_TRUE(r.posted.empty());
    EXPECT_TRUE(Queued().empty());
    ASSERT_EQ(treaty.opened.size(), 1u);
    EXPECT_EQ(treaty.opened[0].rfind("2:DIPOFFER\n2,1,", 0), 0u) << treaty.opened[0];
}

TEST_F(CommandActionsTest, EscortSwitchFollowsTheButtonsSelectedBit) {
    InterfaceState& ui = TheInterface();
    ui.targetCategories = 0;
    HapObject* toggle = Button(0x0AF);
    toggle->obState |= ObState::OBS_SELECTED;
    Click(toggle);
    EXPECT_EQ(ui.targetCategories & 0x80u, 0x80u);
    toggle->obState &= ~ObState::OBS_SELECTED;
    Click(toggle);
    EXPECT_EQ(ui.targetCategories & 0x80u, 0u);
    EXPECT_NE(ui.targetCategories & 0x40u, 0u) << "an edited selection keeps its edited mark";
}

// Every code of the family has its body in the game's own tables, in its handler.
TEST(ActionFamilyCodes, CommandsOfWarResearchAndEscort) {
    const ActionTables& game = TheActionTables();
    for (std::int32_t code : {0x08A, 0x08B, 0x0AF, 0x0CF, 0x0D7, 0x0D8, 0x0D9, 0x0DA, 0x0DE})
        EXPECT_NE(game.click.Find(code), nullptr) << code;
    for (std::int32_t code : {0x0A7})
        EXPECT_NE(game.change.Find(code), nullptr) << code;
}

}  // namespace
}  // namespace vt::test
