#pragma once
#include <cstdint>
#include <string>

#include "platform/FileServices.h"
#include "ports/StatisticsDialogData.h"
#include "text/NationalSettings.h"

namespace dw {

// The Statistics dialog's texts from the free-space figures of the file system
// that holds the current directory and the window's totals. Every product is
// 64-bit, so a disk of many terabytes shows its real size.
class StatisticsFigures {
public:
    struct Totals {
        std::uint64_t listedCount = 0;
        std::uint64_t listedBytes = 0;
        std::uint64_t listedAllocated = 0;
        std::uint64_t allCount = 0;
        std::uint64_t allBytes = 0;
        std::uint64_t allAllocated = 0;
    };

    static StatisticsDialogData make(const FileServices::FreeSpace& space,
                                     const std::string& currentDirectory,
                                     const std::string& mountPoint, const Totals& totals,
                                     const NationalSettings& settings);

    // The mount point of the file system that holds directory (absolute,
    // normalised): the highest ancestor still on the same device. The
    // directory itself when it cannot be examined.
    static std::string mountPointOf(const std::string& directory);
};

}  // namespace dw
