// Units leave the reserve: the preview of the pending pass, the decision of the confirmed pass and
// the request the screens make.
#include <gtest/gtest.h>

#include <vector>

#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "sim/game_command.h"
#include "support/finish_load_support.h"
#include "support/placing_activation.h"
#include "units/hex_chain.h"
#include "units/reserve_activation.h"
#include "units/unit_queue.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

constexpr int kInfantry = 10;
constexpr int kFighter = 11;
constexpr int kLandBase = 20;
constexpr int kAirBase = 21;
// Tested in orderFlags: an activation that was turned down leaves this bit in the order copy of
// the pass that refused it.
constexpr std::uint32_t kActivationWaiting = 0x4000000;


// Drunmark (slot 2) keeps its reserve at a land base at (3, 3) and an air base at (5, 5).
class ReserveActivationTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        owner_ = AddRegion(102, 2, "Drunmark");
        MakeMap(8, 8);
        world().simulation.localSlot = 2;
        // A personnel of 100 is the manpower an activation costs in these tests, hence the 100.0f
        // steps in the expectations.
        AddClass(kInfantry, 0, 0).personnel = 100;
        AddClass(kFighter, 0, 1).personnel = 100;
        UnitClass& land = AddFacilityClass(kLandBase);
        land.classFlags2 |= F2::base;
        land.aircraftCapacity = 4;
        UnitClass& air = AddFacilityClass(kAirBase);
        air.classFlags |= F::airBaseOrCarrier;
        air.classFlags2 |= F2::base;
        air.aircraftCapacity = 4;
        HexAtXY(3, 3).ownerSlot = 2;
        HexAtXY(5, 5).ownerSlot = 2;
        landBase_ = Facility(1, kLandBase, 3, 3);
        Facility(2, kAirBase, 5, 5);
        // While this object lives, activation reaches the outside through placing_, which records
        // the moves it is asked for.
        scoped_ = std::make_unique<ScopedReserveActivationServices>(placing_);
    }
    void TearDown() override {
        // The services go first, while the world they were installed for is still there.
        scoped_.reset();
        FinishLoadTestBase::TearDown();
    }

    // Builds a base for slot 2 that is active from the start: linked to its hex and entered in the
    // unit queues.
    Unit* Facility(std::uint32_t id, int classId, int x, int y) {
        Unit* unit = AddUnit(id, classId, x, y, 2);
        unit->unitClass = std::uint32_t(classId);
        unit->unitFlags |= kUnitFacility;
        unit->facilitySlot = 0;
        HexAtXY(x, y).LinkUnit(unit);
        QueueUnitByState(world(), *unit);
        return unit;
    }
    // A reserve unit gets the inactive state in both order copies and stays off the hex chain,
    // although it has coordinates. An active unit is linked to the hex. The state has to be set
    // before QueueUnitByState, which files the unit according to it.
    Unit* MakeUnit(std::uint32_t id, int classId, int x, int y, bool reserve) {
        Unit* unit = AddUnit(id, classId, x, y, 2);
        const UnitClass& c = world().unitClasses[classId];
        unit->unitClass = std::uint32_t(classId);
        unit->queueIndex = c.category;
        unit->movementType = MovementTypeOfClass(c);
        if (reserve) {
            unit->confirmedOrder.orderState = kOrderStateInactive;
            unit->pendingOrder.orderState = kOrderStateInactive;
        } else {
            HexAtXY(x, y).LinkUnit(unit);
        }
        QueueUnitByState(world(), *unit);
        return unit;
    }
    void FillStack(int x, int y, int count) {
        for (int i = 0; i < count; ++i) MakeUnit(100 + std::uint32_t(i), kInfantry, x, y, false);
    }
    // Reads the confirmed order alone, so a unit that is merely previewed still counts as being in
    // the reserve.
    static bool InReserve(const Unit& unit) { return unit.confirmedOrder.orderState & kOrderStateInactive; }

    Region* owner_ = nullptr;
    Unit* landBase_ = nullptr;
    test::PlacingActivation placing_;
    // Declared after placing_, so it is destroyed before the recorder it refers to.
    std::unique_ptr<ScopedReserveActivationServices> scoped_;
};

