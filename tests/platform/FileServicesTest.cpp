/*
 * Tests FileServices, which keeps its own current directory as text, resolves paths against it
 * lexically, and reports each outcome as 0 or an errno value that lastError then repeats. The
 * groups cover path normalisation, changing directory, single-entry lookup and directory search
 * filtered by a mask, removal of files and directories (including paths longer than PATH_MAX and
 * the busy current directory), DOS-style attributes, free space, the date and error text.
 * Attributes are split between the owner write bit, the name or kind of the entry, and the text
 * stored in user.DOSATTRIB. Cases that need another user run their bodies through
 * test::Unprivileged after the tree is opened up to it. Attribute cases skip where the file system
 * refuses user extended attributes.
 */
#include "platform/FileServices.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "support/TempTree.h"
#include "support/Unprivileged.h"

namespace dw {
namespace {

using test::exists;
using test::userXattrsWork;

// The raw stored value, or "<none>" when the entry has no user.DOSATTRIB.
std::string stored(const std::string& path) {
    // 256 bytes is room for the short hex texts these tests store; a longer value makes lgetxattr
    // fail with ERANGE, which comes back as "<error N>".
    char buffer[256];
    // lgetxattr reads a symlink's own attributes rather than its target's, matching how the
    // service treats links.
    const ssize_t length = ::lgetxattr(path.c_str(), "user.DOSATTRIB", buffer, sizeof buffer);
    // Telling ENODATA apart from other failures lets a test tell "nothing stored" from a read
    // error such as ENOTSUP.
    if (length < 0) return errno == ENODATA ? "<none>" : "<error " + std::to_string(errno) + ">";
    // The string is built from the returned length, so embedded NUL bytes survive;
    // FailedChangeIsUndone depends on this for its byte-for-byte comparison.
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Writes the attribute behind the service's back, to plant values the service itself would not
// produce.
void storeRaw(const std::string& path, const std::string& value) {
    ASSERT_EQ(::lsetxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0);
}

// EXPECT rather than ASSERT because a fatal gtest assertion needs a void function.
unsigned modeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits, so results compare directly with octal modes such as 0644.
    return st.st_mode & 07777;
}

// Only the text is worked on, never the disk: empty and "." components vanish, ".." pops one
// component and stops at "/", and a trailing slash is dropped. For example, "x/../../y" from
// /home/user/work gives /home/user/work/x/../../y; the first ".." drops x, the second drops work,
// leaving /home/user/y.
TEST(FileServicesPaths, LexicalNormalisation) {
    FileServices services("/home/user/work");
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"", "/home/user/work"},
        {".", "/home/user/work"},
        {"notes.txt", "/home/user/work/notes.txt"},
        {"./a//b/./c/", "/home/user/work/a/b/c"},
        {"..", "/home/user"},
        {"../../..", "/"},
        {"../../../../..", "/"},
        {"x/../../y", "/home/user/y"},
        {"/", "/"},
        {"//", "/"},
        {"/etc//passwd/", "/etc/passwd"},
        {"/a/b/../../../c", "/c"},
        {"...", "/home/user/work/..."},
        {"..hidden", "/home/user/work/..hidden"},
        {"a b/c?d/e*f", "/home/user/work/a b/c?d/e*f"},
    };
    // "..." and "..hidden" stay ordinary names because only a component that is exactly ".." pops.
    for (const auto& c : cases) EXPECT_EQ(services.absolutePath(c.path), c.expected) << c.path;

    // The constructor's directory goes through the same normalisation, so a trailing slash, "//"
    // and "./x/.." all reduce to "/tmp".
    EXPECT_EQ(FileServices("/").absolutePath("x"), "/x");
    EXPECT_EQ(FileServices("/tmp/").currentDirectory(), "/tmp");
    EXPECT_EQ(FileServices("//tmp/./x/..").currentDirectory(), "/tmp");
}

