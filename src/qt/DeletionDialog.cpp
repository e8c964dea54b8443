/*
 * Builds and drives the modeless deletion dialog that a FileListWindow's deletion engine shows
 * while it runs. The four buttons, Esc and the close box never act on their own; each one only
 * queues a command to the window. The engine answers through the DeletionDialogView calls:
 * setQuestion, setCaption, openDialog and closeDialog. The open_ flag keeps the open hook in step,
 * so the hook hears each opening and each closing once. closeEvent and reject never hide the
 * dialog; it hides itself only in closeDialog.
 */
#include "qt/QtText.h"
#include "qt/BlackFrame.h"
#include "qt/DeletionDialog.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

#include "listwindow/DeletionEngine.h"
#include "listwindow/FileListWindow.h"
#include "text/StringTable.h"
#include "qt/QtFeedback.h"

namespace dw {

// The flags ask for a title bar and a close box only; CustomizeWindowHint drops the other buttons
// a dialog would get by default.
DeletionDialog::DeletionDialog(FileListWindow& window, OpenHook openHook, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                          Qt::WindowCloseButtonHint),
      window_(window),
      openHook_(std::move(openHook)) {
    setObjectName("DeletionDialog");
    setWindowTitle(qtext(strings::DeletingFiles));
    // Modeless, so the list window behind it still takes input while the engine works.
    setModal(false);
    setSizeGripEnabled(false);

    // The question sits in a black frame, centred; a shortened path is at most
    // some 35 characters, so that much room keeps the dialog from jumping.
    auto* frame = makeBlackFrame(this);
    question_ = new QLabel(frame);
    question_->setObjectName("Question");
    question_->setAlignment(Qt::AlignCenter);
    question_->setTextFormat(Qt::PlainText);
    question_->setMinimumWidth(QFontMetrics(question_->font()).averageCharWidth() * 48);
    // Two lines' height keeps room for a question that holds a line break, so the dialog does not
    // grow when such a question arrives.
    question_->setMinimumHeight(QFontMetrics(question_->font()).height() * 2);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(6, 6, 6, 6);
    frameLayout->addWidget(question_);

    // Every button is a child of the dialog, and a click only posts its command; no button changes
    // any state here.
    auto makeButton = [this](strings::Id text, std::uint16_t command) {
        auto* button = new QPushButton(qtext(text), this);
        connect(button, &QPushButton::clicked, this, [this, command] { post(command); });
        return button;
    };
    delete_ = makeButton(strings::DeleteButton, DeletionEngine::DeleteCommand);
    deleteAll_ = makeButton(strings::DeleteAllButton, DeletionEngine::DeleteAllCommand);
    skip_ = makeButton(strings::SkipButton, DeletionEngine::SkipCommand);
    cancel_ = makeButton(strings::CancelButton, DeletionEngine::CancelCommand);
    // As both default and auto-default, Delete is what Return presses when the focus is elsewhere
    // in the dialog.
    delete_->setDefault(true);
    delete_->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(delete_);
    buttons->addWidget(deleteAll_);
    buttons->addWidget(skip_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized; with the label's minimum
    // size, this keeps it steady as questions change.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

DeletionDialog::DeletionDialog(FileListWindow& window, QtFeedback& feedback, QWidget* parent)
    : DeletionDialog(window, OpenHook(), parent) {
    // The hook holds a reference to feedback, so feedback must outlive the dialog. QtFeedback
    // points at the dialog only between an opening and a closing.
    openHook_ = [this, &feedback](bool open) { feedback.setDeletionDialog(open ? this : nullptr); };
}

// The hook runs only on the first call while open. Show, centre and focus happen on every call, so
// a repeated call brings the dialog back to the middle and to Delete. If it is still not visible
// after show, the opening is undone through closeDialog and false is returned.
bool DeletionDialog::openDialog() {
    if (!open_) {
        open_ = true;
        if (openHook_) openHook_(true);
    }
    show();
    centre();
    activateWindow();
    delete_->setFocus();
    if (!isVisible()) {
        closeDialog();
        return false;
    }
    return true;
}

void DeletionDialog::closeDialog() {
    // Closing a dialog that is not open does nothing, so the hook never hears false without an
    // earlier true.
    if (!open_) return;
    open_ = false;
    hide();
    if (openHook_) openHook_(false);
}

void DeletionDialog::setCaption(const std::string& text) {
    setWindowTitle(qtext(text));
}

void DeletionDialog::setQuestion(const std::string& text) {
    question_->setText(qtext(text));
}

QString DeletionDialog::question() const {
    return question_->text();
}

void DeletionDialog::post(std::uint16_t command) {
    // Posted, not called: a button's own handler must have returned before the
    // engine runs (Delete All pumps messages for a long time), and the engine
    // takes the command between its steps.
    QMetaObject::invokeMethod(
        this, [this, command] { window_.command(command); }, Qt::QueuedConnection);
}

void DeletionDialog::reject() {
    // Only the engine closes the dialog, once the run has ended.
    post(DeletionEngine::CancelCommand);
}

void DeletionDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    // When the dialog is not open, the close is still refused but posts nothing.
    if (open_) post(DeletionEngine::CancelCommand);
}

// The dialog's own screen comes first and the primary screen second; with neither, the dialog
// stays where it is. adjustSize runs first so the frame being centred has the size of the current
// question.
void DeletionDialog::centre() {
    const QScreen* screen = this->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    adjustSize();
    QRect place = frameGeometry();
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
}

}  // namespace dw
