/*
 * Builds the Statistics dialog's texts from a file system's free-space figures, the current
 * directory and the window's totals, and finds the mount point whose name goes in the caption.
 * make turns every figure into a number formatted by the national settings and puts it in a
 * string-table pattern. mountPointOf climbs a directory's ancestors while they stay on its device.
 */
#include "fileops/StatisticsFigures.h"

#include <sys/stat.h>

#include "text/StringTable.h"
#include "text/TextFormat.h"

namespace dw {

namespace {

// "/a/b" gives "/a", while "/a" and a path without a slash give "/", so climbing always ends at
// the root.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

StatisticsDialogData StatisticsFigures::make(const FileServices::FreeSpace& space,
                                             const std::string& currentDirectory,
                                             const std::string& mountPoint, const Totals& totals,
                                             const NationalSettings& settings) {
    const auto number = [&settings](std::uint64_t value) {
        return formatNumber("%lu", value, settings);
    };
    const auto with = [&number](strings::Id format, std::uint64_t value) {
        return strings::format(format, {number(value)});
    };
    const std::uint64_t unit = space.unitBytes;
    const std::uint64_t sector = space.sectorBytes;
    // A sector size of 0 would divide by zero, so sectors per unit then show 0; 4096-byte units of
    // 512-byte sectors give 8.
    const std::uint64_t sectorsPerUnit = sector == 0 ? 0 : unit / sector;

    StatisticsDialogData data;
    // 1,000,000,000 units of 4096 bytes give 4,096,000,000,000 bytes, which needs 64 bits.
    data.drive = {{
        {std::string(strings::text(strings::StatTotalSpace)),
         with(strings::StatBytes, space.totalUnits * unit)},
        {std::string(strings::text(strings::StatAvailableSpace)),
         with(strings::StatBytes, space.availableUnits * unit)},
        {std::string(strings::text(strings::StatTotalUnits)),
         with(strings::StatUnits, space.totalUnits)},
        {std::string(strings::text(strings::StatAvailableUnits)),
         with(strings::StatUnits, space.availableUnits)},
        {std::string(strings::text(strings::StatUnitSize)), with(strings::StatBytes, unit)},
        {std::string(strings::text(strings::StatSectorSize)), with(strings::StatBytes, sector)},
        {std::string(strings::text(strings::StatSectorsPerUnit)),
         with(strings::StatSectors, sectorsPerUnit)},
    }};
    // The path exactly as it is (a case-changed path names another directory
    // here), ending in "/" like the root does.
    std::string shown = currentDirectory;
    // An empty path becomes "/".
    if (shown.empty() || shown.back() != '/') shown.push_back('/');
    data.currentDirectory = strings::format(strings::StatCurrentDir, {shown});
    data.caption = strings::format(strings::StatCaption, {mountPoint});
    data.listedCount = number(totals.listedCount);
    data.allCount = number(totals.allCount);
    // Integer division truncates: 2047 bytes show as 1 kilobyte, 1023 as 0.
    data.listedBytes = with(strings::StatKilobytes, totals.listedBytes / 1024);
    data.allBytes = with(strings::StatKilobytes, totals.allBytes / 1024);
    data.listedAllocated = with(strings::StatKilobytes, totals.listedAllocated / 1024);
    data.allAllocated = with(strings::StatKilobytes, totals.allAllocated / 1024);
    return data;
}

std::string StatisticsFigures::mountPointOf(const std::string& directory) {
    struct stat st;
    // A directory that cannot be examined is returned unchanged.
    if (directory.empty() || ::stat(directory.c_str(), &st) != 0) return directory;
    std::string mount = directory;
    while (mount != "/") {
        const std::string parent = parentOf(mount);
        struct stat up;
        // For /home/u on a file system mounted at /home, /home shares the device and becomes the
        // answer, and / differs, so the climb stops there.
        if (::stat(parent.c_str(), &up) != 0 || up.st_dev != st.st_dev) break;
        mount = parent;
    }
    return mount;
}

}  // namespace dw
