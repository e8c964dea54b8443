/*
 * Tests the list window's attribute commands end to end. Each test builds files through the
 * WindowRig, lists them by name, selects lines, runs an attribute command, then checks the list
 * entry, the file on disk and what the window reported through feedback. Read-only is read back
 * from the POSIX write bits, while hidden, system and archive come from the services'
 * getAttributes and are skipped where user extended attributes fail. The fixture logs every
 * repaint request so tests can check how the list was redrawn.
 */
#include "listwindow/AttributeCommands.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listwindow/FileListWindow.h"
#include "platform/DosAttributes.h"
#include "ports/CommandIds.h"
#include "support/ListLines.h"
#include "support/WindowRig.h"

namespace dw {
namespace {

using test::exists;
using Answer = OperationFeedback::Answer;
using Buttons = OperationFeedback::Buttons;
using Icon = OperationFeedback::Icon;
using Sound = OperationFeedback::Sound;

// Uses lstat so a symbolic link reports its own mode, not its target's; the 07777 mask drops the
// file-type bits and keeps permissions plus setuid, setgid and sticky.
mode_t modeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class AttributeCommandsTest : public testing::Test, protected test::WindowRig {
protected:
    AttributeCommandsTest() {
        window.setupWindow(8);
        // Replaces the repaint hook so each invalidation appends its erase flag, letting tests
        // check how the last repaint was asked for.
        window.view().invalidateList = [this](bool erase) { repaints.push_back(erase); };
    }

    // Commands act on listed lines, so every test fills the list before selecting anything.
    void listTree() {
        ASSERT_TRUE(window.command(cmd::ListByName));
        ASSERT_GT(list().count(), 0u);
    }
    ListBox& list() { return window.state().list; }
    // Returns a negative line when the path is not listed, which callers check before indexing.
    long lineOf(const std::string& relative) {
        return test::lineOfPath(list(), tree.path(relative));
    }
    // Looks the entry up again on each call, so tests see the list's state after a command rather
    // than a stale reference.
    FileEntry& entry(const std::string& relative) {
        const long line = lineOf(relative);
        EXPECT_GE(line, 0) << relative;
        return *list().entryAt(static_cast<std::size_t>(line));
    }
    // Adds to the selection without clearing earlier picks, so several calls build a multi-line
    // selection.
    void select(std::initializer_list<const char*> relatives) {
        for (const char* relative : relatives) {
            const long line = lineOf(relative);
            ASSERT_GE(line, 0) << relative;
            list().setSelected(static_cast<std::size_t>(line), true);
        }
    }
    // Reads the stored byte from disk through the services, independently of the list entry, so
    // list and disk can be compared.
    std::uint8_t onDisk(const std::string& relative) {
        std::uint8_t attributes = 0;
        EXPECT_EQ(services.getAttributes(tree.path(relative), attributes), 0) << relative;
        return attributes;
    }
    bool xattrs() { return test::userXattrsWork(tree.root()); }

    std::vector<bool> repaints;
};

TEST_F(AttributeCommandsTest, OneFileGainsAndLosesEachAttribute) {
    struct Case {
        std::uint16_t id;
        std::uint8_t bit;
        bool needsXattr;
    };
    const Case cases[] = {{cmd::AttrReadOnly, attr::ReadOnly, false},
                          {cmd::AttrHidden, attr::Hidden, true},
                          {cmd::AttrSystem, attr::System, true},
                          {cmd::AttrArchive, attr::Archive, true}};
    tree.file("a.txt", 10);
    // Group write is set here; after read-only is set and cleared the file ends at 0644, since
    // only the owner's write bit comes back.
    tree.chmod("a.txt", 0664);
    tree.file("b.txt", 10);
    listTree();
    select({"a.txt"});
    const bool haveXattrs = xattrs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Xattr-backed bits are skipped without support, but the read-only case still runs; the
        // skip is reported only at the end.
        if (c.needsXattr && !haveXattrs) continue;
        // With one line selected, checkState gives 0 when the bit is clear and 1 when it is set.
        EXPECT_EQ(attributecommands::checkState(window, c.bit), 0);
        EXPECT_FALSE(window.enabler(c.id).checked);
        ASSERT_TRUE(window.command(c.id));
        EXPECT_TRUE(feedback.questions.empty());
        EXPECT_EQ(entry("a.txt").attributes() & c.bit, c.bit);
        EXPECT_EQ(onDisk("a.txt") & c.bit, c.bit);
        EXPECT_EQ(attributecommands::checkState(window, c.bit), 1);
        EXPECT_TRUE(window.enabler(c.id).checked);
        // Only the selected file changes.
        EXPECT_EQ(onDisk("b.txt") & c.bit, 0);

        // The same command run again clears the bit, because the entry now has it.
        ASSERT_TRUE(window.command(c.id));
        EXPECT_EQ(entry("a.txt").attributes() & c.bit, 0);
        EXPECT_EQ(onDisk("a.txt") & c.bit, 0);
        EXPECT_FALSE(window.enabler(c.id).checked);
    }
    // Read-only went through the write bits: all of them off, then the owner's back.
    EXPECT_EQ(modeOf(tree.path("a.txt")), 0644u);
    ASSERT_FALSE(repaints.empty());
    EXPECT_FALSE(repaints.back()) << "the list is repainted without erasing";
    // Skipping last lets the read-only and repaint checks above count before the test is marked
    // skipped.
    if (!haveXattrs) GTEST_SKIP() << "no user extended attributes on " << tree.root();
}

TEST_F(AttributeCommandsTest, TheFirstSelectedLineDecidesTheDirection) {
    tree.file("a.txt");
    tree.file("b.txt");
    tree.file("c.txt");
    tree.chmod("a.txt", 0444);
    listTree();
    select({"a.txt", "b.txt", "c.txt"});
    // Several lines: never a plain mark, whatever the files have.
    EXPECT_EQ(attributecommands::checkState(window, attr::ReadOnly), 3);
    EXPECT_EQ(attributecommands::checkState(window, attr::Archive), 2);
    EXPECT_FALSE(window.enabler(cmd::AttrReadOnly).checked);

    // a.txt is first and read-only, so the command clears read-only on all three, even on b.txt
    // and c.txt, which were already writable.
    ASSERT_TRUE(window.command(cmd::AttrReadOnly));
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        EXPECT_EQ(entry(name).attributes() & attr::ReadOnly, 0) << name;
        EXPECT_NE(modeOf(tree.path(name)) & S_IWUSR, 0u) << name;
    }

