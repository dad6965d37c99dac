// The one order reset of a unit, in both passes: the pending pass counts the changes it makes to
// the pending copy, the executed pass takes them back and leaves both copies alike.
#include <gtest/gtest.h>

#include <cstring>

#include "support/finish_load_support.h"
#include "units/unit.h"
#include "units/unit_order.h"

namespace vt::test {
namespace {

constexpr int kInfantry = 40;
constexpr int kHelicopter = 41;  // movement class 13: keeps station in the air

// Sets up one region and two mover classes, so that each test can put the same busy unit through
// both passes and vary only its class, its flags or the method called.
class OrderResetTest : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(8, 8);
        AddRegion(101, 1);
        AddMoverClass(kInfantry, 0, 0);
        AddMoverClass(kHelicopter, 1, 13);
    }
    // A unit under orders in both copies.
    Unit* Busy(std::uint32_t id, int classId) {
        Unit* unit = PlaceUnit(id, classId, 3, 3, 1);
        // Both copies start out equal, so a difference after a pass comes from that pass. The
        // order word has all its bits set, which makes each bit that a reset keeps show up in the
        // result.
        for (UnitOrder* o : {&unit->confirmedOrder, &unit->pendingOrder}) {
            o->destination = HexCoord(5, 5);
            o->missionTarget = HexCoord(6, 6).Packed();
            o->targetHex = HexCoord(6, 5).Packed();
            o->orderWord = 0xFFFFFFFFu;
            o->orderFlags = 0x13;
            o->missionWord = 7;
            o->missionCount = 4;
        }
        unit->engagedHex = HexCoord(4, 4).Packed();
        return unit;
    }
};

TEST_F(OrderResetTest, ThePendingPassCountsAndTheExecutedPassSyncsBothCopies) {
    Unit* unit = Busy(1, kInfantry);
    unit->CancelOrders(false);
    // The count does not go by fields: more than three are cleared here. The executed pass must
    // take back the same three, or the counter would not return to 0.
    EXPECT_EQ(unit->pendingOrderChanges, 3);
    EXPECT_EQ(unit->pendingOrder.orderWord, 0u);
    EXPECT_EQ(unit->pendingOrder.destination, HexCoord());
    EXPECT_EQ(unit->pendingOrder.missionTarget, 0u);
    EXPECT_EQ(unit->confirmedOrder.orderWord, 0xFFFFFFFFu) << "the pending pass leaves the confirmed copy";
    EXPECT_NE(unit->engagedHex, 0u);

    unit->CancelOrders(true);
    EXPECT_EQ(unit->pendingOrderChanges, 0);
    EXPECT_EQ(unit->confirmedOrder.orderWord, 0u);
    EXPECT_EQ(unit->confirmedOrder.orderFlags, 0u);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord());
    EXPECT_EQ(unit->confirmedOrder.missionWord, 0u);
    EXPECT_EQ(unit->confirmedOrder.missionCount, 0);
    EXPECT_EQ(unit->engagedHex, 0u);
    // Comparing the whole record also covers the order fields that are not checked by name above.
    EXPECT_EQ(std::memcmp(&unit->pendingOrder, &unit->confirmedOrder, sizeof(UnitOrder)), 0);
}

TEST_F(OrderResetTest, AHoveringAircraftInTheAirKeepsOnlyItsStationBits) {
    Unit* unit = Busy(1, kHelicopter);
    unit->CancelOrders(false);
    // One change fewer than for the infantry unit, whose destination is cleared while this one's
    // stays. The executed pass has to arrive at the same two for the counter to end at 0.
    EXPECT_EQ(unit->pendingOrderChanges, 2);
    unit->CancelOrders(true);
    EXPECT_EQ(unit->pendingOrderChanges, 0);
    // 0x840000 is 0x800000 | 0x40000, the bits that next_step_test.cpp names kMoveUnderWay and
    // kNewMove.
    EXPECT_EQ(unit->confirmedOrder.orderWord, 0x840000u);
    EXPECT_EQ(unit->confirmedOrder.destination, HexCoord(5, 5)) << "it keeps station on its way";

    // Landed at its base it drops everything.
    Unit* landed = Busy(2, kHelicopter);
    // Class and orders are the same as above, so this flag alone decides that nothing is kept.
    landed->unitFlags |= 0x100000;
    landed->CancelOrders(true);
    EXPECT_EQ(landed->confirmedOrder.orderWord, 0u);
}

TEST_F(OrderResetTest, TheMinuteUpdatesClearKeepsTrainingAndAPendingThenExecutedClearCountsEvenly) {
    Region* owner = world().RegionAtSlot(1);
    // The defaults differ in the bits 0x3000, so the result tells which copy was read. Their 0x1
    // must not reach the unit: only option 6 is taken over, and the unit's own 0x4 stays.
    owner->pendingState.DefaultUnitOptions() = 0x1000 | 0x1;
    owner->confirmedState.DefaultUnitOptions() = 0x3000 | 0x1;
    Unit* unit = Busy(1, kInfantry);
    // The clear adds its three to these two, 2 + 3 = 5, and the executed pass takes off only its
    // own three, 5 - 3 = 2.
    unit->pendingOrderChanges = 2;  // two changes of the player still on their way
    unit->trainingDaysLeft = 9;
    unit->dispersalCount = 4;
    unit->confirmedOrder.options = unit->pendingOrder.options = 0x2000 | 0x4;

    unit->ClearOrders(false);
    EXPECT_EQ(unit->pendingOrderChanges, 5);
    EXPECT_EQ(unit->pendingOrder.options, 0x1000u | 0x4u) << "option 6 from the owner's pending defaults";
    unit->ClearOrders(true);
    EXPECT_EQ(unit->pendingOrderChanges, 2) << "the player's changes are still counted";
    EXPECT_EQ(unit->confirmedOrder.options, 0x3000u | 0x4u) << "option 6 from the confirmed defaults";
    EXPECT_EQ(unit->confirmedOrder.orderWord, 0u);
    EXPECT_EQ(unit->trainingDaysLeft, 9);
    EXPECT_EQ(unit->dispersalCount, 4);

    // The cancel command ends both.
    unit->CancelOrders(true);
    EXPECT_EQ(unit->trainingDaysLeft, 0);
    EXPECT_EQ(unit->dispersalCount, 0);
}

}  // namespace
}  // namespace vt::test
