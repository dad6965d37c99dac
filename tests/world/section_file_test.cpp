/*
 * Reads small section files into records and writes records back as text, comparing the results
 * exactly. The files lie in a temporary folder that serves as the data root, and scoped objects
 * swap in a table and a record handler for a section. Constructing a SectionFile with a name does
 * the whole read, so both must be registered before it. At the start of a record the handler
 * supplies the memory, the table then decides where the values go, and the later phases report the
 * ends. Writing goes through a TextWriter attached to an otherwise empty SectionFile.
 */
#include "world/section_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/regular_file.h"
#include "platform/temp_folder.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/record_heap.h"
#include "world/schema_table.h"
#include "world/world.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::string_view_literals;

// ---- Records and tables made for the tests ----

struct Row {
    std::int32_t id;
    std::int32_t values[2];
    float ratio;
    // Owned by the row and released by hand in ClearRows.
    StrRef label;
    std::uint8_t small;
    // The table names only 0x1 and 0x4 of this word, so the tests can see whether a read leaves
    // the other bits alone.
    std::uint32_t bits;
};

// Covers eight values in line order: the id, two values, the ratio, the label, the small number
// and two bits. A line with ten values therefore has two too many.
const FieldDescriptor kRowTable[] = {
    Column(FieldType::Int, offsetof(Row, id)),
    Column(FieldType::Int, offsetof(Row, values), 2),
    Column(FieldType::Float, offsetof(Row, ratio)),
    Column(FieldType::String, offsetof(Row, label)),
    Column(FieldType::Byte, offsetof(Row, small)),
    Column(FieldType::Bit, offsetof(Row, bits), 0, 0x1),
    Column(FieldType::Bit, offsetof(Row, bits), 0, 0x4),
    kEndOfTable,
};

// Target of the keyed tests, with a field for each value type, so that a written record can be
// compared with the one read back.
struct Settings {
    std::int32_t count;
    std::uint32_t mask;
    float scale;
    StrRef title;
    // Kept null, while blank holds an empty string. The two must stay different through a write
    // and a read.
    StrRef missing;
    StrRef blank;
    std::uint8_t level;
    std::int16_t offset;
    std::uint16_t port;
    std::uint32_t flags;
    std::int32_t limits[3];
    // Filled by the startymd key, whose second and third values go to month and day.
    std::int32_t year;
    std::uint8_t month;
    std::uint8_t day;
};

// The two descriptors without a name after startymd continue its line, so "2024, 3, 9" fills three
// separate fields of different sizes. Their place directly behind the key is what ties them to it.
const FieldDescriptor kSettingsTable[] = {
    Key("count:", FieldType::Int, offsetof(Settings, count)),
    Key("mask:", FieldType::Hex, offsetof(Settings, mask)),
    Key("scale:", FieldType::Float, offsetof(Settings, scale)),
    Key("title:", FieldType::String, offsetof(Settings, title)),
    Key("missing:", FieldType::String, offsetof(Settings, missing)),
    Key("blank:", FieldType::String, offsetof(Settings, blank)),
    Key("level:", FieldType::Byte, offsetof(Settings, level)),
    Key("offset:", FieldType::Int16, offsetof(Settings, offset)),
    Key("port:", FieldType::UInt16, offsetof(Settings, port)),
    KeyBit("alpha:", offsetof(Settings, flags), 0x1),
    KeyBit("omega:", offsetof(Settings, flags), 0x80000000),
    Key("limits:", FieldType::Int, offsetof(Settings, limits), 3),
    Key("startymd:", FieldType::Int, offsetof(Settings, year)),
    Column(FieldType::Byte, offsetof(Settings, month)),
    Column(FieldType::Byte, offsetof(Settings, day)),
    kEndOfTable,
};

// The strings have to be released by hand. It is also called on records where some of the three
// were not set, such as the one in the key line test, where the file gives only a title.
void FreeStrings(Settings& s) {
    StrFree(s.title);
    StrFree(s.missing);
    StrFree(s.blank);
}

// The type comes first so that GuiObject{file.recordNumber} sets it and leaves the remaining
// fields zero, which lets the tests see which keys were refused.
struct GuiObject {
    std::int32_t type;
    StrRef name;
    StrRef text;
    std::uint32_t editFlags;
    std::int32_t imageStyles[2];
    std::int32_t sliderStyles[2];
    std::uint32_t owner;  // the owning screen: its name while read, an object when written
};

// On these fields the mask holds no bits but a condition: an object type number, or the mark of a
// value written as an object's name. The key bitmapstyles occurs twice with different types, so
// the object's type decides which of the two arrays it fills. A count of 0 means one value.
const FieldDescriptor kGuiTable[] = {
    Key("obName", FieldType::String, offsetof(GuiObject, name)),
    Key("hapname", FieldType::String, offsetof(GuiObject, owner), 0, kMaskObjectName),
    Key("teText", FieldType::String, offsetof(GuiObject, text), 0, kMaskHapObjectType + 3),
    Key("teEditFlags", FieldType::Hex, offsetof(GuiObject, editFlags), 0, kMaskHapObjectType + 17),
    Key("bitmapstyles", FieldType::Int, offsetof(GuiObject, imageStyles), 2, kMaskHapObjectType + 6),
    Key("bitmapstyles", FieldType::Int, offsetof(GuiObject, sliderStyles), 2, kMaskHapObjectType + 21),
    kEndOfTable,
};

