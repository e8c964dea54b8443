#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

enum class DateOrder : std::uint8_t { MonthDayYear = 0, DayMonthYear = 1, YearMonthDay = 2 };

// How numbers, dates and times look to this user: separators, the 12-hour
// suffixes and the order of the date fields. The start values are the ones the
// program shows when the user's settings leave an item out.
struct NationalSettings {
    // The items as a settings source hands them over, before they are cut to
    // size. An empty text stands for an item the source does not have.
    struct Items {
        std::string sThousand;
        std::string sTime;
        std::string sDate;
        std::string s1159;
        std::string s2359;
        std::string sShortDate;
    };

    // One character each, though that character may take several bytes
    // (a narrow no-break space, for one).
    std::string thousandsSeparator = ",";
    std::string timeSeparator = ":";
    std::string dateSeparator = "/";
    // At most five characters each.
    std::string morningSuffix = "am";
    std::string afternoonSuffix = "pm";
    DateOrder dateOrder = DateOrder::MonthDayYear;
    // The short date pattern the order was taken from, in the letters d, M and y.
    std::string shortDatePattern = "m/d/y";

    friend bool operator==(const NationalSettings&, const NationalSettings&) = default;
};

// Applies the rules for each item: the first character of a separator, at most
// five characters of a suffix, the date order from whichever of m, d and y
// comes first in the pattern; an empty item takes its start value.
NationalSettings nationalSettingsFrom(const NationalSettings::Items& items);

// Turns what a POSIX locale says (the thousands separator and the strftime
// formats of the date, the time and the two 12-hour suffixes) into items: the
// date pattern in d/M/y letters and the separator that follows the first date
// field, the separator that follows the first time field. A separator is the
// one character written right after the field when that is a space or a
// punctuation mark; a letter there (a unit such as 年 or 시) leaves the item
// empty, so the start value holds.
NationalSettings::Items itemsFromLocaleFormats(std::string_view thousandsSeparator,
                                               std::string_view dateFormat,
                                               std::string_view timeFormat,
                                               std::string_view morningText,
                                               std::string_view afternoonText);

// The settings of the calling thread's current locale (LC_NUMERIC and LC_TIME),
// so it honours both setlocale and uselocale.
NationalSettings readNationalSettings();

}  // namespace dw
