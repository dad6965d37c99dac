// The engagement: weapon range, attack kinds, the combat context, refusals and the attacker's
// bookkeeping after it fired.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/fp_mode.h"
#include "support/combat_fixture.h"
#include "units/combat_context.h"
#include "units/unit.h"
#include "world/record_heap.h"

namespace vt::test {
namespace {

using Flag = UnitClass::ClassFlag;

class CombatEngagementTest : public CombatFixture {};

TEST_F(CombatEngagementTest, RangeRatioFallsLinearlyBeyondTheReach) {
    struct Case {
        float range;
        bool noWidening;
        int targetClass;
        bool airborne;
        int distance;
        float ratio;
    };
    const Case cases[] = {
        // A weapon without range reaches its own and the next hex at full weight, nothing farther.
        {0.0f, false, kTankClass, false, 0, 1.0f},
        {0.0f, false, kTankClass, false, 1, 1.0f},
        {0.0f, false, kTankClass, false, 2, 0.0f},
        // Range 16 (n = 17): need 1 at the next hex, need 17 one step beyond: 1 / 17.
        {16.0f, true, kTankClass, false, 1, 1.0f},
        {16.0f, true, kTankClass, false, 2, 1.0f / 17.0f},
        {16.0f, true, kTankClass, false, 3, 0.0f},
        // A land target is not widened (n = 21); an aircraft in the air is: 20 x 1 + 4 (n = 25).
        {20.0f, false, kTankClass, false, 2, 5.0f / 21.0f},
        {20.0f, false, kFighterClass, true, 2, 9.0f / 25.0f},
        // An aircraft on the ground is a land target.
        {20.0f, false, kFighterClass, false, 2, 5.0f / 21.0f},
    };
    int id = 1;
    for (const Case& c : cases) {
        UnitClass& tank = world().unitClasses[kTankClass];
        for (float& r : tank.ranges) r = c.range;
        world().gameSetup.ruleFlags = c.noWidening ? GameSetup::RuleFlag::norangemult : 0u;
        Unit* attacker = Fighting(id++, kTankClass, 5, 2, 1);
        Unit* target = Fighting(id++, c.targetClass, 5, 2 + c.distance, 2);
        if (c.airborne) target->confirmedOrder.orderWord |= 0x8000;
        EXPECT_FLOAT_EQ(WeaponRangeRatio(world(), *attacker, *target), c.ratio)
            << "range " << c.range << " distance " << c.distance << " target " << c.targetClass;
    }
}

TEST_F(CombatEngagementTest, DistanceAcrossTheSeamIsTheShortWay) {
    for (float& r : world().unitClasses[kTankClass].ranges) r = 40.0f;
    world().gameSetup.ruleFlags = GameSetup::RuleFlag::norangemult;
    Unit* attacker = Fighting(1, kTankClass, 1, 4, 1);
    Unit* target = Fighting(2, kTankClass, 18, 4, 2);
    EXPECT_EQ(WeaponRangeRatio(world(), *attacker, *target), 0.0f);  // 17 hexes apart

    world().mapHeader.flags |= kMapWrapsEastWest;
    EXPECT_EQ(HexDistanceBetween(world(), attacker->PackedPosition(), target->PackedPosition()), 3);
    EXPECT_FLOAT_EQ(WeaponRangeRatio(world(), *attacker, *target), 9.0f / 41.0f);  // need 33 of n = 41
}

TEST_F(CombatEngagementTest, AttackKindByWeaponAndTarget) {
    Unit* tank = Fighting(1, kTankClass, 3, 3, 1);
    Unit* artillery = Fighting(2, kArtilleryClass, 3, 3, 1);
    Unit* fighter = Fighting(3, kFighterClass, 3, 3, 1);
    Unit* bomber = Fighting(4, kBomberClass, 3, 3, 1);
    Unit* enemyTank = Fighting(10, kTankClass, 4, 4, 2);
    Unit* sheltered = Fighting(11, kTankClass, 6, 6, 2);
    HexAtXY(6, 6).hexFlags |= Hex::kSheltered;
    Unit* sub = Fighting(12, kSubClass, 7, 7, 2);
    Unit* flying = Fighting(13, kFighterClass, 8, 8, 2);
    flying->unitFlags |= 0x100;
    Unit* parked = Fighting(14, kFighterClass, 8, 9, 2);
    struct Case {
        Unit* attacker;
        Unit* target;
        std::int32_t kind;
    };
    for (const Case& c : {Case{tank, enemyTank, kDirectFire}, Case{tank, sheltered, kAssault},
                          Case{artillery, enemyTank, kBombardment}, Case{artillery, sub, kDirectFire},
                          Case{artillery, flying, kDirectFire}, Case{artillery, sheltered, kBombardment},
                          Case{artillery, parked, kBombardment}, Case{fighter, enemyTank, kAirAttack},
                          Case{bomber, enemyTank, kBombardment}, Case{bomber, flying, kAirAttack},
                          Case{bomber, sub, kAirAttack}})
        EXPECT_EQ(AttackKindAgainst(world(), *c.attacker, *c.target), c.kind)
            << c.attacker->unitId << " on " << c.target->unitId;
}

TEST_F(CombatEngagementTest, ContextValuesFromRatingsTerrainAndClass) {
    UnitClass& fighter = world().unitClasses[kFighterClass];
    const std::uint16_t defence[4] = {2, 3, 5, 7};
    std::copy(std::begin(defence), std::end(defence), fighter.defenceValues);
    Unit* parked = Fighting(1, kFighterClass, 3, 3, 2, 4.0f);
    Unit* flying = Fighting(2, kFighterClass, 3, 4, 2, 4.0f);
    flying->unitFlags |= 0x100;

    // An aircraft on the ground defends with its fourth value but against bombardment.
    const CombatContext& ground = CurrentCombatContext(*parked);
    const float d = parked->combatValue;
    EXPECT_FLOAT_EQ(ground.defence[kDirectFire], d * 49.0f + 4.0f);
    EXPECT_FLOAT_EQ(ground.defence[kAirAttack], d * 49.0f + 4.0f);
    EXPECT_FLOAT_EQ(ground.defence[kBombardment], d * 25.0f + 4.0f);
    EXPECT_FLOAT_EQ(ground.defence[kAssault], d * 49.0f + 4.0f);
    const CombatContext& air = CurrentCombatContext(*flying);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(air.defence[k], d * float(defence[k] * defence[k]) + 4.0f);
    EXPECT_FLOAT_EQ(air.attack[0], flying->combatValueNow * 100.0f);

    // A land unit: the terrain's factor, raised to the complex's fourth defence value (tripled
    // against air attack by a sheltering complex), and 1 where the ground gives less than 0.3.
    world().terrainTypes[kCombatLand].defenceFactors[0] = 0.2f;
    world().terrainTypes[kCombatLand].defenceFactors[2] = 1.5f;
    UnitClass& depot = world().unitClasses[kDepotClass];
    depot.defenceValues[3] = 2;
    depot.classFlags2 |= UnitClass::ClassFlag2::sheltering;
    Unit* tank = Fighting(3, kTankClass, 5, 5, 1, 1.0f);
    const CombatContext& open = CurrentCombatContext(*tank);
    const float t = tank->combatValue * 100.0f;
    EXPECT_FLOAT_EQ(open.defence[kDirectFire], t + 1.0f);
    EXPECT_FLOAT_EQ(open.defence[kBombardment], 1.5f * t + 1.0f);
    AddFacilityUnit(90, kDepotClass, 5, 5, kComplexSlot);
    tank->unitFlags3 &= ~kUnitCombatContextValid;
    const CombatContext& fortified = CurrentCombatContext(*tank);
    EXPECT_FLOAT_EQ(fortified.defence[kDirectFire], 2.0f * t + 1.0f);
    EXPECT_FLOAT_EQ(fortified.defence[kAirAttack], 6.0f * t + 1.0f);
    EXPECT_FLOAT_EQ(fortified.defence[kBombardment], 2.0f * t + 1.0f);
}

// An attack value multiplies from the left, the rating twice at the end: ((G x value) x r) x r,
// which differs in the last bit from value x (r x r) for this value in the game's arithmetic.
TEST_F(CombatEngagementTest, ContextValuesTakeTheRatingTwiceAtTheEnd) {
    ScopedGameFloatingPointMode fp;
    Unit* flying = Fighting(2, kFighterClass, 3, 4, 2, 4.0f);
    flying->unitFlags |= 0x100;
    flying->combatValueNow = 3.3f;
    flying->unitFlags3 &= ~kUnitCombatContextValid;
    const float value = flying->combatValueNow;
    ASSERT_NE(value * 10.0f * 10.0f, value * 100.0f);
    EXPECT_EQ(CurrentCombatContext(*flying).attack[0], value * 10.0f * 10.0f);
}

TEST_F(CombatEngagementTest, ContextIsKeptUntilStaleAndFreedWithItsUnit) {
    Unit* tank = Fighting(1, kTankClass, 5, 5, 1);
    const std::uint32_t handle = tank->combatContext;
    EXPECT_EQ(handle, 0u);
    CombatContext& first = CurrentCombatContext(*tank);
    EXPECT_NE(tank->combatContext, 0u);
    const float attack = first.attack[0];
    tank->strength = 20.0f;  // a changed figure is only seen once the values are recomputed
    EXPECT_EQ(CurrentCombatContext(*tank).attack[0], attack);
    ComputeCombatValues(*tank);
    EXPECT_FLOAT_EQ(CurrentCombatContext(*tank).attack[0], 2.0f * attack);
    EXPECT_EQ(&CurrentCombatContext(*tank), &first);  // recomputed in place

    // After a load the unit holds no context although its valid bit may be set.
    tank->combatContext = 0;
    ReleaseCombatContext(RecordOffset(&first));
    EXPECT_NE(CurrentCombatContext(*tank).attack[0], 0.0f);


    // A unit's release frees its context with it.
    const std::size_t before = RecordHeapBytesInUse();
    Unit* loose = NewRecord<Unit>();
    loose->classId = kTankClass;
    loose->unitClass = kTankClass;
    loose->strength = 1.0f;
    CurrentCombatContext(*loose);
    EXPECT_GT(RecordHeapBytesInUse(), before);
    DeleteRecord(loose);
    EXPECT_EQ(RecordHeapBytesInUse(), before);
}

// The ground's factor in a land unit's defence: the terrain's, floored, raised by a live complex
// (tripled against air attack by a sheltering one) and doubled in bad weather under the weather
// rule, in that order.
TEST_F(CombatEngagementTest, ContextGroundFactorFloorComplexAndWeather) {
    struct Case {
        const char* name;
        float terrain;
        std::uint16_t complexRating;  // 0: no complex on the hex
        bool complexInReserve;
        bool weatherRule;
        std::uint8_t weather;
        bool shelteredHex;
        float direct;  // the factor against direct fire and against air attack
        float air;
    };
    const Case cases[] = {
        {"no factor at all counts as 1", 0.0f, 0, false, false, 0, false, 1.0f, 1.0f},
        {"below 0.3 counts as 1", 0.29f, 0, false, false, 0, false, 1.0f, 1.0f},
        {"exactly 0.3 stays", 0.3f, 0, false, false, 0, false, 0.3f, 0.3f},
        {"a weaker complex leaves the terrain, tripled", 1.5f, 1, false, false, 0, false, 1.5f, 4.5f},
        {"a stronger complex, tripled", 0.5f, 2, false, false, 0, false, 2.0f, 6.0f},
        {"a complex in reserve gives nothing", 0.5f, 2, true, false, 0, false, 0.5f, 0.5f},
        {"wet ground doubles before the floor", 0.2f, 0, false, true, Hex::kWetGround, false, 0.4f, 0.4f},
        {"doubled and still below the floor", 0.1f, 0, false, true, Hex::kWetGround, false, 1.0f, 1.0f},
        {"snow doubles after the complex", 0.5f, 2, false, true, Hex::kSnowCover, false, 4.0f, 12.0f},
        {"no doubling without the rule", 0.5f, 0, false, false, Hex::kWetGround, false, 0.5f, 0.5f},
        {"a sheltered hex alone does not double", 0.5f, 0, false, true, 0x3, true, 0.5f, 0.5f},
    };
    UnitClass& depot = world().unitClasses[kDepotClass];
    depot.classFlags2 |= UnitClass::ClassFlag2::sheltering;
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++x;
        for (float& f : world().terrainTypes[kCombatLand].defenceFactors) f = c.terrain;
        world().gameSetup.ruleFlags2 = c.weatherRule ? GameSetup::RuleFlag2::weathersystem : 0u;
        Hex& hex = HexAtXY(x, 8);
        hex.weatherFlags = c.weather;
        if (c.shelteredHex) hex.hexFlags |= Hex::kSheltered;
        if (c.complexRating != 0) {
            depot.defenceValues[3] = c.complexRating;
            Unit* complex = AddFacilityUnit(200 + x, kDepotClass, x, 8, kComplexSlot);
            if (c.complexInReserve) complex->confirmedOrder.orderState |= kOrderStateInactive;
        }
        Unit* tank = Fighting(x, kTankClass, x, 8, 1, 1.0f);
        const CombatContext& context = CurrentCombatContext(*tank);
        const float t = tank->combatValue * 100.0f;
        EXPECT_FLOAT_EQ(context.defence[kDirectFire], c.direct * t + 1.0f);
        EXPECT_FLOAT_EQ(context.defence[kAirAttack], c.air * t + 1.0f);
    }
}

// A unit in reserve defends at half and attacks in full; a class that fires at half while moving
// attacks at half and defends in full; a class without ratings attacks with nothing and defends
// with its strength alone; an aircraft in the air ignores the ground, its complex and the weather.
TEST_F(CombatEngagementTest, ContextOfReserveMovingUnratedAndAirborneUnits) {
    Unit* active = Fighting(1, kTankClass, 2, 2, 1);
    const CombatContext reference = CurrentCombatContext(*active);
    Unit* reserve = Fighting(2, kTankClass, 3, 2, 1);
    reserve->confirmedOrder.orderState |= kOrderStateInactive;
    const CombatContext& halved = CurrentCombatContext(*reserve);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(halved.defence[k] - 10.0f, 0.5f * (reference.defence[k] - 10.0f));
    EXPECT_EQ(halved.attack[0], reference.attack[0]);
    EXPECT_EQ(halved.assaultAttack, reference.assaultAttack);

    world().unitClasses[kTankClass].classFlags |= 0x40000000;
    Unit* moving = Fighting(3, kTankClass, 4, 2, 1);
    moving->unitFlags |= kUnitInMotion;
    const CombatContext& slowed = CurrentCombatContext(*moving);
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(slowed.attack[i], 0.5f * reference.attack[i]) << i;
    EXPECT_FLOAT_EQ(slowed.assaultAttack, 0.5f * reference.assaultAttack);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(slowed.defence[k], reference.defence[k]);

    UnitClass& unrated = world().unitClasses[kArtilleryClass];
    std::fill(std::begin(unrated.attackValues), std::end(unrated.attackValues), std::uint16_t(0));
    std::fill(std::begin(unrated.defenceValues), std::end(unrated.defenceValues), std::uint16_t(0));
    unrated.combatRating9 = 0;
    const CombatContext& bare = CurrentCombatContext(*Fighting(4, kArtilleryClass, 5, 2, 1, 7.0f));
    for (float a : bare.attack) EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(bare.assaultAttack, 0.0f);
    for (float d : bare.defence) EXPECT_EQ(d, 7.0f);

    for (float& f : world().terrainTypes[kCombatLand].defenceFactors) f = 0.5f;
    world().gameSetup.ruleFlags2 = GameSetup::RuleFlag2::weathersystem;
    HexAtXY(6, 2).weatherFlags = Hex::kWetGround;
    world().unitClasses[kDepotClass].defenceValues[3] = 3;
    AddFacilityUnit(90, kDepotClass, 6, 2, kComplexSlot);
    Unit* flying = Fighting(5, kFighterClass, 6, 2, 1);
    flying->unitFlags |= kUnitInMotion;
    ComputeCombatValues(*flying);
    const CombatContext& air = CurrentCombatContext(*flying);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(air.defence[k], flying->combatValue * 100.0f + 10.0f) << k;
}

// A unit whose column lies beyond the seam of a wrapping map is valued on the hex of its wrapped
// column.
TEST_F(CombatEngagementTest, ContextOfAUnitBeyondTheSeamUsesItsWrappedColumn) {
    world().mapHeader.flags |= kMapWrapsEastWest;
    Unit* tank = Fighting(1, kTankClass, 3, 7, 1);
    for (const int x : {23, -17}) {
        tank->x = std::int16_t(x);
        tank->unitFlags3 &= ~kUnitCombatContextValid;
        EXPECT_EQ(CurrentCombatContext(*tank).hex, &HexAtXY(3, 7)) << x;
    }
}

TEST_F(CombatEngagementTest, FriendsAndNobodyAreNeverEngaged) {
    SetAllied(*regions[1], *regions[2]);
    SetAtWar(*regions[1], *regions[3]);
    Unit* attacker = Fighting(1, kTankClass, 5, 5, 1);
    Unit* own = Fighting(2, kTankClass, 5, 6, 1);
    Unit* ally = Fighting(3, kTankClass, 5, 6, 2);
    Unit* nobody = Fighting(4, kTankClass, 5, 6, 0);
    Unit* enemy = Fighting(5, kTankClass, 5, 6, 3);
    for (Unit* target : {own, ally, nobody}) {
        attacker->linkedUnit = enemy->Handle();
        attacker->engagedHex = enemy->PackedPosition();
        attacker->confirmedOrder.missionTarget = enemy->PackedPosition();
        attacker->confirmedOrder.orderWord = 0x0500;
        attacker->confirmedOrder.missionWord = 7;
        attacker->pendingOrder.missionWord = 7;
        EXPECT_EQ(attacker->BeginCombat(target), 0) << target->unitId;
        EXPECT_TRUE(attacker->linkedUnit.IsNone());
        EXPECT_EQ(attacker->engagedHex, 0u);
        EXPECT_EQ(attacker->confirmedOrder.missionTarget, 0u);
        EXPECT_EQ(attacker->confirmedOrder.orderWord, 0u);
        EXPECT_EQ(attacker->confirmedOrder.missionWord, 0u);
        EXPECT_EQ(attacker->pendingOrder.missionWord, 0u);  // executed: the copies agree
    }
    // An order that keeps its engagement keeps it through a refusal.
    attacker->linkedUnit = enemy->Handle();
    attacker->confirmedOrder.orderWord = 0x0200;
    EXPECT_EQ(attacker->BeginCombat(ally), 0);
    EXPECT_EQ(attacker->linkedUnit, enemy->Handle());
}

TEST_F(CombatEngagementTest, AttackBookkeepingKeepsItsBounds) {
    struct Case {
        float quality, readiness, equipment, condition, supply;
        std::int32_t kind;
        std::uint8_t cooldown;
    };
    const Case cases[] = {
        // Seasoned: the wait falls to its floor of 2 (x 4 for a bombardment from the ground).
        {1.0f, 1.0f, 1.0f, 3.0f, 10.0f, kDirectFire, 2},
        {1.0f, 1.0f, 1.0f, 3.0f, 10.0f, kBombardment, 8},
        // Raw: 35 / sqrt(0.1) / sqrt(0.1) / 1 = 350, held at 250.
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kDirectFire, 250},
    };
    int id = 1;
    for (const Case& c : cases) {
        Unit* tank = Fighting(id++, kTankClass, 5, 5, 1);
        tank->quality = c.quality;
        tank->readiness = c.readiness;
        tank->equipment = c.equipment;
        tank->condition = c.condition;
        tank->supply = c.supply;
        tank->engagedHex = HexCoord(5, 6).Packed();
        tank->PlayAttackEffect(c.kind);
        EXPECT_EQ(tank->cooldown, c.cooldown) << tank->unitId;
        EXPECT_GE(tank->supply, 0.0f);
        EXPECT_TRUE(tank->confirmedOrder.orderWord & 0x8000);
        EXPECT_FALSE(tank->unitFlags3 & kUnitCombatContextValid);
    }

