// Values in their display formats: the integer, float and text paths of every format, ordinals,
// dates, the change notice of the number forms, and the clock picture's frame and tool-tip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/bitmap.h"
#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/styles.h"
#include "gui/text.h"
#include "platform/fp_mode.h"
#include "screens/display/display_refresh.h"
#include "screens/lists/value_format.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/command_machines.h"
#include "world/game_date.h"
#include "world/localized_text.h"

namespace vt {
namespace {

// The order is what counts here: the date cases read month 9 as September, so the ninth entry has
// to be the ninth month.
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// "Sept" has four letters while format 32 expects "Sep 7, 2012" and format 31 expects "Sept 7".
// The two formats therefore cannot both pass by printing this entry unchanged.
constexpr const char* kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"};

// Stands in as the owner of the text object and counts the change notices that reach it, whichever
// object they name.
class ChangeCountingScreen final : public HapScreen {
public:
    void OnChange(HapObject*) override { ++changes; }
    int changes = 0;
};

// Gives every test one text object with a buffer and a counting owner, the word lists the formats
// draw on, and a machine whose simulation flags the clock test sets.
class ValueFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine_.Use();
        // The position in the list is the rule: 0 has its own word, 1 to 3 are the endings of
        // numbers such as 21, 22 and 23, and entry 4 serves the rest.
        SetLocalizedList("numsuffix", {"zero", "st", "nd", "rd", "th"});
        SetLocalizedList("monthsinyearl", {std::begin(kMonths), std::end(kMonths)});
        SetLocalizedList("monthsinyearsh", {std::begin(kShortMonths), std::end(kShortMonths)});
        // Singular first, plural second, as in "1 day" and "3 days"; the years list has the same
        // shape.
        SetLocalizedList("datedays", {"day", "days"});
        SetLocalizedList("dateyears", {"year", "years"});
        // The longest text expected in these tests, "September 7, 2012", has 17 characters and so
        // fits this buffer.
        text_.ResizeTextBuffer(31);
        // Without an owner there would be nobody to receive the change notices that the tests
        // count in screen_.
        text_.owner = &screen_;
    }
    void TearDown() override {
        // Every list that SetUp fills has to be named here too, or its words would still be set
        // when a later test runs.
        for (const char* list : {"numsuffix", "monthsinyearl", "monthsinyearsh", "datedays", "dateyears"})
            SetLocalizedList(list, {});
        TheOptions() = options_;
        SetCurrentWorld(nullptr);
    }

    // Takes the integer path by passing the "no float" marker and no text. The result is copied
    // into a string, so the next call may overwrite the same buffer.
    std::string ShowInt(std::int32_t format, std::int32_t value) {
        text_.obDatafmt = format;
        ShowValueByDatafmt(&text_, value, kDisplayNoFloat, nullptr, false);
        return text_.GetText();
    }
    // The mirror of ShowInt: the integer carries the "no value" marker, so the same format code
    // goes through the float forms.
    std::string ShowFloat(std::int32_t format, float value) {
        text_.obDatafmt = format;
        ShowValueByDatafmt(&text_, kDisplayNoInt, value, nullptr, false);
        return text_.GetText();
    }

    test::Machine machine_{1};
    ChangeCountingScreen screen_;
    OBSTRING text_;
    // Copied while the fixture is being constructed, before SetUp or a test body can change the
    // live options, so TearDown puts back the earlier state.
    Options options_ = TheOptions();
};

// Fills in year, month and day by hand and lets ComputeDayNumber derive the day number, which is
// the value the date formats take. The month counts from 1, so 9 is September.
std::int32_t DayOf(int year, int month, int day) {
    GameDate date(0);
    date.year = std::int16_t(year);
    date.month = std::uint8_t(month);
    date.day = std::uint8_t(day);
    date.ComputeDayNumber();
    return std::int32_t(date.dayNumber);
}

TEST_F(ValueFormatTest, IntegersTakeTheirFormatsAndEveryOtherCodeShowsAPlainNumber) {
    const std::int32_t day = DayOf(2012, 9, 7);
    // Formats 25 and 35 group the thousands, while 28 falls back to the plain "5000". Under format
    // 26 a long span turns into years: 800 days over a year of about 365 days is 2.19, shown as
    // 2.2. The five date codes all get the same day, so only the form differs.
    const struct {
        std::int32_t format;
        std::int32_t value;
        const char* shown;
    } cases[] = {
        {0, -1234567, "-1234567"},
        {10, 42, "42"},  // the integer table has no decimal forms
        {12, 7, "7"},
        {28, 5000, "5000"},
        {25, 1500, "1,500 km"},
        {34, 120, "120 km/h"},
        {35, 2400, "2,400 km\xB2"},
        {26, 1, "1 day"},
        {26, 3, "3 days"},
        {26, 800, "2.2 years"},
        {30, day, "September 7, 2012"},
        {31, day, "Sept 7"},
        {32, day, "Sep 7, 2012"},
        {33, day, "9/7/2012"},
        {36, day, "2012"},
    };
    for (const auto& c : cases) {
        // All cases share one assertion, so the trace is what tells which format failed.
        SCOPED_TRACE(c.format);
        EXPECT_EQ(ShowInt(c.format, c.value), c.shown);
    }
    // The area's suffix is the code page's superscript two.
    EXPECT_EQ(ShowInt(35, 5), std::string("5\x20\x6B\x6D\xB2"));
}

