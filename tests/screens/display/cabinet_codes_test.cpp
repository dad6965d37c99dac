// The cabinet codes: the minister of the open post (post 5 and posts 6 to 8 share seat 5), a
// seat's person checked against the person table, the concern bits and priority entries a layout
// names bounded to their words and table, the leader portrait's frame by the relation, and the
// option check boxes.
#include <cmath>
#include <limits>
#include <set>

#include "display_harness.h"
#include "gui/bitmap.h"
#include "gui/word_list.h"
#include "shell/options.h"
#include "support/fake_display.h"
#include "world/localized_text.h"
#include "world/person.h"
#include "world/world.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
const std::int32_t kCabinetCodes[] = {456, 457, 567, 570, 571, 572, 573, 574, 577, 578, 579, 580,
                                      581, 582, 584, 585, 586, 632, 643, 644, 699, 718, 719};

// The portraits a test loads are released before its display goes.
struct PortraitsReleased {
    ~PortraitsReleased() { ReleasePortraits(); }
};

class CabinetCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterCabinetCodes(Table());
        SetLocalizedList("cabinetdisposition", {"Loyal", "Wary", "Restless", "Hostile"});
        SetLocalizedList("politic", {"Left", "Centre", "Right"});
        SetLocalizedList("genders", {"Man", "Woman"});
        SetLocalizedList("religions", {"None", "Sun", "Moon"});
        world().simulation.personCount = 12;
        world().simulation.currentDate = world().simulation.startDate = 1000;
        // Seat s holds person 2 + s: names "P2".."P7", ages 40 + s.
        for (int s = 0; s < kCabinetSeats; ++s) {
            Person& p = world().persons[2 + s];
            StrSet(p.firstName, ("P" + std::to_string(2 + s)).c_str());
            StrSet(p.lastName, "Vane");
            p.startAge = 40 + s;
            p.politic = s == 5 ? 0.9f : -0.9f;
            p.personFlags = std::uint32_t(s & 1);
            Local().pendingState.cabinetSeats[s].postPerson = std::uint32_t(2 + s);
            Local().pendingState.cabinetSeats[s].postFilled = std::uint8_t(s % 4);
        }
    }
    void TearDown() override {
        for (const char* list : {"cabinetdisposition", "politic", "genders", "religions"}) SetLocalizedList(list, {});
        TheInterface().titleSwitch = 0;
        TheInterface().currentDepartment = 0;
        DisplayHarness::TearDown();
    }
    Region& Local() { return *world().RegionAtSlot(1); }
    CabinetSeat& SeatAt(int s) { return Local().pendingState.cabinetSeats[s]; }
    OutputRecord Show(std::int32_t code, std::int32_t id = 0, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id});
    }
};

TEST_F(CabinetCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    const std::set<std::int32_t> listed(std::begin(kCabinetCodes), std::end(kCabinetCodes));
    DisplayCodeTable alone;
    RegisterCabinetCodes(alone);
    std::set<std::int32_t> registered;
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code)
        if (alone.Find(code)) registered.insert(code);
    EXPECT_EQ(registered, listed);
    EXPECT_TRUE(alone.Clashes().empty());
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(CabinetCodesTest, EachPostShowsTheMinisterOfItsSeatAndPostsFiveToEightUseSeatFive) {
    struct Case {
        std::int32_t department;
        int seat;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{5, 5}, Case{6, 5}, Case{7, 5},
                          Case{8, 5}}) {
        TheInterface().currentDepartment = c.department;
        EXPECT_EQ(Show(570).text, "P" + std::to_string(2 + c.seat) + " Vane") << c.department;
        EXPECT_EQ(Show(574).intValue, 40 + c.seat) << c.department;
        EXPECT_EQ(Show(572).text, c.seat == 5 ? "Right" : "Left") << c.department;
        EXPECT_EQ(Show(573).text, c.seat & 1 ? "Woman" : "Man") << c.department;
        EXPECT_EQ(Show(567).text, LocalizedText("cabinetdisposition", c.seat % 4)) << c.department;
    }
    // Seat index 4 is never shown: its minister (P6) appears under no post.
    for (std::int32_t department = 0; department <= 8; ++department) {
        TheInterface().currentDepartment = department;
        EXPECT_NE(Show(570).text, "P6 Vane") << department;
    }
}

