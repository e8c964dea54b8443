#include "support/PathRecorder.h"
#include "fileops/TreeDeleter.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ports/RecordingFeedback.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

namespace dw {
namespace {

using test::exists;
using test::asciiUpper;

using Answer = OperationFeedback::Answer;
using Outcome = TreeDeleter::Outcome;

const std::string kTreeWarning =
    "This file is a system, hidden, or read-only file.\n\nSelect:\n<OK> to delete the file and "
    "continue,\n<Cancel> to stop directory deletion.";

using Recorder = test::PathRecorder;

int openDescriptors() {
    int n = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] != '.') ++n;
    }
    ::closedir(dir);
    return n - 1;  // the one opendir holds
}

class TreeDeleterTest : public testing::Test {
protected:
    TreeDeleterTest() : deleter(feedback, &recorder) {}

    test::TempTree tree;
    RecordingFeedback feedback;
    Recorder recorder;
    TreeDeleter deleter;
};

TEST_F(TreeDeleterTest, RemovesDepthFirstRecordingExactPathsInOrder) {
    // One entry per kind and directory, so that the directory order cannot
    // change the expected sequence; names keep their case.
    tree.file("Top/Sub/Deeper/x.TXT", 10);
    tree.file("Top/Sub/inner.txt", 20);
    tree.file("Top/own.txt", 30);
    const std::string top = tree.path("Top");

    EXPECT_EQ(deleter.deleteTree(top), Outcome::Removed);
    EXPECT_EQ(recorder.paths,
              (std::vector<std::string>{top + "/Sub/Deeper/x.TXT", top + "/Sub/Deeper/",
                                        top + "/Sub/inner.txt", top + "/Sub/", top + "/own.txt",
                                        top + "/"}));
    EXPECT_EQ(deleter.filesDeleted(), 3u);
    EXPECT_EQ(deleter.directoriesDeleted(), 3u);
    EXPECT_FALSE(exists(top));
    EXPECT_TRUE(exists(tree.root()));
    EXPECT_TRUE(feedback.questions.empty());
    EXPECT_FALSE(feedback.stopRequested());
}

TEST_F(TreeDeleterTest, HiddenDirectoriesGoWithoutAskingAndEachLevelFollowsItsContents) {
    tree.file("top/.git/objects/pack/p1");
    tree.file("top/.git/objects/pack/p2");
    tree.file("top/.git/config");
    tree.file("top/a.txt");
    tree.file("top/b.txt");
    const std::string top = tree.path("top");

    EXPECT_EQ(deleter.deleteTree(top), Outcome::Removed);
    EXPECT_TRUE(feedback.questions.empty()) << "only files are confirmed";
    EXPECT_EQ(deleter.filesDeleted(), 5u);
    EXPECT_EQ(deleter.directoriesDeleted(), 4u);
    // Every directory is recorded after everything inside it, and a
    // directory's subtrees come before its own files.
    auto at = [this](const std::string& path) {
        const auto it = std::find(recorder.paths.begin(), recorder.paths.end(), path);
        EXPECT_NE(it, recorder.paths.end()) << path;
        return it - recorder.paths.begin();
    };
    EXPECT_LT(at(top + "/.git/objects/pack/p1"), at(top + "/.git/objects/pack/"));
    EXPECT_LT(at(top + "/.git/objects/pack/p2"), at(top + "/.git/objects/pack/"));
    EXPECT_LT(at(top + "/.git/objects/pack/"), at(top + "/.git/objects/"));
    EXPECT_LT(at(top + "/.git/objects/"), at(top + "/.git/config"));
    EXPECT_LT(at(top + "/.git/config"), at(top + "/.git/"));
    EXPECT_LT(at(top + "/.git/"), at(top + "/a.txt"));
    EXPECT_LT(at(top + "/.git/"), at(top + "/b.txt"));
    EXPECT_EQ(recorder.paths.back(), top + "/");
}

