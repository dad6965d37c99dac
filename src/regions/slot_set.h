// A set of region slots: 256 bits in eight 32-bit words, slot s being bit (s mod 32) of word s / 32.
// Records hold many of these (alliances, wars, treaties, access, sightings) and store them byte for
// byte, so the type is exactly the eight words.
#pragma once

#include <cstdint>
#include <type_traits>

namespace vt {

inline constexpr int kSlotSetSlots = 256;

struct SlotSet {
    std::uint32_t words[8];

    // Slots outside 0..255 (from a file or a peer) are never members and are never added.
    static constexpr bool IsValidSlot(int slot) { return slot >= 0 && slot < kSlotSetSlots; }

    bool Has(int slot) const {
        return IsValidSlot(slot) && (words[slot >> 5] >> (slot & 31) & 1u) != 0;
    }
    void Add(int slot) {
        if (IsValidSlot(slot)) words[slot >> 5] |= 1u << (slot & 31);
    }
    void Remove(int slot) {
        if (IsValidSlot(slot)) words[slot >> 5] &= ~(1u << (slot & 31));
    }
    void Set(int slot, bool member) {
        if (member) Add(slot);
        else Remove(slot);
    }
    void Clear() {
        for (std::uint32_t& w : words) w = 0;
    }
    void Fill() {
        for (std::uint32_t& w : words) w = ~0u;
    }
    // True when the two sets share a slot.
    bool Intersects(const SlotSet& other) const {
        for (int i = 0; i < 8; ++i)
            if (words[i] & other.words[i]) return true;
        return false;
    }
    // The number of slots the two sets share.
    int CountCommon(const SlotSet& other) const {
        int count = 0;
        for (int i = 0; i < 8; ++i) count += __builtin_popcount(words[i] & other.words[i]);
        return count;
    }
    bool IsEmpty() const {
        for (std::uint32_t w : words)
            if (w) return false;
        return true;
    }

    friend bool operator==(const SlotSet& a, const SlotSet& b) {
        for (int i = 0; i < 8; ++i)
            if (a.words[i] != b.words[i]) return false;
        return true;
    }
};

static_assert(sizeof(SlotSet) == 32);
static_assert(std::is_trivially_copyable_v<SlotSet>);

}  // namespace vt
