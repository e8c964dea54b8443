#include "listwindow/FileListWindow.h"

#include <cstring>

#include "text/AsciiCase.h"
#include "text/NationalSettings.h"
#include "text/StringTable.h"

namespace dw {

namespace {
// Column commands and their option bits (the column ids).
struct ColumnCommand {
    std::uint16_t command;
    std::uint32_t bit;
};
constexpr ColumnCommand kColumnCommands[] = {
    {cmd::ShowFilename, option::ColumnFilename}, {cmd::ShowVersion, option::ColumnVersion},
    {cmd::ShowSize, option::ColumnSize},         {cmd::ShowDate, option::ColumnDate},
    {cmd::ShowTime, option::ColumnTime},         {cmd::ShowAttributes, option::ColumnAttr},
    {cmd::ShowPath, option::ColumnPath},
};
// Display options that only repaint.
struct OptionCommand {
    std::uint16_t command;
    std::uint32_t bit;
};
constexpr OptionCommand kDisplayOptions[] = {
    {cmd::Lowercase, option::Lowercase}, {cmd::UseColours, option::Colours},
    {cmd::Hour24, option::Hour24},       {cmd::ShowIcons, option::Icons},
    {cmd::GridLines, option::GridLines},
};
constexpr OptionCommand kCompareOptions[] = {
    {cmd::CompareSize, option::CompareSize},
    {cmd::CompareDate, option::CompareDate},
    {cmd::CompareTime, option::CompareTime},
};
// Characters the type-ahead search passes over.
constexpr const char* kIgnoredTypeAhead = "./[];=\"\\:| ";
}  // namespace

FileListWindow::FileListWindow(FileServices& services, OperationFeedback& feedback,
                               DialogHost& dialogs)
    : services_(services),
      feedback_(feedback),
      dialogs_(dialogs),
      pipeline_(state_, services, feedback, dialogs),
      selection_(state_, feedback, dialogs, pipeline_),
      input_(state_.list),
      texts_(state_, feedback) {
    pipeline_.hooks().remeasure = [this] { remeasure(); };
    pipeline_.hooks().setRedraw = [this](bool on) {
        if (on && view_.invalidateList) view_.invalidateList(false);
    };
    registerBuiltInCommands();
}

void FileListWindow::setupWindow(int averageCharWidth) {
    columns_.registerColumns(averageCharWidth);
    state_.national = readNationalSettings();
    texts_.showModeTitle();
    texts_.showLogIndicator(false);
    remeasure();
}

void FileListWindow::registerCommand(std::uint16_t id, Handler handler, Enabler enabler) {
    handlers_[id] = {std::move(handler), std::move(enabler)};
}

bool FileListWindow::command(std::uint16_t id) {
    const auto it = handlers_.find(id);
    if (it == handlers_.end()) return false;
    it->second.first();
    return true;
}

CommandState FileListWindow::enabler(std::uint16_t id) const {
    const auto it = handlers_.find(id);
    if (it == handlers_.end()) return CommandState{};
    return it->second.second ? it->second.second() : CommandState{true, false, {}};
}

CommandState FileListWindow::notBusy() const { return CommandState{!busy(), false, {}}; }

CommandState FileListWindow::optionState(std::uint32_t bit) const {
    return CommandState{!busy(), (state_.options & bit) != 0, {}};
}

void FileListWindow::registerBuiltInCommands() {
    const Enabler always = [] { return CommandState{true, false, {}}; };
    for (std::uint16_t id : {cmd::ListDuplicates, cmd::ListIdentical, cmd::ListByName}) {
        registerCommand(id, [this, id] { pipeline_.listCommand(id); }, always);
    }

    // The re-list commands follow the rules of the header's popup menu, so a
    // tool-bar button and the menu item agree.
    auto available = [this] { return !state_.catalogue.empty() && !busy(); };
    registerCommand(cmd::RelistByName, [this] { pipeline_.relistCommand(cmd::RelistByName); },
                    [this, available] {
                        return CommandState{available() && state_.currentMode != mode::ByName, false, {}};
                    });
    registerCommand(cmd::RelistDuplicates,
                    [this] { pipeline_.relistCommand(cmd::RelistDuplicates); },
                    [this, available] {
                        return CommandState{available() && state_.currentMode != mode::Duplicates,
                                            false, {}};
                    });
    registerCommand(cmd::RelistIdentical, [this] { pipeline_.relistCommand(cmd::RelistIdentical); },
                    [available] { return CommandState{available(), false, {}}; });
    registerCommand(cmd::ReverseOrder, [this] { pipeline_.relistCommand(cmd::ReverseOrder); },
                    [this, available] {
                        const std::uint16_t m = state_.currentMode;
                        const bool orderable = m == mode::ByName || m == mode::Reserved520 ||
                                               m == mode::Duplicates || m == mode::Identical;
                        return CommandState{available() && orderable && !state_.list.empty(),
                                            false, {}};
                    });

    registerCommand(cmd::ListAllFiles, [this] { pipeline_.listAllFiles(); },
                    [this] { return CommandState{state_.entriesHidden && !busy(), false, {}}; });
    registerCommand(cmd::SelectAll, [this] { selection_.selectAllOrNone(); }, [this] {
        const bool enabled =
            !busy() && (!state_.list.empty() || !state_.catalogue.empty());
        const strings::Id text =
            state_.list.selectedCount() > 0 ? strings::DeselectAllItem : strings::SelectAllItem;
        return CommandState{enabled, false, std::string(strings::text(text))};
    });
    registerCommand(cmd::FindAndSelect, [this] { selection_.findAndSelect(); }, [this] {
        return CommandState{!busy() && !state_.catalogue.empty(), false, {}};
    });
    registerCommand(cmd::HideUnselected, [this] { selection_.hideLines(false); }, [this] {
        return CommandState{state_.list.selectedCount() < state_.list.count() && !busy(), false, {}};
    });
    registerCommand(cmd::HideSelected, [this] { selection_.hideLines(true); }, [this] {
        return CommandState{state_.list.selectedCount() > 0 && !busy(), false, {}};
    });
    // Enter: the accelerator's hint reads "Select a file for deletion"; it flips
    // the caret line's selection.
    registerCommand(cmd::SelectForDeletion,
                    [this] {
                        if (busy() || state_.list.caret() < 0) return;
                        selection_.toggleLineSelection(static_cast<std::size_t>(state_.list.caret()),
                                                       true);
                        if (view_.invalidateList) view_.invalidateList(false);
                    },
                    [this] { return CommandState{!busy() && !state_.list.empty(), false, {}}; });

    for (const ColumnCommand& c : kColumnCommands) {
        const std::uint32_t bit = c.bit;
        registerCommand(c.command, [this, bit] { toggleColumn(bit); },
                        [this, bit] { return optionState(bit); });
    }
    registerCommand(cmd::HideColumn, [this] { toggleColumn(headerMenuColumn_); },
                    [this] { return notBusy(); });
    for (const OptionCommand& o : kDisplayOptions) {
        const std::uint32_t bit = o.bit;
        registerCommand(o.command, [this, bit] { toggleOption(bit); },
                        [this, bit] { return optionState(bit); });
    }
    for (const OptionCommand& o : kCompareOptions) {
        const std::uint32_t bit = o.bit;
        // The next identical list uses the new setting; nothing is rebuilt now.
        registerCommand(o.command, [this, bit] { state_.options ^= bit; },
                        [this, bit] { return optionState(bit); });
    }
}

void FileListWindow::toggleOption(std::uint32_t bit) {
    // No busy test: the context menu offers these while an operation runs; they
    // only flip a bit and repaint.
    state_.options ^= bit;
    if (bit == option::Icons) remeasure();
    if (view_.invalidateList) view_.invalidateList(false);
}

void FileListWindow::toggleColumn(std::uint32_t bit) {
    if (busy() || bit == 0) return;
    if ((state_.options & bit) != 0) {
        state_.options &= ~bit;
    } else {
        state_.options |= bit;
        columns_.showColumn(static_cast<std::uint16_t>(bit),
                            view_.headerHeight ? view_.headerHeight() : 20);
    }
    remeasure();
    if (view_.invalidateList) view_.invalidateList(false);
}

void FileListWindow::remeasure() {
    if (view_.lineHeight) lineHeight_ = view_.lineHeight(mode::isGroupMode(state_.currentMode));
    columns_.setVisibleMask(state_.options & option::AllColumns);
    if (view_.headerChanged) view_.headerChanged();
}

void FileListWindow::nationalSettingsChanged() {
    state_.national = readNationalSettings();
    if (view_.invalidateList) view_.invalidateList(true);
    texts_.showListSummary();
}

bool FileListWindow::canClose() {
    if (busy()) return false;
    if (view_.saveSettings) view_.saveSettings();
    return true;
}

void FileListWindow::onChar(std::uint32_t ch) {
    if (ch == 27) {
        feedback_.setStopRequested(true);
        return;
    }
    if (ch <= 32 || ch >= 128 || std::strchr(kIgnoredTypeAhead, static_cast<int>(ch)) != nullptr ||
        state_.list.empty()) {
        return;
    }
    // A letter typed while another operation pumps messages is dropped: a
    // search of its own would move the caret under that operation.
    if (busy()) return;
    typeAheadSearch(static_cast<char>(ch));
}

void FileListWindow::typeAheadSearch(char ch) {
    feedback_.enterBusy();
    feedback_.showStatus(strings::text(strings::SearchingPressEsc));
    feedback_.setCursor(OperationFeedback::Cursor::Wait);
    const std::size_t count = state_.list.count();
    std::size_t start = 0;
    if (!(ch >= 'A' && ch <= 'Z')) {
        const long caret = state_.list.caret();
        start = caret < 0 ? 0 : static_cast<std::size_t>(caret) + 1;
    }
    if (start >= count) start = 0;
    const unsigned char wanted = asciiLower(static_cast<unsigned char>(ch));
    long found = -1;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t line = (start + n) % count;
        const std::string_view name = state_.list.entryAt(line)->name();
        if (!name.empty() && asciiLower(static_cast<unsigned char>(name[0])) == wanted) {
            found = static_cast<long>(line);
            break;
        }
        feedback_.pumpMessages(300);
    }
    feedback_.setCursor(OperationFeedback::Cursor::Arrow);
    if (found >= 0) {
        state_.list.setCaret(found);
        if (view_.caretMoved) view_.caretMoved();
        texts_.showLinePosition(static_cast<std::size_t>(found));
        texts_.showListSummary();
    } else {
        feedback_.showStatus(strings::text(strings::FileNotFound));
        feedback_.beep(OperationFeedback::Sound::Exclamation);
    }
    feedback_.leaveBusy();
}

