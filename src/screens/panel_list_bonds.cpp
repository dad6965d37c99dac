// The bond list: the bonds a region issued, the newest first.
#include <mutex>

#include "gui/list_box.h"
#include "regions/trade_item.h"
#include "screens/bond_rows.h"
#include "screens/panel_list_frame.h"
#include "units/interface_handle.h"
#include "world/world.h"

namespace vt {

void InterfaceState::FillBondList(OBLISTBOX* list, std::int32_t region) {
    if (!list) return;
    // This list keeps no group counts.
    PanelListFill fill(*list, 0, false);
    World& world = TheWorld();
    {
        // The simulation thread issues, repays and prunes bonds under this lock.
        std::lock_guard lock(world.Lock(WorldLock::TradeItems));
        for (const TradeItem* item = world.tradeItems.Head(); item; item = IntrusiveList<TradeItem>::Next(item)) {
            // Written as "not at least 1", the amount test drops a NaN as well as a bond of 0.5.
            if (item->kind != TradeItem::kBond || item->payerSlot != region || !(item->amount >= 1.0f)) continue;
            const std::uint32_t word = InterfaceObjectWord(InterfaceHandleKind::kTradeItem, item);
            // The negated serial brings the newest to the top: serial 7 gets key -7, below the -3
            // of serial 3.
            fill.buckets().Insert(0, -float(std::int16_t(item->serial)), word);
        }
    }
    // The rows can be built after the lock is released, since the buckets were given only keys and
    // object words, no item pointers.
    fill.AddBucketRows(0, list->rowScreen, true);
    fill.Finish();
}

bool BondOfRow(std::int32_t id, TradeItem& out) {
    void* named = ResolveInterfaceObjectWord(InterfaceHandleKind::kTradeItem, std::uint32_t(id));
    if (!named) return false;
    World& world = TheWorld();
    std::lock_guard lock(world.Lock(WorldLock::TradeItems));
    for (const TradeItem* item = world.tradeItems.Head(); item; item = IntrusiveList<TradeItem>::Next(item)) {
        // The bond may have left the list since its row was built, so the resolved pointer is only
        // compared here, and the item is read and copied under the lock. When the answer is false,
        // `out` is left untouched.
        if (item != named) continue;
        if (item->kind != TradeItem::kBond && item->kind != 2) return false;
        out = *item;
        return true;
    }
    return false;
}

}  // namespace vt
