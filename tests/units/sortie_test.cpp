// Sorties from a carrier of region 1 at sea (12, 3) at targets of region 2 (at war with region 1)
// and region 3 (at peace) on the land west of column 10. Placing and moving the new unit, the
// launch sound and the war declaration are recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/diplomacy.h"
#include "sim/simulation_services.h"
#include "support/coast_map.h"
#include "units/hex_chain.h"
#include "units/unit_movement_services.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;

constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kCarrier = 42;
constexpr std::uint32_t kFighter = 43;
constexpr std::uint32_t kBomber = 44;   // strikes a whole hex
constexpr std::uint32_t kComplex = 45;

struct Recorder : UnitMovementServices, DiplomacyServices, SimulationServices {
    std::vector<std::string> calls;
    World* world = nullptr;
    void SetMoveOrder(Unit&, std::uint32_t target) override {
        calls.push_back("move " + std::to_string(target & 0xFFFF) + "," + std::to_string(target >> 16));
    }
    Hex* PlaceAtHex(Unit&, std::uint32_t hexWord) override {
        return &world->hexes[(hexWord >> 16) * test::CoastMapTest::kWidth + (hexWord & 0xFFFF)];
    }
    bool runsHere = true;
    bool RunsHere(std::uint8_t) override { return runsHere; }
    void PostDeclareWar(std::uint8_t issuer, std::uint8_t target) override {
        calls.push_back("war " + std::to_string(issuer) + " on " + std::to_string(target));
    }
    void PlayMilitarySound(std::int32_t sound, std::int32_t, std::int32_t, std::uint32_t) override {
        calls.push_back("sound " + std::to_string(sound));
    }
};

class SortieTest : public test::CoastMapTest {
protected:
    // Region 2 holds the north of the land, region 3 the south.
    std::uint8_t LandOwner(int, int y) const override { return y < 4 ? 2 : 3; }

    void SetUp() override {
        CoastMapTest::SetUp();
        recorder_.world = &W();
        UnitClass& carrier = ClassAt(kCarrier);
        carrier.category = 2;
        carrier.cargoCapacity = 24;
        carrier.reaction = 5;
        for (const std::uint32_t c : {kFighter, kBomber}) {
            UnitClass& aircraft = ClassAt(c);
            aircraft.category = 1;
            aircraft.carrierMask = 0x4;  // from ships
            aircraft.attackValues[0] = 5;
            aircraft.attackValues[2] = 5;
            aircraft.soundNumbers[0] = 7;
        }
        ClassAt(kBomber).classFlags = Flag::areaFire;
        ClassAt(kInfantry).attackValues[0] = 3;
        Launcher().confirmedState.atWarSet.Set(2, true);
        RegionOf(2).confirmedState.atWarSet.Set(1, true);

        carrier_ = Make(12, 3, kCarrier, 2, 1);
        carrier_->strength = 30.0f;
        carrier_->quality = carrier_->equipment = carrier_->readiness = 0.5f;
    }

    Region& Launcher() { return RegionOf(1); }

    // A stock of `pieces` aboard the carrier, aimed at `target` or at the hex.
    Unit* Stock(std::uint32_t unitClass, float pieces, Unit* target, std::uint32_t hex = 0) {
        Unit* stock = Make(0, 0, unitClass, 1, 1);
        stock->strength = pieces;
        stock->stepMinutes = 6;  // range in hexes
        stock->carrier = carrier_->Handle();
        stock->confirmedOrder.missionParameter = UnitHandle::Of(target);
        stock->confirmedOrder.missionTarget = hex;
        stock->pendingOrder = stock->confirmedOrder;
        return stock;
    }

    Recorder recorder_;
    ScopedUnitMovementServices movement_{recorder_};
    ScopedDiplomacyServices diplomacy_{recorder_};
    ScopedSimulationServices simulation_{recorder_};
    Unit* carrier_ = nullptr;
};

