// An offer between the players of two machines: the proposer's machine sends it, it arrives on
// the receiver's machine as an e-mail, the receiver accepts it, and both machines carry it out
// alike at the command's minute.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>

#include "networked_machines.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/news_services.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "screens/interface_state.h"
#include "sim/simulation_services.h"
#include "sim/system_message.h"
#include "world/record_heap.h"

namespace vt {
namespace {

using test::Machine;
using test::SchedulerOnlyServices;

constexpr int kMachines = 2;
constexpr std::uint32_t kNewsOffer = 400;
constexpr std::uint32_t kFriendship = 20;  // a treaty of no consequence beyond itself
constexpr std::uint32_t kToday = 2451600;

// The window thread's side of a running game: received news items are taken into the inbox.
class RunningGame final : public SystemMessageServices {
public:
    std::uint32_t InterfaceMode() override { return kGameUiRunning; }
};

class OfferMachinesTest : public test::NetworkedMachinesTest {
protected:
    void SetUp() override {
        for (int i = 0; i < kMachines; ++i) {
            AddMachine([](Machine& m) {
                m.AddHumanRegions(kMachines);
                m.AddRegion(0, kRegionComputer);  // the world organisation numbers the contracts
                m.simulation().minutesLeftInDay = kMinutesPerDay;
                m.simulation().currentDate = kToday;
                m.simulation().daysElapsed = 1;
                m.world().localRegion = &m.RegionAt(m.simulation().localSlot);
                for (std::uint8_t r = 1; r <= kMachines; ++r) m.RegionAt(r).treasury = 5000.0f;
                m.world().treatyTypes[kFriendship].name = StrDup("Friendship");
                NewsTemplate* offer = NewRecord<NewsTemplate>();
                offer->id = kNewsOffer;
                offer->flags = NewsTemplate::emailFlag;
                offer->category = 1;
                offer->title = StrDup("Offer");
                offer->shortFormat = StrDup("Offer from %s");
                offer->bodyFormats[0] = StrDup("Terms follow.");
                offer->paramKinds[0] = 1;
                offer->textAction = 20;
                m.world().newsTemplates[kNewsOffer] = offer;
            });
        }
    }

    // The attached text of the first offer e-mail in the region's inbox; empty when none came.
    static std::string OfferInInbox(World& world, std::uint8_t slot) {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
        for (const NewsItem* item : world.regionNews[slot])
            if (item->templateId == kNewsOffer && item->attachedText) return StrGet(item->attachedText);
        return {};
    }
};

TEST_F(OfferMachinesTest, AnOfferSentFromOneMachineIsCarriedOutAlikeOnBoth) {
    SchedulerOnlyServices services;
    ScopedSimulationServices useServices(services);
    RunningGame running;
    ScopedSystemMessageServices useRunning(running);

    // Region 1 offers 300 a month for three months and asks for a friendship treaty.
    M(0).Use();
    DiplomacyOffer& offer = M(0).world().offers[2];
    offer.Clear();
    offer.receiverSlot = 2;
    offer.proposerSlot = 1;
    offer.state = 3;
    offer.expiryDate = kToday + 30;
    TradeItem* line = NewRecord<TradeItem>();
    line->payment = 300.0f;
    line->frequency = 3;
    line->count = 3;
    offer.offered.tradeItems.Push(RecordOffset(line));
    offer.requested.treaties[kFriendship] = 1;
    offer.Send();
    offer.Clear();
    M(1).Use();
    EXPECT_TRUE(OfferInInbox(M(1).world(), 2).empty());

    std::string text;
    for (int round = 0; round < 50 && text.empty(); ++round) {
        for (int i = 0; i < kMachines; ++i) Step(i);
        network_.DeliverAll();
        M(1).Use();
        ProcessSystemMessageQueue();
        text = OfferInInbox(M(1).world(), 2);
    }
    ASSERT_FALSE(text.empty()) << "the offer never reached the receiver";
    EXPECT_EQ(text.rfind("DIPOFFER\n2, 1, 0, 3, ", 0), 0u) << text;

    // Region 2 accepts on its own machine.
    M(1).Use();
    TheNewsServices().AcceptOffer(M(1).RegionAt(2), 1, text.c_str());
    const std::uint32_t due = M(1).simulation().minute + M(1).simulation().commandDelay;
    EXPECT_GT(RunComparingPast(due + 5), 5);

    for (int i = 0; i < kMachines; ++i) {
        SCOPED_TRACE(testing::Message() << "machine " << i);
        M(i).Use();
        World& world = M(i).world();
        EXPECT_EQ(M(i).RegionAt(1).treasury, 4700.0f);
        EXPECT_EQ(M(i).RegionAt(2).treasury, 5300.0f);
        EXPECT_TRUE(M(i).RegionAt(2).confirmedState.treatySets[kFriendship].Has(1));
        ASSERT_EQ(world.tradeItems.Count(), 1);
        const TradeItem& contract = *world.tradeItems.Head();
        EXPECT_EQ(contract.payerSlot, 1);
        EXPECT_EQ(contract.payeeSlot, 2);
        EXPECT_EQ(contract.count, 2);
        EXPECT_EQ(contract.itemId, 0x800001u);
    }
}

}  // namespace
}  // namespace vt
