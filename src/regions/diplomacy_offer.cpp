/*
 * Edits the two halves of a diplomacy offer and the 32-bit arrays that hold their items. AddItem
 * and RemoveItem turn one item of a kind into changes to a half's byte table, hex mask or arrays,
 * and call themselves to carry tech prerequisites or dependents along. Those nested calls pass
 * recalc as false, so the half is revalued at most once, by the outermost call. Trade lines are
 * records the half owns through stored offsets, while units, techs and designs are plain numbers
 * in the arrays. The treaty helpers at the end walk the parent links of the world's treaty types
 * to drop entries that an ancestor covers.
 */
#include "regions/diplomacy_offer.h"

#include <cstring>

#include "regions/region_state.h"
#include "regions/research.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/tech_effects.h"
#include "world/world.h"

namespace vt {

namespace {
constexpr std::int32_t kMinimumGrowth = 64;
}

// Push calls this when the array is full, so the new size follows the count: 0 gives 64, 64 gives
// 128. The elements move to a new block, so a pointer taken from data_ earlier is stale after a
// Push that grows.
void OfferArray::Grow() {
    std::int32_t wanted = count_ * 2;
    if (wanted < kMinimumGrowth) wanted = kMinimumGrowth;
    if (wanted <= capacity_) return;
    auto* block = static_cast<std::uint32_t*>(RecordAlloc(std::size_t(wanted) * elementSize_));
    // The copy must come before the free, because data_ still names the old block until it is
    // replaced below.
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

// Positions start at 1 so that the result doubles as a presence test. In {7, 9}, Find(9) gives 2,
// and callers pass 2 - 1 to RemoveAt.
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
    // With the count lowered first, count_ - index is the number of elements behind the gap:
    // removing index 1 of 5 moves 4 - 1 = 3 words, and removing the last moves none. Order is
    // kept, which the paired units and quantities rely on.
    --count_;
    std::uint32_t* data = data_.get();
    std::memmove(data + index, data + index + 1, std::size_t(count_ - index) * elementSize_);
}

void OfferArray::Release() {
    // The free needs the old capacity for the block's size, so the fields are reset afterwards.
    // With both at 0, a later Push allocates afresh.
    RecordFree(data_.get(), std::size_t(capacity_) * elementSize_);
    data_ = Ref<std::uint32_t>();
    capacity_ = 0;
    count_ = 0;
}

// The array holds record offsets, so each is turned back into an address before its record is
// deleted. The array is then emptied, so a second call, such as the destructor's after Clear,
// finds nothing to delete twice.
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

// The destructor runs this as well; the halves' own destructors then find no trade lines left and
// just release array storage.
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

// ---- Filling and emptying a half ----

namespace {

constexpr std::uint32_t kCancellationBase = 1000;  // a treaty value of 1000 + type cancels the type
constexpr std::int32_t kHexListCount = kOfferHexLists;
constexpr std::int32_t kFirstMoneyValue = kProductsUsed;  // trade-line values below it name a product

// A prerequisite the receiving region lacks: a defined tech it does not know.
bool ReceiverLacks(const World& world, std::int32_t prerequisite, std::uint8_t receiver) {
    // An index that names no defined tech gives null here and counts as not lacking, so it is
    // never added to an offer.
    const Tech* tech = DefinedTechAt(world, prerequisite);
    return tech && !TechKnownBySlot(*tech, receiver);
}

}  // namespace

void OfferHalf::AddItem(std::int32_t kind, std::uint32_t value, std::uint8_t otherSlot, bool otherGives, bool recalc,
                        std::uint32_t unitQuantity) {
    World& world = TheWorld();
    const auto local = static_cast<std::uint8_t>(world.simulation.localSlot);
    // The receiver is whichever side does not give the half; its known techs decide which
    // prerequisites have to come along.
    const std::uint8_t receiver = otherGives ? local : otherSlot;
    switch (kind) {
        case kItemTreaty: {
            // The remainder strips the cancellation offset: 5 stores 1 in entry 5, while 1005
            // stores 0x81 there. Values 0 and 1000 both give index 0 and are ignored.
            const std::uint32_t index = value % kCancellationBase;
            if (index >= 1 && index < std::uint32_t(kOfferTreatySlots))
                treaties[index] = value < kCancellationBase ? 1 : std::uint8_t(1 | kCancelTreaty);
            break;
        }
        case kItemTradeLine: {
            // The template is chosen by the giving side. One with an item id is refused if the
            // half already has a line for that item; one without needs a payment of at least 1,
            // and the negated test also turns away a NaN. Both refusals return at once, so no
            // recalculation follows.
            const TradeItem& model = world.scratchTradeItems[otherGives ? 1 : 0];
            if (model.itemId != 0) {
                for (std::int32_t i = 0; i < tradeItems.Count(); ++i)
                    if (static_cast<const TradeItem*>(RecordAddress(tradeItems.At(i)))->itemId == model.itemId) return;
            } else if (!(model.payment >= 1.0f)) {
                return;
            }
            // The half gets its own copy, so later changes to the template don't reach it. It is
            // tracked by its offset in tradeItems rather than by list links, which therefore start
            // out empty.
            TradeItem* line = NewRecord<TradeItem>();
            line->Assign(model);
            line->next = {};
            line->prev = {};
            if (line->itemId == 0) {
                if (value < std::uint32_t(kFirstMoneyValue)) {
                    line->product = std::uint8_t(value);
                    line->itemFlags |= TradeItem::productLineFlag;
                } else {
                    line->itemFlags &= ~TradeItem::productLineFlag;
                }
            }
            tradeItems.Push(RecordOffset(line));
            break;
        }
        case kItemTech:
            if (!techs.Contains(value)) {
                // The tech is stored before its prerequisites are followed, so a tech reached
                // twice, or a loop in the prerequisites, stops at the Contains test.
                techs.Push(value);
                if (const Tech* tech = DefinedTechAt(world, std::int32_t(value)))
                    for (const std::int16_t p : tech->prerequisites)
                        if (ReceiverLacks(world, p, receiver)) AddItem(kItemTech, std::uint32_t(p), otherSlot, otherGives, false);
            }
            break;
        case kItemUnitClass:
            if (!unitClasses.Contains(value)) {
                unitClasses.Push(value);
                if (const UnitClass* design = UnitClassAt(world, value))
                    for (const std::uint16_t p : design->prerequisites)
                        if (ReceiverLacks(world, p, receiver)) AddItem(kItemTech, p, otherSlot, otherGives, false);
            }
            break;
        case kItemUnit:
            // A unit and its quantity are pushed together to keep both arrays at matching
            // positions. Adding a unit again changes nothing, so the first quantity stands.
            if (!units.Contains(value)) {
                units.Push(value);
                quantities.Push(unitQuantity);
            }
            break;
        case kItemHexList:
            // List 3 sets bit 2, mask 0x4. This just marks the list as part of the half; its hexes
            // are not filled in here.
            if (value >= 1 && value <= std::uint32_t(kHexListCount)) hexListMask |= 1u << (value - 1);
            break;
        default:
            break;
    }
    if (recalc) {
        RecalcAndFillList(nullptr);
        RemoveImpliedTreaties(*this);
    }
}

void OfferHalf::RemoveItem(std::int32_t rowKind, std::uint32_t value, bool recalc) {
    World& world = TheWorld();
    switch (rowKind) {
        case kRowTreaty:
            // Here value is the plain type index, without the 1000 offset, and zeroing the entry
            // drops a cancellation as well as a grant.
            if (value < std::uint32_t(kOfferTreatySlots)) treaties[value] = 0;
            break;
        case kRowMoneyLine:
        case kRowProductLine:
            // Finding the offset in this half's array first ensures that a record is deleted only
            // if the half owns it.
            if (const std::int32_t pos = tradeItems.Find(value)) {
                tradeItems.RemoveAt(pos - 1);
                DeleteRecord(static_cast<TradeItem*>(RecordAddress(value)));
            }
            break;
        case kRowUnit:
        case kRowMissileUnit:
            if (const std::int32_t pos = units.Find(value)) {
                units.RemoveAt(pos - 1);
                quantities.RemoveAt(pos - 1);
            }
            break;
        case kRowHexList:
            if (value >= 1 && value <= std::uint32_t(kHexListCount)) {
                hexListMask &= ~(1u << (value - 1));
                hexLists[value - 1].Clear();
            }
            break;
        case kRowTech: {
            // This test ends the recursion: the scans below name each dependent in the tables, but
            // one that the half doesn't hold, or has already dropped, stops here.
            if (!techs.Contains(value)) break;
            // The tech goes before its dependents are visited, so a loop of prerequisites cannot
            // come back to it. If tech 20 needs 10 and a design needs 20, removing 10 drops 20 and
            // then the design. Prerequisites that the removed tech itself needed stay in the half.
            techs.Remove(value);
            const auto removed = std::int32_t(value);
            for (std::int32_t t = 1; t < world.simulation.techCount; ++t) {
                const Tech* tech = DefinedTechAt(world, t);
                if (tech && (tech->prerequisites[0] == removed || tech->prerequisites[1] == removed))
                    RemoveItem(kRowTech, std::uint32_t(t), false);
            }
            // There is no count to bound this scan; it ends at the first index for which
            // UnitClassAt returns null.
            for (std::uint32_t c = 1;; ++c) {
                const UnitClass* found = UnitClassAt(world, c);
                if (!found) break;
                const UnitClass& design = *found;
                if (IsValidDesign(design) &&
                    (design.prerequisites[0] == std::uint32_t(removed) || design.prerequisites[1] == std::uint32_t(removed)))
                    RemoveItem(kRowUnitClass, std::uint32_t(c), false);
            }
            break;
        }
        case kRowUnitClass:
            unitClasses.Remove(value);
            break;
        default:
            break;
    }
    if (recalc) RecalcAndFillList(nullptr);
}

bool HasTreatyOrAncestor(const std::uint8_t* treaties, std::int32_t index) {
    const TreatyType* types = TheWorld().treatyTypes;
    // A cycle in the data's parents would otherwise never end; no true chain is longer than the table.
    for (std::int32_t step = 0; step < kOfferTreatySlots; ++step) {
        // Parent 0 marks a type without a parent, so a walk that reaches the top ends here.
        if (index <= 0 || index >= kOfferTreatySlots) return false;
        if (treaties[index]) return true;
        if (!types) return false;
        index = types[index].parent;
    }
    return false;
}

// Says an entry is implied if its parent, or anything further up the chain, is set. With 5 under 3
// under 2 and entries 2 and 5 set, the parent 3 is clear but the walk from 2 succeeds, so 5 is
// cleared and 2 stays.
void RemoveImpliedTreaties(OfferHalf& half) {
    const TreatyType* types = TheWorld().treatyTypes;
    if (!types) return;
    for (std::int32_t i = 1; i < kOfferTreatySlots; ++i) {
        const std::int32_t parent = types[i].parent;
        if (!half.treaties[i] || parent <= 0 || parent >= kOfferTreatySlots) continue;
        const std::int32_t grandparent = types[parent].parent;
        if (half.treaties[parent] || (grandparent != 0 && HasTreatyOrAncestor(half.treaties, grandparent)))
            half.treaties[i] = 0;
    }
}

}  // namespace vt
