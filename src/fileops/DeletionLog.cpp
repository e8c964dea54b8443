#include "fileops/DeletionLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/FileServices.h"
#include "platform/Utf8.h"
#include "settings/DataDirectory.h"
#include "text/LineEscape.h"

namespace dw {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// An optional sign and at least one digit, nothing else.
bool isInteger(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The value of the integer at the start of text is not zero (what "%d" would
// read there; no number reads as 0).
bool leadingNonZero(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (c != '0') return true;
    }
    return false;
}

bool isBareName(std::string_view name) {
    return name.find('/') == std::string_view::npos;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

DeletionLog::DeletionLog(std::string directory)
    : directory_(withoutTrailingSlashes(std::move(directory))),
      date_([] { return FileServices::currentDate(); }) {}

DeletionLog::~DeletionLog() {
    close();
}

void DeletionLog::setup(std::string directory, std::string_view name,
                        std::optional<std::string> headerFormat) {
    name_ = normaliseLogName(name);
    directory_ = withoutTrailingSlashes(std::move(directory));
    headerFormat_ = std::move(headerFormat);
}

std::string DeletionLog::normaliseLogName(std::string_view text) {
    std::string name;
    name.reserve(text.size());
    // A control character cannot be typed into the field on purpose, and a
    // line break would split the settings value.
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) name += c;
    }
    name = std::string(trimmed(name));

    const std::size_t slash = name.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view last = std::string_view(name).substr(start);
    if (last.size() > MaxNameBytes) {
        // Keep a short extension, as the base is what a long name can spare.
        std::string_view extension;
        const std::size_t dot = last.rfind('.');
        if (dot != std::string_view::npos && dot > 0 && last.size() - dot <= 16) {
            extension = last.substr(dot);
        }
        const std::string_view base = last.substr(0, last.size() - extension.size());
        std::string shortened = name.substr(0, start);
        shortened += utf8Prefix(base, MaxNameBytes - extension.size());
        shortened += extension;
        name = std::move(shortened);
        // The settings file trims its values, so a name that the cut left
        // ending in a blank would read back as another file after a restart.
        while (!name.empty() && isBlank(name.back())) name.pop_back();
    }
    return name;
}

void DeletionLog::recordDeleted(const std::string& path) {
    if (LineEscape::needed(path)) {
        write(LineEscape::escaped(path), true);
    } else {
        write(path, true);
    }
}

std::string DeletionLog::pathFor(std::string_view name) const {
    const std::string_view n = name.empty() ? std::string_view(name_) : name;
    if (!n.empty() && n.front() == '/') return std::string(n);
    if (n.size() >= 2 && n[0] == '~' && n[1] == '/') {
        const char* home = std::getenv("HOME");
        if (home != nullptr && home[0] == '/') return DataDirectory::join(home, n.substr(2));
    }
    if (directory_.empty()) return std::string(n);
    return DataDirectory::join(directory_, n);
}

bool DeletionLog::logExists(std::string_view typedName) const {
    const std::string n = normaliseLogName(typedName);
    struct stat st;
    return ::stat(pathFor(n).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeletionLog::open(std::string_view directory, std::string_view name, bool overwrite) {
    close();
    if (std::string n = normaliseLogName(name); !n.empty()) name_ = std::move(n);
    if (!directory.empty()) directory_ = withoutTrailingSlashes(std::string(directory));
    lastError_ = 0;
    if (name_.empty()) {
        lastError_ = ENOENT;
        return false;
    }
    // The data directory may not exist yet on a first run; a directory that
    // the user typed into a path is theirs to make.
    if (isBareName(name_) && !directory_.empty()) DataDirectory::ensureExists(directory_);

    const std::string path = pathFor();
    // Non-blocking only for the open itself: a FIFO without a reader must not
    // hang the program (it fails with ENXIO instead).
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (overwrite) flags |= O_TRUNC;
    // The log lists the user's deleted files: private to the user.
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
        lastError_ = errno;
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        lastError_ = errno;
        ::close(fd);
        return false;
    }
    // A regular file, or a device such as /dev/null; a FIFO or a socket would
    // make every deletion wait for a reader.
    if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
        lastError_ = EINVAL;
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    headerQueued_ = false;
    headerWritten_ = false;
    failing_ = false;
    return true;
}

void DeletionLog::close() {
    if (fd_ < 0) return;
    // A last try for entries that are still waiting.
    flush();
    ::close(fd_);
    fd_ = -1;
    pending_.clear();
    headerQueued_ = false;
    headerWritten_ = false;
    failing_ = false;
}

std::string DeletionLog::headerText(std::string_view format, const CalendarDate& date) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d", date.month % 100, date.day % 100,
                  date.year % 100);
    std::string text;
    text.reserve(format.size() + 16);
    bool dateDone = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (!dateDone && c == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            text += stamp;
            dateDone = true;
            ++i;
        } else if (c == '\n' && (i == 0 || format[i - 1] != '\r')) {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    return text;
}

bool DeletionLog::write(std::string_view text, bool lineEnd) {
    if (fd_ < 0) return false;
    const std::size_t adding = text.size() + (lineEnd ? 2 : 0);
    if (pending_.size() + adding > MaxPendingBytes && !flush()) {
        ++dropped_;
        return false;
    }
    if (!headerQueued_ && headerFormat_) {
        pending_ += headerText(*headerFormat_, date_());
        headerQueued_ = true;
    }
    pending_ += text;
    if (lineEnd) pending_ += "\r\n";
    return flush();
}

bool DeletionLog::flush() {
    if (pending_.empty()) return true;
    off_t sizeBefore = -1;
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) sizeBefore = st.st_size;

