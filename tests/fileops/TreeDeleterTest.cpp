/*
 * Exercises TreeDeleter, which removes a directory tree depth-first. It reports errors and
 * confirmation questions through an OperationFeedback and logs each removed path through a
 * PathRecorder. Tests script answers on the feedback, then check the Outcome, the exact questions,
 * the counters and the log's order: each directory appears with a trailing slash after everything
 * inside it, and its subtrees come before its own files. The recorder's onRecord hook runs as each
 * path is logged, so a test can change the tree midway and check that only what was listed and
 * confirmed goes. Mount tests run under PrivateMounts and permission tests run as an unprivileged
 * user; both report back an integer code, where 0 means every check held.
 */
#include "support/PathRecorder.h"
#include "fileops/TreeDeleter.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ports/RecordingFeedback.h"
#include "support/PrivateMounts.h"
#include "support/QuestionFeedback.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

namespace dw {
namespace {

using test::exists;

using Answer = OperationFeedback::Answer;
using Outcome = TreeDeleter::Outcome;

// The question asked for each file that needs confirmation. The caption carries that file's path.
const std::string kTreeWarning =
    "This file is a system, hidden, or read-only file.\n\nSelect:\n<OK> to delete the file and "
    "continue,\n<Cancel> to stop directory deletion.";

using Recorder = test::PathRecorder;

// Counts this process's open descriptors by listing /proc/self/fd. Descriptor names are numbers,
// so only . and .. start with a dot. Returns -1 when the listing cannot be opened.
int openDescriptors() {
    int n = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] != '.') ++n;
    }
    ::closedir(dir);
    // Minus one for the descriptor that opendir holds during the listing.
    return n - 1;  // the one opendir holds
}

class TreeDeleterTest : public testing::Test {
protected:
    // Members are built in declaration order, so deleter must stay declared after the feedback and
    // the recorder it is given.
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

    // Each directory is logged with a trailing slash right after its contents, and the Sub subtree
    // comes before own.txt. The temp root above Top is left in place.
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
    // The files are p1, p2, config, a.txt and b.txt. The directories are pack, objects, .git and
    // top.
    EXPECT_EQ(deleter.filesDeleted(), 5u);
    EXPECT_EQ(deleter.directoriesDeleted(), 4u);
    // Every directory is recorded after everything inside it, and a
    // directory's subtrees come before its own files.
    auto at = [this](const std::string& path) {
        // Returns a path's position in the log. A missing path fails here and yields the log's
        // size, so the comparisons that use it may fail too.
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
    // The four links (to-dir, to-file, to-parent and dangling) count as files. Only top and
    // top/sub count as directories, and data.txt behind to-dir keeps its 100 bytes.
    EXPECT_EQ(deleter.filesDeleted(), 4u) << "four links";
    EXPECT_EQ(deleter.directoriesDeleted(), 2u);
    EXPECT_NE(std::find(recorder.paths.begin(), recorder.paths.end(), top + "/to-dir"),
              recorder.paths.end());
}

TEST_F(TreeDeleterTest, TheTopItselfIsNeverFollowed) {
    tree.file("target/precious.txt");
    const std::string link = tree.symlink("link", tree.path("target"));

    // The top is a link to a directory. It fails as not a directory with one Stop error, and
    // neither the link nor its target is touched.
    EXPECT_EQ(deleter.deleteTree(link), Outcome::Failed);
    EXPECT_TRUE(exists(tree.path("target/precious.txt")));
    EXPECT_TRUE(exists(link));
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].text, "Not a directory\n: " + std::string(link));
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
    // A read-only file, a name starting with a dot and a FIFO each need confirmation. Each is
    // tried once with OK and once with Cancel.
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
            // A fresh feedback, recorder and deleter for each run, so questions, log and counters
            // start empty.
            RecordingFeedback fb;
            Recorder rec;
            TreeDeleter d(fb, &rec);
            const std::string relative = std::string("case/") + c.name;
            c.make(tree, relative);
            const std::string file = tree.path(relative);
            // One scripted answer for the one question expected.
            fb.scriptAnswers({answer});

            const Outcome outcome = d.deleteTree(tree.path("case"));
            ASSERT_EQ(fb.questions.size(), 1u);
            EXPECT_EQ(fb.questions[0].text, kTreeWarning);
            EXPECT_EQ(fb.questions[0].caption, std::string(file));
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
                // Cancel leaves case/ behind; removing it lets the next run build the same path
                // again.
                std::filesystem::remove_all(tree.path("case"));
            }
        }
    }
}

