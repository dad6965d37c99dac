/*
 * Checks that deriving a new game's market values sets the current and previous price of each
 * product in use to full cost times margin, and gives the default region's records the base cost
 * as price and the full cost as unit cost. The market belongs to a world that has been made
 * current and reset first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "regions/region.h"
#include "sim/world_market.h"
#include "world/world.h"

namespace vt {
namespace {

TEST(WorldMarketValuesTest, NewGamePricesComeFromTheMarketData) {
    auto world = std::make_unique<World>();
    SetCurrentWorld(world.get());
    world->Reset();
    WorldMarket& market = *world->worldMarket;
    for (int p = 0; p < kWorldMarketProducts; ++p) {
        market.products[p].wmbasecost = 10.0f + float(p);
        market.products[p].wmfullcost = 4.0f + float(p);
        market.products[p].wmmargin = 1.5f;
        // A price of -1 marks an entry the call has not touched, which is how entry 11 is checked
        // below.
        market.products[p].worldPrice = -1.0f;
        market.products[p].previousPrice = -1.0f;
    }
    market.worldIndex = 0.03f;

    market.InitDerivedValues();

    for (int p = 0; p < kProductsUsed; ++p) {
        SCOPED_TRACE(p);
        // For p = 2 the full cost is 6, so both market prices are 9, while the region's price is
        // the base cost of 12.
        const float full = 4.0f + float(p);
        EXPECT_EQ(market.products[p].worldPrice, 1.5f * full);
        EXPECT_EQ(market.products[p].previousPrice, 1.5f * full);
        EXPECT_EQ(world->defaultRegion->productRecords[p].price, 10.0f + float(p));
        EXPECT_EQ(world->defaultRegion->productRecords[p].unitCost, full);
    }
    // The twelfth entry is not a product the market trades.
    EXPECT_EQ(market.products[11].worldPrice, -1.0f);
    EXPECT_EQ(world->defaultRegion->productRecords[11].price, 0.0f);
    EXPECT_EQ(market.worldIndex, 1.0f);

    world.reset();
    SetCurrentWorld(nullptr);
}

}  // namespace
}  // namespace vt
