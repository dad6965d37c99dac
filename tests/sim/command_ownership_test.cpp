// Commands act on their own region's objects only: units, trade items and bonds, research projects
// and facility hexes named by another region are refused, the count alone moving, with one line at
// the minute. An accepted offer is checked alike on every machine before it is carried out. The map
// editor of a game on one machine acts on anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command_machines.h"
#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/temp_folder.h"
#include "recording_command_services.h"
#include "regions/offer_text.h"
#include "regions/research.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "regions/two_copy.h"
#include "screens/interface_state.h"
#include "sim/command_executor.h"
#include "support/finish_load_support.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/tech.h"

namespace vt {
namespace {

using test::Machine;
using test::MakeCommand;
using Calls = std::vector<std::string>;

constexpr std::uint8_t kSlot = 2;   // the issuing region, run by this machine
constexpr std::uint8_t kOther = 3;  // another region in play
constexpr std::uint8_t kThird = 1;
constexpr std::uint8_t kDefunct = 4;
constexpr std::uint32_t kOwnUnit = 0x02800001;
constexpr std::uint32_t kForeignUnit = 0x03800001;
constexpr int kTank = 120;

class OwnershipServices : public test::RecordingCommandServices {
public:
    std::uint32_t mode = kGameUiRunning;
    std::uint32_t InterfaceMode() override { return mode; }
};

// A single-player machine running region 2 on an 8 x 6 map with regions 1, 3 (in play) and 4
// (defunct). Hex (5, 3) is region 2's, (1, 1) region 3's, (2, 2) region 1's; one tank each for
// regions 2 and 3.
class CommandOwnershipTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine_ = std::make_unique<Machine>(kSlot);
        machine_->AddRegion(kThird, kRegionComputer);
        machine_->AddRegion(kSlot, kRegionHuman);
        machine_->AddRegion(kOther, kRegionComputer);
        machine_->AddRegion(kDefunct, kRegionDefunct);
        machine_->Use();
        machine_->MakeMap(8, 6);
        world().mapHeader.hexScale = 16;
        world().mapHeader.lengthFactor = 1.0f;
        HexAt(5, 3).ownerSlot = kSlot;
        HexAt(1, 1).ownerSlot = kOther;
        HexAt(2, 2).ownerSlot = kThird;
        world().unitClasses[kTank].speed = 30;
        own_ = AddUnit(kOwnUnit, kSlot);
        foreign_ = AddUnit(kForeignUnit, kOther);
        scope_ = std::make_unique<ScopedCommandServices>(services_);
        newsScope_ = std::make_unique<ScopedNewsServices>(services_);
        logFile_ = (folder_.path() / "log.txt").string();
        ASSERT_TRUE(OpenLog(logFile_.c_str(), LogOpenMode::kTruncate));
    }
    void TearDown() override {
        CloseLog();
        scope_.reset();
        machine_.reset();
    }

    World& world() { return machine_->world(); }
    Machine& machine() { return *machine_; }
    Hex& HexAt(int x, int y) { return world().hexes[y * world().mapHeader.width + x]; }

    Unit* AddUnit(std::uint32_t id, std::uint8_t owner) {
        Unit* unit = NewRecord<Unit>();
        unit->unitId = id;
        unit->ownerSlot = owner;
        unit->classId = kTank;
        unit->unitClass = kTank;
        unit->strength = 1.0f;
        unit->x = 5;
        unit->y = 3;
        world().units.PushBack(unit);
        return unit;
    }
    TradeItem* AddTradeItem(std::uint32_t id, std::uint8_t kind, std::uint8_t payer, std::uint8_t payee) {
        TradeItem* item = NewRecord<TradeItem>();
        item->itemId = id;
        item->kind = kind;
        item->payerSlot = payer;
        item->payeeSlot = payee;
        world().tradeItems.PushBack(item);
        return item;
    }

    GameCommand* Command(std::uint32_t code, std::vector<std::uint32_t> args, std::int16_t x = 5, std::int16_t y = 3) {
        GameCommand* command = MakeCommand(code, kSlot);
        command->sequence = 0x02000007;
        for (std::size_t i = 0; i < args.size(); ++i) command->args[i] = args[i];
        command->SetHex(x, y);
        return command;
    }

