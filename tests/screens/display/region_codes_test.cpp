// One region's display codes: relations to the context id, DEFCON and its government factors,
// initiative words, counters and figures read by number (and their bounds), budget lines against
// the ministers' outlook, the trend arrows against the day's snapshot and the end-of-game text
// built without a format.
#include <string>

#include "display_harness.h"
#include "gui/word_list.h"
#include "regions/budget.h"
#include "regions/cabinet_review.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Every code the region family shows.
constexpr std::int32_t kRegionCodes[] = {
    29,  52,  53,  97,  102, 106, 138, 139, 140, 141, 142, 143, 147, 148, 149, 152, 160, 161, 162, 163, 164,
    165, 166, 167, 168, 169, 171, 172, 173, 176, 186, 190, 191, 193, 197, 199, 200, 201, 207, 226, 227, 228,
    229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 251, 253, 255, 257, 259,
    260, 261, 263, 265, 267, 270, 271, 272, 273, 274, 276, 278, 279, 280, 281, 282, 284, 286, 287, 288, 289,
    290, 292, 293, 294, 295, 296, 297, 298, 299, 322, 539, 911, 1071, 1076, 2099};

// The word lists that TearDown empties again. A test that fills another list must add it here, or
// its words stay behind for the tests that run later in the same program.
const char* const kLists[] = {"stance", "defcons", "unitinit", "localwords", "losetext", "wintext", "uitext"};

// Puts the region family alone into the harness table and fills the word lists with short marked
// words, so that an expected text such as "I3" tells both the list and the index it was read from.
class RegionCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        // The base SetUp has to run first, because the table filled here belongs to the harness.
        RegisterRegionCodes(Table());
        SetLocalizedList("stance", {"Own", "Allied", "Neutral", "At war"});
        SetLocalizedList("defcons", {"D0", "D1", "D2", "D3", "D4"});
        SetLocalizedList("unitinit", {"I0", "I1", "I2", "I3", "I4"});
        // Twelve phrases named by their index, with entry 5 then replaced by one that holds format
        // marks; the end-of-game test reaches that entry with victory code 95.
        std::vector<std::string> lose(12);
        for (int i = 0; i < 12; ++i) lose[i] = "L" + std::to_string(i);
        lose[5] = "%s wins %d%%";
        SetLocalizedList("losetext", lose);
        SetLocalizedList("wintext", {"W0", "W1", "W2", "W3", "W4", "W5", "W6", "W7", "W8", "W9", "W10",
                                     "You found %s"});
        // Entries 8 and 9 are the suffixes of a won and a lost game. Each carries its own leading
        // blank, so "L7" and entry 9 give "L7 [lost]".
        SetLocalizedList("uitext", {"", "", "", "", "", "", "", "", " [won]", " [lost]"});
    }
    void TearDown() override {
        // Empties the lists before the harness goes down, so the next fixture starts without these
        // words.
        for (const char* list : kLists) SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }
    // Slot 1 is the local region in this fixture. The winner bit 1u << 1 and the relation id 1
    // further down mean the same slot.
    Region& Local() { return *world().RegionAtSlot(1); }
    // Makes a new display object for each call and refreshes it once, so no output carries over
    // from an earlier check. The id goes into obUdef and the context bytes keep their defaults,
    // which lead to the local region.
    OutputRecord Show(std::int32_t code, std::int32_t id = 0, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id});
    }
};

