/*
 * Runs World::FinishLoad on small hand-made worlds and checks what it leaves in regions, hexes,
 * theatres, units and the market. An argument of 1 finishes a new game, where scenario figures are
 * scaled and region ids in hexes become slots; 0 finishes a continued game, where saved figures
 * stay and derived ones are built again. A test first adds its regions, map and units, starts
 * CaptureLog if it reads the log, and then calls FinishLoad. Calls that leave the world code are
 * recorded by services as text and looked up there.
 */
#include "world/finish_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "support/finish_load_support.h"
#include "units/unit.h"
#include "world/record_handlers.h"
#include "world/section_file.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

class FinishLoadTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        // The base set-up comes first because the world and its market are used right after it.
        FinishLoadTestBase::SetUp();
        WorldMarket& market = *world().worldMarket;
        // This base is the divisor in a region's wealth factor, and it is also the GDP per capita
        // given to a region that has none.
        market.gdpcbase = 20000.0f;
        for (int p = 0; p < 11; ++p) {
            market.products[p].wmfullcost = 10.0f;
            market.products[p].wmmargin = 1.5f;
            market.products[p].wmbasecost = 8.0f;
        }
        // Slot 0 belongs to the world organisation. Tests number their own regions from slot 1.
        AddRegion(0, 0, "Concord");
    }

    // Reads data-file text through the record handlers.
    static void Read(std::string_view text) {
        // The record handlers are set up before any text is read. The reader passes into the
        // SectionFile, which owns it from then on.
        InitDataFiles();
        auto reader = std::make_unique<TextReader>();
        reader->OpenString(text);
        SectionFile file(std::move(reader), 0);
        file.ReadSections();
    }
};

// ---- A new game's regions ----

TEST_F(FinishLoadTest, ANewGameScalesTheScenarioFiguresAndRepairsWhatIsMissing) {
    // Velmora gives every figure the load would complain about, Drunmark lacks a tech level and
    // Quessaly lacks GDP per capita. That ties each log line to one region.
    Region& small = *AddRegion(101, 1, "Velmora");
    small.refpopulation = 5.0f;
    small.treasury = 2.0f;
    small.gdpc = 10000.0f;
    small.techlevel = 90.0f;
    small.confirmedState.defcon = 2;
    Region& rich = *AddRegion(102, 2, "Drunmark");
    rich.refpopulation = 500.0f;
    rich.treasury = 2.0f;
    rich.gdpc = 50000.0f;
    Region& bare = *AddRegion(103, 3, "Quessaly");
    bare.refpopulation = 1.0f;
    bare.techlevel = 80.0f;
    // Capturing starts before the load, since the lines wanted are written during it.
    CaptureLog();

    world().FinishLoad(1);

    // The expected figures are calculated in the game's floating-point mode and compared exactly,
    // so the arithmetic here has to round as the game's does.
    ScopedGameFloatingPointMode mode;
    EXPECT_EQ(small.refpopulation, 5000000.0f);
    // Population and treasury are given in millions. The gift is two percent of GDP: 5,000,000 *
    // 10,000 * 0.02 is 1e9, below the cap of 1e10. Drunmark's would be 5e11 and is cut to the cap.
    EXPECT_EQ(small.treasury, 2000000.0f + std::min(5000000.0f * 10000.0f * 0.02f, 1e10f));
    EXPECT_EQ(rich.treasury, 2000000.0f + 1e10f);  // the opening gift is capped
    EXPECT_EQ(small.gdp, 5000000.0f * 10000.0f);
    EXPECT_EQ(small.priceLevel, 10000.0f);
    // DEFCON counts from 0, so level 2 gives (2 + 1) * 0.2 = 0.6.
    EXPECT_EQ(small.alertlevel, 3.0f * 0.2f);
    const float dev = std::sqrt(10000.0f / 20000.0f + 0.1f);
    EXPECT_EQ(small.wealthFactor, dev);
    // The wealth factor is the root of 0.5 + 0.1, about 0.775, so unemployment comes to about
    // 0.179 and stays under its limit of 0.3. A poorer region has a smaller factor and more
    // unemployment.
    EXPECT_EQ(small.unemployment, std::min(0.1f / dev + 0.05f, 0.3f));
    EXPECT_EQ(small.loyalty, 1.0f);
    EXPECT_EQ(small.prodefficiency, 0.8f);
    EXPECT_EQ(small.baseProdEfficiency, 0.8f);
    EXPECT_EQ(small.worldintegrity, 0.6f);
    EXPECT_EQ(small.worldRelations, 0.6f + 0.2f);
    EXPECT_EQ(small.integrityRatingA, 0.9f);
    EXPECT_EQ(small.techlevel, 90.0f);
    // Missing GDP per capita and tech level take their defaults, each with one line.
    EXPECT_EQ(bare.gdpc, 20000.0f);
    EXPECT_EQ(rich.techlevel, 30.0f);
    const std::string log = LogText();
    EXPECT_NE(log.find("Region (Quessaly / 103) has no gdp/c entry!\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Region (Drunmark / 102) has no tech level entry!\n"), std::string::npos) << log;
    // A region with complete figures causes no line at all.
    EXPECT_EQ(log.find("Velmora"), std::string::npos) << log;
    // The confirmed state's defaults reach the pending copy.
    EXPECT_EQ(small.confirmedState.taxRates[0], 0.325f);
    EXPECT_EQ(small.confirmedState.orderDefaults[0], 0x80021145u);
    // The two defaults differ only in the top bit.
    EXPECT_EQ(small.confirmedState.orderDefaults[1], 0x21145u);
    EXPECT_EQ(small.pendingState.orderDefaults[0], 0x80021145u);
    EXPECT_EQ(small.confirmedState.policyFlags, 0x10100u | 0xa8u);
    // Slots and the active set.
    EXPECT_TRUE(world().activeRegions.Has(3));
    // No government type was given, and type 1 is what such a region gets.
    EXPECT_EQ(small.govtype, 1);
}

