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
// The scanner adds to the catalogue and tells its observer what it found; it
// keeps no totals and shows no texts of its own. It gives the rest of the
// program turns through the feedback's pump and stops when the user cancels
// the progress box.
class DirectoryScanner {
public:
    DirectoryScanner(FileCatalogue& catalogue, FileServices& services, OperationFeedback& feedback,
                     ScanObserver& observer);

    // Scans the services' current directory and everything below it.
    WalkOutcome scanFromCurrentDirectory(std::string_view patternsText);
    // One directory and everything below it.
    WalkOutcome scanTree(const std::string& directory, const PatternList& patterns);
    // Offers one found entry (a dropped file) to the catalogue: Complete
    // whether it was added or already there, or OutOfMemory.
    WalkOutcome addFound(const SharedPath& directory, const SearchRecord& record);

    // Sets the catalogue's allocation unit from the file system of path.
    void takeClusterSize(const std::string& path);

private:
    WalkOutcome scanDirectory(DirectorySearch& search, const std::string& directory,
                              const PatternList& patterns);
    WalkOutcome offer(EntryPtr entry);

    FileCatalogue& catalogue_;
    FileServices& services_;
    OperationFeedback& feedback_;
    ScanObserver& observer_;
    // A walk into an empty catalogue meets every path once, so its entries
    // need no identity check.
    bool uniqueWalk_ = false;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ancestors_;  // (device, inode)
    std::size_t topLength_ = 0;  // of the directory scanTree started from
};

}  // namespace dw
