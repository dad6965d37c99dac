// The region commands of diplomacy, bonds and government on one machine: what each does, and
// that its two passes leave every region's change count where it was, with the pending copy
// following the confirmed one, also when the copies differed at posting.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command_machines.h"
#include "platform/fp_mode.h"
#include "regions/budget.h"
#include "regions/region_state.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "regions/two_copy.h"
#include "sim/diplomacy.h"
#include "sim/region_lifecycle.h"
#include "sim/trade_items.h"
#include "sim/world_hash.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "units/unit_class.h"
#include "units/unit_handle.h"
#include "units/unit_order.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/world.h"
#include "support/area_news.h"

namespace vt {
namespace {

using test::Machine;
using test::MakeCommand;

// Slot of the region that issues the commands, and of the machine under test. SetUp makes it the
// one human region; slots 2 and 3 are computer regions.
constexpr std::uint8_t kSlot = 1;
constexpr std::uint32_t kPlain = 20;
constexpr int kWidth = 4;
// Hex indices run row by row as y * kWidth + x, so x 1, y 1 on a map of width 4 is 1 * 4 + 1 = 5.
// A change of kWidth has to be carried into both city constants.
constexpr int kCityHex = 5;  // x 1, y 1
// A packed hex keeps x in the low 16 bits and y in the high 16, here 1 + 65536 = 65537. It must
// name the same hex as kCityHex, because the tests change the hex by index but move the capital by
// packed value.
constexpr std::uint32_t kCityPacked = 1u | 1u << 16;
constexpr int kOtherCityHex = 10;  // x 2, y 2
constexpr std::uint32_t kOtherCityPacked = 2u | 2u << 16;

// News and the world DEFCON go nowhere; no region posts an answer.
class QuietDiplomacy : public DiplomacyServices, public AreaNews {
public:
    // Keeps just the news id, in order of posting. Tests compare the whole list, so a message
    // posted in both passes, or by a refused command, shows up as an extra entry.
    void PostedToAll(Region&, std::uint32_t, std::uint32_t, std::uint32_t id, std::uint32_t, std::uint32_t,
                     std::uint32_t, std::uint32_t, std::uint32_t) override {
        newsToAll.push_back(id);
    }
    void UpdateWorldDefcon(std::int32_t) override {}
    // With no region run here, a declaration of war draws no posted answer, and the counts checked
    // below come from the issued command alone.
    bool RunsHere(std::uint8_t) override { return false; }
    void PostDeclareWar(std::uint8_t, std::uint8_t) override {}
    bool InRunningGame() override { return true; }
    void BuildClaimantUnit(Region&, std::uint32_t, std::uint32_t) override {}
    std::vector<std::uint32_t> newsToAll;
};

// 31 January 2012.
GameDate StartDate() {
    GameDate date{};
    date.year = 2012;
    date.month = 1;
    date.day = 31;
    // Derives dayNumber from the year, month and day set above. The simulation date and a bond's
    // maturity are compared as day numbers, so the three fields alone are not enough.
    date.ComputeDayNumber();
    return date;
}

// The members are public because the table of cases holds functions that reach them through a
// DiplomacyCommandsTest reference; protected access through the base type would not compile inside
// a derived test. SetUp and TearDown are also called by hand, to give a new world to each row of a
// table.
class DiplomacyCommandsTest : public ::testing::Test {
public:
    void SetUp() override {
        // Assigning a new machine destroys the previous one, so a test may call SetUp again
        // without TearDown. References and pointers into the old world are dead afterwards and
        // must be fetched anew.
        machine_ = std::make_unique<Machine>(kSlot);
        m().Use();
        m().MakeMap(kWidth, kWidth);
        for (int slot = 1; slot <= 3; ++slot) {
            Region* r = m().AddRegion(std::uint8_t(slot), slot == kSlot ? kRegionHuman : kRegionComputer);
            r->regionId = std::uint16_t(100 + slot);
            // Mid-range starting values, so that a loss of opinion can be seen as well as a gain.
            r->worldintegrity = r->worldRelations = 0.5f;
            r->creditrating = 1.0f;
            m().world().activeRegions.Add(slot);
        }
        m().simulation().regionCount = 3;
        m().simulation().currentDate = StartDate().dayNumber;
        TreatyType& plain = m().world().treatyTypes[kPlain];
        plain.name = StrDup("plain");
        plain.weight = 1.0f;
        World& w = m().world();
        // Both cities start out urban and owned by the issuing region, the two conditions for
        // moving a capital. Tests take one condition away at a time.
        for (int hex : {kCityHex, kOtherCityHex}) {
            w.hexes[hex].ownerSlot = kSlot;
            w.hexes[hex].hexFlags |= Hex::kUrban;
        }
    }
    void TearDown() override {
        // The cities placed by PlaceCity are deleted here by the fixture, while the world they
        // stand in still exists.
        for (Unit* unit : units_) DeleteRecord(unit);
        machine_.reset();
    }

