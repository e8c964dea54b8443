#include "text/NationalSettings.h"

#include <langinfo.h>

#include <cstring>
#include <utility>

#include "text/TextFormat.h"
#include "platform/Utf8.h"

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

// Punctuation and spaces beyond ASCII, as ranges of code points written in
// UTF-8, whose byte order is the order of the code points: the marks that
// stand between numbers in some script, and their full-width forms.
constexpr std::pair<std::string_view, std::string_view> WideSeparators[] = {
    {"\u00A0", "\u00A0"},  // no-break space
    {"\u00B7", "\u00B7"},  // middle dot
    {"\u060C", "\u060C"},  // Arabic comma
    {"\u066B", "\u066C"},  // Arabic decimal and thousands separators
    {"\u06D4", "\u06D4"},  // Arabic full stop
    {"\u2000", "\u200A"},  // spaces of set widths
    {"\u2010", "\u2027"},  // dashes, quotation marks, bullets, leaders
    {"\u202F", "\u205E"},  // narrow no-break space, primes, other punctuation
    {"\u3000", "\u3003"},  // ideographic space, comma, full stop, ditto mark
    {"\u30FB", "\u30FB"},  // katakana middle dot
    {"\uFF01", "\uFF0F"},  // full-width forms of the ASCII punctuation
    {"\uFF1A", "\uFF20"}, {"\uFF3B", "\uFF40"},
    {"\uFF5B", "\uFF65"},  // and the half-width CJK punctuation after them
};

// Whether one character can serve as the separator between the fields of a
// date or a time: a space or a punctuation mark. Letters of any script are
// not: a format such as %Y年%m月%d日 writes a unit word after each number, and
// that word repeated between all the numbers would name the wrong unit.
bool isSeparatorCharacter(std::string_view character) {
    if (character.size() == 1) {
        const char c = character.front();
        return c >= ' ' && c <= '~' && !isAsciiLetter(c) && !(c >= '0' && c <= '9');
    }
    if (character.empty() || utf8SequenceLength(character, 0) != character.size()) return false;
    for (const auto& [first, last] : WideSeparators) {
        if (character >= first && character <= last) return true;
    }
    return false;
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
    std::string pattern;  // the fields in pattern letters, with the literal text between them
    // The first character written after the first field when it is a space or
    // punctuation; empty otherwise, which leaves the start value.
    std::string separator;
};

FormatReading readFormat(std::string_view format, FieldPattern field) {
    FormatReading reading;
    bool afterField = false;
    bool haveSeparator = false;
    // Literal letters are left out of the pattern: a word in a format must not
    // pass for a field when the date order is taken from the first field letter.
    const auto takeLiteral = [&](std::string_view character) {
        if (afterField && !haveSeparator) {
            if (isSeparatorCharacter(character)) reading.separator = character;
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
