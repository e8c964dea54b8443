#include "listing/ListPipeline.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "ports/CommandIds.h"
#include "ports/RecordingFeedback.h"
#include "text/StringTable.h"
#include "support/ListLines.h"
#include "support/ScriptedDialogs.h"
#include "support/SteppingClock.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

namespace dw {
namespace {

using Answer = OperationFeedback::Answer;

class ListPipelineTest : public testing::Test {
protected:
    ListPipelineTest() : services(tree.root()), pipeline(state, services, feedback, dialogs) {
        clock.attach(feedback);
        dialogs.list.directory = tree.root();
    }

    // The names of the displayed lines, with their directory relative to the tree.
    std::vector<std::string> lines() const { return test::relativePaths(state.list, tree.root()); }
    std::vector<bool> alternate() const {
        std::vector<bool> out;
        for (std::size_t i = 0; i < state.list.count(); ++i) {
            out.push_back(state.list.entryAt(i)->hasFlag(entryflag::AlternateGroup));
        }
        return out;
    }
    ListOutcome list(std::uint16_t mode, const std::string& patterns = "*.*") {
        return pipeline.runList(patterns, mode, true, true);
    }
    bool waitBoxShown(const std::string& text) const {
        return std::any_of(feedback.waitBoxes.begin(), feedback.waitBoxes.end(),
                           [&](const auto& w) { return w.text == text; });
    }

    test::TempTree tree;
    test::SteppingClock clock;
    ListState state;
    FileServices services;
    RecordingFeedback feedback;
    test::ScriptedDialogs dialogs;
    ListPipeline pipeline;
};

const std::time_t t1994 = test::localTime(1994, 6, 1, 10, 0, 0);
const std::time_t t1995 = test::localTime(1995, 6, 1, 10, 0, 0);
const std::time_t t1996 = test::localTime(1996, 6, 1, 10, 0, 0);

TEST_F(ListPipelineTest, ListCommandScansTheChosenDirectoryWithPatterns) {
    tree.file("keep.bak", 10);
    tree.file("notes.txt", 20);
    tree.dir("OLD.BAK");
    tree.file("BACKUP/deep.tmp", 30);
    tree.file("BACKUP/deep.doc", 30);
    tree.file(".cache/x.tmp", 5);
    dialogs.list.patterns = "*.bak;*.tmp";

    pipeline.listCommand(515);

    ASSERT_EQ(dialogs.listShown.size(), 1u);
    EXPECT_EQ(dialogs.listShown[0].title, "List Files by Name");
    EXPECT_EQ(dialogs.listShown[0].filter, strings::text(strings::ListFilter));
    // A matching directory becomes an entry; BACKUP is walked but not listed;
    // a hidden directory is an ordinary directory that is walked too.
    EXPECT_EQ(lines(), (std::vector<std::string>{"BACKUP/deep.tmp", "keep.bak", "OLD.BAK",
                                                 ".cache/x.tmp"}));
    EXPECT_EQ(state.scanPath, tree.root());
    EXPECT_EQ(state.patterns, "*.bak;*.tmp");
    EXPECT_TRUE(waitBoxShown("Reading directory structure"));
    EXPECT_FALSE(feedback.waitOpen());
    EXPECT_EQ(feedback.busyCount(), 0);
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane],
              "4 file(s) listed  (45 bytes),  0 selected  (0 allocated)");
    EXPECT_EQ(feedback.pane[OperationFeedback::ModePane], "Sorted by Name");
    EXPECT_EQ(state.list.totals().totalBytes, 45u);
    // The scan progress was shown while it ran.
    EXPECT_TRUE(std::any_of(feedback.statusHistory.begin(), feedback.statusHistory.end(),
                            [](const std::string& s) { return s.rfind("Directories read: ", 0) == 0; }));
}

TEST_F(ListPipelineTest, TitlesFollowTheCommandAndCancelChangesNothing) {
    tree.file("a.txt");
    dialogs.list.ok = false;
    pipeline.listCommand(503);
    pipeline.listCommand(505);
    pipeline.listCommand(999);  // any other id lists by name
    ASSERT_EQ(dialogs.listShown.size(), 3u);
    EXPECT_EQ(dialogs.listShown[0].title, "List Duplicate Files");
    EXPECT_EQ(dialogs.listShown[1].title, "List Identical Files");
    EXPECT_EQ(dialogs.listShown[2].title, "List Files by Name");
    EXPECT_TRUE(state.catalogue.empty());
    EXPECT_TRUE(feedback.waitBoxes.empty());
}

