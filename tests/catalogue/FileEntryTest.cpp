#include "catalogue/FileEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace dw {
namespace {

constexpr std::uint16_t date(int y, int m, int d) {
    return static_cast<std::uint16_t>(((y - 1980) << 9) | (m << 5) | d);
}

EntryPtr entry(const std::string& dir, const std::string& name, std::uint64_t size = 0,
               std::uint8_t attributes = 0, std::uint16_t d = date(1995, 3, 15),
               std::uint16_t t = 0) {
    return FileEntry::create(SharedPath(dir), name, size, d, t, attributes);
}

TEST(FileEntryTest, ExtensionAndKindFollowTheLastDot) {
    struct Case {
        const char* name;
        std::uint8_t attributes;
        const char* extension;
        FileKind kind;
    } cases[] = {
        {"README", 0, "", FileKind::Other},
        {"autoexec.BAT", 0, "BAT", FileKind::Program},
        {"LETTER.DOC", 0, "DOC", FileKind::Document},
        {"ARCHIVE.ZIP", 0, "ZIP", FileKind::Other},
        {"OLD.DOC", attr::Directory, "DOC", FileKind::Directory},
        {"TOOLS.EXE", attr::Directory, "EXE", FileKind::Directory},
        {"prog.EXEC", 0, "EXEC", FileKind::Other},
        {"backup.tar.gz", 0, "gz", FileKind::Other},
        {"notes.txt.exe", 0, "exe", FileKind::Program},
        {".bashrc", 0, "", FileKind::Other},
        {".profile.ini", 0, "ini", FileKind::Document},
        {"trailing.", 0, "", FileKind::Other},
        {"setup.pif", 0, "pif", FileKind::Program},
        {"files.Lst", 0, "Lst", FileKind::Document},
        {"command.Com", 0, "Com", FileKind::Program},
        {"run.bAt", 0, "bAt", FileKind::Program},
        {"read.TxT", 0, "TxT", FileKind::Document},
        // Bytes above ASCII whose low bits spell a known extension are not it.
        {"x.\xC5XE", 0, "\xC5XE", FileKind::Other},
        {"x.t\xF8t", 0, "t\xF8t", FileKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = entry("/tmp", c.name, 10, c.attributes);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->name(), c.name);
        EXPECT_EQ(e->extension(), c.extension);
        EXPECT_EQ(e->kind(), c.kind);
        EXPECT_EQ(e->flags(), 0);
        EXPECT_FALSE(e->hasVersion());
        EXPECT_EQ(e->versionText(), "");
    }
}

TEST(FileEntryTest, FullPathJoinsWithOneSlash) {
    EXPECT_EQ(entry("/", "CONFIG.SYS")->fullPath(), "/CONFIG.SYS");
    EXPECT_EQ(entry("/usr/dos", "EDIT.COM")->fullPath(), "/usr/dos/EDIT.COM");
    // A name with spaces, wildcards or invalid UTF-8 is kept byte for byte.
    EXPECT_EQ(entry("/a b", "x ?*.txt")->fullPath(), "/a b/x ?*.txt");
    EXPECT_EQ(entry("/d", "\xff\xfe.bin")->fullPath(), "/d/\xff\xfe.bin");
    // A long path is not cut.
    const std::string longDir = "/" + std::string(4000, 'p');
    EXPECT_EQ(entry(longDir, "f")->fullPath().size(), 4003u);
}

TEST(FileEntryTest, AllocatedSizeRoundsUpToWholeUnits) {
    struct Case {
        std::uint64_t size;
        std::uint8_t attributes;
        std::uint64_t unit;
        std::uint64_t allocated;
    } cases[] = {
        {1, 0, 2048, 2048},
        {4096, 0, 2048, 4096},
        {4097, 0, 2048, 6144},
        {0, 0, 2048, 0},
        {0, attr::Directory, 2048, 2048},
        {5ULL << 30, 0, 4096, 5ULL << 30},  // 5 GiB: no 32-bit wrap
        {(5ULL << 30) + 1, 0, 4096, (5ULL << 30) + 4096},
        {1, 0, 65536, 65536},  // units of 64 KiB and more are fine
        {1, 0, 1ULL << 20, 1ULL << 20},
        {123, 0, 0, 123},  // unknown unit: no division by zero
        {0, attr::Directory, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " in units of " << c.unit);
        EXPECT_EQ(entry("/x", "F", c.size, c.attributes)->allocatedSize(c.unit), c.allocated);
    }
}

TEST(FileEntryTest, SameFileComparesPathAndNameExactly) {
    auto a = entry("/tmp", "x.txt");
    EXPECT_TRUE(FileEntry::sameFile(*a, *entry("/tmp", "x.txt", 99)));
    // Names or paths that differ in case are different files on this file system.
    EXPECT_FALSE(FileEntry::sameFile(*a, *entry("/tmp", "X.TXT")));
    EXPECT_FALSE(FileEntry::sameFile(*a, *entry("/TMP", "x.txt")));
    EXPECT_FALSE(FileEntry::sameFile(*a, *entry("/tmp/sub", "x.txt")));
}

TEST(FileEntryTest, CatalogueOrderIsNameThenDateTimeSize) {
    const auto d94 = date(1994, 1, 1);
    const auto d95 = date(1995, 1, 1);
    // Each pair: first sorts before second.
    struct Case {
        EntryPtr less, more;
    };
    Case cases[] = {
        {entry("/a", "a.txt"), entry("/a", "B.TXT")},  // case ignored in names
        {entry("/z", "A.TXT", 9, 0, d95), entry("/a", "a.txt", 1, 0, d95, 1)},  // then time
        {entry("/a", "A.TXT", 9, 0, d94), entry("/a", "A.TXT", 1, 0, d95)},     // date before size
        {entry("/a", "A.TXT", 1, 0, d94), entry("/b", "A.TXT", 2, 0, d94)},     // then size
        {entry("/a", "AB", 0), entry("/a", "ABC", 0)},                          // prefix first
        // Letters fold to lower case, so "_" and "[" sort before every letter.
        {entry("/a", "_x", 0), entry("/a", "Ax", 0)},
        {entry("/a", "abc", 0), entry("/a", "\xc3\x9c", 0)},  // bytes above 0x7F sort by value
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.less->name()) + " < " + std::string(c.more->name()));
        EXPECT_TRUE(FileEntry::catalogueLess(*c.less, *c.more));
        EXPECT_FALSE(FileEntry::catalogueLess(*c.more, *c.less));
    }
    // Path is no key: the same file in two directories is equal in the order.
    auto x1 = entry("/1", "X.TXT", 5), x2 = entry("/2", "x.txt", 5);
    EXPECT_FALSE(FileEntry::catalogueLess(*x1, *x2));
    EXPECT_FALSE(FileEntry::catalogueLess(*x2, *x1));
    EXPECT_FALSE(FileEntry::sameFile(*x1, *x2));
}

TEST(FileEntryTest, VersionTextCanBeSetAndCleared) {
    auto e = entry("/a", "APP.EXE");
    const std::string v = "3.10.0.103";
    e->setVersionText(&v);
    EXPECT_TRUE(e->hasVersion());
    EXPECT_EQ(e->versionText(), "3.10.0.103");
    e->setVersionText(nullptr);
    EXPECT_FALSE(e->hasVersion());
    EXPECT_EQ(e->versionText(), "");
}

}  // namespace
}  // namespace dw
