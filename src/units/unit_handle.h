// References to units that may outlive them. A unit record is freed or reused while other units,
// orders, queue entries and screen rows still name it, so those hold a 32-bit handle: a slot of
// the unit handle table and the slot's generation. Freeing or reusing the record moves the
// generation on, and every older handle then resolves to none instead of to the wrong unit.
//
// A unit that the game has destroyed but whose record is still kept (unit flag 0x8000, until the
// record is purged) still resolves: the rules read such units.
//
// Handle values never take 0 (none), -1 or 0x7FFFFFFF, which the rules use as markers. They are
// this machine's own numbering and may differ between machines, so no rule may order or hash
// units by handle value; game images store unit references by save key instead.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/record_heap.h"

namespace vt {

struct Unit;

class UnitHandle {
public:
    // No initialiser: records are zero-filled, and a handle field keeps what the record holds.
    UnitHandle() = default;
    static constexpr UnitHandle FromValue(std::uint32_t value) {
        UnitHandle h;
        h.value_ = value;
        return h;
    }
    static constexpr UnitHandle None() { return FromValue(0); }
    // The handle of a unit record (none for null).
    static UnitHandle Of(const Unit* unit);

    constexpr std::uint32_t value() const { return value_; }
    constexpr bool IsNone() const { return value_ == 0; }

    // The unit while its record lives and has not been reused; otherwise null. Any 32-bit value
    // (from a file or a peer) may be resolved: values that name no unit give null. Inline below:
    // every walk of a hex chain or a queue resolves a handle per unit.
    inline Unit* get() const;
    Unit* operator->() const { return get(); }

    friend constexpr bool operator==(UnitHandle a, UnitHandle b) { return a.value_ == b.value_; }

private:
    std::uint32_t value_;
};

static_assert(sizeof(UnitHandle) == 4);
static_assert(std::is_trivially_copyable_v<UnitHandle>);

// ---- The handle table (used by the unit record itself) ----

// Gives a record a new handle. The record must live in the record heap.
UnitHandle RegisterUnitHandle(const Unit* unit);
// Retires a handle: it and every copy of it resolve to none from now on. None is ignored.
void ReleaseUnitHandle(UnitHandle handle);
// Handles currently registered (for leak checks).
std::size_t RegisteredUnitHandleCount();

// Encoding: the low 22 bits hold the slot index + 1, the high 10 bits the generation.
inline constexpr unsigned kUnitHandleIndexBits = 22;
inline constexpr std::uint32_t kUnitHandleIndexMask = (1u << kUnitHandleIndexBits) - 1;
inline constexpr std::uint32_t kUnitHandleGenerationMask = (1u << (32 - kUnitHandleIndexBits)) - 1;
// The all-ones index field is never used, which keeps -1 and 0x7FFFFFFF out of the values.
inline constexpr std::uint32_t kMaxUnitHandleSlots = kUnitHandleIndexMask - 1;

constexpr UnitHandle MakeUnitHandle(std::uint32_t slot, std::uint32_t generation) {
    return UnitHandle::FromValue(((generation & kUnitHandleGenerationMask) << kUnitHandleIndexBits) |
                                 (slot + 1));
}

// The handle table's slots, read by any thread without a lock (units/unit_handle.cpp registers and
// releases under its own). Slots live in chunks that never move; each slot is one 64-bit word:
// the generation in the high half and the unit's record offset in the low half (0 while free).
namespace unit_handle_table {
inline constexpr std::uint32_t kChunkSlots = 4096;
inline constexpr std::uint32_t kChunkCount = (kMaxUnitHandleSlots + kChunkSlots - 1) / kChunkSlots;
extern std::atomic<std::atomic<std::uint64_t>*> g_chunks[kChunkCount];
}  // namespace unit_handle_table

inline Unit* UnitHandle::get() const {
    using namespace unit_handle_table;
    const std::uint32_t index = value_ & kUnitHandleIndexMask;
    if (index == 0 || index > kMaxUnitHandleSlots) return nullptr;
    const std::uint32_t slot = index - 1;
    const std::atomic<std::uint64_t>* chunk = g_chunks[slot / kChunkSlots].load(std::memory_order_acquire);
    if (!chunk) return nullptr;
    const std::uint64_t held = chunk[slot % kChunkSlots].load(std::memory_order_acquire);
    const std::uint32_t offset = std::uint32_t(held);
    if (offset == 0 || std::uint32_t(held >> 32) != value_ >> kUnitHandleIndexBits) return nullptr;
    return static_cast<Unit*>(RecordAddress(offset));
}

}  // namespace vt
