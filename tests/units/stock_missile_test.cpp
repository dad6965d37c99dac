// A missile stock hands one missile per call to a carrier: strictly (the stock's deploy order aims
// it at the carrier, which is tested) or forced (a transport mission into the holding unit). Land
// of region 1 west of column 6, of region 2 from column 6 to the coast.
#include <gtest/gtest.h>

#include <vector>

#include "regions/region_state.h"
#include "support/coast_map.h"
#include "units/unit_queue.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;

constexpr std::uint32_t kLauncher = 40;      // a facility with 20 missile places per strength point
constexpr std::uint32_t kShip = 41;          // 4 missile places, lifts 5 and stores 2 per strength point
constexpr std::uint32_t kCarrier = 42;       // branch and places set by each test
constexpr std::uint32_t kMissile = 43;       // a facility may carry it: counted in the second set
constexpr std::uint32_t kShipMissile = 44;   // ships only: counted in the first set
constexpr std::uint32_t kInfantry = 45;
constexpr std::uint32_t kDeploy = 0x10000000;
constexpr std::uint32_t kTransportMission = 0x80000000u;
constexpr std::uint32_t kMissileOrderFlag = 0x4000000;

class StockMissileTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        ClassAt(kLauncher).cargoCapacity = 20;
        UnitClass& ship = ClassAt(kShip);
        ship.category = 2;
        ship.group = 10;
        ship.cargoCapacity = 4;
        ship.liftCapacity = 5.0f;
        ship.missileSupplies = 2.0f;
        for (std::uint32_t id : {kMissile, kShipMissile}) {
            UnitClass& m = ClassAt(id);
            m.category = 1;
            m.carrierMask = id == kMissile ? 0x1 | 0x4 | 0x10 : 0x4;
            m.cargoWeight = 1;
            m.classFlags = Flag::missile;
        }
        ClassAt(kInfantry).materialB = 1.0f;
        owner_ = &RegionOf(1);
    }
    std::uint8_t LandOwner(int x, int) const override { return x < 6 ? 1 : 2; }

    Unit* Launcher(int x, int y, float strength = 1.0f) {
        return Make(x, y, kLauncher, 0, 1, strength, kUnitFacility);
    }
    // A stock unit of region 1 in its reserve queue of missiles, aimed at `target` by its deploy
    // order.
    Unit* Stock(float strength, std::uint8_t count, Unit* target, std::uint32_t unitClass = kMissile) {
        Unit* m = Make(0, 0, unitClass, 1, 1, strength, kUnitMissile);
        m->confirmedOrder.orderState |= kOrderStateInactive;
        m->confirmedOrder.orderWord = kDeploy;
        m->confirmedOrder.orderFlags = kMissileOrderFlag;
        m->confirmedOrder.missionCount = count;
        m->confirmedOrder.targetUnit = UnitHandle::Of(target);
        m->pendingOrder = m->confirmedOrder;
        W().QueueUnit(UnitQueueSet::kReserve, 1, kMissileStockQueue, *m);
        return m;
    }
    // A unit carried by `carrier`, at the head of its chain.
    Unit* Aboard(Unit& carrier, std::uint32_t unitClass, float strength, std::uint32_t flags = kUnitMissile) {
        Unit* u = Make(0, 0, unitClass, 1, 1, strength, flags);
        u->carrier = carrier.Handle();
        u->firstCarried = carrier.firstCarried;
        carrier.firstCarried = u->Handle();
        return u;
    }
    static std::vector<Unit*> Chain(const Unit& carrier) {
        std::vector<Unit*> out;
        for (Unit* u = carrier.firstCarried.get(); u; u = u->firstCarried.get()) out.push_back(u);
        return out;
    }
    static bool Deploys(const Unit& stock) { return (stock.confirmedOrder.orderWord & kDeploy) != 0; }
    // The order ended: no deploy order, target, count or missile order flag, in both copies.
    static void ExpectOrderEnded(const Unit& stock) {
        EXPECT_FALSE(Deploys(stock));
        EXPECT_TRUE(stock.confirmedOrder.targetUnit.IsNone());
        EXPECT_EQ(stock.confirmedOrder.missionCount, 0);
        EXPECT_EQ(stock.confirmedOrder.orderFlags & kMissileOrderFlag, 0u);
        EXPECT_EQ(stock.pendingOrder.orderWord, stock.confirmedOrder.orderWord);
        EXPECT_EQ(stock.pendingOrder.missionCount, 0);
    }

    Region* owner_ = nullptr;
};

