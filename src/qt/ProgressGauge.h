#pragma once
#include <QString>
#include <QWidget>

namespace dw {

// The percentage bar of the progress box: a white field filled from the left
// in pure blue, with the percentage (or a label such as "Please wait...")
// centred over it.
class ProgressGauge : public QWidget {
    Q_OBJECT

public:
    explicit ProgressGauge(QWidget* parent = nullptr);

    // Takes a percentage from 0 to 100 (values outside are clamped), clears
    // the label and repaints at once: an operation that updates the gauge does
    // not return to the event loop until its next pump.
    void setValue(int percent);
    int value() const { return value_; }

    void setLabel(const QString& label);
    const QString& label() const { return label_; }

    // What the gauge draws as text: the label, else "NN%", else nothing (a
    // value of 0 without a label shows an empty field).
    QString displayedText() const;
    // Pixels of the blue fill for the current width.
    int fillWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    int value_ = 0;
    QString label_;
};

}  // namespace dw
