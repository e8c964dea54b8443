/*
 * Tests DirectorySearch, which lists a directory one record at a time through next() and fills
 * each record's name, size, DOS date and time, inode, device and attribute byte. The attribute
 * byte is built from the entry's mode and kind, a leading dot in its name, and a stored
 * user.DOSATTRIB extended attribute. A mask decides which entries come. Errors on opening are kept
 * for error() and problem(). Subdirectory searches open from their parent's descriptor and never
 * through a link. A released directory may be reopened only when it is still the same directory.
 */
#include "platform/DirectorySearch.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/DosDateTime.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

namespace dw {
namespace {

using test::userXattrsWork;

using Names = std::set<std::string>;

// Runs one search to its end and keys the records by name; a name that comes twice fails the test.
// When given, error receives search.error() after next() has returned false, so it tells how the
// walk ended.
std::map<std::string, SearchRecord> searchAll(const std::string& directory, std::uint8_t mask,
                                              int* error = nullptr) {
    std::map<std::string, SearchRecord> found;
    DirectorySearch search(directory, mask);
    SearchRecord record;
    while (search.next(record)) {
        // emplace reports false in second when the name is already in the map.
        EXPECT_TRUE(found.emplace(record.name, record).second) << "twice: " << record.name;
    }
    if (error != nullptr) *error = search.error();
    return found;
}

Names namesOf(const std::map<std::string, SearchRecord>& found) {
    Names names;
    for (const auto& [name, record] : found) names.insert(name);
    return names;
}

// Writes the bytes of value to user.DOSATTRIB of the entry itself, not a link target. The size
// comes from value.size(), so embedded NUL bytes are stored too.
void storeRaw(const std::string& path, const std::string& value) {
    ASSERT_EQ(::lsetxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0)
        << path << ": " << errno;
}

// A directory with one entry of every kind the attribute byte tells apart.
class DirectorySearchTree : public ::testing::Test {
protected:
    // Skips when the file system keeps no user attributes. Otherwise it builds one entry for each
    // case: read-only by mode, hidden by a leading dot, hidden, system or archive by stored text,
    // a plain and a dot-named directory, a directory hidden by stored text, a fifo and a link.
    void SetUp() override {
        if (!userXattrsWork(tree.root())) GTEST_SKIP() << "no user extended attributes here";
        tree.file("plain.txt", 5, test::localTime(2021, 3, 4, 5, 6, 7));
        tree.file("readonly.txt", 1);
        tree.chmod("readonly.txt", 0444);
        tree.file(".hidden");
        storeRaw(tree.file("stored-hidden.txt"), "0x2");
        storeRaw(tree.file("stored-system.txt"), "0x4");
        storeRaw(tree.file("archive.txt"), "0x20");
        tree.file("sub/inner.txt");
        tree.file(".config/settings.ini");
        storeRaw(tree.dir("stored-hidden-dir"), "0x2");
        tree.fifo("fifo");
        // The link points into a second tree, so anything that followed it would reach outside the
        // searched root.
        tree.symlink("link", outside.root());
        // "." and ".." stand for directories, not entries: what the directory
        // itself stores does not hide them.
        storeRaw(tree.root(), "0x2");
    }