// A launcher with plenty of room: the stock hands out one missile a call while its count lasts and
// it holds a whole missile; the call that sees fewer than two missiles left, or uses the count up,
// still hands one over and ends the order. A count of 0 names no carrier and ends the order at
// once; less than a whole missile is no missile, and the order waits.
TEST_F(StockMissileTest, AStockHandsOutOneMissileACallUntilItsCountOrStrengthRunsOut) {
    struct Case {
        float strength;
        std::uint8_t count;
        int handed;
        float left;
        bool ends;
    } const cases[] = {{3.0f, 255, 3, 0.0f, true},
                       {1.5f, 255, 1, 0.0f, true},
                       {10.0f, 3, 3, 7.0f, true},
                       {4.0f, 0, 0, 4.0f, true},
                       {0.5f, 255, 0, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        Unit* launcher = Launcher(3, 3);
        Unit* stock = Stock(c.strength, c.count, launcher);
        const std::int32_t inStock = owner_->MissileCountsB()[7];
        const std::int32_t loaded = owner_->MissileCountsB()[3];
        for (int call = 1; call <= 5; ++call) {
            stock->Loadinto(nullptr, 0);  // the carrier its order names
            const int aboard = int(Chain(*launcher).size());
            EXPECT_EQ(aboard, std::min(call, c.handed));
            EXPECT_EQ(Deploys(*stock), call < c.handed || !c.ends) << "call " << call;
        }
        EXPECT_FLOAT_EQ(stock->strength, c.left);
        if (c.ends) ExpectOrderEnded(*stock);
        EXPECT_EQ(owner_->MissileCountsB()[7], inStock - c.handed);
        EXPECT_EQ(owner_->MissileCountsB()[3], loaded + c.handed);
        for (Unit* m : Chain(*launcher)) {
            EXPECT_EQ(m->strength, 1.0f);
            EXPECT_EQ(m->carrier, launcher->Handle());
            EXPECT_FALSE(m->IsPlaced());
            EXPECT_EQ(m->classId, kMissile);
        }
    }
}

// Four places per strength point, two points, four places taken; missiles of two places. The first
// load leaves room for another, the second does not and ends the order; nothing loads after it.
TEST_F(StockMissileTest, AnAimedStockEndsItsOrderWhenNoRoomIsLeftForASecondMissile) {
    ClassAt(kLauncher).cargoCapacity = 4;
    ClassAt(kMissile).cargoWeight = 2;
    Unit* launcher = Launcher(3, 3, 2.0f);
    Aboard(*launcher, kMissile, 2.0f);
    Unit* stock = Stock(9.0f, 255, launcher);

    stock->Loadinto(launcher, 0);
    EXPECT_EQ(Chain(*launcher).size(), 2u);
    EXPECT_TRUE(Deploys(*stock));
    stock->Loadinto(launcher, 0);
    EXPECT_EQ(Chain(*launcher).size(), 3u);
    ExpectOrderEnded(*stock);
    EXPECT_FLOAT_EQ(stock->strength, 7.0f);
}

// A carrier with ten places per point: counted in whole units, a ship or a kind-8 army class takes
// at most a quarter of them per missile, any other army class all ten. A missile that never fits
// ends its order at the first try and stays in stock.
TEST_F(StockMissileTest, AWholeUnitsCarrierTakesAQuarterOfItsPlacesPerMissileUnlessAnArmyClass) {
    struct Case {
        std::uint8_t category;
        std::uint8_t kind;
        bool loads;
    } const cases[] = {{2, 0, false}, {0, 0, true}, {0, 8, false}};
    ClassAt(kMissile).cargoWeight = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.category) * 10 + c.kind);
        UnitClass& carrierClass = ClassAt(kCarrier);
        carrierClass.category = c.category;
        carrierClass.kind = c.kind;
        carrierClass.cargoCapacity = 10;
        carrierClass.classFlags = Flag::wholeUnits;
        Unit* carrier = Make(3, 3, kCarrier, c.category, 1);
        Unit* stock = Stock(5.0f, 255, carrier);
        stock->Loadinto(carrier, 0);
        EXPECT_EQ(Chain(*carrier).size(), c.loads ? 1u : 0u);
        EXPECT_FLOAT_EQ(stock->strength, c.loads ? 4.0f : 5.0f);
        if (!c.loads) ExpectOrderEnded(*stock);
    }
}

