// A unit arrives at a hex: carried aircraft follow their carrier, rights and trespass, capture and
// its defenders, crowding, the ally's capture, the victory hex and the reload countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/window_messages.h"
#include "support/finish_load_support.h"
#include "support/recording_arrival.h"
#include "units/arrival.h"
#include "units/hex_chain.h"
#include "units/unit_queue.h"

namespace vt {
namespace {

using test::RecordingArrival;

using F = UnitClass::ClassFlag;

// These ids index world().unitClasses and are filled in by SetUp, so each must differ from the
// others and from kVictoryUnitClass, which SetUp adds beside them.
constexpr int kTank = 10;
constexpr int kShip = 11;
constexpr int kCarrier = 12;
constexpr int kPlane = 13;
constexpr int kTruck = 14;  // no attack: never a fighting unit
constexpr std::uint32_t kEnterEnemy = 0x80;
constexpr std::uint32_t kEnterGranted = 0x20;

// A 10 x 8 land map: Velmora (slot 1) owns columns 0..4, Drunmark (slot 2, at war with it) owns
// columns 5..9; Quessaly (slot 3) is neutral.
class ArrivalTest : public test::FinishLoadTestBase {
protected:
    // Regions come first because the map's owner slots, the war and the policies refer to them.
    // The recorder goes in last, so the arrivals each test plays report to it.
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        v_ = AddRegion(101, 1, "Velmora");
        d_ = AddRegion(102, 2, "Drunmark");
        q_ = AddRegion(103, 3, "Quessaly");
        for (Region* r : {v_, d_, q_}) {
            r->regionType = kRegionComputer;
            // Each region may enter its own ground and that of slot 0, and no other. The neutral
            // ground tests depend on this: Velmora has no access to Quessaly's hexes unless a
            // policy flag lets it in.
            for (int k = 0; k < 3; ++k) {
                r->confirmedState.accessSets[k].Add(r->slotIndex);
                r->confirmedState.accessSets[k].Add(0);
            }
        }
        MakeMap(10, 8);
        SetTerrain(0, {{0, 10}, {1, 10}, {2, 10}});
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) HexAtXY(x, y).ownerSlot = x < 5 ? 1 : 2;
        SetAtWar(*v_, *d_);
        // This assigns the whole word, so the 0x40 bit for neutral ground starts clear. Tests that
        // need it add it with |= and keep the right to enter enemy ground.
        v_->confirmedState.policyFlags = kEnterEnemy;
        d_->confirmedState.policyFlags = kEnterEnemy;
        // The victory test depends on this slot: a win by owner 1 is reported as won, a win by
        // owner 2 as lost.
        world().simulation.localSlot = 1;
        // An attack value is what makes a class a fighting unit, and so able to capture or to
        // defend a hex. The truck below is left without one on purpose.
        AddMoverClass(kTank, 0, 0).attackValues[0] = 5;
        AddMoverClass(kShip, 2, 2).attackValues[6] = 5;
        AddMoverClass(kCarrier, 2, 2).classFlags |= F::airBaseOrCarrier;
        world().unitClasses[kCarrier].aircraftCapacity = 4;
        AddMoverClass(kPlane, 1, 1);
        AddMoverClass(kTruck, 0, 0);
        AddMoverClass(kVictoryUnitClass, 0, 0).attackValues[0] = 1;
        // Arrival rules run only in this mode; in the menus a unit is just put on its hex, as
        // OutsideARunningGameUnitsArePlacedWithoutRules checks.
        SetGameUiMode(kGameUiRunning);
        scoped_ = std::make_unique<ScopedArrivalServices>(arrival_);
    }
    // The mode and the window message queue outlive the fixture, so both are put back here for the
    // next test. The services are released before the base takes the world down.
    void TearDown() override {
        scoped_.reset();
        SetGameUiMode(kGameUiMenus);
        TheWindowMessages().Clear();
        FinishLoadTestBase::TearDown();
    }
    // A unit standing at (x, y), then taken off the hex as a mover is before it arrives.
    Unit* Mover(std::uint32_t id, int classId, int x, int y, int owner) {
        // Unlinking takes the unit out of the hex's chain but leaves its own position at (x, y).
        // PlaceAtHex falls back on that position when the target hex is off the map.
        Unit* u = PlaceUnit(id, classId, x, y, owner);
        HexAtXY(x, y).UnlinkUnit(u);
        return u;
    }
    static std::uint32_t At(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }
    // Walks the hex's chain and ignores the position stored in the unit, so a test that cares
    // about both must check PackedPosition as well.
    bool OnHex(const Unit* u, int x, int y) {
        for (const Unit* o = FirstUnitOnHex(world(), HexAtXY(x, y)); o; o = NextUnitOnHex(*o))
            if (o == u) return true;
        return false;
    }