TEST_F(SortieTest, TheCarriersAllowanceComesFromItsStrengthOrPlacesAndOnePieceLeavesAtATime) {
    struct Case {
        float strength;
        std::uint16_t places;
        int allowance;
    } const cases[] = {{4.0f, 0, 2}, {30.0f, 24, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        ClassAt(kCarrier).cargoCapacity = c.places;
        carrier_->strength = c.strength;
        carrier_->launchesLeft = 0;
        Unit* enemy = Make(9, 2, kInfantry, 0, 2);
        Unit* stock = Stock(kFighter, 20.0f, enemy);
        EXPECT_EQ(stock->LaunchSortie(1), 1);
        EXPECT_EQ(carrier_->launchesLeft, c.allowance - 1);
        EXPECT_FLOAT_EQ(stock->strength, 19.0f);
        EXPECT_EQ(stock->confirmedOrder.missionTarget, Packed(9, 2));
    }
    EXPECT_EQ(recorder_.calls.front(), "sound 7");
    EXPECT_EQ(recorder_.calls[1], "move 9,2");
    // The enemy is at war with the launcher: nothing is declared.
    for (const std::string& call : recorder_.calls) EXPECT_EQ(call.rfind("war", 0), std::string::npos);
}

TEST_F(SortieTest, RefusalsKeepTheMissionAndCancellationsDropIt) {
    Unit* enemy = Make(9, 2, kInfantry, 0, 2);
    Unit* few = Stock(kFighter, 0.8f, enemy);
    EXPECT_EQ(few->LaunchSortie(1), 0);
    EXPECT_EQ(few->confirmedOrder.missionParameter, enemy->Handle());

    Unit* farEnemy = Make(2, 2, kInfantry, 0, 2);  // 10 hexes from the carrier, range 6
    Unit* shortRange = Stock(kFighter, 5.0f, farEnemy);
    EXPECT_EQ(shortRange->LaunchSortie(1), 0);
    EXPECT_EQ(shortRange->confirmedOrder.missionParameter, farEnemy->Handle());

    Launcher().confirmedState.alliedSet.Set(3, true);
    Unit* ally = Make(9, 5, kInfantry, 0, 3);
    Unit* atAlly = Stock(kFighter, 5.0f, ally);
    EXPECT_EQ(atAlly->LaunchSortie(1), 0);
    EXPECT_TRUE(atAlly->confirmedOrder.missionParameter.IsNone());

    Unit* carried = Make(0, 0, kInfantry, 0, 2);
    carried->carrier = carrier_->Handle();
    Unit* atCarried = Stock(kFighter, 5.0f, carried);
    EXPECT_EQ(atCarried->LaunchSortie(1), 0);
    EXPECT_TRUE(atCarried->confirmedOrder.missionParameter.IsNone());
    EXPECT_EQ(atCarried->pendingOrderChanges, 0);
    EXPECT_FLOAT_EQ(atCarried->strength, 5.0f);
}

TEST_F(SortieTest, AHexStrikeOnAHexWithAnOwnArmyUnitIsRefused) {
    Make(9, 2, kInfantry, 0, 2);
    Make(9, 2, kInfantry, 0, 1);
    Unit* bomber = Stock(kBomber, 5.0f, nullptr, Packed(9, 2));
    EXPECT_EQ(bomber->LaunchSortie(1), 0);
    EXPECT_EQ(bomber->confirmedOrder.missionTarget, Packed(9, 2));
    EXPECT_FLOAT_EQ(bomber->strength, 5.0f);
}

// Region 3 is at war with nobody: the strike at its complex is an intrusion and a declaration.
TEST_F(SortieTest, AStrikeAtTheComplexOfARegionAtPeaceDeclaresWar) {
    Unit* complex = Make(9, 5, kComplex, 0, 3, 1.0f, kUnitFacility);
    SetFacilitySlot(W(), *complex, kComplexSlot);
    Unit* stock = Stock(kFighter, 3.0f, nullptr, Packed(9, 5));
    EXPECT_EQ(stock->LaunchSortie(2), 2);
    EXPECT_TRUE(RegionOf(3).invadedBy.Has(1));
    EXPECT_EQ(recorder_.calls.back(), "war 1 on 3");
    EXPECT_FALSE(RegionOf(2).invadedBy.Has(1));

    // Where the launcher does not run, the intrusion is marked all the same but nothing is posted.
    RegionOf(3).invadedBy.Set(1, false);
    recorder_.runsHere = false;
    recorder_.calls.clear();
    EXPECT_EQ(stock->LaunchSortie(1), 1);
    EXPECT_TRUE(RegionOf(3).invadedBy.Has(1));
    for (const std::string& call : recorder_.calls) EXPECT_EQ(call.rfind("war", 0), std::string::npos);
}

}  // namespace
}  // namespace vt
