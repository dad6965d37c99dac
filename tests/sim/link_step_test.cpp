// The daily link step on a small hand-made map: building and repairing a road or rail slot, its
// price on the first and later days, links over water resting on the hex's complex, unpaid work,
// upkeep counts, and a paused slot handed to the unit code.
#include "sim/link_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/hex_scan.h"
#include "sim/world_market.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kLand = 1;
constexpr int kWater = 2;
constexpr std::uint32_t kEngineerClass = 5;
constexpr std::uint32_t kComplexClass = 6;

constexpr std::uint8_t kRoadBuilding = Hex::kLinkEnd0 | Hex::kLinkUnderConstruction;  // slot 0: 0x5
constexpr std::uint8_t kRoadDone = Hex::kLinkEnd0 | Hex::kLinkEnd1;                    // 0x3

// The fixture's figures, and the costs of its classes worked out from them by hand:
// 1 January 2000, link classes introduced in 1990 (their first costed year is 1995), so Y = 5;
// links are priced for slot 0: P = wmrelrate = 2, the slot-0 record's gdpc = 10,000 (root 100).
constexpr float kRelRate = 2.0f;
constexpr float kScale = 2.0f * (1.0f + 0.1f * 5.0f) * 2.0f;  // P x (1 + 0.1 Y) x wmrelrate = 6
// Road: base cost 3, kind 0 of default strength 4 (m = 4, root 2), build time 10, priced by hex
// scale (16, k = 12).
constexpr float kRoadStart = kScale * (4.0f * 3.0f + 0.09f);      // C0
constexpr float kRoadRunning = kScale * (3.0f + 0.09f) * 2.0f;    // C1
constexpr float kRoadBuildTime = 10.0f;
constexpr float kRoadUpkeep = kRoadRunning / 10.0f * 16.0f * 5.580357e-06f * 100.0f * kRelRate * 12.0f;
// Rail: base cost 1, kind 1 of default strength 0.25 (m below 1: no root), build time 4, priced by
// area (1.0 at hex scale 16, k = 32).
constexpr float kRailRunning = kScale * (1.0f + 0.09f);
constexpr float kRailUpkeep = kRailRunning / 4.0f * 1.0f * 5.580357e-06f * 100.0f * kRelRate * 32.0f;

class RecordingLinkServices : public LinkStepServices {
public:
    void AdvanceLinkDecay(Hex& hex, int slot) override {
        calls.push_back(std::to_string(&hex - TheWorld().hexes) + "/" + std::to_string(slot));
    }
    std::vector<std::string> calls;
};

