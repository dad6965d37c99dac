// The world market: world economy constants (sections WMDATA and WMPRODDATA) and the daily world
// totals. It is copied byte for byte into game images, so every field keeps its offset; the field
// names of the data-file keys are the keys themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vt {

inline constexpr int kWorldMarketProducts = 12;  // entries 0..10 are used
inline constexpr int kProduceFromCount = 12;

struct WorldMarketProduct {
    float wmbasecost;          // grows with inflation
    float wmfullcost;
    float wmnodeproduction;
    float wmurbanproduction;
    float wmprodperpersonmax;
    float wmprodperpersonmin;
    float producefrom[kProduceFromCount];  // input share of each product
    float wmmargin;
    float worldSupply;         // rebuilt daily
    float worldDemand;         // rebuilt daily
    float saleFillRatio;       // 0..1
    float purchaseFillRatio;   // 0..1
    float worldPrice;
    float previousPrice;
    float worldReserve;
    std::uint8_t reserved104[24];
    std::uint32_t productFlags;

    static constexpr std::uint32_t bwmterrain = 0x1;
};

static_assert(sizeof(WorldMarketProduct) == 132);
static_assert(offsetof(WorldMarketProduct, wmbasecost) == 0);
static_assert(offsetof(WorldMarketProduct, wmfullcost) == 4);
static_assert(offsetof(WorldMarketProduct, wmnodeproduction) == 8);
static_assert(offsetof(WorldMarketProduct, wmurbanproduction) == 12);
static_assert(offsetof(WorldMarketProduct, wmprodperpersonmax) == 16);
static_assert(offsetof(WorldMarketProduct, wmprodperpersonmin) == 20);
static_assert(offsetof(WorldMarketProduct, producefrom) == 24);
static_assert(offsetof(WorldMarketProduct, wmmargin) == 72);
static_assert(offsetof(WorldMarketProduct, worldSupply) == 76);
static_assert(offsetof(WorldMarketProduct, worldDemand) == 80);
static_assert(offsetof(WorldMarketProduct, saleFillRatio) == 84);
static_assert(offsetof(WorldMarketProduct, purchaseFillRatio) == 88);
static_assert(offsetof(WorldMarketProduct, worldPrice) == 92);
static_assert(offsetof(WorldMarketProduct, previousPrice) == 96);
static_assert(offsetof(WorldMarketProduct, worldReserve) == 100);
static_assert(offsetof(WorldMarketProduct, reserved104) == 104);
static_assert(offsetof(WorldMarketProduct, productFlags) == 128);

struct WorldMarket {
    float gdpcbase;            // × (1 + inflation / 365) daily
    float referenceGdpc;       // worldGdp / worldPopulation
    float wmrelrate;           // the world price index
    float primerate;
    WorldMarketProduct products[kWorldMarketProducts];
    float hexresmults[8];      // [0..3] natural output per resource level, [4..7] capacity
    float battstrdefault[22];  // by unit kind
    float socialdefaults[8];
    std::uint8_t reserved1752[784];
    float socadj;
    float worldIndex;          // world inflation, within -0.05..0.05 once the statistics ran
    float worldPopulation;
    float worldGdp;

    // Opening world prices and the default region's product prices, for a new game
    // (world/world_market_values.cpp).
    void InitDerivedValues();
};

static_assert(sizeof(WorldMarket) == 2552);
static_assert(std::is_trivially_copyable_v<WorldMarket>);
static_assert(offsetof(WorldMarket, gdpcbase) == 0);
static_assert(offsetof(WorldMarket, referenceGdpc) == 4);
static_assert(offsetof(WorldMarket, wmrelrate) == 8);
static_assert(offsetof(WorldMarket, primerate) == 12);
static_assert(offsetof(WorldMarket, products) == 16);
static_assert(offsetof(WorldMarket, products[1]) == 16 + 132);
static_assert(offsetof(WorldMarket, hexresmults) == 1600);
static_assert(offsetof(WorldMarket, battstrdefault) == 1632);
static_assert(offsetof(WorldMarket, socialdefaults) == 1720);
static_assert(offsetof(WorldMarket, reserved1752) == 1752);
static_assert(offsetof(WorldMarket, socadj) == 2536);
static_assert(offsetof(WorldMarket, worldIndex) == 2540);
static_assert(offsetof(WorldMarket, worldPopulation) == 2544);
static_assert(offsetof(WorldMarket, worldGdp) == 2548);

}  // namespace vt
