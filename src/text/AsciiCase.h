#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dw {

// Order, grouping, patterns and colour rules ignore the case of A-Z only; every
// other byte compares by its value, so names that are not valid UTF-8 still have
// a defined place.
inline unsigned char asciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Lowers (toUpper false) or raises the ASCII letters among eight bytes at once;
// every other byte, those of 0x80 and above included, stays as it is. Each
// byte's low seven bits plus (0x80 - first) reach the high bit when they are at
// least first, and no byte carries into the next; the letters are the bytes
// that reach 'A' (or 'a') but not the byte after 'Z' (or 'z').
inline std::uint64_t asciiCaseOfWord(std::uint64_t word, bool toUpper) {
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t High = 0x8080808080808080u;
    const std::uint64_t first = toUpper ? 'a' : 'A';
    const std::uint64_t low = word & ~High;
    const std::uint64_t atLeastFirst = low + (0x80 - first) * Ones;
    const std::uint64_t pastLast = low + (0x80 - (first + 26)) * Ones;
    const std::uint64_t letters = (atLeastFirst & ~pastLast & ~word & High) >> 2;  // 0x20 each
    return toUpper ? word & ~letters : word | letters;
}

inline int compareIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = asciiLower(static_cast<unsigned char>(a[i]));
        const unsigned char cb = asciiLower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareIgnoringAsciiCase(a, b) == 0;
}

}  // namespace dw
