// The display formats as the player sees them: a code sheet with one text per format (the
// demo's own words) and the clock at three periods of the day, formatted here and drawn by the
// runner's --render; the picture stays in the build folder and a few of its pixels are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/text.h"
#include "platform/fp_mode.h"
#include "platform/png_image.h"
#include "screens/display/code_sheet.h"
#include "screens/lists/value_format.h"
#include "sim/command_machines.h"
#include "tools/map_pixels.h"
#include "world/data_schema.h"
#include "world/game_date.h"
#include "world/record_handlers.h"
#include "world/section_file.h"
#include "world/text_reader.h"

namespace vt::test {
namespace {

// One cell of the sheet: a text shown in a format, or the clock at a period.
struct FormatCase {
    std::string label;
    std::int32_t format = 0;
    std::int32_t intValue = kDisplayNoInt;
    float floatValue = kDisplayNoFloat;
    const char* text = nullptr;
    bool clearWhenEmpty = false;
    std::int32_t clockPeriod = -1;  // >= 0: the clock
    bool oddDay = false;
};

std::int32_t DayOf(int year, int month, int day) {
    GameDate date(0);
    date.year = std::int16_t(year);
    date.month = std::uint8_t(month);
    date.day = std::uint8_t(day);
    date.ComputeDayNumber();
    return std::int32_t(date.dayNumber);
}

std::vector<FormatCase> FormatCases() {
    const std::int32_t day = DayOf(2012, 9, 7);
    auto integer = [](std::string label, std::int32_t format, std::int32_t value) {
        FormatCase c{std::move(label), format};
        c.intValue = value;
        return c;
    };
    auto decimal = [](std::string label, std::int32_t format, float value) {
        FormatCase c{std::move(label), format};
        c.floatValue = value;
        return c;
    };
    auto clock = [](std::string label, std::int32_t period, bool oddDay) {
        FormatCase c{std::move(label)};
        c.clockPeriod = period;
        c.oddDay = oddDay;
        return c;
    };
    FormatCase text{"text under 12", 12};
    text.text = "Quessaly";
    FormatCase kept{"no value: kept", 12};
    FormatCase cleared{"no value: cleared", 12};
    cleared.clearWhenEmpty = true;
    return {
        integer("int 0: -1234567", 0, -1234567), integer("int 10: 42", 10, 42),
        integer("int 25: 1500", 25, 1500), integer("int 26: 3 days", 26, 3),
        integer("int 26: 800 days", 26, 800), integer("int 27: 21", 27, 21),
        integer("int 27: 112", 27, 112), integer("int 30", 30, day),
        integer("int 31", 31, day), integer("int 32", 32, day),
        integer("int 33", 33, day), integer("int 34: 120", 34, 120),
        integer("int 35: 2400", 35, 2400), integer("int 36", 36, day),
        decimal("float 10: 3.14159", 10, 3.14159f), decimal("float 11: 0.256", 11, 0.256f),
        decimal("float 12: 0.256", 12, 0.256f), decimal("float 14: 2.5", 14, 2.5f),
        decimal("float 20: 1234567", 20, 1234567.0f), decimal("float 21: 2500000", 21, 2500000.0f),
        decimal("float 22: 1234567", 22, 1234567.0f), decimal("float 23: 3500000", 23, 3500000.0f),
        decimal("float 25: 12.7", 25, 12.7f), decimal("float 26: 0.2", 26, 0.2f),
        decimal("float 28: 0", 28, 0.0f), decimal("float 28: 5000", 28, 5000.0f),
        decimal("float 29: 0", 29, 0.0f), decimal("float 29: 7500000", 29, 7500000.0f),
        decimal("float 34: 88.4", 34, 88.4f), decimal("float 35: 40", 35, 40.0f),
        decimal("float 7: 2.6", 7, 2.6f), text, kept, cleared,
        clock("clock, period 0", 0, false), clock("clock, period 6", 6, false),
        clock("clock, period 11, odd day", 11, true),
    };
}

struct Tally {
    int bright = 0;  // text or moon
    int gold = 0;    // the sun
};

Tally Count(const RgbaImage& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    Tally t;
    for (std::int32_t y = y0; y < y1; ++y)
        for (std::int32_t x = x0; x < x1; ++x) {
            const std::uint8_t* p = image.PixelAt(std::uint32_t(x), std::uint32_t(y));
            t.bright += p[0] > 200 && p[1] > 200 && p[2] > 190;
            t.gold += p[0] > 200 && p[1] > 150 && p[2] < 120;
        }
    return t;
}

TEST(FormatSheetTest, TheRunnerDrawsEveryFormatAndTheClockAtThreePeriods) {
    ScopedDataRoot root(VT_DATA_DIR);
    InitDataFiles();
    {
        const std::string folder = "Localize\\" + LanguageFolder() + "\\";
        SectionFile variables("Variables", folder.c_str(), ".INI", kSectionLocalize, 0);
    }
    Machine machine{1};
    machine.Use();
    ScopedGameFloatingPointMode gameMode;

    const std::vector<FormatCase> formats = FormatCases();
    std::vector<SheetCase> cells;
    for (const FormatCase& f : formats) {
        ObjectFields fields;
        fields.type = f.clockPeriod >= 0 ? kHapTypeBitmap : kHapTypeString;
        fields.datafmt = f.format;
        cells.push_back({f.label, fields});
    }
    std::unique_ptr<HapScreen> sheet = BuildCodeSheet(cells);
    std::vector<Rect> at;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const FormatCase& f = formats[i];
        HapObject* o = sheet->root->FindByName(("CASE" + std::to_string(i)).c_str(), -1);
        ASSERT_NE(o, nullptr);
        if (f.clockPeriod >= 0) {
            // The clocks stand in the last row, so that the picture's height stays on the sheet.
            ASSERT_GE(i + std::size_t(kSheetColumns), formats.size());
            o->obRect.x1 = o->obRect.x0 + 32;
            o->obRect.y1 = o->obRect.y0 + 32;
            o->obStyle = 40;  // the demo's picture style: drawn as it is
            o->bitmap.bitmapstyles[0] = 101;
            machine.simulation().flags = f.oddDay ? std::uint32_t(kSimDayParity) : 0u;
            ShowTimeOfDay(o, f.clockPeriod);
        } else {
            static_cast<OBSTRING*>(o)->ResizeTextBuffer(31);
            ShowValueByDatafmt(o, f.intValue, f.floatValue, f.text, f.clearWhenEmpty);
        }
        at.push_back(o->obRect);
    }
    sheet->root->obRect.y1 += 16;
    SheetDataFolder data(VT_DATA_DIR, *sheet);
    delete sheet->root;
    sheet->root = nullptr;
    ASSERT_TRUE(data.Written());

