#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

// One INI file (the settings file diskwrdn.ini) read and written with
// private-profile rules, keeping the file's own layout.
//
// Use: construct (reads the file once), get any number of values, set any
// number of values, save once. A close that writes ten keys thus replaces the
// file once. readValue and writeValue do the same for a single key.
//
// Reading
// - A missing file, section or key gives the caller's default. So does a file
//   that cannot be read (loadError() says why).
// - Lines end in LF or CR LF (a CR at the very end of the file also ends the
//   line). "[name]" starts a section; text after the "]" is ignored. A line
//   whose first non-blank is ";" is a comment. "key=value" is a key in the
//   section above it; keys before the first section belong to none and are
//   never found. A "[" line without "]", a line without "=" and a line "=x"
//   without a name are kept but mean nothing. A UTF-8 byte order mark at the
//   start is skipped.
// - Section and key names are compared ignoring the case of A-Z only, after
//   removing the blanks (spaces and tabs) around them. Values lose the blanks
//   around them, so a value written as one blank reads back empty. Nothing
//   else is interpreted: quotes stay, ";" in a value is part of it.
// - Duplicates: only the first section of a name counts, and within it the
//   first line of a key. Later ones are kept in the file but never read or
//   written.
// - The file is bytes, not text: NUL bytes and invalid UTF-8 are read as they
//   are. A file larger than MaxFileBytes is not read at all (EFBIG), since a
//   settings file is a few hundred bytes and reading half of it would make a
//   later save drop the rest.
//
// Writing (set, then save)
// - A key that is there gets its value replaced: the bytes of the line up to
//   the value (the key as spelled in the file, the "=" and, unless the new
//   value begins with a blank itself, the blanks after it) and its line end
//   stay. Writing the value a key already has changes nothing. A missing key is added after the
//   last key of its section (or right after the section line); a missing section is added at the
//   end of the file. Every other byte stays as it was: other sections, keys, comments, blank lines,
//   duplicates, line ends.
// - New lines take the file's line end: CR LF when the first line end in the
//   file is CR LF, else LF (a new file uses LF, the native form here). A last
//   line without a line end gets one when a line is added after it.
// - save replaces the file as a whole: a temporary file in the same directory
//   is written, flushed to the disk (fsync), renamed over the file, and the
//   directory is flushed, so a crash or a full disk leaves either the old file
//   or the new one, never a mix or an empty file. On a failure the old file is
//   untouched and the temporary file removed. The replacement keeps the old
//   file's permission bits (and, where the process may, its owner); a new
//   file gets 0666 less the umask.
// - A symbolic link as the settings file is written through: the link is
//   resolved once, the link's final target is replaced (the temporary file
//   lives beside it) and the link stays. Settings kept in a dotfiles
//   repository through a link thus keep working. A link whose target does not
//   exist is refused (ENOENT): no file is created at a place a link names.
// - A file that could not be read (loadError() other than 0) is never
//   written, as its content would be lost.
//
// Failures are errno values (0 is success); FileServices::errorText gives the
// text to show with path().
class IniFile {
public:
    // A larger file is refused with EFBIG rather than read in part.
    static constexpr std::size_t MaxFileBytes = std::size_t{1} << 20;

    // Reads path. A missing file is an empty file, not an error.
    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }
    // 0, or why the file could not be read: EISDIR for a directory, EINVAL
    // for anything but a regular file, EFBIG past MaxFileBytes, or the error
    // of open or read.
    int loadError() const { return loadError_; }

    // The value of key in section, or fallback when either is missing. The
    // result is cut to at most maxBytes bytes, never inside a UTF-8 sequence
    // (utf8Prefix), so a cut never leaves half a character. The limit counts
    // bytes because it bounds storage, as the buffers of the file's callers
    // always did (999 bytes for most keys, 9 for the version): a value can
    // never grow past it whatever the file holds, and values are byte strings
    // such as paths, which the system limits in bytes too.
    std::string get(std::string_view section, std::string_view key, std::string_view fallback,
                    std::size_t maxBytes) const;

    // The names of the sections, and of the keys of one section, in file
    // order, as spelled in the file (first occurrences only).
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    // Sets key in section in memory; save writes it. EINVAL, and nothing
    // changes, when the names or the value cannot be written so that they
    // read back: a name that is empty or has blanks around it, a section name
    // with "]", a key name with "=" or beginning with ";" or "[", or a line
    // end (CR or LF) in any of the three. EFBIG when the file would grow past
    // MaxFileBytes, as it could then never be read again.
    int set(std::string_view section, std::string_view key, std::string_view value);

    // Whether set changed the file's bytes since it was read or saved.
    bool modified() const { return modified_; }
    // Writes the file when set changed it (nothing to do is success). Returns
    // loadError() when the file could not be read. A failure to flush the
    // directory after the rename is reported too, though the new file is then
    // in place already.
    int save();

    // The bytes as they would be saved.
    const std::string& content() const { return bytes_; }

    // IniFile(path).get(...).
    static std::string readValue(const std::string& path, std::string_view section,
                                 std::string_view key, std::string_view fallback,
                                 std::size_t maxBytes);
    // IniFile(path), set, save.
    static int writeValue(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view value);

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        std::size_t begin = 0;
        std::size_t contentEnd = 0;  // before the line end
        std::size_t end = 0;         // after the line end
        LineKind kind = LineKind::Other;
        std::size_t nameBegin = 0, nameEnd = 0;    // section or key name
        std::size_t valueBegin = 0, valueEnd = 0;  // key lines: the trimmed value
        std::size_t afterEquals = 0;               // key lines: just after the "="
        std::size_t valueField = 0;                // key lines: after the blanks that follow
    };

    void parse();
    std::string_view name(const Line& line) const;
    // Index of the first section line of that name, or npos.
    std::size_t findSection(std::string_view section) const;
    // One past the last line of the section that starts at line index first.
    std::size_t sectionEnd(std::size_t first) const;
    std::size_t findKey(std::size_t sectionLine, std::string_view key) const;
    std::string_view lineEnd() const;
    // Inserts text at offset, giving the line that ends there a line end
    // first when it has none.
    void insertLines(std::size_t offset, const std::string& text);

    std::string path_;
    std::string bytes_;
    std::vector<Line> lines_;
    int loadError_ = 0;
    bool modified_ = false;
};

}  // namespace dw