void FileListWindow::onLeftPress(long line, bool ctrl, bool shift) {
    if (line < 0 || static_cast<std::size_t>(line) >= state_.list.count()) return;
    const bool changed = input_.click(static_cast<std::size_t>(line), ctrl, shift);
    state_.caretAtPress = state_.list.caret();
    if (changed) selection_.selectionChanged(SelectionKeys{ctrl, shift, false});
    if (state_.list.caret() >= 0) texts_.showLinePosition(static_cast<std::size_t>(state_.list.caret()));
}

void FileListWindow::onKey(SelectionInput::Key key, bool ctrl, bool shift, std::size_t pageLines) {
    const bool changed = input_.key(key, ctrl, shift, pageLines);
    if (!changed) return;
    const bool navigation = key != SelectionInput::Key::Space;
    selection_.selectionChanged(SelectionKeys{ctrl, shift, navigation});
    if (view_.caretMoved) view_.caretMoved();
    if (state_.list.caret() >= 0) texts_.showLinePosition(static_cast<std::size_t>(state_.list.caret()));
}

void FileListWindow::onDoubleClick() {
    if (!busy()) command(cmd::ExecuteFile);
}

std::vector<MenuItem> FileListWindow::contextMenu() const {
    const bool b = busy();
    const std::size_t selected = state_.list.selectedCount();
    // A command whose feature is not there yet stays grey.
    auto item = [this](std::uint16_t id, const char* text, bool grey) {
        return MenuItem{id, text, grey || !hasHandler(id), false};
    };
    auto check = [this](std::uint16_t id, const char* text, std::uint32_t bit) {
        return MenuItem{id, text, false, (state_.options & bit) != 0};
    };
    return {
        item(cmd::ListAllFiles, "List All Files", !state_.entriesHidden || b),
        item(cmd::ReverseOrder, "Reverse Order", state_.catalogue.empty() || b),
        item(cmd::Statistics, "Statistics...", b),
        MenuItem{},
        item(cmd::DeleteFile, "Delete File...", selected == 0 || b),
        item(cmd::ExecuteFile, "Execute File...", selected != 1 || b),
        item(cmd::ViewAsText, "View As Text...", selected != 1 || b),
        item(cmd::VersionInfo, "Version Info...", selected == 0 || b),
        MenuItem{},
        check(cmd::Lowercase, "Lowercase", option::Lowercase),
        check(cmd::UseColours, "Use Colors", option::Colours),
        check(cmd::Hour24, "24-hour Time", option::Hour24),
        check(cmd::ShowIcons, "Show Icons", option::Icons),
        check(cmd::GridLines, "Show Grid Lines", option::GridLines),
    };
}

