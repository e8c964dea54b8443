#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ports/ListMode.h"
#include "ports/Options.h"

namespace dw {

// The arguments of diskwarden-list, read by hand so that both "--mode x" and
// "--mode=x" work and every mistake gets one precise line. What the program
// does with them lives in main; this class only turns words into settings.
class CommandLine {
public:
    enum class Action { List, Help, Version, Error };
    enum class Format { Text, Json };

    // Reads argv[1..]. --help and --version win as soon as they are met, so
    // they work without a directory; anything else wrong makes the action
    // Error with error() naming the problem.
    void parse(int argc, const char* const* argv);
    void parse(const std::vector<std::string>& arguments);

    Action action() const { return action_; }
    const std::string& error() const { return error_; }

    const std::string& directory() const { return directory_; }
    std::uint16_t mode() const { return mode_; }
    // The mode as the JSON document and the messages name it.
    std::string_view modeName() const;
    const std::string& patterns() const { return patterns_; }
    bool descending() const { return descending_; }
    Format format() const { return format_; }

    // The list window's option word: the default word with the column,
    // 24-hour, lowercase and compare bits replaced by what was asked for.
    std::uint32_t optionWord() const;
    std::uint16_t columnMask() const { return columns_; }

    static std::string helpText();
    static std::string versionText();
    // text in single quotes with control characters written as \xNN, so that a
    // message about a strange name stays on one line.
    static std::string quoted(std::string_view text);

private:
    bool fail(std::string message);
    bool takeValue(std::string_view option, std::string_view value);
    bool parseMode(std::string_view value);
    bool parseCompare(std::string_view value);
    bool parseColumns(std::string_view value);
    bool parseCase(std::string_view value);
    bool parseFormat(std::string_view value);

    Action action_ = Action::List;
    std::string error_;
    std::string directory_;
    bool haveDirectory_ = false;
    std::uint16_t mode_ = mode::ByName;
    std::string patterns_ = "*.*";
    std::uint32_t compareBits_ = option::CompareSize | option::CompareDate | option::CompareTime;
    std::uint16_t columns_ = option::AllColumns;
    bool lowercase_ = true;
    bool twelveHour_ = false;
    bool descending_ = false;
    Format format_ = Format::Text;
};

}  // namespace dw
