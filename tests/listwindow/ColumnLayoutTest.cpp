#include "listwindow/ColumnLayout.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

// Average character width 8: Filename 160, Version 80, Size 80, Date 80,
// Time 80, Attr 64, Path 640.
ColumnLayout layout() {
    ColumnLayout l;
    l.registerColumns(8);
    return l;
}

TEST(ColumnLayoutTest, HitTestFindsColumnsAndEdgesWithinFourPixels) {
    const ColumnLayout l = layout();
    struct Case {
        int x, y, scrollX;
        int column, edge;
    } cases[] = {
        {0, 5, 0, 0, -1},
        {157, 5, 0, 0, 0},    // 3 pixels before the Filename/Version boundary
        {163, 5, 0, 1, 0},    // 3 pixels after it
        {164, 5, 0, 1, -1},   // 4 pixels is too far
        {155, 5, 0, 0, -1},
        {1183, 5, 0, 6, -1},  // the last column's right end is no edge
        {1300, 5, 0, -1, -1}, // beyond every column
        {57, 5, 100, 0, 0},   // scrolled: the boundary is at 60 on screen
        {10, -1, 0, -1, -1},  // above the header
        {10, 31, 0, -1, -1},  // below it (client height 30)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " y=" << c.y << " scroll=" << c.scrollX);
        const auto hit = l.hitTest(c.x, c.y, 30, c.scrollX, true);
        EXPECT_EQ(hit.column, c.column);
        EXPECT_EQ(hit.edge, c.edge);
    }
    // Hidden columns take no room.
    ColumnLayout hidden = layout();
    hidden.setVisibleMask(0x7F & ~0x02);
    EXPECT_EQ(hidden.hitTest(200, 5, 30, 0, false).column, 2);
    EXPECT_EQ(hidden.leftOf(2), 160);
    EXPECT_EQ(hidden.leftOf(1), -1);
}

TEST(ColumnLayoutTest, DraggingAnEdgeStopsAtFourPixelsAndBeforeTheRightEnd) {
    ColumnLayout l = layout();
    l.dragEdge(1, 100, 800, 0);  // Version starts at 160: far left of its start
    EXPECT_EQ(l.width(1), 4);
    l.dragEdge(1, 5000, 800, 0);  // right end of an 800-pixel header
    EXPECT_EQ(l.width(1), 800 - 2 - 160);
    l.dragEdge(1, 250, 800, 0);
    EXPECT_EQ(l.width(1), 90);
    l.dragEdge(1, 250, 800, 50);  // scrolled by 50: the column starts at 110
    EXPECT_EQ(l.width(1), 140);
}

}  // namespace
}  // namespace dw
