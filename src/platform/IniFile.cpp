/*
 * Reads a settings file into one byte string, indexes the offsets of its section and key lines,
 * and answers look-ups from that index with names compared case-blind over A-Z. Each successful
 * set edits the bytes in place, either replacing a value field or inserting new lines, and then
 * reparses so that the index always matches the bytes. save writes the bytes to a new hidden file
 * beside the real target, flushes it, renames it over the target and flushes the directory. A load
 * error recorded by the constructor blocks saving, so content that could not be read is never
 * overwritten.
 */
#include "platform/IniFile.h"

#include "platform/Utf8.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>

namespace dw {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Only space and tab count as blanks; a form feed or vertical tab stays part of a name or value.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Folds A-Z only, so bytes of UTF-8 sequences and other letters compare exactly.
char lowered(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Folding maps one byte to one byte, so names of different lengths can never match.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowered(a[i]) != lowered(b[i])) return false;
    }
    return true;
}

// The key for the seen-sets in sections and keys: spellings that differ only in A-Z case fold to
// one entry, so only the first spelling is listed.
std::string loweredName(std::string_view name) {
    std::string result(name);
    for (char& c : result) c = lowered(c);
    return result;
}

// An empty text has no edge and passes here; set tests emptiness on its own.
bool hasBlankEdge(std::string_view text) {
    return !text.empty() && (isBlank(text.front()) || isBlank(text.back()));
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

// The whole file when it is a regular file of at most limit bytes. The file is
// opened without waiting, so a FIFO put where the settings belong cannot stop
// the program.
int readWhole(const std::string& path, std::size_t limit, std::string& out) {
    // The errno of open is returned as it is, so a missing file gives ENOENT, which the
    // constructor treats as an empty file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno;
    int error = 0;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        error = EINVAL;
    } else if (static_cast<std::uint64_t>(st.st_size) > limit) {
        error = EFBIG;
    } else {
        // The size is only a hint: the file may grow while it is read.
        std::string data(static_cast<std::size_t>(st.st_size) + 1, '\0');
        // The buffer is one byte longer than the reported size, so a read that fills it shows the
        // file grew. A 10-byte file gets 11 bytes: a read of 10 and then a read of 0 end the loop.
        std::size_t done = 0;
        for (;;) {
            if (done == data.size()) {
                if (data.size() > limit) {
                    error = EFBIG;
                    break;
                }
                // Growth stops at limit+1 bytes: one byte past the limit is enough to prove the
                // file too large.
                data.resize(std::min(limit + 1, data.size() * 2));
            }
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                error = errno;
                break;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        // The loop can end at end-of-file with limit+1 bytes read, which is still too large.
        if (error == 0 && done > limit) error = EFBIG;
        if (error == 0) {
            // On success the buffer shrinks to the bytes actually read; on any error out keeps its
            // old content.
            data.resize(done);
            out = std::move(data);
        }
    }
    ::close(fd);
    return error;
}

// Loops because write may take fewer bytes than offered. A write of zero with data left becomes
// EIO instead of looping forever.
int writeAll(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// "a/b" gives "a", "/b" gives "/", and "b" gives ".".
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that save replaces: path itself, or the final target of a link,
// resolved once. existing is filled when there is a file to replace.
int replacementTarget(const std::string& path, std::string& target, struct stat& existing,
                      bool& exists) {
    exists = false;
    target = path;
    // No entry at path is not an error: exists stays false and target stays path, so save creates
    // a new file there.
    if (::lstat(path.c_str(), &existing) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(existing.st_mode)) {
        const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr),
                                                                &::free);
        // A link whose target is missing fails here with realpath's errno, so nothing is created
        // where it points.
        if (!resolved) return errno;
        target = resolved.get();
        // realpath has resolved every link, so this lstat sees the final object, which must be a
        // regular file.
        if (::lstat(target.c_str(), &existing) != 0) return errno;
    }
    if (S_ISDIR(existing.st_mode)) return EISDIR;
    if (!S_ISREG(existing.st_mode)) return EINVAL;
    exists = true;
    return 0;
}

