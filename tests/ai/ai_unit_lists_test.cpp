// The AI unit lists: which units are listed, the arrays' growth, reused records, and the count of
// similar units on a hex.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ai_fixture.h"

namespace vt::test {
namespace {

using AiUnitListsTest = AiTest;

// Word 0 of the array holds its size in words, not the number of units. Of 64 words 62 can hold
// units, so the 63rd unit forces the step to 128; the unit count is kept apart in aiUnitCounts.
TEST_F(AiUnitListsTest, SixtyTwoUnitsFitTheFirstArrayAndTheNextDoublesIt) {
    for (std::uint32_t id = 1; id <= 62; ++id) Ready(id, kInfantry, 2, 2);
    AiPlayer::RefreshUnitLists(*region);
    UnitHandle* list = AiUnitList(world(), 1, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0].value(), 64u);
    EXPECT_EQ(region->aiUnitCounts[0], 62);
    Ready(63, kInfantry, 2, 2);
    AiPlayer::RefreshUnitLists(*region);
    // The list is fetched again because growing may put it in a new array; a pointer taken before
    // a refresh must not be used after it.
    list = AiUnitList(world(), 1, 0);
    EXPECT_EQ(list[0].value(), 128u);
    EXPECT_EQ(ListedIds(0).size(), 63u);
    // In the order of the unit list, each branch on its own.
    EXPECT_EQ(ListedIds(0).front(), 1u);
    EXPECT_EQ(ListedIds(0).back(), 63u);
    // A branch that has had no unit has no array at all, so readers have to accept null as well as
    // an empty list.
    EXPECT_EQ(AiUnitList(world(), 1, 1), nullptr);
}

// Each row starts from a unit that would be listed and changes one thing, so a wrong result points
// to one rule. Reserve and carried units stay listed, since neither state makes a unit busy.
TEST_F(AiUnitListsTest, OnlyFreeUsableUnitsOfTheRegionAreListed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        void (*prepare)(Unit&, UnitClass&);
        float strength;
        bool listed;
    };
    // The strength must be strictly above the bound: 0.5 fails and 0.51 passes, while kind 14 of
    // group 12 needs more than 1.0. NaN makes every ordered comparison false, so the rule has to
    // accept on "greater" rather than reject on "not greater than or equal". In the order word,
    // bits 16 to 23 are ignored but bit 24 means busy.
    const Case cases[] = {
        {"plain", [](Unit&, UnitClass&) {}, 1.0f, true},
        {"strength at the bound", [](Unit&, UnitClass&) {}, 0.5f, false},
        {"strength not a number", [](Unit&, UnitClass&) {}, nan, false},
        {"whole units above one half", [](Unit&, UnitClass& c) { c.classFlags |= UnitClass::ClassFlag::wholeUnits; }, 0.51f, true},
        {"kind 14 group 12 at the entry", [](Unit&, UnitClass& c) { c.kind = 14; c.group = 12; }, 1.0f, false},
        {"kind 14 group 12 above it", [](Unit&, UnitClass& c) { c.kind = 14; c.group = 12; }, 1.01f, true},
        {"pending mission", [](Unit& u, UnitClass&) { u.pendingOrder.missionFlags = 0x4; }, 1.0f, false},
        {"transport request byte only", [](Unit& u, UnitClass&) { u.pendingOrder.orderWord = 0x00FF0000; }, 1.0f, true},
        {"busy order word", [](Unit& u, UnitClass&) { u.pendingOrder.orderWord = 0x1000000; }, 1.0f, false},
        {"incomplete", [](Unit& u, UnitClass&) { u.pendingOrder.orderState = kOrderStateIncomplete; }, 1.0f, false},
        {"held for another use", [](Unit& u, UnitClass&) { u.pendingOrder.optionBits = 0x40000000; }, 1.0f, false},
        {"in reserve", [](Unit& u, UnitClass&) { u.pendingOrder.orderState = kOrderStateInactive; }, 1.0f, true},
        {"carried", [](Unit& u, UnitClass&) { u.carrier = MakeUnitHandle(5, 1); }, 1.0f, true},
        {"covert", [](Unit& u, UnitClass&) { u.unitFlags |= kUnitCovert; }, 1.0f, false},
        {"destroyed", [](Unit& u, UnitClass&) { u.unitFlags |= kUnitDestroyed; }, 1.0f, false},
        {"another region's", [](Unit& u, UnitClass&) { u.ownerSlot = 2; }, 1.0f, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        // The rows share one class and some change its kind, group or flags, so all three are set
        // back before each row.
        UnitClass& cls = AddFightingClass(kArmour, 1, 0);
        cls.classFlags = 0;
        cls.group = 0;
        Unit* u = Ready(id++, kArmour, 3, 3);
        // The strength is set before prepare runs, so a row's own change has the last word.
        u->strength = c.strength;
        c.prepare(*u, cls);
        EXPECT_EQ(IsAiListable(world(), *u, 1), c.listed) << c.what;
    }
    // Facilities and missiles are refused because of their class, even when the unit itself is
    // ready and idle.
    for (int classId : {kDepot, kRocket}) {
        Unit* u = Ready(id++, classId, 3, 3);
        EXPECT_FALSE(IsAiListable(world(), *u, 1)) << classId;
    }
}

TEST_F(AiUnitListsTest, ABranchThatLostItsUnitsBecomesEmptyAndReusedRecordsResolveToNone) {
    Unit* fighter = Ready(1, kFighter, 4, 4);
    Unit* infantry = Ready(2, kInfantry, 4, 4);
    AiPlayer::RefreshUnitLists(*region);
    EXPECT_EQ(ListedIds(1), std::vector<std::uint32_t>{1});
    // Any pending mission takes the fighter off the list at the next refresh. The branch keeps its
    // array and only becomes empty, unlike a branch that never had one.
    fighter->pendingOrder.missionFlags = 1;
    AiPlayer::RefreshUnitLists(*region);
    ASSERT_NE(AiUnitList(world(), 1, 1), nullptr);
    EXPECT_TRUE(ListedIds(1).empty());
    EXPECT_EQ(region->aiUnitCounts[1], 0);
    // The record of a listed unit is parked and reused: its word no longer names a unit.
    ReleaseUnitHandle(infantry->Handle());
    // Registering again gives the unit a new word while the list still holds the old one. The
    // entry stays until the next refresh and resolves to null, which ListedIds shows as 0, so
    // every reader of a list must check for null.
    infantry->tableWord = RegisterUnitHandle(infantry).value();
    EXPECT_EQ(ListedIds(0), std::vector<std::uint32_t>{0});
}

// Units 2 to 7 each differ from the first in a way that excludes them: reserve, incomplete,
// another owner, another hex, held, or a facility. All three argument forms must therefore still
// give 1, the unit itself.
TEST_F(AiUnitListsTest, CountSimilarOnHexCountsTheUnitItselfAndKeepsItsThreeForms) {
    Unit* a = Ready(1, kInfantry, 5, 5);
    EXPECT_EQ(a->CountSimilarOnHex(false, true), 1u);
    Ready(2, kInfantry, 5, 5)->pendingOrder.orderState = kOrderStateInactive;
    Ready(3, kInfantry, 5, 5)->pendingOrder.orderState = kOrderStateIncomplete | kOrderStateInactive;
    Ready(4, kInfantry, 5, 5, 2);                          // another owner
    Ready(5, kInfantry, 6, 5);                             // another hex
    Ready(6, kInfantry, 5, 5)->pendingOrder.orderFlags = 0x80000000u;  // held
    Ready(7, kDepot, 5, 5)->unitFlags |= kUnitFacility;
    EXPECT_EQ(a->CountSimilarOnHex(false, true), 1u);
    EXPECT_EQ(a->CountSimilarOnHex(false, false), 1u);
    EXPECT_EQ(a->CountSimilarOnHex(true, false), 1u);
    // This deletes the units, so `a` must not be used from here on.
    ClearUnits();
    Unit* lone = NewRecord<Unit>();  // in no list
    // The unit has no built-in place in its own count: it is counted only when found on its hex,
    // so one that is linked nowhere gives 0.
    EXPECT_EQ(lone->CountSimilarOnHex(false, true), 0u);
    // No list owns this record, so the test has to free it itself.
    DeleteRecord(lone);
}

}  // namespace
}  // namespace vt::test
