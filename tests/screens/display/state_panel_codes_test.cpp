// The state panels' codes: region figures and ratings, the limit marks of the spending rates at
// their exact ends, relation-record and cabinet flags bounded to their words and seats, the offer
// editor's imbalance warning, the sphere gauges and theatre statistics, the map stack's rows and
// flag, and the e-mail category tabs.
#include <cstring>

#include "display_harness.h"
#include "gui/slider.h"
#include "regions/budget.h"
#include "regions/diplomacy_offer.h"
#include "screens/panel_display.h"
#include "screens/research_status.h"
#include "sim/world_statistics.h"
#include "world/localized_text.h"
#include "world/theatre.h"

namespace vt::test {
namespace {

// The codes this family gives a body; the whole game's table must hold each of them, once.
const std::int32_t kStatePanelCodes[] = {
    1440, 1459, 1461, 1470, 1490, 1491, 1508, 1643, 1646, 1655, 1656, 1657, 1732, 1741, 1742, 1743, 1744, 1745,
    1746, 1749, 1864, 1878, 1928, 1946, 1963, 1995, 1999, 2028, 2029, 2034, 2036, 2037, 2038, 2059, 2072, 2080,
    2085, 2086, 2091, 2093, 2095, 2097, 2098, 2106, 2107, 2110, 2112, 2114, 2115, 2116, 2119, 2142, 2143, 2145,
    2147, 2148, 2149, 2163};

// Context byte 0 = 1: the region of InterfaceState::selectedRegionSlot.
constexpr std::int32_t kSelectedRegion = 1;
// Context byte 1 = 13: the news pop-up's item.
constexpr std::int32_t kPopupItem = 13;

// Fixture that registers this family's bodies in the harness's table and replaces five word lists
// with short known ones, so the text expectations below depend on these words and their order.
class StatePanelCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterStatePanelCodes(Table());
        // The tests use these words by index: category 1 is "Home" and category 5 "Military".
        // There are eight entries, so 8 and 9 are past the end.
        SetLocalizedList("omncat", {"All", "Home", "Economy", "Research", "Diplomacy", "Military", "World", "Other"});
        // "NO" comes first, so entry 0 is "NO" and entry 1 "YES"; the war check in
        // TheatreStatistics relies on this order.
        SetLocalizedList("yesnocap", {"NO", "YES"});
        SetLocalizedList("payfrequency", {"once", "daily", "weekly", "monthly", "yearly"});
        SetLocalizedList("politic", {"Left", "Centre", "Right"});
        // Entry 0 is "None", which 1508 steps over by adding one to its index: index 0 reads entry
        // 1, "Republic".
        SetLocalizedList("govtype", {"None", "Republic", "Monarchy", "Federation", "Council", "One party", "Colony",
                                     "Defunct"});
    }
    void TearDown() override {
        // Each list that SetUp fills is emptied here, so its words do not reach later tests. A
        // list added to SetUp belongs here as well.
        for (const char* list : {"omncat", "yesnocap", "payfrequency", "politic", "govtype"}) SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }
    // An object of `code` about the selected region, with context id (and obUdef) `id`.
    OutputRecord Show(std::int32_t code, std::int32_t id, std::int32_t type = kHapTypeString) {
        // Byte 0 of the context names the selected region, so a test of a region code sets
        // selectedRegionSlot before calling this. The object's type matters where a code writes a
        // frame or a gauge instead of text or a number.
        return RefreshNew({.type = type, .data = code, .udef = id, .xc = {kSelectedRegion, 0, 0, 0}});
    }
    // The tests set selectedRegionSlot to 2 to match this region. If one of the two slots changes
    // without the other, a test writes to one region and reads the codes of another.
    Region& R() { return *world().RegionAtSlot(2); }
    // Writes the n-th four-byte word counted from integrityRatingA; n = 87 lands 348 bytes after
    // it. This relies on the layout of Region: a field inserted or moved in between shifts the
    // figures the tests hit. There is no bound on n, so the caller must keep it inside the object.
    static void SetFigure(Region& region, int n, float value) {
        // Copying the bytes stores the float without going through a pointer of another type,
        // which the language's aliasing rules would not allow for a field that is not a float.
        std::memcpy(reinterpret_cast<unsigned char*>(&region.integrityRatingA) + 4 * n, &value, sizeof value);
    }
};

