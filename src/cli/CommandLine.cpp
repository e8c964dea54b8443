/*
 * Turns the program's arguments into settings. parse walks them once and takes one positional
 * DIRECTORY, the flags, and the value options given as "--name=value" or "--name value", handing
 * each value to the parser for its option. Every parser either stores its setting or calls fail,
 * which sets the Error action and message and returns false, so parse stops at the first mistake.
 * A later occurrence of an option replaces the earlier one. optionWord packs the stored settings
 * into the list window's option word.
 */
#include "cli/CommandLine.h"

#include <array>
#include <utility>

namespace dw {

namespace {

// Pairs an item name as typed on the command line with the option bit it sets.
struct Named {
    std::string_view name;
    std::uint32_t bit;
};

constexpr std::array<Named, 7> ColumnNames{{
    {"filename", option::ColumnFilename},
    {"version", option::ColumnVersion},
    {"size", option::ColumnSize},
    {"date", option::ColumnDate},
    {"time", option::ColumnTime},
    {"attr", option::ColumnAttr},
    {"path", option::ColumnPath},
}};

constexpr std::array<Named, 3> CompareNames{{
    {"size", option::CompareSize},
    {"date", option::CompareDate},
    {"time", option::CompareTime},
}};

// The compare bits as one mask: optionWord clears it from the default word before setting what was
// asked.
constexpr std::uint32_t CompareBits =
    option::CompareSize | option::CompareDate | option::CompareTime;

// Only these names take a value. A name that is neither here nor among the flags is refused as
// unknown.
bool isValueOption(std::string_view name) {
    return name == "--mode" || name == "--patterns" || name == "--compare" || name == "--columns" ||
           name == "--case" || name == "--format";
}

bool isFlagOption(std::string_view name) {
    return name == "--descending" || name == "--12-hour";
}

// Splits "a,b,c" into its items; an empty item is kept so that the caller can
// refuse "size,,date".
template <typename Visit>
bool forEachItem(std::string_view list, Visit visit) {
    // Each item runs up to the next comma or to the end. For example, "size,,date" visits "size",
    // "" and "date", and "" visits one empty item, so an empty list is refused too.
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string_view item = list.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!visit(item)) return false;
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

// A linear search is enough for tables of at most seven names. The match is exact, so "Size" is
// not found.
template <std::size_t N>
const Named* lookUp(const std::array<Named, N>& table, std::string_view name) {
    for (const Named& entry : table) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace

// Example: a name holding a tab, "a\tb", becomes 'a\x09b'. Bytes of 0x80 and above pass through
// unchanged, so UTF-8 names stay readable.
std::string CommandLine::quoted(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

// Returns false so that a parser can end with "return fail(...)" and the caller stops at once.
bool CommandLine::fail(std::string message) {
    action_ = Action::Error;
    error_ = std::move(message);
    return false;
}

void CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // argv[0] is the program's name, so reading starts at argv[1].
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    parse(arguments);
}

void CommandLine::parse(const std::vector<std::string>& arguments) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" and the empty string do not look like options and are taken as DIRECTORY.
        // After "--", every argument is positional.
        const bool looksLikeOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!looksLikeOption) {
            // A second positional argument is an error rather than replacing the first.
            if (haveDirectory_) {
                fail("extra argument " + quoted(argument) + " (only one DIRECTORY is taken)");
                return;
            }
            directory_ = std::string(argument);
            haveDirectory_ = true;
            continue;
        }
        // This check comes after looksLikeOption, so a second "--" after the first is taken as a
        // directory.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Help and Version return at once, but only if no earlier argument failed. "--bogus
        // --help" ends in Error, while "--help --bogus" shows the help.
        if (argument == "--help" || argument == "-h") {
            action_ = Action::Help;
            return;
        }
        if (argument == "--version") {
            action_ = Action::Version;
            return;
        }
        // The name is everything before the first '='. For example, "--mode=name" gives name
        // "--mode" and value "name", while "--descending=yes" gives "--descending" and is refused
        // below because a flag takes no value.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        if (isFlagOption(name)) {
            if (equals != std::string_view::npos) {
                fail("option " + quoted(name) + " takes no value");
                return;
            }
            if (name == "--descending") descending_ = true;
            if (name == "--12-hour") twelveHour_ = true;
            continue;
        }
        if (!isValueOption(name)) {
            fail("unknown option " + quoted(name) + " (see --help)");
            return;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            fail("option " + quoted(name) + " needs a value");
            return;
        }
        // takeValue is reached only for names that isValueOption accepts, so its final branch
        // handles --format.
        if (!takeValue(name, value)) return;
    }
    // Reached only when no argument failed or asked for help or the version.
    if (!haveDirectory_) {
        fail("missing DIRECTORY (see --help)");
        return;
    }
    // An empty argument passes the loop as the directory (it is too short to look like an option),
    // so it is refused here.
    if (directory_.empty()) fail("DIRECTORY is empty");
}

bool CommandLine::takeValue(std::string_view option, std::string_view value) {
    if (option == "--mode") return parseMode(value);
    if (option == "--patterns") {
        // An empty patterns text is a valid request that matches nothing.
        patterns_ = std::string(value);
        return true;
    }
    if (option == "--compare") return parseCompare(value);
    if (option == "--columns") return parseColumns(value);
    if (option == "--case") return parseCase(value);
    return parseFormat(value);
}

