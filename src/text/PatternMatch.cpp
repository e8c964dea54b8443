#include "text/PatternMatch.h"

#include <cstring>

#include "text/AsciiCase.h"
#include "text/TextFormat.h"

namespace dw {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Bytes taken by the character that starts at `at`. Names are nearly always
// ASCII, so the decoder is asked only for the other bytes; it is the same one
// that counts characters for display, so `?` and the list agree on what one
// character is.
std::size_t characterLength(std::string_view text, std::size_t at) {
    if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
    return leadingCharacters(text.substr(at), 1).size();
}

// Whether the pattern's ordinary character of `length` bytes at p equals the
// name's character at n.
bool sameCharacter(std::string_view pattern, std::size_t p, std::size_t length,
                   std::string_view name, std::size_t n) {
    const auto pc = static_cast<unsigned char>(pattern[p]);
    if (length == 1) {
        const auto nc = static_cast<unsigned char>(name[n]);
        if (pc < 0x80) return asciiLower(pc) == asciiLower(nc);
        // A lone byte in the pattern must not match the first byte of a whole
        // character in the name: that character is one character, not two.
        return pc == nc && characterLength(name, n) == 1;
    }
    // A complete sequence in the name is the same character whatever follows.
    return name.size() - n >= length &&
           std::memcmp(pattern.data() + p, name.data() + n, length) == 0;
}

// The whole name against the whole pattern, `.` being an ordinary character.
// Only the latest `*` is kept as a resume point: whatever an earlier `*` could
// have taken, the later one can take as well, so giving the earlier ones up
// never loses a match and the work stays within pattern length times name
// length, however many stars there are.
bool matchWhole(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t resumePattern = npos;
    std::size_t resumeName = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const char c = pattern[p];
            if (c == '*') {
                resumePattern = ++p;
                resumeName = n;
                continue;
            }
            if (c == '?') {
                ++p;
                n += characterLength(name, n);
                continue;
            }
            const std::size_t length = characterLength(pattern, p);
            if (sameCharacter(pattern, p, length, name, n)) {
                p += length;
                n += length;
                continue;
            }
        }
        if (resumePattern == npos) return false;
        resumeName += characterLength(name, resumeName);
        n = resumeName;
        p = resumePattern;
    }
    // The name is used up: only stars may be left, since `?` never matches
    // past the end.
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Appends the pattern as it is read to out (".*" added when it has no dot,
// runs of `*` made one) and returns its dotless length.
//
// A name without an extension may use the "end of name" reading of a `.`,
// and only the last dot of a pattern can have nothing but `*` after it; the
// name must then match everything before that dot, dots there being dots
// (".b*." matches ".bashrc": its first dot is the name's own).
std::size_t appendNormalised(std::string_view pattern, std::string& out) {
    const std::size_t start = out.size();
    for (const char c : pattern) {
        if (c == '*' && out.size() > start && out.back() == '*') continue;
        out.push_back(c);
    }
    if (pattern.find('.') == npos) out.append(".*");

    const std::string_view normalised = std::string_view(out).substr(start);
    const std::size_t lastDot = normalised.rfind('.');
    if (normalised.find_first_not_of('*', lastDot + 1) != npos) return npos;
    return lastDot;
}

// What a name offers the matcher: whether it has a dot at all, and whether it
// has an extension, that is a dot after its first character (".bashrc" has
// none).
struct NameShape {
    bool hasDot;
    bool hasExtension;
};

NameShape shapeOf(std::string_view name) {
    const std::size_t lastDot = name.rfind('.');
    return {lastDot != npos, lastDot != npos && lastDot != 0};
}

bool matchNormalised(std::string_view pattern, std::size_t dotlessLength, std::string_view name,
                     NameShape shape) {
    const bool endOfNameReading = !shape.hasExtension && dotlessLength != npos &&
                                  matchWhole(pattern.substr(0, dotlessLength), name);
    // Without a dot in the name, no dot of the pattern can match as written.
    if (!shape.hasDot) return endOfNameReading;
    return endOfNameReading || matchWhole(pattern, name);
}

}  // namespace

bool matchPattern(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return false;
    std::string normalised;
    normalised.reserve(pattern.size() + 2);
    const std::size_t dotlessLength = appendNormalised(pattern, normalised);
    return matchNormalised(normalised, dotlessLength, name, shapeOf(name));
}

PatternList::PatternList(std::string_view patternsText) {
    std::size_t from = 0;
    while (from <= patternsText.size()) {
        std::size_t to = patternsText.find(';', from);
        if (to == npos) to = patternsText.size();
        const std::string_view piece = patternsText.substr(from, to - from);
        if (!piece.empty()) {
            const std::size_t offset = storage_.size();
            const std::size_t dotlessLength = appendNormalised(piece, storage_);
            patterns_.push_back({offset, storage_.size() - offset, dotlessLength});
            if (std::string_view(storage_).substr(offset) == "*.*") matchesEveryName_ = true;
        }
        from = to + 1;
    }
}

bool PatternList::matches(std::string_view name) const {
    // The usual pattern of a scan: every name matches, so none needs a look.
    if (matchesEveryName_) return !name.empty();
    const NameShape shape = shapeOf(name);
    const std::string_view storage = storage_;
    for (const Compiled& pattern : patterns_) {
        if (matchNormalised(storage.substr(pattern.offset, pattern.length), pattern.dotlessLength,
                            name, shape)) {
            return true;
        }
    }
    return false;
}

bool matchesPatternList(std::string_view patternsText, std::string_view name) {
    return PatternList(patternsText).matches(name);
}

}  // namespace dw
