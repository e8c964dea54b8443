#include "text/PatternMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dw {
namespace {

struct Case {
    std::string pattern;
    std::string name;
    bool expected;
};

// Bytes outside printable ASCII shown as \xNN, so a failing case names itself
// readably.
std::string printable(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(ch);
        } else {
            out += "\\x";
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0F]);
        }
    }
    return out;
}

TEST(PatternMatchTest, OnePatternAgainstOneName) {
    const std::string manyA(10000, 'a');
    const std::vector<Case> cases = {
        // Extensions.
        {"*.BAK", "SAVE.BAK", true},
        {"*.BAK", "save.bak", true},
        {"*.bak", "SAVE.BAK", true},
        {"*.bak", "a.b.bak", true},
        {"*.BAK", "SAVE.BK!", false},
        {"*.bak", "bak", false},
        {"*.bak", "SAVE.BAKX", false},
        {"*.bak", "save.bak.old", false},
        {"*.bk!", "OLD.BK!", true},
        {"*.~*", "x.~mp", true},
        {"*.~*", "x.mp~", false},
        {"*.tar.gz", "a.TAR.GZ", true},
        {"*.tar.gz", "a.tar", false},
        {"*.tar.gz", "tar.gz", false},
        {"*.txt*", "notes.txt.bak", true},
        // A dot at the end of a pattern stands for "no extension": no dot
        // after the first character.
        {"*.", "README", true},
        {"*.", "READ.ME", false},
        {"*.", ".bashrc", true},
        {"*.", "a.", true},
        {"*.", "a.txt", false},
        {"*.", "..bashrc", false},
        {"*.", ".bash.rc", false},
        {"*rc", ".bashrc", true},
        {"*rc.", ".bashrc", true},
        {".b*.", ".bashrc", true},
        {".b*.", ".b.txt", false},
        {"?*.", ".x", true},
        {"*.*.*", ".bashrc", true},
        {"*.*.*", "README", false},
        {"bash*.", ".bashrc", false},
        {"*.bashrc", ".bashrc", true},
        {"a.", "a", true},
        {"a.", "a.", true},
        {"a.", "a.b", false},
        {"*.*", "README", true},
        {"*.*", ".bashrc", true},
        {"*.*", "a.b.c", true},
        {"*.*", "trailing.", true},
        {"*.**", "README", true},
        {".*", ".bashrc", true},
        {".*", "bashrc", false},
        {".*", "a.bashrc", false},
        // A pattern without a dot is read with ".*" appended.
        {"*", "README", true},
        {"*", "a.b", true},
        {"ABC", "ABC", true},
        {"ABC", "abc.txt", true},
        {"ABC", "ABC.TAR.GZ", true},
        {"ABC", "ABCD", false},
        {"ABC", "ABCD.TXT", false},
        {"ABC", "XABC", false},
        {"~*", "~WRL0001.TMP", true},
        {"~*", "WRL~.TMP", false},
        // Characters after a star count, unlike the 8.3 rule that dropped them.
        {"*X.TXT", "ABX.TXT", true},
        {"*X.TXT", "ABC.TXT", false},
        {"a*z.txt", "az.txt", true},
        {"a*z.txt", "abcz.txt", true},
        {"a*z.txt", "a.z.txt", true},
        {"a*z.txt", "abc.txt", false},
        // `?` is exactly one character, a dot included, never none.
        {"A?C.TXT", "ABC.TXT", true},
        {"A?C.TXT", "AC.TXT", false},
        {"A?C.TXT", "A.C.TXT", true},
        {"?", "a", true},
        {"?", "a.txt", true},
        {"?", "ab", false},
        {"??", "ab", true},
        {"???", "ab", false},
        {"ab?", "ab", false},
        {"ab?.txt", "ab.txt", false},
        {"*?", "x", true},
        // Only A-Z fold; É (C3 89) and é (C3 A9) are different characters.
        {"readme.TXT", "README.txt", true},
        {"\xC3\x89.TXT", "\xC3\xA9.txt", false},
        {"\xC3\xA9.TXT", "\xC3\xA9.txt", true},
        {"CAF\xC3\x89", "caf\xC3\xA9", false},
        // 0xDF and 0xFF differ by 0x20 like a Latin-1 case pair; they must not fold.
        {"\xDF.bin", "\xFF.bin", false},
        // `?` takes a whole UTF-8 character, however many bytes it has.
        {"caf?.txt", "caf\xC3\xA9.txt", true},
        {"caf??.txt", "caf\xC3\xA9.txt", false},
        {"??", "\xE6\x97\xA5\xE6\x9C\xAC", true},
        {"?", "\xE6\x97\xA5\xE6\x9C\xAC", false},
        {"?", "\xF0\x9F\x98\x80", true},
        {"*\xC3\xA9", "caf\xC3\xA9.txt", true},
        // Bytes that do not decode are one character each.
        {"?.bin", "\xFF.bin", true},
        {"??.bin", "\xFF\xFE.bin", true},
        {"?.bin", "\xFF\xFE.bin", false},
        {"*.bin", "\xFF\xFE.bin", true},
        {"\xFF*", "\xFF\xFE.bin", true},
        {"?.txt", "\xC3.txt", true},
        // A lone C3 in the pattern is one character; the name's C3 A9 is another.
        {"\xC3?.txt", "\xC3\xA9.txt", false},
        // Nor may a `*` stop inside a character and leave its tail to the next one.
        {"*\xA9.txt", "caf\xC3\xA9.txt", false},
        // Spaces, stars and question marks inside names.
        {"my file*", "My File.txt", true},
        {"* *", "a b.txt", true},
        {"* *", "ab.txt", false},
        {"a?c", "a*c", true},
        {"a?c", "a?c", true},
        {"a*", "a*c.txt", true},
        {"*", "*", true},
        {"?", "?", true},
        {"x?", "x", false},
        // Long patterns are used whole.
        {"ABCDEFGH.TXT1", "ABCDEFGH.TXT", false},
        {"ABCDEFGH.TXT1", "abcdefgh.txt1", true},
        {"quarterly-report-*.ods", "Quarterly-Report-2024-Q3.ods", true},
        {"quarterly-report-*.ods", "quarterly-summary-2024.ods", false},
        // Many stars over a long run: a matcher that backtracks into every
        // earlier star would not finish.
        {"*a*a*a*a*a*a*a*b", manyA, false},
        {"*a*a*a*a*a*a*a*b", manyA + "b", true},
        {"*a*a*a*a*a*a*a*b.txt", manyA + ".txt", false},
        {"*a*a*a*a*a*a*a*b.txt", manyA + "b.txt", true},
        {"*?*?*?*?*?*?*?*.", manyA, true},
        {"", "a", false},
        {"", ".bashrc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pattern \"" + printable(c.pattern) + "\", name \"" +
                     printable(c.name.substr(0, 40)) + "\"");
        EXPECT_EQ(matchPattern(c.pattern, c.name), c.expected);
        // The compiled form must agree with the one-off call.
        EXPECT_EQ(PatternList(c.pattern).matches(c.name), c.expected);
    }
}

