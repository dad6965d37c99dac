// The one home of every display format: integers, decimals, percentages, money, distances,
// speeds, areas, durations, ordinals and dates as text objects show them, and the clock picture.
#include "screens/lists/value_format.h"

#include <cstdio>

#include "gui/bitmap.h"
#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/styles.h"
#include "gui/text.h"
#include "screens/display/display_refresh.h"
#include "screens/game_files.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/unit.h"
#include "world/game_date.h"
#include "world/localized_text.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

namespace {

// The suffixes of the number formats; " km²" in the fonts' code page.
constexpr const char* kKilometres = " km";
constexpr const char* kKilometresPerHour = " km/h";
constexpr const char* kSquareKilometres = " km\xB2";
constexpr const char* kPercent = " %";

constexpr const char* kOrdinalSuffixes = "numsuffix";
constexpr int kDefaultOrdinalSuffix = 4;
constexpr const char* kShortMonthNames = "monthsinyearsh";

// The clock: twelve two-hour periods a day; a picture with frames for two days shows the second
// day's from frame 12, a smaller one runs its first frames back mirrored.
constexpr std::int32_t kDayPeriods = 12;
constexpr std::uint32_t kTwoDayFrames = 24;
constexpr std::size_t kClockTextSize = 16;

// The money formatter's parameters of one format.
struct NumberForm {
    bool dollar = false;
    std::int32_t decimals = 0;
    bool compact = false;  // millions and above as " M"
    bool range = false;    // with compact: 0 as " - ", below a million as "< 1 M"
    const char* suffix = "";
};

OBSTRING* TextObject(HapObject* object) {
    if (!object) return nullptr;
    const std::int16_t type = object->Type();
    return type == kHapTypeString || type == kHapTypeEdit ? static_cast<OBSTRING*>(object) : nullptr;
}

void ShowNumber(OBSTRING& text, const NumberForm& form, double value) {
    text.SetMoneyText(form.dollar, form.decimals, "", form.compact, form.suffix, false, form.range, value);
}

// The suffix of an ordinal: numbers ending in 1, 2, 3 (not 11 to 13 of a hundred) and 0 itself
// have their own; the rest, negative numbers included, the default.
const char* OrdinalSuffixOf(std::int32_t value) {
    const char* fallback = LocalizedTextOrEmpty(kOrdinalSuffixes, kDefaultOrdinalSuffix);
    return value < 0 ? fallback : OrdinalSuffix(std::uint32_t(value), fallback);
}

void ShowInteger(OBSTRING& text, std::int32_t value) {
    switch (text.obDatafmt) {
        case DisplayFormat::distance: ShowNumber(text, {.suffix = kKilometres}, value); return;
        case DisplayFormat::speed: ShowNumber(text, {.suffix = kKilometresPerHour}, value); return;
        case DisplayFormat::area: ShowNumber(text, {.suffix = kSquareKilometres}, value); return;
        case DisplayFormat::duration: text.AssignText(FormatDuration(float(value)), 1); return;
        case DisplayFormat::ordinal: text.SetTextF("%d %s", value, OrdinalSuffixOf(value)); return;
        case DisplayFormat::dateLong: text.AssignText(GameDate(std::uint32_t(value)).FormatLong(), 0); return;
        case DisplayFormat::dateMonthDay: {
            const GameDate date(static_cast<std::uint32_t>(value));
            text.SetTextF("%s %d", LocalizedTextOrEmpty(kShortMonthNames, date.month - 1), date.day);
            return;
        }
        case DisplayFormat::dateShort: text.AssignText(GameDate(std::uint32_t(value)).FormatShort(), 0); return;
        case DisplayFormat::dateNumeric: text.AssignText(GameDate(std::uint32_t(value)).FormatNumeric(), 0); return;
        case DisplayFormat::year: text.SetTextF("%d", GameDate(std::uint32_t(value)).Year()); return;
        default: text.SetTextF("%d", value); return;
    }
}

void ShowFloat(OBSTRING& text, float value) {
    NumberForm form;
    switch (text.obDatafmt) {
        case DisplayFormat::duration: text.AssignText(FormatDuration(value), 1); return;
        case DisplayFormat::oneDecimal: form.decimals = 1; break;
        // The scaling is a single-precision product in the thread's rounding mode.
        case DisplayFormat::percentOneDecimal:
            form = {.decimals = 1, .suffix = kPercent};
            value *= 100.0f;
            break;
        case DisplayFormat::percent:
            form = {.suffix = kPercent};
            value *= 100.0f;
            break;
        case DisplayFormat::twoDecimals: form.decimals = 2; break;
        case DisplayFormat::moneyCents: form = {.dollar = true, .decimals = 2, .compact = true}; break;
        case DisplayFormat::money: form = {.dollar = true, .compact = true}; break;
        case DisplayFormat::moneyWhole: form = {.dollar = true}; break;
        case DisplayFormat::compact: form = {.compact = true}; break;
        case DisplayFormat::distance: form.suffix = kKilometres; break;
        case DisplayFormat::moneyMillions: form = {.dollar = true, .compact = true, .range = true}; break;
        case DisplayFormat::millions: form = {.compact = true, .range = true}; break;
        case DisplayFormat::speed: form.suffix = kKilometresPerHour; break;
        case DisplayFormat::area: form.suffix = kSquareKilometres; break;
        default: break;
    }
    ShowNumber(text, form, double(value));
}

}  // namespace

void ShowValueByDatafmt(HapObject* object, std::int32_t intValue, float floatValue, const char* text,
                        bool clearWhenEmpty) {
    OBSTRING* target = TextObject(object);
    if (!target) return;
    if (intValue != kDisplayNoInt) {
        ShowInteger(*target, intValue);
    } else if (floatValue == kDisplayNoFloat) {
        // A text shows as it is, whatever number format the object has.
        if (text) target->AssignText(text, 0);
        else if (clearWhenEmpty) target->AssignText("", 0);
    } else {
        ShowFloat(*target, floatValue);
    }
}

void ShowTimeOfDay(HapObject* clock, std::int32_t dayPeriod) {
    if (!clock) return;
    const std::int32_t period = dayPeriod < 0 || dayPeriod >= kDayPeriods ? 0 : dayPeriod;
    if (clock->Type() == kHapTypeBitmap) {
        std::int32_t frame = period;
        bool mirrored = false;
        if (TheWorld().simulation.flags & kSimDayParity) {
            // A record the table does not hold counts as a picture of one day.
            const BitmapRecord* record = GetBitmapRecord(clock->bitmap.bitmapstyles[0]);
            if (record && record->frameCount >= kTwoDayFrames) {
                frame = period + kDayPeriods;
            } else {
                frame = kDayPeriods - period;
                mirrored = true;
            }
        }
        clock->bitmap.currframe = frame;
        if (mirrored) clock->obFlags |= PictureFlag::mirrorH;
        else clock->obFlags &= ~PictureFlag::mirrorH;
    }
    const std::int32_t hour = 2 * period;
    char tip[kClockTextSize];
    if (TheOptions().panelFlags & Options::PanelFlag::b24hformat) {
        std::snprintf(tip, sizeof tip, "%02dh", hour);
    } else {
        const std::int32_t shown = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
        std::snprintf(tip, sizeof tip, "%2d:00%s", shown, hour < 12 ? "am" : "pm");
    }
    HapObject::SetToolTip(clock, tip, 0);
    clock->Invalidate();
}

}  // namespace vt
