/*
 * Checks that a Region record keeps its exact byte layout, who frees its texts, and how slot sets
 * treat numbers out of range. The layout tests compare raw bytes and offsets, then write through
 * named fields and read back through the views that overlap them. Records come from the record
 * heap and go back to it in the same test, and the text test compares the heap's byte count before
 * and after.
 */
#include <gtest/gtest.h>

#include "support/byte_ranges.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "regions/region.h"
#include "world/record_heap.h"

namespace vt {
namespace {

using testing::ByteRange;
using testing::InRanges;

TEST(RegionRecord, ConstructorSetsOnlyThePackedHexPositions) {
    // Build over a patterned block so that every byte the constructor writes shows.
    void* block = RecordAlloc(sizeof(Region));
    std::memset(block, 0xA5, sizeof(Region));
    // The parentheses would zero the whole object first if Region had no user-provided default
    // constructor, and the 0xA5 checks below would then fail.
    Region* region = ::new (block) Region();
    const auto* bytes = static_cast<const unsigned char*>(block);

    // The two state copies start at 224 and 15812, so the capital at state offset 68 lies at 292
    // and 15880.
    const std::vector<ByteRange> written = {
        {60, 64},            {220, 224},          // the two packed hexes of the record
        {224 + 68, 224 + 72}, {15812 + 68, 15812 + 72},                // capital of each copy
        {224 + 15524, 224 + 15540}, {15812 + 15524, 15812 + 15540},    // home bases of each copy
        {41108, 41112},      {43160, 43164},
        // Text references start null with their type, as they do in a zero-filled record.
        {48, 52}, {124, 128}, {43408, 43420},
    };
    // This catches both errors: a skipped write leaves 0xA5 inside a range, and a stray write
    // changes a byte outside them.
    for (std::size_t i = 0; i < sizeof(Region); ++i) {
        if (InRanges(i, written)) ASSERT_EQ(bytes[i], 0) << "byte " << i;
        else ASSERT_EQ(bytes[i], 0xA5) << "byte " << i << " changed";
    }
    RecordFree(region, sizeof(Region));
}

TEST(RegionRecord, NewRecordIsAllZero) {
    Region* region = NewRecord<Region>();
    const auto* bytes = reinterpret_cast<const unsigned char*>(region);
    // The constructor leaves bytes outside its own fields alone, so these zeros have to come from
    // how NewRecord prepares the block.
    for (std::size_t i = 0; i < sizeof(Region); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    DeleteRecord(region);
}

TEST(RegionRecord, ViewsAddressTheBytesTheRulesName) {
    Region* region = NewRecord<Region>();
    auto offset = [region](const void* p) {
        return static_cast<const unsigned char*>(p) - reinterpret_cast<const unsigned char*>(region);
    };
    EXPECT_EQ(offset(&region->SharedSightings()), 31240);
    EXPECT_EQ(offset(&region->MissileProductionLimit()), 34846);
    EXPECT_EQ(offset(region->confirmedState.StateByte(8)), 15812 + 300);  // the religion state
    EXPECT_EQ(offset(&region->confirmedState.OfferFlags()), 15812 + 15284);
    EXPECT_EQ(offset(&region->State(StateCopy::kPending)), 224);
    EXPECT_EQ(offset(&region->State(StateCopy::kConfirmed)), 15812);

    // Count views span neighbouring fields in the order the daily figures use.
    region->unitsInProduction = 7;
    region->reserveUnitCounts[3] = 9;
    // Element 3 of the reserve counts is entry 9 of the view, so the reserves begin at entry 6,
    // right after production at 5.
    EXPECT_EQ(region->UnitCounts()[5], 7);
    EXPECT_EQ(region->UnitCounts()[9], 9);
    region->missilesInReserve[2] = 40;
    region->siloMissilesInReserve[0] = 41;
    EXPECT_EQ(region->MissileCountsA()[6], 40);
    EXPECT_EQ(region->MissileCountsB()[4], 41);
    region->intelligenceCost = 2.5f;
    EXPECT_EQ(region->MilitaryCostBases()[2], 2.5f);
    DeleteRecord(region);
}

TEST(RegionRecord, StateBytesOutsideTheAddressableRangeAreRefused) {
    Region* region = NewRecord<Region>();
    for (int n : {-1, 10, 255}) EXPECT_EQ(region->pendingState.StateByte(n), nullptr) << n;
    *region->pendingState.StateByte(3) = 0x5;
    // StateByte(3) points at launchRequests itself, not at a copy, so the write shows in the
    // field.
    EXPECT_EQ(region->pendingState.launchRequests, 0x5);
    DeleteRecord(region);
}

TEST(RegionRecord, ReleaseFreesEachTextOnceEvenWhenTwoFieldsShareIt) {
    const std::size_t before = RecordHeapBytesInUse();
    Region* region = NewRecord<Region>();
    region->prefixname = StrDup("the");
    region->altregionname[0] = StrDup("North Republic");
    region->altregionname[1] = StrDup("Free North");
    // Both fields now refer to one allocation, so Release must free it once yet clear both.
    region->regionname = region->altregionname[1];  // a scenario event renamed the region

    region->Release();
    EXPECT_FALSE(region->regionname);
    EXPECT_FALSE(region->altregionname[1]);
    EXPECT_FALSE(region->prefixname);
    DeleteRecord(region);
    EXPECT_EQ(RecordHeapBytesInUse(), before);
}

TEST(SlotSet, SlotsOutsideTheSetAreNeverMembers) {
    SlotSet set{};
    set.Add(0);
    set.Add(33);
    set.Add(255);
    for (int bad : {-1, 256, 1000}) {
        set.Add(bad);
        EXPECT_FALSE(set.Has(bad)) << bad;
    }
    // Slot n is bit n % 32 of word n / 32: 33 gives word 1, bit 1, and 255 gives word 7, bit 31.
    EXPECT_EQ(set.words[0], 1u);
    EXPECT_EQ(set.words[1], 2u);
    EXPECT_EQ(set.words[7], 0x80000000u);
    set.Remove(33);
    EXPECT_FALSE(set.Has(33));
    set.Remove(-5);
    EXPECT_TRUE(set.Has(0));
    EXPECT_TRUE(set.Has(255));
}

}  // namespace
}  // namespace vt
