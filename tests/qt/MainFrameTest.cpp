/*
 * Tests the assembled MainFrame by triggering its QActions the way the menu does. ScriptedDialogs
 * answers every dialog those commands open, instead of showing it, and records what was asked. The
 * fixture fills a temporary tree and points the list dialog at it. A SteppingClock can be attached
 * to the frame's feedback, so a running scan turns the event loop. The tests call updateActions
 * before reading an action's state, since that is when the enablers set it. They cover the tool
 * bar, the command table's shortcuts and check marks, greying while busy, the logging toggle, the
 * message pane's hints and refusing to close while busy.
 */
#include "qt/MainFrame.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QStatusTipEvent>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <QToolBar>
#include <QToolButton>

#include "listwindow/MenuTable.h"
#include "ports/CommandIds.h"
#include "qt/WaitDialog.h"
#include "support/ScriptedDialogs.h"
#include "support/SteppingClock.h"
#include "support/TempTree.h"

namespace dw {
namespace {

// The whole main window, its commands run from their actions as the menu runs
// them; the dialogs they open are answered by a script instead of shown.
class MainFrameTest : public testing::Test {
protected:
    MainFrameTest() {
        // Thirty 10-byte files, so the listing totals 300 bytes; i % 3 spreads them over d0, d1
        // and d2, ten each (f0, f3, f6 ... land in d0).
        for (int i = 0; i < 30; ++i) {
            tree.file("d" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".txt", 10);
        }
        dialogs.list.directory = tree.root();
        // From here on the frame's dialog host asks the script; frame is declared last, so it is
        // destroyed before the dialogs it points to.
        frame.dialogs().answerWith(&dialogs);
    }
    // File > List Files by Name, answered with the tree and "*.*".
    void listByName() {
        // Enabled states are refreshed first, since triggering a disabled QAction does nothing.
        frame.updateActions();
        frame.action(cmd::ListByName)->trigger();
    }
    // Counts the entries in the list window's current list.
    std::size_t listed() { return frame.listWindow().state().list.count(); }

