// The rows in which scenario files (section OOB: units) and a map's facility list (section OOF:
// facilities) give units. The section reader reads and writes them through the data schema and
// the OOB/OOF record handler (world/record_handlers_units.cpp); this file keeps the rules of the
// rows that belong to the unit record.
#pragma once

#include <cstdint>
#include <span>

namespace vt {

struct Unit;

enum class OobSection : std::uint8_t { kOob, kOof };

// Value types of the columns, numbered as the data schema numbers its field types.
enum class OobFieldType : std::uint8_t { kFloat = 3, kString = 4, kByte = 5, kInt16 = 6, kUInt16 = 7 };

struct OobColumn {
    OobFieldType type;
    std::uint8_t count;         // values in a row
    std::uint16_t unitOffset;   // where they live in the unit record, or kHexNameColumn
};

// The hex-name column: carried in the unit's class word while the row is read.
inline constexpr std::uint16_t kHexNameColumn = 0xFFFF;

// The columns of a section's rows as the unit record lays them out (OOB 15, OOF 16: the
// facility's four bytes last), for checking the schema's tables against the record.
std::span<const OobColumn> OobColumns(OobSection section);

// The owner that a section's number gives its rows' units: the number is a region id, kept as
// its last two digits (the owner byte) and its hundreds (the byte after it) until the load ends.
// Numbers outside 0..12899 are held to that range.
void SetOobOwner(Unit& unit, std::int32_t sectionNumber);

}  // namespace vt