// A scenario line can give any number; a tech level off the era table's scale and a DEFCON
// outside its levels are brought onto them (and the arithmetic on them cannot overflow).
TEST_F(FinishLoadTest, TechLevelsAndDefconsOffTheirScalesAreBroughtOntoThem) {
    struct Case {
        float techGiven;
        float techKept;
        std::int32_t defconGiven;
        std::int32_t defconKept;
    };
    // Values outside the scale go to its nearer end, infinity included. NaN has no nearer end,
    // since it compares false with both, so it takes the 30 of a missing tech level. The last row
    // lies within both scales and stays unchanged.
    const Case cases[] = {
        {3e9f, 1000.0f, std::numeric_limits<std::int32_t>::max(), 4},
        {-1e30f, 0.0f, std::numeric_limits<std::int32_t>::min(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 30.0f, 5, 4},
        {std::numeric_limits<float>::infinity(), 1000.0f, 0, 0},
        {131.0f, 131.0f, 3, 3},
    };
    std::vector<Region*> regions;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Case i becomes region id 101 + i in slot 1 + i, so slot 0 keeps the region from SetUp.
        Region* r = AddRegion(int(101 + i), int(1 + i), "Somewhere");
        r->refpopulation = 1.0f;
        r->techlevel = cases[i].techGiven;
        r->confirmedState.defcon = cases[i].defconGiven;
        regions.push_back(r);
    }
    CaptureLog();
    world().FinishLoad(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(regions[i]->techlevel, cases[i].techKept) << i;
        EXPECT_EQ(regions[i]->confirmedState.defcon, cases[i].defconKept) << i;
    }
    // The line quotes the number as given and the one used instead, so a scenario's author can
    // find the entry.
    EXPECT_NE(LogText().find("tech level 3e+09 outside 0..1000; 1000 is used"), std::string::npos) << LogText();
    EXPECT_NE(LogText().find("DEFCON 5 outside 0..4; 4 is used"), std::string::npos) << LogText();
}

