// A reserve unit replenished at its base on the small coast: what each spread level allows, the
// base of the unit's kind that quadruples the rate and permits reinforcement, the task bits that
// double it elsewhere, the stocks that pay, and the replenished flag it leaves.
#include <gtest/gtest.h>

#include "support/coast_map.h"
#include "units/stock_draw.h"
#include "units/unit_activity.h"
#include "units/unit_order.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint32_t kInfantry = 60;
constexpr std::uint32_t kFighter = 61;
constexpr std::uint32_t kShip = 62;
constexpr std::uint32_t kSubmarine = 63;
constexpr std::uint32_t kRocket = 64;  // kind 8
constexpr std::uint32_t kLandBase = 65;
constexpr std::uint32_t kAirBase = 66;
constexpr std::uint32_t kNavalBase = 67;
constexpr std::uint32_t kComputerRequest = 0x80000000u;

class ReserveReplenishmentTest : public test::CoastMapTest {
protected:
    void SetUp() override {
        CoastMapTest::SetUp();
        const struct {
            std::uint32_t id;
            std::uint8_t category, kind;
        } movers[] = {{kInfantry, 0, 0}, {kFighter, 1, 0}, {kShip, 2, 0}, {kSubmarine, 3, 0}, {kRocket, 0, 8}};
        for (const auto& m : movers) {
            UnitClass& c = ClassAt(m.id);
            c.category = m.category;
            c.kind = m.kind;
            c.missileFuel = 10.0f;
            c.missileSupplies = 10.0f;
            c.materialB = 2.0f;
            c.buildTime = 1.0f;
        }
        for (std::uint32_t id : {kLandBase, kAirBase, kNavalBase}) ClassAt(id).classFlags2 = Flag2::base;
        ClassAt(kAirBase).classFlags = Flag::airBaseOrCarrier;
        ClassAt(kNavalBase).classFlags2 |= Flag2::navalBase;
        for (int slot = 1; slot <= 3; ++slot)
            for (int p : {kFuelProduct, kSupplyProduct}) RegionOf(slot).productRecords[p].stock = 1000.0f;
    }

    // A reserve unit of the class at (x, y) on a hex of spread level `spread`, at half strength and
    // empty unless the test fills it.
    Unit* InReserve(int x, int y, std::uint32_t cls, std::uint8_t spread = 3, float strength = 0.5f) {
        At(x, y).spreadLevel = spread;
        Unit* u = Make(x, y, cls, 0, 1, strength);
        u->movementType = MovementTypeOfClass(ClassAt(cls));
        u->queueIndex = ClassAt(cls).category;
        u->targetSize = 1.0f;
        u->quality = 1.0f;
        u->confirmedOrder.orderState |= kOrderStateInactive;
        return u;
    }
    Unit* Fill(Unit* u) {
        u->fuel = 10.0f * u->strength;
        u->supply = 10.0f * u->strength;
        return u;
    }
    void Base(int x, int y, std::uint32_t cls) { Make(x, y, cls, 0, 1, 1.0f, kUnitFacility); }
    void Replenish(Unit& u, std::int32_t minutes = 6) { u.ReplenishInReserve(At(u.x, u.y), minutes); }
    ProductRecord& Stock(int slot, int product) { return RegionOf(slot).productRecords[product]; }
};

// Rate = (spread - 1) x 0.5 x quality 1 x 12 minutes: fuel rate x 4 / 240 x 2.5, supplies
// rate / 240, strength 0.8 x rate x 0.004 / 240 (weight over cost 1, over the weight).
TEST_F(ReserveReplenishmentTest, TheSpreadLevelSetsWhatIsRefilled) {
    struct Case {
        std::uint8_t spread;
        std::uint32_t flagsBefore;
        float fuel, supplies, strengthGain;
    } const cases[] = {
        {0, 0, 0.0f, 0.0f, 0.0f},
        {1, kUnitFullySupplied, 0.0f, 0.0f, 0.0f},  // the flag is left as it was
        {2, 0, 0.25f, 0.0f, 0.0f},
        {3, 0, 0.5f, 0.05f, 0.00016f},
    };
    int x = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.spread));
        Unit* u = InReserve(x++, 2, kInfantry, k.spread);
        u->unitFlags |= k.flagsBefore;
        Replenish(*u);
        EXPECT_NEAR(u->fuel, k.fuel, 1e-6f);
        EXPECT_NEAR(u->supply, k.supplies, 1e-6f);
        EXPECT_NEAR(u->strength - 0.5f, k.strengthGain, 1e-7f);
        EXPECT_EQ(u->unitFlags & kUnitFullySupplied, k.flagsBefore);
        EXPECT_EQ(u->reserveSupplies, 0.0f) << "stores are never refilled in the reserve";
    }
}

