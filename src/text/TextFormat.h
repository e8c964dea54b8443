#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/NationalSettings.h"

namespace dw {

// Texts as the list shows them. Characters are the code points of the UTF-8
// form; a byte that does not decode counts as one character and is never
// changed, so names that are not UTF-8 keep their bytes.

enum class LetterCase : std::uint8_t { Lower, Upper };

std::size_t characterCount(std::string_view text);
// The start of text that holds at most count characters.
std::string_view leadingCharacters(std::string_view text, std::size_t count);

// Append text followed (PaddedRight) or preceded (PaddedLeft) by spaces up to
// width characters. A longer text is appended whole: padding only adds.
void appendPaddedRight(std::string& out, std::string_view text, std::size_t width);
void appendPaddedLeft(std::string& out, std::string_view text, std::size_t width);

// Maps every letter with its simple Unicode case mapping, whatever the user's
// locale, so the display does not depend on a Turkish or C locale. In place;
// it allocates only when a mapping changes the length of a character's UTF-8
// form and the string has no room left.
void convertCase(std::string& text, LetterCase to);
// The same for the text from the byte offset from on.
void convertCase(std::string& text, std::size_t from, LetterCase to);
std::string withCase(std::string_view text, LetterCase to);

// Prints a number through a printf-style format with one integer conversion
// ("%u", "%d", "%lu", with flags, field width and precision) and groups its
// digits in threes with the thousands separator. A field width is kept as long
// as the padding has spaces to give up for the separators. The value is printed
// whole whatever length modifier the format names; its type decides the sign.
void appendGroupedNumber(std::string& out, std::string_view format, bool negative,
                         std::uint64_t magnitude, const NationalSettings& settings);

template <std::integral T>
void appendNumber(std::string& out, std::string_view format, T value,
                  const NationalSettings& settings) {
    if constexpr (std::is_signed_v<T>) {
        const bool negative = value < 0;
        // Negating in unsigned arithmetic keeps the lowest value of the type whole.
        const auto magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
        appendGroupedNumber(out, format, negative, magnitude, settings);
    } else {
        appendGroupedNumber(out, format, false, static_cast<std::uint64_t>(value), settings);
    }
}

// Replaces out with the number; reuses out's capacity.
template <std::integral T>
void formatNumber(std::string& out, std::string_view format, T value,
                  const NationalSettings& settings) {
    out.clear();
    appendNumber(out, format, value, settings);
}

template <std::integral T>
std::string formatNumber(std::string_view format, T value, const NationalSettings& settings) {
    std::string out;
    appendNumber(out, format, value, settings);
    return out;
}

// Three two-digit fields (the year modulo 100) in the national order, with the
// date separator between them.
void appendDate(std::string& out, std::uint16_t packedDate, const NationalSettings& settings);
std::string formatDate(std::uint16_t packedDate, const NationalSettings& settings);

// 24-hour form: hh:mm:ss. 12-hour form: the hour less 12 from 13 on (0 stays
// 00), the minutes, a space and the morning or afternoon suffix; no seconds.
void appendTime(std::string& out, std::uint16_t packedTime, bool twelveHour,
                const NationalSettings& settings);
std::string formatTime(std::uint16_t packedTime, bool twelveHour, const NationalSettings& settings);

}  // namespace dw
