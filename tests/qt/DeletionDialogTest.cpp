/*
 * Tests the modeless DeletionDialog together with a DeletionEngine over a real list window on a
 * scanned temporary tree. The fixture builds the dialog with a callback that passes its open state
 * to the RecordingFeedback, then installs the engine over the window and dialog and gives it a
 * Recorder that keeps each deleted path. The tests walk a run with the Delete, Skip and Delete All
 * buttons, end a run by Cancel, Esc and the close box, confirm a directory before it and its
 * listed files go, and open the dialog against a QtFeedback to check the deletion slot it takes.
 */
#include "qt/DeletionDialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <memory>
#include <string>
#include <vector>

#include "listwindow/DeletionEngine.h"
#include "ports/CommandIds.h"
#include "qt/ListWindowFixture.h"
#include "qt/QtFeedback.h"

namespace dw {
namespace {

using test::exists;

using test::click;

// Keeps every path the engine reports deleted, in the order reported.
class Recorder : public DeletionRecorder {
public:
    void recordDeleted(const std::string& path) override { paths.push_back(path); }
    std::vector<std::string> paths;
};

// The dialog over a real list window and list view on a scanned tree; the
// window's feedback records texts and answers the warning boxes.
class DeletionDialogTest : public test::ListWindowFixture {
protected:
    DeletionDialogTest() {
        // The callback tells the feedback whenever the dialog opens or closes.
        dialog = std::make_unique<DeletionDialog>(
            window, [this](bool open) { feedback.setDeletionDialogOpen(open); });
        engine = std::make_unique<DeletionEngine>(window, *dialog);
        engine->install();
        engine->setRecorder(&recorder);
    }
    // The engine was made over *dialog, so it is reset first, and both go before the fixture's
    // window.
    ~DeletionDialogTest() override {
        engine.reset();
        dialog.reset();
    }

    // A button pressed and released with the mouse, then the posted command run.
    void press(QPushButton* button) {
        // An ASSERT here only leaves this helper, not the test.
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        click(button, button->rect().center());
        // The click posts the dialog's command; settle lets it run.
        settle();
    }
    static void settle() {
        // Five passes give posted events that post further events time to run out.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    void clickLine(const std::string& name, Qt::KeyboardModifiers modifiers) {
        // lineOf gives -1 when the name is not listed.
        const long line = lineOf(name);
        ASSERT_GE(line, 0) << name;
        // The line is scrolled into view first so the click lands on it.
        view->ensureLineVisible(static_cast<std::size_t>(line));
        click(view->viewport(), pointOnLine(line), modifiers);
        QApplication::processEvents();
    }
    std::string status() const { return feedback.pane[OperationFeedback::MessagePane]; }
    QString title() const { return dialog->windowTitle(); }

