#include <gtest/gtest.h>

#include <string>

#include "units/oob_row.h"
#include "units/unit.h"
#include "world/record_heap.h"

namespace vt {
namespace {

class OobRowTest : public ::testing::Test {
protected:
    void SetUp() override { unit = NewRecord<Unit>(); }
    void TearDown() override { DeleteRecord(unit); }

    void Read(std::string_view line, OobSection section = OobSection::kOob) {
        ReadOobRow(line, section, *unit, hexName);
    }

    Unit* unit = nullptr;
    std::string hexName;
};

TEST_F(OobRowTest, FacilityRowReadsIntoItsFields) {
    Read("21005, 12, -7, \"Port Anna\", 2.5, 1, 3, \"Dock, North\", 6, 0.8, 1.25, 4, 0.5, 1.0, "
         "120.0, 3.14159, 1, 2, 3, 250\r\n",
         OobSection::kOof);
    EXPECT_EQ(unit->classId, 21005);
    EXPECT_EQ(unit->x, 12);
    EXPECT_EQ(unit->y, -7);
    EXPECT_EQ(hexName, "Port Anna");
    EXPECT_EQ(unit->storedGarrison, 2.5f);
    EXPECT_EQ(unit->pendingOrderChanges, 1);
    EXPECT_EQ(unit->ordinal, 3);
    EXPECT_STREQ(StrGet(unit->name), "Dock, North");
    EXPECT_EQ(unit->facilitySlot, 6);
    EXPECT_EQ(unit->fortification, 0);
    EXPECT_EQ(unit->quality, 0.8f);
    EXPECT_EQ(unit->equipment, 1.25f);
    EXPECT_EQ(unit->trainingDaysLeft, 4);
    EXPECT_EQ(unit->strength, 0.5f);
    EXPECT_EQ(unit->targetSize, 1.0f);
    EXPECT_EQ(unit->remainingCost, 120.0f);
    EXPECT_EQ(unit->facing, 3.14159f);
    EXPECT_EQ(unit->facilityBytes[0], 1);
    EXPECT_EQ(unit->facilityBytes[3], 250);
}

TEST_F(OobRowTest, UnitRowPutsColumnSevenIntoFortificationAndHasNoFacilityBytes) {
    Read("1204, 3, 4, , 0, 0, 0, , 35, 1, 1, 0, 1, 1, 0, 0, 9, 9, 9, 9");
    EXPECT_EQ(unit->fortification, 35);
    EXPECT_EQ(unit->facilitySlot, 0);
    EXPECT_EQ(unit->facilityBytes[0], 0);
    EXPECT_TRUE(hexName.empty());
    EXPECT_FALSE(unit->name);
}

TEST_F(OobRowTest, ShortRowClearsTheColumnsItDoesNotHold) {
    unit->name = StrDup("old name");
    unit->strength = 3.0f;
    unit->facing = 1.0f;
    unit->unitId = 0x800001;  // not a row column: kept
    Read("1101, 5, 6 // the rest is a comment, 9, 9");
    EXPECT_EQ(unit->classId, 1101);
    EXPECT_EQ(unit->y, 6);
    EXPECT_FALSE(unit->name);
    EXPECT_EQ(unit->strength, 0.0f);
    EXPECT_EQ(unit->facing, 0.0f);
    EXPECT_EQ(unit->unitId, 0x800001u);
}

TEST_F(OobRowTest, FieldRules) {
    struct Case {
        const char* line;
        std::uint16_t classId;
        std::int16_t x;
        const char* name;  // null: no name
        std::uint8_t byte7;
        float strength;
    };
    const Case cases[] = {
        // Class ids take a base prefix; signed columns are decimal only.
        {"0x10, 0x10, 0, , 0, 0, 0, , 0, 0, 0, 0, 0", 16, 0, nullptr, 0, 0.0f},
        {"010, -3, 0, , 0, 0, 0, , 0, 0, 0, 0, 0", 8, -3, nullptr, 0, 0.0f},
        // Values are cut to their width.
        {"70000, 40000, 0, , 0, 0, 0, , 300, 0, 0, 0, 0", 70000 & 0xFFFF, -25536, nullptr, 44, 0.0f},
        // An unquoted name keeps its inner blanks; ';' makes an empty field.
        {"7, 1, 2, ;, 0, 0, 0, Red Army , 1, 0, 0, 0, 2.5", 7, 1, "Red Army ", 1, 2.5f},
        {"7, 1, 2, , 0, 0, 0, Red Army // note", 7, 1, "Red Army", 0, 0.0f},
        {"7, 1, 2, , 0, 0, 0, \"\", 0, 0, 0, 0, 1e1", 7, 1, "", 0, 10.0f},
        // Words are no numbers: nothing but plain decimal notation reaches a float.
        {"7, 1, 2, , 0, 0, 0, , 0, 0, 0, 0, nan", 7, 1, nullptr, 0, 0.0f},
        {"7, 1, 2, , 0, 0, 0, , 0, 0, 0, 0, 0x1p3", 7, 1, nullptr, 0, 0.0f},
        {"7, 1, 2, , 0, 0, 0, , 0, 0, 0, 0, -.5", 7, 1, nullptr, 0, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Read(c.line);
        EXPECT_EQ(unit->classId, c.classId);
        EXPECT_EQ(unit->x, c.x);
        if (c.name) EXPECT_STREQ(StrGet(unit->name), c.name);
        else EXPECT_FALSE(unit->name);
        EXPECT_EQ(unit->fortification, c.byte7);
        EXPECT_EQ(unit->strength, c.strength);
    }
}

TEST_F(OobRowTest, WrittenRowHasTheFileFormat) {
    unit->classId = 20301;
    unit->x = 14;
    unit->y = 9;
    unit->ordinal = 2;
    unit->name = StrDup("1st Fleet");
    unit->fortification = 7;
    unit->quality = 0.8f;
    unit->strength = 1.0f;
    EXPECT_EQ(WriteOobRow(*unit, OobSection::kOob, ""),
              "20301, 14, 9, , 0.000000, 0, 2, \"1st Fleet\", 7, 0.800000, 0.000000, 0, "
              "1.000000, 0.000000, 0.000000, 0.000000, ");
}

TEST_F(OobRowTest, RowsSurviveWritingAndReadingBack) {
    for (OobSection section : {OobSection::kOob, OobSection::kOof}) {
        unit->classId = 352;
        unit->x = -1;
        unit->y = 200;
        unit->storedGarrison = 4.5f;
        unit->pendingOrderChanges = 1;
        unit->ordinal = 65535;
        StrSet(unit->name, "Camp \"Alpha\"\r\nsecond line");
        unit->facilitySlot = 6;
        unit->fortification = 90;
        unit->quality = 0.9f;
        unit->equipment = 1.5f;
        unit->trainingDaysLeft = 12;
        unit->strength = 0.25f;
        unit->targetSize = 2.0f;
        unit->remainingCost = 33.5f;
        unit->facing = 1.5f;
        for (std::uint8_t& b : unit->facilityBytes) b = 0xC8;
        const std::string hexNameLong(60, 'h');
        const std::string row = WriteOobRow(*unit, section, hexNameLong);

        Unit* back = NewRecord<Unit>();
        std::string readHexName;
        ReadOobRow(row + "\r\n", section, *back, readHexName);
        EXPECT_EQ(readHexName, std::string(kMaxOobHexName, 'h'));
        // A quote or line break cannot travel inside a quoted value.
        EXPECT_STREQ(StrGet(back->name), "Camp 'Alpha'  second line");
        EXPECT_EQ(WriteOobRow(*back, section, readHexName), WriteOobRow(*unit, section, readHexName));
        const bool oof = section == OobSection::kOof;
        EXPECT_EQ(back->facilitySlot, oof ? 6 : 0);
        EXPECT_EQ(back->fortification, oof ? 0 : 90);
        EXPECT_EQ(back->facilityBytes[2], oof ? 0xC8 : 0);
        DeleteRecord(back);
    }
}

TEST_F(OobRowTest, ReadingReplacesTheNameWithoutLeakingIt) {
    const std::size_t before = RecordHeapBytesInUse();
    Read("7, 1, 1, , 0, 0, 0, \"first\"");
    Read("7, 1, 1, , 0, 0, 0, \"second\"");
    EXPECT_STREQ(StrGet(unit->name), "second");
    StrFree(unit->name);
    EXPECT_EQ(RecordHeapBytesInUse(), before);
}

TEST(OobOwner, SectionNumberGivesOwnerByteAndHundreds) {
    struct Case {
        std::int32_t number;
        std::uint8_t owner;
        std::uint8_t hundreds;
    };
    Unit* unit = NewRecord<Unit>();
    for (Case c : {Case{1203, 3, 12}, Case{0, 0, 0}, Case{12899, 99, 128}, Case{99999, 99, 128},
                   Case{-5, 0, 0}}) {
        SetOobOwner(*unit, c.number);
        EXPECT_EQ(unit->ownerSlot, c.owner) << c.number;
        EXPECT_EQ(unit->ownerHundreds, c.hundreds) << c.number;
    }
    DeleteRecord(unit);
}

TEST(OobColumns, TablesDescribeFifteenAndSixteenColumns) {
    EXPECT_EQ(OobColumns(OobSection::kOob).size(), 15u);
    EXPECT_EQ(OobColumns(OobSection::kOof).size(), 16u);
    EXPECT_EQ(OobColumns(OobSection::kOob)[7].unitOffset, 142);
    EXPECT_EQ(OobColumns(OobSection::kOof)[7].unitOffset, 88);
}

}  // namespace
}  // namespace vt
