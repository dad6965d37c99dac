#include "units/unit_handle.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "units/unit.h"
#include "world/record_heap.h"

namespace vt {

namespace {

// Slots live in chunks that never move, so that any thread may resolve a handle without a lock
// while another registers or releases one. Each slot is one 64-bit word: the generation in the
// high half and the unit's record offset in the low half (0 while the slot is free).
constexpr std::uint32_t kChunkSlots = 4096;
constexpr std::uint32_t kChunkCount = (kMaxUnitHandleSlots + kChunkSlots - 1) / kChunkSlots;

struct Chunk {
    std::atomic<std::uint64_t> slots[kChunkSlots];
};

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
        if (SlotOffset(held) == 0 || SlotGeneration(held) != h.generation) return;  // already retired
        const std::uint32_t next = (h.generation + 1) & kUnitHandleGenerationMask;
        entry.store(PackSlot(next, 0), std::memory_order_release);
        free_.push_back(h.slot);
        --live_;
    }

    Unit* Resolve(UnitHandle handle) const {
        const DecodedHandle h = Decode(handle);
        if (!h.valid) return nullptr;
        const Chunk* chunk = chunks_[h.slot / kChunkSlots].load(std::memory_order_acquire);
        if (!chunk) return nullptr;
        const std::uint64_t held = chunk->slots[h.slot % kChunkSlots].load(std::memory_order_acquire);
        if (SlotOffset(held) == 0 || SlotGeneration(held) != h.generation) return nullptr;
        return static_cast<Unit*>(RecordAddress(SlotOffset(held)));
    }

    std::size_t Live() {
        std::lock_guard<std::mutex> guard(mutex_);
        return live_;
    }

private:
    // Under the mutex.
    std::atomic<std::uint64_t>& SlotFor(std::uint32_t slot) {
        std::atomic<Chunk*>& chunkRef = chunks_[slot / kChunkSlots];
        Chunk* chunk = chunkRef.load(std::memory_order_relaxed);
        if (!chunk) {
            chunk = new Chunk();
            chunkRef.store(chunk, std::memory_order_release);
        }
        return chunk->slots[slot % kChunkSlots];
    }

    std::atomic<Chunk*> chunks_[kChunkCount] = {};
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

Unit* UnitHandle::get() const { return value_ ? Table().Resolve(*this) : nullptr; }

UnitHandle RegisterUnitHandle(const Unit* unit) { return Table().Register(unit); }

void ReleaseUnitHandle(UnitHandle handle) { Table().Release(handle); }

std::size_t RegisteredUnitHandleCount() { return Table().Live(); }

}  // namespace vt