// ---- Scoped registrations: whatever the game registered comes back after each test ----

class ScopedTable {
public:
    // The initialiser saves the old table before the body replaces it. Only the pointer is handed
    // over, so the new table must outlive this object; locals are destroyed in reverse order, so
    // it is enough to declare the table first.
    ScopedTable(int section, const FieldDescriptor* table) : section_(section), previous_(SectionTable(section)) {
        SetSectionTable(section, table);
    }
    ~ScopedTable() { SetSectionTable(section_, previous_); }

private:
    int section_;
    const FieldDescriptor* previous_;
};

class ScopedHandler {
public:
    // SetRecordHandler returns the handler it replaces, so saving and replacing are a single step.
    // A handler that captures locals by reference must be declared after them, so that it is gone
    // before they are.
    ScopedHandler(int section, RecordHandler handler)
        : section_(section), previous_(SetRecordHandler(section, std::move(handler))) {}
    ~ScopedHandler() { SetRecordHandler(section_, std::move(previous_)); }

private:
    int section_;
    RecordHandler previous_;
};

class SectionFileTest : public ::testing::Test {
protected:
    // Googletest builds a fixture for each test, so this runs before the test body puts its own
    // tables over those of the schema.
    SectionFileTest() : dataRoot_(root_.path()) { InitDataSchema(); }
    ~SectionFileTest() override { ClearRows(); }

    // Also called between the cases of one test, so that rows of the earlier file do not mix with
    // the next. The recorded events are left as they are.
    void ClearRows() {
        for (Row& row : rows_) StrFree(row.label);
        rows_.clear();
    }

    void WriteFile(const std::string& relative, std::string_view bytes) const { root_.Write(relative, bytes); }

    // Reads a file of the data root (under "INI\") with `handler` on UNITS over the row table.
    void ReadRows(const char* name, std::uint32_t flags = 0) {
        // The constructor reads the file to its end. Passing 0 as the section means that lines
        // count only after a header in the file itself.
        SectionFile file(name, nullptr, nullptr, 0, flags);
        // The reader goes away with the local file, so its flags are copied out here.
        lastFlags_ = file.reader->setFlags;
    }

    // A handler for UNITS that makes a row per line (pre-filled, so that stale values show), keyed
    // by the line's first value, and records the phases.
    RecordHandler RowHandler(std::int32_t failId = -1) {
        // Captures the fixture, so the handler may not stay registered after the test;
        // ScopedHandler sees to that. failId makes the begin of one chosen line fail.
        return [this, failId](SectionFile& file, RecordPhase phase) -> std::int32_t {
            switch (phase) {
                case RecordPhase::kRecordBegin: {
                    // Peeks instead of reading, so the value is still there for the table to store
                    // in id.
                    const std::int32_t id = file.reader->PeekInt();
                    events_.push_back("B" + std::to_string(id));
                    // Comes after the event is noted and before a row exists: a refused line
                    // leaves a "B" without an "E" and no row.
                    if (id == failId) return kResultFail;
                    // The filler shows what a read really touches: a field that was skipped keeps
                    // 99, 9 or "old". The label is a real copy, because the read replaces it and
                    // it is freed later.
                    Row& row = rows_.emplace_back(Row{99, {99, 99}, 9.0f, StrDup("old"), 9, 0xFFFFFFFF});
                    file.record = &row;
                    return kResultOk;
                }
                case RecordPhase::kRecordEnd: events_.push_back("E"); return kResultOk;
                case RecordPhase::kSectionEnd:
                    // Notes the number of the section being closed, which shows whether an
                    // included file disturbed that of its includer.
                    events_.push_back("S" + std::to_string(file.recordNumber));
                    return kResultOk;
            }
            return kResultOk;
        };
    }

    // Takes the ids that the table stored, not those the handler peeked at, in the order the lines
    // were read.
    std::vector<std::int32_t> RowIds() const {
        std::vector<std::int32_t> ids;
        for (const Row& row : rows_) ids.push_back(row.id);
        return ids;
    }

    // Must stay above dataRoot_: members are built in order of declaration, and the data root
    // needs the path of this folder. On destruction the data root goes first, while the folder
    // object still exists.
    test::TempFolder root_;
    ScopedDataRoot dataRoot_;
    // A deque, because file.record points at an element and emplace_back does not move the
    // elements already there.
    std::deque<Row> rows_;
    std::vector<std::string> events_;
    std::uint32_t lastFlags_ = 0;
};

// ---- Reading ----

