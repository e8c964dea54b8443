/*
 * Builds the file list through the ListWindowFixture's window and view, drives it with mouse, key
 * and wheel events, and checks results both in the window's state and in pixels of the rendered
 * image. The window owns the list, the options and the commands; the view paints that state and
 * sends input back as window commands, so each test acts on the view and then reads
 * window.state(). Pixel checks rest on two helpers: inkIn measures the horizontal extent of pixels
 * that stand out from a background, and hasPixelNear looks for a pixel close to a given colour.
 * The last test drops the frame and view and checks that the window still runs its commands.
 */
#include "qt/FileListView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QKeySequence>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "listwindow/MenuTable.h"
#include "ports/CommandIds.h"
#include "ports/Options.h"
#include "qt/ListWindowFixture.h"

namespace dw {
namespace {

using test::click;
using test::key;
using test::MenuProbe;
using test::press;
using test::release;
using test::sameColour;

// Manhattan distance over red, green and blue with alpha ignored; it ranges from 0 to 765.
int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// The INT_MAX and INT_MIN starting values mean minX and maxX carry meaning only when count is
// above zero.
struct Span {
    int minX = INT_MAX;
    int maxX = INT_MIN;
    int count = 0;
    bool empty() const { return count == 0; }
};

// Pixels of [x0, x1) x rows of the rectangle that stand out from the background.
Span inkIn(const QImage& image, int x0, int x1, const QRect& rows, QRgb background) {
    // Columns are clamped to the image on both sides, so callers may pass x0 below 0 or x1 past
    // the width; rows run inclusively to QRect::bottom().
    Span s;
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        for (int x = std::max(0, x0); x < std::min(x1, image.width()); ++x) {
            // Only pixels more than 60 away from the background count as ink, so faint
            // anti-aliased fringes can drop out.
            if (distance(image.pixel(x, y), background) > 60) {
                s.minX = std::min(s.minX, x);
                s.maxX = std::max(s.maxX, x);
                ++s.count;
            }
        }
    }
    return s;
}

// Returns true at the first pixel closer than within to colour; unlike inkIn it does not clamp the
// column range, so callers keep it inside the image.
bool hasPixelNear(const QImage& image, int x0, int x1, const QRect& rows, QRgb colour, int within) {
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        for (int x = x0; x < x1; ++x) {
            if (distance(image.pixel(x, y), colour) < within) return true;
        }
    }
    return false;
}

// Adds palette lookups and right(column), the x where the next column starts and where the grid
// line for that boundary is drawn.
class FileListViewTest : public test::ListWindowFixture {
protected:
    QRgb base() const { return view->palette().color(QPalette::Base).rgb(); }
    QRgb highlight() const { return view->palette().color(QPalette::Highlight).rgb(); }
    QRgb highlightedText() const { return view->palette().color(QPalette::HighlightedText).rgb(); }
    int right(std::size_t column) {
        return window.columns().leftOf(column) + window.columns().width(column);
    }
};

TEST_F(FileListViewTest, ClickSelectsThroughTheWindowAndTheRightButtonLeavesTheSelection) {
    makeTree();
    list(cmd::ListByName);
    const ListBox& lines = window.state().list;
    ASSERT_EQ(lines.count(), 10u);

    click(view->viewport(), pointOnLine(2));
    EXPECT_TRUE(lines.isSelected(2));
    EXPECT_EQ(lines.selectedCount(), 1u);
    EXPECT_EQ(lines.caret(), 2);
    EXPECT_EQ(feedback.pane[OperationFeedback::PositionPane], "3:10");

    click(view->viewport(), pointOnLine(4), Qt::ControlModifier);
    EXPECT_TRUE(lines.isSelected(2));
    EXPECT_TRUE(lines.isSelected(4));

    const QRect last = view->lineRect(lines.count() - 1);
    // Makes sure there is empty viewport below the last line, so the next click lands on no line.
    ASSERT_LT(last.bottom() + 20, view->viewport()->height());
    click(view->viewport(), QPoint(40, last.bottom() + 10));
    EXPECT_EQ(lines.selectedCount(), 2u) << "a press below the last line does nothing";
    EXPECT_EQ(lines.caret(), 4);

    // The probe is armed before the right press so that it captures the context menu; the right
    // button must change neither selection nor caret.
    MenuProbe probe;
    probe.arm();
    press(view->viewport(), pointOnLine(6), Qt::RightButton);
    release(view->viewport(), pointOnLine(6), Qt::RightButton);
    EXPECT_TRUE(probe.seen);
    EXPECT_FALSE(lines.isSelected(6));
    EXPECT_EQ(lines.selectedCount(), 2u);
    EXPECT_EQ(lines.caret(), 4);
}

