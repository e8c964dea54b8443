/*
 * Checks ColorRuleTable through what it offers to callers: the default rules, how a pattern is
 * compared with an extension, first-match lookup, reading and writing the "index:pattern;..."
 * text, editing rules by whole-pattern equality that ignores case, the fifteen-character cut and
 * the sixteen-entry palette. Each test builds its own table, so no state passes between tests. In
 * the first test the extensions come from FileEntry, so the lookup sees them as a listing of real
 * names would.
 */
#include "settings/ColorRuleTable.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/FileEntry.h"

namespace dw {
namespace {

// The palette colours of indexes 13 and 5, which the default rules use. kBlack is palette entry 0
// and is also what paletteColour gives for any index outside 0-15.
constexpr Rgb kMagenta{128, 0, 128};
constexpr Rgb kLightRed{255, 0, 0};
constexpr Rgb kBlack{0, 0, 0};

TEST(ColorRuleTable, DefaultRulesColourTildeAndBakFilesByTheirExtension) {
    const ColorRuleTable table = ColorRuleTable::defaults();
    // ASSERT rather than EXPECT, because the two rules()[] reads below would go past the end of a
    // shorter table.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.rules()[0], (ColorRule{"~*", 13, kMagenta}));
    EXPECT_EQ(table.rules()[1], (ColorRule{"BAK", 5, kLightRed}));
    // format writes each rule as its index, a colon and its pattern, and joins the rules with
    // semicolons with none after the last; this is the form parse reads back.
    EXPECT_EQ(table.format(), "13:~*;5:BAK");

    // The extension is what follows the last dot, as the file entry takes it.
    struct Case {
        const char* name;
        int index;
    } cases[] = {
        {"READ.~MP", 13}, {"notes.~", 13},     {"OLD.BAK", 5},     {"old.bak", 5},
        {"a.tar.Bak", 5}, {"old.bak.txt", -1}, {"OLD.BAK1", -1},   {"README", -1},
        {".bak", -1},     {"x.b~k", -1},       {"~tilde.txt", -1}, {"report.~12", 13},
    };
    // Only the extension decides. "old.bak.txt" gives "txt". ".bak" does not give "bak", or it
    // would get index 5. "~tilde.txt" has its tilde in the stem, not the extension, so none of
    // these three matches.
    const SharedPath dir("/tmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the name changes between cases; the other arguments are held fixed.
        const EntryPtr entry = FileEntry::create(dir, c.name, 1, 0x2121, 0, 0x20);
        const ColorRuleTable::Match match = table.lookup(entry->extension());
        // -1 is lookup's answer when no rule matches; the colour is not checked in that case.
        EXPECT_EQ(match.index, c.index);
        if (c.index == 13) {
            EXPECT_EQ(match.colour, kMagenta);
        } else if (c.index == 5) {
            EXPECT_EQ(match.colour, kLightRed);
        }
    }
}

TEST(ColorRuleTable, PatternsMatchFromTheLeftWithOneCharacterAndRestWildcards) {
    // ? stands for one whole character, whether a decoded multi-byte sequence or a single
    // undecodable byte. * matches whatever remains, so pattern text after it is never compared.
    // Only A-Z compare without regard to case.
    struct Case {
        const char* pattern;
        const char* text;
        bool wildcards;
        bool matches;
    } cases[] = {
        {"~*", "~MP", true, true},
        {"~*", "~", true, true},
        {"BAK", "bak", true, true},
        {"BAK", "BAK1", true, false},
        {"BAK", "BA", true, false},
        {"B?K", "BAK", true, true},
        {"B?K", "bik", true, true},
        {"B?K", "BK", true, false},
        {"*", "", true, true},
        {"*", "anything", true, true},
        {"A*B", "AXYZ", true, true},  // the asterisk ends the comparison
        {"A*B", "BA", true, false},
        {"?", "\xC3\xA9", true, true},  // one character of two bytes
        {"??", "\xC3\xA9", true, false},
        {"?", "\xFF", true, true},  // an undecodable byte is one character
        {"", "", true, true},
        {"", "A", true, false},
        // Without wildcards the two are plain characters.
        {"B?K", "BAK", false, false},
        {"B?K", "b?k", false, true},
        {"~*", "~MP", false, false},
        // Only A-Z fold; other bytes must be equal.
        {"\xC3\x89", "\xC3\xA9", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        // With wildcards off, ? and * are literal characters. This is how addRule, removeRule and
        // setRuleColour find a rule, as a later test shows.
        EXPECT_EQ(ColorRuleTable::patternMatches(c.pattern, c.text, c.wildcards), c.matches);
    }
}

TEST(ColorRuleTable, TheEarlierOfTwoMatchingRulesWins) {
    ColorRuleTable table;
    // "*" matches every extension, the empty one included. As the first rule it hides "bak" from
    // every lookup until it is removed.
    table.addRule("*", 3);
    table.addRule("bak", 5);
    // "BAK" also matches the second rule, since case is ignored, but the first match in table
    // order is the one returned.
    EXPECT_EQ(table.lookup("BAK").index, 3);
    EXPECT_EQ(table.lookup("").index, 3) << "a lone asterisk matches no extension as well";
    table.removeRule("*");
    EXPECT_EQ(table.lookup("bak").index, 5);
    EXPECT_EQ(table.lookup("").index, -1);
    EXPECT_EQ(ColorRuleTable().lookup("BAK").index, -1) << "an empty table matches nothing";
}

TEST(ColorRuleTable, ParseSkipsBrokenPiecesAndKeepsIndexesAboveThePalette) {
    // The text has nine semicolon pieces and five are kept. The dropped ones are "abc", which has
    // no number, "7:" with an empty pattern, "-3:NEG" with a negative index, and the empty piece.
    // Kept patterns are uppercased, so "doc" becomes "DOC".
    const ColorRuleTable table =
        ColorRuleTable::parse("1:TXT;2:  doc extra;abc;7:;-3:NEG;16:BIG;;99999999999:HUGE;4x~*");
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table.rules()[0], (ColorRule{"TXT", 1, {0, 0, 255}}));
    EXPECT_EQ(table.rules()[1], (ColorRule{"DOC", 2, {0, 255, 255}}))
        << "blanks after the colon are skipped and the pattern ends at a blank";
    EXPECT_EQ(table.rules()[2].pattern, "BIG");
    EXPECT_EQ(table.rules()[2].index, 16);
    // An index past 15 is kept as written, but its colour is black.
    EXPECT_EQ(table.rules()[2].colour, kBlack);
    EXPECT_EQ(table.rules()[3].pattern, "HUGE");
    // 99999999999 does not fit in an int, so only "above the palette" is required, not an exact
    // value.
    EXPECT_GT(table.rules()[3].index, 15);
    EXPECT_EQ(table.rules()[3].colour, kBlack);
    // In "4x~*" the x stands where the colon would be and is skipped just as the colon is.
    EXPECT_EQ(table.rules()[4], (ColorRule{"~*", 4, {255, 0, 255}}))
        << "the one character after the number is passed over whatever it is";

    EXPECT_TRUE(ColorRuleTable::parse("").empty());
    // Formatting the parsed table and parsing that text again gives equal rules, the
    // out-of-palette indexes included.
    EXPECT_EQ(ColorRuleTable::parse(table.format()).rules(), table.rules());
    // Duplicates are kept in order: the settings file may hold them.
    EXPECT_EQ(ColorRuleTable::parse("1:BAK;2:bak").size(), 2u);
}

TEST(ColorRuleTable, AddRemoveAndRecolourCompareWholePatternsIgnoringCase) {
    ColorRuleTable table;
    // An empty pattern and a negative index are both refused, and the table stays empty.
    EXPECT_FALSE(table.addRule("", 3));
    EXPECT_FALSE(table.addRule("TMP", -1));
    EXPECT_TRUE(table.empty());

    EXPECT_TRUE(table.addRule("tmp", 3));
    EXPECT_TRUE(table.addRule("t?p", 4));
    // A pattern equal to an existing one is still added, and every stored pattern is uppercased.
    EXPECT_TRUE(table.addRule("TMP", 6));
    EXPECT_EQ(table.rules()[0].pattern, "TMP");

    EXPECT_FALSE(table.removeRule("TM")) << "no rule equals it";
    EXPECT_FALSE(table.setRuleColour("T*", 9)) << "wildcards are plain characters here";
    // "T?P" is matched as literal text, case ignored. The rule's index becomes 14 and its colour
    // becomes palette entry 14, {128, 0, 0}.
    EXPECT_TRUE(table.setRuleColour("T?P", 14));
    EXPECT_EQ(table.rules()[1].index, 14);
    EXPECT_EQ(table.rules()[1].colour, (Rgb{128, 0, 0}));

    // Removes rules()[0], "TMP" with index 3, which leaves T?P followed by the TMP rule with index
    // 6.
    EXPECT_TRUE(table.removeRule("Tmp"));  // only the first of the two equal ones
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.rules()[0].pattern, "T?P");
    EXPECT_EQ(table.rules()[1].index, 6);
    EXPECT_EQ(table.format(), "14:T?P;6:TMP");
}

TEST(ColorRuleTable, LongPatternsAreCutToFifteenCharacters) {
    ColorRuleTable table;
    // Of the nineteen letters only the first fifteen are kept, uppercased.
    table.addRule("abcdefghijklmnopqrs", 2);
    EXPECT_EQ(table.rules()[0].pattern, "ABCDEFGHIJKLMNO");
    // Characters, not bytes: a two-byte letter is not split.
    std::string accented;
    for (int i = 0; i < 16; ++i) accented += "\xC3\xA9";
    table.addRule(accented, 2);
    // Sixteen two-byte characters are cut to fifteen, which is 30 bytes. The bytes stay as given,
    // since only A-Z are folded.
    EXPECT_EQ(table.rules()[1].pattern, accented.substr(0, 30));
}

TEST(ColorRuleTable, PaletteHoldsTheSixteenColoursAndBlackBeyond) {
    const Rgb expected[16] = {{0, 0, 0},       {0, 0, 255},     {0, 255, 255}, {0, 255, 0},
                              {255, 0, 255},   {255, 0, 0},     {255, 255, 0}, {192, 192, 192},
                              {255, 255, 255}, {128, 128, 128}, {0, 0, 128},   {0, 128, 128},
                              {0, 128, 0},     {128, 0, 128},   {128, 0, 0},   {128, 128, 0}};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(ColorRuleTable::paletteColour(i), expected[i]) << i;
    // Indexes outside 0-15 give black, and paletteName gives "" for 16.
    EXPECT_EQ(ColorRuleTable::paletteColour(16), kBlack);
    EXPECT_EQ(ColorRuleTable::paletteColour(-1), kBlack);
    EXPECT_EQ(ColorRuleTable::paletteName(1), "Lt Blue");
    EXPECT_EQ(ColorRuleTable::paletteName(13), "Magenta");
    EXPECT_EQ(ColorRuleTable::paletteName(15), "Yellow");
    EXPECT_EQ(ColorRuleTable::paletteName(16), "");
}

}  // namespace
}  // namespace dw