TEST_F(TreeDeleterTest, LinksAreRemovedAsLinksAndTheirTargetsSurvive) {
    tree.file("outside/keep/data.txt", 100);
    tree.file("outside/single.txt", 5);
    tree.symlink("top/to-dir", tree.path("outside/keep"));
    tree.symlink("top/sub/to-file", tree.path("outside/single.txt"));
    tree.symlink("top/to-parent", "..");
    tree.symlink("top/dangling", tree.path("nowhere"));
    const std::string top = tree.path("top");

    EXPECT_EQ(deleter.deleteTree(top), Outcome::Removed);
    EXPECT_FALSE(exists(top));
    EXPECT_TRUE(exists(tree.path("outside/keep/data.txt")));
    EXPECT_TRUE(exists(tree.path("outside/single.txt")));
    EXPECT_EQ(std::filesystem::file_size(tree.path("outside/keep/data.txt")), 100u);
    EXPECT_EQ(deleter.filesDeleted(), 4u) << "four links";
    EXPECT_EQ(deleter.directoriesDeleted(), 2u);
    EXPECT_NE(std::find(recorder.paths.begin(), recorder.paths.end(), top + "/to-dir"),
              recorder.paths.end());
}

TEST_F(TreeDeleterTest, TheTopItselfIsNeverFollowed) {
    tree.file("target/precious.txt");
    const std::string link = tree.symlink("link", tree.path("target"));

    EXPECT_EQ(deleter.deleteTree(link), Outcome::Failed);
    EXPECT_TRUE(exists(tree.path("target/precious.txt")));
    EXPECT_TRUE(exists(link));
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].text, "Not a directory\n: " + asciiUpper(link));
    EXPECT_EQ(feedback.questions[0].caption, "Error");
    EXPECT_EQ(feedback.questions[0].icon, OperationFeedback::Icon::Stop);
    EXPECT_EQ(feedback.questions[0].buttons, OperationFeedback::Buttons::Ok);
    EXPECT_TRUE(recorder.paths.empty());
}

TEST_F(TreeDeleterTest, ReadOnlyHiddenAndSystemFilesAreConfirmedOneByOne) {
    struct Case {
        const char* name;
        std::function<void(test::TempTree&, const std::string&)> make;
    };
    const Case cases[] = {
        {"read-only",
         [](test::TempTree& t, const std::string& r) {
             t.file(r);
             t.chmod(r, 0444);
         }},
        {".hidden", [](test::TempTree& t, const std::string& r) { t.file(r); }},
        {"pipe", [](test::TempTree& t, const std::string& r) { t.fifo(r); }},
    };
    for (const Case& c : cases) {
        for (const Answer answer : {Answer::Ok, Answer::Cancel}) {
            SCOPED_TRACE(std::string(c.name) + (answer == Answer::Ok ? " OK" : " Cancel"));
            RecordingFeedback fb;
            Recorder rec;
            TreeDeleter d(fb, &rec);
            const std::string relative = std::string("case/") + c.name;
            c.make(tree, relative);
            const std::string file = tree.path(relative);
            fb.scriptAnswers({answer});

            const Outcome outcome = d.deleteTree(tree.path("case"));
            ASSERT_EQ(fb.questions.size(), 1u);
            EXPECT_EQ(fb.questions[0].text, kTreeWarning);
            EXPECT_EQ(fb.questions[0].caption, asciiUpper(file));
            EXPECT_EQ(fb.questions[0].icon, OperationFeedback::Icon::Exclamation);
            EXPECT_EQ(fb.questions[0].buttons, OperationFeedback::Buttons::OkCancel);
            if (answer == Answer::Ok) {
                EXPECT_EQ(outcome, Outcome::Removed);
                EXPECT_FALSE(exists(tree.path("case")));
                EXPECT_EQ(rec.paths, (std::vector<std::string>{file, tree.path("case") + "/"}));
                EXPECT_FALSE(fb.stopRequested());
            } else {
                EXPECT_EQ(outcome, Outcome::Stopped);
                EXPECT_TRUE(exists(file));
                EXPECT_TRUE(rec.paths.empty());
                EXPECT_TRUE(fb.stopRequested());
                std::filesystem::remove_all(tree.path("case"));
            }
        }
    }
}

