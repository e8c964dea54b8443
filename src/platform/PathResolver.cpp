#include "platform/PathResolver.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#ifdef __linux__
#include <linux/openat2.h>
#endif

namespace dw {

namespace {

// Every directory on the way is opened for looking up names only: no read
// permission is needed, and nothing is read through it.
constexpr int DirectoryPath = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The kernel takes a path of fewer than PATH_MAX bytes at once; longer ones go
// in pieces of whole components.
constexpr std::size_t PieceLimit = PATH_MAX - 96;

std::atomic<bool> openat2Allowed{true};

// Whether the kernel (and the sandbox, which may refuse the call with EPERM)
// lets openat2 resolve without links. Asked once.
bool openat2Works() {
#if defined(__linux__) && defined(SYS_openat2)
    static const bool works = [] {
        struct open_how how;
        std::memset(&how, 0, sizeof how);
        how.flags = DirectoryPath;
        how.resolve = RESOLVE_NO_SYMLINKS;
        const long fd = ::syscall(SYS_openat2, AT_FDCWD, "/", &how, sizeof how);
        if (fd < 0) return false;
        ::close(static_cast<int>(fd));
        return true;
    }();
    return works && openat2Allowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

// Where the piece of path that starts at pos ends: at most PieceLimit bytes,
// cut after a whole component.
std::size_t pieceEnd(const std::string& path, std::size_t pos) {
    if (path.size() - pos <= PieceLimit) return path.size();
    const std::size_t slash = path.rfind('/', pos + PieceLimit);
    // A single component that long cannot exist; the kernel will say so.
    if (slash == std::string::npos || slash <= pos) return pos + PieceLimit;
    return slash;
}

PathResolver::Status statusOf(int error) {
    switch (error) {
        case ENOENT:
            return PathResolver::Status::Gone;
        case ELOOP:    // a link where a directory was listed
        case ENOTDIR:  // a file there, or a link (O_PATH with O_NOFOLLOW)
        case EXDEV:    // openat2 refused to leave the directory
            return PathResolver::Status::Changed;
        default:
            return PathResolver::Status::Failed;
    }
}

// Every component below the top must be a name: no empty component, no "." or
// "..", which a lexically normal path never has.
bool plainComponents(const std::string& rest) {
    std::size_t pos = 0;
    while (pos <= rest.size()) {
        std::size_t end = rest.find('/', pos);
        if (end == std::string::npos) end = rest.size();
        const std::size_t length = end - pos;
        if (length == 0 || (length == 1 && rest[pos] == '.') ||
            (length == 2 && rest[pos] == '.' && rest[pos + 1] == '.')) {
            return false;
        }
        pos = end + 1;
    }
    return true;
}

// Opens an absolute path that passes through no link at all; -1 and errno
// (ELOOP when there is a link on the way).
int openWhole(const std::string& path) {
#if defined(__linux__) && defined(SYS_openat2)
    struct open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = DirectoryPath;
    how.resolve = RESOLVE_NO_SYMLINKS;
    return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how));
#else
    (void)path;
    errno = ENOSYS;
    return -1;
#endif
}

// Walks rest below fd (which stays open) without following a link. A new
// descriptor, or -1 with errno set.
int openBelow(int fd, const std::string& rest) {
    int current = fd;
    std::size_t pos = 0;
    const bool whole = openat2Works();
    while (pos < rest.size()) {
        std::size_t end;
        int next;
        if (whole) {
#if defined(__linux__) && defined(SYS_openat2)
            end = pieceEnd(rest, pos);
            const std::string piece = rest.substr(pos, end - pos);
            struct open_how how;
            std::memset(&how, 0, sizeof how);
            how.flags = DirectoryPath;
            how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
            next =
                static_cast<int>(::syscall(SYS_openat2, current, piece.c_str(), &how, sizeof how));
#else
            end = rest.size();
            next = -1;
#endif
        } else {
            end = rest.find('/', pos);
            if (end == std::string::npos) end = rest.size();
            const std::string name = rest.substr(pos, end - pos);
            next = ::openat(current, name.c_str(), DirectoryPath | O_NOFOLLOW);
        }
        const int error = errno;
        if (current != fd) ::close(current);
        if (next < 0) {
            errno = error;
            return -1;
        }
        current = next;
        pos = end + 1;
    }
    return current;
}

}  // namespace

PathResolver::~PathResolver() {
    forget();
}

void PathResolver::forget() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
    identity_ = {};
}

void PathResolver::allowOpenat2(bool allowed) {
    openat2Allowed.store(allowed, std::memory_order_relaxed);
}

