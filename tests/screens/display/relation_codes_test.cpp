// The relation codes: counts of allies, enemies and dependents (and the live, masterless count),
// their pictures, relation pictures and colours, the emblem ranges of region ids, the tech-effect
// pips and the bounds of the alliance names and tech effects a layout or scenario picks.
#include "display_harness.h"
#include "shell/options.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Codes that must find a body after the family is registered; the test below walks through them
// one by one.
constexpr std::int32_t kRelationCodes[] = {2152, 2153, 2201, 2202, 2206, 2218, 2219, 2223, 2262, 2309, 2310, 2342,
                                           2348, 2349, 2352, 2356, 2371, 2413, 2414, 2437, 2452, 2453, 2454, 2474,
                                           2475, 2519, 2523, 2537, 2538, 2541, 2542, 2547, 2595, 2625, 2628, 2638,
                                           2680, 2689};

// Adds three more regions to those of the harness and puts slots 1 to 6 into play, which gives the
// counts enough allies, enemies and dependents to tell apart.
class RelationCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterRelationCodes(Table());
        SetLocalizedList("stance", {"Own", "Allied", "Neutral", "At war"});
        // The names lie in one flat list, two to a set: set 1 and side 1 give entry 1 * 2 + 1 = 3,
        // "West".
        SetLocalizedList("cwalliance", {"North", "South", "East", "West"});
        // The region ids 104 to 106 differ from the slots 4 to 6, so code that takes a slot for an
        // id gives a wrong result.
        for (int slot = 4; slot <= 6; ++slot) AddRegion(100 + slot, slot);
        for (int slot = 1; slot <= 6; ++slot) world().activeRegions.Add(slot);
    }
    void TearDown() override {
        SetLocalizedList("stance", {});
        SetLocalizedList("cwalliance", {});
        DisplayHarness::TearDown();
    }
    Region& Local() { return *world().RegionAtSlot(1); }
    // Reaches a region by slot. A parentregion, by contrast, holds a region id, which is why the
    // tests copy regionId from the parent.
    Region& At(int slot) { return *world().RegionAtSlot(slot); }
    OutputRecord Show(std::int32_t code, std::int32_t id = 0, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id});
    }
};

TEST_F(RelationCodesTest, EveryCodeOfTheFamilyIsRegistered) {
    for (std::int32_t code : kRelationCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    EXPECT_TRUE(Table().Clashes().empty());
}

// Starts from four confirmed allies and checks which of them each count keeps, then how a count
// becomes a picture frame.
TEST_F(RelationCodesTest, AllyCountsLeaveOutDependentsAndColonies) {
    // Slots 2..5 allied: 3 is a colony of the local region, 4 a colony of slot 6, 5 defunct.
    for (int slot = 2; slot <= 5; ++slot) Local().confirmedState.alliedSet.Add(slot);
    At(3).parentregion = std::int16_t(Local().regionId);
    At(4).parentregion = std::int16_t(At(6).regionId);
    At(5).regionType = kRegionDefunct;
    world().activeRegions.Remove(5);
    // The defunct slot 5 drops out and leaves 2, 3 and 4. Taking off the one dependent, slot 3,
    // gives the 2 on the next line.
    EXPECT_EQ(Show(2201).intValue, 3);
    EXPECT_EQ(Show(2201, 1).intValue, 2);
    EXPECT_EQ(Show(2201, 2).intValue, 1);
    // Context id 7 with obUdef 0: only the live allies without a master (slot 2).
    EXPECT_EQ(RefreshNew({.data = 2541, .udef = 0, .xc = {0, 25}}).intValue, kDisplayNoInt) << "id 0 counts nothing";
    // These context bytes take the id from the list filter, so changing the filter changes the id
    // while obUdef stays free to choose the count.
    TheInterface().regionListFilter = 7;
    EXPECT_EQ(RefreshNew({.data = 2541, .udef = 0, .xc = {0, 25}}).intValue, 1);
    EXPECT_EQ(RefreshNew({.data = 2541, .udef = 2, .xc = {0, 25}}).intValue, 2) << "active allies - dependents";
    // Filter 9 names no count, so the no-value mark comes back and not a zero that could pass for
    // a real count.
    TheInterface().regionListFilter = 9;
    EXPECT_EQ(RefreshNew({.data = 2541, .udef = 0, .xc = {0, 25}}).intValue, kDisplayNoInt);

    // The count pictures: more dependents than active allies is a negative count, frame 0.
    struct Case {
        std::int32_t dependents;
        std::int32_t frame;
    };
    // Leaves slot 2 as the one ally, so the frame depends on the number of dependents alone.
    Local().confirmedState.alliedSet.Clear();
    Local().confirmedState.alliedSet.Add(2);
    // One ally minus 0, 1 or 3 dependents gives 1, 0 and -2. The last must not become a negative
    // frame, so it shows frame 0 as well.
    for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{3, 0}}) {
        // Clears the parents left by the previous case and by the setup above before setting new
        // ones; otherwise dependents would add up from case to case.
        for (int slot = 3; slot <= 5; ++slot) At(slot).parentregion = 0;
        for (int slot = 3; slot < 3 + c.dependents; ++slot) At(slot).parentregion = std::int16_t(Local().regionId);
        EXPECT_EQ(Show(2523, 0, kHapTypeBitmap).frame, c.frame) << c.dependents;
    }
    // Four enemies give frame 2, so the frame is a step derived from the count and not the count
    // itself.
    for (int slot = 2; slot <= 6; ++slot) Local().confirmedState.atWarSet.Add(slot);
    EXPECT_EQ(Show(2523, 1, kHapTypeBitmap).frame, 2) << "four active enemies (5 is out of play)";
}