    test::TempTree tree;
    test::TempTree outside;
};

// The table shows that plain entries come under every mask, and that the archive and read-only
// bits add nothing. 0x10 adds directories, 0x02 hidden files and 0x04 system entries. Hidden
// directories need 0x10 and 0x02 together.
TEST_F(DirectorySearchTree, MaskDecidesWhichEntriesCome) {
    // The link belongs here because its attribute byte is zero.
    const Names plain = {"plain.txt", "readonly.txt", "archive.txt", "link"};
    auto with = [&](Names extra) {
        extra.insert(plain.begin(), plain.end());
        return extra;
    };
    const Names directories = {".", "..", "sub"};
    const Names hidden = {".hidden", "stored-hidden.txt"};
    const Names system = {"stored-system.txt", "fifo"};
    const Names hiddenDirectories = {".config", "stored-hidden-dir"};
    Names everything = with(directories);
    everything.insert(hidden.begin(), hidden.end());
    everything.insert(system.begin(), system.end());
    everything.insert(hiddenDirectories.begin(), hiddenDirectories.end());
    Names files = with(hidden);
    files.insert(system.begin(), system.end());
    Names directoriesAndHidden = with(directories);
    directoriesAndHidden.insert(hidden.begin(), hidden.end());
    directoriesAndHidden.insert(hiddenDirectories.begin(), hiddenDirectories.end());

    // Worked example: 0x12 brings plain entries, directories, hidden files and hidden directories,
    // but not stored-system.txt or fifo, because 0x04 is not set.
    const struct {
        std::uint8_t mask;
        Names expected;
    } cases[] = {
        {0x17, everything},
        {0x37, everything},
        {0x07, files},
        {0x00, plain},
        {0x20, plain},
        {0x01, plain},
        {0x10, with(directories)},
        {0x02, with(hidden)},
        {0x04, with(system)},
        {0x12, directoriesAndHidden},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that the check needs searchAll to have written a real result.
        int error = -1;
        EXPECT_EQ(namesOf(searchAll(tree.root(), c.mask, &error)), c.expected)
            << "mask 0x" << std::hex << int(c.mask);
        EXPECT_EQ(error, 0);
    }
}

// A fifo counts as system and the link as nothing, since it is not followed. Both "." and ".." are
// plain directories even though the root stores the hidden bit.
TEST_F(DirectorySearchTree, AttributeByteOfEachKind) {
    const std::map<std::string, std::uint8_t> expected = {
        {".", attr::Directory},
        {"..", attr::Directory},
        {"plain.txt", 0},
        {"readonly.txt", attr::ReadOnly},
        {".hidden", attr::Hidden},
        {"stored-hidden.txt", attr::Hidden},
        {"stored-system.txt", attr::System},
        {"archive.txt", attr::Archive},
        {"sub", attr::Directory},
        {".config", attr::Directory | attr::Hidden},
        {"stored-hidden-dir", attr::Directory | attr::Hidden},
        {"fifo", attr::System},
        {"link", 0},
    };
    // OnePath must bring every entry of the fixture, since the sizes must match.
    const auto found = searchAll(tree.root(), searchmask::OnePath);
    ASSERT_EQ(found.size(), expected.size());
    for (const auto& [name, attributes] : expected) {
        ASSERT_TRUE(found.count(name)) << name;
        EXPECT_EQ(int(found.at(name).attributes), int(attributes)) << name;
    }
}

TEST_F(DirectorySearchTree, RecordDescribesTheEntryItselfNotALinkTarget) {
    const auto found = searchAll(tree.root(), searchmask::Scan);

    const SearchRecord& plain = found.at("plain.txt");
    EXPECT_EQ(plain.size, 5u);
    EXPECT_EQ(plain.date, packDosDate(2021, 3, 4));
    // 07 seconds pack as 06: the time field counts two-second steps and drops an odd second.
    EXPECT_EQ(plain.time, packDosTime(5, 6, 6));

    const SearchRecord& sub = found.at("sub");
    EXPECT_EQ(sub.size, 0u) << "directories carry no size";
    EXPECT_TRUE(sub.isDirectory());

    // The link points at a directory elsewhere; it is listed as a link, with the
    // link's own size and identity, and is no directory to walk into.
    const SearchRecord& link = found.at("link");
    struct stat linkStat;
    ASSERT_EQ(::lstat(tree.path("link").c_str(), &linkStat), 0);
    EXPECT_FALSE(link.isDirectory());
    // A link's size is the length of its target path text, which is what lstat reports.
    EXPECT_EQ(link.size, outside.root().size());
    EXPECT_EQ(link.inode, static_cast<std::uint64_t>(linkStat.st_ino));
    EXPECT_EQ(link.device, static_cast<std::uint64_t>(linkStat.st_dev));

    struct stat subStat;
    ASSERT_EQ(::lstat(tree.path("sub").c_str(), &subStat), 0);
    EXPECT_EQ(sub.inode, static_cast<std::uint64_t>(subStat.st_ino));
    struct stat rootStat;
    ASSERT_EQ(::lstat(tree.root().c_str(), &rootStat), 0);
    // The record for "." carries the inode of the searched directory itself.
    EXPECT_EQ(found.at(".").inode, static_cast<std::uint64_t>(rootStat.st_ino));
    EXPECT_FALSE(found.at(".").attributes & attr::Hidden);
    EXPECT_TRUE(found.at(".").isSelfOrParent());
    EXPECT_TRUE(found.at("..").isSelfOrParent());
}

// The stored text is read as an "0x" or "0X" prefix followed by hex digits. Leading zeros are
// allowed, and reading stops at the first character that is not a hex digit. A missing prefix, no
// digits, non-hex digits, a value too large or an empty value give no bits. The read-only and
// directory bits are never taken from the stored text.
TEST(DirectorySearch, StoredAttributeTextForms) {
    test::TempTree tree;
    if (!userXattrsWork(tree.root())) GTEST_SKIP() << "no user extended attributes here";
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string raw;
        std::uint8_t attributes;
    } cases[] = {
        {"plain-text", "0x22", attr::Hidden | attr::Archive},
        {"samba-record", "0x22\0\x03\0\x04\0\x22\0\0\0"s, attr::Hidden | attr::Archive},
        {"upper-x", "0X4", attr::System},
        {"leading-zeros", "0x00000020", attr::Archive},
        {"other-text-after", "0x2;rest", attr::Hidden},
        // Read-only comes from the mode and the directory bit from the kind.
        {"stored-read-only", "0x1", 0},
        {"stored-directory", "0x10", 0},
        {"no-prefix", "22", 0},
        {"prefix-only", "0x", 0},
        {"not-hex", "0xzz", 0},
        {"too-large", "0x123456789", 0},
        {"empty", "", 0},
        // Longer than one read's first buffer.
        {"long-record", "0x2\0"s + std::string(600, 'r'), attr::Hidden},
    };
    // Each case stores its raw text on a file named after the case.
    for (const auto& c : cases) storeRaw(tree.file(c.name), c.raw);
    // TreeFiles brings hidden files, so cases that resolve to the hidden bit still appear.
    const auto found = searchAll(tree.root(), searchmask::TreeFiles);
    for (const auto& c : cases) {
        ASSERT_TRUE(found.count(c.name)) << c.name;
        EXPECT_EQ(int(found.at(c.name).attributes), int(c.attributes)) << c.name;
    }
}

// Names come back byte for byte. There is no case folding, since both spellings of mixedcase come
// back, bytes that are not valid UTF-8 are kept, and "?" and "*" are ordinary characters.
TEST(DirectorySearch, NamesAreTheKernelsBytes) {
    test::TempTree tree;
    const std::vector<std::string> names = {
        "with space.txt", "question?.txt", "star*.txt", "bad\xff\xfe.bin", "caf\xc3\xa9.txt",
        "MixedCase.TXT",  "mixedcase.txt", "...dots",   " leading space",
    };
    for (const std::string& name : names) tree.file(name, 3);
    Names expected(names.begin(), names.end());
    expected.erase("...dots");  // hidden: the name begins with a dot
    // Plain leaves out hidden entries, while TreeFiles brings them.
    EXPECT_EQ(namesOf(searchAll(tree.root(), searchmask::Plain)), expected);
    expected.insert("...dots");
    EXPECT_EQ(namesOf(searchAll(tree.root(), searchmask::TreeFiles)), expected);
}

// Sizes are kept in 64 bits: 5 << 30 is 5368709120, beyond what 32 bits hold.
TEST(DirectorySearch, SizesBeyondFourGigabytes) {
    test::TempTree tree;
    const std::uint64_t fiveGiB = 5ull << 30;
    tree.file("sparse.img", fiveGiB);
    const auto found = searchAll(tree.root(), searchmask::Plain);
    ASSERT_TRUE(found.count("sparse.img"));
    EXPECT_EQ(found.at("sparse.img").size, fiveGiB);
}

// A 1975 time clamps to 1980-01-01 00:00:00, and a 2150 time to 2107-12-31 23:59:58. 00:00:01
// packs as 00:00:00 because of the two-second step.
TEST(DirectorySearch, TimesOutsideThePackedRangeClamp) {
    test::TempTree tree;
    tree.file("old.txt", 0, test::localTime(1975, 6, 15, 12));
    tree.file("future.txt", 0, test::localTime(2150, 6, 15, 12));
    tree.file("first.txt", 0, test::localTime(1980, 1, 1, 0, 0, 1));
    const auto found = searchAll(tree.root(), searchmask::Plain);
    EXPECT_EQ(found.at("old.txt").date, packDosDate(1980, 1, 1));
    EXPECT_EQ(found.at("old.txt").time, 0);
    EXPECT_EQ(found.at("future.txt").date, packDosDate(2107, 12, 31));
    EXPECT_EQ(found.at("future.txt").time, packDosTime(23, 59, 58));
    EXPECT_EQ(found.at("first.txt").date, packDosDate(1980, 1, 1));
    EXPECT_EQ(found.at("first.txt").time, packDosTime(0, 0, 0));
}

// The constructor keeps the errno of the failed open. next() then yields nothing and leaves that
// error unchanged.
TEST(DirectorySearch, DirectoryThatCannotBeOpened) {
    test::TempTree tree;
    tree.file("file.txt");
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {tree.path("missing"), ENOENT},
        {tree.path("file.txt"), ENOTDIR},
    };
    for (const auto& c : cases) {
        DirectorySearch search(c.path, searchmask::Scan);
        EXPECT_EQ(search.error(), c.error) << c.path;
        SearchRecord record;
        EXPECT_FALSE(search.next(record)) << c.path;
        EXPECT_EQ(search.error(), c.error) << c.path;
    }
}

