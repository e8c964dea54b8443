// Runs the real diskwarden-list binary on real temporary trees and checks what
// it writes to standard output and standard error and how it exits.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempTree.h"

// The process environment as POSIX declares it. childEnvironment builds the child's copy from it.
extern char** environ;

namespace dw {
namespace {

using test::asciiUpper;

// Everything one run leaves behind: both output streams in full and how the process ended.
struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when the program did not exit normally
};

struct RunOptions {
    bool asNobody = false;             // drop to uid/gid 65534 when the tests run as root
    const char* stdoutFile = nullptr;  // instead of a pipe
};

// The child's environment: ours without any locale variable, plus LC_ALL=C, so
// separators and the 12-hour suffixes do not depend on who runs the tests.
std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry = *e;
        if (entry.starts_with("LC_") || entry.starts_with("LANG=") ||
            entry.starts_with("LANGUAGE=")) {
            continue;
        }
        env.emplace_back(entry);
    }
    // By the locale rules LC_ALL takes precedence over every other locale variable, so this one
    // entry fixes the child's whole locale.
    env.emplace_back("LC_ALL=C");
    return env;
}

// Reads one block of up to 64 KiB from a pipe that poll reported ready. End of file, or any error
// other than an interrupted read, marks the stream closed so the poll loop stops watching it.
// EINTR leaves it open to be read again.
void drain(int fd, std::string& into, bool& open) {
    char block[65536];
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got > 0) {
        into.append(block, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
        open = false;
    }
}

