/*
 * Checks the static command table behind the main menu, tool bar, accelerators and popups, and the
 * string table. The main menu is flattened to the texts a user reads and compared item by item.
 * Other tests check that each command has exactly one row, that menu items and accelerators refer
 * to rows, that tool-bar slots have hints, and that each toggle owns a distinct option bit. The
 * last test lowers every text of both tables and scans it for a list of words naming another
 * platform and its programs.
 */
#include "listwindow/MenuTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ports/CommandIds.h"
#include "text/StringTable.h"

namespace dw {
namespace {

// The main menu as the user reads it: items by their full text, "-" for a
// separator, submenus as "> title" ... "<".
std::vector<std::string> shownMenu(const TopMenu& top) {
    // One string per entry, in menu order. A command entry shows its main-menu text, including a
    // tab and key name when it has a shortcut.
    std::vector<std::string> out;
    for (const MenuEntry& e : top.entries) {
        switch (e.kind) {
            case MenuEntry::Kind::Command:
                out.push_back(MenuTable::menuText(e.command));
                break;
            case MenuEntry::Kind::Separator:
                out.push_back("-");
                break;
            case MenuEntry::Kind::Submenu:
                // Submenu titles come from the entry's own text, not from the command table.
                out.push_back("> " + std::string(e.text));
                break;
            case MenuEntry::Kind::End:
                out.push_back("<");
                break;
        }
    }
    return out;
}

TEST(MenuTableTest, TheMainMenuReadsAsBeforeWithEachKeyAfterItsItem) {
    const std::vector<TopMenu>& menu = MenuTable::mainMenu();
    // Four top menus: File, Edit, Options and Help.
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].title, "&File");
    // Each shortcut follows its item text after a tab, as in "Delete &File...\tDel".
    EXPECT_EQ(
        shownMenu(menu[0]),
        (std::vector<std::string>{"List &Duplicate Files...", "List &Identical Files...",
                                  "List by &Name...", "-", "Delete &File...\tDel", "&Execute File",
                                  "&View As Text", "Versi&on Info...\tAlt+Enter", "-",
                                  "St&atistics...", "Start/Stop Lo&g...\tCtrl+L", "-", "&Print...",
                                  "Print Set&up...", "-", "E&xit\tAlt+F4"}));
    EXPECT_EQ(menu[1].title, "&Edit");
    EXPECT_EQ(shownMenu(menu[1]),
              (std::vector<std::string>{
                  "&Copy to Clipboard\tCtrl+C", "-", "List All Files", "-", "Select &All\tCtrl+A",
                  "Fi&nd and Select...\tF3", "Hide &Unselected", "&Hide Selected", "-",
                  "> File Att&ribute", "A&rchive", "Read&Only", "Syste&m", "Hi&dden", "<"}));
    EXPECT_EQ(menu[2].title, "&Options");
    EXPECT_EQ(shownMenu(menu[2]), (std::vector<std::string>{"&Font...",
                                                            "&Colors...",
                                                            "-",
                                                            "Show &Version",
                                                            "Show &Size",
                                                            "Show &Date",
                                                            "Show &Time",
                                                            "Show &Attributes",
                                                            "Show &Path",
                                                            "-",
                                                            "> &Identical Files",
                                                            "Compare &Size",
                                                            "Compare &Date",
                                                            "Compare &Time",
                                                            "<",
                                                            "> Pr&eferences",
                                                            "&Lowercase",
                                                            "Use &Colors",
                                                            "24-hour Time",
                                                            "Show &Icons",
                                                            "Show &Grid Lines",
                                                            "<"}));
    EXPECT_EQ(menu[3].title, "&Help");
    EXPECT_EQ(shownMenu(menu[3]),
              (std::vector<std::string>{"&Contents", "&Using Help", "-", "&About..."}));
}

TEST(MenuTableTest, OneRowPerCommandAndEveryAcceleratorIsARowsKey) {
    std::set<std::uint16_t> ids;
    for (const CommandFacts& row : MenuTable::commands()) {
        // A repeated id fails the insert. facts() must return the very row held in the table,
        // checked by address.
        EXPECT_TRUE(ids.insert(row.id).second) << row.id << " has two rows";
        EXPECT_EQ(MenuTable::facts(row.id), &row);
    }
    // Id 0 has no row.
    EXPECT_EQ(MenuTable::facts(0), nullptr);
    // Menu items, tool-bar buttons and keys all name commands of the table.
    for (const TopMenu& top : MenuTable::mainMenu()) {
        for (const MenuEntry& e : top.entries) {
            if (e.kind == MenuEntry::Kind::Command) {
                EXPECT_TRUE(ids.count(e.command)) << e.command;
            }
        }
    }
    for (const ToolBarSlot& slot : MenuTable::toolBar()) {
        // Slots with command 0 are skipped; every other slot needs a non-empty hint.
        if (slot.command != 0) {
            EXPECT_FALSE(MenuTable::hint(slot.command).empty()) << slot.command;
        }
    }
    std::vector<std::pair<std::string, std::uint16_t>> keys;
    for (const Accelerator& acc : MenuTable::accelerators()) {
        keys.emplace_back(std::string(acc.key), acc.command);
        // Each accelerator's key equals the key stored in its row. The menu text may label the key
        // differently, as "Alt+Enter" for "Alt+Return".
        EXPECT_EQ(MenuTable::facts(acc.command)->key, acc.key);
    }
    // Seven accelerators, in table order.
    EXPECT_EQ(keys, (std::vector<std::pair<std::string, std::uint16_t>>{
                        {"Del", cmd::DeleteFile},
                        {"Alt+Return", cmd::VersionInfo},
                        {"Ctrl+L", cmd::Logging},
                        {"Ctrl+C", cmd::CopyToClipboard},
                        {"Ctrl+A", cmd::SelectAll},
                        {"Return", cmd::SelectForDeletion},
                        {"F3", cmd::FindAndSelect},
                    }));
}

