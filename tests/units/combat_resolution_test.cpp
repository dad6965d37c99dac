// The exchange of fire: trespass under policy 0x8, stacking, stealth and hit scaling, destruction
// thresholds, the target region's news, the region events of a kill and the attacker's gains.
#include <gtest/gtest.h>

#include <vector>

#include "regions/news_services.h"
#include "regions/region_state.h"
#include "support/area_news.h"
#include "support/combat_fixture.h"
#include "units/combat_context.h"
#include "units/region_event.h"
#include "units/unit.h"

namespace vt::test {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr int kCityClass = 70;

// Each test starts from a fresh fixture with regions 1 and 2 at war. Region 1 attacks in all the
// tests, region 2 is the enemy, and regions 3 and 4 stand for neutrals and, once a test allies
// them, friends. News lines are recorded rather than shown, so a test can compare them.
class CombatResolutionTest : public CombatFixture {
protected:
    // The base set-up runs first because the war and the city class are laid over the regions and
    // the world it prepares. The city carries both the facility flag and the city flag, so the
    // facility rules for destruction and hits apply to it as well.
    void SetUp() override {
        CombatFixture::SetUp();
        SetAtWar(*regions[1], *regions[2]);
        UnitClass& city = AddMoverClass(kCityClass, 0, 0, 0);
        Armed(city).classFlags |= Flag::facility;
        city.classFlags2 |= Flag2::city;
    }

    // Empties the region's event queue, so a later call returns only what happened in between. The
    // events are copied before the chain is recycled, and their order stays that of the chain,
    // newest first. The next link of a copy must not be followed, since it still refers to the
    // recycled chain.
    std::vector<RegionEvent> TakeEvents(int slot) {
        std::vector<RegionEvent> out;
        RegionEvent* chain = world().TakeRegionEvents(slot);
        for (RegionEvent* e = chain; e; e = e->next.get()) out.push_back(*e);
        world().RecycleRegionEvents(chain);
        return out;
    }

