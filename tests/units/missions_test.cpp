// Missions from the orders table on a small map: land of region 1 on the left, sea from column 10
// on. Each mission runs its pending pass and then its confirmed pass, as a command does.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "regions/region.h"
#include "support/region_fixture.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

using Flag2 = UnitClass::ClassFlag2;

constexpr int kLand = 1;
constexpr int kWater = 2;
constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kShip = 42;
constexpr std::uint32_t kPort = 44;
constexpr int kWidth = 16;
constexpr int kHeight = 8;

// Rows of the orders table.
constexpr std::uint32_t kMove = 1;
constexpr std::uint32_t kHold = 2;       // mission fields only
constexpr std::uint32_t kPatrol = 3;
constexpr std::uint32_t kAttack = 4;

std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

class MissionsTest : public ::testing::Test {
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
        classes[kInfantry].speed = 10;
        classes[kShip].group = 10;
        classes[kShip].category = 2;
        classes[kShip].speed = 20;
        classes[kPort].classFlags2 = Flag2::navalBase | Flag2::base;
        world_->orderRows[kMove].missionFlags = 0x10000;
        world_->orderRows[kHold].missionFlags = 0x100;
        world_->orderRows[kPatrol].missionFlags = 0x100000;
        world_->orderRows[kAttack].missionFlags = 0x80000 | 0x10000;

        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kHeight), 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Hex& hex = At(x, y);
                hex.SetTerrainIndex(x >= 10 ? kWater : kLand);
                hex.ownerSlot = x >= 10 ? 0 : 1;
            }
        owner_ = PlaceRegion(*world_, 1);
        owner_->regionType = kRegionComputer;
        other_ = PlaceRegion(*world_, 2);
        other_->regionType = kRegionComputer;
        world_->simulation.regionCount = 2;
        owner_->confirmedState.orderDefaults[1] = owner_->pendingState.orderDefaults[1] = 0x2000;  // option 6 = 2
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    Hex& At(int x, int y) { return world_->hexes[y * kWidth + x]; }

    Unit* Make(int x, int y, std::uint32_t unitClass, std::uint8_t category = 0, int owner = 1) {
        Unit* unit = NewRecord<Unit>();
        world_->units.PushBack(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = std::uint8_t(owner);
        unit->unitId = std::uint32_t(world_->units.Count());
        unit->queueIndex = category;
        unit->movementType = category;
        unit->strength = 1.0f;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        if (x || y) At(x, y).LinkUnit(unit);
        return unit;
    }

    // Both passes of one mission command.
    void Order(Unit& unit, std::uint32_t row, std::uint32_t hex, Unit* partner = nullptr, std::uint8_t option6 = 255,
               std::uint8_t count = 0) {
        unit.LoadMeet(false, row, partner, option6, count, hex, partner);
        unit.LoadMeet(true, row, partner, option6, count, hex, partner);
    }

    std::unique_ptr<World> world_;
    Region* owner_ = nullptr;
    Region* other_ = nullptr;
};

TEST_F(MissionsTest, ARowWithoutMovementSetsTheMissionFieldsWithoutMoving) {
    Unit* unit = Make(3, 3, kInfantry);
    Order(*unit, kHold, Packed(6, 3));
    const UnitOrder& o = unit->confirmedOrder;
    EXPECT_EQ(o.missionWord, kHold);
    EXPECT_EQ(o.missionTarget, Packed(6, 3));
    EXPECT_EQ(o.orderWord & 0x100, 0x100u);
    EXPECT_EQ(o.destination, HexCoord());
    EXPECT_EQ(unit->paths[0], 0u);
}

// Both copies agree and the count is where it was, for every kind of mission.
TEST_F(MissionsTest, AMissionLeavesTheCountWhereItWasAndBothCopiesEqual) {
    Unit* ship = Make(12, 3, kShip, 2);
    Unit* unit = Make(3, 3, kInfantry);
    for (const std::uint32_t row : {kMove, kHold, kPatrol, kAttack}) {
        SCOPED_TRACE(row);
        for (const std::int16_t before : {0, 2}) {
            unit->pendingOrderChanges = before;
            Order(*unit, row, Packed(6, 3), ship, 1, 3);
            EXPECT_EQ(unit->pendingOrderChanges, before);
            if (before == 0) {
                EXPECT_EQ(std::memcmp(&unit->pendingOrder, &unit->confirmedOrder, sizeof(UnitOrder)), 0);
            }
        }
    }
    EXPECT_EQ(unit->confirmedOrder.targetUnit, ship->Handle());  // the attack's partner
}

