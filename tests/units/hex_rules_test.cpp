// The tests all unit code shares (sight, entry, hostility, step cost), the move hold and the step
// off a hex a unit cannot cross, on a small map of land owned by region 1.
#include <gtest/gtest.h>

#include "regions/region.h"
#include "support/finish_load_support.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"

namespace vt::test {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

// Terrain indices 0 to 3 are set up by the fixture. The facing test at the end adds its own
// terrains at 4 to 9, so a new shared terrain must stay out of that range.
constexpr int kLand = 0;
constexpr int kWater = 1;
constexpr int kRock = 2;          // nothing crosses it
constexpr int kCoast = 3;         // impassable to army movers but for the coastal column
// Ids 40 to 45 and 50 index world().unitClasses. One contact test also fills kInfantry + 100,
// which is 140, so keep that id free.
constexpr int kInfantry = 40;     // army, movement class 0, unit type 0
constexpr int kTank = 41;         // army, armed against unit type 0
constexpr int kFighter = 42;      // air, movement class 12
constexpr int kHelicopter = 43;   // army, movement class 13
constexpr int kShip = 44;         // navy, movement class 10
constexpr int kComplex = 50;
constexpr int kMarine = 45;       // army with coastal stepping

// Narrows to 16 bits before packing, so a negative coordinate becomes a large one: -1 turns into
// 65535 and lies beyond the map's width.
std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

// Builds a fresh small world for the tests: one land mass held by slot 1, six regions, fog of war
// on and one unit class per kind of mover. Tests then change single hexes, sets or flags and ask
// the region or the unit for its verdict.
class HexRulesTest : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        // Valid hexes run from x 0 to 11 and y 0 to 9, so x = 12 and y = 10 are the first values
        // off the map.
        MakeMap(12, 10);
        // Each pair is a movement column and its cost. A column that is not listed costs 0, which
        // means the terrain is closed to that class rather than free.
        SetTerrain(kLand, {{0, 6}, {12, 6}, {13, 6}, {15, 6}});
        SetTerrain(kWater, {{10, 5}, {12, 6}, {13, 6}}, true);
        SetTerrain(kRock, {});
        SetTerrain(kCoast, {{14, 14}});
        // With slot 1 owning the whole map, a test for region 1 gets a foreign or unowned hex by
        // changing ownerSlot on that hex alone.
        FillMap(kLand, 1);
        // A region's id is its slot plus 100. Ownership and the diplomatic sets use the slot,
        // while parentregion takes the id, so 104 there means the region in slot 4.
        for (int slot = 1; slot <= 6; ++slot) regions[slot] = AddRegion(100 + slot, slot);
        // Fog must be on for spotting and shared sight to matter. The tests that want full sight
        // clear this flag themselves.
        world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;

