/*
 * Keeps the selection's allocated-size total current and runs the commands that change marks in
 * bulk: Select All or None, hiding lines and Find and Select. selectionChanged adjusts the total
 * in constant time for a single-line change; otherwise it sets the recount state to 1. idleAction
 * then sums a snapshot of selected line indexes, RecountStep lines per call, and takes a new
 * snapshot whenever the list generation changes. setRecountState mirrors the state into
 * ListState::recountPending. selectAllOrNone and recountNow make the total exact and discard any
 * snapshot, so a running recount cannot overwrite them.
 */
#include "listwindow/SelectionCommands.h"

#include <algorithm>
#include <new>

#include "ports/BusyScope.h"
#include "text/AsciiCase.h"
#include "text/PatternMatch.h"
#include "text/TextFormat.h"
#include "text/StringTable.h"
#include "platform/DosAttributes.h"

namespace dw {

namespace {

// Lines summed per idleAction call; with 1,000,000 selected lines the recount takes 10,000 idle
// turns.
constexpr std::size_t RecountStep = 100;

}  // namespace

SelectionCommands::SelectionCommands(ListState& state, OperationFeedback& feedback,
                                     DialogHost& dialogs, ListPipeline& pipeline)
    : state_(state),
      feedback_(feedback),
      dialogs_(dialogs),
      pipeline_(pipeline),
      texts_(state, feedback) {}

void SelectionCommands::setRecountState(int s) {
    // Every state change goes through here, so recountPending in the shared ListState always
    // matches recountState_.
    recountState_ = s;
    state_.recountPending = s != 0;
}

void SelectionCommands::setRedraw(bool on) {
    if (pipeline_.hooks().setRedraw) pipeline_.hooks().setRedraw(on);
}

void SelectionCommands::selectionChanged(const SelectionKeys& keys) {
    ListBox& list = state_.list;
    std::uint64_t& selectedAllocated = list.totals().selectedAllocated;
    bool ctrl = keys.ctrl;
    const long caret = list.caret();
    // caretAtPress holds the caret from before the change, or -1 when none was recorded; it is set
    // back to -1 at the end, so each change starts fresh.
    if (state_.caretAtPress < 0) state_.caretAtPress = caret;
    // Ctrl with a move key only moves the focus; the selection did not toggle.
    if (keys.navigation) ctrl = false;

    // Shift, or a caret that moved, means a whole range may have changed, and only a full recount
    // gives an exact figure.
    if (keys.shift || caret != state_.caretAtPress) {
        setRecountState(1);
    } else if (caret < 0 || static_cast<std::size_t>(caret) >= list.count()) {
        // With the caret outside the list there is no line to weigh, so the total is set to 0 and
        // marked exact.
        selectedAllocated = 0;
        setRecountState(0);
    } else {
        const auto line = static_cast<std::size_t>(caret);
        // a is the caret line's allocated size for the catalogue's cluster size, the amount this
        // change adds to or takes from the total.
        const std::uint64_t a = list.entryAt(line)->allocatedSize(state_.catalogue.clusterSize());
        if (!ctrl) {
            // A plain click or move leaves that one line selected. Anything else
            // (Space that took the mark away, Ctrl+move off the one selected line)
            // cannot be known in constant time and is recounted instead.
            if (list.selectedCount() == 0) {
                selectedAllocated = 0;
                setRecountState(0);
            } else if (list.selectedCount() == 1 && list.isSelected(line)) {
                selectedAllocated = a;
                setRecountState(0);
            } else {
                setRecountState(1);
            }
        } else if (recountState_ != 0) {
            // A pending or running recount would not include this adjustment, so it starts over.
            setRecountState(1);
        } else if (list.isSelected(line)) {
            // Ctrl toggled the caret line: if it is now selected its size is added, otherwise
            // subtracted. Example: total 8192, a 4096, line turned off gives 4096.
            selectedAllocated += a;
        } else if (selectedAllocated >= a) {
            selectedAllocated -= a;
        } else {
            // A subtraction that would go below zero shows the running total no longer matches the
            // marks; a recount replaces it instead of letting the unsigned value wrap.
            setRecountState(1);
        }
    }
    texts_.showListSummary();
    state_.caretAtPress = -1;
}

bool SelectionCommands::idleAction() {
    // Returns true while more steps remain and nothing is busy, so the caller keeps calling in
    // idle time until it gets false.
    if (recountState_ == 0) return false;
    ListBox& list = state_.list;
    // While an operation holds the busy count, no lines are summed; the snapshot is dropped below
    // and the state goes back to 1, so the recount restarts later.
    const bool busy = feedback_.busyCount() > 0;
    if (!busy) {
        // A change of lines or marks since the snapshot (a toggle by command, a
        // deletion, a new list) makes its line indexes meaningless: start over.
        if (recountState_ == 1 || list.generation() != recountGeneration_) {
            try {
                // selectedLines copies every selected index; if that allocation fails, the sum is
                // made directly over the list instead, which needs no extra memory.
                recountLines_ = list.selectedLines();
            } catch (const std::bad_alloc&) {
                recountNow();
                return false;
            }
            recountPosition_ = 0;
            recountSum_ = 0;
            recountGeneration_ = list.generation();
        }
        setRecountState(2);
        const std::uint64_t unit = state_.catalogue.clusterSize();
        const std::size_t end = std::min(recountPosition_ + RecountStep, recountLines_.size());
        // The loop also stops when the busy count rises during the step; the next call then sees
        // busy and drops the snapshot.
        while (recountPosition_ < end && feedback_.busyCount() == 0) {
            recountSum_ += list.entryAt(recountLines_[recountPosition_])->allocatedSize(unit);
            ++recountPosition_;
        }
    }
    if (recountPosition_ >= recountLines_.size() || busy) {
        // Swapping with an empty vector releases the snapshot's memory, which clear would keep.
        std::vector<std::size_t>().swap(recountLines_);
        recountPosition_ = 0;
        if (busy) {
            setRecountState(1);
        } else {
            setRecountState(0);
            // The sum is published only when the walk finished without an operation turning busy.
            list.totals().selectedAllocated = recountSum_;
            texts_.showListSummary();
        }
    }
    return recountState_ != 0 && !busy;
}

void SelectionCommands::recountNow() {
    ListBox& list = state_.list;
    const std::uint64_t unit = state_.catalogue.clusterSize();
    std::uint64_t sum = 0;
    // Walks every line rather than a snapshot, one full pass, and also cancels any idle recount in
    // progress.
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (list.isSelected(i)) sum += list.entryAt(i)->allocatedSize(unit);
    }
    list.totals().selectedAllocated = sum;
    std::vector<std::size_t>().swap(recountLines_);
    recountPosition_ = 0;
    setRecountState(0);
}

