/*
 * Tests IniFile, which reads and writes a settings file by the private profile rules. Lookups
 * match section and key names ignoring ASCII case, trim blanks, let the first duplicate win and
 * cut values at a byte limit. Changes made with set() only touch the in-memory content until
 * save() replaces the file; save() skips the write when nothing changed and leaves every other
 * byte as it was. The static readValue and writeValue do one read, or one change and save, in a
 * single call. Failure cases check that the old file stays whole and that no temporary file is
 * left beside it.
 */
#include "platform/IniFile.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/TempTree.h"
#include "support/Unprivileged.h"

namespace dw {
namespace {

using test::exists;
using test::readFile;
using test::writeFile;

using namespace std::string_literals;

// The byte limit used by most reads here: the last read case shows a 1500-byte value coming back
// as its first 999 bytes.
constexpr std::size_t ValueLimit = 999;

// The names in a directory, "." and ".." left out: a failed or finished save
// must leave no temporary file behind.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    // A directory that cannot be opened lists as empty, so the comparison fails instead of the
    // helper.
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// lstat reports a symbolic link as itself rather than its target, which the S_ISLNK checks rely
// on. On failure the expectation is recorded and a zeroed struct is returned.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Each test gets its own temporary tree, and settings() names a file inside it that need not exist
// yet.
class IniFileTest : public testing::Test {
protected:
    std::string settings() const { return tree.path("diskwrdn.ini"); }