// With no argument the starting directory is getcwd's answer, and a relative constructor argument
// such as ".." is resolved against it.
TEST(FileServicesPaths, StartsInTheProcessWorkingDirectory) {
    char buffer[4096];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(FileServices().currentDirectory(), buffer);
    const std::string parent = FileServices().absolutePath("..");
    EXPECT_EQ(FileServices("..").currentDirectory(), parent);
}

class FileServicesTree : public ::testing::Test {
protected:
    test::TempTree tree;
};

TEST_F(FileServicesTree, ChangeDirectory) {
    tree.file("a/b/c/file.txt");
    // The link lets the test show that entering it keeps the link's own spelling instead of
    // resolving to a/b.
    tree.symlink("to-b", tree.path("a/b"));
    FileServices services(tree.root());

    EXPECT_EQ(services.changeDirectory("a//b/"), 0);
    EXPECT_EQ(services.currentDirectory(), tree.path("a/b"));
    EXPECT_EQ(services.changeDirectory("c/../c/."), 0);
    EXPECT_EQ(services.currentDirectory(), tree.path("a/b/c"));
    EXPECT_EQ(services.changeDirectory("../.."), 0);
    EXPECT_EQ(services.currentDirectory(), tree.path("a"));
    EXPECT_EQ(services.changeDirectory(tree.path("to-b")), 0) << "entered like a shell's cd";
    EXPECT_EQ(services.currentDirectory(), tree.path("to-b"));
    EXPECT_EQ(services.changeDirectory("/"), 0);
    EXPECT_EQ(services.currentDirectory(), "/");

    // A fresh instance puts the test back at the tree root before the failure cases.
    services = FileServices(tree.root());
    EXPECT_EQ(services.changeDirectory("missing"), ENOENT);
    EXPECT_EQ(services.lastError(), ENOENT);
    // Naming a file as the target gives ENOTDIR rather than ENOENT.
    EXPECT_EQ(services.changeDirectory("a/b/c/file.txt"), ENOTDIR);
    EXPECT_EQ(services.lastError(), ENOTDIR);
    EXPECT_EQ(services.currentDirectory(), tree.root()) << "a failed change leaves it";
    // ".." is resolved in the text before the file system is asked, so going
    // through a file and back out lands in the file's directory.
    EXPECT_EQ(services.changeDirectory("a/b/c/file.txt/.."), 0);
    EXPECT_EQ(services.currentDirectory(), tree.path("a/b/c"));
}

// "closed" has read and write but no execute bit, so an unprivileged process cannot enter it.
// Return codes 100 to 102 mark failed setup steps inside the child, so they cannot be mistaken for
// the errno the refused change hands back.
TEST_F(FileServicesTree, ChangeDirectoryNeedsSearchPermission) {
    test::Unprivileged::openUp(tree.root());
    tree.dir("closed");
    tree.chmod("closed", 0600);
    tree.dir("open");
    const std::string root = tree.root();
    const int outcome = test::Unprivileged::run([&] {
        FileServices services(root);
        if (services.changeDirectory("open") != 0) return 100;
        if (services.currentDirectory() != root + "/open") return 101;
        const int error = services.changeDirectory("../closed");
        // The refused change must leave the directory at "open"; otherwise the child reports 102
        // instead of the error.
        if (services.currentDirectory() != root + "/open") return 102;
        return error;
    });
    EXPECT_EQ(outcome, EACCES);
}