    // Both passes of a command, what they asked of the services, and what the log got.
    struct Outcome {
        Calls pending;
        Calls confirmed;
        std::string log;
    };
    Outcome Run(GameCommand* command) {
        Outcome out;
        services_.calls.clear();
        GameCommand::Execute(command, false);
        out.pending = services_.calls;
        services_.calls.clear();
        GameCommand::Execute(command, true);
        out.confirmed = services_.calls;
        services_.calls.clear();
        GameCommand::Destroy(command);
        out.log = TakeLog();
        EXPECT_EQ(PendingChangeCount(machine().RegionAt(kSlot)), 0);
        return out;
    }
    std::string TakeLog() {
        CloseLog();
        std::string text = test::ReadFile(logFile_);
        EXPECT_TRUE(OpenLog(logFile_.c_str(), LogOpenMode::kTruncate));
        return text;
    }
    // A refusal writes one line, at the minute.
    static void ExpectRefused(const Outcome& out, const char* reason) {
        EXPECT_TRUE(out.pending.empty());
        EXPECT_TRUE(out.confirmed.empty());
        EXPECT_EQ(std::count(out.log.begin(), out.log.end(), '\n'), 1) << out.log;
        EXPECT_NE(out.log.find(reason), std::string::npos) << out.log;
    }

    OwnershipServices services_;
    Unit* own_ = nullptr;
    Unit* foreign_ = nullptr;

private:
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<ScopedCommandServices> scope_;
    std::unique_ptr<ScopedNewsServices> newsScope_;
    test::TempFolder folder_;
    std::string logFile_;
};

// Orders with something in every field that the order commands clear.
void GiveBusyOrders(Unit& unit) {
    UnitOrder busy{};
    busy.destination = HexCoord::FromPacked(0x10001);
    busy.orderWord = 0x840100;
    busy.missionFlags = 0x1;
    busy.missionWord = 9;
    busy.missionTarget = 0x20002;
    busy.targetHex = 0x20002;
    busy.orderFlags = 0x3;
    busy.missionCount = 2;
    unit.pendingOrder = unit.confirmedOrder = busy;
}

std::vector<std::uint8_t> BytesOf(const Unit& unit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&unit);
    return {bytes, bytes + sizeof unit};
}