        // An attack value at index 0 arms the class against unit type 0. The hold rules use it
        // twice: an unarmed enemy makes no contact, and an unarmed mover cannot earn the supply
        // exemption.
        AddMoverClass(kInfantry, 0, 0, 0).attackValues[0] = 5;
        AddMoverClass(kTank, 0, 0, 0).attackValues[0] = 9;
        AddMoverClass(kFighter, 1, 12, 3);
        AddMoverClass(kHelicopter, 0, 13, 0);
        AddMoverClass(kShip, 2, 10, 6);
        AddMoverClass(kMarine, 0, 0, 0).classFlags |= Flag::coastalMovement;
        AddMoverClass(kComplex, 0, 0).classFlags |= Flag::facility;
        world().simulation.unitClassCount = kUnitClassCount;
    }

    // Region 1's infantry at (x, y) with a move under way into the neighbour in `direction`.
    Unit* Mover(int x, int y, int direction, float supply = 0.0f) {
        // Strength 100 and a need of 1 per strength make 100 a full supply, so the supply argument
        // reads as a percentage. The default of 0 keeps the mover from being exempt. Ids start at
        // 9000, clear of the ids the tests hand out themselves.
        Unit* unit = PlaceUnit(nextMoverId_++, kInfantry, x, y, 1, 100.0f);
        world().unitClasses[kInfantry].supplyPerStrength = 1.0f;
        unit->supply = supply;
        // Direction 1 is north and 4 is south: from (5, 5) they give (5, 4) and (5, 6).
        unit->nextHex = HexNeighbour(HexMapShape::Of(world().mapHeader), HexCoord(std::uint16_t(x), std::uint16_t(y)),
                                     direction);
        // CheckMoveHold judges the next hex for a move under way. With an order word of 0 it drops
        // the held bit and leaves the check pending.
        unit->confirmedOrder.orderWord = kOrderWordMoveUnderWay;
        // The hold check is a request that a completed check clears. A test that calls
        // CheckMoveHold a second time must set this bit again first.
        unit->confirmedOrder.orderFlags = kOrderFlagHoldCheck;
        return unit;
    }
    // An enemy (or other) unit that fights: seen by everyone and armed against unit type 0.
    Unit* Armed(std::uint32_t id, int x, int y, int owner) {
        // The filled spotting set lets region 1 see the unit through the fog. It becomes a contact
        // only if it is also hostile, so the contact tests set the war before they run the check.
        Unit* unit = PlaceUnit(id, kTank, x, y, owner);
        unit->spottedBy.Fill();
        return unit;
    }
    static bool Held(const Unit& unit) { return unit.confirmedOrder.orderFlags & kOrderFlagMoveHeld; }

    // Indexed by slot, so regions[0] stays null because slot 0 means unowned.
    Region* regions[7] = {};
    std::uint32_t nextMoverId_ = 9000;
};