// Mode 0 and mode 0111 (search without read) must both refuse listing with the same EACCES.
TEST(DirectorySearch, DirectoryThatCannotBeRead) {
    test::TempTree tree;
    test::Unprivileged::openUp(tree.root());
    // Closed to its owner as well, so that the test holds when the tests do not
    // run as root either.
    tree.file("locked/secret.txt");
    // Mode 0 takes every permission, including the owner's.
    tree.chmod("locked", 0);
    tree.file("search-only/known.txt");
    tree.chmod("search-only", 0111);
    const std::string locked = tree.path("locked");
    const std::string searchOnly = tree.path("search-only");

    const int outcome = test::Unprivileged::run([&] {
        DirectorySearch lockedSearch(locked, searchmask::Scan);
        DirectorySearch searchOnlySearch(searchOnly, searchmask::Scan);
        SearchRecord record;
        // 100 and 101 are outcomes no errno takes here, so a record that came or two differing
        // errors show up as failures.
        if (lockedSearch.next(record) || searchOnlySearch.next(record)) return 100;
        if (lockedSearch.error() != searchOnlySearch.error()) return 101;
        return lockedSearch.error();
    });
    EXPECT_EQ(outcome, EACCES);
}

// Entries deleted after the first next() are skipped, and the skipping does not set error(): only
// the last name still comes.
TEST(DirectorySearch, EntriesThatVanishWhileSearchingAreSkipped) {
    test::TempTree tree;
    for (int i = 0; i < 40; ++i) tree.file("f" + std::to_string(i));
    // The directory's own order, to know which entry comes last.
    std::vector<std::string> order;
    {
        // A first full pass learns the order, so the test knows which entry comes last.
        DirectorySearch search(tree.root(), searchmask::Plain);
        SearchRecord record;
        while (search.next(record)) order.push_back(record.name);
    }
    ASSERT_EQ(order.size(), 40u);

    DirectorySearch search(tree.root(), searchmask::Plain);
    SearchRecord record;
    // The first record must come before any deletion, so the directory has already been read by
    // then.
    ASSERT_TRUE(search.next(record));
    EXPECT_EQ(record.name, order.front());
    // Everything but the last entry goes after the directory has been read.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        ASSERT_EQ(::unlink(tree.path(order[i]).c_str()), 0);
    }
    std::vector<std::string> rest;
    while (search.next(record)) rest.push_back(record.name);
    EXPECT_EQ(rest, std::vector<std::string>{order.back()});
    EXPECT_EQ(search.error(), 0);
}

