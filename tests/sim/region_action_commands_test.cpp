// The region action commands: which action each code asks for, in which pass, with which
// arguments and which new-object id; the lookups the executor does itself; values out of their
// tables refused at the command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command_machines.h"
#include "platform/log.h"
#include "platform/temp_folder.h"
#include "recording_command_services.h"
#include "regions/research.h"
#include "regions/trade_item.h"
#include "regions/two_copy.h"
#include "sim/command_executor.h"
#include "sim/scenario_event.h"
#include "units/unit_class.h"

namespace vt {
namespace {

using test::Machine;
using test::MakeCommand;

constexpr std::uint8_t kSlot = 2;
constexpr std::uint32_t kSequence = 0x02000007;

std::uint32_t FloatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A single-player machine running region 2; regions 1 and 3 are other regions of the world.
class RegionActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine_ = std::make_unique<Machine>(kSlot);
        machine_->AddRegion(1, kRegionComputer);
        machine_->AddRegion(kSlot, kRegionHuman);
        machine_->AddRegion(3, kRegionComputer);
        machine_->simulation().regionCount = 3;
        machine_->Use();
        scope_ = std::make_unique<ScopedCommandServices>(services_);
        newsScope_ = std::make_unique<ScopedNewsServices>(services_);
    }
    void TearDown() override {
        scope_.reset();
        machine_.reset();
    }

    Machine& m() { return *machine_; }
    Region& region() { return m().RegionAt(kSlot); }

    GameCommand* Command(std::uint32_t code, std::initializer_list<std::uint32_t> args = {}) {
        GameCommand* command = MakeCommand(code, kSlot);
        command->sequence = kSequence;
        int i = 0;
        for (std::uint32_t a : args) command->args[i++] = a;
        return command;
    }

    // Both passes; what the actions were asked in each, and the region's count after each.
    struct Passes {
        std::vector<std::string> pending;
        std::vector<std::string> confirmed;
        std::int16_t countAfterPending;
        std::int16_t countAfterConfirmed;
    };
    Passes Run(GameCommand* command) {
        Passes p;
        services_.calls.clear();
        GameCommand::Execute(command, false);
        p.pending = services_.calls;
        p.countAfterPending = PendingChangeCount(region());
        services_.calls.clear();
        GameCommand::Execute(command, true);
        p.confirmed = services_.calls;
        p.countAfterConfirmed = PendingChangeCount(region());
        services_.calls.clear();
        GameCommand::Destroy(command);
        return p;
    }

    test::RecordingCommandServices services_;

private:
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<ScopedCommandServices> scope_;
    std::unique_ptr<ScopedNewsServices> newsScope_;
};

using Calls = std::vector<std::string>;