// A ship holding a group unit of the class joins the missile to it when the launch options agree;
// its stores are re-split (limit 2 x 2, the rest within the 10 it may lift) and it is no longer
// fully supplied. Otherwise, and always in a facility, the missile becomes a unit of its own.
TEST_F(StockMissileTest, AMissileJoinsTheCarriersGroupUnitOnlyWithTheSameLaunchOption) {
    struct Case {
        bool stockLaunches;
        bool groupLaunches;
        bool joins;
    } const cases[] = {{false, false, true}, {true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stockLaunches * 2 + c.groupLaunches);
        Unit* ship = Make(3, 3, kShip, 2, 1, 2.0f, kUnitFullySupplied);
        ship->supply = 10.0f;
        Unit* group = Aboard(*ship, kShipMissile, 2.0f);
        group->quality = 0.5f;
        group->unitFlags3 |= kUnitCombatContextValid;
        if (c.groupLaunches) group->confirmedOrder.optionBits = kLaunchOption;
        W().QueueUnit(UnitQueueSet::kActive, 1, 1, *group);
        Unit* stock = Stock(3.0f, 255, ship, kShipMissile);
        if (c.stockLaunches) stock->confirmedOrder.optionBits = kLaunchOption;
        const std::int32_t loaded = owner_->MissileCountsA()[3];

        stock->Loadinto(ship, 0);
        EXPECT_FLOAT_EQ(stock->strength, 2.0f);
        EXPECT_EQ(owner_->MissileCountsA()[3], loaded + 1);
        const std::vector<Unit*> chain = Chain(*ship);
        if (c.joins) {
            EXPECT_EQ(chain, std::vector<Unit*>{group});
            EXPECT_FLOAT_EQ(group->strength, 3.0f);
            EXPECT_GT(group->combatValue, 0.0f);
            EXPECT_FALSE(group->unitFlags3 & kUnitCombatContextValid);
            EXPECT_FLOAT_EQ(ship->supply, 4.0f);
            EXPECT_FLOAT_EQ(ship->reserveSupplies, 6.0f);
            EXPECT_FALSE(ship->unitFlags & kUnitFullySupplied);
        } else {
            ASSERT_EQ(chain.size(), 2u);
            EXPECT_EQ(chain[1], group);
            EXPECT_FLOAT_EQ(group->strength, 2.0f);
            EXPECT_EQ(bool(chain[0]->confirmedOrder.optionBits & kLaunchOption), c.stockLaunches);
            EXPECT_FLOAT_EQ(ship->supply, 10.0f);
        }
    }

    Unit* launcher = Launcher(3, 3);
    Unit* carried = Aboard(*launcher, kMissile, 1.0f);
    W().QueueUnit(UnitQueueSet::kActive, 1, 1, *carried);
    Stock(3.0f, 255, launcher)->Loadinto(launcher, 0);
    ASSERT_EQ(Chain(*launcher).size(), 2u);
    EXPECT_FLOAT_EQ(carried->strength, 1.0f);
    EXPECT_FLOAT_EQ(Chain(*launcher)[0]->strength, 1.0f);
}

