#include "platform/large_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace vt {

namespace {

constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

}  // namespace

void* AllocateLargeBlock(std::size_t bytes, bool zeroed) {
    if (bytes < kHugePageBytes) return zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* block = std::aligned_alloc(kHugePageBytes, rounded);
    if (!block) return nullptr;
    // Only advice: where the kernel gives no huge pages the block works as it is.
    madvise(block, rounded, MADV_HUGEPAGE);
    if (zeroed) std::memset(block, 0, bytes);
    return block;
}

}  // namespace vt