    // Declared before scoped_ so that it is destroyed after it: the scoped services refer to this
    // recorder.
    RecordingArrival arrival_;
    std::unique_ptr<ScopedArrivalServices> scoped_;
    Region* v_ = nullptr;
    Region* d_ = nullptr;
    Region* q_ = nullptr;
};

// An aircraft goes along only if it is landed and its order targets this carrier. Each of the two
// left behind fails one condition: theirs is landed on the other carrier, flying targets the right
// one but is in the air.
TEST_F(ArrivalTest, CarrierTakesAlongOnlyItsOwnLandedAircraft) {
    Unit* carrier = PlaceUnit(1, kCarrier, 2, 2, 1);
    Unit* other = PlaceUnit(2, kCarrier, 2, 2, 1);
    Unit* mine = PlaceUnit(3, kPlane, 2, 2, 1);
    Unit* theirs = PlaceUnit(4, kPlane, 2, 2, 1);
    Unit* flying = PlaceUnit(5, kPlane, 2, 2, 1);
    for (Unit* a : {mine, theirs}) a->unitFlags |= kUnitLanded;
    mine->confirmedOrder.targetUnit = carrier->Handle();
    theirs->confirmedOrder.targetUnit = other->Handle();
    flying->confirmedOrder.targetUnit = carrier->Handle();

    HexAtXY(2, 2).UnlinkUnit(carrier);
    EXPECT_EQ(carrier->PlaceAtHex(At(2, 3), false, 1), &HexAtXY(2, 3));
    EXPECT_TRUE(OnHex(carrier, 2, 3));
    EXPECT_TRUE(OnHex(mine, 2, 3));
    EXPECT_EQ(mine->PackedPosition(), At(2, 3));
    EXPECT_TRUE(OnHex(theirs, 2, 2));
    EXPECT_TRUE(OnHex(flying, 2, 2));
}

// A carrier placed again on its own hex (as an offer of units does) takes its landed aircraft
// through the arrival with it: they arrive afresh, their combat context to be worked out again.
TEST_F(ArrivalTest, CarrierPlacedOnItsOwnHexTakesItsAircraftThroughTheArrival) {
    Unit* carrier = PlaceUnit(1, kCarrier, 2, 2, 1);
    Unit* plane = PlaceUnit(3, kPlane, 2, 2, 1);
    plane->unitFlags |= kUnitLanded;
    plane->confirmedOrder.targetUnit = carrier->Handle();
    // Set beforehand so that its clearing proves the plane went through the arrival; its position
    // alone could not show that, since the hex stays the same.
    plane->unitFlags3 |= kUnitCombatContextValid;
    HexAtXY(2, 2).UnlinkUnit(carrier);
    EXPECT_EQ(carrier->PlaceAtHex(At(2, 2), false, 0), &HexAtXY(2, 2));
    EXPECT_TRUE(OnHex(plane, 2, 2));
    EXPECT_FALSE(plane->unitFlags3 & kUnitCombatContextValid);
    // The plane was never unlinked by the test, so the arrival has to take it off the chain before
    // linking it again. The count must be exactly 1.
    int links = 0;
    for (const Unit* o = FirstUnitOnHex(world(), HexAtXY(2, 2)); o; o = NextUnitOnHex(*o)) links += o == plane;
    EXPECT_EQ(links, 1);
}

