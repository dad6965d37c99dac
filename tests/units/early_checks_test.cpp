// The early checks of the minute update (stranded units, following, return requests, rotary wing
// aloft, range running short, hosted aircraft over capacity) and the ground checks (marks on own
// ground, intruders reported, capture and its defenders, withdrawal).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/news_services.h"
#include "support/area_news.h"
#include "support/finish_load_support.h"
#include "support/minute_update_context.h"
#include "support/recording_arrival.h"
#include "units/arrival.h"
#include "units/hex_chain.h"
#include "units/unit_queue.h"
#include "units/update/minute_update.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;
using test::RecordingArrival;

constexpr int kTank = 10;
constexpr int kShip = 11;
constexpr int kCarrier = 12;
constexpr int kPlane = 13;
constexpr int kHelicopter = 14;
constexpr int kMissile = 15;
constexpr int kSubmarine = 16;
constexpr int kTruck = 17;  // no attack: never a fighting unit
constexpr int kPort = 20;
constexpr int kDepot = 21;
constexpr int kLand = 0;
constexpr int kSea = 1;
constexpr int kBarren = 2;  // nothing crosses it
constexpr std::uint32_t kEnterEnemy = 0x80;


class NewsLog : public AreaNews {
public:
    void Posted(Region& recipient, std::uint8_t subject, std::uint32_t id, std::uint32_t p1, std::uint32_t,
                std::uint32_t, std::uint32_t) override {
        news.push_back(std::to_string(recipient.slotIndex) + " " + std::to_string(id) + " about " +
                       std::to_string(subject) + ": " + std::to_string(p1));
    }
    std::vector<std::string> news;
};

// A 12 x 10 map: land in columns 0..9 (Velmora, slot 1, owns columns 0..4; Drunmark, slot 2, at
// war with it, columns 5..9) and open sea in columns 10 and 11. Quessaly (slot 3) is neutral.
class EarlyChecksTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        v_ = AddRegion(101, 1, "Velmora");
        d_ = AddRegion(102, 2, "Drunmark");
        q_ = AddRegion(103, 3, "Quessaly");
        for (Region* r : {v_, d_, q_})
            for (int k = 0; k < 3; ++k) {
                r->confirmedState.accessSets[k].Add(r->slotIndex);
                r->confirmedState.accessSets[k].Add(0);
            }
        MakeMap(12, 10);
        world().mapHeader.hexScale = 16;
        SetTerrain(kLand, {{0, 10}, {12, 10}, {13, 10}});
        SetTerrain(kSea, {{2, 10}, {12, 10}, {13, 10}}, true);
        SetTerrain(kBarren, {});
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                HexAtXY(x, y).SetTerrainIndex(x < 10 ? kLand : kSea);
                HexAtXY(x, y).ownerSlot = std::uint8_t(x < 5 ? 1 : x < 10 ? 2 : 0);
            }
        SetAtWar(*v_, *d_);
        for (Region* r : {v_, d_}) r->confirmedState.policyFlags = kEnterEnemy;
        world().simulation.localSlot = 1;
        AddMoverClass(kTank, 0, 0).attackValues[0] = 5;
        AddMoverClass(kTruck, 0, 0);
        AddMoverClass(kShip, 2, 2).attackValues[6] = 5;
        AddMoverClass(kSubmarine, 3, 2).attackValues[6] = 5;
        AddMoverClass(kCarrier, 2, 2).classFlags |= F::airBaseOrCarrier;
        world().unitClasses[kCarrier].aircraftCapacity = 2;
        AddMoverClass(kPlane, 1, 12).missileFuel = 10.0f;
        AddMoverClass(kHelicopter, 1, 13).missileFuel = 10.0f;
        AddMoverClass(kMissile, 1, 12).classFlags |= F::missile;
        AddFacilityClass(kPort).classFlags2 |= F2::base | F2::navalBase;
        AddFacilityClass(kDepot).classFlags2 |= F2::base;
        arrival_ = std::make_unique<ScopedArrivalServices>(services_);
        news_ = std::make_unique<ScopedNewsServices>(newsLog_);
    }
    void TearDown() override {
        news_.reset();
        arrival_.reset();
        FinishLoadTestBase::TearDown();
    }

    // The prologue's values, with those it reads off the unit's hex.
    MinuteUpdateContext Context(Unit& u) {
        MinuteUpdateContext c = test::PhaseContext(world(), u);
        ReadOwnHex(world(), c);
        return c;
    }
    // The early checks, then the ground checks unless the unit is a missile or was lost; the step
    // cost of the unit's hex is read first, as the update's prologue does.
    MinuteUpdateContext Check(Unit& u) {
        u.SetHexStepMinutes(u.HexStepCost(u.PackedPosition()));
        MinuteUpdateContext c = Context(u);
        RunEarlyChecks(c);
        if (!IsDestroyed(u) && !(u.unitFlags & kUnitMissile)) RunGroundChecks(c);
        return c;
    }
    static std::uint32_t At(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

    RecordingArrival services_;
    NewsLog newsLog_;
    std::unique_ptr<ScopedArrivalServices> arrival_;
    std::unique_ptr<ScopedNewsServices> news_;
    Region* v_ = nullptr;
    Region* d_ = nullptr;
    Region* q_ = nullptr;
};

