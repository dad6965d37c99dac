// Boarding transports on a small map: land of region 1 on the left, sea from column 10 on.
// Moves, returns to the reserve and destructions are recorded rather than carried out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "regions/region.h"
#include "support/region_fixture.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_movement_services.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr int kLand = 1;
constexpr int kWater = 2;
constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kMarines = 41;   // boards from the coast
constexpr std::uint32_t kShip = 42;
constexpr std::uint32_t kMissile = 43;
constexpr std::uint32_t kPort = 44;
constexpr int kWidth = 16;
constexpr int kHeight = 8;
constexpr std::uint32_t kWaitingToBoard = 0x10000000;

std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

struct RecordingMovement : UnitMovementServices {
    std::vector<std::string> calls;
    void SetMoveOrder(Unit& unit, std::uint32_t target) override {
        calls.push_back("move " + std::to_string(unit.unitId) + " " + std::to_string(target & 0xFFFF) + "," +
                        std::to_string(target >> 16));
    }
    Hex* PlaceAtHex(Unit&, std::uint32_t) override { return nullptr; }
    void ReturnToReserve(Unit& unit) override {
        calls.push_back("reserve " + std::to_string(unit.unitId) + " count " +
                        std::to_string(unit.confirmedOrder.missionCount));
    }
    void Destroy(Unit& unit) override { calls.push_back("destroy " + std::to_string(unit.unitId)); }
};

class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        world_->simulation.unitClassCount = kUnitClassCount;
        TerrainType* terrain = world_->terrainTypes;
        terrain[kLand].classValues[0] = 10;
        terrain[kWater].classValues[10] = 20;
        terrain[kWater].terrainFlags = TerrainType::TerrainFlag::water;
        UnitClass* classes = world_->unitClasses;
        classes[kInfantry].materialB = 2.0f;   // weight per strength
        classes[kMarines].materialB = 2.0f;
        classes[kMarines].classFlags = Flag::coastalMovement;
        classes[kShip].group = 10;
        classes[kShip].category = 2;
        classes[kShip].liftCapacity = 5.0f;    // cargo per strength
        classes[kShip].cargoCapacity = 4;      // missile places per strength
        classes[kMissile].category = 1;
        classes[kMissile].carrierMask = 0x4;   // ships
        classes[kMissile].cargoWeight = 1;
        classes[kMissile].classFlags = Flag::missile;
        classes[kPort].classFlags2 = Flag2::navalBase | Flag2::base;

        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kHeight), 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Hex& hex = At(x, y);
                hex.SetTerrainIndex(x >= 10 ? kWater : kLand);
                hex.ownerSlot = x >= 10 ? 0 : 1;
                hex.spreadLevel = 1;
            }
        owner_ = PlaceRegion(*world_, 1);
        owner_->regionType = kRegionComputer;
        world_->simulation.regionCount = 1;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    Hex& At(int x, int y) { return world_->hexes[y * kWidth + x]; }

    Unit* Make(int x, int y, std::uint32_t unitClass, float strength, std::uint8_t category = 0,
               std::uint32_t flags = 0) {
        Unit* unit = NewRecord<Unit>();
        world_->units.PushBack(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = 1;
        unit->unitId = std::uint32_t(world_->units.Count());
        unit->unitFlags = flags;
        unit->queueIndex = category;
        unit->movementType = category;
        unit->strength = strength;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        if (x || y) At(x, y).LinkUnit(unit);
        return unit;
    }
    Unit* Ship(int x, int y, float strength = 1.0f) { return Make(x, y, kShip, strength, 2); }
    // A unit carried by `transport` (not on the map).
    Unit* Aboard(Unit& transport, std::uint32_t unitClass, float strength, std::uint32_t flags = 0) {
        Unit* unit = Make(0, 0, unitClass, strength, 0, flags);
        unit->carrier = transport.Handle();
        unit->firstCarried = transport.firstCarried;
        transport.firstCarried = unit->Handle();
        return unit;
    }
    std::vector<Unit*> Chain(const Unit& transport) {
        std::vector<Unit*> out;
        for (Unit* u = transport.firstCarried.get(); u; u = u->firstCarried.get()) out.push_back(u);
        return out;
    }

    std::unique_ptr<World> world_;
    Region* owner_ = nullptr;
    RecordingMovement movement_;
    ScopedUnitMovementServices scope_{movement_};
};

TEST_F(LoadingTest, AUnitToldToLoadIntoItselfOnlyStopsWaiting) {
    Unit* ship = Ship(10, 3);
    ship->confirmedOrder.orderWord = kWaitingToBoard | 0x4;
    ship->Loadinto(ship, 0);
    EXPECT_EQ(ship->confirmedOrder.orderWord, 0x4u);
    EXPECT_TRUE(ship->carrier.IsNone());
    EXPECT_TRUE(movement_.calls.empty());
}

