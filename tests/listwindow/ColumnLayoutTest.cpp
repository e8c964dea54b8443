#include "listwindow/ColumnLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listwindow/ColumnMeasure.h"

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

TEST(ColumnLayoutTest, AColumnShownAgainTakesItsRoomFromPathAlone) {
    struct Case {
        const char* what;
        std::uint32_t hidden;  // columns hidden before, besides the one shown
        int pathWidth;
        std::uint16_t shown;
        std::vector<int> widths;  // afterwards
    } cases[] = {
        {"Date from a wide Path", 0, 640, 0x08, {160, 80, 80, 80, 80, 64, 560}},
        {"Filename from a wide Path", 0, 640, 0x01, {160, 80, 80, 80, 80, 64, 480}},
        {"Path stops at three header heights", 0, 100, 0x04, {160, 80, 80, 80, 80, 64, 60}},
        {"Path already that narrow", 0, 50, 0x04, {160, 80, 80, 80, 80, 64, 50}},
        {"Path hidden: nobody gives room", 0x40, 640, 0x20, {160, 80, 80, 80, 80, 64, 640}},
        {"Path itself", 0, 640, 0x40, {160, 80, 80, 80, 80, 64, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColumnLayout l = layout();
        l.setWidth(6, c.pathWidth);
        l.setVisibleMask(0x7F & ~(c.hidden | c.shown));
        l.showColumn(c.shown, 20);
        EXPECT_EQ(l.visibleMask(), 0x7Fu & ~c.hidden);
        std::vector<int> widths;
        for (std::size_t i = 0; i < l.count(); ++i) widths.push_back(l.width(i));
        EXPECT_EQ(widths, c.widths);
    }
}

// A measure in which every character is 5 pixels wide but the digit 7 and the
// letters of "PM", which are 9: the widest texts are made of 7s.
int fakeCellWidth(std::string_view text, bool first) {
    int width = 4 + (first ? 18 : 0);
    for (char c : text) width += (c == '7' || c == 'P' || c == 'M') ? 9 : 5;
    return width;
}

TEST(ColumnLayoutTest, MeasuredWidthsHoldTheWidestTextsOfTheNationalSettings) {
    NationalSettings national;
    national.thousandsSeparator = ".";
    national.dateSeparator = "-";
    national.timeSeparator = ".";
    national.morningSuffix = "a.m.";
    national.afternoonSuffix = "p.m.";
    EXPECT_EQ(ColumnMeasure::widestTexts(ColumnId::Size, national, fakeCellWidth),
              (std::vector<std::string>{"777.777.777.777"}));
    EXPECT_EQ(ColumnMeasure::widestTexts(ColumnId::Date, national, fakeCellWidth),
              (std::vector<std::string>{"77-77-77"}));
    EXPECT_EQ(ColumnMeasure::widestTexts(ColumnId::Time, national, fakeCellWidth),
              (std::vector<std::string>{"77.77.77", "77.77 a.m.", "77.77 A.M.", "77.77 p.m.",
                                        "77.77 P.M."}));
    EXPECT_EQ(ColumnMeasure::widestTexts(ColumnId::Attr, national, fakeCellWidth),
              (std::vector<std::string>{"hsrad", "HSRAD"}));
    EXPECT_TRUE(ColumnMeasure::widestTexts(ColumnId::Filename, national, fakeCellWidth).empty());

    ColumnLayout l;
    l.registerColumns(ColumnMeasure::widths(national, fakeCellWidth));
    // The capital alphabet has P and M among 26 letters: 138 pixels, an
    // average of 5.31 a letter. Filename: its cell (4 and the icon's 18) and
    // 20 letters rounded up; Size: 12 sevens and 3 stops; Time: "77.77 P.M.",
    // wider than "77.77.77".
    const std::vector<int> expected = {
        22 + 107,  4 + 54, 4 + 12 * 9 + 3 * 5, 4 + 6 * 9 + 2 * 5, 4 + 4 * 9 + 4 * 5 + 2 * 9,
        4 + 5 * 5, 4 + 425};
    for (std::size_t i = 0; i < l.count(); ++i) {
        SCOPED_TRACE(l.column(i).title);
        EXPECT_EQ(l.width(i), expected[i]);
    }
}

}  // namespace
}  // namespace dw
