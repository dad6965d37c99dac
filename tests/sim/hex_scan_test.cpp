// The daily hex scan on small hand-made maps: what an owned hex adds to its owner's day, the border
// contest, the hex bits it keeps and the levels its facilities move. The facility and link steps,
// news and capture are recorded through the scan's services.
#include "sim/hex_scan.h"

#include <gtest/gtest.h>

#include "support/area_news.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

// Runs the simulation's DailyHexScan over a 6 by 6 map and checks the day's totals on regions, the
// bits and levels kept on hexes, and the calls that leave the scan. Tests add regions, hand out
// hexes with Own, put units on hex chains with Place or PlaceFacility, then call Scan, which
// installs one recording object as scan and news services. That object returns a scripted facility
// result and really moves a captured hex, so the rest of the scan sees the new owner. Hex state
// lasts between scans, so loops set again the fields they depend on.
constexpr int kLand = 1;
constexpr int kWater = 2;
constexpr int kShelteredLand = 3;
// SetUp gives this index no terrain flag, so the higher visibility its test row expects comes from
// the number 17 itself.
constexpr int kHighGround = 17;

constexpr std::uint32_t kArmyClass = 1;
constexpr std::uint32_t kCityClass = 2;

class RecordingScanServices : public HexScanServices, public AreaNews {
public:
    // Holds copies of the site's values as they were at the call, because the scan goes on to
    // change the hex afterwards.
    struct FacilityCall {
        std::uint32_t unitId;
        std::int32_t index;
        std::uint32_t level;
        std::uint8_t owner;
        float outputFactor;
        float remaining0;
    };

    std::uint32_t InterfaceMode() override { return mode; }
    void Posted(Region& recipient, std::uint8_t subject, std::uint32_t templateId, std::uint32_t, std::uint32_t,
                std::uint32_t, std::uint32_t) override {
        news.push_back(std::to_string(templateId) + " to " + std::to_string(recipient.slotIndex) + " about " +
                       std::to_string(subject));
    }
    void CaptureHex(Hex& hex, std::uint8_t newOwner) override {
        captures.push_back(newOwner);
        hex.ownerSlot = newOwner;
    }
    FacilityStepResult RunFacilityStep(const HexScanSite& site, Unit& facility) override {
        facilityCalls.push_back({facility.unitId, site.index, site.level, site.ownerSlot, site.outputFactor,
                                 site.remaining[0]});
        // Each facility gets the same scripted result, so a hex with two working facilities
        // receives twice the level sum: 0.2 each makes 0.4.
        return facilityResult;
    }
    void RunLinkStep(const HexScanSite& site, int slot) override {
        linkCalls.push_back(std::to_string(site.index) + "/" + std::to_string(slot));
        linkLevels.push_back(site.level);
    }

    std::uint32_t mode = kGameUiRunning;
    FacilityStepResult facilityResult;
    std::vector<std::string> news;
    std::vector<std::uint8_t> captures;
    std::vector<FacilityCall> facilityCalls;
    std::vector<std::string> linkCalls;
    std::vector<std::uint32_t> linkLevels;
};

