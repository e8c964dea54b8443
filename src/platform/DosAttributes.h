#pragma once
#include <cstdint>

namespace dw {

// The attribute byte that every record, mask and dialog of the program speaks in.
namespace attr {
inline constexpr std::uint8_t ReadOnly = 0x01;
inline constexpr std::uint8_t Hidden = 0x02;
inline constexpr std::uint8_t System = 0x04;
inline constexpr std::uint8_t Directory = 0x10;
inline constexpr std::uint8_t Archive = 0x20;
}  // namespace attr

// Attribute masks of the directory search.
namespace searchmask {
inline constexpr std::uint8_t Scan = 0x17;       // files, hidden, system, directories
inline constexpr std::uint8_t TreeFiles = 0x07;  // files, hidden, system
inline constexpr std::uint8_t OnePath = 0x37;    // one entry by its path, whatever it is
inline constexpr std::uint8_t Plain = 0x00;      // ordinary files only
}  // namespace searchmask

}  // namespace dw