TEST_F(ListPipelineTest, ADirectoryThatCannotBeEnteredIsReported) {
    dialogs.list.directory = tree.path("missing");
    pipeline.listCommand(515);
    ASSERT_EQ(feedback.questions.size(), 1u);
    // In the C library's words only: the error's number means nothing to a user.
    EXPECT_EQ(feedback.questions[0].text, tree.path("missing") + ": No such file or directory");
    EXPECT_EQ(feedback.questions[0].caption, "Diskwarden");
    EXPECT_TRUE(state.catalogue.empty());
}

TEST_F(ListPipelineTest, StarAloneListsOnlyNamesWithoutExtension) {
    tree.file("README");
    tree.file("READ.ME");
    tree.file("sub/Makefile");
    EXPECT_EQ(list(515, "*"), ListOutcome::Listed);
    EXPECT_EQ(lines(), (std::vector<std::string>{"sub/Makefile", "README", "sub"}));
}

TEST_F(ListPipelineTest, EqualFilesKeepTheOrderOfTheScan) {
    // Same name, date, time and size in three places: the list shows them in
    // the order the scan met them, a directory's own files before its
    // subdirectories', and the reverse when descending.
    tree.file("x.txt", 7, t1995);
    tree.file("b/x.txt", 7, t1995);
    tree.file("a/x.txt", 7, t1995);
    tree.file("b/c/x.txt", 7, t1995);
    std::vector<std::string> subdirs;
    DirectorySearch search(tree.root(), searchmask::Scan);
    SearchRecord r;
    while (search.next(r)) {
        if (r.isDirectory() && !r.isSelfOrParent()) subdirs.push_back(r.name);
    }
    std::vector<std::string> expected = {"x.txt"};
    for (const std::string& d : subdirs) {
        expected.push_back(d + "/x.txt");
        if (d == "b") expected.push_back("b/c/x.txt");
    }
    EXPECT_EQ(list(503), ListOutcome::Listed);
    EXPECT_EQ(lines(), expected);
    pipeline.relistCommand(526);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(lines(), expected);
}

TEST_F(ListPipelineTest, DuplicateGroupsAlternateAndSinglesStayOut) {
    for (const char* d : {"1", "2"}) tree.file(std::string(d) + "/A.TXT", 1, t1995);
    for (const char* d : {"1", "2", "3"}) tree.file(std::string(d) + "/b.txt", 1, t1995);
    for (const char* d : {"1", "3"}) tree.file(std::string(d) + "/c.TXT", 1, t1995);
    tree.file("1/only.txt", 1, t1995);
    tree.file("2/README", 1, t1995);
    tree.file("3/readme.txt", 1, t1995);

    EXPECT_EQ(list(503), ListOutcome::Listed);
    EXPECT_EQ(state.list.count(), 7u);
    EXPECT_EQ(alternate(), (std::vector<bool>{true, true, false, false, false, true, true}));
    for (const char* single : {"only.txt", "README", "readme.txt"}) {
        const FileEntry* e = test::entryNamed(state.catalogue, single);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->hasFlag(entryflag::Listed)) << single;
    }
    EXPECT_EQ(feedback.pane[OperationFeedback::ModePane], "Duplicate Files");
    EXPECT_EQ(feedback.waitBoxes.back().text, "Searching for duplicate files...");
    EXPECT_TRUE(feedback.waitBoxes.back().withGauge);
}

TEST_F(ListPipelineTest, LastTwoEntriesFormAGroupAndAloneMeansNotFound) {
    tree.file("a.txt", 1, t1995);
    tree.file("1/zz.txt", 1, t1995);
    tree.file("2/ZZ.TXT", 1, t1996);
    EXPECT_EQ(list(503), ListOutcome::Listed);
    EXPECT_EQ(lines(), (std::vector<std::string>{"1/zz.txt", "2/ZZ.TXT"}));

    test::TempTree other;
    other.file("single.txt");
    ASSERT_EQ(services.changeDirectory(other.root()), 0);
    EXPECT_EQ(list(503), ListOutcome::Empty);
    EXPECT_EQ(state.list.count(), 0u);
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane], "Duplicate files not found");
    EXPECT_FALSE(feedback.beeps.empty());
}