// A 6 x 6 map of land, no hex owned; regions are added by the tests.
class HexScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the world exists and compared in TearDown after it is gone, so the world's
        // own records cancel out and a leak shows as a difference.
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, 6, 6), 0);
        for (int i = 0; i < 36; ++i) world_->hexes[i].SetTerrainIndex(kLand);

        TerrainType* terrain = world_->terrainTypes;
        terrain[kLand].classValues[0] = 10;
        terrain[kWater].terrainFlags = TerrainType::TerrainFlag::water;
        terrain[kShelteredLand].classValues[0] = 10;
        terrain[kShelteredLand].terrainFlags = TerrainType::TerrainFlag::sheltered;
        terrain[kHighGround].classValues[0] = 10;

        UnitClass& army = world_->unitClasses[kArmyClass];
        // The attack value is what makes this class armed. Class 3 in the contested bit test has
        // the same supply figure without it, and its units do not keep the bit.
        army.attackValues[0] = 5;
        army.supplyPerStrength = 1.0f;
        world_->unitClasses[kCityClass].classFlags = 0x1;

        // Day 5 lets the border contest run; one of the contest cases shows that it does not run
        // on day 1.
        sim().daysElapsed = 5;
        sim().currentDate = 2451544;
        sim().localSlot = 1;
    }
    void TearDown() override {
        // The test releases its units, while regions made by AddRegion are left to the world. The
        // heap check below therefore fails if either stops freeing its records, or if a test drops
        // a unit from units_ without deleting it.
        for (Unit* unit : units_) DeleteRecord(unit);
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    Simulation& sim() { return world_->simulation; }
    Hex& At(int x, int y) { return world_->hexes[y * 6 + x]; }
    HexWord& WordAt(int x, int y) { return world_->hexPopulation[y * 6 + x]; }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }

    // Enters the region in both world tables and raises regionCount to its slot where needed, so
    // slots can be added in any order. Production levels are set to 1, which makes output equal
    // capacity unless a test lowers one.
    Region& AddRegion(int slot, std::uint32_t type = kRegionComputer) {
        Region* region = NewRecord<Region>();
        region->regionType = type;
        region->slotIndex = std::uint8_t(slot);
        region->regionId = std::uint16_t(100 + slot);
        world_->regionsByIndex[slot] = region;
        world_->regionsBySlot[slot] = region;
        if (slot > sim().regionCount) sim().regionCount = slot;
        for (ProductTradeSettings& s : region->confirmedState.productSettings) s.productionLevel = 1.0f;
        return *region;
    }

    static void DeclareWar(Region& a, Region& b) {
        a.confirmedState.atWarSet.Add(b.slotIndex);
        b.confirmedState.atWarSet.Add(a.slotIndex);
    }

    // Overwrites owner, claimant, level and loyalty, but keeps terrain, hexFlags, presenceBits and
    // the unit chain. A test that reuses a hex must reset those itself if they matter. The hex is
    // returned so that a call can set one more field on the same line.
    Hex& Own(int x, int y, int owner, int claimant, std::uint8_t level = 0) {
        Hex& hex = At(x, y);
        hex.ownerSlot = std::uint8_t(owner);
        hex.claimSlot = std::uint8_t(claimant);
        hex.spreadLevel = level;
        hex.neighbourFlags = Hex::kLoyaltyMask;  // fully loyal
        return hex;
    }

    // A unit at the head of the hex's chain (so the chain runs from the last unit placed).
    Unit* Place(int x, int y, int owner, std::uint32_t unitClass, std::uint8_t category = 0) {
        Unit* unit = NewRecord<Unit>();
        units_.push_back(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = std::uint8_t(owner);
        // The unit is already in the list when its size is read, so ids start at 1. They start
        // again at 1 after a loop clears units_.
        unit->unitId = std::uint32_t(units_.size());
        unit->queueIndex = category;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        unit->strength = 1.0f;
        unit->supply = 1.0f;
        Ref<Unit>& head = world_->hexUnitHeads[y * 6 + x];
        // The old head is stored as the next unit before the head is replaced. The other way
        // round, the new unit would point to itself and the rest of the chain would be lost.
        unit->nextOnHex = UnitHandle::Of(head.get());
        head = unit;
        At(x, y).presenceBits |= std::uint8_t(1u << (category & 3));
        return unit;
    }

    Unit* PlaceFacility(int x, int y, int owner, std::uint8_t slot = kComplexSlot) {
        Unit* unit = Place(x, y, owner, kCityClass);
        unit->unitFlags |= kUnitFacility;
        unit->facilitySlot = slot;
        // Place has just set bit 0 for category 0, and a facility swaps it for the facility bit.
        // This also drops bit 0 left by an army placed earlier on the same hex.
        At(x, y).presenceBits = std::uint8_t((At(x, y).presenceBits & ~1u) | Hex::kPresenceFacility);
        return unit;
    }

    void Scan() {
        ScopedHexScanServices installed(services_);
        ScopedNewsServices installedNews(services_);
        sim().DailyHexScan();
    }

    ScopedGameFloatingPointMode fpMode_;
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
    std::vector<Unit*> units_;
    RecordingScanServices services_;
};

// ---- Counts and population ----

TEST_F(HexScanTest, CountsHexesAndSumsPopulation) {
    Region& a = AddRegion(1);
    Region& b = AddRegion(2);
    // 1000 people outside the map against 4000 on it is a quarter, hence the factor of 1.25 below:
    // the rural 1000 becomes 1250 and the city's 2000 becomes 2500.
    a.population = 1000.0f;  // held outside the hex words: spread over them in proportion
    a.mapPopulation = 4000.0f;
    Own(1, 1, 1, 1).hexFlags = Hex::kUrban;
    At(1, 1).SetTerrainIndex(kWater);
    WordAt(1, 1).SetPopulation(2000);
    Own(2, 1, 1, 1).SetTerrainIndex(kWater);
    WordAt(2, 1).SetPopulation(1000);
    Own(3, 1, 2, 2);
    WordAt(3, 1).SetPopulation(400);
    WordAt(4, 4).SetPopulation(9999);  // nobody's: not scanned

    Scan();

    EXPECT_EQ(a.dayHexCount, 2);
    EXPECT_EQ(a.dayLandHexCount, 1);  // the urban hex counts as land, the water hex does not
    EXPECT_EQ(b.dayHexCount, 1);
    EXPECT_EQ(b.dayLandHexCount, 1);
    // The sums of the hex words are not adjusted; the rural and city figures are (x 1.25).
    EXPECT_EQ(a.mapPopulationToday, 3000.0f);
    EXPECT_EQ(a.ruralPopulationToday, 1250.0f);
    EXPECT_EQ(a.largestCityPopToday, 2500.0f);
    EXPECT_EQ(a.largestCityHexToday, HexCoord(1, 1).Packed());
    EXPECT_EQ(b.mapPopulationToday, 400.0f);
    EXPECT_EQ(b.ruralPopulationToday, 400.0f);  // no people outside the hexes: no adjustment
    EXPECT_EQ(b.largestCityHexToday, 0u);
}

TEST_F(HexScanTest, PopulationIsAdjustedOnlyWhileAGameRuns) {
    Region& a = AddRegion(1);
    a.population = 1000.0f;
    a.mapPopulation = 4000.0f;
    Own(1, 1, 1, 1);
    WordAt(1, 1).SetPopulation(2000);
    // With the adjustment these figures would give 2500, so a result of 2000 shows that the menu
    // mode left it out.
    services_.mode = kGameUiMenus;
    Scan();
    EXPECT_EQ(a.ruralPopulationToday, 2000.0f);
}