void SelectionCommands::toggleLineSelection(std::size_t line, bool showStatus) {
    ListBox& list = state_.list;
    // A line past the end is ignored.
    if (line >= list.count()) return;
    list.setSelected(line, !list.isSelected(line));
    if (showStatus) texts_.showListSummary();
}

bool SelectionCommands::addLineEvicting(FileEntry& entry, bool firstCall, bool select) {
    ListBox& list = state_.list;
    auto append = [&] {
        const std::optional<std::size_t> line = list.appendToList(entry);
        if (!line) return false;
        if (select) toggleLineSelection(*line, false);
        return true;
    };
    if (append()) return true;
    // With every line selected nothing can be evicted.
    if (list.selectedCount() == list.count()) return false;
    const long last = static_cast<long>(list.count()) - 1;
    // evictionPosition_ remembers where the previous eviction search stopped, so later calls of a
    // series (firstCall false) do not rescan lines already passed; -1 means start at the last
    // line.
    if (firstCall || evictionPosition_ == -1) evictionPosition_ = last;
    // The list may have shrunk since the last call.
    for (long line = std::min(evictionPosition_, last); line >= 0; --line) {
        if (list.isSelected(static_cast<std::size_t>(line))) continue;
        // The next call resumes just above the removed line.
        evictionPosition_ = line - 1;
        list.removeFromList(static_cast<std::size_t>(line));
        // The append after one eviction is the only retry; its result is returned as it is.
        return append();
    }
    evictionPosition_ = -1;
    return false;
}

void SelectionCommands::selectAllOrNone() {
    if (feedback_.isBusy()) return;
    ListBox& list = state_.list;
    feedback_.setCursor(OperationFeedback::Cursor::Wait);
    // An empty list with a non-empty catalogue has nothing to mark, so all files are listed
    // instead.
    if (!list.empty() || state_.catalogue.empty()) {
        const std::size_t n = list.selectedCount();
        feedback_.showStatus(
            strings::text(n > 0 ? strings::DeselectingAllFiles : strings::SelectingAllFiles));
        // Any selection at all makes this a deselect; with none selected every line is marked.
        list.setAllMarks(n == 0);
        feedback_.setCursor(OperationFeedback::Cursor::Arrow);
        // Selecting every line makes the selected total equal the listed total, so no summing is
        // needed.
        list.totals().selectedAllocated = n > 0 ? 0 : list.totals().listedAllocated;
    } else {
        pipeline_.listAllFiles();
        feedback_.setCursor(OperationFeedback::Cursor::Arrow);
    }
    // The total is exact now; a recount still under way would overwrite it with
    // the sum of the selection it started from.
    std::vector<std::size_t>().swap(recountLines_);
    recountPosition_ = 0;
    setRecountState(0);
    texts_.showListSummary();
}

