/*
 * Draws the list window's column titles and turns mouse input on them into column resizing, title
 * clicks and a popup menu. Column order, widths, visibility and hit testing come from the window's
 * ColumnLayout; the header adds its horizontal scroll offset and stretches the last visible column
 * to the bar's right edge. A left press either starts an edge drag, when followPointer has set
 * resizeColumn_, or presses a clickable title; moves then update the drag or the pressed look, and
 * the release ends the drag or, when still over the same title, passes its id to the pipeline's
 * headerClick.
 */
#include "qt/ColumnHeader.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionHeader>

#include "listwindow/FileListWindow.h"

namespace dw {

namespace {

constexpr int kTextMargin = 2;  // between a cell's edges and its text
// Added to the font height to give the bar's fixed height.
constexpr int kVerticalRoom = 4;

// An arrow with a small picture at its lower right: lines of a list over a
// title that sorts the list when clicked, an empty box over the others.
QCursor makeCursor(bool listSymbol) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPoint arrow[] = {{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}};
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, 7);
    const QRect box(12, 14, 11, 10);
    p.fillRect(box, Qt::black);
    p.fillRect(box.adjusted(1, 1, -1, -1), Qt::white);
    if (listSymbol) {
        // Horizontal lines on every other row inside the box's white interior.
        for (int y = box.top() + 3; y < box.bottom(); y += 2) {
            p.fillRect(QRect(box.left() + 3, y, box.width() - 6, 1), Qt::black);
        }
    }
    p.end();
    // The hot spot is the arrow's tip at the pixmap's corner.
    return QCursor(pixmap, 0, 0);
}

}  // namespace

ColumnHeader::ColumnHeader(FileListWindow& window, QWidget* parent)
    : QWidget(parent),
      window_(window),
      buttonCursor_(makeCursor(true)),
      titleCursor_(makeCursor(false)) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Column header"));
}

void ColumnHeader::setScrollX(int x) {
    if (x == scrollX_) return;
    scrollX_ = x;
    update();
}

int ColumnHeader::preferredHeight() const {
    return fontMetrics().height() + kVerticalRoom;
}

QSize ColumnHeader::sizeHint() const {
    return {200, preferredHeight()};
}

QSize ColumnHeader::minimumSizeHint() const {
    return {0, preferredHeight()};
}

// Walks the visible columns left to right in content coordinates, so a cell's left ignores the
// scroll. The last visible column is stretched or cut to end at scrollX_ + width(); columns
// starting at or past that end are not laid out, and for them, for hidden columns and for indexes
// out of range the default Cell comes back, which callers test by a left below zero.
ColumnHeader::Cell ColumnHeader::cell(std::size_t index) const {
    const ColumnLayout& layout = window_.columns();
    const int end = scrollX_ + width();
    int left = 0;
    for (std::size_t i = 0; i < layout.count(); ++i) {
        const ColumnLayout::Column& column = layout.column(i);
        if (!column.visible) continue;
        if (left >= end) break;
        bool last = true;
        for (std::size_t j = i + 1; j < layout.count(); ++j) {
            if (layout.column(j).visible) last = false;
        }
        // Example: widths 100 and 80, bar 300 wide, no scroll: cells {0,100} and {100,200}; with
        // widths 100 and 400 the second is cut to {100,200} too.
        const int shown = last ? end - left : column.width;
        if (i == index) return Cell{left, shown};
        left += shown;
    }
    return Cell{};
}

void ColumnHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ColumnLayout& layout = window_.columns();
    std::size_t visible = 0;
    for (std::size_t i = 0; i < layout.count(); ++i) visible += layout.column(i).visible ? 1 : 0;
    if (visible == 0) {
        // No titles: an empty bar rather than whatever was there before.
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        style()->drawControl(QStyle::CE_HeaderEmptyArea, &opt, &p, this);
        return;
    }
    // Cells are in content coordinates; the translation shifts them by the scroll offset.
    p.translate(-scrollX_, 0);
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < layout.count(); ++i) {
        if (!layout.column(i).visible) continue;
        const Cell c = cell(i);
        // A column past the right edge ends the loop, as every later one lies further right.
        if (c.left < 0) break;
        ++drawn;
        // The pressed look shows only while the pointer is still over the pressed title.
        const bool pressed = static_cast<int>(i) == pressedColumn_ && pressedDrawn_;
        // The section shape counts only drawn columns, so the last one painted gets End even when
        // more visible columns lie off the bar.
        int position = QStyleOptionHeader::Middle;
        if (visible == 1) {
            position = QStyleOptionHeader::OnlyOneSection;
        } else if (drawn == 1) {
            position = QStyleOptionHeader::Beginning;
        } else if (drawn == visible) {
            position = QStyleOptionHeader::End;
        }
        paintCell(p, i, QRect(c.left, 0, c.width, height()), pressed, position);
    }
}

