/*
 * Wires the window's helpers (pipeline, selection, input, texts) to one shared state_ and routes
 * every command by its id through a map of handler and enabler pairs. Built-in and attribute
 * commands are registered once, in the constructor. Menus, tool bars and popups ask enabler()
 * whether an item is grey, checked or renamed, and command() runs it. Typed characters, clicks and
 * keys move the caret and change the selection. setupWindow reads the national settings before it
 * sizes the columns.
 */
#include "listwindow/FileListWindow.h"

#include <cstring>
#include "listwindow/AttributeCommands.h"

#include "listwindow/MenuTable.h"
#include "ports/BusyScope.h"
#include "text/AsciiCase.h"
#include "text/NationalSettings.h"
#include "text/StringTable.h"

namespace dw {

namespace {
// Characters the type-ahead search passes over.
constexpr const char* kIgnoredTypeAhead = "./[];=\"\\:| ";
}  // namespace

// selection_ is given pipeline_, and all four helpers share state_, so a change made by one is
// seen by the others.
FileListWindow::FileListWindow(FileServices& services, OperationFeedback& feedback,
                               DialogHost& dialogs)
    : services_(services),
      feedback_(feedback),
      dialogs_(dialogs),
      pipeline_(state_, services, feedback, dialogs),
      selection_(state_, feedback, dialogs, pipeline_),
      input_(state_.list),
      texts_(state_, feedback) {
    // The pipeline calls back here after it changes the list; setRedraw repaints only when redraw
    // is switched back on, and switching it off does nothing here.
    pipeline_.hooks().remeasure = [this] { remeasure(); };
    pipeline_.hooks().setRedraw = [this](bool on) {
        if (on && view_.invalidateList) view_.invalidateList(false);
    };
    // Attribute commands come after the built-ins, so one that reuses a built-in id replaces it,
    // because registerCommand overwrites by id.
    registerBuiltInCommands();
    attributecommands::install(*this);
}

void FileListWindow::setupWindow(int averageCharWidth) {
    // The national settings first: they make the texts the columns must hold.
    state_.national = readNationalSettings();
    // With a cell-width measure from the view, the widths follow the texts the national settings
    // produce; otherwise only the average character width is used.
    if (view_.cellWidth) {
        columns_.registerColumns(ColumnMeasure::widths(state_.national, view_.cellWidth));
    } else {
        columns_.registerColumns(averageCharWidth);
    }
    texts_.showModeTitle();
    texts_.showLogIndicator(false);
    remeasure();
}

void FileListWindow::registerCommand(std::uint16_t id, Handler handler, Enabler enabler) {
    // A second registration of the same id replaces both its handler and its enabler.
    handlers_[id] = {std::move(handler), std::move(enabler)};
}

// false only for an unregistered id; what the handler did is not reported.
bool FileListWindow::command(std::uint16_t id) {
    const auto it = handlers_.find(id);
    if (it == handlers_.end()) return false;
    it->second.first();
    return true;
}

CommandState FileListWindow::enabler(std::uint16_t id) const {
    const auto it = handlers_.find(id);
    if (it == handlers_.end()) return CommandState{};
    // An unknown id gets a default CommandState; a registered id without an enabler counts as
    // enabled and unchecked.
    return it->second.second ? it->second.second() : CommandState{true, false, {}};
}

CommandState FileListWindow::notBusy() const { return CommandState{!busy(), false, {}}; }

CommandState FileListWindow::optionState(std::uint32_t bit) const {
    return CommandState{!busy(), (state_.options & bit) != 0, {}};
}

void FileListWindow::registerBuiltInCommands() {
    const Enabler always = [] { return CommandState{true, false, {}}; };
    for (std::uint16_t id : {cmd::ListDuplicates, cmd::ListIdentical, cmd::ListByName}) {
        // The three list commands are always enabled, even while an operation is busy.
        registerCommand(id, [this, id] { pipeline_.listCommand(id); }, always);
    }

    // The re-list commands of the header's popup: the popup greys its items by
    // these enablers.
    auto available = [this] { return !state_.catalogue.empty() && !busy(); };
    registerCommand(cmd::RelistByName, [this] { pipeline_.relistCommand(cmd::RelistByName); },
                    [this, available] {
                        // Re-listing in the mode already shown is greyed, but Identical may be
                        // re-listed from Identical.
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
                        // Only these four modes can be reversed, and only while at least one line
                        // is listed.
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
        // The item reads Deselect All as soon as one line is selected, and Select All otherwise.
        const strings::Id text =
            state_.list.selectedCount() > 0 ? strings::DeselectAllItem : strings::SelectAllItem;
        return CommandState{enabled, false, std::string(strings::text(text))};
    });
    registerCommand(cmd::FindAndSelect, [this] { selection_.findAndSelect(); }, [this] {
        return CommandState{!busy() && !state_.catalogue.empty(), false, {}};
    });
    registerCommand(cmd::HideUnselected, [this] { selection_.hideLines(false); }, [this] {
        // Greyed when every line is selected, for example 5 of 5, and so also on an empty list,
        // where 0 < 0 fails.
        return CommandState{state_.list.selectedCount() < state_.list.count() && !busy(), false, {}};
    });
    registerCommand(cmd::HideSelected, [this] { selection_.hideLines(true); }, [this] {
        return CommandState{state_.list.selectedCount() > 0 && !busy(), false, {}};
    });
    // Enter: the accelerator's hint reads "Select a file for deletion"; it flips
    // the caret line's selection.
    registerCommand(cmd::SelectForDeletion,
                    [this] {
                        // Without a caret line (-1) there is nothing to flip.
                        if (busy() || state_.list.caret() < 0) return;
                        selection_.toggleLineSelection(static_cast<std::size_t>(state_.list.caret()),
                                                       true);
                        if (view_.invalidateList) view_.invalidateList(false);
                    },
                    [this] { return CommandState{!busy() && !state_.list.empty(), false, {}}; });

    // Acts on the column whose header popup was opened last, as headerMenu records.
    registerCommand(cmd::HideColumn, [this] { toggleColumn(headerMenuColumn_); },
                    [this] { return notBusy(); });
    // The toggles are the command table's rows with an option bit; the kind of
    // bit says what flipping it does.
    for (const CommandFacts& row : MenuTable::commands()) {
        const std::uint32_t bit = row.option;
        // Rows without an option bit are not toggles and are left unregistered here.
        if (bit == 0) continue;
        Handler flip;
        // The column test comes first, so a bit that is also a compare bit is treated as a column.
        if ((bit & option::AllColumns) != 0) {
            flip = [this, bit] { toggleColumn(bit); };
        } else if ((bit & option::AllCompare) != 0) {
            // The next identical list uses the new setting; nothing is rebuilt now.
            flip = [this, bit] { state_.options ^= bit; };
        } else {
            flip = [this, bit] { toggleOption(bit); };
        }
        registerCommand(row.id, std::move(flip), [this, bit] { return optionState(bit); });
    }
}

void FileListWindow::toggleOption(std::uint32_t bit) {
    // No busy test: the context menu offers these while an operation runs; they
    // only flip a bit and repaint.
    state_.options ^= bit;
    // Icons change the line height, so the lines are measured again before the repaint.
    if (bit == option::Icons) remeasure();
    if (view_.invalidateList) view_.invalidateList(false);
}

void FileListWindow::toggleColumn(std::uint32_t bit) {
    // A zero bit does nothing; hiding only clears the bit, while showing also sets up the column.
    if (busy() || bit == 0) return;
    if ((state_.options & bit) != 0) {
        state_.options &= ~bit;
    } else {
        state_.options |= bit;
        // Passes the header's height, or 20 when the view cannot measure it.
        columns_.showColumn(static_cast<std::uint16_t>(bit),
                            view_.headerHeight ? view_.headerHeight() : 20);
    }
    remeasure();
    if (view_.invalidateList) view_.invalidateList(false);
}

void FileListWindow::remeasure() {
    // The height depends on whether the current mode groups its lines.
    if (view_.lineHeight) lineHeight_ = view_.lineHeight(mode::isGroupMode(state_.currentMode));
    // The visible columns are exactly the column bits set in the options.
    columns_.setVisibleMask(state_.options & option::AllColumns);
    if (view_.headerChanged) view_.headerChanged();
}

void FileListWindow::nationalSettingsChanged() {
    state_.national = readNationalSettings();
    // Texts built from the national settings are repainted, and the summary is rewritten with
    // them.
    if (view_.invalidateList) view_.invalidateList(true);
    texts_.showListSummary();
}

bool FileListWindow::canClose() {
    // Closing is refused while an operation runs; the settings are saved only when the window may
    // close.
    if (busy()) return false;
    if (view_.saveSettings) view_.saveSettings();
    return true;
}

void FileListWindow::onChar(std::uint32_t ch) {
    // Esc asks the running operation to stop and never starts a search.
    if (ch == 27) {
        feedback_.setStopRequested(true);
        return;
    }
    // Only printable ASCII from 33 to 127 that is not in the ignored set starts a search, and only
    // while lines are listed.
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
    BusyScope busy(feedback_);
    feedback_.showStatus(strings::text(strings::SearchingPressEsc));
    busy.showWaitCursor();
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
        // Messages are pumped after each line that does not match, so the window keeps answering
        // during a long scan.
        feedback_.pumpMessages(300);
    }
    // The arrow cursor comes back before the result is shown.
    busy.restoreArrow();
    if (found >= 0) {
        state_.list.setCaret(found);
        if (view_.caretMoved) view_.caretMoved();
        texts_.showLinePosition(static_cast<std::size_t>(found));
        texts_.showListSummary();
    } else {
        feedback_.showStatus(strings::text(strings::FileNotFound));
        feedback_.beep(OperationFeedback::Sound::Exclamation);
    }
}