// Checks the list against three tables: the harness's, one holding this family alone, and the
// whole game's. The lookups catch a listed code without a body, and the count catches a body whose
// code is not in the list.
TEST_F(StatePanelCodesTest, EveryCodeOfTheFamilyIsRegisteredOnce) {
    EXPECT_EQ(Table().Clashes().size(), 0u);
    for (std::int32_t code : kStatePanelCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    // Starts empty, so its count is made up of this family's bodies alone.
    DisplayCodeTable own;
    RegisterStatePanelCodes(own);
    EXPECT_EQ(own.BodyCount(), std::int32_t(std::size(kStatePanelCodes)));
    DisplayCodeTable game;
    RegisterDisplayFamilies(game);
    EXPECT_TRUE(DisplayCodeTableIsSound(game, nullptr));
    // Compares the bodies themselves rather than testing for null, so another family's body under
    // the same code fails here too.
    for (std::int32_t code : kStatePanelCodes) EXPECT_EQ(game.Find(code), Table().Find(code)) << code;
}

TEST_F(StatePanelCodesTest, RegionFiguresAndRatings) {
    // Show() asks for the region in this slot, and R() returns the same one.
    TheInterface().selectedRegionSlot = 2;
    Region& r = R();
    r.refpopulation = 2500000.0f;  // people: the load scales the data file's millions
    EXPECT_FLOAT_EQ(Show(1742, 0).floatValue, 2500000.0f) << "not scaled a second time";
    // The figures are written by position: 87 is read back by code 1743, 96 by 1746 and 59 by
    // 2059.
    SetFigure(r, 87, 1.25f);
    SetFigure(r, 96, -4.0f);
    SetFigure(r, 59, 2.0f);
    EXPECT_FLOAT_EQ(Show(1743, 0).floatValue, 1.25f);
    EXPECT_FLOAT_EQ(Show(1746, 0).floatValue, -4.0f);
    // Figure 59 is held per day and shown per year unless the option is set: 2.0 x 365 = 730.
    EXPECT_FLOAT_EQ(Show(2059, 0).floatValue, 730.0f);
    TheOptions().panelFlags |= Options::PanelFlag::dayannual;
    EXPECT_FLOAT_EQ(Show(2059, 0).floatValue, 2.0f) << "a day's share with the per-day option";

    r.scoreDomestic = 0.75f;
    EXPECT_FLOAT_EQ(Show(1864, 4).floatValue, 0.75f);
    // Both neighbours of the range 0 to 5 must give the "no value" mark, which differs from a
    // score of zero.
    for (std::int32_t n : {-1, 6}) EXPECT_EQ(Show(1864, n).floatValue, kDisplayNoFloat) << n;

    struct Credit {
        float rating;
        std::int32_t frame;
    };
    // The frames agree with the rating times four, truncated and held to 0 to 4: 0.24 gives 0.96
    // and frame 0, 0.99 gives 3.96 and frame 3. Negative ratings stay at frame 0 and ratings above
    // 1.0 at frame 4.
    for (const Credit& k : {Credit{-0.3f, 0}, Credit{0.24f, 0}, Credit{0.5f, 2}, Credit{0.99f, 3}, Credit{1.0f, 4},
                            Credit{7.0f, 4}}) {
        r.creditrating = k.rating;
        EXPECT_EQ(Show(2072, 0, kHapTypeBitmap).frame, k.frame) << k.rating;
    }

    r.civapproval = 0.42f;
    // The object is added by hand instead of through Show(), because the gauge's value has to be
    // read from the slider itself after the refresh.
    HapObject* slider = Add({.type = kHapTypeSlideBar, .data = 2036, .xc = {kSelectedRegion, 0, 0, 0}});
    const OutputRecord approval = Refresh(slider);
    EXPECT_NEAR(static_cast<OBSLIDEBAR*>(slider)->GetFloat(), 0.42f, 1e-5f);
    // The percentage is padded to three characters, hence the leading space before a two-digit
    // number.
    EXPECT_EQ(approval.toolTip, " 42 %");
    // The value goes into the slider, so the record must not report a written value as well.
    EXPECT_FALSE(approval.valueWritten);

    // 2034: one category's share of all social spending; nothing when nothing is spent.
    const float total = GetSocialSpending(r, -1, false);
    // Without any spending there is no share to compare, and the division would be by zero, so the
    // check applies just when the region starts with some.
    if (total != 0.0f) {
        EXPECT_FLOAT_EQ(Show(2034, 3).floatValue, GetSocialSpending(r, 3, false) / total);
    }
    // Clearing the levels brings the total to zero. The code must then answer "no value" instead
    // of dividing zero by zero.
    for (float& level : r.pendingState.socialSpending) level = 0.0f;
    EXPECT_EQ(Show(2034, 3).floatValue, kDisplayNoFloat) << "no spending: no share";
    for (std::int32_t id : {-1, 8}) EXPECT_EQ(Show(2034, id).floatValue, kDisplayNoFloat) << id;

    EXPECT_EQ(Show(1508, 0).text, "Republic") << "govtype entry i + 1";
    EXPECT_EQ(Show(1490, 3).text, "monthly");
    EXPECT_EQ(Show(1490, -1).text, "");
    EXPECT_EQ(Show(1459, 2).text, "Right");
}

// stateBit6 is the mark for a rate that stands at an end of its range: 2085 tests the upper end
// and 2086 the lower end of a research rate, with the rate's number as the id.
TEST_F(StatePanelCodesTest, SpendingRatesAreMarkedAtTheirExactEnds) {
    TheInterface().selectedRegionSlot = 2;
    // A reference into the region, so each change below is seen by the next Show() without any
    // further step.
    RegionState& s = R().pendingState;
    s.researchSpending[1] = 1.0f;
    s.researchSpending[2] = 2.0f;
    EXPECT_TRUE(Show(2085, 1).stateBit6) << "rate 1 ends at 1.0";
    EXPECT_TRUE(Show(2085, 2).stateBit6) << "rate 2 ends at 2.0";
    // 1.5 lies above the end of rate 1 but below that of rate 2, so one limit shared by the rates
    // would fail here.
    s.researchSpending[2] = 1.5f;
    EXPECT_FALSE(Show(2085, 2).stateBit6);
    s.researchSpending[0] = 0.0f;
    EXPECT_TRUE(Show(2086, 0).stateBit6);
    // Ids on either side of 0 to 2 name no rate and must get neither mark.
    for (std::int32_t id : {-1, 3, 1000}) {
        EXPECT_FALSE(Show(2085, id).stateBit6) << id;
        EXPECT_FALSE(Show(2086, id).stateBit6) << id;
    }
    // For these two codes the id picks the end, 0 for the lower and 1 for the upper, while the
    // code picks the rate.
    for (std::int32_t code : {2091, 2093}) {
        float& rate = code == 2091 ? s.milspendsalary : s.milspendmaint;
        rate = 0.0f;
        EXPECT_TRUE(Show(code, 0).stateBit6) << code;
        EXPECT_FALSE(Show(code, 1).stateBit6) << code;
        // A hundredth above zero is already off the end, so the comparison may not round or allow
        // a wide tolerance.
        rate = 0.01f;
        EXPECT_FALSE(Show(code, 0).stateBit6) << code;
        rate = 2.0f;
        EXPECT_TRUE(Show(code, 1).stateBit6) << code;
    }
    // The overall tax rate's ends.
    const float tax = GetOverallTaxRate(R(), false);
    // The tax rate is taken as the region has it, and the expected marks are worked out from it.
    // Both ends are inclusive, and a rate between 0 and 1 sets neither mark.
    EXPECT_EQ(Show(2028, 0).stateBit6, tax >= 1.0f);
    EXPECT_EQ(Show(2029, 0).stateBit6, tax <= 0.0f);
}

TEST_F(StatePanelCodesTest, RelationAndCabinetFlagsStayWithinTheirWordsAndSeats) {
    TheInterface().selectedRegionSlot = 2;
    RegionState& s = R().pendingState;
    // Membership is tested per slot: 3 is in the set and 1 is not.
    s.slotFlagSet.Add(3);
    EXPECT_TRUE(Show(1655, 3).selected);
    EXPECT_FALSE(Show(1655, 1).selected);
    // Code 1656 reads bit 31 of the record's flags and 1657 reads bit 19 (0x80000). The word is
    // assigned whole each time, so the two bits are never set together and neither code can pass
    // on the other's bit.
    s.regionSettings[3].flags = 0x80000000u;
    EXPECT_TRUE(Show(1656, 3).selected);
    EXPECT_FALSE(Show(1657, 3).selected);
    s.regionSettings[3].flags = 0x80000u;
    EXPECT_TRUE(Show(1657, 3).selected);
    for (std::int32_t slot : {-1, 256, 100000}) EXPECT_FALSE(Show(1656, slot).selected) << slot;

    // The id of 1749 is a bit number in seat 0's word. Bit 31 is the last one; 32 has to be
    // refused before the shift, since shifting a 32-bit value by 32 is undefined. The unsigned 1
    // keeps this shift out of the sign bit.
    s.cabinetSeats[0].postLocks = 1u << 31;
    EXPECT_TRUE(Show(1749, 31).selected);
    EXPECT_FALSE(Show(1749, 32).selected) << "no shift by 32";
    EXPECT_FALSE(Show(1749, -1).selected);

    // The id of 2080 is seat x 100 + bit: 205 is seat 2, bit 5. Id 206 is the next bit and 105 the
    // same bit of seat 1, and neither is set.
    s.cabinetSeats[2].postRequests = 1u << 5;
    EXPECT_TRUE(Show(2080, 205).selected) << "seat 2, bit 5";
    EXPECT_FALSE(Show(2080, 206).selected);
    EXPECT_FALSE(Show(2080, 105).selected);
    // With all the bits of seat 5 set, an id such as 532 that wrapped round to bit 0 would show as
    // selected. 532 and 599 are past bit 31, 605 is past the last seat, and the negative ids name
    // no seat.
    s.cabinetSeats[5].postRequests = ~0u;
    EXPECT_TRUE(Show(2080, 531).selected);
    for (std::int32_t id : {532, 599, 605, -5, -205}) EXPECT_FALSE(Show(2080, id).selected) << id;

    // 1928: the grievance gauge shows only for regions neither own, allied nor at war.
    EXPECT_FALSE(Show(1928, 2, kHapTypeSlideBar).visible) << "own slot";
    EXPECT_TRUE(Show(1928, 3, kHapTypeSlideBar).visible);
    s.alliedSet.Add(3);
    EXPECT_FALSE(Show(1928, 3, kHapTypeSlideBar).visible);
    // The alliance is removed before the war is added, so that the war alone has to hide the
    // gauge.
    s.alliedSet.Remove(3);
    s.atWarSet.Add(3);
    EXPECT_FALSE(Show(1928, 3, kHapTypeSlideBar).visible);
    EXPECT_FALSE(Show(1928, 300, kHapTypeSlideBar).visible);
    // 1732 also hides for the own slot, but not for a war: slot 3 is still in atWarSet when the
    // next line expects it visible.
    EXPECT_FALSE(Show(1732, 2, kHapTypeSlideBar).visible);
    EXPECT_TRUE(Show(1732, 3, kHapTypeSlideBar).visible);
}

TEST_F(StatePanelCodesTest, TheOfferWarningNeedsMoreThanTheImbalance) {
    DiplomacyOffer* offers = world().offers;
    // An assertion that ends the test, because the offers are dereferenced straight after it.
    ASSERT_NE(offers, nullptr);
    TheInterface().selectedRegionSlot = 2;  // the other slot of the local region's objects
    DiplomacyOffer& offer = offers[2];
    // Sets the screen mode, which decides from whose side the balance is seen, and leaves it set
    // after the call.
    auto warning = [&](std::int32_t mode) {
        Screen().mode = mode;
        return RefreshNew({.data = 1440}).visible;
    };
    // The balance is requested less offered, and the limit itself does not count: 100,000 stays
    // quiet and 100,001 warns.
    offer.requested.value = 100000.0f;
    offer.offered.value = 0.0f;
    EXPECT_FALSE(warning(0)) << "exactly 100,000";
    offer.requested.value = 100001.0f;
    EXPECT_TRUE(warning(0));
    EXPECT_FALSE(warning(1)) << "the other side's view negates it";
    // The balance is now 0 - 100,001 = -100,001, which mode 1 negates to 100,001, over the limit.
    offer.requested.value = 0.0f;
    offer.offered.value = 100001.0f;
    EXPECT_TRUE(warning(1));
    Screen().mode = 0;
    TheInterface().selectedRegionSlot = 300;
    EXPECT_FALSE(RefreshNew({.data = 1440}).visible) << "no offer outside the slots";
}

TEST_F(StatePanelCodesTest, SphereGaugesCountIndependentRegionsFromEachLevelUp) {
    // Returns the slider so that its maximum, value and style can be read. The level travels as
    // obUdef.
    auto gauge = [&](std::int32_t level) {
        auto* slider = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .data = 2098, .udef = level}));
        Refresh(slider);
        return slider;
    };
    // A region with a parent is not independent, so none of the three counts. The maximum must
    // then be 1 and not 0, which keeps the share at 0 / 1.
    for (int slot = 1; slot <= 3; ++slot) world().RegionAtSlot(slot)->parentregion = 1;
    for (std::int32_t level = 0; level < 5; ++level) {
        OBSLIDEBAR* s = gauge(level);
        EXPECT_EQ(s->slideBar.imax, 1) << level;
        EXPECT_EQ(s->GetFloat(), 0.0f) << level;
        EXPECT_EQ(s->obStyle, 105 + level);
    }
    for (int slot = 1; slot <= 3; ++slot) world().RegionAtSlot(slot)->parentregion = 0;
    // Both ends and the middle of the sphere scale, so that the regions spread over the levels.
    world().RegionAtSlot(1)->sphere = -1.0f;
    world().RegionAtSlot(2)->sphere = 0.0f;
    world().RegionAtSlot(3)->sphere = 1.0f;
    std::int32_t levels[3];
    // The levels come from GetSphereLevel rather than from fixed numbers, so the test checks the
    // counting and not the thresholds.
    for (int slot = 1; slot <= 3; ++slot) levels[slot - 1] = GetSphereLevel(*world().RegionAtSlot(slot), false);
    for (std::int32_t level = 0; level < 5; ++level) {
        std::int32_t above = 0;
        // A gauge counts the regions at its own level and above. If the levels were 0, 2 and 4,
        // gauge 2 would count two of three and stand at 2/3.
        for (std::int32_t l : levels) above += l >= level;
        OBSLIDEBAR* s = gauge(level);
        EXPECT_EQ(s->slideBar.imax, 3) << level;
        EXPECT_NEAR(s->GetFloat(), float(above) / 3.0f, 1e-5f) << level;
    }
    OBSLIDEBAR* outside = gauge(5);
    // A fresh slider without a code supplies the default style to compare with.
    EXPECT_EQ(outside->obStyle, Add({.type = kHapTypeSlideBar})->obStyle) << "a level past the five is left alone";
}