    NewsLineRecorder news;
    // Must stay declared after the recorder it refers to: members are built in order and destroyed
    // in reverse, so the recorder outlives its registration.
    ScopedNewsServices scopedNews{news};
    // Units from earlier loop passes stay in the world, so ids run on through the whole test
    // instead of restarting with each case.
    std::uint32_t nextId = 1;
};

// Region 3 is at war with nobody here, so only policy 0x8 of the attacker's region can open fire
// on its unit. The policy covers the region's own ground and an ally's. It yields to an access
// right, to the flag that ignores access and to the unbound movement type.
TEST_F(CombatResolutionTest, ANeutralTrespasserOnFriendlyGroundIsEngagedUnderPolicy8) {
    SetAllied(*regions[1], *regions[4]);
    struct Case {
        const char* name;
        std::uint32_t policy;
        int groundOwner;
        bool accessRight, exempt, unbound;
        std::int32_t engaged;
    };
    const Case cases[] = {
        {"no policy", 0, 1, false, false, false, 0},
        {"own ground", kPolicyHostileToTrespassers, 1, false, false, false, 1},
        {"an ally's ground", kPolicyHostileToTrespassers, 4, false, false, false, 1},
        {"access right", kPolicyHostileToTrespassers, 1, true, false, false, 0},
        {"flag 0x400000", kPolicyHostileToTrespassers, 1, false, true, false, 0},
        {"movement type 3", kPolicyHostileToTrespassers, 1, false, false, true, 0},
    };
    for (const Case& c : cases) {
        regions[1]->confirmedState.policyFlags = c.policy;
        RegionState& neutral = regions[3]->confirmedState;
        // An access right takes two things: the neutral's policy to use granted access, and slot
        // 1, the attacker's region, in its access set. Both are rewritten for every row because
        // the region state carries over from one case to the next.
        neutral.policyFlags = c.accessRight ? kPolicyUseGrantedAccess : 0u;
        neutral.accessSets[0] = SlotSet();
        if (c.accessRight) neutral.accessSets[0].Add(1);
        HexAtXY(8, 6).ownerSlot = std::uint8_t(c.groundOwner);
        Unit* attacker = Fighting(nextId++, kTankClass, 8, 5, 1);
        Unit* trespasser = Fighting(nextId++, kTankClass, 8, 6, 3);
        if (c.exempt) trespasser->unitFlags |= kUnitIgnoresAccess;
        if (c.unbound) trespasser->movementType = kUnboundMovement;
        EXPECT_EQ(attacker->BeginCombat(trespasser), c.engaged) << c.name;
        // A refusal must also leave no link behind, while an accepted attack keeps its target
        // linked.
        EXPECT_EQ(attacker->linkedUnit.IsNone(), c.engaged == 0) << c.name;
    }
}

TEST_F(CombatResolutionTest, ABombardmentHitsTheWholeHexButSubmarinesAndAircraftAloft) {
    // With range 100 the target two hexes off is still well in reach: by the range rule n = 101
    // and the need is 17, which leaves a ratio of 85 / 101.
    for (float& r : world().unitClasses[kArtilleryClass].ranges) r = 100.0f;
    // The ground belongs to the enemy, so the rule on a third region's ground, tested further
    // down, cannot refuse this shot.
    HexAtXY(2, 4).ownerSlot = 2;
    // Light hits on units counted whole, so that every unit survives them.
    for (int c : {kTankClass, kSubClass, kFighterClass, kDepotClass}) {
        world().unitClasses[c].classFlags |= Flag::wholeUnits;
        world().unitClasses[c].signature = 70;  // the weights pass through unchanged
    }
    Unit* artillery = Fighting(nextId++, kArtilleryClass, 2, 2, 1, 0.01f);
    // Created ahead of the others on the hex because the walk follows the order of creation and
    // the first unit takes the full weight.
    Unit* target = Fighting(nextId++, kTankClass, 2, 4, 2, 5.0f);
    Unit* other = Fighting(nextId++, kTankClass, 2, 4, 2, 5.0f);
    Unit* own = Fighting(nextId++, kTankClass, 2, 4, 1, 5.0f);
    Unit* sub = Fighting(nextId++, kSubClass, 2, 4, 2, 5.0f);
    Unit* aloft = Fighting(nextId++, kFighterClass, 2, 4, 2, 5.0f);
    aloft->unitFlags |= 0x100;
    Unit* parked = Fighting(nextId++, kFighterClass, 2, 4, 2, 5.0f);
    Unit* complex = AddFacilityUnit(nextId++, kDepotClass, 2, 4, kComplexSlot, 5.0f, 2);
    complex->quality = complex->readiness = complex->condition = 0.8f;
    // Combat values are cached, so figures changed by hand count only after this call. Without it
    // the complex would be hit on the values it was built with.
    ComputeCombatValues(*complex);
    ASSERT_EQ(artillery->BeginCombat(target), 1);
    EXPECT_EQ(artillery->engagedHex, target->PackedPosition());
    for (const Unit* hit : {other, own, parked}) EXPECT_LT(hit->strength, 5.0f) << hit->unitId;  // whatever its owner
    EXPECT_EQ(sub->strength, 5.0f);
    EXPECT_EQ(aloft->strength, 5.0f);
    // The aimed-at unit, first in the walk, is hit at the full weight and once more: 2 / 0.8 of
    // the second unit's loss.
    EXPECT_NEAR((5.0f - target->strength) / (5.0f - other->strength), 2.5f, 0.01f);
    int complexHits = 0;
    for (const NewsLine& line : news.lines) complexHits += line.templateId == 144 && line.p1 == complex->classId;
    EXPECT_EQ(complexHits, 2);

    // On a third region's ground the bombardment needs a war with that region; open water without
    // a complex needs none.
    SetAllied(*regions[2], *regions[3]);
    struct Case {
        const char* name;
        bool water, complex, atWarWithGround;
        std::int32_t fired;
    };
    // The target always belongs to region 2, an enemy, so a refusal can come only from the ground,
    // which region 3 owns. The war row must stay last, since nothing in the loop ends that war
    // again.
    const Case cases[] = {
        {"land", false, false, false, 0},
        {"water", true, false, false, 1},
        {"water with a complex", true, true, false, 0},
        {"land at war", false, false, true, 1},
    };
    int x = 5;
    for (const Case& c : cases) {
        if (c.atWarWithGround) SetAtWar(*regions[1], *regions[3]);
        HexAtXY(x, 4).ownerSlot = 3;
        HexAtXY(x, 4).SetTerrainIndex(c.water ? kCombatWater : kCombatLand);
        if (c.complex) AddFacilityUnit(nextId++, kDepotClass, x, 4, kComplexSlot, 5.0f, 3);
        Unit* gun = Fighting(nextId++, kArtilleryClass, x, 2, 1);
        Unit* ship = Fighting(nextId++, kShipClass, x, 4, 2);
        EXPECT_EQ(gun->BeginCombat(ship), c.fired) << c.name;
        // A new column for each case keeps the complex and the units of one row off the hexes of
        // the next.
        x += 2;
    }
}

// Compares the shock in the target's damage figure, which rises even at a range ratio of 0. Seven
// units on the attacker's hex fire in full. With the eighth the effect drops to 7 / 8 = 0.875.
TEST_F(CombatResolutionTest, EightStackedUnitsFireAtSevenEighths) {
    float gained[2] = {};
    for (int stacked : {7, 8}) {
        Unit* attacker = Fighting(nextId++, kTankClass, 3 + stacked, 2, 1);
        // Counts from 1 because the attacker itself is one of the stack.
        for (int i = 1; i < stacked; ++i) Fighting(nextId++, kTankClass, 3 + stacked, 2, 1);
        Unit* target = Fighting(nextId++, kTankClass, 3 + stacked, 3, 2);
        ASSERT_EQ(attacker->ResolveCombat(target, kDirectFire, 0.0f), 1);
        gained[stacked - 7] = target->damage;
    }
    EXPECT_GT(gained[0], 0.0f);
    EXPECT_FLOAT_EQ(gained[1], gained[0] * 0.875f);
}

// The signature scales the range ratio, and the result is held at 1. The numbers used here fit 80
// / (signature + 10): signature 0 gives 80 / 10 = 8, so 0.5 becomes 4 and is cut to 1, while
// signature 70 gives a factor of 1 and leaves 0.5 alone.
TEST_F(CombatResolutionTest, AShortRangeHitGainsAgainstAVisibleCityOnly) {
    world().unitClasses[kCityClass].classFlags |= Flag::wholeUnits;  // stands down to 0.01
    // The people a city loses to one hit at the range ratio, by the city's signature.
    const auto casualties = [&](std::uint8_t signature, float ratio) {
        world().unitClasses[kCityClass].signature = signature;
        // The three calls leave three attackers on this hex, well short of the eight at which
        // stacking would weaken the fire and spoil the comparison.
        Unit* attacker = Fighting(nextId++, kTankClass, 6, 5, 1, 1.0f);
        Unit* city = AddFacilityUnit(nextId++, kCityClass, 6, 6, 0, 1.0f, 2);
        city->quality = city->readiness = city->condition = 0.8f;
        ComputeCombatValues(*city);
        // Filled up again on each call because a hit costs the hex people. Each shot has to meet
        // the same population for the losses to compare.
        world().hexPopulation[6 * 20 + 6].SetPopulation(40000);
        // The region's count runs on through the day, so one hit is measured as the difference
        // before and after.
        const float before = regions[2]->civilianCasualtiesToday;
        EXPECT_EQ(attacker->ResolveCombat(city, kDirectFire, ratio), 1);
        return regions[2]->civilianCasualtiesToday - before;
    };
    const float full = casualties(0, 1.0f);
    EXPECT_GT(full, 0.0f);
    EXPECT_FLOAT_EQ(casualties(0, 0.5f), full);           // 8 x 0.5, held at 1
    EXPECT_FLOAT_EQ(casualties(70, 0.5f), full * 0.5f);   // 80 / 80 leaves it at 0.5
    EXPECT_LT(world().hexPopulation[6 * 20 + 6].Population(), 40000u);
}

// A unit is destroyed below a strength of 2, below 0.2 if its class counts whole units, and below
// 0.01 if it is such a facility. The limit itself survives, which is why each threshold has one
// row just below it and one exactly on it.
TEST_F(CombatResolutionTest, DestructionThresholdsByClass) {
    struct Case {
        bool wholeUnits, facility;
        float strength;
        bool destroyed;
    };
    const Case cases[] = {
        {false, false, 1.99f, true}, {false, false, 2.0f, false}, {true, false, 0.19f, true},
        {true, false, 0.2f, false},  {true, true, 0.009f, true},  {true, true, 0.01f, false},
    };
    for (const Case& c : cases) {
        UnitClass& cls = world().unitClasses[c.facility ? kCityClass : kShipClass];
        // Sets or clears the flag explicitly, since the rows share the class record and a flag
        // from an earlier row would otherwise stay on.
        cls.classFlags = (cls.classFlags & ~Flag::wholeUnits) | (c.wholeUnits ? Flag::wholeUnits : 0u);
        Unit* attacker = Fighting(nextId++, kTankClass, 4, 4, 1);
        Unit* target = c.facility ? AddFacilityUnit(nextId++, kCityClass, 4, 5, 0, c.strength, 2)
                                  : Fighting(nextId++, kShipClass, 4, 5, 2, c.strength);
        // The attacker's equipment serves as the sign of a kill: at a ratio of 0 it rises only
        // when the target is destroyed.
        const float before = attacker->equipment;
        // A ratio of 0 does no damage: the test is on the strength as it stands.
        EXPECT_EQ(attacker->ResolveCombat(target, kDirectFire, 0.0f), 1);
        EXPECT_EQ(attacker->equipment > before, c.destroyed)
            << "whole " << c.wholeUnits << " facility " << c.facility << " strength " << c.strength;
    }
}

TEST_F(CombatResolutionTest, TheTargetRegionsNewsByItsStanding) {
    SetAllied(*regions[1], *regions[4]);
    const std::uint32_t a = 1;
    struct Case {
        const char* name;
        int owner, groundOwner;
        bool facility;
        std::vector<std::uint32_t> templates;
    };
    const Case cases[] = {
        {"neutral at home", 3, 3, false, {125}},
        {"neutral facility at home", 3, 3, true, {126, 144, 364}},
        {"neutral abroad", 3, 1, false, {379}},
        {"ally", 4, 4, false, {380}},
        {"ally facility", 4, 4, true, {124, 144, 364}},
        {"at war", 2, 2, false, {}},
        {"own", 1, 1, false, {}},
    };
    for (const Case& c : cases) {
        news.lines.clear();
        HexAtXY(10, 6).ownerSlot = std::uint8_t(c.groundOwner);
        Unit* attacker = Fighting(nextId++, kTankClass, 10, 5, 1);
        Unit* target = c.facility ? AddFacilityUnit(nextId++, kDepotClass, 10, 6, 0, 5.0f, c.owner)
                                  : Fighting(nextId++, kTankClass, 10, 6, c.owner);
        // Called directly because BeginCombat would refuse an ally or an own unit before any news
        // arose. This step does not check friendship and returns 1 for every row.
        EXPECT_EQ(attacker->ResolveCombat(target, kDirectFire, 0.0f), 1) << c.name;
        std::vector<std::uint32_t> templates;
        for (const NewsLine& line : news.lines) templates.push_back(line.templateId);
        EXPECT_EQ(templates, c.templates) << c.name;
        // The rows for war and for an own unit expect no news, so there is no first line to look
        // at.
        if (templates.empty()) continue;
        const NewsLine& first = news.lines[0];
        EXPECT_EQ(first.recipient, c.owner) << c.name;
        EXPECT_EQ(first.subject, c.owner) << c.name;
        const std::uint32_t packed = target->PackedPosition();
        switch (first.templateId) {
        case 125: EXPECT_EQ(first, (NewsLine{c.owner, c.owner, 125, a, a, 0, 0})); break;
        case 126: EXPECT_EQ(first, (NewsLine{c.owner, c.owner, 126, kDepotClass, packed, a, a})); break;
        case 379: EXPECT_EQ(first, (NewsLine{c.owner, c.owner, 379, target->unitId, 1, a, 0})); break;
        case 380: EXPECT_EQ(first, (NewsLine{c.owner, c.owner, 380, target->unitId, 4, a, 0})); break;
        case 124: EXPECT_EQ(first, (NewsLine{c.owner, c.owner, 124, kDepotClass, packed, a, 0})); break;
        default: break;
        }
    }

    // A neutral that would itself fire on the attacker where it stands holds the fire justified.
    news.lines.clear();
    regions[3]->confirmedState.policyFlags = kPolicyHostileToTrespassers;
    HexAtXY(12, 5).ownerSlot = 3;
    HexAtXY(12, 6).ownerSlot = 3;
    Unit* intruder = Fighting(nextId++, kTankClass, 12, 5, 1);
    Unit* defender = Fighting(nextId++, kTankClass, 12, 6, 3);
    EXPECT_EQ(intruder->ResolveCombat(defender, kDirectFire, 0.0f), 1);
    EXPECT_TRUE(news.lines.empty());
}

// Under fog of war the victim's region learns the attacker's hex only if it had spotted the
// attacker. Otherwise both events carry the victim's own hex. The victim's strength of 1 lies
// below the limit of 2, so a ratio of 0 still destroys it.
TEST_F(CombatResolutionTest, AKillIsReportedWhereTheVictimCouldSeeIt) {
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    for (bool seen : {true, false}) {
        Unit* attacker = Fighting(nextId++, kTankClass, 5, 8, 1);
        if (!seen) attacker->spottedBy = SlotSet();
        Unit* victim = Fighting(nextId++, kTankClass, 5, 9, 2, 1.0f);
        victim->killValue = 3;
        // Kept from before the shot because the score adds up over both passes. Each victim adds
        // its kill value of 3.
        const std::uint32_t killScore = regions[1]->killScore;
        EXPECT_EQ(attacker->ResolveCombat(victim, kDirectFire, 0.0f), 1);
        const std::uint32_t at = seen ? attacker->PackedPosition() : victim->PackedPosition();
        const std::vector<RegionEvent> events = TakeEvents(2);
        ASSERT_EQ(events.size(), 2u) << seen;
        EXPECT_EQ(events[0].kind, 4);  // newest first
        EXPECT_EQ(events[1].kind, 2);
        for (const RegionEvent& e : events) {
            EXPECT_EQ(e.hex, at) << seen;
            EXPECT_EQ(e.amount, 1500);
        }
        EXPECT_EQ(attacker->kills, 1);
        EXPECT_EQ(regions[1]->killScore, killScore + 3);
        const NewsLine lost{2, 2, 459, victim->unitId, victim->PackedPosition(), 0, 0};
        // The winner's line names the victim's class only, while the loser's names the unit and
        // its hex.
        const NewsLine won{1, 1, 399, kTankClass, 0, 0, 0};
        EXPECT_EQ(news.lines, (std::vector<NewsLine>{lost, won}));
        news.lines.clear();
    }
}

// A ship sunk by a ship raises only events of kind 7, not the kinds 4 and 2 of a land kill. At
// difficulty 1 there is one, for the attacker's hex. Above that the six neighbours are added, 1 +
// 6 = 7.
TEST_F(CombatResolutionTest, ANavalKillWarnsTheNeighbourhoodAboveTheLowestDifficulty) {
    for (std::uint8_t difficulty : {1, 2}) {
        world().gameSetup.effectiveDifficulty[0] = difficulty;
        Unit* ship = Fighting(nextId++, kShipClass, 7, 4, 1);
        Unit* victim = Fighting(nextId++, kShipClass, 7, 5, 2, 1.0f);
        EXPECT_EQ(ship->ResolveCombat(victim, kDirectFire, 0.0f), 1);
        const std::vector<RegionEvent> events = TakeEvents(2);
        ASSERT_EQ(events.size(), difficulty > 1 ? 7u : 1u);
        for (const RegionEvent& e : events) EXPECT_EQ(e.kind, 7);
        // Oldest last: the attacker's hex, then its neighbours from direction 5 down to 0.
        EXPECT_EQ(events.back().hex, ship->PackedPosition());
        if (difficulty > 1) {
            EXPECT_EQ(events.front().hex, HexCoord(6, 4).Packed());  // direction 0 of an odd column
        }
    }
}

// The gain depends on where readiness stands: 0.5 rises to 0.55, but from 1.0 on it grows by a
// hundredth only, so 1.2 becomes 1.2 x 1.01 = 1.212.
TEST_F(CombatResolutionTest, AKillRaisesMoraleAndEndsTheAttackOnTheVictim) {
    struct Case {
        float readiness, after;
    };
    for (const Case& c : {Case{0.5f, 0.55f}, Case{1.0f, 1.01f}, Case{1.2f, 1.212f}}) {
        Unit* attacker = Fighting(nextId++, kTankClass, 2, 2, 1);
        attacker->readiness = c.readiness;
        Unit* victim = Fighting(nextId++, kTankClass, 2, 3, 2, 1.0f);
        attacker->linkedUnit = victim->Handle();
        // ResolveCombat is called without BeginCombat, so the link and both copies of the order
        // are pointed at the victim by hand. The kill must clear every one of them, or the
        // attacker would go on against a unit that is gone.
        for (UnitOrder* order : {&attacker->confirmedOrder, &attacker->pendingOrder}) {
            order->missionParameter = victim->Handle();
            order->missionTarget = victim->PackedPosition();
        }
        EXPECT_EQ(attacker->ResolveCombat(victim, kDirectFire, 0.0f), 1);
        EXPECT_FLOAT_EQ(attacker->readiness, c.after);
        EXPECT_FLOAT_EQ(attacker->equipment, 0.02f);
        EXPECT_TRUE(attacker->linkedUnit.IsNone());
        for (const UnitOrder* order : {&attacker->confirmedOrder, &attacker->pendingOrder}) {
            EXPECT_TRUE(order->missionParameter.IsNone());
            EXPECT_EQ(order->missionTarget, 0u);
        }
        // The engaged hex is the one trace that stays: it names where the fight took place, not
        // the victim.
        EXPECT_EQ(attacker->engagedHex, victim->PackedPosition());
    }
}

// A missile skips what an ordinary attacker pays for firing: no cooldown, no supply used and no
// 0x8000 in its order word. It still keeps its target linked. The gun of the same class on the
// same hex shows the difference.
TEST_F(CombatResolutionTest, AMissilesAttackKeepsNoBookkeeping) {
    Unit* missile = Fighting(nextId++, kTankClass, 9, 9, 1);
    missile->unitFlags |= kUnitMissile;
    missile->cooldown = 0;
    Unit* target = Fighting(nextId++, kTankClass, 9, 10, 2);
    EXPECT_EQ(missile->BeginCombat(target), 1);
    EXPECT_EQ(missile->cooldown, 0);
    EXPECT_EQ(missile->supply, 10.0f);
    EXPECT_FALSE(missile->confirmedOrder.orderWord & 0x8000);
    EXPECT_EQ(missile->linkedUnit, target->Handle());

    Unit* gun = Fighting(nextId++, kTankClass, 9, 9, 1);
    // Set by hand so that the check at the end can see the attack clear it. A unit marked as
    // updated this minute would not come up again in it.
    target->unitFlags |= kUnitUpdatedThisMinute;
    EXPECT_EQ(gun->BeginCombat(target), 1);
    EXPECT_GT(gun->cooldown, 0);
    EXPECT_LT(gun->supply, 10.0f);
    // The survivor is pushed to the front of the scheduler and its values follow its shock.
    EXPECT_GT(target->damage, 0.0f);
    EXPECT_FALSE(target->unitFlags & kUnitUpdatedThisMinute);
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// An attack on anything on the ground, or on an aircraft that is itself flying one, sets 0x80000
// on the attacker. Against another fighter aloft only type 5 facing type 4 sets a flag, and that
// is 0x80.
TEST_F(CombatResolutionTest, AnAircraftFliesItsAttackOnAirCombatFigures) {
    constexpr int kStrikeFighterClass = 80;  // air, type 5
    Armed(AddMoverClass(kStrikeFighterClass, 1, 12, 5)).speed = 300;
    world().unitClasses[kFighterClass].speed = 300;
    struct Case {
        const char* name;
        int attackerClass, targetClass;
        bool targetAloft;
        std::uint32_t targetFlags;
        std::uint32_t attackerFlags;  // of 0x80 and 0x80000 after the attack
    };
    const Case cases[] = {
        {"on a ground unit", kFighterClass, kTankClass, false, 0, 0x80000},
        {"on a parked aircraft", kFighterClass, kFighterClass, false, 0, 0x80000},
        {"on a fighter in an attack", kFighterClass, kFighterClass, true, 0x80000, 0x80000},
        {"type 4 on a fighter", kFighterClass, kFighterClass, true, 0, 0},
        {"type 5 on a fighter", kStrikeFighterClass, kFighterClass, true, 0, 0x80},
        {"type 5 on a type 5", kStrikeFighterClass, kStrikeFighterClass, true, 0, 0},
    };
    int x = 1;
    for (const Case& c : cases) {
        Unit* attacker = Fighting(nextId++, c.attackerClass, x, 3, 1);
        Unit* target = Fighting(nextId++, c.targetClass, x, 4, 2);
        if (c.targetAloft) target->unitFlags |= 0x100;
        target->unitFlags |= c.targetFlags;
        EXPECT_EQ(attacker->BeginCombat(target), 1) << c.name;
        // Masks both bits at once, so a row also fails if the other flag is set in addition to the
        // expected one.
        EXPECT_EQ(attacker->unitFlags & 0x80080u, c.attackerFlags) << c.name;
        if (c.attackerFlags & 0x80000) {
            EXPECT_EQ(attacker->confirmedOrder.speedPercent, 50) << c.name;
            EXPECT_FLOAT_EQ(attacker->speedFactor, 1.5f) << c.name;
            EXPECT_EQ(attacker->stepMinutes, 20) << c.name;  // no fuel use: the larger map side
        }
        x += 2;
    }
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// With losses taken: the cap on what an attacker can take, a facility's scale and the weights of
// a bombardment.
TEST_F(CombatResolutionTest, TheLossCapOfAnAttackerWithoutAreaFire) {
    // The attack values of 5000 are far beyond need, so the loss shows the cap and not the
    // strength of the hit. An attacker of strength 1 takes 1, or 1 x 10 = 10 with whole units.
    // Area fire is limited only by the 50 the target has.
    struct Case {
        const char* name;
        int attackerClass;
        bool wholeUnits;
        float attackerStrength, expectedLoss;
    };
    const Case cases[] = {
        {"its own strength", kTankClass, false, 1.0f, 1.0f},
        {"ten times for whole units", kTankClass, true, 1.0f, 10.0f},
        {"area fire: only the target's", kArtilleryClass, false, 1.0f, 50.0f},
    };
    int x = 1;
    for (const Case& c : cases) {
        UnitClass& ac = world().unitClasses[c.attackerClass];
        // The targets are tanks too, so the second row changes how they count as well, and the
        // flag it sets on the tank class is still there for the artillery row.
        ac.classFlags = (ac.classFlags & ~Flag::wholeUnits) | (c.wholeUnits ? Flag::wholeUnits : 0u);
        std::fill(std::begin(ac.attackValues), std::end(ac.attackValues), std::uint16_t(5000));
        Unit* attacker = Fighting(nextId++, c.attackerClass, x, 6, 1, c.attackerStrength);
        Unit* target = Fighting(nextId++, kTankClass, x, 7, 2, 50.0f);
        attacker->ResolveCombat(target, c.attackerClass == kArtilleryClass ? kBombardment : kDirectFire, 1.0f);
        EXPECT_FLOAT_EQ(50.0f - target->strength, c.expectedLoss) << c.name;
        x += 2;
    }
}

// Both targets count whole units and have the same strength and the same figures of 0.8. The depot
// still loses 3.025 times as much as the tank, a factor that holds for the strength of 3.0 used
// here.
TEST_F(CombatResolutionTest, AFacilityTakesItsHitScaledByItsSize) {
    world().unitClasses[kDepotClass].classFlags |= Flag::wholeUnits;
    world().unitClasses[kTankClass].classFlags |= Flag::wholeUnits;
    float loss[2] = {};
    for (int facility : {0, 1}) {
        // The attacker's strength of 0.5 allows a loss of up to 0.5 x 10 = 5, above the 3.0 of
        // either target, so the cap does not flatten the ratio.
        Unit* attacker = Fighting(nextId++, kTankClass, 3 + 4 * facility, 6, 1, 0.5f);
        Unit* target = facility ? AddFacilityUnit(nextId++, kDepotClass, 7, 7, 0, 3.0f, 2)
                                : Fighting(nextId++, kTankClass, 3, 7, 2, 3.0f);
        target->quality = target->readiness = target->condition = 0.8f;
        ComputeCombatValues(*target);
        attacker->ResolveCombat(target, kDirectFire, 1.0f);
        loss[facility] = 3.0f - target->strength;
    }
    EXPECT_GT(loss[0], 0.0f);
    EXPECT_NEAR(loss[1], 3.025f * loss[0], 1e-4f);
}

TEST_F(CombatResolutionTest, ABombardmentsWeightFallsOverTheFirstFiveUnits) {
    world().unitClasses[kTankClass].classFlags |= Flag::wholeUnits;
    world().unitClasses[kTankClass].signature = 70;  // the weights pass through unchanged
    world().unitClasses[kDepotClass].classFlags |= Flag::wholeUnits;
    world().unitClasses[kDepotClass].signature = 70;
    Unit* gun = Fighting(nextId++, kArtilleryClass, 4, 2, 1, 0.01f);
    std::vector<Unit*> targets;
    // Seven units, so that two come after the fifth and show the weight no longer falling.
    for (int i = 0; i < 7; ++i) targets.push_back(Fighting(nextId++, kTankClass, 4, 5, 2, 5.0f));
    Unit* complex = AddFacilityUnit(nextId++, kDepotClass, 4, 5, kComplexSlot, 5.0f, 2);
    complex->quality = complex->readiness = complex->condition = 0.8f;
    ComputeCombatValues(*complex);
    // Fires on the hex without an aimed-at unit, so the first tank is hit once here and not twice
    // as through BeginCombat. The 0.5 scales every hit alike and drops out when the losses are
    // divided by the first.
    gun->AttackHexUnits(HexCoord(4, 5).Packed(), 0.5f);
    EXPECT_EQ(gun->engagedHex, HexCoord(4, 5).Packed());
    const float first = 5.0f - targets[0]->strength;
    ASSERT_GT(first, 0.0f);
    // Each unit takes 0.8 of the weight before it: 0.8, 0.64, 0.512, then 0.8 to the fourth power
    // = 0.4096, which stays for all that follow.
    const float weights[7] = {1.0f, 0.8f, 0.64f, 0.512f, 0.4096f, 0.4096f, 0.4096f};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR((5.0f - targets[i]->strength) / first, weights[i], 1e-3f) << "unit " << i;
    // The complex (last in the chain) is hit in the walk and again, both at 0.4096 of the weight.
    EXPECT_GT(5.0f - complex->strength, 0.0f);
}

}  // namespace
}  // namespace vt::test