void FileListWindow::onLeftPress(long line, bool ctrl, bool shift) {
    // A press below the last line or above the first is ignored.
    if (line < 0 || static_cast<std::size_t>(line) >= state_.list.count()) return;
    const bool changed = input_.click(static_cast<std::size_t>(line), ctrl, shift);
    // Recorded after every press, whether or not the selection changed.
    state_.caretAtPress = state_.list.caret();
    if (changed) selection_.selectionChanged(SelectionKeys{ctrl, shift, false});
    if (state_.list.caret() >= 0) texts_.showLinePosition(static_cast<std::size_t>(state_.list.caret()));
}

void FileListWindow::onKey(SelectionInput::Key key, bool ctrl, bool shift, std::size_t pageLines) {
    const bool changed = input_.key(key, ctrl, shift, pageLines);
    if (!changed) return;
    // Space is the only key that does not count as navigation.
    const bool navigation = key != SelectionInput::Key::Space;
    selection_.selectionChanged(SelectionKeys{ctrl, shift, navigation});
    if (view_.caretMoved) view_.caretMoved();
    if (state_.list.caret() >= 0) texts_.showLinePosition(static_cast<std::size_t>(state_.list.caret()));
}

void FileListWindow::onDoubleClick() {
    // Runs Execute File unless busy; when no handler is registered, nothing happens.
    if (!busy()) command(cmd::ExecuteFile);
}

