// Units in production: places at the complex, the day's share, finishing into the reserve,
// activation, repeated orders and missile stocks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "regions/news_services.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "sim/transport.h"
#include "support/area_news.h"
#include "support/finish_load_support.h"
#include "support/placing_activation.h"
#include "units/daily_upkeep.h"
#include "units/unit_queue.h"
#include "world/float_convert.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// These ids index world().unitClasses, which is how tests change a class such as kInfantry after
// SetUp has filled it in.
constexpr int kInfantry = 10;
constexpr int kFrigate = 11;
constexpr int kRocket = 12;
constexpr int kLandComplex = 20;
constexpr int kYard = 21;
// Bit 31 of the confirmed order flags marks a unit that holds a production place. For a missile it
// means the unit is counted against the region's missile limit instead.
constexpr std::uint32_t kCountedAtComplex = 0x80000000u;

// Keeps the template ids in posting order and drops the other arguments, so a test can compare
// both the news items and their sequence.
class RecordingNews : public AreaNews {
public:
    void Posted(Region&, std::uint8_t, std::uint32_t templateId, std::uint32_t, std::uint32_t, std::uint32_t,
                std::uint32_t) override {
        templates.push_back(templateId);
    }
    std::vector<std::uint32_t> templates;
};

// Drunmark (slot 1, the local region) builds at a land complex with three places at (2, 2).
class UnitProductionTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        region_ = AddRegion(101, 1, "Drunmark");
        AddRegion(102, 2, "Ostra");
        MakeMap(8, 8);
        world().simulation.localSlot = 1;
        world().simulation.currentDate = 12345;
        region_->treasury = 1000.0f;
        region_->MissileProductionLimit() = 5;
        for (float& effect : world().techEffects[1]) effect = 1.0f;

        UnitClass& infantry = AddClass(kInfantry, 0, 0);
        // An infantry unit of size 1 starts at a remaining cost of 3 and loses 1 a day at the
        // complex, so it goes 3, 2, 1 and is finished on the third Day().
        infantry.buildTime = 3.0f;
        infantry.baseCost = 1.0f;
        infantry.personnel = 100;
        UnitClass& frigate = AddClass(kFrigate, 9, 2);
        frigate.buildTime = 2.0f;
        UnitClass& rocket = AddClass(kRocket, 0, 0);
        rocket.classFlags |= F::missile;
        rocket.buildTime = 1.0f;

        UnitClass& complex = AddFacilityClass(kLandComplex);
        complex.classFlags2 |= F2::base | F2::complex;
        complex.garrisonSize = 3;
        complex.aircraftCapacity = 1;
        // Infantry is covered by this mask. The disbanding test swaps in 0x100, which does not
        // cover it, to take the base away.
        complex.hostedTypes = 0x7F;
        UnitClass& yard = AddFacilityClass(kYard);
        yard.classFlags2 |= F2::base | F2::navalBase;
        yard.garrisonSize = 2;
        yard.aircraftCapacity = 1;
        yard.hostedTypes = 0x1F8000;

        // Upkeep disbands a unit in production on a hex its region does not own, so the orders at
        // (2, 2) depend on this owner.
        HexAtXY(2, 2).ownerSlot = 1;
        complex_ = AddFacilityUnit(900, kLandComplex, 2, 2, kComplexSlot);
        news_ = std::make_unique<ScopedNewsServices>(recorded_);
        activation_ = std::make_unique<ScopedReserveActivationServices>(placing_);
    }
    void TearDown() override {
        // The scoped services are released in the reverse order of their creation, before the base
        // takes the world down.
        activation_.reset();
        news_.reset();
        // The options are reached through a global accessor, so the cheap build bit set by one
        // test must not carry over into the next.
        TheOptions().cheatFlags = 0;
        FinishLoadTestBase::TearDown();
    }

    // Creates the unit in the confirmed pass, so it is registered at once. The default hex packs x
    // = 2 in the low half and y = 2 in the high half, giving 0x20002.
    Unit* Order(int classId, float size = 1.0f, std::uint32_t createFlags = 0, std::uint32_t hex = 2 | 2 << 16) {
        return region_->CreateUnit(true, 0, std::uint32_t(classId), size, hex, createFlags);
    }
    // Runs one upkeep walk without moving the date on, which is why a unit finished on the third
    // call still carries the commission date 12345.
    void Day() { world().DailyUnitUpkeep(); }
    static bool Counted(const Unit& unit) { return unit.confirmedOrder.orderFlags & kCountedAtComplex; }
    static bool Finished(const Unit& unit) { return !(unit.confirmedOrder.orderState & kOrderStateIncomplete); }
    // Searches the blocks of slot 1 themselves rather than following the unit's own locator, so
    // the answer shows where the unit really stands.
    UnitQueueSet SetOf(const Unit& unit) {
        for (UnitQueueSet set : {UnitQueueSet::kActive, UnitQueueSet::kReserve, UnitQueueSet::kIncomplete})
            for (int q = 0; q < 6; ++q) {
                const UnitQueueEntry* block = QueueBlock(world(), set, 1, q);
                // Entry 0 of a block is its header and is included in the count, so units start at
                // index 1.
                for (std::uint32_t i = 1; i < QueueBlockCount(block); ++i)
                    if (block[i].unit.get() == &unit) return set;
            }
        // A unit in no queue fails the test here. The value returned afterwards just lets the
        // remaining checks run.
        ADD_FAILURE() << "unit " << unit.unitId << " is in no queue";
        return UnitQueueSet::kActive;
    }

    Region* region_ = nullptr;
    Unit* complex_ = nullptr;
    RecordingNews recorded_;
    test::PlacingActivation placing_;
    std::unique_ptr<ScopedNewsServices> news_;
    std::unique_ptr<ScopedReserveActivationServices> activation_;
};

