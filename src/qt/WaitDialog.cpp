/*
 * Shows a modeless progress box with a text, a percentage gauge or a waiting label, and a Cancel
 * button. The operation drives it through setProgress and reads waitCancelled; every way of
 * cancelling ends in reject, which asks the stop question through the shared feedback object and
 * only sets the flag. The close event is ignored, so the box stays on screen until the operation
 * closes it. Each time it is shown it recentres itself over its owner's window or a screen.
 */
#include "qt/QtText.h"
#include "qt/BlackFrame.h"
#include "qt/WaitDialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/StringTable.h"
#include "qt/ProgressGauge.h"

namespace dw {

WaitDialog::WaitDialog(const QString& text, bool withGauge, OperationFeedback& feedback,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                          Qt::WindowCloseButtonHint),
      feedback_(feedback),
      withGauge_(withGauge) {
    setWindowTitle(qtext(strings::Caption));
    setModal(false);
    setSizeGripEnabled(false);

    text_ = new QLabel(text, this);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    // A word-wrapping label in a fixed-size dialog takes a narrow width of its
    // own choosing and breaks even a short text; a text that fits in half the
    // screen stays on one line.
    {
        // The two extra pixels of the one-line width keep the label from wrapping at the last
        // character. The width limit is at least 480 and grows to half the primary screen, so a
        // long text still wraps instead of widening the box without bound.
        const int oneLine = text_->fontMetrics().horizontalAdvance(text) + 2;
        int limit = 480;
        if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
            limit = std::max(limit, screen->availableGeometry().width() / 2);
        }
        text_->setMinimumWidth(std::min(oneLine, limit));
    }

    // The black frame around the gauge.
    auto* frame = makeBlackFrame(this);
    gauge_ = new ProgressGauge(frame);
    auto* frameLayout = new QHBoxLayout(frame);
    // A margin of one leaves a one-pixel band of the frame visible around the gauge.
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(gauge_);

    cancel_ = new QPushButton(tr("&Cancel"), this);
    // As the default button, Cancel also takes Enter, which then goes to reject like Esc.
    cancel_->setDefault(true);
    cancel_->setAutoDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &WaitDialog::reject);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cancel_);
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(frame);
    layout->addLayout(buttonRow);
    // With a fixed-size constraint the dialog always takes its layout's size hint, so it cannot be
    // resized and follows the label's minimum width.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (!withGauge_) gauge_->setLabel(tr("Please wait..."));
    // lastPercent_ starts at -1, so this first call always paints 0 on the gauge; without a gauge
    // it returns at once.
    setProgress(0, 100);
    cancel_->setFocus();
}

QString WaitDialog::text() const {
    return text_->text();
}

int WaitDialog::percentOf(std::uint64_t done, std::uint64_t total) {
    // A total of 0 would divide by zero below, and done above total would show more than 100.
    if (total == 0 || done > total) return -1;
    constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / 100;
    // Above this limit done * 100 would overflow 64 bits, so the percentage is computed in long
    // double instead.
    if (done > limit) {
        return static_cast<int>(std::llround(static_cast<long double>(done) * 100.0L /
                                             static_cast<long double>(total)));
    }
    const std::uint64_t scaled = done * 100;
    std::uint64_t percent = scaled / total;
    // Halves round up: 1 of 8 is 12.5 and shows 13.
    if ((scaled % total) >= total - (scaled % total)) ++percent;
    return static_cast<int>(percent);
}

void WaitDialog::setProgress(std::uint64_t done, std::uint64_t total) {
    if (!withGauge_) return;
    const int percent = percentOf(done, total);
    // An unchanged whole percentage skips setValue, so a stream of small steps does not repaint
    // the gauge.
    if (percent < 0 || percent == lastPercent_) return;
    gauge_->setValue(percent);
    lastPercent_ = percent;
}

void WaitDialog::reject() {
    // The question is modal; a second Esc that slips through while it is open
    // must not stack another one.
    if (asking_) return;
    asking_ = true;
    const auto answer =
        feedback_.ask(strings::text(strings::StopCurrentOperation), strings::text(strings::Caption),
                      OperationFeedback::Icon::Question, OperationFeedback::Buttons::YesNo);
    asking_ = false;
    if (answer == OperationFeedback::Answer::Yes) waitCancelled_ = true;
    // Never closes: the operation notices waitCancelled and closes the box itself.
}

void WaitDialog::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; the close box then only asks the question, as
    // Cancel does.
    event->ignore();
    reject();
}

void WaitDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centre();
}

void WaitDialog::centre() {
    // The size is settled first, so frameGeometry below gives the dialog's real extent for
    // centring.
    adjustSize();
    QRect over;
    if (const QWidget* owner = parentWidget(); owner != nullptr && owner->isVisible()) {
        over = owner->window()->frameGeometry();
    } else if (const QScreen* screen = this->screen(); screen != nullptr) {
        over = screen->availableGeometry();
    } else if (const QScreen* primary = QGuiApplication::primaryScreen(); primary != nullptr) {
        over = primary->availableGeometry();
    }
    // With no visible owner and no screen, the rectangle stays invalid and the window system's
    // placement is kept.
    if (!over.isValid()) return;
    QRect place = frameGeometry();
    place.moveCenter(over.center());
    move(place.topLeft());
}

}  // namespace dw
