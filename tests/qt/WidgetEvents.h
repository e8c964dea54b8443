#pragma once
// Input helpers shared by the dialog and feedback tests: real key and mouse
// events, and a watcher that acts on a modal window once it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace dw::test {

// Acts once on the first modal window of type W that is shown while the
// watcher lives. A modal window of another type that stays up for seconds is
// closed, so that a test that went wrong fails instead of hanging.
template <class W>
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(W*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    int seen = 0;

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<W*>(modal); window != nullptr && seen == 0) {
            ++seen;
            act_(window);
        } else if (modal != nullptr && ++strangerTicks_ > 500) {
            strangerTicks_ = 0;
            modal->close();
        }
    }

    QTimer timer_;
    std::function<void(W*)> act_;
    int strangerTicks_ = 0;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

inline void pressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

inline void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    // Near the left edge: a check box takes clicks only on its box and text.
    const QPointF at(std::min(8, widget->width() / 2), widget->height() / 2);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace dw::test