// With 50 free, the pending pass can't cover 100: no preview, nothing reserved, waiting bit set.
// With 500 it previews the unit and reserves 100. The confirmed pass activates in both rounds,
// leaving max(50 - 100, 0) = 0 and 500 - 100 = 400.
TEST_F(ReserveActivationTest, AwayFromABaseTheUnitIsPreviewedOnlyWhenItsManpowerFitsButAlwaysActivates) {
    for (const float reserve : {50.0f, 500.0f}) {
        SCOPED_TRACE(reserve);
        owner_->popminreserve = reserve;
        owner_->reservedActivationManpower = 0.0f;
        // The rounds use ids 10 and 11 because the first unit stays in the active queue when the
        // second is made.
        Unit* unit = MakeUnit(reserve > 100.0f ? 11 : 10, kInfantry, 1, 1, true);
        unit->ActivateFromReserve(false);
        const bool previewed = reserve >= 100.0f;
        EXPECT_EQ((unit->unitFlags3 & kUnitActivationPreview) != 0, previewed);
        EXPECT_EQ(FirstUnitOnHex(world(), HexAtXY(1, 1)) == unit, previewed);
        // A preview shows the unit without marking the hex for everybody.
        EXPECT_EQ(HexAtXY(1, 1).presenceBits, 0);
        EXPECT_FLOAT_EQ(owner_->reservedActivationManpower, previewed ? 100.0f : 0.0f);
        EXPECT_EQ((unit->pendingOrder.orderFlags & kActivationWaiting) != 0, !previewed);

        unit->ActivateFromReserve(true);
        EXPECT_FALSE(InReserve(*unit));
        EXPECT_FLOAT_EQ(owner_->popminreserve, std::max(reserve - 100.0f, 0.0f));  // never below 0
        EXPECT_FLOAT_EQ(owner_->reservedActivationManpower, 0.0f);
        EXPECT_EQ(unit->unitFlags3 & kUnitActivationPreview, 0u);
        // Active entries fill up from index 1: the unit of the first round sits at 1 and that of
        // the second at 2.
        EXPECT_EQ(QueueEntryOf(world(), *unit), &QueueBlock(world(), UnitQueueSet::kActive, 2, 0)[1 + (reserve > 100.0f)]);
        EXPECT_EQ(unit->pendingOrderChanges, 0);
        // Clears the hex so that the second round's FirstUnitOnHex check can't find the unit of
        // the first.
        HexAtXY(1, 1).UnlinkUnit(unit);
    }
}

TEST_F(ReserveActivationTest, AFullStackAtAnOwnBaseKeepsTheUnitInTheReserveUnlessItIsAnAirUnit) {
    struct Case {
        const char* name;
        int stack;
        bool largerLimit;
        int classId;
        int x;
        bool activates;
    };
    // The rows bracket both limits. Next to the base itself, 9 infantry units leave room and 10 do
    // not; with the larger limit 16 do and 17 do not.
    const Case cases[] = {
        {"ten at a land base", 10, false, kInfantry, 3, false},
        {"nine at a land base", 9, false, kInfantry, 3, true},
        {"sixteen with the larger limit", 16, true, kInfantry, 3, true},
        {"seventeen with the larger limit", 17, true, kInfantry, 3, false},
        {"an air unit at its air base", 0, false, kFighter, 5, true},
    };
    std::uint32_t id = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for every case, so that a refusal comes from the stack and not from manpower
        // spent earlier.
        owner_->popminreserve = 1000.0f;
        std::vector<Unit*> stack;
        // Both bases lie on the diagonal, at (3, 3) and (5, 5), so x serves as y too.
        for (int i = 0; i < c.stack; ++i) stack.push_back(MakeUnit(++id, kInfantry, c.x, c.x, false));
        // The air row has a stack of 0 and gets 20 fighters here, more than the 17 units that stop
        // infantry even with the larger limit.
        if (c.classId == kFighter)
            for (int i = 0; i < 20; ++i) stack.push_back(MakeUnit(++id, kFighter, c.x, c.x, false));
        Unit* unit = MakeUnit(++id, c.classId, c.x, c.x, true);
        // The flag goes on the unit that wants to leave the reserve; the units already on the hex
        // don't carry it.
        if (c.largerLimit) unit->unitFlags3 |= kUnitLargerStack;
        unit->ActivateFromReserve(false);
        unit->ActivateFromReserve(true);
        EXPECT_EQ(!InReserve(*unit), c.activates);
        EXPECT_EQ((unit->confirmedOrder.orderFlags & kActivationWaiting) != 0, !c.activates);
        // The manpower set aside by the preview is given back whether the confirmed pass activates
        // or refuses.
        EXPECT_FLOAT_EQ(owner_->reservedActivationManpower, 0.0f);
        stack.push_back(unit);
        // Takes this case's units off the hex and marks them inactive, so that they don't add to
        // the stack of the next case at the same base.
        for (Unit* u : stack) {
            HexAtXY(c.x, c.x).UnlinkUnit(u);
            u->confirmedOrder.orderState = kOrderStateInactive;
        }
    }
}

