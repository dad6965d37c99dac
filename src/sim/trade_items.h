// The daily settlement of the world's trade items: recurring payments and deliveries between two
// regions, and bonds. Once a day the daily sequence walks World::tradeItems: interest accrues,
// installments that fall due are paid (a shortfall is carried as arrears), ended contracts are
// settled or turned into loans, ended bonds roll over, and a supplier whose goods contract ended
// may propose a new one.
#pragma once

#include <cstdint>

namespace vt {

struct DiplomacyOffer;
struct GameDate;
struct Region;
struct TradeItem;

// A new bond of the region, not yet in the list: interest-bearing, monthly, paid by the region to
// nobody, with the region's next bond serial and today as its start. Null when no record is left.
TradeItem* NewBond(Region& region, std::uint32_t itemId, std::uint8_t scheduleDay, std::uint32_t maturityDate,
                   float amount, float rate, std::uint8_t termYears);

// One pass over World::tradeItems for the current day (Simulation::currentDate). Called by the
// daily sequence only, after production and before the treasuries.
void RunDailyTradeItems();

// Products a trade item or an offer may carry: the eleven traded products 0..10. A goods item
// naming any other product (from a game image or an executed offer) is refused.
inline constexpr int kTradeProducts = 11;
inline bool IsTradeProduct(int product) { return product >= 0 && product < kTradeProducts; }

// Whether a payment of the item falls on the date, by its schedule kind (TradeItem::frequency):
// 0 and 1 every day, 2 one weekday, 3 one day of the month (the last day of a shorter month), 4 one
// day of the year (29 February counting only up to day 60). Other kinds never pay.
bool PaymentFallsOn(const TradeItem& item, const GameDate& date);

// The item's yearly interest rate: the rate itself when above 0, else the world prime rate plus
// its magnitude.
float EffectiveRate(const TradeItem& item, float primeRate);

struct OfferHalf;
// One money line (or, with `goods`, a line of the traded product) of an offer half: `total` over
// the installments (at least 1), paid every day when there are several. A goods line of a product
// that is not traded is left out with a log line; a total of 0 adds nothing.
void AddOfferTradeLine(OfferHalf& half, float total, std::int32_t installments, bool goods, std::int32_t product);

// A trade offer as the renewal of goods contracts proposes it: money and goods one way or the
// other, over `installments` payments. Passed to Region::ProposeOffer with news flag 1, template
// 400 and the proposer's slot as first news parameter; the offer is sent, never executed.
struct TradeOfferTerms {
    std::int32_t receiverSlot = 0;
    float proposerMoney = 0.0f;        // total money the proposer pays
    float receiverMoney = 0.0f;        // total money the receiver pays
    std::int32_t proposerProduct = 0;  // product the proposer delivers
    float proposerQuantity = 0.0f;
    std::int32_t installments = 1;
    std::int32_t receiverProduct = 0;  // product the receiver delivers
    float receiverQuantity = 0.0f;
};

// The services that the trade-item pass and Region::ProposeOffer call in other parts of the game. The game runs with the
// defaults, which call the real services by their own names; a test derives from the interface,
// overrides what it wants to see and installs it with ScopedTradeItemServices.
class TradeItemServices {
public:
    virtual ~TradeItemServices() = default;

    // The yearly rate of a new bond of the region for the term (regions/budget.h).
    virtual float GetBondInterestRate(const Region& region, std::int32_t termMonths);
    // Region::ProposeOffer on the proposer with the renewal's terms.
    virtual void ProposeTradeOffer(Region& proposer, const TradeOfferTerms& terms);
    // Hands a built offer on: its text goes to the receiver as a news item of the template
    // (Region::CreateNewsItem), or the receiver executes it at once (Region::ExecuteOffer). The
    // offer is freed after the call.
    virtual void SendOffer(Region& proposer, Region& receiver, DiplomacyOffer& offer, std::int32_t newsFlag,
                           std::int32_t templateId, std::int32_t firstParam, bool executeNow);
};

// The table in use: the defaults unless a ScopedTradeItemServices is alive.
TradeItemServices& TheTradeItemServices();

class ScopedTradeItemServices {
public:
    explicit ScopedTradeItemServices(TradeItemServices& services);
    ~ScopedTradeItemServices();
    ScopedTradeItemServices(const ScopedTradeItemServices&) = delete;
    ScopedTradeItemServices& operator=(const ScopedTradeItemServices&) = delete;

private:
    TradeItemServices* previous_;
};

}  // namespace vt
