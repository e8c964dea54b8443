#include "listing/DirectoryScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include "ports/RecordingFeedback.h"
#include "support/InChild.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

namespace dw {
namespace {

// Everything the scanner reports, added up.
struct CountingObserver : ScanObserver {
    void entryAdded(std::uint64_t size, std::uint64_t allocatedSize) override {
        ++added;
        bytes += size;
        allocated += allocatedSize;
    }
    void entryAlreadyPresent() override { ++present; }
    void directoryRead() override {
        ++directories;
        if (onDirectoryRead) onDirectoryRead();
    }
    void directoriesNotRead(std::string_view path, SearchProblem problem, int error,
                            std::uint64_t count) override {
        notRead.push_back(NotRead{std::string(path), problem, error, count});
    }
    void progressTurn() override { ++turns; }

    struct NotRead {
        std::string path;
        SearchProblem problem;
        int error;
        std::uint64_t count;
    };

    std::uint64_t added = 0;
    std::uint64_t bytes = 0;
    std::uint64_t allocated = 0;
    std::uint64_t present = 0;
    std::uint64_t directories = 0;
    std::uint64_t turns = 0;
    std::vector<NotRead> notRead;
    // A test's way to act at a chosen moment of the walk.
    std::function<void()> onDirectoryRead;
};

class DirectoryScannerTest : public testing::Test {
protected:
    DirectoryScannerTest()
        : services(tree.root()), scanner(catalogue, services, feedback, observer) {
        // Every pump turns: the clock moves a second per reading.
        feedback.setClock([this] { return now += 1000; });
    }

    // Every entry's full path, in catalogue order.
    std::vector<std::string> fullPaths() {
        std::vector<std::string> out;
        auto walk = catalogue.walk(true);
        while (FileEntry* e = walk.next()) out.push_back(e->fullPath());
        return out;
    }

    std::uint64_t catalogueAllocated() {
        std::uint64_t sum = 0;
        auto walk = catalogue.walk(true);
        while (FileEntry* e = walk.next()) sum += e->allocatedSize(catalogue.clusterSize());
        return sum;
    }

    test::TempTree tree;
    std::uint64_t now = 0;
    FileCatalogue catalogue;
    FileServices services;
    RecordingFeedback feedback;
    CountingObserver observer;
    DirectoryScanner scanner;
};

TEST_F(DirectoryScannerTest, ReportsWhatItAddsWhatWasThereAndEveryDirectoryItReads) {
    tree.file("a.txt", 10);
    tree.file("notes.doc", 1000);
    tree.file("sub/b.txt", 5000);
    tree.file("sub/deep/c.txt", 30);
    tree.dir("empty");

    EXPECT_EQ(scanner.scanFromCurrentDirectory("*.txt"), WalkOutcome::Complete);
    EXPECT_EQ(catalogue.count(), 3u);
    EXPECT_EQ(observer.added, 3u);
    EXPECT_EQ(observer.bytes, 5040u);
    EXPECT_EQ(observer.allocated, catalogueAllocated());
    EXPECT_GE(observer.allocated, observer.bytes);
    EXPECT_EQ(observer.present, 0u);
    EXPECT_EQ(observer.directories, 3u);  // sub, sub/deep, empty
    EXPECT_GT(observer.turns, 0u);
    // The scanner shows nothing itself; progress texts are its observer's business.
    EXPECT_TRUE(feedback.statusHistory.empty());

    // The same tree again, into the filled catalogue: every match is there already.
    observer = CountingObserver{};
    EXPECT_EQ(scanner.scanFromCurrentDirectory("*.txt"), WalkOutcome::Complete);
    EXPECT_EQ(catalogue.count(), 3u);
    EXPECT_EQ(observer.added, 0u);
    EXPECT_EQ(observer.bytes, 0u);
    EXPECT_EQ(observer.present, 3u);
}

TEST_F(DirectoryScannerTest, AFoundFileIsAddedOnceAndThenReportedAsPresent) {
    const std::string path = tree.file("dropped.bin", 77);
    SearchRecord record;
    ASSERT_EQ(services.findPath(path, searchmask::Scan, record), 0);
    const SharedPath directory(tree.root());
    EXPECT_EQ(scanner.addFound(directory, record), WalkOutcome::Complete);
    EXPECT_EQ(scanner.addFound(directory, record), WalkOutcome::Complete);
    EXPECT_EQ(catalogue.count(), 1u);
    EXPECT_EQ(observer.added, 1u);
    EXPECT_EQ(observer.bytes, 77u);
    EXPECT_EQ(observer.present, 1u);
}

// Where the walk could not go, one line per report: the path relative to the
// tree, why, and how many directories went unread there.
std::string describe(const std::vector<CountingObserver::NotRead>& notRead,
                     const std::string& root) {
    std::string out;
    for (const auto& r : notRead) {
        out += r.path.starts_with(root) ? r.path.substr(root.size()) : r.path;
        switch (r.problem) {
            case SearchProblem::None:
                out += " none";
                break;
            case SearchProblem::Error:
                out += " error " + std::to_string(r.error);
                break;
            case SearchProblem::SymbolicLink:
                out += " link";
                break;
            case SearchProblem::Replaced:
                out += " replaced";
                break;
        }
        out += " " + std::to_string(r.count) + "\n";
    }
    return out;
}

// Paths beyond PATH_MAX (4,096 bytes, one system call's limit) are walked
// whole: every level is opened from the one above it, never by its path.
TEST_F(DirectoryScannerTest, ATreeDeeperThanAPathMayBeIsListedWhole) {
    constexpr std::size_t Levels = 3000;
    test::TempTree deepTree(test::TempTree::Storage::Memory);
    const std::string deepest = deepTree.deepChain("deep", Levels, "dd", "f.txt");
    ASSERT_GT(deepest.size(), 2u * 4096u);

    EXPECT_EQ(scanner.scanTree(deepTree.root(), PatternList("*.*")), WalkOutcome::Complete);
    EXPECT_EQ(describe(observer.notRead, deepTree.root()), "");
    // "deep", then each level's directory and its file.
    EXPECT_EQ(catalogue.count(), 1 + 2 * Levels);
    EXPECT_EQ(observer.directories, 1 + Levels);
    const std::vector<std::string> paths = fullPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), deepest + "/f.txt"), paths.end());
}