// findPath fills one SearchRecord for the named entry itself, not for its contents. The name is
// the last component of the normalised path, and the modification time is packed as a DOS date and
// time.
TEST_F(FileServicesTree, FindPathGivesTheEntrysOwnRecord) {
    tree.file("docs/report.txt", 12, test::localTime(2020, 1, 2, 3, 4, 6));
    tree.dir("docs/archive", test::localTime(2019, 5, 6, 7, 8, 10));
    tree.file("docs/.secret");
    tree.fifo("docs/pipe");
    tree.symlink("docs/link", tree.path("docs/archive"));
    FileServices services(tree.path("docs"));

    SearchRecord record;
    ASSERT_EQ(services.findPath(tree.path("docs/archive"), searchmask::OnePath, record), 0);
    EXPECT_EQ(record.name, "archive");
    EXPECT_TRUE(record.isDirectory());
    // A directory reports size 0.
    EXPECT_EQ(record.size, 0u);
    EXPECT_EQ(record.date, packDosDate(2019, 5, 6));
    EXPECT_EQ(record.time, packDosTime(7, 8, 10));

    // A relative name is looked up in the current directory, here docs.
    ASSERT_EQ(services.findPath("report.txt", searchmask::Plain, record), 0);
    EXPECT_EQ(record.name, "report.txt");
    EXPECT_EQ(record.size, 12u);
    EXPECT_EQ(record.attributes, 0);

    // Even with a trailing slash, the record describes the link, so isDirectory is false.
    ASSERT_EQ(services.findPath("link/", searchmask::OnePath, record), 0);
    EXPECT_EQ(record.name, "link");
    EXPECT_FALSE(record.isDirectory()) << "the link itself, not its target";

    // The root has no last component, so its record is named "/".
    ASSERT_EQ(services.findPath("/", searchmask::OnePath, record), 0);
    EXPECT_EQ(record.name, "/");
    EXPECT_TRUE(record.isDirectory());

    // ".." normalises to the tree root, whose expected name is the text after its final slash.
    ASSERT_EQ(services.findPath("..", searchmask::OnePath, record), 0);
    EXPECT_EQ(record.name, tree.root().substr(tree.root().rfind('/') + 1));

    // The mask applies to one path as it does to a search.
    const struct {
        const char* path;
        std::uint8_t mask;
        int error;
    } cases[] = {
        {"archive", searchmask::TreeFiles, ENOENT},
        {".secret", searchmask::Plain, ENOENT},
        {".secret", 0x02, 0},
        {"pipe", searchmask::Plain, ENOENT},
        {"pipe", 0x04, 0},
        {"missing", searchmask::OnePath, ENOENT},
        {"report.txt/x", searchmask::OnePath, ENOTDIR},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(services.findPath(c.path, c.mask, record), c.error) << c.path;
    }
    // lastError holds the outcome of the latest call, here the ENOTDIR of the final case.
    EXPECT_EQ(services.lastError(), ENOTDIR);
}

TEST_F(FileServicesTree, SearchIsRelativeToTheCurrentDirectory) {
    tree.file("sub/one.txt");
    FileServices services(tree.root());
    ASSERT_EQ(services.changeDirectory("sub"), 0);
    // An empty path searches the current directory; next returns false once the entries run out.
    DirectorySearch search = services.search("", searchmask::Plain);
    SearchRecord record;
    ASSERT_TRUE(search.next(record));
    EXPECT_EQ(record.name, "one.txt");
    EXPECT_FALSE(search.next(record));
    // A missing directory shows up through error() rather than through next.
    EXPECT_EQ(services.search("missing", searchmask::Plain).error(), ENOENT);
}

// Names pass through as raw bytes: spaces, '?', '*' and bytes that are not valid UTF-8 all reach
// the file system unchanged.
TEST_F(FileServicesTree, NamesWithUnusualBytes) {
    FileServices services(tree.root());
    for (const std::string name : {"with space.txt", "what?.txt", "star*.txt", "bad\xff\xfe.bin"}) {
        tree.file(name, 7);
        SearchRecord record;
        ASSERT_EQ(services.findPath(name, searchmask::Plain, record), 0) << name;
        EXPECT_EQ(record.name, name);
        EXPECT_EQ(record.size, 7u);
        // The 0xFF sentinel makes a call that never writes attributes fail the check for 0.
        std::uint8_t attributes = 0xFF;
        EXPECT_EQ(services.getAttributes(name, attributes), 0);
        EXPECT_EQ(attributes, 0);
        EXPECT_EQ(services.removeFile(name), 0) << name;
        EXPECT_FALSE(exists(tree.path(name))) << name;
    }
    // "*" and "?" are names here, never patterns.
    tree.file("a1");
    tree.file("a2");
    // With no wildcard expansion, "a?" and "a*" match nothing and both a1 and a2 survive.
    EXPECT_EQ(services.removeFile("a?"), ENOENT);
    EXPECT_EQ(services.removeFile("a*"), ENOENT);
    EXPECT_TRUE(exists(tree.path("a1")));
}

