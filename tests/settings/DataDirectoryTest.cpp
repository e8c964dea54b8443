/*
 * Tests how DataDirectory picks where the program keeps its files, from four sources: an override,
 * the program's own directory, the XDG configuration home and the home directory. choose takes
 * these sources as values, while fromEnvironment and locate read them from the environment and the
 * running binary. ScopedEnv restores each variable it changes when its block ends, so tests do not
 * see one another's environment. The read-only cases run inside test::Unprivileged::run and report
 * which check failed by the number they return. ensureExists and join are checked as well.
 */
#include "settings/DataDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/TempTree.h"
#include "support/Unprivileged.h"

namespace dw {
namespace {

using Sources = DataDirectory::Sources;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is saved before anything changes. A null value unsets the variable instead of
    // setting it.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Puts back the saved value, or unsets the variable if it was unset before.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Copying is refused because two guards for one variable would each restore it when destroyed.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    // Empty when the variable was unset, which is distinct from a variable set to "".
    std::optional<std::string> old_;
};

TEST(DataDirectory, TheOverrideWinsOverEverything) {
    test::TempTree tree;
    // The fields are, in order: override, program directory, XDG configuration home, home. The
    // override wins even though the program directory is writable, and the trailing slashes come
    // off the result.
    const Sources sources{tree.path("override") + "//", tree.root(), "/xdg", "/home/u"};
    EXPECT_EQ(DataDirectory::choose(sources), tree.path("override"));
}

TEST(DataDirectory, AWritableProgramDirectoryKeepsTheFiles) {
    test::TempTree tree;
    // With no override, a writable program directory is used as it is, less its trailing slash.
    EXPECT_EQ(DataDirectory::choose({"", tree.root() + "/", "/xdg", "/home/u"}), tree.root());
}

// Installed programs live where the user may not write: their files then go to
// the user's configuration directory, unless a settings file is already beside
// the program.
TEST(DataDirectory, AReadOnlyProgramDirectoryFallsBackToTheConfigDirectory) {
    test::TempTree tree;
    test::Unprivileged::openUp(tree.root());
    tree.dir("bin");
    tree.chmod("bin", 0755);
    tree.dir("portable");
    tree.file("portable/diskwrdn.ini");
    // portable holds a settings file but cannot be written to.
    tree.chmod("portable", 0555);
    tree.dir("odd");
    tree.dir("odd/diskwrdn.ini");  // a directory of that name is no settings file
    tree.chmod("odd", 0555);
    const std::string root = tree.root();
    // Each check returns its own code from 100 upward, so a failing outcome shows which check
    // failed; 0 means all checks passed.
    const int outcome = test::Unprivileged::run([&] {
        const std::string bin = root + "/bin";
        // "diskwarden" is appended to the XDG directory, and its trailing slash is not doubled.
        if (DataDirectory::choose({"", bin, "/xdg/conf/", "/home/u"}) != "/xdg/conf/diskwarden")
            return 100;
        // An empty XDG home falls back to .config under the home directory, whose trailing slash
        // is dropped.
        if (DataDirectory::choose({"", bin, "", "/home/u/"}) != "/home/u/.config/diskwarden")
            return 101;
        // A relative XDG_CONFIG_HOME is to be ignored.
        if (DataDirectory::choose({"", bin, "conf", "/home/u"}) != "/home/u/.config/diskwarden")
            return 102;
        if (DataDirectory::choose({"", root + "/portable", "/xdg", "/home/u"}) !=
            root + "/portable")
            return 103;
        // odd is read-only and holds only a directory named diskwrdn.ini, so the XDG choice is
        // made.
        if (DataDirectory::choose({"", root + "/odd", "/xdg", "/home/u"}) != "/xdg/diskwarden")
            return 104;
        // A program directory that does not exist is treated like a read-only one.
        if (DataDirectory::choose({"", root + "/missing", "/xdg", "/home/u"}) != "/xdg/diskwarden")
            return 105;
        return 0;
    });
    EXPECT_EQ(outcome, 0);
}

TEST(DataDirectory, LocateReadsTheEnvironment) {
    test::TempTree tree;
    {
        ScopedEnv home("DISKWARDEN_HOME", tree.path("mine/").c_str());
        // The override read from the environment is returned less its trailing slash.
        EXPECT_EQ(DataDirectory::locate(), tree.path("mine"));
    }
    {
        // A relative override is taken from where the program started.
        ScopedEnv home("DISKWARDEN_HOME", "relative/dir");
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        // The expected value is built with join, the way a relative override is resolved against
        // the working directory.
        EXPECT_EQ(DataDirectory::locate(), DataDirectory::join(cwd, "relative/dir"));
    }
    {
        // An empty DISKWARDEN_HOME is reported as an empty override.
        ScopedEnv home("DISKWARDEN_HOME", "");
        ScopedEnv xdg("XDG_CONFIG_HOME", "/somewhere/config");
        const Sources sources = DataDirectory::fromEnvironment();
        EXPECT_EQ(sources.overrideDirectory, "");
        EXPECT_EQ(sources.xdgConfigHome, "/somewhere/config");
        // The test program's own directory, found through the running binary.
        char self[4096];
        // readlink writes no terminating NUL, so one byte of space is left and the string is built
        // from the returned length n.
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        const std::string exe(self, static_cast<std::size_t>(n));
        // The program directory is everything before the last slash of the executable's path.
        EXPECT_EQ(sources.programDirectory, exe.substr(0, exe.rfind('/')));
    }
}

TEST(DataDirectory, EnsureExistsMakesPrivateLevels) {
    test::TempTree tree;
    const std::string deep = tree.path("a/b/c");
    // ensureExists returns 0 or an errno value, and each level it has to make gets mode 0700.
    EXPECT_EQ(DataDirectory::ensureExists(deep), 0);
    for (const char* level : {"a", "a/b", "a/b/c"}) {
        struct stat st;
        ASSERT_EQ(::stat(tree.path(level).c_str(), &st), 0) << level;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // Only the permission bits are compared, since st_mode also holds the type.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << level;
    }
    // Calling it again on an existing path, with or without a trailing slash, still gives 0.
    EXPECT_EQ(DataDirectory::ensureExists(deep), 0);
    EXPECT_EQ(DataDirectory::ensureExists(deep + "/"), 0);
    tree.file("plain");
    // A plain file in the middle of the path, or at its end, gives ENOTDIR; an empty path gives
    // ENOENT.
    EXPECT_EQ(DataDirectory::ensureExists(tree.path("plain/sub")), ENOTDIR);
    EXPECT_EQ(DataDirectory::ensureExists(tree.path("plain")), ENOTDIR);
    EXPECT_EQ(DataDirectory::ensureExists(""), ENOENT);
}

TEST(DataDirectory, JoinDoesNotDoubleTheSlash) {
    EXPECT_EQ(DataDirectory::join("/a/b", "x.ini"), "/a/b/x.ini");
    EXPECT_EQ(DataDirectory::join("/a/b/", "x.ini"), "/a/b/x.ini");
    // The root stays a single slash before the name.
    EXPECT_EQ(DataDirectory::join("/", "x.ini"), "/x.ini");
}

}  // namespace
}  // namespace dw
