#include "units/oob_row.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "units/unit.h"

namespace vt {

namespace {

// Offsets in the unit record; unit.h checks every one of them.
constexpr OobColumn kOobColumns[] = {
    {OobFieldType::kUInt16, 1, 12},          // class id
    {OobFieldType::kInt16, 2, 56},           // x, y
    {OobFieldType::kString, 1, kHexNameColumn},
    {OobFieldType::kFloat, 1, 148},          // stored garrison
    {OobFieldType::kInt16, 1, 200},          // the load value (kept in the order-change count)
    {OobFieldType::kUInt16, 1, 442},         // ordinal
    {OobFieldType::kString, 1, 16},          // custom name
    {OobFieldType::kByte, 1, 142},           // OOB: fortification
    {OobFieldType::kFloat, 1, 128},          // quality
    {OobFieldType::kFloat, 1, 132},          // equipment
    {OobFieldType::kByte, 1, 140},           // training days left
    {OobFieldType::kFloat, 1, 116},          // strength
    {OobFieldType::kFloat, 1, 120},          // target size
    {OobFieldType::kFloat, 1, 124},          // remaining cost
    {OobFieldType::kFloat, 1, 64},           // facing
};

constexpr OobColumn kOofColumns[] = {
    {OobFieldType::kUInt16, 1, 12},
    {OobFieldType::kInt16, 2, 56},
    {OobFieldType::kString, 1, kHexNameColumn},
    {OobFieldType::kFloat, 1, 148},
    {OobFieldType::kInt16, 1, 200},
    {OobFieldType::kUInt16, 1, 442},
    {OobFieldType::kString, 1, 16},
    {OobFieldType::kByte, 1, 88},            // OOF: facility slot
    {OobFieldType::kFloat, 1, 128},
    {OobFieldType::kFloat, 1, 132},
    {OobFieldType::kByte, 1, 140},
    {OobFieldType::kFloat, 1, 116},
    {OobFieldType::kFloat, 1, 120},
    {OobFieldType::kFloat, 1, 124},
    {OobFieldType::kFloat, 1, 64},
    {OobFieldType::kByte, 4, 32},            // the facility's four bytes
};

std::size_t ElementSize(OobFieldType type) {
    switch (type) {
        case OobFieldType::kByte: return 1;
        case OobFieldType::kInt16:
        case OobFieldType::kUInt16: return 2;
        default: return 4;
    }
}

// The fields of one line under the data files' strict rules: a field ends at a comma or the line
// end; ';' and ',' at a field's start make it empty; a quote runs to the next quote; a field that
// begins at a line end or a '/' ends the line (every later column reads empty).
class RowFields {
public:
    explicit RowFields(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t')) ++p_;
    }

    std::int32_t ReadInt() {
        if (AtStop()) return 0;
        std::int32_t value = AtEmptyField() ? 0 : ParseDecimal();
        SkipField();
        return value;
    }

    std::uint32_t ReadUnsigned() {
        if (AtStop()) return 0;
        std::uint32_t value = AtEmptyField() ? 0 : ParseWithBase();
        SkipField();
        return value;
    }

    float ReadFloat() {
        if (AtStop()) return 0.0f;
        float value = AtEmptyField() ? 0.0f : ParseFloat();
        SkipField();
        return value;
    }

    // False for a null value (no field, or an empty one); `out` holds the text otherwise.
    bool ReadString(std::string& out) {
        out.clear();
        if (AtStop()) return false;
        if (AtEmptyField()) {
            SkipField();
            return false;
        }
        if (*p_ == '"') {
            const char* start = p_ + 1;
            const char* q = start;
            while (q < end_ && *q != '"' && !IsLineEnd(*q)) ++q;
            out.assign(start, q);
        } else {
            const char* q = p_;
            while (q < end_ && *q != ',' && !IsLineEnd(*q) && !IsComment(q)) ++q;
            const bool endsLine = q == end_ || IsLineEnd(*q) || *q == '/';
            const char* last = q;
            if (endsLine)
                while (last > p_ && (last[-1] == ' ' || last[-1] == '\t')) --last;
            out.assign(p_, last);
        }
        SkipField();
        return true;
    }

private:
    static bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == '\0'; }
    bool IsComment(const char* q) const { return q + 1 < end_ && q[0] == '/' && q[1] == '/'; }
    bool AtStop() const { return p_ >= end_ || IsLineEnd(*p_) || *p_ == '/'; }
    bool AtEmptyField() const { return *p_ == ',' || *p_ == ';'; }