// Every command on a unit: another region's unit is left exactly as it was and nothing is asked of
// it; the region's own unit is acted on. A second unit (a target, a partner) may be anyone's.
TEST_F(CommandOwnershipTest, UnitCommandsActOnlyOnTheIssuersOwnUnits) {
    ScopedGameFloatingPointMode fpMode;
    struct Case {
        std::uint32_t code;
        std::vector<std::uint32_t> rest;  // the arguments after the unit id
    };
    const Case cases[] = {
        {CMD_ACTIVATE_UNIT, {}},
        {CMD_DISBAND_UNIT, {}},
        {CMD_CANCEL_UNIT_ORDERS, {}},
        {CMD_ADD_UNIT_ORDER_BITS, {0x10, 0x4}},
        {CMD_SET_UNIT_ORDER_FLAGS, {0x10, 1}},
        {CMD_SET_UNIT_DESTINATION, {}},
        {CMD_RESET_UNIT_SPEED, {}},
        {CMD_SET_UNIT_MISSION_TARGET, {}},
        {CMD_SET_UNIT_MISSION_PARAMETER, {kOwnUnit}},
        {CMD_SET_UNIT_TARGET, {kOwnUnit}},
        {CMD_CANCEL_UNIT_MOVE, {}},
        {CMD_CANCEL_UNIT_MISSION, {}},
        {CMD_SET_UNIT_TARGET_HEX, {}},
        {CMD_SET_UNIT_OPTION_BITS, {0x40, 1}},
        {CMD_SET_UNIT_OPTION_WORD, {0x5}},
        {CMD_SET_UNIT_OPTION, {6, 2}},
        {CMD_SET_UNIT_MISSION_COUNT, {3}},
        {CMD_ADD_UNIT_MISSION_COUNT, {2}},
        {CMD_SET_UNIT_MISSION_WORD, {77}},
        {CMD_SET_UNIT_OPTIONS, {0x5A5}},
        {CMD_SET_UNIT_MISSION, {12, kOwnUnit, 0x0103}},
        {CMD_SET_UNIT_TARGET_CATEGORIES, {0x1F}},
        {CMD_SET_UNIT_SPEED, {150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code);
        auto args = [&c](std::uint32_t unit) {
            std::vector<std::uint32_t> all{unit};
            all.insert(all.end(), c.rest.begin(), c.rest.end());
            return all;
        };
        GiveBusyOrders(*foreign_);
        GiveBusyOrders(*own_);
        const std::vector<std::uint8_t> before = BytesOf(*foreign_);
        ExpectRefused(Run(Command(c.code, args(kForeignUnit), 4, 2)), "unit 0x3800001 is slot 3's");
        EXPECT_TRUE(BytesOf(*foreign_) == before);

        const std::vector<std::uint8_t> ownBefore = BytesOf(*own_);
        const Outcome out = Run(Command(c.code, args(kOwnUnit), 4, 2));
        EXPECT_TRUE(!out.confirmed.empty() || BytesOf(*own_) != ownBefore);
        EXPECT_EQ(out.log, "");
        EXPECT_EQ(PendingOrderChangeCount(*own_), 0);
    }
    // The target of the region's own unit may be another region's.
    const Outcome target = Run(Command(CMD_SET_UNIT_TARGET, {kOwnUnit, kForeignUnit}));
    EXPECT_EQ(target.confirmed, Calls{"SetTargetUnit confirmed 0x2800001 0x3800001"});
    // An id that names no unit only counts, without a line; disbanding leaves it to the handler.
    EXPECT_EQ(Run(Command(CMD_SET_UNIT_SPEED, {0x3800099, 150})).log, "");
    EXPECT_EQ(Run(Command(CMD_DISBAND_UNIT, {0x3800099})).confirmed, Calls{"DisbandUnit region 2 0x3800099 -1"});
}

// The map editor of a game on one machine orders any unit and directs any facility; a network
// game never counts as the editor, so that every machine refuses alike.
TEST_F(CommandOwnershipTest, TheMapEditorActsOnAnythingButNeverInANetworkGame) {
    services_.mode = kGameUiMapEditor;
    EXPECT_EQ(Run(Command(CMD_SET_UNIT_MISSION_COUNT, {kForeignUnit, 3})).confirmed,
              Calls{"SetMissionCount confirmed 0x3800001 3"});
    EXPECT_EQ(Run(Command(CMD_SET_FACILITY_DESTINATION, {2, 0x10002}, 1, 1)).confirmed,
              Calls{"SetFacilityDestination confirmed hex 1,1 2 0x10002"});

    machine().JoinNetworkGame(true, 0, 1);
    ExpectRefused(Run(Command(CMD_SET_UNIT_MISSION_COUNT, {kForeignUnit, 3})), "unit 0x3800001 is slot 3's");
}

// A trade item ends at the word of its payer or its payee; a bond is repaid by the region that
// issued it (its payer). An id that names no bond still reaches the handler, which repays nothing,
// so that both passes reach it alike even when the line leaves the list meanwhile.
TEST_F(CommandOwnershipTest, TradeItemsEndAndBondsAreRepaidOnlyByTheirOwnRegions) {
    TradeItem* others = AddTradeItem(0x01800010, TradeItem::kContract, kThird, kOther);
    TradeItem* paid = AddTradeItem(0x02800011, TradeItem::kContract, kSlot, kOther);
    TradeItem* received = AddTradeItem(0x03800012, TradeItem::kContract, kOther, kSlot);
    AddTradeItem(0x03000013, TradeItem::kBond, kOther, 0);
    AddTradeItem(0x02000014, TradeItem::kBond, kSlot, 0);

    ExpectRefused(Run(Command(CMD_CANCEL_TRADE_ITEM, {0x01800010})), "trade item 0x1800010 is between slots 1 and 3");
    EXPECT_EQ(others->kind, TradeItem::kContract);
    EXPECT_EQ(Run(Command(CMD_CANCEL_TRADE_ITEM, {0x02800011})).log, "");
    EXPECT_EQ(paid->kind, TradeItem::kDead);
    Run(Command(CMD_CANCEL_TRADE_ITEM, {0x03800012}));
    EXPECT_EQ(received->kind, TradeItem::kDead);

    ExpectRefused(Run(Command(CMD_REPAY_BOND, {0x03000013})), "bond 0x3000013 is slot 3's");
    EXPECT_EQ(Run(Command(CMD_REPAY_BOND, {0x02000014})).confirmed, Calls{"RepayBond confirmed region 2 0x2000014"});
    const Outcome missing = Run(Command(CMD_REPAY_BOND, {0x02000099}));
    EXPECT_EQ(missing.pending, Calls{"RepayBond pending region 2 0x2000099"});
    EXPECT_EQ(missing.confirmed, Calls{"RepayBond confirmed region 2 0x2000099"});
}

// A project lives in the list of the slot its id's top byte names, and only that region changes it.
TEST_F(CommandOwnershipTest, ResearchProjectsAreChangedOnlyByTheRegionWhoseListHoldsThem) {
    for (std::uint8_t slot : {kSlot, kOther}) {
        ResearchProject* project = NewRecord<ResearchProject>();
        project->id = (std::uint32_t(slot) << 24) | 5;
        world().researchLists[slot].PushBack(project);
    }
    ExpectRefused(Run(Command(CMD_CANCEL_RESEARCH_PROJECT, {0x03000005})), "research project 0x3000005 is slot 3's");
    ExpectRefused(Run(Command(CMD_SET_RESEARCH_PROJECT_FLAGS, {0x03000005, 2, 1})),
                  "research project 0x3000005 is slot 3's");
    EXPECT_EQ(Run(Command(CMD_CANCEL_RESEARCH_PROJECT, {0x02000005})).confirmed,
              Calls{"CancelResearchProject confirmed region 2 0x2000005 1"});
    EXPECT_EQ(Run(Command(CMD_SET_RESEARCH_PROJECT_FLAGS, {0x02000005, 2, 1})).confirmed,
              Calls{"SetResearchProjectFlags confirmed 0x2000005 0x2 1"});
}

// The destination setter asks nothing of the hex's owner: the command does.
TEST_F(CommandOwnershipTest, FacilityDestinationsAreSetOnlyOnTheIssuersHexes) {
    ExpectRefused(Run(Command(CMD_SET_FACILITY_DESTINATION, {2, 0x10002}, 1, 1)), "facility hex 1,1 is slot 3's");
    ExpectRefused(Run(Command(CMD_SET_FACILITY_DESTINATION, {2, 0x10002}, 0, 0)), "facility hex 0,0 is slot 0's");
    EXPECT_EQ(Run(Command(CMD_SET_FACILITY_DESTINATION, {2, 0x10002}, 5, 3)).confirmed,
              Calls{"SetFacilityDestination confirmed hex 5,3 2 0x10002"});
}

// ---- Accepted offers ----

// The six lists of a half: treaties, trade lines, units, hexes, techs, designs; "" = empty.
using Lists = std::array<std::string, 6>;

// An offer from region 3 to region 2 as the writer lays it out, each list closed by "-1".
std::string Offer(const Lists& offered, const Lists& requested = {}) {
    std::string text = "DIPOFFER\n2, 3, 0, 3, 100, 200, 300, 0, 0\nITEMSOFFER\n";
    for (const std::string& list : offered) text += list + "-1\n";
    text += "ITEMSREQUEST\n";
    for (const std::string& list : requested) text += list + "-1\n";
    return text + "\"A fair deal\"\n";
}

class OfferCheckTest : public CommandOwnershipTest {
protected:
    void SetUp() override {
        CommandOwnershipTest::SetUp();
        for (int type : {3, 4}) StrSet(world().treatyTypes[type].name, "Treaty");
        world().simulation.techCount = 100;
        for (int index : {10, 11, 12}) world().techs[index].defined = 1;
        KnowTech(10, kOther);
        KnowTech(10, kSlot);
        KnowTech(11, kOther);
        for (int index : {200, 201, 202}) {
            UnitClass& design = world().unitClasses[index];
            StrSet(design.name, "Design");
            design.baseQuantity = 1;
            design.prerequisites[0] = 10;
        }
        world().unitClasses[201].prerequisites[1] = 12;  // a tech region 3 does not know
        for (int index : {200, 201}) world().unitClasses[index].knownBy.Add(kOther);
        AddTradeItem(0x03800012, TradeItem::kContract, kOther, kSlot);
        AddTradeItem(0x01800020, TradeItem::kContract, kThird, kDefunct);
        AddTradeItem(0x03800021, TradeItem::kDead, kOther, kSlot);
    }
    void KnowTech(int index, std::uint8_t slot) { world().techs[index].knownBy.Add(slot); }

    // Posts the acceptance of `text` (with its terminating NUL, as it is posted) from `proposer`:
    // the refusal's line, or "" when the offer was carried out.
    std::string Accept(const std::string& text, std::uint32_t proposer = kOther) {
        GameCommand* command = Command(CMD_EXECUTE_OFFER, {proposer});
        command->SetPayload(text.c_str(), std::uint32_t(text.size() + 1));
        const Outcome out = Run(command);
        EXPECT_TRUE(out.pending.empty());
        if (out.confirmed.empty()) {
            EXPECT_EQ(std::count(out.log.begin(), out.log.end(), '\n'), 1) << out.log;
            return out.log.empty() ? "refused without a line" : out.log;
        }
        EXPECT_EQ(out.confirmed.size(), 1u);
        EXPECT_EQ(out.confirmed[0].rfind("ExecuteOffer region 2 0x2000007 ", 0), 0u) << out.confirmed[0];
        EXPECT_EQ(out.log, "");
        return "";
    }
};

// Each case: the offer, and the part of the refusal's line it must produce ("" = carried out).
// Only what makes a text unsafe to read is refused here; whether each side can deliver its half
// is the dry run's question, answered on every machine with its codes and news.
TEST_F(OfferCheckTest, EveryItemMustBeReadableWithinItsTableAndCarryNoNegativeAmount) {
    struct Case {
        const char* what;
        std::string text;
        const char* refusal;
    };
    const Case cases[] = {
        {"empty halves", Offer({}), ""},
        {"treaty and cancellation", Offer({"3, 1\n4, 129\n"}, {"4, 1\n"}), ""},
        {"treaty type 0", Offer({"0, 1\n"}), "treaty type 0 outside 1..127"},
        {"treaty type 128", Offer({"128, 1\n"}), "treaty type 128 outside"},
        {"undefined treaty type", Offer({"5, 1\n"}), "treaty type 5 not defined"},
        {"treaty entry 2", Offer({"3, 2\n"}), "treaty type 3 with entry 2"},
        {"a '#' line is an item", Offer({"#include other\n"}), "treaty type 0 outside"},
        {"new money line", Offer({"", "0, 0, 3, 12, 0, 1000\n"}), ""},
        {"new product line", Offer({"", "1, 0, 3, 12, 10, 5\n"}), ""},
        {"negative amount", Offer({"", "0, 0, 0, 1, 0, -5\n"}), "trade line amount -5"},
        {"negative count", Offer({"", "0, 0, 3, -1, 0, 10\n"}), "trade line of -1 payments"},
        {"count beyond 16 bits", Offer({"", "0, 0, 3, 40000, 0, 10\n"}), "trade line of -25536 payments"},
        {"frequency 5", Offer({"", "0, 0, 5, 1, 0, 10\n"}), "trade line frequency 5"},
        {"product 11", Offer({"", "1, 0, 3, 12, 11, 5\n"}), "trade line of product 11"},
        {"the giver's contract", Offer({"", "0, 0x3800012, 3, 0, 0, 0\n"}), ""},
        {"the receiver gives up its side", Offer({}, {"", "0, 0x3800012, 3, 0, 0, 0\n"}), ""},
        {"a contract of others", Offer({"", "0, 0x1800020, 3, 0, 0, 0\n"}), ""},
        {"a dead contract", Offer({"", "0, 0x3800021, 3, 0, 0, 0\n"}), ""},
        {"no such contract", Offer({"", "0, 0x3800099, 3, 0, 0, 0\n"}), ""},
        {"the giver's unit", Offer({"", "", "0x3800001, 0\n"}, {"", "", "0x2800001, 1\n"}), ""},
        {"the receiver's unit offered", Offer({"", "", "0x2800001, 0\n"}), ""},
        {"no such unit", Offer({"", "", "0x3800099, 0\n"}), ""},
        {"negative quantity", Offer({"", "", "0x3800001, -2\n"}), "unit 0x3800001 in quantity -2"},
        {"the giver's and the receiver's hexes", Offer({"", "", "", "0, 1, 1\n1, 5, 3\n2, 9, 1\n"}), ""},
        {"a third region's hex", Offer({"", "", "", "0, 2, 2\n"}), ""},
        {"a hex off the map", Offer({"", "", "", "0, 1, 6\n"}), "hex 0x60001 off the map"},
        {"hex list 4", Offer({"", "", "", "4, 1, 1\n"}), "hex list 4"},
        {"an entry 0 ends its hex list", Offer({"", "", "", "0, 0, 0\n0, 2, 2\n1, 1, 1\n"}), ""},
        {"a known tech", Offer({"", "", "", "", "10\n11\n"}, {"", "", "", "", "10\n"}), ""},
        {"an unknown tech", Offer({"", "", "", "", "12\n"}), ""},
        {"a tech the receiver gives without knowing it", Offer({}, {"", "", "", "", "11\n"}), ""},
        {"an undefined tech", Offer({"", "", "", "", "13\n"}), ""},
        {"a tech beyond the table", Offer({"", "", "", "", "100\n"}), "tech 100 outside the table"},
        {"a negative tech", Offer({"", "", "", "", "-4\n"}), "tech -4 outside the table"},
        {"an entry 0 ends the techs", Offer({"", "", "", "", "0\n12\n"}), ""},
        {"a known design", Offer({"", "", "", "", "", "200\n"}), ""},
        {"a design needing an unknown tech", Offer({"", "", "", "", "", "201\n"}), ""},
        {"an unknown design", Offer({"", "", "", "", "", "202\n"}), ""},
        {"a design not in use", Offer({"", "", "", "", "", "203\n"}), ""},
        {"a design beyond the table", Offer({"", "", "", "", "", "22000\n"}), "design 22000 outside the table"},
        {"no DIPOFFER line", "ITEMSOFFER\n-1\n", "is no whole offer"},
        {"no requested half", Offer({}).substr(0, Offer({}).find("ITEMSREQUEST")), "is no whole offer"},
        {"a list left open", Offer({}).substr(0, Offer({}).rfind("-1\n")), "is no whole offer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string refusal = Accept(c.text);
        if (!*c.refusal) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find("refused: offer "), std::string::npos) << refusal;
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        }
    }
}

