/*
 * Checks that the statistics command, once installed on a file list window, fills the dialog with
 * counts and byte totals and with figures for the disk holding the current directory. A command
 * sent to the window reaches the installed handler. The handler hands its data to the dialogs
 * object, and this test's dialogs object records that data. The command stays enabled on an empty
 * list but is refused while the feedback is busy.
 */
#include "listwindow/StatisticsCommand.h"

#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include <vector>

#include "listwindow/FileListWindow.h"
#include "ports/CommandIds.h"
#include "ports/RecordingFeedback.h"
#include "support/ScriptedDialogs.h"
#include "support/TempTree.h"
#include "text/TextFormat.h"

namespace dw {
namespace {

// Keeps the data of each dialog instead of showing it, one entry per run, so the test can read
// what the command computed.
struct StatisticsDialogs : test::ScriptedDialogs {
    void runStatisticsDialog(const StatisticsDialogData& data) override { shown.push_back(data); }
    std::vector<StatisticsDialogData> shown;
};

TEST(StatisticsCommandTest, ShowsTheDiskOfTheCurrentDirectoryAndTheWindowsTotals) {
    test::TempTree tree;
    for (int i = 0; i < 6; ++i) tree.file("f" + std::to_string(i) + ".txt", 2048);
    FileServices services(tree.root());
    RecordingFeedback feedback;
    StatisticsDialogs dialogs;
    dialogs.list.directory = tree.root();
    FileListWindow window(services, feedback, dialogs);
    window.setupWindow(8);
    statisticscommand::install(window, dialogs);

    // The command is enabled before any listing has been made.
    EXPECT_TRUE(window.enabler(cmd::Statistics).enabled) << "also with an empty list";
    ASSERT_TRUE(window.command(cmd::Statistics));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // A run before any listing reports zero files in all.
    EXPECT_EQ(dialogs.shown[0].allCount, "0");

    ASSERT_TRUE(window.command(cmd::ListByName));
    ASSERT_EQ(window.state().list.count(), 6u);
    window.state().list.setSelected(0, true);
    window.state().list.setSelected(1, true);
    // Hiding two of the six leaves four listed, while the totals for all files still count six.
    ASSERT_TRUE(window.command(cmd::HideSelected));
    ASSERT_TRUE(window.command(cmd::Statistics));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    const StatisticsDialogData& data = dialogs.shown[1];
    EXPECT_EQ(data.listedCount, "4");
    EXPECT_EQ(data.allCount, "6");
    // Four listed files of 2048 bytes make 8192 bytes, shown as "8 kB". All six make 12288 bytes,
    // shown as "12 kB".
    EXPECT_EQ(data.listedBytes, "8 kB");
    EXPECT_EQ(data.allBytes, "12 kB");
    EXPECT_EQ(data.currentDirectory, "Current dir: " + tree.root() + "/");

    struct statvfs vfs;
    ASSERT_EQ(::statvfs(tree.root().c_str(), &vfs), 0);
    // The drive figures are checked against statvfs of the same directory. drive[0] is total
    // blocks times fragment size, and drive[4] is the fragment size alone. Both are formatted with
    // the window's national settings.
    const std::uint64_t unit = vfs.f_frsize;
    EXPECT_EQ(data.drive[0].value,
              formatNumber("%lu", std::uint64_t{vfs.f_blocks} * unit, window.state().national) +
                  " bytes");
    EXPECT_EQ(data.drive[4].value, formatNumber("%lu", unit, window.state().national) + " bytes");
    EXPECT_EQ(data.caption.rfind("Drive /", 0), 0u) << data.caption;

    // While feedback is busy the enabler reports the command disabled, and sending it anyway shows
    // no dialog, so the count stays at two.
    feedback.enterBusy();
    EXPECT_FALSE(window.enabler(cmd::Statistics).enabled);
    window.command(cmd::Statistics);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    feedback.leaveBusy();
}

}  // namespace
}  // namespace dw