// ---- Early checks ----

TEST_F(EarlyChecksTest, StrandedUnitsAreLostWithTheirNewsUnlessCovert) {
    // Barren ground nothing can cross or leave.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) HexAtXY(x, y).SetTerrainIndex(kBarren);
    struct Case {
        int classId;
        bool covert;
        const char* news;  // "" none
    };
    const Case cases[] = {{kPlane, false, "363"}, {kShip, false, "362"}, {kTank, false, "362"},
                          {kMissile, false, ""},  {kTank, true, ""}};
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.classId) + (c.covert ? " covert" : ""));
        newsLog_.news.clear();
        const std::int64_t lostBefore = world().unitActivity.unitsLostStranded;
        Unit* u = PlaceUnit(id, c.classId, 2, 2, 1);
        if (c.classId == kMissile) u->unitFlags |= kUnitMissile;
        if (c.covert) u->unitFlags |= kUnitCovert;
        UnitQueueEntry* entry = Enqueue(*u);
        ASSERT_NE(entry, nullptr);
        entry->delay = 77;
        u->MinuteUpdate(1);
        // A covert unit is not lost as stranded (its own step gives it up when it has no base).
        if (!c.covert) { EXPECT_TRUE(IsDestroyed(*u)); }
        EXPECT_EQ(world().unitActivity.unitsLostStranded - lostBefore, c.covert ? 0 : 1);
        if (!c.covert) {
            EXPECT_EQ(entry->delay, 77) << "a lost unit writes no delay";
        }
        EXPECT_EQ(u->paths[1], 0u) << "nothing was ordered";
        std::vector<std::string> expected;
        if (*c.news) expected.push_back(std::string("1 ") + c.news + " about 1: " + std::to_string(id));
        EXPECT_EQ(newsLog_.news, expected);
        ++id;
    }
    EXPECT_EQ(world().simulation.lastCombatHex, At(2, 2)) << "the local region's loss";
}

TEST_F(EarlyChecksTest, StrandedUnitStepsOffToAHexItCanCross) {
    HexAtXY(3, 3).SetTerrainIndex(kBarren);
    Unit* u = PlaceUnit(1, kTank, 3, 3, 1);
    Check(*u);
    EXPECT_FALSE(IsDestroyed(*u));
    EXPECT_NE(u->hexStepMinutes, 0);
    EXPECT_NE(u->paths[1], 0u) << "a one-hex move on the return path";
}

