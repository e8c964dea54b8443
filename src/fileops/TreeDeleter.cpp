#include "fileops/TreeDeleter.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <new>
#include <utility>

#include "text/TextFormat.h"
#include "text/StringTable.h"
#include "platform/DosAttributes.h"
#include "platform/FileServices.h"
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

}  // namespace

TreeDeleter::TreeDeleter(OperationFeedback& feedback, DeletionRecorder* recorder)
    : feedback_(feedback), recorder_(recorder) {}

TreeDeleter::Outcome TreeDeleter::deleteTree(const std::string& directory) {
    outcome_ = Outcome::Removed;
    // A relative path would be taken from the process's working directory,
    // which this program never relies on.
    if (directory.empty() || directory.front() != '/') {
        report(EINVAL, directory);
        return Outcome::Failed;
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
        return Outcome::Failed;
    }

    // The parent may be reached through links (it is the user's own path to the
    // tree); from the top down nothing is followed.
    int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return Outcome::Vanished;
        report(error, path);
        return Outcome::Failed;
    }

    std::vector<Level> stack;
    struct Cleanup {
        std::vector<Level>& stack;
        int& parentFd;
        ~Cleanup() {
            for (Level& level : stack) closeFd(level.fd);
            closeFd(parentFd);
        }
    } cleanup{stack, parentFd};

    try {
        Level top;
        top.path = path;
        top.name = name;
        top.fd = ::openat(parentFd, name.c_str(), DirectoryFlags);
        if (top.fd < 0) {
            const int error = errno;
            if (error == ENOENT) return Outcome::Vanished;
            report(openError(error), path);
            return Outcome::Failed;
        }
        struct stat st;
        if (::fstat(top.fd, &st) != 0) {
            const int error = errno;
            ::close(top.fd);
            report(error, path);
            return Outcome::Failed;
        }
        top.device = st.st_dev;
        top.inode = st.st_ino;
        stack.push_back(std::move(top));
        if (const int error = readLevel(stack.back()); error != 0) {
            report(error, path);
            return Outcome::Failed;
        }
        while (step(stack, parentFd)) {
        }
    } catch (const std::bad_alloc&) {
        report(ENOMEM, path);
        outcome_ = Outcome::Failed;
    }
    if (outcome_ == Outcome::Stopped) feedback_.setStopRequested(true);
    return outcome_;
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
    // A file system mounted inside the tree is not part of what the user chose
    // to delete, and its mount point could not be removed anyway.
    if (st.st_dev != stack.front().device) {
        ::close(child.fd);
        report(EXDEV, child.path);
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
    return true;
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
        if (!confirmFile(level, name, st)) {
            outcome_ = Outcome::Stopped;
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

bool TreeDeleter::removeLevel(std::vector<Level>& stack, int topParentFd) {
    if (stack.size() == 1) {
        Level& top = stack.back();
        closeFd(top.fd);
        if (::unlinkat(topParentFd, top.name.c_str(), AT_REMOVEDIR) == 0) {
            ++directoriesDeleted_;
            record(top.path + "/");
        } else if (errno != ENOENT) {
            // Typically a name that appeared while the tree was being removed.
            report(errno, top.path);
            outcome_ = Outcome::Failed;
            return false;
        }
        stack.pop_back();
        outcome_ = Outcome::Removed;
        return false;
    }
    if (stack[stack.size() - 2].fd < 0 && !reopenParent(stack)) return false;
    Level& level = stack.back();
    const int parentFd = stack[stack.size() - 2].fd;
    closeFd(level.fd);
    if (::unlinkat(parentFd, level.name.c_str(), AT_REMOVEDIR) == 0) {
        ++directoriesDeleted_;
        record(level.path + "/");
    } else if (errno != ENOENT) {
        report(errno, level.path);
        outcome_ = Outcome::Failed;
        return false;
    }
    stack.pop_back();
    return true;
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

bool TreeDeleter::confirmFile(const Level& level, const std::string& name, const struct stat& st) {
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
    const auto answer =
        feedback_.ask(strings::text(strings::TreeFileWarning),
                      withCase(level.path + "/" + name, LetterCase::Upper),
                      OperationFeedback::Icon::Exclamation, OperationFeedback::Buttons::OkCancel);
    return answer == OperationFeedback::Answer::Ok || answer == OperationFeedback::Answer::Yes;
}

void TreeDeleter::report(int error, const std::string& path) {
    const std::string text =
        strings::format(strings::TreeFailure,
                        {FileServices::errorText(error) + "\n", withCase(path, LetterCase::Upper)});
    feedback_.ask(text, strings::text(strings::ErrorCaption), OperationFeedback::Icon::Stop,
                  OperationFeedback::Buttons::Ok);
}

void TreeDeleter::record(const std::string& path) {
    if (recorder_ != nullptr) recorder_->recordDeleted(path);
}

}  // namespace dw
