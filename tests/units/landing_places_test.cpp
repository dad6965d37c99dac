// The four questions a carried unit asks of a hex before it is put ashore, on the small coast:
// land west of column 10 (region 1's), sea from column 10 on (nobody's).
#include <gtest/gtest.h>

#include <string>

#include "support/coast_map.h"
#include "units/auxiliary/landing_places.h"
#include "units/hex_chain.h"
#include "units/unit_order.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint32_t kComplex = 50;
constexpr std::uint32_t kPort = 51;
// Costs 1, less than any other facility here, so it would show in the result if it were wrongly
// taken into account.
constexpr std::uint32_t kCheapComplex = 52;
constexpr std::uint32_t kMover = 60;  // its movement class and flags are set by each case

// Adds a marsh, three facility classes and passage costs to the coast map. The costs are chosen so
// that the expected number tells which source supplied it.
class LandingTestsTest : public test::CoastMapTest {
protected:
    static constexpr int kMarsh = 3;  // nothing but a coastal mover's column (14) enters it

    void SetUp() override {
        CoastMapTest::SetUp();
        TerrainType* terrain = W().terrainTypes;
        terrain[kMarsh].classValues[14] = 7;
        // Plain land costs 10 in these columns and 8 in the coastal one, so a result of 8 shows
        // that the coastal column was taken.
        for (const int c : {12, 13, 15}) terrain[kLand].classValues[c] = 10;
        terrain[kLand].classValues[14] = 8;
        // For land movers the sources rank as terrain 10, port 6, complex 5, built-up mark 4, road
        // 2 and rail 1.
        ClassAt(kComplex).classFlags = Flag::facility;
        ClassAt(kComplex).passageCost = 5;
        ClassAt(kComplex).railPassageCost = 3;
        ClassAt(kPort).classFlags = Flag::facility;
        ClassAt(kPort).classFlags2 = Flag2::navalBase;
        ClassAt(kPort).passageCost = 6;
        ClassAt(kCheapComplex).classFlags = Flag::facility;
        ClassAt(kCheapComplex).passageCost = 1;
        ClassAt(kBuiltUpClass).passageCost = 4;
        ClassAt(kBuiltUpClass).railPassageCost = 1;
        ClassAt(kRoadClass).passageCost = 2;
        ClassAt(kRoadClass).railPassageCost = 1;
        ClassAt(kRailClass).passageCost = 1;
    }

    // Harbours and complexes go into the same facility slot, so a test can swap one for the other
    // by class alone.
    Unit* Facility(int x, int y, std::uint32_t unitClass, std::uint32_t state = 0, std::uint32_t orderFlags = 0) {
        Unit* f = Make(x, y, unitClass, 0, 1, 1.0f, kUnitFacility);
        SetFacilitySlot(W(), *f, kComplexSlot);
        f->confirmedOrder.orderState = state;
        f->confirmedOrder.orderFlags = orderFlags;
        return f;
    }
    // Writes the link straight into the hex: the kind in the first link slot, the state in its own
    // byte, and the progress in the upper four bits of `weatherFlags`, where a progress of 2
    // becomes 0x20. The lower four bits are cleared by this.
    void Road(int x, int y, std::uint8_t state, std::uint8_t progress, bool rail = false) {
        Hex& hex = At(x, y);
        hex.linkSlots[0] = std::uint8_t(0x08 | (rail ? Hex::kLinkRail : 0));
        hex.linkStateConfirmed = state;
        hex.weatherFlags = std::uint8_t(progress << 4);
    }
    // Rewrites the one mover class on each call. Both fields are assigned, not added to, so flags
    // from an earlier case do not linger.
    std::int32_t StepValue(std::uint8_t moveClass, std::uint32_t flags, int x, int y) {
        UnitClass& c = ClassAt(kMover);
        c.group = moveClass;
        c.classFlags = flags;
        return LandingStepValue(c, Packed(x, y));
    }
};

