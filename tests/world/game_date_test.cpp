/*
 * Checks the conversion between calendar dates and day numbers, and the month arithmetic, minute
 * offsets and text forms that rest on it. Most tests build a date through FromCalendar, which
 * fills the calendar fields and derives the day number, then turn that number back into a date and
 * compare in ExpectCalendar. The fixture loads the month names before each of its tests and clears
 * them afterwards, so a test may replace the lists freely. The rounding test stands outside the
 * fixture because it sets the thread's rounding mode itself and puts it back.
 */
#include "world/game_date.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "world/localized_text.h"

namespace vt {
namespace {

struct Ymd {
    int year;
    int month;
    int day;
};

// The casts narrow to the field widths, so the year has to fit 16 signed bits and month and day 8
// unsigned bits. ComputeDayNumber works from these fields and therefore comes last.
GameDate FromCalendar(int year, int month, int day) {
    GameDate date{};
    date.year = std::int16_t(year);
    date.month = std::uint8_t(month);
    date.day = std::uint8_t(day);
    date.ComputeDayNumber();
    return date;
}

void ExpectCalendar(const GameDate& date, Ymd expected) {
    EXPECT_EQ(date.year, expected.year) << "day number " << date.dayNumber;
    EXPECT_EQ(date.month, expected.month) << "day number " << date.dayNumber;
    EXPECT_EQ(date.day, expected.day) << "day number " << date.dayNumber;
}

// The month names the formatters read, as the language file would load them.
void LoadEnglishMonthNames() {
    SetLocalizedList("monthsinyearl", {"January", "February", "March", "April", "May", "June", "July",
                                       "August", "September", "October", "November", "December"});
    SetLocalizedList("monthsinyearsh", {"Jan.", "Feb.", "Mar.", "Apr.", "May", "June", "July", "Aug.",
                                        "Sept.", "Oct.", "Nov.", "Dec."});
}

class GameDateTest : public ::testing::Test {
protected:
    void SetUp() override { LoadEnglishMonthNames(); }
    void TearDown() override { ClearLocalizedLists(); }