    // Growth only below 1.0: a figure just below passes 1.0, one at 1.0 stays.
    Unit* veteran = Fighting(id++, kTankClass, 5, 5, 1);
    veteran->equipment = 0.9995f;
    veteran->condition = 1.0f;
    veteran->readiness = 0.999f;
    veteran->PlayAttackEffect(kDirectFire);
    EXPECT_FLOAT_EQ(veteran->equipment, 1.0005f);
    EXPECT_EQ(veteran->condition, 1.0f);
    EXPECT_FLOAT_EQ(veteran->readiness, 0.999f * 1.005f);
    EXPECT_FLOAT_EQ(veteran->supply, 10.0f - 0.1f * 10.0f * 0.99f);

    // A class without supplies or missile places has no reload.
    world().unitClasses[kFighterClass].missileSupplies = 0.0f;
    Unit* plane = Fighting(id++, kFighterClass, 5, 5, 1);
    plane->cooldown = 9;
    plane->PlayAttackEffect(kAirAttack);
    EXPECT_EQ(plane->cooldown, 0);
}

TEST_F(CombatEngagementTest, TheAttackerAimsAtItsTargetAndTheLocalPlayerNotesItsFights) {
    struct Case {
        int tx, ty;
        bool turret;
        float facing, angle;
        int localSlot;
        bool noted;
    };
    const Case cases[] = {
        {5, 2, false, 0.0f, 0.0f, 1, true},                  // north
        {5, 8, false, 0.0f, 3.1415927f, 2, true},            // south, the target's side is local
        {7, 4, false, 0.0f, 1.0471970f, 3, false},           // north-east, nobody local involved
        {3, 6, true, 4.0f, 4.1887898f - 4.0f, 1, true},      // south-west, turret relative to facing
        {5, 2, true, 1.0f, 6.2831855f - 1.0f, 1, true},      // north, a negative turn wraps
    };
    int id = 1;
    for (const Case& c : cases) {
        world().unitClasses[kTankClass].classFlags =
            c.turret ? world().unitClasses[kTankClass].classFlags | Flag::turret
                     : world().unitClasses[kTankClass].classFlags & ~Flag::turret;
        world().simulation.localSlot = c.localSlot;
        world().simulation.lastCombatHex = 0;
        Unit* tank = Fighting(id++, kTankClass, 5, 5, 1);
        Unit* target = Fighting(id++, kTankClass, c.tx, c.ty, 2);
        tank->facing = c.facing;
        tank->linkedUnit = target->Handle();
        tank->PlayAttackEffect(kDirectFire);
        EXPECT_FLOAT_EQ(c.turret ? tank->targetHeading : tank->aimAngle, c.angle) << c.tx << "," << c.ty;
        EXPECT_EQ(world().simulation.lastCombatHex, c.noted ? target->PackedPosition() : 0u) << c.tx << "," << c.ty;
    }
}

}  // namespace
}  // namespace vt::test
