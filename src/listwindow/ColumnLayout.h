#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/ColumnTable.h"

namespace dw {

// The header's column table in pixels: which columns are shown, how wide each
// is, where the pointer is. The header widget draws it and turns the mouse
// into these calls; the line painter, printing and the settings read it.
class ColumnLayout {
public:
    struct Column {
        std::string_view title;
        std::uint16_t id;
        int width;  // pixels
        bool visible;
        bool clickable;
        ColumnAlignment alignment;
    };
    struct Hit {
        int column = -1;  // index under the point
        int edge = -1;    // index whose right edge is within 4 pixels
    };
    static constexpr int EdgeSlop = 4;
    static constexpr int MinimumWidth = 4;

    // Registers the seven columns with widths of their characters times the
    // average character width.
    void registerColumns(int averageCharWidth);
    // Registers the seven columns with these widths, in the table's order.
    void registerColumns(const std::array<int, ColumnTable::Count>& widths);
    void addColumn(std::string_view title, std::uint16_t id, int characters, int averageCharWidth,
                   ColumnAlignment alignment, bool clickable);

    std::size_t count() const { return columns_.size(); }
    const Column& column(std::size_t index) const { return columns_[index]; }
    int width(std::size_t index) const { return index < columns_.size() ? columns_[index].width : 0; }
    void setWidth(std::size_t index, int pixels);
    void setColumnVisible(std::size_t index, bool visible);
    // Every column visible exactly when its bit is in the mask.
    void setVisibleMask(std::uint32_t mask);
    std::uint32_t visibleMask() const;
    int indexOfId(std::uint16_t id) const;

    // Shows a column again at the width it had. Its room comes from the Path
    // column, which runs to the right edge whatever its width, down to three
    // header heights; every other column keeps its width, so that no text that
    // fitted before is cut. With Path hidden nothing gives room: the list
    // scrolls sideways.
    void showColumn(std::uint16_t id, int headerHeight);

    Hit hitTest(int x, int y, int clientHeight, int scrollX, bool wantEdge) const;
    // Width drag of column r to pointer x: at least 4 pixels, and its edge no
    // closer than 2 pixels to the header's right end.
    void dragEdge(std::size_t r, int x, int clientWidth, int scrollX);
    // Left edge in list coordinates of each visible column (-1 for hidden ones).
    int leftOf(std::size_t index) const;

private:
    std::vector<Column> columns_;
};

}  // namespace dw
