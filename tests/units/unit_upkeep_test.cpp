// The day of active and reserve units: upkeep, drift, crowding, digging in, garrisons taken into
// their complexes, and training in the reserve.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "support/finish_load_support.h"
#include "support/placing_activation.h"
#include "units/daily_upkeep.h"
#include "units/hex_chain.h"
#include "units/reserve_activation.h"
#include "units/unit_queue.h"
#include "units/upkeep_rules.h"
#include "sim/world_market.h"
#include "world/game_math.h"
#include "world/game_setup.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

constexpr int kInfantry = 10;
constexpr int kFighter = 11;
constexpr int kEngineer = 12;
constexpr int kMissile = 13;
constexpr int kAirBase = 20;
constexpr int kComplex = 21;
constexpr int kGarrison = 352;
constexpr std::uint8_t kOwn = 1;
constexpr std::uint8_t kEnemy = 2;
// The unitFlags bit expected on a unit whose morale was thinned by crowding that day.
constexpr std::uint32_t kCrowded = 0x10000000;

// Velmora (slot 1, the local region) at war with Drunmark (slot 2), on an 8 x 8 map of its own.
class UnitUpkeepTest : public test::FinishLoadTestBase {
protected:
    // Sets round values that keep the expected results easy to work out. The targets of 1.0 stand
    // against unit ratings of 0.5, which leaves half a point for the daily drift to work on.
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        own_ = AddRegion(101, kOwn, "Velmora");
        enemy_ = AddRegion(102, kEnemy, "Drunmark");
        MakeMap(8, 8);
        world().simulation.unitClassCount = kUnitClassCount;
        world().simulation.localSlot = kOwn;
        ASSERT_NE(world().worldMarket, nullptr);
        world().worldMarket->battstrdefault[0] = 1.0f;
        world().worldMarket->wmrelrate = 1.0f;
        // The whole map starts as owned and claimed by the local region; a test that needs foreign
        // ground changes just the hex it uses.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) HexAtXY(x, y).ownerSlot = HexAtXY(x, y).claimSlot = kOwn;
        own_->confirmedState.atWarSet.Add(kEnemy);
        own_->wealthFactor = 1.0f;
        own_->unitMoraleTarget = 1.0f;
        own_->unitEfficiencyTarget = 1.0f;
        own_->treasury = 1000.0f;
        for (int slot : {0, 1, 2}) world().techEffects[slot][8] = 1.0f;
        // The cost must be above zero, or the tests that compare shares of upkeep would compare
        // zeros.
        AddClass(kInfantry, 0, 0).baseCost = 2.0f;
        // At 100 personnel per point of strength, a unit of strength 3 puts 300 people in service.
        world().unitClasses[kInfantry].personnel = 100;
        AddClass(kFighter, 0, 1);
        AddClass(kEngineer, 0, 0).classFlags |= F::engineer;
        UnitClass& missile = AddClass(kMissile, 0, 0);
        missile.classFlags |= F::missile;
        missile.baseCost = 2.0f;
        AddClass(kGarrison, 0, 0);
        UnitClass& base = AddFacilityClass(kAirBase);
        base.classFlags |= F::airBaseOrCarrier;
        base.classFlags2 |= F2::base;
        base.aircraftCapacity = 4;
        AddFacilityClass(kComplex).classFlags2 |= F2::complex;
        // Kept in a member so that the activation services stay in place through the test body;
        // the programme test needs them when a finished unit is called up.
        scoped_ = std::make_unique<ScopedReserveActivationServices>(placing_);
    }
    void TearDown() override {
        // Taken down before the base class, so the services do not outlive the world they were set
        // up with.
        scoped_.reset();
        FinishLoadTestBase::TearDown();
    }

    // A unit of the class in `slot`'s service, active on its hex or in the reserve, with ratings 0.5.
    Unit* MakeUnit(int classId, int x, int y, bool reserve = false, std::uint8_t slot = kOwn, float strength = 1.0f) {
        Unit* unit = AddUnit(nextId_++, classId, x, y, slot, strength);
        const UnitClass& c = world().unitClasses[classId];
        unit->unitClass = std::uint32_t(classId);
        // Flags are derived from the class at this moment, so a test that changes class flags
        // should do so before making the unit.
        unit->unitFlags |= UnitFlagsOfClass(c);
        unit->queueIndex = c.category;
        unit->movementType = MovementTypeOfClass(c);
        unit->quality = unit->readiness = unit->condition = 0.5f;
        if (reserve)
            unit->confirmedOrder.orderState = unit->pendingOrder.orderState = kOrderStateInactive;
        else
            HexAtXY(x, y).LinkUnit(unit);
        // Comes last, once the queue index and order state that decide the unit's place are set.
        QueueUnitByState(world(), *unit);
        return unit;
    }
    Unit* MakeComplex(int x, int y) {
        Unit* complex = AddFacilityUnit(nextId_++, kComplex, x, y, kComplexSlot);
        QueueUnitByState(world(), *complex);
        return complex;
    }
    // Runs one day for this unit alone, charged to the region in its owner slot. The region's
    // totals are not reset between calls, so tests running several units compare differences or
    // clear the total first.
    void Active(Unit& unit) {
        UnitUpkeepDay day{world(), *world().RegionAtSlot(unit.ownerSlot)};
        ActiveUnitDailyUpkeep(day, unit);
    }
    void Reserve(Unit& unit) {
        UnitUpkeepDay day{world(), *world().RegionAtSlot(unit.ownerSlot)};
        ReserveUnitDailyUpkeep(day, unit);
    }
    // The reserve unit's training order: programme p, not started.
    static void OrderTraining(Unit& unit, std::uint8_t p) {
        // Both orders get the same programme, as the tests later expect both to be cleared.
        // trainingDaysLeft is left alone: at 0, the next reserve day only starts the programme.
        for (UnitOrder* order : {&unit.confirmedOrder, &unit.pendingOrder}) {
            order->missionFlags |= kMissionTraining;
            order->missionCount = p;
        }
    }
    // The fee is charged per point of strength for each training day, while the gains are spread
    // over the programme's days. Mask 0xF opens it to branches 0 to 3. The reference returned lets
    // a test change single values afterwards.
    TrainingProgramme& Programme(int p, float days, float fee) {
        TrainingProgramme& programme = world().trainingProgrammes[p];
        programme.days = days;
        programme.costPerStrength = fee;
        programme.branchMask = 0xF;
        programme.experienceGain = 10.0f;
        programme.skillGains[0] = 20.0f;
        return programme;
    }

    Region* own_ = nullptr;
    Region* enemy_ = nullptr;
    std::uint32_t nextId_ = 1;
    test::PlacingActivation placing_;
    std::unique_ptr<ScopedReserveActivationServices> scoped_;
};

