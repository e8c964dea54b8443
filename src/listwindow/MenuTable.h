#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace dw {

// The main menu, the accelerators and the tool bar as data: the desktop
// program builds its widgets from these tables, and tests read them.
struct MenuEntry {
    enum class Kind { Command, Separator, Submenu, End };
    Kind kind;
    std::uint16_t command;   // Command
    std::string_view text;   // Command and Submenu: with & mnemonics, \t before the key
    bool initiallyGrey = false;
};

struct TopMenu {
    std::string_view title;
    // Submenu entries are followed by their items and closed by an End entry.
    std::vector<MenuEntry> entries;
};

struct Accelerator {
    std::string_view key;  // in the form a key-sequence parser takes: "Del", "Ctrl+A"
    std::uint16_t command;
};

struct ToolBarSlot {
    std::uint16_t command;  // 0: a gap of gap pixels
    int gap;
};

class MenuTable {
public:
    static const std::vector<TopMenu>& mainMenu();
    static const std::vector<Accelerator>& accelerators();
    static const std::vector<ToolBarSlot>& toolBar();
    // The status-bar hint of a command, tool button or system-menu item; empty
    // when the id has none.
    static std::string_view hint(std::uint16_t id);
};

}  // namespace dw
