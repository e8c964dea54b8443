#include "text/LineEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace dw {
namespace {

TEST(LineEscape, ControlCharactersAndBackslashesBecomeVisibleEscapes) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"", ""},
        {"two\nlines", "two\\nlines"},
        {"crlf\r\nforged", "crlf\\x0d\\nforged"},
        {"tab\there", "tab\\there"},
        {"esc\x1b[31mred", "esc\\x1b[31mred"},
        {"del\x7f", "del\\x7f"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"back\\slash", "back\\\\slash"},
        // A backslash followed by n is not the same line as a line feed.
        {"lit\\n", "lit\\\\n"},
        // C1 controls in UTF-8 (U+009B, the one-byte CSI), byte by byte.
        {"csi\xc2\x9b" "2J", "csi\\xc2\\x9b2J"},
        // Ordinary UTF-8 and undecodable bytes pass as they are.
        {"caf\xc3\xa9 \xc2\xa0 \xff\xfe", "caf\xc3\xa9 \xc2\xa0 \xff\xfe"},
        // A lone 0xC2 at the end is no C1 control.
        {"end\xc2", "end\xc2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(LineEscape::escaped(c.text), c.expected);
        EXPECT_EQ(LineEscape::needed(c.text), c.text != c.expected);
        const std::string once = LineEscape::escaped(c.text);
        EXPECT_EQ(once.find('\n'), std::string::npos);
        EXPECT_EQ(once.find('\r'), std::string::npos);
        EXPECT_EQ(once.find('\x1b'), std::string::npos);
    }
}

TEST(LineEscape, DifferentNamesNeverEscapeToTheSameText) {
    // Unambiguous: the escaped forms of names that differ must differ too.
    const std::string names[] = {"a\nb", "a\\nb", "a\\\nb", "a\\\\nb", "a\x0a" "b\\", "a\tb",
                                 "a\\tb", "a\\x0ab"};
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            if (a == b) continue;
            EXPECT_NE(LineEscape::escaped(a), LineEscape::escaped(b)) << a << " / " << b;
        }
    }
}

}  // namespace
}  // namespace dw