TEST_F(SectionFileTest, HeaderVariantsOpenTheSectionWithTheirNumber) {
    ScopedTable table(kSectionUnits, kRowTable);
    ScopedHandler handler(kSectionUnits, RowHandler());
    WriteFile("INI/Headers.INI",
              "&&UNITS 5\r\n1\r\n&&UNITS=5\r\n2\r\n&&UNITS,5\r\n3\r\n&&UNITS\r\n4\r\n&&units 9\r\n5\r\n&&UNITS -3\r\n6\r\n\r\n");
    ReadRows("Headers");
    EXPECT_EQ(events_, (std::vector<std::string>{"B1", "E", "S5", "B2", "E", "S5", "B3", "E", "S5", "B4", "E",
                                                 "S0", "B6", "E", "B0", "E", "S-3"}));
}

TEST_F(SectionFileTest, EveryPositionalLineReachesTheHandlerAndAFailedBeginSkipsOnlyItsLine) {
    ScopedTable table(kSectionUnits, kRowTable);
    ScopedHandler handler(kSectionUnits, RowHandler(/*failId=*/3));
    WriteFile("INI/Lines.INI", "// units\r\n&&UNITS 1\r\n1, 2\r\n\r\n// note\r\n3, 4\r\n5\r\n");
    ReadRows("Lines");
    EXPECT_EQ(events_, (std::vector<std::string>{"B1", "E", "B0", "E", "B0", "E", "B3", "B5", "E", "S1"}));
    EXPECT_EQ(RowIds(), (std::vector<std::int32_t>{1, 0, 0, 5}));
}

TEST_F(SectionFileTest, AShortLineZeroesTheRestAndALongLineDropsTheExtra) {
    ScopedTable table(kSectionUnits, kRowTable);
    ScopedHandler handler(kSectionUnits, RowHandler());
    WriteFile("INI/Short.INI",
              "&&UNITS\r\n"
              "7, 8\r\n"
              "1, 2, 3, 4.5, \"x, y\", 300, yes, 1, 99, 100\r\n");
    ReadRows("Short");
    // Fatal, because the rows are indexed right after it.
    ASSERT_EQ(rows_.size(), 2u);
    const Row& shortRow = rows_[0];
    EXPECT_EQ(shortRow.id, 7);
    EXPECT_EQ(shortRow.values[0], 8);
    EXPECT_EQ(shortRow.values[1], 0);
    EXPECT_EQ(shortRow.ratio, 0.0f);
    EXPECT_FALSE(shortRow.label);  // the old string is freed, the field is null
    EXPECT_EQ(shortRow.small, 0);
    // 0xFFFFFFFF without 0x1 and 0x4 is 0xFFFFFFFA.
    EXPECT_EQ(shortRow.bits, 0xFFFFFFFAu);  // only the two bits of the table are cleared
    const Row& longRow = rows_[1];
    EXPECT_EQ(longRow.values[1], 3);
    EXPECT_EQ(longRow.ratio, 4.5f);
    // The comma inside the quotes belongs to the text, so the values after it keep their places.
    EXPECT_STREQ(StrGet(longRow.label), "x, y");
    // 300 does not fit a byte; the low eight bits remain, 300 - 256 = 44.
    EXPECT_EQ(longRow.small, 44);
    EXPECT_EQ(longRow.bits, 0xFFFFFFFFu);
}

TEST_F(SectionFileTest, EndUnknownAndNamelessHeaders) {
    ScopedTable table(kSectionUnits, kRowTable);
    ScopedHandler handler(kSectionUnits, RowHandler());
    WriteFile("INI/Headers.INI",
              "&&UNITS 1\r\n1\r\n&&END\r\n2\r\n&&NOSUCH 4\r\n3\r\n&&UNITS 2\r\n4\r\n&&\r\n&&UNITS 3\r\n5\r\n");
    ReadRows("Headers");
    EXPECT_EQ(events_, (std::vector<std::string>{"B1", "E", "S1", "B4", "E", "S2"}));
}

TEST_F(SectionFileTest, ASectionWithoutHandlerOrTableStillReadsSafely) {
    // Declared before the ScopedTable that registers it, since only its address is kept.
    const FieldDescriptor empty[] = {kEndOfTable};
    ScopedTable votes(kSectionWmvotes, empty);
    ScopedTable units(kSectionUnits, kRowTable);
    // UNITS keeps its table but has no handler, so nobody supplies a record; its line must be
    // passed over and the next section still be read.
    ScopedHandler noUnitHandler(kSectionUnits, nullptr);
    std::vector<std::int32_t> ids;
    ScopedHandler voteHandler(kSectionWmvotes, [&](SectionFile& file, RecordPhase phase) {
        // With no descriptors in the table the handler takes the value from the line itself. It
        // reads just the first, and the 7 left on the line does not turn up as another record.
        if (phase == RecordPhase::kRecordBegin) ids.push_back(file.reader->ReadInt(-1));
        return kResultOk;
    });
    WriteFile("INI/Votes.INI", "&&UNITS\r\n1, 2, 3\r\n&&WMVOTES\r\n4, 7\r\n5\r\n");
    ReadRows("Votes");
    EXPECT_EQ(ids, (std::vector<std::int32_t>{4, 5}));
}

