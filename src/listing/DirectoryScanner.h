#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/FileCatalogue.h"
#include "listing/ListOutcome.h"
#include "listing/ScanObserver.h"
#include "platform/FileServices.h"
#include "ports/OperationFeedback.h"
#include "text/PatternMatch.h"

namespace dw {

// Walks a directory tree into the catalogue: the matching entries of a
// directory first, then its subdirectories in the order the directory search
// returns them. Subdirectories are walked whatever their names; links are
// never followed, and a directory that is already on the path (a bind mount
// looping back) is not entered again.
//
// Every directory below the top is opened from its parent's descriptor, never
// by its path: a link that takes the place of a directory of the tree while
// the walk runs leads nowhere, and paths may grow beyond what one system call
// takes. A level keeps its directory open while it still has subdirectories
// to walk; when too many levels would hold one (a very deep tree, or the
// process's descriptors running out) the shallowest give theirs up and are
// opened again later, one component at a time from the nearest level that
// still holds one, each checked to be the very directory that was read.
//
// The scanner adds to the catalogue and tells its observer what it found,
// including each directory it could not read; it keeps no totals and shows
// no texts of its own. It gives the rest of the program turns through the
// feedback's pump and stops when the user cancels the progress box.
class DirectoryScanner {
public:
    // The most levels that hold their directories open at once.
    static constexpr std::size_t OpenLevels = 128;

    DirectoryScanner(FileCatalogue& catalogue, FileServices& services, OperationFeedback& feedback,
                     ScanObserver& observer);

    // Scans the services' current directory and everything below it.
    WalkOutcome scanFromCurrentDirectory(std::string_view patternsText);
    // One directory and everything below it. The directory itself may be
    // reached through a link; nothing below it is.
    WalkOutcome scanTree(const std::string& directory, const PatternList& patterns);
    // Offers one found entry (a dropped file) to the catalogue: Complete
    // whether it was added or already there, or OutOfMemory.
    WalkOutcome addFound(const SharedPath& directory, const SearchRecord& record);

    // Sets the catalogue's allocation unit from the file system of path.
    void takeClusterSize(const std::string& path);

private:
    struct Subdirectory {
        std::string name;
        std::uint64_t device;  // as the directory listed it
        std::uint64_t inode;
    };
    // One directory on the way from the top of the walk to where it is.
    struct Level {
        DirectorySearch search;  // holds the directory open, or has let it go
        std::size_t nameStart;   // its name in path_ (the top's name is its path)
        std::size_t pathLength;  // its path is path_ up to here
        std::vector<Subdirectory> subdirectories;
        std::size_t next = 0;  // the subdirectory to walk next
    };

    WalkOutcome walk(DirectorySearch top, const PatternList& patterns);
    // Reads the deepest level's entries into the catalogue.
    WalkOutcome readLevel(const PatternList& patterns);
    // Opens the next subdirectory of the deepest level as a new level; false
    // when it is not walked.
    bool enterNext();
    // Opens level index again from the nearest level above it that holds its
    // directory; false (and the rest below it reported) when it cannot be.
    bool reach(std::size_t index);
    // Lets the shallowest open level but the top and keep go; false when none can.
    bool releaseOne(std::size_t keep);
    void release(Level& level);
    bool onPath(std::uint64_t device, std::uint64_t inode) const;
    WalkOutcome offer(EntryPtr entry);

    FileCatalogue& catalogue_;
    FileServices& services_;
    OperationFeedback& feedback_;
    ScanObserver& observer_;
    // A walk into an empty catalogue meets every path once, so its entries
    // need no identity check.
    bool uniqueWalk_ = false;
    std::size_t topLength_ = 0;  // of the directory scanTree started from
    std::vector<Level> levels_;
    // The path of the deepest level; every level's path is a prefix of it.
    std::string path_;
    std::size_t openLevels_ = 0;
    std::size_t openBudget_ = OpenLevels;
    // No level between the top and this one holds its directory open.
    std::size_t releaseFrom_ = 1;
};

}  // namespace dw
