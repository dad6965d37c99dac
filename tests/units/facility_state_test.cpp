// A facility's size and order state: construction, activation with a base's manpower, standing
// down and the day's dismantling, destruction, and the release of a complex's stored garrison.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/fp_mode.h"
#include "sim/facility_step.h"
#include "support/finish_load_support.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// Exercises a facility's own state changes and checks their effect on the unit, its region's
// manpower and stocks, and its hex. A command changes the pending copy of the order first and the
// confirmed copy when it executes; pendingOrderChanges counts what is outstanding and should end
// at 0. Activating a base draws on the region's manpower reserve, and an unfinished facility goes
// to construction instead of running. Other tests skip the two passes and call steps directly:
// resizing, dismantling, destruction, and the release of a garrison, which builds its units
// through a replaceable service.
constexpr int kFactory = 30;
constexpr int kBase = 31;
constexpr int kCity = 32;
constexpr int kComplex = 33;
constexpr std::uint32_t kConstruction = 0x80000000u;
constexpr std::uint32_t kStandDown = 0x20000000;
constexpr std::uint32_t kDemolish = 0x02000000;

// Records the garrison units a release asks for and makes them as plain records.
class GarrisonMaker : public FacilityStepServices {
public:
    // The strength starts at 1.0, so the 1.1 a test finds on a last unit was set by the release
    // itself. The record is not linked to a hex and stays owned by this maker.
    Unit* BuildUnitAt(Region& owner, std::uint32_t classId, HexCoord at) override {
        if (refuse) return nullptr;
        Unit* unit = NewRecord<Unit>();
        unit->classId = std::uint16_t(classId);
        unit->ownerSlot = owner.slotIndex;
        unit->x = std::int16_t(at.x);
        unit->y = std::int16_t(at.y);
        unit->strength = 1.0f;
        made.push_back(unit);
        return unit;
    }
    // A test that deletes the units early has to clear the list as well, or they would be deleted
    // twice.
    ~GarrisonMaker() override {
        for (Unit* unit : made) DeleteRecord(unit);
    }
    std::vector<Unit*> made;
    // When set, BuildUnitAt returns null and records nothing, as if no unit could be made.
    bool refuse = false;
};

class FacilityStateTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        velmora_ = AddRegion(101, 1, "Velmora");
        MakeMap(8, 8);
        world().terrainTypes[test::kLandTerrain].classValues[0] = 10;
        UnitClass& factory = AddFacilityClass(kFactory);
        factory.buildTime = 10.0f;
        factory.materialA = 2.0f;
        factory.materialB = 4.0f;
        UnitClass& base = AddFacilityClass(kBase);
        base.classFlags2 |= F2::base;
        base.personnel = 500;
        AddFacilityClass(kCity).classFlags2 |= F2::city | F2::complex;
        AddFacilityClass(kComplex).classFlags2 |= F2::complex;
        world().mapHeader.areaFactor = 1.0f;
    }

    // The inactive start is written to both order copies, so that either pass begins from the same
    // state. The unit comes linked to its hex: tests find it by slot with no LinkUnit call for it.
    Unit* Facility(std::uint32_t id, int classId, int x, int y, std::uint8_t slot, float strength,
                   bool inactive = false) {
        Unit* unit = AddFacilityUnit(id, classId, x, y, slot, strength);
        if (inactive) unit->confirmedOrder.orderState = unit->pendingOrder.orderState = kOrderStateInactive;
        return unit;
    }
    // One command as its issuing machine runs it, pending pass first. An inactive value of 0
    // activates and 1 deactivates.
    void BothPasses(Unit& unit, std::uint32_t inactive, std::uint32_t force = 0) {
        unit.SetInactive(false, inactive, force);
        unit.SetInactive(true, inactive, force);
    }

    Region* velmora_ = nullptr;
};

TEST_F(FacilityStateTest, AnIncompleteFacilityGoesUnderConstructionUnlessForced) {
    Unit* plant = Facility(1, kFactory, 2, 2, 0, 0.8f, true);
    // A fifth of the size is missing, so the cost left is 10 x 0.2 = 2. The region must count the
    // construction once although two passes run.
    plant->targetSize = 1.0f;
    BothPasses(*plant, 0);
    EXPECT_EQ(plant->confirmedOrder.orderState & 3u, 3u);
    EXPECT_TRUE(plant->confirmedOrder.orderFlags & kConstruction);
    EXPECT_EQ(velmora_->facilitiesUnderConstruction, 1);
    EXPECT_FLOAT_EQ(plant->remainingCost, 10.0f * (1.0f - 0.8f));
    EXPECT_EQ(plant->pendingOrderChanges, 0);

    Unit* forced = Facility(2, kFactory, 3, 3, 0, 0.8f, true);
    BothPasses(*forced, 0, 1);
    EXPECT_EQ(forced->confirmedOrder.orderState & 3u, 0u);
    EXPECT_EQ(forced->pendingOrder.orderState & 3u, 0u);
}