TEST(PatternMatchTest, PatternListMatchesWhenAnyPieceMatches) {
    const std::vector<Case> cases = {
        {"*.bak;*.tmp", "OLD.BAK", true},
        {"*.bak;*.tmp", "x.tmp", true},
        {"*.bak;*.tmp", "BACKUP", false},
        {"*.bak;*.tmp", "x.txt", false},
        {"*.bak;*.bk!;*.~*", "report.~1", true},
        {"*.bak;*.bk!;*.~*", "old.BK!", true},
        {"*.bak;*.tmp;~*.*", "~$letter.docx", true},
        {"README;*.md", "readme", true},
        {"README;*.md", "README.txt", true},
        {"README;*.md", "notes.md", true},
        {"README;*.md", "READMEX", false},
        // Spaces belong to the pattern.
        {"*.bak; *.tmp", "x.tmp", false},
        {"*.bak; *.tmp", " x.tmp", true},
        {"*.bak ;*.tmp", "x.bak", false},
        {"*.bak ;*.tmp", "x.bak ", true},
        // Empty pieces are skipped, an empty text matches nothing.
        {";;*.txt;;", "a.txt", true},
        {";;*.txt;;", "a.doc", false},
        {";;", "a", false},
        {";", ".bashrc", false},
        {"", "a", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("patterns \"" + c.pattern + "\", name \"" + c.name + "\"");
        EXPECT_EQ(PatternList(c.pattern).matches(c.name), c.expected);
        EXPECT_EQ(matchesPatternList(c.pattern, c.name), c.expected);
    }
}

TEST(PatternMatchTest, ListIsEmptyOnlyWithoutAnyPattern) {
    EXPECT_TRUE(PatternList("").empty());
    EXPECT_TRUE(PatternList(";;;").empty());
    EXPECT_FALSE(PatternList(" ").empty());
    EXPECT_FALSE(PatternList(";*.bak").empty());
}

TEST(PatternMatchTest, OneListServesManyNames) {
    // The scanner builds the list once and asks it for every file; earlier
    // answers must not leave anything behind that changes later ones.
    const PatternList list("*.o;core;?.tmp");
    const std::vector<std::pair<std::string, bool>> names = {
        {"main.o", true}, {"main.c", false}, {"core", true},     {"core.1234", true},
        {"x.tmp", true},  {"xy.tmp", false}, {"main.o", true},   {"CORE", true},
        {"score", false}, {"a.o.d", false},  {"\xFF.tmp", true}, {"", false},
    };
    for (const auto& [name, expected] : names) {
        SCOPED_TRACE(printable(name));
        EXPECT_EQ(list.matches(name), expected);
    }
}

}  // namespace
}  // namespace dw
