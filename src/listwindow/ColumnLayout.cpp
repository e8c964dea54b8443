/*
 * Keeps an ordered vector of header columns built from ColumnTable. Positions are never stored:
 * hitTest, leftOf and dragEdge each sum the widths of visible columns from the left, and the first
 * two of these also shift by scrollX. Column ids are single bits, so visibility can be saved and
 * restored as a mask.
 */
#include "listwindow/ColumnLayout.h"

#include <algorithm>
#include <cstdlib>

namespace dw {

void ColumnLayout::registerColumns(int averageCharWidth) {
    columns_.clear();
    for (const ColumnTable::Column& c : ColumnTable::columns) {
        addColumn(c.title, ColumnTable::bit(c.id), c.averageCharWidths, averageCharWidth,
                  c.alignment, c.titleIsButton);
    }
}

// Saved widths below MinimumWidth are raised to it, and every column starts visible.
void ColumnLayout::registerColumns(const std::array<int, ColumnTable::Count>& widths) {
    columns_.clear();
    for (std::size_t i = 0; i < ColumnTable::Count; ++i) {
        const ColumnTable::Column& c = ColumnTable::columns[i];
        columns_.push_back(Column{c.title, ColumnTable::bit(c.id),
                                  std::max(widths[i], MinimumWidth), true, c.titleIsButton,
                                  c.alignment});
    }
}

void ColumnLayout::addColumn(std::string_view title, std::uint16_t id, int characters,
                             int averageCharWidth, ColumnAlignment alignment, bool clickable) {
    // The width is characters times pixels; for example, 10 characters at 7 pixels give 70.
    columns_.push_back(Column{title, id, characters * averageCharWidth, true, clickable, alignment});
}

void ColumnLayout::setWidth(std::size_t index, int pixels) {
    // Negative widths become 0 here, unlike a drag, which keeps at least MinimumWidth.
    if (index < columns_.size()) columns_[index].width = std::max(pixels, 0);
}

void ColumnLayout::setColumnVisible(std::size_t index, bool visible) {
    if (index < columns_.size()) columns_[index].visible = visible;
}

void ColumnLayout::setVisibleMask(std::uint32_t mask) {
    // Any column whose id bit is absent from the mask is hidden.
    for (Column& c : columns_) c.visible = (mask & c.id) != 0;
}

std::uint32_t ColumnLayout::visibleMask() const {
    std::uint32_t mask = 0;
    for (const Column& c : columns_) {
        if (c.visible) mask |= c.id;
    }
    return mask;
}

int ColumnLayout::indexOfId(std::uint16_t id) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

void ColumnLayout::showColumn(std::uint16_t id, int headerHeight) {
    const int k = indexOfId(id);
    if (k < 0) return;
    Column& shown = columns_[static_cast<std::size_t>(k)];
    shown.visible = true;
    const int path = indexOfId(ColumnTable::bit(ColumnId::Path));
    if (path < 0 || path == k) return;
    Column& giver = columns_[static_cast<std::size_t>(path)];
    if (!giver.visible) return;
    const int limit = 3 * headerHeight;
    if (giver.width <= limit) return;
    // For example, with a header height of 20 the limit is 60. Path at 200 showing a 50-pixel
    // column drops to 150; showing a 180-pixel column, Path drops to 60 and the list overflows by
    // 40.
    giver.width -= std::min(shown.width, giver.width - limit);
}

ColumnLayout::Hit ColumnLayout::hitTest(int x, int y, int clientHeight, int scrollX,
                                        bool wantEdge) const {
    Hit hit;
    // A point above or below the client area hits nothing: both fields stay -1.
    if (y < 0 || y > clientHeight) return hit;
    int sum = -scrollX;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!columns_[i].visible) continue;
        sum += columns_[i].width;
        // Hidden columns are skipped, the last column never reports an edge, and the first edge
        // found within the slop wins.
        if (wantEdge && hit.edge < 0 && i + 1 < columns_.size() && std::abs(sum - x) < EdgeSlop) {
            hit.edge = static_cast<int>(i);
        }
        // A point right of every visible column leaves column at -1.
        if (x < sum) {
            hit.column = static_cast<int>(i);
            break;
        }
    }
    return hit;
}

// The result is in list coordinates, so scrolling does not affect it.
int ColumnLayout::leftOf(std::size_t index) const {
    if (index >= columns_.size() || !columns_[index].visible) return -1;
    int left = 0;
    for (std::size_t i = 0; i < index; ++i) {
        if (columns_[i].visible) left += columns_[i].width;
    }
    return left;
}

void ColumnLayout::dragEdge(std::size_t r, int x, int clientWidth, int scrollX) {
    if (r >= columns_.size()) return;
    int sum = -scrollX;
    for (std::size_t i = 0; i < r; ++i) {
        if (columns_[i].visible) sum += columns_[i].width;
    }
    // For example, with sum at 100 and x at 102, x becomes 104 and the width 4. With a client
    // width of 500 and x at 600, x becomes 498 and the width 398. The final max holds when the
    // right end lies left of the minimum.
    if (x < sum + MinimumWidth) {
        x = sum + MinimumWidth;
    } else if (x > clientWidth - 2) {
        x = clientWidth - 2;
    }
    columns_[r].width = std::max(x - sum, MinimumWidth);
}

}  // namespace dw