TEST_F(FileListViewTest, ColumnsMeetAtGridLinesAndTheLastColumnRunsToTheEdge) {
    makeTree();
    list(cmd::ListByName);
    // Filename, Size, Date, Time and Attr: 400 pixels, narrower than the view.
    setOption(option::ColumnVersion | option::ColumnPath, false);
    setOption(option::GridLines, true);
    const QImage image = viewImage();
    const QRect line = view->lineRect(static_cast<std::size_t>(lineOf("cherry.doc")));
    const QRgb grid = view->gridColour().rgb();
    ASSERT_FALSE(sameColour(grid, base()));

    // Columns 1 and 6 are hidden, so 0, 2, 3, 4 and 5 are shown, and 5 is the last.
    const std::size_t inner[] = {0, 2, 3, 4};  // every shown column but the last
    for (std::size_t column : inner) {
        const int x = right(column);
        SCOPED_TRACE(x);
        for (int y = line.top(); y <= line.bottom(); ++y) {
            // Each pixel of the row at the boundary is the grid colour, so the grid line spans the
            // full line height.
            EXPECT_TRUE(sameColour(image.pixel(x, y), grid)) << y;
        }
        // The text keeps two pixels off both sides of the line.
        EXPECT_TRUE(sameColour(image.pixel(x - 1, line.center().y()), base()));
        EXPECT_TRUE(sameColour(image.pixel(x + 1, line.center().y()), base()));
    }
    // The shown columns end at x=400, so that pixel lies just past the last column, and it must
    // not carry a grid line although the view is wider.
    EXPECT_EQ(right(5), 400);
    for (int y = line.top(); y <= line.bottom(); ++y) {
        EXPECT_FALSE(sameColour(image.pixel(400, y), grid)) << "no line after the last column";
    }

    // With grid lines off, the same boundary pixels show plain background.
    setOption(option::GridLines, false);
    const QImage plain = viewImage();
    for (std::size_t column : inner) {
        EXPECT_TRUE(sameColour(plain.pixel(right(column), line.center().y()), base()));
    }
}

TEST_F(FileListViewTest, SizeEndsTwoPixelsBeforeItsEdgeDateIsCentredAndNamesFollowTheIcon) {
    makeTree();
    list(cmd::ListByName);
    const QImage image = viewImage();
    const QRect line = view->lineRect(static_cast<std::size_t>(lineOf("zeta.exe")));

    const int sizeLeft = window.columns().leftOf(2);
    // Starting one past leftOf keeps the grid line at the previous boundary out of the ink.
    const Span size = inkIn(image, sizeLeft + 1, right(2), line, base());  // past the grid line
    ASSERT_FALSE(size.empty());
    // Size is right-aligned, so its rightmost ink must fall between right(2)-5 and right(2)-3.
    EXPECT_LE(size.maxX, right(2) - 3) << "the text stops 2 pixels before the column's edge";
    EXPECT_GE(size.maxX, right(2) - 5);

    const int dateLeft = window.columns().leftOf(3);
    const Span date = inkIn(image, dateLeft + 1, right(3), line, base());
    ASSERT_FALSE(date.empty());
    // The middle of the column inside its 2-pixel margins; with dateLeft 200 and right(3) 280 it
    // is 202 + (278 - 202) / 2 = 240, and the ink's midpoint may differ by 2.
    const int middle = dateLeft + 2 + (right(3) - 2 - (dateLeft + 2)) / 2;
    EXPECT_NEAR((date.minX + date.maxX) / 2.0, middle, 2.0);

    // The name starts after the 16-pixel picture and the 2-pixel margins.
    const Span name = inkIn(image, 19, right(0), line, base());
    ASSERT_FALSE(name.empty());
    // 2-pixel margin, 16-pixel picture and 2-pixel margin give 20, with 2 pixels of slack.
    EXPECT_GE(name.minX, 20);
    EXPECT_LE(name.minX, 22);

    // Without icons the name starts after the left margin alone, at 2 to 4.
    setOption(option::Icons, false);
    const Span bare = inkIn(viewImage(), 0, right(0), line, base());
    EXPECT_GE(bare.minX, 2);
    EXPECT_LE(bare.minX, 4);
}

