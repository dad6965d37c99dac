// The automatic mission on the small coast: a land unit of region 1 at (4, 3), region 2 at war
// with it, and which neighbour (if any) the unit advances into; the draws of the world generator
// are counted against a copy of its state.
#include <gtest/gtest.h>

#include "support/coast_map.h"
#include "units/region_event.h"
#include "world/simulation.h"

namespace vt {
namespace {

// Checks SeekMissionTarget, the call that may write a destination into a unit's confirmed order.
// Each test shapes the ground or the enemies round a unit, runs the search through Seek and reads
// the destination back through Goal, where 0 stands for no destination. Seek also returns how many
// random numbers the search took, which tells a search refused at the start (0 draws) from one
// that looked and found nothing better than staying (1 draw or more). The generator is seeded in
// SetUp only, so its state runs on from case to case within a test.
constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kShip = 41;
constexpr std::uint32_t kEnemy = 42;
// The neighbours of (4, 3) in direction order.
constexpr int kNeighbours[6][2] = {{3, 2}, {4, 2}, {5, 2}, {3, 3}, {4, 4}, {5, 3}};

class AutomaticMissionTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        // All three classes get the same figures, so a unit's fuel or supply out of 10 is its fill
        // level, and infantry against an untouched enemy class stands at a ratio of 1 both ways.
        for (std::uint32_t id : {kInfantry, kShip, kEnemy}) {
            UnitClass& c = ClassAt(id);
            c.missileFuel = 10.0f;
            c.missileSupplies = 10.0f;
            c.attackValues[0] = 10;
            for (auto& d : c.defenceValues) d = 10;
        }
        ClassAt(kShip).category = 2;
        ClassAt(kShip).group = 10;
        // Each region keeps its own set of enemies, so the war is entered on both sides.
        RegionOf(1).confirmedState.atWarSet.Add(2);
        RegionOf(2).confirmedState.atWarSet.Add(1);
        // A fixed state makes the draws repeatable. It must not be all zero, because a xorshift
        // generator never leaves that state.
        W().simulation.xorshiftState[0] = 12345;
        W().simulation.xorshiftState[1] = 678910;
        unit_ = Ready(Make(4, 3, kInfantry));
    }

    Unit* Ready(Unit* u) {
        u->fuel = 10.0f;
        u->supply = 10.0f;
        u->quality = 1.0f;
        u->readiness = 1.0f;
        return u;
    }
    Unit* Enemy(int x, int y, std::uint16_t attack, std::uint16_t defence) {
        Unit* e = Ready(Make(x, y, kEnemy, 0, 2));
        // These values go into the class, not the unit, so a later call also changes the enemies
        // made before it.
        ClassAt(kEnemy).attackValues[0] = attack;
        for (auto& d : ClassAt(kEnemy).defenceValues) d = defence;
        return e;
    }
    // The draws the search took, by replaying the generator from the state it started with.
    int Seek(Unit& u) {
        // The copy has to be taken before the search moves the world's generator on. It is then
        // stepped until both state words agree, so a search of 13 draws matches after 13 steps.
        // The limit of 100 ends the loop if the two never meet.
        Simulation replay = W().simulation;
        u.SeekMissionTarget(nullptr);
        int draws = 0;
        while (draws < 100 && (replay.xorshiftState[0] != W().simulation.xorshiftState[0] ||
                               replay.xorshiftState[1] != W().simulation.xorshiftState[1])) {
            replay.Draw();
            ++draws;
        }
        return draws;
    }
    std::uint32_t Goal(const Unit& u) const { return u.confirmedOrder.destination.Packed(); }

    Unit* unit_ = nullptr;
};

TEST_F(AutomaticMissionTest, OnQuietDevelopedGroundEveryNeighbourScoresZeroAndTheUnitStays) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kCoast; ++x) At(x, y).spreadLevel = 6;
    EXPECT_EQ(Seek(*unit_), 1) << "only the opening draw";
    EXPECT_EQ(Goal(*unit_), 0u);
    EXPECT_EQ(W().unitActivity.automaticMoves, 0);
}

// Own ground of level 1 scores -1500 plus the preference terms (one draw, and one more for the
// facing when the tanks are over three quarters full); a hostile hex wins.
TEST_F(AutomaticMissionTest, TheGeneratorAdvancesOncePerScoringCandidateAndOnceMoreForTheFacing) {
    At(4, 2).ownerSlot = 2;
    struct Case {
        // With 10 in a tank of 10 each of the six neighbours takes two draws, 1 + 6 * 2 = 13. With
        // 7, below the three-quarter mark of 7.5, the facing draw falls away and 1 + 6 = 7 remain.
        float fuel;
        int draws;
    } const cases[] = {{10.0f, 1 + 6 * 2}, {7.0f, 1 + 6}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fuel);
        unit_->fuel = k.fuel;
        // A goal one hex away holds a unit back, and the first case has just set one at (4, 2).
        unit_->confirmedOrder = UnitOrder();
        EXPECT_EQ(Seek(*unit_), k.draws);
        EXPECT_EQ(Goal(*unit_), Packed(4, 2));
    }
}

