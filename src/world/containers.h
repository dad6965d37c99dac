// The game's two small containers: an intrusive doubly linked list of record-heap nodes and a
// growable array of 32-bit words. Sorted collections (the command queue, scenario events, pick
// lists) stay sorted because every insertion asks the node's own ordering.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "world/record_heap.h"

namespace vt {

// Base of every list element: {table word, next, previous}, 12 bytes, as records store it.
// Element types may hide LessThan and GetItem with their own; lists call them statically.
struct ListNode {
    std::uint32_t tableWord;  // kept 0; images store 0 here
    Ref<ListNode> next;
    Ref<ListNode> prev;

    // Base ordering compares the nodes' addresses.
    bool LessThan(const ListNode& other) const { return RecordOffset(this) < RecordOffset(&other); }
    // Base item: the node itself.
    std::uint32_t GetItem() const { return RecordOffset(this); }
};
static_assert(sizeof(ListNode) == 12);

// A node with a float key: ordering by key (false for equal keys and when either is NaN).
struct SortItem : ListNode {
    std::uint32_t item;
    float key;

    bool LessThan(const SortItem& other) const { return key < other.key; }
    std::uint32_t GetItem() const { return item; }
};
static_assert(sizeof(SortItem) == 20);

// {head, tail, count}, all zero when empty. The list owns its nodes, which live in the record heap.
// It has no destructor so that it can sit in records; owners clear it explicitly.
template <class T>
class IntrusiveList {
public:
    // Links are published with release stores and followed with acquire loads: some lists (the
    // World's units) are changed under their lock on one thread while another walks them without
    // it, and the walker must never follow a link to a node whose own links are not written yet.
    T* Head() const { return head_.LoadAcquire(); }
    T* Tail() const { return tail_.LoadAcquire(); }
    std::int32_t Count() const { return count_; }
    bool IsEmpty() const { return !head_; }

    // Element types may still be incomplete where a list is only declared.
    static T* Next(const T* node) {
        static_assert(std::is_base_of_v<ListNode, T>, "list elements derive from ListNode");
        return static_cast<T*>(node->next.LoadAcquire());
    }
    static T* Prev(const T* node) { return static_cast<T*>(node->prev.LoadAcquire()); }

    void PushBack(T* node) {
        T* tail = Tail();
        node->prev.StoreRelease(tail);
        node->next.StoreRelease(nullptr);
        if (tail) tail->next.StoreRelease(node);
        ++count_;
        tail_.StoreRelease(node);
        if (!head_) head_.StoreRelease(node);
    }

    void PushFront(T* node) {
        T* head = Head();
        node->prev.StoreRelease(nullptr);
        node->next.StoreRelease(head);
        if (head) head->prev.StoreRelease(node);
        else tail_.StoreRelease(node);
        head_.StoreRelease(node);
        ++count_;
    }

    // Walks from the tail to the first node the new one is not less than and links it behind:
    // equal keys keep insertion order, and nearly sorted input costs one comparison.
    void InsertSortedFromTail(T* node) {
        T* at = Tail();
        while (at && node->LessThan(*at)) at = Prev(at);
        InsertAfter(at, node);
    }

    // Links `node` directly after `at`, or at the head when `at` is null.
    void InsertAfter(T* at, T* node) {
        if (!at) {
            PushFront(node);
            return;
        }
        T* after = Next(at);
        node->prev.StoreRelease(at);
        node->next.StoreRelease(after);
        at->next.StoreRelease(node);
        if (after) after->prev.StoreRelease(node);
        else tail_.StoreRelease(node);
        ++count_;
    }

    // Unlinks a node of this list (links cleared); the node is not freed.
    void Unlink(T* node) {
        T* before = Prev(node);
        T* after = Next(node);
        if (before) before->next.StoreRelease(after);
        else head_.StoreRelease(after);
        if (after) after->prev.StoreRelease(before);
        else tail_.StoreRelease(before);
        node->next.StoreRelease(nullptr);
        node->prev.StoreRelease(nullptr);
        --count_;
    }

    T* FindItem(std::uint32_t value) const {
        for (T* n = Head(); n; n = Next(n))
            if (n->GetItem() == value) return n;
        return nullptr;
    }

    // Unlinks and frees the first node whose item is `value` (no element destructor).
    void RemoveItem(std::uint32_t value) {
        if (T* n = FindItem(value)) {
            Unlink(n);
            RecordFree(n, sizeof(T));
        }
    }

    // Clears a list of plain items: each node's block is freed without a destructor.
    void FreeAll() {
        ClearWith([](T* n) { RecordFree(n, sizeof(T)); });
    }

    // Clears a list whose elements own further blocks: each element's destructor runs.
    void DeleteAll() {
        ClearWith([](T* n) { DeleteRecord(n); });
    }

    // Clears with a release chosen by the list's owner.
    template <class Release>
    void ClearWith(Release release) {
        T* n = Head();
        head_ = nullptr;
        tail_ = nullptr;
        count_ = 0;
        while (n) {
            T* after = Next(n);
            release(n);
            n = after;
        }
    }

    // Replaces this list's nodes with copies of the source's sort items, in the source's order.
    template <class S = T>
    std::enable_if_t<std::is_same_v<S, SortItem>> CopySortItems(const IntrusiveList<SortItem>& source) {
        FreeAll();
        for (const SortItem* s = source.Head(); s; s = IntrusiveList<SortItem>::Next(s)) {
            SortItem* copy = NewRecord<SortItem>();
            copy->item = s->item;
            copy->key = s->key;
            PushBack(copy);
        }
    }

