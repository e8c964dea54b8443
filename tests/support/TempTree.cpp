#include "support/TempTree.h"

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

namespace fs = std::filesystem;

namespace dw::test {

namespace {
void check(bool ok, const std::string& what) {
    if (!ok) throw std::system_error(errno, std::generic_category(), what);
}

void makeParents(const std::string& full) {
    fs::create_directories(fs::path(full).parent_path());
}

void setTimes(const std::string& full, std::time_t mtime) {
    struct timespec times[2];
    times[0].tv_sec = mtime;
    times[0].tv_nsec = 0;
    times[1].tv_sec = mtime;
    times[1].tv_nsec = 0;
    check(utimensat(AT_FDCWD, full.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0, "utimensat " + full);
}
}  // namespace

TempTree::TempTree() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/diskwarden-test-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    root_ = pattern;
}

TempTree::~TempTree() {
    std::error_code ec;
    // Directories made unreadable or unwritable by a test must be opened up again
    // before they can be removed.
    for (auto it = fs::recursive_directory_iterator(
             root_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            ::chmod(it->path().c_str(), 0700);
        }
    }
    ::chmod(root_.c_str(), 0700);
    for (int pass = 0; pass < 3; ++pass) {
        // A second pass reaches directories that were closed during the first.
        for (auto it = fs::recursive_directory_iterator(root_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
        }
        ec.clear();
    }
    fs::remove_all(root_, ec);
}

std::string TempTree::path(const std::string& relative) const {
    return relative.empty() ? root_ : root_ + "/" + relative;
}

std::string TempTree::file(const std::string& relative, std::uint64_t size, std::time_t mtime) {
    const std::string full = path(relative);
    makeParents(full);
    int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    check(fd >= 0, "open " + full);
    if (size > 0) {
        if (size <= 4096) {
            std::string data(size, 'x');
            check(::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()),
                  "write " + full);
        } else {
            check(::ftruncate(fd, static_cast<off_t>(size)) == 0, "ftruncate " + full);
        }
    }
    ::close(fd);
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
    t.tm_isdst = -1;
    return mktime(&t);
}

bool exists(const std::string& path) {
    struct stat st;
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
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool userXattrsWork(const std::string& directory) {
    const std::string probe = directory + "/.xattr-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return false;
    ::close(fd);
    const bool ok = ::lsetxattr(probe.c_str(), "user.DOSATTRIB", "0x0", 3, 0) == 0;
    ::unlink(probe.c_str());
    return ok;
}

}  // namespace dw::test