// Checks the family twice: alone in the harness table, then together with the other families in a
// second table, where a code taken by two families would come to light.
TEST_F(RegionCodesTest, EveryCodeOfTheFamilyIsRegisteredOnce) {
    for (std::int32_t code : kRegionCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    EXPECT_TRUE(Table().Clashes().empty());
    DisplayCodeTable game;
    RegisterDisplayFamilies(game);
    EXPECT_TRUE(DisplayCodeTableIsSound(game, nullptr));
}

// Slots 2 and 3 are allied and 3 is also at war, so the result for 3 depends on the order in which
// the sets are tested.
TEST_F(RegionCodesTest, RelationIconTestsWarBeforeAllianceAndShowsNothingForItself) {
    RegionState& state = Local().pendingState;
    state.alliedSet.Add(2);
    state.alliedSet.Add(3);
    state.atWarSet.Add(3);  // in both sets: the icon shows war
    struct Case {
        std::int32_t id;
        bool visible, selected;
        const char* tip;
    };
    // Id 1 is the local region itself and 4 is in neither set: both get a tip but no icon. Ids -1
    // and 300 name no slot, so even the tip is empty.
    for (const Case& c : {Case{1, false, false, "Own"}, Case{2, true, false, "Allied"}, Case{3, true, true, "At war"},
                          Case{4, false, false, "Neutral"}, Case{-1, false, false, ""}, Case{300, false, false, ""}}) {
        const OutputRecord out = Show(106, c.id);
        EXPECT_EQ(out.visible, c.visible) << c.id;
        EXPECT_EQ(out.selected, c.selected) << c.id;
        EXPECT_EQ(out.toolTip, c.tip) << c.id;
    }
    // Code 53 shows for war alone: slot 3 passes, while slot 2, which is merely allied, does not.
    EXPECT_TRUE(Show(53, 3).visible);
    EXPECT_FALSE(Show(53, 2).visible);
}

// Runs pairs of government type and stored DEFCON through the production and alert factors, and
// checks the other DEFCON codes against the same stored level.
TEST_F(RegionCodesTest, DefconCodesUseTheGovernmentFactorPairs) {
    struct Case {
        std::uint8_t govtype;
        std::int32_t defcon;
        float production, alert;  // codes 142 and 143
    };
    // The factors depend on both values: type 4 at level 3 gives 0.05 and 0.21, while type 6 at
    // level 2 gives 0 and 0.1. Type 9 has no row and must give the same pair as type 0.
    for (const Case& c : {Case{0, 4, 0.2f, 0.2f}, Case{3, 4, 0.1f, 0.1f}, Case{4, 3, 0.05f, 0.21f},
                          Case{6, 2, 0.0f, 0.1f}, Case{9, 4, 0.2f, 0.2f} /* outside: type 0's row */}) {
        Local().govtype = c.govtype;
        Local().pendingState.defcon = c.defcon;
        EXPECT_NEAR(Show(142).floatValue, c.production, 1e-6f) << int(c.govtype);
        EXPECT_NEAR(Show(143).floatValue, c.alert, 1e-6f) << int(c.govtype);
        // The stored level counts the other way from the number shown: a stored 4 is shown as 1
        // and a stored 2 as 3. The word list, however, is indexed by the stored level.
        EXPECT_EQ(Show(140).intValue, 5 - c.defcon);
        EXPECT_EQ(Show(141).text, "D" + std::to_string(c.defcon));
        // A button of code 139 is lit when its obUdef equals the stored level, so the neighbour
        // one below must stay unlit.
        EXPECT_EQ(Show(139, c.defcon).selected, true);
        EXPECT_EQ(Show(139, c.defcon - 1).selected, false);
    }
    // A stored DEFCON outside 0..4 is shown at the nearest level, never past the word list.
    Local().pendingState.defcon = 9;
    // The stored 9 is first brought down to 4, and 5 - 4 gives the 1 shown here.
    EXPECT_EQ(Show(265).intValue, 1);
    // The picture takes its frame from the limited stored level, hence 4 and not the 1 that code
    // 265 shows.
    OutputRecord picture = Show(149, 0, kHapTypeBitmap);
    EXPECT_EQ(picture.frame, 4);
    EXPECT_EQ(picture.toolTip, "D4");
    // The preparedness cost: a year's with 171, the figure scale's share with 147.
    Local().pendingState.preparednessCost = 730.0f;
    // With this flag set, code 147 divides the yearly cost by the days of a year, 730 / 365 = 2,
    // while code 171 keeps the 730.
    TheOptions().panelFlags |= Options::PanelFlag::dayannual;
    EXPECT_FLOAT_EQ(Show(147).floatValue, 2.0f);
    EXPECT_FLOAT_EQ(Show(171).floatValue, 730.0f);
}

// Gives each counter its own number, so that a read from a neighbouring field or index shows up as
// a wrong value, then asks for indexes just outside.
TEST_F(RegionCodesTest, InitiativeWordsAndCountersStayInsideTheirBlocks) {
    struct Step {
        std::uint8_t level;
        const char* word;
    };
    // The steps sit at the edges of the bands: 0 stands alone, 33 is still level 1, 34 starts
    // level 2, 99 is still level 3, and 100 or more, up to the byte's 255, stays at level 4.
    for (const Step& s : {Step{0, "I0"}, Step{1, "I1"}, Step{33, "I1"}, Step{34, "I2"}, Step{99, "I3"},
                          Step{100, "I4"}, Step{255, "I4"}}) {
        Local().pendingState.aiLevels[2] = s.level;
        EXPECT_EQ(Show(166, 2).text, s.word) << int(s.level);
    }
    EXPECT_FALSE(Show(166, 3).hasText) << "three branches";

    Region& r = Local();
    r.reserveUnitCounts[3] = 7;
    r.garrisonCount[2] = 11;
    r.garrisonCapacity[1] = 13;
    r.programmeLaunched[0] = 1;
    r.programmeLaunched[2] = 2;
    r.reserveMissileStrength[1] = 17;
    EXPECT_EQ(Show(165, 3).intValue, 7) << "word 9: the last reserve count";
    EXPECT_EQ(Show(165, 4).intValue, kDisplayNoInt);
    // An id above 3 is replaced by this category, so id 5 on the next line reads garrisonCount[2],
    // the 11 set above.
    TheInterface().defenceCategory = 2;
    EXPECT_EQ(Show(186, 5).intValue, 11) << "above 3: the defence panel's category";
    EXPECT_EQ(Show(193, 1).intValue, 13);
    // Code 201 adds up the launched programmes: 1 + 0 + 2 = 3.
    EXPECT_EQ(Show(201).intValue, 3);
    EXPECT_EQ(Show(176, 1).intValue, 17);
    // Number 5 of code 169 reaches the same reserve entry that code 176 reads with 1. Numbers -1
    // and 8 already lie outside and must give the no-value mark instead of a neighbouring field.
    EXPECT_EQ(Show(169, 5).intValue, 17);
    for (std::int32_t outside : {-1, 8, 1000}) EXPECT_EQ(Show(169, outside).intValue, kDisplayNoInt) << outside;
    EXPECT_EQ(Show(261, 1000).floatValue, kDisplayNoFloat);
    EXPECT_EQ(Show(260, 56).intValue, kDisplayNoInt) << "figure 156 lies past the block";
    EXPECT_EQ(Show(260, 2).intValue, kDisplayNoInt) << "only roads and rails have link counts";
    EXPECT_EQ(Show(261, 2).floatValue, kDisplayNoFloat) << "only roads and rails have link upkeep";
}

// Ties figure numbers to named fields of the region record. If a field moves or a number is mapped
// anew, these checks fail.
TEST_F(RegionCodesTest, FiguresByNumberReadTheirNamedFields) {
    Region& r = Local();
    world().mapHeader.hexScale = 16;
    r.taxBase9 = 1.5f;         // figure 27
    r.emigration = 0.5f;       // figure 28
    r.unitsKilled[1] = 42;     // figure 141
    r.hexesGained[1] = 3;      // figure 135
    r.hexesLost[1] = 5;        // figure 132
    EXPECT_FLOAT_EQ(Show(237).floatValue, 1.5f);
    EXPECT_FLOAT_EQ(Show(288).floatValue, 1.0f);
    EXPECT_EQ(Show(232).intValue, 42);
    // The area is the net change in hexes times the hex scale squared: (3 - 5) * 16 * 16 = -512. A
    // loss also sets the selected state.
    const OutputRecord area = Show(240);
    EXPECT_EQ(area.intValue, -2 * 16 * 16);
    EXPECT_TRUE(area.selected);
    // A negative treasury is what selects code 280.
    r.treasury = -3.0f;
    EXPECT_TRUE(Show(280).selected);
}

// Compares the budget codes with the outlook function itself, so the screen and that function
// cannot drift apart unnoticed.
TEST_F(RegionCodesTest, BudgetLinesAreTheOutlookOfThePendingCopy) {
    Region& r = Local();
    r.pendingState.budgetBalance = 3650.0f;
    r.pendingState.budgetExpenses = 730.0f;
    // The confirmed copy gets a balance far from the pending one; a code that read the wrong copy
    // would miss the expected figure.
    r.confirmedState.budgetBalance = 99.0f;
    r.unitUpkeep = 1.0f;
    r.infrastructureCost = 365.0f;
    r.interestIncome = 2.0f;
    r.pendingState.tradeIncome = 100.0f;
    r.pendingState.budgetIncome = 265.0f;
    const BudgetOutlook outlook = ReadBudgetOutlook(r, StateCopy::kPending);
    EXPECT_FLOAT_EQ(Show(271).floatValue, outlook.yearlyExpenses);
    EXPECT_FLOAT_EQ(Show(272).floatValue, outlook.balanceBase);
    // The sum is 1095 for a year. The flag set below turns it into a daily figure, 1095 / 365 = 3,
    // so this check has to come before the flag.
    EXPECT_FLOAT_EQ(Show(270).floatValue, 100.0f + 265.0f + 730.0f);
    TheOptions().panelFlags |= Options::PanelFlag::dayannual;
    EXPECT_FLOAT_EQ(Show(270).floatValue, 3.0f) << "one day's share";
}

// Walks through the states of the snapshot in turn: none, an equal copy, a copy the live record
// has moved away from, and the live record itself.
TEST_F(RegionCodesTest, TrendArrowsCompareWithTheSnapshotOnly) {
    Region& r = Local();
    r.treasury = 100.0f;
    r.hexCount = 10;
    world().localRegionSnapshot = nullptr;
    EXPECT_FALSE(Show(292).visible) << "no snapshot: nothing";
    world().localRegion = &r;
    *world().scratchRegion = r;
    // The snapshot now points to a separate copy made on the line before. Later changes to r touch
    // the live record alone, which is what makes a difference visible.
    world().localRegionSnapshot = world().scratchRegion;
    EXPECT_FALSE(Show(292).visible) << "unchanged";
    // The treasury falls from 100 to 90 and the hex count rises from 10 to 11. An arrow is visible
    // for any change here, and its selected state marks the fall.
    r.treasury = 90.0f;
    r.hexCount = 11;
    OutputRecord fell = Show(292);
    EXPECT_TRUE(fell.visible);
    EXPECT_TRUE(fell.selected);
    OutputRecord rose = Show(297);
    EXPECT_TRUE(rose.visible);
    EXPECT_FALSE(rose.selected);
    // The snapshot is the local region's: another region's arrows show nothing.
    const OutputRecord other = RefreshNew({.data = 292, .xc = {1}});
    // The local treasury still differs from its snapshot at this point, so the arrow is hidden
    // because of the region asked for and not for want of a change.
    EXPECT_FALSE(other.visible);
    // A snapshot that is the live record itself compares nothing.
    world().localRegionSnapshot = &r;
    EXPECT_FALSE(Show(292).visible);
}

// Steps through victory codes with and without a suffix, then puts format marks and an overlong
// phrase into the text to check that both are treated as plain characters.
TEST_F(RegionCodesTest, EndOfGameTextIsBuiltWithoutAFormatAndBounded) {
    Simulation& sim = world().simulation;
    // The built text is read from the object's own storage, so one word list object is kept and
    // refreshed again for each case.
    auto* words = static_cast<OBWORDLIST*>(Add({.type = kHapTypeWordList, .data = 173}));
    // Refreshes before reading, since a change to the simulation does not reach the text by
    // itself. A null text counts as empty, because std::string cannot be built from null.
    auto text = [&] {
        Refresh(words);
        return std::string(words->Text() ? words->Text() : "");
    };
    // Codes 95 and 96 lead to phrases 5 and 6, and neither gets a suffix; code 7 below leads to
    // phrase 7 and does.
    sim.victoryCode = 96;
    EXPECT_EQ(text(), "L6") << "no appended word for 96";
    sim.victoryCode = 7;
    EXPECT_EQ(text(), "L7 [lost]");
    // Bit 1 of the first word stands for slot 1. With it set, the same kind of code reads the list
    // of winning phrases and takes the other suffix.
    sim.winnerSet[0] = 1u << 1;  // the local slot won
    sim.victoryCode = 3;
    EXPECT_EQ(text(), "W3 [won]");
    // A lost game's phrase takes the winner's name; the name and the phrase never act as formats.
    sim.winnerSet[0] = 0;
    sim.victoryCode = 95;
    sim.winnerSlot = 2;
    // A name holding %s and %n would make a formatting call read or write arguments that do not
    // exist, so it has to come through unchanged.
    StrSet(world().RegionAtSlot(2)->regionname, "A%sB%n");
    // The first %s gives way to the name and %% becomes one percent sign, while %d stays as
    // written because no number is put in.
    EXPECT_EQ(text(), "A%sB%n wins %d%");
    // The 3000 letters alone exceed the limit, so the text stops at 1023 characters, leaving room
    // for a closing null in 1024, and the name at the end is not reached.
    SetLocalizedEntry("losetext", 5, std::string(3000, 'y') + "%s");
    EXPECT_EQ(text().size(), 1023u) << "cut, never overrun";
}

}  // namespace
}  // namespace vt::test
