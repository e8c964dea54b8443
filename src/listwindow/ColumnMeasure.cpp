#include "listwindow/ColumnMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "catalogue/LineFormatter.h"
#include "platform/DosAttributes.h"
#include "platform/DosDateTime.h"
#include "text/TextFormat.h"

namespace dw {

namespace {

// The digit that takes the most room in the view's fonts. Proportional
// fonts may give digits different widths; a text of nothing but this digit
// is at least as wide as any number of as many digits.
char widestDigit(const ColumnMeasure::CellWidth& cellWidth) {
    char widest = '0';
    int most = -1;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const int width = cellWidth(std::string_view(&digit, 1), false);
        if (width > most) {
            most = width;
            widest = digit;
        }
    }
    return widest;
}

// A formatted text with every digit replaced by the given one: the national
// separators and suffixes stay where the formatter put them.
std::string withDigits(std::string text, char digit) {
    for (char& c : text) {
        if (c >= '0' && c <= '9') c = digit;
    }
    return text;
}

// The text in both display cases: the list shows one or the other by option.
void addBothCases(std::vector<std::string>& out, const std::string& text) {
    out.push_back(withCase(text, LetterCase::Lower));
    out.push_back(withCase(text, LetterCase::Upper));
}

}  // namespace

std::vector<std::string> ColumnMeasure::widestTexts(ColumnId column,
                                                    const NationalSettings& national,
                                                    const CellWidth& cellWidth) {
    std::vector<std::string> out;
    switch (column) {
        case ColumnId::Size: {
            std::string text;
            std::uint64_t largest = 0;
            for (int i = 0; i < SizeDigits; ++i) largest = largest * 10 + 9;
            appendNumber(text, "%lu", largest, national);
            out.push_back(withDigits(std::move(text), widestDigit(cellWidth)));
            break;
        }
        case ColumnId::Date: {
            std::string text;
            appendDate(text, packDosDate(1999, 12, 31), national);
            out.push_back(withDigits(std::move(text), widestDigit(cellWidth)));
            break;
        }
        case ColumnId::Time: {
            const char digit = widestDigit(cellWidth);
            // The 24-hour form, and the 12-hour form with either suffix; the
            // option may be switched at any time.
            std::string text;
            appendTime(text, packDosTime(23, 59, 58), false, national);
            out.push_back(withDigits(std::move(text), digit));
            for (const int hour : {11, 23}) {
                std::string twelve;
                appendTime(twelve, packDosTime(hour, 59, 0), true, national);
                addBothCases(out, withDigits(std::move(twelve), digit));
            }
            break;
        }
        case ColumnId::Attr: {
            std::string text;
            LineFormatter::appendAttributeText(text, attr::Hidden | attr::System | attr::ReadOnly |
                                                         attr::Archive | attr::Directory);
            addBothCases(out, text);
            break;
        }
        case ColumnId::Filename:
        case ColumnId::Version:
        case ColumnId::Path:
            break;
    }
    return out;
}

std::array<int, ColumnTable::Count> ColumnMeasure::widths(const NationalSettings& national,
                                                          const CellWidth& cellWidth) {
    const int bareCell = cellWidth({}, false);
    const double averageLetter =
        static_cast<double>(std::max(0, cellWidth(AverageSample, false) - bareCell)) /
        static_cast<double>(AverageSample.size());
    std::array<int, ColumnTable::Count> out{};
    for (std::size_t i = 0; i < ColumnTable::Count; ++i) {
        const ColumnTable::Column& column = ColumnTable::columns[i];
        const bool first = i == 0;
        int width = 0;
        const std::vector<std::string> texts = widestTexts(column.id, national, cellWidth);
        if (texts.empty()) {
            width = cellWidth({}, first) +
                    static_cast<int>(std::ceil(averageLetter * column.averageCharWidths));
        } else {
            for (const std::string& text : texts) width = std::max(width, cellWidth(text, first));
        }
        out[i] = width;
    }
    return out;
}

}  // namespace dw
