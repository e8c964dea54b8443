/*
 * Fills the displayed list from the catalogue's ordered walk, either with every entry or with only
 * the runs of neighbouring entries that sameGroup joins, and shows the result in the status line.
 * Both builders clear the list, reset its totals, turn redraw off and append through append(),
 * stopping at the first line the list refuses. After such a stop, every entry that was not
 * appended has its Listed flag cleared, so the flag agrees with the list. The group builder works
 * under a wait dialog whose progress follows the walk.
 */
#include "listing/ListBuilder.h"

#include "ports/BusyScope.h"
#include "text/AsciiCase.h"
#include "text/TextFormat.h"
#include "text/StringTable.h"

namespace dw {

ListBuilder::ListBuilder(ListState& state, OperationFeedback& feedback, PipelineHooks& hooks)
    : state_(state), feedback_(feedback), hooks_(hooks), texts_(state, feedback) {}

void ListBuilder::setRedraw(bool on) {
    if (hooks_.setRedraw) hooks_.setRedraw(on);
}

// This returns early unless addingLines is set. Before asking, it turns redraw back on and shows
// the summary, then reports how many lines were listed out of how many catalogue entries.
void ListBuilder::reportListFull() {
    if (!state_.addingLines) return;
    setRedraw(true);
    feedback_.resumeRedraw();
    texts_.showListSummary();
    const std::string shown = formatNumber("%u", state_.list.count(), state_.national);
    const std::string all = formatNumber("%u", state_.catalogue.count(), state_.national);
    feedback_.ask(strings::format(strings::OnlyFirstFilesAdded, {shown, all}),
                  strings::text(strings::LimitationCaption), OperationFeedback::Icon::Information,
                  OperationFeedback::Buttons::Ok);
}

bool ListBuilder::append(FileEntry& entry) {
    if (state_.list.appendToList(entry)) return true;
    // A refused entry loses any Listed flag it carried from an earlier build, because the list
    // does not hold it.
    entry.clearFlag(entryflag::Listed);
    reportListFull();
    return false;
}

ListOutcome ListBuilder::generateList(bool includeAll) {
    feedback_.setCursor(OperationFeedback::Cursor::Wait);
    feedback_.showStatus(strings::text(strings::GeneratingFileList));
    ListOutcome outcome = ListOutcome::Empty;
    if (mode::isGroupMode(state_.currentMode)) {
        outcome = buildGroupList(includeAll);
    } else {
        outcome = buildPlainList(includeAll);
    }
    feedback_.setCursor(OperationFeedback::Cursor::Arrow);
    feedback_.showStatus(resultText());
    if (state_.list.empty()) feedback_.beep(OperationFeedback::Sound::Exclamation);
    return outcome;
}

std::string ListBuilder::resultText() const {
    if (!state_.list.empty()) return texts_.listSummaryText();
    strings::Id resultName = strings::ResultFiles;
    if (state_.currentMode == mode::Duplicates) {
        resultName = strings::ResultDuplicateFiles;
    } else if (state_.currentMode == mode::Identical) {
        resultName = strings::ResultIdenticalFiles;
    }
    return strings::format(strings::NotFound, {strings::text(resultName)});
}

ListOutcome ListBuilder::outcomeOfBuild(bool full) const {
    // ListFull is returned even though the list holds lines.
    if (full) return ListOutcome::ListFull;
    return state_.list.empty() ? ListOutcome::Empty : ListOutcome::Listed;
}

ListOutcome ListBuilder::buildPlainList(bool includeAll) {
    if (state_.catalogue.empty()) return outcomeOfBuild(false);
    BusyScope busy(feedback_, BusyScope::Cursor::Wait);
    // The four reserved modes fix the walk direction here; every other mode keeps ascendingOrder
    // as it was.
    switch (state_.currentMode) {
        case mode::Reserved507:
        case mode::Reserved511: state_.ascendingOrder = true; break;
        case mode::Reserved509:
        case mode::Reserved513: state_.ascendingOrder = false; break;
        default: break;
    }
    auto walk = state_.catalogue.walk(state_.ascendingOrder);
    state_.list.clearList();
    state_.caretAtPress = -1;
    setRedraw(false);
    state_.list.resetListTotals();
    feedback_.showStatus(strings::text(strings::BuildingTheList));

    bool full = false;
    while (FileEntry* entry = walk.next()) {
        feedback_.pumpMessages(300);
        // clearList leaves the entries' flags alone, so without includeAll the Listed flags of the
        // previous build still decide who takes part.
        if (!includeAll && !entry->hasFlag(entryflag::Listed)) continue;
        if (!append(*entry)) {
            full = true;
            break;
        }
    }
    if (full) {
        while (FileEntry* rest = walk.next()) rest->clearFlag(entryflag::Listed);
    }
    setRedraw(true);
    return outcomeOfBuild(full);
}

bool ListBuilder::sameGroup(const FileEntry& previous, const FileEntry& current) const {
    // In Duplicates mode a name match ignoring ASCII case is enough; Identical mode also compares
    // each field its option enables.
    if (!equalsIgnoringAsciiCase(previous.name(), current.name())) return false;
    if (state_.currentMode != mode::Identical) return true;
    const std::uint32_t o = state_.options;
    if ((o & option::CompareSize) != 0 && previous.size() != current.size()) return false;
    if ((o & option::CompareDate) != 0 && previous.date() != current.date()) return false;
    if ((o & option::CompareTime) != 0 && previous.time() != current.time()) return false;
    return true;
}

ListOutcome ListBuilder::buildGroupList(bool includeAll) {
    // Its progress box cannot open beside another modeless dialog.
    if (feedback_.activeDialog() != OperationFeedback::ActiveDialog::None) {
        return ListOutcome::Refused;
    }
    // Totals are reset here even when the catalogue is empty.
    state_.list.resetListTotals();
    if (state_.catalogue.empty()) return outcomeOfBuild(false);

    BusyScope busy(feedback_, BusyScope::Cursor::Wait);
    feedback_.openWaitDialog(strings::text(state_.currentMode == mode::Identical
                                               ? strings::SearchingIdentical
                                               : strings::SearchingDuplicates),
                             true);
    feedback_.setProgress(0, 100);
    state_.list.clearList();
    state_.caretAtPress = -1;
    setRedraw(false);
    feedback_.showStatus(strings::text(strings::BuildingTheList));

    // walked also counts the entries that the Listed check skips, so the progress reaches total at
    // the end of the walk.
    const std::uint64_t total = state_.catalogue.count();
    std::uint64_t walked = 0;
    auto walk = state_.catalogue.walk(state_.ascendingOrder);
    FileEntry* previous = nullptr;
    bool previousEqual = false;
    bool parity = false;
    bool full = false;

    // Each entry is compared with the one before it only: the catalogue order puts
    // every name's files next to each other, by date, time and size.
    auto place = [&](FileEntry& entry) {
        if (!append(entry)) return false;
        if (parity) {
            entry.setFlag(entryflag::AlternateGroup);
        } else {
            entry.clearFlag(entryflag::AlternateGroup);
        }
        return true;
    };

    FileEntry* current = nullptr;
    while ((current = walk.next()) != nullptr) {
        ++walked;
        if (feedback_.pumpMessages(300)) feedback_.setProgress(walked, total);
        if (!includeAll && !current->hasFlag(entryflag::Listed)) continue;
        if (previous != nullptr) {
            const bool equal = sameGroup(*previous, *current);
            // Parity flips at the first equal pair of each group, so groups alternate. Tracing
            // names a,a,b,b,c: the a pair gets AlternateGroup set, the b pair gets it cleared, and
            // c is unlisted.
            if (equal && !previousEqual) parity = !parity;
            // previous is placed if it matches current or matched the entry before it; otherwise
            // it stands alone and drops out.
            if (equal || previousEqual) {
                if (!place(*previous)) {
                    full = true;
                    break;
                }
            } else {
                previous->clearFlag(entryflag::Listed);
            }
            previousEqual = equal;
        }
        previous = current;
    }
    if (!full && previous != nullptr) {
        // The last entry closes the last group, or stands alone.
        if (previousEqual) {
            full = !place(*previous);
        } else {
            previous->clearFlag(entryflag::Listed);
        }
    }
    if (full) {
        // Nothing that was not appended may stay marked as listed.
        if (current != nullptr) current->clearFlag(entryflag::Listed);
        while (FileEntry* rest = walk.next()) {
            rest->clearFlag(entryflag::Listed);
            feedback_.pumpMessages(300);
        }
    }

    // The early returns come before the dialog opens, so the dialog is closed only on the path
    // that opened it.
    feedback_.closeWaitDialog();
    setRedraw(true);
    return outcomeOfBuild(full);
}

}  // namespace dw