void ColumnHeader::paintCell(QPainter& p, std::size_t index, const QRect& rect, bool pressed,
                             int position) {
    const ColumnLayout::Column& column = window_.columns().column(index);
    QStyleOptionHeader opt;
    opt.initFrom(this);
    opt.rect = rect;
    opt.section = static_cast<int>(index);
    opt.orientation = Qt::Horizontal;
    opt.position = static_cast<QStyleOptionHeader::SectionPosition>(position);
    opt.state |= QStyle::State_Horizontal;
    opt.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
    // Drawn over the section, before the title, so the text stays unshaded.
    if (pressed) {
        // Not every style draws a header section sunken; a shade over the
        // cell shows the press in all of them.
        QColor shade = palette().color(QPalette::Dark);
        shade.setAlpha(110);
        p.fillRect(rect, shade);
    }

    const QRect textRect(rect.left() + kTextMargin, rect.top(), rect.width() - 2 * kTextMargin,
                         rect.height());
    // Cells narrower than twice the margin get no title.
    if (textRect.width() <= 0) return;
    const QFontMetrics metrics = fontMetrics();
    const QString title =
        QString::fromUtf8(column.title.data(), static_cast<qsizetype>(column.title.size()));
    const int advance = metrics.horizontalAdvance(title);
    int x = textRect.left();
    switch (column.alignment) {
        case ColumnAlignment::Right:
            x = textRect.right() + 1 - advance;
            break;
        case ColumnAlignment::Centre:
            // Example: a 60-pixel text area and a 20-pixel title start the text 20 pixels in.
            x = textRect.left() + textRect.width() / 2 - advance / 2;
            break;
        case ColumnAlignment::Left:
            break;
    }
    // Centred vertically; a pressed title moves one pixel right and down.
    const int baseline =
        (rect.height() - metrics.height()) / 2 + metrics.ascent() + (pressed ? 1 : 0);
    p.save();
    // The clip keeps a long title inside its own cell.
    p.setClipRect(textRect, Qt::IntersectClip);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(QPoint(x + (pressed ? 1 : 0), baseline), title);
    p.restore();
}

// The layout is asked first; when it finds no column and the point lies within the bar's height,
// only the last visible column's stretched cell is tried, since the layout knows only stored
// widths.
ColumnLayout::Hit ColumnHeader::hitAt(QPoint point, bool wantEdge) const {
    const ColumnLayout& layout = window_.columns();
    ColumnLayout::Hit hit = layout.hitTest(point.x(), point.y(), height(), scrollX_, wantEdge);
    if (hit.column >= 0 || point.y() < 0 || point.y() > height()) return hit;
    // Past the stored widths the last shown column still fills the bar.
    for (std::size_t i = layout.count(); i-- > 0;) {
        if (!layout.column(i).visible) continue;
        const Cell c = cell(i);
        const int x = point.x() + scrollX_;
        if (c.left >= 0 && x >= c.left && x < c.left + c.width) hit.column = static_cast<int>(i);
        // Only the last visible column is tried, whether or not it matched.
        break;
    }
    return hit;
}

// resizeColumn_ is worked out afresh on each call; the resize cursor is offered only while no
// title is pressed.
void ColumnHeader::followPointer(QPoint point) {
    resizeColumn_ = -1;
    const ColumnLayout::Hit hit = hitAt(point, true);
    if (hit.column < 0) {
        unsetCursor();
        return;
    }
    if (hit.edge >= 0 && pressedColumn_ < 0) {
        resizeColumn_ = hit.edge;
        setCursor(Qt::SizeHorCursor);
        return;
    }
    const bool clickable = window_.columns().column(static_cast<std::size_t>(hit.column)).clickable;
    setCursor(clickable ? buttonCursor_ : titleCursor_);
}

