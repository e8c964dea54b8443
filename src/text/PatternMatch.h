#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

// File patterns over long names. `*` matches any run of characters, dots
// included; `?` matches exactly one character (a code point of the UTF-8 form,
// or one byte that does not decode) and never matches past the end of a name.
// A pattern without a dot is read with ".*" appended. A `.` matches a dot, or
// the end of a name that has no extension (no dot after its first character)
// when only `*` or nothing follows it: "*.*" matches every name, "*." the
// names without an extension (README, .bashrc and a., not a.txt), "ABC"
// matches ABC, ABC.TXT and ABC.TAR.GZ. The case of A-Z is ignored; every other byte must be
// equal. Patterns are never cut to a fixed length. An empty pattern matches
// nothing.
//
// This compiles the pattern on every call; a caller that tests many names
// builds a PatternList once instead.
bool matchPattern(std::string_view pattern, std::string_view name);

// The patterns text of the list commands and of Find and Select: patterns
// separated by ';'. Empty pieces are skipped; spaces are part of a pattern, so
// " *.tmp" matches only names that begin with a space. A name matches when any
// pattern matches it; an empty text matches nothing.
//
// A scan tests every file it finds, so the text is split and normalised once
// here and matches() neither allocates nor backtracks more than once per `*`.
class PatternList {
  public:
    explicit PatternList(std::string_view patternsText);

    bool matches(std::string_view name) const;
    // True when the text holds no pattern at all (and so matches nothing).
    bool empty() const { return patterns_.empty(); }

  private:
    struct Compiled {
        std::size_t offset;
        std::size_t length;
        // How much of the pattern a name without an extension must match on
        // its own when the pattern's last dot stands for the name's end, or
        // npos when the pattern has no such reading.
        std::size_t dotlessLength;
    };

    std::string storage_;  // every normalised pattern, one after the other
    std::vector<Compiled> patterns_;
    bool matchesEveryName_ = false;  // one of the patterns reads as "*.*"
};

// Convenience for a single test; builds the list each time.
bool matchesPatternList(std::string_view patternsText, std::string_view name);

}  // namespace dw
