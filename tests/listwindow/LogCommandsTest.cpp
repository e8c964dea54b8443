/*
 * Tests the Start/Stop Log command that installLogCommands hooks onto a file-list window, backed
 * by a DeletionLog rooted at the test tree. While logging is off, the command shows the scripted
 * Logging dialog and, on confirm, opens the chosen file. While logging is on, the command stops at
 * once and the entries end up in the file. Each test checks the command's enabled, checked and
 * text state, the Log status pane, the files on disk and any message box the feedback recorded; a
 * fixed date source keeps the header lines comparable byte for byte.
 */
#include "listwindow/LogCommands.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fileops/DeletionLog.h"
#include "ports/CommandIds.h"
#include "listwindow/FileListWindow.h"
#include "support/WindowRig.h"

namespace dw {
namespace {

using test::exists;
using test::readFile;

using Feedback = OperationFeedback;

// Enabled and unchecked, with the start text, while logging is off. StopState is the checked form
// shown while a log runs.
const CommandState StartState{true, false, "Start/View Lo&g...\tCtrl+L"};
const CommandState StopState{true, true, "Stop Lo&g\tCtrl+L"};

class LogCommandsTest : public testing::Test, protected test::WindowRig {
protected:
    // installLogCommands comes last, so it sees the window already set up and the log already
    // restored. The final test shows it reads the log's state when installed.
    LogCommandsTest() : log(tree.root()) {
        window.setupWindow(8);
        log.restore(DeletionLog::DefaultSetting);
        log.setDateSource([] { return CalendarDate{14, 3, 2026}; });
        installLogCommands(window, log, dialogs);
    }
    // How often the Logging dialog opened, and the name it showed last.
    std::size_t runs() const { return dialogs.loggingShown.size(); }
    std::string shownName() const { return dialogs.loggingShown.back().name; }