// The directory is removed after it was opened. No file entries come, and error() stays 0. The
// self and parent entries are counted out because they may still appear.
TEST(DirectorySearch, DirectoryThatVanishesWhileSearching) {
    test::TempTree tree;
    tree.file("gone/a.txt");
    tree.file("gone/b.txt");
    DirectorySearch search(tree.path("gone"), searchmask::Scan);
    ASSERT_EQ(search.error(), 0);
    std::filesystem::remove_all(tree.path("gone"));
    SearchRecord record;
    int files = 0;
    while (search.next(record)) {
        if (!record.isSelfOrParent()) ++files;
    }
    EXPECT_EQ(files, 0);
    EXPECT_EQ(search.error(), 0);
}

// A subdirectory search is given its parent search, the entry name and the full path. It opens the
// name from the parent's open descriptor, refuses a link with SymbolicLink, and once the parent
// has been released it fails with EBADF.
TEST(DirectorySearch, SubdirectoryOpensFromItsParentAndNeverThroughALink) {
    test::TempTree tree;
    tree.file("top/sub/inner.txt", 3);
    tree.file("elsewhere/secret.txt", 4);
    tree.symlink("top/link", tree.path("elsewhere"));
    const auto names = [](DirectorySearch& search) {
        std::set<std::string> out;
        SearchRecord record;
        while (search.next(record)) out.insert(record.name);
        return out;
    };
    DirectorySearch parent(tree.path("top"), searchmask::Scan);
    // Drops "." and ".." from this search, so only the two real entries come.
    parent.skipSelfAndParent();
    EXPECT_EQ(names(parent), (std::set<std::string>{"link", "sub"}));

    // Without skipSelfAndParent the subdirectory search brings "." and ".." as well.
    DirectorySearch sub(parent, "sub", tree.path("top/sub"), searchmask::Scan);
    EXPECT_EQ(sub.error(), 0);
    EXPECT_EQ(names(sub), (std::set<std::string>{".", "..", "inner.txt"}));

    // A link where a directory was expected is not followed, from the parent's
    // descriptor or by the path, and is named as what it is.
    DirectorySearch viaLink(parent, "link", tree.path("top/link"), searchmask::Scan);
    EXPECT_NE(viaLink.error(), 0);
    EXPECT_EQ(viaLink.problem(), SearchProblem::SymbolicLink);
    EXPECT_TRUE(names(viaLink).empty());
    parent.releaseDirectory();
    DirectorySearch byPath(parent, "link", tree.path("top/link"), searchmask::Scan);
    EXPECT_NE(byPath.error(), 0);
    EXPECT_TRUE(names(byPath).empty());
    // Once the parent has let its directory go, nothing is opened from it, not
    // even by the path: a path may lead through a link that took the place of
    // a directory above.
    DirectorySearch subByPath(parent, "sub", tree.path("top/sub"), searchmask::Scan);
    EXPECT_EQ(subByPath.error(), EBADF);
    EXPECT_TRUE(names(subByPath).empty());
}

