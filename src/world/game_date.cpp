#include "world/game_date.h"

#include <time.h>

#include <atomic>
#include <cstdio>

#include "platform/fp_mode.h"
#include "world/localized_text.h"

namespace vt {

namespace {

constexpr const char* kLongMonthNames = "monthsinyearl";
constexpr const char* kShortMonthNames = "monthsinyearsh";
constexpr std::size_t kFormatBufferSize = 32;

constexpr std::uint8_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// First day (adjusted year, month, day as yyyymmdd) counted in the Gregorian calendar.
constexpr int kGregorianStartKey = 15821015;
constexpr std::int64_t kGregorianStartJulian = 2299161;
constexpr int kDayNumberEpochOffset = 1720994;

// The conversions below are specified in single precision rounded toward zero: rounding to
// nearest turns some 1 March into a 31st of February. Threads outside the game (the window
// thread shows dates too) get the game's mode for the duration of the conversion.
template <class Convert>
void InGameRounding(Convert convert) {
    if (IsGameFloatingPointMode()) {
        convert();
    } else {
        ScopedGameFloatingPointMode mode;
        convert();
    }
}

// Float to integer by truncation; every product here stays far inside the 64-bit range even for a
// day number read from a damaged file.
std::int64_t Trunc(float value) { return static_cast<std::int64_t>(value); }

std::atomic<const GameDate*> g_fixedLocalTime{nullptr};

const char* MonthName(const char* list, int month) {
    const char* name = LocalizedText(list, month - 1);
    return name ? name : "";
}

}  // namespace

GameDate::GameDate(std::uint32_t dayNumber_)
    : dayNumber(dayNumber_), year(0), month(0), day(0), hour(0), minute(0), milliseconds(0) {
    ComputeCalendar();
}

std::int32_t YearOfDay(std::uint32_t dayNumber) {
    struct LastYear {
        bool known = false;
        std::uint32_t dayNumber = 0;
        std::int32_t year = 0;
    };
    thread_local LastYear last;
    if (!last.known || last.dayNumber != dayNumber) last = {true, dayNumber, GameDate(dayNumber).Year()};
    return last.year;
}

ScopedLocalTimeOverride::ScopedLocalTimeOverride(const GameDate& fixed)
    : fixed_(fixed), previous_(g_fixedLocalTime.exchange(&fixed_)) {}

ScopedLocalTimeOverride::~ScopedLocalTimeOverride() { g_fixedLocalTime.store(previous_); }

void GameDate::SetFromLocalTime() {
    if (const GameDate* fixed = g_fixedLocalTime.load()) {
        *this = *fixed;
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    if (!localtime_r(&now.tv_sec, &local)) gmtime_r(&now.tv_sec, &local);
    year = std::int16_t(local.tm_year + 1900);
    month = std::uint8_t(local.tm_mon + 1);
    day = std::uint8_t(local.tm_mday);
    hour = std::uint8_t(local.tm_hour);
    minute = std::uint8_t(local.tm_min);
    milliseconds = std::uint16_t(local.tm_sec * 1000 + now.tv_nsec / 1000000);
    ComputeDayNumber();
}

void GameDate::ComputeDayNumber() {
    InGameRounding([this] {
        int y = year;
        if (y < 0) y += 1;
        int m = month;
        if (m <= 2) {
            y -= 1;
            m += 12;
        }
        int b = 0;
        if ((y * 100 + m) * 100 + day >= kGregorianStartKey) {
            const int a = y / 100;
            b = a / 4 - a + 2;
        }
        const std::int64_t days = Trunc(float(y) * 365.25f) + Trunc(float(m + 1) * 30.6001f) +
                                  kDayNumberEpochOffset + day + b;
        dayNumber = std::uint32_t(days);
    });
}

void GameDate::ComputeCalendar() {
    InGameRounding([this] {
        std::int64_t j = std::int64_t(dayNumber) + 1;
        if (j >= kGregorianStartJulian) {
            const std::int64_t alpha = Trunc((float(j) - 1867216.25f) * 0.00002737907f);
            j = j + 1 + alpha - alpha / 4;
        }
        const std::int64_t jb = j > 1721423 ? j + 1524 : j + 1158;
        const std::int64_t jc = Trunc((float(jb) - 122.1f) * 0.0027378509f);
        const std::int64_t jd = Trunc(float(jc) * 365.25f);
        const std::int64_t je = Trunc(float(jb - jd) * 0.0326796323f);
        const std::int64_t d = jb - jd - Trunc(float(je) * 30.6001f);
        const std::int64_t m = je < 14 ? je - 1 : je - 13;
        day = std::uint8_t(d);
        month = std::uint8_t(m);
        year = std::int16_t(m > 2 ? jc - 4716 : jc - 4715);
    });
}

bool IsLeapYear(int year) {
    if (year < 1582) return year % 4 == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsLeapYear(const GameDate& date) { return IsLeapYear(date.year); }

int GameDate::DaysInMonth() const {
    if (month < 1 || month > 12) return 0;  // not a month: a date read from a damaged file
    return kMonthLengths[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

void GameDate::AddMonths(int n) {
    // n counts 0..255 months. The sum is kept whole: wrapped to 8 bits, 15 December plus 250 months
    // would land in June of the same year.
    if (n < 0) n = 0;
    if (n > 255) n = 255;
    const int sum = month + n;
    month = std::uint8_t(sum);
    if (sum > 12) {
        year = std::int16_t(year + (sum - 1) / 12);
        month = std::uint8_t((sum - 1) % 12 + 1);
    } else if (sum == 0) {
        year = std::int16_t(year - 1);
        month = 12;
    }
    ComputeDayNumber();
}

int GameDate::DayOfYear() const {
    GameDate newYear;
    newYear.year = year;
    newYear.month = 1;
    newYear.day = 1;
    newYear.ComputeDayNumber();
    return int(dayNumber - newYear.dayNumber) + 1;
}

GameDate GameDate::AtElapsedMinutes(std::uint32_t startDate, std::uint32_t minutes) {
    return GameDate(startDate + minutes / 1440);
}

void GameDate::FormatShortInto(char* buffer, std::size_t size) const {
    if (!buffer || size == 0) return;
    std::snprintf(buffer, size, "%.3s %d, %d", MonthName(kShortMonthNames, month), day, year);
}

// The static buffers are per thread: the simulation thread writes dates into news while the
// window thread shows them.
const char* GameDate::FormatShort() const {
    thread_local char buffer[kFormatBufferSize];
    FormatShortInto(buffer, sizeof buffer);
    return buffer;
}

const char* GameDate::FormatLong() const {
    thread_local char buffer[kFormatBufferSize];
    std::snprintf(buffer, sizeof buffer, "%s %d, %d", MonthName(kLongMonthNames, month), day, year);
    return buffer;
}

const char* GameDate::FormatNumeric() const {
    thread_local char buffer[kFormatBufferSize];
    std::snprintf(buffer, sizeof buffer, "%d/%d/%d", month, day, year);
    return buffer;
}

}  // namespace vt
