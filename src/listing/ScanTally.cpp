/*
 * Turns a scanner's reports into the pipeline's counts: entries added and directories read are
 * kept here, already-present files in ListState, and sizes in the list's byte totals. reset starts
 * the counts of a new scan or drop but leaves the totals, which the pipeline zeroes only with a
 * new catalogue. The counts feed the status bar twice: the progress text while the scan runs, and
 * the closing text once the list is built.
 */
#include "listing/ScanTally.h"

#include "platform/FileServices.h"
#include "text/TextFormat.h"

namespace dw {

ScanTally::ScanTally(ListState& state, OperationFeedback& feedback, const PipelineHooks& hooks)
    : state_(state), feedback_(feedback), hooks_(hooks), texts_(state, feedback) {}

// Called once per entry, so it only adds; the totals grow across every scan into the same
// catalogue.
void ScanTally::entryAdded(std::uint64_t size, std::uint64_t allocatedSize) {
    ++filesAdded_;
    ListTotals& totals = state_.list.totals();
    totals.totalBytes += size;
    totals.totalAllocated += allocatedSize;
}

void ScanTally::entryAlreadyPresent() { ++state_.alreadyPresent; }

void ScanTally::directoryRead() { ++directoriesRead_; }

// count may exceed 1 for a subtree left unwalked, yet the hook is called once for the report.
void ScanTally::directoriesNotRead(std::string_view path, SearchProblem problem, int error,
                                   std::uint64_t count) {
    unreadDirectories_ += count;
    if (hooks_.directoryNotRead) hooks_.directoryNotRead(path, notReadReason(problem, error));
}

void ScanTally::progressTurn() { showProgress(); }

void ScanTally::reset() {
    filesAdded_ = 0;
    directoriesRead_ = 0;
    unreadDirectories_ = 0;
    state_.alreadyPresent = 0;
}

// Fixed texts for a link or a replaced directory; None and Error both fall through to the errno
// text.
std::string ScanTally::notReadReason(SearchProblem problem, int error) {
    switch (problem) {
        case SearchProblem::SymbolicLink:
            return std::string(strings::text(strings::NowSymbolicLink));
        case SearchProblem::Replaced:
            return std::string(strings::text(strings::ReplacedDuringScan));
        case SearchProblem::None:
        case SearchProblem::Error:
            break;
    }
    return FileServices::errorText(error);
}

void ScanTally::showProgress() {
    // Files found counts the new and the already present ones.
    feedback_.showStatus(
        texts_.scanProgressText(directoriesRead_, filesAdded_ + state_.alreadyPresent));
}

void ScanTally::showClosingText(strings::Id alreadyPresentText, const std::string& listText) {
    // E.g. nothing present and nothing unread: the build's own text stays; 5 present and 2 unread:
    // the present text with the plural note after it.
    if (state_.alreadyPresent == 0 && unreadDirectories_ == 0) return;
    std::string text = listText;
    if (state_.alreadyPresent > 0) {
        text = strings::format(alreadyPresentText,
                               {formatNumber("%u", filesAdded_, state_.national),
                                formatNumber("%u", state_.alreadyPresent, state_.national)});
    }
    if (unreadDirectories_ > 0) {
        const std::string note = strings::format(
            unreadDirectories_ == 1 ? strings::OneDirectoryNotRead : strings::DirectoriesNotRead,
            {formatNumber("%u", unreadDirectories_, state_.national)});
        text = strings::format(strings::WithNote, {text, note});
    }
    feedback_.showStatus(text);
}

}  // namespace dw