// Every action row: the arguments as the command carries them, and the call in each pass. Handlers
// that take the pass are called in both; the others in the confirmed pass only. Creating commands
// hand on the command's sequence as the new object's id.
TEST_F(RegionActionTest, EachCodeCallsItsActionWithThePassArgumentsAndSequence) {
    struct Case {
        std::uint32_t code;
        std::vector<std::uint32_t> args;
        const char* pending;    // "" = not called
        const char* confirmed;
    };
    const std::uint32_t minus5 = std::uint32_t(-5);
    const Case cases[] = {
        {CMD_ISSUE_BOND, {12}, "IssueBond pending region 2 0x2000007 12", "IssueBond confirmed region 2 0x2000007 12"},
        {CMD_REPAY_BOND, {0x3800001}, "RepayBond pending region 2 0x3800001", "RepayBond confirmed region 2 0x3800001"},
        {CMD_SET_GOVERNMENT_TYPE, {4}, "SetGovernmentType pending region 2 4",
         "SetGovernmentType confirmed region 2 4"},
        {CMD_MOVE_CAPITAL, {9}, "MoveCapital pending region 2 0x30005 0", "MoveCapital confirmed region 2 0x30005 0"},
        {CMD_SET_WORLD_ORGANISATION_MEMBER, {1}, "SetWorldOrganisationMember pending region 2 1",
         "SetWorldOrganisationMember confirmed region 2 1"},
        {CMD_DECLARE_WAR, {3, 7, 7}, "DeclareWar pending region 2 3 0 0", "DeclareWar confirmed region 2 3 0 0"},
        {CMD_SURRENDER, {3, 7}, "SurrenderTo pending region 2 3 0 0 0 0", "SurrenderTo confirmed region 2 3 0 0 0 0"},
        {CMD_CANCEL_TREATY, {3, 5, 1}, "CancelTreaty pending region 2 3 5 1", "CancelTreaty confirmed region 2 3 5 1"},
        {CMD_CANCEL_ALL_TREATIES, {3, 1, 246}, "CancelAllTreatiesWith pending region 2 3 1 246",
         "CancelAllTreatiesWith confirmed region 2 3 1 246"},
        {CMD_CANCEL_TRADE_WITH, {3, 9}, "CancelTradeItemsWith pending region 2 3",
         "CancelTradeItemsWith confirmed region 2 3"},
        {CMD_MOBILIZE_FOR_WAR, {3}, "MobilizeForWar pending region 2 0", "MobilizeForWar confirmed region 2 0"},
        {CMD_SHIFT_RELATIONS, {1, 3, minus5}, "ShiftRelations pending region 2 1 3 -5",
         "ShiftRelations confirmed region 2 1 3 -5"},
        {CMD_SPAWN_CLAIMANT_UNIT, {3}, "SpawnClaimantUnitAtHex pending region 2 0x30005 3",
         "SpawnClaimantUnitAtHex confirmed region 2 0x30005 3"},
        {CMD_CREATE_UNIT, {120, FloatBits(2.5f), 5}, "CreateUnit pending region 2 0x2000007 120 2.5 0x30005 5",
         "CreateUnit confirmed region 2 0x2000007 120 2.5 0x30005 5"},
        {CMD_CREATE_UNITS, {120, 4, 5}, "CreateUnitWithCount pending region 2 0x2000007 120 4 5",
         "CreateUnitWithCount confirmed region 2 0x2000007 120 4 5"},
        {CMD_DISBAND_UNIT, {0x2800009}, "", "DisbandUnit region 2 0x2800009 -1"},
        {CMD_ADD_RESEARCH_PROJECT, {1, 17, 3}, "AddResearchProject pending region 2 0x2000007 1 17 3",
         "AddResearchProject confirmed region 2 0x2000007 1 17 3"},
        {CMD_ADD_RESEARCH_PROJECT, {2, 120, 0}, "AddResearchProject pending region 2 0x2000007 2 120 0",
         "AddResearchProject confirmed region 2 0x2000007 2 120 0"},
        // The fourth word: the research days a scenario's catch-up gives the project.
        {CMD_ADD_RESEARCH_PROJECT, {1, 17, 0, FloatBits(600.0f)},
         "AddResearchProject pending region 2 0x2000007 1 17 0 600",
         "AddResearchProject confirmed region 2 0x2000007 1 17 0 600"},
        {CMD_CANCEL_RESEARCH_PROJECT, {0x2000003}, "CancelResearchProject pending region 2 0x2000003 1",
         "CancelResearchProject confirmed region 2 0x2000003 1"},
    };
    m().world().unitClasses[120].baseQuantity = 1;  // a class in use
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code);
        GameCommand* command = Command(c.code);
        for (std::size_t i = 0; i < c.args.size(); ++i) command->args[i] = c.args[i];
        command->SetHex(5, 3);
        const Passes p = Run(command);
        EXPECT_EQ(p.pending, *c.pending ? Calls{c.pending} : Calls{});
        EXPECT_EQ(p.confirmed, Calls{c.confirmed});
        EXPECT_EQ(p.countAfterPending, 1);
        EXPECT_EQ(p.countAfterConfirmed, 0);
    }
}

// The offer travels as text in the command: nothing at posting, the same text on every machine at
// the minute.
TEST_F(RegionActionTest, ExecuteOfferOnlyCountsWhenPostedAndCarriesOutTheCarriedText) {
    GameCommand* command = Command(CMD_EXECUTE_OFFER, {3});
    const char text[] = "DIPOFFER\n2, 3, 0, 3, 0, 0, 0, 0, 0\nITEMSOFFER\n-1\n-1\n-1\n-1\n-1\n-1\n"
                        "ITEMSREQUEST\n-1\n-1\n-1\n-1\n-1\n-1\n\"\"\n";
    command->SetPayload(text, sizeof text - 1);
    const Passes p = Run(command);
    EXPECT_TRUE(p.pending.empty());
    EXPECT_EQ(p.countAfterPending, 1);
    EXPECT_EQ(p.confirmed, Calls{"ExecuteOffer region 2 0x2000007 3 \"" + std::string(text) + "\" 0"});
    EXPECT_EQ(p.countAfterConfirmed, 0);
}

