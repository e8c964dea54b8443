/*
 * Draws a FileListWindow's entries as a scrolling list of columns and turns mouse, keyboard and
 * wheel input into calls on that window. The window owns the list, caret, selection, columns and
 * options; the view reads them when it paints. The view learns of changes through the ViewHooks it
 * installs, and a weak lifeline makes those hooks inert once the view is gone. The vertical scroll
 * value is a line index, while the horizontal one is in pixels and is copied into the
 * ColumnHeader. After each input the view checks the line count against its scroll range,
 * repaints, and raises accessibility events for the selection and the caret.
 */
#include "qt/FileListView.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "listwindow/FileListWindow.h"
#include "listwindow/MenuTable.h"
#include "ports/ListMode.h"
#include "ports/Options.h"
#include "qt/ColumnHeader.h"
#include "qt/ListViewAccessible.h"
#include "qt/QtText.h"

namespace dw {

namespace {

constexpr int kCellMargin = 2;  // between a column's edges and its text
constexpr int kIconLeft = 2;

QString decoded(const std::string& bytes) {
    // Names are bytes; whatever does not decode shows as U+FFFD.
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Qt scroll bars take int; larger counts are pinned at INT_MAX.
int clampToInt(std::size_t value) {
    return value > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

// The command table's accelerators as key combinations, parsed once.
const std::vector<std::pair<QKeyCombination, std::uint16_t>>& acceleratorKeys() {
    // Built once on first use. Accelerators whose text yields no key sequence are dropped, and
    // only the first combination of each sequence is kept.
    static const auto keys = [] {
        std::vector<std::pair<QKeyCombination, std::uint16_t>> out;
        for (const Accelerator& acc : MenuTable::accelerators()) {
            const QKeySequence sequence = qkey(acc.key);
            if (!sequence.isEmpty()) out.emplace_back(sequence[0], acc.command);
        }
        return out;
    }();
    return keys;
}

// The command whose accelerator a key press is; 0 when it is none.
std::uint16_t acceleratorCommand(const QKeyEvent& event) {
    // The keypad's Enter is Return; Meta and the keypad are not part of a key.
    const Qt::Key key =
        event.key() == Qt::Key_Enter ? Qt::Key_Return : static_cast<Qt::Key>(event.key());
    // Only Shift, Ctrl and Alt count; any other modifier is ignored when matching.
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // A linear scan in table order; if two accelerators share a combination, the earlier one wins.
    auto find = [key](Qt::KeyboardModifiers wanted) -> std::uint16_t {
        for (const auto& [combination, id] : acceleratorKeys()) {
            if (combination == QKeyCombination(wanted, key)) return id;
        }
        return 0;
    };
    // For example, Shift+Del runs a Shift+Del accelerator if one exists and otherwise the plain
    // Del command. Ctrl+Shift+Del gets no fallback and yields 0.
    if (const std::uint16_t id = find(mods)) return id;
    // A Shift still held from extending the selection does not stop Del,
    // Enter or F3.
    return mods == Qt::ShiftModifier ? find(Qt::NoModifier) : 0;
}

}  // namespace

// rules_ starts at the view's own default table. The hooks and the header are set before the
// window is asked to remeasure, so any measuring done through the hooks uses this view's fonts and
// header height.
FileListView::FileListView(FileListWindow& window, ColumnHeader* header, QWidget* parent)
    : QAbstractScrollArea(parent),
      window_(window),
      defaultRules_(ColorRuleTable::defaults()),
      rules_(&defaultRules_),
      alternateFont_(alternateFontFor(font())) {
    ListViewAccessible::installFactory();
    setFocusPolicy(Qt::StrongFocus);
    // No frame: the columns must start where the header's columns start.
    setFrameShape(QFrame::NoFrame);
    setAccessibleName(tr("File list"));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The vertical value is the first shown line, so one step is one line.
    verticalScrollBar()->setSingleStep(1);
    installHooks();
    setHeader(header);
    window_.remeasure();
    updateScrollBars();
}

// The window is not touched here: a main window may destroy it before its
// child widgets. The hooks find the lifeline gone instead.
FileListView::~FileListView() = default;

void FileListView::installHooks() {
    // Each hook first makes sure the view still exists: the window may
    // outlive it.
    FileListWindow::ViewHooks& hooks = window_.view();
    // Only a weak copy is captured; once the view is destroyed, lifeline_ goes with it and every
    // hook below returns at once, with a fixed fallback (16, 0 or 20) where a value is needed.
    const std::weak_ptr<const int> alive = lifeline_;
    hooks.invalidateList = [this, alive](bool) {
        if (alive.expired()) return;
        updateScrollBars();
        viewport()->update();
    };
    hooks.lineHeight = [this, alive](bool alternate) {
        if (alive.expired()) return 16;
        // At least 1, so the line arithmetic never divides by zero.
        return std::max(1, QFontMetrics(alternate ? alternateFont_ : font()).lineSpacing());
    };
    hooks.cellWidth = [this, alive](std::string_view text, bool first) {
        if (alive.expired()) return 0;
        return cellWidth(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                         first);
    };
    hooks.headerHeight = [this, alive] {
        if (alive.expired()) return 20;
        // With no header, the height is the font's height plus 4 pixels.
        return header_ != nullptr ? header_->preferredHeight() : fontMetrics().height() + 4;
    };
    hooks.headerChanged = [this, alive] {
        if (alive.expired()) return;
        if (header_ != nullptr) header_->update();
        updateScrollBars();
    };
    hooks.caretMoved = [this, alive] {
        if (alive.expired()) return;
        const long caret = window_.state().list.caret();
        // A negative caret means there is none; the view then repaints without scrolling.
        if (caret >= 0) ensureLineVisible(static_cast<std::size_t>(caret));
        viewport()->update();
        announceCaret();
    };
}

void FileListView::setHeader(ColumnHeader* header) {
    // Only the old header's connections to this view are cut. The destroyed signal clears header_,
    // so the view never keeps a dangling pointer to a header that was deleted first.
    if (header_ != nullptr) disconnect(header_, nullptr, this, nullptr);
    header_ = header;
    if (header_ == nullptr) return;
    connect(header_, &ColumnHeader::columnsResized, this, [this] {
        updateScrollBars();
        // repaint rather than update: the list is drawn at once, so it keeps pace with the header
        // while a column edge is dragged.
        viewport()->repaint();
    });
    connect(header_, &QObject::destroyed, this, [this] { header_ = nullptr; });
    // A new header takes the current sideways offset at once, so its titles line up with the
    // columns below.
    header_->setScrollX(horizontalScrollBar()->value());
}

void FileListView::setColorRules(const ColorRuleTable* rules) {
    // Passing null restores the defaults; a table passed in must stay alive while the view uses
    // it.
    rules_ = rules != nullptr ? rules : &defaultRules_;
    viewport()->update();
}

QFont FileListView::alternateFontFor(const QFont& font) {
    QFont alternate(font);
    // Semibold and heavier faces get Normal and all lighter ones get Bold, so the two fonts always
    // differ: Normal (400) becomes Bold, and Bold (700) becomes Normal.
    alternate.setWeight(static_cast<int>(font.weight()) > 600 ? QFont::Normal : QFont::Bold);
    return alternate;
}

QColor FileListView::gridColour() const {
    return palette().color(QPalette::Disabled, QPalette::Text);
}

void FileListView::refresh() {
    updateScrollBars();
    viewport()->update();
    if (header_ != nullptr) header_->update();
}

int FileListView::lineHeight() const {
    return std::max(1, window_.lineHeight());
}

std::size_t FileListView::firstVisibleLine() const {
    return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

std::size_t FileListView::pageLines() const {
    return static_cast<std::size_t>(std::max(1, viewport()->height() / lineHeight()));
}

long FileListView::lineAt(QPoint viewportPoint) const {
    if (viewportPoint.y() < 0) return -1;
    const std::size_t line =
        firstVisibleLine() + static_cast<std::size_t>(viewportPoint.y() / lineHeight());
    if (line >= window_.state().list.count()) return -1;
    return static_cast<long>(line);
}

QRect FileListView::lineRect(std::size_t line) const {
    // Lines above the view get a negative offset. The top is clamped to half the int range, so
    // QRect's own arithmetic cannot overflow for lines far from view.
    const long offset = static_cast<long>(line) - static_cast<long>(firstVisibleLine());
    const long top = offset * lineHeight();
    const int y = static_cast<int>(
        std::clamp(top, static_cast<long>(INT_MIN / 2), static_cast<long>(INT_MAX / 2)));
    return QRect(0, y, viewport()->width(), lineHeight());
}

int FileListView::cellWidth(const QString& text, bool first) const {
    // The text is drawn at a whole pixel, left, right or centred; a glyph that
    // reaches past its advance on either side needs that much on both, as
    // centring splits the spare room. One more pixel for the halving.
    int need = 0;
    // Both fonts are measured and the larger need kept, since any line may be drawn in either. For
    // example, an advance of 50 with ink from -1 to 51 gives an overhang of max(0, 52 - 50, 1) =
    // 2, so the need is 50 + 4 + 1 = 55, and 59 with the margins.
    for (const QFont* f : {&font(), &alternateFont_}) {
        const QFontMetrics metrics(*f);
        const int advance = metrics.horizontalAdvance(text);
        const QRect ink = metrics.boundingRect(text);
        const int overhang = std::max({0, ink.right() + 1 - advance, -ink.left()});
        need = std::max(need, advance + 2 * overhang + 1);
    }
    return need + 2 * kCellMargin + (first ? kIconLeft + KindIcons::Width : 0);
}

int FileListView::contentWidth() const {
    const ColumnLayout& layout = window_.columns();
    int sum = 0;
    for (std::size_t i = 0; i < layout.count(); ++i) {
        // Only the stored widths of columns marked visible are summed; the stretch of the last
        // column is not counted.
        if (layout.column(i).visible) sum += layout.column(i).width;
    }
    return sum;
}

int FileListView::scrollExtent() const {
    const QScreen* shown = screen();
    const int desktop = shown != nullptr ? shown->geometry().width() : 0;
    // The sideways range never falls below twice the screen's width. For example, 800 pixels of
    // columns on a 1920-wide screen scroll over 3840; with no screen, the columns' width alone
    // sets it.
    return std::max(2 * desktop, contentWidth());
}

void FileListView::ensureLineVisible(std::size_t line) {
    const std::size_t first = firstVisibleLine();
    const std::size_t page = pageLines();
    if (line < first) {
        verticalScrollBar()->setValue(clampToInt(line));
    } else if (line >= first + page) {
        verticalScrollBar()->setValue(clampToInt(line - page + 1));
    }
}

QString FileListView::lineText(std::size_t line) const {
    const ListBox& list = window_.state().list;
    if (line >= list.count()) return {};
    const ListState& state = window_.state();
    // All columns named in the options are formatted into one string, then decoded and trimmed; an
    // out-of-range line gives an empty string.
    const LineFormatter formatter(state.national, static_cast<std::uint16_t>(state.options));
    std::string text;
    formatter.lineText(*list.entryAt(line),
                       static_cast<std::uint16_t>(state.options & option::AllColumns), text);
    return decoded(text).trimmed();
}

void FileListView::updateScrollBars() {
    const std::size_t count = window_.state().list.count();
    // rangeCount_ records the count the range was set for, so paintEvent and afterInput can tell
    // when the list changed without a hook.
    rangeCount_ = count;
    const std::size_t page = pageLines();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(clampToInt(page));
    vertical->setRange(0, clampToInt(count > page ? count - page : 0));

    QScrollBar* horizontal = horizontalScrollBar();
    const int visibleWidth = viewport()->width();
    horizontal->setPageStep(std::max(1, visibleWidth));
    // One sideways step is two average character widths, used by the arrow keys and by each step
    // of the wheel.
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    horizontal->setRange(0, std::max(0, scrollExtent() - visibleWidth));
    if (header_ != nullptr) header_->setScrollX(horizontal->value());
}

FileListView::LineStyle FileListView::lineStyle() const {
    // A snapshot taken once per paint. scrollX and clipRight are in list coordinates, the visible
    // span running from scrollX to clipRight.
    LineStyle style;
    style.scrollX = horizontalScrollBar()->value();
    style.clipRight = style.scrollX + viewport()->width();
    style.normalFont = font();
    style.alternateFont = alternateFont_;
    style.gridColour = gridColour();
    const ListState& state = window_.state();
    style.formatter = LineFormatter(state.national, static_cast<std::uint16_t>(state.options));
    return style;
}

void FileListView::drawLine(QPainter& painter, const FileEntry& entry, const QRect& rect,
                            const LineStyle& style) const {
    const ListState& state = window_.state();
    const ColumnLayout& layout = window_.columns();
    const std::uint32_t options = state.options;
    // Which columns are drawn comes from the option bits, in layout order. Each drawn column
    // clears its bit, and the column that clears the last bit is the last one. For example, with
    // the Name and Size bits set, Name leaves Size behind and is not last, while Size leaves 0 and
    // is. With no column bits set, nothing is drawn.
    std::uint32_t remaining = options & option::AllColumns;
    if (remaining == 0) return;
    const int top = rect.top();
    const int bottom = rect.top() + rect.height();  // exclusive
    int left = rect.left();

    const QPen textPen = painter.pen();
    const bool alternate =
        mode::isGroupMode(state.currentMode) && entry.hasFlag(entryflag::AlternateGroup);
    painter.setFont(alternate ? style.alternateFont : style.normalFont);
    // A colour rule for the extension replaces the pen given by the caller only when a rule
    // matches; the pen is put back at the end.
    if ((options & option::Colours) != 0) {
        const ColorRuleTable::Match match = rules_->lookup(entry.extension());
        if (match.found()) {
            painter.setPen(QColor(match.colour.red, match.colour.green, match.colour.blue));
        }
    }
    const QFontMetrics metrics(painter.font());

    // The icon belongs to the first shown column: it is clipped to that
    // column and pushes that column's text to the right.
    int iconShift = 0;
    // Printing draws no icons.
    if ((options & option::Icons) != 0 && !style.printing) {
        int firstWidth = 0;
        for (std::size_t i = 0; i < layout.count(); ++i) {
            if ((options & layout.column(i).id) != 0) {
                firstWidth = layout.column(i).width;
                break;
            }
        }
        const int iconLeft = left + kIconLeft;
        // The icon ends at most one pixel inside the first drawn column's right edge, so a narrow
        // column cuts the picture instead of letting it cross the column.
        const int iconRight = std::min(iconLeft + KindIcons::Width, left + firstWidth - 1);
        if (KindIcons::Width >= style.scrollX && iconRight > iconLeft) {
            const int iconTop = top + (rect.height() - KindIcons::Height) / 2;
            // A line lower than the picture cuts it rather than the next line.
            const int shownHeight = std::min(KindIcons::Height, bottom - iconTop);
            painter.drawImage(QPoint(iconLeft, iconTop), icons_.image(entry.kind()),
                              QRect(0, 0, iconRight - iconLeft, shownHeight));
        }
        // Only the first column's text moves right by the icon's room; iconShift is reset after
        // that column.
        iconShift = std::max(0, iconRight - left);
    }

    for (std::size_t i = 0; i < layout.count() && remaining != 0; ++i) {
        const ColumnLayout::Column& column = layout.column(i);
        if ((options & column.id) == 0) continue;
        remaining &= ~static_cast<std::uint32_t>(column.id);
        const bool last = remaining == 0;
        int width = column.width;
        if (style.printing)
            width = static_cast<int>(static_cast<double>(column.width) * style.scale);
        // The last shown column runs to the right edge of what is visible,
        // its text up to that edge.
        const int cellRight = last ? std::max(style.clipRight + kCellMargin, left) : left + width;
        const int textLeft = left + iconShift + kCellMargin;
        const int textRight = cellRight - kCellMargin;  // exclusive
        if (textRight > textLeft) {
            style.formatter.columnText(entry, static_cast<ColumnId>(column.id), cellText_);
            if (!cellText_.empty()) {
                const QString text = decoded(cellText_);
                int x = textLeft;
                // Right-aligned text ends at textRight. Centred text with textLeft 10, textRight
                // 110 and an advance of 40 starts at 10 + 50 - 20 = 40.
                if (column.alignment == ColumnAlignment::Right) {
                    x = textRight - metrics.horizontalAdvance(text);
                } else if (column.alignment == ColumnAlignment::Centre) {
                    x = textLeft + (textRight - textLeft) / 2 - metrics.horizontalAdvance(text) / 2;
                }
                painter.save();
                // Each cell clips its text to its own margins, so long text is cut at the column's
                // edge instead of running into the next one; save and restore keep the clip from
                // reaching later cells.
                painter.setClipRect(QRect(textLeft, top, textRight - textLeft, bottom - top),
                                    Qt::IntersectClip);
                painter.drawText(QPoint(x, top + metrics.ascent()), text);
                painter.restore();
            }
        }
        if (!last && (options & option::GridLines) != 0) {
            painter.save();
            // Width 0 is Qt's cosmetic pen: one pixel whatever the transform.
            painter.setPen(QPen(style.gridColour, 0));
            painter.drawLine(cellRight, top, cellRight, bottom - 1);
            painter.restore();
        }
        left = cellRight;
        iconShift = 0;
    }
    painter.setPen(textPen);
}

void FileListView::paintCaretFrame(QPainter& painter, const QRect& rect,
                                   const QColor& colour) const {
    // Dotted, like the focus mark of a classic list box; styles that show
    // focus only after keyboard use would hide the caret of a mouse user.
    QPen pen(colour, 0, Qt::CustomDashLine);
    pen.setDashPattern({1.0, 1.0});
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void FileListView::paintEvent(QPaintEvent* event) {
    const ListBox& list = window_.state().list;
    const std::size_t count = list.count();
    // Only one fix is queued at a time; the flag stops every paint before it from queuing another.
    if (count != rangeCount_ && !rangeUpdateQueued_) {
        // The list changed without a hook; fix the scroll bar after this paint.
        rangeUpdateQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                rangeUpdateQueued_ = false;
                updateScrollBars();
                viewport()->update();
            },
            Qt::QueuedConnection);
    }
    if (count == 0) return;

    QPainter painter(viewport());
    const LineStyle style = lineStyle();
    const int height = lineHeight();
    const QRect area = event->rect();
    const std::size_t first = firstVisibleLine();
    // The scroll value can still point past a list that shrank; the queued fix sets the range, and
    // this paint draws nothing.
    if (first >= count) return;
    const std::size_t from = first + static_cast<std::size_t>(std::max(0, area.top()) / height);
    const std::size_t to =
        std::min(count - 1, first + static_cast<std::size_t>(std::max(0, area.bottom()) / height));
    const int visibleWidth = viewport()->width();
    const long caret = list.caret();
    const bool focused = hasFocus();

    const QColor text = palette().color(QPalette::Text);
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightedText = palette().color(QPalette::HighlightedText);

    // Lines are drawn in list coordinates; visiblePart starts at scrollX, so the highlight and the
    // caret frame cover just the visible width.
    painter.translate(-style.scrollX, 0);
    for (std::size_t line = from; line <= to; ++line) {
        const int top = static_cast<int>(line - first) * height;
        const bool selected = list.isSelected(line);
        const QRect visiblePart(style.scrollX, top, visibleWidth, height);
        if (selected) painter.fillRect(visiblePart, highlight);
        painter.setPen(selected ? highlightedText : text);
        drawLine(painter, *list.entryAt(line), QRect(0, top, style.clipRight, height), style);
        // The caret frame shows only while the view has focus.
        if (focused && caret >= 0 && static_cast<std::size_t>(caret) == line) {
            paintCaretFrame(painter, visiblePart, selected ? highlightedText : text);
        }
    }
}

void FileListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// The deltas are ignored: the whole viewport is redrawn from the scroll bars' values, and the
// header follows the sideways one.
void FileListView::scrollContentsBy(int, int) {
    if (header_ != nullptr) header_->setScrollX(horizontalScrollBar()->value());
    viewport()->update();
}

void FileListView::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // The right button never changes the selection.
        showContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const long line = lineAt(point);
    // A press below the last line selects nothing and starts no drag.
    if (line < 0) return;
    // The caret is read before the window acts, so afterInput can tell whether it moved.
    const long caretBefore = window_.state().list.caret();
    const Qt::KeyboardModifiers mods = event->modifiers();
    window_.onLeftPress(line, mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::ShiftModifier));
    dragSelecting_ = true;
    dragLine_ = line;
    afterInput(caretBefore);
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
    window_.onMouseMove();
    // Drag selection only follows a left press that landed on a line in this view, and only while
    // the left button is still held.
    if (!dragSelecting_ || !event->buttons().testFlag(Qt::LeftButton)) return;
    // Dragging with the button down extends the selection from the anchor,
    // scrolling a line at a time past the top or bottom edge.
    const QPoint point = event->position().toPoint();
    const std::size_t count = window_.state().list.count();
    if (count == 0) return;
    std::size_t line = 0;
    // Above the top edge, the target is one line above the first shown line, which
    // ensureLineVisible then scrolls into view. Below, the target is clamped to the last entry.
    // Scrolling happens only on move events, one line per change of target.
    if (point.y() < 0) {
        const std::size_t first = firstVisibleLine();
        line = first > 0 ? first - 1 : 0;
    } else {
        line = firstVisibleLine() + static_cast<std::size_t>(point.y() / lineHeight());
        line = std::min(line, count - 1);
    }
    if (static_cast<long>(line) == dragLine_) return;
    dragLine_ = static_cast<long>(line);
    const long caretBefore = window_.state().list.caret();
    // Shift is always passed, so the selection runs from the anchor to the dragged line; Ctrl is
    // passed on as held.
    window_.onLeftPress(static_cast<long>(line), event->modifiers().testFlag(Qt::ControlModifier),
                        true);
    ensureLineVisible(line);
    afterInput(caretBefore);
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragSelecting_ = false;
        dragLine_ = -1;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // A double-click with another button acts as a second press, so a right double-click opens
        // the menu again.
        mousePressEvent(event);
        return;
    }
    // The press before the double-click has already moved the caret, so the window acts on that
    // line.
    if (lineAt(event->position().toPoint()) < 0) return;
    window_.onDoubleClick();
    refresh();
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    // The accelerators come first, as they would in the main window.
    if (const std::uint16_t id = acceleratorCommand(*event); id != 0) {
        runCommand(id);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    using Key = SelectionInput::Key;
    // The page size is passed so that PageUp and PageDown move by what is visible.
    auto move = [&](Key key) {
        const long caretBefore = window_.state().list.caret();
        window_.onKey(key, ctrl, shift, pageLines());
        afterInput(caretBefore);
    };
    switch (event->key()) {
        case Qt::Key_Up:
            move(Key::Up);
            return;
        case Qt::Key_Down:
            move(Key::Down);
            return;
        case Qt::Key_PageUp:
            move(Key::PageUp);
            return;
        case Qt::Key_PageDown:
            move(Key::PageDown);
            return;
        case Qt::Key_Home:
            move(Key::Home);
            return;
        case Qt::Key_End:
            move(Key::End);
            return;
        case Qt::Key_Space:
            // Alt+Space falls through to the default handling.
            if (!alt) {
                move(Key::Space);
                return;
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Plain Left and Right scroll sideways by one step; with Ctrl or Alt they fall through
            // to the default handling.
            if (!ctrl && !alt) {
                QScrollBar* bar = horizontalScrollBar();
                bar->setValue(bar->value() + (event->key() == Qt::Key_Left ? -bar->singleStep()
                                                                           : bar->singleStep()));
                return;
            }
            break;
        case Qt::Key_Escape:
            // Escape reaches the window as character 27; afterInput is not called for it.
            window_.onChar(27);
            return;
        default:
            break;
    }
    const QString text = event->text();
    // Only the first UTF-16 unit of a printable key goes to the window; codes up to 32 are left to
    // the default handling.
    if (!ctrl && !alt && !text.isEmpty() && text.at(0).unicode() > 32) {
        const long caretBefore = window_.state().list.caret();
        window_.onChar(text.at(0).unicode());
        afterInput(caretBefore);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void FileListView::wheelEvent(QWheelEvent* event) {
    QPoint delta = event->angleDelta();
    // Shift turns an upright wheel sideways, as in most lists of the desktop.
    if (event->modifiers().testFlag(Qt::ShiftModifier) && delta.x() == 0)
        delta = delta.transposed();
    // A mostly upright turn is left to the scroll area, which scrolls by lines.
    if (std::abs(delta.x()) <= std::abs(delta.y())) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A notch (120) moves as many steps as the desktop's wheel setting; fine
    // wheels and touch pads add up their parts of a notch.
    wheelSideways_ += delta.x() * std::max(1, QApplication::wheelScrollLines());
    // Division truncates toward zero, so both directions keep their remainder. For example, a
    // delta of 60 with 3 wheel lines gives 180: one step, with 60 carried over to the next event.
    const int steps = wheelSideways_ / 120;
    wheelSideways_ -= steps * 120;
    QScrollBar* bar = horizontalScrollBar();
    // A turn to the right (a negative delta) brings in what lies to the right.
    bar->setValue(bar->value() - steps * bar->singleStep());
    event->accept();
}

void FileListView::contextMenuEvent(QContextMenuEvent* event) {
    // The mouse's menu opened on the press already; this is the keyboard's.
    if (event->reason() == QContextMenuEvent::Mouse) return;
    const long caret = window_.state().list.caret();
    // The keyboard's menu opens at the middle of the caret's line when that line is in view, and
    // otherwise at the middle of the viewport.
    QPoint at = viewport()->rect().center();
    if (caret >= 0) {
        const QRect line = lineRect(static_cast<std::size_t>(caret));
        if (viewport()->rect().intersects(line)) at = line.center();
    }
    showContextMenu(viewport()->mapToGlobal(at));
}

void FileListView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    announceCaret();
}

void FileListView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void FileListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The alternate font is rebuilt before remeasuring, so the new widths take both new fonts
        // into account.
        alternateFont_ = alternateFontFor(font());
        window_.remeasure();
        updateScrollBars();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void FileListView::showContextMenu(QPoint globalPos) {
    // runMenu returns 0 when nothing is chosen, and then nothing runs.
    const std::uint16_t chosen = ColumnHeader::runMenu(this, window_.contextMenu(), globalPos);
    if (chosen != 0) runCommand(chosen);
}

void FileListView::runCommand(std::uint16_t id) {
    const long caretBefore = window_.state().list.caret();
    window_.command(id);
    // The scroll bars are updated even when the count has not changed, since a command may change
    // columns or widths.
    updateScrollBars();
    afterInput(caretBefore);
}

void FileListView::afterInput(long caretBefore) {
    // Only a change in count forces a range update here; other changes reach the view through the
    // hooks.
    if (window_.state().list.count() != rangeCount_) updateScrollBars();
    viewport()->update();
    if (!QAccessible::isActive()) return;
    QAccessibleEvent selection(this, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&selection);
    // Every input raises a selection event while accessibility is active; a focus event follows
    // only if the caret moved.
    if (window_.state().list.caret() != caretBefore) announceCaret();
}

void FileListView::announceCaret() {
    if (!QAccessible::isActive() || !hasFocus()) return;
    const long caret = window_.state().list.caret();
    if (caret < 0) return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The focus event names the caret's line as the child, clamped to INT_MAX.
    focus.setChild(static_cast<int>(std::min<long>(caret, INT_MAX)));
    QAccessible::updateAccessibility(&focus);
}

}  // namespace dw