TEST_F(FileListViewTest, IconsAreTransparentWherePureBlueAndStayInTheFirstColumn) {
    makeTree();
    list(cmd::ListByName);
    const long doc = lineOf("cherry.doc");
    // Selecting the line paints it with the highlight, so keyed icon pixels must show the
    // highlight, not the base colour.
    click(view->viewport(), pointOnLine(doc));
    const QImage image = viewImage();
    const QRect line = view->lineRect(static_cast<std::size_t>(doc));
    const int iconTop = line.top() + (line.height() - KindIcons::Height) / 2;
    const QImage picture = KindIcons::paint(FileKind::Document);
    int keyed = 0;
    int painted = 0;
    for (int py = 0; py < KindIcons::Height; ++py) {
        const int y = iconTop + py;
        // The top and bottom rows may carry the caret's focus frame.
        if (y <= line.top() || y >= line.bottom()) continue;
        for (int px = 0; px < KindIcons::Width; ++px) {
            // The icon is drawn from x=2, after the left margin.
            const QRgb shown = image.pixel(2 + px, y);
            // Pixels equal to the key colour are left undrawn; every other pixel must appear
            // unchanged.
            if (picture.pixel(px, py) == KindIcons::TransparencyKey) {
                ++keyed;
                EXPECT_TRUE(sameColour(shown, highlight())) << px << "," << py;
            } else {
                ++painted;
                EXPECT_TRUE(sameColour(shown, picture.pixel(px, py))) << px << "," << py;
            }
        }
    }
    // Minimum counts make sure both kinds of pixel were actually checked.
    EXPECT_GT(keyed, 10);
    EXPECT_GT(painted, 60);

    // A first column narrower than the picture cuts it at its width - 1.
    window.columns().setWidth(0, 10);
    view->refresh();
    const QImage narrow = viewImage();
    const QRect dirLine = view->lineRect(static_cast<std::size_t>(lineOf("one")));
    const int dirTop = dirLine.top() + (dirLine.height() - KindIcons::Height) / 2;
    const QImage folder = KindIcons::paint(FileKind::Directory);
    const int row = 8;
    // Icon columns 6 and 7 are both opaque on this row, so background at x=9 comes from the cut
    // and not from the key colour.
    ASSERT_NE(folder.pixel(6, row), KindIcons::TransparencyKey);
    ASSERT_NE(folder.pixel(7, row), KindIcons::TransparencyKey);
    EXPECT_TRUE(sameColour(narrow.pixel(8, dirTop + row), folder.pixel(6, row)));
    EXPECT_TRUE(sameColour(narrow.pixel(9, dirTop + row), base()));
    EXPECT_TRUE(sameColour(narrow.pixel(10, dirTop + row), view->gridColour().rgb()));
}

