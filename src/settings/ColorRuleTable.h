#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

// The colour of a palette entry.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One file-type rule: lines whose extension matches the pattern are drawn in
// the palette colour of the index.
struct ColorRule {
    std::string pattern;  // upper case (A-Z); at most MaxPatternCharacters
    int index = 0;        // palette index; above 15 draws black
    Rgb colour;           // fixed when the rule is made or its index changes
    friend bool operator==(const ColorRule&, const ColorRule&) = default;
};

// The colour highlighting rules in lookup order, their text form for the
// settings file ("13:~*;5:BAK") and the fixed sixteen-colour palette.
//
// A pattern matches an extension from the left: `?` stands for exactly one
// character, `*` for whatever is left (so `~*` matches every extension that
// begins with a tilde, and a lone `*` every extension, the empty one too); any
// other character must be equal, ignoring the case of A-Z.
class ColorRuleTable {
public:
    static constexpr int PaletteSize = 16;
    static constexpr std::size_t MaxPatternCharacters = 15;
    // What the settings hold when the user has never changed the rules.
    static constexpr std::string_view DefaultText = "13:~*;5:BAK";

    struct Match {
        int index = -1;  // -1: no rule matched
        Rgb colour;
        bool found() const { return index >= 0; }
    };

    // The palette; an index outside 0..15 is black.
    static Rgb paletteColour(int index);
    static std::string_view paletteName(int index);

    static ColorRuleTable defaults() { return parse(DefaultText); }
    // Reads "index:pattern" pieces separated by ';'. A piece without a number
    // or without a pattern is skipped; a negative index drops the rule; an
    // index above 15 is kept and draws black. Blanks after the colon are
    // skipped and the pattern ends at the next blank.
    static ColorRuleTable parse(std::string_view text);
    // The inverse of parse: "%d:%s" per rule, joined by ';'.
    std::string format() const;

    // Appends a rule unless the pattern is empty or the index negative. The
    // pattern is kept in upper case and cut to MaxPatternCharacters; two
    // rules may share a pattern (the earlier wins at lookup).
    bool addRule(std::string_view pattern, int index);
    // The first rule whose pattern equals the text (no wildcards, case of A-Z
    // ignored) goes; false when there was none.
    bool removeRule(std::string_view pattern);
    bool setRuleColour(std::string_view pattern, int index);
    // The first rule whose pattern matches the text; with wildcards false the
    // pattern must equal it.
    Match findRule(std::string_view text, bool wildcards) const;
    // The colour of a file by its extension, as the list draws it.
    Match lookup(std::string_view extension) const { return findRule(extension, true); }

    const std::vector<ColorRule>& rules() const { return rules_; }
    std::size_t size() const { return rules_.size(); }
    bool empty() const { return rules_.empty(); }
    void clear() { rules_.clear(); }

    static bool patternMatches(std::string_view pattern, std::string_view text, bool wildcards);

private:
    std::vector<ColorRule>::iterator findExact(std::string_view pattern);

    std::vector<ColorRule> rules_;
};

}  // namespace dw