    DeletionLog log;
};

TEST_F(LogCommandsTest, StartThroughTheDialogAndStopAtOnce) {
    EXPECT_EQ(window.enabler(cmd::Logging), StartState);
    EXPECT_EQ(feedback.pane[Feedback::LogPane], "");

    dialogs.logging.name = "Mine.Log";
    ASSERT_TRUE(window.command(cmd::Logging));
    EXPECT_EQ(runs(), 1u);
    // The dialog proposes the log's current name (the default), not the name it returns.
    EXPECT_EQ(shownName(), "DISKWRDN.LOG");
    EXPECT_TRUE(log.isOpen());
    // A relative name resolves against the log's root folder.
    EXPECT_EQ(log.pathFor(), tree.path("Mine.Log"));
    EXPECT_EQ(window.enabler(cmd::Logging), StopState);
    EXPECT_EQ(feedback.pane[Feedback::LogPane], "Log");
    EXPECT_TRUE(feedback.questions.empty());

    log.recordDeleted("/gone/file.txt");
    // Stopping closes the log at once, without opening the dialog.
    ASSERT_TRUE(window.command(cmd::Logging));
    EXPECT_EQ(runs(), 1u);  // stopping asks nothing
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(window.enabler(cmd::Logging), StartState);
    EXPECT_EQ(feedback.pane[Feedback::LogPane], "");
    // Each run writes a blank line, a header with the date from the fixed source (month first,
    // two-digit year), then one path per line, all with CRLF endings.
    EXPECT_EQ(readFile(tree.path("Mine.Log")),
              "\r\nFiles deleted on 03/14/26\r\n/gone/file.txt\r\n");

    // The next start proposes the name in use.
    dialogs.logging.start = false;
    window.command(cmd::Logging);
    EXPECT_EQ(shownName(), "Mine.Log");
}

TEST_F(LogCommandsTest, CancelChangesNothing) {
    // On cancel, neither the default file nor the typed file is created, and the log keeps its
    // name.
    dialogs.logging.start = false;
    dialogs.logging.name = "other.log";
    window.command(cmd::Logging);
    EXPECT_EQ(runs(), 1u);
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(log.name(), "DISKWRDN.LOG");
    EXPECT_FALSE(exists(tree.path("DISKWRDN.LOG")));
    EXPECT_FALSE(exists(tree.path("other.log")));
    EXPECT_EQ(feedback.pane[Feedback::LogPane], "");
    EXPECT_EQ(window.enabler(cmd::Logging), StartState);
}

TEST_F(LogCommandsTest, AnEmptyFieldKeepsThePreviousNameAndTypedNamesAreTidied) {
    // An empty field reuses the previous name.
    dialogs.logging.name = "";
    window.command(cmd::Logging);
    EXPECT_TRUE(log.isOpen());
    EXPECT_EQ(log.name(), "DISKWRDN.LOG");
    // Stops logging so the next command starts a new run.
    window.command(cmd::Logging);

    // Surrounding spaces are trimmed before the file is opened.
    dialogs.logging.name = "  spaced.log ";
    window.command(cmd::Logging);
    EXPECT_TRUE(log.isOpen());
    EXPECT_TRUE(exists(tree.path("spaced.log")));
}

TEST_F(LogCommandsTest, OverwriteEmptiesTheLogAndAppendKeepsIt) {
    // Content already in the file. The default append mode keeps it ahead of the new run's header.
    std::ofstream(tree.path("DISKWRDN.LOG"), std::ios::binary) << "earlier\r\n";
    dialogs.logging.name = "DISKWRDN.LOG";
    window.command(cmd::Logging);
    log.recordDeleted("/a");
    window.command(cmd::Logging);
    EXPECT_EQ(readFile(tree.path("DISKWRDN.LOG")),
              "earlier\r\n\r\nFiles deleted on 03/14/26\r\n/a\r\n");

    // With overwrite set, the file is emptied when the next run starts.
    dialogs.logging.overwrite = true;
    window.command(cmd::Logging);
    log.recordDeleted("/b");
    window.command(cmd::Logging);
    EXPECT_EQ(readFile(tree.path("DISKWRDN.LOG")), "\r\nFiles deleted on 03/14/26\r\n/b\r\n");
}

TEST_F(LogCommandsTest, BusyWindowDisablesAndIgnoresTheCommand) {
    feedback.enterBusy();
    // Busy greys the command but keeps its unchecked state and start text, and choosing it does
    // nothing.
    EXPECT_EQ(window.enabler(cmd::Logging), (CommandState{false, false, StartState.text}));
    window.command(cmd::Logging);
    EXPECT_EQ(runs(), 0u);
    feedback.leaveBusy();

    window.command(cmd::Logging);
    ASSERT_TRUE(log.isOpen());
    // The deletion dialog open: logging cannot be switched in the middle of a run.
    feedback.setDeletionDialogOpen(true);
    EXPECT_EQ(window.enabler(cmd::Logging), (CommandState{false, true, StopState.text}));
    window.command(cmd::Logging);
    EXPECT_TRUE(log.isOpen());
    feedback.setDeletionDialogOpen(false);
}

TEST_F(LogCommandsTest, ALogThatCannotBeOpenedIsReportedAndStaysOff) {
    // The folder does not exist, so opening the log fails.
    dialogs.logging.name = "no/such/dir/x.log";
    window.command(cmd::Logging);
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(feedback.pane[Feedback::LogPane], "");
    EXPECT_EQ(window.enabler(cmd::Logging), StartState);
    ASSERT_EQ(feedback.questions.size(), 1u);
    const RecordingFeedback::Question& q = feedback.questions[0];
    // The message gives the full path, then the C library's text for the error.
    EXPECT_EQ(q.text, "Cannot open " + tree.path("no/such/dir/x.log") +
                          " file for logging:\nNo such file or directory");
    // The text gives the C library's words; a number would tell the user nothing.
    EXPECT_EQ(q.caption, "Diskwarden");
    EXPECT_EQ(q.icon, Feedback::Icon::Stop);
    EXPECT_EQ(q.buttons, Feedback::Buttons::Ok);
    // A single stop sound accompanies the message box.
    EXPECT_EQ(feedback.beeps, std::vector<Feedback::Sound>{Feedback::Sound::Stop});
}

TEST_F(LogCommandsTest, TheDialogAsksWhetherATypedLogExists) {
    tree.file("old.log");
    std::vector<bool> answers;
    dialogs.logging.start = false;
    // Runs while the dialog is open, to probe the helpers the dialog is given.
    dialogs.logging.inside = [&](LoggingDialogData& data) {
        answers.push_back(data.logExists("old.log"));
        answers.push_back(data.logExists("new.log"));
        // An empty name stands for the log's own name, which exists only once the file is created
        // just below.
        answers.push_back(data.logExists(""));  // the log's own name, not there yet
        tree.file("DISKWRDN.LOG");
        answers.push_back(data.logExists(""));
    };
    window.command(cmd::Logging);
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false, true}));
}

