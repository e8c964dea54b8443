#pragma once
#include <cstdint>

namespace dw::mode {

// List modes; the ids are also the command ids of the menus and the tool bar.
inline constexpr std::uint16_t Duplicates = 503;
inline constexpr std::uint16_t RelistDuplicates = 504;
inline constexpr std::uint16_t Identical = 505;
inline constexpr std::uint16_t RelistIdentical = 506;
inline constexpr std::uint16_t ByName = 515;
inline constexpr std::uint16_t RelistByName = 516;
inline constexpr std::uint16_t Reverse = 525;  // not a mode: flips the direction
inline constexpr std::uint16_t RelistReverse = 526;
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
