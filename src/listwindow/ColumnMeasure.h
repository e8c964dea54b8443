#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ColumnTable.h"
#include "text/NationalSettings.h"

namespace dw {

// The widths the columns start with, from what each column is meant to show
// whole in the list's own fonts. The view measures; this side knows the texts.
//
// Size, Date, Time and Attr hold the widest text the national settings can
// make for them: every digit the font's widest digit, both 12-hour suffixes,
// both display cases, and sizes up to 999,999,999,999 bytes (a file of a
// terabyte or more is rare enough that its size may be cut at the left).
// Filename, Version and Path hold their number of characters at the real
// average width of a letter: the width of the capital alphabet divided by 26.
// Names are free text, so no one text is the widest; capitals are the wider of
// the two display cases, so a name of that many characters fits whichever case
// the list shows, even in the group font.
class ColumnMeasure {
public:
    // The room a cell needs to show a text whole: its width in the list font or
    // in the group font, whichever is wider, with the margins the painter keeps
    // around it; first: the room of the first column, which also holds the
    // file-kind icon. An empty text gives the bare room of a cell.
    using CellWidth = std::function<int(std::string_view text, bool first)>;

    // The texts a column of fixed-form texts is meant to show whole; the widest
    // of them sets its width. Empty for the columns of free text.
    static std::vector<std::string> widestTexts(ColumnId column, const NationalSettings& national,
                                                const CellWidth& cellWidth);
    // The width of every column of the table, in its order.
    static std::array<int, ColumnTable::Count> widths(const NationalSettings& national,
                                                      const CellWidth& cellWidth);

    // Texts whose average letter is the unit of the free-text columns.
    static constexpr std::string_view AverageSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Sizes up to this many digits fit the Size column.
    static constexpr int SizeDigits = 12;
};

}  // namespace dw
