// The daily unit upkeep: the statistics each unit leaves, the region targets, the production factor
// and the walk over the queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/fp_mode.h"
#include "support/finish_load_support.h"
#include "units/daily_upkeep.h"
#include "units/unit_queue.h"
#include "world/spotting_range.h"

namespace vt {
namespace {

constexpr int kTransport = 30;
constexpr int kCargo = 31;
constexpr int kTank = 32;

class UnitStatisticsTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        region_ = AddRegion(101, 1, "Drunmark");
        MakeMap(4, 4);
    }
    Unit* MakeUnit(std::uint32_t id, int classId, float strength) {
        Unit* unit = AddUnit(id, classId, 1, 1, 1, strength);
        unit->unitClass = std::uint32_t(classId);
        unit->queueIndex = world().unitClasses[classId].category;
        return unit;
    }
    const float* Stat(int kind, int k) { return world().unitKindStats[kind + kUnitClassKinds * k]; }

    Region* region_ = nullptr;
};

TEST_F(UnitStatisticsTest, FreeCargoPlacesAreRecordedPerBranchUpToAByte) {
    UnitClass& ship = AddClass(kTransport, 9, 2);
    ship.cargoCapacity = 100;
    AddClass(kCargo, 0, 0).cargoWeight = 10;
    AddClass(kTank, 1, 0);

    Unit* big = MakeUnit(1, kTransport, 3.0f);  // 300 free, 100 places: 100
    RecordUnitCargoCapacity(*region_, *big);
    EXPECT_EQ(region_->cargoCapacityMax[2], 100);
    EXPECT_EQ(region_->cargoCapacityMin[2], 100);

    Unit* loaded = MakeUnit(2, kTransport, 1.0f);  // 100 - 10 x 7 = 30 free
    Unit* cargo = MakeUnit(3, kCargo, 7.0f);
    loaded->firstCarried = UnitHandle::Of(cargo);
    cargo->carrier = UnitHandle::Of(loaded);
    RecordUnitCargoCapacity(*region_, *loaded);
    EXPECT_EQ(region_->cargoCapacityMax[2], 100);
    EXPECT_EQ(region_->cargoCapacityMin[2], 30);

    // A class that carries nothing leaves the bytes alone.
    RecordUnitCargoCapacity(*region_, *MakeUnit(4, kTank, 5.0f));
    EXPECT_EQ(region_->cargoCapacityMax[0], 0);
    EXPECT_EQ(region_->cargoCapacityMin[0], 0);

    // More than a byte holds is recorded as 255; an overloaded transport as 0 places free.
    ship.cargoCapacity = 1000;
    RecordUnitCargoCapacity(*region_, *MakeUnit(5, kTransport, 2.0f));
    EXPECT_EQ(region_->cargoCapacityMax[2], 255);
    ship.cargoCapacity = 100;
    cargo->strength = 20.0f;
    RecordUnitCargoCapacity(*region_, *loaded);
    EXPECT_EQ(region_->cargoCapacityMin[2], 0);
}

TEST_F(UnitStatisticsTest, TheFirstUnitOfAKindSetsEveryFigureAndLaterOnesAverage) {
    UnitClass& tank = AddClass(kTank, 1, 0);
    tank.speed = 40;
    tank.attackValues[0] = 5;
    tank.attackValues[1] = 7;
    tank.liftCapacity = 2.0f;
    RecordUnitClassStatistics(world(), *MakeUnit(1, kTank, 3.0f));
    for (int k : {2, 29, 36}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Stat(1, k)[0], 1.0f);
        EXPECT_EQ(Stat(1, k)[1], Stat(1, k)[2]);
        EXPECT_EQ(Stat(1, k)[1], Stat(1, k)[3]);
    }
    EXPECT_EQ(Stat(1, 2)[1], 40.0f);
    EXPECT_EQ(Stat(1, 29)[1], 6.0f);
    EXPECT_EQ(Stat(1, 36)[1], 12.0f);
    EXPECT_EQ(Stat(1, 1)[0], 1.0f);  // numbers without a statistic count a 0
    EXPECT_EQ(Stat(1, 1)[1], 0.0f);

    RecordUnitClassStatistics(world(), *MakeUnit(2, kTank, 1.0f));
    EXPECT_EQ(Stat(1, 29)[0], 2.0f);
    EXPECT_EQ(Stat(1, 29)[1], 4.0f);
    EXPECT_EQ(Stat(1, 29)[2], 6.0f);
    EXPECT_EQ(Stat(1, 29)[3], 2.0f);
    EXPECT_EQ(Stat(0, 29)[0], 0.0f);  // other kinds untouched
}

// A missile's range and a sensor's reach are read as everywhere else in the game: v x (h - (h - 1)
// x v x 0.001) for the range, and the spotting row as visibility reads it. The grouping
// (h - v x 0.001 x (h - 1)) x v differs in the last bit for this range.
TEST_F(UnitStatisticsTest, RangeAndSensorReachAreReadAsTheRestOfTheGameReadsThem) {
    ScopedGameFloatingPointMode fp;
    UnitClass& rocket = AddClass(kTank, 1, 0);
    rocket.classFlags |= UnitClass::ClassFlag::missile;
    rocket.range = 147.0f;
    rocket.sensors[0] = 7;
    world().spottingRecords[7].range = 123.0f;
    world().simulation.hexSize[0] = 4.0f;
    world().simulation.hexSize[1] = 4.0f;
    world().simulation.hexSize[2] = 1.0f;
    RecordUnitClassStatistics(world(), *MakeUnit(1, kTank, 1.0f));
    const float v = 147.0f;
    const float h = 4.0f;
    const float range = v * (h - (h - 1.0f) * v * 0.001f);
    ASSERT_NE(range, (h - v * 0.001f * (h - 1.0f)) * v);
    EXPECT_EQ(Stat(1, 3)[1], range);
    EXPECT_EQ(Stat(1, 5)[1], ScaledSpottingRange(123.0f, world().simulation, world().gameSetup.ruleFlags));
}