    // Cursor over the list; none (null) before the first step.
    class Iterator {
    public:
        explicit Iterator(IntrusiveList& list) : list_(&list) {}

        T* Current() const { return current_; }
        T* Next() { return current_ = current_ ? IntrusiveList::Next(current_) : list_->Head(); }
        T* Prev() { return current_ = current_ ? IntrusiveList::Prev(current_) : list_->Tail(); }
        T* Last() { return current_ = list_->Tail(); }

        std::uint32_t FirstItem() { return ItemOf(current_ = list_->Head()); }
        std::uint32_t NextItem() { return ItemOf(Next()); }
        std::uint32_t LastItem() { return ItemOf(Last()); }
        std::uint32_t PrevItem() { return ItemOf(Prev()); }

        // Unlinks the current node and steps back to its predecessor, so that a following Next
        // continues with the node after the unlinked one. Returns the unlinked node.
        T* Unlink() {
            T* node = current_;
            if (!node) return nullptr;
            current_ = IntrusiveList::Prev(node);
            list_->Unlink(node);
            return node;
        }
        // As Unlink, then the node is freed (no element destructor).
        void Erase() {
            if (T* node = Unlink()) RecordFree(node, sizeof(T));
        }

    private:
        static std::uint32_t ItemOf(const T* node) { return node ? node->GetItem() : 0; }
        IntrusiveList* list_;
        T* current_ = nullptr;
    };

    // Range-for support over the elements. The loop must not unlink the current element; use an
    // Iterator (or take the next link first) for walks that remove.
    class RangeIterator {
    public:
        explicit RangeIterator(T* n) : n_(n) {}
        T* operator*() const { return n_; }
        RangeIterator& operator++() {
            n_ = IntrusiveList::Next(n_);
            return *this;
        }
        bool operator!=(const RangeIterator& o) const { return n_ != o.n_; }

    private:
        T* n_;
    };
    RangeIterator begin() const { return RangeIterator(Head()); }
    RangeIterator end() const { return RangeIterator(nullptr); }

private:
    Ref<T> head_;
    Ref<T> tail_;
    std::int32_t count_ = 0;
};

// A growable array of 32-bit words; grows by doubling from 64 elements and never shrinks. The
// element size (4 everywhere but one array of 24-byte records) scales the byte counts of growth
// and of moves.
class PtrArray {
public:
    PtrArray() = default;
    explicit PtrArray(std::uint32_t elementSize) : elementSize_(elementSize) {}
    ~PtrArray();
    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;

    void SetElementSize(std::uint32_t size) { elementSize_ = size; }
    std::uint32_t ElementSize() const { return elementSize_; }
    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }
    bool IsEmpty() const { return count_ == 0; }

    // Appends one word; a full array first grows to twice its count, at least 64.
    std::uint32_t Push(std::uint32_t value);
    // Removes and returns the last word; 0 when the array is empty.
    std::uint32_t Pop();
    // The last word without removing it; 0 when the array is empty.
    std::uint32_t Back() const { return count_ == 0 ? 0 : At(count_ - 1); }
    // The array's data block (null until the first element).
    void* Data() const { return data_; }
    // Appends one element of ElementSize() bytes.
    void PushElement(const void* element);
    // First word of element i (0-based); the caller keeps i below Count().
    std::uint32_t At(std::int32_t i) const;
    void Set(std::int32_t i, std::uint32_t value);
    // Address of element i's bytes.
    void* ElementAt(std::int32_t i) const { return data_ + std::size_t(i) * elementSize_; }

    // 1-based position of the first element equal to value; 0 when absent.
    std::int32_t Find(std::uint32_t value) const;
    void Remove(std::uint32_t value);
    void RemoveAt(std::int32_t index);
    // Count 0; the block is kept for reuse.
    void Clear() { count_ = 0; }
    // Count 0 and the block released.
    void Release();

    class Iterator {
    public:
        explicit Iterator(const PtrArray& array) : array_(&array) {}
        // Null when the array is empty; else index 0 and its element.
        const std::uint32_t* First() {
            index_ = 0;
            return array_->count_ ? Element() : nullptr;
        }
        const std::uint32_t* Next() {
            ++index_;
            return index_ < array_->count_ ? Element() : nullptr;
        }
        std::int32_t Index() const { return index_; }

    private:
        const std::uint32_t* Element() const {
            return reinterpret_cast<const std::uint32_t*>(array_->ElementAt(index_));
        }
        const PtrArray* array_;
        std::int32_t index_ = 0;
    };

private:
    void Grow();

    std::uint32_t elementSize_ = 4;
    std::int32_t capacity_ = 0;
    unsigned char* data_ = nullptr;
    std::int32_t count_ = 0;
};

// A hex position {x, y}.
struct HexCoord {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    constexpr HexCoord() = default;
    constexpr HexCoord(std::uint16_t x_, std::uint16_t y_) : x(x_), y(y_) {}
    constexpr std::uint32_t Packed() const { return std::uint32_t(x) | (std::uint32_t(y) << 16); }
    static constexpr HexCoord FromPacked(std::uint32_t p) {
        return HexCoord(std::uint16_t(p & 0xFFFF), std::uint16_t(p >> 16));
    }
    friend constexpr bool operator==(HexCoord a, HexCoord b) { return a.x == b.x && a.y == b.y; }
};
static_assert(sizeof(HexCoord) == 4);

}  // namespace vt
