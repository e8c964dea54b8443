#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fileops/DeletionRecorder.h"
#include "platform/ObjectIdentity.h"
#include "ports/OperationFeedback.h"

namespace dw {

// Removes a directory with everything in it, depth first: in each directory
// its subdirectories (each with its own tree) come first, then its files, then
// the directory itself.
//
// It goes in two passes. The survey walks the whole tree and removes nothing:
// it notes the identity of every object in it and refuses a tree that holds a
// mount point (or is one), so that the user hears about a mount before
// anything is gone. The removal walks the tree again and removes only what the
// survey saw: a directory or file that is not one of those (moved in, or
// swapped for another since) is reported as changed, and the tree stops there.
// The deletion engine surveys before it asks the user, so what goes is at most
// what was there when the user was asked.
//
// Everything goes through directory descriptors: the top is opened from its
// parent's descriptor without following a link, every level below from the
// level above with O_NOFOLLOW, and every removal is an unlinkat on the
// descriptor of the directory that holds the name. So a symbolic link inside
// the tree is removed as a link (its target, even a directory, is never
// entered), a tree that is renamed or swapped while it is deleted cannot lead
// the walk outside it, paths have no length limit, and the process's working
// directory is never used or changed. Mounts are told apart by their mount ids
// (statx), so a bind mount of the same file system counts as a mount too.
//
// The walk keeps no recursion: an explicit stack of levels, of which only the
// deepest few keep their descriptor open. A shallower level is opened again
// through ".." of the level below it when the walk climbs back, and only if it
// is still the very directory that was left (same device and inode), so a very
// deep tree neither exhausts descriptors nor loses its way.
//
// Read-only, hidden and system files inside the tree are confirmed one by
// one; OK removes the file (if it is still the file that was asked about) and
// goes on, Cancel stops the whole tree (and raises the feedback's stop
// request). Any failure is reported in an "Error" box and stops the tree.
// What was removed before a stop stays removed, recorded and counted.
class TreeDeleter {
public:
    enum class Outcome {
        Removed,   // the directory and everything in it are gone
        Vanished,  // there was no such directory to begin with
        Stopped,   // the user cancelled at a confirmation; the directory stays
        Failed,    // something could not be removed (reported); the directory stays
        Changed,   // the directory is not the one listed or surveyed (reported); nothing removed
    };

    // How many levels keep their descriptors open at once.
    static constexpr std::size_t DefaultOpenLevels = 32;

    // recorder may be null (logging is off).
    TreeDeleter(OperationFeedback& feedback, DeletionRecorder* recorder);

    // directory: an absolute path, exactly as it is on disk. Its parent may be
    // reached through links (it is the caller's own path); from the directory
    // down nothing is followed. The survey and the removal in one.
    Outcome deleteTree(const std::string& directory);

    // The survey of the directory name inside the open directory parentFd;
    // path is its full path, for messages and the log. expected is the
    // directory as it was listed (unknown: whatever directory is there).
    // false when the tree must not or cannot be removed; outcome() says why
    // and the user has been told (nothing is said when it has vanished).
    bool survey(int parentFd, const std::string& name, const std::string& path,
                const ObjectIdentity& expected);
    // Removes the surveyed tree. parentFd holds the name again (looked up
    // afresh by the caller); the directory there must be the surveyed one.
    Outcome removeSurveyed(int parentFd);
    Outcome outcome() const { return outcome_; }

    // Removed in the calls so far: regular files, links and other non-directory
    // entries; and directories, the top included.
    std::uint64_t filesDeleted() const { return filesDeleted_; }
    std::uint64_t directoriesDeleted() const { return directoriesDeleted_; }

    // At least 1. Tests lower it so that the re-opening path runs in small trees.
    void setOpenLevels(std::size_t levels) { openLevels_ = levels < 1 ? 1 : levels; }

private:
    enum class Pass { Survey, Removal };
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
    using Identity = std::pair<std::uint64_t, std::uint64_t>;  // (device, inode)

    // Opens the top below parentFd for the current pass; false when the walk
    // must not start (outcome_ says why).
    bool openTop(int parentFd, Level& top, const ObjectIdentity& expected);
    void walk(std::vector<Level>& stack, int parentFd);
    // 0, or the errno of reading the level's directory.
    int readLevel(Level& level);
    // Descends into the next subdirectory of the deepest level, or finishes
    // that level when its subdirectories are done. false when the walk must
    // end (outcome_ says how).
    bool step(std::vector<Level>& stack, int topParentFd);
    bool enter(std::vector<Level>& stack, const std::string& name);
    bool noteFiles(const Level& level);
    bool removeFiles(Level& level);
    bool leaveLevel(std::vector<Level>& stack);
    bool removeLevel(std::vector<Level>& stack, int topParentFd);
    bool reopenParent(std::vector<Level>& stack);
    bool surveyed(const struct stat& st) const;
    // Whether the user lets a read-only, hidden or system file go; Cancel
    // stops. asked tells whether a question was shown.
    bool confirmFile(const Level& level, const std::string& name, const struct stat& st,
                     bool& asked);
    void report(int error, const std::string& path);
    void reportText(const std::string& text);
    void record(const std::string& path);

    OperationFeedback& feedback_;
    DeletionRecorder* recorder_;
    std::uint64_t filesDeleted_ = 0;
    std::uint64_t directoriesDeleted_ = 0;
    std::size_t openLevels_ = DefaultOpenLevels;
    Outcome outcome_ = Outcome::Removed;
    Pass pass_ = Pass::Survey;

    // What the survey found: the top, and every object in the tree (sorted).
    bool surveyDone_ = false;
    std::string topName_;
    std::string topPath_;
    ObjectIdentity topIdentity_;
    std::vector<Identity> objects_;
    // The mount of the top, when the kernel tells mount ids.
    bool haveTopMount_ = false;
    std::uint64_t topMount_ = 0;
    dev_t topDevice_ = 0;

    // A file system without user attributes answers ENOTSUP for every file;
    // one answer is enough.
    bool noStoredBits_ = false;
    dev_t noStoredBitsDevice_ = 0;
};

}  // namespace dw
