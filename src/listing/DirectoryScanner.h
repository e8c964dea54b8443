#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/PatternMatch.h"
#include "listing/ListState.h"
#include "ports/OperationFeedback.h"
#include "listing/StatusTexts.h"
#include "platform/FileServices.h"

namespace dw {

// Walks a directory tree into the catalogue: the matching entries of a
// directory first, then its subdirectories in the order the directory search
// returns them. Subdirectories are walked whatever their names; links are
// never followed, and a directory that is already on the path (a bind mount
// looping back) is not entered again.
class DirectoryScanner {
public:
    static constexpr int OutOfMemory = -1;
    static constexpr int Cancelled = -2;

    DirectoryScanner(ListState& state, FileServices& services, OperationFeedback& feedback);

    // Scans the services' current directory and everything below it: 0, or
    // OutOfMemory, or Cancelled.
    int scanFromCurrentDirectory(std::string_view patternsText);
    // One directory and everything below it.
    int scanTree(const std::string& directory, const PatternList& patterns);
    // Offers one found entry (a dropped file) to the catalogue: 0 or OutOfMemory.
    int addFound(const SharedPath& directory, const SearchRecord& record);

    void resetCounters();
    // Sets the catalogue's allocation unit from the file system of path.
    void takeClusterSize(const std::string& path);
    void showProgress();

    std::uint64_t filesAdded() const { return filesAdded_; }
    std::uint64_t directoriesRead() const { return directoriesRead_; }

private:
    int scanDirectory(DirectorySearch& search, const std::string& directory,
                      const PatternList& patterns);
    int offer(EntryPtr entry);

    ListState& state_;
    FileServices& services_;
    OperationFeedback& feedback_;
    StatusTexts texts_;
    // A walk into an empty catalogue meets every path once, so its entries
    // need no identity check.
    bool uniqueWalk_ = false;
    std::uint64_t filesAdded_ = 0;
    std::uint64_t directoriesRead_ = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ancestors_;  // (device, inode)
    std::size_t topLength_ = 0;  // of the directory scanTree started from
};

}  // namespace dw
