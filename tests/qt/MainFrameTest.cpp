#include "qt/MainFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <QToolBar>
#include <QToolButton>

#include "ports/CommandIds.h"
#include "qt/WaitDialog.h"
#include "support/TempTree.h"

namespace dw {
namespace {

class MainFrameTest : public testing::Test {
protected:
    MainFrameTest() {
        for (int i = 0; i < 30; ++i) tree.file("d" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".txt", 10);
        frame.listWindow().services().changeDirectory(tree.root());
    }
    ListOutcome list() {
        return frame.listWindow().pipeline().runList("*.*", cmd::ListByName, true, true);
    }

    test::TempTree tree;
    MainFrame frame;
};

TEST_F(MainFrameTest, MenusButtonsAndPanesFollowTheListWindow) {
    ASSERT_NE(frame.action(cmd::DeleteFile), nullptr);
    EXPECT_EQ(frame.action(cmd::DeleteFile)->statusTip(), "Delete selected files");
    EXPECT_EQ(frame.action(cmd::FindAndSelect)->shortcut(), QKeySequence("F3"));
    // The ten tool-bar buttons, each with its own picture and the hint as tip.
    int buttons = 0;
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

    ASSERT_EQ(list(), ListOutcome::Listed);
    frame.updateActions();
    EXPECT_TRUE(frame.action(cmd::SelectAll)->isEnabled());
    EXPECT_TRUE(frame.action(cmd::HideUnselected)->isEnabled());
    EXPECT_FALSE(frame.action(cmd::HideSelected)->isEnabled());
    EXPECT_EQ(frame.statusPane(0)->text(),
              "33 file(s) listed  (300 bytes),  0 selected  (0 allocated)");
    EXPECT_EQ(frame.statusPane(3)->text(), "Sorted by Name");

    frame.action(cmd::SelectAll)->trigger();
    EXPECT_EQ(frame.action(cmd::SelectAll)->text(), "Deselect &All\tCtrl+A");
    EXPECT_TRUE(frame.action(cmd::HideSelected)->isEnabled());
    frame.action(cmd::ShowPath)->trigger();
    EXPECT_FALSE(frame.action(cmd::ShowPath)->isChecked());
}

TEST_F(MainFrameTest, WhileAScanRunsCommandsAreGreyAndTheWaitDialogShows) {
    bool seen = false;
    bool selectAll = true, find = true, hide = true, listByName = false, waitShown = false;
    QString waitText;
    // Runs inside the scan's turns of the event loop, once the progress box is up.
    int tries = 0;
    std::function<void()> probe;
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
        listByName = frame.action(cmd::ListByName)->isEnabled();
        waitShown = frame.feedback().waitDialog() != nullptr;
        // Choosing a list command now does nothing.
        frame.action(cmd::ListDuplicates)->trigger();
    };
    QMetaObject::invokeMethod(&frame, probe, Qt::QueuedConnection);
    // Every pump turns, however fast the scan: the clock moves a second per reading.
    std::uint64_t now = 0;
    frame.feedback().setClock([&now] { return now += 1000; });
    ASSERT_EQ(list(), ListOutcome::Listed);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(selectAll);
    EXPECT_FALSE(find);
    EXPECT_FALSE(hide);
    EXPECT_TRUE(listByName) << "the list commands stay enabled and refuse while busy";
    EXPECT_TRUE(waitShown);
    EXPECT_EQ(frame.feedback().waitDialog(), nullptr) << "closed when the scan ended";
    EXPECT_EQ(frame.listWindow().state().currentMode, cmd::ListByName);
}

TEST_F(MainFrameTest, CloseIsRefusedWhileBusy) {
    frame.show();
    frame.feedback().enterBusy();
    EXPECT_FALSE(frame.close());
    frame.feedback().leaveBusy();
    EXPECT_TRUE(frame.close());
}

}  // namespace
}  // namespace dw
