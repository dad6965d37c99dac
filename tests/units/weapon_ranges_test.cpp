// How far a unit's weapons reach: class ranges stretched to the hex size, the owner's range
// technology on area fire, the longest range and the range in whole hexes.
#include <gtest/gtest.h>

#include "sim/game_start.h"
#include "support/finish_load_support.h"
#include "units/combat_context.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"

namespace vt::test {
namespace {

using Flag = UnitClass::ClassFlag;

constexpr int kGun = 40;        // land class, direct fire
constexpr int kArtillery = 41;  // land class, area fire
constexpr int kPlane = 42;      // air class
constexpr int kDrone = 43;      // air class of kind 8

// Fixture with four classes that differ only in what decides stretching: category, area fire and
// kind. Ranges belong to the class and not to the unit, which shapes how the tests set them.
class WeaponRangesTest : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(8, 8);
        // The scale must be set before SetNewWorldMapFigures, which works out the hex size from
        // it; the first test checks that this gives 1.2649111.
        world().mapHeader.hexScale = 16;
        SetNewWorldMapFigures(world());
        AddRegion(101, 1);
        // Technology effects multiply the range, so 1 is neutral. A test that wants an effect
        // raises single entries.
        for (float& effect : world().techEffects[1]) effect = 1.0f;
        for (float& effect : world().techEffects[0]) effect = 1.0f;
        AddMoverClass(kGun, 0, 0);
        AddMoverClass(kArtillery, 0, 0).classFlags |= Flag::areaFire;
        AddMoverClass(kPlane, 1, 12);
        AddMoverClass(kDrone, 1, 12).kind = 8;
        world().simulation.unitClassCount = kUnitClassCount;
    }
    // A unit of region 1 whose class reaches `range` against every category.
    Unit* Armed(int classId, float range, int owner = 1) {
        // This changes the class, so units of it placed earlier get the new range as well. Two
        // ranges at once need two classes.
        for (float& r : world().unitClasses[classId].ranges) r = range;
        return PlaceUnit(nextId_++, classId, 3, 3, owner);
    }
    std::uint32_t nextId_ = 1;
};

TEST_F(WeaponRangesTest, ShortRangesAreStretchedToTheHexSizeBelowFourHundred) {
    ASSERT_NEAR(world().simulation.hexSize[0], 1.2649111f, 1e-6f);
    struct Case {
        float range, effective;
        std::int32_t hexes;
    };
    // The hex counts equal the effective range divided by 16, rounded down, plus 1: 14.0769 gives
    // 1, 16.5829 gives 2 and 400 gives 26. Stretching stops abruptly at 400, so a class range of
    // 399 reaches 403.2643, farther than one of 400.
    const Case cases[] = {
        {8.0f, 14.0769f, 1},    {10.0f, 16.5829f, 2},   {16.0f, 24.0690f, 2},  {100.0f, 123.8683f, 8},
        {200.0f, 230.4911f, 15}, {399.0f, 403.2643f, 26}, {400.0f, 400.0f, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        // Against aircraft every class stretches; against army units an area-fire class does.
        for (const Unit* unit : {Armed(kGun, c.range), Armed(kArtillery, c.range)}) {
            // Index 1 is the range against aircraft and 0 the one against army units. The gun
            // would not be stretched at index 0, hence the different choice for each class.
            const int q = unit->classId == kGun ? 1 : 0;
            EXPECT_NEAR(unit->EffectiveRange(q), c.effective, 1e-4f);
            EXPECT_EQ(unit->RangeInHexes(q), c.hexes);
        }
    }
    const Unit* unarmed = Armed(kArtillery, 0.0f);
    for (int q = 0; q < 4; ++q) EXPECT_EQ(unarmed->EffectiveRange(q), 0.0f) << "nothing is added to no range";
    EXPECT_EQ(unarmed->LongestEffectiveRange(), 0.0f);
}

TEST_F(WeaponRangesTest, WithoutStretchingTheClassRangeIsUsedAsItIs) {
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::norangemult;
    // The two units use different classes because a second call for the same class would overwrite
    // 15.9. The values lie on either side of a hex step: 15.9 is still 1 hex, 16.0 is already 2.
    const Unit* shortGun = Armed(kGun, 15.9f);
    const Unit* gun = Armed(kArtillery, 16.0f);
    EXPECT_EQ(shortGun->EffectiveRange(2), 15.9f);
    EXPECT_EQ(shortGun->RangeInHexes(2), 1);
    EXPECT_EQ(gun->RangeInHexes(2), 2);
}

TEST_F(WeaponRangesTest, TheArmyRangeStretchesOnlyForAreaFireAndAircraft) {
    struct Case {
        const char* name;
        int classId;
        float army, others;
    };
    const Case cases[] = {
        {"direct fire of a land class", kGun, 100.0f, 123.8683f},
        {"area fire", kArtillery, 123.8683f, 123.8683f},
        {"an air class", kPlane, 123.8683f, 123.8683f},
        {"an air class of kind 8", kDrone, 100.0f, 123.8683f},
    };
    // Only the army range differs between the rows. Kind 8 takes the drone out of the rule for air
    // classes, so against army units it keeps its plain 100 as the gun does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Unit* unit = Armed(c.classId, 100.0f);
        EXPECT_NEAR(unit->EffectiveRange(0), c.army, 1e-4f);
        for (int q = 1; q < 4; ++q) EXPECT_NEAR(unit->EffectiveRange(q), c.others, 1e-4f);
    }
    // The longest range is the largest of the four.
    UnitClass& gun = world().unitClasses[kGun];
    // Armed sets all four ranges to 0, so it has to run before the two assignments. Of these, 200
    // stretches to 230.4911 and 16 to 24.0690, and the larger one is the answer.
    Unit* unit = Armed(kGun, 0.0f);
    gun.ranges[2] = 200.0f;
    gun.ranges[3] = 16.0f;
    EXPECT_NEAR(unit->LongestEffectiveRange(), 230.4911f, 1e-4f);
    unit->classId = 0;
    unit->unitClass = 0;
    EXPECT_EQ(unit->LongestEffectiveRange(), 0.0f) << "no class, no reach";
}

