/*
 * Tests the Logging dialog against a real DeletionLog over a temporary directory. The fixture
 * wires the dialog data's logExists callback to that log and records every viewLog call, and the
 * tests drive the dialog only through synthesized keystrokes and clicks. They check the labels and
 * defaults, and that View... follows whether the typed name exists. They also check that View...
 * leaves the dialog open and that writeBack returns the name and overwrite choice. Last,
 * QtDialogHost must run the dialog window-modal and copy results back only on Start.
 */
#include "qt/LoggingDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fileops/DeletionLog.h"
#include "qt/QtDialogHost.h"
#include "support/TempTree.h"

namespace dw {
namespace {

// Sends a matching press and release so the widget sees a whole keystroke; key code 0 with text is
// how typeText feeds plain characters.
void sendKey(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Types one character per keystroke, so the field goes through its normal key handling as a user's
// typing would, rather than having its text set directly.
void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) sendKey(widget, 0, QString(c));
}

// Clearing by select-all and Backspace also goes through key handling, so the dialog checks the
// now-empty name as it does after typing.
void clearField(QLineEdit* field) {
    field->selectAll();
    sendKey(field, Qt::Key_Backspace);
}

// The dialog's questions answered by the real log, over a real directory.
class LoggingDialogTest : public testing::Test {
protected:
    // The log is rooted in the temporary tree and restored to its default setting before its name
    // seeds the dialog, so each test starts from the same name; the callbacks capture this, so no
    // dialog may outlive the fixture.
    LoggingDialogTest() : log(tree.root()) {
        log.restore(DeletionLog::DefaultSetting);
        data.name = log.name();
        data.logExists = [this](const std::string& typed) { return log.logExists(typed); };
        // Records each name View... asks for instead of opening a viewer.
        data.viewLog = [this](const std::string& typed) { viewed.push_back(typed); };
    }