TEST_F(ValueFormatTest, FloatsTakeTheirDecimalsScalingAndMoneyForms) {
    // The scaling of the percentages is the game's single-precision product, rounded toward zero.
    ScopedGameFloatingPointMode gameMode;
    // Percentages are scaled by 100: 0.256 gives 25.6 with one decimal and 26 with none. Millions
    // are divided down, so 1234567 reads 1.23 M. Formats 28 and 29 print a dash for zero and "< 1
    // M" for 5000. A span of 0.2 days still reads as one day. Code 0 groups the thousands here,
    // which its integer form does not.
    const struct {
        std::int32_t format;
        float value;
        const char* shown;
    } cases[] = {
        {10, 3.14159f, "3.1"},
        {11, 0.256f, "25.6 %"},
        {12, 0.256f, "26 %"},
        {14, 2.5f, "2.50"},
        {20, 1234567.0f, "$ 1.23 M"},
        {21, 2500000.0f, "$ 2.50 M"},
        {22, 1234567.0f, "$ 1,234,567"},
        {23, 3500000.0f, "3.50 M"},
        {25, 12.7f, "13 km"},
        {26, 0.2f, "1 day"},
        {26, 800.0f, "2.2 years"},  // the decimal rounded to the nearest
        {28, 0.0f, "$  - "},
        {28, 5000.0f, "$ < 1 M"},
        {29, 0.0f, " - "},
        {29, 5000.0f, "< 1 M"},
        {34, 88.4f, "88 km/h"},
        {35, 40.0f, "40 km\xB2"},
        {27, 2.6f, "3"},  // a code without a float form: no decimals
        {0, 1999.0f, "1,999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(ShowFloat(c.format, c.value), c.shown);
    }
}

// The last digit picks the suffix, except where the last two digits are 11 to 13: 21 takes "st",
// but 11 and 111 take "th". Zero has its own entry, and the negative values tried take "th" even
// when they end in 1, as -21 does.
TEST_F(ValueFormatTest, OrdinalsTakeTheirSuffixEntryAndMissingWordsPrintAsNothing) {
    const struct {
        std::int32_t value;
        const char* suffix;
    } cases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {10, "th"}, {11, "th"},  {12, "th"},
                 {13, "th"}, {21, "st"}, {22, "nd"}, {23, "rd"}, {111, "th"}, {0, "zero"}, {-1, "th"},
                 {-21, "th"}, {-10, "th"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ShowInt(27, c.value), std::to_string(c.value) + " " + c.suffix);
    }
    // Only entry 0 is left, so both "st" for 1 and "th" for 5 are missing. The number and its
    // space must still be printed.
    SetLocalizedList("numsuffix", {"zero"});
    EXPECT_EQ(ShowInt(27, 1), "1 ");
    EXPECT_EQ(ShowInt(27, 5), "5 ");
    // With no month names, format 31 keeps its separator and the day, which gives " 7".
    SetLocalizedList("monthsinyearsh", {});
    EXPECT_EQ(ShowInt(31, DayOf(2012, 9, 7)), " 7");
}

