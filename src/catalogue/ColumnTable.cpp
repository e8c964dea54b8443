/*
 * Linear lookups over the seven-entry column table; each returns nullopt when nothing matches.
 */
#include "catalogue/ColumnTable.h"

namespace dw {

// Matches raw id values, so 4 finds Size and 3 finds nothing.
std::optional<ColumnId> ColumnTable::idFromNumber(int number) {
    for (const Column& c : columns) {
        if (static_cast<int>(c.id) == number) return c.id;
    }
    return std::nullopt;
}

std::optional<std::size_t> ColumnTable::indexOf(ColumnId id) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].id == id) return i;
    }
    return std::nullopt;
}

}  // namespace dw
