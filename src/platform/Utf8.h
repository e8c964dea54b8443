#pragma once
#include <cstddef>
#include <string_view>

namespace dw {

// The length of the well-formed UTF-8 sequence that starts at text[at], or 0
// when the byte there does not start one (a stray continuation byte, an
// overlong form, a surrogate, a code point past U+10FFFF, a sequence cut
// short). Names are byte strings; everything that shows or counts them asks
// this one question.
inline std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    const unsigned char second = byte(at + 1);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// The longest start of text of at most maxBytes bytes that does not end inside
// a well-formed UTF-8 sequence. Bytes that start none count one by one, so text
// that is not UTF-8 is cut at exactly maxBytes. Values that are kept within a
// byte limit (settings, log names) are cut here.
inline std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // A sequence the cut splits starts at most three bytes before it; no byte
    // inside a well-formed sequence starts one of its own.
    for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
        const std::size_t lead = maxBytes - back;
        if (utf8SequenceLength(text, lead) > back) return text.substr(0, lead);
    }
    return text.substr(0, maxBytes);
}

}  // namespace dw