    // Now the first is writable: the same command makes all three read-only.
    ASSERT_TRUE(window.command(cmd::AttrReadOnly));
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        EXPECT_EQ(entry(name).attributes() & attr::ReadOnly, attr::ReadOnly) << name;
        EXPECT_EQ(modeOf(tree.path(name)) & 0222, 0u) << name;
    }
    EXPECT_TRUE(feedback.questions.empty());
}

// Toggling read-only on a directory must leave its directory bit in the entry's attributes.
TEST_F(AttributeCommandsTest, ADirectoryKeepsItsDirectoryBit) {
    tree.dir("folder");
    tree.file("folder/inside.txt");
    listTree();
    ASSERT_GE(lineOf("folder"), 0);
    select({"folder"});
    ASSERT_TRUE(window.command(cmd::AttrReadOnly));
    EXPECT_EQ(entry("folder").attributes(), attr::Directory | attr::ReadOnly);
    EXPECT_EQ(modeOf(tree.path("folder")) & 0222, 0u);
    ASSERT_TRUE(window.command(cmd::AttrReadOnly));
    EXPECT_EQ(entry("folder").attributes(), attr::Directory);
    EXPECT_TRUE(entry("folder").isDirectory());
}

// The file is deleted after the scan, so the change fails on disk; with one file the message ends
// without "Continue?" and offers only Ok.
TEST_F(AttributeCommandsTest, AFileGoneSinceTheScanIsReportedAndKeepsItsEntry) {
    tree.file("gone.txt");
    listTree();
    select({"gone.txt"});
    const std::uint8_t before = entry("gone.txt").attributes();
    ASSERT_EQ(::unlink(tree.path("gone.txt").c_str()), 0);
    ASSERT_TRUE(window.command(cmd::AttrReadOnly));
    ASSERT_EQ(feedback.questions.size(), 1u);
    const auto& q = feedback.questions[0];
    EXPECT_EQ(q.text, "Cannot change file attribute in " + tree.path("gone.txt") +
                          ".\nNo such file or directory. ");
    EXPECT_EQ(q.caption, "Diskwarden");
    EXPECT_EQ(q.icon, Icon::Stop);
    EXPECT_EQ(q.buttons, Buttons::Ok);
    ASSERT_EQ(feedback.beeps.size(), 1u);
    EXPECT_EQ(feedback.beeps[0], Sound::Exclamation);
    // A failed change leaves the cached attributes as they were.
    EXPECT_EQ(entry("gone.txt").attributes(), before);
}

