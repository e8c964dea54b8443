#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <string_view>

#include "ports/OperationFeedback.h"
#include "qt/WaitDialog.h"

class QLabel;
class QWidget;

namespace dw {

// Operation feedback for the desktop window: the status bar's panes, Qt's
// event loop as the pump, QMessageBox for questions and the WaitDialog as the
// progress box.
class QtFeedback : public OperationFeedback {
public:
    // The status bar's labels, by Pane. The frame makes them; a missing or
    // destroyed label simply drops its texts.
    using StatusLabels = std::array<QLabel*, 4>;
    using QuestionHook =
        std::function<Answer(std::string_view text, std::string_view caption, Icon, Buttons)>;

    QtFeedback();
    ~QtFeedback() override;

    void setStatusLabels(const StatusLabels& labels);
    // The owner of the progress box and of the question boxes (the list window).
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    void showPane(Pane pane, std::string_view text) override;
    // A menu item's or tool button's hint, in the message pane's own label,
    // so that assistive technology reads what the user sees. An empty hint
    // puts the last status text back; status texts that arrive while a hint
    // shows are kept for then.
    void showHint(const QString& hint);
    bool hintShown() const { return hintShown_; }
    ActiveDialog activeDialog() const override;
    void setProgress(std::uint64_t done, std::uint64_t total) override;
    void closeWaitDialog() override;
    bool waitCancelled() const override;
    Answer ask(std::string_view text, std::string_view caption, Icon icon,
               Buttons buttons) override;
    void beep(Sound sound) override;
    void setCursor(Cursor cursor) override;
    void resumeRedraw() override;

    // The open progress box, or none.
    WaitDialog* waitDialog() const { return wait_.data(); }
    // The deletion dialog shares the one modeless-dialog slot with the progress
    // box: while it is set the window is busy. Cleared by passing nullptr, and
    // by itself when the dialog is destroyed.
    void setDeletionDialog(QWidget* dialog) { deletion_ = dialog; }
    QWidget* deletionDialog() const { return deletion_.data(); }
    bool waitCursorShown() const { return waitCursor_; }

    // Set by the frame: the list should paint again after a stop.
    std::function<void()> onResumeRedraw;
    // Answers questions in place of a message box when set. Tests use it; the
    // program leaves it empty.
    QuestionHook questionOverride;

protected:
    void dispatchMessages() override;
    void openWaitBox(std::string_view text, bool withGauge) override;

private:
    static void destroy(WaitDialog* dialog);

    std::array<QPointer<QLabel>, 4> labels_;
    QPointer<QWidget> parent_;
    QPointer<QWidget> deletion_;
    // Guarded: the dialog is a child of the list window and goes with it.
    QPointer<WaitDialog> wait_;
    bool waitCursor_ = false;
    bool hintShown_ = false;
    QString message_;  // the message pane's status text, also while a hint hides it
    // When the message pane was last painted on the spot.
    QElapsedTimer lastForcedPaint_;
};

}  // namespace dw
