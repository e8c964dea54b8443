/*
 * Turns names, numbers, dates and times into the text of list lines. UTF-8 text is handled by code
 * points, and bytes that do not decode pass through unchanged. decodeAt and encode convert between
 * bytes and code points. characterCount, leadingCharacters and the padding helpers measure by
 * them, and convertCase maps letter case with a fixed UTF-8 locale made on first use.
 * appendGroupedNumber parses one printf-style integer conversion itself and inserts the national
 * thousands separator. The date and time writers unpack packed 16-bit values into two-digit fields
 * joined by the national separators.
 */
#include "platform/Utf8.h"
#include "text/TextFormat.h"
#include "text/AsciiCase.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/DosDateTime.h"

namespace dw {

namespace {

// One character of UTF-8: its code point and the bytes it takes. A byte that
// starts no valid sequence (a stray continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF, a sequence cut short) is one character of
// its own and is reported as not decoded.
struct Utf8Char {
    // For a byte that did not decode, this holds the byte value itself.
    char32_t codePoint;
    std::size_t length;
    bool decoded;
};

// The caller keeps at below text.size(). Any result of utf8SequenceLength other than 1 to 4 takes
// the default case. Example: bytes C3 A9 give ((0xC3 & 0x1F) << 6) | (0xA9 & 0x3F) = 0xC0 | 0x29 =
// 0xE9.
Utf8Char decodeAt(std::string_view text, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
    switch (utf8SequenceLength(text, at)) {
        case 1: return {p[0], 1, true};
        case 2: return {static_cast<char32_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F)), 2, true};
        case 3:
            return {static_cast<char32_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) |
                                          (p[2] & 0x3F)),
                    3, true};
        case 4:
            return {static_cast<char32_t>(((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) |
                                          ((p[2] & 0x3F) << 6) | (p[3] & 0x3F)),
                    4, true};
        default: return {p[0], 1, false};
    }
}

// Writes the shortest UTF-8 form of c into out, which needs room for four bytes, and returns the
// count. Example: 0xE9 is below 0x800, so it becomes 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | 0x29 =
// 0xA9.
std::size_t encode(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// The case tables of glibc's C.UTF-8 cover all of Unicode and do not change with
// the user's language, unlike the tables of the user's own locale. Made once and
// kept for the life of the program.
locale_t caseLocale() {
    // A function-local static is initialized once, even with several threads. If neither locale
    // name exists, the null locale_t is kept and mapCase leaves non-ASCII letters as they are.
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        if (made == locale_t{}) made = newlocale(LC_CTYPE_MASK, "C.utf8", locale_t{});
        return made;
    }();
    return locale;
}

// Only A to Z and a to z move, by the fixed distance of 32, so the user's locale never affects
// ASCII.
char asciiCase(char c, LetterCase to) {
    if (to == LetterCase::Lower) return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// A character with no mapping comes back unchanged, which convertCase takes as nothing to do.
char32_t mapCase(char32_t c, LetterCase to, locale_t locale) {
    if (locale == locale_t{}) return c;  // without the tables only ASCII changes
    const auto wide = static_cast<wint_t>(c);
    const wint_t mapped =
        to == LetterCase::Lower ? towlower_l(wide, locale) : towupper_l(wide, locale);
    return static_cast<char32_t>(mapped);
}

void appendSpaces(std::string& out, std::size_t count) {
    out.append(count, ' ');
}

// Keeps only the last two decimal digits: 7 gives 07 and 123 gives 23.
void appendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// Copies literal format text, turning "%%" into "%", up to the next conversion.
std::size_t appendLiteral(std::string& out, std::string_view format, std::size_t at) {
    // A lone '%' stops the copy, and its position is returned for the caller to parse. Example:
    // "a%%b%uc" writes "a%b" and returns 4.
    while (at < format.size()) {
        if (format[at] == '%') {
            if (at + 1 < format.size() && format[at + 1] == '%') {
                out += '%';
                at += 2;
                continue;
            }
            return at;
        }
        out += format[at++];
    }
    return at;
}

std::size_t readCount(std::string_view format, std::size_t& at) {
    // A field wider than this is no list text; the cap keeps a stray format from
    // asking for gigabytes of spaces.
    constexpr std::size_t limit = 1024;
    std::size_t value = 0;
    // Leaves at on the first non-digit, and no digits give 0. Clamping at each step keeps "99999"
    // at 1024 with no overflow.
    while (at < format.size() && format[at] >= '0' && format[at] <= '9') {
        value = value * 10 + static_cast<std::size_t>(format[at] - '0');
        if (value > limit) value = limit;
        ++at;
    }
    return value;
}

}  // namespace

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        const auto c = static_cast<unsigned char>(text[at]);
        // ASCII steps by one without decoding. A byte that does not decode has length 1, so the
        // loop always advances.
        at += c < 0x80 ? 1 : decodeAt(text, at).length;
    }
    return count;
}

