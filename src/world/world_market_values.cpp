// The world market's opening values for a new game: world prices from the margin over the full
// cost, and the default region's product prices from the base and full costs.
#include "regions/region.h"
#include "sim/world_market.h"
#include "world/world.h"

namespace vt {

void WorldMarket::InitDerivedValues() {
    Region* bank = TheWorld().defaultRegion;
    for (int p = 0; p < kProductsUsed; ++p) {
        WorldMarketProduct& product = products[p];
        product.worldPrice = product.wmmargin * product.wmfullcost;
        product.previousPrice = product.worldPrice;
        if (bank) {
            bank->productRecords[p].price = product.wmbasecost;
            bank->productRecords[p].unitCost = product.wmfullcost;
        }
    }
    worldIndex = 1.0f;
}

}  // namespace vt