    Recorder recorder;
    std::unique_ptr<DeletionDialog> dialog;
    std::unique_ptr<DeletionEngine> engine;
};

TEST_F(DeletionDialogTest, WalkingTheDialogWithItsButtons) {
    tree.file("apple.txt", 100);
    tree.file("banana.txt", 200);
    tree.file("cherry.txt", 300);
    tree.file("date.txt", 400);
    tree.file("elder.txt", 500);
    list(cmd::ListByName);
    clickLine("apple.txt", Qt::NoModifier);
    clickLine("banana.txt", Qt::ControlModifier);
    clickLine("date.txt", Qt::ControlModifier);
    ASSERT_EQ(window.state().list.selectedCount(), 3u);
    ASSERT_TRUE(window.enabler(cmd::DeleteFile).enabled);

    ASSERT_TRUE(window.command(cmd::DeleteFile));
    settle();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    // While the dialog is open the feedback is busy, which disables DeleteFile.
    EXPECT_TRUE(feedback.isBusy());
    EXPECT_FALSE(window.enabler(cmd::DeleteFile).enabled);
    // The title counts the files still left in the run.
    EXPECT_EQ(title(), "Deleting 3 files...");
    EXPECT_TRUE(dialog->question().startsWith("Delete ")) << dialog->question().toStdString();
    EXPECT_TRUE(dialog->question().endsWith("/apple.txt?"));
    EXPECT_TRUE(dialog->deleteButton()->isDefault());
    EXPECT_EQ(dialog->deleteButton()->text(), "&Delete");
    EXPECT_EQ(dialog->deleteAllButton()->text(), "Delete &All");
    EXPECT_EQ(dialog->skipButton()->text(), "&Skip");
    EXPECT_EQ(dialog->cancelButton()->text(), "&Cancel");
    // Centred on the screen.
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((dialog->frameGeometry().center() - centre).manhattanLength(), 4);

    // One Delete removes the file, records its path and drops its line, then the title counts down
    // and the question moves on to banana.txt.
    press(dialog->deleteButton());
    EXPECT_FALSE(exists(tree.path("apple.txt")));
    EXPECT_EQ(recorder.paths, std::vector<std::string>{tree.path("apple.txt")});
    EXPECT_EQ(lineOf("apple.txt"), -1);
    EXPECT_EQ(title(), "Deleting 2 files...");
    EXPECT_TRUE(dialog->question().endsWith("/banana.txt?"));
    EXPECT_EQ(status().rfind("1 file(s) deleted,  ", 0), 0u) << status();

    // The list stays live behind the dialog: one more line joins the run.
    clickLine("elder.txt", Qt::ControlModifier);
    // Skip leaves the file on disk and deselects its line.
    press(dialog->skipButton());
    EXPECT_TRUE(exists(tree.path("banana.txt")));
    EXPECT_FALSE(window.state().list.isSelected(static_cast<std::size_t>(lineOf("banana.txt"))));
    EXPECT_EQ(title(), "Deleting 2 files...");
    EXPECT_TRUE(dialog->question().endsWith("/date.txt?"));

    // Delete All removes date.txt and elder.txt without asking, closes the dialog and releases the
    // gate; cherry.txt was never selected.
    press(dialog->deleteAllButton());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(feedback.isBusy());
    EXPECT_EQ(feedback.busyCount(), 0);
    EXPECT_FALSE(exists(tree.path("date.txt")));
    EXPECT_FALSE(exists(tree.path("elder.txt")));
    EXPECT_TRUE(exists(tree.path("banana.txt")));
    EXPECT_TRUE(exists(tree.path("cherry.txt")));
    // Three files in all: apple.txt, date.txt and elder.txt.
    EXPECT_EQ(status().rfind("3 file(s) deleted,  ", 0), 0u) << status();
    // Both the list and the catalogue shrink to the two files left.
    EXPECT_EQ(window.state().list.count(), 2u);
    EXPECT_EQ(window.state().catalogue.count(), 2u);
    // The view draws the list that is left.
    const QImage image = viewImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_FALSE(window.enabler(cmd::DeleteFile).enabled) << "nothing is selected any more";
}

TEST_F(DeletionDialogTest, CancelEscAndTheCloseBoxEndTheRun) {
    tree.file("one.txt", 1);
    tree.file("two.txt", 1);
    list(cmd::ListByName);
    enum class Way { CancelButton, Escape, CloseBox };
    // Each way must end the run with the same outcome: no file deleted and the selection kept.
    for (const Way way : {Way::CancelButton, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        window.command(cmd::SelectAll);
        ASSERT_EQ(window.state().list.selectedCount(), 2u);
        // Cleared each round so the check below sees this round's stop request.
        feedback.setStopRequested(false);
        window.command(cmd::DeleteFile);
        settle();
        ASSERT_TRUE(dialog->isVisible());
        switch (way) {
            case Way::CancelButton:
                press(dialog->cancelButton());
                break;
            case Way::Escape:
                test::key(dialog.get(), Qt::Key_Escape);
                settle();
                break;
            case Way::CloseBox: {
                // A QCloseEvent sent directly stands for the title bar's close box.
                QCloseEvent event;
                QApplication::sendEvent(dialog.get(), &event);
                settle();
                break;
            }
        }
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(feedback.isBusy());
        EXPECT_EQ(engine->state(), DeletionEngine::State::Idle);
        EXPECT_TRUE(feedback.stopRequested());
        EXPECT_TRUE(exists(tree.path("one.txt")));
        EXPECT_TRUE(exists(tree.path("two.txt")));
        EXPECT_EQ(window.state().list.selectedCount(), 2u) << "the selection stays";
        window.command(cmd::SelectAll);  // deselects for the next round
    }
    EXPECT_TRUE(recorder.paths.empty());
}

TEST_F(DeletionDialogTest, ADirectoryIsConfirmedAndGoesWithItsListedFiles) {
    tree.file("old/inner/a.txt", 10);
    tree.file("old/b.txt", 20);
    tree.file("keep.txt", 5);
    list(cmd::ListByName);
    clickLine("old", Qt::NoModifier);

    window.command(cmd::DeleteFile);
    settle();
    EXPECT_TRUE(dialog->question().endsWith("/old/ directory?"))
        << dialog->question().toStdString();
    press(dialog->deleteButton());
    // Deleting a directory first asks a question through the feedback, with the directory's path
    // as its caption.
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(QString::fromStdString(feedback.questions[0].caption),
              QString::fromStdString(tree.path("old")));
    EXPECT_TRUE(
        QString::fromStdString(feedback.questions[0].text).startsWith("This file is a directory."));
    EXPECT_FALSE(exists(tree.path("old")));
    EXPECT_TRUE(exists(tree.path("keep.txt")));
    EXPECT_FALSE(dialog->isVisible());
    // Two directories (old and old/inner) and two files (a.txt and b.txt) are removed.
    EXPECT_EQ(status().rfind("2 dir(s) and 2 file(s) deleted,  ", 0), 0u) << status();
    EXPECT_EQ(window.state().list.count(), 1u);
    EXPECT_EQ(lineOf("keep.txt"), 0);
    const QImage image = viewImage();
    EXPECT_FALSE(image.isNull());
}

TEST_F(DeletionDialogTest, InTheProgramTheDialogTakesTheFeedbacksDeletionSlot) {
    QtFeedback qtFeedback;
    // Built over a QtFeedback instead of a callback, as the program builds it.
    DeletionDialog programDialog(window, qtFeedback);
    EXPECT_EQ(qtFeedback.activeDialog(), OperationFeedback::ActiveDialog::None);
    // Opening the dialog takes the feedback's deletion slot and enters busy; with no run started
    // the title carries no count.
    ASSERT_TRUE(programDialog.openDialog());
    EXPECT_EQ(qtFeedback.activeDialog(), OperationFeedback::ActiveDialog::DeletionDialog);
    EXPECT_TRUE(qtFeedback.isBusy());
    EXPECT_EQ(programDialog.windowTitle(), "Deleting files...");
    // Closing the dialog gives the slot back.
    programDialog.closeDialog();
    EXPECT_FALSE(programDialog.isVisible());
    EXPECT_EQ(qtFeedback.activeDialog(), OperationFeedback::ActiveDialog::None);
}

}  // namespace
}  // namespace dw
