#include "platform/FileServices.h"

#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <utility>

#include "platform/PathResolver.h"
#include "platform/StoredAttributes.h"

namespace dw {

namespace {

// Resolves path against base (absolute and already normal) without asking the
// file system: "." and empty components vanish, ".." drops the component before
// it and stops at the root.
std::string normalise(const std::string& base, const std::string& path) {
    std::string result = (!path.empty() && path.front() == '/') ? std::string("/") : base;
    if (result.empty()) result = "/";
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        const std::size_t length = end - pos;
        if (length == 0 || (length == 1 && path[pos] == '.')) {
            // nothing to add
        } else if (length == 2 && path[pos] == '.' && path[pos + 1] == '.') {
            const std::size_t slash = result.rfind('/');
            result.resize(slash == 0 ? 1 : slash);
        } else {
            if (result.back() != '/') result += '/';
            result.append(path, pos, length);
        }
        pos = end + 1;
    }
    return result;
}

std::string processDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
}

// The name that a record of a full path carries; the root is called "/".
std::string lastComponent(const std::string& full) {
    if (full == "/") return full;
    return full.substr(full.rfind('/') + 1);
}

// True when directory is inside or equal to ancestor, component by component.
bool within(const std::string& directory, const std::string& ancestor) {
    if (ancestor == "/") return true;
    return directory.compare(0, ancestor.size(), ancestor) == 0 &&
           (directory.size() == ancestor.size() || directory[ancestor.size()] == '/');
}

std::uint32_t storedValue(const std::string& raw) {
    std::uint32_t value = 0;
    return storedattr::parse(raw.data(), raw.size(), value) ? value : 0;
}

// Changes the mode of the entry itself and never of a link's target, even if a
// link took the entry's place since it was looked at.
int changeMode(const std::string& full, mode_t mode) {
    if (::fchmodat(AT_FDCWD, full.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0) return 0;
    if (errno != EOPNOTSUPP) return errno;
    // The C library answers so for a link, and also when it has no /proc to do
    // the work through; only the second case may go on.
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) return EPERM;
    return ::chmod(full.c_str(), mode) == 0 ? 0 : errno;
}

}  // namespace

FileServices::FileServices() : current_(processDirectory()) {
    if (current_.empty() || current_.front() != '/') current_ = "/";
}

FileServices::FileServices(std::string currentDirectory)
    : current_(normalise(processDirectory(), currentDirectory)) {}

int FileServices::fail(int error) {
    lastError_ = error;
    return error;
}

std::string FileServices::absolutePath(const std::string& path) const {
    return normalise(current_, path);
}

int FileServices::changeDirectory(const std::string& path) {
    const std::string target = absolutePath(path);
    struct stat st;
    // Like a shell's cd, a link to a directory may be entered; only scans and
    // deletions refuse to follow links.
    if (::stat(target.c_str(), &st) != 0) return fail(errno);
    if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
    if (::faccessat(AT_FDCWD, target.c_str(), X_OK, AT_EACCESS) != 0) return fail(errno);
    current_ = target;
    return 0;
}

DirectorySearch FileServices::search(const std::string& directory, std::uint8_t mask) const {
    return DirectorySearch(absolutePath(directory), mask);
}

int FileServices::findPath(const std::string& path, std::uint8_t mask, SearchRecord& out) {
    const std::string full = absolutePath(path);
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0) return fail(errno);
    std::string name = lastComponent(full);
    std::uint32_t stored = 0;
    if (storedattr::canHold(st.st_mode)) storedattr::read(full.c_str(), stored);
    const std::uint8_t attributes = storedattr::fromStat(st, name.c_str(), stored);
    if (!SearchRecord::maskAllows(mask, attributes)) return fail(ENOENT);
    out.name = std::move(name);
    DirectorySearch::fillFromStat(out, st, attributes);
    return 0;
}

int FileServices::removeName(const std::string& full, int flags) {
    // The directory part is the caller's own path (links in it are followed);
    // the name itself is removed, never what a link there points at. From a
    // descriptor, so that the whole path may be longer than PATH_MAX.
    const std::size_t slash = full.rfind('/');
    const int parent = PathResolver::openFollowing(slash == 0 ? "/" : full.substr(0, slash));
    if (parent < 0) return fail(errno);
    const int result = ::unlinkat(parent, full.c_str() + slash + 1, flags);
    const int error = errno;
    ::close(parent);
    return result == 0 ? 0 : fail(error);
}

int FileServices::removeFile(const std::string& path) {
    const std::string full = absolutePath(path);
    if (full == "/") return fail(EISDIR);
    return removeName(full, 0);
}

int FileServices::removeDirectory(const std::string& path) {
    const std::string full = absolutePath(path);
    // An ancestor of the current directory is refused as well: it could only be
    // empty if the current directory had already gone.
    if (within(current_, full)) return fail(EBUSY);
    return removeName(full, AT_REMOVEDIR);
}

