// The land panel's estimate of what a hex yields of a product: its town and natural output, its
// facilities up to what the hex holds, its owner's figures, and the local economy's limit.
#include <gtest/gtest.h>

#include <cmath>

#include "regions/budget.h"
#include "regions/region.h"
#include "screens/hex_production.h"
#include "sim/world_market.h"
#include "support/finish_load_support.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {
namespace {

using F2 = UnitClass::ClassFlag2;

constexpr int kMine = 30;      // extracts 4 of product 2
constexpr int kDeepMine = 31;  // extracts 3, by its owner's tech effect 5
constexpr int kWorks = 32;     // makes 2 on its own, whatever the hex holds
constexpr int kProduct = 2;

class HexProductionTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        owner_ = AddRegion(101, 1, "Own");
        MakeMap(4, 2);
        world().simulation.localSlot = 1;
        Hex& hex = Site();
        hex.ownerSlot = hex.claimSlot = 1;
        hex.spreadLevel = 30;  // output factor 30 x 0.0026666666 + 0.6666666
        hex.hexFlags |= Hex::kUrban;
        hex.presenceBits |= Hex::kPresenceFacility;
        HexWord& word = world().hexPopulation[1 * 4 + 1];
        word.SetPopulation(1000);
        word.SetResourceLevel(kProduct, 1);

        WorldMarket& market = *world().worldMarket;
        market.hexresmults[1] = 0.5f;   // natural output at level 1
        market.hexresmults[5] = 10.0f;  // what facilities may extract at level 1
        market.products[kProduct].productFlags |= WorldMarketProduct::bwmterrain;
        market.products[kProduct].wmurbanproduction = 3.0f;
        market.products[kProduct].wmnodeproduction = 2.0f;
        for (float& e : world().techEffects[1]) e = 1.0f;
        world().techEffects[1][5] = 2.0f;
        world().techEffects[1][84 + kProduct] = 1.5f;
        world().techEffects[1][72 + kProduct] = 1.25f;
        owner_->civapproval = 0.64f;
        owner_->prodefficiency = 0.9f;
        owner_->baseProdEfficiency = 0.5f;
        owner_->techlevel = 20.0f;
        owner_->gdp = 1.0e9f;

        Producer(kMine, 4.0f, 0, 0);
        Producer(kDeepMine, 3.0f, 5, 0);
        Producer(kWorks, 2.0f, 200, F2::listed400);  // an effect beyond the 128 counts 1.0
        AddFacilityUnit(1, kMine, 1, 1, 0);
        AddFacilityUnit(2, kDeepMine, 1, 1, 1);
        AddFacilityUnit(3, kWorks, 1, 1, 2, 0.5f);
    }

    Hex& Site() { return HexAtXY(1, 1); }
    void Producer(int id, float output, std::uint8_t effect, std::uint32_t flags2) {
        UnitClass& c = AddFacilityClass(id);
        c.classFlags2 |= F2::outputFacility | flags2;
        c.outputEffect = effect;
        UnitOutputTable* table = NewRecord<UnitOutputTable>();
        table->values[kProduct] = output;
        c.outputTable = table;
    }
    // The owner's figures and the market's factor applied to the hex's output (town and facilities).
    float Scaled(float output) const {
        const float r = 1.5f * GovernmentFactor(0, kGovFactorProduction + kProduct);
        const float figures = 2.0f * 0.5f * r * 0.8f + 0.9f * r + 0.5f * r + 0.64f * 0.5f + 20.0f * 0.01f;
        return figures * 0.2f * 2.0f * 1.25f * output;
    }

    Region* owner_ = nullptr;
};

TEST_F(HexProductionTest, TheEstimateAddsTownNaturalAndFacilityOutput) {
    const float e = 30 * 0.0026666666f + 0.6666666f;
    // Town: 1,000 people x 0.00002 x 3; natural: 0.5 (enough people for all of it).
    const float town = (1000.0f * 0.00002f * 3.0f + 0.5f) * e;
    // Room to extract: 4 + 3 (below the cap of 10) + 0.5 natural + 0.5 x 2 made on its own = 8.5.
    // The mine takes 4, the deep mine 3 x 2 of the 4.5 left; the works adds its 2 whatever is left.
    const float facilities = (4.0f + 4.5f + 2.0f) * e;
    EXPECT_NEAR(ComputeHexProduction(Site(), 0, kProduct), Scaled(town + facilities), 1e-3f);

    // Without a level the hex's facilities give nothing; fewer people yield less of the land.
    Site().spreadLevel = 0;
    world().hexPopulation[5].SetPopulation(100);
    const float e0 = 0.6666666f;
    const float smallTown = (100.0f * 0.00002f * 3.0f + (100.0f * 0.0016f + 0.2f) * 0.5f) * e0;
    EXPECT_NEAR(ComputeHexProduction(Site(), 0, kProduct), Scaled(smallTown), 1e-4f);

    // Not a product, or a hex nobody holds: nothing.
    EXPECT_EQ(ComputeHexProduction(Site(), 0, 11), 0.0f);
    EXPECT_EQ(ComputeHexProduction(Site(), 0, -1), 0.0f);
    Site().ownerSlot = 0;
    world().regionsBySlot[0] = nullptr;
    EXPECT_EQ(ComputeHexProduction(Site(), 0, kProduct), 0.0f);
}

TEST_F(HexProductionTest, TheEstimateStaysWithinWhatTheLocalEconomyCouldPayFor) {
    const float unbounded = ComputeHexProduction(Site(), 0, kProduct);
    owner_->productRecords[kProduct].price = 100.0f;
    owner_->gdp = 50.0f * unbounded;
    EXPECT_NEAR(ComputeHexProduction(Site(), 0, kProduct), 0.5f * unbounded, 1e-3f * unbounded);
    owner_->gdp = 200.0f * unbounded;
    EXPECT_NEAR(ComputeHexProduction(Site(), 0, kProduct), unbounded, 1e-3f * unbounded);
}

}  // namespace
}  // namespace vt