TEST_F(UnitUpkeepTest, AnActiveUnitPaysDriftsAndIsCounted) {
    Unit* unit = MakeUnit(kInfantry, 2, 2, false, kOwn, 3.0f);
    own_->alertlevel = 1.0f;
    Active(*unit);
    EXPECT_GT(own_->unitUpkeepCost, 0.0f);
    EXPECT_FLOAT_EQ(own_->personnelInService, 300.0f);
    EXPECT_FLOAT_EQ(unit->quality, 0.575f);           // 15 % of the way to the target
    EXPECT_FLOAT_EQ(unit->readiness, 0.5f + 0.5f / 6);  // a sixth of the way
    EXPECT_FLOAT_EQ(unit->condition, 0.75f);          // halfway to the alert level
    EXPECT_EQ(own_->activeUnitsByBranch[0], 1);
    EXPECT_EQ(own_->unitsByBranch[0], 1);
    EXPECT_EQ(world().unitClasses[kInfantry].localActive, 1);
    const Hex& hex = HexAtXY(2, 2);
    EXPECT_EQ(world().theatres[hex.Theatre()].unitCounts[kUnitCountActive][0], 1u);
    EXPECT_EQ(world().theatreAreas[hex.TheatreAreaIndex()].slotStates[kOwn] & TheatreArea::kAreaUnitsPresent,
              TheatreArea::kAreaUnitsPresent);
    EXPECT_GT(unit->combatValue, 0.0f);

    // A unit carrying others pays 40 % of its upkeep.
    Unit* twin = MakeUnit(kInfantry, 3, 3, false, kOwn, 3.0f);
    twin->confirmedOrder.missionFlags |= kMissionTransport;
    // Holds the first unit's cost alone. The twin has the same class and strength, so the rise
    // after its day can be set directly against this figure.
    const float full = own_->unitUpkeepCost;
    Active(*twin);
    EXPECT_NEAR(own_->unitUpkeepCost - full, 0.4f * full, 1e-5f * full);

    // Another region's units fill no counters of this machine's screens, but mark the area.
    Unit* foreign = MakeUnit(kInfantry, 4, 4, false, kEnemy);
    Active(*foreign);
    // Still 2, from the two local units. The foreign unit is missing here but appears in its own
    // region's branch count.
    EXPECT_EQ(world().unitClasses[kInfantry].localActive, 2);
    EXPECT_EQ(enemy_->activeUnitsByBranch[0], 1);
}

