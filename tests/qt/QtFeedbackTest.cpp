/*
 * Tests QtFeedback, the Qt side of OperationFeedback. It covers how status and pane texts reach
 * their labels and when they are painted. It checks that pumpMessages runs queued events only once
 * more than its interval has passed, and that the wait cursor is kept as one override. Questions
 * become message boxes, answered from inside their own modal loops, and a SteppingClock supplies
 * the time the pump measures. The last tests check that the progress box keeps painting behind the
 * stop question, and that the keyboard returns to the window that had it.
 */
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "qt/WidgetEvents.h"
#include "qt/ProgressGauge.h"
#include "qt/QtFeedback.h"
#include "qt/WaitDialog.h"
#include "support/SteppingClock.h"

namespace dw {
namespace {

using test::click;
using test::ModalWatcher;
using test::pressKey;


using Answer = OperationFeedback::Answer;
using Buttons = OperationFeedback::Buttons;
using Icon = OperationFeedback::Icon;
using Cursor = OperationFeedback::Cursor;

using test::PaintCounter;

// Leaves no override cursor behind, whatever a failed test did.
void clearOverrides() {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
}

TEST(QtFeedback, PaneTextsLandInTheirLabels) {
    QLabel message, log, position, mode;
    QtFeedback feedback;
    // The labels are, in order, the message, log, position and mode panes; showStatus writes the
    // first, and showPane picks one by its pane constant.
    feedback.setStatusLabels({&message, &log, &position, &mode});
    feedback.showStatus("3 file(s) listed  (1,024 bytes),  0 selected  (0 allocated)");
    feedback.showPane(OperationFeedback::LogPane, "Log");
    feedback.showPane(OperationFeedback::PositionPane, "1:3");
    feedback.showPane(OperationFeedback::ModePane, "Duplicate Files");
    EXPECT_EQ(message.text(), "3 file(s) listed  (1,024 bytes),  0 selected  (0 allocated)");
    EXPECT_EQ(log.text(), "Log");
    EXPECT_EQ(position.text(), "1:3");
    EXPECT_EQ(mode.text(), "Duplicate Files");

    // Names are bytes: UTF-8 is decoded, anything else shows as a replacement.
    feedback.showStatus("Running /home/jürgen/\xff.txt");
    EXPECT_EQ(message.text(), QString::fromUtf8("Running /home/jürgen/\xEF\xBF\xBD.txt"));
    // An empty text clears a pane rather than being ignored.
    feedback.showPane(OperationFeedback::PositionPane, "");
    EXPECT_EQ(position.text(), "");
}

TEST(QtFeedback, MissingOrDestroyedLabelsDropTheirTexts) {
    QtFeedback feedback;
    // With no labels set, texts are simply dropped.
    feedback.showStatus("before the status bar exists");

    auto* message = new QLabel;
    QLabel mode;
    // Null entries leave the log and position panes without a label.
    feedback.setStatusLabels({message, nullptr, nullptr, &mode});
    feedback.showPane(OperationFeedback::LogPane, "Log");
    // After its label is deleted, texts for the message pane are dropped while the mode label
    // still gets its text.
    delete message;
    feedback.showStatus("after the label went");
    feedback.showPane(OperationFeedback::ModePane, "Sorted by Name");
    EXPECT_EQ(mode.text(), "Sorted by Name");
}

TEST(QtFeedback, MessagePaneRepaintsAtOnce) {
    QLabel message, other;
    message.resize(400, 20);
    other.resize(100, 20);
    message.show();
    other.show();
    QApplication::processEvents();
    QtFeedback feedback;
    feedback.setStatusLabels({&message, nullptr, nullptr, &other});
    // Counts paint events on the label from here on.
    PaintCounter messagePaints(&message);
    feedback.showStatus("Directories read: 12,  files found: 340");
    // Painted without a turn of the event loop.
    EXPECT_GE(messagePaints.paints, 1);
}

TEST(QtFeedback, ARapidRunOfStatusTextsIsPaintedAtMostEveryFewHundredMilliseconds) {
    QLabel message;
    message.resize(400, 20);
    message.show();
    QApplication::processEvents();
    QtFeedback feedback;
    feedback.setStatusLabels({&message, nullptr, nullptr, nullptr});
    PaintCounter messagePaints(&message);
    QElapsedTimer elapsed;
    elapsed.start();
    constexpr int Texts = 2000;
    // 2000 texts back to back. The bound 2 + elapsed / 300 allows the first paint plus one per 300
    // ms passed, so a run of 650 ms may paint at most 4 times.
    for (int i = 1; i <= Texts; ++i) feedback.showStatus("Deleted " + std::to_string(i));
    // The first is painted at once, later ones only once per interval, however
    // slow the machine.
    EXPECT_GE(messagePaints.paints, 1);
    EXPECT_LE(messagePaints.paints, 2 + elapsed.elapsed() / 300);
    // The last text is what the next turn of the event loop shows.
    EXPECT_EQ(message.text(), "Deleted " + QString::number(Texts));
    const int before = messagePaints.paints;
    // The last text was set but may not have been painted; the next turn of the event loop paints
    // it.
    QApplication::processEvents();
    EXPECT_GT(messagePaints.paints, before);
}

TEST(QtFeedback, PumpRunsQueuedEventsAndRespectsTheInterval) {
    QtFeedback feedback;
    test::SteppingClock clock(0, 10'000);
    clock.attach(feedback);

    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    // One millisecond past the start is enough for interval 0, since the pump runs only when the
    // time since its last run exceeds the interval.
    clock.advance(1);
    EXPECT_TRUE(feedback.pumpMessages(0));
    EXPECT_EQ(ran, 1);

    QTimer::singleShot(0, [&] { ++ran; });
    // Exactly 300 ms after the last run does not exceed 300, so the pump returns false and the
    // queued timer waits; one more millisecond lets it run.
    clock.advance(300);
    EXPECT_FALSE(feedback.pumpMessages(300)) << "300 ms is not more than 300 ms";
    EXPECT_EQ(ran, 1);
    clock.advance(1);
    EXPECT_TRUE(feedback.pumpMessages(300));
    EXPECT_EQ(ran, 2);

    // A posted event of our own is delivered as well.
    struct Receiver : QObject {
        int custom = 0;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) {
                ++custom;
                return true;
            }
            return QObject::event(e);
        }
    } receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    clock.advance(1);
    EXPECT_TRUE(feedback.pumpMessages(0));
    EXPECT_EQ(receiver.custom, 1);
}

TEST(QtFeedback, WaitCursorIsOneOverrideKeptBalanced) {
    clearOverrides();
    {
        QtFeedback feedback;
        feedback.setCursor(Cursor::Arrow);  // nothing to restore
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        // Two Waits push only one override, so a single Arrow removes it.
        feedback.setCursor(Cursor::Wait);
        feedback.setCursor(Cursor::Wait);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        feedback.setCursor(Cursor::Arrow);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "two waits need only one arrow";

        // Someone else's override is not ours to take away.
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        feedback.setCursor(Cursor::Arrow);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();

        // An operation that ends without its arrow leaves nothing behind.
        feedback.setCursor(Cursor::Wait);
    }
    // Destroying the feedback removes the wait cursor it still held.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    clearOverrides();
}

TEST(QtFeedback, MouseMoveDuringAnOperationDoesNotStackCursors) {
    clearOverrides();
    QtFeedback feedback;
    test::SteppingClock clock;
    clock.attach(feedback);
    feedback.setCursor(Cursor::Wait);
    for (int i = 0; i < 3; ++i) {
        // Mouse moves seen between pumps must push no further cursor, so one Arrow still empties
        // the stack.
        feedback.noteMouseMoved();
        feedback.pumpMessages(300);
    }
    feedback.setCursor(Cursor::Arrow);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    clearOverrides();
}

TEST(QtFeedback, QuestionBoxShowsCaptionTextIconAndAnswersByButton) {
    struct Case {
        Icon icon;
        Buttons buttons;
        // How the user leaves the box: a button to click, or Esc when none.
        QMessageBox::StandardButton click;
        QMessageBox::Icon shownIcon;
        Answer answer;
    };
    const Case cases[] = {
        {Icon::Question, Buttons::YesNo, QMessageBox::NoButton, QMessageBox::Question, Answer::No},
        {Icon::Question, Buttons::YesNo, QMessageBox::Yes, QMessageBox::Question, Answer::Yes},
        {Icon::Question, Buttons::YesNoCancel, QMessageBox::NoButton, QMessageBox::Question,
         Answer::Cancel},
        {Icon::Question, Buttons::YesNoCancel, QMessageBox::No, QMessageBox::Question, Answer::No},
        {Icon::Exclamation, Buttons::OkCancel, QMessageBox::NoButton, QMessageBox::Warning,
         Answer::Cancel},
        {Icon::Exclamation, Buttons::OkCancel, QMessageBox::Ok, QMessageBox::Warning, Answer::Ok},
        {Icon::Stop, Buttons::Ok, QMessageBox::NoButton, QMessageBox::Critical, Answer::Ok},
        {Icon::Information, Buttons::Ok, QMessageBox::Ok, QMessageBox::Information, Answer::Ok},
        {Icon::None, Buttons::Ok, QMessageBox::Ok, QMessageBox::NoIcon, Answer::Ok},
    };
    QtFeedback feedback;
    for (const Case& c : cases) {
        // The case's index in the table identifies a failing case.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons offered;
        // Records what the box showed, then leaves by the case's button or by Esc. The table
        // expects Esc to answer No for Yes/No, Cancel where Cancel is offered, and Ok for an
        // Ok-only box.
        ModalWatcher<QMessageBox> watch([&](QMessageBox* box) {
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            offered = box->standardButtons();
            if (c.click == QMessageBox::NoButton) {
                pressKey(box, Qt::Key_Escape);
            } else {
                box->button(c.click)->click();
            }
        });
        const Answer answer =
            feedback.ask("Some files are not listed. Include them in sort result, too?",
                         "Diskwarden", c.icon, c.buttons);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(caption, "Diskwarden");
        EXPECT_EQ(text, "Some files are not listed. Include them in sort result, too?");
        EXPECT_EQ(icon, c.shownIcon);
        // The buttons offered must match the Buttons asked for, one standard button per choice.
        const QMessageBox::StandardButtons expected =
            c.buttons == Buttons::Ok         ? QMessageBox::StandardButtons(QMessageBox::Ok)
            : c.buttons == Buttons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
            : c.buttons == Buttons::YesNo
                ? QMessageBox::Yes | QMessageBox::No
                : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        EXPECT_EQ(offered, expected);
    }
}

TEST(QtFeedback, QuestionShowsTheArrowAndTheWaitCursorComesBack) {
    clearOverrides();
    QtFeedback feedback;
    feedback.setCursor(Cursor::Wait);
    Qt::CursorShape during = Qt::BlankCursor;
    int overridesDuring = 0;
    // While the box is up, the top cursor must be an arrow and the stack must hold exactly one
    // override, so the arrow replaced the wait cursor instead of stacking on it.
    ModalWatcher<QMessageBox> watch([&](QMessageBox* box) {
        if (const QCursor* cursor = QGuiApplication::overrideCursor()) during = cursor->shape();
        // Count the stack by popping it and putting it back.
        while (QGuiApplication::overrideCursor() != nullptr) {
            ++overridesDuring;
            QGuiApplication::restoreOverrideCursor();
        }
        // Puts back as many overrides as were popped, so the stack has the depth the feedback
        // expects when the box closes.
        for (int i = 0; i < overridesDuring; ++i)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(feedback.ask("Stop current operation?", "Diskwarden", Icon::Question, Buttons::YesNo),
              Answer::Yes);
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_EQ(overridesDuring, 1);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    feedback.setCursor(Cursor::Arrow);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    clearOverrides();
}

TEST(QtFeedback, ConfirmStopGoesThroughTheQuestionAndResumesRedraw) {
    QtFeedback feedback;
    std::vector<std::string> asked;
    Answer next = Answer::No;
    // Stands in for the message box, recording each question's text and returning next.
    feedback.questionOverride = [&](std::string_view text, std::string_view, Icon, Buttons) {
        asked.emplace_back(text);
        return next;
    };
    int resumed = 0;
    feedback.onResumeRedraw = [&] { ++resumed; };

    // Without a stop request confirmStop asks nothing and returns false.
    EXPECT_FALSE(feedback.confirmStop()) << "no stop was asked for";
    EXPECT_TRUE(asked.empty());

    feedback.setStopRequested(true);
    // Answered No: the request is withdrawn and redraw is not resumed.
    EXPECT_FALSE(feedback.confirmStop());
    EXPECT_FALSE(feedback.stopRequested());
    EXPECT_EQ(resumed, 0);

    feedback.setStopRequested(true);
    next = Answer::Yes;
    // Answered Yes: the request stays set and onResumeRedraw runs once.
    EXPECT_TRUE(feedback.confirmStop());
    EXPECT_TRUE(feedback.stopRequested());
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Stop current operation?", "Stop current operation?"}));
}


// The stop question runs a loop of its own while the operation waits for the
// answer; the progress box behind it must go on painting in that loop, as the
// question covers part of it and uncovers it again.
TEST(QtFeedback, TheProgressBoxKeepsPaintingWhileItsStopQuestionIsOpen) {
    QWidget main;
    main.resize(400, 300);
    main.show();
    QtFeedback feedback;
    feedback.setParentWidget(&main);
    test::SteppingClock clock;
    clock.attach(feedback);
    feedback.openWaitDialog("Reading directory structure", true);
    WaitDialog* wait = feedback.waitDialog();
    ASSERT_NE(wait, nullptr);
    // A few turns of the event loop show and paint the box once before counting starts.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QLabel* text = wait->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    PaintCounter box(wait);
    PaintCounter label(text);
    PaintCounter gauge(wait->gauge());
    int boxPaints = -1, labelPaints = -1, gaugePaints = -1;
    bool shownDuring = false;
    ModalWatcher<QMessageBox> watch([&](QMessageBox* question) {
        const int b = box.paints, l = label.paints, g = gauge.paints;
        shownDuring = wait->isVisible();
        // As when the question is moved off the box: every part asks to be
        // painted again (the gauge paints itself whole, so the box's own
        // update leaves it alone).
        wait->update();
        wait->gauge()->update();
        // The question's own loop, for a moment.
        QElapsedTimer spell;
        spell.start();
        while (spell.elapsed() < 50) QApplication::processEvents();
        boxPaints = box.paints - b;
        labelPaints = label.paints - l;
        gaugePaints = gauge.paints - g;
        question->button(QMessageBox::No)->click();
    });
    // The user presses Cancel while the operation gives the window a turn.
    QTimer::singleShot(0, wait->cancelButton(), [wait] { wait->cancelButton()->click(); });
    // At most 200 turns of progress and pump, ending once the question has been shown.
    for (int turn = 0; turn < 200 && watch.seen == 0; ++turn) {
        feedback.setProgress(static_cast<std::uint64_t>(turn), 1000);
        feedback.pumpMessages(0);
    }
    ASSERT_EQ(watch.seen, 1) << "the stop question was asked";
    EXPECT_TRUE(shownDuring);
    EXPECT_GT(boxPaints, 0);
    EXPECT_GT(labelPaints, 0);
    EXPECT_GT(gaugePaints, 0);
    EXPECT_FALSE(feedback.waitCancelled()) << "answered No";
    feedback.closeWaitDialog();
}

// The deletion dialog stands apart from the list window; a warning box
// during deletion must hand the keyboard back to it, not to the list.
TEST(QtFeedback, AfterAQuestionTheKeyboardGoesBackToTheWindowThatHadIt) {
    QWidget main;
    auto* list = new QPushButton(QStringLiteral("the list"), &main);
    main.resize(400, 300);
    main.show();
    list->setFocus();
    QDialog dialog(&main);
    auto* deleteButton = new QPushButton(QStringLiteral("&Delete"), &dialog);
    dialog.show();
    dialog.activateWindow();
    deleteButton->setFocus();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    if (QApplication::activeWindow() != &dialog) GTEST_SKIP() << "the platform activates no window";

    QtFeedback feedback;
    feedback.setParentWidget(&main);
    // Both ways out of the box, a button and Esc, must hand the keyboard back.
    for (const Answer answer : {Answer::Ok, Answer::Cancel}) {
        SCOPED_TRACE(static_cast<int>(answer));
        bool boxHadTheKeyboard = false;
        ModalWatcher<QMessageBox> watch([&](QMessageBox* box) {
            // The window system activates the box in its own time.
            QElapsedTimer spell;
            spell.start();
            // Waits up to two seconds for the box to become the active window.
            while (QApplication::activeWindow() != box && spell.elapsed() < 2000) {
                QApplication::processEvents();
            }
            boxHadTheKeyboard = QApplication::activeWindow() == box;
            if (answer == Answer::Ok) {
                box->button(QMessageBox::Ok)->click();
            } else {
                pressKey(box, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(feedback.ask("This file is a read-only file. Delete it anyway?", "Diskwarden",
                               Icon::Exclamation, Buttons::OkCancel),
                  answer);
        EXPECT_TRUE(boxHadTheKeyboard);
        // A few turns let activation settle before checking that the dialog, not the main window,
        // is active with its Delete button focused.
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &dialog);
        EXPECT_EQ(QApplication::focusWidget(), deleteButton);
    }
}
}  // namespace
}  // namespace dw
