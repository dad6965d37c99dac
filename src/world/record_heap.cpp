#include "world/record_heap.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
// A freed block is poisoned whole, so a block whose first byte is poisoned is freed again.
#define VT_FREED_ALREADY(p) __asan_address_is_poisoned(p)
#else
#define VT_POISON(p, n) ((void)(p), (void)(n))
#define VT_UNPOISON(p, n) ((void)(p), (void)(n))
#define VT_FREED_ALREADY(p) ((void)(p), false)
#endif

namespace vt {

char* g_recordHeapBase = nullptr;

namespace {

constexpr std::size_t kReserve = std::size_t{1} << 32;  // what a 32-bit offset can reach
constexpr std::size_t kGrain = 16;
constexpr std::size_t kSmallLimit = 64 * 1024;

std::size_t RoundUp(std::size_t size) { return (size + kGrain - 1) & ~(kGrain - 1); }

struct Heap {
    std::mutex lock;
    std::size_t top = kGrain;  // offset 0 is the null reference
    std::size_t inUse = 0;
    std::vector<std::vector<char*>> small = std::vector<std::vector<char*>>(kSmallLimit / kGrain + 1);
    std::map<std::size_t, std::vector<char*>> large;

    Heap() {
        void* p = mmap(nullptr, kReserve, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) {
            std::fprintf(stderr, "fatal: cannot reserve the record heap\n");
            std::abort();
        }
        g_recordHeapBase = static_cast<char*>(p);
        VT_POISON(g_recordHeapBase, kGrain);
    }

    std::vector<char*>& FreeList(std::size_t rounded) {
        return rounded <= kSmallLimit ? small[rounded / kGrain] : large[rounded];
    }
};

Heap& TheHeap() {
    static Heap* heap = new Heap;  // lives for the whole run; records may be freed at exit
    return *heap;
}

}  // namespace

void* RecordAlloc(std::size_t size) {
    Heap& heap = TheHeap();
    const std::size_t rounded = RoundUp(size == 0 ? 1 : size);
    char* block = nullptr;
    bool fresh = false;  // never handed out: still the zero pages the reservation mapped
    {
        std::lock_guard<std::mutex> guard(heap.lock);
        std::vector<char*>& list = heap.FreeList(rounded);
        if (!list.empty()) {
            block = list.back();
            list.pop_back();
        } else {
            fresh = true;
            if (heap.top + rounded > kReserve) {
                std::fprintf(stderr, "fatal: the record heap is full\n");
                std::abort();
            }
            block = g_recordHeapBase + heap.top;
            heap.top += rounded;
        }
        heap.inUse += rounded;
    }
    VT_UNPOISON(block, size);
    // Clearing fresh memory would only touch its pages early: a large load's records (about 10 MB
    // of regions and units in the full-size world) would be written twice.
    if (!fresh) std::memset(block, 0, size);
    if (rounded > size) VT_POISON(block + size, rounded - size);
    return block;
}

void RecordFree(void* block, std::size_t size) {
    if (!block) return;
    Heap& heap = TheHeap();
    const std::size_t rounded = RoundUp(size == 0 ? 1 : size);
    // Freed twice, the block would sit twice on its free list and be handed to two records.
    if (VT_FREED_ALREADY(block)) {
        std::fprintf(stderr, "fatal: a record freed twice\n");
        std::abort();
    }
    VT_POISON(block, rounded);
    std::lock_guard<std::mutex> guard(heap.lock);
    heap.FreeList(rounded).push_back(static_cast<char*>(block));
    heap.inUse -= rounded;
}

std::uint32_t RecordOffset(const void* block) {
    if (!block) return 0;
    const char* p = static_cast<const char*>(block);
    if (!IsRecordAddress(p)) {
        std::fprintf(stderr, "fatal: a link to memory outside the record heap\n");
        std::abort();
    }
    return static_cast<std::uint32_t>(p - g_recordHeapBase);
}

bool IsRecordAddress(const void* block) {
    const char* p = static_cast<const char*>(block);
    return g_recordHeapBase && p > g_recordHeapBase && p < g_recordHeapBase + kReserve;
}

std::size_t RecordHeapBytesInUse() {
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.lock);
    return heap.inUse;
}

// A string block is a 4-byte size word followed by the text; the reference points at the text.
namespace {
constexpr std::size_t kStrHeader = sizeof(std::uint32_t);
}

StrRef StrDupN(const char* text, std::size_t n) {
    if (!text) return {};
    const std::size_t len = strnlen(text, n);
    const std::size_t total = kStrHeader + len + 1;
    char* block = static_cast<char*>(RecordAlloc(total));
    const std::uint32_t size32 = static_cast<std::uint32_t>(total);
    std::memcpy(block, &size32, sizeof size32);
    std::memcpy(block + kStrHeader, text, len);
    block[kStrHeader + len] = 0;
    return StrRef(block + kStrHeader);
}

StrRef StrAlloc(std::size_t capacity) {
    const std::size_t total = kStrHeader + capacity;
    char* block = static_cast<char*>(RecordAlloc(total));
    const std::uint32_t size32 = static_cast<std::uint32_t>(total);
    std::memcpy(block, &size32, sizeof size32);
    std::memset(block + kStrHeader, 0, capacity);
    return StrRef(block + kStrHeader);
}

StrRef StrDup(const char* text) { return StrDupN(text, std::size_t(-1)); }

void StrFree(StrRef& s) {
    if (!s) return;
    char* block = s.get() - kStrHeader;
    std::uint32_t size32;
    std::memcpy(&size32, block, sizeof size32);
    RecordFree(block, size32);
    s = StrRef();
}

const char* StrGet(StrRef s) { return s ? s.get() : ""; }

void StrSet(StrRef& s, const char* text) {
    StrRef fresh = StrDup(text);
    StrFree(s);
    s = fresh;
}

}  // namespace vt
