// The strategy planners' tests: the AI world of ai_fixture.h with the offers, news and commands of
// a pass recorded, the command handlers of war and surrender quiet, and the tick clock fixed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/ai_activity.h"
#include "ai/strategy_pass.h"
#include "ai_fixture.h"
#include "platform/tick_clock.h"
#include "regions/diplomacy_offer.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/trade_items.h"
#include "support/area_news.h"
#include "world/record_heap.h"

namespace vt::test {

// One offer as ProposeOffer handed it on: who to whom, the first treaty of each half and the
// money of each half (totals over the periods).
struct SentStrategyOffer {
    int proposer;
    int receiver;
    int offeredTreaty;
    int requestedTreaty;
    float moneyOffered;
    float moneyAsked;
    int templateId;
    int firstParam;
};

class OfferRecorder : public TradeItemServices {
public:
    void SendOffer(Region& proposer, Region& receiver, DiplomacyOffer& offer, std::int32_t, std::int32_t templateId,
                   std::int32_t firstParam, bool) override {
        sent.push_back({proposer.slotIndex, receiver.slotIndex, FirstTreaty(offer.offered), FirstTreaty(offer.requested),
                        Money(offer.offered), Money(offer.requested), templateId, firstParam});
    }
    std::vector<SentStrategyOffer> sent;

private:
    static int FirstTreaty(const OfferHalf& half) {
        for (int t = 1; t < kOfferTreatySlots; ++t)
            if (half.treaties[t]) return t;
        return 0;
    }
    static float Money(const OfferHalf& half) {
        float total = 0.0f;
        for (int i = 0; i < half.tradeItems.Count(); ++i) {
            const auto* line = static_cast<const TradeItem*>(RecordAddress(half.tradeItems.At(i)));
            if (!(line->itemFlags & TradeItem::productLineFlag)) total += line->payment * float(line->count);
        }
        return total;
    }
};

// Items made without the news filters (the break-up notice) beside the other news.
class StrategyNews : public NewsLineRecorder {
public:
    void CreateNewsItem(Region& recipient, std::uint32_t, std::uint32_t templateId, std::uint32_t sender, const char*,
                        std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint32_t,
                        std::uint8_t, std::uint32_t) override {
        lines.push_back({recipient.slotIndex, int(sender), templateId, p1, p2, p3, p4});
    }
};

// War, surrender and treaty cancellations leave the relation sets alone: the tests read the
// commands that were posted.
class StrategyCommands : public QuietCommands {
public:
    void DeclareWar(Region&, bool, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void SurrenderTo(Region&, bool, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t) override {}
    void CancelTreaty(Region&, bool, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void MobilizeForWar(Region&, bool, std::uint32_t) override {}
};

struct PostedCommand {
    std::uint32_t code;
    int slot;
    std::uint32_t a0, a1, a2;
};

class StrategyTest : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        clock_ = std::make_unique<ScopedTickClockOverride>(tick);
        offers_ = std::make_unique<ScopedTradeItemServices>(offers);
        news_ = std::make_unique<ScopedNewsServices>(newsLines);
        commands_ = std::make_unique<ScopedCommandServices>(strategyCommands);
        savedCheats_ = TheOptions().cheatFlags;
        TheOptions().cheatFlags = 0;
        std::fill_n(world().gameSetup.effectiveDifficulty, 3, std::uint8_t{0});
        for (int slot = 1; slot <= 3; ++slot) {
            Region& r = R(slot);
            r.civapproval = 0.5f;
            r.milapproval = 0.5f;
            r.hexCount = 10;
            r.wealthFactor = 1.0f;
            world().activeRegions.Add(slot);
        }
    }
    void TearDown() override {
        TheOptions().cheatFlags = savedCheats_;
        commands_.reset();
        news_.reset();
        offers_.reset();
        clock_.reset();
        AiTest::TearDown();
    }

    Region& R(int slot) { return *world().RegionAtSlot(slot); }

    // A pass of region `slot` whose draw R is `r` (R2 as the clock gives it).
    StrategyPass Pass(int slot, std::uint32_t r) {
        StrategyPass pass(world(), R(slot));
        pass.r = r;
        return pass;
    }
    // Partner `slot` of the pass's region, as the walk makes it.
    StrategyPartner Partner(const StrategyPass& pass, int slot, int relationClass) {
        StrategyPartner p{R(slot)};
        p.slot = std::uint8_t(slot);
        p.computer = !R(slot).IsHuman();
        p.ownColony = R(slot).IsColonyOf(pass.region);
        p.bias = StrategyBias(pass, R(slot));
        p.relationClass = relationClass;
        p.rel = pass.region.relation[slot];
        return p;
    }

    std::vector<PostedCommand> Posted(std::uint32_t code = 0) {
        std::vector<PostedCommand> out;
        for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
            const GameCommand& c = *n->command;
            if (code == 0 || c.code == code) out.push_back({c.code, c.regionSlot, c.args[0], c.args[1], c.args[2]});
        }
        return out;
    }
    std::vector<std::uint32_t> PostedCodes() {
        std::vector<std::uint32_t> codes;
        for (const PostedCommand& c : Posted()) codes.push_back(c.code);
        return codes;
    }
    void ClearCommands() { ClearCommandList(world().commandQueue); }

    FakeTickClock tick{0};
    OfferRecorder offers;
    StrategyNews newsLines;
    StrategyCommands strategyCommands;

private:
    std::unique_ptr<ScopedTickClockOverride> clock_;
    std::unique_ptr<ScopedTradeItemServices> offers_;
    std::unique_ptr<ScopedNewsServices> news_;
    std::unique_ptr<ScopedCommandServices> commands_;
    std::uint32_t savedCheats_ = 0;
};

}  // namespace vt::test