    void SkipField() {
        while (p_ < end_ && *p_ != ',' && !IsLineEnd(*p_) && !IsComment(p_)) {
            if (*p_ == '"') {
                ++p_;
                while (p_ < end_ && *p_ != '"' && !IsLineEnd(*p_)) ++p_;
                if (p_ < end_ && *p_ == '"') ++p_;
            } else {
                ++p_;
            }
        }
        if (p_ < end_ && (*p_ == ',' || *p_ == ';')) ++p_;
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '=')) ++p_;
    }

    // Decimal with an optional sign, up to the first non-digit; held to the 32-bit range.
    std::int32_t ParseDecimal() const {
        const char* q = p_;
        bool negative = false;
        if (q < end_ && (*q == '-' || *q == '+')) negative = *q++ == '-';
        std::int64_t value = 0;
        while (q < end_ && *q >= '0' && *q <= '9') {
            value = std::min<std::int64_t>(value * 10 + (*q - '0'), std::int64_t(1) << 32);
            ++q;
        }
        if (negative) value = -value;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    }

    // 0x… hexadecimal, 0… octal, otherwise decimal; an optional sign as the C library allows it.
    std::uint32_t ParseWithBase() const {
        const char* q = p_;
        bool negative = false;
        if (q < end_ && (*q == '-' || *q == '+')) negative = *q++ == '-';
        unsigned base = 10;
        if (q < end_ && *q == '0') {
            base = 8;
            if (q + 2 < end_ && (q[1] == 'x' || q[1] == 'X') &&
                std::isxdigit(static_cast<unsigned char>(q[2]))) {
                base = 16;
                q += 2;
            }
        }
        std::uint64_t value = 0;
        for (; q < end_; ++q) {
            unsigned digit;
            if (*q >= '0' && *q <= '9') digit = unsigned(*q - '0');
            else if (*q >= 'a' && *q <= 'f') digit = unsigned(*q - 'a' + 10);
            else if (*q >= 'A' && *q <= 'F') digit = unsigned(*q - 'A' + 10);
            else break;
            if (digit >= base) break;
            value = std::min<std::uint64_t>(value * base + digit, 0xFFFFFFFFull);
        }
        const std::uint32_t result = static_cast<std::uint32_t>(value);
        return negative ? 0u - result : result;
    }

    // Plain decimal notation only ([sign] digits [. digits] [e [sign] digits]): words such as
    // "nan" or "inf" and hexadecimal floats read as 0, so no file can put them into a unit.
    float ParseFloat() const {
        const char* q = p_;
        std::string text;
        auto take = [&](auto accept) {
            while (q < end_ && accept(*q)) text.push_back(*q++);
        };
        auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        if (q < end_ && (*q == '-' || *q == '+')) text.push_back(*q++);
        const std::size_t digitsFrom = text.size();
        take(isDigit);
        bool digits = text.size() > digitsFrom;
        if (q < end_ && *q == '.') {
            text.push_back(*q++);
            const std::size_t before = text.size();
            take(isDigit);
            digits = digits || text.size() > before;
        }
        if (!digits) return 0.0f;
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            if (e < end_ && (*e == '-' || *e == '+')) ++e;
            if (e < end_ && isDigit(*e)) {
                text.append(q, e);
                q = e;
                take(isDigit);
            }
        }
        return std::strtof(text.c_str(), nullptr);
    }

    const char* p_;
    const char* end_;
};

unsigned char* UnitBytes(Unit& unit) { return reinterpret_cast<unsigned char*>(&unit); }
const unsigned char* UnitBytes(const Unit& unit) { return reinterpret_cast<const unsigned char*>(&unit); }

template <class T>
void Store(Unit& unit, std::size_t offset, T value) {
    std::memcpy(UnitBytes(unit) + offset, &value, sizeof value);
}

template <class T>
T Load(const Unit& unit, std::size_t offset) {
    T value;
    std::memcpy(&value, UnitBytes(unit) + offset, sizeof value);
    return value;
}

