// Game dates: a day number (astronomical Julian day number minus 1: 1 January 2000 is 2451544)
// with its calendar fields. Julian calendar up to 4 October 1582, Gregorian from 15 October 1582.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vt {

struct GameDate {
    std::uint32_t dayNumber;
    std::int16_t year;
    std::uint8_t month;   // 1..12
    std::uint8_t day;     // 1..31
    std::uint8_t hour;    // stamps only
    std::uint8_t minute;  // stamps only
    std::uint16_t milliseconds;  // second x 1000 + milliseconds (stamps only)

    GameDate() = default;
    explicit GameDate(std::uint32_t dayNumber_);

    // Fills the calendar fields and the day number from the local clock.
    void SetFromLocalTime();
    std::int16_t Year() const { return year; }
    void ComputeDayNumber();
    void ComputeCalendar();
    int DaysInMonth() const;
    // The date's day of its year: 1 for 1 January (the calendar fields must be set).
    int DayOfYear() const;
    void AddMonths(int n);
    // The date of the game's start date plus minutes / 1440 whole days.
    static GameDate AtElapsedMinutes(std::uint32_t startDate, std::uint32_t minutes);

    // "Sep 7, 2012" (first three letters of the short month name) into the caller's buffer.
    void FormatShortInto(char* buffer, std::size_t size) const;
    // The short, long ("September 7, 2012") and numeric ("9/7/2012") forms, each in its own static
    // 32-byte buffer that the next call of the same form overwrites.
    const char* FormatShort() const;
    const char* FormatLong() const;
    const char* FormatNumeric() const;
};
static_assert(sizeof(GameDate) == 12);

// The calendar year of a day number. The costs of every unit and facility ask for the year of the
// same game day, so each thread keeps its last answer.
std::int32_t YearOfDay(std::uint32_t dayNumber);

// Fixes the local clock that GameDate::SetFromLocalTime reads, for the life of the object, so that
// tests and the data tools write reproducible stamps. Overrides nest.
class ScopedLocalTimeOverride {
public:
    explicit ScopedLocalTimeOverride(const GameDate& fixed);
    ~ScopedLocalTimeOverride();
    ScopedLocalTimeOverride(const ScopedLocalTimeOverride&) = delete;
    ScopedLocalTimeOverride& operator=(const ScopedLocalTimeOverride&) = delete;

private:
    GameDate fixed_;
    const GameDate* previous_;
};

bool IsLeapYear(const GameDate& date);
bool IsLeapYear(int year);

}  // namespace vt