    RgbaImage image;
    ASSERT_TRUE(data.Render("format_sheet.png", image));
    ASSERT_GE(image.width, 1000u);
    ASSERT_GE(image.height, std::uint32_t(at.back().y1));

    for (std::size_t i = 0; i < formats.size(); ++i) {
        const FormatCase& f = formats[i];
        const Rect& r = at[i];
        SCOPED_TRACE(f.label);
        if (f.clockPeriod >= 0) continue;
        const Tally t = Count(image, r.x0, r.y0, r.x1, r.y1);
        if (f.clearWhenEmpty) {
            EXPECT_EQ(t.bright, 0) << "an emptied text";
        } else {
            EXPECT_GT(t.bright, 2) << "a text";
        }
    }
    // The clocks: the moon at the bottom at midnight, the sun at the top at noon, and on an odd
    // day the one-day picture's frame 1 mirrored: the moon low on the right at ten at night.
    const Rect& midnight = at[at.size() - 3];
    const Rect& noon = at[at.size() - 2];
    const Rect& late = at[at.size() - 1];
    const std::int32_t cx = 16, cy = 16;
    EXPECT_EQ(Count(image, midnight.x0, midnight.y0, midnight.x1, midnight.y1).gold, 0);
    EXPECT_GT(Count(image, midnight.x0 + cx - 6, midnight.y0 + cy + 4, midnight.x0 + cx + 6, midnight.y1).bright, 3);
    EXPECT_GT(Count(image, noon.x0, noon.y0, noon.x1, noon.y0 + cy).gold, 10);
    EXPECT_EQ(Count(image, late.x0, late.y0, late.x1, late.y1).gold, 0);
    const int right = Count(image, late.x0 + cx, late.y0 + cy + 2, late.x1, late.y1).bright;
    const int left = Count(image, late.x0, late.y0 + cy + 2, late.x0 + cx, late.y1).bright;
    EXPECT_GT(right, left + 3);
}

}  // namespace
}  // namespace vt::test