TEST_F(SectionFileTest, KeyLinesFollowCountsContinuationsAndTheLastRepeat) {
    ScopedTable table(kSectionOptions, kSettingsTable);
    Settings settings{};
    // Set beforehand so that the zero expected later must come from the read and not from the
    // initial state.
    settings.limits[2] = 5;
    std::vector<std::string> events;
    ScopedHandler handler(kSectionOptions, [&](SectionFile& file, RecordPhase phase) {
        events.push_back(std::to_string(static_cast<int>(phase)));
        if (phase == RecordPhase::kRecordBegin) file.record = &settings;
        return kResultOk;
    });
    WriteFile("INI/Keys.INI",
              "#set 1\r\n"  // the first line: not run
              "count: 1\r\n"
              "limits: 4, 5\r\n"
              "startymd: 2024, 3, 9, 77\r\n"
              "unknown: 5\r\n"
              "COUNT: 3\r\n"
              "\r\n"
              "// comment\r\n"
              "count: 2, 6\r\n"
              "omega: yes\r\n"
              "title: Red Army // the name\r\n");
    // Starting inside the section lets a file without a header be read as one keyed record.
    SectionFile file("Keys", nullptr, nullptr, kSectionOptions, 0);
    // A keyed section is one record, so each phase comes once, however many lines there are. The
    // numbers are the values of the RecordPhase constants.
    EXPECT_EQ(events, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(file.reader->setFlags, 0u);
    // The later "count: 2, 6" replaces the 1 read first, and its second value is dropped because
    // the key takes one. The empty line and the comment in between do not end the record.
    EXPECT_EQ(settings.count, 2);
    EXPECT_EQ(settings.limits[0], 4);
    EXPECT_EQ(settings.limits[1], 5);
    EXPECT_EQ(settings.limits[2], 0);  // fewer values than the count: the rest is 0
    // The 77 at the end of the startymd line has no descriptor left to go to and is dropped.
    EXPECT_EQ(settings.year, 2024);
    EXPECT_EQ(settings.month, 3);
    EXPECT_EQ(settings.day, 9);
    EXPECT_EQ(settings.flags, 0x80000000u);
    // An unquoted string may contain spaces; it ends before the comment, and the blank in front of
    // that is not kept.
    EXPECT_STREQ(StrGet(settings.title), "Red Army");
    FreeStrings(settings);
}

TEST_F(SectionFileTest, AFailedKeyedBeginSkipsTheBodyButRunsItsDirectives) {
    ScopedTable table(kSectionOptions, kSettingsTable);
    Settings settings{};
    std::vector<std::string> events;
    ScopedHandler handler(kSectionOptions, [&](SectionFile& file, RecordPhase phase) {
        events.push_back(std::to_string(static_cast<int>(phase)) + ":" + std::to_string(file.recordNumber));
        if (phase != RecordPhase::kRecordBegin) return kResultOk;
        // Supplied even when the begin fails, so that a body read by mistake would show up in
        // count.
        file.record = &settings;
        return file.recordNumber == 1 ? kResultFail : kResultOk;
    });
    WriteFile("INI/Fail.INI",
              "&&OPTIONS 1\r\ncount: 5\r\n#set 2\r\n&&OPTIONS 2\r\nlevel: 7\r\n");
    SectionFile file("Fail", nullptr, nullptr, 0, 0);
    // After the failed begin, section 1 skips the record end (2) but still reports the section end
    // (3), so a handler gets that phase for a refused record too.
    EXPECT_EQ(events, (std::vector<std::string>{"1:1", "3:1", "1:2", "2:2", "3:2"}));
    EXPECT_EQ(settings.count, 0);
    EXPECT_EQ(settings.level, 7);
    // "#set 2" stands in the body that was skipped: directives run even where values are not
    // stored.
    EXPECT_EQ(file.reader->setFlags, 2u);
}

TEST_F(SectionFileTest, HapObjectKeysBelongToTheirObjectType) {
    ScopedTable table(kSectionHapob, kGuiTable);
    // A deque keeps the earlier objects in place while the handler adds new ones.
    std::deque<GuiObject> objects;
    ScopedHandler handler(kSectionHapob, [&](SectionFile& file, RecordPhase phase) {
        // The section number serves as the object's type, the same number the type conditions of
        // the table are checked against.
        if (phase == RecordPhase::kRecordBegin) file.record = &objects.emplace_back(GuiObject{file.recordNumber});
        return kResultOk;
    });
    WriteFile("INI/Layout.INI",
              "&&HAPOB 1\r\nteText \"one\"\r\nteEditFlags 0x10\r\nbitmapstyles 1, 2\r\n"
              "&&HAPOB 17\r\nteText \"seventeen\"\r\nteEditFlags 0x10\r\n"
              "&&HAPOB 21\r\nbitmapstyles 5, 6\r\n"
              "&&HAPOB 6\r\nbitmapstyles 7, 8\r\n"
              "&&HAPOB 3\r\nteText three\r\nteEditFlags 0x10\r\n");
    SectionFile file("Layout", nullptr, nullptr, 0, 0);
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_FALSE(objects[0].text);
    EXPECT_EQ(objects[0].editFlags, 0u);
    EXPECT_EQ(objects[0].imageStyles[0], 0);
    // The table gives type 3 for teText, yet type 17 accepts it as well. It does not work the
    // other way round: object 3 further down ignores teEditFlags, which is given for 17.
    EXPECT_STREQ(StrGet(objects[1].text), "seventeen");
    EXPECT_EQ(objects[1].editFlags, 0x10u);
    // Both descriptors share the key bitmapstyles. Type 21 must pass over the first of them and
    // reach the slider array, while type 6 stops at the image array.
    EXPECT_EQ(objects[2].sliderStyles[1], 6);
    EXPECT_EQ(objects[2].imageStyles[1], 0);
    EXPECT_EQ(objects[3].imageStyles[0], 7);
    EXPECT_EQ(objects[3].sliderStyles[0], 0);
    EXPECT_STREQ(StrGet(objects[4].text), "three");
    EXPECT_EQ(objects[4].editFlags, 0u);
    // No line in the file sets a name, so text is the only string to release.
    for (GuiObject& o : objects) StrFree(o.text);
}

// ---- Includes ----

TEST_F(SectionFileTest, AnIncludedFileIsReadInPlaceWithItsOwnSectionsAndFlags) {
    ScopedTable table(kSectionUnits, kRowTable);
    ScopedHandler handler(kSectionUnits, RowHandler());
    // Covers the three ways to name an include: a bare name, a name with a number after it and a
    // name with a folder. The 99 is skipped because flag 2 is set only inside the included file.
    WriteFile("INI/Main.INI",
              "// main\r\n"
              "#set 1\r\n"
              "&&UNITS 1\r\n"
              "1\r\n"
              "#include part.ini\r\n"  // beside its includer
              "2\r\n"
              "#include words.txt , 1\r\n"  // the language folder
              "#include more.csv Data\\\r\n"
              "#ifset 2\r\n"
              "99\r\n"
              "#endifset\r\n"
              "3\r\n");
    // Spelled differently from the directive, which must still find it. The flag set by the
    // includer does not reach this file, so "#ifset 1" is false and 98 is skipped.
    WriteFile("INI/PART.INI", "&&UNITS 7\r\n#ifset 1\r\n98\r\n#endifset\r\n#set 2\r\n10\r\n");
    WriteFile("localize/localen/Words.txt", "&&UNITS 8\r\n20\r\n");
    WriteFile("DATA/More.csv", "&&UNITS 9\r\n30\r\n");
    ReadRows("Main");
    EXPECT_EQ(RowIds(), (std::vector<std::int32_t>{1, 10, 2, 20, 30, 3}));
    EXPECT_EQ(events_, (std::vector<std::string>{"B1", "E", "B10", "E", "S7", "B2", "E", "B20", "E", "S8", "B30",
                                                 "E", "S9", "B3", "E", "S1"}));
    EXPECT_EQ(lastFlags_, 1u);  // the included file's "#set 2" stays there
}

// A cycle is cut where it closes (the file is whole: it is read once); an include past the depth
// or count cap is a file left unread, refused as a missing include is.
TEST_F(SectionFileTest, IncludeCyclesAndDeepChainsAreCutWithALogLine) {
    const fs::path logFile = root_.path() / "test.log";
    ASSERT_TRUE(OpenLog(logFile.c_str(), LogOpenMode::kTruncate));
    ScopedTable table(kSectionUnits, kRowTable);
    ScopedHandler handler(kSectionUnits, RowHandler());
    // The list of refused files outlives a single read, so it is emptied before its entries are
    // counted.
    ClearRefusedFiles();

    WriteFile("INI/Self.INI", "&&UNITS\r\n1\r\n#include SELF.ini\r\n2\r\n");
    ReadRows("Self");
    EXPECT_EQ(RowIds(), (std::vector<std::int32_t>{1, 2}));

    ClearRows();
    WriteFile("INI/A.INI", "&&UNITS\r\n1\r\n#include B.INI\r\n2\r\n");
    WriteFile("INI/B.INI", "&&UNITS\r\n3\r\n#include A.INI\r\n4\r\n");
    ReadRows("A");
    // The order shows the nesting: 1 from A, then 3 and 4 from B around the refused include, then
    // 2 back in A.
    EXPECT_EQ(RowIds(), (std::vector<std::int32_t>{1, 3, 4, 2}));
    EXPECT_EQ(RefusedFileCount(), 0u);

    ClearRows();
    // Makes a few files more than the limit allows, so that the chain is cut by the depth and not
    // by a file that does not exist.
    for (int i = 0; i < kMaxIncludeDepth + 4; ++i)
        WriteFile("INI/D" + std::to_string(i) + ".INI",
                  "&&UNITS\r\n" + std::to_string(i) + "\r\n#include D" + std::to_string(i + 1) + ".INI\r\n");
    ReadRows("D0");
    // D0 itself is not included, so with a limit of 16 the files D0 to D16 are read, which makes
    // 17 rows. D17 would be the 17th level and is refused; as it is not opened, nothing asks for
    // D18 and one refusal is recorded.
    EXPECT_EQ(rows_.size(), std::size_t(kMaxIncludeDepth) + 1);
    EXPECT_EQ(rows_.back().id, kMaxIncludeDepth);
    ASSERT_EQ(RefusedFileCount(), 1u);
    EXPECT_EQ(fs::path(RefusedFiles()[0].path).filename(), "D17.INI");
    EXPECT_EQ(RefusedFiles()[0].reason, "included file skipped: includes nest more than 16 deep");

    // One file too many: the lines after it (here the file's own include of its data) are still
    // read, and the count goes on for each include skipped.
    ClearRows();
    ClearRefusedFiles();
    WriteFile("INI/Leaf.INI", "// nothing\r\n");
    WriteFile("INI/Data.INI", "&&UNITS\r\n5\r\n");
    std::string many = "&&UNITS\r\n1\r\n";
    // The loop includes its upper bound, so it writes one include more than the limit of 4096: the
    // last Leaf is refused, and so is Data after it.
    for (int i = 0; i <= kMaxIncludedFiles; ++i) many += "#include Leaf.INI\r\n";
    WriteFile("INI/Many.INI", many + "#include Data.INI\r\n2\r\n");
    ReadRows("Many");
    EXPECT_EQ(RowIds(), (std::vector<std::int32_t>{1, 2}));
    ASSERT_EQ(RefusedFileCount(), 2u);
    EXPECT_EQ(fs::path(RefusedFiles()[0].path).filename(), "Leaf.INI");
    EXPECT_EQ(RefusedFiles()[0].reason, "included file skipped: more than 4096 included files");
    EXPECT_EQ(fs::path(RefusedFiles()[1].path).filename(), "Data.INI");
    ClearRefusedFiles();

    ClearRows();
    // Written to the data root itself, beside the INI folder. Neither the step up with ".." nor a
    // lone backslash as the folder may reach it, so its row 50 must not appear.
    root_.Write("outside.ini", "&&UNITS\r\n50\r\n");
    WriteFile("INI/Escape.INI", "&&UNITS\r\n1\r\n#include ..\\outside.ini\r\n#include outside.ini \\\r\n");
    ReadRows("Escape");
    EXPECT_EQ(RowIds(), (std::vector<std::int32_t>{1}));

    // Closed before the file is read back, so that what was logged is in it.
    CloseLog();
    const std::string log = test::ReadFile(logFile);
    // The file read directly appears under the name it was asked for, without an extension, and
    // the directive is quoted as spelled in the file.
    EXPECT_NE(log.find("KXLOG: data file Self: \"#include SELF.ini\" skipped: the file is already being read"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("data file B.INI: \"#include A.INI\" skipped: the file is already being read"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("skipped: includes nest more than 16 deep"), std::string::npos) << log;
}

// ---- Writing ----

class WrittenFile {
public:
    explicit WrittenFile(const fs::path& root, const char* name) {
        // EXPECT rather than ASSERT, because the fatal form returns from the function and cannot
        // be used in a constructor.
        EXPECT_EQ(writer.CreateUnder(root, name, "", ".INI"), kResultOk);
    }
    // The end of the file has to be written before closing, and the file is read back only after
    // that. Call it once, when the sections are complete.
    std::string Finish(const fs::path& file) {
        writer.WriteFileEnd();
        EXPECT_TRUE(writer.Close());
        return test::ReadFile(file);
    }
    // The SectionFile that writes holds a plain pointer to this, so it may not be used after this
    // object is gone.
    TextWriter writer;
};

TEST_F(SectionFileTest, AKeyedRecordWrittenAndReadBackIsIdentical) {
    ScopedTable table(kSectionOptions, kSettingsTable);
    // Values chosen at the edges of their types: 200 needs an unsigned byte, 65000 an unsigned
    // 16-bit number, and the flags use the highest and the lowest bit. The title contains quotes,
    // a line break, a comment mark and a section mark, each of which could break a line when read
    // back.
    Settings source{-5, 0xDEADBEEF, 0.25f, StrDup("Red \"Army\", North\r\nEast // x &&UNITS"), StrRef(), StrDup(""),
                    200, -300, 65000, 0x80000001, {1, -2, 3}, 2024, 3, 9};
    auto write = [&](const char* name, Settings& record) {
        WrittenFile out(root_.path(), name);
        SectionFile file;
        file.writer = &out.writer;
        file.section = kSectionOptions;
        file.record = &record;
        file.WriteSection();
        return out.Finish(root_.path() / (std::string(name) + ".INI"));
    };
    const std::string written = write("Options", source);
    // Inner double quotes become single ones, and carriage return and line feed become one space
    // each, hence the two spaces after North. A null string writes nothing between the separators,
    // an empty one writes a pair of quotes. The sv suffix keeps the zero byte at the end in the
    // comparison.
    EXPECT_EQ(written,
              "&&OPTIONS\t0, \r\n"
              "count:\t-5, \r\n"
              "mask:\t0xDEADBEEF, \r\n"
              "scale:\t0.250000, \r\n"
              "title:\t\"Red 'Army', North  East // x &&UNITS\", \r\n"
              "missing:\t, \r\n"
              "blank:\t\"\", \r\n"
              "level:\t200, \r\n"
              "offset:\t-300, \r\n"
              "port:\t65000, \r\n"
              "alpha:\t1, \r\n"
              "omega:\t1, \r\n"
              "limits:\t1, -2, 3, \r\n"
              "startymd:\t2024, 3, 9, \r\n"
              "\r\n\0"sv);

    Settings copy{};
    ScopedHandler handler(kSectionOptions, [&](SectionFile& file, RecordPhase phase) {
        if (phase == RecordPhase::kRecordBegin) file.record = &copy;
        return kResultOk;
    });
    // This constructor takes a folder and an extension, and so finds the file directly in the root
    // where WrittenFile put it, not under INI.
    SectionFile read(root_.path(), "Options", "", ".INI", kSectionOptions, 0);
    EXPECT_EQ(copy.count, source.count);
    EXPECT_EQ(copy.mask, source.mask);
    EXPECT_EQ(copy.scale, source.scale);
    // The replaced quotes and line break do not come back, so the title is compared with its
    // written form and not with the source.
    EXPECT_STREQ(StrGet(copy.title), "Red 'Army', North  East // x &&UNITS");
    EXPECT_FALSE(copy.missing);
    ASSERT_TRUE(copy.blank);
    EXPECT_STREQ(StrGet(copy.blank), "");
    EXPECT_EQ(copy.level, source.level);
    EXPECT_EQ(copy.offset, source.offset);
    EXPECT_EQ(copy.port, source.port);
    EXPECT_EQ(copy.flags, source.flags);
    EXPECT_EQ(copy.limits[1], -2);
    EXPECT_EQ(copy.day, 9);
    // Writing the copy gives the same bytes: what the first write changed in the title is not
    // changed again.
    EXPECT_EQ(write("Again", copy), written);
    FreeStrings(source);
    FreeStrings(copy);
}

TEST_F(SectionFileTest, AHapObjectIsWrittenWithTheKeysOfItsType) {
    ScopedTable table(kSectionHapob, kGuiTable);
    std::vector<std::uint32_t> asked;
    // The writer captures asked by reference and has to be taken out again before this test
    // returns; the previous one is put back once the file is finished.
    const ObjectNameWriter previous = SetObjectNameWriter(
        kSectionHapob, [&](const SectionFile&, const FieldDescriptor&, const void* field) -> std::optional<std::string> {
            std::uint32_t owner;
            // The writer gets only an untyped pointer to the field, so the four bytes are copied
            // out instead of being read through a cast.
            std::memcpy(&owner, field, sizeof owner);
            asked.push_back(owner);
            // No name leads to an empty value, as for a null string; the key itself is still
            // written.
            if (owner == 0) return std::nullopt;
            return "Screen \"A\"";
        });
    // Both objects have both style arrays filled, so the output depends on the type alone: type 17
    // writes neither, and type 21 writes 3 and 4 from the slider array.
    GuiObject edit{17, StrDup("Box"), StrDup("Hi"), 0x10, {1, 2}, {3, 4}, 42};
    GuiObject slider{21, StrRef(), StrRef(), 0, {1, 2}, {3, 4}, 0};
    std::string written;
    {
        WrittenFile out(root_.path(), "Layout");
        SectionFile file;
        file.writer = &out.writer;
        file.section = kSectionHapob;
        for (GuiObject* o : {&edit, &slider}) {
            // The number goes into the header and also decides which keys are written, so it must
            // match the type of the record set beside it.
            file.recordNumber = o->type;
            file.record = o;
            file.WriteSection();
        }
        written = out.Finish(root_.path() / "Layout.INI");
    }
    SetObjectNameWriter(kSectionHapob, previous);
    EXPECT_EQ(written,
              "&&HAPOB\t17, \r\n"
              "obName\t\"Box\", \r\n"
              "hapname\t\"Screen 'A'\", \r\n"
              "teText\t\"Hi\", \r\n"
              "teEditFlags\t0x10, \r\n"
              "&&HAPOB\t21, \r\n"
              "obName\t, \r\n"
              "hapname\t, \r\n"
              "bitmapstyles\t3, 4, \r\n"
              "\r\n\0"sv);
    // The name writer is asked for an owner of 0 too, so it has to cope with that value itself.
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{42, 0}));
    StrFree(edit.name);
    StrFree(edit.text);
}

TEST_F(SectionFileTest, UnitSectionsWriteTheirUnitsWithTheHexNames) {
    // Gives the five columns of the expected lines: class id, x and y, the hex name and the unit's
    // name. The hex name column is bound to the class reference field but is not printed from its
    // value.
    const FieldDescriptor unitTable[] = {
        Column(FieldType::UInt16, 12),
        Column(FieldType::Int16, 56, 2),
        Column(FieldType::String, kUnitClassReferenceOffset, 0, kMaskObjectName),
        Column(FieldType::String, 16),
        kEndOfTable,
    };
    ScopedTable oob(kSectionOob, unitTable);
    ScopedTable oof(kSectionOof, unitTable);
    // With no name writer registered for either section, the hex names in the output come from the
    // section writer itself.
    const ObjectNameWriter oobNames = SetObjectNameWriter(kSectionOob, nullptr);
    const ObjectNameWriter oofNames = SetObjectNameWriter(kSectionOof, nullptr);

    auto world = std::make_unique<World>();
    // Sets the world for the duration of the test. It is declared after the world, so it is
    // destroyed first and the current world is cleared before the object is freed.
    struct CurrentWorld {
        explicit CurrentWorld(World* w) { SetCurrentWorld(w); }
        ~CurrentWorld() { SetCurrentWorld(nullptr); }
    } current(world.get());
    world->mapHeader.width = 4;
    world->mapHeader.height = 3;
    world->mapHeader.hexCount = 12;
    // The zeroed hexes start with name number 0; only the two set below get a name.
    world->hexes = static_cast<Hex*>(std::calloc(12, sizeof(Hex)));
    world->hexNameOffsets = static_cast<std::uint32_t*>(std::calloc(kHexNameOffsets, sizeof(std::uint32_t)));
    // Byte 0 is a lone zero. The first name fills bytes 1 to 11 and ends with a zero at 12, so the
    // second starts at 13, which are the two offsets set below. The 60 letters make the second
    // name long enough to be cut.
    const std::string pool = "\0Port \"Anna\"\0"s + std::string(60, 'L') + '\0';
    world->hexNamePool = static_cast<char*>(std::calloc(pool.size(), 1));
    std::memcpy(world->hexNamePool, pool.data(), pool.size());
    world->simulation.hexNameCount = 3;
    world->simulation.hexNameCapacity = static_cast<std::int32_t>(pool.size());
    world->hexNameOffsets[1] = 1;
    world->hexNameOffsets[2] = 13;
    // Hexes are stored row by row, so the index is y * width + x: here 1 * 4 + 1 = 5, and for the
    // next one 2 * 4 + 3 = 11.
    world->hexes[1 * 4 + 1].customName = 1;  // (1, 1)
    world->hexes[2 * 4 + 3].customName = 2;  // (3, 2)

    auto addUnit = [&](std::uint16_t classId, std::int16_t x, std::int16_t y, std::uint32_t flags, const char* name) {
        Unit* unit = NewRecord<Unit>();
        unit->classId = classId;
        unit->x = x;
        unit->y = y;
        unit->unitFlags = flags;
        // A recognisable number in the field behind the hex name column, which shows afterwards
        // that writing has left it unchanged.
        unit->unitClass = 777;
        if (name) unit->name = StrDup(name);
        world->units.PushBack(unit);
        return unit;
    };
    const Unit* army = addUnit(21005, 5, 1, 0, "1st \"Guards\"");  // x wraps to 1
    addUnit(20100, -1, 2, kUnitFacility, nullptr);                  // x wraps to 3
    // This unit and the next two must appear in neither section: one is destroyed, one has class
    // id 0 and one is unregistered.
    addUnit(20200, 0, 0, kUnitDestroyed, "gone");
    addUnit(0, 0, 0, 0, "no class");
    addUnit(20300, 0, 0, kUnitUnregistered, "hidden");
    addUnit(20400, 2, 9, 0, nullptr);                               // off the map: no hex name

    // Measured after the units and their names exist, so a difference later could only come from
    // the writing.
    const std::size_t heapBefore = RecordHeapBytesInUse();
    std::string written;
    {
        WrittenFile out(root_.path(), "Units");
        SectionFile file;
        file.writer = &out.writer;
        file.recordNumber = 1203;
        // The facility flag divides the units: those without it go to OOB, those with it to OOF.
        // Both headers carry the same record number.
        for (int section : {kSectionOob, kSectionOof}) {
            file.section = section;
            file.WriteSection();
        }
        file.section = kSectionUnits;  // not a unit section: its header only
        file.WriteSection();
        written = out.Finish(root_.path() / "Units.INI");
    }
    // The coordinates are printed as stored, 5 and -1, although the hex names come from the
    // wrapped positions. The long name is cut to 47 characters. A missing hex name or unit name
    // leaves its place empty, so the columns still line up.
    EXPECT_EQ(written,
              "&&OOB\t1203, \r\n"
              "21005, 5, 1, \"Port 'Anna'\", \"1st 'Guards'\", \r\n"
              "20400, 2, 9, , , \r\n"
              "&&OOF\t1203, \r\n"
              "20100, -1, 2, \"" + std::string(47, 'L') + "\", , \r\n"
              "&&UNITS\t1203, \r\n"
              "\r\n\0"s);
    EXPECT_EQ(army->unitClass, 777u);
    // The quotes were replaced in the output only; the unit keeps its own text.
    EXPECT_STREQ(StrGet(army->name), "1st \"Guards\"");
    EXPECT_EQ(RecordHeapBytesInUse(), heapBefore);
    // Put back by hand, as these two have no scoped object.
    SetObjectNameWriter(kSectionOob, oobNames);
    SetObjectNameWriter(kSectionOof, oofNames);
}

}  // namespace
}  // namespace vt
