// A world for the reserve updates: an 8 x 8 land map of region slot 2 (a computer region), units
// and missile stocks held in its reserve queues, the region's holding unit, and activations from
// the reserve that place the unit on its hex.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "support/finish_load_support.h"
#include "support/placing_activation.h"
#include "units/reserve_activation.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_queue.h"

namespace vt::test {

class ReserveFixture : public FinishLoadTestBase {
public:
    static constexpr std::uint8_t kReserveSlot = 2;

protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        owner = AddRegion(102, kReserveSlot, "Drunmark");
        MakeMap(8, 8);
        FillMap(kLandTerrain, kReserveSlot);
        activation_ = std::make_unique<ScopedReserveActivationServices>(placing_);
    }
    void TearDown() override {
        activation_.reset();
        FinishLoadTestBase::TearDown();
    }

    // A unit of the class held in the region's reserve at (x, y), not on the hex's chain, entered in
    // the reserve queues (a missile, `unitFlags` with kUnitMissile, in the stock queue); its
    // countdowns at 10.
    Unit* HeldInReserve(std::uint32_t id, int classId, int x, int y, float strength, std::uint32_t unitFlags = 0) {
        Unit* unit = AddUnit(id, classId, x, y, kReserveSlot, strength);
        const UnitClass& c = world().unitClasses[classId];
        unit->unitClass = std::uint32_t(classId);
        unit->unitFlags = unitFlags;
        unit->queueIndex = c.category;
        unit->movementType = MovementTypeOfClass(c);
        unit->confirmedOrder.orderState = kOrderStateInactive;
        unit->pendingOrder.orderState = kOrderStateInactive;
        unit->mediumCountdown = 10;
        unit->longCountdown = 10;
        QueueUnitByState(world(), *unit);
        return unit;
    }
    // The region's holding unit at (6, 6): kept in the reserve, it takes whatever is sent to it.
    Unit* HoldingUnit(int classId) {
        Unit* holder = AddUnit(900, classId, 6, 6, kReserveSlot, 1.0f);
        holder->unitClass = std::uint32_t(classId);
        holder->unitFlags2 |= kUnitAnchor;
        holder->confirmedOrder.orderState = kOrderStateInactive;
        world().anchorUnits[kReserveSlot] = holder;
        return holder;
    }
    UnitQueueEntry& EntryOf(const Unit& unit) { return *QueueEntryOf(world(), unit); }
    const UnitActivityCounts::SpecialQueues& Counts() { return world().unitActivity.specialQueues[kReserveSlot]; }

    Region* owner = nullptr;

private:
    PlacingActivation placing_;
    std::unique_ptr<ScopedReserveActivationServices> activation_;
};

}  // namespace vt::test