TEST_F(CabinetCodesTest, ASeatPersonOutsideThePersonTableOrUnnamedShowsNothing) {
    TheInterface().currentDepartment = 2;
    for (std::uint32_t person : {12u, 2399u, 70000u, 0xFFFFFFFFu, 0u /* a row without a name */}) {
        SeatAt(1).postPerson = person;
        EXPECT_EQ(Show(570).text, "") << person;
        EXPECT_EQ(Show(572).text, "") << person;
        EXPECT_EQ(Show(573).text, "") << person;
        EXPECT_EQ(Show(574).intValue, kDisplayNoInt) << person;
    }
    // A disposition byte outside the four words shows an empty text.
    SeatAt(1).postFilled = 200;
    EXPECT_EQ(Show(567).text, "");
}

TEST_F(CabinetCodesTest, ConcernBitsAndPriorityEntriesAreBoundedToTheirWordsAndTable) {
    TheInterface().currentDepartment = 3;  // seat 2
    // The priorities asked for (the word the priorities' switches post) and the concerns the
    // review made of them are two words: the count is of the concerns, the marks of the priorities.
    SeatAt(2).postRequests = (1u << 0) | (1u << 3) | (1u << 31);
    SeatAt(2).concernFlags = (1u << 8) | (1u << 9);
    EXPECT_EQ(Show(571).intValue, 2);
    struct Case {
        std::int32_t bit;
        bool set;
        bool inWord;
    };
    TheInterface().panelHasSelection[0] = 1;
    for (const Case& c : {Case{0, true, true}, Case{1, false, true}, Case{31, true, true}, Case{32, false, false},
                          Case{-1, false, false}, Case{1000, false, false}}) {
        EXPECT_EQ(Show(581, c.bit).visible, c.inWord && !c.set) << c.bit;
        EXPECT_EQ(Show(582, c.bit).visible, c.inWord && c.set) << c.bit;
        EXPECT_EQ(Show(644, c.bit).selected, c.set) << c.bit;
    }
    TheInterface().panelHasSelection[0] = 0;
    EXPECT_FALSE(Show(581, 1).visible);
    EXPECT_FALSE(Show(582, 0).visible);

    // 584: the seat's locks word of the context region, only while a post is shown.
    SeatAt(2).postLocks = 1u << 4;
    EXPECT_TRUE(Show(584, 4).selected);
    EXPECT_FALSE(Show(584, 5).selected);
    EXPECT_FALSE(Show(584, 36).selected) << "never a shift by 32 or more";

    // 643 and 699: entry (seat 2, i) of the priority table.
    CabinetPriority& entry = world().cabinetPriorities[2][7];
    StrSet(entry.texts[0], "Harbours");
    StrSet(entry.texts[1], "first");
    StrSet(entry.texts[2], "second");
    StrSet(entry.texts[3], "third");
    EXPECT_EQ(Show(643, 7).text, "Harbours");
    EXPECT_FALSE(Show(643, 32).hasText);
    EXPECT_FALSE(Show(643, -1).hasText);
    for (std::int32_t which : {0, 1, 2}) {
        ObjectFields fields{.type = kHapTypeWordList, .data = 699, .udef = which};
        fields.xc[1] = 27;  // the id from chosenIdD, so that obUdef picks the text
        TheInterface().chosenIdD = 7;
        HapObject* words = Add(fields);
        Refresh(words);
        EXPECT_STREQ(static_cast<OBWORDLIST*>(words)->Text(), StrGet(entry.texts[1 + which])) << which;
    }
    ObjectFields outside{.type = kHapTypeWordList, .data = 699, .udef = 3};
    outside.xc[1] = 27;
    HapObject* words = Add(outside);
    Refresh(words);
    EXPECT_EQ(static_cast<OBWORDLIST*>(words)->Text(), nullptr) << "obUdef 3 names no text";
}

