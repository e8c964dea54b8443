#pragma once
#include <string>
#include <string_view>

namespace dw {

// Names may hold any byte but "/" and NUL, a line feed included. Wherever a
// name or path becomes one line of text (the deletion log, the command line's
// text output, the clipboard, printed pages), a forged second line or a
// terminal escape must not be possible, so control characters are written as
// "\n", "\t" or "\xNN" and a backslash as "\\"; the escaped form is then
// unambiguous. C1 controls (U+0080..U+009F in UTF-8) are escaped byte by byte
// too, since some terminals act on them. Everything else passes byte for byte.
class LineEscape {
public:
    // Whether text holds anything that appendEscaped would change.
    static bool needed(std::string_view text);
    static void appendEscaped(std::string& out, std::string_view text);
    static std::string escaped(std::string_view text);
};

}  // namespace dw
