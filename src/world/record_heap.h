// The record heap: every game record that another record links to (list nodes, units, news and
// trade items, strings held by records) lives in one reserved address range, so that a link can be
// a 32-bit offset into that range. Records keep the sizes and offsets of their file and wire forms,
// and a link resolves with one addition.
#pragma once

#include <atomic>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace vt {

// Allocates `size` bytes from the record heap, zero-filled, aligned to 16 bytes. Never returns null:
// running out of the reserved range is fatal (the game cannot continue without its records).
void* RecordAlloc(std::size_t size);
// Returns a block to the heap. `size` must be the size it was allocated with. Null is ignored.
void RecordFree(void* block, std::size_t size);

// Offset of a record-heap address (0 for null). Addresses outside the heap are a programming error.
std::uint32_t RecordOffset(const void* block);
// Address of a record-heap offset (null for 0). Links are followed on every list walk, so this is
// one addition.
extern char* g_recordHeapBase;
inline void* RecordAddress(std::uint32_t offset) { return offset ? g_recordHeapBase + offset : nullptr; }
// True when the address lies inside the record heap (for checks on offsets read from files or peers).
bool IsRecordAddress(const void* block);

// Bytes currently allocated (live blocks, rounded sizes); for leak checks in tests and benchmarks.
std::size_t RecordHeapBytesInUse();

// A typed 32-bit reference to a record in the record heap; 0 is null. Trivially copyable, so it can
// sit in records that are written as images.
template <class T>
class Ref {
public:
    constexpr Ref() = default;
    Ref(T* p) : offset_(RecordOffset(p)) {}  // NOLINT: implicit from a pointer like a raw link
    static Ref FromOffset(std::uint32_t offset) {
        Ref r;
        r.offset_ = offset;
        return r;
    }

    T* get() const { return static_cast<T*>(RecordAddress(offset_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return offset_ != 0; }
    std::uint32_t offset() const { return offset_; }

    // For links that other threads walk without the lock their writers hold: a link is published
    // with a release store after the record it names is complete, and followed with an acquire
    // load, so a walker never sees a half-written record.
    T* LoadAcquire() const {
        return static_cast<T*>(RecordAddress(
            std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(offset_)).load(std::memory_order_acquire)));
    }
    void StoreRelease(T* p) {
        std::atomic_ref<std::uint32_t>(offset_).store(RecordOffset(p), std::memory_order_release);
    }

    friend bool operator==(Ref a, Ref b) { return a.offset_ == b.offset_; }
    friend bool operator==(Ref a, std::nullptr_t) { return a.offset_ == 0; }

private:
    std::uint32_t offset_ = 0;
};

// Records are created zero-filled (the game's allocator cleared memory); constructors set only the
// fields that are not zero.
template <class T, class... Args>
T* NewRecord(Args&&... args) {
    void* block = RecordAlloc(sizeof(T));
    return ::new (block) T(std::forward<Args>(args)...);
}

template <class T>
void DeleteRecord(T* record) {
    if (!record) return;
    record->~T();
    RecordFree(record, sizeof(T));
}

// Strings owned by records: NUL-terminated copies in the record heap, referred to by a 32-bit
// offset. The block remembers its own size, so a string is freed by its reference alone.
using StrRef = Ref<char>;

StrRef StrDup(const char* text);                  // a copy; null gives a null reference
StrRef StrDupN(const char* text, std::size_t n);  // at most n characters
StrRef StrAlloc(std::size_t capacity);            // `capacity` zero bytes for a text to be written
void StrFree(StrRef& s);                          // frees and nulls the reference
const char* StrGet(StrRef s);                     // the text, or "" for a null reference
inline bool StrEmpty(StrRef s) { return !s || *s.get() == 0; }
// Replaces the string a reference holds (frees the old one).
void StrSet(StrRef& s, const char* text);

}  // namespace vt