TEST_F(ReserveActivationTest, EqualManpowerActivatesButTheRequestNeedsMoreThanIsFree) {
    owner_->popminreserve = 100.0f;
    Unit* unit = MakeUnit(10, kInfantry, 3, 3, true);
    SetGameUiMode(kGameUiRunning);
    const std::int32_t before = world().commandQueue.Count();
    // 100 free against 100 needed: the request wants strictly more, so it returns 0 and posts
    // nothing. The confirmed pass below accepts the equal amount and leaves 0.
    EXPECT_EQ(unit->RequestActivation(), 0);
    EXPECT_EQ(world().commandQueue.Count(), before);
    SetGameUiMode(kGameUiMenus);
    unit->ActivateFromReserve(true);
    EXPECT_FALSE(InReserve(*unit));
    EXPECT_FLOAT_EQ(owner_->popminreserve, 0.0f);
    // The manpower isn't lost: the 100 taken from the reserve shows up in the region's army total.
    EXPECT_FLOAT_EQ(owner_->poptotalarmy, 100.0f);

    // With more free manpower than the unit needs the request posts the command, whose pending
    // pass shows the unit at once.
    owner_->popminreserve = 101.0f;
    Unit* next = MakeUnit(11, kInfantry, 1, 1, true);
    SetGameUiMode(kGameUiRunning);
    EXPECT_EQ(next->RequestActivation(), 1);
    SetGameUiMode(kGameUiMenus);
    ASSERT_EQ(world().commandQueue.Count(), before + 1);
    // The tail is the newest command, and its first argument is the id of the unit.
    const GameCommand* posted = world().commandQueue.Tail()->command.get();
    EXPECT_EQ(posted->code, std::uint32_t(CMD_ACTIVATE_UNIT));
    EXPECT_EQ(posted->args[0], 11u);
    // The test never calls ActivateFromReserve for this unit, so the preview must come from the
    // request itself.
    EXPECT_TRUE(next->unitFlags3 & kUnitActivationPreview);
}

TEST_F(ReserveActivationTest, AUnitActivatedAtABaseWithADestinationMovesThereAtOnce) {
    owner_->popminreserve = 1000.0f;
    // The destination belongs to the base, not to the unit. The unit takes it over because it is
    // activated on the base's hex.
    landBase_->confirmedOrder.destination = HexCoord(6, 2);
    Unit* unit = MakeUnit(10, kInfantry, 3, 3, true);
    unit->ActivateFromReserve(true);
    EXPECT_FALSE(InReserve(*unit));
    ASSERT_EQ(placing_.moves.size(), 1u);
    EXPECT_EQ(placing_.moves[0].second, HexCoord(6, 2).Packed());
}

TEST_F(ReserveActivationTest, AUnitOnTransportDutyLeavingTheReserveBecomesItsRegionsTransport) {
    owner_->popminreserve = 1000.0f;
    // The control: activation without the duty flag leaves the region's transport slot empty, so
    // the second half shows the effect of the flag.
    Unit* plain = MakeUnit(10, kInfantry, 1, 1, true);
    plain->ActivateFromReserve(true);
    EXPECT_TRUE(world().regionTransports[2].IsNone());
    Unit* transport = MakeUnit(11, kInfantry, 1, 2, true);
    transport->confirmedOrder.missionFlags = kMissionTransportDuty;
    transport->ActivateFromReserve(true);
    ASSERT_FALSE(InReserve(*transport));
    EXPECT_EQ(world().regionTransports[2].get(), transport);
}

TEST_F(ReserveActivationTest, AnActiveUnitOnlyCountsItsChange) {
    owner_->popminreserve = 1000.0f;
    Unit* unit = MakeUnit(10, kInfantry, 3, 3, false);
    // For a unit that is already active the pending pass just raises the change counter. The
    // confirmed pass lowers it again and copies the confirmed order over the pending one, which is
    // how the 7 becomes 0.
    unit->ActivateFromReserve(false);
    EXPECT_EQ(unit->pendingOrderChanges, 1);
    unit->pendingOrder.missionWord = 7;  // a write of another command, dropped by the copy below
    unit->ActivateFromReserve(true);
    EXPECT_EQ(unit->pendingOrderChanges, 0);
    EXPECT_EQ(unit->pendingOrder.missionWord, 0u);
    // Neither manpower nor the count of active units moves, since the unit did not leave the
    // reserve.
    EXPECT_FLOAT_EQ(owner_->popminreserve, 1000.0f);
    EXPECT_EQ(owner_->activeUnitCounts[0], 0);
}

}  // namespace
}  // namespace vt