    test::TempTree tree;
};

// "<default>" is passed as the default in every case, so a missing key reads differently from a
// key whose value is empty.
TEST_F(IniFileTest, ReadsWithPrivateProfileRules) {
    const struct {
        const char* what;
        std::string content;
        const char* section;
        const char* key;
        std::size_t maxBytes;
        std::string expected;
    } cases[] = {
        {"plain", "[Diskwarden]\nOptions=65535\n", "Diskwarden", "Options", 999, "65535"},
        {"missing key", "[Diskwarden]\nMode=515, 1\n", "Diskwarden", "Options", 999, "<default>"},
        {"missing section", "[Other]\nOptions=1\n", "Diskwarden", "Options", 999, "<default>"},
        {"empty file", "", "Diskwarden", "Options", 999, "<default>"},
        {"empty value is a value", "[Diskwarden]\nOptions=\n", "Diskwarden", "Options", 999, ""},
        {"single blank reads empty", "[Diskwarden]\nDataPath= \n", "Diskwarden", "DataPath", 999,
         ""},
        {"blanks and tabs trimmed", "[Diskwarden]\nScanPath= \t/home/a b \t \n", "Diskwarden",
         "ScanPath", 999, "/home/a b"},
        {"blanks around names and =", "  [ Diskwarden\t]  \n \t Options \t= 7\n", "Diskwarden",
         "Options", 999, "7"},
        {"names ignore ASCII case", "[DISKWARDEN]\noPTIONS=3\n", "Diskwarden", "Options", 999, "3"},
        {"non-ASCII names compare exactly", "[Ä]\nÖ=1\n", "ä", "Ö", 999, "<default>"},
        {"CR LF lines", "[Diskwarden]\r\nOptions=12 \r\nMode=515, 1\r\n", "Diskwarden", "Options",
         999, "12"},
        {"no final line end", "[Diskwarden]\nOptions=4", "Diskwarden", "Options", 999, "4"},
        {"CR ending the file", "[Diskwarden]\r\nOptions=5\r", "Diskwarden", "Options", 999, "5"},
        {"duplicate section: first wins", "[Diskwarden]\nA=1\n[diskwarden]\nOptions=9\n",
         "Diskwarden", "Options", 999, "<default>"},
        {"duplicate key: first wins", "[Diskwarden]\nOptions=1\noptions=2\n", "Diskwarden",
         "Options", 999, "1"},
        {"[ without ] starts no section", "[Diskwarden]\n[Other\nOptions=6\n", "Diskwarden",
         "Options", 999, "6"},
        {"key without = means nothing", "[Diskwarden]\nOptions\nOptions=8\n", "Diskwarden",
         "Options", 999, "8"},
        {"line without a name", "[Diskwarden]\n=5\n = 6\nOptions=2\n", "Diskwarden", "Options", 999,
         "2"},
        {"comment", "[Diskwarden]\n;Options=1\n  ; Options=2\nOptions=3\n", "Diskwarden", "Options",
         999, "3"},
        {"keys before any section", "Options=1\n[Diskwarden]\n", "Diskwarden", "Options", 999,
         "<default>"},
        {"text after ]", "[Diskwarden] ; ours\nOptions=10\n", "Diskwarden", "Options", 999, "10"},
        {"byte order mark", "\xEF\xBB\xBF[Diskwarden]\r\nOptions=11\r\n", "Diskwarden", "Options",
         999, "11"},
        {"quotes and ; are part of the value", "[Diskwarden]\nFileViewer=\"a b\" ; c\n",
         "Diskwarden", "FileViewer", 999, "\"a b\" ; c"},
        {"NUL bytes", "[Diskwarden]\nA\0=x\nOptions=1\0 2\n"s, "Diskwarden", "Options", 999,
         "1\0 2"s},
        {"invalid UTF-8 read as it is", "[Diskwarden]\nScanPath=/tmp/\xFF\xC3(\n", "Diskwarden",
         "ScanPath", 999, "/tmp/\xFF\xC3("},
        {"cut at the limit", "[Diskwarden]\nVersion=3.00.0001-beta\n", "Diskwarden", "Version", 9,
         "3.00.0001"},
        {"cut keeps whole characters", "[Diskwarden]\nFont=-15 400 0 0 34 Ærø\n", "Diskwarden",
         "Font", 19, "-15 400 0 0 34 Ær"},
        {"default cut too", "[Diskwarden]\n", "Diskwarden", "Version", 3, "<de"},
        {"limit 0", "[Diskwarden]\nOptions=1\n", "Diskwarden", "Options", 0, ""},
        {"999 of a long value", "[Diskwarden]\nScanPath=" + std::string(1500, 'p') + "\n",
         "Diskwarden", "ScanPath", ValueLimit, std::string(999, 'p')},
    };
    // A fresh IniFile is built for each case, so nothing read for one case carries into the next.
    for (const auto& c : cases) {
        writeFile(settings(), c.content);
        const IniFile file(settings());
        // Even an empty file loads without error.
        EXPECT_EQ(file.loadError(), 0) << c.what;
        // maxBytes cuts defaults too, and the cut never splits a UTF-8 character: for Font with
        // limit 19, "-15 400 0 0 34 " is 15 bytes, Æ brings it to 17 and r to 18, and ø would need
        // bytes 19 and 20, so it is dropped.
        EXPECT_EQ(file.get(c.section, c.key, "<default>", c.maxBytes), c.expected) << c.what;
    }
}

TEST_F(IniFileTest, AMissingFileReadsDefaultsAndIsCreatedByAWrite) {
    // Loading a missing file is not an error, and every read returns its default.
    const IniFile missing(settings());
    EXPECT_EQ(missing.loadError(), 0);
    EXPECT_EQ(missing.get("Diskwarden", "Log", "DISKWRDN.LOG 0", ValueLimit), "DISKWRDN.LOG 0");
    EXPECT_FALSE(exists(settings()));  // reading creates nothing

    // With no line end in the file to copy, the new section header and key line end in "\n".
    EXPECT_EQ(IniFile::writeValue(settings(), "Diskwarden", "DataPath", " "), 0);
    EXPECT_EQ(readFile(settings()), "[Diskwarden]\nDataPath= \n");
    // A value of one blank is written as given but reads back empty after trimming.
    EXPECT_EQ(IniFile::readValue(settings(), "Diskwarden", "DataPath", "x", ValueLimit), "");

    // umask can only be read by setting it, so it is set to 0 and put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A newly created file gets 0666 minus the umask, e.g. 0644 under a umask of 022.
    EXPECT_EQ(statOf(settings()).st_mode & 07777, 0666u & ~mask);
    // The only name left in the directory is the settings file, so no temporary file remains.
    EXPECT_EQ(namesIn(tree.root()), std::vector<std::string>{"diskwrdn.ini"});
}

// A hand-edited file with another program's section, comments, blank lines
// and CR LF line ends: only the lines written change, and only in their value.
TEST_F(IniFileTest, AWriteKeepsEverythingElseByteForByte) {
    writeFile(settings(),
              "; Settings of Diskwarden\r\n"
              "\r\n"
              "[Other]\r\n"
              "Options=1\r\n"
              "; note\r\n"
              "\r\n"
              "[Diskwarden]\r\n"
              "ScanPath = /home/old \r\n"
              "  ; a comment in the section\r\n"
              "Options=65535\r\n"
              "\r\n"
              "[Third]\r\n"
              "x=y\r\n");
    IniFile file(settings());
    // The existing line "ScanPath = /home/old " matches despite the different case; its spelling
    // and the blanks around = stay, and only the value and its trailing blank change.
    EXPECT_EQ(file.set("DISKWARDEN", "scanpath", "/home/new"), 0);
    // A new key goes after the last key of its section (Options), ahead of the blank line that
    // follows it.
    EXPECT_EQ(file.set("Diskwarden", "Version", "3.00"), 0);
    // A section not in the file is appended at the end, with the CR LF line end taken from the
    // file.
    EXPECT_EQ(file.set("Fonts", "Font", "-15 400 0 0 34 Arial"), 0);
    EXPECT_EQ(file.save(), 0);
    EXPECT_EQ(readFile(settings()),
              "; Settings of Diskwarden\r\n"
              "\r\n"
              "[Other]\r\n"
              "Options=1\r\n"
              "; note\r\n"
              "\r\n"
              "[Diskwarden]\r\n"
              "ScanPath = /home/new\r\n"
              "  ; a comment in the section\r\n"
              "Options=65535\r\n"
              "Version=3.00\r\n"
              "\r\n"
              "[Third]\r\n"
              "x=y\r\n"
              "[Fonts]\r\n"
              "Font=-15 400 0 0 34 Arial\r\n");
    // A new object reads the saved file back, checking that the result parses as written.
    const IniFile again(settings());
    EXPECT_EQ(again.get("Other", "Options", "", ValueLimit), "1");
    EXPECT_EQ(again.get("Diskwarden", "ScanPath", "", ValueLimit), "/home/new");
    // Sections come back in file order, with the spelling used in the file.
    EXPECT_EQ(again.sections(),
              (std::vector<std::string>{"Other", "Diskwarden", "Third", "Fonts"}));
    // keys() finds the section ignoring case and lists the keys in file order, the appended
    // Version last.
    EXPECT_EQ(again.keys("diskwarden"),
              (std::vector<std::string>{"ScanPath", "Options", "Version"}));
}

TEST_F(IniFileTest, WritesCreateOrReplaceInPlace) {
    const struct {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        {"new file", "", "Diskwarden", "DataPath", " ", "[Diskwarden]\nDataPath= \n"},
        {"replace ignoring case, spelling kept", "[diskwarden]\nOPTIONS = 1 \n", "Diskwarden",
         "Options", "2", "[diskwarden]\nOPTIONS = 2\n"},
        {"new key after the last key", "[D]\nA=1\n\n; about E\n[E]\n", "D", "B", "2",
         "[D]\nA=1\nB=2\n\n; about E\n[E]\n"},
        {"new key in a section without keys", "[D]\n; c\n[E]\n", "D", "A", "1",
         "[D]\nA=1\n; c\n[E]\n"},
        {"new key after a last line without line end", "[Diskwarden]\nA=1", "Diskwarden", "B", "2",
         "[Diskwarden]\nA=1\nB=2\n"},
        {"new section after a last line without line end", "[Diskwarden]\r\nA=1", "X", "k", "v",
         "[Diskwarden]\r\nA=1\r\n[X]\r\nk=v\r\n"},
        {"after a CR ending the file", "[Diskwarden]\r\nA=1\r", "Diskwarden", "B", "2",
         "[Diskwarden]\r\nA=1\r\nB=2\r\n"},
        {"the first line end sets the form", "[D]\r\nA=1\nC=3\n", "D", "B", "2",
         "[D]\r\nA=1\nC=3\nB=2\r\n"},
        {"duplicate section: the first is written", "[D]\nA=1\n[E]\n[d]\nA=2\nB=3\n", "D", "B", "4",
         "[D]\nA=1\nB=4\n[E]\n[d]\nA=2\nB=3\n"},
        {"duplicate key: the first is written", "[D]\nA=1\nA=2\n", "D", "A", "3",
         "[D]\nA=3\nA=2\n"},
        {"keys before any section untouched", "A=1\n[D]\n", "D", "A", "2", "A=1\n[D]\nA=2\n"},
        {"[ line without ] kept", "[D]\n[broken\nA=1\n", "D", "A", "2", "[D]\n[broken\nA=2\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[D]\r\nA=1\r\n", "D", "A", "2",
         "\xEF\xBB\xBF[D]\r\nA=2\r\n"},
        {"file of only a byte order mark", "\xEF\xBB\xBF", "D", "A", "1", "\xEF\xBB\xBF[D]\nA=1\n"},
        {"file without line end or section", "junk", "D", "A", "1", "junk\n[D]\nA=1\n"},
        {"value with blanks kept as given", "[D]\nA=1\n", "D", "A", " x y ", "[D]\nA= x y \n"},
        {"blanks after = kept", "[D]\nA =\t1 \n", "D", "A", "2", "[D]\nA =\t2\n"},
        {"unless the value brings its own", "[D]\nA =\t1 \n", "D", "A", " 2", "[D]\nA = 2\n"},
    };
    for (const auto& c : cases) {
        // An empty "before" means the file must not exist; unlink simply fails when it is already
        // absent.
        if (c.before.empty()) {
            ::unlink(settings().c_str());
        } else {
            writeFile(settings(), c.before);
        }
        IniFile file(settings());
        ASSERT_EQ(file.set(c.section, c.key, c.value), 0) << c.what;
        // content() shows the bytes save() is about to write, before anything reaches the disk.
        EXPECT_EQ(file.content(), c.after) << c.what;
        ASSERT_EQ(file.save(), 0) << c.what;
        EXPECT_EQ(readFile(settings()), c.after) << c.what;
        // Reading back trims spaces from both ends, e.g. " x y " becomes "x y". For " " the first
        // erase clears the string, then find_last_not_of returns npos, npos + 1 wraps to 0, and
        // erase(0) leaves it empty.
        std::string trimmed = c.value;
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        trimmed.erase(trimmed.find_last_not_of(' ') + 1);
        EXPECT_EQ(IniFile::readValue(settings(), c.section, c.key, "<default>", ValueLimit),
                  trimmed)
            << c.what;
    }
}

// The close writes many keys: the file is replaced once for all of them, and
// not at all when nothing changed.
TEST_F(IniFileTest, SeveralKeysOneReplacement) {
    const std::string before = "[Diskwarden]\nDataPath= \nMode=515, 1\nOptions=65535\n";
    writeFile(settings(), before);
    // A save that replaces the file gives it a new inode, so an unchanged inode shows that no
    // write happened.
    const ino_t original = statOf(settings()).st_ino;

    IniFile unchanged(settings());
    // Setting the value a key already holds does not count as a change.
    EXPECT_EQ(unchanged.set("Diskwarden", "Options", "65535"), 0);
    EXPECT_EQ(unchanged.set("Diskwarden", "DataPath", " "), 0);  // a blank again: no new blank
    EXPECT_FALSE(unchanged.modified());
    EXPECT_EQ(unchanged.content(), before);
    // With nothing modified, save() succeeds without touching the file.
    EXPECT_EQ(unchanged.save(), 0);
    EXPECT_EQ(statOf(settings()).st_ino, original);

    IniFile file(settings());
    EXPECT_EQ(file.set("Diskwarden", "ScanPath", "/srv"), 0);
    EXPECT_EQ(file.set("Diskwarden", "Version", "3.00"), 0);
    // Mode is replaced in place, while ScanPath and Version are appended after the last key in the
    // order they were set.
    EXPECT_EQ(file.set("Diskwarden", "Mode", "503, 0"), 0);
    EXPECT_EQ(file.get("Diskwarden", "Mode", "", ValueLimit), "503, 0");  // reads what was set
    EXPECT_EQ(readFile(settings()), before);                              // not yet
    EXPECT_TRUE(file.modified());
    EXPECT_EQ(file.save(), 0);
    // A successful save clears modified().
    EXPECT_FALSE(file.modified());
    EXPECT_EQ(readFile(settings()),
              "[Diskwarden]\nDataPath= \nMode=503, 0\nOptions=65535\nScanPath=/srv\n"
              "Version=3.00\n");
    const ino_t replaced = statOf(settings()).st_ino;
    EXPECT_NE(replaced, original);
    EXPECT_EQ(file.save(), 0);  // nothing new: not written again
    EXPECT_EQ(statOf(settings()).st_ino, replaced);
    EXPECT_EQ(namesIn(tree.root()), std::vector<std::string>{"diskwrdn.ini"});
}

// Each case names a section or key that a later read would parse differently: an empty name,
// blanks at either end, a ] in the section name, a line break, = in the key, a key starting with ;
// or [, or a CR. It also covers a value that would add lines. All must be refused with EINVAL and
// no change.
TEST_F(IniFileTest, RefusesWhatWouldNotReadBack) {
    const char* const before = "[D]\nA=1\n";
    writeFile(settings(), before);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"", "A", "1"},      {" D", "A", "1"}, {"D\t", "A", "1"}, {"D]", "A", "1"},
        {"D\n[E", "A", "1"}, {"D", "", "1"},   {"D", " A", "1"},  {"D", "A=B", "1"},
        {"D", ";A", "1"},    {"D", "[A", "1"}, {"D", "A\r", "1"}, {"D", "A", "1\n[E]\nB=2"},
        {"D", "A", "1\r"},
    };
    IniFile file(settings());
    for (const auto& c : cases) {
        EXPECT_EQ(file.set(c.section, c.key, c.value), EINVAL)
            << testing::PrintToString(std::string(c.section)) << " "
            << testing::PrintToString(std::string(c.key)) << " "
            << testing::PrintToString(std::string(c.value));
    }
    EXPECT_FALSE(file.modified());
    EXPECT_EQ(file.content(), before);
    // The value alone is MaxFileBytes long, so together with the existing content the file would
    // pass the limit; the set is refused with EFBIG and the content stays as it was.
    EXPECT_EQ(file.set("D", "A", std::string(IniFile::MaxFileBytes, 'v')), EFBIG);
    EXPECT_EQ(file.content(), before);
}

