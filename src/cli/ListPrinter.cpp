/*
 * Writes the finished list to a stdio stream, either as text lines or as one JSON document,
 * building the output in a memory buffer that is written out a block at a time. printText hands
 * each entry to the LineFormatter and marks group changes with an empty line. printJson writes the
 * run's settings, then one object per entry with its group number, then the summary. The first
 * write error is recorded and kept, and only finish() reports it. A name or path that is not valid
 * UTF-8 is written as readable text plus its exact bytes in hex.
 */
#include "platform/Utf8.h"
#include "cli/ListPrinter.h"

#include <cerrno>

#include "platform/DosAttributes.h"
#include "platform/DosDateTime.h"

namespace dw {

namespace {

// The buffer is written once it reaches 1 MiB, so it holds at most one block plus the last line or
// entry appended.
constexpr std::size_t BlockSize = std::size_t{1} << 20;
constexpr char Hex[] = "0123456789abcdef";
constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD

// Writes only the last two digits, zero-padded, so 7 becomes "07". This suits months, days and
// time fields.
void appendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// Digits are collected lowest first and then written in reverse. Twenty places hold the largest
// 64-bit value, and the do-while writes "0" for zero.
void appendUnsigned(std::string& out, std::uint64_t value) {
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) out += digits[--count];
}

}  // namespace

ListPrinter::ListPrinter(std::FILE* out) : out_(out) {
    buffer_.reserve(BlockSize + 4096);
}

ListPrinter::~ListPrinter() {
    flush();
}

bool ListPrinter::isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Only the quote, the backslash and bytes below 0x20 are escaped. Bytes of 0x80 and above are
// copied as they are, which is why appendStringMember checks for valid UTF-8 before calling this.
void ListPrinter::appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

void ListPrinter::appendStringMember(std::string& out, std::string_view key,
                                     std::string_view value) {
    appendJsonString(out, key);
    out += ':';
    if (isValidUtf8(value)) {
        appendJsonString(out, value);
        return;
    }
    std::string readable;
    readable.reserve(value.size() + 8);
    for (std::size_t i = 0; i < value.size();) {
        const std::size_t length = utf8SequenceLength(value, i);
        if (length == 0) {
            readable += Replacement;
            ++i;
        } else {
            readable.append(value.substr(i, length));
            i += length;
        }
    }
    appendJsonString(out, readable);
    out += ',';
    appendJsonString(out, std::string(key) + "Bytes");
    out += ":\"";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        out += Hex[byte >> 4];
        out += Hex[byte & 0x0F];
    }
    out += '"';
}

void ListPrinter::flush() {
    if (buffer_.empty()) return;
    // After the first failed write, later blocks are dropped rather than written, but the buffer
    // is still cleared so that it cannot grow. errno is reset first, so a short write that sets no
    // errno is recorded as EIO.
    if (error_ == 0) {
        errno = 0;
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
            error_ = errno != 0 ? errno : EIO;
        }
    }
    buffer_.clear();
}

void ListPrinter::flushIfFull() {
    if (buffer_.size() >= BlockSize) flush();
}

// The final fflush and the stream's error flag catch failures that the buffered fwrite calls did
// not report.
bool ListPrinter::finish() {
    flush();
    errno = 0;
    if (std::fflush(out_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
    if (std::ferror(out_) != 0 && error_ == 0) error_ = EIO;
    return error_ == 0;
}

void ListPrinter::printText(const ListBox& list, const LineFormatter& formatter,
                            std::uint16_t columnMask, bool grouped) {
    // Lines follow the list order, not the order of the entries in memory:
    // asking a few lines ahead overlaps the waits for memory.
    // The entry first, then its path's record, then the path's bytes.
    constexpr std::size_t Ahead = 12;
    // Prefetching works in three stages: the entry 12 lines ahead, its path's record 8 ahead, and
    // the path's bytes 4 ahead. Each stage then reads data that the previous stage has already
    // brought in.
    const std::size_t count = list.count();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + Ahead < count) __builtin_prefetch(list.entryAt(i + Ahead));
        if (i + Ahead * 2 / 3 < count) list.entryAt(i + Ahead * 2 / 3)->sharedPath().prefetchRecord();
        if (i + Ahead / 3 < count) list.entryAt(i + Ahead / 3)->sharedPath().prefetchText();
        const FileEntry& entry = *list.entryAt(i);
        // Groups are told apart by the AlternateGroup flag flipping between neighbours, so an
        // empty line goes wherever the flag changes.
        if (grouped && i > 0 &&
            entry.hasFlag(entryflag::AlternateGroup) !=
                list.entryAt(i - 1)->hasFlag(entryflag::AlternateGroup)) {
            buffer_ += '\n';
        }
        formatter.appendLineText(entry, columnMask, buffer_);
        buffer_ += '\n';
        flushIfFull();
    }
}

void ListPrinter::appendEntry(const FileEntry& entry, std::uint64_t group) {
    buffer_ += '{';
    appendStringMember(buffer_, "name", entry.name());
    buffer_ += ',';
    appendStringMember(buffer_, "path", entry.path());
    buffer_ += ",\"size\":";
    appendUnsigned(buffer_, entry.size());
    buffer_ += ",\"date\":\"";
    const std::uint16_t date = entry.date();
    // For example, year 2021, month 3 and day 9 become "2021-03-09". The time fields become
    // "hh:mm:ss" the same way.
    appendUnsigned(buffer_, static_cast<std::uint64_t>(dosYear(date)));
    buffer_ += '-';
    appendTwoDigits(buffer_, dosMonth(date));
    buffer_ += '-';
    appendTwoDigits(buffer_, dosDay(date));
    buffer_ += "\",\"time\":\"";
    const std::uint16_t time = entry.time();
    appendTwoDigits(buffer_, dosHours(time));
    buffer_ += ':';
    appendTwoDigits(buffer_, dosMinutes(time));
    buffer_ += ':';
    appendTwoDigits(buffer_, dosSeconds(time));
    buffer_ += "\",\"attributes\":\"";
    LineFormatter::appendAttributeText(buffer_, entry.attributes());
    buffer_ += "\",\"group\":";
    appendUnsigned(buffer_, group);
    buffer_ += '}';
}

void ListPrinter::printJson(const ListBox& list, bool grouped, const RunInfo& info) {
    buffer_ += '{';
    appendStringMember(buffer_, "mode", info.mode);
    buffer_ += ",\n";
    appendStringMember(buffer_, "directory", info.directory);
    buffer_ += ",\n";
    appendStringMember(buffer_, "patterns", info.patterns);
    buffer_ += ",\n\"lines\":[";
    // When grouped, the first line starts group 1, and the number rises wherever the
    // AlternateGroup flag flips. When not grouped, every line has group 0.
    std::uint64_t group = 0;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const FileEntry& entry = *list.entryAt(i);
        if (grouped && (i == 0 || entry.hasFlag(entryflag::AlternateGroup) !=
                                      list.entryAt(i - 1)->hasFlag(entryflag::AlternateGroup))) {
            ++group;
        }
        // A separator goes before every element but the first, so the array holds no trailing
        // comma.
        buffer_ += i == 0 ? "\n" : ",\n";
        appendEntry(entry, group);
        flushIfFull();
    }
    buffer_ += "],\n";
    appendStringMember(buffer_, "summary", info.summary);
    buffer_ += "}\n";
}

}  // namespace dw
