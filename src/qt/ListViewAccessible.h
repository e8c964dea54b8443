#pragma once
#include <QAccessibleWidget>
#include <QHash>

namespace dw {

class FileListView;

// What screen readers and AT-SPI clients see of the file list: a list whose
// rows are its lines, each named by the line's text and reporting whether it
// is selected and whether it is the caret line. Rows are made only when asked
// for, so a list of a million lines costs nothing until someone reads it.
class ListViewAccessible : public QAccessibleWidget {
public:
    explicit ListViewAccessible(FileListView* view);
    ~ListViewAccessible() override;

    // Registers the factory once; every FileListView then gets this interface.
    static void installFactory();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::State state() const override;

private:
    class Row;
    FileListView* view() const;

    mutable QHash<int, QAccessible::Id> rows_;
};

}  // namespace dw