// Five orders compete for three places. Waiting units stay at 3 while the first three go down by 1
// a day, and the third day shows the places changing hands.
TEST_F(UnitProductionTest, ThreePlacesBuildThreeUnitsAndAFreedPlaceGoesToTheFirstWaitingUnit) {
    std::vector<Unit*> units;
    for (int i = 0; i < 5; ++i) units.push_back(Order(kInfantry));
    // Read after the five orders, so the later comparison sees what the day's production cost and
    // not what ordering did.
    const float treasury = region_->treasury;

    Day();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Counted(*units[i]), i < 3);
        // The waiting units neither progress nor lose what they were given.
        EXPECT_FLOAT_EQ(units[i]->remainingCost, i < 3 ? 2.0f : 3.0f);
    }
    EXPECT_EQ(complex_->garrisonCount[0], 3);
    // The branch count takes in the two waiting units as well, while garrisonCount covers just the
    // holders of places.
    EXPECT_EQ(region_->unitsInProductionByBranch[0], 5);
    EXPECT_LT(region_->treasury, treasury);
    EXPECT_GT(region_->productionMoney, 0.0f);

    Day();
    Day();  // the first three finish and hand their places on within the same walk
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Finished(*units[i]), i < 3);
        EXPECT_EQ(SetOf(*units[i]), i < 3 ? UnitQueueSet::kReserve : UnitQueueSet::kIncomplete);
        // Units 3 and 4 stand behind the finishing ones in the queue, so they get their places in
        // time to pay this same day's share, from 3 to 2.
        EXPECT_FLOAT_EQ(units[i]->remainingCost, i < 3 ? 0.0f : 2.0f);
    }
    // Three places were given up and two taken again, which leaves 2 in use.
    EXPECT_EQ(complex_->garrisonCount[0], 2);
    EXPECT_EQ(units[0]->commissionDate, 12345u);
    EXPECT_TRUE(units[0]->confirmedOrder.orderFlags & 0x4);  // finished by production
    // Template 460 is posted once for each unit that finishes without having been ordered to
    // activate.
    EXPECT_EQ(recorded_.templates, (std::vector<std::uint32_t>{460, 460, 460}));
}