TEST_F(ArrivalTest, FightingUnitTakesEnemyHexUnlessDefended) {
    Unit* tank = Mover(1, kTank, 4, 3, 1);
    EXPECT_EQ(tank->PlaceAtHex(At(5, 3), false, 1), &HexAtXY(5, 3));
    EXPECT_EQ(arrival_.Count("capture 2->1 mask 8 free"), 1) << arrival_.calls.size();
    EXPECT_FALSE(tank->unitFlags & 0x40);

    // A hostile fighting unit next door: the capture still runs, told of the neighbour.
    arrival_.calls.clear();
    PlaceUnit(2, kTank, 6, 2, 2);
    Unit* near = Mover(7, kTank, 4, 2, 1);
    near->PlaceAtHex(At(5, 2), false, 1);
    EXPECT_EQ(arrival_.Count("capture 2->1 mask 8 hostile near"), 1);

    // A hostile fighting unit on the hex stops it and marks the attacker; a truck there would not.
    arrival_.calls.clear();
    // The calls are not cleared between the next two arrivals. The truck's hex gives the one
    // capture, and the count still being 1 after the defended hex shows that no second capture
    // ran.
    PlaceUnit(3, kTruck, 5, 4, 2);
    Unit* second = Mover(4, kTank, 4, 4, 1);
    second->PlaceAtHex(At(5, 4), false, 1);
    EXPECT_EQ(arrival_.Count("capture 2->"), 1);
    PlaceUnit(5, kTank, 5, 5, 2);
    Unit* third = Mover(6, kTank, 4, 5, 1);
    third->PlaceAtHex(At(5, 5), false, 1);
    EXPECT_EQ(arrival_.Count("capture 2->"), 1);
    EXPECT_TRUE(third->unitFlags & 0x40);
    EXPECT_TRUE(OnHex(third, 5, 5));
}

TEST_F(ArrivalTest, CaptureCostsSuppliesAndNonFightersDoNotCapture) {
    world().unitClasses[kTank].supplyPerStrength = 0.5f;
    Unit* tank = Mover(1, kTank, 4, 3, 1);
    tank->supply = 1.0f;
    arrival_.captured = 2;
    tank->PlaceAtHex(At(5, 3), false, 1);
    // The recorder reports 2 captured, which is the last factor: 1.0 * 0.5 * 0.99 * 0.125 * 2 =
    // 0.12375, leaving a supply of 0.87625.
    EXPECT_FLOAT_EQ(tank->supply, 1.0f - 1.0f * 0.5f * 0.99f * 0.125f * 2.0f);

    arrival_.calls.clear();
    Unit* truck = Mover(2, kTruck, 4, 4, 1);
    truck->PlaceAtHex(At(5, 4), false, 1);
    EXPECT_EQ(arrival_.Count("capture"), 0);
}

// Without the 0x40 policy bit the tank is still placed on the neutral hex, but it is ordered home
// and flagged. The owner notes the entry in unitEntrySetToday, yet neither reacts nor loses the
// hex.
TEST_F(ArrivalTest, NeutralGroundOutsideTheMaskSendsTheUnitHome) {
    for (int x = 0; x < 10; ++x) HexAtXY(x, 6).ownerSlot = 3;
    Unit* tank = Mover(1, kTank, 2, 5, 1);
    EXPECT_EQ(tank->PlaceAtHex(At(2, 6), false, 1), &HexAtXY(2, 6));
    EXPECT_GE(arrival_.Count("home 1"), 1);
    EXPECT_TRUE(tank->unitFlags & 0x400000);
    EXPECT_EQ(arrival_.Count("capture"), 0);
    EXPECT_EQ(arrival_.Count("react"), 0);
    EXPECT_TRUE(q_->unitEntrySetToday.Has(1));
}

TEST_F(ArrivalTest, NeutralGroundInsideTheMaskMakesTheOwnerReact) {
    for (int x = 0; x < 10; ++x) HexAtXY(x, 6).ownerSlot = 3;
    v_->confirmedState.policyFlags |= 0x40;  // the region's units enter neutral ground
    Unit* tank = Mover(1, kTank, 2, 5, 1);
    tank->PlaceAtHex(At(2, 6), false, 1);
    EXPECT_EQ(arrival_.Count("react 3 to 1"), 1);
    EXPECT_EQ(arrival_.Count("news 127 to 3"), 1);
    EXPECT_EQ(arrival_.Count("home"), 0);
    EXPECT_TRUE(q_->unitEntrySetToday.Has(1));
    // Still neutral after the reaction: the capture runs under the neutral mask 12.
    EXPECT_EQ(arrival_.Count("capture 3->1 mask 12"), 1);
}