// A region sees its own units at once. A foreign unit in fog needs one of three routes: spotted by
// the region, owned by a slot that shares its sight, or spotted by a slot that shares its sight.
TEST_F(HexRulesTest, ARegionSeesAUnitByFogOwnerSpottingAndSharedSight) {
    Region& r = *regions[1];
    Unit* other = PlaceUnit(1, kInfantry, 5, 5, 2);
    Unit* own = PlaceUnit(2, kInfantry, 5, 5, 1);
    EXPECT_TRUE(r.CanSeeUnit(*own));
    EXPECT_FALSE(r.CanSeeUnit(*other));

    struct Case {
        const char* name;
        void (*arrange)(Region&, Unit&);
    };
    const Case cases[] = {
        {"spotted by the region", [](Region&, Unit& u) { u.spottedBy.Add(1); }},
        {"owner shares its sight", [](Region& reg, Unit&) { reg.confirmedState.SharedSightSet().Add(2); }},
        {"spotted by a slot that shares its sight",
         [](Region& reg, Unit& u) {
             // Slot 200 has no region in this world. The route depends on the two sets having a
             // slot in common, not on a region being found there.
             u.spottedBy.Add(200);
             reg.confirmedState.SharedSightSet().Add(200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sets are emptied before each case, so a pass proves that the arranged route is
        // enough by itself.
        other->spottedBy.Clear();
        r.confirmedState.SharedSightSet().Clear();
        c.arrange(r, *other);
        EXPECT_TRUE(r.CanSeeUnit(*other));
    }
    other->spottedBy.Clear();
    r.confirmedState.SharedSightSet().Clear();
    // Slot 3 shares its sight but neither owns nor has spotted the unit, so sharing alone reveals
    // nothing.
    r.confirmedState.SharedSightSet().Add(3);
    EXPECT_FALSE(r.CanSeeUnit(*other));
    world().gameSetup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
    EXPECT_TRUE(r.CanSeeUnit(*other));
}

// Entry depends on the hex's owner, the policy bits, the movement type and the access set. The
// region's own land is open with no policy at all.
TEST_F(HexRulesTest, MayEnterOwnUnownedAndForeignHexesByPolicyAndAccess) {
    Region& r = *regions[1];
    Hex& own = HexAtXY(1, 1);
    Hex& water = HexAtXY(2, 1);
    water.ownerSlot = 0;
    water.SetTerrainIndex(kWater);
    Hex& land = HexAtXY(3, 1);
    land.ownerSlot = 0;
    Hex& foreign = HexAtXY(4, 1);
    foreign.ownerSlot = 2;

    struct Case {
        const Hex* hex;
        std::uint32_t policy;
        std::uint32_t movementType;
        bool accessLand;  // slot 2 in the land access set
        bool expected;
    };
    // Type 2 may enter unowned water until policy 0x400 closes it, while unowned land is closed to
    // type 0 until 0x100 opens it. Foreign land needs both 0x20 and the owner in the land access
    // set for type 0. That set does not help types 2 and 7, and type 3 passes without either.
    const Case cases[] = {
        {&own, 0, 0, false, true},
        {&water, 0, 2, false, true},       {&water, 0x400, 2, false, false},
        {&land, 0, 0, false, false},       {&land, 0x100, 0, false, true},
        {&foreign, 0, 0, true, false},     {&foreign, 0x20, 0, false, false},
        {&foreign, 0x20, 0, true, true},   {&foreign, 0x20, 2, true, false},
        {&foreign, 0, 3, false, true},     {&foreign, 0x20, 7, true, false},
    };
    for (const Case& c : cases) {
        // The pointer difference gives the row's index, counted from 0, because the rows have no
        // names.
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        r.confirmedState.policyFlags = c.policy;
        r.confirmedState.accessSets[0].Clear();
        if (c.accessLand) r.confirmedState.accessSets[0].Add(2);
        EXPECT_EQ(r.MayEnterHex(*c.hex, c.movementType), c.expected);
    }
}

// Region 1 moves; the other unit belongs to region 2 unless a case says otherwise. Region 3 is a
// colony of region 4; region 5 is region 2's ally; region 6 a neutral bystander.
TEST_F(HexRulesTest, HostilityFollowsTheWarsOfTheReferenceHexAndOfTheGroundTheUnitStandsOn) {
    Region& r = *regions[1];
    // Makes region 3 a colony of region 4 by id. Nothing changes until the reference hex is handed
    // to slot 3 in cases b and c.
    regions[3]->parentregion = 104;
    Unit* other = PlaceUnit(1, kInfantry, 6, 6, 2);
    const std::uint32_t ownHex = Packed(5, 5);

    EXPECT_FALSE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "neutral, nobody at war";
    EXPECT_FALSE(r.IsUnitHostileAt(*other, 0, Packed(6, 6))) << "no reference hex";

    SetAtWar(r, *regions[2]);
    EXPECT_TRUE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "a: at war with the owner";
    // The alliance is laid over the war without ending it, which shows that war is tested first.
    // Clearing the war sets afterwards leaves the alliance alone in force.
    SetAllied(r, *regions[2]);
    EXPECT_TRUE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "war outranks the alliance";
    // Both regions' sets are cleared, so the war does not survive on one side and decide a later
    // case.
    r.confirmedState.atWarSet.Clear();
    regions[2]->confirmedState.atWarSet.Clear();
    EXPECT_FALSE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "allied";
    r.confirmedState.alliedSet.Clear();
    regions[2]->confirmedState.alliedSet.Clear();

    // b and c: the reference hex lies in region 3, a colony of region 4, this region's ally.
    HexAtXY(5, 5).ownerSlot = 3;
    // The alliance with region 4 is the link that lets the wars of region 4 and its colony count
    // for region 1. By itself it makes nobody hostile, hence the first expectation.
    SetAllied(r, *regions[4]);
    EXPECT_FALSE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6)));
    SetAtWar(*regions[4], *regions[2]);
    EXPECT_TRUE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "b: the master is at war with it";
    regions[4]->confirmedState.atWarSet.Clear();
    regions[2]->confirmedState.atWarSet.Clear();
    SetAtWar(*regions[3], *regions[2]);
    EXPECT_TRUE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "c: the colony is at war with it";
    // Region 3 is still at war with region 2 here. Dropping region 1's alliance with region 4 is
    // enough to turn the answer to false.
    r.confirmedState.alliedSet.Clear();
    EXPECT_FALSE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "the colony's master is no friend";
    regions[3]->confirmedState.atWarSet.Clear();
    regions[2]->confirmedState.atWarSet.Clear();
    HexAtXY(5, 5).ownerSlot = 1;

    // d: the unit stands on its ally's ground, and that ally is at war with this region.
    SetAllied(*regions[2], *regions[5]);
    // Region 1 is at war with region 5 and not with region 2. The unit is therefore hostile only
    // through the ground it stands on, as the next two owners show.
    SetAtWar(r, *regions[5]);
    HexAtXY(6, 6).ownerSlot = 5;
    EXPECT_TRUE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "d: on its warring ally's ground";
    HexAtXY(6, 6).ownerSlot = 2;
    EXPECT_FALSE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "on its own ground";
    HexAtXY(6, 6).ownerSlot = 6;
    EXPECT_FALSE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "on a bystander's ground";
    r.confirmedState.atWarSet.Clear();

    // e: trespass on this region's ground under policy 0x8.
    HexAtXY(6, 6).ownerSlot = 1;
    EXPECT_FALSE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6)));
    // Policy 0x8 is region 1's own choice to treat trespassers as hostile. Without it the same
    // unit on the same hex was left alone just above.
    r.confirmedState.policyFlags = 0x8;
    EXPECT_TRUE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "e: trespassing";
    other->unitFlags |= kUnitIgnoresAccess;
    EXPECT_FALSE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6)));
    other->unitFlags &= ~kUnitIgnoresAccess;
    // Access is judged from the side of the unit's owner: region 2 needs policy 0x20 and slot 1 in
    // its land access set, the same pair MayEnterHex asks for on foreign land.
    regions[2]->confirmedState.policyFlags = 0x20;
    regions[2]->confirmedState.accessSets[0].Add(1);
    EXPECT_FALSE(r.IsUnitHostileAt(*other, ownHex, Packed(6, 6))) << "with access it is no trespasser";
    // A reference hex off the map is no hex.
    SetAtWar(r, *regions[2]);
    // The war just set would make the unit hostile from a valid reference hex. Column 40 is beyond
    // the map's 12, so the answer is still false.
    EXPECT_FALSE(r.IsUnitHostileAt(*other, Packed(40, 5), Packed(6, 6)));
}