TEST_F(RelationCodesTest, RelationPicturesAndColoursByPendingSets) {
    Local().pendingState.alliedSet.Add(2);
    Local().pendingState.atWarSet.Add(3);
    struct Case {
        std::int32_t id;
        std::int32_t frame;
        bool visible;
        const char* tip;
    };
    // The frame follows the order of the stance words: 0 own, 1 allied, 2 neutral, 3 at war. The
    // picture shows for 1 and 3 only, though the tip is given for all four.
    for (const Case& c : {Case{1, 0, false, "Own"}, Case{2, 1, true, "Allied"}, Case{4, 2, false, "Neutral"},
                          Case{3, 3, true, "At war"}, Case{-1, 0, false, ""}, Case{256, 0, false, ""}}) {
        const OutputRecord out = Show(2638, c.id, kHapTypeBitmap);
        EXPECT_EQ(out.frame, c.frame) << c.id;
        EXPECT_EQ(out.visible, c.visible) << c.id;
        EXPECT_EQ(out.toolTip, c.tip) << c.id;
    }
    // Code 2342 shows for slot 4, which is in neither set, and hides for the enemy in slot 3 and
    // for a negative id.
    EXPECT_FALSE(Show(2342, -1).visible);
    EXPECT_TRUE(Show(2342, 4).visible);
    EXPECT_FALSE(Show(2342, 3).visible);
    Local().pendingState.treatySets[kTreatyFriend].Add(5);
    EXPECT_TRUE(Show(2356, 5).visible);
    EXPECT_FALSE(Show(2356, -1).visible);

    // The colour of the context region as the local region sees it: optioncolors 20 + step.
    for (int k = 0; k < 4; ++k) TheOptions().optioncolors[20 + k] = 0xFF000000u + k;
    // Slot 3 is at war with the local region, which is step 3 and so entry 20 + 3 = 23, colour
    // 0xFF000003.
    TheInterface().selectedRegionSlot = 3;
    const OutputRecord colour = RefreshNew({.type = kHapTypeBitmap, .data = 2218, .xc = {1}});
    EXPECT_TRUE(colour.ownColour);
    EXPECT_EQ(colour.colour, 0xFF000003u);
}

// Checks the ids on both sides of the range borders, where the picture file or the frame changes.
TEST_F(RelationCodesTest, EmblemRangesOfRegionIds) {
    struct Case {
        std::uint16_t regionId;
        std::int32_t style, frame;
    };
    // Ids 700 to 999 use a style of their own, with 699 and 1000 just outside it. Id 2299 still
    // gives frame 3, while 2300 goes back to frame 0 of the same style.
    for (const Case& c : {Case{699, 0x20F, 1}, Case{700, 0x20D, 0}, Case{999, 0x20D, 0}, Case{1000, 0x20F, 2},
                          Case{2299, 0x20F, 3}, Case{2300, 0x20F, 0}, Case{2400, 0x20E, 0}}) {
        Local().regionId = c.regionId;
        // The style is written into the object and not into the output record, so the object is
        // kept here instead of going through Show.
        HapObject* o = Add({.type = kHapTypeBitmap, .data = 2352});
        const OutputRecord out = Refresh(o);
        EXPECT_EQ(o->bitmap.bitmapstyles[0], c.style) << c.regionId;
        EXPECT_EQ(out.frame, c.frame) << c.regionId;
        EXPECT_TRUE(out.visible);
    }
    // This splash value hides the emblem whatever the region id is; the last id of the loop was
    // still visible.
    world().gameSetup.mapsplash = 3;
    EXPECT_FALSE(Show(2352, 0, kHapTypeBitmap).visible);
}

TEST_F(RelationCodesTest, TechEffectPipsAndAllianceNamesStayInsideTheirTables) {
    world().techEffects[1][5] = 1.0f;
    TheInterface().selectedRegionSlot = 5;  // the context id: effect 5
    const auto pip = [&](std::int32_t udef) { return RefreshNew({.data = 2310, .udef = udef, .xc = {0, 11}}); };
    // A pip is visible up to the level and lit below it. The value 1.0 is level 0, so pip 0 is
    // visible but unlit and pip 1 is hidden.
    EXPECT_TRUE(pip(0).visible);
    EXPECT_FALSE(pip(0).selected);
    EXPECT_FALSE(pip(1).visible);
    world().techEffects[1][5] = 1.25f;  // level 2
    // At level 2, pip 1 is lit, pip 2 is visible but unlit, and pip 3 is hidden.
    EXPECT_TRUE(pip(1).selected);
    EXPECT_TRUE(pip(2).visible);
    EXPECT_FALSE(pip(2).selected);
    EXPECT_FALSE(pip(3).visible);
    // Effects run from 0 to 127, so 128 is the first number outside and must not read on into the
    // next slot's row.
    TheInterface().selectedRegionSlot = 128;
    EXPECT_FALSE(pip(0).visible) << "128 effects a slot";

    world().simulation.allianceNameSet = 1;
    EXPECT_EQ(Show(2547, 1).text, "West");
    // Set 255 with side 1 would be entry 511 of a list of four, so no text may be set. A negative
    // side is refused too, even before the set matters.
    world().simulation.allianceNameSet = 255;  // a scenario event's byte
    EXPECT_FALSE(Show(2547, 1).hasText);
    EXPECT_FALSE(Show(2547, -3).hasText);
}

}  // namespace
}  // namespace vt::test