TEST_F(LogCommandsTest, ViewShowsTheTypedLogOrSaysWhyItCannot) {
    std::vector<std::string> viewed;
    // Records each path it is asked to show and returns 0 when the file exists, else ENOENT; the
    // command turns that error into a message.
    log.setViewer([&](const std::string& path) {
        viewed.push_back(path);
        return exists(path) ? 0 : ENOENT;
    });
    tree.file("old.log");
    dialogs.logging.start = false;
    dialogs.logging.inside = [&](LoggingDialogData& data) {
        // The leading space is trimmed and the name resolved against the root before the viewer
        // sees it.
        data.viewLog(" old.log");
        data.viewLog("gone.log");
    };
    window.command(cmd::Logging);
    EXPECT_EQ(viewed, (std::vector<std::string>{tree.path("old.log"), tree.path("gone.log")}));
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].text,
              "Cannot open " + tree.path("gone.log") + " file.\nNo such file or directory");
    EXPECT_EQ(feedback.questions[0].caption, "Diskwarden");
    EXPECT_EQ(feedback.questions[0].icon, Feedback::Icon::Stop);
    EXPECT_FALSE(feedback.beeps.empty());
}

TEST_F(LogCommandsTest, WriteFailuresReachTheUserOncePerRun) {
    // On Linux, /dev/full opens but every write to it fails with ENOSPC.
    dialogs.logging.name = "/dev/full";
    window.command(cmd::Logging);
    ASSERT_TRUE(log.isOpen());
    log.recordDeleted("/x/one");
    // Two failing writes raise one message box, because the failure is reported once per run.
    log.recordDeleted("/x/two");
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].text,
              "Cannot write to the log file /dev/full:\nNo space left on device\n\nDeletions go "
              "on. The entries that could not be written are kept and written as soon as the file "
              "accepts them again; entries still waiting when logging stops are lost.");
    EXPECT_EQ(feedback.questions[0].caption, "Diskwarden");
    EXPECT_EQ(feedback.questions[0].icon, Feedback::Icon::Exclamation);
    // Logging stays on: the next entries still try.
    EXPECT_EQ(feedback.pane[Feedback::LogPane], "Log");
}

// Runs without the fixture, so the log can be restored to a running state before the commands are
// installed.
TEST(LogCommandsStartUp, ARestoredLogShowsThePane) {
    test::WindowRig rig;
    rig.window.setupWindow(8);
    DeletionLog log(rig.tree.root());
    ASSERT_TRUE(log.restore("DISKWRDN.LOG 1"));
    // Installing reads the log's state, so the pane and the checked command follow at once.
    installLogCommands(rig.window, log, rig.dialogs);
    EXPECT_EQ(rig.feedback.pane[Feedback::LogPane], "Log");
    EXPECT_EQ(rig.window.enabler(cmd::Logging), StopState);
    EXPECT_TRUE(exists(rig.tree.path("DISKWRDN.LOG")));
}

}  // namespace
}  // namespace dw