TEST_F(TreeDeleterTest, ConfirmingAReadOnlyFileLeavesItsOtherLinksAlone) {
    tree.file("top/shared.txt", 10);
    tree.chmod("top/shared.txt", 0444);
    const std::string other = tree.path("elsewhere.txt");
    ASSERT_EQ(::link(tree.path("top/shared.txt").c_str(), other.c_str()), 0);

    EXPECT_EQ(deleter.deleteTree(tree.path("top")), Outcome::Removed);
    struct stat st;
    ASSERT_EQ(::lstat(other.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u) << "the file behind the other name stays read-only";
    EXPECT_EQ(st.st_nlink, 1u);
}

TEST_F(TreeDeleterTest, CancelDeepInTheTreeKeepsWhatIsLeftAndWhatWasRemovedStaysRemoved) {
    tree.file("top/a/b/c/d/deep.txt");
    tree.file("top/a/b/c/.secret");
    tree.file("top/a/b/later.txt");
    tree.file("top/first.txt");
    feedback.scriptAnswers({Answer::Cancel});

    EXPECT_EQ(deleter.deleteTree(tree.path("top")), Outcome::Stopped);
    EXPECT_EQ(recorder.paths, (std::vector<std::string>{tree.path("top/a/b/c/d/deep.txt"),
                                                        tree.path("top/a/b/c/d/")}));
    EXPECT_EQ(deleter.filesDeleted(), 1u);
    EXPECT_EQ(deleter.directoriesDeleted(), 1u);
    EXPECT_FALSE(exists(tree.path("top/a/b/c/d")));
    for (const char* kept : {"top/a/b/c/.secret", "top/a/b/later.txt", "top/first.txt"}) {
        EXPECT_TRUE(exists(tree.path(kept))) << kept;
    }
    EXPECT_TRUE(feedback.stopRequested());
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].caption, asciiUpper(tree.path("top/a/b/c/.secret")));
}

TEST_F(TreeDeleterTest, AFileThatAppearsMeanwhileIsReportedAndNothingElseIsTouched) {
    tree.file("top/sub/a.txt");
    tree.file("outside.txt");
    const std::string intruder = tree.path("top/new.txt");
    recorder.onRecord = [&](const std::string& path) {
        if (path == tree.path("top/sub/")) tree.file("top/new.txt");
    };

    EXPECT_EQ(deleter.deleteTree(tree.path("top")), Outcome::Failed);
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].text, "Directory not empty\n: " + asciiUpper(tree.path("top")));
    EXPECT_EQ(feedback.questions[0].caption, "Error");
    EXPECT_TRUE(exists(intruder));
    EXPECT_TRUE(exists(tree.path("outside.txt")));
    EXPECT_EQ(deleter.filesDeleted(), 1u);
    EXPECT_EQ(deleter.directoriesDeleted(), 1u);
}

TEST_F(TreeDeleterTest, AFileThatVanishesMeanwhileIsNeitherAnErrorNorCounted) {
    tree.file("top/sub/a.txt");
    tree.file("top/b.txt");
    recorder.onRecord = [&](const std::string& path) {
        if (path == tree.path("top/sub/")) ::unlink(tree.path("top/b.txt").c_str());
    };

    EXPECT_EQ(deleter.deleteTree(tree.path("top")), Outcome::Removed);
    EXPECT_TRUE(feedback.questions.empty());
    EXPECT_EQ(deleter.filesDeleted(), 1u);
    EXPECT_EQ(recorder.paths, (std::vector<std::string>{tree.path("top/sub/a.txt"),
                                                        tree.path("top/sub/"), tree.path("top/")}));
}

TEST_F(TreeDeleterTest, AMissingDirectoryHasVanishedQuietly) {
    EXPECT_EQ(deleter.deleteTree(tree.path("never")), Outcome::Vanished);
    EXPECT_EQ(deleter.deleteTree(tree.path("never/deeper")), Outcome::Vanished);
    EXPECT_TRUE(feedback.questions.empty());
}

TEST_F(TreeDeleterTest, PathsThatNameNoListableDirectoryAreRefused) {
    tree.file("top/a.txt");
    for (const std::string& bad :
         {std::string("relative/top"), std::string("/"), tree.path("top/.."), std::string()}) {
        SCOPED_TRACE(bad);
        RecordingFeedback fb;
        TreeDeleter d(fb, nullptr);
        EXPECT_EQ(d.deleteTree(bad), Outcome::Failed);
        ASSERT_EQ(fb.questions.size(), 1u);
        EXPECT_EQ(fb.questions[0].caption, "Error");
    }
    EXPECT_TRUE(exists(tree.path("top/a.txt")));
}