TEST_F(HexScanTest, SampleCityFollowsTheDateAndSeed) {
    Region& a = AddRegion(1);
    Own(1, 1, 1, 1, 3).hexFlags = Hex::kUrban;
    Own(2, 1, 1, 1, 3).hexFlags = Hex::kUrban;
    // level 3 + presence 0 + date + seed + index 7 is a multiple of 127 for the first hex only
    const std::uint32_t date = 2451544;
    // The seed is solved from that sum: 2540000 - 2451544 - 3 - 7 = 88446, so hex 7 totals exactly
    // 127 x 20000. Hex 8 totals one more and leaves remainder 1. Changing the level, the date or
    // the map width moves the match.
    world_->gameSetup.gameSeed = 127u * 20000u - date - 3u - 7u;
    Scan();
    EXPECT_EQ(a.sampleCityHex, HexCoord(1, 1).Packed());
}

// ---- Output ----

TEST_F(HexScanTest, UrbanOutputCountsAtMostFiftyThousandPeople) {
    Region& a = AddRegion(1);
    world_->worldMarket->products[2].wmurbanproduction = 3.0f;
    world_->worldMarket->products[7].wmurbanproduction = 2.0f;
    world_->techEffects[1][9] = 1.5f;
    a.confirmedState.productSettings[2].productionLevel = 0.5f;
    Own(1, 1, 1, 1, 30).hexFlags = Hex::kUrban;
    // Well over the limit. The capped 50000 times 0.00002 comes to 1, so the expected values below
    // are just the product's rate times the level factor.
    WordAt(1, 1).SetPopulation(80000);

    Scan();

    // Level 30 gives f = 0.08 + 0.667, about 0.747. Product 2 then has a capacity of 3 x 0.747 =
    // 2.24 and, at production level 0.5, an output of 1.12. Product 7 also reaches 2.24, from 2 x
    // 1.5. The sums are written in float because the checks ask for exact equality.
    const float f = 30.0f * 0.0026666666f + 0.6666666f;
    const float q2 = 50000.0f * 0.00002f * 3.0f * f;
    EXPECT_EQ(a.productRecords[2].capacityBase, q2);
    EXPECT_EQ(a.productRecords[2].outputBase, q2 * 0.5f);
    EXPECT_EQ(a.productRecords[2].outputBaseB, q2 * 0.5f);
    const float q7 = 50000.0f * 0.00002f * 2.0f * 1.5f * f;  // product 7 scaled by tech effect 9
    EXPECT_EQ(a.productRecords[7].capacityBase, q7);
    EXPECT_EQ(a.productRecords[7].outputBase, q7);
    EXPECT_EQ(a.productRecords[3].capacityBase, 0.0f);
}

TEST_F(HexScanTest, NaturalOutputFollowsResourceLevelAndSmallPopulations) {
    Region& a = AddRegion(1);
    WorldMarket& market = *world_->worldMarket;
    market.products[4].productFlags = WorldMarketProduct::bwmterrain;
    market.products[9].productFlags = WorldMarketProduct::bwmterrain;  // no resource level: level 0
    // These multipliers are indexed by the hex's resource level for a product. Product 4 has level
    // 2 and takes 4.0; product 9 has no level set and takes entry 0, which is 0.5.
    market.hexresmults[0] = 0.5f;
    market.hexresmults[2] = 4.0f;
    Own(1, 1, 1, 1, 10);
    WordAt(1, 1).SetPopulation(248);
    WordAt(1, 1).SetResourceLevel(4, 2);
    Own(2, 1, 1, 1, 0);  // level 0 produces nothing
    WordAt(2, 1).SetResourceLevel(4, 2);

    Scan();

    const float f = 10.0f * 0.0026666666f + 0.6666666f;
    // The share grows with population and reaches 1 at 500 people, since 500 x 0.0016 + 0.2 = 1.
    // For 248 people it is 0.5968, so product 4 yields 0.5968 x 4 x 0.693, about 1.66.
    const float share = 248.0f * 0.0016f + 0.2f;  // part of the natural output below 500 people
    EXPECT_EQ(a.productRecords[4].outputBaseA, share * 4.0f * f);
    EXPECT_EQ(a.productRecords[4].capacityBase, share * 4.0f * f);
    EXPECT_EQ(a.productRecords[9].outputBaseA, share * 0.5f * f);
    EXPECT_EQ(a.productRecords[3].outputBaseA, 0.0f);  // not a terrain product
}

TEST_F(HexScanTest, LoyaltyPenaltyChangesTheOutputFactor) {
    Region& owner = AddRegion(1);
    AddRegion(2);
    owner.civapproval = 0.6f;
    world_->worldMarket->products[0].productFlags = WorldMarketProduct::bwmterrain;
    world_->worldMarket->hexresmults[0] = 1.0f;
    // Occupied (owner 1, claimant 2) with yesterday's penalty bit: the occupier's approval counts.
    Own(1, 1, 1, 2, 20).presenceBits = Hex::kPresenceLoyaltyPenalty;
    // More than 500 people, so the share for small populations does not lower the output and the
    // factor alone is compared.
    WordAt(1, 1).SetPopulation(1000);
    Scan();
    // Approval 0.6 gives g = 0.25 x 4 = 1, so the expected output is (0.16 + 1 + 1) / 3 = 0.72.
    const float g = (0.6f - 0.35f) * 4.0f;
    EXPECT_EQ(owner.productRecords[0].outputBaseA, (20.0f * 0.008f + g + 1.0f) * 0.33333334f);
}

