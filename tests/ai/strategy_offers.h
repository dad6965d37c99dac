// The strategy fixture with what the tests of gifts, deals, sales and the colony's pass need: a
// pass whose draws the test sets, a partner as the walk makes it, and every offer handed to
// ProposeOffer recorded with its money, goods and units.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/strategy_pass.h"
#include "regions/diplomacy_offer.h"
#include "regions/trade_item.h"
#include "sim/trade_items.h"
#include "strategy_fixture.h"
#include "units/unit_handle.h"
#include "world/record_heap.h"

namespace vt::test {

// Turns each offer a planner sends into plain values that a test can compare, and supplies the
// fixture that collects them. RecordedOffers stands in for the trade services, and its SendOffer
// flattens both halves of the offer into a SentOffer appended to recorded.sent. StrategyOffersTest
// installs it over the recorder of StrategyTest, so tests built on it must read recorded and not
// offers. Its helpers build passes and partners with known draws and set up alliances and wars.
struct OfferLine {
    int product = -1;  // -1: money
    float total = 0.0f;
    int periods = 0;
};

struct SentOffer {
    int to = 0;
    int from = 0;
    int newsFlag = -1;
    int templateId = 0;
    int firstParam = 0;
    std::vector<OfferLine> offered;
    std::vector<OfferLine> asked;
    // Runs parallel to quantities; an id of 0 marks a handle that led to no unit.
    std::vector<std::uint32_t> units;       // unit ids
    std::vector<std::uint32_t> quantities;  // per unit
    bool afterSurrender = false;            // CMD_SURRENDER was already queued

    float MoneyOffered() const { return Money(offered); }
    float MoneyAsked() const { return Money(asked); }
    // Gives the first goods line of one side, or null if that side has none. The pointer leads
    // into this offer's own list, so clearing recorded.sent invalidates it.
    const OfferLine* Goods(bool offeredSide) const {
        for (const OfferLine& l : offeredSide ? offered : asked)
            if (l.product >= 0) return &l;
        return nullptr;
    }

private:
    static float Money(const std::vector<OfferLine>& lines) {
        float sum = 0.0f;
        for (const OfferLine& l : lines)
            if (l.product < 0) sum += l.total;
        return sum;
    }
};

class RecordedOffers : public TradeItemServices {
public:
    std::vector<SentOffer> sent;

    void SendOffer(Region& proposer, Region& receiver, DiplomacyOffer& offer, std::int32_t newsFlag,
                   std::int32_t templateId, std::int32_t firstParam, bool) override {
        SentOffer s;
        s.to = receiver.slotIndex;
        s.from = proposer.slotIndex;
        s.newsFlag = newsFlag;
        s.templateId = templateId;
        s.firstParam = firstParam;
        s.offered = Lines(offer.offered);
        s.asked = Lines(offer.requested);
        // Units and quantities are read by the same index, so the offer must hold a quantity for
        // each unit.
        for (int i = 0; i < offer.offered.units.Count(); ++i) {
            const Unit* u = UnitHandle::FromValue(offer.offered.units.At(i)).get();
            s.units.push_back(u ? u->unitId : 0);
            s.quantities.push_back(offer.offered.quantities.At(i));
        }
        // The queue is searched at the moment of sending, which ties the order of offers to that
        // of commands: a surrender queued later leaves the flag false.
        for (CommandNode* n = TheWorld().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n))
            if (n->command->code == CMD_SURRENDER) s.afterSurrender = true;
        sent.push_back(std::move(s));
    }

private:
    static std::vector<OfferLine> Lines(const OfferHalf& half) {
        std::vector<OfferLine> out;
        for (int i = 0; i < half.tradeItems.Count(); ++i) {
            const TradeItem& t = *static_cast<const TradeItem*>(RecordAddress(half.tradeItems.At(i)));
            const bool goods = t.itemFlags & TradeItem::productLineFlag;
            // The payment is per period, so 50 over 7 periods is recorded as a total of 350.
            out.push_back({goods ? int(t.product) : -1, t.payment * float(t.count), t.count});
        }
        return out;
    }
};

class StrategyOffersTest : public StrategyTest {
protected:
    void SetUp() override {
        // The base must come first, as it installs its own offer recorder, which this one then
        // replaces.
        StrategyTest::SetUp();
        recorded_ = std::make_unique<ScopedTradeItemServices>(recorded);
        world().simulation.daysElapsed = 100;
        world().simulation.currentDate = 2450000;  // a day of 1995
        for (int slot = 1; slot <= 3; ++slot) {
            Region& r = R(slot);
            // The deal tests' figures rest on these sums: 5 % of the spending is 50,000,000, so a
            // giver holding 40,000,000 gives nothing.
            r.treasury = 5000000000.0f;
            r.pendingState.budgetExpenses = 1000000000.0f;
            r.confirmedState.budgetExpenses = 1000000000.0f;
        }
    }
    void TearDown() override {
        // Taken off before the base removes its own recorder, the reverse of the order in SetUp.
        recorded_.reset();
        StrategyTest::TearDown();
    }

    // A pass of the region in `slot` with the draws and difficulty given.
    std::unique_ptr<StrategyPass> Pass(int slot, std::uint32_t r, std::uint32_t r2, int diff2 = 2, int diff0 = 2) {
        auto pass = std::make_unique<StrategyPass>(world(), R(slot));
        // Replaces the draws the constructor made from treasury, clock and date. The rm field is
        // not set here, so a test calling a single planner step sets it itself.
        pass->r = r;
        pass->r2 = r2;
        pass->diff0 = diff0;
        pass->diff2 = diff2;
        return pass;
    }

    // The partner in `slot` as the walk of region `from` finds it.
    StrategyPartner Partner(int slot, int from = 1) {
        // Alliance is tested first, so a slot in both sets counts as allied.
        const int relationClass = R(from).pendingState.alliedSet.Has(slot)  ? kPartnerAllied
                                  : R(from).pendingState.atWarSet.Has(slot) ? kPartnerAtWar
                                                                            : kPartnerNeutral;
        // Built against a temporary pass with the default difficulties, not against the test's own
        // pass.
        return StrategyTest::Partner(*Pass(from, 0, 0), slot, relationClass);
    }

    // Sets both sides and both state copies, since planners and tests read pending and confirmed
    // sets alike. An existing war is not removed.
    void Ally(int a, int b) {
        for (RegionState* s : {&R(a).pendingState, &R(a).confirmedState}) s->alliedSet.Set(b, true);
        for (RegionState* s : {&R(b).pendingState, &R(b).confirmedState}) s->alliedSet.Set(a, true);
    }
    void War(int a, int b) {
        for (RegionState* s : {&R(a).pendingState, &R(a).confirmedState}) s->atWarSet.Set(b, true);
        for (RegionState* s : {&R(b).pendingState, &R(b).confirmedState}) s->atWarSet.Set(a, true);
    }

    // Declared before recorded_ and so destroyed after it, which keeps the recorder alive while it
    // is installed.
    RecordedOffers recorded;

private:
    std::unique_ptr<ScopedTradeItemServices> recorded_;
};

}  // namespace vt::test