TEST_F(MissionsTest, MovementBitsAreMergedOnlyWithATargetHex) {
    Unit* unit = Make(3, 3, kInfantry);
    Order(*unit, kMove, 0);
    EXPECT_EQ(unit->confirmedOrder.orderWord & 0xFF0000, 0u);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord());

    Order(*unit, kMove, Packed(6, 3));
    EXPECT_EQ(unit->confirmedOrder.orderWord & 0xFF0000, 0x10000u);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(6, 3));
    const MovePath* path = MovePathOf(unit->paths[0]);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->to, Packed(6, 3));
}

TEST_F(MissionsTest, OptionSixAndTheMissionCount) {
    Unit* unit = Make(3, 3, kInfantry);
    unit->confirmedOrder.options = unit->pendingOrder.options = 0x3000;
    Order(*unit, kHold, 0, nullptr, 255, 255);
    EXPECT_EQ(unit->confirmedOrder.Option(6), 2u);  // the region's default
    EXPECT_EQ(unit->confirmedOrder.missionCount, 255);
    Order(*unit, kHold, 0, nullptr, 1, 0);
    EXPECT_EQ(unit->confirmedOrder.Option(6), 1u);
}

// A carried unit sends its own region's carrier to the hex with the move row.
TEST_F(MissionsTest, ACarriedUnitSendsItsCarrierAndMarksTheCarrierKind) {
    struct Case {
        std::uint8_t carrierMovement;
        int carrierOwner;
        std::uint32_t bit;
        bool carrierSent;
    } const cases[] = {{1, 1, 0x10, true}, {2, 1, 0x8, true}, {2, 2, 0x8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        Unit* carrier = Make(12, 3, kShip, c.carrierMovement, c.carrierOwner);
        Unit* unit = Make(0, 0, kInfantry);
        unit->carrier = carrier->Handle();
        Order(*unit, kMove, Packed(14, 3));
        EXPECT_EQ(unit->confirmedOrder.orderWord & 0x18, c.bit);
        EXPECT_EQ(carrier->confirmedOrder.missionWord, c.carrierSent ? kMove : 0u);
        EXPECT_EQ(carrier->confirmedOrder.destination == HexCoord(14, 3), c.carrierSent);
        EXPECT_EQ(carrier->pendingOrderChanges, 0);
    }
}

// The ship lies at (10, 3); the coast is column 9.
TEST_F(MissionsTest, ANavalUnitSentToLandGoesToTheWaterBesideIt) {
    Unit* ship = Make(10, 3, kShip, 2);
    Order(*ship, kMove, Packed(9, 3));  // next to it: it stays
    EXPECT_EQ(ship->confirmedOrder.destination, HexCoord(10, 3));

    // A port on (9, 5) in slot 2 faces the water of its direction 2.
    Unit* port = Make(9, 5, kPort, 0);
    port->unitFlags = kUnitFacility;
    port->facilitySlot = 2;
    const HexCoord facing = HexNeighbour(HexMapShape::Of(world_->mapHeader), HexCoord(9, 5), 2);
    ASSERT_TRUE(world_->terrainTypes[At(facing.x, facing.y).TerrainIndex()].IsWater());
    Unit* far = Make(14, 1, kShip, 2);
    Order(*far, kMove, Packed(9, 5));
    EXPECT_EQ(far->confirmedOrder.destination, facing);
}

// A land unit sent out to sea walks back to the coast, unless it goes anywhere.
TEST_F(MissionsTest, TheWalkBackEndsOnAnEnterableHexUnlessTheUnitGoesAnywhere) {
    Unit* unit = Make(5, 3, kInfantry);
    Order(*unit, kMove, Packed(13, 3));
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(9, 3));
    Unit* anywhere = Make(5, 4, kInfantry);
    anywhere->unitFlags = 0x20;
    Order(*anywhere, kMove, Packed(13, 4));
    EXPECT_EQ(anywhere->confirmedOrder.destination, HexCoord(13, 4));
}

}  // namespace
}  // namespace vt