TEST_F(HexScanTest, WorldOrganisationHexesProduceNothing) {
    Region& org = *world_->regionsBySlot[0];
    AddRegion(1);
    world_->worldMarket->products[0].productFlags = WorldMarketProduct::bwmterrain;
    world_->worldMarket->hexresmults[0] = 1.0f;
    Own(1, 1, 1, 1, 20);
    // The type is changed once hex and market are ready, so nothing but the type stands between
    // region 1 and an output. The hex still counts toward its hexes for the day.
    world_->regionsBySlot[1]->regionType = kRegionWorldOrganisation;
    Scan();
    EXPECT_EQ(R(1).productRecords[0].capacityBase, 0.0f);
    EXPECT_EQ(org.productRecords[0].capacityBase, 0.0f);
    EXPECT_EQ(R(1).dayHexCount, 1);
}

// ---- Visibility class and loyalty bit ----

TEST_F(HexScanTest, VisibilityClassAndLoyaltyBit) {
    // Loyalty has two steps on a hex its owner also claims: 0x80 brings the penalty bit but keeps
    // visibility 2, and 0x70 lowers the visibility to 1 as well. Occupation alone has the effect
    // of the lower step, unless the noloypenalty rule is on; then the hex is penalised once its
    // loyalty is down to 0x70.
    struct Case {
        const char* what;
        int terrain;
        bool urban;
        int claimant;
        std::uint8_t loyalty;
        bool noLoyaltyPenalty;
        int visibility;
        bool penalty;
    } cases[] = {
        {"plain land", kLand, false, 1, 0xF0, false, 2, false},
        {"water", kWater, false, 1, 0xF0, false, 1, false},
        {"sheltered", kShelteredLand, false, 1, 0xF0, false, 1, false},
        {"high ground", kHighGround, false, 1, 0xF0, false, 3, false},
        {"city", kLand, true, 1, 0xF0, false, 3, false},
        {"wavering", kLand, false, 1, 0x80, false, 2, true},
        {"disloyal", kLand, false, 1, 0x70, false, 1, true},
        {"occupied", kLand, false, 2, 0xF0, false, 1, true},
        {"occupied, no penalty rule", kLand, false, 2, 0xF0, true, 2, false},
        {"occupied, no penalty rule, disloyal", kLand, false, 2, 0x70, true, 1, true},
    };
    AddRegion(1);
    AddRegion(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hex& hex = Own(1, 1, 1, c.claimant);
        hex.SetTerrainIndex(c.terrain);
        hex.hexFlags = std::uint8_t(c.urban ? Hex::kUrban : 0);
        hex.neighbourFlags = c.loyalty;
        hex.presenceBits = c.penalty ? 0 : Hex::kPresenceLoyaltyPenalty;  // the opposite of the outcome
        world_->gameSetup.ruleFlags2 = c.noLoyaltyPenalty ? std::uint32_t{GameSetup::RuleFlag2::noloypenalty} : 0u;
        Scan();
        EXPECT_EQ(hex.VisibilityClass(), c.visibility);
        EXPECT_EQ((hex.presenceBits & Hex::kPresenceLoyaltyPenalty) != 0, c.penalty);
        EXPECT_EQ((hex.hexFlags & Hex::kSheltered) != 0, c.terrain == kShelteredLand);
        EXPECT_EQ((hex.hexFlags & Hex::kUrban) != 0, c.urban);
    }
}

// ---- Facilities, levels and links ----

TEST_F(HexScanTest, FacilityLevelMovesTowardTarget) {
    // The target is trunc(255 x level sum x fourth root of the level base), at most 255. A sum of
    // 0.785 gives 200, so level 0 rises by 200 / 10 + 1 = 21, while 195 stops at 200 instead of
    // reaching 216. A sum of 0.001 gives target 0, so 255 falls by 31 + 1 to 223. Level base 16
    // has root 2, and 255 x 0.25 x 2 = 127.5 is cut to 127.
    struct Case {
        const char* what;
        float levelBase;
        float levelSum;
        std::uint8_t level;
        std::uint8_t expected;
    } cases[] = {
        {"target 200 from 0 rises by a tenth of the target + 1", 1.0f, 0.785f, 0, 21},
        {"near the target it stops there", 1.0f, 0.785f, 195, 200},
        {"target 0 from 255 falls by an eighth + 1", 1.0f, 0.001f, 255, 223},
        {"fourth root of the level base scales the target", 16.0f, 0.25f, 127, 127},
        {"the target never passes 255", 1.0f, 50.0f, 250, 255},
    };
    AddRegion(1);
    PlaceFacility(1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R(1).levelBase = c.levelBase;
        Hex& hex = Own(1, 1, 1, 1, c.level);
        hex.presenceBits = Hex::kPresenceFacility;
        services_.facilityResult = {c.levelSum, false, false};
        Scan();
        EXPECT_EQ(hex.spreadLevel, c.expected);
        EXPECT_EQ(hex.terrainByte & (Hex::kFacilityGivesLevel | Hex::kFacilityConnectsWater), Hex::kFacilityGivesLevel);
    }
}