    test::TempTree tree;
    DeletionLog log;
    LoggingDialogData data;
    std::vector<std::string> viewed;
};

TEST_F(LoggingDialogTest, ShowsTheNameAndItsControls) {
    LoggingDialog dialog(data);
    EXPECT_EQ(dialog.windowTitle(), "Logging");
    EXPECT_EQ(dialog.nameField()->text(), "DISKWRDN.LOG");
    EXPECT_EQ(dialog.overwriteBox()->text(), "&Overwrite Log File");
    EXPECT_FALSE(dialog.overwriteBox()->isChecked());
    EXPECT_EQ(dialog.startButton()->text(), "&Start");
    // Start is the default button, so Enter in the name field presses Start.
    EXPECT_TRUE(dialog.startButton()->isDefault());
    EXPECT_EQ(dialog.cancelButton()->text(), "&Cancel");
    EXPECT_EQ(dialog.viewButton()->text(), "&View...");
    // No log yet: nothing to view.
    EXPECT_FALSE(dialog.viewButton()->isEnabled());
}

TEST_F(LoggingDialogTest, ViewFollowsTheTypedName) {
    tree.file("old.log");
    LoggingDialog dialog(data);
    dialog.show();
    QLineEdit* field = dialog.nameField();
    clearField(field);
    // Empty: the log's own name, which does not exist.
    EXPECT_FALSE(dialog.viewButton()->isEnabled());
    typeText(field, "old.lo");
    EXPECT_FALSE(dialog.viewButton()->isEnabled());
    typeText(field, "g");
    EXPECT_EQ(field->text(), "old.log");
    EXPECT_TRUE(dialog.viewButton()->isEnabled());
    sendKey(field, Qt::Key_Backspace);
    EXPECT_FALSE(dialog.viewButton()->isEnabled());
    typeText(field, "G");  // another file here: names keep their case
    EXPECT_FALSE(dialog.viewButton()->isEnabled());

    // A log that appears meanwhile is seen at the next click.
    tree.file("old.loG");
    // Clicking the overwrite box makes the dialog ask logExists again, so a file created after the
    // last keystroke is found without retyping.
    dialog.overwriteBox()->click();
    EXPECT_TRUE(dialog.viewButton()->isEnabled());
}

TEST_F(LoggingDialogTest, ViewShowsTheTypedLogAndTheDialogStaysOpen) {
    tree.file("DISKWRDN.LOG");
    tree.file("other.log");
    LoggingDialog dialog(data);
    dialog.show();
    ASSERT_TRUE(dialog.viewButton()->isEnabled());
    // The first View... uses the untouched default name and the second the retyped one; viewed
    // records both, in that order.
    dialog.viewButton()->click();
    clearField(dialog.nameField());
    typeText(dialog.nameField(), "other.log");
    dialog.viewButton()->click();
    EXPECT_EQ(viewed, (std::vector<std::string>{"DISKWRDN.LOG", "other.log"}));
    EXPECT_TRUE(dialog.isVisible());
    // A QDialog's result stays Rejected until it is accepted, so this shows View... neither
    // accepted nor closed the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);  // not closed by View...
}

TEST_F(LoggingDialogTest, StartHandsBackTheNameAndTheOverwriteChoice) {
    LoggingDialog dialog(data);
    clearField(dialog.nameField());
    typeText(dialog.nameField(), "fresh.log");
    dialog.overwriteBox()->click();
    LoggingDialogData out;
    // writeBack copies the field and the check box into out without the dialog being shown or
    // accepted, so this tests the copy alone.
    dialog.writeBack(out);
    EXPECT_EQ(out.name, "fresh.log");
    EXPECT_TRUE(out.overwrite);
}

TEST_F(LoggingDialogTest, AnUntouchedNameComesBackByteForByte) {
    // A name the field can only show with replacement characters; a file exists under exactly
    // these bytes, so View... is enabled.
    data.name = "del\xff\xfe.log";
    tree.file(data.name);
    LoggingDialog dialog(data);
    EXPECT_EQ(dialog.nameField()->text(), QString::fromUtf8("del\xef\xbf\xbd\xef\xbf\xbd.log"));
    EXPECT_TRUE(dialog.viewButton()->isEnabled());
    LoggingDialogData out;
    dialog.writeBack(out);
    // Because the field was not edited, writeBack returns the original bytes instead of
    // re-encoding the displayed text, which would have replaced them.
    EXPECT_EQ(out.name, data.name);
    EXPECT_FALSE(out.overwrite);
}

// Runs fn on the Logging dialog once it is shown modally.
void whenShown(std::function<void(LoggingDialog*)> fn) {
    // A poll every 5 ms is needed because runLoggingDialog blocks in the dialog's own loop; the
    // timer keeps firing there until the active modal widget is a LoggingDialog, then stops,
    // schedules its own deletion and runs fn once.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (auto* dialog = qobject_cast<LoggingDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(dialog);
        }
    });
    timer->start(5);
}

TEST_F(LoggingDialogTest, TheHostRunsItModalToTheMainWindowOnly) {
    QWidget main;
    main.show();
    QtDialogHost host(&main);
    Qt::WindowModality modality = Qt::NonModal;
    // fn runs inside runLoggingDialog's modal loop, and its click on Start ends that loop.
    whenShown([&](LoggingDialog* dialog) {
        modality = dialog->windowModality();
        clearField(dialog->nameField());
        typeText(dialog->nameField(), "started.log");
        dialog->overwriteBox()->click();
        dialog->startButton()->click();
    });
    // runLoggingDialog returns true on Start and writes the dialog's values back into data.
    ASSERT_TRUE(host.runLoggingDialog(data));
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(data.name, "started.log");
    EXPECT_TRUE(data.overwrite);

    // This run starts from started.log; text typed and then cancelled must not reach data.
    whenShown([](LoggingDialog* dialog) {
        typeText(dialog->nameField(), "ignored");
        dialog->cancelButton()->click();
    });
    EXPECT_FALSE(host.runLoggingDialog(data));
    EXPECT_EQ(data.name, "started.log");
}

}  // namespace
}  // namespace dw