void SelectionCommands::hideLines(bool selected) {
    ListBox& list = state_.list;
    const std::size_t n = list.selectedCount();
    const std::size_t c = list.count();
    // Refused while busy or while a recount is pending or running.
    if (feedback_.isBusy() || recountState_ != 0) return;

    BusyScope busy(feedback_, BusyScope::Cursor::Wait);
    setRedraw(false);
    // Nothing to hide when unselected lines are to go but all are selected, or selected lines are
    // to go but none are.
    if ((!selected && n < c) || (selected && n > 0)) {
        state_.entriesHidden = true;
        texts_.showModeTitle();
        feedback_.showStatus(strings::format(
            strings::HidingFiles, {strings::text(selected ? strings::HidingWordSelected
                                                          : strings::HidingWordUnselected)}));
        feedback_.setStopRequested(false);

        // Walk from the bottom as the user sees it, but take the lines out in one
        // compaction afterwards: removing them one by one would move the rest of
        // the list for every line.
        std::vector<std::uint8_t> doomed(c, 0);
        bool intact = true;
        // line-- > 0 counts from c - 1 down to 0 without wrapping the unsigned index.
        for (std::size_t line = c; line-- > 0;) {
            if (feedback_.confirmStop()) break;
            // Pumping messages may let the list change; doomed would then no longer match it, so
            // nothing is removed.
            if (list.count() != c) {
                intact = false;
                break;
            }
            doomed[line] = list.isSelected(line) == selected ? 1 : 0;
            // About every 300 ms the window handles messages, which is how a stop request reaches
            // confirmStop.
            feedback_.pumpMessages(300);
        }
        if (intact && list.count() == c) {
            list.removeLinesIf([&doomed](std::size_t line) { return doomed[line] != 0; });
        }
    }
    setRedraw(true);
    // The caret goes to the top, since the lines below it have moved.
    list.setCaret(0);
    busy.restoreArrow();
    texts_.showListSummary();
}

bool SelectionCommands::passesAttributeFilter(std::uint8_t attributes, std::uint16_t filter) {
    if ((filter & FindSelectData::AllAttributes) != 0) return true;
    // Example: with filter 0, attributes 0 pass through the equality test and any nonzero
    // attributes fail.
    return (attributes & filter) != 0 || attributes == filter;
}

bool SelectionCommands::inHistory(std::string_view text) const {
    const auto& history = find_.patternHistory;
    return std::any_of(history.begin(), history.end(), [&](const std::string& item) {
        return equalsIgnoringAsciiCase(item, text);
    });
}

void SelectionCommands::addToHistory(const std::string& text) {
    // Kept as the field showed it: a pattern proposed from a name keeps the
    // name's case, so the history offers the very text the user saw.
    if (!inHistory(text)) find_.patternHistory.push_back(text);
}

void SelectionCommands::prepareFindDialog() {
    const ListBox& list = state_.list;
    // A pattern is proposed only when exactly one line is selected: *. followed by that line's
    // extension.
    if (list.selectedCount() == 1) {
        const long line = list.firstSelected();
        if (line >= 0) {
            find_.patternText =
                "*." + std::string(list.entryAt(static_cast<std::size_t>(line))->extension());
        }
    }
    find_.clearExisting = list.selectedCount() >= 1;
    const std::string_view backup = strings::text(strings::BackupPatterns);
    // The backup patterns entry is added here if missing, so the history is never empty when
    // front() reads it below.
    if (!inHistory(backup)) find_.patternHistory.emplace_back(backup);
    if (!find_.patternText.empty()) {
        addToHistory(find_.patternText);
    } else {
        find_.patternText = find_.patternHistory.front();
    }
}

void SelectionCommands::acceptFindDialog() {
    // The text is cut to MaxPatternCharacters before it is stored, and only FilterBits of the
    // attributes are kept.
    find_.patternText = std::string(leadingCharacters(find_.patternText, MaxPatternCharacters));
    if (!find_.patternText.empty()) addToHistory(find_.patternText);
    find_.searchAttributes =
        static_cast<std::uint16_t>(find_.searchAttributes & FindSelectData::FilterBits);
}

void SelectionCommands::showSearchProgress(std::uint64_t found) {
    feedback_.showStatus(
        strings::format(strings::SearchingFound, {formatNumber("%lu", found, state_.national)}));
}

