// Bonds and the cancelling of trade: a region issues a bond (command 0x1E) and repays one (0x1F),
// and ends the trade lines it pays to another region (0xBB). The daily trade-item pass pays and
// matures what these create.
#include <algorithm>
#include <bit>
#include <mutex>

#include "regions/budget.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/trade_item.h"
#include "regions/two_copy.h"
#include "screens/interface_state.h"
#include "sim/diplomacy.h"
#include "sim/game_start.h"
#include "sim/trade_items.h"
#include "world/game_date.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kNewsBondIssued = 323;
constexpr std::uint32_t kMonthsPerYear = 12;
// A bond's term reaches the interest rate's square root, the month arithmetic of its maturity and
// the byte of its years: a term outside these months is refused.
constexpr std::uint32_t kLongestBondTermMonths = 3071;

void RefreshLocalScreens(const Region& region) {
    if (std::int32_t(region.slotIndex) == TheWorld().simulation.localSlot) RequestScreenRefresh();
}

}  // namespace

TradeItem* NewBond(Region& region, std::uint32_t itemId, std::uint8_t scheduleDay, std::uint32_t maturityDate,
                   float amount, float rate, std::uint8_t termYears) {
    TradeItem* bond = NewRecord<TradeItem>();
    if (!bond) return nullptr;
    bond->kind = TradeItem::kBond;
    bond->serial = region.bondSerial++;
    bond->itemId = itemId;
    bond->itemFlags = TradeItem::bearsInterestFlag;
    bond->startDate = TheWorld().simulation.currentDate;
    bond->payerSlot = region.slotIndex;
    bond->payeeSlot = 0;
    bond->frequency = kMonthlySchedule;
    bond->scheduleDay = scheduleDay;
    bond->maturityDate = maturityDate;
    bond->amount = amount;
    bond->rate = rate;
    bond->termYears = termYears;
    return bond;
}

void TradeItem::Assign(const TradeItem& other) {
    const std::uint32_t table = tableWord;
    *this = other;
    tableWord = table;
}

// The bond's id is the command's sequence; an id that already names a line makes no second one.
void Region::IssueBond(bool confirmed, std::uint32_t bondId, std::uint32_t termMonths) {
    if (termMonths < 1 || termMonths > kLongestBondTermMonths) return;
    if (!confirmed) {
        CountPendingChange(*this);
        pendingState.SetStateFlags(kStateBondIssueRequest | kStateBondIssued);
        return;
    }
    World& world = TheWorld();
    if (!world.FindTradeItemById(bondId)) {
        GameDate date(world.simulation.currentDate);
        const std::uint8_t day = date.day;
        date.AddMonths(int(termMonths));
        const float amount = GetBondLimit(*this);
        const float rate = TheTradeItemServices().GetBondInterestRate(*this, std::int32_t(termMonths));
        const auto years = std::uint8_t(termMonths / kMonthsPerYear);
        if (TradeItem* bond = NewBond(*this, bondId, day, date.dayNumber, amount, rate, years)) {
            {
                std::lock_guard lock(world.Lock(WorldLock::TradeItems));
                world.tradeItems.PushBack(bond);
            }
            treasury += amount;
            loanDebt += amount;
            creditrating *= 0.99f;
            TheNewsServices().PostAlikeToAll(*this, kNewsBondIssued, years, slotIndex, std::bit_cast<std::uint32_t>(amount));
        }
    }
    RefreshLocalScreens(*this);
    pendingState.ClearStateFlags(kStateBondIssueRequest);
    confirmedState.SetStateFlags(kStateBondIssued);
    CountConfirmedChangeAndRefresh(*this);
}

void Region::RepayBond(bool confirmed, std::uint32_t bondId) {
    if (!confirmed) {
        CountPendingChange(*this);
        pendingState.SetStateFlags(kStateBondRepayRequest);
        return;
    }
    TradeItem* bond = TheWorld().FindTradeItemById(bondId);
    if (bond && bond->kind == TradeItem::kBond && bond->amount > 0.0f && treasury >= bond->amount) {
        treasury -= bond->amount;
        loanDebt = std::max(0.0f, loanDebt - bond->amount);
        if (creditrating < 1.5f) creditrating *= 1.01f;
        bond->amount = 0.0f;
        bond->kind = TradeItem::kDead;
    }
    RefreshLocalScreens(*this);
    pendingState.ClearStateFlags(kStateBondRepayRequest);
    CountConfirmedChangeAndRefresh(*this);
}

void CancelTradeItemsWithoutCount(Region& region, bool confirmed, std::uint8_t otherSlot) {
    if (!confirmed) return;
    World& world = TheWorld();
    std::lock_guard lock(world.Lock(WorldLock::TradeItems));
    for (TradeItem* item : world.tradeItems)
        if (item->kind != TradeItem::kDead && item->payerSlot == region.slotIndex && item->payeeSlot == otherSlot)
            item->kind = TradeItem::kDead;
}

// Ends the lines this region pays to the other; those the other pays to it stay. A slot that
// names no region in play does nothing else (a defunct region's lines may still be ended).
void Region::CancelTradeItemsWith(bool confirmed, std::uint32_t otherSlot, std::uint32_t, std::uint32_t) {
    if (!confirmed) CountPendingChange(*this);
    if (RegionInPlayAt(otherSlot)) CancelTradeItemsWithoutCount(*this, confirmed, std::uint8_t(otherSlot));
    if (confirmed) CountConfirmedChangeAndRefresh(*this);
}

}  // namespace vt
