// Unit classes: the values completed at load and the queries of the build and research lists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "regions/research.h"
#include "screens/game_ui.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/world_market.h"
#include "support/finish_load_support.h"
#include "units/unit_class.h"
#include "units/unit_rows.h"
#include "world/tech.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

constexpr int kSlot = 1;

// Fixture with a region in slot 1 whose availability word has all bits set, so the letter test
// passes until a test narrows it. Row builds a class for PostLoad to complete, while Known builds
// one that is ready for the queries without it.
class UnitClassTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        region_ = AddRegion(101, kSlot, "Velmora");
        region_->worldavail = 0xFFFFFFFFu;
    }

    // A row as the loader leaves it: the letters' text in the availability word.
    UnitClass& Row(int id, const char* letters) {
        UnitClass& c = AddClass(id);
        StrRef text;
        StrSet(text, letters);
        // The word changes its meaning during loading: it holds a text offset until PostLoad and a
        // bit mask from then on. PostLoad must therefore run exactly once on such a row, since a
        // second run would read the mask as an offset.
        c.availabilityMask = text.offset();
        return c;
    }
    // A design in use that the region knows.
    UnitClass& Known(int id) {
        // PostLoad is not called on these, so category, cost and flags keep just what the test
        // writes.
        UnitClass& c = AddClass(id);
        c.availabilityMask = 0xFFFFFFFFu;
        c.knownBy.Add(kSlot);
        return c;
    }
    void Research(int classId, std::uint32_t pendingFlags) {
        auto* project = NewRecord<ResearchProject>();
        project->kind = ResearchProject::kUnitDesign;
        project->item = classId;
        project->pendingFlags = pendingFlags;
        // Added to the list of the region's slot, where the availability query looks for projects
        // on the same design.
        world().researchLists[kSlot].PushBack(project);
    }

    Region* region_ = nullptr;
};

TEST_F(UnitClassTest, PostLoadDerivesTheRowsValues) {
    UnitClass& c = Row(5, "AC1Z");
    c.unitType = 6;
    c.baseCost = 2.5f;
    c.aircraftCapacity = 3;
    c.supplyPerStrength = 4.0f;
    c.missileSupplies = 8.0f;
    c.range = 300.0f;
    c.speed = 60;
    c.missileFuel = 10.0f;
    c.PostLoad();
    // A letter's bit is its place in the alphabet counted from 1, so A gives bit 1 and C bit 3.
    // The digit ends the text, and the Z behind it is not read.
    EXPECT_EQ(c.availabilityMask, (1u << 1) | (1u << 3));  // the letters end at the first non-letter
    EXPECT_EQ(c.category, 2);
    // The row gives the cost in millions.
    EXPECT_EQ(c.baseCost, 2500000.0f);
    EXPECT_TRUE(c.classFlags & F::lightCarrier);
    EXPECT_TRUE(c.classFlags & F::wholeUnits);  // a count word of 1 counts whole units
    EXPECT_EQ(c.supplyPerStrength, 2.0f);
    // A range of 300 at speed 60 lasts 5, and a fuel load of 10 spread over that gives 2.
    EXPECT_EQ(c.consumption, 10.0f / (300.0f / 60.0f));

    UnitClass& all = Row(6, "B*");
    all.baseQuantity = 40;
    all.PostLoad();
    // The star sets every bit, whatever letter stands before it.
    EXPECT_EQ(all.availabilityMask, 0xFFFFFFFFu);
    EXPECT_FALSE(all.classFlags & F::wholeUnits);
    // Neither range, speed nor fuel was given. The result has to be a plain 0, because dividing
    // them would give NaN.
    EXPECT_EQ(all.consumption, 0.0f);

    UnitClass& facility = Row(7, "");
    facility.baseQuantity = 0;
    facility.classFlags = F::facility;
    facility.PostLoad();
    EXPECT_EQ(facility.availabilityMask, 0u);
    // A facility's count of 0 is raised to 1 first, and the rule for a count of 1 then makes it
    // count in whole units.
    EXPECT_EQ(facility.baseQuantity, 1);
    EXPECT_TRUE(facility.classFlags & F::wholeUnits);
}

TEST_F(UnitClassTest, TheCategoryFollowsTheUnitTypeAndAnUnknownTypeIsArmyWithALogLine) {
    const std::uint8_t categories[] = {0, 0, 0, 1, 1, 1, 2, 3};
    for (std::uint8_t type = 0; type < 8; ++type) {
        UnitClass& c = Row(10 + type, "A");
        c.unitType = type;
        // The 9 is no valid category, so a row that PostLoad failed to write would show up.
        c.category = 9;
        c.PostLoad();
        EXPECT_EQ(c.category, categories[type]) << int(type);
    }
    CaptureLog();
    UnitClass& odd = Row(30, "A");
    odd.unitType = 8;
    odd.category = 9;
    odd.PostLoad();
    EXPECT_EQ(odd.category, 0);
    EXPECT_NE(LogText().find("class 30 has unit type 8"), std::string::npos);
}

