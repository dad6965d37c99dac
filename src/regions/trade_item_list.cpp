/*
 * Builds the text rows for what one region gives another and puts them in a list box.
 * FillTradeItemList collects treaty rows, then live trade lines, in a local vector before it
 * touches the box. A trade row's text is TradeLineText plus any arrears, and both parts format
 * their figures through TradeLineAmount.
 */
#include "regions/trade_item_list.h"

#include <mutex>
#include <vector>

#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kArrearsWord = 5;  // localwords

// Falls back to "" because callers build std::string from the result, which must not be given
// null.
const char* Word(const char* list, int index) {
    const char* text = LocalizedText(list, index);
    return text ? text : "";
}


struct Row {
    std::string text;
    std::uint32_t item;
    std::uint8_t kind;
};

}  // namespace

std::string TradeLineAmount(const TradeItem& item, float value, const char* productList) {
    char money[kMoneyTextSize];
    if (item.itemFlags & TradeItem::productLineFlag)
        FormatMoney(money, false, 0, Word(productList, item.product), false, Word("produnits", item.product), true,
                    false, double(value));
    else
        FormatMoney(money, true, 0, nullptr, false, nullptr, false, false, double(value));
    return money;
}

// Frequency 0 drops the count prefix even when count is 3; with frequency 3 the same line starts
// "3x ", then word 3 of payfrequency.
std::string TradeLineText(const TradeItem& item, const char* productList) {
    const std::string frequency = Word("payfrequency", item.frequency);
    const std::string amount = TradeLineAmount(item, item.payment, productList);
    if (item.count == 0 || item.frequency == 0) return frequency + " " + amount;
    return std::to_string(item.count) + "x " + frequency + " " + amount;
}

std::string TradeItemRowText(const TradeItem& item) {
    std::string text = TradeLineText(item, "prodtabs");
    if (item.arrears != 0.0f)
        text += std::string(" ") + Word("localwords", kArrearsWord) + " " + TradeLineAmount(item, item.arrears, "prodtabs");
    return text;
}

// Treaties come from the payer's pending copy, so this machine's own choices show at once. Without
// a payer region the treaty rows are skipped, but trade lines still match by slot.
void FillTradeItemList(TradeItemListBox& list, std::uint8_t payerSlot, std::uint8_t payeeSlot, bool withTreaties) {
    World& world = TheWorld();
    std::vector<Row> rows;
    const Region* payer = world.RegionAtSlot(payerSlot);
    if (withTreaties && payer && world.treatyTypes) {
        for (int type = 1; type < kTreatyTypes; ++type) {
            const TreatyType& treaty = world.treatyTypes[type];
            if (treaty.IsDefined() && payer->pendingState.treatySets[type].Has(payeeSlot))
                rows.push_back({StrGet(treaty.name), std::uint32_t(type), kTreatyRow});
        }
    }
    {
        // Held only while rows are copied out, so the list box's virtual calls run without it.
        std::lock_guard lock(world.Lock(WorldLock::TradeItems));
        for (const TradeItem* item : world.tradeItems) {
            if (item->kind == TradeItem::kDead || item->payerSlot != payerSlot || item->payeeSlot != payeeSlot) continue;
            const bool product = (item->itemFlags & TradeItem::productLineFlag) != 0;
            rows.push_back({TradeItemRowText(*item), item->itemId, product ? kProductLineRow : kMoneyLineRow});
        }
    }
    // The selection must be saved before Clear drops the rows, and restored once the new ones are
    // in.
    list.SaveSelection();
    list.Clear();
    for (const Row& row : rows) list.AddTextRow(row.text, row.item, row.kind);
    list.RestoreSelection();
}

}  // namespace vt
