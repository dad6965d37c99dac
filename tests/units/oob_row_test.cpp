/*
 * Checks how a section number is split into a unit's owner slot and hundreds byte, and how many
 * columns each of the two section tables holds.
 */
#include <gtest/gtest.h>

#include "units/oob_row.h"
#include "units/unit.h"
#include "world/record_heap.h"

namespace vt {
namespace {

TEST(OobOwner, SectionNumberGivesOwnerByteAndHundreds) {
    struct Case {
        std::int32_t number;
        std::uint8_t owner;
        std::uint8_t hundreds;
    };
    Unit* unit = NewRecord<Unit>();
    // 1203 splits into slot 3 and hundreds 12. Numbers past 12899 give the same bytes as 12899,
    // and negative ones the same as 0.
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