int SelectionCommands::findAndSelect() {
    if (feedback_.isBusy()) return -1;
    ListBox& list = state_.list;
    FileCatalogue& catalogue = state_.catalogue;

    prepareFindDialog();
    // c is the count before the search; the first loop stops at the smaller of c and the current
    // count, so it never reaches lines the unlisted search appends.
    const std::size_t c = list.count();
    if (!dialogs_.runFindSelectDialog(find_)) {
        // Cancelling the dialog counts as a stop request and returns -1.
        feedback_.setStopRequested(true);
        return -1;
    }
    acceptFindDialog();

    bool includeUnlisted = true;
    if (!find_.patternText.empty()) {
        // In a group mode with no hidden lines, unlisted entries are not searched and no question
        // is asked.
        if (mode::isGroupMode(state_.currentMode) && !state_.entriesHidden) {
            includeUnlisted = false;
        } else if (list.count() < catalogue.count()) {
            const auto answer = feedback_.ask(
                strings::text(strings::SomeFilesNotListedSearch), strings::text(strings::Caption),
                OperationFeedback::Icon::Question, OperationFeedback::Buttons::YesNoCancel);
            if (answer == OperationFeedback::Answer::Cancel) {
                feedback_.setStopRequested(true);
                return -1;
            }
            // No limits the search to the listed lines.
            includeUnlisted = answer == OperationFeedback::Answer::Yes;
        }
    }

    setRedraw(false);
    // Clear existing selections goes through selectAllOrNone, which deselects every line when any
    // is selected and makes the total exact.
    if (find_.clearExisting && list.selectedCount() > 0) selectAllOrNone();

    BusyScope busy(feedback_);
    feedback_.showStatus(strings::text(strings::SearchingPressEsc));
    busy.showWaitCursor();
    feedback_.setStopRequested(false);
    std::uint64_t found = 0;
    std::uint64_t foundBytes = 0;
    long firstFound = -1;
    const PatternList patterns(find_.patternText);
    const std::uint16_t filter = find_.searchAttributes;

    for (std::size_t line = 0; line < c && line < list.count(); ++line) {
        if (feedback_.confirmStop()) break;
        const FileEntry& entry = *list.entryAt(line);
        if (!patterns.matches(entry.name()) || !passesAttributeFilter(entry.attributes(), filter)) {
            continue;
        }
        ++found;
        if (feedback_.pumpMessages(300)) showSearchProgress(found);
        // Matches that were already selected still count in found and foundBytes.
        if (!list.isSelected(line)) list.setSelected(line, true);
        foundBytes += entry.size();
        if (firstFound < 0) firstFound = static_cast<long>(line);
    }

    // Skipped when the search of the listed lines was stopped.
    if (includeUnlisted && list.count() < catalogue.count() && !feedback_.stopRequested()) {
        std::size_t added = 0;
        auto walk = catalogue.walk(state_.ascendingOrder);
        while (FileEntry* entry = walk.next()) {
            if (feedback_.confirmStop()) break;
            // Entries flagged Listed were already covered by the first loop.
            if (entry->hasFlag(entryflag::Listed) || !patterns.matches(entry->name()) ||
                !passesAttributeFilter(entry->attributes(), filter)) {
                continue;
            }
            if (feedback_.pumpMessages(300)) showSearchProgress(found);
            // Each match is appended selected, evicting unselected lines when the list is full;
            // the first addition restarts the eviction search from the bottom.
            if (!addLineEvicting(*entry, added == 0, true)) {
                feedback_.ask(strings::text(strings::MaximumLinesReached),
                              strings::text(strings::LimitationCaption),
                              OperationFeedback::Icon::Information, OperationFeedback::Buttons::Ok);
                break;
            }
            foundBytes += entry->size();
            ++found;
            ++added;
        }
        // Eviction may have moved lines, so the caret target becomes the lowest selected line.
        if (added > 0) firstFound = firstSelectedLine(false);
    }

    // The result names the allocated total, which must not be a stale figure
    // from before a range selection; the search has just walked every line anyway.
    if (recountState_ != 0) recountNow();

    busy.restoreArrow();
    texts_.showListSummary();
    setRedraw(true);
    if (found > 0) {
        list.setCaret(firstFound);
        const NationalSettings& national = state_.national;
        feedback_.showStatus(strings::format(
            strings::FindSummary,
            {formatNumber("%lu", found, national), formatNumber("%lu", foundBytes, national),
             formatNumber("%d", list.selectedCount(), national),
             formatNumber("%lu", list.totals().selectedAllocated, national)}));
    } else {
        feedback_.showStatus(strings::text(strings::SpecifiedFilesNotFound));
        feedback_.beep(OperationFeedback::Sound::Exclamation);
    }
    return found > 0 ? 1 : 0;
}

long SelectionCommands::firstSelectedLine(bool moveCaret) {
    const long line = state_.list.firstSelected();
    if (moveCaret && line >= 0) state_.list.setCaret(line);
    return line;
}

}  // namespace dw