// The proposer is another region in play; the world organisation counts, and gives techs and
// designs it does not know itself.
TEST_F(OfferCheckTest, TheProposerIsAnotherRegionInPlay) {
    EXPECT_NE(Accept(Offer({}), kSlot).find("from slot 2, the accepting region itself"), std::string::npos);
    EXPECT_NE(Accept(Offer({}), kDefunct).find("from slot 4, no region in play"), std::string::npos);
    EXPECT_NE(Accept(Offer({}), 5).find("from slot 5, no region in play"), std::string::npos);
    EXPECT_NE(Accept(Offer({}), 0x102).find("from slot 258, no region in play"), std::string::npos);
    EXPECT_EQ(Accept(Offer({"", "", "", "", "12\n", "202\n"}), 0), "");
}

// The text is read within the payload's size and up to its first NUL: what lies beyond is not
// part of the offer, and every machine hands the handler the same text it checked.
TEST_F(OfferCheckTest, TheTextIsReadWithinItsPayloadOnly) {
    const std::string text = Offer({"3, 1\n"});
    GameCommand* cut = Command(CMD_EXECUTE_OFFER, {kOther});
    cut->SetPayload(text.data(), std::uint32_t(text.find("ITEMSREQUEST")));
    EXPECT_NE(Run(cut).log.find("is no whole offer"), std::string::npos);

    std::string withNul = text;
    withNul[text.find("ITEMSREQUEST")] = '\0';
    EXPECT_NE(Accept(withNul).find("is no whole offer"), std::string::npos);

    GameCommand* exact = Command(CMD_EXECUTE_OFFER, {kOther});
    exact->SetPayload(text.data(), std::uint32_t(text.size()));
    const Outcome out = Run(exact);
    ASSERT_EQ(out.confirmed.size(), 1u);
    EXPECT_NE(out.confirmed[0].find("\"A fair deal\""), std::string::npos);
}

