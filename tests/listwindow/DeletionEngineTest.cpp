/*
 * Exercises the engine that deletes the selected lines of a file list one entry at a time through
 * a modeless dialog. Delete File opens the dialog on the first selected entry, and the dialog's
 * Delete, Delete All, Skip and Cancel commands then act only while the engine is Asking. Warning
 * and error boxes are answered from scripted feedback. Each Rig bundles a temporary tree, the
 * window, a fake dialog, the feedback and a recorder of every path removed, so tests can compare
 * the disk, the catalogue, the list lines and the recorded paths. Further tests cover paths
 * swapped under the engine, mounts, paths beyond PATH_MAX and a run without privileges.
 */
#include "support/PathRecorder.h"
#include "listwindow/DeletionEngine.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "text/TextFormat.h"
#include "listwindow/FileListWindow.h"
#include "ports/RecordingFeedback.h"
#include "listwindow/DeletionRig.h"
#include "support/ListLines.h"
#include "support/PrivateMounts.h"
#include "support/ScriptedDialogs.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"
#include "support/WindowRig.h"

namespace dw {
namespace {

using test::exists;

using Answer = OperationFeedback::Answer;
using Icon = OperationFeedback::Icon;
using Buttons = OperationFeedback::Buttons;
using State = DeletionEngine::State;
using test::FakeDialog;
using test::Recorder;
using test::Rig;

// kFileWarning is expected for a read-only file, a name starting with a dot and a FIFO alike, and
// kDirectoryWarning for any directory before its tree is removed.
const std::string kFileWarning =
    "This file is a hidden, system, or read-only file.\nDelete the directory?";
const std::string kDirectoryWarning =
    "This file is a directory.\n\nWARNING: All its subdirectories and files will also be "
    "deleted!\nDelete the directory?";

// Inheriting a Rig gives each test an empty tree, an installed engine and a closed dialog. Tests
// that need several fresh setups in a loop build their own Rig instead.
class DeletionEngineTest : public testing::Test, protected Rig {
protected:

    void listTree() {
        ASSERT_TRUE(window.command(cmd::ListByName));
        ASSERT_GT(list().count(), 0u);
    }
    ListBox& list() { return window.state().list; }
    // The line of the entry with this path relative to the tree, or -1.
    long lineOf(const std::string& relative) {
        // Matching is on the full path and is case-sensitive, so Readme.txt and README.TXT are
        // told apart.
        return test::lineOfPath(list(), tree.path(relative));
    }
    // Adds to the selection without clearing lines selected earlier.
    void select(std::initializer_list<const char*> relatives) {
        for (const char* relative : relatives) {
            const long line = lineOf(relative);
            ASSERT_GE(line, 0) << relative;
            list().setSelected(static_cast<std::size_t>(line), true);
        }
    }
    // An entry that has no line counts as not selected.
    bool selected(const char* relative) {
        const long line = lineOf(relative);
        return line >= 0 && list().isSelected(static_cast<std::size_t>(line));
    }
    // Walks the catalogue rather than the list, so an entry that left the list but stayed in the
    // catalogue is still found.
    bool inCatalogue(const std::string& relative) {
        const std::string full = tree.path(relative);
        auto walk = window.state().catalogue.walk(true);
        while (const FileEntry* entry = walk.next()) {
            if (entry->fullPath() == full) return true;
        }
        return false;
    }
    // What must hold after every run: each line and catalogue entry stands for
    // a file that exists, and every recorded path is gone from disk.
    void expectListMatchesDisk() {
        for (std::size_t i = 0; i < list().count(); ++i) {
            EXPECT_TRUE(exists(list().entryAt(i)->fullPath())) << list().entryAt(i)->fullPath();
            // A remaining line must still carry the Listed flag, not merely still point at an
            // existing file.
            EXPECT_TRUE(list().entryAt(i)->hasFlag(entryflag::Listed));
        }
        std::size_t entries = 0;
        auto walk = window.state().catalogue.walk(true);
        while (const FileEntry* entry = walk.next()) {
            EXPECT_TRUE(exists(entry->fullPath())) << entry->fullPath();
            ++entries;
        }
        // Comparing the walked entries with count() catches a stored count that drifted from the
        // real entries after removals.
        EXPECT_EQ(entries, window.state().catalogue.count());
        for (std::string path : recorder.paths) {
            // Directories are recorded with a trailing slash, as in "dir/sub/". The slash is
            // stripped before the existence check, except for a lone "/".
            if (path.size() > 1 && path.back() == '/') path.pop_back();
            EXPECT_FALSE(exists(path)) << path;
        }
        // The totals still add up over what is left.
        std::uint64_t listed = 0;
        for (std::size_t i = 0; i < list().count(); ++i) listed += list().entryAt(i)->size();
        // After removals, listedBytes must equal the sum of the sizes of the lines still shown.
        EXPECT_EQ(list().totals().listedBytes, listed);
    }
    std::string number(std::uint64_t value) {
        // Uses the window's national settings, so the expected counts carry the same thousands
        // separator as the status texts, for example 30000 in the long test.
        return formatNumber("%d", value, window.state().national);
    }
    // The totals text of a run, whatever the file system gained.
    void expectTotals(const std::string& text, std::uint64_t dirs, std::uint64_t files) {
        // With 2 dirs and 5 files the prefix is "2 dir(s) and 5 file(s) deleted,  ", with two
        // spaces before the byte figure; with 0 dirs the directory part is left out.
        const std::string prefix =
            dirs == 0 ? number(files) + " file(s) deleted,  "
                      : number(dirs) + " dir(s) and " + number(files) + " file(s) deleted,  ";
        ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
        // The bytes released depend on the file system, so they are matched only by a pattern of
        // digits and separators.
        EXPECT_TRUE(std::regex_match(text.substr(prefix.size()),
                                     std::regex("[0-9][0-9.,' ]* bytes released")))
            << text;
    }

};

TEST(DeletionEngineShortPath, CutsWholeLeadingComponents) {
    struct Case {
        std::string path;
        std::string shown;
    };
    const std::string of34 = "/tmp/abcdefgh/ijklmnopq/rstuvw.txt";
    ASSERT_EQ(of34.size(), 34u);
    // From these expectations: a path of up to 34 characters stays whole. A longer path loses
    // leading components, counting the empty one before the first slash, while the rest is 32 or
    // more. For the 46-character path the rest is 45, then 41, then 32, then 22, and the cutting
    // stops at 22.
    const Case cases[] = {
        {"/tmp/a.txt", "/tmp/a.txt"},
        {of34, of34},
        // 35 characters: the empty component before the first "/" is cut, and the
        // rest is still 32 or more.
        {"/tmp/abcdefgh/ijklmnopq/rstuvwx.txt", ".../abcdefgh/ijklmnopq/rstuvwx.txt"},
        // 46 characters: the leading "" and "tmp", "programs" and "utilities" go.
        {"/tmp/programs/utilities/archive/old/readme.txt", ".../archive/old/readme.txt"},
        // A name too long for any cut still loses its directories.
        {"/home/" + std::string(40, 'n'), ".../" + std::string(40, 'n')},
        // Characters are code points: 34 of them in 45 bytes is shown whole.
        {"/tmp/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9/abcdefghijklmnopq",
         "/tmp/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9/abcdefghijklmnopq"},
    };
    // The long-name case drops "" and "home" and keeps the 40-character name, because no component
    // is left to cut.
    for (const Case& c : cases) {
        EXPECT_EQ(DeletionEngine::shortDisplayPath(c.path), c.shown) << c.path;
    }
}

TEST_F(DeletionEngineTest, OneFileFromQuestionToTotals) {
    tree.file("other.txt", 10);
    const std::string file = tree.file("A.txt", 5000);
    listTree();
    select({"A.txt"});
    EXPECT_TRUE(window.enabler(cmd::DeleteFile).enabled);

    // Delete File only opens the dialog and names the entry; nothing is removed until the dialog's
    // Delete arrives. Meanwhile the feedback is busy and Delete File is disabled.
    ASSERT_TRUE(window.command(cmd::DeleteFile));
    EXPECT_EQ(engine.state(), State::Asking);
    EXPECT_TRUE(dialog.open);
    EXPECT_TRUE(feedback.isBusy());
    EXPECT_FALSE(window.enabler(cmd::DeleteFile).enabled) << "no second run while one is open";
    // The first caption is the generic one set when the dialog opens, and the last one counts the
    // selection, using the singular "file" for one entry.
    ASSERT_GE(dialog.captions.size(), 2u);
    EXPECT_EQ(dialog.captions[0], "Deleting files...");
    EXPECT_EQ(dialog.captions.back(), "Deleting 1 file...");
    EXPECT_EQ(dialog.questions.back(),
              "Delete " + std::string(DeletionEngine::shortDisplayPath(file)) + "?");
    // The caret moves to the line the dialog names.
    EXPECT_EQ(list().caret(), lineOf("A.txt"));
    const std::uint64_t totalBefore = list().totals().totalBytes;

    // Deleting the only candidate ends the run: the dialog closes, the busy count returns to zero
    // and the message pane shows the totals.
    ASSERT_TRUE(window.command(DeletionEngine::DeleteCommand));
    EXPECT_FALSE(exists(file));
    EXPECT_TRUE(exists(tree.path("other.txt")));
    EXPECT_EQ(recorder.paths, std::vector<std::string>{file});
    EXPECT_EQ(engine.state(), State::Idle);
    EXPECT_FALSE(dialog.open);
    EXPECT_FALSE(feedback.isBusy());
    EXPECT_EQ(feedback.busyCount(), 0);
    expectTotals(feedback.pane[OperationFeedback::MessagePane], 0, 1);
    EXPECT_EQ(lineOf("A.txt"), -1);
    EXPECT_FALSE(inCatalogue("A.txt"));
    // Only A.txt's 5000 bytes leave the total; other.txt keeps its line and its bytes.
    EXPECT_EQ(list().totals().totalBytes, totalBefore - 5000);
    EXPECT_TRUE(feedback.questions.empty()) << "a plain file needs no warning";
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, NamesThatDifferOnlyInCaseAreDifferentFiles) {
    const std::string mixed = tree.file("Readme.txt", 1);
    const std::string capitals = tree.file("README.TXT", 2);
    listTree();
    select({"Readme.txt"});

    window.command(cmd::DeleteFile);
    EXPECT_EQ(dialog.questions.back(),
              "Delete " + std::string(DeletionEngine::shortDisplayPath(mixed)) + "?");
    window.command(DeletionEngine::DeleteCommand);
    // Removal goes by the exact path, so README.TXT stays on disk and keeps its line.
    EXPECT_FALSE(exists(mixed));
    EXPECT_TRUE(exists(capitals));
    EXPECT_EQ(recorder.paths, std::vector<std::string>{mixed});
    EXPECT_GE(lineOf("README.TXT"), 0);
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, TheCaptionCountsDownAndEachDeleteNamesTheNext) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) tree.file(name, 1);
    listTree();
    select({"a.txt", "b.txt", "c.txt"});