TEST_F(EarlyChecksTest, FollowerDropsAGroundedTargetAndReRoutesOnlyWhenHeadedForItsLastHex) {
    Unit* grounded = PlaceUnit(1, kPlane, 2, 2, 1);
    Unit* follower = PlaceUnit(2, kPlane, 2, 3, 1);
    follower->unitFlags |= kUnitHomeIsTanker;
    follower->confirmedOrder.targetUnit = grounded->Handle();
    follower->confirmedOrder.homeHex = At(2, 2);
    Check(*follower);
    EXPECT_FALSE(follower->unitFlags & (kUnitHomeIsTanker | kUnitHomeIsCarrier));
    EXPECT_EQ(follower->confirmedOrder.homeHex, 0u);
    EXPECT_TRUE(follower->confirmedOrder.targetUnit.IsNone());

    // A ship is a valid target; it has moved from (10, 5) to (10, 6).
    Unit* ship = PlaceUnit(3, kCarrier, 10, 6, 1);
    for (const bool headedThere : {true, false}) {
        Unit* f = PlaceUnit(headedThere ? 4 : 5, kPlane, 1, 1, 1);
        f->unitFlags |= kUnitHomeIsCarrier | kUnitInMotion;
        f->confirmedOrder.targetUnit = ship->Handle();
        f->confirmedOrder.homeHex = At(10, 5);
        f->confirmedOrder.destination = HexCoord::FromPacked(headedThere ? At(10, 5) : At(1, 4));
        Check(*f);
        EXPECT_EQ(f->confirmedOrder.homeHex, At(10, 6));
        EXPECT_EQ(f->confirmedOrder.destination.Packed(), headedThere ? At(10, 6) : At(1, 4));
        EXPECT_TRUE(f->unitFlags & kUnitHomeIsCarrier);
    }
}

TEST_F(EarlyChecksTest, ReturnRequestWaitsForTheMissionAndAShipAlwaysSearches) {
    // A mission under way holds the request, unless the unit may break off.
    for (const bool breaksOff : {false, true}) {
        Unit* u = PlaceUnit(breaksOff ? 2 : 1, kTank, 2, 2, 1);
        u->confirmedOrder.orderWord = 0x2 | 0x10000;
        if (breaksOff) u->unitFlags |= 0x400;
        Check(*u);
        EXPECT_EQ((u->confirmedOrder.orderWord & 0x2) == 0, breaksOff);
    }
    // A ship with a port for a home within reach still looks for the nearest port; a land unit
    // keeps its home base.
    for (const std::uint32_t at : {At(4, 2), At(0, 8)}) {
        const HexCoord h = HexCoord::FromPacked(at);
        Unit* port = AddFacilityUnit(at, kPort, h.x, h.y, 6);
        ASSERT_NE(Enqueue(*port), nullptr);
    }
    Unit* ship = PlaceUnit(3, kShip, 10, 3, 1);
    ship->stepMinutes = 100;
    ship->confirmedOrder.homeHex = At(0, 8);
    ship->confirmedOrder.orderWord = 0x2;
    Check(*ship);
    EXPECT_EQ(ship->confirmedOrder.orderWord & 0x2, 0u);
    EXPECT_EQ(ship->confirmedOrder.homeHex, At(4, 2)) << "the nearer port is searched";
}

TEST_F(EarlyChecksTest, RotaryWingAloftFliesToItsCapitalOrHoldsOverItsHex) {
    for (const bool capital : {true, false}) {
        v_->confirmedState.SetPackedCapital(capital ? At(1, 1) : 0u);
        Unit* h = PlaceUnit(capital ? 1 : 2, kHelicopter, 3, 4, 1);
        h->fuel = 5.0f;
        Check(*h);
        EXPECT_EQ(h->confirmedOrder.destination.Packed(), capital ? At(1, 1) : At(3, 4));
        EXPECT_EQ(h->confirmedOrder.orderFlags & 0xFF, 0u);
        EXPECT_FALSE(IsDestroyed(*h));
    }
    // Out of fuel it comes down and is lost.
    Unit* dry = PlaceUnit(3, kHelicopter, 3, 5, 1);
    Check(*dry);
    EXPECT_TRUE(IsDestroyed(*dry));
    // Landed, it stays.
    Unit* landed = PlaceUnit(4, kHelicopter, 3, 6, 1);
    landed->unitFlags |= kUnitLanded;
    Check(*landed);
    EXPECT_FALSE(IsDestroyed(*landed));
    EXPECT_EQ(landed->confirmedOrder.destination, HexCoord());
}