TEST_F(FileServicesTree, PathOfFourThousandCharacters) {
    std::string relative;
    // Each component is 199 letters plus '/', well under the 255-byte name limit. With a
    // 30-character root, components are added until 31 + 200k reaches 3990, so k is 20 (letters a
    // to t) and the file path comes to 4036 characters.
    for (char letter = 'a'; tree.root().size() + 1 + relative.size() < 3990; ++letter) {
        relative += std::string(199, letter) + "/";
    }
    relative += "f.txt";
    tree.file(relative, 9);
    const std::string full = tree.path(relative);
    ASSERT_GE(full.size(), 3990u);
    const std::string directory = full.substr(0, full.rfind('/'));

    FileServices services(tree.root());
    ASSERT_EQ(services.changeDirectory(directory), 0);
    EXPECT_EQ(services.currentDirectory(), directory);
    SearchRecord record;
    ASSERT_EQ(services.findPath("f.txt", searchmask::OnePath, record), 0);
    EXPECT_EQ(record.size, 9u);
    // Attribute storage is checked only where user extended attributes are allowed.
    if (userXattrsWork(tree.root())) {
        EXPECT_EQ(services.setAttributes("f.txt", attr::Hidden), 0);
        EXPECT_EQ(stored(full), "0x2");
    }
    // The test leaves the deep directory before removing the file by its path from the root.
    ASSERT_EQ(services.changeDirectory(tree.root()), 0);
    EXPECT_EQ(services.removeFile(relative), 0);
    EXPECT_FALSE(exists(full));
}

// Removing a directory as a file gives EISDIR and leaves it in place; a link, even written with a
// trailing slash, is removed as the link itself.
TEST_F(FileServicesTree, RemoveFile) {
    tree.file("file.txt");
    tree.file("target/keep.txt");
    tree.symlink("link", tree.path("target"));
    FileServices services(tree.root());

    EXPECT_EQ(services.removeFile("file.txt"), 0);
    EXPECT_FALSE(exists(tree.path("file.txt")));
    EXPECT_EQ(services.removeFile("file.txt"), ENOENT);
    EXPECT_EQ(services.lastError(), ENOENT);
    EXPECT_EQ(services.removeFile("target"), EISDIR);
    EXPECT_TRUE(exists(tree.path("target")));
    // A link goes, never what it points at.
    EXPECT_EQ(services.removeFile("link/"), 0);
    EXPECT_FALSE(exists(tree.path("link")));
    EXPECT_TRUE(exists(tree.path("target/keep.txt")));
}

