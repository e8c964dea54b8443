#include "listwindow/MenuTable.h"

#include "ports/CommandIds.h"

namespace dw {

namespace {
MenuEntry item(std::uint16_t id, std::string_view text, bool grey = false) {
    return MenuEntry{MenuEntry::Kind::Command, id, text, grey};
}
MenuEntry separator() { return MenuEntry{MenuEntry::Kind::Separator, 0, {}, false}; }
MenuEntry submenu(std::string_view text) { return MenuEntry{MenuEntry::Kind::Submenu, 0, text, false}; }
MenuEntry end() { return MenuEntry{MenuEntry::Kind::End, 0, {}, false}; }
}  // namespace

const std::vector<TopMenu>& MenuTable::mainMenu() {
    static const std::vector<TopMenu> menu = {
        {"&File",
         {item(cmd::ListDuplicates, "List &Duplicate Files..."),
          item(cmd::ListIdentical, "List &Identical Files..."),
          item(cmd::ListByName, "List by &Name..."), separator(),
          item(cmd::DeleteFile, "Delete &File...\tDel"), item(cmd::ExecuteFile, "&Execute File"),
          item(cmd::ViewAsText, "&View As Text"),
          item(cmd::VersionInfo, "Versi&on Info...\tAlt+Enter"), separator(),
          item(cmd::Statistics, "St&atistics..."), item(cmd::Logging, "Start/Stop Lo&g...\tCtrl+L"),
          separator(), item(cmd::Print, "&Print...", true), item(cmd::PrintSetup, "Print Set&up..."),
          separator(), item(cmd::Exit, "E&xit\tAlt+F4")}},
        {"&Edit",
         {item(cmd::CopyToClipboard, "&Copy to Clipboard\tCtrl+C"), separator(),
          item(cmd::ListAllFiles, "List All Files"), separator(),
          item(cmd::SelectAll, "Select &All\tCtrl+A"),
          item(cmd::FindAndSelect, "Fi&nd and Select...\tF3"),
          item(cmd::HideUnselected, "Hide &Unselected"), item(cmd::HideSelected, "&Hide Selected"),
          separator(), submenu("File Att&ribute"), item(cmd::AttrArchive, "A&rchive"),
          item(cmd::AttrReadOnly, "Read&Only"), item(cmd::AttrSystem, "Syste&m"),
          item(cmd::AttrHidden, "Hi&dden"), end()}},
        {"&Options",
         {item(cmd::Font, "&Font..."), item(cmd::Colours, "&Colors..."), separator(),
          item(cmd::ShowVersion, "Show &Version"), item(cmd::ShowSize, "Show &Size"),
          item(cmd::ShowDate, "Show &Date"), item(cmd::ShowTime, "Show &Time"),
          item(cmd::ShowAttributes, "Show &Attributes"), item(cmd::ShowPath, "Show &Path"),
          separator(), submenu("&Identical Files"), item(cmd::CompareSize, "Compare &Size"),
          item(cmd::CompareDate, "Compare &Date"), item(cmd::CompareTime, "Compare &Time"), end(),
          submenu("Pr&eferences"), item(cmd::Lowercase, "&Lowercase"),
          item(cmd::UseColours, "Use &Colors"), item(cmd::Hour24, "24-hour Time"),
          item(cmd::ShowIcons, "Show &Icons"), item(cmd::GridLines, "Show &Grid Lines"), end()}},
        {"&Help",
         {item(24381, "&Contents"), item(24382, "&Using Help"), separator(),
          item(24389, "&About...")}},
    };
    return menu;
}

const std::vector<Accelerator>& MenuTable::accelerators() {
    static const std::vector<Accelerator> keys = {
        {"Del", cmd::DeleteFile},       {"F3", cmd::FindAndSelect},
        {"Return", cmd::SelectForDeletion}, {"Alt+Return", cmd::VersionInfo},
        {"Ctrl+C", cmd::CopyToClipboard}, {"Ctrl+L", cmd::Logging},
        {"Ctrl+A", cmd::SelectAll},
    };
    return keys;
}

const std::vector<ToolBarSlot>& MenuTable::toolBar() {
    static const std::vector<ToolBarSlot> bar = {
        {cmd::ListDuplicates, 0}, {cmd::ListIdentical, 0}, {0, 6},
        {cmd::ListByName, 0},     {0, 6},
        {cmd::VersionInfo, 0},    {cmd::DeleteFile, 0},    {0, 6},
        {cmd::Logging, 0},        {0, 6},
        {cmd::SelectAll, 0},      {cmd::HideUnselected, 0}, {cmd::HideSelected, 0},
        {cmd::FindAndSelect, 0},  {0, 12},
    };
    return bar;
}

std::string_view MenuTable::hint(std::uint16_t id) {
    switch (id) {
        case 500: return "Execute file in focus";
        case 501: return "Read file version info";
        case 502: return "View file in focus as text";
        case 503: return "List duplicate files";
        case 505: return "List identical files";
        case 515: return "List files by name";
        case 530: return "Delete selected files";
        case 532: return "Select or deselect all files";
        case 534: return "Select a file for deletion";
        case 535: return "Find and select files";
        case 537: return "Show list statistics and disk info";
        case 538: return "Display file list in lowercase or uppercase";
        case 539: return "Hide unselected files";
        case 540: return "Enable color highlighting";
        case 541: return "Hide selected files";
        case 542: return "Display file time in 24- or 12-hour format";
        case 545: return "Show all files including hidden entries";
        case 551: return "Show or hide size field";
        case 552: return "Show or hide date field";
        case 553: return "Show or hide time field";
        case 554: return "Show or hide attribute field";
        case 555: return "Show or hide path field";
        case 556: return "Change font's face and size";
        case 557: return "Change color highlighting for selected file types";
        case 558: return "Show or hide version field";
        case 559: return "Show or hide file icons in the list";
        case 560: return "Show or hide grid lines";
        case 562: return "Log on/off";
        case 563: return "Change file's Hidden attribute";
        case 564: return "Change file's System attribute";
        case 565: return "Change file's ReadOnly attribute";
        case 566: return "Change file's Archive attribute";
        case 567: return "Compare file length in searching for identical files";
        case 568: return "Compare file datestamp in searching for identical files";
        case 569: return "Compare file timestamp in searching for identical files";
        case 24310: return "Quit Diskwarden\u00ae for Windows";
        case 24323: return "Copy Browse Window list to Clipboard";
        case 24337: return "Print files listed in Browse Window";
        case 24338: return "Setup the printer";
        case 24381: return "Help table of contents";
        case 24382: return "Help on using online Help";
        case 24389: return "About the Diskwarden\u00ae for Windows";
        default: return {};
    }
}

}  // namespace dw