TEST_F(UnitUpkeepTest, CrowdedHexesThinMoraleFromTheEighthUnitAirBasesCountHalf) {
    struct Case {
        int classId;
        int units;
        bool airBase;
        bool thinned;
    };
    // The limit is seven units, with aircraft at a base counted as half, rounded down: 15 / 2 = 7
    // passes and 16 / 2 = 8 is thinned. The same eight fighters without a base count in full.
    const Case cases[] = {{kInfantry, 7, false, false}, {kInfantry, 8, false, true},
                          {kFighter, 15, true, false}, {kFighter, 16, true, true}, {kFighter, 8, false, true}};
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " of class " << c.classId << (c.airBase ? " at a base" : ""));
        // The base must not add to the crowd itself: 15 aircraft and the base would make 16, half
        // of that 8, and the third case would fail.
        if (c.airBase) AddFacilityUnit(nextId_++, kAirBase, x, 0, 0);
        Unit* first = nullptr;
        for (int i = 0; i < c.units; ++i) {
            Unit* u = MakeUnit(c.classId, x, 0);
            if (!first) first = u;
        }
        own_->unitMoraleTarget = 0.5f;  // no drift: the morale stays 0.5 but for the crowd
        // One unit's day is enough, since the crowd is judged by what stands in the hex and not by
        // how many units have had their upkeep.
        Active(*first);
        // Only a tenth of the morale is scaled by the fourth root. For 8 units the root of 7/8 is
        // 0.967, so 0.5 becomes (0.967 + 9) x 0.05 = 0.498.
        const float thinned = (Root4(7.0f / float(c.airBase ? c.units / 2 : c.units)) + 9.0f) * 0.5f * 0.1f;
        EXPECT_FLOAT_EQ(first->quality, c.thinned ? thinned : 0.5f);
        EXPECT_EQ((first->unitFlags & kCrowded) != 0, c.thinned);
        // The next case gets a fresh hex, or its crowd would include the units of this one.
        ++x;
    }
    // Aircraft flagged as never crowded keep their morale.
    Unit* exempt = nullptr;
    for (int i = 0; i < 9; ++i) exempt = MakeUnit(kFighter, 7, 7);
    exempt->unitFlags |= 0x100;
    Active(*exempt);
    EXPECT_FLOAT_EQ(exempt->quality, 0.5f);
}

TEST_F(UnitUpkeepTest, ArmyUnitsDigInUpToTheHexTopAndEngineersSpeedItUp) {
    // The expected top on this ground is 6, one above the base value. A unit at 5 rises to it, one
    // at 6 stays, and one at 20 is brought down to 6 in a single day.
    world().terrainTypes[test::kLandTerrain].baseFortification = 5;
    struct Case {
        int fortification;
        bool engineer;
        int expected;
    };
    // A day's gain is 1 alone; an engineer of strength 400 (morale and efficiency 0.5) gives
    // f = 1 + 0.5 x 400 x 0.5 x 0.02 = 3, whose root 1.73 makes a gain of 2.
    const Case cases[] = {{0, false, 1}, {5, false, 6}, {6, false, 6}, {20, false, 6}, {3, true, 5}};
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fortification << (c.engineer ? " with engineer" : ""));
        Unit* unit = MakeUnit(kInfantry, x, 2);
        unit->fortification = std::uint8_t(c.fortification);
        // The engineer has to share the digging unit's hex. With its gain of 2, the unit goes from
        // 3 to 5 and stays below the top of 6, so the top does not hide the gain.
        if (c.engineer) {
            MakeUnit(kEngineer, x, 2, false, kOwn, 400.0f);
            HexAtXY(x, 2).hexFlags |= Hex::kPassageEngineer;
        }
        Active(*unit);
        EXPECT_EQ(unit->fortification, c.expected);
        ++x;
    }
    // Never above 100, whatever the hex allows.
    world().terrainTypes[test::kLandTerrain].baseFortification = 200;
    Unit* dug = MakeUnit(kInfantry, 6, 6);
    dug->fortification = 100;
    Active(*dug);
    EXPECT_EQ(dug->fortification, 100);
    // Aircraft do not dig in.
    Unit* fighter = MakeUnit(kFighter, 6, 5);
    Active(*fighter);
    EXPECT_EQ(fighter->fortification, 0);
}

