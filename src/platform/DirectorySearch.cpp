#include "platform/DirectorySearch.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "platform/DosDateTime.h"
#include "platform/StoredAttributes.h"

namespace dw {

namespace {
DIR* asDir(void* dir) {
    return static_cast<DIR*>(dir);
}

bool selfOrParent(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}
}  // namespace

DirectorySearch::DirectorySearch(const std::string& directory, std::uint8_t mask)
    : directory_(directory), mask_(mask) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
        error_ = errno;
        return;
    }
    dir_ = dir;
    if (directory_.empty() || directory_.back() != '/') directory_ += '/';
    prefixLength_ = directory_.size();
}

DirectorySearch::~DirectorySearch() {
    close();
}

DirectorySearch::DirectorySearch(DirectorySearch&& other) noexcept
    : dir_(std::exchange(other.dir_, nullptr)),
      directory_(std::move(other.directory_)),
      prefixLength_(other.prefixLength_),
      mask_(other.mask_),
      skipSpecial_(other.skipSpecial_),
      error_(other.error_),
      noXattrDevice_(other.noXattrDevice_),
      noXattrKnown_(other.noXattrKnown_) {}

DirectorySearch& DirectorySearch::operator=(DirectorySearch&& other) noexcept {
    if (this != &other) {
        close();
        dir_ = std::exchange(other.dir_, nullptr);
        directory_ = std::move(other.directory_);
        prefixLength_ = other.prefixLength_;
        mask_ = other.mask_;
        skipSpecial_ = other.skipSpecial_;
        error_ = other.error_;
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
}

void DirectorySearch::close() {
    if (dir_ != nullptr) {
        ::closedir(asDir(dir_));
        dir_ = nullptr;
    }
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
    if (dir_ == nullptr) return false;
    DIR* dir = asDir(dir_);
    const int fd = ::dirfd(dir);
    const bool wantDirectories = (mask_ & attr::Directory) != 0;
    const bool wantHidden = (mask_ & attr::Hidden) != 0;
    const bool wantSystem = (mask_ & attr::System) != 0;
    for (;;) {
        errno = 0;
        const struct dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            if (errno != 0) {
                error_ = errno;
                close();
            }
            return false;
        }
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
            // Gone since the directory was read, or not ours to look at: either
            // way there is nothing to report, and the rest of the directory is
            // still worth reading.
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
}

}  // namespace dw
