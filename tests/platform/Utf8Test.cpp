#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace dw {
namespace {

TEST(Utf8Prefix, NeverEndsInsideAWellFormedSequence) {
    const struct {
        std::string text;
        std::size_t maxBytes;
        std::string expected;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"a\xC3\xA9", 2, "a"},                            // é split after its lead byte
        {"a\xC3\xA9", 3, "a\xC3\xA9"},                    // exactly fits
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},  // € split after two of three
        {"x\xF0\x9F\x98\x80y", 4, "x"},                   // an emoji split after three of four
        {"x\xF0\x9F\x98\x80y", 5, "x\xF0\x9F\x98\x80"},
        {"\xFF\xFE\xFD", 2, "\xFF\xFE"},        // not UTF-8: cut where asked
        {"a\x80\x80\x80\x80", 3, "a\x80\x80"},  // stray continuation bytes
        {"a\xC3(b", 2, "a\xC3"},                // a lead byte whose sequence is broken
        {"\xE2\x82", 1, "\xE2"},                // a sequence cut short by the text's end
        {"a\xE0\x80\x80", 2, "a\xE0"},          // an overlong form is no sequence
        {"a\xED\xA0\x80", 3, "a\xED\xA0"},      // nor is a surrogate
        {"\xC3\xA9\xC3\xA9", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8Prefix(c.text, c.maxBytes), c.expected)
            << testing::PrintToString(c.text) << " " << c.maxBytes;
    }
}

}  // namespace
}  // namespace dw
