/*
 * Turns the raw entries of an offer half, which are record offsets, unit handles, table indices
 * and packed hexes, into objects that can be read. An entry that leads to nothing usable gives
 * null or 0, so callers must test the result. Nothing here changes the offer or the world.
 */
#include "regions/offer_items.h"

#include <mutex>

#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_handle.h"
#include "world/record_heap.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

const TradeItem* OfferTradeLine(const OfferHalf& half, std::int32_t i) {
    const std::uint32_t offset = half.tradeItems.At(i);
    return offset ? static_cast<const TradeItem*>(RecordAddress(offset)) : nullptr;
}

// A line with an id stands for a contract, so the world's current record is shown if it is found;
// otherwise the line's own contents are. The result is a copy with cleared links and stays valid
// after the lock is released.
TradeItem ShownTradeLine(const TradeItem& line, bool* live) {
    TradeItem shown{};
    const TradeItem* source = &line;
    if (line.itemId != 0) {
        World& world = TheWorld();
        // The lookup walks the world's lines: saving and the daily pass change them meanwhile.
        std::lock_guard lock(world.Lock(WorldLock::TradeItems));
        if (const TradeItem* found = world.FindTradeItemById(line.itemId)) {
            shown.Assign(*found);
            shown.prev = shown.next = {};
            if (live) *live = true;
            return shown;
        }
    }
    shown.Assign(*source);
    shown.prev = shown.next = {};
    if (live) *live = false;
    return shown;
}

Unit* OfferUnit(const OfferHalf& half, std::int32_t i) { return UnitHandle::FromValue(half.units.At(i)).get(); }

std::uint32_t OfferQuantity(const OfferHalf& half, std::int32_t i) {
    return i < half.quantities.Count() ? half.quantities.At(i) : 0;
}

const UnitClass* OfferUnitClass(std::int64_t index) {
    const World& world = TheWorld();
    // Index 0 means no design, and the index must lie within both the world's count and the
    // table's fixed size.
    if (!world.unitClasses || index <= 0 || index >= world.simulation.unitClassCount || index >= kUnitClassCount)
        return nullptr;
    const UnitClass& unitClass = world.unitClasses[index];
    return unitClass.InUse() ? &unitClass : nullptr;
}

const Tech* OfferTech(std::int64_t index) {
    const World& world = TheWorld();
    if (!world.techs || index <= 0 || index >= world.simulation.techCount || index >= kTechCount) return nullptr;
    const Tech& tech = world.techs[index];
    return tech.defined ? &tech : nullptr;
}

std::int32_t OfferHexCount(const OfferHalf& half, int k) {
    const OfferArray& list = half.hexLists[k];
    std::int32_t n = 0;
    while (n < list.Count() && list.At(n) != 0) ++n;
    // Counts up to the first 0: the entries 7, 9, 0, 4 give 2.
    return n;
}

}  // namespace vt
