#pragma once
#include <cstdint>

#include "listing/ListState.h"
#include "listing/ScanObserver.h"
#include "listing/StatusTexts.h"
#include "ports/OperationFeedback.h"
#include "text/StringTable.h"

namespace dw {

// The list pipeline's side of a scan or a drop: what the scanner reports
// becomes the catalogue's byte totals, the count of files already present and
// the progress text in the status bar.
class ScanTally final : public ScanObserver {
public:
    ScanTally(ListState& state, OperationFeedback& feedback);

    void entryAdded(std::uint64_t size, std::uint64_t allocatedSize) override;
    void entryAlreadyPresent() override;
    void directoryRead() override;
    void progressTurn() override;

    // Starts the counts of a new scan or drop. The byte totals are not touched:
    // they cover the whole catalogue and go with it.
    void reset();
    // "Directories read: ..." with the counts so far.
    void showProgress();
    // When some files were there already, says how many were new and how many
    // not, in the given text (one for a scan, one for a drop).
    void showAlreadyPresent(strings::Id text);

    std::uint64_t filesAdded() const { return filesAdded_; }
    std::uint64_t directoriesRead() const { return directoriesRead_; }

private:
    ListState& state_;
    OperationFeedback& feedback_;
    StatusTexts texts_;
    std::uint64_t filesAdded_ = 0;
    std::uint64_t directoriesRead_ = 0;
};

}  // namespace dw
