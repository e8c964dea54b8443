/*
 * Turns the settings text of colour rules into an ordered list of rules and back, and matches file
 * extensions against those rules. Each rule keeps an upper-case pattern, its palette index and the
 * colour looked up once when the index is set. Lookup walks the rules in order and the first match
 * wins, so the order of parse and addRule decides priority. Matching ignores the case of A-Z only,
 * and `?` counts a whole UTF-8 character.
 */
#include "settings/ColorRuleTable.h"

#include <algorithm>
#include <array>

#include "text/AsciiCase.h"
#include "text/TextFormat.h"

namespace dw {

namespace {

struct PaletteEntry {
    std::string_view name;
    Rgb colour;
};

constexpr std::array<PaletteEntry, ColorRuleTable::PaletteSize> kPalette{{
    {"Black", {0, 0, 0}},
    {"Lt Blue", {0, 0, 255}},
    {"Lt Cyan", {0, 255, 255}},
    {"Lt Green", {0, 255, 0}},
    {"Lt Magenta", {255, 0, 255}},
    {"Lt Red", {255, 0, 0}},
    {"Lt Yellow", {255, 255, 0}},
    {"Lt Gray", {192, 192, 192}},
    {"White", {255, 255, 255}},
    {"Gray", {128, 128, 128}},
    {"Blue", {0, 0, 128}},
    {"Cyan", {0, 128, 128}},
    {"Green", {0, 128, 0}},
    {"Magenta", {128, 0, 128}},
    {"Red", {128, 0, 0}},
    {"Yellow", {128, 128, 0}},
}};

// The settings file keeps a 16-bit index; a longer run of digits must not
// overflow, and anything that large draws black anyway.
constexpr long kLargestIndex = 32767;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Bytes of the character that starts at text[i]: a whole UTF-8 sequence, or
// one byte when the bytes there do not decode, so `?` stands for one
// character as the user sees it.
std::size_t characterLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    // Lead bytes 0xC2 to 0xDF start two-byte sequences, 0xE0 to 0xEF three and 0xF0 to 0xF4 four;
    // other bytes, including a stray continuation byte, count as one. For example "é" is C3 A9 and
    // gives 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    // A sequence cut short by the end of the text, or one whose following bytes are not all of the
    // form 10xxxxxx, counts as a single byte.
    if (length == 1 || i + length > text.size()) return 1;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

std::string upperPattern(std::string_view pattern) {
    std::string out(leadingCharacters(pattern, ColorRuleTable::MaxPatternCharacters));
    for (char& c : out) {
        // Only a-z change, so bytes of UTF-8 sequences stay as they are.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    }
    return out;
}

}  // namespace

Rgb ColorRuleTable::paletteColour(int index) {
    // Any index outside the palette falls back to entry 0, which is black.
    if (index < 0 || index >= PaletteSize) return kPalette[0].colour;
    return kPalette[static_cast<std::size_t>(index)].colour;
}

std::string_view ColorRuleTable::paletteName(int index) {
    if (index < 0 || index >= PaletteSize) return {};
    return kPalette[static_cast<std::size_t>(index)].name;
}

ColorRuleTable ColorRuleTable::parse(std::string_view text) {
    ColorRuleTable table;
    std::size_t start = 0;
    // Using <= visits the piece after the last ';' even when it is empty; an empty text therefore
    // yields one empty piece, which is skipped. For "13:~*;5:BAK" the pieces are "13:~*" and
    // "5:BAK".
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        start = end + 1;

        std::size_t i = 0;
        while (i < piece.size() && isBlank(piece[i])) ++i;
        bool negative = false;
        if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) {
            negative = piece[i] == '-';
            ++i;
        }
        const std::size_t digitsStart = i;
        long index = 0;
        while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') {
            // Clamping at each step keeps index at most 32767, so index * 10 + 9 always fits in a
            // long.
            index = std::min(index * 10 + (piece[i] - '0'), kLargestIndex);
            ++i;
        }
        if (i == digitsStart) continue;  // no number
        // One character after the digits is skipped, whatever it is.
        if (i < piece.size()) ++i;       // the colon
        while (i < piece.size() && isBlank(piece[i])) ++i;
        std::size_t patternEnd = i;
        while (patternEnd < piece.size() && !isBlank(piece[patternEnd])) ++patternEnd;
        const std::string_view pattern = piece.substr(i, patternEnd - i);
        if (pattern.empty()) continue;
        // A minus sign makes the index negative and addRule then rejects the rule; "-0" stays 0
        // and is kept.
        table.addRule(pattern, static_cast<int>(negative ? -index : index));
    }
    return table;
}

std::string ColorRuleTable::format() const {
    std::string out;
    // Patterns are stored in upper case, so parsing this output again gives the same rules in the
    // same order.
    for (const ColorRule& rule : rules_) {
        if (!out.empty()) out += ';';
        out += std::to_string(rule.index);
        out += ':';
        out += rule.pattern;
    }
    return out;
}

bool ColorRuleTable::addRule(std::string_view pattern, int index) {
    if (pattern.empty() || index < 0) return false;
    // The colour is cached here from the index; an index above 15 caches black.
    rules_.push_back(ColorRule{upperPattern(pattern), index, paletteColour(index)});
    return true;
}

std::vector<ColorRule>::iterator ColorRuleTable::findExact(std::string_view pattern) {
    return std::find_if(rules_.begin(), rules_.end(), [pattern](const ColorRule& rule) {
        // Without wildcards, `*` and `?` in either string compare as ordinary characters, so a
        // rule is found by its exact pattern apart from the case of A-Z.
        return patternMatches(rule.pattern, pattern, false);
    });
}

bool ColorRuleTable::removeRule(std::string_view pattern) {
    const auto it = findExact(pattern);
    if (it == rules_.end()) return false;
    rules_.erase(it);
    return true;
}

bool ColorRuleTable::setRuleColour(std::string_view pattern, int index) {
    const auto it = findExact(pattern);
    if (it == rules_.end()) return false;
    it->index = index;
    it->colour = paletteColour(index);
    return true;
}

ColorRuleTable::Match ColorRuleTable::findRule(std::string_view text, bool wildcards) const {
    for (const ColorRule& rule : rules_) {
        if (patternMatches(rule.pattern, text, wildcards)) return Match{rule.index, rule.colour};
    }
    // A default Match has index -1, so found() is false.
    return Match{};
}

bool ColorRuleTable::patternMatches(std::string_view pattern, std::string_view text,
                                    bool wildcards) {
    std::size_t p = 0;
    std::size_t t = 0;
    while (p < pattern.size()) {
        const char c = pattern[p];
        // A `*` ends the comparison with a match whatever text is left, even none: "~*" matches
        // "~TMP" after the tilde.
        if (wildcards && c == '*') return true;
        // Checked before `?`, so `?` needs at least one character left to consume.
        if (t >= text.size()) return false;
        if (wildcards && c == '?') {
            t += characterLength(text, t);
            ++p;
            continue;
        }
        // Both sides are lowered, so the upper-case stored pattern "B?K" matches "bak": b equals
        // B, `?` takes a, k equals K.
        if (asciiLower(static_cast<unsigned char>(c)) !=
            asciiLower(static_cast<unsigned char>(text[t]))) {
            return false;
        }
        ++p;
        ++t;
    }
    // Text left over after the pattern is used up means no match: "BAK" does not match "BAKE".
    return t == text.size();
}

}  // namespace dw