TEST_F(ValueFormatTest, TextsShowAsTheyAreAndOnlyTheMoneyFormsNotifyTheOwner) {
    text_.SetText("(old)", 0);
    text_.obDatafmt = 12;
    // No integer, no float, no text and a false last argument leave nothing to show, so the old
    // text has to stay.
    ShowValueByDatafmt(&text_, kDisplayNoInt, kDisplayNoFloat, nullptr, false);
    EXPECT_STREQ(text_.GetText(), "(old)");
    ShowValueByDatafmt(&text_, kDisplayNoInt, kDisplayNoFloat, "Quessaly", false);
    EXPECT_STREQ(text_.GetText(), "Quessaly") << "a text under a number format";
    // The last argument set to true turns the same empty call into one that wipes the text.
    ShowValueByDatafmt(&text_, kDisplayNoInt, kDisplayNoFloat, nullptr, true);
    EXPECT_STREQ(text_.GetText(), "");
    // Neither showing a text, nor leaving it alone, nor wiping it may notify the owner.
    EXPECT_EQ(screen_.changes, 0);

    // Codes 25 and 26 each send one notice per call. The ordinal, date and plain forms that follow
    // must leave the count at 2.
    ShowInt(25, 3);
    EXPECT_EQ(screen_.changes, 1);
    ShowInt(26, 3);
    EXPECT_EQ(screen_.changes, 2);
    ShowInt(27, 3);
    ShowInt(30, DayOf(2012, 9, 7));
    ShowInt(0, 17);
    EXPECT_EQ(screen_.changes, 2);

    // Nothing is written to an object without text, or to none.
    OBBOX box;
    // The box has no text to write to, and the call after it gets no object at all. Neither has an
    // assertion: the check is that both return.
    box.obDatafmt = 0;
    ShowValueByDatafmt(&box, 5, kDisplayNoFloat, nullptr, false);
    ShowValueByDatafmt(nullptr, 5, kDisplayNoFloat, nullptr, false);
}

// A period covers two hours, so 6 is noon and 11 is 22:00; periods outside 0 to 11 show as 0. With
// the parity flag set, a one-day picture runs backwards and mirrored, frame 12 minus the period,
// so 11 gives frame 1. A two-day picture goes on instead, period plus 12, so 3 gives frame 15.
TEST_F(ValueFormatTest, TheClockShowsThePeriodsFrameAndTimeWithTheSecondDayMirroredOnAOneDayPicture) {
    Application& app = TheApplication();
    // Remembers whether this test had to create the table, because only then may it be dropped at
    // the end.
    const bool ownTable = !app.bitmapTable;
    if (ownTable) app.bitmapTable = std::make_unique<BitmapRecord[]>(kBitmapRecordCount);
    // Thirteen frames make a one-day picture, whose frame 12 is needed for period 0 of the
    // mirrored day. Record 102 has 24 frames, twelve for each of two days.
    app.bitmapTable[101].frameCount = 13;
    app.bitmapTable[102].frameCount = 24;
    const struct {
        std::int32_t period;
        bool parity;
        std::int32_t record;
        bool hours24;
        std::int32_t frame;
        bool mirrored;
        const char* tip;
    } cases[] = {
        {0, false, 101, false, 0, false, "12:00am"},
        {12, false, 101, false, 0, false, "12:00am"},
        {-3, false, 101, false, 0, false, "12:00am"},
        {1, false, 101, false, 1, false, " 2:00am"},
        {6, false, 101, false, 6, false, "12:00pm"},
        {7, false, 101, false, 7, false, " 2:00pm"},
        {11, false, 101, true, 11, false, "22h"},
        {0, false, 101, true, 0, false, "00h"},
        {0, true, 101, false, 12, true, "12:00am"},
        {11, true, 101, false, 1, true, "10:00pm"},
        {3, true, 102, false, 15, false, " 6:00am"},
        {2, true, 5000, false, 10, true, " 4:00am"},  // no such record: a one-day picture
    };
    OBDDBITMAP clock;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.period) + (c.parity ? " odd day" : "") + " record " + std::to_string(c.record));
        // Both flag words are assigned whole, so no case inherits the parity or the hour format of
        // the one before.
        machine_.simulation().flags = c.parity ? std::uint32_t(kSimDayParity) : 0u;
        TheOptions().panelFlags = c.hours24 ? std::uint32_t(Options::PanelFlag::b24hformat) : 0u;
        clock.bitmap.bitmapstyles[0] = c.record;
        clock.obFlags = c.mirrored ? 0u : std::uint32_t(PictureFlag::mirrorH);  // the bit is written both ways
        // Cleared so that the dirty bit checked below can come only from this call.
        clock.obState = 0;
        ShowTimeOfDay(&clock, c.period);
        EXPECT_EQ(clock.bitmap.currframe, c.frame);
        EXPECT_EQ((clock.obFlags & PictureFlag::mirrorH) != 0, c.mirrored);
        EXPECT_STREQ(StrGet(clock.ToolTip), c.tip);
        EXPECT_NE(clock.obState & ObState::OBS_DIRTY, 0u);
    }

    // Only a picture takes a frame; another object gets the time as its tool-tip.
    OBBOX box;
    // A frame number that none of the clock cases gives, so any write to it would show.
    box.bitmap.currframe = 40;
    ShowTimeOfDay(&box, 6);
    EXPECT_EQ(box.bitmap.currframe, 40);
    EXPECT_STREQ(StrGet(box.ToolTip), "12:00pm");
    ShowTimeOfDay(nullptr, 6);
    // A table that was there before the test is left in place for whoever set it up.
    if (ownTable) app.bitmapTable.reset();
}

}  // namespace
}  // namespace vt
