// The target rules the unit searches share: the zero-defence quotient, the attack column, the
// threat test and the ranking of threats and minor targets.
#include <gtest/gtest.h>

#include <cmath>

#include "support/combat_fixture.h"
#include "units/unit.h"
#include "units/update/target_choice.h"

namespace vt::test {
namespace {

class TargetChoiceTest : public CombatFixture {};

// The guard has to be a test for a defence above zero. A check written as "not above zero" with <=
// would let a NaN through, since every comparison with NaN is false, and the quotient would then
// be NaN instead of 0.
TEST_F(TargetChoiceTest, ADefenceThatIsNotAboveZeroGivesZero) {
    EXPECT_FLOAT_EQ(AttackQuotient(6.0f, 2.0f), 3.0f);
    EXPECT_EQ(AttackQuotient(6.0f, 0.0f), 0.0f);
    EXPECT_EQ(AttackQuotient(6.0f, -1.0f), 0.0f);
    EXPECT_EQ(AttackQuotient(6.0f, std::nanf("")), 0.0f);
}

TEST_F(TargetChoiceTest, AttackColumnByTypeAndAirState) {
    Unit* tank = Fighting(1, kTankClass, 3, 3, 2);
    EXPECT_EQ(TargetAttackColumn(*tank), 0);
    Unit* ship = Fighting(2, kShipClass, 3, 3, 2);
    EXPECT_EQ(TargetAttackColumn(*ship), 6);
    Unit* fighter = Fighting(3, kFighterClass, 3, 3, 2);
    EXPECT_EQ(TargetAttackColumn(*fighter), 0) << "an aircraft on the ground is hit as a land target";
    fighter->confirmedOrder.orderWord |= 0x8000;  // airborne
    EXPECT_EQ(TargetAttackColumn(*fighter), 4);
    // The airborne bit is still set from the step before, so this shows the engaged flag moving an
    // aircraft in the air from column 4 to column 3.
    fighter->unitFlags |= kUnitAirEngaged;
    EXPECT_EQ(TargetAttackColumn(*fighter), 3);
}

TEST_F(TargetChoiceTest, MinorTargetsAreHarmlessUnitsOfTheAttackersMovementType) {
    Unit* ship = Fighting(1, kShipClass, 3, 3, 2);
    ship->supply = 0.0f;  // short of supplies for one attack
    EXPECT_TRUE(IsMinorTarget(*ship, ship->movementType));
    // The expression yields a movement type that surely differs from the ship's own: 1 when that
    // is 0, otherwise 0.
    EXPECT_FALSE(IsMinorTarget(*ship, ship->movementType == 0 ? 1 : 0)) << "another movement type is a threat";
    Unit* sub = Fighting(2, kSubClass, 3, 3, 2);
    sub->supply = 0.0f;
    EXPECT_FALSE(IsMinorTarget(*sub, sub->movementType)) << "a submarine is always a threat";
    Unit* tank = Fighting(3, kTankClass, 3, 3, 2);
    tank->supply = 1000.0f;
    EXPECT_FALSE(IsMinorTarget(*tank, tank->movementType));
    // Supply stays at 1000, so the flag alone turns the tank from a threat into a minor target.
    tank->unitFlags |= kUnitNeverExempt;
    EXPECT_TRUE(IsMinorTarget(*tank, tank->movementType));
}

// One ranking lives through the whole test, so each offer is judged against the best of those
// before it. The ids 7, 5 and 9 are given out of order so that a tie cannot be settled by the
// order of the offers.
TEST_F(TargetChoiceTest, RankingPrefersThreatsHigherScoresAndSmallerIdsOnTies) {
    Unit* a = Fighting(7, kTankClass, 3, 3, 2);
    Unit* b = Fighting(5, kTankClass, 3, 3, 2);
    Unit* c = Fighting(9, kTankClass, 3, 3, 2);
    TargetRanking ranking;
    ranking.Offer(*a, 0.0f, false);
    EXPECT_EQ(ranking.Chosen(), nullptr) << "a score of 0 never takes part";
    // The score of 8 is well above the 2 offered next, which proves that being a threat is weighed
    // before the score.
    ranking.Offer(*c, 8.0f, true);
    EXPECT_EQ(ranking.Chosen(), c) << "a minor target is taken when there is no threat";
    ranking.Offer(*a, 2.0f, false);
    EXPECT_EQ(ranking.Chosen(), a) << "any threat goes before a minor target";
    ranking.Offer(*b, 2.0f, false);
    EXPECT_EQ(ranking.Chosen(), b) << "a tie goes to the smaller unit id";
    ranking.Offer(*c, 2.0f, false);
    EXPECT_EQ(ranking.Chosen(), b);
    ranking.Offer(*c, 2.5f, false);
    EXPECT_EQ(ranking.Chosen(), c);
}

}  // namespace
}  // namespace vt::test