TEST_F(StatePanelCodesTest, TheatreStatistics) {
    World& w = world();
    // Columns 0 to 9 belong to theatre 4 and columns 10 to 19 to theatre 7. The three capitals
    // below lie in columns 2, 2 and 5, all in theatre 4.
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) HexAt(w, x, y)->theatreByte = x < 10 ? 4 : 7;
    StrSet(w.theatres[4].name, "Northern Reach");
    Region& a = *w.RegionAtSlot(1);
    Region& b = *w.RegionAtSlot(2);
    Region& c = *w.RegionAtSlot(3);
    a.confirmedState.SetPackedCapital(HexCoord(2, 2).Packed());
    b.confirmedState.SetPackedCapital(HexCoord(-18, 5).Packed());  // wraps to column 2
    c.confirmedState.SetPackedCapital(HexCoord(5, 9).Packed());
    a.sphere = -0.5f;
    b.sphere = -0.1f;
    c.sphere = 0.3f;
    // With this context the theatre comes from panelSelection[5], which leaves obUdef free to
    // choose the figure.
    auto pull = [&](std::int32_t udef) {
        TheInterface().panelSelection[5] = 4;
        return RefreshNew({.data = 2145, .udef = udef, .xc = {0, 1, 0, 5}}).floatValue;
    };
    // Both figures divide by all three regions of the theatre: (0.5 + 0.1) / 3 = 0.2 for the
    // negative side, given as a positive number, and 0.3 / 3 = 0.1 for the positive side.
    EXPECT_NEAR(pull(0), 0.2f, 1e-6f);
    EXPECT_NEAR(pull(1), 0.1f, 1e-6f);
    EXPECT_EQ(pull(2), 0.0f);
    EXPECT_EQ(Show(2148, 4).intValue, 3);
    // A valid theatre without capitals counts 0, while number 32 in the next check is no theatre
    // and gives the "no value" mark.
    EXPECT_EQ(Show(2148, 7).intValue, 0);
    EXPECT_EQ(Show(2148, 32).intValue, kDisplayNoInt);
    EXPECT_EQ(Show(2145, -1).floatValue, kDisplayNoFloat);
    EXPECT_EQ(Show(2149, 4).text, "Northern Reach");
    EXPECT_EQ(Show(2163, 40).text, "");

    // One bit for each theatre a region is present in: a in 4, b in 4 and 7, c in 7. These bits,
    // not the capitals, decide the counts of 2142.
    a.theatresPresent = 1u << 4;
    b.theatresPresent = 1u << 4 | 1u << 7;
    c.theatresPresent = 1u << 7;
    // The parent makes c a dependent region. In theatre 7, kind 0 then counts b, kind 1 counts c,
    // kind 2 counts both, and kind 3 counts nothing.
    c.parentregion = 101;
    auto counted = [&](std::int32_t theatre, std::int32_t udef) {
        TheInterface().panelSelection[5] = theatre;
        return RefreshNew({.data = 2142, .udef = udef, .xc = {0, 1, 0, 5}}).intValue;
    };
    EXPECT_EQ(counted(4, 0), 2);
    EXPECT_EQ(counted(7, 0), 1);
    EXPECT_EQ(counted(7, 1), 1);
    EXPECT_EQ(counted(7, 2), 2);
    EXPECT_EQ(counted(7, 3), 0);
    EXPECT_EQ(counted(31, 2), 0);
    EXPECT_EQ(Show(2147, 4).text, "YES") << "entry 1: no war in the theatre";
    // The war is entered on b's side alone, against slot 1, and that must be enough to find it.
    b.confirmedState.atWarSet.Add(1);
    EXPECT_EQ(Show(2147, 4).text, "NO") << "entry 0: two of its regions at war";
    EXPECT_EQ(Show(2147, 7).text, "YES") << "the enemy is in another theatre";
}