// A directory that became a link between being listed and being entered is
// not followed, and the report says that it is a link (opening it without
// following says "Not a directory", which is not the cause).
TEST_F(DirectoryScannerTest, ADirectoryThatBecameALinkIsReportedAsALink) {
    tree.file("top/sub/inside.txt");
    tree.file("elsewhere/secret.txt");
    observer.onDirectoryRead = [&] {
        if (!test::exists(tree.path("top/sub.old"))) {
            ASSERT_EQ(::rename(tree.path("top/sub").c_str(), tree.path("top/sub.old").c_str()), 0);
            ASSERT_EQ(::symlink(tree.path("elsewhere").c_str(), tree.path("top/sub").c_str()), 0);
        }
    };
    EXPECT_EQ(scanner.scanTree(tree.path("top"), PatternList("*.*")), WalkOutcome::Complete);
    EXPECT_EQ(describe(observer.notRead, tree.root()), "/top/sub link 1\n");
    for (const std::string& path : fullPaths()) {
        EXPECT_EQ(path.find("secret"), std::string::npos) << path;
    }
}

// The C library's text for a directory that cannot be opened or whose
// entries cannot be looked at; each is counted, the rest of the tree is read.
TEST_F(DirectoryScannerTest, UnreadableDirectoriesAreReportedAndTheRestIsRead) {
    tree.file("top/a.txt");
    tree.file("top/locked/hidden-away.txt");
    tree.file("top/names-only/unseen.txt");
    tree.file("top/ok/b.txt");
    tree.chmod("top/locked", 0);
    tree.chmod("top/names-only", 0444);  // listable, but no entry can be looked at
    test::Unprivileged::openUp(tree.root());
    const std::string root = tree.root();

    const std::string seen = test::Unprivileged::capture([&] {
        FileCatalogue found;
        CountingObserver reports;
        FileServices files(root);
        DirectoryScanner walker(found, files, feedback, reports);
        const WalkOutcome outcome = walker.scanTree(root + "/top", PatternList("*.*"));
        std::vector<std::string> names;
        auto walk = found.walk(true);
        while (FileEntry* e = walk.next()) names.push_back(e->fullPath().substr(root.size()));
        std::sort(names.begin(), names.end());
        std::sort(reports.notRead.begin(), reports.notRead.end(),
                  [](const auto& a, const auto& b) { return a.path < b.path; });
        std::string text = outcome == WalkOutcome::Complete ? "complete\n" : "stopped\n";
        for (const std::string& name : names) text += name + "\n";
        return text + describe(reports.notRead, root);
    });
    EXPECT_EQ(seen,
              "complete\n/top/a.txt\n/top/locked\n/top/names-only\n/top/ok\n/top/ok/b.txt\n"
              "/top/locked error " +
                  std::to_string(EACCES) +
                  " 1\n"
                  "/top/names-only error " +
                  std::to_string(EACCES) + " 1\n");
}

