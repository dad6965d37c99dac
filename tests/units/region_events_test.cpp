// Region events: who receives them, how a record is filled, the stack handed to the AI worker.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "regions/region.h"
#include "shell/player_slot.h"
#include "sim/transport.h"
#include "support/region_fixture.h"
#include "units/region_event.h"
#include "world/world.h"

namespace vt {
namespace {

// Slots 1 to 3 each hold a computer region, slot 1 is the local player and slot 2 belongs to a
// remote human. Those roles decide the expected receivers in the tests below.
class RegionEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        for (int slot = 1; slot <= 3; ++slot) {
            Region* r = PlaceRegion(*world_, slot);
            r->regionType = kRegionComputer;
            r->playerSlotIndex = std::uint32_t(slot);
        }
        world_->playerSlots[2].slotState = PlayerSlot::kSlotHuman;  // slot 2 is a remote player
        world_->simulation.localSlot = 1;
        world_->simulation.minute = 777;
        // The two network settings live outside the world, so a fresh world would not reset them.
        // TearDown puts them back for whichever test runs next.
        saved_ = {TheNetStage().multiplayerGame, TheNetStage().isHost};
    }
    void TearDown() override {
        TheNetStage().multiplayerGame = saved_.multiplayerGame;
        TheNetStage().isHost = saved_.isHost;
        // The world is destroyed while it is still the current one, and the pointer is cleared
        // afterwards so that it doesn't dangle.
        world_.reset();
        SetCurrentWorld(nullptr);
    }
    // Empties the slot's stack and returns copies in chain order, newest first. The copies are
    // made before recycling, because the pool may then hand the same records out again.
    std::vector<RegionEvent> Take(int slot) {
        std::vector<RegionEvent> out;
        RegionEvent* chain = world_->TakeRegionEvents(slot);
        for (RegionEvent* e = chain; e; e = e->next.get()) out.push_back(*e);
        world_->RecycleRegionEvents(chain);
        return out;
    }

    std::unique_ptr<World> world_;
    struct { std::uint32_t multiplayerGame, isHost; } saved_{};
};

TEST_F(RegionEventsTest, OnlyRegionsRunHereReceiveEvents) {
    struct Case {
        bool network, host;
        std::vector<int> receivers;
    };
    // Without a network every region receives. A client serves just its local slot 1, and the host
    // also serves computer slot 3 but not human slot 2.
    for (const Case& c : {Case{false, false, {1, 2, 3}}, Case{true, false, {1}}, Case{true, true, {1, 3}}}) {
        TheNetStage().multiplayerGame = c.network;
        TheNetStage().isHost = c.host;
        std::vector<int> got;
        for (int slot = 1; slot <= 4; ++slot) {  // slot 4 holds no region
            world_->PostRegionEvent(slot, 1, 100, 0, 0, nullptr);
            if (!Take(slot).empty()) got.push_back(slot);
        }
        EXPECT_EQ(got, c.receivers) << "network " << c.network << " host " << c.host;
    }
}

TEST_F(RegionEventsTest, AmountsAreCappedAndLateKindsScaleTheirValue) {
    world_->PostRegionEvent(1, 11, 25000, 0x00030002, 3, nullptr);
    world_->PostRegionEvent(1, 12, 10000, 0, 3, nullptr);
    world_->PostRegionEvent(1, 15, -20000, 0, 0xFFFF, nullptr);
    const std::vector<RegionEvent> events = Take(1);
    ASSERT_EQ(events.size(), 3u);
    // Newest first.
    EXPECT_EQ(events[0].kind, 15);
    EXPECT_EQ(events[0].amount, -20000);  // a negative amount is not capped
    // Kinds 12 and 15 multiply the value by 6 in 16 bits: 3 becomes 18, and 0xFFFF * 6 = 393210
    // wraps to 65530. Kind 11 keeps its 3.
    EXPECT_EQ(events[0].value, std::uint16_t(0xFFFF * 6));
    EXPECT_EQ(events[1].kind, 12);
    EXPECT_EQ(events[1].amount, 10000);
    EXPECT_EQ(events[1].value, 18);
    EXPECT_EQ(events[2].kind, 11);
    EXPECT_EQ(events[2].amount, 10000);
    EXPECT_EQ(events[2].value, 3);
    EXPECT_EQ(events[2].hex, 0x00030002u);
    EXPECT_EQ(events[2].minute, 777u);
    EXPECT_TRUE(Take(1).empty());
}

TEST_F(RegionEventsTest, RecycledRecordsComeBackZeroFilled) {
    world_->PostRegionEvent(1, 4, 10, 0, 0, nullptr);
    RegionEvent* chain = world_->TakeRegionEvents(1);
    ASSERT_NE(chain, nullptr);
    chain->sent = 9;  // the worker's own fields
    chain->present = 5;
    chain->flags = RegionEvent::unitsStayFlag;
    world_->RecycleRegionEvents(chain);
    EXPECT_EQ(world_->regionEventPool.Count(), 1);

    // Posting to another slot still takes the spare, so the pool is shared between slots.
    world_->PostRegionEvent(3, 2, 10, 0, 0, nullptr);
    EXPECT_EQ(world_->regionEventPool.Count(), 0);
    RegionEvent* again = world_->TakeRegionEvents(3);
    ASSERT_EQ(again, chain);  // the spare was reused
    EXPECT_EQ(again->sent, 0);
    EXPECT_EQ(again->present, 0);
    EXPECT_EQ(again->flags, 0);
    EXPECT_FALSE(again->next);
    world_->RecycleRegionEvents(again);
}

TEST_F(RegionEventsTest, APosterAndATakerLoseAndDuplicateNothing) {
    constexpr int kEvents = 20000;
    std::atomic<bool> done{false};
    std::vector<int> seen;
    std::thread taker([&] {
        for (;;) {
            // The flag is read before the take. Read after an empty take, it could already be true
            // while a last event posted in between was still waiting, and the loop would end
            // without it.
            const bool last = done.load();
            RegionEvent* chain = world_->TakeRegionEvents(1);
            for (RegionEvent* e = chain; e; e = e->next.get()) seen.push_back(e->amount);
            world_->RecycleRegionEvents(chain);
            if (last && !chain) break;
        }
    });
    // Amounts stay below the cap of 10000, so they arrive unchanged, and 20000 posts produce each
    // amount from 0 to 9999 exactly twice.
    for (int i = 0; i < kEvents; ++i) world_->PostRegionEvent(1, 1, i % 10000, std::uint32_t(i), 0, nullptr);
    done = true;
    // The join must come before seen is read, since the taker thread fills it without a lock.
    taker.join();
    ASSERT_EQ(seen.size(), std::size_t(kEvents));
    std::multiset<int> amounts(seen.begin(), seen.end());
    for (int a = 0; a < 10000; ++a) EXPECT_EQ(amounts.count(a), 2u) << a;
}

}  // namespace
}  // namespace vt