TEST_F(StatePanelCodesTest, MapStackRowsAndFlag) {
    AddClass(10, 0, 0);
    AddClass(11, 0, 1);
    AddClass(12, 0, 2);
    AddClass(13, 8, 0);  // kind 8: movement type 3
    InterfaceState& ui = TheInterface();
    // One colour for each row's class, in the order the classes were added. The fourth row has
    // colour 0 but must still be visible.
    std::uint32_t expected[] = {0xff669966u, 0xff993333u, 0xff336699u, 0u};
    for (int i = 0; i < 4; ++i) {
        Unit* unit = AddUnit(700 + i, 10 + i, 2, 2, 1);
        unit->unitClass = unit->classId;  // as the load resolves it
        // The stack holds the unit's interface word and not a pointer to it.
        ui.mapStackUnits[i] = UnitInterfaceWord(unit);
    }
    ui.mapStackCount = 4;
    for (int i = 0; i < 4; ++i) {
        const OutputRecord row = Show(2107, i, kHapTypeBitmap);
        EXPECT_TRUE(row.visible) << i;
        EXPECT_EQ(row.colour, expected[i]) << i;
    }
    // Row 4 is the first past the count; the others are negative or far outside the stack.
    for (std::int32_t row : {4, -1, 42, 1000}) EXPECT_FALSE(Show(2107, row, kHapTypeBitmap).visible) << row;

    // An empty stack shows the flag of slot 0, as ShowRegionFlagAndName gives it.
    ui.mapStackCount = 0;
    ui.mapStackOwner = 0;
    HapObject* reference = Add({.type = kHapTypeBitmap});
    // The expected frame comes from the shared function, so the check does not depend on which
    // frame slot 0 has.
    ShowRegionFlagAndName(reference, 0, 1, nullptr);
    EXPECT_EQ(Show(2115, 0, kHapTypeBitmap).frame, reference->bitmap.currframe);
}