    Machine& m() { return *machine_; }
    Region& R(int slot) { return m().RegionAt(std::uint8_t(slot)); }
    // Compares the raw bytes of the two states, so one differing field anywhere in RegionState
    // fails the check, including fields that no test names.
    static bool CopiesAgree(const Region& r) {
        return std::memcmp(&r.pendingState, &r.confirmedState, sizeof(RegionState)) == 0;
    }

    // Both passes of a command of region 1, in the game's floating-point mode; `between` runs
    // after the pending pass (the world may change before the command executes).
    void Execute(std::uint32_t code, const std::vector<std::uint32_t>& args, std::uint32_t position = 0,
                 const std::function<void()>& between = {}) {
        // The mode and both service scopes last until the end of this function. Figures that a
        // test compares exactly with a command's result, such as the bond limit, have to be worked
        // out in the same mode.
        ScopedGameFloatingPointMode fp;
        ScopedDiplomacyServices scoped(services_);
        ScopedNewsServices news(services_);
        GameCommand* command = MakeCommand(code, kSlot);
        // The sequence becomes the id of a bond that the command issues. It is the same on each
        // call, which lets a test issue the same bond twice and expect the second to be refused.
        command->sequence = 0x01000005;
        command->position = position;
        int i = 0;
        for (std::uint32_t a : args) command->args[i++] = a;
        // The flag selects the pass: false works on the pending copy, true is the confirmed
        // execution at the minute. One command object serves both, so they see the same arguments,
        // position and sequence.
        GameCommand::Execute(command, false);
        if (between) between();
        GameCommand::Execute(command, true);
        GameCommand::Destroy(command);
    }

    // Puts a city facility of the issuing region on a hex with the given class. The unit is
    // entered in units_ at once, which hands its deletion to TearDown.
    Unit* PlaceCity(int hex, std::uint32_t classId) {
        Unit* unit = NewRecord<Unit>();
        units_.push_back(unit);
        unit->classId = std::uint16_t(classId);
        unit->unitClass = classId;
        unit->unitFlags = kUnitFacility;
        unit->facilitySlot = 6;
        unit->ownerSlot = kSlot;
        unit->x = std::int16_t(hex % kWidth);
        unit->y = std::int16_t(hex / kWidth);
        // The unit is already in the list, so ids start at 1 and differ from each other.
        unit->unitId = std::uint32_t(units_.size());
        Ref<Unit>& head = m().world().hexUnitHeads[hex];
        // The old head has to be saved as the new unit's successor before the head is replaced, or
        // the units already on the hex would drop out of the chain. The facility mark is updated
        // last, when the chain holds the new unit.
        unit->nextOnHex = UnitHandle::Of(head.get());
        head = unit;
        UpdateFacilityMark(m().world(), hex);
        return unit;
    }