TEST_F(IniFileTest, KeepsPermissionBits) {
    writeFile(settings(), "[Diskwarden]\nOptions=1\n");
    // The replacement keeps the old file's mode 0640 rather than taking one from the umask.
    tree.chmod("diskwrdn.ini", 0640);
    EXPECT_EQ(IniFile::writeValue(settings(), "Diskwarden", "Options", "2"), 0);
    EXPECT_EQ(statOf(settings()).st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(settings()), "[Diskwarden]\nOptions=2\n");
}

// A link (settings kept elsewhere, in a dotfiles folder) stays a link; its
// target gets the new content, and the temporary file lives beside the
// target, so the rename never crosses file systems.
TEST_F(IniFileTest, WritesThroughASymbolicLink) {
    tree.dir("dotfiles");
    writeFile(tree.path("dotfiles/diskwrdn.ini"), "[Diskwarden]\nOptions=1\n");
    tree.chmod("dotfiles/diskwrdn.ini", 0600);
    tree.dir("config");
    // The link target is relative and resolves from the config directory.
    tree.symlink("config/diskwrdn.ini", "../dotfiles/diskwrdn.ini");
    const std::string link = tree.path("config/diskwrdn.ini");

    EXPECT_EQ(IniFile::readValue(link, "Diskwarden", "Options", "", ValueLimit), "1");
    EXPECT_EQ(IniFile::writeValue(link, "Diskwarden", "Options", "2"), 0);
    // statOf uses lstat, so this checks that the link itself was not replaced by a plain file.
    EXPECT_TRUE(S_ISLNK(statOf(link).st_mode));
    EXPECT_EQ(readFile(tree.path("dotfiles/diskwrdn.ini")), "[Diskwarden]\nOptions=2\n");
    EXPECT_EQ(statOf(tree.path("dotfiles/diskwrdn.ini")).st_mode & 07777, 0600u);
    // Neither the target's directory nor the link's directory keeps a temporary file.
    EXPECT_EQ(namesIn(tree.path("dotfiles")), std::vector<std::string>{"diskwrdn.ini"});
    EXPECT_EQ(namesIn(tree.path("config")), std::vector<std::string>{"diskwrdn.ini"});

    // A link to nothing: no file is made where it points.
    tree.symlink("dangling.ini", "nowhere/diskwrdn.ini");
    // Here the target's directory exists, so ENOENT comes from the missing target and not from a
    // missing directory.
    tree.symlink("pointing.ini", "made-by-link.ini");
    EXPECT_EQ(IniFile::writeValue(tree.path("dangling.ini"), "D", "A", "1"), ENOENT);
    EXPECT_EQ(IniFile::writeValue(tree.path("pointing.ini"), "D", "A", "1"), ENOENT);
    // The write through the link creates nothing at the place it points to.
    EXPECT_FALSE(exists(tree.path("made-by-link.ini")));
    EXPECT_TRUE(S_ISLNK(statOf(tree.path("pointing.ini")).st_mode));
}