// The ship carries 5 per strength; the infantry weighs 2 per strength plus its supplies.
TEST_F(LoadingTest, CargoThatExactlyFillsTheRoomBoardsAndAnyMoreOnlyWhenForced) {
    struct Case {
        float supplies;
        int force;
        bool boards;
    } const cases[] = {{1.0f, 0, true}, {1.001f, 0, false}, {1.001f, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supplies);
        Unit* ship = Ship(10, 3);
        Aboard(*ship, kInfantry, 1.0f);      // 2 of the 5 taken
        Unit* troops = Make(10, 3, kInfantry, 1.0f);
        troops->supply = c.supplies;         // 2 + supplies of the 3 left
        troops->confirmedOrder.orderWord = kWaitingToBoard;
        troops->Loadinto(ship, c.force);
        EXPECT_EQ(troops->carrier == ship->Handle(), c.boards);
        EXPECT_EQ(troops->IsPlaced(), !c.boards);
        EXPECT_EQ(troops->confirmedOrder.orderWord & kWaitingToBoard, 0u);
        if (c.boards) {
            EXPECT_EQ(Chain(*ship).front(), troops);
            EXPECT_NE(FirstUnitOnHex(*world_, At(10, 3)), troops);
        }
    }
}

TEST_F(LoadingTest, ABoarderCarryingMissilesReturnsThemAndBringsItsOtherCargoAlong) {
    Unit* ship = Ship(10, 3, 10.0f);
    Unit* earlier = Aboard(*ship, kInfantry, 1.0f);
    Unit* troops = Make(10, 3, kInfantry, 1.0f);
    Aboard(*troops, kMissile, 1.0f, kUnitMissile);
    Unit* vehicle = Aboard(*troops, kInfantry, 1.0f);
    Aboard(*troops, kMissile, 1.0f, kUnitMissile);
    troops->Loadinto(ship, 0);

    EXPECT_EQ(Chain(*ship), (std::vector<Unit*>{troops, vehicle, earlier}));
    EXPECT_EQ(vehicle->carrier, ship->Handle());
    EXPECT_EQ(movement_.calls, (std::vector<std::string>{"reserve 6 count 255", "destroy 6", "reserve 4 count 255",
                                                          "destroy 4"}));
}

TEST_F(LoadingTest, AMissileJoiningAStackAboardMakesItOneStrongerAndKeepsTheRest) {
    Unit* ship = Ship(10, 3, 4.0f);
    Unit* stack = Aboard(*ship, kMissile, 1.0f, kUnitMissile);
    stack->queueIndex = 1;
    world_->QueueUnit(UnitQueueSet::kActive, 1, 1, *stack);
    Unit* missile = Make(10, 3, kMissile, 3.0f, 1, kUnitMissile);
    missile->confirmedOrder.missionCount = 5;
    missile->confirmedOrder.missionFlags = 0x80000000u;  // boarding on a transport mission
    missile->Loadinto(ship, 0);

    EXPECT_FLOAT_EQ(stack->strength, 2.0f);
    EXPECT_FLOAT_EQ(missile->strength, 2.0f);
    EXPECT_EQ(missile->confirmedOrder.missionCount, 4);
    EXPECT_EQ(Chain(*ship), (std::vector<Unit*>{stack}));
    EXPECT_EQ(owner_->MissileCountsA()[3], 1);
    EXPECT_EQ(owner_->MissileCountsA()[7], -1);
}

// A ship lies off the coast at (10, 3); the land units stand beside it at (9, 3).
TEST_F(LoadingTest, ALandUnitBesideAShipBoardsFromTheCoastOnlyAsACoastalMoverOrFromAHarbour) {
    Unit* ship = Ship(10, 3, 10.0f);
    Unit* troops = Make(9, 3, kInfantry, 1.0f);
    troops->Loadinto(ship, 0);
    EXPECT_TRUE(troops->carrier.IsNone());
    EXPECT_EQ(movement_.calls, (std::vector<std::string>{"move 2 10,3"}));

    Unit* marines = Make(9, 3, kMarines, 1.0f);
    marines->Loadinto(ship, 0);
    EXPECT_EQ(marines->carrier, ship->Handle());

    Unit* harbour = Make(9, 3, kPort, 1.0f, 0, kUnitFacility);
    harbour->facilitySlot = kComplexSlot;
    troops->Loadinto(ship, 0);
    EXPECT_EQ(troops->carrier, ship->Handle());
    EXPECT_EQ(movement_.calls.size(), 1u);
}

// Troops on a delivery to (14, 3) board; the ship sets off and takes the others waiting for the
// same delivery, each of which leaves the hex's chain as it boards.
TEST_F(LoadingTest, ATransportSettingOffTakesEveryWaitingBoarderOfTheDelivery) {
    Unit* ship = Ship(10, 3, 10.0f);
    std::vector<Unit*> troops;
    for (int i = 0; i < 3; ++i) {
        Unit* t = Make(10, 3, kInfantry, 1.0f);
        t->confirmedOrder.orderWord = 0x10 | kWaitingToBoard;
        t->confirmedOrder.missionFlags = 0x80000000u;
        t->confirmedOrder.targetHex = Packed(14, 3);
        troops.push_back(t);
    }
    Unit* stranger = Make(10, 3, kInfantry, 1.0f);  // not on the delivery
    troops[0]->Loadinto(ship, 0);

    for (Unit* t : troops) EXPECT_EQ(t->carrier, ship->Handle());
    EXPECT_TRUE(stranger->carrier.IsNone());
    EXPECT_EQ(FirstUnitOnHex(*world_, At(10, 3)), ship);
    ASSERT_FALSE(movement_.calls.empty());
    EXPECT_EQ(movement_.calls.front(), "move 1 14,3");
}

}  // namespace
}  // namespace vt