// Removal works from the parent's descriptor: the whole path may be longer
// than the kernel takes at once.
TEST_F(FileServicesTree, RemovalBeyondPathMax) {
    // The chain is built through descriptors with mkdirat and openat, since the absolute path soon
    // grows past what one system call accepts.
    int fd = ::open(tree.dir("deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string name(200, 'd');
    std::string full = tree.path("deep");
    // The loop stops once full exceeds PATH_MAX, so both targets below are too long for plain
    // unlink and rmdir.
    while (full.size() <= PATH_MAX) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        full += "/" + name;
    }
    ASSERT_EQ(::mkdirat(fd, "empty", 0755), 0);
    const int file = ::openat(fd, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ::close(file);
    FileServices services(tree.root());

    EXPECT_EQ(services.removeFile(full + "/f.txt"), 0);
    EXPECT_EQ(services.removeDirectory(full + "/empty"), 0);
    struct stat st;
    // The kept descriptor confirms both removals without going through the long path.
    EXPECT_EQ(::fstatat(fd, "f.txt", &st, AT_SYMLINK_NOFOLLOW), -1);
    EXPECT_EQ(::fstatat(fd, "empty", &st, AT_SYMLINK_NOFOLLOW), -1);
    // A second removal gives ENOENT rather than a name-too-long error, showing that the long path
    // was walked.
    EXPECT_EQ(services.removeFile(full + "/f.txt"), ENOENT);
    ::close(fd);
    // Level by level from the deepest, the first paths too long for rmdir.
    while (full.size() > tree.path("deep").size()) {
        // Each pass removes the deepest remaining level and then cuts full back to its parent. The
        // loop stops at "deep" itself, which stays.
        EXPECT_EQ(services.removeDirectory(full), 0);
        full.resize(full.rfind('/'));
    }
}

// The service refuses, with EBUSY, to remove its current directory or any directory holding it. It
// compares whole components, not text prefixes.
TEST_F(FileServicesTree, RemoveDirectory) {
    tree.dir("empty");
    tree.file("full/file.txt");
    tree.dir("work/current");
    tree.dir("work/currently-not");
    tree.file("plain.txt");
    // Starting inside work/current makes "..", "/" and every spelling of the current directory
    // busy.
    FileServices services(tree.path("work/current"));

    EXPECT_EQ(services.removeDirectory(tree.path("empty")), 0);
    EXPECT_FALSE(exists(tree.path("empty")));
    EXPECT_EQ(services.removeDirectory(tree.path("full")), ENOTEMPTY);
    EXPECT_EQ(services.removeDirectory(tree.path("plain.txt")), ENOTDIR);
    EXPECT_EQ(services.removeDirectory(tree.path("missing")), ENOENT);

    // The current directory, spelled any way, and any directory holding it.
    EXPECT_EQ(services.removeDirectory("."), EBUSY);
    EXPECT_EQ(services.lastError(), EBUSY);
    // The trailing slash normalises away, so this still names the current directory.
    EXPECT_EQ(services.removeDirectory(tree.path("work/current/")), EBUSY);
    EXPECT_EQ(services.removeDirectory("../current"), EBUSY);
    EXPECT_TRUE(exists(tree.path("work/current")));
    // ".." is work, a parent of the current directory, and "/" holds every directory.
    EXPECT_EQ(services.removeDirectory(".."), EBUSY);
    EXPECT_EQ(services.removeDirectory("/"), EBUSY);
    // A neighbour whose name merely starts the same is no ancestor.
    EXPECT_EQ(services.removeDirectory("../currently-not"), 0);
    EXPECT_FALSE(exists(tree.path("work/currently-not")));

    // Once the current directory has moved, work/current is no longer busy and can be removed.
    ASSERT_EQ(services.changeDirectory(tree.root()), 0);
    EXPECT_EQ(services.removeDirectory("work/current"), 0);
}

// Mode 0555 on the directory stops the owner of a file inside it from removing that file, giving
// EACCES. The unprivileged body then adds write permission back with chmod, which works only
// because it owns the directory, and the second removal succeeds.
TEST_F(FileServicesTree, ReadOnlyDirectoryProtectsItsFiles) {
    test::Unprivileged::openUp(tree.root());
    const std::string directory = tree.dir("mine");
    const std::string file = tree.file("mine/file.txt");
    test::Unprivileged::giveAway(directory);
    test::Unprivileged::giveAway(file);
    tree.chmod("mine", 0555);
    const int outcome = test::Unprivileged::run([&] {
        FileServices services(directory);
        const int refused = services.removeFile("file.txt");
        if (::chmod(directory.c_str(), 0755) != 0) return 100;
        if (services.removeFile("file.txt") != 0) return 101;
        return refused;
    });
    EXPECT_EQ(outcome, EACCES);
    EXPECT_FALSE(exists(file));
}

// The tree member from the base class is built before services, so tree.root() is valid in
// services' initialiser.
class FileServicesAttributes : public FileServicesTree {
protected:
    void SetUp() override {
        if (!userXattrsWork(tree.root())) GTEST_SKIP() << "no user extended attributes here";
    }

    // The 0xFF sentinel catches a getAttributes call that succeeds without writing its output.
    std::uint8_t attributesOf(const std::string& relative) {
        std::uint8_t attributes = 0xFF;
        EXPECT_EQ(services.getAttributes(relative, attributes), 0) << relative;
        return attributes;
    }

    FileServices services{tree.root()};
};

// Each step checks three things: the raw stored text, what reading gives back, and that the mode
// stays 0644, since ReadOnly is never asked for. Hidden, System and Archive give 0x2 | 0x4 | 0x20
// = 0x26. The Directory bit is dropped for a file, and 0 removes the attribute entirely instead of
// storing "0x0".
TEST_F(FileServicesAttributes, StoredBitsRoundTrip) {
    tree.file("file.txt");
    const std::string path = tree.path("file.txt");
    const struct {
        std::uint8_t set;
        const char* raw;
        std::uint8_t read;
    } steps[] = {
        {attr::Hidden, "0x2", attr::Hidden},
        {attr::Hidden | attr::System | attr::Archive, "0x26",
         attr::Hidden | attr::System | attr::Archive},
        {attr::Archive | attr::Directory, "0x20", attr::Archive},  // directory is ignored
        {0, "<none>", 0},
        {attr::System, "0x4", attr::System},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(services.setAttributes("file.txt", step.set), 0) << int(step.set);
        EXPECT_EQ(stored(path), step.raw) << int(step.set);
        EXPECT_EQ(int(attributesOf("file.txt")), int(step.read)) << int(step.set);
        EXPECT_EQ(modeOf(path), 0644u) << int(step.set);
    }

    // Samba keeps more bits and more data; its other bits survive a change.
    storeRaw(path, std::string("0x80\0\x03\0record", 12));
    EXPECT_EQ(int(attributesOf("file.txt")), 0);
    EXPECT_EQ(services.setAttributes("file.txt", attr::Hidden), 0);
    EXPECT_EQ(stored(path), "0x82");
}

// ReadOnly reads as the owner lacking write permission: 0464 counts as read-only although its
// group may write. Setting ReadOnly clears every write bit (0666 to 0444); clearing it adds back
// only the owner's (0444 to 0644). Nothing is stored in the attribute either way.
TEST_F(FileServicesAttributes, ReadOnlyIsTheWritePermission) {
    tree.file("shared.txt");
    tree.chmod("shared.txt", 0666);
    tree.file("owner-cannot-write.txt");
    tree.chmod("owner-cannot-write.txt", 0464);
    tree.dir("folder");

    EXPECT_EQ(int(attributesOf("owner-cannot-write.txt")), int(attr::ReadOnly));
    EXPECT_EQ(int(attributesOf("shared.txt")), 0);

    EXPECT_EQ(services.setAttributes("shared.txt", attr::ReadOnly), 0);
    EXPECT_EQ(modeOf(tree.path("shared.txt")), 0444u) << "every write bit goes";
    EXPECT_EQ(int(attributesOf("shared.txt")), int(attr::ReadOnly));
    EXPECT_EQ(stored(tree.path("shared.txt")), "<none>");
    EXPECT_EQ(services.setAttributes("shared.txt", 0), 0);
    EXPECT_EQ(modeOf(tree.path("shared.txt")), 0644u) << "only the owner's comes back";

    // Asking for what is already so changes nothing.
    EXPECT_EQ(services.setAttributes("owner-cannot-write.txt", attr::ReadOnly), 0);
    EXPECT_EQ(modeOf(tree.path("owner-cannot-write.txt")), 0464u);

    // Directories follow the same rule, 0755 to 0555 and back, and the Directory bit is accepted
    // for them.
    EXPECT_EQ(services.setAttributes("folder", attr::ReadOnly | attr::Directory), 0);
    EXPECT_EQ(modeOf(tree.path("folder")), 0555u);
    EXPECT_EQ(int(attributesOf("folder")), int(attr::ReadOnly | attr::Directory));
    EXPECT_EQ(services.setAttributes("folder", attr::Directory), 0);
    EXPECT_EQ(modeOf(tree.path("folder")), 0755u);
}

// Bits that come from the name or kind cannot be cleared. A request that would drop them is
// refused with EPERM, and nothing changes, not even the mode.
TEST_F(FileServicesAttributes, WhatTheNameOrKindDecidesStays) {
    tree.file(".profile");
    tree.fifo("pipe");
    tree.chmod(".profile", 0644);

    // A leading dot hides the file whatever is stored.
    EXPECT_EQ(int(attributesOf(".profile")), int(attr::Hidden));
    // Asking for ReadOnly alone means dropping Hidden, which the leading dot forbids.
    EXPECT_EQ(services.setAttributes(".profile", attr::ReadOnly), EPERM);
    EXPECT_EQ(services.lastError(), EPERM);
    EXPECT_EQ(modeOf(tree.path(".profile")), 0644u) << "a refused change changes nothing";
    EXPECT_EQ(services.setAttributes(".profile", attr::Hidden | attr::Archive), 0);
    // Only Archive is stored, because the name already supplies Hidden.
    EXPECT_EQ(stored(tree.path(".profile")), "0x20") << "the name already says hidden";
    EXPECT_EQ(int(attributesOf(".profile")), int(attr::Hidden | attr::Archive));

    // A FIFO is a system entry by its kind.
    EXPECT_EQ(int(attributesOf("pipe")), int(attr::System));
    // Asking for 0 would drop System, which comes from the FIFO's kind; keeping System succeeds.
    EXPECT_EQ(services.setAttributes("pipe", 0), EPERM);
    EXPECT_EQ(services.setAttributes("pipe", attr::System), 0);
}

// The link is read and changed as itself and its target is never touched. Any change that would
// need a mode or a stored bit is refused, while a request equal to the current state succeeds.
TEST_F(FileServicesAttributes, LinksAreNotFollowed) {
    tree.file("target.txt");
    tree.symlink("link", tree.path("target.txt"));
    EXPECT_EQ(int(attributesOf("link")), 0);
    // A link has no permissions of its own to take away...
    EXPECT_EQ(services.setAttributes("link", attr::ReadOnly), EPERM);
    // ...and Linux keeps no user attributes on it.
    EXPECT_EQ(services.setAttributes("link", attr::Hidden), EPERM);
    EXPECT_EQ(services.setAttributes("link", 0), 0) << "nothing to change";
    EXPECT_EQ(modeOf(tree.path("target.txt")), 0644u);
    EXPECT_EQ(stored(tree.path("target.txt")), "<none>");
}

TEST_F(FileServicesAttributes, FileSystemWithoutUserAttributes) {
    // /proc keeps no extended attributes; this file is the process's own and
    // writable by it.
    const std::string comm = "/proc/self/comm";
    std::uint8_t attributes = 0xFF;
    // A file system without extended attributes reads as nothing stored, so getAttributes succeeds
    // with 0.
    ASSERT_EQ(services.getAttributes(comm, attributes), 0);
    EXPECT_EQ(int(attributes), 0);
    // Hidden would have to be stored, so the refusal comes back as ENOTSUP.
    EXPECT_EQ(services.setAttributes(comm, attr::Hidden), ENOTSUP);
    EXPECT_EQ(FileServices::errorText(services.lastError()), "Operation not supported");
    EXPECT_EQ(services.setAttributes(comm, 0), 0)
        << "no stored bit changes, so none has to be stored";
}

// Setting a user attribute needs write access to the file. These three cases cover a file that
// stays read-only, one that becomes read-only and one that becomes writable, each while a stored
// bit changes, all done by the owner.
TEST_F(FileServicesAttributes, OwnersReadOnlyFiles) {
    test::Unprivileged::openUp(tree.root());
    for (const char* name : {"locked.txt", "writable.txt", "unlock.txt"}) {
        test::Unprivileged::giveAway(tree.file(name));
    }
    tree.chmod("locked.txt", 0444);
    tree.chmod("unlock.txt", 0444);
    const std::string root = tree.root();
    const int outcome = test::Unprivileged::run([&] {
        FileServices mine(root);
        // Hidden on a file that stays read-only.
        if (mine.setAttributes("locked.txt", attr::ReadOnly | attr::Hidden) != 0) return 100;
        // Read-only and hidden together on a writable file.
        if (mine.setAttributes("writable.txt", attr::ReadOnly | attr::Archive) != 0) return 101;
        // Writable again and system at once.
        if (mine.setAttributes("unlock.txt", attr::System) != 0) return 102;
        return 0;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(stored(tree.path("locked.txt")), "0x2");
    EXPECT_EQ(modeOf(tree.path("locked.txt")), 0444u);
    EXPECT_EQ(stored(tree.path("writable.txt")), "0x20");
    EXPECT_EQ(modeOf(tree.path("writable.txt")), 0444u);
    EXPECT_EQ(stored(tree.path("unlock.txt")), "0x4");
    EXPECT_EQ(modeOf(tree.path("unlock.txt")), 0644u);
}

TEST_F(FileServicesAttributes, FailedChangeIsUndone) {
    // nobody may write this file, so the stored bits can be changed, but only its
    // owner may change its mode.
    if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
    test::Unprivileged::openUp(tree.root());
    const std::string path = tree.file("others.txt");
    tree.chmod("others.txt", 0666);
    storeRaw(path, std::string("0x80\0record", 11));
    const std::string root = tree.root();
    const int outcome = test::Unprivileged::run([&] {
        FileServices services(root);
        return services.setAttributes("others.txt", attr::ReadOnly | attr::Hidden);
    });
    // Writing the attribute is allowed by the 0666 mode, but chmod is refused because the process
    // is not the owner. The mode therefore stays and the planted value, NUL included, comes back
    // intact.
    EXPECT_EQ(outcome, EPERM);
    EXPECT_EQ(modeOf(path), 0666u);
    EXPECT_EQ(stored(path), std::string("0x80\0record", 11)) << "put back byte for byte";
}

// An empty path measures the current directory's file system. Units are statvfs's fragment size
// and block count, and the sector size reported is always 512.
TEST_F(FileServicesTree, FreeSpace) {
    FileServices services(tree.root());
    FileServices::FreeSpace space;
    ASSERT_EQ(services.freeSpace("", space), 0);
    struct statvfs vfs;
    ASSERT_EQ(::statvfs(tree.root().c_str(), &vfs), 0);
    EXPECT_EQ(space.unitBytes, vfs.f_frsize);
    EXPECT_EQ(space.totalUnits, vfs.f_blocks);
    EXPECT_LE(space.availableUnits, space.totalUnits);
    EXPECT_GT(space.unitBytes, 0u);
    EXPECT_EQ(space.sectorBytes, 512u);

    FileServices::FreeSpace proc;
    ASSERT_EQ(services.freeSpace("/proc", proc), 0);
    // /proc reports no blocks, which shows the named path's file system is the one measured.
    EXPECT_EQ(proc.totalUnits, 0u) << "the path's own file system, not the current one";
    EXPECT_EQ(services.freeSpace("missing", space), ENOENT);
}

// Reading the clock before and after lets the check pass even if midnight falls in between.
TEST(FileServices, CurrentDateIsToday) {
    const std::time_t before = std::time(nullptr);
    const CalendarDate date = FileServices::currentDate();
    const std::time_t after = std::time(nullptr);
    auto matches = [&](std::time_t when) {
        struct tm local;
        localtime_r(&when, &local);
        return date.day == local.tm_mday && date.month == local.tm_mon + 1 &&
               date.year == local.tm_year + 1900;
    };
    EXPECT_TRUE(matches(before) || matches(after));
    EXPECT_GE(date.year, 2024);
}

TEST(FileServices, ErrorTextsAreTheCLibrarysEnglish) {
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOENT, "No such file or directory"}, {EACCES, "Permission denied"},
        {EBUSY, "Device or resource busy"},    {ENOTEMPTY, "Directory not empty"},
        {EPERM, "Operation not permitted"},    {99999, "Unknown error 99999"},
    };
    // An unknown code still gets text carrying its number rather than failing.
    for (const auto& c : cases) EXPECT_EQ(FileServices::errorText(c.error), c.text);
}

}  // namespace
}  // namespace dw