int FileServices::getAttributes(const std::string& path, std::uint8_t& attributes) {
    const std::string full = absolutePath(path);
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0) return fail(errno);
    std::uint32_t stored = 0;
    if (storedattr::canHold(st.st_mode)) storedattr::read(full.c_str(), stored);
    attributes = storedattr::fromStat(st, lastComponent(full).c_str(), stored);
    return 0;
}

int FileServices::setAttributes(const std::string& path, std::uint8_t attributes) {
    const std::string full = absolutePath(path);
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0) return fail(errno);
    const std::string name = lastComponent(full);
    const bool isLink = S_ISLNK(st.st_mode);
    const bool systemByType = !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) && !isLink;
    const bool wantReadOnly = (attributes & attr::ReadOnly) != 0;

    // What the name or the kind of entry decides cannot be taken away by a bit,
    // and a link has no permissions of its own to make read-only.
    if (storedattr::dotName(name.c_str()) && (attributes & attr::Hidden) == 0) return fail(EPERM);
    if (systemByType && (attributes & attr::System) == 0) return fail(EPERM);
    if (isLink && wantReadOnly) return fail(EPERM);

    std::string oldRaw;
    bool hadRaw = false;
    if (storedattr::canHold(st.st_mode)) hadRaw = storedattr::readRaw(full.c_str(), oldRaw) == 0;
    const std::uint32_t oldStored = hadRaw ? storedValue(oldRaw) : 0;

    // Bits implied by the name or the kind stay as they were stored, so that
    // asking for what is already shown never needs the extended attribute.
    std::uint32_t wanted = attributes & storedattr::Managed;
    if (storedattr::dotName(name.c_str())) {
        wanted = (wanted & ~std::uint32_t{attr::Hidden}) | (oldStored & attr::Hidden);
    }
    if (systemByType) {
        wanted = (wanted & ~std::uint32_t{attr::System}) | (oldStored & attr::System);
    }
    const bool storedChanges = wanted != (oldStored & storedattr::Managed);
    // Bits of other programs (Samba keeps more) are left alone.
    const std::uint32_t newStored = (oldStored & ~std::uint32_t{storedattr::Managed}) | wanted;

    const mode_t oldMode = st.st_mode & 07777;
    const bool isReadOnly = !isLink && (oldMode & S_IWUSR) == 0;
    const bool modeChanges = !isLink && wantReadOnly != isReadOnly;
    const mode_t newMode = wantReadOnly ? (oldMode & ~mode_t{0222}) : (oldMode | S_IWUSR);

    // Writing the extended attribute needs write permission on the file, so the
    // order is: open up the mode, store the bits, close down the mode.
    if (modeChanges && !wantReadOnly) {
        if (const int error = changeMode(full, newMode); error != 0) return fail(error);
    }
    if (storedChanges) {
        int error = storedattr::write(full.c_str(), newStored);
        const mode_t modeNow = modeChanges && !wantReadOnly ? newMode : oldMode;
        if (error == EACCES && (modeNow & S_IWUSR) == 0) {
            // A read-only file of the user's own: lend the owner write permission
            // for the moment, as the user asked only for the other bits.
            if (changeMode(full, modeNow | S_IWUSR) == 0) {
                error = storedattr::write(full.c_str(), newStored);
                changeMode(full, modeNow);
            }
        }
        if (error != 0) {
            if (modeChanges && !wantReadOnly) changeMode(full, oldMode);
            return fail(error);
        }
    }
    if (modeChanges && wantReadOnly) {
        if (const int error = changeMode(full, newMode); error != 0) {
            if (storedChanges) {
                if (hadRaw) {
                    storedattr::writeRaw(full.c_str(), oldRaw);
                } else {
                    storedattr::write(full.c_str(), 0);
                }
            }
            return fail(error);
        }
    }
    return 0;
}

int FileServices::freeSpace(const std::string& path, FreeSpace& out) {
    const std::string full = path.empty() ? current_ : absolutePath(path);
    struct statvfs vfs;
    if (::statvfs(full.c_str(), &vfs) != 0) return fail(errno);
    out.availableUnits = static_cast<std::uint64_t>(vfs.f_bavail);
    out.totalUnits = static_cast<std::uint64_t>(vfs.f_blocks);
    out.unitBytes = static_cast<std::uint64_t>(vfs.f_frsize);
    out.sectorBytes = 512;
    return 0;
}

CalendarDate FileServices::currentDate() {
    const std::time_t now = std::time(nullptr);
    struct tm local;
    CalendarDate date;
    if (localtime_r(&now, &local) != nullptr) {
        date.day = local.tm_mday;
        date.month = local.tm_mon + 1;
        date.year = local.tm_year + 1900;
    }
    return date;
}

std::string FileServices::errorText(int error) {
    // The message texts must stay English whatever locale the user runs, so the
    // locale-dependent strerror is not used.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    if (const char* text = ::strerrordesc_np(error)) return text;
#else
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (cLocale != static_cast<locale_t>(0)) return ::strerror_l(error, cLocale);
#endif
    return "Unknown error " + std::to_string(error);
}

}  // namespace dw