// The cheapest source wins. At (3, 3) terrain 10, complex 5, mark 4 and road 2 give 2; at (3, 5)
// the unfinished road drops out and there is no mark, so the complex's 5 remains.
TEST_F(LandingTestsTest, TheStepValueTakesTheTerrainTheCoastalColumnAndWhatTheHexLends) {
    // A marsh at (5, 3) among land, and one at the west edge (0, 4) whose neighbours on the map
    // are marshes too; the hex (0, 0), which stands for no hex, is land.
    At(5, 3).SetTerrainIndex(kMarsh);
    // These are (0, 4) and its neighbours on the map. Its other neighbours lie off the map and
    // must not be mistaken for the land at (0, 0), which would wrongly open the marsh to a coastal
    // mover.
    for (const auto& [x, y] : {std::pair{0, 4}, {0, 3}, {1, 3}, {0, 5}, {1, 4}}) At(x, y).SetTerrainIndex(kMarsh);
    // (3, 3): a complex in service, the built-up mark and a road; (3, 5): the same with the road
    // still being built; (3, 6) a finished rail whose progress nibble is 0.
    Facility(3, 3, kComplex);
    At(3, 3).hexFlags |= Hex::kPassageLent;
    Road(3, 3, 0x1, 1);
    Facility(3, 5, kComplex);
    Road(3, 5, 0x5, 1);
    Road(3, 6, 0x1, 0, true);
    Road(2, 6, 0x3, 2, true);
    // At sea (12, 3) a complex lending ships its rail value, with the built-up mark and a road.
    Facility(12, 3, kComplex);
    // The mark and the road have a rail value of 1, lower than the complex's 3. A ship that still
    // gets 3 has therefore ignored both.
    At(12, 3).hexFlags |= Hex::kPassageLent;
    Road(12, 3, 0x1, 1);

    constexpr std::uint32_t kCoastal = Flag::coastalMovement;
    struct Case {
        const char* what;
        std::uint8_t moveClass;
        std::uint32_t flags;
        int x, y;
        std::int32_t expected;
    } const cases[] = {
        {"plain land", 0, 0, 4, 4, 10},
        {"a marsh without the coastal flag, whatever its neighbours", 0, 0, 5, 3, 0},
        {"a marsh for a coastal mover beside land", 0, kCoastal, 5, 3, 7},
        {"a marsh at the edge with only marshes on the map around it", 0, kCoastal, 0, 4, 0},
        {"land for a coastal mover: the cheaper column", 0, kCoastal, 4, 4, 8},
        {"a coastal mover at sea beside land", 0, kCoastal, 10, 3, 0},
        {"complex, built-up mark and road: the cheapest", 0, 0, 3, 3, 2},
        {"a road being built lends nothing", 0, 0, 3, 5, 5},
        {"a finished rail while the hex's link progress is 0", 0, 0, 3, 6, 10},
        {"a finished rail", 0, 0, 2, 6, 1},
        {"class 15 takes every passage value", 15, 0, 3, 3, 2},
        {"class 12 ignores complex, mark and links", 12, 0, 3, 3, 10},
        {"class 13 ignores complex, mark and links", 13, 0, 3, 3, 10},
        {"ships take the complex's rail value and nothing else", 10, 0, 12, 3, 3},
        {"ships on land", 10, 0, 4, 4, 0},
        {"the hex (0, 0)", 0, 0, 0, 0, 0},
        {"off the map", 0, 0, 3, kHeight, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(StepValue(c.moveClass, c.flags, c.x, c.y), c.expected) << c.what;

    // A class that keeps its passage from the general movement classes lends them nothing, ships
    // still its rail value.
    ClassAt(kComplex).classFlags2 = Flag2::noPassageLending;
    // Without the complex's 5 and with the road unfinished, only the terrain's 10 is left at (3,
    // 5).
    EXPECT_EQ(StepValue(0, 0, 3, 5), 10);
    EXPECT_EQ(StepValue(10, 0, 12, 3), 3);
}

// An inactive harbour still lends its 6 unless it is being taken down or standing down, whereas an
// inactive complex that is no harbour lends nothing. Where the first facility is refused the
// result falls back to the terrain's 10, not to the 1 of the second.
TEST_F(LandingTestsTest, OnlyTheFirstComplexCountsAndAnInactiveOneOnlyAsAStandingHarbour) {
    struct Case {
        const char* what;
        std::uint32_t firstClass;
        std::uint32_t state;
        std::uint32_t orderFlags;
        std::int32_t expected;
    } const cases[] = {
        {"in service", kComplex, 0, 0, 5},
        {"inactive, not a harbour", kComplex, kOrderStateInactive, 0, 10},
        {"an inactive harbour", kPort, kOrderStateInactive, 0, 6},
        {"an inactive harbour being taken down", kPort, kOrderStateInactive, 0x20000000, 10},
        {"an inactive harbour under construction and standing down", kPort,
         kOrderStateInactive | kOrderStateIncomplete, 0x80000000u, 10},
        {"an inactive harbour under construction only", kPort, kOrderStateInactive | kOrderStateIncomplete, 0, 6},
    };
    int y = 0;
    for (const Case& c : cases) {
        // Each case has a row of its own, so the facilities of one case never share a hex with
        // those of another.
        ++y;
        Facility(4, y, c.firstClass, c.state, c.orderFlags);
        // A second complex in service later in the chain is never looked at.
        Facility(4, y, kCheapComplex);
        EXPECT_EQ(StepValue(0, 0, 4, y), c.expected) << c.what;
    }
}

// A port must be active, registered, not destroyed and of a naval base class to be usable. This is
// stricter than the step value, where an inactive harbour still counts.
TEST_F(LandingTestsTest, LandAndPortTests) {
    EXPECT_TRUE(IsLandingLand(W(), Packed(4, 4)));
    EXPECT_FALSE(IsLandingLand(W(), Packed(12, 4)));
    At(12, 5).hexFlags |= Hex::kUrban;
    EXPECT_TRUE(IsLandingLand(W(), Packed(12, 5))) << "a city hex counts as land";
    EXPECT_FALSE(IsLandingLand(W(), 0)) << "(0, 0) is no hex";

    Facility(10, 1, kPort);
    Facility(10, 2, kPort, kOrderStateInactive);
    Facility(10, 3, kPort)->unitFlags |= kUnitDestroyed;
    Facility(10, 4, kPort)->unitFlags |= kUnitUnregistered;
    Facility(10, 5, kComplex);
    // A working port is put on (0, 0) so that the refusal of hex 0 below cannot be explained by a
    // lack of ports.
    Facility(0, 0, kPort);
    // Entry 0 is only a filler that lets the row number serve as the index.
    const bool expected[] = {false, true, false, false, false, false};
    for (int y = 1; y <= 5; ++y) EXPECT_EQ(HasUsablePort(W(), Packed(10, y)), expected[y]) << "port at (10, " << y << ")";
    EXPECT_FALSE(HasUsablePort(W(), 0));
}

// Each policy bit opens one kind of ground, except 0x400, which closes a sea that is otherwise
// open. A denial outweighs both a grant and the bit for aircraft everywhere.
TEST_F(LandingTestsTest, TheOwnerAccessSetFollowsThePolicyGrantsWarsAndDenials) {
    At(5, 5).ownerSlot = 2;
    At(6, 5).ownerSlot = 0;   // nobody's land
    Region& r = RegionOf(1);
    constexpr std::uint32_t kGranted = 0x20, kNeutral = 0x40, kEnemy = 0x80, kUnownedLand = 0x100,
                            kUnownedSeaClosed = 0x400, kAirEverywhere = 0x800;
    struct Case {
        const char* what;
        // Selects the access set and the mask: 0 is the ground cases, 1 aircraft, 2 ships, and 3
        // is bound by no set at all.
        std::uint8_t movementType;
        std::uint32_t policy;
        bool granted, atWar, denied;
        int x, y;
        bool passes;
    } const cases[] = {
        {"own ground", 0, 0, false, false, false, 4, 4, true},
        {"another's ground, no policy", 0, 0, false, false, false, 5, 5, false},
        {"granted access", 0, kGranted, true, false, false, 5, 5, true},
        {"granted access the policy does not use", 0, 0, true, false, false, 5, 5, false},
        {"at war under the enemy policy", 0, kEnemy, false, true, false, 5, 5, true},
        {"neutral ground under the neutral policy", 0, kNeutral, false, false, false, 5, 5, true},
        {"the neutral policy does not open an enemy", 0, kNeutral, false, true, false, 5, 5, false},
        {"granted but denied", 0, kGranted, true, false, true, 5, 5, false},
        {"nobody's land without the policy", 0, 0, false, false, false, 6, 5, false},
        {"nobody's land with it", 0, kUnownedLand, false, false, false, 6, 5, true},
        {"air everywhere", 1, kAirEverywhere, false, false, false, 5, 5, true},
        {"air everywhere but the denied", 1, kAirEverywhere, false, false, true, 5, 5, false},
        {"air everywhere: nobody's land still follows 0x100", 1, kAirEverywhere, false, false, false, 6, 5, false},
        {"air everywhere with 0x100", 1, kAirEverywhere | kUnownedLand, false, false, false, 6, 5, true},
        {"air everywhere is for aircraft only", 0, kAirEverywhere, false, false, false, 5, 5, false},
        {"ships on nobody's sea", 2, 0, false, false, false, 12, 5, true},
        {"ships kept off nobody's sea", 2, kUnownedSeaClosed, false, false, false, 12, 5, false},
        {"movement type 3 goes anywhere", 3, 0, false, false, true, 5, 5, true},
        {"the hex (0, 0)", 3, 0, false, false, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        RegionState& s = r.confirmedState;
        s.policyFlags = c.policy;
        // The grants of all movement types are cleared, since an earlier case may have filled a
        // set other than the one this case uses.
        for (SlotSet& granted : s.accessSets) granted = {};
        s.atWarSet = {};
        s.slotFlagSet = {};
        if (c.granted) s.accessSets[c.movementType].Add(2);
        if (c.atWar) s.atWarSet.Add(2);
        if (c.denied) s.slotFlagSet.Add(2);
        // The mask is derived from the policy and the sets, so it has to be rebuilt after they are
        // changed and before any hex is asked about.
        const SlotSet* access = RebuildLandingAccess(r, c.movementType);
        // Null stands for no restriction, not for failure. Even then the hex (0, 0) is refused, as
        // the last case shows.
        EXPECT_EQ(access == nullptr, c.movementType == 3) << c.what;
        if (access) {
            // The result points into the region's own masks and is not a separate copy.
            EXPECT_EQ(access, &r.accessMasks[c.movementType]) << c.what;
        }
        EXPECT_EQ(PassesLandingAccess(W(), access, Packed(c.x, c.y)), c.passes) << c.what;
    }
}

}  // namespace
}  // namespace vt
