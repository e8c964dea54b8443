/*
 * Exercises DeletionLog, which appends dated headers and deleted paths to a CR LF text log,
 * against a temporary directory tree. Most tests use a fixture whose log sits in the tree root
 * under the default name with a date the test controls; they call open, then write or
 * recordDeleted, then close, and compare the bytes on disk. Each opening writes its header only
 * just before its first entry, and close resets that state. Other tests check the static helpers
 * for header text, name normalisation and setting parsing. Permission and size-limit cases run
 * inside test::Unprivileged::run, whose lambda returns 0 or a number naming the check that failed.
 */
#include "fileops/DeletionLog.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempTree.h"
#include "support/Unprivileged.h"

namespace dw {
namespace {

using test::exists;
using test::readFile;
using test::writeFile;

// The members are built in declaration order, so tree exists before log's constructor reads
// tree.root().
class DeletionLogTest : public testing::Test {
protected:
    DeletionLogTest() : log(tree.root()) {
        log.setup(tree.root(), DeletionLog::DefaultName, std::string(DeletionLog::HeaderFormat));
        // The lambda reads today through this on every call, so a test that assigns today before
        // reopening gets a header with the new date.
        log.setDateSource([this] { return today; });
    }

    test::TempTree tree;
    // Fields are day, month, year, as the header cases show: {14, 3, 2026} prints as 03/14/26.
    CalendarDate today{14, 3, 2026};
    DeletionLog log;
};

TEST_F(DeletionLogTest, HeaderAndEntriesEndInCrLf) {
    // Empty directory and name keep the values from setup; false appends instead of emptying the
    // file.
    ASSERT_TRUE(log.open({}, {}, false));
    const std::string dir = tree.path("TEMP");
    // write reports whether the bytes reached the file, while recordDeleted returns nothing, so
    // its effect is only checked through the file's contents.
    EXPECT_TRUE(log.write(dir + "/OLD.TXT", true));
    log.recordDeleted(dir + "/SUB/A.BAK");
    log.recordDeleted(dir + "/SUB/");
    log.close();
    // The header starts with its own CR LF, so it stands on a fresh line after any earlier
    // content, and a trailing slash in a path is kept as given.
    EXPECT_EQ(readFile(tree.path("DISKWRDN.LOG")), "\r\nFiles deleted on 03/14/26\r\n" + dir +
                                                       "/OLD.TXT\r\n" + dir + "/SUB/A.BAK\r\n" +
                                                       dir + "/SUB/\r\n");
}

// The year prints modulo 100, so 2107 gives 07 and 2000 gives 00, and month and day are
// zero-padded to two digits.
TEST(DeletionLogHeader, DateIsMonthDayAndTwoDigitYear) {
    const struct {
        CalendarDate date;
        const char* text;
    } cases[] = {
        {{10, 12, 2026}, "\r\nFiles deleted on 12/10/26\r\n"},
        {{1, 1, 2000}, "\r\nFiles deleted on 01/01/00\r\n"},
        {{31, 7, 1999}, "\r\nFiles deleted on 07/31/99\r\n"},
        {{5, 2, 2107}, "\r\nFiles deleted on 02/05/07\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeletionLog::headerText(DeletionLog::HeaderFormat, c.date), c.text);
    }
    // A format that already has CR LF is not doubled.
    EXPECT_EQ(DeletionLog::headerText("Log %s\r\n", {2, 3, 2024}), "Log 03/02/24\r\n");
}

TEST_F(DeletionLogTest, OneHeaderPerOpeningHoweverManyRuns) {
    ASSERT_TRUE(log.open({}, {}, false));
    log.recordDeleted("/a/one");
    log.recordDeleted("/a/two");  // a second deletion run, same opening
    EXPECT_TRUE(log.headerWritten());
    log.close();
    // close clears the header flag, which is why the second opening below writes a second header
    // with the new date.
    EXPECT_FALSE(log.headerWritten());
    today = {15, 3, 2026};
    ASSERT_TRUE(log.open({}, {}, false));
    log.recordDeleted("/a/three");
    log.close();
    EXPECT_EQ(readFile(tree.path("DISKWRDN.LOG")),
              "\r\nFiles deleted on 03/14/26\r\n/a/one\r\n/a/two\r\n"
              "\r\nFiles deleted on 03/15/26\r\n/a/three\r\n");
}

TEST_F(DeletionLogTest, OpeningWritesNothingUntilTheFirstEntry) {
    ASSERT_TRUE(log.open({}, {}, false));
    // open creates the file at once, but the header waits for an entry, so an opening with no
    // deletions leaves the file empty.
    EXPECT_TRUE(exists(tree.path("DISKWRDN.LOG")));
    EXPECT_EQ(readFile(tree.path("DISKWRDN.LOG")), "");
    log.close();
    EXPECT_EQ(readFile(tree.path("DISKWRDN.LOG")), "");
}

TEST_F(DeletionLogTest, AppendKeepsOldEntriesAndOverwriteEmptiesTheFile) {
    writeFile(tree.path("DISKWRDN.LOG"), "old entry\r\n");
    ASSERT_TRUE(log.open({}, {}, false));
    log.recordDeleted("/x/new");
    log.close();
    EXPECT_EQ(readFile(tree.path("DISKWRDN.LOG")),
              "old entry\r\n\r\nFiles deleted on 03/14/26\r\n/x/new\r\n");

    // With the third argument true, the file is emptied during open itself, before any entry is
    // written.
    ASSERT_TRUE(log.open({}, {}, true));
    EXPECT_EQ(readFile(tree.path("DISKWRDN.LOG")), "");
    log.recordDeleted("/x/newer");
    log.close();
    EXPECT_EQ(readFile(tree.path("DISKWRDN.LOG")), "\r\nFiles deleted on 03/14/26\r\n/x/newer\r\n");
}

TEST_F(DeletionLogTest, WriteWithoutAnOpenLogFailsAndCreatesNothing) {
    EXPECT_FALSE(log.isOpen());
    EXPECT_FALSE(log.write("/x", true));
    log.recordDeleted("/y");
    // Neither call creates the file, because both need an open log.
    EXPECT_FALSE(exists(tree.path("DISKWRDN.LOG")));
}

TEST_F(DeletionLogTest, PathsAreWrittenByteForByte) {
    // Not UTF-8, mixed case and a blank: all exactly as on disk.
    const std::string odd =
        "/tmp/Mi\xff\xfe xed/nam\xc3\x28"
        "E.Txt";
    ASSERT_TRUE(log.open({}, {}, false));
    log.recordDeleted(odd);
    log.close();
    // No case folding or re-encoding is applied, so the bytes on disk match the input string
    // exactly.
    EXPECT_EQ(readFile(tree.path("DISKWRDN.LOG")),
              "\r\nFiles deleted on 03/14/26\r\n" + odd + "\r\n");
}

TEST_F(DeletionLogTest, ANameWithLineBreaksCannotForgeAnEntryOrAHeader) {
    // A real file may be named so that its path, written raw, would add a
    // header and a second entry to the log.
    const std::string forged = "/srv/a\r\n\r\nFiles deleted on 01/01/99\r\n/etc/passwd";
    const std::string slash = "/srv/back\\slash";
    ASSERT_TRUE(log.open({}, {}, false));
    log.recordDeleted(forged);
    log.recordDeleted(slash);
    log.close();
    // CR is written as \x0d, LF as \n, and a backslash is doubled, so an escape in the output can
    // always be told apart from a literal backslash in a name.
    EXPECT_EQ(readFile(tree.path("DISKWRDN.LOG")),
              "\r\nFiles deleted on 03/14/26\r\n"
              "/srv/a\\x0d\\n\\x0d\\nFiles deleted on 01/01/99\\x0d\\n/etc/passwd\r\n"
              "/srv/back\\\\slash\r\n");
}

TEST_F(DeletionLogTest, OpenTakesANewNameAndDirectoryAndKeepsTheOldOnesWhenEmpty) {
    ASSERT_TRUE(log.open({}, "first.log", false));
    EXPECT_EQ(log.name(), "first.log");
    log.close();
    // An empty name: the previous one stays.
    ASSERT_TRUE(log.open({}, "", false));
    EXPECT_EQ(log.name(), "first.log");
    log.close();
    tree.dir("elsewhere");
    // The trailing slash on the directory is dropped, as the check on directory() below shows.
    ASSERT_TRUE(log.open(tree.path("elsewhere") + "/", "Second.Log", false));
    log.recordDeleted("/q");
    log.close();
    EXPECT_EQ(log.directory(), tree.path("elsewhere"));
    EXPECT_TRUE(exists(tree.path("elsewhere/Second.Log")));
    // The name keeps its case, so on a case-sensitive file system the lower-case spelling does not
    // exist.
    EXPECT_FALSE(exists(tree.path("elsewhere/second.log")));
}

TEST_F(DeletionLogTest, AMissingDataDirectoryIsMadeForABareName) {
    DeletionLog fresh(tree.path("config/diskwarden"));
    fresh.restore(DeletionLog::DefaultSetting);
    ASSERT_TRUE(fresh.open({}, {}, false));
    struct stat st;
    ASSERT_EQ(::stat(tree.path("config/diskwarden").c_str(), &st), 0);
    // The data directory is created with owner-only permissions, 0700, and not with a wider mode.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(exists(tree.path("config/diskwarden/DISKWRDN.LOG")));
    // A directory typed as part of a path is not made for the user.
    EXPECT_FALSE(fresh.open({}, "typed/dir/x.log", false));
    // The open fails with ENOENT because the typed subdirectory is not created.
    EXPECT_EQ(fresh.lastError(), ENOENT);
    EXPECT_FALSE(exists(tree.path("config/diskwarden/typed")));
}

// Worked cuts: 300 x plus ".log" (304 bytes) becomes 251 x plus ".log" (255 bytes); only the last
// path component is cut, so "/d/" keeps 255 x; 227 + 4 + 40 = 271 bytes becomes 227 + 4 + 24 =
// 255.
TEST(DeletionLogName, Normalisation) {
    const std::string longBase(300, 'x');
    const std::string accents = std::string(227, 'a') + "\xc3\xa9\xc3\xa9" + std::string(40, 'b');
    const struct {
        std::string typed;
        std::string expected;
    } cases[] = {
        {"MYLOG.TXT", "MYLOG.TXT"},
        {"deletions.text", "deletions.text"},  // long names are real names here
        {"OLDFILES", "OLDFILES"},              // no dot added: "OLDFILES." would be another file
        {"MixedCase.Log", "MixedCase.Log"},
        {"a.b.c", "a.b.c"},
        {"  padded.log \t", "padded.log"},
        {"line\nbreak\r.log\x7f", "linebreak.log"},
        {"", ""},
        {"   ", ""},
        {"my log.txt", "my log.txt"},
        {"/var/log/del.log", "/var/log/del.log"},
        {"~/del.log", "~/del.log"},
        {"\xff\xfe.log", "\xff\xfe.log"},
        {longBase + ".log", std::string(251, 'x') + ".log"},
        {"/d/" + longBase, "/d/" + std::string(255, 'x')},
        {accents, std::string(227, 'a') + "\xc3\xa9\xc3\xa9" + std::string(24, 'b')},
        // The cut would split the é: it goes whole.
        {std::string(254, 'a') + "\xc3\xa9", std::string(254, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string normalised = DeletionLog::normaliseLogName(c.typed);
        EXPECT_EQ(normalised, c.expected);
        // Normalising twice must give the same result, so a stored name never changes when it is
        // read back.
        EXPECT_EQ(DeletionLog::normaliseLogName(normalised), normalised);
    }
}

TEST(DeletionLogName, WhereANameLeads) {
    DeletionLog log("/data/dir/");
    // A name without a slash resolves against the directory given here.
    log.setup("/data/dir", "Main.Log", std::nullopt);
    const char* home = std::getenv("HOME");
    const std::string homeDir = home != nullptr ? home : "";
    EXPECT_EQ(log.pathFor(), "/data/dir/Main.Log");
    EXPECT_EQ(log.pathFor("other.log"), "/data/dir/other.log");
    EXPECT_EQ(log.pathFor("sub/other.log"), "/data/dir/sub/other.log");
    EXPECT_EQ(log.pathFor("/abs/other.log"), "/abs/other.log");
    // The check runs only when HOME is set and absolute; a HOME of "/" must give "/other.log", not
    // "//other.log".
    if (!homeDir.empty() && homeDir.front() == '/') {
        EXPECT_EQ(log.pathFor("~/other.log"), homeDir + (homeDir == "/" ? "" : "/") + "other.log");
    }
    DeletionLog atRoot("/");
    atRoot.setup("/", "x.log", std::nullopt);
    // A root directory is not doubled: "/" plus "x.log" gives "/x.log".
    EXPECT_EQ(atRoot.pathFor(), "/x.log");
}

TEST_F(DeletionLogTest, LogExistsOnlyForAFile) {
    tree.file("present.log");
    tree.dir("folder.log");
    // Names are trimmed and resolved like pathFor, the match is case-sensitive, and a directory
    // does not count as a log.
    EXPECT_TRUE(log.logExists("present.log"));
    EXPECT_TRUE(log.logExists("  present.log "));
    EXPECT_FALSE(log.logExists("absent.log"));
    EXPECT_FALSE(log.logExists("folder.log"));
    EXPECT_FALSE(log.logExists("PRESENT.LOG"));
    EXPECT_TRUE(log.logExists(tree.path("present.log")));
    // Empty: the log's own name.
    EXPECT_FALSE(log.logExists(""));
    tree.file("DISKWRDN.LOG");
    EXPECT_TRUE(log.logExists(""));
}

TEST_F(DeletionLogTest, ViewLogFileHandsThePathToTheViewer) {
    // With no viewer set, the call returns ENOSYS and does nothing.
    EXPECT_EQ(log.viewLogFile(), ENOSYS);
    std::vector<std::string> shown;
    log.setViewer([&](const std::string& path) {
        shown.push_back(path);
        return path.ends_with("missing.log") ? ENOENT : 0;
    });
    EXPECT_EQ(log.viewLogFile(), 0);
    EXPECT_EQ(log.viewLogFile(" other.log "), 0);
    // The viewer's return value is passed through unchanged, and the path it gets is already
    // trimmed and resolved against the data directory.
    EXPECT_EQ(log.viewLogFile("missing.log"), ENOENT);
    EXPECT_EQ(shown, (std::vector<std::string>{tree.path("DISKWRDN.LOG"), tree.path("other.log"),
                                               tree.path("missing.log")}));
}

TEST_F(DeletionLogTest, AFifoIsRefusedInsteadOfBlocking) {
    tree.fifo("pipe.log");
    EXPECT_FALSE(log.open({}, "pipe.log", false));  // no reader: would block without care
    // Opening a FIFO for writing without blocking fails with ENXIO when no reader is present,
    // which is why this error comes back.
    EXPECT_EQ(log.lastError(), ENXIO);
    EXPECT_FALSE(log.isOpen());

    // With a reader present it opens, and is still refused.
    const int reader = ::open(tree.path("pipe.log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(log.open({}, "pipe.log", false));
    // Once a reader exists the open would succeed, so the FIFO is rejected afterwards as not a
    // regular file, with EINVAL.
    EXPECT_EQ(log.lastError(), EINVAL);
    ::close(reader);
    EXPECT_FALSE(log.isOpen());
}

TEST_F(DeletionLogTest, AFullDiskFailsTheWriteAndTellsOnce) {
    std::vector<int> failures;
    log.setWriteFailureHandler([&](int error) { failures.push_back(error); });
    // Writes to /dev/full fail with ENOSPC, which makes every write here fail while open itself
    // succeeds.
    ASSERT_TRUE(log.open({}, "/dev/full", false));
    EXPECT_FALSE(log.write("/a/one", true));
    EXPECT_FALSE(log.write("/a/two", true));
    log.recordDeleted("/a/three");
    // The handler runs once per opening even though three writes failed.
    EXPECT_EQ(failures, std::vector<int>{ENOSPC});
    EXPECT_EQ(log.lastError(), ENOSPC);
    EXPECT_TRUE(log.writeFailing());
    // The header failed with the entries: it is tried again with them.
    EXPECT_FALSE(log.headerWritten());
    EXPECT_EQ(
        log.pendingBytes(),
        std::string("\r\nFiles deleted on 03/14/26\r\n/a/one\r\n/a/two\r\n/a/three\r\n").size());
    log.close();
    // close drops the queue and the failing state, so nothing from this opening is carried into
    // the next.
    EXPECT_FALSE(log.writeFailing());
    EXPECT_EQ(log.pendingBytes(), 0u);

    // A new opening is a new start: the next failure is told again.
    ASSERT_TRUE(log.open({}, "/dev/full", false));
    EXPECT_FALSE(log.write("/b", true));
    EXPECT_EQ(failures, (std::vector<int>{ENOSPC, ENOSPC}));
}

// A file-size limit stands for a disk that fills up in the middle of an entry
// and is freed later: no half line may stay in the file, and nothing that
// failed may be lost or written twice once the disk takes it again.
TEST_F(DeletionLogTest, AFailedWriteLeavesWholeLinesAndCatchesUpLater) {
    test::Unprivileged::giveAway(tree.root());
    const std::string root = tree.root();
    const CalendarDate date = today;
    const int outcome = test::Unprivileged::run([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        DeletionLog log(root);
        log.setup(root, "limited.log", std::string(DeletionLog::HeaderFormat));
        log.setDateSource([&] { return date; });
        int failures = 0;
        // Any error other than EFBIG adds 100, so the later failures != 1 check also catches an
        // unexpected errno.
        log.setWriteFailureHandler([&](int error) { failures += error == EFBIG ? 1 : 100; });
        if (!log.open({}, {}, false)) return 101;
        // The header (29 bytes) and the first entry (12) fit; the second
        // entry runs 9 bytes past the limit, so only its start gets written.
        const rlimit small{45, limit.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 102;
        if (!log.write("/a/first.x", true)) return 103;
        if (log.write("/a/second.x", true)) return 104;
        // The partial second line must not remain, so the file holds only whole lines.
        if (readFile(root + "/limited.log") != "\r\nFiles deleted on 03/14/26\r\n/a/first.x\r\n")
            return 105;
        if (log.write("/a/third.x", true)) return 106;
        if (failures != 1) return 107;
        // Space again: the waiting entries go out first, in order, once.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 108;
        // After the limit is lifted, this write first flushes the queued second and third entries,
        // then appends its own.
        if (!log.write("/a/fourth.x", true)) return 109;
        if (log.writeFailing() || log.pendingBytes() != 0) return 110;
        log.close();
        if (readFile(root + "/limited.log") !=
            "\r\nFiles deleted on 03/14/26\r\n/a/first.x\r\n/a/second.x\r\n/a/third.x\r\n"
            "/a/fourth.x\r\n")
            return 111;
        return 0;
    });
    EXPECT_EQ(outcome, 0);
}

TEST_F(DeletionLogTest, AReadOnlyDirectoryOrFileKeepsLoggingOff) {
    test::Unprivileged::openUp(tree.root());
    tree.dir("readonly");
    tree.chmod("readonly", 0555);
    tree.file("locked.log");
    test::Unprivileged::giveAway(tree.path("locked.log"));
    tree.chmod("locked.log", 0444);
    const std::string root = tree.root();
    const int outcome = test::Unprivileged::run([&] {
        DeletionLog log(root + "/readonly");
        // The read-only directory stops the log from being created, so the setting that asked for
        // logging ends up with logging off.
        log.restore("DISKWRDN.LOG 1");  // start-up with logging on
        if (log.isOpen()) return 100;
        if (log.open({}, {}, false)) return 101;
        if (log.lastError() != EACCES) return 102;
        if (log.write("/x", true)) return 103;
        // The setting text records the state actually reached, 0, not the 1 that was requested.
        if (log.settingText() != "DISKWRDN.LOG 0") return 104;
        // An existing read-only file is also refused, even with truncation asked for, and it stays
        // in place.
        if (log.open(root, "locked.log", true)) return 105;
        if (log.lastError() != EACCES) return 106;
        return 0;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_FALSE(exists(tree.path("readonly/DISKWRDN.LOG")));
    EXPECT_TRUE(exists(tree.path("locked.log")));
}

// The value is a name followed by a state. The name keeps inner blanks, a nonzero number means on,
// and "00" or text that does not start with a number means off. The shown values of two characters
// or fewer fall back to DISKWRDN.LOG, off.
TEST(DeletionLogSetting, ParsesNameAndState) {
    const struct {
        const char* value;
        const char* name;
        bool on;
    } cases[] = {
        {"DISKWRDN.LOG 0", "DISKWRDN.LOG", false},
        {"MYLOG.TXT 1", "MYLOG.TXT", true},
        {"  MYLOG.TXT   1  ", "MYLOG.TXT", true},
        {"MYLOG.TXT", "MYLOG.TXT", false},
        {"MYLOG.TXT 7", "MYLOG.TXT", true},
        {"MYLOG.TXT -1", "MYLOG.TXT", true},
        {"MYLOG.TXT 00", "MYLOG.TXT", false},
        {"my deletions.log 1", "my deletions.log", true},
        {"/var/tmp/del.log 1", "/var/tmp/del.log", true},
        {"MYLOG.TXT junk", "MYLOG.TXT", false},
        {"MYLOG.TXT 1 junk", "MYLOG.TXT", true},
        {"MYLOG.TXT 1x", "MYLOG.TXT", true},
        {"ab", "DISKWRDN.LOG", false},
        {"", "DISKWRDN.LOG", false},
        {"  a  ", "DISKWRDN.LOG", false},
        {"  1", "DISKWRDN.LOG", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const DeletionLog::Setting setting = DeletionLog::parseSetting(c.value);
        EXPECT_EQ(setting.name, c.name);
        EXPECT_EQ(setting.on, c.on);
    }
}

TEST_F(DeletionLogTest, SettingRoundTrip) {
    writeFile(tree.path("MYLOG.TXT"), "kept\r\n");
    // restore returns true here, where the setting turns logging on, and the later calls below
    // return false.
    EXPECT_TRUE(log.restore("MYLOG.TXT 1"));
    EXPECT_EQ(log.settingText(), "MYLOG.TXT 1");
    log.recordDeleted("/z");
    log.close();
    // close turns logging off, and the setting text follows that change.
    EXPECT_EQ(log.settingText(), "MYLOG.TXT 0");
    // Start-up appends where logging stopped.
    EXPECT_EQ(readFile(tree.path("MYLOG.TXT")), "kept\r\n\r\nFiles deleted on 03/14/26\r\n/z\r\n");

    // A name with a blank survives the round trip because the state is read from the end of the
    // value.
    EXPECT_FALSE(log.restore("with blank.log 0"));
    EXPECT_EQ(log.name(), "with blank.log");
    const DeletionLog::Setting back = DeletionLog::parseSetting(log.settingText());
    EXPECT_EQ(back.name, "with blank.log");
    EXPECT_FALSE(back.on);

    // A long name that the cut leaves ending in a blank reads back as itself
    // after the settings file trims the value.
    const std::string typed = std::string(254, 'x') + " y";
    // Typed, this is 256 bytes; the cut at 255 would end it in a blank, so the stored name must
    // come out without that blank and stay fixed under both normalisation and parsing.
    log.setup(tree.root(), typed, std::nullopt);
    ASSERT_FALSE(log.name().empty());
    EXPECT_NE(log.name().back(), ' ');
    EXPECT_EQ(DeletionLog::parseSetting(log.settingText()).name, log.name());
    EXPECT_EQ(DeletionLog::normaliseLogName(log.name()), log.name());

    // Too short to parse: the default name, off.
    EXPECT_FALSE(log.restore("x"));
    // A rejected value resets both the name and the state, not just the state.
    EXPECT_EQ(log.settingText(), "DISKWRDN.LOG 0");
}

}  // namespace
}  // namespace dw