std::vector<MenuItem> FileListWindow::headerMenu(std::uint16_t columnId) {
    headerMenuColumn_ = columnId;
    const bool b = busy();
    const bool available = !state_.catalogue.empty() && !b;
    const std::uint16_t m = state_.currentMode;
    std::vector<MenuItem> items;
    if (columnId == option::ColumnFilename) {
        const bool orderable = m == mode::ByName || m == mode::Reserved520 ||
                               m == mode::Duplicates || m == mode::Identical;
        items.push_back(MenuItem{cmd::RelistByName, "List by Name", !(available && m != mode::ByName)});
        items.push_back(MenuItem{});
        items.push_back(
            MenuItem{cmd::RelistDuplicates, "List Duplicate", !(available && m != mode::Duplicates)});
        items.push_back(MenuItem{cmd::RelistIdentical, "List Identical", !available});
        items.push_back(MenuItem{});
        items.push_back(MenuItem{cmd::ReverseOrder, "Reverse Order",
                                 !(available && orderable && !state_.list.empty())});
    } else {
        items.push_back(MenuItem{cmd::HideColumn, "Hide Column", b});
    }
    items.push_back(MenuItem{});
    items.push_back(MenuItem{cmd::ListAllFiles, "List All Files", !(!b && state_.entriesHidden)});
    return items;
}

}  // namespace dw