// The reader takes every field as the writer puts it: header, treaty entries, trade lines with the
// payment as a decimal number, units by id, hexes packed, techs and designs; lines may end CR LF,
// a blank line inside a list reads as an item of zeros, and "-1" closes the unsigned lists too.
TEST(OfferTextTest, ReadsEveryFieldOfBothHalves) {
    const std::string text =
        "  DIPOFFER\r\n7, 9, 1, -3, 100, 200, 300, 4, 1\r\nITEMSOFFER\r\n3, 129\r\n-1\r\n"
        "1, 77, 3, 12, 6, 1234.6\r\n\r\n-1\r\n0x3800001, 5\r\n-1\r\n2, -1, 4\r\n-1\r\n10\r\n-1\r\n200\r\n-1\r\n"
        "ITEMSREQUEST\n-1\n-1\n4294967295\n-1\n11\n-1\n-1\n";
    OfferText offer;
    ASSERT_TRUE(ParseOfferText(text, offer));
    EXPECT_EQ(offer.receiverSlot, 7);
    EXPECT_EQ(offer.proposerSlot, 9);
    EXPECT_TRUE(offer.incoming);
    EXPECT_EQ(offer.state, -3);
    EXPECT_EQ(offer.sentDate, 100u);
    EXPECT_EQ(offer.sentMinute, 200u);
    EXPECT_EQ(offer.expiryDate, 300u);
    EXPECT_EQ(offer.reserved, 4u);
    EXPECT_TRUE(offer.atWarWhenSent);

    const OfferTextHalf& o = offer.offered;
    ASSERT_EQ(o.treaties.size(), 1u);
    EXPECT_EQ(o.treaties[0].index, 3);
    EXPECT_EQ(o.treaties[0].entry, 0x81);
    ASSERT_EQ(o.tradeLines.size(), 2u);
    EXPECT_TRUE(o.tradeLines[0].productLine);
    EXPECT_EQ(o.tradeLines[0].contractId, 77u);
    EXPECT_EQ(o.tradeLines[0].frequency, 3);
    EXPECT_EQ(o.tradeLines[0].count, 12);
    EXPECT_EQ(o.tradeLines[0].product, 6);
    EXPECT_EQ(o.tradeLines[0].payment, 1234.6f);
    EXPECT_FALSE(o.tradeLines[1].productLine);  // the blank line
    EXPECT_EQ(o.tradeLines[1].payment, 0.0f);
    ASSERT_EQ(o.units.size(), 1u);
    EXPECT_EQ(o.units[0].unitId, 0x3800001u);
    EXPECT_EQ(o.units[0].quantity, 5);
    ASSERT_EQ(o.hexes.size(), 1u);
    EXPECT_EQ(o.hexes[0].list, 2);
    EXPECT_EQ(o.hexes[0].packed, 0x4FFFFu);  // x -1 as 16 bits, y 4
    EXPECT_EQ(o.techs, std::vector<std::int32_t>{10});
    EXPECT_EQ(o.unitClasses, std::vector<std::int32_t>{200});

    const OfferTextHalf& r = offer.requested;
    EXPECT_TRUE(r.treaties.empty());
    EXPECT_TRUE(r.tradeLines.empty());
    EXPECT_TRUE(r.units.empty());
    EXPECT_EQ(r.techs, std::vector<std::int32_t>{11});
}