TEST_F(UnitUpkeepTest, AGarrisonWithoutEnemiesInSightGoesIntoItsComplexUpToTheHexLevel) {
    struct Case {
        const char* name;
        bool enemy;
        bool otherOwner;
        bool complex;
        bool claimedByOther;
        float stored;    // the complex's store afterwards
        int level;       // the complex's level afterwards
    };
    // The hex is the capital: level 7, stored up to 7.2; held against its claim the level is 3.
    const Case cases[] = {
        {"stays beside an enemy", true, false, true, false, 7.0f, 6},
        {"goes into the complex", false, false, true, false, 7.2f, 7},
        {"claim of another halves the level", false, false, true, true, 3.2f, 3},
        {"another region's hex takes nothing", false, true, true, false, 7.0f, 6},
        {"no complex takes nothing", false, false, false, false, 0.0f, 0},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hex& hex = HexAtXY(x, 4);
        // The capital moves along with the cases, so the hex under test has level 7 each time.
        own_->confirmedState.SetPackedCapital(HexCoord(std::uint16_t(x), 4).Packed());
        Unit* complex = c.complex ? MakeComplex(x, 4) : nullptr;
        if (complex) {
            // With 7.0 in store and a garrison of 2.0 arriving, only 0.2 fits under the limit of
            // 7.2. Where the claim is another's, the level is 7 / 2 = 3 in whole numbers and the
            // store falls to 3.2.
            complex->storedGarrison = 7.0f;
            // Starting at 6 makes both directions visible: the level rises to 7 on the region's
            // own ground and falls to 3 on ground claimed by another. Both orders must carry the
            // new level.
            complex->confirmedOrder.missionCount = complex->pendingOrder.missionCount = 6;
        }
        if (c.claimedByOther) hex.claimSlot = kEnemy;
        if (c.enemy) MakeUnit(kInfantry, x, 4, false, kEnemy);
        Unit* garrison = MakeUnit(kGarrison, x, 4, false, kOwn, 2.0f);
        if (c.otherOwner) {
            hex.ownerSlot = kEnemy;
            hex.claimSlot = kEnemy;
        }
        // Only an enemy in the hex keeps the garrison in the field, where its quality drifts. In
        // the other cases it leaves without a day of its own, even if no complex takes it in.
        Active(*garrison);
        if (complex) {
            EXPECT_FLOAT_EQ(complex->storedGarrison, c.stored);
            EXPECT_EQ(complex->confirmedOrder.missionCount, c.level);
            EXPECT_EQ(complex->pendingOrder.missionCount, c.level);
        }
        // A garrison that went has no day of its own: no drift.
        EXPECT_EQ(garrison->quality == 0.5f, !c.enemy);
        ++x;
    }
}

