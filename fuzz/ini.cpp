// The settings file comes from the user's disk, edited by hand or by other
// programs: any bytes must read without a crash or a hang, and a write must
// change nothing but the one key it writes.
//
// Each input is the whole file. Every key of every section is read; then one
// key, chosen by the input's size among the file's own sections and keys (or
// a new one), is set to a value cut from the input, and the result must read
// back that value while every other line stays as it was.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"
#include "platform/Utf8.h"
#include "text/AsciiCase.h"

namespace {

using dw::IniFile;

constexpr std::size_t ValueLimit = 999;
constexpr std::size_t VersionLimit = 9;
constexpr std::string_view Fallback = "\x01<fallback>";

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "ini fuzz check failed: %s\n", what);
    std::abort();
}

// One file in memory (memfd), rewritten for every input and opened by the
// reader through its /proc path: the reader under test is the real one, from
// open to parse, without a disk that truncating and rewriting would wait for.
int scratchFile() {
    static const int fd = ::memfd_create("diskwrdn.ini", MFD_CLOEXEC);
    require(fd >= 0, "memfd_create");
    return fd;
}

const std::string& scratchPath() {
    static const std::string path = "/proc/self/fd/" + std::to_string(scratchFile());
    return path;
}

void store(std::string_view bytes) {
    require(::ftruncate(scratchFile(), 0) == 0, "truncate scratch file");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(scratchFile(), bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(done));
        require(n > 0, "write scratch file");
        done += static_cast<std::size_t>(n);
    }
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

std::size_t lineFeeds(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

void checkCut(std::string_view text, std::size_t maxBytes) {
    const std::string_view cut = dw::utf8Prefix(text, maxBytes);
    require(text.substr(0, cut.size()) == cut, "a cut is a start of the text");
    require(cut.size() <= maxBytes, "a cut respects the limit");
    // Only a UTF-8 sequence (at most four bytes) may end a cut early.
    require(cut.size() == std::min(text.size(), maxBytes) || maxBytes - cut.size() <= 3,
            "a cut stops at most three bytes early");
}

// Reads every key; each value is trimmed, on one line, within the limit, and
// the short read is the cut of the long one.
void readEverything(const IniFile& file) {
    for (const std::string& section : file.sections()) {
        require(file.get(section, "\n", Fallback, ValueLimit) == Fallback,
                "a key that cannot exist gives the default");
        for (const std::string& key : file.keys(section)) {
            const std::string value = file.get(section, key, Fallback, ValueLimit);
            require(value.size() <= ValueLimit, "value within the limit");
            require(value.find('\n') == std::string::npos, "value on one line");
            const std::string whole = file.get(section, key, Fallback, IniFile::MaxFileBytes);
            require(trimmed(whole) == whole, "value trimmed");
            require(dw::utf8Prefix(whole, ValueLimit) == value, "long read is a cut");
            const std::string version = file.get(section, key, Fallback, VersionLimit);
            require(dw::utf8Prefix(whole, VersionLimit) == version, "short read is a cut");
            checkCut(whole, VersionLimit);
        }
    }
}

struct Pair {
    std::string section, key, value;
};

// Every key the file answers for, with its value.
std::vector<Pair> everyValue(const IniFile& file) {
    std::vector<Pair> pairs;
    for (const std::string& section : file.sections()) {
        for (const std::string& key : file.keys(section)) {
            pairs.push_back(
                {section, key, file.get(section, key, Fallback, IniFile::MaxFileBytes)});
        }
    }
    return pairs;
}

template <typename T>
const T& pick(const std::vector<T>& options, std::size_t choice, const T& otherwise) {
    return choice % (options.size() + 1) < options.size() ? options[choice % (options.size() + 1)]
                                                          : otherwise;
}

void writeOneKey(const IniFile& before, std::string_view input) {
    IniFile file = before;
    const std::vector<std::string> sections = file.sections();
    const std::string section = pick(sections, input.size(), std::string("Diskwarden"));
    const std::vector<std::string> keys = file.keys(section);
    const std::string key = pick(keys, input.size() / 7, std::string("Options"));
    std::string value(input.substr(input.size() / 3, 64));

    if (value.find_first_of("\r\n") != std::string::npos) {
        require(file.set(section, key, value) == EINVAL, "a line break in a value is refused");
        require(file.content() == before.content() && !file.modified(),
                "a refused value changes nothing");
        std::replace(value.begin(), value.end(), '\r', '_');
        std::replace(value.begin(), value.end(), '\n', '_');
    }
    const int error = file.set(section, key, value);
    if (error != 0) {
        // Only names that could not be written back as they read: an empty
        // section name ("[]"), or a CR inside a name.
        const bool unwritable = section.empty() || section.find('\r') != std::string::npos ||
                                key.find('\r') != std::string::npos;
        require(error == EINVAL && unwritable, "set refuses only what cannot be written");
        require(file.content() == before.content(), "a refused set changes nothing");
        return;
    }

    // The change is one splice: what it removes holds no line end (no other
    // line is lost or joined), and what it adds is at most a line end for a
    // last line that had none, a section line and the key's line.
    const std::string& old = before.content();
    const std::string& now = file.content();
    std::size_t prefix = 0;
    while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
           old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::string_view removed =
        std::string_view(old).substr(prefix, old.size() - prefix - suffix);
    const std::string_view added =
        std::string_view(now).substr(prefix, now.size() - prefix - suffix);
    require(lineFeeds(removed) == 0, "no line removed");
    require(lineFeeds(added) <= 3, "at most three line ends added");

    // The file as read again from the disk.
    store(now);
    const IniFile again(scratchPath());
    require(again.loadError() == 0, "a written file reads again");
    require(again.content() == now, "read back byte for byte");
    require(again.get(section, key, Fallback, IniFile::MaxFileBytes) == trimmed(value),
            "the key reads back its value, trimmed");
    for (const Pair& pair : everyValue(before)) {
        if (dw::equalsIgnoringAsciiCase(pair.section, section) &&
            dw::equalsIgnoringAsciiCase(pair.key, key)) {
            continue;
        }
        require(again.get(pair.section, pair.key, Fallback, IniFile::MaxFileBytes) == pair.value,
                "every other key keeps its value");
    }
    std::vector<std::string> sectionsAfter = sections;
    if (std::none_of(sections.begin(), sections.end(), [&](const std::string& name) {
            return dw::equalsIgnoringAsciiCase(name, section);
        })) {
        sectionsAfter.push_back(section);
    }
    require(again.sections() == sectionsAfter, "sections kept, a new one last");

    // Setting the same value again changes nothing.
    IniFile same = again;
    require(same.set(section, key, value) == 0 && !same.modified() && same.content() == now,
            "setting a key to its value is no change");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    store(input);
    const IniFile file(scratchPath());
    if (size > IniFile::MaxFileBytes) {
        require(file.loadError() == EFBIG, "a file past the limit is refused");
        return 0;
    }
    require(file.loadError() == 0, "any bytes read as a file");
    require(file.content() == input, "the bytes read are the file's");
    readEverything(file);
    writeOneKey(file, input);
    return 0;
}