    std::size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int error = n < 0 ? errno : EIO;
        // Half a line in the file would run into whatever comes next: cut it
        // off, and the whole text goes out again on the next try. Where that
        // is impossible, what reached the file stays and is not sent twice.
        if (done > 0) {
            if (sizeBefore >= 0 && ::ftruncate(fd_, sizeBefore) == 0) done = 0;
            pending_.erase(0, done);
        }
        noteFailure(error);
        return false;
    }
    pending_.clear();
    headerWritten_ = headerQueued_;
    failing_ = false;
    return true;
}

void DeletionLog::noteFailure(int error) {
    lastError_ = error;
    if (failing_) return;
    failing_ = true;
    if (onWriteFailed_) onWriteFailed_(error);
}

int DeletionLog::viewLogFile(std::string_view n) const {
    if (!viewer_) return ENOSYS;
    return viewer_(pathFor(normaliseLogName(n)));
}

DeletionLog::Setting DeletionLog::parseSetting(std::string_view value) {
    value = trimmed(value);
    Setting setting{std::string(DefaultName), false};
    if (value.size() < 3) return setting;

    std::string_view name;
    const std::size_t lastBlank = value.find_last_of(" \t");
    if (lastBlank != std::string_view::npos && isInteger(value.substr(lastBlank + 1))) {
        name = trimmed(value.substr(0, lastBlank));
        setting.on = leadingNonZero(value.substr(lastBlank + 1));
    } else {
        // Not in the form this program writes: the name ends at the first
        // blank and a number may follow it.
        const std::size_t firstBlank = value.find_first_of(" \t");
        name = value.substr(0, firstBlank);
        if (firstBlank != std::string_view::npos) {
            setting.on = leadingNonZero(value.substr(firstBlank + 1));
        }
    }
    std::string normalised = normaliseLogName(name);
    if (!normalised.empty()) setting.name = std::move(normalised);
    return setting;
}

bool DeletionLog::restore(std::string_view value) {
    const Setting setting = parseSetting(value);
    setup(directory_, setting.name, std::string(HeaderFormat));
    if (setting.on) open({}, {}, false);
    return isOpen();
}

std::string DeletionLog::settingText() const {
    return name_ + (isOpen() ? " 1" : " 0");
}

}  // namespace dw