TEST_F(EarlyChecksTest, AircraftShortOfRangeSlowsToCruisingSpeed) {
    world().unitClasses[kPlane].speed = 400;
    for (const std::uint8_t percent : {150, 100}) {
        Unit* a = PlaceUnit(percent, kPlane, 1, 1, 1);
        a->confirmedOrder.homeHex = At(1, 8);  // 7 hexes away
        a->confirmedOrder.speedPercent = percent;
        a->stepMinutes = 16;                   // below 7 + 10
        Check(*a);
        EXPECT_EQ(a->confirmedOrder.speedPercent, 100);
    }
    Unit* far = PlaceUnit(7, kPlane, 1, 2, 1);
    far->confirmedOrder.homeHex = At(1, 8);
    far->confirmedOrder.speedPercent = 150;
    far->stepMinutes = 16;  // 6 + 10: enough
    Check(*far);
    EXPECT_EQ(far->confirmedOrder.speedPercent, 150);

    Unit* hover = PlaceUnit(8, kHelicopter, 1, 1, 1);
    hover->unitFlags |= kUnitLanded;
    hover->confirmedOrder.homeHex = At(1, 8);
    hover->stepMinutes = 3;
    EXPECT_EQ(Check(*hover).stepInterval, 16);
}

TEST_F(EarlyChecksTest, CarrierOverCapacityLaunchesTheFullestAircraft) {
    struct Case {
        float fuels[3];  // in the order the aircraft were placed
    };
    int row = 0;
    for (const Case& k : {Case{{2.0f, 9.0f, 5.0f}}, Case{{6.0f, 6.0f, 6.0f}}}) {
        const int y = 2 + 3 * row;
        Unit* carrier = PlaceUnit(std::uint32_t(100 + row), kCarrier, 10, y, 1);
        carrier->facing = 1.745f;  // south-east
        carrier->hostedAircraft = 3;
        for (int i = 0; i < 3; ++i) {
            Unit* a = PlaceUnit(std::uint32_t(200 + 10 * row + i), kPlane, 10, y, 1);
            a->unitFlags |= kUnitLanded | kUnitHomeIsCarrier;
            a->confirmedOrder.targetUnit = carrier->Handle();
            a->fuel = k.fuels[i];
        }
        std::vector<Unit*> chain;
        for (Unit* u = FirstUnitOnHex(world(), HexAtXY(10, y)); u; u = NextUnitOnHex(*u))
            if (u->queueIndex == 1) chain.push_back(u);
        ASSERT_EQ(chain.size(), 3u);
        // Which aircraft is fullest (first in the chain on a tie).
        Unit* expected = chain[0];
        for (Unit* a : chain)
            if (a->fuel > expected->fuel) expected = a;

        MinuteUpdateContext c = Context(*carrier);
        RunEarlyChecks(c);
        EXPECT_EQ(carrier->hostedAircraft, 2) << row;
        for (Unit* a : chain) {
            EXPECT_EQ((a->unitFlags & kUnitLanded) == 0, a == expected) << row;
            if (a == expected) {
                EXPECT_NE(a->confirmedOrder.destination, HexCoord()) << "flies off ahead of the carrier";
            }
        }
        ++row;
    }
}

// ---- Ground checks ----

TEST_F(EarlyChecksTest, UnitAtRestMarksOnlyItsOwnGround) {
    world().unitClasses[kTruck].classFlags |= F::engineer;
    SetAllied(*v_, *q_);
    for (int y = 0; y < 10; ++y) HexAtXY(4, y).ownerSlot = 3;
    v_->confirmedState.accessSets[0].Add(3);
    Unit* home = PlaceUnit(1, kTruck, 2, 2, 1);
    Unit* ally = PlaceUnit(2, kTruck, 4, 2, 1);
    Check(*home);
    Check(*ally);
    EXPECT_TRUE(HexAtXY(2, 2).hexFlags & Hex::kPassageEngineer);
    EXPECT_FALSE(HexAtXY(4, 2).hexFlags & Hex::kPassageEngineer);
    EXPECT_TRUE(services_.calls.empty());
}