TEST_F(ListPipelineTest, IdenticalFilesFollowTheCompareOptions) {
    // One name, three dates, sizes 100, 200, 100: only neighbours are compared.
    tree.file("1/r.txt", 100, t1994);
    tree.file("2/r.txt", 200, t1995);
    tree.file("3/r.txt", 100, t1996);
    // Same date and time, different sizes.
    tree.file("1/s.txt", 1, t1995);
    tree.file("2/s.txt", 2, t1995);

    struct Case {
        std::uint32_t compare;
        std::vector<std::string> expected;
    } cases[] = {
        {option::CompareSize, {}},
        {option::CompareDate | option::CompareTime, {"1/s.txt", "2/s.txt"}},
        {0, {"1/r.txt", "2/r.txt", "3/r.txt", "1/s.txt", "2/s.txt"}},
        {option::CompareSize | option::CompareDate | option::CompareTime, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compare);
        state.options = (option::Default & ~(option::CompareSize | option::CompareDate |
                                             option::CompareTime)) |
                        c.compare;
        list(505);
        EXPECT_EQ(lines(), c.expected);
    }
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane], "Identical files not found");
}

TEST_F(ListPipelineTest, ReverseTwiceGivesTheFirstOrderBack) {
    tree.file("1/a.txt", 1, t1994);
    tree.file("2/a.txt", 2, t1995);
    tree.file("1/b.txt", 1, t1995);
    tree.file("2/b.txt", 2, t1995);
    list(503);
    const auto first = lines();
    EXPECT_EQ(first, (std::vector<std::string>{"1/a.txt", "2/a.txt", "1/b.txt", "2/b.txt"}));
    pipeline.relistCommand(526);
    EXPECT_FALSE(state.ascendingOrder);
    EXPECT_EQ(lines(), (std::vector<std::string>{"2/b.txt", "1/b.txt", "2/a.txt", "1/a.txt"}));
    // The first group of a list is always the flagged one.
    EXPECT_EQ(alternate(), (std::vector<bool>{true, true, false, false}));
    pipeline.relistCommand(526);
    EXPECT_EQ(lines(), first);
}

TEST_F(ListPipelineTest, SwitchingBetweenTheThreeModesNeverResorts) {
    tree.file("1/a.txt", 1);
    tree.file("2/a.txt", 2);
    tree.file("b.txt");
    list(515);
    const auto boxes = feedback.waitBoxes.size();
    pipeline.relistCommand(504);
    EXPECT_EQ(state.currentMode, 503);
    EXPECT_EQ(lines(), (std::vector<std::string>{"1/a.txt", "2/a.txt"}));
    // Hidden entries of a duplicate list are not asked about when staying there.
    pipeline.relistCommand(506);
    EXPECT_EQ(state.currentMode, 505);
    EXPECT_EQ(state.catalogue.listMode(), 505);
    for (std::size_t i = boxes; i < feedback.waitBoxes.size(); ++i) {
        EXPECT_NE(feedback.waitBoxes[i].text, "Resorting the list...");
    }
}

TEST_F(ListPipelineTest, RelistAfterHidingAsksWhetherToIncludeHiddenEntries) {
    for (const char* n : {"a", "b", "c", "d"}) tree.file(n);
    struct Case {
        Answer answer;
        std::vector<std::string> expected;
        int result;
    } cases[] = {
        {Answer::Yes, {"a", "b", "c", "d"}, 1},
        {Answer::No, {"a", "c"}, 1},
        {Answer::Cancel, {"c", "a"}, -1},
    };
    for (const Case& c : cases) {
        list(515);
        // Hide b and d, and show the list descending so a re-list changes it.
        state.list.removeFromList(3);
        state.list.removeFromList(1);
        state.entriesHidden = true;
        state.ascendingOrder = false;
        pipeline.builder().buildPlainList(false);
        ASSERT_EQ(lines(), (std::vector<std::string>{"c", "a"}));
        state.ascendingOrder = true;

        feedback.questions.clear();
        feedback.scriptAnswers({c.answer});
        pipeline.relistCommand(516);
        ASSERT_EQ(feedback.questions.size(), 1u);
        EXPECT_EQ(feedback.questions[0].text,
                  "Some files are not listed. Include them in sort result, too?");
        EXPECT_EQ(feedback.questions[0].buttons, OperationFeedback::Buttons::YesNoCancel);
        EXPECT_EQ(lines(), c.expected);
        EXPECT_EQ(feedback.stopRequested(), c.answer == Answer::Cancel);
        feedback.setStopRequested(false);
    }
}

