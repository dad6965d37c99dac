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

// Asks the kernel to give the whole pages of [begin, begin + bytes) their memory now, in one call,
// ahead of a pass that writes them in order: a fault per page costs far more than the call. The
// content stays as it is; where the kernel cannot, the pages fault in as they are written.
void PopulateForWriting(void* begin, std::size_t bytes);

}  // namespace vt
