// A small world for the combat tests: a 20 x 12 land map owned by region 1, regions 1 to 4 with
// neutral technology (every effect 1.0), a hex scale of 16 with the simulation's hex sizes 1 and 4,
// and armed classes of each category. Units are placed active in their hex chains with ratings of
// 0.8 and their combat values computed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "support/finish_load_support.h"
#include "units/combat_value.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/map_header.h"
#include "world/terrain.h"

namespace vt::test {

inline constexpr int kCombatLand = 0;
inline constexpr int kCombatWater = 1;
inline constexpr int kTankClass = 60;        // army, type 0, fires on types 0..7
inline constexpr int kArtilleryClass = 61;   // army, area fire
inline constexpr int kFighterClass = 62;     // air, type 4
inline constexpr int kBomberClass = 63;      // air, type 1, area fire
inline constexpr int kShipClass = 64;        // navy, type 6
inline constexpr int kSubClass = 65;         // submarine, type 7
inline constexpr int kHelicopterClass = 66;  // air, hovering
inline constexpr int kDepotClass = 67;       // facility

class CombatFixture : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(20, 12);
        SetTerrain(kCombatLand, {{0, 6}});
        SetTerrain(kCombatWater, {{10, 5}}, true);
        for (int k = 0; k < 4; ++k) {
            world().terrainTypes[kCombatLand].defenceFactors[k] = 1.0f;
            world().terrainTypes[kCombatWater].defenceFactors[k] = 1.0f;
        }
        FillMap(kCombatLand, 1);
        for (int slot = 1; slot <= 4; ++slot) regions[slot] = AddRegion(100 + slot, slot);
        for (int slot = 0; slot <= 4; ++slot) std::fill(std::begin(world().techEffects[slot]), std::end(world().techEffects[slot]), 1.0f);
        world().mapHeader.hexScale = 16;
        world().simulation.hexSize[0] = 1.0f;
        world().simulation.hexSize[1] = 1.0f;
        world().simulation.hexSize[2] = 4.0f;
        world().simulation.localSlot = -1;

        Armed(AddMoverClass(kTankClass, 0, 0, 0));
        Armed(AddMoverClass(kArtilleryClass, 0, 0, 2)).classFlags |= UnitClass::ClassFlag::areaFire;
        Armed(AddMoverClass(kFighterClass, 1, 12, 4));
        Armed(AddMoverClass(kBomberClass, 1, 12, 1)).classFlags |= UnitClass::ClassFlag::areaFire;
        Armed(AddMoverClass(kShipClass, 2, 10, 6));
        Armed(AddMoverClass(kSubClass, 3, 10, 7));
        Armed(AddMoverClass(kHelicopterClass, 1, kHoveringGroup, 3));
        Armed(AddMoverClass(kDepotClass, 0, 0, 0)).classFlags |= UnitClass::ClassFlag::facility;
        world().simulation.unitClassCount = kUnitClassCount;
    }

    // Attack values 10 against every type and the assault, defence 10 against every kind, a
    // supply use and stock so that attacks have a reload.
    static UnitClass& Armed(UnitClass& c) {
        std::fill(std::begin(c.attackValues), std::end(c.attackValues), std::uint16_t(10));
        std::fill(std::begin(c.defenceValues), std::end(c.defenceValues), std::uint16_t(10));
        c.supplyPerStrength = 0.1f;
        c.missileSupplies = 1.0f;
        return c;
    }

    // An active unit of region `owner` at (x, y), seen by every region, with ratings of 0.8.
    Unit* Fighting(std::uint32_t id, int classId, int x, int y, int owner, float strength = 10.0f) {
        Unit* unit = PlaceUnit(id, classId, x, y, owner, strength);
        unit->quality = unit->readiness = unit->condition = 0.8f;
        unit->spottedBy.Fill();
        unit->supply = 10.0f;
        ComputeCombatValues(*unit);
        return unit;
    }

    Region* regions[5] = {};
};

}  // namespace vt::test