    test::TempTree tree;
    test::ScriptedDialogs dialogs;
    test::SteppingClock clock;
    MainFrame frame;
};

TEST_F(MainFrameTest, MenusButtonsAndPanesFollowTheListWindow) {
    ASSERT_NE(frame.action(cmd::DeleteFile), nullptr);
    EXPECT_EQ(frame.action(cmd::DeleteFile)->statusTip(), "Delete selected files");
    EXPECT_EQ(frame.action(cmd::FindAndSelect)->shortcut(), QKeySequence("F3"));
    // The ten tool-bar buttons, each with its own picture and the hint as tip.
    int buttons = 0;
    // Only entries carrying data count as command buttons; that data is the command id printed
    // when a check fails.
    for (QAction* a : frame.toolBar()->actions()) {
        if (a->data().isValid()) {
            ++buttons;
            EXPECT_FALSE(a->icon().isNull()) << a->data().toInt();
            EXPECT_FALSE(a->toolTip().isEmpty()) << a->data().toInt();
        }
    }
    EXPECT_EQ(buttons, 10);
    frame.updateActions();
    EXPECT_FALSE(frame.action(cmd::SelectAll)->isEnabled()) << "nothing listed yet";
    EXPECT_TRUE(frame.action(cmd::ShowPath)->isChecked());

    listByName();
    ASSERT_EQ(dialogs.listShown.size(), 1u);
    EXPECT_EQ(dialogs.listShown[0].title, "List Files by Name");
    // ASSERT, not EXPECT, because every pane text and enable check below depends on the list
    // having been filled.
    ASSERT_EQ(listed(), 33u);
    frame.updateActions();
    EXPECT_TRUE(frame.action(cmd::SelectAll)->isEnabled());
    EXPECT_TRUE(frame.action(cmd::HideUnselected)->isEnabled());
    // With nothing selected there is nothing to hide.
    EXPECT_FALSE(frame.action(cmd::HideSelected)->isEnabled());
    EXPECT_EQ(frame.statusPane(0)->text(),
              "33 file(s) listed  (300 bytes),  0 selected  (0 allocated)");
    EXPECT_EQ(frame.statusPane(3)->text(), "Sorted by Name");

    // Once everything is selected, Select All reads Deselect All and keeps its shortcut after the
    // tab.
    frame.action(cmd::SelectAll)->trigger();
    EXPECT_EQ(frame.action(cmd::SelectAll)->text(), "Deselect &All\tCtrl+A");
    EXPECT_TRUE(frame.action(cmd::HideSelected)->isEnabled());
    // Show Path is a checkable option, on by default; triggering it flips the check.
    frame.action(cmd::ShowPath)->trigger();
    EXPECT_FALSE(frame.action(cmd::ShowPath)->isChecked());
}

TEST_F(MainFrameTest, ShortcutsChecksAndKeyTextsComeFromTheCommandTable) {
    // Walks every row of the command table; a row may lack an action only if it names no key.
    for (const CommandFacts& row : MenuTable::commands()) {
        SCOPED_TRACE(row.id);
        QAction* a = frame.action(row.id);
        if (!row.key.empty()) {
            ASSERT_NE(a, nullptr);
            // Keys are stored as portable text and decoded from UTF-8 with an explicit length.
            EXPECT_EQ(a->shortcut(),
                      QKeySequence(QString::fromUtf8(row.key.data(), qsizetype(row.key.size())),
                                   QKeySequence::PortableText));
        } else if (a != nullptr) {
            EXPECT_TRUE(a->shortcut().isEmpty());
        }
        if (a != nullptr) {
            // An action is checkable exactly when its row names an option or asks for a check
            // mark.
            EXPECT_EQ(a->isCheckable(), row.option != 0 || row.checkMark);
        }
    }
    EXPECT_EQ(frame.action(cmd::DeleteFile)->text(), "Delete &File...\tDel");
    EXPECT_EQ(frame.action(cmd::VersionInfo)->text(), "Versi&on Info...\tAlt+Enter");
    EXPECT_EQ(frame.action(cmd::Exit)->text(), "E&xit\tAlt+F4");
    // The Enter command still has an action, so its key works although no menu item shows it.
    ASSERT_NE(frame.action(cmd::SelectForDeletion), nullptr) << "Enter has no menu item";
}

TEST_F(MainFrameTest, WhileAScanRunsCommandsAreGreyAndTheWaitDialogShows) {
    bool seen = false;
    bool selectAll = true, find = true, hide = true, listEnabled = false, waitShown = false;
    QString waitText;
    // Runs inside the scan's turns of the event loop, once the progress box is up.
    int tries = 0;
    std::function<void()> probe;
    // probe queues itself again until the scan has opened its wait dialog, giving up after 1000
    // tries. It only gets to run because the scan turns the event loop while it works.
    probe = [&] {
        if (frame.feedback().waitDialog() == nullptr && ++tries < 1000) {
            QMetaObject::invokeMethod(&frame, probe, Qt::QueuedConnection);
            return;
        }
        seen = true;
        frame.updateActions();
        selectAll = frame.action(cmd::SelectAll)->isEnabled();
        find = frame.action(cmd::FindAndSelect)->isEnabled();
        hide = frame.action(cmd::HideUnselected)->isEnabled();
        listEnabled = frame.action(cmd::ListByName)->isEnabled();
        waitShown = frame.feedback().waitDialog() != nullptr;
        // Choosing a list command now does nothing.
        frame.action(cmd::ListDuplicates)->trigger();
    };
    // Queued before the scan starts, so its first run happens at the scan's first turn of the
    // event loop.
    QMetaObject::invokeMethod(&frame, probe, Qt::QueuedConnection);
    // The clock supplies the time the feedback's pumps measure, so the pumps during the scan run
    // the queued probe.
    clock.attach(frame.feedback());
    listByName();
    ASSERT_EQ(listed(), 33u);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(selectAll);
    EXPECT_FALSE(find);
    EXPECT_FALSE(hide);
    EXPECT_TRUE(listEnabled) << "the list commands stay enabled and refuse while busy";
    EXPECT_EQ(dialogs.listShown.size(), 1u) << "List Duplicate Files asked nothing";
    EXPECT_TRUE(waitShown);
    EXPECT_EQ(frame.feedback().waitDialog(), nullptr) << "closed when the scan ended";
    EXPECT_EQ(frame.listWindow().state().currentMode, cmd::ListByName);
}

TEST_F(MainFrameTest, StartStopLogIsCheckedAndItsButtonPressedWhileTheLogIsOpen) {
    QAction* logging = frame.action(cmd::Logging);
    ASSERT_NE(logging, nullptr);
    QToolButton* button = nullptr;
    for (QToolButton* b : frame.toolBar()->findChildren<QToolButton*>()) {
        // The Log button is the tool button whose default action is the Logging action.
        if (b->defaultAction() == logging) button = b;
    }
    ASSERT_NE(button, nullptr) << "the tool bar has a Log button";
    frame.updateActions();
    EXPECT_FALSE(logging->isChecked());
    EXPECT_EQ(logging->text(), "Start/View Lo&g...\tCtrl+L");

    // Start: the Logging dialog names a log in the tree.
    ASSERT_TRUE(frame.deletionLog().open(tree.root(), "first.log", true));
    frame.deletionLog().close();
    // The script accepts with deleted.log; the Cancel answer below has false in the first place.
    dialogs.logging = {true, "deleted.log", false, {}};
    logging->trigger();
    ASSERT_TRUE(frame.deletionLog().isOpen());
    EXPECT_TRUE(logging->isCheckable());
    EXPECT_TRUE(logging->isChecked());
    EXPECT_TRUE(button->isChecked()) << "the button shows pressed";
    // While the log is open the same action reads Stop; its text and check follow isOpen, not the
    // click.
    EXPECT_EQ(logging->text(), "Stop Lo&g\tCtrl+L");
    EXPECT_EQ(frame.statusPane(1)->text(), "Log");

    // Stop: the mark and the button follow the log, not the click.
    logging->trigger();
    EXPECT_FALSE(frame.deletionLog().isOpen());
    EXPECT_FALSE(logging->isChecked());
    EXPECT_FALSE(button->isChecked());

    // Start answered with Cancel leaves both as they are.
    dialogs.logging = {false, "", false, {}};
    logging->trigger();
    EXPECT_FALSE(frame.deletionLog().isOpen());
    EXPECT_FALSE(logging->isChecked());
    EXPECT_FALSE(button->isChecked());

    // A log opened by other means (the settings at start-up) shows at the
    // next turn of the enablers.
    ASSERT_TRUE(frame.deletionLog().open({}, "deleted.log", false));
    frame.updateActions();
    EXPECT_TRUE(logging->isChecked());
    EXPECT_TRUE(button->isChecked());
    // Closed so the open log does not outlive the test.
    frame.deletionLog().close();
}

TEST_F(MainFrameTest, AMenuHintIsWhatTheMessagePaneShowsAndReads) {
    frame.show();
    listByName();
    ASSERT_EQ(listed(), 33u);
    QLabel* message = frame.statusPane(0);
    const QString summary = message->text();
    ASSERT_TRUE(summary.startsWith("33 file(s) listed"));
    // Reads the label as assistive technology would, to check that its accessible name follows the
    // visible text.
    auto accessibleText = [message] {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(message);
        return iface != nullptr ? iface->text(QAccessible::Name) : QString();
    };
    ASSERT_EQ(accessibleText(), summary);

    // Resting on a menu item or a tool button shows its hint.
    frame.action(cmd::DeleteFile)->showStatusText(frame.toolBar());
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), "Delete selected files");
    EXPECT_EQ(accessibleText(), "Delete selected files");

    // A status text that arrives meanwhile waits for the hint to go.
    frame.feedback().showStatus("Searching (3 found), press Esc to stop");
    EXPECT_EQ(accessibleText(), "Delete selected files");
    // An empty status tip, as Qt sends when the pointer leaves an item, ends the hint; the status
    // text held back meanwhile then appears.
    QStatusTipEvent gone{QString()};
    QApplication::sendEvent(frame.toolBar(), &gone);
    EXPECT_EQ(message->text(), "Searching (3 found), press Esc to stop");
    EXPECT_EQ(accessibleText(), "Searching (3 found), press Esc to stop");
}

TEST_F(MainFrameTest, CloseIsRefusedWhileBusy) {
    frame.show();
    // enterBusy and leaveBusy come in pairs; the same close that is refused while busy succeeds
    // once they balance.
    frame.feedback().enterBusy();
    EXPECT_FALSE(frame.close());
    frame.feedback().leaveBusy();
    EXPECT_TRUE(frame.close());
}

}  // namespace
}  // namespace dw