// Progress stops at 1 left, and a unit that starts the day with 1 or less is finished whatever the
// rate. With 5 left at rate 10 the first day ends at 1, not below 0. With 1.5 left at rate 0.5 it
// ends at 1, and the second day finishes the unit although the rate alone would leave 0.5.
TEST_F(UnitProductionTest, AUnitAtMostOneShortIsFinishedOnTheDayAfterPayingItsShare) {
    struct Case {
        const char* name;
        bool cheap;
        float remaining;
        float complexStrength;
    };
    const Case cases[] = {
        {"five left at rate ten", false, 5.0f, 10.0f},
        {"the cheap build cost at rate one half", true, 1.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheOptions().cheatFlags = c.cheap ? 0x4 : 0;
        // The strength of the complex sets the day's rate, so 0.5 takes 1.5 down to 1.0.
        complex_->strength = c.complexStrength;
        Unit* unit = Order(kInfantry);
        // The cheap case keeps the cost the order worked out for itself, half of 3, and the next
        // check confirms the 1.5.
        if (!c.cheap) unit->remainingCost = c.remaining;
        EXPECT_FLOAT_EQ(unit->remainingCost, c.remaining);
        float treasury = region_->treasury;
        Day();
        EXPECT_FLOAT_EQ(unit->remainingCost, 1.0f);
        EXPECT_LT(region_->treasury, treasury);
        // Read again so that the finishing day is shown to charge its own share too.
        treasury = region_->treasury;
        Day();
        EXPECT_TRUE(Finished(*unit));
        EXPECT_LT(region_->treasury, treasury);
    }
}

// A unit ordered after the load was never counted in production in its theatre: finishing it leaves
// the count at 0 rather than wrapping it round to the largest count, which the scenario conditions
// would read as a huge army in production.
TEST_F(UnitProductionTest, AFinishedUnitNeverTakesTheTheatresInProductionCountBelowZero) {
    // The high rate and the single point left let the unit finish on the first day, before
    // anything could have counted it in its theatre.
    complex_->strength = 10.0f;
    Unit* unit = Order(kInfantry);
    unit->remainingCost = 1.0f;
    Theatre& theatre = world().theatres[HexAtXY(2, 2).Theatre()];
    TheatreArea& area = world().theatreAreas[HexAtXY(2, 2).TheatreAreaIndex()];
    // The loop is bounded, so a unit that does not finish fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 3 && !Finished(*unit); ++i) Day();
    ASSERT_TRUE(Finished(*unit));
    EXPECT_EQ(theatre.unitCounts[kUnitCountInProduction][0], 0u);
    EXPECT_EQ(area.unitCounts[kUnitCountInProduction][0], 0u);
}

// Takes one unit through four states in turn: no materials, no money, both present, and held. The
// stages build on each other, so their order matters.
TEST_F(UnitProductionTest, NothingIsBuiltWithoutTheMaterialsOrTheMoneyAndAHeldUnitCreepsBackToItsFullCost) {
    world().unitClasses[kInfantry].materialA = 10.0f;  // product 9
    Unit* unit = Order(kInfantry);
    Day();
    EXPECT_FLOAT_EQ(unit->remainingCost, 3.0f);
    EXPECT_GT(region_->productRecords[9].industryUseToday, 0.0f);  // the request is still recorded
    EXPECT_TRUE(Counted(*unit));                                   // and the place kept

    region_->productRecords[9].stock = 100.0f;
    region_->treasury = 0.0f;
    Day();
    EXPECT_FLOAT_EQ(unit->remainingCost, 3.0f);
    EXPECT_GT(region_->productionMoneyShort, 0.0f);
    // The stock is untouched when the money is missing, so materials are not used up on a day that
    // brings no progress.
    EXPECT_FLOAT_EQ(region_->productRecords[9].stock, 100.0f);

    region_->treasury = 1000.0f;
    Day();
    EXPECT_FLOAT_EQ(unit->remainingCost, 2.0f);
    EXPECT_LT(region_->productRecords[9].stock, 100.0f);

    unit->confirmedOrder.orderFlags |= 0x40000000;  // held
    // The daily step is 0.5 % of 3, or 0.015, so climbing from 2 back to 3 takes 67 days. The
    // other 33 days test the cap.
    for (int day = 0; day < 100; ++day) Day();
    EXPECT_FLOAT_EQ(unit->remainingCost, 3.0f);  // up 0.5 % of the full cost a day, never past it
    // A held unit also gives up its place, which leaves the complex empty.
    EXPECT_FALSE(Counted(*unit));
    EXPECT_EQ(complex_->garrisonCount[0], 0);
}

// Each case breaks one condition of the site, the owner of the hex or the base that hosts the
// type, and expects the same disbanding and refund.
TEST_F(UnitProductionTest, AUnitWithoutItsSiteIsDisbanded) {
    struct Case {
        const char* name;
        std::uint8_t hexOwner;
        std::uint32_t hostedTypes;
    };
    const Case cases[] = {
        {"on another region's hex", 2, 0x7F},
        {"without a base for its type", 1, 0x100},
    };
    world().unitClasses[kInfantry].materialA = 10.0f;  // product 9
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* unit = Order(kInfantry);
        unit->remainingCost = 1.5f;  // half built
        const std::uint16_t inProduction = region_->unitsInProduction;
        const float stock = region_->productRecords[9].stock;
        HexAtXY(2, 2).ownerSlot = c.hexOwner;
        world().unitClasses[kLandComplex].hostedTypes = c.hostedTypes;
        // Zeroed by hand so that the 0 expected after the walk shows the disbanded unit was not
        // added to the branch.
        region_->unitsInProductionByBranch[0] = 0;
        Day();
        EXPECT_EQ(region_->unitsInProduction, inProduction - 1);
        EXPECT_EQ(region_->unitsInProductionByBranch[0], 0);
        // The refund is the material term, 10 + 0.09, divided by the full cost of 3 and multiplied
        // by the 1.5 already built, which is 5.045.
        EXPECT_FLOAT_EQ(unit->remainingCost, 1.5f);
        // The half that was built comes back as materials.
        EXPECT_NEAR(region_->productRecords[9].stock, stock + (10.0f + 0.09f) / 3.0f * 1.5f, 1e-4f);
        // Both conditions are put right again, otherwise the second case would be disbanded for
        // the reason of the first.
        HexAtXY(2, 2).ownerSlot = 1;
        world().unitClasses[kLandComplex].hostedTypes = 0x7F;
        unit->strength = 0.0f;  // out of the way of the next case
    }
}

