// The row format in which scenario files (section OOB: units) and a map's facility list (section
// OOF: facilities) give units: one unit per line, values in a fixed column order, separated by
// commas. One table describes the columns; the row reader and the row writer both walk it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// The hex-name column: read into the caller's text, never into the unit record.
inline constexpr std::uint16_t kHexNameColumn = 0xFFFF;
// A hex name is written cut to this many characters.
inline constexpr std::size_t kMaxOobHexName = 47;

// The columns of a section's rows, in order (OOB 15, OOF 16: the facility's four bytes last).
std::span<const OobColumn> OobColumns(OobSection section);

// Reads one row (the text up to the first line end) into the unit, column by column. Values the
// line does not hold are stored as 0 (a null name), so a short row overwrites the rest of the
// record's row fields; values after the last column are ignored. The custom name replaces the
// one the unit held. The hex name column goes to `hexName` (empty when the row has none).
// Fields follow the data files' strict field rules: commas separate, a quoted value may hold
// commas, an empty field reads as 0 or null, "//" starts a comment.
void ReadOobRow(std::string_view line, OobSection section, Unit& unit, std::string& hexName);

// The row of a unit, every value followed by ", " (the caller ends the line). `hexName` is the
// custom name of the unit's hex, empty for none. A quote or line break inside a text would break
// the row when it is read back, so they are written as an apostrophe and a blank.
std::string WriteOobRow(const Unit& unit, OobSection section, std::string_view hexName);

// The owner that a section's number gives its rows' units: the number is a region id, kept as
// its last two digits (the owner byte) and its hundreds (the byte after it) until the load ends.
// Numbers outside 0..12899 are held to that range.
void SetOobOwner(Unit& unit, std::int32_t sectionNumber);

}  // namespace vt