// A base of the unit's kind quadruples the rate; reinforcement needs one unless the unit moves on
// land. Gains are 0.00016 per unit of rate factor for land and sea units (0.00004 for aircraft).
TEST_F(ReserveReplenishmentTest, BasesOfTheUnitsKindReinforceAndQuadrupleTheRate) {
    struct Case {
        const char* name;
        std::uint32_t unitClass;
        std::uint32_t baseClass;  // 0: none
        float strengthGain;
        float fuel;
    } const cases[] = {
        {"land unit without a base", kInfantry, 0, 0.00016f, 0.5f},
        {"land unit at a land base", kInfantry, kLandBase, 0.00064f, 2.0f},
        {"land unit at an air base", kInfantry, kAirBase, 0.00016f, 0.5f},
        {"aircraft without a base", kFighter, 0, 0.0f, 0.5f},
        {"aircraft at a land base", kFighter, kLandBase, 0.0f, 0.5f},
        {"aircraft at an air base", kFighter, kAirBase, 0.00016f, 2.0f},
        {"ship at a land base", kShip, kLandBase, 0.0f, 0.5f},
        {"ship at a naval base", kShip, kNavalBase, 0.00064f, 2.0f},
        {"submarine at a naval base", kSubmarine, kNavalBase, 0.00064f, 2.0f},
        {"kind 8 at a land base", kRocket, kLandBase, 0.0f, 0.5f},
    };
    int x = 1, y = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.baseClass) Base(x, y, k.baseClass);
        Unit* u = InReserve(x, y, k.unitClass);
        Replenish(*u);
        EXPECT_NEAR(u->strength - 0.5f, k.strengthGain, 1e-7f);
        EXPECT_NEAR(u->fuel, k.fuel, 1e-5f);
        if (++x == kCoast) x = 1, ++y;
    }
}

// Without a base the rate doubles only with a task bit of 0xe2000004 on a unit not moving; the fuel
// drawn at spread level 2 (rate x 4 / 240 x f) shows it, with f = 1 up to a capacity of 4, then
// capacity / 4.
TEST_F(ReserveReplenishmentTest, TaskBitsAndFuelCapacitySetTheFuelDrawn) {
    struct Case {
        std::uint32_t orderWord;
        std::uint32_t unitFlags;
        float fuelCapacity;
        float fuel;
    } const cases[] = {
        {0, 0, 10.0f, 0.25f},
        {0x4, 0, 10.0f, 0.5f},
        {0x2000000, 0, 10.0f, 0.5f},
        {kComputerRequest, 0, 10.0f, 0.5f},
        {0x8, 0, 10.0f, 0.25f},
        {0x4, kUnitInMotion, 10.0f, 0.25f},
        {0, 0, 4.0f, 0.1f},
        {0, 0, 8.0f, 0.2f},
    };
    int x = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.orderWord << " " << k.unitFlags << " " << k.fuelCapacity);
        ClassAt(kInfantry).missileFuel = k.fuelCapacity;
        Unit* u = InReserve(x++, 3, kInfantry, 2);
        u->confirmedOrder.orderWord = k.orderWord;
        u->unitFlags |= k.unitFlags;
        Replenish(*u);
        EXPECT_NEAR(u->fuel, k.fuel, 1e-6f);
    }
}

TEST_F(ReserveReplenishmentTest, AReinforcementRaisesTheNeedsOfTheSameUpdate) {
    Unit* u = Fill(InReserve(2, 2, kInfantry));
    Replenish(*u);
    EXPECT_NEAR(u->strength, 0.50016f, 1e-7f);
    EXPECT_GT(u->fuel, 5.0f);
    EXPECT_NEAR(u->fuel, 10.0f * u->strength, 1e-5f);
    EXPECT_NEAR(u->supply, 10.0f * u->strength, 1e-5f);
    EXPECT_NEAR(Stock(1, kSupplyProduct).usedToday, 0.00032f + 0.0016f, 1e-6f);
    EXPECT_FALSE(u->unitFlags & kUnitFullySupplied);
    EXPECT_GT(u->combatValue, 0.0f);
}

