#include "fileops/TreeDeleter.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <utility>

#include "text/TextFormat.h"
#include "text/StringTable.h"
#include "platform/DosAttributes.h"
#include "platform/FileServices.h"
#include "platform/PathResolver.h"
#include "platform/StoredAttributes.h"

namespace dw {

namespace {

// Every level of the tree is opened like this: a link in the place of a
// directory is refused (ELOOP), never followed.
constexpr int DirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

bool selfOrParent(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// O_NOFOLLOW answers a link with ELOOP, whose text ("Too many levels of
// symbolic links") would mislead: the entry is simply not a directory.
int openError(int error) {
    return error == ELOOP ? ENOTDIR : error;
}

bool sameObject(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether path still leads to the directory (device, inode). Everything is
// removed through descriptors, which stay with a directory wherever it is
// moved; this keeps the log true: a level that was moved away, or has a link
// in its place now, is not emptied under the name it no longer has. A path
// too long to look up at once cannot be checked this way; its levels go on
// by their descriptors.
bool atItsPlace(const std::string& path, dev_t device, ino_t inode) {
    if (path.size() >= PATH_MAX) return true;
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

}  // namespace

TreeDeleter::TreeDeleter(OperationFeedback& feedback, DeletionRecorder* recorder)
    : feedback_(feedback), recorder_(recorder) {}

TreeDeleter::Outcome TreeDeleter::deleteTree(const std::string& directory) {
    outcome_ = Outcome::Removed;
    // A relative path would be taken from the process's working directory,
    // which this program never relies on.
    if (directory.empty() || directory.front() != '/') {
        report(EINVAL, directory);
        return outcome_ = Outcome::Failed;
    }
    std::string path = directory;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    if (name.empty() || selfOrParent(name.c_str())) {
        // The root, or a path that names a directory only through "." or "..":
        // nothing a list entry can stand for.
        report(EINVAL, path);
        return outcome_ = Outcome::Failed;
    }

    // The parent may be reached through links (it is the user's own path to the
    // tree); from the top down nothing is followed.
    const int parentFd = PathResolver::openFollowing(parent);
    if (parentFd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return outcome_ = Outcome::Vanished;
        report(error, path);
        return outcome_ = Outcome::Failed;
    }
    const Outcome result = survey(parentFd, name, path, {}) ? removeSurveyed(parentFd) : outcome_;
    ::close(parentFd);
    return result;
}

bool TreeDeleter::survey(int parentFd, const std::string& name, const std::string& path,
                         const ObjectIdentity& expected) {
    pass_ = Pass::Survey;
    outcome_ = Outcome::Removed;
    surveyDone_ = false;
    objects_.clear();
    topName_ = name;
    topPath_ = path;
    while (topPath_.size() > 1 && topPath_.back() == '/') topPath_.pop_back();

    std::vector<Level> stack;
    try {
        Level top;
        if (openTop(parentFd, top, expected)) {
            stack.push_back(std::move(top));
            walk(stack, parentFd);
        }
    } catch (const std::bad_alloc&) {
        report(ENOMEM, topPath_);
        outcome_ = Outcome::Failed;
    }
    for (Level& level : stack) closeFd(level.fd);
    if (outcome_ != Outcome::Removed) {
        std::vector<Identity>().swap(objects_);
        return false;
    }
    std::sort(objects_.begin(), objects_.end());
    surveyDone_ = true;
    return true;
}

TreeDeleter::Outcome TreeDeleter::removeSurveyed(int parentFd) {
    if (!surveyDone_) return outcome_ = Outcome::Failed;
    pass_ = Pass::Removal;
    outcome_ = Outcome::Removed;
    std::vector<Level> stack;
    try {
        Level top;
        if (openTop(parentFd, top, topIdentity_)) {
            stack.push_back(std::move(top));
            walk(stack, parentFd);
        }
    } catch (const std::bad_alloc&) {
        report(ENOMEM, topPath_);
        outcome_ = Outcome::Failed;
    }
    for (Level& level : stack) closeFd(level.fd);
    surveyDone_ = false;
    std::vector<Identity>().swap(objects_);
    if (outcome_ == Outcome::Stopped) feedback_.setStopRequested(true);
    return outcome_;
}

bool TreeDeleter::openTop(int parentFd, Level& top, const ObjectIdentity& expected) {
    top.path = topPath_;
    top.name = topName_;
    top.fd = ::openat(parentFd, topName_.c_str(), DirectoryFlags);
    if (top.fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            outcome_ = Outcome::Vanished;
            return false;
        }
        report(openError(error), topPath_);
        outcome_ = Outcome::Failed;
        return false;
    }
    struct stat st;
    struct stat parent;
    if (::fstat(top.fd, &st) != 0 || ::fstat(parentFd, &parent) != 0) {
        const int error = errno;
        closeFd(top.fd);
        report(error, topPath_);
        outcome_ = Outcome::Failed;
        return false;
    }
    if (expected.known() && !expected.sameAs(st)) {
        closeFd(top.fd);
        reportText(strings::format(strings::ChangedSinceListed, {topPath_}));
        outcome_ = Outcome::Changed;
        return false;
    }
    if (pass_ == Pass::Survey) {
        topIdentity_ = ObjectIdentity::of(st);
        topDevice_ = st.st_dev;
        haveTopMount_ = PathResolver::mountId(top.fd, topMount_);
        objects_.emplace_back(st.st_dev, st.st_ino);
    }
    // A directory that is itself a mount point: emptying it would empty
    // another file system (or the source of a bind mount), and the directory
    // could still not be removed.
    std::uint64_t parentMount = 0;
    const bool mountDiffers =
        haveTopMount_ && PathResolver::mountId(parentFd, parentMount) && parentMount != topMount_;
    if (mountDiffers || parent.st_dev != st.st_dev) {
        closeFd(top.fd);
        reportText(strings::format(strings::MountPointInTree, {topPath_, topPath_}));
        outcome_ = Outcome::Failed;
        return false;
    }
    top.device = st.st_dev;
    top.inode = st.st_ino;
    return true;
}

void TreeDeleter::walk(std::vector<Level>& stack, int parentFd) {
    if (const int error = readLevel(stack.back()); error != 0) {
        report(error, stack.back().path);
        outcome_ = Outcome::Failed;
        return;
    }
    if (pass_ == Pass::Survey && !noteFiles(stack.back())) return;
    while (step(stack, parentFd)) {
    }
}

int TreeDeleter::readLevel(Level& level) {
    // The whole directory is read before anything in it is removed: removing
    // names while a directory is being read may make the reading skip others.
    // A descriptor of its own, so that the level's one keeps no reading state.
    const int copy = ::openat(level.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return errno;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        const int error = errno;
        ::close(copy);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const struct dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        const char* name = entry->d_name;
        if (selfOrParent(name)) continue;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(level.fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT) continue;  // gone since the directory was read
                error = errno;
                break;
            }
            isDirectory = S_ISDIR(st.st_mode);
        }
        (isDirectory ? level.subdirectories : level.files).emplace_back(name);
    }
    ::closedir(dir);
    return error;
}

bool TreeDeleter::step(std::vector<Level>& stack, int topParentFd) {
    Level& level = stack.back();
    if (level.nextSubdirectory < level.subdirectories.size()) {
        // A copy: entering pushes a level, which may move this one.
        const std::string name = level.subdirectories[level.nextSubdirectory++];
        return enter(stack, name);
    }
    if (pass_ == Pass::Survey) return leaveLevel(stack);
    if (!removeFiles(level)) return false;
    return removeLevel(stack, topParentFd);
}

bool TreeDeleter::enter(std::vector<Level>& stack, const std::string& name) {
    Level child;
    child.path = stack.back().path + "/" + name;
    child.name = name;
    child.fd = ::openat(stack.back().fd, name.c_str(), DirectoryFlags);
    if (child.fd < 0) {
        const int error = errno;
        if (error == ENOENT) return true;  // removed by someone else meanwhile
        report(openError(error), child.path);
        outcome_ = Outcome::Failed;
        return false;
    }
    struct stat st;
    if (::fstat(child.fd, &st) != 0) {
        const int error = errno;
        ::close(child.fd);
        report(error, child.path);
        outcome_ = Outcome::Failed;
        return false;
    }
    // A file system mounted inside the tree, or a directory bound there from
    // elsewhere, is not part of what the user chose to delete.
    std::uint64_t mount = 0;
    if ((haveTopMount_ && PathResolver::mountId(child.fd, mount) && mount != topMount_) ||
        st.st_dev != topDevice_) {
        ::close(child.fd);
        reportText(strings::format(strings::MountPointInTree, {child.path, topPath_}));
        outcome_ = Outcome::Failed;
        return false;
    }
    if (pass_ == Pass::Survey) {
        objects_.emplace_back(st.st_dev, st.st_ino);
    } else if (!surveyed(st)) {
        // Put here since the user was asked: not part of what was confirmed.
        ::close(child.fd);
        reportText(strings::format(strings::ChangedSinceListed, {child.path}));
        outcome_ = Outcome::Failed;
        return false;
    }
    child.device = st.st_dev;
    child.inode = st.st_ino;
    stack.push_back(std::move(child));
    if (stack.size() > openLevels_) closeFd(stack[stack.size() - 1 - openLevels_].fd);
    if (const int error = readLevel(stack.back()); error != 0) {
        report(error, stack.back().path);
        outcome_ = Outcome::Failed;
        return false;
    }
    return pass_ == Pass::Removal || noteFiles(stack.back());
}

bool TreeDeleter::noteFiles(const Level& level) {
    for (const std::string& name : level.files) {
        struct stat st;
        if (::fstatat(level.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            if (error == ENOENT) continue;
            report(error, level.path + "/" + name);
            outcome_ = Outcome::Failed;
            return false;
        }
        objects_.emplace_back(st.st_dev, st.st_ino);
    }
    return true;
}

bool TreeDeleter::surveyed(const struct stat& st) const {
    return std::binary_search(
        objects_.begin(), objects_.end(),
        Identity(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)));
}

bool TreeDeleter::removeFiles(Level& level) {
    for (const std::string& name : level.files) {
        const std::string path = level.path + "/" + name;
        struct stat st;
        if (::fstatat(level.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            if (error == ENOENT) continue;
            report(error, path);
            outcome_ = Outcome::Failed;
            return false;
        }
        if (!surveyed(st)) {
            reportText(strings::format(strings::ChangedSinceListed, {path}));
            outcome_ = Outcome::Failed;
            return false;
        }
        bool asked = false;
        if (!confirmFile(level, name, st, asked)) {
            outcome_ = Outcome::Stopped;
            return false;
        }
        if (asked) {
            // Time passed while the user answered: only the file that was
            // asked about may go.
            struct stat now;
            if (::fstatat(level.fd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
                const int error = errno;
                if (error == ENOENT) continue;
                report(error, path);
                outcome_ = Outcome::Failed;
                return false;
            }
            if (!sameObject(now, st)) {
                reportText(strings::format(strings::ChangedSinceListed, {path}));
                outcome_ = Outcome::Failed;
                return false;
            }
        }
        if (!atItsPlace(level.path, level.device, level.inode)) {
            reportText(strings::format(strings::ChangedSinceListed, {level.path}));
            outcome_ = Outcome::Failed;
            return false;
        }
        // A link is removed as a link. Nothing is made writable first: removing
        // a name needs only the directory's permission, and changing the mode
        // would change it for every other hard link of the file too.
        if (::unlinkat(level.fd, name.c_str(), 0) != 0) {
            const int error = errno;
            if (error == ENOENT) continue;  // removed by someone else: not ours to count
            report(error, path);
            outcome_ = Outcome::Failed;
            return false;
        }
        ++filesDeleted_;
        record(path);
    }
    std::vector<std::string>().swap(level.files);
    return true;
}

bool TreeDeleter::leaveLevel(std::vector<Level>& stack) {
    if (stack.size() == 1) {
        closeFd(stack.back().fd);
        stack.pop_back();
        return false;  // the survey is complete
    }
    if (stack[stack.size() - 2].fd < 0 && !reopenParent(stack)) return false;
    closeFd(stack.back().fd);
    stack.pop_back();
    return true;
}

bool TreeDeleter::removeLevel(std::vector<Level>& stack, int topParentFd) {
    const bool isTop = stack.size() == 1;
    if (!isTop && stack[stack.size() - 2].fd < 0 && !reopenParent(stack)) return false;
    Level& level = stack.back();
    const int parentFd = isTop ? topParentFd : stack[stack.size() - 2].fd;
    closeFd(level.fd);
    // The name must still hold the directory that was emptied, at its place:
    // an empty directory put there would go otherwise.
    struct stat st;
    if (::fstatat(parentFd, level.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        (st.st_dev != level.device || st.st_ino != level.inode ||
         !atItsPlace(level.path, level.device, level.inode))) {
        reportText(strings::format(strings::ChangedSinceListed, {level.path}));
        outcome_ = Outcome::Failed;
        return false;
    }
    if (::unlinkat(parentFd, level.name.c_str(), AT_REMOVEDIR) == 0) {
        ++directoriesDeleted_;
        record(level.path + "/");
    } else if (errno != ENOENT) {
        // Typically a name that appeared while the tree was being removed.
        report(errno, level.path);
        outcome_ = Outcome::Failed;
        return false;
    }
    stack.pop_back();
    if (!isTop) return true;
    outcome_ = Outcome::Removed;
    return false;
}

bool TreeDeleter::reopenParent(std::vector<Level>& stack) {
    Level& level = stack.back();
    Level& parent = stack[stack.size() - 2];
    const int fd = ::openat(level.fd, "..", DirectoryFlags);
    if (fd < 0) {
        report(errno, parent.path);
        outcome_ = Outcome::Failed;
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_dev != parent.device || st.st_ino != parent.inode) {
        // The level was moved elsewhere while it was being emptied: what lies
        // above it now is not the tree, and nothing there may be touched.
        ::close(fd);
        report(ENOENT, level.path);
        outcome_ = Outcome::Failed;
        return false;
    }
    parent.fd = fd;
    return true;
}

bool TreeDeleter::confirmFile(const Level& level, const std::string& name, const struct stat& st,
                              bool& asked) {
    std::uint32_t stored = 0;
    if (storedattr::canHold(st.st_mode) && !(noStoredBits_ && st.st_dev == noStoredBitsDevice_)) {
        int result = storedattr::readRelative(level.fd, name.c_str(), stored);
        if (result == ENOSYS) {
            result = storedattr::read((level.path + "/" + name).c_str(), stored);
        }
        if (result == ENAMETOOLONG) result = storedattr::readAt(level.fd, name.c_str(), stored);
        if (result == ENOTSUP) {
            noStoredBits_ = true;
            noStoredBitsDevice_ = st.st_dev;
        }
        if (result != 0) stored = 0;
    }
    const std::uint8_t attributes = storedattr::fromStat(st, name.c_str(), stored);
    if ((attributes & (attr::ReadOnly | attr::Hidden | attr::System)) == 0) return true;
    asked = true;
    const auto answer =
        feedback_.ask(strings::text(strings::TreeFileWarning),
                      level.path + "/" + name,
                      OperationFeedback::Icon::Exclamation, OperationFeedback::Buttons::OkCancel);
    return answer == OperationFeedback::Answer::Ok || answer == OperationFeedback::Answer::Yes;
}

void TreeDeleter::report(int error, const std::string& path) {
    reportText(strings::format(strings::TreeFailure, {FileServices::errorText(error) + "\n",
                                                      path}));
}

void TreeDeleter::reportText(const std::string& text) {
    feedback_.ask(text, strings::text(strings::ErrorCaption), OperationFeedback::Icon::Stop,
                  OperationFeedback::Buttons::Ok);
}

void TreeDeleter::record(const std::string& path) {
    if (recorder_ != nullptr) recorder_->recordDeleted(path);
}

}  // namespace dw