TEST_F(ArrivalTest, TrespassingShipEventsFollowTheDifficulty) {
    // The difficulty also serves as the map row and as part of the unit id, so each ship enters a
    // fresh hex: (5, 0), (5, 1) and (5, 2).
    for (const auto& [difficulty, events] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 7}}) {
        arrival_.calls.clear();
        world().gameSetup.effectiveDifficulty[0] = std::uint8_t(difficulty);
        Unit* ship = Mover(std::uint32_t(10 + difficulty), kShip, 4, difficulty, 1);
        ship->PlaceAtHex(At(5, difficulty), false, 1);
        EXPECT_EQ(arrival_.Count("event 7 to 2"), events) << "difficulty " << difficulty;
        EXPECT_TRUE(ship->unitFlags2 & 0x1000);
    }
}

TEST_F(ArrivalTest, EightUnitsOfTheRegionOnTheHexDelayTheMissionStep) {
    world().simulation.minute = 1000;
    // The mover itself counts: with 6 trucks present it is the seventh and keeps its minute, with
    // 7 it is the eighth and is delayed.
    for (const auto& [already, delayed] : {std::pair{6, false}, std::pair{7, true}}) {
        const int y = already;  // one row per case
        for (int i = 0; i < already; ++i) PlaceUnit(std::uint32_t(100 * y + i), kTruck, 1, y, 1);
        Unit* mover = Mover(std::uint32_t(100 * y + 50), kTruck, 0, y, 1);
        mover->confirmedOrder.orderWord |= kOrderWordMoveUnderWay;
        mover->confirmedOrder.destination = HexCoord(3, std::uint16_t(y));
        // Minute 999 is already due at minute 1000. A crowded hex moves the step to 1000 + 30 =
        // 1030; otherwise it stays 999.
        mover->confirmedOrder.missionMinute = 999;
        mover->PlaceAtHex(At(1, y), false, 1);
        EXPECT_EQ(mover->confirmedOrder.missionMinute, delayed ? 1030u : 999u) << already << " already there";
    }
}

TEST_F(ArrivalTest, UnitFromAnAllysHexCapturesForTheAlly) {
    // Quessaly, allied with Velmora and at war with Drunmark, holds row 7.
    for (int x = 0; x < 5; ++x) HexAtXY(x, 7).ownerSlot = 3;
    SetAllied(*v_, *q_);
    SetAtWar(*q_, *d_);
    // Ending Velmora's own war, on both sides, leaves Drunmark an enemy of Quessaly alone. The
    // capture can then only be made in the ally's name, and Velmora needs the 0x40 bit below to
    // enter what is now neutral ground.
    v_->confirmedState.atWarSet.Remove(2);
    d_->confirmedState.atWarSet.Remove(1);
    v_->confirmedState.policyFlags |= 0x40;
    Unit* tank = Mover(1, kTank, 4, 7, 1);
    // The last argument is 3 here, the owner of the hex the tank leaves, where other tests pass
    // the unit's own region.
    tank->PlaceAtHex(At(5, 7), false, 3);
    EXPECT_EQ(arrival_.Count("capture 2->3 mask 8"), 1) << (arrival_.calls.empty() ? "" : arrival_.calls[0]);
}

TEST_F(ArrivalTest, VictoryUnitOnTheVictoryHexEndsTheGame) {
    world().simulation.victoryHex = HexCoord(3, 3);
    for (const auto& [owner, event] : {std::pair<int, std::uint32_t>{1, kGameEventGameWon}, std::pair<int, std::uint32_t>{2, kGameEventGameLost}}) {
        // The queue and the victory code are reset so the second case cannot pass on the first
        // one's results. winnerSet is not reset, so bit 1 is still set when owner 2 is checked,
        // and only the owner's own bit is tested.
        TheWindowMessages().Clear();
        world().simulation.victoryCode = 0;
        Unit* leader = Mover(std::uint32_t(owner), kVictoryUnitClass, 3, 2, owner);
        leader->PlaceAtHex(At(3, 3), false, std::uint8_t(owner));
        EXPECT_EQ(world().simulation.victoryCode, kVictoryUnitReachedHex);
        EXPECT_TRUE((world().simulation.winnerSet[0] >> owner) & 1u);
        WindowMessage m{};
        ASSERT_TRUE(TheWindowMessages().TryTake(m));
        EXPECT_EQ(m.message, kWmGameEvent);
        EXPECT_EQ(m.wParam, event);
    }
}