// A launcher on region 2's ground: a stock of region 1 loads only with access granted there (and
// used), with a carrier that goes anywhere, or with a carrier ready for cargo wherever it stands.
// On ground its region does not supply (level 0) only the ready carrier loads. A refused load
// changes nothing: the stock keeps its missile and its order.
TEST_F(StockMissileTest, ACarrierOnGroundWithoutAccessLeavesTheMissileInStockWithItsOrder) {
    struct Case {
        const char* name;
        int x;
        std::uint8_t spread;
        std::uint32_t policy;
        bool granted;
        std::uint32_t carrierFlags;
        std::uint8_t movementType;
        bool loads;
    } const cases[] = {
        {"foreign, no access", 7, 1, 0, false, 0, 0, false},
        {"access granted but not used", 7, 1, 0, true, 0, 0, false},
        {"access granted and used", 7, 1, kPolicyUseGrantedAccess, true, 0, 0, true},
        {"one of the two readiness flags", 7, 1, 0, false, 0x1000000, 0, false},
        {"ready for cargo", 7, 1, 0, false, 0x1000000 | kUnitLanded, 0, true},
        {"goes anywhere", 7, 1, 0, false, 0, kUnboundMovement, true},
        {"own ground not supplied", 3, 0, 0, false, 0, 0, false},
        {"own ground not supplied, ready for cargo", 3, 0, 0, false, 0x1000000 | kUnitLanded, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        At(c.x, 3).spreadLevel = c.spread;
        owner_->confirmedState.policyFlags = c.policy;
        owner_->confirmedState.accessSets[c.movementType].Set(2, c.granted);
        Unit* launcher = Launcher(c.x, 3);
        launcher->unitFlags |= c.carrierFlags;
        launcher->movementType = c.movementType;
        Unit* stock = Stock(4.0f, 255, launcher);
        const std::int32_t inStock = owner_->MissileCountsB()[7];
        stock->Loadinto(launcher, 0);
        EXPECT_EQ(Chain(*launcher).size(), c.loads ? 1u : 0u);
        EXPECT_FLOAT_EQ(stock->strength, c.loads ? 3.0f : 4.0f);
        EXPECT_TRUE(Deploys(*stock));
        EXPECT_EQ(stock->confirmedOrder.targetUnit, launcher->Handle());
        EXPECT_EQ(owner_->MissileCountsB()[7], inStock - (c.loads ? 1 : 0));
    }
}

// Forced loads on a transport mission go into the region's holding unit (classless, in reserve)
// with no room counted; a destroyed carrier, or one that is carried itself, takes nothing, for a
// missile stock as for any other unit.
TEST_F(StockMissileTest, AForcedLoadGoesIntoTheHoldingUnitButNeverIntoADestroyedOrCarriedCarrier) {
    enum Target { kHolding, kDestroyed, kCarried };
    for (const bool missile : {true, false}) {
        for (const Target target : {kHolding, kDestroyed, kCarried}) {
            SCOPED_TRACE(int(missile) * 10 + int(target));
            Unit* carrier = nullptr;
            if (target == kHolding) {
                carrier = Make(0, 0, 0, 0, 1, 0.0f, kUnitAnchor);
                carrier->confirmedOrder.orderState |= kOrderStateInactive;
            } else {
                carrier = Make(12, 3, kShip, 2, 1, 1.0f);
                if (target == kDestroyed) carrier->unitFlags |= kUnitDestroyed;
                if (target == kCarried) carrier->carrier = Make(12, 5, kShip, 2, 1, 10.0f)->Handle();
            }
            const bool takes = target == kHolding;
            const std::int32_t inStock = owner_->MissileCountsB()[7];
            Unit* cargo = nullptr;
            if (missile) {
                cargo = Stock(3.0f, 255, nullptr);
                cargo->confirmedOrder.orderWord = 0;
                cargo->confirmedOrder.missionFlags = kTransportMission;
            } else {
                cargo = Make(3, 3, kInfantry, 0, 1, 1.0f);
                cargo->confirmedOrder.missionFlags = kTransportMission;
            }
            cargo->Loadinto(carrier, 1);
            EXPECT_EQ(Chain(*carrier).size(), takes ? 1u : 0u);
            if (missile) {
                EXPECT_FLOAT_EQ(cargo->strength, takes ? 2.0f : 3.0f);
                EXPECT_EQ(owner_->MissileCountsB()[7], inStock - (takes ? 1 : 0));
                EXPECT_TRUE(cargo->confirmedOrder.missionFlags & kTransportMission) << "the mission goes on";
            } else {
                EXPECT_EQ(cargo->carrier == carrier->Handle(), takes);
                EXPECT_EQ(cargo->IsPlaced(), !takes);
            }
        }
    }
}

}  // namespace
}  // namespace vt