TEST_F(AttributeCommandsTest, WithSeveralFilesNoStopsAndYesGoesOn) {
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::No ? "No" : "Yes");
        // A fresh rig per answer gives each run its own tree, list and scripted feedback.
        test::WindowRig rig;
        rig.window.setupWindow(8);
        rig.tree.file("a.txt");
        rig.tree.file("b.txt");
        rig.tree.file("c.txt");
        ASSERT_TRUE(rig.window.command(cmd::ListByName));
        ListBox& l = rig.window.state().list;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            l.setSelected(static_cast<std::size_t>(test::lineOfPath(l, rig.tree.path(name))), true);
        }
        ASSERT_EQ(::unlink(rig.tree.path("a.txt").c_str()), 0);
        ASSERT_EQ(::unlink(rig.tree.path("b.txt").c_str()), 0);
        // Two answers are scripted for the two missing files; after No only one question is asked
        // and the loop stops before c.txt.
        rig.feedback.scriptAnswers({answer, answer});
        ASSERT_TRUE(rig.window.command(cmd::AttrReadOnly));
        ASSERT_FALSE(rig.feedback.questions.empty());
        EXPECT_EQ(rig.feedback.questions[0].text, "Cannot change file attribute in " +
                                                      rig.tree.path("a.txt") +
                                                      ".\nNo such file or directory. Continue?");
        EXPECT_EQ(rig.feedback.questions[0].buttons, Buttons::YesNo);
        const bool goesOn = answer == Answer::Yes;
        EXPECT_EQ(rig.feedback.questions.size(), goesOn ? 2u : 1u);
        // c.txt, the only file left, becomes read-only only when the user chose to go on.
        EXPECT_EQ(modeOf(rig.tree.path("c.txt")) & S_IWUSR, goesOn ? 0u : mode_t{S_IWUSR});
        const FileEntry* c =
            l.entryAt(static_cast<std::size_t>(test::lineOfPath(l, rig.tree.path("c.txt"))));
        EXPECT_EQ(c->attributes() & attr::ReadOnly, goesOn ? attr::ReadOnly : 0);
    }
}

// A leading dot makes the entry hidden, and clearing hidden is refused with a reason while the bit
// stays set.
TEST_F(AttributeCommandsTest, ADotNameCannotLoseHidden) {
    tree.file(".profile");
    listTree();
    select({".profile"});
    ASSERT_EQ(entry(".profile").attributes() & attr::Hidden, attr::Hidden);
    ASSERT_TRUE(window.command(cmd::AttrHidden));
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].text,
              "Cannot change file attribute in " + tree.path(".profile") +
                  ".\nThe name begins with a dot, which keeps the file hidden. ");
    EXPECT_EQ(entry(".profile").attributes() & attr::Hidden, attr::Hidden);
}

TEST_F(AttributeCommandsTest, ALinkIsChangedAsItselfNeverItsTarget) {
    tree.file("target.txt");
    tree.chmod("target.txt", 0644);
    tree.symlink("link", "target.txt");
    listTree();
    ASSERT_GE(lineOf("link"), 0);
    select({"link"});
    // Read-only on a link is refused with a message, and the target's mode stays 0644.
    ASSERT_TRUE(window.command(cmd::AttrReadOnly));
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_NE(feedback.questions[0].text.find("A symbolic link has no permissions of its own"),
              std::string::npos)
        << feedback.questions[0].text;
    EXPECT_EQ(modeOf(tree.path("target.txt")), 0644u);
    EXPECT_EQ(entry("link").attributes() & attr::ReadOnly, 0);

    // A stored bit on a link goes to the link or nowhere: the target stays bare.
    ASSERT_TRUE(window.command(cmd::AttrArchive));
    char buffer[64];
    EXPECT_LT(::getxattr(tree.path("target.txt").c_str(), "user.DOSATTRIB", buffer, sizeof buffer),
              0);
}

TEST_F(AttributeCommandsTest, EnabledWithoutSelectionButDoesNothing) {
    tree.file("a.txt");
    tree.chmod("a.txt", 0644);
    for (const std::uint16_t id :
         {cmd::AttrArchive, cmd::AttrReadOnly, cmd::AttrSystem, cmd::AttrHidden}) {
        // With an empty list the attribute commands are disabled.
        EXPECT_FALSE(window.enabler(id).enabled) << "an empty list";
    }
    listTree();
    for (const std::uint16_t id :
         {cmd::AttrArchive, cmd::AttrReadOnly, cmd::AttrSystem, cmd::AttrHidden}) {
        // Once the list has lines the commands are enabled even with nothing selected, but running
        // them changes no file.
        EXPECT_TRUE(window.enabler(id).enabled) << id;
        ASSERT_TRUE(window.command(id));
    }
    EXPECT_EQ(modeOf(tree.path("a.txt")), 0644u);
    EXPECT_EQ(onDisk("a.txt") & (attr::Hidden | attr::System | attr::Archive), 0);
    // Commands that are not attribute commands map to bit 0.
    EXPECT_EQ(attributecommands::bitOf(cmd::SelectAll), 0);

    select({"a.txt"});
    // A busy window disables the command, and running it anyway leaves the file untouched until
    // busy ends.
    feedback.enterBusy();
    EXPECT_FALSE(window.enabler(cmd::AttrReadOnly).enabled);
    ASSERT_TRUE(window.command(cmd::AttrReadOnly));
    EXPECT_EQ(modeOf(tree.path("a.txt")), 0644u) << "a busy window changes nothing";
    feedback.leaveBusy();
}

}  // namespace
}  // namespace dw