int PathResolver::openFollowing(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        errno = EINVAL;
        return -1;
    }
    if (path.size() <= PieceLimit) return ::open(path.c_str(), DirectoryPath);
    int current = AT_FDCWD;
    std::size_t pos = 0;
    while (pos < path.size()) {
        const std::size_t end = pieceEnd(path, pos);
        // The first piece keeps its leading "/"; the others start after the
        // slash that ended the one before.
        const std::string piece = path.substr(pos, end - pos);
        const int next = ::openat(current, piece.c_str(), DirectoryPath);
        const int error = errno;
        if (current != AT_FDCWD) ::close(current);
        if (next < 0) {
            errno = error;
            return -1;
        }
        current = next;
        pos = end + 1;
    }
    return current;
}

PathResolver::Result PathResolver::resolve(const std::string& directory, std::size_t topLength) {
    if (directory.empty() || directory.front() != '/' || topLength == 0 ||
        topLength > directory.size()) {
        return {Status::Failed, EINVAL};
    }
    const std::string top = directory.substr(0, topLength);
    std::string rest;
    if (topLength < directory.size()) {
        const bool slashAfter = directory[topLength] == '/';
        if (!slashAfter && top.back() != '/') return {Status::Failed, EINVAL};
        rest = directory.substr(topLength + (slashAfter ? 1 : 0));
        if (!plainComponents(rest)) return {Status::Failed, EINVAL};
    }

    // Most tops have no link on the way: then the whole path resolved
    // without links is the same directory, found in one call.
    bool linkOnTheWay = false;
    if (!rest.empty() && directory.size() <= PieceLimit && openat2Works() && top != linkedTop_) {
        const int fd = openWhole(directory);
        if (fd >= 0) return keep(fd, directory, topLength);
        const int error = errno;
        if (error != ELOOP) return {statusOf(error), error};
        // A link somewhere: the two steps tell whether it is in the top.
        linkOnTheWay = true;
    }
    const int topFd = openFollowing(top);
    if (topFd < 0) {
        const int error = errno;
        // A loop of links on the user's own way to the tree is a failure to
        // report, not a sign that the tree changed.
        if (error == ENOENT) return {Status::Gone, error};
        if (error == ENOTDIR) return {Status::Changed, error};
        return {Status::Failed, error};
    }
    int fd = topFd;
    if (!rest.empty()) {
        fd = openBelow(topFd, rest);
        const int error = errno;
        ::close(topFd);
        if (fd < 0) return {statusOf(error), error};
    }
    // The link is the user's own, in the top: the next look-ups under this
    // top go by two steps at once.
    if (linkOnTheWay) linkedTop_ = top;
    return keep(fd, directory, topLength);
}

PathResolver::Result PathResolver::keep(int fd, const std::string& directory,
                                        std::size_t topLength) {
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {Status::Failed, error};
    }
    fd_ = fd;
    path_ = directory;
    topLength_ = topLength;
    identity_ = ObjectIdentity::of(st);
    return {Status::Found, 0};
}

PathResolver::Result PathResolver::openDirectory(const std::string& directory,
                                                 std::size_t topLength,
                                                 const ObjectIdentity& expected) {
    bool kept = false;
    if (fd_ >= 0 && topLength == topLength_ && directory == path_) {
        // The kept directory serves only while its path still leads to it:
        // renamed away, or a link put in its place, and it is looked up again.
        struct stat st;
        kept = directory.size() <= PieceLimit && ::lstat(directory.c_str(), &st) == 0 &&
               identity_.sameAs(st);
    }
    if (!kept) {
        forget();
        const Result result = resolve(directory, topLength);
        if (result.status != Status::Found) return result;
    }
    if (expected.known() &&
        (expected.device != identity_.device || expected.inode != identity_.inode ||
         (expected.type != 0 && expected.type != identity_.type))) {
        return {Status::Changed, 0};
    }
    return {Status::Found, 0};
}

PathResolver::Result PathResolver::lookAt(int directoryFd, const char* name,
                                          const ObjectIdentity& expected, struct stat& found) {
    if (::fstatat(directoryFd, name, &found, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        return {error == ENOENT ? Status::Gone : Status::Failed, error};
    }
    if (expected.known() && !expected.sameAs(found)) return {Status::Changed, 0};
    return {Status::Found, 0};
}

bool PathResolver::mountId(int fd, std::uint64_t& id) {
#if defined(__linux__) && defined(STATX_MNT_ID)
    struct statx stx;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &stx) != 0) return false;
    if ((stx.stx_mask & STATX_MNT_ID) == 0) return false;
    id = stx.stx_mnt_id;
    return true;
#else
    (void)fd;
    (void)id;
    return false;
#endif
}

}  // namespace dw
