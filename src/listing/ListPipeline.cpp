/*
 * Drives a list command from the user's request to a filled list. listCommand asks for a directory
 * and patterns, makes that directory current and calls runList, or takes the re-list path. run
 * either scans the current directory into a cleared catalogue or re-sorts the catalogue it has,
 * then has the builder fill the displayed list and folds both results through listOutcomeOf.
 * addDroppedItems replaces the catalogue with dropped paths. All parts share one ListState; the
 * tally is the scanner's observer, and its counts are reset at the start of each run or drop.
 */
#include "listing/ListPipeline.h"

#include <new>

#include "ports/BusyScope.h"
#include "text/StringTable.h"
#include "text/TextFormat.h"

namespace dw {

// hooks_ is declared before tally_ and builder_, so it is constructed before they take a reference
// to it; the scanner reports every entry and directory to tally_.
ListPipeline::ListPipeline(ListState& state, FileServices& services, OperationFeedback& feedback,
                           DialogHost& dialogs)
    : state_(state),
      services_(services),
      feedback_(feedback),
      dialogs_(dialogs),
      texts_(state, feedback),
      tally_(state, feedback, hooks_),
      scanner_(state.catalogue, services, feedback, tally_),
      builder_(state, feedback, hooks_) {}

// Swaps each mode with its partner in the two reserved pairs; any other mode maps to itself, so
// reversing it changes only ascendingOrder in run.
std::uint16_t ListPipeline::reverseTwin(std::uint16_t m) {
    switch (m) {
        case mode::Reserved507: return mode::Reserved509;
        case mode::Reserved509: return mode::Reserved507;
        case mode::Reserved511: return mode::Reserved513;
        case mode::Reserved513: return mode::Reserved511;
        default: return m;
    }
}

void ListPipeline::listCommand(std::uint16_t id) {
    if (feedback_.isBusy()) return;
    // A re-list needs a catalogue; with none, the command goes on to the dialog and a full scan,
    // unless the id is Reverse.
    if (state_.relistOnly && state_.catalogue.empty()) state_.relistOnly = false;
    if (state_.relistOnly || id == mode::Reverse) {
        // An empty displayed list beside a non-empty catalogue is re-listed whole, without the
        // question run would ask.
        const bool includeAll = !state_.catalogue.empty() && state_.list.empty();
        if (id == mode::Reverse) {
            // Reverse keeps the catalogue's order family through the twin and passes reverse, so
            // run flips the direction.
            relist(reverseTwin(state_.currentMode), includeAll, true);
        } else {
            relist(id, includeAll, false);
        }
        return;
    }

    strings::Id title = strings::TitleListByName;
    if (id == mode::Duplicates) {
        title = strings::TitleListDuplicates;
    } else if (id == mode::Identical) {
        title = strings::TitleListIdentical;
    } else {
        id = mode::ByName;
    }
    ListDialogData data;
    data.title = std::string(strings::text(title));
    data.directory = services_.currentDirectory();
    data.patterns = state_.patterns;
    data.filter = std::string(strings::text(strings::ListFilter));
    // A cancelled dialog changes nothing, not even the stored patterns.
    if (!dialogs_.runListDialog(data)) return;
    // The patterns are kept even when the directory change below fails.
    state_.patterns = data.patterns;
    if (const int error = services_.changeDirectory(data.directory); error != 0) {
        feedback_.beep(OperationFeedback::Sound::Exclamation);
        // The C library's words say it all; its number means nothing to a user.
        feedback_.ask(data.directory + ": " + FileServices::errorText(error),
                      strings::text(strings::Caption), OperationFeedback::Icon::Exclamation,
                      OperationFeedback::Buttons::Ok);
        return;
    }
    // With both flags set, the catalogue is rebuilt from the tree and every entry it then holds is
    // listed.
    runList(state_.patterns, id, true, true);
}

// The list is emptied before the catalogue it shows is cleared, and the totals are zeroed last so
// they count only what the next scan or drop adds.
void ListPipeline::resetForNewCatalogue() {
    state_.list.clearList();
    feedback_.showStatus(strings::text(strings::CleaningUpTheList));
    state_.catalogue.clear(true);
    state_.list.resetAllTotals();
}

// Only a lack of memory is reported here; a cancel ends silently.
void ListPipeline::reportShortScan(WalkOutcome outcome) {
    if (outcome != WalkOutcome::OutOfMemory) return;
    feedback_.showStatus(strings::text(strings::OutOfMemoryNotAllSearched));
    feedback_.beep(OperationFeedback::Sound::Exclamation);
}

ListOutcome ListPipeline::runList(std::string patterns, std::uint16_t newMode, bool includeAll,
                                  bool scan) {
    return run(std::move(patterns), newMode, includeAll, scan, false);
}

ListOutcome ListPipeline::relist(std::uint16_t newMode, bool includeAll, bool reverse) {
    return run(state_.patterns, newMode, includeAll, false, reverse);
}

ListOutcome ListPipeline::run(std::string patterns, std::uint16_t newMode, bool includeAll,
                              bool scan, bool reverse) {
    if (feedback_.isBusy()) return ListOutcome::Refused;
    // The question is asked only for a re-list that would otherwise leave part of the catalogue
    // out: e.g. 1000 entries but 40 lines. Re-listing Duplicates as Duplicates with no lines
    // hidden by the user skips it.
    if (!(state_.currentMode == mode::Duplicates && newMode == mode::Duplicates &&
          !state_.entriesHidden) &&
        !scan && !includeAll && state_.list.count() < state_.catalogue.count()) {
        const auto answer = feedback_.ask(
            strings::text(strings::SomeFilesNotListed), strings::text(strings::Caption),
            OperationFeedback::Icon::Question, OperationFeedback::Buttons::YesNoCancel);
        if (answer == OperationFeedback::Answer::Cancel) {
            // Cancel also requests a stop and returns before anything has changed.
            feedback_.setStopRequested(true);
            return ListOutcome::Refused;
        }
        // No leaves includeAll false, so the list stays filtered.
        if (answer == OperationFeedback::Answer::Yes) includeAll = true;
    }

    // The scan and the build show the wait cursor; the arrow comes back here.
    BusyScope busy(feedback_, BusyScope::Cursor::ArrowAtEnd);
    state_.addingLines = scan;
    feedback_.pumpMessages(300);

    // A running deletion is ended before the catalogue can change under it.
    if (hooks_.endDeletion) hooks_.endDeletion();
    tally_.reset();
    if (scan) resetForNewCatalogue();

    // The direction changes with the list only: a list that is not built
    // again keeps the direction it was built in.
    const bool wasAscending = state_.ascendingOrder;
    if (reverse) state_.ascendingOrder = !state_.ascendingOrder;

    WalkOutcome walked = WalkOutcome::Complete;
    if (scan) {
        state_.scanPath = services_.currentDirectory();
        state_.entriesHidden = false;
        if (patterns == "*") patterns += ".";
        // The catalogue takes the new mode before the scan fills it, so a scan needs no re-sort
        // afterwards.
        state_.currentMode = newMode;
        state_.catalogue.setListMode(newMode);
        // The catalogue was just cleared, so this empties the position pane until the scan is
        // done.
        texts_.showLinePosition(0);
        feedback_.openWaitDialog(strings::text(strings::ReadingDirectoryStructure), false);
        // While set, showListSummary stays silent and the scan's progress text keeps the status
        // bar.
        state_.scanRunning = true;
        walked = scanner_.scanFromCurrentDirectory(patterns);
        reportShortScan(walked);
        state_.scanRunning = false;
        feedback_.closeWaitDialog();
    } else {
        walked = resort(newMode);
    }

    if (hooks_.remeasure) hooks_.remeasure();
    texts_.showModeTitle();

    // A scan cut short still lists what it found; a re-sort cut short leaves
    // the catalogue, and so the list, as they were.
    ListOutcome built = ListOutcome::Listed;
    if (scan || walked == WalkOutcome::Complete) {
        built = builder_.generateList(includeAll);
    } else {
        state_.ascendingOrder = wasAscending;
    }
    // A refused build shows no new list, so the direction goes back too.
    if (built == ListOutcome::Refused) state_.ascendingOrder = wasAscending;
    // A list of the whole catalogue hides nothing, whatever was hidden before.
    if (includeAll && built != ListOutcome::Refused && (scan || walked == WalkOutcome::Complete)) {
        state_.entriesHidden = false;
    }
    if (scan) showNewCatalogue();

    // Shows nothing unless files were already present or directories went unread.
    tally_.showClosingText(strings::NewFilesScannedExist, builder_.resultText());
    state_.addingLines = false;
    // E.g. a complete scan that built a list but left 2 directories unread gives Incomplete.
    return listOutcomeOf(walked, built, tally_.unreadDirectories() == 0);
}

void ListPipeline::showNewCatalogue() {
    // A new list starts on its first line. Shown here, not left to the window:
    // with the caret where it was and as many entries as before, the window
    // sees nothing that changed.
    texts_.showLinePosition(0);
}

// The build's outcome is not returned: a drop reports only through the status bar.
void ListPipeline::addDroppedItems(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    // A drop that arrives through the pump while a scan or a list build runs
    // must not pull the catalogue out from under it.
    if (feedback_.busyCount() > 0) {
        feedback_.beep(OperationFeedback::Sound::Exclamation);
        return;
    }
    BusyScope busy(feedback_);
    if (hooks_.endDeletion) hooks_.endDeletion();
    // The drop replaces the catalogue, not adds to it.
    resetForNewCatalogue();
    state_.entriesHidden = false;
    state_.addingLines = true;

    feedback_.openWaitDialog(
        strings::format(strings::ScanningDropped, {strings::text(strings::Scanning)}), false);
    state_.scanRunning = true;

    // E.g. "/a/b" gives "/a", "/x" gives "/", and a name without a slash gives ".".
    auto parentOf = [](const std::string& path) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return std::string(".");
        return slash == 0 ? std::string("/") : path.substr(0, slash);
    };
    const std::string firstDirectory = parentOf(services_.absolutePath(paths.front()));
    // When the place of the first path cannot be made current, the current one
    // stays and the drop goes on.
    services_.changeDirectory(firstDirectory);
    if (hooks_.showDirectory) hooks_.showDirectory(services_.currentDirectory());
    scanner_.takeClusterSize(services_.currentDirectory());
    // Counts start after the catalogue reset, so they cover this drop only.
    tally_.reset();
    busy.showWaitCursor();
    feedback_.showStatus(strings::text(strings::BuildingTheList));

