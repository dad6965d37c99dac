// The region status codes: initiative and automation levels, the DEFCON captions at war and at
// peace, the neutral-relation marker, category counts, and the bounds of every index a layout
// gives (products, count tables, bits of the policy and relation setting words).
#include "display_harness.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Codes that must each find a body in the table once the family is registered. A code added to the
// family has to be added here to be covered.
constexpr std::int32_t kRegionStatusCodes[] = {814,  825,  827,  860,  876,  878,  892,  914,
                                               922,  945,  1047, 1048, 1077, 1078, 1081, 1308,
                                               1330, 1380, 1384, 1385, 1386, 1387, 1388, 1389};

// TearDown empties these lists. SetUp fills all seven, so the two have to change together.
const char* const kLists[] = {"landinit", "airinit", "seainit", "defcons", "localwords", "autobuild1", "autobuild2"};

// Registers the status family alone and gives each word list its own letter or wording, so a
// tooltip shows which list a code picked as well as which entry.
class RegionStatusCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterRegionStatusCodes(Table());
        SetLocalizedList("landinit", {"L0", "L1", "L2", "L3", "L4"});
        SetLocalizedList("airinit", {"A0", "A1", "A2", "A3", "A4"});
        SetLocalizedList("seainit", {"S0", "S1", "S2", "S3", "S4"});
        SetLocalizedList("defcons", {"D0", "D1", "D2", "D3", "D4"});
        // Of the 21 entries just the last is filled: entry 20 is the dash that the DEFCON caption
        // shows for a level not on offer.
        std::vector<std::string> local(21);
        local[20] = "-";
        SetLocalizedList("localwords", local);
        SetLocalizedList("autobuild1", {"Off", "Some", "All"});
        SetLocalizedList("autobuild2", {"None", "Half", "Full"});
    }
    void TearDown() override {
        for (const char* list : kLists) SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }
    // The local region sits in slot 1, which is also why id 1 counts as the region itself in the
    // neutral marker test.
    Region& Local() { return *world().RegionAtSlot(1); }
    // Builds a fresh object for each check, with the id in obUdef and the default context, which
    // is the local region.
    OutputRecord Show(std::int32_t code, std::int32_t id = 0, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id});
    }
};