TEST_F(FacilityStateTest, BaseManpowerMovesWithItsStateAndTheTestIsStrict) {
    Unit* base = Facility(1, kBase, 2, 2, 0, 2.0f, true);
    velmora_->popminreserve = 500.0f;
    BothPasses(*base, 0);  // a reserve of exactly the class's manpower is not enough
    EXPECT_TRUE(base->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_TRUE(base->pendingOrder.orderState & kOrderStateInactive);
    EXPECT_FLOAT_EQ(velmora_->popminreserve, 500.0f);

    velmora_->popminreserve = 600.0f;
    // 600 is above 500, so the base starts: 100 stay in reserve and 500 join the army total.
    BothPasses(*base, 0);
    EXPECT_FALSE(base->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_FLOAT_EQ(velmora_->popminreserve, 100.0f);
    EXPECT_FLOAT_EQ(velmora_->poptotalarmy, 500.0f);

    // The reserve becomes 100 + 2 x 500 = 1100 and the army total 500 - 1000 = -500; the total may
    // be negative.
    BothPasses(*base, 1);  // strength 2 gives twice the class's manpower back
    EXPECT_TRUE(base->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_FLOAT_EQ(velmora_->popminreserve, 1100.0f);
    EXPECT_FLOAT_EQ(velmora_->poptotalarmy, -500.0f);
    // 1100 - 500 = 600: activation takes the class's figure without multiplying it by strength.
    BothPasses(*base, 0);  // and activating takes it once
    EXPECT_FLOAT_EQ(velmora_->popminreserve, 600.0f);
    EXPECT_FLOAT_EQ(velmora_->reservedActivationManpower, 0.0f);
    EXPECT_EQ(base->pendingOrderChanges, 0);
}

// The pending pass promises manpower on the issuing machine only; the confirmed pass gives back
// exactly that, whatever it decides, and other machines leave the figure alone.
TEST_F(FacilityStateTest, PromisedManpowerIsGivenBackExactlyWhereItWasPromised) {
    Unit* base = Facility(1, kBase, 2, 2, 0, 1.0f, true);
    velmora_->popminreserve = 700.0f;
    // 700 exceeds 500, so the pending pass sets 500 aside as promised.
    base->SetInactive(false, 0, 0);
    EXPECT_FLOAT_EQ(velmora_->reservedActivationManpower, 500.0f);
    velmora_->popminreserve = 400.0f;  // the reserve fell before the command executed: refused
    // 400 fails the test. The promised 500 must be returned even on refusal, or it would stay held
    // with no command outstanding.
    base->SetInactive(true, 0, 0);
    EXPECT_TRUE(base->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_FLOAT_EQ(velmora_->reservedActivationManpower, 0.0f);

    // Another machine's command: no pending pass here, nothing promised, nothing given back.
    velmora_->popminreserve = 700.0f;
    // 700 is enough again and the base activates. Subtracting a promise that was not made here
    // would leave the figure at -500.
    base->SetInactive(true, 0, 0);
    EXPECT_FALSE(base->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_FLOAT_EQ(velmora_->reservedActivationManpower, 0.0f);
    base->SetInactive(true, 1, 0);
    EXPECT_FLOAT_EQ(velmora_->reservedActivationManpower, 0.0f);

    // The first call promises 500 and the second withdraws it, so the figure is 0 before either
    // command executes, and the two confirmed passes must not return it again.
    base->SetInactive(false, 0, 0);
    base->SetInactive(false, 1, 0);  // an activation and a deactivation outstanding
    EXPECT_FLOAT_EQ(velmora_->reservedActivationManpower, 0.0f);
    base->SetInactive(true, 0, 0);
    base->SetInactive(true, 1, 0);
    EXPECT_FLOAT_EQ(velmora_->reservedActivationManpower, 0.0f);
    // Three pending and five confirmed passes have run on this base, so the confirmed passes
    // without a pending partner must not leave the count below zero.
    EXPECT_EQ(base->pendingOrderChanges, 0);
}

TEST_F(FacilityStateTest, ACityComplexStaysAndAnInactiveFacilityChangesNothing) {
    // The class has both the city and the complex flag. Deactivation is refused, and the refusal
    // must leave no change counted as outstanding.
    Unit* city = Facility(1, kCity, 2, 2, kComplexSlot, 1.0f);
    BothPasses(*city, 1);
    EXPECT_FALSE(city->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_EQ(city->pendingOrderChanges, 0);

    Unit* idle = Facility(2, kFactory, 3, 3, 0, 1.0f, true);
    // A marker in both copies: an order reset sets missionWord to 0, as standing down does, so a
    // surviving 7 proves there was none.
    idle->confirmedOrder.missionWord = idle->pendingOrder.missionWord = 7;
    idle->SetInactive(false, 1, 0);
    EXPECT_EQ(idle->pendingOrderChanges, 0);
    idle->SetInactive(true, 1, 0);
    EXPECT_EQ(idle->pendingOrderChanges, 0);
    EXPECT_EQ(idle->confirmedOrder.missionWord, 7u);  // no order reset either
}

// A pending pass that finds its copy changed by an earlier command still counts once, and the
// confirmed pass that finds nothing to do gives that count back.
TEST_F(FacilityStateTest, CountsBalanceWhenTheCopiesDiffer) {
    Unit* plant = Facility(1, kFactory, 2, 2, 0, 1.0f);
    plant->SetInactive(false, 1, 0);
    // The first pass may count more than one change, so the test compares with this figure instead
    // of a fixed number.
    const std::int16_t afterFirst = plant->pendingOrderChanges;
    EXPECT_GT(afterFirst, 0);
    plant->SetInactive(false, 1, 0);
    EXPECT_EQ(plant->pendingOrderChanges, afterFirst + 1);
    // The first of these does the work and the second finds it done; together they take back
    // afterFirst + 1.
    plant->SetInactive(true, 1, 0);
    plant->SetInactive(true, 1, 0);
    EXPECT_EQ(plant->pendingOrderChanges, 0);
    EXPECT_TRUE(plant->pendingOrder.orderState & kOrderStateInactive);
}

TEST_F(FacilityStateTest, SizeSettersKeepTheIncompleteBitAndTheCostLeft) {
    Unit* plant = Facility(1, kFactory, 2, 2, 0, 0.5f);
    // The cost follows the missing size: 10 x (2.0 - 0.5) = 15. Reaching 2.0 below makes it
    // exactly 0 and clears the incomplete bit in both copies without a pending pass.
    plant->SetTargetStrength(2.0f);
    EXPECT_TRUE(plant->confirmedOrder.orderState & kOrderStateIncomplete);
    EXPECT_FLOAT_EQ(plant->remainingCost, 15.0f);
    plant->SetStrength(2.0f);
    EXPECT_FALSE(plant->confirmedOrder.orderState & kOrderStateIncomplete);
    EXPECT_FALSE(plant->pendingOrder.orderState & kOrderStateIncomplete);
    EXPECT_EQ(plant->remainingCost, 0.0f);
    EXPECT_GT(plant->combatValue, 0.0f);
}

TEST_F(FacilityStateTest, StandingDownSetsTheFlagsAndResetsTheOrder) {
    Unit* plant = Facility(1, kFactory, 2, 2, 0, 1.0f);
    plant->confirmedOrder.missionWord = plant->pendingOrder.missionWord = 9;
    // With both arguments at 1 the demolish flag joins the stand-down flag. The low state bits end
    // at 1, not at the 3 of construction.
    plant->StandDown(false, 1, 1);
    plant->StandDown(true, 1, 1);
    EXPECT_EQ(plant->confirmedOrder.orderFlags & (kStandDown | kDemolish), kStandDown | kDemolish);
    EXPECT_EQ(plant->confirmedOrder.orderState & 3u, 1u);
    EXPECT_EQ(plant->confirmedOrder.missionWord, 0u);
    EXPECT_EQ(plant->pendingOrderChanges, 0);
}

TEST_F(FacilityStateTest, DemolishingOnTheOwnersDevelopedHexIsAtOnceAndFreeElseItShrinksWithARefund) {
    Hex& own = HexAtXY(2, 2);
    // The owner also holds the claim and the neighbour flags are set, so with the demolish flag a
    // single step removes the whole size of 2.0.
    own.ownerSlot = own.claimSlot = 1;
    own.neighbourFlags = 0x30;
    Unit* gone = Facility(1, kFactory, 2, 2, 0, 2.0f);
    gone->confirmedOrder.orderFlags = kStandDown | kDemolish;
    gone->AdvanceDismantling();
    EXPECT_EQ(gone->classId, 0);
    EXPECT_EQ(velmora_->productRecords[9].stock, 0.0f);

    Hex& other = HexAtXY(4, 4);
    // No claim, neighbour flags or demolish flag are set here, so one step takes off just part of
    // the size.
    other.ownerSlot = 1;
    Unit* plant = Facility(2, kFactory, 4, 4, 0, 2.0f);
    plant->confirmedOrder.orderFlags = kStandDown;
    plant->AdvanceDismantling();
    // R = 10 x f x E / build cost, f = 0.6666666 at development 0 and no engineers (E = 1).
    const float rate = 10.0f * 0.6666666f * 1.0f / 10.0f;
    // The rate is about 0.667, so the size falls to about 1.333. Three quarters of the removed
    // part's material returns: 0.75 x 2 x 0.667 = 1 to record 9 and 0.75 x 4 x 0.667 = 2 to record
    // 10.
    EXPECT_FLOAT_EQ(plant->strength, 2.0f - rate);
    EXPECT_FLOAT_EQ(velmora_->productRecords[9].stock, 0.75f * 2.0f * rate);
    EXPECT_FLOAT_EQ(velmora_->productRecords[10].stock, 0.75f * 4.0f * rate);
}

TEST_F(FacilityStateTest, DestroyingAComplexTakesItsFacilitiesAndOnWaterItsLinks) {
    for (bool water : {false, true}) {
        SCOPED_TRACE(water ? "water" : "land");
        // Separate columns and ids keep the two rounds from sharing a hex or a unit.
        const int x = water ? 5 : 2;
        Hex& hex = HexAtXY(x, 2);
        if (water) hex.SetTerrainIndex(test::kWaterTerrain);
        hex.linkSlots[1] = Hex::kLinkNewRoad;
        hex.linkStateConfirmed = hex.linkStatePending = 0x10;
        Unit* complex = Facility(water ? 11 : 1, kComplex, x, 2, kComplexSlot, 1.0f);
        Unit* plant = Facility(water ? 12 : 2, kFactory, x, 2, 0, 1.0f);
        complex->DestroyFacility(1);
        EXPECT_EQ(complex->classId, 0);
        EXPECT_EQ(plant->classId, 0);
        EXPECT_EQ(hex.linkStateConfirmed, water ? 0 : 0x10);
    }
}

// The hex's facility index answers as a walk of its chain does, through each change that makes a
// facility live or not or moves it to another slot.
TEST_F(FacilityStateTest, TheFacilityOfASlotFollowsEveryChangeOfTheChain) {
    Hex& hex = HexAtXY(3, 3);
    const std::int32_t index = HexIndexOf(world(), hex);
    // Compares the lookup with a plain walk that stops at the first match, since the chain can
    // hold two facilities of one slot. Going up to slot 9 takes in the far unit, and empty slots
    // must answer null.
    const auto agrees = [&](const char* step) {
        SCOPED_TRACE(step);
        for (std::uint8_t slot = 0; slot < 10; ++slot) {
            Unit* walked = nullptr;
            for (Unit* u = FirstUnitOnHex(world(), hex); u && !walked; u = NextUnitOnHex(*u))
                if (IsLiveFacility(*u) && u->facilitySlot == slot) walked = u;
            EXPECT_EQ(LiveFacilityInSlot(world(), hex, slot), walked) << "slot " << int(slot);
        }
    };
    Unit* troops = AddUnit(10, kFactory, 3, 3, 1);  // of a facility class, but no facility
    hex.LinkUnit(troops);
    Unit* complex = Facility(20, kComplex, 3, 3, kComplexSlot, 1.0f);
    Unit* plant = Facility(21, kFactory, 3, 3, 2, 1.0f);
    Unit* far = Facility(30, kFactory, 3, 3, 9, 1.0f);  // a slot past the six
    agrees("linked");
    EXPECT_EQ(LiveFacilityInSlot(world(), hex, kComplexSlot), complex);

    Unit* older = Facility(4, kCity, 3, 3, kComplexSlot, 1.0f);
    agrees("a smaller id comes first");
    EXPECT_EQ(LiveFacilityInSlot(world(), hex, kComplexSlot), older);

    // Complex 20 must become the answer again though nothing about it changed; an index that
    // merely emptied the slot would return null.
    older->DestroyFacility(0);  // takes the hex's plant with it
    agrees("destroyed");
    EXPECT_EQ(LiveFacilityInSlot(world(), hex, kComplexSlot), complex);
    EXPECT_EQ(LiveFacilityInSlot(world(), hex, 2), nullptr);
    EXPECT_EQ(plant->classId, 0);

    // The record stays linked while its class and slot change, so the index must follow the unit
    // itself and not just linking and unlinking.
    complex->InitAsClass(true, kFactory, 1);
    agrees("given a class in another slot");
    EXPECT_EQ(LiveFacilityInSlot(world(), hex, kComplexSlot), nullptr);

    for (Unit* u : {complex, troops}) hex.UnlinkUnit(u);
    agrees("unlinked");
    // The mark belongs to the hex, not to a slot: one linked facility keeps it, and unlinking the
    // last clears it.
    EXPECT_TRUE(world().HasFacilityMark(index)) << "the facility of slot 9 stands";
    hex.UnlinkUnit(far);
    EXPECT_FALSE(world().HasFacilityMark(index));
}

TEST_F(FacilityStateTest, AStoredGarrisonIsReleasedInWholeUnitsAndAHopelessAmountEnds) {
    // Declared before the scope that installs it, so it is destroyed after that scope ends and no
    // release can reach a dead maker.
    GarrisonMaker maker;
    ScopedFacilityStepServices use(maker);
    struct Case {
        float stored;
        std::vector<float> sizes;
    };
    // Units of 1.0 are split off and the last one takes the remainder: 3.1 gives 1.0, 1.0 and 1.1,
    // not a fourth unit of 0.1.
    const Case cases[] = {{3.1f, {1.0f, 1.0f, 1.1f}}, {1.19f, {1.19f}}};
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        maker.made.clear();
        Unit* complex = Facility(id++, kComplex, 2, 2, kComplexSlot, 1.0f);
        complex->storedGarrison = c.stored;
        complex->quality = 0.7f;
        // The level drops by one per unit and stops at 0: from 2, three units leave 0 and one unit
        // leaves 1.
        complex->confirmedOrder.missionCount = complex->pendingOrder.missionCount = 2;
        velmora_->unitEfficiencyTarget = 0.6f;
        complex->ReleaseStoredGarrison();
        // A fatal check, because the loop below indexes made by the number of expected sizes.
        ASSERT_EQ(maker.made.size(), c.sizes.size());
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            // Subtracting from 3.1f does not land exactly on 1.1f, hence the tolerance.
            EXPECT_NEAR(maker.made[i]->strength, c.sizes[i], 1e-6f);
            EXPECT_EQ(maker.made[i]->quality, 0.7f);
            EXPECT_EQ(maker.made[i]->readiness, 0.6f);
        }
        EXPECT_EQ(complex->storedGarrison, 0.0f);
        EXPECT_EQ(complex->confirmedOrder.missionCount, c.sizes.size() >= 2 ? 0 : 1);
        for (Unit* unit : maker.made) DeleteRecord(unit);
        maker.made.clear();
    }

    Unit* complex = Facility(id++, kComplex, 3, 3, kComplexSlot, 1.0f);
    // Taking units off infinity would not bring it down, so the amount is dropped and no unit is
    // made.
    complex->storedGarrison = std::numeric_limits<float>::infinity();
    complex->ReleaseStoredGarrison();
    EXPECT_TRUE(maker.made.empty());
    EXPECT_EQ(complex->storedGarrison, 0.0f);
    // Neighbouring floats near 1e30 are about 7.6e22 apart, so a loop waiting for the amount to
    // run out would not end; the release stops after one unit.
    complex->storedGarrison = 1e30f;  // taking 1.0 off leaves it as it was
    complex->ReleaseStoredGarrison();
    EXPECT_EQ(maker.made.size(), 1u);
    {
        // Under the game's rounding toward zero, taking 1.0 off a huge amount takes off its last
        // digit instead: still one unit, and the amount stays.
        ScopedGameFloatingPointMode gameMode;
        complex->ReleaseStoredGarrison();
        // The list is not cleared in between, so 2 means one more unit than before.
        EXPECT_EQ(maker.made.size(), 2u);
        EXPECT_EQ(complex->storedGarrison, 1e30f);
    }
    maker.refuse = true;  // no unit can be made: the release stops
    // Plenty is still stored, so a total that stays at 2 shows that a null unit ends the release.
    complex->ReleaseStoredGarrison();
    EXPECT_EQ(maker.made.size(), 2u);
}

}  // namespace
}  // namespace vt
