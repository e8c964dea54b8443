/*
 * Tests how national settings are formed: nationalSettingsFrom turns a set of items into
 * separators, date order and 12-hour suffixes, falling back to start values for whatever is
 * missing; itemsFromLocaleFormats derives those items from strftime date and time formats; and
 * readNationalSettings reads the current locale, which ScopedLocale switches for one scope.
 * Results are checked both field by field and through formatNumber, formatDate and formatTime.
 * Tests that need locales beyond C and POSIX check only those installed and skip when none are.
 */
#include "text/NationalSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ScopedLocale.h"
#include "text/TextFormat.h"
#include "platform/DosDateTime.h"

namespace dw {
namespace {

// 15 March 1995: day, month and year (15, 03, 95) all differ, so a formatted date shows its field
// order unambiguously.
const std::uint16_t ides = packDosDate(1995, 3, 15);

// With no items every field takes its start value, equal to a default NationalSettings: commas
// group thousands and the date reads month, day, two-digit year.
TEST(NationalSettingsItems, EmptyItemsTakeTheStartValues) {
    const NationalSettings settings = nationalSettingsFrom({});
    EXPECT_EQ(settings.thousandsSeparator, ",");
    EXPECT_EQ(settings.timeSeparator, ":");
    EXPECT_EQ(settings.dateSeparator, "/");
    EXPECT_EQ(settings.morningSuffix, "am");
    EXPECT_EQ(settings.afternoonSuffix, "pm");
    EXPECT_EQ(settings.dateOrder, DateOrder::MonthDayYear);
    EXPECT_EQ(settings, NationalSettings{});
    EXPECT_EQ(formatNumber("%lu", 1234567u, settings), "1,234,567");
    EXPECT_EQ(formatDate(ides, settings), "03/15/95");
}

// The expected orders show that letter case does not matter ("D.M.Y", "mm" as month) and that a
// pattern naming no field ("---", "") leaves month-day-year.
TEST(NationalSettingsItems, ShortDatePatternDecidesTheOrder) {
    NationalSettings::Items items;
    items.sDate = ".";
    items.sShortDate = "dd.MM.yy";
    NationalSettings settings = nationalSettingsFrom(items);
    EXPECT_EQ(settings.dateOrder, DateOrder::DayMonthYear);
    EXPECT_EQ(formatDate(ides, settings), "15.03.95");

    items.sDate = "-";
    items.sShortDate = "yy-MM-dd";
    settings = nationalSettingsFrom(items);
    EXPECT_EQ(settings.dateOrder, DateOrder::YearMonthDay);
    EXPECT_EQ(formatDate(ides, settings), "95-03-15");

    const struct {
        const char* pattern;
        DateOrder order;
    } patterns[] = {
        {"M/d/yyyy", DateOrder::MonthDayYear},   {"D.M.Y", DateOrder::DayMonthYear},
        {"YYYY/mm/dd", DateOrder::YearMonthDay}, {"---", DateOrder::MonthDayYear},
        {"", DateOrder::MonthDayYear},
    };
    for (const auto& p : patterns) {
        items.sShortDate = p.pattern;
        EXPECT_EQ(nationalSettingsFrom(items).dateOrder, p.order) << p.pattern;
    }
}

TEST(NationalSettingsItems, SeparatorsTakeOneCharacterAndSuffixesFive) {
    NationalSettings::Items items;
    items.sThousand = "'.";
    items.sTime = "\u202F:";  // one character of three bytes, then another
    items.sDate = "-/";
    items.s1159 = "vormittags";
    items.s2359 = "ÉÉÉÉÉÉÉ";
    const NationalSettings settings = nationalSettingsFrom(items);
    EXPECT_EQ(settings.thousandsSeparator, "'");
    EXPECT_EQ(settings.timeSeparator, "\u202F");
    EXPECT_EQ(settings.dateSeparator, "-");
    EXPECT_EQ(settings.morningSuffix, "vormi");
    EXPECT_EQ(settings.afternoonSuffix, "ÉÉÉÉÉ");

    // Suffixes of five characters or fewer pass whole, however many bytes each character has.
    items.s1159 = "午前";
    items.s2359 = "PM";
    const NationalSettings japanese = nationalSettingsFrom(items);
    EXPECT_EQ(japanese.morningSuffix, "午前");
    EXPECT_EQ(japanese.afternoonSuffix, "PM");
}

// One row: strftime date and time formats in, the separators and order expected from them out.
struct LocaleFormatCase {
    const char* dateFormat;
    const char* timeFormat;
    const char* dateSeparator;
    DateOrder order;
    const char* timeSeparator;
};

// The expected rows show composite conversions counting as their fields (%D as month/day/year, %F
// as year-month-day, %T, %r and %R with ":"), flags and modifiers (%-d, %Od, %Ey) still naming
// fields, and units or digits after a number ("h", 年, "1") leaving the start separators.
TEST(NationalSettingsLocale, ReadsStrftimeFormats) {
    const LocaleFormatCase cases[] = {
        {"%m/%d/%y", "%H:%M:%S", "/", DateOrder::MonthDayYear, ":"},
        {"%d.%m.%Y", "%T", ".", DateOrder::DayMonthYear, ":"},
        {"%Y-%m-%d", "%H.%M.%S", "-", DateOrder::YearMonthDay, "."},
        {"%D", "%r", "/", DateOrder::MonthDayYear, ":"},
        {"%F", "%R", "-", DateOrder::YearMonthDay, ":"},
        {"%e/%m/%Y", "%I:%M:%S %p", "/", DateOrder::DayMonthYear, ":"},
        {"%Y. %m. %d.", "%H:%M:%S", ".", DateOrder::YearMonthDay, ":"},
        {"%-d.%-m.%Y", "%k:%M", ".", DateOrder::DayMonthYear, ":"},
        {"%Od/%Om/%Ey", "%OH:%OM", "/", DateOrder::DayMonthYear, ":"},
        // A space separates; a letter after a number is its unit, not a separator.
        {"%A, %d %B %Y", "%Hh%M", " ", DateOrder::DayMonthYear, ":"},
        {"%Y年%m月%d日", "%H時%M分%S秒", "/", DateOrder::YearMonthDay, ":"},
        {"%Y년 %m월 %d일", "%p %I시 %M분 %S초", "/", DateOrder::YearMonthDay, ":"},
        {"%Y年%m月%d日", "%H时%M分%S秒", "/", DateOrder::YearMonthDay, ":"},
        {"པསྱི་ལོ%yཟལ%mཚེས%d", "ཆུ་ཚོད%Hཀསར་མ%Mཀསར་ཆ%S", "/", DateOrder::YearMonthDay, ":"},
        {"%d1%m1%y", "%H0%M", "/", DateOrder::DayMonthYear, ":"},
        // Punctuation beyond ASCII does separate.
        {"%Y\uFF0F%m\uFF0F%d", "%H\uFF1A%M", "\uFF0F", DateOrder::YearMonthDay, "\uFF1A"},
        {"%d\u00B7%m\u00B7%Y", "%H\u2024%M", "\u00B7", DateOrder::DayMonthYear, "\u2024"},
        {"%d\u202F%m\u202F%Y", "%H\u3002%M", "\u202F", DateOrder::DayMonthYear, "\u3002"},
        // A literal word with an m, d or y in it is no field.
        {"day %d/%m/%y", "%T", "/", DateOrder::DayMonthYear, ":"},
        // Formats that name no field leave the start values.
        {"", "", "/", DateOrder::MonthDayYear, ":"},
        {"%A", "%p", "/", DateOrder::MonthDayYear, ":"},
    };
    // Every other argument is empty, so only the two formats decide the result; each failure names
    // the format it came from.
    for (const LocaleFormatCase& c : cases) {
        const NationalSettings settings =
            nationalSettingsFrom(itemsFromLocaleFormats("", c.dateFormat, c.timeFormat, "", ""));
        EXPECT_EQ(settings.dateSeparator, c.dateSeparator) << c.dateFormat;
        EXPECT_EQ(settings.dateOrder, c.order) << c.dateFormat;
        EXPECT_EQ(settings.timeSeparator, c.timeSeparator) << c.timeFormat;
    }
}

// Empty suffixes fall back to the lower-case start values, so 23:59:58 is expected as "11:59 pm"
// while the thousands separator and date follow the German items.
TEST(NationalSettingsLocale, GermanStyleItemsGiveGermanTexts) {
    // What a de_DE locale reports: no 12-hour suffixes at all.
    const NationalSettings settings =
        nationalSettingsFrom(itemsFromLocaleFormats(".", "%d.%m.%Y", "%T", "", ""));
    EXPECT_EQ(settings.thousandsSeparator, ".");
    EXPECT_EQ(settings.dateSeparator, ".");
    EXPECT_EQ(settings.dateOrder, DateOrder::DayMonthYear);
    EXPECT_EQ(settings.morningSuffix, "am");
    EXPECT_EQ(settings.afternoonSuffix, "pm");
    EXPECT_EQ(formatNumber("%lu", 1234567u, settings), "1.234.567");
    EXPECT_EQ(formatDate(ides, settings), "15.03.95");
    EXPECT_EQ(formatTime(packDosTime(23, 59, 58), true, settings), "11:59 pm");
}

// The C and POSIX locales give an empty thousands separator, so the start value "," holds, while
// their suffixes arrive upper-case ("AM", "PM") instead of the start values. 4294967295 is the
// largest 32-bit unsigned value and needs three separators.
TEST(NationalSettingsLocale, CLocaleHasNoThousandsSeparatorSoTheDefaultHolds) {
    for (const char* name : {"C", "POSIX"}) {
        test::ScopedLocale locale(name);
        ASSERT_TRUE(locale.active()) << name;
        const NationalSettings settings = readNationalSettings();
        EXPECT_EQ(settings.thousandsSeparator, ",") << name;
        EXPECT_EQ(settings.timeSeparator, ":") << name;
        EXPECT_EQ(settings.dateSeparator, "/") << name;
        EXPECT_EQ(settings.dateOrder, DateOrder::MonthDayYear) << name;
        EXPECT_EQ(settings.morningSuffix, "AM") << name;
        EXPECT_EQ(settings.afternoonSuffix, "PM") << name;
        EXPECT_EQ(formatNumber("%lu", 4294967295u, settings), "4,294,967,295");
    }
}

TEST(NationalSettingsLocale, FollowsTheThreadLocale) {
    struct Expected {
        const char* locale;
        const char* thousands;
        const char* dateSeparator;
        DateOrder order;
        const char* morning;
    };
    // Only C.UTF-8 can be relied on; the others are checked where installed.
    const Expected locales[] = {
        {"C.UTF-8", ",", "/", DateOrder::MonthDayYear, "AM"},
        {"de_DE.UTF-8", ".", ".", DateOrder::DayMonthYear, "am"},
        {"en_US.UTF-8", ",", "/", DateOrder::MonthDayYear, "AM"},
    };
    // Counts the locales actually installed; the test is skipped only when none of them was.
    int checked = 0;
    for (const Expected& e : locales) {
        test::ScopedLocale locale(e.locale);
        if (!locale.active()) continue;
        ++checked;
        const NationalSettings settings = readNationalSettings();
        EXPECT_EQ(settings.thousandsSeparator, e.thousands) << e.locale;
        EXPECT_EQ(settings.dateSeparator, e.dateSeparator) << e.locale;
        EXPECT_EQ(settings.dateOrder, e.order) << e.locale;
        EXPECT_EQ(settings.timeSeparator, ":") << e.locale;
        EXPECT_EQ(settings.morningSuffix, e.morning) << e.locale;
    }
    if (checked == 0) GTEST_SKIP() << "none of the locales is installed";
}

// Japanese, Korean and Chinese formats write a unit after each number of a
// date and a time (年, 시, 时): the numbers keep the start separators between them.
TEST(NationalSettingsLocale, EastAsianLocalesKeepTheStartSeparators) {
    // Collects the names of locales not installed; the installed ones are still checked before the
    // skip is reported.
    std::string missing;
    for (const char* name : {"ja_JP.UTF-8", "ko_KR.UTF-8", "zh_CN.UTF-8"}) {
        test::ScopedLocale locale(name);
        if (!locale.active()) {
            missing += std::string(" ") + name;
            continue;
        }
        const NationalSettings settings = readNationalSettings();
        EXPECT_EQ(settings.dateSeparator, "/") << name;
        EXPECT_EQ(settings.timeSeparator, ":") << name;
        EXPECT_EQ(settings.dateOrder, DateOrder::YearMonthDay) << name;
        // Year, month, day with the start separator "/", since the units between the numbers are
        // not taken as separators.
        EXPECT_EQ(formatDate(ides, settings), "95/03/15") << name;
        EXPECT_EQ(formatTime(packDosTime(3, 33, 0), false, settings), "03:33:00") << name;
    }
    if (!missing.empty()) {
        GTEST_SKIP() << "not installed:" << missing << " (scripts/install-deps.sh makes them)";
    }
}

}  // namespace
}  // namespace dw
