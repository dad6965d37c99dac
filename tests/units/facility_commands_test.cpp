// The facility commands addressed to a hex: activation, the complex's level and its cap, pausing
// and resuming links, and which facility each pass finds.
#include <gtest/gtest.h>

#include "support/finish_load_support.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"

namespace vt {
namespace {

using F2 = UnitClass::ClassFlag2;

// Drives the hex's facility commands in two passes: a first argument of false works on the pending
// copy of an order, true settles the confirmed one, and after a full pair the unit's
// pendingOrderChanges must be back at 0. The hex finds the facility by region and slot, or by the
// complex slot, and changes its order; a complex keeps its level in missionCount. The fixture
// gives the whole 8 by 8 map to region slot 1, so a test sets just what makes its own case
// different.
constexpr int kWorks = 50;
constexpr int kComplex = 51;
constexpr int kJunction = 52;
constexpr std::uint32_t kStandDown = 0x20000000;

class FacilityCommandsTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        velmora_ = AddRegion(101, 1, "Velmora");
        AddRegion(102, 2, "Drunmark");
        MakeMap(8, 8);
        world().terrainTypes[test::kLandTerrain].classValues[0] = 10;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) HexAtXY(x, y).ownerSlot = HexAtXY(x, y).claimSlot = 1;
        AddFacilityClass(kWorks).buildTime = 4.0f;
        AddFacilityClass(kComplex).classFlags2 |= F2::complex;
        AddFacilityClass(kJunction).classFlags2 |= F2::complex | F2::linear80;
    }
    // Strength doubles as the facility's size: the default 1.0 counts as half built once a test
    // raises targetSize to 2.0.
    Unit* Standing(std::uint32_t id, int classId, int x, int y, std::uint8_t slot, float strength = 1.0f) {
        return AddFacilityUnit(id, classId, x, y, slot, strength);
    }
    // Ten raises are more than the highest cap tested, 7, so the level comes to rest at the cap.
    // Each raise runs both passes, which keeps the two copies in step before the next one.
    int RaiseAll(Hex& hex, Unit& complex) {
        for (int i = 0; i < 10; ++i) {
            hex.ChangeComplexLevel(false, 1);
            hex.ChangeComplexLevel(true, 1);
        }
        return complex.confirmedOrder.missionCount;
    }
    Region* velmora_ = nullptr;
};

TEST_F(FacilityCommandsTest, ActivatingAnUnfinishedFacilityPutsItBackUnderConstruction) {
    Hex& hex = HexAtXY(3, 3);
    Unit* works = Standing(1, kWorks, 3, 3, 2, 1.0f);
    // Size 1.0 against a target of 2.0 is unfinished, and that turns the activation into
    // construction: both low state bits and flag 0x80000000 are set.
    works->targetSize = 2.0f;
    works->confirmedOrder.orderState = works->pendingOrder.orderState = kOrderStateInactive;
    hex.ActivateFacility(false, 1, 2);
    hex.ActivateFacility(true, 1, 2);
    EXPECT_EQ(works->confirmedOrder.orderState & 3u, 3u);
    EXPECT_TRUE(works->confirmedOrder.orderFlags & 0x80000000u);
    EXPECT_EQ(works->pendingOrderChanges, 0);

    // Same class and hex, told apart by slot 3. It gets no larger target, so activation clears
    // both low state bits.
    Unit* done = Standing(2, kWorks, 3, 3, 3, 1.0f);
    done->confirmedOrder.orderState = done->pendingOrder.orderState = kOrderStateInactive;
    hex.ActivateFacility(true, 2, 3);  // another region's command: nothing
    EXPECT_TRUE(done->confirmedOrder.orderState & kOrderStateInactive);
    hex.ActivateFacility(false, 1, 3);
    hex.ActivateFacility(true, 1, 3);
    EXPECT_EQ(done->confirmedOrder.orderState & 3u, 0u);
    EXPECT_EQ(done->pendingOrderChanges, 0);
}

TEST_F(FacilityCommandsTest, TheComplexRisesToItsCap) {
    struct Case {
        std::uint32_t population;
        bool claimedByOther;
        int cap;
    };
    // A claim by another region halves the cap and drops the fraction: 5 becomes 2 and 7 becomes
    // 3.
    const Case cases[] = {{300000, false, 5}, {600000, false, 7}, {300000, true, 2}, {600000, true, 3}};
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.population << (c.claimedByOther ? " held by another" : ""));
        // A new column per case gives a fresh hex and, through 10 + x, a fresh unit id, so no
        // complex or foreign claim carries over.
        Hex& hex = HexAtXY(x, 1);
        hex.hexFlags |= Hex::kUrban;
        if (c.claimedByOther) hex.claimSlot = 2;
        // Population is stored row by row, so hex (x, 1) on a map 8 wide is entry 8 + x.
        world().hexPopulation[1 * 8 + x].SetPopulation(c.population);
        Unit* complex = Standing(std::uint32_t(10 + x), kComplex, x, 1, kComplexSlot);
        EXPECT_EQ(RaiseAll(hex, *complex), c.cap);
        EXPECT_EQ(complex->pendingOrderChanges, 0);
        ++x;
    }
}