TEST_F(HexScanTest, InactiveFacilitiesClearTheLevelSourceAndKeepTheLevel) {
    AddRegion(1);
    PlaceFacility(1, 1, 1);
    Hex& hex = Own(1, 1, 1, 1, 90);
    // The two flags share a byte with the terrain index, so clearing them must leave the index at
    // kLand. A sum of exactly zero also keeps the level at 90, whereas the tiny sum of 0.001 above
    // makes it fall.
    hex.terrainByte |= Hex::kFacilityGivesLevel | Hex::kFacilityConnectsWater;
    services_.facilityResult = {0.0f, false, false};
    Scan();
    EXPECT_EQ(hex.spreadLevel, 90);
    EXPECT_EQ(hex.terrainByte & (Hex::kFacilityGivesLevel | Hex::kFacilityConnectsWater), 0);
    EXPECT_EQ(hex.TerrainIndex(), kLand);
}

TEST_F(HexScanTest, TheWaterConnectionStaysWhileTheFacilitiesGiveALevel) {
    constexpr std::uint8_t kBoth = Hex::kFacilityGivesLevel | Hex::kFacilityConnectsWater;
    // The connection bit is added when a step reports one and then outlives the port: it goes when
    // the level sum is zero or the hex has no facility, not when today's result lacks a
    // connection.
    struct Case {
        const char* what;
        std::uint8_t before;
        bool facility;
        float levelSum;
        bool connectsWater;
        std::uint8_t after;
    } cases[] = {
        {"a working port connects", 0, true, 0.2f, true, kBoth},
        {"the port stood down beside a working facility keeps it", kBoth, true, 0.2f, false, kBoth},
        {"a level source without a port never had it", 0, true, 0.2f, false, Hex::kFacilityGivesLevel},
        {"no level sum clears both", kBoth, true, 0.0f, false, 0},
        {"no facility clears both", kBoth, false, 0.0f, false, 0},
    };
    AddRegion(1).levelBase = 1.0f;
    PlaceFacility(1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hex& hex = Own(1, 1, 1, 1, 40);
        hex.presenceBits = c.facility ? Hex::kPresenceFacility : 0;
        // Rebuilds the whole byte from the index and the bits the day starts with, so nothing
        // carries over from the row before.
        hex.terrainByte = std::uint8_t(kLand | c.before);
        services_.facilityResult = {c.levelSum, false, c.connectsWater};
        Scan();
        EXPECT_EQ(hex.terrainByte & kBoth, c.after);
        EXPECT_EQ(hex.TerrainIndex(), kLand);
    }
}

TEST_F(HexScanTest, LinksWorkWithTheLevelTheFacilitiesGaveTheHexToday) {
    AddRegion(1).levelBase = 1.0f;
    PlaceFacility(1, 1, 1);
    Hex& hex = Own(1, 1, 1, 1, 0);
    hex.presenceBits = Hex::kPresenceFacility;
    hex.linkStateConfirmed = Hex::kLinkEnd0 | Hex::kLinkUnderConstruction;
    Own(3, 1, 1, 1, 7).linkStateConfirmed = Hex::kLinkEnd0;  // no facility: its own level
    services_.facilityResult = {0.785f, false, false};  // target 200: from level 0 the hex rises to 21

    Scan();

    ASSERT_EQ(services_.facilityCalls.size(), 1u);
    EXPECT_EQ(services_.facilityCalls[0].level, 0u) << "facilities work with the level the day began with";
    EXPECT_EQ(hex.spreadLevel, 21);
    // Each hex has two link slots and so two entries. The first hex shows 21 because its links run
    // after the level has moved from 0; the second shows its own unchanged 7.
    EXPECT_EQ(services_.linkLevels, (std::vector<std::uint32_t>{21, 21, 7, 7}));
}