TEST_F(FileListViewTest, EverySecondDuplicateGroupIsDrawnInTheOtherWeight) {
    makeTree();
    list(cmd::ListDuplicates);
    const ListBox& lines = window.state().list;
    ASSERT_EQ(lines.count(), 4u);
    // Two groups of two; either may be the one marked.
    const std::size_t marked = lines.entryAt(0)->hasFlag(entryflag::AlternateGroup) ? 0 : 2;
    const std::size_t plain = 2 - marked;
    ASSERT_TRUE(lines.entryAt(marked)->hasFlag(entryflag::AlternateGroup));
    ASSERT_TRUE(lines.entryAt(marked + 1)->hasFlag(entryflag::AlternateGroup));
    ASSERT_FALSE(lines.entryAt(plain)->hasFlag(entryflag::AlternateGroup));
    // The line height is taken from the alternate font's line spacing.
    EXPECT_EQ(window.lineHeight(), QFontMetrics(view->alternateFont()).lineSpacing());

    // Counts ink in the name area past the icon, reading a fresh image each time so that flag
    // changes show.
    auto inkOfName = [&](std::size_t line) {
        return inkIn(viewImage(), 19, right(0), view->lineRect(line), base()).count;
    };
    const int plainGroup = inkOfName(plain);
    const int markedGroup = inkOfName(marked);
    lines.entryAt(marked)->clearFlag(entryflag::AlternateGroup);
    const int markedCleared = inkOfName(marked);
    // The marked line needs more than 15% more ink than when unmarked; with 200 pixels unmarked it
    // needs at least 231.
    EXPECT_GT(markedGroup, markedCleared * 115 / 100) << "bold ink where the list font is normal";
    // Clearing the flag on one line leaves the other group's drawing as it was.
    EXPECT_EQ(inkOfName(plain), plainGroup);
    // Restores the flag so that the bold-font check starts from the marked state.
    lines.entryAt(marked)->setFlag(entryflag::AlternateGroup);

    // A bold list font turns the other way.
    QFont bold = font;
    // With a bold list font the alternate weight is normal, so now the unmarked line carries over
    // 15% more ink.
    bold.setWeight(QFont::Bold);
    view->setListFont(bold);
    const int boldMarked = inkOfName(marked);
    lines.entryAt(marked)->clearFlag(entryflag::AlternateGroup);
    EXPECT_LT(boldMarked * 115 / 100, inkOfName(marked));
}

TEST(FileListViewFont, AlternateWeightSwitchesAboveSemiBold) {
    const struct {
        QFont::Weight in;
        QFont::Weight out;
    } cases[] = {{QFont::Normal, QFont::Bold},
                 {QFont::DemiBold, QFont::Bold},
                 {QFont::Bold, QFont::Normal},
                 {QFont::Black, QFont::Normal},
                 {QFont::Light, QFont::Bold}};
    for (const auto& c : cases) {
        // A fixed family keeps the weight mapping from depending on the system default font.
        QFont f(QStringLiteral("DejaVu Sans"));
        // The cases show that weights up to DemiBold, Light included, map to Bold, and Bold or
        // heavier map to Normal.
        f.setWeight(c.in);
        EXPECT_EQ(FileListView::alternateFontFor(f).weight(), c.out) << c.in;
    }
}

TEST_F(FileListViewTest, RuleColoursStayTheTextColourOnTheHighlight) {
    makeTree();
    list(cmd::ListByName);
    // In this tree banana.bak draws red and notes.~mp draws magenta, while cherry.doc has no rule
    // colour.
    const QRgb red = qRgb(255, 0, 0);
    const QRgb magenta = qRgb(128, 0, 128);
    const long bak = lineOf("banana.bak");
    const long doc = lineOf("cherry.doc");
    const long tilde = lineOf("notes.~mp");
    // Searches the name area from x=20, past the icon, for a pixel within 60 of the colour.
    auto cell = [&](const QImage& image, long line, QRgb colour) {
        return hasPixelNear(image, 20, right(0), view->lineRect(static_cast<std::size_t>(line)),
                            colour, 60);
    };

    QImage image = viewImage();
    EXPECT_TRUE(cell(image, bak, red));
    EXPECT_TRUE(cell(image, tilde, magenta));
    EXPECT_FALSE(cell(image, doc, red));

    click(view->viewport(), pointOnLine(bak));
    click(view->viewport(), pointOnLine(doc), Qt::ControlModifier);
    image = viewImage();
    // The bak line is selected, so the last pixel of column 0 on it is the highlight.
    EXPECT_TRUE(sameColour(image.pixel(right(0) - 1, pointOnLine(bak).y()), highlight()));
    EXPECT_TRUE(cell(image, bak, red)) << "the rule colour stays on the highlight";
    EXPECT_FALSE(cell(image, doc, red));
    // A selected line with no rule colour uses the palette's highlighted-text colour.
    EXPECT_TRUE(cell(image, doc, highlightedText()));

    // After UseColours the bak line loses its red and is drawn in highlighted text like any other
    // selected line.
    window.command(cmd::UseColours);
    image = viewImage();
    EXPECT_FALSE(cell(image, bak, red));
    EXPECT_TRUE(cell(image, bak, highlightedText()));
}

