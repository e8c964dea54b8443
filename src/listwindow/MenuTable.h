#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

// Everything the program says about one command wherever it is offered: the
// main menu, the popups, the accelerator table, the check marks and the
// status-bar hint all read this one row.
struct CommandFacts {
    std::uint16_t id = 0;
    std::string_view menuText;  // the main menu's item, with & mnemonics; empty: none
    // The accelerator, in the form a key-sequence parser takes ("Del", "Ctrl+A");
    // empty: none. The list view and the main window both bind it.
    std::string_view key;
    // What the menu shows after a tab when that is not the key itself: the
    // classic name of a key ("Alt+Enter"), or a key the window system handles
    // ("Alt+F4").
    std::string_view keyText;
    // A toggle: the option bit it flips and shows as a check mark; 0: none.
    std::uint32_t option = 0;
    // The command shows its enabler's on/off state as a check mark (and its
    // tool button pressed) without being an option toggle: Start/Stop Log.
    bool checkMark = false;
    std::string_view popupText;  // in the list's and the header's popups; empty: none
    std::string_view hint;       // the status-bar hint; empty: none
};

// The main menu's shape: which commands, in which order, with separators and
// submenus.
struct MenuEntry {
    enum class Kind { Command, Separator, Submenu, End };
    Kind kind;
    std::uint16_t command;  // Command
    std::string_view text;  // Submenu: its title; a command's text is its CommandFacts row
    bool initiallyGrey = false;
};

struct TopMenu {
    std::string_view title;
    // Submenu entries are followed by their items and closed by an End entry.
    std::vector<MenuEntry> entries;
};

struct Accelerator {
    std::string_view key;  // as CommandFacts::key
    std::uint16_t command;
};

struct ToolBarSlot {
    std::uint16_t command;  // 0: a gap of gap pixels
    int gap;
};

// The command table and the menus, the accelerators and the tool bar built on
// it: the desktop program builds its widgets from these, and tests read them.
class MenuTable {
public:
    static const std::vector<CommandFacts>& commands();
    // The row of a command; nullptr when the id has none.
    static const CommandFacts* facts(std::uint16_t id);

    static const std::vector<TopMenu>& mainMenu();
    // Every row with a key, in the table's order.
    static const std::vector<Accelerator>& accelerators();
    static const std::vector<ToolBarSlot>& toolBar();

    // The main menu's text: the item, then a tab and the key when it has one.
    static std::string menuText(std::uint16_t id);
    static std::string_view popupText(std::uint16_t id);
    // The option bit a toggle flips; 0 when the command is not a toggle.
    static std::uint32_t toggledOption(std::uint16_t id);
    static bool isToggle(std::uint16_t id) { return toggledOption(id) != 0; }
    // Whether the command's items carry a check mark: the toggles and the
    // commands that say on or off through their enabler.
    static bool showsCheckMark(std::uint16_t id);
    // The status-bar hint of a command, tool button or system-menu item; empty
    // when the id has none.
    static std::string_view hint(std::uint16_t id);
};

}  // namespace dw
