/*
 * Grows malloc'd buffers for image writing and bounds-checks lookups into a pool read back. The
 * record sink and the pool writer both get memory through GrowBlock, working on the owner's
 * pointer and capacity by reference, so a grown buffer outlives the object that grew it and can be
 * used again. Once an append fails, the later ones fail too, so a writer may test Failed() after
 * its last append. FinishRawSize comes after the last pool entry, because it zeroes the bytes from
 * the current position on.
 */
#include "world/game_image_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/large_block.h"
#include "world/game_image.h"
#include "world/map_file.h"

namespace vt {

namespace {

constexpr std::uint64_t kPoolGrowth = 1000000;
// Room the pool keeps behind its last entry: the raw size rounds up into it.
constexpr std::uint64_t kPoolTail = 256;
constexpr std::uint64_t kSinkGrowth = 16 * 1024 * 1024;
constexpr std::uint64_t kPopulateStep = 2 * 1024 * 1024;

}  // namespace

bool GrowBlock(void*& block, std::uint64_t& capacity, std::uint64_t needed, std::uint64_t step,
               std::uint64_t limit) {
    if (block && needed <= capacity) return true;
    if (needed > limit) return false;
    // The step keeps small appends from reallocating each time: at a capacity of 1,000,000 with
    // 1,000,300 needed and a step of 1,000,000, the block grows to 2,000,000. Near the limit the
    // growth is cut to the limit.
    const std::uint64_t grown = std::min(limit, std::max(needed, capacity + step));
    void* moved = std::realloc(block, grown);
    if (!moved) return false;
    block = moved;
    capacity = grown;
    return true;
}

std::uint8_t* ImageRecordSink::AppendToOverwrite(std::uint64_t n) {
    if (failed_) return nullptr;
    const std::uint64_t end = end_ + n;
    // A sum below end_ means the 64-bit addition wrapped. Growing by half the capacity, once that
    // exceeds 16 MB, keeps the number of copies low for large blocks.
    if (end < end_ || !GrowBlock(block_, capacity_, end, std::max(kSinkGrowth, capacity_ / 2), limit_)) {
        failed_ = true;
        return nullptr;
    }
    if (end > populated_) {
        // The first save of a process writes its records into fresh pages, in order.
        const std::uint64_t upTo = std::min(capacity_, std::max(end, populated_ + kPopulateStep));
        PopulateForWriting(block_ + populated_, upTo - populated_);
        populated_ = upTo;
    }
    std::uint8_t* at = block_ + end_;
    end_ = end;
    return at;
}

std::uint8_t* ImageRecordSink::Append(std::uint64_t n) {
    std::uint8_t* at = AppendToOverwrite(n);
    if (at) std::memset(at, 0, n);
    return at;
}

ImagePoolWriter::ImagePoolWriter(CompressionBuffers& buffers) : buffers_(buffers) {
    if (!buffers_.EnsureStringPool()) {
        failed_ = true;
        return;
    }
    buffers_.stringPool[0] = 0;
}

std::uint32_t ImagePoolWriter::Add(const void* bytes, std::uint64_t size) {
    if (failed_) return 0;
    // Offsets are 32-bit words and the reader accepts no larger pool.
    const std::uint64_t needed = std::uint64_t(position_) + size + kPoolTail;
    if (!GrowBlock(buffers_.stringPool, buffers_.stringPoolCapacity, needed, std::max(size + kPoolTail, kPoolGrowth),
                   kMaxImagePoolBytes)) {
        failed_ = true;
        return 0;
    }
    const std::uint32_t offset = position_;
    std::memcpy(buffers_.stringPool + offset, bytes, size);
    position_ = std::uint32_t(position_ + size);
    return offset;
}

std::uint32_t ImagePoolWriter::AddString(StrRef text) {
    if (!text) return 0;
    const char* s = text.get();
    return Add(s, std::strlen(s) + 1);
}

std::uint32_t ImagePoolWriter::AddBytes(const void* bytes, std::uint32_t size) {
    if (!bytes || size == 0) return 0;
    return Add(bytes, size);
}

std::uint32_t ImagePoolWriter::FinishRawSize() {
    if (failed_) return 0;
    // At least one zero byte follows the last entry: position 1 gives 256, and position 256 gives
    // 512.
    const std::uint32_t rawSize = std::uint32_t((std::uint64_t(position_) + kPoolTail) & ~(kPoolTail - 1));
    if (!GrowBlock(buffers_.stringPool, buffers_.stringPoolCapacity, rawSize, kPoolGrowth, kMaxImagePoolBytes)) {
        failed_ = true;
        return 0;
    }
    std::memset(buffers_.stringPool + position_, 0, rawSize - position_);
    return rawSize;
}

const char* ImagePoolReader::Text(std::uint32_t offset, std::size_t& length) const {
    length = 0;
    if (offset == 0 || offset >= size_) return nullptr;
    const char* text = pool_ + offset;
    const void* nul = std::memchr(text, 0, size_ - offset);
    if (!nul) return nullptr;
    length = std::size_t(static_cast<const char*>(nul) - text);
    return text;
}

const std::uint8_t* ImagePoolReader::Bytes(std::uint32_t offset, std::uint32_t size) const {
    // The sum is taken in 64 bits, since a large offset plus size could wrap in 32 and pass the
    // test.
    if (offset == 0 || size == 0 || std::uint64_t(offset) + size > size_) return nullptr;
    return reinterpret_cast<const std::uint8_t*>(pool_ + offset);
}

}  // namespace vt