// A 6 x 6 map of land; region 1 owns hex (2, 2) with a road slot the tests set up.
class LinkStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, 6, 6), 0);
        ASSERT_EQ(world_->mapHeader.hexScale, 16);
        ASSERT_EQ(world_->mapHeader.areaFactor, 1.0f);
        for (int i = 0; i < 36; ++i) world_->hexes[i].SetTerrainIndex(kLand);
        world_->terrainTypes[kLand].classValues[0] = 10;

        WorldMarket& market = *world_->worldMarket;
        market.wmrelrate = kRelRate;
        market.battstrdefault[0] = 4.0f;
        market.battstrdefault[1] = 0.25f;

        UnitClass& road = world_->unitClasses[kRoadClass];
        road.buildTime = kRoadBuildTime;
        road.baseCost = 3.0f;
        road.materialA = 2.0f;
        road.materialB = 1.0f;
        road.introYear = 90;
        road.classFlags = UnitClass::ClassFlag::facility;
        road.classFlags2 = UnitClass::ClassFlag2::linear80;
        UnitClass& rail = world_->unitClasses[kRailClass];
        rail.buildTime = 4.0f;
        rail.baseCost = 1.0f;
        rail.kind = 1;
        rail.introYear = 90;
        rail.classFlags = UnitClass::ClassFlag::facility;
        world_->unitClasses[kEngineerClass].classFlags = UnitClass::ClassFlag::engineer;
        world_->unitClasses[kComplexClass].classFlags = UnitClass::ClassFlag::facility;

        world_->regionsBySlot[0]->gdpc = 10000.0f;
        Region& owner = AddRegion(1);
        owner.gdpc = 400.0f;  // links are not priced with the owner's figures
        owner.wealthFactor = 3.0f;
        owner.treasury = 1.0e6f;
        owner.productRecords[9].stock = 100.0f;
        owner.productRecords[10].stock = 100.0f;
        AddRegion(2);

        Hex& hex = Site();
        hex.ownerSlot = 1;
        hex.claimSlot = 1;
        hex.spreadLevel = 30;
        hex.neighbourFlags = Hex::kLoyaltyMask;  // fully loyal
        hex.weatherFlags = 0x05;                 // some weather; no link condition yet
        hex.linkSlots[0] = 0x08;                 // ends toward directions 0 and 1
        hex.linkSlots[1] = 0x08;

        sim().currentDate = 2451544;  // 1 January 2000
        sim().daysElapsed = 5;        // date step 5 + 1
    }
    void TearDown() override {
        for (Unit* unit : units_) DeleteRecord(unit);
        units_.clear();
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    Simulation& sim() { return world_->simulation; }
    Hex& At(int x, int y) { return world_->hexes[y * 6 + x]; }
    Hex& Site() { return At(2, 2); }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }
    ProductRecord& Product(int p) { return R(1).productRecords[p]; }
    int Condition() { return Site().weatherFlags & 0xF0; }

    Region& AddRegion(int slot) {
        Region* region = NewRecord<Region>();
        region->regionType = kRegionComputer;
        region->slotIndex = std::uint8_t(slot);
        region->regionId = std::uint16_t(100 + slot);
        world_->regionsByIndex[slot] = region;
        world_->regionsBySlot[slot] = region;
        if (slot > sim().regionCount) sim().regionCount = slot;
        return *region;
    }

    void SetLinks(std::uint8_t state, std::uint8_t condition) {
        Site().linkStateConfirmed = state;
        Site().linkStatePending = state;
        Site().weatherFlags = std::uint8_t((Site().weatherFlags & 0x0F) | condition);
    }

    Unit* Place(int x, int y, int owner, std::uint32_t unitClass) {
        Unit* unit = NewRecord<Unit>();
        units_.push_back(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = std::uint8_t(owner);
        unit->unitId = std::uint32_t(units_.size());
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        unit->strength = 1.0f;
        Ref<Unit>& head = world_->hexUnitHeads[y * 6 + x];
        unit->nextOnHex = UnitHandle::Of(head.get());
        head = unit;
        return unit;
    }

    // An engineer whose support is quality x strength x readiness x (1 - damage) x 0.02.
    Unit* PlaceEngineer(int x, int y, int owner, float quality, float strength) {
        Unit* unit = Place(x, y, owner, kEngineerClass);
        unit->quality = quality;
        unit->strength = strength;
        unit->readiness = 1.0f;
        At(x, y).presenceBits |= 0x1;
        At(x, y).hexFlags |= Hex::kPassageEngineer;
        return unit;
    }

    // Support 2.0 on the hex and 2.0 on a neighbour: E = the root of 4 = 2.
    void PlaceEngineers() {
        PlaceEngineer(2, 2, 1, 2.0f, 50.0f);
        At(2, 1).ownerSlot = 1;
        PlaceEngineer(2, 1, 1, 2.0f, 50.0f);
    }

    Unit* PlaceComplex(float strength) {
        Unit* unit = Place(2, 2, 1, kComplexClass);
        unit->unitFlags = kUnitFacility;
        unit->facilitySlot = kComplexSlot;
        unit->strength = strength;
        UpdateFacilityMark(*world_, 2 * 6 + 2);  // the chain is built by hand
        return unit;
    }

    void Run(int slot) {
        HexScanSite site;
        site.hex = &Site();
        site.index = 2 * 6 + 2;
        site.position = HexCoord{2, 2};
        site.level = Site().spreadLevel;
        site.ownerSlot = Site().ownerSlot;
        site.claimSlot = Site().claimSlot;
        site.region = &R(1);
        ScopedLinkStepServices installed(services_);
        RunDailyLinkStep(site, slot);
    }
    void RunDay() {
        Run(0);
        Run(1);
    }

    // The loyalty factor of the site's level 30 on a loyal hex, times E = 2.
    static float SupportedWork() { return (30.0f * 0.0026666666f + 0.6666666f) * 2.0f; }

    ScopedGameFloatingPointMode fpMode_;
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
    std::vector<Unit*> units_;
    RecordingLinkServices services_;
};

