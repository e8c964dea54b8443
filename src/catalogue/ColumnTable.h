#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dw {

// A column of the file list. The id is also the column's bit in the list
// window's option word: a column is shown while its bit is set.
enum class ColumnId : std::uint16_t {
    Filename = 0x01,
    Version = 0x02,
    Size = 0x04,
    Date = 0x08,
    Time = 0x10,
    Attr = 0x20,
    Path = 0x40,
};

// Text-alignment codes, shared by the header titles and the cell texts.
enum class ColumnAlignment : std::uint8_t { Left = 0, Right = 2, Centre = 6 };

// The columns of the file list in the order they are shown.
class ColumnTable {
  public:
    struct Column {
        ColumnId id;
        std::string_view title;
        // Characters; the free-text columns hold this many at an average
        // letter's width (see ColumnMeasure).
        int averageCharWidths;
        ColumnAlignment alignment;
        bool titleIsButton;  // a click on the title sorts by the column
    };

    static constexpr std::size_t Count = 7;

    static constexpr std::array<Column, Count> columns{{
        {ColumnId::Filename, "Filename", 20, ColumnAlignment::Left, true},
        {ColumnId::Version, "Version", 10, ColumnAlignment::Left, false},
        {ColumnId::Size, "Size", 10, ColumnAlignment::Right, true},
        {ColumnId::Date, "Date", 10, ColumnAlignment::Centre, true},
        {ColumnId::Time, "Time", 10, ColumnAlignment::Centre, false},
        {ColumnId::Attr, "Attr", 8, ColumnAlignment::Centre, false},
        {ColumnId::Path, "Path", 80, ColumnAlignment::Left, true},
    }};

    static constexpr std::uint16_t bit(ColumnId id) { return static_cast<std::uint16_t>(id); }
    static constexpr bool isShown(ColumnId id, std::uint16_t options) {
        return (options & bit(id)) != 0;
    }

    // The column with this number as its id, if there is one: ids arrive as plain
    // numbers from the header, the settings and command handlers.
    static std::optional<ColumnId> idFromNumber(int number);
    // The column's place in the table, if it is one of the table's columns.
    static std::optional<std::size_t> indexOf(ColumnId id);
};

}  // namespace dw