// A programme's days count down in a byte: days that are not 1 to 255 make it unusable, and the
// load says so for every such row of the table.
TEST_F(FinishLoadTest, TrainingProgrammesThatCannotRunAreReported) {
    // Fractions are cut off, so 10.9 runs 10 days and 255.5 still fits as 255. 256 would wrap to 0
    // in a byte, 0.5 has no whole day, and NaN and negative numbers are out of range; all of these
    // give 0.
    const struct {
        float days;
        std::int32_t wholeDays;
    } cases[] = {{10.9f, 10}, {1.0f, 1}, {255.5f, 255}, {0.5f, 0}, {256.0f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {-3.0f, 0}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Programmes are filled from row 1, which is also the number the log uses.
        TrainingProgramme& p = world().trainingProgrammes[i + 1];
        p.name = StrDup("Drill");
        p.days = cases[i].days;
        EXPECT_EQ(p.WholeDays(), cases[i].wholeDays) << cases[i].days;
    }
    CaptureLog();
    world().FinishLoad(1);
    const std::string log = LogText();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string line = "Training programme " + std::to_string(i + 1) + " (Drill) lasts ";
        // A line has to appear exactly when WholeDays is 0, so rows 4 to 7 are reported and rows 1
        // to 3 are not.
        EXPECT_EQ(log.find(line) != std::string::npos, cases[i].wholeDays == 0) << line << "\n" << log;
    }
}