void ReadStringColumn(RowFields& fields, Unit& unit, std::size_t offset, std::string& hexName) {
    std::string text;
    const bool present = fields.ReadString(text);
    if (offset == kHexNameColumn) {
        hexName = text;
        return;
    }
    // Reading replaces the text the record held.
    StrRef held = Load<StrRef>(unit, offset);
    StrFree(held);
    if (present) held = StrDupN(text.c_str(), text.size());
    Store(unit, offset, held);
}

void ReadValue(RowFields& fields, const OobColumn& column, std::size_t offset, Unit& unit) {
    switch (column.type) {
        case OobFieldType::kByte:
            Store(unit, offset, static_cast<std::uint8_t>(fields.ReadInt()));
            break;
        case OobFieldType::kInt16:
            Store(unit, offset, static_cast<std::int16_t>(static_cast<std::uint16_t>(fields.ReadInt())));
            break;
        case OobFieldType::kUInt16:
            Store(unit, offset, static_cast<std::uint16_t>(fields.ReadUnsigned()));
            break;
        case OobFieldType::kFloat:
            Store(unit, offset, fields.ReadFloat());
            break;
        case OobFieldType::kString:
            break;  // handled by ReadStringColumn
    }
}

void AppendQuoted(std::string& row, std::string_view text) {
    row.push_back('"');
    for (char c : text) {
        if (c == '"') c = '\'';
        else if (c == '\r' || c == '\n') c = ' ';
        row.push_back(c);
    }
    row += "\", ";
}

void AppendFormatted(std::string& row, const char* format, auto value) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    if (n > 0) row.append(buffer, std::min<std::size_t>(std::size_t(n), sizeof buffer - 1));
}

void WriteValue(std::string& row, const OobColumn& column, std::size_t offset, const Unit& unit) {
    switch (column.type) {
        case OobFieldType::kByte:
            AppendFormatted(row, "%d, ", int(Load<std::uint8_t>(unit, offset)));
            break;
        case OobFieldType::kInt16:
            AppendFormatted(row, "%d, ", int(Load<std::int16_t>(unit, offset)));
            break;
        case OobFieldType::kUInt16:
            AppendFormatted(row, "%u, ", unsigned(Load<std::uint16_t>(unit, offset)));
            break;
        case OobFieldType::kFloat:
            AppendFormatted(row, "%f, ", double(Load<float>(unit, offset)));
            break;
        case OobFieldType::kString: {
            const StrRef text = Load<StrRef>(unit, offset);
            if (text) AppendQuoted(row, StrGet(text));
            else row += ", ";
            break;
        }
    }
}

}  // namespace

std::span<const OobColumn> OobColumns(OobSection section) {
    if (section == OobSection::kOof) return kOofColumns;
    return kOobColumns;
}

void ReadOobRow(std::string_view line, OobSection section, Unit& unit, std::string& hexName) {
    hexName.clear();
    RowFields fields(line);
    for (const OobColumn& column : OobColumns(section)) {
        if (column.type == OobFieldType::kString) {
            ReadStringColumn(fields, unit, column.unitOffset, hexName);
            continue;
        }
        for (std::size_t i = 0; i < column.count; ++i)
            ReadValue(fields, column, column.unitOffset + i * ElementSize(column.type), unit);
    }
}

std::string WriteOobRow(const Unit& unit, OobSection section, std::string_view hexName) {
    std::string row;
    for (const OobColumn& column : OobColumns(section)) {
        if (column.unitOffset == kHexNameColumn) {
            if (hexName.empty()) row += ", ";
            else AppendQuoted(row, hexName.substr(0, kMaxOobHexName));
            continue;
        }
        for (std::size_t i = 0; i < column.count; ++i)
            WriteValue(row, column, column.unitOffset + i * ElementSize(column.type), unit);
    }
    return row;
}

void SetOobOwner(Unit& unit, std::int32_t sectionNumber) {
    const std::int32_t id = std::clamp<std::int32_t>(sectionNumber, 0, 12899);
    unit.ownerSlot = static_cast<std::uint8_t>(id % 100);
    unit.ownerHundreds = static_cast<std::uint8_t>(id / 100);
}

}  // namespace vt
