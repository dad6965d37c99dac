// Reading the items of an offer half: its trade lines (as the half holds them, or as the world's
// live contract of the same id now stands), its units with their quantities, and the bounds that
// make an index a tech or a design. The valuation and the offer texts share them.
#pragma once

#include <cstdint>

#include "regions/diplomacy_offer.h"
#include "regions/trade_item.h"

namespace vt {

struct Unit;
struct UnitClass;
struct Tech;

// Trade line i of the half (the caller keeps i below the count); null for an empty entry.
const TradeItem* OfferTradeLine(const OfferHalf& half, std::int32_t i);
// The line as it is shown and valued: a copy of the live contract with the line's id when the
// half's line names one and the world still holds it, else a copy of the half's line. Copies, so
// that the contract may end while the caller reads. `live` (may be null) tells which it was.
TradeItem ShownTradeLine(const TradeItem& line, bool* live = nullptr);
// Unit i of the half, null when the handle no longer resolves; its quantity (0 when missing).
Unit* OfferUnit(const OfferHalf& half, std::int32_t i);
std::uint32_t OfferQuantity(const OfferHalf& half, std::int32_t i);
// The design or tech of an index, null outside the table or for an unused row.
const UnitClass* OfferUnitClass(std::int64_t index);
const Tech* OfferTech(std::int64_t index);
// Entries of hex list k before its first 0 entry.
std::int32_t OfferHexCount(const OfferHalf& half, int k);

}  // namespace vt

namespace vt {

class TradeItemListBox;
// The rows of the offer screen's list for a half: treaties, lines, units, missiles, designs,
// territory and techs, each with its row kind and item (regions/offer_texts.cpp).
void FillOfferRows(const OfferHalf& half, TradeItemListBox& list);

}  // namespace vt