// A ground unit pays the lowest of the terrain, facility and road costs. Movement classes 12 and
// 13 ignore the facility and road offers and pay the terrain cost. A result of 0 means the step is
// impossible.
TEST_F(HexRulesTest, StepCostTakesTheCheapestOfferUnlessTheClassFlies) {
    Unit* infantry = PlaceUnit(1, kInfantry, 5, 5, 1);
    Unit* fighter = PlaceUnit(2, kFighter, 5, 5, 1);
    Unit* helicopter = PlaceUnit(3, kHelicopter, 5, 5, 1);
    EXPECT_EQ(infantry->HexStepCost(Packed(6, 6)), 6);

    world().unitClasses[kComplex].passageCost = 2;
    AddFacilityUnit(10, kComplex, 6, 6, kComplexSlot);
    world().unitClasses[kRoadClass].passageCost = 3;
    world().simulation.unitClassCount = kUnitClassCount;
    Hex& hex = HexAtXY(6, 6);
    hex.linkSlots[1] = 0x09;
    hex.linkStateConfirmed = 0x30;  // slot 1: both ends present
    hex.weatherFlags = Hex::kLinkComplete;
    EXPECT_EQ(infantry->HexStepCost(Packed(6, 6)), 2) << "the complex's 2 beats the road's 3 and the terrain's 6";
    EXPECT_EQ(fighter->HexStepCost(Packed(6, 6)), 6);
    EXPECT_EQ(helicopter->HexStepCost(Packed(6, 6)), 6);
    // With the road at 1 and the complex at 2, the road now wins, so neither kind of offer has a
    // fixed priority.
    world().unitClasses[kRoadClass].passageCost = 1;
    EXPECT_EQ(infantry->HexStepCost(Packed(6, 6)), 1);
    // 0x70 is the earlier 0x30 with bit 0x40 added. The road's offer of 1 drops out and the
    // complex's 2 is the lowest again.
    hex.linkStateConfirmed = 0x70;  // being built: offers nothing
    EXPECT_EQ(infantry->HexStepCost(Packed(6, 6)), 2);

    // Off the map, and with no map at all, there is no hex to step onto.
    EXPECT_EQ(infantry->HexStepCost(Packed(12, 5)), 0);
    EXPECT_EQ(infantry->HexStepCost(Packed(5, 10)), 0);
    EXPECT_EQ(infantry->HexStepCost(Packed(-1, 5)), 0);
}

