#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fileops/DeletionRecorder.h"
#include "ports/OperationFeedback.h"

namespace dw {

// Removes a directory with everything in it, depth first: in each directory
// its subdirectories (each with its own tree) come first, then its files, then
// the directory itself.
//
// Everything goes through directory descriptors: the top is opened from its
// parent without following a link, every level below from the level above
// with O_NOFOLLOW, and every removal is an unlinkat on the descriptor of the
// directory that holds the name. So a symbolic link inside the tree is
// removed as a link (its target, even a directory, is never entered), a tree
// that is renamed or swapped while it is deleted cannot lead the walk outside
// it, and the process's working directory is never used or changed. The walk
// does not enter another file system mounted inside the tree.
//
// The walk keeps no recursion: an explicit stack of levels, of which only the
// deepest few keep their descriptor open. A shallower level is opened again
// through ".." of the level below it when the walk climbs back, and only if it
// is still the very directory that was left (same device and inode), so a very
// deep tree neither exhausts descriptors nor loses its way.
//
// Read-only, hidden and system files inside the tree are confirmed one by
// one; OK removes the file and goes on, Cancel stops the whole tree (and
// raises the feedback's stop request). Any failure is reported in an "Error"
// box and stops the tree. What was removed before a stop stays removed,
// recorded and counted.
class TreeDeleter {
public:
    enum class Outcome {
        Removed,   // the directory and everything in it are gone
        Vanished,  // there was no such directory to begin with
        Stopped,   // the user cancelled at a confirmation; the directory stays
        Failed,    // something could not be removed (reported); the directory stays
    };

    // How many levels keep their descriptors open at once.
    static constexpr std::size_t DefaultOpenLevels = 32;

    // recorder may be null (logging is off).
    TreeDeleter(OperationFeedback& feedback, DeletionRecorder* recorder);

    // directory: an absolute path, exactly as it is on disk.
    Outcome deleteTree(const std::string& directory);

    // Removed in the calls so far: regular files, links and other non-directory
    // entries; and directories, the top included.
    std::uint64_t filesDeleted() const { return filesDeleted_; }
    std::uint64_t directoriesDeleted() const { return directoriesDeleted_; }

    // At least 1. Tests lower it so that the re-opening path runs in small trees.
    void setOpenLevels(std::size_t levels) { openLevels_ = levels < 1 ? 1 : levels; }

private:
    struct Level {
        std::string path;  // exact, without a trailing "/"
        std::string name;  // in the level above
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
        std::vector<std::string> subdirectories;
        std::vector<std::string> files;
        std::size_t nextSubdirectory = 0;
    };

    // 0, or the errno of reading the level's directory.
    int readLevel(Level& level);
    // Descends into the next subdirectory of the deepest level, or removes that
    // level's files and the level itself when its subdirectories are done.
    // false when the walk must end (outcome_ says how).
    bool step(std::vector<Level>& stack, int topParentFd);
    bool enter(std::vector<Level>& stack, const std::string& name);
    bool removeFiles(Level& level);
    bool removeLevel(std::vector<Level>& stack, int topParentFd);
    bool reopenParent(std::vector<Level>& stack);
    // Whether the user lets a read-only, hidden or system file go; Cancel stops.
    bool confirmFile(const Level& level, const std::string& name, const struct stat& st);
    void report(int error, const std::string& path);
    void record(const std::string& path);

    OperationFeedback& feedback_;
    DeletionRecorder* recorder_;
    std::uint64_t filesDeleted_ = 0;
    std::uint64_t directoriesDeleted_ = 0;
    std::size_t openLevels_ = DefaultOpenLevels;
    Outcome outcome_ = Outcome::Removed;
    // A file system without user attributes answers ENOTSUP for every file;
    // one answer is enough.
    bool noStoredBits_ = false;
    dev_t noStoredBitsDevice_ = 0;
};

}  // namespace dw