    window.command(cmd::DeleteFile);
    // The caption counts the candidates left: 3, then 2 after one delete, then 1 in the singular.
    EXPECT_EQ(dialog.captions.back(), "Deleting 3 files...");
    window.command(DeletionEngine::DeleteCommand);
    EXPECT_EQ(dialog.captions.back(), "Deleting 2 files...");
    EXPECT_EQ(dialog.questions.back(),
              "Delete " + std::string(DeletionEngine::shortDisplayPath(tree.path("b.txt"))) + "?");
    EXPECT_EQ(engine.state(), State::Asking);
    // Totals are shown after every deletion, not only at the end, so after the first one the pane
    // reports one file.
    expectTotals(feedback.pane[OperationFeedback::MessagePane], 0, 1);
    window.command(DeletionEngine::DeleteCommand);
    EXPECT_EQ(dialog.captions.back(), "Deleting 1 file...");
    window.command(DeletionEngine::DeleteCommand);
    EXPECT_EQ(engine.state(), State::Idle);
    expectTotals(feedback.pane[OperationFeedback::MessagePane], 0, 3);
    EXPECT_TRUE(exists(tree.path("d.txt")));
    EXPECT_EQ(list().count(), 1u);
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, WarningBoxesAndWhatEachAnswerDoes) {
    struct Kind {
        const char* name;
        std::function<void(test::TempTree&)> make;
        const std::string& text;
        bool directory;
    };
    // Each kind pairs a setup with the warning it must raise: mode 0444, a leading dot, a FIFO, or
    // a directory holding a file.
    const Kind kinds[] = {
        {"read-only.txt",
         [](test::TempTree& t) {
             t.file("read-only.txt", 3);
             t.chmod("read-only.txt", 0444);
         },
         kFileWarning, false},
        {".hidden", [](test::TempTree& t) { t.file(".hidden", 3); }, kFileWarning, false},
        {"pipe", [](test::TempTree& t) { t.fifo("pipe"); }, kFileWarning, false},
        {"folder", [](test::TempTree& t) { t.file("folder/inside.txt", 3); }, kDirectoryWarning,
         true},
    };
    for (const Kind& kind : kinds) {
        for (const Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(static_cast<int>(answer)));
            // A fresh Rig for each of the 4 × 3 = 12 kind and answer pairs, so nothing carries
            // over between runs.
            Rig rig;
            test::TempTree& t = rig.tree;
            RecordingFeedback& fb = rig.feedback;
            FileListWindow& w = rig.window;
            FakeDialog& view = rig.dialog;
            Recorder& rec = rig.recorder;
            DeletionEngine& e = rig.engine;
            kind.make(t);
            // zz-next.txt is listed after every kind's name, so it is the second candidate and
            // shows what the engine does after the answer.
            t.file("zz-next.txt", 1);
            ASSERT_TRUE(w.command(cmd::ListByName));
            ListBox& l = w.state().list;
            auto line = [&](const std::string& relative) {
                return test::lineOfPath(l, t.path(relative));
            };
            l.setSelected(static_cast<std::size_t>(line(kind.name)), true);
            l.setSelected(static_cast<std::size_t>(line("zz-next.txt")), true);
            fb.scriptAnswers({answer});

            w.command(cmd::DeleteFile);
            w.command(DeletionEngine::DeleteCommand);
            ASSERT_EQ(fb.questions.size(), 1u);
            EXPECT_EQ(fb.questions[0].text, kind.text);
            // The box's caption is the full path, not the shortened one the dialog shows.
            EXPECT_EQ(fb.questions[0].caption, std::string(t.path(kind.name)));
            EXPECT_EQ(fb.questions[0].icon, Icon::Exclamation);
            EXPECT_EQ(fb.questions[0].buttons, Buttons::YesNoCancel);
            const std::string full = t.path(kind.name);
            const long at = line(kind.name);
            // Yes removes the entry and names zz-next.txt. No keeps the entry, deselects it and
            // moves on. Cancel keeps it selected, ends the run and raises the stop request.
            switch (answer) {
                case Answer::Yes:
                    EXPECT_FALSE(exists(full));
                    EXPECT_EQ(at, -1);
                    EXPECT_EQ(rec.paths.back(), kind.directory ? full + "/" : full);
                    EXPECT_EQ(e.state(), State::Asking);
                    EXPECT_EQ(view.questions.back(),
                              "Delete " +
                                  std::string(DeletionEngine::shortDisplayPath(t.path("zz-next.txt"))) +
                                  "?");
                    break;
                case Answer::No:
                    EXPECT_TRUE(exists(full));
                    ASSERT_GE(at, 0);
                    EXPECT_FALSE(l.isSelected(static_cast<std::size_t>(at)));
                    EXPECT_TRUE(rec.paths.empty());
                    EXPECT_EQ(e.state(), State::Asking) << "the next file is named";
                    EXPECT_EQ(view.captions.back(), "Deleting 1 file...");
                    break;
                default:
                    EXPECT_TRUE(exists(full));
                    ASSERT_GE(at, 0);
                    EXPECT_TRUE(l.isSelected(static_cast<std::size_t>(at)));
                    EXPECT_EQ(e.state(), State::Idle);
                    EXPECT_FALSE(view.open);
                    EXPECT_TRUE(fb.stopRequested());
                    break;
            }
            // In every case zz-next.txt survives, because no Delete was ever issued for it.
            EXPECT_TRUE(exists(t.path("zz-next.txt")));
        }
    }
}