// ---- Construction ----

TEST_F(LinkStepTest, FirstDayJumpsToATenthAndPaysAFifthOfTheStartCost) {
    SetLinks(kRoadBuilding, 0x00);  // no engineers: the day's work is 0

    RunDay();

    // min(1, 0 + (5 + 1 + 0) / 240) is raised to 0.1: 24 / 240, kept as 16.
    EXPECT_EQ(Condition(), 0x10);
    EXPECT_EQ(Site().weatherFlags & 0x0F, 0x05) << "the weather stays";
    const float cost = 0.2f * kRoadStart * 16.0f;
    EXPECT_FLOAT_EQ(R(1).treasury, 1.0e6f - cost);
    EXPECT_FLOAT_EQ(R(1).facilitySpendingB, cost);
    EXPECT_EQ(Site().linkStateConfirmed, kRoadBuilding) << "still being built";
    EXPECT_EQ(R(1).scanCountA, 0) << "no upkeep while being built";
    EXPECT_EQ(Product(9).usedToday, 0.0f);
}

TEST_F(LinkStepTest, LaterDaysAdvanceByTheWorkAndTheDateAndPayTheRunningCost) {
    PlaceEngineers();
    // None of these support the work: another region's engineer, a busy one, a wrecked one, and
    // an engineer on a neighbour of another owner.
    PlaceEngineer(2, 2, 2, 50.0f, 50.0f);
    PlaceEngineer(2, 2, 1, 50.0f, 50.0f)->confirmedOrder.orderWord = 0x100;
    PlaceEngineer(2, 2, 1, 50.0f, 50.0f)->damage = 1.5f;
    At(3, 2).ownerSlot = 2;
    PlaceEngineer(3, 2, 1, 50.0f, 50.0f);
    SetLinks(kRoadBuilding, 0x10);

    RunDay();

    const float work = SupportedWork();
    const float needA = 2.0f / kRoadBuildTime * work;
    const float needB = 1.0f / kRoadBuildTime * work;
    EXPECT_FLOAT_EQ(Product(9).industryUseToday, needA);
    EXPECT_FLOAT_EQ(Product(10).industryUseToday, needB);
    EXPECT_FLOAT_EQ(Product(9).usedToday, needA);
    EXPECT_FLOAT_EQ(Product(9).stock, 100.0f - needA);
    EXPECT_FLOAT_EQ(Product(10).stock, 100.0f - needB);
    const float cost = kRoadRunning / kRoadBuildTime * 16.0f * work;
    EXPECT_FLOAT_EQ(R(1).facilitySpendingB, cost);
    EXPECT_FLOAT_EQ(R(1).treasury, 1.0e6f - cost);
    // work / 10 + (5 + 1 + 16) / 240 = 0.241 of a link: 57 / 240, kept as 48.
    EXPECT_EQ(Condition(), 0x30);
}

TEST_F(LinkStepTest, CompletingClearsTheBuildingBitInBothCopies) {
    PlaceEngineers();
    SetLinks(kRoadBuilding | 0x30, 0xE0);  // slot 1 is a finished road
    Site().linkStatePending = 0x77;

    Run(0);

    EXPECT_EQ(Condition(), 0xF0);
    EXPECT_EQ(Site().linkStateConfirmed, 0x31);
    EXPECT_EQ(Site().linkStatePending, 0x31) << "the pending copy takes the confirmed byte";

    // Slot 1 clears its own bit.
    SetLinks(kRoadBuilding << 4, 0xE0);
    Run(1);
    EXPECT_EQ(Site().linkStateConfirmed, 0x10);
}

TEST_F(LinkStepTest, ANegativeTreasuryBooksTheWorkUnpaid) {
    PlaceEngineers();
    R(1).treasury = -5.0f;
    SetLinks(kRoadBuilding, 0x00);

    RunDay();

    const float work = SupportedWork();
    EXPECT_FLOAT_EQ(R(1).unpaidConstructionToday, kRoadRunning / kRoadBuildTime * 16.0f * work);
    EXPECT_FLOAT_EQ(Product(9).industryUseToday, 2.0f / kRoadBuildTime * work) << "the materials are still asked for";
    EXPECT_EQ(R(1).treasury, -5.0f);
    EXPECT_EQ(R(1).facilitySpendingB, 0.0f);
    EXPECT_EQ(Product(9).stock, 100.0f);
    EXPECT_EQ(Condition(), 0x00);
}

