#pragma once
#include <QDialog>
#include <QString>

#include <cstdint>

#include "ports/OperationFeedback.h"

class QLabel;
class QPushButton;

namespace dw {

class ProgressGauge;

// The progress box of long operations: the operation's text, a percentage
// gauge (or "Please wait..." in its place) and a Cancel button. It is
// modeless, so the operation keeps running while it is shown; a Cancel only
// raises waitCancelled after the user confirmed, and the dialog stays open
// until the operation closes it.
class WaitDialog : public QDialog {
    Q_OBJECT

public:
    // The stop question goes through feedback's ask, so that it looks like
    // every other question of the program (and tests can answer it).
    WaitDialog(const QString& text, bool withGauge, OperationFeedback& feedback,
               QWidget* parent = nullptr);

    // Moves the gauge to done of total. Ignored without a gauge, for a total
    // of 0 and when done exceeds total; the gauge repaints only when the whole
    // percentage changes.
    void setProgress(std::uint64_t done, std::uint64_t total);
    // done * 100 / total rounded to nearest (halves up), or -1 for the inputs
    // that setProgress ignores.
    static int percentOf(std::uint64_t done, std::uint64_t total);

    bool waitCancelled() const { return waitCancelled_; }
    bool withGauge() const { return withGauge_; }
    int lastPercent() const { return lastPercent_; }
    // True while the stop question of this dialog is open.
    bool asking() const { return asking_; }
    QString text() const;

    ProgressGauge* gauge() const { return gauge_; }
    QPushButton* cancelButton() const { return cancel_; }

public slots:
    // Esc, the Cancel button and the close box all come here.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void centre();

    OperationFeedback& feedback_;
    QLabel* text_ = nullptr;
    ProgressGauge* gauge_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool withGauge_;
    bool waitCancelled_ = false;
    bool asking_ = false;
    int lastPercent_ = -1;
};

}  // namespace dw