std::string_view leadingCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    // Stops after count characters or at the end of text, never inside a decoded sequence; a count
    // of 0 gives an empty view.
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) {
        at += decodeAt(text, at).length;
    }
    return text.substr(0, at);
}

void appendPaddedRight(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    const std::size_t count = characterCount(text);
    // The width is in characters, so "é" (two bytes) padded to width 3 gets two spaces.
    if (count < width) appendSpaces(out, width - count);
}

void appendPaddedLeft(std::string& out, std::string_view text, std::size_t width) {
    const std::size_t count = characterCount(text);
    if (count < width) appendSpaces(out, width - count);
    out += text;
}

void convertCase(std::string& text, LetterCase to) {
    convertCase(text, 0, to);
}

void convertCase(std::string& text, std::size_t from, LetterCase to) {
    constexpr std::uint64_t High = 0x8080808080808080u;
    std::size_t at = from;
    // Names and paths are mostly ASCII: whole words first, while they last.
    while (at + 8 <= text.size()) {
        std::uint64_t word;
        // memcpy reads and writes the eight bytes whatever the alignment of text.data() + at.
        std::memcpy(&word, text.data() + at, 8);
        // High holds the top bit of each byte, so a word with none of them set is all ASCII.
        if ((word & High) != 0) break;
        word = asciiCaseOfWord(word, to == LetterCase::Upper);
        std::memcpy(text.data() + at, &word, 8);
        at += 8;
    }
    for (; at < text.size(); ++at) {
        if (static_cast<unsigned char>(text[at]) >= 0x80) break;
        text[at] = asciiCase(text[at], to);
    }
    // When everything from from onward is ASCII, the function returns here, so the locale is made
    // only once a non-ASCII byte appears.
    if (at == text.size()) return;

    const locale_t locale = caseLocale();
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            text[at] = asciiCase(text[at], to);
            ++at;
            continue;
        }
        const Utf8Char c = decodeAt(text, at);
        // A byte that does not decode is passed over and left as it is, so names that are not
        // UTF-8 keep their bytes.
        if (!c.decoded) {
            ++at;
            continue;
        }
        const char32_t mapped = mapCase(c.codePoint, to, locale);
        // A result above 0x10FFFF is no Unicode character, so the original character stays.
        if (mapped == c.codePoint || mapped > 0x10FFFF) {
            at += c.length;
            continue;
        }
        char bytes[4];
        const std::size_t length = encode(mapped, bytes);
        // An equal length is overwritten in place. A different length shifts the rest of the
        // string: a two-byte character mapped to a one-byte letter shrinks it by one byte. at then
        // skips the new bytes, so they are not mapped again.
        if (length == c.length) {
            std::memcpy(text.data() + at, bytes, length);
        } else {
            text.replace(at, c.length, bytes, length);
        }
        at += length;
    }
}

std::string withCase(std::string_view text, LetterCase to) {
    std::string out(text);
    convertCase(out, to);
    return out;
}

