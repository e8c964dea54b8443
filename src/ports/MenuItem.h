#pragma once
#include <cstdint>
#include <string>

namespace dw {

// One item of a popup menu as data: the view builds the real menu from a list
// of these. A command of 0 is a separator.
struct MenuItem {
    std::uint16_t command = 0;
    std::string text;
    bool grey = false;
    bool checked = false;

    bool isSeparator() const { return command == 0; }
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// What a command's enabler says.
struct CommandState {
    bool enabled = false;
    bool checked = false;
    std::string text;  // empty: the item keeps its own text
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

}  // namespace dw
