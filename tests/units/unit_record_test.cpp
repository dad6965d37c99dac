/*
 * Checks the lifetime of Unit records and of the handles that stand for them, then how a unit's
 * pending and confirmed orders keep in step. The tests make units with NewRecord, or construct one
 * over a filled block, take handles by value and look at what get() returns once the record is
 * deleted or reused. A handle packs a slot index with a generation above it, so a slot can serve
 * again while old handles to it resolve to null.
 */
#include <gtest/gtest.h>

#include "support/byte_ranges.h"

#include <cstring>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "units/unit.h"
#include "world/record_heap.h"

namespace vt {
namespace {

using testing::ByteRange;
using testing::InRanges;

TEST(UnitRecord, ConstructorSetsOnlyWhatItMust) {
    void* block = RecordAlloc(sizeof(Unit));
    std::memset(block, 0xA5, sizeof(Unit));
    Unit* unit = ::new (block) Unit();
    const auto* bytes = static_cast<const unsigned char*>(block);

    const std::vector<ByteRange> written = {
        {0, 12},                                  // handle word and list links
        {56, 64},                                 // position and next hex
        {204 + 12, 204 + 28}, {268 + 12, 268 + 28},  // destination, home, mission target, target hex
        {332, 336},                               // engaged hex
        {16, 20},                                 // the name reference starts null with its type
    };
    // Starts at 4 because the first four bytes hold the handle word, which is not zero once the
    // unit is constructed.
    for (std::size_t i = 4; i < sizeof(Unit); ++i) {
        if (InRanges(i, written)) ASSERT_EQ(bytes[i], 0) << "byte " << i;
        else ASSERT_EQ(bytes[i], 0xA5) << "byte " << i << " changed";
    }
    EXPECT_EQ(unit->Handle().get(), unit);

    // Replaces the 0xA5 filler with zeros, the state NewRecord would have given, before
    // DeleteRecord reads the fields. The handle word is left alone so that the deletion can still
    // release it.
    std::memset(reinterpret_cast<unsigned char*>(unit) + 4, 0, sizeof(Unit) - 4);
    DeleteRecord(unit);
}

TEST(UnitRecord, NewUnitIsZeroBesidesItsHandle) {
    Unit* unit = NewRecord<Unit>();
    const auto* bytes = reinterpret_cast<const unsigned char*>(unit);
    for (std::size_t i = 4; i < sizeof(Unit); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    EXPECT_FALSE(unit->Handle().IsNone());
    DeleteRecord(unit);
}

TEST(UnitRecord, DeletingReleasesTheNameAndTheHandle) {
    // Both totals are compared with their values before the test, so records held elsewhere in the
    // process do not matter.
    const std::size_t heapBefore = RecordHeapBytesInUse();
    const std::size_t handlesBefore = RegisteredUnitHandleCount();
    Unit* unit = NewRecord<Unit>();
    unit->name = StrDup("3rd Guards");
    // Taken by value now, since the unit can't be asked for its handle after DeleteRecord.
    const UnitHandle handle = unit->Handle();
    DeleteRecord(unit);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(RecordHeapBytesInUse(), heapBefore);
    EXPECT_EQ(RegisteredUnitHandleCount(), handlesBefore);
}

TEST(UnitHandle, StaleHandlesResolveToNone) {
    Unit* first = NewRecord<Unit>();
    const UnitHandle old = first->Handle();
    DeleteRecord(first);

    // Make enough units that one lands on the retired slot and, very likely, on the same block.
    std::vector<Unit*> later;
    for (int i = 0; i < 64; ++i) later.push_back(NewRecord<Unit>());
    EXPECT_EQ(old.get(), nullptr);
    for (Unit* u : later) {
        // Must hold even for the unit that took over the retired slot, so there the generation has
        // to differ.
        EXPECT_NE(u->Handle(), old);
        EXPECT_EQ(u->Handle().get(), u);
        DeleteRecord(u);
    }
}

TEST(UnitHandle, ReusingARecordRetiresItsOldHandle) {
    Unit* unit = NewRecord<Unit>();
    // A nonzero id and a name give the reuse something to clear.
    unit->unitId = 0x800005;
    unit->name = StrDup("old");
    const UnitHandle old = unit->Handle();
    Unit* reused = ReuseUnitRecord(unit);
    EXPECT_EQ(reused, unit);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_EQ(reused->Handle().get(), reused);
    EXPECT_EQ(reused->unitId, 0u);
    EXPECT_FALSE(reused->name);
    DeleteRecord(reused);
}

TEST(UnitHandle, ValuesThatNameNoUnitResolveToNone) {
    Unit* unit = NewRecord<Unit>();
    const std::uint32_t live = unit->Handle().value();
    // Flips the lowest generation bit and keeps the index, which gives the live unit's own slot
    // under a generation it does not have.
    const std::uint32_t otherGeneration = live ^ (1u << kUnitHandleIndexBits);
    for (std::uint32_t value :
         {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, kUnitHandleIndexMask, kUnitHandleIndexMask - 1, otherGeneration})
        EXPECT_EQ(UnitHandle::FromValue(value).get(), nullptr) << std::hex << value;
    ReleaseUnitHandle(UnitHandle::FromValue(otherGeneration));  // a stale release changes nothing
    EXPECT_EQ(unit->Handle().get(), unit);
    DeleteRecord(unit);
}

TEST(UnitHandle, NoHandleTakesAMarkerValue) {
    // Runs through the whole generation range at the lowest and highest slot, where the packed
    // bits come closest to all zeros and all ones.
    for (std::uint32_t generation = 0; generation <= kUnitHandleGenerationMask; ++generation)
        for (std::uint32_t slot : {0u, kMaxUnitHandleSlots - 1}) {
            const std::uint32_t v = MakeUnitHandle(slot, generation).value();
            ASSERT_NE(v, 0u);
            ASSERT_NE(v, 0xFFFFFFFFu);
            ASSERT_NE(v, 0x7FFFFFFFu);
        }
}

TEST(UnitHandle, ResolvingWhileOtherThreadsMakeAndFreeUnits) {
    constexpr int kThreads = 4;
    std::vector<std::jthread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&wrong] {
            for (int i = 0; i < 500; ++i) {
                Unit* unit = NewRecord<Unit>();
                const UnitHandle handle = unit->Handle();
                if (handle.get() != unit) ++wrong;
                DeleteRecord(unit);
                // Another thread may have taken the slot by now; the old handle must still give
                // null, not that thread's unit.
                if (handle.get() != nullptr) ++wrong;
            }
        });
    // Destroying a jthread joins it, so the counting has ended before wrong is read.
    threads.clear();
    EXPECT_EQ(wrong, 0);
}

TEST(UnitRecord, CopyFromKeepsTheCopysOwnHandle) {
    Unit* source = NewRecord<Unit>();
    Unit* copy = NewRecord<Unit>();
    source->unitId = 0x3800010;
    source->strength = 0.75f;
    // The target is the copy itself, so after CopyFrom it resolves to the copy only if the copy's
    // handle is still the registered one.
    source->confirmedOrder.targetUnit = copy->Handle();
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->Handle().get(), copy);
    EXPECT_EQ(copy->unitId, 0x3800010u);
    EXPECT_EQ(copy->strength, 0.75f);
    EXPECT_EQ(copy->confirmedOrder.targetUnit.get(), copy);
    DeleteRecord(source);
    DeleteRecord(copy);
}