TEST_F(FileListViewTest, CaretLineCarriesAFocusFrameWhileTheListHasFocus) {
    makeTree();
    list(cmd::ListByName);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    view->setFocus();
    QApplication::processEvents();
    if (!view->hasFocus()) GTEST_SKIP() << "the platform gives no keyboard focus";

    click(view->viewport(), pointOnLine(1));
    // Counts pixels of one colour along a line's top row, where the focus frame's top edge runs.
    auto framePixels = [&](const QImage& image, long line, QRgb colour) {
        const int y = view->lineRect(static_cast<std::size_t>(line)).top();
        int n = 0;
        for (int x = 0; x < view->viewport()->width(); ++x)
            n += sameColour(image.pixel(x, y), colour);
        return n;
    };
    const QImage focused = viewImage();
    // Between a third and two thirds of the row match, as a dotted line gives.
    EXPECT_GT(framePixels(focused, 1, highlightedText()), view->viewport()->width() / 3);
    EXPECT_LT(framePixels(focused, 1, highlightedText()), view->viewport()->width() * 2 / 3)
        << "dotted, not solid";
    EXPECT_LT(framePixels(focused, 3, qRgb(0, 0, 0)), 10) << "other lines have no frame";

    // Once focus leaves the view, the caret line's frame is no longer drawn.
    view->clearFocus();
    QApplication::processEvents();
    EXPECT_LT(framePixels(viewImage(), 1, highlightedText()), 10);
}