TEST_F(UnitUpkeepTest, ASphereLeadersTroopsAbroadPullTheirHostTowardIt) {
    own_->regionFlags |= kRegionSphereLeader;
    world().simulation.alliesLeaderSlot = kOwn;
    for (Region* r : {own_, enemy_}) r->milapproval = r->civapproval = 0.5f;
    enemy_->relation[kOwn] = enemy_->civilianRelation[kOwn] = 0.5f;
    // The owner of the ground is the host whose approval and relations move; the claim on the hex
    // stays with the local region.
    HexAtXY(5, 5).ownerSlot = kEnemy;
    Active(*MakeUnit(kInfantry, 5, 5));
    EXPECT_FLOAT_EQ(enemy_->sphere, 0.000001f);
    // The steps are tiny but testable: 0.5 x 0.000005 = 0.0000025 is about forty float steps at
    // 0.5, while EXPECT_FLOAT_EQ allows four.
    EXPECT_FLOAT_EQ(enemy_->milapproval, 0.5f * 1.000005f);
    EXPECT_FLOAT_EQ(enemy_->civapproval, 0.5f * 0.999995f);
    EXPECT_FLOAT_EQ(enemy_->relation[kOwn], 0.5f * 0.999995f);
    EXPECT_FLOAT_EQ(enemy_->civilianRelation[kOwn], 0.5f * 0.999995f);
    // On its own ground, or under the nosphere rule for the sphere, nothing moves.
    Active(*MakeUnit(kInfantry, 5, 4));
    // Set only after the first unit abroad has left 0.000001 in the sphere, so the same value at
    // the end shows that this later unit added nothing.
    world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::nosphere;
    Active(*MakeUnit(kInfantry, 5, 5));
    EXPECT_FLOAT_EQ(enemy_->sphere, 0.000001f);
    EXPECT_FLOAT_EQ(own_->milapproval, 0.5f);
}

TEST_F(UnitUpkeepTest, ASpecialUnitPaysItsMissionRowAndIsNotCounted) {
    Programme(3, 10.0f, 2.0f);
    Programme(0, 1.0f, 7.0f);
    struct Case {
        std::uint32_t missionWord;
        float cost;
    };
    // The numbers fit a row equal to the mission word less 50. Word 53 gives row 3 and costs 2 x 4
    // = 8; word 90 would give row 40, so it falls back to row 0 and costs 7 x 4 = 28.
    const Case cases[] = {{53, 2.0f * 4.0f}, {90, 7.0f * 4.0f}};  // a row outside 0..19 is row 0
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missionWord);
        // The cost adds up over the days, so it is cleared to show this agent's share alone.
        own_->specialMissionCost = 0.0f;
        Unit* agent = MakeUnit(kInfantry, 1, 1, false, kOwn, 4.0f);
        agent->unitFlags |= kUnitCovert;
        agent->confirmedOrder.missionFlags = 1;
        agent->confirmedOrder.missionWord = c.missionWord;
        Active(*agent);
        EXPECT_FLOAT_EQ(own_->specialMissionCost, c.cost);
    }
    // The branch count leaves the agents out, but the class's own localActive count does include
    // both of them.
    EXPECT_EQ(own_->activeUnitsByBranch[0], 0);
    EXPECT_EQ(world().unitClasses[kInfantry].localActive, 2);
}

TEST_F(UnitUpkeepTest, MissilesPayFullUpkeepInStockAndAreOnlyCounted) {
    // The kind decides which entry of the missile totals is filled, here index 2.
    world().unitClasses[kMissile].classFlags2 |= F2::missileKind10000;
    Unit* active = MakeUnit(kMissile, 1, 1, false, kOwn, 12.7f);
    Active(*active);
    const float upkeep = own_->unitUpkeepCost;
    EXPECT_GT(upkeep, 0.0f);
    // Missiles are counted by strength and not by unit, with the fraction dropped: 12.7 counts as
    // 12.
    EXPECT_EQ(own_->activeMissileStrength[2], 12);
    EXPECT_EQ(world().unitClasses[kMissile].localActive, 12);

    Unit* stock = MakeUnit(kMissile, 1, 1, true, kOwn, 12.7f);
    // The order and its programme are valid, so the untouched days and the zero cost below show
    // that missiles in stock do not train at all.
    OrderTraining(*stock, 1);
    Programme(1, 2.0f, 1.0f);
    Reserve(*stock);
    EXPECT_FLOAT_EQ(own_->unitUpkeepCost, 2.0f * upkeep);
    EXPECT_EQ(own_->reserveMissileStrength[2], 12);
    EXPECT_EQ(world().unitClasses[kMissile].localReserve, 12);
    EXPECT_FLOAT_EQ(stock->quality, 0.5f);
    EXPECT_EQ(stock->trainingDaysLeft, 0);
    EXPECT_FLOAT_EQ(own_->trainingCost, 0.0f);

    // Carried by carrier mask 0x10: the second set.
    world().unitClasses[kMissile].carrierMask = 0x10;
    // The mask is read from the class on the day itself, so the same unit now goes to the other
    // set of totals.
    Reserve(*stock);
    EXPECT_EQ(own_->reserveMissileStrengthB[2], 12);
}