TEST_F(HexScanTest, FacilityStepsRunForLiveFacilitiesInChainOrder) {
    Region& a = AddRegion(1);
    world_->worldMarket->hexresmults[4] = 7.0f;  // what facilities may extract at resource level 0
    Unit* destroyed = PlaceFacility(2, 2, 1, 0);
    // Placed first, so it is last in the chain. A destroyed facility is passed over and adds
    // nothing to the level sum, which is why the target below comes from two facilities.
    destroyed->unitFlags |= kUnitDestroyed;
    Unit* second = PlaceFacility(2, 2, 1, 1);
    Place(2, 2, 1, kArmyClass);  // not a facility
    // The last unit placed heads the chain, so this one is expected first. The army between the
    // two facilities must be skipped without ending the walk.
    Unit* first = PlaceFacility(2, 2, 1, kComplexSlot);
    Hex& hex = Own(2, 2, 1, 1, 40);
    hex.theatreByte = 3;
    hex.theatreArea = 5;
    WordAt(2, 2).SetPopulation(6000);
    services_.facilityResult = {0.2f, true, true};
    a.levelBase = 1.0f;

    Scan();

    ASSERT_EQ(services_.facilityCalls.size(), 2u);
    EXPECT_EQ(services_.facilityCalls[0].unitId, first->unitId);
    EXPECT_EQ(services_.facilityCalls[1].unitId, second->unitId);
    const RecordingScanServices::FacilityCall& call = services_.facilityCalls[0];
    EXPECT_EQ(call.index, 2 * 6 + 2);
    EXPECT_EQ(call.level, 40u);  // the level the day began with
    EXPECT_EQ(call.owner, 1);
    // Level 40 gives 0.107 + 0.667, about 0.773. The factor is taken from the level before it
    // moves to 51.
    EXPECT_EQ(call.outputFactor, 40.0f * 0.0026666666f + 0.6666666f);
    EXPECT_EQ(call.remaining0, 7.0f);
    // Two facilities of 0.2 give target trunc(255 x 0.4) = 102: 40 + 10 + 1.
    EXPECT_EQ(hex.spreadLevel, 51);
    EXPECT_EQ(hex.terrainByte & Hex::kFacilityConnectsWater, Hex::kFacilityConnectsWater);
    EXPECT_EQ(hex.hexFlags & Hex::kSheltered, Hex::kSheltered);

    // Areas are stored 64 to a theatre, so theatre 3 and area 5 make entry 197. The hex received
    // both numbers above.
    const TheatreArea& area = world_->theatreAreas[3 * 64 + 5];
    EXPECT_EQ(area.largestCityHex, HexCoord(2, 2));
    EXPECT_EQ(area.largestCityPopulation, 6000.0f);
    EXPECT_EQ(area.localAccessCount, 1u);  // slot 1 is the local region
    EXPECT_EQ(area.slotStates[1], TheatreArea::kAreaLocalAccess);
    EXPECT_EQ(a.theatresPresent, 1u << 3);
}

TEST_F(HexScanTest, TheatreAreaCountsForTheLocalRegionThroughAccess) {
    Region& local = AddRegion(1);
    AddRegion(2);
    AddRegion(3);
    local.confirmedState.policyFlags = 0x20;
    // Access is entered on the region that enjoys it: region 1's set lists slot 2, whose land it
    // may use. Slot 3 is not listed, so its hex does not raise the local count.
    local.confirmedState.accessSets[0].Add(2);
    PlaceFacility(1, 1, 2);
    Own(1, 1, 2, 2, 5);
    PlaceFacility(3, 3, 3);
    Own(3, 3, 3, 3, 5);
    Scan();
    const TheatreArea& area = world_->theatreAreas[0];
    EXPECT_EQ(area.localAccessCount, 1u);  // region 2's hex, not region 3's
    EXPECT_EQ(area.slotStates[1], TheatreArea::kAreaLocalAccess);
    EXPECT_EQ(area.slotStates[2], TheatreArea::kAreaLocalAccess);
    EXPECT_EQ(area.slotStates[3], TheatreArea::kAreaLocalAccess);
}

TEST_F(HexScanTest, MapEditorFindsFacilitiesByTheirComplex) {
    AddRegion(1);
    Unit* complex = PlaceFacility(1, 1, 1, kComplexSlot);
    // Own runs after PlaceFacility, so this wipes the facility bit and leaves the complex in the
    // chain as the one sign of a facility. The second hex is the reverse: its bit stays set, but
    // its unit is in slot 2.
    Own(1, 1, 1, 1, 5).presenceBits = 0;  // the presence bit is not trusted in the editor
    PlaceFacility(2, 1, 1, 2);             // no complex: no facility step
    Own(2, 1, 1, 1, 5);
    services_.mode = kGameUiMapEditor;
    Scan();
    ASSERT_EQ(services_.facilityCalls.size(), 1u);
    EXPECT_EQ(services_.facilityCalls[0].unitId, complex->unitId);
}

TEST_F(HexScanTest, LinkStepsRunForBothSlotsWhenALinkExists) {
    AddRegion(1);
    // One end in slot 1 is enough for both slots to get a step. Hex (1, 1) is index 7 on a map six
    // wide; index 8, the hex with building flags alone, must not appear in the calls.
    Own(1, 1, 1, 1).linkStateConfirmed = 0x20;  // slot 1's second end
    Own(2, 1, 1, 1).linkStateConfirmed = 0x44;  // building flags alone: no link
    Scan();
    EXPECT_EQ(services_.linkCalls, (std::vector<std::string>{"7/0", "7/1"}));
}

// ---- Border contest ----

// The contested hex is (2, 2); its neighbours are (1, 1), (2, 1), (3, 1), (1, 2), (2, 3), (3, 2).
class BorderContestTest : public HexScanTest {
protected:
    void SetUp() override {
        HexScanTest::SetUp();
        AddRegion(1);
        AddRegion(2);
        AddRegion(3);
        // Region 1 is at war with both others, but 2 and 3 are not at war with each other. The
        // base SetUp has to run first, because it creates the world these regions are added to.
        DeclareWar(R(1), R(2));
        DeclareWar(R(1), R(3));
    }
    // Level 0 is needed because a developed hex is not contested. Calling this again in a loop
    // also gives the hex back to region 1 after a capture.
    Hex& Contested() { return Own(2, 2, 1, 2, 0); }
};