// A directory standing where the file should be gives EISDIR on load. Reads fall back to their
// defaults, and set() still succeeds in memory, but every save fails and leaves the directory and
// its contents alone.
TEST_F(IniFileTest, ADirectoryInPlaceOfTheFile) {
    tree.dir("diskwrdn.ini/inside");
    IniFile file(settings());
    EXPECT_EQ(file.loadError(), EISDIR);
    EXPECT_EQ(file.get("Diskwarden", "Options", "65535", ValueLimit), "65535");
    EXPECT_EQ(file.set("Diskwarden", "Options", "1"), 0);
    EXPECT_EQ(file.save(), EISDIR);
    EXPECT_EQ(IniFile::writeValue(settings(), "Diskwarden", "Options", "1"), EISDIR);
    EXPECT_TRUE(exists(tree.path("diskwrdn.ini/inside")));
    EXPECT_EQ(namesIn(tree.root()), std::vector<std::string>{"diskwrdn.ini"});
}

TEST_F(IniFileTest, OtherFilesThatAreNotSettings) {
    // A FIFO would block a plain open until a writer came.
    tree.fifo("fifo.ini");
    IniFile fifo(tree.path("fifo.ini"));
    // The FIFO is refused with EINVAL, and reads return their defaults.
    EXPECT_EQ(fifo.loadError(), EINVAL);
    EXPECT_EQ(fifo.get("D", "A", "d", ValueLimit), "d");

    // Too large to be settings: neither read in part nor overwritten.
    const std::string huge = "[D]\nA=1\n" + std::string(IniFile::MaxFileBytes, ';') + "\n";
    writeFile(settings(), huge);
    IniFile big(settings());
    // An oversized file is not read at all, so even A=1 at its start is not found.
    EXPECT_EQ(big.loadError(), EFBIG);
    EXPECT_EQ(big.get("D", "A", "d", ValueLimit), "d");
    // writeValue does not overwrite a file it refused to read, and the bytes on disk stay the
    // same.
    EXPECT_EQ(IniFile::writeValue(settings(), "D", "A", "2"), EFBIG);
    EXPECT_EQ(readFile(settings()), huge);

    // Exactly at the limit is still read.
    std::string atLimit = "[D]\nA=1\n";
    // atLimit is exactly MaxFileBytes bytes: the 8 bytes of settings followed by MaxFileBytes - 8
    // semicolons forming a comment line with no line end.
    atLimit += std::string(IniFile::MaxFileBytes - atLimit.size(), ';');
    writeFile(settings(), atLimit);
    EXPECT_EQ(IniFile::readValue(settings(), "D", "A", "d", ValueLimit), "1");
}

