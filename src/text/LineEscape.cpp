/*
 * Turns text into a single-line form: needed scans for any byte that appendEscaped would rewrite,
 * appendEscaped writes each byte or its escape onto the caller's string, and escaped wraps that in
 * a new string.
 */
#include "text/LineEscape.h"

namespace dw {

namespace {

bool isControl(unsigned char byte) {
    // DEL joins 0x00..0x1F here; bytes from 0x80 up are left to isC1At.
    return byte < 0x20 || byte == 0x7F;
}

// A C1 control encoded in UTF-8: 0xC2 followed by 0x80..0x9F.
bool isC1At(std::string_view text, std::size_t i) {
    // A 0xC2 at the very end has no second byte, so it is no C1 control and passes through
    // unchanged.
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

void appendHexByte(std::string& out, unsigned char byte) {
    constexpr char Hex[] = "0123456789abcdef";
    out += "\\x";
    // Byte 0x1B becomes \x1b: the high nibble picks 1, the low nibble b.
    out += Hex[byte >> 4];
    out += Hex[byte & 0x0F];
}

}  // namespace

bool LineEscape::needed(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isControl(byte) || byte == '\\' || isC1At(text, i)) return true;
    }
    return false;
}

void LineEscape::appendEscaped(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\\') {
            out += "\\\\";
        } else if (isControl(byte)) {
            appendHexByte(out, byte);
        } else if (isC1At(text, i)) {
            appendHexByte(out, byte);
            // The pre-increment consumes the second byte, so the loop does not look at it again.
            appendHexByte(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += text[i];
        }
    }
}

std::string LineEscape::escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    appendEscaped(out, text);
    return out;
}

}  // namespace dw
