/*
 * Checks how columns and option bits match. Each column's bit must be a single bit of its own, map
 * back to that column and have an index. The bits together must equal option::AllColumns. Numbers
 * that match no column must give no id.
 */
#include "catalogue/ColumnTable.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ports/Options.h"

namespace dw {
namespace {

TEST(ColumnTable, EachColumnOwnsOneOptionBit) {
    std::uint16_t seen = 0;
    for (const ColumnTable::Column& column : ColumnTable::columns) {
        const std::uint16_t bit = ColumnTable::bit(column.id);
        // Clearing the lowest set bit leaves zero only for a single bit.
        EXPECT_EQ(bit & (bit - 1), 0) << column.title << " is not a single bit";
        EXPECT_EQ(seen & bit, 0) << column.title << " shares its bit";
        seen = static_cast<std::uint16_t>(seen | bit);
        EXPECT_EQ(ColumnTable::idFromNumber(bit), column.id);
        EXPECT_TRUE(ColumnTable::indexOf(column.id).has_value());
    }
    EXPECT_EQ(seen, option::AllColumns);
}

TEST(ColumnTable, NumbersThatAreNoColumn) {
    for (const int number : {0, 3, 0x80, 0x400, -1, 0xFFFF}) {
        EXPECT_FALSE(ColumnTable::idFromNumber(number).has_value()) << number;
    }
    EXPECT_FALSE(ColumnTable::indexOf(static_cast<ColumnId>(0x80)).has_value());
    // Path's bit lies outside 0x3F, so the mask 0x3F hides it while 0xFFFF shows it.
    EXPECT_TRUE(ColumnTable::isShown(ColumnId::Path, 0xFFFF));
    EXPECT_FALSE(ColumnTable::isShown(ColumnId::Path, 0x3F));
}

}  // namespace
}  // namespace dw