    WalkOutcome walked = WalkOutcome::Complete;
    // Dropped directories are taken whole, whatever the stored patterns.
    const PatternList everything("*.*");
    for (const std::string& dropped : paths) {
        // The cancel is checked before each path; a directory scan in progress ends through its
        // own outcome.
        if (feedback_.waitDialogCancelled()) break;
        const std::string path = services_.absolutePath(dropped);
        SearchRecord record;
        // A path that cannot be found is skipped without a message.
        if (services_.findPath(path, searchmask::Scan, record) != 0) continue;
        if (!record.isDirectory()) {
            // A single file goes in under its parent directory; progress is shown only when the
            // pump reports a turn.
            walked = scanner_.addFound(SharedPath(parentOf(path)), record);
            if (walked == WalkOutcome::Complete && feedback_.pumpMessages(300)) {
                tally_.showProgress();
            }
        } else {
            walked = scanner_.scanTree(path, everything);
        }
        // The first cancel or lack of memory ends the drop; what was added so far stays.
        if (walked != WalkOutcome::Complete) break;
    }

    tally_.showProgress();
    feedback_.closeWaitDialog();
    feedback_.pumpMessages(0);
    busy.restoreArrow();
    reportShortScan(walked);
    state_.scanRunning = false;
    // The list is built only when some file was new, and then from the whole catalogue.
    if (tally_.filesAdded() > 0) builder_.generateList(true);
    showNewCatalogue();
    state_.addingLines = false;
    tally_.showClosingText(strings::NewFilesDroppedExist, builder_.resultText());
}