// Government types index the factor table (rows 0..7, 0 withdrawing a request); unit classes the
// class table; research items the tech table (kind 1) or the class table (kind 2). A value outside
// its table changes nothing but the count, and is logged once, at the minute.
TEST_F(RegionActionTest, ValuesOutsideTheirTablesAreRefusedAtTheCommand) {
    const std::uint32_t classes = std::uint32_t(m().world().simulation.unitClassCount);
    const std::uint32_t techs = std::uint32_t(m().world().simulation.techCount);
    ASSERT_EQ(classes, 22000u);
    ASSERT_EQ(techs, 2048u);
    struct Case {
        std::uint32_t code;
        std::vector<std::uint32_t> args;
        bool accepted;
    };
    const Case cases[] = {
        {CMD_SET_GOVERNMENT_TYPE, {0}, true},
        {CMD_SET_GOVERNMENT_TYPE, {7}, true},
        {CMD_SET_GOVERNMENT_TYPE, {8}, false},
        {CMD_SET_GOVERNMENT_TYPE, {0xFFFFFFFF}, false},
        {CMD_CREATE_UNIT, {classes - 1, FloatBits(1.0f)}, true},
        {CMD_CREATE_UNIT, {classes - 1, FloatBits(0.0f)}, true},
        {CMD_CREATE_UNIT, {classes, FloatBits(1.0f)}, false},
        // Class 0 is the regions' anchor units only; a class not in use is not ordered; a size
        // must be a number and not negative.
        {CMD_CREATE_UNIT, {0, FloatBits(1.0f)}, false},
        {CMD_CREATE_UNIT, {5, FloatBits(1.0f)}, false},
        {CMD_CREATE_UNIT, {classes - 1, FloatBits(-1.0f)}, false},
        {CMD_CREATE_UNIT, {classes - 1, 0x7FC00000}, false},
        {CMD_CREATE_UNIT, {classes - 1, 0x7F800000}, false},
        {CMD_CREATE_UNITS, {classes - 1, 2}, true},
        {CMD_CREATE_UNITS, {classes - 1, std::uint32_t(-2)}, false},
        {CMD_CREATE_UNITS, {0, 2}, false},
        {CMD_CREATE_UNITS, {0x80000000, 2}, false},
        {CMD_ADD_RESEARCH_PROJECT, {1, techs - 1}, true},
        {CMD_ADD_RESEARCH_PROJECT, {1, techs}, false},
        {CMD_ADD_RESEARCH_PROJECT, {2, classes - 1}, true},
        {CMD_ADD_RESEARCH_PROJECT, {2, classes}, false},
        {CMD_ADD_RESEARCH_PROJECT, {0, 5}, false},
        {CMD_ADD_RESEARCH_PROJECT, {3, 5}, false},
    };
    m().world().unitClasses[classes - 1].baseQuantity = 1;  // in use; class 5 is not
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code << " args " << std::dec << c.args[0]);
        const std::string logFile = (folder.path() / "log.txt").string();
        ASSERT_TRUE(OpenLog(logFile.c_str(), LogOpenMode::kTruncate));
        GameCommand* command = Command(c.code);
        for (std::size_t i = 0; i < c.args.size(); ++i) command->args[i] = c.args[i];
        const Passes p = Run(command);
        CloseLog();
        const std::string log = test::ReadFile(logFile);
        EXPECT_EQ(p.pending.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(p.confirmed.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(p.countAfterPending, 1);
        EXPECT_EQ(p.countAfterConfirmed, 0);
        if (c.accepted) {
            EXPECT_EQ(log, "");
        } else {
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
            EXPECT_NE(log.find("refused"), std::string::npos) << log;
        }
    }
}