std::vector<MenuItem> FileListWindow::contextMenu() const {
    // Execute File and View as Text need exactly one selected line; Delete File and Version Info
    // need at least one.
    const bool b = busy();
    const std::size_t selected = state_.list.selectedCount();
    // A command whose feature is not there yet stays grey.
    // The popup greys by its own rules, looser than the enablers: Reverse
    // Order, for one, is offered whenever something is catalogued.
    auto item = [this](std::uint16_t id, bool grey) {
        // An item without a registered handler stays grey whatever its own rule says.
        return MenuItem{id, std::string(MenuTable::popupText(id)), grey || !hasHandler(id), false};
    };
    // The toggles are never grey: they only repaint.
    auto check = [this](std::uint16_t id) {
        return MenuItem{id, std::string(MenuTable::popupText(id)), false,
                        (state_.options & MenuTable::toggledOption(id)) != 0};
    };
    return {
        item(cmd::ListAllFiles, !state_.entriesHidden || b),
        item(cmd::ReverseOrder, state_.catalogue.empty() || b),
        item(cmd::Statistics, b),
        MenuItem{},
        item(cmd::DeleteFile, selected == 0 || b),
        item(cmd::ExecuteFile, selected != 1 || b),
        item(cmd::ViewAsText, selected != 1 || b),
        item(cmd::VersionInfo, selected == 0 || b),
        MenuItem{},
        check(cmd::Lowercase),
        check(cmd::UseColours),
        check(cmd::Hour24),
        check(cmd::ShowIcons),
        check(cmd::GridLines),
    };
}

std::vector<MenuItem> FileListWindow::headerMenu(std::uint16_t columnId) {
    headerMenuColumn_ = columnId;
    // Each item is as its command's enabler says, so the popup, the menu bar
    // and the tool bar never disagree.
    auto item = [this](std::uint16_t id) {
        // Greyed exactly when the command's enabler says it is disabled.
        return MenuItem{id, std::string(MenuTable::popupText(id)), !enabler(id).enabled, false};
    };
    std::vector<MenuItem> items;
    // The file-name column offers the re-list commands; every other column offers Hide Column, and
    // both popups end with List All Files.
    if (columnId == option::ColumnFilename) {
        items = {item(cmd::RelistByName),    MenuItem{}, item(cmd::RelistDuplicates),
                 item(cmd::RelistIdentical), MenuItem{}, item(cmd::ReverseOrder)};
    } else {
        items.push_back(item(cmd::HideColumn));
    }
    items.push_back(MenuItem{});
    items.push_back(item(cmd::ListAllFiles));
    return items;
}

}  // namespace dw