void appendGroupedNumber(std::string& out, std::string_view format, bool negative,
                         std::uint64_t magnitude, const NationalSettings& settings) {
    std::size_t at = appendLiteral(out, format, 0);
    // Without a conversion, only the literal text, with each "%%" turned into "%", is written.
    if (at >= format.size()) return;  // no conversion: there is no place for the number
    ++at;

    bool leftJustify = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool zeroPad = false;
    // Flags come in any order. '#' is accepted and has no effect, and any other character ends the
    // flags.
    for (; at < format.size(); ++at) {
        const char flag = format[at];
        if (flag == '-') {
            leftJustify = true;
        } else if (flag == '+') {
            plusSign = true;
        } else if (flag == ' ') {
            spaceSign = true;
        } else if (flag == '0') {
            zeroPad = true;
        } else if (flag != '#') {
            break;
        }
    }
    const std::size_t width = readCount(format, at);
    bool hasPrecision = false;
    std::size_t precision = 0;
    if (at < format.size() && format[at] == '.') {
        ++at;
        hasPrecision = true;
        precision = readCount(format, at);
    }
    while (at < format.size() && std::strchr("hlLqjzt", format[at]) != nullptr) ++at;
    bool signedConversion = false;
    if (at < format.size()) {
        // The conversion character is consumed whatever it is. A negative value gets '-' for any
        // conversion, but '+' and ' ' count only for d and i.
        signedConversion = format[at] == 'd' || format[at] == 'i';
        ++at;
    }

    char sign = '\0';
    if (negative) {
        sign = '-';
    } else if (signedConversion && plusSign) {
        sign = '+';
    } else if (signedConversion && spaceSign) {
        sign = ' ';
    }
    const std::size_t signLength = sign != '\0' ? 1 : 0;

    char digits[20];
    std::size_t digitCount = 0;
    // Zero leaves no digits here. minimumDigits then supplies one '0', unless a precision of 0
    // asks for none, as in printf.
    for (std::uint64_t rest = magnitude; rest != 0; rest /= 10) {
        digits[digitCount++] = static_cast<char>('0' + rest % 10);
    }
    // digits[] runs from the last digit to the first.
    std::size_t minimumDigits = hasPrecision ? precision : 1;
    // The '0' flag turns the width into leading zeros, and those are grouped too. Example: "%08d"
    // with -42 gives 7 digits, 2 separators and length 10, so the output is "-0,000,042" with ','
    // as the separator.
    if (zeroPad && !leftJustify && !hasPrecision && width > signLength) {
        minimumDigits = width - signLength;
    }
    const std::size_t shownDigits = digitCount > minimumDigits ? digitCount : minimumDigits;
    const std::size_t separators = shownDigits > 0 ? (shownDigits - 1) / 3 : 0;
    // The separators take the place of padding spaces, so the field keeps its
    // width while there are spaces to give.
    const std::size_t length = signLength + shownDigits + separators;
    // Example: "%10u" with 1234 has length 5 and gets 5 spaces. "%7u" with 1234567 has length 9,
    // gets no padding and grows to 9 characters.
    const std::size_t padding = width > length ? width - length : 0;

    if (!leftJustify) appendSpaces(out, padding);
    if (sign != '\0') out += sign;
    for (std::size_t i = shownDigits; i > 0; --i) {
        out += i - 1 < digitCount ? digits[i - 1] : '0';
        // i - 1 is the count of digits still to come, so a separator follows wherever it is a
        // positive multiple of 3. Positions at or past digitCount are zero padding.
        if (i - 1 > 0 && (i - 1) % 3 == 0) out += settings.thousandsSeparator;
    }
    if (leftJustify) appendSpaces(out, padding);

    // Copies the text after the conversion, stopping at any further conversion.
    appendLiteral(out, format, at);
}

namespace {
// Two-digit fields with the separator between them, laid out on the stack so
// that a list line gets them in one append.
void appendTwoDigitFields(std::string& out, std::initializer_list<int> values,
                          std::string_view separator) {
    constexpr std::size_t LongestSeparator = 16;
    if (separator.size() > LongestSeparator) {
        bool first = true;
        for (const int value : values) {
            if (!first) out += separator;
            first = false;
            appendTwoDigits(out, value);
        }
        return;
    }
    // Room for three two-digit fields and two separators, the most the callers here pass.
    char buffer[3 * 2 + 2 * LongestSeparator];
    char* at = buffer;
    bool first = true;
    for (const int value : values) {
        if (!first) at = std::copy(separator.begin(), separator.end(), at);
        first = false;
        *at++ = static_cast<char>('0' + value / 10 % 10);
        *at++ = static_cast<char>('0' + value % 10);
    }
    out.append(buffer, static_cast<std::size_t>(at - buffer));
}
}  // namespace

void appendDate(std::string& out, std::uint16_t packedDate, const NationalSettings& settings) {
    // For a year of 2005, (2005 - 1900) % 100 is 5, shown as 05.
    const int year = (dosYear(packedDate) - 1900) % 100;
    const int month = dosMonth(packedDate);
    const int day = dosDay(packedDate);
    switch (settings.dateOrder) {
        case DateOrder::DayMonthYear:
            appendTwoDigitFields(out, {day, month, year}, settings.dateSeparator);
            break;
        case DateOrder::YearMonthDay:
            appendTwoDigitFields(out, {year, month, day}, settings.dateSeparator);
            break;
        default:
            appendTwoDigitFields(out, {month, day, year}, settings.dateSeparator);
            break;
    }
}

std::string formatDate(std::uint16_t packedDate, const NationalSettings& settings) {
    std::string out;
    appendDate(out, packedDate, settings);
    return out;
}

void appendTime(std::string& out, std::uint16_t packedTime, bool twelveHour,
                const NationalSettings& settings) {
    const int hours = dosHours(packedTime);
    const int minutes = dosMinutes(packedTime);
    if (twelveHour) {
        // Hours 13 to 23 drop 12, while 0 stays 00 and 12 stays 12. Only hours below 12 take the
        // morning suffix, so 12 is afternoon.
        appendTwoDigitFields(out, {hours >= 13 ? hours - 12 : hours, minutes},
                             settings.timeSeparator);
        out += ' ';
        out += hours < 12 ? settings.morningSuffix : settings.afternoonSuffix;
        return;
    }
    appendTwoDigitFields(out, {hours, minutes, dosSeconds(packedTime)}, settings.timeSeparator);
}

std::string formatTime(std::uint16_t packedTime, bool twelveHour,
                       const NationalSettings& settings) {
    std::string out;
    appendTime(out, packedTime, twelveHour, settings);
    return out;
}

}  // namespace dw
