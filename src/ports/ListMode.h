#pragma once
#include <cstdint>

namespace dw::mode {

// List modes; each is also the id of the command that scans and lists in it
// (the re-list commands are cmd::RelistDuplicates and the like).
inline constexpr std::uint16_t Duplicates = 503;
inline constexpr std::uint16_t Identical = 505;
inline constexpr std::uint16_t ByName = 515;
inline constexpr std::uint16_t Reverse = 525;  // not a mode: flips the direction
// Reserved modes: they list like ByName; 507 and 511 ascending, 509 and 513
// descending. Only a stored setting can make one current.
inline constexpr std::uint16_t Reserved507 = 507;
inline constexpr std::uint16_t Reserved509 = 509;
inline constexpr std::uint16_t Reserved511 = 511;
inline constexpr std::uint16_t Reserved513 = 513;
inline constexpr std::uint16_t Reserved517 = 517;
inline constexpr std::uint16_t Reserved520 = 520;

inline bool isGroupMode(std::uint16_t m) { return m == Duplicates || m == Identical; }

}  // namespace dw::mode
