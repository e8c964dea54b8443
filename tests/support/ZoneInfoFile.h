#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dw::test {

// What a compiled time zone file (TZif, as under /usr/share/zoneinfo) says,
// read independently of the C library so that tests can ask the library about
// exactly the instants where the zone changes.
struct ZoneInfoFile {
    struct Transition {
        std::int64_t at = 0;         // seconds since the epoch, as the zone counts them
        std::int32_t utcOffset = 0;  // seconds east of UTC from this instant on
    };
    std::vector<Transition> transitions;    // in time order
    std::vector<std::int64_t> leapSeconds;  // instants where a leap correction starts
    std::string footer;                     // the POSIX TZ rule for times after the last transition
};

// Reads the 64-bit part of a TZif file of version 2 or later; nothing for
// anything else (a table, a version 1 file, a file cut short).
std::optional<ZoneInfoFile> readZoneInfoFile(const std::string& path);

}  // namespace dw::test