    // Built before SetUp and destroyed after TearDown, so the whole body of a fixture test runs in
    // this mode.
    ScopedGameFloatingPointMode mode_;
};

TEST_F(GameDateTest, KnownDayNumbersConvertBothWays) {
    struct Case {
        Ymd date;
        std::uint32_t dayNumber;
    };
    const Case cases[] = {
        {{1582, 10, 4}, 2299159},   // last Julian day
        {{1582, 10, 15}, 2299160},  // first Gregorian day
        {{2000, 1, 1}, 2451544},
        {{1999, 12, 31}, 2451543},
        {{2000, 2, 29}, 2451603},
        {{2000, 3, 1}, 2451604},
        {{1900, 3, 1}, 2415079},
        {{1500, 3, 1}, 2268992},  // Julian leap year
    };
    for (const Case& c : cases) {
        const GameDate built = FromCalendar(c.date.year, c.date.month, c.date.day);
        EXPECT_EQ(built.dayNumber, c.dayNumber) << c.date.year << "-" << c.date.month << "-" << c.date.day;
        const GameDate back(c.dayNumber);
        ExpectCalendar(back, c.date);
        EXPECT_EQ(back.hour, 0);
        EXPECT_EQ(back.minute, 0);
        EXPECT_EQ(back.milliseconds, 0);
    }
}

// Walks every day from 1 January 1500 to 31 December 2300 with a calendar of its own and checks
// both conversions on each: the single-precision formulas are right only when rounded toward zero.
void ExpectEveryDayRoundTrips() {
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The rule changes with 1582, which no rule makes a leap year, so switching at the year's
    // start is exact. 1500 counts as leap because 1500 % 4 is 0; 1700 does not, being divisible by
    // 100 but not by 400.
    auto leap = [](int y) { return y < 1582 ? y % 4 == 0 : (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    Ymd at{1500, 1, 1};
    // The count starts from the conversion's own answer, so the walk proves that days follow each
    // other without gaps; the fixed values in KnownDayNumbersConvertBothWays tie the count to
    // absolute numbers.
    std::uint32_t dayNumber = FromCalendar(1500, 1, 1).dayNumber;
    int failures = 0;
    // Stopping at five failures keeps a broken formula from reporting nearly three hundred
    // thousand days.
    while (at.year <= 2300 && failures < 5) {
        const GameDate date(dayNumber);
        const GameDate built = FromCalendar(at.year, at.month, at.day);
        if (date.year != at.year || date.month != at.month || date.day != at.day || built.dayNumber != dayNumber) {
            ADD_FAILURE() << at.year << "-" << at.month << "-" << at.day << " expected day number " << dayNumber
                          << ", built " << built.dayNumber << "; " << dayNumber << " converts to " << date.year
                          << "-" << int(date.month) << "-" << int(date.day);
            ++failures;
        }
        // Advanced before the reform check, so 15 October 1582 gets 2299160, the number right
        // after that of 4 October, and the continue skips the ordinary step to the next day.
        ++dayNumber;
        if (at.year == 1582 && at.month == 10 && at.day == 4) {
            at.day = 15;  // the calendar reform drops ten days
            continue;
        }
        const int length = kLengths[at.month - 1] + (at.month == 2 && leap(at.year) ? 1 : 0);
        // After 28 February 1500 the length is 29, so the day becomes 29 and the month stays; the
        // next step gives 30, which is over the length, and moves on to 1 March.
        if (++at.day > length) {
            at.day = 1;
            if (++at.month > 12) {
                at.month = 1;
                ++at.year;
            }
        }
    }
    // The loop leaves dayNumber one past the last day checked. A walk cut short by the failure
    // limit does not reach this number either.
    EXPECT_EQ(dayNumber - 1, FromCalendar(2300, 12, 31).dayNumber);
}

TEST_F(GameDateTest, EveryDayFrom1500To2300RoundTrips) { ExpectEveryDayRoundTrips(); }

// The window thread shows dates without the game's rounding mode.
TEST(GameDateRounding, EveryDayRoundTripsWhenTheCallerRoundsToNearest) {
    // Saved because the rounding mode belongs to the thread and would carry over into later tests.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    ExpectEveryDayRoundTrips();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);  // the caller's mode is left as it was
    // Reached even after failures, since the checks above are all non-fatal.
    std::fesetround(previous);
}

TEST_F(GameDateTest, LeapYearsAndMonthLengths) {
    struct Case {
        int year;
        int month;
        int days;
    };
    // Months 0 and 13 have to give 0 days instead of reading outside a table of lengths.
    const Case cases[] = {
        {1900, 2, 28}, {2000, 2, 29}, {1500, 2, 29}, {1700, 2, 28}, {1600, 2, 29}, {2100, 2, 28},
        {2004, 2, 29}, {2001, 2, 28}, {2001, 4, 30}, {2001, 12, 31}, {2001, 0, 0},  {2001, 13, 0},
    };
    for (const Case& c : cases) {
        GameDate date{};
        date.year = std::int16_t(c.year);
        date.month = std::uint8_t(c.month);
        date.day = 1;
        EXPECT_EQ(date.DaysInMonth(), c.days) << c.year << "-" << c.month;
    }
    EXPECT_TRUE(IsLeapYear(1500));
    EXPECT_FALSE(IsLeapYear(1900));
    // A C++ remainder keeps the sign of a negative year: -4 % 4 is 0 and -1 % 4 is -1, so
    // comparing with zero sorts both correctly.
    EXPECT_TRUE(IsLeapYear(-4));
    EXPECT_FALSE(IsLeapYear(-1));
}

TEST_F(GameDateTest, AddMonthsCarriesIntoTheYearAndRecomputesTheDayNumber) {
    struct Case {
        Ymd start;
        int months;
        Ymd shown;  // the calendar of the resulting day number
    };
    // For 250 months the sum is 12 + 250 = 262, which is 21 whole years and month 10, hence
    // October 2020.
    const Case cases[] = {
        {{1999, 12, 15}, 1, {2000, 1, 15}},
        {{1999, 12, 15}, 13, {2001, 1, 15}},
        {{1999, 12, 15}, 12, {2000, 12, 15}},
        {{1999, 12, 15}, 0, {1999, 12, 15}},
        {{1999, 1, 15}, 240, {2019, 1, 15}},
        {{1999, 12, 15}, 250, {2020, 10, 15}},  // past 255 in the month sum: no 8-bit wrap
        {{2001, 1, 31}, 1, {2001, 3, 3}},  // a 31st of February
        {{2000, 1, 31}, 1, {2000, 3, 2}},
    };
    for (const Case& c : cases) {
        GameDate date = FromCalendar(c.start.year, c.start.month, c.start.day);
        date.AddMonths(c.months);
        // The comparison goes through the day number, where a day past the month's end turns into
        // a real date: 31 February 2001 lies three days after the 28th, so it shows as 3 March.
        ExpectCalendar(GameDate(date.dayNumber), c.shown);
    }
}

TEST_F(GameDateTest, TheDayOfTheYearCountsFromTheFirstOfJanuary) {
    // 1 March is day 31 + 29 + 1 = 61 in 2000 and day 31 + 28 + 1 = 60 in 1900, which is not a
    // leap year.
    const std::pair<Ymd, int> cases[] = {
        {{2001, 1, 1}, 1}, {{2001, 12, 31}, 365}, {{2000, 12, 31}, 366}, {{2000, 3, 1}, 61}, {{1900, 3, 1}, 60},
    };
    for (const auto& [ymd, day] : cases)
        EXPECT_EQ(FromCalendar(ymd.year, ymd.month, ymd.day).DayOfYear(), day) << ymd.year << "-" << ymd.month;
}

TEST_F(GameDateTest, AtElapsedMinutesCountsWholeDays) {
    const std::uint32_t start = FromCalendar(1999, 12, 31).dayNumber;
    ExpectCalendar(GameDate::AtElapsedMinutes(start, 0), {1999, 12, 31});
    // Minute 1439 is the last of the first day; 1440, or 24 times 60, begins the next.
    ExpectCalendar(GameDate::AtElapsedMinutes(start, 1439), {1999, 12, 31});
    ExpectCalendar(GameDate::AtElapsedMinutes(start, 1440), {2000, 1, 1});
    EXPECT_EQ(GameDate::AtElapsedMinutes(start, 2880).dayNumber, start + 2);
}

// The year kept from the last call must follow the day asked for, back and forth across the new
// year and for the first day number asked of a thread.
TEST_F(GameDateTest, TheYearOfADayFollowsTheDayAskedFor) {
    const std::uint32_t newYear = FromCalendar(2000, 1, 1).dayNumber;
    // The order of the entries is the test: each is asked after the one before it, so a repeated
    // day and both crossings of the new year meet a year remembered from the previous call.
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {0, GameDate(0).Year()}, {newYear - 1, 1999}, {newYear - 1, 1999}, {newYear, 2000}, {newYear - 1, 1999},
    };
    for (const auto& [day, year] : cases) EXPECT_EQ(YearOfDay(day), year) << day;
}

TEST_F(GameDateTest, FormatsUseTheLocalizedMonthNames) {
    const GameDate date = FromCalendar(2012, 9, 7);
    // The short list holds "Sept.", yet the short form shows "Sep", without the fourth letter and
    // the dot.
    EXPECT_STREQ(date.FormatShort(), "Sep 7, 2012");
    EXPECT_STREQ(date.FormatLong(), "September 7, 2012");
    EXPECT_STREQ(date.FormatNumeric(), "9/7/2012");
    char buffer[32];
    date.FormatShortInto(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Sep 7, 2012");
    char small[5];
    date.FormatShortInto(small, sizeof small);
    // Five bytes hold four characters and the terminator, so the text is cut right after the
    // space.
    EXPECT_STREQ(small, "Sep ");
}

TEST_F(GameDateTest, LongNamesAreCutToTheBuffer) {
    const std::string longName(40, 'x');
    std::vector<std::string> names(12, "Month");
    names[8] = longName;
    SetLocalizedList("monthsinyearl", names);
    const GameDate date = FromCalendar(2012, 9, 7);
    // The limit applies to the whole text, so the 40 letters are cut to 31 and neither day nor
    // year follows.
    EXPECT_EQ(std::string(date.FormatLong()), longName.substr(0, 31));
}

TEST_F(GameDateTest, MissingNamesPrintAsEmpty) {
    const GameDate september = FromCalendar(2012, 9, 7);
    SetLocalizedList("monthsinyearsh", {"Jan", "Feb"});  // a short word list
    EXPECT_STREQ(september.FormatShort(), " 7, 2012");
    SetLocalizedList("monthsinyearl", {});
    SetLocalizedEntry("monthsinyearl", 10, "November");  // entries before it stay missing
    EXPECT_STREQ(september.FormatLong(), " 7, 2012");
    ClearLocalizedLists();
    EXPECT_STREQ(september.FormatShort(), " 7, 2012");
    GameDate damaged = september;
    damaged.month = 200;
    EXPECT_STREQ(damaged.FormatLong(), " 7, 2012");
}

TEST(GameDateLocalTime, StampIsConsistentWithItsDayNumber) {
    GameDate stamp{};
    stamp.SetFromLocalTime();
    EXPECT_GE(stamp.year, 2020);
    EXPECT_LT(stamp.hour, 24);
    EXPECT_LT(stamp.minute, 60);
    // The field counts within the minute, not the second; the bound lets a leap second numbered 60
    // pass.
    EXPECT_LT(stamp.milliseconds, 61000);
    ExpectCalendar(GameDate(stamp.dayNumber), {stamp.year, stamp.month, stamp.day});
}

}  // namespace
}  // namespace vt