TEST_F(UnitUpkeepTest, AReserveUnitPaysAFifthAndItsMoraleSettlesNear57PercentOfTheTarget) {
    // Serves as the yardstick: same class and strength as the reserve unit, so its cost is the
    // full rate.
    Unit* active = MakeUnit(kInfantry, 1, 1, false, kOwn, 3.0f);
    Unit* reserve = MakeUnit(kInfantry, 2, 1, true, kOwn, 3.0f);
    Active(*active);
    const float full = own_->unitUpkeepCost;
    Reserve(*reserve);
    EXPECT_NEAR(own_->unitUpkeepCost - full, 0.2f * full, 1e-5f * full);
    // Drops from 0.5 to 0 in one day, unlike the gradual drift of an active unit's condition.
    EXPECT_FLOAT_EQ(reserve->condition, 0.0f);
    EXPECT_EQ(own_->reserveUnitsByBranchToday[0], 1);
    EXPECT_EQ(own_->unitsByBranch[0], 2);
    EXPECT_EQ(world().unitClasses[kInfantry].localReserve, 1);
    EXPECT_EQ(world().theatres[HexAtXY(2, 1).Theatre()].unitCounts[kUnitCountReserve][0], 1u);

    // The limit fits a drift of 15 % toward the target followed by the loss of a tenth: 0.9 x
    // (0.85q + 0.15) = 0.765q + 0.135, which rests at 0.135 / 0.235 = 0.574. After 200 days
    // nothing of the starting 0.5 is left to see.
    for (int day = 0; day < 200; ++day) Reserve(*reserve);
    EXPECT_NEAR(reserve->quality, 0.135f / 0.235f, 1e-4f);
    EXPECT_NEAR(reserve->quality, 0.57f, 0.01f);
}

TEST_F(UnitUpkeepTest, AProgrammeRunsItsDaysPaysItsFeeAndEndsWithAGradeAndActivation) {
    for (std::uint8_t p : {std::uint8_t(3), std::uint8_t(5)}) {
        SCOPED_TRACE(int(p));
        Programme(p, 10.0f, 0.25f);
        own_->trainingCost = 0.0f;
        own_->treasury = 1000.0f;
        Unit* unit = MakeUnit(kInfantry, 1, 1, true, kOwn, 50.0f);
        // Programme 3 must turn this bit into 0x8, while programme 5 ends with 0x2 itself.
        unit->unitFlags |= 0x2;  // an earlier grade is replaced
        OrderTraining(*unit, p);
        // The starting day only loads the day count. It charges no fee and teaches nothing, so ten
        // training days follow it.
        Reserve(*unit);  // the programme starts
        EXPECT_EQ(unit->trainingDaysLeft, 10);
        EXPECT_FLOAT_EQ(own_->trainingCost, 0.0f);

        // Copied after the start, so both begin the next day with the same morale. Without the
        // mission flags the twin only drifts, and it adds nothing to the training cost checked
        // below.
        Unit twin = *unit;  // morale without training, for the comparison
        twin.confirmedOrder.missionFlags = 0;
        Reserve(*unit);
        Reserve(twin);
        EXPECT_FLOAT_EQ(unit->quality, twin.quality * 1.1f);
        EXPECT_EQ(unit->garrisonCount[0], 2);  // 20 / 10 a day
        // Counts from 1 because one training day has already run above; nine more complete the
        // ten.
        for (int day = 1; day < 10; ++day) Reserve(*unit);
        EXPECT_FLOAT_EQ(own_->trainingCost, 10.0f * 50.0f * 0.25f);
        // Ten days at 50 x 0.25 = 12.5 make 125. The treasury pays this fee at once, while upkeep
        // is only gathered in the region's cost total.
        EXPECT_FLOAT_EQ(own_->treasury, 1000.0f - 125.0f);
        EXPECT_NEAR(unit->equipment, 0.1f, 1e-5f);  // 10 / 10 x 0.01 a day
        EXPECT_EQ(unit->garrisonCount[0], 20);
        EXPECT_EQ(unit->unitFlags & 0x1E, p == 3 ? 0x8u : 0x2u);
        EXPECT_EQ(unit->confirmedOrder.missionFlags & kMissionTraining, 0u);
        EXPECT_EQ(unit->pendingOrder.missionFlags & kMissionTraining, 0u);
        EXPECT_EQ(unit->confirmedOrder.missionCount, 0);
        // The end of the programme also ends the stay in the reserve, with no separate order
        // needed.
        EXPECT_EQ(unit->confirmedOrder.orderState & kOrderStateInactive, 0u);  // called up
    }
}

