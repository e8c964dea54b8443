/*
 * Named bits of the list window's 32-bit option word: seven column-visibility bits, several
 * display switches and three comparison bits, plus masks that combine them.
 */
#pragma once
#include <cstdint>

namespace dw::option {

// Bits of the list window's option word; a set bit means on.
inline constexpr std::uint32_t ColumnFilename = 0x0001;
inline constexpr std::uint32_t ColumnVersion = 0x0002;
inline constexpr std::uint32_t ColumnSize = 0x0004;
inline constexpr std::uint32_t ColumnDate = 0x0008;
inline constexpr std::uint32_t ColumnTime = 0x0010;
inline constexpr std::uint32_t ColumnAttr = 0x0020;
inline constexpr std::uint32_t ColumnPath = 0x0040;
// The seven column bits together: 0x01 through 0x40 ORed give 0x7F.
inline constexpr std::uint32_t AllColumns = 0x007F;
inline constexpr std::uint32_t Hour24 = 0x0080;
inline constexpr std::uint32_t GridLines = 0x0100;
inline constexpr std::uint32_t Unused0200 = 0x0200;
inline constexpr std::uint32_t Lowercase = 0x0400;
inline constexpr std::uint32_t Colours = 0x0800;
inline constexpr std::uint32_t Icons = 0x1000;
inline constexpr std::uint32_t CompareSize = 0x2000;
inline constexpr std::uint32_t CompareDate = 0x4000;
inline constexpr std::uint32_t CompareTime = 0x8000;
inline constexpr std::uint32_t AllCompare = CompareSize | CompareDate | CompareTime;
// Every bit of the low 16 set, the 0x0200 bit included: all columns, all display switches and all
// three comparisons on.
inline constexpr std::uint32_t Default = 0xFFFF;

}  // namespace dw::option