TEST_F(TreeDeleterTest, ADeepTreeKeepsFewDescriptorsOpen) {
    std::string relative = "top";
    for (int level = 0; level < 120; ++level) {
        relative += "/d";
        tree.file(relative + "/f" + std::to_string(level));
    }
    deleter.setOpenLevels(4);
    const int before = openDescriptors();
    ASSERT_GT(before, 0);
    int most = before;
    recorder.onRecord = [&](const std::string&) { most = std::max(most, openDescriptors()); };

    EXPECT_EQ(deleter.deleteTree(tree.path("top")), Outcome::Removed);
    EXPECT_EQ(deleter.filesDeleted(), 120u);
    EXPECT_EQ(deleter.directoriesDeleted(), 121u);
    EXPECT_FALSE(exists(tree.path("top")));
    // Four levels and the top's parent; a level being read holds one more.
    EXPECT_LE(most - before, 6);
    EXPECT_EQ(openDescriptors(), before) << "every descriptor is closed again";
}

TEST_F(TreeDeleterTest, ASubtreeMovedAwayMidwayIsNotFollowedBackOutOfTheTree) {
    tree.file("top/a/b/c/f.txt");
    tree.file("top/a/a-file.txt");
    tree.file("outside/keep.txt");
    deleter.setOpenLevels(1);
    // Once the deepest file is gone, someone moves the middle of the tree out.
    recorder.onRecord = [&](const std::string& path) {
        if (path == tree.path("top/a/b/c/f.txt")) {
            std::filesystem::rename(tree.path("top/a/b"), tree.path("outside/b"));
        }
    };

    EXPECT_EQ(deleter.deleteTree(tree.path("top")), Outcome::Failed);
    // What moved was part of the chosen tree and went on being emptied; the
    // walk stopped where the way back up no longer led into the tree.
    EXPECT_TRUE(exists(tree.path("outside/keep.txt")));
    EXPECT_TRUE(exists(tree.path("outside")));
    EXPECT_TRUE(exists(tree.path("top/a/a-file.txt")));
    EXPECT_TRUE(exists(tree.path("top/a")));
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].caption, "Error");
}

// Permissions only hold for an unprivileged user: these run as nobody.
class TreeDeleterPermissionsTest : public testing::Test {
protected:
    void SetUp() override { test::Unprivileged::openUp(tree.root()); }
    // Gives each of the entries (not what is inside them) to nobody.
    void giveAway(std::initializer_list<const char*> relatives) {
        for (const char* relative : relatives) test::Unprivileged::giveAway(tree.path(relative));
    }
    test::TempTree tree;
};

TEST_F(TreeDeleterPermissionsTest, AReadOnlyParentKeepsTheDirectoryAndReportsIt) {
    tree.file("locked/top/a.txt");
    giveAway({"locked", "locked/top", "locked/top/a.txt"});
    tree.chmod("locked", 0555);
    const std::string top = tree.path("locked/top");

    const int outcome = test::Unprivileged::run([&] {
        RecordingFeedback feedback;
        Recorder recorder;
        TreeDeleter deleter(feedback, &recorder);
        if (deleter.deleteTree(top) != Outcome::Failed) return 10;
        if (recorder.paths != std::vector<std::string>{top + "/a.txt"}) return 11;
        if (feedback.questions.size() != 1) return 12;
        if (feedback.questions[0].text != "Permission denied\n: " + asciiUpper(top)) return 13;
        if (feedback.questions[0].caption != "Error") return 14;
        return 0;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_TRUE(exists(top));
    EXPECT_FALSE(exists(top + "/a.txt"));
}

TEST_F(TreeDeleterPermissionsTest, ADirectoryThatCannotBeEnteredStopsTheTree) {
    tree.file("top/closed/secret.txt");
    tree.file("top/open.txt");
    giveAway({"top", "top/closed", "top/open.txt"});
    tree.chmod("top/closed", 0);
    const std::string top = tree.path("top");

    const int outcome = test::Unprivileged::run([&] {
        RecordingFeedback feedback;
        TreeDeleter deleter(feedback, nullptr);
        if (deleter.deleteTree(top) != Outcome::Failed) return 10;
        if (feedback.questions.size() != 1) return 11;
        if (feedback.questions[0].text != "Permission denied\n: " + asciiUpper(top + "/closed")) {
            return 12;
        }
        return 0;
    });
    EXPECT_EQ(outcome, 0);
    tree.chmod("top/closed", 0755);
    EXPECT_TRUE(exists(tree.path("top/closed/secret.txt")));
    EXPECT_TRUE(exists(tree.path("top/open.txt"))) << "the walk stopped before the files";
}

}  // namespace
}  // namespace dw
