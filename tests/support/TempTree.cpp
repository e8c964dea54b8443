/*
 * Gives each test a fresh directory made by mkdtemp under TMPDIR, or under /dev/shm when memory
 * storage is asked for and /dev/shm can be written. Helpers create files, directories, links and
 * fifos below it and set their times and modes. The destructor removes everything, walking by
 * directory descriptors and giving back permissions a test took away, so neither closed
 * directories nor chains deeper than PATH_MAX from deepChain stop it. Creation failures throw
 * std::system_error carrying errno. The free functions at the end read and write files, uppercase
 * text and probe for user extended attributes.
 */
#include "support/TempTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace dw::test {

namespace {
// Reads errno when it is called, so it has to follow the failing call directly.
void check(bool ok, const std::string& what) {
    if (!ok) throw std::system_error(errno, std::generic_category(), what);
}

void makeParents(const std::string& full) {
    fs::create_directories(fs::path(full).parent_path());
}

// times[0] is the access time and times[1] the modification time, and both get mtime.
// AT_SYMLINK_NOFOLLOW sets the times of a symlink itself, not of its target.
void setTimes(const std::string& full, std::time_t mtime) {
    struct timespec times[2];
    times[0].tv_sec = mtime;
    times[0].tv_nsec = 0;
    times[1].tv_sec = mtime;
    times[1].tv_nsec = 0;
    check(utimensat(AT_FDCWD, full.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0, "utimensat " + full);
}
}  // namespace

TempTree::TempTree(Storage storage) {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string directory = base != nullptr && *base != '\0' ? base : "/tmp";
    if (storage == Storage::Memory && ::access("/dev/shm", W_OK | X_OK) == 0) {
        directory = "/dev/shm";
    }
    std::string pattern = directory + "/diskwarden-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in place and creates the directory with mode 0700.
    check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    root_ = pattern;
}

namespace {

// Removes files below the directory open as fd and returns its
// subdirectories' names.
std::vector<std::string> emptyOfFiles(int fd) {
    std::vector<std::string> subdirectories;
    // Working on a duplicate lets closedir close its own copy while fd stays open for the caller.
    const int own = ::dup(fd);
    if (own < 0) return subdirectories;
    DIR* dir = ::fdopendir(own);
    if (dir == nullptr) {
        ::close(own);
        return subdirectories;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        // AT_SYMLINK_NOFOLLOW means a symlink to a directory is unlinked like a file rather than
        // followed.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            subdirectories.push_back(name);
        } else {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
    ::closedir(dir);
    return subdirectories;
}

int openDirectoryAt(int parent, const std::string& name) {
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parent, name.c_str(), flags);
    // Retries once, after opening the directory up to 0700.
    if (fd < 0 && errno == EACCES) {
        // Closed by a test to its owner as well.
        ::fchmodat(parent, name.c_str(), 0700, 0);
        fd = ::openat(parent, name.c_str(), flags);
    }
    return fd;
}

// Removes root and everything in it, one directory at a time from its
// parent's descriptor, so that trees deeper than PATH_MAX go too, and opens
// up on the way whatever a test closed. Only two directories are open at a
// time, however deep the tree.
void removeTree(const std::string& root) {
    ::chmod(root.c_str(), 0700);
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct Level {
        std::string name;
        std::vector<std::string> pending;
    };
    // way holds the chain from root down to the current directory, each level with the
    // subdirectories it still has to visit; fd is open on way.back().
    std::vector<Level> way{{root, emptyOfFiles(fd)}};
    while (fd >= 0) {
        Level& level = way.back();
        if (!level.pending.empty()) {
            const std::string name = std::move(level.pending.back());
            level.pending.pop_back();
            const int child = openDirectoryAt(fd, name);
            if (child < 0) {
                ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
                continue;
            }
            ::fchmod(child, 0700);
            way.push_back(Level{name, emptyOfFiles(child)});
            ::close(fd);
            fd = child;
            continue;
        }
        // At root with nothing left pending, the walk ends and the rmdir below removes root by its
        // path.
        if (way.size() == 1) break;
        // The walk climbs back through ".." of the current directory rather than by path, so path
        // length never matters; the emptied child is then removed from its parent.
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
        if (fd >= 0) ::unlinkat(fd, level.name.c_str(), AT_REMOVEDIR);
        way.pop_back();
    }
    if (fd >= 0) ::close(fd);
    ::rmdir(root.c_str());
}

}  // namespace

TempTree::~TempTree() {
    removeTree(root_);
    // Whatever the walk above could not take (it gives up on nothing it can
    // reach, but a test may have left a surprise).
    std::error_code ec;
    // exists is the lstat-based helper defined below.
    if (exists(root_)) fs::remove_all(root_, ec);
}

// Makes levels nested directories, each named name, under relative, going down one descriptor at a
// time so the chain can grow past PATH_MAX. For example, levels 3, name "d" and fileName "f"
// create d/f, d/d/f and d/d/d/f, and the call returns relative's path plus "/d/d/d".
std::string TempTree::deepChain(const std::string& relative, std::size_t levels,
                                const std::string& name, const std::string& fileName) {
    std::string full = dir(relative);
    int fd = ::open(full.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    check(fd >= 0, "open " + full);
    for (std::size_t level = 0; level < levels; ++level) {
        check(::mkdirat(fd, name.c_str(), 0755) == 0, "mkdirat " + name);
        const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        check(child >= 0, "openat " + name);
        fd = child;
        full += "/" + name;
        if (!fileName.empty()) {
            const int file = ::openat(fd, fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            check(file >= 0, "openat " + fileName);
            ::close(file);
        }
    }
    ::close(fd);
    return full;
}

std::string TempTree::path(const std::string& relative) const {
    // An empty relative path means root itself.
    return relative.empty() ? root_ : root_ + "/" + relative;
}

std::string TempTree::file(const std::string& relative, std::uint64_t size, std::time_t mtime) {
    const std::string full = path(relative);
    makeParents(full);
    int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    check(fd >= 0, "open " + full);
    if (size > 0) {
        // Small files are filled with 'x'. Larger ones are only sized by ftruncate, so they read
        // as zeros and need not take up disk space.
        if (size <= 4096) {
            std::string data(size, 'x');
            check(::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()),
                  "write " + full);
        } else {
            check(::ftruncate(fd, static_cast<off_t>(size)) == 0, "ftruncate " + full);
        }
    }
    ::close(fd);
    // An mtime of 0 leaves the time the file was created with.
    if (mtime != 0) setTimes(full, mtime);
    return full;
}

std::string TempTree::dir(const std::string& relative, std::time_t mtime) {
    const std::string full = path(relative);
    fs::create_directories(full);
    if (mtime != 0) setTimes(full, mtime);
    return full;
}

std::string TempTree::symlink(const std::string& relative, const std::string& target) {
    const std::string full = path(relative);
    makeParents(full);
    check(::symlink(target.c_str(), full.c_str()) == 0, "symlink " + full);
    return full;
}

std::string TempTree::fifo(const std::string& relative) {
    const std::string full = path(relative);
    makeParents(full);
    check(::mkfifo(full.c_str(), 0644) == 0, "mkfifo " + full);
    return full;
}

void TempTree::setMtime(const std::string& relative, std::time_t mtime) {
    setTimes(path(relative), mtime);
}

void TempTree::chmod(const std::string& relative, unsigned mode) {
    // chmod follows a symlink to change its target.
    check(::chmod(path(relative).c_str(), mode) == 0, "chmod " + relative);
}

std::time_t localTime(int year, int month, int day, int hours, int minutes, int seconds) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hours;
    t.tm_min = minutes;
    t.tm_sec = seconds;
    // A tm_isdst of -1 lets mktime work out daylight saving from the local rules for that date.
    t.tm_isdst = -1;
    return mktime(&t);
}

bool exists(const std::string& path) {
    struct stat st;
    // lstat is used, so a dangling symlink still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    check(static_cast<bool>(out.flush()), "write " + path);
}

std::string asciiUpper(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool userXattrsWork(const std::string& directory) {
    const std::string probe = directory + "/.xattr-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return false;
    ::close(fd);
    // The length 3 covers "0x0" without its NUL. Success shows that the file system accepts user
    // attributes, and the probe file is removed whatever the result.
    const bool ok = ::lsetxattr(probe.c_str(), "user.DOSATTRIB", "0x0", 3, 0) == 0;
    ::unlink(probe.c_str());
    return ok;
}

}  // namespace dw::test