TEST_F(FinishLoadTest, AvailabilityLettersGiveMasksAndAFirstLetter) {
    // A letter sets the bit of its distance from '@', taken modulo 32: 'A' is 1 and 'C' is 3, so
    // "AC" gives 2 + 8 = 0xA. 'a' is 33 away and falls on bit 1 again. A star sets every bit
    // although its code lies below the letters, and an empty text leaves bit 0 alone.
    struct Case {
        const char* letters;
        std::uint32_t mask;
        // The first letter's distance from '@', limited to 27: 'B' gives 2, while 'a' at 33 and
        // 'z' at 58 both give 27. A leading star or an empty text gives 0.
        std::uint8_t letter;
    } const cases[] = {
        {"*", 0xFFFFFFFFu, 0},
        {"AC", 0xAu, 1},
        {"", 1u, 0},
        {"ac", 0xAu, 27},      // lower case shares the bits of upper case
        {"z", 1u << 26, 27},   // 'z' - 64 is 58: no shift past the word
        {"A1C", 0x2u, 1},      // the letters end at the first smaller character
        {"B*", 0xFFFFFFFFu, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(AvailabilityMask(c.letters), c.mask);
        EXPECT_EQ(AvailabilityLetter(c.letters), c.letter);
    }
}

TEST_F(FinishLoadTest, TheRegionRecordHoldsMasksOnlyAndReadingTheDataAgainKeepsThem) {
    Read("&&CVP 101\r\nregionname\t\"Velmora\"\r\nworldavail\t\"AC\"\r\narmsavail\t\"B\"\r\n&&END\r\n");
    Region* region = world().FindRegionById(101);
    ASSERT_NE(region, nullptr);
    // Reading leaves the mask at 0 and keeps the letters beside the record. FinishLoad turns them
    // into a mask later.
    EXPECT_EQ(region->worldavail, 0u);
    EXPECT_STREQ(KeptWorldLetters(*region), "AC");
    // This region was made by the reader and not by AddRegion, so its slot, the slot table and the
    // region count are set by hand. They have to agree before FinishLoad goes through the regions.
    region->slotIndex = 1;
    world().regionsBySlot[1] = region;
    world().simulation.regionCount = 1;

    world().FinishLoad(1);
    EXPECT_EQ(region->worldavail, 0xAu);
    EXPECT_EQ(region->worldAvailLetter, 1);
    // 'B' is two after '@', so its bit is 1 << 2.
    EXPECT_EQ(region->armsavail, 0x4u);

    // After a saved game the data set is read again: the masks are not texts to be freed.
    Read("&&CVP 101\r\nworldavail\t\"Z\"\r\narmsavail\t\"Z\"\r\n&&END\r\n");
    // "Z" would give bit 26. The masks from the first load stand, both after the reading and after
    // the continued game is finished.
    EXPECT_EQ(region->worldavail, 0xAu);
    EXPECT_EQ(region->armsavail, 0x4u);
    world().FinishLoad(0);
    EXPECT_EQ(region->worldavail, 0xAu);
    // Finishing a continued game drops the letters just read without using them.
    EXPECT_STREQ(KeptWorldLetters(*region), "");
}

TEST_F(FinishLoadTest, ColoniesSphereLeadersAndGovernmentTypes) {
    Region& master = *AddRegion(101, 1, "Ostrel");
    Region& colony = *AddRegion(102, 2, "Skellan");
    // Parents and sphere leaders are named by region id. The treaty calls expected below use
    // slots, so 101 appears there as 1.
    colony.parentregion = 101;
    colony.confirmedState.stateFlags = 0xF01;
    Region& orphan = *AddRegion(103, 3, "Orphan");
    // No region has id 999. The parent is cleared, and government type 6, which a colony has,
    // falls back to 1.
    orphan.parentregion = 999;
    orphan.govtype = 6;
    Region& odd = *AddRegion(104, 4, "Odd");
    // A type above the known range is brought down to 7 and reported.
    odd.govtype = 9;
    world().gameSetup.regionallies = 101;
    world().gameSetup.regionaxis = 103;
    CaptureLog();

    world().FinishLoad(1);

    // The treaty between colony and master is set from both sides, one call for each direction.
    EXPECT_TRUE(services.Called("SetTreaty 2 type 1 with 1 101"));
    EXPECT_TRUE(services.Called("SetTreaty 1 type 1 with 2 101"));
    EXPECT_EQ(colony.govtype, 6);
    // The bits of 0xF00 are cleared for a colony, and the lowest bit stays.
    EXPECT_EQ(colony.confirmedState.stateFlags, 0x1u);
    EXPECT_TRUE(master.colonySet.Has(2));
    EXPECT_EQ(orphan.parentregion, 0);
    EXPECT_EQ(orphan.govtype, 1);
    EXPECT_EQ(odd.govtype, 7);
    EXPECT_NE(LogText().find("Region (Odd / 104) has government type 9"), std::string::npos);
    for (Region* leader : {&master, &orphan}) {
        EXPECT_TRUE(leader->regionFlags & kRegionSphereLeader);
        // Both bits of 0x1802 have to be set; a plain truth test would pass with one of them.
        EXPECT_EQ(leader->confirmedState.policyFlags & 0x1802u, 0x1802u);
    }
    EXPECT_FALSE(colony.regionFlags & kRegionSphereLeader);
}

TEST_F(FinishLoadTest, GrantsAndRelationsReachTheRegionsTheyNameAndSkipTheRest) {
    AddRegion(101, 1);
    AddRegion(102, 2);
    AddClass(300);
    // A grant is a pair of region id and tech number. Id 555 belongs to no region, so the second
    // grant is passed over while the first reaches slot 1.
    for (RegionGrant grant : {RegionGrant{101, 7}, RegionGrant{555, 8}}) world().regionTechGrants.PushElement(&grant);
    // Only class 300 was added to this world. The load has to get past number 22000 as well,
    // although its region exists.
    for (RegionGrant grant : {RegionGrant{102, 300}, RegionGrant{555, 301}, RegionGrant{101, 22000}})
        world().regionDesignGrants.PushElement(&grant);
    for (RelationRecord record : {RelationRecord{101, 102, 0, 0.5f, 0.0f, 0.0f}, RelationRecord{777, 101, 0, 1.0f, 0, 0}})
        world().relationRecords.PushElement(&record);

    // Grants and relation records are applied in a continued game too, not just at the start of a
    // new one.
    world().FinishLoad(0);

    EXPECT_EQ(services.CountOf("GrantTech "), 1);
    EXPECT_TRUE(services.Called("GrantTech 1 7"));
    EXPECT_TRUE(world().unitClasses[300].knownBy.Has(2));
    EXPECT_EQ(services.CountOf("ApplyRelationRecord "), 1);
    // The first region has become a slot, while the other side of the relation is still an id.
    EXPECT_TRUE(services.Called("ApplyRelationRecord 1 102"));
    EXPECT_EQ(services.CountOf("GrantTechsOfKnownDesigns "), 3);  // every live region, slot 0 too
}

TEST_F(FinishLoadTest, RelationsBudgetsAndDayFiguresAtTheStartOfANewGame) {
    Region& r = *AddRegion(101, 1, "R");
    Region& o = *AddRegion(102, 2, "O");
    Region& universal = *AddRegion(109, 3, "U");
    // Both regions have influences 5 and 6. Two values of one sign give a positive weight and
    // opposite signs a negative one; its size is the root of their product.
    r.influence[0] = 5;
    r.influenceval[0] = 0.25f;
    o.influence[0] = 5;
    o.influenceval[0] = 0.64f;
    r.influence[1] = 6;
    r.influenceval[1] = 0.5f;
    o.influence[1] = 6;
    o.influenceval[1] = -0.32f;
    r.sphere = 0.5f;
    o.sphere = -0.6f;
    r.civiliansphere = 0.5f;
    o.civiliansphere = 0.5f;
    // Integrity below 0.5 feeds the other region's grievance: (0.5 - 0.3) * 2 adds 0.4.
    o.worldintegrity = 0.3f;
    r.militaryPersonnelCost = 1.0f;
    r.militaryOperationsCost = 2.0f;
    r.intelligenceCost = 3.0f;
    r.confirmedState.defcon = 2;
    r.treasury = 4.0f;

    world().FinishLoad(1);

    ScopedGameFloatingPointMode mode;
    // Shared influences 5 (w = 0.4) and 6 (w = -0.4); opposite spheres; o's poor integrity.
    const float wPlus = std::sqrt(0.64f * 0.25f);
    const float wMinus = -std::sqrt(0.32f * 0.5f);
    const float sphere = -0.6f * 0.5f;
    // The sums are built one term at a time because float rounding depends on the order, and the
    // results are compared exactly. Relation goes 0.16, -0.24, -0.34.
    float relation = 0.0f + wPlus * 0.4f;
    relation = relation + wMinus;
    relation = relation + sphere / 3.0f;
    float civilian = 0.0f + wPlus / 3.0f;
    civilian = civilian + wMinus * 0.5f;
    civilian = civilian + 0.5f * 0.5f * 0.25f;
    // Terms that lower a relation raise the grievance: 0.05 from influence 6, 0.025 from the
    // opposite spheres and 0.4 from integrity, about 0.475 in all.
    float grievance = 0.0f - wMinus * 0.125f;
    grievance = grievance - sphere / 12.0f;
    grievance = grievance + (0.5f - 0.3f) * 2.0f;
    EXPECT_EQ(r.relation[2], relation);
    EXPECT_EQ(r.civilianRelation[2], civilian);
    EXPECT_EQ(r.grievance[2], grievance);
    // A relation of about -0.34 still counts as fair, but not as high.
    EXPECT_TRUE(r.confirmedState.FairRelationSet().Has(2));
    EXPECT_FALSE(r.confirmedState.HighRelationSet().Has(2));
    EXPECT_FALSE(r.confirmedState.FairRelationSet().Has(0));  // the world organisation is left out
    // Budgets with the preparedness cost: bases 1 + 2 + 3, DEFCON 2 squared, factor 1 of type 1.
    EXPECT_EQ(r.confirmedState.preparednessCost, 6.0f * 4.0f * 1.0f * 0.1f);
    EXPECT_TRUE(services.Called("ComputeSocialCosts 1"));
    EXPECT_TRUE(services.Called("ComputeBudget 1 confirmed"));
    EXPECT_TRUE(services.Called("ComputeBudget 1 pending"));
    // The yesterday figures start out equal to today's, taken after the treasury was scaled.
    EXPECT_EQ(r.yesterdayTreasury, r.treasury);
    EXPECT_EQ(r.yesterdayDefcon, 2);
    // Compares the bytes of the whole state, so the pending copy has to be made after the
    // confirmed state is complete.
    EXPECT_EQ(std::memcmp(&r.pendingState, &r.confirmedState, sizeof(RegionState)), 0);
    // A region holding the universal treaty sets it with every other live region.
    EXPECT_TRUE(universal.regionFlags & kRegionUniversalTreaty);
    EXPECT_TRUE(services.Called("SetTreaty 3 type 15 with 1 001"));
    EXPECT_TRUE(services.Called("SetTreaty 3 type 15 with 2 001"));
    EXPECT_FALSE(world().gameSetup.ruleFlags & GameSetup::RuleFlag::cheatsUsed);
}

TEST_F(FinishLoadTest, EveryRegionHasOneAnchorUnit) {
    Region& r = *AddRegion(101, 1);
    world().FinishLoad(1);
    // Slot 0 has an anchor as well, so one added region makes two units.
    ASSERT_EQ(services.CountOf("CreateUnit "), 2);  // slots 0 and 1
    Unit* anchor = world().anchorUnits[1];
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(r.deploymentCarrierId, anchor->unitId);
    EXPECT_EQ(anchor->unitId >> 23, 1u);  // numbered by the world organisation: slot 0, marker bit
    EXPECT_TRUE(anchor->unitFlags2 & kUnitAnchor);
    EXPECT_TRUE(anchor->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_FALSE(anchor->unitFlags & kUnitDestroyed);  // never a bad entry

    // A continued game finds the anchors it has.
    world().FinishLoad(0);
    // A second set of anchors would bring the count to 4.
    EXPECT_EQ(services.CountOf("CreateUnit "), 2);
    EXPECT_EQ(world().anchorUnits[1], anchor);
}

// A continued game keeps the figures it was saved with: finishing it changes nothing more the
// second time.
TEST_F(FinishLoadTest, AContinuedGameFinishesToTheSameFiguresTwice) {
    Region& r = *AddRegion(101, 1);
    r.refpopulation = 5.0f;
    r.treasury = 2.0f;
    r.influence[0] = 1;
    r.influenceval[0] = 0.5f;
    Region& o = *AddRegion(102, 2);
    o.influence[0] = 1;
    o.influenceval[0] = 0.5f;
    MakeMap(4, 3);
    // A continued game's map already holds slots, so this 1 is slot 1 and needs no hundreds in
    // presenceBits.
    HexAtXY(1, 1).ownerSlot = 1;
    world().simulation.localSlot = 1;
    AddClass(10);
    AddUnit(0x800001, 10, 1, 1, 1);

    world().FinishLoad(0);
    // Both regions are copied as raw bytes after the first finish. A figure that is added to its
    // old value instead of being set anew would differ after the second, even if no check names
    // it.
    std::vector<unsigned char> first[2];
    for (int s = 1; s <= 2; ++s) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(world().regionsBySlot[s]);
        first[s - 1].assign(bytes, bytes + sizeof(Region));
    }
    const float statistics = world().unitKindStats[2 * 22][0];
    world().FinishLoad(0);

    EXPECT_EQ(r.refpopulation, 5.0f);
    EXPECT_EQ(r.treasury, 2.0f);
    // The shared influence would raise the relation in a new game. Here the saved value, 0, stays.
    EXPECT_EQ(r.relation[2], 0.0f);
    for (int s = 1; s <= 2; ++s)
        EXPECT_EQ(std::memcmp(first[s - 1].data(), world().regionsBySlot[s], sizeof(Region)), 0) << "slot " << s;
    EXPECT_EQ(world().unitKindStats[2 * 22][0], statistics);
    // Two finishes over one owned hex still count 1, so the counter starts at 0 each time.
    EXPECT_EQ(world().theatreAreas[0].localAccessCount, 1u);
    EXPECT_EQ(world().defaultRegion->wealthFactor, 1.0f);
}

TEST_F(FinishLoadTest, TheMapEditorRunsOnlyItsOwnSteps) {
    services.mode = kGameUiMapEditor;
    Region& r = *AddRegion(101, 1);
    r.refpopulation = 5.0f;
    MakeMap(4, 3);
    HexAtXY(1, 1).ownerSlot = 1;
    // Finishing a game would rewrite this value, so finding it unchanged later shows that the hex
    // pass did not run.
    HexAtXY(1, 1).presenceBits = 1;
    AddFacilityClass(20);
    UnitClass& transport = AddClass(20301, 0, 2);
    transport.liftCapacity = 10.0f;
    // This unit is the bad entry: the load deletes it, and the pointer must not be used
    // afterwards. The transport beside it carries nothing but is a proper entry and stays.
    Unit* facilityNowhere = AddUnit(0x800001, 20, 0, 0, 101);
    Unit* empty = AddUnit(0x800002, 20301, 2, 2, 1);
    (void)facilityNowhere;
    CaptureLog();

    world().FinishLoad(0);

    EXPECT_EQ(r.refpopulation, 5.0f);
    EXPECT_TRUE(world().activeRegions.IsEmpty());
    EXPECT_EQ(services.CountOf("CreateUnit "), 0);
    EXPECT_EQ(HexAtXY(1, 1).presenceBits, 1);  // owners stay as the editor keeps them
    EXPECT_EQ(world().units.Count(), 1);  // the bad entry is deleted
    EXPECT_EQ(world().units.Head(), empty);
    EXPECT_TRUE(services.Called("DestroyUnit " + std::to_string(0x800002)));
    EXPECT_EQ(services.mailRecounts, 1);
    EXPECT_NE(LogText().find("has bad Units/Equipment Entry (#20)"), std::string::npos);

    // The argument for a new game has no effect in the editor: the market has no opening price and
    // the population is not scaled.
    world().FinishLoad(1);  // the editor never starts a game
    EXPECT_EQ(world().worldMarket->products[0].worldPrice, 0.0f);
    EXPECT_EQ(r.refpopulation, 5.0f);
}

TEST_F(FinishLoadTest, ANewGameWorldMarketGetsItsOpeningPrices) {
    AddRegion(101, 1);
    world().FinishLoad(1);
    // The opening price is margin times full cost from SetUp, 1.5 * 10 = 15. The base cost of 8
    // does not enter.
    EXPECT_EQ(world().worldMarket->products[0].worldPrice, 1.5f * 10.0f);
    EXPECT_EQ(world().worldMarket->socadj, 0.36f);
    EXPECT_EQ(world().worldMarket->referenceGdpc, 20000.0f);
}

// ---- Hexes and theatres ----

TEST_F(FinishLoadTest, ANewGameTurnsHexOwnerIdsIntoSlots) {
    AddRegion(101, 1);
    AddRegion(1203, 2);
    MakeMap(4, 3);
    // In a new game's map an owner id is split: ownerSlot holds the last two digits and
    // presenceBits the hundreds. 1 and 1 mean id 101; 3 and 12 mean 1203, which sits in slot 2.
    Hex& owned = HexAtXY(1, 1);
    owned.ownerSlot = 1;   // id 101: hundreds 1, digits 01
    // The claim uses the same hundreds as the owner.
    owned.claimSlot = 3;   // id 103: no record, so slot 0
    owned.presenceBits = 1;
    // The high half is kept and the low bits are worked out again. With no water around, they come
    // out as 0.
    owned.neighbourFlags = 0xA7;
    // Hexes lie row by row, so the index is y * width + x, here 1 * 4 + 1.
    world().hexPopulation[1 * 4 + 1].population = 0x1234;
    Hex& big = HexAtXY(2, 1);
    big.ownerSlot = 3;
    big.presenceBits = 12;  // id 1203
    Hex& unowned = HexAtXY(3, 1);
    // A hex without an owner loses both its population and its resource levels, while the owned
    // hex keeps its population.
    world().hexPopulation[1 * 4 + 3] = HexWord{0x400, 0x55};
    (void)unowned;

    world().FinishLoad(1);

    EXPECT_EQ(owned.ownerSlot, 1);
    EXPECT_EQ(owned.claimSlot, 0);
    EXPECT_EQ(owned.presenceBits, 0);
    EXPECT_EQ(owned.neighbourFlags, 0xA0);
    EXPECT_EQ(world().hexPopulation[1 * 4 + 1].population, 0x1234);
    EXPECT_EQ(big.ownerSlot, 2);
    EXPECT_EQ(world().hexPopulation[1 * 4 + 3].population, 0);
    EXPECT_EQ(world().hexPopulation[1 * 4 + 3].resourceLevels, 0);
}

TEST_F(FinishLoadTest, AContinuedGameMarksTheAreasOfOwnersAndWhatTheLocalRegionKnows) {
    Region& local = *AddRegion(101, 1);
    AddRegion(102, 2);
    AddRegion(103, 3);
    local.confirmedState.policyFlags = 0x20;  // shares the maps of regions that give it access
    MakeMap(4, 1);
    world().simulation.localSlot = 1;
    // The low five bits of presenceBits are rebuilt and the upper three kept, so 0xFF ends as
    // 0xE0. The same happens to the unowned hex.
    HexAtXY(1, 0) = Hex{.ownerSlot = 1, .presenceBits = 0xFF};
    HexAtXY(2, 0) = Hex{.ownerSlot = 2, .theatreArea = 1};
    HexAtXY(3, 0) = Hex{.ownerSlot = 3, .theatreArea = 1};
    HexAtXY(0, 0) = Hex{.presenceBits = 0xFF};

    world().FinishLoad(0);  // each region has land access to itself and to slot 0 only
    // Access to region 2 is added by hand after the first finish, and the second finish then
    // builds the areas with it.
    local.confirmedState.accessSets[0].Add(2);
    world().FinishLoad(0);

    const TheatreArea& area0 = world().theatreAreas[0];
    const TheatreArea& area1 = world().theatreAreas[1];
    EXPECT_EQ(area0.slotStates[1] & 0x80, 0x80);
    EXPECT_EQ(area0.localAccessCount, 1u);
    EXPECT_EQ(area1.slotStates[2] & 0x80, 0x80);
    EXPECT_EQ(area1.slotStates[3] & 0x80, 0x80);
    EXPECT_EQ(area1.slotStates[1] & 0x80, 0x80);  // through region 2's hex
    // Regions 2 and 3 both own a hex in area 1, but the local region has access only to the first,
    // so one hex counts.
    EXPECT_EQ(area1.localAccessCount, 1u);
    EXPECT_EQ(HexAtXY(1, 0).presenceBits, 0xE0);
    EXPECT_EQ(HexAtXY(0, 0).presenceBits, 0xE0);
}

TEST_F(FinishLoadTest, TheatreStateBytesAndCountersStartOver) {
    for (bool newGame : {false, true}) {
        SCOPED_TRACE(newGame);
        // Areas are stored theatre after theatre, 64 to each, so theatre 1, area 1 is 1 * 64 + 1.
        TheatreArea& area = world().theatreAreas[65];  // theatre 1, area 1
        area.slotStates[4] = 0xFF;
        area.localAccessCount = 9;
        area.unitCounts[2][3] = 9;
        Theatre& theatre = world().theatres[1];
        theatre.slotStates[4] = 0x00;
        theatre.unitCounts[0][0] = 9;
        world().FinishLoad(newGame ? 1 : 0);
        // A continued game keeps the low half of the area's byte, so 0xFF becomes 0x0F, and a new
        // game writes a fixed start value. The theatre's byte starts at 0 to show that a new game
        // sets bits and a continued game adds none.
        EXPECT_EQ(area.slotStates[4], newGame ? 0x09 : 0x0F);
        EXPECT_EQ(theatre.slotStates[4], newGame ? 0x29 : 0x00);
        // The counters go back to 0 in both kinds of game, as they are counted again from the map
        // and units.
        EXPECT_EQ(area.localAccessCount, 0u);
        EXPECT_EQ(area.unitCounts[2][3], 0u);
        EXPECT_EQ(theatre.unitCounts[0][0], 0u);
    }
}

// Columns 0 land; an island at (3, 2); the rest water; one hex at (5, 0) whose terrain marks its
// neighbours.
TEST_F(FinishLoadTest, WaterMarksItsShoresAndNeighbours) {
    AddRegion(101, 1);
    // The mark belongs to the terrain type, so any hex given terrain 2 passes it to its
    // neighbours.
    world().terrainTypes[2].terrainFlags = TerrainType::TerrainFlag::neighbourMark;
    MakeMap(6, 5);
    // Columns 1 to 5 become water first; the island and the marking hex are then put over it.
    for (int y = 0; y < 5; ++y)
        for (int x = 1; x < 6; ++x) HexAtXY(x, y).SetTerrainIndex(test::kWaterTerrain);
    HexAtXY(3, 2).SetTerrainIndex(test::kLandTerrain);
    HexAtXY(5, 0).SetTerrainIndex(2);

    world().FinishLoad(1);

    // Column 0 is land, so the water next to it is a shore.
    EXPECT_TRUE(HexAtXY(1, 2).presenceBits & Hex::kPresenceShore);
    EXPECT_TRUE(HexAtXY(4, 2).presenceBits & Hex::kPresenceShore);    // beside the island
    EXPECT_FALSE(HexAtXY(4, 4).presenceBits & Hex::kPresenceShore);   // open water
    EXPECT_EQ(HexAtXY(0, 2).neighbourFlags & 0x3, Hex::kNeighbourWater);
    // Land with water on every side gets the other bit in place of the water bit. A coast hex such
    // as (0, 2) gets the water bit.
    EXPECT_EQ(HexAtXY(3, 2).neighbourFlags & 0x3, Hex::kNeighbourTerrainFlag10);  // enclosed by water
    // This water hex has water around it and also touches the marking hex at (5, 0), so both bits
    // are set.
    EXPECT_EQ(HexAtXY(4, 1).neighbourFlags & 0x3, Hex::kNeighbourWater | Hex::kNeighbourTerrainFlag10);
    EXPECT_FALSE(HexAtXY(5, 0).presenceBits & Hex::kPresenceShore);
}

}  // namespace
}  // namespace vt
