// Ostrel's proposal to the player in the demo: an exchange of embassies with 250 M from Ostrel,
// raised by a scenario event on the twentieth day. The player answers it from the inbox as the news
// panel's Accept does, and the offer is carried out at the command's minute. (The event once paid
// $1,000 instead, which a treasury of some 9,000 M does not even register: its float steps there
// are $1,024.)
#include <gtest/gtest.h>

#include "regions/news.h"
#include "regions/region.h"
#include "sim_runner.h"
#include "tools/demo_launch.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

constexpr std::uint32_t kOfferFromAbroad = 400;  // the scenario's proposal
constexpr std::int32_t kAccept = 12;
constexpr std::uint32_t kOstrelId = 104;

NewsItem* OfferInInbox(World& world, const Region& local) {
    for (NewsItem* item : world.regionNews[local.slotIndex])
        if (item->templateId == kOfferFromAbroad && !(item->newsFlags & NewsItem::removedFlag)) return item;
    return nullptr;
}

TEST(DemoOffer, AcceptingOstrelsProposalPaysThePlayerTheMoneyItOffers) {
    const DemoLaunch demo(VT_DATA_DIR, "Solvane", false, 20);
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    ASSERT_EQ(demo.daysStopped, 0);
    World& world = TheWorld();
    Region* local = world.localRegion;
    Region* ostrel = world.FindRegionById(kOstrelId);
    ASSERT_TRUE(local && ostrel);
    NewsItem* offer = OfferInInbox(world, *local);
    ASSERT_NE(offer, nullptr) << "the proposal has come by the twentieth day";
    EXPECT_EQ(offer->sender, ostrel->slotIndex);

    const float ours = local->treasury, theirs = ostrel->treasury;
    local->RunNewsItemAction(*offer, kAccept);
    ASSERT_EQ(RunWholeDays(1), 0);
    // A day's own income and spending move both treasuries too, by some 50 to 200 M: the 250 M
    // stands out of them.
    constexpr float kOffered = 2.5e8f;
    EXPECT_GT(local->treasury - ours, kOffered - 1.0e8f) << "ours " << ours << " -> " << local->treasury;
    EXPECT_LT(local->treasury - ours, kOffered) << "ours " << ours << " -> " << local->treasury;
    EXPECT_LT(ostrel->treasury - theirs, -kOffered + 1.5e8f) << "theirs " << theirs << " -> " << ostrel->treasury;
    EXPECT_TRUE(ostrel->confirmedState.treatySets[2].Has(local->slotIndex)) << "Ostrel keeps an embassy with us";
}

}  // namespace
}  // namespace vt::sim_tool