TEST_F(BorderContestTest, ClaimantWinsWheneverItHasANeighbour) {
    Hex& hex = Contested();
    WordAt(2, 2).SetPopulation(500);
    Own(1, 1, 2, 0, 0);  // the claimant's hexes count at any level
    Own(2, 1, 2, 0, 0);
    Own(3, 1, 1, 0, 2);  // one developed own hex
    // Region 3 gets three developed neighbours against two hexes for the claimant and one for the
    // owner. A plain majority would hand the hex to 3, so the capture by 2 shows that the claimant
    // comes first.
    Own(1, 2, 3, 0, 2);  // a third region with more hexes around
    Own(2, 3, 3, 0, 2);
    Own(3, 2, 3, 0, 2);

    Scan();

    EXPECT_EQ(services_.captures, (std::vector<std::uint8_t>{2}));
    EXPECT_EQ(services_.news, (std::vector<std::string>{"446 to 1 about 1"}));
    EXPECT_EQ(hex.ownerSlot, 2);
    // Counted for the old owner today; everything after the contest goes to the new one.
    EXPECT_EQ(R(1).dayHexCount, 2);
    EXPECT_EQ(R(2).dayHexCount, 2);
    EXPECT_EQ(R(2).mapPopulationToday, 500.0f);
    EXPECT_FALSE(hex.presenceBits & Hex::kPresenceLoyaltyPenalty);  // now held by its claimant
}

TEST_F(BorderContestTest, Cases) {
    struct Case {
        const char* what;
        std::int32_t daysElapsed;
        std::uint8_t level;
        int claimantType;
        std::vector<std::uint8_t> captures;
    } cases[] = {
        {"more enemy than own developed neighbours", 5, 0, kRegionComputer, {3}},
        {"no contest on day 1", 1, 0, kRegionComputer, {}},
        {"no contest on a developed hex", 5, 1, kRegionComputer, {}},
        {"a defunct claimant never counts", 5, 0, kRegionDefunct, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services_.captures.clear();
        sim().daysElapsed = c.daysElapsed;
        R(2).regionType = std::uint32_t(c.claimantType);
        // An earlier row may have let region 3 take this hex, so it goes back to region 1 before
        // the neighbours are laid out again.
        Own(2, 2, 1, 2, c.level);
        // With a computer claimant this hex passes to region 3 below, leaving three hexes against
        // the owner's one and no claimant neighbour. With a defunct claimant it stays with region
        // 2 and is not counted.
        Own(1, 1, 2, 0, 1);  // claimant, level 1
        Own(1, 2, 3, 0, 2);
        Own(2, 3, 3, 0, 2);
        Own(3, 2, 1, 0, 2);
        Own(3, 1, 1, 0, 0);  // own undeveloped hexes do not count
        // A defunct claimant's hex counts for nobody: 3 has two, the owner one.
        if (c.claimantType == kRegionComputer) Own(1, 1, 3, 0, 2);
        Scan();
        EXPECT_EQ(services_.captures, c.captures);
    }
}

TEST_F(BorderContestTest, EqualCountsDoNothing) {
    Contested();
    // One developed hex on each side. A tie leaves the hex with its owner, so a challenger needs
    // strictly more.
    Own(1, 2, 3, 0, 2);
    Own(3, 2, 1, 0, 2);
    Scan();
    EXPECT_TRUE(services_.captures.empty());
    EXPECT_TRUE(services_.news.empty());
}

TEST_F(BorderContestTest, NeighboursNotAtWarDoNotCount) {
    Contested();
    // Empties region 3's own set alone; region 1 still lists 3 as an enemy. That is enough to keep
    // region 3's two hexes out of the count, where they would otherwise win against none.
    R(3).confirmedState.atWarSet.Clear();
    Own(1, 2, 3, 0, 2);
    Own(2, 3, 3, 0, 2);
    Scan();
    EXPECT_TRUE(services_.captures.empty());
}

TEST_F(BorderContestTest, WaterHexChangesHandsWithoutNews) {
    // On land the same capture sends message 446 to the old owner, as the first contest test
    // shows; on water the hex moves and no news is posted.
    Contested().SetTerrainIndex(kWater);
    Own(1, 1, 2, 0, 0);
    Scan();
    EXPECT_EQ(services_.captures, (std::vector<std::uint8_t>{2}));
    EXPECT_TRUE(services_.news.empty());
}

TEST_F(BorderContestTest, HexAtOriginIsNeverTaken) {
    Own(0, 0, 1, 2, 0);
    // Both claimant hexes touch the origin, and one such neighbour decides the contest in other
    // tests. The position (0, 0) is what makes the difference here.
    Own(1, 0, 2, 0, 0);
    Own(0, 1, 2, 0, 0);
    Scan();
    EXPECT_TRUE(services_.captures.empty());
}

TEST_F(BorderContestTest, DefendersHoldTheHex) {
    struct Case {
        const char* what;
        int x, y, owner;
        float supply;
        std::uint8_t category;
        bool holds;
    } cases[] = {
        {"own army on the hex", 2, 2, 1, 1.0f, 0, true},
        {"own army on a neighbour", 3, 2, 1, 1.0f, 0, true},
        {"allied army", 3, 2, 4, 1.0f, 0, true},
        {"low on supply on its own region's hex", 3, 2, 1, 0.5f, 0, true},
        {"low on supply on the claimant's hex", 1, 1, 1, 0.5f, 0, false},
        {"an air unit", 3, 2, 1, 1.0f, 1, false},
        {"an enemy army", 3, 2, 3, 1.0f, 0, false},
        {"two hexes away", 4, 2, 1, 1.0f, 0, false},
    };
    Region& ally = AddRegion(4);
    R(1).confirmedState.alliedSet.Add(4);
    ally.confirmedState.alliedSet.Add(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services_.captures.clear();
        for (Unit* unit : units_) DeleteRecord(unit);
        units_.clear();
        for (int i = 0; i < 36; ++i) {
            // Place links a new unit to whatever head it finds, so the heads are emptied once the
            // old units are deleted. Presence bits are cleared too, since they would stand for
            // units that are gone.
            world_->hexUnitHeads[i] = nullptr;
            world_->hexes[i].presenceBits = 0;
        }
        Contested();
        // This claimant hex would win the contest by itself, so the outcome turns on the unit
        // placed below. Supply of 0.5 is enough on (3, 2), held by region 1, but not on (1, 1),
        // held by region 2.
        Own(1, 1, 2, 0, 0);
        Own(3, 2, 1, 0, 0);
        Own(4, 2, 1, 0, 0);
        Place(c.x, c.y, c.owner, kArmyClass, c.category)->supply = c.supply;
        Scan();
        EXPECT_EQ(services_.captures.empty(), c.holds);
    }
}

// ---- Contested bit ----

TEST_F(HexScanTest, ContestedBitStaysOnlyWhileAVisibleArmedEnemyIsNear) {
    struct Case {
        const char* what;
        int x, y;
        bool armed;
        bool fog;
        bool spotted;
        bool stays;
    } cases[] = {
        {"enemy on a neighbour", 2, 1, true, false, false, true},
        {"enemy on the hex", 2, 2, true, false, false, true},
        {"unarmed enemy", 2, 1, false, false, false, false},
        {"unseen enemy in fog", 2, 1, true, true, false, false},
        {"spotted enemy in fog", 2, 1, true, true, true, true},
        {"enemy two hexes away", 2, 0, true, false, false, false},
    };
    Region& owner = AddRegion(1);
    Region& enemy = AddRegion(2);
    DeclareWar(owner, enemy);
    world_->unitClasses[3].supplyPerStrength = 1.0f;  // an unarmed class
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Unit* unit : units_) DeleteRecord(unit);
        units_.clear();
        for (int i = 0; i < 36; ++i) {
            world_->hexUnitHeads[i] = nullptr;
            world_->hexes[i].presenceBits = 0;
        }
        world_->gameSetup.ruleFlags = c.fog ? std::uint32_t{GameSetup::RuleFlag::fogofwar} : 0u;
        // Level 3 keeps the border contest away from this hex, so its owner cannot change during
        // the scan and region 2 stays the enemy.
        Hex& hex = Own(2, 2, 1, 1, 3);
        Unit* unit = Place(c.x, c.y, 2, c.armed ? kArmyClass : 3);
        // Under fog an enemy counts when the owner's slot is in its spottedBy set; without fog the
        // rows expect the bit to stay although nobody has spotted the unit.
        if (c.spotted) unit->spottedBy.Add(1);
        // The bit is set by hand because these rows check whether the scan keeps or clears it, not
        // whether it sets it.
        hex.presenceBits |= Hex::kPresenceContested;
        Scan();
        EXPECT_EQ((hex.presenceBits & Hex::kPresenceContested) != 0, c.stays);
    }
}