TEST_F(StatePanelCodesTest, MailCategoryTabsAndWords) {
    InterfaceState& ui = TheInterface();
    // Category 2 has no e-mails and category 3 has four, which gives one tab for each of the two
    // looks.
    ui.mailCounts[2] = 0;
    ui.mailCounts[3] = 4;
    ui.mailCategory = 2;
    // Returns the bitmap style beside the record, since the style is read from the object itself.
    auto tab = [&](std::int32_t category) {
        HapObject* o = Add({.type = kHapTypeBitmap, .data = 2106, .udef = category});
        const OutputRecord out = Refresh(o);
        return std::make_pair(out, o->bitmap.bitmapstyles[0]);
    };
    auto [empty, emptyStyle] = tab(2);
    EXPECT_EQ(emptyStyle, 686);
    EXPECT_FALSE(empty.selected) << "never selected without e-mails, even as the current category";
    EXPECT_TRUE(empty.stateBit3);
    ui.mailCategory = 3;
    auto [full, fullStyle] = tab(3);
    EXPECT_EQ(fullStyle, 502);
    EXPECT_TRUE(full.selected);
    EXPECT_FALSE(full.stateBit3);
    // Categories run from 0 to 7, so 8 and -1 are hidden.
    EXPECT_FALSE(tab(8).first.visible);
    EXPECT_FALSE(tab(-1).first.visible);

    EXPECT_EQ(Show(2110, 3).intValue, 4);
    EXPECT_TRUE(Show(2110, 3).visible);
    // A count of zero hides the object.
    EXPECT_FALSE(Show(2110, 2).visible);
    EXPECT_FALSE(Show(2110, 8).visible);

    // 2114 and 2119: the category word of the item's template, bounded to the eight words.
    NewsItem* item = MakeItem(40);
    // The category belongs to the template, so changing it here changes what the item shows
    // without making a new item.
    world().newsTemplates[40]->category = 5;
    ui.popupItem = item;
    // The obUdef of 1 would give "Home"; "Military" shows that the item's category comes before
    // it.
    EXPECT_EQ(RefreshNew({.data = 2114, .udef = 1, .xc = {0, kPopupItem, 0, 0}}).text, "Military");
    EXPECT_EQ(RefreshNew({.data = 2119, .xc = {0, kPopupItem, 0, 0}}).text, "Military");
    world().newsTemplates[40]->category = 9;
    EXPECT_EQ(RefreshNew({.data = 2114, .xc = {0, kPopupItem, 0, 0}}).text, "");
    EXPECT_EQ(RefreshNew({.data = 2119, .xc = {0, kPopupItem, 0, 0}}).text, "");
    ui.popupItem = nullptr;
    EXPECT_EQ(RefreshNew({.data = 2114, .udef = 1}).text, "Home") << "no item: the context id's word";
    // 2119 has no such fallback to the context id and hides without an item.
    EXPECT_FALSE(RefreshNew({.data = 2119, .xc = {0, kPopupItem, 0, 0}}).visible);

    // 1470: the flag of the item's subject region.
    ui.popupItem = MakeItem(40, 0);
    // An item whose subject slot is 0 has no region to show a flag for; slot 3 below does.
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 1470, .xc = {0, kPopupItem, 0, 0}}).visible);
    ui.popupItem = MakeItem(40, 3);
    EXPECT_TRUE(RefreshNew({.type = kHapTypeBitmap, .data = 1470, .xc = {0, kPopupItem, 0, 0}}).visible);
}

}  // namespace
}  // namespace vt::test
