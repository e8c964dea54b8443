#pragma once
// A real list window over a scanned temporary tree, with the header and the
// list view on screen (offscreen platform) in fixed fonts and column widths,
// and the few input helpers the widget tests share.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt/ColumnHeader.h"
#include "qt/FileListView.h"
#include "support/ListLines.h"
#include "support/WindowRig.h"

namespace dw::test {

inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapTo(widget->window(), pos)),
                      QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void press(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton,
                  Qt::KeyboardModifiers m = {}) {
    sendMouse(w, QEvent::MouseButtonPress, pos, b, b, m);
}
inline void release(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton,
                    Qt::KeyboardModifiers m = {}) {
    sendMouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton, m);
}
inline void moveTo(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
inline void click(QWidget* w, QPoint pos, Qt::KeyboardModifiers m = {}) {
    press(w, pos, Qt::LeftButton, m);
    release(w, pos, Qt::LeftButton, m);
}

inline void key(QWidget* w, int k, Qt::KeyboardModifiers m = {}, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, k, m, text);
    QApplication::sendEvent(w, &up);
}

// What a popup menu showed. Armed before the action that opens the menu; it
// reads the menu once it is open and then picks the item with the given text
// (by keyboard, as a user would) or closes the menu.
struct MenuProbe {
    struct Item {
        QString text;
        bool enabled;
        bool checked;
    };
    std::vector<Item> items;  // separators left out
    QString choose;
    bool seen = false;

    void arm() {
        QTimer::singleShot(0, [this] { poll(0); });
    }
    std::vector<QString> texts() const {
        std::vector<QString> out;
        for (const Item& i : items) out.push_back(i.text);
        return out;
    }

private:
    void poll(int attempt) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            if (attempt < 200) QTimer::singleShot(5, [this, attempt] { poll(attempt + 1); });
            return;
        }
        seen = true;
        QAction* target = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            items.push_back(Item{a->text(), a->isEnabled(), a->isChecked()});
            if (!choose.isEmpty() && a->text() == choose) target = a;
        }
        if (target != nullptr) {
            menu->setActiveAction(target);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        } else {
            menu->close();
        }
    }
};

// Fixed widths in header order: Filename, Version, Size, Date, Time, Attr, Path.
inline constexpr int kWidths[7] = {120, 60, 80, 80, 70, 50, 200};

class ListWindowFixture : public testing::Test, protected WindowRig {
protected:
    ListWindowFixture() {
        font = QFont(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        font.setWeight(QFont::Normal);
        font.setStyleStrategy(QFont::NoSubpixelAntialias);

        frame = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(frame.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        header = new ColumnHeader(window, frame.get());
        header->setFont(font);
        view = new FileListView(window, header, frame.get());
        view->setListFont(font);
        layout->addWidget(header);
        layout->addWidget(view, 1);
        window.setupWindow(8);
        for (std::size_t i = 0; i < 7; ++i) window.columns().setWidth(i, kWidths[i]);
        frame->resize(600, 300);
        frame->show();
        QApplication::processEvents();
    }

    // apple.txt twice (a duplicate group), date.txt twice (the second group),
    // and single files of each kind and colour rule.
    void makeTree() {
        tree.file("one/apple.txt", 100);
        tree.file("two/apple.txt", 200);
        tree.file("one/date.txt", 7);
        tree.file("two/date.txt", 9);
        tree.file("two/banana.bak", 10);
        tree.file("cherry.doc", 1);
        tree.file("zeta.exe", 1234567);
        tree.file("notes.~mp", 3);
    }
    void list(std::uint16_t command) {
        ASSERT_TRUE(window.command(command));
        view->refresh();
        QApplication::processEvents();
    }
    long lineOf(const std::string& name, std::size_t from = 0) const {
        return test::lineOf(window.state().list, name, from);
    }
    QPoint pointOnLine(long line, int x = 40) const {
        const QRect r = view->lineRect(static_cast<std::size_t>(line));
        return {x, r.top() + r.height() / 2};
    }
    QImage viewImage() const { return view->viewport()->grab().toImage(); }
    QImage headerImage() const { return header->grab().toImage(); }
    void setOption(std::uint32_t bit, bool on) {
        if (on) {
            window.state().options |= bit;
        } else {
            window.state().options &= ~bit;
        }
        window.remeasure();
        view->refresh();
    }

    QFont font;
    std::unique_ptr<QWidget> frame;
    ColumnHeader* header = nullptr;
    FileListView* view = nullptr;
};

inline bool sameColour(QRgb a, QRgb b) {
    return (a & 0xFFFFFFu) == (b & 0xFFFFFFu);
}

}  // namespace dw::test