// The coast terrain has a cost in column 14 alone. A coastal mover may use that column when a
// neighbouring hex is passable, while plain infantry reads column 0 and gets 0.
TEST_F(HexRulesTest, ACoastalMoverPaysTheCoastalColumnNextToPassableGround) {
    Unit* marine = PlaceUnit(1, kMarine, 5, 5, 1);
    Unit* infantry = PlaceUnit(2, kInfantry, 5, 5, 1);
    HexAtXY(3, 3).SetTerrainIndex(kCoast);
    EXPECT_EQ(marine->HexStepCost(Packed(3, 3)), 14);
    EXPECT_EQ(infantry->HexStepCost(Packed(3, 3)), 0);
    // Land now offers 6 in column 0 and 4 in column 14, and the marine takes the lower.
    world().terrainTypes[kLand].classValues[14] = 4;
    EXPECT_EQ(marine->HexStepCost(Packed(4, 4)), 4) << "a cheaper coastal column wins on passable ground";
    // Surrounded by rock, the coastal hex stays closed.
    const HexCoord around[] = {{2, 3}, {3, 2}, {4, 3}, {2, 4}, {3, 4}, {4, 4}};
    for (const HexCoord at : around) HexAtXY(at.x, at.y).SetTerrainIndex(kRock);
    EXPECT_EQ(marine->HexStepCost(Packed(3, 3)), 0);
}

// The count covers units already in the next hex and must exceed the limit to hold the mover: 17
// let it through and the 18th holds it, or 10 and the 11th with the crowded bit.
TEST_F(HexRulesTest, TheStackingLimitHoldsTheEighteenthUnit) {
    // Stepping north into (5, 4) the limit is 17; stepping south into (5, 6) with the crowded
    // order bit it is 10.
    for (const bool crowded : {false, true}) {
        SCOPED_TRACE(crowded ? "limit 10" : "limit 17");
        const int limit = crowded ? 10 : 17;
        const int nextY = crowded ? 6 : 4;
        Unit* mover = Mover(5, 5, crowded ? 4 : 1);
        // The bit is added with OR because the order word must keep its move under way; otherwise
        // the limit would not be tested.
        if (crowded) mover->confirmedOrder.orderWord |= kOrderWordCrowdedStacking;
        // The two passes share one world, so they need separate id ranges as well as separate
        // target hexes.
        const std::uint32_t base = crowded ? 1000 : 100;
        for (int i = 0; i < limit; ++i) PlaceUnit(base + i, kInfantry, 5, nextY, 1);
        // Not counted: another region's unit, a facility, a destroyed and an inactive unit.
        PlaceUnit(base + 50, kInfantry, 5, nextY, 2);
        AddFacilityUnit(base + 51, kComplex, 5, nextY, kComplexSlot);
        // If these exclusions failed, the count would pass the limit and the first check would
        // already hold the mover.
        PlaceUnit(base + 52, kInfantry, 5, nextY, 1)->unitFlags |= kUnitDestroyed;
        PlaceUnit(base + 53, kInfantry, 5, nextY, 1)->confirmedOrder.orderState = kOrderStateInactive;
        mover->CheckMoveHold();
        EXPECT_FALSE(Held(*mover));
        EXPECT_EQ(mover->confirmedOrder.orderFlags & kOrderFlagHoldCheck, 0u);

        mover->confirmedOrder.orderFlags = kOrderFlagHoldCheck;
        PlaceUnit(base + 60, kInfantry, 5, nextY, 1);
        mover->CheckMoveHold();
        EXPECT_TRUE(Held(*mover));
        // This flag records the full hex as the reason, which the held bit does not tell.
        EXPECT_TRUE(mover->unitFlags2 & kUnitNextHexFull);
    }
}

