// The growing buffers of game images: the record sink the writer lays block content into, the
// string pool the writer appends texts, paths, class blocks and payloads to, and the reader's
// bounds-checked view of a pool read back. Every append is bounded: a buffer grows (keeping its
// content) or the append fails, and a failure sticks so that the writer can test once at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/record_heap.h"

namespace vt {

struct CompressionBuffers;

// Grows a malloc'd block so that it holds at least `needed` bytes, keeping its content; the
// capacity rises by at least `step`. False, with the block unchanged, when `needed` is above
// `limit` or no memory is left.
bool GrowBlock(void*& block, std::uint64_t& capacity, std::uint64_t needed, std::uint64_t step,
               std::uint64_t limit);
template <class T>
bool GrowBlock(T*& block, std::uint64_t& capacity, std::uint64_t needed, std::uint64_t step,
               std::uint64_t limit) {
    void* raw = block;
    const bool grown = GrowBlock(raw, capacity, needed, step, limit);
    block = static_cast<T*>(raw);
    return grown;
}

// Appends to a malloc'd block from `start` on, growing it up to `limit` bytes in all.
class ImageRecordSink {
public:
    ImageRecordSink(std::uint8_t*& block, std::uint64_t& capacity, std::uint64_t start, std::uint64_t limit)
        : block_(block), capacity_(capacity), start_(start), end_(start), limit_(limit), populated_(start) {}

    // `n` zero-filled bytes at the end; null once the sink has failed. The address holds only until
    // the next append (the block may move): keep offsets, not addresses, across appends.
    std::uint8_t* Append(std::uint64_t n);
    // The same bytes left as they are, for a caller that writes every one of them at once.
    std::uint8_t* AppendToOverwrite(std::uint64_t n);
    // The address of a byte already appended, by its offset from the start.
    std::uint8_t* At(std::uint64_t offset) const { return block_ + start_ + offset; }
    std::uint64_t Size() const { return end_ - start_; }
    bool Failed() const { return failed_; }

private:
    std::uint8_t*& block_;
    std::uint64_t& capacity_;
    std::uint64_t start_;
    std::uint64_t end_;
    std::uint64_t limit_;
    std::uint64_t populated_;  // the block's pages below this offset were given their memory
    bool failed_ = false;
};

// The string pool of an image being written, in CompressionBuffers::stringPool. Byte 0 is NUL (an
// offset of 0 means none); entries follow from offset 1 in the order they are added.
class ImagePoolWriter {
public:
    explicit ImagePoolWriter(CompressionBuffers& buffers);

    // The offset of a copy of the text (with its NUL); 0 for a null reference.
    std::uint32_t AddString(StrRef text);
    // The offset of a copy of `size` bytes; 0 for none.
    std::uint32_t AddBytes(const void* bytes, std::uint32_t size);

    std::uint32_t Position() const { return position_; }
    // The raw size the image stores: (position + 256) rounded down to a multiple of 256, the
    // bytes from the position up to it zeroed.
    std::uint32_t FinishRawSize();
    bool Failed() const { return failed_; }

private:
    std::uint32_t Add(const void* bytes, std::uint64_t size);

    CompressionBuffers& buffers_;
    std::uint32_t position_ = 1;
    bool failed_ = false;
};

// A pool read back from an image: `rawSize` bytes, every lookup checked against them.
class ImagePoolReader {
public:
    ImagePoolReader(const char* pool, std::uint32_t rawSize) : pool_(pool), size_(rawSize) {}

    // The text at `offset` and its length; null for 0, for an offset outside the pool and for a
    // text that no NUL inside the pool ends.
    const char* Text(std::uint32_t offset, std::size_t& length) const;
    // `size` bytes at `offset`; null for 0, for no bytes and for a range that leaves the pool.
    const std::uint8_t* Bytes(std::uint32_t offset, std::uint32_t size) const;

private:
    const char* pool_;
    std::uint32_t size_;
};

}  // namespace vt