// The missile kind flags and area fire decide before the attack values are looked at. Otherwise
// the single greatest of columns 1, 2 and 6 gives role 2, 4 or 1 in that order, as 2, 5, 1 gives
// role 4. When the greatest value is shared, as in 3, 3, 1, the role is 16.
TEST_F(UnitClassTest, MissilesGetTheRoleOfWhatTheyAreFiredAt) {
    struct Case {
        std::uint32_t flags, flags2;
        std::uint16_t a, b, c;
        std::uint8_t role;
    };
    const Case cases[] = {
        {0, F2::missileKind10000, 0, 0, 0, 0x40}, {0, F2::missileKind40000, 0, 0, 0, 0x20},
        {F::areaFire, 0, 0, 0, 0, 8},             {0, 0, 2, 5, 1, 4},
        {0, 0, 5, 1, 2, 2},                        {0, 0, 1, 2, 5, 1},
        {0, 0, 3, 3, 3, 16},                       {0, 0, 3, 3, 1, 16},
    };
    int id = 40;
    for (const Case& k : cases) {
        UnitClass& c = Row(id++, "A");
        c.classFlags = F::missile | k.flags;
        c.classFlags2 = k.flags2;
        c.attackValues[1] = k.a;
        c.attackValues[2] = k.b;
        c.attackValues[6] = k.c;
        c.PostLoad();
        // The id was already advanced when the row was made, so one is taken off to name the
        // failing class.
        EXPECT_EQ(c.missileTargetBits, k.role) << id - 1;
    }
}

// The arguments of the query, as these tests use them: the branch or -1, a word where 256 skips
// the test for a known predecessor, the region's slot or -1, and 1 to hide replaced classes. Then
// comes 1 for known designs, 0 for designs open to research or -1 for no such test, an argument
// left at 0 here, and last the missile filter.
TEST_F(UnitClassTest, AClassNeedsALetterOfTheRegionsAvailability) {
    UnitClass& c = Row(5, "C");
    c.PostLoad();
    region_->worldavail = 1u << 3;
    EXPECT_TRUE(c.IsAvailableTo(-1, 256, kSlot, 0, -1, 0, 0));
    EXPECT_TRUE(c.IsAvailableTo(-1, 256, -1, 0, -1, 0, 0));  // no region: no letter test
    region_->worldavail = 1u << 1;
    EXPECT_FALSE(c.IsAvailableTo(-1, 256, kSlot, 0, -1, 0, 0));
    EXPECT_FALSE(c.IsAvailableTo(-1, 256, kSlot, 0, 1, 0, 0));  // not known either
    // The cheat overrides both the missing letter and the missing knowledge. The options are
    // global, so the bit is cleared again before the test goes on.
    TheOptions().cheatFlags |= Options::CheatFlag::allunit;
    EXPECT_TRUE(c.IsAvailableTo(-1, 256, kSlot, 0, 1, 0, 0));
    TheOptions().cheatFlags &= ~Options::CheatFlag::allunit;

    UnitClass& facility = Known(6);
    facility.classFlags |= F::facility;
    EXPECT_FALSE(facility.IsAvailableTo(-1, 256, -1, 0, -1, 0, 0));
    UnitClass& editorOnly = Known(7);
    editorOnly.classFlags2 |= F2::notOrderable;
    EXPECT_TRUE(editorOnly.IsAvailableTo(-1, 256, -1, 0, -1, 0, 0));
    // The mode is global too. A class that cannot be ordered is hidden only while a game runs, and
    // the menus' mode is put back afterwards for the tests that follow.
    SetGameUiMode(kGameUiRunning);
    EXPECT_FALSE(editorOnly.IsAvailableTo(-1, 256, -1, 0, -1, 0, 0));
    SetGameUiMode(kGameUiMenus);
}

