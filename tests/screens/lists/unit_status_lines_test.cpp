// A unit's status lines: the one case that applies (destroyed, inactive, active), the lines of
// each in order with their row ids, the values filled into the words, the place names, and the
// selection kept across a refresh.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "gui/text.h"
#include "screens/record_panel_list_fixture.h"
#include "screens/game_files.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_rows.h"
#include "units/upkeep_rules.h"
#include "world/hex.h"

namespace vt::test {
namespace {

using Lines = std::vector<std::pair<std::int32_t, std::string>>;

// Sets the fields of a single unit, has it write its status lines into a list and compares the
// resulting rows as pairs of row id and text. Every localized word is a numbered placeholder, so
// the text of a row tells which entry was picked. Tests change the unit's flags, its pending and
// confirmed orders and its damage, then call Refresh, or AfterOrder when the order line is of no
// interest. The list lives on between refreshes, which is what the selection test relies on.
constexpr int kAirClass = 4;

class UnitStatusLinesTest : public RecordPanelListTest {
protected:
    void SetUp() override {
        RecordPanelListTest::SetUp();
        std::vector<std::string> words;
        for (int i = 0; i < 38; ++i) words.push_back("w" + std::to_string(i));
        // Entries 3, 21, 22 and 36 take a text and entry 37 a number, giving rows such as "w36
        // Drill" and "w37 12".
        for (int i : {3, 21, 22, 36}) words[i] += " %s";
        words[37] += " %d";
        SetLocalizedList("unitorders", words);
        SetLocalizedList("datedays", {"day", "days"});
        SetLocalizedList("dateyears", {"year", "years"});
        UnitClass& air = world_->unitClasses[kAirClass];
        StrSet(air.name, "Class");
        air.category = 1;
        world_->simulation.unitClassCount = 10;
        unit_ = NewRecord<Unit>();
        unit_->unitId = 1;
        unit_->classId = kAirClass;
        unit_->unitClass = kAirClass;
        InsertUnitById(world_->units, unit_);
        StrSet(world_->orderRows[7].name, "Patrol");
        StrSet(world_->trainingProgrammes[3].name, "Drill");
    }
    void TearDown() override {
        // Only the two records named in SetUp are destroyed, and before the base tear-down, while
        // world_ still exists.
        world_->orderRows[7].Destroy();
        world_->trainingProgrammes[3].Destroy();
        RecordPanelListTest::TearDown();
    }
    Lines Refresh() {
        unit_->ListStatusLines(&list_);
        Lines lines;
        for (HapObject* row = list_.FirstRow(); row; row = row->next) {
            // The cast gives null when the first child is absent or is no text object. Such a row
            // is still recorded, with an empty text, so a stray row shows up in the comparison.
            auto* text = dynamic_cast<OBSTRING*>(row->firstChild);
            const char* shown = text ? text->GetText() : nullptr;
            lines.emplace_back(row->obUdef, shown ? shown : "");
        }
        return lines;
    }
    // The active unit's lines after its order line.
    Lines AfterOrder() {
        Lines lines = Refresh();
        EXPECT_FALSE(lines.empty());
        // Erasing from an empty vector is undefined, so the failed expectation above does not
        // stand in for this test.
        if (!lines.empty()) lines.erase(lines.begin());
        return lines;
    }
    Unit* unit_ = nullptr;
};

TEST_F(UnitStatusLinesTest, ADestroyedUnitShowsOneLineWhateverElseItHas) {
    // The other flags and states would each call for lines of their own; being destroyed overrules
    // them.
    unit_->unitFlags = kUnitDestroyed | kUnitLanded | kUnitAirEngaged;
    unit_->pendingOrder.orderState = kOrderStateInactive | kOrderStateIncomplete;
    EXPECT_EQ(Refresh(), (Lines{{1, "w0"}}));
    unit_->ListStatusLines(nullptr);  // no list: nothing happens
}

TEST_F(UnitStatusLinesTest, AnInactiveUnitShowsTheFirstCaseThatApplies) {
    UnitOrder& order = unit_->pendingOrder;
    order.orderState = kOrderStateInactive | kOrderStateIncomplete;
    unit_->remainingCost = 3.2f;
    // The expected text is built with FormatDuration, so this checks that the cost reaches the
    // line, not how it is rounded. The 900 below pins the wording.
    EXPECT_EQ(Refresh(), (Lines{{1, "w1"}, {4, std::string("w3 ") + FormatDuration(3.2f)}}));
    order.orderFlags = 0x40000000;  // work held: its line between the two
    unit_->remainingCost = 900.0f;
    EXPECT_EQ(Refresh(), (Lines{{1, "w1"}, {2, "w2"}, {4, "w3 2.5 years"}}));

    order.orderState = kOrderStateInactive;
    // This is 0x4000000, one digit shorter than the 0x40000000 for held work above. With the
    // incomplete state gone, the order of choice is this flag (w4), then the order word (w5), then
    // the plain line (w6).
    order.orderFlags = 0x4000000;
    EXPECT_EQ(Refresh(), (Lines{{1, "w4"}}));
    order.orderFlags = 0;
    order.orderWord = 0x2000000;
    EXPECT_EQ(Refresh(), (Lines{{1, "w5"}}));
    order.orderWord = 0;
    EXPECT_EQ(Refresh(), (Lines{{1, "w6"}}));

    order.missionFlags = kMissionTraining;
    // For a training mission missionCount is the index of the programme, here 3 for "Drill". The
    // line with the days is left out when none remain.
    order.missionCount = 3;
    unit_->trainingDaysLeft = 12;
    EXPECT_EQ(Refresh(), (Lines{{1, "w36 Drill"}, {2, "w37 12"}}));
    unit_->trainingDaysLeft = 0;
    EXPECT_EQ(Refresh(), (Lines{{1, "w36 Drill"}}));
    // A programme outside 1..29 (a game image, a peer) shows an empty line.
    for (std::uint8_t bad : {std::uint8_t(0), std::uint8_t(30), std::uint8_t(255)}) {
        order.missionCount = bad;
        EXPECT_EQ(Refresh(), (Lines{{1, ""}})) << int(bad);
    }
}

TEST_F(UnitStatusLinesTest, AnActiveUnitShowsItsOrderFirstThenEachLineThatHolds) {
    unit_->pendingOrder.missionWord = 7;
    EXPECT_EQ(Refresh(), (Lines{{1, "Patrol"}}));
    unit_->pendingOrder.missionWord = 300;  // past the order table: an empty order line
    EXPECT_EQ(Refresh(), (Lines{{1, ""}}));
    unit_->pendingOrder.missionWord = 7;

    // The order line reads the pending order, while the flags of the next line are read from the
    // confirmed one. kUnitInMotion is there to keep the grounded line, row 3, out of the result.
    unit_->unitFlags = kUnitNeverExempt | 0x10000 | 0x20000 | 0x200000 | kUnitAirEngaged | kUnitInMotion;
    unit_->confirmedOrder.orderFlags = 0x4 | 0x2 | 0x8 | 0x1;
    EXPECT_EQ(AfterOrder(), (Lines{{2, "w7"}, {5, "w11"}, {6, "w13"}, {7, "w14"}, {8, "w15"}, {9, "w16"},
                                   {10, "w17"}, {11, "w20"}}))
        << "0x4 and 0x2 share row 5: only 0x4 shows";
    unit_->confirmedOrder.orderFlags = 0x2;
    // kUnitIgnoresAccess brings up the same w7 in row 2 that kUnitNeverExempt did, and with 0x4
    // gone the 0x2 line gets row 5.
    unit_->unitFlags = kUnitIgnoresAccess | kUnitInMotion;
    EXPECT_EQ(AfterOrder(), (Lines{{2, "w7"}, {5, "w12"}}));
}

TEST_F(UnitStatusLinesTest, TheStrainLineFollowsItsThresholds) {
    // The limits 0.05 and 0.5 are exclusive: exactly 0.5 still gives w10 and 0.51 gives w9. A NaN
    // compares false with any limit, so the tests must be of a form where false means no line.
    const std::pair<float, const char*> cases[] = {
        {0.05f, nullptr}, {0.0500001f, "w10"}, {0.5f, "w10"}, {0.51f, "w9"}, {0.98f, "w9"}, {0.99f, "w8"},
        {std::numeric_limits<float>::quiet_NaN(), nullptr}, {0.0f, nullptr},
    };
    unit_->unitFlags = kUnitInMotion;  // no grounded line
    for (const auto& [strain, word] : cases) {
        unit_->damage = strain;
        EXPECT_EQ(AfterOrder(), (word ? Lines{{12, word}} : Lines{})) << strain;
    }
}

TEST_F(UnitStatusLinesTest, TheGroundLinesDependOnTheCategoryTheClassAndTheFlags) {
    UnitClass& air = world_->unitClasses[kAirClass];
    struct Case {
        const char* what;
        std::uint8_t category, movement, group;
        std::uint32_t unitFlags, confirmedWord;
        Lines lines;
    };
    // Both ground lines use row 3. w18 is for an air unit neither airborne nor in motion, and a
    // rotary-wing one must also be flagged as landed. w19 is for a landed unit whose category or
    // movement is 0, even in motion, as the last case shows.
    const Case cases[] = {
        {"air unit on the ground", 1, 1, 0, 0, 0, {{3, "w18"}}},
        {"airborne", 1, 1, 0, 0, 0x8000, {}},
        {"in motion", 1, 1, 0, kUnitInMotion, 0, {}},
        {"rotary wing, not landed", 1, 1, kHoveringGroup, 0, 0, {}},
        {"rotary wing, landed", 1, 1, kHoveringGroup, kUnitLanded, 0, {{3, "w18"}}},
        {"landed land unit", 0, 0, 0, kUnitLanded, 0, {{3, "w19"}}},
        {"landed ship", 2, 2, 0, kUnitLanded, 0, {}},
        {"landed air unit moving as land", 1, 0, 0, kUnitLanded | kUnitInMotion, 0, {{3, "w19"}}},
    };
    for (const Case& c : cases) {
        // All five fields are written for each case, so nothing carries over from the one before.
        unit_->queueIndex = c.category;
        unit_->movementType = c.movement;
        air.group = c.group;
        unit_->unitFlags = c.unitFlags;
        unit_->confirmedOrder.orderWord = c.confirmedWord;
        EXPECT_EQ(AfterOrder(), c.lines) << c.what;
    }
}

TEST_F(UnitStatusLinesTest, PlacesAreNamedOrGivenByPositionWithTheColumnWrapped) {
    unit_->unitFlags = kUnitInMotion;
    HexAt(*world_, 2, 3)->SetName("Harbour Gate");
    auto place = [&](std::uint32_t packed) {
        unit_->pendingOrder.destination = HexCoord::FromPacked(packed);
        unit_->pendingOrder.missionTarget = packed;
        const Lines lines = AfterOrder();
        EXPECT_EQ(lines.size(), 2u);
        // Drops the four characters of the word, such as "w21 ", and joins the two places with a
        // bar, so one string checks both the destination and the mission target.
        return lines.empty() ? std::string("?") : lines[0].second.substr(4) + "|" + lines.back().second.substr(4);
    };
    const std::int32_t width = world_->mapHeader.width;  // 20
    EXPECT_EQ(place(HexCoord(2, 3).Packed()), "Harbour Gate|Harbour Gate");
    EXPECT_EQ(place(HexCoord(5, 7).Packed()), "X:005 Y:007|X:005 Y:007");
    EXPECT_EQ(place(HexCoord(std::uint16_t(width), 7).Packed()), "X:000 Y:007|X:000 Y:007");
    // The column must be wrapped as a signed number: -1 becomes 19 on a map 20 wide, whereas the
    // stored 65535 would give 65535 % 20 = 15.
    EXPECT_EQ(place(HexCoord(std::uint16_t(-1), 7).Packed()), "X:019 Y:007|X:019 Y:007");
    // A row off the map (a saved game, a peer) names no place.
    EXPECT_EQ(place(HexCoord(5, 40).Packed()), "|");
    EXPECT_EQ(place(HexCoord(5, std::uint16_t(-2)).Packed()), "|");
    unit_->pendingOrder.destination = HexCoord();
    unit_->pendingOrder.missionTarget = 0;
    // Unlike a row off the map, which leaves both lines with an empty place, (0, 0) drops the
    // lines altogether.
    EXPECT_EQ(AfterOrder(), Lines{}) << "(0, 0) is no place";
}

TEST_F(UnitStatusLinesTest, AWordIsNeverAFormat) {
    // Only the first %s is filled and %% shrinks to %; the other marks come out as written. Passed
    // to printf as a format, they would ask for arguments nobody supplied.
    SetLocalizedEntry("unitorders", 21, "to %s then %s %n %d%%");
    SetLocalizedEntry("unitorders", 37, "%d days %s %d");
    unit_->unitFlags = kUnitInMotion;
    unit_->pendingOrder.destination = HexCoord(5, 7);
    EXPECT_EQ(AfterOrder(), (Lines{{21, "to X:005 Y:007 then %s %n %d%"}}));
    unit_->pendingOrder.orderState = kOrderStateInactive;
    unit_->pendingOrder.missionFlags = kMissionTraining;
    unit_->pendingOrder.missionCount = 3;
    unit_->trainingDaysLeft = 4;
    SetLocalizedEntry("unitorders", 36, "");  // a missing or empty word: an empty line
    EXPECT_EQ(Refresh(), (Lines{{1, ""}, {2, "4 days %s %d"}}));
}

TEST_F(UnitStatusLinesTest, TheSelectedLineStaysSelectedAcrossARefresh) {
    unit_->pendingOrder.missionWord = 7;
    unit_->unitFlags = kUnitInMotion | 0x20000;
    unit_->damage = 0.6f;
    Refresh();
    // Row 9 belongs to flag 0x20000. The strain line stands above it, so when that goes the row
    // moves up, and only its id can find it again.
    list_.SelectRowById(9, false, false, false);
    unit_->damage = 0.0f;  // a line above it goes
    Refresh();
    ASSERT_NE(list_.NextSelectedRow(nullptr), nullptr);
    EXPECT_EQ(list_.NextSelectedRow(nullptr)->obUdef, 9);
    unit_->unitFlags = kUnitInMotion;
    Refresh();
    EXPECT_EQ(list_.NextSelectedRow(nullptr), nullptr) << "its line is gone";
}

}  // namespace
}  // namespace vt::test
