#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "catalogue/FileEntry.h"
#include "catalogue/LineFormatter.h"
#include "listing/ListBox.h"

namespace dw {

// Writes the displayed list to a stream, as text lines or as one JSON
// document. Output is gathered in a large buffer and written in big blocks:
// a list of a million lines must not cost a million system calls.
class ListPrinter {
public:
    // What the JSON document says about the run besides its lines.
    struct RunInfo {
        std::string_view mode;  // "name", "duplicates" or "identical"
        std::string_view directory;
        std::string_view patterns;
        std::string_view summary;
    };

    explicit ListPrinter(std::FILE* out);
    ~ListPrinter();
    ListPrinter(const ListPrinter&) = delete;
    ListPrinter& operator=(const ListPrinter&) = delete;

    // Each line's text as the list shows it, in list order. When grouped, one
    // empty line stands where one group ends and the next begins.
    void printText(const ListBox& list, const LineFormatter& formatter, std::uint16_t columnMask,
                   bool grouped);
    // The exact names and paths (not case-converted), numbered groups when
    // grouped (0 otherwise).
    void printJson(const ListBox& list, bool grouped, const RunInfo& info);

    // Writes what is left and flushes the stream; false when any write failed,
    // with error() giving the errno.
    bool finish();
    int error() const { return error_; }

    // key and value as JSON members ("key":"value"), the value escaped. A value
    // that is not valid UTF-8 has each bad byte replaced by U+FFFD and a second
    // member keyBytes with the raw bytes in lowercase hex, so nothing is lost.
    static void appendStringMember(std::string& out, std::string_view key, std::string_view value);
    // A JSON string literal of valid UTF-8 text (quotes included).
    static void appendJsonString(std::string& out, std::string_view text);
    static bool isValidUtf8(std::string_view text);

private:
    void flushIfFull();
    void flush();
    void appendEntry(const FileEntry& entry, std::uint64_t group);

    std::FILE* out_;
    std::string buffer_;
    int error_ = 0;
};

}  // namespace dw