TEST(MenuTableTest, TogglesPopupTextsAndHints) {
    const std::uint16_t toggles[] = {
        cmd::ShowFilename,   cmd::ShowVersion, cmd::ShowSize,    cmd::ShowDate,    cmd::ShowTime,
        cmd::ShowAttributes, cmd::ShowPath,    cmd::CompareSize, cmd::CompareDate, cmd::CompareTime,
        cmd::Lowercase,      cmd::UseColours,  cmd::Hour24,      cmd::ShowIcons,   cmd::GridLines};
    std::set<std::uint32_t> bits;
    for (std::uint16_t id : toggles) {
        EXPECT_TRUE(MenuTable::isToggle(id)) << id;
        // toggledOption gives a toggle's option bit, and no two toggles may share one.
        EXPECT_TRUE(bits.insert(MenuTable::toggledOption(id)).second) << id << " shares its bit";
    }
    std::size_t toggleRows = 0;
    // The rows with a nonzero option are exactly the fifteen toggles listed above.
    for (const CommandFacts& row : MenuTable::commands()) toggleRows += row.option != 0 ? 1 : 0;
    EXPECT_EQ(toggleRows, std::size(toggles));
    EXPECT_FALSE(MenuTable::isToggle(cmd::HideColumn));
    EXPECT_FALSE(MenuTable::isToggle(cmd::SelectAll));

    // Popup text can differ from the menu text, and is empty for a command with no popup item.
    EXPECT_EQ(MenuTable::popupText(cmd::RelistDuplicates), "List Duplicate");
    EXPECT_EQ(MenuTable::popupText(cmd::ExecuteFile), "Execute File...");
    EXPECT_EQ(MenuTable::popupText(cmd::GridLines), "Show Grid Lines");
    EXPECT_EQ(MenuTable::popupText(cmd::Font), "");
    // A command that has only popup text has empty menu text.
    EXPECT_EQ(MenuTable::menuText(cmd::RelistDuplicates), "") << "no main-menu item";

    EXPECT_EQ(MenuTable::hint(cmd::SelectForDeletion), "Select a file for deletion");
    // In hints, the program name is followed by U+00AE.
    EXPECT_EQ(MenuTable::hint(cmd::Exit), "Quit Diskwarden\u00ae");
    EXPECT_EQ(MenuTable::hint(cmd::About), "About Diskwarden\u00ae");
    EXPECT_EQ(MenuTable::hint(cmd::ShowFilename), "");
    // An unknown id gives an empty hint rather than failing.
    EXPECT_EQ(MenuTable::hint(12345), "");
}

// The program runs on a Linux desktop: no text it shows names the platform
// or the programs of the system it was first designed for.
TEST(MenuTableTest, NoTextNamesAnotherPlatform) {
    const std::vector<std::string_view> foreign = {"windows",      "ms-dos",          "ms dos",
                                                   "file manager", "program manager", "notepad",
                                                   "microsoft",    "win.ini",         "win32"};
    // Lowers bytes with tolower through unsigned char, so bytes above 127 stay untouched, then
    // looks for each word as a substring.
    auto check = [&](std::string_view where, std::string_view text) {
        std::string lowered(text);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (std::string_view word : foreign) {
            EXPECT_EQ(lowered.find(word), std::string::npos) << where << ": " << text;
        }
    };
    std::size_t texts = 0;
    for (const CommandFacts& row : MenuTable::commands()) {
        // The menu text, popup text and hint of each row, empty ones included.
        for (std::string_view text : {row.menuText, row.popupText, row.hint}) {
            check("command " + std::to_string(row.id), text);
            texts += text.empty() ? 0 : 1;
        }
    }
    for (const TopMenu& top : MenuTable::mainMenu()) {
        check("menu", top.title);
        for (const MenuEntry& e : top.entries) check("submenu", e.text);
    }
    // Every string of the table, whatever its number.
    for (int id = 0; id < 70000; ++id) {
        const std::string_view text = strings::text(static_cast<strings::Id>(id));
        check("string " + std::to_string(id), text);
        texts += text.empty() ? 0 : 1;
    }
    // More than 150 non-empty texts shows that the walks really reached the tables.
    EXPECT_GT(texts, 150u) << "the walk reached the texts";
    // Checking one named string shows that lookup by id finds the right text.
    EXPECT_EQ(strings::text(strings::LimitationCaption), "Diskwarden Limitation");
}

}  // namespace
}  // namespace dw