// Runs the binary with an argument vector (never through a shell) and collects
// both streams at once, so that neither pipe can fill up and stall the child.
Outcome run(const std::vector<std::string>& arguments, const RunOptions& options = {}) {
    // The argument and environment strings live in vectors of std::string that outlive execve. The
    // char* arrays point into them and end with the null pointer that execve requires.
    std::vector<std::string> argStore{DW_CLI_PATH};
    argStore.insert(argStore.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = childEnvironment();
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps these pipe ends out of the executed program. dup2 clears the flag only on
    // the standard descriptors it installs, so once the child exits no write end stays open, and
    // the parent sees end of file.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    int outFile = -1;
    // If a file is named, standard output goes there instead. The unused output pipe then reaches
    // end of file at once. If the open fails, outFile stays -1 and the pipe is used.
    if (options.stdoutFile != nullptr) outFile = ::open(options.stdoutFile, O_WRONLY | O_CLOEXEC);
    // Dropping privileges matters only as root, who could otherwise read any directory whatever
    // its mode bits.
    const bool dropPrivileges = options.asNobody && ::geteuid() == 0;

    // The child only redirects, optionally drops privileges, and executes. Supplementary groups
    // and the group id are changed before the user id, because after setuid the process may no
    // longer change them. Exit status 127 marks a failed drop or exec.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outFile >= 0 ? outFile : outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        if (dropPrivileges &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (outFile >= 0) ::close(outFile);

    Outcome outcome;
    bool outOpen = true;
    bool errOpen = true;
    // Both pipes are polled together until both have ended, so a child writing a lot to one stream
    // never blocks while the parent waits on the other. A closed stream's descriptor is set to -1,
    // which poll ignores. If fork failed, pid is negative and the loop is skipped.
    while (pid > 0 && (outOpen || errOpen)) {
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        if (!outOpen) fds[0].fd = -1;
        if (!errOpen) fds[1].fd = -1;
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) drain(outPipe[0], outcome.out, outOpen);
        if (fds[1].revents != 0) drain(errPipe[0], outcome.err, errOpen);
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return outcome;
    }
    int status = 0;
    // waitpid is retried only when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal gives -1, which no test expects as a status.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Splits on '\n' and drops the terminators. A final newline adds no empty last line, but an empty
// line in the middle, such as the one between groups, is kept.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));  // an unterminated last line shows up
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Lower-cases byte by byte to predict the lower-cased root paths that the program prints in its
// default case.
std::string asciiLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

using test::localTime;
using test::TempTree;

// The Version column is empty for files without a version resource: one space
// and ten of padding.
constexpr const char* NoVersion = "           ";

// --- Name mode -------------------------------------------------------------

class NameModeTest : public testing::Test {
protected:
    // Four files and two directories, all with fixed times. The directory times are set after
    // their files are created, since adding entries changes a directory's modification time.
    // Report.DOC is made read-only, which shows as r. root is the tree path in lower case, as the
    // default display prints it.
    void SetUp() override {
        tree.file(".hidden", 7, localTime(2003, 2, 1, 12, 0, 0));
        tree.file("docs/readme.txt", 1234, localTime(1995, 3, 15, 14, 5, 30));
        tree.file("docs/Report.DOC", 65536, localTime(1996, 7, 4, 9, 8, 6));
        tree.chmod("docs/Report.DOC", 0444);
        tree.file("old/readme.txt", 0, localTime(1994, 12, 31, 23, 59, 58));
        tree.setMtime("docs", localTime(2001, 1, 1, 0, 0, 0));
        tree.setMtime("old", localTime(2001, 1, 1, 0, 0, 0));
        root = asciiLower(tree.root());
    }

    // The list as the window shows it: ordered by name ignoring case, then
    // date; directories are entries too; the whole line in lower case.
    std::vector<std::string> expectedLines() const {
        // Sorted by name ignoring case, then by date, so the 1994 readme.txt in old comes before
        // the 1995 one in docs. The dot file shows as hidden (h), directories show d and size 0,
        // and the last column is the containing directory.
        return {
            std::string(" .hidden     ") + NoVersion + "           7" + " 02/01/03" + " 12:00:00" +
                " h    " + " " + root,
            std::string(" docs        ") + NoVersion + "           0" + " 01/01/01" + " 00:00:00" +
                "     d" + " " + root,
            std::string(" old         ") + NoVersion + "           0" + " 01/01/01" + " 00:00:00" +
                "     d" + " " + root,
            std::string(" readme.txt  ") + NoVersion + "           0" + " 12/31/94" + " 23:59:58" +
                "      " + " " + root + "/old",
            std::string(" readme.txt  ") + NoVersion + "       1,234" + " 03/15/95" + " 14:05:30" +
                "      " + " " + root + "/docs",
            std::string(" report.doc  ") + NoVersion + "      65,536" + " 07/04/96" + " 09:08:06" +
                "   r  " + " " + root + "/docs",
        };
    }

    TempTree tree;
    std::string root;
};

// The list goes to standard output and ends in a newline; the summary alone goes to standard
// error. 66,777 bytes is 7 + 1,234 + 65,536 + 0.
TEST_F(NameModeTest, PrintsEveryLineOfTheListAndTheSummaryApart) {
    const Outcome result = run({tree.root()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(splitLines(result.out), expectedLines());
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ(result.out.back(), '\n');
    EXPECT_EQ(result.err, "6 file(s) listed  (66,777 bytes),  0 selected  (0 allocated)\n");
}

// Descending reverses the whole list, equal names included, so the two readme.txt lines also swap.
TEST_F(NameModeTest, DescendingReversesTheList) {
    std::vector<std::string> expected = expectedLines();
    std::reverse(expected.begin(), expected.end());
    const Outcome result = run({"--descending", tree.root()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(splitLines(result.out), expected);
}

// With only filename and path, the name pads to 12 and the path follows after one space.
// --case=upper upper-cases the root path as well.
TEST_F(NameModeTest, ChosenColumnsInUpperCase) {
    const std::string upperRoot = asciiUpper(tree.root());
    const Outcome result = run({"--columns", "filename,path", "--case=upper", tree.root()});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> expected{
        " .HIDDEN      " + upperRoot,           " DOCS         " + upperRoot,
        " OLD          " + upperRoot,           " README.TXT   " + upperRoot + "/OLD",
        " README.TXT   " + upperRoot + "/DOCS", " REPORT.DOC   " + upperRoot + "/DOCS",
    };
    EXPECT_EQ(splitLines(result.out), expected);
}

// Column order comes from the table, not from the order given to --columns. The sixth line,
// report.doc, shows the name, then the size right-aligned in 11, then the attributes.
TEST_F(NameModeTest, ColumnsKeepTheirOwnOrderWhateverTheOrderAsked) {
    const Outcome asked = run({"--columns=attr,size,filename", tree.root()});
    const Outcome tableOrder = run({"--columns=filename,size,attr", tree.root()});
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(asked.out, tableOrder.out);
    EXPECT_EQ(splitLines(asked.out).at(5), " report.doc        65,536   r  ");
}

// In 12-hour form the hour after midnight reads 00 and noon reads 12, with no seconds. Without
// --12-hour the time is shown in full as HH:MM:SS.
TEST(ListTimes, TwelveHourFormFollowsTheCaseOption) {
    TempTree tree;
    tree.file("late.txt", 1, localTime(1995, 3, 15, 14, 5, 30));
    tree.file("early.txt", 1, localTime(1995, 3, 15, 0, 15, 0));
    tree.file("noon.txt", 1, localTime(1995, 3, 15, 12, 30, 0));

    const Outcome lower = run({"--columns", "filename,time", "--12-hour", tree.root()});
    EXPECT_EQ(lower.status, 0);
    EXPECT_EQ(splitLines(lower.out),
              (std::vector<std::string>{" early.txt    00:15 am", " late.txt     02:05 pm",
                                        " noon.txt     12:30 pm"}));

    const Outcome upper =
        run({"--columns", "filename,time", "--12-hour", "--case", "upper", tree.root()});
    EXPECT_EQ(splitLines(upper.out),
              (std::vector<std::string>{" EARLY.TXT    00:15 AM", " LATE.TXT     02:05 PM",
                                        " NOON.TXT     12:30 PM"}));

    const Outcome full = run({"--columns", "filename,time", tree.root()});
    EXPECT_EQ(splitLines(full.out).at(1), " late.txt     14:05:30");
}

// Patterns are separated by ';' and match ignoring case, so y.TMP matches *.tmp. A matching
// directory is listed. backup matches no pattern, so it is not listed, but the files inside it
// still are.
TEST(ListPatterns, SeveralPatternsListMatchingFilesAndDirectoriesOnly) {
    TempTree tree;
    tree.file("x.bak");
    tree.file("y.TMP");
    tree.file("z.txt");
    tree.dir("OLD.BAK");
    // A directory that does not match is still walked.
    tree.file("backup/w.tmp");
    tree.file("backup/v.txt");

    const Outcome result = run({"--patterns", "*.bak;*.tmp", "--columns=filename", tree.root()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(splitLines(result.out), (std::vector<std::string>{" old.bak     ", " w.tmp       ",
                                                                " x.bak       ", " y.tmp       "}));
}

// Output past 1 MiB checks that no line is lost or interleaved. The zero-padded numbers make name
// order equal numeric order. The pattern f* keeps the two long directories themselves out of the
// list.
TEST(ListOutput, AListLargerThanTheWriteBufferArrivesWholeAndInOrder) {
    TempTree tree;
    // Long directory names make each line long: well over a megabyte in all.
    const std::string deep =
        "a-directory-name-that-is-long-enough-to-make-each-line-long/"
        "and-a-second-one-that-is-just-as-long-as-the-first";
    constexpr int Count = 8000;
    char name[32];
    for (int i = 0; i < Count; ++i) {
        std::snprintf(name, sizeof name, "/f%05d.txt", i);
        tree.file(deep + name);
    }
    const Outcome result = run({"--patterns", "f*", tree.root()});
    EXPECT_EQ(result.status, 0);
    EXPECT_GT(result.out.size(), std::size_t{1} << 20);
    const std::vector<std::string> lines = splitLines(result.out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        std::snprintf(name, sizeof name, " f%05d.txt ", i);
        ASSERT_TRUE(lines[static_cast<std::size_t>(i)].starts_with(name)) << lines[i];
        ASSERT_TRUE(lines[static_cast<std::size_t>(i)].ends_with(asciiLower(deep)));
    }
}

// /dev/full fails every write with "No space left on device", so the run must report the write
// failure and exit 2 instead of 0.
TEST(ListOutput, AFailedWriteIsReportedAndNotCountedAsSuccess) {
    TempTree tree;
    tree.file("a.txt");
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    RunOptions options;
    options.stdoutFile = "/dev/full";
    const Outcome result = run({tree.root()}, options);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "diskwarden-list: cannot write the list: No space left on device\n");
}

// --- Trees that cannot be read whole ----------------------------------------

// Far beyond what one path may hold (PATH_MAX, 4,096 bytes): every level is
// listed, and the run counts as a whole one.
TEST(ListDeepTrees, ATreeOfThreeThousandLevelsIsListedWhole) {
    // A memory-backed tree. As the checks below count it, each of the 3000 levels gives one
    // directory and one f.txt, 6000 entries in all, with paths far longer than PATH_MAX.
    TempTree tree(TempTree::Storage::Memory);
    constexpr std::size_t Levels = 3000;
    const std::string deepest = tree.deepChain("", Levels, "level", "f.txt");
    ASSERT_GT(deepest.size(), 4u * 4096u);
    const Outcome result = run({"--columns=filename", tree.root()});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = splitLines(result.out);
    EXPECT_EQ(lines.size(), 2 * Levels);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " f.txt       "), Levels);
    // Inserting a comma after the first digit turns 6000 into "6,000". This holds only while the
    // count has four digits.
    EXPECT_EQ(result.err, std::to_string(2 * Levels).insert(1, ",") +
                              " file(s) listed  (0 bytes),  0 selected  (0 allocated)\n");
}

// Each directory that cannot be read is named on standard error with the
// reason; the list holds the rest, the closing line counts them, and the exit
// status says that the list is not whole.
TEST(ListDeepTrees, DirectoriesThatCannotBeReadAreNamedCountedAndExitOne) {
    // Run as nobody so the mode bits apply. The root at 0755 can be entered. closed at 0 cannot be
    // opened at all. names-only at 0444 can be read but not entered. Both locked directories are
    // still listed as entries, their contents are not, and the size total is 3 + 4.
    TempTree tree;
    tree.file("a.txt", 3);
    tree.file("closed/secret.txt");
    tree.file("names-only/unseen.txt");
    tree.file("open/b.txt", 4);
    tree.chmod("", 0755);
    tree.chmod("closed", 0);
    tree.chmod("names-only", 0444);
    RunOptions options;
    options.asNobody = true;
    const Outcome result = run({"--columns=filename", tree.root()}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(splitLines(result.out),
              (std::vector<std::string>{" a.txt       ", " b.txt       ", " closed      ",
                                        " names-only  ", " open        "}));
    std::vector<std::string> messages = splitLines(result.err);
    ASSERT_EQ(messages.size(), 3u) << result.err;
    // The two per-directory messages may come in either order, so only they are sorted; the
    // summary stays the last line.
    std::sort(messages.begin(), messages.begin() + 2);
    EXPECT_EQ(messages[0],
              "diskwarden-list: cannot read '" + tree.path("closed") + "': Permission denied");
    EXPECT_EQ(messages[1],
              "diskwarden-list: cannot read '" + tree.path("names-only") + "': Permission denied");
    EXPECT_EQ(messages[2],
              "5 file(s) listed  (7 bytes),  0 selected  (0 allocated);  "
              "2 directories could not be read");
}

// --- Duplicate and identical files -----------------------------------------

class GroupModeTest : public testing::Test {
protected:
    // alpha.txt appears twice at size 5 and beta.txt four times at sizes 10, 10, 20, 20, each copy
    // with its own date. unique.txt and gamma.txt have no namesake and must not be listed. The
    // group total is 70 bytes.
    void SetUp() override {
        tree.file("a/alpha.txt", 5, localTime(1995, 1, 1, 10, 0, 0));
        tree.file("b/alpha.txt", 5, localTime(1996, 1, 1, 10, 0, 0));
        tree.file("a/beta.txt", 10, localTime(1995, 1, 1, 10, 0, 0));
        tree.file("b/beta.txt", 10, localTime(1996, 1, 1, 10, 0, 0));
        tree.file("c/beta.txt", 20, localTime(1997, 1, 1, 10, 0, 0));
        tree.file("d/beta.txt", 20, localTime(1998, 1, 1, 10, 0, 0));
        tree.file("a/unique.txt", 1, localTime(1995, 1, 1, 10, 0, 0));
        tree.file("c/gamma.txt", 1, localTime(1995, 1, 1, 10, 0, 0));
        root = asciiLower(tree.root());
    }

    // One expected line: a padded name piece, a date piece, then the directory under the
    // lower-cased root after one space.
    std::string line(const char* namePiece, const char* datePiece, const char* directory) const {
        return std::string(namePiece) + datePiece + " " + root + "/" + directory;
    }

    TempTree tree;
    std::string root;
};

// Only names that occur more than once are listed, each group sorted by date. One empty line
// separates groups, with none after the last.
TEST_F(GroupModeTest, DuplicatesListOnlyGroupsWithOneEmptyLineBetweenThem) {
    const Outcome result =
        run({"--mode", "duplicates", "--columns", "filename,date,path", tree.root()});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> expected{
        line(" alpha.txt   ", " 01/01/95", "a"),
        line(" alpha.txt   ", " 01/01/96", "b"),
        "",
        line(" beta.txt    ", " 01/01/95", "a"),
        line(" beta.txt    ", " 01/01/96", "b"),
        line(" beta.txt    ", " 01/01/97", "c"),
        line(" beta.txt    ", " 01/01/98", "d"),
    };
    EXPECT_EQ(splitLines(result.out), expected);
    EXPECT_EQ(result.err, "6 file(s) listed  (70 bytes),  0 selected  (0 allocated)\n");
}

TEST_F(GroupModeTest, DescendingReversesGroupsAndMembers) {
    const Outcome result =
        run({"--mode=duplicates", "--descending", "--columns", "filename,date,path", tree.root()});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> expected{
        line(" beta.txt    ", " 01/01/98", "d"),
        line(" beta.txt    ", " 01/01/97", "c"),
        line(" beta.txt    ", " 01/01/96", "b"),
        line(" beta.txt    ", " 01/01/95", "a"),
        "",
        line(" alpha.txt   ", " 01/01/96", "b"),
        line(" alpha.txt   ", " 01/01/95", "a"),
    };
    EXPECT_EQ(splitLines(result.out), expected);
}

// With --compare none, identical mode groups by name alone, so both streams match duplicates mode
// byte for byte.
TEST_F(GroupModeTest, IdenticalWithoutComparesEqualsDuplicates) {
    const Outcome duplicates = run({"--mode", "duplicates", tree.root()});
    const Outcome identical = run({"--mode", "identical", "--compare", "none", tree.root()});
    EXPECT_EQ(identical.status, 0);
    EXPECT_EQ(identical.out, duplicates.out);
    EXPECT_EQ(identical.err, duplicates.err);
}

// Comparing size splits beta.txt between neighbours of size 10 and size 20. Each part still has
// two members, so both parts are listed as separate groups.
TEST_F(GroupModeTest, SizeCompareSplitsAGroupWhereNeighboursDiffer) {
    const Outcome result = run({"--mode", "identical", "--compare", "size", "--columns",
                                "filename,date,path", tree.root()});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> expected{
        line(" alpha.txt   ", " 01/01/95", "a"), line(" alpha.txt   ", " 01/01/96", "b"), "",
        line(" beta.txt    ", " 01/01/95", "a"), line(" beta.txt    ", " 01/01/96", "b"), "",
        line(" beta.txt    ", " 01/01/97", "c"), line(" beta.txt    ", " 01/01/98", "d"),
    };
    EXPECT_EQ(splitLines(result.out), expected);
}

TEST_F(GroupModeTest, NothingIdenticalExitsOneWithTheStatusText) {
    // Every pair differs in date, and the default compares include it.
    const Outcome result = run({"--mode", "identical", tree.root()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Identical files not found\n");
}

// With no groups found, JSON output is still written, with an empty lines array and the not-found
// text as the summary. The exit status stays 1.
TEST(ListNothingFound, NoDuplicateNamesExitsOne) {
    TempTree tree;
    tree.file("one/a.txt", 3);
    tree.file("two/b.txt", 4);
    const Outcome result = run({"--mode", "duplicates", tree.root()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Duplicate files not found\n");

    const Outcome json = run({"--mode", "duplicates", "--format", "json", tree.root()});
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("\"lines\":[]"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"summary\":\"Duplicate files not found\""), std::string::npos);
}

TEST(ListNothingFound, NoMatchingNameExitsOne) {
    TempTree tree;
    tree.file("a.txt");
    const Outcome result = run({"--patterns", "*.bak", tree.root()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Files not found\n");
}

// --- JSON ------------------------------------------------------------------

// Checks that text is one well-formed JSON value as far as strings, escapes
// and brackets go; the tests then look for the members they expect.
bool wellFormedJson(std::string_view text, std::string& why) {
    // Closing brackets still expected, innermost last.
    std::vector<char> open;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (inString) {
            if (c < 0x20) {
                why = "raw control character in a string at " + std::to_string(i);
                return false;
            }
            if (c == '\\') {
                const char next = i + 1 < text.size() ? text[i + 1] : '\0';
                if (std::string_view("\"\\/bfnrt").find(next) != std::string_view::npos) {
                    ++i;
                } else if (next == 'u' && i + 5 < text.size() &&
                           std::all_of(text.begin() + static_cast<long>(i) + 2,
                                       text.begin() + static_cast<long>(i) + 6, [](char h) {
                                           return std::isxdigit(static_cast<unsigned char>(h)) != 0;
                                       })) {
                    i += 5;
                } else {
                    why = "bad escape at " + std::to_string(i);
                    return false;
                }
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            open.push_back(c == '{' ? '}' : ']');
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back() != static_cast<char>(c)) {
                why = "unbalanced bracket at " + std::to_string(i);
                return false;
            }
            open.pop_back();
            // Once the outermost bracket closes, only spaces and newlines may follow.
            if (open.empty() && text.find_first_not_of(" \n", i + 1) != std::string_view::npos) {
                why = "text after the document";
                return false;
            }
        }
    }
    if (inString || !open.empty()) {
        why = "unterminated document";
        return false;
    }
    return true;
}

class JsonTest : public testing::Test {
protected:
    // Names chosen to stress JSON output: two duplicate pairs, one differing only in case, invalid
    // UTF-8 in a name pair and in a directory name, and a quote, a backslash and a tab in unique
    // names.
    void SetUp() override {
        const std::time_t ides = localTime(1995, 3, 15, 14, 5, 30);
        tree.file("MixedCase/Dup.txt", 3, ides);
        tree.file("Other/dup.txt", 3, ides);
        tree.file("MixedCase/bad\xFFname.txt", 2, ides);
        tree.file("Other/bad\xFFname.txt", 4, ides);
        tree.file("Other/q\"uote\\back.txt", 1, ides);
        tree.file("Other/tab\tname.txt", 1, ides);
        tree.file("dir\xFE/inside.txt", 1, ides);
    }

    // Returns the piece so a caller can reuse the text it checked.
    std::string expectIn(const Outcome& result, const std::string& piece) {
        EXPECT_NE(result.out.find(piece), std::string::npos) << "missing: " << piece;
        return piece;
    }

    TempTree tree;
};

// Only the two duplicate pairs form groups, numbered 1 and 2; the check for group 3 confirms there
// is no third. Unique names are left out. 12 bytes is 3 + 3 + 2 + 4.
TEST_F(JsonTest, DuplicatesCarryExactNamesPathsAndGroupNumbers) {
    const Outcome result = run({"--format=json", "--mode", "duplicates", tree.root()});
    EXPECT_EQ(result.status, 0);
    std::string why;
    EXPECT_TRUE(wellFormedJson(result.out, why)) << why << "\n" << result.out;

    expectIn(result, "\"mode\":\"duplicates\"");
    expectIn(result, "\"directory\":\"" + tree.root() + "\"");
    expectIn(result, "\"patterns\":\"*.*\"");
    // Not valid UTF-8: readable with U+FFFD, and the raw bytes kept in hex.
    expectIn(result,
             "{\"name\":\"bad\xEF\xBF\xBDname.txt\",\"nameBytes\":\"626164ff6e616d652e747874\","
             "\"path\":\"" +
                 tree.root() + "/MixedCase\",\"size\":2,");
    // Names and paths as they are on disk, whatever the display case.
    expectIn(result, "{\"name\":\"Dup.txt\",\"path\":\"" + tree.root() +
                         "/MixedCase\",\"size\":3,\"date\":\"1995-03-15\",\"time\":\"14:05:30\","
                         "\"attributes\":\"     \",\"group\":2}");
    expectIn(result, "{\"name\":\"dup.txt\",\"path\":\"" + tree.root() + "/Other\",\"size\":3,");
    EXPECT_NE(result.out.find("\"group\":1}"), std::string::npos);
    EXPECT_EQ(result.out.find("\"group\":3"), std::string::npos);
    EXPECT_EQ(result.out.find("q\\\"uote"), std::string::npos) << "a unique name was listed";
    expectIn(result, "\"summary\":\"4 file(s) listed  (12 bytes),  0 selected  (0 allocated)\"}");
    EXPECT_EQ(result.err, "4 file(s) listed  (12 bytes),  0 selected  (0 allocated)\n");
}

// In name mode every entry has group 0. The expected pathBytes is built from the root because the
// whole path is encoded in hex, not only its undecodable component.
TEST_F(JsonTest, NameModeEscapesAndKeepsUndecodablePaths) {
    const Outcome result = run({"--format", "json", tree.root()});
    EXPECT_EQ(result.status, 0);
    std::string why;
    EXPECT_TRUE(wellFormedJson(result.out, why)) << why << "\n" << result.out;

    expectIn(result, "\"mode\":\"name\"");
    expectIn(result, "{\"name\":\"q\\\"uote\\\\back.txt\",\"path\":\"" + tree.root() + "/Other\"");
    expectIn(result, "{\"name\":\"tab\\u0009name.txt\",");
    std::string rootHex;
    for (const char c : tree.root()) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
        rootHex += hex;
    }
    expectIn(result, "{\"name\":\"inside.txt\",\"path\":\"" + tree.root() +
                         "/dir\xEF\xBF\xBD\",\"pathBytes\":\"" + rootHex + "2f646972fe\",");
    // The directory itself is an entry; its attributes are not case-converted.
    expectIn(result, "\"attributes\":\"    D\",\"group\":0}");
    EXPECT_EQ(result.out.find("\"group\":1"), std::string::npos);
}

// --- Usage and directory errors ---------------------------------------------

struct ErrorCase {
    std::vector<std::string> arguments;  // "@" stands for the tree's root
    std::string mentions;                // "@" likewise
};

// Every usage or directory problem must exit 2, write nothing to standard output, and write
// exactly one prefixed line to standard error that contains the expected phrase.
TEST(ListErrors, UsageAndDirectoryProblemsExitTwoWithOneLine) {
    TempTree tree;
    tree.file("plain.txt");
    const std::vector<ErrorCase> cases{
        {{"@/missing"}, "'@/missing': No such file or directory"},
        {{"@/plain.txt"}, "Not a directory"},
        {{"--frobnicate", "@"}, "unknown option '--frobnicate'"},
        {{"-x", "@"}, "unknown option '-x'"},
        {{"--mode", "twins", "@"}, "'twins' for --mode"},
        {{"--mode=twins", "@"}, "'twins' for --mode"},
        {{"--compare", "size,none", "@"}, "for --compare"},
        {{"--compare", "size,,date", "@"}, "for --compare"},
        {{"--columns", "filename,colour", "@"}, "for --columns"},
        {{"--case", "title", "@"}, "for --case"},
        {{"--format", "xml", "@"}, "for --format"},
        {{"--descending=yes", "@"}, "'--descending' takes no value"},
        {{"@", "--format"}, "'--format' needs a value"},
        {{}, "missing DIRECTORY"},
        {{"--mode", "name"}, "missing DIRECTORY"},
        {{"@", "@"}, "extra argument"},
    };
    // Replaces each '@' with the root and moves past the inserted text, so an '@' inside the root
    // itself is never replaced again.
    const auto expand = [&](std::string text) {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
            text.replace(at, 1, tree.root());
            at += tree.root().size();
        }
        return text;
    };
    for (const ErrorCase& c : cases) {
        std::vector<std::string> arguments;
        std::string shown;
        for (const std::string& a : c.arguments) {
            arguments.push_back(expand(a));
            // The trace shows the arguments before expansion, so failures stay short to read.
            shown += a + " ";
        }
        SCOPED_TRACE(shown);
        const Outcome result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("diskwarden-list: ")) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(result.err.ends_with("\n"));
        EXPECT_NE(result.err.find(expand(c.mentions)), std::string::npos) << result.err;
    }
}

// With 0311, others may enter locked but not list it. Naming it as the directory to scan is a hard
// error with exit 2, unlike an unreadable subdirectory, which gives exit 1.
TEST(ListErrors, ADirectoryThatCannotBeReadIsAnErrorNotAnEmptyList) {
    TempTree tree;
    tree.file("locked/inside.txt");
    // Others may enter the tree; nobody may enter "locked" but not read it.
    tree.chmod("", 0755);
    tree.chmod("locked", 0311);
    RunOptions options;
    options.asNobody = true;
    const Outcome result = run({tree.path("locked")}, options);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "diskwarden-list: cannot scan '" + tree.path("locked") + "': Permission denied\n");
}

// The newline in the directory argument is written as \x0a, so the error still takes exactly one
// line of standard error.
TEST(ListErrors, AControlCharacterInTheDirectoryKeepsTheMessageOnOneLine) {
    TempTree tree;
    const Outcome result = run({tree.root() + "/no\nsuch"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "diskwarden-list: cannot scan '" + tree.root() +
                              "/no\\x0asuch': No such file or directory\n");
}

// After --, an argument beginning with '-' is taken as the directory, not as an option.
TEST(ListErrors, DoubleDashEndsTheOptions) {
    TempTree tree;
    tree.file("-odd/a.txt", 1);
    const Outcome result = run({"--columns=filename", "--", tree.root() + "/-odd"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, " a.txt       \n");
}

// --- Help and version --------------------------------------------------------

TEST(ListInformation, HelpDocumentsEveryOption) {
    // Help goes to standard output with exit 0 and must name every option, mode and format value.
    const Outcome result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    for (const char* option :
         {"--mode", "--patterns", "--compare", "--descending", "--columns", "--case", "--12-hour",
          "--format", "--help", "--version", "duplicates", "identical", "json", "DIRECTORY"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
}

TEST(ListInformation, VersionNamesTheProgramAndItsVersion) {
    const Outcome result = run({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string("diskwarden-list ") + DW_VERSION + "\n");
    EXPECT_EQ(result.err, "");
}

// Help and version also write to standard output, so a full device makes them fail with exit 2 and
// a message naming what could not be written. -h behaves like --help.
TEST(ListInformation, HelpAndVersionSayWhenTheyCannotBeWritten) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    RunOptions options;
    options.stdoutFile = "/dev/full";
    const struct {
        const char* option;
        const char* what;
    } cases[] = {{"--help", "help"}, {"-h", "help"}, {"--version", "version"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const Outcome result = run({c.option}, options);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, std::string("diskwarden-list: cannot write the ") + c.what +
                                  ": No space left on device\n");
    }
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

TEST(ListOutput, ANameWithALineBreakOrEscapeIsOneEscapedLine) {
    // Two real files whose names, printed raw, would forge a line that looks
    // like another file's, or send an escape sequence to the terminal.
    test::TempTree tree;
    tree.file("a.txt\n evil.txt", 3);
    tree.file("red\x1b[31m.txt", 4);
    const Outcome result = run({"--columns", "filename", tree.root()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(splitLines(result.out),
              (std::vector<std::string>{" a.txt\\n evil.txt", " red\\x1b[31m.txt"}));
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    // JSON keeps the exact bytes, escaped the JSON way.
    const Outcome json = run({"--format", "json", tree.root()});
    EXPECT_NE(json.out.find("\"name\":\"a.txt\\u000a evil.txt\""), std::string::npos) << json.out;
}

}  // namespace
}  // namespace dw