TEST_F(AutomaticMissionTest, AUnitThatCannotAffordTheAdvanceNeverMoves) {
    At(4, 2).ownerSlot = 2;
    struct Case {
        const char* name;
        // Breaks one condition on a unit that is otherwise ready, such as 4.9 out of 10 for the
        // limit of one half.
        void (*spoil)(Unit&, test::CoastMapTest&);
    } const cases[] = {
        {"fuel below half", [](Unit& u, test::CoastMapTest&) { u.fuel = 4.9f; }},
        {"supplies below half", [](Unit& u, test::CoastMapTest&) { u.supply = 4.9f; }},
        {"disrupted", [](Unit& u, test::CoastMapTest&) { u.damage = 0.21f; }},
        {"demoralised", [](Unit& u, test::CoastMapTest&) { u.readiness = 0.19f; }},
        {"goal one hex away",
         [](Unit& u, test::CoastMapTest&) {
             u.confirmedOrder.orderWord = 0x10000;
             u.confirmedOrder.destination = HexCoord(5, 3);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Unit* u = Ready(Make(4, 3, kInfantry));
        k.spoil(*u, *this);
        // Read after the spoiling, because the last case sets a goal of its own that has to
        // survive the call.
        const HexCoord before = u->confirmedOrder.destination;
        // Not even the opening draw is taken, so the refusal comes before any scoring.
        EXPECT_EQ(Seek(*u), 0);
        EXPECT_EQ(u->confirmedOrder.destination, before);
    }
    Unit* laden = Ready(Make(4, 3, kInfantry));
    Unit* cargo = Make(0, 0, kInfantry);
    // The load is linked from both ends, by the carrier's handle in the cargo and the first
    // carried handle in the carrier.
    cargo->carrier = laden->Handle();
    laden->firstCarried = cargo->Handle();
    EXPECT_EQ(Seek(*laden), 0);
}

TEST_F(AutomaticMissionTest, UnownedGroundRepelsALandUnitAndDrawsAWellFuelledShip) {
    for (auto [x, y] : kNeighbours) At(x, y).ownerSlot = 0;
    // All six neighbours are still scored with full tanks, 1 + 6 * 2, although none of them wins.
    EXPECT_EQ(Seek(*unit_), 13);
    EXPECT_EQ(Goal(*unit_), 0u) << "-1500 is never better than staying";

    struct Case {
        // The tank has to be over three quarters full: 7.5 out of 10 is exactly on the mark and
        // the ship stays.
        float fuel;
        bool moves;
    } const cases[] = {{8.0f, true}, {7.5f, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fuel);
        Unit* ship = Ready(Make(13, 3, kShip, 2));
        ship->fuel = k.fuel;
        Seek(*ship);
        EXPECT_EQ(Goal(*ship) != 0, k.moves);
    }
}

TEST_F(AutomaticMissionTest, HostileGroundClaimedByTheUnitsRegionIsPreferred) {
    At(4, 2).ownerSlot = 2;
    At(4, 4).ownerSlot = 2;
    // The claim is the only difference set between the two hostile hexes. (4, 2) comes earlier in
    // direction order, so taking the first hostile hex would give the wrong goal.
    At(4, 4).claimSlot = 1;
    Seek(*unit_);
    EXPECT_EQ(Goal(*unit_), Packed(4, 4));
}

// The unit's attack 10 against the enemy's defence 10 (ratio 1) and the enemy's attack A against
// its defence 10 (ratio A / 10).
TEST_F(AutomaticMissionTest, TheBalanceOfForcesDecidesAndAnEvenMatchAsksForSupport) {
    At(4, 2).ownerSlot = 2;
    struct Case {
        const char* name;
        // Own ratio against enemy ratio: attack 5 gives 1 to 0.5 and a plain advance, 15 gives 1
        // to 1.5, about 0.67, and an advance with a call for support, 40 gives 1 to 4, or 0.25,
        // and no move.
        std::uint16_t attack, defence;
        bool moves, support;
    } const cases[] = {
        {"stronger", 5, 10, true, false},
        {"between half and the whole", 15, 10, true, true},
        {"outmatched", 40, 10, false, false},
        {"a defenceless enemy adds nothing and still counts", 0, 0, false, false},
        {"a harmless enemy", 0, 10, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Unit* e = Enemy(4, 2, k.attack, k.defence);
        unit_->confirmedOrder = UnitOrder();
        // The counter runs on through the cases, so only its growth is compared.
        const std::int64_t posted = W().unitActivity.supportEventsPosted;
        Seek(*unit_);
        EXPECT_EQ(Goal(*unit_) == Packed(4, 2), k.moves);
        EXPECT_EQ(W().unitActivity.supportEventsPosted - posted, k.support ? 1 : 0);
        // Taking the events also empties the region's list, which lets the case after a supported
        // one expect null.
        RegionEvent* events = W().TakeRegionEvents(1);
        ASSERT_EQ(events != nullptr, k.support);
        if (events) {
            EXPECT_EQ(events->kind, 2);
            EXPECT_EQ(events->amount, 1500);
            EXPECT_EQ(events->value, 4);
            EXPECT_EQ(events->hex, Packed(4, 2));
        }
        // Without this the enemies of earlier cases would still stand on (4, 2) and count in the
        // next balance.
        e->unitFlags |= kUnitDestroyed;
    }
}

TEST_F(AutomaticMissionTest, ALandUnitOnHostileGroundKeepsAMoveHomeOrIsSentBackToBase) {
    At(4, 3).ownerSlot = 2;
    unit_->confirmedOrder.orderWord = kOrderWordMoveUnderWay;
    unit_->confirmedOrder.destination = HexCoord(1, 1);  // region 1's ground
    EXPECT_EQ(Seek(*unit_), 0);
    EXPECT_EQ(Goal(*unit_), Packed(1, 1));
    // Option 6 tells the two halves apart: it stays 0 while the unit's own move home stands and is
    // 1 once the unit has been sent back.
    EXPECT_EQ(unit_->confirmedOrder.Option(6), 0u);

    unit_->confirmedOrder = UnitOrder();
    EXPECT_GT(Seek(*unit_), 0) << "sent back, then it still searches";
    EXPECT_EQ(unit_->confirmedOrder.Option(6), 1u);
}

}  // namespace
}  // namespace vt