void ListPipeline::relistCommand(std::uint16_t id) {
    // relistOnly sends listCommand down the re-list path; it is cleared afterwards, since
    // listCommand may leave it set.
    state_.relistOnly = true;
    listCommand(mode::ofRelist(id));
    state_.relistOnly = false;
}

// Only the file-name column reacts, and only with a catalogue to re-list.
void ListPipeline::headerClick(std::uint32_t columnId) {
    if (columnId != option::ColumnFilename || state_.catalogue.empty()) return;
    std::uint16_t target = state_.currentMode == mode::Reserved520 ? mode::Reverse : mode::ByName;
    // When the catalogue is already in the target's order family, the click asks for Reverse
    // instead, so repeated clicks flip the direction.
    if (sameOrderFamily(target)) target = mode::Reverse;
    relistCommand(target);
}

// Modes of one family share the catalogue's order: the three by-name modes, and each reserved
// pair. Switching within a family needs a new mode only, not a re-sort.
bool ListPipeline::sameOrderFamily(std::uint16_t newMode) const {
    const std::uint16_t old = state_.catalogue.listMode();
    if (newMode == old) return true;
    auto byName = [](std::uint16_t m) {
        return m == mode::Duplicates || m == mode::Identical || m == mode::ByName;
    };
    auto pair = [&](std::uint16_t a, std::uint16_t b) {
        return (newMode == a && old == b) || (newMode == b && old == a);
    };
    return (byName(newMode) && byName(old)) || pair(mode::Reserved507, mode::Reserved509) ||
           pair(mode::Reserved511, mode::Reserved513);
}

