/*
 * Serves requests of 2 MiB and more from huge-page-aligned blocks and smaller ones from the
 * ordinary heap, and can fault in a range's whole pages ahead of a writing pass.
 */
#include "platform/large_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vt {

namespace {

constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;
constexpr std::uintptr_t kPageBytes = 4096;

}  // namespace

void* AllocateLargeBlock(std::size_t bytes, bool zeroed) {
    if (bytes < kHugePageBytes) return zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    // A whole number of huge pages, as aligned_alloc expects a multiple of its alignment: 3 MiB
    // becomes 4 MiB.
    const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* block = std::aligned_alloc(kHugePageBytes, rounded);
    if (!block) return nullptr;
    // Only advice: where the kernel gives no huge pages the block works as it is.
    madvise(block, rounded, MADV_HUGEPAGE);
    // Cleared after the advice, so that pages first touched here can already be huge ones.
    if (zeroed) std::memset(block, 0, bytes);
    return block;
}

void PopulateForWriting(void* begin, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    // The start rounds up and the end down, leaving out partly covered pages: 100 to 9000 becomes
    // 4096 to 8192.
    const std::uintptr_t first = (start + kPageBytes - 1) & ~(kPageBytes - 1);
    const std::uintptr_t end = (start + bytes) & ~(kPageBytes - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}

}  // namespace vt