TEST_F(FacilityCommandsTest, ACapitalComplexRisesToSevenAndLoweringStopsAtZero) {
    Hex& hex = HexAtXY(4, 5);
    // The capital alone earns the 7: this test sets neither the urban flag nor a population for
    // the hex.
    velmora_->confirmedState.SetPackedCapital(HexCoord(4, 5).Packed());
    Unit* complex = Standing(1, kComplex, 4, 5, kComplexSlot);
    EXPECT_EQ(RaiseAll(hex, *complex), 7);

    Hex& plain = HexAtXY(6, 6);
    Unit* small = Standing(2, kComplex, 6, 6, kComplexSlot);
    EXPECT_EQ(RaiseAll(plain, *small), 3);  // a facility stands: at least 3
    // Five lowerings from level 3 are two more than needed, so a level that ran past zero would
    // show.
    for (int i = 0; i < 5; ++i) {
        plain.ChangeComplexLevel(false, 0);
        plain.ChangeComplexLevel(true, 0);
    }
    EXPECT_EQ(small->confirmedOrder.missionCount, 0);
    EXPECT_EQ(small->pendingOrderChanges, 0);
}

TEST_F(FacilityCommandsTest, ResumingALinkSetsConstructionByItsProgress) {
    // The high four bits hold the link's progress: 0xF0 is complete and drops the construction
    // flag, 0xE0 falls short and keeps it. The decaying flag goes in both cases.
    for (std::uint8_t progress : {std::uint8_t(0xF0), std::uint8_t(0xE0)}) {
        SCOPED_TRACE(int(progress));
        Hex& hex = HexAtXY(2, 2);
        hex.weatherFlags = std::uint8_t(progress | 0x2);
        hex.linkStateConfirmed = hex.linkStatePending = 0x1 | Hex::kLinkDecaying | Hex::kLinkUnderConstruction;
        // The confirmed pass runs alone here and still has to bring both link bytes to the same
        // value.
        hex.ResumeLinkConstruction(true);
        const std::uint8_t expected = progress == 0xF0 ? 0x1 : 0x1 | Hex::kLinkUnderConstruction;
        EXPECT_EQ(hex.linkStateConfirmed, expected);
        EXPECT_EQ(hex.linkStatePending, expected);
        EXPECT_EQ(hex.weatherFlags, progress | 0x2);
    }
}

TEST_F(FacilityCommandsTest, StandingDownAComplexPausesTheLinksAndTakesTheJunctionDown) {
    Hex& hex = HexAtXY(2, 2);
    hex.linkStateConfirmed = hex.linkStatePending = 0x31;
    Unit* junction = Standing(1, kJunction, 2, 2, kComplexSlot);
    hex.StandDownComplex(false);
    // Pausing adds 0x88 to the byte: 0x31 | 0x88 = 0xB9, so the bits already there survive.
    EXPECT_EQ(hex.linkStatePending, 0xB9);
    EXPECT_EQ(hex.linkStateConfirmed, 0x31);  // the pending pass changes the pending byte only
    hex.StandDownComplex(true);
    EXPECT_EQ(hex.linkStateConfirmed, 0xB9);
    EXPECT_EQ(hex.linkStatePending, 0xB9);
    EXPECT_TRUE(junction->confirmedOrder.orderFlags & kStandDown);
    EXPECT_TRUE(junction->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_EQ(junction->pendingOrderChanges, 0);
}

TEST_F(FacilityCommandsTest, OnlyThePendingPassFindsAFacilityFlaggedRemoved) {
    Hex& hex = HexAtXY(3, 3);
    Unit* posted = Standing(1, kWorks, 3, 3, 1);
    posted->unitFlags |= kUnitUnregistered;
    // The confirmed pass goes first, while the hold flag 0x40000000 is still clear, so finding it
    // set afterwards could only be this call's doing.
    hex.SetFacilityHold(true, 1, 1, 1);
    EXPECT_FALSE(posted->confirmedOrder.orderFlags & 0x40000000u);
    hex.SetFacilityHold(false, 1, 1, 1);
    EXPECT_TRUE(posted->pendingOrder.orderFlags & 0x40000000u);
    hex.SetFacilityRunning(false, 1, 1, 1);  // running clears the hold
    EXPECT_FALSE(posted->pendingOrder.orderFlags & 0x40000000u);
}

}  // namespace
}  // namespace vt