TEST_F(FileListViewTest, KeysMoveTheCaretKeepItInViewAndRunTheirCommands) {
    makeTree();
    list(cmd::ListByName);
    const ListBox& lines = window.state().list;
    const int height = window.lineHeight();
    // Three and a half lines below the header, so exactly three whole lines make a page.
    frame->resize(600, header->height() + 3 * height + height / 2);
    QApplication::processEvents();
    ASSERT_EQ(view->pageLines(), 3u);

    key(view, Qt::Key_End);
    EXPECT_EQ(lines.caret(), 9);
    EXPECT_TRUE(lines.isSelected(9));
    EXPECT_EQ(view->firstVisibleLine(), 7u) << "the caret line is scrolled into view";
    // PageUp from 9 stops at the top visible line, 7, not a full page back at 6.
    key(view, Qt::Key_PageUp);
    EXPECT_EQ(lines.caret(), 7);
    key(view, Qt::Key_Home);
    EXPECT_EQ(lines.caret(), 0);
    EXPECT_EQ(view->firstVisibleLine(), 0u);

    key(view, Qt::Key_Down, Qt::ShiftModifier);
    key(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(lines.selectedCount(), 3u);
    key(view, Qt::Key_Return);  // flips the caret line
    EXPECT_FALSE(lines.isSelected(2));
    EXPECT_EQ(lines.selectedCount(), 2u);
    key(view, Qt::Key_Space);
    EXPECT_TRUE(lines.isSelected(2));

    key(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(lines.selectedCount(), 0u) << "with lines selected, Ctrl+A clears them";
    key(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(lines.selectedCount(), 10u);

    // A typed letter moves the caret to a name starting with it; z reaches the last line, 9, and
    // scrolls it into view.
    key(view, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    EXPECT_EQ(lines.entryAt(static_cast<std::size_t>(lines.caret()))->name(), "cherry.doc");
    key(view, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(lines.caret(), 9);
    EXPECT_EQ(view->firstVisibleLine(), 7u);

    EXPECT_FALSE(feedback.stopRequested());
    // Escape asks the running operation to stop through the feedback object.
    key(view, Qt::Key_Escape);
    EXPECT_TRUE(feedback.stopRequested());
}

// The list binds exactly the keys the main window's menus show: a key added to
// the command table works in both places or in neither.
TEST_F(FileListViewTest, EveryKeyOfTheCommandTableRunsItsCommandFromTheList) {
    makeTree();
    list(cmd::ListByName);
    ASSERT_FALSE(MenuTable::accelerators().empty());
    std::vector<std::uint16_t> ran;
    for (const Accelerator& acc : MenuTable::accelerators()) {
        // Registers a recorder for every accelerator's command, so each key press shows which ids
        // it ran.
        window.registerCommand(
            acc.command, [&ran, id = acc.command] { ran.push_back(id); }, nullptr);
    }
    for (const Accelerator& acc : MenuTable::accelerators()) {
        // The key text is parsed in portable form, and a sequence of more than one key fails the
        // assert.
        const QString written = QString::fromUtf8(acc.key.data(), qsizetype(acc.key.size()));
        SCOPED_TRACE(written.toStdString());
        const QKeySequence sequence(written, QKeySequence::PortableText);
        ASSERT_EQ(sequence.count(), 1);
        ran.clear();
        // Exactly this one command must run, no other and not twice.
        key(view, sequence[0].key(), sequence[0].keyboardModifiers());
        EXPECT_EQ(ran, std::vector<std::uint16_t>{acc.command});
    }

    // As always: a Shift held over from a range does not stop Del or Enter,
    // the keypad's Enter is Enter, and Ctrl+Shift+A is not Ctrl+A.
    const std::pair<QKeyCombination, std::uint16_t> variants[] = {
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete), cmd::DeleteFile},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Return), cmd::SelectForDeletion},
        {QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter), cmd::SelectForDeletion},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_F3), cmd::FindAndSelect},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_A), 0},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Delete), 0},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Return), 0},
    };
    // An id of 0 means the key must run nothing.
    for (const auto& [combination, id] : variants) {
        SCOPED_TRACE(QKeySequence(combination).toString().toStdString());
        ran.clear();
        key(view, combination.key(), combination.keyboardModifiers());
        EXPECT_EQ(ran, id != 0 ? std::vector<std::uint16_t>{id} : std::vector<std::uint16_t>{});
    }
}

TEST_F(FileListViewTest, ContextMenuShowsTheWindowsItemsAndRunsTheChosenOne) {
    makeTree();
    list(cmd::ListByName);
    click(view->viewport(), pointOnLine(1));

    MenuProbe probe;
    probe.arm();
    press(view->viewport(), pointOnLine(3), Qt::RightButton);
    ASSERT_TRUE(probe.seen);
    std::vector<MenuItem> expected;
    // Separators are left out; the probe's items must match the rest in order, text, enabled and
    // checked state.
    for (const MenuItem& item : window.contextMenu()) {
        if (!item.isSeparator()) expected.push_back(item);
    }
    ASSERT_EQ(probe.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(probe.items[i].text.toStdString(), expected[i].text);
        EXPECT_EQ(probe.items[i].enabled, !expected[i].grey);
        EXPECT_EQ(probe.items[i].checked, expected[i].checked);
    }
    EXPECT_EQ(probe.items.front().text, "List All Files");
    EXPECT_FALSE(probe.items.front().enabled) << "nothing is hidden";
    EXPECT_EQ(probe.items.back().text, "Show Grid Lines");
    EXPECT_TRUE(probe.items.back().checked);

    MenuProbe choose;
    // Grid lines came in checked, so choosing the item turns the option off, while selection and
    // caret stay as they were.
    choose.choose = QStringLiteral("Show Grid Lines");
    choose.arm();
    press(view->viewport(), pointOnLine(3), Qt::RightButton);
    ASSERT_TRUE(choose.seen);
    EXPECT_EQ(window.state().options & option::GridLines, 0u);
    EXPECT_EQ(window.state().list.selectedCount(), 1u);
    EXPECT_EQ(window.state().list.caret(), 1);
}

