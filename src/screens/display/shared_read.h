// Whole loads of record fields that the simulation thread writes while the window thread refreshes
// the screens (cabinet seats, counters, relation figures, offer halves): a display code that
// reads such a field outside the simulation-step lock reads it through SharedRead, never as a
// plain load.
#pragma once

#include <atomic>
#include <type_traits>

namespace vt {

template <class T>
T SharedRead(const T& field) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8, "one whole word");
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

}  // namespace vt
