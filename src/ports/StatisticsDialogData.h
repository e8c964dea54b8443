#pragma once
#include <array>
#include <string>

namespace dw {

// What the Statistics dialog shows, every text made: it only displays.
struct StatisticsDialogData {
    struct Row {
        std::string label;
        std::string value;
    };
    static constexpr std::size_t DriveRows = 7;

    std::string caption;           // names the file system's mount point
    std::string currentDirectory;  // the whole "Current dir: ..." line
    std::array<Row, DriveRows> drive;
    // The file table: Count, Size and Allocated of the listed lines and of
    // every catalogue entry.
    std::string listedCount, listedBytes, listedAllocated;
    std::string allCount, allBytes, allAllocated;
};

}  // namespace dw
