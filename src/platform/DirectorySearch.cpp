#include "platform/DirectorySearch.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/DosDateTime.h"
#include "platform/StoredAttributes.h"

namespace dw {

namespace {
// Large enough for a few hundred entries per read; most directories take one
// read and one more that says the end.
constexpr std::size_t BufferSize = 32 * 1024;

// A subdirectory is opened from its parent's descriptor, never through a link.
constexpr int ChildFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool selfOrParent(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}
}  // namespace

DirectorySearch::DirectorySearch(const std::string& directory, std::uint8_t mask)
    : directory_(directory), mask_(mask) {
    // The directory the caller names may itself be reached through a link; only
    // what lies inside it is never followed.
    openAt(AT_FDCWD, directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

DirectorySearch::DirectorySearch(const DirectorySearch& parent, const std::string& name,
                                 const std::string& path, std::uint8_t mask)
    : directory_(path), mask_(mask) {
    if (parent.fd_ < 0) {
        // A path would do here only as long as no directory above is swapped
        // for a link, and only below PATH_MAX bytes: the caller opens the
        // parent again instead.
        error_ = EBADF;
        problem_ = SearchProblem::Error;
        finished_ = true;
        return;
    }
    openAt(parent.fd_, name, ChildFlags);
}

void DirectorySearch::openAt(int parentFd, const std::string& name, int flags) {
    fd_ = ::openat(parentFd, name.c_str(), flags);
    if (fd_ < 0) {
        error_ = errno;
        explainFailure(parentFd, name);
        finished_ = true;
        return;
    }
    struct stat st;
    if (::fstat(fd_, &st) == 0) {
        device_ = static_cast<std::uint64_t>(st.st_dev);
        inode_ = static_cast<std::uint64_t>(st.st_ino);
    }
    if (directory_.empty() || directory_.back() != '/') directory_ += '/';
    prefixLength_ = directory_.size();
}

void DirectorySearch::explainFailure(int parentFd, const std::string& name) {
    problem_ = SearchProblem::Error;
    // Opening a link without following it fails as "Not a directory" (or as a
    // loop), which names the wrong cause: the link is the cause.
    if (parentFd == AT_FDCWD || (error_ != ENOTDIR && error_ != ELOOP)) return;
    struct stat st;
    if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        problem_ = SearchProblem::SymbolicLink;
    }
}

bool DirectorySearch::reopen(const DirectorySearch& parent, const std::string& name) {
    if (fd_ >= 0) return true;
    error_ = 0;
    problem_ = SearchProblem::None;
    if (parent.fd_ < 0) {
        error_ = EBADF;
        problem_ = SearchProblem::Error;
        return false;
    }
    const int fd = ::openat(parent.fd_, name.c_str(), ChildFlags);
    if (fd < 0) {
        error_ = errno;
        explainFailure(parent.fd_, name);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error_ = errno;
        problem_ = SearchProblem::Error;
        ::close(fd);
        return false;
    }
    if (static_cast<std::uint64_t>(st.st_dev) != device_ ||
        static_cast<std::uint64_t>(st.st_ino) != inode_) {
        // Whatever stands there now was never listed: its subdirectories are
        // not the ones this search found.
        problem_ = SearchProblem::Replaced;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

DirectorySearch::~DirectorySearch() {
    releaseDirectory();
}

DirectorySearch::DirectorySearch(DirectorySearch&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      filled_(other.filled_),
      offset_(other.offset_),
      finished_(other.finished_),
      directory_(std::move(other.directory_)),
      prefixLength_(other.prefixLength_),
      mask_(other.mask_),
      skipSpecial_(other.skipSpecial_),
      error_(other.error_),
      problem_(other.problem_),
      lookupError_(other.lookupError_),
      device_(other.device_),
      inode_(other.inode_),
      noXattrDevice_(other.noXattrDevice_),
      noXattrKnown_(other.noXattrKnown_) {}

DirectorySearch& DirectorySearch::operator=(DirectorySearch&& other) noexcept {
    if (this != &other) {
        releaseDirectory();
        fd_ = std::exchange(other.fd_, -1);
        buffer_ = std::move(other.buffer_);
        filled_ = other.filled_;
        offset_ = other.offset_;
        finished_ = other.finished_;
        directory_ = std::move(other.directory_);
        prefixLength_ = other.prefixLength_;
        mask_ = other.mask_;
        skipSpecial_ = other.skipSpecial_;
        error_ = other.error_;
        problem_ = other.problem_;
        lookupError_ = other.lookupError_;
        device_ = other.device_;
        inode_ = other.inode_;
        noXattrDevice_ = other.noXattrDevice_;
        noXattrKnown_ = other.noXattrKnown_;
    }
    return *this;
}

void DirectorySearch::fillFromStat(SearchRecord& out, const struct ::stat& st,
                                   std::uint8_t attributes) {
    out.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    const DosStamp stamp = packDosStamp(st.st_mtime);
    out.date = stamp.date;
    out.time = stamp.time;
    out.attributes = attributes;
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.inode = static_cast<std::uint64_t>(st.st_ino);
    out.type = ObjectIdentity::typeOf(st.st_mode);
}

ObjectIdentity DirectorySearch::identity() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return {};
    return ObjectIdentity::of(st);
}

void DirectorySearch::releaseDirectory() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffer_.reset();
    std::string().swap(directory_);
    filled_ = offset_ = 0;
    finished_ = true;
}

bool DirectorySearch::nextRaw() {
    if (offset_ < filled_) return true;
    if (finished_ || fd_ < 0) return false;
    if (!buffer_) buffer_.reset(new char[BufferSize]);
    const ssize_t length = ::getdents64(fd_, buffer_.get(), BufferSize);
    if (length <= 0) {
        // A directory removed while it was open reads as empty: nothing is
        // left in it to report.
        if (length < 0 && errno != ENOENT) error_ = errno;
        // The descriptor stays open for the walk below this directory; only
        // the buffer and the path go (a deep walk holds many levels).
        buffer_.reset();
        std::string().swap(directory_);
        finished_ = true;
        filled_ = offset_ = 0;
        return false;
    }
    filled_ = static_cast<std::size_t>(length);
    offset_ = 0;
    return true;
}

std::uint32_t DirectorySearch::storedBits(int directoryFd, const char* name, std::uint64_t device) {
    if (noXattrKnown_ && device == noXattrDevice_) return 0;
    std::uint32_t value = 0;
    // Relative to the open directory first: no walk of the whole path again.
    int result = storedattr::readRelative(directoryFd, name, value);
    if (result == ENOSYS) {
        directory_.resize(prefixLength_);
        directory_ += name;
        result = storedattr::read(directory_.c_str(), value);
    }
    if (result == ENAMETOOLONG) {
        // The directory itself could be opened, so the name can still be reached
        // from its descriptor.
        result = storedattr::readAt(directoryFd, name, value);
    }
    if (result == 0) return value;
    if (result == ENOTSUP) {
        noXattrDevice_ = device;
        noXattrKnown_ = true;
    }
    return 0;
}

bool DirectorySearch::next(SearchRecord& out) {
    const int fd = fd_;
    const bool wantDirectories = (mask_ & attr::Directory) != 0;
    const bool wantHidden = (mask_ & attr::Hidden) != 0;
    const bool wantSystem = (mask_ & attr::System) != 0;
    while (nextRaw()) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(buffer_.get() + offset_);
        offset_ += entry->d_reclen;
        const char* name = entry->d_name;
        const bool special = selfOrParent(name);

        // What the directory already tells settles most refusals without a
        // system call; only what the stored bits could add needs a look.
        if (special && (!wantDirectories || skipSpecial_)) continue;
        if (!wantHidden && storedattr::dotName(name)) continue;
        switch (entry->d_type) {
            case DT_DIR:
                if (!wantDirectories) continue;
                break;
            case DT_FIFO:
            case DT_SOCK:
            case DT_CHR:
            case DT_BLK:
                if (!wantSystem) continue;
                break;
            default:
                break;
        }

        struct stat st;
        // "." is the open directory itself, which needs no path look-up.
        const int looked = (special && name[1] == '\0')
                               ? ::fstat(fd, &st)
                               : ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW);
        if (looked != 0) {
            // Gone since the directory was read: nothing to report. Not ours
            // to look at: the caller hears of it, since the directory then
            // holds more than it can say. Either way the rest of the
            // directory is still worth reading.
            if (errno != ENOENT && lookupError_ == 0) lookupError_ = errno;
            continue;
        }
        std::uint32_t stored = 0;
        if (!special && storedattr::canHold(st.st_mode)) {
            stored = storedBits(fd, name, static_cast<std::uint64_t>(st.st_dev));
        }
        const std::uint8_t attributes = storedattr::fromStat(st, name, stored);
        if (!SearchRecord::maskAllows(mask_, attributes)) continue;

        out.name.assign(name);
        fillFromStat(out, st, attributes);
        return true;
    }
    return false;
}

}  // namespace dw