TEST_F(HexScanTest, RestrainedOwnerTreatsUnitsWithoutAccessAsHostile) {
    Region& owner = AddRegion(1);
    Region& visitor = AddRegion(2);
    owner.confirmedState.policyFlags = 0x8;  // foreign units on its own land count as hostile
    Hex& hex = Own(2, 2, 1, 1, 3);
    // The visitor will stand here, on region 1's own land. No war is declared, so the policy flag
    // alone has to make it hostile.
    Own(2, 1, 1, 1, 3);
    Place(2, 1, 2, kArmyClass);
    hex.presenceBits |= Hex::kPresenceContested;
    Scan();
    EXPECT_TRUE(hex.presenceBits & Hex::kPresenceContested);

    visitor.confirmedState.policyFlags = 0x20;  // with land access granted it is a guest
    // The visitor's set lists the region whose land it may enter. The hex still carries the bit
    // from the first scan, so the second scan has to clear it.
    visitor.confirmedState.accessSets[0].Add(1);
    Scan();
    EXPECT_FALSE(hex.presenceBits & Hex::kPresenceContested);
}

TEST_F(HexScanTest, ContestedBitOfTheOriginHexIsCleared) {
    Region& owner = AddRegion(1);
    Region& enemy = AddRegion(2);
    DeclareWar(owner, enemy);
    Hex& origin = Own(0, 0, 1, 1, 3);
    Place(0, 0, 2, kArmyClass);
    // Armed enemies now stand on the hex and beside it, either of which keeps the bit at (2, 2) in
    // the cases above. At (0, 0) it is cleared all the same.
    Place(1, 0, 2, kArmyClass);
    origin.presenceBits |= Hex::kPresenceContested;
    Scan();
    EXPECT_FALSE(origin.presenceBits & Hex::kPresenceContested);
}

}  // namespace
}  // namespace vt
