/*
 * Checks how LineFormatter turns one catalogue entry into display text, both one cell at a time
 * through columnText and as a whole line through lineText with a column mask built from
 * ColumnTable bits. Every entry comes from makeEntry with one fixed date and time, so each
 * expected string is exact. The option word given to the formatter picks lower or upper case and
 * the 12- or 24-hour clock, and NationalSettings supplies the separators, the date order and the
 * 12-hour suffixes. The line tests fix the layout rules: padding counted in characters rather than
 * bytes, columns in table order, long texts never cut, and control characters escaped.
 */
#include "catalogue/LineFormatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "catalogue/ColumnTable.h"
#include "platform/DosAttributes.h"
#include "platform/DosDateTime.h"
#include "ports/Options.h"

namespace dw {
namespace {

// Every option bit set. By the cases below this means lower case and the 24-hour clock, the
// opposite of UpperTwelveHour. Passed as a column mask to lineText it also selects every column.
constexpr std::uint16_t AllOptions = 0xFFFF;
// No option bit set. This gives upper case and the 12-hour clock, as in the "02:05 PM" and
// "README.TXT" cases.
constexpr std::uint16_t UpperTwelveHour = 0x0000;

// Fixed stamps packed in DOS form, so the Date cell always reads 03/15/95 and the Time cell reads
// 14:05:30 or 02:05 PM, depending on the options.
const std::uint16_t ides = packDosDate(1995, 3, 15);
const std::uint16_t afternoon = packDosTime(14, 5, 30);

// The defaults are chosen so most columns show something. The seven-digit size needs two thousands
// separators, read-only and archive fill two attribute slots, and the mixed-case directory lets
// the Path column show case conversion.
EntryPtr makeEntry(std::string_view name, std::uint64_t size = 1234567,
                   std::uint8_t attributes = attr::ReadOnly | attr::Archive,
                   std::string directory = "/home/User/Docs") {
    return FileEntry::create(SharedPath(std::move(directory)), name, size, ides, afternoon,
                             attributes);
}

// One expected cell: the column to format, the option word the formatter is built with, and the
// exact text it must produce.
struct CellCase {
    ColumnId column;
    std::uint16_t options;
    const char* expected;
};

// Each case builds a fresh formatter with its own options, so the same entry is seen under every
// case and clock setting. The version is set before the loop so the Version column has text to
// convert.
TEST(LineFormatterColumn, CellTextsInEitherCase) {
    const EntryPtr entry = makeEntry("ReadMe.Txt");
    const std::string version = "3.10 Beta";
    entry->setVersionText(&version);
    // The Time cases show that the two option bits act independently. Lowercase alone gives "02:05
    // pm", Hour24 alone gives "14:05:30", and with neither bit the suffix is upper case. The
    // 24-hour form shows seconds and the 12-hour form does not.
    const CellCase cases[] = {
        {ColumnId::Filename, AllOptions, "readme.txt"},
        {ColumnId::Filename, UpperTwelveHour, "README.TXT"},
        {ColumnId::Version, AllOptions, "3.10 beta"},
        {ColumnId::Version, UpperTwelveHour, "3.10 BETA"},
        {ColumnId::Size, AllOptions, "1,234,567"},
        {ColumnId::Date, AllOptions, "03/15/95"},
        {ColumnId::Time, AllOptions, "14:05:30"},
        {ColumnId::Time, option::Lowercase, "02:05 pm"},
        {ColumnId::Time, UpperTwelveHour, "02:05 PM"},
        {ColumnId::Time, option::Hour24, "14:05:30"},
        {ColumnId::Attr, AllOptions, "  ra "},
        {ColumnId::Attr, UpperTwelveHour, "  RA "},
        {ColumnId::Path, AllOptions, "/home/user/docs"},
        {ColumnId::Path, UpperTwelveHour, "/HOME/USER/DOCS"},
    };
    for (const CellCase& c : cases) {
        const LineFormatter formatter(NationalSettings{}, c.options);
        EXPECT_EQ(formatter.columnText(*entry, c.column), c.expected)
            << "column " << static_cast<int>(c.column) << " options " << c.options;
    }
}

// A default-constructed formatter, on an entry that never had a version set, gives an empty
// Version cell rather than a placeholder.
TEST(LineFormatterColumn, AbsentVersionIsEmpty) {
    const EntryPtr entry = makeEntry("A.TXT");
    EXPECT_EQ(LineFormatter().columnText(*entry, ColumnId::Version), "");
}

// The Attr cell is five fixed slots in the order H, S, R, A, D. A clear bit leaves a space in its
// slot, so the letters line up from row to row whatever combination is set.
TEST(LineFormatterColumn, AttributeLettersKeepTheirPlaces) {
    const struct {
        std::uint8_t attributes;
        const char* expected;
    } cases[] = {
        {0, "     "},
        {attr::Hidden, "H    "},
        {attr::System, " S   "},
        {attr::ReadOnly | attr::Archive, "  RA "},
        {attr::Directory, "    D"},
        {attr::Hidden | attr::System | attr::ReadOnly | attr::Archive | attr::Directory, "HSRAD"},
    };
    const LineFormatter upper(NationalSettings{}, UpperTwelveHour);
    for (const auto& c : cases) {
        const EntryPtr entry = makeEntry("X", 0, c.attributes);
        EXPECT_EQ(upper.columnText(*entry, ColumnId::Attr), c.expected)
            << static_cast<int>(c.attributes);
    }
}

// A directory entry shows only the D slot. Its size cell is "0" because it was created with size
// 0. Its dotted name is still upper-cased as a whole.
TEST(LineFormatterColumn, DirectoryShowsDAndZeroSize) {
    const EntryPtr directory = makeEntry("Old.Doc", 0, attr::Directory);
    const LineFormatter formatter(NationalSettings{}, UpperTwelveHour);
    EXPECT_EQ(formatter.columnText(*directory, ColumnId::Attr), "    D");
    EXPECT_EQ(formatter.columnText(*directory, ColumnId::Size), "0");
    EXPECT_EQ(formatter.columnText(*directory, ColumnId::Filename), "OLD.DOC");
}

// Case conversion is not limited to ASCII: the umlauts in both the name and the directory change
// case. It is applied only to the displayed text.
TEST(LineFormatterColumn, ConvertsCaseBeyondAscii) {
    const EntryPtr entry = makeEntry("Überblick.TXT", 0, 0, "/data/Ärger");
    const LineFormatter lower(NationalSettings{}, AllOptions);
    const LineFormatter upper(NationalSettings{}, UpperTwelveHour);
    EXPECT_EQ(lower.columnText(*entry, ColumnId::Filename), "überblick.txt");
    EXPECT_EQ(upper.columnText(*entry, ColumnId::Filename), "ÜBERBLICK.TXT");
    EXPECT_EQ(upper.columnText(*entry, ColumnId::Path), "/DATA/ÄRGER");
    // The entry itself keeps its real name for every file operation.
    EXPECT_EQ(entry->name(), "Überblick.TXT");
}

// The overloads that take an output string replace its old contents. With enough capacity reserved
// they must not reallocate, so the storage address stays the same across every column and a full
// line.
TEST(LineFormatterColumn, ReusesTheCallersBuffer) {
    const EntryPtr entry = makeEntry("README.TXT");
    const LineFormatter formatter(NationalSettings{}, AllOptions);
    std::string out = "left over from the last cell";
    out.reserve(256);
    // Address of the reserved storage; any reallocation in the calls below would move it and fail
    // the check.
    const char* storage = out.data();
    for (const ColumnTable::Column& column : ColumnTable::columns) {
        formatter.columnText(*entry, column.id, out);
        // The buffer form must give the same text as the form that returns a new string, for every
        // column in the table.
        EXPECT_EQ(out, formatter.columnText(*entry, column.id));
        EXPECT_EQ(out.data(), storage) << column.title;
    }
    formatter.lineText(*entry, option::AllColumns, out);
    EXPECT_EQ(out.data(), storage);
}

// Each cell starts with one space and is padded to its column's width. The name pads to 12, the
// empty Version takes 1 + 10, the size is right-aligned in 11, date and time take 8 each, and Attr
// takes 5. The Path column is last and is not padded.
TEST(LineFormatterLine, AllColumnsLaidOutToTheirWidths) {
    const EntryPtr entry = makeEntry("ReadMe.Txt");
    const std::string expectedLower =
        " readme.txt  "
        "           "
        "   1,234,567"
        " 03/15/95"
        " 14:05:30"
        "   ra "
        " /home/user/docs";
    // AllOptions also works as the column mask here because every bit is set, just as
    // option::AllColumns does below.
    EXPECT_EQ(LineFormatter(NationalSettings{}, AllOptions).lineText(*entry, AllOptions),
              expectedLower);
    const std::string expectedUpper =
        " README.TXT  "
        "           "
        "   1,234,567"
        " 03/15/95"
        " 02:05 PM"
        "   RA "
        " /HOME/USER/DOCS";
    EXPECT_EQ(
        LineFormatter(NationalSettings{}, UpperTwelveHour).lineText(*entry, option::AllColumns),
        expectedUpper);
}

// Columns come out in ColumnTable order whatever the mask says, so mask(Time, Size) still prints
// Size first. A mask of 0 gives an empty line. With Filename and Path the name pads to 12 and the
// path follows after one space.
TEST(LineFormatterLine, OnlyTheVisibleColumnsInTableOrder) {
    const EntryPtr entry = makeEntry("README.TXT");
    const LineFormatter formatter(NationalSettings{}, AllOptions);
    const auto mask = [](ColumnId a, ColumnId b) {
        return static_cast<std::uint16_t>(ColumnTable::bit(a) | ColumnTable::bit(b));
    };
    EXPECT_EQ(formatter.lineText(*entry, mask(ColumnId::Filename, ColumnId::Path)),
              " readme.txt   /home/user/docs");
    EXPECT_EQ(formatter.lineText(*entry, mask(ColumnId::Time, ColumnId::Size)),
              "   1,234,567 14:05:30");
    EXPECT_EQ(formatter.lineText(*entry, 0), "");
}

// Texts wider than their column run on in full. The largest 64-bit size has 20 digits plus 6
// separators, 26 characters against a width of 11. The name and version likewise run past their
// widths, each still after one space.
TEST(LineFormatterLine, LongTextsAreNeverCut) {
    const EntryPtr entry =
        makeEntry("A Very Long File Name.text", std::numeric_limits<std::uint64_t>::max(), 0);
    const std::string version = "10.0.19041.1";
    entry->setVersionText(&version);
    const LineFormatter formatter(NationalSettings{}, AllOptions);
    const std::uint16_t columns = ColumnTable::bit(ColumnId::Filename) |
                                  ColumnTable::bit(ColumnId::Version) |
                                  ColumnTable::bit(ColumnId::Size);
    EXPECT_EQ(formatter.lineText(*entry, columns),
              " a very long file name.text 10.0.19041.1 18,446,744,073,709,551,615");
}

// Padding counts characters, not bytes. "äöü.txt" is 7 characters, so 5 spaces bring it to 12.
// Each byte that is not valid UTF-8 counts as one character, so "caf\xC9.txt" is 8 characters and
// gets 4 spaces. The 13-character "überblick.txt" gets none.
TEST(LineFormatterLine, PadsByCharactersAndKeepsUndecodableBytes) {
    const LineFormatter lower(NationalSettings{}, AllOptions);
    const std::uint16_t nameOnly = ColumnTable::bit(ColumnId::Filename);
    // Latin-1 bytes from an old disk: one character per byte, left as they are.
    const EntryPtr latin1 = makeEntry("CAF\xC9.TXT");
    EXPECT_EQ(lower.lineText(*latin1, nameOnly), " caf\xC9.txt    ");
    // "Äöü.TXT" is seven characters in ten bytes.
    const EntryPtr umlauts = makeEntry("Äöü.TXT");
    EXPECT_EQ(lower.lineText(*umlauts, nameOnly), " äöü.txt     ");
    const EntryPtr german = makeEntry("Überblick.TXT");
    EXPECT_EQ(lower.lineText(*german, nameOnly), " überblick.txt");
}

// setOptions replaces the whole option word. After it is cleared to 0, setLowercase and
// setTwentyFourHour each switch on one bit, and the last two checks show the effect of each. The
// day-month-year order turns the fixed date into 15.03.95.
TEST(LineFormatterLine, FollowsTheNationalSettings) {
    NationalSettings settings;
    settings.thousandsSeparator = "\u202F";
    settings.dateSeparator = ".";
    settings.dateOrder = DateOrder::DayMonthYear;
    settings.timeSeparator = ".";
    settings.morningSuffix = "Vorm";
    settings.afternoonSuffix = "Nachm";
    LineFormatter formatter(settings, AllOptions);
    const EntryPtr entry = makeEntry("A.TXT");
    // The thousands separator here is one character of several bytes. "1 234 567" with it is 9
    // characters, so three spaces pad it to 11, not the fewer that a byte count would give.
    const std::uint16_t columns = ColumnTable::bit(ColumnId::Size) |
                                  ColumnTable::bit(ColumnId::Date) |
                                  ColumnTable::bit(ColumnId::Time);
    // The size is padded to eleven characters, not eleven bytes.
    EXPECT_EQ(formatter.lineText(*entry, columns), "   1\u202F234\u202F567 15.03.95 14.05.30");
    formatter.setOptions(0);
    EXPECT_EQ(formatter.lineText(*entry, columns), "   1\u202F234\u202F567 15.03.95 02.05 NACHM");
    formatter.setLowercase(true);
    EXPECT_EQ(formatter.columnText(*entry, ColumnId::Time), "02.05 nachm");
    formatter.setTwentyFourHour(true);
    EXPECT_EQ(formatter.columnText(*entry, ColumnId::Time), "14.05.30");
}

// Control characters in the name, version and path are written as backslash escapes, so the line
// never breaks and never carries raw terminal codes. The escaped name is 15 characters and
// overflows its 12. "v\t1" escaped is 4 characters and is padded to 10. With attributes 0, Attr is
// all spaces.
TEST(LineFormatterLine, ControlCharactersAreEscapedSoOneLineIsOneFile) {
    // A name with a line break, a path with an escape sequence: each line stays
    // one line, laid out as any other, and the escapes keep their own case in
    // either display case.
    const EntryPtr entry = makeEntry("Evil\nName.Txt", 7, 0, "/Srv/A\x1b[2Jb");
    const std::string version = "v\t1";
    entry->setVersionText(&version);
    EXPECT_EQ(LineFormatter(NationalSettings{}, AllOptions).lineText(*entry, AllOptions),
              " evil\\nname.txt"
              " v\\t1      "
              "           7"
              " 03/15/95"
              " 14:05:30"
              "      "
              " /srv/a\\x1b[2jb");
    // In upper case the letters of the path, "[2j" included, change case, but each escape keeps
    // its own lower-case form, such as \x1b.
    EXPECT_EQ(LineFormatter(NationalSettings{}, UpperTwelveHour)
                  .lineText(*entry, ColumnTable::bit(ColumnId::Filename) |
                                        ColumnTable::bit(ColumnId::Path)),
              " EVIL\\nNAME.TXT /SRV/A\\x1b[2JB");
    // A backslash alone is escaped too, so that "a\\n" never reads as a line feed.
    const EntryPtr slash = makeEntry("a\\n", 1, 0, "/d");
    // A lone backslash is doubled, so the three-character name a\n shows as four characters and is
    // padded with 8 spaces to 12.
    EXPECT_EQ(LineFormatter(NationalSettings{}, AllOptions)
                  .lineText(*slash, ColumnTable::bit(ColumnId::Filename)),
              " a\\\\n        ");
}

}  // namespace
}  // namespace dw
