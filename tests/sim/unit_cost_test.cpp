// The terms a unit's price and upkeep are made of: materials, money at the owner's prices with the
// design's age, the weighted cost and the day's upkeep.
#include "sim/unit_cost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "support/region_fixture.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_date.h"
#include "world/world.h"

namespace vt {
namespace {

// Checks the cost functions of a unit class against figures worked out by hand. The fixture builds
// a world dated 1 June 2030 with one region as owner and one unit class, and the tests change that
// class or the market and compare the results. The terms build on each other: the price factor
// multiplies the money and labour terms, material and money terms feed the weighted cost, and the
// upkeep takes that cost as an argument.
constexpr int kOwnerSlot = 3;

class UnitCostTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        GameDate date;
        date.year = 2030;
        date.month = 6;
        date.day = 1;
        // Derives dayNumber from the three fields above, so it must come after them and before
        // dayNumber is read.
        date.ComputeDayNumber();
        world_->simulation.currentDate = date.dayNumber;
        WorldMarket& market = *world_->worldMarket;
        market.wmrelrate = 2.0f;
        // The index is tank_.kind, so 4 is the default size used wherever a test passes a size of
        // 0.
        market.battstrdefault[1] = 4.0f;
        owner_ = PlaceRegion(*world_, kOwnerSlot);
        owner_->regionType = kRegionComputer;
        // Differs from the 2.0 that applies at world prices, so a result shows whose prices were
        // used.
        owner_->wealthFactor = 0.5f;
        tank_.kind = 1;
        tank_.introYear = 125;  // 2025: five years old
        tank_.baseCost = 10.0f;
        tank_.product6Cost = 1.0f;
        tank_.materialA = 2.0f;
        tank_.materialB = 3.0f;
    }
    void TearDown() override {
        // The world goes while it is still the current one; the pointer is cleared afterwards so
        // that it does not outlast it.
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    const WorldMarket* market() const { return world_->worldMarket; }

    // Declared first, so the mode is in force before the other members are built and until after
    // they are destroyed.
    ScopedGameFloatingPointMode fpMode_;
    std::unique_ptr<World> world_;
    Region* owner_ = nullptr;
    // GoogleTest builds a new fixture for each test, so a test may change this class without
    // restoring it.
    UnitClass tank_{};
};

TEST_F(UnitCostTest, MaterialTermsAreCostTimesSizeAndShipsTakeHalfTheirProduct10) {
    EXPECT_FLOAT_EQ(UnitMaterialTerm(tank_, 6, 0.0f, market()), 1.0f * 4.0f + 0.09f);  // the default size
    EXPECT_FLOAT_EQ(UnitMaterialTerm(tank_, 9, 2.0f, market()), 2.0f * 2.0f + 0.09f);
    EXPECT_FLOAT_EQ(UnitMaterialTerm(tank_, 10, 2.0f, market()), 3.0f * 2.0f + 0.09f);
    EXPECT_EQ(UnitMaterialTerm(tank_, 5, 2.0f, market()), 0.0f);
    // A cost of zero gives exactly 0: the fixed 0.09 is not added either.
    tank_.product6Cost = 0.0f;
    EXPECT_EQ(UnitMaterialTerm(tank_, 6, 2.0f, market()), 0.0f);

    struct Case {
        std::uint8_t category, kind;
        bool halved;
    } cases[] = {{2, 3, true}, {2, 8, false}, {3, 8, true}, {1, 3, false}};
    // The size is passed explicitly because the default size is set only for kind 1. The full term
    // is 3 x 2 + 0.09 = 6.09, the halved one 3.045.
    for (const Case& c : cases) {
        tank_.category = c.category;
        tank_.kind = c.kind;
        const float full = 3.0f * 2.0f + 0.09f;
        EXPECT_FLOAT_EQ(UnitMaterialTerm(tank_, 10, 2.0f, market()), c.halved ? full * 0.5f : full)
            << int(c.category) << "/" << int(c.kind);
    }
}

// The design's age counts from 1920 (1995 for facilities) and never below 0.
TEST_F(UnitCostTest, MoneyIsDearerWithTheDesignsAgeAndTheOwnersWealth) {
    // Years count from 1900 and each year of age adds a tenth. In 2030, 125 is five years old
    // (1.5), 131 would be negative and gives 1, and 0 gives 1 + 11 = 12, or 4.5 for a facility. At
    // world prices 2.0 stands in place of the owner's 0.5.
    struct Case {
        const char* name;
        std::uint8_t introYear;
        bool facility;
        std::uint32_t slot;
        float factor;
    } cases[] = {
        {"five years old", 125, false, kOwnerSlot, 0.5f * 1.5f * 2.0f},
        {"designed next year", 131, false, kOwnerSlot, 0.5f * 2.0f},
        {"old design counts from 1920", 0, false, kOwnerSlot, 0.5f * (1.0f + 0.1f * 110.0f) * 2.0f},
        {"old facility counts from 1995", 0, true, kOwnerSlot, 0.5f * (1.0f + 0.1f * 35.0f) * 2.0f},
        {"the world organisation pays world prices", 125, false, 0, 2.0f * 1.5f * 2.0f},
        {"an empty slot pays world prices", 125, false, 9, 2.0f * 1.5f * 2.0f},
    };
    for (const Case& c : cases) {
        tank_.introYear = c.introYear;
        tank_.classFlags = c.facility ? UnitClass::ClassFlag::facility : 0u;
        EXPECT_FLOAT_EQ(UnitPriceFactor(tank_, c.slot), c.factor) << c.name;
    }
    // The last row already leaves these values; setting them keeps the checks below independent of
    // the order of the table.
    tank_.classFlags = 0;
    tank_.introYear = 125;
    const float factor = 0.5f * 1.5f * 2.0f;
    // Size 0 means the default 4: 1.5 x 40.09 = 60.135. Size 1 below costs 1.5 x 10.09 x 2 =
    // 30.27, half the price for a quarter of the size.
    EXPECT_FLOAT_EQ(UnitMoneyTerm(tank_, 0.0f, kOwnerSlot), factor * (10.0f * 4.0f + 0.09f));
    // A unit below the default size pays more per unit of size.
    EXPECT_FLOAT_EQ(UnitMoneyTerm(tank_, 1.0f, kOwnerSlot), factor * (10.0f + 0.09f) * 2.0f);
    tank_.baseCost = 0.0f;
    EXPECT_EQ(UnitMoneyTerm(tank_, 1.0f, kOwnerSlot), 0.0f);
}

// A link's labour is the money cost + 0.09 scaled by the root of a default size above 1 (not by
// the size itself, as the money term is), at the owner's prices.
TEST_F(UnitCostTest, TheLinkLabourTermScalesByTheRootOfTheDefaultSize) {
    const float factor = 0.5f * 1.5f * 2.0f;
    EXPECT_FLOAT_EQ(UnitLinkLabourTerm(tank_, kOwnerSlot), factor * (10.0f + 0.09f) * 2.0f);
    // The root of 0.25 would halve the term; it stays at 1.5 x 10.09 = 15.135.
    world_->worldMarket->battstrdefault[1] = 0.25f;  // a default size below 1 adds no root
    EXPECT_FLOAT_EQ(UnitLinkLabourTerm(tank_, kOwnerSlot), factor * (10.0f + 0.09f));
    tank_.classFlags = UnitClass::ClassFlag::wholeUnits;
    EXPECT_FLOAT_EQ(UnitLinkLabourTerm(tank_, 0), 2.0f * 1.5f * 2.0f * (10.0f + 0.09f)) << "world prices";
    tank_.baseCost = 0.0f;
    EXPECT_EQ(UnitLinkLabourTerm(tank_, kOwnerSlot), 0.0f);
}

TEST_F(UnitCostTest, TheWeightedCostAndTheUpkeepOfAUnit) {
    owner_->productRecords[6].unitCost = 1.0f;
    owner_->productRecords[9].unitCost = 2.0f;
    owner_->productRecords[10].unitCost = 3.0f;
    const float money = UnitMoneyTerm(tank_, 0.0f, kOwnerSlot);
    // Each unit cost multiplies its material term at size 4: 36.27 + 4.09 + 16.18 = 56.54. With
    // money of 60.135 that is 116.675, and half of it plus 0.45 is 58.7875. Product 10 counts in
    // full here.
    const float expected = (3.0f * 12.09f + 1.0f * 4.09f + 2.0f * 8.09f + money) * 0.5f + 0.45f;
    const float w = UnitWeightedCost(tank_, *owner_, false);
    EXPECT_FLOAT_EQ(w, expected);
    EXPECT_FLOAT_EQ(UnitWeightedCost(tank_, *owner_, true), expected * 0.1f);

    // This unit is never put in the world's list, so the test deletes it itself. A failed EXPECT
    // does not end the test, so the deletion is still reached.
    Unit* unit = NewRecord<Unit>();
    unit->strength = 2.0f;
    unit->condition = 3.0f;
    // A tenth of the weighted cost is 5.87875 and the second part is 2 x 29.39375, together
    // 64.66625.
    EXPECT_FLOAT_EQ(UnitUpkeep(*unit, w, 4.0f), w * 0.1f + 2.0f * (w * 2.0f / 4.0f));
    DeleteRecord(unit);
}

}  // namespace
}  // namespace vt
