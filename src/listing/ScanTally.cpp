#include "listing/ScanTally.h"

#include "text/TextFormat.h"

namespace dw {

ScanTally::ScanTally(ListState& state, OperationFeedback& feedback)
    : state_(state), feedback_(feedback), texts_(state, feedback) {}

void ScanTally::entryAdded(std::uint64_t size, std::uint64_t allocatedSize) {
    ++filesAdded_;
    ListTotals& totals = state_.list.totals();
    totals.totalBytes += size;
    totals.totalAllocated += allocatedSize;
}

void ScanTally::entryAlreadyPresent() { ++state_.alreadyPresent; }

void ScanTally::directoryRead() { ++directoriesRead_; }

void ScanTally::progressTurn() { showProgress(); }

void ScanTally::reset() {
    filesAdded_ = 0;
    directoriesRead_ = 0;
    state_.alreadyPresent = 0;
}

void ScanTally::showProgress() {
    feedback_.showStatus(
        texts_.scanProgressText(directoriesRead_, filesAdded_ + state_.alreadyPresent));
}

void ScanTally::showAlreadyPresent(strings::Id text) {
    if (state_.alreadyPresent == 0) return;
    feedback_.showStatus(
        strings::format(text, {formatNumber("%u", filesAdded_, state_.national),
                               formatNumber("%u", state_.alreadyPresent, state_.national)}));
}

}  // namespace dw