// Each case is checked twice: by asking for the exemption directly, and by running the hold check
// against a closed hex, where only an exempt unit goes on.
TEST_F(HexRulesTest, ExemptUnitsAreNeverHeld) {
    // The next hex belongs to region 2 without access: a non-exempt unit would be held there.
    HexAtXY(5, 4).ownerSlot = 2;
    struct Case {
        const char* name;
        void (*arrange)(Unit&, UnitClass&);
        bool exempt;
    };
    // Full supply is 100, so 99 is enough for the exemption and 98 is not. The last three rows
    // start from 100 and show that a unit flag, a class flag or a missing attack value each
    // cancels it.
    const Case cases[] = {
        {"plain infantry", [](Unit&, UnitClass&) {}, false},
        {"air", [](Unit& u, UnitClass&) { u.queueIndex = 1; }, true},
        {"submarine", [](Unit& u, UnitClass&) { u.queueIndex = 3; }, true},
        {"sea", [](Unit& u, UnitClass&) { u.movementType = 2; }, true},
        {"option 0x20000", [](Unit& u, UnitClass&) { u.confirmedOrder.optionBits = kOptionNeverHeld; }, true},
        {"supplies for 99%", [](Unit& u, UnitClass&) { u.supply = 99.0f; }, true},
        {"supplies for 98%", [](Unit& u, UnitClass&) { u.supply = 98.0f; }, false},
        {"supplied but flag 0x40000",
         [](Unit& u, UnitClass&) {
             u.supply = 100.0f;
             u.unitFlags |= kUnitNeverExempt;
         },
         false},
        {"supplied but class flag 0x20000000",
         [](Unit& u, UnitClass& c) {
             u.supply = 100.0f;
             c.classFlags |= Flag::neverExemptFromHold;
         },
         false},
        {"supplied but unarmed",
         [](Unit& u, UnitClass& c) {
             u.supply = 100.0f;
             c.attackValues[0] = 0;
         },
         false},
    };
    Unit* mover = Mover(5, 5, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitClass& infantry = world().unitClasses[kInfantry];
        // The class record is shared and some cases alter it, so it is reset along with the mover.
        // Otherwise a flag or a zero attack value would leak into the next case.
        infantry.classFlags = 0;
        infantry.attackValues[0] = 5;
        mover->queueIndex = 0;
        mover->movementType = 0;
        mover->supply = 0.0f;
        mover->unitFlags = 0;
        mover->confirmedOrder.optionBits = 0;
        mover->confirmedOrder.orderFlags = kOrderFlagHoldCheck;
        c.arrange(*mover, infantry);
        EXPECT_EQ(mover->IsExemptFromMoveHold(StateCopy::kConfirmed), c.exempt);
        mover->CheckMoveHold();
        EXPECT_EQ(Held(*mover), !c.exempt);
    }
}

TEST_F(HexRulesTest, MovementClass13ClearsTheLowByteAndAStoppedMoveKeepsTheCheck) {
    Unit* helicopter = PlaceUnit(1, kHelicopter, 5, 5, 1);
    // The bits above the low byte are there to prove they survive: 0x1234FF becomes 0x123400.
    helicopter->confirmedOrder.orderFlags = 0x1234FF;
    helicopter->CheckMoveHold();
    EXPECT_EQ(helicopter->confirmedOrder.orderFlags, 0x123400u);

    Unit* mover = Mover(5, 5, 1);
    mover->confirmedOrder.orderWord = 0;
    mover->confirmedOrder.orderFlags = kOrderFlagMoveHeld | kOrderFlagHoldCheck;
    mover->CheckMoveHold();
    EXPECT_EQ(mover->confirmedOrder.orderFlags, kOrderFlagHoldCheck);
}

