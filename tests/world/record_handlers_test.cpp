/*
 * Feeds short data-file texts through the section reader and checks what the row handlers make of
 * them. Read wraps a string in a SectionFile, which works through its && sections; the results
 * land in the current World, in the GUI tables if a test has set them, or in the recording
 * services that note each unit, class, font or screen handed over. Many tests try the last valid
 * number beside the first invalid one and look for stray writes, released heap blocks or log
 * lines. World and services must be installed before a Read, and repeated Reads add to the same
 * World.
 */
#include "world/record_handlers.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gui/font.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/styles.h"
#include "platform/log.h"
#include "platform/temp_folder.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/treaty_type.h"
#include "sim/scenario_event.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_schema.h"
#include "world/localized_text.h"
#include "world/localized_word_lists.h"
#include "world/person.h"
#include "world/pic_num.h"
#include "world/section_file.h"
#include "world/tech.h"
#include "world/terrain.h"
#include "world/world.h"
#include "world/recording_record_services.h"

namespace vt {
namespace {

using namespace std::string_literals;

// The GUI's tables, made for a test.
struct GuiTablesForTest {
    GuiTablesForTest() {
        tables.styles = styles.data();
        tables.bitmaps = bitmaps.data();
        tables.fontSlots = fonts.data();
        // This is the address of the head pointer, not its value: a new screen becomes the head by
        // changing registry itself.
        tables.layoutRegistry = &registry;
    }
    // Empty font slots are null, which delete accepts. The screen loop moves the head on to
    // nextScreen before it deletes the old head, so no freed screen is read.
    ~GuiTablesForTest() {
        for (Font* font : fonts) delete font;
        while (registry) delete std::exchange(registry, registry->nextScreen);
    }
    std::array<ObStyle, kObStyleCount> styles{};
    std::array<BitmapRecord, kBitmapRecordCount> bitmaps{};
    std::array<Font*, kFontSlotCount> fonts{};
    HapScreen* registry = nullptr;
    GuiRecordTables tables;
};

class RecordHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitDataFiles();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        SetRecordServices(&services);
        // The load counts are not part of the World, so they would otherwise carry over from the
        // test before.
        LoadCounts() = {};
    }

