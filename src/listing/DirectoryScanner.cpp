#include "listing/DirectoryScanner.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace dw {

namespace {
// Out of descriptors: the process's limit, or the system's.
bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}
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
    levels_.clear();
    topLength_ = directory.size();
    openLevels_ = 0;
    openBudget_ = OpenLevels;
    releaseFrom_ = 1;
    WalkOutcome outcome = WalkOutcome::Complete;
    try {
        path_ = directory;
        DirectorySearch top = services_.search(directory, searchmask::Scan);
        if (top.isOpen()) {
            outcome = walk(std::move(top), patterns);
        } else {
            observer_.directoriesNotRead(directory, top.problem(), top.error(), 1);
        }
    } catch (const std::bad_alloc&) {
        outcome = WalkOutcome::OutOfMemory;
    }
    // A walk that stopped early still holds its open levels.
    levels_.clear();
    openLevels_ = 0;
    return outcome;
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

WalkOutcome DirectoryScanner::walk(DirectorySearch top, const PatternList& patterns) {
    levels_.push_back(Level{std::move(top), 0, path_.size(), {}, 0});
    ++openLevels_;
    WalkOutcome outcome = readLevel(patterns);
    while (outcome == WalkOutcome::Complete && !levels_.empty()) {
        const Level& level = levels_.back();
        if (level.next == level.subdirectories.size()) {
            if (level.search.isOpen()) --openLevels_;
            levels_.pop_back();
            if (feedback_.pumpMessages(300)) observer_.progressTurn();
            continue;
        }
        if (feedback_.waitDialogCancelled()) return WalkOutcome::Cancelled;
        if (enterNext()) outcome = readLevel(patterns);
    }
    return outcome;
}

WalkOutcome DirectoryScanner::readLevel(const PatternList& patterns) {
    Level& level = levels_.back();
    DirectorySearch& search = level.search;
    // How the directory was found goes with its entries, so that a removal
    // finds the same directory again (see SharedPath).
    const SharedPath shared(path_.substr(0, level.pathLength), topLength_, search.identity());
    search.skipSelfAndParent();
    SearchRecord record;
    while (search.next(record)) {
        if (feedback_.pumpMessages(600)) observer_.progressTurn();
        if (record.isDirectory()) {
            level.subdirectories.push_back(Subdirectory{record.name, record.device, record.inode});
        }
        if (!patterns.matches(record.name)) continue;
        if (offer(FileEntry::create(shared, record)) != WalkOutcome::Complete) {
            return WalkOutcome::OutOfMemory;
        }
    }
    if (const int error = search.error() != 0 ? search.error() : search.lookupError(); error != 0) {
        // Read in part: what it holds beyond what came is missing.
        observer_.directoriesNotRead(shared.text(), SearchProblem::Error, error, 1);
    }
    if (level.subdirectories.empty()) release(level);
    return WalkOutcome::Complete;
}

bool DirectoryScanner::enterNext() {
    const std::size_t parentIndex = levels_.size() - 1;
    if (!levels_[parentIndex].search.isOpen() && !reach(parentIndex)) return false;
    Level& parent = levels_[parentIndex];
    const Subdirectory& sub = parent.subdirectories[parent.next++];
    if (onPath(sub.device, sub.inode)) return false;
    observer_.directoryRead();

    path_.resize(parent.pathLength);
    if (path_.empty() || path_.back() != '/') path_ += '/';
    const std::size_t nameStart = path_.size();
    path_ += sub.name;
    DirectorySearch child(parent.search, sub.name, path_, searchmask::Scan);
    while (outOfDescriptors(child.error()) && releaseOne(parentIndex)) {
        // Fewer levels may hold a directory from now on: as many as there
        // are with this one.
        openBudget_ = std::max<std::size_t>(openLevels_ + 1, 2);
        child = DirectorySearch(parent.search, sub.name, path_, searchmask::Scan);
    }
    if (!child.isOpen()) {
        observer_.directoriesNotRead(path_, child.problem(), child.error(), 1);
        return false;
    }
    // Another directory may have taken the listed one's place meanwhile.
    if ((child.device() != sub.device || child.inode() != sub.inode) &&
        onPath(child.device(), child.inode())) {
        return false;
    }
    // A level whose last subdirectory this is never needs its directory again.
    if (parentIndex > 0 && parent.next == parent.subdirectories.size()) release(parent);

    levels_.push_back(Level{std::move(child), nameStart, path_.size(), {}, 0});
    ++openLevels_;
    releaseFrom_ = std::min(releaseFrom_, levels_.size() - 1);
    while (openLevels_ > openBudget_ && releaseOne(levels_.size() - 1)) {
    }
    return true;
}

bool DirectoryScanner::reach(std::size_t index) {
    // The top never lets its directory go, so some level above holds one.
    std::size_t from = index;
    while (from > 0 && !levels_[from].search.isOpen()) --from;
    for (std::size_t i = from + 1; i <= index; ++i) {
        Level& level = levels_[i];
        const std::string name = path_.substr(level.nameStart, level.pathLength - level.nameStart);
        bool reached = level.search.reopen(levels_[i - 1].search, name);
        while (!reached && outOfDescriptors(level.search.error()) && releaseOne(i - 1)) {
            openBudget_ = std::max<std::size_t>(openLevels_ + 1, 2);
            reached = level.search.reopen(levels_[i - 1].search, name);
        }
        if (!reached) {
            // Nothing below this level can be reached any more: what was left
            // to walk there is missing.
            std::uint64_t missing = 0;
            for (std::size_t j = i; j <= index; ++j) {
                Level& lost = levels_[j];
                missing += lost.subdirectories.size() - lost.next;
                lost.next = lost.subdirectories.size();
            }
            observer_.directoriesNotRead(std::string_view(path_).substr(0, level.pathLength),
                                         level.search.problem(), level.search.error(), missing);
            return false;
        }
        ++openLevels_;
        releaseFrom_ = std::min(releaseFrom_, i);
        // The way down is opened again level by level; the deepest levels stay
        // open, as the walk needs them first.
        while (openLevels_ > openBudget_ && releaseOne(i)) {
        }
    }
    return true;
}

bool DirectoryScanner::releaseOne(std::size_t keep) {
    while (releaseFrom_ < levels_.size() && !levels_[releaseFrom_].search.isOpen()) ++releaseFrom_;
    for (std::size_t i = std::max<std::size_t>(releaseFrom_, 1); i < levels_.size(); ++i) {
        if (i == keep || !levels_[i].search.isOpen()) continue;
        release(levels_[i]);
        return true;
    }
    return false;
}

void DirectoryScanner::release(Level& level) {
    if (!level.search.isOpen()) return;
    level.search.releaseDirectory();
    --openLevels_;
}

bool DirectoryScanner::onPath(std::uint64_t device, std::uint64_t inode) const {
    return std::any_of(levels_.begin(), levels_.end(), [&](const Level& level) {
        return level.search.device() == device && level.search.inode() == inode;
    });
}

}  // namespace dw