TEST_F(ArrivalTest, ReloadCountdownIsRearmedByCategory) {
    world().unitClasses[kTank].missileSupplies = 1.0f;
    world().unitClasses[kShip].missileSupplies = 1.0f;
    world().unitClasses[kPlane].missileSupplies = 1.0f;
    // For the tank, 35 / 2 = 17.5 is stored as 17, while bad weather doubles 17.5 to 35, so the
    // fraction is kept until the end. At condition 3.5, 35 - 31.5 = 3.5 halves to 1.75 and is
    // raised to 2. The ship adds 2 to what it had, stopping at 250; the plane keeps its 9; the
    // truck, given no missileSupplies, drops to 0.
    struct Case {
        int classId;
        bool badWeather;
        float condition;
        std::uint8_t before;
        std::uint8_t after;
    };
    // The army unit's ratings make each root 1: t = 35, less 9 per point of condition, halved,
    // at least 2, doubled in bad weather.
    for (const Case& c : {Case{kTank, false, 0.0f, 0, 17}, Case{kTank, true, 0.0f, 0, 35},
                          Case{kTank, false, 3.5f, 0, 2}, Case{kShip, false, 0.0f, 9, 11},
                          Case{kShip, false, 0.0f, 249, 250}, Case{kPlane, false, 0.0f, 9, 9},
                          Case{kTruck, false, 0.0f, 9, 0}}) {
        // Bad weather is set up in two places: the weather rule of the game and wet ground on (2,
        // 1), the hex being entered.
        world().gameSetup.ruleFlags2 = c.badWeather ? GameSetup::RuleFlag2::weathersystem : 0u;
        HexAtXY(2, 1).weatherFlags = c.badWeather ? Hex::kWetGround : 0;
        // The id mixes all the case's inputs so that no two units share one: the three tanks get
        // 10000, 10500 and 10003.
        Unit* u = Mover(std::uint32_t(c.classId * 1000 + c.before + int(c.condition) + c.badWeather * 500), c.classId, 2, 2, 1);
        u->cooldown = c.before;
        u->quality = 0.9f;
        u->readiness = 0.9f;
        u->condition = c.condition;
        u->PlaceAtHex(At(2, 1), false, 1);
        EXPECT_EQ(u->cooldown, c.after) << "class " << c.classId << " from " << int(c.before);
        // Leaves the hex empty for the next case, so that no earlier unit can affect its arrival.
        HexAtXY(2, 1).UnlinkUnit(u);
    }
}

TEST_F(ArrivalTest, OutsideARunningGameUnitsArePlacedWithoutRules) {
    // Overrides the running mode set by SetUp. The move is the one that captures (5, 3) in
    // FightingUnitTakesEnemyHexUnlessDefended, so an empty call list is due to the mode alone.
    SetGameUiMode(kGameUiMenus);
    Unit* tank = Mover(1, kTank, 4, 3, 1);
    EXPECT_EQ(tank->PlaceAtHex(At(5, 3), false, 1), &HexAtXY(5, 3));
    EXPECT_TRUE(OnHex(tank, 5, 3));
    EXPECT_TRUE(arrival_.calls.empty());
}

TEST_F(ArrivalTest, HexOffTheMapLeavesTheUnitWhereItStood) {
    Unit* tank = Mover(1, kTank, 4, 3, 1);
    // Row 40 lies beyond the map's 8 rows. The tank is linked again at its stored position (4, 3),
    // and that hex is what the call returns, so the unit is not left outside every chain.
    EXPECT_EQ(tank->PlaceAtHex(At(4, 40), false, 1), &HexAtXY(4, 3));
    EXPECT_TRUE(OnHex(tank, 4, 3));
    EXPECT_EQ(tank->PackedPosition(), At(4, 3));
}

}  // namespace
}  // namespace vt
