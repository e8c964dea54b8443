/*
 * Exercises the display formatting helpers with table-driven gtest cases: grouped integer
 * formatting under national separators, DOS-packed dates and times, case mapping that is
 * independent of the user's locale, and character-counted widths and padding. Most tests build an
 * array of rows and loop over it, streaming each row's inputs into the failure message. A default
 * NationalSettings is expected to mean comma grouping, a colon time separator and am/pm suffixes.
 * Tests that need other conventions change only the fields under test. Dates and times go through
 * packDosDate and packDosTime before formatting, so they share the DOS encoding's limits.
 */
#include "text/TextFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/ScopedLocale.h"
#include "platform/DosDateTime.h"

namespace dw {
namespace {

// Starts from default settings and changes only the grouping separator, so a test can vary that
// one field alone.
NationalSettings withThousands(std::string separator) {
    NationalSettings settings;
    settings.thousandsSeparator = std::move(separator);
    return settings;
}

// One row of a signed-formatting table: a printf-style format, the value to format, and the exact
// string expected.
struct SignedCase {
    const char* format;
    std::int64_t value;
    const char* expected;
};

// The rows encode the padding rule. printf would give "%10d" of 1234 six spaces before four
// digits; the one comma takes one of those spaces, leaving five, so the width stays 10. With "%8d"
// and 1234567 the seven digits leave one space, but two commas are needed, so the result grows to
// nine characters.
TEST(TextFormatNumber, SignedValuesAreGroupedInThrees) {
    const NationalSettings settings;
    const SignedCase cases[] = {
        {"%d", 0, "0"},
        {"%d", 999, "999"},
        {"%d", 1000, "1,000"},
        {"%d", 65536, "65,536"},
        {"%d", 1234567, "1,234,567"},
        {"%d", -1234, "-1,234"},
        {"%d", -999, "-999"},
        {"%d", -100000, "-100,000"},
        {"%d", std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {"%d", std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
        {"%+d", 1234, "+1,234"},
        {"% d", 1234, " 1,234"},
        // The separators use up padding spaces, so the field keeps its width...
        {"%10d", 1234, "     1,234"},
        {"%5d", -12, "  -12"},
        {"%10d", -1234567, "-1,234,567"},
        // ...until there are none left to give.
        {"%8d", 1234567, "1,234,567"},
        {"%6d", 1234567, "1,234,567"},
        // A left-justified field gives up its trailing spaces instead.
        {"%-6d", 1234, "1,234 "},
        {"%-8d", -1234, "-1,234  "},
        {"%-3d", 1234, "1,234"},
        // Text around the conversion is kept and never grouped.
        {"%d file(s)", 1234, "1,234 file(s)"},
        {"(%d%%)", 1000, "(1,000%)"},
    };
    // Streaming the format and value after the check labels which row failed.
    for (const SignedCase& c : cases) {
        EXPECT_EQ(formatNumber(c.format, c.value, settings), c.expected)
            << c.format << " " << c.value;
    }
}

struct UnsignedCase {
    const char* format;
    std::uint64_t value;
    const char* expected;
};

// The row pairing "%d" with the largest uint64_t expects unsigned digits, so the argument's type,
// not the conversion letter, decides whether the value reads as signed. Values past 32 bits, such
// as 4294967296, check that nothing is narrowed to 32 bits.
TEST(TextFormatNumber, UnsignedValuesKeepAllSixtyFourBits) {
    const NationalSettings settings;
    const UnsignedCase cases[] = {
        {"%lu", 0, "0"},
        {"%u", 4294967295u, "4,294,967,295"},
        {"%u", 4294967296u, "4,294,967,296"},
        {"%lu", 5ull * 1024 * 1024 * 1024, "5,368,709,120"},
        {"%lu", std::numeric_limits<std::uint64_t>::max(), "18,446,744,073,709,551,615"},
        {"%d", std::numeric_limits<std::uint64_t>::max(), "18,446,744,073,709,551,615"},
        {"%10lu", 65536, "    65,536"},
        {"%11lu", 0, "          0"},
        {"%11lu", 4294967295u, "4,294,967,295"},
    };
    for (const UnsignedCase& c : cases) {
        EXPECT_EQ(formatNumber(c.format, c.value, settings), c.expected)
            << c.format << " " << c.value;
    }
}

TEST(TextFormatNumber, UsesTheNationalSeparator) {
    EXPECT_EQ(formatNumber("%lu", 1234567u, withThousands(".")), "1.234.567");
    EXPECT_EQ(formatNumber("%d", -1234567, withThousands("'")), "-1'234'567");
    // A narrow no-break space takes three bytes but one place in the field.
    const std::string nnbsp = "\u202F";
    EXPECT_EQ(formatNumber("%lu", 1234567u, withThousands(nnbsp)),
              "1" + nnbsp + "234" + nnbsp + "567");
    // Twelve places minus seven digits leaves five spaces. Each of the two separators takes one
    // place despite its three bytes, leaving three leading spaces.
    EXPECT_EQ(formatNumber("%12lu", 1234567u, withThousands(nnbsp)),
              "   1" + nnbsp + "234" + nnbsp + "567");
}

// short, int, unsigned and size_t arguments must all reach the same grouping. -32768 is the
// smallest short, so this checks that its sign survives widening.
TEST(TextFormatNumber, AcceptsEveryIntegerType) {
    const NationalSettings settings;
    EXPECT_EQ(formatNumber("%d", -5000, settings), "-5,000");
    EXPECT_EQ(formatNumber("%u", 5000u, settings), "5,000");
    EXPECT_EQ(formatNumber("%lu", std::size_t{123456789}, settings), "123,456,789");
    EXPECT_EQ(formatNumber("%d", static_cast<short>(-32768), settings), "-32,768");
}

TEST(TextFormatNumber, WritingIntoABufferReplacesOrAppends) {
    const NationalSettings settings;
    std::string out = "old text";
    // Reserving first gives a capacity larger than the result needs, so the pointer check below
    // can expect no reallocation.
    out.reserve(64);
    const char* storage = out.data();
    // The buffer form overwrites "old text" instead of appending to it.
    formatNumber(out, "%lu", 1234567u, settings);
    EXPECT_EQ(out, "1,234,567");
    EXPECT_EQ(out.data(), storage);  // the buffer's room was reused
    // appendNumber keeps the existing contents and adds the formatted text, and the literal " and
    // " before the conversion is left as it is.
    appendNumber(out, " and %d", -1000, settings);
    EXPECT_EQ(out, "1,234,567 and -1,000");
}

struct DateCase {
    int year, month, day;
    DateOrder order;
    const char* separator;
    const char* expected;
};

TEST(TextFormatDate, FieldsFollowTheNationalOrderAndSeparator) {
    // Years are shown with two digits, the year modulo 100: 2107 appears as 07 and 2000 as 00.
    // 1980 and 2107 are the first and last years the DOS date encoding can hold.
    const DateCase cases[] = {
        {1995, 3, 15, DateOrder::MonthDayYear, "/", "03/15/95"},
        {1995, 3, 15, DateOrder::DayMonthYear, "/", "15/03/95"},
        {1995, 3, 15, DateOrder::YearMonthDay, "/", "95/03/15"},
        {1995, 3, 15, DateOrder::DayMonthYear, ".", "15.03.95"},
        {1995, 3, 15, DateOrder::YearMonthDay, "-", "95-03-15"},
        {2001, 1, 1, DateOrder::MonthDayYear, "/", "01/01/01"},
        {2003, 12, 31, DateOrder::MonthDayYear, "/", "12/31/03"},
        {2000, 2, 29, DateOrder::DayMonthYear, ".", "29.02.00"},
        {1980, 1, 1, DateOrder::MonthDayYear, "/", "01/01/80"},
        {2107, 12, 31, DateOrder::YearMonthDay, "-", "07-12-31"},
    };
    for (const DateCase& c : cases) {
        // A fresh settings object per row keeps one row's order and separator from carrying into
        // the next.
        NationalSettings settings;
        settings.dateOrder = c.order;
        settings.dateSeparator = c.separator;
        EXPECT_EQ(formatDate(packDosDate(c.year, c.month, c.day), settings), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

struct TimeCase {
    int hours, minutes, seconds;
    bool twelveHour;
    const char* expected;
};

TEST(TextFormatTime, TwelveAndTwentyFourHourForms) {
    const NationalSettings settings;
    // The twelve-hour form drops the seconds and shows hour 0 as 00 rather than 12; hour 12 is pm
    // and 13 becomes 01. The 9:07:03 row expects 02 seconds, which matches the DOS time encoding's
    // two-second units: 3 halves to 1 and comes back as 2.
    const TimeCase cases[] = {
        {0, 0, 0, true, "00:00 am"},     {0, 15, 0, true, "00:15 am"},
        {11, 59, 0, true, "11:59 am"},   {12, 0, 0, true, "12:00 pm"},
        {12, 30, 0, true, "12:30 pm"},   {13, 0, 0, true, "01:00 pm"},
        {14, 5, 30, true, "02:05 pm"},   {23, 59, 58, true, "11:59 pm"},
        {0, 0, 0, false, "00:00:00"},    {14, 5, 30, false, "14:05:30"},
        {23, 59, 58, false, "23:59:58"}, {9, 7, 3, false, "09:07:02"},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(formatTime(packDosTime(c.hours, c.minutes, c.seconds), c.twelveHour, settings),
                  c.expected)
            << c.hours << ":" << c.minutes << ":" << c.seconds;
    }
}

TEST(TextFormatTime, UsesTheNationalSeparatorAndSuffixes) {
    // Only the separator and suffixes change. In twelve-hour form the suffix follows a space, and
    // hour 14 still maps to 02.
    NationalSettings settings;
    settings.timeSeparator = ".";
    settings.morningSuffix = "vorm";
    settings.afternoonSuffix = "nachm";
    EXPECT_EQ(formatTime(packDosTime(14, 5, 30), false, settings), "14.05.30");
    EXPECT_EQ(formatTime(packDosTime(14, 5, 30), true, settings), "02.05 nachm");
    EXPECT_EQ(formatTime(packDosTime(9, 41, 0), true, settings), "09.41 vorm");
}

struct CaseCase {
    const char* text;
    const char* lower;
    const char* upper;
};

TEST(TextFormatCase, MapsEveryLetterWhateverTheUserLocale) {
    // The C locale knows no letters beyond ASCII; the display must map them anyway.
    test::ScopedLocale c("C");
    // The test stops if the C locale could not be installed, since the remaining checks would then
    // not show independence from the locale.
    ASSERT_TRUE(c.active());
    // The sigma and ß rows check that simple one-to-one mappings are used. Lowering never produces
    // a final sigma, and letters without a single-code-point capital stay unchanged.
    const CaseCase cases[] = {
        {"", "", ""},
        {"Readme.TXT", "readme.txt", "README.TXT"},
        {"Überblick.TXT", "überblick.txt", "ÜBERBLICK.TXT"},
        {"ΣΟΦΊΑ σοφία", "σοφία σοφία", "ΣΟΦΊΑ ΣΟΦΊΑ"},
        {"Straße", "straße", "STRAßE"},  // no single capital: ß stays
        {"ﬁle", "ﬁle", "ﬁLE"},           // the ligature has no simple capital either
        // Mappings that change the length of the UTF-8 form.
        {"ı", "ı", "I"},
        {"Ⱥx", "ⱥx", "ȺX"},
        {"𐐀𐐨", "𐐨𐐨", "𐐀𐐀"},
    };
    for (const CaseCase& c : cases) {
        EXPECT_EQ(withCase(c.text, LetterCase::Lower), c.lower) << c.text;
        EXPECT_EQ(withCase(c.text, LetterCase::Upper), c.upper) << c.text;
    }
}

// Each byte that does not decode passes through untouched, while valid letters around it, ASCII or
// the two-byte Ü, are still mapped.
TEST(TextFormatCase, BytesThatDoNotDecodeStayAsTheyAre) {
    const CaseCase cases[] = {
        {"caf\xE9.TXT", "caf\xE9.txt", "CAF\xE9.TXT"},  // Latin-1 name
        {"A\xFF"
         "b\xC3",
         "a\xFF"
         "b\xC3",
         "A\xFF"
         "B\xC3"},                                            // cut-off sequence at the end
        {"\xC3\x9C\xC3", "\xC3\xBC\xC3", "\xC3\x9C\xC3"},     // Ü, then a stray lead byte
        {"\xC0\x81x", "\xC0\x81x", "\xC0\x81X"},              // overlong form
        {"\xED\xA0\x80q", "\xED\xA0\x80q", "\xED\xA0\x80Q"},  // encoded surrogate
        {"\x80\xC3\x9C", "\x80\xC3\xBC", "\x80\xC3\x9C"},     // stray continuation byte
        {"\xF4\x90\x80\x80z", "\xF4\x90\x80\x80z", "\xF4\x90\x80\x80Z"},  // past U+10FFFF
    };
    for (const CaseCase& c : cases) {
        EXPECT_EQ(withCase(c.text, LetterCase::Lower), c.lower);
        EXPECT_EQ(withCase(c.text, LetterCase::Upper), c.upper);
    }
}

TEST(TextFormatCase, EveryAsciiByteInLongRunsAgreesWithOneByteAtATime) {
    // Long ASCII runs are converted several bytes at a time; each byte, the
    // neighbours of the letter ranges included, must come out as on its own,
    // at every position and with a non-ASCII tail after the run.
    std::string all;
    for (int c = 1; c < 0x80; ++c) all += static_cast<char>(c);
    // Shifts 0 through 7 start the run at every offset within an eight-byte span, so conversion
    // several bytes at a time meets each alignment.
    for (std::size_t shift = 0; shift < 8; ++shift) {
        // Example: with shift 3 the text is three @ signs, the 127 bytes 0x01 to 0x7F, the two
        // bytes of Ü, then the 127 bytes again.
        const std::string text = std::string(shift, '@') + all + "\xC3\x9C" + all;
        std::string lower;
        std::string upper;
        // The expectation is built one byte at a time with plain ASCII rules. Only A to Z and a to
        // z move, by 32, so neighbours such as @, [, ` and { stay as they are.
        for (const char c : text) {
            const bool capital = c >= 'A' && c <= 'Z';
            const bool small = c >= 'a' && c <= 'z';
            lower += capital ? static_cast<char>(c + 32) : c;
            upper += small ? static_cast<char>(c - 32) : c;
        }
        // The tail's Ü maps as a whole character.
        const std::size_t umlaut = shift + all.size();
        // With shift 3 the Ü starts at byte 3 + 127 = 130. The loop copied its two bytes
        // unchanged, which is already right for the upper form, so only the lower expectation
        // needs the bytes of ü.
        lower.replace(umlaut, 2, "\xC3\xBC");
        EXPECT_EQ(withCase(text, LetterCase::Lower), lower) << shift;
        EXPECT_EQ(withCase(text, LetterCase::Upper), upper) << shift;
    }
}

TEST(TextFormatCase, ConvertsOnlyFromTheOffsetGiven) {
    std::string text = "KEEP Me: Change THIS Part Too";
    // The offset counts bytes. "KEEP Me: " is nine bytes, so lowering starts at "Change" and the
    // prefix keeps its capitals.
    convertCase(text, 9, LetterCase::Lower);
    EXPECT_EQ(text, "KEEP Me: change this part too");
    // Starting at byte 5 converts from "Me:" onward, so converting the same tail a second time
    // simply changes it again.
    convertCase(text, 5, LetterCase::Upper);
    EXPECT_EQ(text, "KEEP ME: CHANGE THIS PART TOO");
}

TEST(TextFormatWidth, CountsCodePointsAndUndecodableBytes) {
    EXPECT_EQ(characterCount(""), 0u);
    EXPECT_EQ(characterCount("README.TXT"), 10u);
    EXPECT_EQ(characterCount("Überblick"), 9u);
    // Each of the three CJK characters is three bytes but counts once, giving 3 + 4 = 7.
    EXPECT_EQ(characterCount("日本語.txt"), 7u);
    EXPECT_EQ(characterCount("😀"), 1u);
    EXPECT_EQ(characterCount("caf\xE9"), 4u);
    EXPECT_EQ(characterCount("a\xE6\x97"), 3u);  // a cut-off sequence: each byte counts
    // The overlong pair counts as two characters, like any other sequence that does not decode.
    EXPECT_EQ(characterCount("\xC0\x81"), 2u);

    // leadingCharacters takes a count of characters, not bytes, and returns the whole string when
    // asked for more than it has.
    EXPECT_EQ(leadingCharacters("Überblick", 2), "Üb");
    EXPECT_EQ(leadingCharacters("\u202F1", 1), "\u202F");
    // Bytes that do not decode count as one character each here too.
    EXPECT_EQ(leadingCharacters("\xFF\xFE", 1), "\xFF");
    EXPECT_EQ(leadingCharacters("ab", 5), "ab");
}

TEST(TextFormatWidth, PaddingCountsCharactersAndNeverCuts) {
    std::string out = "[";
    appendPaddedRight(out, "Über", 6);
    out += '|';
    appendPaddedLeft(out, "日本", 4);
    out += '|';
    appendPaddedRight(out, "caf\xE9", 5);
    out += '|';
    appendPaddedLeft(out, "much too long", 4);
    out += '|';
    appendPaddedRight(out, "exact", 5);
    out += ']';
    // "Über" has four characters, so padding to six adds two spaces despite its five bytes. "日本"
    // gets two leading spaces, and the Latin-1 name counts four characters and gets one. Text
    // longer than the width is kept whole.
    EXPECT_EQ(out, "[Über  |  日本|caf\xE9 |much too long|exact]");
}

}  // namespace
}  // namespace dw