TEST_F(UnitClassTest, AKnownClassWithAnAvailableSuccessorIsHiddenUnlessItIsAFavourite) {
    UnitClass& old = Known(10);
    old.successor = 11;
    UnitClass& next = Known(11);
    EXPECT_TRUE(old.IsAvailableTo(-1, 256, kSlot, 0, 1, 0, 0));
    // The fourth argument turns on the hiding of replaced classes; the call before it, with 0,
    // still lists the old design.
    EXPECT_FALSE(old.IsAvailableTo(-1, 256, kSlot, 1, 1, 0, 0));
    old.userMarks = UnitClass::kMarkFavourite;
    EXPECT_TRUE(old.IsAvailableTo(-1, 256, kSlot, 1, 1, 0, 0));
    old.userMarks = 0;
    next.knownBy.Remove(kSlot);  // a successor not known yet hides nothing among known designs
    EXPECT_TRUE(old.IsAvailableTo(-1, 256, kSlot, 1, 1, 0, 0));
    old.userMarks = UnitClass::kMarkExcluded;
    EXPECT_FALSE(old.IsAvailableTo(-1, 256, kSlot, 0, 1, 0, 0));
    old.userMarks = 0;
    old.retireYear = 80;
    // The class lasts through the whole of level 80: 80.9 still passes, and it drops out at 81.
    region_->techlevel = 80.9f;
    EXPECT_TRUE(old.IsAvailableTo(-1, 256, kSlot, 0, 1, 0, 0));
    region_->techlevel = 81.0f;
    EXPECT_FALSE(old.IsAvailableTo(-1, 256, kSlot, 0, 1, 0, 0));  // obsolete
}

TEST_F(UnitClassTest, ADesignUnderResearchIsNotOfferedForResearchAgain) {
    UnitClass& design = Known(12);
    design.knownBy.Remove(kSlot);
    EXPECT_TRUE(design.IsAvailableTo(-1, 256, kSlot, 0, 0, 0, 0));
    Research(12, 0);
    EXPECT_FALSE(design.IsAvailableTo(-1, 256, kSlot, 0, 0, 0, 0));
    // A cancelled project stays in the list but no longer blocks its design.
    world().researchLists[kSlot].Head()->pendingFlags = ResearchProject::cancelledFlag;
    EXPECT_TRUE(design.IsAvailableTo(-1, 256, kSlot, 0, 0, 0, 0));
    design.classFlags2 |= F2::notResearchable;
    EXPECT_FALSE(design.IsAvailableTo(-1, 256, kSlot, 0, 0, 0, 0));

    // An older design, known, whose successor this is: research is open; unknown, it is not.
    design.classFlags2 = 0;
    UnitClass& older = Known(13);
    older.successor = 12;
    // With 0 as the second argument a design is open only if the region knows the class it
    // succeeds. With 256, as in the last check, that condition is skipped.
    EXPECT_TRUE(design.IsAvailableTo(-1, 0, kSlot, 0, 0, 0, 0));
    older.knownBy.Remove(kSlot);
    EXPECT_FALSE(design.IsAvailableTo(-1, 0, kSlot, 0, 0, 0, 0));
    EXPECT_TRUE(design.IsAvailableTo(-1, 256, kSlot, 0, 0, 0, 0));
}

TEST_F(UnitClassTest, TheBranchAndTheMissileFiltersChooseTheClasses) {
    UnitClass& sub = Known(20);
    sub.category = 3;
    // The branch is not the category: category 3 belongs to branch 2. The query filters by branch,
    // so asking for 3 does not find the submarine.
    EXPECT_EQ(sub.Branch(), 2);
    EXPECT_TRUE(sub.IsAvailableTo(2, 256, -1, 0, -1, 0, 0));
    EXPECT_FALSE(sub.IsAvailableTo(3, 256, -1, 0, -1, 0, 0));
    UnitClass& missile = Known(21);
    missile.classFlags |= F::missile;
    // A missile is filtered by its carriers instead of its own branch. Bit 1 is set, so it is
    // listed for branch 1 and not for branch 0.
    missile.carrierMask = 0x2;
    EXPECT_TRUE(missile.IsAvailableTo(1, 256, -1, 0, -1, 0, 0));
    EXPECT_FALSE(missile.IsAvailableTo(0, 256, -1, 0, -1, 0, 0));
    // In the last argument 1 asks for missiles without the missileKind20000 flag and 2 for those
    // with it, so the two lists do not overlap.
    EXPECT_TRUE(missile.IsAvailableTo(-1, 256, -1, 0, -1, 0, 1));
    EXPECT_FALSE(missile.IsAvailableTo(-1, 256, -1, 0, -1, 0, 2));
    missile.classFlags2 |= F2::missileKind20000;
    EXPECT_FALSE(missile.IsAvailableTo(-1, 256, -1, 0, -1, 0, 1));
    EXPECT_TRUE(missile.IsAvailableTo(-1, 256, -1, 0, -1, 0, 2));
}