TEST_F(DeletionEngineTest, YesToAReadOnlyFileChangesNoOtherNameOfIt) {
    const std::string file = tree.file("locked.txt", 8);
    tree.chmod("locked.txt", 0444);
    tree.dir("elsewhere");
    const std::string other = tree.path("elsewhere/alias.txt");
    // A hard link shares the inode and therefore its mode, so the alias still reading 0444 shows
    // that the mode was never changed while the named link was removed.
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    listTree();
    select({"locked.txt"});

    window.command(cmd::DeleteFile);
    window.command(DeletionEngine::DeleteCommand);
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_FALSE(exists(file));
    struct stat st;
    ASSERT_EQ(::lstat(other.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, AFileThatCannotBeRemovedAsksToContinue) {
    for (const Answer answer : {Answer::Ok, Answer::Cancel}) {
        SCOPED_TRACE(answer == Answer::Ok ? "OK" : "Cancel");
        Rig rig;
        test::TempTree& t = rig.tree;
        RecordingFeedback& fb = rig.feedback;
        FileListWindow& w = rig.window;
        FakeDialog& view = rig.dialog;
        DeletionEngine& e = rig.engine;
        t.file("a-stuck", 1);
        t.file("b-next.txt", 1);
        ASSERT_TRUE(w.command(cmd::ListByName));
        w.command(cmd::SelectAll);
        // Between the scan and the Delete the file became a directory, which
        // the removal of a file refuses.
        ::unlink(t.path("a-stuck").c_str());
        t.file("a-stuck/content");
        fb.scriptAnswers({answer});

        w.command(cmd::DeleteFile);
        w.command(DeletionEngine::DeleteCommand);
        ASSERT_EQ(fb.questions.size(), 1u);
        // The message text is the system's description of EISDIR, then the path and a Continue
        // question; the caption adds the errno number.
        EXPECT_EQ(fb.questions[0].text,
                  "Is a directory: " + std::string(t.path("a-stuck")) + ". Continue?");
        EXPECT_EQ(fb.questions[0].caption, "Diskwarden (" + std::to_string(EISDIR) + ")");
        EXPECT_EQ(fb.questions[0].icon, Icon::Stop);
        EXPECT_EQ(fb.questions[0].buttons, Buttons::OkCancel);
        ASSERT_EQ(fb.beeps.size(), 1u);
        EXPECT_EQ(fb.beeps[0], OperationFeedback::Sound::Exclamation);
        EXPECT_TRUE(exists(t.path("a-stuck/content")));
        const ListBox& l = w.state().list;
        ASSERT_GE(l.count(), 1u);
        EXPECT_EQ(l.entryAt(0)->name(), "a-stuck") << "the line stays";
        EXPECT_FALSE(l.isSelected(0)) << "deselected";
        // OK moves on to b-next.txt and leaves the stuck line deselected. Cancel ends the run
        // before b-next.txt and raises the stop request.
        if (answer == Answer::Ok) {
            EXPECT_EQ(e.state(), State::Asking);
            EXPECT_EQ(view.captions.back(), "Deleting 1 file...");
        } else {
            EXPECT_EQ(e.state(), State::Idle);
            EXPECT_FALSE(view.open);
            EXPECT_TRUE(fb.stopRequested());
            EXPECT_TRUE(exists(t.path("b-next.txt")));
        }
    }
}

TEST_F(DeletionEngineTest, ADirectoryGoesWithItsTreeAndItsListedEntries) {
    tree.file("dir/sub/s1.txt", 1);
    tree.file("dir/sub/s2.txt", 2);
    tree.file("dir/d1.txt", 3);
    tree.file("dir/d2.txt", 4);
    tree.file("dir/d3.txt", 5);
    tree.file("keep.txt", 6);
    listTree();
    ASSERT_GE(lineOf("dir/sub/s1.txt"), 0) << "listing by name shows the files inside too";
    select({"dir"});

    window.command(cmd::DeleteFile);
    // A directory's question adds "/ directory?" after the shortened path instead of a bare "?".
    EXPECT_EQ(
        dialog.questions.back(),
        "Delete " + std::string(DeletionEngine::shortDisplayPath(tree.path("dir"))) + "/ directory?");
    window.command(DeletionEngine::DeleteCommand);
    EXPECT_FALSE(exists(tree.path("dir")));
    // One selected line, but the totals count sub and dir as two directories and the five files
    // inside them.
    expectTotals(feedback.pane[OperationFeedback::MessagePane], 2, 5);
    ASSERT_EQ(recorder.paths.size(), 7u);
    // The subdirectory's files, the subdirectory, the directory's own files,
    // the directory.
    const std::set<std::string> subFiles(recorder.paths.begin(), recorder.paths.begin() + 2);
    EXPECT_EQ(subFiles,
              (std::set<std::string>{tree.path("dir/sub/s1.txt"), tree.path("dir/sub/s2.txt")}));
    EXPECT_EQ(recorder.paths[2], tree.path("dir/sub/"));
    const std::set<std::string> ownFiles(recorder.paths.begin() + 3, recorder.paths.begin() + 6);
    EXPECT_EQ(ownFiles, (std::set<std::string>{tree.path("dir/d1.txt"), tree.path("dir/d2.txt"),
                                               tree.path("dir/d3.txt")}));
    EXPECT_EQ(recorder.paths[6], tree.path("dir/"));
    // Only keep.txt is left in the list and the catalogue, so the total is its 6 bytes.
    EXPECT_EQ(list().count(), 1u);
    EXPECT_EQ(window.state().catalogue.count(), 1u);
    EXPECT_EQ(list().totals().totalBytes, 6u);
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, ALinkToADirectoryOutsideSurvivesWithEverythingInIt) {
    tree.file("outside/keep/data.txt", 50);
    tree.file("trash/old.txt", 1);
    // trash/door is a link inside the tree being deleted, and door-too is a selected link at the
    // top; both point outside that tree.
    tree.symlink("trash/door", tree.path("outside/keep"));
    tree.symlink("door-too", tree.path("outside"));
    listTree();
    select({"trash", "door-too"});

    window.command(cmd::DeleteFile);
    // Delete All goes through both candidates in one command.
    window.command(DeletionEngine::DeleteAllCommand);
    EXPECT_FALSE(exists(tree.path("trash")));
    EXPECT_FALSE(exists(tree.path("door-too")));
    // The file behind both links keeps its 50 bytes and its catalogue entry, so neither link was
    // followed.
    EXPECT_TRUE(exists(tree.path("outside/keep/data.txt")));
    EXPECT_EQ(std::filesystem::file_size(tree.path("outside/keep/data.txt")), 50u);
    EXPECT_TRUE(inCatalogue("outside/keep/data.txt"));
    EXPECT_EQ(feedback.questions.size(), 1u) << "only the directory is confirmed";
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, DeleteAllStopsAtCancelInAWarningInTheMiddle) {
    for (const char* name : {"a1.txt", "a2.txt", "b.txt", "c1.txt", "c2.txt"}) tree.file(name, 1);
    tree.chmod("b.txt", 0444);
    listTree();
    window.command(cmd::SelectAll);
    // The single scripted answer meets b.txt's read-only warning, after a1.txt and a2.txt are
    // already gone.
    feedback.scriptAnswers({Answer::Cancel});

    window.command(cmd::DeleteFile);
    window.command(DeletionEngine::DeleteAllCommand);
    EXPECT_FALSE(exists(tree.path("a1.txt")));
    EXPECT_FALSE(exists(tree.path("a2.txt")));
    for (const char* kept : {"b.txt", "c1.txt", "c2.txt"}) {
        EXPECT_TRUE(exists(tree.path(kept))) << kept;
        EXPECT_TRUE(selected(kept)) << kept << " stays selected";
    }
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].caption, std::string(tree.path("b.txt")));
    EXPECT_EQ(engine.state(), State::Idle);
    EXPECT_FALSE(dialog.open);
    EXPECT_EQ(feedback.busyCount(), 0);
    ASSERT_FALSE(feedback.cursors.empty());
    EXPECT_EQ(feedback.cursors.back(), OperationFeedback::Cursor::Arrow);
    // During Delete All the dialog's question changes, for each entry being removed, to "Deleting"
    // and the shortened path, with no question mark.
    EXPECT_NE(std::find(dialog.questions.begin(), dialog.questions.end(),
                        "Deleting " + std::string(DeletionEngine::shortDisplayPath(tree.path("a2.txt")))),
              dialog.questions.end())
        << "Delete All states what it deletes";
    // The last status text carries the totals of the two files removed before the Cancel.
    expectTotals(feedback.statusHistory.back(), 0, 2);
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, DeleteAllGoesOnAfterACancelInsideATree) {
    tree.file("dir/x/w/deep.txt", 1);
    tree.file("dir/x/.secret", 1);
    tree.file("dir/y.txt", 1);
    tree.file("z.txt", 1);
    listTree();
    select({"dir", "z.txt"});
    // Yes to the directory, Cancel at the hidden file deep inside it.
    feedback.scriptAnswers({Answer::Yes, Answer::Cancel});

    window.command(cmd::DeleteFile);
    window.command(DeletionEngine::DeleteAllCommand);
    // The tree is removed depth first: deep.txt and then w go. The Cancel at .secret stops the
    // work inside dir, so x and dir stay, yet Delete All still goes on to z.txt.
    EXPECT_EQ(recorder.paths,
              (std::vector<std::string>{tree.path("dir/x/w/deep.txt"), tree.path("dir/x/w/"),
                                        tree.path("z.txt")}));
    EXPECT_TRUE(exists(tree.path("dir/x/.secret")));
    EXPECT_TRUE(exists(tree.path("dir/y.txt")));
    ASSERT_GE(lineOf("dir"), 0);
    EXPECT_FALSE(selected("dir")) << "the directory stays, deselected";
    EXPECT_EQ(lineOf("dir/x/w/deep.txt"), -1) << "a listed file inside went with its file";
    EXPECT_EQ(lineOf("dir/x/w"), -1);
    EXPECT_FALSE(inCatalogue("dir/x/w/deep.txt"));
    EXPECT_GE(lineOf("dir/x/.secret"), 0);
    EXPECT_EQ(engine.state(), State::Idle);
    // One directory (w) and two files (deep.txt and z.txt) were removed.
    expectTotals(feedback.statusHistory.back(), 1, 2);
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, SkipOnTheLastCandidateLeavesTheListSummary) {
    tree.file("a.txt", 1);
    tree.file("b.txt", 1);
    listTree();
    select({"a.txt", "b.txt"});

    window.command(cmd::DeleteFile);
    // Skip deselects the named entry and moves on without touching the disk.
    window.command(DeletionEngine::SkipCommand);
    EXPECT_FALSE(selected("a.txt"));
    EXPECT_EQ(engine.state(), State::Asking);
    EXPECT_EQ(dialog.captions.back(), "Deleting 1 file...");
    window.command(DeletionEngine::SkipCommand);
    EXPECT_EQ(engine.state(), State::Idle);
    EXPECT_FALSE(dialog.open);
    // With nothing deleted, the pane shows the list summary again instead of any totals.
    EXPECT_EQ(feedback.pane[OperationFeedback::MessagePane], window.texts().listSummaryText());
    EXPECT_TRUE(exists(tree.path("a.txt")));
    EXPECT_TRUE(exists(tree.path("b.txt")));
    EXPECT_TRUE(recorder.paths.empty());
    EXPECT_EQ(list().selectedCount(), 0u);
}