TEST_F(ListPipelineTest, HeaderClickReversesAndDoesNothingWhenEmpty) {
    pipeline.headerClick(option::ColumnFilename);
    EXPECT_TRUE(state.ascendingOrder);
    EXPECT_TRUE(dialogs.listShown.empty());
    tree.file("a");
    tree.file("b");
    list(515);
    pipeline.headerClick(option::ColumnSize);  // not the one that reacts
    EXPECT_EQ(lines(), (std::vector<std::string>{"a", "b"}));
    pipeline.headerClick(option::ColumnFilename);
    EXPECT_EQ(lines(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(dialogs.listShown.empty());
}

TEST_F(ListPipelineTest, ResortToAReservedModeKeepsOrderAndCancelKeepsTheCatalogue) {
    tree.file("a");
    tree.file("b");
    tree.file("c");
    list(515);
    std::vector<FileEntry*> before;
    auto w = state.catalogue.walk(true);
    while (FileEntry* e = w.next()) before.push_back(e);

    feedback.onPump = [this] {
        if (feedback.waitOpen() && feedback.waitBoxes.back().text == "Resorting the list...") {
            feedback.pressWaitCancel();
        }
    };
    EXPECT_EQ(pipeline.runList("*.*", 509, true, false), ListOutcome::Cancelled);
    EXPECT_EQ(state.catalogue.listMode(), 515);
    EXPECT_EQ(state.catalogue.count(), 3u);
    EXPECT_EQ(lines(), (std::vector<std::string>{"a", "b", "c"}));

    feedback.onPump = nullptr;
    EXPECT_EQ(pipeline.runList("*.*", 509, true, false), ListOutcome::Listed);
    EXPECT_EQ(state.catalogue.listMode(), 509);
    EXPECT_FALSE(state.ascendingOrder);  // 509 lists descending
    EXPECT_EQ(lines(), (std::vector<std::string>{"c", "b", "a"}));
    std::vector<FileEntry*> after;
    auto w2 = state.catalogue.walk(true);
    while (FileEntry* e = w2.next()) after.push_back(e);
    EXPECT_EQ(after, before) << "entries move, they are not copied";
}

TEST_F(ListPipelineTest, CancelDuringTheScanListsWhatWasFound) {
    for (int d = 0; d < 5; ++d) {
        for (int f = 0; f < 5; ++f) tree.file("d" + std::to_string(d) + "/f" + std::to_string(f));
    }
    tree.file("top");
    feedback.onPump = [this] {
        if (feedback.waitOpen() && feedback.waitBoxes.back().text == "Reading directory structure") {
            feedback.pressWaitCancel();
        }
    };
    // What was found is listed, and the outcome still says the scan stopped.
    EXPECT_EQ(list(515), ListOutcome::Cancelled);
    EXPECT_GE(state.catalogue.count(), 1u);
    EXPECT_LT(state.catalogue.count(), 31u);
    EXPECT_EQ(state.list.count(), state.catalogue.count());
    EXPECT_FALSE(state.scanRunning);
}

// Memory running out inside the scan: an allocation of the walk fails at one
// of its turns. The scan stops there, what it found is listed, and the outcome
// says the list is not whole although the list build itself went well.
TEST_F(ListPipelineTest, AScanThatRunsOutOfMemoryListsWhatItFoundAndSaysSo) {
    for (int d = 0; d < 5; ++d) {
        for (int f = 0; f < 5; ++f) {
            tree.file("d" + std::to_string(d) + "/f" + std::to_string(f), 100 + f);
        }
    }
    tree.file("top", 7);
    int scanTurns = 0;
    feedback.onPump = [&] {
        if (feedback.waitOpen() && feedback.waitBoxes.back().text == "Reading directory structure" &&
            ++scanTurns == 12) {
            throw std::bad_alloc();
        }
    };
    EXPECT_EQ(list(515), ListOutcome::OutOfMemory);
    EXPECT_GE(state.catalogue.count(), 1u);
    EXPECT_LT(state.catalogue.count(), 31u);
    EXPECT_EQ(state.list.count(), state.catalogue.count());
    EXPECT_TRUE(std::find(feedback.statusHistory.begin(), feedback.statusHistory.end(),
                          "Out of memory. Not all files searched") != feedback.statusHistory.end());
    EXPECT_FALSE(feedback.beeps.empty());
    EXPECT_FALSE(state.scanRunning);
    EXPECT_FALSE(feedback.waitOpen());
    EXPECT_EQ(feedback.busyCount(), 0);
    // The totals count exactly what the scan put in the catalogue.
    std::uint64_t bytes = 0;
    auto walk = state.catalogue.walk(true);
    while (FileEntry* e = walk.next()) bytes += e->size();
    EXPECT_EQ(state.list.totals().totalBytes, bytes);
    EXPECT_EQ(state.list.totals().listedBytes, bytes);

    // A cancelled scan is told apart from one that ran out of memory.
    feedback.onPump = [this] {
        if (feedback.waitOpen() && feedback.waitBoxes.back().text == "Reading directory structure") {
            feedback.pressWaitCancel();
        }
    };
    feedback.statusHistory.clear();
    EXPECT_EQ(list(515), ListOutcome::Cancelled);
    EXPECT_EQ(std::count(feedback.statusHistory.begin(), feedback.statusHistory.end(),
                         "Out of memory. Not all files searched"),
              0);
}

// A re-sort that stops, by Cancel or for lack of memory, leaves the catalogue
// and the list as they were, and the catalogue fit for everything after it: a
// deletion takes an entry out, the next re-sort goes through.
TEST_F(ListPipelineTest, AResortThatStopsLeavesCatalogueAndListAsTheyWere) {
    struct Case {
        const char* name;
        ListOutcome outcome;
    } cases[] = {{"cancel", ListOutcome::Cancelled}, {"out of memory", ListOutcome::OutOfMemory}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree files;
        for (const char* n : {"a", "b", "c", "d"}) files.file(n);
        ASSERT_EQ(services.changeDirectory(files.root()), 0);
        state.ascendingOrder = true;
        ASSERT_EQ(list(515), ListOutcome::Listed);
        std::vector<FileEntry*> before;
        auto w = state.catalogue.walk(true);
        while (FileEntry* e = w.next()) before.push_back(e);

        feedback.onPump = [&] {
            if (!feedback.waitOpen() || feedback.waitBoxes.back().text != "Resorting the list...") {
                return;
            }
            if (c.outcome == ListOutcome::Cancelled) {
                feedback.pressWaitCancel();
            } else {
                throw std::bad_alloc();
            }
        };
        EXPECT_EQ(pipeline.runList("*.*", 509, true, false), c.outcome);
        feedback.onPump = nullptr;
        EXPECT_EQ(state.catalogue.listMode(), 515);
        EXPECT_EQ(state.currentMode, 515);
        EXPECT_EQ(lines(), (std::vector<std::string>{"a", "b", "c", "d"}));
        EXPECT_FALSE(feedback.waitOpen());
        EXPECT_EQ(feedback.busyCount(), 0);
        std::vector<FileEntry*> after;
        auto w2 = state.catalogue.walk(true);
        while (FileEntry* e = w2.next()) after.push_back(e);
        EXPECT_EQ(after, before);

        // "a" went into the new catalogue before the stop; it can still be
        // deleted from this one.
        state.list.removeFromList(0);
        EXPECT_TRUE(state.catalogue.remove(*before[0], true));
        EXPECT_EQ(state.catalogue.count(), 3u);
        EXPECT_EQ(pipeline.runList("*.*", 509, true, false), ListOutcome::Listed);
        EXPECT_EQ(lines(), (std::vector<std::string>{"d", "c", "b"}));
    }
}

TEST_F(ListPipelineTest, LinksAreListedButNeverFollowed) {
    test::TempTree outside;
    outside.file("secret/inner.txt");
    tree.file("real.txt");
    tree.symlink("link", outside.path("secret"));
    tree.symlink("loop", ".");
    list(515);
    EXPECT_EQ(lines(), (std::vector<std::string>{"link", "loop", "real.txt"}));
    EXPECT_EQ(state.list.entryAt(0)->kind(), FileKind::Other);
}

TEST_F(ListPipelineTest, BusyRefusesAndFullListIsReportedWithEveryEntryKept) {
    for (const char* n : {"a", "b", "c", "d", "e"}) tree.file(n, 10);
    feedback.enterBusy();
    EXPECT_EQ(list(515), ListOutcome::Refused);
    EXPECT_TRUE(state.catalogue.empty());
    feedback.leaveBusy();

    state.list.setCapacity(2);
    EXPECT_EQ(list(515), ListOutcome::ListFull);
    EXPECT_EQ(state.catalogue.count(), 5u);
    EXPECT_EQ(lines(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].caption, "Diskwarden Limitation");
    EXPECT_EQ(feedback.questions[0].text,
              "Only the first 2 files out of 5 could be added to the list but remaining files "
              "are available for searching and sorting.");
    std::size_t listed = 0;
    auto w = state.catalogue.walk(true);
    while (FileEntry* e = w.next()) listed += e->hasFlag(entryflag::Listed) ? 1 : 0;
    EXPECT_EQ(listed, 2u);
    EXPECT_EQ(state.list.totals().listedBytes, 20u);
}

TEST_F(ListPipelineTest, DropsReplaceTheCatalogueAndCountFilesAlreadyPresent) {
    tree.file("work/a.txt", 3);
    tree.file("work/sub/b.txt", 4);
    tree.file("elsewhere.txt");
    list(515);

    pipeline.addDroppedItems({tree.path("work/a.txt"), tree.path("work")});
    EXPECT_EQ(lines(), (std::vector<std::string>{"work/a.txt", "work/sub/b.txt", "work/sub"}));
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane],
              "3 new file(s) added (1 dropped file(s) already exist)");
    EXPECT_EQ(services.currentDirectory(), tree.path("work"));
    EXPECT_EQ(feedback.waitBoxes.back().text, "Scanning dropped files");

    // Only a directory: its contents, not the directory itself; a path that
    // does not exist is passed over.
    pipeline.addDroppedItems({tree.path("work/sub"), tree.path("gone")});
    EXPECT_EQ(lines(), (std::vector<std::string>{"work/sub/b.txt"}));

    const auto texts = feedback.statusHistory.size();
    pipeline.addDroppedItems({});
    EXPECT_EQ(feedback.statusHistory.size(), texts);
    EXPECT_EQ(state.catalogue.count(), 1u);
}

