#pragma once
#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/FileEntry.h"
#include "catalogue/LineFormatter.h"
#include "qt/KindIcons.h"
#include "settings/ColorRuleTable.h"

namespace dw {

class ColumnHeader;
class FileListWindow;

// The file list on screen: one owner-drawn line per line of the window's
// ListBox, painted cell by cell along the header's columns. Only the lines in
// view are ever touched, so a paint costs the same for ten lines or a million.
// Mouse and keys go to the window as calls; the window's view hooks come back
// here as repaints and scrolls.
class FileListView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // What a line is drawn with. The painter works in list coordinates: x = 0
    // is the left edge of the first column, whatever the horizontal scroll.
    struct LineStyle {
        int scrollX = 0;    // list x at the left edge of the visible area
        int clipRight = 0;  // list x just past the right edge of the visible area
        bool printing = false;
        double scale = 1.0;  // column widths are multiplied by it when printing
        QFont normalFont;
        QFont alternateFont;  // every second group of a duplicate or identical list
        QColor gridColour;
        LineFormatter formatter;
    };

    // The header may be given later with setHeader.
    explicit FileListView(FileListWindow& window, ColumnHeader* header = nullptr,
                          QWidget* parent = nullptr);
    ~FileListView() override;

    FileListWindow& listWindow() const { return window_; }

    // The header that scrolls with the list and whose drags repaint it.
    void setHeader(ColumnHeader* header);
    ColumnHeader* header() const { return header_; }

    // The rules of Use Colors; until a table is given the default rules apply.
    // The table must outlive the view or be replaced first.
    void setColorRules(const ColorRuleTable* rules);
    const ColorRuleTable& colorRules() const { return *rules_; }

    // The list font; the alternate font follows it.
    void setListFont(const QFont& font) { setFont(font); }
    const QFont& alternateFont() const { return alternateFont_; }
    // The same font with the weight switched: normal when it is heavier than
    // semi-bold, bold otherwise.
    static QFont alternateFontFor(const QFont& font);
    const KindIcons& icons() const { return icons_; }
    QColor gridColour() const;

    // Scroll ranges from the current list and columns, then a repaint: for
    // callers that changed the list without going through the window's hooks.
    void refresh();

    int lineHeight() const;
    std::size_t firstVisibleLine() const;
    // Whole lines the view shows (at least one): the page of Page Up and Down.
    std::size_t pageLines() const;
    // The line under a point of the viewport, or -1 (below the last line too).
    long lineAt(QPoint viewportPoint) const;
    // A line's rectangle in viewport coordinates (it may lie outside the viewport).
    QRect lineRect(std::size_t line) const;
    // The room a cell needs to show text whole in the list font and in the
    // alternate font, with the margins drawLine keeps; the first column also
    // holds the icon. The columns' first widths come from it.
    int cellWidth(const QString& text, bool first) const;
    // The width of the shown columns.
    int contentWidth() const;
    // How far the lines reach sideways: twice the width of the screen, or the
    // shown columns when they are wider. The horizontal scroll bar covers it,
    // so that the end of a long path can always be brought into view.
    int scrollExtent() const;
    void ensureLineVisible(std::size_t line);
    // The whole line as text, for assistive technology.
    QString lineText(std::size_t line) const;

    LineStyle lineStyle() const;
    // Draws the cells of one line into rect (list coordinates; rect.left() is
    // where the first column starts). The caller has filled the background
    // and chosen the pen for the text; a colour rule replaces that pen.
    void drawLine(QPainter& painter, const FileEntry& entry, const QRect& rect,
                  const LineStyle& style) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void installHooks();
    void updateScrollBars();
    void showContextMenu(QPoint globalPos);
    void runCommand(std::uint16_t id);
    // After input went to the window: repaint and tell assistive technology.
    void afterInput(long caretBefore);
    void announceCaret();
    void paintCaretFrame(QPainter& painter, const QRect& rect, const QColor& colour) const;

    FileListWindow& window_;
    ColumnHeader* header_ = nullptr;
    ColorRuleTable defaultRules_;
    const ColorRuleTable* rules_;
    KindIcons icons_;
    QFont alternateFont_;
    mutable std::string cellText_;  // reused by every cell of every paint
    std::size_t rangeCount_ = 0;    // the line count the scroll bar was set for
    bool rangeUpdateQueued_ = false;
    int wheelSideways_ = 0;  // parts of a notch not yet scrolled
    bool dragSelecting_ = false;
    long dragLine_ = -1;
    // Expires with the view; the window's hooks hold a weak reference.
    std::shared_ptr<const int> lifeline_ = std::make_shared<const int>(0);
};

}  // namespace dw