// Project flags: the project found by id gets the bits in the pass's flag word; a missing project
// does nothing. Id 0 of this command and of the trade item cancellation only forgets the cached
// lookup, so that the next lookup walks its list again.
TEST_F(RegionActionTest, ProjectFlagsReachTheFoundProjectAndIdZeroForgetsTheCachedLookups) {
    ResearchProject* project = NewRecord<ResearchProject>();
    project->id = 0x02000003;
    m().world().researchLists[kSlot].PushBack(project);

    const Passes found = Run(Command(CMD_SET_RESEARCH_PROJECT_FLAGS, {0x02000003, 0x80000002, 0}));
    EXPECT_EQ(found.pending, Calls{"SetResearchProjectFlags pending 0x2000003 0x80000002 0"});
    EXPECT_EQ(found.confirmed, Calls{"SetResearchProjectFlags confirmed 0x2000003 0x80000002 0"});
    EXPECT_EQ(m().world().lastResearchProject, project);

    const Passes missing = Run(Command(CMD_SET_RESEARCH_PROJECT_FLAGS, {0x02000004, 1, 1}));
    EXPECT_TRUE(missing.pending.empty());
    EXPECT_TRUE(missing.confirmed.empty());

    // The cache names the project; id 0 forgets it and calls nothing.
    m().world().FindResearchProject(0x02000003);
    ASSERT_EQ(m().world().lastResearchProject, project);
    const Passes cleared = Run(Command(CMD_SET_RESEARCH_PROJECT_FLAGS, {0, 1, 1}));
    EXPECT_TRUE(cleared.pending.empty());
    EXPECT_TRUE(cleared.confirmed.empty());
    EXPECT_EQ(m().world().lastResearchProject, nullptr);
    EXPECT_EQ(cleared.countAfterPending, 1);
    EXPECT_EQ(cleared.countAfterConfirmed, 0);

    // The same for a cached trade item, in the pending pass alone too.
    TradeItem* item = NewRecord<TradeItem>();
    item->itemId = 0x03800001;
    item->kind = 1;
    m().world().tradeItems.PushBack(item);
    ASSERT_EQ(m().world().FindTradeItemById(0x03800001), item);
    GameCommand* forget = Command(CMD_CANCEL_TRADE_ITEM, {0});
    GameCommand::Execute(forget, false);
    EXPECT_EQ(m().world().lastFoundTradeItem.load(), nullptr);
    EXPECT_EQ(item->kind, 1);
    GameCommand::Destroy(forget);

    // A cancellation of an unknown item changes no item.
    Run(Command(CMD_CANCEL_TRADE_ITEM, {0x03800002}));
    EXPECT_EQ(item->kind, 1);
}

// Only bit 0 of the value counts, only at the minute, and only the fired bit of the event's flags
// changes; an unknown id changes nothing.
TEST_F(RegionActionTest, ScenarioEventFlagSetsTheFiredBitFromBitZeroAtTheMinute) {
    auto addEvent = [this](std::uint32_t id, std::uint32_t flags) {
        ScenarioEvent* event = NewRecord<ScenarioEvent>();
        event->eventId = id;
        event->eventFlags = flags;
        m().world().scenarioEvents.PushBack(ScenarioEventNode::MakeFor(event));
        return event;
    };
    ScenarioEvent* other = addEvent(40, 0x5);
    ScenarioEvent* event = addEvent(41, ScenarioEvent::fired | 0x5);

    struct Case {
        std::uint32_t id;
        std::uint32_t value;
        std::uint32_t flagsAfterPending;
        std::uint32_t flagsAfterConfirmed;
    };
    const Case cases[] = {
        {41, 2, 0x80000005, 0x00000005},           // bit 0 clear: cleared, whatever the other bits
        {41, 3, 0x00000005, 0x80000005},           // bit 0 set
        {41, 0xFFFFFFFE, 0x80000005, 0x00000005},
        {42, 1, 0x00000005, 0x00000005},           // no such event
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " value " << c.value);
        GameCommand* command = Command(CMD_SET_SCENARIO_EVENT_FLAG, {c.id, c.value});
        GameCommand::Execute(command, false);
        EXPECT_EQ(event->eventFlags, c.flagsAfterPending);
        GameCommand::Execute(command, true);
        EXPECT_EQ(event->eventFlags, c.flagsAfterConfirmed);
        EXPECT_EQ(other->eventFlags, 0x5u);
        EXPECT_EQ(PendingChangeCount(region()), 0);
        GameCommand::Destroy(command);
    }
    EXPECT_EQ(FindScenarioEventById(40), other);
    EXPECT_EQ(FindScenarioEventById(99), nullptr);
}

}  // namespace
}  // namespace vt