TEST_F(UnitClassTest, SortValuesAndGroups) {
    world().worldMarket->battstrdefault[3] = 40.0f;
    UnitClass& c = Known(30);
    c.kind = 3;
    c.buildTime = 2.0f;
    c.reaction = 4;
    c.range = 200.0f;
    c.attackValues[0] = 10;
    // The market's default for kind 3 times the build time, taken from 1000: 1000 - 40 x 2 = 920.
    // Quicker builds thus sort higher. Key 91 falls back to the same value.
    const float byDefault = 1000.0f - 40.0f * 2.0f;
    EXPECT_EQ(c.SortValue(0), byDefault);
    EXPECT_EQ(c.SortValue(91), byDefault);
    EXPECT_EQ(c.SortValue(15), 0.0f);
    EXPECT_EQ(c.SortValue(2), 40.0f);
    // Its range is the longest of all on purpose. If an empty sensor place were looked up as
    // record 0, the later check would give 500 instead of 90.
    world().spottingRecords[0].range = 500.0f;  // entry 0 is no sensor
    world().spottingRecords[7].range = 90.0f;
    world().spottingRecords[8].range = 120.0f;
    c.sensors[0] = 8;
    EXPECT_EQ(c.SortValue(1), 120.0f);
    c.sensors[1] = 7;
    c.sensors[0] = 0;
    EXPECT_EQ(c.SortValue(1), 90.0f);
    EXPECT_EQ(c.SortValue(3), 2.0f * std::sqrt(200.0f));
    // The attack value of 10 is raised by half, to 15, unless the class has the flag that switches
    // the boost off.
    EXPECT_EQ(c.SortValue(7), 15.0f);
    c.classFlags |= F::noSortBoost;
    EXPECT_EQ(c.SortValue(7), 10.0f);
    c.classFlags |= F::wholeUnits;
    // For whole units the market's default is left out, so only the build time of 2 is taken off.
    EXPECT_EQ(c.SortValue(0), 998.0f);

    // From here the changes pile up on one class, and each new one wins over those still set: the
    // long range flag goes before the range limit of 200, and unit type 4 before the flag.
    EXPECT_EQ(c.WeightGroup(), 2);
    c.range = 199.9f;
    EXPECT_EQ(c.WeightGroup(), 3);
    c.classFlags2 |= F2::longRangeMissile;
    EXPECT_EQ(c.WeightGroup(), 1);
    c.unitType = 4;
    EXPECT_EQ(c.WeightGroup(), 0);

    EXPECT_EQ(c.AttackRole(), 4);  // no values: C <= A
    c.attackValues[2] = 3;
    EXPECT_EQ(c.AttackRole(), 2);
    // The flag decides the role alone; the attack values are the same as in the check before.
    c.classFlags |= F::missileImmune;
    EXPECT_EQ(c.AttackRole(), 6);
}

TEST_F(UnitClassTest, TheWeightedScoreBlendsTheKindsTwoRowsByTheRegionsPercentages) {
    UnitClass& c = Known(31);
    c.kind = 2;
    c.speed = 10;  // SortValue 4 = 5
    c.reaction = 1;  // SortValue 2 = 10
    // Kind 2 owns rows 4 and 5, that is twice the kind and the one after it. The region's
    // percentage is the share of the second row, here 25, and the first row gets the rest.
    world().unitWeighting[4].weights[4] = 1.0f;
    world().unitWeighting[5].weights[4] = 3.0f;
    world().unitWeighting[5].weights[2] = 2.0f;
    RegionState& state = region_->State(StateCopy::kPending);
    state.orderPercents[0] = 25;
    // w4 = 0.75 x 1 + 0.25 x 3 = 1.5; w2 = 0.25 x 2 = 0.5; the cost rows are weighted 0.
    EXPECT_EQ(c.WeightedScore(kSlot), 5.0f * 1.5f + 10.0f * 0.5f);
    EXPECT_EQ(c.WeightedScore(7), 0.0f);  // no region
}

TEST_F(UnitClassTest, UserMarksAreTestedAndClearedByMask) {
    Known(40).userMarks = UnitClass::kMarkExcluded | UnitClass::kMarkFavourite;
    EXPECT_TRUE(HasUserMark(40, UnitClass::kMarkFavourite));
    // Takes no class id, as it goes over all classes, and it clears only the bits of the mask, so
    // the excluded mark survives.
    ClearUnitClassUserMarks(UnitClass::kMarkFavourite);
    EXPECT_FALSE(HasUserMark(40, UnitClass::kMarkFavourite));
    EXPECT_TRUE(HasUserMark(40, UnitClass::kMarkExcluded));
    // An id without a class must give a plain false, since callers may pass -1 for "none".
    EXPECT_FALSE(HasUserMark(22000, UnitClass::kMarkExcluded));
    EXPECT_FALSE(HasUserMark(-1, UnitClass::kMarkExcluded));
}

}  // namespace
}  // namespace vt
