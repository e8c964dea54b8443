#include "text/NationalSettings.h"

#include <langinfo.h>

#include <cstring>
#include <utility>

#include "text/TextFormat.h"

namespace dw {

namespace {

std::string leadingOrDefault(std::string_view text, std::size_t count, std::string_view fallback) {
    const std::string_view taken = leadingCharacters(text, count);
    return std::string(taken.empty() ? fallback : taken);
}

DateOrder dateOrderOf(std::string_view pattern) {
    for (const char c : pattern) {
        switch (c) {
            case 'm':
            case 'M':
                return DateOrder::MonthDayYear;
            case 'd':
            case 'D':
                return DateOrder::DayMonthYear;
            case 'y':
            case 'Y':
                return DateOrder::YearMonthDay;
            default:
                break;
        }
    }
    return DateOrder::MonthDayYear;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The pattern letters that a strftime conversion stands for in a short date or
// time pattern; empty when the conversion is no field of it (a weekday name).
using FieldPattern = std::string_view (*)(char conversion);

std::string_view dateField(char conversion) {
    switch (conversion) {
        case 'd':
        case 'e':
            return "dd";
        case 'm':
        case 'b':
        case 'B':
        case 'h':
            return "MM";
        case 'y':
            return "yy";
        case 'Y':
        case 'G':
            return "yyyy";
        case 'D':
            return "MM/dd/yy";
        case 'F':
            return "yyyy-MM-dd";
        default:
            return {};
    }
}

std::string_view timeField(char conversion) {
    switch (conversion) {
        case 'H':
        case 'I':
        case 'k':
        case 'l':
            return "hh";
        case 'M':
            return "mm";
        case 'S':
            return "ss";
        case 'T':
        case 'r':
            return "hh:mm:ss";
        case 'R':
            return "hh:mm";
        default:
            return {};
    }
}

struct FormatReading {
    std::string pattern;    // the fields in pattern letters, with the literal text between them
    std::string separator;  // the first character written after the first field
};

FormatReading readFormat(std::string_view format, FieldPattern field) {
    FormatReading reading;
    bool afterField = false;
    bool haveSeparator = false;
    // Literal letters are left out of the pattern: a word in a format must not
    // pass for a field when the date order is taken from the first field letter.
    const auto takeLiteral = [&](std::string_view character) {
        if (afterField && !haveSeparator) {
            reading.separator = character;
            haveSeparator = true;
        }
        if (!isAsciiLetter(character.front())) reading.pattern += character;
    };

    std::size_t at = 0;
    while (at < format.size()) {
        if (format[at] != '%' || at + 1 >= format.size()) {
            const std::string_view character = leadingCharacters(format.substr(at), 1);
            takeLiteral(character);
            at += character.size();
            continue;
        }
        std::size_t c = at + 1;
        while (c < format.size() && std::strchr("-_0^#", format[c]) != nullptr) ++c;
        while (c < format.size() && format[c] >= '0' && format[c] <= '9') ++c;
        if (c < format.size() && (format[c] == 'E' || format[c] == 'O')) ++c;
        if (c >= format.size()) break;
        const char conversion = format[c];
        at = c + 1;
        if (conversion == '%') {
            takeLiteral("%");
            continue;
        }
        const std::string_view letters = field(conversion);
        if (letters.empty()) continue;
        reading.pattern += letters;
        if (!haveSeparator) {
            // %D and %F carry their own separator.
            for (const char inner : letters) {
                if (!isAsciiLetter(inner)) {
                    reading.separator = std::string(1, inner);
                    haveSeparator = true;
                    break;
                }
            }
        }
        afterField = true;
    }
    if (!afterField) reading.pattern.clear();
    return reading;
}

}  // namespace

NationalSettings nationalSettingsFrom(const NationalSettings::Items& items) {
    const NationalSettings defaults;
    NationalSettings settings;
    // An empty separator would run the digits or fields together, so it takes
    // the start value like an item that is missing.
    settings.thousandsSeparator = leadingOrDefault(items.sThousand, 1, defaults.thousandsSeparator);
    settings.timeSeparator = leadingOrDefault(items.sTime, 1, defaults.timeSeparator);
    settings.dateSeparator = leadingOrDefault(items.sDate, 1, defaults.dateSeparator);
    settings.morningSuffix = leadingOrDefault(items.s1159, 5, defaults.morningSuffix);
    settings.afternoonSuffix = leadingOrDefault(items.s2359, 5, defaults.afternoonSuffix);
    settings.shortDatePattern =
        items.sShortDate.empty() ? defaults.shortDatePattern : items.sShortDate;
    settings.dateOrder = dateOrderOf(settings.shortDatePattern);
    return settings;
}

NationalSettings::Items itemsFromLocaleFormats(std::string_view thousandsSeparator,
                                               std::string_view dateFormat,
                                               std::string_view timeFormat,
                                               std::string_view morningText,
                                               std::string_view afternoonText) {
    NationalSettings::Items items;
    items.sThousand = thousandsSeparator;
    FormatReading date = readFormat(dateFormat, dateField);
    items.sDate = std::move(date.separator);
    items.sShortDate = std::move(date.pattern);
    items.sTime = readFormat(timeFormat, timeField).separator;
    items.s1159 = morningText;
    items.s2359 = afternoonText;
    return items;
}

NationalSettings readNationalSettings() {
    // Each text is copied at once: a later nl_langinfo call may reuse the storage.
    const std::string thousands = nl_langinfo(THOUSEP);
    const std::string dateFormat = nl_langinfo(D_FMT);
    const std::string timeFormat = nl_langinfo(T_FMT);
    const std::string morning = nl_langinfo(AM_STR);
    const std::string afternoon = nl_langinfo(PM_STR);
    return nationalSettingsFrom(
        itemsFromLocaleFormats(thousands, dateFormat, timeFormat, morning, afternoon));
}

}  // namespace dw