TEST_F(DeletionEngineTest, CancelInTheDialogEndsTheRunAndRaisesTheStop) {
    tree.file("a.txt", 1);
    tree.file("b.txt", 1);
    listTree();
    select({"a.txt", "b.txt"});
    window.command(cmd::DeleteFile);
    window.command(DeletionEngine::DeleteCommand);
    // Cancel after one deletion ends the run, and b.txt keeps its selection.
    window.command(DeletionEngine::CancelCommand);
    EXPECT_EQ(engine.state(), State::Idle);
    EXPECT_FALSE(dialog.open);
    EXPECT_TRUE(feedback.stopRequested());
    EXPECT_TRUE(selected("b.txt"));
    expectTotals(feedback.pane[OperationFeedback::MessagePane], 0, 1);
    // The dialog's commands do nothing once the run is over.
    window.command(DeletionEngine::DeleteCommand);
    EXPECT_TRUE(exists(tree.path("b.txt")));
}

TEST_F(DeletionEngineTest, DeleteNeverActsOnALineTheDialogDidNotName) {
    tree.file("a.txt", 1);
    tree.file("b.txt", 1);
    listTree();
    select({"a.txt", "b.txt"});
    window.command(cmd::DeleteFile);
    const std::string namedB =
        "Delete " + std::string(DeletionEngine::shortDisplayPath(tree.path("b.txt"))) + "?";
    // This makes sure the dialog named a.txt first, not b.txt.
    ASSERT_NE(dialog.questions.back(), namedB);
    // The named line goes behind the engine's back, so that another file's
    // line takes its place.
    list().removeFromList(static_cast<std::size_t>(lineOf("a.txt")));

    // The first Delete finds the line it named gone. Rather than acting on b.txt, which now holds
    // that line, the engine names b.txt and stays Asking; only the second Delete removes it.
    window.command(DeletionEngine::DeleteCommand);
    EXPECT_TRUE(exists(tree.path("b.txt"))) << "b was never named";
    EXPECT_EQ(dialog.questions.back(), namedB);
    EXPECT_EQ(engine.state(), State::Asking);
    window.command(DeletionEngine::DeleteCommand);
    EXPECT_FALSE(exists(tree.path("b.txt")));
    // a.txt left the list only, so it is still on disk.
    EXPECT_TRUE(exists(tree.path("a.txt")));
}