TEST_F(TreeDeleterTest, ConfirmingAReadOnlyFileLeavesItsOtherLinksAlone) {
    tree.file("top/shared.txt", 10);
    tree.chmod("top/shared.txt", 0444);
    const std::string other = tree.path("elsewhere.txt");
    // A second hard link shares the inode. Afterwards its link count is 1 and its mode is still
    // 0444, so confirming the read-only file must not change the shared inode's permissions.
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
    // The one answer is Cancel, and it goes to .secret. The d subtree is removed before c's own
    // files, so deep.txt and d are already gone when .secret is asked about.
    feedback.scriptAnswers({Answer::Cancel});

    EXPECT_EQ(deleter.deleteTree(tree.path("top")), Outcome::Stopped);
    EXPECT_EQ(recorder.paths, (std::vector<std::string>{tree.path("top/a/b/c/d/deep.txt"),
                                                        tree.path("top/a/b/c/d/")}));
    EXPECT_EQ(deleter.filesDeleted(), 1u);
    EXPECT_EQ(deleter.directoriesDeleted(), 1u);
    EXPECT_FALSE(exists(tree.path("top/a/b/c/d")));
    // Nothing after the refused file is reached: .secret, later.txt and first.txt all stay.
    for (const char* kept : {"top/a/b/c/.secret", "top/a/b/later.txt", "top/first.txt"}) {
        EXPECT_TRUE(exists(tree.path(kept))) << kept;
    }
    EXPECT_TRUE(feedback.stopRequested());
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].caption, std::string(tree.path("top/a/b/c/.secret")));
}

TEST_F(TreeDeleterTest, AFileThatAppearsMeanwhileIsReportedAndNothingElseIsTouched) {
    tree.file("top/sub/a.txt");
    tree.file("outside.txt");
    const std::string intruder = tree.path("top/new.txt");
    // Once top/sub is logged, a file that the listing did not include appears in top. The final
    // removal of top then finds it not empty.
    recorder.onRecord = [&](const std::string& path) {
        if (path == tree.path("top/sub/")) tree.file("top/new.txt");
    };

    EXPECT_EQ(deleter.deleteTree(tree.path("top")), Outcome::Failed);
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].text, "Directory not empty\n: " + std::string(tree.path("top")));
    EXPECT_EQ(feedback.questions[0].caption, "Error");
    EXPECT_TRUE(exists(intruder));
    EXPECT_TRUE(exists(tree.path("outside.txt")));
    // Only a.txt and sub were removed; the newcomer is neither deleted nor counted.
    EXPECT_EQ(deleter.filesDeleted(), 1u);
    EXPECT_EQ(deleter.directoriesDeleted(), 1u);
}

TEST_F(TreeDeleterTest, AFileThatVanishesMeanwhileIsNeitherAnErrorNorCounted) {
    tree.file("top/sub/a.txt");
    tree.file("top/b.txt");
    // b.txt is removed by someone else once sub is logged. Its missing entry is skipped with no
    // question and no count.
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
    // A missing path is Vanished and asks nothing, even when its parent is missing too.
    EXPECT_EQ(deleter.deleteTree(tree.path("never")), Outcome::Vanished);
    EXPECT_EQ(deleter.deleteTree(tree.path("never/deeper")), Outcome::Vanished);
    EXPECT_TRUE(feedback.questions.empty());
}