// Stepping from a hex without contact into one beside a hostile unit holds the mover. The enemy
// counts if it is seen, armed against the mover's type, not covert and active; each case takes
// away one of these.
TEST_F(HexRulesTest, ContactWithAVisibleArmedEnemyHoldsTheStepIntoItsNeighbourhood) {
    SetAtWar(*regions[1], *regions[2]);
    // The mover at (5, 6) steps north into (5, 5); an enemy at (5, 3) touches neither, one at
    // (6, 5) touches (5, 5) but not the mover's hex.
    Unit* mover = Mover(5, 6, 1);
    Armed(1, 5, 3, 2);
    mover->CheckMoveHold();
    EXPECT_FALSE(Held(*mover));

    Unit* enemy = Armed(2, 6, 5, 2);
    AddMoverClass(kInfantry + 100, 0, 0).attackValues[1] = 4;  // armed only against type 1
    struct Case {
        const char* name;
        void (*arrange)(Unit& enemy);
        bool held;
    };
    const Case cases[] = {
        {"seen and armed", [](Unit&) {}, true},
        {"not seen", [](Unit& e) { e.spottedBy.Clear(); }, false},
        {"unarmed against infantry",
         [](Unit& e) {
             // Both class fields are switched together, and the loop restores both, so the enemy
             // never has two different classes.
             e.classId = kInfantry + 100;
             e.unitClass = kInfantry + 100;
         },
         false},
        {"covert", [](Unit& e) { e.unitFlags |= kUnitCovert; }, false},
        {"inactive", [](Unit& e) { e.confirmedOrder.orderState = kOrderStateInactive; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enemy->spottedBy.Fill();
        enemy->classId = kTank;
        enemy->unitClass = kTank;
        enemy->unitFlags = 0;
        enemy->confirmedOrder.orderState = 0;
        c.arrange(*enemy);
        mover->confirmedOrder.orderFlags = kOrderFlagHoldCheck;
        mover->CheckMoveHold();
        EXPECT_EQ(Held(*mover), c.held);
    }
    // Without fog every unit is seen.
    enemy->confirmedOrder.orderState = 0;
    // The enemy is spotted by nobody now, so the hold that follows comes from the missing fog
    // alone.
    enemy->spottedBy.Clear();
    world().gameSetup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
    mover->confirmedOrder.orderFlags = kOrderFlagHoldCheck;
    mover->CheckMoveHold();
    EXPECT_TRUE(Held(*mover));
}

// A unit already in contact at its own hex may move to another hex in contact, which would have
// held it had it come from free ground.
TEST_F(HexRulesTest, AUnitInContactMayStepBesideTheEnemyButNotIntoIt) {
    SetAtWar(*regions[1], *regions[2]);
    // The enemy at (6, 5) touches the mover's hex (5, 5) and the free hex (5, 4); the one at
    // (7, 5) stands next to (6, 5).
    Unit* mover = Mover(5, 5, 1);
    Armed(1, 6, 5, 2);
    Armed(2, 7, 5, 2);
    mover->CheckMoveHold();
    EXPECT_FALSE(Held(*mover));

    mover->confirmedOrder.orderFlags = kOrderFlagHoldCheck;
    mover->nextHex = HexCoord(6, 5);
    mover->CheckMoveHold();
    EXPECT_TRUE(Held(*mover));
}

// With no war and no enemy near, the verdict rests on entry rights. It follows the MayEnterHex
// rules for land, except that kUnitIgnoresAccess lets the unit pass.
TEST_F(HexRulesTest, WithoutContactAForeignHexOutsideTheAccessSetHolds) {
    Region& r = *regions[1];
    Unit* mover = Mover(5, 5, 1);
    mover->CheckMoveHold();
    EXPECT_FALSE(Held(*mover)) << "own ground";

    struct Case {
        int owner;
        std::uint32_t policy;
        bool access;
        std::uint32_t unitFlags;
        bool held;
    };
    const Case cases[] = {
        {2, 0, false, 0, true},    {2, 0x20, false, 0, true}, {2, 0x20, true, 0, false},
        {2, 0, true, 0, true},     {0, 0, false, 0, true},    {2, 0, false, kUnitIgnoresAccess, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        HexAtXY(5, 4).ownerSlot = std::uint8_t(c.owner);
        r.confirmedState.policyFlags = c.policy;
        r.confirmedState.accessSets[0].Clear();
        if (c.access) r.confirmedState.accessSets[0].Add(2);
        // Assigned rather than added, so flags from the previous case are gone before the next
        // check.
        mover->unitFlags = c.unitFlags;
        mover->confirmedOrder.orderFlags = kOrderFlagHoldCheck;
        mover->CheckMoveHold();
        EXPECT_EQ(Held(*mover), c.held);
    }
}

// The next hex (5, 4) is region 1's own and no enemy unit is present. The hold comes from the
// destination being closed, which makes the closed hex (5, 3) count as a contact that the mover's
// own hex does not have.
TEST_F(HexRulesTest, AClosedDestinationMakesAClosedBorderNextToTheStepAContact) {
    // Heading for region 2's closed ground: the next hex (5, 4) borders it at (5, 3), so the unit
    // must have contact at its own hex to go on.
    SetAtWar(*regions[1], *regions[2]);
    HexAtXY(5, 3).ownerSlot = 2;
    HexAtXY(5, 0).ownerSlot = 2;
    Unit* mover = Mover(5, 5, 1);
    mover->confirmedOrder.destination = HexCoord(5, 0);
    mover->CheckMoveHold();
    EXPECT_TRUE(Held(*mover));
    // The border at (5, 3) is unchanged. Moving the destination to region 1's own (5, 1) is what
    // stops it from counting.
    mover->confirmedOrder.destination = HexCoord(5, 1);
    mover->confirmedOrder.orderFlags = kOrderFlagHoldCheck;
    mover->CheckMoveHold();
    EXPECT_FALSE(Held(*mover)) << "an own destination";
}

TEST_F(HexRulesTest, AStrandedUnitStepsTowardItsFacingFirst) {
    // Each neighbour of (4, 4) costs 10 + its direction.
    const HexMapShape shape = HexMapShape::Of(world().mapHeader);
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = HexNeighbour(shape, HexCoord(4, 4), d);
        // StepTowardHeading returns a cost, so giving each neighbour a different one reveals the
        // chosen direction: 12 means direction 2.
        SetTerrain(4 + d, {{0, 10 + d}});
        HexAtXY(n.x, n.y).SetTerrainIndex(4 + d);
    }
    Unit* unit = PlaceUnit(1, kInfantry, 4, 4, 1);
    struct Case {
        float facing;
        int direction;
    };
    // Facing is in radians with 0 at north, direction 1, and each direction spans 60 degrees
    // centred on its heading. The first boundary is pi/6, about 0.5236, between 0.52 and 0.53. For
    // 4.8, adding 0.5236 and dividing by 1.0472 gives 5.08, five steps on from direction 1, which
    // wraps to 0. Likewise 6.0 comes round to 1.
    const Case cases[] = {{0.52f, 1}, {0.53f, 2}, {-0.1f, 1}, {3.2f, 4}, {6.0f, 1}, {4.8f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        unit->facing = c.facing;
        EXPECT_EQ(unit->StepTowardHeading(), 10 + c.direction);
    }

    // Passable but all closed to the owner: nothing is ordered, the last passable one's cost
    // comes back (the opposite of facing north is direction 4).
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = HexNeighbour(shape, HexCoord(4, 4), d);
        HexAtXY(n.x, n.y).ownerSlot = 2;
    }
    unit->facing = 0.0f;
    EXPECT_EQ(unit->StepTowardHeading(), 14);
    // Column 0 is the infantry's movement class. With it at 0 no neighbour is passable, so there
    // is no cost left to return.
    for (int d = 0; d < 6; ++d) world().terrainTypes[4 + d].classValues[0] = 0;
    EXPECT_EQ(unit->StepTowardHeading(), 0);

    // The hex (0, 0) has no neighbours to step to.
    Unit* corner = PlaceUnit(2, kInfantry, 0, 0, 1);
    EXPECT_EQ(corner->StepTowardHeading(), 0);
}

}  // namespace
}  // namespace vt::test
