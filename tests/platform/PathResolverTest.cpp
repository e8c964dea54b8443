/*
 * Tests PathResolver, which opens a directory by path and returns a Status (Found, Changed or
 * Gone) together with an errno. Below a top prefix given by its length, any symbolic link or
 * non-directory makes the result Changed. A recorded ObjectIdentity, when given, must match the
 * directory found. The resolver keeps the last directory's descriptor, available through
 * directoryFd(), for reuse until forget() or until its path leads elsewhere. lookAt checks one
 * entry under a descriptor without following links. Every test runs twice, with openat2 allowed
 * and with it turned off.
 */
#include "platform/PathResolver.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempTree.h"

namespace dw {
namespace {

using Status = PathResolver::Status;

// Removes everything below an open directory, from descriptors (whole paths
// may be too long to name).
void removeBelow(int fd) {
    // The descriptor is duplicated because closedir closes the one it was given, and the caller
    // still needs fd.
    DIR* dir = ::fdopendir(::dup(fd));
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (entry->d_type == DT_DIR) {
            // O_NOFOLLOW keeps the removal from descending through a link to somewhere else.
            const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            ASSERT_GE(child, 0);
            removeBelow(child);
            ::close(child);
            // A directory is removed only after everything below it is gone.
            EXPECT_EQ(::unlinkat(fd, name.c_str(), AT_REMOVEDIR), 0);
        } else {
            EXPECT_EQ(::unlinkat(fd, name.c_str(), 0), 0);
        }
    }
    ::closedir(dir);
}

ObjectIdentity identityOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return ObjectIdentity::of(st);
}

// Every case runs twice: with openat2 where the kernel has it, and with the
// walk one component at a time that older kernels (and sandboxes that refuse
// openat2) get.
class PathResolverTest : public testing::TestWithParam<bool> {
protected:
    // allowOpenat2 is called on the class, so the setting outlives one resolver; TearDown turns
    // openat2 back on for later tests.
    void SetUp() override { PathResolver::allowOpenat2(GetParam()); }
    void TearDown() override { PathResolver::allowOpenat2(true); }

    // The directory's path, with the tree's root as the top.
    PathResolver::Result open(const std::string& relative, const ObjectIdentity& expected = {}) {
        // The second argument is the length of the top: links are allowed within the first
        // root().size() characters and refused in every component after them.
        return resolver.openDirectory(tree.path(relative), tree.root().size(), expected);
    }

    test::TempTree tree;
    PathResolver resolver;
};