TEST_F(ListPipelineTest, ADropDuringAScanIsRefusedSoTheCatalogueStaysWhole) {
    for (int i = 0; i < 20; ++i) tree.file("d/f" + std::to_string(i));
    test::TempTree other;
    other.file("dropped.txt");
    bool dropped = false;
    feedback.onPump = [&] {
        if (!dropped) {
            dropped = true;
            pipeline.addDroppedItems({other.path("dropped.txt")});
        }
    };
    list(515);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(state.catalogue.count(), 21u);
    EXPECT_EQ(state.list.count(), 21u);
}

TEST_F(ListPipelineTest, PatternsStarAndStarDotListTheNamesWithoutAnExtension) {
    for (const char* name : {"README", ".bashrc", "a.", "a.txt", ".hidden.txt", "..x"}) {
        tree.file(name);
    }
    const struct {
        const char* patterns;
        std::vector<std::string> listed;
    } cases[] = {
        // "*" alone is read as "*.": names without an extension.
        {"*", {".bashrc", "a.", "README"}},
        {"*.", {".bashrc", "a.", "README"}},
        {"*.*", {"..x", ".bashrc", ".hidden.txt", "a.", "a.txt", "README"}},
        {"*.txt", {".hidden.txt", "a.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patterns);
        list(515, c.patterns);
        EXPECT_EQ(lines(), c.listed);
    }
}

TEST_F(ListPipelineTest, EveryScanAndDropShowsLineOneOfItsCount) {
    for (const char* n : {"a", "b", "c", "d"}) tree.file(n);
    // The same count twice: the second scan must not leave the pane as the
    // start of the scan left it (empty), however little else changed.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(list(515), ListOutcome::Listed);
        EXPECT_EQ(feedback.pane[OperationFeedback::PositionPane], "1:4");
    }
    pipeline.addDroppedItems({tree.path("a"), tree.path("b")});
    EXPECT_EQ(feedback.pane[OperationFeedback::PositionPane], "1:2");
}

TEST_F(ListPipelineTest, ReverseOrderChangesTheDirectionOnlyWhenTheListIsBuiltAgain) {
    for (const char* n : {"a", "b", "c", "d"}) tree.file(n);
    const struct {
        Answer answer;
        bool ascendingAfter;
        std::vector<std::string> lines;
    } cases[] = {
        {Answer::Cancel, true, {"a", "c"}},
        {Answer::No, false, {"c", "a"}},
        {Answer::Yes, false, {"d", "c", "b", "a"}},
    };
    for (const auto& c : cases) {
        state.ascendingOrder = true;
        list(515);
        // Hide b and d: Reverse Order then asks about them.
        state.list.removeFromList(3);
        state.list.removeFromList(1);
        state.entriesHidden = true;
        feedback.questions.clear();
        feedback.scriptAnswers({c.answer});
        pipeline.relistCommand(cmd::ReverseOrder);
        ASSERT_EQ(feedback.questions.size(), 1u);
        EXPECT_EQ(state.ascendingOrder, c.ascendingAfter);
        EXPECT_EQ(lines(), c.lines);
        feedback.setStopRequested(false);
    }
}

TEST_F(ListPipelineTest, AListOfTheWholeCatalogueHidesNothing) {
    for (const char* n : {"a", "b", "c"}) tree.file(n);
    const struct {
        const char* what;
        std::vector<std::size_t> hide;  // lines to take out, bottom up
        bool asked;                     // whether to include them
        Answer answer;
        bool hiddenAfter;
    } cases[] = {
        // Every line hidden: the re-list takes the whole catalogue unasked.
        {"all hidden", {2, 1, 0}, false, Answer::Ok, false},
        {"some hidden, included", {1}, true, Answer::Yes, false},
        {"some hidden, left out", {1}, true, Answer::No, true},
        {"some hidden, cancelled", {1}, true, Answer::Cancel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list(515);
        for (const std::size_t line : c.hide) state.list.removeFromList(line);
        state.entriesHidden = true;
        feedback.questions.clear();
        if (c.asked) feedback.scriptAnswers({c.answer});
        pipeline.relistCommand(cmd::RelistByName);
        EXPECT_EQ(feedback.questions.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(state.entriesHidden, c.hiddenAfter);
        if (!c.hiddenAfter) {
            EXPECT_EQ(lines(), (std::vector<std::string>{"a", "b", "c"}));
        }
        feedback.setStopRequested(false);
    }
}

TEST_F(ListPipelineTest, EachRelistCommandListsInItsOwnMode) {
    tree.file("a");
    tree.file("b");
    const struct {
        std::uint16_t command;
        std::uint16_t mode;
        bool ascending;
    } cases[] = {
        {cmd::RelistDuplicates, mode::Duplicates, true},
        {cmd::RelistIdentical, mode::Identical, true},
        {cmd::RelistByName, mode::ByName, true},
        {cmd::RelistReserved507, mode::Reserved507, true},
        {cmd::RelistReserved509, mode::Reserved509, false},
        {cmd::RelistReserved511, mode::Reserved511, true},
        {cmd::RelistReserved513, mode::Reserved513, false},
        {cmd::RelistReserved517, mode::Reserved517, true},
        {cmd::RelistReserved520, mode::Reserved520, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        list(515);
        state.ascendingOrder = true;
        pipeline.relistCommand(c.command);
        EXPECT_EQ(state.currentMode, c.mode);
        EXPECT_EQ(state.ascendingOrder, c.ascending);
    }
    // Reverse Order keeps the mode and turns the direction.
    list(515);
    pipeline.relistCommand(cmd::ReverseOrder);
    EXPECT_EQ(state.currentMode, mode::ByName);
    EXPECT_EQ(lines(), (std::vector<std::string>{"b", "a"}));
}

// The window counts the directories that could not be read and says so when
// the list is built; the outcome tells the list is not whole.
TEST_F(ListPipelineTest, DirectoriesThatCannotBeReadAreCountedInTheClosingText) {
    tree.file("a.txt", 5);
    tree.file("locked/inside.txt");
    tree.file("also-locked/inside.txt");
    tree.file("open/b.txt", 6);
    tree.chmod("locked", 0);
    tree.chmod("also-locked", 0);
    test::Unprivileged::openUp(tree.root());
    const std::string root = tree.root();
    const std::string seen = test::Unprivileged::capture([&] {
        ListState ownState;
        FileServices ownServices(root);
        RecordingFeedback ownFeedback;
        test::ScriptedDialogs ownDialogs;
        ListPipeline ownPipeline(ownState, ownServices, ownFeedback, ownDialogs);
        std::vector<std::string> reasons;
        ownPipeline.hooks().directoryNotRead = [&](std::string_view path, std::string_view why) {
            reasons.push_back(std::string(path.substr(root.size())) + ": " + std::string(why));
        };
        const ListOutcome outcome = ownPipeline.runList("*.txt", 515, true, true);
        std::sort(reasons.begin(), reasons.end());
        std::string text = outcome == ListOutcome::Incomplete ? "incomplete\n" : "whole\n";
        text += ownFeedback.pane[OperationFeedback::MessagePane] + "\n";
        for (const std::string& r : reasons) text += r + "\n";
        return text;
    });
    EXPECT_EQ(seen,
              "incomplete\n"
              "2 file(s) listed  (11 bytes),  0 selected  (0 allocated);  "
              "2 directories could not be read\n"
              "/also-locked: Permission denied\n"
              "/locked: Permission denied\n");
}

// A directory that was listed and then became a link is not followed, and
// the reason given is the link, in words.
TEST_F(ListPipelineTest, ADirectoryThatBecameALinkIsNamedAsALink) {
    tree.file("top/sub/inside.txt");
    tree.file("elsewhere/secret.txt");
    std::vector<std::string> reasons;
    pipeline.hooks().directoryNotRead = [&](std::string_view path, std::string_view why) {
        reasons.push_back(std::string(path) + ": " + std::string(why));
    };
    bool swapped = false;
    // The first turn inside the scan comes after the top directory's one
    // entry, "sub", was listed as a directory, and before it is entered.
    feedback.onPump = [&] {
        if (swapped || !feedback.waitOpen()) return;
        swapped = true;
        ASSERT_EQ(::rename(tree.path("top/sub").c_str(), tree.path("sub.moved").c_str()), 0);
        ASSERT_EQ(::symlink(tree.path("elsewhere").c_str(), tree.path("top/sub").c_str()), 0);
    };
    ASSERT_EQ(services.changeDirectory(tree.path("top")), 0);
    EXPECT_EQ(pipeline.runList("*.*", 515, true, true), ListOutcome::Incomplete);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(
        reasons,
        (std::vector<std::string>{tree.path("top/sub") +
                                  ": it is a symbolic link now, and links are not followed"}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"top/sub"}));
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane],
              "1 file(s) listed  (0 bytes),  0 selected  (0 allocated);  "
              "1 directory could not be read");
}

}  // namespace
}  // namespace dw