// The number of descriptors the process has open now.
std::size_t openDescriptors() {
    std::size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.') ++count;
        }
        ::closedir(dir);
    }
    return count;
}

// With few descriptors to spare, the walk lets the directories of upper
// levels go and opens them again later. A directory above the walk is swapped
// for a link to a tree of the same shape outside while the walk is deep below
// it: nothing from outside may be listed, whichever way the walk goes on.
TEST_F(DirectoryScannerTest, ALinkSwappedInAboveTheWalkLeadsNowhereWhenDescriptorsAreShort) {
    constexpr std::size_t Levels = 60;
    // Each level: a file, the next level "c" and a side directory "s" with a
    // file, inside the tree; the same shape outside with other file names.
    const auto build = [&](const std::string& top, const std::string& file) {
        std::string path = top;
        for (std::size_t level = 0; level < Levels; ++level) {
            path += "/c";
            tree.file(path + "/" + file);
            tree.file(path + "/s/" + file);
        }
    };
    build("t", "in.txt");
    build("outside", "OUT.txt");
    const std::string swapped = tree.path("t/c/c/c/c/c");
    const std::string root = tree.root();
    // Every level lists its entries in the same order. When the next level
    // comes before the side directory, the walk comes back up to levels that
    // gave up their directories and must open them again through the link.
    bool chainFirst = false;
    {
        DirectorySearch level(tree.path("t/c"), searchmask::Scan);
        level.skipSelfAndParent();
        SearchRecord record;
        while (level.next(record)) {
            if (record.name == "c") chainFirst = true;
            if (record.name == "s") break;
        }
    }

    const std::string seen = test::textFromChild([&] {
        const rlimit low{openDescriptors() + 8, openDescriptors() + 8};
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0) return std::string("(no limit)");
        CountingObserver reports;
        std::uint64_t reads = 0;
        reports.onDirectoryRead = [&] {
            // Well below the swapped level, after the walk has run out of
            // descriptors.
            if (++reads != 40) return;
            if (::rename(swapped.c_str(), (root + "/moved").c_str()) != 0 ||
                ::symlink((root + "/outside/c/c/c/c/c").c_str(), swapped.c_str()) != 0) {
                _exit(3);
            }
        };
        FileCatalogue found;
        FileServices files(root);
        DirectoryScanner walker(found, files, feedback, reports);
        const WalkOutcome outcome = walker.scanTree(root + "/t", PatternList("*.*"));
        std::size_t inside = 0;
        std::string text = outcome == WalkOutcome::Complete ? "complete\n" : "stopped\n";
        auto walk = found.walk(true);
        while (FileEntry* e = walk.next()) {
            if (e->name() == "OUT.txt") text += "outside: " + e->fullPath() + "\n";
            if (e->name() == "in.txt") ++inside;
        }
        if (reads < 40) text += "no swap\n";
        // Whatever could not be reached again is the link, and said to be one.
        for (const auto& r : reports.notRead) {
            if (r.path != swapped || r.problem != SearchProblem::SymbolicLink || r.count == 0) {
                text += "unexpected report: " + describe({r}, root);
            }
        }
        if (!reports.notRead.empty()) text += "the link was reported\n";
        // Everything above the swapped level was listed.
        if (inside < 2 * 4) text += "in-tree files missing\n";
        return text;
    });
    if (seen == "(no limit)") GTEST_SKIP() << "the descriptor limit cannot be lowered here";
    EXPECT_EQ(seen, chainFirst ? "complete\nthe link was reported\n" : "complete\n");
}

}  // namespace
}  // namespace dw
