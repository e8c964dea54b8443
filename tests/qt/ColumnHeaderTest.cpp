/*
 * Tests ColumnHeader over a ListWindowFixture's 600-pixel-wide header: its height from the font,
 * where titles are drawn by alignment, the sizing cursor near inner column edges, dragging an edge
 * with its limits, the pressed look, sorting on release, and the right-click menu. The fixture's
 * helpers work at the header's mid height: shapeAt moves the pointer and reads the cursor,
 * cellImage crops the rendered header to one cell after subtracting the scroll offset, and
 * showsCursor compares bitmap cursors by their pixmaps. PaintCounter watches the list view's
 * viewport to prove that it repaints while an edge is dragged.
 */
#include "qt/ColumnHeader.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <climits>

#include "ports/CommandIds.h"
#include "ports/Options.h"
#include "qt/ListWindowFixture.h"

namespace dw {
namespace {

using test::MenuProbe;
using test::moveTo;
using test::press;
using test::release;

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false lets every paint still reach the widget.
        return false;
    }
};

class ColumnHeaderTest : public test::ListWindowFixture {
protected:
    int y() const { return header->height() / 2; }
    QPoint at(int x) const { return {x, y()}; }
    Qt::CursorShape shapeAt(int x) {
        moveTo(header, at(x));
        return header->cursor().shape();
    }
    QImage cellImage(std::size_t column) const {
        const ColumnHeader::Cell c = header->cell(column);
        // Cell lefts are in layout coordinates; scrollX is subtracted to reach the widget's
        // pixels.
        return headerImage().copy(c.left - header->scrollX(), 0, c.width, header->height());
    }
    // The header's own cursors are bitmap cursors, so they can only be told apart by their images.
    bool showsCursor(const QCursor& cursor) const {
        return header->cursor().shape() == Qt::BitmapCursor &&
               header->cursor().pixmap().toImage() == cursor.pixmap().toImage();
    }
};

TEST_F(ColumnHeaderTest, TitlesSitInTheirColumnsAtTheFontsHeight) {
    // The preferred height is the font's height plus 4 pixels.
    EXPECT_EQ(header->preferredHeight(), QFontMetrics(font).height() + 4);
    EXPECT_EQ(header->height(), header->preferredHeight());
    EXPECT_EQ(window.view().headerHeight(), header->preferredHeight());

    const QImage image = headerImage();
    const int h = header->height();
    // Shown from the layout's widths; the last column fills the bar.
    const int lefts[7] = {0, 120, 180, 260, 340, 410, 460};
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(window.columns().column(i).title);
        const ColumnHeader::Cell cell = header->cell(i);
        EXPECT_EQ(cell.left, lefts[i]);
        EXPECT_EQ(cell.width, i == 6 ? 600 - 460 : test::kWidths[i]);

        int minX = INT_MAX;
        int maxX = INT_MIN;
        for (int yy = 1; yy < h - 1; ++yy) {
            for (int x = cell.left; x < cell.left + cell.width; ++x) {
                // A gray value under 100 counts as title ink.
                if (qGray(image.pixel(x, yy)) < 100) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
            }
        }
        ASSERT_LE(minX, maxX) << "the title is drawn";
        // Ink must stay 2 pixels from the cell's left side and 3 pixels from its right.
        EXPECT_GE(minX, cell.left + 2);
        EXPECT_LE(maxX, cell.left + cell.width - 3);
        switch (window.columns().column(i).alignment) {
            case ColumnAlignment::Left:
                EXPECT_LE(minX, cell.left + 4);
                break;
            case ColumnAlignment::Right:
                EXPECT_GE(maxX, cell.left + cell.width - 5);
                break;
            case ColumnAlignment::Centre:
                // The title's centre may be off the cell's centre by up to 2.5 pixels.
                EXPECT_NEAR((minX + maxX) / 2.0, cell.left + cell.width / 2.0, 2.5);
                break;
        }
    }
}

TEST_F(ColumnHeaderTest, SizingCursorOnlyNearAnInnerEdge) {
    // The 7-pixel band from 117 to 123 around the edge at 120 gives the sizing cursor and selects
    // column 0 as the one to resize.
    for (int d = -3; d <= 3; ++d) {
        EXPECT_EQ(shapeAt(120 + d), Qt::SizeHorCursor) << d;
        EXPECT_EQ(header->resizeColumn(), 0);
    }
    // At 115, five pixels off the edge, the header shows the column's own title cursor instead.
    EXPECT_NE(shapeAt(115), Qt::SizeHorCursor);
    EXPECT_TRUE(showsCursor(header->buttonCursor())) << "Filename sorts when clicked";
    EXPECT_NE(shapeAt(125), Qt::SizeHorCursor);
    EXPECT_TRUE(showsCursor(header->titleCursor())) << "Version does not";
    EXPECT_EQ(header->resizeColumn(), -1);

    // The last column's end is no edge: where the bar ends, and where its
    // stored width would end on a wider bar.
    EXPECT_NE(shapeAt(598), Qt::SizeHorCursor);
    // On the wider bar, 660 lies past where the bar used to end, inside the stretched last column.
    frame->resize(800, 300);
    QApplication::processEvents();
    EXPECT_NE(shapeAt(660), Qt::SizeHorCursor);
    EXPECT_TRUE(showsCursor(header->buttonCursor()));
}