TEST_F(EarlyChecksTest, SeenIntrudersAreReportedOnceByTheirCategory) {
    struct Case {
        int classId;
        int x;
        std::uint8_t difficulty;
        int events;
        const char* first;
    };
    const Case cases[] = {{kPlane, 7, 0, 1, "event 11 to 2 amount 2000"},
                          {kShip, 10, 1, 1, "event 7 to 2 amount 1000"},
                          {kShip, 10, 2, 7, "event 7 to 2 amount 1000"},
                          {kSubmarine, 10, 2, 0, ""},
                          {kTruck, 7, 0, 2, "event 2 to 2 amount 1500"}};
    // The open sea of columns 10 and 11 belongs to Drunmark here.
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 12; ++x) HexAtXY(x, y).ownerSlot = 2;
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.classId) + " at difficulty " + std::to_string(c.difficulty));
        services_.calls.clear();
        world().gameSetup.effectiveDifficulty[0] = c.difficulty;
        Unit* u = PlaceUnit(id, c.classId, c.x, int(id), 1);  // a row each: a capture changes the owner
        ++id;
        Check(*u);
        EXPECT_EQ(services_.Count("event"), c.events);
        if (c.events) {
            EXPECT_EQ(services_.calls[0], c.first);
        }
        EXPECT_TRUE(u->unitFlags2 & 0x1000) << "reported";
        EXPECT_TRUE(d_->unitEntrySetToday.Has(1));
        services_.calls.clear();
        Check(*u);
        EXPECT_EQ(services_.Count("event"), 0) << "once";
    }
}

TEST_F(EarlyChecksTest, AircraftBasedOnAnAllysGroundFightsTheAllysWar) {
    // Velmora is at peace with Drunmark and enters neutral ground; its ally Quessaly (column 4) is
    // at war with Drunmark.
    v_->confirmedState.atWarSet = SlotSet();
    d_->confirmedState.atWarSet = SlotSet();
    v_->confirmedState.policyFlags |= 0x40;
    for (int y = 0; y < 10; ++y) HexAtXY(4, y).ownerSlot = 3;
    SetAllied(*v_, *q_);
    SetAtWar(*q_, *d_);
    for (const bool allyBase : {true, false}) {
        services_.calls.clear();
        Unit* a = PlaceUnit(allyBase ? 1 : 2, kPlane, 7, allyBase ? 1 : 2, 1);
        a->confirmedOrder.homeHex = allyBase ? At(4, 1) : At(2, 1);
        a->SetHexStepMinutes(10);
        MinuteUpdateContext c = Context(*a);
        c.baseHex = &HexAtXY(allyBase ? 4 : 2, 1);
        RunEarlyChecks(c);
        RunGroundChecks(c);
        EXPECT_EQ(services_.Count("react"), allyBase ? 0 : 1) << allyBase;
        EXPECT_EQ(services_.Count("event 11 to 2"), allyBase ? 1 : 0) << allyBase;
    }
}

