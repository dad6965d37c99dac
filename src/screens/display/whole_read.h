// A field the simulation thread writes, read whole by the window thread's display codes without
// the simulation-step lock (a unit's figures and order copies, a region's figures).
#pragma once

#include <atomic>

namespace vt {

template <class T>
T ReadWhole(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

}  // namespace vt
