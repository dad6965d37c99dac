/*
 * Stores the array's elements as raw bytes in one malloc-style block, addressed through the
 * element size. Both push methods grow a full block before they write. Growing may move the block,
 * so addresses from Data or ElementAt hold only until the next push.
 */
#include "world/containers.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vt {

PtrArray::~PtrArray() { std::free(data_); }

void PtrArray::Release() {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    count_ = 0;
}

void PtrArray::Grow() {
    std::int32_t wanted = count_ * 2;
    if (wanted < 65) wanted = 64;
    if (wanted <= capacity_) return;
    // The result goes to a local first: when realloc fails, the old block is still owned by data_
    // and the destructor can free it.
    void* block = std::realloc(data_, std::size_t(elementSize_) * std::size_t(wanted));
    if (!block) throw std::bad_alloc();
    data_ = static_cast<unsigned char*>(block);
    capacity_ = wanted;
}

std::uint32_t PtrArray::Push(std::uint32_t value) {
    if (count_ == capacity_) Grow();
    std::memcpy(ElementAt(count_), &value, sizeof value);
    ++count_;
    return value;
}

std::uint32_t PtrArray::Pop() {
    if (count_ == 0) return 0;
    --count_;
    return At(count_);
}

void PtrArray::PushElement(const void* element) {
    if (count_ == capacity_) Grow();
    std::memcpy(ElementAt(count_), element, elementSize_);
    ++count_;
}

std::uint32_t PtrArray::At(std::int32_t i) const {
    std::uint32_t value;
    std::memcpy(&value, ElementAt(i), sizeof value);
    return value;
}

void PtrArray::Set(std::int32_t i, std::uint32_t value) { std::memcpy(ElementAt(i), &value, sizeof value); }

std::int32_t PtrArray::Find(std::uint32_t value) const {
    for (std::int32_t i = 0; i < count_; ++i)
        if (At(i) == value) return i + 1;
    return 0;
}

void PtrArray::Remove(std::uint32_t value) {
    if (std::int32_t pos = Find(value)) RemoveAt(pos - 1);
}

void PtrArray::RemoveAt(std::int32_t index) {
    if (index < 0 || index >= count_) return;
    // With the count lowered first, `count_ - index` is the number of elements behind the gap:
    // removing index 1 of 4 moves two.
    --count_;
    std::memmove(ElementAt(index), ElementAt(index + 1), std::size_t(count_ - index) * elementSize_);
}

}  // namespace vt