void ColumnHeader::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        followPointer(point);
        // A press on an edge starts a drag instead of a title press.
        if (resizeColumn_ >= 0) {
            dragging_ = true;
            return;
        }
        const ColumnLayout::Hit hit = hitAt(point, false);
        if (hit.column >= 0 &&
            window_.columns().column(static_cast<std::size_t>(hit.column)).clickable) {
            pressedColumn_ = hit.column;
            pressedDrawn_ = true;
            update();
        }
        return;
    }
    if (event->button() == Qt::RightButton) {
        // The right button does nothing during a drag or a title press.
        if (dragging_ || pressedColumn_ >= 0) return;
        const ColumnLayout::Hit hit = hitAt(point, false);
        if (hit.column < 0) return;
        const std::uint16_t id = window_.columns().column(static_cast<std::size_t>(hit.column)).id;
        const std::vector<MenuItem> items = window_.headerMenu(id);
        const std::uint16_t chosen = runMenu(this, items, event->globalPosition().toPoint());
        // 0 means the menu closed without a choice.
        if (chosen != 0) window_.command(chosen);
        update();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ColumnHeader::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (dragging_) {
        // Each move places the edge from the pointer's x; repaint draws at once rather than
        // waiting, and columnsResized tells connected slots the widths changed.
        window_.columns().dragEdge(static_cast<std::size_t>(resizeColumn_), point.x(), width(),
                                   scrollX_);
        repaint();
        emit columnsResized();
        return;
    }
    if (pressedColumn_ >= 0) {
        // Leaving the pressed title shows it raised; coming back shows it pressed again.
        const bool inside = hitAt(point, false).column == pressedColumn_;
        if (inside != pressedDrawn_) {
            pressedDrawn_ = inside;
            update();
        }
        return;
    }
    // The cursor follows hovering only with no button held.
    if (event->buttons() == Qt::NoButton) followPointer(point);
}

void ColumnHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (dragging_) {
        dragging_ = false;
        followPointer(point);
        return;
    }
    if (pressedColumn_ < 0) return;
    const int pressed = pressedColumn_;
    // The title shows released before a re-list that may take a while.
    pressedDrawn_ = false;
    // The title shows released before a re-list that may take a while.
    repaint();
    // A click counts only when released over the same title it was pressed on.
    const bool over = hitAt(point, false).column == pressed;
    // Cleared before headerClick, so the press has ended by the time the click runs.
    pressedColumn_ = -1;
    if (over)
        window_.pipeline().headerClick(
            window_.columns().column(static_cast<std::size_t>(pressed)).id);
    // Sets the cursor again for where the pointer is now.
    followPointer(point);
}

void ColumnHeader::leaveEvent(QEvent* event) {
    // While a drag or title press goes on, the cursor and resize column are kept.
    if (!dragging_ && pressedColumn_ < 0) {
        resizeColumn_ = -1;
        unsetCursor();
    }
    QWidget::leaveEvent(event);
}

void ColumnHeader::changeEvent(QEvent* event) {
    // A new font or style changes preferredHeight, so the layout is asked for new geometry.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

void ColumnHeader::fillMenu(QMenu& menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        // The command id travels in the action's data, where runMenu reads it back.
        action->setData(item.command);
        action->setEnabled(!item.grey);
        // Only checked items are made checkable; the others show no mark.
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

std::uint16_t ColumnHeader::runMenu(QWidget* owner, const std::vector<MenuItem>& items,
                                    QPoint globalPos) {
    QMenu menu(owner);
    fillMenu(menu, items);
    // Centred on the pointer, as the list's popups always opened.
    const QPoint at(globalPos.x() - menu.sizeHint().width() / 2, globalPos.y());
    const QAction* chosen = menu.exec(at);
    // A menu closed without a choice gives 0, the separator id, which callers take as no command.
    if (chosen == nullptr) return 0;
    return static_cast<std::uint16_t>(chosen->data().toUInt());
}

}  // namespace dw