TEST(UnitOrderCount, DoubleChangeRefreshesOnlyAfterTheSecondExecution) {
    Unit* unit = NewRecord<Unit>();
    // Two move orders issued before either executes.
    unit->pendingOrder.destination = HexCoord(10, 4);
    CountPendingOrderChange(*unit);
    unit->pendingOrder.destination = HexCoord(12, 5);
    CountPendingOrderChange(*unit);
    EXPECT_EQ(PendingOrderChangeCount(*unit), 2);

    unit->confirmedOrder.destination = HexCoord(10, 4);
    // The first execution brings the count from 2 to 1. Refreshing here would overwrite the newer
    // destination (12, 5) with (10, 4).
    EXPECT_FALSE(CountConfirmedOrderChange(*unit));
    EXPECT_EQ(unit->pendingOrder.destination, HexCoord(12, 5));  // still ahead

    unit->confirmedOrder.destination = HexCoord(12, 5);
    unit->confirmedOrder.orderWord = 0x800000;  // the simulation started the move
    // The count reaches 0, so the whole confirmed order replaces the pending one, including
    // orderWord, which was set only on the confirmed side.
    EXPECT_TRUE(CountConfirmedOrderChange(*unit));
    EXPECT_EQ(PendingOrderChangeCount(*unit), 0);
    EXPECT_EQ(std::memcmp(&unit->pendingOrder, &unit->confirmedOrder, sizeof(UnitOrder)), 0);

    // A command executed on a machine that never ran its pending pass refreshes too.
    unit->confirmedOrder.speedPercent = 50;
    // The count is already 0 here and must stay there instead of going negative.
    EXPECT_TRUE(CountConfirmedOrderChange(*unit));
    EXPECT_EQ(PendingOrderChangeCount(*unit), 0);
    EXPECT_EQ(unit->pendingOrder.speedPercent, 50);
    DeleteRecord(unit);
}

TEST(UnitOrder, OptionsOutsideTheWordAreIgnored) {
    UnitOrder order{};
    order.SetOption(6, 2);
    order.SetOption(15, 3);
    // An option takes two bits at twice its index: option 6 starts at bit 12, and option 15 fills
    // the top bits 30 and 31.
    EXPECT_EQ(order.options, (2u << 12) | (3u << 30));
    // Index 16 would start at bit 32, past the end of the word, and -1 before its start.
    order.SetOption(16, 1);
    order.SetOption(-1, 1);
    EXPECT_EQ(order.options, (2u << 12) | (3u << 30));
    EXPECT_EQ(order.Option(6), 2u);
    EXPECT_EQ(order.Option(16), 0u);
}

}  // namespace
}  // namespace vt
