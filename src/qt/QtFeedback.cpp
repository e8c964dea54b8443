#include "qt/QtText.h"
#include "qt/QtFeedback.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <new>

#include "qt/WaitDialog.h"

namespace dw {

namespace {

QMessageBox::Icon boxIcon(OperationFeedback::Icon icon) {
    switch (icon) {
        case OperationFeedback::Icon::Information:
            return QMessageBox::Information;
        case OperationFeedback::Icon::Question:
            return QMessageBox::Question;
        case OperationFeedback::Icon::Exclamation:
            return QMessageBox::Warning;
        case OperationFeedback::Icon::Stop:
            return QMessageBox::Critical;
        case OperationFeedback::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

void giveKeyboardBack(QWidget* window, QWidget* focus) {
    if (window == nullptr || !window->isVisible()) return;
    if (focus != nullptr && focus->window() == window && focus->isVisible() && focus->isEnabled()) {
        focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    window->activateWindow();
}

}  // namespace

QtFeedback::QtFeedback() = default;

QtFeedback::~QtFeedback() {
    destroy(wait_.data());
    if (waitCursor_) QGuiApplication::restoreOverrideCursor();
}

void QtFeedback::destroy(WaitDialog* dialog) {
    if (dialog == nullptr) return;
    // A dialog whose own stop question is still open is inside one of its
    // handlers: deleting it there would pull the object out from under it.
    if (dialog->asking()) {
        dialog->hide();
        dialog->deleteLater();
    } else {
        delete dialog;
    }
}

void QtFeedback::setStatusLabels(const StatusLabels& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) labels_[i] = labels[i];
}

void QtFeedback::showPane(Pane pane, std::string_view text) {
    if (pane < MessagePane || pane > ModePane) return;
    QLabel* label = labels_[static_cast<std::size_t>(pane)].data();
    if (label == nullptr) return;
    if (pane != MessagePane) {
        label->setText(qtext(text));
        return;
    }
    message_ = qtext(text);
    // Under a hint the text waits for the hint to go.
    if (hintShown_) return;
    label->setText(message_);
    // A status text shown before a long step must reach the screen now, not
    // at the next turn of the event loop. A text that changes many times a
    // second (one per deleted file) is only scheduled: painting each one cost
    // far more than the work it reports, and the pump paints the last one.
    constexpr qint64 MinimumPaintIntervalMs = 300;
    if (!lastForcedPaint_.isValid() || lastForcedPaint_.elapsed() >= MinimumPaintIntervalMs) {
        label->repaint();
        lastForcedPaint_.start();
    }
}

void QtFeedback::showHint(const QString& hint) {
    QLabel* label = labels_[MessagePane].data();
    if (label == nullptr) return;
    hintShown_ = !hint.isEmpty();
    label->setText(hintShown_ ? hint : message_);
}

OperationFeedback::ActiveDialog QtFeedback::activeDialog() const {
    if (!deletion_.isNull()) return ActiveDialog::DeletionDialog;
    if (wait_) return ActiveDialog::WaitDialog;
    return ActiveDialog::None;
}

void QtFeedback::openWaitBox(std::string_view text, bool withGauge) {
    try {
        wait_ = new WaitDialog(qtext(text), withGauge, *this, parent_.data());
    } catch (const std::bad_alloc&) {
        // Without a progress box the operation still runs; it only cannot be
        // cancelled from the box.
        wait_ = nullptr;
        return;
    }
    wait_->show();
}

void QtFeedback::setProgress(std::uint64_t done, std::uint64_t total) {
    if (wait_) wait_->setProgress(done, total);
}

void QtFeedback::closeWaitDialog() {
    if (!wait_) return;
    wait_->setProgress(100, 100);
    pumpMessages(0);
    WaitDialog* dialog = wait_.data();
    wait_ = nullptr;
    destroy(dialog);
}

bool QtFeedback::waitCancelled() const {
    return wait_ && wait_->waitCancelled();
}

OperationFeedback::Answer QtFeedback::ask(std::string_view text, std::string_view caption,
                                          Icon icon, Buttons buttons) {
    if (questionOverride) return questionOverride(text, caption, icon, buttons);

    QMessageBox box(boxIcon(icon), qtext(caption), qtext(text), QMessageBox::NoButton,
                    parent_.data());
    QAbstractButton* ok = nullptr;
    QAbstractButton* cancel = nullptr;
    QAbstractButton* yes = nullptr;
    QAbstractButton* no = nullptr;
    switch (buttons) {
        case Buttons::Ok:
            ok = box.addButton(QMessageBox::Ok);
            box.setEscapeButton(ok);
            break;
        case Buttons::OkCancel:
            ok = box.addButton(QMessageBox::Ok);
            cancel = box.addButton(QMessageBox::Cancel);
            box.setEscapeButton(cancel);
            break;
        case Buttons::YesNo:
            yes = box.addButton(QMessageBox::Yes);
            no = box.addButton(QMessageBox::No);
            box.setEscapeButton(no);
            break;
        case Buttons::YesNoCancel:
            yes = box.addButton(QMessageBox::Yes);
            no = box.addButton(QMessageBox::No);
            cancel = box.addButton(QMessageBox::Cancel);
            box.setEscapeButton(cancel);
            break;
    }
    box.setDefaultButton(qobject_cast<QPushButton*>(ok != nullptr ? ok : yes));

    // Left to the window system, the keyboard would go back to the box's
    // parent, the list, which ignores keys while busy, rather than to the
    // window the user was in: the deletion dialog that asked, say.
    const QPointer<QWidget> windowBefore = QApplication::activeWindow();
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();

    // The busy cursor would sit over the question; the arrow belongs there
    // while the user answers. Changing the one override keeps the stack flat.
    if (waitCursor_) QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (waitCursor_) QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    giveKeyboardBack(windowBefore.data(), focusBefore.data());

    const QAbstractButton* clicked = box.clickedButton();
    if (clicked != nullptr && clicked == yes) return Answer::Yes;
    if (clicked != nullptr && clicked == no) return Answer::No;
    if (clicked != nullptr && clicked == ok) return Answer::Ok;
    if (clicked != nullptr && clicked == cancel) return Answer::Cancel;
    // Closed some other way: the escape answer.
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
            break;
    }
    return Answer::Cancel;
}

void QtFeedback::beep(Sound /*sound*/) {
    QApplication::beep();
}

void QtFeedback::setCursor(Cursor cursor) {
    if (cursor == Cursor::Wait) {
        if (waitCursor_) return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor_ = true;
    } else {
        if (!waitCursor_) return;
        QGuiApplication::restoreOverrideCursor();
        waitCursor_ = false;
    }
}

void QtFeedback::resumeRedraw() {
    if (onResumeRedraw) onResumeRedraw();
}

void QtFeedback::dispatchMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace dw