TEST_F(FileListViewTest, HeaderScrollsWithTheList) {
    makeTree();
    list(cmd::ListByName);
    QScrollBar* bar = view->horizontalScrollBar();
    // The column widths sum to 660 pixels.
    EXPECT_EQ(view->contentWidth(), 660);
    // The lines reach twice the screen's width, so that the end of a long
    // path can be brought into view whatever the columns' widths.
    const int screenWidth = view->screen()->geometry().width();
    ASSERT_GT(2 * screenWidth, 660);
    EXPECT_EQ(view->scrollExtent(), 2 * screenWidth);
    // The scroll bar's range is the extent minus the visible width.
    EXPECT_EQ(bar->maximum(), 2 * screenWidth - view->viewport()->width());

    // Scrolling 40 pixels moves the header by the same amount, so the boundary at 120 shows at 80
    // in both the list and the header.
    bar->setValue(40);
    QApplication::processEvents();
    EXPECT_EQ(header->scrollX(), 40);
    const QImage image = viewImage();
    const QRect line = view->lineRect(0);
    EXPECT_TRUE(sameColour(image.pixel(120 - 40, line.center().y()), view->gridColour().rgb()));
    EXPECT_EQ(header->cell(1).left - header->scrollX(), 80);
    // The Version title starts right of the same boundary in the header.
    const QImage top = headerImage();
    // Scans columns right of the boundary for the first dark header pixel, taking the leftmost
    // column that has any.
    int firstInk = -1;
    for (int x = 81; x < 140 && firstInk < 0; ++x) {
        for (int y = 2; y < header->height() - 2; ++y) {
            if (qGray(top.pixel(x, y)) < 100) {
                firstInk = x;
                break;
            }
        }
    }
    // The title starts 2 to 5 pixels right of the boundary at 80.
    EXPECT_GE(firstInk, 82);
    EXPECT_LE(firstInk, 85);
}

