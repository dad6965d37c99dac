// Values as the screens show them: a refreshed value written into a text object in the form its
// display format (obDatafmt) asks for, and the clock picture's time of day. The display format
// codes are those the layout files carry; each has its one form here. Window thread only.
#pragma once

#include <cstdint>

namespace vt {

class HapObject;

// The display formats of obDatafmt that have a form of their own; every other code shows a plain
// number ("%d" for an integer, no decimals for a float).
struct DisplayFormat {
    enum : std::int32_t {
        oneDecimal = 10,       // float: 1 decimal
        percentOneDecimal = 11,// float x 100: 1 decimal and " %"
        percent = 12,          // float x 100: no decimals and " %"
        twoDecimals = 14,      // float: 2 decimals
        moneyCents = 20,       // float: "$ ", 2 decimals, millions as " M"
        money = 21,            // float: "$ ", millions as " M"
        moneyWhole = 22,       // float: "$ " and every digit
        compact = 23,          // float: millions as " M"
        distance = 25,         // " km"
        duration = 26,         // days, then years
        ordinal = 27,          // integer: "3 rd"
        moneyMillions = 28,    // float: "$ ", " - " for 0, "< 1 M" below a million
        millions = 29,         // float: " - " for 0, "< 1 M" below a million
        dateLong = 30,         // integer day number: "September 7, 2012"
        dateMonthDay = 31,     // integer day number: "Sep 7"
        dateShort = 32,        // integer day number: "Sep 7, 2012"
        dateNumeric = 33,      // integer day number: "9/7/2012"
        speed = 34,            // " km/h"
        area = 35,             // " km" and the code page's superscript two
        year = 36,             // integer day number: its year
    };
};

// Writes the value into the text object (OBSTRING or OBEDIT; any other object, or none, is left
// alone). A refresh passes an integer (the float ignored), a float (the integer kDisplayNoInt) or
// a text (the integer kDisplayNoInt and the float kDisplayNoFloat, screens/display/
// display_refresh.h): the integer in its format when there is one; else, with the float none, the text (kept
// as it is when null, or emptied with `clearWhenEmpty`); else the float in its format. Number
// forms of the money formatter are written with the change notice, the others without.
void ShowValueByDatafmt(HapObject* object, std::int32_t intValue, float floatValue, const char* text,
                        bool clearWhenEmpty);

// The clock picture of the game screens at a two-hour period of the game day (outside 0..11 it
// counts as 0): its frame (on an OBDDBITMAP only; with the day parity set a picture of 24 frames
// or more shows the second day's frames, a smaller one its first frames mirrored), and the time as
// its tool-tip ("12:00am", or "00h" with the 24-hour option).
void ShowTimeOfDay(HapObject* clock, std::int32_t dayPeriod);

}  // namespace vt
