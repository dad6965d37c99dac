// A small coast for the tests of boarding, missions and sorties: land west of column 10 (10 per
// step for movement class 0), sea from column 10 on (20 per step for ships, class 10). The land
// is region 1's unless a test names other owners; regions 1 to 3 are computer players.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "regions/region.h"
#include "support/region_fixture.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt::test {

class CoastMapTest : public ::testing::Test {
public:
    static constexpr int kLand = 1;
    static constexpr int kWater = 2;
    static constexpr int kWidth = 16;
    static constexpr int kHeight = 8;
    static constexpr int kCoast = 10;  // the first sea column

    static std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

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
        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kHeight), 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Hex& hex = At(x, y);
                hex.SetTerrainIndex(x >= kCoast ? kWater : kLand);
                hex.ownerSlot = x >= kCoast ? 0 : LandOwner(x, y);
                hex.spreadLevel = 1;
            }
        for (int slot = 1; slot <= 3; ++slot) PlaceRegion(*world_, slot)->regionType = kRegionComputer;
        world_->simulation.regionCount = 3;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    virtual std::uint8_t LandOwner(int, int) const { return 1; }

    World& W() { return *world_; }
    Region& RegionOf(int slot) { return *world_->RegionAtSlot(slot); }
    UnitClass& ClassAt(std::uint32_t id) { return world_->unitClasses[id]; }
    Hex& At(int x, int y) { return world_->hexes[y * kWidth + x]; }

    // A unit of the class and branch (also its movement type) for region `owner`, linked into the
    // chain of its hex unless it stands at (0, 0).
    Unit* Make(int x, int y, std::uint32_t unitClass, std::uint8_t branch = 0, int owner = 1, float strength = 1.0f,
               std::uint32_t flags = 0) {
        Unit* unit = NewRecord<Unit>();
        world_->units.PushBack(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = std::uint8_t(owner);
        unit->unitId = std::uint32_t(world_->units.Count());
        unit->unitFlags = flags;
        unit->queueIndex = branch;
        unit->movementType = branch;
        unit->strength = strength;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        if (x || y) At(x, y).LinkUnit(unit);
        return unit;
    }

    std::unique_ptr<World> world_;
};

}  // namespace vt::test
