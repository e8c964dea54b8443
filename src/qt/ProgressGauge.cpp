/*
 * A custom-painted progress bar. setValue and setLabel store the state, refresh the accessible
 * description from displayedText and repaint at once. paintEvent clears the field to white, draws
 * the blue fill from fillWidth only while there is no label, then centres the text. For example,
 * at 160 px and 33%, fillWidth gives (160 × 33 + 50) / 100 = 53 px.
 */
#include "qt/ProgressGauge.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace dw {

ProgressGauge::ProgressGauge(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Progress"));
}

void ProgressGauge::setValue(int percent) {
    value_ = std::clamp(percent, 0, 100);
    // A new value drops any label, so the percentage shows again.
    label_.clear();
    setAccessibleDescription(displayedText());
    repaint();
}

void ProgressGauge::setLabel(const QString& label) {
    label_ = label;
    setAccessibleDescription(displayedText());
    repaint();
}

QString ProgressGauge::displayedText() const {
    if (!label_.isEmpty()) return label_;
    if (value_ == 0) return {};
    // Gives, for example, "42%" for a value of 42.
    return QStringLiteral("%1%").arg(value_);
}

int ProgressGauge::fillWidth() const {
    // Rounded to the nearest pixel, so that 100% always reaches the right edge.
    return (width() * value_ + 50) / 100;
}

QFont ProgressGauge::labelFont() const {
    QFont font(QStringLiteral("Sans Serif"), 8, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QSize ProgressGauge::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    // At least 160 px wide, and always room for "Please wait..." plus 16 px of margin.
    return {std::max(160, metrics.horizontalAdvance(QStringLiteral("Please wait...")) + 16),
            metrics.height() + 6};
}

QSize ProgressGauge::minimumSizeHint() const {
    const QFontMetrics metrics(labelFont());
    // The smallest usable size still fits "100%" in the label font.
    return {metrics.horizontalAdvance(QStringLiteral("100%")) + 8, metrics.height() + 2};
}

void ProgressGauge::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, Qt::white);
    // A label stands in for the percentage, so no bar is drawn under it.
    if (label_.isEmpty()) {
        const int fill = fillWidth();
        if (fill != 0) painter.fillRect(QRect(0, 0, fill, area.height()), QColor(0, 0, 255));
    }
    const QString text = displayedText();
    if (text.isEmpty()) return;
    painter.setFont(labelFont());
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(area, Qt::AlignCenter, text);
}

}  // namespace dw