WalkOutcome ListPipeline::resort(std::uint16_t newMode) {
    if (newMode == state_.catalogue.listMode()) return WalkOutcome::Complete;
    // Within a family the entries already stand in the right order; only the mode changes.
    if (sameOrderFamily(newMode)) {
        state_.currentMode = newMode;
        state_.catalogue.setListMode(newMode);
        return WalkOutcome::Complete;
    }
    BusyScope busy(feedback_);
    // The sorted catalogue is filled beside the old one and replaces it only when every entry got
    // in.
    FileCatalogue sorted(newMode);
    sorted.setClusterSize(state_.catalogue.clusterSize());
    feedback_.openWaitDialog(strings::text(strings::ResortingTheList), true);
    busy.showWaitCursor();

    const std::uint64_t total = state_.catalogue.count();
    WalkOutcome outcome = WalkOutcome::Complete;
    // The entries move: while the new catalogue fills, the old one still holds
    // them all, so a cancel or a failed allocation leaves it exactly as it was.
    try {
        auto walk = state_.catalogue.walk(true);
        while (FileEntry* entry = walk.next()) {
            // moving is released whether add succeeds or throws, so it never frees an entry the
            // old catalogue still holds.
            EntryPtr moving(entry);
            try {
                sorted.add(moving);
            } catch (...) {
                (void)moving.release();
                throw;
            }
            (void)moving.release();
            // Progress is shown only on a pump turn, and the bar is left alone once the wait
            // dialog is cancelled.
            if (feedback_.pumpMessages(300)) {
                if (!feedback_.waitDialogCancelled()) feedback_.setProgress(sorted.count(), total);
                feedback_.showStatus(strings::format(
                    strings::FilesSorted, {formatNumber("%u", sorted.count(), state_.national)}));
            }
            if (feedback_.waitDialogCancelled()) {
                outcome = WalkOutcome::Cancelled;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        outcome = WalkOutcome::OutOfMemory;
    }
    feedback_.showStatus(strings::format(strings::FilesSorted,
                                         {formatNumber("%u", sorted.count(), state_.national)}));
    if (outcome == WalkOutcome::Complete) {
        // Complete: the sorted catalogue, holding every entry, takes the old one's place and the
        // mode is taken over.
        state_.catalogue.clear(false);
        state_.catalogue = std::move(sorted);
        state_.currentMode = newMode;
    } else {
        sorted.clear(false);
        // Adding to the new catalogue moved each entry's record of its place.
        state_.catalogue.restorePlaces();
        // The summary is shown again over the count of sorted entries just shown.
        texts_.showListSummary();
    }
    feedback_.closeWaitDialog();
    return outcome;
}

void ListPipeline::listAllFiles() {
    if (feedback_.isBusy()) return;
    feedback_.showStatus(strings::text(strings::RestoringList));
    state_.entriesHidden = false;
    texts_.showModeTitle();
    // Group modes need the group build; every other mode takes the plain one, both from the whole
    // catalogue.
    if (mode::isGroupMode(state_.currentMode)) {
        builder_.buildGroupList(true);
    } else {
        builder_.buildPlainList(true);
    }
    texts_.showListSummary();
}

}  // namespace dw
