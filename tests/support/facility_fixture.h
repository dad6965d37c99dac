// A world for the facility tests: the combat world of combat_fixture.h (20 x 12 land of region 1,
// regions 1 to 4, hex scale 16) with armed facility classes of chosen ranges, facilities of chosen
// slots and headings entered in their region's facility queue, enemy units standing on their
// hexes and entered in their regions' queues, and the map's east-west wrap switched on or off.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "sim/game_start.h"
#include "support/combat_fixture.h"
#include "units/combat_value.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/map_header.h"

namespace vt::test {

inline constexpr int kGunSiteClass = 68;      // facility of the army category, direct fire, 16 units against army and air
inline constexpr int kMissileSiteClass = 69;  // facility of the army category, area fire, 64 against army and 96 against ships

class FacilityFixture : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        ArmedFacilityClass(kGunSiteClass, {16.0f, 16.0f, 0.0f, 0.0f});
        ArmedFacilityClass(kMissileSiteClass, {64.0f, 0.0f, 96.0f, 0.0f}, true);
    }

    // A facility class with the combat world's ratings (attack and defence 10) and weapon ranges
    // against army, air, navy and submarines, in map units.
    UnitClass& ArmedFacilityClass(int id, std::array<float, 4> ranges, bool areaFire = false,
                                  std::uint8_t category = 0) {
        UnitClass& c = Armed(AddMoverClass(id, category, 0, 0));
        c.classFlags |= UnitClass::ClassFlag::facility;
        if (areaFire) c.classFlags |= UnitClass::ClassFlag::areaFire;
        std::copy(ranges.begin(), ranges.end(), std::begin(c.ranges));
        return c;
    }

    // A live facility of region `owner` in facility slot `slot` of (x, y), turned to `heading`
    // (radians; its facing and target heading too), with ratings of 0.8, supplies, combat values
    // computed, seen by every region and entered in its region's facility queue.
    Unit* Facility(std::uint32_t id, int classId, int x, int y, int owner = 1, std::uint8_t slot = 2,
                   float heading = 0.0f, float strength = 10.0f) {
        Unit* unit = AddFacilityUnit(id, classId, x, y, slot, strength, owner);
        const UnitClass& c = world().unitClasses[classId];
        unit->classKind = c.kind;
        unit->queueIndex = c.category;
        unit->movementType = c.category == 3 ? 2 : c.category;
        unit->facing = unit->heading = unit->targetHeading = heading;
        unit->quality = unit->readiness = unit->condition = 0.8f;
        unit->supply = 10.0f;
        unit->spottedBy.Fill();
        ComputeCombatValues(*unit);
        Enqueue(*unit);
        return unit;
    }

    // An enemy (any unit of `owner`) that fights, seen by every region, standing on (x, y) and
    // entered in its owner's queue, so that both a hex walk and a queue walk find it.
    Unit* Enemy(std::uint32_t id, int classId, int x, int y, int owner, float strength = 10.0f) {
        Unit* unit = Fighting(id, classId, x, y, owner, strength);
        Enqueue(*unit);
        return unit;
    }

    // The map wraps east and west, or not.
    void SetWrapping(bool wraps) {
        if (wraps) world().mapHeader.flags |= kMapWrapsEastWest;
        else world().mapHeader.flags &= ~std::uint32_t(kMapWrapsEastWest);
    }
    // The simulation's hex figures as a game start sets them from the hex scale (the combat
    // world's are round numbers): 1.2649111 and 4.0 for a hex scale of 16.
    void UseGameHexFigures() { SetNewWorldMapFigures(world()); }
};

}  // namespace vt::test