TEST_F(DeletionEngineTest, AFileRemovedBySomeoneElseBeforeDeleteJustLeavesTheList) {
    const std::string file = tree.file("gone.txt", 100);
    tree.file("stays.txt", 1);
    listTree();
    select({"gone.txt"});
    window.command(cmd::DeleteFile);
    ASSERT_EQ(::unlink(file.c_str()), 0);

    // Nothing is left to remove: no error box is shown, nothing is recorded, zero files are
    // counted, and the stale line and catalogue entry go.
    window.command(DeletionEngine::DeleteCommand);
    EXPECT_TRUE(feedback.questions.empty());
    EXPECT_TRUE(recorder.paths.empty());
    EXPECT_EQ(engine.filesDeleted(), 0u);
    EXPECT_EQ(lineOf("gone.txt"), -1);
    EXPECT_FALSE(inCatalogue("gone.txt"));
    // The totals are still shown, with zero files.
    expectTotals(feedback.pane[OperationFeedback::MessagePane], 0, 0);
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, ADirectoryThatCannotBeRemovedKeepsItsLine) {
    tree.file("dir/sub/a.txt", 1);
    tree.file("dir/b.txt", 1);
    listTree();
    select({"dir"});
    // Someone writes into the directory while its tree goes.
    recorder.onRecord = [this](const std::string& path) {
        if (path == tree.path("dir/sub/")) tree.file("dir/new.txt");
    };

    window.command(cmd::DeleteFile);
    window.command(DeletionEngine::DeleteCommand);
    // The first box is the directory warning; the second reports the failure to remove dir.
    ASSERT_EQ(feedback.questions.size(), 2u);
    // This error has its own form: the system message, a line feed, a colon and the path, with the
    // caption "Error".
    EXPECT_EQ(feedback.questions[1].text, "Directory not empty\n: " + std::string(tree.path("dir")));
    EXPECT_EQ(feedback.questions[1].caption, "Error");
    EXPECT_TRUE(exists(tree.path("dir/new.txt")));
    ASSERT_GE(lineOf("dir"), 0);
    EXPECT_FALSE(selected("dir"));
    EXPECT_TRUE(inCatalogue("dir"));
    // The lines of files removed before the failure are gone, while dir keeps its line,
    // deselected, and its catalogue entry.
    EXPECT_EQ(lineOf("dir/sub/a.txt"), -1);
    EXPECT_EQ(lineOf("dir/b.txt"), -1);
    EXPECT_EQ(engine.state(), State::Idle);
    // One directory (sub) and two files were removed before dir failed.
    expectTotals(feedback.pane[OperationFeedback::MessagePane], 1, 2);
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, AButtonPressedDuringDeleteAllActsAtTheNextPump) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) tree.file(name, 1);
    listTree();
    window.command(cmd::SelectAll);
    int pumps = 0;
    // Skip at the first turn (b is about to go), Cancel at the second.
    feedback.onPump = [&] {
        ++pumps;
        if (pumps == 1) window.command(DeletionEngine::SkipCommand);
        if (pumps == 2) window.command(DeletionEngine::CancelCommand);
        // A second Delete All or Delete File meanwhile is inert.
        window.command(DeletionEngine::DeleteAllCommand);
        window.command(cmd::DeleteFile);
    };

    window.command(cmd::DeleteFile);
    window.command(DeletionEngine::DeleteAllCommand);
    // a goes before the first pump. Skip at the first pump keeps b and deselects it, c goes, and
    // Cancel at the second pump keeps d selected.
    EXPECT_FALSE(exists(tree.path("a.txt")));
    EXPECT_TRUE(exists(tree.path("b.txt")));
    EXPECT_FALSE(selected("b.txt"));
    EXPECT_FALSE(exists(tree.path("c.txt")));
    EXPECT_TRUE(exists(tree.path("d.txt")));
    EXPECT_TRUE(selected("d.txt"));
    EXPECT_EQ(engine.state(), State::Idle);
    EXPECT_EQ(feedback.busyCount(), 0);
    // The dialog opened only once, despite the Delete File calls made during the run.
    EXPECT_EQ(dialog.opens, 1);
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, ANewListOrADropEndsTheRunAndASearchIsRefused) {
    tree.file("a.txt", 1);
    tree.file("b.txt", 1);
    const std::string dropped = tree.file("drop/c.txt", 1);
    listTree();
    select({"a.txt", "b.txt"});
    window.command(cmd::DeleteFile);
    window.command(DeletionEngine::DeleteCommand);

    // While the dialog is open, ListByName shows no list dialog and leaves the run Asking.
    const std::size_t shownBefore = dialogs.listShown.size();
    window.command(cmd::ListByName);
    EXPECT_EQ(dialogs.listShown.size(), shownBefore)
        << "the window is busy while the dialog is open";
    EXPECT_EQ(engine.state(), State::Asking);

    // A drop, unlike a new list, ends the run, and the catalogue then holds only the dropped file.
    window.pipeline().addDroppedItems({dropped});
    EXPECT_EQ(engine.state(), State::Idle);
    EXPECT_FALSE(dialog.open);
    EXPECT_TRUE(exists(tree.path("b.txt")));
    EXPECT_EQ(window.state().catalogue.count(), 1u);
    bool totalsShown = false;
    // Later status texts may have replaced the totals, so the whole history is searched.
    for (const std::string& text : feedback.statusHistory) {
        if (text.find("1 file(s) deleted") != std::string::npos) totalsShown = true;
    }
    EXPECT_TRUE(totalsShown);
    expectListMatchesDisk();
}