TEST_F(LinkStepTest, ShortMaterialsStopTheWorkSilently) {
    PlaceEngineers();
    Product(10).stock = 0.1f;  // below the day's 0.149
    SetLinks(kRoadBuilding, 0x10);

    RunDay();

    EXPECT_FLOAT_EQ(Product(10).industryUseToday, 1.0f / kRoadBuildTime * SupportedWork());
    EXPECT_EQ(Product(9).stock, 100.0f);
    EXPECT_EQ(R(1).treasury, 1.0e6f);
    EXPECT_EQ(Condition(), 0x10);
}

TEST_F(LinkStepTest, ALinkOverWaterRestsOnTheHexsComplex) {
    struct Case {
        const char* name;
        bool urban;
        float complex;  // strength of the complex, below 0 none
        bool destroyed;
        int condition;  // after the first day
    };
    const Case cases[] = {
        {"no complex: never starts", false, -1.0f, false, 0x00},
        {"a destroyed complex counts for none", false, 0.5f, true, 0x00},
        {"below the day's reach (6 / 240)", false, 0.02f, false, 0x00},
        {"above the day's reach: the first day's tenth follows", false, 0.03f, false, 0x10},
        {"an urban hex is not water", true, -1.0f, false, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Site().SetTerrainIndex(kWater);  // water: no step value for the first movement class
        if (c.urban) Site().hexFlags |= Hex::kUrban;
        if (c.complex >= 0.0f) {
            Unit* complex = PlaceComplex(c.complex);
            if (c.destroyed) complex->unitFlags |= kUnitDestroyed;
        }
        SetLinks(kRoadBuilding, 0x00);

        RunDay();

        EXPECT_EQ(Condition(), c.condition);
        EXPECT_EQ(R(1).treasury < 1.0e6f, c.condition != 0) << "paid only when built";
    }
}

TEST_F(LinkStepTest, AZeroBuildTimeCostsAsOneDay) {
    world_->unitClasses[kRoadClass].buildTime = 0.0f;
    PlaceEngineers();
    SetLinks(kRoadBuilding, 0x10);

    RunDay();

    const float work = SupportedWork();
    const float running = kScale * (3.0f + 0.09f) * 2.0f;
    EXPECT_FLOAT_EQ(R(1).facilitySpendingB, running / 1.0f * 16.0f * work);
    EXPECT_FLOAT_EQ(Product(9).usedToday, 2.0f * work);
    EXPECT_EQ(Condition(), 0xF0);  // a whole day's work is a whole link
}

// ---- Upkeep, level 0 and pauses ----

TEST_F(LinkStepTest, FinishedLinksCountTheirUpkeepEvenOnALevelZeroHex) {
    Site().spreadLevel = 0;
    Site().linkSlots[1] |= Hex::kLinkRail;
    SetLinks(kRoadDone | kRoadDone << 4, 0xF0);

    RunDay();

    EXPECT_FLOAT_EQ(R(1).roadUpkeepToday, 365.0f * kRoadUpkeep);
    EXPECT_FLOAT_EQ(R(1).railUpkeepToday, 365.0f * kRailUpkeep);
    EXPECT_FLOAT_EQ(R(1).infrastructureCostToday, 365.0f * kRoadUpkeep + 365.0f * kRailUpkeep);
    EXPECT_EQ(R(1).scanCountA, 1);
    EXPECT_EQ(R(1).scanCountB, 1);
    EXPECT_EQ(R(1).treasury, 1.0e6f) << "the budget takes the upkeep, not the step";
}

TEST_F(LinkStepTest, ALevelZeroHexNeitherBuildsNorRepairs) {
    Site().spreadLevel = 0;
    PlaceEngineers();
    SetLinks(kRoadBuilding | kRoadDone << 4, 0x80);  // slot 1 finished but in need of repair

    RunDay();

    EXPECT_EQ(Condition(), 0x80);
    EXPECT_EQ(R(1).treasury, 1.0e6f);
    EXPECT_EQ(Product(9).industryUseToday, 0.0f);
    EXPECT_EQ(R(1).scanCountA, 1) << "the worn road still counts";
}

TEST_F(LinkStepTest, AWornLinkIsRepairedAndStillCounts) {
    PlaceEngineers();
    SetLinks(kRoadDone, 0x80);

    RunDay();

    // work / 10 + (6 + 128) / 240 = 0.708: 169 / 240, kept as 160.
    EXPECT_EQ(Condition(), 0xA0);
    EXPECT_FLOAT_EQ(R(1).facilitySpendingB, kRoadRunning / kRoadBuildTime * 16.0f * SupportedWork());
    EXPECT_EQ(R(1).scanCountA, 1);
    EXPECT_EQ(Site().linkStateConfirmed, kRoadDone);
}

TEST_F(LinkStepTest, AFinishedLinkAtConditionZeroRepairedTodayPaysTodaysUpkeep) {
    SetLinks(kRoadDone, 0x00);  // no engineers: the day's work is 0

    Run(0);

    // The first day's tenth: the condition rises to 0x10 and the road carries again.
    EXPECT_EQ(Condition(), 0x10);
    EXPECT_FLOAT_EQ(R(1).facilitySpendingB, 0.2f * kRoadStart * 16.0f);
    EXPECT_EQ(R(1).scanCountA, 1);
    EXPECT_FLOAT_EQ(R(1).roadUpkeepToday, 365.0f * kRoadUpkeep);
}

TEST_F(LinkStepTest, ALinkCompletedTodayPaysUpkeepFromTomorrow) {
    PlaceEngineers();
    SetLinks(kRoadBuilding, 0xE0);

    Run(0);
    EXPECT_EQ(Site().linkStateConfirmed, kRoadDone & Hex::kLinkEnd0);
    EXPECT_EQ(R(1).scanCountA, 0);

    Run(0);
    EXPECT_EQ(R(1).scanCountA, 1);
}

TEST_F(LinkStepTest, WhatCountsNoUpkeep) {
    struct Case {
        const char* name;
        std::uint8_t state;
        std::uint8_t condition;
        std::uint8_t level;
    };
    const Case cases[] = {
        {"no end present", Hex::kLinkUnderConstruction, 0xF0, 30},
        {"being built", kRoadBuilding, 0xF0, 30},
        {"no condition, and a level-0 hex cannot repair it", kRoadDone, 0x00, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        R(1).scanCountA = 0;
        Site().spreadLevel = c.level;
        SetLinks(c.state, c.condition);
        Run(0);
        EXPECT_EQ(R(1).scanCountA, 0);
        EXPECT_EQ(R(1).roadUpkeepToday, 0.0f);
    }
}

TEST_F(LinkStepTest, ACityClassLinkCountsWithoutUpkeep) {
    world_->unitClasses[kRoadClass].classFlags2 |= UnitClass::ClassFlag2::city;
    SetLinks(kRoadDone, 0xF0);

    Run(0);

    EXPECT_EQ(R(1).scanCountA, 1);
    EXPECT_EQ(R(1).roadUpkeepToday, 0.0f);
}

TEST_F(LinkStepTest, APausedSlotIsHandedToTheUnitCode) {
    PlaceEngineers();
    SetLinks(Hex::kLinkEnd0 | Hex::kLinkDecaying | (kRoadDone << 4), 0xF0);

    RunDay();

    EXPECT_EQ(services_.calls, std::vector<std::string>{"14/0"});
    EXPECT_EQ(R(1).scanCountA, 1) << "only the finished slot 1 counts";
    EXPECT_EQ(Product(9).industryUseToday, 0.0f);
    EXPECT_EQ(Condition(), 0xF0);
}

// ---- Within the day's hex scan ----

TEST_F(LinkStepTest, TheDailyHexScanRunsTheStepForOwnedHexesWithLinks) {
    SetLinks(kRoadDone | kRoadDone << 4, 0xF0);
    At(4, 4).ownerSlot = 1;
    At(4, 4).linkStateConfirmed = kRoadDone;  // no condition: counts nothing
    At(0, 5).linkStateConfirmed = kRoadDone;  // nobody's: not scanned
    At(0, 5).weatherFlags = 0xF0;

    sim().DailyHexScan();

    EXPECT_EQ(R(1).scanCountA, 2);
    EXPECT_FLOAT_EQ(R(1).roadUpkeepToday, 2.0f * 365.0f * kRoadUpkeep);
}

}  // namespace
}  // namespace vt