TEST_F(EarlyChecksTest, SuppliedDefenderStopsACaptureAndAnUnsuppliedOneOnForeignGroundDoesNot) {
    world().unitClasses[kTank].supplyPerStrength = 0.5f;
    // A supplied defender on its own hex.
    Unit* defender = PlaceUnit(1, kTank, 6, 2, 2);
    defender->supply = 1.0f;
    Unit* attacker = PlaceUnit(2, kTank, 6, 2, 1);
    attacker->supply = 1.0f;
    Check(*attacker);
    EXPECT_EQ(services_.Count("capture"), 0);
    EXPECT_TRUE(attacker->unitFlags & 0x40);

    // An unsupplied Drunmark unit on Quessaly's ground is no defender there.
    for (int y = 0; y < 10; ++y) HexAtXY(8, y).ownerSlot = 3;
    v_->confirmedState.atWarSet.Add(3);
    q_->confirmedState.atWarSet.Add(1);
    PlaceUnit(3, kTank, 8, 6, 2);
    Unit* second = PlaceUnit(4, kTank, 8, 6, 1);
    second->supply = 1.0f;
    services_.captured = 2;
    Check(*second);
    EXPECT_EQ(services_.Count("capture 3->1 mask 8"), 1);
    EXPECT_FALSE(second->unitFlags & 0x40);
    EXPECT_FLOAT_EQ(second->supply, 1.0f - 0.5f * 1.0f * 0.99f * 0.125f * 2.0f);

    // The cost never takes supplies below nothing, and the unit is no longer fully supplied.
    Unit* poor = PlaceUnit(5, kTank, 7, 8, 1, 0.1f);
    poor->supply = 0.1f;
    poor->unitFlags |= kUnitFullySupplied;
    services_.captured = 40;
    Check(*poor);
    EXPECT_EQ(poor->supply, 0.0f);
    EXPECT_FALSE(poor->unitFlags & kUnitFullySupplied);
}

TEST_F(EarlyChecksTest, RegionThatTakesNoLandNeverCapturesAndWithdrawsByItsSetting) {
    v_->regionFlags |= kRegionNoCapitalLand;
    Unit* tank = PlaceUnit(9, kTank, 7, 7, 1);
    Check(*tank);
    EXPECT_EQ(services_.Count("capture"), 0);
    EXPECT_EQ(services_.Count("home"), 0) << "it can hold the ground";

    // A unit that cannot hold enemy ground withdraws when its region or its order says so.
    struct Case {
        std::uint8_t setting;
        int option3;
        bool withdraws;
    };
    std::uint32_t id = 1;
    for (const Case& c : {Case{0, 0, false}, Case{50, 0, true}, Case{0, 1, true}}) {
        services_.calls.clear();
        v_->confirmedState.aiLevels[0] = c.setting;
        Unit* u = PlaceUnit(id, kTruck, 6, int(id), 1);
        u->confirmedOrder.SetOption(3, std::uint32_t(c.option3));
        Check(*u);
        EXPECT_EQ(services_.Count("capture"), 0);
        EXPECT_EQ(services_.Count("home"), c.withdraws ? 1 : 0) << id;
        EXPECT_EQ((u->confirmedOrder.missionFlags & 0x400000) != 0, c.withdraws) << id;
        ++id;
    }

    // Short of one attack's supplies, counted as supply use x strength x 0.99: this tank holds
    // (0.99 x supply use) x strength, which is less.
    ScopedGameFloatingPointMode fp;
    v_->confirmedState.aiLevels[0] = 50;
    world().unitClasses[kTank].supplyPerStrength = 2.5f;
    services_.calls.clear();
    Unit* hungry = PlaceUnit(20, kTank, 6, 8, 1, 0.3f);
    hungry->supply = 0.99f * 2.5f * 0.3f;
    ASSERT_LT(hungry->supply, 2.5f * 0.3f * 0.99f);
    Check(*hungry);
    EXPECT_EQ(services_.Count("home"), 1);
}

TEST_F(EarlyChecksTest, TrespasserWithoutLeaveIsOrderedOut) {
    for (int y = 0; y < 10; ++y) HexAtXY(3, y).ownerSlot = 3;  // neutral, closed to Velmora
    Unit* u = PlaceUnit(1, kTank, 3, 3, 1);
    const std::int64_t before = world().unitActivity.trespassersOrderedOut;
    Check(*u);
    EXPECT_GE(services_.Count("home 1"), 1);
    EXPECT_TRUE(u->unitFlags & 0x400000);
    EXPECT_EQ(services_.Count("capture"), 0);
    EXPECT_EQ(world().unitActivity.trespassersOrderedOut - before, 1);
    // With its right of passage it is sent home each minute it has no mission, but not counted again.
    services_.calls.clear();
    Check(*u);
    EXPECT_EQ(services_.Count("home 1"), 1);
    EXPECT_EQ(world().unitActivity.trespassersOrderedOut - before, 1);
}

}  // namespace
}  // namespace vt