TEST_F(DeletionEngineTest, NothingHappensWithoutASelectionOrWhenTheDialogCannotOpen) {
    tree.file("a.txt", 1);
    listTree();
    EXPECT_FALSE(window.enabler(cmd::DeleteFile).enabled);
    window.command(cmd::DeleteFile);
    EXPECT_EQ(engine.state(), State::Idle);
    EXPECT_EQ(dialog.opens, 0);

    select({"a.txt"});
    // When the dialog refuses to open, the run never starts: the window is not busy, and a stray
    // Delete removes nothing.
    dialog.refuse = true;
    window.command(cmd::DeleteFile);
    EXPECT_EQ(engine.state(), State::Idle);
    EXPECT_FALSE(feedback.isBusy());
    window.command(DeletionEngine::DeleteCommand);
    EXPECT_TRUE(exists(tree.path("a.txt")));
}

TEST_F(DeletionEngineTest, DeleteAllOverThirtyThousandLines) {
    constexpr int kFiles = 30000;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        // Zero-padded names keep name order equal to numeric order, and all of them are listed
        // before zz-keep.txt.
        std::snprintf(name, sizeof name, "f%05d.dat", i);
        tree.file(std::string("many/") + name, 1);
    }
    tree.file("many/zz-keep.txt", 1);
    // Only the many directory is listed, so the list holds exactly the 30001 files.
    dialogs.list.directory = tree.path("many");
    ASSERT_TRUE(window.command(cmd::ListByName));
    ASSERT_EQ(list().count(), static_cast<std::size_t>(kFiles + 1));
    window.command(cmd::SelectAll);
    list().setSelected(static_cast<std::size_t>(lineOf("many/zz-keep.txt")), false);

    window.command(cmd::DeleteFile);
    // number() gives the count with the same national separator the caption uses.
    EXPECT_EQ(dialog.captions.back(), "Deleting " + number(kFiles) + " files...");
    window.command(DeletionEngine::DeleteAllCommand);
    EXPECT_EQ(engine.state(), State::Idle);
    EXPECT_EQ(engine.filesDeleted(), static_cast<std::uint64_t>(kFiles));
    EXPECT_EQ(recorder.paths.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(list().count(), 1u);
    EXPECT_EQ(window.state().catalogue.count(), 1u);
    // Both the listed and the total bytes shrink to zz-keep.txt's single byte.
    EXPECT_EQ(list().totals().listedBytes, 1u);
    EXPECT_EQ(list().totals().totalBytes, 1u);
    EXPECT_EQ(list().selectedCount(), 0u);
    expectTotals(feedback.pane[OperationFeedback::MessagePane], 0, kFiles);
    std::size_t left = 0;
    // Counts what is left in the directory on disk, which must be zz-keep.txt alone.
    for (const auto& entry : std::filesystem::directory_iterator(tree.path("many"))) {
        (void)entry;
        ++left;
    }
    EXPECT_EQ(left, 1u);
    expectListMatchesDisk();
}

// Text of the box shown when an entry is no longer what was listed; it carries the full path.
std::string changedContinue(const std::string& path) {
    return path + " has changed since it was listed, so it was not deleted. Continue?";
}

// The line of an entry in a rig's list, by its path relative to the tree.
long lineIn(Rig& rig, const std::string& relative) {
    // Works like the fixture's lineOf, for a Rig built inside a test.
    const ListBox& list = rig.window.state().list;
    const std::string full = rig.tree.path(relative);
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (list.entryAt(i)->fullPath() == full) return static_cast<long>(i);
    }
    return -1;
}