bool CommandLine::parseMode(std::string_view value) {
    if (value == "name") {
        mode_ = mode::ByName;
    } else if (value == "duplicates") {
        mode_ = mode::Duplicates;
    } else if (value == "identical") {
        mode_ = mode::Identical;
    } else {
        return fail("bad value " + quoted(value) +
                    " for --mode (expected name, duplicates or identical)");
    }
    return true;
}

bool CommandLine::parseCompare(std::string_view value) {
    // "none" counts only on its own. "none,size" is refused because "none" is not in CompareNames.
    if (value == "none") {
        compareBits_ = 0;
        return true;
    }
    std::uint32_t bits = 0;
    // Repeated items are harmless, since they only OR the same bit again. The whole list replaces
    // any earlier --compare rather than adding to it.
    const bool ok = forEachItem(value, [&](std::string_view item) {
        const Named* found = lookUp(CompareNames, item);
        if (found == nullptr) return false;
        bits |= found->bit;
        return true;
    });
    if (!ok) {
        return fail("bad value " + quoted(value) +
                    " for --compare (expected none or a comma list of size, date, time)");
    }
    compareBits_ = bits;
    return true;
}

bool CommandLine::parseColumns(std::string_view value) {
    // Unlike --compare, there is no "none": at least one known column must be named.
    std::uint16_t bits = 0;
    const bool ok = forEachItem(value, [&](std::string_view item) {
        const Named* found = lookUp(ColumnNames, item);
        if (found == nullptr) return false;
        bits = static_cast<std::uint16_t>(bits | found->bit);
        return true;
    });
    if (!ok) {
        return fail("bad value " + quoted(value) +
                    " for --columns (expected a comma list of filename, version, size, date, "
                    "time, attr, path)");
    }
    columns_ = bits;
    return true;
}

bool CommandLine::parseCase(std::string_view value) {
    if (value == "lower") {
        lowercase_ = true;
    } else if (value == "upper") {
        lowercase_ = false;
    } else {
        return fail("bad value " + quoted(value) + " for --case (expected lower or upper)");
    }
    return true;
}

bool CommandLine::parseFormat(std::string_view value) {
    if (value == "text") {
        format_ = Format::Text;
    } else if (value == "json") {
        format_ = Format::Json;
    } else {
        return fail("bad value " + quoted(value) + " for --format (expected text or json)");
    }
    return true;
}

// Any mode value other than the two named ones, ByName included, is reported as "name".
std::string_view CommandLine::modeName() const {
    switch (mode_) {
        case mode::Duplicates:
            return "duplicates";
        case mode::Identical:
            return "identical";
        default:
            return "name";
    }
}

// The four groups of bits are cleared from the default word and then set from the parsed settings.
// Example with the defaults: every column bit, plus Hour24 because twelveHour_ is false, plus
// Lowercase, plus size, date and time. Other bits of the default word are kept.
std::uint32_t CommandLine::optionWord() const {
    std::uint32_t word = option::Default;
    word &= ~(option::AllColumns | option::Hour24 | option::Lowercase | CompareBits);
    word |= columns_;
    if (!twelveHour_) word |= option::Hour24;
    if (lowercase_) word |= option::Lowercase;
    word |= compareBits_;
    return word;
}

std::string CommandLine::versionText() {
    return std::string("diskwarden-list ") + DW_VERSION;
}

std::string CommandLine::helpText() {
    return R"(Usage: diskwarden-list [OPTION]... DIRECTORY
Scan DIRECTORY and everything below it for names that match the patterns and
print the list that Diskwarden would show: by name, the duplicate files (one
name in several directories) or the identical files (one name and, as chosen,
the same size, date and time). Symbolic links are listed, never followed.

Options (a value may also be given as --option=VALUE):
  --mode MODE        name (default), duplicates or identical
  --patterns TEXT    file patterns separated by ';', for example '*.bak;*.tmp'
                     (default '*.*', every name). '*' matches any run of
                     characters, '?' one character; ASCII case is ignored.
                     A pattern ending in '.' takes names without an extension
                     ('*.' takes README and .bashrc, not a.txt), and so does
                     the text '*' alone
  --compare LIST     what identical files must also share: a comma list of
                     size, date, time, or none (default size,date,time)
  --descending       list in descending order (default ascending)
  --columns LIST     columns to print, a comma list of filename, version, size,
                     date, time, attr, path (default all, always in that order)
  --case lower|upper print the texts in lower (default) or upper case
  --12-hour          times in 12-hour form with the locale's am/pm (default
                     24-hour)
  --format text|json text (default): the lines as the list shows them, with an
                     empty line between two groups; json: one document with
                     the exact names, paths, sizes, dates and times
  -h, --help         show this help and exit
  --version          show the version and exit
  --                 end of options (for a DIRECTORY that begins with '-')

Numbers, dates and times follow the locale (LC_ALL, LC_NUMERIC, LC_TIME).
The list goes to standard output; the closing status line (the summary, or
"Files not found" and the like) goes to standard error. When standard error
is a terminal, it also shows how a run that takes a while is going.

Exit status:
  0  the list has lines, and every directory was read
  1  nothing was found (no matching name, no duplicate or identical files),
     or some directories below DIRECTORY could not be read: the list holds
     what the others hold, standard error names each directory that could
     not be read and why, and the closing line says how many there were
  2  a usage error, a DIRECTORY that cannot be scanned, a list that cannot be
     written, or a run cut short (out of memory): what was found is printed,
     then a line on standard error says why it is not complete
)";
}

}  // namespace dw