TEST_P(PathResolverTest, FindsRealDirectoriesAndRefusesLinksBelowTheTop) {
    tree.file("a/b/c/f.txt");
    tree.file("outside/b/c/f.txt");
    tree.symlink("link-a", tree.path("a"));
    tree.symlink("a/link-b", tree.path("outside/b"));
    tree.file("a/file");
    struct Case {
        const char* directory;
        Status status;
        int error;
    };
    const Case cases[] = {
        {"a/b/c", Status::Found, 0},
        {"a", Status::Found, 0},
        {"a/link-b/c", Status::Changed, ELOOP},
        {"link-a/b", Status::Changed, ELOOP},
        {"a/file/c", Status::Changed, ENOTDIR},
        {"a/missing/c", Status::Gone, ENOENT},
        {"a/b/c/missing", Status::Gone, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        const PathResolver::Result result = open(c.directory);
        EXPECT_EQ(result.status, c.status);
        if (c.status == Status::Found) {
            struct stat found;
            // On Found the resolver holds the directory open, and its fstat must match the
            // directory at that path.
            ASSERT_EQ(::fstat(resolver.directoryFd(), &found), 0);
            EXPECT_TRUE(identityOf(tree.path(c.directory)).sameAs(found));
        } else if (c.status == Status::Changed) {
            // The component walk meets a link as "not a directory".
            EXPECT_TRUE(result.error == ELOOP || result.error == ENOTDIR) << result.error;
        } else {
            EXPECT_EQ(result.error, c.error);
        }
    }
}

TEST_P(PathResolverTest, TheTopIsTheUsersOwnWayAndMayPassThroughLinks) {
    tree.file("real/top/sub/f.txt");
    tree.symlink("via", tree.path("real"));
    const std::string top = tree.path("via/top");
    // The link "via" lies inside the top, so passing through it is allowed.
    EXPECT_EQ(resolver.openDirectory(top + "/sub", top.size(), {}).status, Status::Found);
    EXPECT_EQ(resolver.openDirectory(top, top.size(), {}).status, Status::Found);
    // The same path with the top ending before the link refuses it.
    EXPECT_EQ(resolver.openDirectory(top + "/sub", tree.root().size(), {}).status, Status::Changed);
}

TEST_P(PathResolverTest, TheDirectoryMustBeTheOneRecorded) {
    tree.dir("a/b");
    tree.dir("other");
    const ObjectIdentity b = identityOf(tree.path("a/b"));
    ASSERT_EQ(open("a/b", b).status, Status::Found);
    // forget() drops the kept descriptor, so the next open walks the path again.
    resolver.forget();
    std::filesystem::rename(tree.path("a/b"), tree.path("b-moved"));
    std::filesystem::rename(tree.path("other"), tree.path("a/b"));
    const PathResolver::Result result = open("a/b", b);
    // An identity mismatch is Changed with error 0, which tells it apart from a walk that failed
    // with an errno.
    EXPECT_EQ(result.status, Status::Changed);
    EXPECT_EQ(result.error, 0);
}

// The directory found last is kept for the next look-up, but only while its
// path still leads to it.
TEST_P(PathResolverTest, AKeptDirectoryIsDroppedOnceItsPathLeadsElsewhere) {
    tree.file("a/b/f.txt");
    tree.file("outside/b/f.txt");
    const ObjectIdentity b = identityOf(tree.path("a/b"));
    ASSERT_EQ(open("a/b", b).status, Status::Found);
    const int kept = resolver.directoryFd();
    ASSERT_EQ(open("a/b", b).status, Status::Found);
    // The second open reuses the kept descriptor rather than opening a new one.
    EXPECT_EQ(resolver.directoryFd(), kept) << "the same directory is not looked up again";

    std::filesystem::rename(tree.path("a"), tree.path("a-moved"));
    tree.symlink("a", tree.path("outside"));
    // a now leads through a link to outside/b, which exists, so the kept directory is dropped and
    // the result is Changed.
    EXPECT_EQ(open("a/b", b).status, Status::Changed);
    std::filesystem::remove(tree.path("a"));
    EXPECT_EQ(open("a/b", b).status, Status::Gone);
}

TEST_P(PathResolverTest, PathsLongerThanTheKernelTakesAtOnce) {
    std::string relative = "top";
    // Components of 200 repeated letters are added until the full path is at least twice PATH_MAX
    // long.
    while (tree.root().size() + relative.size() < 2 * PATH_MAX) {
        relative += "/" + std::string(200, static_cast<char>('a' + relative.size() % 26));
    }
    // Made from descriptors: the whole path is too long for mkdir.
    int fd = ::open(tree.dir("top").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Position 4 skips "top/", which already exists.
    std::size_t pos = 4;
    while (pos < relative.size()) {
        const std::size_t end = relative.find('/', pos);
        const std::string name = relative.substr(pos, end - pos);
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        pos = end == std::string::npos ? relative.size() : end + 1;
    }
    struct stat deepest;
    ASSERT_EQ(::fstat(fd, &deepest), 0);
    ::close(fd);

    const std::string full = tree.path(relative);
    ASSERT_EQ(open(relative, ObjectIdentity::of(deepest)).status, Status::Found);
    // A top that long is opened in pieces too.
    const std::string parent = full.substr(0, full.rfind('/'));
    // The top itself is longer than PATH_MAX, so it cannot be opened with one call either.
    ASSERT_GT(parent.size(), std::size_t{PATH_MAX});
    EXPECT_EQ(resolver.openDirectory(full, parent.size(), ObjectIdentity::of(deepest)).status,
              Status::Found);
    // openFollowing opens a path and follows its links, giving a descriptor or a negative value.
    const int top = PathResolver::openFollowing(parent);
    EXPECT_GE(top, 0);
    if (top >= 0) ::close(top);
    const int topFd = ::open(tree.path("top").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(topFd, 0);
    // The deep tree is removed from descriptors, because its paths exceed what a single call
    // accepts.
    removeBelow(topFd);
    ::close(topFd);
}

TEST_P(PathResolverTest, LookAtTellsTheListedObjectFromWhatTookItsPlace) {
    tree.file("d/a.txt");
    tree.file("d/b.txt");
    const ObjectIdentity a = identityOf(tree.path("d/a.txt"));
    ASSERT_EQ(open("d").status, Status::Found);
    const int fd = resolver.directoryFd();
    struct stat found;
    // An empty identity accepts any object, a different one gives Changed, and a missing name
    // gives Gone.
    EXPECT_EQ(PathResolver::lookAt(fd, "a.txt", a, found).status, Status::Found);
    EXPECT_EQ(PathResolver::lookAt(fd, "b.txt", a, found).status, Status::Changed);
    EXPECT_EQ(PathResolver::lookAt(fd, "b.txt", {}, found).status, Status::Found);
    EXPECT_EQ(PathResolver::lookAt(fd, "none", a, found).status, Status::Gone);
    std::filesystem::remove(tree.path("d/a.txt"));
    tree.symlink("d/a.txt", tree.path("d/b.txt"));
    EXPECT_EQ(PathResolver::lookAt(fd, "a.txt", a, found).status, Status::Changed);
    // found is filled in even for Changed, and it describes the link itself.
    EXPECT_TRUE(S_ISLNK(found.st_mode)) << "the link itself, not what it points at";
}

// The bool parameter names each run Openat2 or ByComponent.
INSTANTIATE_TEST_SUITE_P(Walks, PathResolverTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Openat2")
                                               : std::string("ByComponent");
                         });

}  // namespace
}  // namespace dw