// reopen() opens the name again from the root search. It succeeds only when the inode matches the
// one kept before release. Otherwise problem() reports Replaced, SymbolicLink or Error with errno.
TEST(DirectorySearch, AReleasedDirectoryOpensAgainOnlyAsTheSameDirectory) {
    test::TempTree tree;
    tree.file("top/sub/inner.txt", 3);
    tree.file("other/sub/outside.txt", 4);
    DirectorySearch root(tree.root(), searchmask::Scan);
    DirectorySearch top(root, "top", tree.path("top"), searchmask::Scan);
    ASSERT_TRUE(top.isOpen());
    // The inode is kept before release so that it can be compared after reopen.
    const std::uint64_t inode = top.inode();
    top.releaseDirectory();
    ASSERT_FALSE(top.isOpen());

    // The same directory: open again, and its subdirectories open from it.
    ASSERT_TRUE(top.reopen(root, "top"));
    EXPECT_EQ(top.problem(), SearchProblem::None);
    EXPECT_EQ(top.inode(), inode);
    DirectorySearch sub(top, "sub", tree.path("top/sub"), searchmask::Scan);
    EXPECT_TRUE(sub.isOpen());
    // Its entries were read once; they do not come again.
    SearchRecord record;
    EXPECT_FALSE(top.next(record));

    const std::string moved = tree.path("top.moved");
    // The cases run in order and build on one another. The first moves top away and puts other in
    // its place. The second moves that one back to other and puts a link to the moved top at top.
    // The third removes the link, leaving nothing.
    const struct {
        const char* what;
        std::function<void()> change;
        SearchProblem problem;
        int error;  // checked for SearchProblem::Error only
    } cases[] = {
        {"another directory in its place",
         [&] {
             ASSERT_EQ(::rename(tree.path("top").c_str(), moved.c_str()), 0);
             ASSERT_EQ(::rename(tree.path("other").c_str(), tree.path("top").c_str()), 0);
         },
         SearchProblem::Replaced, 0},
        {"a link in its place",
         [&] {
             ASSERT_EQ(::rename(tree.path("top").c_str(), tree.path("other").c_str()), 0);
             ASSERT_EQ(::symlink(moved.c_str(), tree.path("top").c_str()), 0);
         },
         SearchProblem::SymbolicLink, 0},
        {"nothing in its place", [&] { ASSERT_EQ(::unlink(tree.path("top").c_str()), 0); },
         SearchProblem::Error, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Releasing before each change makes reopen() open the name afresh.
        top.releaseDirectory();
        c.change();
        EXPECT_FALSE(top.reopen(root, "top"));
        EXPECT_FALSE(top.isOpen());
        EXPECT_EQ(top.problem(), c.problem);
        if (c.problem == SearchProblem::Error) {
            EXPECT_EQ(top.error(), c.error);
        }
    }
}

// A file system that refuses extended attributes still yields entries. status is read-only by its
// mode, and the read-only bit of fd is masked out, leaving only the directory bit.
TEST(DirectorySearch, FileSystemWithoutUserAttributes) {
    // /proc keeps no extended attributes at all; its entries still come, with
    // nothing stored.
    const auto found = searchAll("/proc/self", searchmask::Scan);
    ASSERT_TRUE(found.count("status"));
    ASSERT_TRUE(found.count("cwd"));
    ASSERT_TRUE(found.count("fd"));
    EXPECT_EQ(int(found.at("status").attributes), int(attr::ReadOnly));
    EXPECT_EQ(int(found.at("cwd").attributes), 0) << "a link, not followed";
    EXPECT_EQ(int(found.at("fd").attributes & ~attr::ReadOnly), int(attr::Directory));
}

// Builds a chain of directories below base whose full path reaches length,
// creating each one from its parent's descriptor.
std::string deepDirectory(const std::string& base, std::size_t length) {
    // Each level has room = length - path.size() - 1, which leaves space for the slash. When room
    // is 200 or less, the name fills path to exactly length. Example: with path at 3900, room is
    // 99 and the path becomes 3900 + 1 + 99 = 4000. Each level is made and opened from its
    // parent's descriptor, so no call is given more than one name. The letter advances at each
    // level.
    std::string path = base;
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    for (char letter = 'a'; path.size() < length; ++letter) {
        const std::size_t room = length - path.size() - 1;
        const std::string name(std::min<std::size_t>(room == 0 ? 1 : room, 200), letter);
        EXPECT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(child, 0);
        ::close(fd);
        fd = child;
        path += "/" + name;
    }
    ::close(fd);
    return path;
}

// Stored bits must be read for a file in a 4000-character directory. They must also be read for a
// file whose full path of 4000 + 1 + 200 = 4201 characters exceeds 4095, so they cannot depend on
// passing that full path.
TEST(DirectorySearch, DeepPaths) {
    test::TempTree tree;
    if (!userXattrsWork(tree.root())) GTEST_SKIP() << "no user extended attributes here";
    const std::string deep = deepDirectory(tree.root(), 4000);
    ASSERT_EQ(deep.size(), 4000u);
    // This path is 4006 characters and still fits one call, so the file can be made by its full
    // path.
    const int made = ::open((deep + "/f.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(made, 0);
    ::close(made);
    storeRaw(deep + "/f.txt", "0x22");
    auto found = searchAll(deep, searchmask::TreeFiles);
    ASSERT_TRUE(found.count("f.txt"));
    EXPECT_EQ(int(found.at("f.txt").attributes), int(attr::Hidden | attr::Archive));

    // Directory path and name together exceed what one system call may be
    // given; the stored bits are still read.
    const int fd = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string longName(200, 'n');
    // The full path is too long here, so the file is made from the directory's descriptor and its
    // attribute is set through the file's own descriptor.
    const int file = ::openat(fd, longName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::fsetxattr(file, "user.DOSATTRIB", "0x4", 3, 0), 0);
    ::close(file);
    ::close(fd);
    ASSERT_GT(deep.size() + 1 + longName.size(), 4095u);
    found = searchAll(deep, searchmask::TreeFiles);
    ASSERT_TRUE(found.count(longName));
    EXPECT_EQ(int(found.at(longName).attributes), int(attr::System));
}

// A search moved into another carries on from where it stopped: after "one" or "two" came from
// first, second brings the other. Move assignment replaces third's own fresh listing with the
// finished state of second.
TEST(DirectorySearch, MovedSearchCarriesOn) {
    test::TempTree tree;
    tree.file("one");
    tree.file("two");
    DirectorySearch first(tree.root(), searchmask::Plain);
    SearchRecord record;
    ASSERT_TRUE(first.next(record));
    Names seen = {record.name};
    DirectorySearch second(std::move(first));
    while (second.next(record)) seen.insert(record.name);
    EXPECT_EQ(seen, (Names{"one", "two"}));
    DirectorySearch third(tree.root(), searchmask::Plain);
    third = std::move(second);
    // second had already reached its end, so third yields nothing and reports no error.
    EXPECT_FALSE(third.next(record));
    EXPECT_EQ(third.error(), 0);
}

}  // namespace
}  // namespace dw
