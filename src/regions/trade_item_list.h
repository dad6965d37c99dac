// The list of what one region gives another, as the diplomacy screens show it: the treaties it
// holds with the other region (when asked) and the live trade lines it pays to it.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

struct TradeItem;

// The list box the rows go into (the screens' list box serves it).
class TradeItemListBox {
public:
    virtual ~TradeItemListBox() = default;
    // Remembers the selected row and the scroll position.
    virtual void SaveSelection() = 0;
    virtual void Clear() = 0;
    // `item` is the treaty type of a treaty row, the line's id for a trade row.
    virtual void AddTextRow(const std::string& text, std::uint32_t item, std::uint8_t rowKind) = 0;
    // Lays the list out, selects the remembered row again and tells the list's owner.
    virtual void RestoreSelection() = 0;
};

// Row kinds.
inline constexpr std::uint8_t kTreatyRow = 0;
inline constexpr std::uint8_t kMoneyLineRow = 1;
inline constexpr std::uint8_t kProductLineRow = 6;
// The other rows of an offer half's list (the item is the unit handle, the design index, the list
// number 1..4 or the tech index).
inline constexpr std::uint8_t kOfferUnitRow = 2;
inline constexpr std::uint8_t kOfferTerritoryRow = 3;
inline constexpr std::uint8_t kOfferTechRow = 4;
inline constexpr std::uint8_t kOfferDesignRow = 5;
inline constexpr std::uint8_t kOfferMissileRow = 7;

// A trade line as its row shows it: "3x monthly $ 1,000", or without a count for an open-ended or
// one-off line; a product line shows the product's words with the amount; arrears follow.
std::string TradeItemRowText(const TradeItem& item);
// The parts of it: the amount alone (money, or a quantity with the product's words from the list
// `productList`, "prodtabs" or "products", and "produnits"), and the line without its arrears.
std::string TradeLineAmount(const TradeItem& item, float value, const char* productList);
std::string TradeLineText(const TradeItem& item, const char* productList);

// Fills the list with the rows from the payer to the payee. The trade lines are read under the
// trade-item lock: saving a game may move dead lines out of the list meanwhile.
void FillTradeItemList(TradeItemListBox& list, std::uint8_t payerSlot, std::uint8_t payeeSlot, bool withTreaties);

}  // namespace vt
