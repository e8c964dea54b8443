/*
 * Builds the program's single command table and the menu, accelerator and tool bar shapes that
 * rest on it. Each row is assembled through the chained Row builder, while the main menu and the
 * tool bar name commands only by id. The accelerator list is derived from the rows that carry a
 * key. Every table is a function-local static, built on its first call and returned by reference,
 * so the pointers and views handed out stay valid for the rest of the run. The per-command lookups
 * all go through facts and answer an empty or zero value for an unknown id.
 */
#include "listwindow/MenuTable.h"

#include "ports/CommandIds.h"
#include "ports/Options.h"

namespace dw {

namespace {
// Greys only the items asked for; of the main menu, Print alone passes true.
MenuEntry item(std::uint16_t id, bool grey = false) {
    return MenuEntry{MenuEntry::Kind::Command, id, {}, grey};
}
// Non-command entries carry id 0 and are told apart from commands by their kind.
MenuEntry separator() {
    return MenuEntry{MenuEntry::Kind::Separator, 0, {}, false};
}
// Opens a submenu: the items after it belong to it up to the next end() entry, as with File
// Att&ribute and its four attribute commands.
MenuEntry submenu(std::string_view text) {
    return MenuEntry{MenuEntry::Kind::Submenu, 0, text, false};
}
MenuEntry end() {
    return MenuEntry{MenuEntry::Kind::End, 0, {}, false};
}

// One row of the command table, written field by field.
struct Row {
    // Each setter copies the row, changes one field and returns the copy, so a chain such as
    // command(id).menu(...).hint(...) yields one filled row without a mutable variable.
    CommandFacts facts;
    Row menu(std::string_view text) const { return with(&CommandFacts::menuText, text); }
    Row key(std::string_view key) const { return with(&CommandFacts::key, key); }
    Row keyText(std::string_view text) const { return with(&CommandFacts::keyText, text); }
    Row popup(std::string_view text) const { return with(&CommandFacts::popupText, text); }
    Row hint(std::string_view text) const { return with(&CommandFacts::hint, text); }
    // Setting an option bit makes the row a toggle: toggledOption, isToggle and showsCheckMark all
    // read it.
    Row toggles(std::uint32_t bit) const {
        Row r = *this;
        r.facts.option = bit;
        return r;
    }
    // For a command whose check comes from its enabler rather than from an option bit; in this
    // table only Logging uses it.
    Row checkMark() const {
        Row r = *this;
        r.facts.checkMark = true;
        return r;
    }
    // Lets a Row stand where a CommandFacts is expected, so the table's braced initialiser
    // converts each chain into its row.
    operator CommandFacts() const { return facts; }

private:
    // One helper for every text field, picked by pointer to member: menu(text) is
    // with(&CommandFacts::menuText, text).
    Row with(std::string_view CommandFacts::*field, std::string_view value) const {
        Row r = *this;
        r.facts.*field = value;
        return r;
    }
};
// Starts every row; fields not set later keep CommandFacts' defaults of empty text, option 0 and
// no check mark.
Row command(std::uint16_t id) {
    Row r;
    r.facts.id = id;
    return r;
}
}  // namespace

// Every text in the rows is a string literal, so the stored string_views point at storage that
// lasts the whole run.
const std::vector<CommandFacts>& MenuTable::commands() {
    // Row order is the order in which accelerators() emits keys, and facts() returns the first row
    // with a given id, so a second row for the same id would never be found.
    static const std::vector<CommandFacts> table = {
        // The list commands and their re-list twins of the header's popup.
        command(cmd::ListDuplicates).menu("List &Duplicate Files...").hint("List duplicate files"),
        command(cmd::ListIdentical).menu("List &Identical Files...").hint("List identical files"),
        command(cmd::ListByName).menu("List by &Name...").hint("List files by name"),
        command(cmd::RelistByName).popup("List by Name"),
        command(cmd::RelistDuplicates).popup("List Duplicate"),
        command(cmd::RelistIdentical).popup("List Identical"),
        command(cmd::ReverseOrder).popup("Reverse Order"),
        command(cmd::ListAllFiles)
            .menu("List All Files")
            .popup("List All Files")
            .hint("Show all files including hidden entries"),

        // The file in focus and the selected files.
        command(cmd::DeleteFile)
            .menu("Delete &File...")
            .key("Del")
            .popup("Delete File...")
            .hint("Delete selected files"),
        command(cmd::ExecuteFile)
            .menu("&Execute File")
            .popup("Execute File...")
            .hint("Execute file in focus"),
        command(cmd::ViewAsText)
            .menu("&View As Text")
            .popup("View As Text...")
            .hint("View file in focus as text"),
        command(cmd::VersionInfo)
            .menu("Versi&on Info...")
            .key("Alt+Return")
            .keyText("Alt+Enter")
            .popup("Version Info...")
            .hint("Read file version info"),
        command(cmd::Statistics)
            .menu("St&atistics...")
            .popup("Statistics...")
            .hint("Show list statistics and disk info"),
        // Checked while the log is open, its tool button pressed.
        command(cmd::Logging)
            .menu("Start/Stop Lo&g...")
            .key("Ctrl+L")
            .checkMark()
            .hint("Log on/off"),
        command(cmd::Print).menu("&Print...").hint("Print files listed in Browse Window"),
        command(cmd::PrintSetup).menu("Print Set&up...").hint("Setup the printer"),
        command(cmd::Exit).menu("E&xit").keyText("Alt+F4").hint("Quit Diskwarden\u00ae"),

        // Selection.
        command(cmd::CopyToClipboard)
            .menu("&Copy to Clipboard")
            .key("Ctrl+C")
            .hint("Copy Browse Window list to Clipboard"),
        command(cmd::SelectAll)
            .menu("Select &All")
            .key("Ctrl+A")
            .hint("Select or deselect all files"),
        // Enter has no menu item: it flips the caret line's selection.
        command(cmd::SelectForDeletion).key("Return").hint("Select a file for deletion"),
        command(cmd::FindAndSelect)
            .menu("Fi&nd and Select...")
            .key("F3")
            .hint("Find and select files"),
        command(cmd::HideUnselected).menu("Hide &Unselected").hint("Hide unselected files"),
        command(cmd::HideSelected).menu("&Hide Selected").hint("Hide selected files"),
        command(cmd::AttrArchive).menu("A&rchive").hint("Change file's Archive attribute"),
        command(cmd::AttrReadOnly).menu("Read&Only").hint("Change file's ReadOnly attribute"),
        command(cmd::AttrSystem).menu("Syste&m").hint("Change file's System attribute"),
        command(cmd::AttrHidden).menu("Hi&dden").hint("Change file's Hidden attribute"),

        // Options: the columns (Filename has no menu item), the display and the
        // comparison of identical files.
        command(cmd::Font).menu("&Font...").hint("Change font's face and size"),
        command(cmd::Colours)
            .menu("&Colors...")
            .hint("Change color highlighting for selected file types"),
        command(cmd::ShowFilename).toggles(option::ColumnFilename),
        command(cmd::ShowVersion)
            .menu("Show &Version")
            .toggles(option::ColumnVersion)
            .hint("Show or hide version field"),
        command(cmd::ShowSize)
            .menu("Show &Size")
            .toggles(option::ColumnSize)
            .hint("Show or hide size field"),
        command(cmd::ShowDate)
            .menu("Show &Date")
            .toggles(option::ColumnDate)
            .hint("Show or hide date field"),
        command(cmd::ShowTime)
            .menu("Show &Time")
            .toggles(option::ColumnTime)
            .hint("Show or hide time field"),
        command(cmd::ShowAttributes)
            .menu("Show &Attributes")
            .toggles(option::ColumnAttr)
            .hint("Show or hide attribute field"),
        command(cmd::ShowPath)
            .menu("Show &Path")
            .toggles(option::ColumnPath)
            .hint("Show or hide path field"),
        command(cmd::HideColumn).popup("Hide Column"),
        command(cmd::CompareSize)
            .menu("Compare &Size")
            .toggles(option::CompareSize)
            .hint("Compare file length in searching for identical files"),
        command(cmd::CompareDate)
            .menu("Compare &Date")
            .toggles(option::CompareDate)
            .hint("Compare file datestamp in searching for identical files"),
        command(cmd::CompareTime)
            .menu("Compare &Time")
            .toggles(option::CompareTime)
            .hint("Compare file timestamp in searching for identical files"),
        command(cmd::Lowercase)
            .menu("&Lowercase")
            .toggles(option::Lowercase)
            .popup("Lowercase")
            .hint("Display file list in lowercase or uppercase"),
        command(cmd::UseColours)
            .menu("Use &Colors")
            .toggles(option::Colours)
            .popup("Use Colors")
            .hint("Enable color highlighting"),
        command(cmd::Hour24)
            .menu("24-hour Time")
            .toggles(option::Hour24)
            .popup("24-hour Time")
            .hint("Display file time in 24- or 12-hour format"),
        command(cmd::ShowIcons)
            .menu("Show &Icons")
            .toggles(option::Icons)
            .popup("Show Icons")
            .hint("Show or hide file icons in the list"),
        command(cmd::GridLines)
            .menu("Show &Grid Lines")
            .toggles(option::GridLines)
            .popup("Show Grid Lines")
            .hint("Show or hide grid lines"),

        command(cmd::HelpContents).menu("&Contents").hint("Help table of contents"),
        command(cmd::HelpOnHelp).menu("&Using Help").hint("Help on using online Help"),
        command(cmd::About).menu("&About...").hint("About Diskwarden\u00ae"),
    };
    return table;
}

// A linear scan over the table; the nullptr for an unknown id is what lets each lookup below fall
// back to an empty or zero answer.
const CommandFacts* MenuTable::facts(std::uint16_t id) {
    for (const CommandFacts& row : commands()) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

// Each Command entry carries just an id, so its text, key and check mark have to be taken from the
// command table.
const std::vector<TopMenu>& MenuTable::mainMenu() {
    static const std::vector<TopMenu> menu = {
        {"&File",
         {item(cmd::ListDuplicates), item(cmd::ListIdentical), item(cmd::ListByName), separator(),
          item(cmd::DeleteFile), item(cmd::ExecuteFile), item(cmd::ViewAsText),
          item(cmd::VersionInfo), separator(), item(cmd::Statistics), item(cmd::Logging),
          separator(), item(cmd::Print, true), item(cmd::PrintSetup), separator(),
          item(cmd::Exit)}},
        {"&Edit",
         {item(cmd::CopyToClipboard), separator(), item(cmd::ListAllFiles), separator(),
          item(cmd::SelectAll), item(cmd::FindAndSelect), item(cmd::HideUnselected),
          item(cmd::HideSelected), separator(), submenu("File Att&ribute"), item(cmd::AttrArchive),
          item(cmd::AttrReadOnly), item(cmd::AttrSystem), item(cmd::AttrHidden), end()}},
        {"&Options",
         {item(cmd::Font),
          item(cmd::Colours),
          separator(),
          item(cmd::ShowVersion),
          item(cmd::ShowSize),
          item(cmd::ShowDate),
          item(cmd::ShowTime),
          item(cmd::ShowAttributes),
          item(cmd::ShowPath),
          separator(),
          submenu("&Identical Files"),
          item(cmd::CompareSize),
          item(cmd::CompareDate),
          item(cmd::CompareTime),
          end(),
          submenu("Pr&eferences"),
          item(cmd::Lowercase),
          item(cmd::UseColours),
          item(cmd::Hour24),
          item(cmd::ShowIcons),
          item(cmd::GridLines),
          end()}},
        {"&Help", {item(cmd::HelpContents), item(cmd::HelpOnHelp), separator(), item(cmd::About)}},
    };
    return menu;
}

const std::vector<Accelerator>& MenuTable::accelerators() {
    // Built once from commands() in table order. Rows that have only keyText, like Exit's Alt+F4,
    // are left out, since keyText is only shown and never bound. With this table the list holds
    // seven keys: Del, Alt+Return, Ctrl+L, Ctrl+C, Ctrl+A, Return and F3.
    static const std::vector<Accelerator> keys = [] {
        std::vector<Accelerator> out;
        for (const CommandFacts& row : commands()) {
            if (!row.key.empty()) out.push_back(Accelerator{row.key, row.id});
        }
        return out;
    }();
    return keys;
}

const std::vector<ToolBarSlot>& MenuTable::toolBar() {
    // Ten buttons, with four gaps of 6 pixels between the groups and a closing gap of 12. A slot
    // with command 0 is read as a gap, so no button can use id 0.
    static const std::vector<ToolBarSlot> bar = {
        {cmd::ListDuplicates, 0},
        {cmd::ListIdentical, 0},
        {0, 6},
        {cmd::ListByName, 0},
        {0, 6},
        {cmd::VersionInfo, 0},
        {cmd::DeleteFile, 0},
        {0, 6},
        {cmd::Logging, 0},
        {0, 6},
        {cmd::SelectAll, 0},
        {cmd::HideUnselected, 0},
        {cmd::HideSelected, 0},
        {cmd::FindAndSelect, 0},
        {0, 12},
    };
    return bar;
}

// Joins the item and its key with a tab. VersionInfo gives "Versi&on Info...\tAlt+Enter", because
// its keyText overrides the key Alt+Return, and DeleteFile gives "Delete &File...\tDel".
std::string MenuTable::menuText(std::uint16_t id) {
    const CommandFacts* row = facts(id);
    if (row == nullptr) return {};
    std::string text(row->menuText);
    const std::string_view shownKey = !row->keyText.empty() ? row->keyText : row->key;
    // No menu text means no item, so the key is dropped too: SelectForDeletion has the key Return
    // but yields an empty string.
    if (!text.empty() && !shownKey.empty()) {
        text += '\t';
        text += shownKey;
    }
    return text;
}

// Unlike menuText this returns a view straight into the table, since nothing has to be joined.
std::string_view MenuTable::popupText(std::uint16_t id) {
    const CommandFacts* row = facts(id);
    return row != nullptr ? row->popupText : std::string_view{};
}

// 0 answers both an unknown id and a known command without a bit, so callers cannot tell the two
// apart.
std::uint32_t MenuTable::toggledOption(std::uint16_t id) {
    const CommandFacts* row = facts(id);
    return row != nullptr ? row->option : 0;
}

// True for every option toggle, including ShowFilename, which has no menu item, and for Logging
// through its checkMark flag.
bool MenuTable::showsCheckMark(std::uint16_t id) {
    const CommandFacts* row = facts(id);
    return row != nullptr && (row->option != 0 || row->checkMark);
}

// Empty for an unknown id as well as for rows without a hint, such as RelistByName or HideColumn.
std::string_view MenuTable::hint(std::uint16_t id) {
    const CommandFacts* row = facts(id);
    return row != nullptr ? row->hint : std::string_view{};
}

}  // namespace dw