TEST_F(UnitUpkeepTest, WithoutMoneyTrainingWaitsAndFullSkillsStay) {
    // 400 points over 4 days make a step of 100 a day, large enough to carry 199 past what a byte
    // can hold.
    Programme(2, 4.0f, 1.0f).skillGains[1] = 400.0f;
    Unit* unit = MakeUnit(kInfantry, 1, 1, true, kOwn, 10.0f);
    unit->garrisonCount[0] = 200;
    unit->garrisonCount[1] = 199;
    OrderTraining(*unit, 2);
    Reserve(*unit);
    // Emptied only after the starting day, so the four days are loaded and the next call shows a
    // training day that is put off.
    own_->treasury = 0.0f;
    Reserve(*unit);
    EXPECT_EQ(unit->trainingDaysLeft, 4);
    EXPECT_FLOAT_EQ(own_->trainingCost, 0.0f);
    EXPECT_FLOAT_EQ(unit->equipment, 0.0f);

    // The day costs 10 x 1 = 10, more than the 5 at hand, and is still held: any money above zero
    // is enough, and the treasury goes down to -5.
    own_->treasury = 5.0f;
    Reserve(*unit);
    EXPECT_EQ(unit->trainingDaysLeft, 3);
    EXPECT_FLOAT_EQ(own_->treasury, -5.0f);
    EXPECT_EQ(unit->garrisonCount[0], 200);  // not raised from 200
    // The limit of 200 is tested before the step and not after it, so 199 + 100 = 299 is cut to
    // 255 and not to 200.
    EXPECT_EQ(unit->garrisonCount[1], 255);  // raised by 100, kept within the byte
}

TEST_F(UnitUpkeepTest, ATrainingOrderThatCannotBeFollowedIsDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::uint8_t programme;  // the order's programme
        float days;              // of programme 4
        std::uint32_t branches;  // of programme 4
        bool started;            // the programme had begun
    };
    const Case cases[] = {
        {"no programme", 0, 5.0f, 0xF, false},
        {"past the table", 30, 5.0f, 0xF, true},
        {"closed to the branch", 4, 5.0f, 0x2, false},
        {"not a number of days", 4, nan, 0xF, true},
        {"under a day", 4, 0.5f, 0xF, false},
        {"more days than a byte holds", 4, 300.0f, 0xF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mask 0x2 has no bit for branch 0, the infantry's, which closes the programme to this
        // unit. The first two cases order other programmes, so these values do not touch them.
        Programme(4, c.days, 1.0f).branchMask = c.branches;
        own_->trainingCost = 0.0f;
        Unit* unit = MakeUnit(kInfantry, 1, 1, true, kOwn, 10.0f);
        OrderTraining(*unit, c.programme);
        // A programme already under way gets the same check as a new one, and its remaining days
        // must go to 0 with it.
        if (c.started) unit->trainingDaysLeft = 3;
        Reserve(*unit);
        EXPECT_EQ(unit->confirmedOrder.missionFlags & kMissionTraining, 0u);
        EXPECT_EQ(unit->pendingOrder.missionFlags & kMissionTraining, 0u);
        EXPECT_EQ(unit->trainingDaysLeft, 0);
        EXPECT_FLOAT_EQ(own_->trainingCost, 0.0f);
        // A dropped order leaves the unit in the reserve; only a completed programme calls it up.
        EXPECT_TRUE(unit->confirmedOrder.orderState & kOrderStateInactive);
    }
}

}  // namespace
}  // namespace vt