// The directory may not be written: the save fails with the reason, and the
// old file is exactly as it was. A file that may not be read is never
// overwritten blindly either.
TEST_F(IniFileTest, AReadOnlyDirectoryKeepsTheOldFile) {
    // The checks run through test::Unprivileged::run. Each result code from 100 to 107 names the
    // first check that failed, and 0 means all passed.
    test::Unprivileged::openUp(tree.root());
    tree.dir("locked");
    const std::string path = tree.path("locked/diskwrdn.ini");
    writeFile(path, "[Diskwarden]\r\nOptions=1\r\n");
    test::Unprivileged::giveAway(path);
    // In a directory with mode 0555 no entry can be created or renamed, so the save must report
    // EACCES.
    tree.chmod("locked", 0555);
    writeFile(tree.path("secret.ini"), "[Diskwarden]\nOptions=1\n");
    // Mode 0200 lets the owner write secret.ini but not read it, so loading fails with EACCES and
    // the later save must refuse as well.
    tree.chmod("secret.ini", 0200);
    test::Unprivileged::giveAway(tree.path("secret.ini"));
    test::Unprivileged::giveAway(tree.root());
    const std::string secret = tree.path("secret.ini");

    const int outcome = test::Unprivileged::run([&] {
        IniFile file(path);
        if (file.loadError() != 0) return 100;
        if (file.set("Diskwarden", "Options", "2") != 0) return 101;
        if (file.save() != EACCES) return 102;
        if (!file.modified()) return 103;  // still to be written
        // writeValue meets the same refusal as save().
        if (IniFile::writeValue(path, "Diskwarden", "Version", "3.00") != EACCES) return 104;

        IniFile unreadable(secret);
        if (unreadable.loadError() != EACCES) return 105;
        if (unreadable.set("Diskwarden", "Options", "2") != 0) return 106;
        if (unreadable.save() != EACCES) return 107;
        return 0;
    });
    EXPECT_EQ(outcome, 0);
    // After the run, the locked file still has its old bytes, CR LF included, and no temporary
    // file was left beside it.
    EXPECT_EQ(readFile(path), "[Diskwarden]\r\nOptions=1\r\n");
    EXPECT_EQ(namesIn(tree.path("locked")), std::vector<std::string>{"diskwrdn.ini"});
    // Read permission is given back so the test can check that secret.ini was not overwritten.
    tree.chmod("secret.ini", 0600);
    EXPECT_EQ(readFile(secret), "[Diskwarden]\nOptions=1\n");
}