namespace dw {
namespace {

// Runs setUp and then a scan of everything under root in a forked child, so
// that what setUp changes (mounts, limits) ends with it. The child's status
// comes back: 0 when the scan found expected entries, 1 when not, 77 when
// setUp could not be done here.
int scanInChild(const std::string& root, std::size_t expected, const std::function<bool()>& setUp) {
    const pid_t child = fork();
    if (child == 0) {
        if (!setUp()) _exit(77);
        ListState state;
        FileServices services(root);
        RecordingFeedback feedback;
        test::ScriptedDialogs dialogs;
        ListPipeline pipeline(state, services, feedback, dialogs);
        const ListOutcome outcome = pipeline.runList("*.*", 515, true, true);
        _exit(outcome == ListOutcome::Listed && state.catalogue.count() == expected ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A directory bound into itself: the walk must end, listing the mount point
// as an entry without entering it again. The mount lives in a namespace of
// the child's own, so that nothing stays mounted after the test.
TEST(ListPipelineLoopTest, ABindMountLoopEnds) {
    test::TempTree tree;
    tree.file("a/f.txt", 1);
    tree.dir("a/loop");
    // a, a/f.txt, a/loop: the loop is an entry but is not walked.
    const int status = scanInChild(tree.root(), 3, [&] {
        return unshare(CLONE_NEWNS) == 0 &&
               mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount(tree.path("a").c_str(), tree.path("a/loop").c_str(), nullptr, MS_BIND,
                     nullptr) == 0;
    });
    if (status == 77) GTEST_SKIP() << "bind mounts are not allowed here";
    EXPECT_EQ(status, 0);
}

// Each level of the walk keeps its directory open to reach the next one; a
// tree deeper than the descriptors the process may hold must still be walked
// whole: every level's directory and its file.
TEST(ListPipelineLoopTest, ATreeDeeperThanTheDescriptorLimitIsWalkedWhole) {
    test::TempTree tree;
    constexpr std::size_t Depth = 150;
    std::string path;
    for (std::size_t level = 0; level < Depth; ++level) {
        path += "d" + std::to_string(level % 10) + "/";
        tree.file(path + "f.txt", 1);
    }
    const int status = scanInChild(tree.root(), 2 * Depth, [] {
        const rlimit low{24, 24};
        return setrlimit(RLIMIT_NOFILE, &low) == 0;
    });
    if (status == 77) GTEST_SKIP() << "the descriptor limit cannot be lowered here";
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace dw