// Lists the rig's tree and opens the dialog on the one entry given.
void nameInDialog(Rig& rig, const std::string& relative) {
    // Leaves the engine Asking, with the dialog naming the given entry, so a test can change the
    // disk before it sends Delete.
    ASSERT_TRUE(rig.window.command(cmd::ListByName));
    const long line = lineIn(rig, relative);
    ASSERT_GE(line, 0) << relative;
    rig.window.state().list.setSelected(static_cast<std::size_t>(line), true);
    rig.window.command(cmd::DeleteFile);
    ASSERT_EQ(rig.engine.state(), State::Asking);
}

// Links to keep: a file's link count says whether any of its names was removed.
std::uint64_t linksOf(const std::string& path) {
    // Gives 0 when the path cannot be examined. lstat counts the links of the name itself, never
    // those of a link's target.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_nlink : 0;
}

// Between the question and Delete, a directory above the named entry is moved
// away and a link to a place outside the tree, holding the same names, takes
// its place. Nothing behind the link and nothing moved away is removed;
// nothing is logged; the user reads that the entry changed.
TEST(DeletionEngineSwaps, ALinkInPlaceOfADirectoryAboveTheEntryIsNeverFollowed) {
    // The named entry is tried both as a file and as a directory under sub.
    for (const char* candidate : {"sub/a.txt", "sub/cache"}) {
        SCOPED_TRACE(candidate);
        Rig rig;
        test::TempTree elsewhere;
        rig.tree.file("sub/a.txt", 1);
        rig.tree.file("sub/cache/c.txt", 1);
        const std::string outsideFile = elsewhere.file("outside/a.txt", 7);
        const std::string outsideInner = elsewhere.file("outside/cache/c.txt", 7);
        nameInDialog(rig, candidate);
        // sub moves out of the tree whole, and a link named sub that points to outside, which
        // holds the same names, takes its place.
        std::filesystem::rename(rig.tree.path("sub"), elsewhere.path("moved"));
        rig.tree.symlink("sub", elsewhere.path("outside"));

        rig.window.command(DeletionEngine::DeleteCommand);
        // Both outside files keep their 7 bytes, so nothing behind the link was removed.
        EXPECT_EQ(std::filesystem::file_size(outsideFile), 7u);
        EXPECT_EQ(std::filesystem::file_size(outsideInner), 7u);
        EXPECT_TRUE(exists(elsewhere.path("moved/a.txt")));
        EXPECT_TRUE(exists(elsewhere.path("moved/cache/c.txt")));
        EXPECT_TRUE(rig.recorder.paths.empty());
        ASSERT_EQ(rig.feedback.questions.size(), 1u);
        EXPECT_EQ(rig.feedback.questions[0].text, changedContinue(rig.tree.path(candidate)));
        EXPECT_EQ(rig.feedback.questions[0].caption, "Diskwarden");
        EXPECT_EQ(rig.feedback.questions[0].buttons, Buttons::OkCancel);
        const long line = lineIn(rig, candidate);
        ASSERT_GE(line, 0) << "the line stays";
        EXPECT_FALSE(rig.window.state().list.isSelected(static_cast<std::size_t>(line)));
        EXPECT_EQ(rig.engine.state(), State::Idle);
    }
}

