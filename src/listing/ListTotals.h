#pragma once
#include <cstdint>

namespace dw {

// Byte totals kept beside the catalogue and the displayed list.
struct ListTotals {
    std::uint64_t totalBytes = 0;         // every entry added since the catalogue was cleared
    std::uint64_t totalAllocated = 0;     // their allocated sizes
    std::uint64_t listedBytes = 0;        // entries in the displayed list
    std::uint64_t listedAllocated = 0;
    std::uint64_t selectedAllocated = 0;  // selected lines
};

}  // namespace dw
