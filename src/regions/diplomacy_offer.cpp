#include "regions/diplomacy_offer.h"

#include <cstring>

#include "regions/trade_item.h"

namespace vt {

namespace {
constexpr std::int32_t kMinimumGrowth = 64;
}

void OfferArray::Grow() {
    std::int32_t wanted = count_ * 2;
    if (wanted < kMinimumGrowth) wanted = kMinimumGrowth;
    if (wanted <= capacity_) return;
    auto* block = static_cast<std::uint32_t*>(RecordAlloc(std::size_t(wanted) * elementSize_));
    if (count_ > 0) std::memcpy(block, data_.get(), std::size_t(count_) * elementSize_);
    RecordFree(data_.get(), std::size_t(capacity_) * elementSize_);
    data_ = block;
    capacity_ = wanted;
}

std::uint32_t OfferArray::Push(std::uint32_t value) {
    if (count_ == capacity_) Grow();
    data_.get()[count_++] = value;
    return value;
}

std::int32_t OfferArray::Find(std::uint32_t value) const {
    for (std::int32_t i = 0; i < count_; ++i)
        if (At(i) == value) return i + 1;
    return 0;
}

void OfferArray::Remove(std::uint32_t value) {
    if (std::int32_t pos = Find(value)) RemoveAt(pos - 1);
}

void OfferArray::RemoveAt(std::int32_t index) {
    if (index < 0 || index >= count_) return;
    --count_;
    std::uint32_t* data = data_.get();
    std::memmove(data + index, data + index + 1, std::size_t(count_ - index) * elementSize_);
}

void OfferArray::Release() {
    RecordFree(data_.get(), std::size_t(capacity_) * elementSize_);
    data_ = Ref<std::uint32_t>();
    capacity_ = 0;
    count_ = 0;
}

void OfferHalf::DeleteTradeItems() {
    for (std::int32_t i = 0; i < tradeItems.Count(); ++i)
        DeleteRecord(static_cast<TradeItem*>(RecordAddress(tradeItems.At(i))));
    tradeItems.Clear();
}

void OfferHalf::Clear() {
    std::memset(treaties, 0, sizeof treaties);
    hexListMask = 0;
    for (OfferArray& list : hexLists) list.Clear();
    DeleteTradeItems();
    units.Clear();
    quantities.Clear();
    techs.Clear();
    unitClasses.Clear();
    value = 0.0f;
    halfFlags = (halfFlags & ~clearedFlag) | emptyFlag;
}

void DiplomacyOffer::Clear() {
    offered.Clear();
    requested.Clear();
    StrFree(text);
    StrFree(message);
    // The text's size words describe the freed buffer; leaving them would invite a write into it.
    textCapacity = 0;
    textLength = 0;
    offerFlags &= ~incomingFlag;
    expiryDate = 0;
}

}  // namespace vt