void turnWheel(QWidget* widget, QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
    // Sends a wheel event at the widget's centre with only an angle delta and an empty pixel
    // delta; 120 is one notch in Qt's angle units.
    const QPointF at(widget->width() / 2, widget->height() / 2);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

TEST_F(FileListViewTest, TheEndOfALongPathIsReachedByKeysAndWheels) {
    std::string deep;
    // 25 nested directories give a path that runs past the visible width.
    for (int i = 0; i < 25; ++i) deep += "d" + std::to_string(i) + "/";
    tree.file(deep + "end.txt", 1);
    list(cmd::ListByName);
    const long line = lineOf("end.txt");
    ASSERT_GE(line, 0);
    QScrollBar* bar = view->horizontalScrollBar();
    const int step = bar->singleStep();
    ASSERT_GT(step, 0);

    view->setFocus();
    // The Right and Left arrows scroll sideways by one single step each.
    key(view, Qt::Key_Right);
    EXPECT_EQ(bar->value(), step);
    EXPECT_EQ(header->scrollX(), step) << "the header follows";
    key(view, Qt::Key_Left);
    EXPECT_EQ(bar->value(), 0);

    // A wheel that turns sideways, and the upright wheel with Shift: a notch
    // is as many steps as the desktop's wheel setting. Without Shift the
    // upright wheel leaves the sideways position alone.
    const int notch = QApplication::wheelScrollLines() * step;
    // A negative sideways angle scrolls right, one notch being wheelScrollLines() steps.
    turnWheel(view->viewport(), QPoint(-120, 0));
    EXPECT_EQ(bar->value(), notch);
    turnWheel(view->viewport(), QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_EQ(bar->value(), 2 * notch);
    turnWheel(view->viewport(), QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_EQ(bar->value(), notch);
    turnWheel(view->viewport(), QPoint(0, -120));
    EXPECT_EQ(bar->value(), notch);
    // Parts of a notch add up: half a notch is one and a half steps, of
    // which the whole one is taken at once and the half kept for later.
    ASSERT_EQ(QApplication::wheelScrollLines(), 3);
    // Half a notch is 1.5 steps: one step is applied and the half kept, so the second half notch
    // applies 1.5 + 0.5 = 2 steps, reaching two notches.
    turnWheel(view->viewport(), QPoint(-60, 0));
    EXPECT_EQ(bar->value(), notch + step);
    turnWheel(view->viewport(), QPoint(-60, 0));
    EXPECT_EQ(bar->value(), 2 * notch);
    EXPECT_EQ(header->scrollX(), 2 * notch);

    // Scrolled to the end, the path's last directory is on screen.
    bar->setValue(bar->maximum());
    view->ensureLineVisible(static_cast<std::size_t>(line));
    QApplication::processEvents();
    const std::string path = window.state().list.entryAt(static_cast<std::size_t>(line))->path();
    // Where the path's text ends on screen: column 6's left edge, the 2-pixel margin and the
    // text's advance, minus the scroll.
    const int pathEnd = window.columns().leftOf(6) + 2 +
                        QFontMetrics(view->font()).horizontalAdvance(QString::fromStdString(path)) -
                        bar->value();
    ASSERT_GT(pathEnd, 10);
    ASSERT_LE(pathEnd, view->viewport()->width());
    const QRect row = view->lineRect(static_cast<std::size_t>(line));
    // There must be ink in the 10 pixels before that point and none more than 2 pixels after it.
    EXPECT_FALSE(inkIn(viewImage(), pathEnd - 10, pathEnd, row, base()).empty());
    EXPECT_TRUE(inkIn(viewImage(), pathEnd + 2, view->viewport()->width(), row, base()).empty())
        << "nothing after the path's end";
}

TEST_F(FileListViewTest, AssistiveTechnologyReadsRowsWithTheirTextAndSelection) {
    makeTree();
    // A name with a byte that is not valid UTF-8.
    tree.file("caf\xff.txt", 2);
    list(cmd::ListByName);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), static_cast<int>(window.state().list.count()));

    const long bak = lineOf("banana.bak");
    click(view->viewport(), pointOnLine(bak));
    QAccessibleInterface* row = list->child(static_cast<int>(bak));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    // The row's name begins with the file name and also carries text from another column.
    EXPECT_TRUE(row->text(QAccessible::Name).startsWith(QStringLiteral("banana.bak")));
    EXPECT_TRUE(row->text(QAccessible::Name).contains(QStringLiteral("10")));
    EXPECT_TRUE(row->state().selected);
    EXPECT_EQ(list->indexOfChild(row), bak);
    EXPECT_FALSE(list->child(0)->state().selected);
    // Asking for the same index twice returns the same interface pointer.
    EXPECT_EQ(list->child(static_cast<int>(bak)), row) << "rows are made once";

    const long odd = lineOf("caf\xff.txt");
    ASSERT_GE(odd, 0);
    const QString name = list->child(static_cast<int>(odd))->text(QAccessible::Name);
    // The undecodable byte reads as U+FFFD in the accessible name.
    EXPECT_TRUE(name.startsWith(QStringLiteral("caf") + QChar(0xFFFD) + QStringLiteral(".txt")))
        << name.toStdString();
    // An index one past the last row yields null.
    EXPECT_EQ(list->child(list->childCount()), nullptr);
}

TEST_F(FileListViewTest, TheWindowKeepsWorkingAfterItsViewIsGone) {
    makeTree();
    // Destroying the frame also destroys the header and the view, so the fixture's raw pointers
    // are set to null to match.
    frame.reset();
    header = nullptr;
    view = nullptr;
    // Each of these calls a view hook.
    window.command(cmd::ShowIcons);
    window.command(cmd::ShowSize);
    window.command(cmd::ListByName);
    // End still moves the caret to the last of the 10 lines with no view to scroll.
    window.onKey(SelectionInput::Key::End, false, false, 5);
    EXPECT_EQ(window.state().list.count(), 10u);
    EXPECT_EQ(window.state().list.caret(), 9);
}

}  // namespace
}  // namespace dw
