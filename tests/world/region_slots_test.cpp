#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "regions/region.h"
#include "world/world.h"

namespace vt {
namespace {

// One region id of a scenario: the id its record carries (another id when merged), whether it takes
// part, and the flags that decide whether it counts as playable.
struct IdEntry {
    int id;
    int carries = id;
    bool present = true;
};

class RegionSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        NewWorld();
    }
    // A fresh reset world with no regions, made current.
    void NewWorld() {
        world_.reset();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        nextIndex_ = 1;
        ownRecords_.assign(kRegionIdCount, nullptr);
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    World& world() { return *world_; }

    // A region record in the next free table entry, named by `entry.id` in the index table.
    Region* AddRegion(const IdEntry& entry) {
        Region* region = NewRecord<Region>();
        region->regionType = kRegionComputer;
        region->regionId = std::uint16_t(entry.carries);
        const int index = nextIndex_++;
        world().regionsByIndex[index] = region;
        world().gameSetup.regionIndexById[entry.id] = std::uint16_t(index);
        world().gameSetup.regionPresentById[entry.id] = entry.present ? 1 : 0;
        return region;
    }
    void AddRegions(const std::vector<IdEntry>& entries) {
        for (const IdEntry& e : entries) AddRegion(e);
    }

    Region* RecordOfId(int id) { return world().regionsByIndex[world().gameSetup.regionIndexById[id]]; }
    Region* OwnRecord(int id) { return ownRecords_.at(id); }
    // Remembers each id's own record before slots are assigned (merging replaces index entries).
    void RememberOwnRecords(const std::vector<IdEntry>& entries) {
        for (const IdEntry& e : entries) ownRecords_[e.id] = RecordOfId(e.id);
    }

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
    int nextIndex_ = 1;
    std::vector<Region*> ownRecords_ = std::vector<Region*>(kRegionIdCount, nullptr);
};

// Expected outcome of one merge case: the ids whose own records hold slots 1, 2, ...; and for each
// id the id whose record its index entry names afterwards.
struct MergeCase {
    const char* name;
    std::vector<IdEntry> ids;
    std::vector<int> slottedIds;
    std::vector<std::pair<int, int>> indexNames;  // {id, id of the record it finds}
};

TEST_F(RegionSlotsTest, MergedIdsShareTheSlotOfTheirRoot) {
    const std::vector<MergeCase> cases = {
        {"7 merged into 5", {{5}, {7, 5}, {9}}, {5, 9}, {{5, 5}, {7, 5}, {9, 9}}},
        {"chain 9 -> 7 -> 5", {{5}, {7, 5}, {9, 7}}, {5}, {{7, 5}, {9, 5}}},
        {"chain downwards 3 -> 6 -> 8", {{3, 6}, {5}, {6, 8}, {8}}, {8, 5},
         {{3, 8}, {6, 8}, {8, 8}}},
        // The root need not take part itself: a present member brings it in.
        {"absent root", {{4, 8}, {8, 8, false}}, {8}, {{4, 8}}},
        {"absent ids take no slot", {{2, 2, false}, {3}}, {3}, {{2, 2}}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        AddRegions(c.ids);
        RememberOwnRecords(c.ids);

        EXPECT_EQ(world().AssignRegionSlots(), 1);
        EXPECT_EQ(world().simulation.localSlot, 1);
        ASSERT_EQ(world().simulation.regionCount, int(c.slottedIds.size()));
        for (std::size_t s = 0; s < c.slottedIds.size(); ++s) {
            Region* root = OwnRecord(c.slottedIds[s]);
            EXPECT_EQ(world().regionsBySlot[s + 1], root) << "slot " << s + 1;
            EXPECT_EQ(root->slotIndex, s + 1);
        }
        for (auto [id, named] : c.indexNames) EXPECT_EQ(RecordOfId(id), OwnRecord(named)) << "id " << id;
        for (const IdEntry& e : c.ids) {
            if (e.carries != e.id) {
                EXPECT_EQ(OwnRecord(e.id)->slotIndex, 0) << "merged id " << e.id;
            }
        }
        EXPECT_EQ(world().regionsBySlot[0], world().defaultRegion);
    }
}

TEST_F(RegionSlotsTest, SlotsStopAt255ForTheLowestIds) {
    std::vector<IdEntry> ids;
    for (int id = 1; id <= 300; ++id) ids.push_back({id});
    // Added from the highest id down, so that table order cannot pass for id order.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) AddRegion(*it);

    EXPECT_EQ(world().AssignRegionSlots(), 1);
    EXPECT_EQ(world().simulation.regionCount, 255);
    EXPECT_EQ(world().simulation.playableRegionCount, 255);
    for (int id = 1; id <= 255; ++id) {
        ASSERT_EQ(RecordOfId(id)->slotIndex, id);
        ASSERT_EQ(world().regionsBySlot[id], RecordOfId(id));
    }
    for (int id = 256; id <= 300; ++id) EXPECT_EQ(RecordOfId(id)->slotIndex, 0) << id;
}

TEST_F(RegionSlotsTest, NoPresentIdLeavesNoLocalSlot) {
    AddRegion({4, 4, false});
    EXPECT_EQ(world().AssignRegionSlots(), 0);
    EXPECT_EQ(world().simulation.regionCount, 0);
    EXPECT_EQ(world().simulation.localSlot, 0);
    EXPECT_EQ(world().simulation.playableRegionCount, 0);
    EXPECT_EQ(RecordOfId(4)->slotIndex, 0);
}

TEST_F(RegionSlotsTest, OnlyFreeMastersCountAsPlayable) {
    AddRegion({1});
    AddRegion({2})->regionFlags = kRegionNonPlayable;
    AddRegion({3})->parentregion = 1;
    AddRegion({4})->regionFlags = kRegionKeep;
    world().simulation.playableRegionCount = 77;  // from an earlier game

    world().AssignRegionSlots();
    EXPECT_EQ(world().simulation.regionCount, 4);
    EXPECT_EQ(world().simulation.playableRegionCount, 2);
}

// Merged data from a file may loop or name ids that have no record: those ids take no slot, the
// index table keeps their entries, and the rest of the scenario is slotted as usual.
TEST_F(RegionSlotsTest, BrokenMergeChainsTakeNoSlot) {
    const std::vector<IdEntry> ids = {
        {2, 3}, {3, 2},   // a loop
        {4, 50},          // an id with no record
        {5, 0},           // the default region's id
        {6, 40000},       // beyond the ids
        {7, 4},           // into a dangling chain
        {8, 8}, {9, 9},
    };
    AddRegions(ids);
    RememberOwnRecords(ids);

    EXPECT_EQ(world().AssignRegionSlots(), 1);
    EXPECT_EQ(world().simulation.regionCount, 2);
    EXPECT_EQ(world().regionsBySlot[1], OwnRecord(8));
    EXPECT_EQ(world().regionsBySlot[2], OwnRecord(9));
    EXPECT_EQ(world().defaultRegion->slotIndex, 0);
    for (int id : {2, 3, 4, 5, 6, 7}) {
        EXPECT_EQ(RecordOfId(id), OwnRecord(id)) << id;
        EXPECT_EQ(OwnRecord(id)->slotIndex, 0) << id;
    }
}

TEST_F(RegionSlotsTest, AnIndexEntryWithoutARecordIsSkipped) {
    world().gameSetup.regionIndexById[3] = 600;  // nothing at table index 600
    world().gameSetup.regionPresentById[3] = 1;
    world().gameSetup.regionIndexById[4] = 5000;  // past the table
    world().gameSetup.regionPresentById[4] = 1;
    AddRegion({5});

    EXPECT_EQ(world().AssignRegionSlots(), 1);
    EXPECT_EQ(world().simulation.regionCount, 1);
    EXPECT_EQ(world().regionsBySlot[1]->regionId, 5);
}

}  // namespace
}  // namespace vt