TEST_F(RegionStatusCodesTest, EveryCodeOfTheFamilyIsRegistered) {
    for (std::int32_t code : kRegionStatusCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    EXPECT_TRUE(Table().Clashes().empty());
}

// Two different ways of turning a stored byte into a level: five initiative levels and three
// automation levels, whose bands do not share their edges.
TEST_F(RegionStatusCodesTest, InitiativeAndAutomationLevels) {
    struct Initiative {
        std::uint8_t stored;
        std::int32_t level;
    };
    // The pairs stand on both sides of each edge: 33 and 34, 66 and 67, 99 and 100. Values past
    // 100 stay at level 4, so 250 cannot run past the five words.
    for (const Initiative& c : {Initiative{0, 0}, Initiative{1, 1}, Initiative{33, 1}, Initiative{34, 2},
                                Initiative{66, 2}, Initiative{67, 3}, Initiative{99, 3}, Initiative{100, 4},
                                Initiative{250, 4}}) {
        Local().pendingState.aiLevels[1] = c.stored;
        const OutputRecord out = Show(922, 1, kHapTypeBitmap);
        EXPECT_EQ(out.frame, c.level) << int(c.stored);
        EXPECT_EQ(out.toolTip, "A" + std::to_string(c.level)) << "branch 1 reads the air words";
    }
    EXPECT_EQ(Show(922, 3, kHapTypeBitmap).toolTip, "") << "three branches";

    struct Automation {
        std::uint8_t stored;
        std::int32_t level;
    };
    // Here 0 to 33 is level 0, 34 to 67 level 1 and 68 upward level 2. The byte 67 is therefore
    // still in the middle band, although it starts level 3 for initiative.
    for (const Automation& c : {Automation{0, 0}, Automation{33, 0}, Automation{34, 1}, Automation{67, 1},
                                Automation{68, 2}, Automation{101, 2}, Automation{255, 2}}) {
        // The two automation levels share one array, four branches each. Branch 2 is entry 2 for
        // code 1387 and entry 4 + 2 = 6 for code 1386.
        Local().pendingState.orderPercents[2] = c.stored;      // the first level, branch 2
        Local().pendingState.orderPercents[4 + 2] = c.stored;  // the second
        const OutputRecord first = Show(1387, 2, kHapTypeBitmap);
        const OutputRecord second = Show(1386, 2, kHapTypeBitmap);
        EXPECT_EQ(first.frame, c.level) << int(c.stored);
        EXPECT_EQ(second.frame, c.level) << int(c.stored);
        const char* const words[] = {"None", "Half", "Full"};
        EXPECT_EQ(second.toolTip, words[c.level]);
    }
    // Branch 4 of the second level would be entry 8, past both blocks of four, so no word may
    // appear.
    EXPECT_EQ(Show(1386, 4, kHapTypeBitmap).toolTip, "") << "four branches";
}

// Tries each caption number from one below to one above the five levels, first at peace and then
// at war with an active region.
TEST_F(RegionStatusCodesTest, DefconCaptionsAtWarAndAtPeace) {
    // An enemy counts as one only while its slot is active, so slot 2 has to be put into play
    // before the loop.
    world().activeRegions.Add(2);
    for (bool atWar : {false, true}) {
        Local().pendingState.atWarSet.Set(2, atWar);
        for (std::int32_t id = -1; id <= 5; ++id) {
            // At war levels 2 to 4 are on offer, at peace 0 to 3. Level 1 gives "D1" at peace and
            // the dash at war; for level 4 it is the reverse.
            const bool offered = id >= 0 && id <= 4 && (atWar ? id >= 2 : id <= 3);
            EXPECT_EQ(Show(1330, id).text, offered ? "D" + std::to_string(id) : std::string("-"))
                << atWar << " " << id;
        }
    }
    // At war with a region no longer in play counts as peace.
    world().activeRegions.Remove(2);
    // The loop ended with slot 2 still in the war set. Taking it out of play is enough to bring
    // level 1 back, since it would be a dash at war.
    EXPECT_EQ(Show(1330, 1).text, "D1");
    EXPECT_FALSE(Show(945).visible);
}

TEST_F(RegionStatusCodesTest, NeutralMarkerHidesForItselfNegativeIdsAndBothSets) {
    Local().pendingState.alliedSet.Add(2);
    Local().pendingState.atWarSet.Add(3);
    struct Case {
        std::int32_t id;
        bool visible;
    };
    // Ids 0 and 200 are valid slot numbers found in neither set, so they count as neutral. Id 256
    // is one past the last slot and is hidden like a negative one.
    for (const Case& c : {Case{-1, false}, Case{1, false}, Case{2, false}, Case{3, false}, Case{0, true},
                          Case{200, true}, Case{256, false}}) {
        EXPECT_EQ(Show(827, c.id).visible, c.visible) << c.id;
    }
}

// Fills the tables so that a read inside gives a clear answer, then asks for the first index
// outside.
TEST_F(RegionStatusCodesTest, IndexesAndBitNumbersOutsideTheirTablesShowNothing) {
    Region& r = Local();
    // With all bits set, a false result can come only from the check of the bit number or index
    // and not from a bit that happens to be clear.
    r.pendingState.policyFlags = 0xFFFFFFFFu;
    r.pendingState.regionSettings[2].flags = 0xFFFFFFFFu;
    // Bits: 31 is the last of the word; 32 and negative numbers name none (no shift past the word).
    EXPECT_TRUE(Show(1047, 31).selected);
    EXPECT_FALSE(Show(1047, 32).selected);
    EXPECT_FALSE(Show(1047, -1).selected);
    TheInterface().selectedRegionSlot = 2;  // context id from the selected slot, bit from obUdef
    EXPECT_TRUE(RefreshNew({.data = 1048, .udef = 5, .xc = {0, 11}}).selected);
    EXPECT_FALSE(RefreshNew({.data = 1048, .udef = 40, .xc = {0, 11}}).selected);
    // The bit number 5 is valid here; it is the slot 300 that has no record.
    TheInterface().selectedRegionSlot = 300;
    EXPECT_FALSE(RefreshNew({.data = 1048, .udef = 5, .xc = {0, 11}}).selected);

    TheInterface().countTable[15] = 9;
    EXPECT_EQ(Show(876, 15).intValue, 9);
    EXPECT_EQ(Show(876, 16).intValue, kDisplayNoInt);
    TheInterface().panelGroupCounts[0][31] = 4;
    EXPECT_EQ(Show(892, 31).intValue, 4);
    EXPECT_EQ(Show(892, 32).intValue, kDisplayNoInt);
    // Code 878 shows the net export without its minus sign, so -2.5 appears as 2.5.
    r.productRecords[10].netExport = -2.5f;
    EXPECT_FLOAT_EQ(Show(878, 10).floatValue, 2.5f);
    EXPECT_EQ(Show(878, 11).floatValue, kDisplayNoFloat) << "only products 0..10 exist";
    // Entry 11 has storage but is no product. Its production of 1 would cover a use of 0 if it
    // were read, so the unselected result shows that it is not.
    r.productRecords[11].production = 1.0f;
    EXPECT_FALSE(Show(814, 11).selected);
    EXPECT_TRUE(Show(814, 10).selected) << "production 0 covers a use of 0";
    EXPECT_FALSE(Show(825, 16).hasText);
    EXPECT_FALSE(Show(1384, 5).visible);
}

// Category numbers 0 to 3 are used directly; a larger id is replaced by the category the defence
// panel has chosen.
TEST_F(RegionStatusCodesTest, CategoryCountsFollowTheDefencePanelAboveThree) {
    Region& r = Local();
    r.reserveUnitCounts[2] = 2;
    r.reserveUnitCounts[3] = 3;
    r.activeUnitCounts[0] = 6;
    // Active strengths of 1 and reserve strengths of 10 make the sums easy to tell apart: category
    // 3 gives 4 * 1 = 4 for active and 4 * 10 = 40 for reserve.
    for (int j = 0; j < 4; ++j) {
        r.activeMissileStrength[j] = 1;
        r.reserveMissileStrength[j] = 10;
    }
    // Category 2 of the reserve adds two counters, 2 + 3 = 5.
    EXPECT_EQ(Show(1388, 2).intValue, 5);
    EXPECT_EQ(Show(1389, 0).intValue, 6);
    EXPECT_EQ(Show(1389, 3).intValue, 4);
    EXPECT_EQ(Show(1388, 3).intValue, 40);
    TheInterface().defenceCategory = 3;
    EXPECT_EQ(Show(1388, 9).intValue, 40);
    // The replacement is checked as well: 7 is no category, so id 9 ends with the no-value mark.
    TheInterface().defenceCategory = 7;
    EXPECT_EQ(Show(1388, 9).intValue, kDisplayNoInt);
}

}  // namespace
}  // namespace vt::test