    void TearDown() override {
        SetRecordServices(nullptr);
        // The GUI tables are locals of a test body and are gone by now, so the pointer to them is
        // dropped.
        SetGuiRecordTables(nullptr);
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    // Reads a data file whose text is `text`, beginning with a header line.
    static void Read(std::string_view text) {
        // The SectionFile takes over the reader. No World is passed in, because the handlers use
        // the one given to SetCurrentWorld.
        auto reader = std::make_unique<TextReader>();
        reader->OpenString(text);
        SectionFile file(std::move(reader), 0);
        file.ReadSections();
    }

    World& world() { return *world_; }

    test::RecordingServices services;

private:
    std::unique_ptr<World> world_;
};

// Also true for an empty range. Callers pass a std::span to leave out a row that is expected to be
// filled.
template <class Rows, class Used>
bool NoneUsed(const Rows& rows, Used used) {
    for (const auto& row : rows)
        if (used(row)) return false;
    return true;
}

std::string Text(StrRef text) { return StrGet(text); }

// ---- Rows addressed by a leading id: the bounds of every range ----

struct RangeCase {
    // Shown in the failure trace, since all the cases run inside one test.
    const char* name;
    const char* text;
    // Called after the read; looks for the row at the bound and, where it matters, for a refused
    // row that ended up in another place.
    std::function<bool(World&)> holds;
};

// The tables differ in their lowest id: 0 is a real row for TECHEFFECTSTEXT and WMVOTESTEXT, but
// is refused for UNITSTEXT and TRAINING. The blank ids tried here are refused in both kinds of
// table and not read as 0.
TEST_F(RecordHandlersTest, LeadingIdsOutsideTheirRangeAreSkippedAndTheBoundsAreAccepted) {
    const RangeCase cases[] = {
        {"UNITSTEXT bounds", "&&UNITSTEXT\r\n1, \"first\"\r\n21999, \"last\"\r\n",
         [](World& w) { return Text(w.unitClasses[1].name) == "first" && Text(w.unitClasses[21999].name) == "last"; }},
        {"UNITSTEXT outside", "&&UNITSTEXT\r\n0, \"zero\"\r\n22000, \"x\"\r\n, \"blank\"\r\n",
         [](World& w) { return !w.unitClasses[0].name; }},
        {"TERRAINTEXT", "&&TERRAINTEXT\r\n255, \"Ice\"\r\n256, \"x\"\r\n, \"blank\"\r\n",
         [](World& w) {
             return Text(w.terrainTypes[255].name) == "Ice" && !w.terrainTypes[0].name;
         }},
        {"SPOTTING", "&&SPOTTING\r\n599, 2.5, 7\r\n600, 9.0, 9\r\n-1, 9.0, 9\r\n",
         [](World& w) {
             // The span covers rows 0 to 598, so it would catch 600 or -1 landing in any other
             // row.
             return w.spottingRecords[599].strength == 7 &&
                    NoneUsed(std::span(w.spottingRecords, 599), [](auto& r) { return r.strength != 0; });
         }},
        {"TECHEFFECTSTEXT", "&&TECHEFFECTSTEXT\r\n0, \"zero\"\r\n256, \"x\"\r\n",
         [](World& w) { return Text(w.techEffectNames[0].name) == "zero"; }},
        {"TRAINING", "&&TRAINING\r\n29, 1.5\r\n30, 9\r\n0, 9\r\n",
         [](World& w) {
             return w.trainingProgrammes[29].costPerStrength == 1.5f && w.trainingProgrammes[0].costPerStrength == 0;
         }},
        {"ORDERSTEXT", "&&ORDERSTEXT\r\n255, \"last\"\r\n256, \"x\"\r\n, \"blank\"\r\n",
         [](World& w) {
             // Row 0 is where the blank id would land if read as 0, and also where 256 would land
             // if the id were cut to one byte.
             return Text(w.orderRows[255].name) == "last" &&
                    NoneUsed(std::span(w.orderRows, 255), [](auto& r) { return bool(r.name); });
         }},
        {"TTR below the tech count", "&&TTR\r\n9, 3\r\n10, 4\r\n, 5\r\n",
         [](World& w) { return w.techs[9].defined == 3 && w.techs[10].defined == 0 && w.techs[0].defined == 0; }},
        {"PEOPLE below the person count", "&&PEOPLE\r\n4, 101\r\n5, 102\r\n0, 103\r\n",
         [](World& w) {
             // With personCount at 5 row 4 passes and row 5 does not, although the table has a
             // persons[5]. Id 0 is refused too.
             return w.persons[4].regionCode == 101 && w.persons[4].personId == 4 && w.persons[5].regionCode == 0 &&
                    w.persons[0].regionCode == 0;
         }},
        {"CONTINENTS", "&&CONTINENTS\r\n15, \"South\", 2\r\n16, \"x\", 1\r\n0, \"y\", 1\r\n",
         [](World& w) { return Text(w.continents[15].name) == "South" && !w.continents[0].name; }},
        {"THEATRES", "&&THEATRES\r\n31, \"West\", \"W\", 20100, 4, -5\r\n32, \"x\"\r\n",
         [](World& w) {
             const Theatre& t = w.theatres[31];
             // The row's last value becomes refHex.y and keeps its sign.
             return Text(t.name) == "West" && t.cityClassBase == 20100 && t.refHex.y == -5;
         }},
        {"RTREATIES", "&&RTREATIES\r\n127, 3, 0, 0, 0.5\r\n128, 1\r\n0, 1\r\n",
         [](World& w) { return w.treatyTypes[127].parent == 3 && w.treatyTypes[0].parent == 0; }},
        {"WTREATIESTEXT", "&&WTREATIESTEXT\r\n127, \"Accord\"\r\n128, \"x\"\r\n",
         [](World& w) { return Text(w.WorldTreaties()[127].name) == "Accord"; }},
        {"WMVOTESTEXT", "&&WMVOTESTEXT\r\n0, \"Vote\"\r\n, \"blank\"\r\n128, \"x\"\r\n",
         [](World& w) { return Text(w.VoteEntries()[0].name) == "Vote" && !w.VoteEntries()[127].name; }},
        {"NEWSITEMSTEXT makes the template", "&&NEWSITEMSTEXT\r\n3999, \"Title\"\r\n4000, \"x\"\r\n0, \"y\"\r\n",
         [](World& w) {
             // The table holds pointers: an accepted row makes the template and gives it its id,
             // while a refused id leaves its pointer null.
             return w.newsTemplates[3999] && w.newsTemplates[3999]->id == 3999 &&
                    Text(w.newsTemplates[3999]->title) == "Title" && !w.newsTemplates[0];
         }},
        {"MENUMAPTEXT", "&&MENUMAPTEXT\r\n255, \"Go\"\r\n256, \"x\"\r\n",
         [](World& w) { return Text(w.interfaceTables.menuMap[255].name) == "Go"; }},
        {"TIPOFDAYTEXT", "&&TIPOFDAYTEXT\r\n511, \"Tip\"\r\n512, \"x\"\r\n",
         [](World& w) { return Text(w.interfaceTables.tipsOfDay[511].texts[0]) == "Tip"; }},
        {"TUTORIALTEXT", "&&TUTORIALTEXT\r\n511, \"T\"\r\n512, \"x\"\r\n",
         [](World& w) { return Text(w.interfaceTables.tutorialTexts[511].title) == "T"; }},
        {"HOTKEYSTEXT", "&&HOTKEYSTEXT\r\n255, \"Key\"\r\n256, \"x\"\r\n",
         [](World& w) { return Text(w.interfaceTables.hotkeyTexts[255].texts[0]) == "Key"; }},
        {"CAMPLIST", "&&CAMPLIST\r\n15, 101, \"C\"\r\n16, 1\r\n0, 1\r\n",
         [](World& w) {
             return w.interfaceTables.campaigns[15].regionId == 101 && w.interfaceTables.campaigns[0].regionId == 0;
         }},
        {"PICNUMS", "&&PICNUMS\r\n1023, 1\r\n1024, 1\r\n0, 1\r\n",
         [](World& w) { return w.picNums[1023].partSubset[0] == 1 && w.picNums[0].partSubset[0] == 0; }},
        {"CABCONCERNS", "&&CABCONCERNS 5\r\n31, 0x10\r\n32, 0x20\r\n0, 0x40\r\n",
         [](World& w) { return w.cabinetConcerns[5][31].mask == 0x10 && w.cabinetConcerns[5][0].mask == 0; }},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        world().Reset();
        // TTR and PEOPLE rows are checked against these counts and not against the table sizes:
        // with 10 techs row 9 is taken and row 10 is not.
        world().simulation.techCount = 10;
        world().simulation.personCount = 5;
        Read(c.text);
        EXPECT_TRUE(c.holds(world()));
    }
}

// Header numbers are signed: both bounds are checked, so no number reaches outside a table.
TEST_F(RecordHandlersTest, SectionNumbersOutsideTheirRangeSkipTheSection) {
    // With the tables in place, a font or object section can only be skipped because of its
    // number.
    GuiTablesForTest gui;
    SetGuiRecordTables(&gui.tables);
    // Negative numbers and numbers past the end are tried side by side. For TUTORIAL 0 is outside
    // as well.
    const char* texts[] = {
        "&&CVP -3\r\nregionname\t\"x\"\r\n",
        "&&CVP 12900\r\nregionname\t\"x\"\r\n",
        "&&WMPRODDATA -1\r\nwmbasecost\t9.0\r\n",
        "&&WMPRODDATA 12\r\nwmbasecost\t9.0\r\n",
        "&&CABCONCERNS -1\r\n1, 0x10\r\n",
        "&&CABCONCERNS 6\r\n1, 0x10\r\n",
        "&&TUTORIAL 0\r\n0, 1, 2\r\n",
        "&&TUTORIAL 30\r\n0, 1, 2\r\n",
        "&&GROUPING -3\r\n5\r\n",
        "&&REGIONTECHS -1\r\n4\r\n",
        "&&REGIONUNITDESIGNS 12900\r\n4\r\n",
        "&&FONTS -1\r\nfontheight\t12\r\n",
        "&&FONTS 16\r\nfontheight\t12\r\n",
        "&&FONTWIDTH -1\r\n1, 2, 3, 4\r\n",
        "&&HAPOB -1\r\nobName\t\"x\"\r\n",
        "&&HAPOB 24\r\nobName\t\"x\"\r\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Read(text);
    }
    World& w = world();
    EXPECT_EQ(w.simulation.regionTableCount, 0);
    // CVP 0 fills the default region, so this shows that a refused number was not treated as 0.
    EXPECT_FALSE(w.defaultRegion->regionname);
    EXPECT_TRUE(NoneUsed(w.worldMarket->products, [](auto& p) { return p.wmbasecost != 0; }));
    // The first and the last concern table are the ones that -1 and 6 would reach if they were
    // pulled into range instead of refused.
    EXPECT_EQ(w.cabinetConcerns[0][1].mask, 0u);
    EXPECT_EQ(w.cabinetConcerns[5][1].mask, 0u);
    EXPECT_TRUE(NoneUsed(w.tutorialLists, [](auto& list) { return !list.IsEmpty(); }));
    EXPECT_TRUE(NoneUsed(w.defaultRegion->subRegionIds, [](auto id) { return id != 0; }));
    EXPECT_EQ(w.regionTechGrants.Count(), 0);
    EXPECT_EQ(w.regionDesignGrants.Count(), 0);
    EXPECT_TRUE(NoneUsed(gui.fonts, [](Font* f) { return f != nullptr; }));
    EXPECT_TRUE(services.objects.empty());
}

// ---- Unit classes ----

TEST_F(RecordHandlersTest, UnitClassLinesReplaceTheWholeClassAndAreFinished) {
    // Class 0, class 22000 and the blank line are skipped. Class 12 is read in full and then
    // replaced by a line that gives nothing but a name.
    Read("&&UNITS\r\n"
         "0, \"zero\", 1\r\n"
         "22000, \"too far\", 1\r\n"
         "\r\n"
         "12, \"Rifles\", 3, 7, 40, 0, 2\r\n"
         "12, \"Rifles II\"\r\n"
         "21999, \"Last\", 1\r\n");
    const UnitClass& rifles = world().unitClasses[12];
    EXPECT_EQ(Text(rifles.name), "Rifles II");
    EXPECT_EQ(rifles.kind, 0);  // the second line defines the class alone
    EXPECT_EQ(rifles.introYear, 0);
    EXPECT_EQ(Text(world().unitClasses[21999].name), "Last");
    // Every accepted line is finished on its own, so class 12 appears twice and the skipped lines
    // do not appear.
    EXPECT_EQ(services.finishedClasses, (std::vector<int>{12, 12, 21999}));
}

// Class 5 has its figures one step past the limits and class 6 has the largest that pass: kind 22
// against 21, unit type 8 against 7, movement class 16 against 15. A bad figure becomes 0 and gets
// a log line with the class id, while the rest of the row is kept.
TEST_F(RecordHandlersTest, UnitClassKindsTypesMovementClassesAndSpottingReferencesOutsideTheirTablesAreRepaired) {
    const test::TempFolder folder;
    const std::string log = (folder.path() / "log.txt").string();
    ASSERT_TRUE(OpenLog(log.c_str(), LogOpenMode::kTruncate));
    // Columns: name, kind, ..., unit type 6, movement class 7, the two spotting entries 21 and 22.
    Read("&&UNITS\r\n"
         "5, \"Odd\", 22, 0, 0, 0, 0, 8, 16, 0, 0, 0, , 0, 0, 0, 0, 0, 0, 0, 0, 600, 599\r\n"
         "6, \"Fine\", 21, 0, 0, 0, 0, 7, 15, 0, 0, 0, , 0, 0, 0, 0, 0, 0, 0, 0, 65535, 3\r\n");
    // Closed before it is read back, so that all lines have reached the file.
    CloseLog();
    const UnitClass& odd = world().unitClasses[5];
    EXPECT_EQ(odd.kind, 0);
    EXPECT_EQ(odd.sensors[0], 0);
    EXPECT_EQ(odd.sensors[1], 599);
    EXPECT_EQ(odd.unitType, 0);
    // The movement class of column 7 is kept in group.
    EXPECT_EQ(odd.group, 0);
    const UnitClass& fine = world().unitClasses[6];
    EXPECT_EQ(fine.kind, 21);
    // 65535, the largest 16-bit value, gets no special meaning: like 600 it becomes 0 and is
    // logged.
    EXPECT_EQ(fine.sensors[0], 0);
    EXPECT_EQ(fine.sensors[1], 3);
    EXPECT_EQ(fine.unitType, 7);
    EXPECT_EQ(fine.group, 15);
    const std::string lines = test::ReadFile(log);
    EXPECT_NE(lines.find("class 5 has unit type 8"), std::string::npos) << lines;
    EXPECT_NE(lines.find("class 5 has movement class 16"), std::string::npos) << lines;
    EXPECT_NE(lines.find("class 5 has kind 22"), std::string::npos) << lines;
    EXPECT_NE(lines.find("class 5 names spotting entry 600"), std::string::npos) << lines;
    EXPECT_NE(lines.find("class 6 names spotting entry 65535"), std::string::npos) << lines;
}

// Each pair has one value past its table and one inside it. Successor 22000 becomes 0 while 21999
// stays, and tech 2048 becomes 0 while 5 stays, so a bad value does not take its neighbour with
// it.
TEST_F(RecordHandlersTest, SuccessorClassesAndPrerequisiteTechsOutsideTheirTablesAreNone) {
    const test::TempFolder folder;
    const std::string log = (folder.path() / "log.txt").string();
    ASSERT_TRUE(OpenLog(log.c_str(), LogOpenMode::kTruncate));
    // The successors are columns 15 and 16, the prerequisite techs columns 23 and 24.
    Read("&&UNITS\r\n"
         "7, \"Next\", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, , 0, 0, 22000, 21999, 0, 0, 0, 0, 0, 0, 2048, 5\r\n");
    CloseLog();
    const UnitClass& c = world().unitClasses[7];
    EXPECT_EQ(c.successor, 0);
    EXPECT_EQ(c.secondSuccessor, 21999);
    EXPECT_EQ(c.prerequisites[0], 0);
    EXPECT_EQ(c.prerequisites[1], 5);
    const std::string lines = test::ReadFile(log);
    EXPECT_NE(lines.find("class 7 names successor class 22000"), std::string::npos) << lines;
    EXPECT_NE(lines.find("class 7 needs tech 2048"), std::string::npos) << lines;
}

// Building a facility orders its prerequisite facilities, which order theirs: an id outside the
// table, the class itself or a cycle would never end, so such an entry is dropped with a log line.
TEST_F(RecordHandlersTest, PrerequisiteFacilitiesOutsideTheTableOrInACycleAreNone) {
    const test::TempFolder folder;
    const std::string log = (folder.path() / "log.txt").string();
    ASSERT_TRUE(OpenLog(log.c_str(), LogOpenMode::kTruncate));
    // The two prerequisite facilities are the 120th and 121st values after the class id.
    const auto line = [](int id, int first, int second) {
        // The name is value 1 and the 118 separators open the blank values 2 to 119, which puts
        // the two ids at 120 and 121.
        std::string text = std::to_string(id) + ", \"Works\"";
        for (int i = 0; i < 118; ++i) text += ", ";
        return text + ", " + std::to_string(first) + ", " + std::to_string(second) + "\r\n";
    };
    // The order of the lines matters, because a cycle shows only when its closing link is read.
    // Class 9 may need 10, which has no entries yet; after that 10 may no longer need 9.
    Read("&&UNITS\r\n" + line(8, 8, 22000) + line(9, 10, 0) + line(10, 0, 9) + line(11, 9, 10));
    CloseLog();
    const auto linked = [this](int id) {
        const UnitClass& c = world().unitClasses[id];
        return std::vector<int>{c.linkedClasses[0], c.linkedClasses[1]};
    };
    EXPECT_EQ(linked(8), (std::vector<int>{0, 0}));
    EXPECT_EQ(linked(9), (std::vector<int>{10, 0}));
    EXPECT_EQ(linked(10), (std::vector<int>{0, 0}));  // 9 leads back to 10
    // Needing both is no cycle: 9 leads on to 10, but neither of them leads back to 11.
    EXPECT_EQ(linked(11), (std::vector<int>{9, 10}));
    const std::string lines = test::ReadFile(log);
    EXPECT_NE(lines.find("class 8 needs facility class 8, which leads back"), std::string::npos) << lines;
    EXPECT_NE(lines.find("class 8 needs facility class 22000, which is beyond"), std::string::npos) << lines;
    EXPECT_NE(lines.find("class 10 needs facility class 9, which leads back"), std::string::npos) << lines;
}

TEST_F(RecordHandlersTest, RawProductionReplacesTheBlockOfOutputFacilitiesOnly) {
    // The flags are set by hand because a RAWPROD row looks at the class already in the table to
    // decide whether it may have a block.
    world().unitClasses[20].classFlags2 = UnitClass::ClassFlag2::outputFacility;
    world().unitClasses[21].classFlags = UnitClass::ClassFlag::facility;  // a facility, but no output
    // Only class 20 gets a block: 21 lacks the output flag and 22000 is past the table.
    Read("&&RAWPROD\r\n20, 1.0, 2.0\r\n21, 4.0\r\n22000, 5.0\r\n");
    const std::size_t withOneBlock = RecordHeapBytesInUse();
    Read("&&RAWPROD\r\n20, 3.0\r\n");
    EXPECT_EQ(RecordHeapBytesInUse(), withOneBlock);  // the old block was released
    ASSERT_TRUE(world().unitClasses[20].outputTable);
    EXPECT_EQ(world().unitClasses[20].outputTable->values[0], 3.0f);
    // The second row gives one value only. The 2.0 from the first read is gone, since the block is
    // replaced as a whole and not merged.
    EXPECT_EQ(world().unitClasses[20].outputTable->values[1], 0.0f);
    EXPECT_FALSE(world().unitClasses[21].outputTable);
    Read("&&UNITS\r\n20, \"Mill\"\r\n");  // a new class line releases the block
    EXPECT_FALSE(world().unitClasses[20].outputTable);
}

// ---- Terrain ----

TEST_F(RecordHandlersTest, TerrainLinesFillInOrderAndEachSectionRestartsTheCount) {
    std::string many = "&&TERRAIN\r\n";
    for (int i = 0; i < 300; ++i) many += "\"T" + std::to_string(i) + "\"\r\n";
    Read(many);
    // Of the 300 lines the last 44 find no room; they are dropped and not counted.
    EXPECT_EQ(world().simulation.terrainCount, 256);
    EXPECT_EQ(Text(world().terrainTypes[255].name), "T255");

    // The atlas cell comes as left, top, width and height (columns 37 to 40); a blank line is a type.
    std::string line = "\"Plains\"";
    // Together with the name these zeros fill columns 1 to 36, so the four values added next are
    // the atlas cell.
    for (int column = 2; column <= 36; ++column) line += ", 0";
    Read("&&TERRAIN\r\n" + line + ", 64, 32, 32, 32\r\n\r\n&&END\r\n");
    EXPECT_EQ(world().simulation.terrainCount, 2);
    // The rectangle is stored as left, top, right and bottom: 64 + 32 = 96 and 32 + 32 = 64.
    const std::int32_t* rect = world().terrainTypes[0].atlasRect;
    EXPECT_EQ((std::array<std::int32_t, 4>{rect[0], rect[1], rect[2], rect[3]}),
              (std::array<std::int32_t, 4>{64, 32, 96, 64}));
    // Row 1 was "T1" after the first read, so the blank line did replace it.
    EXPECT_FALSE(world().terrainTypes[1].name);
}

// A row's figures at their extremes are brought into range, the row named in the log: step values
// into 0..kStepValueLimit, defence factors and the dig-in level into 0..100; a figure in range stays
// as read.
TEST_F(RecordHandlersTest, TerrainFiguresOutsideTheirRangesAreBroughtIntoThem) {
    // The three step values here are columns 8 to 10, the defence factors begin at column 24 and
    // the dig-in level is column 30. 1e39 is too large for a float, yet it has to end at the upper
    // limit just as 250 does.
    std::string line = "\"Open sea\", 0, 0, 0, 0, 0, 0, -2147483648, 2147483647, 30";
    for (int column = 11; column <= 23; ++column) line += ", 0";
    line += ", 250, -1.0, 1e39, 1.5, 0, 0, 2147483647";
    const test::TempFolder folder;
    const std::string log = (folder.path() / "log.txt").string();
    ASSERT_TRUE(OpenLog(log.c_str(), LogOpenMode::kTruncate));
    Read("&&TERRAIN\r\n" + line + "\r\n\"Lowland\", 0, 0, 0, 0, 0, 0, 60, 35, 40, 40, -1\r\n&&END\r\n");
    CloseLog();
    const TerrainType& sea = world().terrainTypes[0];
    EXPECT_EQ(sea.classValues[0], 0);
    EXPECT_EQ(sea.classValues[1], TerrainType::kStepValueLimit);
    EXPECT_EQ(sea.classValues[2], 30);
    EXPECT_EQ((std::array<float, 4>{sea.defenceFactors[0], sea.defenceFactors[1], sea.defenceFactors[2],
                                    sea.defenceFactors[3]}),
              (std::array<float, 4>{kMostTerrainDefenceFactor, 0.0f, kMostTerrainDefenceFactor, 1.5f}));
    EXPECT_EQ(sea.baseFortification, kMostTerrainFortification);
    // The -1 in column 12 is step value 4 of the second row; it becomes 0.
    EXPECT_EQ(world().terrainTypes[1].classValues[4], 0);
    const std::string text = test::ReadFile(log);
    EXPECT_NE(text.find("TERRAIN row 0 (Open sea): dig-in level 2147483647 outside 0..100; 100 is used"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("TERRAIN row 1 (Lowland): step value 4 of -1"), std::string::npos) << text;
}

// ---- Orders of battle ----

TEST_F(RecordHandlersTest, OrderOfBattleRowsBecomeNumberedUnitsOfTheSectionsOwner) {
    // Three of the five lines give no unit: one has class 0, one has a class that is not a number
    // and one is blank.
    Read("&&OOB 1203\r\n"
         "0, 1, 1\r\n"
         "x, 1, 1\r\n"
         "\r\n"
         "1001, 5, 6, , 2.0, 1, 3, \"1st Guards\"\r\n"
         "1002, 7, 8\r\n");
    ASSERT_EQ(services.units.size(), 2u);
    EXPECT_EQ(services.units[0].classId, 1001);
    // The id is the serial added to 0x800000, so the first two units get 0x800001 and 0x800002.
    EXPECT_EQ(services.units[0].unitId, 0x800001u);
    EXPECT_EQ(services.units[1].unitId, 0x800002u);
    EXPECT_EQ(services.units[0].name, "1st Guards");
    // The section number 1203 splits into 12 hundreds and a remainder of 3, which is the owner.
    EXPECT_EQ(services.units[0].owner, 3);
    EXPECT_EQ(services.units[0].hundreds, 12);
    EXPECT_EQ(world().defaultRegion->objectIdSerial, 2u);  // skipped lines made no unit
    EXPECT_EQ(LoadCounts().unitRows, 2);
}

TEST_F(RecordHandlersTest, ClassZeroAfterReadingDestroysTheUnitWithItsTexts) {
    const std::size_t before = RecordHeapBytesInUse();
    // The first field is peeked as 1 but read as a class id of 0x10000 & 0xFFFF = 0.
    Read("&&OOB 5\r\n65536, 1, 1, \"Hill\", 0, 0, 0, \"Named\"\r\n");
    EXPECT_TRUE(services.units.empty());
    // The serial was used up before the class turned out to be 0, and it is not given back.
    EXPECT_EQ(world().defaultRegion->objectIdSerial, 1u);
    EXPECT_EQ(RecordHeapBytesInUse(), before);
}

TEST_F(RecordHandlersTest, AliasedClassIdsAreLoweredOnlyInNumberedOobSections) {
    Read("&&OOB 0\r\n21005, 1, 1\r\n"
         "&&OOB 5\r\n21005, 1, 1\r\n20999, 1, 1\r\n21999, 1, 1\r\n"
         "&&OOF 5\r\n21005, 1, 1\r\n");
    std::vector<int> classes;
    for (const auto& unit : services.units) classes.push_back(unit.classId);
    // In OOB 5 the ids 21005 and 21999 come out 1000 lower, as 20005 and 20999, while 20999 stays
    // as it is. The first and last entries come from OOB 0 and OOF 5, which leave 21005 alone.
    EXPECT_EQ(classes, (std::vector<int>{21005, 20005, 20999, 20999, 21005}));
}

TEST_F(RecordHandlersTest, HexAndUnitNamesLoseQuotesAndLineBreaks) {
    // The names stand here without quotes around them, so the double quotes inside belong to the
    // text; they are stored as apostrophes.
    Read("&&OOF 0\r\n352, 1, 1, Port \"Anna\", 0, 0, 0, Dock \"North\"\r\n");
    ASSERT_EQ(services.units.size(), 1u);
    EXPECT_EQ(services.units[0].hexName, "Port 'Anna'");
    EXPECT_EQ(services.units[0].name, "Dock 'North'");
}

TEST_F(RecordHandlersTest, FacilityRowsReadEveryColumnAndShortRowsLeaveTheRestZero) {
    // A comma inside quotes, as in "Dock, North", does not start a new value. In the second row //
    // ends the line after y, so the later columns are missing and do not become 9.
    Read("&&OOF 0\r\n"
         "21005, 12, -7, \"Port Anna\", 2.5, 1, 3, \"Dock, North\", 6, 0.8, 1.25, 4, 0.5, 1.0, "
         "120.0, 3.14159, 1, 2, 3, 250\r\n"
         "1101, 5, 6 // the rest is a comment, 9, 9\r\n");
    ASSERT_EQ(world().units.Count(), 2);
    const Unit& facility = *world().units.Head();
    EXPECT_EQ(facility.x, 12);
    EXPECT_EQ(facility.y, -7);
    EXPECT_EQ(services.units[0].hexName, "Port Anna");
    EXPECT_EQ(facility.storedGarrison, 2.5f);
    EXPECT_EQ(facility.pendingOrderChanges, 1);
    EXPECT_EQ(facility.ordinal, 3);
    EXPECT_EQ(Text(facility.name), "Dock, North");
    EXPECT_EQ(facility.facilitySlot, 6);
    // For this class the value after the name goes to facilitySlot, so fortification has to stay
    // 0.
    EXPECT_EQ(facility.fortification, 0);
    EXPECT_EQ(facility.quality, 0.8f);
    EXPECT_EQ(facility.equipment, 1.25f);
    EXPECT_EQ(facility.trainingDaysLeft, 4);
    EXPECT_EQ(facility.strength, 0.5f);
    EXPECT_EQ(facility.targetSize, 1.0f);
    EXPECT_EQ(facility.remainingCost, 120.0f);
    EXPECT_EQ(facility.facing, 3.14159f);
    // 250 is above the range of a signed byte, so this also shows that the bytes are unsigned.
    EXPECT_EQ(facility.facilityBytes[3], 250);
    const Unit& shortRow = *IntrusiveList<Unit>::Next(&facility);
    EXPECT_EQ(shortRow.y, 6);
    EXPECT_FALSE(shortRow.name);
    EXPECT_EQ(shortRow.strength, 0.0f);
    EXPECT_EQ(shortRow.facilityBytes[0], 0);
}

TEST_F(RecordHandlersTest, WrittenUnitRowsReadBackUnchanged) {
    Read("&&OOB 0\r\n"
         "352, -1, 200, , 4.5, 1, 65535, \"Camp Alpha\", 90, 0.9, 1.5, 12, 0.25, 2.0, 33.5, 1.5\r\n"
         "&&OOF 0\r\n"
         "20009, 18, 28, , 0.0, 0, 2, , 6, 0.7, 1.0, 0, 1.0, 0.5, 0.0, 0.0, 200, 0, 7, 1\r\n");
    ASSERT_EQ(world().units.Count(), 2);
    IntrusiveList<Unit>::Next(world().units.Head())->unitFlags |= kUnitFacility;  // as the real hand-over does
    const test::TempFolder folder;
    // Each unit has to be written by exactly one of the two sections. A unit written by both or by
    // neither would make the lists compared at the end differ.
    for (int section : {kSectionOob, kSectionOof}) {
        TextWriter writer;
        ASSERT_EQ(writer.CreateUnder(folder.path(), section == kSectionOob ? "A" : "B", "", ".TXT"), kResultOk);
        SectionFile file;
        // This SectionFile has a writer and no reader. It only points at the writer, which the
        // loop itself ends and closes before the file is read back.
        file.writer = &writer;
        file.section = section;
        file.WriteSection();
        writer.WriteFileEnd();
        ASSERT_TRUE(writer.Close());
    }
    // Each file ends with the NUL that the reader takes as its terminator.
    auto withoutEnd = [](std::string text) {
        // With its NUL left in, the first file would end the joined text there and the rows of the
        // second would not be read.
        if (!text.empty() && text.back() == '\0') text.pop_back();
        return text;
    };
    const std::string written =
        withoutEnd(test::ReadFile(folder.path() / "A.TXT")) + withoutEnd(test::ReadFile(folder.path() / "B.TXT"));
    // Fractions are written with six decimals, and a missing hex name as a blank value, so that
    // the columns after it keep their places.
    EXPECT_NE(written.find("352, -1, 200, , 4.500000, 1, 65535, \"Camp Alpha\", 90, "), std::string::npos)
        << written;

    std::vector<std::array<float, 5>> before;
    // The figures are copied as plain numbers, because DeleteAll below removes the units they come
    // from.
    for (const Unit* u : world().units)
        before.push_back({float(u->classId), u->storedGarrison, u->quality, u->targetSize, float(u->facilitySlot)});
    world().units.DeleteAll();
    Read(written);
    std::vector<std::array<float, 5>> after;
    for (const Unit* u : world().units)
        after.push_back({float(u->classId), u->storedGarrison, u->quality, u->targetSize, float(u->facilitySlot)});
    EXPECT_EQ(services.units.back().classId, 20009);
    EXPECT_EQ(after, before);
}

// ---- Regions ----

TEST_F(RecordHandlersTest, RegionRecordsAreFoundByIdOrMadeAtTheNextTableIndex) {
    // Four sections make only two table entries: 0 means the default region, and the second
    // section for 101 finds the record that the first one made.
    Read("&&CVP 0\r\nregionname\t\"Concord\"\r\n"
         "&&CVP 101\r\nregionname\t\"Velmora\"\r\ntreasury\t5.0\r\n"
         "&&CVP 102\r\nregionname\t\"Drunmark\"\r\n"
         "&&CVP 101\r\ntreasury\t7.0\r\n");
    World& w = world();
    EXPECT_EQ(Text(w.defaultRegion->regionname), "Concord");
    EXPECT_EQ(w.defaultRegion->regionType, kRegionWorldOrganisation);
    EXPECT_EQ(w.simulation.regionTableCount, 2);
    // Table indices begin at 1, which leaves 0 to say that an id has no region.
    EXPECT_EQ(w.gameSetup.regionIndexById[101], 1);
    EXPECT_EQ(w.gameSetup.regionIndexById[102], 2);
    const Region* velmora = w.regionsByIndex[1];
    ASSERT_TRUE(velmora);
    EXPECT_EQ(velmora->regionId, 101);
    EXPECT_EQ(velmora->regionType, kRegionComputer);
    EXPECT_EQ(Text(velmora->regionname), "Velmora");  // the second section keeps what it does not give
    EXPECT_EQ(velmora->treasury, 7.0f);
}

TEST_F(RecordHandlersTest, TheRegionTableTakesNoMoreThan1023Records) {
    // Set by hand to leave one free place: region 500 takes index 1023 and 501 finds the table
    // full.
    world().simulation.regionTableCount = 1022;
    Read("&&CVP 500\r\nregionname\t\"Last\"\r\n&&CVP 501\r\nregionname\t\"One too many\"\r\n");
    EXPECT_EQ(world().simulation.regionTableCount, 1023);
    EXPECT_EQ(world().gameSetup.regionIndexById[500], 1023);
    EXPECT_EQ(world().gameSetup.regionIndexById[501], 0);
    EXPECT_FALSE(world().FindRegionById(501));
}

TEST_F(RecordHandlersTest, GroupListsFillOnlyEmptyEntriesUpToTheFirstZero) {
    // The first line stops at its 0, so 15 is lost, and the next line goes on after 12 with 7 and
    // 8. No region 300 exists, so its list is dropped.
    Read("&&CVP 101\r\nregionname\t\"A\"\r\n&&GROUPING 101\r\n12, 0, 15\r\n7, 8\r\n&&GROUPING 300\r\n9\r\n");
    Region& region = *world().FindRegionById(101);
    EXPECT_EQ(region.subRegionIds[0], 12);
    EXPECT_EQ(region.subRegionIds[1], 7);
    EXPECT_EQ(region.subRegionIds[2], 8);
    EXPECT_EQ(region.subRegionIds[3], 0);

    // The list is full but for a gap at entry 30. 40 goes into the gap, and 41 and 42 must not
    // overwrite what follows it.
    for (std::uint16_t& id : region.subRegionIds) id = 1;
    region.subRegionIds[30] = 0;
    Read("&&GROUPING 101\r\n40, 41, 42\r\n");  // one free entry: the rest is dropped
    EXPECT_EQ(region.subRegionIds[30], 40);
    EXPECT_EQ(region.subRegionIds[31], 1);
}

TEST_F(RecordHandlersTest, RegionInclusionMarksPresenceEvenWithoutARegion) {
    const test::TempFolder folder;
    const std::string log = (folder.path() / "log.txt").string();
    ASSERT_TRUE(OpenLog(log.c_str(), LogOpenMode::kTruncate));
    // 102 and 103 have no region record and are marked as present all the same. 0 and 12900 are
    // outside the region ids, so their lines are skipped.
    Read("&&CVP 101\r\nregionname\t\"A\"\r\n"
         "&&REGIONINCL\r\n101, 5, 6\r\n102, 7\r\n103\r\n0, 9\r\n12900, 9\r\n");
    CloseLog();
    World& w = world();
    EXPECT_EQ(w.gameSetup.regionPresentById[101], 1);
    EXPECT_EQ(w.gameSetup.regionPresentById[102], 1);
    EXPECT_EQ(w.gameSetup.regionPresentById[103], 1);
    EXPECT_EQ(w.gameSetup.regionPresentById[0], 0);
    EXPECT_EQ(w.FindRegionById(101)->subRegionIds[0], 5);
    EXPECT_EQ(w.FindRegionById(101)->subRegionIds[1], 6);
    // The list of 102 (no record) falls on nobody, least of all the world organisation.
    EXPECT_TRUE(NoneUsed(w.defaultRegion->subRegionIds, [](auto id) { return id != 0; }));
    EXPECT_NE(test::ReadFile(log).find("region 102 has no record yet"), std::string::npos);
    EXPECT_EQ(test::ReadFile(log).find("region 103"), std::string::npos);  // an empty list needs no merge
}

TEST_F(RecordHandlersTest, AContinentOutsideTheGroupsIsLogged) {
    const test::TempFolder folder;
    const std::string log = (folder.path() / "log.txt").string();
    ASSERT_TRUE(OpenLog(log.c_str(), LogOpenMode::kTruncate));
    // 15 is the last valid continent and 20 lies beyond it, so only region 104 may appear in the
    // log.
    Read("&&CVP 104\r\ncontinentnum\t20\r\n&&CVP 105\r\ncontinentnum\t15\r\n");
    CloseLog();
    EXPECT_EQ(world().FindRegionById(104)->continentnum, 20);  // kept as read; the lists skip it
    EXPECT_NE(test::ReadFile(log).find("REGION 104: continent 20"), std::string::npos);
    EXPECT_EQ(test::ReadFile(log).find("REGION 105"), std::string::npos);
}

TEST_F(RecordHandlersTest, ARegionsSpheresAndSharesOutsideTheirRangesAreBroughtIntoThem) {
    const test::TempFolder folder;
    const std::string log = (folder.path() / "log.txt").string();
    ASSERT_TRUE(OpenLog(log.c_str(), LogOpenMode::kTruncate));
    // The two spheres are held within -1..1 and the shares within 0..1: 3.5 becomes 1 and -0.5
    // becomes 0. The literacy figure is too large for a float and still has to end at 1.
    Read("&&CVP 104\r\nsphere\t-2147483648\r\nciviliansphere\t3.5\r\nliteracy\t1e39\r\nunemployment\t-0.5\r\n"
         "civapproval\t0.4\r\n");
    CloseLog();
    const Region& r = *world().FindRegionById(104);
    EXPECT_EQ(r.sphere, -1.0f);
    EXPECT_EQ(r.civiliansphere, 1.0f);
    EXPECT_EQ(r.literacy, 1.0f);
    EXPECT_EQ(r.unemployment, 0.0f);
    EXPECT_EQ(r.civapproval, 0.4f);
    const std::string text = test::ReadFile(log);
    EXPECT_NE(text.find("REGION 104: sphere -2.14748e+09 outside -1..1; -1 is used"), std::string::npos) << text;
    // A value already in range is left alone and leaves no log line.
    EXPECT_EQ(text.find("civapproval"), std::string::npos) << text;
}

TEST_F(RecordHandlersTest, GrantAndRelationRowsFillTheirLists) {
    // Grants are kept by region id and need no region record, as 104 and 105 show. A relation row
    // is kept only if the region of its section exists.
    Read("&&CVP 101\r\nregionname\t\"A\"\r\n"
         "&&REGIONTECHS 104\r\n4\r\n12\r\n"
         "&&REGIONUNITDESIGNS 105\r\n3001\r\n"
         "&&CVPREL 101\r\n103, 1, 0.4, 0.3, 0.1\r\n"
         "&&CVPREL 999\r\n103, 1, 0.4, 0.3, 0.1\r\n");
    World& w = world();
    ASSERT_EQ(w.regionTechGrants.Count(), 2);
    // The grants lie one after another in memory, so the pointer to the first also reaches the
    // second as techs[1].
    const auto* techs = static_cast<const RegionGrant*>(w.regionTechGrants.ElementAt(0));
    EXPECT_EQ(techs[0].regionId, 104);
    EXPECT_EQ(techs[0].item, 4);
    EXPECT_EQ(techs[1].item, 12);
    ASSERT_EQ(w.regionDesignGrants.Count(), 1);
    EXPECT_EQ(static_cast<const RegionGrant*>(w.regionDesignGrants.ElementAt(0))->item, 3001);
    ASSERT_EQ(w.relationRecords.Count(), 1);  // region 999 does not exist
    const auto& relation = *static_cast<const RelationRecord*>(w.relationRecords.ElementAt(0));
    // regionId comes from the section's number and otherRegionId from the first value of the row.
    EXPECT_EQ(relation.regionId, 101);
    EXPECT_EQ(relation.otherRegionId, 103);
    EXPECT_EQ(relation.treatyType, 1);
    EXPECT_EQ(relation.grievance, 0.1f);
}

TEST_F(RecordHandlersTest, RegionRowsFillEntriesOfAnExistingRegion) {
    // Products and religions end at entry 11 and socials at entry 7; each section also tries the
    // next number, which is skipped. Region 102 and the scenario row for 555 name no region, and
    // their values must not fall on the default region instead.
    Read("&&CVP 101\r\nregionname\t\"A\"\r\n"
         "&&REGIONPRODUCTS 101\r\n11, 1.0, 2.0, 700.0\r\n12, 9.0\r\n, 9.0\r\n"
         "&&REGIONSOCIALS 101\r\n7, 0.5\r\n8, 9.0\r\n"
         "&&REGIONRELIGIONS 101\r\n11, 0.25\r\n12, 9.0\r\n"
         "&&REGIONSOCIALS 102\r\n0, 9.0\r\n"
         "&&REGIONSCEN\r\n101, 1, 0, 0, 1\r\n\r\n555, 1\r\n");
    const Region& region = *world().FindRegionById(101);
    EXPECT_EQ(region.productRecords[11].extraUseToday, 700.0f);
    // The product row with a blank id must not be taken for entry 0.
    EXPECT_EQ(region.productRecords[0].outputBaseA, 0.0f);
    EXPECT_EQ(region.socialRatings[7], 0.5f);
    EXPECT_EQ(region.religionShares[11], 0.25f);
    // The first value after the id sets kRegionInScenario and the fourth sets
    // kRegionSpawnCommandUnit.
    EXPECT_EQ(region.regionFlags, kRegionInScenario | kRegionSpawnCommandUnit);
    EXPECT_EQ(world().defaultRegion->socialRatings[0], 0.0f);
}

TEST_F(RecordHandlersTest, BlankRegionScenarioLinesLeaveTheWorldOrganisationAlone) {
    // No row here sets this flag. It has to survive the blank line and the comment line, and it
    // goes when the row for id 0 replaces the flags as a whole instead of adding to them.
    world().defaultRegion->regionFlags = kRegionNonPlayable;
    Read("&&REGIONSCEN\r\n\r\n// a comment\r\n");
    EXPECT_EQ(world().defaultRegion->regionFlags, kRegionNonPlayable);
    Read("&&REGIONSCEN\r\n0, 1\r\n");  // the world organisation by its id
    EXPECT_EQ(world().defaultRegion->regionFlags, kRegionInScenario);
}

TEST_F(RecordHandlersTest, RegionTextsReplaceOnlyTheTextsGiven) {
    Read("&&REGIONTEXT\r\n101, \"Velmora\", \"Velmoran\", \"V\", \"VL\"\r\n12900, \"x\"\r\n");
    // Only the first text is given. The second is blank, the third an empty string and the fourth
    // missing, and all three leave the old text in place.
    Read("&&REGIONTEXT\r\n101, \"New Velmora\", , \"\"\r\n");
    const RegionIdTexts& texts = world().regionIdTexts[101];
    EXPECT_EQ(Text(texts.names[0]), "New Velmora");
    EXPECT_EQ(Text(texts.names[1]), "Velmoran");
    EXPECT_EQ(Text(texts.names[2]), "V");
    EXPECT_EQ(Text(texts.names[3]), "VL");
}

// ---- Government, AI and events ----

TEST_F(RecordHandlersTest, CabinetPrioritiesBecomeBits) {
    Read("&&CABPRIORITIES\r\n"
         "2, 5, 7, 1, 3\r\n"      // in use: its own bit and the bit of its value column
         "2, 6, 7, 0, 3\r\n"      // not in use: as read
         "1, 1, 0, 1, 35\r\n"     // a value beyond 31 names bit (value & 31)
         "6, 1, 1, 1, 1\r\n"
         "0, 32, 1, 1, 1\r\n"
         "&&CABPRIORITIESTEXT\r\n2, 5, \"Defence\"\r\n");
    const CabinetPriority& used = world().cabinetPriorities[2][5];
    // 1 << 5, from the priority's own number.
    EXPECT_EQ(used.priorityBit, 32u);
    EXPECT_EQ(used.value, 7);
    // 1 << 3, from the last column of the row.
    EXPECT_EQ(used.valueBit, 8u);
    EXPECT_EQ(Text(used.texts[0]), "Defence");
    EXPECT_EQ(world().cabinetPriorities[2][6].priorityBit, 0u);
    EXPECT_EQ(world().cabinetPriorities[2][6].valueBit, 3u);
    // 35 & 31 = 3, and 1 << 3 = 8.
    EXPECT_EQ(world().cabinetPriorities[1][1].valueBit, 8u);
    // Priority 32 is one too many for the table; its row is skipped and not folded back to
    // priority 0.
    EXPECT_EQ(world().cabinetPriorities[0][0].value, 0);
}

TEST_F(RecordHandlersTest, AiTablesTakeNoRowsBeyondTheirSizes) {
    // The tables lie one after the other: a row past one would land in what follows it.
    struct Case {
        const char* section;
        int rows;
        int values;
        std::function<float(World&, int)> firstValue;
        // Looks at the first value of the table that follows this one in the World, where a row
        // too many would land.
        std::function<bool(World&)> nextUntouched;
    };
    const Case cases[] = {
        {"BUILDSEQUENCE", kBuildSequenceRows, 16, [](World& w, int r) { return float(w.buildSequence[r].steps[0]); },
         [](World& w) { return w.unitWeighting[0].weights[0] == 0.0f; }},
        {"UNITWEIGHTING", kUnitWeightingRows, 30, [](World& w, int r) { return w.unitWeighting[r].weights[0]; },
         [](World& w) { return w.missileWeighting[0].weights[0] == 0.0f; }},
        {"MISSILEWEIGHTING", kMissileWeightingRows, 30,
         [](World& w, int r) { return w.missileWeighting[r].weights[0]; },
         [](World& w) { return w.aiRequestResponses[0].entries[0].flags == 0; }},
        {"AIREQRESPONSE", kAiRequestResponseRows, 24,
         [](World& w, int r) { return float(w.aiRequestResponses[r].entries[0].flags); },
         [](World& w) { return w.techEffects[0][0] == 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // The check on the following table needs it to be all zero before the read.
        world().Reset();
        std::string text = "&&"s + c.section + "\r\n";
        // Three rows more than the table holds. Each value is the row number plus 1, so even row 0
        // differs from an untouched row.
        for (int row = 0; row < c.rows + 3; ++row) {
            for (int v = 0; v < c.values; ++v) text += std::to_string(row + 1) + ", ";
            text += "\r\n";
        }
        Read(text);
        EXPECT_EQ(c.firstValue(world(), 0), 1.0f);
        // The last row still has its own number, so the surplus rows were dropped and not written
        // over it.
        EXPECT_EQ(c.firstValue(world(), c.rows - 1), float(c.rows));
        EXPECT_TRUE(c.nextUntouched(world()));
    }
}

TEST_F(RecordHandlersTest, ScenarioEventsAreQueuedByMinuteThenPriorityThenId) {
    // Due minutes in the file count from the current minute, so 20 becomes 1020 and 50 becomes
    // 1050; a due minute of 0 stays 0.
    world().simulation.minute = 1000;
    // Columns: id, due minute, ..., the priority is value 29 of the line.
    auto event = [](int id, int minute, int priority) {
        std::string line = std::to_string(id) + ", " + std::to_string(minute);
        for (int column = 3; column <= 28; ++column) line += ", 0";
        return line + ", " + std::to_string(priority) + "\r\n";
    };
    Read("&&SEVENTS\r\n" + event(4, 50, 10) + event(3, 50, 90) + event(2, 0, 0) + event(7, 50, 90) + event(5, 50, 90) +
         event(1, 20, 0));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order;
    for (const ScenarioEventNode* node : world().scenarioEvents) order.emplace_back(node->event->eventId, node->dueMinute);
    // Four events are due at 1050. The three with priority 90 come before event 4 with its
    // priority of 10, and among themselves they go by id: 3, 5, 7.
    EXPECT_EQ(order, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                         {2, 0}, {1, 1020}, {3, 1050}, {5, 1050}, {7, 1050}, {4, 1050}}));
}

TEST_F(RecordHandlersTest, AScenarioEventWithoutANodeIsDroppedAndFreed) {
    const test::TempFolder folder;
    const std::string log = (folder.path() / "log.txt").string();
    ASSERT_TRUE(OpenLog(log.c_str(), LogOpenMode::kTruncate));
    // Makes the services fail to supply a queue node. The event has been read by then and no list
    // will own it, so the handler has to free it; the heap figure below shows that it does.
    services.failEventNodes = true;
    const std::size_t before = RecordHeapBytesInUse();
    Read("&&SEVENTS\r\n9, 10\r\n");
    CloseLog();
    EXPECT_TRUE(world().scenarioEvents.IsEmpty());
    EXPECT_EQ(RecordHeapBytesInUse(), before);
    EXPECT_NE(test::ReadFile(log).find("event 9 is dropped"), std::string::npos);
}

TEST_F(RecordHandlersTest, PeopleTakeTheirIdAndAFractionalCabinetTrait) {
    // The cabinet trait is the 18th value of the row and keeps its fraction; read as a whole
    // number it would become 0.
    Read("&&PEOPLE\r\n3, 101, \"Ada\", \"Varn\", , , 1, 0, 40, 20000, 0.2, 0, 0, 0, 0, 0, 0.75\r\n");
    const Person& person = world().persons[3];
    EXPECT_EQ(person.personId, 3);
    EXPECT_EQ(Text(person.lastName), "Varn");
    EXPECT_EQ(person.cabinetTrait, 0.75f);
}

// ---- Setup, interface and GUI ----

TEST_F(RecordHandlersTest, MapAndSavedGameNamesArePlainFileNames) {
    // The two names that carry a folder are refused, and the last MAP section has no mapfile line,
    // so one map and one saved game remain.
    Read("&&MAP\r\nmapfile\t\"Solvane\"\r\n&&MAP\r\nmapfile\t\"..\\\\Outside\"\r\n&&MAP\r\n"
         "&&SAV\r\nsavfile\t\"Quick\"\r\n&&SAV\r\nsavfile\t\"Cache\\\\Other\"\r\n&&END\r\n");
    EXPECT_EQ(services.maps, (std::vector<std::string>{"Solvane"}));
    EXPECT_EQ(services.savedGames, (std::vector<std::string>{"Quick|Cache\\"}));
}

TEST_F(RecordHandlersTest, LocalizedWordListsReachTheTextStoreWhenTheirSectionEnds) {
    Read("&&LOCALIZE\r\npolitic\t\"Left\", \"Centre\", \"Right\"\r\n&&END\r\n");
    // The words count from 0, so 1 is the second of the three.
    EXPECT_STREQ(LocalizedText("politic", 1), "Centre");
    // The text store and the word lists are not part of the World and the fixture does not clear
    // them, so the test does it itself.
    TheLocalizedTexts().ReleaseStrings();
    ClearLocalizedLists();
}

TEST_F(RecordHandlersTest, HotkeysLeadWithAKeyAndClampTheirModeAndModifier) {
    // The key 0x41 is 65, mode 7 is brought down to 2 and modifier -3 up to 0, which leads to
    // hotkeys[2][0][65]. A bad key is not clamped like that: the rows for 0 and 256 are skipped.
    Read("&&HOTKEYS\r\n0x41, 7, -3, 12, 99\r\n0, 0, 0, 1\r\n256, 0, 0, 1\r\n");
    const HotkeyEntry& entry = world().interfaceTables.hotkeys[2][0][65];
    EXPECT_EQ(entry.action, 12);
    EXPECT_EQ(entry.id, 99);
    EXPECT_EQ(world().interfaceTables.hotkeys[0][0][0].action, 0);
}

TEST_F(RecordHandlersTest, TutorialStepsJoinTheirTutorialsList) {
    // The first value of a row is ignored, so columns[0] takes the second. A row with fewer
    // values, like the last one, is still a step.
    Read("&&TUTORIAL 3\r\nskipped, 11, 12\r\nskipped, 21\r\n");
    const auto& list = world().tutorialLists[3];
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Head()->columns[0], 11);
    EXPECT_EQ(list.Head()->columns[1], 12);
    EXPECT_EQ(list.Tail()->columns[0], 21);
}

TEST_F(RecordHandlersTest, TextPairsAreAppendedInFileOrder) {
    Read("&&GUITRANS\r\n\"Save\", \"Sichern\"\r\n\"Load\", \"Laden\"\r\n&&FILETEXT\r\n\"a.sav\", \"A\"\r\n");
    InterfaceTables& tables = world().interfaceTables;
    EXPECT_TRUE(tables.guiTranslationsLoaded);
    ASSERT_EQ(tables.guiTranslations.Count(), 2);
    // Pairs count from 0, so index 1 is the second line of the section.
    EXPECT_EQ(Text(InterfaceTables::PairAt(tables.guiTranslations, 1)->second), "Laden");
    EXPECT_EQ(Text(InterfaceTables::PairAt(tables.fileTexts, 0)->first), "a.sav");
}

TEST_F(RecordHandlersTest, GuiSectionsFillTheGuiTablesWhenTheGuiHasHandedThemOver) {
    Read("&&FONTS 2\r\nfontheight\t12\r\n&&OBSTYLES\r\n1\r\n");  // no tables yet: skipped
    EXPECT_TRUE(services.loadedFonts.empty());
    EXPECT_TRUE(services.resolvedStyles.empty());

    GuiTablesForTest gui;
    SetGuiRecordTables(&gui.tables);
    // FONTS 2 has to stand before FONTWIDTH 2, because widths go only into a font that already
    // exists; slot 3 has none and gets none. HAPOB 9 makes no object, so a single one is expected.
    Read("&&HAPS\r\nhapname\t\"MAIN\"\r\n&&HAPS\r\nhapname\t\"POP\"\r\n"
         "&&HAPOB 3\r\nobName\t\"Title\"\r\n&&HAPOB 9\r\nobName\t\"None\"\r\n"
         "&&OBSTYLES\r\n1, 0, 0, 0, 0xFF00FF00\r\n2\r\n"
         "&&FONTS 2\r\nfontheight\t12\r\n"
         "&&FONTWIDTH 2\r\n1.0, 2.0, 3.0, 4.0\r\n5.0\r\n"
         "&&FONTWIDTH 3\r\n1.0\r\n");
    ASSERT_TRUE(gui.registry);
    EXPECT_EQ(Text(gui.registry->hapname), "POP");  // the newest screen heads the registry
    EXPECT_EQ(Text(gui.registry->nextScreen->hapname), "MAIN");
    // Screens are resolved in file order, MAIN before POP, which is the reverse of their order in
    // the registry.
    EXPECT_EQ(services.resolvedScreens, (std::vector<HapScreen*>{gui.registry->nextScreen, gui.registry}));
    ASSERT_EQ(services.objects.size(), 1u);
    EXPECT_EQ(Text(services.objects[0]->obName), "Title");
    EXPECT_EQ(services.resolvedObjects.size(), 1u);
    // Style lines carry no number: the first line fills row 0 and the second row 1.
    EXPECT_EQ(gui.styles[0].fillKind, 1);
    EXPECT_EQ(gui.styles[0].fillNormal, 0xFF00FF00u);
    EXPECT_EQ(gui.styles[1].fillKind, 2);
    EXPECT_EQ(services.resolvedStyles.size(), 2u);
    ASSERT_TRUE(gui.fonts[2]);
    EXPECT_EQ(gui.fonts[2]->fontheight, 12);
    // The section does not give a scale, so this is the value that a new font starts with.
    EXPECT_EQ(gui.fonts[2]->fonttexscale, 1.0f);
    EXPECT_EQ(gui.fonts[2]->glyphs[0].v[3], 4.0f);
    // Each width line is one glyph, so the second line begins glyph 1.
    EXPECT_EQ(gui.fonts[2]->glyphs[1].v[0], 5.0f);
    EXPECT_EQ(services.loadedFonts, (std::vector<Font*>{gui.fonts[2]}));
    EXPECT_EQ(services.normalizedFonts, (std::vector<Font*>{gui.fonts[2]}));  // slot 3 has no font
}

TEST_F(RecordHandlersTest, TheStyleTableTakesNoMoreThan256Lines) {
    GuiTablesForTest gui;
    SetGuiRecordTables(&gui.tables);
    std::string text = "&&OBSTYLES\r\n";
    for (int i = 0; i < 260; ++i) text += "1\r\n";
    Read(text);
    // The last four of the 260 lines are neither stored nor handed on to be resolved.
    EXPECT_EQ(services.resolvedStyles.size(), 256u);
    EXPECT_EQ(gui.styles[255].fillKind, 1);
}

}  // namespace
}  // namespace vt