// The figures a unit leaves follow the plain rules whatever the stored figures hold: a count of -0
// is a first unit; a stored maximum or minimum that is NaN stays; the mean moves by one division.
TEST_F(UnitStatisticsTest, StoredOddFiguresMoveAsThePlainRulesSay) {
    UnitClass& tank = AddClass(kTank, 1, 0);
    tank.liftCapacity = 2.0f;  // statistic 29 of a unit of strength 3 is 6
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float stored[4];  // count, mean, maximum, minimum
        float left[4];
    };
    const Case cases[] = {
        {{-0.0f, 5.0f, 5.0f, 5.0f}, {1.0f, 6.0f, 6.0f, 6.0f}},
        {{1.0f, 2.0f, nan, nan}, {2.0f, 4.0f, nan, nan}},
        {{3.0f, 1.0f, 6.0f, 6.0f}, {4.0f, 2.25f, 6.0f, 6.0f}},
        {{1.0f, 2.0f, -1.0f, 7.0f}, {2.0f, 4.0f, 6.0f, 6.0f}},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        float(&entry)[4] = world().unitKindStats[1 + kUnitClassKinds * 29];
        std::copy(std::begin(c.stored), std::end(c.stored), entry);
        RecordUnitClassStatistics(world(), *MakeUnit(id++, kTank, 3.0f));
        for (int k = 0; k < 4; ++k) {
            if (std::isnan(c.left[k])) EXPECT_TRUE(std::isnan(entry[k])) << c.stored[0] << " " << k;
            else EXPECT_EQ(entry[k], c.left[k]) << c.stored[0] << " " << k;
        }
    }
}

TEST_F(UnitStatisticsTest, TheProductionFactorFollowsDefconAndGovernment) {
    struct Case {
        std::int32_t defcon;
        std::uint8_t govtype;
        float factor;
    };
    const Case cases[] = {
        {2, 4, 1.5f},                            // at DEFCON 2 or lower the technology alone
        {0, 0, 1.5f},
        {4, 0, (1.0f + 0.125f * 2.0f) * 1.5f},
        {5, 4, (1.0f + 0.125f * 3.0f * 0.5f) * 1.5f},
    };
    world().techEffects[1][15] = 1.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defcon);
        region_->confirmedState.defcon = c.defcon;
        region_->govtype = c.govtype;
        EXPECT_FLOAT_EQ(UnitProductionFactor(world(), *region_), c.factor);
    }
}

TEST_F(UnitStatisticsTest, TheDayGivesLiveRegionsTheirTargetsAndWalksTheUnitsOfDefunctOnesToo) {
    region_->confirmedState.milspendmaint = 4.0f;    // softened to 2
    region_->confirmedState.milspendsalary = 0.99f;
    region_->alertlevel = 1.0f;
    region_->govtype = 4;                             // alert factor 1.4
    region_->moraleResearchTerm = 2.0f;
    region_->worldOrgFlags = 1;
    region_->economyFigure1 = 0.64f;
    region_->economyFigure2 = 0.25f;
    region_->popminreserve = 1000.0f;
    region_->personnelInService = 10.0f;
    region_->gdpc = 3.0f;
    Region* human = AddRegion(103, 3, "Velm");
    human->regionType = kRegionHuman;
    human->confirmedState.milspendmaint = 4.0f;
    human->confirmedState.milspendsalary = 0.99f;
    human->alertlevel = 1.0f;
    human->govtype = 4;
    human->moraleResearchTerm = 2.0f;
    world().gameSetup.effectiveDifficulty[0] = 4;  // takes 1.2 where a computer region takes 0.6
    Region* defunct = AddRegion(104, 4, "Hald");
    defunct->regionType = kRegionDefunct;
    defunct->unitMoraleTarget = 7.0f;
    AddClass(kTank, 1, 0).buildTime = 3.0f;
    defunct->CreateUnit(true, 0, kTank, 1.0f, 1 | 1 << 16, 0);  // no site: disbanded when walked
    ASSERT_EQ(defunct->unitsInProduction, 1);

    world().DailyUnitUpkeep();
    EXPECT_NEAR(region_->unitMoraleTarget, (0.7f + 0.6f + 0.2f + 1.6f + 1.4177447f * 1.6f + 1.0f) / 6.0f + 0.12f,
                1e-5f);
    EXPECT_NEAR(region_->unitEfficiencyTarget, (1.4177447f * 0.8f + 1.6f + 0.8f + 0.5f) * 0.2f + 0.1f, 1e-5f);
    EXPECT_NEAR(human->unitMoraleTarget, region_->unitMoraleTarget - 0.12f - 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(region_->personnelCost, (1000.0f * 0.04f + 10.0f) * 3.0f * 2.0f);
    EXPECT_EQ(defunct->unitMoraleTarget, 7.0f);
    EXPECT_EQ(defunct->unitsInProduction, 0);
}

}  // namespace
}  // namespace vt
