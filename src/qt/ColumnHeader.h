#pragma once
#include <QCursor>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "listwindow/ColumnLayout.h"
#include "ports/MenuItem.h"

class QMenu;

namespace dw {

class FileListWindow;

// The bar above the file list: names the shown columns of the window's
// ColumnLayout, resizes a column by its right edge, re-sorts on a click on a
// title that acts as a button, and offers the column's popup menu on the
// right button. It scrolls sideways with the list (setScrollX).
class ColumnHeader : public QWidget {
    Q_OBJECT

public:
    explicit ColumnHeader(FileListWindow& window, QWidget* parent = nullptr);

    int scrollX() const { return scrollX_; }
    void setScrollX(int x);

    // The font's height and a little room above and below.
    int preferredHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where a column shows: its left edge in list coordinates and its width
    // on screen. The last shown column reaches the right edge of the bar, so
    // its shown width differs from the stored one; {-1, 0} for a hidden
    // column or one scrolled beyond the right edge.
    struct Cell {
        int left = -1;
        int width = 0;
    };
    Cell cell(std::size_t index) const;

    // The pointer's state, for whoever needs to know what the user sees.
    int pressedColumn() const { return pressedColumn_; }
    bool pressedDrawn() const { return pressedDrawn_; }
    int resizeColumn() const { return resizeColumn_; }
    bool dragging() const { return dragging_; }
    // Over a title that acts as a button, and over any other title.
    const QCursor& buttonCursor() const { return buttonCursor_; }
    const QCursor& titleCursor() const { return titleCursor_; }

    // A popup built from menu items: grey ones disabled, checked ones with a
    // check mark, each action carrying its command id as data.
    static void fillMenu(QMenu& menu, const std::vector<MenuItem>& items);
    // Runs the popup centred on the point; the chosen command id, or 0.
    static std::uint16_t runMenu(QWidget* owner, const std::vector<MenuItem>& items,
                                 QPoint globalPos);

signals:
    // A width changed during a drag: the list below must follow at once.
    void columnsResized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ColumnLayout::Hit hitAt(QPoint point, bool wantEdge) const;
    void followPointer(QPoint point);
    void paintCell(QPainter& painter, std::size_t index, const QRect& rect, bool pressed,
                   int position);

    FileListWindow& window_;
    int scrollX_ = 0;
    int resizeColumn_ = -1;
    int pressedColumn_ = -1;
    bool pressedDrawn_ = false;
    bool dragging_ = false;
    QCursor buttonCursor_;
    QCursor titleCursor_;
};

}  // namespace dw