TEST_F(UnitProductionTest, AFinishedShipFacesOutOfItsYard) {
    AddFacilityUnit(901, kYard, 2, 2, 3);
    Unit* ship = Order(kFrigate);
    // A start value away from the expected angle, so the facing checked below must have been
    // written when the ship was finished.
    ship->facing = 1.0f;
    // The frigate's build time of 2 makes this two days: 2 to 1, then finished.
    Day();
    Day();
    ASSERT_TRUE(Finished(*ship));
    EXPECT_FLOAT_EQ(ship->facing, 4.1887898f);  // 240 degrees
    EXPECT_FLOAT_EQ(ship->aimAngle, 4.1887898f);
    EXPECT_TRUE(ship->unitFlags & 0x100000);
}

// The unit needs 100 personnel and is ordered with the activate flag 0x1. A reserve of 500 covers
// that and one of 50 does not, in which case the unit is still finished but stays in the reserve.
TEST_F(UnitProductionTest, AFinishedUnitIsActivatedOnlyWhenTheReserveManpowerCoversIt) {
    for (const float reserve : {500.0f, 50.0f}) {
        SCOPED_TRACE(reserve);
        // The recorder keeps adding to its list, so the news of the previous round has to go
        // first.
        recorded_.templates.clear();
        region_->popminreserve = reserve;
        Unit* unit = Order(kInfantry, 1.0f, 0x1);
        unit->remainingCost = 1.0f;
        Day();
        ASSERT_TRUE(Finished(*unit));
        const bool activated = reserve >= 100.0f;
        EXPECT_EQ(SetOf(*unit), activated ? UnitQueueSet::kActive : UnitQueueSet::kReserve);
        // Activation posts 461 alone. A refusal posts 462 and then 304, in that order.
        EXPECT_EQ(recorded_.templates,
                  (activated ? std::vector<std::uint32_t>{461} : std::vector<std::uint32_t>{462, 304}));
    }
}

// Finishing a unit ordered with 0x2 posts a new create command with the same class, size, hex and
// flags, but only on the machine that runs the region.
TEST_F(UnitProductionTest, ARepeatedOrderIsPostedAgainWhereTheRegionRuns) {
    Unit* unit = Order(kInfantry, 2.0f, 0x2 | 0x1);
    unit->remainingCost = 1.0f;
    region_->popminreserve = 1000.0f;
    const std::int32_t before = world().commandQueue.Count();
    Day();
    ASSERT_EQ(world().commandQueue.Count(), before + 1);
    const GameCommand* posted = world().commandQueue.Tail()->command.get();
    EXPECT_EQ(posted->code, std::uint32_t(CMD_CREATE_UNIT));
    EXPECT_EQ(posted->regionSlot, 1);
    EXPECT_EQ(posted->position, 2u | 2u << 16);
    EXPECT_EQ(posted->args[0], std::uint32_t(kInfantry));
    EXPECT_FLOAT_EQ(posted->ArgFloat(1), 2.0f);
    EXPECT_EQ(posted->args[2], 3u);  // repeat, activate
    // The repeat bit leaves the finished unit, since the new command now carries the repetition.
    EXPECT_FALSE(unit->confirmedOrder.orderFlags & 0x8000000);

    // A region another machine runs (a network game, not the host): finished all the same, but
    // the order is posted only there.
    world().simulation.localSlot = 2;
    TheNetStage().multiplayerGame = 1;
    TheNetStage().isHost = 0;
    Unit* other = Order(kInfantry, 2.0f, 0x2);
    other->remainingCost = 1.0f;
    // Counted after the order has been placed, so the difference covers the finishing day alone.
    const std::int32_t queued = world().commandQueue.Count();
    Day();
    TheNetStage().multiplayerGame = 0;
    EXPECT_TRUE(Finished(*other));
    EXPECT_EQ(world().commandQueue.Count(), queued);
}