TEST_F(WeaponRangesTest, RangeTechnologyLengthensAreaFireAgainstArmyAndShipsAfterStretching) {
    world().techEffects[1][126] = 1.5f;
    world().techEffects[1][122] = 2.0f;
    // Slot 0 gets the same raised effect, so that the check on a unit of owner 0 shows the effect
    // being ignored and not merely being 1.
    world().techEffects[0][126] = 1.5f;
    const Unit* artillery = Armed(kArtillery, 100.0f);
    // The effect applies to the stretched range: 123.8683 x 1.5 is about 185.8. Raising 100 to 150
    // first and then stretching would give another figure.
    EXPECT_NEAR(artillery->EffectiveRange(0), 123.8683f * 1.5f, 1e-3f);
    EXPECT_NEAR(artillery->EffectiveRange(2), 123.8683f * 1.5f, 1e-3f);
    EXPECT_NEAR(artillery->EffectiveRange(1), 123.8683f, 1e-4f);
    EXPECT_NEAR(artillery->EffectiveRange(3), 123.8683f, 1e-4f);
    EXPECT_EQ(Armed(kArtillery, 400.0f)->EffectiveRange(0), 600.0f) << "also when nothing was stretched";
    // The call just above left the shared class at 400. It goes back to 100 here, which the
    // artillery placed earlier picks up too, as its range is worked out on each call.
    for (float& r : world().unitClasses[kArtillery].ranges) r = 100.0f;

    // The flag replaces effect 126 with 122 and does not add to it: the factor is 2.0, not 1.5 x
    // 2.0 = 3.0.
    world().unitClasses[kArtillery].classFlags |= Flag::rangeEffect122;
    EXPECT_NEAR(artillery->EffectiveRange(0), 123.8683f * 2.0f, 1e-3f) << "flag 0x8 reads effect 122";
    world().unitClasses[kArtillery].classFlags &= ~Flag::rangeEffect122;

    EXPECT_NEAR(Armed(kArtillery, 100.0f, 0)->EffectiveRange(0), 123.8683f, 1e-4f) << "slot 0 has no technology";
    EXPECT_NEAR(Armed(kGun, 100.0f)->EffectiveRange(2), 123.8683f, 1e-4f) << "direct fire has none either";
}

}  // namespace
}  // namespace vt::test
