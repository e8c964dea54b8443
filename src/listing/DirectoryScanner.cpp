#include "listing/DirectoryScanner.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace dw {

namespace {
std::string childPath(const std::string& directory, const std::string& name) {
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    path += directory;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

struct Subdirectory {
    std::string name;
    std::uint64_t device;
    std::uint64_t inode;
};
}  // namespace

DirectoryScanner::DirectoryScanner(FileCatalogue& catalogue, FileServices& services,
                                   OperationFeedback& feedback, ScanObserver& observer)
    : catalogue_(catalogue), services_(services), feedback_(feedback), observer_(observer) {}

void DirectoryScanner::takeClusterSize(const std::string& path) {
    FileServices::FreeSpace space;
    // Without an answer the catalogue keeps the unit it had; allocatedSize copes
    // with any unit, 0 included.
    if (services_.freeSpace(path, space) == 0) catalogue_.setClusterSize(space.unitBytes);
}

WalkOutcome DirectoryScanner::scanFromCurrentDirectory(std::string_view patternsText) {
    const std::string directory = services_.currentDirectory();
    takeClusterSize(directory);
    const PatternList patterns(patternsText);
    uniqueWalk_ = catalogue_.empty();
    const WalkOutcome outcome = scanTree(directory, patterns);
    uniqueWalk_ = false;
    return outcome;
}

WalkOutcome DirectoryScanner::scanTree(const std::string& directory, const PatternList& patterns) {
    ancestors_.clear();
    topLength_ = directory.size();
    SearchRecord self;
    if (services_.findPath(directory, searchmask::OnePath, self) == 0) {
        ancestors_.emplace_back(self.device, self.inode);
    }
    try {
        // A directory that cannot be read is passed over; the scan goes on.
        DirectorySearch search = services_.search(directory, searchmask::Scan);
        return scanDirectory(search, directory, patterns);
    } catch (const std::bad_alloc&) {
        return WalkOutcome::OutOfMemory;
    }
}

WalkOutcome DirectoryScanner::offer(EntryPtr entry) {
    if (!entry) return WalkOutcome::OutOfMemory;
    const std::uint64_t size = entry->size();
    const std::uint64_t allocated = entry->allocatedSize(catalogue_.clusterSize());
    if (uniqueWalk_) {
        catalogue_.addUnique(entry);
    } else if (!catalogue_.add(entry)) {
        observer_.entryAlreadyPresent();
        return WalkOutcome::Complete;
    }
    observer_.entryAdded(size, allocated);
    return WalkOutcome::Complete;
}

WalkOutcome DirectoryScanner::addFound(const SharedPath& directory, const SearchRecord& record) {
    try {
        return offer(FileEntry::create(directory, record));
    } catch (const std::bad_alloc&) {
        return WalkOutcome::OutOfMemory;
    }
}

WalkOutcome DirectoryScanner::scanDirectory(DirectorySearch& search, const std::string& directory,
                                            const PatternList& patterns) {
    // How the directory was found goes with its entries, so that a removal
    // finds the same directory again (see SharedPath).
    const SharedPath shared(directory, topLength_, search.identity());
    std::vector<Subdirectory> subdirectories;
    search.skipSelfAndParent();
    SearchRecord record;
    while (search.next(record)) {
        if (feedback_.pumpMessages(600)) observer_.progressTurn();
        if (record.isDirectory()) {
            subdirectories.push_back(Subdirectory{record.name, record.device, record.inode});
        }
        if (!patterns.matches(record.name)) continue;
        if (offer(FileEntry::create(shared, record)) != WalkOutcome::Complete) {
            return WalkOutcome::OutOfMemory;
        }
    }
    // Each level of the walk keeps its directory open to open the next level
    // from; past this depth the levels below go by their full paths instead,
    // so that a very deep tree cannot use up the process's descriptors.
    constexpr std::size_t OpenLevels = 128;
    if (subdirectories.empty() || ancestors_.size() > OpenLevels) search.releaseDirectory();
    for (const Subdirectory& sub : subdirectories) {
        if (feedback_.waitDialogCancelled()) {
            return WalkOutcome::Cancelled;
        }
        const auto id = std::make_pair(sub.device, sub.inode);
        if (std::find(ancestors_.begin(), ancestors_.end(), id) != ancestors_.end()) continue;
        observer_.directoryRead();
        ancestors_.push_back(id);
        const std::string path = childPath(directory, sub.name);
        DirectorySearch child(search, sub.name, path, searchmask::Scan);
        if (child.error() == EMFILE || child.error() == ENFILE) {
            // Out of descriptors (a low limit, or many held elsewhere): this
            // level gives up its own and the walk below goes by full paths.
            search.releaseDirectory();
            child = DirectorySearch(search, sub.name, path, searchmask::Scan);
        }
        const WalkOutcome outcome = scanDirectory(child, path, patterns);
        ancestors_.pop_back();
        if (outcome != WalkOutcome::Complete) return outcome;
    }
    if (feedback_.pumpMessages(300)) observer_.progressTurn();
    return WalkOutcome::Complete;
}

}  // namespace dw