// A real object takes the named entry's place, or its directory's, between
// the question and the removal: what took the place is not removed.
TEST(DeletionEngineSwaps, AnObjectSwappedForAnotherRealOneIsNotRemoved) {
    struct Case {
        const char* what;
        const char* candidate;
        const char* swapped;       // the part of the path that is swapped
        bool atDirectoryQuestion;  // else before Delete
    };
    const Case cases[] = {
        {"a file for another file", "a.txt", "a.txt", false},
        {"a directory for another directory", "cache", "cache", false},
        {"a directory while its question is open", "cache", "cache", true},
        {"a file's directory for another directory", "sub/a.txt", "sub", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        test::TempTree elsewhere;
        for (const char* file : {"a.txt", "cache/c.txt", "sub/a.txt"}) rig.tree.file(file, 1);
        // The replacement holds the same names; a second name of each of its
        // files shows whether any was removed.
        elsewhere.dir("vault");
        int kept = 0;
        for (const char* file : {"a.txt", "cache/c.txt", "sub/a.txt"}) {
            const std::string made = elsewhere.file(std::string("other/") + file, 7);
            const std::string vault = elsewhere.path("vault/" + std::to_string(kept++));
            ASSERT_EQ(::link(made.c_str(), vault.c_str()), 0);
        }
        // Moves the tree's part out to moved and puts the same-named part from other/ in its
        // place, so the path stays the same while the object changes.
        auto swap = [&] {
            std::filesystem::rename(rig.tree.path(c.swapped), elsewhere.path("moved"));
            std::filesystem::rename(elsewhere.path(std::string("other/") + c.swapped),
                                    rig.tree.path(c.swapped));
        };
        nameInDialog(rig, c.candidate);
        // Here the swap runs inside the first warning box (questions is still empty then), so
        // cache changes after the engine has started on it but before its tree is removed.
        if (c.atDirectoryQuestion) {
            rig.feedback.onAsk = [&](std::string_view) {
                if (rig.feedback.questions.empty()) swap();
            };
        } else {
            swap();
        }

        rig.window.command(DeletionEngine::DeleteCommand);
        for (int i = 0; i < kept; ++i) {
            // All three vault names still have 2 links, so no replacement file lost a name.
            EXPECT_EQ(linksOf(elsewhere.path("vault/" + std::to_string(i))), 2u) << i;
        }
        EXPECT_TRUE(rig.recorder.paths.empty());
        ASSERT_FALSE(rig.feedback.questions.empty());
        EXPECT_EQ(rig.feedback.questions.back().text, changedContinue(rig.tree.path(c.candidate)));
        EXPECT_GE(lineIn(rig, c.candidate), 0);
    }
}

// Paths beyond PATH_MAX (here 25 levels of 200-byte names): a file that deep
// is deleted, and once the whole deep tree is deleted no line of it is left.
TEST_F(DeletionEngineTest, PathsLongerThanPathMaxAreDeletedAndLeaveTheList) {
    const std::string name(200, 'n');
    // Each level is made with mkdirat and openat relative to an open descriptor, because a path
    // this long could not be passed whole to mkdir or open. Each level also gets its own f.txt.
    int fd = ::open(tree.dir("deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string relative = "deep";
    for (int level = 0; level < 25; ++level) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        relative += "/" + name;
        const int file = ::openat(fd, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0);
        ::close(file);
    }
    ::close(fd);
    tree.file("keep.txt", 1);
    const std::string deepest = relative + "/f.txt";
    // The 25 levels alone take 25 × 201 = 5025 bytes, before the tree root is added.
    ASSERT_GT(tree.path(deepest).size(), std::size_t{PATH_MAX});
    listTree();
    ASSERT_GE(lineOf(deepest), 0) << "the scan lists the deep file";
    // Every line but keep.txt's belongs to the deep tree.
    const std::size_t deepLines = list().count() - 1;

    select({deepest.c_str()});
    window.command(cmd::DeleteFile);
    window.command(DeletionEngine::DeleteCommand);
    // gtest evaluates the streamed message only when the expectation fails, so questions[0] is
    // read only when a question exists.
    EXPECT_TRUE(feedback.questions.empty()) << feedback.questions[0].text;
    EXPECT_EQ(recorder.paths, std::vector<std::string>{tree.path(deepest)});
    EXPECT_EQ(lineOf(deepest), -1);
    EXPECT_EQ(list().count(), deepLines);

    select({"deep"});
    window.command(cmd::DeleteFile);
    window.command(DeletionEngine::DeleteCommand);
    ASSERT_EQ(feedback.questions.size(), 1u) << "the directory's warning only";
    EXPECT_FALSE(exists(tree.path("deep")));
    // 26 directories: deep itself and its 25 levels.
    EXPECT_EQ(engine.dirsDeleted(), 26u);
    EXPECT_EQ(list().count(), 1u) << "every line inside the deep tree left with it";
    EXPECT_EQ(window.state().catalogue.count(), 1u);
    expectListMatchesDisk();
}

// Another mount inside a listed directory: a bind mount of the same file
// system or a file system of its own. The directory is not deleted, nothing
// in it or behind the mount is removed, and the user reads why, before being
// asked anything.
TEST(DeletionEngineMounts, AMountInsideAListedDirectoryKeepsItWhole) {
    for (const bool otherFileSystem : {false, true}) {
        SCOPED_TRACE(otherFileSystem ? "another file system" : "a bind mount");
        test::TempTree elsewhere;
        const std::string canary = elsewhere.file("source/canary.txt", 5);
        // The body reports through its return value: 0 when every check holds, and a distinct code
        // for the first check that failed.
        const int status = test::PrivateMounts::run([&] {
            Rig rig;
            rig.tree.file("dir/own.txt", 1);
            rig.tree.file("dir/sub/f.txt", 1);
            const std::string target = rig.tree.dir("dir/mnt");
            const bool mounted = otherFileSystem
                                     ? ::mount("none", target.c_str(), "tmpfs", 0, nullptr) == 0
                                     : test::PrivateMounts::bind(elsewhere.path("source"), target);
            // When the mount cannot be made, the status is Refused and the test is skipped rather
            // than failed.
            if (!mounted) return test::PrivateMounts::Refused;
            if (otherFileSystem) rig.tree.file("dir/mnt/inner.txt", 3);
            int code = 0;
            if (!rig.window.command(cmd::ListByName)) code = 10;
            const long line = lineIn(rig, "dir");
            if (code == 0 && line < 0) code = 11;
            if (code == 0) {
                rig.window.state().list.setSelected(static_cast<std::size_t>(line), true);
                rig.window.command(cmd::DeleteFile);
                rig.window.command(DeletionEngine::DeleteCommand);
                const auto& questions = rig.feedback.questions;
                // The box names the mount point and the directory kept; it is the only box shown,
                // and the directory warning never comes.
                const std::string expected = target +
                                             " is a mount point. Deletion does not go into "
                                             "another mount, so " +
                                             rig.tree.path("dir") + " was not deleted.";
                if (questions.size() != 1) {
                    code = 12;
                } else if (questions[0].text != expected || questions[0].caption != "Error") {
                    code = 13;
                } else if (!rig.recorder.paths.empty()) {
                    code = 14;
                } else if (!exists(rig.tree.path("dir/own.txt")) ||
                           !exists(rig.tree.path("dir/sub/f.txt"))) {
                    code = 15;
                } else if (otherFileSystem && !exists(target + "/inner.txt")) {
                    code = 16;
                } else if (lineIn(rig, "dir") < 0) {
                    code = 17;
                }
            }
            // Before the tree is cleaned up, or the cleaning would go in.
            test::PrivateMounts::unmount(target);
            return code;
        });
        if (status == test::PrivateMounts::Refused) GTEST_SKIP() << "mounts are not allowed here";
        EXPECT_EQ(status, 0);
        // The source behind the bind mount keeps its canary's 5 bytes.
        EXPECT_EQ(std::filesystem::file_size(canary), 5u);
    }
}

// Runs the whole window as nobody, where permissions hold.
TEST(DeletionEnginePermissions, AReadOnlyFileInAReadOnlyDirectoryStaysAsItWas) {
    test::TempTree tree;
    // The root is opened up and the file and locked are handed over to the unprivileged user; mode
    // 0555 on locked then keeps its entries from being removed.
    test::Unprivileged::openUp(tree.root());
    const std::string file = tree.file("locked/ro.txt", 7);
    tree.chmod("locked/ro.txt", 0444);
    test::Unprivileged::giveAway(file);
    test::Unprivileged::giveAway(tree.path("locked"));
    tree.chmod("locked", 0555);

    // Returns 0 when every check holds, and a distinct code for the first check that failed, so
    // the outcome can be read back after the unprivileged run.
    const int outcome = test::Unprivileged::run([&] {
        FileServices services(tree.path("locked"));
        RecordingFeedback feedback;
        test::ScriptedDialogs dialogs;
        dialogs.list.directory = tree.path("locked");
        FileListWindow window(services, feedback, dialogs);
        FakeDialog dialog(feedback);
        DeletionEngine engine(window, dialog);
        engine.install();
        if (!window.command(cmd::ListByName) || window.state().list.count() != 1) return 10;
        window.state().list.setSelected(0, true);
        window.command(cmd::DeleteFile);
        window.command(DeletionEngine::DeleteCommand);
        if (feedback.questions.size() != 2) return 11;
        if (feedback.questions[0].text != kFileWarning) return 12;
        // The file warning comes first; then the removal fails with EACCES, because the directory
        // holding the file is read-only.
        if (feedback.questions[1].text != "Permission denied: " + std::string(file) + ". Continue?") {
            return 13;
        }
        if (feedback.questions[1].caption != "Diskwarden (" + std::to_string(EACCES) + ")") {
            return 14;
        }
        // The line stays but is deselected, the catalogue keeps its one entry and the run is over.
        if (window.state().list.count() != 1 || window.state().list.isSelected(0)) return 15;
        if (window.state().catalogue.count() != 1) return 16;
        if (engine.state() != State::Idle) return 17;
        return 0;
    });
    EXPECT_EQ(outcome, 0);
    struct stat st;
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u) << "the file was not made writable";
}

}  // namespace
}  // namespace dw
