/*
 * Tests the About box along four paths: memoryText formatting with the national thousands
 * separator, the About command handing its filled AboutDialogData to a DialogHost, the PATH lookup
 * for a system-info program, and the dialog's optional button. AboutRecorder stands in for the
 * host and keeps each data record instead of opening a window, so the command test can inspect the
 * fields. The busy half of the command test shows that both the enabler and the command refuse
 * while the feedback is busy.
 */
#include "qt/AboutDialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ports/CommandIds.h"
#include "support/WindowRig.h"
#include "text/NationalSettings.h"

namespace dw {
namespace {

// Keeps what the About box was given instead of showing it.
struct AboutRecorder : DialogHost {
    // This host serves no list dialog and reports it as not run.
    bool runListDialog(ListDialogData&) override { return false; }
    void runAboutDialog(AboutDialogData& data) override { shown.push_back(data); }
    std::vector<AboutDialogData> shown;
};

TEST(AboutDialogTest, MemoryLineUsesTheThousandsSeparator) {
    NationalSettings national;
    national.thousandsSeparator = ",";
    // 12345 * 1024 + 1023 bytes divides down to 12345 KB, with the leftover 1023 bytes dropped,
    // shown as 12,345; 512 bytes gives 0 KB.
    EXPECT_EQ(AboutDialog::memoryText(12345ull * 1024 + 1023, national), "12,345 KB Free");
    EXPECT_EQ(AboutDialog::memoryText(512, national), "0 KB Free");
    national.thousandsSeparator = ".";
    // The separator comes from the settings alone: 9876543 KB with "." becomes 9.876.543.
    EXPECT_EQ(AboutDialog::memoryText(9876543ull * 1024, national), "9.876.543 KB Free");
}

TEST(AboutDialogTest, CommandShowsTheBoxThroughTheHostUnlessBusy) {
    test::WindowRig rig;
    AboutRecorder host;
    AboutDialog::install(rig.window, host);
    EXPECT_TRUE(rig.window.enabler(cmd::About).enabled);
    ASSERT_TRUE(rig.window.command(cmd::About));
    ASSERT_EQ(host.shown.size(), 1u);
    const AboutDialogData& data = host.shown[0];
    EXPECT_EQ(data.caption, "About Diskwarden");
    EXPECT_EQ(data.product, "Diskwarden");
    // rfind at position 0 returning 0 means the version text begins with "Version", the build's
    // version and an opening parenthesis.
    EXPECT_EQ(data.version.rfind(std::string("Version ") + DW_VERSION + " (", 0), 0u)
        << data.version;
    EXPECT_NE(data.memory.find(" KB Free"), std::string::npos) << data.memory;
    EXPECT_FALSE(data.system.empty());

    // While busy the command is disabled and, if run anyway, shows nothing, so the count stays at
    // one.
    rig.feedback.enterBusy();
    EXPECT_FALSE(rig.window.enabler(cmd::About).enabled);
    rig.window.command(cmd::About);
    EXPECT_EQ(host.shown.size(), 1u);
    // Balances enterBusy so the rig is not left busy.
    rig.feedback.leaveBusy();
}

TEST(AboutDialogTest, SystemInfoProgramIsFoundOnThePathOnly) {
    test::TempTree tree;
    // The old PATH is put back at the end; only non-fatal EXPECTs come before that, so the restore
    // always runs.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(tree.root()));
    // PATH holds only the empty temporary directory, so nothing is found and the result is empty.
    EXPECT_EQ(AboutDialog::findProgram(AboutDialog::systemInfoPrograms()), "");
    tree.file("hardinfo", 10);
    ::chmod(tree.path("hardinfo").c_str(), 0755);
    EXPECT_EQ(AboutDialog::findProgram(AboutDialog::systemInfoPrograms()), tree.path("hardinfo"));
    qputenv("PATH", oldPath);
}

TEST(AboutDialogTest, ButtonOnlyWithAProgramAndAWarningWhenItCannotStart) {
    AboutDialogData data;
    data.caption = "About Diskwarden";
    data.product = "Diskwarden";
    data.version = "Version 1 (x)";
    data.memory = "1 KB Free";
    {
        AboutDialog dialog(data);
        // No systemInfoProgram is set, so the dialog has no button.
        EXPECT_EQ(dialog.systemInfoButton(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "About Diskwarden");
        EXPECT_EQ(dialog.findChild<QLabel*>("Memory")->text(), "1 KB Free");
    }
    data.systemInfoProgram = "/nowhere/hardinfo";
    int starts = 0;
    // The start callback reports failure, so a click should bring up the warning box.
    data.startSystemInfo = [&] {
        ++starts;
        return false;
    };
    AboutDialog dialog(data);
    ASSERT_NE(dialog.systemInfoButton(), nullptr);
    QString warning;
    // The zero timer fires inside the modal box's event loop; it reads the box's text and accepts
    // it so that click() can return.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            warning = box->text();
            box->accept();
        }
    });
    dialog.systemInfoButton()->click();
    // The button makes exactly one attempt to start the program.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(warning, "Cannot find or run the application (/nowhere/hardinfo)");
}

}  // namespace
}  // namespace dw
