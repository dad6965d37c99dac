// Large arrays that passes sweep or hop across (the map's per-hex arrays, the file buffers of maps
// and saved games): placed on huge-page boundaries and offered to the kernel for huge pages, so
// that touching one for the first time takes a page fault per 2 MiB rather than per 4 KiB, and a
// pass that hops across the map misses the address cache far less often.
#pragma once

#include <cstddef>

namespace vt {

// `bytes` bytes, zeroed when asked; null when there is no memory. Blocks under a huge page are
// ordinary heap blocks. Released with std::free.
void* AllocateLargeBlock(std::size_t bytes, bool zeroed);

}  // namespace vt
