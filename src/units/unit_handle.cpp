/*
 * Hands out and retires the 32-bit handles that UnitHandle::get() resolves. One HandleTable picks
 * slots, first from the queue of freed ones and then from fresh numbers, and publishes each as a
 * packed word in g_chunks. Register and Release serialise on its mutex, but readers take no lock,
 * so a slot changes by a single atomic store that carries generation and offset together. Release
 * advances the generation, and Register keeps it for the next occupant.
 */
#include "units/unit_handle.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "units/unit.h"
#include "world/record_heap.h"

namespace vt {

namespace unit_handle_table {
// Never freed: units may still be resolved while the program's other statics go away.
std::atomic<std::atomic<std::uint64_t>*> g_chunks[kChunkCount] = {};
}  // namespace unit_handle_table

namespace {

using unit_handle_table::g_chunks;
using unit_handle_table::kChunkSlots;

constexpr std::uint64_t PackSlot(std::uint32_t generation, std::uint32_t offset) {
    return (std::uint64_t(generation) << 32) | offset;
}
constexpr std::uint32_t SlotGeneration(std::uint64_t entry) { return std::uint32_t(entry >> 32); }
constexpr std::uint32_t SlotOffset(std::uint64_t entry) { return std::uint32_t(entry); }

struct DecodedHandle {
    bool valid;
    std::uint32_t slot;
    std::uint32_t generation;
};

// Undoes MakeUnitHandle: 0x00400001 has index field 1 and high bits 1, so it gives slot 0,
// generation 1. An index field of 0 or all ones names no slot.
DecodedHandle Decode(UnitHandle handle) {
    const std::uint32_t index = handle.value() & kUnitHandleIndexMask;
    if (index == 0 || index > kMaxUnitHandleSlots) return {false, 0, 0};
    return {true, index - 1, handle.value() >> kUnitHandleIndexBits};
}

class HandleTable {
public:
    UnitHandle Register(const Unit* unit) {
        const std::uint32_t offset = RecordOffset(unit);  // records only: aborts otherwise
        std::lock_guard<std::mutex> guard(mutex_);
        std::uint32_t slot;
        // Reuse the slot that has been free longest, so a stale handle meets its old slot's next
        // occupant as late as possible.
        if (!free_.empty()) {
            slot = free_.front();
            free_.pop_front();
        } else {
            if (slotsUsed_ >= kMaxUnitHandleSlots) {
                std::fprintf(stderr, "fatal: more than %u unit records\n", kMaxUnitHandleSlots);
                std::abort();
            }
            slot = slotsUsed_++;
        }
        std::atomic<std::uint64_t>& entry = SlotFor(slot);
        const std::uint32_t generation = SlotGeneration(entry.load(std::memory_order_relaxed));
        // The release store pairs with the acquire load in UnitHandle::get(), so a thread that
        // sees the offset also sees what was written to the record before registration.
        entry.store(PackSlot(generation, offset), std::memory_order_release);
        ++live_;
        return MakeUnitHandle(slot, generation);
    }

    void Release(UnitHandle handle) {
        const DecodedHandle h = Decode(handle);
        if (!h.valid) return;
        std::lock_guard<std::mutex> guard(mutex_);
        if (h.slot >= slotsUsed_) return;
        std::atomic<std::uint64_t>& entry = SlotFor(h.slot);
        const std::uint64_t held = entry.load(std::memory_order_relaxed);
        // The generation check keeps a second release of an old handle from freeing the slot under
        // its new occupant or queueing it twice.
        if (SlotOffset(held) == 0 || SlotGeneration(held) != h.generation) return;  // already retired
        // The mask keeps the stored generation within the ten bits a handle can carry: 1023 is
        // followed by 0.
        const std::uint32_t next = (h.generation + 1) & kUnitHandleGenerationMask;
        entry.store(PackSlot(next, 0), std::memory_order_release);
        free_.push_back(h.slot);
        --live_;
    }

    std::size_t Live() {
        std::lock_guard<std::mutex> guard(mutex_);
        return live_;
    }

private:
    // Under the mutex.
    std::atomic<std::uint64_t>& SlotFor(std::uint32_t slot) {
        std::atomic<std::atomic<std::uint64_t>*>& chunkRef = g_chunks[slot / kChunkSlots];
        std::atomic<std::uint64_t>* chunk = chunkRef.load(std::memory_order_relaxed);
        if (!chunk) {
            // The empty parentheses zero the chunk, so its slots start free at generation 0. It is
            // stored only afterwards, since readers may follow the pointer at once.
            chunk = new std::atomic<std::uint64_t>[kChunkSlots]();
            chunkRef.store(chunk, std::memory_order_release);
        }
        return chunk[slot % kChunkSlots];
    }

    std::mutex mutex_;
    std::deque<std::uint32_t> free_;
    std::uint32_t slotsUsed_ = 0;
    std::size_t live_ = 0;
};

// Never destroyed: units may still be released while the program's other statics go away.
HandleTable& Table() {
    static HandleTable* table = new HandleTable;
    return *table;
}

}  // namespace

UnitHandle UnitHandle::Of(const Unit* unit) { return unit ? unit->Handle() : None(); }

UnitHandle RegisterUnitHandle(const Unit* unit) { return Table().Register(unit); }

void ReleaseUnitHandle(UnitHandle handle) { Table().Release(handle); }

std::size_t RegisteredUnitHandleCount() { return Table().Live(); }

}  // namespace vt
