/*
 * Exposes the file list to assistive technology. A factory installed once hands every FileListView
 * a ListViewAccessible, whose children are Row objects, one per list line. Rows are made on demand
 * in child() and registered with QAccessible, with their ids cached in rows_ by line index, so
 * repeated queries return the same object; the destructor deletes every registered row. Rows read
 * their line's text, selection and caret state from the window's list each time they are asked. A
 * row whose index is past the end, or whose view is gone, reports itself invalid.
 */
#include "qt/ListViewAccessible.h"

#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>
#include <climits>

#include "listwindow/FileListWindow.h"
#include "qt/FileListView.h"

namespace dw {

// One line of the list. It holds the line's index, not its entry, so it
// always reads the line as the list holds it now.
class ListViewAccessible::Row : public QAccessibleInterface {
public:
    Row(FileListView* view, int line) : view_(view), line_(line) {}

    bool isValid() const override {
        // The QPointer clears itself when the view is destroyed, so a row outliving its view turns
        // invalid instead of dangling; a row past the current line count is invalid too.
        return view_ != nullptr && static_cast<std::size_t>(line_) < list().count();
    }
    // A row has no QObject of its own; Qt identifies it through its registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return view_ != nullptr ? view_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return view_ != nullptr ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        return view_->lineText(static_cast<std::size_t>(line_));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) return {};
        const QRect line = view_->lineRect(static_cast<std::size_t>(line_));
        // Only the part of the line inside the viewport counts, in global screen coordinates; a
        // line scrolled out of view gives an empty rectangle.
        const QRect shown = line.intersected(view_->viewport()->rect());
        if (shown.isEmpty()) return {};
        return QRect(view_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const std::size_t line = static_cast<std::size_t>(line_);
        s.selectable = true;
        s.multiSelectable = true;
        s.extSelectable = true;
        s.focusable = true;
        s.selected = list().isSelected(line);
        // Focused only when the view has focus and the caret is on this line.
        s.focused = view_->hasFocus() && list().caret() == static_cast<long>(line);
        // An empty rectangle means the line is scrolled out of view.
        if (rect().isEmpty()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

private:
    const ListBox& list() const { return view_->listWindow().state().list; }

    QPointer<FileListView> view_;
    int line_;
};

namespace {

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(FileListView::staticMetaObject.className())) {
        // The class name check and qobject_cast together limit the factory to FileListView
        // objects; any other object gets null.
        if (auto* view = qobject_cast<FileListView*>(object)) return new ListViewAccessible(view);
    }
    return nullptr;
}

}  // namespace

ListViewAccessible::ListViewAccessible(FileListView* view)
    : QAccessibleWidget(view, QAccessible::List) {}

ListViewAccessible::~ListViewAccessible() {
    // Rows registered in child() belong to QAccessible's registry and are removed here by id.
    for (const QAccessible::Id id : std::as_const(rows_))
        QAccessible::deleteAccessibleInterface(id);
}

void ListViewAccessible::installFactory() {
    // A function-local static runs the installation on the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    (void)installed;
}

FileListView* ListViewAccessible::view() const {
    return static_cast<FileListView*>(widget());
}

int ListViewAccessible::childCount() const {
    const std::size_t count = view()->listWindow().state().list.count();
    // Clamped because Qt counts children in int.
    return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

QAccessibleInterface* ListViewAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    // A cached id returns the row made earlier, so a reader sees the same object for a line across
    // calls.
    if (const auto it = rows_.constFind(index); it != rows_.constEnd()) {
        return QAccessible::accessibleInterface(*it);
    }
    auto* row = new Row(view(), index);
    rows_.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int ListViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr) return -1;
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    for (auto it = rows_.constBegin(); it != rows_.constEnd(); ++it) {
        // A row cached for a line that has since fallen past the end of a shrunk list reports -1.
        if (it.value() == id) return it.key() < childCount() ? it.key() : -1;
    }
    return -1;
}

QAccessibleInterface* ListViewAccessible::childAt(int x, int y) const {
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    if (!view()->viewport()->rect().contains(local)) return nullptr;
    // A negative line from lineAt means the point is under no line.
    const long line = view()->lineAt(local);
    return line >= 0 ? child(static_cast<int>(line)) : nullptr;
}

QAccessibleInterface* ListViewAccessible::focusChild() const {
    if (!view()->hasFocus()) return nullptr;
    const long caret = view()->listWindow().state().list.caret();
    // A negative caret, or one beyond int range, gives no focus child.
    return caret >= 0 && caret < INT_MAX ? child(static_cast<int>(caret)) : nullptr;
}

QAccessible::State ListViewAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.multiSelectable = true;
    s.extSelectable = true;
    return s;
}

}  // namespace dw
