#pragma once
#include <cstdint>

#include "ports/CommandIds.h"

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

// The mode a re-list command lists in; Reverse Order gives Reverse. Any other
// id is taken as it is.
constexpr std::uint16_t ofRelist(std::uint16_t command) {
    switch (command) {
        case cmd::RelistDuplicates:
            return Duplicates;
        case cmd::RelistIdentical:
            return Identical;
        case cmd::RelistByName:
            return ByName;
        case cmd::ReverseOrder:
            return Reverse;
        case cmd::RelistReserved507:
            return Reserved507;
        case cmd::RelistReserved509:
            return Reserved509;
        case cmd::RelistReserved511:
            return Reserved511;
        case cmd::RelistReserved513:
            return Reserved513;
        case cmd::RelistReserved517:
            return Reserved517;
        case cmd::RelistReserved520:
            return Reserved520;
        default:
            return command;
    }
}

}  // namespace dw::mode
