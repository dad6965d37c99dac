// What the diplomacy editor's actions share: the trade line composed for each side of an offer
// (World::scratchTradeItems), the unit quantity of each side (InterfaceState::offerQuantity), the
// numbers of payments a schedule proposes, and adding an item to a half the way every editor
// code does. Only sides 0 (what the local region gives) and 1 (what it asks for) have a line and
// a quantity; a screen or pop-up of any other mode edits neither. Window thread only.
#pragma once

#include <array>
#include <cstdint>

namespace vt {

struct ActionContext;
struct OfferHalf;
struct TradeItem;

// The payments a newly chosen schedule proposes (schedules 0..5; 0 is a single payment).
inline constexpr std::array<std::int32_t, 6> kTradeItemDefaultCounts = {1, 7, 30, 60, 90, 3};
// The days an offer stays valid, by DiplomacyOffer::expiryChoice.
inline constexpr std::array<std::int32_t, 3> kOfferValidityDays = {7, 15, 30};
// A number of payments or units typed or stepped: 1..999.
inline constexpr std::int32_t kMostPayments = 999;
inline constexpr std::int32_t kMostOfferUnits = 999;

// The composed line of side `side`, null for any other side.
TradeItem* ComposedOfferLine(std::int64_t side);
// The unit quantity of side `side`, null for any other side.
std::int32_t* OfferUnitQuantity(std::int64_t side);
// The count a schedule proposes; -1 for a schedule outside the table.
std::int32_t DefaultPaymentCount(std::int64_t schedule);
// n held within 1..`most`.
std::int32_t ClampCount(std::int64_t n, std::int32_t most);

// The half's value and list recomputed and the treaties other treaties imply removed.
void RecomputeOfferHalf(OfferHalf& half);
// OfferHalf::AddItem on `half` with the event's partner as the other slot, the screen mode as
// the giving side and a recompute; a unit goes with the side's quantity.
void AddOfferItem(const ActionContext& c, OfferHalf& half, std::int32_t kind, std::uint32_t value);
// Whether the event's screen edits an offer: an offer record and a side 0 or 1.
bool EditsOffer(const ActionContext& c);

}  // namespace vt
