#include "listing/DirectoryScanner.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ports/RecordingFeedback.h"
#include "support/TempTree.h"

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
    void directoryRead() override { ++directories; }
    void progressTurn() override { ++turns; }

    std::uint64_t added = 0;
    std::uint64_t bytes = 0;
    std::uint64_t allocated = 0;
    std::uint64_t present = 0;
    std::uint64_t directories = 0;
    std::uint64_t turns = 0;
};

class DirectoryScannerTest : public testing::Test {
protected:
    DirectoryScannerTest()
        : services(tree.root()), scanner(catalogue, services, feedback, observer) {
        // Every pump turns: the clock moves a second per reading.
        feedback.setClock([this] { return now += 1000; });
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

}  // namespace
}  // namespace dw