// ---- Build times at load ----

using BuildTimeLoadTest = test::FinishLoadTestBase;

// Facilities and links divide by their class's build time; a class without one builds in a day,
// and the load says so: one line per class, a few lines in all, and a line for an absent road or
// rail class.
TEST_F(BuildTimeLoadTest, ClassesWithoutABuildTimeAreNamedAtLoad) {
    for (int id = 30; id < 36; ++id) AddFacilityClass(id).buildTime = 0.0f;
    AddFacilityClass(36).buildTime = 2.0f;
    AddClass(37).buildTime = 0.0f;  // no facility: builds no site
    AddFacilityClass(21904).buildTime = 0.5f;
    CaptureLog();

    world().FinishLoad(0);

    const std::string log = LogText();
    EXPECT_NE(log.find("Unit class 21903 (road or rail) is missing"), std::string::npos) << log;
    EXPECT_EQ(log.find("21904"), std::string::npos) << log;
    for (int id = 30; id < 34; ++id)
        EXPECT_NE(log.find("Unit class " + std::to_string(id) + " (Class) has no build time"), std::string::npos)
            << log;
    EXPECT_EQ(log.find("Unit class 34"), std::string::npos) << log;
    EXPECT_NE(log.find("2 more unit classes have no build time"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unit class 36"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unit class 37"), std::string::npos) << log;
}

}  // namespace
}  // namespace vt