// The run of size 2 costs 2 and takes two days. Over four days it is merged twice, taking the
// stock from 5 to 7 to 9, and each time starts again at cost 2 and strength 2.
TEST_F(UnitProductionTest, ARepeatedMissileWithAStockIsMergedIntoItAndStartsAgainAtFullCost) {
    Unit* stock = Order(kRocket, 5.0f, 0, 0);
    // Turns a fresh order into a finished stock by hand. Both order copies are changed, and
    // queueing it again moves it from the incomplete set to the reserve.
    stock->confirmedOrder.orderState = kOrderStateInactive;
    stock->pendingOrder.orderState = kOrderStateInactive;
    stock->remainingCost = 0.0f;
    QueueUnitByState(world(), *stock);
    ASSERT_EQ(SetOf(*stock), UnitQueueSet::kReserve);

    Unit* run = Order(kRocket, 2.0f, 0x2, 0);
    const std::int32_t commands = world().commandQueue.Count();
    // The day's figure is cleared each day as the daily sequence does; the stock's own upkeep adds
    // the strength it holds at the end of the day, the completions what they brought.
    std::int32_t produced = 0;
    for (int day = 0; day < 4; ++day) {
        region_->reserveMissileStrength[3] = 0;
        Day();
        produced += region_->reserveMissileStrength[3] - TruncateToInt32(stock->strength);
    }
    EXPECT_FLOAT_EQ(stock->strength, 9.0f);
    EXPECT_EQ(produced, 4);
    EXPECT_EQ(SetOf(*run), UnitQueueSet::kIncomplete);
    EXPECT_FALSE(Finished(*run));
    EXPECT_FLOAT_EQ(run->remainingCost, 2.0f);
    EXPECT_FLOAT_EQ(run->strength, 2.0f);
    EXPECT_EQ(world().commandQueue.Count(), commands);  // the record itself goes on: nothing posted
    // The run gives up its count on completing and has not been counted again by the end of that
    // day.
    EXPECT_EQ(region_->missilesInProduction, 0);

    // Without repeat the merged record is spent; without a stock the missile becomes one.
    run->confirmedOrder.orderFlags &= ~0x8000000u;
    Unit* single = Order(kRocket, 3.0f, 0x1, 0);
    single->remainingCost = 1.0f;
    single->confirmedOrder.targetUnit = UnitHandle::Of(complex_);  // a target keeps it apart
    // The single missile finishes on the first day and the run on the second, adding its last 2 to
    // the stock, 9 to 11.
    for (int day = 0; day < 2; ++day) Day();
    EXPECT_FLOAT_EQ(run->strength, 0.0f);
    EXPECT_TRUE(run->unitFlags & kUnitDestroyed);
    EXPECT_FLOAT_EQ(stock->strength, 11.0f);
    // It was ordered with the activate flag, yet a finished missile without a stock to join stands
    // in the reserve.
    EXPECT_EQ(SetOf(*single), UnitQueueSet::kReserve);
    EXPECT_TRUE(Finished(*single));
    EXPECT_FALSE(Counted(*single));
    EXPECT_EQ(single->confirmedOrder.missionCount, kUnlimitedMissions);
    EXPECT_TRUE(single->confirmedOrder.orderWord & 0x10000000);
    EXPECT_EQ(region_->missilesInProduction, 0);
}

// With a limit of 1, the second missile waits although the complex has three places.
TEST_F(UnitProductionTest, MissilesAreCountedInProductionUpToTheRegionsLimit) {
    region_->MissileProductionLimit() = 1;
    Unit* first = Order(kRocket, 4.0f, 0, 0);
    Unit* second = Order(kRocket, 4.0f, 0, 0);
    Day();
    EXPECT_TRUE(Counted(*first));
    EXPECT_FALSE(Counted(*second));
    EXPECT_FLOAT_EQ(first->remainingCost, 3.0f);
    EXPECT_FLOAT_EQ(second->remainingCost, 4.0f);  // a missile keeps its cost while it waits
    region_->productionHoldFlags = 1;
    Day();
    // On hold the missile neither progresses to 2 nor creeps back towards its full cost of 4, and
    // it is no longer counted.
    EXPECT_FLOAT_EQ(first->remainingCost, 3.0f);
    EXPECT_EQ(region_->missilesInProduction, 0);
}

}  // namespace
}  // namespace vt
