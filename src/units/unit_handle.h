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

#include <cstddef>
#include <cstdint>
#include <type_traits>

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
    // (from a file or a peer) may be resolved: values that name no unit give null.
    Unit* get() const;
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

}  // namespace vt
