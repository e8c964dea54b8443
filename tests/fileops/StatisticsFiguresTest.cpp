/*
 * Checks StatisticsFigures. make turns a FreeSpace reading, the current directory, its mount
 * point, file-table totals and NationalSettings into the strings of a StatisticsDialogData.
 * mountPointOf finds the highest ancestor that is on the same device. The expectations pin down
 * the thousands separator taken from the settings, kB values rounded down, and the trailing slash
 * on the current directory.
 */
#include "fileops/StatisticsFigures.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "support/TempTree.h"

namespace dw {
namespace {

TEST(StatisticsFiguresTest, AFourTerabyteDiskShowsItsRealSize) {
    FileServices::FreeSpace space;
    // Total bytes are units times unit size: 976,562,500 × 4,096 = 4,000,000,000,000, a value
    // larger than 32 bits can hold.
    space.totalUnits = 976'562'500;  // 4 TB in 4 KiB units
    // Available bytes are 500,000,000 × 4,096 = 2,048,000,000,000. Sectors per unit are 4,096 /
    // 512 = 8.
    space.availableUnits = 500'000'000;
    space.unitBytes = 4096;
    space.sectorBytes = 512;
    const StatisticsDialogData data =
        StatisticsFigures::make(space, "/srv/data", "/srv", {}, NationalSettings{});
    const std::pair<const char*, const char*> rows[] = {
        {"Total disk space", "4,000,000,000,000 bytes"},
        {"Disk space available", "2,048,000,000,000 bytes"},
        {"Allocation units on disk", "976,562,500 units"},
        {"Available allocation units", "500,000,000 units"},
        {"Size of each allocation unit", "4,096 bytes"},
        {"Size of each sector", "512 bytes"},
        {"Sectors per allocation unit", "8 sectors"},
    };
    // Rows are compared in order, so the table gives the label and value expected at each index of
    // drive. The index is streamed so that a failure names its row.
    for (std::size_t i = 0; i < StatisticsDialogData::DriveRows; ++i) {
        EXPECT_EQ(data.drive[i].label, rows[i].first) << i;
        EXPECT_EQ(data.drive[i].value, rows[i].second) << i;
    }
    EXPECT_EQ(data.currentDirectory, "Current dir: /srv/data/");
    EXPECT_EQ(data.caption, "Drive /srv");
    // Before the first search every cell of the file table is 0.
    EXPECT_EQ(data.listedCount, "0");
    EXPECT_EQ(data.allAllocated, "0 kB");
}

TEST(StatisticsFiguresTest, TheFileTableInKilobytesRoundedDown) {
    StatisticsFigures::Totals totals;
    totals.listedCount = 1500;
    totals.listedBytes = 1500 * 100;
    totals.listedAllocated = 1500 * 2048;
    totals.allCount = 2000;
    totals.allBytes = 2000 * 100;
    totals.allAllocated = 2000 * 2048;
    NationalSettings dots;
    dots.thousandsSeparator = ".";
    const StatisticsDialogData data =
        StatisticsFigures::make(FileServices::FreeSpace{}, "/", "/", totals, dots);
    // Bytes are divided by 1,024 and rounded down: 150,000 gives 146.48, shown as 146 kB, and
    // 200,000 gives 195.3, shown as 195 kB. 3,072,000 and 4,096,000 divide exactly into 3,000 and
    // 4,000.
    EXPECT_EQ(data.listedCount, "1.500");
    EXPECT_EQ(data.listedBytes, "146 kB");
    EXPECT_EQ(data.listedAllocated, "3.000 kB");
    EXPECT_EQ(data.allCount, "2.000");
    EXPECT_EQ(data.allBytes, "195 kB");
    EXPECT_EQ(data.allAllocated, "4.000 kB");
    // The root is not given a second slash.
    EXPECT_EQ(data.currentDirectory, "Current dir: /");
}

TEST(StatisticsFiguresTest, TheMountPointIsTheHighestAncestorOnTheSameDevice) {
    EXPECT_EQ(StatisticsFigures::mountPointOf("/"), "/");
    struct stat proc;
    struct stat root;
    // /proc is checked only when it is a file system separate from the root, which shows as a
    // different device number.
    if (::stat("/proc", &proc) == 0 && ::stat("/", &root) == 0 && proc.st_dev != root.st_dev) {
        EXPECT_EQ(StatisticsFigures::mountPointOf("/proc"), "/proc");
    }
    test::TempTree tree;
    const std::string dir = tree.dir("a/b");
    const std::string mount = StatisticsFigures::mountPointOf(dir);
    // The mount point must be a prefix of the directory and lie on the same device.
    ASSERT_EQ(dir.compare(0, mount.size(), mount), 0) << mount;
    struct stat here;
    struct stat top;
    ASSERT_EQ(::stat(dir.c_str(), &here), 0);
    ASSERT_EQ(::stat(mount.c_str(), &top), 0);
    EXPECT_EQ(here.st_dev, top.st_dev);
    if (mount != "/") {
        struct stat above;
        // The parent is everything before the last slash, kept to at least one character, so /srv
        // yields / and /a/b yields /a. Its device must differ, which proves no higher ancestor
        // shares the device.
        const std::string parent = mount.substr(0, std::max<std::size_t>(1, mount.rfind('/')));
        ASSERT_EQ(::stat(parent.c_str(), &above), 0);
        EXPECT_NE(above.st_dev, top.st_dev);
    }
}

}  // namespace
}  // namespace dw
