/*
 * Connects the four attribute menu commands to a file list window. install registers a handler and
 * an enabler per command id, and bitOf turns an id into its attribute bit. The handler reads that
 * bit on the first selected line to choose Set or Clear, then runs changeAttribute on every
 * selected line in turn. changeAttribute writes the file through AttributeChange, updates the
 * entry and reports a failure through the window's feedback. A No answer stops the loop, and the
 * list is redrawn once at the end.
 */
#include "listwindow/AttributeCommands.h"

#include "fileops/AttributeChange.h"
#include "listwindow/FileListWindow.h"
#include "platform/DosAttributes.h"
#include "ports/CommandIds.h"
#include "text/StringTable.h"

namespace dw::attributecommands {

namespace {

using Feedback = OperationFeedback;

constexpr std::uint16_t kCommands[] = {cmd::AttrArchive, cmd::AttrReadOnly, cmd::AttrSystem,
                                       cmd::AttrHidden};

}  // namespace

std::uint8_t bitOf(std::uint16_t id) {
    switch (id) {
        case cmd::AttrArchive:
            return attr::Archive;
        case cmd::AttrReadOnly:
            return attr::ReadOnly;
        case cmd::AttrSystem:
            return attr::System;
        case cmd::AttrHidden:
            return attr::Hidden;
        default:
            return 0;
    }
}

// The lambdas hold the window by reference and the id by value, so each registered pair acts on
// its own command.
void install(FileListWindow& window) {
    for (const std::uint16_t id : kCommands) {
        window.registerCommand(
            id, [&window, id] { setAttributeOfSelection(window, id); },
            [&window, id] { return enabler(window, id); });
    }
}

// The first selected line gives 1 when it has the bit, and several selected lines add 2. For
// example, three selected lines whose first has the bit give 3.
int checkState(FileListWindow& window, std::uint8_t bit) {
    if (window.feedback().isBusy()) return 0;
    const ListBox& list = window.state().list;
    const std::size_t selected = list.selectedCount();
    if (selected == 0) return 0;
    int state = 0;
    const long first = list.firstSelected();
    if (first >= 0) {
        const FileEntry* entry = list.entryAt(static_cast<std::size_t>(first));
        if (entry != nullptr && (entry->attributes() & bit) != 0) state = 1;
    }
    if (selected > 1) state += 2;
    return state;
}

CommandState enabler(FileListWindow& window, std::uint16_t id) {
    const bool busy = window.feedback().isBusy();
    CommandState state;
    // Enabled whenever the list has lines, even with nothing selected; the handler then returns
    // early at selectedCount() == 0.
    state.enabled = !busy && window.state().list.count() > 0;
    // A menu item shows a mark only for the one selected file that has the bit.
    state.checked = checkState(window, bitOf(id)) == 1;
    return state;
}

void setAttributeOfSelection(FileListWindow& window, std::uint16_t id) {
    if (window.feedback().isBusy()) return;
    const std::uint8_t bit = bitOf(id);
    if (bit == 0) return;
    ListBox& list = window.state().list;
    if (list.selectedCount() == 0) return;
    const std::vector<std::size_t> lines = list.selectedLines();
    if (lines.empty()) return;
    const FileEntry* first = list.entryAt(lines.front());
    if (first == nullptr) return;
    // A mixed selection ends up uniform: if the first line has the bit, every line is cleared,
    // otherwise every line is set.
    const ChangeMode mode = (first->attributes() & bit) != 0 ? ChangeMode::Clear : ChangeMode::Set;
    for (const std::size_t line : lines) {
        // Changed, Ok and Yes all continue; only a No from the Yes/No box stops the rest of the
        // lines.
        if (changeAttribute(window, line, bit, mode) == ChangeResult::No) break;
    }
    // invalidateList is an optional callback, so it is called only when one is set.
    if (window.view().invalidateList) window.view().invalidateList(false);
}

ChangeResult changeAttribute(FileListWindow& window, std::size_t line, std::uint8_t bit,
                             ChangeMode mode) {
    ListBox& list = window.state().list;
    // A line past the end counts as Changed, so the caller's loop moves on to the next line.
    FileEntry* entry = line < list.count() ? list.entryAt(line) : nullptr;
    if (entry == nullptr) return ChangeResult::Changed;
    const std::string path = entry->fullPath();
    const std::uint8_t old = entry->attributes();
    std::uint8_t wanted = old;
    switch (mode) {
        case ChangeMode::Toggle:
            wanted ^= bit;
            break;
        case ChangeMode::Clear:
            // For example, with ReadOnly as the bit, only that bit is cleared and every other bit
            // stays as it was.
            wanted &= static_cast<std::uint8_t>(~bit);
            break;
        case ChangeMode::Set:
            wanted |= bit;
            break;
    }
    // The whole byte is written, so the file ends with what the entry shows;
    // the directory bit is the kind of the entry, not something to set.
    wanted &= static_cast<std::uint8_t>(~attr::Directory);
    AttributeChange change(window.services());
    if (change.apply(path, wanted) != 0) {
        entry->setAttributes(old);
        Feedback& feedback = window.feedback();
        // Counted at the moment of failure, which decides between the OK box and the Yes/No box.
        const bool several = list.selectedCount() > 1;
        feedback.beep(Feedback::Sound::Exclamation);
        // The path as it is: a case-changed path would name another file here.
        const std::string text = strings::format(
            strings::CannotChangeAttribute,
            {path, change.reason(),
             several ? strings::text(strings::ContinueQuestion) : std::string_view{}});
        const Feedback::Answer answer =
            feedback.ask(text, strings::text(strings::Caption), Feedback::Icon::Stop,
                         several ? Feedback::Buttons::YesNo : Feedback::Buttons::Ok);
        // With one selected line the answer is ignored, because there is nothing further to stop.
        if (!several) return ChangeResult::Ok;
        return answer == Feedback::Answer::No ? ChangeResult::No : ChangeResult::Yes;
    }
    // The directory bit, kept out of the write, is put back from the old byte so the entry keeps
    // its kind.
    entry->setAttributes(static_cast<std::uint8_t>(wanted | (old & attr::Directory)));
    return ChangeResult::Changed;
}

}  // namespace dw::attributecommands