TEST_F(TreeDeleterTest, PathsThatNameNoListableDirectoryAreRefused) {
    tree.file("top/a.txt");
    // A relative path, the root, a path ending in .. and the empty string are each refused with
    // one Error. A null recorder is accepted.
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
    // Builds 120 nested d directories with one file each: 120 files, and 121 directories counting
    // top.
    for (int level = 0; level < 120; ++level) {
        relative += "/d";
        tree.file(relative + "/f" + std::to_string(level));
    }
    // At most four levels are held open, so deeper levels must be reached again rather than kept
    // open.
    deleter.setOpenLevels(4);
    const int before = openDescriptors();
    ASSERT_GT(before, 0);
    int most = before;
    // Samples the open descriptors each time a path is logged and keeps the highest count seen.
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
    // With one level open, the climb back up from c must reach c's parent again instead of using a
    // held descriptor. That is where the walk meets the rename below.
    deleter.setOpenLevels(1);
    // Once the deepest file is gone, someone moves the middle of the tree out.
    recorder.onRecord = [&](const std::string& path) {
        if (path == tree.path("top/a/b/c/f.txt")) {
            // Moves a/b, with c inside it, out of the tree after the walk has removed f.txt in c.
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

// Expected error for an entry that no longer matches what was listed.
std::string changedText(const std::string& path) {
    return path + " has changed since it was listed, so it was not deleted.";
}

// Expected error when the walk meets a mount point; top is the tree that was asked for.
std::string mountText(const std::string& mountPoint, const std::string& top) {
    return mountPoint + " is a mount point. Deletion does not go into another mount, so " + top +
           " was not deleted.";
}

// Between the survey (before the user is asked) and the removal, something
// takes the place of a part of the tree: it is not what was confirmed, so it
// stays, and the tree stops there with a message that says so.
TEST_F(TreeDeleterTest, WhatTheSurveyDidNotSeeIsNotRemoved) {
    struct Case {
        const char* what;
        const char* swapped;  // relative to the tree's root
        bool withLink;        // a link to the outside, or the outside itself moved in
    };
    const Case cases[] = {
        {"a subdirectory for a directory from outside", "top/sub", false},
        {"a subdirectory for a link", "top/sub", true},
        {"a file for a file from outside", "top/sub/f.txt", false},
        {"a file for a link", "top/sub/f.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempTree t;
        t.file("top/sub/f.txt", 1);
        t.file("top/own.txt", 1);
        // The outside mirrors the names, as a swap meant to do harm would.
        const bool directory = std::string(c.swapped) == "top/sub";
        const std::string outside =
            directory ? t.file("outside/sub/f.txt", 7) : t.file("outside/f.txt", 7);
        const std::string replacement = directory ? t.path("outside/sub") : outside;
        const std::string keep = t.path("keep");
        // A second name for the outside file. A link count of 2 afterwards shows it was never
        // unlinked through the swapped name.
        ASSERT_EQ(::link(outside.c_str(), keep.c_str()), 0);

        RecordingFeedback fb;
        Recorder rec;
        TreeDeleter d(fb, &rec);
        // An O_PATH descriptor of the tree's root is the parent for both phases. survey lists top
        // before anything is removed, and removeSurveyed must then refuse what the survey did not
        // see.
        const int parent = ::open(t.root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(parent, 0);
        ASSERT_TRUE(d.survey(parent, "top", t.path("top"), {}));
        // The original moves aside, and either a link to the outside or the outside itself takes
        // its name.
        std::filesystem::rename(t.path(c.swapped), t.path("moved-away"));
        if (c.withLink) {
            ASSERT_EQ(::symlink(replacement.c_str(), t.path(c.swapped).c_str()), 0);
        } else {
            std::filesystem::rename(replacement, t.path(c.swapped));
        }
        EXPECT_EQ(d.removeSurveyed(parent), Outcome::Failed);
        ::close(parent);

        struct stat st;
        ASSERT_EQ(::stat(keep.c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 2u) << "the outside file keeps its own name";
        EXPECT_EQ(st.st_size, 7);
        ASSERT_EQ(fb.questions.size(), 1u);
        EXPECT_EQ(fb.questions[0].text, changedText(t.path(c.swapped)));
        EXPECT_EQ(fb.questions[0].caption, "Error");
        // No logged path may contain the swapped name, so nothing at or under it was removed.
        for (const std::string& path : rec.paths) {
            EXPECT_EQ(path.find(c.swapped), std::string::npos) << path;
        }
        EXPECT_TRUE(exists(t.path("top")));
    }
}

// A file confirmed in a box may be swapped while the box is open: only the
// file the user was asked about may go.
TEST_F(TreeDeleterTest, AFileSwappedWhileItsQuestionIsOpenStays) {
    tree.file("top/.hidden", 1);
    const std::string outside = tree.file("outside/.hidden", 9);
    const std::string keep = tree.path("keep");
    ASSERT_EQ(::link(outside.c_str(), keep.c_str()), 0);
    test::QuestionFeedback fb;
    TreeDeleter d(fb, &recorder);
    // On the first question only, while it is still open, the confirmed .hidden moves aside and
    // the outside .hidden takes its name.
    fb.onAsk = [&](std::string_view) {
        if (fb.questions.empty()) {
            std::filesystem::rename(tree.path("top/.hidden"), tree.path("moved"));
            std::filesystem::rename(outside, tree.path("top/.hidden"));
        }
    };

    EXPECT_EQ(d.deleteTree(tree.path("top")), Outcome::Failed);
    // The second question is the change error. The outside file keeps both its names, and nothing
    // is logged.
    ASSERT_EQ(fb.questions.size(), 2u);
    EXPECT_EQ(fb.questions[0].text, kTreeWarning);
    EXPECT_EQ(fb.questions[1].text, changedText(tree.path("top/.hidden")));
    struct stat st;
    ASSERT_EQ(::stat(keep.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_TRUE(recorder.paths.empty());
}

// A level of the tree that is moved away while it is being emptied is not
// emptied under the name it no longer has: the log names only what was
// removed at the place it names.
TEST_F(TreeDeleterTest, ALevelMovedAwayMidwayIsNotEmptiedUnderItsOldName) {
    tree.file("top/sub/a.txt");
    tree.file("top/sub/b.txt");
    tree.file("outside/sub/a.txt");
    tree.file("outside/sub/b.txt");
    recorder.onRecord = [&](const std::string& path) {
        // Each logged path, less its trailing slash, must already be gone at the moment it is
        // logged.
        EXPECT_FALSE(exists(path.back() == '/' ? path.substr(0, path.size() - 1) : path)) << path;
        // After the first removal in sub, sub moves away and a link to outside/sub takes its name.
        if (recorder.paths.size() == 1) {
            std::filesystem::rename(tree.path("top/sub"), tree.path("moved"));
            tree.symlink("top/sub", tree.path("outside/sub"));
        }
    };

    EXPECT_EQ(deleter.deleteTree(tree.path("top")), Outcome::Failed);
    // Only the first file is logged, and both outside files survive, so the rest of sub was not
    // emptied through the link.
    EXPECT_EQ(recorder.paths.size(), 1u);
    EXPECT_TRUE(exists(tree.path("outside/sub/a.txt")));
    EXPECT_TRUE(exists(tree.path("outside/sub/b.txt")));
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].text, changedText(tree.path("top/sub")));
}

// Levels are reached from descriptors: a tree whose paths are longer than
// the kernel takes at once is removed whole, and so is one 3,000 levels deep.
TEST_F(TreeDeleterTest, TreesBeyondPathMaxAreRemovedWhole) {
    struct Case {
        std::size_t levels;
        std::size_t nameLength;
    };
    // Thousands of levels take seconds on a disk file system; in memory they
    // take milliseconds.
    std::unique_ptr<test::TempTree> inMemory;
    // /dev/shm is used only when it is writable. TMPDIR points there only while that TempTree is
    // constructed, then it is restored or unset.
    if (::access("/dev/shm", W_OK) == 0) {
        const char* saved = std::getenv("TMPDIR");
        const std::string restore = saved != nullptr ? saved : "";
        ::setenv("TMPDIR", "/dev/shm", 1);
        inMemory = std::make_unique<test::TempTree>();
        if (saved != nullptr) {
            ::setenv("TMPDIR", restore.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    for (const Case c : {Case{25, 200}, Case{3000, 1}}) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels");
        // Only the 3,000-level case goes to memory, and only when it can.
        test::TempTree& where = c.levels > 100 && inMemory ? *inMemory : tree;
        const std::string top = where.dir("deep");
        // The chain is built through descriptors with mkdirat and openat because the full path
        // exceeds PATH_MAX: 25 × 201 = 5,025 characters, and 3,000 × 2 = 6,000.
        int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string name(c.nameLength, 'n');
        std::string full = top;
        for (std::size_t level = 0; level < c.levels; ++level) {
            ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
            // f.txt is made in the current level before descending, so the deepest directory is
            // empty. That gives levels files and levels + 1 directories, counting deep.
            const int file = ::openat(fd, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(file, 0);
            ::close(file);
            // The next level is opened before the current one is closed, so the chain is never
            // lost.
            const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            ASSERT_GE(next, 0);
            fd = next;
            full += "/" + name;
        }
        ::close(fd);
        ASSERT_GT(full.size(), std::size_t{PATH_MAX});
        RecordingFeedback fb;
        Recorder rec;
        TreeDeleter d(fb, &rec);

        EXPECT_EQ(d.deleteTree(top), Outcome::Removed);
        // The streamed text is evaluated only when the expectation fails, that is, only when
        // questions has an entry to index.
        EXPECT_TRUE(fb.questions.empty()) << fb.questions[0].text;
        EXPECT_EQ(d.filesDeleted(), c.levels);
        EXPECT_EQ(d.directoriesDeleted(), c.levels + 1);
        EXPECT_FALSE(exists(top));
        ASSERT_FALSE(rec.paths.empty());
        EXPECT_EQ(rec.paths.front(), full + "/") << "the deepest level goes first";
        EXPECT_EQ(rec.paths.back(), top + "/");
    }
}

// A directory bound into the tree from elsewhere on the same file system,
// another file system mounted in it, or a tree that is itself a mount point:
// nothing is removed, neither in the tree nor behind the mount, and the user
// reads that a mount point is in the way.
TEST(TreeDeleterMounts, AMountInOrOnTheTreeStopsItBeforeAnythingIsRemoved) {
    struct Case {
        const char* what;
        const char* target;  // where the mount goes, relative to the tree
        bool otherFileSystem;
    };
    const Case cases[] = {
        {"a bind mount inside", "top/a/mnt", false},
        {"another file system inside", "top/a/mnt", true},
        {"a bind mount on the tree itself", "top", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempTree t;
        t.file("top/own.txt", 1);
        t.file("top/a/z.txt", 1);
        t.file("top/a/s1/f.txt", 1);
        t.file("top/a/s2/f.txt", 1);
        t.dir("top/a/mnt");
        t.file("source/canary.txt", 5);
        const std::string target = t.path(c.target);
        const std::string top = t.path("top");

        // Refused means a mount could not be set up. The codes 10 to 14 name the first check that
        // failed.
        const int status = test::PrivateMounts::run([&] {
            if (c.otherFileSystem) {
                if (::mount("none", target.c_str(), "tmpfs", 0, nullptr) != 0) {
                    return test::PrivateMounts::Refused;
                }
                t.file(std::string(c.target) + "/inner.txt", 3);
            } else if (!test::PrivateMounts::bind(t.path("source"), target)) {
                return test::PrivateMounts::Refused;
            }
            RecordingFeedback fb;
            Recorder rec;
            TreeDeleter d(fb, &rec);
            int code = 0;
            // In order, the checks expect Failed, an empty log, exactly one Error, text naming the
            // mount point and the tree, and the tmpfs file still in place.
            if (d.deleteTree(top) != Outcome::Failed) {
                code = 10;
            } else if (!rec.paths.empty()) {
                code = 11;
            } else if (fb.questions.size() != 1 || fb.questions[0].caption != "Error") {
                code = 12;
            } else if (fb.questions[0].text != mountText(target, top)) {
                code = 13;
            } else if (c.otherFileSystem && !exists(target + "/inner.txt")) {
                code = 14;
            }
            // Unmounts before returning, so the files checked below are the tree's own.
            test::PrivateMounts::unmount(target);
            return code;
        });
        // A refused mount skips the rest of the test, including any later cases.
        if (status == test::PrivateMounts::Refused) GTEST_SKIP() << "mounts are not allowed here";
        EXPECT_EQ(status, 0);
        // The bind source is unharmed and every file of the tree is still there, so the mount was
        // found before anything was removed.
        EXPECT_EQ(std::filesystem::file_size(t.path("source/canary.txt")), 5u);
        for (const char* kept :
             {"top/own.txt", "top/a/z.txt", "top/a/s1/f.txt", "top/a/s2/f.txt"}) {
            EXPECT_TRUE(exists(t.path(kept))) << kept;
        }
    }
}

// Permissions only hold for an unprivileged user: these run as nobody.
class TreeDeleterPermissionsTest : public testing::Test {
protected:
    // Opens the tree's root to the unprivileged user before each test.
    void SetUp() override { test::Unprivileged::openUp(tree.root()); }
    // Gives each of the entries (not what is inside them) to nobody.
    void giveAway(std::initializer_list<const char*> relatives) {
        for (const char* relative : relatives) test::Unprivileged::giveAway(tree.path(relative));
    }
    test::TempTree tree;
};

TEST_F(TreeDeleterPermissionsTest, AReadOnlyParentKeepsTheDirectoryAndReportsIt) {
    tree.file("locked/top/a.txt");
    // top and a.txt belong to nobody, but locked becomes read-only, so top can be emptied yet
    // cannot be removed from locked.
    giveAway({"locked", "locked/top", "locked/top/a.txt"});
    tree.chmod("locked", 0555);
    const std::string top = tree.path("locked/top");

    const int outcome = test::Unprivileged::run([&] {
        RecordingFeedback feedback;
        Recorder recorder;
        TreeDeleter deleter(feedback, &recorder);
        if (deleter.deleteTree(top) != Outcome::Failed) return 10;
        // Only a.txt is logged. Removing top then fails with Permission denied naming top.
        if (recorder.paths != std::vector<std::string>{top + "/a.txt"}) return 11;
        if (feedback.questions.size() != 1) return 12;
        if (feedback.questions[0].text != "Permission denied\n: " + std::string(top)) return 13;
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
    // With mode 0, closed cannot be listed, and the error names it.
    tree.chmod("top/closed", 0);
    const std::string top = tree.path("top");

    const int outcome = test::Unprivileged::run([&] {
        RecordingFeedback feedback;
        TreeDeleter deleter(feedback, nullptr);
        if (deleter.deleteTree(top) != Outcome::Failed) return 10;
        if (feedback.questions.size() != 1) return 11;
        if (feedback.questions[0].text != "Permission denied\n: " + std::string(top + "/closed")) {
            return 12;
        }
        return 0;
    });
    EXPECT_EQ(outcome, 0);
    // Restores access so the check below can reach secret.txt.
    tree.chmod("top/closed", 0755);
    EXPECT_TRUE(exists(tree.path("top/closed/secret.txt")));
    EXPECT_TRUE(exists(tree.path("top/open.txt"))) << "the walk stopped before the files";
}

}  // namespace
}  // namespace dw