// A file-size limit stands for a disk that fills up while the new file is
// written: the save reports it and the old file stays whole.
TEST_F(IniFileTest, AFullDiskKeepsTheOldFile) {
    const std::string old = "[Diskwarden]\nOptions=1\n";
    writeFile(settings(), old);
    test::Unprivileged::giveAway(settings());
    test::Unprivileged::giveAway(tree.root());
    const std::string path = settings();
    const std::string directory = tree.root();
    const int outcome = test::Unprivileged::run([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        // New content is 23 old bytes + 9 for "ScanPath=" + 100 + 1 line end = 133 bytes, past the
        // 64-byte soft limit. The hard limit is kept so the soft one can be raised again.
        const rlimit small{64, limit.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 101;
        IniFile file(path);
        if (file.set("Diskwarden", "ScanPath", std::string(100, 'p')) != 0) return 102;
        if (file.save() != EFBIG) return 103;
        // The failed save left the old file intact, with no partial temporary file beside it.
        if (readFile(path) != old) return 106;
        if (namesIn(directory) != std::vector<std::string>{"diskwrdn.ini"}) return 107;
        // Space again: the same object writes what it holds.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 104;
        // modified() stayed set after the failure, so this save writes the pending change.
        if (file.save() != 0) return 105;
        return 0;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(readFile(settings()), old + "ScanPath=" + std::string(100, 'p') + "\n");
    EXPECT_EQ(namesIn(tree.root()), std::vector<std::string>{"diskwrdn.ini"});
}

}  // namespace
}  // namespace dw