TEST_F(ColumnHeaderTest, DraggingAnEdgeStopsAtFourPixelsAndTwoBeforeTheEndAndRepaintsTheList) {
    makeTree();
    list(cmd::ListByName);
    PaintCounter listPaints(view->viewport());
    int resized = 0;
    QObject::connect(header, &ColumnHeader::columnsResized, [&] { ++resized; });

    // The press at 121 lands in the band of column 0's right edge, so it starts a drag.
    moveTo(header, at(121));
    press(header, at(121));
    EXPECT_TRUE(header->dragging());
    moveTo(header, at(20), Qt::LeftButton);
    EXPECT_EQ(window.columns().width(0), 20);
    // x = 1 would give a width of 1; the drag stops at the 4-pixel minimum.
    moveTo(header, at(1), Qt::LeftButton);
    EXPECT_EQ(window.columns().width(0), 4);
    // x = 1000 is cut to 598, 2 pixels short of the 600-pixel bar.
    moveTo(header, at(1000), Qt::LeftButton);
    EXPECT_EQ(window.columns().width(0), 598);
    moveTo(header, at(200), Qt::LeftButton);
    EXPECT_EQ(window.columns().width(0), 200);
    // Each of the four moves emits columnsResized once.
    EXPECT_EQ(resized, 4);
    EXPECT_GE(listPaints.paints, 4) << "the list follows every step at once";
    release(header, at(200));
    EXPECT_FALSE(header->dragging());
    moveTo(header, at(300));
    EXPECT_EQ(window.columns().width(0), 200) << "moves after the release change nothing";

    // The list draws its cells along the new width.
    const QImage image = viewImage();
    const int lineY = view->lineRect(0).center().y();
    const QRgb grid = view->gridColour().rgb();
    // The grid line now lies at the new edge at 200 and no longer at the old one at 120.
    EXPECT_TRUE(test::sameColour(image.pixel(200, lineY), grid));
    EXPECT_FALSE(test::sameColour(image.pixel(120, lineY), grid));
    EXPECT_EQ(header->cell(1).left, 200);
}

TEST_F(ColumnHeaderTest, PressedLookFollowsThePointerAndOnlyAReleaseOverTheTitleActs) {
    makeTree();
    list(cmd::ListByName);
    const QImage raised = cellImage(2);

    press(header, at(220));
    EXPECT_EQ(header->pressedColumn(), 2);
    const QImage sunken = cellImage(2);
    EXPECT_NE(sunken, raised);
    // Moving off the cell while the button is held drops the sunken look; coming back at 225
    // restores it.
    moveTo(header, at(150), Qt::LeftButton);
    EXPECT_FALSE(header->pressedDrawn());
    EXPECT_EQ(cellImage(2), raised);
    moveTo(header, at(225), Qt::LeftButton);
    EXPECT_EQ(cellImage(2), sunken);
    release(header, at(225));
    EXPECT_EQ(header->pressedColumn(), -1);
    EXPECT_EQ(cellImage(2), raised);

    // Filename re-sorts, but not when the button comes up elsewhere.
    const std::string first(window.state().list.entryAt(0)->name());
    // The release at 150 falls in another column, so there is no sort and the first entry is
    // unchanged.
    press(header, at(60));
    moveTo(header, at(150), Qt::LeftButton);
    release(header, at(150));
    EXPECT_TRUE(window.state().ascendingOrder);
    EXPECT_EQ(window.state().list.entryAt(0)->name(), first);

    press(header, at(60));
    // A release at 62 stays over Filename, so the order flips to descending and zeta.exe comes
    // first.
    release(header, at(62));
    EXPECT_FALSE(window.state().ascendingOrder);
    EXPECT_EQ(window.state().list.entryAt(0)->name(), "zeta.exe");

    // Titles that are no buttons show no press.
    press(header, at(150));
    EXPECT_EQ(header->pressedColumn(), -1);
    release(header, at(150));
}

TEST_F(ColumnHeaderTest, RightClickOffersTheColumnsMenuAndRunsTheChoice) {
    makeTree();
    list(cmd::ListByName);

    MenuProbe time;
    time.arm();
    // 375 is in Time's cell, which runs from 340 to 410.
    press(header, at(375), Qt::RightButton);
    ASSERT_TRUE(time.seen);
    EXPECT_EQ(time.texts(), (std::vector<QString>{"Hide Column", "List All Files"}));
    EXPECT_TRUE(time.items[0].enabled);
    EXPECT_FALSE(time.items[1].enabled) << "no lines are hidden";

    MenuProbe filename;
    filename.arm();
    press(header, at(60), Qt::RightButton);
    EXPECT_EQ(filename.texts(),
              (std::vector<QString>{"List by Name", "List Duplicate", "List Identical",
                                    "Reverse Order", "List All Files"}));
    EXPECT_FALSE(filename.items[0].enabled) << "already listed by name";
    EXPECT_TRUE(filename.items[1].enabled);

    MenuProbe hide;
    hide.choose = QStringLiteral("Hide Column");
    hide.arm();
    press(header, at(375), Qt::RightButton);
    ASSERT_TRUE(hide.seen);
    // Hiding a column clears its bit in the options as well as in the layout.
    EXPECT_EQ(window.state().options & option::ColumnTime, 0u);
    EXPECT_FALSE(window.columns().column(4).visible);
    // A hidden column's cell has a left of -1.
    EXPECT_EQ(header->cell(4).left, -1);
    EXPECT_EQ(header->cell(5).left, 340) << "Attr moves into Time's place";
}

}  // namespace
}  // namespace dw