    QuietDiplomacy services_;
    std::vector<Unit*> units_;

private:
    std::unique_ptr<Machine> machine_;
};

// ---- Counts ----

TEST_F(DiplomacyCommandsTest, EveryCommandLeavesTheCountsWhereTheyWere) {
    // One row of the table: `before` sets up differences between the copies after they were
    // settled, and `between` changes the world after the pending pass and before the confirmed
    // one.
    struct Case {
        const char* name;
        std::uint32_t code;
        std::vector<std::uint32_t> args;
        std::uint32_t position;
        std::function<void(DiplomacyCommandsTest&)> before;
        std::function<void(DiplomacyCommandsTest&)> between;
    };
    const auto none = [](DiplomacyCommandsTest&) {};
    // Besides the ordinary commands, the rows hold ones that must do nothing yet still balance
    // their count: slots 77 and 200 have no region, treaty type 300 is beyond the table, y 90 is
    // off a map 4 high, 0xFFFFFFF4 is a term of -12, and no bond has the id to be repaid. An early
    // return that counted in one pass only would show here.
    const std::vector<Case> cases = {
        {"cancel a treaty only the pending copy holds", CMD_CANCEL_TREATY, {2, kPlain, 0}, 0,
         [](DiplomacyCommandsTest& t) { t.R(1).pendingState.treatySets[kPlain].Add(2); }, none},
        {"cancel a treaty held", CMD_CANCEL_TREATY, {2, kPlain, 0}, 0,
         [](DiplomacyCommandsTest& t) {
             // The treaty goes into both copies, so this row starts from a settled state, unlike
             // the row above, where only the pending copy holds it.
             t.R(1).pendingState.treatySets[kPlain].Add(2);
             t.R(1).confirmedState.treatySets[kPlain].Add(2);
         },
         none},
        {"cancel a treaty of a type beyond the table", CMD_CANCEL_TREATY, {2, 300, 0}, 0, none, none},
        {"cancel all with a region only the confirmed copy ties", CMD_CANCEL_ALL_TREATIES, {3, 0, 0}, 0,
         [](DiplomacyCommandsTest& t) { t.R(1).confirmedState.treatySets[kPlain].Add(3); }, none},
        {"cancel trade", CMD_CANCEL_TRADE_WITH, {2}, 0, none, none},
        {"cancel trade with no region", CMD_CANCEL_TRADE_WITH, {77}, 0, none, none},
        {"declare war", CMD_DECLARE_WAR, {2}, 0, none, none},
        {"declare war on a slot without a region", CMD_DECLARE_WAR, {200}, 0, none, none},
        {"declare war already declared in the pending copy only", CMD_DECLARE_WAR, {3}, 0,
         [](DiplomacyCommandsTest& t) { t.R(1).pendingState.atWarSet.Add(3); }, none},
        {"move the capital", CMD_MOVE_CAPITAL, {}, kCityPacked, none, none},
        {"move the capital to a city lost before the minute", CMD_MOVE_CAPITAL, {}, kCityPacked, none,
         [](DiplomacyCommandsTest& t) { t.m().world().hexes[kCityHex].ownerSlot = 2; }},
        {"move the capital off the map", CMD_MOVE_CAPITAL, {}, 1u | 90u << 16, none, none},
        {"issue a bond", CMD_ISSUE_BOND, {12}, 0, none, none},
        {"issue a bond of a negative term", CMD_ISSUE_BOND, {0xFFFFFFF4u}, 0, none, none},
        {"repay a bond that does not exist", CMD_REPAY_BOND, {0x01000099}, 0, none, none},
        {"government type", CMD_SET_GOVERNMENT_TYPE, {2}, 0, none, none},
        {"join the world organisation", CMD_SET_WORLD_ORGANISATION_MEMBER, {1}, 0, none, none},
        {"relation gesture", CMD_SHIFT_RELATIONS, {2, 3, 10}, 0, none, none},
        {"claimant", CMD_SPAWN_CLAIMANT_UNIT, {2}, kCityPacked, none, none},
    };
    for (const Case& c : cases) {
        // A count of 1 stands for another command still under way. The tested command must return
        // the count to 1, not to 0, so a pass that simply cleared the count would fail.
        for (const std::int16_t outstanding : {std::int16_t(0), std::int16_t(1)}) {
            SCOPED_TRACE(std::string(c.name) + (outstanding ? ", another change outstanding" : ""));
            SetUp();
            // Settling has to come before the row's own preparation, since it would otherwise wipe
            // out the difference between the copies that the row is about.
            SettlePendingState(R(1));
            c.before(*this);
            R(1).pendingChangeCount = std::uint16_t(outstanding);
            Execute(c.code, c.args, c.position, [&] { c.between(*this); });
            EXPECT_EQ(PendingChangeCount(R(1)), outstanding);
            // Only a count of 0 promises equal copies. While another change is outstanding the
            // pending copy may rightly run ahead, so it is not compared.
            if (!outstanding) {
                EXPECT_TRUE(CopiesAgree(R(1)));
            }
            // The targets of the commands are checked too: a war, a gesture or a cancelled treaty
            // must not leave a count or a difference behind in the other region.
            for (int slot : {2, 3}) {
                EXPECT_EQ(PendingChangeCount(R(slot)), 0) << slot;
                EXPECT_TRUE(CopiesAgree(R(slot))) << slot;
            }
            TearDown();
        }
    }
    // The loop has torn its last machine down, so the fixture is built once more for the
    // framework's own TearDown.
    SetUp();
}

// ---- Bonds and trade ----

TEST_F(DiplomacyCommandsTest, ABondOfThirtyMonths) {
    Region& r = R(1);
    r.gdp = 1.0e10f;
    r.bondSerial = 4;
    float limit = 0.0f;
    {
        // The limit is taken before the bond is issued, because the issue changes treasury and
        // debt, and in the game's floating-point mode, so that the exact comparisons below hold.
        ScopedGameFloatingPointMode fp;
        limit = GetBondLimit(r);
    }
    ASSERT_GT(limit, 0.0f);
    Execute(CMD_ISSUE_BOND, {30});
    // A single entry although both passes ran: the news is posted in one pass only.
    EXPECT_EQ(services_.newsToAll, std::vector<std::uint32_t>{323});
    TradeItem* bond = m().world().FindTradeItemById(0x01000005);
    ASSERT_NE(bond, nullptr);
    EXPECT_EQ(bond->kind, TradeItem::kBond);
    // Whole years only: 30 months / 12 = 2, and the other 6 months do not show in this field. The
    // maturity date below keeps them.
    EXPECT_EQ(bond->termYears, 2);
    EXPECT_EQ(bond->frequency, 3);
    // Day of the month of the issue, 31 from StartDate.
    EXPECT_EQ(bond->scheduleDay, 31);
    EXPECT_EQ(bond->serial, 4);
    EXPECT_EQ(r.bondSerial, 5);
    GameDate maturity = StartDate();
    // 31 January 2012 plus 30 months falls in July 2014, which also has 31 days, so the day of the
    // month needs no shortening.
    maturity.AddMonths(30);
    EXPECT_EQ(bond->maturityDate, maturity.dayNumber);
    EXPECT_EQ(bond->payerSlot, kSlot);
    // The bond is issued for the full limit, and the same sum goes into the treasury and onto the
    // debt, which both start at 0.
    EXPECT_EQ(bond->amount, limit);
    EXPECT_EQ(r.treasury, limit);
    EXPECT_EQ(r.loanDebt, limit);

    // The same id makes no second bond.
    Execute(CMD_ISSUE_BOND, {30});
    EXPECT_EQ(m().world().tradeItems.Count(), 1);
    EXPECT_EQ(r.treasury, limit);
}

// The bond is for 1000. A treasury of 999 leaves everything as it was, while exactly 1000 is
// enough. A debt of 600 stops at 0 instead of going to -400. Credit of 1.49 grows by one percent
// to about 1.505, past the limit of 1.5, which only decides whether it grows; 1.5 itself stays.
TEST_F(DiplomacyCommandsTest, RepayingNeedsTheWholeAmountAndImprovesCreditBelowOneAndAHalf) {
    struct Case {
        float treasury;
        float debt;
        float credit;
        bool repaid;
        float treasuryAfter;
        float debtAfter;
        float creditAfter;
    };
    for (const Case c : {Case{999.0f, 5000.0f, 1.0f, false, 999.0f, 5000.0f, 1.0f},
                         Case{1000.0f, 5000.0f, 1.49f, true, 0.0f, 4000.0f, 1.49f * 1.01f},
                         Case{1000.0f, 600.0f, 1.5f, true, 0.0f, 0.0f, 1.5f}}) {
        SCOPED_TRACE(c.treasury);
        SetUp();
        Region& r = R(1);
        r.treasury = c.treasury;
        r.loanDebt = c.debt;
        r.creditrating = c.credit;
        TradeItem* bond = NewRecord<TradeItem>();
        bond->kind = TradeItem::kBond;
        bond->payerSlot = kSlot;
        bond->amount = 1000.0f;
        bond->itemId = 0x01000001;
        m().world().tradeItems.PushBack(bond);
        Execute(CMD_REPAY_BOND, {0x01000001});
        EXPECT_EQ(r.treasury, c.treasuryAfter);
        EXPECT_EQ(r.loanDebt, c.debtAfter);
        EXPECT_EQ(r.creditrating, c.creditAfter);
        // A repaid bond is marked dead and stays in the list, which is why the pointer can still
        // be read here.
        EXPECT_EQ(bond->kind, c.repaid ? TradeItem::kDead : TradeItem::kBond);
        // The request must be gone from the pending copy after both passes, also when the
        // repayment was refused for lack of money.
        EXPECT_FALSE(r.pendingState.stateFlags & kStateBondRepayRequest);
    }
}

TEST_F(DiplomacyCommandsTest, CancellingTradeEndsOnlyTheLinesThisRegionPays) {
    // The partner slot must hold a region, so slots up to 7 are filled and regionCount raised to
    // match.
    for (int slot = 4; slot <= 7; ++slot) m().AddRegion(std::uint8_t(slot), kRegionComputer);
    m().simulation().regionCount = 7;
    // Makes a trade line with payer and payee only. Its kind stays as NewRecord leaves it, which
    // the last two checks show to be kContract.
    const auto line = [&](std::uint8_t payer, std::uint8_t payee) {
        TradeItem* item = NewRecord<TradeItem>();
        item->payerSlot = payer;
        item->payeeSlot = payee;
        m().world().tradeItems.PushBack(item);
        return item;
    };
    TradeItem* ours = line(1, 7);
    TradeItem* theirs = line(7, 1);
    TradeItem* elsewhere = line(1, 6);
    Execute(CMD_CANCEL_TRADE_WITH, {7});
    EXPECT_EQ(ours->kind, TradeItem::kDead);
    EXPECT_EQ(theirs->kind, TradeItem::kContract);
    EXPECT_EQ(elsewhere->kind, TradeItem::kContract);
}

// ---- Capital, government type, world organisation ----

TEST_F(DiplomacyCommandsTest, ACapitalOnlyMovesToACityOfTheRegion) {
    Region& r = R(1);
    // A known capital elsewhere, in both copies, makes a refusal visible: the value has to be this
    // one again in both after the two passes.
    r.confirmedState.SetPackedCapital(kOtherCityPacked);
    r.pendingState.SetPackedCapital(kOtherCityPacked);
    m().world().hexes[kCityHex].hexFlags &= std::uint8_t(~Hex::kUrban);
    Execute(CMD_MOVE_CAPITAL, {}, kCityPacked);
    EXPECT_EQ(r.confirmedState.PackedCapital(), kOtherCityPacked);
    EXPECT_EQ(r.pendingState.PackedCapital(), kOtherCityPacked);
    EXPECT_TRUE(services_.newsToAll.empty());

    m().world().hexes[kCityHex].hexFlags |= Hex::kUrban;
    // The hex is urban again, so only the foreign owner can be the reason for this second refusal.
    m().world().hexes[kCityHex].ownerSlot = 2;
    Execute(CMD_MOVE_CAPITAL, {}, kCityPacked);
    EXPECT_EQ(r.confirmedState.PackedCapital(), kOtherCityPacked);

    m().world().hexes[kCityHex].ownerSlot = kSlot;
    Execute(CMD_MOVE_CAPITAL, {}, kCityPacked);
    EXPECT_EQ(r.confirmedState.PackedCapital(), kCityPacked);
    // The list holds one entry after three commands, so the two refused moves posted nothing.
    EXPECT_EQ(services_.newsToAll, std::vector<std::uint32_t>{328});
}

// Ten city classes, 100 to 109, have thresholds of 0, 10 and so on to 90 thousand people. The old
// capital starts as 109 and the new one as 101, so both must change class: the new one takes the
// last class of the ten whatever its population, the old one the class that 25 thousand people
// earn.
TEST_F(DiplomacyCommandsTest, AfterAMoveTheOldCapitalIsGradedByPeopleAndTheNewOneIsTheCapital) {
    World& w = m().world();
    constexpr std::uint32_t kBase = 100;
    w.theatres[0].cityClassBase = std::int32_t(kBase);
    for (std::uint32_t i = 0; i < 10; ++i) {
        UnitClass& c = w.unitClasses[kBase + i];
        c.classFlags = UnitClass::ClassFlag::facility;
        c.classFlags2 = UnitClass::ClassFlag2::city | UnitClass::ClassFlag2::complex;
        c.populationThreshold = float(i * 10);  // thousands
    }
    w.hexPopulation[kOtherCityHex].SetPopulation(25000);
    Region& r = R(1);
    r.confirmedState.SetPackedCapital(kOtherCityPacked);
    r.pendingState.SetPackedCapital(kOtherCityPacked);
    Unit* oldCapital = PlaceCity(kOtherCityHex, kBase + 9);
    Unit* newCapital = PlaceCity(kCityHex, kBase + 1);
    Execute(CMD_MOVE_CAPITAL, {}, kCityPacked);
    EXPECT_EQ(newCapital->classId, kBase + 9);
    EXPECT_EQ(oldCapital->classId, kBase + 2);  // 25 thousand: above 20, below 30
}

// Runs the two passes by hand instead of through Execute, to look at the region between them. The
// pending pass only notes the wanted type in requestedGovType; govtype changes in the confirmed
// pass, and the request returns to 0 in both copies.
TEST_F(DiplomacyCommandsTest, GovernmentTypeIsTakenAtTheMinute) {
    Region& r = R(1);
    r.govtype = 1;
    {
        ScopedGameFloatingPointMode fp;
        GameCommand* command = MakeCommand(CMD_SET_GOVERNMENT_TYPE, kSlot);
        command->args[0] = 3;
        GameCommand::Execute(command, false);
        EXPECT_EQ(r.pendingState.requestedGovType, 3);
        EXPECT_EQ(r.govtype, 1);
        GameCommand::Execute(command, true);
        GameCommand::Destroy(command);
    }
    EXPECT_EQ(r.govtype, 3);
    EXPECT_EQ(r.pendingState.requestedGovType, 0);
    EXPECT_EQ(r.confirmedState.requestedGovType, 0);
}

// The region leaves without having joined here, and still loses integrity. Joining then takes dues
// from the treasury, but a repeated join changes neither the treasury nor the news, so the
// confirmed membership flag is what stops a second payment.
TEST_F(DiplomacyCommandsTest, LeavingAlwaysCostsOpinionAndJoiningPaysTheDuesOnce) {
    Region& r = R(1);
    r.gdp = 1.0e6f;
    r.treasury = 1000.0f;
    const float integrity = r.worldintegrity;
    Execute(CMD_SET_WORLD_ORGANISATION_MEMBER, {0});
    EXPECT_LT(r.worldintegrity, integrity);
    EXPECT_EQ(services_.newsToAll, std::vector<std::uint32_t>{94});

    Execute(CMD_SET_WORLD_ORGANISATION_MEMBER, {1});
    const float afterDues = r.treasury;
    EXPECT_LT(afterDues, 1000.0f);
    EXPECT_TRUE(r.confirmedState.stateFlags & kStateWorldOrgMember);
    Execute(CMD_SET_WORLD_ORGANISATION_MEMBER, {1});
    EXPECT_EQ(r.treasury, afterDues);
    EXPECT_EQ(services_.newsToAll, (std::vector<std::uint32_t>{94, 95}));
    EXPECT_FALSE(r.pendingState.stateFlags & kStateMembershipRequest);
}

// GetHomeBase is asked for kinds 0, 1 and 2. The capital answers kind 0 and the airfields kind 1,
// while kind 2 finds no base here. A chosen base comes first as long as its hex is held; otherwise
// the nearest one is searched for.
TEST_F(DiplomacyCommandsTest, HomeBasesTheChosenOneTheNearestOrTheCapital) {
    World& w = m().world();
    constexpr std::uint32_t kAirfield = 30;
    w.unitClasses[kAirfield].classFlags = UnitClass::ClassFlag::facility | UnitClass::ClassFlag::airBaseOrCarrier;
    w.unitClasses[kAirfield].classFlags2 = UnitClass::ClassFlag2::base;
    Region& r = R(1);
    const auto homeBase = [&](std::uint32_t kind) {
        // An odd starting value shows a call that left its output unwritten; "no base" must be
        // written as 0.
        std::uint32_t out = 0xDEAD;
        r.GetHomeBase(out, kind);
        return out;
    };
    for (std::uint32_t kind : {0u, 1u, 2u}) EXPECT_EQ(homeBase(kind), 0u) << kind;

    r.confirmedState.SetPackedCapital(kCityPacked);
    EXPECT_EQ(homeBase(0), kCityPacked);
    EXPECT_EQ(homeBase(1), 0u);

    const auto airfield = [&](int x, int y) {
        Unit* unit = NewRecord<Unit>();
        unit->classId = std::uint16_t(kAirfield);
        unit->unitClass = kAirfield;
        unit->unitFlags = kUnitFacility;
        unit->ownerSlot = kSlot;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        // This unit goes into the world's own list and not into units_, so TearDown does not
        // delete it. Owner, class and flags are set before it is queued.
        w.units.PushBack(unit);
        QueueUnitByState(w, *unit);  // the search walks the facility queue
        const int hex = y * kWidth + x;
        w.hexes[hex].ownerSlot = kSlot;
        Ref<Unit>& head = w.hexUnitHeads[hex];
        unit->nextOnHex = UnitHandle::Of(head.get());
        head = unit;
        UpdateFacilityMark(w, hex);
        return unit;
    };
    // The farther airfield is placed first, so the search must go by distance from the capital at
    // 1, 1 and not by order: 2, 1 is one hex off, 3, 3 is two columns and two rows off.
    airfield(3, 3);
    Unit* near = airfield(2, 1);
    EXPECT_EQ(homeBase(1), 2u | 1u << 16);
    EXPECT_EQ(homeBase(2), 0u);

    r.confirmedState.homeBases[1] = 3u | 3u << 16;
    EXPECT_EQ(homeBase(1), 3u | 3u << 16);
    w.hexes[15].ownerSlot = 2;  // the chosen base's hex is lost: the nearest again
    EXPECT_EQ(homeBase(1), 2u | 1u << 16);
    near->confirmedOrder.orderState |= kOrderStateInactive;
    EXPECT_EQ(homeBase(1), 3u | 3u << 16);  // lost hex, but still the region's facility

    // A first build also leaves out bases whose class blocks basing; play does not.
    near->confirmedOrder.orderState &= ~kOrderStateInactive;
    // Both airfields share this class, so the stricter search has no candidate left and gives 0,
    // while the ordinary one still returns the near base.
    w.unitClasses[kAirfield].facilityRole = 1;
    EXPECT_EQ(r.SearchHomeBase(1, true), 0u);
    EXPECT_EQ(r.SearchHomeBase(1, false), 2u | 1u << 16);
}

// Activation calls the real treaty and trade cancellations: every region's count stays where it
// was and the copies agree again, also with a treaty only the pending copy still held.
TEST_F(DiplomacyCommandsTest, ActivationWithTheRealCancellationsLeavesTheCountsAlone) {
    // Leaves out leaders and reduces a capture to a change of owner, so that the effects on counts
    // come from the treaty and trade cancellations.
    struct Lifecycle : RegionLifecycleServices {
        void ChooseLeaders(Region&) override {}
        void CaptureHex(Hex& hex, std::uint8_t owner) override { hex.ownerSlot = owner; }
    } lifecycle;
    ScopedRegionLifecycleServices scopedLifecycle(lifecycle);
    for (int slot = 1; slot <= 3; ++slot) SettlePendingState(R(slot));
    for (RegionState* s : {&R(1).pendingState, &R(1).confirmedState}) s->treatySets[kPlain].Add(2);
    for (RegionState* s : {&R(2).pendingState, &R(2).confirmedState}) s->treatySets[kPlain].Add(1);
    R(1).pendingState.treatySets[kPlain].Add(3);  // an offer on its way
    // Stands for the command that carries the offer to region 3: its pending pass has run, its
    // confirmed pass has not.
    R(1).pendingChangeCount = 1;
    {
        ScopedGameFloatingPointMode fp;
        ScopedDiplomacyServices scoped(services_);
        ScopedNewsServices news(services_);
        R(1).Activate();
    }
    EXPECT_EQ(PendingChangeCount(R(1)), 1);
    // Plays the confirmed pass of that offer: the count drops from 1 to 0 and the pending copy is
    // refreshed, so the treaty only it held with region 3 must not remain as a difference.
    CountConfirmedChangeAndRefresh(R(1));
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(PendingChangeCount(R(slot)), 0);
        EXPECT_TRUE(CopiesAgree(R(slot)));
    }
    EXPECT_FALSE(R(1).confirmedState.treatySets[kPlain].Has(2));
    EXPECT_FALSE(R(2).confirmedState.treatySets[kPlain].Has(1));
}

// ---- Two machines ----

// A war, a cancelled treaty and a bond issued on one machine: both machines end with the same
// world, and the issuing machine's counts are back at 0.
TEST(DiplomacyOnTwoMachines, BothMachinesEndAlikeAndTheIssuerSettles) {
    std::unique_ptr<Machine> machines[2];
    for (int i = 0; i < 2; ++i) {
        // Machine 0 plays slot 1 and machine 1 plays slot 2. Both worlds are built by the same
        // steps, so a later difference can only come from the commands.
        machines[i] = std::make_unique<Machine>(std::uint8_t(i + 1));
        Machine& m = *machines[i];
        m.Use();
        m.MakeMap(kWidth, kWidth);
        for (int slot = 1; slot <= 3; ++slot) {
            Region* r = m.AddRegion(std::uint8_t(slot), kRegionHuman, std::uint32_t(slot));
            r->regionId = std::uint16_t(100 + slot);
            r->worldintegrity = r->worldRelations = 0.5f;
            r->creditrating = 1.0f;
            r->gdp = 1.0e10f;
            m.world().activeRegions.Add(slot);
        }
        m.simulation().regionCount = 3;
        m.simulation().currentDate = StartDate().dayNumber;
        TreatyType& plain = m.world().treatyTypes[kPlain];
        plain.name = StrDup("plain");
        plain.weight = 1.0f;
        // Regions 1 and 3 hold the treaty with each other, in both copies, so the cancellation has
        // something to end on both sides.
        for (int slot : {1, 3}) {
            for (RegionState* s : {&m.RegionAt(std::uint8_t(slot)).pendingState,
                                   &m.RegionAt(std::uint8_t(slot)).confirmedState})
                s->treatySets[kPlain].Add(slot == 1 ? 3 : 1);
        }
    }
    QuietDiplomacy quiet;
    ScopedDiplomacyServices scoped(quiet);
    ScopedNewsServices news(quiet);
    ScopedGameFloatingPointMode fp;

    std::vector<GameCommand> sent;
    Machine& issuer = *machines[0];
    issuer.Use();
    const auto post = [&](std::uint32_t code, std::uint32_t a0, std::uint32_t a1, std::uint32_t a2) {
        GameCommand* command = MakeCommand(code, kSlot);
        command->args[0] = a0;
        command->args[1] = a1;
        command->args[2] = a2;
        // Posting queues the command and runs its pending pass at once, which is why the war shows
        // in the pending copy before anything is executed.
        GameCommand::Post(command);
    };
    post(CMD_DECLARE_WAR, 2, 0, 0);
    post(CMD_CANCEL_TREATY, 3, kPlain, 0);
    post(CMD_ISSUE_BOND, 12, 0, 0);
    ASSERT_EQ(issuer.QueuedCommands(), 3);
    EXPECT_EQ(PendingChangeCount(issuer.RegionAt(kSlot)), 6);  // three commands, each counted twice
    EXPECT_TRUE(issuer.RegionAt(kSlot).pendingState.atWarSet.Has(2));
    for (int i = 0; i < 3; ++i) sent.push_back(*issuer.QueuedCommand(i));

    for (auto& m : machines) {
        m->Use();
        for (const GameCommand& wire : sent) {
            // The new command is overwritten with the sent one, sequence included. Both machines
            // therefore give the bond the same id. Only the confirmed pass runs here; the other
            // machine has had no pending pass.
            GameCommand* command = MakeCommand(wire.code, wire.regionSlot);
            *command = wire;
            GameCommand::Execute(command, true);
            GameCommand::Destroy(command);
        }
    }

    // The executed commands leave the issuer's queue, as the minute step takes them out.
    issuer.Use();
    ClearCommandList(issuer.world().commandQueue);
    Machine& other = *machines[1];
    for (std::uint8_t slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(int(slot));
        const Region& a = issuer.RegionAt(slot);
        const Region& b = other.RegionAt(slot);
        EXPECT_EQ(std::memcmp(&a.confirmedState, &b.confirmedState, sizeof(RegionState)), 0);
        EXPECT_EQ(a.treasury, b.treasury);
        EXPECT_EQ(a.loanDebt, b.loanDebt);
    }
    EXPECT_TRUE(issuer.RegionAt(kSlot).confirmedState.atWarSet.Has(2));
    EXPECT_FALSE(issuer.RegionAt(kSlot).confirmedState.treatySets[kPlain].Has(3));
    EXPECT_EQ(issuer.world().tradeItems.Count(), 1);
    EXPECT_EQ(other.world().tradeItems.Count(), 1);
    // The hash reaches beyond the region fields compared above and catches a difference elsewhere
    // in the world.
    EXPECT_EQ(HashWorldState(issuer.world()), HashWorldState(other.world()));
    for (std::uint8_t slot = 1; slot <= 3; ++slot) {
        EXPECT_EQ(PendingChangeCount(issuer.RegionAt(slot)), 0) << int(slot);
        EXPECT_EQ(std::memcmp(&issuer.RegionAt(slot).pendingState, &issuer.RegionAt(slot).confirmedState,
                              sizeof(RegionState)),
                  0)
            << int(slot);
    }
}

}  // namespace
}  // namespace vt