TEST_F(CabinetCodesTest, TheLeaderPortraitFrameFollowsTheRelationClampedToThree) {
    FakeDisplayScope display;
    PortraitsReleased released;
    Region& other = *world().RegionAtSlot(2);
    other.headOfState = 3;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float relation;
        std::int32_t frame;
    };
    for (const Case& c : {Case{-1.0f, 0}, Case{-0.6f, 0}, Case{0.0f, 2}, Case{0.5f, 3}, Case{0.45f, 2}, Case{1.0f, 3},
                          Case{7.0f, 3}, Case{-9.0f, 0}, Case{nan, 0}}) {
        other.civilianRelation[1] = c.relation;  // toward the local slot
        ObjectFields fields{.type = kHapTypeBitmap, .data = 578};
        fields.xc[0] = 2;  // the context region: the second region slot
        TheInterface().secondRegionSlot = 2;
        EXPECT_EQ(RefreshNew(fields).frame, c.frame) << c.relation;
    }
    // The local region's portrait looks toward the selected region.
    Local().headOfState = 4;
    Local().civilianRelation[3] = 0.5f;
    TheInterface().selectedRegionSlot = 3;
    EXPECT_EQ(Show(578, 0, kHapTypeBitmap).frame, 3);
    TheInterface().selectedRegionSlot = 900;
    EXPECT_EQ(Show(578, 0, kHapTypeBitmap).frame, 0) << "a selection outside the slots reads no relation";
    // A leader outside the person table leaves the picture alone.
    Local().headOfState = 5000;
    HapObject* picture = Add({.type = kHapTypeBitmap, .data = 578});
    picture->bitmap.currframe = 9;
    EXPECT_EQ(Refresh(picture).frame, 9);
}

TEST_F(CabinetCodesTest, TheMinisterPortraitShowsOnlyWhileAPostIsShown) {
    FakeDisplayScope display;
    PortraitsReleased released;
    TheInterface().currentDepartment = 0;
    EXPECT_FALSE(Show(577, 0, kHapTypeBitmap).visible);
    EXPECT_FALSE(Show(579).visible);
    TheInterface().currentDepartment = 4;  // seat 3, disposition 3
    TheInterface().titleSwitch = 1;
    OutputRecord out = Show(577, 0, kHapTypeBitmap);
    EXPECT_TRUE(out.visible);
    EXPECT_EQ(out.frame, 3);
    out = Show(579);
    EXPECT_TRUE(out.visible);
    EXPECT_TRUE(out.selected);
    TheInterface().currentDepartment = 9;
    EXPECT_FALSE(Show(577, 0, kHapTypeBitmap).visible);
}

TEST_F(CabinetCodesTest, SwitchesMirrorTheSeatFlagsAndTheOptions) {
    TheInterface().currentDepartment = 5;  // seat 5
    Local().seatFlagsByte = 1u << 5;
    OutputRecord out = Show(586);
    EXPECT_FALSE(out.selected);
    EXPECT_FALSE(out.visible);
    Local().seatFlagsByte = 1u << 4;
    EXPECT_TRUE(Show(586).selected);

    Options& options = TheOptions();
    options.interfaceFlags = Options::InterfaceFlag::bdistancehexes;
    options.panelFlags = Options::PanelFlag::bcontinuousset;
    EXPECT_TRUE(Show(718).selected);
    EXPECT_FALSE(Show(719).selected);
    EXPECT_FALSE(Show(456).selected);
    EXPECT_TRUE(Show(457).selected);
    options.interfaceFlags = Options::InterfaceFlag::bshowmixedinlists;
    options.panelFlags = Options::PanelFlag::bautodeployset;
    EXPECT_FALSE(Show(718).selected);
    EXPECT_TRUE(Show(719).selected);
    EXPECT_TRUE(Show(456).selected);
    EXPECT_FALSE(Show(457).selected);

    EXPECT_EQ(Show(632, 2).toolTip, "Moon");
    EXPECT_EQ(Show(632, 40).toolTip, "");
    // The cabinet sub-layout: a department outside the seven layouts places nothing and stays shown.
    for (std::int32_t department : {7, 8, -3, 1000}) {
        TheInterface().currentDepartment = department;
        EXPECT_TRUE(Show(585).visible) << department;
    }
}

}  // namespace
}  // namespace vt::test