// A new file beside target, created with 0666 so that the umask applies as to
// any file the user makes. Its name starts with a dot and the target's name, so
// one left behind by a crash is recognisable and hidden.
int createTemporary(const std::string& target, std::string& name, int& fd) {
    // Shared by all calls and threads. Together with the pid and the clock's nanoseconds it keeps
    // names from colliding.
    static std::atomic<unsigned> counter{0};
    const std::string directory = directoryOf(target);
    std::string base = target.substr(target.rfind('/') + 1);
    if (base.size() > 200) base.resize(200);  // room for the suffix within NAME_MAX
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.%lx", static_cast<long>(::getpid()),
                      counter.fetch_add(1), static_cast<unsigned long>(now.tv_nsec));
        // Target "/d/s.ini" gives "/d/.s.ini.<pid>.<count>.<ns>". A target in "/" gives
        // "/.s.ini..." rather than "//".
        name = (directory == "/" ? std::string() : directory) + "/." + base + suffix;
        // O_EXCL refuses an existing name instead of reusing it, and O_NOFOLLOW refuses a link put
        // under that name. Only EEXIST retries, with a fresh suffix, up to 100 times.
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Makes the rename itself last. File systems that cannot flush a directory say
// EINVAL; the rename is then as safe as they allow.
int syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
    ::close(fd);
    return error;
}

}  // namespace

// Any error other than ENOENT empties the bytes, so nothing partial is indexed, and loadError_
// then keeps save from writing.
IniFile::IniFile(std::string path) : path_(std::move(path)) {
    loadError_ = readWhole(path_, MaxFileBytes, bytes_);
    if (loadError_ == ENOENT) loadError_ = 0;
    if (loadError_ != 0) bytes_.clear();
    parse();
}

void IniFile::parse() {
    // Rebuilt from scratch, because any edit to bytes_ shifts the offsets of every later line.
    lines_.clear();
    const std::string_view bytes = bytes_;
    std::size_t pos = bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark ? 3 : 0;
    while (pos < bytes.size()) {
        Line line;
        line.begin = pos;
        const std::size_t feed = bytes.find('\n', pos);
        // end includes the LF and contentEnd excludes it. For a last line without LF both equal
        // the file size.
        line.end = feed == bytes.npos ? bytes.size() : feed + 1;
        line.contentEnd = feed == bytes.npos ? bytes.size() : feed;
        // CR LF ends a line, and so does a CR that ends the file (one cut
        // between the two).
        if (line.contentEnd > pos && bytes[line.contentEnd - 1] == '\r') --line.contentEnd;
        pos = line.end;

        std::size_t first = line.begin;
        while (first < line.contentEnd && isBlank(bytes[first])) ++first;
        // Blank and comment lines are never pushed into lines_; they remain only in bytes_.
        if (first == line.contentEnd || bytes[first] == ';') continue;
        const std::string_view content = bytes.substr(first, line.contentEnd - first);
        const auto trimmedEnd = [&](std::size_t from, std::size_t to) {
            while (to > from && isBlank(bytes[to - 1])) --to;
            return to;
        };
        // The name lies between "[" and the first "]" and is trimmed: "[ Main ] x" gives "Main".
        if (content.front() == '[') {
            const std::size_t close = content.find(']');
            if (close == content.npos) continue;
            line.kind = LineKind::Section;
            line.nameBegin = first + 1;
            while (line.nameBegin < first + close && isBlank(bytes[line.nameBegin])) {
                ++line.nameBegin;
            }
            line.nameEnd = trimmedEnd(line.nameBegin, first + close);
        } else {
            // The name is what precedes the first "=". For "a = b c " the name is "a" and the
            // value is "b c"; afterEquals points at the blank after "=" and valueField at "b".
            const std::size_t equals = content.find('=');
            if (equals == content.npos) continue;
            line.nameBegin = first;
            line.nameEnd = trimmedEnd(first, first + equals);
            if (line.nameEnd == line.nameBegin) continue;
            line.kind = LineKind::Key;
            line.afterEquals = first + equals + 1;
            line.valueField = line.afterEquals;
            while (line.valueField < line.contentEnd && isBlank(bytes[line.valueField])) {
                ++line.valueField;
            }
            line.valueBegin = line.valueField;
            line.valueEnd = trimmedEnd(line.valueBegin, line.contentEnd);
        }
        // lines_ holds only section and key lines, so every entry between two section entries is a
        // key.
        lines_.push_back(line);
    }
}

