#include "listing/DirectoryScanner.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "text/StringTable.h"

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

DirectoryScanner::DirectoryScanner(ListState& state, FileServices& services,
                                   OperationFeedback& feedback)
    : state_(state), services_(services), feedback_(feedback), texts_(state, feedback) {}

void DirectoryScanner::resetCounters() {
    filesAdded_ = 0;
    directoriesRead_ = 0;
}

void DirectoryScanner::takeClusterSize(const std::string& path) {
    FileServices::FreeSpace space;
    // Without an answer the catalogue keeps the unit it had; allocatedSize copes
    // with any unit, 0 included.
    if (services_.freeSpace(path, space) == 0) state_.catalogue.setClusterSize(space.unitBytes);
}

void DirectoryScanner::showProgress() {
    feedback_.showStatus(texts_.scanProgressText(directoriesRead_, filesAdded_ + state_.alreadyPresent));
}

int DirectoryScanner::scanFromCurrentDirectory(std::string_view patternsText) {
    state_.scanRunning = true;
    const std::string directory = services_.currentDirectory();
    takeClusterSize(directory);
    resetCounters();
    const PatternList patterns(patternsText);
    uniqueWalk_ = state_.catalogue.empty();
    const int result = scanTree(directory, patterns);
    uniqueWalk_ = false;
    if (result == OutOfMemory) {
        feedback_.showStatus(strings::text(strings::OutOfMemoryNotAllSearched));
        feedback_.beep(OperationFeedback::Sound::Exclamation);
    }
    state_.scanRunning = false;
    return result;
}

int DirectoryScanner::scanTree(const std::string& directory, const PatternList& patterns) {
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
        return OutOfMemory;
    }
}

int DirectoryScanner::offer(EntryPtr entry) {
    if (!entry) return OutOfMemory;
    const std::uint64_t size = entry->size();
    const std::uint64_t allocated = entry->allocatedSize(state_.catalogue.clusterSize());
    if (uniqueWalk_) {
        state_.catalogue.addUnique(entry);
        ++filesAdded_;
        state_.list.totals().totalBytes += size;
        state_.list.totals().totalAllocated += allocated;
    } else if (state_.catalogue.add(entry)) {
        ++filesAdded_;
        state_.list.totals().totalBytes += size;
        state_.list.totals().totalAllocated += allocated;
    } else {
        ++state_.alreadyPresent;
    }
    return 0;
}

int DirectoryScanner::addFound(const SharedPath& directory, const SearchRecord& record) {
    try {
        return offer(FileEntry::create(directory, record));
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

int DirectoryScanner::scanDirectory(DirectorySearch& search, const std::string& directory,
                                    const PatternList& patterns) {
    // How the directory was found goes with its entries, so that a removal
    // finds the same directory again (see SharedPath).
    const SharedPath shared(directory, topLength_, search.identity());
    std::vector<Subdirectory> subdirectories;
    search.skipSelfAndParent();
    SearchRecord record;
    while (search.next(record)) {
        if (!state_.scanRunning) return Cancelled;
        if (feedback_.pumpMessages(600)) showProgress();
        if (record.isDirectory()) {
            subdirectories.push_back(Subdirectory{record.name, record.device, record.inode});
        }
        if (!patterns.matches(record.name)) continue;
        if (offer(FileEntry::create(shared, record)) != 0) return OutOfMemory;
    }
    // Each level of the walk keeps its directory open to open the next level
    // from; past this depth the levels below go by their full paths instead,
    // so that a very deep tree cannot use up the process's descriptors.
    constexpr std::size_t OpenLevels = 128;
    if (subdirectories.empty() || ancestors_.size() > OpenLevels) search.releaseDirectory();
    for (const Subdirectory& sub : subdirectories) {
        if (feedback_.activeDialog() == OperationFeedback::ActiveDialog::WaitDialog &&
            feedback_.waitCancelled()) {
            state_.scanRunning = false;
            return Cancelled;
        }
        if (!state_.scanRunning) return Cancelled;
        const auto id = std::make_pair(sub.device, sub.inode);
        if (std::find(ancestors_.begin(), ancestors_.end(), id) != ancestors_.end()) continue;
        ++directoriesRead_;
        ancestors_.push_back(id);
        const std::string path = childPath(directory, sub.name);
        DirectorySearch child(search, sub.name, path, searchmask::Scan);
        if (child.error() == EMFILE || child.error() == ENFILE) {
            // Out of descriptors (a low limit, or many held elsewhere): this
            // level gives up its own and the walk below goes by full paths.
            search.releaseDirectory();
            child = DirectorySearch(search, sub.name, path, searchmask::Scan);
        }
        const int result = scanDirectory(child, path, patterns);
        ancestors_.pop_back();
        if (result < 0) return result;
    }
    if (feedback_.pumpMessages(300)) showProgress();
    return 0;
}

}  // namespace dw
