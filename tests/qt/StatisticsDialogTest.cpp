/*
 * Checks the statistics dialog from two sides. Figures built by StatisticsFigures::make must
 * appear whole in two read-only lists and a cell grid, with OK as the default button that accepts
 * and hides the box. The Statistics menu command of MainFrame, run after a listing, must hand its
 * figures to a scripted dialog host, where the test reads them.
 */
#include "qt/StatisticsDialog.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "fileops/StatisticsFigures.h"
#include "ports/CommandIds.h"
#include "qt/MainFrame.h"
#include "support/ScriptedDialogs.h"
#include "support/TempTree.h"

namespace dw {
namespace {

TEST(StatisticsDialogTest, ShowsEveryFigureItIsGivenWhole) {
    FileServices::FreeSpace space;
    // 976,562,500 units of 4096 bytes are exactly 4,000,000,000,000 bytes, the widest value the
    // value list has to fit.
    space.totalUnits = 976'562'500;
    space.availableUnits = 12'345;
    space.unitBytes = 4096;
    StatisticsFigures::Totals totals;
    totals.listedCount = 1500;
    // Byte figures are shown in kB of 1024 bytes: 150,000 is 146.48, shown as 146 kB; 3,072,000 is
    // 3,000 kB; 4,096,000 is 4,000 kB.
    totals.listedBytes = 150'000;
    totals.listedAllocated = 3'072'000;
    totals.allCount = 2000;
    totals.allBytes = 200'000;
    totals.allAllocated = 4'096'000;
    const StatisticsDialogData data =
        StatisticsFigures::make(space, "/srv/data", "/srv", totals, NationalSettings{});
    StatisticsDialog dialog(data);
    dialog.show();

    EXPECT_EQ(dialog.windowTitle(), "Drive /srv");
    EXPECT_EQ(dialog.directoryLabel()->text(), "Current dir: /srv/data/");
    ASSERT_EQ(dialog.labelList()->count(), 7);
    ASSERT_EQ(dialog.valueList()->count(), 7);
    EXPECT_FALSE(dialog.labelList()->isEnabled());
    EXPECT_FALSE(dialog.valueList()->isEnabled());
    // Width is measured with the value list's own font against its viewport, so anything that
    // narrows the viewport counts against the fit.
    const QFontMetrics metrics(dialog.valueList()->font());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(dialog.labelList()->item(i)->text().toStdString(), data.drive[i].label);
        EXPECT_EQ(dialog.valueList()->item(i)->text().toStdString(), data.drive[i].value);
        // Nothing is cut: the longest value, a 4 TB disk in bytes, fits.
        EXPECT_LE(metrics.horizontalAdvance(dialog.valueList()->item(i)->text()),
                  dialog.valueList()->viewport()->width())
            << i;
    }
    EXPECT_EQ(dialog.valueList()->item(0)->text(), "4,000,000,000,000 bytes");
    // cell(row, column) holds listed files in row 0 and all files in row 1, with count, bytes and
    // allocated as the columns.
    EXPECT_EQ(dialog.cell(0, 0)->text(), "1,500");
    EXPECT_EQ(dialog.cell(0, 1)->text(), "146 kB");
    EXPECT_EQ(dialog.cell(0, 2)->text(), "3,000 kB");
    EXPECT_EQ(dialog.cell(1, 0)->text(), "2,000");
    EXPECT_EQ(dialog.cell(1, 2)->text(), "4,000 kB");

    EXPECT_TRUE(dialog.okButton()->isDefault());
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(StatisticsDialogTest, TheMenuCommandHandsTheWindowsFiguresToTheDialogHost) {
    struct Dialogs : test::ScriptedDialogs {
        void runStatisticsDialog(const StatisticsDialogData& data) override {
            shown.push_back(data);
        }
        std::vector<StatisticsDialogData> shown;
    };
    test::TempTree tree;
    tree.file("a.txt", 3000);
    Dialogs dialogs;
    // The scripted answer for the directory to list points at the temp tree, which holds one
    // 3000-byte file.
    dialogs.list.directory = tree.root();
    MainFrame frame;
    frame.dialogs().answerWith(&dialogs);
    frame.updateActions();
    frame.action(cmd::ListByName)->trigger();
    // The actions are refreshed after listing, and the assert proves that Statistics then became
    // enabled.
    frame.updateActions();
    ASSERT_TRUE(frame.action(cmd::Statistics)->isEnabled());
    frame.action(cmd::Statistics)->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].listedCount, "1");
    // 3000 bytes are 2.93 kB and show as 2 kB, so the size is not rounded up.
    EXPECT_EQ(dialogs.shown[0].listedBytes, "2 kB");
    EXPECT_EQ(dialogs.shown[0].currentDirectory, "Current dir: " + tree.root() + "/");
}

}  // namespace
}  // namespace dw