std::string_view IniFile::name(const Line& line) const {
    return std::string_view(bytes_).substr(line.nameBegin, line.nameEnd - line.nameBegin);
}

// A linear scan from the top, so of duplicate sections the first wins.
std::size_t IniFile::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == LineKind::Section && sameName(name(lines_[i]), section)) return i;
    }
    return std::string::npos;
}

std::size_t IniFile::sectionEnd(std::size_t first) const {
    // The next section entry, or lines_.size() for the last section.
    std::size_t i = first + 1;
    while (i < lines_.size() && lines_[i].kind != LineKind::Section) ++i;
    return i;
}

// The search starts after a section line, so keys above the first section are never found.
std::size_t IniFile::findKey(std::size_t sectionLine, std::string_view key) const {
    const std::size_t end = sectionEnd(sectionLine);
    for (std::size_t i = sectionLine + 1; i < end; ++i) {
        if (sameName(name(lines_[i]), key)) return i;
    }
    return std::string::npos;
}

std::string IniFile::get(std::string_view section, std::string_view key, std::string_view fallback,
                         std::size_t maxBytes) const {
    const std::size_t sectionLine = findSection(section);
    // The fallback is cut to maxBytes as well, like a stored value.
    if (sectionLine == std::string::npos) return std::string(utf8Prefix(fallback, maxBytes));
    const std::size_t keyLine = findKey(sectionLine, key);
    if (keyLine == std::string::npos) return std::string(utf8Prefix(fallback, maxBytes));
    const Line& line = lines_[keyLine];
    const std::string_view value =
        std::string_view(bytes_).substr(line.valueBegin, line.valueEnd - line.valueBegin);
    return std::string(utf8Prefix(value, maxBytes));
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> result;
    std::set<std::string> seen;
    for (const Line& line : lines_) {
        if (line.kind != LineKind::Section) continue;
        // insert reports true only for a folded name not seen before, so later duplicates are
        // dropped.
        if (seen.insert(loweredName(name(line))).second) result.emplace_back(name(line));
    }
    return result;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> result;
    const std::size_t sectionLine = findSection(section);
    if (sectionLine == std::string::npos) return result;
    std::set<std::string> seen;
    const std::size_t end = sectionEnd(sectionLine);
    for (std::size_t i = sectionLine + 1; i < end; ++i) {
        if (seen.insert(loweredName(name(lines_[i]))).second) result.emplace_back(name(lines_[i]));
    }
    return result;
}

// Only the first LF decides: "a\r\nb\n" gives CR LF. A file without any LF gives LF.
std::string_view IniFile::lineEnd() const {
    const std::size_t feed = bytes_.find('\n');
    if (feed != std::string::npos && feed > 0 && bytes_[feed - 1] == '\r') return "\r\n";
    return "\n";
}

void IniFile::insertLines(std::size_t offset, const std::string& text) {
    // A file that holds only the byte order mark counts as empty, so no blank line is placed after
    // it.
    std::string lines;
    // Only the file's last line can lack a line feed.
    if (offset == bytes_.size() && !bytes_.empty() && bytes_ != ByteOrderMark &&
        bytes_.back() != '\n') {
        // A file ending in a lone CR gets just "\n", completing a CR LF instead of adding a second
        // line end.
        lines = bytes_.back() == '\r' ? "\n" : std::string(lineEnd());
    }
    lines += text;
    bytes_.insert(offset, lines);
}

int IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    // These rejections mirror parse, so every name accepted here reads back as written.
    if (section.empty() || hasBlankEdge(section) || hasLineBreak(section) ||
        section.find(']') != section.npos) {
        return EINVAL;
    }
    if (key.empty() || hasBlankEdge(key) || hasLineBreak(key) || key.find('=') != key.npos ||
        key.front() == ';' || key.front() == '[') {
        return EINVAL;
    }
    // Blanks at the edges of a value are allowed but lost on reading; only line breaks are
    // refused.
    if (hasLineBreak(value)) return EINVAL;

    const std::string eol(lineEnd());
    const std::size_t sectionLine = findSection(section);
    const std::size_t keyLine =
        sectionLine == std::string::npos ? std::string::npos : findKey(sectionLine, key);
    // Worst case of what is added: the new lines plus a line end before them.
    if (bytes_.size() + section.size() + key.size() + value.size() + 4 * eol.size() + 3 >
        MaxFileBytes) {
        return EFBIG;
    }
    const std::string keyText = std::string(key) + "=" + std::string(value) + eol;
    if (keyLine != std::string::npos) {
        // The blanks after "=" stay unless the value brings its own, so that
        // writing the same value again is no change.
        const Line& line = lines_[keyLine];
        // With "a = 1", setting "2" replaces from valueField and gives "a = 2". Setting " 2"
        // replaces from afterEquals and gives "a = 2" too. Trailing blanks up to contentEnd are
        // replaced in both cases.
        const std::size_t field =
            !value.empty() && isBlank(value.front()) ? line.afterEquals : line.valueField;
        const std::size_t fieldLength = line.contentEnd - field;
        // Returns before modified_ is set and without reparsing, so rewriting the same value does
        // not make save write.
        if (std::string_view(bytes_).substr(field, fieldLength) == value) return 0;
        bytes_.replace(field, fieldLength, value);
    } else if (sectionLine != std::string::npos) {
        // after ends as the section's last key, or as the section line when it has no keys.
        // Comments after the last key therefore follow the new key.
        std::size_t after = sectionLine;
        const std::size_t end = sectionEnd(sectionLine);
        for (std::size_t i = sectionLine + 1; i < end; ++i) after = i;
        insertLines(lines_[after].end, keyText);
    } else {
        // A missing section goes after everything else, including keys that belong to no section.
        insertLines(bytes_.size(), "[" + std::string(section) + "]" + eol + keyText);
    }
    modified_ = true;
    parse();
    return 0;
}

int IniFile::save() {
    if (loadError_ != 0) return loadError_;
    if (!modified_) return 0;

    std::string target;
    struct stat existing {};
    bool exists = false;
    // A link is followed to its final file, so the link itself survives the rename.
    int error = replacementTarget(path_, target, existing, exists);
    if (error != 0) return error;

    std::string temporary;
    int fd = -1;
    error = createTemporary(target, temporary, fd);
    if (error != 0) return error;
    if (exists) {
        // The owner first: changing it clears set-id bits that the mode then
        // restores. Both may fail where the process may not give files away or
        // the file system has no modes; the settings are worth more than that.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            (void)::fchown(fd, existing.st_uid, existing.st_gid);
        }
        (void)::fchmod(fd, existing.st_mode & 07777);
    }
    // Each step runs only after the one before succeeded, but close always runs so the descriptor
    // is never leaked.
    error = writeAll(fd, bytes_);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    // The rename has not happened on any failure here, so the target keeps its old content and
    // only the temporary file goes.
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    // Cleared before the directory flush, so a flush failure is still reported while a repeated
    // save does nothing.
    modified_ = false;
    return syncDirectory(directoryOf(target));
}

std::string IniFile::readValue(const std::string& path, std::string_view section,
                               std::string_view key, std::string_view fallback,
                               std::size_t maxBytes) {
    // A file that cannot be read has empty bytes, so the lookup falls back to fallback.
    return IniFile(path).get(section, key, fallback, maxBytes);
}

int IniFile::writeValue(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
    IniFile file(path);
    // Checked before set so that no edit is made to content that save would refuse anyway.
    if (file.loadError() != 0) return file.loadError();
    const int error = file.set(section, key, value);
    return error != 0 ? error : file.save();
}

}  // namespace dw