TEST_F(ReserveReplenishmentTest, ATinyStrengthGapIsClosedAndTheUnitCountsAsReplenished) {
    struct Case {
        std::uint32_t regionType;
        bool requestKept;
    } const cases[] = {{kRegionComputer, false}, {kRegionHuman, true}};
    int x = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.regionType);
        RegionOf(1).regionType = k.regionType;
        Unit* u = InReserve(x++, 4, kInfantry, 3, 0.9995f);
        u->fuel = u->supply = 10.0f;
        u->confirmedOrder.orderWord = kComputerRequest;
        u->unitFlags2 |= kUnitSupplyRequestPosted;
        Replenish(*u);
        EXPECT_EQ(u->strength, 1.0f);
        EXPECT_TRUE(u->unitFlags & kUnitFullySupplied);
        EXPECT_EQ(u->unitFlags2 & kUnitSupplyRequestPosted, 0u);
        EXPECT_EQ((u->confirmedOrder.orderWord & kComputerRequest) != 0, k.requestKept);
        EXPECT_GT(u->combatValue, 0.0f);
    }
    EXPECT_EQ(Stock(1, kSupplyProduct).industryUseToday, 0.0f);
    EXPECT_EQ(W().unitActivity.specialQueues[1].reserveReplenished, 2);
    Unit* already = Fill(InReserve(8, 4, kInfantry, 3, 1.0f));
    already->unitFlags |= kUnitFullySupplied;
    Replenish(*already);
    EXPECT_EQ(W().unitActivity.specialQueues[1].reserveReplenished, 2) << "only a unit that lacked the flag counts";
}

TEST_F(ReserveReplenishmentTest, StocksPayAllOrNothingAndStrengthOnlyFromTheOwner) {
    // A stock of exactly the amount gives it.
    Unit* probe = InReserve(1, 5, kInfantry, 2);
    Replenish(*probe);
    const float amount = probe->fuel;
    ASSERT_GT(amount, 0.0f);
    Stock(1, kFuelProduct).stock = amount;
    Unit* u = InReserve(2, 5, kInfantry, 2);
    Replenish(*u);
    EXPECT_EQ(u->fuel, amount);
    EXPECT_EQ(Stock(1, kFuelProduct).stock, 0.0f);

    // The owner has no supplies left: the hex's owner gives supplies, but strength comes only from
    // the owner's own stock.
    At(4, 5).ownerSlot = 2;
    Stock(1, kSupplyProduct).stock = 0.0f;
    Stock(1, kFuelProduct).stock = 1000.0f;
    Unit* guest = InReserve(4, 5, kInfantry, 3);
    Replenish(*guest);
    EXPECT_EQ(guest->strength, 0.5f);
    EXPECT_NEAR(guest->supply, 0.05f, 1e-6f);
    EXPECT_NEAR(Stock(2, kSupplyProduct).usedToday, 0.05f, 1e-6f);
    EXPECT_NEAR(Stock(1, kSupplyProduct).industryUseToday, 0.00032f + 0.05f, 1e-6f);
    EXPECT_NEAR(Stock(1, kSupplyProduct).usedToday, 0.05f, 1e-6f);
}

TEST_F(ReserveReplenishmentTest, NoTrainingMeansNoRateAndNoFlag) {
    Unit* u = InReserve(3, 6, kInfantry);
    u->quality = 0.0f;
    u->unitFlags |= kUnitFullySupplied;
    Replenish(*u);
    EXPECT_FALSE(u->unitFlags & kUnitFullySupplied);
    EXPECT_EQ(u->fuel, 0.0f);
    EXPECT_EQ(Stock(1, kFuelProduct).industryUseToday, 0.0f);
}

// Supply room 10; a hold of lift 1 carrying weight 5 is overloaded by 4, which lowers the room to 6
// unless the unit holds stores.
TEST_F(ReserveReplenishmentTest, ACarrierWithStoresIsNotLimitedByItsCargo) {
    ClassAt(kShip).liftCapacity = 1.0f;
    ClassAt(kInfantry).materialB = 5.0f;
    for (float stores : {0.0f, 1.0f}) {
        SCOPED_TRACE(stores);
        Unit* ship = InReserve(stores == 0.0f ? 11 : 13, 2, kShip, 3, 1.0f);
        ship->fuel = 10.0f;
        ship->supply = 6.0f;
        ship->reserveSupplies = stores;
        Unit* cargo = Make(0, 0, kInfantry, 0, 1, 1.0f);
        cargo->carrier = ship->Handle();
        ship->firstCarried = cargo->Handle();
        Replenish(*ship);
        EXPECT_EQ(ship->unitFlags & kUnitFullySupplied ? 1 : 0, stores == 0.0f ? 1 : 0);
        EXPECT_EQ(ship->supply > 6.0f, stores != 0.0f);
        EXPECT_EQ(ship->reserveSupplies, stores);
    }
}

}  // namespace
}  // namespace vt
